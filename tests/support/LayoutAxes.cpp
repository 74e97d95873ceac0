#include "tests/support/LayoutAxes.h"

#include <algorithm>
#include <array>
#include <set>
#include <tuple>
#include <utility>

namespace vantrel::test {

namespace {

constexpr std::array LaPictures = {
    TLayoutPictures::Ordinary, TLayoutPictures::SlidesEvery3,    TLayoutPictures::SlidesEvery12,
    TLayoutPictures::Still1_5, TLayoutPictures::Still12,         TLayoutPictures::Gap20,
    TLayoutPictures::EndsBeforeSound, TLayoutPictures::Cover,    TLayoutPictures::BFramesStill};
constexpr std::array LaContainers = {TLayoutContainer::Mp4,    TLayoutContainer::Mov,    TLayoutContainer::Matroska,
                                     TLayoutContainer::WebM,   TLayoutContainer::MpegTs, TLayoutContainer::MpegPs,
                                     TLayoutContainer::Avi,    TLayoutContainer::WebMStatedShort};
constexpr std::array LaSounds = {TLayoutSound::None, TLayoutSound::Aac, TLayoutSound::Opus,    TLayoutSound::Mp2,
                                 TLayoutSound::Ac3,  TLayoutSound::Pcm, TLayoutSound::NoDevice};
constexpr std::array LaWritings = {TLayoutWriting::Interleaved, TLayoutWriting::AfterSound, TLayoutWriting::Copied};

const char* LaName(TLayoutPictures A) {
  constexpr const char* Names[] = {"Ordinary", "SlidesEvery3", "SlidesEvery12",   "Still1_5",    "Still12",
                                   "Gap20",    "EndsBeforeSound", "Cover", "BFramesStill"};
  return Names[static_cast<int>(A)];
}
const char* LaName(TLayoutContainer A) {
  constexpr const char* Names[] = {"Mp4", "Mov", "Matroska", "WebM", "MpegTs", "MpegPs", "Avi", "WebMStatedShort"};
  return Names[static_cast<int>(A)];
}
const char* LaName(TLayoutSound A) {
  constexpr const char* Names[] = {"None", "Aac", "Opus", "Mp2", "Ac3", "Pcm", "NoDevice"};
  return Names[static_cast<int>(A)];
}
const char* LaName(TLayoutWriting A) {
  constexpr const char* Names[] = {"Interleaved", "AfterSound", "Copied"};
  return Names[static_cast<int>(A)];
}

bool LaVp9(TLayoutContainer A) { return A == TLayoutContainer::WebM || A == TLayoutContainer::WebMStatedShort; }

// The sound codecs each container takes (as ffmpeg 5.1's muxers do).
bool LaSoundFits(TLayoutContainer AContainer, TLayoutSound ASound) {
  using S = TLayoutSound;
  if (ASound == S::None || ASound == S::NoDevice) return true;
  switch (AContainer) {
    case TLayoutContainer::Mp4: return ASound != S::Pcm;
    case TLayoutContainer::Mov: return ASound != S::Opus;
    case TLayoutContainer::Matroska: return true;
    case TLayoutContainer::WebM:
    case TLayoutContainer::WebMStatedShort: return ASound == S::Opus;
    case TLayoutContainer::MpegTs: return ASound != S::Pcm;
    case TLayoutContainer::MpegPs: return ASound == S::Mp2 || ASound == S::Ac3 || ASound == S::Pcm;
    case TLayoutContainer::Avi: return ASound != S::Opus;
  }
  return false;
}

// The faults seen in use, each the case nearest to what was seen: a slideshow through an
// encoder with look-ahead into Matroska (Opus, AC-3) and MPEG-TS (AAC, MP2); a WebM
// slideshow without sound; a cover written after its sound; a gap in MPEG-TS with and
// without a sound and a sound device, in MPEG-PS, in MP4 and Matroska; long stills and
// slideshows; B-pictures with a still behind the sound; pictures ending long before the
// sound in MPEG-PS; a browser's WebM stating less than it holds; a still in a copied MPEG-PS
// (the picture after it has no time of its own and lies right after the one before it).
std::vector<TLayoutCase> LaSeenInUse() {
  using P = TLayoutPictures;
  using C = TLayoutContainer;
  using S = TLayoutSound;
  using W = TLayoutWriting;
  return {{P::SlidesEvery3, C::Matroska, S::Opus, W::AfterSound},
          {P::SlidesEvery3, C::WebM, S::None, W::Interleaved},
          {P::SlidesEvery3, C::MpegTs, S::Aac, W::AfterSound},
          {P::SlidesEvery3, C::MpegTs, S::Mp2, W::AfterSound},
          {P::Cover, C::MpegTs, S::Aac, W::AfterSound},
          {P::Gap20, C::MpegTs, S::Mp2, W::Interleaved},
          {P::Gap20, C::MpegTs, S::None, W::Interleaved},
          {P::Gap20, C::MpegTs, S::NoDevice, W::Interleaved},
          {P::SlidesEvery3, C::Mp4, S::Aac, W::Interleaved},
          {P::Still1_5, C::Mov, S::Aac, W::Interleaved},
          {P::Still12, C::Mp4, S::Aac, W::Interleaved},
          {P::SlidesEvery12, C::Matroska, S::None, W::Interleaved},
          {P::Gap20, C::Matroska, S::Opus, W::Copied},
          {P::Still12, C::MpegTs, S::Mp2, W::Interleaved},
          {P::BFramesStill, C::Matroska, S::Opus, W::AfterSound},
          {P::SlidesEvery3, C::Matroska, S::Ac3, W::AfterSound},
          {P::Gap20, C::MpegPs, S::Mp2, W::Interleaved},
          {P::EndsBeforeSound, C::MpegPs, S::Mp2, W::Interleaved},
          {P::Ordinary, C::WebMStatedShort, S::Opus, W::Interleaved},
          {P::Still12, C::MpegPs, S::Mp2, W::Copied}};
}

}  // namespace

std::string LayoutCaseName(const TLayoutCase& ACase) {
  return std::string(LaName(ACase.Pictures)) + "_" + LaName(ACase.Container) + "_" + LaName(ACase.Sound) + "_" +
         LaName(ACase.Writing);
}

bool LayoutCaseAllowed(const TLayoutCase& ACase) {
  const bool NeedsSound = ACase.Pictures == TLayoutPictures::EndsBeforeSound || ACase.Pictures == TLayoutPictures::Cover;
  if (NeedsSound && ACase.Sound == TLayoutSound::None) return false;
  // VP9 has no B-pictures.
  if (ACase.Pictures == TLayoutPictures::BFramesStill && LaVp9(ACase.Container)) return false;
  if (!LaSoundFits(ACase.Container, ACase.Sound)) return false;
  // MPEG-2 pictures follow each other at the stream's rate: the encoder stamps a slideshow's
  // pictures one frame apart (and the first with the second's time), so MPEG-PS holds no
  // slideshow. A still or a gap keeps its times: the picture after it starts a packet with
  // its own time.
  if (ACase.Container == TLayoutContainer::MpegPs &&
      (ACase.Pictures == TLayoutPictures::SlidesEvery3 || ACase.Pictures == TLayoutPictures::SlidesEvery12))
    return false;
  // A program stream's lone picture lies behind all its sound: ffmpeg's copy finds no size
  // for it and writes nothing ("dimensions not set"), whatever it is given to probe.
  if (ACase.Container == TLayoutContainer::MpegPs && ACase.Pictures == TLayoutPictures::Cover &&
      ACase.Writing == TLayoutWriting::Copied)
    return false;
  // ffmpeg 5.1 copies AAC from AVI into AVI at the wrong pace (with or without -copyts): 6 s
  // of sound come out stamped within 1.4 s (ffprobe), so the copy holds no sound at its
  // pictures' times to play or convert.
  if (ACase.Container == TLayoutContainer::Avi && ACase.Writing == TLayoutWriting::Copied &&
      (ACase.Sound == TLayoutSound::Aac || ACase.Sound == TLayoutSound::NoDevice))
    return false;
  if (ACase.Writing == TLayoutWriting::AfterSound) {
    // MPEG-2's encoder holds no picture back; without a sound nothing comes before them.
    if (ACase.Container == TLayoutContainer::MpegPs || ACase.Sound == TLayoutSound::None) return false;
  }
  return true;
}

std::vector<TLayoutCase> AllLayoutCases() {
  std::vector<TLayoutCase> Cases;
  for (const TLayoutPictures P : LaPictures)
    for (const TLayoutContainer C : LaContainers)
      for (const TLayoutSound S : LaSounds)
        for (const TLayoutWriting W : LaWritings)
          if (const TLayoutCase Case{P, C, S, W}; LayoutCaseAllowed(Case)) Cases.push_back(Case);
  return Cases;
}

std::vector<TLayoutCase> CoveringLayoutCases() {
  // What a case covers: one pair of each kind below (kind, first value, second value).
  using TPair = std::tuple<int, int, int>;
  const auto PairsOf = [](const TLayoutCase& C) {
    const int P = static_cast<int>(C.Pictures);
    return std::array<TPair, 6>{TPair{0, P, static_cast<int>(C.Container)}, TPair{1, P, static_cast<int>(C.Sound)},
                                TPair{2, P, static_cast<int>(C.Writing)},
                                TPair{3, static_cast<int>(C.Container), 0}, TPair{4, static_cast<int>(C.Sound), 0},
                                TPair{5, static_cast<int>(C.Writing), 0}};
  };
  const std::vector<TLayoutCase> All = AllLayoutCases();
  std::set<TPair> Wanted;
  for (const TLayoutCase& C : All)
    for (const TPair& Pair : PairsOf(C)) Wanted.insert(Pair);
  std::vector<TLayoutCase> Chosen;
  const auto Take = [&](const TLayoutCase& C) {
    Chosen.push_back(C);
    for (const TPair& Pair : PairsOf(C)) Wanted.erase(Pair);
  };
  for (const TLayoutCase& C : LaSeenInUse())
    if (LayoutCaseAllowed(C)) Take(C);
  while (!Wanted.empty()) {
    const TLayoutCase* Best = nullptr;
    size_t BestCount = 0;
    for (const TLayoutCase& C : All) {
      if (std::find(Chosen.begin(), Chosen.end(), C) != Chosen.end()) continue;
      size_t Count = 0;
      for (const TPair& Pair : PairsOf(C)) Count += Wanted.count(Pair);
      if (Count > BestCount) {
        BestCount = Count;
        Best = &C;
      }
    }
    if (Best == nullptr) break;
    Take(*Best);
  }
  return Chosen;
}

}  // namespace vantrel::test

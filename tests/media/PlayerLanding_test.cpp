// The player's landing and the following of its pictures, driven in the read thread's own
// order (the first seek as the landing says, the landing, then every packet read followed)
// over packets made here: a stream that carries no key marks, a gap of twenty minutes in
// the pictures, the last pictures written at the file's end, and the last pictures a
// demuxer holds back. Times are microseconds; a packet's place in the file is the sum of
// the sizes before it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "media/AVCodecAPI.h"
#include "media/FFDecode.h"
#include "media/FFPlay_Landing.h"
#include "media/FFPlay_LandingFollow.h"

using namespace vantrel::media;

namespace {

constexpr Int64 LandingSecond = 1000000;
constexpr Integer LandingPictures = 0, LandingSound = 1;

struct TMadePacket {
  Integer Stream = LandingPictures;
  Int64 Time = 0;  // decoded and shown at this time
  bool Key = false;
  Int64 Size = 0;
  Int64 Pos = 0;
};

// A file of made packets, read and sought as a demuxer of a stream without index does:
// a seek by a stream's times lands on the last packet of that stream at or before the
// time, a byte seek on the first packet at or after the byte.
class TMadeInput : public TLandingInput {
 public:
  explicit TMadeInput(std::vector<TMadePacket> APackets) : Packets(std::move(APackets)) {
    Int64 Pos = 0;
    for (TMadePacket& P : Packets) {
      P.Pos = Pos;
      Pos += P.Size;
    }
    Size = Pos;
  }
  int Read(AVPacket* APacket) override {
    while (At < Packets.size() && Held(Packets[At])) ++At;
    if (At < Packets.size()) return Give(APacket, At++);
    // At its end the demuxer gives what it held back.
    for (; HeldToEnd && EndGiven < Packets.size(); ++EndGiven)
      if (Held(Packets[EndGiven])) return Give(APacket, EndGiven++);
    return AVERROR_EOF;
  }
  bool SeekTime(Integer AIndex, Int64 ATime) override {
    EndGiven = 0;
    const Integer Stream = AIndex < 0 || GoesBackToKeys ? LandingPictures : AIndex;
    size_t Found = 0;
    for (size_t I = 0; I < Packets.size(); ++I)
      if (Packets[I].Stream == Stream && Packets[I].Time <= ATime && (Packets[I].Key || !GoesBackToKeys)) Found = I;
    At = Found;
    return true;
  }
  std::optional<Int64> SeekLandsBy(Int64 ATime) override {
    if (!GoesBackToKeys) return std::nullopt;
    std::optional<Int64> Key;
    for (const TMadePacket& P : Packets)
      if (P.Stream == LandingPictures && P.Key && P.Time <= ATime) Key = P.Pos;
    return Key;
  }
  bool SeekByte(Int64 APos) override {
    ++ByteSeeks;
    EndGiven = 0;
    At = 0;
    while (At < Packets.size() && Packets[At].Pos < APos) ++At;
    return true;
  }
  Int64 BytePosition() override { return At < Packets.size() ? Packets[At].Pos : Size; }
  Int64 ByteSize() override { return Size; }
  bool Cancelled() override { return false; }
  std::optional<Int64> PacketTime(const AVPacket* APacket, bool) const override { return APacket->pts; }
  std::vector<TPacketPtr> HeldBack(Integer AIndex, Int64 AFrom, Int64 AAfter) override {
    // A demuxer of its own reads the bytes from AFrom up to here again.
    if (BytePosition() > AFrom) ReadAgain.emplace_back(AFrom, BytePosition());
    std::vector<TPacketPtr> Out;
    for (const TMadePacket& P : Packets)
      if (P.Stream == AIndex && Held(P) && P.Time > AAfter && P.Pos < BytePosition()) {
        Out.emplace_back(ff::av_packet_alloc());
        Fill(Out.back().get(), P);
      }
    return Out;
  }
  std::optional<Int64> IndexedBefore(Integer AIndex, Int64 ATime) override {
    if (EveryIndexed && AIndex == LandingPictures) {
      // An index of every picture: the packets up to the time end after the last of them.
      std::optional<Int64> After;
      for (const TMadePacket& P : Packets)
        if (P.Stream == AIndex && P.Time <= ATime) After = P.Pos + 1;
      return After;
    }
    if (!KeysIndexed || AIndex != LandingPictures) return std::nullopt;
    // An index of the key pictures: where the first one after the time begins.
    std::optional<Int64> First;
    for (const TMadePacket& P : Packets)
      if (P.Stream == AIndex && P.Key && P.Time > ATime && (!First || P.Pos < *First)) First = P.Pos;
    return First;
  }
  // The demuxer gives these packets only through HeldBack (with HeldToEnd, at the input's
  // end too, as a demuxer completes a packet only when its stream's next one begins).
  std::vector<Int64> HeldTimes;
  bool HeldToEnd = false;
  // The file has an index of its key pictures, or of every picture.
  bool KeysIndexed = false;
  bool EveryIndexed = false;
  // A seek by any stream's times goes back to the key picture at or before the time, and
  // reading goes on in the file's order from there (an AVI's demuxer).
  bool GoesBackToKeys = false;
  std::vector<TMadePacket> Packets;
  Int64 Size = 0;
  Int64 BytesRead = 0;
  // The spans of bytes read again for what the demuxer held back, [from, to).
  std::vector<std::pair<Int64, Int64>> ReadAgain;
  // How often each packet was read, by its index; the seeks to a byte.
  std::map<size_t, int> TimesRead;
  int ByteSeeks = 0;

 private:
  int Give(AVPacket* APacket, size_t AIndex) {
    Fill(APacket, Packets[AIndex]);
    BytesRead += Packets[AIndex].Size;
    ++TimesRead[AIndex];
    return 0;
  }
  bool Held(const TMadePacket& P) const {
    return P.Stream == LandingPictures && std::find(HeldTimes.begin(), HeldTimes.end(), P.Time) != HeldTimes.end();
  }
  static void Fill(AVPacket* APacket, const TMadePacket& P) {
    ff::av_packet_unref(APacket);
    APacket->stream_index = P.Stream;
    APacket->pts = APacket->dts = P.Time;
    APacket->flags = P.Key ? AV_PKT_FLAG_KEY : 0;
    APacket->pos = P.Pos;
  }
  size_t At = 0;
  size_t EndGiven = 0;  // the held packets before this index were given at the input's end
};

// A decoder without reordering: the first picture shown is the first packet's.
class TMadeJudge : public TLandingJudge {
 public:
  explicit TMadeJudge(Int64 ATarget) : FTarget(ATarget) {}
  TFirstPictureProbe::TVerdict Feed(const AVPacket* APacket) override {
    if (!FVerdict)
      FVerdict = !APacket ? TFirstPictureProbe::fpLate
                          : APacket->pts <= FTarget ? TFirstPictureProbe::fpInTime : TFirstPictureProbe::fpLate;
    return *FVerdict;
  }
  TFirstPictureProbe::TVerdict Verdict() const override { return FVerdict.value_or(TFirstPictureProbe::fpWaiting); }
  void Restart() override { FVerdict.reset(); }
  bool CanHandOver() const override { return false; }

 private:
  Int64 FTarget;
  std::optional<TFirstPictureProbe::TVerdict> FVerdict;
};

// A decoder of a stream refreshed from its key pictures, without reordering: the first
// picture it shows from a key picture is the one ADelay after it. With AHeaders the
// headers tell that before any picture is decoded (as a recovery point message does); with
// AHandOver the player's decoder goes on from it. Every packet decoded is counted in AFed.
class TRecoveryJudge : public TLandingJudge {
 public:
  TRecoveryJudge(Int64 ATarget, Int64 ADelay, bool AHeaders, bool AHandOver, std::map<Int64, int>& AFed)
      : FTarget(ATarget), FDelay(ADelay), FHeaders(AHeaders), FHandOver(AHandOver), FFed(AFed) {}
  TFirstPictureProbe::TVerdict Feed(const AVPacket* APacket) override {
    if (FVerdict != TFirstPictureProbe::fpWaiting) return FVerdict;
    if (!APacket) return FVerdict = TFirstPictureProbe::fpLate;
    ++FFed[APacket->pts];
    if (!FKey) FKey = APacket->pts;
    if (APacket->pts >= *FKey + FDelay)
      FVerdict = APacket->pts <= FTarget ? TFirstPictureProbe::fpInTime : TFirstPictureProbe::fpLate;
    return FVerdict;
  }
  TFirstPictureProbe::TVerdict Verdict() const override { return FVerdict; }
  TFirstPictureProbe::TVerdict Foresee(const AVPacket* APacket) override {
    if (!FHeaders || !APacket) return TFirstPictureProbe::fpUnjudged;
    if (!FKey) FKey = APacket->pts;
    return *FKey + FDelay <= FTarget ? TFirstPictureProbe::fpInTime : TFirstPictureProbe::fpLate;
  }
  void Restart() override {
    FKey.reset();
    FVerdict = TFirstPictureProbe::fpWaiting;
  }
  bool CanHandOver() const override { return FHandOver; }

 private:
  Int64 FTarget, FDelay;
  bool FHeaders, FHandOver;
  std::map<Int64, int>& FFed;
  std::optional<Int64> FKey;
  TFirstPictureProbe::TVerdict FVerdict = TFirstPictureProbe::fpWaiting;
};

// Pictures at 25 a second in each of ARuns ([from, to) in seconds; a key picture every
// AKeyEvery pictures of a run, none at all with 0) and sound blocks of 24 ms from 0 to
// ASoundTo seconds, written in the order of their times.
std::vector<TMadePacket> MadeLayout(const std::vector<std::pair<double, double>>& ARuns, int AKeyEvery, double ASoundTo) {
  std::vector<TMadePacket> Packets;
  for (const auto& [From, To] : ARuns) {
    int N = 0;
    for (Int64 T = Int64(From * LandingSecond); T < Int64(To * LandingSecond); T += 40000, ++N) {
      const bool Key = AKeyEvery > 0 && N % AKeyEvery == 0;
      Packets.push_back({LandingPictures, T, Key, Key ? 3000 : 600});
    }
  }
  for (Int64 T = 0; T < Int64(ASoundTo * LandingSecond); T += 24000) Packets.push_back({LandingSound, T, true, 384});
  std::stable_sort(Packets.begin(), Packets.end(), [](const TMadePacket& A, const TMadePacket& B) { return A.Time < B.Time; });
  return Packets;
}

// Moves the pictures timed from AFrom up to ATo (not including it) right before the first
// of the packets left that ABefore holds for: a muxer that wrote them elsewhere.
void MovePictures(std::vector<TMadePacket>& APackets, Int64 AFrom, Int64 ATo,
                  const std::function<bool(const TMadePacket&)>& ABefore) {
  const auto Moving = [&](const TMadePacket& P) { return P.Stream == LandingPictures && P.Time >= AFrom && P.Time < ATo; };
  std::vector<TMadePacket> Moved;
  std::copy_if(APackets.begin(), APackets.end(), std::back_inserter(Moved), Moving);
  std::erase_if(APackets, Moving);
  APackets.insert(std::find_if(APackets.begin(), APackets.end(), ABefore), Moved.begin(), Moved.end());
}

// Pictures from 0 to 10 s and from 100 to 102 s, 110 s of sound: the last picture before
// the still (9.96 s) written after 13 s of sound, and held back by the demuxer until the
// pictures come again.
std::vector<TMadePacket> LayoutWithLateLastPicture() {
  std::vector<TMadePacket> Packets = MadeLayout({{0, 10}, {100, 102}}, 50, 110);
  MovePictures(Packets, 9960000, 9960001, [](const TMadePacket& P) { return P.Time > 13 * LandingSecond; });
  return Packets;
}

// Pictures at 25 a second in ARuns (a key picture every AKeyEvery pictures of a run)
// written after all 12 s of their sound but its last 48 ms, which follows the pictures up
// to AFirstUpTo (an encoder's look-ahead, and a muxer that wrote the last sound with the
// first pictures).
std::vector<TMadePacket> LayoutApartFromSound(const std::vector<std::pair<double, double>>& ARuns, Int64 AFirstUpTo,
                                              int AKeyEvery = 1) {
  std::vector<TMadePacket> Packets = MadeLayout(ARuns, AKeyEvery, 12);
  const auto Rank = [&](const TMadePacket& P) {
    if (P.Stream == LandingSound) return P.Time < 11952000 ? 0 : 2;
    return P.Time <= AFirstUpTo ? 1 : 3;
  };
  std::stable_sort(Packets.begin(), Packets.end(),
                   [&](const TMadePacket& A, const TMadePacket& B) { return Rank(A) < Rank(B); });
  return Packets;
}

class PlayerLandingTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(Loader->LoadAVLib("")) << Loader->LastErrMsg(); }
  static TLandingJudgeFactory Judges() {
    return [](Int64 ATarget) { return std::make_unique<TMadeJudge>(ATarget); };
  }
  static TLandingStreams Streams(bool AUnindexed, Integer ASound, std::optional<Int64> APicturesEnd = std::nullopt) {
    TLandingStreams S;
    S.Pictures = LandingPictures;
    S.PictureTicks = {1, static_cast<Integer>(LandingSecond)};
    S.Sound = ASound;
    S.Unindexed = AUnindexed;
    S.PicturesEnd = APicturesEnd;
    return S;
  }
  // The read thread's order: the first seek as the landing says, then the landing.
  static TPlayerLanding::TOutcome SeekAndLand(TMadeInput& AInput, TPlayerLanding& ALanding, Int64 ATarget) {
    const TPlayerLanding::TFirstSeek First = ALanding.FirstSeek(ATarget);
    EXPECT_TRUE(AInput.SeekTime(First.Index, First.Time));
    return ALanding.Land(ATarget);
  }
  // The pictures landed on, by their times.
  static std::vector<Int64> PictureTimes(const std::vector<TLandedPacket>& APackets) {
    std::vector<Int64> Times;
    for (const TLandedPacket& P : APackets)
      if (P.Packet->stream_index == LandingPictures) Times.push_back(P.Packet->pts);
    return Times;
  }
  // Follows the landed packets and what is read after them up to the first pause of the
  // pictures the follow tells of; the times of the pictures taken up to it come in
  // APictures.
  static TPicturesFollow::TPause FollowToPause(TMadeInput& AInput, TPicturesFollow& AFollow,
                                               std::vector<TLandedPacket>& ALanded, std::vector<Int64>& APictures) {
    std::vector<TPacketPtr> Read;
    for (TLandedPacket& P : ALanded) Read.push_back(std::move(P.Packet));
    for (size_t I = 0; I < 200000; ++I) {
      if (I >= Read.size()) {
        Read.emplace_back(ff::av_packet_alloc());
        if (AInput.Read(Read.back().get()) < 0) break;
      }
      TPacketPtr P = std::move(Read[I]);
      switch (AFollow.Note(P.get())) {
        case TPicturesFollow::fvQueue:
          if (P->stream_index == LandingPictures) APictures.push_back(P->pts);
          break;
        case TPicturesFollow::fvDrop: break;
        case TPicturesFollow::fvQueueThenPause:
        case TPicturesFollow::fvDropThenPause: {
          TPicturesFollow::TPause Pause = AFollow.Pause(nullptr);
          for (const TPacketPtr& Q : Pause.Pictures) APictures.push_back(Q->pts);
          if (Pause.Kind != TPicturesFollow::TPause::pkPause) return Pause;
          break;
        }
        case TPicturesFollow::fvPauseWith: return AFollow.Pause(std::move(P));
      }
    }
    ADD_FAILURE() << "the pictures never paused";
    return {};
  }
  // Lands at ATarget through AStreams, then follows what the landing read and what is read
  // after it to the first pause of the pictures that tells of the target (FollowToPause).
  static TPicturesFollow::TPause LandAndFollow(TMadeInput& AInput, const TLandingStreams& AStreams, Int64 ATarget,
                                               std::vector<Int64>& APictures) {
    TPlayerLanding Landing(AInput, AStreams, Judges());
    EXPECT_EQ(SeekAndLand(AInput, Landing, ATarget), TPlayerLanding::loStood);
    TPicturesFollow Follow(AInput);
    Follow.Start({AStreams, 40000, 2}, ATarget, Landing.SearchedTo());
    return FollowToPause(AInput, Follow, Landing.Packets(), APictures);
  }
  // Lands at ATarget of a file whose index lists only the pictures (the seek goes to the
  // picture at or before it), starts AFollow there and hands the packets landed on to ARead.
  static void LandByPicturesAndFollow(TMadeInput& AInput, Int64 ATarget, TPicturesFollow& AFollow,
                                      std::vector<TPacketPtr>& ARead) {
    const TLandingStreams S = Streams(false, LandingSound);
    TPlayerLanding Landing(AInput, S, Judges());
    ASSERT_TRUE(AInput.SeekTime(-1, ATarget));
    ASSERT_EQ(Landing.Land(ATarget), TPlayerLanding::loStood);
    AFollow.Start({S, 40000, 2}, ATarget, Landing.SearchedTo());
    for (TLandedPacket& P : Landing.Packets()) ARead.push_back(std::move(P.Packet));
  }
  TOwned<TFFDecoder> Loader{TFFDecoder::Create(nullptr)};
};

}  // namespace

// All the pictures written after 12 s of sound (an encoder's look-ahead), in a file with an
// index: a seek to the start reads the sound, no picture comes within the margin, and the
// landing, already at the start, stands there. A demuxer with an index reads by it: a
// seek to the first byte would leave it where it stood (a Matroska file read on from its
// 33rd picture), so none is asked of it.
TEST_F(PlayerLandingTest, AnIndexedFileWhosePicturesFollowItsSoundIsNeverSoughtByByte) {
  std::vector<TMadePacket> Packets = MadeLayout({{0, 2}}, 50, 12);
  std::stable_partition(Packets.begin(), Packets.end(), [](const TMadePacket& P) { return P.Stream == LandingSound; });
  TMadeInput Input(std::move(Packets));
  TPlayerLanding Landing(Input, Streams(false, LandingSound), Judges());
  ASSERT_EQ(SeekAndLand(Input, Landing, 0), TPlayerLanding::loStood);
  EXPECT_EQ(Input.ByteSeeks, 0);
  // The first picture decoded from the landing: among what it read, else read after it.
  std::vector<Int64> Pictures = PictureTimes(Landing.Packets());
  for (TPacketPtr P(ff::av_packet_alloc()); Pictures.empty() && Input.Read(P.get()) == 0;)
    if (P->stream_index == LandingPictures) Pictures.push_back(P->pts);
  ASSERT_FALSE(Pictures.empty());
  EXPECT_EQ(Pictures.front(), 0) << "the first picture decoded";
}

// The first picture shows two pictures after the first key picture is decoded (an AVI with
// B-pictures times its packets by decoding): a seek to a time before it, judged by the
// decoder or told by the headers, stands on that key picture at once. A step back from it
// would find nothing earlier (and an AVI's demuxer, sought to the first byte, reads on
// where it stood: the landing stood on the pictures after the key one).
TEST_F(PlayerLandingTest, ATargetBeforeTheFirstPictureShownStandsOnTheFirstKeyPicture) {
  for (const bool Headers : {false, true}) {
    SCOPED_TRACE(Headers ? "told by the headers" : "decoded");
    TMadeInput Input(MadeLayout({{0, 10}}, 50, 10));
    Input.GoesBackToKeys = true;
    std::map<Int64, int> Fed;
    TPlayerLanding Landing(Input, Streams(false, -1), [&](Int64 AJudgedAt) {
      return std::make_unique<TRecoveryJudge>(AJudgedAt, 80000, Headers, false, Fed);
    });
    ASSERT_EQ(SeekAndLand(Input, Landing, 40000), TPlayerLanding::loStood);
    const std::vector<Int64> Landed = PictureTimes(Landing.Packets());
    ASSERT_FALSE(Landed.empty());
    EXPECT_EQ(Landed.front(), 0) << "the landing's first picture";
    for (const auto& [Index, Times] : Input.TimesRead)
      EXPECT_EQ(Times, 1) << "the packet at " << Input.Packets[Index].Time << " us was read " << Times << " times";
  }
}

// No packet carries a key mark: the landing steps back to the start, and from there the
// pictures are decoded from the first packet (a seek to the start lands where the stream
// starts), whatever mark the packets carry.
TEST_F(PlayerLandingTest, AStreamWithoutKeyMarksIsDecodedFromItsFirstPacket) {
  TMadeInput Input(MadeLayout({{0, 60}}, 0, 0));
  TPlayerLanding Landing(Input, Streams(false, -1), Judges());
  ASSERT_EQ(SeekAndLand(Input, Landing, 30 * LandingSecond), TPlayerLanding::loStood);
  const std::vector<Int64> Times = PictureTimes(Landing.Packets());
  ASSERT_FALSE(Times.empty());
  EXPECT_EQ(Times.front(), 0) << "decoding does not start at the first packet";
}

// Pictures from 0 to 10 s and from 1200 to 1260 s, sound throughout: a seek to 900 s lands
// on the pictures before the gap, found by searching the bytes before the target (not by
// reading the sound in between), and its last picture before the gap ends the pictures up
// to the target; reading goes on at the target. A later seek after the gap lands on its own
// pictures as if the gap had never been sought into.
TEST_F(PlayerLandingTest, ASeekIntoAGapLandsOnTheLastPicturesBeforeItAndChangesNoLaterSeek) {
  TMadeInput Input(MadeLayout({{0, 10}, {1200, 1260}}, 50, 1300));
  TPlayerLanding Landing(Input, Streams(true, LandingSound), Judges());
  ASSERT_EQ(SeekAndLand(Input, Landing, 900 * LandingSecond), TPlayerLanding::loStood);
  EXPECT_TRUE(Landing.StoodOnSearch());
  const std::vector<Int64> Landed = PictureTimes(Landing.Packets());
  ASSERT_FALSE(Landed.empty());
  EXPECT_LT(Landed.back(), 10 * LandingSecond);

  TPicturesFollow Follow(Input);
  Follow.Start({Streams(true, LandingSound), 40000, 2}, 900 * LandingSecond, Landing.SearchedTo());
  std::vector<Int64> Pictures;
  const TPicturesFollow::TPause Pause = FollowToPause(Input, Follow, Landing.Packets(), Pictures);
  EXPECT_EQ(Pause.Kind, TPicturesFollow::TPause::pkBeforeTarget);
  ASSERT_FALSE(Pictures.empty());
  EXPECT_EQ(Pictures.back(), 9960000) << "the last picture before the gap";
  EXPECT_TRUE(Pause.SoughtOn);
  // The file is 22 MB; the seek read little of it.
  EXPECT_LT(Input.BytesRead, 2 << 20);
  TPacketPtr Next(ff::av_packet_alloc());
  ASSERT_EQ(Input.Read(Next.get()), 0);
  EXPECT_GE(Next->pts, 899 * LandingSecond) << "reading does not go on at the target";

  TPlayerLanding After(Input, Streams(true, LandingSound), Judges());
  ASSERT_EQ(SeekAndLand(Input, After, 1231 * LandingSecond), TPlayerLanding::loStood);
  EXPECT_FALSE(After.StoodOnSearch());
  const std::vector<Int64> AfterTimes = PictureTimes(After.Packets());
  ASSERT_FALSE(AfterTimes.empty());
  EXPECT_EQ(AfterTimes.front(), 1230 * LandingSecond) << "not the key picture before the target";
}

// Pictures of 10 s whose last second an encoder wrote at the end of the file, after five
// minutes of sound, the file stating where the pictures end: a seek past them takes the
// rest of the pictures from the file's end, up to the last one, in order.
TEST_F(PlayerLandingTest, ASeekPastThePicturesTakesTheirRestFromTheFilesEnd) {
  std::vector<TMadePacket> Packets = MadeLayout({{0, 10}}, 50, 300);
  std::stable_partition(Packets.begin(), Packets.end(),
                        [](const TMadePacket& P) { return P.Stream != LandingPictures || P.Time < 9 * LandingSecond; });
  TMadeInput Input(std::move(Packets));
  std::vector<Int64> Pictures;
  const TPicturesFollow::TPause Pause =
      LandAndFollow(Input, Streams(true, LandingSound, 10 * LandingSecond), 200 * LandingSecond, Pictures);
  EXPECT_EQ(Pause.Kind, TPicturesFollow::TPause::pkBeforeTarget);
  ASSERT_GE(Pictures.size(), 26u);
  // From 9 s on, every picture once and in order, up to the last.
  const std::vector<Int64> Rest(std::find(Pictures.begin(), Pictures.end(), 8960000) + 1, Pictures.end());
  ASSERT_EQ(Rest.size(), 25u);
  for (size_t I = 0; I < Rest.size(); ++I) EXPECT_EQ(Rest[I], 9000000 + Int64(I) * 40000);
  EXPECT_LT(Input.BytesRead, 2 << 20);
}

// One key picture at the start of 24 s of sound (384 KiB), which the demuxer completes only
// at the input's end (its stream has no next picture): a seek to 6 s does not find it by
// reading there, and no probe of the bytes before would find it either. The landing reads
// the file from its start, once, unsearched: not each second before the target again,
// stepping back by time through bytes that hold no other picture, nor probes that each read
// on through two seconds of sound.
TEST_F(PlayerLandingTest, ALonePictureHeldBackToTheEndIsLandedOnReadingTheBytesBeforeTheTargetAtMostTwice) {
  TMadeInput Input(MadeLayout({{0, 0.04}}, 1, 24));
  Input.HeldTimes = {0};
  Input.HeldToEnd = true;
  TPlayerLanding Landing(Input, Streams(true, LandingSound), Judges());
  ASSERT_EQ(SeekAndLand(Input, Landing, 6 * LandingSecond), TPlayerLanding::loStood);
  const std::vector<Int64> Landed = PictureTimes(Landing.Packets());
  ASSERT_EQ(Landed.size(), 1u);
  EXPECT_EQ(Landed.front(), 0);
  for (const auto& [Index, Times] : Input.TimesRead)
    EXPECT_LE(Times, Input.Packets[Index].Time < 6 * LandingSecond ? 1 : 2)
        << "the packet at " << Input.Packets[Index].Time << " us was read " << Times << " times";
  EXPECT_EQ(Input.ByteSeeks, 1) << "sought by byte other than to the first byte";
}

// Slides every 3 s (each a key picture) written after all 12 s of their sound but its last
// 48 ms (an encoder's look-ahead), which the muxer wrote after the first slide, in a file
// whose index lists only the pictures: a seek to 1.5 s lands on the first slide at the
// file's end, and the last sound follows it. That sound, ten seconds past the target, is
// not played: the sound from the target lies at the file's start, and reading goes on there
// once the pictures pause before the target.
TEST_F(PlayerLandingTest, SoundFarPastTheTargetReadWithItsPicturesIsNotPlayedAndReadingGoesOnAtTheTarget) {
  TMadeInput Input(LayoutApartFromSound({{0, 0.04}, {3, 3.04}, {6, 6.04}, {9, 9.04}}, 0));
  const Int64 Target = 1514000;
  TPicturesFollow Follow(Input);
  std::vector<TPacketPtr> Read;
  ASSERT_NO_FATAL_FAILURE(LandByPicturesAndFollow(Input, Target, Follow, Read));
  std::optional<TPicturesFollow::TPause> Pause;
  std::vector<Int64> SoundQueued;
  for (size_t I = 0; I < 100000 && !Pause; ++I) {
    if (I >= Read.size()) {
      Read.emplace_back(ff::av_packet_alloc());
      if (Input.Read(Read.back().get()) < 0) break;
    }
    const AVPacket* P = Read[I].get();
    const TPicturesFollow::TVerdict Verdict = Follow.Note(P);
    if (P->stream_index == LandingSound &&
        (Verdict == TPicturesFollow::fvQueue || Verdict == TPicturesFollow::fvQueueThenPause))
      SoundQueued.push_back(P->pts);
    if (Verdict == TPicturesFollow::fvQueueThenPause || Verdict == TPicturesFollow::fvDropThenPause)
      Pause = Follow.Pause(nullptr);
    else if (Verdict == TPicturesFollow::fvPauseWith)
      Pause = Follow.Pause(std::move(Read[I]));
  }
  ASSERT_TRUE(Pause) << "the pictures never paused";
  EXPECT_EQ(Pause->Kind, TPicturesFollow::TPause::pkBeforeTarget);
  for (const Int64 T : SoundQueued) EXPECT_LT(T, 3 * LandingSecond) << "sound queued before the pause";
  EXPECT_TRUE(Pause->SoughtOn) << "reading did not go on at the target";
  TPacketPtr Next(ff::av_packet_alloc());
  ASSERT_EQ(Input.Read(Next.get()), 0);
  EXPECT_EQ(Next->stream_index, LandingSound);
  EXPECT_LE(Next->pts, Target) << "reading does not go on at the target";
}

// Pictures from 0 to 2 s at 25 a second, each a key picture, written after all 12 s of
// their sound but its last 48 ms, which follows the picture at 0.4 s, in a file whose index
// lists only the pictures: a seek to 0.4 s lands on that picture at the file's end. The pictures go
// past the target without a pause; the sound read with them, far past it, is not played,
// and once a picture past the target is read, reading goes on at the target for its sound
// and the pictures read again from there up to that one are dropped.
TEST_F(PlayerLandingTest, PicturesPastTheTargetApartFromTheirSoundHaveReadingGoOnAtTheTarget) {
  const Int64 Target = 400000;
  TMadeInput Input(LayoutApartFromSound({{0, 2}}, Target));
  TPicturesFollow Follow(Input);
  std::vector<TPacketPtr> Read;
  ASSERT_NO_FATAL_FAILURE(LandByPicturesAndFollow(Input, Target, Follow, Read));
  std::vector<Int64> SoundQueued, PicturesQueued;
  // Up to the first sound queued at or before the target, or the input's end.
  for (size_t I = 0; I < 100000; ++I) {
    if (I >= Read.size()) {
      Read.emplace_back(ff::av_packet_alloc());
      if (Input.Read(Read.back().get()) < 0) break;
    }
    const AVPacket* P = Read[I].get();
    const TPicturesFollow::TVerdict Verdict = Follow.Note(P);
    ASSERT_NE(Verdict, TPicturesFollow::fvPauseWith) << "the pictures paused";
    if (Verdict != TPicturesFollow::fvQueue && Verdict != TPicturesFollow::fvQueueThenPause) continue;
    (P->stream_index == LandingSound ? SoundQueued : PicturesQueued).push_back(P->pts);
    if (P->stream_index == LandingSound && P->pts <= Target) break;
  }
  ASSERT_FALSE(SoundQueued.empty()) << "no sound at the target was read";
  EXPECT_LE(SoundQueued.front(), Target) << "sound far past the target queued first";
  // Each picture once, from the one at the target to the first one past it.
  ASSERT_FALSE(PicturesQueued.empty());
  EXPECT_EQ(PicturesQueued.front(), Target);
  EXPECT_GT(PicturesQueued.back(), Target);
  for (size_t K = 1; K < PicturesQueued.size(); ++K)
    EXPECT_EQ(PicturesQueued[K], PicturesQueued[K - 1] + 40000) << "picture " << K << " after the landing's";
}

// As above with a key picture every second, a seek to 1.02 s whose landing read from the
// key picture at 1 s up to the second picture after the target (a decoder that gives its
// first picture two packets on), the sound far past the target among them. Reading goes on
// at the target once the first picture past it is followed; what the landing read past
// that picture comes again from the target and is followed then: each picture once, and
// no sound far past the target before the sound at it.
TEST_F(PlayerLandingTest, WhatTheLandingReadPastWhereReadingWentOnAtTheTargetIsFollowedOnceReadAgain) {
  const Int64 Target = 1020000;
  TMadeInput Input(LayoutApartFromSound({{0, 2}}, 1000000, 25));
  const TLandingStreams S = Streams(false, LandingSound);
  ASSERT_TRUE(Input.SeekTime(-1, Target));
  std::vector<TLandedPacket> Landing;
  std::vector<Int64> Landed;
  while (Landed.size() < 3) {
    TPacketPtr P(ff::av_packet_alloc());
    ASSERT_EQ(Input.Read(P.get()), 0);
    if (P->stream_index == LandingPictures) Landed.push_back(P->pts);
    Landing.push_back({std::move(P), false, false});
  }
  ASSERT_EQ(Landed, (std::vector<Int64>{1000000, 1040000, 1080000}));
  ASSERT_GT(Landing.size(), 3u) << "no sound among the packets landed on";
  TPicturesFollow Follow(Input);
  Follow.Start({S, 40000, 2}, Target);
  std::vector<Int64> SoundQueued, PicturesQueued;
  const auto Take = [&](TPacketPtr P) {
    const TPicturesFollow::TVerdict Verdict = Follow.Note(P.get());
    EXPECT_NE(Verdict, TPicturesFollow::fvPauseWith) << "the pictures paused";
    if (Verdict == TPicturesFollow::fvQueue || Verdict == TPicturesFollow::fvQueueThenPause)
      (P->stream_index == LandingSound ? SoundQueued : PicturesQueued).push_back(P->pts);
  };
  Follow.FollowLanded(Landing, false, Take);
  // Read on up to the first picture past the landing's last one.
  for (int I = 0; I < 100000 && (PicturesQueued.empty() || PicturesQueued.back() <= Landed.back()); ++I) {
    TPacketPtr P(ff::av_packet_alloc());
    if (Input.Read(P.get()) < 0) break;
    Take(std::move(P));
  }
  ASSERT_FALSE(SoundQueued.empty()) << "no sound at the target was read";
  EXPECT_LE(SoundQueued.front(), Target) << "sound far past the target queued first";
  ASSERT_FALSE(PicturesQueued.empty());
  EXPECT_EQ(PicturesQueued.front(), 1000000);
  EXPECT_GT(PicturesQueued.back(), Landed.back());
  for (size_t K = 1; K < PicturesQueued.size(); ++K)
    EXPECT_EQ(PicturesQueued[K], PicturesQueued[K - 1] + 40000) << "picture " << K << " after the landing's";
}

// The demuxer holds back the last two pictures until its stream goes on (it never does):
// a seek between them and the sound's end takes them from it.
TEST_F(PlayerLandingTest, APauseTakesTheLastPicturesTheDemuxerHoldsBack) {
  TMadeInput Input(MadeLayout({{0, 10}}, 50, 300));
  Input.HeldTimes = {9920000, 9960000};
  std::vector<Int64> Pictures;
  const TPicturesFollow::TPause Pause = LandAndFollow(Input, Streams(true, LandingSound), 9990000, Pictures);
  EXPECT_EQ(Pause.Kind, TPicturesFollow::TPause::pkBeforeTarget);
  ASSERT_GE(Pictures.size(), 2u);
  EXPECT_EQ(Pictures[Pictures.size() - 2], 9920000);
  EXPECT_EQ(Pictures.back(), 9960000);
}

// The last picture before a still of 90 s, written after 3 s more of sound (a muxer's
// copy), which the demuxer completes only when the pictures come again. The first pause
// of the pictures comes before its bytes are read; the file's end is read for the rest of
// the pictures, and reading goes back to the last picture read: the demuxer then holds the
// late one back anew, and the pause that holds the target still takes it.
TEST_F(PlayerLandingTest, APauseAfterReadingGoesBackTakesWhatTheDemuxerHoldsBackAnew) {
  TMadeInput Input(LayoutWithLateLastPicture());
  Input.HeldTimes = {9960000};
  std::vector<Int64> Pictures;
  const TPicturesFollow::TPause Pause =
      LandAndFollow(Input, Streams(true, LandingSound, 102 * LandingSecond), 50 * LandingSecond, Pictures);
  EXPECT_EQ(Pause.Kind, TPicturesFollow::TPause::pkBeforeTarget);
  ASSERT_FALSE(Pictures.empty());
  EXPECT_EQ(Pictures.back(), 9960000) << "the last picture before the target";
}

// A transport stream's slideshow: a picture every 3 s, the last one (9 s) completed by the
// demuxer only at the input's end, 24 s of sound; the file says the pictures last to 12 s.
// A seek just after the last one: the pause of the pictures after the one at 6 s is told
// before the last one's bytes are read; once the sound has passed the target (by 10 s in
// a file without an index), the pause that holds it takes the picture held back since.
TEST_F(PlayerLandingTest, ThePauseThatHoldsTheTargetTakesAPictureHeldBackSinceThePauseWasTold) {
  TMadeInput Input(MadeLayout({{0, 0.04}, {3, 3.04}, {6, 6.04}, {9, 9.04}}, 1, 24));
  Input.HeldTimes = {9 * LandingSecond};
  Input.HeldToEnd = true;
  std::vector<Int64> Pictures;
  const TPicturesFollow::TPause Pause =
      LandAndFollow(Input, Streams(true, LandingSound, 12 * LandingSecond), 9001000, Pictures);
  EXPECT_EQ(Pause.Kind, TPicturesFollow::TPause::pkBeforeTarget);
  ASSERT_FALSE(Pictures.empty());
  EXPECT_EQ(Pictures.back(), 9 * LandingSecond) << "the last picture before the target";
}

// Follows what a landing at ATarget read and what is read after it, to the end of the
// input or to the pause that tells the target lies in it (AUntilPassed: or until a picture
// past the target is read): the pictures queued that come at or before the target.
std::vector<Int64> PicturesUpToTarget(TMadeInput& AInput, TPicturesFollow& AFollow, std::vector<TLandedPacket>& ALanded,
                                      Int64 ATarget, bool AUntilPassed = false) {
  std::vector<Int64> Pictures;
  std::vector<TPacketPtr> Read;
  for (TLandedPacket& P : ALanded) Read.push_back(std::move(P.Packet));
  const auto Take = [&](const AVPacket* APacket) {
    if (APacket->stream_index == LandingPictures && APacket->pts <= ATarget) Pictures.push_back(APacket->pts);
  };
  for (size_t I = 0; I < 200000 && (!AUntilPassed || AFollow.Following()); ++I) {
    if (I >= Read.size()) {
      Read.emplace_back(ff::av_packet_alloc());
      if (AInput.Read(Read.back().get()) < 0) break;
    }
    TPacketPtr P = std::move(Read[I]);
    const TPicturesFollow::TVerdict Verdict = AFollow.Note(P.get());
    if (Verdict == TPicturesFollow::fvQueue || Verdict == TPicturesFollow::fvQueueThenPause) Take(P.get());
    if (Verdict == TPicturesFollow::fvQueue || Verdict == TPicturesFollow::fvDrop) continue;
    TPicturesFollow::TPause Pause = AFollow.Pause(Verdict == TPicturesFollow::fvPauseWith ? std::move(P) : nullptr);
    for (const TPacketPtr& Q : Pause.Pictures) Take(Q.get());
    if (Pause.Kind == TPicturesFollow::TPause::pkBeforeTarget) break;
  }
  return Pictures;
}

// The pictures before a target that lie after a pause of them: each must be queued before
// the pause is taken to hold the target.
//  - a transport stream with one key picture, pictures from 0 to 2 s and from 22 to 24 s,
//    sound throughout, a seek just after the picture at 22 s: the landing steps back into
//    the gap and searches the bytes before it for the pictures at its start;
//  - a file indexed by its key pictures whose pictures from 1.28 to 1.48 s an encoder wrote
//    after 12 s of sound, a key picture at 13.5 s, a seek to 7.5 s.
TEST_F(PlayerLandingTest, ThePicturesBeforeTheTargetAfterAPauseOfThemAreQueued) {
  {
    SCOPED_TRACE("one key picture, a seek just after a gap");
    std::vector<TMadePacket> Packets = MadeLayout({{0, 2}, {22, 24}}, 1000, 24);
    for (TMadePacket& P : Packets) P.Key = P.Key && P.Time == 0;
    TMadeInput Input(std::move(Packets));
    constexpr Int64 Target = 22010000;
    TPlayerLanding Landing(Input, Streams(true, LandingSound), Judges());
    ASSERT_EQ(SeekAndLand(Input, Landing, Target), TPlayerLanding::loStood);
    TPicturesFollow Follow(Input);
    Follow.Start({Streams(true, LandingSound), 40000, 2}, Target, Landing.SearchedTo());
    const std::vector<Int64> Pictures = PicturesUpToTarget(Input, Follow, Landing.Packets(), Target);
    ASSERT_FALSE(Pictures.empty());
    EXPECT_EQ(Pictures.back(), 22 * LandingSecond) << "the last picture queued before the target";
  }
  {
    SCOPED_TRACE("pictures written after 12 s of sound, an index of the key pictures");
    std::vector<TMadePacket> Packets = MadeLayout({{0, 1.5}, {13.5, 15}}, 1000, 15);
    // The pictures from 1.28 s on go right before the key picture at 13.5 s.
    MovePictures(Packets, 1280000, 13 * LandingSecond, [](const TMadePacket& P) {
      return P.Stream == LandingPictures && P.Time >= 13 * LandingSecond;
    });
    TMadeInput Input(std::move(Packets));
    Input.KeysIndexed = true;
    constexpr Int64 Target = 7500000;
    // Seeks go by the pictures' times where the file has an index; they are followed
    // against the sound.
    TPlayerLanding Landing(Input, Streams(false, -1), Judges());
    ASSERT_EQ(SeekAndLand(Input, Landing, Target), TPlayerLanding::loStood);
    TPicturesFollow Follow(Input);
    Follow.Start({Streams(false, LandingSound), 40000, 2}, Target, Landing.SearchedTo());
    const std::vector<Int64> Pictures = PicturesUpToTarget(Input, Follow, Landing.Packets(), Target);
    ASSERT_FALSE(Pictures.empty());
    EXPECT_EQ(Pictures.back(), 1480000) << "the last picture queued before the target";
  }
}

// Pictures from 0 to 10 s and from 30 to 40 s of one stream, a key picture every 2 s,
// PCM sound throughout, no index: the picture at 30 s is no key picture, and decodes from
// the key picture at 8 s. A seek just after it lands on it, which is late (the next key
// picture comes at 32 s); the step back by a second lands in the gap and comes to the same
// picture first. Further steps would each land in the gap again and read on through it to
// 32 s (the gap's bytes and more, at 192 kB a second); instead the bytes before are
// searched.
TEST_F(PlayerLandingTest, AStepBackThatComesToTheSamePictureSearchesTheBytesBeforeAtOnce) {
  std::vector<TMadePacket> Packets = MadeLayout({{0, 10}, {30, 40}}, 50, 40);
  for (TMadePacket& P : Packets) {
    if (P.Stream == LandingPictures && P.Time == 30 * LandingSecond) P.Key = false;
    // PCM: 24 ms of 48 kHz stereo.
    if (P.Stream == LandingSound) P.Size = 4608;
  }
  TMadeInput Input(std::move(Packets));
  constexpr Int64 Target = 30 * LandingSecond + 20000;
  TPlayerLanding Landing(Input, Streams(true, LandingSound), Judges());
  ASSERT_EQ(SeekAndLand(Input, Landing, Target), TPlayerLanding::loStood);
  // The steps back by time landed in the gap and each read on through it; what the landing
  // reads stays below the gap's bytes.
  Int64 GapBytes = 0;
  for (const TMadePacket& P : Input.Packets)
    if (P.Time >= 10 * LandingSecond && P.Time < 30 * LandingSecond) GapBytes += P.Size;
  EXPECT_LT(Input.BytesRead, GapBytes) << "bytes the landing read, of a file of " << Input.Size;
  TPicturesFollow Follow(Input);
  Follow.Start({Streams(true, LandingSound), 40000, 2}, Target, Landing.SearchedTo());
  const std::vector<Int64> Pictures = PicturesUpToTarget(Input, Follow, Landing.Packets(), Target);
  ASSERT_FALSE(Pictures.empty());
  EXPECT_LE(Pictures.front(), 8 * LandingSecond) << "decoding starts after the key picture the target needs";
  EXPECT_EQ(Pictures.front() % (2 * LandingSecond), 0) << "decoding starts on no key picture";
  EXPECT_NE(std::find(Pictures.begin(), Pictures.end(), 30 * LandingSecond), Pictures.end())
      << "the picture at the target";
}

// A still of 12 s after the key picture at 0, each picture in the index, and a demuxer
// whose seeks by any stream go back to the key picture before their time. A seek inside
// the still stands on the last picture before it; reading goes on to the target where it
// stands, dropping the sound up to a second before the target, instead of seeking by the
// sound's time back to the key picture and reading the still's sound again.
TEST_F(PlayerLandingTest, ASeekIntoAStillReadsOnWhereASeekWouldGoBackToTheKeyPicture) {
  TMadeInput Input(MadeLayout({{0, 1.5}, {13.5, 15}}, 1000, 15));
  Input.EveryIndexed = Input.GoesBackToKeys = true;
  constexpr Int64 Target = 7500000;
  TPlayerLanding Landing(Input, Streams(false, -1), Judges());
  ASSERT_EQ(SeekAndLand(Input, Landing, Target), TPlayerLanding::loStood);
  TPicturesFollow Follow(Input);
  Follow.Start({Streams(false, LandingSound), 40000, 2}, Target, Landing.SearchedTo());
  std::vector<Int64> Pictures;
  const TPicturesFollow::TPause Pause = FollowToPause(Input, Follow, Landing.Packets(), Pictures);
  EXPECT_EQ(Pause.Kind, TPicturesFollow::TPause::pkBeforeTarget);
  EXPECT_FALSE(Pause.SoughtOn);
  ASSERT_FALSE(Pictures.empty());
  EXPECT_EQ(Pictures.back(), 1480000) << "the last picture before the target";
  std::optional<Int64> FirstSound;
  for (int I = 0; I < 400; ++I) {
    TPacketPtr P(ff::av_packet_alloc());
    if (Input.Read(P.get()) < 0) break;
    if (Follow.Note(P.get()) != TPicturesFollow::fvDrop && P->stream_index == LandingSound && !FirstSound)
      FirstSound = P->pts;
  }
  ASSERT_TRUE(FirstSound.has_value());
  EXPECT_GE(*FirstSound, Target - LandingSecond) << "sound long before the target queued";
  EXPECT_LE(*FirstSound, Target) << "the sound at the target dropped";
  for (const auto& [Index, Times] : Input.TimesRead)
    EXPECT_EQ(Times, 1) << "the packet at " << Input.Packets[Index].Time / double(LandingSecond) << " s read again";
}

// A slideshow: a picture every 5 s (its nominal duration), sound all along. The sound
// running 2 s and more past a picture while the next one is 5 s off is no pause: a seek
// to 37 s follows the pictures up to the one at 35 s.
TEST_F(PlayerLandingTest, PicturesSecondsApartDoNotPauseWhileTheNextOneIsDue) {
  std::vector<TMadePacket> Packets;
  for (Int64 Tenth = 0; Tenth < 400; Tenth += 2) {
    if (Tenth % 50 == 0) Packets.push_back({LandingPictures, Tenth * LandingSecond / 10, Tenth == 0, 5000});
    Packets.push_back({LandingSound, Tenth * LandingSecond / 10, true, 1000});
  }
  TMadeInput Input(Packets);
  TPicturesFollow Follow(Input);
  Follow.Start({Streams(false, LandingSound), 5 * LandingSecond, 2}, 37 * LandingSecond);
  std::vector<Int64> Pictures;
  for (;;) {
    TPacketPtr P(ff::av_packet_alloc());
    if (Input.Read(P.get()) < 0) break;
    const TPicturesFollow::TVerdict V = Follow.Note(P.get());
    EXPECT_TRUE(V == TPicturesFollow::fvQueue || V == TPicturesFollow::fvDrop)
        << "the pictures paused at " << P->pts / double(LandingSecond) << " s";
    if (V == TPicturesFollow::fvQueue && P->stream_index == LandingPictures) Pictures.push_back(P->pts);
  }
  EXPECT_FALSE(Follow.Paused());
  ASSERT_FALSE(Pictures.empty());
  EXPECT_EQ(Pictures.back(), 35 * LandingSecond);
}

// A key picture every 10 s whose first picture shown comes 1.6 s after it, sound all
// along; a seek to 31 s: the key picture at 30 s shows its first picture at 31.6 s, late,
// so the landing stands on the one at 20 s. The steps back by 4 s and 8 s land on the key
// picture at 30 s again, which is late at once, not decoded again. Told by the headers,
// none of its pictures is decoded. A judge the player's decoder takes over is handed over
// with the pictures it decoded marked: those from 20 s up to the first shown, at 21.6 s.
TEST_F(PlayerLandingTest, ALateKeyPictureIsJudgedOnceAndTheJudgeHandedOver) {
  struct TRow {
    const char* Name;
    bool Headers, HandOver;
  };
  const TRow Rows[] = {
      {"told by the headers", true, false},
      {"decoded", false, false},
      {"decoded and handed over", false, true},
  };
  constexpr Int64 Delay = 1600000, Target = 31 * LandingSecond;
  for (const TRow& Row : Rows) {
    SCOPED_TRACE(Row.Name);
    TMadeInput Input(MadeLayout({{0, 60}}, 250, 60));
    std::map<Int64, int> Fed;
    TPlayerLanding Landing(Input, Streams(false, LandingSound), [&](Int64 AJudgedAt) {
      return std::make_unique<TRecoveryJudge>(AJudgedAt, Delay, Row.Headers, Row.HandOver, Fed);
    });
    ASSERT_EQ(SeekAndLand(Input, Landing, Target), TPlayerLanding::loStood);
    const std::vector<Int64> Landed = PictureTimes(Landing.Packets());
    ASSERT_FALSE(Landed.empty());
    EXPECT_EQ(Landed.front(), 20 * LandingSecond) << "not the key picture before the late one";
    for (const auto& [Time, Times] : Fed) EXPECT_EQ(Times, 1) << "the picture at " << Time << " was decoded again";
    if (Row.Headers) {
      EXPECT_TRUE(Fed.empty()) << "the headers told, yet " << Fed.size() << " pictures were decoded";
    } else {
      EXPECT_EQ(Fed.count(30 * LandingSecond), 1u) << "the late key picture was not judged by decoding";
    }
    std::vector<Int64> Judged;
    for (const TLandedPacket& P : Landing.Packets())
      if (P.Judged) Judged.push_back(P.Packet->pts);
    const std::unique_ptr<TLandingJudge> Judge = Landing.TakeJudge();
    if (Row.HandOver) {
      EXPECT_NE(Judge.get(), nullptr) << "the judge was not handed over";
      std::vector<Int64> Decoded;
      for (Int64 T = 20 * LandingSecond; T <= 20 * LandingSecond + Delay; T += 40000) Decoded.push_back(T);
      EXPECT_EQ(Judged, Decoded);
    } else {
      EXPECT_EQ(Judge.get(), nullptr);
      EXPECT_TRUE(Judged.empty());
    }
  }
}

// A DVD's program stream with a gap of 20 s in its pictures, PCM sound throughout (192 kB a
// second), a key picture every 0.48 s before the gap and from 22.88 s on after it:
//  - copied with its times, the pictures from 22.76 to 23.24 s lie in the stream packet of
//    the last ones before the gap, ahead of their sound. A seek to 22.78 s shows the picture
//    at 22.76 s, decoded from the key picture at 2.4 s: the steps back by time land in the
//    gap, and the bytes before are searched. It reads less than 2 MiB beyond the bytes from
//    that key picture to the picture after the one shown.
//  - interleaved, a seek into the gap (21.7 s) shows the last picture before it, told by
//    the picture after the gap: the gap's bytes are read once, not again for pictures the
//    demuxer would hold back.
TEST_F(PlayerLandingTest, ASeekIntoOrJustAfterAGapOfAProgramStreamWithPcmReadsLittleMoreThanItNeeds) {
  struct TRow {
    const char* Name;
    bool Copied;
    Int64 Target, Shown;
  };
  const TRow Rows[] = {
      {"copied, just after the gap", true, 22780000, 22760000},
      {"interleaved, in the gap", false, 21700000, 2720000},
  };
  constexpr Int64 Key = 2400000;
  for (const TRow& Row : Rows) {
    SCOPED_TRACE(Row.Name);
    std::vector<TMadePacket> Packets = MadeLayout({{0, 2.76}, {22.76, 24}}, 0, 24);
    for (TMadePacket& P : Packets) {
      if (P.Stream == LandingSound) P.Size = 4608;
      const Int64 After = P.Time - 22880000;
      P.Key = P.Stream == LandingSound || (P.Time < 3 * LandingSecond && P.Time % 480000 == 0) ||
              (After >= 0 && After % 480000 == 0);
    }
    // Copied: right after the last picture before the gap (2.72 s).
    if (Row.Copied)
      MovePictures(Packets, 22760000, 23280000, [](const TMadePacket& P) { return P.Time > 2720000; });
    TMadeInput Input(std::move(Packets));
    TPlayerLanding Landing(Input, Streams(true, LandingSound, 24 * LandingSecond), Judges());
    ASSERT_EQ(SeekAndLand(Input, Landing, Row.Target), TPlayerLanding::loStood);
    TPicturesFollow Follow(Input);
    Follow.Start({Streams(true, LandingSound, 24 * LandingSecond), 40000, 2}, Row.Target, Landing.SearchedTo());
    const std::vector<Int64> Pictures = PicturesUpToTarget(Input, Follow, Landing.Packets(), Row.Target, true);
    ASSERT_FALSE(Pictures.empty());
    EXPECT_EQ(Pictures.back(), Row.Shown) << "the last picture queued before the target";
    EXPECT_LE(Pictures.front(), Key) << "decoding starts after the key picture the target needs";
    Int64 KeyPos = -1, AfterPos = -1, GapFrom = -1, GapTo = -1;
    for (const TMadePacket& P : Input.Packets) {
      if (P.Stream == LandingPictures && P.Time == Key) KeyPos = P.Pos;
      if (P.Stream == LandingPictures && P.Time > Row.Shown && AfterPos < 0) AfterPos = P.Pos + P.Size;
      // The gap's sound from 6 s on, well past where its pause shows.
      if (P.Stream == LandingSound && P.Time >= 6 * LandingSecond && P.Time < 20 * LandingSecond) {
        if (GapFrom < 0) GapFrom = P.Pos;
        GapTo = P.Pos + P.Size;
      }
    }
    if (Row.Copied) {
      ASSERT_GT(AfterPos, KeyPos);
      EXPECT_LT(Input.BytesRead, AfterPos - KeyPos + (2 << 20)) << "bytes read of " << Input.Size;
    } else {
      for (const auto& [From, To] : Input.ReadAgain)
        EXPECT_FALSE(From < GapTo && To > GapFrom) << "the bytes " << From << " to " << To << " read again";
    }
  }
}

// Where a time seek of the player lands (see FFPlay_Landing.h).
#include "media/FFPlay_Landing.h"

#include <algorithm>
#include <utility>

#include "media/AVCodecAPI.h"
#include "media/AVUtilAPI.h"

namespace vantrel::media {

namespace {

// Below this span of bytes a search for the last pictures stops: from its lower end the
// landing reads the pictures there within a few seconds of sound. Half a MiB is 1-4 s of
// an MPEG stream at its usual 1-4 Mb/s: read whole it stays well inside a seek's budget of
// about 2 MiB beyond the pictures it needs, while each further halving costs a probe (a
// seek, and a packet of each stream read) that saves less than it reads.
constexpr Int64 LandingSmallSpan = 512 * 1024;
// Up to this span of bytes before the target, a search that found no picture in it from the
// file's first byte on has the landing read the span whole: the steps back by time through
// it each read on past where the one before began and seek by reading, which costs more
// than the span (twice it and more on a stream whose demuxer holds a lone picture back
// until its stream goes on), and none finds a picture the search missed there.
constexpr Int64 LandingWholeSpan = 2 * 1024 * 1024;
// A probe that reads only sound for this long finds no picture where it stands: a program or
// transport stream's muxer writes a picture within a second of its sound (0.7 s by default).
// Each second of a DVD's PCM is 190 KiB, and a search probes a sound-only stretch several
// times.
constexpr Int64 ProbeSoundSpan = AV_TIME_BASE;

}  // namespace

TPlayerLanding::TPlayerLanding(TLandingInput& AInput, const TLandingStreams& AStreams, TLandingJudgeFactory AJudges)
    : FInput(AInput), FStreams(AStreams), FJudges(std::move(AJudges)) {}

Int64 TPlayerLanding::JudgedAt(Int64 ATarget) const {
  // Past the end the file states, the last pictures are landed on; a target before the
  // pictures' start (the sound may start earlier) is at their start.
  const Int64 At = FStreams.PicturesEnd ? std::min(ATarget, *FStreams.PicturesEnd) : ATarget;
  return std::max(At, FStreams.Origin);
}

TPlayerLanding::TFirstSeek TPlayerLanding::FirstSeek(Int64 ATarget) const {
  if (FStreams.Sound < 0) return {-1, ATarget};
  return {FStreams.Sound, JudgedAt(ATarget)};
}

TPlayerLanding::TOutcome TPlayerLanding::Land(Int64 ATarget) {
  F = TRecord{};
  F.Target = ATarget;
  F.Keys.Start(JudgedAt(ATarget), FStreams.Origin, true);
  for (;;) {
    if (FInput.Cancelled()) {
      ForgetRead();
      return loCancelled;
    }
    const TStep Step = ReadStep();
    // A landing with no seek further back stands with what was read from it.
    if (Step == lsStood || (Step == lsLate && !StepBack())) break;
  }
  if (!F.Judge || !F.Judge->CanHandOver()) {
    F.Judge.reset();
    for (TLandedPacket& P : F.Held) P.Judged = false;
  }
  return loStood;
}

std::unique_ptr<TLandingJudge> TPlayerLanding::TakeJudge() { return std::move(F.Judge); }

TPlayerLanding::TStep TPlayerLanding::ReadStep() {
  TPacketPtr Packet(ff::av_packet_alloc());
  // Out of memory: the landing is taken as it is.
  if (!Packet) return lsStood;
  const int Ret = FInput.Read(Packet.get());
  if (Ret == AVERROR(EAGAIN)) return lsRead;
  if (Ret < 0) return InputEnded();
  if (Packet->stream_index == FStreams.Pictures) return PicturePacket(std::move(Packet));
  return OtherPacket(std::move(Packet));
}

TPlayerLanding::TStep TPlayerLanding::InputEnded() {
  // Before a key picture: the landing was past the last one. Before a picture was shown
  // from it: the pictures the decoder holds judge it.
  if (F.Keys.AwaitingKey()) return lsLate;
  return F.Judge ? JudgeWhatIsHeld() : lsStood;
}

TPlayerLanding::TStep TPlayerLanding::PicturePacket(TPacketPtr APacket, bool AHeldBack) {
  const std::optional<Int64> Decoded = FInput.PacketTime(APacket.get(), false);
  if (!F.PictureSeen && Decoded) {
    F.FirstPicture = Decoded;
    // A step back by time came to the picture the landing before it came to first: between
    // them the pictures pause (a still, a gap). Each further step would land in the pause
    // again and read on through it to here, twice as much each time (seconds of PCM are
    // megabytes): without an index the bytes before are searched for the pictures before
    // the pause at once. Nothing read tells of the pictures past the target.
    if (F.FirstBeforeStep == Decoded && !F.Searched && FStreams.Unindexed && FStreams.Sound >= 0 &&
        SearchPicturesBefore(F.Target))
      return lsMoved;
  }
  if (Decoded) F.LastPicture = Decoded;
  if (APacket->pos >= 0) F.LastPicturePos = APacket->pos;
  F.PictureSeen = true;
  const TSeekLanding::TPacketVerdict Verdict =
      F.Keys.JudgePicturePacket(APacket.get(), Decoded.value_or(NoPTSValue), FStreams.PictureTicks);
  if (Verdict == TSeekLanding::pvSkip) return lsRead;
  const bool First = !F.KeyTime;  // the landing's key picture
  if (First) F.KeyTime = Decoded.value_or(NoPTSValue);
  // The key picture itself shown after the target, or one whose first picture shown came
  // after the target when it was judged before (a step back lands on it again): no
  // picture at or before the target from here.
  const bool Late = Verdict == TSeekLanding::pvLate ||
                    (First && !OnFirstKey() &&
                     (F.Keys.After(FInput.PacketTime(APacket.get(), true).value_or(NoPTSValue), FStreams.PictureTicks) ||
                      std::find(F.LateKeys.begin(), F.LateKeys.end(), *F.KeyTime) != F.LateKeys.end()));
  if (Late) {
    F.Held.push_back({std::move(APacket), false, AHeldBack});
    return lsLate;
  }
  // From the key picture on, the landing stands once the first picture decoded from it
  // shows the target or one before it.
  if (!F.Judge) F.Judge = FJudges(F.Keys.Target());
  F.Held.push_back({std::move(APacket), false, AHeldBack});
  if (!F.Judge) return lsStood;
  F.Unfed.push_back(F.Held.size() - 1);
  return Judge(false);
}

TPlayerLanding::TStep TPlayerLanding::Judge(bool ADone) {
  TFirstPictureProbe::TVerdict Shown =
      F.Judge->Foresee(ADone ? nullptr : F.Held[F.Unfed.back()].Packet.get());
  if (Shown == TFirstPictureProbe::fpUnjudged) {
    // The headers tell nothing: the decoder judges. The pictures it takes are marked: the
    // ones after its verdict are left to the player's decoder.
    for (const size_t I : F.Unfed) {
      if (F.Judge->Verdict() != TFirstPictureProbe::fpWaiting) break;
      F.Judge->Feed(F.Held[I].Packet.get());
      F.Held[I].Judged = true;
    }
    F.Unfed.clear();
    Shown = ADone ? F.Judge->Feed(nullptr) : F.Judge->Verdict();
  }
  switch (Shown) {
    case TFirstPictureProbe::fpWaiting: return lsRead;
    case TFirstPictureProbe::fpLate:
      // Nothing shows before the first picture: a target before it is shown by it.
      if (OnFirstKey()) return lsStood;
      if (F.KeyTime) F.LateKeys.push_back(*F.KeyTime);
      return lsLate;
    default: return lsStood;
  }
}

TPlayerLanding::TStep TPlayerLanding::OtherPacket(TPacketPtr APacket) {
  const Int64 Time = FInput.PacketTime(APacket.get(), true).value_or(NoPTSValue);
  // From the probe's byte, the key picture comes within as much sound as the pictures lag,
  // or lies before it.
  const bool Late = F.Keys.OtherPacketLate(Time) ||
                    (F.ProbedAt && F.Keys.AwaitingKey() && TSeekLanding::PicturesEndedBefore(Time, *F.ProbedAt));
  // Only sound far past the target: the pictures stop before it. Without an index the bytes
  // before are searched for the last of them (a demuxer with one reads by it, wherever its
  // input was sought to by byte: it steps back by time).
  if (Late && !F.PictureSeen && !F.Searched && FStreams.Unindexed && FStreams.Sound >= 0 &&
      SearchPicturesBefore(Time))
    return lsMoved;
  // The sound and subtitles read on the way are kept for a landing that stands.
  F.Held.push_back({std::move(APacket), false});
  if (Late) return lsLate;
  const bool Awaited = F.Keys.AwaitingKey() || (F.Judge && F.Judge->Verdict() == TFirstPictureProbe::fpWaiting);
  if (Awaited && F.PictureSeen && TSeekLanding::PicturesEndedBefore(Time, F.LastPicture.value_or(NoPTSValue)))
    return PicturesPaused();
  return lsRead;
}

TPlayerLanding::TStep TPlayerLanding::PicturesPaused() {
  if (!F.HeldBackRead && F.LastPicturePos && F.LastPicture) {
    F.HeldBackRead = true;
    for (TPacketPtr& P : FInput.HeldBack(FStreams.Pictures, *F.LastPicturePos, *F.LastPicture))
      if (const TStep Step = PicturePacket(std::move(P), true); Step != lsRead) return Step;
  }
  // Still waiting for the first picture: what the decoder holds judges the landing. Still
  // waiting for a key picture: read on (far past the target the landing is late).
  if (F.Judge && F.Judge->Verdict() == TFirstPictureProbe::fpWaiting) return JudgeWhatIsHeld();
  return lsRead;
}

bool TPlayerLanding::StepBack() {
  // Late from the probe's byte: the key picture lies before it. The landing goes by the
  // time of the pictures found there, as a landing by time steps back from it.
  if (const std::optional<Int64> Probed = std::exchange(F.ProbedAt, std::nullopt)) {
    if (FInput.Cancelled() || !FInput.SeekTime(FStreams.Sound, *Probed)) return false;
    Restart(std::max(std::min(F.Target, *Probed), FStreams.Origin));
    return true;
  }
  TSeekLanding::TStep Step = F.Keys.NextStep();
  // Without an index the start sought by its time can lie after the first key picture (the
  // search lands on any packet whose time comes before it): the start is its first byte.
  if (Step.Kind == TSeekLanding::skStart && FStreams.Unindexed) Step = {TSeekLanding::skFirstByte, 0};
  // The bytes before were searched from the first one on: the landing reads them whole.
  if (Step.Kind != TSeekLanding::skNone && F.NoneFromFirstByte) Step = {TSeekLanding::skFirstByte, 0};
  F.NoneFromFirstByte = false;
  // A demuxer with an index reads by it: sought to a byte, it reads on where it stood (an AVI,
  // a Matroska file), and sought to its start by time it stood there already. Nothing
  // shows earlier: the landing stands with what it read.
  if (Step.Kind == TSeekLanding::skFirstByte && !FStreams.Unindexed) return false;
  bool Sought = false;
  while (Step.Kind != TSeekLanding::skNone) {
    Sought = Step.Kind == TSeekLanding::skFirstByte ? FInput.SeekByte(0) : FInput.SeekTime(FStreams.Sound, Step.Time);
    if (Sought) break;
    Step = F.Keys.StepFailed(Step);
  }
  if (!Sought) return false;
  F.FirstBeforeStep = Step.Kind == TSeekLanding::skTime ? F.FirstPicture : std::nullopt;
  ForgetRead();
  // From a time the packets wait for a key picture again; from the start the first
  // picture decoded is judged itself (a stream may carry no key marks at all).
  F.Keys.Landed(Step);
  return true;
}

bool TPlayerLanding::SearchPicturesBefore(Int64 ASoundTime) {
  F.Searched = true;
  if (ASoundTime == NoPTSValue) return false;
  Int64 End = 0;
  const Int64 Here = FInput.BytePosition();
  // Few enough bytes before here are read whole from the first one, unsearched: a probe
  // that finds no picture reads on through as much sound as a muxer lets the pictures lag
  // (2 s: 384 KiB of PCM), and where the demuxer holds a lone picture back to the input's
  // end every probe finds none (a cover in a program stream with PCM: three probes and the
  // whole read after them came to 3 MiB for a 1.5 MiB file).
  if (FStreams.Unindexed && Here >= 0 && Here <= LandingWholeSpan) {
    F.NoneFromFirstByte = true;
    return false;
  }
  Int64 From = 0;
  const Int64 JudgedTarget = F.Keys.Target();
  const std::optional<Int64> Last = ProbeBytesBefore(Here, JudgedTarget, From, End);
  F.NoneFromFirstByte =
      FStreams.Unindexed && !Last && End == 0 && Here >= 0 && Here <= LandingWholeSpan && !FInput.Cancelled();
  // None found (the span was small, or the search failed): the landing steps back by time.
  if (!Last || FInput.Cancelled()) return false;
  // The landing reads from where the probe found them, for the target: a seek by their time
  // goes by the sound's, which a muxer may have written far from them (a program stream
  // copied with its times holds the pictures after a gap in the stream packet of the ones
  // before it, ahead of their sound: by time the landing read 2 s of sound past them, and
  // stepped back twice). From the first byte the first picture is judged itself.
  if (FInput.SeekByte(From)) {
    Restart(JudgedTarget);
    if (From == 0) F.Keys.Landed({TSeekLanding::skFirstByte, 0});
    else F.ProbedAt = Last;
  } else if (FInput.SeekTime(FStreams.Sound, *Last)) {
    Restart(std::max(std::min(F.Target, *Last), FStreams.Origin));
  } else {
    return false;
  }
  F.FoundBySearch = true;
  // Only sound far past the target itself says that no picture before it lies beyond; sound
  // far past a step back's time says nothing of the pictures between it and the target (a
  // seek just after a gap of a stream with one key picture steps back into the gap).
  if (TSeekLanding::PicturesEndedBefore(ASoundTime, F.Target)) F.SearchedTo = End;
  return true;
}

std::optional<Int64> TPlayerLanding::ProbeBytesBefore(Int64 AHere, Int64 AJudgedAt, Int64& AFrom, Int64& AEnd) {
  // Pictures at or before the target where a probe finds them: they go on at least that
  // far. Later ones, or only sound: the last ones before the target lie before. The probes
  // go back from here, each twice as far, to the first that finds such pictures (the
  // pictures may also come again after a pause, later in the file than the first ones);
  // between it and the one after, the span is halved.
  AEnd = AHere;
  Int64 Lo = AHere, Hi = AHere;
  std::optional<Int64> LoTime;
  for (Int64 Back = LandingSmallSpan; !LoTime; Back *= 2) {
    if (Lo == 0) {
      // Probed from the first byte on: none before the target there.
      AEnd = 0;
      return std::nullopt;
    }
    Hi = Lo;
    Lo = std::max<Int64>(0, AHere - Back);
    if (FInput.Cancelled() || !FInput.SeekByte(Lo)) return std::nullopt;
    if (const std::optional<Int64> Found = FirstPictureHere(); Found && *Found <= AJudgedAt) LoTime = Found;
  }
  while (Hi - Lo > LandingSmallSpan) {
    if (FInput.Cancelled()) return std::nullopt;
    const Int64 Mid = Lo + (Hi - Lo) / 2;
    if (!FInput.SeekByte(Mid)) return std::nullopt;
    if (const std::optional<Int64> Found = FirstPictureHere(); Found && *Found <= AJudgedAt) {
      Lo = Mid;
      LoTime = Found;
    } else {
      Hi = Mid;
    }
  }
  AFrom = Lo;
  AEnd = Hi;
  return LoTime;
}

std::optional<Int64> TPlayerLanding::FirstPictureHere() {
  std::optional<Int64> FirstSound;
  TPacketPtr Packet(ff::av_packet_alloc());
  if (!Packet) return std::nullopt;
  for (;;) {
    if (FInput.Cancelled()) return std::nullopt;
    ff::av_packet_unref(Packet.get());
    const int Ret = FInput.Read(Packet.get());
    if (Ret == AVERROR(EAGAIN)) continue;
    if (Ret < 0) return std::nullopt;
    if (Packet->stream_index == FStreams.Pictures) {
      // A picture without a time cannot be placed: the next one tells.
      if (const std::optional<Int64> T = FInput.PacketTime(Packet.get(), false)) return T;
      continue;
    }
    // Only sound for longer than a muxer lets the pictures lag: none here.
    const std::optional<Int64> T = FInput.PacketTime(Packet.get(), true);
    if (!T) continue;
    if (!FirstSound) FirstSound = T;
    else if (*T > *FirstSound + ProbeSoundSpan) return std::nullopt;
  }
}

TPlayerLanding::TStep TPlayerLanding::JudgeWhatIsHeld() {
  const TStep Step = Judge(true);
  return Step == lsRead ? lsStood : Step;
}

void TPlayerLanding::Restart(Int64 AJudgedAt) {
  ForgetRead();
  F.FirstBeforeStep.reset();
  F.Judge.reset();
  F.Keys.Start(AJudgedAt, FStreams.Origin, true);
}

bool TPlayerLanding::OnFirstKey() const {
  // The pictures' first key picture is decoded at their start; the pictures it leads may
  // show later (an AVI with B-pictures shows its first one two pictures after).
  return F.KeyTime && *F.KeyTime != NoPTSValue && *F.KeyTime <= FStreams.Origin;
}

void TPlayerLanding::ForgetRead() {
  F.Held.clear();
  F.Unfed.clear();
  if (F.Judge) F.Judge->Restart();
  F.PictureSeen = false;
  F.FirstPicture.reset();
  F.LastPicture.reset();
  F.LastPicturePos.reset();
  F.HeldBackRead = false;
  F.KeyTime.reset();
}

}  // namespace vantrel::media

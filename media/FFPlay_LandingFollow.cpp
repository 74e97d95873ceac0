// Following the pictures read against the sound (see FFPlay_LandingFollow.h).
#include "media/FFPlay_LandingFollow.h"

#include <algorithm>

#include "media/AVCodecAPI.h"
#include "media/AVUtilAPI.h"

namespace vantrel::media {

namespace {

// The first span of the file's end read for the rest of the pictures; each further one
// doubles, up to the last. An encoder's look-ahead holds back its last pictures, written
// after the sound: a few pictures' worth of bytes, so 256 KiB finds them on most files in
// one read; 8 MiB covers a look-ahead of 250 pictures at 250 kb each (a 1080p stream of
// high rate) without reading the whole of a large file.
constexpr Int64 FileEndFirstSpan = 256 * 1024;
constexpr Int64 FileEndLastSpan = 8 * 1024 * 1024;
// An encoder holds back at most this many pictures (its look-ahead, 250 at most for H.264,
// and its reordering): pictures at the file's end that begin further after the last one
// read are no rest of them (the pictures come again there after a gap).
constexpr Int64 FileEndHeldPictures = 300;
// How much of the pictures' end an encoder may still hold when the rest of the file is
// written (its look-ahead and the pictures it reorders): where more is missing, the
// pictures pause in the middle of the file.
constexpr Int64 FileEndPicturesSpan = 10 * AV_TIME_BASE;
// The sound kept before a seek's target: its decoder starts in time.
constexpr Int64 SoundBeforeTarget = AV_TIME_BASE;
// In a file without an index, how far a picture's packet may lie after the sound of its
// time: a stream copied with its times keeps the source's interleaving, which wrote the last
// pictures before a gap of the pictures seconds of sound after their time (a transport
// stream with a 20 s gap and AC-3 sound, copied, opened in the gap showed a picture two
// before the last one). Sound read less than this past the target does not tell that no
// picture before it follows.
constexpr Int64 UnindexedPicturesLag = 10 * AV_TIME_BASE;

}  // namespace

void TPicturesFollow::Start(const TSetup& ASetup, std::optional<Int64> ATarget, std::optional<Int64> ASearchedTo) {
  F = TRecord{};
  F.Setup = ASetup;
  F.Target = ATarget;
  F.SearchedTo = ASearchedTo;
  // With an index, the file tells where the pictures before the target end: a muxer may
  // write them seconds of sound later than their time (a still in Matroska whose pictures
  // an encoder held back behind its sound), so the sound passing the target does not tell
  // that none come.
  if (!F.SearchedTo && ATarget && !ASetup.Streams.Unindexed && ASetup.Streams.Pictures >= 0)
    F.SearchedTo = FInput.IndexedBefore(ASetup.Streams.Pictures, *ATarget);
  F.ReadAgainTo.resize(static_cast<size_t>(std::max<Integer>(ASetup.StreamCount, 0)));
  F.LastRead.resize(F.ReadAgainTo.size());
}

bool TPicturesFollow::Settled() const {
  return !F.Target && !F.SoundFrom && F.Ahead.empty() && F.Taken.empty() &&
         std::none_of(F.ReadAgainTo.begin(), F.ReadAgainTo.end(), [](const std::optional<Int64>& T) { return T.has_value(); });
}

bool TPicturesFollow::Paused() const {
  // The next picture is due a picture's duration after the last one: only sound well past
  // that is a pause (a slideshow's pictures lie seconds apart).
  return F.LastPicture && F.LastSound &&
         TSeekLanding::PicturesEndedBefore(*F.LastSound, *F.LastPicture + F.Setup.PictureDuration);
}

TPicturesFollow::TVerdict TPicturesFollow::Note(const AVPacket* APacket) {
  const size_t Index = static_cast<size_t>(APacket->stream_index);
  const std::optional<Int64> Decoded = FInput.PacketTime(APacket, false);
  if (Index < F.ReadAgainTo.size() && F.ReadAgainTo[Index]) {
    if (Decoded && *Decoded <= *F.ReadAgainTo[Index]) return fvDrop;
    F.ReadAgainTo[Index].reset();
  }
  if (Index < F.LastRead.size() && Decoded) F.LastRead[Index] = Decoded;
  if (APacket->stream_index == F.Setup.Streams.Pictures) {
    if (Decoded && std::find(F.Taken.begin(), F.Taken.end(), *Decoded) != F.Taken.end()) return fvDrop;
    if (AfterPauseOverTarget(Decoded)) return fvPauseWith;
    const std::optional<Int64> Target = F.Target;
    TakePicture(APacket);
    // The pictures went past the target while all the sound read lies far past it (they lie
    // apart from their sound: pictures that end before their sound, written after all of
    // it): reading goes on at the target for its sound, and the pictures read up to here are
    // not taken again.
    const Integer Sound = F.Setup.Streams.Sound;
    if (Target && !F.Target && Decoded && Sound >= 0 && SoundApartFrom(*Target) && Index < F.ReadAgainTo.size() &&
        FInput.SeekTime(Sound, *Target)) {
      ++F.Moves;
      F.ReadAgainTo[Index] = Decoded;
      F.LastSound.reset();
    }
    return fvQueue;
  }
  if (APacket->stream_index != F.Setup.Streams.Sound) return fvQueue;
  if (F.SoundFrom) {
    const std::optional<Int64> Shown = FInput.PacketTime(APacket, true);
    if (Shown && *Shown < *F.SoundFrom) return fvDrop;
    F.SoundFrom.reset();
  }
  // A pause of the pictures met before the end of the landing's search may be followed by
  // more pictures before the target (a transport stream with a 20 s gap in its pictures, a
  // seek just after the gap): only reading past that end tells that none come.
  const bool SearchPassedNow = F.SearchedTo && !F.SearchPassed && FInput.BytePosition() >= *F.SearchedTo;
  if (SearchPassedNow) F.SearchPassed = true;
  // A last picture whose time is not known yet tells no pause before the sound passes the
  // target: the next picture packet gives its time (a program stream's picture that begins
  // in the stream packet of the picture before; its demuxer guesses a time one picture after
  // that one's, and a still or a gap may lie between).
  const bool PauseToTell =
      Paused() && !F.LastPictureUntimed && (!F.PauseRead || (SearchPassedNow && F.Target));
  bool FarPastTarget = false;
  if (const std::optional<Int64> Shown = FInput.PacketTime(APacket, true)) {
    F.LastSound = Shown;
    if (!F.FirstSound) F.FirstSound = Shown;
    // Sound well before the target is not played (the sound plays from the target): only
    // what its decoder needs to start there is kept. The queue holds no more while the
    // pictures are read on up to the target.
    if (F.Target && *Shown + SoundBeforeTarget < *F.Target) return PauseToTell ? fvDropThenPause : fvDrop;
    // Sound far past the target from the landing on, while its pictures are still read: the
    // pictures lie apart from their sound in the file (a Matroska slideshow whose pictures
    // all come after its sound), and the sound from the target lies elsewhere. Played first, it would set the clock seconds past the target;
    // reading goes on at the target once the pictures pause before it.
    FarPastTarget = F.Target && SoundApartFrom(*F.Target);
  }
  TVerdict Verdict = fvQueue;
  if (Paused() && (PauseToTell || SoundPassedTarget())) Verdict = fvQueueThenPause;
  if (!FarPastTarget) return Verdict;
  return Verdict == fvQueueThenPause ? fvDropThenPause : fvDrop;
}

void TPicturesFollow::ReadAgainLater(const AVPacket* APacket) {
  if (const std::optional<Int64> Decoded = FInput.PacketTime(APacket, false)) F.Taken.push_back(*Decoded);
}

void TPicturesFollow::FollowLanded(std::vector<TLandedPacket>& ALanded, bool AHandedOver,
                                   const std::function<void(TPacketPtr)>& AFollow) {
  const int Moves = F.Moves;
  for (TLandedPacket& P : ALanded) {
    const bool Decoded = P.Judged && AHandedOver;
    if (F.Moves != Moves) {
      const size_t Index = static_cast<size_t>(P.Packet->stream_index);
      const std::optional<Int64> Time = FInput.PacketTime(P.Packet.get(), false);
      if (Decoded && Time && Index < F.ReadAgainTo.size() && (!F.ReadAgainTo[Index] || *F.ReadAgainTo[Index] < *Time))
        F.ReadAgainTo[Index] = Time;
      continue;
    }
    // Its times, for a packet the demuxer held back and gives again later.
    AVPacket Times{};
    Times.stream_index = P.Packet->stream_index;
    Times.pts = P.Packet->pts;
    Times.dts = P.Packet->dts;
    if (Decoded) Note(P.Packet.get());
    else AFollow(std::move(P.Packet));
    if (P.HeldBack) ReadAgainLater(&Times);
  }
}

void TPicturesFollow::TakePicture(const AVPacket* APacket) {
  if (const std::optional<Int64> Decoded = FInput.PacketTime(APacket, false)) {
    F.LastPicture = Decoded;
    // A packet decoded after the target: every picture shown up to it has been read.
    if (F.Target && *Decoded > *F.Target) F.Target.reset();
  }
  if (APacket->pos >= 0) F.LastPicturePos = APacket->pos;
  const bool Timed = APacket->pts != AV_NOPTS_VALUE;
  F.PicturesTimed = F.PicturesTimed || Timed;
  F.LastPictureUntimed = F.PicturesTimed && !Timed;
  if (const std::optional<Int64> Shown = FInput.PacketTime(APacket, true); Shown && (!F.LastShown || *Shown > *F.LastShown))
    F.LastShown = Shown;
  F.PauseRead = false;
}

bool TPicturesFollow::AfterPauseOverTarget(std::optional<Int64> ADecoded) const {
  return F.Target && ADecoded && *ADecoded > *F.Target && F.LastPicture && *F.LastPicture <= *F.Target &&
         TSeekLanding::PicturesEndedBefore(*ADecoded, *F.LastPicture);
}

bool TPicturesFollow::PauseHoldsTarget(const TPause& APause) const {
  if (!F.Target) return false;
  const std::optional<Int64>& End = F.Setup.Streams.PicturesEnd;
  return !APause.After.empty() || F.SearchPassed || SoundPassedTarget() ||
         (EndReached() && *F.Target > *End);
}

bool TPicturesFollow::SoundApartFrom(Int64 ATarget) const {
  return F.FirstSound && TSeekLanding::PicturesEndedBefore(*F.FirstSound, ATarget);
}

bool TPicturesFollow::SoundPassedTarget() const {
  // Where a byte tells from where on no picture before the target lies, only reading past
  // it does.
  if (!F.Target || (F.SearchedTo && !F.SearchPassed) || !F.LastSound) return false;
  if (F.Setup.Streams.Unindexed) return *F.LastSound > *F.Target + UnindexedPicturesLag;
  return TSeekLanding::PicturesEndedBefore(*F.LastSound, *F.Target);
}

bool TPicturesFollow::EndReached() const {
  // The stated end lies a picture after the last one shown.
  const std::optional<Int64>& End = F.Setup.Streams.PicturesEnd;
  return End && F.LastShown && *F.LastShown + 2 * F.Setup.PictureDuration >= *End;
}

void TPicturesFollow::KeepPicture(TPause& APause, TPacketPtr APacket) {
  ReadAgainLater(APacket.get());
  if (AfterPauseOverTarget(FInput.PacketTime(APacket.get(), false))) {
    APause.After.push_back(std::move(APacket));
    return;
  }
  TakePicture(APacket.get());
  APause.Pictures.push_back(std::move(APacket));
}

TPicturesFollow::TPause TPicturesFollow::Pause(TPacketPtr APicture) {
  const bool First = !F.PauseRead;
  TPause P;
  const TLandingStreams& Streams = F.Setup.Streams;
  // The last pictures before the pause, which the demuxer holds back until their stream
  // goes on; again once reading went back to where it stood (the picture after the last one
  // taken, which a muxer wrote seconds of sound later, would be lost where reading goes on
  // at the target: a still in a transport stream copied with its times).
  // And again at a later call of the pause where reading went on since (the sound passed
  // the target): a picture whose bytes were read meanwhile is held back as well (the last
  // slide of a transport stream's slideshow comes only at the input's end, and a seek just
  // after it showed the slide before). Only the bytes read since are read then (a picture
  // begun before them was given by the reading before), and only where the file says that
  // the pictures go on past the last one read: where they ended, no bytes are read for
  // nothing (a paused seek half an hour past the end of a transport stream's pictures).
  const bool GoOn = F.LastShown && Streams.PicturesEnd &&
                    *F.LastShown + F.Setup.PictureDuration * 3 / 2 < *Streams.PicturesEnd;
  // Where a picture after the pause tells it, its stream went on: the demuxer gave the ones
  // before it first, and none is held back (a program stream's last pictures before a 20 s
  // gap, read again up to the picture after it, came to 0.75 MB of PCM for nothing, and
  // 4 MB once reading had gone back to where it stood).
  if (APicture) F.HoldsAgain = false;
  const bool ReadOnSince = !First && !F.HoldsAgain && GoOn && F.HeldBackTo && F.LastPicturePos &&
                           *F.HeldBackTo > *F.LastPicturePos && FInput.BytePosition() > *F.HeldBackTo;
  if (!APicture && (First || F.HoldsAgain || ReadOnSince) && Streams.Unindexed && F.LastPicturePos && F.LastPicture) {
    const Int64 From = ReadOnSince ? *F.HeldBackTo : *F.LastPicturePos;
    F.HoldsAgain = false;
    F.HeldBackTo = FInput.BytePosition();
    for (TPacketPtr& Held : FInput.HeldBack(Streams.Pictures, From, *F.LastPicture))
      KeepPicture(P, std::move(Held));
  }
  if (APicture) {
    // Reading may come to it again (after it went on at the target).
    ReadAgainLater(APicture.get());
    P.After.push_back(std::move(APicture));
  }
  // The file says that the pictures go on: their rest may lie at its end.
  bool FileEndRead = false;
  if (First && Streams.Unindexed && P.After.empty() && !EndReached() && Streams.PicturesEnd && F.LastPicture)
    for (TPacketPtr& Rest : ReadFileEnd(FileEndRead)) KeepPicture(P, std::move(Rest));
  // The pictures taken here do not end the pause.
  F.PauseRead = true;
  if (PauseHoldsTarget(P)) {
    // The pictures pause before the target: the last one before it stands for it, and the
    // sound plays from the target. Where the sound read lies far before it, reading goes on
    // there (what lies between is not played); where all read since the landing lies far
    // past it, the sound there lies elsewhere in the file, and reading goes on there too.
    P.Kind = TPause::pkBeforeTarget;
    const Int64 Target = *F.Target;
    F.Target.reset();
    const std::optional<Int64> Landing = FileEndRead ? std::nullopt : FInput.SeekLandsBy(Target);
    if (Streams.Sound >= 0 && Landing && *Landing <= FInput.BytePosition()) {
      // The seek would go back behind what was read (an AVI's key picture before a still:
      // its sound was read twice): reading on passes less, and the sound up to the target
      // goes.
      F.SoundFrom = Target - SoundBeforeTarget;
    } else if (Streams.Sound >= 0 &&
               (FileEndRead || !F.LastSound || TSeekLanding::PicturesEndedBefore(Target, *F.LastSound) ||
                SoundApartFrom(Target))) {
      P.SoughtOn = FInput.SeekTime(Streams.Sound, Target);
      if (P.SoughtOn) {
        ++F.Moves;
        FileEndRead = false;
        F.LastSound.reset();
        F.Ahead = std::move(P.After);
        P.After.clear();
      }
    }
  } else if (EndReached()) {
    P.Kind = TPause::pkEnded;
  }
  if (FileEndRead) ReadOnWhereItStood();
  return P;
}

std::vector<TPacketPtr> TPicturesFollow::ReadFileEnd(bool& ARead) {
  ARead = false;
  const Int64 Size = FInput.ByteSize();
  const Int64 Last = *F.LastPicture;
  // The rest goes on from the last picture read: its first packet lies within a picture or
  // so of it (the decoding times step by a picture).
  const Int64 Step = F.Setup.PictureDuration + F.Setup.PictureDuration / 2;
  for (Int64 Span = FileEndFirstSpan; Size > 0; Span *= 2) {
    const Int64 From = std::max<Int64>(0, Size - Span);
    if (FInput.Cancelled() || !FInput.SeekByte(From)) return {};
    ARead = true;
    ++F.Moves;
    std::vector<TPacketPtr> Found;
    for (;;) {
      TPacketPtr Packet(ff::av_packet_alloc());
      if (!Packet || FInput.Cancelled()) return {};
      const int Ret = FInput.Read(Packet.get());
      if (Ret == AVERROR(EAGAIN)) continue;
      if (Ret < 0) break;
      if (Packet->stream_index != F.Setup.Streams.Pictures) continue;
      if (const std::optional<Int64> Decoded = FInput.PacketTime(Packet.get(), false); Decoded && *Decoded > Last)
        Found.push_back(std::move(Packet));
    }
    if (Found.empty()) return {};
    const std::optional<Int64> First = FInput.PacketTime(Found.front().get(), false);
    if (First && *First <= Last + Step) return Found;
    if (!First || *First > Last + FileEndHeldPictures * F.Setup.PictureDuration) return {};
    // The span began within the rest: it may begin further back.
    if (From == 0 || Span >= FileEndLastSpan) return {};
  }
  return {};
}

void TPicturesFollow::ReadOnWhereItStood() {
  // From the last picture packet that began where the file says: the demuxer holds back the
  // picture after it until the pictures come again (its parser ends a picture where the next
  // one starts), and a seek to the sound's time lands past that picture's first bytes: the
  // picture would be lost, and the next one, the first the decoder gets after it, would hand
  // out the last one before the pause with its own, far later, time.
  const bool Sought = F.LastPicturePos ? FInput.SeekByte(*F.LastPicturePos)
                                       : F.LastSound && FInput.SeekTime(F.Setup.Streams.Sound, *F.LastSound);
  if (!Sought) return;
  // What was read up to there comes again: it is dropped.
  F.ReadAgainTo = F.LastRead;
  F.HoldsAgain = true;
}

}  // namespace vantrel::media

// Where a time seek landed, judged by the first key picture read after it. A demuxer can
// land between key pictures (the packets before the next one decode into no picture, or
// into broken ones), or after the time asked for (a transport stream's search by times
// lands on any packet, so the next key picture can lie far past the target). The frame
// decoder and the player both judge their seeks here; each carries out the seeks itself.
#pragma once

#include "media/FFUtils.h"

struct AVPacket;

namespace vantrel::media {

class TSeekLanding {
 public:
  // Where to seek again when a landing was late: a time (microseconds of the judged
  // seek's clock), the start of the stream by its time, or the first byte of the data.
  enum TStepKind { skNone, skTime, skStart, skFirstByte };
  struct TStep {
    TStepKind Kind = skNone;
    Int64 Time = NoPTSValue;
  };

  // Judges a seek to ATarget (microseconds; the stream starts at AOrigin in the same
  // clock; NoPTSValue: not judged). AAwaitKey: packets are skipped up to the first key
  // picture.
  void Start(Int64 ATarget, Int64 AOrigin, bool AAwaitKey);
  // Nothing to judge (a byte seek, a seek that failed): packets pass as they come.
  void Reset() { *this = TSeekLanding{}; }
  // The landing is taken as it is; packets still wait for their key picture.
  void Accept() { FTarget = NoPTSValue; }
  bool Judging() const { return FTarget != NoPTSValue; }
  bool AwaitingKey() const { return FAwaitKey; }
  Int64 Target() const { return FTarget; }
  // What becomes of a packet read after the landing.
  enum TPacketVerdict {
    pvPass,  // decoded
    pvSkip,  // before the first key picture: it cannot be decoded from here
    pvLate   // no key picture can come at or before the target from here: seek further back
  };
  // A packet of the judged stream; ADecodeTime: its decoding time (microseconds of the
  // judged clock, NoPTSValue when unknown), ATimeBase: the stream's ticks. Packets wait
  // for their key picture however many come before it: a picture decoded without it is
  // broken, or never comes at all.
  TPacketVerdict JudgePicturePacket(const AVPacket* APacket, Int64 ADecodeTime, TAVRational ATimeBase);
  // A packet of another stream, timed ATime (microseconds of the judged clock), while the
  // judged stream waits for its key picture: late once it is far past the target (the
  // judged stream ended before it: the sound runs on past the last picture), or past where
  // the landing before began.
  bool OtherPacketLate(Int64 ATime) const;
  // True when a packet of another stream timed AOtherTime lies so far past the judged
  // stream's last packet, timed ALastTime, that the judged stream has ended (NoPTSValue:
  // unknown, not ended).
  static bool PicturesEndedBefore(Int64 AOtherTime, Int64 ALastTime);
  // True when ATime (microseconds of the judged clock) lies after the target, compared in
  // the stream's ticks ATimeBase: a target between two ticks is sought at the nearer one.
  bool After(Int64 ATime, TAVRational ATimeBase) const;
  // The landing was late: where to seek now, each time twice as far back, then from the
  // start by time, then from the first byte. skNone: the landing is taken as it is.
  TStep NextStep();
  // The step's seek failed (the input is where it was): the next one to try.
  TStep StepFailed(const TStep& AStep);
  // The step's seek worked: the pictures from there are judged again.
  void Landed(const TStep& AStep);
  // Packets wait for a key picture again.
  void AwaitKey() { FAwaitKey = true; }

 private:
  bool FAwaitKey = false;
  Int64 FTarget = NoPTSValue;    // NoPTSValue: not judged
  Int64 FOrigin = 0;
  Int64 FBack = 0;               // how far before the target the input was sought last
  // Where the packets read since the last landing before the judged stream's first one
  // make it late: past the target, or past where the landing before began (read already).
  Int64 FEndedBy = NoPTSValue;
};

}  // namespace vantrel::media

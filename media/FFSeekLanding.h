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
  // A packet of the judged stream that is still to be skipped: one before the first key
  // picture. A stream whose packets carry no key marks passes after a while.
  bool SkipBeforeKey(const AVPacket* APacket);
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
  // Packets wait for a key picture again (until one comes or too many were skipped).
  void AwaitKey() {
    FAwaitKey = true;
    FSkipped = 0;
  }

 private:
  bool FAwaitKey = false;
  Integer FSkipped = 0;          // packets skipped while waiting for a key picture
  Int64 FTarget = NoPTSValue;    // NoPTSValue: not judged
  Int64 FOrigin = 0;
  Int64 FBack = 0;               // how far before the target the input was sought last
};

}  // namespace vantrel::media

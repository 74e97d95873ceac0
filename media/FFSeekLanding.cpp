// Judging where a time seek landed (see FFSeekLanding.h).
#include "media/FFSeekLanding.h"

#include <algorithm>

#include "media/AVCodecAPI.h"
#include "media/AVUtilAPI.h"

namespace vantrel::media {

namespace {

constexpr AVRational LandingMicroBase{1, AV_TIME_BASE};
// The first step back when a seek's first key picture comes after its target; each
// further one doubles.
constexpr Int64 LandingStepBack = AV_TIME_BASE;
// How far past the target the other streams' packets may come before the judged stream's
// first one: further than a muxer interleaves them.
constexpr Int64 EndedMargin = 2 * AV_TIME_BASE;
// FBack once the input was sought from the start of the stream by its time, and then by
// the first byte of the data.
constexpr Int64 SoughtFromStart = -1;
constexpr Int64 SoughtFromFirstByte = -2;

}  // namespace

void TSeekLanding::Start(Int64 ATarget, Int64 AOrigin, bool AAwaitKey) {
  Reset();
  FTarget = ATarget;
  FEndedBy = ATarget;
  FOrigin = AOrigin;
  FAwaitKey = AAwaitKey;
  // A seek to the start was made from there already: a late landing goes by bytes.
  if (ATarget <= AOrigin) FBack = SoughtFromStart;
}

TSeekLanding::TPacketVerdict TSeekLanding::JudgePicturePacket(const AVPacket* APacket, Int64 ADecodeTime,
                                                             TAVRational ATimeBase) {
  if (!FAwaitKey) return pvPass;
  if (APacket->flags & AV_PKT_FLAG_KEY) {
    FAwaitKey = false;
    return pvPass;
  }
  // Decoded past the target without a key picture: the next one shows later still.
  return After(ADecodeTime, ATimeBase) ? pvLate : pvSkip;
}

bool TSeekLanding::OtherPacketLate(Int64 ATime) const {
  // The judged stream's packets come within the margin of the others' at the same time:
  // none of them was a key picture up to there, and the landing before read on from there.
  return Judging() && FAwaitKey && ATime != NoPTSValue && ATime > std::min(FTarget, FEndedBy) + EndedMargin;
}

bool TSeekLanding::PicturesEndedBefore(Int64 AOtherTime, Int64 ALastTime) {
  return AOtherTime != NoPTSValue && ALastTime != NoPTSValue && AOtherTime > ALastTime + EndedMargin;
}

bool TSeekLanding::After(Int64 ATime, TAVRational ATimeBase) const {
  if (!Judging() || ATime == NoPTSValue) return false;
  const AVRational TB{ATimeBase.num, ATimeBase.den};
  return ff::av_rescale_q(ATime, LandingMicroBase, TB) > ff::av_rescale_q(FTarget, LandingMicroBase, TB);
}

TSeekLanding::TStep TSeekLanding::NextStep() {
  if (!Judging() || FBack == SoughtFromFirstByte) return {};
  // The start sought by its time can land after the first key picture (a transport
  // stream's search by times does): from the first byte of the data.
  if (FBack == SoughtFromStart) return {skFirstByte, 0};
  const Int64 Back = FBack > 0 ? 2 * FBack : LandingStepBack;
  if (FTarget - Back > FOrigin) return {skTime, FTarget - Back};
  return {skStart, FOrigin};
}

TSeekLanding::TStep TSeekLanding::StepFailed(const TStep& AStep) {
  // Far enough back after a seek that failed: from the start.
  if (AStep.Kind == skTime) return {skStart, FOrigin};
  return {};
}

void TSeekLanding::Landed(const TStep& AStep) {
  FEndedBy = FBack > 0 ? FTarget - FBack : FTarget;
  switch (AStep.Kind) {
    case skTime: FBack = FTarget - AStep.Time; break;
    case skStart: FBack = SoughtFromStart; break;
    case skFirstByte: FBack = SoughtFromFirstByte; break;
    case skNone: return;
  }
  // From the start the first picture decoded is judged itself.
  FAwaitKey = AStep.Kind == skTime;
}

}  // namespace vantrel::media

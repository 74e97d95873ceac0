// Foreseeing a landing by its recovery point (see FFRecoveryForesight.h).
#include "media/FFRecoveryForesight.h"

#include <algorithm>

#include "media/AVCodecAPI.h"
#include "media/AVFormatAPI.h"
#include "media/H264Headers.h"

namespace vantrel::media {

namespace {

// Packets a recovery point's picture is looked for before the decoder is asked instead. An
// encoder's recovery point lies within its longest key picture distance (250 pictures by
// the common encoders' default, an intra refresh spans the same): 1000 covers four times
// that, while a damaged count that names no picture stops before the landing holds more
// packets than a few seconds of a high-rate stream.
constexpr int ForesightLimit = 1000;

}  // namespace

TRecoveryForesight::TRecoveryForesight(const AVStream* AStream, int64_t ATarget) : FTarget(ATarget) {
  const AVCodecParameters* Par = AStream ? AStream->codecpar : nullptr;
  if (Par && Par->codec_id == AV_CODEC_ID_H264)
    FHeaders = std::make_unique<TH264Headers>(Par->extradata, static_cast<size_t>(std::max(Par->extradata_size, 0)));
}

TRecoveryForesight::~TRecoveryForesight() = default;

void TRecoveryForesight::Restart(int64_t ATarget) {
  FTarget = ATarget;
  FState = rsUnstarted;
  FPackets = 0;
}

TRecoveryForesight::TVerdict TRecoveryForesight::Done(TVerdict AVerdict) {
  FState = rsDone;
  FVerdict = AVerdict;
  return AVerdict;
}

TRecoveryForesight::TVerdict TRecoveryForesight::Foresee(const AVPacket* APacket) {
  if (FState == rsDone) return FVerdict;
  if (!FHeaders) return Done(rfUnknown);
  if (!APacket) return Done(rfUnknown);
  const TH264Headers::TPacketInfo Info = FHeaders->Read(APacket->data, static_cast<size_t>(std::max(APacket->size, 0)));
  if (FState == rsUnstarted) {
    // Only a key picture that is a recovery point, not one shown at once.
    if (!(APacket->flags & AV_PKT_FLAG_KEY) || Info.Idr || !Info.RecoveryFrames || !Info.FrameNum ||
        FHeaders->FrameNumModulus() <= 0)
      return Done(rfUnknown);
    FRecoveryFrame = (*Info.FrameNum + *Info.RecoveryFrames) % FHeaders->FrameNumModulus();
    FState = rsScanning;
  }
  // The decoder shows pictures from the reference picture with that frame number on: the
  // pictures decoded after it but due before it are not yet taken as whole, and not shown.
  if (Info.FrameNum && *Info.FrameNum == FRecoveryFrame && Info.Reference) {
    if (APacket->pts == AV_NOPTS_VALUE) return Done(rfUnknown);
    return Done(APacket->pts > FTarget ? rfLate : rfUnknown);
  }
  // It comes later and is shown at or after its decoding time: once that passes the
  // target, the first picture shown comes after it.
  if (APacket->dts != AV_NOPTS_VALUE && APacket->dts > FTarget) return Done(rfLate);
  if (++FPackets >= ForesightLimit) return Done(rfUnknown);
  return rfWaiting;
}

}  // namespace vantrel::media

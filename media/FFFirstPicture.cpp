// Judging a landing by the first picture shown from it (see FFFirstPicture.h).
#include "media/FFFirstPicture.h"

#include <algorithm>

#include "media/AVCodecAPI.h"
#include "media/AVFormatAPI.h"
#include "media/AVUtilAPI.h"
#include "media/FFLoad.h"
#include "media/H264Headers.h"

namespace vantrel::media {

namespace {

// Packets sent after the target with nothing shown: a decoder holds back at most as many
// pictures as it reorders (16 for H.264), so by then the pictures up to the target would
// have come out. Only a picture not yet whole is held longer.
constexpr int SilentPastTargetLimit = 32;
// Packets read after a recovery point's picture, when their decoding times are missing,
// before the earliest shown of them counts: as many as a decoder reorders.
constexpr int ReorderWindow = 16;
// Packets a recovery point's picture is looked for before the decoder is asked instead.
constexpr int ForesightLimit = 1000;

}  // namespace

TFirstPictureProbe::TFirstPictureProbe(const AVStream* AStream, int64_t ATarget, const std::string& ADecoderName,
                                       const std::function<void(AVCodecContext*)>& AConfigure)
    : FStream(AStream), FTarget(ATarget) {
  const AVCodec* Codec = ADecoderName.empty() ? nullptr : ff::avcodec_find_decoder_by_name(ADecoderName.c_str());
  if (!Codec) Codec = ff::avcodec_find_decoder(AStream->codecpar->codec_id);
  FFrame = ff::av_frame_alloc();
  if (Codec && FFrame) FDecoder = ff::avcodec_alloc_context3(Codec);
  bool Opened = FDecoder && ff::avcodec_parameters_to_context(FDecoder, AStream->codecpar) >= 0;
  if (Opened) {
    if (AConfigure) AConfigure(FDecoder);
    // One thread: a picture comes out as soon as the decoder can show it.
    FDecoder->thread_count = 1;
    FDecoder->pkt_timebase = AStream->time_base;
    TCodecLockGuard G;
    Opened = ff::avcodec_open2(FDecoder, Codec, nullptr) >= 0;
  }
  if (!Opened) FVerdict = fpUnjudged;
  if (AStream->codecpar->codec_id == AV_CODEC_ID_H264)
    FHeaders = std::make_unique<TH264Headers>(AStream->codecpar->extradata,
                                              static_cast<size_t>(std::max(AStream->codecpar->extradata_size, 0)));
}

TFirstPictureProbe::~TFirstPictureProbe() {
  if (FDecoder) ff::avcodec_free_context(&FDecoder);
  if (FFrame) ff::av_frame_free(&FFrame);
}

void TFirstPictureProbe::Restart() {
  if (!FDecoder || FVerdict == fpUnjudged) return;
  ff::avcodec_flush_buffers(FDecoder);
  ff::av_frame_unref(FFrame);
  FVerdict = fpWaiting;
  FSentPastTarget = 0;
  FFailed = false;
  FDrained = false;
  FForesight = fsUnstarted;
  FRecoveryFound = false;
  FForeseenPackets = 0;
  FAfterRecovery = 0;
}

bool TFirstPictureProbe::CanHandOver() const {
  return FDecoder && FVerdict == fpInTime && !FDrained && FFrame->data[0];
}

AVCodecContext* TFirstPictureProbe::TakeDecoder(AVFrame* AShown) {
  if (!CanHandOver()) return nullptr;
  ff::av_frame_move_ref(AShown, FFrame);
  AVCodecContext* Decoder = FDecoder;
  FDecoder = nullptr;
  FVerdict = fpUnjudged;
  return Decoder;
}

TFirstPictureProbe::TVerdict TFirstPictureProbe::Foreseen(TVerdict AVerdict) {
  FForesight = fsDone;
  FForeseen = AVerdict;
  return AVerdict;
}

TFirstPictureProbe::TVerdict TFirstPictureProbe::Foresee(const AVPacket* APacket) {
  if (FForesight == fsDone) return FForeseen;
  if (!FHeaders || FVerdict != fpWaiting) return Foreseen(fpUnjudged);
  const bool Late = FRecoveryFound && FRecoveryShown > FTarget;
  if (!APacket) return Foreseen(Late ? fpLate : fpUnjudged);
  const TH264Headers::TPacketInfo Info = FHeaders->Read(APacket->data, static_cast<size_t>(std::max(APacket->size, 0)));
  if (FForesight == fsUnstarted) {
    // Only a key picture that is a recovery point, not one shown at once.
    if (!(APacket->flags & AV_PKT_FLAG_KEY) || Info.Idr || !Info.RecoveryFrames || !Info.FrameNum ||
        FHeaders->FrameNumModulus() <= 0)
      return Foreseen(fpUnjudged);
    FRecoveryFrame = (*Info.FrameNum + *Info.RecoveryFrames) % FHeaders->FrameNumModulus();
    FForesight = fsScanning;
  }
  const int64_t Shown = APacket->pts != AV_NOPTS_VALUE ? APacket->pts : APacket->dts;
  if (Shown == AV_NOPTS_VALUE) return Foreseen(fpUnjudged);
  if (!FRecoveryFound) {
    // The decoder shows pictures from the reference picture with that frame number on.
    if (Info.FrameNum && *Info.FrameNum == FRecoveryFrame && Info.Reference) {
      FRecoveryFound = true;
      FRecoveryShown = Shown;
    }
  } else {
    FRecoveryShown = std::min(FRecoveryShown, Shown);
    ++FAfterRecovery;
  }
  // A picture shown at or before the target: the decoder tells which.
  if (FRecoveryFound && FRecoveryShown <= FTarget) return Foreseen(fpUnjudged);
  // Every picture decoded from here is shown at or after its decoding time: once that
  // passes the target, nothing shown first from the recovery point lies at or before it.
  if (APacket->dts != AV_NOPTS_VALUE ? APacket->dts > FTarget : FRecoveryFound && FAfterRecovery >= ReorderWindow)
    return Foreseen(fpLate);
  if (++FForeseenPackets >= ForesightLimit) return Foreseen(fpUnjudged);
  return fpWaiting;
}

TFirstPictureProbe::TVerdict TFirstPictureProbe::Feed(const AVPacket* APacket) {
  if (FVerdict != fpWaiting) return FVerdict;
  if (!APacket) FDrained = true;
  const int Sent = ff::avcodec_send_packet(FDecoder, APacket);
  if (Sent < 0 && Sent != AVERROR(EAGAIN) && Sent != AVERROR_EOF) FFailed = true;
  for (;;) {
    const int Got = ff::avcodec_receive_frame(FDecoder, FFrame);
    if (Got >= 0) {
      const int64_t T = FFrame->best_effort_timestamp;
      FVerdict = T == AV_NOPTS_VALUE || T <= FTarget ? fpInTime : fpLate;
      // The picture shown in time is kept: the decoder may be handed on with it.
      if (FVerdict != fpInTime) ff::av_frame_unref(FFrame);
      return FVerdict;
    }
    if (Got == AVERROR(EAGAIN)) break;
    if (Got == AVERROR_EOF) {
      // Drained with nothing shown: no picture up to the target comes from here.
      FVerdict = FFailed ? fpUnjudged : fpLate;
      return FVerdict;
    }
    FFailed = true;
  }
  if (!APacket) return FVerdict;
  const int64_t T = APacket->dts != AV_NOPTS_VALUE ? APacket->dts : APacket->pts;
  if (T != AV_NOPTS_VALUE && T > FTarget && ++FSentPastTarget >= SilentPastTargetLimit)
    // A decoder that fails shows nothing wherever it starts: the landing is taken.
    FVerdict = FFailed ? fpUnjudged : fpLate;
  return FVerdict;
}

}  // namespace vantrel::media

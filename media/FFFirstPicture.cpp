// Judging a landing by the first picture shown from it (see FFFirstPicture.h).
#include "media/FFFirstPicture.h"

#include <algorithm>

#include "media/AVCodecAPI.h"
#include "media/AVFormatAPI.h"
#include "media/AVUtilAPI.h"
#include "media/FFLoad.h"

namespace vantrel::media {

namespace {

// Packets sent after the target with nothing shown: a decoder holds back at most as many
// pictures as it reorders (16 for H.264), so by then the pictures up to the target would
// have come out. Only a picture not yet whole is held longer.
constexpr int SilentPastTargetLimit = 32;

}  // namespace

TFirstPictureProbe::TFirstPictureProbe(const AVStream* AStream, int64_t ATarget, const std::string& ADecoderName,
                                       const std::function<void(AVCodecContext*)>& AConfigure)
    : FStream(AStream), FTarget(ATarget), FForesight(AStream, ATarget) {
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
  FForesight.Restart();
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

TFirstPictureProbe::TVerdict TFirstPictureProbe::Foresee(const AVPacket* APacket) {
  if (FVerdict != fpWaiting) return fpUnjudged;
  switch (FForesight.Foresee(APacket)) {
    case TRecoveryForesight::rfWaiting: return fpWaiting;
    case TRecoveryForesight::rfLate: return fpLate;
    default: return fpUnjudged;
  }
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

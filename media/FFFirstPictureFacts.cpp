// Learning a picture stream's facts from its first decoded picture (see FFFirstPictureFacts.h).
#include "media/FFFirstPictureFacts.h"

#include <utility>
#include <vector>

#include "media/AVCodecAPI.h"
#include "media/AVFormatAPI.h"
#include "media/AVUtilAPI.h"
#include "media/FFLoad.h"
#include "media/FFUtils.h"
#include "media/FFmpeg.h"
#include "media/FFmpeg_Detail.h"
#include "media/UnicodeProtocol.h"

namespace vantrel::media {

namespace {

bool LacksPictureFacts(const AVStream* AStream) {
  const AVCodecParameters* Par = AStream->codecpar;
  return Par->codec_type == AVMEDIA_TYPE_VIDEO && Par->codec_id != AV_CODEC_ID_NONE &&
         AStream->discard != AVDISCARD_ALL && !(AStream->disposition & AV_DISPOSITION_ATTACHED_PIC) &&
         !detail::MissingDecodeFact(Par, true).empty();
}

// A stream waiting for its first picture, decoded from the second reading.
struct TLearner {
  AVStream* Stream;
  TCodecContextPtr Decoder;
  bool Done = false;
};

// What the probe left unknown is taken from the picture; what it knew stays.
void FillFrom(AVStream* AStream, const AVFrame* AFrame) {
  AVCodecParameters* Par = AStream->codecpar;
  if (Par->format < 0) Par->format = AFrame->format;
  if (Par->width <= 0 || Par->height <= 0) {
    Par->width = AFrame->width;
    Par->height = AFrame->height;
  }
  if (!Par->sample_aspect_ratio.num) Par->sample_aspect_ratio = AFrame->sample_aspect_ratio;
  if (!AStream->sample_aspect_ratio.num) AStream->sample_aspect_ratio = Par->sample_aspect_ratio;
  if (Par->color_range == AVCOL_RANGE_UNSPECIFIED) Par->color_range = AFrame->color_range;
  if (Par->color_space == AVCOL_SPC_UNSPECIFIED) Par->color_space = AFrame->colorspace;
  if (Par->color_primaries == AVCOL_PRI_UNSPECIFIED) Par->color_primaries = AFrame->color_primaries;
  if (Par->color_trc == AVCOL_TRC_UNSPECIFIED) Par->color_trc = AFrame->color_trc;
  if (Par->chroma_location == AVCHROMA_LOC_UNSPECIFIED) Par->chroma_location = AFrame->chroma_location;
}

// Sends APacket (nil: the end) and takes the first picture that comes out.
bool Decode(TLearner& ALearner, const AVPacket* APacket, AVFrame* AFrame) {
  AVCodecContext* Dec = ALearner.Decoder.get();
  // A packet the decoder refuses (damaged) is passed over: the next may decode.
  if (ff::avcodec_send_packet(Dec, APacket) < 0 && APacket) return false;
  while (ff::avcodec_receive_frame(Dec, AFrame) >= 0) {
    const bool Whole = AFrame->width > 0 && AFrame->height > 0 && AFrame->format >= 0;
    if (Whole) FillFrom(ALearner.Stream, AFrame);
    ff::av_frame_unref(AFrame);
    if (Whole) return ALearner.Done = true;
  }
  return false;
}

}  // namespace

TCodecContextPtr OpenStreamDecoder(const AVStream* AStream) {
  const AVCodec* Codec = ff::avcodec_find_decoder(AStream->codecpar->codec_id);
  if (!Codec) return nullptr;
  TCodecContextPtr Dec(ff::avcodec_alloc_context3(Codec));
  if (!Dec || ff::avcodec_parameters_to_context(Dec.get(), AStream->codecpar) < 0) return nullptr;
  Dec->thread_count = 1;
  Dec->pkt_timebase = AStream->time_base;
  int R;
  {
    TCodecLockGuard G;
    R = ff::avcodec_open2(Dec.get(), Codec, nullptr);
  }
  return R >= 0 ? std::move(Dec) : nullptr;
}

Integer LearnFirstPictureFacts(AVFormatContext* AContext, const String& AFileName) {
  std::vector<TLearner> Learners;
  for (unsigned I = 0; I < AContext->nb_streams; ++I) {
    AVStream* St = AContext->streams[I];
    if (!LacksPictureFacts(St)) continue;
    if (TCodecContextPtr Dec = OpenStreamDecoder(St)) Learners.push_back(TLearner{St, std::move(Dec)});
  }
  if (Learners.empty()) return 0;

  // The probed context is left where the probe left it (its buffered packets are the
  // conversion's); a context of its own reads the file again from its start.
  AVFormatContext* Again = nullptr;
  AVDictionary* Options = nullptr;
  ScanAllPrograms(&Options);
  const int Opened = OpenFFmpegInput(&Again, AFileName, AContext->iformat, &Options);
  ff::av_dict_free(&Options);
  if (Opened < 0) return 0;
  detail::TScopeExit Close{[&Again] { CloseFFmpegInput(&Again); }};
  TPacketPtr Packet(ff::av_packet_alloc());
  TFramePtr Frame(ff::av_frame_alloc());
  if (!Packet || !Frame) return 0;

  // The same file read by the same demuxer numbers its streams alike; the stream's id
  // confirms it where the container has one.
  auto LearnerOf = [&](const AVPacket* APacket) -> TLearner* {
    if (APacket->stream_index < 0 || static_cast<unsigned>(APacket->stream_index) >= Again->nb_streams) return nullptr;
    for (TLearner& L : Learners)
      if (!L.Done && L.Stream->index == APacket->stream_index &&
          L.Stream->id == Again->streams[APacket->stream_index]->id)
        return &L;
    return nullptr;
  };
  Integer Waiting = static_cast<Integer>(Learners.size());
  while (Waiting > 0 && ff::av_read_frame(Again, Packet.get()) >= 0) {
    if (TLearner* L = LearnerOf(Packet.get()); L && Decode(*L, Packet.get(), Frame.get())) --Waiting;
    ff::av_packet_unref(Packet.get());
  }
  // At the end, the pictures a decoder still holds come out.
  for (TLearner& L : Learners)
    if (!L.Done && Decode(L, nullptr, Frame.get())) --Waiting;
  return static_cast<Integer>(Learners.size()) - Waiting;
}

}  // namespace vantrel::media

// The times counted after a landing inside a picture (see LandingCount.h).
#include "media/LandingCount.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "media/AVCodecAPI.h"
#include "media/FFReadOn.h"
#include "media/FFUtils.h"

namespace vantrel::media {

namespace {

// The picture codecs whose parser cuts a program or transport stream into pictures at their
// picture start code (00 00 01 00).
constexpr AVCodecID PictureStartCodecs[] = {AV_CODEC_ID_MPEG1VIDEO, AV_CODEC_ID_MPEG2VIDEO};

bool HoldsPictureStart(const AVPacket* APacket) {
  constexpr uint8_t Code[] = {0, 0, 1, 0};
  const uint8_t* Begin = APacket->data;
  const uint8_t* End = Begin ? Begin + APacket->size : Begin;
  return std::search(Begin, End, std::begin(Code), std::end(Code)) != End;
}

}  // namespace

bool TLandingCount::Take(const AVFormatContext* ic, AVPacket* APacket) {
  const auto I = static_cast<size_t>(APacket->stream_index);
  if (APacket->stream_index < 0 || I >= ic->nb_streams || !(ic->iformat->flags & AVFMT_TS_DISCONT)) return true;
  if (Late.size() < ic->nb_streams) {
    Late.resize(ic->nb_streams, 0);
    Seen.resize(ic->nb_streams, false);
  }
  const bool First = !Seen[I];
  Seen[I] = true;
  const AVCodecParameters* par = ic->streams[I]->codecpar;
  if (First && par->codec_type == AVMEDIA_TYPE_VIDEO && !(APacket->flags & AV_PKT_FLAG_KEY) && APacket->duration > 0 &&
      std::ranges::find(PictureStartCodecs, par->codec_id) != std::end(PictureStartCodecs) &&
      !HoldsPictureStart(APacket)) {
    Late[I] = APacket->duration;
    return false;
  }
  if (Late[I] == 0) return true;
  if (APacket->pts != NoPTSValue) {
    Late[I] = 0;  // a time of the file's own: the count goes on from it
  } else if (APacket->dts != NoPTSValue) {
    APacket->dts -= Late[I];
  }
  return true;
}

int ReadFrameCounted(AVFormatContext* ic, AVPacket* APacket, TLandingCount& ACount) {
  int Ret = ReadFrameOn(ic, APacket);
  while (Ret >= 0 && !ACount.Take(ic, APacket)) {
    ff::av_packet_unref(APacket);
    Ret = ReadFrameOn(ic, APacket);
  }
  return Ret;
}

}  // namespace vantrel::media

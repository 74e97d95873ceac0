// The times counted after a landing inside a picture (see LandingCount.h).
#include "media/LandingCount.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "media/AVCodecAPI.h"
#include "media/AVFormatAPI.h"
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

// An AVI's demuxer counts a picture stream's times on from the index entry a seek went back
// to, and where the file leaves pictures out (empty chunks: a variable rate) it counts them
// once more while reading past them: after a seek that landed before a still, every picture
// comes as much later as the still is long. Its index places each picture: its time is
// taken from there.
constexpr Int64 AviChunkHeader = 8;  // its tag and size

void TimeByIndex(const AVFormatContext* ic, AVPacket* APacket, Int64& AShift) {
  if (APacket->pos < 0 || !ic->iformat->name || std::strcmp(ic->iformat->name, "avi") != 0) return;
  AVStream* st = ic->streams[APacket->stream_index];
  if (st->codecpar->codec_type != AVMEDIA_TYPE_VIDEO) return;
  // The entries of a picture stream go by time and so by place; an entry is where its
  // chunk's header begins, the packet where its data does.
  const Int64 Chunk = APacket->pos - AviChunkHeader;
  int Lo = 0, Hi = ff::avformat_index_get_entries_count(st);
  while (Lo < Hi) {
    const int Mid = Lo + (Hi - Lo) / 2;
    const AVIndexEntry* E = ff::avformat_index_get_entry(st, Mid);
    if (E && E->pos < Chunk) Lo = Mid + 1;
    else Hi = Mid;
  }
  const AVIndexEntry* E = ff::avformat_index_get_entry(st, Lo);
  // The count is off by the same from the landing on: a packet the index does not list (an
  // index grown large keeps every other entry) is moved as the last one listed.
  if (APacket->dts == NoPTSValue) return;
  if (E && E->pos == Chunk) AShift = E->timestamp - APacket->dts;
  APacket->dts += AShift;
  if (APacket->pts != NoPTSValue) APacket->pts += AShift;
}

}  // namespace

bool TLandingCount::Take(const AVFormatContext* ic, AVPacket* APacket) {
  const auto I = static_cast<size_t>(APacket->stream_index);
  if (APacket->stream_index < 0 || I >= ic->nb_streams) return true;
  if (!(ic->iformat->flags & AVFMT_TS_DISCONT)) return true;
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

void TLandingCount::TakeIndexed(const AVFormatContext* ic, AVPacket* APacket) {
  const auto I = static_cast<size_t>(APacket->stream_index);
  if (APacket->stream_index < 0 || I >= ic->nb_streams) return;
  if (IndexShift.size() < ic->nb_streams) IndexShift.resize(ic->nb_streams, 0);
  TimeByIndex(ic, APacket, IndexShift[I]);
}

int ReadFrameCounted(AVFormatContext* ic, AVPacket* APacket, TLandingCount& ACount) {
  int Ret = ReadFrameOn(ic, APacket);
  while (Ret >= 0 && !ACount.Take(ic, APacket)) {
    ff::av_packet_unref(APacket);
    Ret = ReadFrameOn(ic, APacket);
  }
  if (Ret >= 0) ACount.TakeIndexed(ic, APacket);
  return Ret;
}

}  // namespace vantrel::media

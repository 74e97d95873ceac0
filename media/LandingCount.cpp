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

const uint8_t* DataEnd(const AVPacket* APacket) {
  return APacket->data ? APacket->data + APacket->size : nullptr;
}

// Where the packet's picture start code (00 00 01 00) stands: its data's end when it holds
// none.
const uint8_t* PictureStart(const AVPacket* APacket) {
  constexpr uint8_t Code[] = {0, 0, 1, 0};
  const uint8_t* Begin = APacket->data;
  return std::search(Begin, DataEnd(APacket), std::begin(Code), std::end(Code));
}

bool HoldsPictureStart(const AVPacket* APacket) { return PictureStart(APacket) != DataEnd(APacket); }

// Whether the packet's picture is a B-picture: the coding type stands in the three bits after
// the picture start code's ten bits of temporal reference.
bool IsBPicture(const AVPacket* APacket) {
  constexpr int BCoding = 3;
  const uint8_t* At = PictureStart(APacket);
  if (DataEnd(APacket) - At < 6) return false;
  return ((At[5] >> 3) & 7) == BCoding;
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

bool IsPictureTail(const AVCodecParameters* APar, const AVPacket* APacket) {
  return APar->codec_type == AVMEDIA_TYPE_VIDEO &&
         std::ranges::find(PictureStartCodecs, APar->codec_id) != std::end(PictureStartCodecs) &&
         !HoldsPictureStart(APacket);
}

bool TLandingCount::Take(const AVFormatContext* ic, AVPacket* APacket) {
  const auto I = static_cast<size_t>(APacket->stream_index);
  if (APacket->stream_index < 0 || I >= ic->nb_streams) return true;
  if (!(ic->iformat->flags & AVFMT_TS_DISCONT)) return true;
  if (Seen.size() < ic->nb_streams) {
    TailPts.resize(ic->nb_streams, NoPTSValue);
    TailDts.resize(ic->nb_streams, NoPTSValue);
    NextDts.resize(ic->nb_streams, NoPTSValue);
    Seen.resize(ic->nb_streams, false);
  }
  const bool First = !Seen[I];
  Seen[I] = true;
  const AVCodecParameters* par = ic->streams[I]->codecpar;
  if (First && !(APacket->flags & AV_PKT_FLAG_KEY) && APacket->duration > 0 && IsPictureTail(par, APacket)) {
    TailPts[I] = APacket->pts;
    TailDts[I] = APacket->dts;
    return false;
  }
  if (TailPts[I] != NoPTSValue) {
    // The picture the tail's times belong to. A B-picture, or any in a stream without
    // them, is decoded when it is shown. An I- or P-picture ahead of B-pictures is decoded
    // earlier, at the decoding time its stream packet gave, where the demuxer kept it
    // (before its time shown); where it did not, its own count stands.
    const Int64 Pts = TailPts[I];
    TailPts[I] = NoPTSValue;
    Int64 Dts = NoPTSValue;
    if (par->video_delay == 0 || IsBPicture(APacket)) Dts = Pts;
    else if (TailDts[I] != NoPTSValue && TailDts[I] < Pts) Dts = TailDts[I];
    if (Dts == NoPTSValue || APacket->duration <= 0) return true;
    APacket->pts = Pts;
    APacket->dts = Dts;
    NextDts[I] = Dts + APacket->duration;
    return true;
  }
  if (NextDts[I] == NoPTSValue) return true;
  // A picture that starts a stream packet has the file's times (the parser gives it that
  // packet's place): the demuxer counts right from there.
  if (APacket->pos >= 0 || APacket->duration <= 0 || APacket->dts == NoPTSValue) {
    NextDts[I] = NoPTSValue;
    return true;
  }
  if (APacket->pts != NoPTSValue) APacket->pts += NextDts[I] - APacket->dts;
  APacket->dts = NextDts[I];
  NextDts[I] += APacket->duration;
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

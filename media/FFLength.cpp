// The length of a file from its last packets' time stamps.
#include "media/FFLength.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "media/AVCodecAPI.h"
#include "media/AVFormatAPI.h"
#include "media/AVUtilAPI.h"
#include "media/FFLoad.h"
#include "media/FFMatroskaTail.h"
#include "media/FFTailFile.h"
#include "media/FFUtils.h"
#include "media/UnicodeProtocol.h"

namespace vantrel::media {

namespace {

struct TPacketFree {
  void operator()(AVPacket* P) const { ff::av_packet_free(&P); }
};

// The last part of the file read first; each later try reads a part this many times larger.
constexpr Int64 FirstTailBytes = 1 << 20;
constexpr Int64 TailGrowth = 4;
constexpr Int64 LargestTailBytes = 16 << 20;

// A demuxer reading a tail file's stream.
class TTailDemuxer {
 public:
  TTailDemuxer(TTailFile& AFile, const AVFormatContext* AOpened) {
    FStream = AFile.OpenStream();
    if (!FStream) return;
    AVFormatContext* Ctx = ff::avformat_alloc_context();
    if (!Ctx) return;
    Ctx->pb = FStream;
    Ctx->flags |= AVFMT_FLAG_CUSTOM_IO;
    SetInterruptCallback(Ctx);
    if (ff::avformat_open_input(&Ctx, AOpened->url, AOpened->iformat, nullptr) >= 0) FCtx = Ctx;
  }
  ~TTailDemuxer() {
    if (FCtx) ff::avformat_close_input(&FCtx);
    TTailFile::CloseStream(&FStream);
  }
  TTailDemuxer(const TTailDemuxer&) = delete;
  TTailDemuxer& operator=(const TTailDemuxer&) = delete;
  AVFormatContext* Context() const { return FCtx; }

 private:
  AVIOContext* FStream = nullptr;
  AVFormatContext* FCtx = nullptr;
};

// The latest end of a packet (microseconds) read from byte APos of the stream to its end;
// NoPTSValue when none has a time stamp.
Int64 LastPacketEnd(AVFormatContext* ACtx, Int64 APos) {
  // The demuxer finds its way to the next whole packet after a jump into the middle of one.
  if (APos > 0 && ff::av_seek_frame(ACtx, -1, APos, AVSEEK_FLAG_BYTE) < 0 &&
      ff::avio_seek(ACtx->pb, APos, SEEK_SET) < 0)
    return NoPTSValue;
  std::unique_ptr<AVPacket, TPacketFree> Pkt(ff::av_packet_alloc());
  if (!Pkt) return NoPTSValue;
  Int64 End = NoPTSValue;
  while (ff::av_read_frame(ACtx, Pkt.get()) >= 0) {
    const AVPacket& P = *Pkt;
    if (P.stream_index >= 0 && static_cast<unsigned>(P.stream_index) < ACtx->nb_streams) {
      const Int64 T = P.pts != AV_NOPTS_VALUE ? P.pts : P.dts;
      if (T != AV_NOPTS_VALUE)
        End = std::max(End, ff::av_rescale_q(T + std::max<Int64>(P.duration, 0),
                                             ACtx->streams[P.stream_index]->time_base, AVRational{1, AV_TIME_BASE}));
    }
    ff::av_packet_unref(Pkt.get());
  }
  return End;
}

// The end of the last packet through the demuxer, from ever larger tails of the file.
Int64 DemuxedEnd(TTailFile& AFile, const AVFormatContext* AOpened) {
  for (Int64 Tail = FirstTailBytes;; Tail *= TailGrowth) {
    TTailDemuxer Demuxer(AFile, AOpened);
    if (!Demuxer.Context()) return NoPTSValue;
    const Int64 Pos = std::max<Int64>(0, AFile.DataEnd() - Tail);
    const Int64 End = LastPacketEnd(Demuxer.Context(), Pos);
    // A search cut short by the budget saw no end.
    if (AFile.Spent()) return NoPTSValue;
    if (End != NoPTSValue || Pos == 0 || Tail >= LargestTailBytes) return End;
  }
}

// How long one frame of the stream lasts (microseconds) when its blocks do not say.
Int64 FrameMicroseconds(const AVStream& AStream) {
  const AVCodecParameters* P = AStream.codecpar;
  if (P->codec_type == AVMEDIA_TYPE_VIDEO && AStream.avg_frame_rate.num > 0 && AStream.avg_frame_rate.den > 0)
    return ff::av_rescale_q(1, av_inv_q(AStream.avg_frame_rate), AVRational{1, AV_TIME_BASE});
  if (P->codec_type == AVMEDIA_TYPE_AUDIO && P->frame_size > 0 && P->sample_rate > 0)
    return Int64(P->frame_size) * AV_TIME_BASE / P->sample_rate;
  return 0;
}

// The file's head, read for its tracks: it comes before the first cluster.
constexpr Int64 MatroskaHeadBytes = 256 << 10;

// The end (microseconds) of the last of ABlocks. A block's track is the stream of the
// same place in the head's list when the demuxer made one stream of each track; every
// stream counts the file's ticks alike.
Int64 BlocksEnd(const std::vector<TMatroskaBlock>& ABlocks, const std::vector<TMatroskaTrack>& ATracks,
                const AVFormatContext* AOpened) {
  const AVRational Micro{1, AV_TIME_BASE};
  const bool OneStreamEach = ATracks.size() == AOpened->nb_streams;
  Int64 End = NoPTSValue;
  for (const TMatroskaBlock& B : ABlocks) {
    const AVStream* S = AOpened->streams[0];
    Int64 Frame = 0;
    for (size_t I = 0; I < ATracks.size(); ++I) {
      if (ATracks[I].Number != B.Track) continue;
      if (OneStreamEach) S = AOpened->streams[I];
      Frame = ATracks[I].FrameNanoseconds > 0 ? ATracks[I].FrameNanoseconds / 1000 : OneStreamEach ? FrameMicroseconds(*S) : 0;
    }
    End = std::max(End, B.Duration > 0 ? ff::av_rescale_q(B.Time + B.Duration, S->time_base, Micro)
                                       : ff::av_rescale_q(B.Time, S->time_base, Micro) + B.Frames * Frame);
  }
  return End;
}

// Reads ACount bytes at APos of the file whole into ABuffer.
bool ReadWhole(TTailFile& AFile, Int64 APos, uint8_t* ABuffer, Int64 ACount) {
  for (Int64 Done = 0; Done < ACount;) {
    const Int64 N = AFile.ReadAt(APos + Done, ABuffer + Done, ACount - Done);
    if (N <= 0) return false;
    Done += N;
  }
  return true;
}

// The end of the last block (microseconds) of a Matroska file's last cluster, read from
// ever larger tails of the file; NoPTSValue when none is found.
Int64 MatroskaEnd(TTailFile& AFile, const AVFormatContext* AOpened) {
  if (AOpened->nb_streams == 0) return NoPTSValue;
  std::vector<uint8_t> Head(static_cast<size_t>(std::min(MatroskaHeadBytes, AFile.DataEnd())));
  if (!ReadWhole(AFile, 0, Head.data(), Int64(Head.size()))) return NoPTSValue;
  const std::vector<TMatroskaTrack> Tracks = HeadTracks(Head.data(), Head.size());
  std::vector<uint8_t> Tail;
  Int64 From = AFile.DataEnd();
  for (Int64 Want = FirstTailBytes; From > 0; Want *= TailGrowth) {
    // Only the part before what was read already is read.
    const Int64 Pos = std::max<Int64>(0, AFile.DataEnd() - std::min(Want, LargestTailBytes));
    std::vector<uint8_t> Part(static_cast<size_t>(From - Pos));
    if (!ReadWhole(AFile, Pos, Part.data(), From - Pos)) return NoPTSValue;
    Tail.insert(Tail.begin(), Part.begin(), Part.end());
    From = Pos;
    const std::vector<TMatroskaBlock> Blocks = LastClusterBlocks(Tail.data(), Tail.size());
    if (!Blocks.empty()) return BlocksEnd(Blocks, Tracks, AOpened);
    if (Want >= LargestTailBytes) break;
  }
  return NoPTSValue;
}

bool IsMatroska(const AVInputFormat* AFormat) {
  return AFormat && AFormat->name && std::strcmp(AFormat->name, "matroska,webm") == 0;
}

}  // namespace

Int64 FindFileLength(const AVFormatContext* AOpened) {
  if (!AOpened || !AOpened->url || !AOpened->iformat) return -1;
  // Only a file that can go back to its last part is read again. A pipe or a stream from
  // the network would be read to its end by a second reader: the data its first reader
  // still wants would be gone, and a writer that stays would hold the caller until it
  // leaves. A demuxer without a byte stream of its own (a device) may never end.
  if (!AOpened->pb || !(AOpened->pb->seekable & AVIO_SEEKABLE_NORMAL)) return -1;
  // A raw elementary stream's time stamps are counted from where its reading began: its
  // last part would tell its own length, not the file's.
  if (AOpened->iformat->raw_codec_id != 0 || (AOpened->iformat->flags & AVFMT_NOTIMESTAMPS)) return -1;
  TTailFile File(FromFFmpegFileName(AOpened->url), LengthSearchBytes);
  if (!File.Opened() || File.DataEnd() <= 0) return -1;
  const Int64 End = IsMatroska(AOpened->iformat) ? MatroskaEnd(File, AOpened) : DemuxedEnd(File, AOpened);
  if (End == NoPTSValue) return -1;
  const Int64 Start = AOpened->start_time != AV_NOPTS_VALUE ? AOpened->start_time : 0;
  return std::max<Int64>(0, End - Start);
}

}  // namespace vantrel::media

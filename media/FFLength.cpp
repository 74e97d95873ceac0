// The length of a file from its last packets' time stamps.
#include "media/FFLength.h"

#include <algorithm>
#include <memory>

#include "media/AVCodecAPI.h"
#include "media/AVFormatAPI.h"
#include "media/AVUtilAPI.h"
#include "media/FFUtils.h"
#include "media/UnicodeProtocol.h"

namespace vantrel::media {

namespace {

struct TInputCloser {
  void operator()(AVFormatContext* C) const { CloseFFmpegInput(&C); }
};
using TInputPtr = std::unique_ptr<AVFormatContext, TInputCloser>;

struct TPacketFree {
  void operator()(AVPacket* P) const { ff::av_packet_free(&P); }
};

// The last part of the file read first; each later try reads a part this many times larger.
constexpr Int64 FirstTailBytes = 1 << 20;
constexpr Int64 TailGrowth = 8;
// Beyond this the whole file is read from its start.
constexpr Int64 LargestTailBytes = 64 << 20;

TInputPtr OpenOwnInput(const String& AFileName, const AVInputFormat* AFormat) {
  AVFormatContext* Ctx = nullptr;
  if (OpenFFmpegInput(&Ctx, AFileName, AFormat, nullptr) < 0) return nullptr;
  return TInputPtr(Ctx);
}

// The latest end of a packet (microseconds) read from byte APos of the file to its end;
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

}  // namespace

Int64 FindFileLength(const AVFormatContext* AOpened) {
  if (!AOpened || !AOpened->url) return -1;
  // Only a file that can go back to its last part is read again. A pipe or a stream from
  // the network would be read to its end by a second reader: the data its first reader
  // still wants would be gone, and a writer that stays would hold the caller until it
  // leaves. A demuxer without a byte stream of its own (a device) may never end.
  if (!AOpened->pb || !(AOpened->pb->seekable & AVIO_SEEKABLE_NORMAL)) return -1;
  const String FileName = FromFFmpegFileName(AOpened->url);
  Int64 End = NoPTSValue;
  for (Int64 Tail = FirstTailBytes; End == NoPTSValue; Tail *= TailGrowth) {
    TInputPtr Ctx = OpenOwnInput(FileName, AOpened->iformat);
    if (!Ctx) return -1;
    const Int64 Size = Ctx->pb ? ff::avio_size(Ctx->pb) : -1;
    // A size unknown, or not much larger than the part, is read whole.
    const Int64 Pos = Size > 0 && Tail <= LargestTailBytes ? std::max<Int64>(0, Size - Tail) : 0;
    End = LastPacketEnd(Ctx.get(), Pos);
    if (Pos == 0) break;
  }
  if (End == NoPTSValue) return -1;
  const Int64 Start = AOpened->start_time != AV_NOPTS_VALUE ? AOpened->start_time : 0;
  return std::max<Int64>(0, End - Start);
}

}  // namespace vantrel::media

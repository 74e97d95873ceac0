// Reading again the packets a demuxer holds back (see FFPlay_LandingHeldBack.h).
#include "media/FFPlay_LandingHeldBack.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "media/AVCodecAPI.h"
#include "media/AVFormatAPI.h"
#include "media/AVUtilAPI.h"
#include "media/LandingCount.h"

namespace vantrel::media {

namespace {

constexpr int HeldBackBufferSize = 32 * 1024;
// The most bytes read again: the pictures held back lie within the sound of the few seconds
// the reading went on past them.
constexpr Int64 HeldBackLongestSpan = 4 * 1024 * 1024;
// The first span read again.
constexpr Int64 HeldBackFirstSpan = 256 * 1024;

// A span of the input's bytes as a file of its own: its end is the demuxer's input end.
struct THeldBackBytes {
  AVIOContext* Source = nullptr;
  Int64 From = 0, To = 0;  // in the input
  Int64 At = 0;            // in the span
};

int HeldBackRead(void* AOpaque, uint8_t* ABuffer, int ASize) {
  auto* W = static_cast<THeldBackBytes*>(AOpaque);
  const Int64 Left = W->To - W->From - W->At;
  if (Left <= 0) return AVERROR_EOF;
  if (ff::avio_seek(W->Source, W->From + W->At, SEEK_SET) < 0) return AVERROR(EIO);
  const int Got = ff::avio_read(W->Source, ABuffer, static_cast<int>(std::min<Int64>(ASize, Left)));
  if (Got <= 0) return Got < 0 ? Got : AVERROR_EOF;
  W->At += Got;
  return Got;
}

int64_t HeldBackSeek(void* AOpaque, int64_t AOffset, int AWhence) {
  auto* W = static_cast<THeldBackBytes*>(AOpaque);
  const Int64 Size = W->To - W->From;
  switch (AWhence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE: return Size;
    case SEEK_SET: W->At = AOffset; break;
    case SEEK_CUR: W->At += AOffset; break;
    case SEEK_END: W->At = Size + AOffset; break;
    default: return AVERROR(EINVAL);
  }
  W->At = std::clamp<Int64>(W->At, 0, Size);
  return W->At;
}

// AValue (ticks of a stream whose times wrap at ABits) moved by whole wraps next to ANear.
Int64 HeldBackUnwrapped(Int64 AValue, Int64 ANear, int ABits) {
  if (AValue == AV_NOPTS_VALUE || ABits <= 0 || ABits >= 63) return AValue;
  const double Wrap = std::ldexp(1.0, ABits);
  const Int64 Wraps = std::llround((double(ANear) - double(AValue)) / Wrap);
  return AValue + Wraps * (Int64(1) << ABits);
}

// The packets of AInput's stream AIndex decoded after AAfter, read from the input's
// bytes AFrom up to ATo by a demuxer of their own, whose end completes the last of them.
std::vector<TPacketPtr> ReadSpan(AVFormatContext* AInput, Integer AIndex, Int64 AFrom, Int64 ATo, Int64 AAfter) {
  std::vector<TPacketPtr> Found;
  const AVStream* Own = AInput->streams[AIndex];
  THeldBackBytes Bytes{AInput->pb, AFrom, ATo, 0};
  auto* Buffer = static_cast<uint8_t*>(ff::av_malloc(HeldBackBufferSize));
  AVIOContext* Io =
      Buffer ? ff::avio_alloc_context(Buffer, HeldBackBufferSize, 0, &Bytes, HeldBackRead, nullptr, HeldBackSeek) : nullptr;
  AVFormatContext* Side = Io ? ff::avformat_alloc_context() : nullptr;
  if (Side) {
    Io->seekable = AVIO_SEEKABLE_NORMAL;
    Side->pb = Io;
    Side->flags |= AVFMT_FLAG_CUSTOM_IO;
    Side->interrupt_callback = AInput->interrupt_callback;
    // Frees the context when it fails.
    if (ff::avformat_open_input(&Side, "", AInput->iformat, nullptr) < 0) Side = nullptr;
  }
  if (Side) {
    // Where a picture has no time of its own in the file, the input's demuxer counted on
    // from the one before by a picture. This demuxer knows no rate (it read no headers) and
    // gives such a picture no time, or the time of one before it: a program stream's last
    // picture before a pause, which begins in the stream packet of the picture before, was
    // taken for one read already and never decoded, and the one before it, drained, had no
    // time. The times are counted on here as the input's demuxer counted them.
    const AVRational Rate = Own->avg_frame_rate.num > 0 && Own->avg_frame_rate.den > 0 ? Own->avg_frame_rate
                                                                                      : Own->r_frame_rate;
    const Int64 Step = Rate.num > 0 && Rate.den > 0 && Own->codecpar->codec_type == AVMEDIA_TYPE_VIDEO
                           ? ff::av_rescale_q(1, AVRational{Rate.den, Rate.num}, Own->time_base)
                           : 0;
    Int64 LastDts = AV_NOPTS_VALUE;
    // The bytes may begin inside a picture: its tail comes first, with the times of the
    // header it lies in, which are those of the picture after it. It is left out and they
    // go to that picture.
    bool First = true;
    Int64 CarriedPts = AV_NOPTS_VALUE, CarriedDts = AV_NOPTS_VALUE;
    TPacketPtr Packet(ff::av_packet_alloc());
    while (Packet && ff::av_read_frame(Side, Packet.get()) >= 0) {
      const AVStream* St = Side->streams[Packet->stream_index];
      if (St->id != Own->id || St->codecpar->codec_type != Own->codecpar->codec_type) {
        ff::av_packet_unref(Packet.get());
        continue;
      }
      // In the input's ticks, on its side of a wrap of the stream's clock.
      const Int64 Near = ff::av_rescale_q(AAfter, Own->time_base, St->time_base);
      const Int64 Dts = HeldBackUnwrapped(Packet->dts, Near, St->pts_wrap_bits);
      const Int64 Pts = HeldBackUnwrapped(Packet->pts, Near, St->pts_wrap_bits);
      Packet->dts = Dts != AV_NOPTS_VALUE ? ff::av_rescale_q(Dts, St->time_base, Own->time_base) : AV_NOPTS_VALUE;
      Packet->pts = Pts != AV_NOPTS_VALUE ? ff::av_rescale_q(Pts, St->time_base, Own->time_base) : AV_NOPTS_VALUE;
      if (std::exchange(First, false) && IsPictureTail(Own->codecpar, Packet.get())) {
        CarriedPts = Packet->pts;
        CarriedDts = Packet->dts;
        ff::av_packet_unref(Packet.get());
        continue;
      }
      if (Packet->pts == AV_NOPTS_VALUE && CarriedPts != AV_NOPTS_VALUE) {
        Packet->pts = CarriedPts;
        Packet->dts = CarriedDts;
      } else if (Packet->pts == AV_NOPTS_VALUE && LastDts != AV_NOPTS_VALUE && Step > 0) {
        Packet->dts = LastDts + Step;
      }
      CarriedPts = CarriedDts = AV_NOPTS_VALUE;
      if (Packet->dts != AV_NOPTS_VALUE) LastDts = Packet->dts;
      const Int64 Decoded = Packet->dts != AV_NOPTS_VALUE ? Packet->dts : Packet->pts;
      if (Decoded == AV_NOPTS_VALUE || Decoded <= AAfter) {
        ff::av_packet_unref(Packet.get());
        continue;
      }
      Packet->stream_index = AIndex;
      if (Packet->pos >= 0) Packet->pos += AFrom;
      Found.push_back(std::move(Packet));
      Packet.reset(ff::av_packet_alloc());
    }
    ff::avformat_close_input(&Side);
  }
  if (Io) {
    ff::av_freep(&Io->buffer);
    ff::avio_context_free(&Io);
  } else {
    ff::av_freep(&Buffer);
  }
  return Found;
}

// Two lists of packets alike: the same pictures, each of the same size.
bool SamePackets(const std::vector<TPacketPtr>& AOne, const std::vector<TPacketPtr>& ATwo) {
  return std::equal(AOne.begin(), AOne.end(), ATwo.begin(), ATwo.end(), [](const TPacketPtr& A, const TPacketPtr& B) {
    return A->dts == B->dts && A->pts == B->pts && A->size == B->size;
  });
}

}  // namespace

std::vector<TPacketPtr> ReadHeldBackPackets(AVFormatContext* AInput, Integer AIndex, Int64 AFrom, Int64 AAfter) {
  AVIOContext* Pb = AInput->pb;
  if (!Pb || AIndex < 0 || AIndex >= static_cast<Integer>(AInput->nb_streams)) return {};
  const Int64 Here = ff::avio_seek(Pb, 0, SEEK_CUR);
  if (Here <= AFrom || AFrom < 0 || Here - AFrom > HeldBackLongestSpan) return {};
  // The held pictures follow the last one read, while reading may have gone on through
  // seconds of sound since (up to a seek's target and a window past it: 4 MiB of PCM in a
  // program stream). The bytes are read again in spans from AFrom on, each twice the one
  // before: once a span gives what the one before gave, the bytes between added nothing,
  // and the last picture was whole (a muxer writes a picture's stream packets within a
  // fraction of a second of sound, far less than a span), or none is held. Read whole
  // each time, the bytes a seek into a gap of a program stream with PCM read again came to
  // 3.9 MB, and nothing was held in most of them.
  Int64 To = std::min(Here, AFrom + HeldBackFirstSpan);
  std::vector<TPacketPtr> Found = ReadSpan(AInput, AIndex, AFrom, To, AAfter);
  while (To < Here) {
    const Int64 Next = std::min(Here, AFrom + 2 * (To - AFrom));
    std::vector<TPacketPtr> More = ReadSpan(AInput, AIndex, AFrom, Next, AAfter);
    const bool Same = SamePackets(Found, More);
    Found = std::move(More);
    To = Next;
    if (Same) break;
  }
  // The input's demuxer finds its bytes where it left them.
  ff::avio_seek(Pb, Here, SEEK_SET);
  Pb->eof_reached = 0;
  return Found;
}

}  // namespace vantrel::media

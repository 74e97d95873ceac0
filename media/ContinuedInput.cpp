// Reading an input and the files that continue it as one byte stream.
#include "media/ContinuedInput.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "media/AVFormatAPI.h"
#include "media/AVUtilAPI.h"
#include "media/FFLoad.h"
#include "media/UnicodeProtocol.h"

namespace vantrel::media {

namespace {

constexpr int ChainBufferSize = 32768;
// Times that carry on may be this far apart: a part's stated length is measured from
// its last time stamps, which may leave out its last picture's or sound frame's length.
constexpr int64_t ContinuationTolerance = AV_TIME_BASE;

// One file of the chain: its context and where its bytes start in the whole.
struct TChainPart {
  AVIOContext* IO = nullptr;
  int64_t Start = 0;
  int64_t Size = 0;
};

struct TChain {
  std::vector<TChainPart> Parts;
  size_t Current = 0;
  ~TChain() {
    for (TChainPart& P : Parts) CloseFFmpegIO(&P.IO);
  }
  int64_t Total() const { return Parts.back().Start + Parts.back().Size; }
};

int ChainRead(void* AOpaque, uint8_t* ABuf, int ASize) {
  TChain& C = *static_cast<TChain*>(AOpaque);
  for (;;) {
    const int N = ff::avio_read(C.Parts[C.Current].IO, ABuf, ASize);
    if (N > 0) return N;
    if (N < 0 && N != AVERROR_EOF) return N;
    if (C.Current + 1 >= C.Parts.size()) return AVERROR_EOF;
    ++C.Current;
    const int64_t R = ff::avio_seek(C.Parts[C.Current].IO, 0, SEEK_SET);
    if (R < 0) return static_cast<int>(R);
  }
}

int64_t ChainSeek(void* AOpaque, int64_t APos, int AWhence) {
  TChain& C = *static_cast<TChain*>(AOpaque);
  if (AWhence & AVSEEK_SIZE) return C.Total();
  int64_t Target = APos;
  switch (AWhence & ~AVSEEK_FORCE) {
    case SEEK_SET:
      break;
    case SEEK_CUR:
      Target += C.Parts[C.Current].Start + ff::avio_seek(C.Parts[C.Current].IO, 0, SEEK_CUR);
      break;
    case SEEK_END:
      Target += C.Total();
      break;
    default:
      return AVERROR(EINVAL);
  }
  if (Target < 0 || Target > C.Total()) return AVERROR(EINVAL);
  size_t I = 0;
  while (I + 1 < C.Parts.size() && Target >= C.Parts[I].Start + C.Parts[I].Size) ++I;
  const int64_t R = ff::avio_seek(C.Parts[I].IO, Target - C.Parts[I].Start, SEEK_SET);
  if (R < 0) return R;
  C.Current = I;
  return Target;
}

// The span after which the times of AContext's streams start again, in microseconds (the
// shortest of its streams'); 0 when none wraps.
int64_t ClockWrap(const AVFormatContext* AContext) {
  int64_t Wrap = 0;
  for (unsigned I = 0; I < AContext->nb_streams; ++I) {
    const AVStream* S = AContext->streams[I];
    if (S->pts_wrap_bits <= 0 || S->pts_wrap_bits >= 63 || S->time_base.num <= 0 || S->time_base.den <= 0) continue;
    const int64_t W = ff::av_rescale_q(int64_t{1} << S->pts_wrap_bits, S->time_base, AVRational{1, AV_TIME_BASE});
    if (W > 0 && (Wrap == 0 || W < Wrap)) Wrap = W;
  }
  return Wrap;
}

bool SameStream(const AVStream* A, const AVStream* B) {
  const AVCodecParameters* P = A->codecpar;
  const AVCodecParameters* Q = B->codecpar;
  if (P->codec_type != Q->codec_type || P->codec_id != Q->codec_id) return false;
  if (P->codec_type == AVMEDIA_TYPE_VIDEO) return P->width == Q->width && P->height == Q->height;
  if (P->codec_type == AVMEDIA_TYPE_AUDIO)
    return P->sample_rate == Q->sample_rate && P->ch_layout.nb_channels == Q->ch_layout.nb_channels;
  return true;
}

// Whether the probe of a file found what AStream holds: a stream it only saw named (bytes
// inside another packet that look like a packet's start) has neither channels nor a
// picture size, and no packet of it is ever read.
bool CarriesPackets(const AVStream* AStream) {
  const AVCodecParameters* P = AStream->codecpar;
  if (P->codec_type == AVMEDIA_TYPE_VIDEO) return P->width > 0 && P->height > 0;
  if (P->codec_type == AVMEDIA_TYPE_AUDIO) return P->sample_rate > 0 && P->ch_layout.nb_channels > 0;
  return true;
}

// The streams of AContext that carry packets.
std::vector<const AVStream*> StreamsWithPackets(const AVFormatContext* AContext) {
  std::vector<const AVStream*> Streams;
  for (unsigned I = 0; I < AContext->nb_streams; ++I)
    if (CarriesPackets(AContext->streams[I])) Streams.push_back(AContext->streams[I]);
  return Streams;
}

}  // namespace

bool ReadsAsByteStream(const AVFormatContext* AContext) {
  if (!AContext || !AContext->iformat || !AContext->iformat->name) return false;
  const char* Name = AContext->iformat->name;
  return std::strcmp(Name, "mpeg") == 0 || std::strcmp(Name, "mpegts") == 0;
}

bool ContinuesInput(const AVFormatContext* APrevious, const AVFormatContext* ANext) {
  if (!ReadsAsByteStream(APrevious) || APrevious->iformat != ANext->iformat) return false;
  const std::vector<const AVStream*> Previous = StreamsWithPackets(APrevious), Next = StreamsWithPackets(ANext);
  if (Previous.size() != Next.size() || Previous.empty()) return false;
  // Streams are known by their identifiers: a part that starts inside a key interval
  // may meet them in another order.
  for (const AVStream* P : Previous) {
    bool Found = false;
    for (size_t J = 0; J < Next.size() && !Found; ++J) Found = P->id == Next[J]->id && SameStream(P, Next[J]);
    if (!Found) return false;
  }
  const int64_t Gap = ContinuationGap(APrevious, ANext);
  return Gap != AV_NOPTS_VALUE && std::llabs(Gap) <= ContinuationTolerance;
}

int64_t ContinuationGap(const AVFormatContext* APrevious, const AVFormatContext* ANext) {
  if (APrevious->start_time == AV_NOPTS_VALUE || APrevious->duration == AV_NOPTS_VALUE || APrevious->duration <= 0 ||
      ANext->start_time == AV_NOPTS_VALUE)
    return AV_NOPTS_VALUE;
  int64_t Gap = ANext->start_time - (APrevious->start_time + APrevious->duration);
  // The demuxer times a file that starts shortly before its clock's wrap below zero and one
  // that starts after it from zero, while the first file's times run on past it: the clock
  // itself went on, whole wraps apart.
  if (const int64_t Wrap = ClockWrap(APrevious); Wrap > 0) {
    Gap %= Wrap;
    if (Gap > Wrap / 2)
      Gap -= Wrap;
    else if (Gap < -Wrap / 2)
      Gap += Wrap;
  }
  return Gap;
}

bool IsContinuedIO(const AVIOContext* AContext) { return AContext && AContext->read_packet == ChainRead; }

int ContinuedFileAt(const AVIOContext* AContext, int64_t APos) {
  if (!IsContinuedIO(AContext) || APos < 0) return 0;
  const TChain& C = *static_cast<const TChain*>(AContext->opaque);
  int I = 0;
  while (static_cast<size_t>(I) + 1 < C.Parts.size() && APos >= C.Parts[static_cast<size_t>(I) + 1].Start) ++I;
  return I;
}

int AppendInputFile(AVFormatContext* AContext, const String& AFileName) {
  AVIOContext* Pb = AContext->pb;
  if (!Pb || (AContext->iformat->flags & AVFMT_NOFILE)) return AVERROR(EINVAL);
  AVIOContext* Next = nullptr;
  if (const int R = OpenFFmpegIO(&Next, AFileName, AVIO_FLAG_READ, nullptr); R < 0) return R;
  const int64_t NextSize = ff::avio_size(Next);
  if (IsContinuedIO(Pb)) {
    TChain& C = *static_cast<TChain*>(Pb->opaque);
    if (NextSize < 0 || C.Parts.back().Size < 0) {
      CloseFFmpegIO(&Next);
      return AVERROR(ESPIPE);
    }
    C.Parts.push_back({Next, C.Total(), NextSize});
    return 0;
  }
  const int64_t Size = ff::avio_size(Pb);
  if (Size < 0 || NextSize < 0 || ff::avio_feof(Pb)) {
    CloseFFmpegIO(&Next);
    return Size < 0 || NextSize < 0 ? AVERROR(ESPIPE) : AVERROR_EOF;
  }
  auto C = std::make_unique<TChain>();
  auto* Buffer = static_cast<unsigned char*>(ff::av_malloc(ChainBufferSize));
  AVIOContext* Chain =
      Buffer ? ff::avio_alloc_context(Buffer, ChainBufferSize, 0, C.get(), ChainRead, nullptr, ChainSeek) : nullptr;
  if (!Chain) {
    ff::av_free(Buffer);
    CloseFFmpegIO(&Next);
    return AVERROR(ENOMEM);
  }
  C->Parts.push_back({Pb, 0, Size});
  C->Parts.push_back({Next, Size, NextSize});
  // The demuxer goes on from where it stands in the first file.
  Chain->pos = ff::avio_seek(Pb, 0, SEEK_CUR);
  Chain->seekable = Pb->seekable;
  // The first file's context is the chain's now, however it was opened.
  AContext->pb = Chain;
  AContext->flags |= AVFMT_FLAG_CUSTOM_IO;
  C.release();
  return 0;
}

void CloseContinuedIO(AVIOContext** AContext) {
  AVIOContext* Ctx = *AContext;
  if (!IsContinuedIO(Ctx)) return;
  std::unique_ptr<TChain> C(static_cast<TChain*>(Ctx->opaque));
  ff::av_freep(&Ctx->buffer);
  ff::avio_context_free(AContext);
}

}  // namespace vantrel::media

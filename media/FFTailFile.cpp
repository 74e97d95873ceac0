// A file read from its end within a budget of bytes.
#include "media/FFTailFile.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "media/AVFormatAPI.h"
#include "media/AVUtilAPI.h"
#include "media/UnicodeProtocol.h"

namespace vantrel::media {

namespace {

// The look for the zero bytes at the end reads blocks of this size: media data holds no
// such run of zeros.
constexpr Int64 ZeroBlockBytes = 16 << 10;
constexpr int StreamBufferBytes = 32 << 10;

// A demuxer's place in the file.
struct TStreamPlace {
  TTailFile* File;
  Int64 Pos = 0;
};

int TailStreamRead(void* AOpaque, uint8_t* ABuffer, int ASize) {
  auto* P = static_cast<TStreamPlace*>(AOpaque);
  const Int64 N = P->File->ReadAt(P->Pos, ABuffer, ASize);
  if (N < 0) return AVERROR(EIO);
  if (N == 0) return AVERROR_EOF;
  P->Pos += N;
  return static_cast<int>(N);
}

int64_t TailStreamSeek(void* AOpaque, int64_t APos, int AWhence) {
  auto* P = static_cast<TStreamPlace*>(AOpaque);
  if (AWhence & AVSEEK_SIZE) return P->File->DataEnd();
  Int64 To;
  switch (AWhence & ~AVSEEK_FORCE) {
    case SEEK_SET: To = APos; break;
    case SEEK_CUR: To = P->Pos + APos; break;
    case SEEK_END: To = P->File->DataEnd() + APos; break;
    default: return AVERROR(EINVAL);
  }
  if (To < 0) return AVERROR(EINVAL);
  P->Pos = To;
  return To;
}

}  // namespace

TTailFile::TTailFile(const String& AFileName, Int64 ABudget) : FBudget(ABudget) {
  if (OpenFFmpegIO(&FFile, AFileName, AVIO_FLAG_READ, nullptr) < 0) {
    FFile = nullptr;
    return;
  }
  const Int64 Size = ff::avio_size(FFile);
  FDataEnd = std::max<Int64>(Size, 0);
  FDataEnd = FindDataEnd(FDataEnd);
}

TTailFile::~TTailFile() {
  if (FFile) CloseFFmpegIO(&FFile);
}

Int64 TTailFile::ReadAt(Int64 APos, uint8_t* ABuffer, Int64 ACount) {
  if (!FFile || APos < 0) return -1;
  const Int64 Left = FBudget - FFile->bytes_read;
  if (Left <= 0) {
    FSpent = true;
    return -1;
  }
  const Int64 Count = std::min({ACount, Left, FDataEnd - APos});
  if (Count <= 0) return 0;
  if (ff::avio_seek(FFile, APos, SEEK_SET) < 0) return -1;
  const int N = ff::avio_read(FFile, ABuffer, static_cast<int>(Count));
  return N < 0 ? (N == AVERROR_EOF ? 0 : -1) : N;
}

bool TTailFile::ZeroBlock(Int64 APos, Int64 ASize) {
  uint8_t Block[ZeroBlockBytes];
  const Int64 Want = std::min(ZeroBlockBytes, ASize - APos);
  if (ReadAt(APos, Block, Want) != Want) return false;
  return std::all_of(Block, Block + Want, [](uint8_t B) { return B == 0; });
}

Int64 TTailFile::FindDataEnd(Int64 ASize) {
  Int64 Zero = ASize - ZeroBlockBytes;  // a block of zeros runs from here to the end
  if (Zero < 0 || !ZeroBlock(Zero, ASize)) return ASize;
  // Backwards in doubling steps to a block that holds data (or the file's start)...
  Int64 Data = 0;
  for (Int64 Step = ZeroBlockBytes;; Step *= 2) {
    const Int64 At = Zero - Step;
    if (At <= 0) break;
    if (!ZeroBlock(At, ASize)) {
      Data = At;
      break;
    }
    Zero = At;
  }
  // ...then by halves to the last block with data before the zeros.
  while (Zero - Data > ZeroBlockBytes) {
    const Int64 Mid = Data + (Zero - Data) / 2;
    if (ZeroBlock(Mid, ASize)) Zero = Mid;
    else Data = Mid;
  }
  uint8_t Block[ZeroBlockBytes];
  const Int64 Got = ReadAt(Data, Block, std::min(ZeroBlockBytes, Zero - Data));
  Int64 End = Data + std::max<Int64>(Got, 0);
  while (End > Data && Block[End - Data - 1] == 0) --End;
  return End;
}

AVIOContext* TTailFile::OpenStream() {
  auto Place = std::make_unique<TStreamPlace>(TStreamPlace{this});
  auto* Buffer = static_cast<unsigned char*>(ff::av_malloc(StreamBufferBytes));
  if (!Buffer) return nullptr;
  AVIOContext* S = ff::avio_alloc_context(Buffer, StreamBufferBytes, 0, Place.get(), TailStreamRead, nullptr, TailStreamSeek);
  if (!S) {
    ff::av_free(Buffer);
    return nullptr;
  }
  Place.release();  // freed by CloseStream
  return S;
}

void TTailFile::CloseStream(AVIOContext** AStream) {
  if (!*AStream) return;
  std::unique_ptr<TStreamPlace> Place(static_cast<TStreamPlace*>((*AStream)->opaque));
  // FFmpeg may have replaced the buffer it was given.
  ff::av_freep(&(*AStream)->buffer);
  ff::avio_context_free(AStream);
}

}  // namespace vantrel::media

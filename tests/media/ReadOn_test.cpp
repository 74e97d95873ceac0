// Reading on at an input's real end: a demuxer read through an input that counts the
// reads it is asked for (an input that answers slowly, as a network share, pays for each)
// ends within a few reads once the file's bytes are all read, having given every packet.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "media/AVCodecAPI.h"
#include "media/AVFormatAPI.h"
#include "media/AVUtilAPI.h"
#include "media/FFLoad.h"
#include "media/FFReadOn.h"
#include "tests/support/MadeOnce.h"

using namespace vantrel::media;

namespace {

// A file read through callbacks that count the reads, and those after the first that
// found no more bytes (a seek starts them anew).
struct TCountedFile {
  std::FILE* File = nullptr;
  int Reads = 0;
  int ReadsAtEnd = 0;
  bool Ended = false;

  static int Read(void* AOpaque, uint8_t* ABuffer, int ASize) {
    auto* F = static_cast<TCountedFile*>(AOpaque);
    ++F->Reads;
    if (F->Ended) ++F->ReadsAtEnd;
    const size_t Got = std::fread(ABuffer, 1, static_cast<size_t>(ASize), F->File);
    if (Got > 0) return static_cast<int>(Got);
    F->Ended = true;
    return AVERROR_EOF;
  }
  static int64_t Seek(void* AOpaque, int64_t AOffset, int AWhence) {
    auto* F = static_cast<TCountedFile*>(AOpaque);
    if (AWhence == AVSEEK_SIZE) {
      const long Here = std::ftell(F->File);
      std::fseek(F->File, 0, SEEK_END);
      const long Size = std::ftell(F->File);
      std::fseek(F->File, Here, SEEK_SET);
      return Size;
    }
    F->Ended = false;
    if (std::fseek(F->File, static_cast<long>(AOffset), AWhence & ~AVSEEK_FORCE) != 0) return -1;
    return std::ftell(F->File);
  }
};

struct TReadOnClip {
  const char* Name;
  const char* Format;  // ffmpeg's muxer
  const char* Ext;
};

// Pictures and sound in each container; a transport and a program stream's demuxers
// read up to the input's end, the indexed ones may stop at their last packet before it.
const TReadOnClip ReadOnClips[] = {
    {"ts", "mpegts", ".ts"},
    {"ps", "mpeg", ".mpg"},
    {"mp4", "mp4", ".mp4"},
    {"mkv", "matroska", ".mkv"},
};

// A few reads: each demuxer's last read may look at the end more than once.
constexpr int ReadsAtEndLimit = 8;

class ReadOnTest : public testing::TestWithParam<TReadOnClip> {};

}  // namespace

TEST_P(ReadOnTest, TheRealEndEndsWithinAFewReads) {
  ASSERT_TRUE(FFLoader().Load(PlayerLibraries)) << FFLoader().LastErrMsg();
  const std::string Clip = vantrel::test::MadeOnce(
      std::string("ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc2=size=160x120:rate=25:duration=3 -f lavfi "
                  "-i sine=frequency=440:sample_rate=48000:duration=3 -c:v mpeg2video -c:a mp2 -f ") +
          GetParam().Format + " {out}",
      GetParam().Ext);
  ASSERT_FALSE(Clip.empty()) << "ffmpeg made no clip";
  const std::string Probed = vantrel::test::OutputOnce(
      "ffprobe -v error -show_entries packet=stream_index -of csv '" + Clip + "' | grep -c '^packet'");
  ASSERT_FALSE(Probed.empty());
  const int ProbedPackets = std::stoi(Probed);

  TCountedFile Counted;
  Counted.File = std::fopen(Clip.c_str(), "rb");
  ASSERT_NE(Counted.File, nullptr);
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> Closed(Counted.File, std::fclose);
  constexpr int BufferSize = 4096;
  auto* Buffer = static_cast<uint8_t*>(ff::av_malloc(BufferSize));
  ASSERT_NE(Buffer, nullptr);
  AVIOContext* Io =
      ff::avio_alloc_context(Buffer, BufferSize, 0, &Counted, &TCountedFile::Read, nullptr, &TCountedFile::Seek);
  ASSERT_NE(Io, nullptr);
  const auto FreeIo = [](AVIOContext* AIo) {
    ff::av_freep(&AIo->buffer);
    ff::avio_context_free(&AIo);
  };
  const std::unique_ptr<AVIOContext, decltype(FreeIo)> IoOwned(Io, FreeIo);
  AVFormatContext* Ic = ff::avformat_alloc_context();
  ASSERT_NE(Ic, nullptr);
  Ic->pb = Io;
  ASSERT_GE(ff::avformat_open_input(&Ic, nullptr, nullptr, nullptr), 0);
  const auto CloseInput = [](AVFormatContext* AIc) { ff::avformat_close_input(&AIc); };
  const std::unique_ptr<AVFormatContext, decltype(CloseInput)> IcOwned(Ic, CloseInput);

  AVPacket* Packet = ff::av_packet_alloc();
  ASSERT_NE(Packet, nullptr);
  int Packets = 0, Ret = 0;
  while ((Ret = ReadFrameOn(Ic, Packet)) >= 0) {
    ++Packets;
    ff::av_packet_unref(Packet);
  }
  ff::av_packet_free(&Packet);
  EXPECT_EQ(Ret, AVERROR_EOF);
  EXPECT_EQ(Packets, ProbedPackets) << "not every packet was read";
  EXPECT_LE(Counted.ReadsAtEnd, ReadsAtEndLimit) << Counted.ReadsAtEnd << " reads after the input's end, of " << Counted.Reads;
}

INSTANTIATE_TEST_SUITE_P(Containers, ReadOnTest, testing::ValuesIn(ReadOnClips),
                         [](const testing::TestParamInfo<TReadOnClip>& AInfo) { return std::string(AInfo.param.Name); });

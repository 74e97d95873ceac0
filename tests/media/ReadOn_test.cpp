// Reading on at an input's end: a demuxer read through an input that counts the reads it
// is asked for (an input that answers slowly, as a network share, pays for each) ends
// within a few reads once the file's bytes are all read, having given every packet; a
// killed recording gives every packet still in its file, past the ones the cut lost.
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
#include "tests/support/PlayerLayoutSources.h"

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

// Pictures and sound in a container, 3 s, made by ffmpeg's muxer AFormat.
std::string WholeClip(const std::string& AFormat, const std::string& AExt, const std::string& AMovFlags = "") {
  return vantrel::test::MadeOnce(
      "ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc2=size=160x120:rate=25:duration=3 -f lavfi "
      "-i sine=frequency=440:sample_rate=48000:duration=3 -c:v mpeg2video -c:a mp2 " + AMovFlags + "-f " + AFormat +
          " {out}",
      AExt);
}

// A recording killed while it was written: a fragmented MP4 of 12 s, a fragment every 4 s,
// cut at 72 % of its bytes, inside its last fragment's sound. Its pictures are flat and
// take a few bytes each, so the sound packets the cut lost lie just past the file's end,
// near the last pictures read.
std::string KilledSmallPictures() {
  const std::string Whole = vantrel::test::MadeOnce(
      "ffmpeg -nostdin -loglevel error -y -f lavfi -i 'color=c=black:size=160x120:rate=10:duration=12,format=yuv420p,"
      "geq=lum=min(40+N\\,235):cb=128:cr=128' -f lavfi -i sine=frequency=440:duration=12 -c:v libx264 -qp 0 -g 40 "
      "-keyint_min 40 -sc_threshold 0 -c:a aac -b:a 192k -movflags frag_keyframe+empty_moov+default_base_moof "
      "-f mp4 {out}",
      ".mp4");
  return Whole.empty() ? Whole
                       : vantrel::test::MadeOnce(
                             "head -c $(( $(stat -c %s '" + Whole + "') * 72 / 100 )) '" + Whole + "' > {out}", ".mp4");
}

struct TReadOnClip {
  const char* Name;
  std::string (*Made)();
  bool Whole;  // false: cut short, its last packets listed but lost
};

// A transport and a program stream's demuxers read up to the input's end, the indexed ones
// may stop at their last packet before it. The killed recording's sound is cut off inside
// its last fragment while pictures listed after the lost sound packets remain; the lost
// packets lie near the pictures read or far past the file's end.
const TReadOnClip ReadOnClips[] = {
    {"ts", [] { return WholeClip("mpegts", ".ts"); }, true},
    {"ps", [] { return WholeClip("mpeg", ".mpg"); }, true},
    {"mp4", [] { return WholeClip("mp4", ".mp4"); }, true},
    {"fragmented_mp4", [] { return WholeClip("mp4", ".mp4", "-movflags frag_keyframe+empty_moov "); }, true},
    {"mkv", [] { return WholeClip("matroska", ".mkv"); }, true},
    {"killed_recording_near", KilledSmallPictures, false},
    {"killed_recording_far", vantrel::test::LayoutCutShortFragments, false},
};

// A few reads: each demuxer's last read may look at the end more than once.
constexpr int ReadsAtEndLimit = 8;

// The packets ffprobe reads of a stream of AFile ("v", "a"): with the other streams left
// aside, a lost packet of theirs does not end its reading.
int ProbedPackets(const std::string& AFile, const char* AStream) {
  const std::string Out = vantrel::test::OutputOnce("ffprobe -v error -select_streams " + std::string(AStream) +
                                                    " -show_entries packet=stream_index -of csv '" + AFile +
                                                    "' | grep -c '^packet'");
  return Out.empty() ? -1 : std::stoi(Out);
}

class ReadOnTest : public testing::TestWithParam<TReadOnClip> {};

}  // namespace

TEST_P(ReadOnTest, EveryPacketIsReadAndTheRealEndEndsWithinAFewReads) {
  ASSERT_TRUE(FFLoader().Load(PlayerLibraries)) << FFLoader().LastErrMsg();
  const std::string Clip = GetParam().Made();
  ASSERT_FALSE(Clip.empty()) << "ffmpeg made no clip";
  const int Pictures = ProbedPackets(Clip, "v"), Sound = ProbedPackets(Clip, "a");
  ASSERT_GT(Pictures, 0);
  ASSERT_GT(Sound, 0);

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
  EXPECT_EQ(Packets, Pictures + Sound) << "not every packet was read";
  // A cut file's lost packets are each looked for past its end.
  if (GetParam().Whole) {
    EXPECT_LE(Counted.ReadsAtEnd, ReadsAtEndLimit)
        << Counted.ReadsAtEnd << " reads after the input's end, of " << Counted.Reads;
  }
}

INSTANTIATE_TEST_SUITE_P(Containers, ReadOnTest, testing::ValuesIn(ReadOnClips),
                         [](const testing::TestParamInfo<TReadOnClip>& AInfo) { return std::string(AInfo.param.Name); });

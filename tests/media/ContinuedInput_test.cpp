// Files that continue each other: which do, and the first one's demuxer reading the next
// ones as the following bytes of its own input.
#include "media/ContinuedInput.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "media/AVCodecAPI.h"
#include "media/AVFormatAPI.h"
#include "media/FFLoad.h"
#include "media/UnicodeProtocol.h"
#include "tests/support/JoinSources.h"
#include "tests/support/ProbeFixtures.h"

using namespace vantrel::media;

namespace {

// Lets a unique_ptr own a demuxer context. The call operator's parameter is its own copy of the
// pointer, so the close function gets the address of that copy and not of the pointer the
// unique_ptr holds.
struct TCloseInput {
  void operator()(AVFormatContext* C) const { CloseFFmpegInput(&C); }
};
using TInputPtr = std::unique_ptr<AVFormatContext, TCloseInput>;

class ContinuedInputTest : public ::testing::Test {
 protected:
  // The ff:: calls go through libraries loaded here, so each test loads them before its first
  // call. Contexts are locals of the test bodies and are therefore closed before TearDown unloads
  // the libraries.
  void SetUp() override { ASSERT_TRUE(FFLoader().Load(DecoderLibraries)) << FFLoader().LastErrMsg(); }
  void TearDown() override { FFLoader().Unload(DecoderLibraries); }

  // Gives null when the file can't be opened or its streams can't be read, so callers check the
  // result before using it.
  static TInputPtr Open(const std::string& AFile) {
    AVFormatContext* C = nullptr;
    if (OpenFFmpegInput(&C, AFile, nullptr, nullptr) < 0) return nullptr;
    // Ownership is taken before the streams are probed, so the early return below closes the
    // context too.
    TInputPtr P(C);
    if (ff::avformat_find_stream_info(C, nullptr) < 0) return nullptr;
    return P;
  }
};

TEST_F(ContinuedInputTest, AFileContinuesTheOneBeforeOnlyWhereItsStreamsAndTimesGoOn) {
  const auto Pal = vantrel::test::JoinSourcesNamed("pal");
  const auto Pal3 = vantrel::test::JoinSourcesNamed("pal3");
  const auto Ntsc = vantrel::test::JoinSourcesNamed("ntsc");
  const auto Cam = vantrel::test::JoinSourcesNamed("camcorder");
  const auto Recordings = vantrel::test::JoinSourcesNamed("recordings");
  const auto Titles = vantrel::test::JoinSourcesNamed("titles");
  const auto Gap = vantrel::test::JoinSourcesNamed("gap");
  const auto Overlap = vantrel::test::JoinSourcesNamed("overlap");
  const auto Wrap = vantrel::test::JoinSourcesNamed("wrap");
  const auto ProbeOnly = vantrel::test::JoinSourcesNamed("probe-only-stream");
  // The second case indexes the third file, so the count is checked before the table is built.
  ASSERT_EQ(Pal3.Files.size(), 3u);
  const struct {
    const char* Name;
    std::string Previous, Next;
    // The answer depends on the order of the pair: Pal's file 0 then 1 is true, 1 then 0 is false,
    // and 0 followed by itself is false.
    bool Continues;
  } Cases[] = {
      {"a disc title's two parts", Pal.Files[0], Pal.Files[1], true},
      {"the middle and last of three", Pal3.Files[1], Pal3.Files[2], true},
      {"a camera's two files", Cam.Files[0], Cam.Files[1], true},
      {"the parts the other way round", Pal.Files[1], Pal.Files[0], false},
      {"the camera's files the other way round", Cam.Files[1], Cam.Files[0], false},
      {"two titles whose times meet", Titles.Files[0], Titles.Files[1], true},
      {"a camera's clips half a second apart", Gap.Files[0], Gap.Files[1], true},
      {"a camera's clips overlapping by half a second", Overlap.Files[0], Overlap.Files[1], true},
      {"a camera's two files about its clock's wrap", Wrap.Files[0], Wrap.Files[1], true},
      {"a title's parts, the first's probe naming a stream without packets", ProbeOnly.Files[0], ProbeOnly.Files[1],
       true},
      {"an NTSC title's part, then a PAL title's part", Ntsc.Files[0], Pal.Files[1], false},
      {"a title's first part twice", Pal.Files[0], Pal.Files[0], false},
      {"an MP4 file, then a transport stream", Recordings.Files[0], Recordings.Files[1], false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Both contexts are opened afresh for each case, so nothing read for one pair can affect the
    // next.
    const TInputPtr A = Open(C.Previous), B = Open(C.Next);
    ASSERT_TRUE(A && B);
    EXPECT_EQ(ContinuesInput(A.get(), B.get()), C.Continues);
  }
}

// The picture cut across the two files comes out as one packet: the first file's demuxer
// gives the pictures' packets the files joined byte for byte give, of the same sizes.
TEST_F(ContinuedInputTest, TheFirstFilesDemuxerReadsTheNextOnesBytesOn) {
  for (const char* Name : {"pal3", "camcorder"}) {
    SCOPED_TRACE(Name);
    const auto S = vantrel::test::JoinSourcesNamed(Name);
    // One packet size per line, in the order ffprobe lists them; the loop below writes its sizes
    // in the same form so that the two texts can be compared whole.
    std::string Want = vantrel::test::FFProbeEntries(vantrel::test::JoinCatFile(S), "packet=size", "v:0");
    ASSERT_FALSE(Want.empty());
    TInputPtr In = Open(S.Files[0]);
    ASSERT_TRUE(In);
    // The first file is already open and probed when the others are added, in playing order: for
    // pal3, file 1 and then file 2.
    for (size_t I = 1; I < S.Files.size(); ++I) ASSERT_EQ(AppendInputFile(In.get(), S.Files[I]), 0);
    EXPECT_TRUE(IsContinuedIO(In->pb));
    // Stays -1 when no video stream is found, which ends the test before any packet is read.
    int Video = -1;
    for (unsigned I = 0; I < In->nb_streams; ++I)
      if (In->streams[I]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) Video = static_cast<int>(I);
    ASSERT_GE(Video, 0);
    std::ostringstream Got;
    AVPacket* Pkt = ff::av_packet_alloc();
    // A negative result ends the loop at the end of the input or on an error; an early stop shows
    // as sizes missing from the comparison.
    while (ff::av_read_frame(In.get(), Pkt) >= 0) {
      if (Pkt->stream_index == Video) Got << Pkt->size << "\n";
      // Packets of the other streams are released as well, since each successful read hands over a
      // reference.
      ff::av_packet_unref(Pkt);
    }
    ff::av_packet_free(&Pkt);
    EXPECT_EQ(Got.str(), Want);
  }
}

}  // namespace

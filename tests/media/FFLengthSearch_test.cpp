// The length search of files larger than it may read: a Matroska recording written to a
// pipe gets its length from its last cluster, a WebM recording with zero bytes after its
// end from the recording before them, a raw H.264 stream is not searched; none of them
// is read beyond the search's bound.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "media/AVFormatAPI.h"
#include "media/FFLength.h"
#include "media/UnicodeProtocol.h"
#include "tests/media/FFmpegTestEngine.h"
#include "tests/support/LengthSources.h"

using namespace vantrel::media;

namespace {

struct TSearchInputCloser {
  void operator()(AVFormatContext* C) const { CloseFFmpegInput(&C); }
};
using TSearchInput = std::unique_ptr<AVFormatContext, TSearchInputCloser>;

TSearchInput OpenSearchProbed(const std::string& AName) {
  AVFormatContext* Ctx = nullptr;
  if (OpenFFmpegInput(&Ctx, AName, nullptr, nullptr) < 0) return nullptr;
  TSearchInput Input(Ctx);
  if (ff::avformat_find_stream_info(Ctx, nullptr) < 0) return nullptr;
  return Input;
}

struct TSearchCase {
  const char* Name;
  std::string (*File)();
  std::string (*Measured)();  // the file ffprobe reads for the length; nil: no length
};

const TSearchCase SearchCases[] = {
    {"piped_matroska", vantrel::test::PipedLongMatroska, vantrel::test::PipedLongMatroska},
    {"zero_tailed_webm", vantrel::test::ZeroTailedWebm, vantrel::test::StreamedShortWebm},
    {"raw_h264", vantrel::test::LongRawH264, nullptr},
};

void PrintTo(const TSearchCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class FFLengthSearch : public vantrel::test::TEngineTest, public testing::WithParamInterface<TSearchCase> {};

}  // namespace

TEST_P(FFLengthSearch, FindsTheLengthWithinItsBound) {
  const TSearchCase& C = GetParam();
  const std::string File = C.File();
  ASSERT_FALSE(File.empty()) << "ffmpeg made no file";
  TSearchInput Input = OpenSearchProbed(File);
  ASSERT_TRUE(Input);
  ASSERT_EQ(Input->duration, AV_NOPTS_VALUE);  // the container states none
  const long long Before = vantrel::test::ProcessBytesRead();
  ASSERT_GE(Before, 0);
  const Int64 Length = FindFileLength(Input.get());
  const long long Read = vantrel::test::ProcessBytesRead() - Before;
  RecordProperty("bytes_read", std::to_string(Read));
  RecordProperty("length_us", std::to_string(Length));
  EXPECT_LE(Read, LengthSearchBytes + (1 << 20));
  if (!C.Measured) {
    EXPECT_EQ(Length, -1);
    return;
  }
  const double Theirs = vantrel::test::FFProbeLastPacketEnd(C.Measured());
  ASSERT_GT(Theirs, 2.5);
  EXPECT_NEAR(Length / 1e6, Theirs, 0.05);
}

INSTANTIATE_TEST_SUITE_P(Files, FFLengthSearch, testing::ValuesIn(SearchCases),
                         [](const testing::TestParamInfo<TSearchCase>& I) { return std::string(I.param.Name); });

// The length search of files larger than it may read: a Matroska recording written to a
// pipe gets its length from its last cluster, a WebM recording with zero bytes after its
// end from the recording before them, a raw H.264 stream is not searched; none of them
// is read beyond the search's bound. So too the WebM recordings of other recorders, each
// with zero bytes after it: clusters whose size was not known when they were written (a
// browser's recorder), a recording killed inside its last cluster.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "media/AVFormatAPI.h"
#include "media/FFLength.h"
#include "media/UnicodeProtocol.h"
#include "tests/media/FFmpegTestEngine.h"
#include "tests/support/LengthSources.h"
#include "tests/support/MadeOnce.h"
#include "tests/support/TempDir.h"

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

// The WebM recording with the size of its segment and of every cluster written as not
// known, in as many bytes as the known size took, as a browser's recorder writes them.
std::string WithSizesNotKnown(const std::string& AWebm, const std::string& ATarget) {
  std::string B = vantrel::test::ReadFileBytes(AWebm);
  // The size's length from its first byte; all its value bits set means "not known".
  auto MarkUnknown = [&B](size_t AAt) {
    int Len = 1;
    while (Len <= 8 && !(static_cast<unsigned char>(B[AAt]) & (0x80 >> (Len - 1)))) ++Len;
    B[AAt] = static_cast<char>((0xFF >> (Len - 1)) | (0x80 >> (Len - 1)));
    for (int I = 1; I < Len; ++I) B[AAt + I] = static_cast<char>(0xFF);
  };
  const std::string Segment("\x18\x53\x80\x67", 4), Cluster("\x1F\x43\xB6\x75", 4);
  if (size_t At = B.find(Segment); At != std::string::npos) MarkUnknown(At + 4);
  for (size_t At = B.find(Cluster); At != std::string::npos; At = B.find(Cluster, At + 4)) MarkUnknown(At + 4);
  vantrel::test::WriteFileBytes(ATarget, B);
  return ATarget;
}

vantrel::test::TTempDir& RunDir() {
  static vantrel::test::TTempDir Dir;
  return Dir;
}

std::string BrowserWebm() {
  static const std::string File = WithSizesNotKnown(vantrel::test::StreamedShortWebm(), RunDir().File("browser.webm"));
  return File;
}

// The zero bytes a recorder that made its file large in advance leaves after what it wrote.
std::string BrowserZeroTailedWebm() {
  static const std::string File = [] {
    const std::string F = WithSizesNotKnown(vantrel::test::StreamedShortWebm(), RunDir().File("browser-killed.webm"));
    std::filesystem::resize_file(F, std::filesystem::file_size(F) + (80 << 20));
    return F;
  }();
  return File;
}

// Killed inside its last cluster.
std::string CutWebm() {
  return vantrel::test::MadeOnce("head -c -5000 '" + vantrel::test::StreamedShortWebm() + "' > {out}", ".webm");
}
std::string CutZeroTailedWebm() {
  return vantrel::test::MadeOnce(
      "head -c -5000 '" + vantrel::test::StreamedShortWebm() + "' > {out} && truncate -s +80M {out}", ".webm");
}

struct TSearchCase {
  const char* Name;
  std::string (*File)();
  std::string (*Measured)();  // the file ffprobe reads for the length; nil: no length
};

const TSearchCase SearchCases[] = {
    {"piped_matroska", vantrel::test::PipedLongMatroska, vantrel::test::PipedLongMatroska},
    {"zero_tailed_webm", vantrel::test::ZeroTailedWebm, vantrel::test::StreamedShortWebm},
    {"browser_webm_zero_tailed", BrowserZeroTailedWebm, BrowserWebm},
    {"cut_webm_zero_tailed", CutZeroTailedWebm, CutWebm},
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

// The frame decoder: every picture of a file with B-frames in order, seeking and the
// key-frame steps, the end of the file, still pictures, bitmaps and bad requests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "media/AVFormatAPI.h"
#include "media/AVUtilAPI.h"
#include "media/FFDecode.h"
#include "media/FFLoad.h"
#include "media/FFLog.h"
#include "tests/support/MadeOnce.h"
#include "tests/support/TempDir.h"
#include "tests/support/ProbeFixtures.h"
#include "tests/support/TestPaths.h"
#include "tests/support/Watchdog.h"

using namespace vantrel::media;
using vantrel::test::FixturePath;

namespace {

constexpr Int64 DecoderOneFrame = 40000;  // at 25 fps

class FrameDecoderTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(Decoder->LoadAVLib("")) << Decoder->LastErrMsg(); }
  void Load(const std::string& AName) {
    ASSERT_TRUE(Decoder->LoadFile(FixturePath(AName))) << Decoder->LastErrMsg();
  }
  // Decodes to the end; the PTS of every picture.
  std::vector<Int64> DecodeAll() {
    std::vector<Int64> P;
    while (Decoder->Decode()) P.push_back(Decoder->FrameInfo().PTS);
    return P;
  }
  TOwned<TFFDecoder> Decoder{TFFDecoder::Create(nullptr)};
};

}  // namespace

TEST_F(FrameDecoderTest, DecodesEveryPictureOfAFileWithBFramesInOrder) {
  Load("v.mp4");
  std::vector<Int64> Expected;
  for (Int64 I = 0; I < 50; ++I) Expected.push_back(I * DecoderOneFrame);
  // Without draining the decoder at the end the last pictures would be missing.
  EXPECT_EQ(DecodeAll(), Expected);
  EXPECT_TRUE(Decoder->Eof());
  EXPECT_EQ(Decoder->LastErrMsg(), "stream eof reached.");
  EXPECT_FALSE(Decoder->Decode());
  EXPECT_EQ(Decoder->LastErrMsg(), "stream eof reached.");
  // A seek to the start clears the end.
  ASSERT_TRUE(Decoder->Seek(0, {})) << Decoder->LastErrMsg();
  EXPECT_FALSE(Decoder->Eof());
  ASSERT_TRUE(Decoder->Decode());
  EXPECT_EQ(Decoder->FrameInfo().PTS, 0);
}

TEST_F(FrameDecoderTest, PictureRecordDescribesTheDecodedPicture) {
  Load("v.mp4");
  ASSERT_TRUE(Decoder->Decode());
  const TFrameInfo& F = Decoder->FrameInfo();
  EXPECT_TRUE(F.Ready);
  EXPECT_EQ(F.Width, 320);
  EXPECT_EQ(F.Height, 240);
  EXPECT_EQ(F.PixFmt, AV_PIX_FMT_YUV420P);
  EXPECT_TRUE(F.IsKeyFrame);
  EXPECT_EQ(F.PictureType, ptI);
  EXPECT_EQ(F.StreamIndex, 0);
  EXPECT_EQ(F.OriginalPTS, 0);
  // The packet's times: with B-frames the first decoding time of this file is negative,
  // so a picture's time comes from its presentation time, not from a decoding time.
  EXPECT_NE(F.OriginalDTS, NoPTSValue);
  EXPECT_GE(F.Position, 0);
  EXPECT_GE(F.Size, 320 * 240 * 3 / 2);
  EXPECT_EQ(F.Picture.data[0], F.Buffer);
  EXPECT_EQ(F.Picture.linesize[0], 320);
  ASSERT_TRUE(Decoder->Decode());
  EXPECT_EQ(Decoder->FrameInfo().PTS, DecoderOneFrame);
  EXPECT_FALSE(Decoder->FrameInfo().IsKeyFrame);
  EXPECT_EQ(Decoder->FrameInfo().PictureType, ptB);
  EXPECT_GE(Decoder->Position(), 0);
}

TEST_F(FrameDecoderTest, SeekLandsOnKeyFramesAfterOrBeforeTheTime) {
  Load("v.mp4");
  // Key frames every 10 pictures: 0, 0.4, 0.8, 1.2, 1.6 s.
  const struct {
    Int64 Time;
    TSeekFlags Flags;
    Int64 Landed;
  } Cases[] = {{1000000, {}, 1200000},       {1000000, {sfBackward}, 800000},
               {1200000, {}, 1200000},       {1200000, {sfBackward}, 1200000},
               {-5000000, {}, 0},            {0, {}, 0},
               {1990000, {sfBackward}, 1600000}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Time);
    ASSERT_TRUE(Decoder->Seek(C.Time, C.Flags)) << Decoder->LastErrMsg();
    EXPECT_FALSE(Decoder->FrameInfo().Ready) << "a seek empties the picture record";
    ASSERT_TRUE(Decoder->Decode()) << Decoder->LastErrMsg();
    EXPECT_EQ(Decoder->FrameInfo().PTS, C.Landed);
    EXPECT_TRUE(Decoder->FrameInfo().IsKeyFrame);
  }
  // Past the last key frame there is none to land on.
  EXPECT_FALSE(Decoder->Seek(5000000, {}));
  EXPECT_EQ(Decoder->LastErrMsg(), "could not seek to position 5.000 seconds");
  // MP4 cannot seek by bytes; a transport stream can, and the value is not rescaled.
  EXPECT_FALSE(Decoder->Seek(1000, {sfByte}));
  EXPECT_EQ(Decoder->LastErrMsg(), "could not seek to position 1000 bytes");
  Load("probe-program.ts");
  ASSERT_TRUE(Decoder->Seek(0, {sfByte})) << Decoder->LastErrMsg();
  ASSERT_TRUE(Decoder->Decode());
  EXPECT_EQ(Decoder->FrameInfo().PTS, 0);
  ASSERT_TRUE(Decoder->Seek(Decoder->FileSize() / 2, {sfByte})) << Decoder->LastErrMsg();
  ASSERT_TRUE(Decoder->Decode());
  EXPECT_GT(Decoder->FrameInfo().PTS, 400000);
}

TEST_F(FrameDecoderTest, StepsBetweenKeyFramesAndFrames) {
  Load("v.mp4");
  ASSERT_TRUE(Decoder->Decode());
  // From the first picture: one frame on, then the key frame at or after it.
  ASSERT_TRUE(Decoder->DecodeNextKeyFrame()) << Decoder->LastErrMsg();
  EXPECT_EQ(Decoder->FrameInfo().PTS, 400000);
  ASSERT_TRUE(Decoder->DecodeNextKeyFrame());
  EXPECT_EQ(Decoder->FrameInfo().PTS, 800000);
  // Back to the key frame before the current one.
  ASSERT_TRUE(Decoder->DecodePreviousKeyFrame()) << Decoder->LastErrMsg();
  EXPECT_EQ(Decoder->FrameInfo().PTS, 400000);
  // From 0.4 s: the previous frame is 0.36 s.
  ASSERT_TRUE(Decoder->DecodePreviousFrame()) << Decoder->LastErrMsg();
  EXPECT_EQ(Decoder->FrameInfo().PTS, 360000);
  ASSERT_TRUE(Decoder->DecodePreviousFrame());
  EXPECT_EQ(Decoder->FrameInfo().PTS, 320000);
  // At the first picture there is nothing before it, and the search ends.
  ASSERT_TRUE(Decoder->Seek(0, {}));
  ASSERT_TRUE(Decoder->Decode());
  EXPECT_TRUE(Decoder->DecodePreviousKeyFrame());
  EXPECT_EQ(Decoder->FrameInfo().PTS, 0);
  // Nothing decoded yet: the last key frame of the file.
  ASSERT_TRUE(Decoder->LoadFile(FixturePath("v.mp4")));
  ASSERT_TRUE(Decoder->DecodePreviousKeyFrame()) << Decoder->LastErrMsg();
  EXPECT_EQ(Decoder->FrameInfo().PTS, 1600000);
}

// With B-frames in a transport stream, a backward seek to just before a key frame lands
// on the packets after that key frame: the step goes one frame further back without
// decoding there, also when the current picture's place is known only from the one
// before (after a seek), and the first seek that decodes finds the key frame before.
TEST_F(FrameDecoderTest, BackwardStepOverAKeyFrameWhoseSeekLandsOnTheCurrentPicture) {
  TOwned<TFFLogger> Logger = CreateOwned<TFFLogger>(nullptr);
  Logger->SetTriggerEventInMainThread(false);
  Logger->SetLogLevel(llDebug);
  int Decoded = 0;
  Logger->OnLog = [&](TObject*, Cardinal, TLogLevel, const String& Msg) {
    if (Msg.starts_with("decode PTS:")) ++Decoded;
  };
  Load("dec-bframes.ts");
  // Key frames at 0, 0.48 and 0.96 s.
  while (Decoder->Decode() && Decoder->FrameInfo().PTS < 480000) {
  }
  ASSERT_EQ(Decoder->FrameInfo().PTS, 480000);
  ASSERT_TRUE(Decoder->FrameInfo().IsKeyFrame);
  const Int64 Current = Decoder->FrameInfo().Position;
  Decoded = 0;
  ASSERT_TRUE(Decoder->DecodePreviousKeyFrame()) << Decoder->LastErrMsg();
  EXPECT_EQ(Decoder->FrameInfo().PTS, 0);
  EXPECT_TRUE(Decoder->FrameInfo().IsKeyFrame);
  EXPECT_LT(Decoder->FrameInfo().Position, Current);
  // The first three seeks (0.44, 0.40 and 0.36 s) left the input at or after the current
  // picture and decoded nothing; the fourth shows the key frame at 0 first.
  EXPECT_EQ(Decoded, 1);
}

namespace {

// Clips whose frame rate reads far above what their pictures have, made here with ffmpeg:
// 50 pictures of 64 x 48, a key frame every 10.
class OddFrameRateTest : public FrameDecoderTest {
 protected:
  // ffmpeg's file from ACommand (writing to "{out}", a file of AExt), made once for every
  // test and pass; what it makes is checked with ffprobe by the tests.
  static std::string Made(const std::string& ACommand, const std::string& AExt) {
    return vantrel::test::MadeOnce("ffmpeg -nostdin -hide_banner -loglevel error -y " + ACommand, AExt);
  }
  // One picture per tick of a time base of 1/1048601 s: 1,048,601 frames a second, one
  // frame shorter than a microsecond.
  std::string MillionFramesASecond() {
    const std::string Step = Made(
        "-f lavfi -i testsrc=size=64x48:rate=25:duration=2 -c:v mpeg4 -g 10 "
        "-bsf:v setts=ts=N:duration=1:time_base=1/1048601 -video_track_timescale 1048601 {out}",
        ".mp4");
    // The muxer gave the last picture the source's length; a copy makes it one tick too.
    return Made("-i '" + Step + "' -c copy -bsf:v setts=duration=1 -video_track_timescale 1048601 {out}", ".mp4");
  }
  // Matroska (times in milliseconds) whose header says a picture lasts 2 microseconds:
  // read as 30,000 frames a second, a frame of 33 microseconds, while the pictures are
  // 40 milliseconds apart.
  std::string HeaderOfTwoMicroseconds() {
    const std::string Clip = Dir.File("header.mkv");
    const std::string Source = Made("-f lavfi -i testsrc=size=64x48:rate=25:duration=2 -c:v mpeg4 -g 10 {out}", ".mkv");
    if (Source.empty()) return "";
    std::string Bytes = vantrel::test::ReadFileBytes(Source);
    // The track's default duration, 40,000,000 ns as four bytes, becomes 2,000 ns.
    const std::string Element("\x23\xE3\x83\x84\x02\x62\x5A\x00", 8);
    const size_t At = Bytes.find(Element);
    if (At == std::string::npos) return "";
    Bytes.replace(At + 4, 4, std::string("\x00\x00\x07\xD0", 4));
    vantrel::test::WriteFileBytes(Clip, Bytes);
    return Clip;
  }
  // Decodes from the start up to picture AIndex (from 0).
  void DecodeTo(int AIndex) {
    ASSERT_TRUE(Decoder->Seek(0, {})) << Decoder->LastErrMsg();
    for (int I = 0; I <= AIndex; ++I) ASSERT_TRUE(Decoder->Decode()) << I << ": " << Decoder->LastErrMsg();
  }
  vantrel::test::TTempDir Dir;
};

}  // namespace

// Stepping back by frames gets nowhere when a frame lasts less than a microsecond: the
// steps end with the engine's error instead of seeking to the same time for ever, and
// the previous frame is never one after the current picture.
TEST_F(OddFrameRateTest, StepsBackOnAMillionFramesASecondEnd) {
  const std::string Clip = MillionFramesASecond();
  ASSERT_EQ(vantrel::test::FFProbeEntries(Clip, "stream=avg_frame_rate,time_base"), "1048601/1\n1/1048601\n");
  ASSERT_TRUE(Decoder->LoadFile(Clip)) << Decoder->LastErrMsg();
  const struct {
    const char* Step;
    bool (TFFDecoder::*Call)(Integer);
    int From;  // 10: a key frame, 15: a picture after it
  } Cases[] = {{"previous key frame", &TFFDecoder::DecodePreviousKeyFrame, 10},
               {"previous key frame", &TFFDecoder::DecodePreviousKeyFrame, 15},
               {"previous frame", &TFFDecoder::DecodePreviousFrame, 10},
               {"previous frame", &TFFDecoder::DecodePreviousFrame, 15}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string(C.Step) + " from picture " + std::to_string(C.From));
    DecodeTo(C.From);
    if (HasFatalFailure()) return;
    ASSERT_EQ(Decoder->FrameInfo().IsKeyFrame, C.From == 10);
    bool Stepped;
    {
      vantrel::test::TWatchdog Watch(std::string("The step to the ") + C.Step, std::chrono::seconds(60));
      Stepped = (Decoder.get()->*C.Call)(-1);
    }
    EXPECT_FALSE(Stepped) << "now at " << Decoder->FrameInfo().PTS;
    EXPECT_EQ(Decoder->LastErrMsg(),
              "Could not seek to the previous key-frame. frame duration of stream #0 is 0 microseconds.");
  }
}

// A step finer than the stream's time base hands the demuxer the same time more than
// once; the search goes on past it and finds the key frame before the current picture.
TEST_F(OddFrameRateTest, StepsFinerThanTheTimeBaseStillFindThePreviousKeyFrame) {
  const std::string Clip = HeaderOfTwoMicroseconds();
  ASSERT_EQ(vantrel::test::FFProbeEntries(Clip, "stream=avg_frame_rate,time_base"), "30000/1\n1/1000\n");
  ASSERT_EQ(vantrel::test::FFProbeEntries(Clip, "packet=pts,flags").substr(0, 11), "0\nK_\n40\n__\n");
  ASSERT_TRUE(Decoder->LoadFile(Clip)) << Decoder->LastErrMsg();
  // Key frames at 0, 0.4, 0.8 s.
  const struct {
    int From;
    Int64 Found;
  } Cases[] = {{10, 0}, {15, 400000}, {20, 400000}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.From);
    DecodeTo(C.From);
    if (HasFatalFailure()) return;
    ASSERT_EQ(Decoder->FrameInfo().PTS, C.From * 40000);
    vantrel::test::TWatchdog Watch("The step to the previous key frame", std::chrono::seconds(60));
    ASSERT_TRUE(Decoder->DecodePreviousKeyFrame()) << Decoder->LastErrMsg();
    EXPECT_EQ(Decoder->FrameInfo().PTS, C.Found);
    EXPECT_TRUE(Decoder->FrameInfo().IsKeyFrame);
  }
}

// A stream none of whose pictures decodes says why; one that ends after its pictures
// keeps the end-of-file text.
TEST_F(FrameDecoderTest, StreamWithoutADecodablePictureReportsTheDecoderError) {
  Load("damaged-nodata.mp4");
  EXPECT_FALSE(Decoder->Decode());
  EXPECT_EQ(Decoder->LastErrMsg(), "no picture of stream #0 could be decoded: Invalid data found when processing input");
  Load("v.mp4");
  DecodeAll();
  EXPECT_EQ(Decoder->LastErrMsg(), "stream eof reached.");
}

TEST_F(FrameDecoderTest, StillPicturesRepeatAndRefuseSeeking) {
  const struct {
    const char* File;
    const char* Format;
    int Width;
  } Cases[] = {{"dec-red.png", "png_pipe", 350}, {"dec-still.jpg", "image2", 160}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.File);
    Load(C.File);
    EXPECT_EQ(Decoder->FormatName(), C.Format);
    for (int I = 0; I < 3; ++I) {
      ASSERT_TRUE(Decoder->Decode()) << Decoder->LastErrMsg();
      EXPECT_EQ(Decoder->FrameInfo().Width, C.Width);
    }
    EXPECT_FALSE(Decoder->Seek(0, {}));
    EXPECT_EQ(Decoder->LastErrMsg(), "\"" + std::string(C.Format) + "\" format cannot to be seeked.");
    EXPECT_TRUE(Decoder->FrameInfo().Ready) << "a refused seek keeps the picture";
  }
}

TEST_F(FrameDecoderTest, CopiesThePictureIntoABitmap) {
  TOwned<TBitmap> Bmp = CreateOwned<TBitmap>();
  Load("dec-red.png");
  EXPECT_FALSE(Decoder->CopyToBitmap(Bmp.get()));
  EXPECT_EQ(Decoder->LastErrMsg(), "picture not ready, please decode first");
  EXPECT_EQ(Decoder->GetBitmapPtr(), nullptr);
  ASSERT_TRUE(Decoder->Decode());
  ASSERT_TRUE(Decoder->CopyToBitmap(Bmp.get())) << Decoder->LastErrMsg();
  ASSERT_EQ(Bmp->Width(), 350);
  ASSERT_EQ(Bmp->Height(), 240);
  for (int Y : {0, 117, 239}) {
    const uint8_t* Row = static_cast<const uint8_t*>(Bmp->ScanLine(Y));
    for (int X : {0, 175, 349}) {
      EXPECT_EQ(Row[3 * X + 2], 255);
      EXPECT_EQ(Row[3 * X + 1], 0);
      EXPECT_EQ(Row[3 * X], 0);
    }
  }
  Decoder->SetBitmapBitsPixel(32);
  const BITMAP* Dib = Decoder->GetBitmapPtr();
  ASSERT_NE(Dib, nullptr);
  EXPECT_EQ(Dib->bmWidth, 350);
  EXPECT_EQ(Dib->bmBitsPixel, 32);
  EXPECT_EQ(static_cast<const uint8_t*>(Dib->bmBits)[2], 255);
}

TEST_F(FrameDecoderTest, DeinterlacedPicturesKeepTheirSizeAndTime) {
  Load("v.mp4");
  Decoder->SetDeinterlace(true);
  ASSERT_TRUE(Decoder->Decode());
  EXPECT_TRUE(Decoder->Deinterlace());
  EXPECT_EQ(Decoder->FrameInfo().PTS, 0);
  // A size that is not a multiple of 4 cannot be deinterlaced: switched off, decoded as is.
  Load("dec-red.png");  // 350 wide, RGB
  ASSERT_TRUE(Decoder->Decode());
  EXPECT_FALSE(Decoder->Deinterlace());
  EXPECT_TRUE(Decoder->FrameInfo().Ready);
}

TEST_F(FrameDecoderTest, BadRequestsFailWithTheirMessages) {
  EXPECT_FALSE(Decoder->Decode());
  EXPECT_EQ(Decoder->LastErrMsg(), "file not loaded.");
  EXPECT_FALSE(Decoder->Seek(0, {}));
  EXPECT_EQ(Decoder->Position(), -1);
  Load("v.mp4");
  const struct {
    Integer Index;
    const char* Message;
  } Cases[] = {{1, "stream #1 is not video stream."}, {7, "stream index #7 is invalid."}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Index);
    EXPECT_FALSE(Decoder->Decode(C.Index));
    EXPECT_EQ(Decoder->LastErrMsg(), C.Message);
  }
  Load("dec-mono.mp3");
  EXPECT_FALSE(Decoder->Decode());
  EXPECT_EQ(Decoder->LastErrMsg(), "no video stream.");
}

TEST_F(FrameDecoderTest, AdoptedContextCannotBeDecodedOrSought) {
  TOwned<TFFDecoder> Owner{TFFDecoder::Create(nullptr)};
  ASSERT_TRUE(Owner->LoadAVLib(""));
  ASSERT_TRUE(Owner->LoadFile(FixturePath("v.mp4")));
  Decoder->SetFileHandle(Owner->FileHandle());
  EXPECT_THROW(Decoder->Decode(), Exception);
  EXPECT_EQ(Decoder->LastErrMsg(), "file cannot be seeked, handle is readonly.");
  EXPECT_THROW(Decoder->Seek(0, {}), Exception);
  Decoder->CloseFile();
}

TEST_F(FrameDecoderTest, TruncatedFileDecodesWhatItCanAndEnds) {
  vantrel::test::TTempDir Dir;
  const std::string Copy = Dir.File("truncated.ts");
  const std::string Bytes = vantrel::test::ReadFileBytes(FixturePath("probe-program.ts"));
  vantrel::test::WriteFileBytes(Copy, Bytes.substr(0, Bytes.size() / 2));
  ASSERT_TRUE(Decoder->LoadFile(Copy)) << Decoder->LastErrMsg();
  const std::vector<Int64> P = DecodeAll();
  EXPECT_GT(P.size(), 5u);
  EXPECT_LT(P.size(), 50u);
  EXPECT_TRUE(Decoder->Eof());
  EXPECT_FALSE(Decoder->Decode());
}

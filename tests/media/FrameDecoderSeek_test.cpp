// The frame decoder's backward seek, as a caller takes the picture shown at a time: seek
// back to the time, decode forward to the picture shown then, copy it to a bitmap. The
// picture taken must be the one the plain ffmpeg command line decodes at that place of
// the file, in every container, with the time ffprobe gives it: a landing after the time
// (one key picture late) or in the middle of a group of pictures (a broken grey picture)
// shows up as a different one, a landing inside a picture as a time counted late.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "media/AVUtilAPI.h"
#include "media/FFDecode.h"
#include "platform/ui/Graphics.h"
#include "tests/support/MadeOnce.h"
#include "tests/support/PlayerLayoutSources.h"
#include "tests/support/TestPaths.h"

using namespace vantrel::media;
using vantrel::test::FixturePath;

namespace {

constexpr int SeekClipWidth = 160;
constexpr int SeekClipHeight = 120;
constexpr size_t SeekClipFrameBytes = size_t{SeekClipWidth} * SeekClipHeight * 3;

struct TSeekClip {
  const char* File;  // a fixture, or the name (with the extension) of what Make writes
  int Fps;
  std::vector<double> Targets;  // seconds from the start of the stream
  std::string Make = {};        // ffmpeg's arguments making the file at test time ({out})
};
void PrintTo(const TSeekClip& AClip, std::ostream* AOut) { *AOut << AClip.File; }

std::string SeekClipPath(const TSeekClip& AClip) {
  if (AClip.Make.empty()) return FixturePath(AClip.File);
  const std::string Name = AClip.File;
  return vantrel::test::MadeOnce("ffmpeg -nostdin -loglevel error -y " + AClip.Make, Name.substr(Name.rfind('.')));
}

// A picture of the first video stream as ffprobe decodes it: its time in seconds from the
// stream's start (where the decoder counts from), and whether it is a key picture.
struct TSourceFrame {
  double Time;
  bool Key;
};

// Every picture, in the order decoded.
std::vector<TSourceFrame> SourceFrames(const std::string& AFile) {
  const std::string Probe = "ffprobe -v error -of csv=p=0 -select_streams v:0 ";
  const double Start =
      std::atof(vantrel::test::AnswerAbout(AFile, Probe + "-show_entries stream=start_time '" + AFile + "'").c_str());
  // One line a picture: key or not, its time, its length. A picture without a time (an
  // MPEG-2 stream's last) follows the one before.
  std::istringstream Lines(vantrel::test::AnswerAbout(
      AFile, Probe + "-show_entries frame=key_frame,best_effort_timestamp_time,pkt_duration_time '" + AFile + "'"));
  std::vector<TSourceFrame> Frames;
  double Next = 0;
  for (std::string Line; std::getline(Lines, Line);) {
    int Key = 0;
    char Time[64] = {}, Length[64] = {};
    if (std::sscanf(Line.c_str(), "%d,%63[^,],%63[^,]", &Key, Time, Length) != 3) continue;
    const double T = std::string(Time) == "N/A" ? Next : std::atof(Time) - Start;
    Frames.push_back({T, Key != 0});
    Next = T + std::atof(Length);
  }
  return Frames;
}

// Every picture of the file in order as ffmpeg decodes it, 24-bit BGR.
std::vector<std::string> SourcePictures(const std::string& AFile) {
  const std::string Raw = vantrel::test::AnswerAbout(
      AFile,
      "ffmpeg -nostdin -hide_banner -loglevel error -i '" + AFile +
      "' -map 0:v:0 -vsync passthrough -f rawvideo -pix_fmt bgr24 -");
  std::vector<std::string> Pictures;
  for (size_t At = 0; At + SeekClipFrameBytes <= Raw.size(); At += SeekClipFrameBytes)
    Pictures.push_back(Raw.substr(At, SeekClipFrameBytes));
  return Pictures;
}

// Mean difference per colour sample between the bitmap and a source picture.
double MeanDifference(TBitmap& ABitmap, const std::string& APicture) {
  double Sum = 0;
  for (int Y = 0; Y < SeekClipHeight; ++Y) {
    const uint8_t* Row = static_cast<const uint8_t*>(ABitmap.ScanLine(Y));
    const auto* Src = reinterpret_cast<const uint8_t*>(APicture.data()) + size_t{3} * SeekClipWidth * Y;
    for (int X = 0; X < 3 * SeekClipWidth; ++X) Sum += std::abs(int{Row[X]} - int{Src[X]});
  }
  return Sum / static_cast<double>(SeekClipFrameBytes);
}

// Which source picture the decoder's picture is: the closest one, and close it must be.
size_t PictureTaken(TFFDecoder& ADecoder, const std::vector<std::string>& ASource) {
  TOwned<TBitmap> Bmp = CreateOwned<TBitmap>();
  EXPECT_TRUE(ADecoder.CopyToBitmap(Bmp.get())) << ADecoder.LastErrMsg();
  EXPECT_EQ(Bmp->Width(), SeekClipWidth);
  EXPECT_EQ(Bmp->Height(), SeekClipHeight);
  if (Bmp->Width() != SeekClipWidth || Bmp->Height() != SeekClipHeight) return ASource.size();
  size_t Taken = 0;
  double Best = std::numeric_limits<double>::max();
  for (size_t I = 0; I < ASource.size(); ++I) {
    const double D = MeanDifference(*Bmp, ASource[I]);
    if (D < Best) Best = D, Taken = I;
  }
  EXPECT_LT(Best, 3.0) << "the picture taken matches no source picture well";
  return Taken;
}

// The row's file opened, with ffmpeg's pictures of it and ffprobe's times.
class FrameDecoderSeekTable : public ::testing::TestWithParam<TSeekClip> {
 protected:
  void SetUp() override {
    const TSeekClip& C = GetParam();
    File = SeekClipPath(C);
    ASSERT_FALSE(File.empty()) << "ffmpeg made no " << C.File;
    Source = SourcePictures(File);
    Frames = SourceFrames(File);
    ASSERT_FALSE(Source.empty()) << "ffmpeg's pictures of " << C.File;
    ASSERT_EQ(Frames.size(), Source.size()) << "ffprobe's pictures of " << C.File;
    ASSERT_TRUE(Decoder->LoadAVLib("")) << Decoder->LastErrMsg();
    ASSERT_TRUE(Decoder->LoadFile(File)) << Decoder->LastErrMsg();
  }
  std::string File;
  std::vector<std::string> Source;
  std::vector<TSourceFrame> Frames;
  TOwned<TFFDecoder> Decoder{TFFDecoder::Create(nullptr)};
};

}  // namespace

TEST_P(FrameDecoderSeekTable, PictureTakenAtATimeIsTheSourcesPictureThere) {
  const TSeekClip& C = GetParam();
  std::vector<double> Times;
  for (const TSourceFrame& F : Frames) Times.push_back(F.Time);
  const Int64 Frame = AV_TIME_BASE / C.Fps;
  for (const double Seconds : C.Targets) {
    SCOPED_TRACE(std::string(C.File) + " at " + std::to_string(Seconds) + " s");
    const Int64 Target = std::llround(Seconds * AV_TIME_BASE);
    ASSERT_TRUE(Decoder->Seek(Target, {sfBackward})) << Decoder->LastErrMsg();
    // On to the picture shown at the target: the last one that starts at or before it.
    bool Decoded;
    while ((Decoded = Decoder->Decode()) && Decoder->FrameInfo().PTS + Frame <= Target) {
    }
    ASSERT_TRUE(Decoded) << Decoder->LastErrMsg();
    const Int64 FirstShown = Decoder->FrameInfo().PTS;
    const size_t Taken = PictureTaken(*Decoder, Source);
    ASSERT_LT(Taken, Source.size());
    const size_t Wanted = vantrel::test::PictureAtOrBefore(Times, Seconds);
    EXPECT_EQ(Taken, Wanted) << "picture time " << FirstShown << " us";
    EXPECT_NEAR(static_cast<double>(FirstShown), Times[Taken] * AV_TIME_BASE, 1000) << "the time of picture " << Taken;
  }
}

// A forward seek takes the first key picture at or after its time, and a step from there
// the next one: each with the time ffprobe gives it. Sought from the middle between each
// two key pictures, and from half a picture (at 25 a second) before each key picture,
// whose packet a stream with B-pictures stores before the pictures timed earlier.
TEST_P(FrameDecoderSeekTable, ForwardSeeksAndStepsTakeTheNextKeyPictureWithItsTime) {
  const TSeekClip& C = GetParam();
  std::vector<size_t> Keys;
  for (size_t I = 0; I < Frames.size(); ++I)
    if (Frames[I].Key) Keys.push_back(I);
  ASSERT_GE(Keys.size(), 2u) << C.File << " has no second key picture";
  const auto ExpectPicture = [&](size_t AWanted) {
    const size_t Taken = PictureTaken(*Decoder, Source);
    ASSERT_EQ(Taken, AWanted) << "picture time " << Decoder->FrameInfo().PTS << " us";
    EXPECT_NEAR(static_cast<double>(Decoder->FrameInfo().PTS), Frames[AWanted].Time * AV_TIME_BASE, 1000);
  };
  const auto SeekForward = [&](double ASeconds, size_t AWanted) {
    SCOPED_TRACE(std::string(C.File) + ", sought forward to " + std::to_string(ASeconds) + " s");
    ASSERT_TRUE(Decoder->Seek(std::llround(ASeconds * AV_TIME_BASE), {})) << Decoder->LastErrMsg();
    ASSERT_TRUE(Decoder->Decode()) << Decoder->LastErrMsg();
    ExpectPicture(AWanted);
  };
  for (size_t K = 1; K < Keys.size(); ++K) {
    SeekForward(Frames[Keys[K]].Time - 0.02, Keys[K]);
    SeekForward((Frames[Keys[K - 1]].Time + Frames[Keys[K]].Time) / 2, Keys[K]);
    if (K + 1 == Keys.size()) break;
    SCOPED_TRACE("a step on");
    ASSERT_TRUE(Decoder->DecodeNextKeyFrame()) << Decoder->LastErrMsg();
    ExpectPicture(Keys[K + 1]);
  }
}

// Small MPEG-2 pictures, several to a stream packet in a program stream, most without a
// time of their own (25 a second, key pictures 0.48 s apart); the container's name follows.
const std::string SmallPictures =
    "-f lavfi -i testsrc2=size=160x120:rate=25:duration=6 -c:v mpeg2video -q:v 31 -g 12 -bf 0 -f ";

// Key pictures every 2 s for H.264 (0, 2, 4 ...), every 5 s for HEVC: the start, a key
// picture, times between key pictures.
INSTANTIATE_TEST_SUITE_P(
    Containers, FrameDecoderSeekTable,
    ::testing::Values(TSeekClip{"seek-h264.mp4", 25, {0.0, 4.0, 5.0, 5.01}},
                      TSeekClip{"seek-h264.mkv", 25, {0.0, 4.0, 5.0, 5.01}},
                      TSeekClip{"seek-h264.ts", 25, {0.0, 4.0, 5.0, 5.01}},
                      TSeekClip{"seek-wrap.ts", 25, {0.0, 4.0, 5.0, 5.01}},
                      TSeekClip{"seek-hevc.ts", 10, {0.0, 5.0, 5.01, 7.5}},
                      // The program stream's seeks to 0.501, 1.941 and 1.951 s land inside
                      // a picture. Targets just after a picture, between two, on one.
                      TSeekClip{"small-pictures.mpg", 25, {0.501, 1.941, 1.951, 1.961, 2.681, 3.14, 4.0},
                                SmallPictures + "mpeg {out}"},
                      TSeekClip{"small-pictures.ts", 25, {0.501, 1.941, 1.951, 1.961, 2.681, 3.14, 4.0},
                                SmallPictures + "mpegts {out}"}),
    [](const ::testing::TestParamInfo<TSeekClip>& AInfo) {
      std::string Name = AInfo.param.File;
      for (char& Ch : Name)
        if (!std::isalnum(static_cast<unsigned char>(Ch))) Ch = '_';
      return Name;
    });

namespace {

// Far from the last key picture: one key picture at the start of 3 minutes (160x120 at 50
// pictures a second); H.264 refreshed a column at a time (25 a second): its only intra
// picture is the first, the others are whole from a recovery point every 50 pictures.
struct TFarClip {
  const char* Name;
  const char* Make;  // the ffmpeg arguments after the inputs, {out} the file
  const char* Ext;
  const char* Inputs;
  int Fps;
  std::vector<double> Targets;
  int W = SeekClipWidth, H = SeekClipHeight;
};
void PrintTo(const TFarClip& AClip, std::ostream* AOut) { *AOut << AClip.Name; }

const TFarClip FarClips[] = {
    {"OneKeyPicture", "-c:v libx264 -pix_fmt yuv420p -x264-params keyint=infinite:scenecut=0 -f mpegts {out}", ".ts",
     "testsrc2=size=160x120:rate=50:duration=180", 50, {100.0, 170.0}},
    {"IntraRefreshTransport", "-c:v libx264 -pix_fmt yuv420p -x264-params intra-refresh=1:keyint=50 -f mpegts {out}",
     ".ts", "testsrc2=size=160x120:rate=25:duration=10", 25, {3.0, 5.2, 9.0}},
    {"IntraRefreshMp4", "-c:v libx264 -pix_fmt yuv420p -x264-params intra-refresh=1:keyint=50 {out}", ".mp4",
     "testsrc2=size=160x120:rate=25:duration=10", 25, {3.0, 5.2, 9.0}},
    // At this size the decoder shows the pictures from a recovery point only three seconds
    // on: a landing on the recovery point before the target shows nothing there.
    {"IntraRefreshSlowRecovery",
     "-c:v libx264 -preset veryfast -pix_fmt yuv420p -x264-params intra-refresh=1:keyint=50 -f mpegts {out}", ".ts",
     "testsrc2=size=640x360:rate=25:duration=10", 25, {3.0, 5.2, 7.0}, 640, 360},
};

double FarPSNR(TBitmap& ABitmap, const std::string& APicture) {
  double Sum = 0;
  const int W = ABitmap.Width(), H = ABitmap.Height();
  for (int Y = 0; Y < H; ++Y) {
    const uint8_t* Row = static_cast<const uint8_t*>(ABitmap.ScanLine(Y));
    const auto* Src = reinterpret_cast<const uint8_t*>(APicture.data()) + size_t{3} * W * Y;
    for (int X = 0; X < 3 * W; ++X) Sum += double(Row[X] - Src[X]) * double(Row[X] - Src[X]);
  }
  if (Sum == 0) return std::numeric_limits<double>::infinity();
  return 10 * std::log10(255.0 * 255.0 * 3.0 * W * H / Sum);
}

class FrameDecoderFarSeek : public ::testing::TestWithParam<TFarClip> {};

}  // namespace

// Each picture is also decoded once for its seek: a landing found late (a recovery point
// whose first picture shown comes after the target) is sought further back without
// decoding the pictures up to the target first.
TEST_P(FrameDecoderFarSeek, PictureTakenAtATimeIsTheSourcesPictureThere) {
  const TFarClip& C = GetParam();
  const std::string File = vantrel::test::MadeOnce(
      std::string("ffmpeg -nostdin -loglevel error -y -f lavfi -i ") + C.Inputs + " " + C.Make, C.Ext);
  ASSERT_FALSE(File.empty()) << "ffmpeg made no " << C.Name;
  TOwned<TFFDecoder> Decoder{TFFDecoder::Create(nullptr)};
  ASSERT_TRUE(Decoder->LoadAVLib("")) << Decoder->LastErrMsg();
  ASSERT_TRUE(Decoder->LoadFile(File)) << Decoder->LastErrMsg();
  TOwned<TBitmap> Bmp = CreateOwned<TBitmap>();
  std::map<Int64, int> Decoded;  // packet time -> times decoded, for one seek
  SetDecoderPictureDecoding(*Decoder, [&](Int64 APts) { ++Decoded[APts]; });
  const Int64 Frame = AV_TIME_BASE / C.Fps;
  for (const double Seconds : C.Targets) {
    SCOPED_TRACE(std::string(C.Name) + " at " + std::to_string(Seconds) + " s");
    Decoded.clear();
    const auto Asked = std::chrono::steady_clock::now();
    const Int64 Target = std::llround(Seconds * AV_TIME_BASE);
    ASSERT_TRUE(Decoder->Seek(Target, {sfBackward})) << Decoder->LastErrMsg();
    bool Got;
    while ((Got = Decoder->Decode()) && Decoder->FrameInfo().PTS + Frame <= Target) {
    }
    std::printf("[ note ] %s: picture at %.2f s %s after %.2f s, %zu pictures decoded\n", C.Name, Seconds,
                Got ? "decoded" : "missing", std::chrono::duration<double>(std::chrono::steady_clock::now() - Asked).count(),
                Decoded.size());
    ASSERT_TRUE(Got) << Decoder->LastErrMsg();
    for (const auto& [Pts, Times] : Decoded) EXPECT_EQ(Times, 1) << "the picture at " << Pts << " (ticks)";
    ASSERT_TRUE(Decoder->CopyToBitmap(Bmp.get())) << Decoder->LastErrMsg();
    ASSERT_EQ(Bmp->Width(), C.W);
    // ffmpeg's picture there, decoded from the start.
    const size_t Wanted = static_cast<size_t>(std::floor(Seconds * C.Fps + 1e-6));
    const std::string Theirs = vantrel::test::OutputOnce(
        "ffmpeg -nostdin -loglevel error -i '" + File + "' -map 0:v:0 -vf 'select=eq(n\\," + std::to_string(Wanted) +
        ")' -vsync passthrough -frames:v 1 -f rawvideo -pix_fmt bgr24 -");
    ASSERT_EQ(Theirs.size(), size_t{3} * C.W * C.H) << "ffmpeg gave no picture " << Wanted;
    EXPECT_GE(FarPSNR(*Bmp, Theirs), 35.0) << "picture " << Wanted << " wanted, picture time "
                                           << Decoder->FrameInfo().PTS << " us";
  }
}

INSTANTIATE_TEST_SUITE_P(FarFromKey, FrameDecoderFarSeek, ::testing::ValuesIn(FarClips),
                         [](const ::testing::TestParamInfo<TFarClip>& AInfo) { return std::string(AInfo.param.Name); });

// A killed recording: the pictures at times past the first sound packet the cut lost are
// still in the file and are taken as ffmpeg decodes them; the demuxer's end at the lost
// packet is not the input's end.
TEST(FrameDecoderCutShort, PicturesPastTheSoundTheCutLostAreTaken) {
  const std::string File = vantrel::test::LayoutCutShortFragments();
  ASSERT_FALSE(File.empty()) << "ffmpeg made no cut recording";
  TOwned<TFFDecoder> Decoder{TFFDecoder::Create(nullptr)};
  ASSERT_TRUE(Decoder->LoadAVLib("")) << Decoder->LastErrMsg();
  ASSERT_TRUE(Decoder->LoadFile(File)) << Decoder->LastErrMsg();
  TOwned<TBitmap> Bmp = CreateOwned<TBitmap>();
  constexpr int Fps = 60;
  const Int64 Frame = AV_TIME_BASE / Fps;
  for (const double Seconds : {6.0, 9.6, 10.2}) {
    SCOPED_TRACE("at " + std::to_string(Seconds) + " s");
    const Int64 Target = std::llround(Seconds * AV_TIME_BASE);
    ASSERT_TRUE(Decoder->Seek(Target, {sfBackward})) << Decoder->LastErrMsg();
    bool Got;
    while ((Got = Decoder->Decode()) && Decoder->FrameInfo().PTS + Frame <= Target) {
    }
    ASSERT_TRUE(Got) << "no picture at " << Seconds << " s: " << Decoder->LastErrMsg();
    ASSERT_TRUE(Decoder->CopyToBitmap(Bmp.get())) << Decoder->LastErrMsg();
    ASSERT_EQ(Bmp->Width(), 128);
    const size_t Wanted = static_cast<size_t>(std::floor(Seconds * Fps + 1e-6));
    const std::string Theirs = vantrel::test::OutputOnce(
        "ffmpeg -nostdin -loglevel error -i '" + File + "' -map 0:v:0 -vf 'select=eq(n\\," + std::to_string(Wanted) +
        ")' -vsync passthrough -frames:v 1 -f rawvideo -pix_fmt bgr24 -");
    ASSERT_EQ(Theirs.size(), size_t{3} * 128 * 96) << "ffmpeg gave no picture " << Wanted;
    EXPECT_GE(FarPSNR(*Bmp, Theirs), 35.0) << "picture " << Wanted << " wanted, picture time "
                                           << Decoder->FrameInfo().PTS << " us";
  }
}

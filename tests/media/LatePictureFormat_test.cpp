// Slideshows whose pictures all lie after their sound: an encoder with look-ahead holds a
// picture every 4 s until its end, so the probe reads seconds of sound and no picture and
// cannot tell the pictures' format (nor, in MPEG-TS, their size). Such a file converts,
// whole and in part, with every picture at its time and all of its sound; a file whose
// pictures never come keeps its error; the prober lists the file as ffprobe does.
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "media/FFDecode.h"
#include "tests/media/TaskTestEngine.h"
#include "tests/support/MadeOnce.h"
#include "tests/support/TranscodeProbe.h"

using namespace vantrel::media;
using vantrel::test::FFProbeEntries;
using vantrel::test::MadeOnce;
using vantrel::test::TNumberedPicture;

namespace {

constexpr int Bars = 8;

// 640x360, 40 s, one picture every 4 s carrying its number in bars (bar b, from the left,
// light when bit b is set), a 440 Hz tone; AVideo and AAudio are ffmpeg's codec options.
std::string LateSlideshow(const std::string& AVideo, const std::string& AAudio, const std::string& AExt) {
  return MadeOnce(
      "ffmpeg -nostdin -loglevel error -y -f lavfi -i \"color=c=black:size=100x60:rate=1/4:duration=40,"
      "format=yuv420p,geq=lum='if(bitand(N\\,pow(2\\,floor(X*" + std::to_string(Bars) +
          "/W)))\\,200\\,60)':cb=128:cr=128,scale=640:360:flags=neighbor\" -f lavfi -i "
          "sine=frequency=440:sample_rate=48000:duration=40 " + AVideo + " " + AAudio + " {out}",
      AExt);
}

// The source's pictures as ffprobe times them from the file's start, with the numbers
// ffmpeg decodes (it reads far enough to learn what its probe cannot tell of MPEG-TS
// pictures, and keeps them losslessly, each once).
std::vector<TNumberedPicture> LateSourcePictures(const std::string& ASource) {
  const std::vector<double> Times = vantrel::test::TranscodePictureTimes(ASource);
  const std::vector<int> Numbers = vantrel::test::TranscodePictureNumbers(
      MadeOnce("ffmpeg -nostdin -loglevel error -y -probesize 100M -analyzeduration 100M -i '" + ASource +
                   "' -map 0:v -c:v ffv1 -fps_mode passthrough {out}",
               ".mkv"),
      Bars);
  std::vector<TNumberedPicture> Pictures;
  for (size_t K = 0; K < Times.size() && K < Numbers.size(); ++K) Pictures.push_back({Times[K], Numbers[K]});
  return Pictures;
}

struct TLateCase {
  const char* Name;
  const char* Video;
  const char* Audio;
  const char* Ext;
  double Start;   // seconds; 0: the whole file
  double Length;  // seconds of the part; 0: the whole file
  // The whole sound of the part is kept (Matroska's index lists the pictures only, all of
  // them after the sound: the part is read from the sound's start).
  bool SoundKept;
};

// libx264 and libvpx-vp9 at their defaults look ahead past the ten pictures.
const TLateCase LateCases[] = {
    {"MatroskaOpusWhole", "-c:v libx264", "-c:a libopus -b:a 96k", ".mkv", 0, 0, true},
    {"MatroskaOpusPart", "-c:v libx264", "-c:a libopus -b:a 96k", ".mkv", 8, 22, true},
    {"MatroskaVorbisPart", "-c:v libx264", "-c:a libvorbis", ".mkv", 8, 22, true},
    {"TransportAacWhole", "-c:v libx264", "-c:a aac", ".ts", 0, 0, true},
    {"TransportMp2Part", "-c:v libx264", "-c:a mp2", ".ts", 8, 22, true},
    {"WebmOpusWhole", "-c:v libvpx-vp9", "-c:a libopus", ".webm", 0, 0, true},
};

void PrintTo(const TLateCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

std::string Listed(const std::vector<TNumberedPicture>& APictures) {
  std::string S;
  for (const TNumberedPicture& P : APictures) S += std::to_string(P.Number) + "@" + std::to_string(P.Time) + " ";
  return S;
}

class LatePictureFormatTest : public vantrel::test::TTaskTest, public testing::WithParamInterface<TLateCase> {
 protected:
  // Converts ASource (from AStart for ALength seconds, or whole) into H.264/AAC MP4 at 25
  // pictures a second; the
  // task's error when it fails.
  std::string Convert(const std::string& ASource, double AStart, double ALength, const std::string& AOut) {
    T = CreateOwned<vantrel::test::TTestTask>(8);
    TInputOptions I;
    if (AStart > 0) I.TimeStart = std::llround(AStart * 1e6);
    if (!T->OpenInput(ASource, &I)) return T->LastErrMsg();
    TOutputOptions O;
    if (ALength > 0) O.TimeLength = std::llround(ALength * 1e6);
    O.VideoCodec = "libx264";
    O.AudioCodec = "aac";
    O.FrameRate = "25";  // as the catalogue's MP4 format writes
    if (!T->OpenOutput(AOut, &O)) return T->LastErrMsg();
    T->StartConvert(false);
    return T->Finished() ? std::string() : T->FatalMessage();
  }
};

}  // namespace

// Every picture of the source's span comes out once its time is reached, at that time
// within one output frame, in order; the output and its sound last as the span.
TEST_P(LatePictureFormatTest, ConvertsWithEveryPictureAtItsTime) {
  const TLateCase& C = GetParam();
  const std::string Source = LateSlideshow(C.Video, C.Audio, C.Ext);
  ASSERT_FALSE(Source.empty());
  const std::vector<TNumberedPicture> Ours = LateSourcePictures(Source);
  ASSERT_EQ(Ours.size(), 10u) << Listed(Ours);
  // The sources are made 40 s long (an MPEG-TS states less: ffprobe finds no picture time
  // at its start).
  const double Length = C.Length > 0 ? C.Length : 40.0;

  const std::string Out = Dir.File(std::string(C.Name) + ".mp4");
  ASSERT_EQ(Convert(Source, C.Start, C.Length, Out), "");
  const std::vector<TNumberedPicture> Pictures = vantrel::test::TranscodeNumberedPictures(Out, Bars);
  const double Frame = 1 / std::max(1.0, [&] {
    const std::string Rate = FFProbeEntries(Out, "stream=r_frame_rate", "v:0");
    const auto Slash = Rate.find('/');
    const double Den = Slash == std::string::npos ? 1 : std::strtod(Rate.c_str() + Slash + 1, nullptr);
    return std::strtod(Rate.c_str(), nullptr) / Den;
  }());
  ASSERT_FALSE(Pictures.empty());

  // The source's pictures shown within the part: the one on screen at its start (the last
  // one at or before it), then those after it.
  std::vector<TNumberedPicture> Expected;
  for (const TNumberedPicture& P : Ours) {
    const double At = P.Time - C.Start;
    if (At >= Length - Frame / 2) break;
    if (At <= 1e-6) Expected.clear();
    Expected.push_back({std::max(0.0, At), P.Number});
  }
  std::vector<TNumberedPicture> Firsts;
  for (const TNumberedPicture& P : Pictures)
    if (Firsts.empty() || Firsts.back().Number != P.Number) Firsts.push_back(P);
  ASSERT_EQ(Firsts.size(), Expected.size()) << "output: " << Listed(Firsts) << "; source: " << Listed(Ours);
  for (size_t K = 0; K < Expected.size(); ++K) {
    SCOPED_TRACE(K);
    EXPECT_EQ(Firsts[K].Number, Expected[K].Number);
    EXPECT_NEAR(Firsts[K].Time, Expected[K].Time, Frame + 0.002) << Listed(Firsts);
  }
  EXPECT_NEAR(std::strtod(FFProbeEntries(Out, "stream=duration", "v:0").c_str(), nullptr), Length, Frame + 0.002);
  // No sound is lost while the pictures wait: it runs the whole span.
  if (C.SoundKept) {
    EXPECT_NEAR(std::strtod(FFProbeEntries(Out, "stream=duration", "a:0").c_str(), nullptr), Length, 0.1);
  }
}

INSTANTIATE_TEST_SUITE_P(Sources, LatePictureFormatTest, testing::ValuesIn(LateCases),
                         [](const testing::TestParamInfo<TLateCase>& I) { return std::string(I.param.Name); });

// The same slideshow cut before its first picture: its pictures never come, and the
// conversion still tells that their format is unknown.
TEST_F(LatePictureFormatTest, PicturesThatNeverComeKeepTheError) {
  const std::string Whole = LateSlideshow("-c:v libx264", "-c:a libopus -b:a 96k", ".mkv");
  ASSERT_FALSE(Whole.empty());
  const std::string FirstPicture = FFProbeEntries(Whole, "packet=pos", "v:0");
  const long long Pos = std::atoll(FirstPicture.c_str());
  ASSERT_GT(Pos, 100000) << "the pictures should lie after the sound";
  const std::string Cut = MadeOnce("head -c " + std::to_string(Pos - 1000) + " '" + Whole + "' > {out}", ".mkv");
  ASSERT_FALSE(Cut.empty());
  EXPECT_EQ(Convert(Cut, 0, 0, Dir.File("cut.mp4")),
            "Could not determine the pixel format of input stream #0.0 (Video) of '" + Cut +
                "'; the file may be damaged");
  EXPECT_FALSE(std::ifstream(Dir.File("cut.mp4")).good());
}

// The prober lists the file as ffprobe does: the format it cannot tell reads unknown.
TEST_F(LatePictureFormatTest, ProberListsTheFileWithItsFormatUnknown) {
  const struct {
    const char* Audio;
    const char* Ext;
  } Files[] = {{"-c:a libopus -b:a 96k", ".mkv"}, {"-c:a aac", ".ts"}};
  for (const auto& F : Files) {
    const std::string Source = LateSlideshow("-c:v libx264", F.Audio, F.Ext);
    SCOPED_TRACE(Source);
    ASSERT_FALSE(Source.empty());
    TOwned<TFFDecoder> D{TFFDecoder::Create(nullptr)};
    ASSERT_TRUE(D->LoadAVLib("")) << D->LastErrMsg();
    ASSERT_TRUE(D->LoadFile(Source, "")) << D->LastErrMsg();
    EXPECT_EQ(D->VideoStreamCount(), 1);
    EXPECT_EQ(D->AudioStreamCount(), 1);
    const TVideoStreamInfo V = D->FirstVideoStreamInfo();
    EXPECT_EQ(V.PixFmt, -1);
    // The size too is unknown in MPEG-TS.
    const int Width = std::atoi(FFProbeEntries(Source, "stream=width", "v:0").c_str());
    if (Width > 0) {
      EXPECT_EQ(V.Width, Width);
    } else {
      EXPECT_LE(V.Width, 0);
    }
    EXPECT_EQ(V.CodecName.rfind("h264", 0), 0u) << V.CodecName;
    EXPECT_NEAR(static_cast<double>(D->FileStreamInfo().Duration) / 1e6,
                std::strtod(FFProbeEntries(Source, "format=duration").c_str(), nullptr), 0.001);
    EXPECT_NE(D->FileInfoText().find("h264"), std::string::npos) << D->FileInfoText();
  }
}

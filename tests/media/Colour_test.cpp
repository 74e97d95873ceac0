// Colour properties of a conversion: the primaries, transfer, matrix and range an output
// is tagged with, and its picture against the source, each as the ffmpeg command line
// makes them from the same source at the same settings.
#include <cstdlib>
#include <ostream>
#include <string>

#include "tests/media/TaskTestEngine.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/MadeOnce.h"

using namespace vantrel::media;
using vantrel::test::CommandOutput;
using vantrel::test::FFProbeEntries;

namespace {

const char* const ColourEntries = "stream=color_primaries,color_transfer,color_space,color_range";

// The PSNR (dB) of a converted video against its 640x360 source, both turned into RGB
// pictures of the source's size as their own tags say; 0 when ffmpeg fails. AOnce: the
// output is the command line's own (MadeOnce), so the answer is kept for later runs.
double RgbPsnr(const std::string& AOutput, const std::string& ASource, bool AOnce = false) {
  const std::string Out = (AOnce ? vantrel::test::OutputOnce : CommandOutput)(
      "ffmpeg -nostdin -hide_banner -nostats -i '" + AOutput + "' -i '" + ASource +
      "' -lavfi '[0:v]scale=640:360,format=gbrp[a];[1:v]format=gbrp[b];[a][b]psnr' -f null - 2>&1");
  const auto At = Out.find("average:");
  return At == std::string::npos ? 0 : std::strtod(Out.c_str() + At + 8, nullptr);
}

// One picture (the one at 0.4 s) of a converted video, turned into a 640x360 RGB picture
// as its own tags say; empty when ffmpeg fails. AOnce as for RgbPsnr.
std::string RgbPicture(const std::string& AFile, bool AOnce = false) {
  return (AOnce ? vantrel::test::OutputOnce : CommandOutput)("ffmpeg -nostdin -v error -ss 0.4 -i '" + AFile +
                       "' -frames:v 1 -vf scale=640:360 -pix_fmt rgb24 -f rawvideo -");
}

// Places of the 640x360 colour bars: the black and the full white of the bottom row and
// the red bar of the top row.
struct TBarSpot {
  const char* Name;
  int X, Y;
};
const TBarSpot BarSpots[] = {{"black", 400, 320}, {"white", 170, 320}, {"red bar", 500, 100}};

// Each spot of the two pictures: every channel within 2 levels.
void ExpectSameBars(const std::string& AOurs, const std::string& ATheirs) {
  const size_t Size = 640 * 360 * 3;
  ASSERT_EQ(ATheirs.size(), Size) << "the command line's output could not be decoded";
  ASSERT_EQ(AOurs.size(), Size) << "our output could not be decoded";
  for (const TBarSpot& S : BarSpots) {
    const size_t At = (static_cast<size_t>(S.Y) * 640 + S.X) * 3;
    for (size_t C = 0; C < 3; ++C)
      EXPECT_NEAR(static_cast<unsigned char>(AOurs[At + C]), static_cast<unsigned char>(ATheirs[At + C]), 2)
          << S.Name << ", channel " << "RGB"[C];
  }
}

class ColourJoinTest : public vantrel::test::TTaskTest {};
class ColourEncoderTest : public vantrel::test::TTaskTest {};

// A source, with the pixel format the command line must be given to encode what the task's
// encoder is given (empty: the command line chooses the same one).
struct TColourSource {
  const char* File;
  const char* PixFmt;
};
void PrintTo(const TColourSource& ASource, std::ostream* AOut) { *AOut << ASource.File; }

class ColourTest : public vantrel::test::TTaskTest, public testing::WithParamInterface<TColourSource> {
 protected:
  // Converts the source with the command line's arguments AArgs and with the task's
  // output record AOptions (H.264 at 2000 kbit/s and 25 fps, no sound, added here); the
  // outputs must carry the same tags and show the same black, white and colour. Their
  // PSNRs against the source go to AOurs and ATheirs.
  void ConvertBothWays(const std::string& AArgs, TOutputOptions AOptions, double& AOurs, double& ATheirs) {
    const std::string Source = Fixture(GetParam().File);
    const std::string PixFmt = *GetParam().PixFmt ? std::string(" -pix_fmt ") + GetParam().PixFmt : std::string();
    const std::string Theirs = vantrel::test::MadeOnce(
        "ffmpeg -nostdin -v error -y -i '" + Source + "' -c:v libx264 -b:v 2000k -r 25 -c:a aac " + AArgs + PixFmt +
            " {out}",
        ".mp4");
    const std::string TheirTags = FFProbeEntries(Theirs, ColourEntries, "v:0");
    ASSERT_FALSE(TheirTags.empty()) << "the command line made no output";

    ASSERT_TRUE(OpenInput(Source)) << T->LastErrMsg();
    AOptions.VideoCodec = "libx264";
    AOptions.VideoBitrate = 2000000;
    AOptions.FrameRate = "25";
    AOptions.AudioCodec = "aac";
    AOptions.DisableAudio = true;
    const std::string Ours = Dir.File("ours.mp4");
    ASSERT_TRUE(T->OpenOutput(Ours, &AOptions)) << T->LastErrMsg();
    T->StartConvert(false);
    ASSERT_TRUE(T->Finished()) << T->FatalMessage();

    EXPECT_EQ(FFProbeEntries(Ours, ColourEntries, "v:0"), TheirTags);
    ExpectSameBars(RgbPicture(Ours), RgbPicture(Theirs, true));
    ATheirs = RgbPsnr(Theirs, Source, true);
    AOurs = RgbPsnr(Ours, Source);
    ASSERT_GT(ATheirs, 0);
  }
};

// As a job converts to "MP4 H.264/AAC": the size through the filter chain's scaler,
// which may turn a full range into a limited one.
TEST_P(ColourTest, AFormatsConversionCarriesTheCommandLinesColour) {
  TOutputOptions O;
  O.VideoPreset = "libx264-default";
  O.VideoFilters = "scale=1280:720";
  double Ours = 0, Theirs = 0;
  ConvertBothWays("-s 1280x720", O, Ours, Theirs);
  EXPECT_NEAR(Ours, Theirs, 0.5);
}

// Without a filter chain and at the source's size the pictures pass as they are, or
// through our own converter when the encoder takes another format, with the colour they
// then have (nearly lossless at this rate: the picture is no worse than the command
// line's).
TEST_P(ColourTest, AConversionWithoutFiltersKeepsTheSourcesColour) {
  double Ours = 0, Theirs = 0;
  ConvertBothWays("", TOutputOptions{}, Ours, Theirs);
  EXPECT_GE(Ours, Theirs - 0.5);
}

// Two clips joined into one output of the format: the output carries the first one's
// colour, as the command line gives it for that clip, whatever the second one's.
TEST_F(ColourJoinTest, AJoinedOutputCarriesItsFirstInputsColour) {
  const std::string First = Fixture("colour-709.mp4");
  const std::string Theirs = vantrel::test::MadeOnce(
      "ffmpeg -nostdin -v error -y -i '" + First + "' -c:v libx264 -b:v 2000k -r 25 -s 1280x720 {out}", ".mp4");
  const std::string TheirTags = FFProbeEntries(Theirs, ColourEntries, "v:0");
  ASSERT_FALSE(TheirTags.empty()) << "the command line made no output";
  ASSERT_TRUE(OpenInput(First)) << T->LastErrMsg();
  ASSERT_TRUE(OpenInput(Fixture("colour-2020-pq.mp4"))) << T->LastErrMsg();
  TOutputOptions O;
  O.VideoCodec = "libx264";
  O.VideoBitrate = 2000000;
  O.FrameRate = "25";
  O.VideoFilters = "scale=1280:720";
  O.DisableAudio = true;
  O.Join = true;
  const std::string Ours = Dir.File("joined.mp4");
  ASSERT_TRUE(T->OpenOutput(Ours, &O)) << T->LastErrMsg();
  T->StartConvert(false);
  ASSERT_TRUE(T->Finished()) << T->FatalMessage();
  EXPECT_EQ(FFProbeEntries(Ours, ColourEntries, "v:0"), TheirTags);
}

// Encoders that take another kind of picture than the source's (YUV for RGB, limited for
// full range, RGB for YUV), into containers that keep the range and matrix as the encoder
// was given them (a limited range is written as such): the pictures converted to their
// format carry the colour the command line gives them.
TEST_F(ColourEncoderTest, PicturesConvertedForTheEncoderCarryTheCommandLinesColour) {
  const struct {
    const char* Source;
    const char* Encoder;
    const char* Ext;
  } Cases[] = {
            {"colour-gbrp.webm", "mpeg4", "mkv"},
      {"colour-yuvj420p.avi", "mpeg4", "mkv"},
      {"colour-rgb24.mov", "mpeg2video", "mpg"},
      {"colour-601-full.mp4", "png", "mkv"},  // YUV into RGB pictures
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string(C.Source) + " to " + C.Encoder);
    const std::string Source = Fixture(C.Source);
    // Names of their own: an output never replaces a file.
    const std::string Case = std::string(C.Encoder) + "-" + C.Source;
    const std::string Theirs = vantrel::test::MadeOnce(
        "ffmpeg -nostdin -v error -y -i '" + Source + "' -c:v " + C.Encoder + " -b:v 2000k -r 25 {out}",
        std::string(".") + C.Ext);
    const std::string TheirTags = FFProbeEntries(Theirs, ColourEntries, "v:0");
    ASSERT_FALSE(TheirTags.empty()) << "the command line made no output";
    T = CreateOwned<vantrel::test::TTestTask>(8);
    ASSERT_TRUE(OpenInput(Source)) << T->LastErrMsg();
    TOutputOptions O;
    O.VideoCodec = C.Encoder;
    O.VideoBitrate = 2000000;
    O.FrameRate = "25";
    O.DisableAudio = true;
    const std::string Ours = Dir.File("ours-" + Case + "." + C.Ext);
    ASSERT_TRUE(T->OpenOutput(Ours, &O)) << T->LastErrMsg();
    T->StartConvert(false);
    ASSERT_TRUE(T->Finished()) << T->FatalMessage();
    EXPECT_EQ(FFProbeEntries(Ours, ColourEntries, "v:0"), TheirTags);
    ExpectSameBars(RgbPicture(Ours), RgbPicture(Theirs, true));
  }
}

// bt709 8-bit limited range; bt601 8-bit full range; bt2020 with the PQ transfer, 10-bit
// limited range (HEVC); bt709 10-bit full range; no tags at all; RGB pictures (planar,
// tagged full range and matrix gbr, and packed, tagged full range), which H.264 gets as
// the first format its encoder lists; full-range YUV from MJPEG.
INSTANTIATE_TEST_SUITE_P(Sources, ColourTest,
                         testing::Values(TColourSource{"colour-709.mp4", ""}, TColourSource{"colour-601-full.mp4", ""},
                                         TColourSource{"colour-2020-pq.mp4", ""},
                                         TColourSource{"colour-709-full10.mp4", ""},
                                         TColourSource{"colour-untagged.mp4", ""},
                                         TColourSource{"colour-gbrp.webm", "yuv420p"},
                                         TColourSource{"colour-rgb24.mov", "yuv420p"},
                                         TColourSource{"colour-yuvj420p.avi", ""}));

}  // namespace

// Colour properties of a conversion: the primaries, transfer, matrix and range an output
// is tagged with, and its picture against the source, each as the ffmpeg command line
// makes them from the same source at the same settings.
#include <cstdlib>
#include <string>

#include "tests/media/TaskTestEngine.h"
#include "tests/support/CommandOutput.h"

using namespace vantrel::media;
using vantrel::test::CommandOutput;
using vantrel::test::FFProbeEntries;

namespace {

const char* const ColourEntries = "stream=color_primaries,color_transfer,color_space,color_range";

// The PSNR (dB) of a converted video against its 640x360 source, both turned into RGB
// pictures of the source's size as their own tags say; 0 when ffmpeg fails.
double RgbPsnr(const std::string& AOutput, const std::string& ASource) {
  const std::string Out = CommandOutput(
      "ffmpeg -nostdin -hide_banner -nostats -i '" + AOutput + "' -i '" + ASource +
      "' -lavfi '[0:v]scale=640:360,format=gbrp[a];[1:v]format=gbrp[b];[a][b]psnr' -f null - 2>&1");
  const auto At = Out.find("average:");
  return At == std::string::npos ? 0 : std::strtod(Out.c_str() + At + 8, nullptr);
}

class ColourJoinTest : public vantrel::test::TTaskTest {};

class ColourTest : public vantrel::test::TTaskTest, public testing::WithParamInterface<const char*> {
 protected:
  // Converts the source with the command line's arguments AArgs and with the task's
  // output record AOptions (H.264 at 2000 kbit/s and 25 fps, no sound, added here); the
  // outputs must carry the same tags. Their PSNRs against the source go to AOurs and
  // ATheirs.
  void ConvertBothWays(const std::string& AArgs, TOutputOptions AOptions, double& AOurs, double& ATheirs) {
    const std::string Source = Fixture(GetParam());
    const std::string Theirs = Dir.File("command-line.mp4");
    CommandOutput("ffmpeg -nostdin -v error -y -i '" + Source + "' -c:v libx264 -b:v 2000k -r 25 -c:a aac " +
                  AArgs + " '" + Theirs + "'");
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
    ATheirs = RgbPsnr(Theirs, Source);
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

// Without a filter chain and at the source's size the pictures pass as they are, with
// their colour (nearly lossless at this rate: the picture is no worse than the command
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
  const std::string Theirs = Dir.File("command-line.mp4");
  CommandOutput("ffmpeg -nostdin -v error -y -i '" + First + "' -c:v libx264 -b:v 2000k -r 25 -s 1280x720 '" +
                Theirs + "'");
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

// bt709 8-bit limited range; bt601 8-bit full range; bt2020 with the PQ transfer, 10-bit
// limited range (HEVC); bt709 10-bit full range; no tags at all.
INSTANTIATE_TEST_SUITE_P(Sources, ColourTest,
                         testing::Values("colour-709.mp4", "colour-601-full.mp4", "colour-2020-pq.mp4",
                                         "colour-709-full10.mp4", "colour-untagged.mp4"));

}  // namespace

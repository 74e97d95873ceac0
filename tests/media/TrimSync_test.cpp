// Sound and pictures of a trimmed conversion stay together: a source whose picture flashes
// white and whose sound clicks at each whole second keeps, in a trimmed output, the gap
// between a flash and its click that the untrimmed output has, wherever the trim starts
// between the source's key pictures.
#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "tests/media/TaskTestEngine.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/MadeOnce.h"

using namespace vantrel::media;

namespace {

// 12 s, 25 pictures a second, a key picture every 2 s, H.264 and AAC in MPEG-TS (its times
// start at 1.4 s, the sound's half a picture before the pictures'): a white picture and a
// 10 ms tone at each whole second, black and silence between.
std::string FlashClickSource() {
  return vantrel::test::MadeOnce(
      "ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i \"color=c=black:s=160x120:r=25:d=12,"
      "drawbox=w=iw:h=ih:color=white:t=fill:enable='lt(mod(t\\,1)\\,0.02)'\" -f lavfi -i "
      "\"aevalsrc='if(lt(mod(t\\,1)\\,0.01)\\,0.8*sin(2*PI*1000*t)\\,0)':s=48000:d=12\" -c:v libx264 "
      "-pix_fmt yuv420p -g 50 -keyint_min 50 -sc_threshold 0 -c:a aac -f mpegts {out}",
      ".ts");
}

// The times (seconds) at which ffmpeg's detectors see the pictures turn from black and the
// sound from silence, in the file as it plays.
void FlashesAndClicks(const std::string& AFile, std::vector<double>& AFlashes, std::vector<double>& AClicks) {
  const std::string Log = vantrel::test::CommandOutput(
      "ffmpeg -nostdin -hide_banner -i '" + AFile +
      "' -vf blackdetect=d=0.01:pix_th=0.5 -af silencedetect=n=0.05:d=0.1 -f null - 2>&1");
  // An end that no start follows is the file's end, not a flash or a click.
  const auto Read = [&Log](const char* AEnd, const char* AStart, std::vector<double>& ATimes) {
    std::vector<double> Ends, Starts;
    const std::regex EndText(AEnd), StartText(AStart);
    for (std::sregex_iterator I(Log.begin(), Log.end(), EndText), E; I != E; ++I) Ends.push_back(std::stod((*I)[1]));
    for (std::sregex_iterator I(Log.begin(), Log.end(), StartText), E; I != E; ++I)
      Starts.push_back(std::stod((*I)[1]));
    for (double T : Ends)
      if (!Starts.empty() && Starts.back() > T) ATimes.push_back(T);
  };
  Read("black_end:([0-9.]+)", "black_start:([0-9.]+)", AFlashes);
  Read("silence_end: ([0-9.]+)", "silence_start: ([0-9.]+)", AClicks);
}

// How far (seconds) each click comes after the flash it belongs to (the one within half a
// second of it); empty when no pair is found. ATrace gets both lists.
std::vector<double> ClickAfterFlash(const std::string& AFile, std::string& ATrace) {
  std::vector<double> Flashes, Clicks, Gaps;
  FlashesAndClicks(AFile, Flashes, Clicks);
  ATrace = "flashes";
  for (double F : Flashes) ATrace += " " + std::to_string(F);
  ATrace += ", clicks";
  for (double C : Clicks) ATrace += " " + std::to_string(C);
  for (double C : Clicks)
    for (double F : Flashes)
      if (std::fabs(C - F) < 0.5) Gaps.push_back(C - F);
  return Gaps;
}

class TrimSyncTest : public vantrel::test::TTaskTest {
 protected:
  // Converts ASource from AStart (seconds; 0 untrimmed) for 3 s, or whole, into H.264/AAC MP4.
  std::string Convert(const std::string& ASource, double AStart, const std::string& AName) {
    T = CreateOwned<vantrel::test::TTestTask>(8);
    TInputOptions I;
    if (AStart > 0) I.TimeStart = std::llround(AStart * 1e6);
    EXPECT_TRUE(T->OpenInput(ASource, &I)) << T->LastErrMsg();
    TOutputOptions O;
    if (AStart > 0) O.TimeLength = 3000000;
    O.VideoCodec = "libx264";
    O.AudioCodec = "aac";
    const std::string Out = Dir.File(AName);
    EXPECT_TRUE(T->OpenOutput(Out, &O)) << T->LastErrMsg();
    T->StartConvert(false);
    EXPECT_TRUE(T->Finished()) << T->FatalMessage();
    return Out;
  }
};

}  // namespace

TEST_F(TrimSyncTest, TrimsStartingBetweenKeyPicturesKeepTheSoundWhereTheWholeOutputHasIt) {
  const std::string Source = FlashClickSource();
  ASSERT_FALSE(Source.empty());
  std::string WholeTrace, Trace;
  const std::vector<double> Whole = ClickAfterFlash(Convert(Source, 0, "whole.mp4"), WholeTrace);
  ASSERT_GE(Whole.size(), 10u) << WholeTrace;
  for (const double Start : {0.2, 1.0, 2.2, 3.8}) {
    SCOPED_TRACE(Start);
    const std::vector<double> Gaps =
        ClickAfterFlash(Convert(Source, Start, "trim-" + std::to_string(Start) + ".mp4"), Trace);
    ASSERT_GE(Gaps.size(), 2u) << Trace;
    for (double G : Gaps) EXPECT_NEAR(G, Whole.front(), 0.005) << Trace << "; whole: " << WholeTrace;
  }
}

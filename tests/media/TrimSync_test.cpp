// Sound and pictures of a trimmed conversion stay together: a source whose picture flashes
// white and whose sound clicks at each whole second keeps, in a trimmed output, the gap
// between a flash and its click that it has itself, wherever the trim starts between its
// key pictures, whatever its picture rate and wherever the trim starts against its
// pictures: the output's sound starts at the source time of the output's first picture.
#include <cmath>
#include <ostream>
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

// Each trim's first picture comes 21 ms after its start: the source's pictures start that
// much after its sound.
TEST_F(TrimSyncTest, TrimsStartingBetweenKeyPicturesKeepTheSoundWithItsPictures) {
  const std::string Source = FlashClickSource();
  ASSERT_FALSE(Source.empty());
  std::string SourceTrace, Trace;
  const std::vector<double> InSource = ClickAfterFlash(Source, SourceTrace);
  ASSERT_GE(InSource.size(), 10u) << SourceTrace;
  for (const double Start : {0.2, 1.0, 2.2, 3.8}) {
    SCOPED_TRACE(Start);
    const std::vector<double> Gaps =
        ClickAfterFlash(Convert(Source, Start, "trim-" + std::to_string(Start) + ".mp4"), Trace);
    ASSERT_GE(Gaps.size(), 2u) << Trace;
    for (double G : Gaps) EXPECT_NEAR(G, InSource.front(), 0.005) << Trace << "; source: " << SourceTrace;
  }
}

namespace {

// 8 s of 160x120 pictures at ARate a second (an ffmpeg rate: "25", "30000/1001"), AVideo
// (an ffmpeg encoder) with AAC in MP4, a key picture every 30: the first picture at or after
// each whole second is white, the others black, and a 10 ms tone starts at that picture's
// time, silence between. ADrop (a select expression, or empty) leaves pictures out, the file
// then keeping each picture's own time.
std::string FlashClickAtRate(const std::string& ARate, const std::string& AVideo, const std::string& ADrop) {
  const std::string FirstOfSecond = "ceil(floor(t)*(" + ARate + ")-1e-6)/(" + ARate + ")";
  return vantrel::test::MadeOnce(
      "ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i \"color=c=black:s=160x120:r=" + ARate +
          ":d=8,drawbox=w=iw:h=ih:color=white:t=fill:enable='lt(mod(t+1e-4\\,1)\\,1/(" + ARate + "))'" +
          (ADrop.empty() ? std::string() : ",select='" + ADrop + "'") + "\" -f lavfi -i \"aevalsrc='if(between(t-" +
          FirstOfSecond + "\\,0\\,0.01)\\,0.8*sin(2*PI*1000*t)\\,0)':s=48000:d=8\" -c:v " + AVideo +
          " -pix_fmt yuv420p -g 30 -c:a aac" + (ADrop.empty() ? "" : " -fps_mode vfr") + " {out}",
      ".mp4");
}

struct TTrimStart {
  const char* Name;
  const char* Rate;
  const char* Video;
  const char* Drop;  // pictures left out (a variable rate), or empty
  double Start;      // seconds
};

// Starts on a picture, 5 ms after one and half way to the next one. The variable rate is 30
// pictures a second with every fifth left out: its start lies on the picture before a gap,
// whose next picture comes two thirtieths later. The phone case: 30 pictures a second, H.264
// (its 2.5 s row is the one on a picture above) and HEVC, trims on pictures between key pictures.
const TTrimStart TrimStarts[] = {
    {"Rate25OnPicture", "25", "libx264", "", 2.0},
    {"Rate25After5ms", "25", "libx264", "", 2.005},
    {"Rate25HalfWay", "25", "libx264", "", 2.02},
    {"Rate2997OnPicture", "30000/1001", "libx264", "", 2.002},
    {"Rate2997After5ms", "30000/1001", "libx264", "", 2.007},
    {"Rate2997HalfWay", "30000/1001", "libx264", "", 2.018683},
    {"Rate30OnPicture", "30", "libx264", "", 2.5},
    {"Rate30After5ms", "30", "libx264", "", 2.505},
    {"Rate30HalfWay", "30", "libx264", "", 2.516667},
    {"Rate60OnPicture", "60", "libx264", "", 2.5},
    {"Rate60After5ms", "60", "libx264", "", 2.505},
    {"Rate60HalfWay", "60", "libx264", "", 2.508333},
    {"VariableOnPicture", "30", "libx264", "not(eq(mod(n\\,5)\\,3))", 2.066667},
    {"VariableAfter5ms", "30", "libx264", "not(eq(mod(n\\,5)\\,3))", 2.071667},
    {"VariableHalfWay", "30", "libx264", "not(eq(mod(n\\,5)\\,3))", 2.1},
    {"PhoneH264At3_5", "30", "libx264", "", 3.5},
    {"PhoneH264At4_5", "30", "libx264", "", 4.5},
    {"PhoneHevcAt2_5", "30", "libx265", "", 2.5},
    {"PhoneHevcAt3_5", "30", "libx265", "", 3.5},
    {"PhoneHevcAt4_5", "30", "libx265", "", 4.5},
};

void PrintTo(const TTrimStart& ACase, std::ostream* AOut) { *AOut << ACase.Name << " from " << ACase.Start << " s"; }

class TrimStartSyncTest : public TrimSyncTest, public testing::WithParamInterface<TTrimStart> {};

// In the source each click starts with its flash; in the output the click comes as far from
// its flash as in the source: the output's sound starts at the source time of its first picture.
TEST_P(TrimStartSyncTest, SoundStartsAtTheSourceTimeOfTheFirstPicture) {
  const TTrimStart& C = GetParam();
  const std::string Source = FlashClickAtRate(C.Rate, C.Video, C.Drop);
  ASSERT_FALSE(Source.empty());
  std::string SourceTrace, Trace;
  const std::vector<double> InSource = ClickAfterFlash(Source, SourceTrace);
  ASSERT_GE(InSource.size(), 6u) << SourceTrace;
  const std::vector<double> Gaps = ClickAfterFlash(Convert(Source, C.Start, std::string(C.Name) + ".mp4"), Trace);
  ASSERT_GE(Gaps.size(), 2u) << Trace;
  for (double G : Gaps) EXPECT_NEAR(G, InSource.front(), 0.005) << Trace << "; source: " << SourceTrace;
}

INSTANTIATE_TEST_SUITE_P(RatesAndStarts, TrimStartSyncTest, testing::ValuesIn(TrimStarts),
                         [](const testing::TestParamInfo<TTrimStart>& I) { return std::string(I.param.Name); });

}  // namespace

// Played without sound the pictures and the position follow the system clock: each
// picture shows when the clock reaches its time and stays until the next one's, however
// far that lies; the position runs on through a still and past the last picture, and the
// end comes at the last picture's end. A seek at T, playing or paused, shows the last
// picture at or before T and the time reads T (and runs on from T when playing). Expected
// picture times come from ffprobe.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "media/FFPlay.h"
#include "tests/media/PlayedOnceMore.h"
#include "tests/media/PlayerTestFixture.h"
#include "tests/support/MadeOnce.h"
#include "tests/support/ProbeFixtures.h"

using namespace vantrel::media;

namespace {

// Seconds of the steady clock.
double TimeNow() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct OneClockSource {
  const char* Name;
  const char* Command;  // ffmpeg's arguments before {out}
  const char* Ext;
};

// Each holds a long still: its next picture lies far (2 s, 11 s) after the one before.
const OneClockSource OneClockSources[] = {
    // A slideshow of a picture every 2 s: the last one lasts 2 s past its time.
    {"Vp9SlideshowWebm",
     "-f lavfi -i testsrc2=size=160x120:rate=1/2:duration=8 -c:v libvpx-vp9 -deadline realtime -cpu-used 8 "
     "-b:v 100k -f webm",
     ".webm"},
    // 25/s pictures for a second, none for 10 s, then 25/s for 2 s.
    // A slideshow of a picture every 4 s with sound, the encoder's look-ahead writing every
    // picture after the sound, in Matroska (the sound is not played here).
    {"H264SlideshowAfterSoundMkv",
     "-f lavfi -i testsrc2=size=160x120:rate=1/4:duration=16 -f lavfi -i sine=duration=16 -c:v libx264 -pix_fmt "
     "yuv420p -c:a libopus -f matroska",
     ".mkv"},
    {"H264StepOf10sMp4",
     "-f lavfi -i testsrc2=size=160x120:rate=25:duration=13 -vf \"select='lt(t,1)+gte(t,11)'\" -fps_mode "
     "passthrough -c:v libx264 -pix_fmt yuv420p -g 25 -f mp4",
     ".mp4"},
};

std::string OneClockFile(const OneClockSource& ASource) {
  return vantrel::test::MadeOnce(std::string("ffmpeg -nostdin -loglevel error -y ") + ASource.Command + " {out}",
                                 ASource.Ext);
}

// The pictures' times (seconds) and the end of the last one, as ffprobe reads them.
struct OneClockTimes {
  std::vector<double> Pictures;
  double End = 0;
  double Start = 0;  // the file's start: the player's times count from it
};

OneClockTimes ProbedTimes(const std::string& AFile) {
  OneClockTimes T;
  // Each picture's time, then its duration, one a line.
  std::istringstream Lines(vantrel::test::FFProbeEntries(AFile, "frame=pts_time,pkt_duration_time", "v:0"));
  std::vector<std::string> Values;
  for (std::string Line; std::getline(Lines, Line);)
    if (!Line.empty()) Values.push_back(Line);
  double LastPts = -1, LastDuration = 0;
  for (size_t I = 0; I + 1 < Values.size(); I += 2) {
    const double Pts = std::stod(Values[I]);
    T.Pictures.push_back(Pts);
    if (Pts > LastPts) {
      LastPts = Pts;
      LastDuration = Values[I + 1] == "N/A" ? 0 : std::stod(Values[I + 1]);
    }
  }
  std::sort(T.Pictures.begin(), T.Pictures.end());
  T.Start = std::strtod(vantrel::test::FFProbeEntries(AFile, "format=start_time").c_str(), nullptr);
  if (!T.Pictures.empty()) T.End = LastPts + LastDuration;
  return T;
}

class PlayerOneClock : public vantrel::test::PlayerHeadlessTest,
                       public ::testing::WithParamInterface<OneClockSource> {
 protected:
  void SetUp() override {
    PlayerHeadlessTest::SetUp();
    Player->SetDisableAudio(true);
    detail::SetPlayerShowHook(*Player, [this](double APTS, Int64) {
      std::lock_guard<std::mutex> G(Lock);
      Shown.push_back({APTS, TimeNow()});
    });
    File = OneClockFile(GetParam());
    ASSERT_FALSE(File.empty()) << "ffmpeg made no clip";
    Times = ProbedTimes(File);
    ASSERT_GE(Times.Pictures.size(), 3u) << "ffprobe listed no pictures";
  }
  void TearDown() override {
    Player->Stop(true);
    detail::SetPlayerShowHook(*Player, nullptr);
  }
  struct TShow {
    double Pts, At;  // the picture's time, and when it came on screen (TimeNow)
  };
  std::vector<TShow> ShownCopy() {
    std::lock_guard<std::mutex> G(Lock);
    return Shown;
  }
  // The picture on screen: the last one shown.
  bool LastShown(double& APts) {
    std::lock_guard<std::mutex> G(Lock);
    if (Shown.empty()) return false;
    APts = Shown.back().Pts;
    return true;
  }
  // The last picture at or before ATime (the first one before all).
  double PictureAt(double ATime) const {
    double P = Times.Pictures.front();
    for (const double T : Times.Pictures)
      if (T <= ATime + 1e-6) P = T;
    return P;
  }
  // Plays the clip from its start to its end: what it got wrong.
  vantrel::test::TPlayFaults PlayedFromTheStart() {
    vantrel::test::TPlayFaults Faults;
    {
      std::lock_guard<std::mutex> G(Lock);
      Shown.clear();
    }
    States.clear();
    if (!Player->Open(File, 0, false)) {
      Faults.Wrong("the clip did not open: " + Player->LastErrMsg());
      return Faults;
    }
    if (!PumpUntil([&] { return !ShownCopy().empty(); }, 20)) {
      Faults.Wrong("no picture came");
      Player->Stop(true);
      return Faults;
    }
    const TShow First = ShownCopy().front();
    // The position against the clock from the first picture on, at each look while playing.
    double WorstPosition = 0, WorstAt = 0;
    const bool Ended = PumpUntil(
        [&] {
          if (Has(psEnd) || Has(psStop)) return true;
          const double Clock = First.Pts + TimeNow() - First.At;
          const double Position = Times.Start + Player->CurrentPTS() / 1e6;
          if (Clock > First.Pts + 0.3 && std::fabs(Position - Clock) > std::fabs(WorstPosition)) {
            WorstPosition = Position - Clock;
            WorstAt = Clock;
          }
          return false;
        },
        Times.End + 30);
    const double EndAt = First.Pts + TimeNow() - First.At;
    if (!StopReported()) Faults.Wrong("the stop was never reported");
    char Text[160];
    if (!Ended) {
      Faults.Wrong("the end never came");
      return Faults;
    }
    if (std::fabs(WorstPosition) > 0.3) {
      std::snprintf(Text, sizeof Text, "the position left the clock by %.3f s at %.3f s", WorstPosition, WorstAt);
      Faults.OffTime(Text);
    }
    if (std::fabs(EndAt - Times.End) > 0.5) {
      std::snprintf(Text, sizeof Text, "the end came at %.3f s, the last picture's end %.3f s", EndAt, Times.End);
      Faults.OffTime(Text);
    }
    const std::vector<TShow> Seen = ShownCopy();
    for (const double T : Times.Pictures) {
      const auto It =
          std::find_if(Seen.begin(), Seen.end(), [T](const TShow& S) { return std::fabs(S.Pts - T) < 0.001; });
      // A picture that came too late may be left out for the next.
      if (It == Seen.end()) {
        std::snprintf(Text, sizeof Text, "picture %.3f never showed", T);
        Faults.OffTime(Text);
        continue;
      }
      const double Off = First.Pts + It->At - First.At - T;
      if (std::fabs(Off) <= 0.1) continue;
      std::snprintf(Text, sizeof Text, "picture %.3f showed %.3f s %s", T, std::fabs(Off), Off > 0 ? "late" : "early");
      Faults.OffTime(Text);
    }
    return Faults;
  }
  std::string File;
  OneClockTimes Times;
  std::mutex Lock;
  std::vector<TShow> Shown;
};

TEST_P(PlayerOneClock, PlayedFromTheStartEachPictureShowsAtItsTimeAndThePositionRunsOnToTheEnd) {
  const vantrel::test::TPlayFaults Faults = vantrel::test::PlayedOnceMoreIfOffTime([&] { return PlayedFromTheStart(); });
  for (const std::string& Fault : Faults.All()) ADD_FAILURE() << Fault;
}

TEST_P(PlayerOneClock, APausedSeekShowsTheLastPictureAtOrBeforeItsTargetAndTheTimeReadsTheTarget) {
  ASSERT_TRUE(Player->Open(File, 0, true)) << Player->LastErrMsg();
  ASSERT_TRUE(PumpUntil([&] { return Has(psPause); }, 20)) << "the opening never paused";
  const double Last = Times.Pictures.back();
  const double Inside = (Times.Pictures[Times.Pictures.size() / 2 - 1] + Times.Pictures[Times.Pictures.size() / 2]) / 2;
  // Inside a still, just after a picture, past the last one, and before the first.
  for (const double Target : {Inside, Times.Pictures[1] + 0.001, Last + 0.5, Times.Pictures[2], 0.0}) {
    SCOPED_TRACE("seek to " + std::to_string(Target));
    Player->Seek(static_cast<Int64>(std::llround((Target - Times.Start) * 1e6)), {}, false);
    const double Want = PictureAt(Target);
    double Pts = -1;
    const bool Stood = PumpUntil(
        [&] {
          return !Player->Seeking() && LastShown(Pts) && std::fabs(Pts - Want) < 0.001 &&
                 std::fabs(Times.Start + Player->CurrentPTS() / 1e6 - Target) < 0.01;
        },
        20);
    EXPECT_TRUE(Stood) << "shown " << Pts << " (want " << Want << "), time " << Player->CurrentPTS() / 1e6;
  }
}

TEST_P(PlayerOneClock, PlayingOnFromASeekInsideAStillTheTimeRunsFromTheTargetAndEachPictureComesAtItsTime) {
  // The longest still of the source, and a target a second into it.
  size_t At = 0;
  for (size_t I = 1; I < Times.Pictures.size(); ++I)
    if (Times.Pictures[I] - Times.Pictures[I - 1] > Times.Pictures[At + 1] - Times.Pictures[At]) At = I - 1;
  const double Target = Times.Pictures[At] + 1.0, Next = Times.Pictures[At + 1];
  ASSERT_TRUE(Player->Open(File, 0, false)) << Player->LastErrMsg();
  ASSERT_TRUE(PumpUntil([&] { return !ShownCopy().empty(); }, 20)) << "no picture came";
  Player->Seek(static_cast<Int64>(std::llround((Target - Times.Start) * 1e6)), {}, false);
  ASSERT_TRUE(PumpUntil([&] { return !Player->Seeking(); }, 20)) << "the seek never ended";
  const double Landed = TimeNow();
  // The time runs on from the target, with the clock.
  const bool Ran = PumpUntil([&] { return Times.Start + Player->CurrentPTS() / 1e6 >= Target + 0.9; }, 10);
  EXPECT_TRUE(Ran) << "the time stood at " << Player->CurrentPTS() / 1e6;
  EXPECT_NEAR(TimeNow() - Landed, 0.9, 0.4) << "the time did not run with the clock";
  // Every picture after the still comes when the clock reaches it, and the end at the last
  // one's end.
  ASSERT_TRUE(PumpUntil([&] { return Has(psEnd) || Has(psStop); }, Times.End - Target + 20)) << "the end never came";
  EXPECT_NEAR(Target + TimeNow() - Landed, Times.End, 0.5) << "the end came away from the last picture's end";
  const std::vector<TShow> Seen = ShownCopy();
  for (const double T : Times.Pictures) {
    if (T < Next - 0.001) continue;
    const auto It = std::find_if(Seen.begin(), Seen.end(), [T](const TShow& S) { return std::fabs(S.Pts - T) < 0.001; });
    if (It == Seen.end()) {
      ADD_FAILURE() << "picture " << T << " never showed";
      continue;
    }
    EXPECT_NEAR(Target + It->At - Landed, T, 0.3) << "picture " << T << " came away from its time";
  }
}

INSTANTIATE_TEST_SUITE_P(Sources, PlayerOneClock, ::testing::ValuesIn(OneClockSources),
                         [](const ::testing::TestParamInfo<OneClockSource>& I) { return std::string(I.param.Name); });

}  // namespace

// When pictures are shown: the display time of a queued picture, the refresh step that
// shows, keeps or drops queued pictures, the clocks across a pause, all on an injected
// clock; and picture against sound while a clip plays, also when its first picture comes
// late or pictures come too slowly.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "media/AVFormatAPI.h"
#include "media/FFPlay.h"
#include "tests/media/PlayerTestKit.h"
#include "tests/support/MadeOnce.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPaths.h"

using namespace vantrel::media;
using vantrel::test::CopyMediaFile;
using vantrel::test::FixturePath;
using vantrel::test::SystemSDLFile;
using vantrel::test::TTempDir;

namespace {

// The player's clock stands at a time of the test's choosing (seconds).
class TimingClock {
 public:
  explicit TimingClock(double ASeconds) { Set(ASeconds); }
  ~TimingClock() { detail::SetPlayerClock(nullptr); }
  void Set(double ASeconds) {
    const Int64 Us = std::llround(ASeconds * 1000000);
    detail::SetPlayerClock([Us] { return Us; });
  }
};

constexpr double TimingNoPts = static_cast<double>(INT64_MIN);  // AV_NOPTS_VALUE as a Double

// A queued picture is due when the clock (the master clock, standing at MasterClock) reaches
// its time, however far that lies: the player's own clock stands at 100 s.
struct TargetCase {
  const char* Name;
  bool Paused;
  double Pts, MasterClock;
  double WantTarget;
};

const TargetCase TargetCases[] = {
    {"a picture ahead of the clock is due when the clock reaches it", false, 1.04, 1.0, 100.04},
    {"a picture 11 s ahead waits 11 s: a long step is no jump of the times", false, 12.0, 1.0, 111.0},
    {"a picture 300 s ahead (a gap of the pictures) waits for the clock", false, 310.0, 10.0, 400.0},
    {"a picture at the clock is due now", false, 5.0, 5.0, 100.0},
    {"a late picture is due now", false, 1.0, 1.5, 100.0},
    {"far before the clock (the times started again): now", false, 1.0, 20.0, 100.0},
    {"paused, the clock stands: counted from where it stands", true, 5.5, 5.0, 100.5},
};

class PlayerTimingTable : public ::testing::TestWithParam<TargetCase> {};

TEST_P(PlayerTimingTable, ComputeTargetTime) {
  const TargetCase& C = GetParam();
  SCOPED_TRACE(C.Name);
  TOwned<TCustomPlayer> Player = CreateOwned<TDODodeve>(nullptr);
  TimingClock Clock(100);
  TVideoState S;
  S.paused.store(C.Paused ? 1 : 0);
  const double Master = C.MasterClock;
  detail::SetPlayerMasterClock(*Player, [Master] { return Master; });
  EXPECT_NEAR(detail::PlayerComputeTargetTime(*Player, S, C.Pts), C.WantTarget, 1e-9);
  EXPECT_EQ(S.frame_last_pts, C.Pts);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayerTimingTable, ::testing::ValuesIn(TargetCases),
                         [](const ::testing::TestParamInfo<TargetCase>& I) { return "Case" + std::to_string(I.index); });

struct RefreshCase {
  const char* Name;
  double Now;
  Integer Queued;                     // pictures at slots 0 and 1, read position 0
  double Due[2], Pts[2];
  double Clock;                       // the master clock; below 0: not started yet
  double ClockFrom;                   // slot 0 starts the clock here (below 0: it does not)
  Integer SeekDone, SeekFlushed, FrameDrop;
  bool Dequeue;
  Integer WantQueued, WantReadIndex;  // after the step
  double WantCurrentPts;              // video_current_pts (-1: unchanged)
  Integer WantShown;                  // the slot shown last (-1: none)
  Integer WantSeekDone;
  double WantSkip;                    // skip_frames, from 1: x 1.05 for each picture found late
};

const RefreshCase RefreshCases[] = {
    {"a picture ahead of the clock stays queued", 50, 1, {50.5, 0}, {3.0, 0}, 2.5, -1, 0, 0, 0, true, 1, 0, -1, -1, 0, 1.0},
    // Its display time passed, but the clock (the sound's) has not reached it yet.
    {"the clock, not the display time, decides", 50, 1, {49.0, 0}, {3.0, 0}, 2.9, -1, 0, 0, 0, true, 1, 0, -1, -1, 0, 1.0},
    {"a picture the clock reached is shown", 50, 1, {50.5, 0}, {3.0, 0}, 3.0, -1, 0, 0, 0, true, 0, 1, -1, 0, 0, 1.0},
    {"late pictures show one per refresh", 50, 2, {49.0, 49.04}, {3.0, 3.04}, 3.2, -1, 0, 0, 0, true, 1, 1, -1, 0, 0, 1.0},
    {"frame dropping drops a late one behind another", 49.1, 2, {49.0, 49.04}, {3.0, 3.04}, 3.1, -1, 0, 0, 1, true, 0, 0, -1, 1, 0,
     1.05 * 1.05},
    {"a late one alone shows, and counts", 49.1, 1, {49.0, 0}, {3.0, 0}, 3.1, -1, 0, 0, 1, true, 0, 1, -1, 0, 0, 1.05},
    {"stale pictures drop after a seek", 50, 2, {0, 0}, {3.0, 3.04}, 3.1, -1, 1, 0, 0, true, 0, 0, -1, -1, 1, 1.05 * 1.05},
    // The flush clears display times only once the decoder reaches it, which needs room
    // in the queue: stale pictures due far off go at once all the same.
    {"stale pictures not due yet drop after a seek", 50, 2, {3050, 3050.04}, {3.0, 3.04}, 0, -1, 1, 0, 0, true, 0, 0, -1, -1, 1,
     1.05 * 1.05},
    // A seek into a still: the clock starts at the target, not at the picture's own time.
    {"the first picture after the seek starts the clock at the target", 50, 1, {0, 0}, {8.0, 0}, -1, 9.5, 1, 1, 0, true, 0, 1,
     9.5, 0, 0, 1.0},
    {"the clock not started: the picture shows at once", 50, 1, {50.5, 0}, {8.0, 0}, -1, -1, 0, 0, 0, true, 0, 1, -1, 0, 0, 1.0},
    {"a repaint leaves the queue", 50, 1, {49.0, 0}, {3.0, 0}, 3.1, -1, 0, 0, 0, false, 1, 0, -1, -1, 0, 1.0},
};

class PlayerRefreshTable : public ::testing::TestWithParam<RefreshCase> {};

TEST_P(PlayerRefreshTable, VideoRefresh) {
  const RefreshCase& C = GetParam();
  SCOPED_TRACE(C.Name);
  TOwned<TCustomPlayer> Player = CreateOwned<TDODodeve>(nullptr);
  Player->framedrop = C.FrameDrop;
  TimingClock Clock(C.Now);
  AVStream Video{};
  TVideoState S;
  S.video_st = &Video;
  S.video_current_pts = -1;
  S.clock_started = C.Clock >= 0;
  const double Master = C.Clock;
  detail::SetPlayerMasterClock(*Player, [Master] { return Master; });
  S.pictq_size = C.Queued;
  for (int I = 0; I < 2; ++I) {
    S.pictq[I].due_clock = C.Due[I];
    S.pictq[I].pts = C.Pts[I];
  }
  if (C.ClockFrom >= 0) S.pictq[0].clock_from = C.ClockFrom;
  S.video_clock = C.Pts[C.Queued - 1] + 0.04;
  S.seek_done.store(C.SeekDone);
  S.seek_flushed.store(C.SeekFlushed);
  detail::PlayerVideoRefresh(*Player, S, C.Dequeue);
  EXPECT_EQ(S.pictq_size, C.WantQueued);
  EXPECT_EQ(S.pictq_rindex, C.WantReadIndex);
  EXPECT_DOUBLE_EQ(S.video_current_pts, C.WantCurrentPts);
  EXPECT_EQ(S.pictq_shown, C.WantShown);
  EXPECT_EQ(S.seek_done.load(), C.WantSeekDone);
  EXPECT_NEAR(S.skip_frames.load(), C.WantSkip, 1e-5);
  if (C.ClockFrom >= 0) {
    // The clock runs on from the target.
    EXPECT_TRUE(S.clock_started);
    EXPECT_NEAR(S.video_current_pts_drift, C.ClockFrom - C.Now, 1e-9);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayerRefreshTable, ::testing::ValuesIn(RefreshCases),
                         [](const ::testing::TestParamInfo<RefreshCase>& I) { return "Case" + std::to_string(I.index); });

TEST(PlayerPauseClock, AResumeContinuesTheVideoClockWhereItStood) {
  TOwned<TCustomPlayer> Player = CreateOwned<TDODodeve>(nullptr);
  TimingClock Clock(50);
  TVideoState S;
  // A picture of PTS 5 shown at 50 s; the clock runs on to 5.5 at 50.5 s.
  S.video_current_pts = 5;
  S.video_current_pts_drift = 5 - 50;
  S.frame_timer = 50.04;
  Clock.Set(50.5);
  EXPECT_NEAR(Player->GetVideoClock(&S), 5.5, 1e-9);
  detail::PlayerStreamPause(*Player, S);
  EXPECT_EQ(S.paused.load(), 1);
  // Paused: the clock stands where it ran to (a picture standing for a later time, or
  // the sound outlasting the pictures, keeps the time reached), not back at the picture.
  Clock.Set(60);
  EXPECT_NEAR(Player->GetVideoClock(&S), 5.5, 1e-9);
  // This demuxer cannot pause (-38): the clock's time stays where it was paused, and the
  // pictures are put off by the 9.5 s of the pause alone.
  S.read_pause_return = AVERROR(ENOSYS);
  detail::PlayerStreamPause(*Player, S);
  EXPECT_EQ(S.paused.load(), 0);
  EXPECT_NEAR(S.video_current_pts, 5.5, 1e-9);
  EXPECT_NEAR(S.video_current_pts_drift, 5.5 - 60, 1e-9);
  EXPECT_NEAR(S.frame_timer, 50.04 + 9.5, 1e-9);
  Clock.Set(61);
  EXPECT_NEAR(Player->GetVideoClock(&S), 6.5, 1e-9);
}

// Opened paused at 50 s with two pictures queued but none on screen yet, resumed at 51 s:
// the pictures are due a second later than they were, not the clock's whole time later.
// Paused again and resumed before any picture showed, the same for that pause.
TEST(PlayerPauseClock, AResumeBeforeTheFirstPictureShowsCountsThePauseFromItsStart) {
  TOwned<TCustomPlayer> Player = CreateOwned<TDODodeve>(nullptr);
  TimingClock Clock(51);
  AVStream Video{};
  TVideoState S;
  S.video_st = &Video;
  S.paused.store(1);
  S.pause_started = 50;
  S.frame_timer = 50.04;
  S.pictq_size = 2;
  S.pictq[0].due_clock = 50;
  S.pictq[1].due_clock = 50.04;
  detail::PlayerStreamPause(*Player, S);
  EXPECT_EQ(S.paused.load(), 0);
  EXPECT_NEAR(S.frame_timer, 51.04, 1e-9);
  EXPECT_NEAR(S.pictq[0].due_clock, 51, 1e-9);
  EXPECT_NEAR(S.pictq[1].due_clock, 51.04, 1e-9);
  // No picture shown: the clock stands at the start.
  EXPECT_NEAR(Player->GetVideoClock(&S), 0, 1e-9);
  Clock.Set(51.01);
  detail::PlayerStreamPause(*Player, S);
  EXPECT_EQ(S.paused.load(), 1);
  EXPECT_NEAR(Player->GetVideoClock(&S), 0, 1e-9);
  Clock.Set(53.01);
  detail::PlayerStreamPause(*Player, S);
  EXPECT_NEAR(S.frame_timer, 53.04, 1e-9);
  EXPECT_NEAR(S.pictq[0].due_clock, 53, 1e-9);
}

TEST(PlayerPauseClock, ADemuxerThatPausesTakesThePtsFromTheDrift) {
  TOwned<TCustomPlayer> Player = CreateOwned<TDODodeve>(nullptr);
  TimingClock Clock(60);
  TVideoState S;
  S.paused.store(1);
  S.read_pause_return = 0;
  S.video_current_pts = 5;
  S.video_current_pts_drift = 5 - 50;
  S.frame_timer = 50.04;
  detail::PlayerStreamPause(*Player, S);
  EXPECT_EQ(S.paused.load(), 0);
  EXPECT_NEAR(S.video_current_pts, 60 - 45, 1e-9);
  EXPECT_NEAR(S.video_current_pts_drift, -45, 1e-9);
  EXPECT_NEAR(S.frame_timer, 60.04, 1e-9);
}

// Picture against sound: each shown picture's PTS less the sound's PTS at the time it was
// shown (the audio hook's PTS over time, interpolated), from 0.5 s of the clip on; the
// sync fixture plays to its end. AWork runs for each picture decoded for the screen.
struct TSyncRun {
  std::vector<double> Ahead;  // per picture, seconds; below 0: behind the sound
  size_t Sounds = 0, Pictures = 0;
};
TSyncRun PlaySyncClip(const std::function<void(const TVideoState&)>& AWork) {
  TSyncRun Run;
  TTempDir Dir;
  // The disk writer at the pace of a sound card: 1024 samples at 48 kHz each 21 ms.
  vantrel::test::UseHeadlessSDL(Dir.File("audio.raw"));
  setenv("SDL_DISKAUDIODELAY", "21", 1);
  CopyMediaFile(SystemSDLFile(), Dir.File("libSDL-1.2.so.0"));
  TOwned<TCustomPlayer> Player = CreateOwned<TDODodeve>(nullptr);
  EXPECT_TRUE(Player->LoadAVLib(Dir.Path(), true)) << Player->LastErrMsg();
  if (!Player->AVLibLoaded()) return Run;
  using Clk = std::chrono::steady_clock;
  const Clk::time_point T0 = Clk::now();
  auto Secs = [T0] { return std::chrono::duration<double>(Clk::now() - T0).count(); };
  std::mutex Lock;
  std::vector<std::pair<double, double>> Sound, Shown;  // (time, PTS) in seconds
  bool Ended = false;
  Player->SetAudioHook(true);
  Player->OnAudioHook = [&](TObject*, Int64 APTS, uint8_t*, Integer, Integer, Integer) {
    std::lock_guard<std::mutex> G(Lock);
    Sound.push_back({Secs(), APTS / 1e6});
  };
  Player->OnState = [&](TObject*, TPlayState AState) { Ended |= AState == psEnd; };
  // The show hook runs on the play thread: set before it starts; the file's start time
  // is read there (the open made it before that thread began).
  detail::SetPlayerShowHook(*Player, [&](double APTS, Int64) {
    const double Start = Player->VideoState()->StartTime / 1e6;
    std::lock_guard<std::mutex> G(Lock);
    Shown.push_back({Secs(), APTS - Start});
  });
  if (AWork) detail::SetPlayerPictureWork(*Player, AWork);
  if (!Player->Open(FixturePath("sync.mp4"), 0, false)) {
    ADD_FAILURE() << Player->LastErrMsg();
    detail::SetPlayerShowHook(*Player, nullptr);
    detail::SetPlayerPictureWork(*Player, nullptr);
    return Run;
  }
  const auto End = Clk::now() + std::chrono::seconds(30);
  while (!Ended && Clk::now() < End) CheckSynchronize(10);
  EXPECT_TRUE(Ended) << "the clip did not play to its end";
  Player->Stop(true);
  detail::SetPlayerShowHook(*Player, nullptr);
  detail::SetPlayerPictureWork(*Player, nullptr);
  Run.Sounds = Sound.size();
  Run.Pictures = Shown.size();
  for (const auto& [Time, Pts] : Shown) {
    if (Pts < 0.5) continue;
    auto After = std::lower_bound(Sound.begin(), Sound.end(), std::make_pair(Time, -1e9));
    if (After == Sound.begin() || After == Sound.end()) continue;
    const auto& [T1, P1] = *(After - 1);
    const auto& [T2, P2] = *After;
    const double SoundPts = T2 > T1 ? P1 + (P2 - P1) * (Time - T1) / (T2 - T1) : P1;
    Run.Ahead.push_back(Pts - SoundPts);
  }
  return Run;
}

TEST(PlayerSync, PicturesFollowTheSound) {
  const TSyncRun Run = PlaySyncClip(nullptr);
  ASSERT_GT(Run.Sounds, 50u);
  ASSERT_GT(Run.Pictures, 50u);
  ASSERT_GT(Run.Ahead.size(), 40u);
  std::vector<double> Errors;
  for (double A : Run.Ahead) Errors.push_back(std::fabs(A));
  const double Worst = *std::max_element(Errors.begin(), Errors.end());
  const double MostAhead = *std::max_element(Run.Ahead.begin(), Run.Ahead.end());
  std::nth_element(Errors.begin(), Errors.begin() + Errors.size() / 2, Errors.end());
  EXPECT_LE(Errors[Errors.size() / 2], 0.040);
  RecordProperty("median_ms", std::to_string(Errors[Errors.size() / 2] * 1000));
  RecordProperty("worst_ms", std::to_string(Worst * 1000));
  RecordProperty("most_ahead_ms", std::to_string(MostAhead * 1000));
  // Ahead of the sound is the player's own timing: none past 200 ms. Behind it is also
  // where a busy machine holds pictures back (a decoder slow to start, the display thread
  // not run for a moment): nearly all within 200 ms, none past half a second.
  EXPECT_LE(MostAhead, 0.200);
  const size_t Most = Errors.size() * 95 / 100;
  std::nth_element(Errors.begin(), Errors.begin() + Most, Errors.end());
  EXPECT_LE(Errors[Most], 0.200);
  EXPECT_LE(Worst, 0.500);
}

// The first picture comes 0.4 s late, as from a decoder slow to start on a busy machine:
// the pictures catch up with the sound and go on with it, none running ahead of it.
TEST(PlayerSync, PicturesFollowTheSoundAfterASlowStart) {
  bool First = true;
  const TSyncRun Run = PlaySyncClip([&First](const TVideoState&) {
    if (std::exchange(First, false)) std::this_thread::sleep_for(std::chrono::milliseconds(400));
  });
  ASSERT_GT(Run.Ahead.size(), 40u);
  const double MostAhead = *std::max_element(Run.Ahead.begin(), Run.Ahead.end());
  RecordProperty("most_ahead_ms", std::to_string(MostAhead * 1000));
  EXPECT_LE(MostAhead, 0.200);
  // In step over the clip's second half.
  std::vector<double> Late;
  for (size_t I = Run.Ahead.size() / 2; I < Run.Ahead.size(); ++I) Late.push_back(std::fabs(Run.Ahead[I]));
  std::nth_element(Late.begin(), Late.begin() + Late.size() / 2, Late.end());
  EXPECT_LE(Late[Late.size() / 2], 0.040);
}

}  // namespace

namespace {

// Pictures that take longer to prepare than they last: with frame dropping on, late
// pictures make the decoder skip, and what is shown keeps up with the sound.
TEST(PlayerSync, ASlowPictureStepSkipsPicturesAndStaysWithTheSound) {
  TTempDir Dir;
  vantrel::test::UseHeadlessSDL(Dir.File("audio.raw"));
  setenv("SDL_DISKAUDIODELAY", "21", 1);
  CopyMediaFile(SystemSDLFile(), Dir.File("libSDL-1.2.so.0"));
  const std::string Clip = Dir.File("slow.mp4");
  const std::string Cmd =
      "ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc=size=160x120:rate=25:duration=10 -f lavfi -i "
      "sine=frequency=440:sample_rate=48000:duration=10 -ac 2 -c:v libx264 -pix_fmt yuv420p -g 25 -c:a aac "
      "-shortest {out}";
  ASSERT_TRUE(vantrel::test::MadeOnceAs(Cmd, Clip)) << Cmd;
  TOwned<TCustomPlayer> Player = CreateOwned<TDODodeve>(nullptr);
  ASSERT_TRUE(Player->LoadAVLib(Dir.Path(), true)) << Player->LastErrMsg();
  Player->framedrop = 1;
  // Each picture kept takes 100 ms: at most 10 of the 25 a second get through.
  detail::SetPlayerPictureWork(*Player,
                               [](const TVideoState&) { std::this_thread::sleep_for(std::chrono::milliseconds(100)); });
  using Clk = std::chrono::steady_clock;
  const Clk::time_point T0 = Clk::now();
  auto Secs = [T0] { return std::chrono::duration<double>(Clk::now() - T0).count(); };
  std::mutex Lock;
  std::vector<std::pair<double, double>> Sound, Shown;  // (time, PTS) in seconds
  float MostSkipped = 1;
  bool Ended = false;
  Player->SetAudioHook(true);
  Player->OnAudioHook = [&](TObject*, Int64 APTS, uint8_t*, Integer, Integer, Integer) {
    std::lock_guard<std::mutex> G(Lock);
    Sound.push_back({Secs(), APTS / 1e6});
  };
  Player->OnState = [&](TObject*, TPlayState AState) { Ended |= AState == psEnd; };
  // The show hook runs on the play thread: set before it starts.
  detail::SetPlayerShowHook(*Player, [&](double APTS, Int64) {
    TVideoState* State = Player->VideoState();
    const double Start = State->StartTime / 1e6;
    std::lock_guard<std::mutex> G(Lock);
    Shown.push_back({Secs(), APTS - Start});
    MostSkipped = std::max(MostSkipped, State->skip_frames.load());
  });
  ASSERT_TRUE(Player->Open(Clip, 0, false)) << Player->LastErrMsg();
  const auto End = Clk::now() + std::chrono::seconds(60);
  while (!Ended && Clk::now() < End) CheckSynchronize(10);
  ASSERT_TRUE(Ended);
  Player->Stop(true);
  detail::SetPlayerShowHook(*Player, nullptr);
  detail::SetPlayerPictureWork(*Player, nullptr);
  EXPECT_GT(MostSkipped, 1.5f) << "late pictures did not make the decoder skip";
  // Once the skipping has settled (the second half), the pictures follow the sound.
  std::vector<double> Errors;
  for (const auto& [Time, Pts] : Shown) {
    if (Pts < 5) continue;
    auto After = std::lower_bound(Sound.begin(), Sound.end(), std::make_pair(Time, -1e9));
    if (After == Sound.begin() || After == Sound.end()) continue;
    const auto& [T1, P1] = *(After - 1);
    const auto& [T2, P2] = *After;
    const double SoundPts = T2 > T1 ? P1 + (P2 - P1) * (Time - T1) / (T2 - T1) : P1;
    Errors.push_back(std::fabs(Pts - SoundPts));
  }
  ASSERT_GT(Errors.size(), 10u) << "too few pictures shown in the second half";
  std::nth_element(Errors.begin(), Errors.begin() + Errors.size() / 2, Errors.end());
  RecordProperty("median_ms", std::to_string(Errors[Errors.size() / 2] * 1000));
  // A picture takes 100 ms and two wait in the queue: up to about 0.3 s behind is the
  // step's own cost; without skipping the gap would grow past 5 s here.
  EXPECT_LE(Errors[Errors.size() / 2], 0.5);
}

}  // namespace

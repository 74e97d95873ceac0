// Seeking lands on the picture at the asked time, also in a clip whose only key frame is
// its first picture: the picture shown, the position reported and the sound all start
// there.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "media/FFPlay.h"
#include "platform/ui/Graphics.h"
#include "tests/media/PlayerTestFixture.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/MadeOnce.h"
#include "tests/support/Watchdog.h"

using namespace vantrel::media;

namespace {

// A 4 s clip at 25 pictures a second with one key frame and a sine tone; picture n is a
// flat grey of luma 16 + 2n, so its grey level tells which picture is on screen.
std::string MakeOneKeyFrameClip(const std::string& AFolder) {
  const std::string Clip = AFolder + "/onekey.mp4";
  return vantrel::test::MakeCountingClip(Clip, 4, 0) ? Clip : std::string();
}

int PictureNumberOf(TBitmap* ABmp) { return vantrel::test::CountingClipPicture(ABmp); }

class PlayerSeekTest : public vantrel::test::PlayerShownTest {
 protected:
  void SetUp() override {
    PlayerShownTest::SetUp();
    Clip = MakeOneKeyFrameClip(Dir.Path());
    ASSERT_FALSE(Clip.empty());
    Player->OnPosition = [this](TObject*, Int64 APTS) { Positions.push_back(APTS); };
  }
  // The picture on screen, -1 for none.
  int OnScreen() {
    Int64 Pts = -1;
    TBitmap* Bmp = Player->CurrentFrame(Pts);
    return Bmp->Width() > 0 ? PictureNumberOf(Bmp) : -1;
  }
  // The picture on screen and the last position reported, for a failure.
  std::string Seen() {
    return "picture " + std::to_string(OnScreen()) + " on screen, " + std::to_string(ShownCount()) +
           " shown, the last position " + (Positions.empty() ? "none" : std::to_string(Positions.back()));
  }
  std::string Clip;
  std::vector<Int64> Positions;
  std::mutex SoundLock;
  std::vector<Int64> Sound;  // the times of the decoded sound blocks
};

// Paused, a seek shows the picture at the target (past the last picture, the last one)
// and its position reads the target.
TEST_F(PlayerSeekTest, APausedSeekShowsThePictureAtTheTarget) {
  struct TCase {
    Int64 Target;    // microseconds
    int Picture;     // the picture that must be on screen
  };
  // The picture at a time is the last one starting at or before it.
  const TCase Cases[] = {{2000000, 50}, {2500000, 62}, {3000000, 75}, {1000000, 25}, {3990000, 99}, {4000000, 99}};
  ASSERT_TRUE(Player->Open(Clip, 0, true)) << Player->LastErrMsg();
  ASSERT_TRUE(PumpUntil([&] { return Has(psPause); }, 10));
  // The pause comes once the first pictures are decoded; the first is on screen soon after.
  ASSERT_TRUE(PumpUntil([&] { return ShownCount() > 0; }, 10));
  // A second picture of the paused start must not come: nothing to wait for.
  PumpFor(0.2);
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Target);
    const size_t Before = ShownCount();
    Player->Seek(C.Target, {}, true);
    ASSERT_TRUE(PumpUntil([&] { return ShownCount() > Before; }, 10));
    EXPECT_TRUE(PumpUntil([&] { return !Positions.empty() && std::llabs(Positions.back() - C.Target) <= 1000; }, 10,
                          [&] { return Seen(); }));
    // Nor a second picture after the seek's.
    PumpFor(0.2);
    const std::vector<double> After = ShownSince(Before);
    ASSERT_EQ(After.size(), 1u);
    EXPECT_NEAR(After[0], C.Picture * 0.04, 0.001);
    Int64 Pts = -1;
    TBitmap* Bmp = Player->CurrentFrame(Pts);
    ASSERT_GT(Bmp->Width(), 0);
    EXPECT_EQ(PictureNumberOf(Bmp), C.Picture);
    EXPECT_NEAR(double(Pts), C.Picture * 40000.0, 1000);
    ASSERT_FALSE(Positions.empty());
    EXPECT_NEAR(double(Positions.back()), double(C.Target), 1000);
    EXPECT_TRUE(Player->Paused());
    EXPECT_FALSE(Player->Seeking());
  }
}

// Playing, the first picture after the seek is the target's, and the sound starts there
// too: its first decoded block after the seek begins at the target.
TEST_F(PlayerSeekTest, APlayingSeekStartsPictureAndSoundAtTheTarget) {
  Player->SetAudioHook(true);
  Player->OnAudioHook = [&](TObject*, Int64 APTS, uint8_t*, Integer, Integer, Integer) {
    std::lock_guard<std::mutex> G(SoundLock);
    Sound.push_back(APTS);
  };
  ASSERT_TRUE(Player->Open(Clip, 0, false)) << Player->LastErrMsg();
  ASSERT_TRUE(PumpUntil([&] { return ShownCount() > 2; }, 10));
  size_t SoundBefore;
  {
    std::lock_guard<std::mutex> G(SoundLock);
    SoundBefore = Sound.size();
  }
  const size_t Before = ShownCount();
  Player->Seek(2500000, {}, true);
  ASSERT_TRUE(PumpUntil([&] { return ShownCount() > Before + 5; }, 10));
  // Pictures from before the seek are near the start; the first one past them is the
  // one on screen at 2.5 s, picture 62 (2.48 s to 2.52 s).
  double First = -1;
  for (double P : ShownSince(Before))
    if (P > 1.0) {
      First = P;
      break;
    }
  EXPECT_NEAR(First, 2.48, 0.001);
  // The first sound of the seek is where the times jump: the sound before it may have
  // played on for a while on a slow machine.
  std::lock_guard<std::mutex> G(SoundLock);
  Int64 FirstSound = -1;
  for (size_t I = std::max<size_t>(SoundBefore, 1); I < Sound.size(); ++I)
    if (Sound[I] < Sound[I - 1] || Sound[I] - Sound[I - 1] > 300000) {
      FirstSound = Sound[I];
      break;
    }
  EXPECT_NEAR(double(FirstSound), 2500000.0, 1000);
}

}  // namespace

namespace {

// The position reported is the clock, not the time of the picture on screen: paused it
// stands, and the picture on screen is the last one at or before it; playing on, it runs
// past the last picture (99, at 3.96 s) to that picture's end (4 s, ffprobe's length).
TEST_F(PlayerSeekTest, PositionsFollowTheClockAndStandWhilePaused) {
  ASSERT_TRUE(Player->Open(Clip, 0, false)) << Player->LastErrMsg();
  ASSERT_TRUE(PumpUntil([&] { return !Positions.empty() && Positions.back() >= 1000000; }, 10));
  Player->Pause();
  // Paused: two looks a little apart read the same, once the pause took hold.
  Int64 Stood = -1;
  ASSERT_TRUE(PumpUntil(
      [&] {
        const Int64 Now = Player->CurrentPTS();
        const bool Same = Now == Stood;
        Stood = Now;
        if (!Same) PumpFor(0.1);
        return Same;
      },
      10))
      << "the position did not stand while paused";
  Player->Resume();
  ASSERT_TRUE(PumpUntil([&] { return Has(psEnd); }, 15));
  EXPECT_TRUE(PumpUntil([&] { return Player->CurrentPTS() >= 4000000 - 20000; }, 5))
      << "the position stood at " << Player->CurrentPTS();
  EXPECT_LE(Positions.back(), 4000000) << "a position past the file's end";
  // Playing, the positions only grew.
  for (size_t I = 1; I < Positions.size(); ++I) EXPECT_GE(Positions[I], Positions[I - 1] - 1000) << I;
}

// Sound that goes on a second past the last picture: the position follows it from the
// last picture's time on to the end of the file (its length, ffprobe), never past it.
TEST_F(PlayerSeekTest, SoundPastTheLastPictureTakesThePositionToTheEnd) {
  const std::string Longer = Dir.File("longer-sound.mp4");
  ASSERT_TRUE(vantrel::test::MadeOnceAs(
      "ffmpeg -nostdin -loglevel error -y -f lavfi -i color=c=gray:size=64x48:rate=25:duration=1 "
      "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=2 -c:v libx264 -c:a aac {out}",
      Longer));
  const double Probed =
      std::atof(vantrel::test::CommandOutput("ffprobe -v error -show_entries format=duration -of csv=p=0 '" + Longer + "'")
                    .c_str());
  ASSERT_GT(Probed, 1.9);
  const Int64 End = std::llround(Probed * 1000000);
  // Sound in real time: the disk writer runs ahead of the clock.
  vantrel::test::UseHeadlessSDL();
  ASSERT_TRUE(Player->Open(Longer, 0, false)) << Player->LastErrMsg();
  ASSERT_TRUE(PumpUntil([&] { return !Positions.empty() && Positions.back() == End; }, 15));
  // Nor may it go past the end: nothing to wait for but time.
  PumpFor(0.3);
  EXPECT_EQ(Positions.back(), End);
  EXPECT_TRUE(std::any_of(Positions.begin(), Positions.end(), [](Int64 P) { return P > 1200000 && P < 1900000; }));
  EXPECT_LE(*std::max_element(Positions.begin(), Positions.end()), End);
}

// Seeks asked one after another faster than the demuxer seeks, as a drag asks them:
// the last one wins. Paused, the picture that stays on screen is the last target's and
// its time is the position reported; a seek that waits returns with its own picture on
// screen, playing or paused.
TEST_F(PlayerSeekTest, TheLastOfSeeksAskedInARowWins) {
  struct TCase {
    const char* Name;
    bool Paused;
    bool LastWaits;
  };
  const TCase Cases[] = {{"paused, a drag's seeks", true, false},
                         {"paused, the last one waits", true, true},
                         {"playing, the last one waits", false, true}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    States.clear();
    ASSERT_TRUE(Player->Open(Clip, 0, C.Paused)) << Player->LastErrMsg();
    if (C.Paused) {
      ASSERT_TRUE(PumpUntil([&] { return Has(psPause); }, 10));
    }
    ASSERT_TRUE(PumpUntil([&] { return ShownCount() > 0; }, 10));
    const size_t Before = ShownCount();
    // Pictures 10, 20, ... 90, then 62 (2.48 s to 2.52 s).
    for (int Picture = 10; Picture < 100; Picture += 10) Player->Seek(Int64{Picture} * 40000);
    Player->Seek(Int64{2500000}, {}, C.LastWaits);
    if (C.LastWaits) {
      // On its return the picture at the target has been on screen.
      EXPECT_FALSE(Player->Seeking());
      const std::vector<double> Now = ShownSince(Before);
      EXPECT_TRUE(std::any_of(Now.begin(), Now.end(), [](double P) { return std::fabs(P - 2.48) < 0.001; }));
      if (C.Paused) {
        ASSERT_FALSE(Now.empty());
        EXPECT_NEAR(Now.back(), 2.48, 0.001);
      }
    } else {
      ASSERT_TRUE(PumpUntil([&] { return !Player->Seeking(); }, 10));
    }
    if (C.Paused) {
      EXPECT_TRUE(PumpUntil([&] { return OnScreen() == 62 && !Positions.empty() && Positions.back() == 2500000; }, 10,
                            [&] { return Seen(); }));
      Int64 Pts = -1;
      TBitmap* Bmp = Player->CurrentFrame(Pts);
      ASSERT_GT(Bmp->Width(), 0);
      EXPECT_EQ(PictureNumberOf(Bmp), 62);
      ASSERT_FALSE(Positions.empty());
      EXPECT_EQ(Positions.back(), 2500000);
      EXPECT_TRUE(Player->Paused());
    } else {
      // Playing on from the target: no picture from before it shows after it (a few
      // pictures on).
      const auto PlayedOn = [&] {
        const std::vector<double> Now = ShownSince(Before);
        const auto At = std::find_if(Now.begin(), Now.end(), [](double P) { return std::fabs(P - 2.48) < 0.001; });
        return At != Now.end() && Now.end() - At > 5;
      };
      EXPECT_TRUE(PumpUntil(PlayedOn, 10, [&] { return Seen(); }));
      const std::vector<double> Now = ShownSince(Before);
      const auto At = std::find_if(Now.begin(), Now.end(), [](double P) { return std::fabs(P - 2.48) < 0.001; });
      ASSERT_NE(At, Now.end());
      EXPECT_TRUE(std::all_of(At, Now.end(), [](double P) { return P >= 2.479; }));
    }
    Player->Stop(true);
  }
}

// A step and right after it a seek that waits, as a caller asks them while playing: the
// step's pause comes meanwhile, before or after the seek is asked, and the seek's picture
// still comes on screen and ends the wait. Picture 8 (0.32 s to 0.36 s) is at 0.35 s.
TEST_F(PlayerSeekTest, AWaitingSeekRightAfterAStepShowsItsPicture) {
  const int GapsMs[] = {0, 1, 10, 145};
  for (int Round = 0; Round < 3; ++Round) {
    for (int Gap : GapsMs) {
      SCOPED_TRACE("round " + std::to_string(Round) + ", " + std::to_string(Gap) + " ms between");
      ASSERT_TRUE(Player->Open(Clip, 0, false)) << Player->LastErrMsg();
      // A few pictures into the play.
      ASSERT_TRUE(PumpUntil([&] { return Player->CurrentPTS() >= 120000; }, 10, [&] { return Seen(); }));
      Player->StepToNextFrame();
      if (Gap > 0) std::this_thread::sleep_for(std::chrono::milliseconds(Gap));
      {
        // A wait that never ends ends the test program instead.
        vantrel::test::TWatchdog Watch("a waiting seek after a step", std::chrono::seconds(30));
        Player->Seek(Int64{350000}, {}, true);
      }
      EXPECT_FALSE(Player->Seeking());
      EXPECT_TRUE(PumpUntil([&] { return OnScreen() == 8 && Player->Paused(); }, 10, [&] { return Seen(); }));
      Int64 Pts = -1;
      TBitmap* Bmp = Player->CurrentFrame(Pts);
      ASSERT_GT(Bmp->Width(), 0);
      EXPECT_EQ(PictureNumberOf(Bmp), 8);
      EXPECT_NEAR(double(Pts), 320000.0, 1000);
      EXPECT_TRUE(Player->Paused());
      Player->Stop(true);
    }
  }
}

// A relative seek goes from the picture on screen (the master clock, here the video's)
// forwards or backwards; past either end it shows the first or the last picture.
TEST_F(PlayerSeekTest, ARelativeSeekMovesFromThePictureOnScreen) {
  struct TCase {
    double Delta;  // seconds
    int Picture;   // on screen afterwards
  };
  const TCase Cases[] = {{1.0, 75}, {-1.5, 37}, {-5.0, 0}, {10.0, 99}};
  Player->set_av_sync_type(AV_SYNC_VIDEO_MASTER);
  ASSERT_TRUE(Player->Open(Clip, 0, true)) << Player->LastErrMsg();
  ASSERT_TRUE(PumpUntil([&] { return Has(psPause); }, 10));
  Player->Seek(2000000, {}, true);
  ASSERT_TRUE(PumpUntil([&] { return !Positions.empty() && Positions.back() == 2000000; }, 10));
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Delta);
    const size_t Before = ShownCount();
    Player->Seek(C.Delta, {}, true);
    ASSERT_TRUE(PumpUntil([&] { return ShownCount() > Before; }, 10));
    EXPECT_TRUE(PumpUntil([&] { return OnScreen() == C.Picture; }, 10, [&] { return Seen(); }));
    Int64 Pts = -1;
    TBitmap* Bmp = Player->CurrentFrame(Pts);
    ASSERT_GT(Bmp->Width(), 0);
    EXPECT_EQ(PictureNumberOf(Bmp), C.Picture);
    EXPECT_NEAR(double(Pts), C.Picture * 40000.0, 1000);
  }
}

// A relative byte seek: the bytes the file's bit rate gives for the seconds, from where
// the input stands.
TEST(PlayerByteSeek, TheTargetFollowsTheBitRate) {
  struct TCase {
    const char* Name;
    Int64 Here;
    double Delta;
    Int64 BitRate;
    Int64 Want;
  };
  const TCase Cases[] = {
      {"forward", 1000000, 2.0, 800000, 1200000},
      {"backward", 1000000, -2.0, 800000, 800000},
      {"no bit rate: 180000 bytes a second", 1000000, 1.5, 0, 1270000},
      {"rounded to the nearest byte", 10, 1.0, 12, 12},
      {"past the start: the first byte", 100000, -10.0, 800000, 0},
      {"past the end: left to the demuxer", 1000, 1000.0, 8000, 1001000},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(RelativeByteSeekTarget(C.Here, C.Delta, C.BitRate), C.Want);
  }
}

// The same clip in MPEG-TS, which can be sought by bytes: far past either end the player
// lands on the first picture, or at the end, and plays on from there.
TEST_F(PlayerSeekTest, ByteSeeksPastEitherEnd) {
  const std::string Ts = Dir.File("onekey.ts");
  ASSERT_EQ(std::system(("ffmpeg -nostdin -loglevel error -y -i '" + Clip + "' -c copy -an '" + Ts + "'").c_str()), 0);
  Player->set_av_sync_type(AV_SYNC_VIDEO_MASTER);
  ASSERT_TRUE(Player->Open(Ts, 0, true)) << Player->LastErrMsg();
  ASSERT_TRUE(PumpUntil([&] { return Has(psPause); }, 10));
  Player->Seek(2000000, {}, true);  // each seek returns when it ended
  for (double Delta : {1000.0, -1000.0}) Player->Seek(Delta, TSeekFlags{sfByte}, true);
  EXPECT_TRUE(PumpUntil([&] { return OnScreen() == 0; }, 10, [&] { return Seen(); }));
  Int64 Pts = -1;
  TBitmap* Bmp = Player->CurrentFrame(Pts);
  ASSERT_GT(Bmp->Width(), 0);
  EXPECT_EQ(PictureNumberOf(Bmp), 0);
  // It plays on from the start.
  Player->Resume();
  EXPECT_TRUE(PumpUntil([&] {
    Int64 P = -1;
    TBitmap* Now = Player->CurrentFrame(P);
    return Now->Width() > 0 && PictureNumberOf(Now) > 10;
  }, 10));
}

}  // namespace

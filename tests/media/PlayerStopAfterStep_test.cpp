// A dialog closing its preview: the player opened (paused or playing), a seek asked for
// without waiting, a step to the next picture, and a stop a moment later. The picture
// thread pauses itself after the step's picture; the stop must end whatever that pause
// is doing. A pause gate holds the picture thread's pause, in every round that reaches
// it, until the stop has begun closing the file: the moment at which a close that waits
// for the picture thread while holding the lock that pause needs never ends.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "media/FFPlay.h"
#include "tests/media/PlayerTestKit.h"
#include "tests/support/MadeOnce.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPaths.h"
#include "tests/support/Watchdog.h"

using namespace vantrel::media;
using vantrel::test::FixturePath;

namespace {

class PlayerStopAfterStepTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vantrel::test::UseHeadlessSDL();
    vantrel::test::CopyMediaFile(vantrel::test::SystemSDLFile(), Dir.File("libSDL-1.2.so.0"));
    Player = CreateOwned<TDODodeve>(nullptr);
    ASSERT_TRUE(Player->LoadAVLib(Dir.Path(), true)) << Player->LastErrMsg();
    const std::thread::id Main = std::this_thread::get_id();
    detail::SetPlayerPauseGate(*Player, [this, Main](const TVideoState& AState) {
      if (std::this_thread::get_id() == Main) return;
      ++HeldPauses;
      // Until the stop has claimed the file (or a switch its pictures); the limit is
      // reached only when neither comes.
      const auto Limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (!AState.abort_request.load() && !AState.videoq.Aborted() && std::chrono::steady_clock::now() < Limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
  }
  void TearDown() override {
    if (Player) detail::SetPlayerPauseGate(*Player, nullptr);
    Player.reset();
  }


  vantrel::test::TTempDir Dir;
  TOwned<TCustomPlayer> Player;
  std::atomic<int> HeldPauses{0};
};

TEST_F(PlayerStopAfterStepTest, StopAfterASeekAndAStepAlwaysEnds) {
  struct TClip {
    const char* File;
    Int64 Duration;  // microseconds: the seek targets lie before it
  };
  const std::vector<TClip> Clips = {{"v.mp4", 2000000}, {"seek-h264.ts", 10000000}, {"sync.mp4", 4000000}};
  std::mt19937 Rng(20261213);
  auto Pick = [&](int AFrom, int ATo) { return AFrom + static_cast<int>(Rng() % static_cast<unsigned>(ATo - AFrom + 1)); };
  constexpr int Rounds = 60;
  for (int Round = 0; Round < Rounds; ++Round) {
    const TClip& Clip = Clips[Round % Clips.size()];
    const bool Paused = Round % 2 == 1;
    SCOPED_TRACE("round " + std::to_string(Round) + ": " + Clip.File + (Paused ? ", opened paused" : ", playing"));
    ASSERT_TRUE(Player->Open(FixturePath(Clip.File), 0, Paused)) << Player->LastErrMsg();
    vantrel::test::PumpMainThread(Pick(20, 220));
    Player->Seek(static_cast<Int64>(Pick(0, static_cast<int>(Clip.Duration / 1000) - 1)) * 1000, TSeekFlags{}, false);
    const int HeldBefore = HeldPauses.load();
    Player->StepToNextFrame();
    vantrel::test::PumpMainThread(Pick(0, 30));
    // Half the rounds stop only once the step's pause is held: every such round meets the
    // window, however slow the machine.
    if (Round % 4 >= 2) {
      const auto Limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (HeldPauses.load() == HeldBefore && std::chrono::steady_clock::now() < Limit) CheckSynchronize(1);
    }
    {
      vantrel::test::TWatchdog Limit("round " + std::to_string(Round) + " (" + Clip.File + "): Stop(true)",
                                     std::chrono::seconds(10));
      Player->Stop(true);
    }
    EXPECT_EQ(Player->VideoState(), nullptr);
    EXPECT_EQ(Player->PlayState(), psStop);
  }
  // The gate held the step's pause in many rounds: the stop met it there.
  EXPECT_GE(HeldPauses.load(), Rounds / 4);
}

// A switch to the file's other video stream while the picture thread's pause after a step
// is held: the switch closes the pictures holding the data lock, and ends.
TEST_F(PlayerStopAfterStepTest, AVideoStreamSwitchDuringAStepsPauseEnds) {
  const std::string Clip = vantrel::test::MadeOnce(
      "ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=160x120:rate=25:duration=2 -f lavfi "
      "-i testsrc2=size=160x120:rate=25:duration=2 -map 0 -map 1 -c:v libx264 -g 10 {out}",
      ".mkv");
  ASSERT_FALSE(Clip.empty());
  ASSERT_TRUE(Player->Open(Clip, 0, true)) << Player->LastErrMsg();
  const Integer Other = Player->VideoStreamIndex() == 0 ? 1 : 0;
  Player->StepToNextFrame();
  const auto Limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (HeldPauses.load() == 0 && std::chrono::steady_clock::now() < Limit) CheckSynchronize(1);
  ASSERT_EQ(HeldPauses.load(), 1) << "the step's pause never came";
  {
    vantrel::test::TWatchdog Watch("the switch to video stream " + std::to_string(Other), std::chrono::seconds(10));
    Player->SetVideoStreamIndex(Other);
  }
  EXPECT_EQ(Player->VideoStreamIndex(), Other);
  vantrel::test::TWatchdog Watch("Stop(true) after the switch", std::chrono::seconds(10));
  Player->Stop(true);
  EXPECT_EQ(Player->VideoState(), nullptr);
}

}  // namespace

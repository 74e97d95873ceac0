// A pause asked for on the main thread waits for the data lock while the play thread holds
// it (here: held in the show hook, which runs under that lock), serving the main thread's
// queued calls meanwhile. One of them stops the player, which frees the file's state, and
// may open another file: the pause gives up, touches nothing of the freed state, and the
// file open afterwards is left as it stands.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "media/FFPlay.h"
#include "tests/media/PlayerTestFixture.h"
#include "tests/support/Watchdog.h"

using namespace vantrel::media;
using vantrel::test::FixturePath;

namespace {

// Spins until APred holds or the limit (reached only by a hang) passes.
bool SpinUntil(const std::function<bool()>& APred) {
  const auto Limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!APred()) {
    if (std::chrono::steady_clock::now() > Limit) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

class PlayerPauseWaitTest : public vantrel::test::PlayerHeadlessTest {
 protected:
  void TearDown() override {
    detail::SetPlayerShowHook(*Player, nullptr);
    detail::SetPlayerPauseGate(*Player, nullptr);
    Player->Stop(true);
  }
};

TEST_F(PlayerPauseWaitTest, AStopRunWhileAPauseWaitsForTheDataLockEndsThePause) {
  const struct {
    const char* Name;
    bool OpenAgain;  // the queued work opens another file after the stop
  } Cases[] = {{"a stop", false}, {"a stop and an open of another file", true}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    ASSERT_TRUE(Player->Open(FixturePath("v.mp4"), 0, false)) << Player->LastErrMsg();
    std::atomic<bool> Armed{false}, Holding{false}, InPause{false}, WorkBegun{false}, WorkDone{false};
    std::atomic<int> Shown{0};
    const std::thread::id Main = std::this_thread::get_id();
    detail::SetPlayerPauseGate(*Player, [&](const TVideoState&) {
      if (std::this_thread::get_id() == Main) InPause = true;
    });
    // On the play thread, holding the data lock: once the main thread's pause waits for
    // that lock, the stop is queued for the main thread; the lock is let go once it began.
    detail::SetPlayerShowHook(*Player, [&](double, Int64) {
      ++Shown;
      if (!Armed.exchange(false)) return;
      Holding = true;
      SpinUntil([&] { return InPause.load(); });
      TThread::Queue(nullptr, [&, OpenAgain = C.OpenAgain] {
        WorkBegun = true;
        Player->Stop(true);
        if (OpenAgain) {
          EXPECT_TRUE(Player->Open(FixturePath("v.mp4"), 0, false)) << Player->LastErrMsg();
        }
        WorkDone = true;
      });
      SpinUntil([&] { return WorkBegun.load(); });
    });
    ASSERT_TRUE(PumpUntil([&] { return Shown.load() > 0; })) << "no picture shown";
    Armed = true;
    ASSERT_TRUE(PumpUntil([&] { return Holding.load(); })) << "the play thread never held the lock";
    {
      vantrel::test::TWatchdog Limit(std::string(C.Name) + ": Pause()", std::chrono::seconds(60));
      Player->Pause();
    }
    detail::SetPlayerShowHook(*Player, nullptr);
    detail::SetPlayerPauseGate(*Player, nullptr);
    EXPECT_TRUE(WorkDone.load()) << "the stop did not run in the pause's wait";
    if (C.OpenAgain) {
      ASSERT_NE(Player->VideoState(), nullptr);
      EXPECT_FALSE(Player->Paused()) << "the pause meant for the stopped file paused the new one";
      Player->Stop(true);
    } else {
      EXPECT_EQ(Player->VideoState(), nullptr);
    }
    EXPECT_EQ(Player->PlayState(), psStop);
  }
}

}  // namespace

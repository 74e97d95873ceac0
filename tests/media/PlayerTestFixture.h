// A player on SDL's dummy video and disk-writer audio, with the states it reported and
// a real-time wait that serves main-thread calls.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <algorithm>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "media/FFPlay.h"
#include "tests/media/PlayerTestKit.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPaths.h"

namespace vantrel::test {

class PlayerHeadlessTest : public ::testing::Test {
 protected:
  // ARealTimeSound: the sound plays in real time on SDL's dummy device, as a user hears it;
  // else SDL's disk writer takes it, ahead of the clock. The players of a process keep the
  // driver the process named when its first player started: a suite that wants the sound
  // in real time runs in a process of its own (as ctest runs each suite).
  explicit PlayerHeadlessTest(bool ARealTimeSound = false) : FRealTimeSound(ARealTimeSound) {}
  void SetUp() override {
    UseHeadlessSDL(FRealTimeSound ? std::string() : Dir.File("audio.raw"));
    CopyMediaFile(SystemSDLFile(), Dir.File("libSDL-1.2.so.0"));
    ASSERT_TRUE(Player->LoadAVLib(Dir.Path(), true)) << Player->LastErrMsg();
    Player->OnState = [this](TObject*, media::TPlayState AState) { States.push_back(AState); };
  }
  // Serves main-thread calls until APred holds, returning as soon as it does; still false
  // after ASeconds (generous: a loaded machine is slow), a failure telling what ASeen
  // describes of what was seen last.
  ::testing::AssertionResult PumpUntil(const std::function<bool()>& APred, double ASeconds = 20,
                                       const std::function<std::string()>& ASeen = {}) {
    const auto End = std::chrono::steady_clock::now() + std::chrono::duration<double>(ASeconds);
    while (!APred()) {
      if (std::chrono::steady_clock::now() > End)
        return ::testing::AssertionFailure() << "still not so after " << ASeconds << " s"
                                             << (ASeen ? ": " + ASeen() : std::string());
      CheckSynchronize(10);
    }
    return ::testing::AssertionSuccess();
  }
  // Serves main-thread calls for ASeconds: only where what a test waits for cannot be seen
  // (something that must not happen), or where the span itself is what is measured.
  void PumpFor(double ASeconds) {
    PumpUntil([] { return false; }, ASeconds);
  }
  // Waits until the player has a picture on screen.
  ::testing::AssertionResult WaitForPicture(double ASeconds = 10) {
    return PumpUntil([&] {
      Int64 Pts = -1;
      return Player->CurrentFrame(Pts)->Width() > 0 && Pts >= 0;
    }, ASeconds, [] { return std::string("no picture on screen"); });
  }
  // Stops the player and serves main-thread calls until its stop has been reported: the
  // report comes through the main thread, and States cleared before it came would show it
  // among the next opening's.
  ::testing::AssertionResult StopReported() {
    Player->Stop(true);
    return PumpUntil([&] { return Has(media::psStop); }, 10, [] { return std::string("no stop reported"); });
  }
  bool Has(media::TPlayState AState) const {
    for (media::TPlayState S : States)
      if (S == AState) return true;
    return false;
  }
  const bool FRealTimeSound;
  TTempDir Dir;
  TOwned<media::TCustomPlayer> Player = CreateOwned<media::TDODodeve>(nullptr);
  std::vector<media::TPlayState> States;
};

// The same, with the time of every picture the player shows, in the order shown.
class PlayerShownTest : public PlayerHeadlessTest {
 protected:
  using PlayerHeadlessTest::PlayerHeadlessTest;
  void SetUp() override {
    PlayerHeadlessTest::SetUp();
    media::detail::SetPlayerShowHook(*Player, [this](double APTS, Int64) {
      std::lock_guard<std::mutex> G(ShownLock);
      Shown.push_back(APTS);
    });
  }
  void TearDown() override {
    Player->Stop(true);
    media::detail::SetPlayerShowHook(*Player, nullptr);
  }
  // The times shown from the AFrom-th picture on (seconds).
  std::vector<double> ShownSince(size_t AFrom) {
    std::lock_guard<std::mutex> G(ShownLock);
    return {Shown.begin() + static_cast<std::ptrdiff_t>(std::min(AFrom, Shown.size())), Shown.end()};
  }
  size_t ShownCount() {
    std::lock_guard<std::mutex> G(ShownLock);
    return Shown.size();
  }

 private:
  std::mutex ShownLock;
  std::vector<double> Shown;
};

}  // namespace vantrel::test

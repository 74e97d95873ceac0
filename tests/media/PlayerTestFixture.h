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
  // Serves main-thread calls until APred holds or ASeconds passed.
  bool PumpUntil(const std::function<bool()>& APred, double ASeconds = 20) {
    const auto End = std::chrono::steady_clock::now() + std::chrono::duration<double>(ASeconds);
    while (!APred()) {
      if (std::chrono::steady_clock::now() > End) return false;
      CheckSynchronize(10);
    }
    return true;
  }
  void PumpFor(double ASeconds) {
    PumpUntil([] { return false; }, ASeconds);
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

// Players used the way an impatient user uses them: opened, played, paused, stepped,
// seeked, stopped and destroyed at random moments, each step right after the last or a
// few milliseconds later. A fixed seed makes every run take the same steps; the thread
// sanitizer pass runs this program too, so a step that touches state another thread is
// freeing or changing shows there.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "media/FFPlay.h"
#include "tests/media/PlayerTestKit.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPaths.h"

using namespace vantrel::media;
using vantrel::test::FixturePath;

namespace {

class PlayerRandomUseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vantrel::test::UseHeadlessSDL(Dir.File("audio.raw"));
    vantrel::test::CopyMediaFile(vantrel::test::SystemSDLFile(), Dir.File("libSDL-1.2.so.0"));
  }

  void NewPlayer() {
    Player = CreateOwned<TDODodeve>(nullptr);
    ASSERT_TRUE(Player->LoadAVLib(Dir.Path(), true)) << Player->LastErrMsg();
    Player->OnState = [this](TObject*, TPlayState AState) { States.push_back(AState); };
    Player->OnPosition = [this](TObject*, Int64) { ++Positions; };
  }


  vantrel::test::TTempDir Dir;
  TOwned<TCustomPlayer> Player;
  std::vector<TPlayState> States;
  long Positions = 0;
};

TEST_F(PlayerRandomUseTest, RandomStepsNeverCrashAndStopAlwaysEnds) {
  const std::vector<std::string> Files = {"v.mp4", "play-stereo.wav", "hook-light.avi", "sync.mp4"};
  std::mt19937 Rng(20261211);
  auto Pick = [&](int ACount) { return static_cast<int>(Rng() % static_cast<unsigned>(ACount)); };
  NewPlayer();
  int Opens = 0, Destroys = 0;
  for (int Round = 0; Round < 200; ++Round) {
    SCOPED_TRACE("round " + std::to_string(Round));
    switch (Pick(12)) {
      case 0:
      case 1: {
        const std::string& File = Files[Pick(static_cast<int>(Files.size()))];
        ASSERT_TRUE(Player->Open(FixturePath(File), 0, Pick(3) == 0)) << File << ": " << Player->LastErrMsg();
        ++Opens;
        break;
      }
      case 2: Player->Pause(); break;
      case 3: Player->Resume(); break;
      case 4: Player->TogglePause(); break;
      case 5: Player->StepToNextFrame(); break;
      case 6: Player->Seek(static_cast<Int64>(Pick(2000)) * 1000); break;
      case 7: Player->Seek((Pick(200) - 100) / 100.0); break;
      case 8:
        // Stop without waiting, then at once one of what a user may do next.
        Player->Stop(false);
        if (Pick(2) == 0) {
          Player.reset();
          ++Destroys;
          NewPlayer();
        }
        break;
      case 9: {
        Player->Stop(true);
        EXPECT_EQ(Player->VideoState(), nullptr);
        EXPECT_TRUE(Player->Paused());
        EXPECT_EQ(Player->PlayState(), psStop);
        break;
      }
      case 10:
        Player.reset();
        ++Destroys;
        NewPlayer();
        break;
      default: Player->ToggleAudioDisplay(); break;
    }
    vantrel::test::PumpMainThread(Pick(4) == 0 ? 0 : Pick(30));
  }
  Player->Stop(true);
  EXPECT_EQ(Player->VideoState(), nullptr);
  Player.reset();
  // The seed took both paths many times.
  EXPECT_GT(Opens, 20);
  EXPECT_GT(Destroys, 15);
}

}  // namespace

// A file from one encoding whose pictures pause for two minutes while the sound runs on
// (pictures 0-10 s and 130-140 s): the encoder reorders pictures, so packets of pictures
// after the gap come right after the last one before it. Opened paused or sought to while
// playing in the gap, the last picture before it stays; the time reads the target, and
// runs on from there while playing: the picture after the gap waits until it is due.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <string>
#include <vector>

#include "media/FFPlay.h"
#include "tests/media/PlayerTestFixture.h"
#include "tests/support/MadeOnce.h"

using namespace vantrel::media;

namespace {

std::string GapInPicturesClip() {
  return vantrel::test::MadeOnce(
      "ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc2=size=160x120:rate=25:duration=20 -f lavfi -i "
      "sine=frequency=440:sample_rate=48000:duration=140 -vf \"setpts='if(gte(N,250),PTS+120/TB,PTS)'\" "
      "-fps_mode passthrough -c:v libx264 -pix_fmt yuv420p -g 50 -c:a mp2 -b:a 64k -f mpegts {out}",
      ".ts");
}

constexpr double GapTarget = 60;  // seconds from the file's start, in the gap
// The pictures' own times as ffprobe lists them (the file starts at 1.47 s): the last
// one before the gap, and the first after it.
constexpr double GapLastBefore = 11.44;
constexpr double GapFirstAfter = 131.48;

// The sound plays in real time: the time runs on with it as a user hears it.
class PlayerGapInPicturesTest : public vantrel::test::PlayerShownTest {
 protected:
  PlayerGapInPicturesTest() : PlayerShownTest(true) {}
  void SetUp() override {
    PlayerShownTest::SetUp();
    Clip = GapInPicturesClip();
    ASSERT_FALSE(Clip.empty()) << "ffmpeg made no clip";
  }
  std::string Clip;
};

TEST_F(PlayerGapInPicturesTest, OpenedPausedInTheGapTheLastPictureBeforeItStaysAndTheTimeStandsThere) {
  Player->start_time = static_cast<Int64>(GapTarget * 1000000);
  ASSERT_TRUE(Player->Open(Clip, 0, true)) << Player->LastErrMsg();
  ASSERT_TRUE(PumpUntil([&] { return Has(psPause); }, 30)) << "the opening never paused";
  EXPECT_TRUE(PumpUntil([&] { return std::fabs(Player->CurrentPTS() / 1e6 - GapTarget) <= 0.05 && ShownCount() > 0; }, 20))
      << "the time read " << Player->CurrentPTS() / 1e6;
  const std::vector<double> Seen = ShownSince(0);
  ASSERT_FALSE(Seen.empty());
  EXPECT_NEAR(Seen.front(), GapLastBefore, 0.001);
  for (const double T : Seen) EXPECT_LT(T, GapFirstAfter) << "a picture after the gap was shown";
}

TEST_F(PlayerGapInPicturesTest, PlayingASeekIntoTheGapKeepsTheLastPictureBeforeIt) {
  ASSERT_TRUE(Player->Open(Clip, 0, false)) << Player->LastErrMsg();
  ASSERT_TRUE(PumpUntil([&] { return Player->CurrentPTS() >= 500000; }, 20));
  const size_t Since = ShownCount();
  Player->Seek(static_cast<Int64>(GapTarget * 1000000), {}, false);
  ASSERT_TRUE(PumpUntil([&] { return !Player->Seeking(); }, 30)) << "the seek never ended";
  const auto Landed = std::chrono::steady_clock::now();
  const double AtEnd = Player->CurrentPTS() / 1e6;
  EXPECT_GE(AtEnd, GapTarget - 0.05);
  EXPECT_LE(AtEnd, GapTarget + 0.6);
  // The time runs on through the gap with the sound: two seconds on, about two seconds later.
  const bool Ran = PumpUntil([&] { return Player->CurrentPTS() / 1e6 >= GapTarget + 2; }, 20);
  const double Took = std::chrono::duration<double>(std::chrono::steady_clock::now() - Landed).count();
  EXPECT_TRUE(Ran) << "the time stood at " << Player->CurrentPTS() / 1e6;
  EXPECT_NEAR(Took, 2, 0.6) << "the time did not run with the clock";
  // Pictures from before the seek may still show while it is under way.
  const std::vector<double> Seen = ShownSince(Since);
  EXPECT_TRUE(std::any_of(Seen.begin(), Seen.end(), [](double T) { return std::fabs(T - GapLastBefore) < 0.001; }))
      << "the last picture before the gap was not shown";
  for (const double T : Seen) EXPECT_LT(T, GapFirstAfter) << "a picture after the gap was shown";
}

}  // namespace

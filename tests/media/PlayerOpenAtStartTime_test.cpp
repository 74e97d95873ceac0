// A player opened paused at a start time past the last picture of a file whose sound runs
// on for half an hour (a recording whose picture was lost): the opening reports its pause,
// stands at the start time, and reads little of the file; played on and paused again, the
// time stands where playing took it.
#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <string>
#include <vector>

#include "media/FFPlay.h"
#include "tests/media/PlayerTestFixture.h"
#include "tests/support/LengthSources.h"
#include "tests/support/MadeOnce.h"

using namespace vantrel::media;

namespace {

// 10 s of pictures (a key picture every 2 s) and 30 minutes of sound, as one encoding
// writes them into a transport stream (35 MB): the encoder's last pictures lie at its end.
std::string OpenAtStartPicturesEndEarly() {
  return vantrel::test::MadeOnce("ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc2=size=160x120:rate=25:duration=10 "
                                 "-f lavfi -i sine=frequency=440:sample_rate=48000:duration=1800 -c:v libx264 -pix_fmt "
                                 "yuv420p -g 50 -c:a mp2 -b:a 128k -f mpegts {out}",
                                 ".ts");
}

// A slideshow: one picture every 5 s for 20 s, one key picture, sound all along.
std::string OpenAtStartSlideshow() {
  return vantrel::test::MadeOnce("ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc2=size=160x120:rate=0.2:duration=20 "
                                 "-f lavfi -i sine=frequency=440:sample_rate=48000:duration=20 -c:v libx264 -pix_fmt "
                                 "yuv420p -bf 0 -x264-params scenecut=0 -c:a aac {out}",
                                 ".mp4");
}

// The sound in real time: the time played on is the sound's clock.
class PlayerOpenAtStartTimeTest : public vantrel::test::PlayerHeadlessTest {
 protected:
  PlayerOpenAtStartTimeTest() : PlayerHeadlessTest(true) {}
};

// Opened paused 2 s into the picture at 10 s, which lasts 5 s: that picture shows and the
// time stands at the start time, not at the picture's.
TEST_F(PlayerOpenAtStartTimeTest, InASlideshowThePausedOpeningStandsAtItsStartTime) {
  const std::string Clip = OpenAtStartSlideshow();
  ASSERT_FALSE(Clip.empty()) << "ffmpeg made no clip";
  std::mutex Lock;
  std::vector<double> Shown;
  detail::SetPlayerShowHook(*Player, [&](double APTS, Int64) {
    std::lock_guard<std::mutex> G(Lock);
    Shown.push_back(APTS);
  });
  Player->start_time = 12 * 1000000LL;
  ASSERT_TRUE(Player->Open(Clip, 0, true)) << Player->LastErrMsg();
  ASSERT_TRUE(PumpUntil([&] { return Has(psPause); }, 30)) << "the opening never paused";
  EXPECT_TRUE(PumpUntil([&] { return std::fabs(Player->CurrentPTS() / 1e6 - 12) <= 0.05; }, 10,
                        [&] { return "the time at " + std::to_string(Player->CurrentPTS() / 1e6) + " s"; }));
  EXPECT_TRUE(PumpUntil([&] {
    std::lock_guard<std::mutex> G(Lock);
    return !Shown.empty();
  }, 10, [] { return "no picture shown"; }));
  Player->Stop(true);
  detail::SetPlayerShowHook(*Player, nullptr);
  std::lock_guard<std::mutex> G(Lock);
  ASSERT_FALSE(Shown.empty());
  // The picture's own time as ffprobe lists it (the file starts at 0).
  EXPECT_NEAR(Shown.front(), 10, 0.001);
}

TEST_F(PlayerOpenAtStartTimeTest, PastTheLastPictureThePausedOpeningStandsThereAndReadsLittle) {
  const std::string Clip = OpenAtStartPicturesEndEarly();
  ASSERT_FALSE(Clip.empty()) << "ffmpeg made no clip";
  const long long Before = vantrel::test::ProcessBytesRead();
  Player->start_time = 600 * 1000000LL;
  ASSERT_TRUE(Player->Open(Clip, 0, true)) << Player->LastErrMsg();
  ASSERT_TRUE(PumpUntil([&] { return Has(psPause); }, 60)) << "the opening never paused";
  EXPECT_TRUE(PumpUntil([&] { return std::fabs(Player->CurrentPTS() / 1e6 - 600) <= 0.05; }, 10,
                        [&] { return "the time at " + std::to_string(Player->CurrentPTS() / 1e6) + " s"; }));
  // FFmpeg's probe of the streams reads up to 5,000,000 bytes, the file's end a little for
  // its length; the landing the sound at the start time and the last pictures.
  EXPECT_LE(vantrel::test::ProcessBytesRead() - Before, 8 << 20);
  Player->Resume();
  // Played until the time ran on 1.5 s, however slowly the machine gets there.
  EXPECT_TRUE(PumpUntil([&] { return Player->CurrentPTS() >= 601500000; }, 20,
                        [&] { return "the time at " + std::to_string(Player->CurrentPTS() / 1e6) + " s"; }));
  Player->Pause();
  // The pause must not take the time back afterwards: nothing to wait for but time.
  PumpFor(0.3);
  const double Paused = Player->CurrentPTS() / 1e6;
  EXPECT_GE(Paused, 601) << "the pause took the time back";
  EXPECT_LE(Paused, 603);
  Player->Stop(true);
}

}  // namespace

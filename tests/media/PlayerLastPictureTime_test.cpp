// A program stream of MPEG-2 pictures: its packets carry a time only now and then, and the
// decoder gives each picture one packet late, with that packet's time; the last picture
// comes only when the decoder is drained at the input's end, with no time at all. A paused
// seek past it shows it at the time after the picture before it, not at the stream's start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/FFPlay.h"
#include "tests/media/PlayerTestFixture.h"
#include "tests/support/MadeOnce.h"

using namespace vantrel::media;

namespace {

std::string ProgramStreamClip() {
  return vantrel::test::MadeOnce(
      "ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc2=size=160x120:rate=30:duration=8 -f lavfi -i "
      "sine=frequency=440:sample_rate=48000:duration=8 -vf \"select='not(between(t,1.5,5.5))'\" "
      "-fps_mode passthrough -c:v mpeg2video -bf 0 -c:a mp2 -b:a 128k -f mpeg {out}",
      ".mpg");
}

// As ffprobe lists the pictures (best_effort_timestamp_time; the file starts at 0.523 s):
// the time of the last picture but one; the last one has none. The stream's rate is 30/s.
constexpr double LastButOne = 8.466667;
constexpr double PictureLength = 1.0 / 30;

class PlayerLastPictureTimeTest : public vantrel::test::PlayerShownTest {};

}  // namespace

TEST_F(PlayerLastPictureTimeTest, APausedSeekPastTheLastPictureShowsItRightAfterThePictureBeforeIt) {
  const std::string Clip = ProgramStreamClip();
  ASSERT_FALSE(Clip.empty()) << "ffmpeg made no clip";
  ASSERT_TRUE(Player->Open(Clip, 0, true)) << Player->LastErrMsg();
  ASSERT_TRUE(PumpUntil([&] { return Has(psPause); }, 20)) << "the opening never paused";
  ASSERT_TRUE(PumpUntil([&] { return ShownCount() > 0; }, 10)) << "the opening showed no picture";
  const size_t Before = ShownCount();
  // Past the last picture (from the file's start: 0.523 s on the file's clock).
  Player->Seek(7990000, {}, true);
  ASSERT_TRUE(PumpUntil([&] { return ShownCount() > Before && !Player->Seeking(); }, 20))
      << "the seek showed no picture";
  const std::vector<double> After = ShownSince(Before);
  ASSERT_FALSE(After.empty());
  EXPECT_NEAR(After.back(), LastButOne + PictureLength, 0.001);
  EXPECT_TRUE(Player->Paused());
}

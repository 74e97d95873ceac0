// A program stream of MPEG-2 pictures: its packets carry a time only now and then, and the
// decoder gives each picture one packet late, with that packet's time; the last picture
// comes only when the decoder is drained at the input's end, with no time at all. A paused
// seek past it shows it at the time after the picture before it, not at the stream's start.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "media/FFPlay.h"
#include "tests/media/PlayerTestFixture.h"
#include "tests/support/MadeOnce.h"
#include "tests/support/ProbeFixtures.h"

using namespace vantrel::media;

namespace {

// One encoder thread: the encoder's slices follow its threads, and with them which pictures
// the program stream's packets time; so the file is the same on every machine.
std::string ProgramStreamClip() {
  return vantrel::test::MadeOnce(
      "ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc2=size=160x120:rate=30:duration=8 -f lavfi -i "
      "sine=frequency=440:sample_rate=48000:duration=8 -vf \"select='not(between(t,1.5,5.5))'\" "
      "-fps_mode passthrough -c:v mpeg2video -threads 1 -bf 0 -c:a mp2 -b:a 128k -f mpeg {out}",
      ".mpg");
}

// The pictures' times as ffprobe lists them (best_effort_timestamp_time, seconds on the
// file's clock), "N/A" for a picture without one.
std::vector<std::string> ProbedPictureTimes(const std::string& AFile) {
  std::istringstream Lines(vantrel::test::FFProbeEntries(AFile, "frame=best_effort_timestamp_time", "v:0"));
  std::vector<std::string> Times;
  for (std::string Line; std::getline(Lines, Line);)
    if (!Line.empty()) Times.push_back(Line);
  return Times;
}

// The stream's rate is 30/s.
constexpr double PictureLength = 1.0 / 30;

class PlayerLastPictureTimeTest : public vantrel::test::PlayerShownTest {};

}  // namespace

TEST_F(PlayerLastPictureTimeTest, APausedSeekPastTheLastPictureShowsItRightAfterThePictureBeforeIt) {
  const std::string Clip = ProgramStreamClip();
  ASSERT_FALSE(Clip.empty()) << "ffmpeg made no clip";
  // The file as the case needs it: the last picture without a time, the one before with.
  const std::vector<std::string> Times = ProbedPictureTimes(Clip);
  ASSERT_GE(Times.size(), 2u) << "ffprobe listed no pictures";
  ASSERT_EQ(Times.back(), "N/A") << "ffmpeg gave the last picture a time";
  const double LastButOne = std::stod(Times[Times.size() - 2]);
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

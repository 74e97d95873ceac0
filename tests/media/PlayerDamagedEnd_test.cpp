// An MP4 cut short (a copy stopped part way): its tracks state 4 s, while its pictures
// decode only to where the file ends. Every paused seek from there on ends, on the last
// picture that decodes, whatever the tracks state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "media/FFPlay.h"
#include "tests/media/PlayerTestFixture.h"
#include "tests/support/MadeOnce.h"
#include "tests/support/ProbeFixtures.h"

using namespace vantrel::media;

namespace {

class PlayerDamagedEnd : public vantrel::test::PlayerShownTest {};

TEST_F(PlayerDamagedEnd, EverySeekPastThePicturesThatDecodeEndsOnTheLastOfThem) {
  const std::string Whole = vantrel::test::MadeOnce(
      "ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc2=size=160x120:rate=25:duration=4 -f lavfi -i "
      "sine=frequency=1000:sample_rate=48000:duration=4 -c:v libx264 -pix_fmt yuv420p -g 25 -c:a aac -movflags "
      "+faststart {out}",
      ".mp4");
  ASSERT_FALSE(Whole.empty()) << "ffmpeg made no clip";
  // The first 70 % of its bytes: the index and the pictures up to about 2.9 s.
  const std::string Bytes = vantrel::test::ReadFileBytes(Whole);
  const std::string Cut = Dir.File("cut.mp4");
  vantrel::test::WriteFileBytes(Cut, Bytes.substr(0, Bytes.size() * 7 / 10));
  std::istringstream Times(vantrel::test::FFProbeEntries(Cut, "frame=pts_time", "v:0"));
  double Last = -1;
  for (std::string Line; std::getline(Times, Line);)
    if (!Line.empty()) Last = std::max(Last, std::stod(Line));
  ASSERT_GT(Last, 1.0) << "ffprobe decoded no pictures";
  ASSERT_LT(Last, 3.8) << "the cut left every picture";

  ASSERT_TRUE(Player->Open(Cut, 0, true)) << Player->LastErrMsg();
  ASSERT_TRUE(PumpUntil([&] { return Has(psPause); }, 20)) << "the opening never paused";
  for (const double Target : {Last + 0.02, 3.5, 3.99, 1.0, 5.0}) {
    SCOPED_TRACE("seek to " + std::to_string(Target));
    const size_t Since = ShownCount();
    Player->Seek(static_cast<Int64>(std::llround(Target * 1e6)), {}, false);
    const double Want = Target >= Last ? Last : -1;
    const bool Ended = PumpUntil(
        [&] {
          const std::vector<double> Seen = ShownSince(Since);
          return !Player->Seeking() && !Seen.empty() && (Want < 0 || std::fabs(Seen.back() - Want) < 0.001);
        },
        30);
    const std::vector<double> Seen = ShownSince(Since);
    EXPECT_TRUE(Ended) << "seeking " << Player->Seeking() << ", shown " << (Seen.empty() ? -1 : Seen.back());
  }
}

}  // namespace

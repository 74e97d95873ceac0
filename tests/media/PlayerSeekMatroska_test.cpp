// Paused seeks in a Matroska slideshow with one key picture and PCM sound (a picture every
// 12 s): each shows the picture at or before its target and reads about what that picture
// and the sound at the target need, not the rest of the file after the key picture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "media/FFPlay.h"
#include "tests/media/PlayerTestFixture.h"
#include "tests/support/LayoutAxes.h"
#include "tests/support/LayoutExpectations.h"
#include "tests/support/LayoutSources.h"
#include "tests/support/LengthSources.h"
#include "tests/support/PlayerLayoutSources.h"

using namespace vantrel::media;

namespace {

// Beyond the bytes of the packets the picture needs: the sound up to the target and a
// little past it, and the paused player's read-ahead (12 s of this sound are 2.3 MB).
constexpr long long MatroskaSeekBytes = 2 << 20;

class PlayerSeekMatroskaTest : public vantrel::test::PlayerShownTest {};

}  // namespace

TEST_F(PlayerSeekMatroskaTest, InASlideshowWithOneKeyPictureAPausedSeekReadsOnlyWhatItsPictureNeeds) {
  const std::string File = vantrel::test::LayoutCaseSource(
      {vantrel::test::TLayoutPictures::SlidesEvery12, vantrel::test::TLayoutContainer::Matroska,
       vantrel::test::TLayoutSound::Pcm, vantrel::test::TLayoutWriting::Interleaved});
  ASSERT_FALSE(File.empty()) << "ffmpeg made no clip";
  const vantrel::test::TLayoutExpect Expect = vantrel::test::LayoutExpectOf(File);
  ASSERT_GE(Expect.Times.size(), 2u) << "ffprobe found no slides in " << File;
  ASSERT_TRUE(Player->Open(File, 0, true)) << Player->LastErrMsg();
  ASSERT_TRUE(PumpUntil([&] { return Has(psPause); }, 20)) << "the opening never paused";
  // The opening's read-ahead ends unseen: a wait, so that no seek's count holds it.
  PumpFor(1);
  const double Start = Player->VideoState()->StartTime / 1e6;
  // Inside the first slide, just after the second one, and inside it.
  for (const double Target : {Expect.Times[0] + 2.5, Expect.Times[1] + 0.05, Expect.Times[1] + 3}) {
    SCOPED_TRACE("seek to " + std::to_string(Target) + " s");
    const size_t ShownBefore = ShownSince(0).size();
    const long long Before = vantrel::test::ProcessBytesRead();
    Player->Seek(std::llround(Target * 1e6), {}, false);
    const double Wanted = Expect.TimeAt(Target);
    EXPECT_TRUE(PumpUntil(
        [&] {
          const std::vector<double> Shown = ShownSince(ShownBefore);
          return !Player->Seeking() && !Shown.empty() && std::fabs(Shown.back() - Start - Wanted) < 0.001;
        },
        30, [&] { return "the picture at " + std::to_string(Wanted) + " s wanted"; }));
    // The paused player's read-ahead from the target is counted too.
    PumpFor(1);
    const long long Read = vantrel::test::ProcessBytesRead() - Before;
    std::printf("[ note ] seek to %.3f s: %.2f MiB read\n", Target, Read / 1048576.0);
    EXPECT_LE(Read, MatroskaSeekBytes + vantrel::test::LayoutPacketSpan(Expect.Source, Wanted, 0));
    EXPECT_NEAR(Player->CurrentPTS() / 1e6, Target, 0.002) << "the position";
  }
}

// A transport stream whose pictures end long before its sound (a recording whose picture
// was lost while the sound ran on), played with no sound device: the file's sound still
// finds the pictures' end, a seek past the last picture ends, and nothing more of the file
// is read for the time after it, where nothing plays. With sound, these layouts are rows of
// the player's layout table (PlayerLayouts_test.cpp).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>

#include "media/FFPlay.h"
#include "tests/media/PlayerTestFixture.h"
#include "tests/support/LengthSources.h"
#include "tests/support/PlayerLayoutSources.h"

using namespace vantrel::media;

namespace {

struct TPastPicturesCase {
  const char* Name;
  std::string (*Make)();
};
void PrintTo(const TPastPicturesCase& C, std::ostream* AOut) { *AOut << C.Name; }

const TPastPicturesCase PastPicturesCases[] = {
    {"LastPicturesAtTheEnd", vantrel::test::LayoutLastPicturesAtTheEnd},
    {"PicturesAmongTheSound", vantrel::test::LayoutPicturesAmongTheSound},
};

// What a seek there needs: finding the sound at the target and the last pictures, and the
// paused player's read-ahead of sound.
constexpr long long SeekBytesLimit = 2 << 20;

class PlayerSeekPastPictures : public vantrel::test::PlayerHeadlessTest,
                               public testing::WithParamInterface<TPastPicturesCase> {
 protected:
  void TearDown() override { Player->Stop(true); }
  // Opens the case's file paused.
  void OpenPaused() {
    const std::string File = GetParam().Make();
    ASSERT_FALSE(File.empty()) << "ffmpeg made no file";
    ASSERT_TRUE(Player->Open(File, 0, true)) << Player->LastErrMsg();
    ASSERT_TRUE(PumpUntil([&] { return Has(psPause); }, 20));
    // The opening's reading ahead ends unseen: a wait, so the seek's count holds none of it.
    PumpFor(1);
  }
  // Seeks to ASeconds, expects the seek to end and to read little, the second after it
  // (what the paused player reads ahead from there) counted too.
  void SeekReadingLittle(double ASeconds, const char* AHow) {
    const long long Before = vantrel::test::ProcessBytesRead();
    Player->Seek(std::llround(ASeconds * 1e6), {}, false);
    EXPECT_TRUE(PumpUntil([&] { return !Player->Seeking(); }, 60)) << "the seek never ended";
    // The second after the seek is part of what is counted.
    PumpFor(1);
    const long long Read = vantrel::test::ProcessBytesRead() - Before;
    std::printf("[ note ] %s%s: seek to %.0f s: %.2f MiB read\n", GetParam().Name, AHow, ASeconds, Read / 1048576.0);
    EXPECT_LE(Read, SeekBytesLimit);
  }
};

}  // namespace

// With no sound playing (no sound device): the file's sound still finds the pictures' end,
// and nothing more of the file is read for the time after it, where nothing plays.
TEST_P(PlayerSeekPastPictures, WithNoSoundPlayingASeekPastTheLastPictureReadsLittleAndEnds) {
  Player->SetDisableAudio(true);
  OpenPaused();
  for (const double Target : {600.0, 300.0}) {
    SCOPED_TRACE("seek to " + std::to_string(Target) + " s");
    SeekReadingLittle(Target, ", no sound");
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, PlayerSeekPastPictures, testing::ValuesIn(PastPicturesCases),
                         [](const testing::TestParamInfo<TPastPicturesCase>& I) { return std::string(I.param.Name); });

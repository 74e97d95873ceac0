// A transport stream whose pictures end long before its sound (a recording whose picture
// was lost while the sound ran on): a seek past the last picture reads little more of the
// file than the sound it lands on and the last pictures, ends on the last picture, and
// stands at its target.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>

#include "media/FFPlay.h"
#include "tests/media/PlayerTestFixture.h"
#include "tests/support/LengthSources.h"
#include "tests/support/MadeOnce.h"

using namespace vantrel::media;

namespace {

const std::string PastPicturesTone = "-f lavfi -i sine=frequency=440:sample_rate=48000:duration=1800 ";

struct TPastPicturesCase {
  const char* Name;
  std::string (*Make)();
};
void PrintTo(const TPastPicturesCase& C, std::ostream* AOut) { *AOut << C.Name; }

// 10 s of pictures (a key picture every 2 s) and 30 minutes of sound (28 MiB of it at
// 128 kbit/s), as one encoding writes them: the encoder's last pictures come out when the
// sound ends, so their packets lie at the end of the file.
std::string LastPicturesAtTheEnd() {
  return vantrel::test::MadeOnce("ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc2=size=160x120:rate=25:duration=10 " +
                                 PastPicturesTone + "-c:v libx264 -pix_fmt yuv420p -g 50 -c:a mp2 -b:a 128k -f mpegts {out}",
                                 ".ts");
}

// The same, the pictures' packets among the sound's of their time: the file states no
// end of its pictures.
std::string PicturesAmongTheSound() {
  const std::string Pictures = vantrel::test::MadeOnce(
      "ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc2=size=160x120:rate=25:duration=10 -c:v libx264 "
      "-pix_fmt yuv420p -g 50 -f mpegts {out}", ".ts");
  if (Pictures.empty()) return Pictures;
  return vantrel::test::MadeOnce("ffmpeg -nostdin -loglevel error -y -i '" + Pictures + "' " + PastPicturesTone +
                                 "-map 0:v -map 1:a -c:v copy -c:a mp2 -b:a 128k -f mpegts {out}", ".ts");
}

const TPastPicturesCase PastPicturesCases[] = {
    {"LastPicturesAtTheEnd", LastPicturesAtTheEnd},
    {"PicturesAmongTheSound", PicturesAmongTheSound},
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
    PumpFor(1);
  }
  // Seeks to ASeconds, expects the seek to end and to read little, the second after it
  // (what the paused player reads ahead from there) counted too.
  void SeekReadingLittle(double ASeconds, const char* AHow) {
    const long long Before = vantrel::test::ProcessBytesRead();
    Player->Seek(std::llround(ASeconds * 1e6), {}, false);
    EXPECT_TRUE(PumpUntil([&] { return !Player->Seeking(); }, 60)) << "the seek never ended";
    PumpFor(1);
    const long long Read = vantrel::test::ProcessBytesRead() - Before;
    std::printf("[ note ] %s%s: seek to %.0f s: %.2f MiB read\n", GetParam().Name, AHow, ASeconds, Read / 1048576.0);
    EXPECT_LE(Read, SeekBytesLimit);
  }
};

}  // namespace

TEST_P(PlayerSeekPastPictures, ASeekPastTheLastPictureReadsLittleEndsAndStandsAtItsTarget) {
  OpenPaused();
  for (const double Target : {600.0, 1500.0, 300.0}) {
    SCOPED_TRACE("seek to " + std::to_string(Target) + " s");
    SeekReadingLittle(Target, "");
    EXPECT_NEAR(Player->CurrentPTS() / 1e6, Target, 0.5);
  }
  // Played on from there, the place follows the sound.
  Player->Resume();
  PumpFor(2);
  EXPECT_NEAR(Player->CurrentPTS() / 1e6, 302, 1) << "the place does not run on with the sound";
}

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

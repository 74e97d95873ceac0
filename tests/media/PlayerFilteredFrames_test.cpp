// A player whose pictures go through a filter chain (a crop scaled back up, then our own
// correction steps, as the editing dialog's output preview has) shows the same picture at
// the same time as one without: a paused seek to a picture's time shows that picture, a
// clip played to its end stands at its last picture, and the time a paused player gives
// for its shown picture is that of the picture on screen.
//
// The clip's pictures are each one flat grey, 16 + 2 * N for picture N, coded losslessly,
// so the shown picture's number is read from any of its pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <mutex>
#include <string>

#include "media/FFPlay.h"
#include "media/vf_eq.h"
#include "media/vf_hue.h"
#include "tests/media/PlayerTestFixture.h"
#include "tests/support/MadeOnce.h"

using namespace vantrel::media;

namespace filtered_frames {
namespace {

constexpr int ClipW = 160, ClipH = 120, Pictures = 100;
constexpr Int64 PictureMicro = 40000;  // 25 pictures a second
constexpr const char* OutputChain = "crop=80:60:40:30,scale=160:120,nativeeq=0:0,nativehue=0:0";

// 4 s at 25 pictures a second, B-frames, a key frame every 2 s.
std::string MakeClip(const std::string& AFolder) {
  const std::string Clip = AFolder + "/grey.mp4";
  const std::string Cmd =
      "ffmpeg -nostdin -loglevel error -y -f lavfi -i nullsrc=size=160x120:rate=25:duration=4 "
      "-vf \"geq=lum='16+2*N':cb=128:cr=128\" -c:v libx264 -qp 0 -bf 3 -g 50 -keyint_min 50 "
      "-sc_threshold 0 -pix_fmt yuv420p {out}";
  return vantrel::test::MadeOnceAs(Cmd, Clip) ? Clip : std::string();
}

// The picture number a grey level of the overlay stands for (picture n's is 16 + 2n); -1
// for none.
int PictureOfLuma(int ALuma) {
  const int N = static_cast<int>(std::lround((ALuma - 16) / 2.0));
  return N >= 0 && N < Pictures ? N : -1;
}

class PlayerFilteredFramesTest : public vantrel::test::PlayerHeadlessTest {
 protected:
  void SetUp() override {
    PlayerHeadlessTest::SetUp();
    RegisterEqFilter();
    RegisterHueFilter();
    Clip = MakeClip(Dir.Path());
    ASSERT_FALSE(Clip.empty());
    Player->SetVideoFilters(OutputChain);
    // On the play thread, with the data lock held: the picture just put on screen.
    detail::SetPlayerShowHook(*Player, [this](double APTS, Int64) {
      uint8_t L = 0, Cb = 0, Cr = 0;
      const bool Read = detail::PlayerShownOverlayYUV(*Player, ClipW / 2, ClipH / 2, L, Cb, Cr);
      std::lock_guard<std::mutex> G(Lock);
      ++ShownCount;
      LastPts = APTS;
      LastPicture = Read ? PictureOfLuma(L) : -1;
    });
  }
  void TearDown() override {
    Player->Stop(true);
    detail::SetPlayerShowHook(*Player, nullptr);
  }
  int Shown() {
    std::lock_guard<std::mutex> G(Lock);
    return ShownCount;
  }
  int LastShownPicture() {
    std::lock_guard<std::mutex> G(Lock);
    return LastPicture;
  }
  double LastShownPts() {
    std::lock_guard<std::mutex> G(Lock);
    return LastPts;
  }
  // What the player shows and gives as its time, for a failure.
  std::string Seen() {
    Int64 Pts = -1;
    Player->CurrentFrame(Pts);
    return std::to_string(Shown()) + " pictures shown, the last " + std::to_string(LastShownPicture()) +
           ", the time " + std::to_string(Pts) + " us" + (Player->Seeking() ? ", seeking" : "");
  }
  // The picture at APts is on screen and its time the player's.
  bool Stands(Int64 APts) {
    Int64 Pts = -1;
    Player->CurrentFrame(Pts);
    return LastShownPicture() * PictureMicro == APts && Pts == APts;
  }
  // A paused seek to APts (a picture's time), waited for until a picture has shown after
  // it, the seek has ended and the picture of that time stands.
  void SeekAndWaitForThePicture(Int64 APts) {
    const int Before = Shown();
    Player->Seek(APts, {}, true);
    EXPECT_TRUE(PumpUntil([&] { return Shown() > Before && !Player->Seeking() && Stands(APts); }, 10,
                          [&] { return Seen(); }));
  }
  // Plays the clip from its start to its end: the last picture stays on screen, and the
  // player gives that picture's time.
  void ExpectPlayedToTheLastPicture() {
    ASSERT_TRUE(Player->Open(Clip, 0, false)) << Player->LastErrMsg();
    ASSERT_TRUE(PumpUntil([&] { return Has(psEnd); }, 20));
    EXPECT_TRUE(PumpUntil([&] { return Stands((Pictures - 1) * PictureMicro); }, 10, [&] { return Seen(); }));
    EXPECT_EQ(LastShownPicture(), Pictures - 1);
    Int64 Pts = -1;
    Player->CurrentFrame(Pts);
    EXPECT_EQ(Pts, (Pictures - 1) * PictureMicro);
  }
  std::string Clip;
  std::mutex Lock;
  int ShownCount = 0;
  int LastPicture = -1;
  double LastPts = -1;
};

TEST_F(PlayerFilteredFramesTest, APausedSeekShowsThePictureAtTheTime) {
  ASSERT_TRUE(Player->Open(Clip, 0, true)) << Player->LastErrMsg();
  ASSERT_TRUE(PumpUntil([&] { return Has(psPause); }, 10));
  ASSERT_TRUE(PumpUntil([&] { return Shown() > 0; }, 10));
  // Inside the first group of pictures, inside the second, on its key frame, the last
  // picture, and back near the start.
  for (const int Want : {37, 62, 50, 99, 34, 2}) {
    SCOPED_TRACE(Want);
    ASSERT_NO_FATAL_FAILURE(SeekAndWaitForThePicture(Want * PictureMicro));
    EXPECT_EQ(LastShownPicture(), Want);
    EXPECT_NEAR(LastShownPts(), Want * 0.04, 0.001);
    Int64 Pts = -1;
    Player->CurrentFrame(Pts);
    EXPECT_EQ(Pts, Want * PictureMicro);
  }
}

TEST_F(PlayerFilteredFramesTest, PlayedToItsEndItStandsAtTheLastPicture) {
  ExpectPlayedToTheLastPicture();
}

TEST_F(PlayerFilteredFramesTest, PausedAsItReportsItsEndItStandsAtTheLastPicture) {
  // As the editing dialog does: the end reported, the player pauses there at once.
  Player->OnState = [this](TObject*, TPlayState AState) {
    States.push_back(AState);
    if (AState == psEnd) Player->Pause();
  };
  ExpectPlayedToTheLastPicture();
}

TEST_F(PlayerFilteredFramesTest, APausedPlayerGivesTheTimeOfThePictureOnScreen) {
  ASSERT_TRUE(Player->Open(Clip, 0, false)) << Player->LastErrMsg();
  ASSERT_TRUE(PumpUntil([&] { return Shown() > 20; }, 20));
  Player->Pause();
  Int64 Pts = -1;
  Player->CurrentFrame(Pts);
  // What stands on screen after the pause is the picture the time was given for, and no
  // other follows (that must not happen: a fixed wait).
  EXPECT_TRUE(PumpUntil([&] { return LastShownPicture() * PictureMicro == Pts; }, 10, [&] { return Seen(); }));
  PumpFor(0.5);
  const int OnScreen = LastShownPicture();
  ASSERT_GE(OnScreen, 0);
  EXPECT_EQ(Pts, OnScreen * PictureMicro);
  // A seek to that time leaves the same picture on screen.
  ASSERT_NO_FATAL_FAILURE(SeekAndWaitForThePicture(Pts));
  EXPECT_EQ(LastShownPicture(), OnScreen);
}

}  // namespace
}  // namespace filtered_frames

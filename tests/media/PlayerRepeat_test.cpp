// The play-time end point: stop there, or go back to the start and play on; a seek into
// a stream without a duration.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "media/AVFormatAPI.h"
#include "media/FFPlay.h"
#include "tests/media/PlayerTestFixture.h"

using namespace vantrel::media;
using vantrel::test::FixturePath;

namespace {

using PlayerRepeatTest = vantrel::test::PlayerHeadlessTest;

// Also where each picture takes longer to decode than it lasts, as on a loaded machine: the
// pictures fall behind the clock and are dropped, and the stop still comes at the play time.
class PlayerStopTest : public vantrel::test::PlayerHeadlessTest,
                       public ::testing::WithParamInterface<int> {};

TEST_P(PlayerStopTest, PlayTimeWithStopEndsThere) {
  const int WorkMs = GetParam();
  if (WorkMs > 0)
    detail::SetPlayerPictureWork(*Player, [WorkMs](const TVideoState&) {
      std::this_thread::sleep_for(std::chrono::milliseconds(WorkMs));
    });
  std::vector<Int64> Positions;
  Player->OnPosition = [&](TObject*, Int64 APTS) { Positions.push_back(APTS); };
  Player->PlayTime = 500000;
  Player->RepeatType = rtStop;
  ASSERT_TRUE(Player->Open(FixturePath("v.mp4"), 0, false)) << Player->LastErrMsg();
  ASSERT_TRUE(PumpUntil([&] { return Has(psStop); }, 10));
  EXPECT_FALSE(Has(psEnd)) << "stopped before the end of the 2 s file";
  ASSERT_FALSE(Positions.empty());
  EXPECT_GE(Positions.back(), 500000);
  EXPECT_LT(Positions.back(), 1000000);
  EXPECT_EQ(Player->PlayTime, NoPTSValue) << "every stop clears it";
}

INSTANTIATE_TEST_SUITE_P(PictureCost, PlayerStopTest, ::testing::Values(0, 60));

// Back to the start twice, each time once the picture on screen at the end point was
// shown; with pictures that each take a while to decode, as on a loaded machine, the
// picture from the start still comes. What is read is the time of each picture as it is
// shown: the file has a picture every 0.04 s (ffprobe), so the last one shown before each
// restart is asked is the one on screen at the end point, 0.6 s. (The display goes on
// with the pictures it holds until the restart's seek lands: those shown meanwhile are
// not the round's. The video hook's pictures are decoded up to two ahead of the screen.)
class PlayerLoopTest : public vantrel::test::PlayerHeadlessTest,
                       public ::testing::WithParamInterface<int> {};

TEST_P(PlayerLoopTest, PlayTimeWithLoopRestartsAndPlaysOn) {
  const int WorkMs = GetParam();
  if (WorkMs > 0)
    detail::SetPlayerPictureWork(*Player, [WorkMs](const TVideoState&) {
      std::this_thread::sleep_for(std::chrono::milliseconds(WorkMs));
    });
  struct TShownPicture {
    Int64 Time;
    bool SeekAsked;  // shown while a seek was on its way
  };
  std::mutex Lock;
  std::vector<TShownPicture> Shown;
  // On the play thread: set before it starts; the file's start time is read there (the
  // open made it before that thread began).
  detail::SetPlayerShowHook(*Player, [&](double APTS, Int64) {
    const TVideoState* S = Player->VideoState();
    const TShownPicture P{std::llround(APTS * 1000000) - S->StartTime, S->seek_req.load() != 0};
    std::lock_guard<std::mutex> G(Lock);
    Shown.push_back(P);
  });
  Player->PlayTime = 600000;
  Player->RepeatType = rtLoop;
  ASSERT_TRUE(Player->Open(FixturePath("v.mp4"), 0, false)) << Player->LastErrMsg();
  std::vector<Int64> RoundEnds;
  size_t Seen = 0;
  Int64 RoundEnd = -1;
  const auto Listed = [&] {
    std::lock_guard<std::mutex> G(Lock);
    std::string Text = "shown (* while a seek was on its way):";
    for (const TShownPicture& P : Shown) Text += " " + std::to_string(P.Time) + (P.SeekAsked ? "*" : "");
    return Text;
  };
  EXPECT_TRUE(PumpUntil([&] {
    std::lock_guard<std::mutex> G(Lock);
    for (; Seen < Shown.size(); ++Seen) {
      if (Seen > 0 && Shown[Seen].Time < Shown[Seen - 1].Time - 200000) RoundEnds.push_back(RoundEnd);
      if (!Shown[Seen].SeekAsked) RoundEnd = Shown[Seen].Time;
    }
    return RoundEnds.size() >= 2;
  }, 20)) << Listed();
  EXPECT_FALSE(Has(psStop));
  EXPECT_FALSE(Has(psEnd));
  Player->Stop(true);
  detail::SetPlayerShowHook(*Player, nullptr);
  detail::SetPlayerPictureWork(*Player, nullptr);
  for (Int64 P : RoundEnds) EXPECT_EQ(P, 600000) << Listed();
}

INSTANTIATE_TEST_SUITE_P(PictureCost, PlayerLoopTest, ::testing::Values(0, 30));

// With a start time the loop goes back to that time, not to the key frame after it: the
// file has key frames at 0.4 s and 0.8 s and a picture every 0.04 s (ffprobe), the start
// lies at 0.5 s between them. What is read is the time of each picture decoded for the
// screen (the video hook), so a busy machine that drops late pictures from the display
// or reports positions late changes nothing: the first picture after each restart is the
// one on screen at 0.5 s.
TEST_F(PlayerRepeatTest, PlayTimeWithLoopRestartsAtTheStartTime) {
  std::mutex Lock;
  std::vector<Int64> Pictures;
  Player->SetVideoHook(true);
  Player->OnVideoHook = [&](TObject*, TBitmap*, Int64 APTS, bool& AUpdate) {
    AUpdate = false;
    std::lock_guard<std::mutex> G(Lock);
    Pictures.push_back(APTS);
  };
  Player->start_time = 500000;
  Player->PlayTime = 500000;
  Player->RepeatType = rtLoop;
  ASSERT_TRUE(Player->Open(FixturePath("v.mp4"), 0, false)) << Player->LastErrMsg();
  std::vector<Int64> Restarts;
  size_t Seen = 0;
  const auto Listed = [&] {
    std::lock_guard<std::mutex> G(Lock);
    std::string Text = "pictures:";
    for (Int64 P : Pictures) Text += " " + std::to_string(P);
    return Text;
  };
  EXPECT_TRUE(PumpUntil([&] {
    std::lock_guard<std::mutex> G(Lock);
    for (; Seen < Pictures.size(); ++Seen)
      if (Seen > 0 && Pictures[Seen] < Pictures[Seen - 1] - 200000) Restarts.push_back(Pictures[Seen]);
    return Restarts.size() >= 2;
  }, 20)) << Listed();
  Player->Stop(true);
  // The picture on screen at 0.5 s starts at or before it, less than one picture (0.04 s)
  // earlier: not a picture of the key frame at 0.4 s before it, nor a later one of the
  // part (a restart that skipped its first pictures), nor the key frame at 0.8 s.
  for (Int64 P : Restarts) {
    EXPECT_GT(P, 460000) << Listed();
    EXPECT_LE(P, 500000) << Listed();
  }
}

// A loop over the whole file reaches the end each time round, and each arrival there is
// reported.
TEST_F(PlayerRepeatTest, PlayTimeWithLoopOverTheWholeFileReportsEachEnd) {
  Player->SetDisableAudio(true);
  Player->RepeatType = rtLoop;
  Player->PlayTime = 2000000;
  ASSERT_TRUE(Player->Open(FixturePath("v.mp4"), 0, false)) << Player->LastErrMsg();
  ASSERT_EQ(Player->VideoState()->Duration, 2000000) << "the file's length (ffprobe)";
  EXPECT_TRUE(PumpUntil([&] { return std::count(States.begin(), States.end(), psEnd) >= 2; }, 15));
  EXPECT_FALSE(Has(psStop));
  Player->Stop(true);
}

// Without a known duration the target is not bounded by it.
TEST_F(PlayerRepeatTest, ASeekIntoARawStreamAsksForItsTarget) {
  ASSERT_TRUE(Player->Open(FixturePath("play-raw.h264"), 0, true)) << Player->LastErrMsg();
  TVideoState* S = Player->VideoState();
  ASSERT_EQ(S->Duration, -1);
  ASSERT_TRUE(PumpUntil([&] { return Has(psPause); }, 10));
  Player->Seek(1000000, {}, true);
  const Int64 Start = S->ic && S->ic->start_time != AV_NOPTS_VALUE ? S->ic->start_time : 0;
  EXPECT_EQ(S->seek_pos - Start, 1000000);
  Player->Stop(true);
}

}  // namespace

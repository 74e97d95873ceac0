// The time of the picture after the one on screen, asked of a paused player, on a clip
// whose pictures come 1/30 s apart with every third one dropped: after a seek the next
// picture is decoded ahead and is the first one shown on resuming; after a pause while
// playing it is the first picture waiting for the resume; after the last picture none
// follows. The pictures' times are ffprobe's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "media/FFPlay.h"
#include "tests/media/PlayerTestFixture.h"
#include "tests/support/MadeOnce.h"
#include "tests/support/ProbeFixtures.h"

using namespace vantrel::media;

namespace {

class PlayerNextPicture : public vantrel::test::PlayerHeadlessTest {
 protected:
  void SetUp() override {
    PlayerHeadlessTest::SetUp();
    if (HasFatalFailure()) return;
    Clip = vantrel::test::MadeOnce(
        "ffmpeg -nostdin -loglevel error -y -f lavfi -i 'color=c=black:size=64x48:rate=30:duration=3,format=yuv420p,"
        "geq=lum=16+2*N:cb=128:cr=128,select=not(eq(mod(n\\,3)\\,2))' -vsync vfr -c:v libx264 -qp 0 -g 1000 "
        "-keyint_min 1000 -sc_threshold 0 {out}",
        ".mp4");
    ASSERT_FALSE(Clip.empty());
    std::istringstream In(vantrel::test::FFProbeEntries(Clip, "frame=pts_time", "v:0"));
    for (double T; In >> T;) Times.push_back(std::llround(T * 1000000));
    ASSERT_EQ(Times.size(), 60u);
    ASSERT_EQ(std::atof(vantrel::test::FFProbeEntries(Clip, "format=start_time").c_str()), 0);
    detail::SetPlayerShowHook(*Player, [this](double APTS, Int64) {
      std::lock_guard<std::mutex> G(Lock);
      Shown.push_back(std::llround(APTS * 1000000));
    });
  }
  void TearDown() override {
    Player->Stop(true);
    detail::SetPlayerShowHook(*Player, nullptr);
  }
  // The pictures shown from the AFrom-th on.
  std::vector<Int64> ShownFrom(size_t AFrom) {
    std::lock_guard<std::mutex> G(Lock);
    return std::vector<Int64>(Shown.begin() + static_cast<std::ptrdiff_t>(std::min(AFrom, Shown.size())), Shown.end());
  }
  size_t ShownCount() {
    std::lock_guard<std::mutex> G(Lock);
    return Shown.size();
  }
  // The time of the picture on screen (-1: none).
  Int64 ShownTime() {
    Int64 At = -1;
    Player->CurrentFrame(At);
    return At;
  }
  // The picture after the one at AAt, by ffprobe's times (-1: none).
  Int64 After(Int64 AAt) const {
    const auto Next = std::upper_bound(Times.begin(), Times.end(), AAt);
    return Next == Times.end() ? -1 : *Next;
  }
  std::string Clip;
  std::vector<Int64> Times;  // microseconds
  std::mutex Lock;
  std::vector<Int64> Shown;  // the times of the pictures shown, in order
};

}  // namespace

TEST_F(PlayerNextPicture, PausedAfterASeekTheNextPictureIsDecodedAheadAndShownNext) {
  ASSERT_TRUE(Player->Open(Clip, 0, true)) << Player->LastErrMsg();
  ASSERT_TRUE(PumpUntil([&] { return Has(psPause) && ShownTime() >= 0; }, 10));
  struct TCase {
    const char* Name;
    size_t Index;  // the picture sought, among those kept
  };
  const TCase Cases[] = {{"the next one 1/30 s later", 30}, {"the next one 2/30 s later", 31}, {"the last", 59}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Player->Seek(Times[C.Index] + 10000, {}, true);
    ASSERT_TRUE(PumpUntil([&] { return !Player->Seeking() && ShownTime() == Times[C.Index]; }, 10))
        << "on screen: " << ShownTime();
    Int64 Next = -2;
    ASSERT_TRUE(Player->NextPictureTime(Next));
    EXPECT_EQ(Next, After(Times[C.Index]));
    if (Next < 0) continue;
    // Still paused on the same picture; resumed, the one told comes next.
    EXPECT_TRUE(Player->Paused());
    EXPECT_EQ(ShownTime(), Times[C.Index]);
    const size_t Before = ShownCount();
    Player->Resume();
    ASSERT_TRUE(PumpUntil([&] { return !ShownFrom(Before).empty(); }, 10)) << "playing shows no picture";
    EXPECT_EQ(ShownFrom(Before).front(), Next);
    Player->Pause();
  }
}

TEST_F(PlayerNextPicture, PausedWhilePlayingTheNextPictureIsTheFirstWaiting) {
  ASSERT_TRUE(Player->Open(Clip, 0, false)) << Player->LastErrMsg();
  ASSERT_TRUE(PumpUntil([&] { return ShownTime() >= 500000; }, 20));
  Player->Pause();
  // The picture on screen once the pause stands.
  Int64 OnScreen = -1;
  ASSERT_TRUE(PumpUntil([&] {
    const Int64 Was = OnScreen;
    PumpFor(0.2);
    OnScreen = ShownTime();
    return OnScreen >= 0 && OnScreen == Was;
  }));
  ASSERT_GE(After(OnScreen), 0) << "paused on the last picture";
  Int64 Next = -2;
  ASSERT_TRUE(Player->NextPictureTime(Next));
  EXPECT_EQ(Next, After(OnScreen));
  const size_t Before = ShownCount();
  Player->Resume();
  ASSERT_TRUE(PumpUntil([&] { return !ShownFrom(Before).empty(); }, 10));
  EXPECT_EQ(ShownFrom(Before).front(), Next);
}

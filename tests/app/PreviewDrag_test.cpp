// The preview's position thumb dragged while the file plays, its release met in the orders a
// loaded desktop gives: the button still read as down when the release is handled, and a
// position the player reported before the seek reaching the window after the seek landed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

#include "app/main.h"
#include "media/FFPlay.h"
#include "platform/win/Display.h"
#include "platform/win/Keyboard.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/WindowManager.h"
#include "skin/controls/SkinCtrls.h"
#include "tests/app/PreviewFixture.h"
#include "tests/support/MadeOnce.h"

using vantrel::apptest::StubEntry;

namespace {

// 30 s of 160x120 at 25 pictures/s with a key picture each second: seeks land quickly, and
// the file plays on long after the drag.
std::string LongClip() {
  return vantrel::test::MadeOnce(
      "ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc=size=160x120:rate=25:duration=30 "
      "-c:v mpeg4 -q:v 5 -g 25 {out}",
      ".mp4");
}

class PreviewDrag : public vantrel::apptest::PreviewWindowTest {
 protected:
  void SetUp() override {
    PreviewWindowTest::SetUp();
    if (HasFatalFailure()) return;
    const std::string Clip = LongClip();
    ASSERT_FALSE(Clip.empty());
    Files.Entries = {StubEntry{Clip, "drag"}};
    Files.Row = 1;
  }

  // Playing at 60 % of the file, the thumb there too.
  void PlayAt60() {
    Main->PlayButtonClick(nullptr);
    ASSERT_TRUE(PumpUntil([&] {
      return Main->PreviewPlayState == vantrel::media::psPlay && Main->DODodeve->CurrentPTS() >= 0;
    }));
    ASSERT_GT(Main->FDuration, 20000000);
    Main->DODodeve->Seek(Main->FDuration * 6 / 10, {}, true);
    ASSERT_TRUE(PumpUntil([&] { return std::abs(Main->VideoTrackBar->Value() - 600) <= 10; }));
  }

  // Presses the thumb at 60 % and drags it to 20 %; returns where the pointer is.
  TPoint GrabAndDragTo20() {
    const Integer Width = Main->VideoTrackBar->Width(), Y = Main->VideoTrackBar->Height() / 2;
    const TPoint Thumb = Main->VideoTrackBar->ClientToScreen(Point(Main->VideoTrackBar->Value() * Width / 1000, Y));
    const TPoint Drop = Main->VideoTrackBar->ClientToScreen(Point(Width * 2 / 10, Y));
    S.Session.Press(Thumb.X, Thumb.Y);
    S.Session.Move((Thumb.X + Drop.X) / 2, Thumb.Y);
    S.Session.Move(Drop.X, Drop.Y);
    S.Session.PumpUntilIdle();
    EXPECT_TRUE(Main->PreviewSeekDragging);
    return Drop;
  }

  // The button-up handed to the bar at once, as the window would handle it.
  void HandleReleaseAt(const TPoint& AScreen) {
    const TPoint Client = Main->VideoTrackBar->ScreenToClient(AScreen);
    Main->VideoTrackBar->Perform(WM_LBUTTONUP, 0, PointToLParam(Client.X, Client.Y));
  }

  // Waits without serving the main thread's queued calls (the player's reports stay
  // queued meanwhile); false when Pred never holds.
  static bool HoldUntil(const std::function<bool()>& Pred) {
    const auto End = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!Pred()) {
      if (std::chrono::steady_clock::now() > End) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
};

}  // namespace

// The release reaches the bar while the button still reads down: the player goes to the
// thumb's place all the same.
TEST_F(PreviewDrag, AReleaseHandledWhileTheButtonStillReadsDownSeeks) {
  PlayAt60();
  const TPoint Drop = GrabAndDragTo20();
  const Integer Dropped = Main->VideoTrackBar->Value();
  ASSERT_NEAR(Dropped, 200, 20);
  ASSERT_LT(GetAsyncKeyState(VK_LBUTTON), 0);  // the order that lost the release
  HandleReleaseAt(Drop);
  EXPECT_FALSE(Main->PreviewSeekDragging);
  const Int64 Target = Main->FDuration * Dropped / 1000;
  // Playing on from the target: its picture or one within the next seconds.
  EXPECT_TRUE(PumpUntil([&] {
    const Int64 At = Main->DODodeve->CurrentPTS();
    return !Main->DODodeve->Seeking() && At >= Target - 40000 && At < Target + 5000000;
  })) << "the player stands at " << Main->DODodeve->CurrentPTS() << ", the thumb at " << Target;
  S.Session.Release(Drop.X, Drop.Y);
  S.Session.PumpUntilIdle();
}

// A position the player reported before the release reaches the window only after the
// seek landed: the thumb never goes back to where the picture was before the drag.
TEST_F(PreviewDrag, APositionReportedBeforeTheLandingNeverMovesTheThumbBack) {
  PlayAt60();
  const TPoint Drop = GrabAndDragTo20();
  const Integer Dropped = Main->VideoTrackBar->Value();
  ASSERT_NEAR(Dropped, 200, 20);
  std::vector<Integer> Shown;
  Main->VideoTrackBar->OnChange = [&](TObject*) { Shown.push_back(Main->VideoTrackBar->Value()); };
  // Playing on, the player reports a new place; it waits for the main thread.
  const Int64 Before = Main->DODodeve->CurrentPTS();
  ASSERT_TRUE(HoldUntil([&] { return Main->DODodeve->CurrentPTS() >= Before + 120000; }));
  // The button goes up, and the release is handled, before that report is taken.
  vantrel::win::RawInput Up;
  Up.Kind = vantrel::win::RawInputKind::ButtonUp;
  Up.Pos = {Drop.X, Drop.Y};
  Up.Button = vantrel::win::rbLeft;
  vantrel::win::WindowManager::Instance()->Queue().InputRouter(std::move(Up));
  ASSERT_EQ(GetAsyncKeyState(VK_LBUTTON), 0);
  HandleReleaseAt(Drop);
  ASSERT_TRUE(HoldUntil([&] { return !Main->DODodeve->Seeking(); }));
  // Now the queued reports come in, and the ones after the landing.
  const Int64 Target = Main->FDuration * Dropped / 1000;
  EXPECT_TRUE(PumpUntil([&] { return Main->DODodeve->CurrentPTS() >= Target + 400000; }));
  S.Session.PumpUntilIdle();
  Main->VideoTrackBar->OnChange = nullptr;
  for (const Integer Value : Shown) EXPECT_NEAR(Value, Dropped + 15, 20) << "the thumb moved to " << Value;
  EXPECT_NEAR(Main->VideoTrackBar->Value(), Dropped + 15, 20);
}

// The user-level tests' pointer and windows on a busy machine: a window that has just
// closed keeps covering what lay below until the window manager takes its frame off, and a
// click aimed below goes there only once it has; a window that shows only for a moment is
// still seen once it has gone. Plain windows of the test's own under openbox, the window
// manager held still for a while as a loaded machine holds it.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "tests/app/x11/X11ProgramRun.h"

#include <X11/Xutil.h>

namespace {

using namespace vantrel::x11apptest;

// A managed top-level window of the test's own, on a connection of its own, at a place
// the window manager keeps (a user-given position), counting the button presses it gets.
class TPlainWindow {
 public:
  TPlainWindow(Display* Dpy, int X, int Y, int W, int H, const char* AName = "") : FDpy(Dpy) {
    FWindow = XCreateSimpleWindow(FDpy, DefaultRootWindow(FDpy), X, Y, static_cast<unsigned>(W),
                                  static_cast<unsigned>(H), 0, 0, 0xFFFFFF);
    XStoreName(FDpy, FWindow, AName);
    XSizeHints Hints{};
    Hints.flags = USPosition | USSize;
    Hints.x = X;
    Hints.y = Y;
    Hints.width = W;
    Hints.height = H;
    XSetWMNormalHints(FDpy, FWindow, &Hints);
    XSelectInput(FDpy, FWindow, ButtonPressMask);
    XMapWindow(FDpy, FWindow);
    XSync(FDpy, False);
  }
  ~TPlainWindow() {
    XDestroyWindow(FDpy, FWindow);
    XSync(FDpy, False);
  }
  TPlainWindow(const TPlainWindow&) = delete;
  TPlainWindow& operator=(const TPlainWindow&) = delete;

  Window Id() const { return FWindow; }
  void Unmap() {
    XUnmapWindow(FDpy, FWindow);
    XSync(FDpy, False);
  }
  // The presses that have arrived since the last call.
  int Presses() {
    XSync(FDpy, False);
    int Count = 0;
    XEvent E{};
    while (XCheckWindowEvent(FDpy, FWindow, ButtonPressMask, &E)) ++Count;
    return Count;
  }

 private:
  Display* FDpy;
  Window FWindow = 0;
};

class UserPointerAim : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(FInput, nullptr) << "run under a virtual X server";
    ASSERT_NE(FOwn, nullptr);
    Dpy = FInput.get();
    Manager = std::make_unique<TWindowManagerRun>(Dpy);
    ASSERT_TRUE(Manager->Running()) << "no window manager (openbox) to run: scripts/setup-deps installs it";
    Lower = std::make_unique<TPlainWindow>(FOwn.get(), 100, 100, 400, 300);
    ASSERT_TRUE(WaitForPointShowing(Dpy, Lower->Id(), 200, 150, 10)) << "the lower window never showed";
    Upper = std::make_unique<TPlainWindow>(FOwn.get(), 150, 150, 200, 150);
    ASSERT_TRUE(WaitForPointShowing(Dpy, Upper->Id(), 100, 75, 10)) << "the upper window never showed";
    ASSERT_FALSE(PointShowsWindow(Dpy, Lower->Id(), PointX, PointY)) << "the upper window does not cover the point";
  }
  void TearDown() override {
    if (Manager) Manager->Resume();
    Upper.reset();
    Lower.reset();
    Manager.reset();
  }

  // A point of the lower window that the upper one covers (its middle).
  static constexpr int PointX = 150, PointY = 125;

  TXConnection FInput = OpenTestDisplay();
  TXConnection FOwn = OpenTestDisplay();
  Display* Dpy = nullptr;
  std::unique_ptr<TWindowManagerRun> Manager;
  std::unique_ptr<TPlainWindow> Lower, Upper;
};

TEST_F(UserPointerAim, AClosedWindowHasGoneOnlyOnceItsFrameHasGoneToo) {
  Manager->Pause();
  Upper->Unmap();
  // The window itself is off, but the frame the window manager put round it still covers
  // the point: it has not gone for a person yet, nor for a click.
  EXPECT_FALSE(WaitForUnmap(Dpy, Upper->Id(), 1));
  EXPECT_FALSE(PointShowsWindow(Dpy, Lower->Id(), PointX, PointY));
  Manager->Resume();
  EXPECT_TRUE(WaitForUnmap(Dpy, Upper->Id(), 10));
  EXPECT_TRUE(WaitForPointShowing(Dpy, Lower->Id(), PointX, PointY, 10));
}

TEST_F(UserPointerAim, AClickAimedBelowAClosingWindowReachesTheWindowBelow) {
  EXPECT_EQ(Lower->Presses(), 0);
  Manager->Pause();
  Upper->Unmap();
  // The window manager gets round to the frame a second after the click is begun.
  std::thread Later([this] {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    Manager->Resume();
  });
  ClickAt(Dpy, Lower->Id(), PointX, PointY);
  Later.join();
  int Presses = 0;
  EXPECT_TRUE(WaitUntil([&] { return (Presses += Lower->Presses()) > 0; }, 10))
      << "the click did not reach the lower window";
  // A second press must not follow: watched for half a second, there is no end to wait for.
  WaitUntil([] { return false; }, 0.5);
  EXPECT_EQ(Presses + Lower->Presses(), 1) << "one click, one press";
}

// A window shown and taken off again before anyone looked (a short job's progress window
// on a busy machine) has shown all the same; one that showed before the watch began and
// is off now has not.
TEST_F(UserPointerAim, AWindowShownForAMomentIsSeenOnceItHasGone) {
  TPlainWindow Earlier(FOwn.get(), 300, 300, 120, 80, "Earlier");
  ASSERT_NE(WaitForWindow(Dpy, "Earlier", 10), 0u);
  Earlier.Unmap();
  ASSERT_TRUE(WaitForUnmap(Dpy, Earlier.Id(), 10));

  TShownWindows Shown(Dpy);
  TPlainWindow Flash(FOwn.get(), 300, 300, 120, 80, "Flash");
  ASSERT_NE(WaitForWindow(Dpy, "Flash", 10), 0u);
  Flash.Unmap();
  ASSERT_TRUE(WaitForUnmap(Dpy, Flash.Id(), 10));
  ASSERT_EQ(FindWindow(Dpy, "Flash"), 0u);
  EXPECT_EQ(Shown.WaitFor("Flash", 10), Flash.Id()) << "the window that showed for a moment was not seen";
  EXPECT_EQ(Shown.WaitFor("Earlier", 0.5), 0u) << "a window that showed before the watch counted";
}

}  // namespace

// The profile chooser on a short screen and with the main window at the top of the screen,
// and a file whose name holds "&" in the grid, as a user meets them under a window manager.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/app/x11/X11ProgramRun.h"
#include "tests/support/TestPaths.h"

namespace {

using namespace vantrel::x11apptest;

// The main window's points as the program lays them out.
constexpr int PnAddVideoX = 45, PnAddVideoY = 29 + 45;
// The profile field, and the band the chooser draws on the profile it shows.
constexpr int PnFieldX = 12 + 70, PnFieldY = 348 + 6;
constexpr uint32_t PnShownProfileGrey = 0xA8A8A8;
// The file grid: rows 20 high below a 20-high header; where the names are written.
constexpr int PnGridTop = 29 + 4;
constexpr int PnRowHeight = 20;
constexpr int PnNameLeft = 92 + 20, PnNameRight = 92 + 130;
// The open dialog's first file row, and its Open button from the bottom band.
constexpr int PnListFirstX = 51, PnListFirstY = 66;
constexpr int PnBandHeight = 80;
constexpr int PnOpenFromRight = 45, PnOpenY = 22;

// The limit of every wait for what a step brings about on the screen.
constexpr double PnLimit = 30;

bool PnInk(uint32_t P) { return ((P >> 16) & 0xFF) < 0x70 && ((P >> 8) & 0xFF) < 0x70 && (P & 0xFF) < 0x70; }

// A virtual X server of a given screen size for one test: DISPLAY names it while the object
// lives, and the one before comes back after.
class TOwnScreen {
 public:
  explicit TOwnScreen(const std::string& AGeometry) {
    if (const char* Old = std::getenv("DISPLAY")) FOld = Old;
    int Fds[2];
    if (pipe(Fds) != 0) return;
    FPid = fork();
    if (FPid == 0) {
      close(Fds[0]);
      const std::string Fd = std::to_string(Fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", Fd.c_str(), "-screen", "0", AGeometry.c_str(), "-nolisten", "tcp",
             "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(Fds[1]);
    std::string Number;
    pollfd P{Fds[0], POLLIN, 0};
    char C = 0;
    while (poll(&P, 1, 20000) > 0 && read(Fds[0], &C, 1) == 1 && C != '\n') Number += C;
    close(Fds[0]);
    if (FPid > 0 && !Number.empty()) {
      setenv("DISPLAY", (":" + Number).c_str(), 1);
      FReady = true;
    }
  }
  ~TOwnScreen() {
    if (FOld)
      setenv("DISPLAY", FOld->c_str(), 1);
    else
      unsetenv("DISPLAY");
    if (FPid > 0) {
      kill(FPid, SIGTERM);
      waitpid(FPid, nullptr, 0);
    }
  }
  TOwnScreen(const TOwnScreen&) = delete;
  TOwnScreen& operator=(const TOwnScreen&) = delete;
  bool Ready() const { return FReady; }

 private:
  std::optional<std::string> FOld;
  pid_t FPid = -1;
  bool FReady = false;
};

class UserPopupsAndNames : public MainWindowTest {
 protected:
  int X(int AClientX) const { return Border + AClientX; }
  int Y(int AClientY) const { return ClientTop + AClientY; }

  void PutClips(const std::vector<std::string>& ANames) {
    for (const std::string& Name : ANames)
      vantrel::test::CopyMediaFile(vantrel::test::FixturePath("v.mp4"), Program->Home().File("Videos/" + Name));
  }
  // "Add Video"; in the open dialog a click on the first file, Shift+End to the last, Open;
  // then waits for row ARows of the grid to hold a name.
  void AddAllThroughTheDialog(int ARows) {
    ClickAt(Dpy, Main, X(PnAddVideoX), Y(PnAddVideoY));
    const Window Dialog = WaitForWindow(Dpy, "Open file", 20);
    ASSERT_NE(Dialog, 0u);
    WaitForPaintedCaption(Dpy, Dialog, 8);
    const auto [DW, DH] = WindowSize(Dpy, Dialog);
    ASSERT_TRUE(WaitUntil(
        [&] {
          const TCapture C = CaptureWindow(Dpy, Dialog);
          for (int Dx = 0; Dx < 60; ++Dx)
            if (PnInk(C.At(PnListFirstX + Dx, PnListFirstY))) return true;
          return false;
        },
        20));
    SaveCapture(CaptureScreen(Dpy), testing::TempDir() + "x11-names-open-dialog.png");
    // The click selects the first file and gives the dialog the keys; the keys and the
    // Open click then reach the program in the order they are made.
    const TCapture Listed = CaptureWindow(Dpy, Dialog);
    ClickAt(Dpy, Dialog, PnListFirstX, PnListFirstY);
    ASSERT_TRUE(WaitUntil([&] { return CaptureChanged(Listed, CaptureWindow(Dpy, Dialog)); }, PnLimit))
        << "the click did not select the first file";
    ASSERT_TRUE(WaitForFocus(Dpy, Dialog, PnLimit)) << "the open dialog never took the keyboard focus";
    PressKeys(Dpy, "shift+End");
    ClickAt(Dpy, Dialog, DW - Border - PnOpenFromRight, DH - Border - PnBandHeight + PnOpenY);
    ASSERT_TRUE(WaitForUnmap(Dpy, Dialog, 20));
    ASSERT_TRUE(WaitUntil([&] { return NameRight(CaptureWindow(Dpy, Main), ARows) >= 0; }, 60))
        << "the files did not arrive in the grid";
    SteadyCapture(Dpy, Main);
  }
  // The rightmost dark pixel of the name in file row ARow; -1 when the row is empty.
  int NameRight(const TCapture& C, int ARow) const {
    int Right = -1;
    const int Top = Y(PnGridTop + ARow * PnRowHeight);
    for (int Yy = Top + 2; Yy < Top + PnRowHeight - 2; ++Yy)
      for (int Xx = X(PnNameLeft); Xx < X(PnNameRight); ++Xx)
        if (PnInk(C.At(Xx, Yy))) Right = std::max(Right, Xx);
    return Right;
  }
  // Clicks the profile field and returns the chooser's window: the top-level window that
  // opens with its left edge on the field's; 0 when none does.
  Window OpenChooser() {
    const auto [MainX, MainY] = RootOrigin(Dpy, Main);
    const int Left = MainX + X(PnFieldX);
    ClickAt(Dpy, Main, X(PnFieldX + 120), Y(PnFieldY + 14));
    Window Chooser = 0;
    WaitUntil(
        [&] {
          Chooser = FindTopLevel(Dpy, [&](Window W) {
            if (W == Main) return false;
            const auto [WX, WY] = RootOrigin(Dpy, W);
            (void)WY;
            return WX == Left && WindowSize(Dpy, W).Height > 300;
          });
          return Chooser != 0;
        },
        PnLimit);
    if (Chooser) SteadyCapture(Dpy, Chooser);
    return Chooser;
  }
  // The chooser lies whole on the screen, and its first profile (the one it shows, drawn
  // in its band) is where the pointer can reach it.
  void ExpectChooserOnTheScreen(Window Chooser, const std::string& ACaptureName) {
    ASSERT_NE(Chooser, 0u) << "the chooser did not open";
    const auto [CX, CY] = RootOrigin(Dpy, Chooser);
    const TWindowSize Size = WindowSize(Dpy, Chooser);
    const auto ShowsBand = [&](const TCapture& C) {
      for (int Yy = std::max(0, CY); Yy < std::max(0, CY) + 40; ++Yy)
        if ((C.At(CX + 60, Yy) & 0xFFFFFF) == PnShownProfileGrey) return true;
      return false;
    };
    const TCapture Screen = CaptureWhen(Dpy, DefaultRootWindow(Dpy), ShowsBand, PnLimit);
    SaveCapture(Screen, testing::TempDir() + ACaptureName);
    EXPECT_GE(CY, 0);
    EXPECT_LE(CY + Size.Height, Screen.Height);
    EXPECT_GE(CX, 0);
    EXPECT_LE(CX + Size.Width, Screen.Width);
    EXPECT_TRUE(ShowsBand(Screen)) << "the first profile is not on the screen";
  }
};

// The main window moved to the top of the screen: there is no room above the profile field
// (nor below it on this screen), so the chooser is shifted down, whole onto the screen.
TEST_F(UserPopupsAndNames, WithTheWindowAtTheTopTheChooserOpensOnTheScreen) {
  PutClips({"clip.mp4"});
  AddAllThroughTheDialog(1);
  if (HasFatalFailure()) return;
  XMoveWindow(Dpy, Main, 200, 0);
  XSync(Dpy, False);
  ASSERT_TRUE(WaitUntil([&] { return RootOrigin(Dpy, Main).second < 40; }, 10)) << "the window did not move up";
  SteadyCapture(Dpy, Main);
  ExpectChooserOnTheScreen(OpenChooser(), "x11-chooser-window-at-top.png");
}

// On a 1024x600 screen the chooser fits on neither side of the field: it is shifted onto
// the screen.
class UserPopupsOnASmallScreen : public UserPopupsAndNames {
 protected:
  void SetUp() override {
    FScreen.emplace("1024x600x24");
    ASSERT_TRUE(FScreen->Ready()) << "no X server of 1024x600 started";
    UserPopupsAndNames::SetUp();
  }
  void TearDown() override {
    UserPopupsAndNames::TearDown();
    FScreen.reset();
  }

 private:
  std::optional<TOwnScreen> FScreen;
};

TEST_F(UserPopupsOnASmallScreen, TheChooserOpensOnTheScreen) {
  PutClips({"clip.mp4"});
  AddAllThroughTheDialog(1);
  if (HasFatalFailure()) return;
  ExpectChooserOnTheScreen(OpenChooser(), "x11-chooser-1024x600.png");
}

// "a&b 008.mp4" is listed as it is named: its name runs on past that of "ab 008.mp4" by the
// width of the "&" (drawn as an accelerator, it would read "ab 008.mp4" with "b" underlined
// and end where the other ends).
TEST_F(UserPopupsAndNames, AnAmpersandInAFileNameShowsInTheGrid) {
  PutClips({"a&b 008.mp4", "ab 008.mp4"});
  AddAllThroughTheDialog(2);
  if (HasFatalFailure()) return;
  const TCapture C = CaptureWindow(Dpy, Main);
  SaveCapture(C, testing::TempDir() + "x11-grid-ampersand.png");
  const int WithAmpersand = NameRight(C, 1), Without = NameRight(C, 2);
  ASSERT_GT(Without, 0);
  EXPECT_GE(WithAmpersand - Without, 4) << "the \"&\" is not drawn";
}

}  // namespace

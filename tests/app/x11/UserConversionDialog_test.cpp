// The "Conversion" window between jobs and at a job's end, driven only by pointer and keys
// under a window manager: a job after a paused one was cancelled starts with "Pause" and
// that button pauses it; the notice a job ends with keeps the keys while it is up, even
// when the window below it is clicked, so Return answers the notice and cancels nothing.
#include <gtest/gtest.h>

#include <string>

#include "tests/app/x11/X11ProgramRun.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPaths.h"

namespace {

using namespace vantrel::x11apptest;

// The main window's convert button and the "Tools" menu title; the conversion window's
// Pause and Cancel buttons (75 x 25 at 219, 142 and 303, 142 of its client area); the
// Events Log's memo (8, 14, 384 x 243 of its client area).
constexpr int CdConvertX = 659 + 45, CdConvertY = 345 + 45;
constexpr int CdToolsX = 94, CdToolsY = 10;
constexpr int CdPauseLeft = 219, CdCancelLeft = 303, CdButtonsTop = 142, CdButtonW = 75, CdButtonH = 25;
constexpr int CdLogTextX = 8 + 60, CdLogTextY = 14 + 60;

class UserConversionDialog : public MainWindowTest {
 protected:
  // The convert button: the conversion window, painted, or 0.
  Window Convert() {
    const Window W = ClickMainForWindow(CdConvertX, CdConvertY, "Conversion");
    if (W) WaitForPaintedCaption(Dpy, W, 5);
    return W;
  }
  // The Pause button of the conversion window W as it shows once it stands still.
  TCapture PauseButtonLook(Window W) {
    // A window shown before its client is painted is black there.
    WaitUntil([&] {
      return CaptureWindow(Dpy, W).At(Border + CdPauseLeft + CdButtonW / 2, ClientTop + CdButtonsTop + 2) != 0;
    }, 10);
    return SteadyCapture(Dpy, W, Border + CdPauseLeft, ClientTop + CdButtonsTop, CdButtonW, CdButtonH);
  }
  int PauseButtonChanges(const TCapture& A, const TCapture& B) {
    return ChangedPixels(A, B, Border + CdPauseLeft, ClientTop + CdButtonsTop, CdButtonW, CdButtonH);
  }
  void ClickButton(Window W, int Left) { ClickAt(Dpy, W, Border + Left + CdButtonW / 2, ClientTop + CdButtonsTop + CdButtonH / 2); }

  // What the Events Log holds: opened from "Tools", its whole text selected (from its
  // start to its end) and copied.
  std::string EventsLogText() {
    OpenMenuAt(Dpy, Main, Border + CdToolsX, ClientTop + CdToolsY);
    PressKeys(Dpy, "Return");  // "Events Log", the menu's only item
    const Window Log = WaitForWindow(Dpy, "Events Log", 20);
    if (!Log) {
      ADD_FAILURE() << "the Events Log did not open";
      return "";
    }
    WaitForPaintedCaption(Dpy, Log, 5);
    ClickAt(Dpy, Log, Border + CdLogTextX, ClientTop + CdLogTextY);
    EXPECT_TRUE(WaitForFocus(Dpy, Log, 10)) << "the Events Log never took the keyboard focus";
    PressKeys(Dpy, "ctrl+Home");
    PressKeys(Dpy, "ctrl+shift+End");
    PressKeys(Dpy, "ctrl+c");
    std::string Text;
    if (!WaitUntil([&] { return (Text = ClipboardText(Dpy)).find("Started Conversion") != std::string::npos; }, 5))
      SaveCapture(CaptureScreen(Dpy), testing::TempDir() + "x11-events-log-not-copied.png");
    PressKeys(Dpy, "Escape");
    return Text;
  }
};

// Pause, then Cancel; the next job's button reads "Pause" (it looks as at the first job's
// start) and pausing with it gives "Resume" (as the first pause did).
TEST_F(UserConversionDialog, AJobAfterAPausedCancelledOneStartsWithPauseAndPauses) {
  const std::string Long = Program->Home().File("long.mp4");
  vantrel::test::CopyMediaFile(vantrel::test::FixturePath("long.mp4"), Long);
  ASSERT_TRUE(AddThroughOpenDialog(Dpy, Main, Long));

  const Window First = Convert();
  ASSERT_NE(First, 0u) << "the convert button started no conversion";
  const TCapture PauseLook = PauseButtonLook(First);
  ClickButton(First, CdPauseLeft);
  TCapture ResumeLook;
  ASSERT_TRUE(WaitUntil([&] { return PauseButtonChanges(PauseLook, ResumeLook = PauseButtonLook(First)) > 20; }, 10))
      << "Pause did not change its button";
  SaveCapture(CaptureWindow(Dpy, First), testing::TempDir() + "x11-conversion-paused.png");
  ClickButton(First, CdCancelLeft);
  ASSERT_TRUE(WaitForUnmap(Dpy, First, 30)) << "Cancel left the conversion window up";

  const Window Second = Convert();
  ASSERT_NE(Second, 0u) << "the convert button started no second conversion";
  // On a busy machine the window may show before its client is painted: wait for the
  // button's look to settle on the first job's "Pause".
  TCapture StartLook;
  WaitUntil([&] { return PauseButtonChanges(PauseLook, StartLook = PauseButtonLook(Second)) == 0; }, 10);
  SaveCapture(CaptureWindow(Dpy, Second), testing::TempDir() + "x11-conversion-second-start.png");
  EXPECT_EQ(PauseButtonChanges(PauseLook, StartLook), 0) << "the second job's button does not read \"Pause\"";
  ClickButton(Second, CdPauseLeft);
  WaitUntil([&] { return PauseButtonChanges(StartLook, PauseButtonLook(Second)) > 20; }, 10);
  EXPECT_EQ(PauseButtonChanges(ResumeLook, PauseButtonLook(Second)), 0) << "the button did not pause the second job";
  ClickButton(Second, CdCancelLeft);
  EXPECT_TRUE(WaitForUnmap(Dpy, Second, 30)) << "Cancel left the second conversion window up";
}

// A clip with sound converted alone ends with the notice that the output has none. It
// takes the keys as it comes up, and keeps them when the conversion window below it is
// clicked; Return answers it, and the log tells a done job, not a cancelled one.
TEST_F(UserConversionDialog, TheEndNoticeKeepsTheKeysAndReturnCancelsNothing) {
  const std::string Clip = Program->Home().File("clip.mp4");
  vantrel::test::CopyMediaFile(vantrel::test::FixturePath("v.mp4"), Clip);
  ASSERT_TRUE(AddThroughOpenDialog(Dpy, Main, Clip));

  const Window Progress = Convert();
  ASSERT_NE(Progress, 0u) << "the convert button started no conversion";
  Window Notice = 0;
  ASSERT_TRUE(WaitUntil([&] { return (Notice = FindOtherWindow(Dpy, "Vantrel", Main)) != 0; }, 120))
      << "the job ended with no notice";
  WaitForPaintedCaption(Dpy, Notice, 2);
  EXPECT_TRUE(WaitForFocus(Dpy, Notice, 10)) << "the notice did not take the keyboard focus";
  // The conversion window's caption, above the notice: the desktop gives that window the
  // focus, as it does when it gets round to a request of the window's late.
  ClickAt(Dpy, Progress, Border + 40, ClientTop / 2);
  // The focus must stay: watched for a second, there is no end to wait for.
  WaitUntil([] { return false; }, 1);
  SaveCapture(CaptureScreen(Dpy), testing::TempDir() + "x11-end-notice-after-click.png");
  EXPECT_TRUE(WaitForFocus(Dpy, Notice, 10)) << "the notice lost the keyboard focus to the window below it";
  PressKeys(Dpy, "Return");
  const bool Answered = WaitForUnmap(Dpy, Notice, 10);
  EXPECT_TRUE(Answered) << "Return did not answer the notice";
  if (!Answered) AcknowledgeBox(Dpy, Notice);
  EXPECT_TRUE(WaitForUnmap(Dpy, Progress, 30)) << "the conversion window stayed up";
  WaitUntil([] { return false; }, 2);  // a stop of the ended job would log a moment later

  const std::string Log = EventsLogText();
  const size_t Done = Log.find("Conversion successfully done.");
  EXPECT_NE(Done, std::string::npos) << Log;
  EXPECT_EQ(Log.find("Conversion cancelled by user."), std::string::npos) << Log;
}

}  // namespace

// "Play trimmed part" in the Trim dialog, driven by pointer and keys under a window
// manager, on a part whose end marker stands at the clip's end: the part plays to the
// clip's end and then again from its own start, as a part that ends earlier does. The
// clip's pictures are flat greys of luma 40 + n for picture n, so the preview's middle
// tells which picture is on screen.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>

#include "tests/app/x11/X11ProgramRun.h"
#include "tests/support/MadeOnce.h"

namespace {

using namespace vantrel::x11apptest;

// The main window's first grid row and "Trim"; in the Trim dialog's client area the
// preview panel, the button row with "Play trimmed part", and the start time field with
// the small OK beside it.
constexpr int LoopRowX = 92 + 60, LoopRowY = 29 + 40;
constexpr int LoopTrimX = 45, LoopTrimY = 120 + 45;
constexpr int LoopPanelX = 18, LoopPanelY = 17, LoopPanelW = 461, LoopPanelH = 271;
constexpr int LoopButtonY = 348 + 12, LoopPlayPartX = 183 + 12;
constexpr int LoopStartFieldY = 352 + 10, LoopFieldX = 342 + 20, LoopFieldOkX = 434 + 17;
constexpr int LoopRate = 20, LoopSeconds = 3;  // 60 pictures, numbered 0 to 59

// The picture number a grey pixel shows (luma 16-235 shows as grey 0-255); a large
// negative number for what is not grey, below 0 for black.
int LoopPictureOf(uint32_t APixel) {
  const int R = static_cast<int>((APixel >> 16) & 0xFF), G = static_cast<int>((APixel >> 8) & 0xFF),
            B = static_cast<int>(APixel & 0xFF);
  if (std::abs(R - G) > 3 || std::abs(B - G) > 3) return -1000;
  return static_cast<int>(std::lround(16 + G * 219.0 / 255 - 40));
}

class UserTrimLoop : public MainWindowTest {
 protected:
  int Picture(Window Trim) {
    return LoopPictureOf(
        CaptureWindow(Dpy, Trim).At(Border + LoopPanelX + LoopPanelW / 2, ClientTop + LoopPanelY + LoopPanelH / 2));
  }
  void ClickTrim(Window Trim, int X, int Y) { ClickAt(Dpy, Trim, Border + X, ClientTop + Y); }
};

TEST_F(UserTrimLoop, APartEndingWithTheClipPlaysAgainFromItsStart) {
  const std::string Clip = Program->Home().File("grey3.mp4");
  // A key picture every second: the part's start (1 s, picture 20) is one.
  const std::string Cmd = "ffmpeg -nostdin -v error -y -f lavfi -i 'color=c=black:size=160x120:rate=" +
                          std::to_string(LoopRate) + ":duration=" + std::to_string(LoopSeconds) +
                          ",format=yuv420p,geq=lum=40+N:cb=128:cr=128' -c:v libx264 -qp 0 -g 20 -keyint_min 20 "
                          "-sc_threshold 0 {out}";
  ASSERT_TRUE(vantrel::test::MadeOnceAs(Cmd, Clip)) << Cmd;
  ASSERT_TRUE(AddThroughOpenDialog(Dpy, Main, Clip));
  ClickMain(LoopRowX, LoopRowY);
  ClickMain(LoopTrimX, LoopTrimY);
  const Window Trim = WaitForWindow(Dpy, "Trim", 20);
  ASSERT_NE(Trim, 0u) << "\"Trim\" opened no dialog";
  WaitForPaintedCaption(Dpy, Trim, 4);
  ASSERT_TRUE(WaitUntil([&] { return Picture(Trim) >= 0; }, 20)) << "the clip does not play";

  // The part from 00:00:01 on; its end marker stays where a new entry's stands, at the
  // clip's end.
  DoubleClickAt(Dpy, Trim, Border + LoopFieldX, ClientTop + LoopStartFieldY);
  ASSERT_TRUE(WaitForFocus(Dpy, Trim, 10)) << "the Trim dialog never took the keyboard focus";
  PressKeys(Dpy, "ctrl+a");
  ASSERT_TRUE(TypeText(Dpy, "00:00:01"));
  ClickTrim(Trim, LoopFieldOkX, LoopStartFieldY);

  ClickTrim(Trim, LoopPlayPartX, LoopButtonY);
  const int Last = LoopSeconds * LoopRate - 1;
  ASSERT_TRUE(WaitUntil([&] { return Picture(Trim) >= Last - 3; }, 30)) << "the part did not play to the clip's end";
  SaveCapture(CaptureWindow(Dpy, Trim), testing::TempDir() + "x11-trim-loop-end.png");
  // Back at the part's start (not the clip's), and playing on from there. The first
  // picture after a wrap tells where the part started again only when the look before it
  // saw the clip's end a moment earlier: a look that comes late (a busy machine) sees a
  // later picture, so such a wrap is left for the next one, two seconds on. Any look after
  // a wrap shows no picture before the part's start.
  int Back = -1, First = -1, Before = -1;
  auto Looked = std::chrono::steady_clock::now();
  const bool Again = WaitUntil(
      [&] {
        const int P = Picture(Trim);
        const auto Now = std::chrono::steady_clock::now();
        if (P >= 0 && P < Last - 10 && Before >= Last - 3) {
          if (First < 0) First = P;
          EXPECT_GE(P, LoopRate) << "the part played again from before its start";
          if (Now - Looked <= std::chrono::milliseconds(400)) Back = P;
        }
        if (P >= 0) Before = P;
        Looked = Now;
        return Back >= 0;
      },
      60);
  SaveCapture(CaptureWindow(Dpy, Trim), testing::TempDir() + "x11-trim-loop-again.png");
  ASSERT_TRUE(First >= 0) << "the part stopped at the clip's end (picture " << Picture(Trim) << " on screen)";
  ASSERT_TRUE(Again) << "no wrap was seen closely enough to tell where the part starts again (first picture seen after "
                     << "a wrap: " << First << ")";
  EXPECT_LE(Back, LoopRate + 10) << "the part played again from past its start";
  EXPECT_TRUE(WaitUntil([&] { return Picture(Trim) > Back; }, 10)) << "the part does not play on from its start";
}

}  // namespace

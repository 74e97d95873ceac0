// The program's windows as a desktop user meets them: the wheel scrolls the list under the
// pointer while another field has the keyboard.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <string>

#include "tests/app/x11/X11ProgramRun.h"
#include "tests/support/TempDir.h"

namespace {

using namespace vantrel::x11apptest;

constexpr int WinAddVideoX = 45, WinAddVideoY = 29 + 45;
constexpr int WinDialogBandHeight = 80;

constexpr int WinNameFieldX = 70 + 40, WinNameFieldY = 10 + 10;

// The pixels of a band of a capture, to tell whether it changed; none when the capture
// could not be read.
std::vector<uint32_t> WinBand(const TCapture& C, int Top, int Bottom) {
  std::vector<uint32_t> Out;
  for (int Y = Top; Y < Bottom && Y < C.Height; ++Y)
    for (int X = 0; X < C.Width; ++X) Out.push_back(C.At(X, Y));
  return Out;
}

// How far (pixels, > 0) the band's content moved to the left from ABefore to AAfter: the
// shift at which at least 80 % of the columns still in view show what the column that far
// right showed before (-1: none). The list lays its items out in columns that the wheel
// scrolls sideways.
int WinShiftLeft(const std::vector<uint32_t>& ABefore, const std::vector<uint32_t>& AAfter, int AWidth) {
  if (ABefore.empty() || ABefore.size() != AAfter.size() || AWidth <= 0) return -1;
  const int Rows = static_cast<int>(ABefore.size()) / AWidth;
  auto Same = [&](int XAfter, int XBefore) {
    for (int Y = 0; Y < Rows; ++Y)
      if (AAfter[static_cast<size_t>(Y) * AWidth + XAfter] != ABefore[static_cast<size_t>(Y) * AWidth + XBefore])
        return false;
    return true;
  };
  for (int Shift = 8; Shift < AWidth - 40; ++Shift) {
    int Matching = 0;
    for (int X = 0; X + Shift < AWidth; ++X) Matching += Same(X, X + Shift);
    if (Matching * 5 >= (AWidth - Shift) * 4) return Shift;
  }
  return -1;
}

class UserWindows : public UserLevelTest {};

TEST_F(UserWindows, AWheelTurnOverTheUnfocusedFileListScrollsIt) {
  // More files than the open dialog's list shows at once, in the folder it starts in.
  // (its videos folder, or the home folder where there is none).
  mkdir(Program->Home().File("Videos").c_str(), 0700);
  for (int I = 0; I < 80; ++I)
    for (const char* Folder : {"", "Videos/"})
      vantrel::test::WriteFileBytes(Program->Home().File(Folder + ("clip " + std::to_string(100 + I) + ".mp4")), "x");
  const auto [Border, ClientTop] = ClientOrigin(Dpy, Main, MainClientWidth, MainClientHeight);
  ClickAt(Dpy, Main, Border + WinAddVideoX, ClientTop + WinAddVideoY);
  const Window Dialog = WaitForWindow(Dpy, "Open file", 20);
  ASSERT_NE(Dialog, 0u) << "\"Add Video\" opened no open dialog";
  const int Width = WindowSize(Dpy, Dialog).Width, Height = WindowSize(Dpy, Dialog).Height;
  // The list fills the middle of the dialog; the "File name" field below it keeps the keys.
  const int ListTop = Height / 4, ListBottom = Height - Border - WinDialogBandHeight - 20;
  WaitForPaintedCaption(Dpy, Dialog, 8);
  MovePointerTo(Dpy, Dialog, Width / 2, (ListTop + ListBottom) / 2);
  std::vector<uint32_t> Before;
  TCapture BeforeShot;
  // The list is filled once the folder is read: wait until it shows names (dark text) and
  // has stood still for a second. Two quick captures alike are not enough on a busy
  // machine, where the list can be laid out again (its scroll bar's arrival) well after
  // its first picture.
  auto Names = [](const std::vector<uint32_t>& ABand) {
    int Ink = 0;
    for (uint32_t P : ABand) Ink += (P & 0xFF) < 0x60 && ((P >> 8) & 0xFF) < 0x60;
    return Ink;
  };
  auto StillSince = std::chrono::steady_clock::now();
  const bool Filled = WaitUntil(
      [&] {
        TCapture Shot = CaptureWindow(Dpy, Dialog);
        std::vector<uint32_t> Now = WinBand(Shot, ListTop, ListBottom);
        const auto Time = std::chrono::steady_clock::now();
        if (Now.empty() || Now != Before || Names(Now) <= 1000) StillSince = Time;
        Before = std::move(Now);
        BeforeShot = std::move(Shot);
        return Time - StillSince >= std::chrono::seconds(1);
      },
      15);
  ASSERT_TRUE(Filled) << "the list never showed the folder's files";
  // The field's dark (text and caret) pixels.
  const int FieldX = Border + WinNameFieldX, FieldY = Height - Border - WinDialogBandHeight + WinNameFieldY;
  auto FieldInk = [&] {
    const TCapture C = CaptureWindow(Dpy, Dialog);
    if (C.Width <= 0) return -1;
    int Ink = 0;
    for (int Y = FieldY - 6; Y <= FieldY + 6; ++Y)
      for (int X = FieldX - 30; X < FieldX + 120; ++X) Ink += (C.At(X, Y) & 0xFF) < 0x60;
    return Ink;
  };
  // One notch: the items move by less than the list's width, so what moved can be found.
  TurnWheel(Dpy, Dialog, Width / 2, (ListTop + ListBottom) / 2, 1);
  int Shift = -1;
  std::vector<uint32_t> After;
  WaitUntil(
      [&] {
        After = WinBand(CaptureWindow(Dpy, Dialog), ListTop, ListBottom);
        return (Shift = WinShiftLeft(Before, After, Width)) > 0;
      },
      5);
  if (Shift <= 0) {
    SaveCapture(BeforeShot, testing::TempDir() + "UserWindowsWheelBefore.png");
    SaveCapture(CaptureWindow(Dpy, Dialog), testing::TempDir() + "UserWindowsWheel.png");
  }
  EXPECT_GT(Shift, 0) << "the items of the list under the pointer did not move";
  // What the list shows once it stands still.
  WaitUntil(
      [&] {
        std::vector<uint32_t> Now = WinBand(CaptureWindow(Dpy, Dialog), ListTop, ListBottom);
        const bool Same = !Now.empty() && Now == After;
        After = std::move(Now);
        return Same;
      },
      5);
  // The keys still go to the "File name" field: a letter typed shows there.
  const int InkBefore = FieldInk();
  ASSERT_GE(InkBefore, 0) << "the dialog cannot be read";
  ASSERT_TRUE(TypeText(Dpy, "m"));
  EXPECT_TRUE(WaitUntil([&] { return FieldInk() > InkBefore + 10; }, 5)) << "the typed letter is not in the field";
  PressKeys(Dpy, "Escape");
}

}  // namespace

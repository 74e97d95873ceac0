// The plain message box on a small screen: a word thousands of characters long, a text of
// a thousand lines, or an owner near the screen's edge still give a box whole on the screen.
#include <gtest/gtest.h>

#include <string>

#include "platform/display/HeadlessSession.h"
#include "platform/win/Keyboard.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Shell.h"
#include "platform/win/Timers.h"

using vantrel::display::HeadlessSession;

namespace {

constexpr int FitScreenW = 640, FitScreenH = 480;

// A timer procedure gets no pointer of the caller, so the test hands over its session and owner,
// and takes back the rectangle seen, through these variables.
HeadlessSession* FitSession = nullptr;
HWND FitOwner = nullptr;
RECT FitSeen{};

// Runs inside the box's own loop. It stops its timer first so that it fires once, records the
// visible top-level window that is not the owner, and presses Return so that MessageBox comes
// back.
void GrabBox(HWND, UINT, UINT_PTR Id, DWORD) {
  KillTimer(nullptr, Id);
  for (auto* W : FitSession->Manager().TopLevels())
    if (W->Handle != FitOwner && IsWindowVisible(W->Handle)) GetWindowRect(W->Handle, &FitSeen);
  FitSession->Key(VK_RETURN);
}

}  // namespace

TEST(MessageBoxFit, TheBoxStaysWholeOnTheScreen) {
  HeadlessSession S(FitScreenW, FitScreenH);
  // Without a responder the session shows the box instead of answering it.
  S.Manager().Shell().MessageBoxResponder = nullptr;
  WNDCLASSEX C;
  C.lpfnWndProc = MakeWndProc(&DefWindowProc);
  C.lpszClassName = "MsgBoxFitOwner";
  RegisterClassEx(&C);
  std::string Lines;
  for (int I = 0; I < 1000; ++I) Lines += "line " + std::to_string(I) + "\n";
  struct Case {
    const char* What;
    std::string Text;
    // As left, top, right, bottom. The last owner has its centre at 880, 650, outside the 640 x
    // 480 screen.
    RECT Owner;
  } Cases[] = {
      {"a 5,000-character file name", "Cannot open file \"/opt/" + std::string(5000, 'p') + ".bmp\".", {100, 100, 500, 300}},
      {"a thousand lines", Lines, {100, 100, 500, 300}},
      {"an owner at the right edge", "Save the changes to the list?", {560, 400, 1200, 900}},
  };
  FitSession = &S;
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.What);
    FitOwner = CreateWindowEx(0, "MsgBoxFitOwner", "Owner", WS_POPUP | WS_VISIBLE, K.Owner.Left, K.Owner.Top,
                              K.Owner.Right - K.Owner.Left, K.Owner.Bottom - K.Owner.Top, nullptr, nullptr, nullptr,
                              nullptr);
    S.PumpUntilIdle();
    // Emptied for each case, so that a box not found fails the width check instead of passing with
    // the rectangle of the case before.
    FitSeen = RECT{};
    SetTimer(nullptr, 0, 10, GrabBox);
    EXPECT_EQ(MessageBox(FitOwner, K.Text, "Vantrel", MB_OK | MB_ICONERROR), IDOK);
    EXPECT_GT(FitSeen.Right - FitSeen.Left, 100) << "no box was seen";
    EXPECT_GE(FitSeen.Left, 0);
    EXPECT_GE(FitSeen.Top, 0);
    EXPECT_LE(FitSeen.Right, FitScreenW) << "wider than the screen";
    EXPECT_LE(FitSeen.Bottom, FitScreenH) << "taller than the screen";
    DestroyWindow(FitOwner);
  }
  FitSession = nullptr;
}

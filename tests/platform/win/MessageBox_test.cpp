#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/display/HeadlessPng.h"
#include "platform/display/HeadlessSession.h"
#include "platform/win/Focus.h"
#include "platform/win/Timers.h"
#include "platform/win/Keyboard.h"
#include "platform/win/MessageBox.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Shell.h"
#include "platform/win/SysColors.h"

using vantrel::display::HeadlessSession;

namespace {

// An owner window on screen and a session that shows boxes instead of answering them.
struct BoxFixture {
  HeadlessSession S;
  HWND Owner;
  BoxFixture() {
    S.Manager().Shell().MessageBoxResponder = nullptr;
    WNDCLASSEX C;
    C.lpfnWndProc = MakeWndProc(&DefWindowProc);
    C.lpszClassName = "MsgBoxTestOwner";
    RegisterClassEx(&C);
    Owner = CreateWindowEx(0, "MsgBoxTestOwner", "Owner", WS_POPUP | WS_VISIBLE, 100, 100, 500, 300, nullptr, nullptr, nullptr,
                           nullptr);
    S.PumpUntilIdle();
  }
  // The box that shows while the loop runs (the only other visible top-level window).
  HWND FindBox() {
    for (auto* W : S.Manager().TopLevels())
      if (W->Handle != Owner && IsWindowVisible(W->Handle)) return W->Handle;
    return nullptr;
  }
};

}  // namespace

TEST(MessageBox, ButtonsOfEachKindLeftToRight) {
  struct Case {
    UINT Flags;
    std::vector<int> Ids;
    int Enter, Esc;
  } Cases[] = {{MB_OK, {IDOK}, IDOK, IDOK},
               {MB_OKCANCEL, {IDOK, IDCANCEL}, IDOK, IDCANCEL},
               {MB_YESNO | MB_DEFBUTTON2, {IDYES, IDNO}, IDNO, 0},
               {MB_YESNOCANCEL | MB_DEFBUTTON3, {IDYES, IDNO, IDCANCEL}, IDCANCEL, IDCANCEL},
               {MB_RETRYCANCEL, {IDRETRY, IDCANCEL}, IDRETRY, IDCANCEL},
               {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, {IDABORT, IDRETRY, IDIGNORE}, IDRETRY, 0},
               {MB_OKCANCEL | MB_DEFBUTTON3, {IDOK, IDCANCEL}, IDOK, IDCANCEL}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Flags);
    std::vector<int> Ids;
    for (const auto& B : vantrel::win::MessageBoxButtons(C.Flags)) Ids.push_back(B.Id);
    EXPECT_EQ(Ids, C.Ids);
    EXPECT_EQ(vantrel::win::MessageBoxDefaultAnswer(C.Flags), C.Enter);
    EXPECT_EQ(vantrel::win::MessageBoxCancelAnswer(C.Flags), C.Esc);
  }
}

TEST(MessageBox, TheSessionRecordsBoxesAndShowsNoWindow) {
  HeadlessSession S;
  const size_t Before = S.Manager().TopLevels().size();
  EXPECT_EQ(MessageBox(nullptr, "Saved.", "Info", MB_OK | MB_ICONINFORMATION), IDOK);
  EXPECT_EQ(MessageBox(nullptr, "Save?", "Q", MB_YESNO), IDYES);
  ASSERT_EQ(S.MessageBoxes.size(), 2u);
  EXPECT_EQ(S.MessageBoxes[0].Text, "Saved.");
  EXPECT_EQ(S.MessageBoxes[1].Caption, "Q");
  EXPECT_EQ(S.Manager().TopLevels().size(), Before);
}

namespace {

// Inside the box's loop (a timer of the test): clicks the box's second button, found from
// the box's client area (buttons 75 x 23, 6 apart, centred, 12 above the bottom edge).
BoxFixture* BoxUnderTest = nullptr;
bool OwnerEnabledInLoop = true;
void ClickSecondButton(HWND, UINT, UINT_PTR Id, DWORD) {
  KillTimer(nullptr, Id);
  HWND Box = BoxUnderTest->FindBox();
  ASSERT_NE(Box, nullptr);
  OwnerEnabledInLoop = IsWindowEnabled(BoxUnderTest->Owner);
  RECT C;
  GetClientRect(Box, &C);
  POINT P{(C.Right - (2 * 75 + 6)) / 2 + 75 + 6 + 37, C.Bottom - 12 - 11};
  ClientToScreen(Box, &P);
  BoxUnderTest->S.Press(P.X, P.Y);
  BoxUnderTest->S.Release(P.X, P.Y);
}

}  // namespace

TEST(MessageBox, AQueuedClickOnNoAnswersNoWithTheOwnerDisabledMeanwhile) {
  BoxFixture F;
  BoxUnderTest = &F;
  SetTimer(nullptr, 0, 10, ClickSecondButton);
  EXPECT_EQ(MessageBox(F.Owner, "Save?", "Q", MB_YESNO | MB_ICONWARNING), IDNO);
  EXPECT_FALSE(OwnerEnabledInLoop);
  EXPECT_TRUE(IsWindowEnabled(F.Owner));
  EXPECT_EQ(F.FindBox(), nullptr);
  BoxUnderTest = nullptr;
}

TEST(MessageBox, EnterGivesTheDefaultButtonAndEscCancels) {
  BoxFixture F;
  F.S.Key(VK_RETURN);
  EXPECT_EQ(MessageBox(F.Owner, "Save?", "Q", MB_YESNO | MB_ICONWARNING), IDYES);
  F.S.Key(VK_RETURN);
  EXPECT_EQ(MessageBox(F.Owner, "Save?", "Q", MB_YESNOCANCEL | MB_DEFBUTTON2), IDNO);
  F.S.Key(VK_ESCAPE);
  EXPECT_EQ(MessageBox(F.Owner, "Go on?", "Q", MB_OKCANCEL), IDCANCEL);
  F.S.Key(VK_ESCAPE);
  EXPECT_EQ(MessageBox(F.Owner, "Done.", "Info", MB_OK), IDOK);
  EXPECT_TRUE(IsWindowEnabled(F.Owner));
}

TEST(MessageBox, LooksLikeABoxWithIconTextAndButtons) {
  BoxFixture F;
  BoxUnderTest = &F;
  struct Grab {
    static void Proc(HWND, UINT, UINT_PTR Id, DWORD) {
      KillTimer(nullptr, Id);
      HWND Box = BoxUnderTest->FindBox();
      vantrel::win::Surface Pic = BoxUnderTest->S.Capture(Box);
      EXPECT_GT(Pic.Width(), 150);
      // The caption bar in the caption colour (left of its close button); the warning
      // icon's yellow left of the text.
      const COLORREF Bar = GetSysColor(COLOR_ACTIVECAPTION);
      EXPECT_EQ(Pic.Row(4)[Pic.Width() - 40] & 0xFFFFFF,
                static_cast<uint32_t>(GetRValue(Bar)) << 16 | GetGValue(Bar) << 8 | GetBValue(Bar));
      RECT Window, Client;
      GetWindowRect(Box, &Window);
      GetClientRect(Box, &Client);
      POINT Origin{0, 0};
      ClientToScreen(Box, &Origin);
      const int Left = Origin.X - Window.Left, Top = Origin.Y - Window.Top;
      int Yellow = 0;
      for (int Y = Top + 12; Y < Top + 44; ++Y)
        for (int X = Left + 12; X < Left + 44; ++X) {
          const uint32_t P = Pic.Row(Y)[X];
          Yellow += ((P >> 16) & 0xFF) > 200 && ((P >> 8) & 0xFF) > 150 && (P & 0xFF) < 100;
        }
      EXPECT_GT(Yellow, 100) << "the warning icon";
      if (const char* Dir = std::getenv("VANTREL_CAPTURE_DIR"))
        vantrel::display::SavePng(Pic, std::string(Dir) + "/msgbox.png");
      BoxUnderTest->S.Key(VK_RETURN);
    }
  };
  SetTimer(nullptr, 0, 10, Grab::Proc);
  EXPECT_EQ(MessageBox(F.Owner, "Save the changes to the list?", "Q", MB_YESNO | MB_ICONWARNING), IDYES);
  BoxUnderTest = nullptr;
}

namespace {

// A box that comes up while a dialog of the program is active (a dialog modal over the
// owner window), and the desktop then hands its focus to another window of the program,
// as a window manager that gets round to an earlier focus request late does, or a click
// on that window: the box still has the keys.
struct LateFocusFixture : BoxFixture {
  HWND Dialog = nullptr;
  HWND FocusTo = nullptr;
  bool DialogEnabledInLoop = true;
  std::vector<WPARAM> DialogKeys;
};
LateFocusFixture* LateFocus = nullptr;

LRESULT LateFocusDialogProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (Msg == WM_KEYDOWN && LateFocus) LateFocus->DialogKeys.push_back(WParam);
  return DefWindowProc(Wnd, Msg, WParam, LParam);
}

// In the box's loop: the desktop focuses the chosen window, then Return is pressed.
void LateFocusThenReturn(HWND, UINT, UINT_PTR Id, DWORD) {
  KillTimer(nullptr, Id);
  LateFocus->DialogEnabledInLoop = IsWindowEnabled(LateFocus->Dialog);
  vantrel::win::RawInput Focus;
  Focus.Kind = vantrel::win::RawInputKind::Activate;
  Focus.Wnd = LateFocus->FocusTo;
  LateFocus->S.Manager().RawInputArrived(std::move(Focus));
  LateFocus->S.Key(VK_RETURN);
}

// A box the Return did not reach is closed (Cancel), so that the test ends.
void LateFocusCloseStrayBox(HWND, UINT, UINT_PTR Id, DWORD) {
  KillTimer(nullptr, Id);
  for (auto* W : LateFocus->S.Manager().TopLevels())
    if (W->Handle != LateFocus->Owner && W->Handle != LateFocus->Dialog && IsWindowVisible(W->Handle))
      PostMessage(W->Handle, WM_CLOSE, 0, 0);
}

}  // namespace

TEST(MessageBox, KeepsTheKeysWhenTheDesktopFocusesAnotherWindowOfTheProgram) {
  const struct {
    const char* Name;
    bool OwnedByTheOwner;  // else the box has no owner
    bool FocusTheDialog;   // else the owner, held behind the dialog
  } Cases[] = {
      {"owned, the dialog focused", true, true},
      {"owned, the owner focused", true, false},
      {"no owner, the dialog focused", false, true},
      {"no owner, the owner focused", false, false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    LateFocusFixture F;
    LateFocus = &F;
    WNDCLASSEX Class;
    Class.lpfnWndProc = MakeWndProc(&LateFocusDialogProc);
    Class.lpszClassName = "MsgBoxTestDialog";
    RegisterClassEx(&Class);
    F.Dialog = CreateWindowEx(0, "MsgBoxTestDialog", "Dialog", WS_POPUP | WS_VISIBLE, 150, 150, 300, 150, F.Owner, nullptr,
                              nullptr, nullptr);
    EnableWindow(F.Owner, FALSE);
    SetActiveWindow(F.Dialog);
    SetFocus(F.Dialog);
    F.S.PumpUntilIdle();
    ASSERT_EQ(GetFocus(), F.Dialog);
    F.FocusTo = C.FocusTheDialog ? F.Dialog : F.Owner;
    SetTimer(nullptr, 0, 10, LateFocusThenReturn);
    const UINT_PTR Stray = SetTimer(nullptr, 0, 2000, LateFocusCloseStrayBox);
    EXPECT_EQ(MessageBox(C.OwnedByTheOwner ? F.Owner : nullptr, "Done.", "Info", MB_OKCANCEL), IDOK);
    KillTimer(nullptr, Stray);
    EXPECT_FALSE(F.DialogEnabledInLoop) << "the dialog took input beside the box";
    EXPECT_TRUE(F.DialogKeys.empty()) << "the dialog got key " << F.DialogKeys[0];
    // Afterwards the dialog is as it was, and the owner still held behind it.
    EXPECT_TRUE(IsWindowEnabled(F.Dialog));
    EXPECT_FALSE(IsWindowEnabled(F.Owner));
    LateFocus = nullptr;
  }
}

namespace {

BoxFixture* StrayBoxOf = nullptr;

// A box the keys did not answer is closed (its Cancel), so that the test ends.
void CloseStrayBox(HWND, UINT, UINT_PTR Id, DWORD) {
  KillTimer(nullptr, Id);
  if (HWND Box = StrayBoxOf->FindBox()) PostMessage(Box, WM_CLOSE, 0, 0);
}

}  // namespace

// Space presses the focused button (the default one) as it comes up; a Space that went
// down before the box came answers nothing as it comes up in the box.
TEST(MessageBox, SpacePressesTheFocusedButton) {
  BoxFixture F;
  StrayBoxOf = &F;
  const auto Answer = [&](UINT Flags) {
    const UINT_PTR Stray = SetTimer(nullptr, 0, 2000, CloseStrayBox);
    const int Got = MessageBox(F.Owner, "Go on?", "Q", Flags);
    KillTimer(nullptr, Stray);
    return Got;
  };
  F.S.Key(VK_SPACE);
  EXPECT_EQ(Answer(MB_YESNOCANCEL | MB_DEFBUTTON2), IDNO);
  F.S.Key(VK_SPACE);
  EXPECT_EQ(Answer(MB_OKCANCEL), IDOK);
  F.S.KeyUp(VK_SPACE);
  F.S.Key(VK_ESCAPE);
  EXPECT_EQ(Answer(MB_OKCANCEL), IDCANCEL);
  EXPECT_TRUE(IsWindowEnabled(F.Owner));
  StrayBoxOf = nullptr;
}

namespace {

// A box whose owner, a dialog of the program, is destroyed while the box is up (in the
// box's loop); a later timer finds out whether the box's wait still runs then, and ends
// it with a quit.
struct GoneOwnerFixture : BoxFixture {
  HWND Dialog = nullptr;
  bool StillWaiting = false;
  bool OwnerEnabledWhileWaiting = true;
};
GoneOwnerFixture* GoneOwner = nullptr;

void DestroyTheBoxesOwner(HWND, UINT, UINT_PTR Id, DWORD) {
  KillTimer(nullptr, Id);
  DestroyWindow(GoneOwner->Dialog);
}

void EndAWaitThatGoesOn(HWND, UINT, UINT_PTR Id, DWORD) {
  KillTimer(nullptr, Id);
  GoneOwner->StillWaiting = true;
  GoneOwner->OwnerEnabledWhileWaiting = IsWindowEnabled(GoneOwner->Owner);
  PostQuitMessage(0);
}

}  // namespace

TEST(MessageBox, ABoxGoneWithItsOwnerGivesTheOtherWindowsBack) {
  GoneOwnerFixture F;
  GoneOwner = &F;
  F.Dialog = CreateWindowEx(0, "MsgBoxTestOwner", "Dialog", WS_POPUP | WS_VISIBLE, 150, 150, 300, 150, F.Owner, nullptr,
                            nullptr, nullptr);
  F.S.PumpUntilIdle();
  SetTimer(nullptr, 0, 10, DestroyTheBoxesOwner);
  const UINT_PTR Check = SetTimer(nullptr, 0, 2000, EndAWaitThatGoesOn);
  EXPECT_EQ(MessageBox(F.Dialog, "Done.", "Info", MB_OK), 0);
  KillTimer(nullptr, Check);
  MSG Quit;
  while (PeekMessage(&Quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
  EXPECT_FALSE(IsWindow(F.Dialog));
  EXPECT_FALSE(F.StillWaiting) << "the box's wait went on without the box, the main window "
                               << (F.OwnerEnabledWhileWaiting ? "enabled" : "disabled");
  EXPECT_TRUE(IsWindowEnabled(F.Owner));
  EXPECT_EQ(F.FindBox(), nullptr);
  GoneOwner = nullptr;
}

namespace {

// In the box's loop: Space goes down (holding the focused button), the left button comes up
// at a point of the box's client area (no press of it before), Space comes up, then Escape.
BoxFixture* SpaceThenRelease = nullptr;
POINT SpaceReleaseAt{0, 0};
void SpaceDownReleaseSpaceUpEscape(HWND, UINT, UINT_PTR Id, DWORD) {
  KillTimer(nullptr, Id);
  HWND Box = SpaceThenRelease->FindBox();
  ASSERT_NE(Box, nullptr);
  RECT C;
  GetClientRect(Box, &C);
  // Negative X counts buttons: -1 the first (Yes), -2 the second (No); buttons 75 x 23,
  // 6 apart, centred, 12 above the bottom edge.
  POINT P = SpaceReleaseAt;
  if (P.X < 0) P = {(C.Right - (3 * 75 + 2 * 6)) / 2 + (-P.X - 1) * (75 + 6) + 37, C.Bottom - 12 - 11};
  ClientToScreen(Box, &P);
  SpaceThenRelease->S.KeyDown(VK_SPACE);
  SpaceThenRelease->S.Release(P.X, P.Y);
  SpaceThenRelease->S.KeyUp(VK_SPACE);
  SpaceThenRelease->S.Key(VK_ESCAPE);
}

}  // namespace

// A left button released while Space holds the focused button ends that press: the box
// answers the button released on if it is the one held, else nothing, and Space coming up
// after answers nothing (the Escape after it cancels).
TEST(MessageBox, ALeftButtonReleasedWhileSpaceIsHeldEndsThePress) {
  const struct {
    const char* Name;
    POINT At;  // client point, or -N for the N-th button
    int Answer;
  } Cases[] = {
      {"over the text", {16, 16}, IDCANCEL},
      {"over another button", {-2, 0}, IDCANCEL},
      {"over the button Space holds", {-1, 0}, IDYES},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    BoxFixture F;
    SpaceThenRelease = StrayBoxOf = &F;
    SpaceReleaseAt = C.At;
    SetTimer(nullptr, 0, 10, SpaceDownReleaseSpaceUpEscape);
    const UINT_PTR Stray = SetTimer(nullptr, 0, 2000, CloseStrayBox);
    EXPECT_EQ(MessageBox(F.Owner, "Go on?", "Q", MB_YESNOCANCEL), C.Answer);
    KillTimer(nullptr, Stray);
    EXPECT_EQ(F.FindBox(), nullptr);
    SpaceThenRelease = StrayBoxOf = nullptr;
  }
}

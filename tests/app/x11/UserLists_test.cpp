// The main window's boxes and lists as a user meets them under a window manager: a rejected
// file's "Information" box shows its title and keeps a long name on one line, and Esc in
// the open dialog's open file-type list closes the list only.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tests/app/x11/X11ProgramRun.h"

namespace {

using namespace vantrel::x11apptest;

constexpr int ListsAddVideoX = 45, ListsAddVideoY = 29 + 45;
// The open dialog's bottom band: the "File name" field, Open, and the "File type" list
// one row lower.
constexpr int ListsDialogBandHeight = 80;
constexpr int ListsNameFieldX = 70 + 40, ListsNameFieldY = 10 + 10;
constexpr int ListsTypeFieldY = ListsNameFieldY + 35;
constexpr int ListsOpenFromRight = 80 - 35, ListsOpenY = 10 + 12;

// The limit of every wait for what a step brings about on the screen.
constexpr double ListsLimit = 30;

class UserLists : public MainWindowTest {
 protected:
  // "Add Video", the dialog waited for with its controls painted; the band's top.
  Window OpenDialog(int& BandTop) {
    ClickAt(Dpy, Main, Border + ListsAddVideoX, ClientTop + ListsAddVideoY);
    const Window Dialog = WaitForWindow(Dpy, "Open file", 20);
    if (!Dialog) return 0;
    WaitForPaintedCaption(Dpy, Dialog, 8);
    const auto [DW, DH] = WindowSize(Dpy, Dialog);
    BandTop = DH - Border - ListsDialogBandHeight;
    const int OpenX = DW - Border - ListsOpenFromRight, OpenY = BandTop + ListsOpenY;
    WaitUntil([&] { return CaptureWindow(Dpy, Dialog).At(OpenX, OpenY) != 0; }, 10);
    WaitUntil([&] { return CaptureWindow(Dpy, Dialog).At(DW / 2, DH / 2) != 0; }, 20);
    SteadyCapture(Dpy, Dialog);
    return Dialog;
  }
  // Adds the file through the open dialog, its name typed into the dialog.
  void AddFile(const std::string& Path) {
    int BandTop = 0;
    const Window Dialog = OpenDialog(BandTop);
    ASSERT_NE(Dialog, 0u);
    ClickAt(Dpy, Dialog, Border + ListsNameFieldX, BandTop + ListsNameFieldY);
    ASSERT_TRUE(WaitForFocus(Dpy, Dialog, 10)) << "the open dialog never took the keyboard focus";
    const TCapture Untyped = CaptureWindow(Dpy, Dialog);
    PressKeys(Dpy, "ctrl+a");  // the field keeps the last file's name
    ASSERT_TRUE(TypeText(Dpy, Path));
    // Open once the field shows what was typed.
    const auto [DW, DH] = WindowSize(Dpy, Dialog);
    ASSERT_TRUE(WaitForChange(Dpy, Dialog, Untyped, Border + ListsNameFieldX - 40, BandTop + ListsNameFieldY - 10,
                              DW / 2, 20, ListsLimit))
        << "the typed name does not show";
    ClickAt(Dpy, Dialog, DW - Border - ListsOpenFromRight, BandTop + ListsOpenY);
    ASSERT_TRUE(WaitForUnmap(Dpy, Dialog, 20));
  }
};

TEST_F(UserLists, ARejectedFilesInformationBoxShowsItsTitle) {
  const std::string Bad = Program->Home().File("notes.mp4");
  {
    FILE* F = std::fopen(Bad.c_str(), "w");
    ASSERT_NE(F, nullptr);
    std::fputs("not a video\n", F);
    std::fclose(F);
  }
  AddFile(Bad);
  // The first file loads the media libraries before it is told on.
  const Window Box = WaitForWindow(Dpy, "Information", 60);
  ASSERT_NE(Box, 0u) << "no \"Information\" box";
  EXPECT_GE(WaitForPaintedCaption(Dpy, Box, 3), 3u) << "the caption is one colour";
  const TCapture C = SteadyCapture(Dpy, Box);
  SaveCapture(C, testing::TempDir() + "x11-lists-information.png");
  ASSERT_GT(C.Width, 0) << "the box cannot be read";
  // The caption band is painted (no black left).
  int Black = 0;
  for (int Y = 2; Y < 20; ++Y)
    for (int X = 2; X < C.Width - 2; ++X) Black += C.At(X, Y) == 0;
  EXPECT_EQ(Black, 0);
  // The title: light letters on the dark band, right of the icon and left of the middle.
  // "Information" is one word of eleven letters: as many separate runs of light columns
  // (a letter or two may touch), 5 to 12 pixels a letter.
  auto LightColumn = [&](int X) {
    for (int Y = 2; Y < 22; ++Y) {
      const uint32_t P = C.At(X, Y);
      if ((P & 0xFF) > 0x90 && ((P >> 8) & 0xFF) > 0x90 && ((P >> 16) & 0xFF) > 0x90) return true;
    }
    return false;
  };
  std::vector<std::pair<int, int>> Letters;
  for (int X = 24; X < C.Width / 2; ++X) {
    if (!LightColumn(X)) continue;
    const int From = X;
    while (X < C.Width / 2 && LightColumn(X)) ++X;
    Letters.emplace_back(From, X);
  }
  ASSERT_FALSE(Letters.empty()) << "no title on the caption";
  const int Span = Letters.back().second - Letters.front().first;
  EXPECT_GE(Letters.size(), 9u) << "the title is not an eleven-letter word";
  EXPECT_LE(Letters.size(), 11u) << "the title is not an eleven-letter word";
  EXPECT_GE(Span, 11 * 5);
  EXPECT_LE(Span, 11 * 12);
  PressKeys(Dpy, "Return");
  EXPECT_TRUE(WaitForUnmap(Dpy, Box, 10));
}

// Two rejected files, one with a short name and one whose name makes the box's line wider
// than half the screen: the long one's box is as tall as the short one's (its text stays
// on one line) and wide enough for it, and it lies on the screen.
TEST_F(UserLists, ARejectedFileWithALongNameIsToldOnOneLine) {
  struct Seen {
    TWindowSize Size;
    std::pair<int, int> At;
  };
  auto Reject = [&](const std::string& Name, const char* Capture, Seen& Out) {
    const std::string Bad = Program->Home().File(Name);
    FILE* F = std::fopen(Bad.c_str(), "w");
    ASSERT_NE(F, nullptr);
    std::fputs("not a video\n", F);
    std::fclose(F);
    AddFile(Bad);
    if (HasFatalFailure()) return;
    const Window Box = WaitForWindow(Dpy, "Information", 60);
    ASSERT_NE(Box, 0u) << "no \"Information\" box";
    WaitForPaintedCaption(Dpy, Box, 3);
    SaveCapture(CaptureScreen(Dpy), testing::TempDir() + Capture);
    Out = {WindowSize(Dpy, Box), RootOrigin(Dpy, Box)};
    ASSERT_TRUE(AcknowledgeBox(Dpy, Box));
  };
  Seen Short, Long;
  Reject("notes.mp4", "x11-lists-short-name.png", Short);
  if (HasFatalFailure()) return;
  Reject("Holiday at the lake with the whole family, summer 2023 (final cut).mp4", "x11-lists-long-name.png", Long);
  if (HasFatalFailure()) return;
  const TCapture Screen = CaptureScreen(Dpy);
  EXPECT_EQ(Long.Size.Height, Short.Size.Height) << "the long name's box has more lines";
  EXPECT_GT(Long.Size.Width, Screen.Width / 2);
  EXPECT_GE(Long.At.first, 0);
  EXPECT_LE(Long.At.first + Long.Size.Width, Screen.Width);
}

TEST_F(UserLists, EscInTheOpenFileTypeListClosesTheListAndKeepsTheDialog) {
  int BandTop = 0;
  const Window Dialog = OpenDialog(BandTop);
  ASSERT_NE(Dialog, 0u);
  const TCapture Closed = CaptureScreen(Dpy);
  ClickAt(Dpy, Dialog, Border + ListsNameFieldX + 60, BandTop + ListsTypeFieldY);
  int Changed = 0;
  WaitUntil([&] { return (Changed = ChangedPixels(Closed, CaptureScreen(Dpy))) > 2000; }, ListsLimit);
  // Read once the list has opened whole.
  const TCapture Open = SteadyCapture(Dpy, DefaultRootWindow(Dpy));
  SaveCapture(Open, testing::TempDir() + "x11-lists-types-open.png");
  Changed = ChangedPixels(Closed, Open);
  ASSERT_GT(Changed, 2000) << "the file-type list did not open";
  PressKeys(Dpy, "Escape");
  int Left = -1;
  WaitUntil([&] { return (Left = ChangedPixels(Closed, CaptureScreen(Dpy))) >= 0 && Left < Changed / 4; }, ListsLimit);
  EXPECT_NE(FindWindow(Dpy, "Open file"), 0u) << "Esc closed the dialog";
  ASSERT_GE(Left, 0) << "the screen cannot be read";
  EXPECT_LT(Left, Changed / 4) << "the list is still open";
  // A second Esc, with the list closed, cancels the dialog.
  PressKeys(Dpy, "Escape");
  EXPECT_TRUE(WaitForUnmap(Dpy, Dialog, 10));
}

}  // namespace

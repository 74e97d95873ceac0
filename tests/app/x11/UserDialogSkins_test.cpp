// The dialogs a user opens from the main window, under a window manager: the open dialog,
// File Information, Trim, Edit, About and the Events Log each show the program's skin, with
// push buttons like the main window's and a caption that holds the title and, at its right
// end, a close button alone: no greyed minimize or maximize beside it, no system-menu mark
// at its left end; a click on that close button closes the dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "tests/support/GlyphInk.h"
#include "tests/app/x11/X11ProgramRun.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPaths.h"

using vantrel::test::IsCaptionInk;

namespace {

using namespace vantrel::x11apptest;

// The main window's points: "Add Video", the first grid row, the left "Trim" and
// "Edit" buttons, the "File Info" button, the menu bar's "Tools" and "Help" titles, and
// the "Find target" button (90 x 25, always enabled), whose face is the skin's button face.
constexpr int DsAddVideoX = 45, DsAddVideoY = 29 + 45;
constexpr int DsRowX = 92 + 60, DsRowY = 29 + 40;
constexpr int DsTrimX = 45, DsTrimY = 120 + 45;
constexpr int DsEditX = 45, DsEditY = 212 + 45;
constexpr int DsFileInfoX = 431 + 40, DsFileInfoY = 307 + 12;
constexpr int DsToolsX = 94, DsHelpX = 133, DsMenuY = 10;
constexpr int DsFindTargetX = 12 + 346, DsFindTargetY = 348 + 48, DsFindTargetW = 90;
// Where the pointer rests while a dialog is looked at: an empty part of the screen.
constexpr int DsRestX = 2, DsRestY = 2;

// Points of a 25-pixel-high push button where its face shows: inside its left and right
// edges at mid-height, and below its top edge at its middle.
struct TFacePoint {
  int X, Y;
};
std::vector<TFacePoint> FacePoints(int AWidth) { return {{3, 12}, {AWidth - 4, 12}, {AWidth / 2, 3}}; }

// A colour of the skin's skin.ini, key Key of section Section (a number 0x00BBGGRR), as
// 0x00RRGGBB; 0 when the skin has no such key.
uint32_t SkinColour(const std::string& Section, const std::string& Key) {
  const std::string Text = vantrel::test::ReadFileBytes(vantrel::test::BinDir() + "/skin-laconic/skin.ini");
  size_t At = Text.find("[" + Section + "]");
  if (At == std::string::npos) return 0;
  At = Text.find("\n" + Key + "=", At);
  if (At == std::string::npos) return 0;
  const uint32_t C = static_cast<uint32_t>(std::stoul(Text.substr(At + Key.size() + 2)));
  return ((C & 0xFF) << 16) | (C & 0xFF00) | ((C >> 16) & 0xFF);
}

// A dialog: its title and one push button of it (client position and width). Its frame
// is the main window's: the same border and caption height.
struct TUserDialog {
  const char* Title;
  int ButtonX, ButtonY, ButtonW;
};

class UserDialogSkins : public MainWindowTest {
 protected:
  void Rest() { MovePointerTo(Dpy, DefaultRootWindow(Dpy), DsRestX, DsRestY); }
  void OpenMenu(int AX) { EXPECT_TRUE(OpenMenuAt(Dpy, Main, Border + AX, ClientTop + DsMenuY)) << "the menu did not open"; }

  // The caption band of a window whose caption is ATop high, from its middle to its right
  // border: the columns that differ from the band's own colour in the caption's middle rows.
  static std::vector<int> CaptionMarks(const TCapture& C, int ABorder, int ATop) {
    std::vector<int> Columns;
    for (int Y = ATop / 4; Y < ATop * 3 / 4; ++Y) {
      std::map<uint32_t, int> Count;
      for (int X = C.Width / 2; X < C.Width - ABorder; ++X) ++Count[C.At(X, Y)];
      const uint32_t Band =
          std::max_element(Count.begin(), Count.end(), [](auto& A, auto& B) { return A.second < B.second; })->first;
      for (int X = C.Width / 2; X < C.Width - ABorder; ++X)
        if (C.At(X, Y) != Band) Columns.push_back(X);
    }
    return Columns;
  }

  // Looks at the open dialog ACase (saved as a PNG), then closes it by its caption's close
  // button.
  void LookAtAndClose(const TUserDialog& ACase, const std::vector<uint32_t>& AFace) {
    SCOPED_TRACE(ACase.Title);
    const Window Dialog = WaitForWindow(Dpy, ACase.Title, 20);
    ASSERT_NE(Dialog, 0u) << "the dialog did not open";
    Rest();
    WaitForPaintedCaption(Dpy, Dialog, 4);
    const int DialogBorder = Border, Top = ClientTop;
    // Looked at once its caption stands still and its push button shows (the previews of
    // some dialogs play on).
    SteadyCapture(Dpy, Dialog, 0, 0, WindowSize(Dpy, Dialog).Width, Top);
    const TCapture C = CaptureWhen(
        Dpy, Dialog,
        [&](const TCapture& D) {
          size_t I = 0;
          for (const TFacePoint& P : FacePoints(ACase.ButtonW))
            if (I >= AFace.size() || D.At(DialogBorder + ACase.ButtonX + P.X, Top + ACase.ButtonY + P.Y) != AFace[I++])
              return false;
          return true;
        },
        30);
    SaveCapture(C, testing::TempDir() + "x11-dialog-" + ACase.Title + ".png");

    // The push button's face is the main window's button face.
    std::vector<uint32_t> Face;
    for (const TFacePoint& P : FacePoints(ACase.ButtonW))
      Face.push_back(C.At(DialogBorder + ACase.ButtonX + P.X, Top + ACase.ButtonY + P.Y));
    EXPECT_EQ(Face, AFace) << "the button is not drawn like the main window's";

    // One button at the caption's right end: its marks no wider than the caption is high.
    const std::vector<int> Marks = CaptionMarks(C, DialogBorder, Top);
    ASSERT_GT(Marks.size(), 6u) << "no close button";
    const auto [Left, Right] = std::minmax_element(Marks.begin(), Marks.end());
    EXPECT_LT(*Right - *Left, Top) << "more than one caption button, from " << *Left << " to " << *Right;
    EXPECT_GT(*Left, C.Width - DialogBorder - Top - 10) << "a caption button left of the close button";

    // The rest of the caption, from the left border up to the close button: the band with
    // the title written on it, in the caption's active or inactive text colour, and
    // nothing else, such as a system-menu mark at its left end.
    const uint32_t ActiveText = SkinColour("caption", "activefontcolor");
    const uint32_t InactiveText = SkinColour("caption", "fontcolor");
    int NotText = 0, Written = 0;
    for (int Y = Top / 4; Y < Top * 3 / 4; ++Y) {
      std::map<uint32_t, int> Count;
      for (int X = DialogBorder; X < *Left; ++X) ++Count[C.At(X, Y)];
      const uint32_t Band =
          std::max_element(Count.begin(), Count.end(), [](auto& A, auto& B) { return A.second < B.second; })->first;
      for (int X = DialogBorder; X < *Left; ++X) {
        const uint32_t P = C.At(X, Y);
        Written += P != Band;
        NotText += !IsCaptionInk(P, Band, ActiveText) && !IsCaptionInk(P, Band, InactiveText);
      }
    }
    EXPECT_EQ(NotText, 0) << "something besides the title in the caption";
    EXPECT_GT(Written, 10) << "no title in the caption";

    // The close button closes the dialog.
    ClickAt(Dpy, Dialog, (*Left + *Right) / 2, Top / 2);
    EXPECT_TRUE(WaitForUnmap(Dpy, Dialog, 10)) << "the close button left the dialog open";
    Rest();
  }
};

TEST_F(UserDialogSkins, EachDialogShowsTheSkinAndOnlyAWorkingCloseButton) {
  const std::string Clip = Program->Home().File("clip.mp4");
  vantrel::test::CopyMediaFile(vantrel::test::FixturePath("v.mp4"), Clip);
  ASSERT_TRUE(AddThroughOpenDialog(Dpy, Main, Clip));
  Rest();
  // The grid shows the file; its row is chosen.
  ASSERT_TRUE(WaitUntil(
      [&] {
        const TCapture C = CaptureWindow(Dpy, Main);
        for (int Y = ClientTop + 29 + 25; Y < ClientTop + 29 + 45; ++Y)
          for (int X = Border + 100; X < Border + 220; ++X) {
            const uint32_t P = C.At(X, Y);
            if (((P >> 16) & 0xFF) < 0x60 && ((P >> 8) & 0xFF) < 0x60 && (P & 0xFF) < 0x60) return true;
          }
        return false;
      },
      20))
      << "the file did not reach the grid";
  ClickMain(DsRowX, DsRowY);
  Rest();
  std::vector<uint32_t> Face;
  {
    const TCapture M = SteadyCapture(Dpy, Main);
    for (const TFacePoint& P : FacePoints(DsFindTargetW))
      Face.push_back(M.At(Border + DsFindTargetX + P.X, ClientTop + DsFindTargetY + P.Y));
  }

  ClickMain(DsAddVideoX, DsAddVideoY);
  LookAtAndClose({"Open file", 450 - 80, 290 - 80 + 45, 70}, Face);
  if (HasFatalFailure()) return;
  ClickMain(DsFileInfoX, DsFileInfoY);
  LookAtAndClose({"File Information", 250, 334, 75}, Face);
  if (HasFatalFailure()) return;
  ClickMain(DsTrimX, DsTrimY);
  LookAtAndClose({"Trim", 398, 427, 85}, Face);
  if (HasFatalFailure()) return;
  ClickMain(DsEditX, DsEditY);
  LookAtAndClose({"Edit", 602, 430, 85}, Face);
  if (HasFatalFailure()) return;
  // Help: Home Page, Support, About.
  OpenMenu(DsHelpX);
  PressKeys(Dpy, "Down");
  PressKeys(Dpy, "Down");
  PressKeys(Dpy, "Return");
  LookAtAndClose({"About", 251, 228, 75}, Face);
  if (HasFatalFailure()) return;
  // Tools: the Events Log, its only item.
  OpenMenu(DsToolsX);
  PressKeys(Dpy, "Return");
  LookAtAndClose({"Events Log", 294, 271, 84}, Face);
}

}  // namespace

// How the windows a new user opens first look: the open dialog's name and type rows keep
// their labels readable, File Information sits in the middle of its window, and the Events
// Log's scroll bars, with nothing to scroll, are the skin's scroll bars as the skin's picture
// draws them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/app/x11/X11ProgramRun.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPaths.h"

namespace {

using namespace vantrel::x11apptest;

constexpr int LkAddVideoX = 45, LkAddVideoY = 29 + 45;
constexpr int LkRowX = 92 + 60, LkRowY = 29 + 40;
constexpr int LkFileInfoX = 431 + 40, LkFileInfoY = 307 + 12;
constexpr int LkToolsX = 94, LkMenuY = 10;
// The open dialog's first showing (450 x 290), its bottom band (80 high) with the name row
// at 10 and the type row at 45, each 21 high.
constexpr int LkOpenWidth = 450, LkOpenHeight = 290, LkOpenBandTop = 290 - 80, LkOpenRowHeight = 21;
constexpr int LkOpenRows[] = {10, 45};
// File Information's client area, and a row through its "Video" group.
constexpr int LkInfoWidth = 338, LkInfoHeight = 370, LkInfoGroupRow = 72 + 60;
// The Events Log's client area and its memo with the bars (8,14, 384 x 243).
constexpr int LkLogWidth = 400, LkLogHeight = 304;
constexpr int LkLogAreaLeft = 8, LkLogAreaTop = 14, LkLogAreaWidth = 384, LkLogAreaHeight = 243;

// A 24-bit BMP file's pixels as 0xRRGGBB, rows top to bottom.
struct TBmp {
  int Width = 0, Height = 0;
  std::vector<uint32_t> Pixels;
  uint32_t At(int X, int Y) const { return Pixels[static_cast<size_t>(Y) * Width + X]; }
};

TBmp ReadBmp24(const std::string& File) {
  const std::string B = vantrel::test::ReadFileBytes(File);
  const auto U32 = [&](size_t At) {
    return static_cast<uint32_t>(static_cast<unsigned char>(B[At])) |
           static_cast<uint32_t>(static_cast<unsigned char>(B[At + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(B[At + 2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(B[At + 3])) << 24;
  };
  TBmp R;
  if (B.size() < 54 || B[0] != 'B' || B[1] != 'M' || B[28] != 24) return R;
  const uint32_t Offset = U32(10);
  R.Width = static_cast<int>(U32(18));
  const int32_t H = static_cast<int32_t>(U32(22));
  R.Height = H < 0 ? -H : H;
  const size_t Stride = (static_cast<size_t>(R.Width) * 3 + 3) & ~size_t(3);
  R.Pixels.resize(static_cast<size_t>(R.Width) * R.Height);
  for (int Y = 0; Y < R.Height; ++Y) {
    const size_t Row = Offset + Stride * static_cast<size_t>(H < 0 ? Y : R.Height - 1 - Y);
    for (int X = 0; X < R.Width; ++X) {
      const size_t P = Row + static_cast<size_t>(X) * 3;
      R.Pixels[static_cast<size_t>(Y) * R.Width + X] = static_cast<uint32_t>(static_cast<unsigned char>(B[P])) |
                                                       static_cast<uint32_t>(static_cast<unsigned char>(B[P + 1])) << 8 |
                                                       static_cast<uint32_t>(static_cast<unsigned char>(B[P + 2])) << 16;
    }
  }
  return R;
}

// The numbers of a "key=a,b,..." line of section Section of the skin's skin.ini.
std::vector<int> SkinNumbers(const std::string& Section, const std::string& Key) {
  const std::string Text = vantrel::test::ReadFileBytes(vantrel::test::BinDir() + "/skin-laconic/skin.ini");
  size_t At = Text.find("[" + Section + "]");
  if (At == std::string::npos) return {};
  At = Text.find("\n" + Key + "=", At);
  if (At == std::string::npos) return {};
  const size_t End = Text.find('\n', At + 1);
  std::vector<int> R;
  std::string Item;
  for (const char Ch : Text.substr(At + Key.size() + 2, End - At - Key.size() - 2) + ",") {
    if (Ch != ',') {
      Item += Ch;
      continue;
    }
    R.push_back(std::stoi(Item));
    Item.clear();
  }
  return R;
}

class UserWindowLooks : public MainWindowTest {
 protected:
  void Rest() { MovePointerTo(Dpy, DefaultRootWindow(Dpy), 2, 2); }
  // A window that has opened, painted and settled, captured (and saved to look at).
  TCapture Settled(Window W, const std::string& Name) {
    Rest();
    WaitForPaintedCaption(Dpy, W, 4);
    const TCapture C = SteadyCapture(Dpy, W);
    SaveCapture(C, testing::TempDir() + "x11-looks-" + Name + ".png");
    return C;
  }
  // The open dialog as the user opens it: "Add Video", then the dialog once it has settled.
  TCapture OpenTheOpenDialog() {
    ClickMain(LkAddVideoX, LkAddVideoY);
    FOpenDialog = WaitForWindow(Dpy, "Open file", 20);
    EXPECT_NE(FOpenDialog, 0u) << "the open dialog did not open";
    if (!FOpenDialog) return {};
    FOpenOrigin = ClientOrigin(Dpy, FOpenDialog, LkOpenWidth, LkOpenHeight);
    return Settled(FOpenDialog, "open-dialog");
  }
  // A row of the dialog's bottom band: where it starts, its colour, and the left edge of its
  // box, the first column drawn over most of the row's height (a letter is never that tall).
  struct TOpenRow {
    int Left, Top;
    uint32_t Band;
    int BoxLeft = -1;
  };
  TOpenRow OpenRowOf(const TCapture& C, int Row) const {
    TOpenRow R{FOpenOrigin.Border + 2, FOpenOrigin.Top + LkOpenBandTop + Row, 0};
    R.Band = C.At(R.Left, R.Top + LkOpenRowHeight / 2);
    for (int X = R.Left; X < FOpenOrigin.Border + LkOpenWidth / 2 && R.BoxLeft < 0; ++X) {
      int Drawn = 0;
      for (int Y = R.Top; Y < R.Top + LkOpenRowHeight; ++Y) Drawn += C.At(X, Y) != R.Band;
      if (Drawn >= LkOpenRowHeight - 4) R.BoxLeft = X;
    }
    return R;
  }
  Window FOpenDialog = 0;
  TClientOrigin FOpenOrigin{};

  void AddAClip() {
    const std::string Clip = Program->Home().File("clip.mp4");
    vantrel::test::CopyMediaFile(vantrel::test::FixturePath("v.mp4"), Clip);
    ASSERT_TRUE(AddThroughOpenDialog(Dpy, Main, Clip));
    Rest();
  }
};

// Both boxes leave their labels whole and are drawn whole themselves: down a column
// through the middle of each, the last row drawn is its bottom edge, the colour of its top
// edge, not the item's white.
TEST_F(UserWindowLooks, TheOpenDialogsNameAndTypeBoxesAreWholeAndLeaveTheirLabelsWhole) {
  const TCapture C = OpenTheOpenDialog();
  if (HasFatalFailure()) return;
  for (const int Row : LkOpenRows) {
    SCOPED_TRACE(Row);
    const TOpenRow R = OpenRowOf(C, Row);
    ASSERT_GT(R.BoxLeft, 0) << "no box in the row";
    // The label's last drawn column before the box.
    int LastInk = -1;
    for (int X = R.Left; X < R.BoxLeft; ++X)
      for (int Y = R.Top; Y < R.Top + LkOpenRowHeight; ++Y)
        if (C.At(X, Y) != R.Band) LastInk = X;
    ASSERT_GT(LastInk, R.Left) << "no label left of the box";
    // A label cut by its box runs up to the box's edge; a whole one ends clear of it.
    EXPECT_GE(R.BoxLeft - LastInk, 3) << "the box covers the end of its label";

    const int X = R.BoxLeft + 40;
    int First = -1, Last = -1;
    for (int Y = R.Top - 4; Y < R.Top + LkOpenRowHeight + 6; ++Y)
      if (C.At(X, Y) != R.Band) {
        if (First < 0) First = Y;
        Last = Y;
      }
    ASSERT_GE(First, 0);
    EXPECT_GE(Last - First + 1, LkOpenRowHeight) << "the box is lower than its row";
    EXPECT_EQ(C.At(X, Last), C.At(X, First)) << "the box's bottom edge is covered";
    EXPECT_NE(C.At(X, Last), C.At(X, (First + Last) / 2)) << "no edge drawn at the bottom";
  }
  PressKeys(Dpy, "Escape");
  EXPECT_TRUE(WaitForUnmap(Dpy, FOpenDialog, 10));
}

TEST_F(UserWindowLooks, FileInformationSitsInTheMiddleOfItsWindow) {
  AddAClip();
  if (HasFatalFailure()) return;
  ClickMain(LkRowX, LkRowY);
  Rest();
  ClickMain(LkFileInfoX, LkFileInfoY);
  const Window Info = WaitForWindow(Dpy, "File Information", 20);
  ASSERT_NE(Info, 0u) << "File Information did not open";
  const TCapture C = Settled(Info, "file-information");
  const TClientOrigin O = ClientOrigin(Dpy, Info, LkInfoWidth, LkInfoHeight);
  const int Y = O.Top + LkInfoGroupRow;
  const uint32_t Face = C.At(O.Border + 2, Y);
  int Left = -1, Right = -1;
  for (int X = O.Border + 2; X < O.Border + LkInfoWidth - 2; ++X)
    if (C.At(X, Y) != Face) {
      if (Left < 0) Left = X;
      Right = X;
    }
  ASSERT_GT(Left, 0) << "nothing drawn across the Video group";
  const int LeftMargin = Left - O.Border, RightMargin = O.Border + LkInfoWidth - 1 - Right;
  EXPECT_NEAR(LeftMargin, RightMargin, 2) << "the groups stand " << LeftMargin << " px from the left edge and "
                                          << RightMargin << " px from the right";
  PressKeys(Dpy, "Escape");
}

TEST_F(UserWindowLooks, TheEventsLogsIdleScrollBarsAreTheSkinsWholeBars) {
  EXPECT_TRUE(OpenMenuAt(Dpy, Main, Border + LkToolsX, ClientTop + LkMenuY)) << "the Tools menu did not open";
  PressKeys(Dpy, "Return");
  const Window Log = WaitForWindow(Dpy, "Events Log", 20);
  ASSERT_NE(Log, 0u) << "the Events Log did not open";
  const TCapture C = Settled(Log, "events-log");
  const TClientOrigin O = ClientOrigin(Dpy, Log, LkLogWidth, LkLogHeight);

  // The skin's vertical bar: its picture, its ends that keep their size, and its width.
  const TBmp Controls = ReadBmp24(vantrel::test::BinDir() + "/skin-laconic/controls.bmp");
  ASSERT_GT(Controls.Width, 0);
  const std::vector<int> Bar = SkinNumbers("vscrollbar", "skinrect");
  const std::vector<int> Top = SkinNumbers("vscrollbar", "lefttoppoint");
  const std::vector<int> Bottom = SkinNumbers("vscrollbar", "leftbottompoint");
  ASSERT_EQ(Bar.size(), 4u);
  ASSERT_GE(Top.size(), 2u);
  ASSERT_GE(Bottom.size(), 2u);
  const int BarWidth = Bar[2] - Bar[0], BarHeight = Bar[3] - Bar[1];
  const int TopEnd = Top[1], BottomEnd = BarHeight - Bottom[1];
  // The horizontal bar runs under the vertical one: the vertical bar ends where it starts.
  const std::vector<int> HBar = SkinNumbers("bothhscrollbar", "skinrect");
  ASSERT_EQ(HBar.size(), 4u);
  const int HBarHeight = HBar[3] - HBar[1];
  const int X0 = O.Border + LkLogAreaLeft + LkLogAreaWidth - BarWidth, Y0 = O.Top + LkLogAreaTop;
  const int Shown = LkLogAreaHeight - HBarHeight;
  // Both ends (the arrows), and the track between them, as the picture draws them.
  int Differ = 0, Compared = 0;
  for (int X = 0; X < BarWidth; ++X) {
    for (int Y = 0; Y < TopEnd; ++Y, ++Compared) Differ += C.At(X0 + X, Y0 + Y) != Controls.At(Bar[0] + X, Bar[1] + Y);
    for (int Y = 0; Y < BottomEnd; ++Y, ++Compared)
      Differ += C.At(X0 + X, Y0 + Shown - BottomEnd + Y) != Controls.At(Bar[0] + X, Bar[3] - BottomEnd + Y);
    for (int Y = TopEnd; Y < Shown - BottomEnd; ++Y, ++Compared)
      Differ += C.At(X0 + X, Y0 + Y) != Controls.At(Bar[0] + X, Bar[1] + TopEnd + (BarHeight - TopEnd - BottomEnd) / 2);
  }
  ASSERT_GT(Compared, BarWidth * 100);
  EXPECT_EQ(Differ, 0) << "of " << Compared << " pixels of the vertical bar";
  PressKeys(Dpy, "Escape");
}

}  // namespace

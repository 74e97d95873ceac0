// The "Edit" dialog as a user drives it under a window manager, on a PAL clip of 720 x 576
// with samples 16:15 wide (shown 4:3): red, with a green band at its left edge, a blue
// quarter at its right and a yellow band at its right edge, so a capture tells which part
// of the picture a preview shows (a 16:9 clip has the same columns). The crop frame lies on
// the picture; the output preview stays inside its box through typed crops, handle drags
// and a reopening; paused or at the clip's end, every change of the crop or a correction
// shows at once in both previews with nothing left over; starting to play draws nothing
// beside the output preview.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include <X11/extensions/XTest.h>

#include "tests/app/x11/X11ProgramRun.h"

namespace {

using namespace vantrel::x11apptest;

// The main window's client area and its points: the first grid row and "Edit".
constexpr int EditMainClientWidth = 792, EditMainClientHeight = 449;
constexpr int EditRowX = 92 + 60, EditRowY = 29 + 40;
constexpr int EditButtonX = 45, EditButtonY = 212 + 45;
// The dialog's client area: the source preview, the output preview's box, the buttons.
constexpr int EditClientWidth = 700, EditClientHeight = 466;
constexpr int EditSrcX = 20, EditSrcY = 35, EditOutX = 368, EditOutY = 35, EditBoxW = 319, EditBoxH = 222;
constexpr int EditPlayX = 15 + 12, EditPauseX = 43 + 12, EditStopX = 71 + 12, EditPlayerY = 279 + 12;
constexpr int EditResetX = 13 + 40, EditApplyX = 109 + 40, EditCancelX = 602 + 40, EditActionY = 430 + 12;
// The crop fields (left, top, width, height) and the brightness bar's row.
constexpr int EditFieldX[] = {110 + 30, 288 + 30, 110 + 30, 288 + 30};
constexpr int EditFieldY[] = {352 + 10, 352 + 10, 384 + 10, 384 + 10};
constexpr int EditBrightnessY = 320 + 10, EditBarLeft = 446, EditBarWidth = 245;

// The clip's columns: green 0..31, red up to 539, blue from 540, yellow from 688.
constexpr int EditClipBoundary = 540;

enum TEditInk { eiOther, eiBlack, eiWhite, eiRed, eiGreen, eiBlue, eiYellow };

TEditInk EditInkOf(uint32_t P) {
  const int R = static_cast<int>((P >> 16) & 0xFF), G = static_cast<int>((P >> 8) & 0xFF),
            B = static_cast<int>(P & 0xFF);
  if (R < 40 && G < 40 && B < 40) return eiBlack;
  if (R > 220 && G > 220 && B > 220) return eiWhite;
  if (R > 170 && G < 90 && B < 90) return eiRed;
  if (G > 150 && R < 90 && B < 90) return eiGreen;
  if (B > 170 && R < 90 && G < 90) return eiBlue;
  if (R > 170 && G > 170 && B < 90) return eiYellow;
  return eiOther;
}

bool EditPictureInk(TEditInk I) { return I == eiRed || I == eiGreen || I == eiBlue || I == eiYellow; }

class UserEditDialog : public UserLevelTest {
 protected:
  void SetUp() override {
    UserLevelTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    const TClientOrigin O = ClientOrigin(Dpy, Main, EditMainClientWidth, EditMainClientHeight);
    MainBorder = O.Border;
    MainTop = O.Top;
  }

  // The PAL clip, ASeconds long, added through the open dialog.
  void AddPalClip(int ASeconds) { AddClip(ASeconds, 720, 576, "16/15"); }
  // The same columns in a 1280 x 720 clip of square samples (16:9): green 0..56, blue from
  // 960, yellow from 1224.
  void AddWideClip(int ASeconds) { AddClip(ASeconds, 1280, 720, "1"); }
  void AddClip(int ASeconds, int AWidth, int AHeight, const std::string& ASar) {
    const std::string Path = Program->Home().File(AWidth == 720 ? "pal.mp4" : "wide.mp4");
    const std::string D = std::to_string(ASeconds), H = std::to_string(AHeight);
    const int Band = AWidth * 32 / 720;
    const std::string Cmd =
        "ffmpeg -nostdin -v error -y -f lavfi -i color=c=red:s=" + std::to_string(AWidth) + "x" + H + ":r=25:d=" + D +
        " -f lavfi -i color=c=blue:s=" + std::to_string(AWidth / 4) + "x" + H + ":r=25:d=" + D +
        " -f lavfi -i color=c=lime:s=" + std::to_string(Band) + "x" + H + ":r=25:d=" + D +
        " -f lavfi -i color=c=yellow:s=" + std::to_string(Band) + "x" + H + ":r=25:d=" + D +
        " -filter_complex '[0][1]overlay=x=" + std::to_string(AWidth * 3 / 4) +
        ":shortest=1[a];[a][2]overlay=x=0:shortest=1[b];[b][3]overlay=x=" + std::to_string(AWidth - Band) +
        ":shortest=1,setsar=" + ASar + ",format=yuv420p' -c:v libx264 -preset ultrafast -crf 10 '" + Path + "'";
    ASSERT_EQ(std::system(Cmd.c_str()), 0) << Cmd;
    ASSERT_TRUE(AddThroughOpenDialog(Dpy, Main, Path));
    // The new clip's row (rows 20 high) is selected.
    ClickAt(Dpy, Main, MainBorder + EditRowX, MainTop + EditRowY + 20 * Clips++);
  }

  // The PAL clip with a grey block over its top-left part whose shade counts the pictures:
  // luma 16 + 2 * N in picture N.
  void AddCountedPalClip(int ASeconds) {
    const std::string Path = Program->Home().File("counted.mp4");
    const std::string D = std::to_string(ASeconds);
    const std::string Cmd =
        "ffmpeg -nostdin -v error -y -f lavfi -i color=c=red:s=720x576:r=25:d=" + D +
        " -f lavfi -i color=c=lime:s=32x576:r=25:d=" + D +
        " -f lavfi -i nullsrc=s=200x160:r=25:d=" + D +
        " -filter_complex \"[2]geq=lum='16+2*N':cb=128:cr=128[g];[0][1]overlay=x=0:shortest=1[a];"
        "[a][g]overlay=x=64:y=64:shortest=1,setsar=16/15,format=yuv420p\" -c:v libx264 -preset ultrafast "
        "-crf 4 '" + Path + "'";
    ASSERT_EQ(std::system(Cmd.c_str()), 0) << Cmd;
    ASSERT_TRUE(AddThroughOpenDialog(Dpy, Main, Path));
    ClickAt(Dpy, Main, MainBorder + EditRowX, MainTop + EditRowY + 20 * Clips++);
  }
  // The picture number a preview shows in the counted clip's grey block, read at the
  // block's middle (client coordinates of the preview's box corner); -1: no grey there.
  int CountedPicture(const TCapture& C, int ABoxX, int ABoxY) const {
    // The block's middle, 164 x 144 of the picture, shown 296 x 222 centred in the box.
    const uint32_t P = C.At(EX + ABoxX + (EditBoxW - 296) / 2 + 164 * 296 / 720, EY + ABoxY + 144 * 222 / 576);
    const int R = static_cast<int>((P >> 16) & 0xFF), G = static_cast<int>((P >> 8) & 0xFF),
              B = static_cast<int>(P & 0xFF);
    if (std::abs(R - G) > 6 || std::abs(G - B) > 6) return -1;
    // The previews show the luma as it is: two steps a picture.
    return static_cast<int>(std::lround(((R + G + B) / 3.0 - 16) / 2.0));
  }

  // "Edit", then the dialog once both previews show the picture; its client area's corner
  // is found where the source preview's black panel starts.
  void OpenEdit() {
    ClickAt(Dpy, Main, MainBorder + EditButtonX, MainTop + EditButtonY);
    Edit = WaitForWindow(Dpy, "Edit", 20);
    ASSERT_NE(Edit, 0u) << "\"Edit\" opened no dialog";
    WaitForPaintedCaption(Dpy, Edit, 4);
    // The frame's sizes give the client area's corner once the window has its size.
    auto Place = [&] {
      const TClientOrigin O = ClientOrigin(Dpy, Edit, EditClientWidth, EditClientHeight);
      EX = O.Border;
      EY = O.Top;
    };
    ASSERT_TRUE(WaitUntil([&] {
      Place();
      return EditPictureInk(Ink(EditOutX + EditBoxW / 2, EditOutY + EditBoxH / 2)) &&
             EditPictureInk(Ink(EditSrcX + EditBoxW / 2, EditSrcY + EditBoxH / 2));
    }, 30)) << "the previews show no picture";
    // Exactly: where the source preview's black panel has its top-left corner, a few
    // pixels either way from there. On a busy machine the window may still be settling
    // into its place, so the corner is looked for again (frame read anew) for a while.
    int FoundDX = 0, FoundDY = 0;
    TCapture C;
    auto FindCorner = [&] {
      Place();
      C = Capture();
      return FindDarkCorner(C, EX + EditSrcX, EY + EditSrcY, 6, [](uint32_t P) { return EditInkOf(P) == eiBlack; },
                            FoundDX, FoundDY);
    };
    if (WaitUntil(FindCorner, 10)) {
      EX += FoundDX;
      EY += FoundDY;
      return;
    }
    SaveCapture(C, testing::TempDir() + "x11-edit-no-corner.png");
    FAIL() << "the source preview's corner is not where the dialog's frame puts it";
  }

  TCapture Capture() { return CaptureWindow(Dpy, Edit); }
  TEditInk Ink(int X, int Y) { return EditInkOf(Capture().At(EX + X, EY + Y)); }
  TEditInk InkIn(const TCapture& C, int X, int Y) const { return EditInkOf(C.At(EX + X, EY + Y)); }
  void Click(int X, int Y) { ClickAt(Dpy, Edit, EX + X, EY + Y); }
  void Drag(int X0, int Y0, int X1, int Y1) { DragAtHandPace(Dpy, Edit, EX + X0, EY + Y0, EX + X1, EY + Y1); }
  // Types AText over what a crop field holds.
  void TypeField(int AField, const std::string& AText) {
    DoubleClickAt(Dpy, Edit, EX + EditFieldX[AField], EY + EditFieldY[AField]);
    ASSERT_TRUE(WaitForFocus(Dpy, Edit, 10)) << "the dialog never took the keyboard focus";
    PressKeys(Dpy, "ctrl+a");
    ASSERT_TRUE(TypeText(Dpy, AText));
    PressKeys(Dpy, "Tab");
  }
  void Save(const std::string& AName) { SaveCapture(CaptureScreen(Dpy), testing::TempDir() + AName); }

  // The columns of a preview row (client coordinates) with the given ink.
  std::vector<int> Columns(const TCapture& C, int ALeft, int AY, TEditInk AInk) const {
    std::vector<int> Out;
    for (int X = ALeft; X < ALeft + EditBoxW; ++X)
      if (InkIn(C, X, AY) == AInk) Out.push_back(X);
    return Out;
  }
  // The columns of the source preview where the frame's vertical lines run: white in at
  // least a third of the rows between its handles.
  std::vector<int> FrameColumns(const TCapture& C) const {
    std::vector<int> Out;
    for (int X = EditSrcX; X < EditSrcX + EditBoxW; ++X) {
      int White = 0;
      for (int Y = EditSrcY + 20; Y < EditSrcY + 90; ++Y) White += InkIn(C, X, Y) == eiWhite;
      if (White >= 20) Out.push_back(X);
    }
    return Out;
  }
  // The picture's left and right edges (last column + 1) in the source preview.
  std::pair<int, int> PictureEdges(const TCapture& C) const {
    int Left = -1, Right = -1;
    for (int X = EditSrcX; X < EditSrcX + EditBoxW; ++X)
      if (EditPictureInk(InkIn(C, X, EditSrcY + 60))) {
        if (Left < 0) Left = X;
        Right = X + 1;
      }
    return {Left, Right};
  }
  // Picture pixels of the dialog outside both previews' boxes.
  int PictureOutsideTheBoxes(const TCapture& C) const {
    int N = 0;
    for (int Y = 0; Y < EditClientHeight; ++Y)
      for (int X = 0; X < EditClientWidth; ++X) {
        const bool InSrc = X >= EditSrcX && X < EditSrcX + EditBoxW && Y >= EditSrcY && Y < EditSrcY + EditBoxH;
        const bool InOut = X >= EditOutX && X < EditOutX + EditBoxW && Y >= EditOutY && Y < EditOutY + EditBoxH;
        if (!InSrc && !InOut && EditPictureInk(InkIn(C, X, Y))) ++N;
      }
    return N;
  }
  // The picture's top and bottom rows (last row + 1) in the source preview.
  std::pair<int, int> PictureRows(const TCapture& C) const {
    int Top = -1, Bottom = -1;
    for (int Y = EditSrcY; Y < EditSrcY + EditBoxH; ++Y)
      if (EditPictureInk(InkIn(C, EditSrcX + EditBoxW / 2, Y))) {
        if (Top < 0) Top = Y;
        Bottom = Y + 1;
      }
    return {Top, Bottom};
  }
  // Black pixels inside the picture of the source preview away from the frame's lines: what
  // a frame drawn before leaves behind.
  int LeftoverInPicture(const TCapture& C) const {
    const std::vector<int> Lines = FrameColumns(C);
    const auto [Left, Right] = PictureEdges(C);
    const auto [Top, Bottom] = PictureRows(C);
    int N = 0;
    for (int X = Left + 3; X < Right - 3; ++X) {
      bool NearLine = false;
      for (int L : Lines) NearLine = NearLine || std::abs(X - L) <= 6;
      if (NearLine) continue;
      for (int Y = std::max(EditSrcY + 10, Top + 10); Y < std::min(EditSrcY + EditBoxH - 10, Bottom - 10); ++Y)
        N += InkIn(C, X, Y) == eiBlack;
    }
    return N;
  }
  // The frame's vertical sides: runs of adjacent frame columns, each by its first column.
  std::vector<int> FrameSides(const TCapture& C) const {
    std::vector<int> Sides;
    int Last = -10;
    for (int X : FrameColumns(C)) {
      if (X > Last + 2) Sides.push_back(X);
      Last = X;
    }
    return Sides;
  }
  // The output preview's middle is lighter than the clip's red / darker than it.
  bool OutputLightened() {
    const uint32_t P = Capture().At(EX + EditOutX + EditBoxW / 2, EY + EditOutY + EditBoxH / 2);
    return ((P >> 8) & 0xFF) > 80 && ((P >> 16) & 0xFF) > 170;
  }
  bool OutputDarkened() {
    const uint32_t P = Capture().At(EX + EditOutX + EditBoxW / 2, EY + EditOutY + EditBoxH / 2);
    return ((P >> 16) & 0xFF) < 190 && ((P >> 8) & 0xFF) < 40;
  }
  // A correction bar's thumb dragged from one end of the bar to the other (AToRight) or
  // from its middle.
  void DragBar(int AY, int AFromX, bool AToRight) {
    Drag(AFromX, AY, AToRight ? EditBarLeft + EditBarWidth - 4 : EditBarLeft + 4, AY);
  }
  // The right-middle handle's middle: of the white blocks (the handles, of which the
  // preview's edges may cut all but 4 rows) at the frame's right side, the one halfway down.
  std::pair<int, int> RightMiddleHandle(const TCapture& C) const { return MiddleHandle(C, true); }
  // The same on the frame's left side (ARight false).
  std::pair<int, int> MiddleHandle(const TCapture& C, bool ARight) const {
    std::vector<std::pair<int, int>> Found;
    for (int Y = EditSrcY; Y < EditSrcY + EditBoxH; ++Y)
      for (int X = EditSrcX; X < EditSrcX + EditBoxW; ++X) {
        bool Block = true;
        for (int DY = 0; DY < 4 && Block; ++DY)
          for (int DX = 0; DX < 5 && Block; ++DX) Block = InkIn(C, X + DX, Y + DY) == eiWhite;
        bool Known = false;
        for (const auto& [FX, FY] : Found) Known = Known || (std::abs(FX - X) < 9 && std::abs(FY - Y) < 10);
        if (Block && !Known) Found.push_back({X, Y});
      }
    int Side = ARight ? -1 : 1 << 20;
    for (const auto& F : Found) Side = ARight ? std::max(Side, F.first) : std::min(Side, F.first);
    std::vector<int> Ys;
    for (const auto& [FX, FY] : Found)
      if (std::abs(FX - Side) <= 2) Ys.push_back(FY);
    if (Ys.size() != 3) return {-1, -1};
    std::sort(Ys.begin(), Ys.end());
    return {Side + 4, Ys[1] + 4};
  }

  int MainBorder = 0, MainTop = 0;
  int Clips = 0;  // added so far
  Window Edit = 0;
  int EX = 0, EY = 0;
};

// The whole frame lies on the picture's edges, and the output preview shows all of the
// picture, from the green band to the yellow one; the frame's right side dragged onto the
// blue quarter's edge leaves the blue out of the output preview.
TEST_F(UserEditDialog, APalClipsFrameLiesOnThePictureAndTheOutputShowsWhatItSelects) {
  AddPalClip(20);
  OpenEdit();
  ASSERT_FALSE(HasFatalFailure());
  Click(EditPauseX, EditPlayerY);
  usleep(800000);
  TCapture C = Capture();
  Save("x11-edit-pal-full.png");
  const auto [Left, Right] = PictureEdges(C);
  // 4:3 in 222 lines: 296 columns, centred.
  EXPECT_NEAR(Right - Left, 296, 2);
  const std::vector<int> Lines = FrameColumns(C);
  ASSERT_FALSE(Lines.empty()) << "no crop frame";
  EXPECT_NEAR(Lines.front(), Left, 2) << "the frame's left side is not on the picture's edge";
  EXPECT_NEAR(Lines.back(), Right, 2) << "the frame's right side is not on the picture's edge";
  // 32 of 720 columns at each edge: 13 of the output's 296.
  const int Row = EditOutY + EditBoxH / 2;
  EXPECT_GE(Columns(C, EditOutX, Row, eiGreen).size(), 10u) << "the output cuts the picture's left edge";
  EXPECT_GE(Columns(C, EditOutX, Row, eiYellow).size(), 10u) << "the output cuts the picture's right edge";

  // The right side onto the first blue column.
  const auto [HX, HY] = RightMiddleHandle(C);
  ASSERT_GT(HX, 0) << "no right-middle handle";
  const std::vector<int> Blue = Columns(C, EditSrcX, EditSrcY + 60, eiBlue);
  ASSERT_FALSE(Blue.empty());
  Drag(HX, HY, Blue.front(), HY);
  ASSERT_TRUE(WaitUntil([&] { return Columns(Capture(), EditOutX, Row, eiYellow).empty(); }, 10))
      << "the output preview still shows the right edge";
  usleep(500000);
  C = Capture();
  Save("x11-edit-pal-dragged.png");
  EXPECT_LE(Columns(C, EditOutX, Row, eiBlue).size(), 1u) << "the output preview shows what lies right of the frame";
  EXPECT_GE(Columns(C, EditOutX, Row, eiGreen).size(), 10u);
  EXPECT_GE(Columns(C, EditOutX, Row, eiRed).size(), 200u);
  PressKeys(Dpy, "Escape");
}

// Ten crop changes, typed and dragged, then the dialog closed and opened again: the output
// preview never draws outside its box and every control stays in view.
TEST_F(UserEditDialog, TheOutputPreviewStaysInItsBoxThroughTenCropChangesAndAReopening) {
  AddPalClip(30);
  OpenEdit();
  ASSERT_FALSE(HasFatalFailure());
  Click(EditPauseX, EditPlayerY);
  usleep(800000);
  // Controls as they look before any change: the titles above the previews, the seek bar,
  // the correction bars, OK and Cancel (where neither the crop fields' numbers nor the
  // keyboard focus go).
  auto Controls = [&](const TCapture& C) {
    const int Parts[][4] = {{0, 0, EditClientWidth, EditSrcY}, {121, 279, 570, 26}, {446, 315, 245, 95},
                            {508, 430, 179, 25}};
    std::vector<uint32_t> Out;
    for (const auto& P : Parts)
      for (int Y = P[1]; Y < P[1] + P[3]; ++Y)
        for (int X = P[0]; X < P[0] + P[2]; ++X) Out.push_back(C.At(EX + X, EY + Y));
    return Out;
  };
  const std::vector<uint32_t> Before = Controls(Capture());
  struct TChange {
    int Field;  // -1: a drag
    const char* Text;
    int X0, Y0, X1, Y1;
  };
  const TChange Changes[] = {
      {0, "100", 0, 0, 0, 0},   {1, "60", 0, 0, 0, 0},    {2, "300", 0, 0, 0, 0},
      {3, "200", 0, 0, 0, 0},   {0, "20", 0, 0, 0, 0},    {-1, nullptr, 0, 0, -30, -20},
      {-1, nullptr, 0, 0, -15, 0}, {-1, nullptr, 0, 0, 40, 30}, {-1, nullptr, 0, 0, -60, -40},
      {-1, nullptr, 0, 0, 20, 10},
  };
  int Step = 0;
  for (const TChange& Ch : Changes) {
    SCOPED_TRACE(testing::Message() << "change " << ++Step);
    if (Ch.Field >= 0) {
      TypeField(Ch.Field, Ch.Text);
    } else {
      const auto [HX, HY] = RightMiddleHandle(Capture());
      ASSERT_GT(HX, 0) << "no right-middle handle";
      // The right-middle handle moves the right side only; the move down is ignored.
      Drag(HX, HY, HX + Ch.X1, HY + Ch.Y1);
    }
    usleep(700000);
    const TCapture C = Capture();
    EXPECT_EQ(PictureOutsideTheBoxes(C), 0) << "the output preview draws outside its box";
    EXPECT_EQ(Controls(C), Before) << "a control is covered";
    if (HasFailure()) {
      Save("x11-edit-covered.png");
      break;
    }
  }
  Click(EditCancelX, EditActionY);
  ASSERT_TRUE(WaitForUnmap(Dpy, Edit, 10));
  OpenEdit();
  ASSERT_FALSE(HasFatalFailure());
  usleep(800000);
  const TCapture C = Capture();
  Save("x11-edit-reopened.png");
  EXPECT_EQ(PictureOutsideTheBoxes(C), 0) << "the reopened output preview draws outside its box";
  PressKeys(Dpy, "Escape");
}

// A clip played to its end: Reset All and Apply leave no frame behind and the output shows
// the whole picture again, a handle still moves the frame and the output follows, and a
// correction bar dragged there shows in the output preview.
TEST_F(UserEditDialog, AtTheClipsEndEveryChangeShowsInBothPreviewsWithNothingLeftOver) {
  AddPalClip(3);
  OpenEdit();
  ASSERT_FALSE(HasFatalFailure());
  const int Row = EditOutY + EditBoxH / 2;
  // Three seconds, then the end.
  usleep(5000000);
  TCapture C = Capture();
  Save("x11-edit-end.png");

  // A typed top side, then Reset All: the frame back on the picture's edges with nothing
  // of the typed one left, the output showing the whole picture again.
  TypeField(1, "150");
  usleep(700000);
  Click(EditResetX, EditActionY);
  usleep(1000000);
  C = Capture();
  Save("x11-edit-end-typed-reset.png");
  EXPECT_EQ(LeftoverInPicture(C), 0) << "the typed frame stays drawn after Reset All";
  EXPECT_GE(Columns(C, EditOutX, Row, eiGreen).size(), 10u) << "the output preview keeps the old crop";
  EXPECT_GE(Columns(C, EditOutX, Row, eiYellow).size(), 10u) << "the output preview keeps the old crop";

  // The right side onto the blue quarter's edge: the frame moves there, the output loses
  // the blue and the yellow.
  const auto [HX, HY] = RightMiddleHandle(C);
  ASSERT_GT(HX, 0) << "no right-middle handle";
  const std::vector<int> Blue = Columns(C, EditSrcX, EditSrcY + 60, eiBlue);
  ASSERT_FALSE(Blue.empty());
  Drag(HX, HY, Blue.front(), HY);
  usleep(1000000);
  C = Capture();
  Save("x11-edit-end-dragged.png");
  const std::vector<int> Lines = FrameColumns(C);
  ASSERT_FALSE(Lines.empty());
  EXPECT_NEAR(Lines.back(), Blue.front(), 3) << "the frame did not follow the handle at the clip's end";
  EXPECT_TRUE(Columns(C, EditOutX, Row, eiYellow).empty()) << "the output preview did not follow the handle";

  // Reset All: the frame back on the picture's edges, nothing of the old one left, the
  // output showing the whole picture again.
  Click(EditResetX, EditActionY);
  usleep(1000000);
  C = Capture();
  Save("x11-edit-end-reset.png");
  EXPECT_EQ(LeftoverInPicture(C), 0) << "an old frame stays drawn after Reset All";
  EXPECT_GE(Columns(C, EditOutX, Row, eiYellow).size(), 10u) << "the output preview keeps the old crop";

  // A typed left side, then Apply.
  TypeField(0, "200");
  usleep(700000);
  Click(EditApplyX, EditActionY);
  usleep(1000000);
  C = Capture();
  Save("x11-edit-end-apply.png");
  EXPECT_EQ(LeftoverInPicture(C), 0) << "an old frame stays drawn after Apply";
  EXPECT_TRUE(Columns(C, EditOutX, Row, eiGreen).empty()) << "the output preview shows the cropped-off left edge";

  // The brightness bar dragged to its right end: the output's red turns light.
  const int Thumb = EditBarLeft + EditBarWidth / 2;
  const auto Lightened = [&] {
    const uint32_t P = Capture().At(EX + EditOutX + EditBoxW / 2, EY + Row);
    return ((P >> 8) & 0xFF) > 80 && ((P >> 16) & 0xFF) > 170;
  };
  ASSERT_FALSE(Lightened());
  Drag(Thumb, EditBrightnessY, EditBarLeft + EditBarWidth - 8, EditBrightnessY);
  // What the previews start playing with does not cover the controls beside them.
  for (int I = 0; I < 10; ++I) {
    const TCapture D = Capture();
    // Beside the text of Cancel, and the dialog's face between the seek bar and the bars.
    EXPECT_NE(InkIn(D, EditCancelX - 30, EditActionY - 6), eiBlack) << "the dialog's right half is covered";
    EXPECT_NE(InkIn(D, 600, 310), eiBlack) << "the dialog's right half is covered";
    usleep(100000);
  }
  EXPECT_TRUE(WaitUntil(Lightened, 10)) << "the output preview ignores the brightness bar at the clip's end";
  Save("x11-edit-end-brightness.png");
  PressKeys(Dpy, "Escape");
}

// The clip played to its end: the brightness bar dragged to its right end lightens the
// output preview; once the clip has ended again, the bar dragged to its left end darkens it.
TEST_F(UserEditDialog, AtTheClipsEndTheOutputPreviewFollowsEveryMoveOfACorrectionBar) {
  AddPalClip(3);
  OpenEdit();
  ASSERT_FALSE(HasFatalFailure());
  usleep(5000000);
  ASSERT_FALSE(OutputLightened());
  DragBar(EditBrightnessY, EditBarLeft + EditBarWidth / 2, true);
  EXPECT_TRUE(WaitUntil([&] { return OutputLightened(); }, 10)) << "the output ignores the bar at the clip's end";
  Save("x11-edit-end-bar-right.png");
  // Whatever the first move started has played to its end.
  usleep(5000000);
  DragBar(EditBrightnessY, EditBarLeft + EditBarWidth - 8, false);
  EXPECT_TRUE(WaitUntil([&] { return OutputDarkened(); }, 10)) << "the output ignores a second move of the bar";
  Save("x11-edit-end-bar-left.png");
  PressKeys(Dpy, "Escape");
}

// Paused with a crop and a correction: Reset All leaves one frame, on the picture's edges,
// and the output preview shows the whole picture uncorrected at once, on a PAL clip and
// on a 16:9 one.
TEST_F(UserEditDialog, ResetAllWhilePausedShowsTheWholeUncorrectedPictureAndOneFrame) {
  for (const bool Wide : {false, true}) {
    SCOPED_TRACE(Wide ? "16:9" : "PAL");
    if (Wide)
      AddWideClip(20);
    else
      AddPalClip(20);
    OpenEdit();
    ASSERT_FALSE(HasFatalFailure());
    const int Row = EditOutY + EditBoxH / 2;
    // The bar presses Play; Pause stops the previews with the lighter picture.
    DragBar(EditBrightnessY, EditBarLeft + EditBarWidth / 2, true);
    ASSERT_TRUE(WaitUntil([&] { return OutputLightened(); }, 10));
    Click(EditPauseX, EditPlayerY);
    usleep(800000);
    TypeField(0, Wide ? "300" : "200");
    TypeField(2, "300");
    usleep(1000000);
    TCapture C = Capture();
    ASSERT_GE(FrameSides(C).size(), 1u);
    ASSERT_TRUE(Columns(C, EditOutX, Row, eiGreen).empty());
    Click(EditResetX, EditActionY);
    usleep(1000000);
    C = Capture();
    Save(Wide ? "x11-edit-paused-reset-wide.png" : "x11-edit-paused-reset-pal.png");
    const auto [Left, Right] = PictureEdges(C);
    // Every side drawn lies on the picture's edges (a 16:9 picture's right one falls on the
    // box's edge, out of view).
    const std::vector<int> Sides = FrameSides(C);
    ASSERT_FALSE(Sides.empty());
    for (int X : Sides)
      EXPECT_TRUE(std::abs(X - Left) <= 2 || std::abs(X - Right) <= 2) << "a frame side at " << X << " after Reset All";
    EXPECT_EQ(LeftoverInPicture(C), 0) << "the old frame stays drawn after Reset All";
    EXPECT_GE(Columns(C, EditOutX, Row, eiGreen).size(), 5u) << "the output preview keeps the old crop";
    EXPECT_GE(Columns(C, EditOutX, Row, eiYellow).size(), 5u) << "the output preview keeps the old crop";
    EXPECT_FALSE(OutputLightened()) << "the output preview keeps the old brightness";
    Click(EditCancelX, EditActionY);
    ASSERT_TRUE(WaitForUnmap(Dpy, Edit, 10));
    if (HasFailure()) break;
  }
}

// Paused, a typed crop and a dragged side, then Apply: only the frame that was applied is
// drawn, on a PAL clip and on a 16:9 one.
TEST_F(UserEditDialog, ApplyWhilePausedLeavesOnlyTheAppliedFrameDrawn) {
  for (const bool Wide : {false, true}) {
    SCOPED_TRACE(Wide ? "16:9" : "PAL");
    if (Wide)
      AddWideClip(20);
    else
      AddPalClip(20);
    OpenEdit();
    ASSERT_FALSE(HasFatalFailure());
    Click(EditPauseX, EditPlayerY);
    usleep(800000);
    TypeField(0, Wide ? "300" : "200");
    TypeField(2, Wide ? "700" : "400");
    usleep(700000);
    const auto [HX, HY] = MiddleHandle(Capture(), false);
    ASSERT_GT(HX, 0) << "no left-middle handle";
    Drag(HX, HY, HX + 40, HY);
    usleep(700000);
    Click(EditApplyX, EditActionY);
    usleep(1000000);
    const TCapture C = Capture();
    Save(Wide ? "x11-edit-paused-apply-wide.png" : "x11-edit-paused-apply-pal.png");
    EXPECT_EQ(FrameSides(C).size(), 2u) << "an old frame stays drawn after Apply";
    EXPECT_EQ(LeftoverInPicture(C), 0) << "an old frame stays drawn after Apply";
    Click(EditCancelX, EditActionY);
    ASSERT_TRUE(WaitForUnmap(Dpy, Edit, 10));
    if (HasFailure()) break;
  }
}

// With a small crop the output picture is far larger than its box: Play after Stop draws
// nothing over the rest of the dialog's right half while the previews start.
TEST_F(UserEditDialog, PlayDrawsNothingOverTheDialogBesideTheOutputPreview) {
  AddPalClip(20);
  OpenEdit();
  ASSERT_FALSE(HasFatalFailure());
  TypeField(0, "300");
  TypeField(1, "200");
  TypeField(2, "120");
  TypeField(3, "100");
  usleep(1000000);
  Click(EditStopX, EditPlayerY);
  usleep(1500000);
  // Points of the dialog's face around the output box: between the boxes, below it, beside
  // the buttons at the bottom.
  const int Face[][2] = {{EditOutX - 12, EditOutY + 100}, {600, 310}, {EditCancelX - 30, EditActionY - 6},
                         {400, 420}, {EditOutX + EditBoxW + 6, EditOutY + 100}};
  auto Covered = [&](const TCapture& C) {
    for (const auto& P : Face)
      if (InkIn(C, P[0], P[1]) == eiBlack) return true;
    return false;
  };
  ASSERT_FALSE(Covered(Capture()));
  Click(EditPlayX, EditPlayerY);
  int Black = 0;
  for (int I = 0; I < 100; ++I) {
    const TCapture C = Capture();
    if (Covered(C)) {
      if (++Black == 1) Save("x11-edit-play-covered.png");
    }
    usleep(20000);
  }
  EXPECT_EQ(Black, 0) << "the dialog's right half was covered while the previews started";
  PressKeys(Dpy, "Escape");
}

// The clip played to its end, twice: each time the right side dragged onto the blue
// quarter's edge moves the frame there and the output loses the yellow band.
TEST_F(UserEditDialog, AtTheClipsEndTheHandlesMoveTheFrameAndTheOutputFollows) {
  AddPalClip(3);
  OpenEdit();
  ASSERT_FALSE(HasFatalFailure());
  const int Row = EditOutY + EditBoxH / 2;
  for (int Round = 0; Round < 2; ++Round) {
    SCOPED_TRACE(Round);
    usleep(5000000);
    TCapture C = Capture();
    const auto [HX, HY] = RightMiddleHandle(C);
    ASSERT_GT(HX, 0) << "no right-middle handle";
    const std::vector<int> Blue = Columns(C, EditSrcX, EditSrcY + 60, eiBlue);
    ASSERT_FALSE(Blue.empty());
    Drag(HX, HY, Blue.front(), HY);
    usleep(1000000);
    C = Capture();
    Save(Round ? "x11-edit-end-handle-2.png" : "x11-edit-end-handle-1.png");
    const std::vector<int> Sides = FrameSides(C);
    ASSERT_FALSE(Sides.empty());
    EXPECT_NEAR(Sides.back(), Blue.front(), 3) << "the frame did not follow the handle at the clip's end";
    EXPECT_TRUE(Columns(C, EditOutX, Row, eiYellow).empty()) << "the output preview did not follow the handle";
    EXPECT_EQ(LeftoverInPicture(C), 0);
    // Reset All and Play: the clip plays to its end once more.
    Click(EditResetX, EditActionY);
    Click(EditPlayX, EditPlayerY);
  }
  PressKeys(Dpy, "Escape");
}

// Played, then paused: both previews stand at the same picture, and stay there; played
// on to the clip's end, both stand at its last picture.
TEST_F(UserEditDialog, PausedOrAtTheEndBothPreviewsShowTheSamePicture) {
  AddCountedPalClip(4);
  OpenEdit();
  ASSERT_FALSE(HasFatalFailure());
  usleep(1200000);
  Click(EditPauseX, EditPlayerY);
  usleep(1500000);
  TCapture C = Capture();
  Save("x11-edit-counted-paused.png");
  const int Source = CountedPicture(C, EditSrcX, EditSrcY), Output = CountedPicture(C, EditOutX, EditOutY);
  ASSERT_GT(Source, 0) << "the source preview shows no grey block";
  // The output's correction steps and its round trip through RGB leave its grey up to two
  // steps of luma darker: one picture's step. Pictures apart show as more than that.
  EXPECT_LE(std::abs(Output - Source), 1) << "after Pause the output preview stands at picture " << Output
                                          << ", the source preview at " << Source;
  usleep(1500000);
  EXPECT_EQ(CountedPicture(Capture(), EditSrcX, EditSrcY), Source) << "the paused source preview moved on";
  Click(EditPlayX, EditPlayerY);
  usleep(5000000);
  C = Capture();
  Save("x11-edit-counted-end.png");
  EXPECT_EQ(CountedPicture(C, EditSrcX, EditSrcY), 99) << "the source preview stands short of the last picture";
  EXPECT_GE(CountedPicture(C, EditOutX, EditOutY), 98) << "the output preview stands short of the last picture";
  PressKeys(Dpy, "Escape");
}

}  // namespace

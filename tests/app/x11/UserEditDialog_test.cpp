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
#include <utility>
#include <vector>

#include <unistd.h>

#include <X11/extensions/XTest.h>

#include "tests/app/x11/X11EditDialog.h"

namespace {

using namespace vantrel::x11apptest;

// The clip's columns: green 0..31, red up to 539, blue from 540, yellow from 688.
constexpr int EditClipBoundary = 540;

class UserEditDialog : public EditDialogTest {
 protected:
  // The PAL clip, ASeconds long, added through the open dialog and selected.
  void AddPalClip(int ASeconds) { AddClip(false, ASeconds); }
  // The PAL clip or (AWide) the same columns in a 1280 x 720 clip of square samples (16:9):
  // green 0..56, blue from 960, yellow from 1224.
  void AddClip(bool AWide, int ASeconds) {
    const int Width = AWide ? 1280 : 720, Band = Width * 32 / 720;
    const std::vector<TClipBand> Bands = {
        {"blue", Width * 3 / 4, Width / 4}, {"lime", 0, Band}, {"yellow", Width - Band, Band}};
    AddAndSelect((AWide ? "wide-" : "pal-") + std::to_string(ASeconds) + "s.mp4",
                 BandedClipArguments(Width, AWide ? 720 : 576, AWide ? "1" : "16/15", ASeconds, Bands));
  }

  // A PAL clip whose colour turns round the colour circle once a second, so pictures a
  // few apart differ in colour; every colour but black is its picture.
  void AddTurningClip(int ASeconds) {
    AnyColour = true;
    AddAndSelect("turning-" + std::to_string(ASeconds) + "s.mp4",
                 "-f lavfi -i color=c=red:s=720x576:r=25:d=" + std::to_string(ASeconds) +
                     " -vf 'hue=H=2*PI*t,setsar=16/15,format=yuv420p' -c:v libx264 -preset ultrafast");
  }
  bool PictureInk(TEditInk I) const override { return AnyColour ? I != eiBlack : EditDialogTest::PictureInk(I); }
  bool AnyColour = false;

  // The PAL clip with a grey block over its top-left part whose shade counts the pictures:
  // luma 16 + 2 * N in picture N.
  void AddCountedPalClip(int ASeconds) {
    const std::string D = std::to_string(ASeconds);
    AddAndSelect("counted-" + D + "s.mp4",
                 "-f lavfi -i color=c=red:s=720x576:r=25:d=" + D + " -f lavfi -i color=c=lime:s=32x576:r=25:d=" + D +
                     " -f lavfi -i nullsrc=s=200x160:r=25:d=" + D +
                     " -filter_complex \"[2]geq=lum='16+2*N':cb=128:cr=128[g];[0][1]overlay=x=0:shortest=1[a];"
                     "[a][g]overlay=x=64:y=64:shortest=1,setsar=16/15,format=yuv420p\" -c:v libx264 -preset ultrafast "
                     "-crf 4");
  }
  // The picture number a preview shows in the counted clip's grey block, read at the
  // block's middle (client coordinates of the preview's box corner); -1: no grey there.
  int CountedPicture(const TCapture& C, int ABoxX, int ABoxY) const {
    // The block's middle, 164 x 144 of the picture, shown 296 x 222 centred in the box.
    const uint32_t P = C.At(EX + ABoxX + (EditBoxW - 296) / 2 + 164 * 296 / 720, EY + ABoxY + 144 * 222 / 576);
    const int R = static_cast<int>((P >> 16) & 0xFF), G = static_cast<int>((P >> 8) & 0xFF),
              B = static_cast<int>(P & 0xFF);
    if (std::abs(R - G) > 6 || std::abs(G - B) > 6) return -1;
    // The previews show luma 16-235 as grey 0-255: two steps of luma a picture.
    return static_cast<int>(std::lround((R + G + B) / 3.0 * 219 / 255 / 2.0));
  }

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
      if (PictureInk(InkIn(C, X, EditSrcY + 60))) {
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
        if (!InSrc && !InOut && PictureInk(InkIn(C, X, Y))) ++N;
      }
    return N;
  }
  // The picture's top and bottom rows (last row + 1) in the source preview.
  std::pair<int, int> PictureRows(const TCapture& C) const {
    int Top = -1, Bottom = -1;
    for (int Y = EditSrcY; Y < EditSrcY + EditBoxH; ++Y)
      if (PictureInk(InkIn(C, EditSrcX + EditBoxW / 2, Y))) {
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
  // The middle of the source and of the output preview: colours apart by no more than
  // ATolerance in each channel.
  bool PreviewsAlike(int ATolerance) {
    const TCapture C = Capture();
    const uint32_t A = C.At(EX + EditSrcX + EditBoxW / 2, EY + EditSrcY + EditBoxH / 2);
    const uint32_t B = C.At(EX + EditOutX + EditBoxW / 2, EY + EditOutY + EditBoxH / 2);
    for (int Shift : {0, 8, 16})
      if (std::abs(static_cast<int>((A >> Shift) & 0xFF) - static_cast<int>((B >> Shift) & 0xFF)) > ATolerance)
        return false;
    return true;
  }
  // Both previews once they stand: their middles the same in two looks 0.3 s apart, and
  // alike as PreviewsAlike takes them. False when they never are within 30 s.
  bool PreviewsStandAlike(int ATolerance) {
    std::pair<uint32_t, uint32_t> Last{1u << 24, 1u << 24};
    return WaitUntil(
        [&] {
          usleep(300000);  // standing means unchanged between two looks apart in time
          const TCapture C = Capture();
          const std::pair<uint32_t, uint32_t> Now{C.At(EX + EditSrcX + EditBoxW / 2, EY + EditSrcY + EditBoxH / 2),
                                                  C.At(EX + EditOutX + EditBoxW / 2, EY + EditOutY + EditBoxH / 2)};
          const bool Stand = Now == Last;
          Last = Now;
          return Stand && PreviewsAlike(ATolerance);
        },
        30);
  }
  // A correction bar's thumb dragged from one end of the bar to the other (AToRight) or
  // from its middle.
  void DragBar(int AY, int AFromX, bool AToRight) {
    Drag(AFromX, AY, AToRight ? EditBarLeft + EditBarWidth - 4 : EditBarLeft + 4, AY);
  }
  // The frame's right side dragged by its middle handle onto the first blue column of the
  // source preview, as AFrom shows them, or a later capture once both show there (a busy
  // machine may still be painting the source preview); that column, or -1 (no drag) when
  // they never do.
  int DragRightSideOntoBlue(const TCapture& AFrom) {
    TCapture C = AFrom;
    const auto Found = [&] {
      return RightMiddleHandle(C).first > 0 && !Columns(C, EditSrcX, EditSrcY + 60, eiBlue).empty();
    };
    if (!Found() && !WaitUntil([&] { return C = Capture(), Found(); }, 10)) return -1;
    const auto [HX, HY] = RightMiddleHandle(C);
    const int Blue = Columns(C, EditSrcX, EditSrcY + 60, eiBlue).front();
    Drag(HX, HY, Blue, HY);
    return Blue;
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

};

// The whole frame lies on the picture's edges, and the output preview shows all of the
// picture, from the green band to the yellow one; the frame's right side dragged onto the
// blue quarter's edge leaves the blue out of the output preview.
TEST_F(UserEditDialog, APalClipsFrameLiesOnThePictureAndTheOutputShowsWhatItSelects) {
  AddPalClip(20);
  OpenEdit();
  ASSERT_FALSE(HasFatalFailure());
  Click(EditPauseX, EditPlayerY);
  // 32 of 720 columns at each edge: 13 of the output's 296.
  const int Row = EditOutY + EditBoxH / 2;
  TCapture C = CaptureWhen([&](const TCapture& D) {
    return ShowsPauseDown(D) && !FrameColumns(D).empty() && Columns(D, EditOutX, Row, eiGreen).size() >= 10 &&
           Columns(D, EditOutX, Row, eiYellow).size() >= 10;
  });
  Save("x11-edit-pal-full.png");
  const auto [Left, Right] = PictureEdges(C);
  // 4:3 in 222 lines: 296 columns, centred.
  EXPECT_NEAR(Right - Left, 296, 2);
  const std::vector<int> Lines = FrameColumns(C);
  ASSERT_FALSE(Lines.empty()) << "no crop frame";
  EXPECT_NEAR(Lines.front(), Left, 2) << "the frame's left side is not on the picture's edge";
  EXPECT_NEAR(Lines.back(), Right, 2) << "the frame's right side is not on the picture's edge";
  EXPECT_GE(Columns(C, EditOutX, Row, eiGreen).size(), 10u) << "the output cuts the picture's left edge";
  EXPECT_GE(Columns(C, EditOutX, Row, eiYellow).size(), 10u) << "the output cuts the picture's right edge";

  // The right side onto the first blue column.
  const int Blue = DragRightSideOntoBlue(C);
  ASSERT_GT(Blue, 0) << "no right-middle handle or no blue";
  ASSERT_TRUE(WaitUntil([&] { return Columns(Capture(), EditOutX, Row, eiYellow).empty(); }, 10))
      << "the output preview still shows the right edge";
  C = CaptureWhen([&](const TCapture& D) {
    return Columns(D, EditOutX, Row, eiBlue).size() <= 1 && Columns(D, EditOutX, Row, eiGreen).size() >= 10 &&
           Columns(D, EditOutX, Row, eiRed).size() >= 200;
  });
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
  // Controls that must look as they did before any change: the titles above the previews,
  // the seek bar, the correction bars, OK and Cancel (where neither the crop fields'
  // numbers nor the keyboard focus go).
  struct TPart {
    const char* Name;
    int X, Y, W, H;
  };
  const TPart Parts[] = {{"the preview titles", 0, 0, EditClientWidth, EditSrcY},
                         {"the seek bar", 121, 279, 570, 26},
                         {"the correction bars", 446, 315, 245, 95},
                         {"OK and Cancel", 508, 430, 179, 25}};
  // The parts that differ between two captures, by name; "" when none does.
  auto Changed = [&](const TCapture& A, const TCapture& B) {
    std::string Out;
    for (const TPart& P : Parts)
      if (ChangedPixels(A, B, EX + P.X, EY + P.Y, P.W, P.H) != 0) Out += std::string(Out.empty() ? "" : ", ") + P.Name;
    return Out;
  };
  // What they look like once the dialog has settled: it has the keyboard focus (the window
  // manager may hand it over a while after the dialog shows), Pause shows pressed (the
  // player may take the click late on a busy machine), and nothing of them moves for a
  // second.
  ASSERT_TRUE(WaitForFocus(Dpy, Edit, 10)) << "the dialog never took the keyboard focus";
  ASSERT_TRUE(WaitUntil([&] { return ShowsPauseDown(Capture()); }, 10)) << "Pause never showed pressed";
  TCapture Before = Capture();
  ASSERT_TRUE(WaitUntil(
      [&] {
        usleep(1000000);  // still means unchanged for a second: only time shows that
        TCapture Now = Capture();
        const bool Still = Changed(Before, Now).empty();
        Before = std::move(Now);
        return Still;
      },
      15))
      << "the paused dialog's controls kept changing";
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
    const TCapture Unchanged = Capture();
    if (Ch.Field >= 0) {
      TypeField(Ch.Field, Ch.Text);
    } else {
      const auto [HX, HY] = RightMiddleHandle(Capture());
      ASSERT_GT(HX, 0) << "no right-middle handle";
      // The right-middle handle moves the right side only; the move down is ignored.
      Drag(HX, HY, HX + Ch.X1, HY + Ch.Y1);
    }
    // Once the change has been drawn in the output preview (a busy machine may take a
    // while over it), the picture shows only in the two boxes and the controls look as
    // before.
    WaitUntil([&] { return BoxChanged(Unchanged, Capture(), true); }, 30);
    const TCapture C =
        CaptureWhen([&](const TCapture& D) { return PictureOutsideTheBoxes(D) == 0 && Changed(Before, D).empty(); });
    EXPECT_EQ(PictureOutsideTheBoxes(C), 0) << "the output preview draws outside its box";
    EXPECT_EQ(Changed(Before, C), "") << "a control is covered or changed";
    if (HasFailure()) {
      Save("x11-edit-covered.png");
      SaveCapture(Before, testing::TempDir() + "x11-edit-covered-before.png");
      break;
    }
  }
  Click(EditCancelX, EditActionY);
  ASSERT_TRUE(WaitForUnmap(Dpy, Edit, 10));
  OpenEdit();
  ASSERT_FALSE(HasFatalFailure());
  const TCapture C = CaptureWhen([&](const TCapture& D) { return PictureOutsideTheBoxes(D) == 0; });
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
  ASSERT_TRUE(WaitForClipEnd()) << "the clip never showed its end";
  TCapture C = Capture();
  Save("x11-edit-end.png");

  // A typed top side, then Reset All: the frame back on the picture's edges with nothing
  // of the typed one left, the output showing the whole picture again.
  TypeField(1, "150");
  ASSERT_TRUE(WaitUntil([&] { return BoxChanged(C, Capture()); }, 30)) << "the typed top side did not show";
  const TCapture Typed = SteadyCapture(Dpy, Edit);
  Click(EditResetX, EditActionY);
  C = CaptureWhen([&](const TCapture& D) {
    return BoxChanged(Typed, D) && LeftoverInPicture(D) == 0 && Columns(D, EditOutX, Row, eiGreen).size() >= 10 &&
           Columns(D, EditOutX, Row, eiYellow).size() >= 10;
  });
  Save("x11-edit-end-typed-reset.png");
  EXPECT_EQ(LeftoverInPicture(C), 0) << "the typed frame stays drawn after Reset All";
  EXPECT_GE(Columns(C, EditOutX, Row, eiGreen).size(), 10u) << "the output preview keeps the old crop";
  EXPECT_GE(Columns(C, EditOutX, Row, eiYellow).size(), 10u) << "the output preview keeps the old crop";

  // The right side onto the blue quarter's edge: the frame moves there, the output loses
  // the blue and the yellow.
  const int Blue = DragRightSideOntoBlue(C);
  ASSERT_GT(Blue, 0) << "no right-middle handle or no blue";
  C = CaptureWhen([&](const TCapture& D) {
    const std::vector<int> Lines = FrameColumns(D);
    return !Lines.empty() && std::abs(Lines.back() - Blue) <= 3 && Columns(D, EditOutX, Row, eiYellow).empty();
  });
  Save("x11-edit-end-dragged.png");
  const std::vector<int> Lines = FrameColumns(C);
  ASSERT_FALSE(Lines.empty());
  EXPECT_NEAR(Lines.back(), Blue, 3) << "the frame did not follow the handle at the clip's end";
  EXPECT_TRUE(Columns(C, EditOutX, Row, eiYellow).empty()) << "the output preview did not follow the handle";

  // Reset All: the frame back on the picture's edges, nothing of the old one left, the
  // output showing the whole picture again.
  const TCapture Dragged = C;
  Click(EditResetX, EditActionY);
  C = CaptureWhen([&](const TCapture& D) {
    return BoxChanged(Dragged, D) && LeftoverInPicture(D) == 0 && Columns(D, EditOutX, Row, eiYellow).size() >= 10;
  });
  Save("x11-edit-end-reset.png");
  EXPECT_EQ(LeftoverInPicture(C), 0) << "an old frame stays drawn after Reset All";
  EXPECT_GE(Columns(C, EditOutX, Row, eiYellow).size(), 10u) << "the output preview keeps the old crop";

  // A typed left side, then Apply.
  TypeField(0, "200");
  ASSERT_TRUE(WaitUntil([&] { return BoxChanged(C, Capture()); }, 30)) << "the typed left side did not show";
  SteadyCapture(Dpy, Edit);
  Click(EditApplyX, EditActionY);
  // Apply that works changes nothing on the screen: the dialog is read once it stands
  // still after the click, where what a fault leaves behind stays.
  SteadyCapture(Dpy, Edit);
  C = CaptureWhen(
      [&](const TCapture& D) { return LeftoverInPicture(D) == 0 && Columns(D, EditOutX, Row, eiGreen).empty(); });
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
    usleep(100000);  // what must never show is watched for a second: no end to wait for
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
  ASSERT_TRUE(WaitForClipEnd()) << "the clip never showed its end";
  ASSERT_FALSE(OutputLightened());
  DragBar(EditBrightnessY, EditBarLeft + EditBarWidth / 2, true);
  EXPECT_TRUE(WaitUntil([&] { return OutputLightened(); }, 10)) << "the output ignores the bar at the clip's end";
  Save("x11-edit-end-bar-right.png");
  // The first move pressed Play: the clip plays once more, to its end.
  WaitUntil([&] { return !ShowsClipEnd(Capture()); }, 5);
  ASSERT_TRUE(WaitForClipEnd()) << "the clip never showed its end again";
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
    AddClip(Wide, 20);
    OpenEdit();
    ASSERT_FALSE(HasFatalFailure());
    const int Row = EditOutY + EditBoxH / 2;
    // The bar presses Play; Pause stops the previews with the lighter picture.
    DragBar(EditBrightnessY, EditBarLeft + EditBarWidth / 2, true);
    if (!WaitUntil([&] { return OutputLightened(); }, 30)) Save("x11-edit-paused-reset-not-lightened.png");
    ASSERT_TRUE(OutputLightened());
    Click(EditPauseX, EditPlayerY);
    ASSERT_TRUE(WaitUntil([&] { return ShowsPauseDown(Capture()); }, 30)) << "Pause never showed pressed";
    SteadyCapture(Dpy, Edit, EX + EditOutX, EY + EditOutY, EditBoxW, EditBoxH);
    TypeField(0, Wide ? "300" : "200");
    TypeField(2, "300");
    TCapture C = CaptureWhen([&](const TCapture& D) {
      return FrameSides(D).size() >= 1 && Columns(D, EditOutX, Row, eiGreen).empty();
    });
    ASSERT_GE(FrameSides(C).size(), 1u);
    ASSERT_TRUE(Columns(C, EditOutX, Row, eiGreen).empty());
    C = SteadyCapture(Dpy, Edit);
    const TCapture Typed = C;
    Click(EditResetX, EditActionY);
    C = CaptureWhen([&](const TCapture& D) {
      return BoxChanged(Typed, D) && LeftoverInPicture(D) == 0 && Columns(D, EditOutX, Row, eiGreen).size() >= 5 &&
             Columns(D, EditOutX, Row, eiYellow).size() >= 5;
    });
    WaitUntil([&] { return !OutputLightened(); }, 30);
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
    AddClip(Wide, 20);
    OpenEdit();
    ASSERT_FALSE(HasFatalFailure());
    Click(EditPauseX, EditPlayerY);
    ASSERT_TRUE(WaitUntil([&] { return ShowsPauseDown(Capture()); }, 30)) << "Pause never showed pressed";
    SteadyCapture(Dpy, Edit, EX + EditOutX, EY + EditOutY, EditBoxW, EditBoxH);
    TypeField(0, Wide ? "300" : "200");
    TypeField(2, Wide ? "700" : "400");
    const int Row = EditOutY + EditBoxH / 2;
    const TCapture Typed = CaptureWhen([&](const TCapture& D) {
      return MiddleHandle(D, false).first > 0 && Columns(D, EditOutX, Row, eiGreen).empty();
    });
    const auto [HX, HY] = MiddleHandle(Typed, false);
    ASSERT_GT(HX, 0) << "no left-middle handle";
    Drag(HX, HY, HX + 40, HY);
    ASSERT_TRUE(WaitUntil([&] { return MiddleHandle(Capture(), false).first > HX + 20; }, 30))
        << "the left side did not follow the handle";
    SteadyCapture(Dpy, Edit);
    Click(EditApplyX, EditActionY);
    // Apply that works changes nothing on the screen: the dialog is read once it stands
    // still after the click, where what a fault leaves behind stays.
    SteadyCapture(Dpy, Edit);
    const TCapture C =
        CaptureWhen([&](const TCapture& D) { return FrameSides(D).size() == 2 && LeftoverInPicture(D) == 0; });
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
  WaitUntil([&] { return MiddleHandle(Capture(), false).first > 0; }, 30);
  Click(EditStopX, EditPlayerY);
  // Stopped: both previews stand on the clip's first picture.
  SteadyCapture(Dpy, Edit);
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
    usleep(20000);  // what must never show is watched while the previews start: no end to wait for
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
    // The second round once Play has taken the clip back from its end.
    if (Round > 0) WaitUntil([&] { return !ShowsClipEnd(Capture()); }, 10);
    ASSERT_TRUE(WaitForClipEnd()) << "the clip never showed its end";
    TCapture C = Capture();
    const int Blue = DragRightSideOntoBlue(C);
    ASSERT_GT(Blue, 0) << "no right-middle handle or no blue";
    C = CaptureWhen([&](const TCapture& D) {
      const std::vector<int> Sides = FrameSides(D);
      return !Sides.empty() && std::abs(Sides.back() - Blue) <= 3 && Columns(D, EditOutX, Row, eiYellow).empty() &&
             LeftoverInPicture(D) == 0;
    });
    Save(Round ? "x11-edit-end-handle-2.png" : "x11-edit-end-handle-1.png");
    const std::vector<int> Sides = FrameSides(C);
    ASSERT_FALSE(Sides.empty());
    EXPECT_NEAR(Sides.back(), Blue, 3) << "the frame did not follow the handle at the clip's end";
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
  // A second into the clip.
  ASSERT_TRUE(WaitUntil([&] { return CountedPicture(Capture(), EditSrcX, EditSrcY) >= 25; }, 30))
      << "the source preview shows no grey block";
  Click(EditPauseX, EditPlayerY);
  // The output's correction steps and its round trip through RGB leave its grey up to two
  // steps of luma darker: one picture's step. Pictures apart show as more than that. Both
  // are read once they stand (the same in two looks 0.3 s apart) and at most a step apart:
  // the output preview goes to the source one's picture a moment after the pause.
  TCapture C;
  int Source = -1, Output = -1;
  EXPECT_TRUE(WaitUntil(
      [&] {
        usleep(300000);  // standing means unchanged between two looks apart in time
        C = Capture();
        const int S = CountedPicture(C, EditSrcX, EditSrcY), O = CountedPicture(C, EditOutX, EditOutY);
        const bool Stand = S == Source && O == Output;
        Source = S;
        Output = O;
        return Stand && S > 0 && std::abs(O - S) <= 1;
      },
      30))
      << "after Pause the output preview stands at picture " << Output << ", the source preview at " << Source;
  Save("x11-edit-counted-paused.png");
  // Watched for 2 s: playing, the source preview shows 50 pictures meanwhile.
  WaitUntil([&] { return CountedPicture(Capture(), EditSrcX, EditSrcY) != Source; }, 2);
  EXPECT_EQ(CountedPicture(Capture(), EditSrcX, EditSrcY), Source) << "the paused source preview moved on";
  Click(EditPlayX, EditPlayerY);
  // Until both previews show the last picture (or time is up).
  WaitUntil(
      [&] {
        const TCapture E = Capture();
        return CountedPicture(E, EditSrcX, EditSrcY) == 99 && CountedPicture(E, EditOutX, EditOutY) >= 98;
      },
      15);
  C = Capture();
  Save("x11-edit-counted-end.png");
  EXPECT_EQ(CountedPicture(C, EditSrcX, EditSrcY), 99) << "the source preview stands short of the last picture";
  EXPECT_GE(CountedPicture(C, EditOutX, EditOutY), 98) << "the output preview stands short of the last picture";
  PressKeys(Dpy, "Escape");
}

// Paused, both previews show the same picture, also after a correction was moved and put
// back: on a clip whose colour turns, the output preview's colour is the source one's.
TEST_F(UserEditDialog, PausedBothPreviewsShowTheSamePicture) {
  AddTurningClip(20);
  OpenEdit();
  ASSERT_FALSE(HasFatalFailure());
  // Paused once it plays: the source preview's colour has turned.
  const uint32_t First = Capture().At(EX + EditSrcX + EditBoxW / 2, EY + EditSrcY + EditBoxH / 2);
  ASSERT_TRUE(WaitUntil([&] { return Capture().At(EX + EditSrcX + EditBoxW / 2, EY + EditSrcY + EditBoxH / 2) != First; },
                        30))
      << "the clip does not play";
  Click(EditPauseX, EditPlayerY);
  EXPECT_TRUE(PreviewsStandAlike(24)) << "the previews stand at different pictures";
  Save("x11-edit-paused-alike.png");
  // The bar presses Play; Pause again once it plays, then the bar back to the middle by
  // Reset All.
  const uint32_t Stood = Capture().At(EX + EditSrcX + EditBoxW / 2, EY + EditSrcY + EditBoxH / 2);
  DragBar(EditBrightnessY, EditBarLeft + EditBarWidth / 2, true);
  ASSERT_TRUE(WaitUntil([&] { return Capture().At(EX + EditSrcX + EditBoxW / 2, EY + EditSrcY + EditBoxH / 2) != Stood; },
                        30))
      << "the bar did not start the previews";
  Click(EditPauseX, EditPlayerY);
  ASSERT_TRUE(WaitUntil([&] { return ShowsPauseDown(Capture()); }, 30)) << "Pause never showed pressed";
  Click(EditResetX, EditActionY);
  EXPECT_TRUE(PreviewsStandAlike(24)) << "the previews stand at different pictures";
  Save("x11-edit-paused-reset-alike.png");
  PressKeys(Dpy, "Escape");
}

}  // namespace

// The "Edit" dialog's crop frame and output preview as a user meets them under a window
// manager: a handle drag on clips whose samples are square or not changes the crop by the
// source pixels the drag covers on the picture as shown, and the zoomed output preview
// stays inside its box through typed crops, handle drags and a reopening also when the
// program cannot shape its windows (it is started with the shape extension hidden from it).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include <X11/extensions/XTest.h>

#include "tests/app/x11/X11EditDialog.h"
#include "tests/support/TempDir.h"

namespace {

using namespace vantrel::x11apptest;

class UserEditCropShapeBase : public EditDialogTest {
 protected:
  // The clips are red with a lime band at the left and a blue one at the right.
  bool PictureInk(TEditInk I) const override { return I == eiRed || I == eiGreen || I == eiBlue; }

  // A clip of W x H samples shown with the sample aspect Sar ("16/15"), ASeconds long: red,
  // a lime band of 32 samples at its left edge and a blue one at its right. Added through
  // the open dialog and selected.
  void AddClip(int W, int H, const std::string& Sar, int ASeconds) {
    AddAndSelect("clip.mp4", BandedClipArguments(W, H, Sar, ASeconds, {{"lime", 0, 32}, {"blue", W - 32, 32}}));
  }

  // Pauses both previews; the pointer then goes to a bare part of the dialog, where no
  // hint pops up. Done once Pause shows pressed and the dialog stands still.
  void Pause() {
    Click(EditPauseX, EditPlayerY);
    MovePointerTo(Dpy, Edit, EX + 330, EY + 442);
    ASSERT_TRUE(WaitUntil([&] { return ShowsPauseDown(Capture()); }, 30)) << "Pause never showed pressed";
    SteadyCapture(Dpy, Edit);
  }

  // The picture's edges in the source preview (client coordinates; right and bottom one
  // past the last picture pixel), along its middle row and column.
  struct TEdges {
    int Left = -1, Top = -1, Right = -1, Bottom = -1;
  };
  // A quarter of the way in, clear of the middle handles; the frame's lines on the first
  // column and row take one pixel off.
  TEdges PictureEdges(const TCapture& C) const {
    TEdges E;
    for (int X = EditSrcX; X < EditSrcX + EditBoxW; ++X)
      if (PictureInk(InkIn(C, X, EditSrcY + EditBoxH / 4))) {
        if (E.Left < 0) E.Left = X;
        E.Right = X + 1;
      }
    for (int Y = EditSrcY; Y < EditSrcY + EditBoxH; ++Y)
      if (PictureInk(InkIn(C, EditSrcX + EditBoxW / 4, Y))) {
        if (E.Top < 0) E.Top = Y;
        E.Bottom = Y + 1;
      }
    return E;
  }

  // Picture pixels of the dialog (its frame included) outside both previews' boxes.
  int PictureOutsideTheBoxes(const TCapture& C) const {
    int N = 0;
    for (int Y = 0; Y < C.Height; ++Y)
      for (int X = 0; X < C.Width; ++X) {
        const int CX = X - EX, CY = Y - EY;
        const bool InSrc = CX >= EditSrcX && CX < EditSrcX + EditBoxW && CY >= EditSrcY && CY < EditSrcY + EditBoxH;
        const bool InOut = CX >= EditOutX && CX < EditOutX + EditBoxW && CY >= EditOutY && CY < EditOutY + EditBoxH;
        if (!InSrc && !InOut && PictureInk(EditInkOf(C.At(X, Y)))) ++N;
      }
    return N;
  }
};

// --- a handle drag on the picture as shown -----------------------------------------------------

struct TDragCase {
  const char* Name;
  int W, H;
  const char* Sar;
  // What the crop's width and height become when the bottom-right handle is dragged 49
  // pixels left and 49 up: the picture as shown (ffprobe's display aspect ratio: 4:3,
  // 16:9, 16:9) is 296 x 222 (4:3 in the box's height), 319 x 179.4 (16:9 in its width);
  // 49 of those pixels are 49 x W / shown width samples and 49 x H / shown height lines.
  int Width, Height;
  // The shown picture's size in the source preview.
  int ShownWidth;
  double ShownHeight;
};

class UserEditCropDrag : public UserEditCropShapeBase, public testing::WithParamInterface<TDragCase> {};

// The frame lies on the picture's edges, and the drag takes off the source pixels it
// covers on the picture as shown. A left side typed before stays as typed: the drag moves
// only the right and bottom edges.
TEST_P(UserEditCropDrag, AHandleDragChangesTheCropByTheSourcePixelsItCovers) {
  const TDragCase& Case = GetParam();
  AddClip(Case.W, Case.H, Case.Sar, 30);
  OpenEdit();
  ASSERT_FALSE(HasFatalFailure());
  Pause();
  const TCapture C = Capture();
  Save(std::string("x11-cropshape-") + Case.Name + ".png");
  const TEdges E = PictureEdges(C);
  ASSERT_GT(E.Left, 0) << "no picture in the source preview";
  EXPECT_NEAR(E.Right - E.Left, Case.ShownWidth, 2);
  ASSERT_EQ(FieldText(EditWidthField), std::to_string(Case.W));
  ASSERT_EQ(FieldText(EditHeightField), std::to_string(Case.H));

  // The bottom-right handle: white on the picture's bottom-right corner (the preview's
  // edges may cut it down to a few rows or columns).
  int HX = -1, HY = -1;
  for (int Y = E.Bottom - 5; Y <= std::min(E.Bottom + 4, EditSrcY + EditBoxH - 1) && HX < 0; ++Y)
    for (int X = E.Right - 5; X <= std::min(E.Right + 4, EditSrcX + EditBoxW - 1) && HX < 0; ++X)
      if (InkIn(C, X, Y) == eiWhite && InkIn(C, X - 1, Y) == eiWhite && InkIn(C, X, Y - 1) == eiWhite) {
        HX = X;
        HY = Y;
      }
  ASSERT_GT(HX, 0) << "no handle on the picture's bottom-right corner: the frame does not lie on the picture";
  TypeField(EditLeftField, "100");
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(FieldText(EditWidthField), std::to_string(Case.W - 100)) << "the typed left side moved the right one";
  const TCapture Typed = SteadyCapture(Dpy, Edit);
  Drag(HX, HY, HX - 49, HY - 49);
  // The fields are read once the frame has moved and the dialog stands still again.
  ASSERT_TRUE(WaitUntil([&] { return BoxChanged(Typed, Capture()); }, 30)) << "the drag did not move the frame";
  SteadyCapture(Dpy, Edit);
  Save(std::string("x11-cropshape-") + Case.Name + "-dragged.png");
  EXPECT_EQ(FieldText(EditLeftField), "100") << "dragging the bottom-right handle moved the left side";
  EXPECT_EQ(FieldText(EditTopField), "0") << "dragging the bottom-right handle moved the top side";
  const int Width = std::atoi(FieldText(EditWidthField).c_str());
  const int Height = std::atoi(FieldText(EditHeightField).c_str());
  // Within a shown pixel and a rounding of where the drag ends.
  const double Across = double(Case.W) / Case.ShownWidth, Down = Case.H / Case.ShownHeight;
  EXPECT_NEAR(Width, Case.Width - 100, Across + 1) << "the drag does not follow the picture as shown across";
  EXPECT_NEAR(Height, Case.Height, Down + 1) << "the drag does not follow the picture as shown down";
  PressKeys(Dpy, "Escape");
}

INSTANTIATE_TEST_SUITE_P(
    Clips, UserEditCropDrag,
    testing::Values(
        // 4:3 PAL: 49 x 720 / 296 = 119.2 samples, 49 x 576 / 222 = 127.1 lines.
        TDragCase{"pal43", 720, 576, "16/15", 720 - 119, 576 - 127, 296, 222},
        // 16:9 PAL: 49 x 720 / 319 = 110.6 samples, 49 x 576 / 179.4 = 157.3 lines.
        TDragCase{"pal169", 720, 576, "64/45", 720 - 111, 576 - 157, 319, 179.4},
        // Square samples, 16:9: 49 x 1280 / 319 = 196.6 samples, 49 x 720 / 179.4 = 196.6 lines.
        TDragCase{"square169", 1280, 720, "1", 1280 - 197, 720 - 197, 319, 179.4}),
    [](const testing::TestParamInfo<TDragCase>& I) { return std::string(I.param.Name); });

// --- the output preview without shapes -------------------------------------------------------

// The program started with a library in front of the X libraries that tells it the server
// has no shape extension, as some servers have none: nothing of its windows is shaped.
class UserEditCropUnshaped : public UserEditCropShapeBase {
 protected:
  void SetUp() override {
    const std::string Source = testing::TempDir() + "cropshape-noshape.c";
    Shim = testing::TempDir() + "cropshape-noshape.so";
    vantrel::test::WriteFileBytes(Source,
                                  "typedef struct _XDisplay Display;\n"
                                  "int XShapeQueryExtension(Display* d, int* e, int* r) {\n"
                                  "  (void)d; (void)e; (void)r; return 0;\n}\n");
    const std::string Cmd = "cc -shared -fPIC -o '" + Shim + "' '" + Source + "'";
    ASSERT_EQ(std::system(Cmd.c_str()), 0) << Cmd;
    UserEditCropShapeBase::SetUp();
  }
  TProgramOptions Options() const override {
    const char* Asan = std::getenv("ASAN_OPTIONS");
    // The address checker wants to come first; the library in front is allowed.
    return {{}, {"LD_PRELOAD=" + Shim, std::string("ASAN_OPTIONS=") + (Asan ? std::string(Asan) + ":" : "") +
                                            "verify_asan_link_order=0"}};
  }
  std::string Shim;
};

// Ten typed crop changes, each zooming the output preview further, then the dialog closed
// and opened again: the output preview never draws outside its box, and the titles, the
// seek bar, the correction bars and OK stay in view.
TEST_F(UserEditCropUnshaped, TheOutputPreviewStaysInItsBoxThroughTenCropChangesAndAReopening) {
  AddClip(720, 576, "16/15", 30);
  OpenEdit();
  ASSERT_FALSE(HasFatalFailure());
  Pause();
  // Controls where neither the crop fields' numbers nor the keyboard focus go (Cancel has
  // it in the reopened dialog): the titles above the previews, the correction bars, OK,
  // and the seek bar (last: the reopened dialog pauses elsewhere).
  auto Controls = [&](const TCapture& C, bool ASeekBar = true) {
    const int Parts[][4] = {{0, 0, EditClientWidth, EditSrcY}, {446, 315, 245, 95}, {508, 430, 85, 25},
                            {121, 279, 570, 26}};
    std::vector<uint32_t> Out;
    for (size_t I = 0; I < std::size(Parts) - (ASeekBar ? 0 : 1); ++I) {
      const int* P = Parts[I];
      for (int Y = P[1]; Y < P[1] + P[3]; ++Y)
        for (int X = P[0]; X < P[0] + P[2]; ++X) Out.push_back(C.At(EX + X, EY + Y));
    }
    return Out;
  };
  const TCapture Start = Capture();
  Save("x11-cropshape-unshaped-start.png");
  const std::vector<uint32_t> Before = Controls(Start);
  TCapture C = Start;
  const int Outside = PictureOutsideTheBoxes(C);
  struct TChange {
    int Field;
    const char* Text;
  };
  const TChange Changes[] = {{EditLeftField, "100"},  {EditTopField, "60"},     {EditWidthField, "400"},
                             {EditHeightField, "300"}, {EditLeftField, "200"},   {EditWidthField, "250"},
                             {EditTopField, "150"},    {EditHeightField, "160"}, {EditWidthField, "120"},
                             {EditHeightField, "90"}};
  int Step = 0;
  for (const TChange& Ch : Changes) {
    SCOPED_TRACE(testing::Message() << "change " << ++Step);
    const TCapture Unchanged = Capture();
    TypeField(Ch.Field, Ch.Text);
    // Once the change has been drawn in the output preview (a busy machine may take a
    // while over it).
    WaitUntil([&] { return BoxChanged(Unchanged, Capture(), true); }, 15);
    C = CaptureWhen([&](const TCapture& D) { return PictureOutsideTheBoxes(D) == Outside && Controls(D) == Before; });
    EXPECT_EQ(PictureOutsideTheBoxes(C), Outside) << "the output preview draws outside its box";
    EXPECT_EQ(Controls(C), Before) << "a control is covered";
    if (HasFailure()) {
      Save("x11-cropshape-unshaped-covered.png");
      break;
    }
  }
  Click(EditCancelX, EditActionY);
  ASSERT_TRUE(WaitForUnmap(Dpy, Edit, 10));
  OpenEdit();
  ASSERT_FALSE(HasFatalFailure());
  Pause();
  C = Capture();
  Save("x11-cropshape-unshaped-reopened.png");
  EXPECT_EQ(PictureOutsideTheBoxes(C), Outside) << "the reopened output preview draws outside its box";
  EXPECT_EQ(Controls(C, false), Controls(Start, false)) << "a control of the reopened dialog is covered";
  PressKeys(Dpy, "Escape");
}

}  // namespace

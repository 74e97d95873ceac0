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

#include "tests/app/x11/X11ProgramRun.h"
#include "tests/support/TempDir.h"

namespace {

using namespace vantrel::x11apptest;

// The main window's client area and its points: the first grid row and "Edit".
constexpr int CsMainClientWidth = 792, CsMainClientHeight = 449;
constexpr int CsRowX = 92 + 60, CsRowY = 29 + 40;
constexpr int CsEditButtonX = 45, CsEditButtonY = 212 + 45;
// The dialog's client area: the source preview, the output preview's box, the buttons.
constexpr int CsClientWidth = 700, CsClientHeight = 466;
constexpr int CsSrcX = 20, CsSrcY = 35, CsOutX = 368, CsOutY = 35, CsBoxW = 319, CsBoxH = 222;
constexpr int CsPauseX = 43 + 12, CsPlayerY = 279 + 12;
constexpr int CsCancelX = 602 + 40, CsActionY = 430 + 12;
// The crop fields: left, top, width, height.
constexpr int CsFieldX[] = {110 + 30, 288 + 30, 110 + 30, 288 + 30};
constexpr int CsFieldY[] = {352 + 10, 352 + 10, 384 + 10, 384 + 10};
enum { CsLeft, CsTop, CsWidth, CsHeight };

enum TCsInk { ciOther, ciBlack, ciWhite, ciPicture };

// The clips are red with a lime band at the left and a blue one at the right.
TCsInk CsInkOf(uint32_t P) {
  const int R = static_cast<int>((P >> 16) & 0xFF), G = static_cast<int>((P >> 8) & 0xFF),
            B = static_cast<int>(P & 0xFF);
  if (R < 40 && G < 40 && B < 40) return ciBlack;
  if (R > 220 && G > 220 && B > 220) return ciWhite;
  if ((R > 170 && G < 90 && B < 90) || (G > 150 && R < 90 && B < 90) || (B > 170 && R < 90 && G < 90))
    return ciPicture;
  return ciOther;
}

class UserEditCropShapeBase : public UserLevelTest {
 protected:
  void SetUp() override {
    UserLevelTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    const TClientOrigin O = ClientOrigin(Dpy, Main, CsMainClientWidth, CsMainClientHeight);
    MainBorder = O.Border;
    MainTop = O.Top;
  }

  // A clip of W x H samples shown with the sample aspect Sar ("16/15"), ASeconds long: red,
  // a lime band of 32 samples at its left edge and a blue one at its right. Added through
  // the open dialog and selected.
  void AddClip(int W, int H, const std::string& Sar, int ASeconds) {
    const std::string Path = Program->Home().File("clip.mp4");
    const std::string D = std::to_string(ASeconds), S = std::to_string(W) + "x" + std::to_string(H),
                      Band = "32x" + std::to_string(H);
    const std::string Cmd =
        "ffmpeg -nostdin -v error -y -f lavfi -i color=c=red:s=" + S + ":r=25:d=" + D +
        " -f lavfi -i color=c=lime:s=" + Band + ":r=25:d=" + D + " -f lavfi -i color=c=blue:s=" + Band +
        ":r=25:d=" + D + " -filter_complex '[0][1]overlay=x=0:shortest=1[a];[a][2]overlay=x=" +
        std::to_string(W - 32) + ":shortest=1,setsar=" + Sar +
        ",format=yuv420p' -c:v libx264 -preset ultrafast -crf 10 '" + Path + "'";
    ASSERT_EQ(std::system(Cmd.c_str()), 0) << Cmd;
    ASSERT_TRUE(AddThroughOpenDialog(Dpy, Main, Path));
    ClickAt(Dpy, Main, MainBorder + CsRowX, MainTop + CsRowY);
  }

  // "Edit", then the dialog once both previews show the picture, its client area's corner
  // found where the frame's sizes put it.
  void OpenEdit() {
    ClickAt(Dpy, Main, MainBorder + CsEditButtonX, MainTop + CsEditButtonY);
    Edit = WaitForWindow(Dpy, "Edit", 20);
    ASSERT_NE(Edit, 0u) << "\"Edit\" opened no dialog";
    WaitForPaintedCaption(Dpy, Edit, 4);
    ASSERT_TRUE(WaitUntil(
        [&] {
          const TClientOrigin O = ClientOrigin(Dpy, Edit, CsClientWidth, CsClientHeight);
          EX = O.Border;
          EY = O.Top;
          const TCapture C = Capture();
          return InkIn(C, CsOutX + CsBoxW / 2, CsOutY + CsBoxH / 2) == ciPicture &&
                 InkIn(C, CsSrcX + CsBoxW / 2, CsSrcY + CsBoxH / 2) == ciPicture;
        },
        30))
        << "the previews show no picture";
    // Exactly: where the source preview's black panel has its top-left corner (the black
    // band beside or above the picture), a few pixels either way from there. The window
    // may still be settling into its place, so the corner is looked for again for a while.
    int FoundDX = 0, FoundDY = 0;
    TCapture C;
    auto FindCorner = [&] {
      const TClientOrigin O = ClientOrigin(Dpy, Edit, CsClientWidth, CsClientHeight);
      EX = O.Border;
      EY = O.Top;
      C = Capture();
      return FindDarkCorner(C, EX + CsSrcX, EY + CsSrcY, 6, [](uint32_t P) { return CsInkOf(P) == ciBlack; },
                            FoundDX, FoundDY);
    };
    if (WaitUntil(FindCorner, 10)) {
      EX += FoundDX;
      EY += FoundDY;
      return;
    }
    SaveCapture(C, testing::TempDir() + "x11-cropshape-no-corner.png");
    FAIL() << "the source preview's corner is not where the dialog's frame puts it";
  }
  // Pauses both previews; the pointer then goes to a bare part of the dialog, where no
  // hint pops up.
  void Pause() {
    Click(CsPauseX, CsPlayerY);
    MovePointerTo(Dpy, Edit, EX + 330, EY + 442);
    usleep(800000);
  }

  TCapture Capture() { return CaptureWindow(Dpy, Edit); }
  TCsInk InkIn(const TCapture& C, int X, int Y) const { return CsInkOf(C.At(EX + X, EY + Y)); }
  void Click(int X, int Y) { ClickAt(Dpy, Edit, EX + X, EY + Y); }
  void Drag(int X0, int Y0, int X1, int Y1) { DragAtHandPace(Dpy, Edit, EX + X0, EY + Y0, EX + X1, EY + Y1); }
  void Save(const std::string& AName) { SaveCapture(CaptureScreen(Dpy), testing::TempDir() + AName); }

  // Types AText over what a crop field holds.
  void TypeField(int AField, const std::string& AText) {
    DoubleClickAt(Dpy, Edit, EX + CsFieldX[AField], EY + CsFieldY[AField]);
    ASSERT_TRUE(WaitForFocus(Dpy, Edit, 10)) << "the dialog never took the keyboard focus";
    PressKeys(Dpy, "ctrl+a");
    ASSERT_TRUE(TypeText(Dpy, AText));
    PressKeys(Dpy, "Tab");
  }
  // What a crop field shows: selected whole and copied to the clipboard.
  std::string FieldText(int AField) {
    ClickAt(Dpy, Edit, EX + CsFieldX[AField], EY + CsFieldY[AField]);
    EXPECT_TRUE(WaitForFocus(Dpy, Edit, 10)) << "the dialog never took the keyboard focus";
    PressKeys(Dpy, "End");
    PressKeys(Dpy, "shift+Home");
    // The clipboard is read until it differs from what it held before (two fields may
    // hold the same text: then it is read once more after the wait).
    const std::string Before = ClipboardText(Dpy);
    PressKeys(Dpy, "ctrl+c");
    std::string Now;
    WaitUntil([&] { return (Now = ClipboardText(Dpy)) != Before; }, 3);
    return Now;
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
    for (int X = CsSrcX; X < CsSrcX + CsBoxW; ++X)
      if (InkIn(C, X, CsSrcY + CsBoxH / 4) == ciPicture) {
        if (E.Left < 0) E.Left = X;
        E.Right = X + 1;
      }
    for (int Y = CsSrcY; Y < CsSrcY + CsBoxH; ++Y)
      if (InkIn(C, CsSrcX + CsBoxW / 4, Y) == ciPicture) {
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
        const bool InSrc = CX >= CsSrcX && CX < CsSrcX + CsBoxW && CY >= CsSrcY && CY < CsSrcY + CsBoxH;
        const bool InOut = CX >= CsOutX && CX < CsOutX + CsBoxW && CY >= CsOutY && CY < CsOutY + CsBoxH;
        if (!InSrc && !InOut && CsInkOf(C.At(X, Y)) == ciPicture) ++N;
      }
    return N;
  }

  int MainBorder = 0, MainTop = 0;
  Window Edit = 0;
  int EX = 0, EY = 0;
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
// covers on the picture as shown.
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
  ASSERT_EQ(FieldText(CsWidth), std::to_string(Case.W));
  ASSERT_EQ(FieldText(CsHeight), std::to_string(Case.H));

  // The bottom-right handle: white on the picture's bottom-right corner (the preview's
  // edges may cut it down to a few rows or columns).
  int HX = -1, HY = -1;
  for (int Y = E.Bottom - 5; Y <= std::min(E.Bottom + 4, CsSrcY + CsBoxH - 1) && HX < 0; ++Y)
    for (int X = E.Right - 5; X <= std::min(E.Right + 4, CsSrcX + CsBoxW - 1) && HX < 0; ++X)
      if (InkIn(C, X, Y) == ciWhite && InkIn(C, X - 1, Y) == ciWhite && InkIn(C, X, Y - 1) == ciWhite) {
        HX = X;
        HY = Y;
      }
  ASSERT_GT(HX, 0) << "no handle on the picture's bottom-right corner: the frame does not lie on the picture";
  Drag(HX, HY, HX - 49, HY - 49);
  usleep(500000);
  Save(std::string("x11-cropshape-") + Case.Name + "-dragged.png");
  const int Width = std::atoi(FieldText(CsWidth).c_str()), Height = std::atoi(FieldText(CsHeight).c_str());
  // Within a shown pixel and a rounding of where the drag ends.
  const double Across = double(Case.W) / Case.ShownWidth, Down = Case.H / Case.ShownHeight;
  EXPECT_NEAR(Width, Case.Width, Across + 1) << "the drag does not follow the picture as shown across";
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
    const int Parts[][4] = {{0, 0, CsClientWidth, CsSrcY}, {446, 315, 245, 95}, {508, 430, 85, 25},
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
  const TChange Changes[] = {{CsLeft, "100"}, {CsTop, "60"},  {CsWidth, "400"}, {CsHeight, "300"}, {CsLeft, "200"},
                             {CsWidth, "250"}, {CsTop, "150"}, {CsHeight, "160"}, {CsWidth, "120"},  {CsHeight, "90"}};
  int Step = 0;
  for (const TChange& Ch : Changes) {
    SCOPED_TRACE(testing::Message() << "change " << ++Step);
    TypeField(Ch.Field, Ch.Text);
    usleep(700000);
    C = Capture();
    EXPECT_EQ(PictureOutsideTheBoxes(C), Outside) << "the output preview draws outside its box";
    EXPECT_EQ(Controls(C), Before) << "a control is covered";
    if (HasFailure()) {
      Save("x11-cropshape-unshaped-covered.png");
      break;
    }
  }
  Click(CsCancelX, CsActionY);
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

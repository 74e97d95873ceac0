// HD colour bars tagged BT.709 as a user sees them on a display whose overlays SDL
// converts itself (the virtual X server has no hardware ones): the main window's preview
// and both pictures of the Edit dialog show the colours ffmpeg gives the picture.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>

#include "tests/app/x11/X11ProgramRun.h"
#include "tests/support/MadeOnce.h"

namespace {

using namespace vantrel::x11apptest;

constexpr int SourceW = 640, SourceH = 360;
const char* const BarsClip =
    "ffmpeg -nostdin -v error -y -f lavfi -i smptehdbars=size=640x360:rate=25:duration=30 -pix_fmt yuv420p "
    "-c:v libx264 -color_primaries bt709 -color_trc bt709 -colorspace bt709 -color_range tv {out}";

using TRgb = std::array<int, 3>;
TRgb RgbOf(uint32_t P) {
  return {static_cast<int>((P >> 16) & 0xFF), static_cast<int>((P >> 8) & 0xFF), static_cast<int>(P & 0xFF)};
}

class UserPreviewColour : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    Clip = Program->Home().File("hdbars.mp4");
    ASSERT_TRUE(vantrel::test::MadeOnceAs(BarsClip, Clip));
    Reference = vantrel::test::OutputOnce("ffmpeg -nostdin -v error -i '" + vantrel::test::MadeOnce(BarsClip, ".mp4") +
                                          "' -frames:v 1 -pix_fmt rgb24 -f rawvideo -");
    ASSERT_EQ(Reference.size(), static_cast<size_t>(SourceW) * SourceH * 3) << "ffmpeg could not decode the clip";
  }

  TRgb Theirs(int X, int Y) const {
    const size_t I = (static_cast<size_t>(Y) * SourceW + X) * 3;
    return {static_cast<unsigned char>(Reference[I]), static_cast<unsigned char>(Reference[I + 1]),
            static_cast<unsigned char>(Reference[I + 2])};
  }
  // The picture's point (X, Y) lies in a flat part (every pixel 6 around the same within
  // a level): however it is resized, the screen shows that colour there.
  bool Flat(int X, int Y) const {
    if (X < 6 || Y < 6 || X + 6 >= SourceW || Y + 6 >= SourceH) return false;
    const TRgb C = Theirs(X, Y);
    for (int DY = -6; DY <= 6; ++DY)
      for (int DX = -6; DX <= 6; ++DX) {
        const TRgb N = Theirs(X + DX, Y + DY);
        for (int K = 0; K < 3; ++K)
          if (std::abs(N[K] - C[K]) > 1) return false;
      }
    return true;
  }

  // The picture in a panel of window W (its client area at AOrigin), found where the
  // panel is not black once it stands still; each flat point inside it against ffmpeg's
  // colour there.
  void ExpectPanelColours(Window W, int AOriginX, int AOriginY, int APanelX, int APanelY, int APanelW, int APanelH) {
    // Once the panel stands still: the dialog fits its output picture again after the first one.
    const TCapture C = SteadyCapture(Dpy, W, AOriginX + APanelX, AOriginY + APanelY, APanelW, APanelH);
    ASSERT_GT(C.Width, 0) << "the window cannot be read";
    // Rows from a third of the way across, then columns a quarter of the way down the
    // picture: lines that cross the bars only, clear of the Edit dialog's handles.
    const auto Lit = [&](int X, int Y) {
      const TRgb P = RgbOf(C.At(AOriginX + APanelX + X, AOriginY + APanelY + Y));
      return P[0] + P[1] + P[2] > 24;
    };
    // The panel's outermost pixels are left out (the frame's border is not known to the
    // pixel): a picture that reaches them fills the panel that way.
    int L = APanelW, T = APanelH, R = -1, B = -1;
    for (int Y = 2; Y < APanelH - 2; ++Y)
      if (Lit(APanelW / 3, Y)) {
        T = std::min(T, Y);
        B = std::max(B, Y);
      }
    if (T == 2) T = 0;
    if (B == APanelH - 3) B = APanelH - 1;
    for (int X = 2; X < APanelW - 2; ++X)
      if (Lit(X, T + (B - T) / 4)) {
        L = std::min(L, X);
        R = std::max(R, X);
      }
    if (L == 2) L = 0;
    if (R == APanelW - 3) R = APanelW - 1;
    ASSERT_GT(R - L, 100) << "no picture in the panel";
    const int PW = R - L + 1, PH = B - T + 1;
    int Checked = 0, Off = 0;
    std::string Worst;
    int WorstD = -1;
    // The edges are left out: the Edit dialog draws its selection's handles there.
    for (int Y = 10; Y < PH - 10; Y += 3)
      for (int X = 10; X < PW - 10; X += 3) {
        const int SX = (2 * X + 1) * SourceW / (2 * PW), SY = (2 * Y + 1) * SourceH / (2 * PH);
        if (!Flat(SX, SY)) continue;
        ++Checked;
        const TRgb Ours = RgbOf(C.At(AOriginX + APanelX + L + X, AOriginY + APanelY + T + Y));
        const TRgb Want = Theirs(SX, SY);
        int D = 0;
        for (int K = 0; K < 3; ++K) D = std::max(D, std::abs(Ours[K] - Want[K]));
        if (D > 4) ++Off;
        if (D > WorstD) {
          WorstD = D;
          Worst = "(" + std::to_string(Ours[0]) + "," + std::to_string(Ours[1]) + "," + std::to_string(Ours[2]) +
                  ") where ffmpeg gives (" + std::to_string(Want[0]) + "," + std::to_string(Want[1]) + "," +
                  std::to_string(Want[2]) + ")";
        }
      }
    ASSERT_GT(Checked, 200);
    if (Off > 0) SaveCapture(C, testing::TempDir() + "x11-colour-off.png");
    EXPECT_EQ(Off, 0) << Off << " of " << Checked << " points more than 4 levels off; the worst " << Worst
                      << "; the picture found at " << L << "," << T << " to " << R << "," << B << " of the panel";
  }

  std::string Clip, Reference;
};

// Points of the main window's client area: the first grid row, Play, Stop, Edit and the
// preview panel; the Edit dialog's two picture panels.
constexpr int BarsRowX = 92 + 60, BarsRowY = 29 + 40;
constexpr int PlayX = 530 + 12, PlayY = 309 + 12, StopX = 555 + 12, StopY = 309 + 12;
constexpr int EditX = 45, EditY = 212 + 45;
constexpr int PanelX = 530, PanelY = 71, PanelW = 250, PanelH = 160;
constexpr int EditClientW = 700, EditClientH = 466;
constexpr int Edit1X = 20, Edit2X = 368, EditPanelY = 35, EditPanelW = 319, EditPanelH = 222;

TEST_F(UserPreviewColour, TheMainPreviewShowsTheColoursFFmpegGivesThePicture) {
  ASSERT_TRUE(AddThroughOpenDialog(Dpy, Main, Clip));
  ClickMain(BarsRowX, BarsRowY);
  ClickMain(PlayX, PlayY);
  // The bars' top left is a 40 % grey: the picture is there once the panel's corner is.
  ASSERT_TRUE(WaitUntil([&] {
    const TRgb P = RgbOf(CaptureWindow(Dpy, Main).At(Border + PanelX + 10, ClientTop + PanelY + PanelH / 2 - 40));
    return P[1] > 80 && P[1] < 125;
  }, 30)) << "the clip does not show";
  SaveCapture(CaptureWindow(Dpy, Main), testing::TempDir() + "x11-preview-hdbars.png");
  ExpectPanelColours(Main, Border, ClientTop, PanelX, PanelY, PanelW, PanelH);
  ClickMain(StopX, StopY);
}

TEST_F(UserPreviewColour, BothEditPicturesShowTheColoursFFmpegGivesThePicture) {
  ASSERT_TRUE(AddThroughOpenDialog(Dpy, Main, Clip));
  ClickMain(BarsRowX, BarsRowY);
  const Window Edit = ClickMainForWindow(EditX, EditY, "Edit", 20);
  ASSERT_NE(Edit, 0u);
  WaitForPaintedCaption(Dpy, Edit, 4);
  // Where the client area starts, asked each time: the dialog gets its frame after it shows.
  int EB = 0, ET = 0;
  const auto Origin = [&] {
    XWindowAttributes A{};
    XGetWindowAttributes(Dpy, Edit, &A);
    EB = (A.width - EditClientW) / 2;
    ET = A.height - EditClientH - EB;
  };
  for (const int PX : {Edit1X, Edit2X}) {
    SCOPED_TRACE(PX == Edit1X ? "the original picture" : "the output picture");
    ASSERT_TRUE(WaitUntil([&] {
      Origin();
      const TRgb P = RgbOf(CaptureWindow(Dpy, Edit).At(EB + PX + 10, ET + EditPanelY + EditPanelH / 2 - 40));
      return P[1] > 80 && P[1] < 125;
    }, 30)) << "the picture does not show";
  }
  SaveCapture(CaptureWindow(Dpy, Edit), testing::TempDir() + "x11-edit-hdbars.png");
  for (const int PX : {Edit1X, Edit2X}) {
    SCOPED_TRACE(PX == Edit1X ? "the original picture" : "the output picture");
    Origin();
    ExpectPanelColours(Edit, EB, ET, PX, EditPanelY, EditPanelW, EditPanelH);
  }
}

}  // namespace

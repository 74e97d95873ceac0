// The main window's preview as a user drives it under a window manager: a clip added
// through the open dialog plays in the preview, the place of the Play button pauses it
// (the picture and the time label stand still), plays on, and Stop covers the preview
// again; without a sound device a clip with pictures still plays and a sound-only file
// brings up the error report.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "tests/app/x11/X11ProgramRun.h"
#include "tests/support/MadeOnce.h"

namespace {

using namespace vantrel::x11apptest;

// Points of the main window's client area: the first grid row, the Play/Pause
// place and Stop; the preview panel and the time label.
constexpr int PreviewRowX = 92 + 60, PreviewRowY = 29 + 40;
constexpr int PreviewPlayX = 530 + 12, PreviewPlayY = 309 + 12;
constexpr int PreviewStopX = 555 + 12, PreviewStopY = 309 + 12;
constexpr int PreviewPanelX = 530, PreviewPanelY = 71, PreviewPanelW = 250, PreviewPanelH = 160;
constexpr int PreviewTimeX = 530, PreviewTimeY = 252, PreviewTimeW = 250, PreviewTimeH = 16;

int PreviewSize(Display* Dpy, Window W, bool AWidth) {
  XWindowAttributes A{};
  XGetWindowAttributes(Dpy, W, &A);
  return AWidth ? A.width : A.height;
}

class UserPreview : public UserLevelTest {
 protected:
  void SetUp() override {
    UserLevelTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    Border = (PreviewSize(Dpy, Main, true) - MainClientWidth) / 2;
    ClientTop = PreviewSize(Dpy, Main, false) - MainClientHeight - Border;
  }

  std::string MakeClip(const std::string& AName, const std::string& AInputs) {
    const std::string Path = Program->Home().File(AName);
    const std::string Cmd = "ffmpeg -nostdin -v error -y " + AInputs + " {out}";
    EXPECT_TRUE(vantrel::test::MadeOnceAs(Cmd, Path)) << Cmd;
    return Path;
  }
  void Click(int X, int Y) { ClickAt(Dpy, Main, Border + X, ClientTop + Y); }

  // The pixels of a part of the client area; none while the window cannot be read.
  std::vector<uint32_t> Part(int X, int Y, int W, int H) {
    const TCapture C = CaptureWindow(Dpy, Main);
    std::vector<uint32_t> Out;
    if (C.Width <= 0) return Out;
    for (int Row = Y; Row < Y + H; ++Row)
      for (int Col = X; Col < X + W; ++Col) Out.push_back(C.At(Border + Col, ClientTop + Row));
    return Out;
  }
  std::vector<uint32_t> Panel() { return Part(PreviewPanelX, PreviewPanelY, PreviewPanelW, PreviewPanelH); }
  std::vector<uint32_t> TimeLabel() { return Part(PreviewTimeX, PreviewTimeY, PreviewTimeW, PreviewTimeH); }
  // The panel and the time label, read from one capture; both empty while the window
  // cannot be read.
  std::pair<std::vector<uint32_t>, std::vector<uint32_t>> PanelAndTime() {
    const TCapture C = CaptureWindow(Dpy, Main);
    std::pair<std::vector<uint32_t>, std::vector<uint32_t>> Out;
    if (C.Width <= 0) return Out;
    const auto Read = [&](std::vector<uint32_t>& AOut, int X, int Y, int W, int H) {
      for (int Row = Y; Row < Y + H; ++Row)
        for (int Col = X; Col < X + W; ++Col) AOut.push_back(C.At(Border + Col, ClientTop + Row));
    };
    Read(Out.first, PreviewPanelX, PreviewPanelY, PreviewPanelW, PreviewPanelH);
    Read(Out.second, PreviewTimeX, PreviewTimeY, PreviewTimeW, PreviewTimeH);
    return Out;
  }
  // The picture moves: two captures 0.6 s apart, both read, differ.
  bool Moving() {
    const auto Before = Panel();
    usleep(600000);  // motion shows only between two looks apart in time
    const auto Now = Panel();
    return !Before.empty() && !Now.empty() && Now != Before;
  }
  // The picture stands still: two captures 0.6 s apart, both read, are the same.
  bool Still() {
    const auto Before = Panel();
    usleep(600000);  // standing shows only as no change between two looks apart in time
    return !Before.empty() && Panel() == Before;
  }
  // What the panel shows once it has stopped changing (read, the same twice 0.3 s apart).
  std::vector<uint32_t> SettledPanel() {
    std::vector<uint32_t> Last;
    WaitUntil(
        [&] {
          auto Now = Panel();
          usleep(300000);  // settled shows only as no change between two looks apart in time
          const bool Same = !Now.empty() && Panel() == Now;
          Last = std::move(Now);
          return Same;
        },
        10);
    return Last;
  }

  int Border = 0, ClientTop = 0;
};

TEST_F(UserPreview, PlayPauseResumeAndStopOnOnePlace) {
  // A clip whose picture changes with every frame (a moving counter), 30 s long.
  const std::string Clip = MakeClip(
      "moving.mp4", "-f lavfi -i testsrc=size=320x240:rate=25:duration=30 -c:v libx264 -pix_fmt yuv420p");
  ASSERT_TRUE(AddThroughOpenDialog(Dpy, Main, Clip));
  Click(PreviewRowX, PreviewRowY);
  const auto Placeholder = SettledPanel();
  ASSERT_FALSE(Placeholder.empty()) << "the main window cannot be read";

  Click(PreviewPlayX, PreviewPlayY);
  ASSERT_TRUE(WaitUntil([&] { return Panel() != Placeholder && Moving(); }, 30)) << "the clip does not play";
  const auto TimeBefore = TimeLabel();
  ASSERT_FALSE(TimeBefore.empty());
  ASSERT_TRUE(WaitUntil([&] { const auto T = TimeLabel(); return !T.empty() && T != TimeBefore; }, 30))
      << "the time label stands still";
  SaveCapture(CaptureWindow(Dpy, Main), testing::TempDir() + "x11-preview-playing.png");

  // The same place now pauses: picture and time label stop.
  Click(PreviewPlayX, PreviewPlayY);
  // Taken once picture and time both stand (the same in two looks 0.3 s apart): the time
  // of the last picture may be drawn a moment after it.
  std::pair<std::vector<uint32_t>, std::vector<uint32_t>> Paused;
  ASSERT_TRUE(WaitUntil(
      [&] {
        auto Now = PanelAndTime();
        usleep(300000);  // standing shows only as no change between two looks apart in time
        const bool Same = !Now.first.empty() && PanelAndTime() == Now;
        Paused = std::move(Now);
        return Same;
      },
      30))
      << "the picture goes on after Pause";
  const auto& [PausedPicture, PausedTime] = Paused;
  // Watched for 2 s: playing, the clip would show a new picture and, within a second, a
  // new time.
  WaitUntil([&] { return PanelAndTime() != Paused; }, 2);
  EXPECT_EQ(Panel(), PausedPicture) << "the picture goes on while paused";
  EXPECT_EQ(TimeLabel(), PausedTime) << "the time goes on while paused";
  EXPECT_NE(PausedPicture, Placeholder);
  SaveCapture(CaptureWindow(Dpy, Main), testing::TempDir() + "x11-preview-paused.png");

  // Again: it plays on from there.
  Click(PreviewPlayX, PreviewPlayY);
  EXPECT_TRUE(WaitUntil([&] { return Moving(); }, 30)) << "the clip does not play on";
  EXPECT_TRUE(WaitUntil([&] { const auto T = TimeLabel(); return !T.empty() && T != PausedTime; }, 30))
      << "the time does not go on";

  // Stop covers the preview with its placeholder again.
  Click(PreviewStopX, PreviewStopY);
  EXPECT_TRUE(WaitUntil([&] { return Panel() == Placeholder; }, 10)) << "Stop did not bring back the placeholder";
  SaveCapture(CaptureWindow(Dpy, Main), testing::TempDir() + "x11-preview-stopped.png");
  EXPECT_TRUE(Still()) << "the picture goes on after Stop";
  EXPECT_EQ(FindWindow(Dpy, "Error!"), 0u);
}

// A slideshow of a picture every 4 s whose pictures all follow their sound in the file (an
// encoder's look-ahead), played in the preview: the thumb dragged while it plays to a second
// into the second picture; each picture after it then shows in its turn.
TEST_F(UserPreview, AThumbDraggedWhilePlayingASlideshowShowsEveryPictureAfterIt) {
  // Picture n a flat grey of luma 40 + 50n.
  const std::string Clip = MakeClip("slides.mkv",
                                    "-f lavfi -i color=c=black:size=320x240:rate=1/4:duration=16,format=yuv420p,"
                                    "geq=lum=40+50*N:cb=128:cr=128 -f lavfi -i sine=duration=16 -c:v libx264 "
                                    "-c:a libopus -f matroska");
  ASSERT_TRUE(AddThroughOpenDialog(Dpy, Main, Clip));
  Click(PreviewRowX, PreviewRowY);
  // The picture in the panel's middle: the grey whose luma lies nearest (-1: none within 12).
  const auto Picture = [&] {
    const auto P = Part(PreviewPanelX + PreviewPanelW / 2, PreviewPanelY + PreviewPanelH / 2, 1, 1);
    if (P.empty()) return -1;
    const int G = static_cast<int>((P[0] >> 8) & 0xFF);
    for (int N = 0; N < 4; ++N)
      if (std::abs(G - ((40 + 50 * N) - 16) * 255 / 219) <= 12) return N;
    return -1;
  };
  Click(PreviewPlayX, PreviewPlayY);
  ASSERT_TRUE(WaitUntil([&] { return Picture() == 0; }, 30)) << "the slideshow does not play";
  // The thumb: the track's blue part on the bar's middle row.
  constexpr int BarX = 530, BarW = 250, BarRow = 277 + 10;
  const auto ThumbX = [&] {
    const auto Row = Part(BarX, BarRow, BarW, 1);
    int First = -1, Last = -1;
    for (int X = 0; X < static_cast<int>(Row.size()); ++X) {
      const int R = static_cast<int>((Row[X] >> 16) & 0xFF), B = static_cast<int>(Row[X] & 0xFF);
      if (B > R + 60) {
        if (First < 0) First = X;
        Last = X;
      }
    }
    return First < 0 ? -1 : BarX + (First + Last) / 2;
  };
  int From = -1;
  ASSERT_TRUE(WaitUntil([&] { return (From = ThumbX()) >= 0; }, 10)) << "no thumb on the bar";
  // 5 s of 16: 5/16 of the thumb's way, which ends half a thumb inside each end.
  const int To = BarX + 8 + (BarW - 16) * 5 / 16;
  DragAtHandPace(Dpy, Main, Border + From, ClientTop + BarRow, Border + To, ClientTop + BarRow);
  SaveCapture(CaptureWindow(Dpy, Main), testing::TempDir() + "x11-preview-slides-dragged.png");
  EXPECT_TRUE(WaitUntil([&] { return Picture() == 2; }, 20)) << "picture 2 (at 8 s) never showed";
  EXPECT_TRUE(WaitUntil([&] { return Picture() == 3; }, 20)) << "picture 3 (at 12 s) never showed";
  Click(PreviewStopX, PreviewStopY);
}

// The preview on a display whose overlays SDL converts itself (the virtual X server has
// no hardware ones): a clip of black, white and red bars shows them as themselves, each
// within 4 levels of its colour.
TEST_F(UserPreview, TheColoursOfTheClipShowAsThemselves) {
  const std::string Clip = MakeClip("bars.mp4",
                                    "-f lavfi -i color=c=black:s=108x240:r=25:d=30 -f lavfi -i color=c=white:s=104x240:r=25:d=30 "
                                    "-f lavfi -i color=c=red:s=108x240:r=25:d=30 -filter_complex hstack=inputs=3 "
                                    "-c:v libx264 -qp 0 -pix_fmt yuv420p");
  ASSERT_TRUE(AddThroughOpenDialog(Dpy, Main, Clip));
  Click(PreviewRowX, PreviewRowY);
  Click(PreviewPlayX, PreviewPlayY);
  // The 4:3 picture fills the panel's height in its middle 213 columns: the bars' middles.
  struct TBar {
    const char* Name;
    int X;
    int R, G, B;
  };
  const TBar Bars[] = {{"black", 18 + 36, 0, 0, 0}, {"white", 18 + 106, 255, 255, 255}, {"red", 18 + 177, 255, 0, 0}};
  const auto At = [&](int AX) {
    const auto P = Part(PreviewPanelX + AX, PreviewPanelY + PreviewPanelH / 2, 1, 1);
    const uint32_t V = P.empty() ? 0x808080 : P[0];
    return std::array<int, 3>{static_cast<int>((V >> 16) & 0xFF), static_cast<int>((V >> 8) & 0xFF),
                              static_cast<int>(V & 0xFF)};
  };
  ASSERT_TRUE(WaitUntil([&] { return At(Bars[1].X)[1] > 180 && At(Bars[2].X)[0] > 180 && At(Bars[2].X)[1] < 60; }, 30))
      << "the clip does not show";
  SaveCapture(CaptureWindow(Dpy, Main), testing::TempDir() + "x11-preview-bars.png");
  for (const TBar& Bar : Bars) {
    SCOPED_TRACE(Bar.Name);
    const auto C = At(Bar.X);
    EXPECT_NEAR(C[0], Bar.R, 4);
    EXPECT_NEAR(C[1], Bar.G, 4);
    EXPECT_NEAR(C[2], Bar.B, 4);
  }
  Click(PreviewStopX, PreviewStopY);
}

// The Edit dialog, paused: a crop typed into the width and height fields shows in the
// output preview at once, the paused picture zoomed to the new crop.
TEST_F(UserPreview, ThePausedEditDialogShowsANewCropInItsOutputPreview) {
  // Blue with a red top-left quarter.
  const std::string Clip = MakeClip("quarters.mp4",
                                    "-f lavfi -i color=c=blue:s=320x240:r=25:d=30 -f lavfi -i color=c=red:s=160x120:r=25:d=30 "
                                    "-filter_complex overlay=shortest=1 -c:v libx264 -pix_fmt yuv420p");
  ASSERT_TRUE(AddThroughOpenDialog(Dpy, Main, Clip));
  Click(PreviewRowX, PreviewRowY);
  Click(45, 212 + 45);  // Edit
  const Window Edit = WaitForWindow(Dpy, "Edit", 20);
  ASSERT_NE(Edit, 0u);
  WaitForPaintedCaption(Dpy, Edit, 4);
  const int EB = (PreviewSize(Dpy, Edit, true) - 700) / 2;
  const int ET = PreviewSize(Dpy, Edit, false) - 466 - EB;
  const auto At = [&](int X, int Y) {
    const uint32_t P = CaptureWindow(Dpy, Edit).At(EB + X, ET + Y);
    return std::array<int, 3>{static_cast<int>((P >> 16) & 0xFF), static_cast<int>((P >> 8) & 0xFF),
                              static_cast<int>(P & 0xFF)};
  };
  const auto Red = [](std::array<int, 3> C) { return C[0] > 180 && C[1] < 80 && C[2] < 80; };
  const auto Blue = [](std::array<int, 3> C) { return C[2] > 180 && C[0] < 80 && C[1] < 80; };
  // A point of the output preview in the picture's bottom-right quarter.
  constexpr int ProbeX = 368 + 319 * 3 / 4, ProbeY = 35 + 222 * 3 / 4;
  ASSERT_TRUE(WaitUntil([&] { return Blue(At(ProbeX, ProbeY)); }, 20)) << "the output preview shows no picture";
  ClickAt(Dpy, Edit, EB + 43 + 12, ET + 279 + 12);  // Pause
  SteadyCapture(Dpy, Edit, EB + 368, ET + 35, 319, 222);  // the output preview stands
  for (const auto& [X, Value] : {std::pair{110 + 30, "160"}, std::pair{288 + 30, "120"}}) {
    DoubleClickAt(Dpy, Edit, EB + X, ET + 384 + 10);
    ASSERT_TRUE(WaitForFocus(Dpy, Edit, 10)) << "the editor never took the keyboard focus";
    PressKeys(Dpy, "ctrl+a");
    ASSERT_TRUE(TypeText(Dpy, Value));
    PressKeys(Dpy, "Tab");
  }
  EXPECT_TRUE(WaitUntil([&] { return Red(At(ProbeX, ProbeY)) && Red(At(368 + 20, 35 + 20)); }, 30))
      << "the paused output preview does not show the crop";
  SaveCapture(CaptureWindow(Dpy, Edit), testing::TempDir() + "x11-preview-edit-paused-crop.png");
  PressKeys(Dpy, "Escape");
}

class UserPreviewWithoutSound : public UserPreview {
 protected:
  TProgramOptions Options() const override { return {{}, {"SDL_AUDIODRIVER=no-such-sound-device"}}; }
};

TEST_F(UserPreviewWithoutSound, AClipPlaysSilentlyAndASoundFileIsReported) {
  const std::string Clip =
      MakeClip("with-sound.mp4",
               "-f lavfi -i testsrc=size=320x240:rate=25:duration=20 -f lavfi -i sine=frequency=440:duration=20 "
               "-c:v libx264 -pix_fmt yuv420p -c:a aac -shortest");
  ASSERT_TRUE(AddThroughOpenDialog(Dpy, Main, Clip));
  Click(PreviewRowX, PreviewRowY);
  const auto Placeholder = SettledPanel();
  ASSERT_FALSE(Placeholder.empty()) << "the main window cannot be read";
  Click(PreviewPlayX, PreviewPlayY);
  EXPECT_TRUE(WaitUntil([&] { return Panel() != Placeholder && Moving(); }, 30)) << "the clip does not play";
  EXPECT_EQ(FindWindow(Dpy, "Error!"), 0u);
  Click(PreviewStopX, PreviewStopY);
  ASSERT_TRUE(WaitUntil([&] { return Still(); }, 10)) << "Stop did not stop the clip";

  const std::string Tone = MakeClip("tone.wav", "-f lavfi -i sine=frequency=440:duration=3 -c:a pcm_s16le");
  ASSERT_TRUE(AddThroughOpenDialog(Dpy, Main, Tone));
  Click(PreviewRowX, PreviewRowY + 20);  // the second row
  Click(PreviewPlayX, PreviewPlayY);
  const Window Report = WaitForWindow(Dpy, "Error!", 20);
  ASSERT_NE(Report, 0u) << "a file that cannot play is not reported";
  WaitForPaintedCaption(Dpy, Report, 4);
  const int ReportW = PreviewSize(Dpy, Report, true), ReportH = PreviewSize(Dpy, Report, false);
  EXPECT_TRUE(WaitUntil([&] { return CaptureWindow(Dpy, Report).At(ReportW / 2, ReportH / 2) != 0; }, 10));
  SaveCapture(CaptureScreen(Dpy), testing::TempDir() + "x11-preview-no-sound-device.png");
}

}  // namespace

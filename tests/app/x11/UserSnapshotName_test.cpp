// A snapshot taken as a user takes it under a window manager: one clip paused in the main
// window's preview, the row of another clip selected, the snapshot button pressed. The
// file is named after the paused clip and holds the picture the preview shows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/app/x11/X11ProgramRun.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/MadeOnce.h"

namespace {

using namespace vantrel::x11apptest;

// Points of the main window's client area: the first two grid rows, the Play/Pause place,
// Stop, the snapshot button (its left part; the arrow at its right opens the menu) and
// the middle of the preview panel.
constexpr int SnapRowX = 92 + 60, SnapFirstRowY = 29 + 40, SnapSecondRowY = SnapFirstRowY + 20;
constexpr int SnapPlayX = 530 + 12, SnapPlayY = 309 + 12;
constexpr int SnapStopX = 555 + 12;
constexpr int SnapButtonX = 582 + 12;
constexpr int SnapPanelX = 530 + 125, SnapPanelY = 71 + 80;

// The picture number a grey pixel shows (picture n has luma 40 + 2n; luma 16-235 shows as
// grey 0-255); a large negative number for what is not grey, red included.
int SnapPictureOf(uint32_t APixel) {
  const int R = static_cast<int>((APixel >> 16) & 0xFF), G = static_cast<int>((APixel >> 8) & 0xFF),
            B = static_cast<int>(APixel & 0xFF);
  if (std::abs(R - G) > 4 || std::abs(B - G) > 4) return -1000;
  return static_cast<int>(std::lround((16 + G * 219.0 / 255 - 40) / 2));
}

// The middle pixel of a picture file as ffmpeg decodes it, 0x00RRGGBB; -1 when it cannot.
long SnapMiddlePixel(const std::string& AFile) {
  const std::string Rgb = vantrel::test::CommandOutput("ffmpeg -nostdin -v error -i '" + AFile +
                                                       "' -vf 'crop=2:2:iw/2:ih/2' -f rawvideo -pix_fmt rgb24 -");
  if (Rgb.size() < 3) return -1;
  const auto Byte = [&](size_t I) { return static_cast<long>(static_cast<unsigned char>(Rgb[I])); };
  return Byte(0) << 16 | Byte(1) << 8 | Byte(2);
}

class UserSnapshotName : public MainWindowTest {
 protected:
  std::string MakeClip(const std::string& AName, const std::string& ASource) {
    const std::string Path = Program->Home().File(AName);
    const std::string Cmd = "ffmpeg -nostdin -v error -y -f lavfi -i '" + ASource +
                            "' -c:v libx264 -qp 0 -pix_fmt yuv420p -g 25 {out}";
    EXPECT_TRUE(vantrel::test::MadeOnceAs(Cmd, Path)) << Cmd;
    return Path;
  }
  // The picture number the preview panel shows.
  int Shown() { return SnapPictureOf(CaptureWindow(Dpy, Main).At(Border + SnapPanelX, ClientTop + SnapPanelY)); }
};

TEST_F(UserSnapshotName, ASnapshotOfAPausedClipWithAnotherRowSelectedIsNamedAfterThePausedClip) {
  // "alpha": 20 s of grey pictures, picture n of luma 40 + 2n (counting again after 90);
  // "bravo": 20 s of red.
  const std::string Alpha = MakeClip(
      "alpha.mp4", "color=c=black:size=160x120:rate=25:duration=20,format=yuv420p,geq=lum=40+2*mod(N\\,90):cb=128:cr=128");
  const std::string Bravo = MakeClip("bravo.mp4", "color=c=red:size=160x120:rate=25:duration=20");
  ASSERT_TRUE(AddThroughOpenDialog(Dpy, Main, Alpha));
  ASSERT_TRUE(AddThroughOpenDialog(Dpy, Main, Bravo));
  ClickMain(SnapRowX, SnapFirstRowY);
  ClickMain(SnapPlayX, SnapPlayY);
  // Playing: the picture changes (the placeholder the panel shows before may be grey too).
  ASSERT_TRUE(WaitUntil(
      [&] {
        const int Was = Shown();
        usleep(300000);  // playing shows as a change between two looks apart in time
        return Was >= 0 && Shown() > Was;
      },
      30))
      << "alpha does not play";
  ClickMain(SnapPlayX, SnapPlayY);  // Pause
  int Paused = -1;
  ASSERT_TRUE(WaitUntil(
      [&] {
        const int Was = Shown();
        usleep(500000);  // standing shows as no change between two looks apart in time
        Paused = Shown();
        return Paused >= 0 && Paused == Was;
      },
      30))
      << "alpha does not stand still after Pause";

  // Bravo's row, then the snapshot button once the row shows selected.
  const TCapture FirstSelected = CaptureWindow(Dpy, Main);
  ClickMain(SnapRowX, SnapSecondRowY);
  ASSERT_TRUE(WaitForChange(Dpy, Main, FirstSelected, Border + SnapRowX - 40, ClientTop + SnapSecondRowY - 8, 80, 16, 30))
      << "bravo's row never showed selected";
  ClickMain(SnapButtonX, SnapPlayY);
  const std::string Folder = Program->Home().File("Documents/Quillmoor/Vantrel/Snapshots");
  std::vector<std::string> Names;
  ASSERT_TRUE(WaitUntil([&] { return !(Names = FolderEntries(Folder)).empty(); }, 20)) << "no snapshot was written";
  SaveCapture(CaptureWindow(Dpy, Main), testing::TempDir() + "x11-snapshot-name.png");
  EXPECT_EQ(Names, std::vector<std::string>{"alpha_1.jpg"});
  EXPECT_EQ(FindWindow(Dpy, "Error!"), 0u);
  EXPECT_EQ(Shown(), Paused) << "the preview moved on";
  // The snapshot holds alpha's paused picture, not bravo's red.
  const long Middle = SnapMiddlePixel(Folder + "/" + Names.front());
  ASSERT_GE(Middle, 0) << "the snapshot cannot be read";
  EXPECT_EQ(SnapPictureOf(static_cast<uint32_t>(Middle)), Paused) << std::hex << "middle pixel 0x" << Middle;
  ClickMain(SnapStopX, SnapPlayY);
}

}  // namespace

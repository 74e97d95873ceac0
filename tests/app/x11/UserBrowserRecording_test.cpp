// A recording as a web browser writes it (WebM with VP8 and Opus, written as a stream: no
// length, no index), driven only by pointer and keys under a window manager: the grid shows
// its length as it shows the same recording's remuxed with a length, and the convert button
// converts it whole, as many pictures as ffmpeg writes of it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/app/x11/X11ProgramRun.h"
#include "tests/support/MadeOnce.h"
#include "tests/support/TranscodeProbe.h"

namespace {

using namespace vantrel::x11apptest;

// Points of the main window's client area: the convert button, the grid's first two rows
// (21 apart) and the length cell's ink in a row, inside the lines between the rows.
constexpr int BrConvertX = 659 + 45, BrConvertY = 345 + 45;
constexpr int BrRowX = 92 + 60, BrFirstRowY = 29 + 40, BrRowHeight = 21;
constexpr int BrLengthCellX = 92 + 132 + 4, BrLengthCellY = 29 + 21 + 3, BrLengthCellW = 62, BrLengthCellH = 14;

const std::string BrFfmpeg = "ffmpeg -nostdin -hide_banner -loglevel error -y ";

class UserBrowserRecording : public MainWindowTest {
 protected:
  // The length cell of grid row ARow (from 0) as it is painted now.
  std::vector<uint32_t> LengthCell(int ARow) {
    const int Top = BrLengthCellY + ARow * BrRowHeight;
    const TCapture C = CaptureWindow(Dpy, Main);
    std::vector<uint32_t> Cell;
    for (int Y = Top; Y < Top + BrLengthCellH; ++Y)
      for (int X = BrLengthCellX; X < BrLengthCellX + BrLengthCellW; ++X) Cell.push_back(C.At(Border + X, ClientTop + Y));
    return Cell;
  }
};

TEST_F(UserBrowserRecording, TheGridShowsItsLengthAndTheConvertButtonConvertsItWhole) {
  const std::string Recording = Program->Home().File("recording.webm");
  const std::string Remuxed = Program->Home().File("remuxed.webm");
  const std::string Make = BrFfmpeg +
                           "-f lavfi -i testsrc=size=320x240:rate=25:duration=3 -f lavfi -i "
                           "sine=frequency=440:sample_rate=48000:duration=3 -c:v libvpx -b:v 300k -deadline realtime "
                           "-c:a libopus -f webm - > {out}";
  ASSERT_TRUE(vantrel::test::MadeOnceAs(Make, Recording)) << Make;
  const std::string Source = vantrel::test::MadeOnce(Make, ".webm");
  ASSERT_TRUE(vantrel::test::MadeOnceAs(BrFfmpeg + "-i '" + Source + "' -c copy {out}", Remuxed));
  const std::string Peer = vantrel::test::MadeOnce(BrFfmpeg + "-i '" + Source + "' -r 25 -c:v libx264 -an {out}", ".mp4");
  ASSERT_FALSE(Peer.empty());

  ASSERT_TRUE(AddThroughOpenDialog(Dpy, Main, Recording));
  ASSERT_TRUE(AddThroughOpenDialog(Dpy, Main, Remuxed));
  // Both cells as a row that is not selected shows them: the recording's while the copy's
  // row (the last added) is selected, the copy's once the recording's row is clicked.
  const std::vector<uint32_t> Selected = LengthCell(1);
  const std::vector<uint32_t> Streamed = LengthCell(0);
  ClickMain(BrRowX, BrFirstRowY);
  std::vector<uint32_t> WithLength;
  EXPECT_TRUE(WaitUntil([&] { return (WithLength = LengthCell(1)) != Selected; }, 10))
      << "a click on the first row did not select it";
  SaveCapture(CaptureWindow(Dpy, Main), testing::TempDir() + "x11-browser-recording-grid.png");
  ASSERT_FALSE(Streamed.empty());
  EXPECT_TRUE(Streamed == WithLength) << "the recording's length is not shown as the remuxed copy's";

  const Window Progress = ClickMainForWindow(BrConvertX, BrConvertY, "Conversion");
  ASSERT_NE(Progress, 0u) << "the convert button started no conversion";
  ASSERT_TRUE(WaitForJobEnd(Dpy, Main, Progress, 120)) << "the conversion did not end";
  const std::string Output = Program->Home().File("Documents/Quillmoor/Vantrel/Output/recording.mp4");
  EXPECT_NEAR(vantrel::test::TranscodeCountFrames(Output), vantrel::test::TranscodeCountFrames(Peer), 1)
      << "the recording was not converted whole";
}

}  // namespace

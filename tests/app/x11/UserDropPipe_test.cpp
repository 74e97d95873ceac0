// A named pipe dropped on the file list, as a user drags one from a file manager: the
// window does not wait for a writer to come; the box the list shows for a file it cannot
// take comes up, and the window keeps answering.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/app/x11/X11ProgramRun.h"
#include "tests/platform/display/x11/XdndSource.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPaths.h"

namespace {

using namespace vantrel::x11apptest;
using namespace vantrel::x11test;

// Where the main window shows its file list at its first-start size (as the drop test
// reads it off a capture).
constexpr int PipeListLeft = 100, PipeListRight = 515, PipeListTop = 84, PipeListBottom = 325;

// Pixels of the getting-started picture's blue in the list's area: many while the list
// is empty.
size_t PipeListBlue(const TCapture& C) {
  size_t Blue = 0;
  for (int Y = PipeListTop; Y < PipeListBottom; ++Y)
    for (int X = PipeListLeft; X < PipeListRight; ++X) {
      const uint32_t P = C.At(X, Y);
      Blue += (P & 0xFF) > 200 && ((P >> 16) & 0xFF) < 80;
    }
  return Blue;
}

class UserDropPipe : public UserLevelTest {
 protected:
  // Drops AFile on the middle of the list; the drop is taken.
  void DropOnList(const std::string& AFile) {
    int X = 0, Y = 0;
    Window Child = 0;
    XTranslateCoordinates(Dpy, Main, DefaultRootWindow(Dpy), (PipeListLeft + PipeListRight) / 2,
                          (PipeListTop + PipeListBottom) / 2, &X, &Y, &Child);
    const TXdndDropResult R = DropUriList(Dpy, Main, X, Y, FileUri(AFile) + "\r\n");
    EXPECT_TRUE(R.FinishedAccepted) << AFile;
  }
  // The information box once it is painted and still, or 0 after 30 s.
  Window WaitForBox(TCapture& AShows) {
    const Window Box = WaitForWindow(Dpy, "Information", 30);
    if (Box && WaitForPaintedCaption(Dpy, Box, 2) >= 2) AShows = SteadyCapture(Dpy, Box);
    return Box;
  }
};

TEST_F(UserDropPipe, APipeDroppedOnTheListGetsTheListsBoxAndTheWindowKeepsAnswering) {
  ASSERT_TRUE(WaitUntil([&] { return PipeListBlue(CaptureWindow(Dpy, Main)) > 500; }, 30))
      << "no getting-started picture before the drop";
  const std::string Pipe = Program->Home().File("holiday.mp4");
  ASSERT_EQ(mkfifo(Pipe.c_str(), 0600), 0);
  DropOnList(Pipe);
  TCapture PipeBox;
  const Window Box = WaitForBox(PipeBox);
  SaveCapture(CaptureScreen(Dpy), testing::TempDir() + "x11-drop-pipe.png");
  if (!Box) {
    // A window that waits in the pipe's open goes on once a writer comes and goes.
    const int Fd = open(Pipe.c_str(), O_WRONLY | O_NONBLOCK);
    if (Fd >= 0) close(Fd);
    FAIL() << "no box came: the window waits on the pipe";
  }
  ASSERT_TRUE(AcknowledgeBox(Dpy, Box));

  // A text file of the same name gets the same box: the list's message for a file that is
  // not a valid media file.
  ASSERT_EQ(unlink(Pipe.c_str()), 0);
  vantrel::test::WriteFileBytes(Pipe, "no pictures here\n");
  DropOnList(Pipe);
  TCapture TextBox;
  const Window Again = WaitForBox(TextBox);
  ASSERT_NE(Again, 0u) << "no box for the text file";
  SaveCapture(TextBox, testing::TempDir() + "x11-drop-pipe-text-box.png");
  SaveCapture(PipeBox, testing::TempDir() + "x11-drop-pipe-box.png");
  ASSERT_EQ(PipeBox.Width, TextBox.Width);
  ASSERT_EQ(PipeBox.Height, TextBox.Height);
  EXPECT_EQ(ChangedPixels(PipeBox, TextBox), 0) << "the pipe's box is not the one a text file gets; see "
                                                << testing::TempDir() << "x11-drop-pipe-box.png";
  ASSERT_TRUE(AcknowledgeBox(Dpy, Again));

  // Nothing was added, and the window still takes a clip.
  EXPECT_GT(PipeListBlue(SteadyCapture(Dpy, Main)), 500u) << "the list is not empty";
  const std::string Clip = Program->Home().File("clip.mp4");
  vantrel::test::CopyMediaFile(vantrel::test::FixturePath("v.mp4"), Clip);
  DropOnList(Clip);
  EXPECT_TRUE(WaitUntil([&] { return PipeListBlue(CaptureWindow(Dpy, Main)) == 0; }, 30))
      << "the clip dropped after the pipe did not join the list";
  SaveCapture(CaptureWindow(Dpy, Main), testing::TempDir() + "x11-drop-pipe-after.png");
}

}  // namespace

// A DVD-like clip (MPEG-2 with B-frames in a program stream) trimmed in the Trim dialog,
// driven only by pointer and keys under a window manager, and converted: the output
// starts with the picture shown at the trim's start, at time 0.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/app/x11/X11ProgramRun.h"
#include "tests/support/ProbeFixtures.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TranscodeProbe.h"

namespace {

using namespace vantrel::x11apptest;

// The main window's convert and "Trim" buttons; in the Trim dialog's client area the
// start and end time fields (88 x 21 at 342, 352 and 342, 384), the OK beside each (35 x
// 21 at 434), the band below the time line where the markers stand and the dialog's OK
// (85 x 25 at 304, 427).
constexpr int PicConvertX = 659 + 45, PicConvertY = 345 + 45;
constexpr int PicTrimX = 45, PicTrimY = 120 + 45;
constexpr int PicTimeFieldX = 342 + 60, PicStartY = 352 + 10, PicEndY = 384 + 10;
constexpr int PicTimeOkX = 434 + 17;
constexpr int PicMarkersY = 327, PicMarkersHeight = 14;
constexpr int PicTrimOkX = 304 + 42, PicTrimOkY = 427 + 12;

class UserTrimPictures : public MainWindowTest {};

TEST_F(UserTrimPictures, ADvdClipTrimmedFrom2sTo5sStartsWithThePictureAt2s) {
  // 8 s of 720x480 pictures at 29.97 fps that carry their number, with AC-3 sound.
  const std::string Source = Program->Home().File("dvd.vob");
  vantrel::test::CopyMediaFile(vantrel::test::FixturePath("counter-dvd.vob"), Source);
  // The picture shown 2 s into the clip: the first whose time is 2 s or later.
  int First = -1;
  for (const auto& P : vantrel::test::TranscodeNumberedPictures(Source))
    if (P.Time >= 2 - 1e-6) {
      First = P.Number;
      break;
    }
  ASSERT_GE(First, 0) << "the clip's pictures could not be read";
  ASSERT_TRUE(AddThroughOpenDialog(Dpy, Main, Source));

  ClickAt(Dpy, Main, Border + PicTrimX, ClientTop + PicTrimY);
  const Window Trim = WaitForWindow(Dpy, "Trim", 20);
  ASSERT_NE(Trim, 0u) << "\"Trim\" opened no dialog";
  WaitForPaintedCaption(Dpy, Trim, 8);
  ASSERT_TRUE(WaitUntil([&] { return CaptureWindow(Dpy, Trim).At(Border + PicTrimOkX, ClientTop + PicTrimOkY) != 0; }, 10));
  ASSERT_TRUE(WaitForFocus(Dpy, Trim, 10)) << "the Trim dialog never took the keyboard focus";
  // The pixels of a band of the dialog's client area, full width.
  auto Band = [&](int Top, int Height) {
    const TCapture C = CaptureWindow(Dpy, Trim);
    return std::vector<uint32_t>(C.Pixels.begin() + static_cast<size_t>(ClientTop + Top) * C.Width,
                                 C.Pixels.begin() + static_cast<size_t>(ClientTop + Top + Height) * C.Width);
  };
  // The start and the end typed into their fields, each taken with the OK beside it.
  for (const auto& [Y, Digits] : {std::pair{PicStartY, "000002"}, std::pair{PicEndY, "000005"}}) {
    SCOPED_TRACE(Digits);
    const auto Field = Band(Y - 8, 16);
    ClickAt(Dpy, Trim, Border + PicTimeFieldX, ClientTop + Y);
    PressKeys(Dpy, "Home");
    ASSERT_TRUE(TypeText(Dpy, Digits));
    ASSERT_TRUE(WaitUntil([&] { return Band(Y - 8, 16) != Field; }, 10)) << "the typed time does not show";
    const auto Markers = Band(PicMarkersY, PicMarkersHeight);
    ClickAt(Dpy, Trim, Border + PicTimeOkX, ClientTop + Y);
    ASSERT_TRUE(WaitUntil([&] { return Band(PicMarkersY, PicMarkersHeight) != Markers; }, 10))
        << "OK beside the field moved no marker";
  }
  ClickAt(Dpy, Trim, Border + PicTrimOkX, ClientTop + PicTrimOkY);
  ASSERT_TRUE(WaitForUnmap(Dpy, Trim, 20)) << "OK left the Trim dialog up";

  const Window Progress = ClickMainForWindow(PicConvertX, PicConvertY, "Conversion");
  ASSERT_NE(Progress, 0u) << "the convert button started no conversion";
  ASSERT_TRUE(WaitForJobEnd(Dpy, Main, Progress, 150)) << "the conversion did not end";
  const std::string Out = Program->Home().File("Documents/Quillmoor/Vantrel/Output/dvd.mp4");
  const auto Numbers = vantrel::test::TranscodePictureNumbers(Out);
  ASSERT_FALSE(Numbers.empty()) << "no output pictures";
  EXPECT_EQ(Numbers.front(), First);
  EXPECT_NEAR(std::atof(vantrel::test::FFProbeEntries(Out, "stream=start_time", "v:0").c_str()), 0, 0.0005);
  EXPECT_NEAR(std::atof(vantrel::test::FFProbeEntries(Out, "frame=pts_time", "v:0").c_str()), 0, 0.0005);
  // Three seconds, within a frame.
  EXPECT_NEAR(std::atof(vantrel::test::FFProbeEntries(Out, "format=duration").c_str()), 3.0, 0.04);
}

}  // namespace

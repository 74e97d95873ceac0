// Clips trimmed in the Trim dialog, driven only by pointer and keys under a window
// manager, and converted: a DVD-like clip (MPEG-2 with B-frames in a program stream)
// starts with the picture shown at the trim's start, at time 0; an H.264 transport stream
// whose key frames are 10 s apart keeps every picture of the selection, and so does one
// refreshed a column at a time.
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

class UserTrimPictures : public MainWindowTest {
 public:
  // Adds the fixture AFixture as AName, trims it in the Trim dialog to the typed start and
  // end (hhmmss digits), each taken with the OK beside its field, converts it and returns
  // the output's name.
  std::string TrimAndConvert(const char* AFixture, const std::string& AName, const char* AStart, const char* AEnd) {
    const std::string Source = Program->Home().File(AName);
    vantrel::test::CopyMediaFile(vantrel::test::FixturePath(AFixture), Source);
    if (!AddThroughOpenDialog(Dpy, Main, Source)) return Fail("the clip was not added");

    ClickAt(Dpy, Main, Border + PicTrimX, ClientTop + PicTrimY);
    const Window Trim = WaitForWindow(Dpy, "Trim", 20);
    if (Trim == 0) return Fail("\"Trim\" opened no dialog");
    WaitForPaintedCaption(Dpy, Trim, 8);
    if (!WaitUntil([&] { return CaptureWindow(Dpy, Trim).At(Border + PicTrimOkX, ClientTop + PicTrimOkY) != 0; }, 10))
      return Fail("the Trim dialog did not paint");
    if (!WaitForFocus(Dpy, Trim, 10)) return Fail("the Trim dialog never took the keyboard focus");
    // The pixels of a band of the dialog's client area, full width.
    auto Band = [&](int Top, int Height) {
      const TCapture C = CaptureWindow(Dpy, Trim);
      return std::vector<uint32_t>(C.Pixels.begin() + static_cast<size_t>(ClientTop + Top) * C.Width,
                                   C.Pixels.begin() + static_cast<size_t>(ClientTop + Top + Height) * C.Width);
    };
    for (const auto& [Y, Digits] : {std::pair{PicStartY, AStart}, std::pair{PicEndY, AEnd}}) {
      const auto Field = Band(Y - 8, 16);
      ClickAt(Dpy, Trim, Border + PicTimeFieldX, ClientTop + Y);
      PressKeys(Dpy, "Home");
      if (!TypeText(Dpy, Digits)) return Fail("typing failed");
      if (!WaitUntil([&] { return Band(Y - 8, 16) != Field; }, 10)) return Fail("the typed time does not show");
      const auto Markers = Band(PicMarkersY, PicMarkersHeight);
      ClickAt(Dpy, Trim, Border + PicTimeOkX, ClientTop + Y);
      if (!WaitUntil([&] { return Band(PicMarkersY, PicMarkersHeight) != Markers; }, 10))
        return Fail("OK beside the field moved no marker");
    }
    ClickAt(Dpy, Trim, Border + PicTrimOkX, ClientTop + PicTrimOkY);
    if (!WaitForUnmap(Dpy, Trim, 20)) return Fail("OK left the Trim dialog up");

    const Window Progress = ClickMainForWindow(PicConvertX, PicConvertY, "Conversion");
    if (Progress == 0) return Fail("the convert button started no conversion");
    if (!WaitForJobEnd(Dpy, Main, Progress, 150)) return Fail("the conversion did not end");
    const std::string Stem = AName.substr(0, AName.rfind('.'));
    return Program->Home().File("Documents/Quillmoor/Vantrel/Output/" + Stem + ".mp4");
  }

 private:
  static std::string Fail(const char* AWhat) {
    ADD_FAILURE() << AWhat;
    return std::string();
  }
};

// The number of the picture on screen ASeconds into a counter clip: the last whose time
// is that or earlier (within a tenth of a millisecond, the rounding of a 90 kHz clock to
// microseconds); -1 when the clip's pictures cannot be read.
int PictureAt(const std::string& AFixture, double ASeconds, int ABars) {
  int Shown = -1;
  for (const auto& P : vantrel::test::TranscodeNumberedPictures(vantrel::test::FixturePath(AFixture), ABars))
    if (P.Time <= ASeconds + 1e-4) Shown = P.Number;
  return Shown;
}

TEST_F(UserTrimPictures, ADvdClipTrimmedFrom2sTo5sStartsWithThePictureOnScreenAt2s) {
  // 8 s of 720x480 pictures at 29.97 fps that carry their number, with AC-3 sound. At 2 s
  // the picture on screen began less than a frame before (60 starts at 2.002 s): the part
  // opens at its start.
  double Began = -1;
  int First = -1;
  for (const auto& P : vantrel::test::TranscodeNumberedPictures(vantrel::test::FixturePath("counter-dvd.vob"), 8))
    if (P.Time <= 2 + 1e-4) First = P.Number, Began = P.Time;
  ASSERT_GE(First, 0) << "the clip's pictures could not be read";
  const std::string Out = TrimAndConvert("counter-dvd.vob", "dvd.vob", "000002", "000005");
  ASSERT_FALSE(Out.empty());
  const auto Numbers = vantrel::test::TranscodePictureNumbers(Out);
  ASSERT_FALSE(Numbers.empty()) << "no output pictures";
  EXPECT_EQ(Numbers.front(), First);
  EXPECT_NEAR(std::atof(vantrel::test::FFProbeEntries(Out, "stream=start_time", "v:0").c_str()), 0, 0.0005);
  EXPECT_NEAR(std::atof(vantrel::test::FFProbeEntries(Out, "frame=pts_time", "v:0").c_str()), 0, 0.0005);
  // Three seconds and the time the first picture was on screen before 2 s, within a frame.
  EXPECT_NEAR(std::atof(vantrel::test::FFProbeEntries(Out, "format=duration").c_str()), 3.0 + (2 - Began), 0.04);
}

// A ten-bar counter clip trimmed from 3 s to 7 s in the Trim dialog and converted: the
// output holds the pictures on screen from 3 s to 7 s, each once: from the one on screen
// at 3 s to the one on screen at 7 s.
void ExpectThePicturesFrom3sTo7s(UserTrimPictures& ATest, const char* AFixture, const std::string& AName) {
  const int First = PictureAt(AFixture, 3, 10), Last = PictureAt(AFixture, 7, 10);
  ASSERT_GE(First, 0) << "the clip's pictures could not be read";
  ASSERT_GE(Last - First, 99);
  const std::string Out = ATest.TrimAndConvert(AFixture, AName, "000003", "000007");
  ASSERT_FALSE(Out.empty());
  const auto Numbers = vantrel::test::TranscodePictureNumbers(Out, 10);
  ASSERT_EQ(Numbers.size(), static_cast<size_t>(Last - First + 1));
  for (size_t K = 0; K < Numbers.size(); ++K) EXPECT_EQ(Numbers[K], First + static_cast<int>(K)) << "picture " << K;
}

// 12 s of H.264 at 25 fps with B-frames and key frames 10 s apart, in MPEG-TS with AAC
// sound; its pictures carry their number in ten bars.
TEST_F(UserTrimPictures, AnH264TransportStreamWithAKeyFrameEvery10sTrimmedFrom3sTo7sKeepsItsPictures) {
  ExpectThePicturesFrom3sTo7s(*this, "counter-h264-key10s.ts", "broadcast.ts");
}

// A broadcast recording refreshed a column at a time (no key picture after the first;
// the decoder shows pictures from a recovery point only seconds after it).
TEST_F(UserTrimPictures, AnIntraRefreshedTransportStreamTrimmedFrom3sTo7sStartsWithThePictureAt3s) {
  ExpectThePicturesFrom3sTo7s(*this, "counter-h264-intra-refresh.ts", "refresh.ts");
}

}  // namespace

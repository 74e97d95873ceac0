// Cancel and long names as a user meets them, driven only by pointer and keys under a
// window manager: Cancel pressed at any moment of a long conversion (at once, half-way,
// while paused, again and again) ends it without an error report and leaves nothing
// behind; a clip whose name takes 250 bytes of UTF-8 converted twice into one folder gives
// two files, the second one's name shortened (whole characters) to what the folder takes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/app/x11/X11ProgramRun.h"
#include "tests/support/ProbeFixtures.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPaths.h"

namespace {

using namespace vantrel::x11apptest;

// The main window's convert button; the conversion window's Pause and Cancel buttons
// (75 x 25 at 219, 142 and 303, 142 of its client area).
constexpr int CnConvertX = 659 + 45, CnConvertY = 345 + 45;
constexpr int CnPauseX = 219 + 37, CnCancelX = 303 + 37, CnButtonsY = 142 + 12;

class UserConvertCancelAndNames : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    Folder = Program->Home().File("Documents/Quillmoor/Vantrel/Output");
  }

  // The convert button: the conversion window, painted, or 0.
  Window Convert() {
    const Window W = ClickMainForWindow(CnConvertX, CnConvertY, "Conversion");
    if (W) WaitForPaintedCaption(Dpy, W, 5);
    return W;
  }
  // Whether an "Error!" report comes up within ASeconds.
  bool ErrorReportShows(double ASeconds) {
    return WaitUntil([&] { return FindWindow(Dpy, "Error!") != 0; }, ASeconds);
  }

  std::string Folder;
};

// The conversion of a 3-minute clip, cancelled as soon as its window shows, after a
// moment of converting (five times: the moment differs each time), and while paused (the
// last case).
TEST_F(UserConvertCancelAndNames, CancelAtAnyMomentShowsNoErrorAndLeavesNothing) {
  const std::string Long = Program->Home().File("long.mp4");
  vantrel::test::CopyMediaFile(vantrel::test::FixturePath("cancel-long.mp4"), Long);
  ASSERT_TRUE(AddThroughOpenDialog(Dpy, Main, Long));
  const struct {
    const char* When;
    int ConvertMs;  // converting this long before the press
    bool Paused;
  } Cases[] = {
      {"at once", 0, false},      {"half-way", 700, false},   {"half-way", 1100, false},
      {"half-way", 1500, false},  {"half-way", 1900, false},  {"half-way", 2300, false},
      {"while paused", 1000, true},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string(C.When) + " " + std::to_string(C.ConvertMs));
    const Window Progress = Convert();
    ASSERT_NE(Progress, 0u) << "the convert button started no conversion";
    if (C.ConvertMs) {
      ASSERT_FALSE(WaitForUnmap(Dpy, Progress, C.ConvertMs / 1000.0)) << "the clip converted at once";
    }
    if (C.Paused) {
      ClickAt(Dpy, Progress, Border + CnPauseX, ClientTop + CnButtonsY);
      ASSERT_FALSE(WaitForUnmap(Dpy, Progress, 1)) << "the paused conversion ended";
    }
    ClickAt(Dpy, Progress, Border + CnCancelX, ClientTop + CnButtonsY);
    ASSERT_TRUE(WaitForUnmap(Dpy, Progress, 30)) << "Cancel left the conversion window up";
    if (ErrorReportShows(3)) {
      SaveCapture(CaptureScreen(Dpy), testing::TempDir() + "x11-cancel-error-report.png");
      FAIL() << "Cancel came up as an error report";
    }
    EXPECT_TRUE(FolderEntries(Folder).empty()) << "the cancelled conversion left " << FolderEntries(Folder)[0];
  }
}

// The server's German layout for the test's life (the US one after it): it types "ä",
// "ö", "ü", "ß" with keys of their own and "€" with AltGr.
class TCnGermanLayout {
 public:
  TCnGermanLayout() { FSet = std::system("setxkbmap -layout de") == 0; }
  ~TCnGermanLayout() {
    if (std::system("setxkbmap -layout us") != 0) ADD_FAILURE() << "the US layout could not be restored";
  }
  TCnGermanLayout(const TCnGermanLayout&) = delete;
  TCnGermanLayout& operator=(const TCnGermanLayout&) = delete;
  bool Set() const { return FSet; }

 private:
  bool FSet = false;
};

TEST_F(UserConvertCancelAndNames, AClipWithA250ByteNameConvertedTwiceGivesTwoFiles) {
  // 250 bytes of characters of one to three bytes.
  const char* const Kinds[] = {"a", "\xC3\xA4", "\xE2\x82\xAC", "\xC3\xB6", "\xC3\x9F", "\xC3\xBC"};
  std::vector<std::string> Chars;
  size_t Bytes = 0;
  for (size_t I = 0; Bytes < 250; ++I) {
    std::string C = Kinds[I % std::size(Kinds)];
    if (Bytes + C.size() > 250) C = "a";
    Chars.push_back(C);
    Bytes += C.size();
  }
  // The title's longest start of whole characters within AMax bytes.
  auto Head = [&](size_t AMax) {
    std::string H;
    for (const std::string& C : Chars) {
      if (H.size() + C.size() > AMax) break;
      H += C;
    }
    return H;
  };
  const std::string Title = Head(250);
  ASSERT_EQ(Title.size(), 250u);
  const std::string Clip = Program->Home().File(Title + ".mp4");
  vantrel::test::CopyMediaFile(vantrel::test::FixturePath("v.mp4"), Clip);
  {
    const TCnGermanLayout Layout;
    ASSERT_TRUE(Layout.Set()) << "setxkbmap (x11-xkb-utils) is needed";
    ASSERT_TRUE(AddThroughOpenDialog(Dpy, Main, Clip));
  }
  for (int Round = 0; Round < 2; ++Round) {
    SCOPED_TRACE(Round);
    const Window Progress = Convert();
    ASSERT_NE(Progress, 0u) << "the convert button started no conversion";
    ASSERT_TRUE(WaitForJobEnd(Dpy, Main, Progress, 150)) << "the conversion did not end";
    EXPECT_EQ(FindWindow(Dpy, "Error!"), 0u);
  }
  // The second name: " (2)" before the extension, the title shortened to fit 255 bytes.
  const std::string Second = Head(255 - 8) + " (2).mp4";
  EXPECT_EQ(FolderEntries(Folder), (std::vector<std::string>{Second, Title + ".mp4"}));
  for (const std::string& Name : {Title + ".mp4", Second}) {
    SCOPED_TRACE(Name.size());
    EXPECT_NEAR(std::atof(vantrel::test::FFProbeEntries(Folder + "/" + Name, "format=duration").c_str()), 2.0, 0.1);
  }
}

}  // namespace

// How a job ends when one of its files fails, driven only by pointer and keys under a
// window manager: the failure comes up as an error report naming it, the next file still
// converts, and nothing claims a success that was not.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/MakerService.h"
#include "tests/app/x11/X11ProgramRun.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/MadeOnce.h"
#include "tests/support/TempDir.h"

namespace {

using namespace vantrel::x11apptest;

// The main window's convert button.
constexpr int OutcConvertX = 659 + 45, OutcConvertY = 345 + 45;
// The "Error!" window's client area is 375 wide; its "Send" (92 x 25 at 164, 222 of a 255
// high area) keeps its place above the bottom edge when a long message makes it higher.

// A clip of Size with sound, one second, made with ffmpeg.
void OutcClip(const std::string& File, const std::string& Size) {
  const std::string Cmd = "ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i testsrc=size=" + Size +
                          ":rate=25:duration=1 -f lavfi -i sine=frequency=440:sample_rate=44100:duration=1 -c:a aac "
                          "-shortest -c:v libx264 -pix_fmt yuv420p {out}";
  ASSERT_TRUE(vantrel::test::MadeOnceAs(Cmd, File)) << Cmd;
}

std::string OutcProbe(const std::string& File, const std::string& Entries) {
  std::string Out = vantrel::test::CommandOutput("ffprobe -v error -show_entries " + Entries + " -of csv=p=0 '" +
                                                 File + "' 2>/dev/null");
  while (!Out.empty() && (Out.back() == '\n' || Out.back() == '\r')) Out.pop_back();
  return Out;
}

// How often Text occurs in All.
size_t OutcCount(const std::string& All, const std::string& Text) {
  size_t N = 0;
  for (size_t At = All.find(Text); At != std::string::npos; At = All.find(Text, At + Text.size())) ++N;
  return N;
}

class UserConversionOutcomes : public MainWindowTest {};

// The first file was replaced by a larger picture after it was added: the list still holds
// the old size, so the picture no longer fits the frame built for it and its conversion
// fails once it runs. The second file is untouched.
TEST_F(UserConversionOutcomes, AFailedFileIsReportedAndTheNextOneStillConverts) {
  const std::string Changed = Program->Home().File("changed.mp4");
  const std::string Good = Program->Home().File("good.mp4");
  OutcClip(Changed, "320x240");
  OutcClip(Good, "320x240");
  if (HasFatalFailure()) return;
  for (const std::string& File : {Changed, Good}) ASSERT_TRUE(AddThroughOpenDialog(Dpy, Main, File));
  OutcClip(Changed, "1280x960");
  if (HasFatalFailure()) return;

  const Window Progress = ClickMainForWindow(OutcConvertX, OutcConvertY, "Conversion");
  ASSERT_NE(Progress, 0u) << "the convert button started no conversion";
  const Window Report = WaitForWindow(Dpy, "Error!", 60);
  SaveCapture(CaptureScreen(Dpy), testing::TempDir() + "x11-outcome-failed-task.png");
  ASSERT_NE(Report, 0u) << "the failed file was not reported";
  // "Send" passes the report on as a mail link whose text is the message the report shows;
  // then the box after the report is acknowledged.
  ASSERT_TRUE(SendErrorReport(Dpy, Report)) << "Send left the report up";
  Window Box = 0;
  WaitUntil([&] { return (Box = FindOtherWindow(Dpy, "Vantrel", Main)) != 0; }, 20);
  ASSERT_NE(Box, 0u) << "no box after the report";
  EXPECT_TRUE(AcknowledgeBox(Dpy, Box));

  // The failed file took the conversion window with it; the next file converts on.
  EXPECT_TRUE(WaitForUnmap(Dpy, Progress, 20)) << "the conversion window stayed up after the failure";
  const std::string Folder = Program->Home().File("Documents/Quillmoor/Vantrel/Output");
  // The job's end opens the output folder, as a file of it was written.
  ASSERT_TRUE(WaitUntil([&] { return Program->OpenedPages().find(Folder) != std::string::npos; }, 60))
      << "the job did not end with its output folder: " << Program->OpenedPages();
  // The untouched clip whole: its one second of picture (single outputs carry no sound).
  EXPECT_EQ(OutcProbe(Folder + "/good.mp4", "stream=codec_type"), "video");
  EXPECT_NEAR(std::atof(OutcProbe(Folder + "/good.mp4", "format=duration").c_str()), 1.0, 0.1);
  EXPECT_EQ(FolderEntries(Folder), std::vector<std::string>{"good.mp4"}) << "the failed file left something";

  const std::string Pages = Program->OpenedPages();
  // The report's mail names the failure and the step that failed.
  const std::string Terminated = "Conversion%20terminated%20with%20error%3A%20";
  const size_t At = Pages.find(Terminated);
  ASSERT_NE(At, std::string::npos) << "the report does not say the conversion failed: " << Pages;
  // ...and why: the engine could not set up the picture's filters.
  EXPECT_NE(Pages.find("filters", At + Terminated.size()), std::string::npos) << "the report names no cause: " << Pages;
  EXPECT_NE(Pages.find("CLM_Terminate"), std::string::npos) << Pages;
  // Nothing tells of a success: the recommendation page came once, after the report, and no
  // notice about the outputs' sound (that ends a job of sound clips done whole) came up.
  EXPECT_EQ(OutcCount(Pages, vantrel::app::RecommendationPage), 1u) << Pages;
  EXPECT_FALSE(WaitUntil([&] { return FindOtherWindow(Dpy, "Vantrel", Main) != 0; }, 3))
      << "a box came up at the end of a job with a failed file";
}

}  // namespace

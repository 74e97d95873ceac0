// The shape of what a user converts, driven only by pointer and keys under a window
// manager: a crop typed in Edit beyond the picture is kept inside it and converts, and
// "Merge into one file" joins clips of different shapes, each in its own proportions, and
// the files of a disc title into the whole title.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <string>

#include "tests/app/x11/X11ProgramRun.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/JoinSources.h"
#include "tests/support/MadeOnce.h"
#include "tests/support/TempDir.h"

namespace {

using namespace vantrel::x11apptest;

// The main window's points: "Edit", the convert button and "Merge into
// one file" (in the bottom panel at 12, 348).
constexpr int ShapeEditX = 45, ShapeEditY = 212 + 45;
constexpr int ShapeConvertX = 659 + 45, ShapeConvertY = 345 + 45;
constexpr int ShapeMergeX = 12 + 448 + 8, ShapeMergeY = 348 + 50 + 10;
// The Edit dialog's client area (700 x 466): the left and top fields, OK.
constexpr int ShapeEditClientWidth = 700, ShapeEditClientHeight = 466;
constexpr int ShapeLeftFieldX = 110 + 25, ShapeTopFieldX = 288 + 25, ShapeCropFieldY = 352 + 10;
constexpr int ShapeSizeFieldY = 384 + 10;
constexpr int ShapeAspectX = 91 + 100, ShapeAspectY = 320 + 10;
constexpr int ShapeOkX = 508 + 42, ShapeOkY = 430 + 12;
// The "Error!" window's client area is 375 wide; its "Send" (92 x 25 at 164, 222 of a
// 255 high area) keeps its place above the bottom edge when a long message makes it higher.

// The output of a shell command, trailing line breaks removed.
std::string ShapeShell(const std::string& Cmd) {
  std::string Out = vantrel::test::CommandOutput(Cmd);
  while (!Out.empty() && (Out.back() == '\n' || Out.back() == '\r')) Out.pop_back();
  return Out;
}

std::string ShapeProbeVideo(const std::string& File, const std::string& Entries) {
  return ShapeShell("ffprobe -v error -select_streams v:0 -show_entries " + Entries + " -of csv=p=0 '" + File + "'");
}

// The bars at the left and right of the middle row of the picture at Seconds; -1, -1 when
// no picture of that size could be read there.
std::pair<int, int> ShapeSideBars(const std::string& File, double Seconds, int W, int H) {
  char At[32];
  std::snprintf(At, sizeof At, "%.3f", Seconds);
  const std::string Gray = ShapeShell("ffmpeg -nostdin -hide_banner -loglevel error -ss " + std::string(At) + " -i '" +
                                      File + "' -frames:v 1 -f rawvideo -pix_fmt gray -");
  if (Gray.size() < static_cast<size_t>(W) * H) return {-1, -1};
  auto Dark = [&](int X) { return static_cast<unsigned char>(Gray[(H / 2) * W + X]) < 48; };
  int L = 0, R = 0;
  while (L < W && Dark(L)) ++L;
  while (R < W && Dark(W - 1 - R)) ++R;
  return {L, R};
}

// A white clip of Size with sound, one second, made with ffmpeg.
void ShapeWhiteClip(const std::string& File, const std::string& Size, const std::string& More = "") {
  const std::string Cmd = "ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i color=c=white:size=" + Size +
                          ":rate=25:duration=1 -f lavfi -i sine=frequency=440:sample_rate=44100:duration=1 -c:a aac "
                          "-shortest " + More + " -c:v libx264 -pix_fmt yuv420p {out}";
  ASSERT_TRUE(vantrel::test::MadeOnceAs(Cmd, File)) << Cmd;
}

class UserConvertShape : public MainWindowTest {
 protected:
  // "Edit" for the list's current file; the editor once its fields hold the picture's size,
  // with its client area's corner in EB, ET.
  Window OpenEditor(int& EB, int& ET) {
    ClickMain(ShapeEditX, ShapeEditY);
    const Window Edit = WaitForWindow(Dpy, "Edit", 20);
    if (!Edit) return 0;
    WaitForPaintedCaption(Dpy, Edit, 8);
    const TClientOrigin O = ClientOrigin(Dpy, Edit, ShapeEditClientWidth, ShapeEditClientHeight);
    EB = O.Border;
    ET = O.Top;
    WaitUntil([&] { return CaptureWindow(Dpy, Edit).At(EB + ShapeOkX, ET + ShapeOkY) != 0; }, 10);
    // The previews open the file before the fields take its size: once the source preview
    // shows the white picture, the fields stand still with it.
    WaitUntil([&] { return (CaptureWindow(Dpy, Edit).At(EB + 20 + 160, ET + 35 + 111) & 0xFFFFFF) == 0xFFFFFF; }, 30);
    SteadyCapture(Dpy, Edit, EB + ShapeLeftFieldX - 30, ET + ShapeCropFieldY - 10, ShapeTopFieldX - ShapeLeftFieldX + 60,
                  ShapeSizeFieldY - ShapeCropFieldY + 20);
    return Edit;
  }
  // Types Text over what a field of the editor holds.
  void TypeIntoField(Window Edit, int X, int Y, const char* Text) {
    ClickAt(Dpy, Edit, X, Y);
    EXPECT_TRUE(WaitForFocus(Dpy, Edit, 10)) << "the editor never took the keyboard focus";
    PressKeys(Dpy, "End");
    for (int I = 0; I < 5; ++I) PressKeys(Dpy, "BackSpace");
    EXPECT_TRUE(TypeText(Dpy, Text));
  }

  // Checks "Merge into one file": clicked until its box shows the blue check.
  void CheckMerge() {
    auto Checked = [&] {
      const uint32_t P = CaptureWindow(Dpy, Main).At(Border + ShapeMergeX, ClientTop + ShapeMergeY);
      return (P & 0xFF) > 0xA0 && ((P >> 16) & 0xFF) < 0x80;
    };
    for (int I = 0; I < 3 && !Checked(); ++I) {
      ClickMain(ShapeMergeX, ShapeMergeY);
      WaitUntil(Checked, 2);
    }
    ASSERT_TRUE(Checked()) << "\"Merge into one file\" does not show checked";
  }

  // The convert button, then the job's end, a notice at its end acknowledged with Return.
  void ConvertAndWait() {
    const Window Progress = ClickMainForWindow(ShapeConvertX, ShapeConvertY, "Conversion");
    if (!Progress) SaveCapture(CaptureScreen(Dpy), testing::TempDir() + "x11-convert-shape-no-conversion.png");
    ASSERT_NE(Progress, 0u) << "the convert button started no conversion";
    const bool Ended = WaitForJobEnd(Dpy, Main, Progress, 150);
    ASSERT_TRUE(Ended) << "the conversion did not end within 150 s";
  }

  // "Merge into one file" checked, the files converted: the joined file in AJoined.
  void MergeAndConvert(std::string& AJoined) {
    CheckMerge();
    if (HasFatalFailure()) return;
    ConvertAndWait();
    if (HasFatalFailure()) return;
    const std::string Folder = Program->Home().File("Documents/Quillmoor/Vantrel/Output");
    AJoined = ShapeShell("ls -d '" + Folder + "'/Joined.* | head -1");
    ASSERT_FALSE(AJoined.empty()) << "no joined file";
  }
};

TEST_F(UserConvertShape, ACropTypedBeyondThePictureInEditIsKeptInsideAndConverts) {
  const std::string Source = Program->Home().File("wide.mp4");
  ShapeWhiteClip(Source, "640x360");
  ASSERT_TRUE(AddThroughOpenDialog(Dpy, Main, Source));

  int EB = 0, ET = 0;
  const Window Edit = OpenEditor(EB, ET);
  ASSERT_NE(Edit, 0u) << "\"Edit\" opened no editor";
  // Left 640 and top 360 on a 640 x 360 picture, typed over what the fields hold.
  TypeIntoField(Edit, EB + ShapeLeftFieldX, ET + ShapeCropFieldY, "640");
  TypeIntoField(Edit, EB + ShapeTopFieldX, ET + ShapeCropFieldY, "360");
  SaveCapture(CaptureWindow(Dpy, Edit), testing::TempDir() + "x11-convert-shape-crop.png");
  // The fields show a crop inside the picture, as far right and down as it goes.
  const struct {
    const char* Name;
    int X, Y;
    std::string Shows;
  } Fields[] = {{"left", ShapeLeftFieldX, ShapeCropFieldY, "638"},
                {"top", ShapeTopFieldX, ShapeCropFieldY, "358"},
                {"width", ShapeLeftFieldX, ShapeSizeFieldY, "2"},
                {"height", ShapeTopFieldX, ShapeSizeFieldY, "2"}};
  for (const auto& F : Fields) {
    std::string Shown;
    WaitUntil([&] { return (Shown = CopiedFieldText(Dpy, Edit, EB + F.X, ET + F.Y)) == F.Shows; }, 30);
    EXPECT_EQ(Shown, F.Shows) << F.Name;
  }
  ClickAt(Dpy, Edit, EB + ShapeOkX, ET + ShapeOkY);
  ASSERT_TRUE(WaitForUnmap(Dpy, Edit, 20)) << "OK left the editor up";

  ConvertAndWait();
  if (HasFatalFailure()) return;
  const std::string Output = Program->Home().File("Documents/Quillmoor/Vantrel/Output/wide.mp4");
  const std::string Shape = ShapeProbeVideo(Output, "stream=width,height");
  ASSERT_FALSE(Shape.empty()) << "no output: the crop was refused or failed";
  // The frame of "MP4 H.264/AAC", the default format.
  EXPECT_EQ(Shape, "1280,720");
  EXPECT_NE(ShapeProbeVideo(Output, "stream=nb_frames"), "0");
}

TEST_F(UserConvertShape, MergingClipsOfDifferentShapesKeepsEachInItsProportions) {
  const std::string Wide = Program->Home().File("wide.mp4");
  const std::string Pal = Program->Home().File("pal.mp4");
  const std::string Portrait = Program->Home().File("portrait.mp4");
  ShapeWhiteClip(Wide, "640x360");
  ShapeWhiteClip(Pal, "720x576", "-vf setsar=16/15");
  ShapeWhiteClip(Portrait, "360x640");
  for (const std::string& File : {Wide, Pal, Portrait}) {
    ASSERT_TRUE(AddThroughOpenDialog(Dpy, Main, File));
  }
  std::string Joined;
  MergeAndConvert(Joined);
  if (HasFatalFailure()) return;
  const std::string Size = ShapeProbeVideo(Joined, "stream=width,height,sample_aspect_ratio");
  int W = 0, H = 0;
  ASSERT_EQ(std::sscanf(Size.c_str(), "%d,%d", &W, &H), 2) << Size;
  EXPECT_NE(Size.find(",1:1"), std::string::npos) << Size;
  const double Frame = static_cast<double>(W) / H;
  // Each clip shown at the frame's height is its display aspect x H wide.
  const struct {
    double At, Aspect;
  } Parts[] = {{0.5, 16.0 / 9.0}, {1.5, 4.0 / 3.0}, {2.5, 9.0 / 16.0}};
  for (const auto& P : Parts) {
    SCOPED_TRACE(P.At);
    const double Bar = P.Aspect >= Frame ? 0 : (W - H * P.Aspect) / 2;
    const auto [L, R] = ShapeSideBars(Joined, P.At, W, H);
    ASSERT_GE(L, 0) << "no picture could be read from the joined file";
    EXPECT_NEAR(L, Bar, 4);
    EXPECT_NEAR(R, Bar, 4);
  }
}

// The two VOB files of a PAL disc title, the first ending inside a key interval and inside
// a picture's data, added through the open dialog and merged: the output holds every
// picture of the title, in order.
TEST_F(UserConvertShape, TheVobFilesOfADiscTitleMergeIntoTheWholeTitle) {
  const vantrel::test::TJoinSources Title = vantrel::test::JoinSourcesNamed("pal");
  ASSERT_EQ(Title.Files.size(), 2u);
  const std::vector<int> Expected = vantrel::test::JoinExpectedNumbers(Title);
  ASSERT_FALSE(Expected.empty());
  const char* const Names[] = {"VTS_01_1.VOB", "VTS_01_2.VOB"};
  for (size_t I = 0; I < 2; ++I) {
    const std::string File = Program->Home().File(Names[I]);
    std::filesystem::copy_file(Title.Files[I], File, std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(AddThroughOpenDialog(Dpy, Main, File));
  }
  std::string Joined;
  MergeAndConvert(Joined);
  if (HasFatalFailure()) return;
  const std::vector<int> Numbers = vantrel::test::TranscodePictureNumbers(Joined, 10);
  ASSERT_FALSE(Numbers.empty()) << "no picture could be read from the joined file";
  // Every picture of the title, none going back; a picture may stand for longer where the
  // output's rate is higher than the title's.
  for (size_t I = 1; I < Numbers.size(); ++I) EXPECT_GE(Numbers[I], Numbers[I - 1]) << "picture " << I;
  std::vector<int> Shown = Numbers;
  Shown.erase(std::unique(Shown.begin(), Shown.end()), Shown.end());
  EXPECT_EQ(vantrel::test::JoinNumbersDiffer(Shown, Expected), "");
}

TEST_F(UserConvertShape, ACropShownAt4To3FillsTheFramesHeightWithSquareSamples) {
  const std::string Source = Program->Home().File("wide.mp4");
  ShapeWhiteClip(Source, "640x360");
  ASSERT_TRUE(AddThroughOpenDialog(Dpy, Main, Source));
  int EB = 0, ET = 0;
  const Window Edit = OpenEditor(EB, ET);
  ASSERT_NE(Edit, 0u) << "\"Edit\" opened no editor";
  // 400 x 280 from 120, 40, shown 4:3 (the third choice).
  TypeIntoField(Edit, EB + ShapeLeftFieldX, ET + ShapeCropFieldY, "120");
  TypeIntoField(Edit, EB + ShapeTopFieldX, ET + ShapeCropFieldY, "40");
  TypeIntoField(Edit, EB + ShapeLeftFieldX, ET + ShapeSizeFieldY, "400");
  TypeIntoField(Edit, EB + ShapeTopFieldX, ET + ShapeSizeFieldY, "280");
  // The choices drop below the field: they show once the screen there changes, and have
  // gone again once it changes back.
  const auto [EditX, EditY] = RootOrigin(Dpy, Edit);
  const int ListX = EditX + EB + ShapeAspectX - 40, ListY = EditY + ET + ShapeAspectY + 12;
  const TCapture Closed = CaptureScreen(Dpy);
  ClickAt(Dpy, Edit, EB + ShapeAspectX, ET + ShapeAspectY);
  ASSERT_TRUE(WaitUntil([&] { return ChangedPixels(Closed, CaptureScreen(Dpy), ListX, ListY, 80, 30) > 100; }, 30))
      << "the aspect choices did not open";
  const TCapture Open = SteadyCapture(Dpy, DefaultRootWindow(Dpy), ListX, ListY, 80, 30);
  PressKeys(Dpy, "Down");
  PressKeys(Dpy, "Down");
  PressKeys(Dpy, "Return");
  EXPECT_TRUE(WaitUntil([&] { return ChangedPixels(Open, CaptureScreen(Dpy), ListX, ListY, 80, 30) > 100; }, 30))
      << "Return left the aspect choices open";
  SaveCapture(CaptureWindow(Dpy, Edit), testing::TempDir() + "x11-convert-shape-4x3.png");
  ClickAt(Dpy, Edit, EB + ShapeOkX, ET + ShapeOkY);
  ASSERT_TRUE(WaitForUnmap(Dpy, Edit, 20)) << "OK left the editor up";

  ConvertAndWait();
  if (HasFatalFailure()) return;
  const std::string Output = Program->Home().File("Documents/Quillmoor/Vantrel/Output/wide.mp4");
  const std::string Size = ShapeProbeVideo(Output, "stream=width,height,sample_aspect_ratio");
  int W = 0, H = 0;
  ASSERT_EQ(std::sscanf(Size.c_str(), "%d,%d", &W, &H), 2) << Size;
  EXPECT_NE(Size.find(",1:1"), std::string::npos) << Size;
  // The default format's frame is wider than 4:3: the 4:3 picture fills its height
  // between bars at the sides.
  ASSERT_GT(W * 3, H * 4) << Size;
  const double Bar = (W - H * 4.0 / 3.0) / 2;
  const auto [L, R] = ShapeSideBars(Output, 0.5, W, H);
  ASSERT_GE(L, 0) << "no picture could be read from the output";
  EXPECT_NEAR(L, Bar, 4);
  EXPECT_NEAR(R, Bar, 4);
}

TEST_F(UserConvertShape, MergingASongIntoAVideoIsRefusedBeforeAnythingIsWritten) {
  const std::string Clip = Program->Home().File("wide.mp4");
  ShapeWhiteClip(Clip, "640x360");
  const std::string Song = Program->Home().File("song.mp3");
  const std::string Cmd = "ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i "
                          "sine=frequency=440:sample_rate=44100:duration=1 -c:a libmp3lame '" + Song + "'";
  ASSERT_EQ(std::system(Cmd.c_str()), 0);
  for (const std::string& File : {Clip, Song}) {
    ASSERT_TRUE(AddThroughOpenDialog(Dpy, Main, File));
  }
  CheckMerge();
  if (HasFatalFailure()) return;
  ClickMain(ShapeConvertX, ShapeConvertY);
  // The error report comes up instead of the conversion: no progress window shows.
  const Window Report = WaitForWindow(Dpy, "Error!", 30);
  SaveCapture(CaptureScreen(Dpy), testing::TempDir() + "x11-convert-shape-song-join.png");
  EXPECT_EQ(FindWindow(Dpy, "Conversion"), 0u) << "the job started";
  ASSERT_NE(Report, 0u) << "the refusal was not reported";
  // Its "Send" passes the message on as a mail whose text is the message the report shows.
  // Then the box after the report is acknowledged.
  ASSERT_TRUE(SendErrorReport(Dpy, Report)) << "Send left the report up";
  Window Box = 0;
  WaitUntil([&] { return (Box = FindOtherWindow(Dpy, "Vantrel", Main)) != 0; }, 20);
  ASSERT_NE(Box, 0u) << "no box after the report";
  EXPECT_TRUE(AcknowledgeBox(Dpy, Box));
  const std::string Named = "%22song.mp3%22%20has%20no%20video%20and%20cannot%20be%20joined%20into%20a%20video%20file";
  EXPECT_TRUE(WaitUntil([&] { return Program->OpenedPages().find(Named) != std::string::npos; }, 10))
      << "the message does not name the song: " << Program->OpenedPages();
  EXPECT_EQ(FindWindow(Dpy, "Conversion"), 0u) << "the job started";
  const std::string Folder = Program->Home().File("Documents/Quillmoor/Vantrel/Output");
  EXPECT_EQ(ShapeShell("ls -A '" + Folder + "' 2>/dev/null"), "") << "the refused job wrote files";
}

}  // namespace

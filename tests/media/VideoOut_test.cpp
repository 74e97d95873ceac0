// What the video path says of the pictures it drops, repeats or sees change their size:
// the "*** drop!" and "*** N dup!" lines at the highest verbosity, the counts of the report
// line while a handler listens, and the line of a change of the picture size, after which
// the output keeps its own size, or the conversion ends when its stream cannot follow.
#include <algorithm>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/FileUtils.h"
#include "tests/media/TaskTestEngine.h"
#include "tests/support/TranscodeProbe.h"

using namespace vantrel::media;
using vantrel::test::FFProbeEntries;
using vantrel::test::TranscodeCountFrames;

namespace {

struct TLoggedLine {
  TLogLevel Level;
  std::string Text;
};

class VideoOutTest : public vantrel::test::TTaskTest {
 protected:
  void SetUp() override {
    TTaskTest::SetUp();
    Logger->OnLog = [this](TObject*, Cardinal, TLogLevel ALevel, const String& AMsg) {
      std::lock_guard<std::mutex> L(LinesLock);
      Logged.push_back({ALevel, AMsg});
    };
  }

  // Converts AInput into AOutput with AOptions in a new task of verbosity AVerbose; whether
  // it finished.
  bool Convert(const char* AInput, const std::string& AOutput, TOutputOptions AOptions, Integer AVerbose = 1) {
    T = CreateOwned<vantrel::test::TTestTask>(8);
    T->SetVerbose(AVerbose);
    {
      std::lock_guard<std::mutex> L(LinesLock);
      Logged.clear();
    }
    if (!OpenInput(Fixture(AInput)) || !T->OpenOutput(AOutput, &AOptions)) {
      ADD_FAILURE() << T->LastErrMsg();
      return false;
    }
    T->StartConvert(false);
    return T->Finished() && !T->FatalException();
  }
  // The lines logged that are AText exactly, at ALevel (at any other level: counted in
  // AElsewhere).
  int Count(const std::string& AText, TLogLevel ALevel, int* AElsewhere = nullptr) {
    std::lock_guard<std::mutex> L(LinesLock);
    int N = 0;
    for (const TLoggedLine& Line : Logged) {
      if (Line.Text != AText) continue;
      if (Line.Level == ALevel)
        ++N;
      else if (AElsewhere)
        ++*AElsewhere;
    }
    return N;
  }
  std::vector<TLoggedLine> LinesWith(const std::string& APart) {
    std::lock_guard<std::mutex> L(LinesLock);
    std::vector<TLoggedLine> R;
    for (const TLoggedLine& Line : Logged)
      if (Line.Text.find(APart) != std::string::npos) R.push_back(Line);
    return R;
  }
  static TOutputOptions VideoOnly(const char* ACodec) {
    TOutputOptions O;
    O.VideoCodec = ACodec;
    O.DisableAudio = true;
    return O;
  }

  std::vector<TLoggedLine> Logged;  // guarded by LinesLock
};

// The light clip (25 pictures at 25 fps) at 50 fps repeats every picture and at 12.5 fps
// drops every other one: at verbosity 3 each repeat and each drop has its line, at
// verbosity 2 none has, while the counts are the same.
TEST_F(VideoOutTest, DropsAndRepeatsAreToldAtVerbosityThree) {
  const int InFrames = TranscodeCountFrames(Fixture("hook-light.avi"));
  ASSERT_GT(InFrames, 0);
  const struct {
    const char* Rate;
    Integer Verbose;
  } Cases[] = {{"50", 3}, {"12.5", 3}, {"50", 2}, {"12.5", 2}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string(C.Rate) + " fps, verbosity " + std::to_string(C.Verbose));
    TOutputOptions O = VideoOnly("mpeg4");
    O.FrameRate = C.Rate;
    const std::string Out = Dir.File(std::string("rate-") + C.Rate + "-" + std::to_string(C.Verbose) + ".mp4");
    ASSERT_TRUE(Convert("hook-light.avi", Out, O, C.Verbose)) << T->FatalMessage();
    const int OutFrames = TranscodeCountFrames(Out);
    const int Repeats = std::max(OutFrames - InFrames, 0), Drops = std::max(InFrames - OutFrames, 0);
    ASSERT_GT(Repeats + Drops, 0);
    EXPECT_EQ(T->Fnb_frames_dup, Repeats);
    EXPECT_EQ(T->Fnb_frames_drop, Drops);
    int Elsewhere = 0;
    const int DupLines = Count("*** 1 dup!", llVerbose, &Elsewhere);
    const int DropLines = Count("*** drop!", llVerbose, &Elsewhere);
    EXPECT_EQ(Elsewhere, 0);
    EXPECT_EQ(DupLines, C.Verbose > 2 ? Repeats : 0);
    EXPECT_EQ(DropLines, C.Verbose > 2 ? Drops : 0);
  }
}

// Pictures 10 to 14 of the gap clip are missing: at a constant rate the picture before
// the gap fills it. With a handler and a report after every packet, the report line with
// the counts is logged once, when the repeats are new; without any repeat it never is.
TEST_F(VideoOutTest, ReportLineWithTheCountsIsLoggedOncePerChangeWhileAHandlerListens) {
  const int InFrames = TranscodeCountFrames(Fixture("sync-gap.mkv"));
  ASSERT_GT(InFrames, 0);
  const struct {
    const char* Output;
    bool Gap;
  } Cases[] = {{"gap.mp4", true}, {"plain.mp4", false}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Output);
    Int64 Clock = 1000000;
    int Reports = 0;
    TOutputOptions O = VideoOnly("mpeg4");
    O.FrameRate = "25";
    const std::string Out = Dir.File(C.Output);
    T = CreateOwned<vantrel::test::TTestTask>(8);
    T->Clock = [&Clock] { return Clock += 600000; };
    T->OnProgress = [&Reports](TObject*, Integer, Integer, Integer, Single, Single, Int64, Int64, Int64) {
      ++Reports;
    };
    {
      std::lock_guard<std::mutex> L(LinesLock);
      Logged.clear();
    }
    ASSERT_TRUE(OpenInput(Fixture(C.Gap ? "sync-gap.mkv" : "hook-light.avi")));
    ASSERT_TRUE(T->OpenOutput(Out, &O)) << T->LastErrMsg();
    T->StartConvert(false);
    ASSERT_TRUE(T->Finished()) << T->FatalMessage();
    ASSERT_GT(Reports, 10);
    const auto Lines = LinesWith(" dup=");
    if (!C.Gap) {
      EXPECT_TRUE(Lines.empty());
      continue;
    }
    const int Repeats = TranscodeCountFrames(Out) - InFrames;
    ASSERT_GT(Repeats, 0);
    ASSERT_EQ(Lines.size(), 1u);
    EXPECT_EQ(Lines[0].Level, llVerbose);
    EXPECT_NE(Lines[0].Text.find("bitrate="), std::string::npos) << Lines[0].Text;
    const std::string Tail = " dup=" + std::to_string(Repeats) + " drop=0";
    EXPECT_EQ(Lines[0].Text.substr(Lines[0].Text.size() - std::min(Lines[0].Text.size(), Tail.size())), Tail);
  }
}

// The MPEG-2 clip's pictures change from 160x120 4:2:0 to 320x240 4:2:2 half-way. The
// change is told once, whether a filter chain runs or not, and every output follows it
// and keeps its size: one scaled from the start, one converted to another pixel format by
// its chain, one of the first part's size and format, and one whose chain crops or pads
// by so many pixels of the first part's pictures (the pictures after the change reach it
// at that size).
TEST_F(VideoOutTest, ChangeOfThePictureSizeIsToldAndFollowed) {
  const std::string Clip = Fixture("size-change.m2v");
  const int InFrames = TranscodeCountFrames(Clip);
  std::istringstream Second(FFProbeEntries(Fixture("size-change-b.m2v"), "stream=width,height,pix_fmt", "v:0"));
  std::string W, H, Fmt;
  Second >> W >> H >> Fmt;
  ASSERT_FALSE(Fmt.empty());
  const std::string Changed = "Input Stream #0.0 frame size changed to " + W + "x" + H + ", " + Fmt;

  const struct {
    const char* Name;
    const char* Codec;
    const char* Size;
    const char* Filters;
    const char* Ext;
    bool Finishes;
    int Width, Height;
  } Cases[] = {
      {"scaled", "mpeg4", "96x72", "", "", true, 96, 72},
      {"scaled-filtered", "mpeg4", "96x72", "hflip", "", true, 96, 72},
      {"format-filtered", "libx264", "", "hflip", "pix_fmt=yuv444p", true, 160, 120},
      {"unscaled", "mpeg4", "", "", "", true, 160, 120},
      {"unscaled-filtered", "mpeg4", "", "hflip", "", true, 160, 120},
      {"cropped", "mpeg4", "", "crop=144:120:8:0", "", true, 144, 120},
      {"padded", "mpeg4", "", "pad=176:120:8:0", "", true, 176, 120},
      {"padded-scaled", "libx264", "", "pad=176:136:8:8,scale=96:72", "", true, 96, 72},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TOutputOptions O = VideoOnly(C.Codec);
    O.FrameSize = C.Size;
    O.VideoFilters = C.Filters;
    O.ExtOptions = C.Ext;
    const std::string Out = Dir.File(std::string(C.Name) + ".mkv");
    EXPECT_EQ(Convert("size-change.m2v", Out, O), C.Finishes) << T->FatalMessage();
    int Elsewhere = 0;
    EXPECT_EQ(Count(Changed, llQuiet, &Elsewhere), 1);
    EXPECT_EQ(Elsewhere, 0);
    if (!C.Finishes) {
      EXPECT_TRUE(T->FatalException());
      EXPECT_FALSE(FileExists(Out));
      continue;
    }
    EXPECT_EQ(TranscodeCountFrames(Out), InFrames);
    std::istringstream Sizes(FFProbeEntries(Out, "frame=width,height", "v:0"));
    int FrameW, FrameH, Frames = 0;
    while (Sizes >> FrameW >> FrameH) {
      SCOPED_TRACE(Frames);
      EXPECT_EQ(FrameW, C.Width);
      EXPECT_EQ(FrameH, C.Height);
      ++Frames;
    }
    EXPECT_EQ(Frames, InFrames);
  }
}

// A joined clip's chain is made for its own pictures and asked for the size the first
// chain gave; a chain that grows the picture again ("pad") gives the first clip's pictures
// at another size than the encoder takes: the conversion ends instead of writing them
// misread, and leaves no file.
TEST_F(VideoOutTest, PicturesOfAnotherSizeThanTheEncodersAreNeverEncoded) {
  for (const char* In : {"task-a.avi", "v.mp4"}) ASSERT_TRUE(OpenInput(Fixture(In))) << T->LastErrMsg();
  TOutputOptions O = VideoOnly("mpeg4");
  O.Join = true;
  O.VideoFilters = "pad=iw+20:ih";
  const std::string Out = Dir.File("joined.mkv");
  ASSERT_TRUE(T->OpenOutput(Out, &O)) << T->LastErrMsg();
  T->StartConvert(false);
  EXPECT_FALSE(T->Finished());
  EXPECT_TRUE(T->FatalException());
  EXPECT_FALSE(FileExists(Out));
}

}  // namespace

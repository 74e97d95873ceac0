// The "File Information" dialog: the texts of its values, what a probed file fills in,
// what a file that cannot be read gives, and that no probed file stays open.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/clip_Times.h"
#include "app/main_FileList.h"
#include "app/fileinfo.h"
#include "app/main.h"
#include "media/FFDecode.h"
#include "platform/rtl/NumConv.h"
#include "skin/controls/SkinCtrls.h"
#include "skin/core/data/SkinData.h"
#include "tests/support/MadeOnce.h"
#include "tests/support/ProbeFixtures.h"
#include "tests/support/RealTimeModal.h"
#include "tests/support/TestPaths.h"
#include "tests/support/UiFormsFixture.h"
#include "tools/skingen/SkinGenSpec.h"

using namespace vantrel::app;
using vantrel::media::TAVRational;
using vantrel::media::TFFDecoder;

// Checks the text helpers as plain functions, then drives a real dialog through the fixture below.
// The fixture's setup loads the decoder libraries and creates the form; its Read helper probes a
// fixture file into the form's labels and checks that the decoder holds no file afterwards.
// Expected values come from ffprobe where the media decides them, and from literals where wording
// or rounding is the point. Failures show up in the shared state, whose action log and error
// reports the probing functions fill.
TEST(FileInfoTexts, FrameRatesBitRatesAndLengths) {
  // Halves go to the even number: 5/2 = 2.5 gives 2 but 7/2 = 3.5 gives 4, while 30000/1001 =
  // 29.97 gives 30. The rates -1/-1, 0/1 and 25/0 give an empty text.
  struct RateCase {
    TAVRational Rate;
    const char* Text;
  } Rates[] = {{{30000, 1001}, "30 fps"}, {{25, 1}, "25 fps"}, {{5, 2}, "2 fps"}, {{7, 2}, "4 fps"},
               {{-1, -1}, ""},          {{0, 1}, ""},        {{25, 0}, ""}};
  for (const RateCase& C : Rates) {
    SCOPED_TRACE(testing::Message() << C.Rate.num << "/" << C.Rate.den);
    EXPECT_EQ(FrameRateText(C.Rate), C.Text);
  }
  // The division by 1000 drops the rest, so 1499999 shows 1499 and 999 shows 0 Kb. Zero and
  // negative rates get words in place of a number.
  struct BitCase {
    Integer BitRate;
    const char* Text;
  } Bits[] = {{1499999, "1499 Kb"}, {128000, "128 Kb"}, {999, "0 Kb"}, {0, "is not preseted"}, {-1, "is not preseted"}};
  for (const BitCase& C : Bits) {
    SCOPED_TRACE(C.BitRate);
    EXPECT_EQ(BitRateText(C.BitRate), C.Text);
  }
  // Fractions of a second are dropped and a negative length shows as zero. Hours do not wrap at
  // 24: 360000000000 us is 360000 s, which is 100 hours.
  struct TimeCase {
    Int64 Us;
    const char* Text;
  } Times[] = {{-1, "00:00:00"}, {999999, "00:00:00"}, {3723000000, "01:02:03"}, {360000000000, "100:00:00"}};
  for (const TimeCase& C : Times) {
    SCOPED_TRACE(C.Us);
    EXPECT_EQ(FormatMicroseconds(C.Us), C.Text);
  }
}

// S is declared first, so it is built before the decoder and destroyed after it. GoogleTest makes
// a new fixture object for each test, so the log and the reports in State start empty.
class FileInfo : public testing::Test {
 protected:
  vantrel::uitest::FormsSession S;
  TFileInfoForm* Form = nullptr;
  TOwned<TFFDecoder> Decoder{TFFDecoder::Create(nullptr)};
  TMainUnitState State;

  void SetUp() override {
    // A fatal failure here keeps the test body from running, so no test uses Form while it is
    // still null.
    ASSERT_TRUE(Decoder->LoadAVLib("")) << Decoder->LastErrMsg();
    Application->CreateForm(Form);
  }
  bool Read(const std::string& Name) {
    const bool Ok = ReadFileInformation(*Form, *Decoder, vantrel::test::FixturePath(Name), State);
    // A non-fatal check, since the fatal kind cannot be used in a function that returns a value.
    // It covers successful and failed probes alike.
    EXPECT_EQ(Decoder->FileHandle(), nullptr) << "the probed file stays open";
    return Ok;
  }
  // ffprobe's value of one entry of the first stream of a kind.
  static std::string Probe(const std::string& Name, const std::string& Entry, const std::string& Streams) {
    // Streams is an ffprobe specifier that counts from zero within a kind, such as a:1 for the
    // second sound stream. The line break that ends ffprobe's output is cut off so that the value
    // can be joined to a unit and compared with a caption.
    std::string V = vantrel::test::FFProbeEntries(vantrel::test::FixturePath(Name), "stream=" + Entry, Streams);
    while (!V.empty() && (V.back() == '\n' || V.back() == '\r')) V.pop_back();
    return V;
  }
};

TEST_F(FileInfo, AVideoFillsEveryBoxAndAnAudioFileAfterItClearsTheVideoBoxes) {
  ASSERT_TRUE(Read("v.mp4"));
  EXPECT_EQ(Form->spSkinLabel2->Caption(), "v.mp4");
  EXPECT_EQ(Form->spSkinLabel3->Caption(), "00:00:02");
  EXPECT_EQ(Form->spSkinLabel1->Caption(), Probe("v.mp4", "width", "v:0") + "x" + Probe("v.mp4", "height", "v:0"));
  EXPECT_EQ(Form->spSkinLabel5->Caption(), "25 fps");
  const Integer VideoBits = StrToInt(Probe("v.mp4", "bit_rate", "v:0"));
  // Whole-number division drops the rest, as the bit rate cases above expect.
  EXPECT_EQ(Form->spSkinLabel4->Caption(), IntToStr(VideoBits / 1000) + " Kb");
  EXPECT_EQ(Form->spSkinLabel6->Caption(), Probe("v.mp4", "sample_rate", "a:0") + " Hz");
  EXPECT_EQ(Form->spSkinLabel7->Caption(), Probe("v.mp4", "channels", "a:0") + " channel");
  // Only some text is required here; the mono file below has its exact bit rate checked.
  EXPECT_NE(Form->spSkinLabel8->Caption(), "");
  EXPECT_TRUE(State.ErrorReports.empty());

  // The same form is read into again on purpose: the size, video bit rate and frame rate left by
  // v.mp4 must be emptied, not merely left unset.
  ASSERT_TRUE(Read("dec-mono.mp3"));
  EXPECT_EQ(Form->spSkinLabel2->Caption(), "dec-mono.mp3");
  EXPECT_EQ(Form->spSkinLabel7->Caption(), "1 channel");
  EXPECT_EQ(Form->spSkinLabel6->Caption(), Probe("dec-mono.mp3", "sample_rate", "a:0") + " Hz");
  EXPECT_EQ(Form->spSkinLabel8->Caption(), "64 Kb");
  for (TspSkinLabel* Box : {Form->spSkinLabel1, Form->spSkinLabel4, Form->spSkinLabel5}) {
    SCOPED_TRACE(Box->Name());
    EXPECT_EQ(Box->Caption(), "");
  }
}

// AAC sound in a transport stream, its first half second silent: the box shows the
// sound's bit rate as ffprobe shows it, not that of its first, small frames.
TEST_F(FileInfo, TheSoundsBitRateInATransportStreamIsTheOneFFProbeShows) {
  const std::string Clip = vantrel::test::QuietStartAacTs();
  ASSERT_FALSE(Clip.empty()) << "ffmpeg made no clip";
  ASSERT_TRUE(ReadFileInformation(*Form, *Decoder, Clip, State));
  const std::string Theirs = vantrel::test::FirstFFProbeEntry(Clip, "stream=bit_rate", "a:0");
  ASSERT_FALSE(Theirs.empty());
  const String Shown = Form->spSkinLabel8->Caption();
  // Size() is unsigned, so a text shorter than the suffix would make the subtraction below wrap
  // round.
  ASSERT_GE(Shown.size(), 3u) << Shown;
  ASSERT_EQ(Shown.substr(Shown.size() - 3), " Kb") << Shown;
  // Both sides are cut to whole thousands, so rates that are almost equal can differ by one:
  // 127999 gives 127 and 128001 gives 128.
  EXPECT_NEAR(StrToInt(Shown.substr(0, Shown.size() - 3)), StrToInt(Theirs) / 1000, 1) << Shown << " against " << Theirs;
}

TEST_F(FileInfo, TwoAudioStreamsShowTheSecond) {
  ASSERT_TRUE(Read("probe-2audio.mkv"));
  EXPECT_EQ(Form->spSkinLabel6->Caption(), Probe("probe-2audio.mkv", "sample_rate", "a:1") + " Hz");
  // The literal keeps the test from passing when both sides are merely empty before the unit.
  EXPECT_EQ(Form->spSkinLabel6->Caption(), "22050 Hz");
}

TEST_F(FileInfo, AnUnreadableFileLogsThreeLinesAndReportsWithoutTheDialog) {
  const std::string Missing = vantrel::test::FixtureDir() + "/no-such-file.mp4";
  EXPECT_FALSE(ReadFileInformation(*Form, *Decoder, Missing, State));
  EXPECT_EQ(Decoder->FileHandle(), nullptr);
  EXPECT_FALSE(Form->Visible());
  ASSERT_FALSE(Decoder->LastErrMsg().empty());
  ASSERT_EQ(State.ActionLog.size(), 3u);
  EXPECT_EQ(State.ActionLog[0], "");
  const String Stamped = State.ActionLog[1];
  // Only the end of the line is compared, because the line starts with the time of day.
  const String Tail = "-> File load error: " + Decoder->LastErrMsg();
  ASSERT_GE(Stamped.size(), Tail.size());
  EXPECT_EQ(Stamped.substr(Stamped.size() - Tail.size()), Tail);
  EXPECT_EQ(State.ActionLog[2], "");
  ASSERT_EQ(State.ErrorReports.size(), 1u);
  // The decoder's message follows the full stop directly, with no space between them.
  EXPECT_EQ(State.ErrorReports[0].Text, "The information for this media is unavailable." + Decoder->LastErrMsg());
  EXPECT_EQ(State.ErrorReports[0].Mark, "CLM_ProbeLoadFile");
}

TEST_F(FileInfo, TheCommandDoesNothingWithoutAnEntryAndReportsTheSelectedRowsFile) {
  // Rows count from 1, so row 1 of an empty list has no entry behind it.
  FileInformationForRow(*Form, *Decoder, State, 1);
  EXPECT_TRUE(State.ErrorReports.empty());
  EXPECT_TRUE(State.ActionLog.empty());
  EXPECT_FALSE(Form->Visible());
  // The second row's entry is the one read.
  TVideoFile First, Second;
  First.Source = vantrel::test::FixturePath("v.mp4");
  Second.Source = vantrel::test::FixtureDir() + "/no-such-file.mp4";
  State.VideoFiles = {First, Second};
  // Row 2 stands for index 1, the missing file. Reading index 0 would have opened v.mp4 and
  // reported no error.
  FileInformationForRow(*Form, *Decoder, State, 2);
  ASSERT_EQ(State.ErrorReports.size(), 1u);
  EXPECT_EQ(State.ErrorReports[0].Mark, "CLM_ProbeLoadFile");
  // Row 3 lies past the two entries, so the count of reports stays at one.
  FileInformationForRow(*Form, *Decoder, State, 3);
  EXPECT_EQ(State.ErrorReports.size(), 1u);
}

// A screen recording of 15 s written to a pipe as Matroska states no length: the dialog
// shows the length the list found when the file was added, as the grid does.
TEST_F(FileInfo, ARecordingThatStatesNoLengthShowsTheListsLength) {
  // Writing to "-" makes ffmpeg treat the output as a pipe it cannot seek in, so the Matroska
  // header cannot be completed with a duration at the end.
  const std::string Recording = vantrel::test::MadeOnce(
      "ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i testsrc=size=320x240:rate=25:duration=15 "
      "-f lavfi -i sine=frequency=440:sample_rate=48000:duration=15 -c:v libx264 -pix_fmt yuv420p -c:a aac "
      "-f matroska - > {out}",
      ".mkv");
  ASSERT_FALSE(Recording.empty()) << "ffmpeg made no recording";
  struct TNoWindow : TFileAddSeam {
    void ShowInfo(const String&) override {}
    void SetRowCount(Integer) override {}
  } Window;
  State.Profiles.push_back({"Profile", "id", "icon", {TFormat{}}});
  ASSERT_TRUE(AddMediaFile(State, *Decoder, Recording, Window));
  // Checked before the dialog opens, so that a wrong length in the list is not mistaken for a
  // fault of the dialog.
  ASSERT_EQ(FormatMicroseconds(State.VideoFiles[0].TrimmedLength), "00:00:15");  // the grid's length
  {
    vantrel::testsupport::RealTimeModal Modal;
    // The call below does not return while the dialog is modal, so the step hook has to close it.
    // Testing for mrNone sets the result just once, and the braces keep the hook alive for that
    // call alone.
    Modal.OnStep = [this] {
      if (Form->Visible() && Form->ModalResult() == mrNone) Form->SetModalResult(mrOk);
    };
    FileInformationForRow(*Form, *Decoder, State, 1);
  }
  EXPECT_EQ(Form->spSkinLabel3->Caption(), "00:00:15");
  EXPECT_TRUE(State.ErrorReports.empty());
}

// With the program's skin on its frame, the dialog's content (the two rows, the two groups
// and the button) stands as far from the left edge of the client area as from the right.
TEST_F(FileInfo, TheContentIsCentredInTheSkinnedWindow) {
  TOwned<TspSkinData> Skin = CreateOwned<TspSkinData>(nullptr);
  Skin->LoadFromFile(vantrel::test::BinDir() + "/" + vantrel::skingen::DefaultSkinFolder + "/" +
                     vantrel::skingen::SkinIniName);
  Form->BindSkin(Skin.get());
  ASSERT_TRUE(Read("v.mp4"));
  Form->Show();
  S.Session.PumpUntilIdle();
  EXPECT_EQ(Form->ClientWidth(), 338);
  // Left starts at the far right and Right at zero, so the first control replaces both and the
  // loop ends with the outer edges of all the controls.
  Integer Left = Form->ClientWidth(), Right = 0;
  for (Integer I = 0; I < Form->ControlCount(); ++I) {
    const TRect R = Form->Controls(I)->BoundsRect();
    Left = std::min(Left, R.Left);
    Right = std::max(Right, R.Right);
  }
  // Left is the left margin and the client width less Right is the right one. With 338 pixels,
  // content from 19 to 319 leaves 19 on each side; one pixel of difference is allowed for an odd
  // remainder.
  EXPECT_NEAR(Left, Form->ClientWidth() - Right, 1) << "content from " << Left << " to " << Right;
  Form->Hide();
}

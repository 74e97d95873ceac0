// The "Trim" dialog on a real player: a start marker dragged to a time sets the start the
// marker shows, and the trimmed part plays from its own first picture; a marker let go on
// a stopped or ended preview keeps the time where it stands; "Set start" and "Set end"
// take the picture on screen.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "app/clip.h"
#include "app/clip_Times.h"
#include "app/main_FileList.h"
#include "media/FFPlay.h"
#include "platform/ui/ExtCtrls.h"
#include "skin/controls/SkinBoxCtrls.h"
#include "tests/app/EditorHostFake.h"
#include "tests/media/PlayerTestKit.h"
#include "tests/support/PumpUntil.h"
#include "tests/support/TempDir.h"

using namespace vantrel::app;

namespace {

class ClipSeek : public vantrel::test::EditorDialogTest<TClipForm> {
 protected:
  void TearDown() override {
    vantrel::media::detail::SetPlayerShowHook(*Form->FFPlayer2, nullptr);
    EditorDialogTest<TClipForm>::TearDown();
  }
  // 4 s at 25 pictures a second, its first picture the only key frame, with sound.
  std::string MakeClip() {
    const std::string Clip = Temp.File("onekey.mp4");
    const std::string Cmd =
        "ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc=size=160x120:rate=25:duration=4 -f lavfi -i "
        "sine=duration=4 -c:v libx264 -g 1000 -keyint_min 1000 -sc_threshold 0 -c:a aac -shortest '" + Clip + "'";
    return std::system(Cmd.c_str()) == 0 ? Clip : std::string();
  }
  // Grabbed 6 pixels into the marker, dragged in five moves until its left is ATo, let go.
  void DragMarker(bool AStart, Integer ATo) {
    TImage* Marker = AStart ? Form->imgTrimLeft : Form->imgTrimRight;
    const Integer Grab = 6, From = Marker->Left();
    if (AStart) Form->imgTrimLeftMouseDown(nullptr, mbLeft, {}, Grab, 6);
    else Form->imgTrimRightMouseDown(nullptr, mbLeft, {}, Grab, 6);
    for (int Step = 1; Step <= 5; ++Step) {
      // Each move is in the marker's own coordinates, which move with it.
      const Integer X = Grab + From + (ATo - From) * Step / 5 - Marker->Left();
      if (AStart) Form->imgTrimLeftMouseMove(nullptr, {}, X, 6);
      else Form->imgTrimRightMouseMove(nullptr, {}, X, 6);
    }
    ASSERT_EQ(Marker->Left(), ATo);
    if (AStart) Form->imgTrimLeftMouseUp(nullptr, mbLeft, {}, Grab, 6);
    else Form->imgTrimRightMouseUp(nullptr, mbLeft, {}, Grab, 6);
  }
  std::vector<double> ShownPictures() {
    std::lock_guard<std::mutex> G(Lock);
    return Shown;
  }
  vantrel::test::TTempDir Temp;
  std::mutex Lock;
  std::vector<double> Shown;
};

}  // namespace

TEST_F(ClipSeek, AStartMarkerDraggedToTwoSecondsStartsThePartThere) {
  const std::string Clip = MakeClip();
  ASSERT_FALSE(Clip.empty());
  Host.Trim = {Clip, 0, 4000000};
  Form->Show();
  ASSERT_TRUE(Host.State.ErrorReports.empty()) << Host.State.ErrorReports[0].Text;
  ASSERT_GE(Form->FDuration, 4000000);
  ASSERT_LT(Form->FDuration, 4100000);
  const Integer Width = Form->videotrackbar2->Width();
  const Integer Target = TrimMarkerLeft(2000000, Form->FDuration, Width);
  const Int64 MarkerTime = TrimMarkerTime(Target, Form->FDuration, Width);
  ASSERT_GE(MarkerTime, 2000000);
  ASSERT_LT(MarkerTime, 2040000);

  // Grabbed 6 pixels into the marker and dragged in two moves to the 2 s place.
  const Integer Grab = 6, From = Form->imgTrimLeft->Left();
  Form->imgTrimLeftMouseDown(nullptr, mbLeft, {}, Grab, 6);
  Form->imgTrimLeftMouseMove(nullptr, {}, Grab + (Target - From) / 2, 6);
  Form->imgTrimLeftMouseMove(nullptr, {}, Grab + (Target - From) - (Target - From) / 2, 6);
  ASSERT_EQ(Form->imgTrimLeft->Left(), Target);
  Form->imgTrimLeftMouseUp(nullptr, mbLeft, {}, Grab, 6);
  ASSERT_TRUE(vantrel::testsupport::PumpUntil([&] { return !Form->Trim.StartMarkerReleased; },
                                              std::chrono::milliseconds(10000)));
  EXPECT_EQ(Form->TimeStart->Text(), "00:00:02");
  EXPECT_GE(Form->Trim.TrimStartTime, 2000000);
  EXPECT_LT(Form->Trim.TrimStartTime, 2100000);

  // Stopped, then the trimmed part: the first picture on screen is the one at its start.
  Form->StopButtonClick(nullptr);
  vantrel::media::detail::SetPlayerShowHook(*Form->FFPlayer2, [this](double APTS, Int64) {
    std::lock_guard<std::mutex> G(Lock);
    Shown.push_back(APTS);
  });
  Form->spSkinButton2Click(nullptr);
  ASSERT_TRUE(vantrel::testsupport::PumpUntil([&] { return ShownPictures().size() >= 3; },
                                              std::chrono::milliseconds(10000)));
  // The start is where the player stood at the next position after the release (the
  // release resumes playing): the picture on screen at that time comes first.
  EXPECT_NEAR(ShownPictures().front(), 0.04 * (Form->Trim.TrimStartTime / 40000), 0.001);
  EXPECT_GE(ShownPictures().front(), 2.0);
  Form->StopButtonClick(nullptr);
}

// The preview stopped with Stop, or played to its end (which stops it too): a marker
// dragged there and let go sets its time from where it stands, at once, and neither
// "Play trimmed part" nor OK changes it afterwards. On the 456-pixel bar a left of 124
// is track value Round(114 x 1000 / 456) = 250, one of 374 is Round(798.2) = 798.
TEST_F(ClipSeek, AMarkerLetGoOnAStoppedPreviewTakesTheTimeWhereItStands) {
  struct TCase {
    const char* Name;
    bool PlayToEnd;
    bool Start;
    Integer To;
    Int64 Value;
  };
  const TCase Cases[] = {{"stopped, the end marker", false, false, 374, 798},
                         {"stopped, the start marker", false, true, 124, 250},
                         {"at the end, the end marker", true, false, 374, 798},
                         {"at the end, the start marker", true, true, 124, 250}};
  const std::string Clip = Temp.File("count.mp4");
  ASSERT_TRUE(vantrel::test::MakeCountingClip(Clip, 2, 25));
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Host.Trim = {Clip, 0, 2000000};
    Host.Stores = 0;
    Form->Show();
    ASSERT_TRUE(Host.State.ErrorReports.empty()) << Host.State.ErrorReports[0].Text;
    ASSERT_EQ(Form->videotrackbar2->Width(), 456);
    if (C.PlayToEnd) {
      ASSERT_TRUE(vantrel::testsupport::PumpUntil([&] { return Form->Trim.TrimPlayState == vantrel::media::psStop; },
                                                  std::chrono::milliseconds(15000)));
    } else {
      Form->StopButtonClick(nullptr);
    }
    const Int64 Want = Form->FDuration * C.Value / 1000;
    DragMarker(C.Start, C.To);
    EXPECT_EQ(C.Start ? Form->Trim.TrimStartTime : Form->Trim.TrimEndTime, Want);
    EXPECT_EQ((C.Start ? Form->TimeStart : Form->TimeEnd)->Text(), FormatMicroseconds(Want));
    const Int64 Start = C.Start ? Want : 0, End = C.Start ? 2000000 : Want;
    // The part plays (it loops at its end): its times stay.
    Form->spSkinButton2Click(nullptr);
    const auto Until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    vantrel::testsupport::PumpUntil([&] { return std::chrono::steady_clock::now() >= Until; },
                                    std::chrono::milliseconds(5000));
    EXPECT_GT(Form->Trim.TrimCurrentPosition, 0) << "the part did not play";
    EXPECT_EQ(Form->Trim.TrimStartTime, Start);
    EXPECT_EQ(Form->Trim.TrimEndTime, End);
    Form->spSkinButton4Click(nullptr);  // OK
    EXPECT_EQ(Host.Stores, 1);
    EXPECT_EQ(Host.TrimmedLength_, End - Start);
    if (Form->Visible()) Form->Close();
  }
}

// Paused on a picture that is not a key frame, "Set start" takes the time that picture
// starts and "Set end" the time it ends (the next one's start): converted, the part's
// first and last pictures are the one on screen. Playing, "Set start" takes the time of
// a picture too, never one between two pictures.
TEST_F(ClipSeek, SetStartAndSetEndTakeThePictureOnScreen) {
  const std::string Clip = Temp.File("count.mp4");
  ASSERT_TRUE(vantrel::test::MakeCountingClip(Clip, 4, 25));
  Host.Trim = {Clip, 0, 4000000};
  Form->Show();
  ASSERT_TRUE(Host.State.ErrorReports.empty()) << Host.State.ErrorReports[0].Text;
  ASSERT_EQ(Form->FPictureLength, 40000);
  ASSERT_TRUE(vantrel::testsupport::PumpUntil([&] { return Form->Trim.TrimCurrentPosition > 1000000; },
                                              std::chrono::milliseconds(10000)));
  Form->PauseButtonClick(nullptr);
  ASSERT_TRUE(vantrel::testsupport::PumpUntil([&] { return Form->FFPlayer2->Paused(); }));
  const auto Until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
  vantrel::testsupport::PumpUntil([&] { return std::chrono::steady_clock::now() >= Until; });
  const int Picture = vantrel::test::CountingClipPicture(Form->FFPlayer2->CurrentFrame());
  ASSERT_GE(Picture, 25);
  ASSERT_LT(Picture, 99);
  Form->spSkinButton1Click(nullptr);  // "Set start"
  EXPECT_EQ(Form->Trim.TrimStartTime, Int64{Picture} * 40000);
  Form->spSkinButton3Click(nullptr);  // "Set end"
  EXPECT_EQ(Form->Trim.TrimEndTime, Int64{Picture + 1} * 40000);
  EXPECT_EQ(Form->Trim.TrimStartTime, Int64{Picture} * 40000);

  Form->PauseButtonClick(nullptr);  // plays on
  const auto Later = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
  vantrel::testsupport::PumpUntil([&] { return std::chrono::steady_clock::now() >= Later; });
  Form->spSkinButton1Click(nullptr);
  EXPECT_GT(Form->Trim.TrimStartTime, Int64{Picture} * 40000);
  EXPECT_EQ(Form->Trim.TrimStartTime % 40000, 0);
  Form->StopButtonClick(nullptr);
}

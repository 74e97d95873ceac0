// The "Trim" dialog on a real player: a start marker dragged to a time sets the start the
// marker shows, and the trimmed part plays from its own first picture; a marker let go on
// a stopped or ended preview takes the picture it shows there; "Set start" and "Set end"
// take the picture on screen, also after the preview played to its end or was stopped,
// and on a clip whose pictures do not come at a steady rate; a thumb let go always seeks.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "app/clip.h"
#include "app/clip_Times.h"
#include "app/main_FileList.h"
#include "media/FFPlay.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/win/Keyboard.h"
#include "skin/controls/SkinBoxCtrls.h"
#include "skin/controls/SkinCtrls.h"
#include "tests/app/EditorHostFake.h"
#include "tests/media/PlayerTestKit.h"
#include "tests/support/ProbeFixtures.h"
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
  // The number of the counting clip's picture on the preview; -1 without one.
  int PictureOnScreen() {
    TBitmap* B = Form->FFPlayer2->CurrentFrame();
    return B->Width() > 0 && B->Height() > 0 ? vantrel::test::CountingClipPicture(B) : -1;
  }
  // The preview open and paused on picture APicture, its position told to the dialog
  // (AAt: the picture's time).
  bool StandsOn(int APicture, Int64 AAt) {
    return Form->FFPlayer2->VideoState() && Form->FFPlayer2->Paused() && !Form->FFPlayer2->Seeking() &&
           PictureOnScreen() == APicture && Form->Trim.TrimCurrentPosition == AAt;
  }
  // The preview comes to stand paused on APicture (at the marker's or the thumb's place,
  // AWhere) and, long past the next picture's time, still stands on it.
  void StandsStillOn(int APicture, const char* AWhere) {
    ASSERT_TRUE(vantrel::testsupport::PumpUntil([&] { return StandsOn(APicture, APicture * Int64{40000}); },
                                                std::chrono::milliseconds(10000)))
        << "picture " << PictureOnScreen() << " on screen, " << APicture << " is at the " << AWhere;
    vantrel::testsupport::PumpFor(300);
    EXPECT_EQ(PictureOnScreen(), APicture) << "the paused preview moved on";
  }
  // The thumb dragged to the track value AValue and let go.
  void DragThumb(Integer AValue) {
    Form->videotrackbar2StartDragButton(nullptr);
    Form->videotrackbar2->SetValue(AValue);
    Form->videotrackbar2LastChange(nullptr);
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

// The preview stopped with Stop, or played to its end (where it stands paused): a marker
// dragged there and let go shows the picture at its place and leaves the preview paused
// on it (a stopped clip is opened paused there), and at once takes
// that picture: the start marker the time it starts, the end marker the time the next one
// starts, so that the part starts or ends with the picture shown. Neither "Play trimmed
// part" nor OK changes the times afterwards. The clip has 50
// pictures at 25 a second (ffprobe: 2.000000 s): picture n starts at n x 40 ms. On the
// 456-pixel bar a left of 124 is track value Round(114 x 1000 / 456) = 250 (0.5 s, inside
// picture 12), one of 374 is Round(798.2) = 798 (1.596 s, inside picture 39), one of 238
// is Round(500) = 500 (1 s, where picture 25 starts).
TEST_F(ClipSeek, AMarkerLetGoOnAStoppedPreviewTakesThePictureItShows) {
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
                         {"at the end, the start marker", true, true, 124, 250},
                         {"at the end, the end marker where a picture starts", true, false, 238, 500}};
  const std::string Clip = Temp.File("count.mp4");
  ASSERT_TRUE(vantrel::test::MakeCountingClip(Clip, 2, 25));
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Host.Trim = {Clip, 0, 2000000};
    Host.Stores = 0;
    Form->Show();
    ASSERT_TRUE(Host.State.ErrorReports.empty()) << Host.State.ErrorReports[0].Text;
    ASSERT_EQ(Form->videotrackbar2->Width(), 456);
    ASSERT_EQ(Form->FDuration, 2000000);
    if (C.PlayToEnd) {
      ASSERT_TRUE(vantrel::testsupport::PumpUntil([&] { return Form->Trim.TrimAtEnd; },
                                                  std::chrono::milliseconds(15000)));
    } else {
      Form->StopButtonClick(nullptr);
    }
    // The picture at the marker's time: the last one starting at or before it.
    const int Shown = static_cast<int>(2000000 * C.Value / 1000 / 40000);
    DragMarker(C.Start, C.To);
    ASSERT_NO_FATAL_FAILURE(StandsStillOn(Shown, "marker"));
    const Int64 Want = C.Start ? Shown * Int64{40000} : (Shown + 1) * Int64{40000};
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

// Played to its end, the preview stands paused on its last picture: the thumb dragged to
// a place shows the picture there, and "Set start" takes that picture's time, "Set end"
// the next one's, so that OK stores the part from the one picture to the other. Stopped,
// the thumb dragged opens the file paused at its place, and "Set start" takes the picture
// shown. The clip has 50 pictures at 25 a second: picture n starts at n x 40 ms.
TEST_F(ClipSeek, AfterTheEndOrAStopTheThumbShowsItsPictureAndSetStartSetEndTakeIt) {
  const std::string Clip = Temp.File("count.mp4");
  ASSERT_TRUE(vantrel::test::MakeCountingClip(Clip, 2, 25));
  Host.Trim = {Clip, 0, 2000000};
  Form->Show();
  ASSERT_TRUE(Host.State.ErrorReports.empty()) << Host.State.ErrorReports[0].Text;
  ASSERT_GE(Form->FDuration, 2000000);
  ASSERT_LT(Form->FDuration, 2100000);
  ASSERT_TRUE(vantrel::testsupport::PumpUntil([&] { return StandsOn(49, 49 * 40000); },
                                              std::chrono::milliseconds(15000)))
      << "after the end: picture " << PictureOnScreen() << ", position " << Form->Trim.TrimCurrentPosition;
  // The picture at the thumb's time: the last one starting at or before it.
  auto PictureAtValue = [&](Integer AValue) { return static_cast<int>(Form->FDuration * AValue / 1000 / 40000); };
  const Integer StartValue = 260, EndValue = 770;
  const int First = PictureAtValue(StartValue), Last = PictureAtValue(EndValue);
  ASSERT_LT(First, Last);

  DragThumb(StartValue);
  ASSERT_TRUE(vantrel::testsupport::PumpUntil([&] { return StandsOn(First, First * Int64{40000}); },
                                              std::chrono::milliseconds(10000)))
      << "picture " << PictureOnScreen() << " on screen, " << First << " is at the thumb";
  Form->spSkinButton1Click(nullptr);  // "Set start"
  EXPECT_EQ(Form->Trim.TrimStartTime, First * Int64{40000});
  DragThumb(EndValue);
  ASSERT_TRUE(vantrel::testsupport::PumpUntil([&] { return StandsOn(Last, Last * Int64{40000}); },
                                              std::chrono::milliseconds(10000)))
      << "picture " << PictureOnScreen() << " on screen, " << Last << " is at the thumb";
  Form->spSkinButton3Click(nullptr);  // "Set end"
  EXPECT_EQ(Form->Trim.TrimEndTime, (Last + 1) * Int64{40000});
  Form->spSkinButton4Click(nullptr);  // OK
  EXPECT_EQ(Host.Stores, 1);
  EXPECT_EQ(Host.TrimmedLength_, (Last + 1 - First) * Int64{40000});

  // Shown again, stopped, and the thumb dragged.
  Host.Trim = {Clip, 0, 2000000};
  Form->Show();
  Form->StopButtonClick(nullptr);
  ASSERT_EQ(Form->FFPlayer2->VideoState(), nullptr);
  DragThumb(StartValue);
  ASSERT_NO_FATAL_FAILURE(StandsStillOn(First, "thumb"));
  Form->spSkinButton1Click(nullptr);  // "Set start"
  EXPECT_EQ(Form->Trim.TrimStartTime, First * Int64{40000});
  Form->spSkinButton5Click(nullptr);  // Cancel
}

// Played to its end, then the thumb dragged back to the bar's start: the preview shows
// the first picture (time 0), and "Set start" and "Set end" take it, 0 and 40 ms, not the
// place the clip played to before.
TEST_F(ClipSeek, AfterTheEndTheThumbAtTheFirstPictureSetsThePartOnIt) {
  const std::string Clip = Temp.File("count.mp4");
  ASSERT_TRUE(vantrel::test::MakeCountingClip(Clip, 2, 25));
  Host.Trim = {Clip, 0, 2000000};
  Form->Show();
  ASSERT_TRUE(Host.State.ErrorReports.empty()) << Host.State.ErrorReports[0].Text;
  ASSERT_TRUE(vantrel::testsupport::PumpUntil([&] { return StandsOn(49, 49 * 40000); },
                                              std::chrono::milliseconds(15000)))
      << "after the end: picture " << PictureOnScreen() << ", position " << Form->Trim.TrimCurrentPosition;
  DragThumb(0);
  EXPECT_TRUE(vantrel::testsupport::PumpUntil([&] { return StandsOn(0, 0); }, std::chrono::milliseconds(10000)))
      << "picture " << PictureOnScreen() << " on screen, position " << Form->Trim.TrimCurrentPosition;
  Form->spSkinButton1Click(nullptr);  // "Set start"
  Form->spSkinButton3Click(nullptr);  // "Set end"
  EXPECT_EQ(Form->Trim.TrimStartTime, 0);
  EXPECT_EQ(Form->Trim.TrimEndTime, 40000);
  Form->spSkinButton5Click(nullptr);  // Cancel
}

// A clip whose pictures come 1/30 s apart with every third one dropped (20 a second on
// average, 50 ms): paused on a picture, "Set end" ends the part where the next picture
// starts, whether it comes sooner than the average gap (33 ms), later (67 ms), or not at
// all (the last picture, which lasts to the clip's end). Picture n, a grey of luma
// 16 + 2n, starts at n / 30 s; the times and the average rate are ffprobe's.
TEST_F(ClipSeek, SetEndOnAVariableRateClipEndsWhereTheNextPictureStarts) {
  const std::string Clip = Temp.File("dropped.mp4");
  ASSERT_TRUE(vantrel::test::MadeOnceAs(
      "ffmpeg -nostdin -loglevel error -y -f lavfi -i 'color=c=black:size=64x48:rate=30:duration=3,format=yuv420p,"
      "geq=lum=16+2*N:cb=128:cr=128,select=not(eq(mod(n\\,3)\\,2))' -vsync vfr -c:v libx264 -qp 0 -g 1000 "
      "-keyint_min 1000 -sc_threshold 0 {out}",
      Clip));
  std::vector<double> Times;
  {
    std::istringstream In(vantrel::test::FFProbeEntries(Clip, "frame=pts_time", "v:0"));
    for (double T; In >> T;) Times.push_back(T);
  }
  ASSERT_EQ(Times.size(), 60u);
  const double Start = std::atof(vantrel::test::FFProbeEntries(Clip, "format=start_time").c_str());
  const double Length = std::atof(vantrel::test::FFProbeEntries(Clip, "format=duration").c_str());
  const std::string Rate = vantrel::test::FFProbeEntries(Clip, "stream=avg_frame_rate", "v:0");
  const double Average = 1 / (std::atof(Rate.c_str()) / std::atof(Rate.substr(Rate.find('/') + 1).c_str()));
  ASSERT_NEAR(Average, 0.05, 0.001);
  auto Us = [&](double ASeconds) { return std::llround((ASeconds - Start) * 1000000); };

  Host.Trim = {Clip, 0, Us(Length)};
  Form->Show();
  ASSERT_TRUE(Host.State.ErrorReports.empty()) << Host.State.ErrorReports[0].Text;
  Form->PauseButtonClick(nullptr);
  ASSERT_TRUE(vantrel::testsupport::PumpUntil([&] { return Form->FFPlayer2->Paused(); }));
  struct TCase {
    const char* Name;
    size_t Index;  // of the picture among those kept
  };
  // Picture 45 is followed by 46 after 1/30 s, 46 by 48 after 2/30 s; 88 is the last.
  const TCase Cases[] = {{"next sooner than the average", 30}, {"next later than the average", 31}, {"the last", 59}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const double At = Times[C.Index];
    const int Picture = static_cast<int>(std::lround(At * 30));
    // The thumb at the picture's time and 10 ms: the track value's time lies within it.
    const Integer Value = static_cast<Integer>(std::ceil((Us(At) + 10000) * 1000.0 / Form->FDuration));
    DragThumb(Value);
    ASSERT_TRUE(vantrel::testsupport::PumpUntil([&] { return StandsOn(Picture, Us(At)); },
                                                std::chrono::milliseconds(10000)))
        << "picture " << PictureOnScreen() << " on screen, " << Picture << " wanted";
    Form->spSkinButton3Click(nullptr);  // "Set end"
    const Int64 Want = C.Index + 1 < Times.size() ? Us(Times[C.Index + 1]) : Us(Length);
    EXPECT_NE(Want - Us(At), std::llround(Average * 1000000));
    EXPECT_NEAR(Form->Trim.TrimEndTime, Want, 1);
    // Still paused on that picture.
    EXPECT_TRUE(StandsOn(Picture, Us(At)));
  }
  Form->spSkinButton5Click(nullptr);  // Cancel
}

// The thumb pressed on a paused preview, dragged, and let go, the release reaching the bar
// while the button still reads down (a release handled before the button state follows):
// the preview still seeks to the thumb's place.
TEST_F(ClipSeek, AThumbReleaseHandledWhileTheButtonStillReadsDownSeeks) {
  const std::string Clip = Temp.File("count.mp4");
  ASSERT_TRUE(vantrel::test::MakeCountingClip(Clip, 4, 25));
  Host.Trim = {Clip, 0, 4000000};
  Form->Show();
  ASSERT_TRUE(Host.State.ErrorReports.empty()) << Host.State.ErrorReports[0].Text;
  ASSERT_TRUE(vantrel::testsupport::PumpUntil([&] { return PictureOnScreen() >= 0; }, std::chrono::seconds(15)));
  Form->PauseButtonClick(nullptr);
  ASSERT_TRUE(vantrel::testsupport::PumpUntil(
      [&] { return Form->FFPlayer2->Paused() && !Form->FFPlayer2->Seeking() && PictureOnScreen() >= 0; },
      std::chrono::seconds(15)));
  const int Before = PictureOnScreen();
  ASSERT_LT(Before, 50) << "the preview paused too late for a drag to 3 s to show";
  TspSkinTrackBar* Bar = Form->videotrackbar2;
  // The place the player last reported may still be on its way to the bar: the thumb is
  // pressed where it stands once it has come.
  auto ThumbTime = [&] { return Form->FDuration * Bar->Value() / Bar->MaxValue(); };
  auto PictureAtThumb = [&] { return static_cast<int>(ThumbTime() / 40000); };
  ASSERT_TRUE(vantrel::testsupport::PumpUntil(
      [&] { return std::llabs(ThumbTime() - Form->FFPlayer2->CurrentPTS()) <= 40000; }, std::chrono::seconds(15)))
      << "the thumb stands at " << ThumbTime() << " us, the player at " << Form->FFPlayer2->CurrentPTS();
  const TPoint Drop = ReleaseThumbWhileTheButtonReadsDown(Bar, 0.75, [&] { return Form->Trim.TrimSeekDragging; });
  EXPECT_FALSE(Form->Trim.TrimSeekDragging);
  // The picture at the thumb's time: the last one starting at or before it.
  const int Target = PictureAtThumb();
  ASSERT_GE(Target, Before + 25);
  EXPECT_TRUE(vantrel::testsupport::PumpUntil(
      [&] { return !Form->FFPlayer2->Seeking() && PictureOnScreen() == Target; }, std::chrono::seconds(30)))
      << "picture " << PictureOnScreen() << " on screen, " << Target << " is at the thumb";
  S.Session.Release(Drop.X, Drop.Y);
  S.Session.PumpUntilIdle();
  Form->spSkinButton5Click(nullptr);  // Cancel
}

// The "Trim" dialog on a real player: a start marker dragged to a time sets the start the
// marker shows, and the trimmed part plays from its own first picture; a marker let go on
// a stopped or ended preview takes its own time, where the preview stands paused on the
// picture there; "Set start" and "Set end" take the position the player reports, also
// after the preview played to its end or was stopped, and on a clip whose pictures do not
// come at a steady rate; a thumb let go always seeks.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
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
  // The preview open and paused on picture APicture of a clip of 25 pictures a second,
  // the position told to the dialog lying in that picture's time (up to its end: the
  // position after the last picture may be the clip's end).
  bool StandsOn(int APicture) {
    const Int64 P = Form->Trim.TrimCurrentPosition;
    return Form->FFPlayer2->VideoState() && Form->FFPlayer2->Paused() && !Form->FFPlayer2->Seeking() &&
           PictureOnScreen() == APicture && P >= APicture * Int64{40000} && P <= (APicture + 1) * Int64{40000};
  }
  // The preview comes to stand paused on APicture (at the marker's or the thumb's place,
  // AWhere) and, long past the next picture's time, still stands on it.
  void StandsStillOn(int APicture, const char* AWhere) {
    ASSERT_TRUE(vantrel::testsupport::PumpUntil([&] { return StandsOn(APicture); },
                                                std::chrono::milliseconds(10000)))
        << "picture " << PictureOnScreen() << " on screen, " << APicture << " is at the " << AWhere;
    vantrel::testsupport::PumpFor(300);
    EXPECT_EQ(PictureOnScreen(), APicture) << "the paused preview moved on";
  }
  // A counting clip of ASeconds at 25 pictures a second (a key frame a second) opened in the
  // dialog as the whole part, played until the position passes AFrom (microseconds).
  void PlayCountingClip(const char* AName, int ASeconds, Int64 AFrom) {
    const std::string Clip = Temp.File(AName);
    ASSERT_TRUE(vantrel::test::MakeCountingClip(Clip, ASeconds, 25));
    Host.Trim = {Clip, 0, ASeconds * Int64{1000000}};
    Form->Show();
    ASSERT_TRUE(Host.State.ErrorReports.empty()) << Host.State.ErrorReports[0].Text;
    ASSERT_TRUE(vantrel::testsupport::PumpUntil([&] { return Form->Trim.TrimCurrentPosition > AFrom; },
                                                std::chrono::milliseconds(10000)));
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
// on it (a stopped clip is opened paused there), and at once takes its own time, the
// preview's position there: the part starts or ends where the marker stands. Neither "Play
// trimmed part" nor OK changes the times afterwards. The clip has 50 pictures at 25 a
// second (ffprobe: 2.000000 s): picture n starts at n x 40 ms. On the 456-pixel bar a left
// of 124 is track value Round(114 x 1000 / 456) = 250 (0.5 s, inside picture 12), one of
// 374 is Round(798.2) = 798 (1.596 s, inside picture 39), one of 238 is Round(500) = 500
// (1 s, where picture 25 starts).
TEST_F(ClipSeek, AMarkerLetGoOnAStoppedPreviewTakesItsOwnTime) {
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
    const Int64 Want = 2000000 * C.Value / 1000;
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

// Paused on a picture that is not a key frame, "Set start" and "Set end" take the position
// the player reports, which lies in the time of the picture on screen. Playing, "Set
// start" takes the position too.
TEST_F(ClipSeek, SetStartAndSetEndTakeThePosition) {
  ASSERT_NO_FATAL_FAILURE(PlayCountingClip("count.mp4", 4, 1000000));
  Form->PauseButtonClick(nullptr);
  int Picture = -1;
  ASSERT_TRUE(vantrel::testsupport::PumpUntil([&] {
    Picture = PictureOnScreen();
    return Picture >= 0 && StandsOn(Picture);
  }, std::chrono::milliseconds(10000))) << "picture " << Picture << ", position " << Form->Trim.TrimCurrentPosition;
  ASSERT_GE(Picture, 25);
  ASSERT_LT(Picture, 99);
  const Int64 Position = Form->Trim.TrimCurrentPosition;
  Form->spSkinButton1Click(nullptr);  // "Set start"
  EXPECT_EQ(Form->Trim.TrimStartTime, Position);
  Form->spSkinButton3Click(nullptr);  // "Set end"
  EXPECT_EQ(Form->Trim.TrimEndTime, Position);
  EXPECT_EQ(Form->Trim.TrimStartTime, Position);
  EXPECT_EQ(Form->TimeEnd->Text(), FormatMicroseconds(Position));

  Form->PauseButtonClick(nullptr);  // plays on
  ASSERT_TRUE(vantrel::testsupport::PumpUntil([&] { return Form->Trim.TrimCurrentPosition > Position + 200000; },
                                              std::chrono::milliseconds(10000)));
  Form->spSkinButton1Click(nullptr);
  EXPECT_EQ(Form->Trim.TrimStartTime, Form->Trim.TrimCurrentPosition);
  EXPECT_GT(Form->Trim.TrimStartTime, Position);
  Form->StopButtonClick(nullptr);
}

// Paused again and again while playing, the position told to the dialog (what "Set start"
// takes) comes to stand where the player stands, inside the time of the picture on screen:
// not the last place told while playing, up to 10 ms short of it, which may lie before
// that picture.
TEST_F(ClipSeek, EveryPauseTellsThePlaceItStandsAt) {
  ASSERT_NO_FATAL_FAILURE(PlayCountingClip("count10.mp4", 10, 500000));
  // Each pause is held a few milliseconds on its way, as a busy machine holds a click: it
  // lands between two looks of the display, short of the 10 ms the position moves by
  // before it is told while playing.
  vantrel::media::detail::SetPlayerPauseGate(*Form->FFPlayer2, [](const vantrel::media::TVideoState&) {
    std::this_thread::sleep_for(std::chrono::milliseconds(4));
  });
  // Played on for different lengths between the pauses, so that they fall at different
  // places between two pictures.
  for (const int Played : {130, 170, 210, 250, 290, 330, 370, 110, 150, 190}) {
    SCOPED_TRACE("paused after " + std::to_string(Played) + " ms of play");
    vantrel::testsupport::PumpFor(Played);
    if (Form->Trim.TrimCurrentPosition > 9000000) break;
    Form->PauseButtonClick(nullptr);
    int Picture = -1;
    const bool Stands = vantrel::testsupport::PumpUntil(
        [&] {
          Picture = PictureOnScreen();
          return Picture >= 0 && StandsOn(Picture) && Form->Trim.TrimCurrentPosition == Form->FFPlayer2->CurrentPTS();
        },
        std::chrono::milliseconds(10000));
    EXPECT_TRUE(Stands) << "picture " << Picture << " on screen, position told " << Form->Trim.TrimCurrentPosition
                        << ", the player stands at " << Form->FFPlayer2->CurrentPTS();
    Form->PauseButtonClick(nullptr);  // plays on
  }
  vantrel::media::detail::SetPlayerPauseGate(*Form->FFPlayer2, nullptr);
  Form->StopButtonClick(nullptr);
}

// Played to its end, the preview stands paused on its last picture: the thumb dragged to
// a place shows the picture there, and "Set start" and "Set end" take the position there,
// so that OK stores the part from the one to the other. Stopped, the thumb dragged opens
// the file paused at its place, and "Set start" takes the position there. The clip has 50
// pictures at 25 a second: picture n starts at n x 40 ms.
TEST_F(ClipSeek, AfterTheEndOrAStopTheThumbShowsItsPictureAndSetStartSetEndTakeItsPosition) {
  const std::string Clip = Temp.File("count.mp4");
  ASSERT_TRUE(vantrel::test::MakeCountingClip(Clip, 2, 25));
  Host.Trim = {Clip, 0, 2000000};
  Form->Show();
  ASSERT_TRUE(Host.State.ErrorReports.empty()) << Host.State.ErrorReports[0].Text;
  ASSERT_GE(Form->FDuration, 2000000);
  ASSERT_LT(Form->FDuration, 2100000);
  ASSERT_TRUE(vantrel::testsupport::PumpUntil([&] { return Form->Trim.TrimAtEnd && StandsOn(49); },
                                              std::chrono::milliseconds(15000)))
      << "after the end: picture " << PictureOnScreen() << ", position " << Form->Trim.TrimCurrentPosition;
  // The picture at the thumb's time: the last one starting at or before it.
  auto PictureAtValue = [&](Integer AValue) { return static_cast<int>(Form->FDuration * AValue / 1000 / 40000); };
  const Integer StartValue = 260, EndValue = 770;
  const int First = PictureAtValue(StartValue), Last = PictureAtValue(EndValue);
  ASSERT_LT(First, Last);

  DragThumb(StartValue);
  ASSERT_TRUE(vantrel::testsupport::PumpUntil([&] { return StandsOn(First); }, std::chrono::milliseconds(10000)))
      << "picture " << PictureOnScreen() << " on screen, " << First << " is at the thumb";
  const Int64 StartAt = Form->Trim.TrimCurrentPosition;
  Form->spSkinButton1Click(nullptr);  // "Set start"
  EXPECT_EQ(Form->Trim.TrimStartTime, StartAt);
  DragThumb(EndValue);
  ASSERT_TRUE(vantrel::testsupport::PumpUntil([&] { return StandsOn(Last); }, std::chrono::milliseconds(10000)))
      << "picture " << PictureOnScreen() << " on screen, " << Last << " is at the thumb";
  const Int64 EndAt = Form->Trim.TrimCurrentPosition;
  Form->spSkinButton3Click(nullptr);  // "Set end"
  EXPECT_EQ(Form->Trim.TrimEndTime, EndAt);
  Form->spSkinButton4Click(nullptr);  // OK
  EXPECT_EQ(Host.Stores, 1);
  EXPECT_EQ(Host.TrimmedLength_, EndAt - StartAt);

  // Shown again, stopped, and the thumb dragged.
  Host.Trim = {Clip, 0, 2000000};
  Form->Show();
  Form->StopButtonClick(nullptr);
  ASSERT_EQ(Form->FFPlayer2->VideoState(), nullptr);
  DragThumb(StartValue);
  ASSERT_NO_FATAL_FAILURE(StandsStillOn(First, "thumb"));
  Form->spSkinButton1Click(nullptr);  // "Set start"
  EXPECT_EQ(Form->Trim.TrimStartTime, Form->Trim.TrimCurrentPosition);
  Form->spSkinButton5Click(nullptr);  // Cancel
}

// Played to its end, then the thumb dragged back to the bar's start: the preview shows
// the first picture (time 0), its time label reads 0, and "Set start" and "Set end" take
// 0, not the place the clip played to before.
TEST_F(ClipSeek, AfterTheEndTheThumbAtTheFirstPictureSetsThePartOnIt) {
  const std::string Clip = Temp.File("count.mp4");
  ASSERT_TRUE(vantrel::test::MakeCountingClip(Clip, 2, 25));
  Host.Trim = {Clip, 0, 2000000};
  Form->Show();
  ASSERT_TRUE(Host.State.ErrorReports.empty()) << Host.State.ErrorReports[0].Text;
  ASSERT_TRUE(vantrel::testsupport::PumpUntil([&] { return Form->Trim.TrimAtEnd && StandsOn(49); },
                                              std::chrono::milliseconds(15000)))
      << "after the end: picture " << PictureOnScreen() << ", position " << Form->Trim.TrimCurrentPosition;
  DragThumb(0);
  EXPECT_TRUE(vantrel::testsupport::PumpUntil([&] { return StandsOn(0) && Form->Trim.TrimCurrentPosition == 0; },
                                              std::chrono::milliseconds(10000)))
      << "picture " << PictureOnScreen() << " on screen, position " << Form->Trim.TrimCurrentPosition;
  EXPECT_EQ(Form->lblPlayTime->Caption().substr(0, 8), "00:00:00");
  Form->spSkinButton1Click(nullptr);  // "Set start"
  Form->spSkinButton3Click(nullptr);  // "Set end"
  EXPECT_EQ(Form->Trim.TrimStartTime, 0);
  EXPECT_EQ(Form->Trim.TrimEndTime, 0);
  Form->spSkinButton5Click(nullptr);  // Cancel
}

// A clip whose pictures come 1/30 s apart with every third one dropped (20 a second on
// average, 50 ms): paused on a picture, "Set end" ends the part at the position, inside
// the picture on screen, whether the next one comes sooner than the average gap (33 ms),
// later (67 ms), or not at all (the last picture, which lasts to the clip's end): never
// where the average rate would end it. Picture n, a grey of luma 16 + 2n, starts at n / 30 s;
// the times and the average rate are ffprobe's.
TEST_F(ClipSeek, SetEndOnAVariableRateClipTakesThePosition) {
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
    // Paused on the picture, the position inside its time (up to the next one's, or the
    // clip's end).
    const Int64 Next = C.Index + 1 < Times.size() ? Us(Times[C.Index + 1]) : Us(Length);
    const auto Stands = [&] {
      const Int64 P = Form->Trim.TrimCurrentPosition;
      return Form->FFPlayer2->Paused() && !Form->FFPlayer2->Seeking() && PictureOnScreen() == Picture &&
             P >= Us(At) - 1 && P <= Next;
    };
    ASSERT_TRUE(vantrel::testsupport::PumpUntil(Stands, std::chrono::milliseconds(10000)))
        << "picture " << PictureOnScreen() << " on screen, " << Picture << " wanted, position "
        << Form->Trim.TrimCurrentPosition;
    const Int64 Position = Form->Trim.TrimCurrentPosition;
    Form->spSkinButton3Click(nullptr);  // "Set end"
    EXPECT_EQ(Form->Trim.TrimEndTime, Position);
    EXPECT_NE(Form->Trim.TrimEndTime, Us(At) + std::llround(Average * 1000000));
    // Still paused on that picture.
    EXPECT_TRUE(Stands());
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

// A sound-only file, its preview stopped: the start marker dragged and let go takes its own
// time at once; with no picture to wait for, the release does not stand waiting for one
// (it stood 5 s before it gave up).
TEST_F(ClipSeek, AMarkerLetGoOnAStoppedSoundOnlyPreviewReturnsAtOnce) {
  const std::string Clip = Temp.File("tone.m4a");
  ASSERT_TRUE(vantrel::test::MadeOnceAs("ffmpeg -nostdin -loglevel error -y -f lavfi -i sine=duration=4 -c:a aac {out}",
                                        Clip));
  Host.Trim = {Clip, 0, 4000000};
  Form->Show();
  ASSERT_TRUE(Host.State.ErrorReports.empty()) << Host.State.ErrorReports[0].Text;
  ASSERT_GT(Form->FDuration, 3900000);
  Form->StopButtonClick(nullptr);
  const Integer To = Form->imgTrimLeft->Left() + 100;
  const auto Before = std::chrono::steady_clock::now();
  ASSERT_NO_FATAL_FAILURE(DragMarker(true, To));
  const auto Took = std::chrono::steady_clock::now() - Before;
  EXPECT_LT(Took, std::chrono::milliseconds(2500)) << "the drag and release stood waiting";
  EXPECT_EQ(Form->Trim.TrimStartTime, TrimMarkerTime(To, Form->FDuration, Form->videotrackbar2->Width()));
  Form->spSkinButton5Click(nullptr);  // Cancel
}

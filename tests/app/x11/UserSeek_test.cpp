// Seeking as a user does it under a window manager, on clips with one key frame whose
// every picture is a flat grey of its own (luma 40 + n for picture n, up to the brightest,
// 235, which picture 195 and all after it have), so a capture tells which picture is on
// screen (black: none): the main preview's thumb dragged to the middle of the bar
// shows the middle picture and its time, and in the Trim dialog the start marker dragged
// to 2 s sets the start field to 00:00:02 and "Play trimmed part" starts at that picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <unistd.h>

#include <X11/extensions/XTest.h>

#include "tests/app/x11/X11ProgramRun.h"
#include "tests/support/MadeOnce.h"

namespace {

using namespace vantrel::x11apptest;

// Points of the main window's client area (as in the preview's own cases).
constexpr int SeekTrimX = 45, SeekTrimY = 120 + 45;
constexpr int SeekRowX = 92 + 60, SeekRowY = 29 + 40;
constexpr int SeekPlayX = 530 + 12, SeekPlayY = 309 + 12;
constexpr int SeekStopX = 555 + 12, SeekStopY = 309 + 12;
constexpr int SeekPanelX = 530, SeekPanelY = 71, SeekPanelW = 250, SeekPanelH = 160;
constexpr int SeekTimeX = 530, SeekTimeY = 252, SeekTimeW = 250, SeekTimeH = 16;
constexpr int SeekBarX = 530, SeekBarY = 277, SeekBarW = 250, SeekBarH = 20;
// Points of the Trim dialog's client area.
constexpr int TrimPanelX = 18, TrimPanelY = 17, TrimPanelW = 461, TrimPanelH = 271;
constexpr int TrimBarLeft = 10, TrimBarWidth = 456;  // a marker's left edge at time 0, the bar's width
constexpr int TrimMarkerY = 327 + 8, TrimMarkerGrab = 6;
constexpr int TrimStartOkX = 434 + 17;
constexpr int TrimStartFieldX = 342, TrimStartFieldY = 352, TrimStartFieldW = 88, TrimStartFieldH = 21;
constexpr int TrimStopX = 64 + 12, TrimPlayTrimmedX = 183 + 12, TrimButtonY = 348 + 12;
constexpr int TrimPauseX = 39 + 12;
constexpr int TrimSeekBarX = 19, TrimSeekBarY = 305, TrimSeekBarW = 456, TrimSeekBarH = 20;
constexpr int SeekRate = 20;  // pictures a second of the clips
constexpr int SeekAllBright = 195;  // the first picture of the brightest grey, which all after it share

// A drag at a hand's pace: a moment after the press, between the moves and before the
// release; in parts, for a drag that watches what it drags before it lets go. The pauses
// are the hand's pace itself, nothing to wait for.
void SeekPress(Display* Dpy, Window W, int X, int Y) {
  MovePointerTo(Dpy, W, X, Y);
  usleep(50000);
  XTestFakeButtonEvent(Dpy, 1, True, CurrentTime);
  XSync(Dpy, False);
}
void SeekMoveHeld(Display* Dpy, Window W, int X0, int Y0, int X1, int Y1) {
  for (int Step = 1; Step <= 10; ++Step) {
    usleep(50000);
    MovePointerTo(Dpy, W, X0 + (X1 - X0) * Step / 10, Y0 + (Y1 - Y0) * Step / 10);
  }
}
void SeekRelease(Display* Dpy) {
  usleep(50000);
  XTestFakeButtonEvent(Dpy, 1, False, CurrentTime);
  XSync(Dpy, False);
}
void SeekDrag(Display* Dpy, Window W, int X0, int Y0, int X1, int Y1) {
  SeekPress(Dpy, W, X0, Y0);
  SeekMoveHeld(Dpy, W, X0, Y0, X1, Y1);
  SeekRelease(Dpy);
}

int SeekWindowSize(Display* Dpy, Window W, bool AWidth) {
  XWindowAttributes A{};
  XGetWindowAttributes(Dpy, W, &A);
  return AWidth ? A.width : A.height;
}

// The picture number a grey pixel shows (luma 40 + n, shown as grey with luma 16-235 as
// 0-255); below 0 for black.
// Not grey (the placeholder, a button): a large negative number.
int SeekPictureOf(uint32_t APixel) {
  const int R = static_cast<int>((APixel >> 16) & 0xFF), G = static_cast<int>((APixel >> 8) & 0xFF),
            B = static_cast<int>(APixel & 0xFF);
  if (std::abs(R - G) > 3 || std::abs(B - G) > 3) return -1000;
  return static_cast<int>(std::lround(16 + G * 219.0 / 255)) - 40;
}

class UserSeek : public UserLevelTest {
 protected:
  void SetUp() override {
    UserLevelTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    Border = (SeekWindowSize(Dpy, Main, true) - MainClientWidth) / 2;
    ClientTop = SeekWindowSize(Dpy, Main, false) - MainClientHeight - Border;
  }

  // ASeconds of grey pictures, one key frame (or one every AKeyEvery pictures, with
  // B-pictures).
  std::string MakeGreyClip(const std::string& AName, int ASeconds, int AKeyEvery = 100000) {
    const std::string Path = Program->Home().File(AName);
    const std::string Gop = std::to_string(AKeyEvery);
    std::string Cmd = "ffmpeg -nostdin -v error -y -f lavfi -i 'color=c=black:size=160x120:rate=" +
                      std::to_string(SeekRate) + ":duration=" + std::to_string(ASeconds) +
                      ",format=yuv420p,geq=lum=min(40+N\\,235):cb=128:cr=128' -c:v libx264 -qp 0 -g " + Gop +
                      " -keyint_min " + Gop + " -sc_threshold 0 " + (AKeyEvery < 100000 ? "-bf 2 " : "") + "{out}";
    // A transport stream gets the same pictures copied.
    const std::string Ext = AName.substr(AName.rfind('.'));
    if (Ext == ".ts") {
      const std::string Mp4 = vantrel::test::MadeOnce(Cmd, ".mp4");
      EXPECT_FALSE(Mp4.empty()) << Cmd;
      Cmd = "ffmpeg -nostdin -v error -y -i '" + Mp4 + "' -c copy -f mpegts {out}";
    }
    EXPECT_TRUE(vantrel::test::MadeOnceAs(Cmd, Path)) << Cmd;
    return Path;
  }
  void Click(int X, int Y) { ClickAt(Dpy, Main, Border + X, ClientTop + Y); }

  // "Add Video", the name typed into the open dialog, Open.
  void AddThroughTheOpenDialog(const std::string& APath) {
    ASSERT_TRUE(AddThroughOpenDialog(Dpy, Main, APath)) << APath;
  }

  std::vector<uint32_t> Part(Window W, int AX0, int AY0, int X, int Y, int Width, int Height) {
    const TCapture C = CaptureWindow(Dpy, W);
    std::vector<uint32_t> Out;
    for (int Row = Y; Row < Y + Height; ++Row)
      for (int Col = X; Col < X + Width; ++Col) Out.push_back(C.At(AX0 + Col, AY0 + Row));
    return Out;
  }
  std::vector<uint32_t> TimeLabel() { return Part(Main, Border, ClientTop, SeekTimeX, SeekTimeY, SeekTimeW, SeekTimeH); }
  // Above the placeholder's play sign, which is white.
  int MainPictureIn(const TCapture& C) const {
    return SeekPictureOf(C.At(Border + SeekPanelX + SeekPanelW / 2, ClientTop + SeekPanelY + SeekPanelH / 4));
  }
  int MainPicture() { return MainPictureIn(CaptureWindow(Dpy, Main)); }

  // The main preview's picture and time label, read from one look at the window.
  struct TMainView {
    int Picture = -2000;
    std::vector<uint32_t> Label;
    bool operator==(const TMainView&) const = default;
  };
  TMainView MainView() {
    const TCapture C = CaptureWindow(Dpy, Main);
    TMainView V{MainPictureIn(C), {}};
    if (C.Width > 0)
      for (int Row = SeekTimeY; Row < SeekTimeY + SeekTimeH; ++Row)
        for (int Col = SeekTimeX; Col < SeekTimeX + SeekTimeW; ++Col)
          V.Label.push_back(C.At(Border + Col, ClientTop + Row));
    return V;
  }
  // The view once picture and label both stand: the same in two looks 0.3 s apart, as
  // after a pause, once the last picture and its time have been drawn. False when they
  // never stand within ASeconds.
  bool SteadyMainView(TMainView& AView, double ASeconds = 30) {
    TMainView Last;
    return WaitUntil(
        [&] {
          usleep(300000);  // standing shows only as no change between two looks apart in time
          TMainView Now = MainView();
          const bool Same = !Now.Label.empty() && Now == Last;
          Last = std::move(Now);
          AView = Last;
          return Same;
        },
        ASeconds);
  }
  // True when APicture() shows another picture than AShown within ASeconds. A paused player
  // keeps its picture; a playing one at 20 pictures a second shows a new one many times in
  // that time, also when busy.
  static bool PictureLeaves(const std::function<int()>& APicture, int AShown, double ASeconds) {
    return WaitUntil([&] { return APicture() != AShown; }, ASeconds);
  }
  // Stopped, played from the start and paused in the middle of second ASecond of a clip of
  // ASeconds: the view there. A pause that lands in another second is tried again, clicked
  // earlier or later by as much as it missed by; ALead: how many pictures a pause click
  // lands after the look that sent it, on this machine now.
  void PauseInSecond(int ASecond, int ASeconds, int ALead, TMainView& AThere) {
    const int Middle = ASecond * SeekRate + SeekRate / 2;
    int Lead = ALead;
    std::vector<int> Tried;
    for (int Attempt = 0; Attempt < 6; ++Attempt) {
      Click(SeekStopX, SeekStopY);
      ASSERT_TRUE(WaitUntil([&] { return MainPicture() < 0; }, 30)) << "Stop does not bring back the placeholder";
      Click(SeekPlayX, SeekPlayY);
      const int PauseWhen = std::max(0, Middle - Lead);
      ASSERT_TRUE(WaitUntil([&] { return MainPicture() >= PauseWhen; }, 40)) << "the clip does not play from its start";
      Click(SeekPlayX, SeekPlayY);
      ASSERT_TRUE(SteadyMainView(AThere)) << "the clip does not pause (last picture " << AThere.Picture << ")";
      Tried.push_back(AThere.Picture);
      if (AThere.Picture >= 0 && AThere.Picture / SeekRate == ASecond) return;
      // Below 0: the clip ended before the pause came.
      Lead += (AThere.Picture >= 0 ? AThere.Picture : ASeconds * SeekRate) - Middle;
    }
    FAIL() << "no pause came in second " << ASecond << " (paused at " << testing::PrintToString(Tried) << ")";
  }
  // The columns of the bar's middle row where the thumb stands: those that differ clearly
  // from the groove, which is the colour most of the row has (the groove's played part
  // left of the thumb has a shade of its own, a few levels off).
  std::pair<int, int> ThumbSpan() { return ThumbSpanOf(Main, SeekBarX, SeekBarY + SeekBarH / 2, SeekBarW); }
  std::pair<int, int> ThumbSpanOf(Window W, int ABarX, int ARowY, int ABarW) {
    return ThumbSpanIn(CaptureWindow(Dpy, W), ABarX, ARowY, ABarW);
  }
  std::pair<int, int> ThumbSpanIn(const TCapture& C, int ABarX, int ARowY, int ABarW) const {
    std::vector<uint32_t> Row;
    for (int Col = ABarX; Col < ABarX + ABarW; ++Col) Row.push_back(C.At(Border + Col, ClientTop + ARowY));
    std::vector<uint32_t> Sorted = Row;
    std::sort(Sorted.begin(), Sorted.end());
    uint32_t Groove = Sorted[0];
    size_t Best = 0;
    for (size_t I = 0; I < Sorted.size();) {
      size_t J = I;
      while (J < Sorted.size() && Sorted[J] == Sorted[I]) ++J;
      if (J - I > Best) {
        Best = J - I;
        Groove = Sorted[I];
      }
      I = J;
    }
    int First = -1, Last = -1;
    // Skip the bar's own ends (a few columns of frame each side).
    const auto Level = [](uint32_t P, int Shift) { return static_cast<int>((P >> Shift) & 0xFF); };
    const auto FarFromGroove = [&](uint32_t P) {
      int D = 0;
      for (int Shift : {0, 8, 16}) D += std::abs(Level(P, Shift) - Level(Groove, Shift));
      return D > 24;
    };
    for (int X = 4; X < ABarW - 4; ++X)
      if (FarFromGroove(Row[static_cast<size_t>(X)])) {
        if (First < 0) First = X;
        Last = X;
      }
    return {First, Last};
  }

  // The Trim dialog on a grey clip of ASeconds, playing for a second.
  Window OpenTrimOn(const std::string& AName, int ASeconds, int AKeyEvery = 100000) {
    const std::string Clip = MakeGreyClip(AName, ASeconds, AKeyEvery);
    AddThroughTheOpenDialog(Clip);
    if (HasFatalFailure()) return 0;
    Click(SeekRowX, SeekRowY);
    Click(SeekTrimX, SeekTrimY);
    const Window Trim = WaitForWindow(Dpy, "Trim", 20);
    if (Trim == 0) return 0;
    WaitForPaintedCaption(Dpy, Trim, 4);
    // It plays (its picture changes): the drag comes before its end.
    const TCapture Opened = CaptureWindow(Dpy, Trim);
    WaitForChange(Dpy, Trim, Opened, Border + TrimPanelX, ClientTop + TrimPanelY, TrimPanelW, TrimPanelH, 30);
    return Trim;
  }
  // What the start field holds: selected whole (Ctrl+A) and copied to the clipboard. The
  // program may answer a clipboard request before it has handled the copy keys, so the
  // text is read until it differs from what the clipboard held before.
  std::string TrimStartFieldCopied(Window Trim) {
    ClickAt(Dpy, Trim, Border + TrimStartFieldX + 20, ClientTop + TrimStartFieldY + 10);
    EXPECT_TRUE(WaitForFocus(Dpy, Trim, 10)) << "the Trim dialog never took the keyboard focus";
    const std::string Before = ClipboardText(Dpy);
    PressKeys(Dpy, "ctrl+a");
    PressKeys(Dpy, "ctrl+c");
    std::string Now;
    WaitUntil([&] { return (Now = ClipboardText(Dpy)) != Before; }, 3);
    return Now;
  }

  int Border = 0, ClientTop = 0;
};

TEST_F(UserSeek, TheThumbDraggedBackWhilePausedShowsThatTime) {
  constexpr int Seconds = 10;
  const std::string Clip = MakeGreyClip("grey10back.mp4", Seconds);
  AddThroughTheOpenDialog(Clip);
  Click(SeekRowX, SeekRowY);

  // Played past 6 s, then paused there, before the end (Pause lies over Play).
  const int PauseFrom = 6 * SeekRate - SeekRate / 4;
  Click(SeekPlayX, SeekPlayY);
  ASSERT_TRUE(WaitUntil([&] { return MainPicture() >= PauseFrom; }, 40)) << "the clip does not play";
  Click(SeekPlayX, SeekPlayY);
  TMainView Paused;
  ASSERT_TRUE(SteadyMainView(Paused)) << "the clip does not pause (last picture " << Paused.Picture << ")";
  ASSERT_GE(Paused.Picture, PauseFrom) << "not paused before the end";
  // How many pictures a pause click lands after the look that sent it, on this machine now.
  const int PauseLead = Paused.Picture - PauseFrom;

  // The thumb dragged leftwards to 30 % of the bar.
  const auto [First, Last] = ThumbSpan();
  ASSERT_GE(First, 0) << "no thumb on the bar";
  ASSERT_GT(First, SeekBarW / 2) << "the thumb does not stand past the middle";
  const int Grab = (First + Last) / 2;
  SeekDrag(Dpy, Main, Border + SeekBarX + Grab, ClientTop + SeekBarY + SeekBarH / 2,
           Border + SeekBarX + SeekBarW * 3 / 10, ClientTop + SeekBarY + SeekBarH / 2);
  const int Target = Seconds * SeekRate * 3 / 10;
  TMainView Dragged;
  EXPECT_TRUE(WaitUntil([&] { return SteadyMainView(Dragged, 1) && std::abs(Dragged.Picture - Target) <= SeekRate; },
                        30))
      << "the picture after the drag is " << Dragged.Picture << ", 3 s is " << Target;
  const auto [NewFirst, NewLast] = ThumbSpan();
  EXPECT_LT(NewLast, SeekBarW / 2) << "the thumb went back to " << NewFirst;
  // Still paused: the picture stays.
  EXPECT_FALSE(PictureLeaves([&] { return MainPicture(); }, Dragged.Picture, 2))
      << "the clip plays on after a seek while paused";
  SaveCapture(CaptureWindow(Dpy, Main), testing::TempDir() + "x11-seek-back-paused.png");
  EXPECT_FALSE(Dragged.Label == Paused.Label) << "the time label stayed at the paused time";
  if (std::abs(Dragged.Picture - Target) > SeekRate) return;

  // That label is the one the player shows, paused in the same second of the clip, when it
  // got there by playing from the start: stopped, played, paused in the middle of that
  // second. A pause that lands in another second is tried again, clicked earlier or later
  // by as much as it missed by.
  const int Second = Dragged.Picture / SeekRate;
  TMainView There;
  ASSERT_NO_FATAL_FAILURE(PauseInSecond(Second, Seconds, PauseLead, There));
  SaveCapture(CaptureWindow(Dpy, Main), testing::TempDir() + "x11-seek-back-played-to.png");
  EXPECT_TRUE(Dragged.Label == There.Label)
      << "the time label after the drag to picture " << Dragged.Picture << " differs from the one at picture "
      << There.Picture << ", played there";
}

// Paused at 3 s, the thumb dragged to the bar's start (let go left of it, where it stops at
// 0): the first picture shows, and the time label reads the start, as it does paused in the
// clip's first second; it had kept the paused time (00:00:03), since the position 0 left
// the label as it was.
TEST_F(UserSeek, TheThumbDraggedToTheStartWhilePausedShowsTheStartsTime) {
  constexpr int Seconds = 10;
  const std::string Clip = MakeGreyClip("grey10start.mp4", Seconds);
  AddThroughTheOpenDialog(Clip);
  Click(SeekRowX, SeekRowY);
  const int PauseFrom = 3 * SeekRate;
  Click(SeekPlayX, SeekPlayY);
  ASSERT_TRUE(WaitUntil([&] { return MainPicture() >= PauseFrom; }, 40)) << "the clip does not play";
  Click(SeekPlayX, SeekPlayY);
  TMainView Paused;
  ASSERT_TRUE(SteadyMainView(Paused)) << "the clip does not pause (last picture " << Paused.Picture << ")";
  ASSERT_GE(Paused.Picture, PauseFrom);
  const int PauseLead = Paused.Picture - PauseFrom;

  const auto [First, Last] = ThumbSpan();
  ASSERT_GE(First, 0) << "no thumb on the bar";
  SeekDrag(Dpy, Main, Border + SeekBarX + (First + Last) / 2, ClientTop + SeekBarY + SeekBarH / 2,
           Border + SeekBarX - 10, ClientTop + SeekBarY + SeekBarH / 2);
  // Picture 0, give or take the display's rounding of its grey (it reads as -1 or 0).
  const auto AtStart = [](int APicture) { return APicture >= -1 && APicture <= 1; };
  TMainView Dragged;
  EXPECT_TRUE(WaitUntil([&] { return SteadyMainView(Dragged, 1) && AtStart(Dragged.Picture); }, 30))
      << "the picture after the drag to the start is " << Dragged.Picture;
  SaveCapture(CaptureWindow(Dpy, Main), testing::TempDir() + "x11-seek-to-start-paused.png");
  EXPECT_FALSE(Dragged.Label == Paused.Label) << "the time label stayed at the paused time";
  if (!AtStart(Dragged.Picture)) return;

  TMainView There;
  ASSERT_NO_FATAL_FAILURE(PauseInSecond(0, Seconds, PauseLead, There));
  EXPECT_TRUE(Dragged.Label == There.Label)
      << "the time label at the start differs from the one paused at picture " << There.Picture;
}

// A recording killed while it was written: a fragmented MP4 (numbered grey pictures and a
// tone, key pictures 4 s apart) cut at two thirds of its bytes, inside a fragment's sound,
// so its pictures go on past its sound. Played, paused, and the thumb dragged near the
// last picture, past the sound's end: the preview stays paused on the picture there, it
// does not end the file. With a sound device and without one.
class UserSeekKilledRecording : public UserSeek {
 protected:
  void SeekPastItsSoundWhilePaused(const char* AName);
};

void UserSeekKilledRecording::SeekPastItsSoundWhilePaused(const char* AName) {
  // 10 pictures a second keep every picture's number below the grey scale's top.
  constexpr int Seconds = 12, Rate = 10;
  const std::string Whole = vantrel::test::MadeOnce(
      "ffmpeg -nostdin -v error -y -f lavfi -i 'color=c=black:size=160x120:rate=" + std::to_string(Rate) +
          ":duration=" + std::to_string(Seconds) +
          ",format=yuv420p,geq=lum=min(40+N\\,235):cb=128:cr=128' -f lavfi -i sine=frequency=440:duration=" +
          std::to_string(Seconds) + " -c:v libx264 -qp 0 -g 40 -keyint_min 40 -sc_threshold 0 -c:a aac -b:a 192k "
          "-movflags frag_keyframe+empty_moov+default_base_moof -f mp4 {out}",
      ".mp4");
  ASSERT_FALSE(Whole.empty());
  const std::string Clip = Program->Home().File(AName);
  ASSERT_TRUE(vantrel::test::MadeOnceAs("head -c $(( $(stat -c %s '" + Whole + "') * 72 / 100 )) '" + Whole + "' > {out}",
                                        Clip));
  // Where ffprobe finds the last picture and the last sound, and the length the file states.
  const auto Last = [&](const char* AStream, const char* AEntry) {
    const std::string Out = vantrel::test::OutputOnce("ffprobe -v quiet -select_streams " + std::string(AStream) +
                                                      " -show_entries " + AEntry + " -of csv=p=0 '" + Clip + "'");
    double Time = -1;
    for (size_t At = 0; At < Out.size();) {
      const size_t End = Out.find('\n', At);
      const std::string Line = Out.substr(At, End == std::string::npos ? std::string::npos : End - At);
      if (!Line.empty() && Line != "N/A") Time = std::max(Time, std::atof(Line.c_str()));
      if (End == std::string::npos) break;
      At = End + 1;
    }
    return Time;
  };
  const double PicturesEnd = Last("v:0", "frame=best_effort_timestamp_time");
  const double SoundEnd = Last("a:0", "packet=pts_time");
  const double Stated = std::atof(
      vantrel::test::OutputOnce("ffprobe -v quiet -show_entries format=duration -of csv=p=0 '" + Clip + "'").c_str());
  ASSERT_GT(PicturesEnd - SoundEnd, 2.5) << "the cut left no pictures past the sound (" << SoundEnd << " s, "
                                         << PicturesEnd << " s)";
  ASSERT_GT(Stated, PicturesEnd);

  AddThroughTheOpenDialog(Clip);
  Click(SeekRowX, SeekRowY);
  Click(SeekPlayX, SeekPlayY);
  ASSERT_TRUE(WaitUntil([&] { return MainPicture() >= Rate / 2; }, 40)) << "the clip does not play";
  Click(SeekPlayX, SeekPlayY);
  TMainView Paused;
  ASSERT_TRUE(SteadyMainView(Paused)) << "the clip does not pause (last picture " << Paused.Picture << ")";

  // Between the two ends: over a second past the sound, where the demuxer's next packet
  // of sound lies past the cut while pictures remain, and away from the pictures' end.
  const double Target = (SoundEnd + PicturesEnd) / 2;
  const auto [First, Last2] = ThumbSpan();
  ASSERT_GE(First, 0) << "no thumb on the bar";
  SeekDrag(Dpy, Main, Border + SeekBarX + (First + Last2) / 2, ClientTop + SeekBarY + SeekBarH / 2,
           Border + SeekBarX + static_cast<int>(SeekBarW * Target / Stated), ClientTop + SeekBarY + SeekBarH / 2);
  const int Wanted = static_cast<int>(Target * Rate);
  // The thumb's drop stands within a few pixels of the target: a picture or two either way.
  constexpr int Near = 3;
  TMainView Dragged;
  EXPECT_TRUE(WaitUntil([&] { return SteadyMainView(Dragged, 1) && std::abs(Dragged.Picture - Wanted) <= Near; },
                        30))
      << "the picture after the drag is " << Dragged.Picture << " (below 0: the preview ended), " << Target
      << " s is " << Wanted;
  SaveCapture(CaptureWindow(Dpy, Main), testing::TempDir() + "x11-seek-" + AName + ".png");
  // Still paused on it: the preview neither ends nor plays on.
  EXPECT_FALSE(PictureLeaves([&] { return MainPicture(); }, Dragged.Picture, 2))
      << "the preview left the picture after a seek while paused";
}

// No sound device, as on a machine without one: the file's sound is not played.
class UserSeekWithoutSound : public UserSeekKilledRecording {
 protected:
  TProgramOptions Options() const override { return {{}, {"SDL_AUDIODRIVER=no-such-sound-device"}}; }
};

TEST_F(UserSeekWithoutSound, AKilledRecordingSoughtWhilePausedPastItsSoundShowsThePictureThere) {
  SeekPastItsSoundWhilePaused("killed.mp4");
}

// The sound played: the demuxer's end at the first sound packet the cut lost is not the end
// of the pictures.
TEST_F(UserSeekKilledRecording, SoughtWhilePausedPastItsSoundWithTheSoundPlayedShowsThePictureThere) {
  SeekPastItsSoundWhilePaused("killed-heard.mp4");
}

TEST_F(UserSeek, TheTrimStartMarkerDraggedTo2sStartsThePartThere) {
  constexpr int Seconds = 8;  // 2 s is a whole pixel of the bar: 456 / 4
  const std::string Clip = MakeGreyClip("grey8.mp4", Seconds);
  AddThroughTheOpenDialog(Clip);
  Click(SeekRowX, SeekRowY);
  Click(SeekTrimX, SeekTrimY);
  const Window Trim = WaitForWindow(Dpy, "Trim", 20);
  ASSERT_NE(Trim, 0u);
  WaitForPaintedCaption(Dpy, Trim, 4);
  // The dialog has the main window's frame.
  const int TB = Border, TT = ClientTop;
  const auto TrimPicture = [&] {
    return SeekPictureOf(CaptureWindow(Dpy, Trim).At(TB + TrimPanelX + TrimPanelW / 2, TT + TrimPanelY + TrimPanelH / 2));
  };
  const auto StartField = [&] {
    return Part(Trim, TB, TT, TrimStartFieldX, TrimStartFieldY, TrimStartFieldW, TrimStartFieldH);
  };
  // It plays (its picture changes): the drag comes before its end.
  const int Opened = TrimPicture();
  WaitUntil([&] { return TrimPicture() != Opened; }, 30);
  SaveCapture(CaptureWindow(Dpy, Trim), testing::TempDir() + "x11-seek-trim-opened.png");
  const auto Undragged = StartField();
  const int To = TrimBarLeft + TrimBarWidth * 2 / Seconds;
  SeekDrag(Dpy, Trim, TB + TrimBarLeft + TrimMarkerGrab, TT + TrimMarkerY, TB + To + TrimMarkerGrab, TT + TrimMarkerY);
  // The start field once it shows a new time and stands (the same in two looks 0.3 s apart).
  std::vector<uint32_t> Dragged;
  ASSERT_TRUE(WaitUntil(
      [&] {
        usleep(300000);  // standing shows only as no change between two looks apart in time
        auto Now = StartField();
        const bool Stands = Now == Dragged && Now != Undragged;
        Dragged = std::move(Now);
        return Stands;
      },
      30))
      << "the start field shows no new time after the drag";
  SaveCapture(CaptureWindow(Dpy, Trim), testing::TempDir() + "x11-seek-trim-dragged.png");

  // Stopped, then "Play trimmed part": the first picture seen is the one at 2 s, none
  // before it.
  ClickAt(Dpy, Trim, TB + TrimStopX, TT + TrimButtonY);
  // What Stop leaves on screen, once it stands.
  int Stopped = -2000;
  ASSERT_TRUE(WaitUntil(
      [&] {
        usleep(300000);  // standing shows only as no change between two looks apart in time
        const int Now = TrimPicture(), Was = Stopped;
        Stopped = Now;
        return Now == Was;
      },
      30))
      << "the picture goes on after Stop";
  std::vector<int> Seen;
  ClickAt(Dpy, Trim, TB + TrimPlayTrimmedX, TT + TrimButtonY);
  WaitUntil([&] {
    const int Now = TrimPicture();
    if (Now >= 0 && (Now != Stopped || !Seen.empty())) Seen.push_back(Now);
    return !Seen.empty() && Seen.back() >= 3 * SeekRate;
  }, 10);
  ASSERT_FALSE(Seen.empty()) << "the trimmed part shows no picture";
  const int At2s = 2 * SeekRate;
  EXPECT_GE(*std::min_element(Seen.begin(), Seen.end()), At2s - 1) << "a picture before the start marker showed";
  EXPECT_LE(Seen.front(), At2s + SeekRate / 2) << "the part did not start at the marker";

  // The start field shows what "00:00:02" typed into it shows.
  DoubleClickAt(Dpy, Trim, TB + TrimStartFieldX + 20, TT + TrimStartFieldY + 10);
  PressKeys(Dpy, "ctrl+a");
  ASSERT_TRUE(TypeText(Dpy, "00:00:02"));
  ClickAt(Dpy, Trim, TB + TrimStartOkX, TT + TrimStartFieldY + 10);
  PressKeys(Dpy, "Tab");  // the field without the focus, as after the drag
  EXPECT_TRUE(WaitUntil([&] { return StartField() == Dragged; }, 30))
      << "the start field does not show 00:00:02 after the drag";
  SaveCapture(CaptureWindow(Dpy, Trim), testing::TempDir() + "x11-seek-trim-typed.png");
  PressKeys(Dpy, "Escape");
}

// A user drags fast: the kit's drag moves in 10 ms steps, the press and the first move at
// once. The marker stands where it was dropped and the start field shows its time.
TEST_F(UserSeek, TheTrimStartMarkerDraggedFastKeepsTheDropTime) {
  constexpr int Seconds = 8;
  const Window Trim = OpenTrimOn("grey8fast.mp4", Seconds);
  ASSERT_NE(Trim, 0u);
  const int To = TrimBarLeft + TrimBarWidth * 2 / Seconds;
  DragFromTo(Dpy, Trim, Border + TrimBarLeft + TrimMarkerGrab, ClientTop + TrimMarkerY, Border + To + TrimMarkerGrab,
             ClientTop + TrimMarkerY);
  // The marker (in the line's colour, 0x3C8ABF) stands at its drop point, not at the start.
  const auto IsMarker = [](uint32_t P) { return (P & 0xFFFFFF) == 0x3C8ABFu; };
  TCapture C;
  EXPECT_TRUE(WaitUntil(
      [&] {
        C = CaptureWindow(Dpy, Trim);
        return IsMarker(C.At(Border + To + TrimMarkerGrab, ClientTop + TrimMarkerY));
      },
      30))
      << "the start marker is not at its drop point";
  SaveCapture(C, testing::TempDir() + "x11-seek-trim-fast.png");
  EXPECT_FALSE(IsMarker(C.At(Border + TrimBarLeft + TrimMarkerGrab, ClientTop + TrimMarkerY)))
      << "the start marker stayed at the start";
  EXPECT_EQ(TrimStartFieldCopied(Trim), "00:00:02") << "the start field does not hold the drop time";
  PressKeys(Dpy, "Escape");
}

// The seek table: the main preview's thumb and the Trim dialog's, dragged to 3 s of a clip
// whose key pictures are 6 s apart (at 0 s, 6 s, ...), in MP4 and in a transport stream,
// paused (brought to the start first) and playing (dragged back from past 6 s). The
// picture shown is the one at 3 s, never the key picture after it; a drag that moved
// nothing leaves the start's picture, or lets play go on from past 6 s.
struct TUserSeekCase {
  const char* Name;
  bool Trim;        // the Trim dialog's bar, else the main preview's
  const char* Ext;  // ".mp4" or ".ts"
  bool Paused;      // paused before the drag, else playing through it
};
void PrintTo(const TUserSeekCase& C, std::ostream* AOut) { *AOut << C.Name; }

const TUserSeekCase UserSeekCases[] = {
    {"MainMp4Paused", false, ".mp4", true},  {"MainMp4Playing", false, ".mp4", false},
    {"MainTsPaused", false, ".ts", true},    {"MainTsPlaying", false, ".ts", false},
    {"TrimMp4Paused", true, ".mp4", true},   {"TrimMp4Playing", true, ".mp4", false},
    {"TrimTsPaused", true, ".ts", true},     {"TrimTsPlaying", true, ".ts", false},
};

// The playing rows' clip and waits, in seconds. The thumb is grabbed from past 6 s; a
// press that finds the thumb moved on from under the pointer is tried again, each try a
// drag at a hand's pace and two looks at the thumb; then the picture of the drop comes.
// The clip plays on through all of them and still has more to play: its end (where Trim
// pauses and the main preview's thumb goes back to the start) never comes into the case.
// Its length makes the thumb slow, too: on Trim's bar it takes more than a second to move
// on from under a press near its right edge.
constexpr int SeekPlayedSeconds = 60, SeekFromSeconds = 6, SeekGrabTries = 5;
constexpr double SeekGrabWait = 3, SeekLandWait = 8, SeekHandDrag = 0.6;
// (And 5 s for the looks themselves.)
static_assert(SeekFromSeconds + SeekGrabTries * (SeekHandDrag + 2 * SeekGrabWait) + SeekLandWait + 5 <
              SeekPlayedSeconds);

class UserSeekTable : public UserSeek, public testing::WithParamInterface<TUserSeekCase> {};

TEST_P(UserSeekTable, TheThumbDraggedTo3sShowsThePictureAt3s) {
  const TUserSeekCase& C = GetParam();
  // The pictures from 9.75 s on all read as the brightest grey: no case tells them apart.
  const int Seconds = C.Paused ? 8 : SeekPlayedSeconds, KeyEvery = 6 * SeekRate;
  const std::string Name = std::string(C.Paused ? "greykeys" : "greykeys60") + C.Ext;
  Window W = Main;
  int BarX = SeekBarX, BarRow = SeekBarY + SeekBarH / 2, BarW = SeekBarW;
  std::function<int(const TCapture&)> PictureIn = [this](const TCapture& Cap) { return MainPictureIn(Cap); };
  std::function<void()> Pause = [this] { Click(SeekPlayX, SeekPlayY); };  // Pause lies over Play
  if (C.Trim) {
    W = OpenTrimOn(Name, Seconds, KeyEvery);
    ASSERT_NE(W, 0u);
    BarX = TrimSeekBarX;
    BarRow = TrimSeekBarY + TrimSeekBarH / 2;
    BarW = TrimSeekBarW;
    PictureIn = [this](const TCapture& Cap) {
      return SeekPictureOf(Cap.At(Border + TrimPanelX + TrimPanelW / 2, ClientTop + TrimPanelY + TrimPanelH / 2));
    };
    Pause = [this, W] { ClickAt(Dpy, W, Border + TrimPauseX, ClientTop + TrimButtonY); };
  } else {
    AddThroughTheOpenDialog(MakeGreyClip(Name, Seconds, KeyEvery));
    Click(SeekRowX, SeekRowY);
    Click(SeekPlayX, SeekPlayY);
  }
  const std::function<int()> Picture = [&] { return PictureIn(CaptureWindow(Dpy, W)); };
  ASSERT_TRUE(WaitUntil([&] { return Picture() >= 0; }, 30)) << "the clip does not play";
  // The picture once it stands (the same in two looks 0.3 s apart), within ASeconds.
  const auto Standing = [&](int& AShown, double ASeconds, const std::function<bool(int)>& AWanted) {
    AShown = -1;
    return WaitUntil([&] {
      usleep(300000);  // standing shows only as no change between two looks apart in time
      const int Now = Picture(), Was = AShown;
      AShown = Now;
      return Now == Was && AWanted(Now);
    }, ASeconds);
  };
  const int Target = 3 * SeekRate;
  const auto Thumb = [&] { return ThumbSpanOf(W, BarX, BarRow, BarW); };
  // Where the drag to 3 s starts from: paused, at the start (wherever the pause landed);
  // playing, from past 6 s, where play cannot come back to 3 s by itself.
  int From = -1;
  if (C.Paused) {
    Pause();
    ASSERT_TRUE(Standing(From, 20, [](int P) { return P >= 0; })) << "the clip does not pause";
    const auto [PFirst, PLast] = Thumb();
    ASSERT_GE(PFirst, 0) << "no thumb on the bar";
    SeekDrag(Dpy, W, Border + BarX + (PFirst + PLast) / 2, ClientTop + BarRow, Border + BarX, ClientTop + BarRow);
    // The first picture, luma 40, may read as 39 (-1) after the display's rounding.
    ASSERT_TRUE(Standing(From, 20, [](int P) { return std::abs(P) <= 1; }))
        << "the thumb dragged to the start shows picture " << From << ", not the first";
    // The thumb dragged to three eighths of the bar: 3 s.
    const auto [First, Last] = Thumb();
    ASSERT_GE(First, 0) << "no thumb on the bar";
    ASSERT_LT(First, BarW * 5 / 16) << "the thumb is not near the start";
    SeekDrag(Dpy, W, Border + BarX + std::max(First, Last - 2), ClientTop + BarRow, Border + BarX + BarW * 3 / 8,
             ClientTop + BarRow);
  } else {
    // Where the thumb stands for 3 s, as the bar shows it while the clip plays: the
    // picture and the thumb in one look past 1 s and again past 6 s, carried back at that
    // pace.
    struct TLook {
      int Picture = -1;
      std::pair<int, int> Span{-1, -1};
      double Centre() const { return (Span.first + Span.second) / 2.0; }
    };
    const auto LookPast = [&](int APicture, TLook& ALook) {
      return WaitUntil([&] {
        const TCapture Cap = CaptureWindow(Dpy, W);
        ALook = {PictureIn(Cap), ThumbSpanIn(Cap, BarX, BarRow, BarW)};
        return ALook.Picture >= APicture && ALook.Span.first >= 0;
      }, 30);
    };
    // The two looks lie 4 s apart, both before the pictures that read alike. A machine
    // busy enough to show no new picture for seconds can make a look come too late for
    // that: the thumb is then dragged back to the start, as a user would, and the looks
    // are taken again.
    TLook Early, Late;
    for (int Round = 0;; ++Round) {
      ASSERT_TRUE(LookPast(SeekRate, Early))
          << "the clip does not play past 1 s (last picture " << Early.Picture << ")";
      if (Early.Picture + 5 * SeekRate < SeekAllBright) {
        ASSERT_TRUE(LookPast(std::max(SeekFromSeconds * SeekRate, Early.Picture + 4 * SeekRate), Late))
            << "the clip does not play past " << SeekFromSeconds << " s (the look past 1 s saw picture "
            << Early.Picture << ", the last look " << Late.Picture << " with the thumb at " << Late.Span.first << "-"
            << Late.Span.second << ")";
        if (Late.Picture < SeekAllBright) break;
      }
      ASSERT_LT(Round, 3) << "every look came too late to tell its picture (the last ones at pictures "
                          << Early.Picture << " and " << Late.Picture << ")";
      const int LatestSeen = std::max(Early.Picture, Late.Picture);
      const auto [First, Last] = Thumb();
      ASSERT_GE(First, 0) << "no thumb on the bar";
      SeekDrag(Dpy, W, Border + BarX + (First + Last) / 2, ClientTop + BarRow, Border + BarX, ClientTop + BarRow);
      const auto Back = [&] {
        const int P = Picture();
        return P >= 0 && P < LatestSeen - 2 * SeekRate;
      };
      ASSERT_TRUE(WaitUntil(Back, 20))
          << "the thumb dragged to the start did not bring play back from picture " << LatestSeen;
      Late = TLook{};
    }
    From = Late.Picture;
    const double Pace = (Late.Centre() - Early.Centre()) / (Late.Picture - Early.Picture);
    const int At3s = static_cast<int>(std::lround(Early.Centre() + (Target - Early.Picture) * Pace));
    // As a user does it: the thumb pressed, dragged back with the button held, watched
    // until it stands where 3 s lies, and let go there. Playing, the thumb moves on
    // between the look and the press, which a busy machine may delay past it: a press
    // whose thumb does not follow the pointer missed it and is tried again, from where the
    // thumb is then. Once the thumb followed, the release is the drag's end: the picture
    // at 3 s must come of it.
    int Missed = 0;
    bool Grabbed = false;
    const int Row = ClientTop + BarRow;
    for (int Try = 0; Try < SeekGrabTries && !Grabbed; ++Try) {
      const auto [First, Last] = Thumb();
      ASSERT_GE(First, 0) << "no thumb on the bar";
      // Grabbed near its right edge: it moves on rightwards between the look and the press.
      const int Grab = std::max(First, Last - 2), Drop = Grab + At3s - (First + Last) / 2;
      ASSERT_LT(Drop, First) << "the thumb is not past 3 s";
      SeekPress(Dpy, W, Border + BarX + Grab, Row);
      SeekMoveHeld(Dpy, W, Border + BarX + Grab, Row, Border + BarX + Drop, Row);
      const auto Under = [&](int X) {
        const auto [F, L] = Thumb();
        return F >= 0 && F - 1 <= X && X <= L + 1;
      };
      if (!WaitUntil([&] { return Under(Drop); }, SeekGrabWait)) {
        SeekRelease(Dpy);
        ++Missed;
        // Play puts the thumb back where it plays (a missed press beside Trim's thumb
        // makes it jump to the release for a moment).
        WaitUntil([&] { return Thumb().first > Drop; }, SeekGrabWait);
        continue;
      }
      // Held, the thumb stands still: it is moved on until its centre is at 3 s. A press
      // that missed can still have put the thumb under the pointer for a moment (Trim's
      // thumb jumps to a release beside it, then back to where it plays, right of the
      // pointer): a thumb that goes back there was not grabbed.
      const auto [HFirst, HLast] = Thumb();
      const int Aim = Drop + At3s - (HFirst + HLast) / 2;
      if (Aim != Drop) SeekMoveHeld(Dpy, W, Border + BarX + Drop, Row, Border + BarX + Aim, Row);
      const auto AtAim = [&] { const auto [F, L] = Thumb(); return std::abs((F + L) / 2 - At3s) <= 1; };
      const auto WentBack = [&] { return Thumb().first > std::max(Drop, Aim) + 1; };
      WaitUntil([&] { return AtAim() || WentBack(); }, SeekLandWait);
      if (!AtAim() && WentBack()) {
        SeekRelease(Dpy);
        ++Missed;
        continue;
      }
      Grabbed = true;
      SeekRelease(Dpy);
    }
    RecordProperty("missed_presses", std::to_string(Missed));
    ASSERT_TRUE(Grabbed) << "the thumb never followed the pointer in " << SeekGrabTries << " presses";
    // Play only goes on from where it was: a picture before it is the drop's.
    EXPECT_TRUE(WaitUntil([&] {
      const int Now = Picture();
      return Now >= Target - SeekRate && Now < From;
    }, SeekLandWait)) << "no picture near 3 s came after the thumb was let go there (dragged back from picture "
                      << From << "): the release was lost";
    // Paused once the seek has shown its first picture.
    Pause();
  }
  // Paused now either way: the picture comes and stays. Played on for a moment after the
  // seek, it is still before the key picture at 6 s, which a seek landing late shows.
  const int Highest = C.Paused ? Target + SeekRate : KeyEvery - 1;
  const int Lowest = Target - SeekRate;
  // A picture is taken once it stands: the pause click may still be on its way.
  int Shown = -1;
  EXPECT_TRUE(Standing(Shown, 20, [&](int P) { return P >= Lowest && P <= Highest; }))
      << "the picture after the drag is " << Shown << ", 3 s is " << Target << " (dragged from " << From << ")";
  RecordProperty("picture_after_drag", std::to_string(Shown));
  EXPECT_FALSE(PictureLeaves(Picture, Shown, 2)) << "the clip plays on while paused";
  SaveCapture(CaptureWindow(Dpy, W), testing::TempDir() + "x11-seek-table-" + C.Name + ".png");
  if (C.Trim) PressKeys(Dpy, "Escape");
}

INSTANTIATE_TEST_SUITE_P(Seeks, UserSeekTable, testing::ValuesIn(UserSeekCases),
                         [](const testing::TestParamInfo<TUserSeekCase>& I) { return std::string(I.param.Name); });

}  // namespace

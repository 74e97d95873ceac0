// The "Trim" dialog as a user drives it under a window manager, on clips whose every
// picture is a flat grey of its own (luma 40 + n, or 40 + 2n, for picture n: the number
// burned into the picture), so a capture or a decoded output picture tells which picture
// it is. Markers dragged after the clip played to its end keep the part they mark through
// "Play trimmed part" and OK; "Set start" and "Set end" on paused pictures, on the
// pictures the thumb shows after the clip played to its end, and markers let go where the
// ended or stopped clip stands, give a conversion that starts and ends with the pictures
// shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "tests/app/x11/X11ProgramRun.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/MadeOnce.h"

namespace {

using namespace vantrel::x11apptest;

// Points of the main window's client area: the first grid row, "Trim", the convert
// button, and the first row's length cell (inside the column's dividing lines: they are
// drawn over the grid after it paints, so a capture may come between the two).
constexpr int UtRowX = 92 + 60, UtRowY = 29 + 40;
constexpr int UtCommandX = 45, UtCommandY = 120 + 45;
constexpr int UtConvertX = 659 + 45, UtConvertY = 345 + 45;
constexpr int UtLengthCellX = 92 + 132 + 6, UtLengthCellY = 29 + 21 + 2, UtLengthCellW = 58, UtLengthCellH = 16;
// Points of the Trim dialog's client area (it has the main window's frame).
constexpr int UtPanelX = 18, UtPanelY = 17, UtPanelW = 461, UtPanelH = 271;
constexpr int UtBarLeft = 10, UtBarWidth = 456;  // a marker's left at time 0, the bar's width
constexpr int UtMarkerY = 327 + 8, UtMarkerGrab = 6;
constexpr int UtButtonY = 348 + 12, UtPlayX = 14 + 12, UtPauseX = 39 + 12, UtStopX = 64 + 12, UtSetStartX = 133 + 12,
              UtSetEndX = 158 + 12, UtPlayPartX = 183 + 12;
constexpr int UtStartFieldY = 352 + 10, UtEndFieldY = 384 + 10, UtFieldX = 342 + 20, UtFieldOkX = 434 + 17;
constexpr int UtOkX = 304 + 42, UtOkY = 427 + 12;
constexpr int UtSeekBarX = 19, UtSeekBarRow = 305 + 10, UtSeekBarW = 456;  // the position bar's middle row
constexpr int UtRate = 20;  // pictures a second of the clips

// The picture number of a luma of 40 + AStep x n.
int UtPictureOfLuma(double ALuma, int AStep) {
  return static_cast<int>(std::lround((ALuma - 40) / AStep));
}

// The picture number a grey pixel shows (luma 16-235 shows as grey 0-255); a large
// negative number for what is not grey, below 0 for black.
int UtPictureOf(uint32_t APixel, int AStep) {
  const int R = static_cast<int>((APixel >> 16) & 0xFF), G = static_cast<int>((APixel >> 8) & 0xFF),
            B = static_cast<int>(APixel & 0xFF);
  if (std::abs(R - G) > 3 || std::abs(B - G) > 3) return -1000;
  return UtPictureOfLuma(16 + G * 219.0 / 255, AStep);
}

// The numbers of a file's pictures as ffmpeg decodes them, from the luma at their middle.
std::vector<int> UtDecodedPictures(const std::string& AFile, int AStep) {
  const std::string Y = vantrel::test::CommandOutput(
      "ffmpeg -nostdin -v error -i '" + AFile + "' -an -vf 'crop=2:2:iw/2:ih/2' -f rawvideo -pix_fmt yuv420p -");
  std::vector<int> Out;
  // Four luma bytes, then one of each chroma, a picture.
  for (size_t At = 0; At + 6 <= Y.size(); At += 6) Out.push_back(UtPictureOfLuma(static_cast<unsigned char>(Y[At]), AStep));
  return Out;
}

class UserTrim : public MainWindowTest {
 protected:
  // ASeconds of grey pictures of luma 40 + AStep x n, a key frame every AKeyEvery pictures;
  // with AWrap, n counts again from 0 after AWrap pictures (n is the picture's number
  // modulo AWrap), so that many pictures two levels apart fit below white; with ASound, a
  // tone as long as the pictures.
  std::string MakeGreyClip(const std::string& AName, int ASeconds, int AStep, int AKeyEvery, int AWrap = 0,
                           bool ASound = false) {
    Step = AStep;
    const std::string Path = Program->Home().File(AName);
    const std::string Key = std::to_string(AKeyEvery);
    const std::string Cmd = "ffmpeg -nostdin -v error -y -f lavfi -i 'color=c=black:size=160x120:rate=" +
                            std::to_string(UtRate) + ":duration=" + std::to_string(ASeconds) +
                            ",format=yuv420p,geq=lum=40+" + std::to_string(AStep) +
                            (AWrap > 0 ? "*mod(N\\," + std::to_string(AWrap) + ")" : std::string("*N")) +
                            ":cb=128:cr=128' " +
                            (ASound ? "-f lavfi -i sine=duration=" + std::to_string(ASeconds) + " -c:a aac " : "") +
                            "-c:v libx264 -qp 0 -g " + Key + " -keyint_min " + Key + " -sc_threshold 0 {out}";
    EXPECT_TRUE(vantrel::test::MadeOnceAs(Cmd, Path)) << Cmd;
    return Path;
  }
  // The clip added through the open dialog and selected, then "Trim": the dialog once
  // painted (0 when none came).
  Window OpenTrimOn(const std::string& AClip) {
    if (!AddThroughOpenDialog(Dpy, Main, AClip)) {
      ADD_FAILURE() << "the clip was not added: " << AClip;
      return 0;
    }
    ClickMain(UtRowX, UtRowY);
    return OpenTrim();
  }
  Window OpenTrim() {
    ClickMain(UtCommandX, UtCommandY);
    const Window Trim = WaitForWindow(Dpy, "Trim", 20);
    if (Trim == 0) {
      ADD_FAILURE() << "\"Trim\" opened no dialog";
      return 0;
    }
    WaitForPaintedCaption(Dpy, Trim, 4);
    return Trim;
  }
  void ClickTrim(Window Trim, int X, int Y) { ClickAt(Dpy, Trim, Border + X, ClientTop + Y); }
  // The picture the dialog's preview shows.
  int UtPicture(Window Trim) {
    return UtPictureOf(
        CaptureWindow(Dpy, Trim).At(Border + UtPanelX + UtPanelW / 2, ClientTop + UtPanelY + UtPanelH / 2),
        Step);
  }
  // A marker grabbed where its left stands (AFrom) and dragged at a hand's pace, in ten
  // pointer moves, until its left stands at ATo.
  void DragMarker(Window Trim, int AFrom, int ATo) {
    DragAtHandPace(Dpy, Trim, Border + AFrom + UtMarkerGrab, ClientTop + UtMarkerY, Border + ATo + UtMarkerGrab,
                   ClientTop + UtMarkerY);
  }
  // The same drag made quickly, the ten moves 10 ms apart.
  void QuickDragMarker(Window Trim, int AFrom, int ATo) {
    DragFromTo(Dpy, Trim, Border + AFrom + UtMarkerGrab, ClientTop + UtMarkerY, Border + ATo + UtMarkerGrab,
               ClientTop + UtMarkerY);
  }
  // A time typed into the start or end field, taken with the field's small "OK".
  void TypeTime(Window Trim, int AFieldY, const std::string& AText) {
    DoubleClickAt(Dpy, Trim, Border + UtFieldX, ClientTop + AFieldY);
    ASSERT_TRUE(WaitForFocus(Dpy, Trim, 10)) << "the Trim dialog never took the keyboard focus";
    PressKeys(Dpy, "ctrl+a");
    ASSERT_TRUE(TypeText(Dpy, AText));
    ClickTrim(Trim, UtFieldOkX, AFieldY);
  }
  // The first grid row's length cell as the main window shows it now.
  // The grid's length cell as it stands now; ASteady: once it has stopped changing (the grid
  // may be drawn again after the first change, a loaded machine shows the cell in between).
  std::vector<uint32_t> LengthCell(bool ASteady = false) {
    const TCapture C = ASteady ? SteadyCapture(Dpy, Main, Border + UtLengthCellX, ClientTop + UtLengthCellY,
                                               UtLengthCellW, UtLengthCellH)
                               : CaptureWindow(Dpy, Main);
    std::vector<uint32_t> Out;
    for (int Y = UtLengthCellY; Y < UtLengthCellY + UtLengthCellH; ++Y)
      for (int X = UtLengthCellX; X < UtLengthCellX + UtLengthCellW; ++X) Out.push_back(C.At(Border + X, ClientTop + Y));
    return Out;
  }
  // The columns of the position bar's middle row where its thumb stands ({-1, -1}: none):
  // those far from the groove's colour, which most of the row has.
  std::pair<int, int> ThumbSpan(Window Trim) {
    const TCapture C = CaptureWindow(Dpy, Trim);
    std::vector<uint32_t> Row;
    for (int X = 0; X < UtSeekBarW; ++X) Row.push_back(C.At(Border + UtSeekBarX + X, ClientTop + UtSeekBarRow));
    std::vector<uint32_t> Sorted = Row;
    std::sort(Sorted.begin(), Sorted.end());
    uint32_t Groove = 0;
    size_t Most = 0;
    for (size_t I = 0, J; I < Sorted.size(); I = J) {
      for (J = I; J < Sorted.size() && Sorted[J] == Sorted[I];) ++J;
      if (J - I > Most) {
        Most = J - I;
        Groove = Sorted[I];
      }
    }
    const auto Level = [](uint32_t P, int Shift) { return static_cast<int>((P >> Shift) & 0xFF); };
    const auto Far = [&](uint32_t P) {
      int D = 0;
      for (int Shift : {0, 8, 16}) D += std::abs(Level(P, Shift) - Level(Groove, Shift));
      return D > 24;
    };
    int First = -1, Last = -1;
    // The bar's own ends (a few columns of frame each side) are no thumb.
    for (int X = 4; X < UtSeekBarW - 4; ++X)
      if (Far(Row[static_cast<size_t>(X)])) {
        if (First < 0) First = X;
        Last = X;
      }
    return {First, Last};
  }
  // The thumb grabbed at its middle and dragged at a hand's pace until its middle stands
  // at AShare of its way along the bar.
  bool DragThumbTo(Window Trim, double AShare) {
    const auto [First, Last] = ThumbSpan(Trim);
    if (First < 0) return false;
    const int Width = Last - First + 1, Grab = (First + Last) / 2;
    const int To = Width / 2 + static_cast<int>(std::lround(AShare * (UtSeekBarW - Width)));
    DragAtHandPace(Dpy, Trim, Border + UtSeekBarX + Grab, ClientTop + UtSeekBarRow, Border + UtSeekBarX + To,
                   ClientTop + UtSeekBarRow);
    return true;
  }
  // The picture on the preview once it stands (the same in two looks 0.3 s apart) and lies
  // within AFrom..ATo; -1 when none does within ASeconds.
  int StandingPicture(Window Trim, int AFrom, int ATo, double ASeconds = 20) {
    int Shown = -2000;
    const bool Stands = WaitUntil(
        [&] {
          const int Was = Shown;
          usleep(300000);  // standing shows only as no change between two looks apart in time
          Shown = UtPicture(Trim);
          return Shown == Was && Shown >= AFrom && Shown <= ATo;
        },
        ASeconds);
    return Stands ? Shown : -1;
  }
  // Converts the first grid row: the numbers of the output's pictures.
  std::vector<int> ConvertedPictures(const std::string& AStem, const char* ACapture) {
    const Window Progress = ClickMainForWindow(UtConvertX, UtConvertY, "Conversion", 30);
    if (Progress == 0) {
      ADD_FAILURE() << "the convert button started no conversion";
      return {};
    }
    const bool Ended = WaitForJobEnd(Dpy, Main, Progress, 150, nullptr, ACapture);
    if (!Ended) {
      ADD_FAILURE() << "the conversion did not end within 150 s";
      return {};
    }
    return UtDecodedPictures(Program->Home().File("Documents/Quillmoor/Vantrel/Output/" + AStem + ".mp4"), Step);
  }
  // OK: the dialog once it has gone, and the main window repainted.
  void PressOk(Window Trim) {
    ClickTrim(Trim, UtOkX, UtOkY);
    EXPECT_TRUE(WaitForUnmap(Dpy, Trim, 10)) << "OK did not close the Trim dialog";
    SteadyCapture(Dpy, Main);
  }
  int Step = 1;  // the clip's luma step from one picture to the next
};

// A 10 s clip: the start marker dragged to about 2 s while it plays (the start is where
// the playing clip stands at the first position after the release: 2 s and a few
// pictures); played to its end; the end marker dragged from the bar's right end to about
// 85 % with many pointer moves; "Play trimmed part"; OK. The grid shows the length of the
// part the markers mark as the same part typed into the fields shows it (6 s), not
// 00:00:00.
TEST_F(UserTrim, MarkersDraggedAfterTheEndKeepThePartThroughPlayAndOk) {
  constexpr int Seconds = 10;
  const std::string Clip = MakeGreyClip("grey10.mp4", Seconds, 1, 50);
  ASSERT_TRUE(AddThroughOpenDialog(Dpy, Main, Clip));
  ClickMain(UtRowX, UtRowY);
  // The whole clip's length, before any trim.
  std::vector<uint32_t> Whole;
  ASSERT_TRUE(WaitUntil([&] { return !(Whole = LengthCell()).empty() && Whole.front() != 0; }, 10));
  const Window Trim = OpenTrim();
  ASSERT_NE(Trim, 0u);
  ASSERT_TRUE(WaitUntil([&] { return UtPicture(Trim) >= 0; }, 20)) << "the clip does not play";
  // 2.06 s: track value Round(94 x 1000 / 456) = 206.
  DragMarker(Trim, UtBarLeft, UtBarLeft + 94);
  // Played on to its end (the last picture is 199), and a moment for the dialog to stand there.
  ASSERT_TRUE(WaitUntil([&] { return UtPicture(Trim) >= Seconds * UtRate - 5; }, 30)) << "the clip did not end";
  SaveCapture(SteadyCapture(Dpy, Trim), testing::TempDir() + "x11-trim-ended.png");
  // 8.49 s: track value Round(387 x 1000 / 456) = 849.
  DragMarker(Trim, UtBarLeft + UtBarWidth, UtBarLeft + 387);
  const int AtEnd = StandingPicture(Trim, 0, Seconds * UtRate);
  ClickTrim(Trim, UtPlayPartX, UtButtonY);
  // OK comes while the part plays: once the preview has gone back into it.
  WaitUntil(
      [&] {
        const int P = UtPicture(Trim);
        return P >= 0 && P != AtEnd && P < Seconds * UtRate - 10;
      },
      30);
  SaveCapture(CaptureWindow(Dpy, Trim), testing::TempDir() + "x11-trim-part-playing.png");
  PressOk(Trim);
  // The cell as the grid paints it, both ends of its lowest line in the row's colour: until
  // the main window has painted what the dialog covered, a capture there holds what was on
  // the screen.
  const auto Painted = [&](const std::vector<uint32_t>& ACell) {
    const size_t LowestLine = size_t(UtLengthCellW) * (UtLengthCellH - 1);
    return ACell.size() == Whole.size() && ACell[LowestLine] == Whole[LowestLine] && ACell.back() == Whole.back();
  };
  EXPECT_TRUE(WaitUntil([&] {
    const std::vector<uint32_t> Cell = LengthCell();
    return Painted(Cell) && Cell != Whole;
  }, 10)) << "OK left the length as it was";
  std::vector<uint32_t> Dragged;
  EXPECT_TRUE(WaitUntil([&] { return Painted(Dragged = LengthCell(true)); }, 20)) << "the length cell was not painted";
  SaveCapture(CaptureWindow(Dpy, Main), testing::TempDir() + "x11-trim-dragged-length.png");

  // The same part typed, from the times the drags stored as their fields show them (whole
  // seconds): where play stood after each release, and so each time's part of a second,
  // depends on how busy the machine is. The grid shows whole seconds too: the dragged
  // part's length is that of the fields' part, or a second less where the start lies
  // further into its second than the end; each is typed in turn until one shows it.
  Window Again = OpenTrim();
  ASSERT_NE(Again, 0u);
  const std::string Start = CopiedFieldText(Dpy, Again, Border + UtFieldX, ClientTop + UtStartFieldY);
  const std::string End = CopiedFieldText(Dpy, Again, Border + UtFieldX, ClientTop + UtEndFieldY);
  int H = 0, M = 0, S = 0;
  ASSERT_EQ(std::sscanf(End.c_str(), "%d:%d:%d", &H, &M, &S), 3) << "the end field shows \"" << End << "\"";
  const int EndSeconds = H * 3600 + M * 60 + S;
  char SecondBefore[16];
  std::snprintf(SecondBefore, sizeof SecondBefore, "%02d:%02d:%02d", (EndSeconds - 1) / 3600,
                (EndSeconds - 1) / 60 % 60, (EndSeconds - 1) % 60);
  bool Same = false;
  for (const std::string& TypedEnd : {End, std::string(SecondBefore)}) {
    if (!Again) Again = OpenTrim();
    ASSERT_NE(Again, 0u);
    TypeTime(Again, UtStartFieldY, Start);
    TypeTime(Again, UtEndFieldY, TypedEnd);
    PressOk(Again);
    Again = 0;
    Same = WaitUntil([&] { return LengthCell() == Dragged; }, 10);
    SaveCapture(CaptureWindow(Dpy, Main), testing::TempDir() + "x11-trim-typed-to-" + TypedEnd.substr(6) + ".png");
    if (Same) break;
  }
  EXPECT_TRUE(Same) << "the grid's length after the drags is neither that of " << Start << " to " << End
                    << " nor a second less";
}

// Paused on pictures that are not key frames, "Set start" and later "Set end", OK, and
// the conversion: the output's first picture is the one on screen at "Set start", its
// last the one on screen at "Set end". Pictures two levels of luma apart, so that the
// conversion's loss cannot take one for its neighbour.
TEST_F(UserTrim, SetStartAndSetEndOnPausedPicturesStartAndEndTheConversionThere) {
  constexpr int KeyEvery = 25;
  const Window Trim = OpenTrimOn(MakeGreyClip("count.mp4", 5, 2, KeyEvery));
  ASSERT_NE(Trim, 0u);
  ASSERT_TRUE(WaitUntil([&] { return UtPicture(Trim) >= 0; }, 20)) << "the clip does not play";
  // Paused on a picture that is not a key frame, from AFrom on (Play plays on from a key
  // frame); the picture that stands still there (-1: none did).
  auto PauseOnAPicture = [&](int AFrom) {
    WaitUntil([&] { return UtPicture(Trim) >= AFrom; }, 20);
    for (int Try = 0; Try < 5; ++Try) {
      ClickTrim(Trim, UtPauseX, UtButtonY);
      int Shown = -1;
      const bool Still = WaitUntil(
          [&] {
            Shown = UtPicture(Trim);
            usleep(500000);  // standing shows only as no change between two looks apart in time
            return Shown >= 0 && UtPicture(Trim) == Shown;
          },
          10);
      EXPECT_TRUE(Still) << "the picture does not stand still after Pause";
      if (Shown % KeyEvery != 0) return Shown;
      ClickTrim(Trim, UtPlayX, UtButtonY);
      WaitUntil([&] { return UtPicture(Trim) != Shown; }, 30);
    }
    return -1;
  };
  const int First = PauseOnAPicture(30);
  ASSERT_GE(First, 0) << "no picture stood still after Pause";
  ClickTrim(Trim, UtSetStartX, UtButtonY);
  ClickTrim(Trim, UtPlayX, UtButtonY);
  const int Last = PauseOnAPicture(First + 20);
  ASSERT_GE(Last, First + 20) << "the clip did not play on after the first pause";
  ASSERT_LT(Last, 5 * UtRate - 1) << "the clip ended before the second pause";
  ClickTrim(Trim, UtSetEndX, UtButtonY);
  SaveCapture(CaptureWindow(Dpy, Trim), testing::TempDir() + "x11-trim-set-end.png");
  PressOk(Trim);

  const Window Progress = ClickMainForWindow(UtConvertX, UtConvertY, "Conversion", 30);
  ASSERT_NE(Progress, 0u) << "the convert button started no conversion";
  const bool Ended = WaitForJobEnd(Dpy, Main, Progress, 150, nullptr, "x11-trim-job-end.png");
  if (!Ended) SaveCapture(CaptureScreen(Dpy), testing::TempDir() + "x11-trim-job-not-ended.png");
  ASSERT_TRUE(Ended) << "the conversion did not end within 150 s";
  const std::string Output = Program->Home().File("Documents/Quillmoor/Vantrel/Output/count.mp4");
  const std::vector<int> Pictures = UtDecodedPictures(Output, Step);
  ASSERT_FALSE(Pictures.empty()) << "no pictures in " << Output;
  EXPECT_EQ(Pictures.front(), First) << "the output starts with another picture than the one shown";
  EXPECT_EQ(Pictures.back(), Last) << "the output ends with another picture than the one shown";
}

}  // namespace

// A 6 s clip left to play to its end in the Trim dialog; the thumb dragged to 2 s, "Set
// start", dragged to 4 s, "Set end", OK, and the conversion: the output starts with the
// picture the preview showed at "Set start" and ends with the one it showed at "Set end".
TEST_F(UserTrim, AfterTheEndThePartSetOnThumbPicturesConvertsFromPictureToPicture) {
  // Numbered modulo 100: the part (pictures 40 to 80) reads its own numbers, the last
  // picture (119) reads 19.
  constexpr int Seconds = 6, Wrap = 100;
  const Window Trim = OpenTrimOn(MakeGreyClip("ended.mp4", Seconds, 2, 25, Wrap));
  ASSERT_NE(Trim, 0u);
  const int Last = (Seconds * UtRate - 1) % Wrap;
  ASSERT_EQ(StandingPicture(Trim, Last, Last, 40), Last) << "the clip does not stand on its last picture at its end";
  SaveCapture(CaptureWindow(Dpy, Trim), testing::TempDir() + "x11-trim-at-end.png");

  ASSERT_TRUE(DragThumbTo(Trim, 2.0 / Seconds)) << "no thumb on the bar";
  const int First = StandingPicture(Trim, 1 * UtRate, 3 * UtRate);
  ASSERT_GE(First, 0) << "the thumb dragged to 2 s shows no picture near 2 s (" << UtPicture(Trim) << ")";
  ClickTrim(Trim, UtSetStartX, UtButtonY);
  ASSERT_TRUE(DragThumbTo(Trim, 4.0 / Seconds)) << "no thumb on the bar";
  const int End = StandingPicture(Trim, 3 * UtRate, 5 * UtRate - 1);
  ASSERT_GE(End, 0) << "the thumb dragged to 4 s shows no picture near 4 s (" << UtPicture(Trim) << ")";
  ClickTrim(Trim, UtSetEndX, UtButtonY);
  SaveCapture(CaptureWindow(Dpy, Trim), testing::TempDir() + "x11-trim-ended-set.png");
  PressOk(Trim);

  const std::vector<int> Pictures = ConvertedPictures("ended", "x11-trim-ended-job-end.png");
  ASSERT_FALSE(Pictures.empty()) << "the conversion wrote no pictures";
  EXPECT_EQ(Pictures.front(), First) << "the output starts with another picture than the one shown at Set start";
  EXPECT_EQ(Pictures.back(), End) << "the output ends with another picture than the one shown at Set end";
}

// A 6 s clip left to play to its end in the Trim dialog, where it stands on its last
// picture; the start marker dragged to about 2.1 s and let go: the preview stays on the
// picture there. Play to the end again, the end marker dragged to about 4.2 s and let go.
// OK and the conversion: the output starts with the picture the preview showed after the
// start marker's drag and ends with the one it showed after the end marker's.
TEST_F(UserTrim, MarkersLetGoWhereTheEndedPreviewStandsStartAndEndTheConversionOnThePicturesShown) {
  // Numbered modulo 100: the part (pictures near 42 to near 84) reads its own numbers,
  // the last picture (119) reads 19.
  constexpr int Seconds = 6, Wrap = 100;
  const Window Trim = OpenTrimOn(MakeGreyClip("marked.mp4", Seconds, 2, 25, Wrap));
  ASSERT_NE(Trim, 0u);
  const int Last = (Seconds * UtRate - 1) % Wrap;
  ASSERT_EQ(StandingPicture(Trim, Last, Last, 40), Last) << "the clip does not stand on its last picture at its end";

  // 2.106 s, inside picture 42: track value Round(160 x 1000 / 456) = 351.
  DragMarker(Trim, UtBarLeft, UtBarLeft + 160);
  const int First = StandingPicture(Trim, 1 * UtRate, 3 * UtRate);
  ASSERT_GE(First, 0) << "the start marker dragged to 2.1 s shows no picture near 2.1 s (" << UtPicture(Trim) << ")";
  SaveCapture(CaptureWindow(Dpy, Trim), testing::TempDir() + "x11-trim-start-marker.png");

  ClickTrim(Trim, UtPlayX, UtButtonY);
  ASSERT_EQ(StandingPicture(Trim, Last, Last, 40), Last) << "the clip does not play on to its end";
  // 4.2 s, where picture 84 starts: track value Round(319 x 1000 / 456) = 700.
  DragMarker(Trim, UtBarLeft + UtBarWidth, UtBarLeft + 319);
  const int End = StandingPicture(Trim, 3 * UtRate, 5 * UtRate - 1);
  ASSERT_GE(End, 0) << "the end marker dragged to 4.2 s shows no picture near 4.2 s (" << UtPicture(Trim) << ")";
  SaveCapture(CaptureWindow(Dpy, Trim), testing::TempDir() + "x11-trim-end-marker.png");
  PressOk(Trim);

  const std::vector<int> Pictures = ConvertedPictures("marked", "x11-trim-markers-job-end.png");
  ASSERT_FALSE(Pictures.empty()) << "the conversion wrote no pictures";
  EXPECT_EQ(Pictures.front(), First) << "the output starts with another picture than the one the start marker showed";
  EXPECT_EQ(Pictures.back(), End) << "the output ends with another picture than the one the end marker showed";
}

// The same clip with sound, playing in the Trim dialog, stopped with Stop; the start
// marker dragged quickly to 2.106 s (inside picture 42) and let go: the preview opens
// paused there and stays on that picture. Stopped again, the end marker dragged quickly
// to 4.212 s (inside picture 84) and let go. OK and the conversion: the output starts with
// picture 42 and ends with picture 84, the pictures the preview stood on.
TEST_F(UserTrim, MarkersLetGoOnAStoppedPreviewStartAndEndTheConversionOnThePicturesShown) {
  constexpr int Seconds = 6, Wrap = 100;
  const Window Trim = OpenTrimOn(MakeGreyClip("stopped.mp4", Seconds, 2, 25, Wrap, true));
  ASSERT_NE(Trim, 0u);
  ASSERT_TRUE(WaitUntil([&] { return UtPicture(Trim) >= 0; }, 20)) << "the clip does not play";
  ClickTrim(Trim, UtStopX, UtButtonY);
  SteadyCapture(Dpy, Trim);
  // Track value Round(160 x 1000 / 456) = 351: 2.106 s; a quick drag: the preview opens
  // the clip at the first move and is still opening at the last.
  QuickDragMarker(Trim, UtBarLeft, UtBarLeft + 160);
  const int First = StandingPicture(Trim, 1 * UtRate, 3 * UtRate);
  SaveCapture(CaptureWindow(Dpy, Trim), testing::TempDir() + "x11-trim-stopped-start-marker.png");
  EXPECT_EQ(First, 42) << "the start marker at 2.106 s shows another picture";

  ClickTrim(Trim, UtStopX, UtButtonY);
  SteadyCapture(Dpy, Trim);
  // Track value Round(320 x 1000 / 456) = 702: 4.212 s.
  QuickDragMarker(Trim, UtBarLeft + UtBarWidth, UtBarLeft + 320);
  const int End = StandingPicture(Trim, 3 * UtRate, 5 * UtRate - 1);
  SaveCapture(CaptureWindow(Dpy, Trim), testing::TempDir() + "x11-trim-stopped-end-marker.png");
  EXPECT_EQ(End, 84) << "the end marker at 4.212 s shows another picture";
  ASSERT_GE(First, 0) << "the start marker showed no picture near 2.1 s";
  ASSERT_GE(End, 0) << "the end marker showed no picture near 4.2 s";
  PressOk(Trim);

  const std::vector<int> Pictures = ConvertedPictures("stopped", "x11-trim-stopped-job-end.png");
  ASSERT_FALSE(Pictures.empty()) << "the conversion wrote no pictures";
  EXPECT_EQ(Pictures.front(), First) << "the output starts with another picture than the one the start marker showed";
  EXPECT_EQ(Pictures.back(), End) << "the output ends with another picture than the one the end marker showed";
}

// A slideshow with its sound, a picture every 5 s (luma 40 + 20n for picture n), paused in
// the Trim dialog; the thumb dragged to about 12 s shows picture 2 (10-15 s); "Set start",
// OK and the conversion: the output starts with picture 2, the one shown, not picture 3
// (at 15 s, the first picture after the start).
TEST_F(UserTrim, SetStartOnAPausedSlideshowPictureConvertsFromThatPicture) {
  constexpr int Seconds = 30;
  Step = 20;
  const std::string Clip = Program->Home().File("slides.mp4");
  const std::string Cmd = "ffmpeg -nostdin -v error -y -f lavfi -i 'color=c=black:size=160x120:rate=0.2:duration=" +
                          std::to_string(Seconds) + ",format=yuv420p,geq=lum=40+20*N:cb=128:cr=128' -f lavfi -i " +
                          "sine=duration=" + std::to_string(Seconds) + " -c:a aac -c:v libx264 -qp 0 {out}";
  ASSERT_TRUE(vantrel::test::MadeOnceAs(Cmd, Clip)) << Cmd;
  const Window Trim = OpenTrimOn(Clip);
  ASSERT_NE(Trim, 0u);
  ASSERT_TRUE(WaitUntil([&] { return UtPicture(Trim) >= 0; }, 20)) << "the slideshow does not play";
  ClickTrim(Trim, UtPauseX, UtButtonY);
  ASSERT_GE(StandingPicture(Trim, 0, Seconds / 5 - 1), 0) << "the slideshow does not stand still after Pause";
  ASSERT_TRUE(DragThumbTo(Trim, 12.0 / Seconds)) << "no thumb on the bar";
  ASSERT_EQ(StandingPicture(Trim, 2, 2), 2) << "the thumb dragged to 12 s shows picture " << UtPicture(Trim);
  ClickTrim(Trim, UtSetStartX, UtButtonY);
  SaveCapture(CaptureWindow(Dpy, Trim), testing::TempDir() + "x11-trim-slides-set-start.png");
  PressOk(Trim);

  const std::vector<int> Pictures = ConvertedPictures("slides", "x11-trim-slides-job-end.png");
  ASSERT_FALSE(Pictures.empty()) << "the conversion wrote no pictures";
  EXPECT_EQ(Pictures.front(), 2) << "the output starts with another picture than the one shown at Set start";
}

// The "Edit" dialog as a user reaches it: the clips its tests play (made with ffmpeg once
// for all the tests of a suite), the main window's steps that add and select a clip and
// open the dialog, and the dialog's points and the inks its previews show.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/app/x11/X11ProgramRun.h"
#include "tests/support/TempDir.h"

namespace vantrel::x11apptest {

// The main window's points: the first grid row (rows 20 high) and "Edit".
constexpr int EditRowX = 92 + 60, EditRowY = 29 + 40, EditRowHeight = 20;
constexpr int EditButtonX = 45, EditButtonY = 212 + 45;
// The dialog's client area: the source preview, the output preview's box, the buttons.
constexpr int EditClientWidth = 700, EditClientHeight = 466;
constexpr int EditSrcX = 20, EditSrcY = 35, EditOutX = 368, EditOutY = 35, EditBoxW = 319, EditBoxH = 222;
constexpr int EditPlayX = 15 + 12, EditPauseX = 43 + 12, EditStopX = 71 + 12, EditPlayerY = 279 + 12;
// The seek bar's thumb at the bar's right end: its blue ring's right rim, on the bar's row.
constexpr int EditThumbEndX = 683, EditThumbEndReach = 5, EditThumbY = EditPlayerY + 2;
constexpr int EditResetX = 13 + 40, EditApplyX = 109 + 40, EditCancelX = 602 + 40, EditActionY = 430 + 12;
// The crop fields (left, top, width, height) and the brightness bar's row.
constexpr int EditFieldX[] = {110 + 30, 288 + 30, 110 + 30, 288 + 30};
constexpr int EditFieldY[] = {352 + 10, 352 + 10, 384 + 10, 384 + 10};
enum { EditLeftField, EditTopField, EditWidthField, EditHeightField };
constexpr int EditBrightnessY = 320 + 10, EditBarLeft = 446, EditBarWidth = 245;

// What a pixel of the dialog shows: the previews' black panels, the crop frame's white,
// and the clips' colours.
enum TEditInk { eiOther, eiBlack, eiWhite, eiRed, eiGreen, eiBlue, eiYellow };
TEditInk EditInkOf(uint32_t P);

// A band of a banded clip: its colour (an ffmpeg colour name), first column and width.
struct TClipBand {
  std::string Colour;
  int X = 0, Width = 0;
};
// ffmpeg's inputs and filters for a clip of AWidth x AHeight samples shown with the sample
// aspect ASar ("16/15"), 25 pictures a second for ASeconds: red, with the bands drawn over
// it in turn from top to bottom of the picture, H.264 of nearly no loss.
std::string BandedClipArguments(int AWidth, int AHeight, const std::string& ASar, int ASeconds,
                                const std::vector<TClipBand>& ABands);

// Clips kept in a scratch folder of their own: each is made the first time it is asked for
// and then served again as it is.
class TClipStore {
 public:
  // The file, called AName, of the clip made by ffmpeg from AArguments (its inputs,
  // filters and codec: the output file follows them), made on the first call with those
  // arguments; "" with a test failure when ffmpeg fails.
  std::string Clip(const std::string& AName, const std::string& AArguments);

 private:
  test::TTempDir FFolder;
  std::map<std::string, std::string> FMade;  // the arguments, the file
};

// A user-level test of the "Edit" dialog. The clips are made once for all the tests of its
// suite (they run in one process), each when a test first asks for it.
class EditDialogTest : public MainWindowTest {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();

  // The clip AName (made from AArguments the first time, BandedClipArguments), added
  // through the open dialog, its new row selected.
  void AddAndSelect(const std::string& AName, const std::string& AArguments);
  // "Edit", then the dialog once both previews show the picture (PictureInk at their
  // middles); its client area's corner (EX, EY) is found where the source preview's black
  // panel starts, a few pixels either way from where the frame's sizes put it.
  void OpenEdit();
  // The inks of the clips' picture; yellow too unless a test's clips have none.
  virtual bool PictureInk(TEditInk I) const { return I == eiRed || I == eiGreen || I == eiBlue || I == eiYellow; }

  TCapture Capture() { return CaptureWindow(Dpy, Edit); }
  // The dialog's capture once AShows holds for it, up to ASeconds (CaptureWhen): a step's
  // outcome is read as soon as it shows, however long a busy machine takes over it.
  TCapture CaptureWhen(const std::function<bool(const TCapture&)>& AShows, double ASeconds = 30) {
    return x11apptest::CaptureWhen(Dpy, Edit, AShows, ASeconds);
  }
  // True when the source preview's box (AOutput: the output preview's) differs between
  // two captures: a step has shown there.
  bool BoxChanged(const TCapture& A, const TCapture& B, bool AOutput = false) const {
    return ChangedPixels(A, B, EX + (AOutput ? EditOutX : EditSrcX), EY + (AOutput ? EditOutY : EditSrcY), EditBoxW,
                         EditBoxH) > 0;
  }
  TEditInk InkIn(const TCapture& C, int X, int Y) const { return EditInkOf(C.At(EX + X, EY + Y)); }
  void Click(int X, int Y) { ClickAt(Dpy, Edit, EX + X, EY + Y); }
  // Dragged at a hand's pace.
  void Drag(int X0, int Y0, int X1, int Y1) { DragAtHandPace(Dpy, Edit, EX + X0, EY + Y0, EX + X1, EY + Y1); }
  // Types AText over what a crop field holds, then Tab.
  void TypeField(int AField, const std::string& AText);
  // What a crop field shows: selected whole and copied to the clipboard.
  std::string FieldText(int AField);
  // The screen saved under AName in the test's temporary folder, to look at.
  void Save(const std::string& AName);
  // True when the dialog shows Pause pressed: its face darker than Play's beside it.
  bool ShowsPauseDown(const TCapture& C) const;
  // True when the dialog shows the clip played to its end: Pause pressed and the seek
  // bar's thumb at the bar's right end.
  bool ShowsClipEnd(const TCapture& C) const;
  // Waits (up to ASeconds) until the dialog shows the clip played to its end, then until
  // the output preview stands still: often a few pictures behind, it plays on to its own
  // last picture meanwhile. False when the end never showed.
  bool WaitForClipEnd(double ASeconds = 60);

  Window Edit = 0;
  int EX = 0, EY = 0;  // the dialog's client area's corner in it
  int Clips = 0;       // added so far

 private:
  static std::unique_ptr<TClipStore> FClips;  // for the suite's life
};

}  // namespace vantrel::x11apptest

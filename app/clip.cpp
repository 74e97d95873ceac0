// The window of the "Trim" dialog and its handlers
#include "app/clip.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "app/EditorButtons.h"
#include "app/EditorHost.h"
#include "app/FormShape.h"
#include "app/PlainLog.h"
#include "app/clip_Times.h"
#include "app/main_FileList.h"
#include "app/main.h"
#include "platform/rtl/Threads.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Timers.h"
#include "skin/controls/SkinBoxCtrls.h"
#include "skin/controls/SkinCtrls.h"
#include "skin/forms/FormSkin.h"

namespace vantrel::app {

namespace {

// The outer height, set at each show; the 494 handed to ShapeForm is a client height.
constexpr Integer TrimWindowHeight = 494;
constexpr Integer TrimMarkerSize = 12;
constexpr Integer TrimMarkerTop = 327;
// The markers stand this far apart when the start meets the end.
constexpr Integer TrimMarkerApart = 11;
// TColor keeps blue in the high byte: this is red 3C, green 8A, blue BF.
constexpr TColor TrimLineColor = static_cast<TColor>(0xBF8A3C);
// How long a released marker waits for the player's seek.
constexpr auto TrimSeekWait = std::chrono::seconds(2);

// A marker: a triangle pointing up at the bar, in the line's colour.
void PaintTrimMarker(TImage* Image) {
  TBitmap* B = Image->Picture()->Bitmap();
  B->SetPixelFormat(pf24bit);
  B->SetSize(TrimMarkerSize, TrimMarkerSize);
  TCanvas* C = B->Canvas();
  // The triangle leaves the upper corners free, so the whole square is filled with the dialog's
  // face colour first.
  C->Brush()->SetColor(clBtnFace);
  C->FillRect(Rect(0, 0, TrimMarkerSize, TrimMarkerSize));
  C->Brush()->SetColor(TrimLineColor);
  C->Pen()->SetColor(TrimLineColor);
  // The tip is two pixels wide, 5 and 6, which centres it in the 12 pixel square.
  C->Polygon({{5, 0}, {6, 0}, {11, 11}, {0, 11}});
}

using TTrimButton = TEditorButtonDef<TClipForm>;
// The three buttons that start or pause playing share group 1, so pressing one releases the
// others; those in group 0 do not stay down. SetHost and BindSkin walk this table too, so a button
// added here also gets its pictures and skin.
constexpr TTrimButton TrimButtons[] = {
    {&TClipForm::PlayButton, "PlayButton", 14, 0, 1, "Play full video", &TClipForm::PlayButtonClick},
    {&TClipForm::PauseButton, "PauseButton", 39, 1, 1, "Pause", &TClipForm::PauseButtonClick},
    {&TClipForm::StopButton, "StopButton", 64, 2, 0, "Stop", &TClipForm::StopButtonClick},
    {&TClipForm::spSkinButton1, "spSkinButton1", 133, 4, 0, "Set start", &TClipForm::spSkinButton1Click},
    {&TClipForm::spSkinButton3, "spSkinButton3", 158, 5, 0, "Set end", &TClipForm::spSkinButton3Click},
    {&TClipForm::spSkinButton2, "spSkinButton2", 183, 6, 1, "Play trimmed part", &TClipForm::spSkinButton2Click},
};

}  // namespace

// Creates the controls and the player and connects their events. No media library is loaded here;
// OpenFile does that at the first use.
TClipForm::TClipForm(TComponent* AOwner) : TForm(AOwner) {
  spFormSkin1 = ShapeForm(*this, {"Trim", bsDialog, 494, 494, poScreenCenter});
  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  OnClose = [this](TObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };

  panPreview = ::Create<TPanel>(this);
  panPreview->SetName("panPreview");
  panPreview->SetParent(this);
  panPreview->SetBounds(18, 17, 461, 271);
  panPreview->SetColor(clBlack);
  panPreview->SetCaption("");
  FScreenControl = panPreview;

  videotrackbar2 = ::Create<TspSkinTrackBar>(this);
  videotrackbar2->SetName("videotrackbar2");
  videotrackbar2->SetParent(this);
  videotrackbar2->SetBounds(19, 305, 456, videotrackbar2->Height());
  videotrackbar2->SetMinValue(0);
  // The bar does not count time: its value is the played share of the duration, scaled to
  // TrimTrackMax.
  videotrackbar2->SetMaxValue(TrimTrackMax);
  videotrackbar2->SetValue(0);
  // These two events bracket a drag of the thumb: the first sets TrimSeekDragging, the second
  // seeks and clears it.
  videotrackbar2->OnStartDragButton = [this](TObject* S) { videotrackbar2StartDragButton(S); };
  videotrackbar2->OnLastChange = [this](TObject* S) { videotrackbar2LastChange(S); };

  auto MakeMarker = [this](const char* Name, Integer Left) {
    auto* M = ::Create<TImage>(this);
    M->SetName(Name);
    M->SetParent(this);
    M->SetBounds(Left, TrimMarkerTop, TrimMarkerSize, TrimMarkerSize);
    PaintTrimMarker(M);
    return M;
  };
  imgTrimLeft = MakeMarker("imgTrimLeft", 11);
  imgTrimRight = MakeMarker("imgTrimRight", 473);
  imgTrimLeft->OnMouseDown = [this](TObject* S, TMouseButton B, TShiftState Sh, Integer X, Integer Y) {
    imgTrimLeftMouseDown(S, B, Sh, X, Y);
  };
  imgTrimLeft->OnMouseMove = [this](TObject* S, TShiftState Sh, Integer X, Integer Y) { imgTrimLeftMouseMove(S, Sh, X, Y); };
  imgTrimLeft->OnMouseUp = [this](TObject* S, TMouseButton B, TShiftState Sh, Integer X, Integer Y) {
    imgTrimLeftMouseUp(S, B, Sh, X, Y);
  };
  imgTrimRight->OnMouseDown = [this](TObject* S, TMouseButton B, TShiftState Sh, Integer X, Integer Y) {
    imgTrimRightMouseDown(S, B, Sh, X, Y);
  };
  imgTrimRight->OnMouseMove = [this](TObject* S, TShiftState Sh, Integer X, Integer Y) { imgTrimRightMouseMove(S, Sh, X, Y); };
  imgTrimRight->OnMouseUp = [this](TObject* S, TMouseButton B, TShiftState Sh, Integer X, Integer Y) {
    imgTrimRightMouseUp(S, B, Sh, X, Y);
  };

  TrimmedTimeLine = ::Create<TShape>(this);
  TrimmedTimeLine->SetName("TrimmedTimeLine");
  TrimmedTimeLine->SetParent(this);
  // With a clear brush and a height of 1, only the pen's outline is left, which makes the shape a
  // line.
  TrimmedTimeLine->Brush()->SetStyle(bsClear);
  TrimmedTimeLine->Pen()->SetColor(TrimLineColor);
  TrimmedTimeLine->SetHeight(1);

  MakeEditorButtons(this, TrimButtons, 348);

  auto MakeCaption = [this](const char* Caption, Integer Left, Integer Top) {
    auto* L = ::Create<TspSkinStdLabel>(this);
    L->SetParent(this);
    L->SetLeft(Left);
    L->SetTop(Top);
    L->SetCaption(Caption);
    return L;
  };
  lblPlayTimeCaption = MakeCaption("Play time:", 17, 390);
  lblPlayTime = ::Create<TspSkinLabel>(this);
  lblPlayTime->SetName("lblPlayTime");
  lblPlayTime->SetParent(this);
  lblPlayTime->SetBounds(76, 387, 152, 21);
  lblPlayTime->SetAlignment(taCenter);
  lblPlayTime->SetCaption("00:00:00 / 00:00:00");

  lblStartCaption = MakeCaption("Set start time:", 260, 355);
  lblEndCaption = MakeCaption("Set end time:", 260, 387);
  auto MakeTime = [this](const char* Name, Integer Top) {
    auto* E = ::Create<TspSkinTimeEdit>(this);
    E->SetName(Name);
    E->SetParent(this);
    E->SetBounds(342, Top, 88, 21);
    // The mask has room for hours, minutes and seconds, and the first digit may stay blank. The 1
    // keeps the colons in the text that the "OK" buttons read.
    E->SetEditMask("!90:00:00;1; ");
    E->SetText("00:00:00");
    return E;
  };
  TimeStart = MakeTime("TimeStart", 352);
  TimeEnd = MakeTime("TimeEnd", 384);
  // Click is captured by value, since the parameter is gone by the time the button is pressed.
  auto MakeTimeOk = [this](const char* Name, Integer Top, void (TClipForm::*Click)(TObject*)) {
    auto* B = ::Create<TspSkinSpeedButton>(this);
    B->SetName(Name);
    B->SetParent(this);
    B->SetBounds(434, Top, 35, 21);
    B->SetCaption("OK");
    B->OnClick = [this, Click](TObject* S) { (this->*Click)(S); };
    return B;
  };
  spSkinSpeedButton1 = MakeTimeOk("spSkinSpeedButton1", 352, &TClipForm::spSkinSpeedButton1Click);
  spSkinSpeedButton2 = MakeTimeOk("spSkinSpeedButton2", 384, &TClipForm::spSkinSpeedButton2Click);

  auto MakeAction = [this](const char* Name, const char* Caption, Integer Left, void (TClipForm::*Click)(TObject*)) {
    auto* B = ::Create<TspSkinButton>(this);
    B->SetName(Name);
    B->SetParent(this);
    B->SetBounds(Left, 427, 85, 25);
    B->SetCaption(Caption);
    B->OnClick = [this, Click](TObject* S) { (this->*Click)(S); };
    return B;
  };
  spSkinButton6 = MakeAction("spSkinButton6", "Reset", 11, &TClipForm::spSkinButton6Click);
  spSkinButton4 = MakeAction("spSkinButton4", "OK", 304, &TClipForm::spSkinButton4Click);
  spSkinButton5 = MakeAction("spSkinButton5", "Cancel", 398, &TClipForm::spSkinButton5Click);

  Timer1 = ::Create<TTimer>(this);
  Timer1->SetEnabled(false);
  Timer1->SetInterval(500);
  Timer1->OnTimer = [this](TObject* S) { Timer1Timer(S); };

  FFPlayer2 = ::Create<media::TDODodeve>(this);
  FFPlayer2->SetName("FFPlayer2");
  FFPlayer2->OnFileOpen = [this](TObject* S, Int64 D, Integer FW, Integer FH, Integer& SW, Integer& SH) {
    FFPlayer2FileOpen(S, D, FW, FH, SW, SH);
  };
  FFPlayer2->OnPosition = [this](TObject* S, Int64 P) { FFPlayer2Position(S, P); };
  FFPlayer2->OnState = [this](TObject* S, media::TPlayState St) { FFPlayer2State(S, St); };
}

void TClipForm::BeforeDestruction() {
  // The player ends before the controls its events reach.
  FFPlayer2->OnFileOpen = nullptr;
  FFPlayer2->OnPosition = nullptr;
  FFPlayer2->OnState = nullptr;
  // With the handlers cleared above, nothing this stop reports reaches the form any more.
  FFPlayer2->Stop(true);
  TForm::BeforeDestruction();
}

// Host may be null: the buttons then lose their pictures, and the handlers that need a file list
// check for it.
void TClipForm::SetHost(TEditorHost* Host) {
  FHost = Host;
  TCustomImageList* Images = Host ? Host->PlayerImages() : nullptr;
  for (const TTrimButton& Def : TrimButtons) (this->*Def.Field)->SetImageList(Images);
}

void TClipForm::BindSkin(TspSkinData* Data) {
  // The caption labels keep the plain look they are laid out for.
  spFormSkin1->SetSkinData(Data);
  videotrackbar2->SetSkinData(Data);
  for (const TTrimButton& Def : TrimButtons) (this->*Def.Field)->SetSkinData(Data);
  lblPlayTime->SetSkinData(Data);
  TimeStart->SetSkinData(Data);
  TimeEnd->SetSkinData(Data);
  spSkinSpeedButton1->SetSkinData(Data);
  spSkinSpeedButton2->SetSkinData(Data);
  for (TspSkinButton* B : {spSkinButton6, spSkinButton4, spSkinButton5}) B->SetSkinData(Data);
}

// The marker's place for the time T, or Resting while no duration is known, since the scaling
// needs one. MarkerTimeOf goes the other way.
Integer TClipForm::MarkerLeftOf(Int64 T, Integer Resting) const {
  if (FDuration <= 0) return Resting;
  return TrimMarkerLeft(T, FDuration, videotrackbar2->Width());
}

Int64 TClipForm::MarkerTimeOf(Integer X) const {
  if (FDuration <= 0) return 0;
  return TrimMarkerTime(X, FDuration, videotrackbar2->Width());
}

String TClipForm::DurationText() const { return FormatMicroseconds(FDuration); }

// Keeps the stored time and the edit's text in step. The marker is not moved; callers place it
// themselves, as it may have to stand aside from the other one.
void TClipForm::SetTrimStart(Int64 T) {
  Trim.TrimStartTime = T;
  TimeStart->SetText(FormatMicroseconds(T));
}

void TClipForm::SetTrimEnd(Int64 T) {
  Trim.TrimEndTime = T;
  TimeEnd->SetText(FormatMicroseconds(T));
}

// Draws the line across the gap between the markers. With markers 12 wide at 100 and 200, Left is
// 100 + 6 + 6 = 112 and Width is 200 + 6 - 112 - 6 = 88, so it ends at 200, where the right marker
// begins.
void TClipForm::UpdateTrimmedTimeLine() {
  const Integer Left = imgTrimLeft->Left() + imgTrimLeft->Width() / 2 + 6;
  const Integer Width = imgTrimRight->Left() + imgTrimLeft->Width() / 2 - Left - 6;
  // Markers standing closer than the line's ends leave no line.
  TrimmedTimeLine->SetBounds(Left, imgTrimLeft->Top(), std::max(0, Width), 1);
}

// Needs a host, which the callers check. The media libraries come first, then SDL, then the file;
// a step that fails is reported and ends the call. Success is not returned: FFPlayer2FileOpen
// stores the duration, which FormShow reads afterwards.
void TClipForm::OpenFile(const String& FileName, bool APaused) {
  Trim.TrimAtEnd = false;
  TMainUnitState& State = FHost->UnitState();
  // The media libraries come without SDL: the dialog plays on its own private SDL copy.
  if (!FFPlayer2->AVLibLoaded() && !FFPlayer2->LoadAVLib(FHost->LibAVFolder(), false)) {
    ReportError(State, "Error Loading AV Lib: " + FFPlayer2->LastErrMsg(), "CLM_FFPlayer2LoadAVLib");
    AddActionLogLine(State, FFPlayer2->LastErrMsg());
    return;
  }
  if (!FFPlayer2->SDLLibLoaded()) {
    // The copy has to be on disk before it can be loaded; this call sees to that and returns its
    // file name within SdlFolder().
    const String Copy = FHost->PrepareSdlCopy(3);
    if (!FFPlayer2->LoadSDLLib(FHost->SdlFolder(), Copy)) {
      AddPlainLogLine(State, FFPlayer2->LastErrMsg());
      ReportError(State, "Error loading SDL library", "CLM_SDlLibLoad");
      return;
    }
  }
  FScreenControl = panPreview;
  if (!FFPlayer2->Open(FileName, panPreview->Handle(), APaused, FHost->SelectedTrim().SourceLength)) {
    ReportError(State, "Error open file: " + FFPlayer2->LastErrMsg(), "CLM_FFPlayer2Open");
    AddActionLogLine(State, FFPlayer2->LastErrMsg());
  }
}

// Loads the selected entry's trim, opens its file and then places the markers. That order matters,
// because the duration arrives only with the open and the markers' places depend on it.
void TClipForm::FormShow(TObject*) {
  SetHeight(TrimWindowHeight);
  // Without a file list to edit there is nothing to show.
  if (!FHost) return;
  if (spSkinButton4->CanFocus()) spSkinButton4->SetFocus();
  const TEntryTrim Entry = FHost->SelectedTrim();
  SetTrimStart(Entry.TimeStart);
  SetTrimEnd(Entry.TimeEnd);
  Trim.PlayTrimmedPart = false;
  // The open event tells the duration; a file that does not open has none.
  FDuration = 0;
  OpenFile(Entry.Source);
  const Integer Resting = videotrackbar2->Width() + TrimMarkerOffset;
  if (FDuration <= 0) {
    // No duration known (the file did not open): the markers rest at both ends.
    imgTrimLeft->SetLeft(TrimMarkerOffset);
    imgTrimRight->SetLeft(Resting);
    UpdateTrimmedTimeLine();
    return;
  }
  imgTrimLeft->SetLeft(MarkerLeftOf(Trim.TrimStartTime, TrimMarkerOffset));
  if (Trim.TrimStartTime >= Trim.TrimEndTime) {
    imgTrimRight->SetLeft(imgTrimLeft->Left());
    imgTrimLeft->SetLeft(imgTrimLeft->Left() - TrimMarkerApart);
  }
  imgTrimRight->SetLeft(MarkerLeftOf(Trim.TrimEndTime, Resting));
  // A start at or past the end puts both markers at the end's place: if that is 200, the left one
  // stands at 200 and the right one at 211. The stored times stay as they are.
  if (Trim.TrimEndTime <= Trim.TrimStartTime) {
    imgTrimLeft->SetLeft(imgTrimRight->Left());
    imgTrimRight->SetLeft(imgTrimRight->Left() + TrimMarkerApart);
  }
  UpdateTrimmedTimeLine();
}

// Closing by any button ends in the same stop as the "Stop" button, so the player does not go on
// behind a hidden window.
void TClipForm::FormClose(TObject*, TCloseAction&) {
  Trim.PlayTrimmedPart = false;
  StopButtonClick(this);
}

// Answers the player's question for the size of the picture area and keeps the duration, on which
// all conversions between markers, bar and time rest.
void TClipForm::FFPlayer2FileOpen(TObject*, Int64 ADuration, Integer, Integer, Integer& AScreenWidth,
                                  Integer& AScreenHeight) {
  if (FScreenControl) {
    AScreenWidth = FScreenControl->Width();
    AScreenHeight = FScreenControl->Height();
  } else {
    AScreenWidth = Screen->Width();
    AScreenHeight = Screen->Height();
  }
  FDuration = ADuration;
}

void TClipForm::FFPlayer2Position(TObject*, Int64 APTS) {
  // Setting the bar or seeking below may bring another position before this one is done; such a
  // nested event is dropped. The guard clears the flag on every way out, also on an exception.
  if (Trim.InTrimPositionEvent) return;
  Trim.InTrimPositionEvent = true;
  struct TGuard {
    bool& Flag;
    ~TGuard() { Flag = false; }
  } Guard{Trim.InTrimPositionEvent};
  // Multiplying before dividing keeps the fraction: at a quarter of the clip the bar stands at a
  // quarter of MaxValue. During a drag the thumb belongs to the mouse and is left alone.
  if (APTS >= 0 && FDuration > 0 && !Trim.TrimSeekDragging)
    videotrackbar2->SetValue(Integer(APTS * videotrackbar2->MaxValue() / FDuration));
  // The first picture is at 0: the label reads it, and "Set start" on it takes 0, not the
  // place played before.
  if (APTS >= 0) {
    lblPlayTime->SetCaption(FormatMicroseconds(APTS) + " / " + DurationText());
    Trim.TrimCurrentPosition = APTS;
    // While a marker is held, each position reported becomes its time. After the release one more
    // position is taken, the final one, and both flags are cleared so that later playing does not
    // move the time.
    if (Trim.StartFromPosition || Trim.StartMarkerReleased) {
      SetTrimStart(Trim.TrimCurrentPosition);
      if (Trim.StartMarkerReleased) Trim.StartFromPosition = Trim.StartMarkerReleased = false;
      UpdateTrimmedTimeLine();
    }
    if (Trim.EndFromPosition || Trim.EndMarkerReleased) {
      SetTrimEnd(Trim.TrimCurrentPosition);
      if (Trim.EndMarkerReleased) Trim.EndFromPosition = Trim.EndMarkerReleased = false;
      UpdateTrimmedTimeLine();
    }
  }
  // Plays the part in a loop: reaching its end seeks back to its start.
  if (Trim.PlayTrimmedPart && APTS >= Trim.TrimEndTime) FFPlayer2->Seek(Trim.TrimStartTime, {}, true);
}

// Records the player's state for PlayButtonClick and acts only on the end of the clip.
void TClipForm::FFPlayer2State(TObject*, media::TPlayState APlayState) {
  Trim.TrimPlayState = APlayState;
  if (APlayState != media::psEnd) return;
  // A part that ends with the clip has no position at or past its end (the last picture
  // reports its own start): the clip's end is where such a part plays again from its start.
  if (Trim.PlayTrimmedPart) FFPlayer2->Seek(Trim.TrimStartTime, {}, true);
  else StandAtEnd();
}

void TClipForm::StandAtEnd() {
  // Paused, not stopped: a stopped preview gave "Set start"/"Set end" the end's time, and the part's conversion failed.
  Trim.TrimAtEnd = true;
  FFPlayer2->Pause();
  PlayButton->SetDown(false);
  PauseButton->SetDown(true);
}

void TClipForm::PlayButtonClick(TObject*) {
  Trim.PlayTrimmedPart = false;
  if (!FHost) return;
  // Paused at the clip's end is not a pause to resume: Play starts the clip again.
  if (Trim.TrimPlayState == media::psPause && !Trim.TrimAtEnd)
    FFPlayer2->Resume();
  else
    OpenFile(FHost->SelectedTrim().Source);
}

void TClipForm::PauseButtonClick(TObject*) {
  Trim.PlayTrimmedPart = false;
  // At the clip's end nothing is left to play on to.
  if (Trim.TrimAtEnd) return;
  FFPlayer2->TogglePause();
}

// Ends playing and settles a marker just released. Also runs when the window closes.
void TClipForm::StopButtonClick(TObject*) {
  Trim.PlayTrimmedPart = false;
  Trim.TrimAtEnd = false;
  // Stopped, no position comes for a marker let go just now.
  SettleMarkers();
  // The buttons of group 1 stay down until another one is pressed, and "Stop" is not in their
  // group, so they are released by hand.
  for (TspSkinSpeedButton* B : {spSkinButton2, PlayButton, PauseButton})
    if (B->Down()) B->SetDown(false);
  FFPlayer2->Stop(true);
  // Stopped, the bar stands at its far end, and the label gives the full duration on both sides.
  videotrackbar2->SetValue(videotrackbar2->MaxValue());
  panPreview->Repaint();
  lblPlayTime->SetCaption(DurationText() + " / " + DurationText());
}

// Takes the last reported position as the start. At half of TrimTrackMax a bar 456 wide gives 228
// plus the offset as the marker's place.
void TClipForm::spSkinButton1Click(TObject*) {
  const Integer X = videotrackbar2->Width() * videotrackbar2->Value() / TrimTrackMax + TrimMarkerOffset;
  SetTrimStart(Trim.TrimCurrentPosition);
  imgTrimLeft->SetLeft(X);
  UpdateTrimmedTimeLine();
  // A start at or past the end pulls the end along: both times become the position, the right
  // marker takes its place and the left one steps 11 pixels back to stay reachable.
  if (Trim.TrimStartTime >= Trim.TrimEndTime) {
    SetTrimEnd(Trim.TrimCurrentPosition);
    imgTrimRight->SetLeft(X);
    imgTrimLeft->SetLeft(imgTrimLeft->Left() - TrimMarkerApart);
    // The line was drawn before the markers moved together, so it is emptied here.
    TrimmedTimeLine->SetWidth(0);
  }
}

// The mirror of spSkinButton1Click: an end at or before the start pulls the start along, and here
// the right marker steps aside, 11 pixels forward.
void TClipForm::spSkinButton3Click(TObject*) {
  const Integer X = videotrackbar2->Width() * videotrackbar2->Value() / TrimTrackMax + TrimMarkerOffset;
  // The part ends at the position: its last picture is the one on screen there.
  SetTrimEnd(Trim.TrimCurrentPosition);
  imgTrimRight->SetLeft(X);
  UpdateTrimmedTimeLine();
  if (Trim.TrimEndTime <= Trim.TrimStartTime) {
    SetTrimStart(Trim.TrimCurrentPosition);
    imgTrimLeft->SetLeft(X);
    imgTrimRight->SetLeft(imgTrimRight->Left() + TrimMarkerApart);
    TrimmedTimeLine->SetWidth(0);
  }
}

void TClipForm::spSkinButton2Click(TObject*) {
  if (!FHost) return;
  // The positions played from now on are no marker's.
  SettleMarkers();
  Trim.PlayTrimmedPart = true;
  // At the clip's end the player is merely paused; the flag makes that count as ended, so that the
  // part is opened anew and not resumed.
  const media::TPlayState State = Trim.TrimAtEnd ? media::psEnd : FFPlayer2->PlayState();
  switch (State) {
    case media::psPause:
      // A paused player goes on from where it stands, not from the start of the part; the loop in
      // FFPlayer2Position takes over at the end.
      FFPlayer2->Resume();
      break;
    case media::psPlay:
      FFPlayer2->Seek(Trim.TrimStartTime);
      break;
    case media::psStop:
    case media::psEnd:
      // Opened at the start of the part: its first picture is the first one shown. A file
      // still open is closed first, which forgets a start set before.
      FFPlayer2->Stop(true);
      FFPlayer2->start_time = Trim.TrimStartTime;
      OpenFile(FHost->SelectedTrim().Source);
      break;
    default:
      break;
  }
}

// Takes over the typed start. The edit keeps its text, so only the stored time and the marker
// change, unless the start reaches the end: then the end gets the same time and the markers are
// set 11 pixels apart.
void TClipForm::spSkinSpeedButton1Click(TObject*) {
  const Int64 T = TypedTimeToMicroseconds(TimeStart->Text());
  Trim.TrimStartTime = T;
  imgTrimLeft->SetLeft(MarkerLeftOf(T, TrimMarkerOffset));
  if (Trim.TrimStartTime >= Trim.TrimEndTime) {
    SetTrimEnd(T);
    imgTrimRight->SetLeft(imgTrimLeft->Left());
    imgTrimLeft->SetLeft(imgTrimLeft->Left() - TrimMarkerApart);
  }
  UpdateTrimmedTimeLine();
}

// The same for the typed end; one at or before the start moves the start to it.
void TClipForm::spSkinSpeedButton2Click(TObject*) {
  const Int64 T = TypedTimeToMicroseconds(TimeEnd->Text());
  Trim.TrimEndTime = T;
  imgTrimRight->SetLeft(MarkerLeftOf(T, videotrackbar2->Width() + TrimMarkerOffset));
  if (Trim.TrimEndTime <= Trim.TrimStartTime) {
    SetTrimStart(T);
    imgTrimLeft->SetLeft(imgTrimRight->Left());
    imgTrimRight->SetLeft(imgTrimRight->Left() + TrimMarkerApart);
  }
  UpdateTrimmedTimeLine();
}

// Sets the trim back to the whole clip, from 0 to the duration, in the dialog only: the entry
// changes with "OK".
void TClipForm::spSkinButton6Click(TObject*) {
  imgTrimLeft->SetLeft(TrimMarkerOffset);
  imgTrimRight->SetLeft(videotrackbar2->Width() + TrimMarkerOffset);
  // The markers hang directly below the bar at its present height.
  const Integer Top = videotrackbar2->Top() + videotrackbar2->Height();
  imgTrimLeft->SetTop(Top);
  imgTrimRight->SetTop(Top);
  UpdateTrimmedTimeLine();
  videotrackbar2->SetValue(0);
  SetTrimStart(0);
  SetTrimEnd(FDuration);
}

void TClipForm::spSkinButton4Click(TObject*) {
  // The third value is the part's length: from 10 s to 25 s it is 15000000 microseconds. If
  // storing raises, the lines below are skipped and the dialog stays open.
  if (FHost) FHost->StoreTrim(Trim.TrimStartTime, Trim.TrimEndTime, Trim.TrimEndTime - Trim.TrimStartTime);
  // A modal window ends through its result, which its caller receives; otherwise it has to be
  // closed directly.
  if (FormState().Contains(fsModal))
    SetModalResult(mrOk);
  else
    Close();
}

// Nothing has to be undone: the changes live in Trim until "OK" stores them.
void TClipForm::spSkinButton5Click(TObject*) {
  Close();
}

void TClipForm::imgTrimLeftMouseDown(TObject*, TMouseButton, TShiftState, Integer X, Integer) {
  Trim.PlayTrimmedPart = false;
  // Noted before the pause below, after which a player that was running could no longer be told
  // from one at rest. ReleaseMarker uses it to decide whether playing goes on.
  Trim.MarkerFromRest = PlayerStopped() || Trim.TrimAtEnd;
  Trim.StartFromPosition = true;
  Trim.StartMarkerDragging = true;
  Trim.StartMarkerGrabX = X;
  FFPlayer2->Pause();
}

void TClipForm::imgTrimLeftMouseMove(TObject*, TShiftState, Integer X, Integer) {
  if (!Trim.StartMarkerDragging) return;
  // X is relative to the marker, which moves along, so the distance from the grab point is added
  // to its place: at 100, grabbed at 4, with the mouse at 9, it goes to 105.
  const Integer Candidate = imgTrimLeft->Left() + X - Trim.StartMarkerGrabX;
  // A place outside the bar or not left of the other marker is ignored, not clamped: the marker
  // stays at the last valid one.
  if (Candidate <= TrimMarkerOffset || Candidate >= imgTrimRight->Left() ||
      Candidate >= videotrackbar2->Width() + TrimMarkerOffset)
    return;
  imgTrimLeft->SetLeft(Candidate);
  UpdateTrimmedTimeLine();
  ShowPlace(MarkerTimeOf(Candidate));
}

void TClipForm::imgTrimLeftMouseUp(TObject*, TMouseButton, TShiftState, Integer, Integer) {
  // Cleared first, because SettleMarkers passes over a marker that is still being dragged.
  Trim.StartMarkerDragging = false;
  ReleaseMarker(true);
}

// As for the left marker, but the positions now set the end.
void TClipForm::imgTrimRightMouseDown(TObject*, TMouseButton, TShiftState, Integer X, Integer) {
  Trim.PlayTrimmedPart = false;
  Trim.MarkerFromRest = PlayerStopped() || Trim.TrimAtEnd;
  Trim.EndFromPosition = true;
  Trim.EndMarkerDragging = true;
  Trim.EndMarkerGrabX = X;
  FFPlayer2->Pause();
}

void TClipForm::imgTrimRightMouseMove(TObject*, TShiftState, Integer X, Integer) {
  if (!Trim.EndMarkerDragging) return;
  const Integer Candidate = imgTrimRight->Left() + X - Trim.EndMarkerGrabX;
  // The right marker has to stay right of the left one, and within the bar.
  if (Candidate <= TrimMarkerOffset || Candidate <= imgTrimLeft->Left() ||
      Candidate >= videotrackbar2->Width() + TrimMarkerOffset)
    return;
  imgTrimRight->SetLeft(Candidate);
  UpdateTrimmedTimeLine();
  ShowPlace(MarkerTimeOf(Candidate));
}

void TClipForm::imgTrimRightMouseUp(TObject*, TMouseButton, TShiftState, Integer, Integer) {
  Trim.EndMarkerDragging = false;
  ReleaseMarker(false);
}

// No video state means that no file is open; PlayState is asked only when there is one.
bool TClipForm::PlayerStopped() const {
  return !FFPlayer2->VideoState() || FFPlayer2->PlayState() == media::psStop;
}

// Shows the picture at T. An open player seeks; a stopped one opens the file again, paused, with T
// as its start, so a marker can be dragged without playing first.
void TClipForm::ShowPlace(Int64 T) {
  Trim.TrimAtEnd = false;
  if (!PlayerStopped()) {
    FFPlayer2->Seek(T);
    return;
  }
  if (!FHost) return;
  // A player whose playing ended on its own forgets a start set before its close.
  FFPlayer2->Stop(true);
  // Set between the stop, which forgets it, and the open, which uses it.
  FFPlayer2->start_time = T;
  OpenFile(FHost->SelectedTrim().Source, true);
}

// Finishes a drag; AStart picks the marker. If the player was at rest, the time comes from the
// marker's place at once; otherwise the next position reported sets it and playing goes on.
void TClipForm::ReleaseMarker(bool AStart) {
  bool& Released = AStart ? Trim.StartMarkerReleased : Trim.EndMarkerReleased;
  // exchange reads the flag and clears it in one step, so it does not carry over to the next drag.
  if (std::exchange(Trim.MarkerFromRest, false) || PlayerStopped()) {
    // Nothing was playing to go on with (or no file is open): the preview stays where it
    // is, paused at the marker's time, which is its position and the time set; nothing
    // is waited for, a file without pictures has none to show.
    Released = true;
    SettleMarkers();
    return;
  }
  // Waits before the release is flagged: a position from before the seek would otherwise be taken
  // as the final one.
  WaitForSeek();
  Released = true;
  if (FFPlayer2->PlayState() == media::psPause) FFPlayer2->Resume();
}

// Ends the waiting for a position: a released marker gets the time of its place, and its flags are
// cleared. A marker still held keeps its flags, and one that was never released keeps its time.
void TClipForm::SettleMarkers() {
  // Without a known duration a marker stands for no time: the times stay.
  const bool Timed = FDuration > 0;
  if (!Trim.StartMarkerDragging) {
    if (Trim.StartMarkerReleased && Timed) SetTrimStart(MarkerTimeOf(imgTrimLeft->Left()));
    Trim.StartFromPosition = Trim.StartMarkerReleased = false;
  }
  if (!Trim.EndMarkerDragging) {
    if (Trim.EndMarkerReleased && Timed) SetTrimEnd(MarkerTimeOf(imgTrimRight->Left()));
    Trim.EndFromPosition = Trim.EndMarkerReleased = false;
  }
}

// Waits for the seek to finish, two seconds at most. Messages and calls queued by other threads
// are handled meanwhile, so handlers of this form can run inside the wait.
void TClipForm::WaitForSeek() {
  const auto End = std::chrono::steady_clock::now() + TrimSeekWait;
  while (FFPlayer2->Seeking() && std::chrono::steady_clock::now() < End) {
    Application->ProcessMessages();
    CheckSynchronize(10);
  }
}

void TClipForm::videotrackbar2StartDragButton(TObject*) {
  Trim.PlayTrimmedPart = false;
  // Keeps FFPlayer2Position from pulling the thumb away from the mouse.
  Trim.TrimSeekDragging = true;
}

void TClipForm::videotrackbar2LastChange(TObject*) {
  // The thumb's release seeks even while the button still reads down: a release handled before it reads up was lost.
  ShowPlace(FDuration * videotrackbar2->Value() / videotrackbar2->MaxValue());
  // Cleared after the seek is asked for, so that positions reported up to then do not move the
  // thumb back.
  Trim.TrimSeekDragging = false;
}

void TClipForm::Timer1Timer(TObject*) {
  // Turned off first, so that each enabling resumes the player once.
  Timer1->SetEnabled(false);
  FFPlayer2->Resume();
}

}  // namespace vantrel::app

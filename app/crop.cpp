// The window of the "Edit" dialog and its handlers
#include "app/crop.h"

#include <chrono>
#include <cmath>

#include "app/EditorButtons.h"
#include "app/EditorHost.h"
#include "app/FormShape.h"
#include "app/PlainLog.h"
#include "app/main.h"
#include "media/vf_eq.h"
#include "media/vf_hue.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/Threads.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Timers.h"
#include "skin/controls/SkinBoxCtrls.h"
#include "skin/controls/SkinCtrls.h"
#include "skin/forms/FormSkin.h"

namespace vantrel::app {

namespace {

// How long the dialog waits for both previews to stand paused at their first picture.
constexpr auto CropOpenWait = std::chrono::seconds(10);
// At the clip's end the output preview gets up to 250 ticks of 40 ms (10 s) to reach its own end.
constexpr Cardinal CropEndTick = 40;
constexpr Integer CropEndWaitTicks = 250;

// Indexed by the combo box's item, in the same order as CropAspectNames. Apply stores that index
// in the entry, so reordering the two tables changes what stored choices mean.
constexpr std::array<float, 4> CropAspectRatios = {0.0f, -1.0f, 4.0f / 3.0f, 16.0f / 9.0f};
constexpr const char* CropAspectNames[] = {"Keep Original", "Full Screen", "4:3", "16:9"};

struct TCropHandleDef {
  const char* Name;
  TCursor Cursor;
};
// The order must be that of TCropHandle: the constructor casts the position in this table to the
// handle code it passes to HandleMouseMove.
constexpr std::array<TCropHandleDef, CropHandleCount> CropHandleDefs = {{
    {"szLeftTop", crSizeNWSE},    {"szRightBottom", crSizeNWSE}, {"szLeftBottom", crSizeNESW},
    {"szRightTop", crSizeNESW},   {"szTopMiddle", crSizeNS},     {"szBottomMiddle", crSizeNS},
    {"szLeftMiddle", crSizeWE},   {"szRightMiddle", crSizeWE},
}};
constexpr const char* CropLineNames[] = {"lnleft", "lnright", "lntop", "lnBottom"};

// SetHost and BindSkin walk this table as well, so a button added here also gets its pictures and
// its skin.
constexpr TEditorButtonDef<TCropForm> CropPlayerButtons[] = {
    {&TCropForm::PlayButton, "PlayButton", 15, 0, 1, "Play full video", &TCropForm::PlayButtonClick},
    {&TCropForm::PauseButton, "PauseButton", 43, 1, 1, "Pause", &TCropForm::PauseButtonClick},
    {&TCropForm::StopButton, "StopButton", 71, 2, 0, "Stop", &TCropForm::StopButtonClick},
};

struct TCropEditDef {
  TspSkinSpinEdit* TCropForm::*Field;
  const char* Name;
  const char* Caption;
  Integer CaptionLeft, Left, Top;
};
// The four boxes share one change handler, edLeftChange, which reads them together; the table
// gives only their names and places. A caption sits 3 pixels below its box's top, so the first
// row's captions are at 355.
constexpr TCropEditDef CropEditDefs[] = {
    {&TCropForm::edLeft, "edLeft", "Crop area left:", 13, 110, 352},
    {&TCropForm::edTop, "edTop", "Crop area top:", 182, 288, 352},
    {&TCropForm::edWidth, "edWidth", "Crop area width:", 13, 110, 384},
    {&TCropForm::edHeight, "edHeight", "Crop area height:", 182, 288, 384},
};

struct TCorrectionDef {
  TspSkinCheckRadioBox* TCropForm::*Box;
  TspSkinTrackBar* TCropForm::*Bar;
  const char* BoxName;
  const char* BarName;
  const char* Caption;
  Integer BoxTop, BarTop;
  void (TCropForm::*Click)(TObject*);
  void (TCropForm::*Change)(TObject*);
  void (TCropForm::*StartDrag)(TObject*);
};
// FFPlayer1FileOpen picks these rows by index to fill in the stored values: 0 is brightness, 1
// contrast, 2 saturation. A new order here has to be followed there.
constexpr TCorrectionDef CorrectionDefs[] = {
    {&TCropForm::chBrightness, &TCropForm::tbBrightness, "chBrightness", "tbBrightness", "Brightness", 321, 320,
     &TCropForm::chBrightnessClick, &TCropForm::tbBrightnessChange, &TCropForm::tbBrightnessStartDragButton},
    {&TCropForm::chContrast, &TCropForm::tbContrast, "chContrast", "tbContrast", "Contrast", 352, 353,
     &TCropForm::chContrastClick, &TCropForm::tbContrastChange, &TCropForm::tbContrastStartDragButton},
    {&TCropForm::chSaturation, &TCropForm::tbSaturation, "chSaturation", "tbSaturation", "Saturation", 383, 384,
     &TCropForm::chSaturationClick, &TCropForm::tbSaturationChange, &TCropForm::tbSaturationStartDragButton},
};

// The preview panels start at the same 319 by 222. The zoom changes Panel2 and panPreview2 later,
// and FormClose brings them back to panPreview1's size.
TPanel* MakeBlackPanel(TComponent* Owner, TWinControl* Parent, const char* Name, Integer Left, Integer Top) {
  auto* P = ::Create<TPanel>(Owner);
  P->SetName(Name);
  P->SetParent(Parent);
  P->SetBounds(Left, Top, 319, 222);
  P->SetColor(clBlack);
  P->SetCaption("");
  return P;
}

}  // namespace

// An index outside the table, such as the -1 of a box with nothing chosen, gives 0, the same as
// "Keep Original".
float CropAspectRatio(Integer ItemIndex) {
  if (ItemIndex < 0 || ItemIndex >= Integer(CropAspectRatios.size())) return 0.0f;
  return CropAspectRatios[size_t(ItemIndex)];
}

// The current values come first and the ids of the live values after them, once per filter.
// Brightness 10, contrast 20 with ids 3 and 4, saturation 5, hue id 7 and saturation id 8 give
// "nativeeq=10:20:3:4, nativehue=0:5:7:8". The fixed 0 is the hue, which the dialog has no control
// for.
String CropFilterText(Integer Brightness, Integer Contrast, Integer BrightnessId, Integer ContrastId,
                      Integer Saturation, Integer HueId, Integer SaturationId) {
  return Format("nativeeq=%d:%d:%d:%d, nativehue=%d:%d:%d:%d",
                {Brightness, Contrast, BrightnessId, ContrastId, 0, Saturation, HueId, SaturationId});
}

TCropForm::TCropForm(TComponent* AOwner) : TForm(AOwner) {
  spFormSkin1 = ShapeForm(*this, {"Edit", bsDialog, 700, 466, poMainFormCenter});
  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  OnClose = [this](TObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };
  // These values are shared with the output player's filters. The sliders' handlers store into
  // them, so a correction changes the picture without setting a new filter text.
  FBrightness = media::NewLiveValue(0);
  FContrast = media::NewLiveValue(0);
  FSaturation = media::NewLiveValue(0);
  FHue = media::NewLiveValue(0);

  auto MakeTitle = [this](const char* Caption, Integer Left) {
    auto* L = ::Create<TspSkinStdLabel>(this);
    L->SetParent(this);
    L->SetLeft(Left);
    L->SetTop(5);
    L->Font()->SetName("Tahoma");
    L->Font()->SetHeight(-13);
    L->SetCaption(Caption);
    return L;
  };
  lblOriginal = MakeTitle("Original Preview", 132);
  lblOutput = MakeTitle("Output Preview", 497);

  // The output side is three panels deep. Panel1 is the fixed black window, Panel2 inside it is
  // the visible part, and panPreview2 inside that carries the whole picture. PaintPreviewFromEdits
  // moves and sizes the inner two so that just the cropped part shows.
  panPreview1 = MakeBlackPanel(this, this, "panPreview1", 20, 35);
  Panel1 = MakeBlackPanel(this, this, "Panel1", 368, 35);
  Panel2 = MakeBlackPanel(this, Panel1, "Panel2", 0, 0);
  panPreview2 = MakeBlackPanel(this, Panel2, "panPreview2", 0, 0);
  FScreenControl1 = panPreview1;
  FScreenControl2 = panPreview2;

  for (size_t I = 0; I < Lines.size(); ++I) {
    auto* Line = ::Create<TPanel>(this);
    Line->SetName(CropLineNames[I]);
    Line->SetParent(panPreview1);
    Line->SetColor(clWhite);
    Line->SetCaption("");
    auto* Dots = ::Create<TShape>(this);
    Dots->SetParent(Line);
    Dots->SetAlign(alClient);
    Dots->Brush()->SetColor(clBlack);
    Dots->Pen()->SetColor(clWhite);
    Dots->Pen()->SetStyle(psDot);
    Lines[I] = Line;
  }
  // The handles are children of panPreview1, so their Left and Top are in that panel's pixels, the
  // same space Placement maps the frame into.
  for (size_t I = 0; I < Handles.size(); ++I) {
    auto* H = ::Create<TPanel>(this);
    H->SetName(CropHandleDefs[I].Name);
    H->SetParent(panPreview1);
    H->SetBounds(0, 0, 8, 9);
    H->SetColor(clWhite);
    H->SetBevelInner(pbRaised);
    H->SetCaption("");
    H->SetCursor(CropHandleDefs[I].Cursor);
    H->OnMouseDown = [this](TObject* S, TMouseButton B, TShiftState Sh, Integer X, Integer Y) {
      szRightBottomMouseDown(S, B, Sh, X, Y);
    };
    H->OnMouseUp = [this](TObject* S, TMouseButton B, TShiftState Sh, Integer X, Integer Y) {
      szRightBottomMouseUp(S, B, Sh, X, Y);
    };
    H->OnMouseMove = [this, Code = TCropHandle(I)](TObject*, TShiftState Sh, Integer X, Integer Y) {
      HandleMouseMove(Code, Sh, X, Y);
    };
    Handles[I] = H;
  }

  MakeEditorButtons(this, CropPlayerButtons, 279);

  videotrackbar = ::Create<TspSkinTrackBar>(this);
  videotrackbar->SetName("videotrackbar");
  videotrackbar->SetParent(this);
  videotrackbar->SetBounds(121, 282, 570, videotrackbar->Height());
  videotrackbar->SetMinValue(0);
  videotrackbar->SetValue(0);
  videotrackbar->OnStartDragButton = [this](TObject* S) { videotrackbarStartDragButton(S); };
  videotrackbar->OnLastChange = [this](TObject* S) { videotrackbarLastChange(S); };

  auto* AspectCaption = ::Create<TspSkinStdLabel>(this);
  AspectCaption->SetParent(this);
  AspectCaption->SetLeft(13);
  AspectCaption->SetTop(323);
  AspectCaption->SetCaption("Aspect ratio:");
  cmbAspectRatio = ::Create<TspSkinComboBox>(this);
  cmbAspectRatio->SetName("cmbAspectRatio");
  cmbAspectRatio->SetParent(this);
  cmbAspectRatio->SetBounds(91, 320, 237, cmbAspectRatio->Height());
  for (const char* Name : CropAspectNames) cmbAspectRatio->Items()->Add(Name);
  cmbAspectRatio->OnChange = [this](TObject* S) { cmbAspectRatioChange(S); };

  for (const TCropEditDef& Def : CropEditDefs) {
    auto* Caption = ::Create<TspSkinStdLabel>(this);
    Caption->SetParent(this);
    Caption->SetLeft(Def.CaptionLeft);
    Caption->SetTop(Def.Top + 3);
    Caption->SetCaption(Def.Caption);
    auto* E = ::Create<TspSkinSpinEdit>(this);
    E->SetName(Def.Name);
    E->SetParent(this);
    E->SetBounds(Def.Left, Def.Top, 66, E->Height());
    E->SetValueType(vtInteger);
    E->SetMinValue(0);
    // A provisional limit: FFPlayer1FileOpen replaces it with the frame's width or height once a
    // clip is open.
    E->SetMaxValue(5000);
    E->SetIncrement(1);
    // The value is set before the handler is attached. edLeftChange reads edWidth and edHeight,
    // which are still null while the first two boxes are built.
    E->SimpleSetValue(0);
    E->OnChange = [this](TObject* S) { edLeftChange(S); };
    this->*Def.Field = E;
  }

  for (const TCorrectionDef& Def : CorrectionDefs) {
    auto* Box = ::Create<TspSkinCheckRadioBox>(this);
    Box->SetName(Def.BoxName);
    Box->SetParent(this);
    Box->SetBounds(358, Def.BoxTop, 85, 25);
    Box->SetCaption(Def.Caption);
    Box->OnClick = [this, Click = Def.Click](TObject* S) { (this->*Click)(S); };
    this->*Def.Box = Box;
    auto* Bar = ::Create<TspSkinTrackBar>(this);
    Bar->SetName(Def.BarName);
    Bar->SetParent(this);
    Bar->SetBounds(446, Def.BarTop, 245, Bar->Height());
    Bar->SetMinValue(-100);
    Bar->SetMaxValue(100);
    // Also set before OnChange is attached: the change handlers end in ShowCorrectionChange, which
    // uses the two players, and those are created further down.
    Bar->SetValue(0);
    Bar->OnChange = [this, Change = Def.Change](TObject* S) { (this->*Change)(S); };
    Bar->OnStartDragButton = [this, Start = Def.StartDrag](TObject* S) { (this->*Start)(S); };
    this->*Def.Bar = Bar;
  }

  auto MakeAction = [this](const char* Name, const char* Caption, Integer Left, void (TCropForm::*Click)(TObject*)) {
    auto* B = ::Create<TspSkinButton>(this);
    B->SetName(Name);
    B->SetParent(this);
    B->SetBounds(Left, 430, 85, 25);
    B->SetCaption(Caption);
    B->OnClick = [this, Click](TObject* S) { (this->*Click)(S); };
    return B;
  };
  spSkinButton2 = MakeAction("spSkinButton2", "Reset All", 13, &TCropForm::spSkinButton2Click);
  spSkinButton1 = MakeAction("spSkinButton1", "Apply", 109, &TCropForm::spSkinButton1Click);
  spSkinButton4 = MakeAction("spSkinButton4", "OK", 508, &TCropForm::spSkinButton4Click);
  spSkinButton5 = MakeAction("spSkinButton5", "Cancel", 602, &TCropForm::spSkinButton5Click);

  FFPlayer1 = ::Create<media::TDODodeve>(this);
  FFPlayer1->SetName("FFPlayer1");
  // Only the source player reports its opening, position and state, so it drives the dialog. The
  // output player's state is asked for where it is needed, in OpenVideo and EndTimerTimer.
  FFPlayer1->OnFileOpen = [this](TObject* S, Int64 D, Integer FW, Integer FH, Integer& SW, Integer& SH) {
    FFPlayer1FileOpen(S, D, FW, FH, SW, SH);
  };
  FFPlayer1->OnPosition = [this](TObject* S, Int64 P) { FFPlayer1Position(S, P); };
  FFPlayer1->OnState = [this](TObject* S, media::TPlayState St) { FFPlayer1State(S, St); };
  EndTimer = ::Create<TTimer>(this);
  EndTimer->SetEnabled(false);
  EndTimer->SetInterval(CropEndTick);
  EndTimer->OnTimer = [this](TObject* S) { EndTimerTimer(S); };

  FFPlayer2 = ::Create<media::TDODodeve>(this);
  FFPlayer2->SetName("FFPlayer2");
  // Both players run the same file, so one is silent and the sound is heard once.
  FFPlayer2->SetMute(true);
  FFPlayer2->SetVideoHook(true);
  FFPlayer2->OnVideoHook = [this](TObject* S, TBitmap* B, Int64 P, bool& U) { FFPlayer2VideoHook(S, B, P, U); };
}

void TCropForm::BeforeDestruction() {
  // The players end before the controls their events reach.
  FFPlayer2->SetVideoHook(false);
  // The handlers are taken off before Stop, so an event raised by the stopping itself finds
  // nothing to call.
  for (media::TDODodeve* P : {FFPlayer1, FFPlayer2}) {
    P->OnFileOpen = nullptr;
    P->OnPosition = nullptr;
    P->OnState = nullptr;
    P->Stop(true);
  }
  // A resize queued by FFPlayer2VideoHook may still be waiting. It holds a weak pointer to this
  // value, finds it expired and leaves the form alone.
  FAlive.reset();
  TForm::BeforeDestruction();
}

void TCropForm::SetHost(TEditorHost* Host) {
  FHost = Host;
  // A null Host is accepted: the buttons lose their images, and the handlers that test FHost do
  // nothing.
  TCustomImageList* Images = Host ? Host->PlayerImages() : nullptr;
  for (const auto& Def : CropPlayerButtons) (this->*Def.Field)->SetImageList(Images);
}

void TCropForm::BindSkin(TspSkinData* Data) {
  // The two titles keep the plain look they are laid out for.
  spFormSkin1->SetSkinData(Data);
  for (const auto& Def : CropPlayerButtons) (this->*Def.Field)->SetSkinData(Data);
  videotrackbar->SetSkinData(Data);
  cmbAspectRatio->SetSkinData(Data);
  for (const TCropEditDef& Def : CropEditDefs) (this->*Def.Field)->SetSkinData(Data);
  for (const TCorrectionDef& Def : CorrectionDefs) {
    (this->*Def.Box)->SetSkinData(Data);
    (this->*Def.Bar)->SetSkinData(Data);
  }
  for (TspSkinButton* B : {spSkinButton2, spSkinButton1, spSkinButton4, spSkinButton5}) B->SetSkinData(Data);
}

// --- showing and the players -----------------------------------------------------------------

void TCropForm::FormShow(TObject*) {
  // Without a file list to edit there is nothing to show.
  if (!FHost) return;
  // Raised before the file is opened, so the first picture the output player hands to its hook
  // finds it set.
  Crop.NudgeOutputPreview.store(true);
  // One step of the bar is one pixel of its width, so a 570 pixel bar runs from 0 to 570.
  videotrackbar->SetMaxValue(videotrackbar->Width());
  // Lets the next file-open event load the entry's stored crop and corrections. Play may open the
  // file again during the same show, and then the flag is down and the user's unsaved edits stay.
  Crop.CropFirstOpen = true;
  // The filters are registered before UpdateVideoFilters hands the player a text that names them,
  // and that text is in place before the file is opened.
  media::RegisterEqFilter();
  media::RegisterHueFilter();
  UpdateVideoFilters();
  OpenVideo(FHost->SelectedPicture().Source, false);
}

void TCropForm::UpdateVideoFilters() {
  // The filters find the live values by id, never by an address written in the text: a
  // text could then make a filter read memory that is not a live value.
  FHue->store(0);
  FFPlayer2->SetVideoFilters(CropFilterText(FBrightness->load(), FContrast->load(), media::LiveValueId(FBrightness),
                                            media::LiveValueId(FContrast), FSaturation->load(),
                                            media::LiveValueId(FHue), media::LiveValueId(FSaturation)));
}

// Loads what each player lacks, opens the file in both, and unless IsPaused is set waits until
// they are ready and resumes them one right after the other. A library that fails to load ends the
// method at once; a file that fails to open is reported and the loop goes on.
void TCropForm::OpenVideo(const String& FileName, bool IsPaused) {
  TMainUnitState& State = FHost->UnitState();
  // The end state of an earlier run is dropped first. A timer still ticking from it would
  // otherwise pause the output preview that is about to start.
  Crop.CropAtEnd = false;
  EndTimer->SetEnabled(false);
  struct TOpening {
    media::TDODodeve* Player;
    TPanel* Panel;
    // A reference to the form's own field, so the assignment in the loop below sets
    // FScreenControl1 or FScreenControl2.
    TWinControl*& ScreenControl;
    Integer Number;
    bool Opened = false;
    bool Started = false;  // seen past the stopped state it opens in
  } Openings[] = {{FFPlayer1, panPreview1, FScreenControl1, 1}, {FFPlayer2, panPreview2, FScreenControl2, 2}};
  for (TOpening& O : Openings) {
    media::TDODodeve* P = O.Player;
    if (!P->AVLibLoaded() && !P->LoadAVLib(FHost->LibAVFolder(), false)) {
      ReportError(State, P->LastErrMsg(), Format("CLM_FFPlayer%dLoadAVLib", {O.Number}));
      AddActionLogLine(State, P->LastErrMsg());
      return;
    }
    if (!P->SDLLibLoaded()) {
      // The copy is asked for by player number, so the host can tell the two players' requests
      // apart.
      const String Copy = FHost->PrepareSdlCopy(O.Number);
      if (!P->LoadSDLLib(FHost->SdlFolder(), Copy)) {
        AddPlainLogLine(State, P->LastErrMsg());
        ReportError(State, Format("Error loading SDL library for player%d", {O.Number}),
                    Format("CLM_SDlLibLoad%d", {O.Number}));
        return;
      }
    }
    O.ScreenControl = O.Panel;
    O.Opened = P->Open(FileName, O.Panel->Handle(), true, FHost->SelectedPicture().SourceLength);
    if (!O.Opened) {
      ReportError(State, P->LastErrMsg(), Format("CLM_FFPlayer%dOpen", {O.Number}));
      AddActionLogLine(State, P->LastErrMsg());
    }
  }
  if (IsPaused) return;
  // Both previews start together: once both stand paused at their first picture, or
  // one of them failed, stopped or ended, or the wait ran out.
  auto Settled = [](TOpening& O) {
    const media::TPlayState S = O.Player->PlayState();
    if (S != media::psStop) O.Started = true;
    // A player still reads as stopped right after Open, so that state settles it only once another
    // state has been seen. Without Started the wait could end before the first picture is there.
    return !O.Opened || S == media::psPause || S == media::psEnd || (O.Started && S == media::psStop);
  };
  // A steady clock keeps the limit at ten seconds even if the system time is changed meanwhile.
  const auto End = std::chrono::steady_clock::now() + CropOpenWait;
  for (;;) {
    // The single & is deliberate: both calls must run on each round because Settled also records
    // Started. With && the second player would not be looked at until the first had settled.
    const bool Both = Settled(Openings[0]) & Settled(Openings[1]);
    if (Both || std::chrono::steady_clock::now() >= End) break;
    // This is the GUI thread, so messages and calls queued to it have to be served here or the
    // players' events could not arrive. Other handlers of the form can therefore run before
    // OpenVideo returns. CheckSynchronize waits up to 10 ms, which keeps the loop from spinning.
    Application->ProcessMessages();
    CheckSynchronize(10);
  }
  FFPlayer1->Resume();
  FFPlayer2->Resume();
}

void TCropForm::FFPlayer1FileOpen(TObject*, Int64 ADuration, Integer AFrameWidth, Integer AFrameHeight, Integer&,
                                  Integer&) {
  // Taken at each opening, unlike the rest of the method, because the position bar and seeking are
  // scaled by it.
  FDuration = ADuration;
  if (!Crop.CropFirstOpen) return;
  Crop.CropFirstOpen = false;
  FFPlayer1->SetAudioVolume(FHost->PreviewVolume());
  Crop.CropFrameWidth = AFrameWidth;
  Crop.CropFrameHeight = AFrameHeight;
  // The limits hold each number to the frame by itself. Left plus width can still pass the edge,
  // for instance 1000 + 1200 in a frame 1920 wide, and ClampedEditValues deals with that.
  edTop->SetMaxValue(AFrameHeight);
  edHeight->SetMaxValue(AFrameHeight);
  edLeft->SetMaxValue(AFrameWidth);
  edWidth->SetMaxValue(AFrameWidth);
  const TEntryPicture Entry = FHost->SelectedPicture();
  // The source preview shows the picture in its display proportions; the selection lies on
  // the picture as shown.
  Crop.CropSampleAspect = std::isfinite(Entry.SampleAspect) && Entry.SampleAspect > 0 ? Entry.SampleAspect : 1;
  const std::pair<Integer, const TCorrectionDef*> Stored[] = {
      {Entry.Brightness, &CorrectionDefs[0]}, {Entry.Contrast, &CorrectionDefs[1]}, {Entry.Saturation, &CorrectionDefs[2]}};
  // The box is set before its bar. An unchecked box's click handler sets the bar to 0, so the
  // stored value has to be written last.
  for (const auto& [Value, Def] : Stored) {
    (this->*Def->Box)->SetChecked(Value != 0);
    (this->*Def->Bar)->SetValue(Value);
  }
  // Four zero margins mean the entry has no crop, and the boxes then show the whole frame.
  if (Entry.CropLeft == 0 && Entry.CropTop == 0 && Entry.CropRight == 0 && Entry.CropBottom == 0) {
    SetEditQuietly(edLeft, 0);
    SetEditQuietly(edTop, 0);
    SetEditQuietly(edWidth, AFrameWidth);
    SetEditQuietly(edHeight, AFrameHeight);
    SetAspectQuietly(0);
  } else {
    SetEditQuietly(edLeft, Entry.CropLeft);
    SetEditQuietly(edTop, Entry.CropTop);
    // The entry keeps margins while the boxes show a size. In a frame 1920 wide, a left margin of
    // 100 and a right one of 220 give a width of 1600.
    SetEditQuietly(edWidth, AFrameWidth - Entry.CropRight - Entry.CropLeft);
    SetEditQuietly(edHeight, AFrameHeight - Entry.CropBottom - Entry.CropTop);
    // A stored crop that does not fit this picture is brought inside it.
    ShowEditValues(ClampedEditValues());
  }
  // Comes before the painting: the change handler gives the output player its ratio even for a
  // quiet change, and PaintPreviewFromEdits reads the ratio back from that player.
  SetAspectQuietly(Entry.AspectRatio);
  PaintSelectionFromEdits();
  PaintPreviewFromEdits();
  try {
    // Worked out once per show and passed to DragCropHandle as the limits of a drag. If it fails,
    // the bounds are left empty.
    Crop.PictureBounds = PictureBounds(Placement(AFrameWidth, AFrameHeight), AFrameWidth, AFrameHeight);
  } catch (const std::exception&) {
    Crop.PictureBounds = {};
  }
}

void TCropForm::FFPlayer1Position(TObject*, Int64 APTS) {
  // At the clip's end the bar stays at its end, whatever position comes late.
  if (APTS < 0 || FDuration <= 0 || IsLeftButtonDown() || Crop.CropSeekDragging || Crop.CropAtEnd) return;
  // Multiplied before dividing, in 64 bits, with the fraction dropped: 30 s into a 120 s clip on a
  // bar of 570 gives 142.
  videotrackbar->SetValue(Integer(APTS * videotrackbar->MaxValue() / FDuration));
}

void TCropForm::FFPlayer1State(TObject*, media::TPlayState APlayState) {
  // Holds the source player's last reported state. Play and the start of a slider drag decide by
  // it.
  Crop.CropPlayState = APlayState;
  if (APlayState == media::psEnd) StandAtEnd();
}

void TCropForm::StandAtEnd() {
  // Paused, not stopped: the players keep their last pictures and draw them again for
  // every change of the crop, the aspect or the corrections, and the handles stay live.
  Crop.CropAtEnd = true;
  // CropAtEnd is already up here, so the pause that follows can be told from one the user asked
  // for.
  FFPlayer1->Pause();
  // The output preview, often a few pictures behind, plays on to its own last picture and
  // stands there.
  Crop.CropEndWaits = 0;
  // The timer is started before the direct call below it. If the output preview is already at its
  // end, that call switches the timer off again; in the opposite order it would be left running.
  EndTimer->SetEnabled(true);
  EndTimerTimer(EndTimer);
  PlayButton->SetDown(false);
  PauseButton->SetDown(true);
  videotrackbar->SetValue(videotrackbar->MaxValue());
}

void TCropForm::FFPlayer2VideoHook(TObject*, TBitmap*, Int64, bool&) {
  // The exchange reads and lowers the flag in one step, so of the pictures passing through here
  // one per show queues the resize. The flag is atomic because the hook runs on another thread
  // than the one that raises it.
  if (!Crop.NudgeOutputPreview.exchange(false)) return;
  // The output player re-fits its picture when its window changes size; the change is
  // made on the GUI thread, which this thread never waits for.
  TThread::Queue(nullptr, [this, Alive = std::weak_ptr<bool>(FAlive)] {
    if (Alive.expired()) return;
    // A panel of 319 by 222 becomes 318 by 221 and stays so until its bounds are next set by
    // PaintPreviewFromEdits or FormClose.
    panPreview2->SetBounds(panPreview2->Left(), panPreview2->Top(), panPreview2->Width() - 1,
                           panPreview2->Height() - 1);
  });
}

void TCropForm::EndTimerTimer(TObject*) {
  const media::TPlayState S = FFPlayer2->PlayState();
  // The count rises only while the output preview is neither ended nor stopped. StandAtEnd's
  // direct call makes it 1 and the 250th tick makes it 251, the first value above the limit, which
  // is 250 x 40 ms = 10 s after the end.
  const bool There = S == media::psEnd || S == media::psStop || ++Crop.CropEndWaits > CropEndWaitTicks;
  if (Crop.CropAtEnd && !There) return;
  EndTimer->SetEnabled(false);
  // A seek clears CropAtEnd but leaves the timer running. This tick then just switches it off, and
  // the preview plays on from the new place.
  if (!Crop.CropAtEnd) return;
  FFPlayer2->Pause();
  // A correction changed while it played its last pictures shows on the one it stands at.
  ShowCorrectionChange();
}

void TCropForm::PlayButtonClick(TObject*) {
  if (!FHost) return;
  // Paused at the clip's end is not a pause to resume: Play starts the clip again.
  if (Crop.CropPlayState == media::psPause && !Crop.CropAtEnd) {
    FFPlayer1->Resume();
    FFPlayer2->Resume();
  } else {
    // CropFirstOpen is down by now, so starting again keeps the crop and corrections as they stand
    // in the dialog.
    OpenVideo(FHost->SelectedPicture().Source, false);
  }
}

void TCropForm::PauseButtonClick(TObject*) {
  // Both are paused before the seek in ShowCorrectionChange, which does nothing unless both
  // players report being paused.
  FFPlayer1->Pause();
  FFPlayer2->Pause();
  // The output preview, often a few pictures off the source one, stands at the same picture.
  ShowCorrectionChange();
}

void TCropForm::StopButtonClick(TObject*) {
  // The end state and its timer go first, or a late tick would call Pause on the output player
  // after it was stopped.
  Crop.CropAtEnd = false;
  EndTimer->SetEnabled(false);
  for (TspSkinSpeedButton* B : {PlayButton, PauseButton})
    if (B->Down()) B->SetDown(false);
  FFPlayer1->Stop(false);
  FFPlayer2->Stop(false);
  videotrackbar->SetValue(videotrackbar->MaxValue());
  panPreview1->Repaint();
  panPreview2->Repaint();
}

// While this is set, FFPlayer1Position leaves the thumb where the user drags it.
void TCropForm::videotrackbarStartDragButton(TObject*) { Crop.CropSeekDragging = true; }

void TCropForm::videotrackbarLastChange(TObject*) {
  // The thumb's release seeks even while the button still reads down: a release handled before it reads up was lost.
  const Int64 T = FDuration * videotrackbar->Value() / std::max(1, videotrackbar->MaxValue());
  FFPlayer1->Seek(T);
  FFPlayer2->Seek(T);
  Crop.CropSeekDragging = false;
  // The players no longer stand at the end, so Play resumes from a pause here instead of opening
  // the clip again.
  Crop.CropAtEnd = false;
}

// --- corrections and aspect --------------------------------------------------------------------

void TCropForm::chBrightnessClick(TObject*) {
  // Setting the bar to 0 raises its change handler, which stores 0 in the live value and refreshes
  // the picture. Ticking the box changes nothing by itself, and Apply reads the bars, not the
  // boxes.
  if (!chBrightness->Checked()) tbBrightness->SetValue(0);
}
void TCropForm::chContrastClick(TObject*) {
  if (!chContrast->Checked()) tbContrast->SetValue(0);
}
void TCropForm::chSaturationClick(TObject*) {
  if (!chSaturation->Checked()) tbSaturation->SetValue(0);
}
void TCropForm::tbBrightnessChange(TObject*) {
  // Stored before the refresh, because a paused preview decodes its picture again with whatever
  // the live value holds at that moment.
  FBrightness->store(tbBrightness->Value());
  ShowCorrectionChange();
}
void TCropForm::tbContrastChange(TObject*) {
  FContrast->store(tbContrast->Value());
  ShowCorrectionChange();
}
void TCropForm::tbSaturationChange(TObject*) {
  FSaturation->store(tbSaturation->Value());
  ShowCorrectionChange();
}
void TCropForm::tbBrightnessStartDragButton(TObject*) { StartCorrectionDrag(chBrightness); }
void TCropForm::tbContrastStartDragButton(TObject*) { StartCorrectionDrag(chContrast); }
void TCropForm::tbSaturationStartDragButton(TObject*) { StartCorrectionDrag(chSaturation); }

// Ticks the box for the user and, if the source preview is paused, starts playback so the drag is
// seen on moving pictures. At the clip's end PlayButtonClick opens the clip from its beginning. A
// stopped preview is left stopped.
void TCropForm::StartCorrectionDrag(TspSkinCheckRadioBox* Box) {
  Box->SetChecked(true);
  if (Crop.CropPlayState == media::psPause) {
    // The handler is called directly and does not press the button itself, so its look is set
    // here.
    PlayButton->SetDown(true);
    PlayButtonClick(PlayButton);
  }
}

void TCropForm::ShowCorrectionChange() {
  // A playing output preview shows the new value with its next picture; a paused one
  // goes to the time the source preview stands at and decodes the picture there through
  // the filters with the new value, so both show the same picture: the last one at or
  // before that time. (The picture on the source preview is no measure right after a
  // pause: the one due as the pause came may still be on its way to the screen.)
  if (!FFPlayer1->Paused() || !FFPlayer2->Paused()) return;
  const Int64 Stands = FFPlayer1->CurrentPTS();
  // A negative time means the source player has none to give. The output player then seeks to its
  // own time, which still decodes its picture with the new values.
  FFPlayer2->Seek(Stands >= 0 ? Stands : FFPlayer2->CurrentPTS());
}

void TCropForm::cmbAspectRatioChange(TObject*) {
  // Done before the quiet check, so a ratio set by code reaches the output player too; the flag
  // holds back just the repainting.
  FFPlayer2->SetAspectRatio(CropAspectRatio(cmbAspectRatio->ItemIndex()));
  if (Crop.SkipEditChange) {
    Crop.SkipEditChange = false;
    return;
  }
  PaintSelectionFromEdits();
  PaintPreviewFromEdits();
}

// Serves all four boxes. The clamped numbers are written back quietly, so correcting one box does
// not call this handler again, and the selection and output preview are then painted once from the
// corrected set.
void TCropForm::edLeftChange(TObject*) {
  if (Crop.SkipEditChange) {
    Crop.SkipEditChange = false;
    return;
  }
  // A size below the least one (met while a number is retyped) has nothing to show yet.
  if (Round(edWidth->Value()) < CropMinSize || Round(edHeight->Value()) < CropMinSize) return;
  // What was typed is kept inside the picture.
  if (Crop.CropFrameWidth > 0 && Crop.CropFrameHeight > 0) ShowEditValues(ClampedEditValues());
  PaintSelectionFromEdits();
  PaintPreviewFromEdits();
}

void TCropForm::SetEditQuietly(TspSkinSpinEdit* Edit, Integer Value) {
  Crop.SkipEditChange = true;
  Edit->SetValue(Value);
  // The change event came at once; one that did not come must not swallow the next.
  Crop.SkipEditChange = false;
}

void TCropForm::SetAspectQuietly(Integer Index) {
  // The choice raises its change event only when its text changes.
  Crop.SkipEditChange = true;
  cmbAspectRatio->SetItemIndex(Index);
  Crop.SkipEditChange = false;
}

// --- the buttons ----------------------------------------------------------------------------------

void TCropForm::spSkinButton1Click(TObject*) {
  if (!FHost) return;
  try {
    // Starts from a copy of the stored entry, so fields this dialog does not edit go back
    // unchanged.
    TEntryPicture V = FHost->SelectedPicture();
    const Integer FW = Crop.CropFrameWidth, FH = Crop.CropFrameHeight;
    // The crop stays inside the frame, whatever was left half typed.
    const TCropEdits E = ClampedEditValues();
    V.CropLeft = E.Left;
    V.CropTop = E.Top;
    // Turns the size back into a margin: 1920 - 1600 - 100 = 220, the reverse of what
    // FFPlayer1FileOpen does.
    V.CropRight = FW - E.Width - E.Left;
    V.CropBottom = FH - E.Height - E.Top;
    V.AspectRatio = cmbAspectRatio->ItemIndex();
    V.Brightness = tbBrightness->Value();
    V.Saturation = tbSaturation->Value();
    V.Contrast = tbContrast->Value();
    // Comes last, so an exception while the values are gathered leaves the host's entry as it was.
    FHost->StorePicture(V);
  } catch (const std::exception&) {
    ReportError(FHost->UnitState(), "Error setting cropped area", "CLM_CropSet");
  }
}

// Changes the dialog alone; the stored entry keeps its crop until Apply or OK.
void TCropForm::spSkinButton2Click(TObject*) { CropAreaToEdits(true, false); }

void TCropForm::spSkinButton4Click(TObject* Sender) {
  // OK is Apply followed by closing. A modal dialog is ended through its result, so that whoever
  // showed it gets mrOk.
  spSkinButton1Click(Sender);
  if (FormState().Contains(fsModal))
    SetModalResult(mrOk);
  else
    Close();
}

// Stores nothing, but values already sent to the host by Apply stay there.
void TCropForm::spSkinButton5Click(TObject*) { Close(); }

void TCropForm::FormClose(TObject*, TCloseAction&) {
  StopButtonClick(this);
  // The zoom of the last crop is undone, so the next show starts with the output picture filling
  // its window.
  Panel2->SetBounds(0, 0, panPreview1->Width(), panPreview1->Height());
  panPreview2->SetBounds(0, 0, panPreview1->Width(), panPreview1->Height());
}

// --- the selection ---------------------------------------------------------------------------------

TCropEdits TCropForm::EditValues() const {
  return {CheckedInt(Round(edLeft->Value())), CheckedInt(Round(edTop->Value())),
          CheckedInt(Round(edWidth->Value())), CheckedInt(Round(edHeight->Value()))};
}

// The boxes may hold a half typed number or a left and width that together pass the frame. Apply
// and the handle drag use this form; painting takes the boxes as they stand.
TCropEdits TCropForm::ClampedEditValues() const {
  return ClampCropEdits(EditValues(), Crop.CropFrameWidth, Crop.CropFrameHeight);
}

void TCropForm::ShowEditValues(const TCropEdits& E) {
  // Boxes already showing the right number are not written, so the one being typed in is left
  // undisturbed unless its value had to change.
  const TCropEdits Shown = EditValues();
  const std::pair<TspSkinSpinEdit*, Integer> Values[] = {
      {edLeft, E.Left}, {edTop, E.Top}, {edWidth, E.Width}, {edHeight, E.Height}};
  const Integer Was[] = {Shown.Left, Shown.Top, Shown.Width, Shown.Height};
  for (size_t I = 0; I < std::size(Values); ++I)
    if (Values[I].second != Was[I]) SetEditQuietly(Values[I].first, Values[I].second);
}

TCropSelection TCropForm::ShownSelection() const {
  TCropSelection Sel;
  // The handles' places on the screen are the record of the selection. Only these are read, and
  // CompleteSelection works out the rest from them.
  for (size_t I = 0; I < Handles.size(); ++I) Sel.Handles[I] = {Handles[I]->Left(), Handles[I]->Top()};
  CompleteSelection(Sel);
  return Sel;
}

void TCropForm::ShowSelection(const TCropSelection& Sel) {
  for (size_t I = 0; I < Handles.size(); ++I) Handles[I]->SetBounds(Sel.Handles[I].X, Sel.Handles[I].Y, 8, 9);
  for (size_t I = 0; I < Lines.size(); ++I) {
    const TCropBox& B = Sel.Lines[I];
    Lines[I]->SetBounds(B.Left, B.Top, B.Width, B.Height);
  }
  // The handles stay above the lines.
  for (TPanel* H : Handles) H->BringToFront();
}

String TCropForm::GeometryReportTail(Integer W, Integer H) const {
  return "BitmapWidth=" + IntToStr(W) + "; BitmapHeight=" + IntToStr(H) +
         "; AspectRatio=" + FloatToStr(FFPlayer1->AspectRatio());
}

// Painting the boxes' values and reading a drag back both go through this, so the two directions
// use the same scale and offset.
TPicturePlacement TCropForm::Placement(Integer W, Integer H) const {
  return PlacePicture(W, H, panPreview1->Width(), panPreview1->Height(), Crop.CropSampleAspect);
}

void TCropForm::PaintSelectionFromEdits() {
  const Integer W = Crop.CropFrameWidth, H = Crop.CropFrameHeight;
  // A failure is reported to the host's log and the old selection stays on the screen, with the
  // boxes untouched.
  try {
    ShowSelection(SelectionFromEdits(Placement(W, H), EditValues()));
  } catch (const std::exception&) {
    ReportError(FHost->UnitState(), "Error painting Selection Area with edited values. " + GeometryReportTail(W, H),
                "CLM_ValuesToCropArea");
  }
}

void TCropForm::PaintPreviewFromEdits() {
  const Integer W = Crop.CropFrameWidth, H = Crop.CropFrameHeight;
  // Read outside the try block because the error text below quotes it.
  const float A = FFPlayer2->AspectRatio();
  try {
    const TPreviewZoom Z = PreviewZoom(W, H, panPreview1->Width(), panPreview1->Height(), Panel1->Width(),
                                       Panel1->Height(), A, EditValues(), Crop.CropSampleAspect);
    // Panel2 is placed within Panel1 and the picture within Panel2, so the second box is relative
    // to the first.
    Panel2->SetBounds(Z.Clip.Left, Z.Clip.Top, Z.Clip.Width, Z.Clip.Height);
    panPreview2->SetBounds(Z.Picture.Left, Z.Picture.Top, Z.Picture.Width, Z.Picture.Height);
  } catch (const std::exception&) {
    ReportError(FHost->UnitState(),
                "Error painting Preview Area with edited values. BitmapWidth=" + IntToStr(W) + "; BitmapHeight=" +
                    IntToStr(H) + "; AspectRatio=" + FloatToStr(A) + "; panPreview2.Width=" +
                    IntToStr(panPreview2->Width()) + "; panPreview2.Height=" + IntToStr(panPreview2->Height()),
                "CLM_ValuesToPreviewArea");
  }
}

// Does one of two jobs: with isReset it puts the whole picture and neutral corrections back,
// without it the boxes are filled from where the handles stand. The second parameter is not used.
void TCropForm::CropAreaToEdits(bool isReset, bool) {
  Integer W = 0, H = 0;
  try {
    // Without a current picture both sizes stay 0. A drag then ends below with the boxes
    // unchanged, while a reset falls back on the size noted when the file was opened.
    TBitmap* Frame = FFPlayer1->CurrentFrame();
    W = Frame ? Frame->Width() : 0;
    H = Frame ? Frame->Height() : 0;
    // The whole picture comes back even when no picture is shown (stopped or ended).
    if (isReset && (W == 0 || H == 0)) {
      W = Crop.CropFrameWidth;
      H = Crop.CropFrameHeight;
    }
    if (W == 0 || H == 0) return;
    if (!isReset) {
      const TPicturePlacement P = Placement(W, H);
      // With a scale of 0 the panel's pixels cannot be turned back into the picture's.
      if (P.S == 0) return;
      // Rounding may map a handle at the picture's edge a pixel beyond it.
      const TCropEdits E = ClampCropEdits(EditsFromSelection(P, ShownSelection()), W, H);
      SetEditQuietly(edLeft, E.Left);
      SetEditQuietly(edTop, E.Top);
      SetEditQuietly(edWidth, E.Width);
      SetEditQuietly(edHeight, E.Height);
      return;
    }
    SetEditQuietly(edLeft, 0);
    SetEditQuietly(edTop, 0);
    SetEditQuietly(edWidth, W);
    SetEditQuietly(edHeight, H);
    // These are not quiet: the bars' own handlers have to store the 0 in the live values and
    // refresh a paused picture.
    tbBrightness->SetValue(0);
    tbContrast->SetValue(0);
    tbSaturation->SetValue(0);
    PaintSelectionFromEdits();
    // Set between the two paintings: the output preview depends on the ratio and must be drawn
    // after the change.
    SetAspectQuietly(0);
    PaintPreviewFromEdits();
  } catch (const std::exception&) {
    ReportError(FHost->UnitState(), "Error painting Selection Area. " + GeometryReportTail(W, H), "CLM_PaintCropArea");
  }
}

// --- dragging a handle ------------------------------------------------------------------------------

void TCropForm::szRightBottomMouseDown(TObject*, TMouseButton, TShiftState, Integer X, Integer Y) {
  // A stopped preview shows no picture to select on, so no drag begins, and moves are ignored
  // while HandleDragging is down.
  if (FFPlayer1->PlayState() == media::psStop) return;
  // The point within the handle where it was taken hold of; the moves are measured from it.
  Crop.DragStartX = X;
  Crop.DragStartY = Y;
  Crop.HandleDragging = true;
}

void TCropForm::szRightBottomMouseUp(TObject*, TMouseButton, TShiftState, Integer, Integer) {
  Crop.HandleDragging = false;
}

// Runs a drag step from screen to numbers and back: the handle's new place gives a new selection,
// that fills the boxes, the boxes are corrected, and the output preview follows. The order
// matters, as each step reads what the one before it left.
void TCropForm::HandleMouseMove(TCropHandle Handle, TShiftState, Integer X, Integer Y) {
  if (!Crop.HandleDragging) return;
  TPanel* H = Handles[Handle];
  // Mouse positions are relative to the handle, so the grab point is taken off: a handle at 100
  // held at 3 with the mouse now at 10 goes to 107.
  const TPoint Candidate{H->Left() + X - Crop.DragStartX, H->Top() + Y - Crop.DragStartY};
  TCropSelection Sel = ShownSelection();
  // A refused move leaves the selection and boxes as they were, and the drag goes on with the next
  // move.
  if (!CropHandleMoveAllowed(Sel, Handle, Candidate)) return;
  // Taken before CropAreaToEdits overwrites the boxes. One panel pixel can cover several picture
  // pixels, so sides that were not dragged could come back slightly different; KeepUndraggedEdges
  // is given these numbers to restore them.
  const TCropEdits Before = ClampedEditValues();
  DragCropHandle(Sel, Handle, Candidate, Crop.PictureBounds);
  ShowSelection(Sel);
  CropAreaToEdits(false, false);
  // The sides the handle did not move keep their numbers; the crop stays inside the picture.
  ShowEditValues(ClampCropEdits(KeepUndraggedEdges(Before, EditValues(), Handle), Crop.CropFrameWidth,
                                Crop.CropFrameHeight));
  // The boxes were written quietly, so their change handler did not repaint and it has to be done
  // here.
  PaintPreviewFromEdits();
}

}  // namespace vantrel::app

// The window of the "Conversion" dialog: two gauges, the current file, the end options,
// Pause/Resume and Cancel.
#include "app/conversion.h"

#include "app/FormShape.h"
#include "app/main.h"
#include "media/FFEncode.h"
#include "skin/controls/SkinCtrls.h"
#include "skin/forms/FormSkin.h"

namespace vantrel::app {

// Shows a running conversion job and lets the user pause or cancel its encoder. JobStarted raises
// the running flag, and while it is up the form refuses to close; CloseJob lowers it and then
// closes. Tarnwell must be set before Pause is pressed, and both Tarnwell and Unit before a
// running job is cancelled. ConvForm is taken by the first form built while it is null and cleared
// when that form is destroyed.
TConvForm* ConvForm = nullptr;

namespace {

// FormShow writes this to the form's Height on each show, over the 179 given to ShapeForm. The
// buttons end at 142 + 25 = 167, so a control placed lower needs both numbers looked at.
constexpr Integer ConvShownHeight = 213;

// The range is 0 to 100, so the job's progress has to be written as a percentage.
TspSkinGauge* ConvGauge(TConvForm* Form, const char* Name, Integer Top) {
  auto* G = ::Create<TspSkinGauge>(Form);
  G->SetName(Name);
  G->SetParent(Form);
  G->SetBounds(9, Top, 369, 20);
  G->SetMinValue(0);
  G->SetMaxValue(100);
  G->SetValue(0);
  return G;
}

TspSkinCheckRadioBox* ConvCheckBox(TConvForm* Form, const char* Name, Integer Top, const char* Caption,
                                   bool Checked) {
  auto* B = ::Create<TspSkinCheckRadioBox>(Form);
  B->SetName(Name);
  B->SetParent(Form);
  B->SetBounds(8, Top, 369, 20);
  B->SetCaption(Caption);
  B->SetChecked(Checked);
  return B;
}

TspSkinButton* ConvButton(TConvForm* Form, const char* Name, Integer Left, const char* Caption) {
  auto* B = ::Create<TspSkinButton>(Form);
  B->SetName(Name);
  B->SetParent(Form);
  B->SetBounds(Left, 142, 75, 25);
  B->SetCaption(Caption);
  return B;
}

}  // namespace

TConvForm::TConvForm(TComponent* AOwner) : TForm(AOwner) {
  spFormSkin1 = ShapeForm(*this, {"Conversion", bsDialog, 389, 179, poMainFormCenter});
  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  // The system's close would leave the job running unseen, with no Cancel: it waits for the end.
  OnCloseQuery = [this](TObject*, Boolean& CanClose) { CanClose = !FJobRunning; };

  lblConvertingTitle = ::Create<TspSkinStdLabel>(this);
  lblConvertingTitle->SetName("lblConvertingTitle");
  lblConvertingTitle->SetParent(this);
  lblConvertingTitle->SetAutoSize(false);
  lblConvertingTitle->SetBounds(9, 13, 368, 17);  // the skin font's whole cell: descenders show
  lblConvertingTitle->SetEllipsType(spetEndEllips);
  lblConvertingTitle->SetShowAccelChar(false);  // it quotes the file names
  lblConvertingTitle->SetCaption("Converting ...");
  ProgressCurrent = ConvGauge(this, "ProgressCurrent", 32);
  ProgressTotal = ConvGauge(this, "ProgressTotal", 59);
  cbOpenOutput = ConvCheckBox(this, "cbOpenOutput", 85, "Open output folder when conversion completed", true);
  cbShutdownPC = ConvCheckBox(this, "cbShutdownPC", 106, "Shut down computer when conversion completed", false);
  PauseButton = ConvButton(this, "PauseButton", 219, "Pause");
  PauseButton->OnClick = [this](TObject* Sender) { PauseButtonClick(Sender); };
  CancelButton = ConvButton(this, "CancelButton", 303, "Cancel");
  CancelButton->OnClick = [this](TObject* Sender) { CancelButtonClick(Sender); };
  if (!ConvForm) ConvForm = this;
}

TConvForm::~TConvForm() {
  // A second form built while the first exists leaves the pointer alone, both here and in the
  // constructor.
  if (ConvForm == this) ConvForm = nullptr;
}

void TConvForm::FormShow(TObject*) { SetHeight(ConvShownHeight); }

void TConvForm::PauseButtonClick(TObject*) {
  // The caption itself is the pause state: rewording "Pause" here, in the constructor or in
  // JobStarted without the others breaks the toggle.
  if (PauseButton->Caption() == "Pause") {
    Tarnwell->Pause();
    PauseButton->SetCaption("Resume");
  } else {
    Tarnwell->Resume();
    PauseButton->SetCaption("Pause");
  }
}

void TConvForm::CancelButtonClick(TObject*) {
  // A job that has ended has nothing left to stop, and was not cancelled.
  if (!FJobRunning) return;
  // Raised before Stop, so an end the encoder reports while stopping already counts as cancelled.
  FJobCancelled = true;
  Tarnwell->Stop(true);
  AddActionLogLine(*Unit, "Conversion cancelled by user.");
  CloseJob();
}

void TConvForm::BindSkin(TspSkinData* Data) {
  spFormSkin1->SetSkinData(Data);
  lblConvertingTitle->SetSkinData(Data);
  // The list's type is spelled out because the pointers are of different classes and would not
  // deduce to one.
  for (TspSkinCustomControl* C : std::initializer_list<TspSkinCustomControl*>{
           ProgressCurrent, ProgressTotal, cbOpenOutput, cbShutdownPC, PauseButton, CancelButton})
    C->SetSkinData(Data);
}

void TConvForm::JobStarted() {
  FJobRunning = true;
  // Cleared at the next start and not at the end, so JobCancelled still answers for the last job
  // after the dialog has closed.
  FJobCancelled = false;
  PauseButton->SetCaption("Pause");
}

void TConvForm::CloseJob() {
  // The flag goes down first: OnCloseQuery refuses Close while it is up.
  FJobRunning = false;
  Close();
}

}  // namespace vantrel::app

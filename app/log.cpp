// The events log window and its stamped lines.
#include "app/log.h"

#include "app/FormShape.h"
#include "skin/controls/SkinBoxCtrls.h"
#include "skin/controls/SkinCtrls.h"
#include "skin/forms/FormSkin.h"

namespace vantrel::app {

// Builds the events log window and the text of its stamped lines. The first window created
// registers itself in LogForm and withdraws on destruction. StampedLine only makes text and
// AddLine appends text unchanged, so a caller wanting a time stamps the line first.
TLogForm* LogForm = nullptr;

TLogForm::TLogForm(TComponent* AOwner) : TForm(AOwner) {
  spFormSkin1 = ShapeForm(*this, {"Events Log", bsDialog, 400, 304, poScreenCenter});

  mmoLog = ::Create<TspSkinMemo>(this);
  mmoLog->SetName("mmoLog");
  mmoLog->SetParent(this);
  mmoLog->SetBounds(8, 14, 384, 243);
  mmoLog->SetScrollBars(ssBoth);
  mmoLog->SetReadOnly(true);
  mmoLog->SetAnchors({akLeft, akTop, akRight, akBottom});
  mmoLogBars = AttachMemoScrollBars(mmoLog);

  btnOK = ::Create<TspSkinButton>(this);
  btnOK->SetName("btnOK");
  btnOK->SetParent(this);
  btnOK->SetBounds(294, 271, 84, 25);
  btnOK->SetCaption("OK");
  // A modal result closes the modally shown window, so the button needs no click handler.
  btnOK->SetModalResult(mrCancel);
  btnOK->SetAnchors({akRight, akBottom});

  // A second window leaves the registered one in place.
  if (!LogForm) LogForm = this;
}

TLogForm::~TLogForm() {
  // Destroying an unregistered window must not clear the pointer to the registered one.
  if (LogForm == this) LogForm = nullptr;
}

void TLogForm::BindSkin(TspSkinData* Data) {
  spFormSkin1->SetSkinData(Data);
  mmoLog->SetSkinData(Data);
  mmoLogBars.SetSkinData(Data);
  btnOK->SetSkinData(Data);
}

void TLogForm::AddLine(const String& Line) { mmoLog->Lines()->Add(Line); }

String StampedLine(TDateTime At, const String& Text) {
  // "tt" is the long time format: hours, minutes and seconds.
  return FormatDateTime("tt", At) + "-> " + Text;
}

}  // namespace vantrel::app

// The time edit: hours, minutes and optional seconds and milliseconds under a mask;
// digits overwrite in place and a digit that would make no valid time is dropped; the
// field at the caret steps with the wheel or the up-down buttons.
#include <cstdio>

#include "platform/rtl/NumConv.h"
#include "platform/rtl/Utf8.h"
#include "skin/controls/SkinBoxCtrls.h"

namespace {

// Keeps the time only as the edit's text and reads it by fixed columns: hours at 1, minutes at 4,
// seconds at 7, milliseconds at 10. FShowSec and FShowMSec decide which of these columns the text
// has, so a flag is stored before the mask and text that depend on it are written. A typed
// character is tried on a copy of the text in TimeKeyPress before the mask sees it. The wheel and
// the up-down buttons meet in StepTimePart, which decodes the text, wraps one field, writes the
// text back and restores the caret.
constexpr char TimeSep = static_cast<char>(MaskTimeSeparator);
// The limit is inclusive: 86400000 is accepted by SetMilliseconds and shown as hour 24, the one
// such time IsValidTime allows.
constexpr Integer MaxTimeMs = 24 * 3600 * 1000;

// Characters Start (1-based) to Start + Len - 1 of T, blanks made zeros.
String TimeField(const String& T, Integer Start, Integer Len) {
  // An unfilled place counts as a zero where it stands: "1 " reads as 10, but " 1" as 01.
  String F = Copy(T, Start, Len);
  for (char& C : F)
    if (C == ' ') C = '0';
  return F;
}

// A part of exactly Len characters holding a non-digit reads as "00".
String TimeCheckDigits(const String& Part, size_t Len) {
  // A part of another length goes back unchanged, so StrToInt still gets to judge it.
  if (Part.size() != Len) return Part;
  for (char C : Part)
    if (C < '0' || C > '9') return "00";
  return Part;
}

// Formats with fewer than four fields leave the last arguments unused, which printf allows, so one
// helper serves all the layouts. Formats are written with colons, which become TimeSep afterwards.
String TimeText(const char* Format, Integer H, Integer M, Integer S, Integer Ms) {
  char Buf[32];
  std::snprintf(Buf, sizeof Buf, Format, H, M, S, Ms);
  String T = Buf;
  for (char& C : T)
    if (C == ':') C = TimeSep;
  return T;
}

// Makes the same swap as TimeText, so that the separators of mask and text agree; GetTimePart
// counts fields by that character.
String TimeSepMask(const char* Mask) {
  String M = Mask;
  for (char& C : M)
    if (C == ':') C = TimeSep;
  return M;
}

}  // namespace

TspSkinTimeEdit::TspSkinTimeEdit(TComponent* AOwner) : TspSkinMaskEdit(AOwner) {
  SetEditMask(TimeSepMask("!90:00:00;1; "));
  SetText(TimeText("%02d:%02d:%02d", 0, 0, 0, 0));
  // The edit uses its own OnKeyPress event for the digit check; assigning another handler to it
  // switches the check off.
  OnKeyPress = [this](TObject* Sender, char32_t& Key) { TimeKeyPress(Sender, Key); };
}

TspSkinTimeEdit::~TspSkinTimeEdit() { HideUpDownButton(); }

void TspSkinTimeEdit::Notification(TComponent* AComponent, TOperation Operation) {
  TspSkinMaskEdit::Notification(AComponent, Operation);
  // The button may be freed by someone else; dropping the pointer keeps HideUpDownButton from
  // deleting it a second time.
  if (Operation == opRemove && AComponent == FUpDown) FUpDown = nullptr;
}

String TspSkinTimeEdit::ResetText() const {
  if (FShowMSec) return TimeText("%02d:%02d:%02d.%03d", 0, 0, 0, 0);
  if (FShowSec) return TimeText("%02d:%02d:%02d", 0, 0, 0, 0);
  return TimeText("%02d:%02d", 0, 0, 0, 0);
}

void TspSkinTimeEdit::SetMaskAndText(const String& Mask, const String& Text) {
  // The mask goes first, because the text is fitted to the mask in force when it is set.
  SetEditMask(TimeSepMask(Mask.c_str()));
  SetText(Text);
}

void TspSkinTimeEdit::SetShowSec(Boolean Value) {
  if (FShowSec == Value) return;
  // Stored before ResetText is called, since that reads the flags. A real change of the flag also
  // puts the time back to zero.
  FShowSec = Value;
  if (!Value)
    SetMaskAndText("!90:00;1; ", ResetText());
  else if (FShowMSec)
    SetMaskAndText("!90:00:00.000;1; ", ResetText());
  else
    SetMaskAndText("!90:00:00;1; ", ResetText());
}

void TspSkinTimeEdit::SetShowMSec(Boolean Value) {
  if (FShowMSec == Value) return;
  FShowMSec = Value;
  if (Value)
    SetMaskAndText("!90:00:00.000;1; ", TimeText("%02d:%02d:%02d.%03d", 0, 0, 0, 0));
  else
    SetMaskAndText("!90:00:00;1; ", TimeText("%02d:%02d:%02d", 0, 0, 0, 0));
}

Boolean TspSkinTimeEdit::IsValidTime(Word Hour, Word Min, Word Sec, Word MSec) {
  if (Hour < 24 && Min < 60 && Sec < 60 && MSec < 1000) return true;
  return Hour == 24 && Min == 0 && Sec == 0 && MSec == 0;
}

void TspSkinTimeEdit::DecodeTime(Word& Hour, Word& Min, Word& Sec, Word& MSec) {
  const String T = Text();
  const String H = TimeCheckDigits(TimeField(T, 1, 2), 2);
  const String M = TimeCheckDigits(TimeField(T, 4, 2), 2);
  const String S = TimeCheckDigits(FShowSec ? TimeField(T, 7, 2) : String("00"), 2);
  Hour = static_cast<Word>(StrToInt(H));
  Min = static_cast<Word>(StrToInt(M));
  Sec = static_cast<Word>(StrToInt(S));
  String Ms = FShowMSec ? TimeField(T, 10, 3) : String("000");
  Ms = TimeCheckDigits(Ms, 3);
  MSec = static_cast<Word>(StrToInt(Ms));
  // Hour 24 passes IsValidTime but is brought down to 23 here, so the steps start from a value
  // inside the range they wrap in.
  if (Hour > 23) Hour = 23;
  if (Min > 59) Min = 59;
  if (Sec > 59) Sec = 59;
  if (MSec > 999) MSec = 999;
}

void TspSkinTimeEdit::EncodeTime(Word Hour, Word Min, Word Sec, Word MSec) {
  // Values that form no valid time leave the present text as it is.
  if (!IsValidTime(Hour, Min, Sec, MSec)) return;
  try {
    if (FShowMSec)
      SetText(TimeText("%02d:%02d:%02d.%03d", Hour, Min, Sec, MSec));
    else if (FShowSec)
      SetText(TimeText("%02d:%02d:%02d", Hour, Min, Sec, 0));
    else
      SetText(TimeText("%02d:%02d", Hour, Min, 0, 0));
  } catch (const Exception&) {
    SetText(ResetText());
  }
}

// Takes the fields by column and ignores what stands between them, so each needs its leading zero:
// "9:30" gives "9:" as the hours, StrToInt fails and the edit is reset.
void TspSkinTimeEdit::SetTime(const String& Value) {
  try {
    const Integer H = StrToInt(TimeField(Value, 1, 2));
    const Integer M = StrToInt(TimeField(Value, 4, 2));
    const Integer S = FShowSec ? StrToInt(TimeField(Value, 7, 2)) : 0;
    const Integer Ms = FShowMSec ? StrToInt(TimeField(Value, 10, 3)) : 0;
    if (FShowMSec)
      SetText(TimeText("%02d:%02d:%02d.%03d", H, M, S, Ms));
    else if (FShowSec)
      SetText(TimeText("%02d:%02d:%02d", H, M, S, 0));
    else
      SetText(TimeText("%02d:%02d", H, M, 0, 0));
  } catch (const Exception&) {
    SetText(ResetText());
  }
}

Integer TspSkinTimeEdit::Milliseconds() {
  const String T = Text();
  try {
    const Integer H = StrToInt(TimeField(T, 1, 2)), M = StrToInt(TimeField(T, 4, 2));
    const Integer S = StrToInt(TimeField(T, 7, 2)), Ms = StrToInt(TimeField(T, 10, 3));
    // For example 01:02:03.004 gives ((1 * 60 + 2) * 60 + 3) * 1000 + 4 = 3723004.
    return ((H * 60 + M) * 60 + S) * 1000 + Ms;
  } catch (const Exception&) {
    return 0;
  }
}

void TspSkinTimeEdit::SetMilliseconds(Integer Value) {
  // Outside a day the count names no time of day: the edit is reset.
  if (Value < 0 || Value > MaxTimeMs) {
    SetText(ResetText());
    return;
  }
  // In the form the flags give the mask, which would cut a longer text to it anyway.
  const Integer H = Value / 3600000, M = Value / 60000 % 60, S = Value / 1000 % 60, Ms = Value % 1000;
  if (FShowMSec)
    SetText(TimeText("%02d:%02d:%02d.%03d", H, M, S, Ms));
  else if (FShowSec)
    SetText(TimeText("%02d:%02d:%02d", H, M, S, 0));
  else
    SetText(TimeText("%02d:%02d", H, M, 0, 0));
}

// The field number is the count of separators left of the caret: in "12:30:00" a caret at 2, just
// before the first separator, is still in the hours, and at 3 it is in the minutes.
Integer TspSkinTimeEdit::GetTimePart() {
  const String T = Text();
  const Integer Start = SelStart();
  Integer N = 0;
  for (Integer I = 0; I < Start && I < static_cast<Integer>(T.size()); ++I)
    if (T[static_cast<size_t>(I)] == TimeSep) ++N;
  return N;
}

void TspSkinTimeEdit::StepTimePart(Integer Delta) {
  if (!Focused()) SetFocus();
  Word H = 0, M = 0, S = 0, Ms = 0;
  DecodeTime(H, M, S, Ms);
  const Integer Part = GetTimePart();
  // Remembered before EncodeTime replaces the text, so that repeated steps stay on the same field.
  const Integer Start = SelStart();
  const auto Wrap = [Delta](Word V, Integer Count) {
    // Count is added because % keeps the sign of a negative left side: hour 0 stepped down is (0 -
    // 1 + 24) % 24 = 23. Minute 59 stepped up becomes 0, with no carry into the hours.
    return static_cast<Word>((static_cast<Integer>(V) + Delta + Count) % Count);
  };
  switch (Part) {
    case 0: H = Wrap(H, 24); break;
    case 1: M = Wrap(M, 60); break;
    case 2:
      if (FShowSec) S = Wrap(S, 60);
      break;
    case 3:
      if (FShowMSec) Ms = Wrap(Ms, 1000);
      break;
    default: break;
  }
  EncodeTime(H, M, S, Ms);
  SetSelStart(Start);
}

void TspSkinTimeEdit::IncTimePart() { StepTimePart(1); }

void TspSkinTimeEdit::DecTimePart() { StepTimePart(-1); }

void TspSkinTimeEdit::TimeKeyPress(TObject*, char32_t& Key) {
  // Enter, Backspace and the control keys (select all, the clipboard's) are the edit's own:
  // a copy or cut takes the whole selection, not the one place a typed digit overwrites.
  if (Key < 32) return;
  // Cut to one place, so that a digit typed over a longer selection replaces a single character.
  if (SelLength() > 1) SetSelLength(1);
  // The digit is tried on a copy. With the caret at the start of "19:00:00" a 2 would make hour
  // 29, so the key is set to 0 and dropped. A key that is no digit leaves the copy unchanged.
  String Candidate = Text();
  const Integer Pos = SelStart();
  if (Key >= U'0' && Key <= U'9' && Pos < static_cast<Integer>(Candidate.size()))
    Candidate[static_cast<size_t>(Pos)] = static_cast<char>(Key);
  try {
    const Integer H = StrToInt(TimeField(Candidate, 1, 2));
    const Integer M = StrToInt(TimeField(Candidate, 4, 2));
    const Integer S = StrToInt(FShowSec ? TimeField(Candidate, 7, 2) : String("0"));
    const Integer Ms = StrToInt(FShowMSec ? TimeField(Candidate, 10, 3) : String("0"));
    // Signs are tested before the casts, as the unsigned Word would lose them.
    if (H < 0 || M < 0 || S < 0 || Ms < 0 ||
        !IsValidTime(static_cast<Word>(H), static_cast<Word>(M), static_cast<Word>(S), static_cast<Word>(Ms)))
      Key = 0;
  } catch (const Exception&) {
    Key = 0;
  }
}

void TspSkinTimeEdit::ValidateEdit() {
  if (!IsMasked() || !Modified()) return;
  // An incomplete time is left for the user to finish: no error.
  Integer Pos = 0;
  Validate(EditText(), Pos);
}

void TspSkinTimeEdit::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_MOUSEWHEEL) {
    // The wheel's turn is in the high word, so the sign of the low 32 bits is its direction: -120
    // arrives as 0xFF88 there and is negative. Each message makes one step, however large the
    // turn.
    if (static_cast<int32_t>(Message.WParam) > 0)
      IncTimePart();
    else
      DecTimePart();
    return;
  }
  TspSkinMaskEdit::Dispatch(Message);
}

// --- the up-down ---------------------------------------------------------------------------

void TspSkinTimeEdit::SetShowUpDown(Boolean Value) {
  FShowUpDown = Value;
  if (Value)
    ShowUpDownButton();
  else
    HideUpDownButton();
}

void TspSkinTimeEdit::ShowUpDownButton() {
  if (FUpDown) return;
  ControlStyle.Include(csAcceptsControls);
  FUpDown = new TspSkinIntUpDown(this);
  // Asks for the notice that lets Notification clear FUpDown.
  FUpDown->FreeNotification(this);
  // The click events come from a release over the button and the change events from each repeat
  // while it is held; both are needed for clicking and holding to step.
  FUpDown->OnUpButtonClick = [this](TObject*) { IncTimePart(); };
  FUpDown->FOnUpChange = [this](TObject*) { IncTimePart(); };
  FUpDown->OnDownButtonClick = [this](TObject*) { DecTimePart(); };
  FUpDown->FOnDownChange = [this](TObject*) { DecTimePart(); };
  FUpDown->SetSkinDataName("resizetoolbutton");
  FUpDown->SetSkinData(FSD);
  FUpDown->SetOrientation(udVertical);
  FUpDown->UseSkinSize = false;
  AdjustUpDown();
  FUpDown->SetParent(this);
}

void TspSkinTimeEdit::HideUpDownButton() {
  if (!FUpDown) return;
  ControlStyle.Exclude(csAcceptsControls);
  FUpDown->SetVisible(false);
  delete FUpDown;
  FUpDown = nullptr;
}

void TspSkinTimeEdit::AdjustUpDown() {
  if (!FUpDown) return;
  // A square at the right edge with the client height as its side: in a client area of 100 by 20
  // it starts at 80.
  FUpDown->SetBounds(ClientWidth() - ClientHeight(), 0, ClientHeight(), ClientHeight());
}

void TspSkinTimeEdit::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  // The inherited call comes first, as AdjustUpDown works from the new client size.
  TspSkinMaskEdit::SetBounds(ALeft, ATop, AWidth, AHeight);
  AdjustUpDown();
}

void TspSkinTimeEdit::ChangeSkinData() {
  TspSkinMaskEdit::ChangeSkinData();
  if (!FUpDown) return;
  FUpDown->SetSkinData(FSD);
  AdjustUpDown();
}

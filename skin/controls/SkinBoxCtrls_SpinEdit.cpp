// The spin edit: a value kept in its bounds, shown as an integer or with fixed decimals in
// an inner numeric edit; typed numbers are taken at once, the buttons step and repeat.
#include <cmath>

#include "platform/rtl/NumConv.h"
#include "platform/ui/GraphUtil.h"
#include "platform/win/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Text.h"
#include "platform/win/Timers.h"
#include "platform/win/WindowDc.h"
#include "platform/win/WindowManager.h"
#include "skin/controls/SkinBoxCtrls.h"

namespace {

// One timer serves both the first wait and the repeats: setting it again under the same id
// replaces its interval.
constexpr UINT_PTR SpinTimerId = 1;
constexpr UINT SpinWaitMs = 500;
constexpr UINT SpinRepeatMs = 100;
constexpr UINT SpinReturnMs = 50;
constexpr char SpinDecimalSeparator = '.';

// The full line height of the font, measured on the screen so that no window is needed. The old
// font is selected back before the context is released. ArrangeParts and AdjustEditHeight both
// size the inner edit by it.
Integer SpinFontHeight(TFont* F) {
  HDC DC = GetDC(nullptr);
  const HGDIOBJ Old = SelectObject(DC, F->Handle());
  TEXTMETRIC Tm{};
  GetTextMetrics(DC, &Tm);
  SelectObject(DC, Old);
  ReleaseDC(nullptr, DC);
  return Tm.tmHeight;
}

}  // namespace

TspSkinSpinEdit::TspSkinSpinEdit(TComponent* AOwner) : TspSkinCustomControl(AOwner) {
  // Mouse capture lets a held button see its release even when the pointer has left the control.
  ControlStyle = {csAcceptsControls, csCaptureMouse, csOpaque, csDoubleClicks};
  FEdit = new TspSkinNumEdit(this);
  // Asks for word when the inner edit is freed; Notification then clears FEdit, and the methods
  // that can run later test it for null.
  FEdit->FreeNotification(this);
  FEdit->SetColor(FDefaultColor);
  FEdit->Font()->Assign(DefaultFont());
  FEdit->SetParent(this);
  FEdit->SetAutoSize(false);
  FEdit->SetVisible(true);
  FEdit->SetEditTransparent(false);
  FEdit->OnChange = [this](TObject* S) { EditChange(S); };
  FEdit->OnUpClick = [this](TObject* S) { EditUpClick(S); };
  FEdit->OnDownClick = [this](TObject* S) { EditDownClick(S); };
  FEdit->OnKeyUp = [this](TObject* S, Word& K, TShiftState Sh) { EditKeyUp(S, K, Sh); };
  FEdit->OnKeyDown = [this](TObject* S, Word& K, TShiftState Sh) { EditKeyDown(S, K, Sh); };
  FEdit->OnKeyPress = [this](TObject* S, char32_t& K) { EditKeyPress(S, K); };
  FEdit->OnEnter = [this](TObject* S) { EditEnter(S); };
  FEdit->OnExit = [this](TObject* S) { EditExit(S); };
  FEdit->OnMouseEnter = [this](TObject* S) { EditMouseEnter(S); };
  FEdit->OnMouseLeave = [this](TObject* S) { EditMouseLeave(S); };
  // The first text passes through CMTextChanged like any other. StopCheck keeps it from being
  // parsed as a typed number and from reporting a change.
  StopCheck = true;
  SetText("0");
  StopCheck = false;
  SetBounds(Left(), Top(), 120, 20);
  FSkinDataName = "spinedit";
}

// The inner edit is a child and owned: it goes with the control.
TspSkinSpinEdit::~TspSkinSpinEdit() = default;

void TspSkinSpinEdit::Notification(TComponent* AComponent, TOperation Operation) {
  TspSkinCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FEdit) FEdit = nullptr;
}

// --- value and text ------------------------------------------------------------------------

Double TspSkinSpinEdit::CheckValue(Double X) const {
  // Two zero bounds mean no limits at all. Otherwise both ends are included: with 1 to 10, 0
  // becomes 1, 10 stays 10 and 11 becomes 10.
  if (FMaxValue == 0 && FMinValue == 0) return X;
  if (X < FMinValue) return FMinValue;
  if (X > FMaxValue) return FMaxValue;
  return X;
}

// The text can be coarser than the value: for the integer type 2.4 shows as 2 while FValue stays
// 2.4. This is why text written by the control itself must not be parsed back.
String TspSkinSpinEdit::ValueText(Double V) {
  if (FValueType == vtFloat) return FloatToStrF(V, ffFixed, 15, FDecimal);
  return IntToStr(Round(V));
}

// Stores the bounded value, shows it with parsing switched off, then reports the change. When it
// is called from an OnChange handler StopCheck is already set; the text then goes straight to the
// inner edit and Change isn't called again, so a handler can set the value without endless
// recursion.
void TspSkinSpinEdit::SetValue(Double X) {
  FValue = CheckValue(X);
  const Boolean Was = StopCheck;
  StopCheck = true;
  if (Was)
    FEdit->SetText(ValueText(CheckValue(X)));
  else
    SetText(ValueText(CheckValue(X)));
  StopCheck = false;
  if (!Was) Change();
}

// Like SetValue but silent: OnChange isn't called.
void TspSkinSpinEdit::SimpleSetValue(Double AValue) {
  FValue = CheckValue(AValue);
  StopCheck = true;
  SetText(ValueText(FValue));
  StopCheck = false;
}

// The value moves only if it now lies below the bound, and then through SetValue, so the text
// follows.
void TspSkinSpinEdit::SetMinValue(Double Value) {
  FMinValue = Value;
  if (FValue < Value) SetValue(Value);
}

void TspSkinSpinEdit::SetMaxValue(Double Value) {
  FMaxValue = Value;
  if (FValue > Value) SetValue(Value);
}

void TspSkinSpinEdit::SetValueType(TspValueType Value) {
  if (FValueType == Value) return;
  FValueType = Value;
  if (Value == vtInteger) {
    // Integer steps need a whole increment, and one that rounds to nothing would make the buttons
    // dead: 0.4 rounds to 0 and becomes 1.
    FIncrement = static_cast<Double>(Round(FIncrement));
    if (FIncrement == 0) FIncrement = 1;
  }
  FEdit->Float = Value == vtFloat;
}

void TspSkinSpinEdit::SetDefaultColor(TColor Value) {
  FDefaultColor = Value;
  // Under a skin the inner edit is transparent, so the colour is only kept until ChangeSkinData
  // finds no skin.
  if (FIndex == -1) FEdit->SetColor(Value);
}

void TspSkinSpinEdit::Change() {
  // Set during the handler, so text it assigns isn't parsed and a value it sets doesn't call
  // OnChange again.
  StopCheck = true;
  if (OnChange) OnChange(this);
  StopCheck = false;
}

Boolean TspSkinSpinEdit::IsNumText(const String& AText) {
  // An empty field or a lone minus is a number still being typed, so the value is left as it is.
  if (AText.empty() || AText == "-") return false;
  const String Allowed = FValueType == vtFloat ? String("01234567890-") + SpinDecimalSeparator : String("01234567890-");
  Integer Minus = 0, Seps = 0;
  for (size_t I = 0; I < AText.size(); ++I) {
    const char C = AText[I];
    if (Allowed.find(C) == String::npos) return false;
    // A minus may stand only in the first place, so "-5" passes and "5-" doesn't.
    if (C == '-' && (I != 0 || ++Minus > 1)) return false;
    // The separator is accepted once and not in front: "1.5" passes, ".5" and "1.2.3" don't.
    if (FValueType == vtFloat && C == SpinDecimalSeparator && (I == 0 || ++Seps > 1)) return false;
  }
  return true;
}

// Both directions meet here: text set on the control is copied to the inner edit, and typing
// arrives from it through EditChange. A valid number then updates FValue within the bounds, and
// the typed text is replaced only when further digits couldn't bring it into range.
void TspSkinSpinEdit::CMTextChanged(TWMNoParams& Message) {
  TspSkinCustomControl::CMTextChanged(Message);
  if (!FEdit) return;
  // Text that came from the inner edit isn't written back to it, which could move the caret while
  // the user types.
  if (!FromEdit) FEdit->SetText(Text());
  if (StopCheck || !IsNumText(FEdit->Text())) return;
  const Double N = FValueType == vtFloat ? static_cast<Double>(StrToFloat(FEdit->Text()))
                                         : static_cast<Double>(StrToInt(FEdit->Text()));
  const Double V = CheckValue(N);
  if (V != FValue) {
    FValue = V;
    Change();
  }
  Boolean Rewrite;
  // In a range from 10 to 99 a typed 5 makes the value 10 but stays on show, as it may become 50;
  // a typed 150 is replaced by 99. For negative numbers more digits only lead further down, so
  // with a minimum of -10 a typed -50 is replaced at once.
  if (N < 0 && V < 0 && V > N)
    Rewrite = true;
  else
    Rewrite = V < N;
  // A sign that the range can't hold is corrected immediately, since no further digit would help.
  if ((FMinValue > 0 && N < 0) || (FMaxValue < 0 && N > 0)) Rewrite = true;
  if (!Rewrite) return;
  StopCheck = true;
  FEdit->SetText(ValueText(FValueType == vtFloat ? V : FValue));
  StopCheck = false;
}

// --- the inner edit's events -----------------------------------------------------------------

void TspSkinSpinEdit::EditChange(TObject*) {
  // Marks the text as coming from the inner edit for as long as SetText runs CMTextChanged.
  FromEdit = true;
  SetText(FEdit->Text());
  FromEdit = false;
}

// The inner edit's own up and down events take the same step as the buttons and end in the same
// handlers.
void TspSkinSpinEdit::EditUpClick(TObject*) {
  SetValue(FValue + FIncrement);
  if (OnUpButtonClick) OnUpButtonClick(this);
}

void TspSkinSpinEdit::EditDownClick(TObject*) {
  SetValue(FValue - FIncrement);
  if (OnDownButtonClick) OnDownButtonClick(this);
}

void TspSkinSpinEdit::EditKeyDown(TObject*, Word& Key, TShiftState Shift) {
  if (OnEditKeyDown) OnEditKeyDown(this, Key, Shift);
}

void TspSkinSpinEdit::EditKeyUp(TObject*, Word& Key, TShiftState Shift) {
  if (OnEditKeyUp) OnEditKeyUp(this, Key, Shift);
}

// Key is passed by reference, as in the two handlers above, so the user's handler can change it
// before the inner edit goes on.
void TspSkinSpinEdit::EditKeyPress(TObject*, char32_t& Key) {
  if (OnEditKeyPress) OnEditKeyPress(this, Key);
}

void TspSkinSpinEdit::SetEditFontColor(TColor C) {
  if (FEdit) FEdit->Font()->SetColor(C);
}

void TspSkinSpinEdit::EditEnter(TObject*) {
  if (OnEditEnter) OnEditEnter(this);
  // DrawSkinImage reads this flag, so it has to be set before the repaint below. Without an active
  // picture or a different active colour nothing would look different, and that step is skipped.
  FEditFocused = true;
  if (!Skinned()) return;
  if (!IsNullRect(ActiveSkinRect)) Invalidate();
  if (ActiveFontColor != FontColor) SetEditFontColor(ActiveFontColor);
}

void TspSkinSpinEdit::EditExit(TObject*) {
  if (OnEditExit) OnEditExit(this);
  FEditFocused = false;
  if (Skinned() && !IsNullRect(ActiveSkinRect)) Invalidate();
  // With the pointer still over the edit the active colour stays; EditMouseLeave takes it off
  // later.
  if (Skinned() && ActiveFontColor != FontColor && !FMouseIn) SetEditFontColor(FontColor);
  // A number typed short of the range shows the value it gave.
  StopCheck = true;
  FEdit->SetText(ValueText(FValue));
  StopCheck = false;
}

void TspSkinSpinEdit::EditMouseEnter(TObject*) {
  FMouseIn = true;
  // A focused edit already looks active, so only an unfocused one has to change.
  if (!Skinned() || FEditFocused) return;
  if (!IsNullRect(ActiveSkinRect)) Invalidate();
  if (ActiveFontColor != FontColor) SetEditFontColor(ActiveFontColor);
}

void TspSkinSpinEdit::EditMouseLeave(TObject*) {
  FMouseIn = false;
  if (!Skinned() || FEditFocused) return;
  if (!IsNullRect(ActiveSkinRect)) Invalidate();
  if (ActiveFontColor != FontColor) SetEditFontColor(FontColor);
}

// --- skin, layout --------------------------------------------------------------------------

void TspSkinSpinEdit::GetSkinData() {
  TspSkinCustomControl::GetSkinData();
  // Without a skin the copied fields keep their old values, so users of them test FIndex first.
  if (FIndex == -1) return;
  auto* D = dynamic_cast<TspDataSkinSpinEditControl*>(FSD->CtrlList.Items(FIndex));
  if (!D) return;
  ActiveSkinRect = D->ActiveSkinRect;
  FontName = D->FontName;
  FontStyle = D->FontStyle;
  FontHeight = D->FontHeight;
  FontColor = D->FontColor;
  ActiveFontColor = D->ActiveFontColor;
  DisabledFontColor = D->DisabledFontColor;
  UpButtonRect = D->UpButtonRect;
  ActiveUpButtonRect = D->ActiveUpButtonRect;
  // A button without a pressed picture of its own shows the active one when held; the down button
  // below works the same way.
  DownUpButtonRect = IsNullRect(D->DownUpButtonRect) ? ActiveUpButtonRect : D->DownUpButtonRect;
  DownButtonRect = D->DownButtonRect;
  ActiveDownButtonRect = D->ActiveDownButtonRect;
  DownDownButtonRect = IsNullRect(D->DownDownButtonRect) ? ActiveDownButtonRect : D->DownDownButtonRect;
  LOffset = LTPt.X;
  ROffset = RectWidth(SkinRect) - RTPt.X;
}

void TspSkinSpinEdit::CalcSize(Integer& AWidth, Integer& AHeight) {
  if (FUseSkinSize) {
    TspSkinCustomControl::CalcSize(AWidth, AHeight);
    return;
  }
  // Only the width is fitted here, and the requested height is kept. A skin 100 wide in a control
  // of 160 moves the right-hand point and the right edge of the client area by 60.
  const Integer DX = AWidth - RectWidth(SkinRect);
  NewLTPoint = LTPt;
  NewRTPoint = Point(RTPt.X + DX, RTPt.Y);
  NewClRect = ClRect;
  NewClRect.Right += DX;
}

void TspSkinSpinEdit::SetControlRegion() {
  // The skin's region fits only a control kept at the skin's size, so a freely sized one doesn't
  // take it.
  if (FUseSkinSize) TspSkinCustomControl::SetControlRegion();
}

void TspSkinSpinEdit::DefaultFontChanged() {
  // With the skin's own font in use the default one isn't shown, so there is nothing to pass on.
  if ((FIndex != -1 && FUseSkinFont) || !FEdit) return;
  FEdit->Font()->Assign(DefaultFont());
  AdjustEditHeight();
}

void TspSkinSpinEdit::AdjustEditHeight() { FEdit->SetHeight(SpinFontHeight(FEdit->Font())); }

// Places the two buttons and centres the inner edit in the space left. It needs the final size and
// font, so it runs after each resize and at the end of a skin change.
void TspSkinSpinEdit::ArrangeParts() {
  if (!FEdit) return;
  const Integer W = Width(), H = Height();
  TRect ER;
  if (FIndex == -1) {
    // At 120 by 20 the buttons are (103, 2, 118, 10) and (103, 10, 118, 18), and the edit's space
    // is (2, 2, 103, 18).
    Buttons[0].R = Rect(W - 17, 2, W - 2, H / 2);
    Buttons[1].R = Rect(W - 17, H / 2, W - 2, H - 2);
    ER = Rect(2, 2, W - 17, H - 2);
  } else {
    const Integer DX = W - RectWidth(SkinRect);
    Buttons[0].R = UpButtonRect;
    Buttons[1].R = DownButtonRect;
    for (TspCBButtonX& B : Buttons)
      if (B.R.Left > RTPt.X) OffsetRect(&B.R, DX, 0);
    ER = ClRect;
    ER.Right += DX;
    if (!FUseSkinSize) {
      const Integer DY = H - RectHeight(SkinRect);
      ER.Bottom += DY;
      // If the down button ends higher than the up button, each simply grows at its lower edge.
      // Otherwise they are taken as one block and split again: a block from 2 to 22 in a control 6
      // higher ends at 28 and divides at 15.
      if (Buttons[1].R.Bottom < Buttons[0].R.Bottom) {
        Buttons[0].R.Bottom += DY;
        Buttons[1].R.Bottom += DY;
      } else {
        TRect U = Rect(Buttons[0].R.Left, Buttons[0].R.Top, Buttons[1].R.Right, Buttons[1].R.Bottom);
        U.Bottom += DY;
        // The middle of the pair, wherever the pair begins.
        const Integer M = (U.Top + U.Bottom) / 2;
        Buttons[0].R = Rect(U.Left, U.Top, U.Right, M);
        Buttons[1].R = Rect(U.Left, M, U.Right, U.Bottom);
      }
    }
  }
  const Integer EH = SpinFontHeight(FEdit->Font());
  // The edit is one text line high and sits in the middle: in a space from 2, 16 high, a line of
  // 14 starts at 2 + 8 - 7 = 3.
  FEdit->SetBounds(ER.Left, ER.Top + RectHeight(ER) / 2 - EH / 2, RectWidth(ER), EH);
}

// The font and the height are settled before ArrangeParts, which measures both. The colour is set
// last by state, because Assign above would replace it.
void TspSkinSpinEdit::ChangeSkinData() {
  TspSkinCustomControl::ChangeSkinData();
  if (!FEdit) return;
  TFont* F = FEdit->Font();
  if (FIndex == -1) {
    F->Assign(DefaultFont());
  } else if (FUseSkinFont) {
    F->SetStyle(FontStyle);
    F->SetColor(FontColor);
    F->SetHeight(FontHeight);
    F->SetName(FontName);
  } else {
    F->Assign(DefaultFont());
    F->SetColor(FontColor);
  }
  F->SetCharset(FSD && FSD->ResourceStrData() ? FSD->ResourceStrData()->CharSet() : DefaultFont()->Charset());
  // Under a skin the inner edit lets the control's picture show through; without one it fills
  // itself with FDefaultColor.
  FEdit->SetEditTransparent(FIndex != -1);
  if (FIndex == -1) FEdit->SetColor(FDefaultColor);
  if (FIndex != -1 && FUseSkinSize) SetHeight(RectHeight(SkinRect));
  ArrangeParts();
  if (Enabled())
    F->SetColor(FIndex == -1 ? DefaultFont()->Color() : (FMouseIn || FEditFocused) ? ActiveFontColor : FontColor);
  else
    F->SetColor(FIndex == -1 ? clGrayText : DisabledFontColor);
  Invalidate();
}

void TspSkinSpinEdit::Invalidate() {
  TspSkinCustomControl::Invalidate();
  // The transparent inner edit shows this control's picture, so it has to be redrawn along with
  // it.
  if (FIndex != -1 && FEdit) FEdit->Invalidate();
}

// --- painting ------------------------------------------------------------------------------

void TspSkinSpinEdit::DrawDefaultImage(TBitmap* B) {
  TCanvas* C = B->Canvas();
  TRect R = Rect(0, 0, Width(), Height());
  C->Brush()->SetColor(FDefaultColor);
  C->FillRect(R);
  // Two frames of one pixel each fill the two-pixel margin that ArrangeParts leaves around the
  // parts.
  Frame3D(C, R, clBtnShadow, clBtnShadow, 1);
  Frame3D(C, R, clBtnFace, clBtnFace, 1);
  for (Integer I = 0; I < 2; ++I) {
    const TspCBButtonX& Bt = Buttons[I];
    // Down alone isn't enough: a held button looks pressed only while the pointer is over it.
    if (Bt.Down && Bt.MouseIn)
      DrawPlainFace(C, Bt.R, spfsPressed);
    else if (Bt.MouseIn)
      DrawPlainFace(C, Bt.R, spfsHot);
    else {
      C->Brush()->SetColor(clBtnFace);
      C->FillRect(Bt.R);
    }
    DrawArrow(C, Bt.R, clBlack, I == 0 ? 3 : 4);
  }
}

void TspSkinSpinEdit::DrawSpinButton(TCanvas* C, Integer I) {
  const TspCBButtonX& Bt = Buttons[I];
  DrawSkinEditButton(C, FSD, Bt.R, Bt.Down && Bt.MouseIn, Bt.MouseIn, I == 0 ? 3 : 4);
}

void TspSkinSpinEdit::DrawSkinImage(TBitmap* B) {
  const Boolean Hot = FEditFocused || FMouseIn;
  // A freely sized control stretches the frame both ways, so the buttons drawn into the skin
  // picture no longer fit and are drawn separately.
  if (!FUseSkinSize) {
    const TRect& Src = Hot && !IsNullRect(ActiveSkinRect) ? ActiveSkinRect : SkinRect;
    if (Picture) CreateStretchSkinImage(B, Picture, Src, ClRect, true);
    for (Integer I = 0; I < 2; ++I) DrawSpinButton(B->Canvas(), I);
    return;
  }
  if (!Hot || IsNullRect(ActiveSkinRect))
    TspSkinCustomControl::DrawSkinImage(B);
  else if (Picture)
    CreateHSkinImage(LOffset, ROffset, B, Picture, ActiveSkinRect, Width(), RectHeight(ActiveSkinRect), StretchEffect);
  if (!Picture) return;
  const TRect Pressed[2] = {DownUpButtonRect, DownDownButtonRect};
  const TRect Active[2] = {ActiveUpButtonRect, ActiveDownButtonRect};
  for (Integer I = 0; I < 2; ++I) {
    const TspCBButtonX& Bt = Buttons[I];
    // A button without the pointer needs no drawing, as its normal look is already in the skin
    // strip.
    if (!Bt.MouseIn) continue;
    const TRect& Src = Bt.Down ? Pressed[I] : Active[I];
    if (!IsNullRect(Src)) B->Canvas()->CopyRect(Bt.R, Picture->Canvas(), Src);
  }
}

// --- buttons -------------------------------------------------------------------------------

void TspSkinSpinEdit::HitTestButtons(Integer X, Integer Y) {
  OldActiveButton = ActiveButton;
  ActiveButton = -1;
  for (Integer I = 0; I < 2; ++I)
    if (PtInRect(&Buttons[I].R, Point(X, Y))) {
      ActiveButton = I;
      break;
    }
  // While one button is held the other can't become active, even with the pointer on it.
  if (CaptureButton != -1 && ActiveButton != CaptureButton) ActiveButton = -1;
  if (ActiveButton == OldActiveButton) return;
  if (OldActiveButton != -1) {
    TspCBButtonX& B = Buttons[OldActiveButton];
    B.MouseIn = false;
    Invalidate();
    // Leaving a held button stops the repeat but keeps Down, so coming back resumes it.
    if (B.Down && HandleAllocated()) KillTimer(Handle(), SpinTimerId);
  }
  if (ActiveButton != -1) {
    TspCBButtonX& B = Buttons[ActiveButton];
    B.MouseIn = true;
    Invalidate();
    // On return the repeat starts again after 50 milliseconds and not after the full first wait.
    // If that wait was still pending, the first tick only ends it.
    if (B.Down && HandleAllocated()) SetTimer(Handle(), SpinTimerId, SpinReturnMs, nullptr);
  }
}

// Pressing only starts the timer; the value doesn't step yet. CaptureButton remembers which button
// is held until MouseUp.
void TspSkinSpinEdit::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  HitTestButtons(X, Y);
  if (ActiveButton != -1) {
    CaptureButton = ActiveButton;
    TspCBButtonX& B = Buttons[ActiveButton];
    B.MouseIn = true;
    B.Down = true;
    Invalidate();
    // The timer handler reads this as the direction: 2 steps up, 1 steps down, 0 does nothing.
    TimerMode = ActiveButton == 0 ? 2 : 1;
    WaitMode = true;
    SetTimer(Handle(), SpinTimerId, SpinWaitMs, nullptr);
  }
  TspSkinCustomControl::MouseDown(Button, Shift, X, Y);
}

void TspSkinSpinEdit::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TspSkinCustomControl::MouseMove(Shift, X, Y);
  HitTestButtons(X, Y);
}

void TspSkinSpinEdit::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (CaptureButton != -1) ButtonRelease(CaptureButton);
  CaptureButton = -1;
  TspSkinCustomControl::MouseUp(Button, Shift, X, Y);
}

// Stops the repeat, then takes one step if the pointer is still on the button, so a short click
// steps exactly once. Held for 850 milliseconds, a button steps at about 600, 700 and 800, and the
// release adds a fourth step. Released outside, it adds none.
void TspSkinSpinEdit::ButtonRelease(Integer I) {
  if (HandleAllocated()) KillTimer(Handle(), SpinTimerId);
  TimerMode = 0;
  TspCBButtonX& B = Buttons[I];
  B.Down = false;
  if (I != ActiveButton) B.MouseIn = false;
  Invalidate();
  if (!B.MouseIn) return;
  if (I == 0) {
    SetValue(FValue + FIncrement);
    if (OnUpButtonClick) OnUpButtonClick(this);
  } else {
    SetValue(FValue - FIncrement);
    if (OnDownButtonClick) OnDownButtonClick(this);
  }
}

// --- messages ------------------------------------------------------------------------------

void TspSkinSpinEdit::CMMouseEnter(TWMNoParams& Message) {
  TspSkinCustomControl::CMMouseEnter(Message);
  // CMMouseLeave clears MouseIn but not ActiveButton. Testing a point off the buttons resets it;
  // otherwise returning to the same button would look like no change and leave it without its
  // highlight.
  HitTestButtons(-1, -1);
  if (!Skinned() || FEditFocused) return;
  if (!IsNullRect(ActiveSkinRect)) {
    FMouseIn = true;
    Invalidate();
  }
  if (ActiveFontColor != FontColor) SetEditFontColor(ActiveFontColor);
}

void TspSkinSpinEdit::CMMouseLeave(TWMNoParams& Message) {
  TspSkinCustomControl::CMMouseLeave(Message);
  for (TspCBButtonX& B : Buttons)
    if (B.MouseIn) {
      B.MouseIn = false;
      Invalidate();
    }
  POINT P{};
  GetCursorPos(&P);
  // Moving from the frame onto the inner edit also counts as leaving this control, but the whole
  // should stay highlighted, so the active look is kept.
  if (FEdit && FEdit->HandleAllocated() && WindowFromPoint(P) == FEdit->Handle()) return;
  if (!Skinned() || FEditFocused) return;
  if (!IsNullRect(ActiveSkinRect)) {
    FMouseIn = false;
    Invalidate();
  }
  if (ActiveFontColor != FontColor) SetEditFontColor(FontColor);
}

void TspSkinSpinEdit::CMEnabledChanged(TWMNoParams& Message) {
  TspSkinCustomControl::CMEnabledChanged(Message);
  if (Enabled())
    SetEditFontColor(Skinned() ? FontColor : DefaultFont()->Color());
  else
    SetEditFontColor(Skinned() ? DisabledFontColor : clGrayText);
}

void TspSkinSpinEdit::CMFocusChanged(TCMFocusChanged& Message) {
  TspSkinCustomControl::CMFocusChanged(Message);
  // The control has no text input of its own, so the focus is handed on to the inner edit.
  if (Focused() && FEdit && FEdit->HandleAllocated()) FEdit->SetFocus();
}

void TspSkinSpinEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SIZE:
      // The base class handles the new size first, and the parts are laid out from the result.
      TspSkinCustomControl::Dispatch(Message);
      ArrangeParts();
      return;
    case WM_TIMER:
      TspSkinCustomControl::Dispatch(Message);
      // The first tick only ends the 500 millisecond wait and switches to the 100 millisecond
      // repeat; stepping begins with the next one.
      if (WaitMode) {
        WaitMode = false;
        SetTimer(Handle(), SpinTimerId, SpinRepeatMs, nullptr);
        return;
      }
      if (TimerMode == 1) SetValue(FValue - FIncrement);
      if (TimerMode == 2) SetValue(FValue + FIncrement);
      return;
    case WM_ERASEBKGND: {
      // An erase during this control's own paint goes to the base class. One arriving outside it
      // draws the whole picture at once and returns 1, which tells Windows that the background is
      // done.
      if (FInPaint) break;
      PaintWholeImageWithEdit(reinterpret_cast<HDC>(Message.WParam), FEdit);
      Message.Result = 1;
      return;
    }
    case WM_PAINT:
      FInPaint = true;
      TspSkinCustomControl::Dispatch(Message);
      FInPaint = false;
      return;
    default:
      break;
  }
  TspSkinCustomControl::Dispatch(Message);
}

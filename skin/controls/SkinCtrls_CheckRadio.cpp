// The skinned check box and radio button: check state and groups, mouse, keys and focus,
// the hover morph and the four looks (flat or framed, skinned or plain).
#include <algorithm>

#include "platform/ui/ActnList.h"
#include "platform/ui/Timers.h"
#include "platform/win/DrawText.h"
#include "platform/win/Focus.h"
#include "platform/win/Keyboard.h"
#include "skin/controls/SkinCtrls.h"
#include "skin/core/bitmaps/spEffBmp_EffectKinds.h"
#include "skin/core/drawing/SPUtils.h"

namespace {

// Five steps of 0.2 at 20 milliseconds make a full fade of about a tenth of a second.
constexpr Double CheckMorphStep = 0.2;
constexpr Integer CheckMorphInterval = 20;
// The plain looks: the box, the mark's place and where the text starts.
constexpr Integer PlainBoxLeft = 3, PlainBoxRight = 17, PlainBoxHalf = 7, PlainMarkLeft = 7;
constexpr Integer PlainTextLeft = 22, FramedPlainTextLeft = 19;

// Lets a skin leave out a state's image: the null rectangle is replaced by the one for the basic
// state.
TRect RectOrCheckRadio(const TRect& R, const TRect& Fallback) { return IsNullRect(R) ? Fallback : R; }

// A bitmap holding rectangle R of Source.
TOwned<TBitmap> CheckRadioPiece(TBitmap* Source, const TRect& R) {
  auto P = CreateOwned<TBitmap>();
  P->SetPixelFormat(pf24bit);
  P->SetSize(RectWidth(R), RectHeight(R));
  P->Canvas()->CopyRect(Rect(0, 0, RectWidth(R), RectHeight(R)), Source->Canvas(), R);
  return P;
}

}  // namespace

TspSkinCheckRadioBox::TspSkinCheckRadioBox(TComponent* AOwner) : TspSkinCustomControl(AOwner) {
  FSkinDataName = "checkbox";
  SetBounds(Left(), Top(), 150, 25);
}

void TspSkinCheckRadioBox::BeforeDestruction() {
  // The timer's callback holds a pointer to this control, so it is stopped before destruction goes
  // on.
  StopMorph();
  TspSkinCustomControl::BeforeDestruction();
}

// --- Properties ---------------------------------------------------------------------------

void TspSkinCheckRadioBox::SetChecked(Boolean Value) {
  FChecked = Value;
  // Clearing the check leaves a grayed state alone: with cbGrayed, false changes nothing here,
  // while true gives cbChecked. From cbChecked, false gives cbUnchecked.
  if (Value || FState == cbChecked) FState = Value ? cbChecked : cbUnchecked;
  Invalidate();
  // Siblings are cleared before OnClick, so the handler already sees the group settled. Clearing
  // them does not come back here, because they are passed false.
  if (FChecked && FGroupIndex != 0) UncheckGroupSiblings();
  // A radio button reports only being switched on, so the sibling that loses its mark stays
  // silent. A check box reports both directions.
  if ((!FRadio || FChecked) && OnClick) OnClick(this);
}

void TspSkinCheckRadioBox::ActionChange(TObject* Sender) {
  TspSkinCustomControl::ActionChange(Sender);
  // The box follows its action's check mark; an unchanged mark raises no click.
  if (auto* A = dynamic_cast<TCustomAction*>(Sender); A && A->Checked() != FChecked) SetChecked(A->Checked());
}

void TspSkinCheckRadioBox::SetState(TCheckBoxState Value) {
  FState = Value;
  // Grayed counts as not checked, so FChecked is true for cbChecked alone.
  FChecked = Value == cbChecked;
  Invalidate();
  if (OnClick) OnClick(this);
}

void TspSkinCheckRadioBox::SetAllowGrayed(Boolean Value) {
  FAllowGrayed = Value;
  Invalidate();
}

void TspSkinCheckRadioBox::SetRadio(Boolean Value) {
  FRadio = Value;
  const bool Designing = ComponentState().Contains(csDesigning);
  if ((FIndex == -1 && FDrawDefault) || Designing) Invalidate();
  // Picking the skin name and group is a help for the form designer. During loading it is skipped,
  // so that values read from the form are not replaced.
  if (Designing && !ComponentState().Contains(csLoading)) {
    SetSkinDataName(Value ? "radiobox" : "checkbox");
    FGroupIndex = Value ? 1 : 0;
  }
}

void TspSkinCheckRadioBox::SetFlat(Boolean Value) {
  FFlat = Value;
  Invalidate();
}

void TspSkinCheckRadioBox::SetWordWrap(Boolean Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  // Wrapping is used by the flat look alone, so a framed box needs no repaint.
  if (FFlat) Invalidate();
}

void TspSkinCheckRadioBox::SetImages(TCustomImageList* Value) {
  FImages = Value;
  // Asks the list to announce its destruction; Notification then clears FImages and no dangling
  // pointer is left for painting.
  if (Value) Value->FreeNotification(this);
  Invalidate();
}

void TspSkinCheckRadioBox::SetImageIndex(Integer Value) {
  FImageIndex = Value;
  Invalidate();
}

void TspSkinCheckRadioBox::SetCanFocused(Boolean Value) {
  FCanFocused = Value;
  SetTabStop(Value);
}

void TspSkinCheckRadioBox::Notification(TComponent* AComponent, TOperation Operation) {
  TspSkinCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) FImages = nullptr;
}

// --- Checking ------------------------------------------------------------------------------

void TspSkinCheckRadioBox::Toggle() {
  // A check box flips, but a radio button can only be switched on here. It goes off when another
  // box of its group is checked.
  if (!FRadio)
    SetChecked(!FChecked);
  else if (!FChecked)
    SetChecked(true);
}

// A group is the set of boxes under one parent with the same FGroupIndex. Without a parent there
// are no siblings to clear.
void TspSkinCheckRadioBox::UncheckGroupSiblings() {
  TWinControl* P = Parent();
  if (!P) return;
  for (Integer I = 0; I < P->ControlCount(); ++I) {
    auto* Box = dynamic_cast<TspSkinCheckRadioBox*>(P->Controls(I));
    if (Box && Box != this && Box->FGroupIndex == FGroupIndex && Box->FChecked) Box->SetChecked(false);
  }
}

Boolean TspSkinCheckRadioBox::IsFocused() { return FCanFocused && Focused(); }

// --- Mouse, keys and focus -------------------------------------------------------------

void TspSkinCheckRadioBox::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (Button == mbLeft) {
    FDown = true;
    // A press counts as hover even when no enter message came before it; otherwise the release
    // would not be taken as a click.
    if (!FMouseIn) {
      FMouseIn = true;
      ReDraw();
    }
  }
  TspSkinCustomControl::MouseDown(Button, Shift, X, Y);
}

void TspSkinCheckRadioBox::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TspSkinCustomControl::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  // Every left release ends the press, so a later release alone never clicks.
  const bool Pressed = FDown;
  FDown = false;
  // A click needs both a press that began here and a pointer still inside at release, so dragging
  // off the box cancels it.
  if (!FMouseIn || !Pressed) return;
  // With grayed allowed, clicks run unchecked, grayed, checked, unchecked. FChecked stays false in
  // the grayed step, which is why the next click's Toggle goes on to checked.
  if (FAllowGrayed && !FRadio && FState == cbUnchecked) {
    FState = cbGrayed;
    Invalidate();
    if (OnClick) OnClick(this);
  } else {
    Toggle();
  }
}

void TspSkinCheckRadioBox::WndProc(TMessage& Message) {
  if (FCanFocused) {
    if (DropClickWhileFocusing(this, Message, FClicksDisabled)) return;
    // Acting on key release means that holding Space down, with its repeated key-down messages,
    // toggles once.
    if (Message.Msg == WM_KEYUP && Message.WParam == static_cast<WPARAM>(VK_SPACE) && IsFocused()) Toggle();
  }
  TspSkinCustomControl::WndProc(Message);
}

void TspSkinCheckRadioBox::CMDialogChar(TCMDialogChar& Message) {
  if (IsAccel(Message.CharCode(), Caption()) && CanFocus() && FCanFocused) {
    SetFocus();
    Toggle();
    // A result of 1 reports the accelerator as handled, so the search for a matching control ends
    // here.
    Message.Result() = 1;
    return;
  }
  TspSkinCustomControl::CMDialogChar(Message);
}

void TspSkinCheckRadioBox::WMSetFocus(TWMSetFocus& Message) {
  TspSkinCustomControl::WMSetFocus(Message);
  // Focus counts as active just like hover, so gaining it starts the same fade.
  if (FCanFocused) ReDraw();
}

void TspSkinCheckRadioBox::WMKillFocus(TWMKillFocus& Message) {
  TspSkinCustomControl::WMKillFocus(Message);
  if (FCanFocused) ReDraw();
}

void TspSkinCheckRadioBox::CMTextChanged(TWMNoParams& Message) {
  TspSkinCustomControl::CMTextChanged(Message);
  if (FIndex != -1 || FDrawDefault || ComponentState().Contains(csDesigning)) Invalidate();
}

void TspSkinCheckRadioBox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND:
      // An erase request outside WM_PAINT draws the framed box straight into the given context.
      // The flat look skips this, as it copies its background from the parent when painted.
      if (!FromWMPaint && !FFlat) PaintWindow(reinterpret_cast<HDC>(Message.WParam));
      // Tells Windows that the background is done, so it does not erase it and cause flicker.
      Message.Result = 1;
      return;
    case WM_MOVE:
      TspSkinCustomControl::Dispatch(Message);
      // The parent's picture shows through the flat and blended looks, and another part of it lies
      // behind the box after a move.
      Invalidate();
      return;
    default:
      TspSkinCustomControl::Dispatch(Message);
  }
}

// --- Hover and morph ---------------------------------------------------------------------

Boolean TspSkinCheckRadioBox::EnableMorphing() const {
  // FSD is tested before it is used, so a box without skin data simply does not morph.
  return Morphing && FSD && !FSD->Empty && FSD->EnableSkinEffects();
}

void TspSkinCheckRadioBox::ReDraw() {
  if (EnableMorphing() && FIndex != -1)
    StartMorph();
  else
    Invalidate();
}

void TspSkinCheckRadioBox::StartMorph() {
  // A running timer is kept. DoMorphing reads hover and focus anew at each tick, so a change of
  // direction needs no restart.
  if (MorphTimer) return;
  MorphTimer = ::Create<TTimer>(this);
  MorphTimer->SetInterval(CheckMorphInterval);
  MorphTimer->OnTimer = [this](TObject*) { DoMorphing(); };
  MorphTimer->SetEnabled(true);
}

void TspSkinCheckRadioBox::StopMorph() {
  if (!MorphTimer) return;
  MorphTimer->SetEnabled(false);
  // The pointer must become null again, since StartMorph takes a non-null one as a fade in
  // progress.
  FreeAndNil(MorphTimer);
}

// The factor moves towards 1 while hovered or focused and towards 0 otherwise. If the pointer
// leaves at 0.6, the fade turns back from there through 0.4 and 0.2. The tick after the end is
// reached finds nothing to move and stops the timer.
void TspSkinCheckRadioBox::DoMorphing() {
  const bool Active = FMouseIn || IsFocused();
  if (FIndex == -1 || !EnableMorphing()) {
    FMorphKf = Active ? 1 : 0;
    StopMorph();
    return;
  }
  if (Active && FMorphKf < 1) {
    // The limits here and below absorb rounding, so the factor cannot leave the range from 0 to 1.
    FMorphKf = std::min(1.0, FMorphKf + CheckMorphStep);
  } else if (!Active && FMorphKf > 0) {
    FMorphKf = std::max(0.0, FMorphKf - CheckMorphStep);
  } else {
    FMorphKf = Active ? 1 : 0;
    StopMorph();
  }
  Invalidate();
}

void TspSkinCheckRadioBox::CMMouseEnter(TWMNoParams& Message) {
  TspSkinCustomControl::CMMouseEnter(Message);
  if (ComponentState().Contains(csDesigning)) return;
  FMouseIn = true;
  ReDraw();
}

void TspSkinCheckRadioBox::CMMouseLeave(TWMNoParams& Message) {
  TspSkinCustomControl::CMMouseLeave(Message);
  if (ComponentState().Contains(csDesigning)) return;
  FMouseIn = false;
  ReDraw();
}

void TspSkinCheckRadioBox::CMEnabledChanged(TWMNoParams& Message) {
  TspSkinCustomControl::CMEnabledChanged(Message);
  if (EnableMorphing()) {
    StopMorph();
    // A change of enabled state drops any fade and the hover at once, so the next paint starts
    // from the resting image.
    FMorphKf = 0;
  }
  FMouseIn = false;
  Invalidate();
}

// --- Skin ------------------------------------------------------------------------------

void TspSkinCheckRadioBox::GetSkinData() {
  TspSkinCustomControl::GetSkinData();
  if (FIndex != -1) {
    auto* D = dynamic_cast<TspDataSkinCheckRadioControl*>(FSD->CtrlList.Items(FIndex));
    if (!D) {
      // A descriptor of another kind has nothing to draw a box from.
      FIndex = -1;
    } else {
      FontName = D->FontName;
      FontStyle = D->FontStyle;
      FontHeight = D->FontHeight;
      FontColor = D->FontColor;
      ActiveFontColor = D->ActiveFontColor;
      FrameFontColor = D->FrameFontColor;
      UnEnabledFontColor = D->UnEnabledFontColor;
      // With the missing state images filled in here, drawing can use these rectangles without
      // asking which ones the skin supplied.
      ActiveSkinRect = RectOrCheckRadio(D->ActiveSkinRect, SkinRect);
      CheckImageArea = D->CheckImageArea;
      TextArea = D->TextArea;
      CheckImageRect = D->CheckImageRect;
      UnCheckImageRect = D->UnCheckImageRect;
      ActiveCheckImageRect = RectOrCheckRadio(D->ActiveCheckImageRect, CheckImageRect);
      ActiveUnCheckImageRect = RectOrCheckRadio(D->ActiveUnCheckImageRect, UnCheckImageRect);
      UnEnabledCheckImageRect = RectOrCheckRadio(D->UnEnabledCheckImageRect, CheckImageRect);
      UnEnabledUnCheckImageRect = RectOrCheckRadio(D->UnEnabledUnCheckImageRect, UnCheckImageRect);
      // The grayed images keep their null rectangles, because DrawGrayedImage has its own way to
      // make up for them.
      GrayedCheckImageRect = D->GrayedCheckImageRect;
      ActiveGrayedCheckImageRect = D->ActiveGrayedCheckImageRect;
      Morphing = D->Morphing;
      MorphKind = D->MorphKind;
      // The flat look paints no frame, so it has no frame images to morph between and no use for a
      // mask.
      if (FFlat) {
        Morphing = false;
        MaskPicture = nullptr;
      }
    }
  }
  // A second test and not an else, because a descriptor of the wrong kind has just set FIndex to
  // -1 above.
  if (FIndex == -1) {
    Morphing = false;
    FMorphKf = 0;
  }
}

void TspSkinCheckRadioBox::ChangeSkinData() {
  // A flat box does not take its size from the skin, so it only reloads the data and repaints.
  if (FFlat) {
    GetSkinData();
    Invalidate();
    return;
  }
  StopMorph();
  TspSkinCustomControl::ChangeSkinData();
  // A box that is already hot starts the new skin fully active and does not fade in again.
  if (EnableMorphing() && FIndex != -1 && (IsFocused() || FMouseIn)) FMorphKf = 1;
}

void TspSkinCheckRadioBox::CheckParentBackground() {
  if (FFlat)
    Invalidate();
  else
    TspSkinCustomControl::CheckParentBackground();
}

void TspSkinCheckRadioBox::CalcSize(Integer& AWidth, Integer& AHeight) {
  if (FFlat) return;
  TspSkinCustomControl::CalcSize(AWidth, AHeight);
  if (FIndex == -1) return;
  // D is how much wider the control is than its skin image. At 150 over an image of 100, D is 50
  // and the text area ends 50 further right. A check area to the right of the text moves by the
  // same 50, keeping its distance from the edge.
  const Integer D = AWidth - RectWidth(SkinRect);
  NewTextArea = TextArea;
  NewTextArea.Right += D;
  TRect R = CheckImageArea;
  if (TextArea.Right < CheckImageArea.Right) OffsetRect(&R, D, 0);
  const Integer W = RectWidth(CheckImageRect), H = RectHeight(CheckImageRect);
  // Centres the check image in its area: in an area from 0 to 20, an image 13 wide starts at 10 -
  // 6 = 4 and ends at 17.
  CIRect.Left = R.Left + RectWidth(R) / 2 - W / 2;
  CIRect.Top = R.Top + RectHeight(R) / 2 - H / 2;
  CIRect.Right = CIRect.Left + W;
  CIRect.Bottom = CIRect.Top + H;
}

// --- Drawing ---------------------------------------------------------------------------

void TspSkinCheckRadioBox::DrawTransparentImage(Integer X, Integer Y, TCanvas* Cnvs, const TRect& R) {
  if (!Picture || IsNullRect(R)) return;
  auto P = CheckRadioPiece(Picture, R);
  // In automatic mode the transparent colour is taken from the piece itself, so the skin need not
  // name one.
  P->SetTransparentMode(tmAuto);
  P->SetTransparent(true);
  Cnvs->Draw(X, Y, P.get());
}

void TspSkinCheckRadioBox::DrawGrayedImage(Integer X, Integer Y, TCanvas* Cnvs, const TRect& BaseRect) {
  if (!IsNullRect(GrayedCheckImageRect)) {
    // The hot grayed image is used only if the skin has one; without it the ordinary grayed image
    // serves for hover too.
    const bool Hot = FMouseIn && !IsNullRect(ActiveGrayedCheckImageRect);
    DrawTransparentImage(X, Y, Cnvs, Hot ? ActiveGrayedCheckImageRect : GrayedCheckImageRect);
    return;
  }
  if (!Picture || IsNullRect(BaseRect)) return;
  // Without a grayed image, the check picture is altered in brightness instead. The work is done
  // on a copy, so the shared skin picture stays unchanged.
  auto P = CheckRadioPiece(Picture, BaseRect);
  TOwned<TspEffectBmp> E(TspEffectBmp::CreateFromhWnd(P->Handle()));
  E->ChangeBrightness(0.5);
  E->Draw(P->Canvas()->Handle(), 0, 0);
  P->SetTransparentMode(tmAuto);
  P->SetTransparent(true);
  Cnvs->Draw(X, Y, P.get());
}

void TspSkinCheckRadioBox::DrawCheckPicture(TCanvas* Cnvs, Integer X, Integer Y) {
  TRect Unchecked, CheckedR;
  // Disabled is tested first, so a disabled box does not light up under the pointer.
  if (!Enabled()) {
    Unchecked = UnEnabledUnCheckImageRect;
    CheckedR = UnEnabledCheckImageRect;
  } else if (FMouseIn) {
    Unchecked = ActiveUnCheckImageRect;
    CheckedR = ActiveCheckImageRect;
  } else {
    Unchecked = UnCheckImageRect;
    CheckedR = CheckImageRect;
  }
  // Grayed must be tested before FChecked, which is false in that state and would select the
  // unchecked image.
  if (FState == cbGrayed)
    DrawGrayedImage(X, Y, Cnvs, CheckedR);
  else
    DrawTransparentImage(X, Y, Cnvs, FChecked ? CheckedR : Unchecked);
}

void TspSkinCheckRadioBox::DrawPlainMark(TCanvas* Cnvs) {
  // The box is placed around the middle line: at height 25, H2 is 12 and the frame runs from 5 to
  // 19, with the mark offset from the same line.
  const Integer H2 = Height() / 2;
  Cnvs->Brush()->SetColor(FMouseIn ? clNavy : clBtnShadow);
  Cnvs->FrameRect(Rect(PlainBoxLeft, H2 - PlainBoxHalf, PlainBoxRight, H2 + PlainBoxHalf));
  Cnvs->Brush()->SetStyle(bsClear);
  // A radio button has no grayed mark, so it is drawn by FChecked alone.
  if (FState == cbGrayed && !FRadio) {
    DrawCheckImage(Cnvs, PlainMarkLeft, H2 - 4, clGrayText);
  } else if (FChecked) {
    const TColor C = Enabled() ? clBlack : clBtnShadow;
    if (FRadio)
      DrawRadioImage(Cnvs, PlainMarkLeft, H2 - 3, C);
    else
      DrawCheckImage(Cnvs, PlainMarkLeft, H2 - 4, C);
  }
}

// Sets everything but the state colour. Callers set that afterwards, since Assign would replace
// it, and the charset comes last for the same reason.
void TspSkinCheckRadioBox::SetTextFont(TCanvas* Cnvs) {
  if (FIndex != -1 && FUseSkinFont) {
    Cnvs->Font()->SetName(FontName);
    Cnvs->Font()->SetHeight(FontHeight);
    Cnvs->Font()->SetStyle(FontStyle);
  } else {
    Cnvs->Font()->Assign(FDefaultFont.get());
  }
  if (FSD && FSD->ResourceStrData())
    Cnvs->Font()->SetCharset(FSD->ResourceStrData()->CharSet());
  else
    Cnvs->Font()->SetCharset(FDefaultFont->Charset());
}

void TspSkinCheckRadioBox::DrawDefaultImage(TBitmap* B) {
  TspSkinCustomControl::DrawDefaultImage(B);
  TCanvas* C = B->Canvas();
  if (IsFocused() || FMouseIn) {
    C->Brush()->SetColor(clBtnShadow);
    C->FrameRect(Rect(0, 0, Width(), Height()));
  }
  SetTextFont(C);
  if (!Enabled()) C->Font()->SetColor(clBtnShadow);
  DrawPlainMark(C);
  C->Brush()->SetStyle(bsClear);
  DrawSingleLineText(C, Caption(), Rect(FramedPlainTextLeft, 0, Width(), Height()));
}

void TspSkinCheckRadioBox::PaintFlat(Boolean Skinned) {
  const Integer W = Width(), H = Height();
  auto B = CreateOwned<TBitmap>();
  B->SetPixelFormat(pf24bit);
  B->SetSize(W, H);
  TCanvas* C = B->Canvas();
  // The flat look has no face of its own, so the parent's image is the base for all that follows.
  CopyParentImage(this, C);
  SetTextFont(C);
  if (Skinned) {
    if (!Enabled())
      C->Font()->SetColor(UnEnabledFontColor);
    else
      C->Font()->SetColor(FrameFontColor);
    if (!FUseSkinFontColor) C->Font()->SetColor(FDefaultFont->Color());
  } else if (!Enabled()) {
    C->Font()->SetColor(clBtnShadow);
  }
  C->Brush()->SetStyle(bsClear);
  // The skinned text starts after the check image, drawn at 3, plus a gap: for an image 13 wide
  // that is 20.
  const Integer TextLeft = Skinned ? RectWidth(CheckImageRect) + 7 : PlainTextLeft;
  const Integer ImageGap = Skinned ? 8 : 5;
  // Wrapped text follows the image at once in the plain look, 8 pixels on in the skinned.
  const Integer WrapImageGap = Skinned ? ImageGap : 0;
  const bool HasImage = FImages && FImageIndex >= 0 && FImageIndex < FImages->Count();
  const String Text = Caption();
  TRect TR, WR;
  if (!FWordWrap) {
    TR = Rect(0, 0, 0, 0);
    // DT_CALCRECT only measures: it fits TR to the text and draws nothing. The next line then
    // moves it beside the box and centres it vertically.
    DrawText(C->Handle(), Text, -1, &TR, DT_CALCRECT);
    OffsetRect(&TR, TextLeft, H / 2 - RectHeight(TR) / 2);
  } else {
    WR = Rect(TextLeft + (HasImage ? FImages->Width() + WrapImageGap : 0), 0, W, H);
    TRect M = WR;
    DrawText(C->Handle(), Text, -1, &M, DT_CALCRECT | DT_EXPANDTABS | DT_WORDBREAK);
    const Integer MH = RectHeight(M);
    // Text taller than the control starts at the top: with H 40 and MH 60 the centred position
    // would be -10, so 0 is used and the first lines stay visible.
    WR.Top = std::max(H / 2 - MH / 2, 0);
    WR.Bottom = WR.Top + MH;
    // When wrapping, WR holds the text and TR serves only to place the image.
    TR = Rect(0, 0, W, H);
    OffsetRect(&TR, TextLeft, 0);
  }
  // Leaves two pixels at the right edge for the focus rectangle, which is drawn outside the text.
  TR.Right = std::min(TR.Right, W - 2);
  TRect ImageR;
  if (HasImage) {
    ImageR = Bounds(TR.Left, H / 2 - FImages->Height() / 2, FImages->Width(), FImages->Height());
    FImages->Draw(C, ImageR.Left, ImageR.Top, FImageIndex, Enabled());
    OffsetRect(&TR, FImages->Width() + ImageGap, 0);
  }
  if (FWordWrap)
    DrawText(C->Handle(), Text, -1, &WR, DT_EXPANDTABS | DT_WORDBREAK);
  else
    DrawSingleLineText(C, Text, TR);
  if (Skinned)
    DrawCheckPicture(C, 3, H / 2 - RectHeight(CheckImageRect) / 2);
  else
    DrawPlainMark(C);
  if (IsFocused()) {
    C->Brush()->SetColor(Skinned ? FSD->SkinColors()->cBtnFace() : clBtnFace);
    // Focus goes around the text if there is any, else around the image. With neither, no focus
    // rectangle is drawn.
    if (!Text.empty()) {
      const TRect Around = FWordWrap ? Rect(WR.Left - 2, WR.Top - 1, WR.Right + 2, WR.Bottom + 1)
                                     : Rect(TR.Left - 2, TR.Top - 1, TR.Right + 3, TR.Bottom + 1);
      DrawSkinFocusRect(C, Around);
    } else if (HasImage) {
      DrawSkinFocusRect(C, Rect(ImageR.Left - 1, ImageR.Top - 1, ImageR.Right + 1, ImageR.Bottom + 1));
    }
  }
  Canvas()->Draw(0, 0, B.get());
}

// Relies on CIRect and NewTextArea, so CalcSize must have run for the current size and skin before
// this is called.
void TspSkinCheckRadioBox::DrawSkinnedBox(TBitmap* B, const TRect& R, Boolean AActive) {
  CreateSkinControlImage(B, Picture, R);
  TCanvas* C = B->Canvas();
  DrawCheckPicture(C, CIRect.Left, CIRect.Top + RectHeight(CIRect) / 2 - RectHeight(CheckImageRect) / 2);
  SetTextFont(C);
  if (!Enabled())
    C->Font()->SetColor(UnEnabledFontColor);
  else
    C->Font()->SetColor(AActive ? ActiveFontColor : FontColor);
  C->Brush()->SetStyle(bsClear);
  DrawSingleLineText(C, Caption(), NewTextArea);
}

void TspSkinCheckRadioBox::PaintSkinnedFramed() {
  Integer W = Width(), H = Height();
  // Called for its side effect: it brings CIRect and NewTextArea up to date. W and H are locals,
  // so the control is not resized from within painting.
  CalcSize(W, H);
  auto B = CreateOwned<TBitmap>();
  B->SetPixelFormat(pf24bit);
  // Strictly between the ends, both looks are drawn in full and blended, and the result is written
  // back over B. At 0 or 1 a single image will do.
  if (EnableMorphing() && FMorphKf > 0 && FMorphKf < 1) {
    auto Active = CreateOwned<TBitmap>();
    Active->SetPixelFormat(pf24bit);
    DrawSkinnedBox(B.get(), SkinRect, false);
    DrawSkinnedBox(Active.get(), ActiveSkinRect, true);
    TOwned<TspEffectBmp> From(TspEffectBmp::CreateFromhWnd(B->Handle()));
    TOwned<TspEffectBmp> To(TspEffectBmp::CreateFromhWnd(Active->Handle()));
    vantrel::skin::MorphByKind(From.get(), To.get(), MorphKind, FMorphKf);
    From->Draw(B->Canvas()->Handle(), 0, 0);
  } else {
    const bool Active = FMouseIn || IsFocused();
    DrawSkinnedBox(B.get(), Active ? ActiveSkinRect : SkinRect, Active);
  }
  if (FAlphaBlend)
    DrawBlendedOverBackground(this, B.get(), FAlphaBlendValue, Canvas());
  else
    Canvas()->Draw(0, 0, B.get());
}

void TspSkinCheckRadioBox::Paint() {
  if (Width() <= 0 || Height() <= 0) return;
  // Must come before the choice of look, since it can set FIndex to -1 and so send painting to the
  // plain versions.
  GetSkinData();
  if (FFlat)
    PaintFlat(FIndex != -1);
  else if (FIndex == -1)
    TspSkinCustomControl::Paint();
  else
    PaintSkinnedFramed();
}

// The skinned track bar: the button's geometry and value arithmetic, dragging, the jump on
// click, keys and wheel while focused, and both looks.
#include "platform/rtl/NumConv.h"
#include "platform/ui/GraphUtil.h"
#include "platform/win/Input.h"
#include "skin/controls/SkinCtrls.h"
#include "skin/core/bitmaps/spEffBmp.h"
#include "skin/core/drawing/SPUtils.h"

namespace {

// Up and a wheel turn away from the user raise the value of a vertical bar; on a
// horizontal one the wheel lowers it.
TspArrowSteps TrackBarSteps(Boolean Vertical) { return {1, Vertical ? 1 : -1}; }

}  // namespace

// csOpaque says that the control fills its whole area itself, and leaving out csSetCaption keeps
// the component's name from becoming its caption. The tab stop stays off until SetCanFocused turns
// it on together with the key handling.
TspSkinTrackBar::TspSkinTrackBar(TComponent* AOwner) : TspSkinCustomControl(AOwner) {
  ControlStyle.Exclude(csSetCaption);
  ControlStyle.Include(csOpaque);
  SetBounds(Left(), Top(), 100, 20);
  SetTabStop(false);
  FSkinDataName = "htrackbar";
}

// The value is pulled up by direct assignment, not through SetValue, so OnChange is not raised
// when a new bound moves it. SetMaxValue does the same from above.
void TspSkinTrackBar::SetMinValue(Integer Value) {
  FMinValue = Value;
  if (FValue < FMinValue) FValue = FMinValue;
  Repaint();
}

void TspSkinTrackBar::SetMaxValue(Integer Value) {
  FMaxValue = Value;
  if (FValue > FMaxValue) FValue = FMaxValue;
  Repaint();
}

// Clamping comes before the comparison, so pulling past an end is quiet: with a range of 0 to 10
// and a value of 10, a request for 15 becomes 10, equals FValue, and causes neither a repaint nor
// OnChange.
void TspSkinTrackBar::SetValue(Integer AValue) {
  if (AValue > FMaxValue)
    AValue = FMaxValue;
  else if (AValue < FMinValue)
    AValue = FMinValue;
  if (AValue == FValue) return;
  FValue = AValue;
  Repaint();
  if (OnChange) OnChange(this);
}

// In the designer the skin name follows the orientation. While loading it is left alone, so a name
// read from the form is not overwritten.
void TspSkinTrackBar::SetVertical(Boolean Value) {
  FVertical = Value;
  Repaint();
  if (ComponentState().Contains(csDesigning) && !ComponentState().Contains(csLoading))
    FSkinDataName = Value ? "trackbar" : "htrackbar";
}

void TspSkinTrackBar::SetCanFocused(Boolean Value) {
  FCanFocused = Value;
  SetTabStop(Value);
}

Boolean TspSkinTrackBar::IsFocused() { return FCanFocused && Focused(); }

// OnChange tells every new value, while this event marks the end of a drag or one key or wheel
// step. It is raised even if the value stayed the same.
void TspSkinTrackBar::DoLastChange() {
  if (OnLastChange) OnLastChange(this);
}

// The skin also decides the orientation: FVertical is overwritten here when a descriptor is found.
// Without one the fields keep their earlier values, and FIndex of -1 sends the other methods down
// the plain path.
void TspSkinTrackBar::GetSkinData() {
  TspSkinCustomControl::GetSkinData();
  if (FIndex == -1) return;
  auto* D = dynamic_cast<TspDataSkinTrackBarControl*>(FSD->CtrlList.Items(FIndex));
  if (!D) return;
  ActiveSkinRect = D->ActiveSkinRect;
  TrackArea = D->TrackArea;
  ButtonRect = D->ButtonRect;
  ActiveButtonRect = IsNullRect(D->ActiveButtonRect) ? ButtonRect : D->ActiveButtonRect;
  FVertical = D->Vertical;
  ButtonTransparent = D->ButtonTransparent;
  ButtonTransparentColor = D->ButtonTransparentColor;
}

// NewTrackArea is the track in the control's present size. One edge moves by the growth over the
// skin picture: a track from 5 to 95 in a picture 100 wide ends at 145 when the control is 150
// wide.
void TspSkinTrackBar::CalcSize(Integer& AWidth, Integer& AHeight) {
  TspSkinCustomControl::CalcSize(AWidth, AHeight);
  NewTrackArea = TrackArea;
  if (ResizeMode <= 0) return;
  if (FVertical)
    NewTrackArea.Bottom += AHeight - RectHeight(SkinRect);
  else
    NewTrackArea.Right += AWidth - RectWidth(SkinRect);
}

// Besides returning the button's place, this stores Offset1, Offset2 and BOffset, which CalcValue
// and MouseDown read later, so the mouse arithmetic relies on the last paint. Example without a
// skin: a horizontal bar of 100 by 20 has a button 8 wide and a track from 2 to 98, so its centre
// runs from 6 to 94; at half the range BOffset is 44 and the button spans 46 to 54.
TRect TspSkinTrackBar::CalcButtonRect(const TRect& R) {
  // An empty range would divide by zero, so the button then rests at the minimum end.
  const Double K = FMaxValue == FMinValue ? 0.0
                                          : static_cast<Double>(FValue - FMinValue) / (FMaxValue - FMinValue);
  Integer W, H;
  if (FIndex != -1) {
    W = RectWidth(ButtonRect);
    H = RectHeight(ButtonRect);
  } else if (FVertical) {
    W = Width() - 4;
    H = W / 2;
  } else {
    H = Height() - 4;
    W = H / 2;
  }
  TRect B;
  // On a vertical bar BOffset counts upwards from the lower end, so the minimum lies at the
  // bottom.
  if (FVertical) {
    Offset1 = R.Top + H / 2;
    Offset2 = R.Bottom - H / 2;
    BOffset = static_cast<Integer>(Round((Offset2 - Offset1) * K));
    B.Top = Offset2 - BOffset - H / 2;
    B.Bottom = B.Top + H;
    B.Left = R.Left + RectWidth(R) / 2 - W / 2;
    B.Right = B.Left + W;
  } else {
    Offset1 = R.Left + W / 2;
    Offset2 = R.Right - W / 2;
    BOffset = static_cast<Integer>(Round((Offset2 - Offset1) * K));
    B.Left = Offset1 + BOffset - W / 2;
    B.Right = B.Left + W;
    B.Top = R.Top + RectHeight(R) / 2 - H / 2;
    B.Bottom = B.Top + H;
  }
  return B;
}

// The reverse of CalcButtonRect: a distance from the minimum end becomes a value. With a travel of
// 88 and a range of 0 to 10, an offset of 44 gives 5, while -5 gives 0 and 200 gives 10. A track
// with no travel gives FMinValue.
Integer TspSkinTrackBar::CalcValue(Integer Offset) const {
  Double Q = Offset2 - Offset1 > 0 ? static_cast<Double>(Offset) / (Offset2 - Offset1) : 0.0;
  if (Q > 1) Q = 1;
  if (Q < 0) Q = 0;
  return FMinValue + static_cast<Integer>(Round((FMaxValue - FMinValue) * Q));
}

void TspSkinTrackBar::DrawSkinImage(TBitmap* B) {
  TspSkinCustomControl::DrawSkinImage(B);
  BR = CalcButtonRect(NewTrackArea);
  // Here and below: a descriptor whose picture index names no picture of the skin has none,
  // and nothing is drawn from it; a button without size is not drawn either.
  if (!IsNullRect(ActiveSkinRect) && Picture) {
    auto Filled = CreateOwned<TBitmap>();
    Filled->SetPixelFormat(pf24bit);
    CreateSkinControlImage(Filled.get(), Picture, ActiveSkinRect);
    // The active look is copied from the minimum end to the middle of the button, which covers the
    // seam. Source and target rectangles are equal, so the picture's details stay in place as the
    // value moves.
    if (FVertical) {
      const Integer Top = BR.Top + RectHeight(BR) / 2;
      if (Top < B->Height())
        B->Canvas()->CopyRect(Rect(0, Top, B->Width(), B->Height()), Filled->Canvas(),
                              Rect(0, Top, B->Width(), B->Height()));
    } else {
      const Integer Right = BR.Left + RectWidth(BR) / 2;
      if (Right > 0)
        B->Canvas()->CopyRect(Rect(0, 0, Right, B->Height()), Filled->Canvas(), Rect(0, 0, Right, B->Height()));
    }
  }
  if (!Picture || IsNullRect(BR)) return;
  const TRect Src = FDown || IsFocused() ? ActiveButtonRect : ButtonRect;
  auto Button = CreateOwned<TBitmap>();
  Button->SetPixelFormat(pf24bit);
  Button->SetSize(RectWidth(BR), RectHeight(BR));
  Button->Canvas()->CopyRect(Rect(0, 0, RectWidth(BR), RectHeight(BR)), Picture->Canvas(), Src);
  // A button with a transparent colour is drawn directly even when FAlphaBlend is on; the blending
  // below is for a button without one.
  if (!FAlphaBlend || ButtonTransparent) {
    if (ButtonTransparent) {
      Button->SetTransparentMode(tmFixed);
      Button->SetTransparentColor(ButtonTransparentColor);
      Button->SetTransparent(true);
    }
    B->Canvas()->Draw(BR.Left, BR.Top, Button.get());
    return;
  }
  // The button blended with the track under it; Paint then blends the whole control.
  auto Under = CreateOwned<TBitmap>();
  Under->SetPixelFormat(pf24bit);
  Under->SetSize(RectWidth(BR), RectHeight(BR));
  // The track has to be copied before the button is drawn, as it is the other half of the blend.
  Under->Canvas()->CopyRect(Rect(0, 0, RectWidth(BR), RectHeight(BR)), B->Canvas(), BR);
  auto Ef = CreateOwned<TspEffectBmp>(Button->Handle());
  auto UnderEf = CreateOwned<TspEffectBmp>(Under->Handle());
  Ef->Morph(UnderEf.get(), 1.0 - static_cast<Double>(FAlphaBlendValue) / 255.0);
  Ef->Draw(B->Canvas()->Handle(), BR.Left, BR.Top);
}

void TspSkinTrackBar::DrawDefaultImage(TBitmap* B) {
  TspSkinCustomControl::DrawDefaultImage(B);
  TCanvas* C = B->Canvas();
  const Integer W = Width(), H = Height();
  TRect Client = Rect(0, 0, W, H);
  Frame3D(C, Client, clBtnShadow, clBtnShadow, 1);
  // The inset of 2 must agree with the margin of 2 that MouseUp uses when there is no skin.
  const TRect Track = Rect(2, 2, W - 2, H - 2);
  TRect Groove = FVertical ? Rect(W / 2 - 1, 4, W / 2 + 1, H - 4) : Rect(4, H / 2 - 1, W - 4, H / 2 + 1);
  Frame3D(C, Groove, clBtnShadow, clBtnHighlight, 1);
  BR = CalcButtonRect(Track);
  C->Brush()->SetColor(clBtnFace);
  C->FillRect(BR);
  DrawPlainFace(C, BR, FDown ? spfsPressed : IsFocused() ? spfsHot : spfsNormal);
}

// A press on the button, at the place where it was last painted, starts a drag. The pointer and
// BOffset are remembered together, so the button keeps its distance to the pointer and does not
// jump.
void TspSkinTrackBar::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TspSkinCustomControl::MouseDown(Button, Shift, X, Y);
  if (!MouseSupport || !IsPointInRect(BR, Point(X, Y))) return;
  OMPos = FVertical ? Y : X;
  OldBOffset = BOffset;
  FDown = true;
  Repaint();
  if (OnStartDragButton) OnStartDragButton(this);
}

void TspSkinTrackBar::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  if (MouseSupport && FDown) {
    // The movement is measured from the start of the drag, not from the previous move, so rounding
    // does not add up and a pointer that overshot an end picks the button up where it left it.
    // Upward counts as positive on a vertical bar.
    const Integer D = FVertical ? OMPos - Y : X - OMPos;
    SetValue(CalcValue(OldBOffset + D));
  }
  TspSkinCustomControl::MouseMove(Shift, X, Y);
}

void TspSkinTrackBar::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TspSkinCustomControl::MouseUp(Button, Shift, X, Y);
  if (!MouseSupport) return;
  // The end of a drag returns here, so the same release is not taken for a jump.
  if (FDown) {
    FDown = false;
    Repaint();
    DoLastChange();
    return;
  }
  if (!JumpWhenClick) return;
  const Integer M = FIndex == -1 ? 2 : FVertical ? NewTrackArea.Top : NewTrackArea.Left;
  // Half the button and the margin are taken off so that the button's middle lands under the
  // pointer. In the bar of 100 by 20 a click at 50 gives 50 - 4 - 2 = 44, half of the travel of
  // 88.
  const Integer Offset = FVertical ? (Height() - Y) - RectHeight(BR) / 2 - M : X - RectWidth(BR) / 2 - M;
  SetValue(CalcValue(Offset));
}

void TspSkinTrackBar::KeyDown(Word& Key, TShiftState Shift) {
  TspSkinCustomControl::KeyDown(Key, Shift);
  const Integer Step = ArrowKeyStep(Key, TrackBarSteps(FVertical));
  if (!FCanFocused || Step == 0) return;
  SetValue(FValue + Step);
  DoLastChange();
}

// A message that DropClickWhileFocusing claims ends here and does not reach the base class.
void TspSkinTrackBar::WndProc(TMessage& Message) {
  if (FCanFocused && DropClickWhileFocusing(this, Message, FClicksDisabled)) return;
  TspSkinCustomControl::WndProc(Message);
}

void TspSkinTrackBar::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    // The background message is answered by painting the control itself, unless FromWMPaint is
    // set, and is not passed on.
    case WM_ERASEBKGND:
      if (!FromWMPaint) PaintWindow(reinterpret_cast<HDC>(Message.WParam));
      return;
    default:
      break;
  }
  const auto Step = [this](Integer N) {
    SetValue(FValue + N);
    DoLastChange();
  };
  // DispatchArrowSteps gets the base dispatch as a callback. When it returns true the message is
  // finished, and dispatching it again below would handle it twice.
  const auto Inherited = [this](TMessage& M) { TspSkinCustomControl::Dispatch(M); };
  if (DispatchArrowSteps(this, Message, TrackBarSteps(FVertical), FCanFocused, IsFocused(), Step, Inherited)) return;
  TspSkinCustomControl::Dispatch(Message);
}

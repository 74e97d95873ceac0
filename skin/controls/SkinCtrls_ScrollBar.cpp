// The skinned scroll bar: range and page clamping, the layout of buttons, track and thumb,
// the held buttons and pages on window timer 1, dragging the thumb, keys and wheel while
// focused, and both looks.
#include "platform/rtl/NumConv.h"
#include "platform/ui/GraphUtil.h"
#include "platform/win/Input.h"
#include "platform/win/Timers.h"
#include "skin/controls/SkinCtrls.h"
#include "skin/core/bitmaps/spEffBmp.h"
#include "skin/core/drawing/SPUtils.h"

namespace {

// Turns a range, a page and a position into three rectangles and turns mouse, timer and key input
// back into positions. CalcRects derives the rectangles used for both hit testing and painting,
// and CalcPosition does the reverse for a dragged thumb. A press in MouseDown steps or pages at
// once and sets TimerMode; WM_TIMER ticks then call RepeatStep until the release or until the
// thumb reaches the pointer. UpButton adds to the position and DownButton subtracts, whatever
// their place on screen. FIndex of -1 selects the plain look, other values the rectangles copied
// by GetSkinData.
constexpr UINT_PTR ScrollRepeatTimerId = 1;
// A held button or page waits 500 ms, then steps every 50 ms, about 20 times a second.
constexpr UINT ScrollWaitMs = 500;
constexpr UINT ScrollRepeatMs = 50;
// The plain look: arrow buttons and the shortest thumb.
constexpr Integer PlainScrollButton = 16;

// Up, Left and a wheel turn away from the user move toward Min.
constexpr TspArrowSteps ScrollBarSteps{-1, -1};

// Right and bottom edges are outside, so a point on the border between a button and the track
// belongs to just one of them.
bool ContainsForScrollBar(const TRect& R, Integer X, Integer Y) {
  return X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom;
}

TRect MovedForScrollBar(TRect R, Integer DX, Integer DY) {
  return Rect(R.Left + DX, R.Top + DY, R.Right + DX, R.Bottom + DY);
}

}  // namespace

TspSkinScrollBar::TspSkinScrollBar(TComponent* AOwner) : TspSkinCustomControl(AOwner) {
  ControlStyle.Exclude(csSetCaption);
  ControlStyle.Include(csOpaque);
  SetBounds(Left(), Top(), 200, 19);
  SetDefaultHeight(19);
  SetTabStop(false);
  FSkinDataName = "hscrollbar";
}

// --- Range and position ----------------------------------------------------------------

Integer TspSkinScrollBar::ClampPosition(Integer Value) const {
  // The upper bound first, then Min: a page larger than the range leaves Min, never a
  // position before it that would scroll an owner's list before its first line.
  if (FPageSize != 0) {
    // The last position still shows a full page: with a range of 0 to 99 and a page of 10 it is
    // 90. A page of 200 gives -100 here, which the FMin check below lifts to 0.
    if (Value > FMax - FPageSize + 1) Value = FMax - FPageSize + 1;
  } else if (Value > FMax) {
    Value = FMax;
  }
  if (Value < FMin) Value = FMin;
  return Value;
}

void TspSkinScrollBar::SetMin(Integer Value) {
  FMin = Value;
  // The position can move here, and in SetMax and SetRange, without OnChange being called.
  if (FPosition < FMin) FPosition = FMin;
  Repaint();
}

void TspSkinScrollBar::SetMax(Integer Value) {
  FMax = Value;
  // The same clamp as any write: a range not starting at 0 keeps a position that still fits.
  FPosition = ClampPosition(FPosition);
  Repaint();
}

void TspSkinScrollBar::SetPosition(Integer Value) {
  Value = ClampPosition(Value);
  // Compared after clamping, so pushing on against either end neither repaints nor calls OnChange.
  if (Value == FPosition) return;
  FPosition = Value;
  Repaint();
  if (OnChange) OnChange(this);
}

// A page that does not fit is ignored and the old one stays. With a range of 0 to 99 and position
// 95, a page of 5 is taken and 6 is not.
void TspSkinScrollBar::SetPageSize(Integer Value) {
  // Measured from Min, so a range not starting at 0 takes every page that fits after Position.
  if ((FPosition - FMin) + Value <= FMax - FMin + 1) FPageSize = Value;
  Repaint();
}

void TspSkinScrollBar::SetSmallChange(Integer Value) {
  FSmallChange = Value;
  Repaint();
}

void TspSkinScrollBar::SetLargeChange(Integer Value) {
  FLargeChange = Value;
  Repaint();
}

// Stores all limits before clamping, so the position is judged against the new range alone and no
// half-changed state is painted. The page is taken unchecked, unlike in SetPageSize.
void TspSkinScrollBar::SetRange(Integer AMin, Integer AMax, Integer APosition, Integer APageSize) {
  FMin = AMin;
  FMax = AMax;
  FPageSize = APageSize;
  FPosition = ClampPosition(APosition);
  Repaint();
}

// Works like SetPosition but leaves OnChange silent, so an owner can show its own scrolling here
// without being called back.
void TspSkinScrollBar::SimplySetPosition(Integer AValue) {
  AValue = ClampPosition(AValue);
  if (AValue == FPosition) return;
  FPosition = AValue;
  Repaint();
}

// --- Other properties --------------------------------------------------------------------

void TspSkinScrollBar::SetKind(TScrollBarKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  const TComponentState S = ComponentState();
  // The skin name and the size follow the direction only in the designer; during loading or at run
  // time the values already set are kept.
  if (S.Contains(csDesigning) && !S.Contains(csLoading)) {
    const bool V = Value == sbVertical;
    FSkinDataName = V ? "vscrollbar" : "hscrollbar";
    // Swaps the sides only when the shape disagrees with the new direction: a 200 by 19 bar turned
    // vertical becomes 19 by 200.
    if ((V && Height() < Width()) || (!V && Width() < Height())) SetBounds(Left(), Top(), Height(), Width());
    if (V) {
      // The default thickness moves to the other axis, and 0 clears the old one.
      FDefaultWidth = FDefaultHeight;
      FDefaultHeight = 0;
    } else {
      FDefaultHeight = FDefaultWidth;
      FDefaultWidth = 0;
    }
  }
  Repaint();
}

void TspSkinScrollBar::SetBoth(Boolean Value) {
  if (FBoth == Value) return;
  FBoth = Value;
  if (!ComponentState().Contains(csDesigning)) {
    if (Value) {
      // Remembers the name in use so that switching FBoth off can bring it back; an empty saved
      // name leaves the current one in place.
      FNormalSkinDataName = FSkinDataName;
      FSkinDataName = BothSkinDataName;
    } else if (!FNormalSkinDataName.empty()) {
      FSkinDataName = FNormalSkinDataName;
    }
  }
  // With a skin the data name may have changed, so the skin data must be read again and not just
  // painted.
  if (FIndex == -1)
    Repaint();
  else
    ChangeSkinData();
}

void TspSkinScrollBar::SetBothMarkerWidth(Integer Value) {
  if (Value < 0) return;
  FBothMarkerWidth = Value;
  if (FIndex == -1) Repaint();
}

void TspSkinScrollBar::SetCanFocused(Boolean Value) {
  FCanFocused = Value;
  SetTabStop(Value);
}

Boolean TspSkinScrollBar::IsFocused() { return FCanFocused && Focused(); }

void TspSkinScrollBar::GetSkinData() {
  TspSkinCustomControl::GetSkinData();
  if (FIndex == -1) return;
  auto* D = dynamic_cast<TspDataSkinScrollBarControl*>(FSD->CtrlList.Items(FIndex));
  if (!D) return;
  TrackArea = D->TrackArea;
  UpButtonRect = D->UpButtonRect;
  ActiveUpButtonRect = D->ActiveUpButtonRect;
  // Missing pictures fall back one state at a time: pressed to active, and for thumb and glyph
  // active to normal. The active rectangle must therefore be settled before the pressed one.
  DownUpButtonRect = IsNullRect(D->DownUpButtonRect) ? ActiveUpButtonRect : D->DownUpButtonRect;
  DownButtonRect = D->DownButtonRect;
  ActiveDownButtonRect = D->ActiveDownButtonRect;
  DownDownButtonRect = IsNullRect(D->DownDownButtonRect) ? ActiveDownButtonRect : D->DownDownButtonRect;
  ThumbRect = D->ThumbRect;
  ActiveThumbRect = IsNullRect(D->ActiveThumbRect) ? ThumbRect : D->ActiveThumbRect;
  DownThumbRect = IsNullRect(D->DownThumbRect) ? ActiveThumbRect : D->DownThumbRect;
  ThumbOffset1 = D->ThumbOffset1;
  ThumbOffset2 = D->ThumbOffset2;
  ThumbTransparent = D->ThumbTransparent;
  ThumbTransparentColor = D->ThumbTransparentColor;
  GlyphRect = D->GlyphRect;
  ActiveGlyphRect = IsNullRect(D->ActiveGlyphRect) ? GlyphRect : D->ActiveGlyphRect;
  DownGlyphRect = IsNullRect(D->DownGlyphRect) ? ActiveGlyphRect : D->DownGlyphRect;
  GlyphTransparent = D->GlyphTransparent;
  GlyphTransparentColor = D->GlyphTransparentColor;
  ThumbStretchEffect = D->ThumbStretchEffect;
  ThumbMinSize = D->ThumbMinSize;
  ThumbMinPageSize = D->ThumbMinPageSize;
}

// --- Layout ------------------------------------------------------------------------------

void TspSkinScrollBar::CalcSize(Integer& AWidth, Integer& AHeight) {
  TspSkinCustomControl::CalcSize(AWidth, AHeight);
  // The base call settles the skin's stretched size first; the rectangles are then laid out for
  // it.
  CalcRects();
}

Integer TspSkinScrollBar::ThumbLength(Integer TrackLength) {
  const bool V = FKind == sbVertical;
  Integer Base = PlainScrollButton, Least = PlainScrollButton;
  if (FIndex != -1) {
    const Integer Picture = V ? RectHeight(ThumbRect) : RectWidth(ThumbRect);
    // The skin's own minimum wins; without one the thumb never gets shorter than its picture.
    Least = ThumbMinSize != 0 ? ThumbMinSize : Picture;
    Base = Least;
    if (FPageSize == 0 && ThumbMinPageSize != 0) Base = ThumbMinPageSize;
  }
  // Without a page there is no proportion to show, so the length is fixed.
  if (FPageSize == 0) return Base;
  const Integer Span = FMax - FMin + 1;
  // The page's share of the track: a track of 166 with a range of 0 to 99 and a page of 50 gives
  // 83. A page of 5 gives 8, which the plain look raises to 16. Working in Double keeps the
  // product from overflowing Integer.
  Integer T = Span == 0 ? 0 : static_cast<Integer>(Round(static_cast<Double>(TrackLength) * FPageSize / Span));
  if (T < Least) T = Least;
  return T;
}

// Recomputes everything from the current size, range and position. Both drawing methods and
// MouseDown call it first, so that neither works with rectangles from an earlier state.
void TspSkinScrollBar::CalcRects() {
  const bool V = FKind == sbVertical;
  TspCBButtonX& Up = Buttons[UpButton];
  TspCBButtonX& Down = Buttons[DownButton];
  TspCBButtonX& Thumb = Buttons[ThumbButton];
  Integer Thick0 = 0, Thick1 = 0;  // the thumb across the axis
  if (FIndex == -1) {
    const Integer W = Width(), H = Height(), B = PlainScrollButton;
    if (V) {
      // The button that subtracts sits at the FMin end, which is the top here and the left in a
      // horizontal bar.
      Down.R = Rect(1, 1, W - 1, B + 1);
      Up.R = Rect(1, H - B - 1, W - 1, H - 1);
      NewTrackArea = Rect(1, B + 1, W - 1, H - B - 1);
      Thick0 = NewTrackArea.Left;
      Thick1 = NewTrackArea.Right;
    } else {
      // With FBoth set, a horizontal bar ends FBothMarkerWidth early and leaves that strip at its
      // right free.
      const Integer C = FBoth ? W - FBothMarkerWidth : W;
      Down.R = Rect(1, 1, B + 1, H - 1);
      Up.R = Rect(C - B - 1, 1, C - 1, H - 1);
      NewTrackArea = Rect(B + 1, 1, C - B - 1, H - 1);
      Thick0 = NewTrackArea.Top;
      Thick1 = NewTrackArea.Bottom;
    }
  } else if (V) {
    // A button from the stretch point on lies in the fixed far end and moves with it.
    const Integer D = Height() - RectHeight(SkinRect);
    NewTrackArea = TrackArea;
    NewTrackArea.Bottom += D;
    Up.R = UpButtonRect.Top >= LBPt.Y ? MovedForScrollBar(UpButtonRect, 0, D) : UpButtonRect;
    Down.R = DownButtonRect.Top >= LBPt.Y ? MovedForScrollBar(DownButtonRect, 0, D) : DownButtonRect;
    Thick0 = NewTrackArea.Left + RectWidth(NewTrackArea) / 2 - RectWidth(ThumbRect) / 2;
    Thick1 = Thick0 + RectWidth(ThumbRect);
  } else {
    // How much longer the control is than its skin picture: a picture 100 wide in a control 300
    // wide gives 200, which goes to the track and the far buttons.
    const Integer D = Width() - RectWidth(SkinRect);
    NewTrackArea = TrackArea;
    NewTrackArea.Right += D;
    Up.R = UpButtonRect.Left >= RTPt.X ? MovedForScrollBar(UpButtonRect, D, 0) : UpButtonRect;
    Down.R = DownButtonRect.Left >= RTPt.X ? MovedForScrollBar(DownButtonRect, D, 0) : DownButtonRect;
    // Centres the thumb across the track at its picture's thickness, which may differ from the
    // track's.
    Thick0 = NewTrackArea.Top + RectHeight(NewTrackArea) / 2 - RectHeight(ThumbRect) / 2;
    Thick1 = Thick0 + RectHeight(ThumbRect);
  }
  const Integer Start = V ? NewTrackArea.Top : NewTrackArea.Left;
  const Integer End = V ? NewTrackArea.Bottom : NewTrackArea.Right;
  const Integer T = ThumbLength(End - Start);
  Double K;
  if (FPageSize == 0) {
    // K is the fraction of the travel already covered. A range of a single value has no travel and
    // would divide by zero.
    K = FMax == FMin ? 0.0 : static_cast<Double>(FPosition - FMin) / (FMax - FMin);
  } else if (FMax - FPageSize + 1 > FMin) {
    // With a page the travel ends at the last position ClampPosition allows, not at FMax.
    K = static_cast<Double>(FPosition - FMin) / (FMax - FPageSize + 1 - FMin);
  } else {
    K = V ? 0.0 : 1.0;
  }
  const Integer Half = T / 2;
  // Offset1 and Offset2 are where the thumb's middle stands at both ends. A plain bar 200 wide
  // with range 0 to 100, no page and position 50 has a track from 17 to 183 and a thumb of 16, so
  // they are 25 and 175, BOffset is 75 and the thumb spans 92 to 108.
  Offset1 = Start + Half;
  Offset2 = End - Half;
  BOffset = static_cast<Integer>(Round((Offset2 - Offset1) * K));
  const Integer A0 = Offset1 + BOffset - Half, A1 = Offset1 + BOffset + Half;
  Thumb.R = V ? Rect(Thick0, A0, Thick1, A1) : Rect(A0, Thick0, A1, Thick1);
}

// Maps a distance of the thumb's middle from its first place back to a position. In the example in
// CalcRects, 75 of 150 pixels gives 50. Distances beyond either end are held to the range, so
// dragging past the track stops at its limit.
Integer TspSkinScrollBar::CalcPosition(Integer Offset) {
  const bool V = FKind == sbVertical;
  Integer O1 = Offset1, O2 = Offset2, Range = FMax - FMin;
  if (FPageSize != 0) {
    const TRect& R = Buttons[ThumbButton].R;
    const Integer Half = (V ? RectHeight(R) : RectWidth(R)) / 2;
    O1 = (V ? NewTrackArea.Top : NewTrackArea.Left) + Half;
    O2 = (V ? NewTrackArea.Bottom : NewTrackArea.Right) - Half;
    // The same travel that CalcRects uses for a paged bar.
    Range = FMax - FMin - FPageSize + 1;
  }
  // A thumb that fills the track has no travel, and the result is then FMin.
  Double Q = O2 - O1 > 0 ? static_cast<Double>(Offset) / (O2 - O1) : 0.0;
  if (Q > 1) Q = 1;
  if (Q < 0) Q = 0;
  return FMin + static_cast<Integer>(Round(Range * Q));
}

// --- Buttons, timer and mouse ------------------------------------------------------------

void TspSkinScrollBar::StopTimer() {
  // Checks first because asking for Handle would create the window just to stop a timer.
  if (HandleAllocated()) KillTimer(Handle(), ScrollRepeatTimerId);
  TimerMode = 0;
}

void TspSkinScrollBar::StartWaitTimer() { SetTimer(Handle(), ScrollRepeatTimerId, ScrollWaitMs, nullptr); }

// Reuses the wait timer's id, so SetTimer replaces that timer and a single one runs at a time.
void TspSkinScrollBar::StartRepeatTimer() { SetTimer(Handle(), ScrollRepeatTimerId, ScrollRepeatMs, nullptr); }

void TspSkinScrollBar::ButtonDown(Integer I, Integer X, Integer Y) {
  Buttons[I].Down = true;
  Repaint();
  if (I == UpButton) {
    // A handler takes the place of the built-in step, so it must move the position itself if it
    // wants movement.
    if (OnUpButtonClick)
      OnUpButtonClick(this);
    else
      SetPosition(FPosition + FSmallChange);
    TimerMode = 2;
    StartWaitTimer();
  } else if (I == DownButton) {
    if (OnDownButtonClick)
      OnDownButtonClick(this);
    else
      SetPosition(FPosition - FSmallChange);
    TimerMode = 1;
    StartWaitTimer();
  } else {
    OMPos = FKind == sbVertical ? Y : X;
    // The drag is measured from this starting state and not from the last move, so rounding does
    // not add up along the way.
    OldBOffset = BOffset;
    FDown = true;
    Repaint();
  }
}

void TspSkinScrollBar::ButtonUp(Integer I) {
  Buttons[I].Down = false;
  // A button released with the pointer elsewhere must lose its hot look as well.
  if (I != ActiveButton) Buttons[I].MouseIn = false;
  if (I == ThumbButton) FDown = false;
  Repaint();
  if (I != ThumbButton) StopTimer();
}

void TspSkinScrollBar::ButtonEnter(Integer I) {
  Buttons[I].MouseIn = true;
  Repaint();
  // Coming back onto a held button goes straight to the fast repeat without a new wait.
  if (I != ThumbButton && Buttons[I].Down) StartRepeatTimer();
}

void TspSkinScrollBar::ButtonLeave(Integer I) {
  Buttons[I].MouseIn = false;
  Repaint();
  // The mode stays: the repeat resumes when the pointer comes back.
  if (I != ThumbButton && Buttons[I].Down && HandleAllocated()) KillTimer(Handle(), ScrollRepeatTimerId);
}

void TspSkinScrollBar::UpdateActiveButton(Integer X, Integer Y) {
  Integer Found = -1;
  for (Integer I = 0; I < 3; ++I)
    if (ContainsForScrollBar(Buttons[I].R, X, Y)) {
      Found = I;
      break;
    }
  // While a button is held the others cannot light up; the pointer counts as being on the held one
  // or on none.
  if (CaptureButton != -1 && Found != CaptureButton) Found = -1;
  OldActiveButton = ActiveButton;
  ActiveButton = Found;
  if (ActiveButton == OldActiveButton) return;
  // Leave runs before enter, so two buttons are never hot together.
  if (OldActiveButton != -1) ButtonLeave(OldActiveButton);
  if (ActiveButton != -1) ButtonEnter(ActiveButton);
}

void TspSkinScrollBar::RepeatStep() {
  const bool V = FKind == sbVertical;
  // Modes 1 and 2 step toward FMin and FMax for a held button; 3 and 4 page the same ways for a
  // press on the track. Mode 0 does nothing.
  switch (TimerMode) {
    case 1:
      if (OnDownButtonClick)
        OnDownButtonClick(this);
      else
        SetPosition(FPosition - FSmallChange);
      break;
    case 2:
      if (OnUpButtonClick)
        OnUpButtonClick(this);
      else
        SetPosition(FPosition + FSmallChange);
      break;
    case 3: {
      // Paging moves the thumb under a resting pointer, so the hot button is worked out again
      // without a mouse move.
      UpdateActiveButton(MX, MY);
      const TRect& T = Buttons[ThumbButton].R;
      // Paging goes on only while the pointer is still before the thumb; once the thumb has
      // reached it, the next tick ends the repeat.
      if (V ? MY < T.Top : MX < T.Left) {
        SetPosition(FPosition - FLargeChange);
        if (OnPageUp) OnPageUp(this);
      } else {
        StopTimer();
      }
      break;
    }
    case 4: {
      UpdateActiveButton(MX, MY);
      const TRect& T = Buttons[ThumbButton].R;
      if (V ? MY > T.Bottom : MX > T.Right) {
        SetPosition(FPosition + FLargeChange);
        if (OnPageDown) OnPageDown(this);
      } else {
        StopTimer();
      }
      break;
    }
    default:
      break;
  }
}

void TspSkinScrollBar::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TspSkinCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  MouseD = true;
  // The press's own point: a press with no move before it (a bar shown under a resting
  // pointer, a tap) would have a held page stop at a stale point.
  MX = X;
  MY = Y;
  CalcRects();
  TimerMode = 0;
  // Makes the first timer tick end the wait instead of stepping again.
  WaitMode = true;
  // Buttons are tried before the track because the thumb lies inside it.
  for (Integer I = 0; I < 3; ++I)
    if (ContainsForScrollBar(Buttons[I].R, X, Y)) {
      CaptureButton = I;
      ButtonDown(I, X, Y);
      return;
    }
  if (!ContainsForScrollBar(NewTrackArea, X, Y)) return;
  const TRect& T = Buttons[ThumbButton].R;
  // A press before the thumb pages toward FMin, and one beyond it toward FMax.
  if (FKind == sbVertical ? Y < T.Top : X < T.Left) {
    SetPosition(FPosition - FLargeChange);
    TimerMode = 3;
    StartWaitTimer();
    if (OnPageUp) OnPageUp(this);
  } else {
    SetPosition(FPosition + FLargeChange);
    TimerMode = 4;
    StartWaitTimer();
    if (OnPageDown) OnPageDown(this);
  }
}

void TspSkinScrollBar::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  MX = X;
  MY = Y;
  UpdateActiveButton(X, Y);
  if (FDown) {
    const Integer D = (FKind == sbVertical ? Y : X) - OMPos;
    // The thumb's offset at the press plus the distance moved since then gives the new position.
    SetPosition(CalcPosition(OldBOffset + D));
  }
  TspSkinCustomControl::MouseMove(Shift, X, Y);
}

void TspSkinScrollBar::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TspSkinCustomControl::MouseUp(Button, Shift, X, Y);
  MouseD = false;
  // A held page has no captured button, so ButtonUp would not stop its timer.
  if (TimerMode >= 3) StopTimer();
  // Kept in a local because CaptureButton is cleared before the OnLastChange check needs it.
  const Integer Captured = CaptureButton;
  if (Captured != -1) ButtonUp(Captured);
  CaptureButton = -1;
  // Comes once when the thumb is let go, after the OnChange calls of the drag, and also when the
  // thumb was pressed but not moved.
  if (Button == mbLeft && Captured == ThumbButton && OnLastChange) OnLastChange(this);
}

void TspSkinScrollBar::KeyDown(Word& Key, TShiftState Shift) {
  TspSkinCustomControl::KeyDown(Key, Shift);
  const Integer Step = ArrowKeyStep(Key, ScrollBarSteps);
  if (FCanFocused && Step != 0) SetPosition(FPosition + Step * FSmallChange);
}

void TspSkinScrollBar::WndProc(TMessage& Message) {
  if (FCanFocused && DropClickWhileFocusing(this, Message, FClicksDisabled)) return;
  TspSkinCustomControl::WndProc(Message);
}

void TspSkinScrollBar::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND:
      if (!FromWMPaint) PaintWindow(reinterpret_cast<HDC>(Message.WParam));
      return;
    case CM_ENABLEDCHANGED:
      TspSkinCustomControl::Dispatch(Message);
      Repaint();
      return;
    case WM_TIMER:
      TspSkinCustomControl::Dispatch(Message);
      if (WaitMode) {
        // The first tick after a press only ends the wait.
        WaitMode = false;
        StartRepeatTimer();
      } else {
        RepeatStep();
      }
      return;
    case CM_MOUSELEAVE:
      TspSkinCustomControl::Dispatch(Message);
      if (ComponentState().Contains(csDesigning)) return;
      // A held button or a running drag keeps its state when the pointer leaves, since the release
      // is still to come.
      if (ActiveButton != -1 && CaptureButton == -1 && !FDown) {
        Buttons[ActiveButton].MouseIn = false;
        Repaint();
        ActiveButton = -1;
      }
      if (MouseD && TimerMode == 4) StopTimer();
      return;
    default:
      break;
  }
  const auto Step = [this](Integer N) { SetPosition(FPosition + N * FSmallChange); };
  const auto Inherited = [this](TMessage& M) { TspSkinCustomControl::Dispatch(M); };
  if (DispatchArrowSteps(this, Message, ScrollBarSteps, FCanFocused, IsFocused(), Step, Inherited)) return;
  TspSkinCustomControl::Dispatch(Message);
}

// --- Painting ----------------------------------------------------------------------------

void TspSkinScrollBar::DrawSkinImage(TBitmap* B) {
  TspSkinCustomControl::DrawSkinImage(B);
  CalcRects();
  DrawButton(B->Canvas(), UpButton);
  DrawButton(B->Canvas(), DownButton);
  // A disabled bar shows no thumb in either look.
  if (Enabled()) DrawButton(B->Canvas(), ThumbButton);
}

void TspSkinScrollBar::DrawDefaultImage(TBitmap* B) {
  CalcRects();
  TCanvas* C = B->Canvas();
  TRect R = Rect(0, 0, Width(), Height());
  C->Brush()->SetColor(clBtnFace);
  C->FillRect(R);
  Frame3D(C, R, clBtnFace, clBtnFace, 1);
  // Drawn before the arrow buttons, so on a very short bar they cover the thumb and stay visible.
  if (Enabled()) DrawButton(C, ThumbButton);
  DrawButton(C, UpButton);
  DrawButton(C, DownButton);
}

void TspSkinScrollBar::DrawButton(TCanvas* C, Integer I) {
  if (FIndex != -1) {
    if (I == ThumbButton)
      DrawSkinThumb(C);
    else
      DrawSkinButton(C, I);
    return;
  }
  const TspCBButtonX& Bt = Buttons[I];
  if (IsNullRect(Bt.R)) return;
  // The thumb also looks pressed while the bar has the focus, which is the focus mark here. An
  // arrow button looks pressed only with the pointer on it.
  const bool Pressed = I == ThumbButton ? Bt.Down || IsFocused() : Bt.Down && Bt.MouseIn;
  DrawPlainFace(C, Bt.R, Pressed ? spfsPressed : Bt.MouseIn ? spfsHot : spfsNormal);
  if (I == ThumbButton) return;
  const bool V = FKind == sbVertical;
  const Integer Direction = I == UpButton ? (V ? 4 : 2) : (V ? 3 : 1);
  DrawArrow(C, Bt.R, clBlack, Direction);
}

void TspSkinScrollBar::DrawSkinButton(TCanvas* C, Integer I) {
  const TspCBButtonX& Bt = Buttons[I];
  // Without the pointer on it a button adds nothing to the image the base class has drawn.
  if (!Picture || !Bt.MouseIn || IsNullRect(Bt.R)) return;
  const bool Up = I == UpButton;
  const TRect Src = Bt.Down ? (Up ? DownUpButtonRect : DownDownButtonRect) : (Up ? ActiveUpButtonRect : ActiveDownButtonRect);
  if (IsNullRect(Src)) return;
  C->CopyRect(Bt.R, Picture->Canvas(), Src);
}

void TspSkinScrollBar::DrawSkinThumb(TCanvas* C) {
  const TspCBButtonX& Bt = Buttons[ThumbButton];
  const Integer W = RectWidth(Bt.R), H = RectHeight(Bt.R);
  if (!Picture || W <= 0 || H <= 0 || IsNullRect(ThumbRect)) return;
  const bool Pressed = FDown || IsFocused();
  const TRect Src = Pressed ? DownThumbRect : Bt.MouseIn ? ActiveThumbRect : ThumbRect;
  const TRect Grip = Pressed ? DownGlyphRect : Bt.MouseIn ? ActiveGlyphRect : GlyphRect;
  auto Thumb = CreateOwned<TBitmap>();
  Thumb->SetPixelFormat(pf24bit);
  // The thumb's length can differ from its picture here, so the picture is built up around its two
  // offsets; otherwise a direct copy will do.
  if (FPageSize != 0 || ThumbMinPageSize != 0) {
    if (FKind == sbVertical)
      CreateVSkinImage(ThumbOffset1, ThumbOffset2, Thumb.get(), Picture, Src, W, H, ThumbStretchEffect);
    else
      CreateHSkinImage(ThumbOffset1, ThumbOffset2, Thumb.get(), Picture, Src, W, H, ThumbStretchEffect);
  } else {
    Thumb->SetSize(W, H);
    Thumb->Canvas()->CopyRect(Rect(0, 0, W, H), Picture->Canvas(), Src);
  }
  if (!IsNullRect(Grip)) {
    auto G = CreateOwned<TBitmap>();
    G->SetPixelFormat(pf24bit);
    G->SetSize(RectWidth(Grip), RectHeight(Grip));
    G->Canvas()->CopyRect(Rect(0, 0, RectWidth(Grip), RectHeight(Grip)), Picture->Canvas(), Grip);
    if (GlyphTransparent) {
      G->SetTransparentMode(tmFixed);
      G->SetTransparentColor(GlyphTransparentColor);
      G->SetTransparent(true);
    }
    // The grip keeps its own size and is centred, however long the thumb is.
    Thumb->Canvas()->Draw(Thumb->Width() / 2 - RectWidth(Grip) / 2, Thumb->Height() / 2 - RectHeight(Grip) / 2, G.get());
  }
  if (FAlphaBlend) {
    auto Under = CreateOwned<TBitmap>();
    Under->SetPixelFormat(pf24bit);
    Under->SetSize(Thumb->Width(), Thumb->Height());
    // Takes what is already painted under the thumb, which has to happen before the thumb itself
    // is drawn on C.
    Under->Canvas()->CopyRect(Rect(0, 0, Thumb->Width(), Thumb->Height()), C,
                              Bounds(Bt.R.Left, Bt.R.Top, Thumb->Width(), Thumb->Height()));
    auto Ef = CreateOwned<TspEffectBmp>(Thumb->Handle());
    auto UnderEf = CreateOwned<TspEffectBmp>(Under->Handle());
    // The factor falls as the value rises: 255 gives 0 and 51 gives 0.8.
    Ef->Morph(UnderEf.get(), 1.0 - static_cast<Double>(FAlphaBlendValue) / 255.0);
    Ef->Draw(Thumb->Canvas()->Handle(), 0, 0);
  }
  if (ThumbTransparent) {
    Thumb->SetTransparentMode(tmFixed);
    Thumb->SetTransparentColor(ThumbTransparentColor);
    Thumb->SetTransparent(true);
  }
  C->Draw(Bt.R.Left, Bt.R.Top, Thumb.get());
}

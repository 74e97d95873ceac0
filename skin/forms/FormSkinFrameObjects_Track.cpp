// The frame's track bars and switches.
#include <algorithm>
#include <cstdlib>

#include "platform/rtl/NumConv.h"
#include "skin/core/drawing/SPUtils.h"
#include "skin/forms/FormSkinFrameObjects.h"

namespace {

// Runs sliders and two-state switches on the frame from mouse input. A slider holds its state
// twice, as FValue and as the button's centre FButtonPos: dragging goes through SetButtonPos,
// which derives the value, and setting a value goes through StoreValue, which derives the
// position. MouseDown takes hold of the button, MouseMove shifts it while MoveActive is set, and
// MouseUp lets go. A switch keeps FState and mirrors it in Active, which selects its look. Changes
// are reported through the parent's events, except for SimpleSetState, which stays silent.
Boolean TrackPointInRect(const TRect& R, TPoint P) {
  return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom;
}

// A part of the work bitmap copied from a picture; nothing for an empty or missing one.
void TrackCopyPart(TBitmap* Dest, const TRect& D, TBitmap* Source, const TRect& S) {
  if (!Source || Source->Empty() || D.Right <= D.Left || D.Bottom <= D.Top) return;
  Dest->Canvas()->CopyRect(D, Source->Canvas(), S);
}

}  // namespace

TspSkinTrackBarObject::TspSkinTrackBarObject(TspFormSkin* AParent, TspDataSkinObject* AData)
    : TspActiveSkinObject(AParent, AData) {
  if (auto* D = dynamic_cast<TspDataSkinTrackBar*>(AData)) {
    ButtonRect = D->ButtonRect;
    ActiveButtonRect = D->ActiveButtonRect;
    BeginPoint = D->BeginPoint;
    EndPoint = D->EndPoint;
    MinValue = D->MinValue;
    MaxValue = D->MaxValue;
    MouseDownChangeValue = D->MouseDownChangeValue;
    ButtonTransparent = D->ButtonTransparent;
    ButtonTransparentColor = D->ButtonTransparentColor;
  }
  // The longer extent between the two points decides the direction; a tie, including two equal
  // points, counts as vertical.
  TrackKind = std::abs(BeginPoint.Y - EndPoint.Y) >= std::abs(EndPoint.X - BeginPoint.X) ? tkVertical : tkHorizontal;
  FValue = MinValue;
  // Comes last because the position depends on the direction, the range and FValue.
  FButtonPos = FOldButtonPos = CalcButtonPos();
}

// A skin may give a track no range or no length: mapping a value to a place or back would
// divide by zero, so such a track keeps its button at the start and its value at the
// minimum (in every computation below, and when a value or place is set).
Boolean TspSkinTrackBarObject::CanMapTrack() const {
  if (MaxValue == MinValue) return false;
  return TrackKind == tkHorizontal ? EndPoint.X != BeginPoint.X : BeginPoint.Y != EndPoint.Y;
}

// Maps FValue to the button's centre, in coordinates relative to the object; CalcValue is the
// inverse.
TPoint TspSkinTrackBarObject::CalcButtonPos() const {
  if (!CanMapTrack()) return BeginPoint;
  // The share of the range: value 20 in 0 to 50 gives 0.4, which on a horizontal track from 10 to
  // 110 puts the button at 50.
  const Double X = static_cast<Double>(FValue - MinValue) / (static_cast<Double>(MaxValue) - MinValue);
  if (TrackKind == tkHorizontal)
    return Point(BeginPoint.X + static_cast<Integer>(Round((EndPoint.X - BeginPoint.X) * X)), BeginPoint.Y);
  // Measured from the end point, which carries the maximum. With a start at 90, an end at 10 and a
  // range of 0 to 100, value 25 lands at 10 + 80 * 0.75 = 70.
  return Point(BeginPoint.X, EndPoint.Y + static_cast<Integer>(Round((BeginPoint.Y - EndPoint.Y) * (1 - X))));
}

Integer TspSkinTrackBarObject::CalcValue() const {
  if (!CanMapTrack()) return MinValue;
  Double X;
  if (TrackKind == tkHorizontal)
    X = static_cast<Double>(FButtonPos.X - BeginPoint.X) / (EndPoint.X - BeginPoint.X);
  else
    X = 1 - static_cast<Double>(FButtonPos.Y - EndPoint.Y) / (BeginPoint.Y - EndPoint.Y);
  // For the same upright track, position 70 gives 1 - 60 / 80 = 0.25 and so 25 again. Rounding
  // means that several positions can share one value when the track has more pixels than the range
  // has units.
  return MinValue + static_cast<Integer>(Round((static_cast<Double>(MaxValue) - MinValue) * X));
}

TRect TspSkinTrackBarObject::CalcButtonRect(TPoint P) const {
  const Integer W = RectWidth(ButtonRect), H = RectHeight(ButtonRect);
  // The right and bottom edges are built from the left and top ones, so an odd size survives the
  // halving: width 15 around 50 runs from 43 to 58.
  return Rect(P.X - W / 2, P.Y - H / 2, P.X - W / 2 + W, P.Y - H / 2 + H);
}

// Callers limit P to the track beforehand; here it is not checked against the ends.
void TspSkinTrackBarObject::SetButtonPos(TPoint P) {
  if (!CanMapTrack()) P = BeginPoint;
  // Without a move there is neither a redraw nor an event.
  if (P == FButtonPos) return;
  FOldButtonPos = FButtonPos;
  FButtonPos = P;
  // Derived from the position just stored, which is not rounded back to the value's exact place,
  // so the button follows the mouse smoothly on coarse ranges.
  FValue = CalcValue();
  Parent->DrawSkinObject(this);
  Parent->DoTrackBarChangeValueEvent(IDName, FValue);
}

// The shared part of both value setters: it limits the value and then moves the button to match.
// It neither draws nor reports.
void TspSkinTrackBarObject::StoreValue(Integer AValue) {
  FValue = CanMapTrack() ? std::clamp(AValue, std::min(MinValue, MaxValue), std::max(MinValue, MaxValue)) : MinValue;
  // Saved before the new position overwrites it.
  FOldButtonPos = FButtonPos;
  FButtonPos = CalcButtonPos();
}

void TspSkinTrackBarObject::SetValue(Integer AValue) {
  if (AValue == FValue) return;
  StoreValue(AValue);
  Parent->DrawSkinObject(this);
  Parent->DoTrackBarChangeValueEvent(IDName, FValue);
}

// Reports the value but leaves the redraw to the caller, and does so even if the value is the same
// as before.
void TspSkinTrackBarObject::SimplySetValue(Integer AValue) {
  StoreValue(AValue);
  Parent->DoTrackBarChangeValueEvent(IDName, FValue);
}

void TspSkinTrackBarObject::Draw(TCanvas* Cnvs, Boolean) {
  if (!Skinned()) return;
  // The active button picture shows only while the button is held, and only if the skin has one.
  const TRect Button = MoveActive && !IsNullRect(ActiveButtonRect) ? ActiveButtonRect : ButtonRect;
  const Integer W = RectWidth(SkinRect), H = RectHeight(SkinRect);
  if (W <= 0 || H <= 0) return;
  auto B = CreateOwned<TBitmap>();
  B->SetPixelFormat(pf24bit);
  B->SetSize(W, H);
  const TPoint P = FButtonPos;
  // Without an active picture the whole track has one look; otherwise it is split at the button's
  // centre.
  if (IsNullRect(ActiveSkinRect)) {
    TrackCopyPart(B.get(), Rect(0, 0, W, H), Picture, SkinRect);
  } else if (TrackKind == tkHorizontal) {
    // On a horizontal track the active picture covers the part left of the button. The clamp keeps
    // the cut inside the bitmap when a track point lies outside it.
    const Integer Cut = std::clamp(P.X, 0, W);
    TrackCopyPart(B.get(), Rect(0, 0, Cut, H), ActivePicture,
                  Rect(ActiveSkinRect.Left, ActiveSkinRect.Top, ActiveSkinRect.Left + Cut, ActiveSkinRect.Bottom));
    TrackCopyPart(B.get(), Rect(Cut, 0, W, H), Picture,
                  Rect(SkinRect.Left + Cut, SkinRect.Top, SkinRect.Right, SkinRect.Bottom));
  } else {
    // On an upright track the active picture lies below the button, on the side of the start
    // point.
    const Integer Cut = std::clamp(P.Y, 0, H);
    TrackCopyPart(B.get(), Rect(0, 0, W, Cut), Picture,
                  Rect(SkinRect.Left, SkinRect.Top, SkinRect.Right, SkinRect.Top + Cut));
    TrackCopyPart(B.get(), Rect(0, Cut, W, H), ActivePicture,
                  Rect(ActiveSkinRect.Left, ActiveSkinRect.Top + Cut, ActiveSkinRect.Right, ActiveSkinRect.Bottom));
  }
  const TRect BR = CalcButtonRect(P);
  if (ActivePicture && !ActivePicture->Empty() && !IsNullRect(Button)) {
    if (ButtonTransparent) {
      // A bitmap of its own is needed because the transparent color applies to a whole bitmap when
      // it is drawn over another.
      auto Btn = CreateOwned<TBitmap>();
      Btn->SetPixelFormat(pf24bit);
      Btn->SetSize(RectWidth(Button), RectHeight(Button));
      Btn->Canvas()->CopyRect(Rect(0, 0, Btn->Width(), Btn->Height()), ActivePicture->Canvas(), Button);
      Btn->SetTransparentMode(tmFixed);
      Btn->SetTransparentColor(ButtonTransparentColor);
      Btn->SetTransparent(true);
      B->Canvas()->Draw(BR.Left, BR.Top, Btn.get());
    } else {
      // The target has the size of ButtonRect, so an active button picture of another size is
      // stretched to fit.
      B->Canvas()->CopyRect(BR, ActivePicture->Canvas(), Button);
    }
  }
  Cnvs->Draw(ObjectRect.Left, ObjectRect.Top, B.get());
}

void TspSkinTrackBarObject::MouseDown(Integer X, Integer Y, TMouseButton Button) {
  const TPoint P = Point(X - ObjectRect.Left, Y - ObjectRect.Top);
  if (TrackPointInRect(CalcButtonRect(FButtonPos), P) && Button == mbLeft) {
    MoveActive = true;
    // Only the point of the press is noted and the button stays where it is, so taking hold of it
    // off its centre does not make it jump.
    FOldMPoint = P;
    if (!IsNullRect(ActiveButtonRect)) Parent->DrawSkinObject(this);
  } else if (Button == mbLeft && MouseDownChangeValue) {
    if (TrackKind == tkHorizontal)
      SetButtonPos(Point(std::clamp(P.X, std::min(BeginPoint.X, EndPoint.X), std::max(BeginPoint.X, EndPoint.X)),
                         BeginPoint.Y));
    else
      SetButtonPos(Point(BeginPoint.X,
                         std::clamp(P.Y, std::min(EndPoint.Y, BeginPoint.Y), std::max(EndPoint.Y, BeginPoint.Y))));
  }
  TspActiveSkinObject::MouseDown(X, Y, Button);
}

void TspSkinTrackBarObject::MouseMove(Integer X, Integer Y) {
  const TPoint P = Point(X - ObjectRect.Left, Y - ObjectRect.Top);
  if (MoveActive) {
    if (TrackKind == tkHorizontal) {
      // Moves the button by the mouse's travel since the previous event: a button at 50 with the
      // mouse going from 52 to 57 goes to 55.
      const Integer C = FButtonPos.X + P.X - FOldMPoint.X;
      if (C >= BeginPoint.X && C <= EndPoint.X) SetButtonPos(Point(C, FButtonPos.Y));
    } else {
      const Integer C = FButtonPos.Y + P.Y - FOldMPoint.Y;
      // Upright, the end point is the upper limit on screen and so the smaller number.
      if (C >= EndPoint.Y && C <= BeginPoint.Y) SetButtonPos(Point(FButtonPos.X, C));
    }
    // The next event measures its travel from here.
    FOldMPoint = P;
  }
  TspActiveSkinObject::MouseMove(X, Y);
}

void TspSkinTrackBarObject::MouseUp(Integer X, Integer Y, TMouseButton Button) {
  // The position is not tested, so a release away from the button ends the drag as well.
  if (Button == mbLeft && MoveActive) {
    MoveActive = false;
    if (!IsNullRect(ActiveButtonRect)) Parent->DrawSkinObject(this);
  }
  TspActiveSkinObject::MouseUp(X, Y, Button);
}

// ---------------------------------------------------------------------------------------

void TspSkinSwitchObject::SetState(TSwitchState Value) {
  FState = Value;
  // Active stands for the switch being on, not for the mouse being over it, and must be set before
  // ReDraw so that the new look is the one drawn.
  Active = Value == swsOn;
  ReDraw();
  Parent->DoSwitchChangeStateEvent(IDName, FState);
}

// Sets the state without a redraw or an event, for callers that do both themselves or need
// neither.
void TspSkinSwitchObject::SimpleSetState(TSwitchState Value) {
  FState = Value;
  Active = Value == swsOn;
  // Puts the morph at its active end, so a switch that is set to on does not first play the
  // transition.
  if (Active) SetMorphKf(1);
}

void TspSkinSwitchObject::MouseDown(Integer X, Integer Y, TMouseButton Button) {
  // The state flips on the press of the left button, not on release.
  if (Button == mbLeft) SetState(FState == swsOn ? swsOff : swsOn);
  TspActiveSkinObject::MouseDown(X, Y, Button);
}

// Active is left alone here and in MouseLeave, since hovering must not change the on or off look.
void TspSkinSwitchObject::MouseEnter() {
  FMouseIn = true;
  Parent->DoMouseEnterEvent(IDName);
}

void TspSkinSwitchObject::MouseLeave() {
  FMouseIn = false;
  Parent->DoMouseLeaveEvent(IDName);
}

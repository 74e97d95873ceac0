// The frame's filmstrip objects: the strip base, the level gauge and the regulator (knob
// or linear slider) the user drags in steps.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "skin/core/drawing/SPUtils.h"
#include "skin/forms/FormSkinFrameObjects.h"

// ---------------------------------------------------------------------------------------
// Strip base

void TspSkinFrameObject::CalcFrameSize() {
  // Avoids a division by zero; the frame sizes then keep the values they had.
  if (CountFrames <= 0) return;
  if (FramesPlacement == fpHorizontal) {
    // The division rounds down: a strip 205 wide with 10 frames gives 20 each, and the last 5
    // pixels belong to no frame. The other dimension is shared by all frames.
    FrameW = RectWidth(ActiveSkinRect) / CountFrames;
    FrameH = RectHeight(ActiveSkinRect);
  } else {
    FrameH = RectHeight(ActiveSkinRect) / CountFrames;
    FrameW = RectWidth(ActiveSkinRect);
  }
}

// Turns a value into a frame number starting at 1. With a range of 0 to 100 and 5 frames a step is
// 25, so 60 falls on frame 3 and 100 on frame 5.
Integer TspSkinFrameObject::FrameOfValue(Integer AValue, Integer AMin, Integer AMax) const {
  // One frame leaves no intervals between frames, and the division below would be by zero.
  if (CountFrames < 2) return 1;
  const Integer Step = (AMax - AMin) / (CountFrames - 1);
  // A range shorter than the number of intervals rounds the step down to 0, which must not become
  // a divisor.
  if (Step == 0) return 1;
  // A range that is not a multiple of the frame count ends on the last frame; a reversed
  // range (maximum below minimum) counts its frames the same way, not below frame 1.
  return std::min(std::abs(AValue - AMin) / std::abs(Step) + 1, CountFrames);
}

// A number below 1 names no frame of the strip either: it is passed over like one above
// the last.
void TspSkinFrameObject::SetFrame(Integer Value) {
  // The redraw below is requested even when the number is passed over.
  if (Value >= 1 && Value <= CountFrames) FFrame = Value;
  Parent->DrawSkinObject(this);
}

void TspSkinFrameObject::Draw(TCanvas* Cnvs, Boolean) {
  if (!Skinned()) return;
  TRect R;
  if (FramesPlacement == fpHorizontal) {
    // Frame numbers start at 1, so the first frame has offset 0; with frames 20 wide, frame 4
    // begins 60 from the left of the strip.
    const Integer X = ActiveSkinRect.Left + (FFrame - 1) * FrameW;
    R = Rect(X, ActiveSkinRect.Top, X + FrameW, ActiveSkinRect.Top + FrameH);
  } else {
    const Integer Y = ActiveSkinRect.Top + (FFrame - 1) * FrameH;
    R = Rect(ActiveSkinRect.Left, Y, ActiveSkinRect.Left + FrameW, Y + FrameH);
  }
  CopyLook(Cnvs, ActivePicture, R);
}

// ---------------------------------------------------------------------------------------
// Level gauge

TspSkinFrameGaugeObject::TspSkinFrameGaugeObject(TspFormSkin* AParent, TspDataSkinObject* AData)
    : TspSkinFrameObject(AParent, AData) {
  if (auto* D = dynamic_cast<TspDataSkinFrameGaugeObject*>(AData)) {
    MinValue = D->MinValue;
    MaxValue = D->MaxValue;
    CountFrames = D->CountFrames;
    FramesPlacement = D->FramesPlacement;
  }
  // Has to come after the frame count and placement are read, since both decide the size.
  CalcFrameSize();
}

Integer TspSkinFrameGaugeObject::CalcFrame() const { return FrameOfValue(FValue, MinValue, MaxValue); }

void TspSkinFrameGaugeObject::SimplySetValue(Integer AValue) {
  // Values outside the range are ignored, not pulled to its ends, and no redraw is requested.
  if (AValue != FValue && AValue >= MinValue && AValue <= MaxValue) FValue = AValue;
}

void TspSkinFrameGaugeObject::SetValue(Integer AValue) {
  if (AValue == FValue || AValue < MinValue || AValue > MaxValue) return;
  FValue = AValue;
  Parent->DrawSkinObject(this);
}

void TspSkinFrameGaugeObject::Draw(TCanvas* Cnvs, Boolean UpDate) {
  // The frame is derived from the value on each draw, so setters need to change only FValue.
  FFrame = CountFrames < 2 ? 1 : CalcFrame();
  TspSkinFrameObject::Draw(Cnvs, UpDate);
}

void TspSkinFrameGaugeObject::MouseEnter() {
  FMouseIn = true;
  Active = true;
  Parent->DoMouseEnterEvent(IDName);
}

void TspSkinFrameGaugeObject::MouseLeave() {
  FMouseIn = false;
  Active = false;
  Parent->DoMouseLeaveEvent(IDName);
}

// ---------------------------------------------------------------------------------------
// Regulator

TspSkinFrameRegulatorObject::TspSkinFrameRegulatorObject(TspFormSkin* AParent, TspDataSkinObject* AData)
    : TspSkinFrameObject(AParent, AData) {
  if (auto* D = dynamic_cast<TspDataSkinFrameRegulatorObject*>(AData)) {
    MinValue = D->MinValue;
    MaxValue = D->MaxValue;
    CountFrames = D->CountFrames;
    FramesPlacement = D->FramesPlacement;
    Kind = D->Kind;
  }
  CalcFrameSize();
  // Starts at 0 where the range allows it, otherwise at the end nearest to 0: a range of 10 to 50
  // starts at 10. TempValue has to agree with FValue because drag steps build on it.
  FValue = TempValue = std::clamp(0, std::min(MinValue, MaxValue), std::max(MinValue, MaxValue));
}

Integer TspSkinFrameRegulatorObject::CalcFrame() const { return FrameOfValue(FValue, MinValue, MaxValue); }

// Stores and reports the value but leaves the drawing to the caller.
void TspSkinFrameRegulatorObject::SimplySetValue(Integer AValue) {
  if (AValue == FValue || AValue < MinValue || AValue > MaxValue) return;
  FValue = AValue;
  Parent->DoFrameRegulatorChangeValueEvent(IDName, FValue);
}

void TspSkinFrameRegulatorObject::SetValue(Integer AValue) {
  if (AValue == FValue || AValue < MinValue || AValue > MaxValue) return;
  FValue = AValue;
  // Drawn before the event, so a handler finds the new position already requested.
  Parent->DrawSkinObject(this);
  Parent->DoFrameRegulatorChangeValueEvent(IDName, FValue);
}

void TspSkinFrameRegulatorObject::Draw(TCanvas* Cnvs, Boolean UpDate) {
  FFrame = CountFrames < 2 ? 1 : CalcFrame();
  TspSkinFrameObject::Draw(Cnvs, UpDate);
}

// Gives the direction from the knob's centre in whole degrees, growing clockwise from the bottom:
// bottom 0, left 90, top 180, right 270. Coordinates are relative to the object.
Integer TspSkinFrameRegulatorObject::CalcAngle(Integer X, Integer Y) {
  const Integer W = RectWidth(ObjectRect), H = RectHeight(ObjectRect);
  // A drag may leave the object; the point is then held at the nearest edge.
  X = std::clamp(X, 0, std::max(W, 0));
  Y = std::clamp(Y, 0, std::max(H, 0));
  const Integer CX = W / 2, CY = H / 2;
  const Double DX = CX - X, DY = CY - Y;
  const Double R = std::sqrt(DX * DX + DY * DY);
  // At the very centre the direction is undefined: the knob keeps its last angle.
  if (R == 0) return FLastAngle;
  // Exactly one of the four tests holds for a point off the centre. Each quadrant includes one
  // half-axis, where its own angle is 0, so no direction is counted twice.
  Integer Base = 0;
  if (X <= CX && Y < CY) Base = 90;
  if (X < CX && Y >= CY) Base = 180;
  if (X >= CX && Y > CY) Base = 270;
  if (X > CX && Y <= CY) Base = 0;
  // The side opposite the angle within the quadrant, divided by the distance. The clamp keeps
  // rounding errors from pushing asin out of its domain.
  const Double M = std::clamp((Base == 0 || Base == 180 ? std::abs(DY) : std::abs(DX)) / R, 0.0, 1.0);
  const Integer Theta = static_cast<Integer>(Base + std::asin(M) * 180 / std::numbers::pi);
  // Moves zero from the right-hand side to the bottom and reverses the direction. In a 100 by 100
  // knob the point (50, 0) has Theta 90 and gives 180.
  Integer Result = 270 - Theta;
  if (Result < 0) Result += 360;
  FLastAngle = Result;
  return Result;
}

// Reduces a mouse position to one number that rises with the value, so both step routines can
// compare plain differences.
Integer TspSkinFrameRegulatorObject::TrackedCoordinate(Integer X, Integer Y) {
  switch (Kind) {
    case rkRound: return CalcAngle(X, Y);
    case rkHorizontal: return X;
    case rkVertical: return -Y;  // up raises the value
  }
  return X;
}

void TspSkinFrameRegulatorObject::StepTempValue(Boolean Upward) {
  // The next step is measured from here, so the mouse must travel the full distance again.
  StartV = CurV;
  TempValue += Upward ? FValInc : -FValInc;
  TempValue = std::clamp(TempValue, std::min(MinValue, MaxValue), std::max(MinValue, MaxValue));
  // SetValue ignores an unchanged value, so pushing on at the end of the range raises no further
  // events.
  SetValue(TempValue);
}

void TspSkinFrameRegulatorObject::CalcLinearValue() {
  // A strip of fewer than two frames has no steps to take.
  if (CountFrames < 2) return;
  // One frame's length is the travel for the whole range. With 11 frames of 100 pixels and a range
  // of 0 to 100, every 10 pixels change the value by 10.
  const Integer Size = Kind == rkHorizontal ? FrameW : FrameH;
  FPixInc = Size / (CountFrames - 1);
  FValInc = (MaxValue - MinValue) / (CountFrames - 1);
  // Small frames or short ranges round down to 0; at least one pixel and one unit keep the drag
  // working.
  if (FPixInc == 0) FPixInc = 1;
  if (FValInc == 0) FValInc = 1;
  const Boolean Upward = StartV <= CurV;
  // Shorter movements add up, since StartV stays put until a step is taken. A long jump still
  // counts as one step per mouse move.
  if (std::abs(CurV - StartV) < FPixInc) return;
  StepTempValue(Upward);
}

void TspSkinFrameRegulatorObject::CalcRoundValue() {
  // One turn covers the range as one frame's travel does for the sliders.
  const Integer N = std::max(CountFrames - 1, 1);
  // With 11 frames and a range of 0 to 100, each 36 degrees change the value by 10.
  FPixInc = 360 / N;
  FValInc = (MaxValue - MinValue) / N;
  if (FPixInc == 0) FPixInc = 1;
  if (FValInc == 0) FValInc = 1;
  // A move from 350 to 5 differs by 345, which is a short way past the bottom and not a turn back.
  // It steps at once, and StartV moves to the new side so that later differences are right.
  if (std::abs(CurV - OldCurV) > 300) {
    // Through 0/360 between two moves: clockwise when the angle dropped.
    StepTempValue(CurV < OldCurV);
    return;
  }
  const Boolean Upward = CurV >= StartV;
  if (std::abs(CurV - StartV) < FPixInc) return;
  StepTempValue(Upward);
}

void TspSkinFrameRegulatorObject::MouseDown(Integer X, Integer Y, TMouseButton Button) {
  const Integer PX = X - ObjectRect.Left, PY = Y - ObjectRect.Top;
  FDown = true;
  // The drag counts from the value now shown, which may have been set by code since the last one.
  TempValue = FValue;
  FLastAngle = 0;
  // The start is measured exactly as MouseMove measures later points, relative to the object.
  StartV = TrackedCoordinate(PX, PY);
  if (Kind == rkRound) OldCurV = StartV;
  TspActiveSkinObject::MouseDown(X, Y, Button);
}

void TspSkinFrameRegulatorObject::MouseMove(Integer X, Integer Y) {
  if (FDown) {
    CurV = TrackedCoordinate(X - ObjectRect.Left, Y - ObjectRect.Top);
    if (Kind == rkRound)
      CalcRoundValue();
    else
      CalcLinearValue();
    // Updated after the step, because the wrap test needs the angle of the previous move.
    OldCurV = CurV;
  }
  TspActiveSkinObject::MouseMove(X, Y);
}

void TspSkinFrameRegulatorObject::MouseUp(Integer X, Integer Y, TMouseButton Button) {
  FDown = false;
  TspActiveSkinObject::MouseUp(X, Y, Button);
}

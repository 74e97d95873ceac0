// Geometry arithmetic of the resizable skinned controls: resize mode, size fitting,
// rectangle mapping and image composition.
#include "skin/controls/SkinGeometry.h"
#include "platform/rtl/NumConv.h"
#include "skin/core/bitmaps/spEffBmp.h"
#include "skin/core/bitmaps/spEffBmp_EffectKinds.h"
#include "skin/core/drawing/SPUtils.h"

namespace {

// Fits a skin picture's geometry to a control's size and builds the control's image from it.
// ResizeMode, the result CalcResizeMode works out from the copied points, picks the branch when
// fitting, mapping and composing. FitGeometry has to run first for the same size, because
// ComposeImage, DrawNinePiecesOn and ComposedImageCoversAll read the New* members it leaves behind
// in nine-piece mode. MapRect and ComposePart work from the size difference to SkinRect instead,
// so they do not depend on that call.
TRect MovedRectForGeometry(TRect R, Integer DX, Integer DY) {
  return Rect(CheckedAdd(R.Left, DX), CheckedAdd(R.Top, DY), CheckedAdd(R.Right, DX), CheckedAdd(R.Bottom, DY));
}

// R lies in Zone: both its corners on or inside the zone's edges. R's right and bottom are
// just past its last pixel, so a rectangle flush with a zone's right or bottom edge (the
// skin's outer edge, or where the corner meets the middle) still lies in that zone.
bool InZoneForGeometry(const TRect& Zone, const TRect& R) {
  return IsPointInRect(Zone, Point(R.Left, R.Top)) && IsPointInRect(Zone, Point(R.Right, R.Bottom));
}

// A point in a zone with all four edges included.
bool OnZoneForGeometry(const TRect& Zone, TPoint P) {
  return P.X >= Zone.Left && P.X <= Zone.Right && P.Y >= Zone.Top && P.Y <= Zone.Bottom;
}

}  // namespace

TBitmap* SkinActivePicture(TspSkinData* SD, Integer Index) {
  // A negative index gives the same nil as a missing skin, so an unset picture number such as -1
  // can be passed directly.
  if (!SD || Index < 0 || Index >= SD->FActivePictures.Count()) return nullptr;
  return SD->FActivePictures.Items(Index);
}

TFontCharset SkinTextCharset(TspSkinData* SD, TFont* Default) {
  // Default is dereferenced only when there is no skin or no text table, and it must not be null
  // then.
  return SD && SD->ResourceStrData() ? SD->ResourceStrData()->CharSet() : Default->Charset();
}

void DrawBlendedOverBackground(TControl* Control, TBitmap* Image, Byte Value, TCanvas* Target) {
  auto Back = CreateOwned<TBitmap>();
  Back->SetPixelFormat(pf24bit);
  Back->SetSize(Image->Width(), Image->Height());
  // Back must hold the background before the blend below reads it.
  CopyParentImage(Control, Back->Canvas());
  auto Ef = CreateOwned<TspEffectBmp>(Image->Handle());
  auto BackEf = CreateOwned<TspEffectBmp>(Back->Handle());
  // Morph's factor is the background's share, so Value is inverted: 255 gives 0.0 (image only), 0
  // gives 1.0 (background only) and 51 gives 0.8.
  Ef->Morph(BackEf.get(), 1.0 - static_cast<Double>(Value) / 255.0);
  Ef->Draw(Target->Handle(), 0, 0);
}

TOwned<TBitmap> CreateControlImage(Integer W, Integer H) {
  auto B = CreateOwned<TBitmap>();
  B->SetPixelFormat(pf24bit);
  B->SetSize(W, H);
  return B;
}

void MorphBitmaps(TBitmap* Image, TBitmap* Active, TMorphKind Kind, Double Kf) {
  auto Ef = CreateOwned<TspEffectBmp>(Image->Handle());
  auto ActiveEf = CreateOwned<TspEffectBmp>(Active->Handle());
  vantrel::skin::MorphByKind(Ef.get(), ActiveEf.get(), Kind, Kf);
  // The blend happens in Ef, so it has to be drawn back for Image to hold the result.
  Ef->Draw(Image->Canvas()->Handle(), 0, 0);
}

// Leaves ResizeMode, Picture and the New* members as they were, so the mode must be recalculated
// and the size fitted again afterwards. Without WithStretchType the previous StretchType stays in
// force.
void TspSkinGeometry::CopyGeometryFrom(const TspDataSkinCustomControl& D, Boolean WithStretchType) {
  LTPt = D.LTPoint;
  RTPt = D.RTPoint;
  LBPt = D.LBPoint;
  RBPt = D.RBPoint;
  SkinRect = D.SkinRect;
  ClRect = D.ClRect;
  StretchEffect = D.StretchEffect;
  LeftStretch = D.LeftStretch;
  TopStretch = D.TopStretch;
  RightStretch = D.RightStretch;
  BottomStretch = D.BottomStretch;
  if (WithStretchType) StretchType = D.StretchType;
}

// The order of the tests decides the mode. Nine pieces need both coordinates of RBPt to be
// non-zero, so RBPt (40, 0) with RTPt (30, 0) falls through to 2. When both RTPt and LBPt are set,
// width-only wins over height-only.
Integer TspSkinGeometry::CalcResizeMode() const {
  if (RectWidth(SkinRect) <= 0 || RectHeight(SkinRect) <= 0) return -1;
  if (RBPt.X != 0 && RBPt.Y != 0) return 1;
  if (RTPt.X != 0 || RTPt.Y != 0) return 2;
  if (LBPt.X != 0 || LBPt.Y != 0) return 3;
  return 0;
}

// AWidth and AHeight are both input and output: a direction the skin cannot stretch in is set back
// to the skin's own size. Mode -1, or mode 0 without a descriptor, changes neither the size nor
// the New* members.
void TspSkinGeometry::FitGeometry(Boolean Skinned, Integer& AWidth, Integer& AHeight) {
  // The differences are taken before the size is overwritten below and are negative for a control
  // smaller than the skin. With a skin 100 wide and AWidth 150, DW is 50 and an RTPt.X of 80 moves
  // to 130.
  const Integer DW = CheckedSub(AWidth, RectWidth(SkinRect));
  const Integer DH = CheckedSub(AHeight, RectHeight(SkinRect));
  if (ResizeMode > 0) {
    NewLTPoint = LTPt;
    switch (ResizeMode) {
      case 1:
        NewRTPoint = Point(CheckedAdd(RTPt.X, DW), RTPt.Y);
        NewLBPoint = Point(LBPt.X, CheckedAdd(LBPt.Y, DH));
        NewRBPoint = Point(CheckedAdd(RBPt.X, DW), CheckedAdd(RBPt.Y, DH));
        NewClRect = Rect(ClRect.Left, ClRect.Top, CheckedAdd(ClRect.Right, DW), CheckedAdd(ClRect.Bottom, DH));
        break;
      case 2:
        AHeight = RectHeight(SkinRect);
        // Only the points this mode moves are updated; NewLBPoint and NewRBPoint keep older
        // values, which the width-only composition does not read.
        NewRTPoint = Point(CheckedAdd(RTPt.X, DW), RTPt.Y);
        NewClRect = Rect(ClRect.Left, ClRect.Top, CheckedAdd(ClRect.Right, DW), ClRect.Bottom);
        break;
      case 3:
        AWidth = RectWidth(SkinRect);
        NewLBPoint = Point(LBPt.X, CheckedAdd(LBPt.Y, DH));
        NewClRect = Rect(ClRect.Left, ClRect.Top, ClRect.Right, CheckedAdd(ClRect.Bottom, DH));
        break;
      default:
        break;
    }
  } else if (ResizeMode == 0 && Skinned) {
    AWidth = RectWidth(SkinRect);
    AHeight = RectHeight(SkinRect);
    NewClRect = ClRect;
  }
}

void TspSkinGeometry::MapRect(const TRect& R, TRect& NewR, Integer AW, Integer AH) const {
  const Integer SW = RectWidth(SkinRect), SH = RectHeight(SkinRect);
  const Integer DW = CheckedSub(AW, SW), DH = CheckedSub(AH, SH);
  // A rectangle that matches no case below, such as one wholly in the middle, keeps its skin
  // coordinates.
  NewR = R;
  if (ResizeMode == 1) {
    // The four corner zones are measured from the skin rectangle's own origin, not from its place
    // in the picture.
    const TRect LT = Rect(0, 0, LTPt.X, LTPt.Y);
    const TRect RT = Rect(RTPt.X, 0, SW, RTPt.Y);
    const TRect LB = Rect(0, LBPt.Y, LBPt.X, SH);
    const TRect RB = Rect(RBPt.X, RBPt.Y, SW, SH);
    const TPoint TL = Point(R.Left, R.Top), BR = Point(R.Right, R.Bottom);
    if (InZoneForGeometry(LT, R)) return;
    if (InZoneForGeometry(RT, R)) {
      NewR = MovedRectForGeometry(R, DW, 0);
    } else if (InZoneForGeometry(LB, R)) {
      NewR = MovedRectForGeometry(R, 0, DH);
    } else if (InZoneForGeometry(RB, R)) {
      NewR = MovedRectForGeometry(R, DW, DH);
    } else if (OnZoneForGeometry(LT, TL) && OnZoneForGeometry(RB, BR)) {
      // Rectangles that reach from one corner zone to another grow by the difference along the
      // direction they span.
      NewR.Right = CheckedAdd(NewR.Right, DW);
      NewR.Bottom = CheckedAdd(NewR.Bottom, DH);
    } else if (OnZoneForGeometry(LT, TL) && OnZoneForGeometry(RT, BR)) {
      NewR.Right = CheckedAdd(NewR.Right, DW);
    } else if (OnZoneForGeometry(LB, TL) && OnZoneForGeometry(RB, BR)) {
      // A strip along the bottom edge widens and also moves down with that edge, keeping its
      // height.
      NewR.Right = CheckedAdd(NewR.Right, DW);
      NewR = MovedRectForGeometry(NewR, 0, DH);
    } else if (OnZoneForGeometry(LT, TL) && OnZoneForGeometry(LB, BR)) {
      NewR.Bottom = CheckedAdd(NewR.Bottom, DH);
    } else if (OnZoneForGeometry(RT, TL) && OnZoneForGeometry(RB, BR)) {
      NewR = MovedRectForGeometry(R, DW, 0);
      NewR.Bottom = CheckedAdd(NewR.Bottom, DH);
    }
  } else if (ResizeMode == 2) {
    // With LTPt.X 10, RTPt.X 90 and DW 50, a rectangle from 5 to 95 grows to 5 to 145, one from 92
    // to 98 moves to 142 to 148, and one from 20 to 40 stays.
    if (R.Left <= LTPt.X && R.Right >= RTPt.X)
      NewR.Right = CheckedAdd(NewR.Right, DW);
    else if (R.Left >= RTPt.X && R.Right > RTPt.X)
      NewR = MovedRectForGeometry(R, DW, 0);
  } else if (ResizeMode == 3) {
    if (R.Top <= LTPt.Y && R.Bottom >= LBPt.Y)
      NewR.Bottom = CheckedAdd(NewR.Bottom, DH);
    else if (R.Top >= LBPt.Y && R.Bottom > LBPt.Y)
      NewR = MovedRectForGeometry(R, 0, DH);
  }
}

// B is left untouched when there is no picture, in mode -1, and in nine-piece mode with DrawNine
// false.
void TspSkinGeometry::ComposeImage(TBitmap* B, TBitmap* SkinPicture, const TRect& R, Integer AW, Integer AH,
                                   Boolean DrawNine) const {
  if (!SkinPicture) return;
  switch (ResizeMode) {
    case 0:
      // A fixed-size image takes its size from R; AW and AH are ignored.
      B->SetSize(RectWidth(R), RectHeight(R));
      B->Canvas()->CopyRect(Rect(0, 0, RectWidth(R), RectHeight(R)), SkinPicture->Canvas(), R);
      break;
    case 1:
      if (DrawNine)
        CreateSkinImage(LTPt, RTPt, LBPt, RBPt, ClRect, NewLTPoint, NewRTPoint, NewLBPoint, NewRBPoint,
                        NewClRect, B, SkinPicture, R, AW, AH, true, LeftStretch, TopStretch,
                        RightStretch, BottomStretch, StretchEffect, StretchType);
      break;
    case 2:
      // The second argument is the width of the right end piece: a skin 100 wide with RTPt.X 90
      // gives 10.
      CreateHSkinImage(LTPt.X, RectWidth(SkinRect) - RTPt.X, B, SkinPicture, R, AW, AH,
                       StretchEffect);
      break;
    case 3:
      CreateVSkinImage(LTPt.Y, RectHeight(SkinRect) - LBPt.Y, B, SkinPicture, R, AW, AH,
                       StretchEffect);
      break;
    default:
      break;
  }
}

void TspSkinGeometry::DrawNinePiecesOn(TCanvas* C, TBitmap* SkinPicture, const TRect& R, Integer AW,
                                       Integer AH) const {
  if (!SkinPicture || ResizeMode != 1) return;
  DrawSkinImageOnCanvas(LTPt, RTPt, LBPt, RBPt, ClRect, NewLTPoint, NewRTPoint, NewLBPoint, NewRBPoint, NewClRect, C,
                        SkinPicture, R, AW, AH, LeftStretch, TopStretch, RightStretch, BottomStretch, StretchEffect,
                        StretchType);
}

Boolean TspSkinGeometry::ComposedImageCoversAll(TBitmap* SkinPicture, const TRect& R, Integer AW, Integer AH,
                                                Boolean DrawNine) const {
  // Any other mode answers false, so the caller must then assume that B's earlier content may
  // show.
  return ResizeMode == 1 && DrawNine &&
         SkinImageCoversAll(LTPt, RTPt, LBPt, RBPt, ClRect, NewLTPoint, NewRTPoint, NewLBPoint, NewRBPoint,
                            NewClRect, SkinPicture, R, AW, AH, StretchEffect, StretchType);
}

void TspSkinGeometry::ComposePart(TBitmap* B, TBitmap* SkinPicture, const TRect& R, Integer AW, Integer AH,
                                  Boolean Stretch) const {
  // B gets its size before the checks, so it has the requested dimensions even when nothing is
  // drawn into it.
  B->SetSize(AW, AH);
  if (!SkinPicture || AW <= 0 || AH <= 0) return;
  if (Stretch) {
    CreateStretchSkinImage(B, SkinPicture, R, ClRect, true);
    return;
  }
  // The moved points are worked out locally, so a part can have a different size from the control
  // without disturbing the New* members. ResizeMode is not consulted here.
  const Integer DW = AW - RectWidth(SkinRect), DH = AH - RectHeight(SkinRect);
  CreateSkinImage(LTPt, RTPt, LBPt, RBPt, ClRect, LTPt, Point(RTPt.X + DW, RTPt.Y), Point(LBPt.X, LBPt.Y + DH),
                  Point(RBPt.X + DW, RBPt.Y + DH), Rect(ClRect.Left, ClRect.Top, ClRect.Right + DW, ClRect.Bottom + DH),
                  B, SkinPicture, R, AW, AH, true, LeftStretch, TopStretch, RightStretch, BottomStretch,
                  StretchEffect, StretchType);
}

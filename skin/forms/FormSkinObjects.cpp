// The base of the frame's skin objects: construction from a descriptor, the mask test,
// the three looks and the morph between them, the hover glow and the mouse events that
// go out through the frame component.
#include "skin/forms/FormSkinObjects.h"

#include "platform/ui/Forms.h"
#include "platform/ui/Timers.h"
#include "skin/controls/SkinGeometry.h"
#include "skin/core/bitmaps/spEffBmp.h"
#include "skin/core/bitmaps/spEffBmp_EffectKinds.h"
#include "skin/core/drawing/SPUtils.h"
#include "skin/forms/FormSkin.h"

namespace {

// A 24-bit bitmap of W x H holding rectangle R of Source (stretched to fit).
TOwned<TBitmap> ObjectLookImage(TBitmap* Source, const TRect& R, Integer W, Integer H) {
  auto B = CreateOwned<TBitmap>();
  B->SetPixelFormat(pf24bit);
  B->SetSize(W, H);
  // Without a source the bitmap still comes back at the requested size, with nothing copied into
  // it.
  if (Source) B->Canvas()->CopyRect(Rect(0, 0, W, H), Source->Canvas(), R);
  return B;
}

}  // namespace

// Without a parent there is no skin either: SD stays null and the pictures with it. The pictures
// are borrowed from the skin data, so the object must not be used after that data is gone.
TspActiveSkinObject::TspActiveSkinObject(TspFormSkin* AParent, TspDataSkinObject* AData)
    : Parent(AParent), SD(AParent ? AParent->SkinData() : nullptr) {
  if (AData) {
    IDName = AData->IDName;
    Hint = AData->Hint;
    SkinRectInAPicture = AData->SkinRectInAPicture;
    SkinRect = AData->SkinRect;
    ActiveSkinRect = AData->ActiveSkinRect;
    InActiveSkinRect = AData->InActiveSkinRect;
    Morphing = AData->Morphing;
    MorphKind = AData->MorphKind;
    CursorIndex = AData->CursorIndex;
    RollUp = AData->RollUp;
    GlowLayerPictureIndex = AData->GlowLayerPictureIndex;
    GlowLayerMaskPictureIndex = AData->GlowLayerMaskPictureIndex;
    GlowLayerOffsetX = AData->GlowLayerOffsetX;
    GlowLayerOffsetY = AData->GlowLayerOffsetY;
    GlowLayerAlphaBlendValue = AData->GlowLayerAlphaBlendValue;
    ActivePicture = SkinActivePicture(SD, AData->ActivePictureIndex);
    // Clearing the rectangle lets later code ask ActiveSkinRect alone whether there is an active
    // look. MouseEnter and MouseLeave rely on this to skip a useless redraw.
    if (!ActivePicture) ActiveSkinRect = NullRect();
    ActiveMaskPicture = SkinActivePicture(SD, AData->ActiveMaskPictureIndex);
  }
  // The place in the skin's picture is the starting value; the object is drawn and reported to
  // events at ObjectRect, wherever that is moved later.
  ObjectRect = SkinRect;
  if (SD) Picture = RollUp ? SD->FRollUpPicture.get() : SD->FPicture.get();
}

Boolean TspActiveSkinObject::Skinned() const { return SD && !SD->Empty; }

Boolean TspActiveSkinObject::PointInMask(Integer X, Integer Y) {
  if (!Skinned() || !ActiveMaskPicture || ActiveMaskPicture->Empty()) return true;
  // The last column and row of the rectangle lie outside the mask picture.
  if (X < 0 || Y < 0 || X >= ActiveMaskPicture->Width() || Y >= ActiveMaskPicture->Height())
    return false;
  // X and Y are used unscaled, so one mask pixel stands for one pixel of the object even when
  // ObjectRect is stretched.
  return ColorToRGB(ActiveMaskPicture->Canvas()->Pixels(X, Y)) == 0;
}

void TspActiveSkinObject::CopyLook(TCanvas* Cnvs, TBitmap* Source, const TRect& R) {
  // A look whose picture the skin does not give is not drawn.
  if (!Source || Source->Empty() || IsNullRect(R)) return;
  Cnvs->CopyRect(ObjectRect, Source->Canvas(), R);
}

// The first look that applies wins: inactive form, running morph, active look, normal look.
void TspActiveSkinObject::Draw(TCanvas* Cnvs, Boolean UpDate) {
  if (!Skinned()) return;
  TBitmap* NormalPicture = SkinRectInAPicture ? ActivePicture : Picture;
  // The inactive look even beats hover and morphing, but a disabled object passes it by and goes
  // on to the other looks.
  if (Enabled && !Parent->GetFormActive() && !IsNullRect(InActiveSkinRect) && ActivePicture) {
    CopyLook(Cnvs, ActivePicture, InActiveSkinRect);
    return;
  }
  // Without an active look there is nothing to fade to: the normal look is drawn.
  if (EnableMorphing() && ((Active && FMorphKf != 1) || (!Active && FMorphKf != 0)) &&
      ActivePicture && NormalPicture && !IsNullRect(ActiveSkinRect)) {
    // Both looks are brought to the size of ObjectRect first, because the morph blends two images
    // of equal size.
    const Integer W = RectWidth(ObjectRect), H = RectHeight(ObjectRect);
    if (W <= 0 || H <= 0) return;
    TOwned<TBitmap> NormalImage = ObjectLookImage(NormalPicture, SkinRect, W, H);
    TOwned<TBitmap> ActiveImage = ObjectLookImage(ActivePicture, ActiveSkinRect, W, H);
    DrawMorphed(Cnvs, NormalImage.get(), ActiveImage.get());
    return;
  }
  if (Active && !IsNullRect(ActiveSkinRect)) {
    CopyLook(Cnvs, ActivePicture, ActiveSkinRect);
    return;
  }
  // In a whole-frame paint the background already shows the normal look, unless that look comes
  // from the active picture; then it still has to be copied.
  if (!UpDate && !SkinRectInAPicture) return;
  CopyLook(Cnvs, NormalPicture, SkinRect);
}

void TspActiveSkinObject::DrawMorphed(TCanvas* Cnvs, TBitmap* Normal, TBitmap* Target) {
  auto NormalEffect = CreateOwned<TspEffectBmp>(Normal->Handle());
  auto TargetEffect = CreateOwned<TspEffectBmp>(Target->Handle());
  // The blend is written into NormalEffect, which is why that one is drawn. FMorphKf = 0 stands
  // for the normal look and 1 for the target.
  vantrel::skin::MorphByKind(NormalEffect.get(), TargetEffect.get(), MorphKind, FMorphKf);
  NormalEffect->Draw(Cnvs->Handle(), ObjectRect.Left, ObjectRect.Top);
}

Boolean TspActiveSkinObject::EnableMorphing() {
  // SD is taken from the parent in the constructor, so this test also covers an object without a
  // parent before Parent is used below.
  if (!Morphing || !SD || !SD->EnableSkinEffects()) return false;
  return !Parent->UseFullLayeredBorder();
}

// Tells whether the blend has not yet reached the end that Active asks for. At 0.4 a step is due
// in either direction; at 1 it is due only when not active.
Boolean TspActiveSkinObject::CanMorphing() {
  return (Active && FMorphKf < 1) || (!Active && FMorphKf > 0);
}

void TspActiveSkinObject::SetMorphKf(Double Value) {
  FMorphKf = Value;
  // Steps of 0.2 do not add up exactly in floating point. Clamping makes the blend land on exactly
  // 0 or 1, which Draw compares against to see that a morph is over.
  if (FMorphKf < 0) FMorphKf = 0;
  if (FMorphKf > 1) FMorphKf = 1;
}

void TspActiveSkinObject::DoMorphing() {
  // The direction is read from Active at every step, so a mouse that leaves at 0.6 fades back from
  // 0.6 without a jump.
  SetMorphKf(Active ? FMorphKf + 0.2 : FMorphKf - 0.2);
  Parent->DrawSkinObject(this);
}

void TspActiveSkinObject::ReDraw() {
  // When morphing, nothing is drawn here: the timer is just switched on, and the picture changes
  // with the steps of DoMorphing.
  if (EnableMorphing())
    Parent->MorphTimer->SetEnabled(true);
  else
    Parent->DrawSkinObject(this);
}

void TspActiveSkinObject::ShowLayer() {
  if (!Skinned() || GlowLayerPictureIndex == -1 || !IsWin2000OrLater() ||
      !SD->ShowCaptionButtonGlowFrames())
    return;
  TBitmap* Image = SkinActivePicture(SD, GlowLayerPictureIndex);
  TBitmap* Mask = SkinActivePicture(SD, GlowLayerMaskPictureIndex);
  const TPoint Origin = Parent->ObjectScreenOrigin();
  TRect R = ObjectRect;
  OffsetRect(&R, Origin.X, Origin.Y);
  // The offsets are subtracted so that a glow larger than its object can begin before it. An
  // object at screen X = 200 with GlowLayerOffsetX = 8 gets its layer at 192.
  GlowLayers()->Show(R.Left - GlowLayerOffsetX, R.Top - GlowLayerOffsetY, Image, Mask,
                              GlowLayerAlphaBlendValue);
}

void TspActiveSkinObject::HideLayer() {
  // These conditions must stay the same as in ShowLayer, or a glow could be shown that is not
  // hidden again.
  if (!Skinned() || GlowLayerPictureIndex == -1 || !IsWin2000OrLater() ||
      !SD->ShowCaptionButtonGlowFrames())
    return;
  GlowLayers()->Hide();
}

TspLayerManager* TspActiveSkinObject::GlowLayers() const { return Parent->FLayerManager; }

void TspActiveSkinObject::MouseDown(Integer X, Integer Y, TMouseButton Button) {
  Parent->DoMouseDownEvent(IDName, X, Y, ObjectRect, Button);
}

void TspActiveSkinObject::MouseUp(Integer X, Integer Y, TMouseButton Button) {
  // A button released after the mouse has left the object raises no event, although its press did.
  if (FMouseIn) Parent->DoMouseUpEvent(IDName, X, Y, ObjectRect, Button);
}

void TspActiveSkinObject::MouseMove(Integer X, Integer Y) {
  Parent->DoMouseMoveEvent(IDName, X, Y, ObjectRect);
}

void TspActiveSkinObject::MouseEnter() {
  FMouseIn = true;
  // Active has to be set before ReDraw, since both the look drawn and the direction of the morph
  // depend on it.
  Active = true;
  if (!IsNullRect(ActiveSkinRect)) ReDraw();
  Parent->DoMouseEnterEvent(IDName);
  ShowLayer();
}

void TspActiveSkinObject::MouseLeave() {
  FMouseIn = false;
  Active = false;
  // Without an active look nothing changed on entering, so there is nothing to restore. The event
  // and the hiding of the glow follow in any case.
  if (!IsNullRect(ActiveSkinRect)) ReDraw();
  Parent->DoMouseLeaveEvent(IDName);
  HideLayer();
}

void TspUserObject::Draw(TCanvas* Cnvs, Boolean) {
  // The base's looks, skin test and morph are all bypassed: the handler draws on every call, in a
  // whole-frame paint as well as alone.
  Parent->DoPaintEvent(IDName, Cnvs, ObjectRect);
}

// The menu speed button's looks: the tool and nine-part styles, the new style from the
// "resizetoolbutton" descriptor with its track strip, the flat resting look with its
// marker and the plain look without a skin.
#include "skin/controls/SkinCtrls.h"

// Chooses how a windowless menu button looks from its pointer, press, menu and skin state. Paint
// refreshes the skin data, then sends a flat button at rest to PaintFlatMenu, which draws straight
// on the canvas, and leaves the other states to the inherited Paint. DrawButtonImage composes the
// skinned look into a bitmap and DrawDefaultImage the plain one. FMenuTracked runs through these
// paths: in track-button mode an open menu shows the track part pressed while the body looks
// merely active or hot.
void TspSkinMenuSpeedButton::Paint() {
  if (Width() <= 0 || Height() <= 0) return;
  GetSkinData();
  if (FMouseIn || FDown || FMenuTracked || !FFlat)
    TspSkinSpeedButton::Paint();
  else
    PaintFlatMenu();
}

void TspSkinMenuSpeedButton::DrawButtonImage(TBitmap* B, TRect R, Boolean ADown, Boolean AMouseIn) {
  // Tested before the switch because "resizetoolbutton" is also a name MenuButtonPartsStyle maps
  // to 2; the ordinary parts style would otherwise take it.
  if (FNewStyle && FSkinDataName == "resizetoolbutton") {
    DrawNewStyle(B, ADown, AMouseIn);
    return;
  }
  switch (MenuButtonPartsStyle(FSkinDataName)) {
    case 1:
      DrawPartsStyle(B, true, ADown, AMouseIn);
      return;
    case 2:
      DrawPartsStyle(B, false, ADown, AMouseIn);
      return;
    default:
      break;
  }
  // False means no tracked picture applies, and the inherited drawing takes over.
  if (DrawTrackedImage(B)) return;
  TspSkinSpeedButton::DrawButtonImage(B, R, ADown, AMouseIn);
}

void TspSkinMenuSpeedButton::DrawPartsStyle(TBitmap* B, Boolean Stretch, Boolean ADown, Boolean AMouseIn) {
  const TRect N = SkinRect;
  // Missing pictures fall back in a chain: with only SkinRect given, A becomes N and P becomes A,
  // so every state shows the normal picture.
  const TRect A = IsRectEmpty(&ActiveSkinRect) ? N : ActiveSkinRect;
  const TRect P = IsRectEmpty(&DownSkinRect) ? A : DownSkinRect;
  const Boolean Pressed = ADown && AMouseIn, Active = AMouseIn;
  // A flat button that is not active gets no picture at all.
  const Boolean Pictured = Pressed || Active || !FFlat;
  const TRect Whole = Pressed ? P : Active ? A : N;
  // An open menu forces the picture even on a flat button the pointer has left, so the pressed
  // track part stays visible.
  if (FTrackButtonMode && (FMenuTracked || Pictured)) {
    // With the menu open the body takes A and the strip P; otherwise both take Whole and read as
    // one face.
    ComposeTrackParts(B, FMenuTracked ? A : Whole, FMenuTracked ? P : Whole, Stretch);
  } else if (!FTrackButtonMode && Pictured) {
    // Points made for the button's size, as for the parts: the kept ones move only along the resize axis.
    ComposePart(B, Picture, Whole, Width(), Height(), Stretch);
  }
  TCanvas* C = B->Canvas();
  SetButtonFont(C, ADown, AMouseIn);
  TRect TextRect = ClientRect();
  TextRect.Right -= MenuButtonTrackSize;
  DrawButtonContent(C, TextRect, ADown, AMouseIn, true);
  const TRect M = MarkerRect(false);
  if (FDrawStandardArrow)
    DrawArrow(C, M, C->Font()->Color(), FArrowType);
  else if (!IsRectEmpty(&MenuMarkerRect))
    DrawMenuMarker(Picture, C, M, Active, Pressed || FMenuTracked, false);
  else
    DrawDropDownArrow(C, M, FMenuTracked ? DownFontColor : C->Font()->Color());
}

namespace {

// Part R of a canvas drawn from descriptor D: its pressed, active or normal picture in
// nine pieces moved to R's size.
void DrawMenuSpeedDescriptorPart(TspSkinData* SD, TspDataSkinButtonControl* D, TCanvas* C, Boolean Pressed,
                                 Boolean Active, const TRect& R) {
  TBitmap* Pic = SkinActivePicture(SD, D->PictureIndex);
  const Integer W = RectWidth(R), H = RectHeight(R);
  // A missing picture or an empty part leaves the canvas untouched.
  if (!Pic || W <= 0 || H <= 0) return;
  const TRect ActiveR = IsRectEmpty(&D->ActiveSkinRect) ? D->SkinRect : D->ActiveSkinRect;
  const TRect DownR = IsRectEmpty(&D->DownSkinRect) ? ActiveR : D->DownSkinRect;
  // Pressed counts only together with Active. The track strip is passed Active as true, so its
  // pressed look follows the menu alone.
  const TRect Src = Pressed && Active ? DownR : Active ? ActiveR : D->SkinRect;
  // The growth over the normal picture moves the right and bottom points. A 60 by 20 SkinRect
  // drawn at 100 by 24 gives DW 40 and DH 4: right points move 40, bottom points 4, and the top
  // left one stays.
  const Integer DW = W - RectWidth(D->SkinRect), DH = H - RectHeight(D->SkinRect);
  auto Part = CreateOwned<TBitmap>();
  Part->SetSize(W, H);
  CreateSkinImage(D->LTPoint, D->RTPoint, D->LBPoint, D->RBPoint, D->ClRect, D->LTPoint,
                  Point(D->RTPoint.X + DW, D->RTPoint.Y), Point(D->LBPoint.X, D->LBPoint.Y + DH),
                  Point(D->RBPoint.X + DW, D->RBPoint.Y + DH),
                  Rect(D->ClRect.Left, D->ClRect.Top, D->ClRect.Right + DW, D->ClRect.Bottom + DH), Part.get(), Pic,
                  Src, W, H, true, D->LeftStretch, D->TopStretch, D->RightStretch, D->BottomStretch,
                  D->StretchEffect, D->StretchType);
  C->Draw(R.Left, R.Top, Part.get());
}

TspDataSkinButtonControl* MenuSpeedDescriptor(TspSkinData* SD, const char* Name) {
  const Integer I = SD->GetControlIndex(Name);
  // An absent name and an entry of another type both give null, so callers need one test.
  return I == -1 ? nullptr : dynamic_cast<TspDataSkinButtonControl*>(SD->CtrlList.Items(I));
}

}  // namespace

void TspSkinMenuSpeedButton::DrawNewStyle(TBitmap* B, Boolean ADown, Boolean AMouseIn) {
  TspDataSkinButtonControl* Body = MenuSpeedDescriptor(FSD, "resizetoolbutton");
  if (!Body) Body = MenuSpeedDescriptor(FSD, "resizebutton");
  // With neither descriptor in the skin, nothing is drawn into the bitmap here.
  if (!Body) return;
  const Boolean Bottom = FTrackPosition == sptpBottom;
  const TRect Strip = TrackStrip();
  const TRect Rest = RestOfStrip();
  TRect BodyR = ClientRect();
  TspDataSkinButtonControl* Track = nullptr;
  if (AMouseIn && FTrackButtonMode) {
    Track = MenuSpeedDescriptor(FSD, Bottom ? "htracktoolbutton" : "vtracktoolbutton");
    // A skin with its own track descriptor lays the strip over a body that fills the whole button.
    // Without one, the body's descriptor draws both, and the body shrinks to the rest so the two
    // faces lie side by side.
    if (!Track) {
      Track = Body;
      BodyR = Rest;
    }
  }
  TCanvas* C = B->Canvas();
  // A menu opened from the track part leaves the body active, not pressed.
  const Boolean BodyPressed = ADown && AMouseIn && !(FTrackButtonMode && FMenuTracked);
  DrawMenuSpeedDescriptorPart(FSD, Body, C, BodyPressed, AMouseIn, BodyR);
  // Drawn after the body, which may cover the strip's area.
  if (Track) DrawMenuSpeedDescriptorPart(FSD, Track, C, FMenuTracked, true, Strip);
  SetButtonFont(C, BodyPressed, AMouseIn);
  DrawButtonContent(C, Rest, ADown, AMouseIn, true);
  if (!IsRectEmpty(&MenuMarkerRect))
    DrawMenuMarker(Picture, C, Strip, AMouseIn, false, false);
  else
    DrawDropDownArrow(C, Strip, FMenuTracked ? DownFontColor : C->Font()->Color());
}

void TspSkinMenuSpeedButton::PaintFlatMenu() {
  const Boolean Skinned = FIndex != -1;
  const Boolean OwnPicture = Skinned && MenuButtonPartsStyle(FSkinDataName) == 0;
  TRect TextR = RestOfStrip(), MarkR = TrackStrip();
  // A button with its own picture puts the text in the skin's client area and the marker in what
  // remains to its right: width 80 with NewClRect 3,3,62,19 gives a marker area of 62,3,80,19.
  if (OwnPicture) {
    TextR = NewClRect;
    MarkR = Rect(TextR.Right, TextR.Top, Width(), TextR.Bottom);
  }
  TCanvas* C = Canvas();
  TFont* F = C->Font();
  if (Skinned && FUseSkinFont) {
    F->SetName(FontName);
    F->SetStyle(FontStyle);
    F->SetHeight(FontHeight);
  } else {
    F->Assign(DefaultFont());
  }
  // Set after the font is chosen, since Assign would replace the charset.
  F->SetCharset(FSD && FSD->ResourceStrData() ? FSD->ResourceStrData()->CharSet() : DefaultFont()->Charset());
  if (Skinned)
    F->SetColor(!Enabled()            ? FSD->SkinColors()->cBtnShadow()
                : FUseSkinFontColor ? FSD->SkinColors()->cBtnText()
                                    : DefaultFont()->Color());
  if (!Enabled()) F->SetColor(clBtnShadow);
  C->Brush()->SetStyle(bsClear);
  DrawButtonContent(C, TextR, FDown, FMouseIn, false);
  if (!Skinned)
    DrawDropDownArrow(C, MarkR, clBtnText);
  else if (!IsRectEmpty(&MenuMarkerFlatRect))
    DrawMenuMarker(Picture, C, MarkR, false, false, true);
  else
    DrawDropDownArrow(C, MarkR, FSD->SkinColors()->cBtnText());
}

void TspSkinMenuSpeedButton::DrawDefaultImage(TBitmap* B) {
  TCanvas* C = BeginPlainImage(B);
  const TRect Whole = ClientRect();
  if (FNewStyle) {
    const TRect Strip = TrackStrip();
    const TRect Rest = RestOfStrip();
    // In track-button mode under the pointer, an open menu gives a hot body and a pressed strip,
    // while a press elsewhere gives a pressed body and a hot strip. Without a separate track part
    // one face covers both, and a flat button at rest gets none.
    if (FTrackButtonMode && FMouseIn) {
      DrawPlainFace(C, Rest, FMenuTracked ? spfsHot : FDown ? spfsPressed : spfsHot);
      DrawPlainFace(C, Strip, FMenuTracked ? spfsPressed : spfsHot);
    } else if (FDown && FMouseIn) {
      DrawPlainFace(C, Whole, spfsPressed);
    } else if (FMouseIn) {
      DrawPlainFace(C, Whole, spfsHot);
    } else if (!FFlat) {
      DrawPlainFace(C, Whole, spfsNormal);
    }
    C->Brush()->SetStyle(bsClear);
    DrawButtonContent(C, Rest, FDown, FMouseIn, true);
    DrawDropDownArrow(C, Strip, clBtnText);
    return;
  }
  Boolean Shift = false;
  if (FTrackButtonMode) {
    Shift = DrawPlainTrackParts(C, FMouseIn);
  } else {
    Shift = FDown && FMouseIn;
    DrawPlainFace(C, Whole, Shift ? spfsPressed : FMouseIn ? spfsHot : spfsNormal);
  }
  C->Brush()->SetStyle(bsClear);
  DrawButtonContent(C, RestOfStrip(), FDown, FMouseIn, true, Shift);
  // The marker shifts for an open menu too, though the content beside it then stays put.
  DrawDropDownArrow(C, MarkerRect(Shift || FMenuTracked), clBtnText);
}

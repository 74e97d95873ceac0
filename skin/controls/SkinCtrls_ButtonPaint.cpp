// The push button's looks: the state image chosen from hover, press, focus and enabled
// state, the morph frame between the normal and the active image, glyph and caption, and
// the plain look without a skin.
#include "skin/controls/SkinCtrls.h"
#include "skin/forms/SkinMenus.h"

void TspSkinButton::Paint() { PaintButton(Canvas()); }

void TspSkinButton::PaintButton(TCanvas* Target) {
  if (Width() <= 0 || Height() <= 0) return;
  // The skin data must be current before FIndex is read, since -1 there selects the plain look.
  GetSkinData();
  if (FIndex == -1) {
    // Without FDrawDefault nothing is drawn here, and the image from CreateControlImage is shown
    // as it came.
    const auto Plain = [this](TBitmap* B, const TRect&, Boolean, Boolean) {
      if (FDrawDefault) DrawDefaultImage(B);
    };
    PaintStates(this, Target, Plain, false, 0, SkinRect, SkinRect, false, false, FAlphaBlend, FAlphaBlendValue);
    return;
  }
  TRect R = SkinRect;
  Boolean ADown = false, AMouseIn = false;
  const bool Focus = IsFocused();
  // The states are tried in order of rank: disabled, pressed, focused, active, normal. A disabled
  // button whose skin lacks a disabled image falls through to the later tests.
  if (!Enabled() && !IsRectEmpty(&DisabledSkinRect)) {
    R = DisabledSkinRect;
  } else if (FDown && (FGroupIndex != 0 || FMouseIn || (Focus && !FMouseDown))) {
    // A grouped button shows its down image wherever the pointer is. An ungrouped one needs the
    // pointer over it, or focus without a mouse press. Both flags are set because the font and
    // glyph choices want ADown and AMouseIn together.
    R = DownSkinRect;
    ADown = AMouseIn = true;
  } else if (Focus && !IsRectEmpty(&FocusedSkinRect) && !AnimateTimer) {
    R = FocusedSkinRect;
    AMouseIn = true;
  } else if (Focus || FMouseIn || (MorphingEnabled() && FMorphKf == 1)) {
    // A morph that has reached 1 keeps the active image after the pointer leaves, until the factor
    // starts to fall.
    R = ActiveSkinRect;
    AMouseIn = true;
  }
  // At exactly 0 or 1 there is nothing to blend, so one image is enough.
  const Boolean Morph = MorphingEnabled() && FMorphKf != 0 && FMorphKf != 1 && Enabled();
  const auto Draw = [this](TBitmap* B, const TRect& AR, Boolean D, Boolean M) { DrawButtonImage(B, AR, D, M); };
  PaintStates(this, Target, Draw, Morph, FMorphKf, SkinRect, R, ADown, AMouseIn, FAlphaBlend, FAlphaBlendValue);
}

void TspSkinButton::DrawButtonImage(TBitmap* B, TRect R, Boolean ADown, Boolean AMouseIn) {
  TRect TextRect = NewClRect;
  // This branch computes TextRect from ClRect for the stretched size; the other one keeps
  // NewClRect.
  if (!FUseSkinSize && ResizeMode != 1)
    DrawFreeSizeImage(Picture, ResizeMode, ClRect, B, R, TextRect);
  else
    CreateSkinControlImage(B, Picture, R);
  TCanvas* C = B->Canvas();
  SetButtonFont(C, ADown, AMouseIn);
  if (ShowFocus && Focused()) {
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(FSD->SkinColors()->cBtnFace());
    DrawSkinFocusRect(C, TextRect);
    // The brush goes back to clear so that the caption does not paint a box behind itself.
    C->Brush()->SetStyle(bsClear);
  }
  Boolean DrawContent = true;
  if (OnPaint) OnPaint(this, C, TextRect, ADown, AMouseIn, DrawContent);
  // A handler that turns DrawContent off has taken over the content, so glyph and caption are
  // skipped.
  if (!DrawContent) return;
  const Boolean Shift = ADown && AMouseIn;
  DrawButtonContent(C, TextRect, ADown, AMouseIn, Shift, Shift);
}

void TspSkinButton::SetButtonFont(TCanvas* C, Boolean ADown, Boolean AMouseIn) {
  SetStateFont(C, FSD, DefaultFont(), FUseSkinFont && FIndex != -1, FUseSkinFontColor, Enabled(), ADown, AMouseIn);
}

Integer TspSkinButton::GetGlyphNum(Boolean ADown, Boolean AMouseIn) {
  return GlyphNumber(FNumGlyphs, ADown, AMouseIn, Enabled());
}

// The sources are tried in order: the selected images menu item, the image list, then the glyph.
// ListShift applies to the image list alone. In the plain look, a grouped button held down without
// hover passes false there but true in Shift, so only the glyph path gets the shift.
void TspSkinButton::DrawButtonContent(TCanvas* C, const TRect& R, Boolean ADown, Boolean AMouseIn,
                                      Boolean ListShift, Boolean Shift) {
  TspImagesMenuItem* Sel = FSkinImagesMenu && FUseImagesMenuImage ? FSkinImagesMenu->SelectedItem() : nullptr;
  // An images menu without pictures has none to show: the button's own picture stands in.
  if (Sel && FSkinImagesMenu->Images())
    DrawImageAndText(C, R, FMargin, FSpacing, FLayout, FUseImagesMenuCaption ? Sel->Caption() : Caption(),
                     Sel->ImageIndex(), FSkinImagesMenu->Images(), Shift, Enabled(), false, 0);
  else if (FImageList && FImageIndex >= 0 && FImageIndex < FImageList->Count())
    DrawImageAndText(C, R, FMargin, FSpacing, FLayout, Caption(), FImageIndex, FImageList, ListShift, Enabled(),
                     false, 0);
  else
    DrawGlyphAndText(C, R, FMargin, FSpacing, FLayout, Caption(), FGlyph.get(), FNumGlyphs,
                     GetGlyphNum(ADown, AMouseIn), Shift, false, 0);
}

void TspSkinButton::DrawDefaultImage(TBitmap* B) {
  TspSkinCustomControl::DrawDefaultImage(B);
  TCanvas* C = B->Canvas();
  SetPlainFont(C, FSD, DefaultFont(), Enabled());
  const TRect R = ClientRect();
  const bool Focus = IsFocused();
  // The same press rule as in PaintButton; the two must change together, or the skinned and plain
  // looks would disagree about when a button is down.
  const bool Pressed = FDown && (FGroupIndex != 0 || FMouseIn || (Focus && !FMouseDown));
  DrawPlainFace(C, R, Pressed ? spfsPressed : (FMouseIn || Focus) ? spfsHot : spfsNormal);
  C->Brush()->SetStyle(bsClear);
  Boolean DrawContent = true;
  if (OnPaint) OnPaint(this, C, R, FDown, FMouseIn, DrawContent);
  if (!DrawContent) return;
  DrawButtonContent(C, R, FDown, FMouseIn, FDown && FMouseIn, Pressed);
}

// What the push and speed buttons take from a button descriptor, the small rules both
// apply to it, and the paint steps they share: state image, morph, blend and fonts.
#include "skin/controls/SkinCtrls.h"

void TspButtonSkinLook::CopyButtonLook(const TspDataSkinButtonControl& D) {
  FontName = D.FontName;
  FontColor = D.FontColor;
  ActiveFontColor = D.ActiveFontColor;
  DownFontColor = D.DownFontColor;
  FontStyle = D.FontStyle;
  FontHeight = D.FontHeight;
  ActiveSkinRect = D.ActiveSkinRect;
  DownSkinRect = D.DownSkinRect;
  Morphing = D.Morphing;
  MorphKind = D.MorphKind;
  // An empty active rectangle falls back to the normal image, and the next line then lets an empty
  // down rectangle take the active one. The order matters: swapped, a descriptor with only
  // SkinRect would leave DownSkinRect empty.
  if (IsRectEmpty(&ActiveSkinRect)) ActiveSkinRect = D.SkinRect;
  if (IsRectEmpty(&DownSkinRect)) DownSkinRect = ActiveSkinRect;
  // These two get no fallback. An empty rectangle here tells PaintButton that the skin has no such
  // image, so it goes on to the next state.
  DisabledSkinRect = D.DisabledSkinRect;
  FocusedSkinRect = D.FocusedSkinRect;
  DisabledFontColor = D.DisabledFontColor;
  AnimateSkinRect = D.AnimateSkinRect;
  FrameCount = D.FrameCount;
  AnimateInterval = D.AnimateInterval;
  ShowFocus = D.ShowFocus;
  MenuMarkerRect = D.MenuMarkerRect;
  MenuMarkerActiveRect = D.MenuMarkerActiveRect;
  MenuMarkerDownRect = D.MenuMarkerDownRect;
  MenuMarkerFlatRect = D.MenuMarkerFlatRect;
  MenuMarkerTransparentColor = D.MenuMarkerTransparentColor;
  // The same chain as for the button images: normal to active, then active to down. The flat
  // marker is left as given, and DrawMenuMarker draws nothing when it is empty.
  if (IsRectEmpty(&MenuMarkerActiveRect)) MenuMarkerActiveRect = MenuMarkerRect;
  if (IsRectEmpty(&MenuMarkerDownRect)) MenuMarkerDownRect = MenuMarkerActiveRect;
  // A skin that gives disabled text the same colour as normal text would hide the disabled state,
  // so grey replaces it.
  if (DisabledFontColor == FontColor) DisabledFontColor = static_cast<TColor>(0x808080);
  GlowLayerPictureIndex = D.GlowLayerPictureIndex;
  GlowLayerMaskPictureIndex = D.GlowLayerMaskPictureIndex;
  GlowLayerOffsetLeft = D.GlowLayerOffsetLeft;
  GlowLayerOffsetRight = D.GlowLayerOffsetRight;
  GlowLayerOffsetTop = D.GlowLayerOffsetTop;
  GlowLayerOffsetBottom = D.GlowLayerOffsetBottom;
  GlowLayerShowOffsetX = D.GlowLayerShowOffsetX;
  GlowLayerShowOffsetY = D.GlowLayerShowOffsetY;
  GlowLayerAlphaBlendValue = D.GlowLayerAlphaBlendValue;
}

// N counts from 1. A strip wider than the normal image is cut from left to right, otherwise from
// top to bottom. With a strip from 0 to 300, a normal width of 100 and 3 frames, W is 100 and
// frame 2 spans 100 to 200. Integer division leaves any remainder at the end of the strip unused.
TRect TspButtonSkinLook::AnimationFrameRect(Integer N, const TRect& NormalRect) const {
  const TRect& A = AnimateSkinRect;
  // A strip of no frames cannot be cut: the whole strip stands in, never a division by zero.
  if (FrameCount <= 0) return A;
  if (RectWidth(A) > RectWidth(NormalRect)) {
    const Integer W = RectWidth(A) / FrameCount;
    return Rect(A.Left + (N - 1) * W, A.Top, A.Left + N * W, A.Bottom);
  }
  const Integer H = RectHeight(A) / FrameCount;
  return Rect(A.Left, A.Top + (N - 1) * H, A.Right, A.Top + N * H);
}

// Glyph numbers count from 1, and a state whose picture is beyond NumGlyphs falls through to a
// later test. An enabled, pressed button with 2 glyphs therefore shows glyph 1, and with 3 glyphs
// shows glyph 3.
Integer TspButtonSkinLook::GlyphNumber(Integer NumGlyphs, Boolean ADown, Boolean AMouseIn, Boolean AEnabled) {
  if (ADown && AMouseIn && NumGlyphs >= 3) return 3;
  if (AMouseIn && NumGlyphs >= 4) return 4;
  if (!AEnabled && NumGlyphs >= 2) return 2;
  return 1;
}

TColor TspButtonSkinLook::StateFontColor(Boolean AEnabled, Boolean UseSkinColor, TColor DefaultColor, Boolean ADown,
                                         Boolean AMouseIn) const {
  // DefaultColor replaces the skin's colours for an enabled button alone; a disabled one takes
  // DisabledFontColor whatever UseSkinColor says.
  if (AEnabled && !UseSkinColor) return DefaultColor;
  if (!AEnabled) return DisabledFontColor;
  if (ADown && AMouseIn) return DownFontColor;
  if (AMouseIn) return ActiveFontColor;
  return FontColor;
}

// Mode 0 stretches R over the whole of B, and modes 2 and 3 go through CreateStretchSkinImage. In
// other modes, or without a picture, B keeps its content, but TextRect is still set.
void TspButtonSkinLook::DrawFreeSizeImage(TBitmap* Picture, Integer ResizeMode, const TRect& ClRect, TBitmap* B,
                                          const TRect& R, TRect& TextRect) {
  if (Picture && ResizeMode == 0)
    B->Canvas()->CopyRect(Rect(0, 0, B->Width(), B->Height()), Picture->Canvas(), R);
  else if (Picture && (ResizeMode == 2 || ResizeMode == 3))
    CreateStretchSkinImage(B, Picture, R, ClRect, true);
  // The right and bottom edges move by as much as B exceeds the source image. For R 100 wide, B
  // 150 wide and ClRect.Right 95, the text ends at 145; left and top margins stay fixed.
  TextRect = ClRect;
  TextRect.Right += B->Width() - RectWidth(R);
  TextRect.Bottom += B->Height() - RectHeight(R);
}

Boolean TspButtonSkinLook::GlyphFromAction(TObject* Action, TBitmap* Glyph) {
  auto* A = dynamic_cast<TCustomAction*>(Action);
  // A glyph that already has a picture is kept, so an action cannot overwrite one set on the
  // button. True comes back only after an image was drawn.
  if (!A || !Glyph->Empty() || !A->ActionList()) return false;
  TCustomImageList* Images = A->ActionList()->Images();
  if (!Images || A->ImageIndex() < 0 || A->ImageIndex() >= Images->Count()) return false;
  Glyph->SetSize(Images->Width(), Images->Height());
  // A new bitmap has no defined background for the image to sit on, so it is filled with one flat
  // colour before drawing.
  Glyph->Canvas()->Brush()->SetColor(static_cast<TColor>(0xFF00FF));
  Glyph->Canvas()->FillRect(Rect(0, 0, Glyph->Width(), Glyph->Height()));
  Images->Draw(Glyph->Canvas(), 0, 0, A->ImageIndex(), true);
  return true;
}

TOwned<TTimer> TspButtonSkinLook::StartButtonTimer(Integer Interval, std::function<void()> Tick) {
  auto T = CreateOwned<TTimer>(nullptr);
  // A timer with interval 0 does not fire, so zero and negative values become 1 millisecond.
  T->SetInterval(static_cast<Cardinal>(std::max<Integer>(Interval, 1)));
  T->OnTimer = [Tick = std::move(Tick)](TObject*) { Tick(); };
  T->SetEnabled(true);
  return T;
}

TOwned<TTimer> TspButtonSkinLook::StartRepeatTimer(Integer RepeatInterval, std::function<void()> Click) {
  auto T = CreateOwned<TTimer>(nullptr);
  TTimer* Raw = T.get();
  T->SetInterval(500);
  // The first tick only ends the wait; every later one clicks.
  T->OnTimer = [Raw, RepeatInterval, Click = std::move(Click), Waiting = true](TObject*) mutable {
    if (Waiting) {
      Waiting = false;
      Raw->SetInterval(static_cast<Cardinal>(std::max<Integer>(RepeatInterval, 1)));
      return;
    }
    Click();
  };
  T->SetEnabled(true);
  return T;
}

// Returns true while a step was taken and false once Kf rests on Target. From 0 towards 1 it
// passes 0.2, 0.4, 0.6 and 0.8. The closing assignment removes rounding error, which matters to
// code comparing the factor with exactly 0 or 1.
Boolean TspButtonSkinLook::StepMorph(Double& Kf, Double Target) {
  if (Target == 1 && Kf < 1) {
    Kf += 0.2;
    return true;
  }
  if (Target == 0 && Kf > 0) {
    Kf -= 0.2;
    return true;
  }
  Kf = Target;
  return false;
}

// The result says whether to go on, and Changed whether Frame moved. Forward with Count 3, Frame
// goes 1, 2, 3 with true, then 4 with false; a further call changes nothing.
Boolean TspButtonSkinLook::StepAnimation(Integer& Frame, Boolean Forward, Integer Count, Boolean& Changed) {
  Changed = false;
  if (Forward) {
    if (Frame <= Count) {
      ++Frame;
      Changed = true;
    }
    return Frame <= Count;
  }
  if (Frame >= 0) {
    --Frame;
    Changed = true;
  }
  return Frame > 0;
}

void TspButtonSkinLook::DrawMenuMarker(TBitmap* Picture, TCanvas* C, const TRect& R, Boolean AActive, Boolean ADown,
                                       Boolean AFlat) const {
  if (!Picture) return;
  // Down outranks active, and active outranks flat.
  const TRect Src = ADown ? MenuMarkerDownRect
                    : AActive ? MenuMarkerActiveRect
                    : AFlat   ? MenuMarkerFlatRect
                              : MenuMarkerRect;
  const Integer W = RectWidth(Src), H = RectHeight(Src);
  if (W <= 0 || H <= 0) return;
  auto M = CreateOwned<TBitmap>();
  M->SetSize(W, H);
  M->Canvas()->CopyRect(Rect(0, 0, W, H), Picture->Canvas(), Src);
  // With a fixed mode the skin's own colour is made transparent, not one picked from the bitmap.
  M->SetTransparentMode(tmFixed);
  M->SetTransparentColor(MenuMarkerTransparentColor);
  M->SetTransparent(true);
  C->Draw(R.Left + RectWidth(R) / 2 - W / 2, R.Top + RectHeight(R) / 2 - H / 2, M.get());
}

void TspButtonSkinLook::PasteTrackPart(TBitmap* B, TBitmap* Picture, const TRect& TrackRect,
                                       const TRect& Dest) const {
  if (!Picture) return;
  TRect Src = TrackRect;
  // TrackRect is relative to the down image: with DownSkinRect.Left at 40, a track starting at 5
  // is read from 45 in the picture.
  OffsetRect(&Src, DownSkinRect.Left, DownSkinRect.Top);
  B->Canvas()->CopyRect(Dest, Picture->Canvas(), Src);
}

// Everything is drawn into an off-screen image and reaches Target in one step. While morphing, R,
// ADown and AMouseIn are ignored: the normal and active images are both drawn, and the blend is
// left in B.
void TspButtonSkinLook::PaintStates(TControl* Self, TCanvas* Target, const TspDrawStateImage& Draw,
                                    Boolean Morphing, Double MorphKf, const TRect& NormalRect, const TRect& R,
                                    Boolean ADown, Boolean AMouseIn, Boolean AlphaBlend, Byte AlphaValue) const {
  auto B = CreateControlImage(Self->Width(), Self->Height());
  if (Morphing) {
    auto B2 = CreateControlImage(Self->Width(), Self->Height());
    Draw(B.get(), NormalRect, false, false);
    Draw(B2.get(), ActiveSkinRect, false, true);
    MorphBitmaps(B.get(), B2.get(), MorphKind, MorphKf);
  } else {
    Draw(B.get(), R, ADown, AMouseIn);
  }
  if (AlphaBlend)
    DrawBlendedOverBackground(Self, B.get(), AlphaValue, Target);
  else
    Target->Draw(0, 0, B.get());
}

Integer TspButtonSkinLook::ButtonCharset(TspSkinData* SD, TFont* Default) {
  return SD && SD->ResourceStrData() ? SD->ResourceStrData()->CharSet() : Default->Charset();
}

void TspButtonSkinLook::SetStateFont(TCanvas* C, TspSkinData* SD, TFont* Default, Boolean UseSkinFont,
                                     Boolean UseSkinFontColor, Boolean AEnabled, Boolean ADown,
                                     Boolean AMouseIn) const {
  TFont* F = C->Font();
  if (UseSkinFont) {
    F->SetName(FontName);
    F->SetHeight(FontHeight);
    F->SetStyle(FontStyle);
  } else {
    F->Assign(Default);
  }
  // Charset and colour come after the font is chosen, because Assign would overwrite them with
  // those of Default.
  F->SetCharset(ButtonCharset(SD, Default));
  F->SetColor(StateFontColor(AEnabled, UseSkinFontColor, Default->Color(), ADown, AMouseIn));
  // A clear brush keeps text output from filling the background behind the letters.
  C->Brush()->SetStyle(bsClear);
}

void TspButtonSkinLook::SetPlainFont(TCanvas* C, TspSkinData* SD, TFont* Default, Boolean AEnabled) {
  C->Font()->Assign(Default);
  C->Font()->SetCharset(ButtonCharset(SD, Default));
  if (!AEnabled) C->Font()->SetColor(clBtnShadow);
}

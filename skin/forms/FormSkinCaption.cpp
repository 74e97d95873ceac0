// The caption object: its text area, font and text effects, its pictures stretched like
// the frame, the activation animation and morph, and the mouse (client-mode dragging).
#include "skin/forms/FormSkinCaption.h"

#include <algorithm>

#include "platform/ui/Forms.h"
#include "platform/win/DrawText.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "skin/core/bitmaps/spEffBmp.h"
#include "skin/core/bitmaps/spEffBmp_EffectKinds.h"
#include "skin/core/drawing/SPUtils.h"
#include "skin/forms/FormSkin.h"
#include "skin/forms/FormSkinLayerBorder.h"
#include "skin/forms/FormSkinQuickButtons.h"

namespace {

// A caption is one line, shown as it is ("&" marks nothing), left to right: the platform has
// no right-to-left reading order to mirror.
constexpr UINT CaptionTextFlags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;

// The bitmap comes back without a size: whoever fills it sets that, as ScaleCaptionPiece does
// before it copies. The caller owns it.
TOwned<TBitmap> CaptionWorkBitmap() {
  auto B = CreateOwned<TBitmap>();
  B->SetPixelFormat(pf24bit);
  return B;
}

// Rectangle R of Source scaled to W x H.
void ScaleCaptionPiece(TBitmap* Dest, TBitmap* Source, const TRect& R, Integer W, Integer H) {
  Dest->SetSize(W, H);
  Dest->Canvas()->CopyRect(Rect(0, 0, W, H), Source->Canvas(), R);
}

}  // namespace

TspSkinCaptionObject::TspSkinCaptionObject(TspFormSkin* AParent, TspDataSkinCaption* AData)
    : TspActiveSkinObject(AParent, AData) {
  // Without data the numeric fields keep the header's initial values; FrameCount 0, for example,
  // is enough to keep EnableAnimation false.
  if (!AData) return;
  FontName = AData->FontName;
  FontStyle = AData->FontStyle;
  FontHeight = AData->FontHeight;
  FontColor = AData->FontColor;
  ActiveFontColor = AData->ActiveFontColor;
  ShadowColor = AData->ShadowColor;
  ActiveShadowColor = AData->ActiveShadowColor;
  Shadow = AData->Shadow;
  Alignment = AData->Alignment;
  TextRct = AData->TextRct;
  DefaultCaption = AData->DefaultCaption;
  FrameRect = AData->FrameRect;
  ActiveFrameRect = AData->ActiveFrameRect;
  FrameLeftOffset = AData->FrameLeftOffset;
  FrameRightOffset = AData->FrameRightOffset;
  FrameTextRect = AData->FrameTextRect;
  LightColor = AData->LightColor;
  ActiveLightColor = AData->ActiveLightColor;
  Light = AData->Light;
  StretchEffect = AData->StretchEffect;
  AnimateSkinRect = AData->AnimateSkinRect;
  FrameCount = AData->FrameCount;
  AnimateInterval = AData->AnimateInterval;
  InActiveAnimation = AData->InActiveAnimation;
  FullFrame = AData->FullFrame;
  VistaGlowEffect = AData->VistaGlowEffect;
  VistaGlowInActiveEffect = AData->VistaGlowInActiveEffect;
  GlowEffect = AData->GlowEffect;
  GlowInActiveEffect = AData->GlowInActiveEffect;
  GlowSize = AData->GlowSize;
  GlowOffset = AData->GlowOffset;
  GlowColor = AData->GlowColor;
  GlowActiveColor = AData->GlowActiveColor;
  ReflectionEffect = AData->ReflectionEffect;
  ReflectionColor = AData->ReflectionColor;
  ReflectionActiveColor = AData->ReflectionActiveColor;
  ReflectionOffset = AData->ReflectionOffset;
  DividerRect = AData->DividerRect;
  DividerTransparent = AData->DividerTransparent;
  DividerTransparentColor = AData->DividerTransparentColor;
}

// The redraw comes even when the value is unchanged or CaptionText is showing the form's caption
// instead.
void TspSkinCaptionObject::SetTextValue(const String& AValue) {
  FTextValue = AValue;
  Parent->DrawSkinObject(this);
}

// True means that an animation can be shown, not that one is running: Draw also wants CurrentFrame
// within 1 to FrameCount.
Boolean TspSkinCaptionObject::EnableAnimation() const {
  // A strip without frames has nothing to show (and would divide by zero).
  return Skinned() && SD->EnableSkinEffects() && !IsNullRect(AnimateSkinRect) && FrameCount > 0 &&
         ActivePicture;
}

// On the layered border the object redraws itself. Otherwise the window is told to paint its whole
// non-client area, and SendMessage returns after that is done. A form without a window handle is
// left alone.
void TspSkinCaptionObject::RepaintCaption() {
  if (Parent->UseFullLayeredBorder())
    ReDraw();
  else if (Parent->FForm->HandleAllocated())
    SendMessage(Parent->FForm->Handle(), WM_NCPAINT, 0, 0);
}

String TspSkinCaptionObject::CaptionText() {
  // The object's own text needs both client mode and DefaultCaption off; on a frame with a
  // non-client area FTextValue is ignored. A form captioned "Editor" with a maximized child
  // "a.txt" gives "Editor - [a.txt]".
  String S = !Parent->SupportNCArea() && !DefaultCaption ? FTextValue : Parent->FForm->Caption();
  if (Parent->IsMDIMainForm())
    if (TCustomForm* Child = Parent->GetMaximizedMDIChild()) S += " - [" + Child->Caption() + "]";
  return S;
}

// Compares SkinRect with the corner points of the frame picture, the first match deciding. With
// both upper points at Y 30 and both lower ones at Y 100, a SkinRect from 0 to 25 gives 1, one
// from 105 to 130 gives 2, one from 0 to 130 gives 3 and one from 40 to 80 gives 4.
Integer TspSkinCaptionObject::Placement() const {
  if (RectWidth(ObjectRect) == RectWidth(SkinRect) && RectHeight(ObjectRect) == RectHeight(SkinRect)) return 0;
  if (!SD) return 4;
  if (SkinRect.Top <= SD->LTPoint.Y && SkinRect.Bottom < SD->RTPoint.Y) return 1;
  if (SkinRect.Top >= SD->LBPoint.Y && SkinRect.Bottom > SD->RBPoint.Y) return 2;
  if (SkinRect.Top <= SD->LTPoint.Y && SkinRect.Bottom > SD->LBPoint.Y) return 3;
  return 4;
}

// R may be SkinRect, ActiveSkinRect or an animation frame, but the fixed ends are worked out from
// SkinRect and the frame's corner points, so R has to share SkinRect's layout.
void TspSkinCaptionObject::MakeCaptionPicture(TBitmap* Dest, TBitmap* Source, const TRect& R) {
  const Integer W = RectWidth(ObjectRect), H = RectHeight(ObjectRect);
  const Integer Where = Placement();
  if (!Parent->IsSkinResizable()) return ScaleCaptionPiece(Dest, Source, R, W, H);
  if (Where <= 2) {
    Integer L = 0, Rt = 0;
    if (Where == 1) {
      // The ends are the parts of SkinRect outside the corner points. SkinRect from 10 to 190 with
      // corner points at X 40 and 150 gives L = 30 and Rt = 40; in an object 300 wide the 230
      // between them is filled from the middle.
      L = SD->LTPoint.X - SkinRect.Left;
      Rt = SkinRect.Right - SD->RTPoint.X;
    } else if (Where == 2) {
      L = SD->LBPoint.X - SkinRect.Left;
      Rt = SkinRect.Right - SD->RBPoint.X;
    }
    // A SkinRect that starts right of the left corner point gives a negative end, such as 40 - 60
    // = -20, which means no fixed end on that side.
    L = std::max<Integer>(L, 0);
    Rt = std::max<Integer>(Rt, 0);
    // Placement 0 ends here too, as its L and Rt were left at 0.
    if (L == 0 && Rt == 0) return ScaleCaptionPiece(Dest, Source, R, W, H);
    CreateHSkinImage(L, Rt, Dest, Source, R, W, H, StretchEffect);
    return;
  }
  // Full-height captions are measured against the left pair of corner points, those elsewhere
  // against the right pair. SkinRect from 0 to 200 with points at Y 30 and 170 keeps 30 rows at
  // the top and 30 at the bottom.
  Integer T = Where == 3 ? SD->LTPoint.Y - SkinRect.Top : SD->RTPoint.Y - SkinRect.Top;
  Integer B = Where == 3 ? SkinRect.Bottom - SD->LBPoint.Y : SkinRect.Bottom - SD->RBPoint.Y;
  T = std::max<Integer>(T, 0);
  B = std::max<Integer>(B, 0);
  if (T == 0 && B == 0) return ScaleCaptionPiece(Dest, Source, R, W, H);
  CreateVSkinImage(T, B, Dest, Source, R, W, H, StretchEffect);
}

// A strip taller than SkinRect holds its frames one below the other, any other strip side by side.
// FrameCount must not be 0, which EnableAnimation checks before Draw comes here.
TRect TspSkinCaptionObject::AnimationFrameRect(Integer Index) const {
  TRect R = AnimateSkinRect;
  if (RectHeight(SkinRect) < RectHeight(AnimateSkinRect)) {
    // Four frames in a strip 100 high that starts at 20 give bands of 25, so frame 3 covers 70 to
    // 95. The division drops a remainder: pixels left over at the strip's end belong to no frame.
    const Integer Band = RectHeight(AnimateSkinRect) / FrameCount;
    R.Top = AnimateSkinRect.Top + (Index - 1) * Band;
    R.Bottom = R.Top + Band;
  } else {
    const Integer Band = RectWidth(AnimateSkinRect) / FrameCount;
    R.Left = AnimateSkinRect.Left + (Index - 1) * Band;
    R.Right = R.Left + Band;
  }
  return R;
}

TRect TspSkinCaptionObject::TextArea() const {
  TRect R = TextRct;
  // An empty area is returned as it is, since adding the reserve and margins below would make it
  // look like a real one.
  if (IsNullRect(R)) return R;
  // The text keeps its distance from the right edge while the object grows: with SkinRect 200 wide
  // and TextRct.Right 180 the margin is 20, so an object 500 wide has its text end at 480.
  const Integer RightMargin = RectWidth(SkinRect) - TextRct.Right;
  R.Left += QuickButtonsReserve();
  R.Right = RectWidth(ObjectRect) - RightMargin;
  // Room for the plate's borders is taken off, so that a plate around the longest fitting text
  // stays inside the area. A plate 60 wide whose text part ends at 50 takes 10 off the right.
  if (!IsNullRect(FrameRect)) {
    R.Top += FrameTextRect.Top;
    R.Left += FrameTextRect.Left;
    R.Right -= RectWidth(FrameRect) - FrameTextRect.Right;
  }
  return R;
}

// The colour set here stays on the canvas font; DrawCaptionText reads it back as the colour to
// restore after the light and shadow copies.
void TspSkinCaptionObject::SetCaptionFont(TCanvas* Cnvs, Boolean AActive) {
  TFont* F = Cnvs->Font();
  F->SetName(FontName);
  F->SetStyle(FontStyle);
  F->SetHeight(FontHeight);
  F->SetColor(AActive ? ActiveFontColor : FontColor);
  if (SD && SD->ResourceStrData())
    F->SetCharset(SD->ResourceStrData()->CharSet());
  else
    F->SetCharset(Parent->DefCaptionFont()->Charset());
}

// Layers go down from back to front: plate, light copy, shadow copy, then the text with at most
// one effect. Area is relative to the object, and X and Y are added to reach the canvas: 0, 0 for
// a work bitmap, the object's corner when drawing straight on the frame.
void TspSkinCaptionObject::DrawCaptionText(TCanvas* Cnvs, Integer X, Integer Y, const TRect& Area,
                                          Boolean AActive, TCanvas* /*PaintCanvas*/) {
  // The application draws the caption itself: no plate and no text (its drawing goes on
  // top of the caption picture, see Draw).
  if (Parent->OnCaptionPaint) return;
  // S is a local copy, so shortening it to the area's width leaves the form's caption and
  // FTextValue whole.
  WideString S = CaptionText();
  if (S.empty() || IsNullRect(TextRct)) return;
  SetCaptionFont(Cnvs, AActive);
  // Fitted and placed by the width it is drawn at: "&" takes its room like any character.
  FitWideTextToWidth(Cnvs, S, RectWidth(Area), CaptionTextFlags);
  const Integer TW = WideTextWidth(Cnvs, S, CaptionTextFlags);
  const Integer TH = WideTextHeight(Cnvs, S, CaptionTextFlags);
  Integer TX = Area.Left;
  // Beside quick buttons the text is centred, whatever the skin's alignment.
  if (Parent->SupportNCArea() && Parent->QuickButtons()->Count() > 0)
    TX = Area.Left + RectWidth(Area) / 2 - TW / 2;
  else if (Alignment == taRightJustify)
    TX = Area.Right - TW;
  else if (Alignment == taCenter)
    TX = Area.Left + RectWidth(Area) / 2 - TW / 2;
  // Centred by halves: an area from 4 to 24 and text 14 high give 4 + 10 - 7 = 7.
  Integer TY = Area.Top + RectHeight(Area) / 2 - TH / 2;
  TX += X;
  TY += Y;
  // With a clear brush the text is written without a filled background, so the picture beneath
  // stays visible between the letters.
  Cnvs->Brush()->SetStyle(bsClear);

  // The plate behind the text.
  if (!IsNullRect(FrameRect) && ActivePicture) {
    // The height, end offsets and text insets come from FrameRect's fields for both looks, so
    // ActiveFrameRect needs the same layout.
    const TRect Source = AActive && !IsNullRect(ActiveFrameRect) ? ActiveFrameRect : FrameRect;
    // The plate grows with the text and keeps its borders: 60 wide with a text part of 40 and text
    // of 100 gives 60 + 100 - 40 = 120. A full plate spans the object less ButtonsOffset at both
    // ends.
    const Integer W = FullFrame ? RectWidth(ObjectRect) - 2 * SD->ButtonsOffset
                                : RectWidth(FrameRect) + TW - RectWidth(FrameTextRect);
    // An object narrower than the two offsets leaves no width; the plate is then left out and the
    // text still written.
    if (W > 0) {
      auto Plate = CaptionWorkBitmap();
      CreateHSkinImage(FrameLeftOffset, FrameRightOffset, Plate.get(), ActivePicture, Source, W,
                       RectHeight(FrameRect), false);
      if (FullFrame)
        Cnvs->Draw(X + SD->ButtonsOffset, TY - FrameTextRect.Top, Plate.get());
      else
        Cnvs->Draw(TX - FrameTextRect.Left, TY - FrameTextRect.Top, Plate.get());
      Cnvs->Brush()->SetStyle(bsClear);
    }
  }

  const TColor TextColour = Cnvs->Font()->Color();
  // Writes the text once, shifted by DX and DY. The rectangle starts empty and DT_CALCRECT grows
  // it to the text's size before the real drawing. The font colour is put back so that the main
  // text does not take the copy's colour.
  const auto Copy = [&](Integer DX, Integer DY, TColor Colour) {
    TRect R = Rect(TX + DX, TY + DY, TX + DX, TY + DY);
    Cnvs->Font()->SetColor(Colour);
    DrawWideText(Cnvs, S, R, CaptionTextFlags | DT_CALCRECT);
    DrawWideText(Cnvs, S, R, CaptionTextFlags);
    Cnvs->Font()->SetColor(TextColour);
  };
  // Both copies go down before the text, which covers them except for a one-pixel rim: light at
  // the upper left, shadow at the lower right.
  if (Light) Copy(-1, -1, AActive ? ActiveLightColor : LightColor);
  if (Shadow) Copy(1, 1, AActive ? ActiveShadowColor : ShadowColor);

  TRect TR = Rect(TX, TY, TX, TY);
  DrawWideText(Cnvs, S, TR, CaptionTextFlags | DT_CALCRECT);
  const TColor Glow = AActive ? GlowActiveColor : GlowColor;
  // The first match wins: reflection, then the halo, then the plain glow. Reflection applies to
  // both looks, while the glows need their own flag for an inactive caption; a halo without that
  // flag lets the plain glow have its turn.
  if (ReflectionEffect)
    DrawReflectionTextW(Cnvs, TR, S, static_cast<Integer>(CaptionTextFlags), ReflectionOffset,
                        AActive ? ReflectionActiveColor : ReflectionColor);
  else if (VistaGlowEffect && (AActive || VistaGlowInActiveEffect))
    DrawWideHaloText(Cnvs, TR, S, static_cast<Integer>(CaptionTextFlags), Glow);
  else if (GlowEffect && (AActive || GlowInActiveEffect))
    DrawGlowTextW(Cnvs, TR, S, static_cast<Integer>(CaptionTextFlags), GlowOffset, Glow, GlowSize);
  else
    DrawWideText(Cnvs, S, TR, CaptionTextFlags);
}

TOwned<TBitmap> TspSkinCaptionObject::ComposedPicture(TBitmap* Source, const TRect& R, const TRect& Area,
                                                      Boolean AActive, TCanvas* PaintCanvas) {
  // The bitmap's origin is the object's top-left corner, hence the offsets 0, 0 for the text. The
  // bitmap passes to the caller.
  auto B = CaptionWorkBitmap();
  MakeCaptionPicture(B.get(), Source, R);
  DrawCaptionText(B->Canvas(), 0, 0, Area, AActive, PaintCanvas);
  return B;
}

void TspSkinCaptionObject::PutPicture(TCanvas* Cnvs, TBitmap* Image, Boolean WithInActiveEffect) {
  if (WithInActiveEffect) {
    auto E = CreateOwned<TspEffectBmp>(Image->Handle());
    vantrel::skin::ApplyInActiveEffect(E.get(), SD->InActiveEffect);
    E->Draw(Cnvs->Handle(), ObjectRect.Left, ObjectRect.Top);
    return;
  }
  Cnvs->Draw(ObjectRect.Left, ObjectRect.Top, Image);
}

// Tries the cases in order: a running animation frame, text straight on the frame, the active or
// fading picture, a redraw by itself, and last the text alone over the frame painted before. The
// order matters, since an animation frame has to win over the plain looks.
void TspSkinCaptionObject::Draw(TCanvas* Cnvs, Boolean UpDate) {
  if (!Skinned()) return;
  // The caption's look follows the form's activation, not the pointer: MouseEnter and MouseLeave
  // here leave Active alone.
  Active = Parent->GetFormActive();
  const TRect Area = TextArea();
  const Boolean NCMode = Parent->SupportNCArea();
  const Integer W = RectWidth(ObjectRect), H = RectHeight(ObjectRect);
  // The quick buttons, the divider and what the application draws on the caption lie on
  // top of whatever the caption shows.
  const auto Finish = [&] {
    DrawQuickButtons(Cnvs);
    if (Parent->OnCaptionPaint) Parent->OnCaptionPaint(Cnvs, ObjectRect, Active);
  };
  if (W <= 0 || H <= 0) return;
  // The look the frame shows for the caption when it is not active: the inactive frame
  // picture where the skin has one.
  TBitmap* InActiveSource = SkinRectInAPicture ? ActivePicture : Picture;
  // The swap is made just when SkinRect refers to the main frame picture; a caption with a picture
  // of its own, or with SkinRect in the active picture, keeps that source.
  if (!Active && !SkinRectInAPicture && Picture == SD->FPicture.get() && !SD->FInActivePicture->Empty())
    InActiveSource = SD->FInActivePicture.get();

  if (EnableAnimation() && CurrentFrame >= 1 && CurrentFrame <= FrameCount) {
    // The text keeps the look of the state being left until the last frame.
    auto B = CaptionWorkBitmap();
    const TRect Frame = AnimationFrameRect(CurrentFrame);
    // With a non-client area the frame keeps fixed ends horizontally alone, so placements 0, 3 and
    // 4 are scaled whole. MakeCaptionPicture would keep the top and bottom ends for 3 and 4.
    if (NCMode) {
      const Integer Where = Placement();
      Integer L = 0, Rt = 0;
      if (Where == 1) {
        L = std::max<Integer>(SD->LTPoint.X - SkinRect.Left, 0);
        Rt = std::max<Integer>(SkinRect.Right - SD->RTPoint.X, 0);
      } else if (Where == 2) {
        L = std::max<Integer>(SD->LBPoint.X - SkinRect.Left, 0);
        Rt = std::max<Integer>(SkinRect.Right - SD->RBPoint.X, 0);
      }
      if (L == 0 && Rt == 0)
        ScaleCaptionPiece(B.get(), ActivePicture, Frame, W, H);
      else
        CreateHSkinImage(L, Rt, B.get(), ActivePicture, Frame, W, H, StretchEffect);
    } else {
      MakeCaptionPicture(B.get(), ActivePicture, Frame);
    }
    // Active already holds the new state, so !Active is the state being left.
    DrawCaptionText(B->Canvas(), 0, 0, Area, !Active, Cnvs);
    PutPicture(Cnvs, B.get(), false);
    return Finish();
  }

  // Drawn by itself (UpDate) the text needs the picture beneath it first: below.
  if (NCMode && IsNullRect(ActiveSkinRect) && !UpDate) {
    DrawCaptionText(Cnvs, ObjectRect.Left, ObjectRect.Top, Area, Active, Cnvs);
    return Finish();
  }

  // An inactive caption still comes here while its fade runs: at MorphKf 0.4 the two pictures are
  // mixed, at 0 it falls through to the inactive drawing below.
  if (!IsNullRect(ActiveSkinRect) && ActivePicture && (Active || (MorphKf() != 0 && EnableMorphing()))) {
    TOwned<TBitmap> ActiveImage = ComposedPicture(ActivePicture, ActiveSkinRect, Area, true, Cnvs);
    // The finished active look needs no second picture. Active with MorphKf 0 counts as finished
    // only when morphing is off; with morphing on it is the start of the fade.
    if (Active && (MorphKf() == 1 || (MorphKf() == 0 && !EnableMorphing()))) {
      PutPicture(Cnvs, ActiveImage.get(), false);
      return Finish();
    }
    TOwned<TBitmap> Normal = ComposedPicture(InActiveSource, SkinRect, Area, false, Cnvs);
    auto NormalEffect = CreateOwned<TspEffectBmp>(Normal->Handle());
    auto ActiveEffect = CreateOwned<TspEffectBmp>(ActiveImage->Handle());
    // The mix ends up in NormalEffect, which is the one drawn. The inactive effect comes after it
    // and so covers the mixed picture as a whole.
    vantrel::skin::MorphByKind(NormalEffect.get(), ActiveEffect.get(), MorphKind, MorphKf());
    if (Parent->GetAutoRenderingInActiveImage() && !Active)
      vantrel::skin::ApplyInActiveEffect(NormalEffect.get(), SD->InActiveEffect);
    NormalEffect->Draw(Cnvs->Handle(), ObjectRect.Left, ObjectRect.Top);
    return Finish();
  }

  if (UpDate) {
    // Drawn by itself over the painted frame: the picture under the text goes down
    // first, so a changed text never lands on the old one.
    if (!InActiveSource || InActiveSource->Empty()) return Finish();
    // Active can be true here, for a caption without an active picture: the text then takes its
    // active colours over the SkinRect picture.
    TOwned<TBitmap> Image = ComposedPicture(InActiveSource, SkinRect, Area, Active, Cnvs);
    PutPicture(Cnvs, Image.get(), !Active && Parent->GetAutoRenderingInActiveImage());
    return Finish();
  }
  DrawCaptionText(Cnvs, ObjectRect.Left, ObjectRect.Top, Area, Active, Cnvs);
  Finish();
}

void TspSkinCaptionObject::MouseEnter() {
  FMouseIn = true;
  Parent->DoMouseEnterEvent(IDName);
}

void TspSkinCaptionObject::MouseLeave() {
  FMouseIn = false;
  Parent->DoMouseLeaveEvent(IDName);
  if (!QuickButtonsPresent()) return;
  // Both indices are cleared before the test, so it starts with no button remembered as hot.
  ActiveQuickButton = -1;
  OldActiveQuickButton = -1;
  TestActiveQuickButton(-1, -1);
}

void TspSkinCaptionObject::MouseMove(Integer X, Integer Y) {
  Parent->DoMouseMoveEvent(IDName, X, Y, ObjectRect);
  if (QuickButtonsPresent()) TestActiveQuickButton(X, Y);
}

void TspSkinCaptionObject::MouseDown(Integer X, Integer Y, TMouseButton Button) {
  // Dragging is for client mode, and a maximized form stays where it is. MouseUp calls
  // StopDragging whatever the window state, so a form maximized during the press is still let go.
  if (!Parent->SupportNCArea() && Parent->WindowState() != wsMaximized) Parent->StartDragging(X, Y);
  Parent->DoMouseDownEvent(IDName, X, Y, ObjectRect, Button);
  if (QuickButtonsPresent()) QuickButtonDown(X, Y, Button);
}

void TspSkinCaptionObject::MouseUp(Integer X, Integer Y, TMouseButton Button) {
  if (!Parent->SupportNCArea()) Parent->StopDragging();
  Parent->DoMouseUpEvent(IDName, X, Y, ObjectRect, Button);
  if (!Parent->SupportNCArea()) return;
  if (QuickButtonsPresent() && Button == mbLeft) {
    QuickButtonUp(X, Y);
  } else if (QuickButtonsPresent()) {
    // Another button's release clicks nothing but brings ActiveQuickButton up to date, because the
    // test for the system menu below reads it.
    TestActiveQuickButton(X, Y);
  } else {
    ActiveQuickButton = -1;
  }
  if (Button != mbRight || !Parent->FullLayeredBorderShown()) return;
  // The capture is given up before the menu opens, and also when the menu is disabled or a quick
  // button is under the pointer.
  Parent->BorderLayer()->MouseCaptureObject = -1;
  if (!Parent->DisableSystemMenu() && ActiveQuickButton == -1) {
    TPoint P;
    // The menu is placed at the cursor's screen position, not at X and Y, which are relative to
    // the window.
    GetCursorPos(&P);
    Parent->PopupSystemMenu(P.X, P.Y);
  }
}

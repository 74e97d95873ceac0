// The panel's looks: the plain frame and caption band, the skinned caption with its check
// picture, arrow and frame picture, and the transparent group frame.
#include <typeinfo>

#include "skin/controls/SkinCtrls.h"
#include "skin/core/drawing/SPUtils.h"

namespace {

// Rectangle R of Source drawn at (X, Y) with the colour of its bottom-left pixel left out.
void DrawTransparentPiece(TCanvas* C, TBitmap* Source, const TRect& R, Integer X, Integer Y) {
  const Integer W = RectWidth(R), H = RectHeight(R);
  // An empty rectangle, such as a check picture the skin does not define, draws nothing.
  if (!Source || W <= 0 || H <= 0) return;
  // The piece needs a bitmap of its own, because automatic transparency takes its colour from a
  // corner of the bitmap being drawn, not of the whole skin picture.
  auto Piece = CreateOwned<TBitmap>();
  Piece->SetPixelFormat(pf24bit);
  Piece->SetSize(W, H);
  Piece->Canvas()->CopyRect(Rect(0, 0, W, H), Source->Canvas(), R);
  Piece->SetTransparent(true);
  Piece->SetTransparentMode(tmAuto);
  C->Draw(X, Y, Piece.get());
}

// Direction codes for DrawArrow: the panel shows the up arrow while open and the down arrow while
// rolled up.
constexpr Integer PanelArrowUp = 3;
constexpr Integer PanelArrowDown = 4;

}  // namespace

// Prepares a canvas for measuring as well as drawing the caption. The skin branch leaves the font
// colour alone and the other brings in the default font's colour, so callers that need a certain
// colour set it afterwards.
void TspSkinPanel::SetCaptionFont(TCanvas* C) {
  if (FIndex != -1 && FUseSkinFont) {
    C->Font()->SetName(FontName);
    C->Font()->SetHeight(FontHeight);
    C->Font()->SetStyle(FontStyle);
  } else {
    C->Font()->Assign(FDefaultFont.get());
  }
  // Comes last because Assign would overwrite the character set.
  C->Font()->SetCharset(SkinTextCharset(FSD, FDefaultFont.get()));
}

Boolean TspSkinPanel::HasListImage() const {
  // An index outside the list counts as no image, and the glyph is then used if there is one.
  return FCaptionImageList && FCaptionImageIndex >= 0 && FCaptionImageIndex < FCaptionImageList->Count();
}

Integer TspSkinPanel::CaptionImageWidth() const {
  if (HasListImage()) return FCaptionImageList->Width();
  // The glyph bitmap holds its states side by side: 32 pixels with FNumGlyphs 2 give an image 16
  // wide. A count of zero or less is treated as 1 to avoid dividing by it.
  if (!FGlyph->Empty()) return FGlyph->Width() / (FNumGlyphs > 0 ? FNumGlyphs : 1);
  return 0;
}

Integer TspSkinPanel::CaptionImageHeight() const {
  if (HasListImage()) return FCaptionImageList->Height();
  if (!FGlyph->Empty()) return FGlyph->Height();
  return 0;
}

// Measures with the font already selected on C, so the caption font must be set before this call.
Integer TspSkinPanel::CaptionContentWidth(TCanvas* C) {
  Integer W = C->TextWidth(Caption());
  // A glyph makes room for the picture really drawn: the list's image when there is one.
  if (!FGlyph->Empty()) W += CaptionImageWidth() + FSpacing;
  return W;
}

void TspSkinPanel::DrawCaptionImage(TCanvas* C, Integer X, Integer Y) {
  if (HasListImage()) {
    FCaptionImageList->Draw(C, X, Y, FCaptionImageIndex, Enabled());
  } else if (!FGlyph->Empty()) {
    // The second picture is used for a disabled panel only when the strip holds exactly two;
    // otherwise the first one is drawn.
    const Integer Num = (!Enabled() && FNumGlyphs == 2) ? 2 : 1;
    DrawGlyph(C, X, Y, FGlyph.get(), FNumGlyphs, Num);
  }
}

void TspSkinPanel::DrawDefaultImage(TBitmap* B) {
  TspSkinCustomControl::DrawDefaultImage(B);
  TCanvas* C = B->Canvas();
  const Integer W = Width(), H = Height();
  switch (FBorderStyle) {
    case bvFrame: Draw3DFrame(C, Rect(0, 0, W, H), clBtnShadow, clBtnShadow); break;
    case bvRaised: Draw3DFrame(C, Rect(0, 0, W, H), clBtnHighlight, clBtnShadow); break;
    case bvLowered: Draw3DFrame(C, Rect(0, 0, W, H), clBtnShadow, clBtnHighlight); break;
    case bvNone: break;
  }
  if (!FCaptionMode) return;
  TRect R;
  const Integer CH = FDefaultCaptionHeight;
  if (FBorderStyle != bvNone) {
    // With W and H 150 and CH 20, the band is (1, 1, 149, 20), or (1, 129, 149, 149) at the bottom
    // in ribbon style.
    R = FRibbonStyle ? Rect(1, H - CH - 1, W - 1, H - 1) : Rect(1, 1, W - 1, CH);
    Draw3DFrame(C, R, clBtnShadow, clBtnHighlight);
    R = Rect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
    Draw3DFrame(C, R, clBtnHighlight, clBtnShadow);
  } else {
    R = FRibbonStyle ? Rect(0, H - CH, W, H) : Rect(0, 0, W, CH);
    Draw3DFrame(C, R, clBtnShadow, clBtnShadow);
    R = Rect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
    Draw3DFrame(C, R, clBtnHighlight, clBtnFace);
  }
  // Steps inside the second frame line, so that the text is clipped clear of both.
  R = Rect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
  // Reserves room at the left for the check box and at the right for the arrow before the text is
  // placed. In a bordered panel R.Left goes from 3 to 23, while the box covers 5 to 19.
  if (FCheckedMode) R.Left += 20;
  if (FRollUpMode) R.Right -= 10;
  C->Font()->Assign(FDefaultFont.get());
  C->Font()->SetCharset(SkinTextCharset(FSD, FDefaultFont.get()));
  const String Text = Caption();
  const Integer TY = R.Top + RectHeight(R) / 2 - C->TextHeight(Text) / 2;
  const Integer CW = CaptionContentWidth(C);
  // CW covers the text and any glyph room, so they are aligned as one block. With R from 23 to 147
  // and CW 60, centring gives 23 + 2 + 62 - 30 = 57.
  Integer TX = R.Left + 2;
  if (FDefaultAlignment == taRightJustify)
    TX = R.Right - CW;
  else if (FDefaultAlignment == taCenter)
    TX = R.Left + 2 + RectWidth(R) / 2 - CW / 2;
  if (FCheckedMode) {
    const TRect Box = Bounds(5, R.Top + RectHeight(R) / 2 - 7, 14, 14);
    Draw3DFrame(C, Box, clBtnShadow, clBtnShadow);
    if (FChecked) DrawCheckImage(C, Box.Left + 3, Box.Top + 2, clBtnText);
  }
  Integer IX = 0, IY = 0;
  const Integer IW = CaptionImageWidth();
  if (IW > 0) {
    IY = R.Top + RectHeight(R) / 2 - CaptionImageHeight() / 2;
    // The image takes the place where the text would have begun, and the text moves right by the
    // image width and the spacing.
    IX = TX;
    TX += IW + FSpacing;
  }
  // A clear brush keeps TextRect from filling the band behind the letters.
  C->Brush()->SetStyle(bsClear);
  C->TextRect(R, TX, TY, Text);
  if (IW > 0) DrawCaptionImage(C, IX, IY);
  if (FRollUpMode)
    DrawArrow(C, Rect(R.Right, R.Top, R.Right + 10, R.Bottom), clBtnText, FRollUpState ? PanelArrowDown : PanelArrowUp);
}

Boolean TspSkinPanel::ComposesEveryPixel() {
  // Only a panel of this very kind draws as DrawSkinImage below; the kinds built on it draw
  // images of their own.
  if (typeid(*this) != typeid(TspSkinPanel) || FIndex == -1) return false;
  // Mirrors the tile case at the top of DrawSkinImage, and the next test mirrors its blended case.
  // A new path there that does not start with the nine pieces has to be excluded here too.
  if (FBorderStyle == bvNone && ResizeMode == 1 && !FCaptionMode && !StretchEffect) return false;
  if (FAlphaBlend && FForceBackground && ResizeMode == 1) return false;
  // The nine pieces DrawSkinImage starts with.
  return ComposedImageCoversAll(Picture, SkinRect, Width(), Height(), !FForceBackground);
}

Boolean TspSkinPanel::PaintsOnlyNinePieces() {
  // The cases in which Paint composes the whole image and draws it unblended; the caption
  // band stays out when there is a caption to draw on it.
  if (FIndex == -1 || FTransparentMode || FForceBackground || FAlphaBlend) return false;
  // Without stretching, Paint draws an existing background picture itself. With StretchEffect on,
  // its stretch case comes before the picture, so the picture does not matter.
  if (!StretchEffect && BGPictureIndex != -1 && SkinActivePicture(FSD, BGPictureIndex)) return false;
  // The reverse of the early return in DrawSkinImage: a caption that would be drawn there rules
  // out this shortcut.
  if (!Caption().empty() && !IsNullRect(CaptionRect) && RectWidth(CaptionRect) > 0) return false;
  // Drawing the pieces directly matches drawing a finished bitmap only under a plain copy, so
  // another copy mode keeps the composed path.
  return Canvas()->CopyMode() == cmSrcCopy && ComposesEveryPixel();
}

void TspSkinPanel::PaintNinePiecesStraight() {
  Integer W = Width(), H = Height();
  CalcSize(W, H);
  // No caption is drawn on this path, but MouseUp still needs NewCaptionRect for its hit test.
  if (ResizeMode < 1)
    NewCaptionRect = CaptionRect;
  else
    CalcNewRect(CaptionRect, NewCaptionRect);
  DrawNinePiecesOn(Canvas(), Picture, SkinRect, Width(), Height());
}

void TspSkinPanel::DrawSkinImage(TBitmap* B) {
  if (FBorderStyle == bvNone && ResizeMode == 1 && !FCaptionMode && !StretchEffect) {
    PaintClientTile(B->Canvas(), false);
    return;
  }
  if (FAlphaBlend && FForceBackground && ResizeMode == 1)
    // A blended panel has no direct path: compose frame and client here.
    ComposeImage(B, Picture, SkinRect, Width(), Height(), true);
  else
    TspSkinCustomControl::DrawSkinImage(B);
  // Worked out before the return for an empty caption, so that the caption band can still be
  // clicked.
  if (ResizeMode < 1)
    NewCaptionRect = CaptionRect;
  else
    CalcNewRect(CaptionRect, NewCaptionRect);
  const String Text = Caption();
  // Without text the check picture, arrow and frame are left out as well.
  if (Text.empty() || IsNullRect(CaptionRect) || RectWidth(CaptionRect) <= 0) return;
  TCanvas* C = B->Canvas();
  TRect R = NewCaptionRect;
  // The arrow takes 10 of these pixels and 2 stay free at the right end.
  if (FRollUpMode) R.Right -= 12;
  if (FCheckedMode) {
    const TRect Pic = FChecked ? CheckImageRect : UnCheckImageRect;
    DrawTransparentPiece(C, Picture, Pic, R.Left, R.Top + RectHeight(R) / 2 - RectHeight(Pic) / 2);
    R.Left += RectWidth(Pic) + 2;
  }
  SetCaptionFont(C);
  // Has to follow SetCaptionFont, which may have assigned the default font with its own colour.
  C->Font()->SetColor(FontColor);
  const Integer TY = R.Top + RectHeight(R) / 2 - C->TextHeight(Text) / 2;
  const Integer CW = CaptionContentWidth(C);
  const Integer TextW = C->TextWidth(Text);
  Integer TX = R.Left;
  if (Alignment == taRightJustify)
    TX = R.Right - CW;
  else if (Alignment == taCenter)
    TX = R.Left + RectWidth(R) / 2 - CW / 2;
  const Integer IW = CaptionImageWidth();
  Integer IX = 0, IY = 0;
  if (IW > 0) {
    IY = R.Top + RectHeight(R) / 2 - CaptionImageHeight() / 2;
    // In the default position image and text move as one block. Otherwise the image stays at the
    // left edge and the text is aligned by its own width, with IntMax keeping it off the image:
    // with R from 0 to 200, an image of 16, spacing 2 and text of 190, right alignment would give
    // 10, so 2 + 16 + 2 = 20 is used.
    if (FImagePosition == spipDefault) {
      IX = TX;
      TX += IW + FSpacing;
    } else {
      IX = R.Left + 2;
      TX = IX + IW + FSpacing;
      if (Alignment == taRightJustify)
        TX = IntMax(R.Right - TextW, IX + IW + FSpacing);
      else if (Alignment == taCenter)
        TX = IntMax(R.Left + RectWidth(R) / 2 - TextW / 2, IX + IW + FSpacing);
    }
  }
  if (FRollUpMode) {
    const TRect A = Rect(R.Right, R.Top, R.Right + 10, R.Bottom);
    // The mark's background goes down first, as the arrow is drawn over it.
    if (!IsNullRect(MarkFrameRect) && Picture)
      C->CopyRect(Bounds(A.Left, A.Top, RectWidth(MarkFrameRect), RectHeight(MarkFrameRect)), Picture->Canvas(),
                  MarkFrameRect);
    DrawArrow(C, A, FontColor, FRollUpState ? PanelArrowDown : PanelArrowUp);
  }
  if (!IsNullRect(FrameRect) && Picture) {
    // D is the part of the frame picture outside its text area. A frame of 40 with a text area of
    // 30 gives D = 10, so text of 60 needs a frame of 70.
    const Integer D = RectWidth(FrameRect) - RectWidth(FrameTextRect);
    auto Frame = CreateOwned<TBitmap>();
    Frame->SetPixelFormat(pf24bit);
    CreateHSkinImage(FrameLeftOffset, FrameRightOffset, Frame.get(), Picture, FrameRect, D + TextW,
                     RectHeight(FrameRect), false);
    Integer FX = TX;
    if (Alignment == taLeftJustify) {
      FX = TX;
      TX = FX + FrameTextRect.Left;
    } else if (Alignment == taRightJustify) {
      // Moving the frame left by D keeps its right edge at the old end of the text, and the image
      // moves by the same amount to stay clear of it.
      FX = TX - D;
      TX = FX + FrameTextRect.Left;
      IX -= D;
    } else {
      FX = TX - FrameTextRect.Left - 2;
      IX -= FrameTextRect.Left;
      TX -= 2;
    }
    // Drawn before the text and image so that they lie on top.
    C->Draw(FX, CaptionRect.Top, Frame.get());
  }
  C->Brush()->SetStyle(bsClear);
  C->TextRect(R, TX, TY, Text);
  if (IW > 0) DrawCaptionImage(C, IX, IY);
}

void TspSkinPanel::DrawGroupFrame(TCanvas* C) {
  C->Pen()->SetColor(FSD->SkinColors()->cBtnShadow());
  C->Pen()->SetWidth(1);
  C->Brush()->SetStyle(bsClear);
  SetCaptionFont(C);
  const String Text = Caption();
  const Integer TH = C->TextHeight(Text);
  TRect R = Rect(5, 0, Width(), TH + 5);
  // The whole top row from X 5 becomes the clickable caption that MouseUp tests.
  NewCaptionRect = R;
  Integer X = 5;
  if (FCheckedMode) {
    const TRect Pic = FChecked ? CheckImageRect : UnCheckImageRect;
    DrawTransparentPiece(C, Picture, Pic, 5, R.Top + RectHeight(R) / 2 - RectHeight(Pic) / 2);
    // The check picture starts at 5, so this leaves a gap of 5 pixels after it.
    X = RectWidth(Pic) + 10;
  }
  Integer TextStart = X;
  if (const Integer IW = CaptionImageWidth(); IW > 0) {
    DrawCaptionImage(C, X, R.Top + RectHeight(R) / 2 - CaptionImageHeight() / 2);
    TextStart = X + IW + 2;
  }
  R = Rect(TextStart, 0, Width(), TH + 5);
  // The skin's standard label colour replaces this one when the skin has such an entry.
  TColor Colour = FSD->SkinColors()->cBtnText();
  const Integer LabelIndex = FSD->GetControlIndex("stdlabel");
  if (LabelIndex != -1)
    if (auto* L = dynamic_cast<TspDataSkinStdLabelControl*>(FSD->CtrlList.Items(LabelIndex))) Colour = L->FontColor;
  C->Font()->SetColor(Colour);
  DrawSingleLineText(C, Text, R);
  const Integer TW = C->TextWidth(Text);
  // The frame's top line runs through the middle of the caption row: a text height of 13 gives a
  // row of 18 and Y = 9.
  const Integer Y = RectHeight(R) / 2;
  if (FRollUpMode) {
    DrawArrow(C, Rect(R.Left + TW + 3, R.Top, R.Left + TW + 10, R.Bottom), Colour,
              FRollUpState ? PanelArrowDown : PanelArrowUp);
    // The top line resumes past the arrow, so it does not cross the caption.
    C->MoveTo(R.Left + TW + 12, Y);
  } else {
    C->MoveTo(R.Left + TW + 3, Y);
  }
  C->LineTo(Width(), Y);
  // A short stub left of the caption; the remaining lines then go down the right side, along the
  // bottom and back up the left side to this height.
  C->MoveTo(0, Y);
  C->LineTo(4, Y);
  C->MoveTo(Width() - 1, Y);
  C->LineTo(Width() - 1, Height() - 1);
  C->LineTo(0, Height() - 1);
  C->LineTo(0, Y);
}

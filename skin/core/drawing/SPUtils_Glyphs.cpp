// Glyph and caption drawing shared by the skinned buttons: the layout rule, the four
// drawers (image list or glyph strip, with or without glow), colour markers, and the small
// text helpers (end ellipsis, wide-string drawing and measuring, centred text).
#include "platform/rtl/Utf8.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/ImgList.h"
#include "platform/win/DrawText.h"
#include "skin/core/drawing/SPUtils.h"
#include "skin/core/bitmaps/spEffBmp.h"


// Places and paints a button's picture and caption, and fits, measures and draws text. The four
// public drawers pack their picture into a TGlyphSource and hand it to DrawGlyphCaption, which
// sizes glyph and caption, gets their top left corners from CalcGlyphAndTextLayout, then paints
// glow, caption, glyph and colour marker in that order. The layout step is plain arithmetic that
// writes only its four out parameters. The text helpers stand apart from this: ellipsis fitting
// works through a measuring callback, and the wide-text measuring goes through DrawWideText.
void CalcGlyphAndTextLayout(TspButtonLayout Layout, const TRect& R, Integer GlyphWidth,
                            Integer GlyphHeight, Integer TextWidth, Integer TextHeight,
                            Integer Spacing, Integer Margin, Integer& TextX, Integer& TextY,
                            Integer& GlyphX, Integer& GlyphY) {
  const Integer GW = GlyphWidth, GH = GlyphHeight, TW = TextWidth, TH = TextHeight;
  const Integer CX = R.Left + RectWidth(R) / 2, CY = R.Top + RectHeight(R) / 2;
  // Without a glyph there is nothing to keep a distance from, and a leftover gap would push the
  // caption off centre.
  if (GW == 0) Spacing = 0;
  // A margin of -1 centres glyph and caption together as one block; other values are the glyph's
  // distance from its edge of R.
  if (Margin == -1) {
    switch (Layout) {
      case blGlyphLeft:
      case blGlyphRight: {
        // Half the width of the block. With GW 16, TW 40, Spacing 4 and CX 50, B is 30, the glyph
        // starts at 20 and the text at 40. An odd total loses its last pixel from the gap: TW 41
        // puts the text at 39, 3 pixels after the glyph.
        const Integer B = (GW + TW + Spacing) / 2;
        if (Layout == blGlyphLeft) {
          GlyphX = CX - B;
          TextX = CX + B - TW;
        } else {
          TextX = CX - B;
          GlyphX = CX + B - GW;
        }
        GlyphY = CY - GH / 2;
        TextY = CY - TH / 2;
        break;
      }
      case blGlyphTop:
      case blGlyphBottom: {
        // The same rule on the vertical axis: GH 16, TH 13, Spacing 4 and CY 20 give V = 16, the
        // glyph at 4 and the text at 23.
        const Integer V = (TH + GH + Spacing) / 2;
        if (Layout == blGlyphTop) {
          GlyphY = CY - V;
          TextY = CY + V - TH;
        } else {
          TextY = CY - V;
          GlyphY = CY + V - GH;
        }
        GlyphX = CX - GW / 2;
        TextX = CX - TW / 2;
        break;
      }
    }
    return;
  }
  // The glyph is pinned to its edge and the caption follows from it. For blGlyphRight with R.Right
  // 100, GW 16, Margin 5, Spacing 4 and TW 40, GlyphX is 79 and TextX 35. Nothing is clamped, so a
  // long caption can run past the opposite edge.
  switch (Layout) {
    case blGlyphLeft:
      GlyphX = R.Left + Margin;
      TextX = GlyphX + GW + Spacing;
      GlyphY = CY - GH / 2;
      TextY = CY - TH / 2;
      break;
    case blGlyphRight:
      GlyphX = R.Right - GW - Margin;
      TextX = GlyphX - Spacing - TW;
      GlyphY = CY - GH / 2;
      TextY = CY - TH / 2;
      break;
    case blGlyphTop:
      GlyphY = R.Top + Margin;
      TextY = GlyphY + GH + Spacing;
      GlyphX = CX - GW / 2;
      TextX = CX - TW / 2;
      break;
    case blGlyphBottom:
      GlyphY = R.Bottom - GH - Margin;
      TextY = GlyphY - Spacing - TH;
      GlyphX = CX - GW / 2;
      TextX = CX - TW / 2;
      break;
  }
}

namespace {

// Tab and word-break flags must match those of kCaptionFlags, or the caption would wrap
// differently when drawn than when measured.
constexpr UINT kMeasureFlags = DT_CALCRECT | DT_EXPANDTABS | DT_WORDBREAK;
// DT_CENTER centres each wrapped line in the caption box. DT_VCENTER acts only on single-line
// text, so the height of the caption comes from TextY.
constexpr UINT kCaptionFlags = DT_EXPANDTABS | DT_WORDBREAK | DT_VCENTER | DT_CENTER;

// Where the glyph comes from: an image of an image list, or one glyph of a strip.
struct TGlyphSource {
  TCustomImageList* ImageList = nullptr;
  Integer ImageIndex = -1;
  // Used for image lists only; a strip is drawn without it.
  Boolean Enabled = true;
  TBitmap* Glyph = nullptr;
  Integer NumGlyphs = 1;
  // Counts from 1, so 1 is the leftmost glyph of the strip.
  Integer GlyphNum = 1;
  // Decides which of the fields above are read: Glyph, NumGlyphs and GlyphNum when true, the image
  // list fields when false.
  bool Strip = false;
};

// The default value means no glow, which is what the drawers without glow pass as {}.
struct TGlow {
  bool Enabled = false;
  TColor Color = 0;
  Integer Size = 0;
};

// Draws the blurred silhouette of the glyph in GlowColor behind where the glyph goes.
void DrawGlyphGlow(TCanvas* Canvas, const TGlyphSource& Src, Integer GW, Integer GH, Integer GlyphX,
                   Integer GlyphY, const TGlow& Glow) {
  const Integer g = Glow.Size;
  TOwned<TspBitmap> G = CreateOwned<TspBitmap>();
  if (Src.Strip)
    G->SetSize(Src.Glyph->Width() + 2 * g, Src.Glyph->Height() + 2 * g);
  else
    G->SetSize(GW + 2 * g, GH + 2 * g);
  if (G->Empty()) return;
  if (Src.Strip)
    DrawGlyphGlowMask(G.get(), Src.Glyph, g);
  else
    DrawImageGlowMask(G.get(), Src.ImageList, Src.ImageIndex, g);
  // Blur first, then conversion: the loop below reads the spread red as alpha and replaces the
  // colour.
  StackBlur(G.get(), g);
  const TspColor color = ColorRefToSpColor(static_cast<COLORREF>(Glow.Color)) & 0x00FFFFFF;
  for (Integer y = 0; y < G->Height(); ++y) {
    TspColor* row = G->GetScanLinePtr(y);
    for (Integer x = 0; x < G->Width(); ++x) row[x] = color | (((row[x] >> 16) & 0xFF) << 24);
  }
  G->SetAlphaBlend(true);
  // The silhouette sits g pixels inside the bitmap, so moving the bitmap back by g puts it right
  // behind the glyph.
  G->Draw(Canvas, GlyphX - g, GlyphY - g);
}

// The order of the steps matters: sizes feed the layout, the pressed shift must be in the
// positions before anything is painted, and each later layer covers the earlier ones where they
// overlap.
void DrawGlyphCaption(TCanvas* Canvas, const TRect& R, Integer Margin, Integer Spacing,
                      TspButtonLayout Layout, const String& Caption, const TGlyphSource& Src,
                      Boolean ADown, Boolean ADrawColorMarker, TColor AColorMarkerValue,
                      const TGlow& Glow) {
  if (!Canvas) return;
  const bool strip = Src.Strip;
  // Used as a divisor below, so counts under 1 are taken as a single glyph.
  const Integer numGlyphs = Src.NumGlyphs < 1 ? 1 : Src.NumGlyphs;

  // 1. Glyph size.
  Integer GW = 0, GH = 0;
  bool hasGlyph = false;
  if (!strip) {
    // A missing list or an index out of range leaves GW at 0, and hasGlyph then keeps the later
    // steps from touching the list.
    if (Src.ImageList && Src.ImageIndex >= 0 && Src.ImageIndex < Src.ImageList->Count()) {
      GW = Src.ImageList->Width();
      GH = Src.ImageList->Height();
    }
    hasGlyph = GW != 0;
  } else if (Src.Glyph && !Src.Glyph->Empty()) {
    // A strip 64 pixels wide with 4 glyphs gives a glyph width of 16.
    GW = Src.Glyph->Width() / numGlyphs;
    GH = Src.Glyph->Height();
    hasGlyph = true;
  }

  // 2. Caption size, word-wrapped in what the glyph leaves of R.
  Integer TW = 0, TH = 0;
  if (!Caption.empty()) {
    TRect TR = Rect(0, 0, RectWidth(R), RectHeight(R));
    if (Layout == blGlyphLeft || Layout == blGlyphRight)
      TR.Right -= GW;
    else
      TR.Bottom -= GH;
    // Only measures: TR comes back with the size of the wrapped caption.
    DrawTextW(Canvas->Handle(), Caption, Utf8Length(Caption), &TR, kMeasureFlags);
    TW = TR.Right - TR.Left;
    TH = TR.Bottom - TR.Top;
  }

  // 3. - 5.
  if (!strip || !Caption.empty()) Canvas->Brush()->SetStyle(bsClear);
  Integer TextX = 0, TextY = 0, GlyphX = 0, GlyphY = 0;
  CalcGlyphAndTextLayout(Layout, R, GW, GH, TW, TH, Spacing, Margin, TextX, TextY, GlyphX, GlyphY);
  // The pressed look moves everything one pixel right and down. Glow, caption and glyph use these
  // positions, and so do the markers drawn under them.
  if (ADown) {
    ++TextX, ++TextY, ++GlyphX, ++GlyphY;
  }

  // 6. Glow behind the glyph.
  if (Glow.Enabled && hasGlyph) DrawGlyphGlow(Canvas, Src, GW, GH, GlyphX, GlyphY, Glow);

  // 7. Caption.
  TRect TR = Rect(TextX, TextY, TextX + TW + 2, TextY + TH);
  if (!Caption.empty()) {
    // DrawThickGlowText draws the glow and then the caption itself, so no separate text call is
    // needed. TR stays as it is for the marker in step 9.
    if (Glow.Enabled)
      DrawThickGlowText(Canvas, TR, Caption, kCaptionFlags, 0, Glow.Color, Glow.Size);
    else
      DrawTextW(Canvas->Handle(), Caption, Utf8Length(Caption), &TR, kCaptionFlags);
  }

  // 8. Glyph.
  if (hasGlyph) {
    if (strip)
      DrawGlyph(Canvas, GlyphX, GlyphY, Src.Glyph, numGlyphs, Src.GlyphNum);
    else
      Src.ImageList->Draw(Canvas, GlyphX, GlyphY, Src.ImageIndex, Src.Enabled);
  }

  // 9. Colour marker: under the glyph (a strip's whole width), under the caption, or a
  // filled patch.
  if (!ADrawColorMarker) return;
  if (hasGlyph) {
    const Integer L = strip ? Src.Glyph->Width() : Src.ImageList->Width();
    Canvas->Pen()->SetColor(AColorMarkerValue);
    // Three rows: the glyph's last two and the one just below. With GlyphY 4 and GH 16 these are
    // 18, 19 and 20.
    for (Integer y = GlyphY + GH - 2; y <= GlyphY + GH; ++y) {
      Canvas->MoveTo(GlyphX, y);
      Canvas->LineTo(GlyphX + L, y);
    }
  } else if (!Caption.empty()) {
    Canvas->Pen()->SetColor(AColorMarkerValue);
    // Three rows around the bottom edge of the caption box. LineTo leaves out its end point, so
    // the marker is as wide as the box, TW + 2.
    for (Integer y = TR.Bottom - 1; y <= TR.Bottom + 1; ++y) {
      Canvas->MoveTo(TR.Left, y);
      Canvas->LineTo(TR.Right, y);
    }
  } else {
    // Step 3 may have left the brush clear, which would leave the patch unfilled.
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(AColorMarkerValue);
    // Pressed, the patch keeps its size and moves down one pixel: in a 24 x 22 button at the
    // origin it goes from (4, 4, 22, 18) to (4, 5, 22, 19).
    Canvas->FillRect(ADown ? Rect(R.Left + 4, R.Top + 5, R.Right - 2, R.Bottom - 3)
                           : Rect(R.Left + 4, R.Top + 4, R.Right - 2, R.Bottom - 4));
  }
}

TGlyphSource ImageSource(TCustomImageList* ImageList, Integer ImageIndex, Boolean AEnabled) {
  TGlyphSource s;
  s.ImageList = ImageList;
  s.ImageIndex = ImageIndex;
  s.Enabled = AEnabled;
  return s;
}

// Setting Strip is what sends DrawGlyphCaption down the strip route; the image list fields keep
// their defaults.
TGlyphSource StripSource(TBitmap* Glyph, Integer NumGlyphs, Integer GlyphNum) {
  TGlyphSource s;
  s.Glyph = Glyph;
  s.NumGlyphs = NumGlyphs;
  s.GlyphNum = GlyphNum;
  s.Strip = true;
  return s;
}

}  // namespace

// An image index such as -1 gives a caption without a picture, centred on its own when Margin is
// -1.
void DrawImageAndText(TCanvas* Canvas, const TRect& R, Integer Margin, Integer Spacing,
                      TspButtonLayout Layout, const String& Caption, Integer ImageIndex,
                      TCustomImageList* ImageList, Boolean ADown, Boolean AEnabled,
                      Boolean ADrawColorMarker, TColor AColorMarkerValue) {
  DrawGlyphCaption(Canvas, R, Margin, Spacing, Layout, Caption,
                   ImageSource(ImageList, ImageIndex, AEnabled), ADown, ADrawColorMarker,
                   AColorMarkerValue, {});
}

void DrawGlyphAndText(TCanvas* Canvas, const TRect& R, Integer Margin, Integer Spacing,
                      TspButtonLayout Layout, const String& Caption, TBitmap* Glyph,
                      Integer NumGlyphs, Integer GlyphNum, Boolean ADown, Boolean ADrawColorMarker,
                      TColor AColorMarkerValue) {
  DrawGlyphCaption(Canvas, R, Margin, Spacing, Layout, Caption,
                   StripSource(Glyph, NumGlyphs, GlyphNum), ADown, ADrawColorMarker,
                   AColorMarkerValue, {});
}

// GlowColor and GlowSize apply to picture and caption alike.
void DrawImageAndTextGlow(TCanvas* Canvas, const TRect& R, Integer Margin, Integer Spacing,
                          TspButtonLayout Layout, const String& Caption, Integer ImageIndex,
                          TCustomImageList* ImageList, Boolean ADown, Boolean AEnabled,
                          Boolean ADrawColorMarker, TColor AColorMarkerValue, TColor GlowColor,
                          Integer GlowSize) {
  DrawGlyphCaption(Canvas, R, Margin, Spacing, Layout, Caption,
                   ImageSource(ImageList, ImageIndex, AEnabled), ADown, ADrawColorMarker,
                   AColorMarkerValue, {true, GlowColor, GlowSize});
}

void DrawGlyphAndTextGlow(TCanvas* Canvas, const TRect& R, Integer Margin, Integer Spacing,
                          TspButtonLayout Layout, const String& Caption, TBitmap* Glyph,
                          Integer NumGlyphs, Integer GlyphNum, Boolean ADown,
                          Boolean ADrawColorMarker, TColor AColorMarkerValue, TColor GlowColor,
                          Integer GlowSize) {
  DrawGlyphCaption(Canvas, R, Margin, Spacing, Layout, Caption,
                   StripSource(Glyph, NumGlyphs, GlyphNum), ADown, ADrawColorMarker,
                   AColorMarkerValue, {true, GlowColor, GlowSize});
}

// Copies one glyph out of the strip and draws it with its background left out. For a strip 64 wide
// with 4 glyphs, GlyphNum 2 takes columns 16 to 31.
void DrawGlyph(TCanvas* Canvas, Integer X, Integer Y, TBitmap* Glyph, Integer NumGlyphs,
               Integer GlyphNum) {
  if (!Canvas || !Glyph || Glyph->Empty()) return;
  const Integer GW = Glyph->Width() / (NumGlyphs < 1 ? 1 : NumGlyphs);
  // A strip narrower than its glyph count divides to 0, and there is nothing to copy.
  if (GW <= 0) return;
  TOwned<TBitmap> B = CreateOwned<TBitmap>();
  B->SetSize(GW, Glyph->Height());
  B->Canvas()->CopyRect(Rect(0, 0, GW, Glyph->Height()), Glyph->Canvas(),
                        Rect(GW * (GlyphNum - 1), 0, GW * GlyphNum, Glyph->Height()));
  B->SetTransparent(true);
  Canvas->Draw(X, Y, B.get());
}

namespace {

// Drops the last code point of S.
void DeleteLastChar(String& S) {
  while (!S.empty() && (static_cast<unsigned char>(S.back()) & 0xC0) == 0x80) S.pop_back();
  // The loop above has removed the UTF-8 continuation bytes, so this takes the lead byte, or a
  // plain ASCII character. For the bytes C3 A9 it drops A9 in the loop and C3 here.
  if (!S.empty()) S.pop_back();
}

}  // namespace

namespace vantrel::skin {

// Shortens S in place until it fits together with the dots. At 10 pixels a character and Width 60,
// "Settings" (80) shrinks to "Set..." (60). If even the dots are too wide, S still ends up as
// "...".
void FitToWidth(String& S, Integer Width, const std::function<Integer(const String&)>& Measure) {
  // Text that fits is left as it is and gets no dots.
  if (Measure(S) <= Width) return;
  do {
    DeleteLastChar(S);
  } while (!S.empty() && Measure(S + "...") > Width);
  S += "...";
}

}  // namespace vantrel::skin

using vantrel::skin::FitToWidth;

void FitTextToWidth(TCanvas* Canvas, String& S, Integer Width) {
  if (!Canvas) return;
  FitToWidth(S, Width, [Canvas](const String& T) { return Canvas->TextWidth(T); });
}

// Flags should be those used for drawing later, since they can change the measured width.
void FitWideTextToWidth(TCanvas* Canvas, WideString& S, Integer Width, Cardinal Flags) {
  if (!Canvas) return;
  FitToWidth(S, Width, [Canvas, Flags](const String& T) { return WideTextWidth(Canvas, T, Flags); });
}

// R is passed straight through, so DT_CALCRECT in Flags makes this a measuring call that rewrites
// the caller's rectangle.
Integer DrawWideText(TCanvas* Canvas, const WideString& Text, TRect& R, Cardinal Flags) {
  if (!Canvas) return 0;
  return DrawTextW(Canvas->Handle(), Text, Utf8Length(Text), &R, Flags);
}

// The rectangle starts at (0, 0), so its right edge is the width itself. Without a canvas it stays
// empty and the result is 0.
Integer WideTextWidth(TCanvas* Canvas, const WideString& Text, Cardinal Flags) {
  TRect R = Rect(0, 0, 0, 0);
  DrawWideText(Canvas, Text, R, DT_CALCRECT | Flags);
  return R.Right;
}

// Works like WideTextWidth but reads the bottom edge, which covers every line when the text has
// several.
Integer WideTextHeight(TCanvas* Canvas, const WideString& Text, Cardinal Flags) {
  TRect R = Rect(0, 0, 0, 0);
  DrawWideText(Canvas, Text, R, DT_CALCRECT | Flags);
  return R.Bottom;
}

// DT_VCENTER takes effect only together with DT_SINGLELINE, so the two flags belong together.
void DrawSingleLineText(TCanvas* Canvas, const String& S, const TRect& R) {
  if (!Canvas || S.empty()) return;
  TRect TR = R;
  DrawTextW(Canvas->Handle(), S, Utf8Length(S), &TR, DT_SINGLELINE | DT_VCENTER);
}

void DrawVCenteredText(TCanvas* Canvas, const String& S, const TRect& R) {
  DrawVCenteredTextAt(Canvas, S, R, 0);
}

// The text starts 2 pixels in from the left plus Offset and is clipped to R. Both halves round
// down: R.Top 10, height 21 and text height 13 give y = 10 + 10 - 6 = 14.
void DrawVCenteredTextAt(TCanvas* Canvas, const String& S, const TRect& R, Integer Offset) {
  if (!Canvas || S.empty()) return;
  Canvas->TextRect(R, R.Left + Offset + 2, R.Top + RectHeight(R) / 2 - Canvas->TextHeight(S) / 2,
                   S);
}

// Soft light around text and images: glow, halo and reflection text, red silhouettes of
// glyphs, list images and PNG pictures for image glows, and alpha bitmaps from PNG images
// and mask pictures. Each draws in pure red into a working bitmap, blurs it where a glow
// is wanted, turns the red into the alpha of the wanted colour and blends the result.
#include <algorithm>
#include <cmath>

#include "platform/rtl/NumConv.h"
#include "platform/rtl/Utf8.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/PngImage.h"
#include "platform/win/DrawText.h"
#include "skin/core/drawing/SPUtils.h"
#include "skin/core/bitmaps/spEffBmp.h"
#include "skin/core/bitmaps/sppngimagelist.h"


namespace {

// Pure opaque red (ColorToSpColor(clRed, 255)).
constexpr TspColor kRed = 0xFFFF0000;

// Text drawn through DrawTextW with the string's length, or through DrawWideText.
enum class TextKind { Plain, Wide };

// Without DT_CALCRECT this draws. With it the call only measures and rewrites R, which is why
// callers hand in a copy they can spare.
Integer DrawTextOf(TextKind Kind, TCanvas* Canvas, const String& Text, TRect& R, UINT Flags) {
  if (Kind == TextKind::Wide) return DrawWideText(Canvas, Text, R, Flags);
  return DrawTextW(Canvas->Handle(), Text, Utf8Length(Text), &R, Flags);
}

// A zeroed working bitmap with the canvas's font in red and a clear brush; nil when the
// size is empty.
TOwned<TspBitmap> RedTextBitmap(TCanvas* Canvas, Integer W, Integer H) {
  // Callers test for this null, skip the light and still draw the plain text.
  if (W <= 0 || H <= 0) return nullptr;
  TOwned<TspBitmap> B = CreateOwned<TspBitmap>();
  B->SetSize(W, H);
  // The red channel is later read as coverage, so leftover pixels would show up as stray light.
  B->Clear(0);
  TCanvas* c = B->Canvas();
  c->Font()->Assign(Canvas->Font());
  // Set after Assign, which brings the canvas font's own colour along with its face and size.
  c->Font()->SetColor(clRed);
  c->Brush()->SetStyle(bsClear);
  return B;
}

// Every pixel := Color with its red channel as alpha; then drawn blended at (X, Y).
void BlendRedAsAlpha(TspBitmap* B, TColor Color, TCanvas* Canvas, Integer X, Integer Y) {
  // The top byte is cleared so that the red value can be OR-ed in as alpha.
  const TspColor rgb = ColorRefToSpColor(static_cast<COLORREF>(Color)) & 0x00FFFFFF;
  for (Integer y = 0; y < B->Height(); ++y) {
    // The pixel's previous alpha is ignored and its red moves up to the alpha byte. With rgb
    // 0x0000FF00, a half-covered pixel 0x00800000 becomes 0x8000FF00.
    TspColor* row = B->GetScanLinePtr(y);
    for (Integer x = 0; x < B->Width(); ++x) row[x] = rgb | (((row[x] >> 16) & 0xFF) << 24);
  }
  B->SetAlphaBlend(true);
  B->Draw(Canvas, X, Y);
}

TRect Moved(const TRect& R, Integer DX, Integer DY) {
  return Rect(R.Left + DX, R.Top + DY, R.Right + DX, R.Bottom + DY);
}

// The bitmap is g pixels larger than R on each side, giving the blur room to spread, and is drawn
// g pixels up and left so that glow and text line up. For R of 100 x 20 and g = 4 it is 108 x 28
// with the text box at (4, 4, 104, 24). Offset shifts only the glow. The sharp text follows on
// top, and its DrawTextW result is returned.
Integer GlowText(TextKind Kind, bool Thick, TCanvas* Canvas, const TRect& R, const String& Text,
                 Integer Flags, Integer Offset, TColor GlowColor, Integer GlowSize) {
  if (!Canvas) return 0;
  // A negative glow size counts as none: it would shrink the glow bitmap below the text.
  const Integer g = std::max(GlowSize, 0);
  if (TOwned<TspBitmap> B = RedTextBitmap(Canvas, RectWidth(R) + 2 * g, RectHeight(R) + 2 * g)) {
    const TRect T = Rect(g, g, B->Width() - g, B->Height() - g);
    // DrawTextOf may rewrite the rectangle, so t is set afresh from T before each pass.
    TRect t = T;
    DrawTextOf(Kind, B->Canvas(), Text, t, static_cast<UINT>(Flags));
    // Four more passes, one pixel left, right, up and down, fatten the strokes before the blur and
    // so give a stronger glow.
    if (Thick)
      for (const TPoint d : {TPoint{-1, 0}, TPoint{1, 0}, TPoint{0, -1}, TPoint{0, 1}}) {
        t = Moved(T, d.X, d.Y);
        DrawTextOf(Kind, B->Canvas(), Text, t, static_cast<UINT>(Flags));
      }
    // The blur has to come first: BlendRedAsAlpha turns the spread red into alpha and also puts
    // the bitmap on the canvas.
    StackBlur(B.get(), g);
    BlendRedAsAlpha(B.get(), GlowColor, Canvas, R.Left + Offset - g, R.Top + Offset - g);
  }
  // The text goes on last and without a background, which would otherwise cover the glow just
  // drawn.
  Canvas->Brush()->SetStyle(bsClear);
  TRect r = R;
  return DrawTextOf(Kind, Canvas, Text, r, static_cast<UINT>(Flags));
}

// Unlike GlowText, this puts a solid slab behind the smeared text, so the light forms a band and
// not just an outline of the letters. The padding p is fixed by the variant and also sets the blur
// radius.
Integer HaloText(bool Wide, TCanvas* Canvas, const TRect& R, const WideString& Text, Integer Flags,
                 TColor GlowColor) {
  if (!Canvas) return 0;
  const Integer p = Wide ? 12 : 10;
  if (TOwned<TspBitmap> B = RedTextBitmap(Canvas, RectWidth(R) + 2 * p, RectHeight(R) + 2 * p)) {
    const TRect T = Rect(p, p, B->Width() - p, B->Height() - p);
    TCanvas* c = B->Canvas();
    c->Brush()->SetColor(clRed);
    c->Brush()->SetStyle(bsSolid);
    // For R of 100 x 20 the wide slab is (9, 14, 115, 30), reaching 3 pixels past the text box at
    // both sides. The narrow one is (13, 13, 107, 27), 3 pixels inside it all round.
    c->FillRect(Wide ? Rect(T.Left - 3, T.Top + 2, T.Right + 3, T.Bottom - 2)
                     : Rect(T.Left + 3, T.Top + 3, T.Right - 3, T.Bottom - 3));
    // With the brush still solid, the text passes below would paint red boxes behind the letters.
    c->Brush()->SetStyle(bsClear);
    // Nine passes smear the letters up to 2 pixels sideways and along the diagonal from upper left
    // to lower right, with the last one in place.
    for (const TPoint d : {TPoint{-1, -1}, TPoint{-2, -2}, TPoint{-1, 0}, TPoint{-2, 0},
                           TPoint{1, 0}, TPoint{2, 0}, TPoint{1, 1}, TPoint{2, 2}, TPoint{0, 0}}) {
      TRect t = Moved(T, d.X, d.Y);
      DrawWideText(c, Text, t, static_cast<Cardinal>(Flags));
    }
    // Two passes of radius 6 (wide) or 5 (narrow) fall off more smoothly than a single one.
    StackBlur(B.get(), p / 2);
    StackBlur(B.get(), p / 2);
    BlendRedAsAlpha(B.get(), GlowColor, Canvas, R.Left - p, R.Top - p);
  }
  Canvas->Brush()->SetStyle(bsClear);
  TRect r = R;
  return DrawWideText(Canvas, Text, r, static_cast<Cardinal>(Flags));
}

// The text is drawn in red, faded row by row, flipped and placed under the spot where the real
// text will stand. The real text is drawn last, whether or not the bitmap could be made.
Integer ReflectionText(TextKind Kind, TCanvas* Canvas, const TRect& R, const String& Text,
                       Integer Flags, Integer Gap, TColor ReflectionColor, Single MinFactor) {
  if (!Canvas) return 0;
  if (TOwned<TspBitmap> B = RedTextBitmap(Canvas, RectWidth(R), RectHeight(R))) {
    TRect T0 = Rect(0, 0, RectWidth(R), RectHeight(R));
    DrawTextOf(Kind, B->Canvas(), Text, T0, static_cast<UINT>(Flags));
    // This second call only measures: it leaves the text's extent within the bitmap in T0, while
    // TR below receives the same for the canvas.
    DrawTextOf(Kind, B->Canvas(), Text, T0, static_cast<UINT>(Flags) | DT_CALCRECT);
    TRect TR = R;
    DrawTextOf(Kind, Canvas, Text, TR, static_cast<UINT>(Flags) | DT_CALCRECT);
    // ReflectionFactor divides by this height, so text that measures zero must not get there.
    if (T0.Bottom - T0.Top > 0) {
      const TspColor rgb = ColorRefToSpColor(static_cast<COLORREF>(ReflectionColor)) & 0x00FFFFFF;
      for (Integer i = 0; i < B->Height(); ++i) {
        TspColor* row = B->GetScanLinePtr(i);
        // Rows outside the measured text get zero alpha and stay invisible.
        if (i < T0.Top || i > T0.Bottom) {
          std::fill(row, row + B->Width(), TspColor{0});
          continue;
        }
        // The factor grows towards the bottom of the text, the part that ends up nearest to it
        // after the flip.
        const Single f = vantrel::skin::ReflectionFactor(i, T0.Top, T0.Bottom, MinFactor);
        for (Integer x = 0; x < B->Width(); ++x) {
          const Extended red = (row[x] >> 16) & 0xFF;
          // The fraction is cut off: full red 255 at factor 0.7 gives alpha 178.
          const auto a = static_cast<TspColor>(std::trunc(red * f));
          row[x] = rgb | a << 24;
        }
      }
    }
    // Flipping comes after the fade, because the fade counts rows from the top of the upright
    // text.
    B->FlipVert();
    B->SetAlphaBlend(true);
    // The flip moves the text to the bottom of the bitmap, so the unused rows are subtracted. With
    // height 30, T0.Bottom 20, TR.Bottom 50 and Gap 2 the bitmap goes to y = 42; the text's last
    // row, now row 10, lands on 52, Gap below the text.
    B->Draw(Canvas, R.Left, TR.Bottom + T0.Bottom - B->Height() + Gap);
  }
  Canvas->Brush()->SetStyle(bsClear);
  TRect r = R;
  return DrawTextOf(Kind, Canvas, Text, r, static_cast<UINT>(Flags));
}

// Red where the working bitmap differs from its pixel (0, 0), drawn keyed three times
// around (Offset, Offset).
void DrawBitmapGlowMask(TspBitmap* Bitmap, TBitmap* Source, Integer Offset) {
  if (!Bitmap || Bitmap->Empty() || !Source || Source->Empty()) return;
  TOwned<TspBitmap> temp = CreateOwned<TspBitmap>();
  temp->Assign(Source);
  if (temp->Empty()) return;
  // The top left pixel must belong to the background, since its colour decides what counts as
  // outside the shape.
  const TspColor key = temp->GetPixelValue(0, 0);
  for (Integer y = 0; y < temp->Height(); ++y) {
    TspColor* row = temp->GetScanLinePtr(y);
    for (Integer x = 0; x < temp->Width(); ++x)
      if (row[x] != key) row[x] = kRed;
  }
  // Pixel (0, 0) equals key, so the loop left it alone and it still holds the background colour.
  temp->CheckingTransparent(temp->GetPixelValue(0, 0));
  // The diagonal shifts make the silhouette a pixel larger at the upper left and lower right.
  for (const Integer d : {0, -1, 1}) temp->Draw(Bitmap->Canvas(), Offset + d, Offset + d);
}

}  // namespace

namespace vantrel::skin {

Single ReflectionFactor(Integer I, Integer Top, Integer Bottom, Single MinFactor) {
  const Extended ratio =
      static_cast<Extended>(Bottom - (I - Top)) / static_cast<Extended>(Bottom - Top);
  const Single f = static_cast<Single>(0.7L - ratio);
  return f < MinFactor ? MinFactor : f;
}

}  // namespace vantrel::skin

// ColorToRGB first resolves system colours to real ones. A channel of 200 at 25 percent becomes
// 200 - 50 = 150. Percent has to stay within 0 to 100, as above that the difference turns negative
// and only its low byte is kept.
COLORREF DarkerColor(TColor Color, Byte Percent) {
  const COLORREF c = static_cast<COLORREF>(ColorToRGB(Color));
  auto darker = [Percent](Integer v) {
    return static_cast<BYTE>((v - MulDiv(v, Percent, 100)) & 0xFF);
  };
  return RGB(darker(GetRValue(c)), darker(GetGValue(c)), darker(GetBValue(c)));
}

// Image supplies the colours and the grey levels of Mask the alpha. Dest is filled first because
// Assign replaces its contents.
void MakeAlphaBitmap(TBitmap* Image, TBitmap* Mask, TspBitmap* Dest) {
  if (!Dest) return;
  Dest->Assign(Image);
  TOwned<TspBitmap> temp = CreateOwned<TspBitmap>();
  temp->Assign(Mask);
  SetAlphaFromGray(Dest, temp.get());
  Dest->CheckRGBA();
}

// Bitmap must already have its size, normally the glyph plus Offset on each side, since an empty
// one is left untouched.
void DrawGlyphGlowMask(TspBitmap* Bitmap, TBitmap* Glyph, Integer Offset) {
  DrawBitmapGlowMask(Bitmap, Glyph, Offset);
}

// PNG lists are masked by their pixel alpha; other lists have the image rendered to a bitmap and
// masked by its corner colour.
void DrawImageGlowMask(TspBitmap* Bitmap, TCustomImageList* ImageList, Integer Index,
                       Integer Offset) {
  if (!ImageList) return;
  if (auto* png = dynamic_cast<TspPngImageList*>(ImageList)) {
    if (Index >= 0 && Index < png->PngImages()->Count())
      DrawPngGlowMask(Bitmap, png->PngImages()->GetPngImageItem(Index)->PngImage(), Offset);
    // An index out of range in a PNG list draws nothing and does not fall through to the bitmap
    // route.
    return;
  }
  TOwned<TBitmap> image = CreateOwned<TBitmap>();
  if (ImageList->GetBitmap(Index, image.get())) DrawBitmapGlowMask(Bitmap, image.get(), Offset);
}

// Faint pixels count as much as solid ones: alpha 1 and alpha 255 both become full red, and the
// later blur makes the edge soft.
void DrawPngGlowMask(TspBitmap* Bitmap, TPngImage* Png, Integer Offset) {
  if (!Bitmap || !Png || Png->Empty()) return;
  // A picture without an alpha channel counts by its transparent colour, else as opaque.
  // Pixels that fall past Bitmap's edge are dropped.
  for (Integer y = 0; y < Png->Height(); ++y)
    for (Integer x = 0; x < Png->Width(); ++x)
      if (Png->PixelAlpha(x, y) != 0) Bitmap->SetPixelValue(Offset + x, Offset + y, kRed);
  Bitmap->CheckingAlphaBlend();
}

// Bitmap takes the picture's size and has every pixel overwritten, so it needs no clearing. With
// no picture it keeps its old contents.
void AssignPngToBitmap(TspBitmap* Bitmap, TPngImage* Png) {
  if (!Bitmap || !Png || Png->Empty()) return;
  Bitmap->SetSize(Png->Width(), Png->Height());
  for (Integer y = 0; y < Png->Height(); ++y) {
    TspColor* row = Bitmap->GetScanLinePtr(y);
    for (Integer x = 0; x < Png->Width(); ++x)
      row[x] = ColorToSpColor(Png->Pixels(x, y), Png->PixelAlpha(x, y));
  }
  Bitmap->CheckingAlphaBlend();
}

void DrawGlowText(TCanvas* Canvas, const TRect& R, const String& Text, Integer Flags,
                  Integer Offset, TColor GlowColor, Integer GlowSize) {
  GlowText(TextKind::Plain, false, Canvas, R, Text, Flags, Offset, GlowColor, GlowSize);
}

void DrawThickGlowText(TCanvas* Canvas, const TRect& R, const String& Text, Integer Flags,
                       Integer Offset, TColor GlowColor, Integer GlowSize) {
  GlowText(TextKind::Plain, true, Canvas, R, Text, Flags, Offset, GlowColor, GlowSize);
}

// Returns the text height reported for the sharp pass, or 0 without a canvas.
Integer DrawGlowTextW(TCanvas* Canvas, const TRect& R, const WideString& Text, Integer Flags,
                      Integer Offset, TColor GlowColor, Integer GlowSize) {
  return GlowText(TextKind::Wide, false, Canvas, R, Text, Flags, Offset, GlowColor, GlowSize);
}

Integer DrawWideHaloText(TCanvas* Canvas, const TRect& R, const WideString& Text, Integer Flags,
                         TColor GlowColor) {
  return HaloText(true, Canvas, R, Text, Flags, GlowColor);
}

Integer DrawNarrowHaloText(TCanvas* Canvas, const TRect& R, const WideString& Text, Integer Flags,
                           TColor GlowColor) {
  return HaloText(false, Canvas, R, Text, Flags, GlowColor);
}

// The floor of 0.05 keeps the far end of the reflection faintly visible: full red there still
// gives alpha 12.
void DrawReflectionText(TCanvas* Canvas, const TRect& R, const String& Text, Integer Flags,
                        Integer Gap, TColor ReflectionColor) {
  ReflectionText(TextKind::Plain, Canvas, R, Text, Flags, Gap, ReflectionColor, 0.05f);
}

// With a floor of 0 the far end, roughly the top third of the letters, fades out completely.
Integer DrawReflectionTextW(TCanvas* Canvas, const TRect& R, const WideString& Text, Integer Flags,
                            Integer Gap, TColor ReflectionColor) {
  return ReflectionText(TextKind::Wide, Canvas, R, Text, Flags, Gap, ReflectionColor, 0.0f);
}

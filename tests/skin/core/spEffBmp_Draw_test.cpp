/*
 * Tests the drawing paths of TspBitmap: plain, keyed, blended, stretched and tiled, onto another
 * working bitmap, a device context or the bits of a DIB. Paint writes each pixel's own column and
 * row into its colour, so a destination pixel tells which source pixel it came from. Destinations
 * are usually cleared to a value the source does not contain, which exposes writes outside the
 * target area. BottomUpDib stands for a foreign target whose rows lie in memory in reverse order.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/Graphics.h"
#include "skin/core/bitmaps/spEffBmp.h"
#include "tests/support/MemoryDib.h"

namespace {

// Pixel value that names its column and row: opaque, red = x, green = y.
constexpr TspColor At(Integer X, Integer Y) { return 0xFF000000u | (X << 16) | (Y << 8); }

// Red and green hold one byte each, so positions stay readable up to 256 columns and rows.
void Paint(TspBitmap& B) {
  for (Integer y = 0; y < B.Height(); ++y)
    for (Integer x = 0; x < B.Width(); ++x) B.SetPixelValue(x, y, At(x, y));
}

// Source columns of one destination row, read back from the red byte.
std::vector<Integer> Columns(const std::vector<TspColor>& Row) {
  std::vector<Integer> cols;
  for (TspColor c : Row) cols.push_back(static_cast<Integer>((c >> 16) & 0xFF));
  return cols;
}

std::vector<TspColor> RowOf(TspBitmap& B, Integer Y) {
  // Copies exactly Width pixels, which is a whole row because rows have no padding.
  return std::vector<TspColor>(B.GetScanLinePtr(Y), B.GetScanLinePtr(Y) + B.Width());
}

// A 32-bit bottom-up DIB section selected into a memory DC, as the tiling path finds it.
struct BottomUpDib {
  // Must stay the first member: DC and Bits are initialised from it, and members are initialised
  // in the order of declaration.
  vantrel::test::MemoryDib Dib;
  HDC DC;
  TspColor* Bits;
  Integer Width, Height;
  BottomUpDib(Integer W, Integer H)
      : Dib(W, H, 32, /*BottomUp=*/true), DC(Dib.Dc()), Bits(Dib.Pixels()), Width(W), Height(H) {}
  // Row 0 is the last one in memory: in an 8 x 2 DIB, pixel (0, 0) is Bits[8].
  TspColor Pixel(Integer X, Integer Y) const { return Bits[(Height - 1 - Y) * Width + X]; }
};

}  // namespace

TEST(TspBitmapDraw, UnscaledDrawCopiesExactlyTheSourceArea) {
  TspBitmap src, dst;
  src.SetSize(10, 10);
  Paint(src);
  dst.SetSize(20, 20);
  dst.Clear(0x11111111);
  src.Draw(&dst, 3, 4);
  for (Integer y = 0; y < 20; ++y)
    for (Integer x = 0; x < 20; ++x) {
      // A 10 x 10 source placed at (3, 4) covers columns 3 to 12 and rows 4 to 13.
      const bool inside = x >= 3 && x <= 12 && y >= 4 && y <= 13;
      ASSERT_EQ(dst.GetPixelValue(x, y), inside ? At(x - 3, y - 4) : 0x11111111u) << x << "," << y;
    }
}

TEST(TspBitmapDraw, TransparentDrawSkipsKeyPixelsAndMakesTheOthersOpaque) {
  TspBitmap src, dst;
  src.SetSize(3, 1);
  src.SetPixelValue(0, 0, 0x00102030);
  src.SetPixelValue(1, 0, 0xFF7F007F);
  // The same key colour with another alpha. It is skipped as well, so the comparison looks at the
  // colour bytes only.
  src.SetPixelValue(2, 0, 0x407F007F);
  src.SetTransparent(true);
  dst.SetSize(3, 1);
  dst.Clear(0x55555555);
  src.Draw(&dst, 0, 0);
  EXPECT_EQ(RowOf(dst, 0), (std::vector<TspColor>{0xFF102030, 0x55555555, 0x55555555}));

  // Stretched, the keyed worker gives the same rule.
  dst.SetSize(6, 2);
  dst.Clear(0x55555555);
  // Twice as wide, column 5 maps to source column 2, a key pixel, and keeps the background; column
  // 0 maps to the ordinary pixel and turns opaque.
  src.Draw(&dst, Rect(0, 0, 6, 2));
  EXPECT_EQ(dst.GetPixelValue(0, 1), 0xFF102030u);
  EXPECT_EQ(dst.GetPixelValue(5, 1), 0x55555555u);
}

TEST(TspBitmapDraw, AlphaBlendDrawBlendsWithTheKernelTable) {
  TspBitmap src, dst;
  src.SetSize(2, 1);
  src.SetPixelValue(0, 0, 0x80FF0000);
  src.SetPixelValue(1, 0, 0x00FFFFFF);
  src.SetAlphaBlend(true);
  dst.SetSize(2, 1);
  dst.Clear(0xFF0000FF);
  src.Draw(&dst, 0, 0);
  // The expected value comes from the kernel itself, so this checks that the draw hands it the
  // source first and the destination second, not the blending arithmetic.
  EXPECT_EQ(dst.GetPixelValue(0, 0), PixelKernels.BlendPixel(0x80FF0000, 0xFF0000FF));
  EXPECT_EQ(dst.GetPixelValue(1, 0), 0xFF0000FFu);
}

TEST(TspBitmapDraw, StretchIndexTablesTruncateForBitmapsAndRoundForDibs) {
  TspBitmap src;
  src.SetSize(2, 1);
  Paint(src);

  TspBitmap dst;
  dst.SetSize(4, 1);
  src.Draw(&dst, Rect(0, 0, 4, 1));
  // The ratio is (2 - 1) / (4 - 1), giving positions 0, 0.33, 0.67 and 1; cutting off the fraction
  // leaves only the last column on source pixel 1.
  EXPECT_EQ(Columns(RowOf(dst, 0)), (std::vector<Integer>{0, 0, 0, 1}));  // ratio 1/3, truncated

  BottomUpDib dib(4, 1);
  // Same sizes and ratio as above, so the differing third column comes from rounding alone.
  DrawRoutines.DIBCopy(dib.Bits, Rect(0, 0, 4, 1), Rect(0, 0, 4, 1), 4, 1, &src, Rect(0, 0, 2, 1));
  std::vector<TspColor> row(dib.Bits, dib.Bits + 4);
  EXPECT_EQ(Columns(row), (std::vector<Integer>{0, 0, 1, 1}));  // 0.667 rounds to 1

  // Rows follow the same rules.
  TspBitmap tall;
  tall.SetSize(1, 2);
  Paint(tall);
  TspBitmap column;
  column.SetSize(1, 4);
  tall.Draw(&column, Rect(0, 0, 1, 4));
  EXPECT_EQ(column.GetPixelValue(0, 2), At(0, 0));
  EXPECT_EQ(column.GetPixelValue(0, 3), At(0, 1));
}

TEST(TspBitmapDraw, OnePixelDestinationTakesTheMiddleSourcePixel) {
  TspBitmap src, dst;
  src.SetSize(6, 5);
  Paint(src);
  dst.SetSize(1, 1);
  // A ratio of source size - 1 to destination size - 1 has no value for a single pixel, as the
  // divisor is 0; the middle of the source rectangle is used instead.
  src.Draw(&dst, Rect(0, 0, 1, 1), Rect(1, 0, 6, 5));
  EXPECT_EQ(dst.GetPixelValue(0, 0), At(3, 2));  // (1 + 6 - 1) div 2, (0 + 5 - 1) div 2
}

TEST(TspBitmapDraw, SourceRectangleOutsideTheSourceDrawsNothing) {
  TspBitmap src, dst;
  src.SetSize(4, 4);
  Paint(src);
  dst.SetSize(8, 8);
  dst.Clear(0x22222222);
  // One column too wide, starting left of the source, one row too low, and zero width. None is
  // trimmed to the part that would fit: the draw is dropped as a whole, both stretched and
  // unscaled.
  for (const TRect& r : {Rect(0, 0, 5, 4), Rect(-1, 0, 3, 3), Rect(0, 2, 4, 5), Rect(2, 2, 2, 4)}) {
    SCOPED_TRACE(testing::Message() << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom);
    src.Draw(&dst, Rect(0, 0, 8, 8), r);
    src.Draw(&dst, 0, 0, r);
    for (Integer i = 0; i < 64; ++i) ASSERT_EQ(dst.Bits()[i], 0x22222222u);
  }
}

TEST(TspBitmapDraw, ClippedStretchTakesEachPixelFromItsUndisturbedPlace) {
  TspBitmap src;
  src.SetSize(4, 2);
  Paint(src);
  // Reference: 4 -> 8 columns fully inside an 8-pixel DIB.
  BottomUpDib whole(8, 2), cut(8, 2);
  DrawRoutines.DIBCopy(whole.Bits, Rect(0, 0, 8, 2), Rect(0, 0, 8, 2), 8, 2, &src,
                       Rect(0, 0, 4, 2));
  // The same draw moved 3 pixels out on the left.
  DrawRoutines.DIBCopy(cut.Bits, Rect(-3, 0, 5, 2), Rect(-3, 0, 5, 2), 8, 2, &src,
                       Rect(0, 0, 4, 2));
  for (Integer y = 0; y < 2; ++y) {
    // Stretching 4 columns to 8 gives source columns 0 0 1 1 2 2 3 3, so the cut draw must show 1
    // 2 2 3 3. A ratio worked out from the 5 visible columns would give other values, so it has to
    // come from the full rectangle.
    for (Integer x = 0; x < 5; ++x) EXPECT_EQ(cut.Pixel(x, y), whole.Pixel(x + 3, y)) << x;
    for (Integer x = 5; x < 8; ++x) EXPECT_EQ(cut.Pixel(x, y), 0u) << x;
  }
  EXPECT_EQ(whole.Pixel(0, 0), At(0, 0));  // rows are stored bottom-up
  EXPECT_EQ(whole.Bits[0], At(0, 1));
}

TEST(TspBitmapDraw, TilingCutsTheLastTileFromTheSourcesTopLeft) {
  TspBitmap src;
  src.SetSize(10, 4);
  Paint(src);
  // 30 holds three whole tiles. 25 cuts the third after 5 pixels, which must be source columns 0
  // to 4 at original size, not a squeezed tile.
  for (Integer width : {30, 25}) {
    SCOPED_TRACE(width);
    TspBitmap dst;
    dst.SetSize(40, 6);
    dst.Clear(0x33333333);
    src.Tile(&dst, Rect(0, 0, width, 6), Rect(0, 0, 10, 4));
    for (Integer x = 0; x < 40; ++x) {
      SCOPED_TRACE(x);
      EXPECT_EQ(dst.GetPixelValue(x, 0), x < width ? At(x % 10, 0) : 0x33333333u);
      // Tiles are 4 rows high, so destination row 5 is row 1 of the second tile row.
      EXPECT_EQ(dst.GetPixelValue(x, 5), x < width ? At(x % 10, 1) : 0x33333333u);
    }
  }
}

TEST(TspBitmapDraw, TileClipDrawsOnlyWholeTilesThatMeetTheClip) {
  TspBitmap src, dst;
  src.SetSize(4, 4);
  Paint(src);
  dst.SetSize(12, 4);
  dst.Clear(0);
  // The clip is the single pixel (5, 1), inside the tile that covers columns 4 to 7. It selects
  // tiles but does not cut them, so that tile is drawn in full and columns 3 and 8 beside it stay
  // 0.
  src.TileClip(&dst, Rect(0, 0, 12, 4), Rect(5, 1, 6, 2), Rect(0, 0, 4, 4));
  EXPECT_EQ(dst.GetPixelValue(3, 0), 0u);
  EXPECT_EQ(dst.GetPixelValue(4, 0), At(0, 0));  // the whole middle tile
  EXPECT_EQ(dst.GetPixelValue(7, 3), At(3, 3));
  EXPECT_EQ(dst.GetPixelValue(8, 0), 0u);

  src.TileClip(&dst, Rect(0, 0, 12, 4), Rect(0, 0, 0, 0), Rect(0, 0, 4, 4));  // empty: all
  EXPECT_EQ(dst.GetPixelValue(11, 3), At(3, 3));
}

TEST(TspBitmapDraw, DrawingOnAWorkingBitmapsDCHonoursItsWindowOrigin) {
  TspBitmap src, dst;
  src.SetSize(2, 2);
  Paint(src);
  dst.SetSize(10, 10);
  // Logical (5, 7) becomes pixel (0, 0), so drawing at (8, 9) has to land on (3, 2).
  SetWindowOrgEx(dst.DC(), 5, 7, nullptr);
  src.Draw(dst.DC(), 8, 9);
  EXPECT_EQ(dst.GetPixelValue(3, 2), At(0, 0));
  EXPECT_EQ(dst.GetPixelValue(4, 3), At(1, 1));

  dst.Clear(0);
  // Shifted by the origin, the area covers pixels 1 to 4 across and 1 to 2 down. Pixel (4, 2) is
  // the last one of the second tile, hence At(1, 1).
  src.Tile(dst.Canvas(), Rect(6, 8, 10, 10), Rect(0, 0, 2, 2));
  EXPECT_EQ(dst.GetPixelValue(1, 1), At(0, 0));
  EXPECT_EQ(dst.GetPixelValue(4, 2), At(1, 1));
}

TEST(TspBitmapDraw, TilingIntoABottomUpDibWritesItsPixelsDirectly) {
  TspBitmap src;
  src.SetSize(3, 2);
  Paint(src);
  BottomUpDib dib(8, 4);
  SetWindowOrgEx(dib.DC, 1, 0, nullptr);
  src.Tile(dib.DC, Rect(1, 0, 8, 4), Rect(0, 0, 3, 2));
  // Logical x 1 is pixel 0; the third column of tiles is cut to 1 pixel.
  const std::vector<std::pair<Integer, Integer>> expected = {{0, 0}, {2, 2}, {3, 0}, {6, 0}};
  // Pairs of destination column and expected source column. Row 3 is checked against source row 1,
  // since the tile is 2 rows high.
  for (auto [x, sx] : expected) {
    SCOPED_TRACE(x);
    EXPECT_EQ(dib.Pixel(x, 0), At(sx, 0));
    EXPECT_EQ(dib.Pixel(x, 3), At(sx, 1));
  }
  EXPECT_EQ(dib.Pixel(7, 0), 0u);

  // The same onto the canvas of a platform 32-bit bitmap (a bottom-up DIB as well).
  auto bmp = CreateOwned<TBitmap>();
  bmp->SetPixelFormat(pf32bit);
  bmp->SetSize(6, 2);
  src.Tile(bmp->Canvas(), Rect(0, 0, 6, 2), Rect(0, 0, 3, 2));
  // Column 4 is one past the start of the second tile and row 1 the second row of the source, so
  // it shows At(1, 1).
  EXPECT_EQ(static_cast<TspColor*>(bmp->ScanLine(1))[4], At(1, 1));
}

TEST(TspBitmapDraw, DrawOntoAForeignDeviceContextByTheBitmapsFlags) {
  TspBitmap src;
  src.SetSize(2, 1);
  src.SetPixelValue(0, 0, 0x80FF0000);
  src.SetPixelValue(1, 0, 0xFF7F007F);
  // Mode 0 leaves both flags off, 1 sets AlphaBlend and 2 sets Transparent; a fresh blue target
  // each time keeps the modes apart.
  for (int mode = 0; mode < 3; ++mode) {
    SCOPED_TRACE(mode);
    src.SetAlphaBlend(mode == 1);
    src.SetTransparent(mode == 2);
    BottomUpDib dib(2, 1);
    dib.Bits[0] = dib.Bits[1] = 0xFF0000FF;
    src.Draw(dib.DC, 0, 0);
    switch (mode) {
      case 0:  // copy
        EXPECT_EQ(dib.Pixel(0, 0) & 0xFFFFFF, 0xFF0000u);
        EXPECT_EQ(dib.Pixel(1, 0) & 0xFFFFFF, 0x7F007Fu);
        break;
      case 1:  // blended through a working bitmap
        EXPECT_EQ(dib.Pixel(0, 0), PixelKernels.BlendPixel(0x80FF0000, 0xFF0000FF));
        // The key colour means nothing while Transparent is off, so this opaque pixel is drawn
        // like any other.
        EXPECT_EQ(dib.Pixel(1, 0) & 0xFFFFFF, 0x7F007Fu);
        break;
      case 2:  // key colour left out
        EXPECT_EQ(dib.Pixel(0, 0) & 0xFFFFFF, 0xFF0000u);
        EXPECT_EQ(dib.Pixel(1, 0), 0xFF0000FFu);
        break;
    }
  }
}

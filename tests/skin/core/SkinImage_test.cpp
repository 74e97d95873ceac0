#include <gtest/gtest.h>

#include <vector>

#include "skin/core/drawing/SPUtils.h"
#include "tests/support/SkinImageBitmaps.h"

using vantrel::test::Coded;
using vantrel::test::CodedBitmap;
using vantrel::test::NewBitmap;
using vantrel::test::PixelOf;

namespace {

// A skin rectangle of 20 x 16 at (3, 2) of a 30 x 24 picture, with bands of different
// thickness and corner points off the client rectangle's corners.
struct Skin {
  TRect R = Rect(3, 2, 23, 18);
  TPoint LT{6, 5}, RT{14, 4}, LB{7, 10}, RB{13, 11};
  TRect Cl = Rect(4, 3, 16, 12);
  TOwned<TBitmap> Source = CodedBitmap(30, 24);

  // Source pixel at (x, y) of R.
  uint32_t At(int X, int Y) const { return Coded(R.Left + X, R.Top + Y); }

  // The corner points and client rectangle of the skin grown to AW x AH, derived as the
  // callers do (the top-left point stays).
  struct Geometry {
    TPoint RT, LB, RB;
    TRect Cl;
  };
  Geometry GrownTo(int AW, int AH) const {
    const int dW = AW - RectWidth(R), dH = AH - RectHeight(R);
    return {TPoint{RT.X + dW, RT.Y}, TPoint{LB.X, LB.Y + dH}, TPoint{RB.X + dW, RB.Y + dH},
            Rect(Cl.Left, Cl.Top, Cl.Right + dW, Cl.Bottom + dH)};
  }

  // The 9-part image at AW x AH with the New geometry derived as the callers do.
  void Compose(TBitmap* Dest, int AW, int AH, bool DrawClient, bool Left, bool Top, bool Right,
               bool Bottom, bool StretchEffect, TspStretchType Type) {
    const Geometry N = GrownTo(AW, AH);
    CreateSkinImage(LT, RT, LB, RB, Cl, LT, N.RT, N.LB, N.RB, N.Cl, Dest, Source.get(), R, AW, AH, DrawClient,
                    Left, Top, Right, Bottom, StretchEffect, Type);
  }
};

// Source columns (red byte) of a row of Dest.
std::vector<int> Columns(TBitmap& B, int Y) {
  std::vector<int> cols;
  for (int x = 0; x < B.Width(); ++x) cols.push_back(static_cast<int>(PixelOf(B, x, Y) >> 16));
  return cols;
}

std::vector<int> Rows(TBitmap& B, int X) {
  std::vector<int> rows;
  for (int y = 0; y < B.Height(); ++y)
    rows.push_back(static_cast<int>((PixelOf(B, X, y) >> 8) & 0xFF));
  return rows;
}

}  // namespace

TEST(SkinImage, SameSizeNinePartImageReproducesItsSourceWhateverTheFlags) {
  Skin s;
  for (int flags = 0; flags < 32; ++flags)
    for (TspStretchType type : {spstFull, spstHorz, spstVert}) {
      SCOPED_TRACE(testing::Message() << "flags " << flags << " type " << int(type));
      TOwned<TBitmap> dest = CreateOwned<TBitmap>();
      s.Compose(dest.get(), 20, 16, true, flags & 1, flags & 2, flags & 4, flags & 8, flags & 16,
                type);
      ASSERT_EQ(dest->Width(), 20);
      ASSERT_EQ(dest->Height(), 16);
      int wrong = 0;
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 20; ++x) wrong += PixelOf(*dest, x, y) != s.At(x, y);
      EXPECT_EQ(wrong, 0);
    }
}

TEST(SkinImage, CreateSkinImage2DrawsTheSameImage) {
  Skin s;
  TOwned<TBitmap> a = CreateOwned<TBitmap>(), b = CreateOwned<TBitmap>();
  s.Compose(a.get(), 37, 29, true, false, true, false, true, false, spstFull);
  CreateSkinImage2(s.LT, s.RT, s.LB, s.RB, s.Cl, s.LT, TPoint{s.RT.X + 17, s.RT.Y},
                   TPoint{s.LB.X, s.LB.Y + 13}, TPoint{s.RB.X + 17, s.RB.Y + 13},
                   Rect(4, 3, 33, 25), b.get(), s.Source.get(), s.R, 37, 29, true, false, true,
                   false, true, false, spstFull);
  for (int y = 0; y < 29; ++y)
    for (int x = 0; x < 37; ++x) ASSERT_EQ(PixelOf(*a, x, y), PixelOf(*b, x, y)) << x << "," << y;
}

TEST(SkinImage, HorizontalStripTilesTheMiddleAndCutsTheLastTile) {
  // R is 9 wide: left end 2 columns, middle 4 (source x 5..8), right end 3.
  TOwned<TBitmap> src = CodedBitmap(12, 3);
  const TRect R = Rect(3, 0, 12, 3);
  struct Case {
    int Width;
    std::vector<int> Cols;
  } cases[] = {
      // A run of 2.5 tiles: two whole tiles and half of the third, then the right end.
      {15, {3, 4, 5, 6, 7, 8, 5, 6, 7, 8, 5, 6, 9, 10, 11}},
      // A run of exactly two tiles (the third, empty tile draws nothing).
      {13, {3, 4, 5, 6, 7, 8, 5, 6, 7, 8, 9, 10, 11}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Width);
    TOwned<TBitmap> dest = CreateOwned<TBitmap>();
    CreateHSkinImage(2, 3, dest.get(), src.get(), R, c.Width, 99, false);
    EXPECT_EQ(dest->Height(), 3);  // the height of R, AHeight unused
    EXPECT_EQ(Columns(*dest, 1), c.Cols);
  }
}

TEST(SkinImage, HorizontalStripVariants) {
  TOwned<TBitmap> src = CodedBitmap(12, 3);
  const TRect R = Rect(3, 0, 12, 3);
  TOwned<TBitmap> dest = CreateOwned<TBitmap>();

  CreateHSkinImage(2, 3, dest.get(), src.get(), R, 13, 0, true);  // middle stretched 4 -> 8
  EXPECT_EQ(Columns(*dest, 0), (std::vector<int>{3, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 10, 11}));

  CreateHSkinImageNoRight(2, 3, dest.get(), src.get(), R, 12, 0, false);
  EXPECT_EQ(Columns(*dest, 0), (std::vector<int>{3, 4, 5, 6, 7, 8, 5, 6, 7, 8, 5, 6}));

  // Only the middle, from x = 0, whatever LeftOffset says.
  CreateHSkinImageMiddle(2, 3, dest.get(), src.get(), R, 10, 0, false);
  EXPECT_EQ(Columns(*dest, 2), (std::vector<int>{5, 6, 7, 8, 5, 6, 7, 8, 5, 6}));
}

TEST(SkinImage, VerticalStripTilesAndStretchesDownward) {
  TOwned<TBitmap> src = CodedBitmap(4, 10);
  const TRect R = Rect(1, 1, 3, 10);  // top 1 row, middle rows 2..6, bottom 3 rows
  TOwned<TBitmap> dest = CreateOwned<TBitmap>();
  CreateVSkinImage(1, 3, dest.get(), src.get(), R, 77, 14, false);
  EXPECT_EQ(dest->Width(), 2);
  EXPECT_EQ(Rows(*dest, 0), (std::vector<int>{1, 2, 3, 4, 5, 6, 2, 3, 4, 5, 6, 7, 8, 9}));
  CreateVSkinImage(1, 3, dest.get(), src.get(), R, 0, 14, true);
  EXPECT_EQ(Rows(*dest, 1), (std::vector<int>{1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 8, 9}));
}

TEST(SkinImage, CrossedCornersOverlapInDrawingOrder) {
  // 8 x 8 from a 20 x 16 skin: the new right points lie left of the left ones and the new
  // bottom points above the top ones, so no edge remains and the later corners win.
  Skin s;
  TOwned<TBitmap> dest = CreateOwned<TBitmap>();
  s.Compose(dest.get(), 8, 8, true, false, false, false, false, false, spstFull);
  // Top band: 4a puts source columns 0..5 at 0..5; 4c then puts 14..19 at 2..7.
  EXPECT_EQ(PixelOf(*dest, 1, 0), s.At(1, 0));
  EXPECT_EQ(PixelOf(*dest, 2, 0), s.At(14, 0));
  EXPECT_EQ(PixelOf(*dest, 5, 2), s.At(17, 2));
  // Left band: 4b (rows 3..4) is covered by 4e, which starts at new row 2 with source row 10.
  EXPECT_EQ(PixelOf(*dest, 0, 3), s.At(0, 11));
  EXPECT_EQ(PixelOf(*dest, 3, 3), s.At(3, 11));
  // Bottom band (new rows 4..7): 4g over 4f; right band: 4h over 4d.
  EXPECT_EQ(PixelOf(*dest, 4, 7), s.At(13 + 3, 15));
  EXPECT_EQ(PixelOf(*dest, 7, 3), s.At(19, 3 + 8));
}

TEST(SkinImage, LargerImageStretchesOrTilesEveryEdgeAndKeepsCorners) {
  Skin s;
  TOwned<TBitmap> dest = CreateOwned<TBitmap>();
  s.Compose(dest.get(), 44, 40, true, false, true, false, false, false, spstFull);
  // Corners unscaled at the four corners.
  EXPECT_EQ(PixelOf(*dest, 0, 0), s.At(0, 0));
  EXPECT_EQ(PixelOf(*dest, 43, 0), s.At(19, 0));
  EXPECT_EQ(PixelOf(*dest, 0, 39), s.At(0, 15));
  EXPECT_EQ(PixelOf(*dest, 43, 39), s.At(19, 15));
  // Top edge stretched from 8 to 32 columns: each source column four times.
  EXPECT_EQ(PixelOf(*dest, 6, 1), s.At(6, 1));
  EXPECT_EQ(PixelOf(*dest, 9, 1), s.At(6, 1));
  EXPECT_EQ(PixelOf(*dest, 10, 1), s.At(7, 1));
  // Left edge tiled: rows 5..9 repeat with period 5.
  EXPECT_EQ(PixelOf(*dest, 1, 5 + 5), s.At(1, 5));
  EXPECT_EQ(PixelOf(*dest, 1, 5 + 12), s.At(1, 7));
  // Client tiled from NewClRect's top-left with period 12 x 9.
  EXPECT_EQ(PixelOf(*dest, 4 + 12, 3 + 9), s.At(4, 3));
  EXPECT_EQ(PixelOf(*dest, 4 + 13, 3 + 10), s.At(5, 4));
}

TEST(SkinImage, ClientStretchModes) {
  Skin s;  // client piece 12 x 9
  TOwned<TBitmap> dest = CreateOwned<TBitmap>();
  // New client 36 x 27: tripled each way.
  s.Compose(dest.get(), 44, 34, true, true, true, true, true, true, spstFull);
  EXPECT_EQ(PixelOf(*dest, 4 + 3 * 5 + 1, 3 + 3 * 4 + 2), s.At(4 + 5, 3 + 4));

  // spstHorz: stretched to the client height, repeated across every 12 columns, and held
  // inside NewClRect (the right band beside it stays).
  s.Compose(dest.get(), 44, 34, true, true, true, true, true, true, spstHorz);
  EXPECT_EQ(PixelOf(*dest, 4 + 2, 3 + 3 * 4), s.At(4 + 2, 3 + 4));
  EXPECT_EQ(PixelOf(*dest, 4 + 24 + 2, 3 + 3 * 4), s.At(4 + 2, 3 + 4));
  EXPECT_EQ(PixelOf(*dest, 40, 20) >> 16, unsigned(s.R.Left + 16));  // right band column

  // spstVert: stretched to the client width, repeated downward every 9 rows.
  s.Compose(dest.get(), 44, 34, true, true, true, true, true, true, spstVert);
  EXPECT_EQ(PixelOf(*dest, 4 + 3 * 5, 3 + 9 + 2), s.At(4 + 5, 3 + 2));
  EXPECT_EQ(PixelOf(*dest, 20, 32) >> 8 & 0xFF, unsigned(s.R.Top + 14));  // bottom band row
}

TEST(SkinImage, WithoutDrawClientTheClientAreaStaysAsItWas) {
  Skin s;
  TOwned<TBitmap> dest = NewBitmap(30, 20, 0x123456);
  s.Compose(dest.get(), 30, 20, false, false, false, false, false, false, spstFull);
  EXPECT_EQ(PixelOf(*dest, 5, 4), 0x123456u);
  EXPECT_EQ(PixelOf(*dest, 25, 15), 0x123456u);
  EXPECT_EQ(PixelOf(*dest, 0, 0), s.At(0, 0));
}

TEST(SkinImage, EmptySourceOrCoincidingCornersOnlyResize) {
  Skin s;
  TOwned<TBitmap> dest = NewBitmap(5, 5, 0x123456);
  TOwned<TBitmap> empty = CreateOwned<TBitmap>();
  CreateSkinImage(s.LT, s.RT, s.LB, s.RB, s.Cl, s.LT, s.RT, s.LB, s.RB, s.Cl, dest.get(),
                  empty.get(), s.R, 20, 16, true, true, true, true, true, true, spstFull);
  EXPECT_EQ(dest->Width(), 20);
  EXPECT_EQ(PixelOf(*dest, 2, 2), 0x123456u);

  // A stretched image whose client rectangle has no width draws nothing and keeps Dest's size.
  TOwned<TBitmap> d2 = NewBitmap(31, 21, 0x654321);
  CreateStretchSkinImage(d2.get(), s.Source.get(), s.R, Rect(5, 3, 5, 12), true);
  EXPECT_EQ(d2->Width(), 31);
  EXPECT_EQ(d2->Height(), 21);
  EXPECT_EQ(PixelOf(*d2, 0, 0), 0x654321u);
}

TEST(SkinImage, StretchSkinImageKeepsCornersAndStretchesTheRest) {
  Skin s;
  TOwned<TBitmap> dest = NewBitmap(32, 25);  // bands: left 4, right 4, top 3, bottom 4
  CreateStretchSkinImage(dest.get(), s.Source.get(), s.R, s.Cl, true);
  EXPECT_EQ(dest->Width(), 32);
  EXPECT_EQ(PixelOf(*dest, 3, 2), s.At(3, 2));
  EXPECT_EQ(PixelOf(*dest, 31, 24), s.At(19, 15));
  EXPECT_EQ(PixelOf(*dest, 28, 0), s.At(16, 0));
  // Client 12 x 9 stretched to 24 x 18.
  EXPECT_EQ(PixelOf(*dest, 4 + 2 * 3, 3 + 2 * 5), s.At(4 + 3, 3 + 5));
  EXPECT_EQ(PixelOf(*dest, 4 + 2 * 3 + 1, 3 + 2 * 5 + 1), s.At(4 + 3, 3 + 5));
}

TEST(SkinImage, NoRightVariantRunsEdgesAndClientToTheRightEdge) {
  Skin s;
  TOwned<TBitmap> dest = CreateOwned<TBitmap>();
  const int dW = 10;
  CreateSkinImageNoRight(s.LT, s.RT, s.LB, s.RB, s.Cl, s.LT, TPoint{s.RT.X + dW, s.RT.Y}, s.LB,
                         TPoint{s.RB.X + dW, s.RB.Y}, Rect(4, 3, 16 + dW, 12), dest.get(),
                         s.Source.get(), s.R, 30, 16, true, false, false, false, false, false,
                         spstFull);
  // Top edge tiled from x = 6 to 30 with period 8; the client from x = 4 to 30 with period 12.
  EXPECT_EQ(PixelOf(*dest, 29, 1), s.At(6 + (29 - 6) % 8, 1));
  EXPECT_EQ(PixelOf(*dest, 29, 5), s.At(4 + (29 - 4) % 12, 5));
  // Bottom edge from x = 7 to 30 with period 6.
  EXPECT_EQ(PixelOf(*dest, 28, 14), s.At(7 + (28 - 7) % 6, 14));
}

TEST(SkinImage, ClientImageTilesFromTheOrigin) {
  Skin s;
  TOwned<TBitmap> dest = CreateOwned<TBitmap>();
  CreateSkinClientImage(s.Cl, Rect(0, 0, 30, 20), dest.get(), s.Source.get(), s.R, 30, 20, false,
                        spstFull);
  EXPECT_EQ(PixelOf(*dest, 0, 0), s.At(4, 3));
  EXPECT_EQ(PixelOf(*dest, 29, 19), s.At(4 + 29 % 12, 3 + 19 % 9));
}

TEST(SkinImage, EveryPixelOfAWideImageRepeatsItsPieceWhateverThePieceSize) {
  // Pieces of 1, 2, 3 and 7 pixels tiled over runs that are no multiple of them: each
  // pixel is the piece's pixel at its offset from the run's start, modulo the piece.
  TOwned<TBitmap> src = CodedBitmap(16, 12);
  for (int piece : {1, 2, 3, 7}) {
    SCOPED_TRACE(piece);
    const TRect R = Rect(0, 0, 2 + piece + 2, 2 + piece + 2);
    const TRect Cl = Rect(2, 2, 2 + piece, 2 + piece);
    TOwned<TBitmap> dest = CreateOwned<TBitmap>();
    CreateSkinClientImage(Cl, Rect(0, 0, 301, 97), dest.get(), src.get(), R, 301, 97, false,
                          spstFull);
    int wrong = 0;
    for (int y = 0; y < 97; ++y)
      for (int x = 0; x < 301; ++x)
        wrong += PixelOf(*dest, x, y) != Coded(2 + x % piece, 2 + y % piece);
    EXPECT_EQ(wrong, 0);

    // A strip: left end 2 columns, the middle piece tiled, right end 2 columns.
    CreateHSkinImage(2, 2, dest.get(), src.get(), R, 203, 0, false);
    std::vector<int> expected;
    for (int x = 0; x < 203; ++x)
      expected.push_back(x < 2 ? x : x >= 201 ? 2 + piece + (x - 201) : 2 + (x - 2) % piece);
    EXPECT_EQ(Columns(*dest, 1), expected);
  }
}

TEST(SkinImage, BorderStripsOfAFrame) {
  Skin s;
  const int AW = 40, AH = 30;
  const Skin::Geometry N = s.GrownTo(AW, AH);
  TOwned<TBitmap> L = CreateOwned<TBitmap>(), T = CreateOwned<TBitmap>(),
                  Rb = CreateOwned<TBitmap>(), B = CreateOwned<TBitmap>();
  CreateSkinBorderStrips(s.LT, s.RT, s.LB, s.RB, s.Cl, s.LT, N.RT, N.LB, N.RB, N.Cl, L.get(), T.get(), Rb.get(),
                         B.get(), s.Source.get(), s.R, AW, AH, false, false, false, false);
  EXPECT_EQ(T->Width(), AW);
  EXPECT_EQ(T->Height(), 3);
  EXPECT_EQ(B->Height(), 4);
  EXPECT_EQ(L->Width(), 4);
  EXPECT_EQ(L->Height(), AH - 3 - 4);
  EXPECT_EQ(Rb->Width(), 4);
  EXPECT_EQ(PixelOf(*T, 0, 0), s.At(0, 0));
  EXPECT_EQ(PixelOf(*T, 39, 2), s.At(19, 2));
  EXPECT_EQ(PixelOf(*B, 39, 3), s.At(19, 15));
  // The left strip: the middle tiled from its top, then rows ClRect.Top..LTPoint.Y over it.
  EXPECT_EQ(PixelOf(*L, 1, 0), s.At(1, 3));
  EXPECT_EQ(PixelOf(*L, 1, 2), s.At(1, 7));
  EXPECT_EQ(PixelOf(*L, 1, 22), s.At(1, 11));
  EXPECT_EQ(PixelOf(*Rb, 0, 0), s.At(16, 3));
}

TEST(SkinImage, BorderStripsWithoutATopBandKeepTheOldTopStrip) {
  Skin s;
  s.Cl.Top = 0;
  s.LT.Y = s.RT.Y = 0;
  TOwned<TBitmap> L = CreateOwned<TBitmap>(), Rb = CreateOwned<TBitmap>(),
                  B = CreateOwned<TBitmap>();
  TOwned<TBitmap> T = NewBitmap(50, 4, 0x123456);
  const Skin::Geometry N = s.GrownTo(40, 16);  // wider only
  CreateSkinBorderStrips(s.LT, s.RT, s.LB, s.RB, s.Cl, s.LT, N.RT, N.LB, N.RB, N.Cl, L.get(), T.get(), Rb.get(),
                         B.get(), s.Source.get(), s.R, 40, 16, false, false, false, false);
  EXPECT_EQ(T->Width(), 50);
  EXPECT_EQ(PixelOf(*T, 0, 0), 0x123456u);
  EXPECT_EQ(L->Height(), 16 - 4 - 4);  // the old top strip's height still counts
}

// A 24-bit picture (rows bottom-up in its bits, the skin rectangle at an odd offset) gives
// the image a copy of it through the canvas gives, to the last byte of every pixel.
TEST(SkinImage, TwentyFourBitPictureComposesAsItsCanvasCopy) {
  Skin s;
  s.Source->SetPixelFormat(pf24bit);
  ASSERT_EQ(s.Source->PixelFormat(), pf24bit);
  TOwned<TBitmap> Expected = NewBitmap(20, 16, 0);
  Expected->Canvas()->CopyRect(Rect(0, 0, 20, 16), s.Source->Canvas(), s.R);
  for (const bool Stretch : {false, true}) {
    SCOPED_TRACE(Stretch ? "stretched edges" : "tiled edges");
    TOwned<TBitmap> Dest = NewBitmap(20, 16);
    s.Compose(Dest.get(), 20, 16, true, Stretch, Stretch, Stretch, Stretch, Stretch, spstFull);
    int Wrong = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 20; ++x)
        Wrong += static_cast<uint32_t*>(Dest->ScanLine(y))[x] != static_cast<uint32_t*>(Expected->ScanLine(y))[x];
    EXPECT_EQ(Wrong, 0);
  }
}

// Whenever the nine-part image is said to cover every pixel, nothing of what the image
// held before is left, over sizes, stretch flags and client modes (crossed corners, a
// rectangle reaching outside the picture); and
// the plain cases of a skin grown or kept at its size are said to be covered.
TEST(SkinImage, AnImageSaidToCoverEveryPixelLeavesNothingOfTheOldOne) {
  constexpr uint32_t Old = 0x123456;  // no coded pixel has this blue
  struct Case {
    const char* Name;
    int AW, AH;
    bool Stretch;
    TspStretchType Type;
    TRect R;
    bool ExpectCovered;
  } Cases[] = {
      {"kept size", 20, 16, false, spstFull, Rect(3, 2, 23, 18), true},
      {"grown, tiled", 44, 40, false, spstFull, Rect(3, 2, 23, 18), true},
      {"grown, stretched", 61, 37, true, spstFull, Rect(3, 2, 23, 18), true},
      {"grown, client stretched across", 50, 33, true, spstHorz, Rect(3, 2, 23, 18), true},
      {"grown, client stretched down", 50, 33, true, spstVert, Rect(3, 2, 23, 18), true},
      {"crossed corners", 8, 8, false, spstFull, Rect(3, 2, 23, 18), false},
      {"rectangle outside the picture", 44, 40, false, spstFull, Rect(13, 12, 33, 28), false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Skin s;
    s.R = C.R;
    const auto [NRT, NLB, NRB, NCl] = s.GrownTo(C.AW, C.AH);
    const bool Covered = SkinImageCoversAll(s.LT, s.RT, s.LB, s.RB, s.Cl, s.LT, NRT, NLB, NRB, NCl,
                                            s.Source.get(), s.R, C.AW, C.AH, C.Stretch, C.Type);
    EXPECT_EQ(Covered, C.ExpectCovered);
    TOwned<TBitmap> Dest = NewBitmap(C.AW, C.AH, Old);
    s.Compose(Dest.get(), C.AW, C.AH, true, C.Stretch, C.Stretch, C.Stretch, C.Stretch, C.Stretch, C.Type);
    int Left = 0;
    for (int y = 0; y < C.AH; ++y)
      for (int x = 0; x < C.AW; ++x) Left += PixelOf(*Dest, x, y) == Old;
    if (Covered) {
      EXPECT_EQ(Left, 0);
    }
  }
}

// The nine-part image drawn straight onto a canvas shows, pixel for pixel, what the same
// image composed on its own bitmap and then blitted there shows: on 32- and 24-bit
// targets, unclipped, clipped to a rectangle and with a moved origin, for tiled and
// stretched pieces, a 24-bit picture and a client tall enough to repeat in several bands;
// where no piece lands the target keeps what it had. Deep in a tiled client every pixel
// is the source pixel of its place in the tile.
TEST(SkinImage, DrawnStraightOntoACanvasShowsWhatTheComposedImageBlittedThereShows) {
  constexpr uint32_t Old = 0x5A123456;
  struct Shape {
    const char* Name;
    int AW, AH;
    bool Stretch;
    TspStretchType Type;
    TRect R;
    bool Picture24;
  } Shapes[] = {
      {"kept size", 20, 16, false, spstFull, Rect(3, 2, 23, 18), false},
      {"grown, tiled in many bands", 157, 233, false, spstFull, Rect(3, 2, 23, 18), false},
      {"grown, stretched", 61, 37, true, spstFull, Rect(3, 2, 23, 18), false},
      {"client stretched across", 50, 133, true, spstHorz, Rect(3, 2, 23, 18), false},
      {"client stretched down", 150, 33, true, spstVert, Rect(3, 2, 23, 18), false},
      {"24-bit picture, tiled", 97, 141, false, spstFull, Rect(3, 2, 23, 18), true},
      {"rectangle outside the picture", 44, 40, false, spstFull, Rect(13, 12, 33, 28), false},
  };
  enum class Place { Whole, Clipped, Moved };
  for (const Shape& S : Shapes)
    for (TPixelFormat Format : {pf32bit, pf24bit})
      for (Place P : {Place::Whole, Place::Clipped, Place::Moved}) {
        SCOPED_TRACE(testing::Message() << S.Name << ", " << (Format == pf32bit ? 32 : 24) << " bits, place "
                                        << static_cast<int>(P));
        Skin s;
        s.R = S.R;
        if (S.Picture24) s.Source->SetPixelFormat(pf24bit);
        const auto [NRT, NLB, NRB, NCl] = s.GrownTo(S.AW, S.AH);
        // Two targets larger than the image, showing the same old pixels.
        const int TW = S.AW + 9, TH = S.AH + 7;
        TOwned<TBitmap> Blitted = NewBitmap(TW, TH), Straight = NewBitmap(TW, TH);
        for (TBitmap* T : {Blitted.get(), Straight.get()}) {
          for (int y = 0; y < TH; ++y)
            for (int x = 0; x < TW; ++x) static_cast<uint32_t*>(T->ScanLine(y))[x] = Old;
          T->SetPixelFormat(Format);
          HDC DC = T->Canvas()->Handle();
          if (P == Place::Clipped) IntersectClipRect(DC, 5, 3, S.AW / 2 + 4, S.AH - 2);
          if (P == Place::Moved) SetViewportOrgEx(DC, 6, 4, nullptr);
        }
        TOwned<TBitmap> Image = NewBitmap(S.AW, S.AH);
        for (int y = 0; y < S.AH; ++y)
          for (int x = 0; x < S.AW; ++x) static_cast<uint32_t*>(Image->ScanLine(y))[x] = Old;
        CreateSkinImage(s.LT, s.RT, s.LB, s.RB, s.Cl, s.LT, NRT, NLB, NRB, NCl, Image.get(), s.Source.get(), s.R,
                        S.AW, S.AH, true, S.Stretch, S.Stretch, S.Stretch, S.Stretch, S.Stretch, S.Type);
        Blitted->Canvas()->Draw(0, 0, Image.get());
        DrawSkinImageOnCanvas(s.LT, s.RT, s.LB, s.RB, s.Cl, s.LT, NRT, NLB, NRB, NCl, Straight->Canvas(),
                              s.Source.get(), s.R, S.AW, S.AH, S.Stretch, S.Stretch, S.Stretch, S.Stretch,
                              S.Stretch, S.Type);
        int Wrong = 0, Changed = 0;
        for (TBitmap* T : {Blitted.get(), Straight.get()}) T->SetPixelFormat(pf32bit);
        for (int y = 0; y < TH; ++y)
          for (int x = 0; x < TW; ++x) {
            const uint32_t A = static_cast<uint32_t*>(Blitted->ScanLine(y))[x];
            const uint32_t B = static_cast<uint32_t*>(Straight->ScanLine(y))[x];
            Wrong += Format == pf32bit ? A != B : (A & 0xFFFFFF) != (B & 0xFFFFFF);
            Changed += (B & 0xFFFFFF) != (Old & 0xFFFFFF);
          }
        EXPECT_EQ(Wrong, 0);
        EXPECT_GT(Changed, 0);
        if (!S.Stretch && P == Place::Whole && S.AH > 100) {
          const int cw = RectWidth(s.Cl), ch = RectHeight(s.Cl);
          for (const TPoint Q : {TPoint{NCl.Right - 1, NCl.Bottom - 1}, TPoint{NCl.Left + cw + 3, NCl.Top + 3 * ch + 2},
                                 TPoint{NCl.Right - 2, NCl.Top + 5 * ch - 1}})
            EXPECT_EQ(PixelOf(*Straight, Q.X, Q.Y), s.At(s.Cl.Left + (Q.X - NCl.Left) % cw,
                                                         s.Cl.Top + (Q.Y - NCl.Top) % ch))
                << Q.X << "," << Q.Y;
        }
      }
}

// A piece tiled straight onto a canvas puts there what drawing the piece's own bitmap
// tile after tile, clipped to the place, puts there, alpha included: from a 24- and a
// 32-bit piece, onto an unclipped and a clipped 32-bit target, with tiles larger than the
// place and places many bands tall; around the place the target keeps its pixels.
TEST(SkinImage, APieceTiledOntoACanvasMatchesItsTilesDrawnOneByOne) {
  constexpr uint32_t Old = 0x7F445566;
  struct Case {
    const char* Name;
    int TW, TH;
    TRect Place;
  } Cases[] = {
      {"small tiles, many bands", 7, 5, Rect(3, 4, 180, 150)},
      {"one-pixel tile", 1, 1, Rect(0, 0, 90, 70)},
      {"tile larger than the place", 40, 30, Rect(5, 6, 30, 20)},
      {"one row of tall tiles", 9, 60, Rect(2, 2, 150, 50)},
  };
  for (const Case& K : Cases)
    for (TPixelFormat Format : {pf24bit, pf32bit})
      for (bool Clipped : {false, true}) {
        SCOPED_TRACE(testing::Message() << K.Name << ", " << (Format == pf32bit ? 32 : 24) << "-bit piece"
                                        << (Clipped ? ", clipped" : ""));
        TOwned<TBitmap> Piece = CodedBitmap(K.TW, K.TH);
        for (int y = 0; y < K.TH; ++y)  // an alpha of its own in each pixel
          for (int x = 0; x < K.TW; ++x) static_cast<uint32_t*>(Piece->ScanLine(y))[x] |= static_cast<uint32_t>(x + y) << 24;
        Piece->SetPixelFormat(Format);
        const int W = K.Place.Right + 6, H = K.Place.Bottom + 5;
        TOwned<TBitmap> OneByOne = NewBitmap(W, H), Straight = NewBitmap(W, H);
        for (TBitmap* T : {OneByOne.get(), Straight.get()}) {
          for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) static_cast<uint32_t*>(T->ScanLine(y))[x] = Old;
          if (Clipped) IntersectClipRect(T->Canvas()->Handle(), 0, 3, W / 2, H - 8);
        }
        TCanvas* C = OneByOne->Canvas();
        const int Saved = SaveDC(C->Handle());
        IntersectClipRect(C->Handle(), K.Place.Left, K.Place.Top, K.Place.Right, K.Place.Bottom);
        for (int x = K.Place.Left; x < K.Place.Right; x += K.TW)
          for (int y = K.Place.Top; y < K.Place.Bottom; y += K.TH) C->Draw(x, y, Piece.get());
        RestoreDC(C->Handle(), Saved);
        TileOnCanvas(Straight->Canvas(), Piece.get(), Rect(0, 0, K.TW, K.TH), K.Place);
        int Wrong = 0, Changed = 0;
        for (int y = 0; y < H; ++y)
          for (int x = 0; x < W; ++x) {
            const uint32_t A = static_cast<uint32_t*>(OneByOne->ScanLine(y))[x];
            const uint32_t B = static_cast<uint32_t*>(Straight->ScanLine(y))[x];
            Wrong += A != B;
            Changed += B != Old;
          }
        EXPECT_EQ(Wrong, 0);
        EXPECT_GT(Changed, 0);
      }
}

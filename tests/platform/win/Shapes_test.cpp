// Lines, rectangles, ellipses, polygons and pens, checked pixel by pixel.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/win/Gdi.h"
#include "tests/platform/win/RasterTestUtil.h"

using namespace raster_test;

namespace {

// One line to draw on a 6 x 3 canvas, with a string per row in which '#' is a pen pixel and '.' an
// untouched one.
struct LineCase {
  const char* Name;
  POINT From, To;
  std::vector<std::string> Expected;
};

}  // namespace

// A line covers its start and not its end, whichever way it runs; along the major axis
// every step sets one pixel and the minor coordinate rounds to nearest, halves toward
// the start.
TEST(Shapes, LineCoversStartButNotEnd) {
  // In the shallow case y grows by 2/5 per step: 0, 0.4, 0.8, 1.2, 1.6 round to 0, 0, 1, 1, 2.
  // Five pixels are set and the end at (5, 2) is left out.
  const LineCase Cases[] = {
      {"horizontal", {1, 1}, {4, 1}, {"......", ".###..", "......"}},
      {"leftwards", {4, 1}, {1, 1}, {"......", "..###.", "......"}},
      {"vertical", {0, 0}, {0, 2}, {"#.....", "#.....", "......"}},
      {"diagonal", {0, 0}, {3, 3}, {"#.....", ".#....", "..#..."}},
      {"shallow", {0, 0}, {5, 2}, {"##....", "..##..", "....#."}},
      {"single point", {2, 1}, {2, 1}, {"......", "......", "......"}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Canvas Cv(6, 3);
    MoveToEx(Cv.Dc, C.From.X, C.From.Y, nullptr);
    LineTo(Cv.Dc, C.To.X, C.To.Y);
    EXPECT_PICTURE(Cv.Picture(kBlack), C.Expected);
    POINT P;
    GetCurrentPositionEx(Cv.Dc, &P);
    // The current position moves to the end point although that pixel is not drawn, so a following
    // LineTo starts there and covers it.
    EXPECT_EQ(P, C.To);
  }
}

TEST(Shapes, PolylineDrawsEveryVertexOnceExceptTheLast) {
  Canvas Cv(5, 4);
  const POINT Pts[] = {{0, 0}, {3, 0}, {3, 3}, {0, 3}};
  SetROP2(Cv.Dc, R2_NOT);  // a vertex drawn twice would invert back to white
  // Each segment leaves its end to the next one, which starts there. Three segments of three
  // pixels set nine in all, and (0, 3) stays white because no segment follows.
  Polyline(Cv.Dc, Pts, 4);
  EXPECT_PICTURE(Cv.Picture(kBlack), "####.", "...#.", "...#.", ".###.");
}

TEST(Shapes, RectangleCoversLeftToRightMinusOne) {
  // The brush is shared by the blocks below, so it is deleted only after their canvases have gone
  // out of scope.
  HBRUSH Red = CreateSolidBrush(RGB(255, 0, 0));
  {
    Canvas Cv(7, 6);
    SelectObject(Cv.Dc, Red);
    // The right and bottom coordinates are excluded, so the border runs through columns 1 to 5 and
    // rows 1 to 4, with the brush filling what is inside.
    Rectangle(Cv.Dc, 1, 1, 6, 5);
    EXPECT_PICTURE(Cv.Picture({{kBlack, '#'}, {kRed, 'r'}}), ".......", ".#####.", ".#rrr#.", ".#rrr#.", ".#####.",
                   ".......");
  }
  {
    // With a null pen the fill loses its right column and bottom row.
    Canvas Cv(7, 6);
    SelectObject(Cv.Dc, Red);
    SelectObject(Cv.Dc, GetStockObject(NULL_PEN));
    // The fill stops one pixel short of where the border would have been: columns 1 to 4 and rows
    // 1 to 3, not 5 and 4.
    Rectangle(Cv.Dc, 1, 1, 6, 5);
    EXPECT_PICTURE(Cv.Picture({{kRed, 'r'}}), ".......", ".rrrr..", ".rrrr..", ".rrrr..", ".......", ".......");
  }
  {
    // Reversed corners draw the same rectangle.
    Canvas Cv(7, 6);
    SelectObject(Cv.Dc, GetStockObject(NULL_BRUSH));
    Rectangle(Cv.Dc, 6, 5, 1, 1);
    EXPECT_PICTURE(Cv.Picture(kBlack), ".......", ".#####.", ".#...#.", ".#...#.", ".#####.", ".......");
  }
  DeleteObject(Red);
}

TEST(Shapes, WideRectanglePenIsCentredOnTheBorderOrInsideTheFrame) {
  {
    Canvas Cv(10, 9);
    HPEN Pen = CreatePen(PS_SOLID, 3, RGB(0, 0, 0));
    SelectObject(Cv.Dc, Pen);
    SelectObject(Cv.Dc, GetStockObject(NULL_BRUSH));
    // The border's centre line runs through columns 2 and 7 and rows 2 and 6. Three pixels of
    // width add one on each side, so the shape covers columns 1 to 8 and rows 1 to 7, leaving only
    // (4, 4) and (5, 4) open.
    Rectangle(Cv.Dc, 2, 2, 8, 7);
    EXPECT_PICTURE(Cv.Picture(kBlack), "..........", ".########.", ".########.", ".########.", ".###..###.",
                   ".########.", ".########.", ".########.", "..........");
    // A pen must not be deleted while a DC has it selected, so a stock pen takes its place first.
    // The other tests do the same.
    SelectObject(Cv.Dc, GetStockObject(BLACK_PEN));
    DeleteObject(Pen);
  }
  {
    Canvas Cv(8, 7);
    HPEN Pen = CreatePen(PS_INSIDEFRAME, 2, RGB(0, 0, 0));
    SelectObject(Cv.Dc, Pen);
    SelectObject(Cv.Dc, GetStockObject(NULL_BRUSH));
    // PS_INSIDEFRAME grows the width inwards only. The outer edge stays at columns 1 to 6 and rows
    // 1 to 5, and two pixels on each side leave (3, 3) and (4, 3) open.
    Rectangle(Cv.Dc, 1, 1, 7, 6);
    EXPECT_PICTURE(Cv.Picture(kBlack), "........", ".######.", ".######.", ".##..##.", ".######.", ".######.",
                   "........");
    SelectObject(Cv.Dc, GetStockObject(BLACK_PEN));
    DeleteObject(Pen);
  }
}

TEST(Shapes, EllipseCoversPixelsWhoseCentresAreInside) {
  Canvas Cv(9, 7);
  HBRUSH Red = CreateSolidBrush(RGB(255, 0, 0));
  SelectObject(Cv.Dc, Red);
  // The right and bottom edges are excluded as for rectangles, so the outline touches columns 1
  // and 7 and rows 1 and 5.
  Ellipse(Cv.Dc, 1, 1, 8, 6);
  EXPECT_PICTURE(Cv.Picture({{kBlack, '#'}, {kRed, 'r'}}), ".........", "..#####..", ".#rrrrr#.", ".#rrrrr#.",
                 ".#rrrrr#.", "..#####..", ".........");
  SelectObject(Cv.Dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(Red);
}

TEST(Shapes, EllipticRegionMatchesTheEllipseFill) {
  Canvas A(12, 10), B(12, 10);
  SelectObject(A.Dc, GetStockObject(BLACK_BRUSH));
  // The default black pen and the black brush together give a solid shape, so the comparison is
  // about the whole outline including the border.
  Ellipse(A.Dc, 1, 2, 11, 9);
  HRGN R = CreateEllipticRgn(1, 2, 11, 9);
  FillRgn(B.Dc, R, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(Joined(A.Picture(kBlack)), Joined(B.Picture(kBlack)));
  DeleteObject(R);
}

TEST(Shapes, PolygonFillsPixelCentresInside) {
  Canvas Cv(7, 6);
  // Without a pen only the fill rule decides which pixels are set.
  SelectObject(Cv.Dc, GetStockObject(NULL_PEN));
  SelectObject(Cv.Dc, GetStockObject(BLACK_BRUSH));
  const POINT Tri[] = {{0, 0}, {6, 0}, {0, 6}};
  Polygon(Cv.Dc, Tri, 3);
  // The slanted edge is x + y = 6, and a pixel's centre is at (x + 0.5, y + 0.5), so a pixel is
  // inside when x + y < 5. Row 0 gets columns 0 to 4, and row 5 gets none because its first centre
  // lies exactly on the edge.
  EXPECT_PICTURE(Cv.Picture(kBlack), "#####..", "####...", "###....", "##.....", "#......", ".......");
}

TEST(Shapes, PolygonFillModeDecidesOverlaps) {
  // Two overlapping squares in one polygon list, the same winding direction.
  const POINT Pts[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {2, 2}, {6, 2}, {6, 6}, {2, 6}};
  // The counts split the point list into two squares of four corners each, which overlap in
  // columns and rows 2 to 3.
  const INT Counts[] = {4, 4};
  for (int Mode : {ALTERNATE, WINDING}) {
    SCOPED_TRACE(Mode);
    Canvas Cv(6, 6);
    SelectObject(Cv.Dc, GetStockObject(NULL_PEN));
    SelectObject(Cv.Dc, GetStockObject(BLACK_BRUSH));
    SetPolyFillMode(Cv.Dc, Mode);
    PolyPolygon(Cv.Dc, Pts, Counts, 2);
    // A point in the overlap is enclosed twice. ALTERNATE treats an even number of crossings as
    // outside, while WINDING sees a winding number of two, which is not zero, and fills it.
    EXPECT_EQ(Cv.At(3, 3) & 0xFFFFFF, Mode == ALTERNATE ? kWhite : kBlack);
    EXPECT_EQ(Cv.At(1, 1) & 0xFFFFFF, kBlack);
    EXPECT_EQ(Cv.At(5, 5) & 0xFFFFFF, kBlack);
  }
}

TEST(Shapes, XorPenDrawnTwiceLeavesThePictureUnchanged) {
  // One width draws thin lines and the other a broad stroke; both must hit the same pixels on a
  // repeated call.
  for (int Width : {1, 4}) {
    SCOPED_TRACE(Width);
    Canvas Cv(16, 12);
    // Every pixel gets its own value, so damage in any place or colour channel shows up in the
    // comparison.
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 16; ++x) Cv.At(x, y) = static_cast<uint32_t>(x * 16 + y * 0x1000 + 0x30000);
    std::vector<uint32_t> Before(Cv.Bits, Cv.Bits + 16 * 12);
    HPEN Pen = CreatePen(PS_SOLID, Width, RGB(0x5A, 0xA5, 0xFF));
    SelectObject(Cv.Dc, Pen);
    SetROP2(Cv.Dc, R2_XORPEN);
    const POINT Pts[] = {{1, 1}, {14, 3}, {2, 10}, {13, 10}, {13, 1}};
    Polyline(Cv.Dc, Pts, 5);
    // Proves that the first pass drew something; without it, a Polyline that did nothing would
    // pass the final check.
    EXPECT_NE(std::vector<uint32_t>(Cv.Bits, Cv.Bits + 16 * 12), Before);
    Polyline(Cv.Dc, Pts, 5);
    // Whole 32-bit words are compared with no mask, so the top byte has to come back unchanged
    // too.
    EXPECT_EQ(std::vector<uint32_t>(Cv.Bits, Cv.Bits + 16 * 12), Before);
    SelectObject(Cv.Dc, GetStockObject(BLACK_PEN));
    DeleteObject(Pen);
  }
}

// The pattern is three pixels on and three off, beginning with the line's first pixel. Dots fall
// on 0 to 2, 6 to 8 and 12, and pixel 13 is the excluded end, so it stays white in both modes.
TEST(Shapes, DottedPenAlternatesAndFillsGapsOnlyWhenOpaque) {
  HPEN Dot = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
  for (int Mode : {TRANSPARENT, OPAQUE}) {
    SCOPED_TRACE(Mode);
    Canvas Cv(14, 1);
    SelectObject(Cv.Dc, Dot);
    SetBkMode(Cv.Dc, Mode);
    SetBkColor(Cv.Dc, RGB(0, 0, 255));
    MoveToEx(Cv.Dc, 0, 0, nullptr);
    LineTo(Cv.Dc, 13, 0);
    EXPECT_PICTURE(Cv.Picture({{kBlack, '#'}, {kBlue, 'b'}}),
                   Mode == OPAQUE ? "###bbb###bbb#." : "###...###...#.");
    SelectObject(Cv.Dc, GetStockObject(BLACK_PEN));
  }
  DeleteObject(Dot);
}

// A rectangle drawn with a dotted one-pixel pen has a dotted border (gaps in the
// background colour when opaque, untouched when transparent) around its brush fill; a
// rectangle one pixel thin is one dotted line from its first pixel.
TEST(Shapes, DottedRectangleBorderAroundItsFill) {
  HPEN Dot = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
  HBRUSH Red = CreateSolidBrush(RGB(255, 0, 0));
  for (int Mode : {TRANSPARENT, OPAQUE}) {
    SCOPED_TRACE(Mode);
    // The same string serves the flat and the upright rectangle, because both are 13 pixels long
    // on a canvas of 14 and start the pattern at their first pixel.
    const char* Row = Mode == OPAQUE ? "###bbb###bbb#." : "###...###...#.";
    {
      Canvas Cv(14, 1);
      SelectObject(Cv.Dc, Dot);
      SetBkMode(Cv.Dc, Mode);
      SetBkColor(Cv.Dc, RGB(0, 0, 255));
      Rectangle(Cv.Dc, 0, 0, 13, 1);
      EXPECT_PICTURE(Cv.Picture({{kBlack, '#'}, {kBlue, 'b'}}), Row);
      SelectObject(Cv.Dc, GetStockObject(BLACK_PEN));
    }
    {
      Canvas Cv(1, 14);
      SelectObject(Cv.Dc, Dot);
      SetBkMode(Cv.Dc, Mode);
      SetBkColor(Cv.Dc, RGB(0, 0, 255));
      Rectangle(Cv.Dc, 0, 0, 1, 13);
      const std::vector<std::string> Picture = Cv.Picture({{kBlack, '#'}, {kBlue, 'b'}});
      // The canvas is one pixel wide, so each picture row is a single character, compared with the
      // matching character of the horizontal pattern.
      for (int Y = 0; Y < 14; ++Y) EXPECT_EQ(Picture[size_t(Y)], std::string(1, Row[Y])) << Y;
      SelectObject(Cv.Dc, GetStockObject(BLACK_PEN));
    }
  }
  // A 9 x 6 box: the inside takes the brush, and around the border the pen's dots and the
  // gaps alternate in runs of at most three pixels.
  Canvas Cv(11, 8);
  SelectObject(Cv.Dc, Dot);
  SelectObject(Cv.Dc, Red);
  SetBkMode(Cv.Dc, OPAQUE);
  SetBkColor(Cv.Dc, RGB(0, 0, 255));
  Rectangle(Cv.Dc, 1, 1, 10, 7);
  // The border occupies columns 1 and 9 and rows 1 and 6, so these loops visit exactly the pixels
  // inside it.
  for (int Y = 2; Y < 6; ++Y)
    for (int X = 2; X < 9; ++X) EXPECT_EQ(Cv.At(X, Y) & 0xFFFFFF, kRed) << X << "," << Y;
  std::vector<uint32_t> Border;
  // Collects the border clockwise from the top left. Each side stops before its last corner, which
  // the next side takes, so every pixel is listed once: 8 + 5 + 8 + 5 = 26.
  for (int X = 1; X < 9; ++X) Border.push_back(Cv.At(X, 1) & 0xFFFFFF);
  for (int Y = 1; Y < 6; ++Y) Border.push_back(Cv.At(9, Y) & 0xFFFFFF);
  for (int X = 9; X > 1; --X) Border.push_back(Cv.At(X, 6) & 0xFFFFFF);
  for (int Y = 6; Y > 1; --Y) Border.push_back(Cv.At(1, Y) & 0xFFFFFF);
  int Dots = 0, Run = 0, LongestRun = 0;
  for (size_t I = 0; I < Border.size(); ++I) {
    // Border pixels may only show the pen or the background colour; red here would mean the brush
    // had run under the gaps.
    ASSERT_TRUE(Border[I] == kBlack || Border[I] == kBlue) << I;
    Dots += Border[I] == kBlack;
    // Counts equal neighbours along the walk and starts again at 1 on a change. The last pixel is
    // not joined to the first, since the pattern need not close evenly at the starting corner.
    Run = I > 0 && Border[I] == Border[I - 1] ? Run + 1 : 1;
    LongestRun = std::max(LongestRun, Run);
  }
  // Half of the 26 border pixels would be 13. The bounds allow 9 to 17, so the test does not fix
  // how the pattern turns the corners.
  EXPECT_GT(Dots, 8);
  EXPECT_LT(Dots, 18);
  EXPECT_LE(LongestRun, 3);
  EXPECT_EQ(Cv.At(0, 0) & 0xFFFFFF, kWhite);
  EXPECT_EQ(Cv.At(10, 7) & 0xFFFFFF, kWhite);
  SelectObject(Cv.Dc, GetStockObject(BLACK_PEN));
  SelectObject(Cv.Dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(Red);
  DeleteObject(Dot);
}

TEST(Shapes, DottedPenWiderThanOnePixelDrawsSolid) {
  Canvas Cv(12, 5);
  HPEN Pen = CreatePen(PS_DOT, 2, RGB(0, 0, 0));
  SelectObject(Cv.Dc, Pen);
  MoveToEx(Cv.Dc, 2, 2, nullptr);
  LineTo(Cv.Dc, 10, 2);
  // With gaps of three pixels some of these eight would be white. Only the centre row is checked,
  // which leaves the caps and the second row open.
  for (int x = 2; x < 10; ++x) EXPECT_EQ(Cv.At(x, 2) & 0xFFFFFF, kBlack) << x;
  SelectObject(Cv.Dc, GetStockObject(BLACK_PEN));
  DeleteObject(Pen);
}

TEST(Shapes, GeometricPenWithFlatCapsAndMiterJoins) {
  // A geometric pen takes its colour from this brush description.
  LOGBRUSH Lb{BS_SOLID, RGB(0, 0, 0), 0};
  HPEN Pen = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_MITER, 3, &Lb, 0, nullptr);
  ASSERT_NE(Pen, nullptr);
  {
    // Flat caps: the stroke starts at the first point and stops at the last.
    Canvas Cv(8, 5);
    SelectObject(Cv.Dc, Pen);
    MoveToEx(Cv.Dc, 1, 2, nullptr);
    // The three-pixel width covers rows 1 to 3, and the flat ends keep the stroke to columns 1 to
    // 5, with no round cap before the start or after the end.
    LineTo(Cv.Dc, 6, 2);
    EXPECT_PICTURE(Cv.Picture(kBlack), "........", ".#####..", ".#####..", ".#####..", "........");
    SelectObject(Cv.Dc, GetStockObject(BLACK_PEN));
  }
  {
    // A right-angle corner gets its square miter.
    Canvas Cv(8, 6);
    SelectObject(Cv.Dc, Pen);
    const POINT L[] = {{1, 1}, {5, 1}, {5, 5}};
    // The corner at (5, 1) is filled out to column 6 and row 0. A round or bevelled join would
    // leave that outermost pixel white.
    Polyline(Cv.Dc, L, 3);
    EXPECT_PICTURE(Cv.Picture(kBlack), ".######.", ".######.", ".######.", "....###.", "....###.", "........");
    SelectObject(Cv.Dc, GetStockObject(BLACK_PEN));
  }
  EXTLOGPEN Info{};
  // The pen was made by ExtCreatePen, so GetObject describes it with an EXTLOGPEN and not a
  // LOGPEN.
  EXPECT_GT(GetObject(Pen, sizeof Info, &Info), 0);
  EXPECT_EQ(Info.elpWidth, 3u);
  EXPECT_EQ(Info.elpPenStyle & PS_ENDCAP_MASK, PS_ENDCAP_FLAT);
  DeleteObject(Pen);
}

TEST(Shapes, FillRectIgnoresTheMixModeAndTakesSystemColourIndexes) {
  Canvas Cv(5, 4);
  // Were the mix mode applied, red combined by XOR with the white canvas would come out as cyan,
  // so the red picture below proves that it is ignored.
  SetROP2(Cv.Dc, R2_XORPEN);
  HBRUSH Red = CreateSolidBrush(RGB(255, 0, 0));
  RECT R{1, 1, 4, 3};
  EXPECT_NE(FillRect(Cv.Dc, &R, Red), 0);
  EXPECT_PICTURE(Cv.Picture(kRed), ".....", ".###.", ".###.", ".....");
  RECT R2{0, 0, 5, 4};
  // In place of a brush handle the call accepts a system colour index plus one; the one keeps
  // index 0 from looking like a null handle.
  FrameRect(Cv.Dc, &R2, reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(8 /* COLOR_WINDOWTEXT */ + 1)));
  EXPECT_PICTURE(Cv.Picture({{kBlack, '#'}, {kRed, 'r'}}), "#####", "#rrr#", "#rrr#", "#####");
  DeleteObject(Red);
}

TEST(Shapes, DrawingWithAnInvalidDcFails) {
  Canvas Cv(2, 2);
  // Creating and deleting a DC gives a handle that was once valid, a stronger case than an
  // arbitrary number.
  HDC Dead = CreateCompatibleDC(nullptr);
  DeleteDC(Dead);
  EXPECT_FALSE(LineTo(Dead, 1, 1));
  EXPECT_FALSE(Rectangle(Dead, 0, 0, 1, 1));
  RECT R{0, 0, 1, 1};
  EXPECT_EQ(FillRect(Dead, &R, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 0);
  // Here the DC is valid, and the missing point array is what makes the call fail.
  EXPECT_FALSE(Polyline(Cv.Dc, nullptr, 3));
}

// One-pixel lines and rectangle frames under clip regions, on 32 bpp (both row orders)
// and 24 bpp targets: every pixel the rule names is drawn exactly once, nothing else.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/win/Gdi.h"
#include "tests/support/MemoryDib.h"

namespace {

using PixelPoint = std::pair<int, int>;
using PixelSet = std::set<PixelPoint>;

// The pixels of a one-pixel line from A to B, A included and B excluded: one pixel per
// step along the longer axis, the other coordinate the exact quotient rounded to nearest
// with halves going back toward A.
PixelSet LinePixels(POINT A, POINT B) {
  PixelSet Out;
  const int DX = B.X - A.X, DY = B.Y - A.Y;
  const int Steps = std::max(std::abs(DX), std::abs(DY));
  for (int i = 0; i < Steps; ++i) {
    // i * D / Steps rounded, halves toward zero (toward the start).
    auto Round = [&](int D) {
      const int Num = 2 * i * std::abs(D);  // twice the exact offset times Steps
      int Q = Num / (2 * Steps), Rem = Num % (2 * Steps);
      if (Rem > Steps) ++Q;
      return D < 0 ? -Q : Q;
    };
    Out.insert({A.X + Round(DX), A.Y + Round(DY)});
  }
  return Out;
}

// The clip used by the cases: two bands with a notch, leaving parts of the target out.
bool InClip(int X, int Y) {
  const bool Upper = X >= 2 && X < 30 && Y >= 1 && Y < 12;
  const bool Lower = X >= 8 && X < 20 && Y >= 12 && Y < 22;
  return Upper || Lower;
}

HRGN MakeClip() {
  HRGN Clip = CreateRectRgn(2, 1, 30, 12);
  HRGN Lower = CreateRectRgn(8, 12, 20, 22);
  CombineRgn(Clip, Clip, Lower, RGN_OR);
  DeleteObject(Lower);
  return Clip;
}

// A memory DC on a DIB section of the given depth and row order, every pixel white.
struct Target {
  static constexpr int W = 32, H = 24;
  vantrel::test::MemoryDib Dib;
  HDC Dc;
  int Bpp;

  Target(int BitsPerPixel, bool IsBottomUp) : Dib(W, H, BitsPerPixel, IsBottomUp), Dc(Dib.Dc()), Bpp(BitsPerPixel) {
    for (int i = 0; i < Dib.Stride() * H; ++i) Dib.Bits()[i] = 0xFF;
  }

  // The colour at visual (X, Y) as 0xRRGGBB, read from the DIB's own bytes.
  uint32_t At(int X, int Y) const {
    const uint8_t* P = Dib.Row(Y) + X * (Bpp / 8);
    return uint32_t{P[2]} << 16 | uint32_t{P[1]} << 8 | P[0];
  }
};

struct Depth {
  int Bpp;
  bool BottomUp;
};
constexpr Depth kDepths[] = {{32, false}, {32, true}, {24, false}};

// Every pixel of the target is Ink where Expected holds it inside the clip, white elsewhere.
void ExpectOnly(const Target& T, const PixelSet& Expected, uint32_t Ink) {
  int Wrong = 0;
  for (int y = 0; y < Target::H; ++y)
    for (int x = 0; x < Target::W; ++x) {
      const bool Drawn = Expected.count({x, y}) && InClip(x, y);
      const uint32_t Want = Drawn ? Ink : 0xFFFFFF;
      if (T.At(x, y) != Want && ++Wrong <= 5)
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << T.At(x, y) << ", not " << Want;
    }
}

struct RasterLineCase {
  const char* Name;
  POINT From, To;
};

const RasterLineCase kLines[] = {
    {"horizontal rightwards inside", {4, 3}, {20, 3}},
    {"horizontal leftwards inside", {20, 5}, {4, 5}},
    {"horizontal across both clip edges", {-5, 2}, {40, 2}},
    {"horizontal leftwards across the clip", {40, 13}, {-3, 13}},
    {"horizontal wholly clipped away", {0, 0}, {31, 0}},
    {"horizontal in the notch", {0, 15}, {7, 15}},
    {"horizontal off the target", {-50, 30}, {50, 30}},
    {"vertical downwards across bands", {10, -4}, {10, 30}},
    {"vertical upwards across bands", {12, 23}, {12, 0}},
    {"vertical partly clipped", {25, 8}, {25, 20}},
    {"vertical wholly clipped away", {1, 0}, {1, 24}},
    {"vertical of one pixel", {15, 6}, {15, 7}},
    {"horizontal of one pixel leftwards", {15, 6}, {14, 6}},
    {"single point", {6, 6}, {6, 6}},
    {"diagonal", {3, 2}, {18, 17}},
    {"diagonal back up", {18, 17}, {3, 2}},
    {"shallow", {0, 3}, {31, 9}},
    {"shallow leftwards", {31, 9}, {0, 3}},
    {"steep", {5, 0}, {11, 23}},
    {"steep upwards", {11, 23}, {5, 0}},
    {"half steps", {2, 4}, {6, 6}},
};

}  // namespace

TEST(LineRaster, SolidLinesCoverTheirPixelsOnceThroughTheClip) {
  for (const Depth& Dp : kDepths)
    for (const RasterLineCase& C : kLines)
      for (int Rop2 : {R2_COPYPEN, R2_NOT}) {
        SCOPED_TRACE(std::string(C.Name) + ", " + std::to_string(Dp.Bpp) + " bpp" + (Dp.BottomUp ? " bottom-up" : "") +
                     (Rop2 == R2_NOT ? ", inverting" : ""));
        Target T(Dp.Bpp, Dp.BottomUp);
        HRGN Clip = MakeClip();
        SelectClipRgn(T.Dc, Clip);
        DeleteObject(Clip);
        // An inverting pen turns white to black once and back to white if drawn twice.
        HPEN Pen = CreatePen(PS_SOLID, 1, Rop2 == R2_NOT ? RGB(0, 0, 0) : RGB(200, 30, 60));
        HGDIOBJ OldPen = SelectObject(T.Dc, Pen);
        SetROP2(T.Dc, Rop2);
        MoveToEx(T.Dc, C.From.X, C.From.Y, nullptr);
        EXPECT_TRUE(LineTo(T.Dc, C.To.X, C.To.Y));
        ExpectOnly(T, LinePixels(C.From, C.To), Rop2 == R2_NOT ? 0x000000 : 0xC81E3C);
        SelectObject(T.Dc, OldPen);
        DeleteObject(Pen);
      }
}

TEST(LineRaster, PolylineThroughTheClipDrawsEachCornerOnce) {
  const POINT Pts[] = {{0, 2}, {28, 2}, {28, 14}, {9, 14}, {9, 2}, {20, 10}};
  PixelSet Expected;
  for (size_t i = 0; i + 1 < std::size(Pts); ++i) {
    PixelSet S = LinePixels(Pts[i], Pts[i + 1]);
    Expected.insert(S.begin(), S.end());
  }
  for (const Depth& Dp : kDepths) {
    SCOPED_TRACE(std::to_string(Dp.Bpp) + " bpp");
    Target T(Dp.Bpp, Dp.BottomUp);
    HRGN Clip = MakeClip();
    SelectClipRgn(T.Dc, Clip);
    DeleteObject(Clip);
    SetROP2(T.Dc, R2_NOT);
    // The path crosses (9, 2) twice: there the two inversions cancel out.
    EXPECT_TRUE(Polyline(T.Dc, Pts, static_cast<int>(std::size(Pts))));
    Expected.erase({9, 2});
    ExpectOnly(T, Expected, 0x000000);
    Expected.insert({9, 2});
  }
}

// A rectangle's pen covers the border pixels Left..Right-1 x Top..Bottom-1 and its brush
// the pixels inside; FrameRect covers the same border with a brush.
TEST(LineRaster, RectangleAndFrameRectBordersThroughTheClip) {
  struct Box {
    const char* Name;
    RECT R;
  };
  const Box Boxes[] = {
      {"inside", {4, 3, 20, 10}},
      {"across the notch", {3, 6, 26, 18}},
      {"beyond the target", {-4, -3, 40, 30}},
      {"one pixel wide", {14, 2, 15, 20}},
      {"two by two", {5, 5, 7, 7}},
      {"empty", {9, 4, 9, 12}},
  };
  const uint32_t Ink = 0x102030, Paint = 0x40A0E0;
  for (const Depth& Dp : kDepths)
    for (const Box& B : Boxes)
      for (bool Frame : {false, true}) {
        SCOPED_TRACE(std::string(B.Name) + ", " + std::to_string(Dp.Bpp) + " bpp" + (Frame ? ", FrameRect" : ""));
        Target T(Dp.Bpp, Dp.BottomUp);
        HRGN Clip = MakeClip();
        SelectClipRgn(T.Dc, Clip);
        DeleteObject(Clip);
        HPEN Pen = CreatePen(PS_SOLID, 1, RGB(0x10, 0x20, 0x30));
        HBRUSH Border = CreateSolidBrush(RGB(0x10, 0x20, 0x30)), Inside = CreateSolidBrush(RGB(0x40, 0xA0, 0xE0));
        HGDIOBJ OldPen = SelectObject(T.Dc, Pen), OldBrush = SelectObject(T.Dc, Inside);
        if (Frame) FrameRect(T.Dc, &B.R, Border);
        else Rectangle(T.Dc, B.R.Left, B.R.Top, B.R.Right, B.R.Bottom);
        int Wrong = 0;
        for (int y = 0; y < Target::H; ++y)
          for (int x = 0; x < Target::W; ++x) {
            const bool In = x >= B.R.Left && x < B.R.Right && y >= B.R.Top && y < B.R.Bottom;
            const bool Edge = x == B.R.Left || x == B.R.Right - 1 || y == B.R.Top || y == B.R.Bottom - 1;
            uint32_t Want = 0xFFFFFF;
            if (In && InClip(x, y)) Want = Edge ? Ink : (Frame ? 0xFFFFFF : Paint);
            if (T.At(x, y) != Want && ++Wrong <= 5)
              ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << T.At(x, y) << ", not " << Want;
          }
        SelectObject(T.Dc, OldPen);
        SelectObject(T.Dc, OldBrush);
        DeleteObject(Pen);
        DeleteObject(Border);
        DeleteObject(Inside);
      }
}

// A wide pen's rectangle border is centred on the one-pixel border: Width/2 outwards
// (rounded down after taking one away), the rest inwards, also through the clip.
TEST(LineRaster, WideRectanglePenBandThroughTheClip) {
  const RECT R{6, 4, 24, 18};
  for (const Depth& Dp : kDepths)
    for (int Width : {2, 3, 4}) {
      SCOPED_TRACE(std::to_string(Width) + " wide, " + std::to_string(Dp.Bpp) + " bpp");
      Target T(Dp.Bpp, Dp.BottomUp);
      HRGN Clip = MakeClip();
      SelectClipRgn(T.Dc, Clip);
      DeleteObject(Clip);
      HPEN Pen = CreatePen(PS_SOLID, Width, RGB(0, 0, 0));
      HGDIOBJ OldPen = SelectObject(T.Dc, Pen), OldBrush = SelectObject(T.Dc, GetStockObject(NULL_BRUSH));
      Rectangle(T.Dc, R.Left, R.Top, R.Right, R.Bottom);
      const int Out = (Width - 1) / 2;
      PixelSet Band;
      // The band between the box grown by Out and the box shrunk by Width - Out.
      for (int y = R.Top - Out; y < R.Bottom + Out; ++y)
        for (int x = R.Left - Out; x < R.Right + Out; ++x) {
          const bool NearSide = x < R.Left - Out + Width || x >= R.Right + Out - Width;
          const bool NearEnd = y < R.Top - Out + Width || y >= R.Bottom + Out - Width;
          if (NearSide || NearEnd) Band.insert({x, y});
        }
      ExpectOnly(T, Band, 0x000000);
      SelectObject(T.Dc, OldPen);
      SelectObject(T.Dc, OldBrush);
      DeleteObject(Pen);
    }
}

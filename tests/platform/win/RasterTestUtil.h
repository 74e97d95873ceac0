// Helpers of the raster tests: a memory DC on a fresh 32 bpp DIB, pixel reads, and
// pictures of a DC as rows of characters so pixel tables read as drawings.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/win/Gdi.h"
#include "tests/support/MemoryDib.h"

namespace raster_test {

constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF, kRed = 0xFF0000, kGreen = 0x00FF00,
                   kBlue = 0x0000FF;

// A memory DC with a W x H 32 bpp DIB section selected, every pixel Fill (0x00RRGGBB).
struct Canvas {
  vantrel::test::MemoryDib Dib;
  HDC Dc;
  HBITMAP Bitmap;
  uint32_t* Bits;
  int W, H;
  bool BottomUp;

  Canvas(int Width, int Height, uint32_t Fill = 0x00FFFFFF, bool IsBottomUp = false)
      : Dib(Width, Height, 32, IsBottomUp),
        Dc(Dib.Dc()),
        Bitmap(Dib.Bitmap()),
        Bits(Dib.Pixels()),
        W(Width),
        H(Height),
        BottomUp(IsBottomUp) {
    for (int i = 0; i < W * H; ++i) Bits[i] = Fill;
  }

  // The pixel at visual (X, Y), alpha included.
  uint32_t& At(int X, int Y) { return Bits[(BottomUp ? H - 1 - Y : Y) * W + X]; }

  // One character per pixel: the legend's characters for its colours, '.' for Paper and
  // '?' for anything else (colours as 0x00RRGGBB pixels).
  std::vector<std::string> Picture(std::initializer_list<std::pair<uint32_t, char>> Legend,
                                   uint32_t Paper = 0x00FFFFFF) {
    std::vector<std::string> Rows;
    for (int y = 0; y < H; ++y) {
      std::string R;
      for (int x = 0; x < W; ++x) {
        uint32_t P = At(x, y) & 0x00FFFFFF;
        char C = P == (Paper & 0xFFFFFF) ? '.' : '?';
        for (auto [Color, Ch] : Legend)
          if (P == (Color & 0xFFFFFF)) C = Ch;
        R += C;
      }
      Rows.push_back(R);
    }
    return Rows;
  }
  std::vector<std::string> Picture(uint32_t Ink) { return Picture({{Ink, '#'}}); }
};

inline std::string Joined(const std::vector<std::string>& Rows) {
  std::string S;
  for (const auto& R : Rows) S += R + "\n";
  return S;
}

}  // namespace raster_test

// Compares a picture with an expected drawing, printing both on failure.
#define EXPECT_PICTURE(Picture, ...) \
  EXPECT_EQ(raster_test::Joined(Picture), raster_test::Joined(std::vector<std::string>{__VA_ARGS__}))

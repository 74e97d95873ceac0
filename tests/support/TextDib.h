// A memory DC on a white 32 bpp top-down DIB section for text tests, with the ink's
// bounding box (pixels that are no longer white).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/win/Fonts.h"
#include "platform/win/Gdi.h"
#include "tests/support/MemoryDib.h"

namespace vantrel::test {

class TextDib {
 public:
  TextDib(int Width, int Height) : FDib(Width, Height) { Clear(); }
  TextDib(const TextDib&) = delete;
  TextDib& operator=(const TextDib&) = delete;

  HDC Dc() const { return FDib.Dc(); }
  bool Valid() const { return FDib.Valid(); }
  int Width() const { return FDib.Width(); }
  int Height() const { return FDib.Height(); }

  void Clear(uint32_t Pixel = 0x00FFFFFF) { std::fill_n(FDib.Pixels(), Width() * Height(), Pixel); }
  // Pixel as 0x00RRGGBB (alpha dropped).
  uint32_t At(int X, int Y) const { return FDib.Pixels()[Y * Width() + X] & 0xFFFFFF; }

  // Creates a font (freed with the DIB) and selects it.
  HFONT Select(const LOGFONT& Lf) {
    HFONT F = CreateFontIndirect(&Lf);
    FFonts.List.push_back(F);
    SelectObject(Dc(), F);
    return F;
  }

  // Bounding box of the pixels that differ from Background; empty when none do.
  RECT Ink(uint32_t Background = 0xFFFFFF) const {
    RECT R{Width(), Height(), 0, 0};
    for (int Y = 0; Y < Height(); ++Y)
      for (int X = 0; X < Width(); ++X)
        if (At(X, Y) != Background) {
          R.Left = std::min(R.Left, X);
          R.Top = std::min(R.Top, Y);
          R.Right = std::max(R.Right, X + 1);
          R.Bottom = std::max(R.Bottom, Y + 1);
        }
    if (R.Right <= R.Left) return RECT{};
    return R;
  }

 private:
  // The fonts made for the DIB, freed once its DC, which may still hold one, has gone.
  struct Fonts {
    std::vector<HFONT> List;
    Fonts() = default;
    ~Fonts() {
      for (HFONT F : List) DeleteObject(F);
    }
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;
  };
  Fonts FFonts;  // before the DIB: freed after it
  MemoryDib FDib;
};

inline LOGFONT MakeFont(const char* Face, int Height, LONG Escapement = 0, int Weight = FW_NORMAL) {
  LOGFONT Lf;
  Lf.lfHeight = Height;
  Lf.lfEscapement = Escapement;
  Lf.lfOrientation = Escapement;
  Lf.lfWeight = Weight;
  Lf.lfCharSet = DEFAULT_CHARSET;
  snprintf(Lf.lfFaceName, sizeof(Lf.lfFaceName), "%s", Face);
  return Lf;
}

}  // namespace vantrel::test

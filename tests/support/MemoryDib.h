// A memory DC with a DIB section selected into it, both freed with it: the drawing target
// of the raster and text tests, whose pixels they read straight from the section's bytes.
#pragma once

#include <cstdint>

#include "platform/win/Gdi.h"
#include "platform/win/PlainDibInfo.h"

namespace vantrel::test {

class MemoryDib {
 public:
  // A Width x Height section of BitsPerPixel (24 or 32), its rows stored top-down unless
  // BottomUp; its bytes are as the system leaves a new section.
  MemoryDib(int Width, int Height, int BitsPerPixel = 32, bool BottomUp = false)
      : FWidth(Width), FHeight(Height), FBpp(BitsPerPixel), FBottomUp(BottomUp) {
    const BITMAPINFO Bi = win::PlainDibInfo(Width, Height, BitsPerPixel, BottomUp);
    void* Bits = nullptr;
    FBitmap = CreateDIBSection(nullptr, &Bi, DIB_RGB_COLORS, &Bits, nullptr, 0);
    FBits = static_cast<uint8_t*>(Bits);
    FDc = CreateCompatibleDC(nullptr);
    FOld = SelectObject(FDc, FBitmap);
  }
  ~MemoryDib() {
    SelectObject(FDc, FOld);
    DeleteDC(FDc);
    DeleteObject(FBitmap);
  }
  MemoryDib(const MemoryDib&) = delete;
  MemoryDib& operator=(const MemoryDib&) = delete;

  HDC Dc() const { return FDc; }
  HBITMAP Bitmap() const { return FBitmap; }
  bool Valid() const { return FDc && FBitmap && FBits; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  // The section's bytes, rows in their stored order, each Stride() bytes long.
  uint8_t* Bits() const { return FBits; }
  // The bytes as 32-bit pixels (for a 32 bpp section).
  uint32_t* Pixels() const { return reinterpret_cast<uint32_t*>(FBits); }
  int Stride() const { return DibRowBytes(FWidth, FBpp); }
  // The first byte of the row that shows at Y, whichever order the rows are stored in.
  uint8_t* Row(int Y) const { return FBits + (FBottomUp ? FHeight - 1 - Y : Y) * Stride(); }

 private:
  int FWidth;
  int FHeight;
  int FBpp;
  bool FBottomUp;
  HDC FDc = nullptr;
  HBITMAP FBitmap = nullptr;
  HGDIOBJ FOld = nullptr;
  uint8_t* FBits = nullptr;
};

}  // namespace vantrel::test

// A memory device context of a given size, filled with a marker colour: what a paint or
// an erase leaves alone still reads the marker.
#pragma once

#include "platform/win/Gdi.h"
#include "platform/win/WindowDc.h"

namespace vantrel::test {

class TMarkedDc {
 public:
  TMarkedDc(int AWidth, int AHeight) {
    const HDC Screen = GetDC(nullptr);
    FDc = CreateCompatibleDC(Screen);
    FBitmap = CreateCompatibleBitmap(Screen, AWidth, AHeight);
    ReleaseDC(nullptr, Screen);
    FOld = SelectObject(FDc, FBitmap);
    const HBRUSH Brush = CreateSolidBrush(Marker);
    RECT All{0, 0, AWidth, AHeight};
    FillRect(FDc, &All, Brush);
    DeleteObject(Brush);
  }
  ~TMarkedDc() {
    SelectObject(FDc, FOld);
    DeleteObject(FBitmap);
    DeleteDC(FDc);
  }
  TMarkedDc(const TMarkedDc&) = delete;
  TMarkedDc& operator=(const TMarkedDc&) = delete;

  HDC Dc() const { return FDc; }
  static constexpr COLORREF Marker = RGB(255, 0, 255);

 private:
  HDC FDc;
  HBITMAP FBitmap;
  HGDIOBJ FOld;
};

}  // namespace vantrel::test

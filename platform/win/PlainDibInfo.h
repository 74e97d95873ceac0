// The header of a plain device-independent bitmap: uncompressed, no colour table, as the
// pixel code hands to CreateDIBSection, GetDIBits and the DIB blits.
#pragma once

#include "platform/win/Gdi.h"

namespace vantrel::win {

// A Width x Height DIB of BitsPerPixel, its rows stored top-down unless BottomUp.
inline BITMAPINFO PlainDibInfo(int Width, int Height, int BitsPerPixel = 32, bool BottomUp = false) {
  BITMAPINFO Info{};
  Info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  Info.bmiHeader.biWidth = Width;
  Info.bmiHeader.biHeight = BottomUp ? Height : -Height;
  Info.bmiHeader.biPlanes = 1;
  Info.bmiHeader.biBitCount = static_cast<WORD>(BitsPerPixel);
  Info.bmiHeader.biCompression = BI_RGB;
  return Info;
}

}  // namespace vantrel::win

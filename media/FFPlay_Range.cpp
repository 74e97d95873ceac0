// Studio-range subtitle colours stretched to full range, for the overlays that SDL converts
// itself and reads as full range.
#include <cstdint>

#include "media/FFPlay.h"

namespace vantrel::media {

namespace {

struct TPlayerRangeTables {
  uint8_t Luma[256];
  uint8_t Chroma[256];
};

constexpr uint8_t PlayerRangeClamp(int AValue) {
  return static_cast<uint8_t>(AValue < 0 ? 0 : AValue > 255 ? 255 : AValue);
}

// ANum / ADen rounded to the nearest integer, halves away from zero.
constexpr int PlayerRangeDivide(int ANum, int ADen) {
  return ANum >= 0 ? (2 * ANum + ADen) / (2 * ADen) : -((-2 * ANum + ADen) / (2 * ADen));
}

constexpr TPlayerRangeTables MakePlayerRangeTables() {
  TPlayerRangeTables T{};
  for (int I = 0; I < 256; ++I) {
    // Luma 16-235 spans 219 levels, chroma 16-240 spans 224 around 128.
    T.Luma[I] = PlayerRangeClamp(PlayerRangeDivide((I - 16) * 255, 219));
    T.Chroma[I] = PlayerRangeClamp(128 + PlayerRangeDivide((I - 128) * 255, 224));
  }
  return T;
}

constexpr TPlayerRangeTables PlayerRange = MakePlayerRangeTables();

}  // namespace

uint32_t StretchPaletteToFullRange(uint32_t AAYUV) {
  const uint32_t A = AAYUV & 0xFF000000u;
  const uint32_t Y = PlayerRange.Luma[(AAYUV >> 16) & 0xFF];
  const uint32_t U = PlayerRange.Chroma[(AAYUV >> 8) & 0xFF];
  const uint32_t V = PlayerRange.Chroma[AAYUV & 0xFF];
  return A | (Y << 16) | (U << 8) | V;
}

}  // namespace vantrel::media

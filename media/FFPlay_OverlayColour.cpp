// Pictures mapped for SDL's own YUV conversion: a picture of any matrix and range comes
// out of SDL in the colours ffmpeg gives it, in one pass that is the copy into the overlay.
#include "media/FFPlay_OverlayColour.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <emmintrin.h>
#endif

#include "media/AVUtilAPI.h"
#include "media/SWScaleAPI.h"

namespace vantrel::media {

namespace {

// SDL's software conversion: R = Y + SdlVR (V - 128), G = Y - SdlVG (V - 128) - SdlUG (U -
// 128), B = Y + SdlUB (U - 128), the samples read as full range.
constexpr double SdlVR = 0.419 / 0.299;
constexpr double SdlVG = 0.299 / 0.419;
constexpr double SdlUG = 0.114 / 0.331;
constexpr double SdlUB = 0.587 / 0.331;

// The map in integers: luma gain in 2.14 (for a high multiply of the sample in the top
// byte), everything else in 12 fractional bits.
struct TOverlayFixed {
  uint16_t Gain;
  int16_t LumaU, LumaV;
  int32_t LumaOffset;  // with the rounding of the final shift by 6
  int16_t UU, UV, VU, VV;
};

int16_t Fixed12(double AValue) { return static_cast<int16_t>(std::clamp(std::lround(AValue * 4096), -32768L, 32767L)); }

TOverlayFixed FixedMap(const TOverlayColourMap& M) {
  TOverlayFixed F;
  F.Gain = static_cast<uint16_t>(std::clamp(std::lround(M.LumaGain * 16384), 0L, 65535L));
  F.LumaU = Fixed12(M.LumaU);
  F.LumaV = Fixed12(M.LumaV);
  F.LumaOffset = static_cast<int32_t>(std::lround(M.LumaOffset * 4096)) + (32 << 6);
  F.UU = Fixed12(M.UU);
  F.UV = Fixed12(M.UV);
  F.VU = Fixed12(M.VU);
  F.VV = Fixed12(M.VV);
  return F;
}

constexpr int32_t ChromaBias = (128 << 12) + (1 << 11);

inline int16_t Saturate16(int32_t A) { return static_cast<int16_t>(std::clamp(A, -32768, 32767)); }
inline uint8_t Saturate8(int32_t A) { return static_cast<uint8_t>(std::clamp(A, 0, 255)); }

// One chroma sample and its 2 x 2 luma samples (the same arithmetic as the wide path).
inline void MapBlock(const TOverlayFixed& F, const uint8_t* AY0, const uint8_t* AY1, uint8_t AU, uint8_t AV,
                     uint8_t* AOutY0, uint8_t* AOutY1, uint8_t* AOutU, uint8_t* AOutV) {
  const int32_t U = AU - 128, V = AV - 128;
  const int16_t T = Saturate16((F.LumaU * U + F.LumaV * V + F.LumaOffset) >> 6);
  auto Luma = [&](uint8_t Y) {
    const int32_t Mul = (static_cast<int32_t>(Y) * 256 * F.Gain) >> 16;
    return Saturate8(Saturate16(Mul + T) >> 6);
  };
  const uint8_t Y00 = AY0[0], Y01 = AY0[1], Y10 = AY1[0], Y11 = AY1[1];
  AOutY0[0] = Luma(Y00);
  AOutY0[1] = Luma(Y01);
  AOutY1[0] = Luma(Y10);
  AOutY1[1] = Luma(Y11);
  *AOutU = Saturate8((F.UU * U + F.UV * V + ChromaBias) >> 12);
  *AOutV = Saturate8((F.VU * U + F.VV * V + ChromaBias) >> 12);
}

#if defined(__x86_64__) || defined(__i386__)
// Eight chroma samples and their 16 x 2 luma samples.
struct TOverlayWide {
  __m128i Gain, LumaUV, LumaOffset, UCoef, VCoef, Bias, Zero, Half;
  explicit TOverlayWide(const TOverlayFixed& F)
      : Gain(_mm_set1_epi16(static_cast<short>(F.Gain))),
        LumaUV(_mm_set1_epi32(static_cast<int>((static_cast<uint32_t>(static_cast<uint16_t>(F.LumaV)) << 16) |
                                               static_cast<uint16_t>(F.LumaU)))),
        LumaOffset(_mm_set1_epi32(F.LumaOffset)),
        UCoef(_mm_set1_epi32(static_cast<int>((static_cast<uint32_t>(static_cast<uint16_t>(F.UV)) << 16) |
                                              static_cast<uint16_t>(F.UU)))),
        VCoef(_mm_set1_epi32(static_cast<int>((static_cast<uint32_t>(static_cast<uint16_t>(F.VV)) << 16) |
                                              static_cast<uint16_t>(F.VU)))),
        Bias(_mm_set1_epi32(ChromaBias)),
        Zero(_mm_setzero_si128()),
        Half(_mm_set1_epi16(128)) {}

  // Chroma pairs (U, V interleaved) through a coefficient pair, shifted by AShift.
  static __m128i Apply(__m128i ALo, __m128i AHi, __m128i ACoef, __m128i AAdd, int AShift) {
    const __m128i Lo = _mm_sra_epi32(_mm_add_epi32(_mm_madd_epi16(ALo, ACoef), AAdd), _mm_cvtsi32_si128(AShift));
    const __m128i Hi = _mm_sra_epi32(_mm_add_epi32(_mm_madd_epi16(AHi, ACoef), AAdd), _mm_cvtsi32_si128(AShift));
    return _mm_packs_epi32(Lo, Hi);
  }

  // AYHigh: the samples in the top bytes of 16-bit lanes.
  __m128i Luma(__m128i AYHigh, __m128i ATerms) const {
    return _mm_srai_epi16(_mm_adds_epi16(_mm_mulhi_epu16(AYHigh, Gain), ATerms), 6);
  }

  void LumaRow(const uint8_t* ASrc, uint8_t* ADst, __m128i ATermsLo, __m128i ATermsHi) const {
    const __m128i Y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ASrc));
    const __m128i Lo = Luma(_mm_unpacklo_epi8(Zero, Y), ATermsLo);
    const __m128i Hi = Luma(_mm_unpackhi_epi8(Zero, Y), ATermsHi);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(ADst), _mm_packus_epi16(Lo, Hi));
  }

  void Blocks(const uint8_t* AY0, const uint8_t* AY1, const uint8_t* AU, const uint8_t* AV, uint8_t* AOutY0,
              uint8_t* AOutY1, uint8_t* AOutU, uint8_t* AOutV) const {
    const __m128i U = _mm_sub_epi16(_mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(AU)), Zero), Half);
    const __m128i V = _mm_sub_epi16(_mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(AV)), Zero), Half);
    const __m128i PairsLo = _mm_unpacklo_epi16(U, V);
    const __m128i PairsHi = _mm_unpackhi_epi16(U, V);
    const __m128i Terms = Apply(PairsLo, PairsHi, LumaUV, LumaOffset, 6);
    const __m128i TermsLo = _mm_unpacklo_epi16(Terms, Terms);
    const __m128i TermsHi = _mm_unpackhi_epi16(Terms, Terms);
    const __m128i OutU = Apply(PairsLo, PairsHi, UCoef, Bias, 12);
    const __m128i OutV = Apply(PairsLo, PairsHi, VCoef, Bias, 12);
    LumaRow(AY0, AOutY0, TermsLo, TermsHi);
    LumaRow(AY1, AOutY1, TermsLo, TermsHi);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(AOutU), _mm_packus_epi16(OutU, OutU));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(AOutV), _mm_packus_epi16(OutV, OutV));
  }
};
#endif

}  // namespace

TOverlayColourMap OverlayColourMap(const TPictureColour& AColour) {
  // ffmpeg's matrix of the tags: {V to R, U to B, U to G, V to G} in 16.16 for a limited range.
  const int* K = ff::sws_getCoefficients(AColour.Space);
  double VR = K[0] / 65536.0, UB = K[1] / 65536.0, UG = K[2] / 65536.0, VG = K[3] / 65536.0;
  const bool Full = AColour.Range == AVCOL_RANGE_JPEG;
  double Gain = 255.0 / 219.0, Black = 16;
  if (Full) {
    Gain = 1;
    Black = 0;
    VR = VR * 224 / 255;
    UB = UB * 224 / 255;
    UG = UG * 224 / 255;
    VG = VG * 224 / 255;
  }
  // The picture's colour: R = Gain (Y - Black) + VR v, G = Gain (Y - Black) - UG u - VG v,
  // B = Gain (Y - Black) + UB u. The luma SDL must be given is the one from which its own
  // coefficients give back all three.
  const double P = SdlVG / SdlVR, Q = SdlUG / SdlUB, Sum = 1 + P + Q;
  TOverlayColourMap M;
  M.LumaGain = Gain;
  M.LumaOffset = -Gain * Black;
  M.LumaU = (Q * UB - UG) / Sum;
  M.LumaV = (P * VR - VG) / Sum;
  M.UU = (UB - M.LumaU) / SdlUB;
  M.UV = -M.LumaV / SdlUB;
  M.VU = -M.LumaU / SdlVR;
  M.VV = (VR - M.LumaV) / SdlVR;
  return M;
}

void CopyToSoftwareOverlay(const AVPicture& ADest, const AVPicture& ASource, Integer AWidth, Integer AHeight,
                           const TPictureColour& AColour) {
  const TOverlayFixed F = FixedMap(OverlayColourMap(AColour));
  const Integer ChromaW = AWidth / 2;
#if defined(__x86_64__) || defined(__i386__)
  const TOverlayWide Wide(F);
#endif
  auto Row = [](uint8_t* const* AData, const int* ALines, int APlane, Integer AY) {
    return AData[APlane] + static_cast<ptrdiff_t>(ALines[APlane]) * AY;
  };
  uint8_t* const* Src = ASource.data;
  uint8_t* const* Dst = ADest.data;
  for (Integer CY = 0; CY < AHeight / 2; ++CY) {
    const uint8_t* Y0 = Row(Src, ASource.linesize, 0, 2 * CY);
    const uint8_t* Y1 = Row(Src, ASource.linesize, 0, 2 * CY + 1);
    const uint8_t* U = Row(Src, ASource.linesize, 1, CY);
    const uint8_t* V = Row(Src, ASource.linesize, 2, CY);
    uint8_t* OY0 = Row(Dst, ADest.linesize, 0, 2 * CY);
    uint8_t* OY1 = Row(Dst, ADest.linesize, 0, 2 * CY + 1);
    uint8_t* OU = Row(Dst, ADest.linesize, 1, CY);
    uint8_t* OV = Row(Dst, ADest.linesize, 2, CY);
    Integer X = 0;
#if defined(__x86_64__) || defined(__i386__)
    for (; X + 8 <= ChromaW; X += 8)
      Wide.Blocks(Y0 + 2 * X, Y1 + 2 * X, U + X, V + X, OY0 + 2 * X, OY1 + 2 * X, OU + X, OV + X);
#endif
    for (; X < ChromaW; ++X)
      MapBlock(F, Y0 + 2 * X, Y1 + 2 * X, U[X], V[X], OY0 + 2 * X, OY1 + 2 * X, OU + X, OV + X);
  }
}

}  // namespace vantrel::media

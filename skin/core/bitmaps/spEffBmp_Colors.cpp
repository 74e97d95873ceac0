// Colour values of the working bitmap and the hue, saturation and brightness changes done
// per pixel through HSL. Expressions are evaluated in extended precision and take single
// precision where they are stored in a single.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "skin/core/bitmaps/spEffBmp.h"

namespace {

using Ext = long double;

// Nearest, ties to even; far out-of-range values (only from extreme deltas) saturate.
inline Integer Rnd(Ext X) {
  // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
  const Ext r = std::rint(X);  // default rounding mode: nearest, ties to even
  // The test is negated so that a NaN, which fails every comparison, also ends here instead of
  // reaching the cast.
  if (!(r > -2147483648.0L)) return INT32_MIN;
  if (r > 2147483647.0L) return INT32_MAX;
  return static_cast<Integer>(r);
}

// MakeSpColor takes 16-bit channels. A plain cast would wrap 40000 to a negative value and turn a
// bright channel black; clamped to 32767 it still ends as 255.
inline SmallInt ClampToSmall(Integer V) {
  return static_cast<SmallInt>(V < -32768 ? -32768 : (V > 32767 ? 32767 : V));
}

// Piecewise ramp of one channel over the hue circle: rises from M1 to M2 in the first sixth, stays
// at M2 up to one half, falls back by two thirds, then rests at M1. H = 1/12 lies halfway up the
// first ramp, midway between M1 and M2.
Integer HueToChannel(Single M1, Single M2, Single H) {
  // Callers pass hues a third above or below the real one, so H is brought back into one turn
  // first: -0.25 becomes 0.75.
  H = static_cast<Single>(H - std::floor(static_cast<Ext>(H)));
  Ext v;
  if (6 * static_cast<Ext>(H) < 1)
    v = M1 + (static_cast<Ext>(M2) - M1) * H * 6;
  else if (2 * static_cast<Ext>(H) < 1)
    v = M2;
  else if (3 * static_cast<Ext>(H) < 2)
    v = M1 + (static_cast<Ext>(M2) - M1) * (Ext(2) / 3 - H) * 6;
  else
    v = M1;
  return Rnd(255 * v);
}

// h := rnd(x * 255) + Delta, wrapped once by 255 at either end, back to 0..1.
Single ShiftComponent(Single X, Integer Delta) {
  // The sum is 64-bit so an extreme Delta cannot overflow. With a stored 250, Delta 10 gives 260
  // and wraps to 5; a sum of exactly 255 is kept.
  Int64 h = static_cast<Int64>(Rnd(static_cast<Ext>(X) * 255)) + Delta;
  if (h >= 256)
    h -= 255;
  else if (h < 0)
    h += 255;
  return static_cast<Single>(static_cast<Ext>(h) / 255);
}

}  // namespace

// A COLORREF holds red in its low byte and a TspColor holds blue there, so the outer bytes swap:
// 0x00112233 becomes 0xFF332211.
TspColor ColorRefToSpColor(COLORREF C) {
  return 0xFF000000u | ((C & 0xFF) << 16) | (C & 0xFF00) | ((C >> 16) & 0xFF);
}

TspColor ColorToSpColor(TColor Color, Byte Alpha) {
  const TspColor c = ColorRefToSpColor(static_cast<COLORREF>(ColorToRGB(Color)));
  // The conversion returns alpha 0xFF, which must be masked off before Alpha is merged in.
  return (c & 0x00FFFFFF) | (static_cast<TspColor>(Alpha) << 24);
}

TspColor MakeSpColor(SmallInt R, SmallInt G, SmallInt B, Byte A) {
  // Channels are clamped before shifting, since a value such as 300 or -5 would otherwise spill
  // into the neighbouring bytes.
  auto clamp = [](SmallInt v) -> TspColor { return v < 0 ? 0 : (v > 255 ? 255 : v); };
  return (static_cast<TspColor>(A) << 24) | (clamp(R) << 16) | (clamp(G) << 8) | clamp(B);
}

// H, S and L come back in 0..1 and alpha is ignored. For 0xFFFF8000 the extremes are 1 and 0, so L
// is 0.5, S is 1 and H is about 0.502 / 6 = 0.084.
void SpColorToHSL(TspColor C, Single& H, Single& S, Single& L) {
  const Single r = static_cast<Single>(static_cast<Ext>((C >> 16) & 0xFF) / 255);
  const Single g = static_cast<Single>(static_cast<Ext>((C >> 8) & 0xFF) / 255);
  const Single b = static_cast<Single>(static_cast<Ext>(C & 0xFF) / 255);
  const Single mx = std::max(r, std::max(g, b));
  const Single mn = std::min(r, std::min(g, b));
  L = static_cast<Single>((static_cast<Ext>(mx) + mn) / 2);
  // Greys leave early because d would be zero and is a divisor below.
  if (mx == mn) {
    H = 0;
    S = 0;
    return;
  }
  const Single d = static_cast<Single>(static_cast<Ext>(mx) - mn);
  if (L < 0.5f)
    S = static_cast<Single>(d / (static_cast<Ext>(mx) + mn));
  else
    S = static_cast<Single>(d / (2 - static_cast<Ext>(mx) - mn));
  // mx is a copy of one of the channels, so the exact comparisons hold. The largest channel picks
  // the offset 0, 2 or 4 in sixths of a turn; on a tie red wins over green and green over blue.
  if (r == mx)
    H = static_cast<Single>((static_cast<Ext>(g) - b) / d);
  else if (g == mx)
    H = static_cast<Single>(2 + (static_cast<Ext>(b) - r) / d);
  else
    H = static_cast<Single>(4 + (static_cast<Ext>(r) - g) / d);
  H = static_cast<Single>(static_cast<Ext>(H) / 6);
  // Only the red case with more blue than green gives a negative hue; adding one turn brings it
  // back into range.
  if (H < 0) H = static_cast<Single>(static_cast<Ext>(H) + 1);
}

TspColor HSLToSpColor(Single H, Single S, Single L) {
  // Without saturation the hue has no effect, and the three channels are simply the lightness.
  if (S == 0) {
    const SmallInt v = ClampToSmall(Rnd(255 * static_cast<Ext>(L)));
    return MakeSpColor(v, v, v, 255);
  }
  Single m2;
  if (L <= 0.5f)
    m2 = static_cast<Single>(static_cast<Ext>(L) * (1 + static_cast<Ext>(S)));
  else
    m2 = static_cast<Single>(static_cast<Ext>(L) + S - static_cast<Ext>(L) * S);
  // m1 and m2 are the lowest and highest channel levels and lie evenly around L: with L = 0.5 and
  // S = 1 they are 0 and 1.
  const Single m1 = static_cast<Single>(2 * static_cast<Ext>(L) - m2);
  const Integer r = HueToChannel(m1, m2, static_cast<Single>(H + Ext(1) / 3));
  const Integer g = HueToChannel(m1, m2, H);
  const Integer b = HueToChannel(m1, m2, static_cast<Single>(H - Ext(1) / 3));
  return MakeSpColor(ClampToSmall(r), ClampToSmall(g), ClampToSmall(b), 255);
}

// Hue is on a 0..255 scale. Both ends mean red, because 255 becomes a full turn that HueToChannel
// wraps to 0. Greys stay as they are, having no saturation.
TspColor SetColorHue(TspColor C, Integer Hue) {
  Single h, s, l;
  SpColorToHSL(C, h, s, l);
  const Integer clamped = Hue < 0 ? 0 : (Hue > 255 ? 255 : Hue);
  h = static_cast<Single>(static_cast<Ext>(clamped) / 255);
  return HSLToSpColor(h, s, l);
}

TspColor ChangeColorHue(TspColor C, Integer Delta) {
  Single h, s, l;
  SpColorToHSL(C, h, s, l);
  return HSLToSpColor(ShiftComponent(h, Delta), s, l);
}

// The shift wraps rather than stopping at full saturation: 250 plus 10 gives 5. A grey carries hue
// 0, so adding saturation to a mid grey tints it red.
TspColor ChangeColorSat(TspColor C, Integer Delta) {
  Single h, s, l;
  SpColorToHSL(C, h, s, l);
  return HSLToSpColor(h, ShiftComponent(s, Delta), l);
}

// Adds Delta straight to the channels without going through HSL. MakeSpColor then limits ordinary
// sums, so 200 + 100 gives 255.
TspColor ChangeColorBrightness(TspColor C, Integer Delta) {
  // The sums are 16-bit signed values: they wrap, they are not clamped.
  auto add = [Delta](TspColor channel) {
    // 200 + 32700 is 32900, which wraps to -32636 and so ends as 0, not 255.
    return static_cast<SmallInt>(static_cast<uint16_t>(channel + static_cast<uint32_t>(Delta)));
  };
  return MakeSpColor(add((C >> 16) & 0xFF), add((C >> 8) & 0xFF), add(C & 0xFF), 255);
}

template <class Adjust>
void TspBitmap::AdjustColors(Adjust adjust) {
  if (!FBits) return;
  const Int64 n = static_cast<Int64>(FWidth) * FHeight;
  for (Int64 i = 0; i < n; ++i) {
    const TspColor c = FBits[i];
    // Pixels with zero alpha keep their colour bits untouched.
    if ((c >> 24) == 0) continue;
    // The colour functions return opaque pixels, so the pixel's own alpha is put back here.
    FBits[i] = (adjust(c) & 0x00FFFFFF) | (c & 0xFF000000);
  }
}

// Zero is a real hue here, so unlike the delta methods below there is no early return for it.
void TspBitmap::SetBitmapHue(Integer Hue) {
  AdjustColors([Hue](TspColor c) { return SetColorHue(c, Hue); });
}

void TspBitmap::ChangeBitmapHue(Integer DeltaHue) {
  if (DeltaHue == 0) return;
  AdjustColors([DeltaHue](TspColor c) { return ChangeColorHue(c, DeltaHue); });
}

void TspBitmap::ChangeBitmapSat(Integer DeltaSat) {
  if (DeltaSat == 0) return;
  AdjustColors([DeltaSat](TspColor c) { return ChangeColorSat(c, DeltaSat); });
}

void TspBitmap::ChangeBitmapBrightness(Integer DeltaBrightness) {
  if (DeltaBrightness == 0) return;
  AdjustColors([DeltaBrightness](TspColor c) { return ChangeColorBrightness(c, DeltaBrightness); });
}

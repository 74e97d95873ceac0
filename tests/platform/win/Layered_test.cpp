/*
 * Checks layered top-level windows in a headless session, set up either with one constant alpha
 * through SetLayeredWindowAttributes or with per-pixel contents through UpdateLayeredWindow.
 * Windows come from a PaintProbe, and results are read from return values, the display's native
 * window record or hit testing. Contents given by UpdateLayeredWindow are checked straight after
 * the call, while repainting and style changes are checked after PumpUntilIdle. A window on
 * constant alpha refuses per-pixel contents, but one with given contents can go back to constant
 * alpha and painting.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/display/HeadlessSession.h"
#include "platform/win/GdiInternal.h"
#include "platform/win/Layered.h"
#include "tests/support/MemoryDib.h"
#include "tests/support/WinPaintProbe.h"

using vantrel::display::HeadlessSession;
using vantrel::test::PaintProbe;

namespace {

// A memory DC with a W x H top-down 32 bpp DIB, every pixel Fill (alpha included).
struct Pixels {
  // Must stay declared before Dc and Bits: members are initialised in declaration order, and both
  // are taken from it.
  vantrel::test::MemoryDib Dib;
  HDC Dc;
  uint32_t* Bits;
  Pixels(int W, int H, uint32_t Fill) : Dib(W, H), Dc(Dib.Dc()), Bits(Dib.Pixels()) { std::fill_n(Bits, W * H, Fill); }
};

// A constant alpha of 255 leaves the source unscaled, so only the alpha in each pixel counts.
const BLENDFUNCTION PerPixel{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};

}  // namespace

TEST(Layered, AttributesNeedALayeredTopLevelWindowAndOnlyConstantAlpha) {
  HeadlessSession S;
  PaintProbe P;
  HWND Plain = P.Create(WS_POPUP | WS_VISIBLE, 0, 0, 20, 20);
  HWND Layered = P.Create(WS_POPUP | WS_VISIBLE, 0, 0, 20, 20, nullptr, WS_EX_LAYERED);
  // Has the layered style too, so the refusal below comes from its being a child.
  HWND Child = P.Create(WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, Layered, WS_EX_LAYERED);
  EXPECT_FALSE(SetLayeredWindowAttributes(Plain, 0, 128, LWA_ALPHA));
  EXPECT_FALSE(SetLayeredWindowAttributes(Child, 0, 128, LWA_ALPHA));
  EXPECT_FALSE(SetLayeredWindowAttributes(Layered, 0, 128, LWA_ALPHA | 1));
  ASSERT_TRUE(SetLayeredWindowAttributes(Layered, 0, 128, LWA_ALPHA));
  // N is read again after the style change, so the record has to stay the same one throughout.
  const auto* N = S.Display().Native(Layered);
  ASSERT_NE(N, nullptr);
  EXPECT_EQ(N->Alpha, 128);
  EXPECT_FALSE(N->PerPixelAlpha);
  // Taking WS_EX_LAYERED away makes the window opaque again.
  SetWindowLongPtr(Layered, GWL_EXSTYLE, 0);
  S.PumpUntilIdle();
  EXPECT_EQ(N->Alpha, 255);
}

TEST(Layered, UpdateLayeredWindowPlacesTheWindowAndTakesItsContents) {
  HeadlessSession S;
  PaintProbe P;
  HWND W = P.Create(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, WS_EX_LAYERED | WS_EX_TOOLWINDOW);
  S.PumpUntilIdle();
  Pixels Src(30, 20, 0x80402010);  // premultiplied: alpha 0x80
  const POINT Dest{40, 50}, From{0, 0};
  const SIZE Size{30, 20};
  ASSERT_TRUE(UpdateLayeredWindow(W, nullptr, &Dest, &Size, Src.Dc, &From, 0, &PerPixel, ULW_ALPHA));
  RECT R;
  GetWindowRect(W, &R);
  EXPECT_EQ(R, (RECT{40, 50, 70, 70}));
  const auto* N = S.Display().Native(W);
  ASSERT_NE(N, nullptr);
  EXPECT_TRUE(N->PerPixelAlpha);
  EXPECT_EQ(N->Alpha, 255);
  // Row 19, column 29 is the last pixel of the 30 x 20 source, so the whole surface has arrived
  // without pumping.
  EXPECT_EQ(N->Presented->Row(19)[29], 0x80402010u);  // presented at once, alpha kept
  // Given contents are never painted over.
  P.Log.clear();
  InvalidateRect(W, nullptr, TRUE);
  S.PumpUntilIdle();
  EXPECT_TRUE(P.PaintedOf(W).empty());
  EXPECT_EQ(N->Presented->Row(0)[0], 0x80402010u);
  // A source outside the source DC gives transparent pixels.
  const POINT Shifted{25, 0};
  // Reading starts at source column 25, so columns 0 to 4 show source columns 25 to 29 and column
  // 5 would need column 30, past the 30-pixel width.
  ASSERT_TRUE(UpdateLayeredWindow(W, nullptr, nullptr, &Size, Src.Dc, &Shifted, 0, &PerPixel, ULW_ALPHA));
  EXPECT_EQ(N->Presented->Row(0)[4], 0x80402010u);
  EXPECT_EQ(N->Presented->Row(0)[5], 0u);
}

TEST(Layered, UpdateLayeredWindowRefusesWhatItCannotDo) {
  HeadlessSession S;
  PaintProbe P;
  HWND Plain = P.Create(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
  HWND W = P.Create(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, WS_EX_LAYERED);
  Pixels Src(10, 10, 0xFF000000);
  const SIZE Size{10, 10}, Empty{0, 10};
  const POINT From{0, 0};
  // Each refused call in this group departs in one respect from a call that would be accepted, so
  // the refusal has a single cause.
  EXPECT_FALSE(UpdateLayeredWindow(Plain, nullptr, nullptr, &Size, Src.Dc, &From, 0, &PerPixel, ULW_ALPHA));
  EXPECT_FALSE(UpdateLayeredWindow(W, nullptr, nullptr, nullptr, Src.Dc, &From, 0, &PerPixel, ULW_ALPHA));
  EXPECT_FALSE(UpdateLayeredWindow(W, nullptr, nullptr, &Empty, Src.Dc, &From, 0, &PerPixel, ULW_ALPHA));
  EXPECT_FALSE(UpdateLayeredWindow(W, nullptr, nullptr, &Size, Src.Dc, &From, 0, nullptr, ULW_ALPHA));
  EXPECT_FALSE(UpdateLayeredWindow(W, nullptr, nullptr, &Size, Src.Dc, &From, 0, &PerPixel, 1));  // colour key
  EXPECT_FALSE(UpdateLayeredWindow(W, nullptr, nullptr, &Size, reinterpret_cast<HDC>(0x5555), &From, 0,
                                   &PerPixel, ULW_ALPHA));
  // A window on constant alpha stays on it; switching back to painting works.
  ASSERT_TRUE(SetLayeredWindowAttributes(W, 0, 200, LWA_ALPHA));
  EXPECT_FALSE(UpdateLayeredWindow(W, nullptr, nullptr, &Size, Src.Dc, &From, 0, &PerPixel, ULW_ALPHA));
}

TEST(Layered, SetAttributesAfterGivenContentsPaintsTheWindowAgain) {
  HeadlessSession S;
  PaintProbe P;
  HWND W = P.Create(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, WS_EX_LAYERED);
  P.Client[W] = RGB(0, 255, 0);
  // Opaque blue, unlike the green client colour, so green at the end can only come from painting.
  Pixels Src(10, 10, 0xFF0000FF);
  const SIZE Size{10, 10};
  const POINT From{0, 0};
  ASSERT_TRUE(UpdateLayeredWindow(W, nullptr, nullptr, &Size, Src.Dc, &From, 0, &PerPixel, ULW_ALPHA));
  S.PumpUntilIdle();
  // Alpha 255 is still constant-alpha mode, and it leaves the painted colour unblended for the
  // exact comparison.
  ASSERT_TRUE(SetLayeredWindowAttributes(W, 0, 255, LWA_ALPHA));
  S.PumpUntilIdle();
  EXPECT_FALSE(S.Display().Native(W)->PerPixelAlpha);
  EXPECT_EQ(vantrel::test::PixelAt(*S.Display().Native(W)->Presented, 5, 5), 0x00FF00u);
}

TEST(Layered, ATransparentLayeredPopupLetsClicksThrough) {
  HeadlessSession S;
  PaintProbe P;
  HWND Below = P.Create(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  // Covers 10 to 59 both ways, so (20, 20) lies in it and in Below, and the hit must fall through.
  HWND Glass = P.Create(WS_POPUP | WS_VISIBLE, 10, 10, 50, 50, nullptr, WS_EX_LAYERED | WS_EX_TRANSPARENT);
  // Layered without WS_EX_TRANSPARENT: the layered style alone must not let clicks through.
  HWND Solid = P.Create(WS_POPUP | WS_VISIBLE, 60, 60, 30, 30, nullptr, WS_EX_LAYERED);
  EXPECT_EQ(WindowFromPoint(POINT{20, 20}), Below);
  EXPECT_EQ(WindowFromPoint(POINT{70, 70}), Solid);
  (void)Glass;
}

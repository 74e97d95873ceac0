// The selected item of a skinned list under the default skin, measured on the drawn pixels:
// its band stands out from the white rows (3:1 at least) and its text reads on it (4.5:1),
// with the focus on the list and without it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "skin/controls/SkinBoxCtrls.h"
#include "skin/controls/SkinCtrls.h"
#include "tests/support/SkinFormFixture.h"
#include "tools/skingen/SkinGenSpec.h"

using vantrel::uitest::SkinFormFixture;

namespace {

// Relative luminance of a colour 0x00BBGGRR, and the contrast ratio of two colours.
double ItemLuminance(uint32_t C) {
  const auto Lin = [](int V) {
    const double S = V / 255.0;
    return S <= 0.03928 ? S / 12.92 : std::pow((S + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * Lin(C & 0xFF) + 0.7152 * Lin((C >> 8) & 0xFF) + 0.0722 * Lin((C >> 16) & 0xFF);
}

double ItemContrast(uint32_t A, uint32_t B) {
  const double La = ItemLuminance(A), Lb = ItemLuminance(B);
  return (std::max(La, Lb) + 0.05) / (std::min(La, Lb) + 0.05);
}

class SkinSelectionContrast : public SkinFormFixture {};

TEST_F(SkinSelectionContrast, TheSelectedListItemStandsOutAndItsTextReads) {
  LoadSkin(vantrel::skingen::DefaultSkinFolder);
  ASSERT_FALSE(Skin->Empty);
  auto* L = Create<TspSkinListBox>(Form.get());
  L->SetParent(Form.get());
  L->SetBounds(10, 10, 200, 150);
  L->SetSkinData(Skin);
  for (const char* Text : {"first", "second", "third"}) L->Items()->Add(Text);
  auto* Other = Create<TspSkinButton>(Form.get());
  Other->SetParent(Form.get());
  Other->SetBounds(10, 200, 80, 25);
  L->SetItemIndex(1);
  ShowForm();
  for (const bool Focused : {true, false}) {
    SCOPED_TRACE(Focused ? "with the focus" : "without the focus");
    if (Focused)
      L->ListBox->SetFocus();
    else
      Other->SetFocus();
    Session.PumpUntilIdle();
    const TRect R = L->ItemRect(1);
    const TControlShot Shot = ShotOf(L->ListBox);
    const int Mid = R.Top + RectHeight(R) / 2;
    const uint32_t Band = Shot.At(R.Right - 6, Mid);
    const uint32_t Row = Shot.At(R.Right - 6, L->ItemRect(0).Top + RectHeight(R) / 2);
    uint32_t Ink = Band;
    for (int Y = R.Top; Y < R.Bottom; ++Y)
      for (int X = R.Left; X < R.Right; ++X)
        if (ItemContrast(Shot.At(X, Y), Band) > ItemContrast(Ink, Band)) Ink = Shot.At(X, Y);
    EXPECT_GE(ItemContrast(Band, Row), 3.0) << std::hex << Band << " by " << Row;
    EXPECT_GE(ItemContrast(Ink, Band), 4.5) << std::hex << Ink << " on " << Band;
  }
}

}  // namespace

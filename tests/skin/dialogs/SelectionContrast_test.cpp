// Selected items under the default skin, measured on the drawn pixels: the band of the
// selected folder in the folder picker stands out from the white around it (3:1 at least)
// and the name reads on it (4.5:1), also while the tree does not have the focus.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/display/HeadlessPng.h"
#include "platform/win/Keyboard.h"
#include "skin/core/data/SkinData.h"
#include "tests/skin/dialogs/ShellDialogFixture.h"
#include "tests/support/TestPaths.h"
#include "tools/skingen/SkinGenSpec.h"

using vantrel::uitest::ShellDialogTest;

namespace {

// Relative luminance of an sRGB colour 0xRRGGBB, and the contrast ratio of two colours.
double SelLuminance(uint32_t P) {
  const auto Lin = [](int C) {
    const double S = C / 255.0;
    return S <= 0.03928 ? S / 12.92 : std::pow((S + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * Lin((P >> 16) & 0xFF) + 0.7152 * Lin((P >> 8) & 0xFF) + 0.0722 * Lin(P & 0xFF);
}

double SelContrast(uint32_t A, uint32_t B) {
  const double La = SelLuminance(A), Lb = SelLuminance(B);
  return (std::max(La, Lb) + 0.05) / (std::min(La, Lb) + 0.05);
}

// The band's colour at its left end, the white beside the band, and the text's darkest
// pixel, for a selected item whose label lies in R of the control's capture.
struct TSelectionPixels {
  uint32_t Band = 0, Around = 0, Ink = 0;
};

TSelectionPixels MeasureSelection(const vantrel::win::Surface& Shot, const TRect& R, int AroundX) {
  TSelectionPixels P;
  const int Mid = (R.Top + R.Bottom) / 2;
  P.Band = Shot.Row(Mid)[R.Left + 1] & 0xFFFFFF;
  P.Around = Shot.Row(Mid)[std::min(AroundX, Shot.Width() - 1)] & 0xFFFFFF;
  // The text lies on the band: up to the band's last pixel on the middle row.
  int BandRight = R.Left + 1;
  for (int X = R.Left + 1; X < Shot.Width(); ++X)
    if ((Shot.Row(Mid)[X] & 0xFFFFFF) == P.Band) BandRight = X;
  int BandTop = Mid, BandBottom = Mid;
  while (BandTop > 0 && (Shot.Row(BandTop - 1)[R.Left + 1] & 0xFFFFFF) == P.Band) --BandTop;
  while (BandBottom + 1 < Shot.Height() && (Shot.Row(BandBottom + 1)[R.Left + 1] & 0xFFFFFF) == P.Band) ++BandBottom;
  double Darkest = 2;
  for (int Y = BandTop; Y <= BandBottom; ++Y)
    for (int X = R.Left + 1; X < BandRight; ++X) {
      const uint32_t C = Shot.Row(Y)[X] & 0xFFFFFF;
      if (SelLuminance(C) < Darkest) {
        Darkest = SelLuminance(C);
        P.Ink = C;
      }
    }
  return P;
}

void ExpectReadableSelection(const TSelectionPixels& P) {
  EXPECT_EQ(P.Around, 0xFFFFFFu);
  EXPECT_GE(SelContrast(P.Band, P.Around), 3.0) << std::hex << P.Band;
  EXPECT_GE(SelContrast(P.Ink, P.Band), 4.5) << std::hex << P.Ink << " on " << P.Band;
}

class SelectionContrast : public ShellDialogTest<TspSelDirDlgForm> {
 protected:
  TOwned<TspSkinSelectDirectoryDialog> Dlg;
  TOwned<TspSkinData> Skin = CreateOwned<TspSkinData>(nullptr);

  void SetUp() override {
    ShellDialogTest::SetUp();
    Skin->LoadFromFile(vantrel::test::BinDir() + "/" + vantrel::skingen::DefaultSkinFolder + "/" +
                       vantrel::skingen::SkinIniName);
    ASSERT_FALSE(Skin->Empty);
    Dlg.reset(TspSkinSelectDirectoryDialog::Create(nullptr));
    Dlg->SetSkinData(Skin.get());
    Dlg->SetCtrlSkinData(Skin.get());
    MakeTree({"A/", "B/"});
  }
  void TearDown() override {
    Dlg.reset();
    ShellDialogTest::TearDown();
  }
};

}  // namespace

TEST_F(SelectionContrast, TheSelectedFolderStandsOutAndItsNameReads) {
  Dlg->SetDirectory(At("A"));
  TSelectionPixels P;
  Play({[&](TspSelDirDlgForm* F) {
    F->OkButton->SetFocus();  // the tree without the focus, as the picker often is
    S->Session.PumpUntilIdle();
    TTreeNode* N = F->DirTreeView->Selected();
    ASSERT_NE(N, nullptr);
    const TRect R = N->DisplayRect(true);
    const vantrel::win::Surface Shot = S->Session.Capture(F->DirTreeView->Handle());
    vantrel::display::SavePng(Shot, testing::TempDir() + "skin-select-folder-selected.png");
    P = MeasureSelection(Shot, R, R.Right + 20);
    S->Session.Key(VK_ESCAPE);
  }});
  Dlg->Execute();
  ExpectReadableSelection(P);
}

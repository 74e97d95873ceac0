// Selected items under the default skin, measured on the drawn pixels: the band of the
// selected folder in the folder picker stands out from the white around it (3:1 at least)
// and its name reads on it (4.5:1), also while the tree does not have the focus.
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
  uint32_t Band = 0, Around = 0, Ink = 0;
  Play({[&](TspSelDirDlgForm* F) {
    F->OkButton->SetFocus();  // the tree without the focus, as the picker often is
    S->Session.PumpUntilIdle();
    TTreeNode* N = F->DirTreeView->Selected();
    ASSERT_NE(N, nullptr);
    const TRect R = N->DisplayRect(true);
    const vantrel::win::Surface Shot = S->Session.Capture(F->DirTreeView->Handle());
    vantrel::display::SavePng(Shot, testing::TempDir() + "skin-select-folder-selected.png");
    const int Mid = (R.Top + R.Bottom) / 2;
    Band = Shot.Row(Mid)[R.Right - 2] & 0xFFFFFF;
    Around = Shot.Row(Mid)[std::min(R.Right + 20, Shot.Width() - 1)] & 0xFFFFFF;
    // The darkest pixel of the name: the text on the band.
    double Darkest = 2;
    for (int Y = R.Top; Y < R.Bottom; ++Y)
      for (int X = R.Left; X < R.Right; ++X) {
        const uint32_t P = Shot.Row(Y)[X] & 0xFFFFFF;
        if (SelLuminance(P) < Darkest) {
          Darkest = SelLuminance(P);
          Ink = P;
        }
      }
    S->Session.Key(VK_ESCAPE);
  }});
  Dlg->Execute();
  EXPECT_EQ(Around, 0xFFFFFFu);
  EXPECT_GE(SelContrast(Band, Around), 3.0) << std::hex << Band;
  EXPECT_GE(SelContrast(Ink, Band), 4.5) << std::hex << Ink << " on " << Band;
}

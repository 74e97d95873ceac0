// The windowless skinned control base: blending with the parent's image behind it, the
// repaint the background message asks of a blended control, and the client stretch kind,
// always the full one whatever the descriptor says.
#include <gtest/gtest.h>


#include "skin/controls/SkinCtrls.h"
#include "tests/support/SkinFormFixture.h"

namespace sg = vantrel::skingen;
using vantrel::uitest::SkinFormFixture;

namespace {

// Counts the paints it is asked for.
class TCountingGraphicControl : public TspGraphicSkinCustomControl {
  VANTREL_CLASS(TCountingGraphicControl)
  explicit TCountingGraphicControl(TComponent* AOwner) : TspGraphicSkinCustomControl(AOwner) {}
  int Paints = 0;

 protected:
  void Paint() override {
    ++Paints;
    TspGraphicSkinCustomControl::Paint();
  }
};

class SkinGraphicControlTest : public SkinFormFixture {
 protected:
  TCountingGraphicControl* Add(int Left, int Top, int W, int H) {
    auto* C = Create<TCountingGraphicControl>(Form.get());
    C->SetSkinDataName(sg::NinePartPanel);
    C->SetParent(Form.get());
    C->SetSkinData(Skin);
    C->SetBounds(Left, Top, W, H);
    return C;
  }
};

TEST_F(SkinGraphicControlTest, BlendingMixesWithTheParentsColour) {
  auto* C = Add(20, 20, 300, 300);
  ExpectBlendsWithTheFormColour(C, sg::TestPieceColour(false, sg::NinePartPanel, "skinrect", sg::Piece::Fill));
}

TEST_F(SkinGraphicControlTest, OnlyABlendedControlRepaintsOnTheBackgroundMessage) {
  for (const bool Blended : {true, false}) {
    SCOPED_TRACE(Blended);
    auto* C = Add(20, 20, 100, 100);
    C->SetAlphaBlend(Blended);
    ShowForm();
    C->Paints = 0;
    C->Perform(WM_SKIN_CHECK_PARENT_BACKGROUND, 0, 0);
    Session.PumpUntilIdle();
    EXPECT_EQ(C->Paints > 0, Blended);
    C->Free();
  }
}

// A nine-part descriptor whose client piece is red on its left half and blue on its right
// half, stretched by spstHorz: a windowed control stretches the piece to the height and
// repeats it across, a windowless one stretches it over the whole client area.
TEST_F(SkinGraphicControlTest, AHorizontalStretchKindIsDrawnAsAFullStretch) {
  auto* D = dynamic_cast<TspDataSkinCustomControl*>(Skin->CtrlList.Items(Skin->GetControlIndex(sg::NinePartPanel)));
  ASSERT_NE(D, nullptr);
  auto B = CreateOwned<TBitmap>();
  B->SetPixelFormat(pf24bit);
  B->SetSize(30, 30);
  B->Canvas()->Brush()->SetColor(clBlack);
  B->Canvas()->FillRect(Rect(0, 0, 30, 30));
  B->Canvas()->Brush()->SetColor(clRed);
  B->Canvas()->FillRect(Rect(10, 10, 15, 20));
  B->Canvas()->Brush()->SetColor(clBlue);
  B->Canvas()->FillRect(Rect(15, 10, 20, 20));
  D->PictureIndex = Skin->FActivePictures.Add(std::move(B));
  D->SkinRect = Rect(0, 0, 30, 30);
  D->LTPoint = Point(10, 10);
  D->RTPoint = Point(20, 10);
  D->LBPoint = Point(10, 20);
  D->RBPoint = Point(20, 20);
  D->ClRect = Rect(10, 10, 20, 20);
  D->LeftStretch = D->TopStretch = D->RightStretch = D->BottomStretch = false;
  D->StretchEffect = true;
  D->StretchType = spstHorz;

  auto* Windowed = Create<TspSkinCustomControl>(Form.get());
  Windowed->SetSkinDataName(sg::NinePartPanel);
  Windowed->SetParent(Form.get());
  Windowed->SetSkinData(Skin);
  Windowed->SetBounds(20, 20, 100, 100);
  auto* Windowless = Add(200, 20, 100, 100);
  ShowForm();
  const sg::Colour Red = sg::Rgb(255, 0, 0), Blue = sg::Rgb(0, 0, 255);
  // The client area is (10, 10)-(90, 90): the piece repeats every 10 pixels across, or is
  // stretched eight times as wide.
  EXPECT_EQ(PixelAt(Windowed, 26, 50), Blue);
  EXPECT_EQ(PixelAt(Windowed, 60, 50), Red);
  EXPECT_EQ(PixelAt(Windowless, 26, 50), Red);
  EXPECT_EQ(PixelAt(Windowless, 60, 50), Blue);
}

}  // namespace

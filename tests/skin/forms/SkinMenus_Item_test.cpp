// Drawing of popup menu items: the plain hot look, the frame's named glyphs, headers, and
// a skin whose menu-item picture is missing.
#include <algorithm>

#include "tests/skin/forms/SkinMenus_TestKit.h"

using vantrel::menutest::MenuFixture;

namespace {

// Opens popup menus through the shared menu fixture and checks how items are drawn, either from
// the colours of the level's window or by having one item draw itself into a bitmap and comparing
// pixel lists. Add, Open, Level and ItemOf build the menu, show it and reach its windows and
// items; UseTestSkin must come before Skin is read. Several tests change the loaded skin's item
// descriptor before Open, so that the menu opens with the changed values. The motion tests then
// step the session's clock and read the morph progress and frame numbers.
class SkinMenuItemTest : public MenuFixture {
 protected:
  // The item drawn alone, at its own size.
  std::vector<TColor> Drawn(TspSkinMenuItem& It) {
    TBitmap B;
    B.SetPixelFormat(pf24bit);
    // The item draws at its place in the level, so the bitmap must reach its right and bottom
    // edges. For a lower item the part above stays unused.
    B.SetSize(It.ObjectRect.Right, It.ObjectRect.Bottom);
    It.Draw(B.Canvas());
    std::vector<TColor> Px;
    // Only the item's own rectangle is collected, row by row, so two drawings of the same item can
    // be compared pixel for pixel.
    for (Integer Y = It.ObjectRect.Top; Y < It.ObjectRect.Bottom; ++Y)
      for (Integer X = It.ObjectRect.Left; X < It.ObjectRect.Right; ++X) Px.push_back(B.Canvas()->Pixels(X, Y));
    return Px;
  }
};

TEST_F(SkinMenuItemTest, APlainHotItemHasTheNavyFrameAndTheLightFill) {
  Add("First");
  Add("Second");
  Open();
  TspSkinPopupWindow* W = Level(0);
  const TspSkinMenuItem& Hot = ItemOf(0, 0);
  ASSERT_TRUE(Hot.Active);
  const TRect& R = Hot.ObjectRect;
  // TColor keeps blue in the high byte, so 0x800000 is blue 128 alone: navy.
  EXPECT_EQ(ScreenColour(W->ClientToScreen(Point(R.Left, R.Top))), static_cast<TColor>(0x800000));
  // Right and Bottom lie just outside the item; its last pixel is one less each way.
  EXPECT_EQ(ScreenColour(W->ClientToScreen(Point(R.Right - 1, R.Bottom - 1))), static_cast<TColor>(0x800000));
  EXPECT_EQ(ScreenColour(W->ClientToScreen(Point(R.Left + 1, R.Top + 1))), RGB(182, 189, 210));
  // The second item isn't hot. The point near its right end is clear of the caption and must show
  // the bare window colour.
  const TRect& N = ItemOf(0, 1).ObjectRect;
  EXPECT_EQ(ScreenColour(W->ClientToScreen(Point(N.Right - 2, N.Top + 1))), ColorToRGB(clWindow));
}

TEST_F(SkinMenuItemTest, TheCloseItemShowsItsGlyphAlsoWhenChecked) {
  for (bool Skinned : {false, true}) {
    SCOPED_TRACE(Skinned ? "skinned" : "plain");
    if (Skinned) UseTestSkin();
    // The second pass starts again from an empty menu, or the items of the first would shift the
    // indexes.
    PM->Items()->Clear();
    Add("First");
    TMenuItem* Close = Add("Close");
    // The glyph goes by the item's name, not its caption. "Other" has no such name and serves as
    // the comparison.
    Close->SetName("DSF_CLOSE");
    TMenuItem* Other = Add("Other");
    Open(Skinned ? Skin.get() : nullptr);
    const std::vector<TColor> Unchecked = Drawn(ItemOf(0, 1));
    const std::vector<TColor> OtherUnchecked = Drawn(ItemOf(0, 2));
    Close->SetChecked(true);
    Other->SetChecked(true);
    // Checked changes nothing here: the glyph is shown in place of a check mark.
    EXPECT_EQ(Drawn(ItemOf(0, 1)), Unchecked);
    EXPECT_NE(Drawn(ItemOf(0, 2)), OtherUnchecked);  // an ordinary item shows its check mark
    Menu->Hide();
  }
}

TEST_F(SkinMenuItemTest, ADisabledWordBetweenDashesIsAHeaderInASkinnedLevel) {
  UseTestSkin();
  Add("First");
  Add("-Word-")->SetEnabled(false);
  // The same word, also disabled but without dashes, shows that the dashes make the header.
  Add("Word")->SetEnabled(false);
  Open(Skin.get());
  // The header is written in the header label's font colour, the disabled item in the
  // item's disabled colour.
  const Integer H = Skin->GetControlIndex("menuheader");
  ASSERT_GE(H, 0);
  auto* L = dynamic_cast<TspDataSkinLabelControl*>(Skin->CtrlList.Items(H));
  ASSERT_NE(L, nullptr);
  const TColor Disabled = Level(0)->DSMI->UnEnabledFontColor;
  // If the two colours were equal, the searches below would prove nothing.
  ASSERT_NE(ColorToRGB(L->FontColor), ColorToRGB(Disabled));
  // Looks for an exact match, so one pixel in the full colour is enough. ColorToRGB turns system
  // colours into the values that pixels hold.
  auto Has = [](const std::vector<TColor>& Px, TColor C) {
    return std::find(Px.begin(), Px.end(), ColorToRGB(C)) != Px.end();
  };
  const std::vector<TColor> Header = Drawn(ItemOf(0, 1)), Plain = Drawn(ItemOf(0, 2));
  EXPECT_TRUE(Has(Header, L->FontColor));
  EXPECT_FALSE(Has(Header, Disabled));
  EXPECT_TRUE(Has(Plain, Disabled));
  // Without a skin it is an ordinary disabled item.
  Menu->Hide();
  Open();
  EXPECT_EQ(ItemOf(0, 1).MenuItem->Caption(), "-Word-");
}

TEST_F(SkinMenuItemTest, AMissingItemPictureLeavesTheSharedDescriptorAsTheSkinHasIt) {
  UseTestSkin();
  const Integer I = Skin->GetIndex("menuitem");
  ASSERT_GE(I, 0);
  auto* D = dynamic_cast<TspDataSkinMenuItem*>(Skin->ObjectList.Items(I));
  ASSERT_NE(D, nullptr);
  // Copies, not references: they must keep the values from before the menu opens.
  const TRect SkinRect = D->SkinRect, ActiveRect = D->ActiveSkinRect;
  // An index past the end of the picture list stands for a picture the skin lacks.
  D->ActivePictureIndex = Skin->FActivePictures.Count() + 3;
  Add("First");
  Add("Second");
  Open(Skin.get());
  EXPECT_EQ(ItemOf(0, 0).ActivePicture, nullptr);
  EXPECT_FALSE(Drawn(ItemOf(0, 0)).empty());
  Menu->Hide();
  // The descriptor belongs to the skin and not to this menu, so clearing its rectangles for one
  // item would alter every later use.
  EXPECT_TRUE(IsSameRect(D->SkinRect, SkinRect));
  EXPECT_TRUE(IsSameRect(D->ActiveSkinRect, ActiveRect));
}

// An item whose picture the skin lacks still shows its caption, on the plain ground.
TEST_F(SkinMenuItemTest, AnItemWithoutItsPictureStillShowsItsCaption) {
  UseTestSkin();
  auto* D = dynamic_cast<TspDataSkinMenuItem*>(Skin->ObjectList.Items(Skin->GetIndex("menuitem")));
  ASSERT_NE(D, nullptr);
  D->ActivePictureIndex = Skin->FActivePictures.Count() + 3;
  Add("First");
  Add("Second");
  Open(Skin.get());
  // The second item is taken because the first is hot on opening and would have another ground.
  const TspSkinMenuItem& It = ItemOf(0, 1);
  ASSERT_FALSE(It.Active);
  const vantrel::win::Surface Shot = S.Session.Capture(Level(0)->Handle());
  SaveLevel(Level(0), "menu-item-without-picture.png");
  // The caption's ink: pixels off the ground, the darkest of them in the font's colour.
  Integer Ink = 0, Ground = 0, Full = 0;
  for (Integer Y = It.ObjectRect.Top; Y < It.ObjectRect.Bottom; ++Y)
    for (Integer X = It.ObjectRect.Left; X < It.ObjectRect.Right; ++X) {
      const uint32_t V = Shot.Row(Y)[X];
      const TColor C = static_cast<TColor>(((V >> 16) & 0xFF) | (V & 0xFF00) | ((V & 0xFF) << 16));
      // Each pixel counts as either Ground or Ink, so the two add up to the item's area. Full is
      // counted separately, for pixels in the exact font colour.
      Ground += C == ColorToRGB(clWindow) ? 1 : 0;
      Ink += C != ColorToRGB(clWindow) ? 1 : 0;
      Full += C == ColorToRGB(D->FontColor) ? 1 : 0;
    }
  EXPECT_GT(Ink, 40) << "the caption is written";
  EXPECT_GT(Full, 0);
  // More than half the item must be bare ground: for 100 by 20 pixels, over 1000 of 2000. A filled
  // or garbled item would fail.
  EXPECT_GT(Ground, RectWidth(It.ObjectRect) * RectHeight(It.ObjectRect) / 2);
}

TEST_F(SkinMenuItemTest, MenuGlyphShapes) {
  TBitmap B;
  B.SetPixelFormat(pf24bit);
  B.SetSize(20, 20);
  TCanvas* C = B.Canvas();
  C->Brush()->SetColor(clWhite);
  C->FillRect(Rect(0, 0, 20, 20));
  // From (5, 5) the left column fills rows 5 to 11, and the tip is the single pixel three columns
  // right and three rows down, at (8, 8).
  DrawMenuSubArrow(C, 5, 5, clBlack);
  // A right-pointing triangle 4 pixels wide and 7 high.
  EXPECT_EQ(C->Pixels(5, 5), clBlack);
  EXPECT_EQ(C->Pixels(5, 11), clBlack);
  EXPECT_EQ(C->Pixels(5, 12), clWhite);
  EXPECT_EQ(C->Pixels(8, 8), clBlack);
  EXPECT_EQ(C->Pixels(8, 7), clWhite);
  EXPECT_EQ(C->Pixels(9, 8), clWhite);
  // Wipes the arrow, whose left column covers (5, 10), a pixel checked for the mark below.
  C->FillRect(Rect(0, 0, 20, 20));
  DrawMenuCheckMark(C, 5, 5, clBlack);
  EXPECT_EQ(C->Pixels(5, 10), clBlack);  // (X, Y+5)
  EXPECT_EQ(C->Pixels(7, 12), clBlack);  // (X+2, Y+7)
  EXPECT_EQ(C->Pixels(7, 10), clBlack);  // the third line, two pixels higher
}

}  // namespace

namespace {

// Prepares a skinned menu of two items but leaves it closed, so that each test can set up the
// descriptor D before Open.
class SkinMenuItemMotionTest : public MenuFixture {
 protected:
  TspDataSkinMenuItem* D = nullptr;
  void SetUp() override {
    MenuFixture::SetUp();
    UseTestSkin();
    D = dynamic_cast<TspDataSkinMenuItem*>(Skin->ObjectList.Items(Skin->GetIndex("menuitem")));
    ASSERT_NE(D, nullptr);
    Add("First");
    Add("Second");
  }
};

TEST_F(SkinMenuItemMotionTest, MorphingTakesFiveStepsOf20MsEachWay) {
  D->Morphing = true;
  Open(Skin.get());
  TspSkinPopupWindow* W = Level(0);
  TspSkinMenuItem& First = ItemOf(0, 0);
  ASSERT_TRUE(First.Active);
  ASSERT_TRUE(W->MorphTimer()->Enabled());
  for (int Step = 1; Step <= 5; ++Step) {
    S.Session.Advance(20);
    SCOPED_TRACE(Step);
    // Each 20 ms adds a fifth: 0.2 after the first step, 1.0 after the fifth. The tolerance allows
    // for rounding in the sums.
    EXPECT_NEAR(First.MorphKf(), 0.2 * Step, 1e-9);
  }
  S.Session.Advance(20);
  // The timer stops on the tick after the last step, once nothing is left to change.
  EXPECT_FALSE(W->MorphTimer()->Enabled());
  W->PopupKeyDown(VK_DOWN);  // the first item goes back, the second comes up
  // 100 ms are five steps, enough for one item to go from 1 to 0 while the other goes from 0 to 1.
  S.Session.Advance(100);
  EXPECT_NEAR(First.MorphKf(), 0.0, 1e-9);
  EXPECT_NEAR(ItemOf(0, 1).MorphKf(), 1.0, 1e-9);
}

TEST_F(SkinMenuItemMotionTest, AHotItemPlaysItsFramesAndCountsBackWhenLeft) {
  D->AnimateSkinRect = D->SkinRect;  // three frames side by side in the normal picture
  D->FrameCount = 3;
  D->AnimateInterval = 30;
  // Lets the frames play backwards once the item is left.
  D->InActiveAnimation = true;
  Open(Skin.get());
  TspSkinPopupWindow* W = Level(0);
  TspSkinMenuItem& First = ItemOf(0, 0);
  EXPECT_EQ(W->MorphTimer()->Interval(), 30u);
  std::vector<Integer> Frames;
  for (int I = 0; I < 5; ++I) {
    S.Session.Advance(30);
    Frames.push_back(First.CurrentFrame);
  }
  // The count runs to FrameCount + 1, here 4, and stays there. The timer then stops.
  EXPECT_EQ(Frames, (std::vector<Integer>{1, 2, 3, 4, 4}));
  EXPECT_FALSE(W->MorphTimer()->Enabled());
  W->PopupKeyDown(VK_DOWN);
  // Leaving the item doesn't reset the frame: it still stands at 4, and each 30 ms tick takes one
  // off until 0.
  EXPECT_EQ(First.CurrentFrame, 4);
  Frames.clear();
  for (int I = 0; I < 4; ++I) {
    S.Session.Advance(30);
    Frames.push_back(First.CurrentFrame);
  }
  EXPECT_EQ(Frames, (std::vector<Integer>{3, 2, 1, 0}));
}

}  // namespace

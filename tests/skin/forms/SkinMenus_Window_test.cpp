// Popup menu levels: size and place in the work area, scrolling, the pointer, and a look at
// an open level in the test skin and unskinned.
#include "tests/skin/forms/SkinMenus_TestKit.h"

using vantrel::menutest::MenuFixture;

namespace {

class SkinPopupWindowTest : public MenuFixture {
 protected:
  // Captions count from 0, so the number in a caption is also the item's index in the level.
  void AddMany(int N) {
    for (int I = 0; I < N; ++I) Add("Item " + std::to_string(I));
  }
};

// Sixty items need 1200 pixels plus the frame, so the level is cut to the work area's height and
// has to scroll. At that height it fits neither above nor below the rectangle and goes beside it,
// one pixel to the right: Left is 260 + 1 = 261. Scroll is set here without Scroll2, which the
// item limit turns on in the next test.
TEST_F(SkinPopupWindowTest, AMenuTallerThanTheWorkAreaTakesItsHeightFromItsTopBesideTheRectangle) {
  AddMany(60);  // 60 x 20 pixels: more than the screen
  const TRect R = Rect(200, 150, 260, 170);
  Open(nullptr, nullptr, R);
  TspSkinPopupWindow* W = Level(0);
  const TRect& WA = Menu->WorkArea;
  EXPECT_EQ(W->Height(), WA.Bottom - WA.Top);
  EXPECT_EQ(W->Top(), WA.Top);
  EXPECT_EQ(W->Left(), R.Right + 1);
  EXPECT_TRUE(W->Scroll);
  EXPECT_FALSE(W->Scroll2);
  EXPECT_LT(W->VisibleCount, 60);
}

TEST_F(SkinPopupWindowTest, MaxItemsInWindowShowsThatManyItemsAndTheMarkers) {
  AddMany(8);
  // The limit has to be in place before Open, as the level takes its size while it is opened. With
  // 5 of 8 items the height comes to 100 + 6 + 20 = 126.
  Menu->MaxMenuItemsInWindow = 5;
  const TRect R = Rect(200, 150, 260, 170);
  Open(nullptr, nullptr, R);
  TspSkinPopupWindow* W = Level(0);
  EXPECT_EQ(W->VisibleCount, 5);
  EXPECT_EQ(W->Height(), 5 * 20 + 6 + 20);  // items, the plain frame, two markers
  EXPECT_EQ(W->Top(), R.Bottom);           // placed by the normal rules
  EXPECT_EQ(W->Left(), R.Left);
  EXPECT_TRUE(W->Scroll2);
}

TEST_F(SkinPopupWindowTest, HoldingOnTheDownMarkerScrollsAnItemEvery100MsToTheEnd) {
  AddMany(8);
  Menu->MaxMenuItemsInWindow = 5;
  Open();
  TspSkinPopupWindow* W = Level(0);
  // Six pixels above the bottom edge lies on the down marker. PointAt itself lets 50 ms pass, too
  // short for a first step, so the start index is still 0 below.
  PointAt(W, Point(W->Width() / 2, W->Height() - 6));
  EXPECT_EQ(W->ScrollCode, 2);
  EXPECT_EQ(W->VisibleStartIndex, 0);
  S.Session.Advance(100);
  EXPECT_EQ(W->VisibleStartIndex, 1);
  S.Session.Advance(100);
  EXPECT_EQ(W->VisibleStartIndex, 2);
  S.Session.Advance(100);
  EXPECT_EQ(W->VisibleStartIndex, 3);  // item 7 shows: the end
  // Time for three more steps, yet the start index stays at 8 - 5 = 3 and ScrollCode falls back to
  // 0. Items 3 to 7 are then in view, so item 2 is hidden and item 7 visible.
  S.Session.Advance(300);
  EXPECT_EQ(W->VisibleStartIndex, 3);
  EXPECT_EQ(W->ScrollCode, 0);
  EXPECT_TRUE(W->ItemList[7]->FVisible);
  EXPECT_FALSE(W->ItemList[2]->FVisible);
}

TEST_F(SkinPopupWindowTest, DownOnTheLastVisibleItemScrollsAndWrapsAtTheEnd) {
  AddMany(8);
  Menu->MaxMenuItemsInWindow = 5;
  Open();
  TspSkinPopupWindow* W = Level(0);
  // Item 0 is hot once the level is open, so four presses reach item 4, the last of the visible
  // items 0 to 4, without scrolling. The fifth moves the view to items 1 to 5.
  for (int I = 0; I < 4; ++I) W->PopupKeyDown(VK_DOWN);
  EXPECT_EQ(W->ActiveItem, 4);
  EXPECT_EQ(W->VisibleStartIndex, 0);
  W->PopupKeyDown(VK_DOWN);
  EXPECT_EQ(W->ActiveItem, 5);
  EXPECT_EQ(W->VisibleStartIndex, 1);
  W->PopupKeyDown(VK_DOWN);
  W->PopupKeyDown(VK_DOWN);
  EXPECT_EQ(W->ActiveItem, 7);
  // From item 7, the last, Down goes round to item 0, and the view must jump back with it or the
  // hot item would be out of sight.
  W->PopupKeyDown(VK_DOWN);
  EXPECT_EQ(W->ActiveItem, 0);
  EXPECT_EQ(W->VisibleStartIndex, 0);
}

TEST_F(SkinPopupWindowTest, ASubmenuNearTheRightEdgeOpensOnTheLeft) {
  TMenuItem* More = Add("More");
  Add("Inner item", More);
  // Read before the menu opens because the rectangle is derived from it: its right side ends 40
  // pixels short of the work area, too little for a submenu on that side.
  const TRect& WA = Menu->GetMenuWorkArea();
  Open(nullptr, nullptr, Rect(WA.Right - 60, 100, WA.Right - 40, 120));
  TspSkinPopupWindow* W0 = Level(0);
  Level(0)->PopupKeyDown(VK_RIGHT);
  ASSERT_EQ(Menu->LevelCount(), 2);
  TspSkinPopupWindow* W1 = Level(1);
  // The submenu's right edge stops one pixel short of the parent item's left edge, the mirror
  // image of the gap used when it opens on the right.
  EXPECT_EQ(W1->Left() + W1->Width() + 1, W0->Left() + ItemOf(0, 0).ObjectRect.Left);
  // The first item lines up with the parent item.
  EXPECT_EQ(W1->Top() + W1->NewItemsRect.Top, W0->Top() + ItemOf(0, 0).ObjectRect.Top);
}

TEST_F(SkinPopupWindowTest, RestingOnASeparatorKeepsTheOpenSubmenu) {
  TMenuItem* More = Add("More");
  Add("Inner", More);
  Add("-");
  Add("Last");
  Open();
  Level(0)->PopupKeyDown(VK_RIGHT);
  ASSERT_EQ(Menu->LevelCount(), 2);
  const TPoint P = Centre(ItemOf(0, 1));
  // Calls the hit test directly with client coordinates, so neither the pointer nor the timer
  // plays a part. The separator becomes the active item, while the submenu of item 0 stays open.
  Level(0)->TestActive(P.X, P.Y);
  EXPECT_EQ(Menu->LevelCount(), 2);
  EXPECT_EQ(Level(0)->ActiveItem, 1);
}

TEST_F(SkinPopupWindowTest, TheFirstSelectableItemIsHotButItsSubmenuWaitsForTheMouse) {
  // A disabled item at index 0 makes the search for the first selectable item go on to index 1.
  Add("Off")->SetEnabled(false);
  TMenuItem* More = Add("More");
  Add("Inner", More);
  Open();
  TspSkinPopupWindow* W = Level(0);
  EXPECT_EQ(W->ActiveItem, 1);
  EXPECT_TRUE(ItemOf(0, 1).Active);
  EXPECT_TRUE(ItemOf(0, 1).WaitCommand);
  // A full second without the pointer must not open the submenu, though its item is hot and
  // WaitCommand is set. Once the pointer is on the item, PointAt's 50 ms and the 500 ms after it
  // are enough.
  S.Session.Advance(1000);
  EXPECT_EQ(Menu->LevelCount(), 1);
  PointAt(W, Centre(ItemOf(0, 1)));
  S.Session.Advance(500);
  EXPECT_EQ(Menu->LevelCount(), 2);
}

// Onto a level from the window below it: the desktop may tell that the pointer left that
// window before it tells that it came onto the level, and the level's timer may look in
// between. The item under the pointer lights once the entry is told, though the pointer
// does not move again.
TEST_F(SkinPopupWindowTest, TheItemUnderAPointerWhoseEntryCameLateLights) {
  Add("First");
  Add("Second");
  Add("Last");
  Open();
  TspSkinPopupWindow* W = Level(0);
  // The starting point has to be known: the checks at the end mean something only if the highlight
  // really moves from item 0 to item 2.
  ASSERT_EQ(W->ActiveItem, 0);
  const TPoint SP = W->ClientToScreen(Centre(ItemOf(0, 2)));
  S.Session.Leave(SP.X, SP.Y);
  S.Session.PumpUntilIdle();
  S.Session.Advance(50);
  S.Session.Move(SP.X, SP.Y);
  S.Session.PumpUntilIdle();
  S.Session.Advance(50);
  EXPECT_EQ(W->ActiveItem, 2);
  EXPECT_TRUE(ItemOf(0, 2).Active);
  EXPECT_FALSE(ItemOf(0, 0).Active);
}

TEST_F(SkinPopupWindowTest, AClickedLeafRunsItsItemAfterTheMenuIsGone) {
  Add("A");
  bool Ran = false;
  // Ran stays false if the handler is not called and also if it is called while a level is still
  // open, so one flag covers both conditions.
  Add("B")->OnClick = [&](TObject*) { Ran = Menu->LevelCount() == 0; };
  Open();
  TspSkinPopupWindow* W = Level(0);
  const TPoint P = W->ClientToScreen(Centre(ItemOf(0, 1)));
  S.Session.Move(P.X, P.Y);
  S.Session.Press(P.X, P.Y);
  S.Session.Release(P.X, P.Y);
  vantrel::testsupport::PumpApplication(S.Session);
  EXPECT_TRUE(Ran);
}

TEST_F(SkinPopupWindowTest, AnOpenLevelLooksRightSkinnedAndPlain) {
  UseTestSkin();
  // The items give one of each kind: 0 has a shortcut, 1 is checked, 2 is a divider, 3 is disabled
  // and 4 has a submenu. The index checks and key presses below depend on this order.
  TMenuItem* Open1 = Add("&Open...");
  Open1->SetShortCut(ShortCut('O', {ssCtrl}));
  Add("Save")->SetChecked(true);
  Add("-");
  Add("Disabled")->SetEnabled(false);
  TMenuItem* More = Add("More");
  Add("Inner", More);
  Open(Skin.get());
  TspSkinPopupWindow* W = Level(0);
  ASSERT_NE(W->PW, nullptr);
  ASSERT_NE(W->DSMI, nullptr);
  SaveLevel(W, "skin_menu_level_skinned.png");
  // The hot item shows the skin's hot picture, a normal one its normal picture.
  TBitmap* Pic = Skin->FActivePictures.Items(W->DSMI->ActivePictureIndex);
  const TRect& N = W->DSMI->SkinRect;
  const TRect& A = W->DSMI->ActiveSkinRect;
  const TColor NormalSkin = Pic->Canvas()->Pixels(N.Left + W->DSMI->ItemLO + 1, N.Top + 1);
  const TColor HotSkin = Pic->Canvas()->Pixels(A.Left + W->DSMI->ItemLO + 1, A.Top + 1);
  // If both pictures had the same colour at the sampled point, the two screen checks below could
  // not tell a hot item from a normal one.
  ASSERT_NE(NormalSkin, HotSkin);
  const TspSkinMenuItem& Hot = ItemOf(0, 0);
  const TspSkinMenuItem& Normal = ItemOf(0, 1);
  EXPECT_EQ(ScreenColour(W->ClientToScreen(Point(Hot.ObjectRect.Left + W->DSMI->ItemLO + 1, Hot.ObjectRect.Top + 1))),
            HotSkin);
  EXPECT_EQ(ScreenColour(W->ClientToScreen(
                Point(Normal.ObjectRect.Left + W->DSMI->ItemLO + 1, Normal.ObjectRect.Top + 1))),
            NormalSkin);
  EXPECT_EQ(RectHeight(ItemOf(0, 2).ObjectRect), RectHeight(W->DSMI->DividerRect));
  Menu->Hide();
  Open(nullptr);
  SaveLevel(Level(0), "skin_menu_level_plain.png");
  Menu->Hide();
  Skin->LoadFromFile(vantrel::test::BinDir() + "/" + vantrel::skingen::DefaultSkinFolder + "/" +
                    vantrel::skingen::SkinIniName);
  ASSERT_FALSE(Skin->Empty);
  Open(Skin.get());
  // Two presses go from item 0 to item 1 and then to item 4, passing the divider and the disabled
  // item; Right then opens the submenu of "More".
  Level(0)->PopupKeyDown(VK_DOWN);
  Level(0)->PopupKeyDown(VK_DOWN);
  Level(0)->PopupKeyDown(VK_RIGHT);
  ASSERT_EQ(Menu->LevelCount(), 2);
  SaveLevel(Level(0), "skin_menu_default_level0.png");
  SaveLevel(Level(1), "skin_menu_default_level1.png");
  Menu->Hide();
  // Three is fewer than the five items, so the level opened next must scroll.
  Menu->MaxMenuItemsInWindow = 3;
  Open(Skin.get());
  ASSERT_TRUE(Level(0)->Scroll);
  SaveLevel(Level(0), "skin_menu_default_scrolling.png");
}

}  // namespace

namespace {

// MenuTestVersion reads this at the time of the call, so a test may install the function first and
// set the value afterwards, as long as both come before the menu opens.
DWORD gMenuTestVersion = 0;
DWORD MenuTestVersion() { return gMenuTestVersion; }

class SkinPopupTranslucencyTest : public MenuFixture {
 protected:
  // The provider outlives the test object, so it is reset here, where it also happens after a
  // failed assertion; otherwise later tests would see the fake version.
  void TearDown() override { vantrel::skin::SetVersionProviderForTest(nullptr); }
  // The colour of a level's pixel as drawn by the window and as the screen shows it.
  std::pair<TColor, TColor> OwnAndScreen(TspSkinPopupWindow* W, TPoint P) {
    const vantrel::win::Surface Own = S.Session.Capture(W->Handle());
    const uint32_t V = Own.Row(P.Y)[P.X];
    // Swaps the red and blue bytes to get a TColor, for example 0x00112233 becomes 0x00332211, so
    // that the two returned colours can be compared.
    const TColor OwnC = static_cast<TColor>(((V >> 16) & 0xFF) | (V & 0xFF00) | ((V & 0xFF) << 16));
    return {OwnC, ScreenColour(W->ClientToScreen(P))};
  }
};

TEST_F(SkinPopupTranslucencyTest, TheFirstLevelFadesInToTheMenusTranslucency) {
  Form->SetColor(clBlack);
  Add("First");
  Add("Second");
  Menu->AlphaBlend = true;
  Menu->AlphaBlendAnimation = true;
  Menu->AlphaBlendValue = 128;
  Open(nullptr, nullptr, Rect(150, 100, 160, 110));
  ASSERT_EQ(Menu->LevelCount(), 1);
  TspSkinPopupWindow* W = Level(0);
  EXPECT_TRUE(W->Visible());
  EXPECT_NE(GetWindowLongPtr(W->Handle(), GWL_EXSTYLE) & WS_EX_LAYERED, 0);
  EXPECT_EQ(W->ActiveItem, 0);
  // Item 0 is hot, so the sample is taken from item 1, near its right edge and away from the
  // caption, where the plain background shows.
  const TRect& R = ItemOf(0, 1).ObjectRect;
  const auto [Own, Screen] = OwnAndScreen(W, Point(R.Right - 3, R.Top + 2));
  // The window's own picture keeps the full background colour; the blending shows just in the
  // screen capture.
  EXPECT_EQ(Own, ColorToRGB(clWindow));
  EXPECT_NE(Screen, Own);  // the black form shows through
}

TEST_F(SkinPopupTranslucencyTest, WithoutLayeredWindowsTheLevelShowsLaterOverACaptureOfTheScreen) {
  vantrel::skin::SetVersionProviderForTest(MenuTestVersion);
  gMenuTestVersion = 0x00000004;
  Form->SetColor(clBlack);
  Add("First");
  Add("Second");
  Menu->AlphaBlend = true;
  Menu->AlphaBlendValue = 128;
  Open(nullptr, nullptr, Rect(150, 100, 160, 110));
  TspSkinPopupWindow* W = Level(0);
  // Open has already pumped the messages, so the level is still hidden because it waits for time
  // to pass; 100 ms later it is shown.
  EXPECT_FALSE(W->Visible());
  S.Session.Advance(100);
  EXPECT_TRUE(W->Visible());
  EXPECT_EQ(W->ActiveItem, 0);
  EXPECT_EQ(GetWindowLongPtr(W->Handle(), GWL_EXSTYLE) & WS_EX_LAYERED, 0);
  const TRect& R = ItemOf(0, 1).ObjectRect;
  const TColor Pixel = ScreenColour(W->ClientToScreen(Point(R.Right - 3, R.Top + 2)));
  EXPECT_NE(Pixel, ColorToRGB(clWindow));  // pre-blended with the black under it
  EXPECT_NE(Pixel, clBlack);
}

}  // namespace

namespace {

class SkinPopupPlacementTest : public MenuFixture {};

TEST_F(SkinPopupPlacementTest, ALevelWithoutRoomBelowItsRectangleOpensAboveIt) {
  // The height is 10 x 20 for the items plus 6 for the plain frame.
  for (int I = 0; I < 10; ++I) Add("Item " + std::to_string(I));  // 206 pixels high
  const TRect WA = Menu->GetMenuWorkArea();
  struct Case {
    const char* Name;
    TRect R;
    bool Up;
    int ExpectTop;  // -1 above R, -2 below R
  } Cases[] = {
      {"below", Rect(100, 100, 150, 120), false, -2},
      {"no room below", Rect(100, WA.Bottom - 50, 150, WA.Bottom - 30), false, -1},
      {"up", Rect(100, 400, 150, 420), true, -1},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Popup is called directly because Open passes false for the last argument. Nothing is pumped
    // in between, so the level has its place as soon as Popup returns.
    Menu->Popup(Opener, nullptr, 0, C.R, PM->Items(), C.Up);
    TspSkinPopupWindow* W = Level(0);
    if (C.ExpectTop == -1) {
      EXPECT_EQ(W->Top() + W->Height(), C.R.Top);
    } else {
      EXPECT_EQ(W->Top(), C.R.Bottom);
    }
    EXPECT_EQ(W->Left(), C.R.Left);
    Menu->Hide();
  }
}

TEST_F(SkinPopupPlacementTest, ASubmenuNearTheBottomLinesUpItsLastItemWithTheParentItem) {
  TMenuItem* Parent = nullptr;
  for (int I = 0; I < 3; ++I) Add("Item " + std::to_string(I));
  Parent = Add("More");
  for (int I = 0; I < 10; ++I) Add("Sub " + std::to_string(I), Parent);
  const TRect WA = Menu->GetMenuWorkArea();
  // The parent level is 4 x 20 + 6 = 86 pixels high and fits in the 100 below the rectangle. The
  // submenu's 206 pixels do not fit downwards from item 3, so it has to grow upwards.
  Open(nullptr, nullptr, Rect(300, WA.Bottom - 120, 340, WA.Bottom - 100));
  TspSkinPopupWindow* W0 = Level(0);
  ASSERT_GT(W0->Top(), WA.Top + (WA.Bottom - WA.Top) / 2);
  // Three presses take the highlight from item 0 to "More" at index 3, so that Right opens its
  // submenu.
  for (int I = 0; I < 3; ++I) W0->PopupKeyDown(VK_DOWN);
  W0->PopupKeyDown(VK_RIGHT);
  ASSERT_EQ(Menu->LevelCount(), 2);
  TspSkinPopupWindow* W1 = Level(1);
  const TspSkinMenuItem& P = ItemOf(0, 3);
  const TspSkinMenuItem& Last = *W1->ItemList.back();
  EXPECT_EQ(W1->Top() + Last.ObjectRect.Bottom, W0->Top() + P.ObjectRect.Bottom);
  EXPECT_EQ(W1->Left(), W0->Left() + P.ObjectRect.Right + 1);
}

}  // namespace

// The form's main menu drawn in the frame: items that do not fit, the open submenu moving
// from item to item, disabled items, the mouse events, the keyboard, and a skin whose item
// picture has no middle part.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "skin/forms/SkinMenus.h"
#include "tests/skin/forms/FormFrame_TestKit.h"
#include "tests/support/AppPump.h"

using vantrel::frametest::FrameFixture;
using vantrel::frametest::SurfaceColour;

namespace {

class FrameMainMenuTest : public FrameFixture {
 protected:
  TMainMenu* Main = nullptr;
  std::vector<std::string> Events;

  void SetUp() override {
    FrameFixture::SetUp();
    Main = Create<TMainMenu>(Form.get());
  }
  TMenuItem* Title(const String& Name, const String& Caption, Boolean WithSub = true) {
    auto* T = Create<TMenuItem>(Main);
    T->SetName(Name);
    T->SetCaption(Caption);
    Main->Items()->Add(T);
    if (WithSub) {
      auto* Sub = Create<TMenuItem>(Main);
      Sub->SetCaption(Caption + " item");
      T->Add(Sub);
    }
    return T;
  }
  void ShowSkinned(Integer Width = 400) {
    Skin->LoadFromFile(vantrel::test::TestSkinDir(vantrel::skingen::TestSkinFolder) + "/" +
                       vantrel::skingen::SkinIniName);
    ASSERT_FALSE(Skin->Empty);
    // The test skin lays its menu band over the top of the client area; here the client
    // area starts below it, so that the band is part of the frame.
    Skin->ClRect.Top = Skin->MainMenuRect.Bottom;
    Form->SetBounds(100, 80, Width, 300);
    FS->SetMainMenu(Main);
    FS->SetSkinData(Skin.get());
    FS->OnMouseEnterEvent = [this](const String& N) { Events.push_back("enter " + N); };
    FS->OnMouseLeaveEvent = [this](const String& N) { Events.push_back("leave " + N); };
    ShowForm();
  }
  std::vector<TspSkinMainMenuItem*> Items() {
    std::vector<TspSkinMainMenuItem*> R;
    for (TspActiveSkinObject* O : FS->ObjectList)
      if (auto* MI = dynamic_cast<TspSkinMainMenuItem*>(O)) R.push_back(MI);
    return R;
  }
  TPoint OnScreen(TspSkinMainMenuItem* MI) {
    return Point(Form->Left() + (MI->ObjectRect.Left + MI->ObjectRect.Right) / 2,
                 Form->Top() + (MI->ObjectRect.Top + MI->ObjectRect.Bottom) / 2);
  }
  void Hover(TspSkinMainMenuItem* MI) {
    const TPoint P = OnScreen(MI);
    S.Session.Move(P.X, P.Y);
    S.Session.PumpUntilIdle();
    S.Session.Advance(100);
  }
  void Press(TspSkinMainMenuItem* MI) {
    Hover(MI);
    const TPoint P = OnScreen(MI);
    S.Session.Press(P.X, P.Y);
    S.Session.Release(P.X, P.Y);
    S.Session.PumpUntilIdle();
  }
  void Key(WORD Vk) {
    S.Session.Key(Vk);
    vantrel::testsupport::PumpApplication(S.Session);
  }
};

TEST_F(FrameMainMenuTest, AnItemThatDoesNotFitIsHiddenAndCannotBeHoveredUntilTheFormWidens) {
  Title("a", "A rather long first title");
  Title("b", "A rather long second title");
  Title("c", "A rather long third title");
  ShowSkinned();
  ASSERT_EQ(Items().size(), 3u);
  TspSkinMainMenuItem* Last = Items()[2];
  EXPECT_TRUE(Items()[0]->Visible);
  EXPECT_FALSE(Last->Visible);
  EXPECT_FALSE(Last->Enabled);
  TRect Where = Last->ObjectRect;
  S.Session.Move(Form->Left() + (Where.Left + FS->NewMainMenuRect.Right) / 2, Form->Top() + Where.Top + 5);
  S.Session.PumpUntilIdle();
  S.Session.Advance(100);
  EXPECT_FALSE(Last->Active);
  Form->SetBounds(100, 80, 700, 300);
  S.Session.PumpUntilIdle();
  EXPECT_TRUE(Last->Visible);
  EXPECT_TRUE(Last->Enabled);
}

TEST_F(FrameMainMenuTest, TheOpenSubmenuMovesToTheNextItemAndTheEventsAreLeavesOnly) {
  Title("file", "&File");
  Title("edit", "&Edit");
  ShowSkinned();
  const std::vector<TspSkinMainMenuItem*> I = Items();
  Hover(I[0]);
  EXPECT_TRUE(I[0]->Active);
  Press(I[0]);
  ASSERT_TRUE(FS->SkinMenuVisible());
  EXPECT_TRUE(FS->InMainMenu);
  EXPECT_EQ(FS->SkinMenu->Level(0)->ItemList.front()->MenuItem->Caption(), "&File item");
  Hover(I[1]);
  EXPECT_FALSE(I[0]->FDown);
  EXPECT_TRUE(I[1]->FDown);
  EXPECT_EQ(FS->SkinMenu->Level(0)->ItemList.front()->MenuItem->Caption(), "&Edit item");
  for (const std::string& E : Events) EXPECT_EQ(E.rfind("enter", 0), std::string::npos) << E;
  EXPECT_NE(std::find(Events.begin(), Events.end(), "leave file"), Events.end());
  FS->HideSkinMenu();
  S.Session.PumpUntilIdle();
  EXPECT_FALSE(I[1]->FDown);
  EXPECT_FALSE(FS->InMainMenu);
}

TEST_F(FrameMainMenuTest, ADisabledItemIsDrawnInItsColourAndIgnoresPresses) {
  Title("file", "&File")->SetEnabled(false);
  ShowSkinned();
  TspSkinMainMenuItem* MI = Items()[0];
  EXPECT_FALSE(MI->Enabled);
  Press(MI);
  EXPECT_FALSE(FS->SkinMenuVisible());
  EXPECT_FALSE(MI->FDown);
  const vantrel::win::Surface Shot = S.Session.Capture(Form->Handle());
  SaveCapture(Shot, "frame-mainmenu-disabled.png");
  Boolean Found = false;
  for (int Y = MI->ObjectRect.Top; Y < MI->ObjectRect.Bottom && !Found; ++Y)
    for (int X = MI->ObjectRect.Left; X < MI->ObjectRect.Right && !Found; ++X)
      Found = SurfaceColour(Shot, X, Y) == MI->UnEnabledFontColor;
  EXPECT_TRUE(Found);
}

// A title's normal look lies where its skin rectangle says, in the frame picture unless
// the skin says it is in the item's own picture; its hot look is in the item's picture.
TEST_F(FrameMainMenuTest, ATitleTakesItsNormalLookFromTheFrameAndItsHotLookFromItsPicture) {
  Title("file", "&File");
  ShowSkinned();
  TspSkinMainMenuItem* MI = Items()[0];
  ASSERT_FALSE(MI->SkinRectInAPicture);
  namespace sg = vantrel::skingen;
  // The top row just inside the fixed left end: the middle's ground, above the caption.
  const auto Ground = [&] {
    return SurfaceColour(S.Session.Capture(Form->Handle()), MI->ObjectRect.Left + MI->LO + 1, MI->ObjectRect.Top);
  };
  EXPECT_EQ(Ground(), sg::TestPieceColour(false, "MAINMENUITEM", "skinrect", sg::Piece::Fill));
  // Said to lie in the item's picture, the pressed look's place shows as the normal look.
  const TRect InFrame = MI->SkinRect;
  MI->SkinRectInAPicture = true;
  MI->SkinRect = MI->DownRect;
  SendMessage(Form->Handle(), WM_NCPAINT, 0, 0);
  S.Session.PumpUntilIdle();
  EXPECT_EQ(Ground(), sg::TestPieceColour(false, "MAINMENUITEM", "downrect", sg::Piece::Fill));
  MI->SkinRectInAPicture = false;
  MI->SkinRect = InFrame;
  Hover(MI);
  S.Session.Advance(500);
  EXPECT_EQ(Ground(), sg::TestPieceColour(false, "MAINMENUITEM", "activeskinrect", sg::Piece::Fill));
}

// The caption is written in its own measured rectangle from the top of the skin's text
// area, whatever the area's height: only a lower top moves it down.
TEST_F(FrameMainMenuTest, AnItemsCaptionStandsAtTheTopOfItsTextArea) {
  Title("file", "&File");
  ShowSkinned();
  TspSkinMainMenuItem* MI = Items()[0];
  const TRect Text = MI->TextRct;
  const Integer H = RectHeight(MI->SkinRect);
  const auto Distance = [](TColor A, TColor B) {
    Integer D = 0;
    for (int Shift : {0, 8, 16})
      D += std::abs(static_cast<Integer>((A >> Shift) & 0xFF) - static_cast<Integer>((B >> Shift) & 0xFF));
    return D;
  };
  // The first row of the item with a pixel nearer to the caption's colour than to the
  // item's ground in that row (its column just after the fixed left end).
  const auto FirstInkRow = [&] {
    const vantrel::win::Surface Shot = S.Session.Capture(Form->Handle());
    const TRect& R = MI->ObjectRect;
    for (Integer Y = R.Top; Y < R.Bottom; ++Y) {
      const TColor Ground = SurfaceColour(Shot, R.Left + MI->LO, Y);
      for (Integer X = R.Left + MI->LO; X < R.Right - MI->RO; ++X) {
        const TColor P = SurfaceColour(Shot, X, Y);
        if (Distance(P, MI->FontColor) < Distance(P, Ground)) return Y - R.Top;
      }
    }
    return -1;
  };
  struct {
    const char* Name;
    Integer Top, Bottom;
  } const Cases[] = {{"one row high", 0, 1}, {"as high as the item", 0, H}, {"from row 4", 4, H}};
  Integer Rows[3];
  for (Integer I = 0; I < 3; ++I) {
    SCOPED_TRACE(Cases[I].Name);
    MI->TextRct = Rect(Text.Left, Cases[I].Top, Text.Right, Cases[I].Bottom);
    SendMessage(Form->Handle(), WM_NCPAINT, 0, 0);
    S.Session.PumpUntilIdle();
    Rows[I] = FirstInkRow();
    ASSERT_GE(Rows[I], 0) << "no caption";
  }
  EXPECT_EQ(Rows[1], Rows[0]);
  EXPECT_EQ(Rows[2], Rows[0] + 4);
}

TEST_F(FrameMainMenuTest, AltEntersMainMenuModeAndTheAcceleratorOpensItsItem) {
  Title("file", "&File");
  Title("edit", "&Edit");
  Title("go", "&Go", false)->OnClick = [this](TObject*) { Events.push_back("go"); };
  ShowSkinned();
  Integer Entered = 0;
  FS->OnMainMenuEnter = [&](TObject*) { ++Entered; };
  SendMessage(Form->Handle(), WM_SYSCOMMAND, SC_KEYMENU, 0);
  vantrel::testsupport::PumpApplication(S.Session);
  EXPECT_EQ(Entered, 1);
  EXPECT_TRUE(FS->InMainMenu);
  EXPECT_TRUE(Items()[0]->Active);
  Key(VK_RIGHT);
  EXPECT_TRUE(Items()[1]->Active);
  EXPECT_FALSE(Items()[0]->Active);
  Key('F');
  ASSERT_TRUE(FS->SkinMenuVisible());
  EXPECT_TRUE(Items()[0]->FDown);
  Key(VK_ESCAPE);
  EXPECT_FALSE(FS->SkinMenuVisible());
  EXPECT_TRUE(FS->InMainMenu);
  Key(VK_ESCAPE);
  EXPECT_FALSE(FS->InMainMenu);
  // A leaf's accelerator runs it at once.
  SendMessage(Form->Handle(), WM_SYSCOMMAND, SC_KEYMENU, 0);
  vantrel::testsupport::PumpApplication(S.Session);
  Key('G');
  EXPECT_NE(std::find(Events.begin(), Events.end(), "go"), Events.end());
  EXPECT_FALSE(FS->InMainMenu);
}

TEST_F(FrameMainMenuTest, AnItemPictureWithoutAMiddlePartDrawsWithoutHanging) {
  Title("file", "&File");
  ShowSkinned();
  TspSkinMainMenuItem* MI = Items()[0];
  MI->LO = RectWidth(MI->SkinRect) / 2;
  MI->RO = RectWidth(MI->SkinRect) - MI->LO;
  Form->Invalidate();
  SendMessage(Form->Handle(), WM_NCPAINT, 0, 0);
  S.Session.PumpUntilIdle();
  EXPECT_TRUE(MI->Visible);
}

}  // namespace

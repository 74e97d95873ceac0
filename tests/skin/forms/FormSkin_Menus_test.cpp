// The frame's menus: menu mode around every skin menu, the object that opened a menu
// released when it closes, the system menu per window state, its popups (right click,
// Alt+Space), the form's short cuts, caption-button states and hints, and the skinned
// popup menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "skin/forms/SkinMenus.h"
#include "tests/skin/forms/FormFrame_TestKit.h"
#include "tests/support/AppPump.h"

using vantrel::frametest::FrameFixture;

namespace {

// Drives a form's frame through the life of its menus by direct calls, simulated mouse and keys,
// and raw window messages, then reads back which menu is showing, where it stands, which skin it
// took and whether InMenu is set. Menus are built with AddItem and compared through Captions,
// while ShortCut feeds a key straight to the form's hook. Where opening or closing depends on
// queued input, the test pumps the session before it checks. Tests that go on after an open menu
// close it first with HideSkinMenu or Escape, so the next step starts outside menu mode.
class FrameMenusTest : public FrameFixture {
 protected:
  // Reads the direct children of Root in order, with ampersands and "-" separators kept as they
  // are, so one vector comparison checks wording and order together. Submenus are not entered.
  std::vector<std::string> Captions(TMenuItem* Root) {
    std::vector<std::string> C;
    for (Integer I = 0; I < Root->Count(); ++I) C.push_back(Root->Items(I)->Caption());
    return C;
  }
  // The menu is the item's owner as well as its parent list's holder. The item is returned so that
  // a test can hang further items below it.
  TMenuItem* AddItem(TMenu* M, const String& Caption) {
    auto* I = Create<TMenuItem>(M);
    I->SetCaption(Caption);
    M->Items()->Add(I);
    return I;
  }
  // A key message as the form's short-cut hook sees it; Alt held when asked.
  Boolean ShortCut(Word Key, Boolean Alt) {
    // Bit 29 of a key message's LPARAM is the context code Windows sets while Alt is down, so no
    // real key has to be held.
    TMessage M{WM_KEYDOWN, Key, Alt ? LPARAM{0x20000000} : LPARAM{0}, 0};
    TWMKey K(M);
    Boolean Handled = false;
    // The hook is called directly and Handled starts false, so a true result means that the hook
    // itself took the key.
    Form->OnShortCut(K, Handled);
    return Handled;
  }
};

TEST_F(FrameMenusTest, ASecondMenuOpenRaisesTheOpenEventOnceAndTheCloseGivesBackTheOldMessageHandler) {
  Integer Opened = 0, Closed = 0;
  Integer OwnHandlerCalls = 0;
  Application->OnMessage = [&](MSG&, Boolean&) { ++OwnHandlerCalls; };
  FS->OnSkinMenuOpen = [&](TObject*) { ++Opened; };
  FS->OnSkinMenuClose = [&](TObject*) { ++Closed; };
  FS->SkinMenuOpen();
  // There is no close between the two opens. Opened stays at 1, and the single close below already
  // leaves menu mode, so opens are not counted as nested levels.
  FS->SkinMenuOpen();
  EXPECT_EQ(Opened, 1);
  EXPECT_TRUE(FS->InMenu);
  FS->SkinMenuClose();
  EXPECT_EQ(Closed, 1);
  EXPECT_FALSE(FS->InMenu);
  ASSERT_TRUE(Application->OnMessage);
  MSG Msg{};
  Boolean Handled = false;
  // No messages are pumped in this test, so the count of 1 comes from this call alone and proves
  // that the handler now installed is the one set at the start.
  Application->OnMessage(Msg, Handled);
  EXPECT_EQ(OwnHandlerCalls, 1);
  // The handler refers to locals of this test and Application lives on after it, so it has to be
  // removed before the test returns.
  Application->OnMessage = nullptr;
}

TEST_F(FrameMenusTest, ClosingTheMenuReleasesOnlyTheFirstPressedMenuButton) {
  ShowForm();
  auto* PM = Create<TPopupMenu>(Form.get());
  AddItem(PM, "One");
  std::vector<TspSkinButtonObject*> Buttons;
  for (const char* Name : {"first", "second"}) {
    auto* B = new TspSkinButtonObject(FS, nullptr);  // the list owns it
    B->IDName = Name;
    // Both buttons point to the same menu item and both are down, so what tells them apart on
    // closing is their place in the list.
    B->MenuItem = PM->Items();
    B->FDown = true;
    FS->ObjectList.push_back(B);
    Buttons.push_back(B);
  }
  // No menu window is shown here. Entering and leaving menu mode is enough to run the release of
  // the pressed button.
  FS->SkinMenuOpen();
  FS->SkinMenuClose();
  EXPECT_FALSE(Buttons[0]->FDown);
  EXPECT_TRUE(Buttons[1]->FDown);
}

TEST_F(FrameMenusTest, APressedMenuButtonOpensItsMenuAndIsReleasedWhenTheMenuCloses) {
  ShowForm();
  auto* PM = Create<TPopupMenu>(Form.get());
  AddItem(PM, "One");
  auto* B = new TspSkinButtonObject(FS, nullptr);  // the list owns it
  B->IDName = "menubutton";
  B->ObjectRect = Rect(10, 30, 40, 50);
  FS->ObjectList.push_back(B);
  // The link is made by IDName, so the button gets its name and its place in the list before this
  // call.
  FS->LinkMenu("menubutton", PM, false);
  // The point (15, 35) lies inside the button's rectangle, which spans 10 to 40 across and 30 to
  // 50 down.
  B->MouseDown(15, 35, mbLeft);
  S.Session.PumpUntilIdle();
  ASSERT_TRUE(FS->SkinMenuVisible());
  EXPECT_TRUE(B->FDown);
  // Below the button on the screen.
  EXPECT_EQ(FS->SkinMenu->Level(0)->Top(), Form->Top() + 50);
  S.Session.Key(VK_ESCAPE);
  vantrel::testsupport::PumpApplication(S.Session);
  EXPECT_FALSE(FS->SkinMenuVisible());
  EXPECT_FALSE(B->FDown);
  EXPECT_FALSE(FS->InMenu);
}

// A frame button's menu from a skinned main menu opens in that menu's skin, or in the
// form's menu skin when it has none (as every other menu of the form).
TEST_F(FrameMenusTest, AButtonsMenuFromASkinnedMainMenuOpensInItsSkinOrTheForms) {
  ShowForm();
  TspSkinData* FormMenus = Create<TspSkinData>(Form.get());
  TspSkinData* MenusOwn = Create<TspSkinData>(Form.get());
  // Neither skin data object is loaded with a skin. The test compares pointers, so two distinct
  // objects are enough to tell which one the menu took.
  FS->SetMenusSkinData(FormMenus);
  auto* Main = Create<TspSkinMainMenu>(Form.get());
  AddItem(Main, "One");
  auto* B = new TspSkinButtonObject(FS, nullptr);  // the list owns it
  B->IDName = "menubutton";
  B->ObjectRect = Rect(10, 30, 40, 50);
  FS->ObjectList.push_back(B);
  FS->LinkMenu("menubutton", Main, false);
  struct {
    const char* Name;
    TspSkinData* Own;
    TspSkinData* Want;
  } const Cases[] = {{"own skin", MenusOwn, MenusOwn}, {"no skin of its own", nullptr, FormMenus}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The second round sets null over the skin of the first, so it also shows that the choice is
    // made afresh at each opening.
    Main->SetSkinData(C.Own);
    B->MouseDown(15, 35, mbLeft);
    S.Session.PumpUntilIdle();
    ASSERT_TRUE(FS->SkinMenuVisible());
    EXPECT_EQ(FS->SkinMenu->SkinData, C.Want);
    S.Session.Key(VK_ESCAPE);
    vantrel::testsupport::PumpApplication(S.Session);
    // The next round presses the same button, so a button still held down stops the loop here
    // instead of confusing the following case.
    ASSERT_FALSE(B->FDown);
  }
}

// One window state with the menu it should give. Captions lists the whole menu in order,
// separators included, and CloseKey is the short cut of its last item as text.
struct SysMenuCase {
  const char* Name;
  TWindowState State;
  Boolean RolledUp;
  Boolean MDIChild;
  std::vector<std::string> Captions;
  const char* CloseKey;
};

TEST_F(FrameMenusTest, TheSystemMenuOffersWhatTheWindowStateAllows) {
  // Restore takes the place of the command it undoes: Maximize's slot when maximized, RollUp's
  // slot when rolled up. The maximized MDI child has no third entry for rolling up, and its close
  // key is Ctrl+F4 instead of Alt+F4.
  const SysMenuCase Cases[] = {
      {"normal", wsNormal, false, false, {"Mi&nimize", "Ma&ximize", "Ro&llUp", "-", "&Close"}, "Alt+F4"},
      {"maximized", wsMaximized, false, false, {"Mi&nimize", "&Restore", "Ro&llUp", "-", "&Close"}, "Alt+F4"},
      {"rolled up", wsNormal, true, false, {"Mi&nimize", "Ma&ximize", "&Restore", "-", "&Close"}, "Alt+F4"},
      {"maximized MDI child", wsMaximized, false, true, {"Mi&nimize", "&Restore", "-", "&Close"}, "Ctrl+F4"},
  };
  // An MDI child needs an MDI main form to live in, so one is shown before the cases run and freed
  // after the last child has gone.
  TForm* Main = nullptr;
  Application->CreateForm(Main);
  Main->SetFormStyle(fsMDIForm);
  Main->Show();
  for (const SysMenuCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TForm* F = nullptr;
    Application->CreateForm(F);
    if (C.MDIChild) F->SetFormStyle(fsMDIChild);
    auto* Frame = Create<TspFormSkin>(F);
    // The state is written straight into the fields and the form is never shown, so the menu is
    // judged by these two values without a real maximize or roll-up.
    Frame->FWindowState = C.State;
    Frame->FRollUpState = C.RolledUp;
    TMenuItem* Root = Frame->GetSystemMenuItems();
    EXPECT_EQ(Captions(Root), C.Captions);
    // Close is the last item in each of the four menus, so counting from the end finds it whether
    // the menu has four or five entries.
    EXPECT_EQ(ShortCutToText(Root->Items(Root->Count() - 1)->ShortCut()), C.CloseKey);
    F->Free();
  }
  Main->Free();
}

TEST_F(FrameMenusTest, RestoreOfARolledUpFormRollsItDown) {
  Form->SetBounds(100, 80, 400, 300);
  ShowForm();
  FS->SetRollUpState(true);
  TMenuItem* Root = FS->GetSystemMenuItems();
  // The item is looked up by its Name, because the position of Restore changes with the window
  // state.
  TMenuItem* Restore = nullptr;
  for (Integer I = 0; I < Root->Count(); ++I)
    if (Root->Items(I)->Name() == "DSF_RESTORE") Restore = Root->Items(I);
  ASSERT_NE(Restore, nullptr);
  Restore->Click();
  EXPECT_FALSE(FS->RollUpState());
  // Restoring from the rolled-up state must only unroll the form. A window state other than
  // wsNormal would mean that the click had also maximized or minimized it.
  EXPECT_EQ(FS->WindowState(), wsNormal);
}

TEST_F(FrameMenusTest, APublishedSystemMenuKeepsOneCopyOfEachDefaultItem) {
  auto* Own = Create<TPopupMenu>(Form.get());
  AddItem(Own, "Own item");
  FS->SetSystemMenu(Own);
  // The tray icon is in this set so that the tray entry appears too, which gives four default
  // items ahead of the form's own item and Close after it.
  FS->SetBorderIcons({TspBorderIcon::biSystemMenu, TspBorderIcon::biMinimize, TspBorderIcon::biMaximize,
                      TspBorderIcon::biRollUp, TspBorderIcon::biMinimizeToTray});
  const std::vector<std::string> Expected = {"Mi&nimize",         "Ma&ximize", "Ro&llUp",
                                             "Minimize to &Tray", "Own item",  "&Close"};
  EXPECT_EQ(Captions(FS->GetSystemMenuItems()), Expected);
  // The second call finds a menu that already holds the default items. The list must still have
  // six entries, not the defaults twice.
  EXPECT_EQ(Captions(FS->GetSystemMenuItems()), Expected);
}

TEST_F(FrameMenusTest, ARightClickOnTheCaptionOpensTheSystemMenuAtTheCursor) {
  ShowForm();
  // A point 60 pixels in and 8 down from the form's corner, which lies in the caption.
  const TPoint P = Point(Form->Left() + 60, Form->Top() + 8);
  S.Session.Move(P.X, P.Y);
  S.Session.PumpUntilIdle();
  // The press alone opens this menu. The button stays down until the menu has been closed again,
  // so opening does not depend on the release.
  S.Session.Press(P.X, P.Y, vantrel::win::rbRight);
  S.Session.PumpUntilIdle();
  ASSERT_TRUE(FS->SkinMenuVisible());
  EXPECT_EQ(FS->SkinMenu->Level(0)->Left(), P.X);
  EXPECT_EQ(FS->SkinMenu->Level(0)->Top(), P.Y);
  EXPECT_TRUE(FS->InMenu);
  FS->HideSkinMenu();
  S.Session.PumpUntilIdle();
  EXPECT_FALSE(FS->InMenu);
  // Lets the button go before the second half, so that the next press is again a change from up to
  // down.
  S.Session.Release(P.X, P.Y, vantrel::win::rbRight);
  S.Session.PumpUntilIdle();

  // Same point and same button as before, so the setting is the one difference that can keep the
  // menu away.
  FS->SetDisableSystemMenu(true);
  S.Session.Press(P.X, P.Y, vantrel::win::rbRight);
  S.Session.PumpUntilIdle();
  EXPECT_FALSE(FS->SkinMenuVisible());
  S.Session.Release(P.X, P.Y, vantrel::win::rbRight);
  S.Session.PumpUntilIdle();
}

TEST_F(FrameMenusTest, AltSpaceOpensTheSystemMenuBelowItsButtonUnlessDisabled) {
  ShowForm();
  TspActiveSkinObject* SysButton = nullptr;
  for (TspActiveSkinObject* O : FS->ObjectList)
    if (auto* B = dynamic_cast<TspSkinStdButtonObject*>(O); B && B->Command == cmSysMenu) SysButton = B;
  ASSERT_NE(SysButton, nullptr);
  // The menu is checked without pumping, so it has to open within the short-cut call itself.
  EXPECT_TRUE(ShortCut(VK_SPACE, true));
  ASSERT_TRUE(FS->SkinMenuVisible());
  EXPECT_EQ(FS->SkinMenu->Level(0)->Top(), Form->Top() + SysButton->ObjectRect.Bottom);
  FS->HideSkinMenu();

  FS->SetDisableSystemMenu(true);
  // With the system menu disabled the key still counts as handled although nothing opens, so
  // Alt+Space is swallowed rather than passed on.
  EXPECT_TRUE(ShortCut(VK_SPACE, true));
  EXPECT_FALSE(FS->SkinMenuVisible());

  // The component's own short-cut handler comes first and may take the key.
  FS->SetDisableSystemMenu(false);
  // The system menu is enabled again at this point, so the menu staying shut can only come from
  // this handler having taken the key.
  FS->OnShortCut = [](TWMKey&, Boolean& Handled) { Handled = true; };
  EXPECT_TRUE(ShortCut(VK_SPACE, true));
  EXPECT_FALSE(FS->SkinMenuVisible());
}

TEST_F(FrameMenusTest, AltF4IsNoMainMenuHotKeyButFallsToTheMenusShortCuts) {
  auto* Main = Create<TMainMenu>(Form.get());
  // The ampersand makes F the hot key of this entry. Alt+F4 must not be taken for it, or the File
  // menu would open and the last check would fail.
  TMenuItem* File = AddItem(Main, "&File4");
  Integer Closed = 0;
  auto* CloseItem = Create<TMenuItem>(Main);
  CloseItem->SetCaption("Close");
  CloseItem->SetShortCut(TextToShortCut("Alt+F4"));
  CloseItem->OnClick = [&](TObject*) { ++Closed; };
  // The short cut sits one level down, so finding it means searching below the top entries of the
  // main menu.
  File->Add(CloseItem);
  FS->SetMainMenu(Main);
  ShowForm();
  EXPECT_TRUE(ShortCut(VK_F4, true));
  EXPECT_EQ(Closed, 1);
  EXPECT_FALSE(FS->SkinMenuVisible());
}

TEST_F(FrameMenusTest, CaptionButtonsFollowTheBorderIconsAndHideCaptionButtons) {
  ShowForm();
  // Gives Enabled and Visible of the first button with the command. A missing button answers false
  // and false like a hidden one, so the checks for true and true also prove that the button
  // exists.
  auto StateOf = [&](TStdCommand Command) {
    for (TspActiveSkinObject* O : FS->ObjectList)
      if (auto* B = dynamic_cast<TspSkinStdButtonObject*>(O); B && B->Command == Command)
        return std::make_pair(B->Enabled, B->Visible);
    return std::make_pair(false, false);
  };
  // Maximize and roll-up are left out of the set, so those buttons must be disabled, while
  // minimize and close stay usable.
  FS->SetBorderIcons({TspBorderIcon::biSystemMenu, TspBorderIcon::biMinimize});
  EXPECT_EQ(StateOf(cmMinimize), std::make_pair(true, true));
  EXPECT_EQ(StateOf(cmMaximize).first, false);
  EXPECT_EQ(StateOf(cmRollUp).first, false);
  EXPECT_EQ(StateOf(cmClose), std::make_pair(true, true));
  FS->SetDisableSystemMenu(true);
  FS->UpdateCaptionButtonStates();
  EXPECT_FALSE(StateOf(cmSysMenu).first);

  FS->SetHideCaptionButtons(true);
  FS->UpdateCaptionButtonStates();
  // Close and minimize were enabled a few lines above, so for them this is a real change. Maximize
  // was already disabled and must stay so.
  for (TStdCommand C : {cmClose, cmMinimize, cmMaximize}) {
    SCOPED_TRACE(static_cast<int>(C));
    EXPECT_FALSE(StateOf(C).first);
  }
}

TEST_F(FrameMenusTest, ACustomButtonShowsOnlyWhenTheEventSaysSo) {
  auto* Custom = new TspSkinStdButtonObject(FS, nullptr);  // the list owns it
  Custom->IDName = "mine";
  Custom->Command = cmDefault;
  FS->ObjectList.push_back(Custom);
  // Without a handler nobody can ask for the object, so it ends up hidden.
  FS->UpdateCaptionButtonStates();
  EXPECT_FALSE(Custom->Visible);
  std::vector<std::string> Asked;
  FS->OnActivateCustomObject = [&](const String& IDName, Boolean& Visible) {
    Asked.push_back(IDName);
    Visible = true;
  };
  FS->UpdateCaptionButtonStates();
  EXPECT_TRUE(Custom->Visible);
  // Exactly one entry means that the event came once in this update and for no object other than
  // the custom one.
  EXPECT_EQ(Asked, std::vector<std::string>{"mine"});
}

TEST_F(FrameMenusTest, HintsFollowTheSkinsStringsAfterTheyChange) {
  UseTestSkin();
  FS->SetSkinData(Skin.get());
  ShowForm();
  TspSkinStdButtonObject* Close = nullptr;
  for (TspActiveSkinObject* O : FS->ObjectList)
    if (auto* B = dynamic_cast<TspSkinStdButtonObject*>(O); B && B->Command == cmClose) Close = B;
  ASSERT_NE(Close, nullptr);
  auto* Strings = Create<TspResourceStrData>(Form.get());
  Strings->ResStrings()->Clear();
  Strings->ResStrings()->Add("CLOSEBUTTON_HINT=Shut the window");
  Skin->SetResourceStrData(Strings);
  // Close was found before the strings changed and is used again afterwards, so the handler has to
  // update the existing button in place. Replacing the objects here would leave this pointer
  // dangling.
  SendMessage(Form->Handle(), WM_SKIN_STRINGS_CHANGED, 0, 0);
  EXPECT_EQ(Close->Hint, "Shut the window");
  EXPECT_EQ(Close->FTempHint, "Shut the window");
}

TEST_F(FrameMenusTest, ThePopupOperationsTakeTheMenusSkinOrTheFramesAsTheyShould) {
  UseTestSkin();
  FS->SetSkinData(Skin.get());
  auto MenusSkin = CreateOwned<TspSkinData>(nullptr);
  FS->SetMenusSkinData(MenusSkin.get());
  ShowForm();
  auto* PM = Create<TPopupMenu>(Form.get());
  AddItem(PM, "One");
  TObject* PopupSender = nullptr;
  PM->OnPopup = [&](TObject* Sender) { PopupSender = Sender; };
  FS->PopupSkinMenu(PM, Point(300, 200));
  ASSERT_TRUE(FS->SkinMenuVisible());
  EXPECT_EQ(FS->SkinMenu->SkinData, MenusSkin.get());
  EXPECT_EQ(FS->SkinMenu->Level(0)->Top(), 200);
  // Opened over the menu already showing. The last argument puts the menu above the rectangle, so
  // its top plus its height must meet the rectangle's top edge at 200.
  FS->PopupSkinMenu1(PM, Rect(300, 200, 340, 220), true);
  EXPECT_EQ(FS->SkinMenu->Level(0)->Top() + FS->SkinMenu->Level(0)->Height(), 200);
  FS->DoPopupMenu(PM, 300, 200);
  // This way of opening differs from the two before it: the event's sender is the frame, and the
  // skin is the frame's own although a separate menu skin is set.
  EXPECT_EQ(PopupSender, FS);
  EXPECT_EQ(FS->SkinMenu->SkinData, Skin.get());
  EXPECT_TRUE(FS->InMenu);
  FS->HideSkinMenu();
  EXPECT_FALSE(FS->InMenu);
  // The menu skin belongs to a local that dies at the end of this test, while the frame lives on
  // in the fixture, so the frame has to let go of it first.
  FS->SetMenusSkinData(nullptr);
}

// --- The skinned popup menu --------------------------------------------------------------------

TEST_F(FrameMenusTest, ASkinnedPopupMenuOpensThroughItsFormsFrameAndTakesItsSkin) {
  UseTestSkin();
  FS->SetSkinData(Skin.get());
  ShowForm();
  auto* PM = Create<TspSkinPopupMenu>(Form.get());
  AddItem(PM, "One");
  Integer Popups = 0, Closes = 0;
  PM->OnPopup = [&](TObject*) { ++Popups; };
  PM->OnMenuClose = [&](TObject*) { ++Closes; };
  PM->Popup(300, 200);
  S.Session.PumpUntilIdle();
  ASSERT_TRUE(FS->SkinMenuVisible());
  // The menu was given no skin of its own, so it must have picked this one up from the form's
  // frame while opening.
  EXPECT_EQ(PM->SkinData(), Skin.get());
  EXPECT_EQ(FS->SkinMenu->Level(0)->Left(), 300);
  EXPECT_EQ(Popups, 1);
  FS->HideSkinMenu();
  EXPECT_EQ(Closes, 1);
}

TEST_F(FrameMenusTest, Popup2WithoutAnySkinOpensNothingAndAnotherKindOfComponentIsNoFrame) {
  ShowForm();
  auto* PM = Create<TspSkinPopupMenu>(Form.get());
  AddItem(PM, "One");
  // No skin has been set on the menu or the frame here. Popup2 then does nothing, whereas Popup
  // below still opens through the form's frame.
  PM->Popup2(Form.get(), 300, 200);
  EXPECT_FALSE(FS->SkinMenuVisible());
  PM->Popup(300, 200);
  EXPECT_TRUE(FS->SkinMenuVisible());
  FS->HideSkinMenu();

  auto* NotAFrame = Create<TPopupMenu>(Form.get());
  PM->SetSkinComponent(NotAFrame);
  Integer Popups = 0;
  PM->OnPopup = [&](TObject*) { ++Popups; };
  PM->Popup(300, 200);
  // The event is raised even though no frame can show the menu, so a handler must not take it as
  // proof that a menu opened.
  EXPECT_EQ(Popups, 1);
  EXPECT_FALSE(FS->SkinMenuVisible());
  // Freeing the component must clear the menu's reference to it, otherwise a later popup would
  // follow a dangling pointer.
  NotAFrame->Free();
  EXPECT_EQ(PM->SkinComponent(), nullptr);
}

TEST_F(FrameMenusTest, ASkinnedPopupMenuOfAnMDIChildOpensThroughTheMainForm) {
  TForm* Main = nullptr;
  Application->CreateForm(Main);
  Main->SetFormStyle(fsMDIForm);
  Main->SetBounds(0, 0, 800, 600);
  auto* MainSkin = Create<TspFormSkin>(Main);
  Main->Show();
  TForm* Child = nullptr;
  Application->CreateForm(Child);
  Child->SetFormStyle(fsMDIChild);
  auto* ChildSkin = Create<TspFormSkin>(Child);
  Child->Show();
  S.Session.PumpUntilIdle();
  auto* PM = Create<TspSkinPopupMenu>(Child);
  AddItem(PM, "One");
  // The menu belongs to the child, and the child has a frame of its own, yet the main form's frame
  // must be the one that shows it.
  PM->Popup(100, 100);
  EXPECT_TRUE(MainSkin->SkinMenuVisible());
  EXPECT_FALSE(ChildSkin->SkinMenuVisible());
  // The menu is closed and the child freed before the main form, so nothing is still open on a
  // frame that is being destroyed.
  MainSkin->HideSkinMenu();
  Child->Free();
  Main->Free();
}

TEST_F(FrameMenusTest, AControlsSkinnedContextMenuOpensSkinnedFromTheRightClick) {
  ShowForm();
  auto* PM = Create<TspSkinPopupMenu>(Form.get());
  AddItem(PM, "One");
  auto* Panel = Create<TCustomControl>(Form.get());
  Panel->SetParent(Form.get());
  Panel->SetBounds(20, 20, 100, 60);
  Panel->SetPopupMenu(PM);
  S.Session.PumpUntilIdle();
  const TPoint P = Panel->ClientToScreen(Point(10, 10));
  S.Session.Move(P.X, P.Y);
  S.Session.Press(P.X, P.Y, vantrel::win::rbRight);
  // A control's context menu comes with the release of the right button, unlike the caption's menu
  // above, which opens on the press.
  S.Session.Release(P.X, P.Y, vantrel::win::rbRight);
  S.Session.PumpUntilIdle();
  EXPECT_TRUE(FS->SkinMenuVisible());
  FS->HideSkinMenu();
}

// --- Messages that close an open menu ----------------------------------------------------------

struct CloseCase {
  const char* Name;
  UINT Msg;
  WPARAM WParam;
  LPARAM LParam;
  // The expected outcome. InMenu must agree with it as well, so a menu that vanishes while menu
  // mode stays on fails the case.
  bool Closes;
};

// Each message goes through the form's window procedure while a skin menu is open: a press
// on the form, its frame or a child, moving, sizing, activation and focus loss close the
// menu; the pointer moving or a button going up leave it open.
TEST_F(FrameMenusTest, PressesMovesSizesAndActivationChangesOnTheFormCloseItsMenu) {
  ShowForm();
  auto* PM = Create<TPopupMenu>(Form.get());
  AddItem(PM, "One");
  const LPARAM Inside = MAKELPARAM(20, 20);
  // The size message repeats the client size the form already has, so the menu must close because
  // of the message and not because of a real change.
  const LPARAM Size = MAKELPARAM(static_cast<WORD>(Form->ClientWidth()), static_cast<WORD>(Form->ClientHeight()));
  const LPARAM Place = MAKELPARAM(static_cast<WORD>(Form->Left()), static_cast<WORD>(Form->Top()));
  // The frame presses carry HTNOWHERE, which names no caption or border, so the default handling
  // starts no move or sizing loop that would hold up the test.
  const CloseCase Cases[] = {
      {"move", WM_MOVE, 0, Place, true},
      {"size", WM_SIZE, SIZE_RESTORED, Size, true},
      {"activate", WM_ACTIVATE, WA_INACTIVE, 0, true},
      {"kill focus", WM_KILLFOCUS, 0, 0, true},
      {"cancel mode", WM_CANCELMODE, 0, 0, true},
      {"mouse activate", WM_MOUSEACTIVATE, 0, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN), true},
      {"frame left press", WM_NCLBUTTONDOWN, HTNOWHERE, 0, true},
      {"frame right press", WM_NCRBUTTONDOWN, HTNOWHERE, 0, true},
      {"frame middle press", WM_NCMBUTTONDOWN, HTNOWHERE, 0, true},
      {"left press", WM_LBUTTONDOWN, MK_LBUTTON, Inside, true},
      {"right press", WM_RBUTTONDOWN, MK_RBUTTON, Inside, true},
      {"middle press", WM_MBUTTONDOWN, MK_MBUTTON, Inside, true},
      {"press on a child", WM_PARENTNOTIFY, WM_LBUTTONDOWN, Inside, true},
      {"pointer moves", WM_MOUSEMOVE, 0, Inside, false},
      {"pointer moves over the frame", WM_NCMOUSEMOVE, HTNOWHERE, 0, false},
      {"left release", WM_LBUTTONUP, 0, Inside, false},
      {"right release", WM_RBUTTONUP, 0, Inside, false},
      {"nothing", WM_NULL, 0, 0, false},
  };
  for (const CloseCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Opened anew in each round, because most cases have closed the menu of the round before.
    FS->PopupSkinMenu(PM, Point(300, 200));
    S.Session.PumpUntilIdle();
    ASSERT_TRUE(FS->SkinMenuVisible());
    SendMessage(Form->Handle(), C.Msg, C.WParam, C.LParam);
    S.Session.PumpUntilIdle();
    EXPECT_EQ(FS->SkinMenuVisible(), !C.Closes);
    EXPECT_EQ(FS->InMenu, !C.Closes);
    // The cases that leave the menu open need this, or the next round would start with a menu
    // already showing.
    if (FS->SkinMenuVisible()) FS->HideSkinMenu();
  }
}

}  // namespace

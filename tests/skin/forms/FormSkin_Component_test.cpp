// The frame component's construction, hooks and destruction, and its simple properties.
#include <gtest/gtest.h>

#include <vector>

#include "platform/win/WindowManager.h"
#include "skin/forms/SkinMenus.h"
#include "tests/skin/forms/FormFrame_TestKit.h"

namespace vantrel::frametest {
namespace {

// The tests check what the frame component takes over from its form and what it gives back. They
// read the defaults after construction, put a probe into the form's window procedure to see which
// messages pass through, and free the component or its skin store to see that hooks and references
// are undone. The MDI tests do the same for the client window, whose procedure the component
// replaces as well. A hook is compared by address and also tried with a real message.
class FormSkinComponentTest : public FrameFixture {};

TEST_F(FormSkinComponentTest, ANewComponentHasItsDefaultsAndEmptiesTheFormsIcons) {
  EXPECT_TRUE(FS->BorderIcons() == (TspBorderIcons{TspBorderIcon::biSystemMenu, TspBorderIcon::biMinimize,
                                                   TspBorderIcon::biMaximize, TspBorderIcon::biRollUp}));
  EXPECT_EQ(FS->AlphaBlendValue(), 200);
  EXPECT_EQ(FS->MagneticSize(), 10);
  EXPECT_TRUE(FS->SupportNCArea());
  EXPECT_TRUE(FS->Sizeable());
  EXPECT_TRUE(FS->SkinnableForm());
  EXPECT_FALSE(FS->AlphaBlend());
  EXPECT_FALSE(FS->AlphaBlendAnimation());
  // An index of -1 stands for no object; 0 would already be the first one in the list.
  EXPECT_EQ(FS->ActiveObject, -1);
  EXPECT_EQ(FS->OldActiveObject, -1);
  EXPECT_EQ(FS->MouseCaptureObject, -1);
  EXPECT_EQ(FS->FOnMouseDownCoord.X, -1);
  EXPECT_EQ(FS->FOnMouseDownCoord.Y, -1);
  EXPECT_EQ(FS->FOldFullBorder, -1);
  EXPECT_EQ(FS->MorphTimer->Interval(), 25u);
  EXPECT_EQ(FS->MouseTimer->Interval(), 50u);
  EXPECT_EQ(FS->AnimateTimer->Interval(), 25u);
  EXPECT_FALSE(FS->MorphTimer->Enabled() || FS->MouseTimer->Enabled() || FS->AnimateTimer->Enabled());
  // The layer reports version 6.1.
  EXPECT_TRUE(FS->FIsVistaOS);
  EXPECT_TRUE(FS->FIsW7);
  // The form's own icon set is emptied, while the component keeps the set to show in its
  // BorderIcons.
  EXPECT_TRUE(Form->BorderIcons().Empty());
  EXPECT_EQ(FS->GetProductVersion(), "11.27");
  EXPECT_EQ(FindSkinFormComponent(Form.get()), FS);
}

TEST_F(FormSkinComponentTest, AnOwnerThatIsNoFormIsAnInvalidCast) {
  TOwned<TComponent> NotAForm = CreateOwned<TComponent>(nullptr);
  try {
    Create<TspFormSkin>(NotAForm.get());
    FAIL() << "no exception";
  } catch (const EInvalidCast& E) {
    EXPECT_EQ(E.Message(), "Invalid class typecast");
  }
  // The constructor threw, so no half-made component may remain in the owner's list.
  EXPECT_EQ(NotAForm->ComponentCount(), 0);
}

TEST_F(FormSkinComponentTest, TheFormsEarlierProcedureGetsWhatIsPassedOnAndIsBackAfterwards) {
  std::vector<UINT> Seen;  // outlives the form, whose probe writes into it
  TOwned<TForm> Other = CreateOwned<TForm>(nullptr);
  Other->SetBounds(10, 10, 300, 200);
  TWndMethod Original = Other->WindowProc;
  // The probe has to be in place before the component is made, as the component keeps the
  // procedure it finds then and passes messages on to it.
  Other->WindowProc = [&Seen, Original](TMessage& M) {
    Seen.push_back(M.Msg);
    Original(M);
  };
  Other->HandleNeeded();
  TspFormSkin* Skin2 = Create<TspFormSkin>(Other.get());
  // Creating the window and the component may already have sent messages, which must not be
  // counted.
  Seen.clear();
  // Answered by the frame itself: never reaches the earlier procedure.
  SendMessage(Other->Handle(), WM_NCPAINT, 0, 0);
  // Passed on.
  SendMessage(Other->Handle(), WM_USER + 7, 0, 0);
  EXPECT_EQ(std::count(Seen.begin(), Seen.end(), WM_NCPAINT), 0);
  EXPECT_EQ(std::count(Seen.begin(), Seen.end(), WM_USER + 7), 1);
  Skin2->Free();
  Seen.clear();
  SendMessage(Other->Handle(), WM_NCPAINT, 0, 0);
  // The same message that the frame kept to itself now reaches the probe, so the earlier procedure
  // is back.
  EXPECT_EQ(std::count(Seen.begin(), Seen.end(), WM_NCPAINT), 1);
}

TEST_F(FormSkinComponentTest, SettingAlphaBlendToItsValueChangesNothing) {
  ShowForm();
  const HWND Wnd = Form->Handle();
  // False is already the value, so the window's extended style must stay without the layered bit.
  FS->SetAlphaBlend(false);
  EXPECT_EQ(GetWindowLongPtr(Wnd, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
  FS->SetAlphaBlend(true);
  EXPECT_NE(GetWindowLongPtr(Wnd, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
  FS->SetAlphaBlend(false);
  EXPECT_EQ(GetWindowLongPtr(Wnd, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
}

TEST_F(FormSkinComponentTest, PositionInMonitor) {
  // With the default position setting the point given comes back unchanged.
  EXPECT_EQ(FS->GetPositionInMonitor(7, 9, 801, 601).X, 7);
  EXPECT_EQ(FS->GetPositionInMonitor(7, 9, 801, 601).Y, 9);
  FS->SetPositionInMonitor(sppScreenCenter);
  // The headless screen is 1280 x 800.
  const TPoint P = FS->GetPositionInMonitor(7, 9, 801, 601);
  // Half of the size is taken in whole numbers: 801 / 2 = 400 and 601 / 2 = 300. The window is
  // centred at (240, 100).
  EXPECT_EQ(P.X, 640 - 400);
  EXPECT_EQ(P.Y, 400 - 300);
}

TEST_F(FormSkinComponentTest, RefusedValuesAreIgnored) {
  FS->SetDefMenuItemHeight(0);
  // A height of 0 is refused and the default of 20 stays.
  EXPECT_EQ(FS->DefMenuItemHeight(), 20);
  FS->SetMaxMenuItemsInWindow(-1);
  EXPECT_EQ(FS->MaxMenuItemsInWindow(), 0);
  FS->SetFormStyle(fsMDIChild);
  EXPECT_EQ(Form->FormStyle(), fsNormal);
  FS->SetUseRibbon(true);
  // Using a ribbon rules out a skinned form, so this request is refused and the property reads
  // false, although it is true by default.
  FS->SetSkinnableForm(true);
  EXPECT_FALSE(FS->SkinnableForm());
}

// The menu defaults the component hands out are its skin menu's own: a font changed
// through the component is the one its menus are measured and drawn with.
TEST_F(FormSkinComponentTest, TheMenuDefaultsAreTheSkinMenusOwn) {
  EXPECT_EQ(FS->DefMenuItemHeight(), 20);
  EXPECT_EQ(FS->DefMenuItemFont()->Name(), "Arial");
  EXPECT_EQ(FS->DefMenuItemFont()->Height(), 14);
  EXPECT_TRUE(FS->DefMenuItemFont()->Style().Empty());
  EXPECT_TRUE(FS->UseSkinFontInMenu());
  // The value is changed on the menu and read through the component, then the other way round
  // below. A separate copy in the component would fail one of the two.
  FS->SkinMenu->SetDefaultMenuItemHeight(26);
  EXPECT_EQ(FS->DefMenuItemHeight(), 26);
  FS->SkinMenu->UseSkinFont = false;
  EXPECT_FALSE(FS->UseSkinFontInMenu());
  FS->SetUseSkinFontInMenu(true);
  EXPECT_TRUE(FS->SkinMenu->UseSkinFont);

  ShowForm();
  auto* PM = Create<TPopupMenu>(Form.get());
  auto* Item = Create<TMenuItem>(PM);
  Item->SetCaption("A long enough caption");
  PM->Items()->Add(Item);
  // Opens the menu, reads the width of its first level and closes it again, so that the next call
  // measures afresh.
  const auto OpenWidth = [&] {
    FS->PopupSkinMenu(PM, Point(Form->Left() + 20, Form->Top() + 40));
    S.Session.PumpUntilIdle();
    EXPECT_TRUE(FS->SkinMenuVisible());
    // The first level is asked for only while the menu is visible; otherwise the width counts as
    // 0.
    const Integer W = FS->SkinMenuVisible() ? FS->SkinMenu->Level(0)->Width() : 0;
    FS->HideSkinMenu();
    S.Session.PumpUntilIdle();
    return W;
  };
  const Integer Small = OpenWidth();
  FS->DefMenuItemFont()->SetHeight(28);
  EXPECT_EQ(FS->SkinMenu->DefaultMenuItemFont()->Height(), 28);
  // The font height went from 14 to 28, so the long caption must widen the menu by far more than
  // rounding could.
  EXPECT_GT(OpenWidth(), Small + 40) << "the caption is measured in the larger font";
}

TEST_F(FormSkinComponentTest, FreeingTheSkinStoreClearsTheReferences) {
  TspSkinData* Store = Create<TspSkinData>(Form.get());
  FS->SetSkinData(Store);
  FS->SetMenusSkinData(Store);
  // The store is in use twice, for the frame and for the menus. Both pointers must be cleared, or
  // they would refer to a freed object.
  Store->Free();
  EXPECT_EQ(FS->SkinData(), nullptr);
  EXPECT_EQ(FS->MenusSkinData(), nullptr);
}

// An MDI main form needs its style before it is shown, so the tests make their own form and share
// only the session.
class FormSkinMDITest : public ::testing::Test {
 protected:
  uitest::FormsSession S;
};

TEST_F(FormSkinMDITest, TheClientWindowsEarlierProcedureIsBackAfterTheComponentGoes) {
  TOwned<TForm> Main = CreateOwned<TForm>(nullptr);
  Main->SetFormStyle(fsMDIForm);
  Main->SetBounds(20, 20, 500, 400);
  TspFormSkin* FS = Create<TspFormSkin>(Main.get());
  Main->Show();
  S.Session.PumpUntilIdle();
  const HWND Client = Main->ClientHandle();
  ASSERT_NE(Client, nullptr);
  EXPECT_NE(FS->FClientInstance, nullptr);
  EXPECT_EQ(GetWindowLongPtr(Client, GWL_WNDPROC), WndProcToLong(FS->FClientInstance));
  // The earlier procedure is copied now, because the component that holds it is gone after Free.
  const LONG_PTR Earlier = WndProcToLong(FS->FPrevClientProc);
  // The hooked client answers WM_NCACTIVATE with 1.
  EXPECT_EQ(SendMessage(Client, WM_NCACTIVATE, 0, 0), 1);
  FS->Free();
  EXPECT_EQ(GetWindowLongPtr(Client, GWL_WNDPROC), Earlier);
  SendMessage(Client, WM_SIZE, 0, 0);  // the window still works
}

TEST_F(FormSkinMDITest, AnMDIFormFreedWithItsComponentLeavesNothingBehind) {
  TOwned<TForm> Main = CreateOwned<TForm>(nullptr);
  Main->SetFormStyle(fsMDIForm);
  Main->SetBounds(20, 20, 500, 400);
  Create<TspFormSkin>(Main.get());
  Main->Show();
  S.Session.PumpUntilIdle();
  const HWND Client = Main->ClientHandle();
  ASSERT_NE(Client, nullptr);
  // The component is still hooked into the client window when the form that owns it goes, so both
  // are taken down together. The handle was copied before, to ask afterwards whether the window
  // still exists.
  EXPECT_NO_THROW(Main.reset());
  EXPECT_FALSE(IsWindow(Client));
}

TEST_F(FormSkinMDITest, SwitchingTheSkinnableFormReplacesTheClientHook) {
  TOwned<TForm> Main = CreateOwned<TForm>(nullptr);
  Main->SetFormStyle(fsMDIForm);
  Main->SetBounds(20, 20, 500, 400);
  TspFormSkin* FS = Create<TspFormSkin>(Main.get());
  Main->Show();
  S.Session.PumpUntilIdle();
  const WNDPROC First = FS->FClientInstance;
  FS->SetSkinnableForm(false);
  S.Session.PumpUntilIdle();
  // The client handle is read after the switch, so the checks apply to the window the form has
  // now.
  const HWND Client = Main->ClientHandle();
  ASSERT_NE(Client, nullptr);
  EXPECT_NE(FS->FClientInstance, nullptr);
  // A different address shows that the hook was made anew and not kept from before the switch.
  EXPECT_NE(FS->FClientInstance, First);
  EXPECT_EQ(GetWindowLongPtr(Client, GWL_WNDPROC), WndProcToLong(FS->FClientInstance));
  EXPECT_EQ(SendMessage(Client, WM_NCACTIVATE, 0, 0), 1);
  // The saved procedure is read after the switch too, since it has to be the one the second hook
  // replaced.
  const LONG_PTR Earlier = WndProcToLong(FS->FPrevClientProc);
  FS->Free();
  EXPECT_EQ(GetWindowLongPtr(Client, GWL_WNDPROC), Earlier);
}

}  // namespace
}  // namespace vantrel::frametest

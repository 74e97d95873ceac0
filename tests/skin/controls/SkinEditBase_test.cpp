// The edit base and the numeric edit: the own read-only mode, Enter and Esc routed to the
// form, one line only, the edit menu's items and captions, the numeric key filter and the
// up and down notifications.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Clipbrd.h"
#include "platform/win/Edit.h"
#include "platform/win/Focus.h"
#include "platform/win/Keyboard.h"
#include "platform/win/MessageQueue.h"
#include "skin/controls/SkinBoxCtrls.h"
#include "skin/forms/FormSkin.h"
#include "tests/support/SkinFormFixture.h"
#include "tests/support/UiLayoutKeys.h"

using vantrel::uitest::PumpKeys;
using vantrel::uitest::SkinFormFixture;

namespace {

// Drives edits on a form with simulated keys, pointer moves and direct window messages, then
// checks their text, selection, menu and notifications. Handlers write into the shared Log, so the
// order of its entries is part of what is tested. Input given through the session takes effect
// only once the queue is pumped, while a sent message has done its work when SendMessage returns.
// The form is shown before an edit is focused or sent a message.
class SkinEditBaseTest : public SkinFormFixture {
 protected:
  std::vector<std::string> Log;

  // The editors get no skin data, so a test that needs the skin has to bring it in through a
  // TspFormSkin on the form. With a height of 20, editors at Top 20 and 60 do not overlap.
  template <class T = TspSkinEdit>
  T* AddEditor(int Top = 20) {
    auto* E = Create<T>(Form.get());
    E->SetParent(Form.get());
    E->SetBounds(20, Top, 160, 20);
    return E;
  }
  // Pumps after the action so that a check on the next line sees the handled keys, not ones still
  // queued.
  void Keys(const std::function<void()>& F) {
    F();
    PumpKeys(Session);
  }
  // The list keeps growing during a test, so compare with a count taken beforehand.
  size_t Beeps() { return Session.Display().Beeps.size(); }
  // Enabled flags of the menu's eight items.
  std::vector<bool> MenuEnabled(TspSkinPopupMenu* M) {
    // Separators count as items too, so the positions match those of the expected lists.
    std::vector<bool> R;
    for (Integer I = 0; I < M->Items()->Count(); ++I) R.push_back(M->Items()->Items(I)->Enabled());
    return R;
  }
};

TEST_F(SkinEditBaseTest, ReadOnlyRefusesChangesWhileEnterAndEscReachTheForm) {
  auto* E = AddEditor();
  auto* Ok = Create<TspSkinButton>(Form.get());
  Ok->SetParent(Form.get());
  Ok->SetBounds(20, 60, 80, 25);
  // Enter has to reach this button while the focus stays in the edit, which only works for the
  // form's default button.
  Ok->SetDefault(true);
  Ok->OnClick = [this](TObject*) { Log.push_back("default"); };
  E->OnKeyPress = [this](TObject*, char32_t& K) {
    Log.push_back("key " + std::to_string(static_cast<int>(K)));
    K = 0;  // ignored for Enter and Esc
  };
  ShowForm();
  E->SetText("clip.mkv");
  E->SetReadOnly(true);
  E->SetFocus();
  E->SetSelStart(0);
  // Selecting "clip" gives Delete, cut and clear something to remove; the clipboard text below
  // does the same for paste.
  E->SetSelLength(4);
  Clipboard()->SetAsText("other");
  Keys([&] { Session.Type("x"); });
  Keys([&] { Session.Key(VK_DELETE); });
  // Sent directly, these commands skip the key handling, so the edit has to refuse them by itself.
  for (UINT Msg : {WM_CUT, WM_PASTE, WM_CLEAR, WM_UNDO}) SendMessage(E->Handle(), Msg, 0, 0);
  EXPECT_EQ(E->Text(), "clip.mkv");
  // The refused "x" may have left an entry through OnKeyPress; only the Enter key is to be seen
  // next.
  Log.clear();
  Keys([&] { Session.Key(VK_RETURN); });
  // The edit's own key event runs before the default button's click, and zeroing the key there
  // does not stop the click.
  EXPECT_EQ(Log, (std::vector<std::string>{"key 13", "default"}));
  Log.clear();
  Keys([&] { Session.Key(VK_ESCAPE); });
  // The form has no cancel button, so the key event is the only trace of Esc.
  EXPECT_EQ(Log, (std::vector<std::string>{"key 27"}));
  // Writable again, the same keys change the text.
  E->SetReadOnly(false);
  // The handler zeroes each key it gets, which would swallow the "x" typed below.
  E->OnKeyPress = nullptr;
  E->SetFocus();
  E->SetSelStart(0);
  E->SetSelLength(4);
  Keys([&] { Session.Type("x"); });
  // The "x" replaces the four selected characters, so "clip.mkv" becomes "x.mkv".
  EXPECT_EQ(E->Text(), "x.mkv");
}

// The edit selects its whole text whenever it takes the focus: also when the focus comes
// back to it from another window, where the form's focused control stays the same.
TEST_F(SkinEditBaseTest, TakingTheFocusSelectsTheWholeText) {
  auto* E = AddEditor();
  auto* Next = AddEditor(60);
  // A second top-level window without an owner. Moving the focus there leaves the first form's
  // focused control unchanged, the case where a check of that control alone would see nothing
  // happen.
  TOwned<TForm> Outside = CreateOwned<TForm>(nullptr);
  Outside->SetBounds(450, 10, 100, 100);
  ShowForm();
  Outside->Show();
  E->SetText("clip name.mkv");
  const struct {
    const char* From;
    std::function<void()> Leave;
  } Cases[] = {
      {"another edit of the form", [&] { Next->SetFocus(); }},
      {"another window", [&] { ::SetFocus(Outside->Handle()); }},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.From);
    E->SetFocus();
    Session.PumpUntilIdle();
    // Drops the selection made on the first focus; otherwise the final check would pass on what
    // was left over from it.
    E->SetSelStart(4);
    E->SetSelLength(0);
    C.Leave();
    Session.PumpUntilIdle();
    // If the focus had not left, setting it again would change nothing and the checks below would
    // prove nothing.
    ASSERT_NE(GetFocus(), E->Handle());
    ::SetFocus(E->Handle());
    Session.PumpUntilIdle();
    ASSERT_EQ(GetFocus(), E->Handle());
    EXPECT_EQ(E->SelStart(), 0);
    // "clip name.mkv" has 13 characters, counting the space and the dot.
    EXPECT_EQ(E->SelLength(), 13);
  }
}

TEST_F(SkinEditBaseTest, OneLineStaysOneLine) {
  auto* E = AddEditor();
  ShowForm();
  E->SetFocus();
  E->SetText("ab");
  // The caret between "a" and "b" shows where pasted text goes in.
  E->SetSelStart(1);
  SendMessage(E->Handle(), WM_CHAR, 10, 0);  // Ctrl+Enter
  EXPECT_EQ(E->Text(), "ab");
  Clipboard()->SetAsText("x\ny");
  SendMessage(E->Handle(), WM_PASTE, 0, 0);
  // Only the part before the line break is taken: "x" goes in after "a", and "y" is dropped.
  EXPECT_EQ(E->Text(), "axb");
  Clipboard()->SetAsText("\r\nz");
  SendMessage(E->Handle(), WM_PASTE, 0, 0);
  // Here the break comes first, so the part before it is empty and the text stays "axb".
  EXPECT_EQ(E->Text(), "axb");
  EXPECT_EQ(SendMessage(E->Handle(), EM_GETLINECOUNT, 0, 0), 1);
  // Text given by the program stays as it is.
  E->SetText("p\nq");
  EXPECT_EQ(SendMessage(E->Handle(), EM_GETLINECOUNT, 0, 0), 2);
}

// Whatever font the edit gets, its text starts two pixels in from the left edge.
TEST_F(SkinEditBaseTest, TheTextStartsTwoPixelsInWhateverTheFont) {
  auto* E = AddEditor<TspCustomEdit>();
  ShowForm();
  E->SetText("ab");
  // Two quite different heights show that the margin does not grow with the font.
  for (int Height : {11, 20}) {
    SCOPED_TRACE(Height);
    E->Font()->SetHeight(Height);
    Session.PumpUntilIdle();
    // The low word is the left margin and the high word the right one: 2 and 0.
    EXPECT_EQ(SendMessage(E->Handle(), EM_GETMARGINS, 0, 0), MAKELRESULT(2, 0));
    EXPECT_EQ(LOWORD(SendMessage(E->Handle(), EM_POSFROMCHAR, 0, 0)), 2);
  }
}

TEST_F(SkinEditBaseTest, TheMenuEnablesItsItemsByState) {
  auto* E = AddEditor();
  ShowForm();
  // Each row is a state of the edit and the flags it must give. Read-only leaves Copy and Select
  // All. Paste needs clipboard text, and Cut, Copy and Delete need a selection. Select All goes
  // off when there is nothing more to select: 0 + 8 covers all of "clip.mkv", and an empty text
  // has nothing. The separators at 1 and 6 stay enabled.
  struct Case {
    const char* Name;
    bool ReadOnly;
    const char* Text;
    int SelStart, SelLength;
    const char* Clip;
    // Undo, -, Cut, Copy, Paste, Delete, -, Select All
    std::vector<bool> Enabled;
  } Cases[] = {
      {"selection", false, "clip.mkv", 1, 3, "x", {false, true, true, true, true, true, true, true}},
      {"read-only", true, "clip.mkv", 1, 3, "x", {false, true, false, true, false, false, true, true}},
      {"no selection, empty clipboard", false, "clip.mkv", 2, 0, "", {false, true, false, false, false, false, true, true}},
      {"all selected", false, "clip.mkv", 0, 8, "", {false, true, true, true, false, true, true, false}},
      {"empty text", false, "", 0, 0, "x", {false, true, false, false, true, false, true, false}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    E->SetReadOnly(C.ReadOnly);
    E->SetText(C.Text);
    // Clears what earlier rows may have left to undo, since all rows expect Undo to be off.
    E->ClearUndo();
    E->SetSelStart(C.SelStart);
    E->SetSelLength(C.SelLength);
    Clipboard()->SetAsText(C.Clip);
    // The flags are worked out when the menu is built, so the whole state has to be in place
    // before this call.
    E->CreateSysPopupMenu();
    ASSERT_NE(E->SysPopupMenu(), nullptr);
    EXPECT_EQ(MenuEnabled(E->SysPopupMenu()), C.Enabled);
  }
  // Undo follows the edit's undo state.
  E->SetReadOnly(false);
  E->OnKeyPress = nullptr;
  E->SetFocus();
  // A typed character, unlike the cleared state in the rows above, leaves something to undo.
  Keys([&] { Session.Type("z"); });
  E->CreateSysPopupMenu();
  EXPECT_TRUE(E->SysPopupMenu()->Items()->Items(0)->Enabled());
  // The items run the edit's commands.
  E->SetText("clip.mkv");
  E->SetSelStart(0);
  E->SetSelLength(4);
  E->CreateSysPopupMenu();
  E->SysPopupMenu()->Items()->Items(5)->Click();  // Delete
  EXPECT_EQ(E->Text(), ".mkv");
  E->SysPopupMenu()->Items()->Items(7)->Click();  // Select All
  // Deleting "clip" left ".mkv", so the whole text is now four characters long.
  EXPECT_EQ(E->SelLength(), 4);
}

TEST_F(SkinEditBaseTest, CaptionsComeFromTheSkinsStringsOrAreBuiltIn) {
  auto* E = AddEditor();
  ShowForm();
  E->CreateSysPopupMenu();
  std::vector<std::string> Captions;
  for (Integer I = 0; I < 8; ++I) Captions.push_back(E->SysPopupMenu()->Items()->Items(I)->Caption());
  // Without a skin on the form or the edit, the captions are the built-in English ones.
  EXPECT_EQ(Captions, (std::vector<std::string>{"Undo", "-", "Cut", "Copy", "Paste", "Delete", "-", "Select All"}));
  auto* FS = Create<TspFormSkin>(Form.get());
  // The edit still has no skin data of its own; the frame component is what links the form to the
  // skin and its strings.
  FS->SetSkinData(Skin);
  auto* Strings = Create<TspResourceStrData>(Form.get());
  auto Lines = CreateOwned<TStringList>();
  Lines->Add("EDIT_UNDO=Zurück");
  Lines->Add("EDIT_COPY=Kopieren");
  Strings->SetResStrings(Lines.get());
  Skin->SetResourceStrData(Strings);
  // Captions are set while the menu is built, so the strings show only after building it again.
  E->CreateSysPopupMenu();
  TMenuItem* Items = E->SysPopupMenu()->Items();
  EXPECT_EQ(Items->Items(0)->Caption(), "Zurück");
  EXPECT_EQ(Items->Items(3)->Caption(), "Kopieren");
  // Once the skin brings strings, a missing entry does not fall back to the built-in "Cut".
  EXPECT_EQ(Items->Items(2)->Caption(), "");  // no entry: no caption of its own
  EXPECT_EQ(Items->Items(1)->Caption(), "-");
}

TEST_F(SkinEditBaseTest, TheContextMenuKeyOpensAtTheCentreAndAnAssignedMenuWins) {
  auto* E = AddEditor();
  Create<TspFormSkin>(Form.get())->SetSkinData(Skin);
  ShowForm();
  // Both coordinates at 0xFFFF, that is -1, are how Windows marks a context menu asked for by the
  // keyboard, where there is no pointer position.
  SendMessage(E->Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(E->Handle()), MAKELPARAM(0xFFFF, 0xFFFF));
  Session.PumpUntilIdle();
  ASSERT_NE(E->SysPopupMenu(), nullptr);
  const TPoint Origin = E->ClientToScreen(Point(0, 0));
  // For an edit of 160 x 20 this is 80 right of and 10 below its top left corner on the screen.
  EXPECT_EQ(E->SysPopupMenu()->PopupPointOfMenu(), Point(Origin.X + E->Width() / 2, Origin.Y + E->Height() / 2));
  EXPECT_EQ(E->SysPopupMenu()->Items()->Count(), 8);
  // A right click opens it at the pointer.
  SendMessage(E->Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(E->Handle()), MAKELPARAM(100, 60));
  Session.PumpUntilIdle();
  EXPECT_EQ(E->SysPopupMenu()->PopupPointOfMenu(), Point(100, 60));
  // So does a click of the right button.
  const TPoint Click = E->ClientToScreen(Point(30, 8));
  Session.Move(Click.X, Click.Y);
  Session.Press(Click.X, Click.Y, vantrel::win::rbRight);
  Session.Release(Click.X, Click.Y, vantrel::win::rbRight);
  Session.PumpUntilIdle();
  EXPECT_EQ(E->SysPopupMenu()->PopupPointOfMenu(), Click);
  // The command notice frees it.
  SendMessage(E->Handle(), WM_SKINMENU_COMMAND, 0, 0);
  // The menu has to be gone here, or the last check of this test could not tell an old menu from a
  // newly built one.
  EXPECT_EQ(E->SysPopupMenu(), nullptr);
  auto* Own = Create<TPopupMenu>(Form.get());
  E->SetPopupMenu(Own);
  SendMessage(E->Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(E->Handle()), MAKELPARAM(100, 60));
  Session.PumpUntilIdle();
  // Still null: with a menu assigned, the edit does not build its own.
  EXPECT_EQ(E->SysPopupMenu(), nullptr);
}

TEST_F(SkinEditBaseTest, TheContextMenuOpensSkinnedThroughTheFormsFrame) {
  auto* E = AddEditor();
  auto* FS = Create<TspFormSkin>(Form.get());
  FS->SetSkinData(Skin);
  ShowForm();
  const TPoint Click = E->ClientToScreen(Point(30, 8));
  Session.Move(Click.X, Click.Y);
  Session.Press(Click.X, Click.Y, vantrel::win::rbRight);
  Session.Release(Click.X, Click.Y, vantrel::win::rbRight);
  Session.PumpUntilIdle();
  ASSERT_NE(E->SysPopupMenu(), nullptr);
  EXPECT_EQ(E->SysPopupMenu()->ComponentForm(), Form.get());
  // The frame's skin menu shows the edit's eight items in a skinned window at the pointer.
  ASSERT_TRUE(FS->SkinMenuVisible());
  ASSERT_EQ(FS->SkinMenu->LevelCount(), 1);
  TspSkinPopupWindow* Level = FS->SkinMenu->Level(0);
  EXPECT_EQ(Level->ItemList.size(), 8u);
  // The window's items point at the edit's own menu items, so both menus share the same state and
  // commands.
  EXPECT_EQ(Level->ItemList[0]->MenuItem, E->SysPopupMenu()->Items()->Items(0));
  EXPECT_EQ(Level->Left(), Click.X);
  EXPECT_EQ(Level->Top(), Click.Y);
  // Closes the popup window before the fixture takes the form down.
  FS->HideSkinMenu();
}

// --- the numeric edit ----------------------------------------------------------------------

TEST_F(SkinEditBaseTest, TheNumericFilterTakesDigitsASignAndOneSeparator) {
  auto* N = AddEditor<TspSkinNumEdit>();
  ShowForm();
  // Pairs of a text and one more key. A sign or a separator is refused if the text already holds
  // one, and a separator also when Float is off. Backspace (8) passes and Enter (13) does not.
  // With the editor disabled, digits and backspace are refused too, while Ctrl+C (3) still passes,
  // so copying keeps working.
  struct Case {
    bool Float, EditorEnabled;
    const char* Text;
    char32_t Key;
    bool Valid;
  } Cases[] = {
      {false, true, "12", U'7', true},   {false, true, "-12", U'-', false}, {false, true, "12", U'-', true},
      {true, true, "1.5", U'.', false},  {true, true, "15", U'.', true},    {false, true, "15", U'.', false},
      {false, true, "1", U'+', false},   {false, true, "1", U'a', false},   {false, true, "1", 8, true},
      {false, true, "1", 13, false},     {false, false, "1", U'7', false},  {false, false, "1", 8, false},
      {false, false, "1", 3, true},      {true, true, "1", U'\u00e9', false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::string(C.Text) + " + " + std::to_string(static_cast<int>(C.Key)));
    N->Float = C.Float;
    N->SetEditorEnabled(C.EditorEnabled);
    N->SetText(C.Text);
    EXPECT_EQ(N->IsValidChar(C.Key), C.Valid);
  }
  // Typed: a refused character beeps and changes nothing, an accepted one goes in.
  N->Float = false;
  N->SetEditorEnabled(true);
  N->SetText("12");
  N->SetFocus();
  N->SetSelStart(2);
  const size_t Before = Beeps();
  Keys([&] { Session.Type("+a"); });
  EXPECT_EQ(N->Text(), "12");
  // One beep for "+" and one for "a"; the accepted "3" below adds none.
  EXPECT_EQ(Beeps(), Before + 2);
  Keys([&] { Session.Type("3"); });
  EXPECT_EQ(N->Text(), "123");
  EXPECT_EQ(Beeps(), Before + 2);
}

TEST_F(SkinEditBaseTest, ArrowsAndTheWheelBecomeUpAndDown) {
  auto* N = AddEditor<TspSkinNumEdit>();
  N->OnUpClick = [this](TObject*) { Log.push_back("up"); };
  N->OnDownClick = [this](TObject*) { Log.push_back("down"); };
  // Would log the arrow keys if they got this far; the expected log has no such entry, so the edit
  // uses them up itself.
  N->OnKeyDown = [this](TObject*, Word& K, TShiftState) { Log.push_back("keydown " + std::to_string(K)); };
  ShowForm();
  N->SetFocus();
  Keys([&] { Session.Key(VK_UP); });
  Keys([&] { Session.Key(VK_DOWN); });
  const TPoint P = N->ClientToScreen(Point(5, 5));
  Session.Move(P.X, P.Y);
  Session.Wheel(P.X, P.Y, 120);  // away from the user
  Session.PumpUntilIdle();
  Session.Wheel(P.X, P.Y, -120);
  Session.PumpUntilIdle();
  // The wheel runs against the arrows here: +120 gives "down" and -120 gives "up".
  EXPECT_EQ(Log, (std::vector<std::string>{"up", "down", "down", "up"}));
}

}  // namespace

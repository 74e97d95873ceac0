/*
 * Tests shell context menus and verbs on the list, the tree and a custom owner. Most tests use a
 * fake folder that hands out a recording menu, so they can see what would reach the shell without
 * changing files. ChooseFromMenu queues keys and opens the menu for the fixture's item, and the
 * test then compares the recorded verbs with what the owner did. The tests at the end use the
 * list's own context menu and keys on its real items, so their effects appear in the folder or in
 * a message box.
 */
#include <gtest/gtest.h>

#include "platform/win/Keyboard.h"
#include "platform/win/Shell.h"
#include "tests/skin/dialogs/ShellViewFixture.h"

namespace vantrel::uitest {
namespace {

using win::ComPtr;
using win::ItemIdList;

// A context menu with two commands, Rename and Delete, that records what it is asked.
class RecordingContextMenu : public IContextMenu2 {
 public:
  // Returned by InvokeCommand, so a test can make a command succeed or fail.
  HRESULT InvokeResult = S_OK;
  std::vector<std::string> Invoked;  // verbs, or "#<offset>"
  std::vector<UINT> MenuMessages;

  HRESULT QueryInterface(REFIID Iid, void** Object) override {
    if (IsEqualIID(Iid, IID_IUnknown) || IsEqualIID(Iid, IID_IContextMenu) || IsEqualIID(Iid, IID_IContextMenu2)) {
      *Object = static_cast<IContextMenu2*>(this);
      AddRef();
      return S_OK;
    }
    *Object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++FRefs; }
  // Only counts and never deletes, because the menu is a member of the fixture. The count starts
  // at 1 for the fixture's own hold.
  ULONG Release() override { return --FRefs; }  // owned by the test
  HRESULT QueryContextMenu(HMENU Menu, UINT, UINT First, UINT, UINT) override {
    AppendMenu(Menu, MF_STRING, First, "Rename");
    AppendMenu(Menu, MF_STRING, First + 1, "Delete");
    // The result carries the number of command ids used. Two items take First and First + 1, so
    // the offsets 0 and 1 belong to this menu.
    return MAKE_SUCCESS_RESULT(2);
  }
  HRESULT InvokeCommand(LPCMINVOKECOMMANDINFO Info) override {
    const uintptr_t V = reinterpret_cast<uintptr_t>(Info->lpVerb);
    // lpVerb holds either a string pointer or a small command offset. Values below 0x10000 are
    // offsets and must not be read as text: offset 1 is recorded as "#1", a named verb as its own
    // name.
    Invoked.push_back(V < 0x10000 ? "#" + std::to_string(V) : std::string(Info->lpVerb));
    return InvokeResult;
  }
  HRESULT GetCommandString(UINT_PTR Id, UINT, UINT*, LPSTR Name, UINT Max) override {
    // Offsets match the order in which QueryContextMenu adds the items. This lets a caller learn
    // that a chosen command is "rename" before it is invoked.
    const char* Verb = Id == 0 ? "rename" : Id == 1 ? "delete" : nullptr;
    if (!Verb) return E_INVALIDARG;
    snprintf(Name, Max, "%s", Verb);
    return S_OK;
  }
  HRESULT HandleMenuMsg(UINT Msg, WPARAM, LPARAM) override {
    MenuMessages.push_back(Msg);
    return S_OK;
  }

 private:
  ULONG FRefs = 1;
};

// A folder that hands out the recording menu for any item and knows nothing else.
class MenuOnlyFolder : public IShellFolder {
 public:
  explicit MenuOnlyFolder(RecordingContextMenu* Menu) : FMenu(Menu) {}
  HRESULT QueryInterface(REFIID Iid, void** Object) override {
    if (IsEqualIID(Iid, IID_IUnknown) || IsEqualIID(Iid, IID_IShellFolder)) {
      *Object = static_cast<IShellFolder*>(this);
      AddRef();
      return S_OK;
    }
    *Object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++FRefs; }
  ULONG Release() override { return --FRefs; }
  HRESULT ParseDisplayName(HWND, void*, LPCSTR, ULONG*, LPITEMIDLIST*, ULONG*) override { return E_NOTIMPL; }
  HRESULT EnumObjects(HWND, DWORD, IEnumIDList**) override { return E_NOTIMPL; }
  HRESULT BindToObject(LPCITEMIDLIST, void*, REFIID, void** O) override {
    *O = nullptr;
    return E_NOTIMPL;
  }
  HRESULT BindToStorage(LPCITEMIDLIST, void*, REFIID, void** O) override {
    *O = nullptr;
    return E_NOTIMPL;
  }
  HRESULT CompareIDs(LPARAM, LPCITEMIDLIST, LPCITEMIDLIST) override { return E_NOTIMPL; }
  HRESULT CreateViewObject(HWND, REFIID, void** O) override {
    *O = nullptr;
    return E_NOTIMPL;
  }
  HRESULT GetAttributesOf(UINT, LPCITEMIDLIST*, ULONG* InOut) override {
    *InOut = 0;
    return S_OK;
  }
  HRESULT GetUIObjectOf(HWND, UINT, LPCITEMIDLIST*, REFIID Iid, UINT*, void** Object) override {
    // The item list is ignored, so whichever item is asked about gets the same menu. An interface
    // the menu does not support fails in its QueryInterface.
    return FMenu->QueryInterface(Iid, Object);
  }
  HRESULT GetDisplayNameOf(LPCITEMIDLIST, DWORD, STRRET*) override { return E_NOTIMPL; }
  HRESULT SetNameOf(HWND, LPCITEMIDLIST, LPCSTR, DWORD, LPITEMIDLIST*) override { return E_NOTIMPL; }

 private:
  // Not owned; the menu must outlive this folder.
  RecordingContextMenu* FMenu;
  ULONG FRefs = 1;
};

class ShellVerbTest : public ShellViewFixture {
 protected:
  // The order of these members matters, since they are destroyed in reverse: Item goes before
  // ParentItem, which it refers to, and both go before the Folder and Menu they reach.
  RecordingContextMenu Menu;
  MenuOnlyFolder Folder{&Menu};
  TOwned<TspShellFolder> ParentItem, Item;
  TspSkinFileListView* View = nullptr;
  int Refreshes = 0;

  void SetUp() override {
    ShellViewFixture::SetUp();
    MakeTree(Outside, {"a.avi", "b.avi"});
    View = AddView<TspSkinFileListView>(0, 0, 380, 380);
    View->SetRoot(Outside);
    // Hooked up after the root is set, so the first fill is not counted. A refresh fires this
    // event too, which is what Refreshes relies on.
    View->OnPathChanged = [this](TObject*) { ++Refreshes; };
    ShowForm();
    View->SetItemIndex(0);
    // An item whose parent folder is the recording folder.
    ComPtr<IShellFolder> Desktop = DesktopIShellFolder();
    ItemIdList Full;
    ASSERT_EQ(Desktop->ParseDisplayName(nullptr, nullptr, (Outside + "/a.avi").c_str(), nullptr, Full.Put(), nullptr),
              S_OK);
    // The full ID list is split in two. For a.avi in Outside, Last keeps the ID of a.avi, and
    // Parent is a copy that is cut back to Outside.
    ItemIdList Last(LastItemIDCopy(Full.Get()));
    ItemIdList Parent(CloneIDList(Full.Get()));
    TrimLastItemID(Parent.Get());
    // Pairs the real parent ID list with the fake folder, so a menu requested for Item comes from
    // the recording menu.
    ParentItem.reset(TspShellFolder::Create(nullptr, ComPtr<IShellFolder>(&Folder), Parent.Get()));
    Item.reset(TspShellFolder::Create(ParentItem.get(), ComPtr<IShellFolder>(), Last.Get()));
  }

  // Queues the keys that choose the menu's Pos-th command (-1: Esc), then shows the menu.
  void ChooseFromMenu(TWinControl* Owner, int Pos) {
    if (Pos < 0) {
      Session.Key(VK_ESCAPE);
    } else {
      // The first Down selects the first command, so Pos 0 needs one press and Pos 1 needs two.
      // The keys are queued beforehand because the menu waits for input while it is open.
      for (int I = 0; I <= Pos; ++I) Session.Key(VK_DOWN);
      Session.Key(VK_RETURN);
    }
    ShowShellContextMenu(Owner, Item.get(), 20, 20);
    Session.PumpUntilIdle();
  }
};

TEST_F(ShellVerbTest, RenameStartsCaptionEditingInsteadOfTheShellsRename) {
  ChooseFromMenu(View, 0);
  EXPECT_TRUE(View->IsEditing());
  // Nothing was invoked: the verb name was recognised as "rename" and handled by the list's own
  // caption editor.
  EXPECT_TRUE(Menu.Invoked.empty());
  // The tracked menu got the menu messages, and is let go afterwards.
  EXPECT_NE(std::find(Menu.MenuMessages.begin(), Menu.MenuMessages.end(), WM_INITMENUPOPUP), Menu.MenuMessages.end());
  EXPECT_FALSE(TrackedContextMenu());
}

TEST_F(ShellVerbTest, DeleteRunsByItsOffsetAndRefreshesOnSuccessOnly) {
  struct Case {
    HRESULT Result;
    int Refreshes;
  };
  for (const Case C : {Case{S_OK, 1}, Case{E_FAIL, 0}}) {
    SCOPED_TRACE(C.Result);
    // The menu and the counter are shared by both cases, so they are reset before each one.
    Menu.Invoked.clear();
    Menu.InvokeResult = C.Result;
    Refreshes = 0;
    ChooseFromMenu(View, 1);
    // The command is invoked in both cases; only the refresh depends on its result.
    EXPECT_EQ(Menu.Invoked, (std::vector<std::string>{"#1"}));
    EXPECT_EQ(Refreshes, C.Refreshes);
  }
}

// An owner that records the verb calls it gets.
class VerbRecordingPanel : public TWinControl, public IspShellVerbHandler {
  VANTREL_CLASS(VerbRecordingPanel)
  using TWinControl::TWinControl;
  std::vector<std::string> Calls;
  // Leaves the Boolean argument unchanged, so the command still goes on to the shell's menu.
  void ExecuteCommand(const String& Verb, Boolean&) override { Calls.push_back("execute " + Verb); }
  void CommandCompleted(const String& Verb, Boolean Succeeded) override {
    Calls.push_back("completed " + Verb + (Succeeded ? " ok" : " failed"));
  }
};

TEST_F(ShellVerbTest, DismissingRunsNothingAndAChoiceReachesTheOwnerAroundTheShell) {
  auto* Owner = AddView<VerbRecordingPanel>(0, 0, 100, 100);
  Session.PumpUntilIdle();
  ChooseFromMenu(Owner, -1);
  EXPECT_TRUE(Owner->Calls.empty());
  EXPECT_TRUE(Menu.Invoked.empty());
  ChooseFromMenu(Owner, 1);
  // The owner hears the verb by name before and after the command, while the menu itself receives
  // the offset "#1".
  EXPECT_EQ(Owner->Calls, (std::vector<std::string>{"execute delete", "completed delete ok"}));
  EXPECT_EQ(Menu.Invoked, (std::vector<std::string>{"#1"}));
}

TEST_F(ShellVerbTest, TheTreeStartsLabelEditingOnRenameAndForwardsTheMenuMessages) {
  auto* Tree = AddView<TspSkinDirTreeView>(0, 0, 200, 300);
  Session.PumpUntilIdle();
  ChooseFromMenu(Tree, 0);
  EXPECT_TRUE(Tree->IsEditing());
  EXPECT_TRUE(Menu.Invoked.empty());
  EXPECT_NE(std::find(Menu.MenuMessages.begin(), Menu.MenuMessages.end(), WM_INITMENUPOPUP), Menu.MenuMessages.end());
}

TEST_F(ShellVerbTest, ANamedVerbRunsWithoutAMenuAndWithoutAnItemNothingRuns) {
  // A null item is accepted by both functions and does nothing. No keys are queued for the menu
  // call, so it must return without opening a menu.
  RunShellVerb(nullptr, "properties");
  ShowShellContextMenu(View, nullptr, 10, 10);
  EXPECT_TRUE(Menu.Invoked.empty());
  RunShellVerb(Item.get(), "properties");
  // The verb is passed on as text, so it is recorded by name and not as an offset.
  EXPECT_EQ(Menu.Invoked, (std::vector<std::string>{"properties"}));
}

// Right-clicks the list's row Index (which the click selects), and has Keys chosen in the
// shell's menu that opens there.
void RightClickRow(display::HeadlessSession& Session, TspCustomShellListView* View, Integer Index,
                   std::initializer_list<WORD> Keys) {
  const TRect R = View->Items()->Item(Index)->DisplayRect(drLabel);
  const TPoint P = View->ClientToScreen(Point(R.Left + 5, (R.Top + R.Bottom) / 2));
  // Clicks slightly inside the left edge of the label at half its height. The keys are queued
  // behind the click, and pumping then opens the menu and feeds them to it.
  Session.Move(P.X, P.Y);
  Session.Press(P.X, P.Y, win::rbRight);
  Session.Release(P.X, P.Y, win::rbRight);
  for (WORD K : Keys) Session.Key(K);
  Session.PumpUntilIdle();
}

TEST_F(ShellVerbTest, TheListReReadsItsFolderOnceItsContextMenuHasClosed) {
  ASSERT_EQ(RowNames(View), (std::vector<std::string>{"a.avi", "b.avi"}));
  MakeTree(Outside, {"c.avi"});  // made while the list was not watching
  Refreshes = 0;
  RightClickRow(Session, View, 1, {VK_ESCAPE});
  EXPECT_EQ(RowNames(View), (std::vector<std::string>{"a.avi", "b.avi", "c.avi"}));
  // Dismissing the menu with Esc is enough to trigger the read, and it happens exactly once. The
  // selection stays on row 1.
  EXPECT_EQ(Refreshes, 1);
  EXPECT_EQ(View->ItemIndex(), 1);
  EXPECT_FALSE(TrackedContextMenu());
}

TEST_F(ShellVerbTest, RenameChosenInTheListsContextMenuKeepsItsEditorOpen) {
  // Open, Delete, Rename, Properties: Rename is the third command.
  RightClickRow(Session, View, 1, {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN});
  // The list reads its folder again once the menu closes, as the test above shows. That read must
  // not end the caption editor that Rename has just opened.
  ASSERT_TRUE(View->IsEditing());
  // The typed text replaces the whole old caption, so b.avi becomes renamed.avi without clearing
  // the editor first.
  Session.Type("renamed.avi");
  Session.Key(VK_RETURN);
  Session.PumpUntilIdle();
  EXPECT_TRUE(FileExists(Outside + "/renamed.avi"));
  EXPECT_FALSE(FileExists(Outside + "/b.avi"));
}

TEST_F(ShellVerbTest, AltEnterShowsTheSelectedItemsProperties) {
  std::vector<std::string> Boxes;
  // Answers the properties box with OK and records its caption, so no box waits for input. The
  // responder refers to the local Boxes and is removed before the test ends.
  Session.Manager().Shell().MessageBoxResponder = [&](HWND, const std::string&, const std::string& Caption, UINT) {
    Boxes.push_back(Caption);
    return IDOK;
  };
  View->SetFocus();
  View->SetItemIndex(1);
  Session.Key(VK_RETURN, MOD_ALT);
  Session.PumpUntilIdle();
  Session.Manager().Shell().MessageBoxResponder = nullptr;
  EXPECT_EQ(Boxes, (std::vector<std::string>{"b.avi Properties"}));
  // Enter alone would act on the item, but with Alt it only shows the properties and the list
  // stays in its folder.
  EXPECT_EQ(View->Path(), Outside);
}

}  // namespace
}  // namespace vantrel::uitest

// The file list: one row per item of the shown folder (owner data), its mask, navigation,
// links to a tree and a look-in box, in-place rename, verbs and change watching.
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Masks.h"
#include "platform/rtl/SysEnv.h"
#include "platform/rtl/Utf8.h"
#include "platform/ui/Forms.h"
#include "platform/win/Keyboard.h"
#include "platform/win/ShellFileInfo.h"
#include "skin/dialogs/SkinShellLinks.h"
#include "skin/dialogs/SkinShellViews.h"

using vantrel::win::ComPtr;
using vantrel::win::ItemIdList;

namespace {

// The hourglass for the time of a long step.
struct ListHourglass {
  // Member initialisers run before the constructor body, so Old holds the cursor from before the
  // hourglass went up.
  TCursor Old = Screen ? Screen->Cursor() : crDefault;
  ListHourglass() {
    if (Screen) Screen->SetCursor(crHourGlass);
  }
  ~ListHourglass() {
    if (Screen) Screen->SetCursor(Old);
  }
};

// A flag set for the time of one step.
struct ListFlagScope {
  Boolean& Flag;
  // The destructor sets the flag to false instead of restoring what it was, so scopes on one flag
  // must not nest. ApplyRoot keeps to this by returning before it opens a scope when FUpdating is
  // already set.
  explicit ListFlagScope(Boolean& F) : Flag(F) { Flag = true; }
  ~ListFlagScope() { Flag = false; }
};

// Any folder answers with the system's image list; the file system's root always exists.
HIMAGELIST ListSystemImages(bool Small) {
  SHFILEINFO Info;
  // With SHGFI_SYSICONINDEX the return value is itself the image list's handle, so Info is filled
  // but not read.
  return reinterpret_cast<HIMAGELIST>(
      SHGetFileInfoW("/", 0, &Info, sizeof Info, SHGFI_SYSICONINDEX | (Small ? SHGFI_SMALLICON : 0u)));
}

}  // namespace

// Blanks after a separator are no part of a pattern: "*.avi; *.mp4" lists .mp4 files too.
std::vector<String> SplitMaskList(const String& Mask) {
  std::vector<String> Patterns;
  String Part;
  for (char C : Mask) {
    if (C == ';' || C == '|') {
      Patterns.push_back(Trim(Part));
      Part.clear();
    } else {
      Part += C;
    }
  }
  // The last pattern has no separator after it and is added here. An empty mask therefore gives
  // one empty pattern, and "*.avi;" gives "*.avi" and an empty one.
  Patterns.push_back(Trim(Part));
  return Patterns;
}

// One matching pattern is enough. Apart from "*", a pattern counts only if it holds a dot: "*.txt"
// goes to TMask, while "read*" and the empty pattern are passed over, so an empty mask lists no
// files.
bool MatchesMaskList(const String& FileName, const String& Mask) {
  for (const String& Pattern : SplitMaskList(Mask)) {
    if (Pattern == "*") return true;
    if (Pattern.find('.') != String::npos && TMask(Pattern).Matches(FileName)) return true;
  }
  return false;
}

TspCustomShellListView::TspCustomShellListView(TComponent* AOwner) : TspSkinCustomListView(AOwner) {
  // With owner data the control stores no row text: FFolders is the only store, and OwnerDataFetch
  // fills in a row when the control asks for its index.
  SetOwnerData(true);
  SetHideSelection(false);
  FSmallImages = ListSystemImages(true);
  FLargeImages = ListSystemImages(false);
}

TspCustomShellListView::~TspCustomShellListView() {
  FreeAndNil(FRootFolder);
  FFolders.clear();
}

// Linking to null takes this view off the other views' back links while all the objects still
// exist. Left to the destructor, a linked view could still call into a half-destroyed list.
void TspCustomShellListView::BeforeDestruction() {
  SetShellTreeView(nullptr);
  SetShellComboBox(nullptr);
  TspSkinCustomListView::BeforeDestruction();
}

void TspCustomShellListView::Loaded() {
  TspSkinCustomListView::Loaded();
  FillList();
  // While the component was loading, SetAutoRefresh only stored its value. Passing the stored
  // value again now creates the watcher, after FillList has run.
  SetAutoRefresh(FAutoRefresh);
}

void TspCustomShellListView::Notification(TComponent* AComponent, TOperation Operation) {
  TspSkinCustomListView::Notification(AComponent, Operation);
  // A component that is being freed announces itself here. Dropping the pointer keeps later calls,
  // such as those in SyncLinkedViews, from reaching a dead object.
  if (Operation != opRemove) return;
  if (AComponent == FTreeView) FTreeView = nullptr;
  if (AComponent == FComboBox) FComboBox = nullptr;
  if (AComponent == FNotifier) FNotifier = nullptr;
}

// ---- root, path, mask ----

// The rows point at the root object: they go before it does.
void TspCustomShellListView::MakeRootFolder() {
  // The new root is resolved before anything is freed, so if this raises, the rows and the old
  // root object are still in place.
  TspShellFolder* Fresh = ResolveRootFolder(nullptr, FOldRoot, FRoot);
  ClearFolders();
  FreeObject(FRootFolder);
  FRootFolder = Fresh;
}

void TspCustomShellListView::SetRoot(const TRoot& Value) {
  // This test also ends the exchange between linked views: the list hands its root text to the
  // tree, the tree's ApplyRoot hands the same text back, and the second call stops here.
  if (SameText(Value, FRoot)) return;
  FOldRoot = FRoot;
  FRoot = Value;
  MakeRootFolder();
  // Tells SyncLinkedViews to pass on the root text instead of the shown folder's ID list. It has
  // to be set before ApplyRoot, which clears it by way of that call.
  FSettingRoot = true;
  ApplyRoot();
}

String TspCustomShellListView::Path() const { return FRootFolder ? FRootFolder->PathName() : String(); }

void TspCustomShellListView::SetPath(const String& Value) {
  ComPtr<IShellFolder> Desktop = DesktopIShellFolder();
  ItemIdList List;
  ULONG Eaten = 0;
  // The desktop folder parses the text, so the resulting ID list is absolute, as ShowIDList needs.
  // On failure this raises before the shown folder has been touched.
  if (FAILED(Desktop->ParseDisplayName(nullptr, nullptr, Value.c_str(), &Eaten, List.Put(), nullptr)) || !List.Get())
    throw EInvalidPath(Format("Error setting path: \"%s\"", {Value}));
  ShowIDList(List.Get());
}

void TspCustomShellListView::SetMask(const String& Value) {
  if (Value == FMask) return;
  FMask = Value;
  ApplyRoot();
}

void TspCustomShellListView::SetObjectTypes(TShellObjectTypes Value) {
  FObjectTypes = Value;
  // During loading the value is only stored, since Loaded fills the list with it afterwards.
  if (!Loading()) ApplyRoot();
}

void TspCustomShellListView::SetSorted(Boolean Value) {
  if (FSorted == Value) return;
  FSorted = Value;
  // Turning sorting off needs a new fill too: SortRows moves the rows themselves, so the shell's
  // enumeration order can only be had by enumerating again.
  FillList();
}

void TspCustomShellListView::ApplyRoot() {
  if (FUpdating) return;
  // While this flag is up, ShowIDList, FollowLinkedView, Refresh and a nested ApplyRoot return at
  // once, so a linked view reacting to SyncLinkedViews cannot start a second fill inside this one.
  ListFlagScope Updating(FUpdating);
  // SetAutoRefresh(false) overwrites FAutoRefresh, so the wish is kept here. The watcher is made
  // anew at the end because it is bound to the path of the folder shown when it was created.
  const Boolean Watching = FAutoRefresh;
  SetAutoRefresh(false);
  SyncLinkedViews();
  FillList();
  // The report columns come from the shown folder itself, so another folder can need other
  // columns.
  if (ViewStyle() == vsReport) BuildReportColumns();
  SetAutoRefresh(Watching);
}

void TspCustomShellListView::SyncLinkedViews() {
  // Clears the flag on each way out, also when a linked view raises, so the next navigation is not
  // taken for a change of root.
  struct ClearSettingRoot {
    Boolean& Flag;
    ~ClearSettingRoot() { Flag = false; }
  } Clear{FSettingRoot};
  if (FSettingRoot) {
    // The tree takes the root text and builds its own root from it. In the other branch the root
    // stays as it is and both linked views merely move to the shown folder.
    if (FTreeView) FTreeView->SetRoot(FRoot);
  } else if (FRootFolder) {
    if (FTreeView) FTreeView->ShowIDList(FRootFolder->AbsoluteID());
    if (FComboBox) FComboBox->FollowLinkedView(FRootFolder->AbsoluteID());
  }
}

// ---- rows ----

void TspCustomShellListView::ClearFolders() {
  // The control's count drops to zero before the rows go, so it cannot ask for a row that no
  // longer exists. During destruction the items are left alone.
  if (!ComponentState().Contains(csDestroying)) Items()->SetCount(0);
  FFolders.clear();
}

void TspCustomShellListView::FillList() {
  // A list that is still loading and has no window waits: Loaded and CreateWnd both lead back
  // here.
  if (Loading() && !HandleAllocated()) return;
  Items()->BeginUpdate();
  struct EndRowUpdate {
    TListItems* Rows;
    ~EndRowUpdate() { Rows->EndUpdate(); }
  } End{Items()};
  // Cleared before the root is checked, so a missing root or a failed enumeration leaves an empty
  // list instead of the former folder's rows.
  ClearFolders();
  ListHourglass Busy;
  if (!FRootFolder || !FRootFolder->ShellFolder()) return;
  IShellFolder* Folder = FRootFolder->ShellFolder();
  ComPtr<IEnumIDList> Enum;
  if (FAILED(Folder->EnumObjects(Application ? Application->Handle() : nullptr, EnumerationFlags(FObjectTypes),
                                 Enum.Put())) ||
      !Enum)
    return;
  LPITEMIDLIST Raw = nullptr;
  ULONG Fetched = 0;
  // Items are fetched one at a time. Next answers S_FALSE when none is left, which ends the loop,
  // as does an error.
  while (Enum->Next(1, &Raw, &Fetched) == S_OK && Fetched == 1) {
    ItemIdList ID(Raw);
    ComPtr<IShellFolder> SF;
    BindShellFolder(Folder, ID.Get(), nullptr, SF);
    TOwned<TspShellFolder> Item(TspShellFolder::Create(FRootFolder, SF, ID.Get()));
    Boolean CanAdd = true;
    // The mask applies to files only, so folders stay listed and can be entered whatever the mask
    // is.
    if (!Item->IsFolder()) CanAdd = MatchesMaskList(ExtractFileName(Item->FullObjectName()), FMask);
    // The handler has the last word: it can admit a file that the mask refused as well as turn
    // down a folder.
    if (OnAddFolder) OnAddFolder(this, Item.get(), CanAdd);
    if (CanAdd) FFolders.push_back(std::move(Item));
  }
  Items()->SetCount(FolderCount());
  // No column sort is set up here, so the rows get the standard order, and an order chosen by a
  // header click lasts only until the next fill. Sorting keeps the number of rows, so the count
  // set above still holds.
  if (FSorted) SortRows();
}

TspShellFolder* TspCustomShellListView::FolderAt(Integer Index) const {
  // An index of -1, meaning no selection, gives null here, which lets SelectedFolder pass
  // ItemIndex on unchecked. The row stays owned by FFolders, so the pointer is good only until the
  // next fill.
  if (Index < 0 || Index >= FolderCount()) return nullptr;
  return FFolders[static_cast<size_t>(Index)].get();
}

TspShellFolder* TspCustomShellListView::SelectedFolder() {
  if (!HandleAllocated()) return nullptr;
  return FolderAt(ItemIndex());
}

String TspCustomShellListView::GetSelectedFile() {
  TspShellFolder* Folder = SelectedFolder();
  return Folder && !Folder->IsFolder() ? Folder->FullObjectName() : String();
}

void TspCustomShellListView::GetSelectedFiles(TStrings* List) {
  List->Clear();
  if (!HandleAllocated()) return;
  for (Integer I = 0; I < FolderCount(); ++I) {
    // In an owner data list the selection is kept by the control, not in the rows, so the window
    // is asked about each row.
    if (!(SendMessage(Handle(), LVM_GETITEMSTATE, static_cast<WPARAM>(I), LVIS_SELECTED) & LVIS_SELECTED)) continue;
    TspShellFolder* Folder = FolderAt(I);
    if (!Folder->IsFolder()) List->Add(Folder->FullObjectName());
  }
}

// ---- navigation ----

void TspCustomShellListView::ShowIDList(LPCITEMIDLIST ID) {
  if (FUpdating) return;
  if (FRootFolder && SameShellItem(FRootFolder->AbsoluteID(), ID)) return;
  // From here on the old rows and root are gone, so ID must not point into them. Back, Refresh,
  // DblClick and KeyDown therefore pass clones.
  ClearFolders();
  FreeAndNil(FRootFolder);
  FSettingRoot = false;
  FRootFolder = RootFolderFromIDList(ID);
  ApplyRoot();
  // Raised after the fill, so the handler finds the new folder's rows in place. Asking for the
  // folder already shown returns above and raises nothing.
  if (OnPathChanged) OnPathChanged(this);
}

void TspCustomShellListView::FollowLinkedView(LPCITEMIDLIST ID) {
  if (FUpdating) return;
  if (FRootFolder && SameShellItem(FRootFolder->AbsoluteID(), ID)) return;
  ShowIDList(ID);
}

void TspCustomShellListView::Back() {
  if (!FRootFolder) return;
  ItemIdList Parent(CloneIDList(FRootFolder->AbsoluteID()));
  TrimLastItemID(Parent.Get());
  ShowIDList(Parent.Get());
}

void TspCustomShellListView::Refresh() {
  // Mid re-fill the folder is being replaced anyway.
  if (FUpdating) return;
  const Integer Selected = HandleAllocated() ? ItemIndex() : -1;
  if (HandleAllocated()) SetItemIndex(-1);
  if (!FRootFolder) return;
  ItemIdList Copy(CloneIDList(FRootFolder->AbsoluteID()));
  ClearFolders();
  // Without a root, ShowIDList cannot find that the folder is already shown and stop, so the
  // folder is really read again.
  FreeAndNil(FRootFolder);
  ShowIDList(Copy.Get());
  // The selection is restored by row number, not by item. With row 9 of 10 selected and one file
  // gone, 9 < 9 fails and nothing is selected.
  if (Selected != -1 && Selected < FolderCount() && HandleAllocated()) SetItemIndex(Selected);
}

void TspCustomShellListView::DblClick() {
  if (FAutoNavigate) {
    TspShellFolder* Folder = SelectedFolder();
    if (Folder && Folder->IsFolder()) {
      // ShowIDList frees the row that owns this ID list, so a clone has to outlive it.
      ItemIdList ID(CloneIDList(Folder->AbsoluteID()));
      ShowIDList(ID.Get());
    }
  }
  TspSkinCustomListView::DblClick();
}

void TspCustomShellListView::KeyDown(Word& Key, TShiftState Shift) {
  TspSkinCustomListView::KeyDown(Key, Shift);
  if (!FAutoNavigate) return;
  switch (Key) {
    case VK_BACK:
      // While a name is being edited, Backspace belongs to the editor and must not leave the
      // folder.
      if (!IsEditing()) Back();
      break;
    case VK_RETURN:
      if (Shift.Contains(ssAlt)) {
        RunShellVerb(SelectedFolder(), "properties");
        Key = 0;
      } else if (TspShellFolder* Folder = SelectedFolder(); Folder && Folder->IsFolder()) {
        ItemIdList ID(CloneIDList(Folder->AbsoluteID()));
        ShowIDList(ID.Get());
      }
      break;
    case VK_F5:
      Refresh();
      break;
    default:
      break;
  }
}

// ---- owner data ----

Boolean TspCustomShellListView::OwnerDataFetch(TListItem* Item) {
  TspShellFolder* Folder = FolderAt(Item->Index());
  if (!Folder) return true;
  Item->SetCaption(Folder->DisplayName());
  Item->SetImageIndex(Folder->ImageIndex(ViewStyle() == vsIcon));
  if (ViewStyle() == vsReport) {
    const Integer Columns = this->Columns()->Count();
    Folder->LoadColumnDetails(FRootFolder, Handle(), Columns);
    // Column 0 is the caption, so the sub-items start at detail 1: four columns add details 1, 2
    // and 3.
    for (Integer C = 1; C < Columns; ++C) Item->SubItems()->Add(Folder->DetailText(C));
  }
  return true;
}

Integer TspCustomShellListView::OwnerDataFind(TItemFind Find, const String& FindString, const TPoint&, void*,
                                              Integer StartIndex, TSearchDirection, Boolean Wrap) {
  if ((Find != ifPartialString && Find != ifExactString) || StartIndex == -1) return -1;
  const String Wanted = UpperCase(FindString);
  const Integer Count = FolderCount();
  Integer I = StartIndex;
  // Seen limits the search to one round. With 5 rows, a start at 3 and Wrap set, rows 3, 4, 0, 1
  // and 2 are tried; without Wrap the search ends after row 4.
  for (Integer Seen = 0; Seen < Count; ++Seen) {
    if (I >= Count) {
      if (!Wrap) return -1;
      I = 0;
    }
    if (UpperCase(FolderAt(I)->DisplayName()).rfind(Wanted, 0) == 0) return I;
    ++I;
  }
  return -1;
}

// ---- rename, verbs, context menu ----

void TspCustomShellListView::StartEditingSelected() {
  if (HandleAllocated() && ItemIndex() >= 0) SendMessage(Handle(), LVM_EDITLABEL, static_cast<WPARAM>(ItemIndex()), 0);
}

void TspCustomShellListView::Edit(TListItem* Item, String& S) {
  TspShellFolder* Folder = Item ? FolderAt(Item->Index()) : nullptr;
  if (!Folder || S.empty()) return;
  Folder->Rename(S);
  SendMessage(Handle(), LVM_REDRAWITEMS, static_cast<WPARAM>(Item->Index()), static_cast<LPARAM>(Item->Index()));
  // The tree may show the renamed folder as a child of its selected node, so that node is read
  // again.
  if (FTreeView && FTreeView->Selected()) FTreeView->Refresh(FTreeView->Selected());
}

void TspCustomShellListView::ExecuteCommand(const String& Verb, Boolean& Handled) {
  if (SameText(Verb, "rename")) {
    StartEditingSelected();
    // Handled marks the verb as dealt with by the in-place editor. For "open" it is left
    // untouched, and only the current directory is changed to the item's own.
    Handled = true;
  } else if (SameText(Verb, "open")) {
    // The whole path is kept, however long: a cut one would restore another folder.
    FSavePath = GetCurrentDir();
    if (TspShellFolder* Folder = SelectedFolder()) SetCurrentDir(ExtractFileDir(Folder->PathName()));
  }
}

void TspCustomShellListView::CommandCompleted(const String& Verb, Boolean Succeeded) {
  if (!Succeeded) return;
  if (SameText(Verb, "delete") || SameText(Verb, "paste")) Refresh();
  else if (SameText(Verb, "open")) SetCurrentDir(FSavePath);
}

void TspCustomShellListView::DoContextPopup(const TPoint& MousePos, Boolean& Handled) {
  TspShellFolder* Folder = SelectedFolder();
  if (FAutoContext && Folder) {
    ShowShellContextMenu(this, Folder, MousePos.X, MousePos.Y);
    Handled = true;
    // A row being renamed keeps its editor: re-reading would end the edit it just began.
    if (!IsEditing()) Refresh();
    return;
  }
  TspSkinCustomListView::DoContextPopup(MousePos, Handled);
}

// ---- links ----

void TspCustomShellListView::SetShellTreeView(TspCustomShellTreeView* Value) {
  // The helper writes the tree's FListView field directly instead of calling the tree's setter, so
  // the two setters do not call each other without end.
  LinkShellViews(this, FTreeView, Value, &TspCustomShellTreeView::FListView, FRoot);
}

void TspCustomShellListView::SetShellComboBox(TspCustomShellComboBox* Value) {
  LinkShellViews(this, FComboBox, Value, &TspCustomShellComboBox::FListView, FRoot);
}

// ---- watching ----

void TspCustomShellListView::SetAutoRefresh(Boolean Value) {
  FAutoRefresh = Value;
  if (Loading()) return;
  // The old watcher goes even when watching stays on, because it is tied to the folder it was
  // created for.
  FreeAndNil(FNotifier);
  if (!Value) return;
  FNotifier = TspShellChangeNotifier::Create(this);  // owned; no sub-component mark needed
  FNotifier->SetWatchSubTree(false);
  FNotifier->SetRoot(FRootFolder ? FRootFolder->PathName() : String());
  // Posted, not called: the refresh re-reads the folder and frees this watcher while its call still runs.
  FNotifier->SetOnChange([this] {
    if (HandleAllocated()) PostMessage(Handle(), SM_SHELLCHANGED, 0, 0);
  });
}

// ---- window life ----

void TspCustomShellListView::CreateWnd() {
  TspSkinCustomListView::CreateWnd();
  SendMessage(Handle(), LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(FSmallImages));
  SendMessage(Handle(), LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(FLargeImages));
  // A re-created window keeps the folder it showed.
  if (!FRootFolder) MakeRootFolder();
  // DestroyWnd emptied the rows but kept FRootFolder, so this fills the new window from the same
  // folder.
  ApplyRoot();
}

void TspCustomShellListView::DestroyWnd() {
  ClearFolders();
  TspSkinCustomListView::DestroyWnd();
}

void TspCustomShellListView::WndProc(TMessage& Message) {
  if (Message.Msg == SM_SHELLCHANGED) {
    // The watcher's posted refresh (see SetAutoRefresh), run once its call has returned.
    Refresh();
    return;
  }
  ForwardTrackedMenuMessage(Message);
  TspSkinCustomListView::WndProc(Message);
}

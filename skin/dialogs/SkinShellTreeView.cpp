// The folder tree: one top node for the root, children filled on first expansion, a path
// selected by expanding its ancestors, links to a file list and a look-in box, in-place
// rename, verbs and change watching of the selected folder.
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysEnv.h"
#include "platform/rtl/Utf8.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/win/Shell.h"
#include "platform/win/ShellFileInfo.h"
#include "platform/win/ShellSpecialFolders.h"
#include "skin/dialogs/SkinShellLinks.h"
#include "skin/dialogs/SkinShellViews.h"

using vantrel::win::ComPtr;
using vantrel::win::ItemIdList;

// The system's small icons as the tree's image list.
class TspCustomShellTreeView::SystemImages : public vantrel::win::TreeImageSource {
 public:
  // The handle is only borrowed: it is the system's shared list, and this class has no destructor
  // that would release it.
  explicit SystemImages(HIMAGELIST List) : FList(List) {}
  SIZE ImageSize() const override {
    // These sizes stand if the image list cannot give its own.
    int CX = 16, CY = 16;
    ImageList_GetIconSize(FList, &CX, &CY);
    return SIZE{CX, CY};
  }
  int ImageCount() const override { return ImageList_GetImageCount(FList); }
  void Draw(int Index, HDC Dc, int X, int Y) const override { ImageList_Draw(FList, Index, Dc, X, Y, ILD_NORMAL); }

 private:
  HIMAGELIST FList;
};

namespace {

// The cursor comes back on each way out, which FillNode relies on with its several early returns.
struct TreeHourglass {
  TCursor Old = Screen ? Screen->Cursor() : crDefault;
  TreeHourglass() {
    if (Screen) Screen->SetCursor(crHourGlass);
  }
  ~TreeHourglass() {
    if (Screen) Screen->SetCursor(Old);
  }
};

struct TreeFlagScope {
  Boolean& Flag;
  // It serves FUpdating and FLoadingRoot separately, so ApplyRoot can hold the one while
  // BuildRootNode holds the other. The end sets false instead of the former value, so scopes on
  // the same flag must follow one another, as the two in ShowIDList do.
  explicit TreeFlagScope(Boolean& F) : Flag(F) { Flag = true; }
  ~TreeFlagScope() { Flag = false; }
};

struct TreeNodeBatch {
  TTreeNodes* Nodes;
  // Batches may nest: Refresh holds one while FillNode opens another, and each start is paired
  // with its own end.
  explicit TreeNodeBatch(TTreeNodes* N) : Nodes(N) { Nodes->BeginUpdate(); }
  ~TreeNodeBatch() { Nodes->EndUpdate(); }
};

// CompareIDs puts a signed 16-bit order into the low half of its result. 0x0000FFFF becomes 65535
// and then -1, so the first item sorts before the second; without the narrowing it would read as a
// large positive number.
Integer TreeCompareResult(HRESULT R) { return static_cast<int16_t>(static_cast<uint16_t>(R & 0xFFFF)); }

}  // namespace

TspCustomShellTreeView::TspCustomShellTreeView(TComponent* AOwner) : TspSkinCustomTreeView(AOwner) {
  SetShowRoot(false);
  // A right click selects the node under the pointer, so the context menu, which works on
  // SelectedFolder, acts on the node that was clicked.
  SetRightClickSelect(true);
  SHFILEINFO Info;
  // Any folder answers with the system's image list; the file system's root always exists.
  FImages = reinterpret_cast<HIMAGELIST>(
      SHGetFileInfoW("/", 0, &Info, sizeof Info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
  // No background colour means the icons are drawn transparently over the tree's own background.
  if (FImages) ImageList_SetBkColor(FImages, CLR_NONE);
  FSystemImages = std::make_unique<SystemImages>(FImages);
  // Owned by the tree; nothing here streams components, so it needs no sub-component mark.
  FNotifier = TspShellChangeNotifier::Create(this);
}

TspCustomShellTreeView::~TspCustomShellTreeView() { FreeAndNil(FRootFolder); }

void TspCustomShellTreeView::BeforeDestruction() {
  // Unlinking clears the back links in the list and the look-in box before this object starts to
  // come apart.
  SetShellListView(nullptr);
  SetShellComboBox(nullptr);
  TspSkinCustomTreeView::BeforeDestruction();
}

void TspCustomShellTreeView::Loaded() {
  TspSkinCustomTreeView::Loaded();
  // BuildRootNode does nothing while the component is loading, so root changes made until then
  // take effect here.
  BuildRootNode();
}

void TspCustomShellTreeView::Notification(TComponent* AComponent, TOperation Operation) {
  TspSkinCustomTreeView::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FListView) FListView = nullptr;
  if (AComponent == FComboBox) FComboBox = nullptr;
  // The notifier is owned by the tree as a component, so its removal is announced here as well,
  // and the field must not outlive it.
  if (AComponent == FNotifier) FNotifier = nullptr;
}

// ---- root and nodes ----

void TspCustomShellTreeView::SetRoot(const TRoot& Value) {
  // Stops the echo from a linked list, which answers a new root by handing the same text back.
  if (SameText(Value, FRoot)) return;
  FOldRoot = FRoot;
  FRoot = Value;
  ApplyRoot();
}

void TspCustomShellTreeView::SetObjectTypes(TShellObjectTypes Value) {
  FObjectTypes = Value;
  ApplyRoot();
}

void TspCustomShellTreeView::ApplyRoot() {
  if (FUpdating) return;
  // BuildRootNode expands and selects the new root node, which leads to CanChange. With this flag
  // up, CanChange leaves the linked views alone, and the list gets the root text below instead.
  TreeFlagScope Updating(FUpdating);
  BuildRootNode();
  if (FListView) FListView->SetRoot(FRoot);
}

void TspCustomShellTreeView::BuildRootNode() {
  if (Loading()) return;
  String Failure;
  try {
    FRootFolder = ResolveRootFolder(FRootFolder, FOldRoot, FRoot);
  } catch (const Exception& E) {
    // The message is held back so that the tree still gets its node from whatever root is held. It
    // is raised at the very end, as a plain Exception.
    Failure = E.Message();
  }
  if (FRootFolder) {
    // Adding the node below can create the window, and CreateWnd must then neither clear the nodes
    // nor build the root a second time.
    TreeFlagScope LoadingRoot(FLoadingRoot);
    ClearNodes();
    TTreeNode* Node = Items()->AddObject(nullptr, "", nullptr);
    // The node gets a folder object of its own instead of FRootFolder, because Delete and
    // ClearNodes free what a node holds, while FRootFolder belongs to the tree and must survive
    // them.
    auto* Folder = TspShellFolder::Create(nullptr, ComPtr<IShellFolder>(FRootFolder->ShellFolder()),
                                          FRootFolder->AbsoluteID());
    Node->SetData(Folder);
    ComPtr<IShellFolder> Desktop = DesktopIShellFolder();
    Node->SetText(GetShellDisplayName(Desktop.Get(), Folder->AbsoluteID(), SHGDN_NORMAL));
    // System icon numbers fit only the system's list, so they are not set when the tree has an
    // image list of its own.
    if (FUseShellImages && !Images()) {
      Node->SetImageIndex(SystemIconIndex(Folder->AbsoluteID(), false, false));
      Node->SetSelectedIndex(SystemIconIndex(Folder->AbsoluteID(), false, true));
    }
    Node->SetHasChildren(Folder->SubFolders());
    // Expanding runs CanExpand, which fills the first level. That works only because the child
    // mark was set just before.
    Node->Expand(false);
    Node->SetSelected(true);
  }
  if (!Failure.empty()) throw Exception(Failure);
}

void TspCustomShellTreeView::SetupNode(TTreeNode* Node, LPCITEMIDLIST ID, TTreeNode* ParentNode) {
  TspShellFolder* ParentFolder = NodeFolder(ParentNode);
  ComPtr<IShellFolder> SF;
  BindShellFolder(ParentFolder->ShellFolder(), ID, nullptr, SF);
  auto* Folder = TspShellFolder::Create(ParentFolder, SF, ID);
  Node->SetData(Folder);
  Node->SetText(Folder->DisplayName());
  if (FUseShellImages && !Images()) {
    Node->SetImageIndex(SystemIconIndex(Folder->AbsoluteID(), false, false));
    Node->SetSelectedIndex(SystemIconIndex(Folder->AbsoluteID(), false, true));
  }
  if (Node->SelectedIndex() == 0) Node->SetSelectedIndex(Node->ImageIndex());
  Node->SetHasChildren(Folder->SubFolders());
  // When files are listed too, a folder without subfolders may still have something to show, so
  // the mark is set from all the item types asked for.
  if (FObjectTypes.Contains(otNonFolders) && Folder->ShellFolder())
    Node->SetHasChildren(FolderHasItems(Folder->ShellFolder(), EnumerationFlags(FObjectTypes)));
  Boolean CanAdd = true;
  if (OnAddFolder) OnAddFolder(this, Folder, CanAdd);
  // Deleting the node also frees its folder through the Delete hook, so a caller must not use the
  // node after this method. FillNode drops it at once.
  if (!CanAdd) Node->Delete();
}

// Children are only added, never replaced, so the node must come in without any: CanExpand checks
// the count first, and Refresh passes a new node.
void TspCustomShellTreeView::FillNode(TTreeNode* Node) {
  TreeHourglass Busy;
  TreeNodeBatch Batch(Items());
  TspShellFolder* Folder = NodeFolder(Node);
  if (!Folder || !Folder->ShellFolder()) return;
  ComPtr<IEnumIDList> Enum;
  HRESULT R = E_FAIL;
  try {
    R = Folder->ShellFolder()->EnumObjects(Application ? Application->Handle() : nullptr,
                                           EnumerationFlags(FObjectTypes), Enum.Put());
  } catch (const Exception&) {
    // A folder that raises when it is listed is treated like one that fails: the node simply stays
    // without children.
    return;
  }
  if (FAILED(R) || !Enum) return;
  LPITEMIDLIST Raw = nullptr;
  ULONG Fetched = 0;
  while (Enum->Next(1, &Raw, &Fetched) == S_OK && Fetched == 1) {
    ItemIdList ID(Raw);
    TTreeNode* Child = Items()->AddChildObject(Node, "", nullptr);
    SetupNode(Child, ID.Get(), Node);
  }
  IShellFolder* Parent = Folder->ShellFolder();
  // Sorted once after all children are in. Relative IDs are enough here, since all of them belong
  // to this one parent.
  Node->CustomSort(
      [Parent](TTreeNode* A, TTreeNode* B, intptr_t) {
        return TreeCompareResult(Parent->CompareIDs(0, NodeFolder(A)->RelativeID(), NodeFolder(B)->RelativeID()));
      },
      0);
}

void TspCustomShellTreeView::ClearNodes() {
  TreeNodeBatch Batch(Items());
  // GetNext walks through the nodes at all depths, so folders in collapsed branches are freed too.
  for (TTreeNode* N = Items()->GetFirstNode(); N; N = N->GetNext()) {
    FreeObject(NodeFolder(N));
    // Without this, a Delete hook run for the same node would free its folder a second time.
    N->SetData(nullptr);
  }
  Items()->Clear();
}

// ---- hooks ----

Boolean TspCustomShellTreeView::CanExpand(TTreeNode* Node) {
  if (ComponentState().Contains(csDesigning) && Node->Level() > 0) return true;
  Boolean Allow = TspSkinCustomTreeView::CanExpand(Node);
  if (Allow) {
    TspShellFolder* Folder = NodeFolder(Node);
    if (Folder && Folder->IsFolder()) {
      // Children are read on the first expansion only. A node that already has some keeps them
      // until Refresh replaces it.
      if (Node->HasChildren() && Node->Count() == 0) FillNode(Node);
    } else if (Folder) {
      const String Path = Folder->PathName();
      // A node that is no folder has nothing to fill, so its item is opened with the default verb,
      // with its own directory as the working directory.
      ShellExecuteW(HandleAllocated() ? Handle() : nullptr, nullptr, Path.c_str(), nullptr,
                    ExtractFileDir(Path).c_str(), SW_HIDE);
    }
  }
  // The button was only a forecast. Now that the children are known it is set right: if
  // OnAddFolder turned all of them down, it goes away.
  Node->SetHasChildren(Node->Count() > 0);
  return Allow;
}

void TspCustomShellTreeView::FollowNode(TTreeNode* Node) {
  TspShellFolder* Folder = NodeFolder(Node);
  if (!Folder) return;
  // For a file node the linked views show the folder that holds it.
  if (!Folder->IsFolder() && Folder->Parent()) Folder = Folder->Parent();
  // Linked views that react by calling ShowIDList on this tree are turned away while they are
  // being moved.
  TreeFlagScope Updating(FUpdating);
  if (FComboBox) FComboBox->FollowLinkedView(Folder->AbsoluteID());
  if (FListView) FListView->FollowLinkedView(Folder->AbsoluteID());
}

Boolean TspCustomShellTreeView::CanChange(TTreeNode* Node) {
  const Boolean Result = TspSkinCustomTreeView::CanChange(Node);
  // A selection made under FUpdating comes from the tree's own code, and moving the linked views
  // is then left to that code.
  if (!Result || FUpdating || !Node) return Result;
  const Boolean Watching = FAutoRefresh;
  SetAutoRefresh(false);
  FollowNode(Node);
  // The selection is still only being asked about, so Selected may be the old node. This field
  // tells SetAutoRefresh which node to watch, and it is cleared right after so that no pointer to
  // a node is kept.
  FNodeToMonitor = Node;
  SetAutoRefresh(Watching);
  FNodeToMonitor = nullptr;
  return Result;
}

void TspCustomShellTreeView::Delete(TTreeNode* Node) {
  // Each node owns its folder object, so the two go together whoever deletes the node.
  FreeObject(NodeFolder(Node));
  Node->SetData(nullptr);
  TspSkinCustomTreeView::Delete(Node);
}

void TspCustomShellTreeView::Edit(const TVITEM& Item) {
  TTreeNode* Node = Items()->NodeFromItem(Item.hItem);
  // Windows passes a null text when the edit was cancelled.
  if (!Node || !Item.pszText) return;
  String S = Item.pszText;
  // The handler may still change S, and the changed text is what the item is renamed to.
  if (OnEdited) OnEdited(this, Node, S);
  TspShellFolder* Folder = NodeFolder(Node);
  if (Folder && Folder->Rename(S)) Node->SetText(S);
  // Refreshing the parent rebuilds its children in the new order and deletes Node, so nothing may
  // use Node after this.
  if (TTreeNode* Parent = Node->Parent()) Refresh(Parent);
}

void TspCustomShellTreeView::GetImageIndex(TTreeNode* Node) {
  // Without an image list of its own, the node keeps the system icon numbers it was given when it
  // was set up.
  if (Images()) TspSkinCustomTreeView::GetImageIndex(Node);
}

void TspCustomShellTreeView::GetSelectedIndex(TTreeNode* Node) {
  if (Images()) TspSkinCustomTreeView::GetSelectedIndex(Node);
}

void TspCustomShellTreeView::DoContextPopup(TPoint MousePos, Boolean& Handled) {
  // A popup menu assigned to the tree and set to open by itself goes before the shell's menu.
  if (FAutoContext && !(PopupMenu() && PopupMenu()->AutoPopup())) {
    ShowShellContextMenu(this, SelectedFolder(), MousePos.X, MousePos.Y);
    Handled = true;
    return;
  }
  TspSkinCustomTreeView::DoContextPopup(MousePos, Handled);
}

// ---- path and selection ----

TspShellFolder* TspCustomShellTreeView::SelectedFolder() { return NodeFolder(Selected()); }

String TspCustomShellTreeView::Path() {
  TspShellFolder* Folder = SelectedFolder();
  return Folder ? Folder->PathName() : String();
}

void TspCustomShellTreeView::SetPath(const String& Value) {
  ComPtr<IShellFolder> Desktop = DesktopIShellFolder();
  ItemIdList List;
  ULONG Eaten = 0;
  if (FAILED(Desktop->ParseDisplayName(nullptr, nullptr, Value.c_str(), &Eaten, List.Put(), nullptr)) || !List.Get())
    throw EInvalidPath(Format("Error setting path: \"%s\"", {Value}));
  ShowIDList(List.Get());
  if (TTreeNode* Node = Selected()) {
    Node->Expand(false);
    // ShowIDList selects under FUpdating, so CanChange did not move the watcher then. It is called
    // here by hand to do that and to bring the linked views along.
    CanChange(Node);
  }
  // Stored only once the path has been accepted. CreateWnd uses it to return to the same place in
  // a new window.
  FPath = Value;
}

TspShellFolder* TspCustomShellTreeView::FolderAt(Integer Index) {
  if (Index < 0 || Index >= Items()->Count()) return nullptr;
  return NodeFolder(Items()->Item(Index));
}

TTreeNode* TspCustomShellTreeView::FindNodeByID(LPCITEMIDLIST ID, TTreeNode* Start) {
  if (!Start) return nullptr;
  ComPtr<IShellFolder> Desktop = DesktopIShellFolder();
  const Integer Level = Start->Level();
  for (TTreeNode* N = Start; N; N = N->GetNext()) {
    // Descendants follow their node directly and lie deeper. From a start at level 1, nodes of
    // level 2 and 3 are looked at, and the next one of level 1 ends the search. Branches not yet
    // filled are not found.
    if (N != Start && N->Level() <= Level) break;
    TspShellFolder* Folder = NodeFolder(N);
    if (Folder && TreeCompareResult(Desktop->CompareIDs(0, Folder->AbsoluteID(), ID)) == 0) return N;
  }
  return nullptr;
}

void TspCustomShellTreeView::ShowIDList(LPCITEMIDLIST ID) {
  // A tree busy with its own selection change is already on its way there: selecting from
  // inside that change would start a second one before the first has ended.
  if (Loading() || FUpdating) return;
  if (TspShellFolder* Current = SelectedFolder(); Current && SameShellItem(Current->AbsoluteID(), ID)) return;
  TTreeNode* Found = nullptr;
  {
    TreeFlagScope Updating(FUpdating);
    TreeNodeBatch Batch(Items());
    TTreeNode* From = Items()->GetFirstNode();
    for (const ItemIdList& Ancestor : AncestorIDLists(ID)) {
      if (TTreeNode* Node = FindNodeByID(Ancestor.Get(), From)) {
        // Expanding fills in the children, which is what makes the next ancestor findable, and
        // From narrows the search to this branch. Ancestors above the tree's root have no node and
        // are skipped.
        Node->Expand(false);
        From = Node;
      }
    }
    Found = FindNodeByID(ID, From);
    if (Found) SetSelected(Found);
  }
  // Without a node for the ID, the selection and the linked views stay where they were, though
  // ancestors opened on the way remain open.
  if (Found) {
    TreeFlagScope Updating(FUpdating);
    if (FListView) FListView->FollowLinkedView(NodeFolder(Found)->AbsoluteID());
    if (FComboBox) FComboBox->FollowLinkedView(NodeFolder(Found)->AbsoluteID());
  }
}

void TspCustomShellTreeView::ExpandMyComputer() {
  ItemIdList Computer;
  if (FAILED(SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, Computer.Put()))) return;
  ShowIDList(Computer.Get());
  if (TTreeNode* Node = Selected()) Node->Expand(false);
}

void TspCustomShellTreeView::Refresh(TTreeNode* Node) {
  TspShellFolder* Folder = NodeFolder(Node);
  if (!Folder || !Folder->ShellFolder()) return;
  // Top item and selection are remembered as cloned ID lists, because their nodes and folders may
  // be among those deleted below.
  ItemIdList TopCopy(TopItem() && NodeFolder(TopItem()) ? CloneIDList(NodeFolder(TopItem())->AbsoluteID()) : nullptr);
  ItemIdList SelectedCopy(SelectedFolder() ? CloneIDList(SelectedFolder()->AbsoluteID()) : nullptr);
  TreeHourglass Busy;
  {
    // Linked views stay where they are while the old nodes go; they follow the node
    // selected again below.
    TreeFlagScope Updating(FUpdating);
    TreeNodeBatch Batch(Items());
    // The new node is put beside the old one, which stays readable until its expanded branches
    // have been copied.
    TTreeNode* Fresh = Items()->InsertObject(Node, "", nullptr);
    auto* FreshFolder =
        TspShellFolder::Create(NodeFolder(Node->Parent()), ComPtr<IShellFolder>(Folder->ShellFolder()), Folder->RelativeID());
    Fresh->SetData(FreshFolder);
    FillNode(Fresh);
    Fresh->SetImageIndex(SystemIconIndex(FreshFolder->AbsoluteID(), false, false));
    Fresh->SetSelectedIndex(SystemIconIndex(FreshFolder->AbsoluteID(), false, true));
    // A folder that holds only files, listed with the files, keeps its button.
    Fresh->SetHasChildren(FreshFolder->SubFolders() || Fresh->Count() > 0);
    Fresh->SetText(FreshFolder->DisplayName());
    const Integer Level = Node->Level();
    for (TTreeNode* N = Node; N; N = N->GetNext()) {
      if (N != Node && N->Level() <= Level) break;
      if (!N->Expanded() || !NodeFolder(N)) continue;
      // Parents come before their children in this walk, so expanding a twin fills in the nodes
      // among which the next twins are looked for. A folder that has vanished has no twin and is
      // passed over.
      if (TTreeNode* Twin = FindNodeByID(NodeFolder(N)->AbsoluteID(), Fresh)) Twin->Expand(false);
    }
    Node->Delete();
  }
  // This runs after FUpdating has been lowered, so the selection goes through CanChange in full.
  // An item that no longer exists is not selected again.
  if (SelectedCopy.Get())
    if (TTreeNode* N = FindNodeByID(SelectedCopy.Get(), Items()->GetFirstNode())) SetSelected(N);
  // Done last, because selecting a node can scroll the tree.
  if (TopCopy.Get())
    if (TTreeNode* N = FindNodeByID(TopCopy.Get(), Items()->GetFirstNode())) SetTopItem(N);
}

void TspCustomShellTreeView::RefreshSelected() {
  if (TTreeNode* Node = Selected()) Refresh(Node);
}

// ---- links, images, watching ----

void TspCustomShellTreeView::SetShellListView(TspCustomShellListView* Value) {
  LinkShellViews(this, FListView, Value, &TspCustomShellListView::FTreeView, FRoot);
}

void TspCustomShellTreeView::SetShellComboBox(TspCustomShellComboBox* Value) {
  LinkShellViews(this, FComboBox, Value, &TspCustomShellComboBox::FTreeView, FRoot);
}

void TspCustomShellTreeView::SetUseShellImages(Boolean Value) {
  FUseShellImages = Value;
  // The zero sent here is only a trigger: WndProc replaces it with the system images or leaves
  // none, according to the flag just stored.
  if (HandleAllocated() && !Images()) SendMessage(Handle(), TVM_SETIMAGELIST, TVSIL_NORMAL, 0);
}

void TspCustomShellTreeView::SetAutoRefresh(Boolean Value) {
  FAutoRefresh = Value;
  if (Loading()) return;
  FreeAndNil(FNotifier);
  if (!Value) return;
  // During a selection change the node about to be selected is watched, otherwise the root.
  TspShellFolder* Watched = FNodeToMonitor ? NodeFolder(FNodeToMonitor) : FRootFolder;
  FNotifier = TspShellChangeNotifier::Create(this);  // owned; no sub-component mark needed
  FNotifier->SetWatchSubTree(false);
  FNotifier->SetRoot(Watched ? Watched->PathName() : String());
  FNotifier->SetOnChange([this] {
    // Refreshed once this call returns: the refresh selects anew, which replaces this notifier.
    if (HandleAllocated()) PostMessage(Handle(), SM_SHELLCHANGED, 0, 0);
  });
}

// ---- verbs ----

void TspCustomShellTreeView::ExecuteCommand(const String& Verb, Boolean& Handled) {
  if (SameText(Verb, "rename")) {
    if (TTreeNode* Node = Selected()) {
      Node->EditText();
      // Set only when a node is there to edit; without a selection the verb is left to the caller.
      Handled = true;
    }
  } else if (SameText(Verb, "open")) {
    // The whole path is kept, however long: a cut one would restore another folder.
    FSavePath = GetCurrentDir();
    if (TspShellFolder* Folder = SelectedFolder()) SetCurrentDir(ExtractFileDir(Folder->PathName()));
  }
}

void TspCustomShellTreeView::CommandCompleted(const String& Verb, Boolean Succeeded) {
  TTreeNode* Node = Selected();
  if (!Succeeded || !Node) return;
  if (SameText(Verb, "delete")) {
    if (!FileExists(NodeFolder(Node)->PathName())) Node->Delete();
  } else if (SameText(Verb, "paste")) {
    // Pasted items can be new children, so the node is rebuilt instead of kept as first filled.
    Refresh(Node);
  } else if (SameText(Verb, "open")) {
    SetCurrentDir(FSavePath);
  }
}

// ---- window life ----

void TspCustomShellTreeView::CreateWnd() {
  TspSkinCustomTreeView::CreateWnd();
  // The window is made while the root node is being added: that node must not be cleared,
  // and the root is being built already.
  if (FLoadingRoot) return;
  ClearNodes();
  if (!Images()) SendMessage(Handle(), TVM_SETIMAGELIST, TVSIL_NORMAL, 0);
  BuildRootNode();
  // Rebuilding opens only the first level, so the path last set is expanded and selected again.
  if (!FPath.empty()) SetPath(FPath);
}

void TspCustomShellTreeView::DestroyWnd() {
  // The nodes and their folders go while the window still exists. FRootFolder stays, and CreateWnd
  // builds the new root node from it.
  ClearNodes();
  TspSkinCustomTreeView::DestroyWnd();
}

void TspCustomShellTreeView::WndProc(TMessage& Message) {
  if (Message.Msg == SM_SHELLCHANGED) {
    RefreshSelected();
    return;
  }
  if (ForwardTrackedMenuMessage(Message)) return;
  // Only the normal list is put in the system's place: the state images stay the tree's.
  if (Message.Msg == TVM_SETIMAGELIST && Message.WParam == TVSIL_NORMAL && !Images() && !FImageListChanging) {
    // Keeps the base handling from having its own message of this kind swapped again if it sends
    // one.
    FImageListChanging = true;
    // The message carries the address of FSystemImages, which the tree holds in a unique_ptr and
    // so outlives the window's use of it.
    Message.LParam = FUseShellImages ? reinterpret_cast<LPARAM>(FSystemImages.get()) : 0;
    TspSkinCustomTreeView::WndProc(Message);
    FImageListChanging = false;
    return;
  }
  TspSkinCustomTreeView::WndProc(Message);
}

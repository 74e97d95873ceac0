// The look-in box: the root, its children and (under the Desktop) the volumes below
// Computer, each indented by its depth with its icon, plus the chain of folders down to
// the selected one; choosing an entry shows it in the linked tree and file list.
#include <algorithm>

#include "platform/rtl/Format.h"
#include "platform/rtl/Utf8.h"
#include "platform/win/ShellFileInfo.h"
#include "platform/win/ShellSpecialFolders.h"
#include "skin/dialogs/SkinShellLinks.h"
#include "skin/dialogs/SkinShellViews.h"

using vantrel::win::ComPtr;
using vantrel::win::ItemIdList;

namespace {

// Raises a flag for the length of a block, also when an exception leaves it. The destructor writes
// false rather than the former value, so scopes on one flag must not nest: the inner one would
// clear it early. Change and FollowLinkedView test FUpdating before opening one.
struct ComboFlagScope {
  Boolean& Flag;
  explicit ComboFlagScope(Boolean& F) : Flag(F) { Flag = true; }
  ~ComboFlagScope() { Flag = false; }
};

// Entry updates: the strings change once and the box's own selection is no choice.
struct EntryBatch {
  // A counter, since batches nest: ShowIDList opens one, then RefillEntries, ClearEntries and
  // RebuildStrings add theirs, and Change stays quiet until the count is back at 0.
  Integer& Count;
  TStrings* Strings;
  EntryBatch(Integer& C, TStrings* S) : Count(C), Strings(S) {
    ++Count;
    Strings->BeginUpdate();
  }
  ~EntryBatch() {
    // EndUpdate comes before the count drops, so a change it reports still finds FEntryUpdate
    // above 0 and is ignored.
    Strings->EndUpdate();
    --Count;
  }
};

// The order sits in the low 16 bits of the result as a signed number: 0x0000FFFF becomes -1 (A
// before B), 0 means equal. Testing the whole HRESULT for a negative value would miss this.
Integer ComboCompareResult(HRESULT R) { return static_cast<int16_t>(static_cast<uint16_t>(R & 0xFFFF)); }

// ID is relative to Parent. The bind result is not checked, because an item that cannot be opened
// as a folder still gets an entry; InsertChildren copes with a null ShellFolder(). The caller owns
// the new object.
TspShellFolder* ComboChildFolder(TspShellFolder* Parent, LPCITEMIDLIST ID) {
  ComPtr<IShellFolder> SF;
  BindShellFolder(Parent->ShellFolder(), ID, nullptr, SF);
  return TspShellFolder::Create(Parent, SF, ID);
}

}  // namespace

TspCustomShellComboBox::TspCustomShellComboBox(TComponent* AOwner) : TspSkinCustomComboBox(AOwner) {
  SHFILEINFO Info;
  // Any folder answers with the system's image list; the file system's root always exists.
  FImages = reinterpret_cast<HIMAGELIST>(
      SHGetFileInfoW("/", 0, &Info, sizeof Info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
  // Must follow the assignment to FImages, whose icon size it reads.
  ApplyShellImages(true);
  OnComboBoxDrawItem = [this](TCanvas* C, Integer Index, Integer, Integer, const TRect& R, TOwnerDrawState) {
    DrawEditRow(C, Index, R);
  };
  SetOnListBoxDrawItem([this](TCanvas* C, Integer Index, Integer, Integer, const TRect& R, TOwnerDrawState) {
    DrawListRow(C, Index, R);
  });
}

TspCustomShellComboBox::~TspCustomShellComboBox() {
  // The entries own their folder objects. They go before FRootFolder because the root's children
  // keep a plain pointer to it as their parent.
  for (TspItemEx& E : FItemsEx) FreeObject(E.Data);
  FItemsEx.clear();
  FreeAndNil(FRootFolder);
}

void TspCustomShellComboBox::BeforeDestruction() {
  // Both links are undone here, while this object is still whole, so that neither view keeps a
  // pointer to a box that is gone.
  SetShellTreeView(nullptr);
  SetShellListView(nullptr);
  TspSkinCustomComboBox::BeforeDestruction();
}

void TspCustomShellComboBox::Loaded() {
  TspSkinCustomComboBox::Loaded();
  // RefillEntries returns at once while the component is loading, so a root read from the form
  // takes effect only here.
  RefillEntries();
}

void TspCustomShellComboBox::Notification(TComponent* AComponent, TOperation Operation) {
  TspSkinCustomComboBox::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FTreeView) FTreeView = nullptr;
  if (AComponent == FListView) FListView = nullptr;
  if (AComponent == FImageList) {
    FImageList = nullptr;
    // The row metrics came from the list that is going away; they are taken again from the system
    // list, or fall back to 16 by 16.
    ApplyShellImages(FUseShellImages);
  }
}

// ---- root and path ----

void TspCustomShellComboBox::SetRoot(const TRoot& Value) {
  // The comparison ignores case. It also ends the round trip when a linked view hands the same
  // root back.
  if (SameText(Value, FRoot)) return;
  // Kept because ResolveRootFolder writes this value back into FRoot when the new root cannot be
  // resolved.
  FOldRoot = FRoot;
  FRoot = Value;
  ApplyRoot();
}

void TspCustomShellComboBox::SetObjectTypes(TShellObjectTypes Value) {
  FObjectTypes = Value;
  ApplyRoot();
}

void TspCustomShellComboBox::ApplyRoot() {
  ComboFlagScope Updating(FUpdating);
  // Goes first: a bad root raises here, and the linked views then never receive it.
  RefillEntries();
  if (FTreeView) FTreeView->SetRoot(FRoot);
  if (FListView) FListView->SetRoot(FRoot);
}

String TspCustomShellComboBox::Path() {
  const Integer I = ItemIndex();
  // Without a selection ItemIndex() is negative and the path is empty.
  if (I < 0 || I >= static_cast<Integer>(FItemsEx.size())) return String();
  return FItemsEx[static_cast<size_t>(I)].Data->PathName();
}

void TspCustomShellComboBox::SetPath(const String& Value) {
  // Parsing starts at the Desktop, so the resulting list is absolute, as ShowIDList needs it.
  ComPtr<IShellFolder> Desktop = DesktopIShellFolder();
  ItemIdList List;
  ULONG Eaten = 0;
  if (FAILED(Desktop->ParseDisplayName(nullptr, nullptr, Value.c_str(), &Eaten, List.Put(), nullptr)) || !List.Get())
    throw EInvalidPath(Format("Error setting path: \"%s\"", {Value}));
  ShowIDList(List.Get());
}

TspShellFolder* TspCustomShellComboBox::FolderAt(Integer Index) const {
  if (Index < 0 || FItemsEx.empty()) return nullptr;
  // An index past the end gives the last entry: with 4 entries, index 9 answers entry 3. Only a
  // negative index or an empty box gives null.
  return FItemsEx[std::min(static_cast<size_t>(Index), FItemsEx.size() - 1)].Data;
}

// ---- entries ----

void TspCustomShellComboBox::ClearEntries() {
  EntryBatch Batch(FEntryUpdate, Items());
  for (TspItemEx& E : FItemsEx) FreeObject(E.Data);
  FItemsEx.clear();
  RebuildStrings();
}

void TspCustomShellComboBox::RebuildStrings() {
  EntryBatch Batch(FEntryUpdate, Items());
  // Read before Clear, which drops the selection. It is restored only if that row still exists:
  // row 5 is not selected again in a list of 3.
  const Integer Selected = ItemIndex();
  Items()->Clear();
  for (const TspItemEx& E : FItemsEx) Items()->Add(E.Caption);
  if (Selected >= 0 && Selected < Items()->Count()) SetItemIndex(Selected);
}

Integer TspCustomShellComboBox::EntryImage(TspShellFolder* Folder) const {
  // -1 stands for no icon, and DrawEntry tests for it.
  return FUseShellImages ? SystemIconIndex(Folder->AbsoluteID(), false, false) : -1;
}

// Takes ownership of Folder. Only FItemsEx changes, so callers must run RebuildStrings afterwards
// or rows and captions no longer match. A negative index inserts at the front, one past the end
// appends.
void TspCustomShellComboBox::InsertEntry(Integer Index, TspShellFolder* Folder) {
  TspItemEx E;
  E.Caption = Folder->DisplayName();
  E.Data = Folder;
  E.Indent = Folder->Level();
  E.ImageIndex = E.SelectedImageIndex = EntryImage(Folder);
  const size_t At = std::min(static_cast<size_t>(std::max<Integer>(Index, 0)), FItemsEx.size());
  FItemsEx.insert(FItemsEx.begin() + static_cast<std::ptrdiff_t>(At), E);
}

void TspCustomShellComboBox::RefillEntries() {
  if (Loading()) return;
  EntryBatch Batch(FEntryUpdate, Items());
  // A root that cannot be resolved leaves the entries as they were.
  TspShellFolder* Fresh = ResolveRootFolder(nullptr, FOldRoot, FRoot);
  // The old root was kept out of ResolveRootFolder, which would have freed it at once; the entries
  // that point to it as parent have to go first.
  ClearEntries();
  FreeObject(FRootFolder);
  FRootFolder = Fresh;
  // The top row gets an object of its own, so every entry can be freed alike without touching
  // FRootFolder.
  auto* Top = TspShellFolder::Create(nullptr, ComPtr<IShellFolder>(FRootFolder->ShellFolder()), FRootFolder->AbsoluteID());
  TspItemEx E;
  E.Caption = Top->DisplayName();
  E.Data = Top;
  E.Indent = 0;
  E.ImageIndex = E.SelectedImageIndex = EntryImage(Top);
  FItemsEx.push_back(E);
  FillEntries();
  RebuildStrings();
  SetItemIndex(0);
  if (FUseShellImages) {
    ApplyShellImages(false);
    ApplyShellImages(true);
  }
}

void TspCustomShellComboBox::FillEntries() {
  EntryBatch Batch(FEntryUpdate, Items());
  // Row 0 is the root itself, so its children start at row 1.
  InsertChildren(0, FRootFolder);
  if (FRoot != "rfDesktop") return;
  ItemIdList Computer;
  if (FAILED(SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, Computer.Put()))) return;
  // Computer is one of the Desktop's children just inserted. Its volumes go directly below it at
  // level 2; if it is not among the entries, they are left out.
  const Integer At = FindEntry(Computer.Get());
  if (At >= 0) InsertChildren(At, FItemsEx[static_cast<size_t>(At)].Data);
}

// Index is the row of the parent: with Index 0, three children land in rows 1, 2 and 3. Folder
// stays valid while FItemsEx grows, since the vector holds pointers and not the objects.
void TspCustomShellComboBox::InsertChildren(Integer Index, TspShellFolder* Folder) {
  IShellFolder* SF = Folder->ShellFolder();
  ComPtr<IEnumIDList> Enum;
  const HRESULT R = SF ? SF->EnumObjects(nullptr, EnumerationFlags(FObjectTypes), Enum.Put()) : E_FAIL;
  if (FAILED(R) || !Enum) throw EOleSysError(Format("OLE error %.8X", {static_cast<Int64>(static_cast<uint32_t>(R))}), R);
  // The ids are collected first so they can be sorted before any row is made. They are freed on
  // return, as each folder object clones its own.
  std::vector<ItemIdList> IDs;
  LPITEMIDLIST Raw = nullptr;
  ULONG Fetched = 0;
  while (Enum->Next(1, &Raw, &Fetched) == S_OK && Fetched == 1) IDs.emplace_back(Raw);
  std::stable_sort(IDs.begin(), IDs.end(), [SF](const ItemIdList& A, const ItemIdList& B) {
    return ComboCompareResult(SF->CompareIDs(0, A.Get(), B.Get())) < 0;
  });
  for (size_t K = 0; K < IDs.size(); ++K)
    InsertEntry(Index + static_cast<Integer>(K) + 1, ComboChildFolder(Folder, IDs[K].Get()));
}

// Compares absolute lists through the Desktop, from the last row up, and returns -1 when no entry
// matches.
Integer TspCustomShellComboBox::FindEntry(LPCITEMIDLIST ID) const {
  ComPtr<IShellFolder> Desktop = DesktopIShellFolder();
  for (Integer I = static_cast<Integer>(FItemsEx.size()) - 1; I >= 0; --I)
    if (ComboCompareResult(Desktop->CompareIDs(0, FItemsEx[static_cast<size_t>(I)].Data->AbsoluteID(), ID)) == 0)
      return I;
  return -1;
}

// ID must not be borrowed from an entry, because the refill frees them all before ID is read.
void TspCustomShellComboBox::ShowIDList(LPCITEMIDLIST ID) {
  EntryBatch Batch(FEntryUpdate, Items());
  RefillEntries();
  std::vector<ItemIdList> Ancestors = AncestorIDLists(ID);
  Integer Found = -1;
  size_t Level = Ancestors.size();
  // Looks for the deepest ancestor already shown. For Desktop, Computer, volume, a, with b chosen,
  // it tries a at Level 3, then finds the volume at Level 2 and stops; the loop below adds a, and
  // b follows.
  while (Level > 0 && Found < 0) {
    --Level;
    Found = FindEntry(Ancestors[Level].Get());
  }
  // No ancestor is shown, as when the item is the root of a box that starts below the Desktop. The
  // refill has already selected row 0.
  if (Found < 0) return;
  for (size_t L = Level + 1; L < Ancestors.size(); ++L) {
    ItemIdList Last(LastItemIDCopy(Ancestors[L].Get()));
    InsertEntry(Found + 1, ComboChildFolder(FItemsEx[static_cast<size_t>(Found)].Data, Last.Get()));
    ++Found;
  }
  // A direct child of the root is already there from the refill and must not appear twice.
  if (FindEntry(ID) < 0) {
    ItemIdList Last(LastItemIDCopy(ID));
    InsertEntry(Found + 1, ComboChildFolder(FItemsEx[static_cast<size_t>(Found)].Data, Last.Get()));
  }
  RebuildStrings();
  SetItemIndex(FindEntry(ID));
}

void TspCustomShellComboBox::FollowLinkedView(LPCITEMIDLIST ID) {
  // The box itself is moving the views, so their answer is ignored.
  if (FUpdating) return;
  // Nothing is rebuilt when the selected entry already is this item.
  if (TspShellFolder* Current = ItemIndex() >= 0 ? FolderAt(ItemIndex()) : nullptr;
      Current && SameShellItem(Current->AbsoluteID(), ID))
    return;
  ComboFlagScope Updating(FUpdating);
  ShowIDList(ID);
}

// ---- choosing ----

// The box raises no click of its own besides OnClick: taking an entry both moves the
// linked views and rebuilds the entries around it, here.
void TspCustomShellComboBox::Change() {
  if (FEntryUpdate > 0) return;
  TspSkinCustomComboBox::Change();
  const Integer I = ItemIndex();
  // While the list is dropped down, moving through it does not count as a choice yet.
  if (I < 0 || I >= static_cast<Integer>(FItemsEx.size()) || FUpdating || IsPopupVisible()) return;
  ComboFlagScope Updating(FUpdating);
  // A copy, since ShowIDList frees the entry this list belongs to.
  ItemIdList Chosen(CloneIDList(FItemsEx[static_cast<size_t>(I)].Data->AbsoluteID()));
  if (FTreeView) FTreeView->ShowIDList(Chosen.Get());
  if (FListView) FListView->FollowLinkedView(Chosen.Get());
  // The entries are rebuilt around the choice: its chain down from the root.
  ShowIDList(Chosen.Get());
}

// ---- links ----

void TspCustomShellComboBox::SetShellTreeView(TspCustomShellTreeView* Value) {
  LinkShellViews(this, FTreeView, Value, &TspCustomShellTreeView::FComboBox, FRoot);
}

void TspCustomShellComboBox::SetShellListView(TspCustomShellListView* Value) {
  LinkShellViews(this, FListView, Value, &TspCustomShellListView::FComboBox, FRoot);
}

// ---- drawing ----

void TspCustomShellComboBox::SetImages(TCustomImageList* Value) {
  if (Value == FImageList) return;
  // The old list must stop reporting to this box before it is replaced; the new one reports its
  // end through Notification.
  if (FImageList) FImageList->RemoveFreeNotification(this);
  FImageList = Value;
  if (Value) Value->FreeNotification(this);
  ApplyShellImages(FUseShellImages);
  Invalidate();
}

// The size comes from the assigned image list if there is one, else from the system list, else it
// stays 16 by 16.
void TspCustomShellComboBox::ApplyShellImages(Boolean Value) {
  FUseShellImages = Value;
  int W = 16, H = 16;
  if (FImageList) {
    W = FImageList->Width();
    H = FImageList->Height();
  } else if (Value && FImages) {
    ImageList_GetIconSize(FImages, &W, &H);
  }
  FImageWidth = W;
  FImageHeight = H;
}

void TspCustomShellComboBox::DrawEntry(TCanvas* Cnvs, Integer Index, const TRect& R, Integer Offset) {
  if (Index < 0 || Index >= static_cast<Integer>(FItemsEx.size())) return;
  const TspItemEx& E = FItemsEx[static_cast<size_t>(Index)];
  if (E.ImageIndex != -1)
    ImageList_Draw(FImages, E.ImageIndex, Cnvs->Handle(), R.Left + Offset, R.Top + (R.Bottom - R.Top - FImageHeight) / 2,
                   ILD_NORMAL);
  // "Wg" has a capital and a descender, so the text sits at the same height in each row whatever
  // its caption. The text keeps its place even without an icon: with offset 16 and width 16 it
  // starts 36 pixels from the left.
  const Integer TextTop = R.Top + (R.Bottom - R.Top) / 2 - Cnvs->TextHeight("Wg") / 2;
  Cnvs->TextOut(R.Left + Offset + FImageWidth + 4, TextTop, E.Caption);
}

void TspCustomShellComboBox::DrawEditRow(TCanvas* Cnvs, Integer Index, const TRect& R) { DrawEntry(Cnvs, Index, R, 0); }

void TspCustomShellComboBox::DrawListRow(TCanvas* Cnvs, Integer Index, const TRect& R) {
  const Integer Indent = Index >= 0 && Index < static_cast<Integer>(FItemsEx.size())
                             ? FItemsEx[static_cast<size_t>(Index)].Indent
                             : 0;
  // Half an icon width per level: a volume at level 2 with 16 pixel icons moves 16 pixels to the
  // right.
  DrawEntry(Cnvs, Index, R, Indent * FImageWidth / 2);
}

// ---- window life ----

void TspCustomShellComboBox::CreateWnd() {
  TspSkinCustomComboBox::CreateWnd();
  ApplyShellImages(FUseShellImages);
  // DestroyWnd empties the entries, so a window made again has to fill them anew.
  if (FItemsEx.empty()) RefillEntries();
  RebuildStrings();
}

void TspCustomShellComboBox::DestroyWnd() {
  // Runs before the inherited call, while the strings still have their window. FRootFolder stays
  // until the next refill or the destructor.
  ClearEntries();
  TspSkinCustomComboBox::DestroyWnd();
}

// One shown shell item: its lists, names, attributes, icon and rename; the Desktop's item
// and the roots a view may start at.
#include "platform/rtl/Format.h"
#include "platform/rtl/Utf8.h"
#include "platform/ui/Forms.h"
#include "platform/win/Messages.h"
#include "platform/win/Shell.h"
#include "platform/win/ShellSpecialFolders.h"
#include "skin/dialogs/SkinShellCtrls.h"

using vantrel::win::ComPtr;
using vantrel::win::ItemIdList;

namespace {

// Ties a root's name to the shell's folder id; ResolveRootFolder searches these without regard to
// case.
struct RootFolderName {
  const char* Name;
  int FolderId;
};

// The roots by name, in the order of TspRootFolder.
constexpr RootFolderName kRootFolderNames[] = {
    {"rfDesktop", CSIDL_DESKTOP},
    {"rfMyComputer", CSIDL_DRIVES},
    {"rfNetwork", CSIDL_NETWORK},
    {"rfRecycleBin", CSIDL_BITBUCKET},
    {"rfAppData", CSIDL_APPDATA},
    {"rfCommonDesktopDirectory", CSIDL_COMMON_DESKTOPDIRECTORY},
    {"rfCommonPrograms", CSIDL_COMMON_PROGRAMS},
    {"rfCommonStartMenu", CSIDL_COMMON_STARTMENU},
    {"rfCommonStartup", CSIDL_COMMON_STARTUP},
    {"rfControlPanel", CSIDL_CONTROLS},
    {"rfDesktopDirectory", CSIDL_DESKTOPDIRECTORY},
    {"rfFavorites", CSIDL_FAVORITES},
    {"rfFonts", CSIDL_FONTS},
    {"rfInternet", CSIDL_INTERNET},
    {"rfPersonal", CSIDL_PERSONAL},
    {"rfPrinters", CSIDL_PRINTERS},
    {"rfPrintHood", CSIDL_PRINTHOOD},
    {"rfPrograms", CSIDL_PROGRAMS},
    {"rfRecent", CSIDL_RECENT},
    {"rfSendTo", CSIDL_SENDTO},
    {"rfStartMenu", CSIDL_STARTMENU},
    {"rfStartup", CSIDL_STARTUP},
    {"rfTemplates", CSIDL_TEMPLATES},
};

// One row per capability. Capabilities builds its query and reads the answer from the same table,
// so a new row needs no other change there.
struct CapabilityBit {
  TspShellFolderCapability Member;
  ULONG Attribute;
};
constexpr CapabilityBit kCapabilityBits[] = {
    {fcCanCopy, SFGAO_CANCOPY},     {fcCanDelete, SFGAO_CANDELETE},       {fcCanLink, SFGAO_CANLINK},
    {fcCanMove, SFGAO_CANMOVE},     {fcCanRename, SFGAO_CANRENAME},       {fcDropTarget, SFGAO_DROPTARGET},
    {fcHasPropSheet, SFGAO_HASPROPSHEET},
};

// FirstQuery tells which of the two answers in Properties is tested for this bit.
struct PropertyBit {
  TspShellFolderProperty Member;
  ULONG Attribute;
  bool FirstQuery;
};
constexpr PropertyBit kPropertyBits[] = {
    {fpCut, SFGAO_GHOSTED, true},
    {fpIsLink, SFGAO_LINK, true},
    {fpReadOnly, SFGAO_READONLY, true},
    {fpShared, SFGAO_SHARE, true},
    {fpFileSystem, SFGAO_FILESYSTEM, false},
    {fpFileSystemAncestor, SFGAO_FILESYSANCESTOR, false},
    {fpRemovable, SFGAO_REMOVABLE, false},
    {fpValidate, SFGAO_VALIDATE, false},
};

}  // namespace

// Made on first use and freed at exit; the shell's object layer here needs no start-up
// call of its own before it.
TspShellFolder* DesktopItem() {
  // The item was made through the class, so the deleter calls Free.
  static const std::unique_ptr<TspShellFolder, void (*)(TspShellFolder*)> Desktop(
      TspShellFolder::MakeDesktopItem(), [](TspShellFolder* F) { F->Free(); });
  return Desktop.get();
}

// Uses the tagged constructor on purpose: the public one, given no parent, calls DesktopItem,
// which would enter its static again while it is still being made.
TspShellFolder* TspShellFolder::MakeDesktopItem() {
  ItemIdList List(GetDesktopIDList());
  auto* Item = new TspShellFolder(DesktopTag{}, DesktopIShellFolder(), List.Get());
  // Called by hand, since the object comes from plain new.
  Item->AfterConstruction();
  return Item;
}

// For the Desktop the relative and the absolute list are the same. FParent stays null, which is
// how the walks up the parents end.
TspShellFolder::TspShellFolder(DesktopTag, ComPtr<IShellFolder> SF, LPCITEMIDLIST ID) : FIShellFolder(std::move(SF)) {
  FPIDL.Reset(CloneIDList(ID));
  FFullPIDL.Reset(CloneIDList(ID));
}

TspShellFolder::TspShellFolder(TspShellFolder* AParent, ComPtr<IShellFolder> SF, LPCITEMIDLIST ID)
    : FParent(AParent), FIShellFolder(std::move(SF)) {
  // The list is cloned, so the caller keeps its own. The parent is only pointed to and has to
  // outlive this item.
  FPIDL.Reset(CloneIDList(ID));
  if (AParent) {
    FFullPIDL.Reset(JoinIDLists(AParent->FFullPIDL.Get(), ID));
  } else {
    ItemIdList Desktop(GetDesktopIDList());
    FFullPIDL.Reset(JoinIDLists(Desktop.Get(), ID));
    FParent = DesktopItem();
  }
  // Counts the steps above the parent. A root under the Desktop's item has level 0, its child 1
  // and a grandchild 2; the look-in box uses this as its indent.
  for (TspShellFolder* P = AParent ? AParent->FParent : nullptr; P; P = P->FParent) ++FLevel;
}

TspShellFolder::~TspShellFolder() = default;

// Only the Desktop's own item has no parent, and its own folder is the Desktop.
IShellFolder* TspShellFolder::ParentShellFolder() const {
  // May be null when the parent could not be bound, which AttributesOf and Rename check.
  return FParent ? FParent->FIShellFolder.Get() : FIShellFolder.Get();
}

String TspShellFolder::DisplayName() const {
  // The name is asked of the parent's folder, so the relative list goes with it. PathName asks the
  // Desktop and therefore needs the full list.
  return GetShellDisplayName(ParentShellFolder(), FPIDL.Get(), SHGDN_INFOLDER);
}

String TspShellFolder::PathName() const {
  ComPtr<IShellFolder> Desktop = DesktopIShellFolder();
  return GetShellDisplayName(Desktop.Get(), FFullPIDL.Get(), SHGDN_FORPARSING);
}

String TspShellFolder::FullObjectName() const {
  std::vector<char> Buffer(MAX_PATH, '\0');
  // An item without a file system path, such as a virtual folder, gives an empty string here.
  if (!SHGetPathFromIDListW(FFullPIDL.Get(), Buffer.data())) return String();
  return String(Buffer.data());
}

ULONG TspShellFolder::AttributesOf(ULONG Mask) const {
  IShellFolder* Folder = ParentShellFolder();
  if (!Folder) return 0;
  LPCITEMIDLIST One = FPIDL.Get();
  // Carries the wanted bits in and the answer out. The shell may set bits that were not asked for,
  // so callers mask the result again.
  ULONG Bits = Mask;
  // A failed query looks the same as an item with none of the attributes.
  if (FAILED(Folder->GetAttributesOf(1, &One, &Bits))) return 0;
  return Bits;
}

bool TspShellFolder::IsFolder() const {
  // The shell can report archives as folders; "a.zip" has its extension raised to ".ZIP" and
  // counts as a file here.
  return (AttributesOf(SFGAO_FOLDER) & SFGAO_FOLDER) && UpperCase(ExtractFileExt(FullObjectName())) != ".ZIP";
}

bool TspShellFolder::SubFolders() const { return AttributesOf(SFGAO_HASSUBFOLDER) & SFGAO_HASSUBFOLDER; }

TspShellFolderCapabilities TspShellFolder::Capabilities() const {
  ULONG Mask = 0;
  // All flags go into one mask, so a single query answers for the whole set.
  for (const CapabilityBit& C : kCapabilityBits) Mask |= C.Attribute;
  const ULONG Bits = AttributesOf(Mask);
  TspShellFolderCapabilities Result;
  for (const CapabilityBit& C : kCapabilityBits)
    if (Bits & C.Attribute) Result.Include(C.Member);
  return Result;
}

TspShellFolderProperties TspShellFolder::Properties() const {
  TspShellFolderProperties Result;
  if (!ParentShellFolder()) return Result;
  ULONG FirstMask = 0;
  for (const PropertyBit& P : kPropertyBits)
    if (P.FirstQuery) FirstMask |= P.Attribute;
  const ULONG First = AttributesOf(FirstMask);
  const ULONG Second = AttributesOf(0);
  for (const PropertyBit& P : kPropertyBits)
    if ((P.FirstQuery ? First : Second) & P.Attribute) Result.Include(P.Member);
  return Result;
}

Integer TspShellFolder::ImageIndex(bool LargeIcon) const { return SystemIconIndex(FFullPIDL.Get(), LargeIcon, false); }

bool TspShellFolder::Rename(const String& NewName) {
  // An item that may not be renamed gives false, while a rename that was tried and failed raises
  // an exception. Callers have to handle both.
  if (!Capabilities().Contains(fcCanRename)) return false;
  IShellFolder* Folder = ParentShellFolder();
  LPITEMIDLIST NewList = nullptr;
  // The parent folder does the renaming and returns a new relative id, because the old one still
  // describes the old name.
  const HRESULT R = Folder ? Folder->SetNameOf(nullptr, FPIDL.Get(), NewName.c_str(), SHGDN_NORMAL, &NewList) : E_FAIL;
  // Success without a new id also counts as failure, as there would be nothing to replace FPIDL
  // with.
  if (FAILED(R) || !NewList) {
    ILFree(NewList);
    throw Exception(Format("Rename to %s failed", {NewName}));
  }
  ItemIdList Fresh(NewList);
  // Built from Fresh before Fresh is moved away, and before either field changes, so both lists
  // switch to the new name together.
  ItemIdList Full(FParent ? JoinIDLists(FParent->FFullPIDL.Get(), Fresh.Get()) : CloneIDList(Fresh.Get()));
  FPIDL = std::move(Fresh);
  FFullPIDL = std::move(Full);
  // Texts read under the old name (its type, for one) would be wrong for the new one.
  FDetails.clear();
  return true;
}

bool TspShellFolder::ExecuteDefault() {
  SHELLEXECUTEINFOW Info;
  // Makes the shell start the item from its id list, so items without a path can be opened too.
  Info.fMask = SEE_MASK_INVOKEIDLIST;
  Info.hwnd = Application ? Application->Handle() : nullptr;
  Info.lpIDList = FFullPIDL.Get();
  Info.nShow = SW_SHOW;
  return ShellExecuteExW(&Info);
}

TspShellFolder* RootFolderFromIDList(LPCITEMIDLIST ID) {
  ComPtr<IShellFolder> Desktop = DesktopIShellFolder();
  ComPtr<IShellFolder> SF;
  BindShellFolder(Desktop.Get(), ID, nullptr, SF);
  // Without a folder of its own the root uses the Desktop's, so ShellFolder() has something to
  // enumerate.
  if (!SF) SF = Desktop;
  // ID is absolute, which here equals relative to the Desktop. The caller owns the result.
  return TspShellFolder::Create(DesktopItem(), SF, ID);
}

TspShellFolder* ResolveRootFolder(TspShellFolder* RootFolder, const TRoot& OldRoot, TRoot& NewRoot) {
  ItemIdList List;
  // An empty root name takes neither branch below and so ends as a failure.
  HRESULT R = E_FAIL;
  const RootFolderName* Named = nullptr;
  for (const RootFolderName& N : kRootFolderNames)
    if (SameText(N.Name, NewRoot)) Named = &N;
  if (Named) {
    R = SHGetSpecialFolderLocation(nullptr, Named->FolderId, List.Put());
  } else if (!NewRoot.empty()) {
    // No drive letters here: a name ending in ":" is a folder name like any other.
    ComPtr<IShellFolder> Desktop = DesktopIShellFolder();
    ULONG Eaten = 0;
    R = Desktop->ParseDisplayName(nullptr, nullptr, NewRoot.c_str(), &Eaten, List.Put(), nullptr);
  }
  if (FAILED(R) || !List.Get()) {
    // The message is put together before NewRoot is set back, otherwise it would name the old
    // root.
    const String Message = Format("Error setting path: \"%s\"", {NewRoot});
    // NewRoot is the caller's own variable: RefillEntries passes FRoot, so the box has its former
    // root again when the exception arrives.
    NewRoot = OldRoot;
    throw Exception(Message);
  }
  TspShellFolder* Result = RootFolderFromIDList(List.Get());
  // Freed only once the new root exists, so a failure above leaves the caller's object untouched.
  // RefillEntries passes null and frees its old root itself.
  FreeObject(RootFolder);
  return Result;
}

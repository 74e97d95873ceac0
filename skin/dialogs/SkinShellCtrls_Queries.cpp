// Shell queries of the views: icons, enumeration, display names and interface look-ups.
#include <cctype>
#include <cstring>

#include "platform/win/ShellFileInfo.h"
#include "skin/dialogs/SkinShellCtrls.h"

using vantrel::win::ComPtr;

// Asks the shell about items: their icon index, whether a folder has content, their display text
// and the interfaces they offer. Display names go from the folder's STRRET through StrRetText,
// which turns its three forms into one String. The interface look-ups try several sources in turn
// and go on when a call fails or succeeds without a pointer; they depend on the Desktop folder,
// whose own failure is raised as an exception and not returned as a result code.
Integer SystemIconIndex(LPCITEMIDLIST Absolute, bool Large, bool Open) {
  SHFILEINFO Info;
  UINT Flags = SHGFI_PIDL | SHGFI_SYSICONINDEX;
  if (Open) Flags |= SHGFI_OPENICON;
  if (!Large) Flags |= SHGFI_SMALLICON;
  SHGetFileInfoW(reinterpret_cast<LPCSTR>(Absolute), 0, &Info, sizeof Info, Flags);
  return Info.iIcon;
}

bool FolderHasItems(IShellFolder* Folder, DWORD Flags) {
  if (!Folder) return false;
  struct ErrorModeScope {
    // Keeps the system from showing its critical error box, as for a drive without a disk, while
    // the folder is read. The destructor puts the old mode back on every return below.
    UINT Old = SetErrorMode(SEM_FAILCRITICALERRORS);
    ~ErrorModeScope() { SetErrorMode(Old); }
  } Mode;
  ComPtr<IEnumIDList> Enum;
  if (FAILED(Folder->EnumObjects(nullptr, Flags, Enum.Put())) || !Enum) return false;
  LPITEMIDLIST Item = nullptr;
  ULONG Fetched = 0;
  const HRESULT R = Enum->Next(1, &Item, &Fetched);
  // Takes ownership of the fetched id, which is needed only as proof that an item exists, so that
  // it is freed on return.
  vantrel::win::ItemIdList Owned(Item);
  // Next answers S_FALSE when it runs out of items, and SUCCEEDED would accept that as well; only
  // S_OK means that one item was fetched.
  return R == S_OK;
}

// The shift moves the set's bits to where the shell's SHCONTF flags begin: bit 0 becomes 0x20, bit
// 1 becomes 0x40 and bit 2 becomes 0x80. The order of the set's members therefore has to match the
// order of those flags.
DWORD EnumerationFlags(TShellObjectTypes Types) { return static_cast<DWORD>(Types.Bits() << 5); }

String StrRetText(LPCITEMIDLIST List, STRRET& Ret) {
  String Text;
  switch (Ret.uType) {
    case STRRET_WSTR:
      if (Ret.pOleStr) {
        Text = Ret.pOleStr;
        CoTaskMemFree(Ret.pOleStr);
        // The string was the receiver's to free; clearing the pointer keeps a second pass over the
        // same Ret from freeing it again.
        Ret.pOleStr = nullptr;
      }
      break;
    case STRRET_OFFSET:
      if (List) {
        uint16_t Count;
        std::memcpy(&Count, List, sizeof Count);
        // The offset counts from the start of List, and the text may not run past its first
        // record: a count of 40 with offset 12 takes 28 bytes. An offset at or beyond the count
        // leaves the text empty.
        if (Ret.uOffset < Count)
          Text.assign(reinterpret_cast<const char*>(List) + Ret.uOffset, Count - Ret.uOffset);
      }
      break;
    case STRRET_CSTR:
      // The length is bounded by the buffer, so a text that fills it without a final zero is not
      // read past its end.
      Text.assign(Ret.cStr, strnlen(Ret.cStr, sizeof Ret.cStr));
      break;
    default:
      break;
  }
  // Only a text that starts with "?" and a digit is changed, and it then loses every "?":
  // "?12?:?34" becomes "12:34", while "?abc" stays as it is.
  if (Text.size() >= 2 && Text[0] == '?' && std::isdigit(static_cast<unsigned char>(Text[1]))) {
    String Kept;
    for (char C : Text)
      if (C != '?') Kept += C;
    Text = Kept;
  }
  return Text;
}

String GetShellDisplayName(IShellFolder* Folder, LPCITEMIDLIST List, DWORD Flags) {
  if (!Folder) return "parentfolder = nil";
  STRRET Ret;
  if (FAILED(Folder->GetDisplayNameOf(List, Flags, &Ret))) return String();
  String Name = StrRetText(List, Ret);
  // A name starting with "::{" is a class id in parsing form and not a readable name, so the
  // folder is asked again for the normal one, whatever Flags were given.
  if (Name.rfind("::{", 0) == 0) {
    STRRET Normal;
    Folder->GetDisplayNameOf(List, SHGDN_NORMAL, &Normal);
    Name = StrRetText(List, Normal);
  }
  return Name;
}

namespace {

// The look-up chain of one interface: bind, the item's UI object, the folder's view
// object, and last the Desktop's bind.
template <class I>
HRESULT BindShellInterfaceChain(IShellFolder* Folder, LPCITEMIDLIST List, HWND Owner, REFIID Iid, ComPtr<I>& Out) {
  Out.Reset();
  // With a null Folder this value stands until the Desktop is tried, so the last step below runs
  // in that case too.
  HRESULT R = E_NOINTERFACE;
  if (Folder) {
    R = Folder->BindToObject(List, nullptr, Iid, Out.PutVoid());
    if (FAILED(R) || !Out) R = Folder->GetUIObjectOf(Owner, 1, &List, Iid, nullptr, Out.PutVoid());
    if (FAILED(R) || !Out) R = Folder->CreateViewObject(Owner, Iid, Out.PutVoid());
  }
  if (FAILED(R) || !Out) {
    ComPtr<IShellFolder> Desktop = DesktopIShellFolder();
    R = Desktop->BindToObject(List, nullptr, Iid, Out.PutVoid());
    if (FAILED(R)) Out.Reset();
  }
  return R;
}

}  // namespace

HRESULT BindShellFolder(IShellFolder* Folder, LPCITEMIDLIST List, HWND Owner, ComPtr<IShellFolder>& Out) {
  return BindShellInterfaceChain(Folder, List, Owner, IID_IShellFolder, Out);
}

HRESULT BindShellDetails(IShellFolder* Folder, LPCITEMIDLIST List, HWND Owner, ComPtr<IShellDetails>& Out) {
  return BindShellInterfaceChain(Folder, List, Owner, IID_IShellDetails, Out);
}

// Every folder of this system may have the extended interface: there is no older system
// version to rule it out for.
HRESULT BindShellFolder2(IShellFolder* Folder, LPCITEMIDLIST List, HWND Owner, ComPtr<IShellFolder2>& Out) {
  // The order differs from the chain above: the Desktop's bind comes first, then Folder's UI
  // object, then Folder's bind. With a null Folder the Desktop's answer is final.
  Out.Reset();
  ComPtr<IShellFolder> Desktop = DesktopIShellFolder();
  HRESULT R = Desktop->BindToObject(List, nullptr, IID_IShellFolder2, Out.PutVoid());
  if ((FAILED(R) || !Out) && Folder) {
    R = Folder->GetUIObjectOf(Owner, 1, &List, IID_IShellFolder2, nullptr, Out.PutVoid());
    if (FAILED(R) || !Out) R = Folder->BindToObject(List, nullptr, IID_IShellFolder2, Out.PutVoid());
  }
  if (FAILED(R)) Out.Reset();
  return R;
}

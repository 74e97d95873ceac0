// The folder list: "/" and each ancestor (opened folders), the current folder, its sorted
// sub-folders (closed folders); opening an entry moves the process's current folder there
// and tells the linked file list and label.
#include <algorithm>

#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SysEnv.h"
#include "platform/rtl/Utf8.h"
#include "platform/win/Volumes.h"
#include "skin/core/drawing/SPUtils.h"
#include "skin/dialogs/SkinFileCtrl.h"

namespace {

std::unique_ptr<TBitmap> FolderResourceBitmap(const char* Name) {
  auto B = std::make_unique<TBitmap>();
  B->LoadFromResourceName(nullptr, Name);
  B->SetTransparent(true);
  return B;
}

}  // namespace

// The three bitmaps are icons and tags at once: every entry carries a pointer to one of them, and
// GetItemPath compares it to tell sub-folders, the current folder and ancestors apart.
TspSkinDirectoryListBox::TspSkinDirectoryListBox(TComponent* AOwner)
    : TspSkinListBox(AOwner),
      ClosedBMP(FolderResourceBitmap("SP_CLOSEDFOLDER")),
      OpenedBMP(FolderResourceBitmap("SP_OPENFOLDER")),
      CurrentBMP(FolderResourceBitmap("SP_CURRENTFOLDER")) {
  OnDrawItem = [this](TCanvas* C, Integer Index, Integer W, Integer H, const TRect& R, TOwnerDrawState State) {
    DrawItem(C, Index, W, H, R, State);
  };
  SetWidth(145);
  // Unsorted, because an ancestor's index is also its depth; BuildList sorts the sub-folders
  // separately.
  SetSorted(false);
  FDirectory = GetCurrentDir();
}

TspSkinDirectoryListBox::~TspSkinDirectoryListBox() = default;

void TspSkinDirectoryListBox::CreateWnd() {
  TspSkinListBox::CreateWnd();
  // BuildList selects the current folder's entry (at "/" the folder's level would pick
  // its first sub-folder instead).
  BuildList();
}

void TspSkinDirectoryListBox::Loaded() {
  TspSkinListBox::Loaded();
  if (!ComponentState().Contains(csDesigning)) return;
  FDirectory = GetCurrentDir();
  BuildList();
}

String TspSkinDirectoryListBox::Drive() const {
  vantrel::win::Volume V;
  return vantrel::win::VolumeOfPath(FDirectory, V) ? V.MountPoint : String();
}

String TspSkinDirectoryListBox::DisplayCase(const String& S) const {
  return FPreserveCase || FCaseSensitive ? S : LowerCase(S);
}

// FCaseSensitive is what the last BuildList found for the volume, so the same two names may
// compare differently after a move to another volume.
Integer TspSkinDirectoryListBox::FileCompareText(const String& A, const String& B) const {
  return FCaseSensitive ? CompareStr(A, B) : CompareStr(LowerCase(A), LowerCase(B));
}

void TspSkinDirectoryListBox::MoveTo(const String& Target) {
  // The process may have moved elsewhere meanwhile; going back to this list's folder first makes a
  // relative Target resolve from there.
  if (DirectoryExists(FDirectory)) SetCurrentDir(FDirectory);
  ChDir(Target);
  FDirectory = GetCurrentDir();
}

void TspSkinDirectoryListBox::SetDrive(const String& NewDrive) {
  // Drive() is worked out from FDirectory, so choosing the volume the list is already on keeps the
  // folder instead of jumping to the mount point.
  if (NewDrive == Drive()) return;
  if (!NewDrive.empty() && SetCurrentDir(NewDrive)) FDirectory = GetCurrentDir();
  // Inside SetDirectory this is only a halfway stop, and SetDirectory itself rebuilds and notifies
  // once the final folder is reached.
  if (!FInSetDir) {
    BuildList();
    Change();
  }
}

// Accepts a folder or a file path; ProcessPath answers with an absolute folder and its volume. If
// the volume differs, the drive box moves first, and its SetDrive calls this list's SetDrive while
// FInSetDir is set.
void TspSkinDirectoryListBox::SetDirectory(const String& NewDirectory) {
  if (NewDirectory.empty() || FileCompareText(NewDirectory, FDirectory) == 0) return;
  String NewDrive, DirPart, FilePart;
  ProcessPath(NewDirectory, NewDrive, DirPart, FilePart);
  if (NewDrive != Drive()) {
    FInSetDir = true;
    try {
      if (FDriveCombo)
        FDriveCombo->SetDrive(NewDrive);
      else
        SetDrive(NewDrive);
    } catch (...) {
      // Left set after a failure, the flag would make later SetDrive calls move the folder without
      // rebuilding the list.
      FInSetDir = false;
      throw;
    }
    FInSetDir = false;
  }
  MoveTo(DirPart);
  BuildList();
  Change();
}

void TspSkinDirectoryListBox::BuildList() {
  if (!ListBox) return;
  FStopUpDateHScrollBar = true;
  Items()->BeginUpdate();
  Integer Current = -1;
  try {
    Items()->Clear();
    DWORD Flags = 0;
    const String Root = Drive();
    // The case flags must be known before any name is added, since DisplayCase uses them. If the
    // volume cannot be queried, names are shown as stored and compared exactly.
    if (GetVolumeInformation(Root.c_str(), nullptr, 0, nullptr, nullptr, &Flags, nullptr, 0)) {
      FCaseSensitive = (Flags & FILE_CASE_SENSITIVE_SEARCH) != 0;
      FPreserveCase = FCaseSensitive || (Flags & FILE_CASE_PRESERVED_NAMES) != 0;
    } else {
      FCaseSensitive = FPreserveCase = true;
    }
    // "/" first, then each part of the path; the last part is the current folder.
    Items()->AddObject("/", FDirectory == "/" ? CurrentBMP.get() : OpenedBMP.get());
    if (FDirectory != "/") {
      String Rest = FDirectory.substr(1);
      // "/srv/media/films" adds "srv" and "media" as opened folders; the remaining "films" becomes
      // the current folder, at index 3.
      for (size_t Slash = Rest.find(PathDelim); Slash != String::npos; Slash = Rest.find(PathDelim)) {
        Items()->AddObject(DisplayCase(Rest.substr(0, Slash)), OpenedBMP.get());
        Rest.erase(0, Slash + 1);
      }
      Items()->AddObject(DisplayCase(Rest), CurrentBMP.get());
    }
    Current = Items()->Count() - 1;
    TStringList Subs;
    TSearchRec SR;
    if (FindFirst(SlashSep(FDirectory, "*.*"), faDirectory, SR) == 0) {
      do {
        if ((SR.Attr & faDirectory) != 0 && SR.Name != "." && SR.Name != "..") Subs.Add(SR.Name);
      } while (FindNext(SR) == 0);
      FindClose(SR);
    }
    Subs.Sort();
    for (Integer I = 0; I < Subs.Count(); ++I) Items()->AddObject(DisplayCase(Subs.Get(I)), ClosedBMP.get());
  } catch (...) {
    Items()->EndUpdate();
    FStopUpDateHScrollBar = false;
    throw;
  }
  Items()->EndUpdate();
  FStopUpDateHScrollBar = false;
  // Selecting needs a window. Without one only the entries are filled in, and CreateWnd runs
  // BuildList again later.
  if (HandleAllocated()) {
    SetItemIndex(Current);
    UpDateScrollBar();
  }
}

void TspSkinDirectoryListBox::DrawItem(TCanvas* Cnvs, Integer Index, Integer, Integer, const TRect& TxtRect,
                                       TOwnerDrawState) {
  if (Index < 0 || Index >= Items()->Count()) return;
  const Integer Scroll = ListBox->HorizontalExtentValue();
  Integer Indent = Index * 4 + 2;
  Integer BmpWidth = 16;
  if (auto* Bmp = dynamic_cast<TBitmap*>(Items()->Objects(Index))) {
    // In "/a/b" the entries "/", "a" and "b" are indented by 2, 6 and 10 pixels, and every
    // sub-folder by 2 * 4 + 6 = 14, whatever its index.
    if (Bmp == ClosedBMP.get()) Indent = DirLevel(FDirectory) * 4 + 6;
    BmpWidth = Bmp->Width();
    Cnvs->Draw(TxtRect.Left + Indent - Scroll, (TxtRect.Top + TxtRect.Bottom - Bmp->Height()) / 2, Bmp);
  }
  Cnvs->Brush()->SetStyle(bsClear);
  DrawVCenteredTextAt(Cnvs, Items()->Get(Index), TxtRect, Indent + BmpWidth + 4 - Scroll);
}

// Uses the same indent, icon width and gap as DrawItem; change both together, or the reported
// width no longer matches what is drawn.
Integer TspSkinDirectoryListBox::GetItemTextWidth(Integer Index, TCanvas* Canvas) {
  Integer Indent = Index * 4 + 2;
  Integer BmpWidth = 16;
  if (auto* Bmp = dynamic_cast<TBitmap*>(Items()->Objects(Index))) {
    if (Bmp == ClosedBMP.get()) Indent = DirLevel(FDirectory) * 4 + 6;
    BmpWidth = Bmp->Width();
  }
  return TspSkinListBox::GetItemTextWidth(Index, Canvas) + Indent + BmpWidth + 4;
}

String TspSkinDirectoryListBox::GetItemPath(Integer Index) {
  if (Index < 0 || Index >= Items()->Count()) return String();
  if (Index == 0) return "/";
  TObject* Kind = Items()->Objects(Index);
  if (Kind == ClosedBMP.get()) return SlashSep(FDirectory, Items()->Get(Index));
  if (Kind == CurrentBMP.get()) return FDirectory;
  // An ancestor: the path up to its own "/" (the (Index + 1)-th one).
  size_t Slash = 0;
  // With "/a/b/c" and Index 2 the passes find the slashes at 0, 2 and 4, so the answer is the
  // first 4 characters, "/a/b". Cutting FDirectory keeps the real spelling, which DisplayCase may
  // have lowered in the entries.
  for (Integer Seen = 0; Seen <= Index && Slash != String::npos; ++Seen)
    Slash = FDirectory.find(PathDelim, Seen == 0 ? 0 : Slash + 1);
  return Slash == String::npos ? FDirectory : FDirectory.substr(0, Slash);
}

// With nothing selected the path is empty, and on the current folder it equals FDirectory;
// SetDirectory ignores both.
void TspSkinDirectoryListBox::OpenCurrent() { SetDirectory(GetItemPath(ItemIndex())); }

// Rereads the sub-folders without moving. A linked file list already on this folder ignores the
// call from Change, so its names are not read again.
void TspSkinDirectoryListBox::UpdateList() {
  BuildList();
  Change();
}

void TspSkinDirectoryListBox::ListBoxDblClick() {
  TspSkinListBox::ListBoxDblClick();
  OpenCurrent();
}

void TspSkinDirectoryListBox::ListBoxKeyPress(char32_t& Key) {
  TspSkinListBox::ListBoxKeyPress(Key);
  if (Key == U'\r') OpenCurrent();
}

void TspSkinDirectoryListBox::Change() {
  if (FFileList) FFileList->SetDirectory(FDirectory);
  ShowDirLabel();
  if (OnChange) OnChange(this);
}

void TspSkinDirectoryListBox::ShowDirLabel() {
  if (!FDirLabel) return;
  FDirLabel->ApplyTextFont();
  // The width of an auto-sized label follows its caption, so the limit is taken from this list box
  // instead.
  const Integer W = FDirLabel->AutoSize() ? Width() : FDirLabel->Width();
  FDirLabel->SetCaption(MinimizeName(FDirectory, FDirLabel->Canvas(), W));
}

void TspSkinDirectoryListBox::SetDirLabel(TspSkinStdLabel* Value) {
  if (FDirLabel) FDirLabel->RemoveFreeNotification(this);
  FDirLabel = Value;
  if (FDirLabel) FDirLabel->FreeNotification(this);
  ShowDirLabel();
}

void TspSkinDirectoryListBox::SetFileList(TspSkinFileListBox* Value) {
  if (FFileList) {
    // The link is held at both ends. Without this the old file list would still send typed paths
    // to this folder list.
    FFileList->FDirList = nullptr;
    FFileList->RemoveFreeNotification(this);
  }
  FFileList = Value;
  if (FFileList) {
    FFileList->FDirList = this;
    FFileList->FreeNotification(this);
  }
}

void TspSkinDirectoryListBox::Notification(TComponent* AComponent, TOperation Operation) {
  TspSkinListBox::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FFileList) FFileList = nullptr;
  if (AComponent == FDriveCombo) FDriveCombo = nullptr;
  if (AComponent == FDirLabel) FDirLabel = nullptr;
}

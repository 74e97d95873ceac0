// The file list: the sorted names of its folder that match Mask and FileType (folders in
// brackets), the selection mirrored into a linked edit, and typed paths taken apart.
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysEnv.h"
#include "platform/rtl/Utf8.h"
#include "platform/ui/Forms.h"
#include "platform/win/ListBox.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Volumes.h"
#include "skin/dialogs/SkinFileCtrl.h"

namespace {

// The attribute bit each kind of entry stands for (none for spftNormal).
constexpr struct {
  TspFileAttr Kind;
  Integer Bit;
} kFileAttrBits[] = {{spftReadOnly, faReadOnly}, {spftHidden, faHidden},     {spftSystem, faSysFile},
                     {spftVolumeID, faVolumeID}, {spftDirectory, faDirectory}, {spftArchive, faArchive}};

// From this many entries on, reading shows the hourglass.
constexpr Integer kHourGlassEntries = 100;

// Restores the screen cursor when the scope ends.
class TScreenCursorKeeper {
 public:
  TScreenCursorKeeper() : FSaved(Screen->Cursor()) {}
  ~TScreenCursorKeeper() { Screen->SetCursor(FSaved); }
  TScreenCursorKeeper(const TScreenCursorKeeper&) = delete;
  TScreenCursorKeeper& operator=(const TScreenCursorKeeper&) = delete;

 private:
  TCursor FSaved;
};

}  // namespace

TspSkinFileListBox::TspSkinFileListBox(TComponent* AOwner) : TspSkinListBox(AOwner) {
  SetWidth(145);
  FDirectory = GetCurrentDir();
  SetMultiSelect(false);
  // The list box puts the names in order as they are added, so ReadFileNames does no sorting of
  // its own.
  SetSorted(true);
}

TspSkinFileListBox::~TspSkinFileListBox() = default;

void TspSkinFileListBox::CreateWnd() {
  TspSkinListBox::CreateWnd();
  ReadFileNames();
}

void TspSkinFileListBox::Loaded() {
  TspSkinListBox::Loaded();
  if (!ComponentState().Contains(csDesigning)) return;
  FDirectory = GetCurrentDir();
  ReadFileNames();
}

String TspSkinFileListBox::Drive() const {
  vantrel::win::Volume V;
  return vantrel::win::VolumeOfPath(FDirectory, V) ? V.MountPoint : String();
}

void TspSkinFileListBox::SetDrive(const String& NewDrive) {
  if (NewDrive != Drive()) ApplyFilePath(NewDrive);
}

void TspSkinFileListBox::SetDirectory(const String& NewDirectory) {
  // Names that differ only in case are different folders here.
  if (NewDirectory == FDirectory) return;
  // Returning to the list's own folder first makes a relative NewDirectory resolve from there, not
  // from wherever the process has moved since.
  if (DirectoryExists(FDirectory)) SetCurrentDir(FDirectory);
  ChDir(NewDirectory);
  FDirectory = GetCurrentDir();
  ReadFileNames();
}

void TspSkinFileListBox::SetMask(const String& Value) {
  if (Value == FMask) return;
  FMask = Value;
  ReadFileNames();
}

void TspSkinFileListBox::SetFileType(TspFileType Value) {
  if (Value == FFileType) return;
  FFileType = Value;
  ReadFileNames();
}

// Refills the list from the disk. Before the window exists it does nothing, so folder, mask and
// type can be set early and CreateWnd does the first read.
void TspSkinFileListBox::ReadFileNames() {
  if (!HandleAllocated() || !ListBox) return;
  Integer AttrMask = 0;
  for (const auto& A : kFileAttrBits)
    if (FFileType.Contains(A.Kind)) AttrMask |= A.Bit;
  // The patterns carry no folder and are searched in the process's current folder, so that has to
  // be this list's folder first.
  ChDir(FDirectory);
  Clear();
  {
    TScreenCursorKeeper Cursor;
    // The patterns of Mask, split at ";"; blanks around each are not part of it ("*.mp4; *.ts").
    for (size_t Start = 0;;) {
      // For "*.mp4; *.ts" the ";" is at 5, giving "*.mp4"; the next round starts at 6 and trims "
      // *.ts". Empty parts, as after a closing ";", are skipped.
      const size_t Semi = FMask.find(';', Start);
      const String Pattern = Trim(FMask.substr(Start, Semi == String::npos ? String::npos : Semi - Start));
      TSearchRec SR;
      if (!Pattern.empty() && FindFirst(Pattern, AttrMask, SR) == 0) {
        do {
          // Without spftNormal an entry needs at least one of the chosen attributes: with only
          // spftHidden, a file that is not hidden is left out. The continue goes on to FindNext,
          // so the search still advances.
          if (!FFileType.Contains(spftNormal) && (SR.Attr & AttrMask) == 0) continue;
          Items()->Add((SR.Attr & faDirectory) != 0 ? Format("[%s]", {SR.Name}) : SR.Name);
          // Testing for equality sets the cursor once, when entry 101 is added, and not again for
          // each later one.
          if (Items()->Count() == kHourGlassEntries + 1) Screen->SetCursor(crHourGlass);
        } while (FindNext(SR) == 0);
        FindClose(SR);
      }
      if (Semi == String::npos) break;
      Start = Semi + 1;
    }
  }
  Change();
}

// An index alone is not enough: the entry must also be selected, otherwise the answer is empty and
// Change shows the mask.
String TspSkinFileListBox::SelectedText() {
  const Integer I = ItemIndex();
  if (I >= 0 && I < Items()->Count() && Selected(I)) return Items()->Get(I);
  return String();
}

String TspSkinFileListBox::FileName() {
  const String S = SelectedText();
  return S.empty() ? String() : SlashSep(FDirectory, S);
}

void TspSkinFileListBox::SetFileName(const String& NewFile) {
  if (LowerCase(SelectedText()) == LowerCase(NewFile)) return;
  Integer Found = -1;
  // Starting at -1 searches the whole list for the full text. Without a match the selection is
  // cleared, and Change puts the mask into the edit.
  if (ListBox->HandleAllocated())
    Found = static_cast<Integer>(SendMessage(ListBox->Handle(), LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                             reinterpret_cast<LPARAM>(NewFile.c_str())));
  SetItemIndex(Found < 0 ? -1 : Found);
  Change();
}

void TspSkinFileListBox::ApplyFilePath(const String& EditText) {
  if (EditText.empty() || EditText == FileName()) return;  // case counts in file names here
  String NewDrive, DirPart, FilePart;
  ProcessPath(EditText, NewDrive, DirPart, FilePart);
  // A linked folder list gets the whole text and moves this list through its own Change.
  // ProcessPath has put the current folder back, so a relative text is split there from the same
  // starting point.
  if (FDirList)
    FDirList->SetDirectory(EditText);
  else
    SetDirectory(DirPart);
  if (FilePart.find_first_of("*?") != String::npos) {
    SetMask(FilePart);
  } else if (!FilePart.empty()) {
    SetFileName(FilePart);
    // The file exists but the current mask or type hides it, so its own name becomes the mask and
    // the selection is tried again.
    if (FileExists(FilePart) && SelectedText().empty()) {
      SetMask(FilePart);
      SetFileName(FilePart);
    }
  }
}

void TspSkinFileListBox::UpdateList() { ReadFileNames(); }

void TspSkinFileListBox::Change() {
  // Remembered so that ListBoxClick reports a click only when it moved the selection.
  FLastSel = ItemIndex();
  if (FFileEdit) {
    const String S = SelectedText();
    FFileEdit->SetText(S.empty() ? FMask : S);
    FFileEdit->SelectAll();
  }
  if (OnChange) OnChange(this);
}

void TspSkinFileListBox::ListBoxClick() {
  TspSkinListBox::ListBoxClick();
  if (ItemIndex() != FLastSel) Change();
}

void TspSkinFileListBox::SetFileEdit(TCustomEdit* Value) {
  if (FFileEdit) FFileEdit->RemoveFreeNotification(this);
  FFileEdit = Value;
  if (!FFileEdit) return;
  FFileEdit->FreeNotification(this);
  const String S = SelectedText();
  FFileEdit->SetText(S.empty() ? FMask : S);
}

void TspSkinFileListBox::Notification(TComponent* AComponent, TOperation Operation) {
  TspSkinListBox::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Each of these may be destroyed before the list; clearing the pointer keeps Change and
  // ApplyFilePath from using it afterwards.
  if (AComponent == FFileEdit) FFileEdit = nullptr;
  if (AComponent == FDirList) FDirList = nullptr;
  if (AComponent == FFilterCombo) FFilterCombo = nullptr;
}

/*
 * Builds shell item records from file-system data and turns a chain of records back into a path.
 * Both ways of reading a folder's child end in ReadRecordAt, which fills in the details and
 * derives the attribute bits; Home, Computer and volumes start from fixed attribute sets instead.
 * ShellRecordsPath goes the other way, taking its start from the first one or two records and
 * joining on the names after them. RenameShellItem stands apart and turns errno values into
 * HRESULTs.
 */
#include "platform/win/ShellItemRecords.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/rtl/FileUtils.h"
#include "platform/win/ShellFolder.h"

namespace vantrel::win {

namespace {

int64_t RecordBirthTime(const std::string& Path, const struct stat& St) {
  struct statx X {};
  // Flags of 0 follow links, as the callers' stat did. The mask is tested too, because statx can
  // succeed without supplying a birth time.
  if (statx(AT_FDCWD, Path.c_str(), 0, STATX_BTIME, &X) == 0 && (X.stx_mask & STATX_BTIME))
    return X.stx_btime.tv_sec;
  return St.st_ctime;
}

void FillFromStat(ShellItemRecord& R, const std::string& Path, const struct stat& St) {
  R.Mode = St.st_mode;
  R.Size = static_cast<uint64_t>(St.st_size);
  R.Modified = St.st_mtime;
  R.Created = RecordBirthTime(Path, St);
}

// Where is what statx looks up: a bare name relative to FolderFd, or a full path with AT_FDCWD.
// Name is only stored and tested for a leading dot. R is untouched when the item cannot be read.
bool ReadRecordAt(int FolderFd, const char* Where, const std::string& Name, bool FolderWritable, ShellItemRecord& R) {
  // One statx gives the item's own kind, its details and its birth time; a link is read
  // again through to what it points at.
  constexpr unsigned Wanted = STATX_BASIC_STATS | STATX_BTIME;
  struct statx L {}, St {};
  if (statx(FolderFd, Where, AT_SYMLINK_NOFOLLOW, Wanted, &L) != 0) return false;
  const bool Link = S_ISLNK(L.stx_mode);
  const bool Target = Link && statx(FolderFd, Where, 0, Wanted, &St) == 0;
  if (!Target) St = L;  // a dangling link stands for itself
  R = ShellItemRecord();
  R.Name = Name;
  const bool Dir = S_ISDIR(St.stx_mode);
  R.Kind = Dir ? ShellItemKind::Folder : ShellItemKind::File;
  R.Mode = St.stx_mode;
  R.Size = St.stx_size;
  R.Modified = St.stx_mtime.tv_sec;
  // The birth time of what the name leads to; a dangling link gives its change time.
  const bool Born = (!Link || Target) && (St.stx_mask & STATX_BTIME);
  R.Created = Born ? St.stx_btime.tv_sec : St.stx_ctime.tv_sec;
  ULONG A = SFGAO_FILESYSTEM | SFGAO_CANCOPY | SFGAO_CANLINK | SFGAO_HASPROPSHEET;
  if (Dir) A |= SFGAO_FOLDER | SFGAO_FILESYSANCESTOR | SFGAO_DROPTARGET;
  // Moving, renaming and deleting change the folder's entries, so they depend on the folder's
  // permissions and not on the item's.
  if (FolderWritable) A |= SFGAO_CANMOVE | SFGAO_CANRENAME | SFGAO_CANDELETE;
  if (Link) A |= SFGAO_LINK;
  // Set only when neither owner, group nor others have a write bit: 0444 gives it, 0644 does not.
  if ((St.stx_mode & 0222) == 0) A |= SFGAO_READONLY;
  if (!Name.empty() && Name[0] == '.') A |= SFGAO_GHOSTED;
  R.Attributes = A;
  return true;
}

}  // namespace

std::string JoinShellPath(const std::string& Folder, const std::string& Name) {
  return Folder == "/" ? "/" + Name : Folder + "/" + Name;
}

// Trimming stops at one character, so a home of "/" stays "/", while "/home/user//" becomes
// "/home/user".
std::string ShellHomePath() {
  std::string H = GetEnvironmentVariable("HOME");
  while (H.size() > 1 && H.back() == '/') H.pop_back();
  return H;
}

bool ShellFolderWritable(const std::string& Folder) { return access(Folder.c_str(), W_OK | X_OK) == 0; }

bool ReadShellRecordAt(int FolderFd, const std::string& Name, bool FolderWritable, ShellItemRecord& R) {
  return ReadRecordAt(FolderFd, Name.c_str(), Name, FolderWritable, R);
}

bool ReadShellRecord(const std::string& Folder, const std::string& Name, ShellItemRecord& R) {
  return ReadRecordAt(AT_FDCWD, JoinShellPath(Folder, Name).c_str(), Name, ShellFolderWritable(Folder), R);
}

bool HomeShellRecord(ShellItemRecord& R) {
  const std::string Home = ShellHomePath();
  struct stat St {};
  if (Home.empty() || Home[0] != '/' || stat(Home.c_str(), &St) != 0 || !S_ISDIR(St.st_mode)) return false;
  R = ShellItemRecord();
  R.Kind = ShellItemKind::Home;
  R.Name = "Home";
  FillFromStat(R, Home, St);
  R.Attributes = SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR | SFGAO_DROPTARGET | SFGAO_HASPROPSHEET;
  return true;
}

ShellItemRecord ComputerRecord() {
  ShellItemRecord R;
  R.Kind = ShellItemKind::Computer;
  R.Name = "Computer";
  // No SFGAO_FILESYSTEM here: Computer has no path of its own, only volumes below it that have
  // one.
  R.Attributes = SFGAO_FOLDER | SFGAO_FILESYSANCESTOR | SFGAO_HASPROPSHEET;
  return R;
}

ShellItemRecord VolumeShellRecord(const Volume& V) {
  ShellItemRecord R;
  R.Kind = ShellItemKind::Volume;
  R.Name = V.MountPoint;
  struct stat St {};
  // If the mount point cannot be read, the volume still gets a record, with mode, size and times
  // left at 0.
  if (stat(V.MountPoint.c_str(), &St) == 0) FillFromStat(R, V.MountPoint, St);
  R.Attributes = SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR | SFGAO_DROPTARGET | SFGAO_HASPROPSHEET |
                 SFGAO_CANLINK;
  if (V.Type == DRIVE_REMOVABLE || V.Type == DRIVE_CDROM) R.Attributes |= SFGAO_REMOVABLE;
  return R;
}

// Computer, volume "/", folder "usr" and file "a" build "/", "/usr" and then "/usr/a". Path may
// hold a partial result when the answer is false.
bool ShellRecordsPath(const std::vector<ShellItemRecord>& Chain, std::string& Path) {
  if (Chain.empty()) return false;
  size_t i = 0;
  if (Chain[0].Kind == ShellItemKind::Home) {
    Path = ShellHomePath();
    if (Path.empty()) return false;
    i = 1;
  } else if (Chain[0].Kind == ShellItemKind::Computer) {
    if (Chain.size() < 2 || Chain[1].Kind != ShellItemKind::Volume || Chain[1].Name.empty() ||
        Chain[1].Name[0] != '/')
      return false;
    Path = Chain[1].Name;
    i = 2;
  } else {
    return false;
  }
  for (; i < Chain.size(); ++i) {
    const ShellItemRecord& R = Chain[i];
    // A name such as ".." or one holding a '/' would lead the joined path out of its folder.
    if (!ShellChildRecordOk(R)) return false;
    Path = JoinShellPath(Path, R.Name);
  }
  return true;
}

bool ShellChildRecordOk(const ShellItemRecord& R) {
  return (R.Kind == ShellItemKind::Folder || R.Kind == ShellItemKind::File) && !R.Name.empty() && R.Name != "." &&
         R.Name != ".." && R.Name.find('/') == std::string::npos;
}

HRESULT RenameShellItem(const std::string& OldPath, const std::string& NewPath) {
  if (renameat2(AT_FDCWD, OldPath.c_str(), AT_FDCWD, NewPath.c_str(), RENAME_NOREPLACE) == 0) return S_OK;
  int E = errno;
  // EINVAL also comes back for moving a folder into itself; the plain rename then fails the same
  // way and the result is E_FAIL.
  if (E == EINVAL || E == ENOSYS) {
    // A file system without no-replace renames: look first.
    struct stat St {};
    // lstat, so that a dangling link at NewPath counts as existing.
    if (lstat(NewPath.c_str(), &St) == 0) return HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS);
    if (::rename(OldPath.c_str(), NewPath.c_str()) == 0) return S_OK;
    E = errno;
  }
  switch (E) {
    case EEXIST:
    case ENOTEMPTY: return HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS);
    case EACCES:
    case EPERM: return HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
    case ENOENT: return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    default: return E_FAIL;
  }
}

}  // namespace vantrel::win

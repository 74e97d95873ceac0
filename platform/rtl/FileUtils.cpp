// Files, folders, directory search, file-name parts, special folders and the private
// temporary folder.
#include "platform/rtl/FileUtils.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <pwd.h>
#include <random>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Utf8.h"

namespace fs = std::filesystem;

namespace vantrel::rtl::detail {

// An open directory search (FindFirst .. FindClose).
struct FindState {
  // Owned by this state and closed with it. Copies of a TSearchRec share one FindState, so they
  // also share one read position in the folder.
  DIR* Dir = nullptr;
  String Folder;  // with a trailing '/'
  String Mask;
  ~FindState() {
    if (Dir) closedir(Dir);
  }
};

}  // namespace vantrel::rtl::detail

namespace {

using vantrel::rtl::detail::FindState;

// Only the 26 ASCII letters change. Bytes of multi-byte UTF-8 characters pass through as they are,
// whatever the locale.
char LowerAscii(char C) { return (C >= 'A' && C <= 'Z') ? static_cast<char>(C - 'A' + 'a') : C; }

// N is the name, M the mask. For "abcbd" against "*bd" the star first takes nothing, then grows by
// one byte at each mismatch until "bd" lines up with the end of the name.
bool Match(const char* N, const char* M) {
  // Iterative wildcard match with one backtrack point: linear in practice.
  const char* StarM = nullptr;
  const char* StarN = nullptr;
  while (*N) {
    // Tested before the literal comparison, so a '*' in the mask is a wildcard even where the name
    // holds a '*' too. A later star replaces the saved pair, because an earlier one never needs to
    // be widened again.
    if (*M == '*') {
      StarM = ++M;
      StarN = N;
    } else if (*M == '?' || (*M && LowerAscii(*M) == LowerAscii(*N))) {
      ++M;
      ++N;
    } else if (StarM) {
      // Let the last star swallow one more byte and retry the mask from just behind it.
      M = StarM;
      N = ++StarN;
    } else {
      return false;
    }
  }
  while (*M == '*') ++M;
  // The name is used up, so the mask must be too, apart from stars, which also match nothing.
  return *M == 0;
}

// Local time of a file's modification, as TDateTime and as DOS packed date-time.
void FileTimes(const struct stat& St, TDateTime& Stamp, Integer& Dos) {
  // The fraction of a second is kept as a fraction of a day: 500000000 ns adds 0.5 / SecsPerDay.
  Stamp = UnixToLocalDateTime(static_cast<Int64>(St.st_mtim.tv_sec)) +
          St.st_mtim.tv_nsec / 1e9 / SecsPerDay;
  Dos = DateTimeToFileDate(Stamp);
}

// Attributes of a directory entry as the search reports them.
Integer AttrOf(const String& Name, const struct stat& St, bool IsLink) {
  Integer A = 0;
  if (S_ISDIR(St.st_mode)) A |= faDirectory;
  else A |= faArchive;
  // The length test spares "." and the comparison spares "..", so neither folder entry counts as
  // hidden.
  if (Name.size() > 1 && Name[0] == '.' && Name != "..") A |= faHidden;
  // Looks at the owner's write bit alone, not at whether this process may write.
  if (!(St.st_mode & S_IWUSR)) A |= faReadOnly;
  // Covers pipes, sockets and devices, and also a link without a target, for which the search
  // passes the link's own data.
  if (!S_ISDIR(St.st_mode) && !S_ISREG(St.st_mode)) A |= faSysFile;
  if (IsLink) A |= faSymLink;
  return A;
}

// HOME wins over the user database. The result is empty when neither gives a folder, and callers
// test for that before they append "/...".
String HomeDir() {
  String Home = GetEnvironmentVariable("HOME");
  if (Home.empty()) {
    if (const passwd* Pw = getpwuid(getuid())) Home = Pw->pw_dir ? Pw->pw_dir : "";
  }
  return ExcludeTrailingPathDelimiter(Home);
}

// A relative value in the variable is ignored, as the XDG base directory rules demand. Default is
// relative to the home folder.
String XdgDir(const char* Var, const char* Default) {
  String V = GetEnvironmentVariable(Var);
  if (!V.empty() && V[0] == '/') return ExcludeTrailingPathDelimiter(V);
  const String Home = HomeDir();
  return Home.empty() ? String() : Home + "/" + Default;
}

// The folder of an XDG user-dirs key (XDG_VIDEOS_DIR ...) from user-dirs.dirs, else Default
// under the home folder.
String UserDir(const char* Key, const char* Default) {
  const String Home = HomeDir();
  if (Home.empty()) return String();
  const String Config = XdgDir("XDG_CONFIG_HOME", ".config");
  // A missing file needs no test of its own: the first getline fails and the default below is
  // used.
  std::ifstream In(Config + "/user-dirs.dirs");
  String Line;
  const String Prefix = String(Key) + "=";
  while (std::getline(In, Line)) {
    Line = Trim(Line);
    // Prefix includes the '=', so a longer key with the same beginning does not match. A commented
    // line fails as well, since it starts with '#'.
    if (Line.compare(0, Prefix.size(), Prefix) != 0) continue;
    String V = Line.substr(Prefix.size());
    if (V.size() >= 2 && V.front() == '"' && V.back() == '"') V = V.substr(1, V.size() - 2);
    // Values are "$HOME/..." or absolute; backslash escapes are allowed.
    String Unescaped;
    for (size_t i = 0; i < V.size(); ++i) {
      // Drops the backslash and keeps the character behind it. A backslash at the very end has
      // nothing to escape and stays.
      if (V[i] == '\\' && i + 1 < V.size()) ++i;
      Unescaped += V[i];
    }
    // With the home folder /home/x, "$HOME/Videos" becomes "/home/x/Videos".
    if (Unescaped.compare(0, 5, "$HOME") == 0) Unescaped = Home + Unescaped.substr(5);
    // A value that is still relative is passed over and the scan goes on, so the first usable line
    // for the key wins.
    if (!Unescaped.empty() && Unescaped[0] == '/') return ExcludeTrailingPathDelimiter(Unescaped);
  }
  return Home + "/" + Default;
}

// The private temporary folder, made once and removed by the process that made it.
class TTempFolder {
 public:
  TTempFolder() {
    String Base = GetEnvironmentVariable("TMPDIR");
    if (Base.empty() || !DirectoryExists(Base)) Base = "/tmp";
    String Template = IncludeTrailingPathDelimiter(Base) + "vantrel-XXXXXX";
    // mkdtemp overwrites the six X's in place, so Template must be a writable buffer and holds the
    // real name afterwards.
    if (!mkdtemp(Template.data()))
      throw EInOutError(Format("Cannot create the temporary folder in %s. %s",
                               {Base, SysErrorMessage(errno)}));
    FPath = IncludeTrailingPathDelimiter(Template);
    // Remembered for the destructor, which compares it with the process it runs in.
    FOwner = getpid();
  }
  ~TTempFolder() {
    // A forked child shares the name but must not remove the parent's folder.
    if (getpid() != FOwner) return;
    // The overload with an error code is used because an exception must not leave a destructor.
    std::error_code Ec;
    fs::remove_all(FPath, Ec);
  }
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;
  const String& Path() const { return FPath; }

 private:
  String FPath;
  pid_t FOwner = 0;
};

// rename() that fails when NewName exists, without a window between test and rename where
// the file system supports it.
bool RenameNoReplace(const String& OldName, const String& NewName) {
  if (::renameat2(AT_FDCWD, OldName.c_str(), AT_FDCWD, NewName.c_str(), RENAME_NOREPLACE) == 0)
    return true;
  // EINVAL means the file system does not know the flag, ENOSYS that the kernel lacks the call.
  // Any other error, EEXIST among them, is a real refusal and must not reach the plain rename
  // below, which would replace the target.
  if (errno != EINVAL && errno != ENOSYS) return false;
  struct stat S {};
  // lstat rather than stat, so that a link pointing nowhere also counts as an existing name.
  if (lstat(NewName.c_str(), &S) == 0) return false;
  return ::rename(OldName.c_str(), NewName.c_str()) == 0;
}

}  // namespace

// "*.*" is settled here because Match would insist on a dot and reject a name such as "README".
bool MatchesSearchMask(const String& Name, const String& Mask) {
  if (Mask == "*.*" || Mask == "*") return true;
  return Match(Name.c_str(), Mask.c_str());
}

namespace {

// The common step of FindFirst and FindNext: reads on from the directory's current position until
// an entry passes both the mask and the attribute filter. F's result fields change only when an
// entry is accepted.
Integer FindMatching(TSearchRec& F) {
  FindState* St = F.FindHandle.get();
  // A record that was closed or never opened simply reports the end of the list.
  if (!St || !St->Dir) return ERROR_NO_MORE_FILES;
  while (dirent* E = readdir(St->Dir)) {
    const String Name = E->d_name;
    if (!MatchesSearchMask(Name, St->Mask)) continue;
    const String Full = St->Folder + Name;
    struct stat S {};
    bool IsLink = false;
    if (lstat(Full.c_str(), &S) != 0) continue;  // vanished meanwhile
    if (S_ISLNK(S.st_mode)) {
      IsLink = true;
      struct stat Target {};
      // A link is described by its target's type, size and time, with faSymLink added. When the
      // target cannot be reached, the link's own data stay in S.
      if (stat(Full.c_str(), &Target) == 0) S = Target;
    }
    const Integer Attr = AttrOf(Name, S, IsLink);
    if (Attr & F.ExcludeAttr) continue;
    F.Name = Name;
    F.Attr = Attr;
    F.Size = S_ISDIR(S.st_mode) ? 0 : static_cast<Int64>(S.st_size);
    FileTimes(S, F.TimeStamp, F.Time);
    return 0;
  }
  return ERROR_NO_MORE_FILES;
}

}  // namespace

Integer FindFirst(const String& Path, Integer Attr, TSearchRec& F) {
  // Ends a search still held by F, so a record can be reused without closing it first.
  FindClose(F);
  auto St = std::make_shared<FindState>();
  const size_t Slash = Path.rfind('/');
  St->Folder = Slash == String::npos ? String() : Path.substr(0, Slash + 1);
  St->Mask = Slash == String::npos ? Path : Path.substr(Slash + 1);
  St->Dir = opendir(St->Folder.empty() ? "." : St->Folder.c_str());
  if (!St->Dir) return errno == EACCES ? ERROR_ACCESS_DENIED : ERROR_PATH_NOT_FOUND;
  // Only these three bits can exclude an entry. With Attr = faDirectory the result is 0x06, so
  // hidden and system entries are dropped while read-only or archive ones still appear.
  F.ExcludeAttr = ~Attr & (faHidden | faSysFile | faDirectory);
  F.FindHandle = St;
  const Integer R = FindMatching(F);
  // The first call reports "nothing found" instead of "no more files", and the search is released
  // at once, so the caller has nothing to close.
  if (R != 0) {
    FindClose(F);
    return ERROR_FILE_NOT_FOUND;
  }
  return 0;
}

Integer FindNext(TSearchRec& F) { return FindMatching(F); }

void FindClose(TSearchRec& F) { F.FindHandle.reset(); }

// Everything that is not a folder counts, devices and pipes included. A link whose target is
// missing does not.
bool FileExists(const String& FileName) {
  struct stat S {};
  return !FileName.empty() && stat(FileName.c_str(), &S) == 0 && !S_ISDIR(S.st_mode);
}

bool DirectoryExists(const String& Directory) {
  struct stat S {};
  return !Directory.empty() && stat(Directory.c_str(), &S) == 0 && S_ISDIR(S.st_mode);
}

bool CreateDir(const String& Dir) { return !Dir.empty() && mkdir(Dir.c_str(), 0777) == 0; }

bool ForceDirectories(const String& Dir) {
  const String D = ExcludeTrailingPathDelimiter(Dir);
  if (D.empty()) return false;
  if (DirectoryExists(D)) return true;
  const size_t Slash = D.rfind('/');
  // Parents are made first, by recursion: "a/b/c" asks for "a/b", which asks for "a". Slash > 0
  // ends it below the root, as "/a" has no parent to make.
  if (Slash != String::npos && Slash > 0 && !ForceDirectories(D.substr(0, Slash))) return false;
  return CreateDir(D) || DirectoryExists(D);  // another process may have made it meanwhile
}

bool RemoveDir(const String& Dir) { return !Dir.empty() && rmdir(Dir.c_str()) == 0; }

bool DeleteFile(const String& FileName) {
  // The test follows links, so a link to a folder is refused too. For other links unlink removes
  // the link and leaves its target.
  if (DirectoryExists(FileName)) return false;
  return !FileName.empty() && unlink(FileName.c_str()) == 0;
}

bool RenameFile(const String& OldName, const String& NewName) {
  if (OldName.empty() || NewName.empty()) return false;
  // Like the platform's rename: an existing target is not replaced.
  return RenameNoReplace(OldName, NewName);
}

bool CopyFile(const String& ExistingFile, const String& NewFile, bool FailIfExists) {
  if (!FileExists(ExistingFile) || NewFile.empty()) return false;
  std::error_code Ec;
  if (fs::exists(NewFile, Ec)) {
    if (FailIfExists) return false;
    // The same file under another path or link: replacing it by its own copy is refused.
    if (fs::equivalent(ExistingFile, NewFile, Ec)) return false;
  }
  // Copy into a temporary name next to the target, then rename: a failed copy leaves neither
  // a partial file nor a damaged old target.
  const String Temp = GetTempFileName("." + ExtractFileName(NewFile) + ".", ExtractFilePath(ExpandFileName(NewFile)));
  // The target's name was expanded first so that a bare "x" yields the current folder. An empty
  // folder would make GetTempFileName use the private temporary folder, possibly on another file
  // system, where rename fails.
  if (Temp.empty()) return false;
  // overwrite_existing is needed because GetTempFileName has already created the empty file.
  const bool Ok = fs::copy_file(ExistingFile, Temp, fs::copy_options::overwrite_existing, Ec) &&
                  !Ec;
  if (Ok) {
    // The temporary file was created for its owner only, so the source's permissions are set
    // before it takes the final name.
    fs::permissions(Temp, fs::status(ExistingFile, Ec).permissions(), Ec);
    // With FailIfExists the target is checked again at the rename, since it may have appeared
    // while the copy ran.
    if (FailIfExists ? RenameNoReplace(Temp, NewFile) : ::rename(Temp.c_str(), NewFile.c_str()) == 0)
      return true;
  }
  ::unlink(Temp.c_str());
  return false;
}

Int64 FileSize(const String& FileName) {
  struct stat S {};
  if (FileName.empty() || stat(FileName.c_str(), &S) != 0 || S_ISDIR(S.st_mode)) return -1;
  return static_cast<Int64>(S.st_size);
}

bool FileAge(const String& FileName, TDateTime& FileDateTime) {
  struct stat S {};
  if (FileName.empty() || stat(FileName.c_str(), &S) != 0 || S_ISDIR(S.st_mode)) return false;
  Integer Dos;
  FileTimes(S, FileDateTime, Dos);
  return true;
}

Integer FileAge(const String& FileName) {
  TDateTime T;
  // A time outside the packed format's years gives 0 here, not -1.
  return FileAge(FileName, T) ? DateTimeToFileDate(T) : -1;
}

// Date in the high word, time in the low one. 2024-03-15 10:30:20 gives 44 << 9 | 3 << 5 | 15 =
// 0x586F and 10 << 11 | 30 << 5 | 10 = 0x53CA, together 0x586F53CA.
Integer DateTimeToFileDate(TDateTime DateTime) {
  Word Y, Mo, D, H, Mi, S, Ms;
  DecodeDateTime(DateTime, Y, Mo, D, H, Mi, S, Ms);
  if (Y < 1980 || Y > 2107) return 0;  // outside the packed format's range
  const UInt64 Date = static_cast<UInt64>((Y - 1980) << 9 | Mo << 5 | D);
  // Seconds are stored halved, so an odd second is rounded down to the even one before it.
  const UInt64 Time = static_cast<UInt64>(H << 11 | Mi << 5 | S / 2);
  return static_cast<Integer>(static_cast<uint32_t>(Date << 16 | Time));
}

TDateTime FileDateToDateTime(Integer FileDate) {
  // Unsigned, because from the year 2044 on the top bit is set and the Integer is negative; a
  // signed shift would drag the sign along.
  const uint32_t F = static_cast<uint32_t>(FileDate);
  const uint32_t Date = F >> 16, Time = F & 0xFFFF;
  TDateTime D, T;
  if (!TryEncodeDate(static_cast<Word>((Date >> 9) + 1980), static_cast<Word>(Date >> 5 & 15),
                     static_cast<Word>(Date & 31), D) ||
      !TryEncodeTime(static_cast<Word>(Time >> 11), static_cast<Word>(Time >> 5 & 63),
                     static_cast<Word>((Time & 31) * 2), 0, T))
    return 0;
  return D + T;
}

String ExtractFileName(const String& FileName) {
  const size_t P = FileName.rfind('/');
  return P == String::npos ? FileName : FileName.substr(P + 1);
}

// Cuts at the same '/' as ExtractFileName, so the two parts joined give the input back.
String ExtractFilePath(const String& FileName) {
  const size_t P = FileName.rfind('/');
  return P == String::npos ? String() : FileName.substr(0, P + 1);
}

String ExtractFileDir(const String& FileName) {
  const size_t P = FileName.rfind('/');
  if (P == String::npos) return String();
  return P == 0 ? String("/") : FileName.substr(0, P);
}

String ExtractFileExt(const String& FileName) {
  // Looking for either character finds whichever comes last. In "a.d/b" that is the '/', so the
  // folder's dot is not taken for an extension.
  const size_t P = FileName.find_last_of("./");
  return (P == String::npos || FileName[P] != '.') ? String() : FileName.substr(P);
}

String ExtractFileDrive(const String&) { return String(); }

String ChangeFileExt(const String& FileName, const String& Extension) {
  const size_t P = FileName.find_last_of("./");
  if (P == String::npos || FileName[P] != '.') return FileName + Extension;
  // The old extension goes together with its dot, so Extension must bring its own; an empty one
  // just removes the old.
  return FileName.substr(0, P) + Extension;
}

size_t FileNameMax(const String& Dir) {
  const long N = ::pathconf(Dir.empty() ? "." : Dir.c_str(), _PC_NAME_MAX);
  return N > 0 ? static_cast<size_t>(N) : 255;
}

String FitFileName(const String& Stem, const String& Tail, size_t MaxBytes) {
  // Must come before the subtraction below, which would wrap around in size_t.
  if (Tail.size() > MaxBytes) return String();
  // Stem "holiday", Tail " (2).mp4" and 12 bytes leave 4 for the stem: "holi (2).mp4".
  const String Head = Utf8Head(Stem, MaxBytes - Tail.size());
  // A name without a trace of its stem would be another name (" (2).mp4", a hidden ".mp4").
  if (Head.empty() && !Stem.empty()) return String();
  return Head + Tail;
}

String ExpandFileName(const String& FileName) {
  if (FileName.empty()) return String();
  const bool Trailing = FileName.back() == '/';
  fs::path P = FileName[0] == '/' ? fs::path(FileName)
                                  : fs::path(IncludeTrailingPathDelimiter(GetCurrentDir())) / FileName;
  // "/a/b/../c/." becomes "/a/c/" here and "/a/c" after the next step, as the input did not end in
  // '/'.
  String R = P.lexically_normal().string();
  // lexically_normal keeps "dir/" and turns "dir/." into "dir/": keep the caller's form.
  if (!Trailing && R.size() > 1 && R.back() == '/') R.pop_back();
  return R;
}

String GetSpecialFolder(Word CSIDL) {
  const String Dir = LocateSpecialFolder(CSIDL);
  if (Dir.empty() || !ForceDirectories(Dir)) return String();
  return Dir;
}

String LocateSpecialFolder(Word CSIDL) {
  String Dir;
  switch (CSIDL) {
    case CSIDL_PERSONAL: Dir = UserDir("XDG_DOCUMENTS_DIR", "Documents"); break;
    case CSIDL_MYVIDEO: Dir = UserDir("XDG_VIDEOS_DIR", "Videos"); break;
    case CSIDL_MYMUSIC: Dir = UserDir("XDG_MUSIC_DIR", "Music"); break;
    case CSIDL_MYPICTURES: Dir = UserDir("XDG_PICTURES_DIR", "Pictures"); break;
    case CSIDL_DESKTOP:
    case CSIDL_DESKTOPDIRECTORY: Dir = UserDir("XDG_DESKTOP_DIR", "Desktop"); break;
    case CSIDL_APPDATA: Dir = XdgDir("XDG_CONFIG_HOME", ".config"); break;
    case CSIDL_LOCAL_APPDATA: Dir = XdgDir("XDG_DATA_HOME", ".local/share"); break;
    case CSIDL_TEMPLATES: Dir = UserDir("XDG_TEMPLATES_DIR", "Templates"); break;
    case CSIDL_PROFILE: Dir = HomeDir(); break;
    default: return String();
  }
  return Dir;
}

String GetTempFolder() {
  // Built by the first call, even when several threads arrive together. If the constructor throws,
  // the next call tries again.
  static const TTempFolder Folder;
  return Folder.Path();
}

String GetTempFileName(const String& Prefix, const String& Dir) {
  String Template;
  try {
    Template = IncludeTrailingPathDelimiter(Dir.empty() ? GetTempFolder() : Dir) + Prefix + "XXXXXX";
  } catch (const Exception&) {
    return String();
  }
  // Creates the file exclusively and writes the unique part into Template. The descriptor is not
  // needed, but the file stays and keeps the name taken; the caller has to remove it.
  const int Fd = mkostemp(Template.data(), O_CLOEXEC);
  if (Fd < 0) return String();
  ::close(Fd);
  return Template;
}

namespace vantrel::rtl {

void SaveFileAtomically(const String& FileName, const String& Data,
                        const std::function<void(const String& TempName)>& BeforeRename) {
  // Takes the error number as an argument because the clean-up calls before it may change errno.
  auto Fail = [&](int Err) {
    throw EFCreateError(Format("Cannot create file \"%s\". %s", {FileName, SysErrorMessage(Err)}));
  };
  if (FileName.empty()) Fail(ENOENT);
  String Target = FileName;
  struct stat Old {};
  const bool Exists = ::lstat(FileName.c_str(), &Old) == 0;
  if (Exists && S_ISLNK(Old.st_mode)) {
    if (char* Real = ::realpath(FileName.c_str(), nullptr)) {
      // Renaming over the link itself would replace the link, so the real file becomes the target.
      // If realpath fails, the given name is kept.
      Target = Real;
      ::free(Real);
    }
  }
  struct stat TargetStat {};
  const bool TargetExists = ::stat(Target.c_str(), &TargetStat) == 0;
  if (TargetExists && S_ISDIR(TargetStat.st_mode)) Fail(EISDIR);

  // A new name in the target's folder, so the rename stays within one file system.
  std::random_device Rd;
  String Temp;
  int Fd = -1;
  for (int Try = 0; Try < 100 && Fd < 0; ++Try) {
    Temp = ExtractFilePath(Target) + "." + ExtractFileName(Target) + ".tmp" + IntToHex(Rd(), 8);
    Fd = ::open(Temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // Only a name already taken is worth another try; every other error would come back each time.
    if (Fd < 0 && errno != EEXIST) Fail(errno);
  }
  if (Fd < 0) Fail(EEXIST);
  int Err = 0;
  size_t Done = 0;
  // write may take only part of the data, so the loop goes on from Done. An interrupted call is
  // repeated, and a result of 0 becomes EIO, as it would otherwise loop forever.
  while (Done < Data.size() && Err == 0) {
    const ssize_t N = ::write(Fd, Data.data() + Done, Data.size() - Done);
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) Err = N < 0 ? errno : EIO;
    else Done += static_cast<size_t>(N);
  }
  // The mask removes the file type bits from st_mode and leaves the permissions.
  if (Err == 0 && TargetExists) ::fchmod(Fd, TargetStat.st_mode & 07777);
  // Must precede the rename: after a crash the final name could otherwise point to contents that
  // never reached the disk.
  if (Err == 0 && ::fsync(Fd) != 0) Err = errno;
  // close can report a late write error as well; an earlier error is kept in preference.
  if (::close(Fd) != 0 && Err == 0) Err = errno;
  if (Err != 0) {
    ::unlink(Temp.c_str());
    Fail(Err);
  }
  if (BeforeRename) {
    try {
      BeforeRename(Temp);
    } catch (...) {
      ::unlink(Temp.c_str());
      throw;
    }
  }
  if (::rename(Temp.c_str(), Target.c_str()) != 0) {
    // Saved before unlink can overwrite errno.
    Err = errno;
    ::unlink(Temp.c_str());
    Fail(Err);
  }
  // Make the rename itself durable.
  const String Dir = ExtractFilePath(Target).empty() ? String(".") : ExtractFilePath(Target);
  const int DirFd = ::open(Dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Failure is ignored here, since the new contents already stand under the final name.
  if (DirFd >= 0) {
    ::fsync(DirFd);
    ::close(DirFd);
  }
}

}  // namespace vantrel::rtl

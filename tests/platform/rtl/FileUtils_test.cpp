/*
 * Exercises the file routines: taking names apart, fitting them to a folder's limit, searching by
 * mask, and creating, renaming, copying and saving files. Tests that touch the disk build what
 * they need inside a TTempDir and compare contents through ReadFileBytes. Some set TZ, HOME,
 * XDG_CONFIG_HOME or TMPDIR, which belong to the whole process and must be set before the call
 * under test. The temporary-folder test forks, because the clean-up it looks for happens at
 * process exit.
 */
#include "platform/rtl/FileUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <string>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "tests/support/TempDir.h"

using vantrel::test::ReadFileBytes;
using vantrel::test::TTempDir;
using vantrel::test::WriteFileBytes;

namespace {

// Gathers the names found for Path and Attr, sorted by byte value because a folder lists its
// entries in no fixed order. Capitals sort before small letters, hence "B.BMP" before "a.bmp" in
// the expected lists. A search that finds nothing gives an empty list, and FindClose is called
// only after FindFirst succeeded.
std::vector<String> Search(const String& Path, Integer Attr) {
  std::vector<String> R;
  TSearchRec F;
  if (FindFirst(Path, Attr, F) == 0) {
    do R.push_back(F.Name);
    while (FindNext(F) == 0);
    FindClose(F);
  }
  std::sort(R.begin(), R.end());
  return R;
}
using V = std::vector<String>;

}  // namespace

TEST(FileUtils, FileNameParts) {
  // Path keeps its trailing slash and Dir drops it, except at the root, where "/file" gives "/"
  // for both. The extension starts at the last dot of the name itself, so the dot in "/a.b/noext"
  // does not count. ".hidden" is all extension, and changing it leaves just ".avi".
  const struct {
    const char* In;
    const char* Name;
    const char* Path;
    const char* Dir;
    const char* Ext;
    const char* NewExt;
  } Cases[] = {
      {"/a/b/movie.mp4", "movie.mp4", "/a/b/", "/a/b", ".mp4", "/a/b/movie.avi"},
      {"movie.tar.gz", "movie.tar.gz", "", "", ".gz", "movie.tar.avi"},
      {"/a.b/noext", "noext", "/a.b/", "/a.b", "", "/a.b/noext.avi"},
      {"/file", "file", "/", "/", "", "/file.avi"},
      {"/a/b/", "", "/a/b/", "/a/b", "", "/a/b/.avi"},
      {".hidden", ".hidden", "", "", ".hidden", ".avi"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.In);
    EXPECT_EQ(ExtractFileName(C.In), C.Name);
    EXPECT_EQ(ExtractFilePath(C.In), C.Path);
    EXPECT_EQ(ExtractFileDir(C.In), C.Dir);
    EXPECT_EQ(ExtractFileExt(C.In), C.Ext);
    EXPECT_EQ(ChangeFileExt(C.In, ".avi"), C.NewExt);
  }
  EXPECT_EQ(ExpandFileName("/a/./b/../c"), "/a/c");
  EXPECT_EQ(ExpandFileName("/a/b/"), "/a/b/");
  EXPECT_EQ(ExpandFileName("x/y"), IncludeTrailingPathDelimiter(GetCurrentDir()) + "x/y");
}

// The folder's own limit: a name of FileNameMax bytes can be made there, one byte more
// cannot; FitFileName shortens the stem (whole characters, a letter with its accents) and
// keeps the tail whole, and refuses (empty) where no name within the limit keeps both.
TEST(FileUtils, NamesFitTheFoldersLimit) {
  TTempDir Dir;
  const size_t Max = FileNameMax(Dir.Path());
  EXPECT_EQ(Max, static_cast<size_t>(::pathconf(Dir.Path().c_str(), _PC_NAME_MAX)));
  const String Stem(Max, 'n');
  // The stem is Max letters plus a three-byte character, and the tail takes 8 bytes. That leaves
  // Max - 8 letters, which is 247 where the limit is 255.
  const String Fitted = FitFileName(Stem + "\xE2\x82\xAC", " (2).mp4", Max);
  EXPECT_EQ(Fitted, String(Max - 8, 'n') + " (2).mp4");
  const int Fd = ::open((Dir.Path() + "/" + Fitted).c_str(), O_CREAT | O_WRONLY, 0600);
  EXPECT_GE(Fd, 0);
  if (Fd >= 0) ::close(Fd);
  EXPECT_LT(::open((Dir.Path() + "/" + Fitted + "x").c_str(), O_CREAT | O_WRONLY, 0600), 0);
  // Checked before another system call can overwrite errno.
  EXPECT_EQ(errno, ENAMETOOLONG);
  // Limits count bytes. The stem "aé€" takes 1 + 2 + 3 = 6 and ".mp4" takes 4, so it fits whole in
  // 10, while at 9 the entire € goes. In the last row, dropping just the two-byte accent would
  // fit, but it would turn é into e, so the letter goes with it.
  const struct {
    const char* Stem;
    const char* Tail;
    size_t Max;
    const char* Want;
  } Cases[] = {
      {"clip", ".mp4", 255, "clip.mp4"},
      {"a\xC3\xA9\xE2\x82\xAC", ".mp4", 9, "a\xC3\xA9.mp4"},  // the € would not fit
      {"a\xC3\xA9\xE2\x82\xAC", ".mp4", 10, "a\xC3\xA9\xE2\x82\xAC.mp4"},
      {"clip", " (2).mp4", 5, ""},  // the tail alone is longer than the limit
      {"clip", " (2).mp4", 8, ""},  // no room left for the stem
      {"clip", " (2).mp4", 9, "c (2).mp4"},
      {"\xC3\xA9t\xC3\xA9", ".mp4", 5, ""},  // é takes two bytes: nothing of the stem fits
      {"cafe\xCC\x81", ".mp4", 9, "caf.mp4"},  // e and its combining accent go together
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string(C.Stem) + C.Tail + " in " + std::to_string(C.Max));
    const String Fitted = FitFileName(C.Stem, C.Tail, C.Max);
    EXPECT_EQ(Fitted, C.Want);
    EXPECT_LE(Fitted.size(), C.Max);
  }
  // A folder that cannot be asked for its limit gets 255.
  EXPECT_EQ(FileNameMax("/nonexistent/folder"), 255u);
}

TEST(FileUtils, MasksMatchLikeTheShell) {
  // A mask has to cover the whole name, so "*.bmp" refuses "clip.bmp.txt". Case is ignored, "?"
  // stands for exactly one character, "*" may match nothing, and "*.*" also takes a name without a
  // dot.
  const struct {
    const char* Name;
    const char* Mask;
    bool Match;
  } Cases[] = {
      {"clip.BMP", "*.bmp", true}, {"clip.bmp.txt", "*.bmp", false}, {"noext", "*.*", true},
      {"a1.txt", "a?.txt", true},  {"a12.txt", "a?.txt", false},     {"abc", "*b*", true},
      {"abc", "a*c*", true},       {"ab", "a*c", false},             {"", "*", true},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(String(C.Name) + " ~ " + C.Mask);
    EXPECT_EQ(MatchesSearchMask(C.Name, C.Mask), C.Match);
  }
}

TEST(FileUtils, FindFirstListsByMaskAndAttributes) {
  TTempDir Dir;
  WriteFileBytes(Dir.File("a.bmp"), "12345");
  WriteFileBytes(Dir.File("B.BMP"), "");
  WriteFileBytes(Dir.File("c.png"), "");
  WriteFileBytes(Dir.File(".secret.bmp"), "");
  mkdir(Dir.File("sub.bmp").c_str(), 0755);
  const String P = Dir.Path() + "/";
  EXPECT_EQ(Search(P + "*.bmp", 0), (V{"B.BMP", "a.bmp"}));
  EXPECT_EQ(Search(P + "*.bmp", faAnyFile), (V{".secret.bmp", "B.BMP", "a.bmp", "sub.bmp"}));
  // The attributes add kinds of entry to the plain files instead of narrowing the list to those
  // kinds. faDirectory brings in the folders, "." and ".." included, while ".secret.bmp" stays out
  // because hidden files were not asked for.
  EXPECT_EQ(Search(P + "*", faDirectory), (V{".", "..", "B.BMP", "a.bmp", "c.png", "sub.bmp"}));
  EXPECT_EQ(Search(P + "*.gif", faAnyFile), V{});

  TSearchRec F;
  ASSERT_EQ(FindFirst(P + "a.bmp", faAnyFile, F), 0);
  EXPECT_EQ(F.Size, 5);
  EXPECT_EQ(F.Attr & faDirectory, 0);
  EXPECT_NE(F.Attr & faArchive, 0);
  EXPECT_EQ(FindNext(F), ERROR_NO_MORE_FILES);
  FindClose(F);
  // The two error codes tell a folder without a match from a folder that is not there.
  EXPECT_EQ(FindFirst(P + "none*", faAnyFile, F), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(FindFirst(P + "nofolder/*", faAnyFile, F), ERROR_PATH_NOT_FOUND);
}

TEST(FileUtils, ExistenceCreationAndRemoval) {
  TTempDir Dir;
  const String File = Dir.File("f.txt");
  WriteFileBytes(File, "abc");
  EXPECT_TRUE(FileExists(File));
  EXPECT_FALSE(FileExists(Dir.Path()));
  EXPECT_TRUE(DirectoryExists(Dir.Path()));
  EXPECT_FALSE(DirectoryExists(File));
  EXPECT_EQ(FileSize(File), 3);
  // -1 marks a missing file, since 0 is the size of an empty one.
  EXPECT_EQ(FileSize(Dir.File("none")), -1);
  // Creates each missing level in one call and accepts the trailing slash.
  EXPECT_TRUE(ForceDirectories(Dir.File("x/y/z/")));
  EXPECT_TRUE(DirectoryExists(Dir.File("x/y/z")));
  // File is a regular file, so no folder can be made below it.
  EXPECT_FALSE(ForceDirectories(File + "/sub"));
  EXPECT_FALSE(ForceDirectories(""));
  EXPECT_FALSE(CreateDir(Dir.File("x")));  // exists
  EXPECT_FALSE(RemoveDir(Dir.File("x")));  // not empty
  EXPECT_TRUE(RemoveDir(Dir.File("x/y/z")));
  EXPECT_FALSE(DeleteFile(Dir.File("x")));  // a folder is no file
  WriteFileBytes(Dir.File("g.txt"), "g");
  EXPECT_FALSE(RenameFile(File, Dir.File("g.txt")));  // an existing target stays
  EXPECT_EQ(ReadFileBytes(Dir.File("g.txt")), "g");
  EXPECT_TRUE(RenameFile(File, Dir.File("h.txt")));
  EXPECT_TRUE(DeleteFile(Dir.File("h.txt")));
  EXPECT_FALSE(FileExists(Dir.File("h.txt")));
}

TEST(FileUtils, FileAgeIsTheLocalModificationTime) {
  // FileAge answers in local time; with the zone at UTC the expected text is the same as the stamp
  // set below.
  setenv("TZ", "UTC0", 1);
  tzset();
  TTempDir Dir;
  const String File = Dir.File("f");
  WriteFileBytes(File, "");
  // The first entry is the access time and the second the modification time, which is the one
  // FileAge reports.
  const timespec Times[2] = {{1700000000, 0}, {1700000000, 0}};  // 2023-11-14 22:13:20 UTC
  ASSERT_EQ(utimensat(AT_FDCWD, File.c_str(), Times, 0), 0);
  TDateTime T;
  ASSERT_TRUE(FileAge(File, T));
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss", T), "2023-11-14 22:13:20");
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss", FileDateToDateTime(FileAge(File))),
            "2023-11-14 22:13:20");
  EXPECT_EQ(FileAge(Dir.File("none")), -1);
}

TEST(FileUtils, CopyFileHonoursFailIfExists) {
  TTempDir Dir;
  const String Src = Dir.File("src"), Dst = Dir.File("dst");
  WriteFileBytes(Src, "new");
  // An explicit mode, so that the check below can show the copy takes over the permissions of its
  // source.
  chmod(Src.c_str(), 0640);
  EXPECT_TRUE(CopyFile(Src, Dst, true));
  EXPECT_EQ(ReadFileBytes(Dst), "new");
  struct stat S {};
  stat(Dst.c_str(), &S);
  EXPECT_EQ(S.st_mode & 0777, 0640u);
  WriteFileBytes(Dst, "old");
  // With true as the last argument an existing target is refused and its contents stay.
  EXPECT_FALSE(CopyFile(Src, Dst, true));
  EXPECT_EQ(ReadFileBytes(Dst), "old");
  EXPECT_TRUE(CopyFile(Src, Dst, false));
  EXPECT_EQ(ReadFileBytes(Dst), "new");
  EXPECT_FALSE(CopyFile(Src, Src, false));  // onto itself: the file stays whole
  EXPECT_EQ(ReadFileBytes(Src), "new");
  EXPECT_FALSE(CopyFile(Dir.File("none"), Dst, false));
  EXPECT_FALSE(CopyFile(Src, Dir.File("nofolder/x"), false));
  // Only the two files: no temporary copies left behind.
  EXPECT_EQ(Search(Dir.Path() + "/*", faHidden), (V{"dst", "src"}));  // hidden temporaries too
}

TEST(FileUtils, SpecialFoldersComeFromXdgUserDirsAndAreCreated) {
  TTempDir Home;
  setenv("HOME", Home.Path().c_str(), 1);
  setenv("XDG_CONFIG_HOME", (Home.Path() + "/cfg").c_str(), 1);
  ForceDirectories(Home.Path() + "/cfg");
  // One entry is written relative to $HOME and the other as an absolute path; both forms have to
  // be resolved. The file is looked up below XDG_CONFIG_HOME, which is why that variable is set
  // first.
  WriteFileBytes(Home.Path() + "/cfg/user-dirs.dirs",
                   "# written by xdg-user-dirs-update\n"
                   "XDG_VIDEOS_DIR=\"$HOME/My Films\"\n"
                   "XDG_MUSIC_DIR=\"" + Home.Path() + "/abs/music\"\n");
  const struct {
    Word Csidl;
    String Path;
  } Cases[] = {
      {CSIDL_MYVIDEO, Home.Path() + "/My Films"},
      {CSIDL_PERSONAL, Home.Path() + "/Documents"},  // not in the file: the default
      {CSIDL_MYMUSIC, Home.Path() + "/abs/music"},
      {CSIDL_APPDATA, Home.Path() + "/cfg"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Csidl);
    EXPECT_EQ(GetSpecialFolder(C.Csidl), C.Path);
    // Only cfg was made by the test. The other folders exist because asking for them creates them.
    EXPECT_TRUE(DirectoryExists(C.Path));
  }
  EXPECT_EQ(GetSpecialFolder(0x7777), "");
  // With a regular file as HOME, no Documents folder can be made below it, and the answer is an
  // empty string.
  WriteFileBytes(Home.Path() + "/blocker", "");
  setenv("HOME", (Home.Path() + "/blocker").c_str(), 1);
  EXPECT_EQ(GetSpecialFolder(CSIDL_PERSONAL), "");  // cannot be created
}

TEST(FileUtils, TempFolderIsPrivateAndGoesWithItsProcess) {
  TTempDir Base;
  // Set before the fork so that the child inherits it.
  setenv("TMPDIR", Base.Path().c_str(), 1);
  int Pipe[2];
  ASSERT_EQ(pipe(Pipe), 0);
  // The child makes the folder and sends "ok " or "bad " followed by its path through the pipe.
  // Only the parent, still running after the child has gone, can see whether the folder went too.
  const pid_t Child = fork();
  ASSERT_GE(Child, 0);
  if (Child == 0) {
    close(Pipe[0]);
    const String T = GetTempFolder();
    const String F = GetTempFileName("clip");
    struct stat S {};
    // The folder must be open to its owner alone, be the same on a second call, end in a slash and
    // lie below TMPDIR. The temporary file must already exist directly inside it.
    const bool Ok = stat(T.c_str(), &S) == 0 && (S.st_mode & 0777) == 0700 && T == GetTempFolder() &&
                    T.back() == '/' && T.rfind(Base.Path() + "/", 0) == 0 && FileExists(F) &&
                    ExtractFilePath(F) == T;
    // A grandchild that exits must not take the folder with it.
    const pid_t Grand = fork();
    // exit, unlike _exit, runs the clean-up inherited from the child, which is exactly what must
    // leave the folder alone here.
    if (Grand == 0) exit(0);
    waitpid(Grand, nullptr, 0);
    const String Msg = (Ok && DirectoryExists(T) ? "ok " : "bad ") + T;
    if (write(Pipe[1], Msg.data(), Msg.size()) < 0) _exit(2);
    exit(0);  // runs the static destructors
  }
  // The parent gives up its own write end; otherwise read would never report the end of the data
  // and the loop below would hang.
  close(Pipe[1]);
  char Buf[4096];
  String Msg;
  ssize_t N;
  while ((N = read(Pipe[0], Buf, sizeof Buf)) > 0) Msg.append(Buf, static_cast<size_t>(N));
  close(Pipe[0]);
  int Status = 0;
  // The child has to be gone before the folder is looked for, because the folder is removed during
  // its exit.
  waitpid(Child, &Status, 0);
  unsetenv("TMPDIR");
  // Stops here on a short or bad message, so that substr(3) below starts within the text and
  // yields the path.
  ASSERT_EQ(Msg.substr(0, 3), "ok ") << Msg;
  EXPECT_FALSE(DirectoryExists(Msg.substr(3)));
}

TEST(FileUtils, SaveFileAtomicallyKeepsModeAndFollowsLinks) {
  TTempDir Dir;
  const String Target = Dir.File("target");
  WriteFileBytes(Target, "old");
  chmod(Target.c_str(), 0600);
  ASSERT_EQ(symlink(Target.c_str(), Dir.File("link").c_str()), 0);
  vantrel::rtl::SaveFileAtomically(Dir.File("link"), "new");
  EXPECT_EQ(ReadFileBytes(Target), "new");
  struct stat S {};
  // lstat looks at the link itself, while stat further down follows it. Together they show that
  // the save replaced the target's contents and left the link in place.
  lstat(Dir.File("link").c_str(), &S);
  EXPECT_TRUE(S_ISLNK(S.st_mode));
  stat(Target.c_str(), &S);
  EXPECT_EQ(S.st_mode & 0777, 0600u);
  // A folder cannot be replaced by a file, and nothing can be created below a regular file; both
  // end in EFCreateError.
  EXPECT_THROW(vantrel::rtl::SaveFileAtomically(Dir.Path(), "x"), EFCreateError);
  EXPECT_THROW(vantrel::rtl::SaveFileAtomically(Target + "/x", "x"), EFCreateError);
}

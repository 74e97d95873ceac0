// The preview's files: private SDL copies, snapshot names and the time label's text.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <vector>

#include "app/main.h"
#include "media/FFPlay.h"
#include "tests/app/FileListStub.h"
#include "tests/media/PlayerTestKit.h"
#include "tests/support/TempDir.h"

using namespace vantrel::app;
using vantrel::apptest::StubEntry;
using vantrel::apptest::StubFileList;
using vantrel::test::ReadFileBytes;
using vantrel::test::TTempDir;
using vantrel::test::WriteFileBytes;

namespace {

// Asks about the path itself, so a symbolic link yields its own inode and not its target's. A path
// that can't be examined gives 0.
ino_t InodeOf(const std::string& Path) {
  struct stat St {};
  return lstat(Path.c_str(), &St) == 0 ? St.st_ino : 0;
}

// False for a missing path as well as for a link or directory, so the tests below also use it to
// check that no file was left behind.
bool IsRegularFile(const std::string& Path) {
  struct stat St {};
  return lstat(Path.c_str(), &St) == 0 && S_ISREG(St.st_mode);
}

}  // namespace

TEST(PreviewFiles, FourPrivateSdlCopiesAreByteCopiesOfTheSource) {
  TTempDir Temp;
  const std::string Source = vantrel::test::SystemSDLFile();
  for (Integer N = 0; N <= 3; ++N) {
    SCOPED_TRACE(N);
    const String Name = PrepareSdlCopy(N, Temp.Path(), Source);
    EXPECT_EQ(Name, "SDL_" + std::to_string(N) + ".so");
    const std::string Copy = Temp.File(Name);
    EXPECT_TRUE(IsRegularFile(Copy));  // not a symbolic link
    // A hard link would pass the regular-file and byte checks and still be the same file. The
    // inode tells them apart, and it matters for a library: the glibc loader takes a path with the
    // device and inode of a loaded library to be that library and doesn't load it again.
    EXPECT_NE(InodeOf(Copy), InodeOf(Source));
    EXPECT_EQ(ReadFileBytes(Copy), ReadFileBytes(Source));
  }
}

TEST(PreviewFiles, AnExistingCopyIsUsedUnchanged) {
  TTempDir Temp;
  // The text differs from the library's bytes, so a copy made over it would show in the last
  // check.
  WriteFileBytes(Temp.File("SDL_0.so"), "older copy");
  EXPECT_EQ(PrepareSdlCopy(0, Temp.Path(), vantrel::test::SystemSDLFile()), "SDL_0.so");
  EXPECT_EQ(ReadFileBytes(Temp.File("SDL_0.so")), "older copy");
}

TEST(PreviewFiles, TheProgramsSdlSourceIsTheSystemsLibraryFile) {
  const String Source = SdlSourceFile();
  ASSERT_FALSE(Source.empty());
  // Bytes are compared and not paths, so the two may name the library through different links.
  EXPECT_EQ(ReadFileBytes(Source), ReadFileBytes(vantrel::test::SystemSDLFile()));
}

TEST(PreviewFiles, AMissingSourceMakesTheLoadFailWithItsReport) {
  TTempDir Temp;
  TMainUnitState State;
  TOwned<vantrel::media::TCustomPlayer> Player = CreateOwned<vantrel::media::TDODodeve>(nullptr);
  EXPECT_FALSE(LoadPreviewSdl(State, *Player, Temp.Path(), Temp.File("no-such-library.so")));
  EXPECT_FALSE(IsRegularFile(Temp.File("SDL_0.so")));
  ASSERT_EQ(State.ErrorReports.size(), 1u);
  EXPECT_EQ(State.ErrorReports[0].Text, "Error loading SDL library");
  EXPECT_EQ(State.ErrorReports[0].Mark, "CLM_SDlLibLoad");
  // The report carries fixed text, while the log takes the player's own message. The check that it
  // isn't empty keeps two blank strings from passing as a match.
  ASSERT_EQ(State.ActionLog.size(), 1u);
  EXPECT_EQ(State.ActionLog[0], Player->LastErrMsg());
  EXPECT_FALSE(State.ActionLog[0].empty());
}

TEST(PreviewFiles, ThePreviewLoadsItsCopyOnce) {
  TTempDir Temp;
  TMainUnitState State;
  TOwned<vantrel::media::TCustomPlayer> Player = CreateOwned<vantrel::media::TDODodeve>(nullptr);
  ASSERT_TRUE(LoadPreviewSdl(State, *Player, Temp.Path(), vantrel::test::SystemSDLFile()));
  EXPECT_TRUE(Player->SDLLibLoaded());
  EXPECT_TRUE(IsRegularFile(Temp.File("SDL_0.so")));
  // With the library already loaded, a repeated call still returns true and adds no error report.
  EXPECT_TRUE(LoadPreviewSdl(State, *Player, Temp.Path(), ""));
  EXPECT_TRUE(State.ErrorReports.empty());
}

// Part seconds are cut off, not rounded: 3723.5 s reads 01:02:03. Hours don't wrap into days and
// may take three digits.
TEST(PreviewFiles, TimeTexts) {
  struct Case {
    Int64 Microseconds;
    const char* Text;
  } Cases[] = {
      {0, "00:00:00"},
      {999999, "00:00:00"},
      {(3600 + 2 * 60 + 3) * 1000000LL + 500000, "01:02:03"},
      {10 * 3600 * 1000000LL, "10:00:00"},
      {100 * 3600 * 1000000LL, "100:00:00"},
      {2 * 1000000LL, "00:00:02"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Microseconds);
    EXPECT_EQ(PlayTimeText(C.Microseconds), C.Text);
  }
}

// The title comes first, with each slash turned into an underscore so the stem stays one file
// name. The title ".." can't name a file, so the source's name without its last extension is used:
// /v/b.avi gives b.
TEST(PreviewFiles, SnapshotStems) {
  struct Case {
    const char* Title;
    const char* Source;
    const char* Stem;
  } Cases[] = {
      {"holiday", "/v/a.mp4", "holiday"},
      {"../up/out", "/v/a.mp4", ".._up_out"},
      {"", "/v/clip.one.mp4", "clip.one"},
      {"..", "/v/b.avi", "b"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Title);
    EXPECT_EQ(SnapshotStem(C.Title, C.Source), C.Stem);
  }
}

// The stem of a snapshot of the picture of the file the preview opened for an entry,
// whatever row is selected now.
TEST(PreviewFiles, ShownSnapshotStemsFollowTheFileOnScreen) {
  const StubEntry A{"/v/alpha.mp4", "holiday"}, B{"/v/bravo.mp4", "trip"};
  struct Case {
    const char* Name;
    std::vector<StubEntry> Entries;
    // Counted from 1, with 0 for no selection: row 2 of {A, B} is B, hence "trip".
    Integer Row;
    const char* Shown;  // "": the preview showed nothing
    // Counted from 0, and not enough alone to find the entry: in {B, A} index 0 is now bravo, yet
    // the path still leads to "holiday". Once the entry is gone, the stem comes from the shown
    // file's name.
    Integer ShownIndex;
    const char* Stem;
  } Cases[] = {
      {"its entry, another row selected", {A, B}, 2, "/v/alpha.mp4", 0, "holiday"},
      {"its entry moved below another", {B, A}, 1, "/v/alpha.mp4", 0, "holiday"},
      {"its entry renamed", {StubEntry{"/v/alpha.mp4", "renamed"}, B}, 2, "/v/alpha.mp4", 0, "renamed"},
      {"its entry removed", {B}, 1, "/v/alpha.mp4", 0, "alpha"},
      {"the list cleared", {}, 0, "/v/clip.one.mp4", 0, "clip.one"},
      {"nothing shown", {A, B}, 2, "", -1, "trip"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    StubFileList List;
    List.Entries = C.Entries;
    List.Row = C.Row;
    EXPECT_EQ(ShownSnapshotStem(List, C.Shown, C.ShownIndex), C.Stem);
  }
  // Nothing shown and no entry selected: no name.
  StubFileList List;
  List.Entries = {A};
  List.Row = 0;
  EXPECT_THROW(ShownSnapshotStem(List, "", -1), std::exception);
}

// The counter is both input and result: it ends on the number returned, not the one after. Until
// that file is written, another call gives the same name.
TEST(PreviewFiles, SnapshotNamesSkipFilesThatExist) {
  TTempDir Dir;
  Integer Counter = 1;
  EXPECT_EQ(NextSnapshotFile(Dir.Path(), "v", ".jpg", Counter), Dir.File("v_1.jpg"));
  EXPECT_EQ(Counter, 1);
  WriteFileBytes(Dir.File("v_1.jpg"), "earlier run");
  WriteFileBytes(Dir.File("v_2.jpg"), "earlier run");
  EXPECT_EQ(NextSnapshotFile(Dir.Path(), "v", ".jpg", Counter), Dir.File("v_3.jpg"));
  EXPECT_EQ(Counter, 3);
  Integer Bmp = 1;
  // The extension counts as part of the name, so v_1.bmp is free although v_1.jpg exists. A slash
  // ending the folder isn't doubled.
  EXPECT_EQ(NextSnapshotFile(Dir.Path() + "/", "v", ".bmp", Bmp), Dir.File("v_1.bmp"));
}

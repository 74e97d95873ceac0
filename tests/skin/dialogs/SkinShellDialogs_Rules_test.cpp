// The file dialogs' shared rules: typed names resolved from the shown folder, extensions
// completed, Enter's meaning, new-folder names, the start folder and the folder history.
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "platform/rtl/FileUtils.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysEnv.h"
#include "skin/core/data/SkinData.h"
#include "skin/dialogs/SkinShellDialogs.h"
#include "tests/platform/win/ShellNamespaceFixture.h"
#include "tests/support/TempDir.h"

using vantrel::test::TTempDir;
using vantrel::test::WriteFileBytes;

namespace {

// A scratch tree A/, A/clip.avi, B/ under a resolved root.
struct DialogRulesTree {
  TTempDir Temp;
  std::string Root;
  DialogRulesTree() {
    char Real[PATH_MAX];
    // Links are resolved up front, so that the expected paths built from Root are spelled the way
    // a resolved path would be.
    if (realpath(Temp.Path().c_str(), Real)) Root = Real;
    ForceDirectories(Root + "/A");
    ForceDirectories(Root + "/B");
    WriteFileBytes(Root + "/A/clip.avi", "x");
  }
};

}  // namespace

TEST(ShellDialogRules, TypedNamesResolveFromTheShownFolderNotTheCurrentOne) {
  // The current directory belongs to the whole process, so it is put back at the end of the test.
  // Moving to "/" makes a wrong lookup visible: "clip.mp4" resolved from there would give
  // "/clip.mp4" instead of "/home/u/A/clip.mp4".
  const String SavedDir = GetCurrentDir();
  ASSERT_TRUE(SetCurrentDir("/"));
  struct Case {
    const char* Folder;
    const char* Text;
    const char* Expected;
  } Cases[] = {
      {"/home/u/A", "clip.mp4", "/home/u/A/clip.mp4"},
      {"/home/u/A/", "clip.mp4", "/home/u/A/clip.mp4"},
      {"/home/u/A", "/home/u/clip.mp4", "/home/u/clip.mp4"},
      {"/home/u/A", "../other/clip.avi", "/home/u/other/clip.avi"},
      {"/home/u/A", "./sub/../x", "/home/u/A/x"},
      {"/home/u/A", "../B/", "/home/u/B/"},
      {"/", "etc", "/etc"},
      {"/home/u/A", "", ""},
      {"", "clip.mp4", ""},        // a virtual folder: nothing to resolve from
      {"::{computer}", "clip", ""},
  };
  // ".." removes the folder's last part, so "/home/u/A" with "../other/clip.avi" becomes
  // "/home/u/other/clip.avi". A trailing "/" survives resolving, as "../B/" shows. An empty result
  // means there is no usable name, either because nothing was typed or because the folder is not a
  // path.
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::string(C.Folder) + " + " + C.Text);
    EXPECT_EQ(ResolveTypedName(C.Folder, C.Text), C.Expected);
  }
  SetCurrentDir(SavedDir);
}

TEST(ShellDialogRules, ExtensionsComeFromTheMaskOrTheDefault) {
  // The first pattern supplies the extension, so "*.avi;*.mp4" gives ".avi". A "*.*" later in the
  // list still cancels it: "*.mp4;*.*" gives none, since such a filter accepts other types too.
  struct MaskCase {
    const char* Mask;
    const char* Extension;
  } Masks[] = {{"*.avi", ".avi"}, {"*.avi;*.mp4", ".avi"}, {"*.*", ""}, {"*.mp4;*.*", ""}, {"*", ""}, {"", ""}};
  for (const MaskCase& C : Masks) {
    SCOPED_TRACE(C.Mask);
    EXPECT_EQ(MaskExtension(C.Mask), C.Extension);
  }
  // An explicit default wins over the mask and is given its dot here; the mask is consulted only
  // when the default is empty.
  EXPECT_EQ(DefaultExtensionFor("mp4", "*.avi"), ".mp4");
  EXPECT_EQ(DefaultExtensionFor("", "*.avi;*.mkv"), ".avi");
  EXPECT_EQ(DefaultExtensionFor("", "*.*"), "");

  // Saving uses the opposite order from DefaultExtensionFor: the mask is tried first and the
  // default only fills in when the mask names no extension. A name that already has an extension
  // is left alone, even when it differs from both.
  struct SaveCase {
    const char* Name;
    const char* Mask;
    const char* DefaultExt;
    const char* Returned;
  } Saves[] = {
      {"/d/name", "*.avi", "mp4", "/d/name.avi"},  // the filter's extension goes first
      {"/d/name", "*.*", "mp4", "/d/name.mp4"},
      {"/d/name", "*.*", "", "/d/name"},
      {"/d/name.mkv", "*.avi", "mp4", "/d/name.mkv"},
      {"/d.x/name", "*", "mp4", "/d.x/name.mp4"},  // a dot in a folder is no extension
  };
  for (const SaveCase& C : Saves) {
    SCOPED_TRACE(std::string(C.Name) + " " + C.Mask + " " + C.DefaultExt);
    EXPECT_EQ(CompleteSaveName(C.Name, C.Mask, C.DefaultExt), C.Returned);
  }
  // Only a dot after the last "/" counts.
  EXPECT_TRUE(HasFileExtension("/a/b.c"));
  EXPECT_FALSE(HasFileExtension("/a.b/c"));
}

TEST(ShellDialogRules, ChangingTheFileTypeSwapsTheTypedExtension) {
  struct Case {
    const char* Typed;
    const char* FilterExt;
    const char* Result;
  } Cases[] = {
      {"clip.mp4", ".avi", "clip.avi"},
      {"clip", ".avi", "clip.avi"},
      {"a.mp4x.mp4", ".avi", "a.mp4x.avi"},  // only the name's own extension goes
      {"clip.mp4", "", "clip.mp4"},
      {"", ".avi", ""},
  };
  // Replacing the text ".mp4" wherever it occurs would turn "a.mp4x.mp4" into "a.avix.avi", which
  // the third case rules out. A filter without an extension changes nothing, and an empty name
  // stays empty instead of becoming ".avi".
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::string(C.Typed) + " -> " + C.FilterExt);
    EXPECT_EQ(SwapFilterExtension(C.Typed, C.FilterExt), C.Result);
  }
}

TEST(ShellDialogRules, NewFoldersAreNumberedFromTheSecondOnAndFailuresNameTheFolder) {
  // Number 1 stands for the plain name, so the first suffix ever seen is "(2)".
  EXPECT_EQ(NumberedNewFolderName("New Folder", 1), "New Folder");
  EXPECT_EQ(NumberedNewFolderName("New Folder", 2), "New Folder(2)");
  EXPECT_EQ(NumberedNewFolderName("Neuer Ordner", 12), "Neuer Ordner(12)");

  DialogRulesTree T;
  CreateDialogFolder(T.Root + "/A/New Folder");
  EXPECT_TRUE(DirectoryExists(T.Root + "/A/New Folder"));
  // A plain file takes the name, so making the folder has to fail with EEXIST.
  WriteFileBytes(T.Root + "/A/New Folder(3)", "x");
  try {
    CreateDialogFolder(T.Root + "/A/New Folder(3)");
    ADD_FAILURE() << "no error for a file in the way";
  } catch (const EInOutError& E) {
    const std::string Text = E.Message();
    EXPECT_NE(Text.find(T.Root + "/A/New Folder(3)"), std::string::npos) << Text;
    // The system's text is compared through strerror, so the check does not depend on its wording
    // or language.
    EXPECT_NE(Text.find(strerror(EEXIST)), std::string::npos) << Text;
  }
  // The failed attempt must leave the file that was in the way untouched.
  EXPECT_TRUE(FileExists(T.Root + "/A/New Folder(3)"));
}

TEST(ShellDialogRules, EnterFiltersOpensAnExistingFolderIgnoresOtherPathsOrAccepts) {
  DialogRulesTree T;
  const String A = T.Root + "/A";
  struct Case {
    std::string Text;
    TspTypedNameAction Action;
  } Cases[] = {
      {"*.mp4", tnFilter},
      {"sub/*.avi", tnFilter},
      {"../B", tnOpenFolder},
      {"../B/", tnOpenFolder},
      {T.Root + "/B", tnOpenFolder},
      {"../missing/", tnNothing},  // a folder path that leads nowhere
      {T.Root + "/missing/", tnNothing},
      {"../missing/clip.avi", tnNothing},  // a path, not to a folder: Enter leaves it to Open
      {"B", tnAccept},  // no "/": a name to accept, even where a folder of that name exists
      {"clip.avi", tnAccept},
      {"../A/clip.avi", tnNothing},
      {T.Root + "/A/clip.avi", tnNothing},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Text);
    EXPECT_EQ(TypedNameAction(A, C.Text), C.Action);
  }
}

TEST(ShellDialogRules, StartFolderIsTheFilesFolderThenInitialDirThenTheProgramsFolder) {
  DialogRulesTree T;
  struct Case {
    std::string FileName, InitialDir, Expected;
  } Cases[] = {
      {T.Root + "/A/clip.avi", T.Root + "/B", T.Root + "/A"},
      {"/clip.avi", "", "/"},
      {"clip.avi", T.Root + "/B", T.Root + "/B"},
      {"", T.Root + "/B", T.Root + "/B"},
      {"clip.avi", T.Root + "/missing", GetExeFolder()},
      {"clip.avi", "", GetExeFolder()},
  };
  // A file name without a folder part says nothing about where to start, so InitialDir decides,
  // and it counts only if it exists. The root keeps its slash: "/clip.avi" starts in "/", not in
  // an empty path.
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.FileName + " | " + C.InitialDir);
    EXPECT_EQ(FileDialogStartFolder(C.FileName, C.InitialDir), C.Expected);
  }
}

TEST(ShellDialogRules, TextsComeFromTheSkinsTableWhenThereIsOne) {
  EXPECT_EQ(ShellDialogText(nullptr, "MSG_NEWFOLDER", "New Folder"), "New Folder");
  TOwned<TspSkinData> Ctrl = CreateOwned<TspSkinData>(nullptr);
  // Skin data with no string table attached still yields the fallback text, just like a null skin.
  EXPECT_EQ(ShellDialogText(Ctrl.get(), "MSG_NEWFOLDER", "New Folder"), "New Folder");
  TOwned<TspResourceStrData> Texts = CreateOwned<TspResourceStrData>(nullptr);
  TOwned<TStringList> Lines = CreateOwned<TStringList>();
  // Entries have the form key=text, and the lookup returns the part after the "=".
  Lines->Add("MSG_NEWFOLDER=Neuer Ordner");
  Texts->SetResStrings(Lines.get());
  Ctrl->SetResourceStrData(Texts.get());
  EXPECT_EQ(ShellDialogText(Ctrl.get(), "MSG_NEWFOLDER", "New Folder"), "Neuer Ordner");
}

namespace {

// Drives the history the way a dialog would: the last entry is the folder now shown, and the one
// before it is where Back leads.
class FolderHistoryTest : public vantrel::test::ShellNamespaceTest {
 protected:
  TspFolderHistory H;
  void Show(const char* Name) {
    ForceDirectories(Outside + "/" + Name);
    vantrel::win::ItemIdList L = Parse(Outside + "/" + Name);
    H.Add(L.Get());
  }
  // Going back: the entry before the last is shown, the last dropped.
  std::string Back() {
    LPCITEMIDLIST P = H.Previous();
    // With one entry left there is nothing before it, so the folder on show is not dropped.
    if (!P) return "<none>";
    std::string Path;
    vantrel::win::ShellPathOf(P, Path);
    H.DropLast();
    // Only the last path part is returned. If there is no "/", rfind gives npos, and adding 1
    // wraps to 0, so the whole text comes back.
    return Path.substr(Path.rfind('/') + 1);
  }
};

}  // namespace

TEST_F(FolderHistoryTest, BackReturnsThroughTheFoldersShownAndRereadingAddsNothing) {
  Show("A");
  Show("B");
  Show("C");
  // The entries A, B, C shrink to A, B and then to A. The third call finds no earlier entry and
  // leaves A in place, hence the count of 1.
  EXPECT_EQ(Back(), "B");
  EXPECT_EQ(Back(), "A");
  EXPECT_EQ(Back(), "<none>");
  EXPECT_EQ(H.Count(), 1);

  TspFolderHistory Fresh;
  // Assigning a fresh history empties H, so the next sequence does not start with the A left over
  // from above.
  H = std::move(Fresh);
  Show("A");
  Show("B");
  Show("C");
  EXPECT_EQ(Back(), "B");
  // After going back, the entries are A, B. Showing D makes them A, B, D, so Back gives B again
  // and C is gone for good.
  Show("D");
  EXPECT_EQ(Back(), "B");

  const Integer Before = H.Count();
  // Adding the folder that is already last must not grow the list; otherwise Back would appear to
  // do nothing after a reread.
  Show("B");  // B is shown already
  EXPECT_EQ(H.Count(), Before);
}

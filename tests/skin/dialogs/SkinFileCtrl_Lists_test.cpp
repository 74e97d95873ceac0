// The folder list and the file list on a scratch tree: the entries and the selected
// current folder, opening entries by double click and Return, the linked file list and
// label following, the file kinds and patterns, typed paths, and failures that leave the
// lists and the current folder where they were.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/display/HeadlessPng.h"
#include "platform/rtl/Exceptions.h"
#include "platform/win/Keyboard.h"
#include "tests/skin/dialogs/SkinFileCtrlFixture.h"

using vantrel::uitest::FileCtrlFixture;

namespace {

// Runs the folder and file lists over a small tree with visible and hidden entries, starting from
// its folder Me.
class FileListsTest : public FileCtrlFixture {
 protected:
  // The base SetUp comes first because it sets Root and saves the current folder that TearDown
  // returns to. The current folder is changed before a test creates its lists, which start out
  // from it.
  void SetUp() override {
    FileCtrlFixture::SetUp();
    // beta is made before Alpha so that the order of creation differs from the sorted order.
    MakeTree({"Me/beta/", "Me/Alpha/", "Me/gamma/", "Me/.cache/", "Me/clip.mp4", "Me/song.ts", "Me/notes.txt",
              "Me/.hidden.mp4"});
    ASSERT_TRUE(SetCurrentDir(Root + "/Me"));
  }
  // The folders of Root, "/" first, as the list shows them.
  std::vector<std::string> RootParts() {
    // For a Root of "/tmp/x" this gives "/", "tmp", "x": the leading slash is dropped, each pass
    // cuts off one part, and the last part is added after the loop.
    std::vector<std::string> R{"/"};
    std::string Rest = Root.substr(1);
    for (size_t S = Rest.find('/'); S != std::string::npos; S = Rest.find('/')) {
      R.push_back(Rest.substr(0, S));
      Rest.erase(0, S + 1);
    }
    R.push_back(Rest);
    return R;
  }
  void DoubleClick(TspSkinCustomListBox* L, Integer Index) {
    const TRect R = L->ItemRect(Index);
    // ItemRect is relative to the inner list box, while the mouse input takes screen positions.
    const TPoint P = L->ListBox->ClientToScreen(Point(R.Left + 20, (R.Top + R.Bottom) / 2));
    Session.Move(P.X, P.Y);
    for (int I = 0; I < 2; ++I) {
      Session.Press(P.X, P.Y);
      Session.Release(P.X, P.Y);
    }
    // The clicks have been handled when the helper returns, so callers can check the result at
    // once.
    Session.PumpUntilIdle();
  }
  static bool Has(const std::vector<std::string>& V, const std::string& S) {
    return std::find(V.begin(), V.end(), S) != V.end();
  }
};

}  // namespace

TEST_F(FileListsTest, FolderListShowsAncestorsCurrentFolderAndSortedSubFolders) {
  auto* D = Add<TspSkinDirectoryListBox>(10, 10, 200, 300);
  D->SetSkinData(Skin);
  ShowForm();
  std::vector<std::string> Want = RootParts();
  Want.push_back("Me");
  // Me is the last of the ancestor rows, and the rows after it are its sub-folders. The hidden
  // .cache is not among them.
  const Integer Current = static_cast<Integer>(Want.size()) - 1;
  for (const char* S : {"Alpha", "beta", "gamma"}) Want.push_back(S);
  EXPECT_EQ(ItemsOf(D->Items()), Want);
  EXPECT_EQ(D->ItemIndex(), Current);
  EXPECT_EQ(D->Directory(), Root + "/Me");
  EXPECT_EQ(D->GetItemPath(0), "/");
  EXPECT_EQ(D->GetItemPath(1), "/" + Want[1]);
  // A row's path is built from its place in the list: an ancestor row gives the path down to
  // itself, a sub-folder row is added to the current folder.
  EXPECT_EQ(D->GetItemPath(Current - 1), Root);
  EXPECT_EQ(D->GetItemPath(Current), Root + "/Me");
  EXPECT_EQ(D->GetItemPath(Current + 1), Root + "/Me/Alpha");
  // One past the last row gives an empty path, not an exception.
  EXPECT_EQ(D->GetItemPath(D->Items()->Count()), "");
  ASSERT_TRUE(vantrel::display::SavePng(Session.Capture(Form->Handle()), testing::TempDir() + "FolderList.png"));
}

TEST_F(FileListsTest, AtTheRootTheRootEntryIsTheSelectedCurrentFolder) {
  ASSERT_TRUE(SetCurrentDir("/"));
  auto* D = Add<TspSkinDirectoryListBox>(10, 10, 200, 300);
  ShowForm();
  EXPECT_EQ(D->Directory(), "/");
  // Row 1 is read below, so the root must have at least one sub-folder.
  ASSERT_GT(D->Items()->Count(), 1);
  EXPECT_EQ(D->Items()->Get(0), "/");
  EXPECT_EQ(D->ItemIndex(), 0);
  // The root already ends in a slash, and no second one may be added.
  EXPECT_EQ(D->GetItemPath(1), "/" + D->Items()->Get(1));
  EXPECT_EQ(DirLevel(D->Directory()), 1);
}

TEST_F(FileListsTest, OpeningAnEntryMovesTheFileListAndTheLabel) {
  auto* D = Add<TspSkinDirectoryListBox>(10, 10, 150, 300);
  auto* F = Add<TspSkinFileListBox>(170, 10, 150, 300);
  auto* Label = Add<TspSkinStdLabel>(10, 320, 150, 20);
  // With automatic sizing the label could change its width, and the shortened caption is checked
  // against 150 pixels.
  Label->SetAutoSize(false);
  D->SetFileList(F);
  D->SetDirLabel(Label);
  int Changes = 0;
  D->OnChange = [&](TObject*) { ++Changes; };
  ShowForm();
  const Integer Alpha = D->Items()->IndexOf("Alpha");
  // IndexOf gives -1 for a missing entry, which must not reach ItemRect.
  ASSERT_GE(Alpha, 0);
  DoubleClick(D, Alpha);
  EXPECT_EQ(D->Directory(), Root + "/Me/Alpha");
  EXPECT_EQ(GetCurrentDir(), Root + "/Me/Alpha");
  EXPECT_EQ(F->Directory(), Root + "/Me/Alpha");
  EXPECT_EQ(D->Items()->Get(D->ItemIndex()), "Alpha");
  EXPECT_GE(Changes, 1);
  // Has to come before MinimizeName, which measures the text on the label's canvas.
  Label->ApplyTextFont();
  EXPECT_EQ(Label->Caption(), MinimizeName(Root + "/Me/Alpha", Label->Canvas(), 150));
  EXPECT_NE(Label->Caption(), Root + "/Me/Alpha");  // the scratch path never fits 150 pixels
  // Return on the parent's entry goes back up.
  D->SetItemIndex(D->Items()->IndexOf("Me"));
  // Keys go to the focused window, so the inner list box needs the focus before Return is sent.
  D->ListBox->SetFocus();
  Session.Key(VK_RETURN);
  Session.PumpUntilIdle();
  EXPECT_EQ(D->Directory(), Root + "/Me");
  EXPECT_EQ(F->Directory(), Root + "/Me");
}

TEST_F(FileListsTest, AMissingFolderRaisesAndLeavesTheListsWhereTheyWere) {
  auto* D = Add<TspSkinDirectoryListBox>(10, 10, 150, 300);
  auto* F = Add<TspSkinFileListBox>(170, 10, 150, 300);
  D->SetFileList(F);
  ShowForm();
  EXPECT_THROW(D->SetDirectory(Root + "/Me/missing"), EInOutError);
  EXPECT_EQ(D->Directory(), Root + "/Me");
  // Here the folder part of the path is missing, not just the file. The move fails before the file
  // list or the process's current folder has changed.
  EXPECT_THROW(F->ApplyFilePath(Root + "/nowhere/clip.mp4"), EInOutError);
  EXPECT_EQ(F->Directory(), Root + "/Me");
  EXPECT_EQ(GetCurrentDir(), Root + "/Me");
}

TEST_F(FileListsTest, FileListShowsKindsAndPatterns) {
  auto* F = Add<TspSkinFileListBox>(10, 10, 200, 300);
  F->SetSkinData(Skin);
  ShowForm();
  // By default neither folders nor hidden files are listed.
  EXPECT_EQ(ItemsOf(F->Items()), (std::vector<std::string>{"clip.mp4", "notes.txt", "song.ts"}));
  F->SetFileType({spftNormal, spftDirectory});
  const std::vector<std::string> WithDirs = ItemsOf(F->Items());
  // Folders are shown in brackets. Only their presence is checked, not where they stand among the
  // files.
  for (const char* S : {"[Alpha]", "[beta]", "[gamma]", "clip.mp4", "notes.txt", "song.ts"}) {
    SCOPED_TRACE(S);
    EXPECT_TRUE(Has(WithDirs, S));
  }
  // Asking for folders does not bring in hidden ones; a name with a leading dot needs spftHidden.
  EXPECT_FALSE(Has(WithDirs, "[.cache]"));
  EXPECT_FALSE(Has(WithDirs, ".hidden.mp4"));
  F->SetFileType({spftNormal, spftHidden});
  EXPECT_TRUE(Has(ItemsOf(F->Items()), ".hidden.mp4"));
  F->SetFileType({spftNormal});
  // Patterns are separated by semicolons, and the space after one is ignored. .hidden.mp4 fits the
  // first pattern but stays out, since spftHidden was dropped again.
  F->SetMask("*.mp4; *.ts");
  EXPECT_EQ(ItemsOf(F->Items()), (std::vector<std::string>{"clip.mp4", "song.ts"}));
  // Patterns match without regard to case, even though the volume here is ext4.
  F->SetMask("*.MP4");
  EXPECT_EQ(ItemsOf(F->Items()), (std::vector<std::string>{"clip.mp4"}));
  ASSERT_TRUE(vantrel::display::SavePng(Session.Capture(Form->Handle()), testing::TempDir() + "FileList.png"));
}

TEST_F(FileListsTest, TypedPathsOpenFoldersSetPatternsAndSelectFiles) {
  auto* F = Add<TspSkinFileListBox>(10, 10, 200, 300);
  auto* E = Add<TspSkinEdit>(10, 320, 200, 22);
  F->SetFileEdit(E);
  // Linking the edit writes the current mask into it at once.
  EXPECT_EQ(E->Text(), "*.*");
  F->SetFileType({spftNormal, spftDirectory});
  ShowForm();
  F->ApplyFilePath("clip.mp4");
  EXPECT_EQ(F->FileName(), Root + "/Me/clip.mp4");
  EXPECT_EQ(E->Text(), "clip.mp4");
  // Text with a wildcard becomes the mask and leaves the folder alone, where a plain name selects
  // a file.
  F->ApplyFilePath("*.ts");
  EXPECT_EQ(F->Mask(), "*.ts");
  EXPECT_EQ(F->Directory(), Root + "/Me");
  EXPECT_EQ(E->Text(), "*.ts");
  F->SetMask("*.*");
  // The bracketed form shown in the list is accepted as a folder name. Opening it leaves no file
  // selected, so FileName is empty.
  F->ApplyFilePath("[beta]");
  EXPECT_EQ(F->Directory(), Root + "/Me/beta");
  EXPECT_EQ(F->FileName(), "");
  // A full path is split: the list moves to the folder, then selects the file in it.
  F->ApplyFilePath(Root + "/Me/song.ts");
  EXPECT_EQ(F->Directory(), Root + "/Me");
  EXPECT_EQ(F->FileName(), Root + "/Me/song.ts");
}

TEST_F(FileListsTest, FreeingAPartnerClearsTheLinks) {
  auto* Drives = Add<TspSkinDriveComboBox>(10, 10, 150, 22);
  auto* D = Add<TspSkinDirectoryListBox>(10, 40, 150, 200);
  auto* F = Add<TspSkinFileListBox>(170, 40, 150, 200);
  auto* Filter = Add<TspSkinFilterComboBox>(170, 10, 150, 22);
  auto* Label = Add<TspSkinStdLabel>(10, 250, 150, 20);
  auto* E = Add<TspSkinEdit>(170, 250, 150, 22);
  Drives->SetDirList(D);
  D->SetFileList(F);
  D->SetDirLabel(Label);
  Filter->SetFileList(F);
  F->SetFileEdit(E);
  ShowForm();
  // Setting a link on one side also sets the way back on the other, which is what lets a freed
  // control clear both.
  EXPECT_EQ(D->DriveCombo(), Drives);
  EXPECT_EQ(F->DirList(), D);
  // The folder list sits between the volume box and the file list, so both neighbours must drop
  // it.
  D->Free();
  EXPECT_EQ(Drives->DirList(), nullptr);
  EXPECT_EQ(F->DirList(), nullptr);
  E->Free();
  EXPECT_EQ(F->FileEdit(), nullptr);
  F->Free();
  EXPECT_EQ(Filter->FileList(), nullptr);
  // These choices would normally be passed on to the partners, which no longer exist; they must
  // work without them.
  Filter->SetItemIndex(0);
  Drives->SetItemIndex(0);
  Label->Free();
}

TEST_F(FileListsTest, OnAVolumeThatIgnoresCaseTheSameFolderInAnotherCaseIsNoMove) {
  // The table makes Root a vfat volume, which ignores case, whatever the real file system below it
  // does.
  Mount("/dev/sda1 / ext4 rw 0 0\n/dev/sdb1 " + Root + " vfat rw 0 0\n");
  auto* D = Add<TspSkinDirectoryListBox>(10, 10, 150, 300);
  ShowForm();
  EXPECT_FALSE(D->CaseSensitive());
  EXPECT_TRUE(D->PreserveCase());
  // Alpha is the first of the three sub-folders, which are the last three rows.
  EXPECT_EQ(D->Items()->IndexOf("Alpha"), D->Items()->Count() - 3);  // names keep their case
  EXPECT_EQ(D->FileCompareText("Me/ALPHA", "me/alpha"), 0);
  // There is no folder ME on disk, so a real change of folder would fail; the path is recognised
  // as the current folder before that.
  EXPECT_NO_THROW(D->SetDirectory(Root + "/ME"));
  EXPECT_EQ(D->Directory(), Root + "/Me");
  // On a volume that tells case apart the other case is another (here missing) folder.
  Mount("/dev/sda1 / ext4 rw 0 0\n");
  // The list takes the volume's case rule afresh on an update; changing the table alone does not
  // tell it.
  D->UpdateList();
  EXPECT_TRUE(D->CaseSensitive());
  EXPECT_NE(D->FileCompareText("ALPHA", "alpha"), 0);
  EXPECT_THROW(D->SetDirectory(Root + "/ME"), EInOutError);
}

// Loaded in a form designer, the lists move to the folder the designer runs in and the
// volume box to its volume; a running program's load leaves them where they are.
TEST_F(FileListsTest, LoadedInAFormDesignerTheListsShowTheCurrentFolder) {
  MakeTree({"Me/Alpha/take.mp4"});
  auto* D = Add<TspSkinDirectoryListBox>(10, 10, 150, 300);
  auto* F = Add<TspSkinFileListBox>(170, 10, 150, 300);
  auto* Drives = Add<TspSkinDriveComboBox>(10, 320, 150, 20);
  ShowForm();
  // The lists already show Me. The table and the current folder now change behind them, so a
  // difference can only come from Loaded.
  Mount("/dev/sda1 / ext4 rw 0 0\n/dev/sdb1 " + Root + "/Me/Alpha ext4 rw 0 0\n");
  ASSERT_TRUE(SetCurrentDir(Root + "/Me/Alpha"));
  // The running pass has to go first: the designed pass moves the controls, and after it an
  // unchanged folder would prove nothing.
  for (Boolean Designing : {false, true}) {
    SCOPED_TRACE(Designing ? "designed" : "running");
    for (TComponent* C : std::initializer_list<TComponent*>{D, F, Drives}) {
      // Loaded acts on the designing state, so that is set before the call.
      C->SetDesigning(Designing);
      C->Loaded();
    }
    const std::string Folder = Designing ? Root + "/Me/Alpha" : Root + "/Me";
    EXPECT_EQ(D->Directory(), Folder);
    EXPECT_EQ(D->Items()->Get(D->ItemIndex()), Designing ? "Alpha" : "Me");
    EXPECT_EQ(F->Directory(), Folder);
    EXPECT_EQ(Has(ItemsOf(F->Items()), "take.mp4"), Designing);
    // In the running pass the box stays on "/", although the current folder now lies on the second
    // volume.
    EXPECT_EQ(Drives->Drive(), Designing ? Root + "/Me/Alpha" : "/");
  }
  for (TComponent* C : std::initializer_list<TComponent*>{D, F, Drives}) C->SetDesigning(false);
}

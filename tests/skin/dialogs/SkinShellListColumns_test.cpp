/*
 * Checks the columns of a report-style file list: the captions a folder gives them, how header
 * clicks sort the rows, and how the list keeps step with a linked tree and combo box. The fixture
 * builds a small folder in Outside, roots the list there and shows the form, so a test starts with
 * filled rows. A test then clicks headers and compares the row names. The order of clicks matters,
 * because a repeated click on a sorted column reverses the rows and a click on another column
 * starts from the order the last one left.
 */
#include <gtest/gtest.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "platform/rtl/Utf8.h"
#include "tests/skin/dialogs/ShellViewFixture.h"

namespace vantrel::uitest {

// A file list whose header clicks a test can make.
class ClickableFileList : public TspSkinFileListView {
  VANTREL_CLASS(ClickableFileList)
  using TspSkinFileListView::TspSkinFileListView;
  // Hands the column object straight to ColClick, so no mouse input or header position is
  // involved. Index counts from 0 and must name an existing column.
  void ClickColumn(Integer Index) { ColClick(Columns()->Items(Index)); }
};

namespace {

class ShellListColumnsTest : public ShellViewFixture {
 protected:
  ClickableFileList* View = nullptr;

  void SetUp() override {
    ShellViewFixture::SetUp();
    MakeTree(Outside, {"d1/", "d2/"});
    // The sizes run against the names: by name the files come a, b, c, but by size b (10), c (20),
    // a (30), so a size sort cannot pass for the name order.
    test::WriteFileBytes(Outside + "/a.avi", std::string(30, 'a'));
    test::WriteFileBytes(Outside + "/b.avi", std::string(10, 'b'));
    test::WriteFileBytes(Outside + "/c.txt", std::string(20, 'c'));
    View = AddView<ClickableFileList>(0, 0, 380, 380);
    View->SetViewStyle(vsReport);
    // The files must exist by now, since setting the root reads the folder. A test that changes
    // them later calls Refresh itself.
    View->SetRoot(Outside);
    ShowForm();
  }

  // The shell's type text of a row.
  std::string TypeOf(const std::string& Name) {
    for (Integer I = 0; I < View->FolderCount(); ++I)
      if (View->FolderAt(I)->DisplayName() == Name) return View->FolderAt(I)->DetailText(2);
    return "<none>";
  }

  std::vector<std::string> Captions() {
    std::vector<std::string> R;
    for (Integer I = 0; I < View->Columns()->Count(); ++I) R.push_back(View->Columns()->Items(I)->Caption());
    return R;
  }
};

TEST_F(ShellListColumnsTest, AFileSystemFolderShowsNameSizeTypeAndModified) {
  EXPECT_EQ(Captions(), (std::vector<std::string>{"Name", "Size", "Type", "Modified"}));
  EXPECT_EQ(View->Columns()->Items(1)->Alignment(), taRightJustify);
  // A row shows its details in the columns after the first.
  TListItem* Row = View->Items()->Item(3);  // b.avi after the folders and a.avi
  EXPECT_EQ(Row->Caption(), "b.avi");
  // Four columns give three subitems, because the caption fills the first. The assertion also
  // guards the Get(0) below against a row without details.
  ASSERT_EQ(Row->SubItems()->Count(), 3);
  // The file holds 10 bytes, so a size is rounded up to a whole kilobyte rather than down to 0.
  EXPECT_EQ(Row->SubItems()->Get(0), "1 KB");
}

TEST_F(ShellListColumnsTest, SizeSortsAscendingThenDescendingAndTypeStartsAscending) {
  EXPECT_EQ(RowNames(View), (std::vector<std::string>{"d1", "d2", "a.avi", "b.avi", "c.txt"}));
  View->ClickColumn(1);
  EXPECT_EQ(RowNames(View), (std::vector<std::string>{"d1", "d2", "b.avi", "c.txt", "a.avi"}));
  EXPECT_FALSE(View->SortDirection());
  View->ClickColumn(1);
  // The second click reverses the folders as well: d1, d2, b, c, a becomes a, c, b, d2, d1, with
  // the folders last.
  EXPECT_EQ(RowNames(View), (std::vector<std::string>{"a.avi", "c.txt", "b.avi", "d2", "d1"}));
  EXPECT_TRUE(View->SortDirection());
  View->ClickColumn(2);
  EXPECT_FALSE(View->SortDirection());
  // Folders first; the files grouped by their type text, ties keeping the size order.
  const std::vector<std::string> Rows = RowNames(View);
  // The folders return to the top but keep the reversed order from the click before, so d2 stays
  // ahead of d1.
  EXPECT_EQ(std::vector<std::string>(Rows.begin(), Rows.begin() + 2), (std::vector<std::string>{"d2", "d1"}));
  const std::vector<std::string> Files(Rows.begin() + 2, Rows.end());
  // The type texts come from the shell, so the expected order is worked out from them. Either way
  // a.avi precedes b.avi: their types tie, and the descending size sort left 30 bytes before 10.
  const std::vector<std::string> Expected = CompareText(TypeOf("a.avi"), TypeOf("c.txt")) < 0
                                                ? std::vector<std::string>{"a.avi", "b.avi", "c.txt"}
                                                : std::vector<std::string>{"c.txt", "a.avi", "b.avi"};
  EXPECT_EQ(Files, Expected);
}

TEST_F(ShellListColumnsTest, WithThreeColumnsOnlyTheFirstSorts) {
  View->Columns()->Clear();
  for (const char* C : {"Name", "Size", "Type"}) View->Columns()->Add()->SetCaption(C);
  View->ClickColumn(1);
  // The captions match those of the first three standard columns, yet the click on Size leaves the
  // sort column at -1 and the rows as they were.
  EXPECT_EQ(View->SortColumn(), -1);
  EXPECT_EQ(RowNames(View), (std::vector<std::string>{"d1", "d2", "a.avi", "b.avi", "c.txt"}));
  View->ClickColumn(0);
  EXPECT_EQ(View->SortColumn(), 0);
  View->ClickColumn(0);
  EXPECT_EQ(RowNames(View), (std::vector<std::string>{"c.txt", "b.avi", "a.avi", "d2", "d1"}));
}

TEST_F(ShellListColumnsTest, TheNameColumnSortsEveryLetterWithoutRegardToCase) {
  // The literal is split because a hex escape takes in every hex digit that follows: without the
  // break, the "c" would become part of the escape.
  const std::string Screen = "\xC3\x89" "cran.avi";               // capital E acute
  const std::string Ebony = "\xC3\xA9" "b" "\xC3\xA8" "ne.avi";  // small e acute
  MakeTree(Outside + "/names", {"./", Screen, Ebony, "Zebra.avi", "apple.avi", "sub/"});
  View->SetPath(Outside + "/names");
  // Raw byte order would put Zebra before apple, and Screen (C3 89) before Ebony (C3 A9). The
  // expected rows need case folded for ASCII and accented letters alike.
  View->ClickColumn(0);
  // Ebony before Screen: after the same first letter, "b" comes before "c".
  EXPECT_EQ(RowNames(View), (std::vector<std::string>{"sub", "apple.avi", "Zebra.avi", Ebony, Screen}));
  View->ClickColumn(0);
  EXPECT_EQ(RowNames(View), (std::vector<std::string>{Screen, Ebony, "Zebra.avi", "apple.avi", "sub"}));
}

// Modified orders by the last write, whatever the names and sizes say: folders first, the
// oldest first; a second click turns the whole order round.
TEST_F(ShellListColumnsTest, ModifiedSortsByTheLastWriteFoldersFirst) {
  const struct {
    const char* Name;
    int DaysAgo;
  } Written[] = {{"d1", 2}, {"d2", 3}, {"a.avi", 20}, {"b.avi", 10}, {"c.txt", 30}};
  const time_t Now = time(nullptr);
  for (const auto& W : Written) {
    // utimes takes the access time first and the last write second, so only the second is moved
    // back. For b.avi that is 10 * 86400 = 864000 seconds.
    const timeval Times[2] = {{Now, 0}, {Now - W.DaysAgo * 86400, 0}};
    ASSERT_EQ(utimes((Outside + "/" + W.Name).c_str(), Times), 0) << W.Name;
  }
  // The list read the folder before the times were changed, so it must read it again before
  // sorting.
  View->Refresh();
  View->ClickColumn(3);
  EXPECT_EQ(View->SortColumn(), 3);
  EXPECT_EQ(RowNames(View), (std::vector<std::string>{"d2", "d1", "c.txt", "a.avi", "b.avi"}));
  View->ClickColumn(3);
  EXPECT_EQ(RowNames(View), (std::vector<std::string>{"b.avi", "a.avi", "c.txt", "d1", "d2"}));
}

TEST_F(ShellListColumnsTest, AFileGoneBeforeASizeSortRaisesAndTheRowsStay) {
  const std::vector<std::string> Before = RowNames(View);
  // The row for b.avi stays in the list, but its size can no longer be read when the sort asks for
  // it.
  ASSERT_EQ(unlink((Outside + "/b.avi").c_str()), 0);
  try {
    View->ClickColumn(1);
    ADD_FAILURE() << "no exception";
  } catch (const EInvalidPath& E) {
    // rfind with position 0 matches only at the start of the message, which leaves the text after
    // the code open.
    EXPECT_EQ(E.Message().rfind("Unable to retrieve folder details for \"b.avi\". Error code $2", 0), 0u) << E.Message();
  }
  EXPECT_EQ(RowNames(View), Before);
  // The sort context is gone: a fill sorts in the standard order again.
  View->Refresh();
  EXPECT_EQ(RowNames(View), (std::vector<std::string>{"d1", "d2", "a.avi", "c.txt"}));
}

TEST_F(ShellListColumnsTest, LinkedViewsShowOneFolderAfterAChangeInAny) {
  MakeTree(Home, {"Videos/", "Videos/clip.avi", "Music/"});
  auto* Tree = AddView<TspSkinDirTreeView>(0, 0, 100, 300);
  auto* Box = AddView<TspSkinShellComboBox>(100, 0, 200, 22);
  View->SetRoot("rfDesktop");
  int Filled = 0;
  // Counts the entries offered while a folder is read, so a second read of the same folder would
  // show up as a higher number.
  View->OnAddFolder = [&](TObject*, TspShellFolder*, Boolean&) { ++Filled; };
  View->SetShellTreeView(Tree);
  View->SetShellComboBox(Box);
  Tree->SetShellComboBox(Box);
  // Work queued by the linking must finish before the counter is reset, or it would be counted
  // with the first path change.
  Session.PumpUntilIdle();
  Filled = 0;
  View->SetPath(Home + "/Videos");
  EXPECT_EQ(Filled, 1);  // clip.avi, read once
  EXPECT_EQ(Tree->Path(), Home + "/Videos");
  EXPECT_EQ(Box->Path(), Home + "/Videos");
  Filled = 0;
  Tree->SetPath(Home + "/Music");
  // Music is empty, so a single call here would mean that some other folder had been read as well.
  EXPECT_EQ(Filled, 0);
  EXPECT_EQ(View->Path(), Home + "/Music");
  EXPECT_EQ(Box->Path(), Home + "/Music");
  Box->SetItemIndex(1);  // Home
  EXPECT_EQ(View->Path(), Home);
  EXPECT_EQ(Tree->Path(), Home);
  EXPECT_EQ(Box->Path(), Home);
}

}  // namespace
}  // namespace vantrel::uitest

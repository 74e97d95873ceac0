// The open and save dialog: its first showing, the names it accepts (typed, selected,
// absolute or relative), Enter in the name box, the folder history, the filter, what
// carries over between showings, new folders, save mode and the form freed every time.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/display/HeadlessPng.h"
#include "platform/rtl/StringList.h"
#include "platform/win/Focus.h"
#include "platform/win/Keyboard.h"
#include "skin/controls/SkinBoxCtrls.h"
#include "skin/dialogs/SkinFileCtrl.h"
#include "tests/skin/dialogs/ShellDialogFixture.h"
#include "tests/support/TestPaths.h"
#include "tools/skingen/SkinGenSpec.h"

using vantrel::uitest::ShellDialogTest;

namespace {

// Execute returns only once the form has closed, so a test hands its steps to Play beforehand. The
// steps copy what they see into locals, and the checks come after Execute, when the form has
// already been freed.
class OpenDialogTest : public ShellDialogTest<TspOpenDlgForm> {
 protected:
  TOwned<TspSkinOpenDialog> Dlg;

  void SetUp() override {
    ShellDialogTest::SetUp();
    Dlg.reset(TspSkinOpenDialog::Create(nullptr));
    // Names ending in a slash become folders. Tests rely on what is absent too: A holds no
    // clip.avi and no one.avi, and there is no folder called missing or new.
    MakeTree({"A/", "A/sub/", "A/one.mp4", "A/two.mp4", "A/notes.txt", "B/", "B/x.mp4", "C/", "D/", "other/",
              "other/clip.avi"});
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp: the dialog goes while the base fixture is still in
    // place.
    Dlg.reset();
    ShellDialogTest::TearDown();
  }

  // Gives the display names in the order of the list, so the filter and the sorting show up in the
  // result.
  static std::vector<std::string> Rows(TspOpenDlgForm* F) {
    std::vector<std::string> R;
    for (Integer I = 0; I < F->FileListView->FolderCount(); ++I) R.push_back(F->FileListView->FolderAt(I)->DisplayName());
    return R;
  }
  // Finds a row by its display name, or gives -1 when the list does not show it, for example
  // because the filter leaves it out.
  static Integer RowOf(TspOpenDlgForm* F, const std::string& Name) {
    for (Integer I = 0; I < F->FileListView->FolderCount(); ++I)
      if (F->FileListView->FolderAt(I)->DisplayName() == Name) return I;
    return -1;
  }
  // Adds the row to the selection. The assertion ends just this helper when the row is absent, and
  // the step that called it goes on.
  static void SelectRow(TspOpenDlgForm* F, const std::string& Name) {
    const Integer I = RowOf(F, Name);
    ASSERT_GE(I, 0) << Name;
    F->FileListView->Items()->Item(I)->SetSelected(true);
  }
  // Types Text into the name box (replacing what it holds) and presses Enter.
  void EnterName(TspOpenDlgForm* F, const std::string& Text) {
    // The box is cleared through the control, but the typing goes to whatever has the focus, so
    // the name box must have it when this is called.
    F->FileNameEdit->SetText("");
    S->Session.Type(Text);
    S->Session.Key(VK_RETURN);
  }
  void Cancel(TspOpenDlgForm*) { S->Session.Key(VK_ESCAPE); }
  // Serves as the last step, also where the form should already have closed: if it wrongly stays
  // open, Esc ends Execute instead of leaving the test waiting.
  std::function<void(TspOpenDlgForm*)> CancelStep() {
    return [this](TspOpenDlgForm* F) { Cancel(F); };
  }
};

}  // namespace

TEST_F(OpenDialogTest, FirstShowingIsAListAtTheFilesFolderWithTheNameBoxFocused) {
  // A full file name is split on showing: its folder is opened in the list and "one.mp4" goes into
  // the name box.
  Dlg->SetFileName(At("A/one.mp4"));
  // Cancelling must leave the file list as it was, so an entry put there beforehand has to
  // survive.
  Dlg->Files()->Add("kept");
  TRect Client;
  std::string Caption, Path, Edit, Focused;
  // Starts with a style other than the expected one, so a step that never ran would make the check
  // fail.
  TViewStyle Style = vsIcon;
  Play({[&](TspOpenDlgForm* F) {
          Client = F->ClientRect();
          Caption = F->Caption();
          Path = F->FileListView->Path();
          Style = F->FileListView->ViewStyle();
          Edit = F->FileNameEdit->Text();
          // Both the form's active control and the system's focus are compared, since the form
          // could name the box as active while the keys go elsewhere.
          Focused = F->ActiveControl() == F->FileNameEdit && GetFocus() == F->FileNameEdit->Handle() ? "name box" : "other";
          vantrel::display::SavePng(S->Session.Capture(F->Handle()), testing::TempDir() + "skin-open-dialog.png");
        },
        CancelStep()});
  EXPECT_FALSE(Dlg->Execute());
  EXPECT_EQ(RectWidth(Client), 450);
  EXPECT_EQ(RectHeight(Client), 290);
  EXPECT_EQ(Caption, "Open file");
  EXPECT_EQ(Path, At("A"));
  EXPECT_EQ(Style, vsList);
  EXPECT_EQ(Edit, "one.mp4");
  EXPECT_EQ(Focused, "name box");
  EXPECT_EQ(Dlg->FileName(), At("A/one.mp4"));
  ASSERT_EQ(Dlg->Files()->Count(), 1);
  EXPECT_EQ(Dlg->Files()->Get(0), "kept");
  EXPECT_EQ(FormsAlive(), 0);
  EXPECT_EQ(Dlg->Form(), nullptr);
}

TEST_F(OpenDialogTest, TypedNamesAreAcceptedOnlyWhenTheFileExistsWhereverTheyPoint) {
  // The default extension completes a name before the check. "../other/clip" starts from A,
  // becomes other/clip.avi and is accepted by Open, while "clip" becomes A/clip.avi, which is not
  // there.
  struct Case {
    std::string Typed;
    bool ByEnter;
    std::string Accepted;  // empty: the form stays
  } Cases[] = {
      {"clip", true, ""},  // clip.avi is not in A
      {"clip", false, ""},
      {"one", true, ""},  // one.avi is not there either
      {"one.mp4", true, At("A/one.mp4")},
      // A path: Enter opens only a folder, Open takes the same text to a file.
      {At("B/x.mp4"), true, ""},
      {At("B/x.mp4"), false, At("B/x.mp4")},
      {"../other/clip.avi", true, ""},
      {"../other/clip.avi", false, At("other/clip.avi")},
      {"../other/clip", false, At("other/clip.avi")},
      {"../missing/clip.avi", true, ""},
  };
  Dlg->SetDefaultExt("avi");
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Typed + (C.ByEnter ? " + Enter" : " + Open"));
    // The slash at the end means a folder with no file name. It is set again on each pass because
    // an accepted name replaces FileName and would move the next showing to another folder.
    Dlg->SetFileName(At("A/"));
    Boolean StayedOpen = false;
    Play({[&](TspOpenDlgForm* F) {
            if (C.ByEnter) {
              EnterName(F, C.Typed);
            } else {
              F->FileNameEdit->SetText(C.Typed);
              Click(F->OpenButton);
            }
          },
          [&](TspOpenDlgForm* F) {
            // This step runs only when the first one did not close the form, so StayedOpen remains
            // false for an accepted name.
            StayedOpen = F->Visible();
            Cancel(F);
          }});
    const Boolean Result = Dlg->Execute();
    EXPECT_EQ(Result, !C.Accepted.empty());
    EXPECT_EQ(StayedOpen, C.Accepted.empty());
    EXPECT_EQ(Dlg->FileName(), C.Accepted.empty() ? At("A/") : C.Accepted);
    EXPECT_EQ(Dlg->Files()->Count(), 0) << "no row was selected";
    EXPECT_TRUE(S->Boxes.empty()) << "a missing file gives no message";
  }

  // The text and key that were refused in the first case are accepted once the file exists.
  vantrel::test::WriteFileBytes(At("A/clip.avi"), "x");
  Dlg->SetFileName(At("A/"));
  Play({[&](TspOpenDlgForm* F) { EnterName(F, "clip"); }, CancelStep()});
  EXPECT_TRUE(Dlg->Execute());
  EXPECT_EQ(Dlg->FileName(), At("A/clip.avi"));
}

TEST_F(OpenDialogTest, SelectedFilesComeBackInRowOrderWithoutTheFolders) {
  Dlg->SetFileName(At("A/"));
  Dlg->SetMultiSelection(true);
  Play({[&](TspOpenDlgForm* F) {
          // The rows are picked as two, sub, one. The result must follow the rows instead, and
          // drop the folder sub.
          SelectRow(F, "two.mp4");
          SelectRow(F, "sub");
          SelectRow(F, "one.mp4");
          Click(F->OpenButton);
        },
        CancelStep()});
  ASSERT_TRUE(Dlg->Execute());
  ASSERT_EQ(Dlg->Files()->Count(), 2);
  EXPECT_EQ(Dlg->Files()->Get(0), At("A/one.mp4"));
  EXPECT_EQ(Dlg->Files()->Get(1), At("A/two.mp4"));
  // Which of the two selected files becomes FileName is left open; it must just be one of them.
  EXPECT_TRUE(Dlg->FileName() == At("A/one.mp4") || Dlg->FileName() == At("A/two.mp4")) << Dlg->FileName();
}

TEST_F(OpenDialogTest, EnterFiltersByAPatternAndOpensAnExistingFolderTypedWithASlash) {
  Dlg->SetFileName(At("A/"));
  std::vector<std::string> Filtered;
  std::vector<std::string> Paths;
  Boolean Open = false;
  Play({[&](TspOpenDlgForm* F) { EnterName(F, "*.mp4"); },
        [&](TspOpenDlgForm* F) {
          // The pattern applies to files alone: sub stays in the list although it does not match,
          // and notes.txt goes.
          Filtered = Rows(F);
          // A folder path needs no slash at the end when it already contains one: "../B" is taken
          // from A and opens B.
          EnterName(F, "../B");
        },
        [&](TspOpenDlgForm* F) {
          Paths.push_back(F->FileListView->Path());
          EnterName(F, At("C") + "/");
        },
        [&](TspOpenDlgForm* F) {
          Paths.push_back(F->FileListView->Path());
          // A folder that does not exist changes nothing: the list stays at C, the form stays open
          // and no name is accepted.
          EnterName(F, "../missing/");
        },
        [&](TspOpenDlgForm* F) {
          Paths.push_back(F->FileListView->Path());
          Open = F->Visible();
          Cancel(F);
        }});
  EXPECT_FALSE(Dlg->Execute());
  EXPECT_EQ(Filtered, (std::vector<std::string>{"sub", "one.mp4", "two.mp4"}));
  EXPECT_EQ(Paths, (std::vector<std::string>{At("B"), At("C"), At("C")}));
  EXPECT_TRUE(Open);
}

TEST_F(OpenDialogTest, BackReturnsThroughTheHistoryAndRereadingAddsNothing) {
  // In the second route the list goes A, B, C, back to B, on to D, and Back then leads to B, not
  // to C. Back with nothing before it stays at A, and showing B twice counts once, so one Back
  // reaches A.
  struct Case {
    std::vector<std::string> Route;  // folders shown in turn from A; "<" presses Back
    std::string Shown;
  } Cases[] = {
      {{"B", "C", "<", "<"}, "A"},
      {{"B", "C", "<", "D", "<"}, "B"},
      {{"<"}, "A"},
      {{"B", "B", "<"}, "A"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Shown);
    Dlg->SetFileName(At("A/"));
    std::vector<std::function<void(TspOpenDlgForm*)>> Route;
    // Each move is a step of its own, so the form has dealt with one folder change before the next
    // begins.
    for (const std::string& Step : C.Route)
      Route.push_back([this, Step](TspOpenDlgForm* F) {
        if (Step == "<")
          Click(F->BackToolButton);
        else
          F->FileListView->SetPath(At(Step));
      });
    std::string Shown;
    Integer Before = -1, After = -1;
    Route.push_back([&](TspOpenDlgForm* F) {
      Shown = F->FileListView->Path();
      Before = F->FolderHistory.Count();
      // Refresh reads the same folder again. If that added an entry, Back would appear to do
      // nothing for one press.
      F->FileListView->Refresh();
      After = F->FolderHistory.Count();
      Cancel(F);
    });
    Play(Route);
    EXPECT_FALSE(Dlg->Execute());
    EXPECT_EQ(Shown, At(C.Shown));
    EXPECT_EQ(After, Before) << "re-reading the folder shown";
  }
}

TEST_F(OpenDialogTest, FolderChangesAndSelectionChangesAreReportedByTheForm) {
  Dlg->SetFileName(At("A/"));
  std::vector<TObject*> Senders;
  Dlg->OnFolderChange = [&](TObject* Sender) { Senders.push_back(Sender); };
  TObject* Form = nullptr;
  size_t OnFolder = 0, OnSelect = 0;
  std::string Edit;
  Play({[&](TspOpenDlgForm* F) {
          Form = F;
          // Showing the form may already have reported changes, so the list of senders is emptied
          // to count just those made from here on.
          Senders.clear();
          F->FileListView->SetPath(At("B"));
          OnFolder = Senders.size();
          SelectRow(F, "x.mp4");
          // Selecting a row reaches the same OnFolderChange handler, so the new reports are those
          // beyond the count taken after the folder change.
          OnSelect = Senders.size() - OnFolder;
          Edit = F->FileNameEdit->Text();
          Cancel(F);
        }});
  EXPECT_FALSE(Dlg->Execute());
  EXPECT_GE(OnFolder, 1u);
  EXPECT_GE(OnSelect, 1u);
  // The handler receives the form as its sender, not the dialog component, even though the handler
  // is set on the dialog.
  for (TObject* Sender : Senders) EXPECT_EQ(Sender, Form);
  EXPECT_EQ(Edit, "x.mp4") << "a selected file's name goes into the name box";
}

TEST_F(OpenDialogTest, FilterIndexZeroTakesTheLastEntryAndSettingsCarryOver) {
  Dlg->SetFileName(At("A/"));
  Dlg->SetFilter("Videos|*.mp4|Texts|*.txt");
  // With two filter entries, index 0 selects the last one, "*.txt", and the dialog reports it
  // afterwards as index 2, so the index counts from 1.
  Dlg->SetFilterIndex(0);
  std::string Mask;
  std::vector<std::string> Listed;
  Integer OpenRightGap = 0, EditRightGap = 0;
  Play({[&](TspOpenDlgForm* F) {
          Mask = F->FileListView->Mask();
          Listed = Rows(F);
          // The form is resized before the gaps are measured, so they hold just if the button and
          // the box follow the right edge.
          F->SetClientWidth(520);
          F->SetClientHeight(330);
          // The bottom row keeps its distances from the right edge.
          OpenRightGap = F->BottomPanel->ClientWidth() - (F->OpenButton->Left() + F->OpenButton->Width());
          EditRightGap = F->BottomPanel->ClientWidth() - (F->FileNameEdit->Left() + F->FileNameEdit->Width());
          F->ReportMenuItem->Click();  // the view menu's Details
          // The chosen file lies in another folder and does not match "*.txt". It is accepted
          // because it exists, and its folder is where the next showing starts.
          F->FileNameEdit->SetText(At("B/x.mp4"));
          Click(F->OpenButton);
        },
        CancelStep()});
  ASSERT_TRUE(Dlg->Execute()) << "x.mp4 is there, whatever the filter";
  EXPECT_EQ(Mask, "*.txt");
  EXPECT_EQ(Listed, (std::vector<std::string>{"sub", "notes.txt"}));
  EXPECT_EQ(Dlg->FilterIndex(), 2);
  EXPECT_EQ(Dlg->DialogWidth(), 520);
  EXPECT_EQ(Dlg->DialogHeight(), 330);
  EXPECT_EQ(Dlg->ListStyle(), vsReport);
  EXPECT_EQ(OpenRightGap, 10);
  EXPECT_EQ(EditRightGap, 90);

  std::string Path;
  TRect Client;
  TViewStyle Style = vsIcon;
  Boolean ReportChecked = false;
  // Nothing is set between the two showings: folder, size, list style and filter must all come
  // from what the dialog kept after the first form was freed.
  Play({[&](TspOpenDlgForm* F) {
          Path = F->FileListView->Path();
          Client = F->ClientRect();
          Style = F->FileListView->ViewStyle();
          ReportChecked = F->ReportMenuItem->Checked() && !F->ListMenuItem->Checked();
          Mask = F->FileListView->Mask();
          Cancel(F);
        }});
  EXPECT_FALSE(Dlg->Execute());
  EXPECT_EQ(Path, At("B")) << "the chosen file's folder";
  EXPECT_EQ(RectWidth(Client), 520);
  EXPECT_EQ(RectHeight(Client), 330);
  EXPECT_EQ(Style, vsReport);
  EXPECT_TRUE(ReportChecked);
  EXPECT_EQ(Mask, "*.txt");
}

TEST_F(OpenDialogTest, NewFolderMakesNumberedFoldersAndOpensTheNewRowForRenaming) {
  Dlg->SetFileName(At("A/"));
  Boolean Editing = false;
  std::vector<std::string> BoxesSeen;
  Play({[&](TspOpenDlgForm* F) { Click(F->NewFolderToolButton); },
        [&](TspOpenDlgForm* F) {
          Editing = F->FileListView->IsEditing();
          // The new row is already being edited, so these keys go into its label and Enter renames
          // the folder on disk.
          S->Session.Type("Clips");
          S->Session.Key(VK_RETURN);
        },
        [&](TspOpenDlgForm* F) { Click(F->NewFolderToolButton); },
        [&](TspOpenDlgForm*) {
          // A name that is taken: the rename is refused and both folders stay.
          S->Session.Type("Clips");
          S->Session.Key(VK_RETURN);
        },
        [&](TspOpenDlgForm* F) {
          BoxesSeen = S->Boxes;
          Cancel(F);
        }});
  EXPECT_FALSE(Dlg->Execute());
  EXPECT_TRUE(Editing);
  EXPECT_TRUE(DirectoryExists(At("A/Clips")));
  EXPECT_FALSE(DirectoryExists(At("A/New Folder")));
  // The number counts the presses of one showing, not the free names. The second press makes "New
  // Folder(2)" even though the first folder is now called Clips.
  EXPECT_TRUE(DirectoryExists(At("A/New Folder(2)")));
  ASSERT_EQ(BoxesSeen.size(), 1u);
  EXPECT_EQ(BoxesSeen[0], "Rename to Clips failed.");

  // With "New Folder" there, the first press of a showing makes nothing; a file in the way
  // of the third reaches the application's handler and the dialog stays open.
  ASSERT_TRUE(CreateDir(At("B/New Folder")));
  // The third press wants this very name, and a file already holding it makes the creation fail.
  vantrel::test::WriteFileBytes(At("B/New Folder(3)"), "x");
  Dlg->SetFileName(At("B/"));
  // Boxes still holds the refused rename from the first showing. It is emptied so that the later
  // count of 1 covers this showing alone.
  S->Boxes.clear();
  Boolean StillOpen = false;
  std::vector<std::string> Folders;
  Play({[&](TspOpenDlgForm* F) { Click(F->NewFolderToolButton); },
        [&](TspOpenDlgForm* F) {
          Folders = Rows(F);
          Click(F->NewFolderToolButton);
        },
        [&](TspOpenDlgForm* F) {
          // Leaves the editing of New Folder(2) without renaming it.
          F->FileListView->Items()->Item(RowOf(F, "New Folder(2)"))->CancelEdit();
        },
        [&](TspOpenDlgForm* F) { Click(F->NewFolderToolButton); },
        [&](TspOpenDlgForm* F) {
          // Read after the failed third press, to show that the error message did not take the
          // dialog down with it.
          StillOpen = F->Visible();
          Cancel(F);
        }});
  EXPECT_FALSE(Dlg->Execute());
  // "*.*" lists only names with a dot: the file in the way is not shown.
  EXPECT_EQ(Folders, (std::vector<std::string>{"New Folder", "x.mp4"}));
  EXPECT_TRUE(DirectoryExists(At("B/New Folder(2)")));
  EXPECT_TRUE(FileExists(At("B/New Folder(3)")));
  EXPECT_TRUE(StillOpen);
  ASSERT_EQ(S->Boxes.size(), 1u);
  EXPECT_NE(S->Boxes[0].find(At("B/New Folder(3)")), std::string::npos) << S->Boxes[0];
}

TEST_F(OpenDialogTest, SaveModeAsksAboutTheNameItWillReturn) {
  Dlg->SetSaveMode(true);
  Dlg->SetOverwritePromt(true);
  Dlg->SetFilter("AVI|*.avi|MKV|*.mkv");
  // The default extension and the current filter disagree on purpose: "name" must become name.avi
  // by the filter, not name.mp4.
  Dlg->SetDefaultExt("mp4");
  Dlg->SetFileName(At("A/"));
  vantrel::test::WriteFileBytes(At("A/name.mp4"), "x");
  // Only name.mp4 exists: no question, and the filter's extension completes the name.
  std::string Button;
  // There is just one step, because a wrong question about name.mp4 would show up as a dialog that
  // does not close.
  Play({[&](TspOpenDlgForm* F) {
    Button = F->OpenButton->Caption();
    EnterName(F, "name");
  }});
  ASSERT_TRUE(Dlg->Execute());
  EXPECT_EQ(Button, "&Save");
  EXPECT_EQ(Dlg->FileName(), At("A/name.avi"));
  EXPECT_EQ(Dlg->Files()->Count(), 0);

  vantrel::test::WriteFileBytes(At("A/name.avi"), "x");
  // The last showing left name.avi in FileName, so the dialog is set back to the bare folder
  // before the same name is typed again.
  Dlg->SetFileName(At("A/"));
  std::string Question;
  Boolean OpenAfterCancel = false, OpenAfterStar = false;
  Play({[&](TspOpenDlgForm* F) { EnterName(F, "name"); },
        [&](TspOpenDlgForm*) {
          TspMessageForm* M = ShownMessage();
          ASSERT_NE(M, nullptr) << "no question for name.avi";
          Question = M->Message->Caption();
          // Esc answers the question alone. The dialog stays open with nothing accepted, which the
          // next step checks.
          S->Session.Key(VK_ESCAPE);
        },
        [&](TspOpenDlgForm* F) {
          OpenAfterCancel = F->Visible() && !ShownMessage();
          // A star makes the text a pattern and not a file name, so saving under it must not close
          // the form.
          EnterName(F, "na*e");
        },
        [&](TspOpenDlgForm* F) {
          OpenAfterStar = F->Visible();
          // The same name now goes through the button. The question has to come again, and this
          // time Enter agrees to overwrite.
          F->FileNameEdit->SetText("name");
          Click(F->OpenButton);
        },
        [&](TspOpenDlgForm*) {
          ASSERT_NE(ShownMessage(), nullptr);
          S->Session.Key(VK_RETURN);
        }});
  ASSERT_TRUE(Dlg->Execute());
  EXPECT_EQ(Question, "Do you want to overwrite old file?");
  EXPECT_TRUE(OpenAfterCancel);
  EXPECT_TRUE(OpenAfterStar);
  EXPECT_EQ(Dlg->FileName(), At("A/name.avi"));
}

TEST_F(OpenDialogTest, InSaveModeEnterOnAFolderPathThatLeadsNowhereDoesNothing) {
  Dlg->SetSaveMode(true);
  Dlg->SetFileName(At("A/"));
  // Returned is empty in each row: once the text has a folder part, Enter saves nothing, even in
  // save mode. FileName therefore stays at A/ throughout.
  struct Case {
    std::string Typed;
    std::string Returned;  // empty: the form stays
  } Cases[] = {
      {"../missing/", ""},
      {At("missing") + "/", ""},
      {"../B/", ""},  // an existing folder is opened instead
      {"../B/new.avi", ""},  // a path to a file: left to the Save button
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Typed);
    Boolean StayedOpen = false;
    Play({[&](TspOpenDlgForm* F) { EnterName(F, C.Typed); },
          [&](TspOpenDlgForm* F) {
            StayedOpen = F->Visible();
            Cancel(F);
          }});
    EXPECT_EQ(Dlg->Execute(), !C.Returned.empty());
    EXPECT_EQ(StayedOpen, C.Returned.empty());
    EXPECT_EQ(Dlg->FileName(), C.Returned.empty() ? At("A/") : C.Returned);
    Dlg->SetFileName(At("A/"));
  }
}

TEST_F(OpenDialogTest, ChangingTheFileTypeInSaveModeSwapsTheTypedExtension) {
  Dlg->SetSaveMode(true);
  Dlg->SetFilter("AVI|*.avi|MKV|*.mkv|All files|*.*");
  Dlg->SetFileName(At("A/"));
  std::vector<std::string> Texts;
  Play({[&](TspOpenDlgForm* F) {
    F->FileNameEdit->SetText("holiday.avi");
    // Choosing "*.mkv" turns holiday.avi into holiday.mkv. The next choice, "*.*", has no
    // extension to offer, so the name keeps .mkv.
    F->FilterComboBox->SetItemIndex(1);
    Texts.push_back(F->FileNameEdit->Text());
    F->FilterComboBox->SetItemIndex(2);
    Texts.push_back(F->FileNameEdit->Text());
    Cancel(F);
  }});
  EXPECT_FALSE(Dlg->Execute());
  EXPECT_EQ(Texts, (std::vector<std::string>{"holiday.mkv", "holiday.mkv"}));
  // The third item of the box has item index 2 and filter index 3. The choice is kept although the
  // dialog was cancelled.
  EXPECT_EQ(Dlg->FilterIndex(), 3);
}

TEST_F(OpenDialogTest, AFolderThatCannotBeShownRaisesAfterCloseAndTheFormIsGone) {
  Dlg->SetFileName("/no such folder/at all/x.mp4");
  std::vector<std::string> Events;
  Dlg->OnShow = [&](TObject*) { Events.push_back("show"); };
  // Unlike OnFolderChange, this event comes from the dialog itself. Form() must still answer here,
  // so the form may be freed only after the handler has run.
  Dlg->OnClose = [&](TObject* Sender) {
    Events.push_back(Sender == Dlg.get() && Dlg->Form() ? "close with the form" : "close");
  };
  // No steps are played: the folder cannot be opened, so Execute raises by itself. The show and
  // close events still come as a pair.
  EXPECT_THROW(Dlg->Execute(), Exception);
  EXPECT_EQ(Events, (std::vector<std::string>{"show", "close with the form"}));
  EXPECT_EQ(FormsAlive(), 0);
  EXPECT_EQ(Dlg->Form(), nullptr);
}

TEST_F(OpenDialogTest, WhileShownTheDialogAnswersTheSelectedFileAndTakesANewName) {
  Dlg->SetFileName(At("B/"));
  std::string Before, Selected, Edit;
  Play({[&](TspOpenDlgForm* F) {
    // With no row selected the answer is an empty text, not the folder.
    Before = Dlg->GetSelectedFile();
    SelectRow(F, "x.mp4");
    Selected = Dlg->GetSelectedFile();
    // While the form is up, the value goes into the name box as it stands. It is not split into
    // folder and name as it is when the form opens.
    Dlg->SetFileName("/elsewhere/typed.mp4");
    Edit = F->FileNameEdit->Text();
    Cancel(F);
  }});
  EXPECT_FALSE(Dlg->Execute());
  EXPECT_EQ(Before, "");
  EXPECT_EQ(Selected, At("B/x.mp4"));
  EXPECT_EQ(Edit, "/elsewhere/typed.mp4") << "the whole value";
  EXPECT_EQ(Dlg->GetSelectedFile(), "") << "no form";
}

TEST_F(OpenDialogTest, ASkinsTextTableNamesTheControlsAndTheSkinDrawsThem) {
  TOwned<TspSkinData> Frame = CreateOwned<TspSkinData>(nullptr);
  TOwned<TspSkinData> Ctrl = CreateOwned<TspSkinData>(nullptr);
  // The same skin is loaded twice because the dialog takes one set for its frame and another for
  // its controls. The text table is attached to the controls' set alone.
  const std::string SkinIni =
      vantrel::test::BinDir() + "/" + vantrel::skingen::DefaultSkinFolder + "/" + vantrel::skingen::SkinIniName;
  Frame->LoadFromFile(SkinIni);
  Ctrl->LoadFromFile(SkinIni);
  TOwned<TspResourceStrData> Texts = CreateOwned<TspResourceStrData>(nullptr);
  TOwned<TStringList> Lines = CreateOwned<TStringList>();
  const std::vector<std::pair<const char*, const char*>> Keys = {
      {"FLV_LOOKIN", "Suchen in: "},         {"MSG_BTN_BACK_HINT", "Zurück"},
      {"MSG_BTN_UP_HINT", "Nach oben"},      {"MSG_BTN_NEWFOLDER_HINT", "Neuer Ordner anlegen"},
      {"MSG_BTN_VIEWMENU_HINT", "Ansicht"},  {"MSG_LV_ICON", "Große Symbole"},
      {"MSG_LV_SMALLICON", "Kleine Symbole"}, {"MSG_LV_LIST", "Liste"},
      {"MSG_LV_DETAILS", "Details"},          {"MSG_BTN_OPEN", "Ö&ffnen"},
      {"MSG_BTN_CANCEL", "Abbrechen"},        {"MSG_FILENAME", "Dateiname:"},
      {"MSG_FILETYPE", "Dateityp:"}};
  for (auto [Key, Text] : Keys) Lines->Add(String(Key) + "=" + Text);
  Texts->SetResStrings(Lines.get());
  Ctrl->SetResourceStrData(Texts.get());
  Dlg->SetSkinData(Frame.get());
  Dlg->SetCtrlSkinData(Ctrl.get());
  Dlg->SetFileName(At("A/"));
  // The texts are gathered in a fixed order: button hints, view menu, labels, then the two
  // buttons. The expected list has to keep that order.
  std::vector<std::string> Seen;
  // ButtonSkin starts at -1, the value that also stands for a button without a skin object, so an
  // unplayed step cannot pass for success.
  Integer ButtonSkin = -1, MinWidth = 0, ClientWidth = 0;
  Play({[&](TspOpenDlgForm* F) {
    for (TControl* C : std::initializer_list<TControl*>{F->BackToolButton, F->UpToolButton, F->NewFolderToolButton,
                                                       F->StyleToolButton})
      Seen.push_back(C->Hint());
    for (TMenuItem* I : {F->IconMenuItem, F->SmallIconMenuItem, F->ListMenuItem, F->ReportMenuItem})
      Seen.push_back(I->Caption());
    Seen.push_back(F->Drivelabel->Caption());
    Seen.push_back(F->OpenFileLabel->Caption());
    Seen.push_back(F->FileTypeLabel->Caption());
    Seen.push_back(F->OpenButton->Caption());
    Seen.push_back(F->CancelButton->Caption());
    ButtonSkin = F->OpenButton->FIndex;
    MinWidth = F->DSF->GetMinWidth();
    ClientWidth = F->ClientWidth();
    vantrel::display::SavePng(S->Session.Capture(F->Handle()), testing::TempDir() + "skin-open-dialog-laconic.png");
    Cancel(F);
  }});
  EXPECT_FALSE(Dlg->Execute());
  EXPECT_EQ(Seen, (std::vector<std::string>{"Zurück", "Nach oben", "Neuer Ordner anlegen", "Ansicht", "Große Symbole",
                                            "Kleine Symbole", "Liste", "Details", "Suchen in: ", "Dateiname:",
                                            "Dateityp:", "Ö&ffnen", "Abbrechen"}));
  EXPECT_NE(ButtonSkin, -1) << "the buttons are drawn from the controls' skin";
  // The smaller of the two widths is the limit: a skin minimum of 300 asks for 300, while one of
  // 600 asks for no more than 450.
  EXPECT_GE(ClientWidth, std::min(MinWidth, 450));
}

TEST_F(OpenDialogTest, ADoubleClickedOrEnteredFileRowIsChosen) {
  struct Case {
    bool SaveMode, ByEnter;
    // The overwrite prompt is switched on in each row, but open mode lists no answers because it
    // must not ask. In save mode Esc keeps the form open and Enter accepts the file.
    std::vector<int> Answers;  // to the overwrite question, in turn
    bool Chosen;
  } Cases[] = {
      {false, false, {}, true},
      {false, true, {}, true},
      {true, false, {VK_ESCAPE}, false},
      {true, false, {VK_RETURN}, true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::string(C.SaveMode ? "save" : "open") + (C.ByEnter ? " Enter" : " double click"));
    Dlg->SetSaveMode(C.SaveMode);
    Dlg->SetOverwritePromt(true);
    Dlg->SetFileName(At("B/"));
    std::vector<std::function<void(TspOpenDlgForm*)>> Steps{[&](TspOpenDlgForm* F) {
      const Integer Row = RowOf(F, "x.mp4");
      ASSERT_GE(Row, 0);
      // Aims at the middle of the label, which is surely part of the row, and turns it into screen
      // coordinates for the simulated mouse.
      const TRect R = F->FileListView->Items()->Item(Row)->DisplayRect(drLabel);
      const TPoint P = F->FileListView->ClientToScreen(Point((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2));
      // The first click selects the row and gives the list the focus. Enter then acts on that row,
      // or a second click at the same point makes it a double click.
      S->Session.Press(P.X, P.Y);
      S->Session.Release(P.X, P.Y);
      if (C.ByEnter) {
        S->Session.Key(VK_RETURN);
      } else {
        S->Session.Press(P.X, P.Y);
        S->Session.Release(P.X, P.Y);
      }
    }};
    // The answers become steps between the click and the final Esc, each one checking that the
    // question is really there before pressing its key.
    for (int Answer : C.Answers)
      Steps.push_back([this, Answer](TspOpenDlgForm*) {
        ASSERT_NE(ShownMessage(), nullptr) << "the overwrite question";
        S->Session.Key(static_cast<WORD>(Answer));
      });
    Steps.push_back(CancelStep());
    Play(Steps);
    EXPECT_EQ(Dlg->Execute(), C.Chosen);
    EXPECT_EQ(Dlg->FileName(), C.Chosen ? At("B/x.mp4") : At("B/"));
  }
}

TEST_F(OpenDialogTest, HiddenFilesAreListedOnlyWhenAskedFor) {
  vantrel::test::WriteFileBytes(At("B/.secret.mp4"), "x");
  // One dialog is shown twice with the setting changed in between, so the setting must take effect
  // on each new showing.
  for (const bool Show : {false, true}) {
    SCOPED_TRACE(Show ? "shown" : "hidden");
    Dlg->SetShowHiddenFiles(Show);
    Dlg->SetFileName(At("B/"));
    std::vector<std::string> Listed;
    Play({[&](TspOpenDlgForm* F) {
      Listed = Rows(F);
      Cancel(F);
    }});
    EXPECT_FALSE(Dlg->Execute());
    // The hidden file goes ahead of x.mp4, so the comparison covers its place in the list as well
    // as its presence.
    EXPECT_EQ(Listed, Show ? (std::vector<std::string>{".secret.mp4", "x.mp4"}) : (std::vector<std::string>{"x.mp4"}));
  }
}

TEST_F(OpenDialogTest, WithoutTheExistenceCheckAnyTypedNameIsTakenAndCompleted) {
  Dlg->SetCheckFileExists(false);
  Dlg->SetDefaultExt("avi");
  // "fresh" gets the default extension, while "fresh.mkv" already has one and keeps it.
  // "../new/fresh" is taken from A and returned even though the folder new does not exist.
  struct Case {
    std::string Typed, Returned;
  } Cases[] = {
      {"fresh", At("A/fresh.avi")},
      {"fresh.mkv", At("A/fresh.mkv")},
      {"../new/fresh", At("new/fresh.avi")},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Typed);
    Dlg->SetFileName(At("A/"));
    Play({[&](TspOpenDlgForm* F) {
            F->FileNameEdit->SetText(C.Typed);
            Click(F->OpenButton);
          },
          CancelStep()});
    EXPECT_TRUE(Dlg->Execute());
    EXPECT_EQ(Dlg->FileName(), C.Returned);
  }
}

// Esc while the file-type list is open closes the list and leaves the dialog up; the next
// Esc cancels the dialog.
TEST_F(OpenDialogTest, EscInTheOpenFileTypeListClosesOnlyTheList) {
  Dlg->SetFileName(At("A/"));
  bool ListOpened = false, DialogStays = false, ListClosed = false;
  Play({[&](TspOpenDlgForm* F) {
          // The box needs the focus so that the Esc of the next step reaches it and its open list.
          F->FilterComboBox->SetFocus();
          F->FilterComboBox->DropDown();
        },
        [&](TspOpenDlgForm* F) {
          // Noted before Esc is pressed. Without it, a list that never opened would look the same
          // as one that closed properly.
          ListOpened = F->FilterComboBox->IsPopupVisible();
          S->Session.Key(VK_ESCAPE);
        },
        [&](TspOpenDlgForm* F) {
          // A form can still be visible with a result already set, so the result is checked too:
          // mrNone means that Esc was not taken as Cancel.
          DialogStays = F->Visible() && F->ModalResult() == mrNone;
          ListClosed = !F->FilterComboBox->IsPopupVisible();
          Cancel(F);
        }});
  EXPECT_FALSE(Dlg->Execute());
  EXPECT_TRUE(ListOpened);
  EXPECT_TRUE(DialogStays);
  EXPECT_TRUE(ListClosed);
}

// The name and type boxes never cover their labels: with the generated skin's font, and
// with labels a skin's text table makes longer, both boxes start right of the wider label
// and still end before the buttons; labels that fit leave the boxes where they always were.
TEST_F(OpenDialogTest, TheNameAndTypeBoxesStartRightOfTheirLabels) {
  struct Case {
    const char* What;
    bool Skinned;
    const char* NameLabel;  // nullptr: the dialog's own texts
    const char* TypeLabel;
  } Cases[] = {
      {"plain", false, nullptr, nullptr},
      {"generated skin", true, nullptr, nullptr},
      {"generated skin, long labels", true, "Nom du fichier :", "Type de fichier à ouvrir :"},
  };
  const std::string SkinIni =
      vantrel::test::BinDir() + "/" + vantrel::skingen::DefaultSkinFolder + "/" + vantrel::skingen::SkinIniName;
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    // The plain row gets skin objects as well, but leaves them unloaded, so the three rows differ
    // just in what is loaded and not in how the dialog is set up.
    TOwned<TspSkinData> Frame = CreateOwned<TspSkinData>(nullptr);
    TOwned<TspSkinData> Ctrl = CreateOwned<TspSkinData>(nullptr);
    TOwned<TspResourceStrData> Texts = CreateOwned<TspResourceStrData>(nullptr);
    TOwned<TStringList> Lines = CreateOwned<TStringList>();
    if (C.Skinned) {
      Frame->LoadFromFile(SkinIni);
      Ctrl->LoadFromFile(SkinIni);
    }
    if (C.NameLabel) {
      Lines->Add(String("MSG_FILENAME=") + C.NameLabel);
      Lines->Add(String("MSG_FILETYPE=") + C.TypeLabel);
      Texts->SetResStrings(Lines.get());
      Ctrl->SetResourceStrData(Texts.get());
    }
    // Each row gets a new dialog, because a dialog carries its size and other settings from one
    // showing to the next.
    Dlg.reset(TspSkinOpenDialog::Create(nullptr));
    Dlg->SetSkinData(Frame.get());
    Dlg->SetCtrlSkinData(Ctrl.get());
    Dlg->SetFileName(At("A/"));
    TRect NameLabel, TypeLabel, NameBox, TypeBox, Open;
    std::string NameText;
    Play({[&](TspOpenDlgForm* F) {
      NameLabel = F->OpenFileLabel->BoundsRect();
      TypeLabel = F->FileTypeLabel->BoundsRect();
      NameBox = F->FileNameEdit->BoundsRect();
      TypeBox = F->FilterComboBox->BoundsRect();
      Open = F->OpenButton->BoundsRect();
      NameText = F->OpenFileLabel->Caption();
      // The row's position in Cases goes into the file name, so the three pictures do not
      // overwrite each other.
      vantrel::display::SavePng(S->Session.Capture(F->Handle()),
                                testing::TempDir() + "skin-open-dialog-rows-" + std::to_string(&C - Cases) + ".png");
      Cancel(F);
    }});
    EXPECT_FALSE(Dlg->Execute());
    if (C.NameLabel) {
      EXPECT_EQ(NameText, C.NameLabel);
      // Guards the row itself: if the long label ended before 70, the boxes would not have to move
      // and the checks below would prove nothing.
      ASSERT_GT(TypeLabel.Right, 70) << "the long label must reach past where the boxes start";
    }
    ASSERT_GT(RectWidth(NameLabel), 0);
    EXPECT_LT(NameLabel.Right, NameBox.Left);
    EXPECT_LT(TypeLabel.Right, TypeBox.Left);
    EXPECT_EQ(NameBox.Left, TypeBox.Left);
    // Labels that fit leave the boxes at 70; wider ones push them only as far as needed.
    const Integer Widest = std::max(NameLabel.Right, TypeLabel.Right);
    // Only labels ending before 60 fix the boxes at exactly 70. Between 60 and 70 the boxes may
    // already have moved a little.
    if (Widest < 60) {
      EXPECT_EQ(NameBox.Left, 70);
    }
    // Limits how far the boxes move: a label ending at 130 allows at most 142, while one ending at
    // 50 still allows no more than 70.
    EXPECT_LE(NameBox.Left, std::max<Integer>(70, Widest + 12));
    // Both end ten pixels before the buttons, as they always did.
    EXPECT_EQ(NameBox.Right, Open.Left - 10);
    EXPECT_EQ(TypeBox.Right, Open.Left - 10);
  }
}

// Type-ahead in the dialog's file list: a letter (of either case) selects the first row after
// the focused one whose name starts with it, going on past the last row from the first.
TEST_F(OpenDialogTest, TypeAheadInTheFileListGoesOnFromTheFocusedRowAndWraps) {
  MakeTree({"T/", "T/apple.mp4", "T/bird.mp4", "T/bus.mp4", "T/cat.mp4"});
  Dlg->SetFileName(At("T/"));
  // The third row shows the wrap: after bus.mp4 comes cat.mp4, which does not start with b, so the
  // search goes on from the top and meets bird.mp4.
  const struct {
    const char* Focused;
    const char* Typed;
    const char* Lands;
  } Cases[] = {
      {"apple.mp4", "b", "bird.mp4"},
      {"bird.mp4", "B", "bus.mp4"},   // not the first "b" of the list: the next after the focus
      {"bus.mp4", "b", "bird.mp4"},   // past the last row, on from the first
      {"cat.mp4", "A", "apple.mp4"},
  };
  std::vector<std::string> Rows, Landed;
  // Each step notes where the letter before it landed, then types the next (a step that
  // queues no input would be the last one played).
  const auto NoteLanding = [&](TspOpenDlgForm* F) {
    // On the first call nothing has been typed yet, so it records the rows and notes no landing.
    if (Rows.empty()) {
      // The local Rows hides the fixture's function of the same name, so the call has to name the
      // class.
      Rows = OpenDialogTest::Rows(F);
      return;
    }
    const Integer Row = F->FileListView->ItemIndex();
    Landed.push_back(Row >= 0 ? std::string(F->FileListView->FolderAt(Row)->DisplayName()) : "none");
  };
  std::vector<std::function<void(TspOpenDlgForm*)>> Steps;
  for (const auto& C : Cases) {
    // The steps run later, inside Execute. C refers to an element of Cases, which outlives that
    // call, so it can be captured by reference.
    Steps.push_back([&](TspOpenDlgForm* F) {
      NoteLanding(F);
      const Integer Row = RowOf(F, C.Focused);
      ASSERT_GE(Row, 0) << C.Focused;
      F->FileListView->SetFocus();
      // This is the starting point of the search. It has to be set after the landing of the
      // previous letter was noted, because it moves the current row.
      F->FileListView->SetItemIndex(Row);
      // Letters typed a while apart each begin a new search.
      S->Session.Clock().AdvanceTo(S->Session.Now() + 2000);
      S->Session.Type(C.Typed);
    });
  }
  // The last letter has no typing step after it, so this closing step notes where it landed.
  Steps.push_back([&](TspOpenDlgForm* F) {
    NoteLanding(F);
    Cancel(F);
  });
  Play(Steps);
  EXPECT_FALSE(Dlg->Execute());
  ASSERT_EQ(Rows, (std::vector<std::string>{"apple.mp4", "bird.mp4", "bus.mp4", "cat.mp4"}));
  // Five steps are played for four cases, and the first one notes no landing, so exactly one
  // landing per case must be there before they are compared by index.
  ASSERT_EQ(Landed.size(), std::size(Cases));
  for (size_t I = 0; I < std::size(Cases); ++I)
    EXPECT_EQ(Landed[I], Cases[I].Lands) << "from " << Cases[I].Focused << ", typed " << Cases[I].Typed;
}

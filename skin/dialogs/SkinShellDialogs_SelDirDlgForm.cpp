// The folder picker's form: an optional tool bar with a path edit and a New Folder button,
// the folder tree with its external bars, and OK and Cancel.
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SysEnv.h"
#include "platform/win/Keyboard.h"
#include "skin/dialogs/SkinShellDialogs.h"

namespace {

// Builds the picker in its constructor and afterwards keeps the path edit and the tree in step:
// Enter in the edit moves the tree, and a change in the tree rewrites the edit. The tree's path is
// the form's result, and a new folder is made below it. The tool bar and its controls exist only
// when ShowToolBar is set, so code that touches them must test that flag first. OK and Cancel need
// no handlers, since their modal results end the form.
constexpr Integer SelDirToolHeight = 25;
constexpr Integer SelDirToolButtonWidth = 27;
constexpr Integer SelDirSpacerWidth = 5;
constexpr Integer SelDirBarSize = 19;
constexpr Integer SelDirTreePanelHeight = 200;
constexpr Integer SelDirBottomHeight = 50;
constexpr Integer SelDirButtonTop = 15;
constexpr Integer SelDirButtonWidth = 70;
constexpr Integer SelDirButtonHeight = 25;

}  // namespace

// Creates the bars before the tree, which takes pointers to them, and the bottom panel before the
// tree's panel, which fills the space that is left.
TspSelDirDlgForm::TspSelDirDlgForm(TComponent* AOwner, Boolean ToolButtonsTransparent, Boolean AShowToolBar,
                                   TspSkinData* CtrlSkinData)
    : TForm(AOwner), CtrlSD(CtrlSkinData), ShowToolBar(AShowToolBar) {
  SetKeyPreview(true);
  SetPosition(poScreenCenter);
  DSF = TspFormSkin::Create(this);

  // Without the tool bar, ToolPanel, NewFolderToolButton and DirEdit are not created here.
  if (ShowToolBar) {
    ToolPanel = TspSkinPanel::Create(this);
    ToolPanel->SetParent(this);
    ToolPanel->SetAlign(alTop);
    ToolPanel->SetBorderStyle(bvNone);
    ToolPanel->SetDefaultHeight(SelDirToolHeight);
    ToolPanel->SetSkinDataName("toolpanel");

    NewFolderToolButton = TspSkinSpeedButton::Create(this);
    NewFolderToolButton->SetParent(ToolPanel);
    NewFolderToolButton->SetSkinDataName("toolbutton");
    // The left edge only sets the order among right-aligned controls: the spacer at 900 comes to
    // stand left of the button at 1000, between it and the edit.
    NewFolderToolButton->SetBounds(1000, 0, SelDirToolButtonWidth, SelDirToolHeight);
    NewFolderToolButton->SetAlign(alRight);
    TOwned<TBitmap> Glyph = CreateOwned<TBitmap>();
    Glyph->LoadFromResourceName(nullptr, "SP_NEWFOLDER");
    NewFolderToolButton->SetGlyph(Glyph.get());
    NewFolderToolButton->SetNumGlyphs(1);
    NewFolderToolButton->SetHint(ShellDialogText(CtrlSD, "MSG_BTN_NEWFOLDER_HINT", "Create New Folder"));
    NewFolderToolButton->SetShowHint(true);
    NewFolderToolButton->SetFlat(ToolButtonsTransparent);
    NewFolderToolButton->OnClick = [this](TObject* Sender) { NewFolderToolButtonClick(Sender); };

    TspSkinBevel* Spacer = TspSkinBevel::Create(this);
    Spacer->SetParent(ToolPanel);
    Spacer->SetShape(bsSpacer);
    Spacer->SetBounds(900, 0, SelDirSpacerWidth, SelDirToolHeight);
    Spacer->SetAlign(alRight);

    DirEdit = TspSkinEdit::Create(this);
    DirEdit->SetParent(ToolPanel);
    DirEdit->SetDefaultHeight(SelDirToolHeight);
    // Takes the width left over by the button and the spacer.
    DirEdit->SetAlign(alClient);
    DirEdit->SetSkinDataName("tooledit");
    DirEdit->OnKeyPress = [this](TObject* Sender, char32_t& Key) { DirEditKeyPress(Sender, Key); };
  }

  BottomPanel = TspSkinPanel::Create(this);
  BottomPanel->SetParent(this);
  BottomPanel->SetAlign(alBottom);
  BottomPanel->SetBorderStyle(bvNone);
  BottomPanel->SetHeight(SelDirBottomHeight);

  DirTreeViewPanel = TspSkinPanel::Create(this);
  DirTreeViewPanel->SetParent(this);
  DirTreeViewPanel->SetAlign(alClient);
  DirTreeViewPanel->SetBorderStyle(bvFrame);
  DirTreeViewPanel->SetHeight(SelDirTreePanelHeight);

  VScrollBar = TspSkinScrollBar::Create(this);
  VScrollBar->SetParent(DirTreeViewPanel);
  VScrollBar->SetKind(sbVertical);
  VScrollBar->SetAlign(alRight);
  VScrollBar->SetDefaultWidth(SelDirBarSize);
  VScrollBar->SetEnabled(false);
  VScrollBar->SetSkinDataName("vscrollbar");

  HScrollBar = TspSkinScrollBar::Create(this);
  HScrollBar->SetParent(DirTreeViewPanel);
  HScrollBar->SetAlign(alBottom);
  HScrollBar->SetDefaultHeight(SelDirBarSize);
  HScrollBar->SetBoth(true);
  HScrollBar->SetBothMarkerWidth(SelDirBarSize);
  HScrollBar->SetEnabled(false);
  HScrollBar->SetSkinDataName("hscrollbar");

  DirTreeView = TspSkinDirTreeView::Create(this);
  DirTreeView->SetParent(DirTreeViewPanel);
  DirTreeView->SetAlign(alClient);
  DirTreeView->SetVScrollBar(VScrollBar);
  DirTreeView->SetHScrollBar(HScrollBar);
  // Adds hidden folders to the kinds the tree already shows instead of replacing them.
  DirTreeView->SetObjectTypes(DirTreeView->ObjectTypes() + TShellObjectTypes{otHidden});
  DirTreeView->SetHideSelection(false);
  // Set while the constructor still runs; the handler needs only DirEdit, which already exists by
  // then if there is a tool bar.
  DirTreeView->OnChange = [this](TObject* Sender, TTreeNode* Node) { DirTreeViewChange(Sender, Node); };

  OkButton = TspSkinButton::Create(this);
  OkButton->SetParent(BottomPanel);
  OkButton->SetDefault(true);
  OkButton->SetCanFocused(true);
  OkButton->SetDefaultHeight(SelDirButtonHeight);
  OkButton->SetBounds(20, SelDirButtonTop, SelDirButtonWidth, SelDirButtonHeight);
  OkButton->SetCaption(ShellDialogText(CtrlSD, "MSG_BTN_OK", "OK"));
  // Ends the form without looking at the edit, so a typed path counts only after Enter has moved
  // the tree to it.
  OkButton->SetModalResult(mrOk);

  CancelButton = TspSkinButton::Create(this);
  CancelButton->SetParent(BottomPanel);
  CancelButton->SetCanFocused(true);
  CancelButton->SetDefaultHeight(SelDirButtonHeight);
  CancelButton->SetBounds(100, SelDirButtonTop, SelDirButtonWidth, SelDirButtonHeight);
  CancelButton->SetCaption(ShellDialogText(CtrlSD, "MSG_BTN_CANCEL", "Cancel"));
  CancelButton->SetModalResult(mrCancel);
  CancelButton->SetCancel(true);
}

TspSelDirDlgForm::~TspSelDirDlgForm() = default;

void TspSelDirDlgForm::DirEditKeyPress(TObject*, char32_t& Key) {
  if (Key != VK_RETURN) return;
  // Uses up Enter, so that the key that confirms a path is not handled further as a character.
  Key = 0;
  const String Text = DirEdit->Text();
  if (Text.empty()) return;
  // A relative text is taken from the selected folder: looked for in the working folder, it
  // would name a folder the user does not see, and the tree, which takes only full paths,
  // would fail on it with an error.
  const String Target = ResolveTypedName(DirTreeView->Path(), Text);
  // Example: "sub" typed while /home/docs is selected gives "/home/docs/sub". If that is no
  // existing folder, the tree keeps its selection and the edit keeps the text, so the user can
  // correct it.
  if (DirectoryExists(Target)) DirTreeView->SetPath(ExcludeTrailingPathDelimiter(Target));
}

void TspSelDirDlgForm::DirTreeViewChange(TObject*, TTreeNode*) {
  // Without the test this would use an edit that was never created, as the tree reports changes in
  // both forms of the dialog.
  if (ShowToolBar) DirEdit->SetText(DirTreeView->Path());
}

// Makes one folder with the plain name below the selected one. Unlike the file dialog it adds no
// number, so nothing happens while a folder of that name exists.
void TspSelDirDlgForm::NewFolderToolButtonClick(TObject*) {
  const String Folder = DirTreeView->Path();
  // Only puts the text together; nothing touches the disk until the tests below have passed.
  const String NewPath = IncludeTrailingPathDelimiter(Folder) + ShellDialogText(CtrlSD, "MSG_NEWFOLDER", "New Folder");
  // Only a folder of the file system (a path from "/", not a virtual folder) takes one.
  if (!DirTreeView->Selected() || Folder.empty() || Folder[0] != '/' || DirectoryExists(NewPath)) return;
  CreateDialogFolder(NewPath);
  // Runs only if the folder was made, because CreateDialogFolder throws on failure. The tests
  // above ensure that a node is selected, and refreshing that node is enough, as the new folder
  // lies directly below it.
  DirTreeView->Refresh(DirTreeView->Selected());
}

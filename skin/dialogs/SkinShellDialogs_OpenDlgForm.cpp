// The open and save dialog's form: built in code (tool bar with the look-in box and the
// Back, Up, New Folder and view buttons, the file list with its bars, the name and type
// boxes and the two buttons) and the handlers that navigate, filter and accept a name.
#include <algorithm>

#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SysEnv.h"
#include "platform/win/Keyboard.h"
#include "skin/dialogs/SkinMessageDlg.h"
#include "skin/dialogs/SkinShellDialogs.h"

namespace {

// Builds the form once, then lets events drive it: the list reports selections and folder changes,
// the boxes report keys and a new filter, and the handlers turn these into another folder, another
// mask or an accepted name. The list holds the current folder, and typed names are resolved
// against its path. A name is accepted by storing it in FileName and setting the modal result to
// mrOk, after any checks on existing files have passed. The Back button and the path event share
// the folder history and a flag that stops a step back from being recorded as a new visit.
constexpr Integer OpenDlgToolButtonWidth = 27;
constexpr Integer OpenDlgToolButtonHeight = 25;
constexpr Integer OpenDlgStyleButtonWidth = 37;
constexpr Integer OpenDlgSpacerWidth = 10;
constexpr Integer OpenDlgBarSize = 19;
constexpr Integer OpenDlgBottomHeight = 80;
// The usual left edge of both boxes; FitNameRows moves them further right when a label is too wide
// for it.
constexpr Integer OpenDlgBoxLeft = 70;
// The least room between a label and its box, and between a box and the button beside it.
constexpr Integer OpenDlgLabelGap = 6;
constexpr Integer OpenDlgBoxButtonGap = 10;
constexpr Integer OpenDlgBoxHeight = 21;
constexpr Integer OpenDlgButtonWidth = 70;
constexpr Integer OpenDlgButtonHeight = 25;
constexpr Integer OpenDlgFirstRowTop = 10;
constexpr Integer OpenDlgSecondRowTop = 45;

// The tool buttons right of the look-in box, from left to right.
struct OpenDlgToolButtonEntry {
  const char* Glyph;
  // The key looked up in the skin's string table; Hint below is used only when the skin data or
  // its table is absent.
  const char* HintKey;
  const char* Hint;
  // The form member that receives the button made for this row, so the build loop needs no code
  // per button.
  TspSkinSpeedButton* TspOpenDlgForm::*Field;
  void (TspOpenDlgForm::*Handler)(TObject*);
};
constexpr OpenDlgToolButtonEntry OpenDlgToolButtons[] = {
    {"SP_BACK", "MSG_BTN_BACK_HINT", "Go To Last Folder Visited", &TspOpenDlgForm::BackToolButton,
     &TspOpenDlgForm::BackToolButtonClick},
    {"SP_UP", "MSG_BTN_UP_HINT", "Up One Level", &TspOpenDlgForm::UpToolButton, &TspOpenDlgForm::UpToolButtonClick},
    {"SP_NEWFOLDER", "MSG_BTN_NEWFOLDER_HINT", "Create New Folder", &TspOpenDlgForm::NewFolderToolButton,
     &TspOpenDlgForm::NewFolderToolButtonClick},
};

// The view menu, in its order.
struct OpenDlgViewItemEntry {
  const char* Key;
  const char* Caption;
  // ShowViewStyle compares this with the style in use to decide which menu item carries the mark.
  TViewStyle Style;
  TMenuItem* TspOpenDlgForm::*Field;
  void (TspOpenDlgForm::*Handler)(TObject*);
};
constexpr OpenDlgViewItemEntry OpenDlgViewItems[] = {
    {"MSG_LV_ICON", "Large icons", vsIcon, &TspOpenDlgForm::IconMenuItem, &TspOpenDlgForm::IconItemClick},
    {"MSG_LV_SMALLICON", "Small icons", vsSmallIcon, &TspOpenDlgForm::SmallIconMenuItem,
     &TspOpenDlgForm::SmallIconItemClick},
    {"MSG_LV_LIST", "List", vsList, &TspOpenDlgForm::ListMenuItem, &TspOpenDlgForm::ListItemClick},
    {"MSG_LV_DETAILS", "Details", vsReport, &TspOpenDlgForm::ReportMenuItem, &TspOpenDlgForm::ReportItemClick},
};

// The bitmap lives only until this function returns, so the code relies on SetGlyph not holding on
// to the pointer it is given.
void LoadOpenDlgGlyph(TspSkinSpeedButton* Button, const char* Name) {
  TOwned<TBitmap> B = CreateOwned<TBitmap>();
  B->LoadFromResourceName(nullptr, Name);
  Button->SetGlyph(B.get());
  Button->SetNumGlyphs(1);
}

// Sets a flag for as long as it lives.
struct OpenDlgFlagGuard {
  Boolean& Flag;
  explicit OpenDlgFlagGuard(Boolean& F) : Flag(F) { Flag = true; }
  ~OpenDlgFlagGuard() { Flag = false; }
};

}  // namespace

// The order of the steps is part of the design. BuildToolBar comes before BuildListView because
// the list is linked to ShellBox, and BottomPanel has to exist before BuildBottom puts controls on
// it. The tool bar takes the top and BottomPanel the bottom, which leaves the middle to the list's
// panel.
TspOpenDlgForm::TspOpenDlgForm(TComponent* AOwner, Boolean ToolButtonsTransparent, TspSkinData* CtrlSkinData,
                               Boolean ASaveMode)
    : TForm(AOwner), SaveMode(ASaveMode), CtrlSD(CtrlSkinData) {
  SetKeyPreview(true);
  SetPosition(poScreenCenter);
  DSF = TspFormSkin::Create(this);
  BuildToolBar(ToolButtonsTransparent);
  BottomPanel = TspSkinPanel::Create(this);
  BottomPanel->SetParent(this);
  BottomPanel->SetAlign(alBottom);
  BottomPanel->SetBorderStyle(bvNone);
  BottomPanel->SetHeight(OpenDlgBottomHeight);
  BuildListView();
  BuildBottom();
}

TspOpenDlgForm::~TspOpenDlgForm() = default;

void TspOpenDlgForm::DoShow() {
  // Makes the name box the active control before the base class does its part, so that the user
  // can type a name at once.
  SetActiveControl(FileNameEdit);
  TForm::DoShow();
}

void TspOpenDlgForm::BuildToolBar(Boolean ToolButtonsTransparent) {
  ToolPanel = TspSkinToolBar::Create(this);
  ToolPanel->SetParent(this);
  ToolPanel->SetAlign(alTop);
  ToolPanel->SetBorderStyle(bvNone);
  ToolPanel->SetDefaultHeight(OpenDlgToolButtonHeight);
  ToolPanel->SetSkinDataName("toolpanel");

  TspSkinBevel* LeftSpacer = TspSkinBevel::Create(this);
  LeftSpacer->SetParent(ToolPanel);
  LeftSpacer->SetShape(bsSpacer);
  LeftSpacer->SetWidth(OpenDlgSpacerWidth);
  LeftSpacer->SetAlign(alLeft);
  Drivelabel = TspSkinStdLabel::Create(this);
  Drivelabel->SetParent(ToolPanel);
  // Left-aligned controls are ordered by their left edges too: the spacer starts at 0 and is 10
  // wide, so 11 puts the label after it.
  Drivelabel->SetLeft(OpenDlgSpacerWidth + 1);
  Drivelabel->SetAutoSize(true);
  Drivelabel->SetLayout(tlCenter);
  Drivelabel->SetAlign(alLeft);
  Drivelabel->SetCaption(ShellDialogText(CtrlSD, "FLV_LOOKIN", "Look in: "));

  // Right-aligned controls keep the order of their left edges.
  Integer Left = 1000;
  for (const OpenDlgToolButtonEntry& E : OpenDlgToolButtons) {
    TspSkinSpeedButton* B = TspSkinSpeedButton::Create(this);
    this->*E.Field = B;
    B->SetParent(ToolPanel);
    B->SetSkinDataName("toolbutton");
    B->SetBounds(Left, 0, OpenDlgToolButtonWidth, OpenDlgToolButtonHeight);
    B->SetAlign(alRight);
    LoadOpenDlgGlyph(B, E.Glyph);
    B->SetHint(ShellDialogText(CtrlSD, E.HintKey, E.Hint));
    B->SetShowHint(true);
    B->SetFlat(ToolButtonsTransparent);
    // The handler is copied into the closure as H, and the call goes through this, so one loop can
    // serve buttons with different methods.
    B->OnClick = [this, H = E.Handler](TObject* Sender) { (this->*H)(Sender); };
    // Gives the three buttons left edges of 1000, 1028 and 1056; the spacer then gets 1084 and the
    // view button 1095. Only the order of these numbers counts, as the alignment sets the final
    // positions.
    Left += OpenDlgToolButtonWidth + 1;
  }
  TspSkinBevel* RightSpacer = TspSkinBevel::Create(this);
  RightSpacer->SetParent(ToolPanel);
  RightSpacer->SetShape(bsSpacer);
  RightSpacer->SetBounds(Left, 0, OpenDlgSpacerWidth, OpenDlgToolButtonHeight);
  RightSpacer->SetAlign(alRight);
  Left += OpenDlgSpacerWidth + 1;

  StylePopupMenu = TspSkinPopupMenu::Create(this);
  // The items go into the menu in table order, and each one is also stored in its form member,
  // through which ShowViewStyle later reaches it.
  for (const OpenDlgViewItemEntry& E : OpenDlgViewItems) {
    TMenuItem* Item = TMenuItem::Create(this);
    this->*E.Field = Item;
    Item->SetCaption(ShellDialogText(CtrlSD, E.Key, E.Caption));
    Item->SetRadioItem(true);
    Item->OnClick = [this, H = E.Handler](TObject* Sender) { (this->*H)(Sender); };
    StylePopupMenu->Items()->Add(Item);
  }
  StyleToolButton = TspSkinMenuSpeedButton::Create(this);
  StyleToolButton->SetParent(ToolPanel);
  StyleToolButton->SetSkinDataName("toolmenubutton");
  StyleToolButton->SetBounds(Left, 0, OpenDlgStyleButtonWidth, OpenDlgToolButtonHeight);
  StyleToolButton->SetAlign(alRight);
  LoadOpenDlgGlyph(StyleToolButton, "SP_LVSTYLE");
  StyleToolButton->SetSkinPopupMenu(StylePopupMenu);
  StyleToolButton->SetHint(ShellDialogText(CtrlSD, "MSG_BTN_VIEWMENU_HINT", "View Menu"));
  StyleToolButton->SetShowHint(true);
  StyleToolButton->SetFlat(ToolButtonsTransparent);

  ShellBox = TspSkinShellComboBox::Create(this);
  ShellBox->SetParent(ToolPanel);
  ShellBox->SetWidth(190);
  // The box fills what the label, the spacers and the buttons leave over, so the width set above
  // does not last.
  ShellBox->SetAlign(alClient);
  ShellBox->SetDropDownCount(10);
}

// Needs ShellBox from BuildToolBar. The two bars are made before the list because the list takes
// pointers to both, and they are aligned to the edges so that the list can fill the rest of the
// panel.
void TspOpenDlgForm::BuildListView() {
  FileListViewPanel = TspSkinPanel::Create(this);
  FileListViewPanel->SetParent(this);
  FileListViewPanel->SetAlign(alClient);
  FileListViewPanel->SetBorderStyle(bvFrame);

  FLVHScrollBar = TspSkinScrollBar::Create(this);
  FLVHScrollBar->SetParent(FileListViewPanel);
  FLVHScrollBar->SetAlign(alBottom);
  FLVHScrollBar->SetDefaultHeight(OpenDlgBarSize);
  FLVHScrollBar->SetBoth(true);
  FLVHScrollBar->SetBothMarkerWidth(OpenDlgBarSize);
  // Both bars start disabled; they are handed to the list below.
  FLVHScrollBar->SetEnabled(false);
  FLVHScrollBar->SetSkinDataName("hscrollbar");

  FLVVScrollBar = TspSkinScrollBar::Create(this);
  FLVVScrollBar->SetParent(FileListViewPanel);
  FLVVScrollBar->SetKind(sbVertical);
  FLVVScrollBar->SetAlign(alRight);
  FLVVScrollBar->SetDefaultWidth(OpenDlgBarSize);
  FLVVScrollBar->SetEnabled(false);
  FLVVScrollBar->SetSkinDataName("vscrollbar");

  FileListView = TspSkinFileListView::Create(this);
  FileListView->SetParent(FileListViewPanel);
  FileListView->SetAlign(alClient);
  FileListView->SetViewStyle(vsList);
  FileListView->SetShowColumnHeaders(true);
  FileListView->SetAutoArrange(true);
  FileListView->SetHScrollBar(FLVHScrollBar);
  FileListView->SetVScrollBar(FLVVScrollBar);
  FileListView->SetHideSelection(false);
  FileListView->OnChange = [this](TObject* Sender, TListItem* Item, Integer Change) { FLVChange(Sender, Item, Change); };
  FileListView->OnPathChanged = [this](TObject* Sender) { FLVPathChange(Sender); };
  FileListView->OnDblClick = [this](TObject* Sender) { FLVDBLClick(Sender); };
  FileListView->OnKeyPress = [this](TObject* Sender, char32_t& Key) { FLVKeyPress(Sender, Key); };
  // Links the list with the look-in box. This comes after the handlers are set, so a path change
  // caused by the link can already reach FLVPathChange.
  FileListView->SetShellComboBox(ShellBox);
}

// Places the rows from the client width at this moment and leaves later resizing to the anchors.
// With a width of 400 the boxes run from 70 to 310 and the buttons from 320 to 390, which leaves
// the gap of 10 between them.
void TspOpenDlgForm::BuildBottom() {
  const Integer W = ClientWidth();
  OpenFileLabel = TspSkinStdLabel::Create(this);
  OpenFileLabel->SetParent(BottomPanel);
  OpenFileLabel->SetAutoSize(true);
  OpenFileLabel->SetLeft(10);
  OpenFileLabel->SetTop(OpenDlgFirstRowTop);
  OpenFileLabel->SetCaption(ShellDialogText(CtrlSD, "MSG_FILENAME", "File name:"));
  FileTypeLabel = TspSkinStdLabel::Create(this);
  FileTypeLabel->SetParent(BottomPanel);
  FileTypeLabel->SetAutoSize(true);
  FileTypeLabel->SetLeft(10);
  FileTypeLabel->SetTop(OpenDlgSecondRowTop);
  FileTypeLabel->SetCaption(ShellDialogText(CtrlSD, "MSG_FILETYPE", "File type:"));

  FileNameEdit = TspSkinEdit::Create(this);
  FileNameEdit->SetParent(BottomPanel);
  FileNameEdit->SetDefaultHeight(OpenDlgBoxHeight);
  FileNameEdit->SetBounds(OpenDlgBoxLeft, OpenDlgFirstRowTop, W - 160, OpenDlgBoxHeight);
  // Anchored on both sides, the box grows with the form, while the buttons, anchored right only,
  // move without growing.
  FileNameEdit->SetAnchors({akLeft, akTop, akRight});
  FileNameEdit->OnKeyPress = [this](TObject* Sender, char32_t& Key) { EditKeyPress(Sender, Key); };

  FilterComboBox = TspSkinFilterComboBox::Create(this);
  FilterComboBox->SetParent(BottomPanel);
  FilterComboBox->SetDefaultHeight(OpenDlgBoxHeight);
  FilterComboBox->SetBounds(OpenDlgBoxLeft, OpenDlgSecondRowTop, W - 160, OpenDlgBoxHeight);
  FilterComboBox->SetAnchors({akLeft, akTop, akRight});
  FilterComboBox->OnChange = [this](TObject* Sender) { FCBChange(Sender); };

  OpenButton = TspSkinButton::Create(this);
  OpenButton->SetParent(BottomPanel);
  OpenButton->SetCanFocused(true);
  OpenButton->SetBounds(W - 80, OpenDlgFirstRowTop, OpenDlgButtonWidth, OpenDlgButtonHeight);
  OpenButton->SetAnchors({akTop, akRight});
  OpenButton->SetCaption(SaveMode ? ShellDialogText(CtrlSD, "MSG_BTN_SAVE", "&Save")
                                  : ShellDialogText(CtrlSD, "MSG_BTN_OPEN", "&Open"));
  OpenButton->OnClick = [this](TObject* Sender) { OpenButtonClick(Sender); };

  CancelButton = TspSkinButton::Create(this);
  CancelButton->SetParent(BottomPanel);
  CancelButton->SetCanFocused(true);
  CancelButton->SetBounds(W - 80, OpenDlgSecondRowTop, OpenDlgButtonWidth, OpenDlgButtonHeight);
  CancelButton->SetAnchors({akTop, akRight});
  CancelButton->SetCaption(ShellDialogText(CtrlSD, "MSG_BTN_CANCEL", "Cancel"));
  // The modal result ends the dialog without a click handler, so FileName is left untouched on
  // this way out.
  CancelButton->SetModalResult(mrCancel);
  CancelButton->SetCancel(true);
}

// Fits both boxes between the wider label and the Open button. It reads the current label widths,
// so a later change of caption or font needs another call.
void TspOpenDlgForm::FitNameRows() {
  const Integer LabelsRight = std::max(OpenFileLabel->Left() + OpenFileLabel->Width(),
                                       FileTypeLabel->Left() + FileTypeLabel->Width());
  // Example: labels that end at 90 give a left edge of 96, while labels that end at 60 leave it at
  // 70.
  const Integer Left = std::max(OpenDlgBoxLeft, LabelsRight + OpenDlgLabelGap);
  const Integer Right = OpenButton->Left() - OpenDlgBoxButtonGap;
  // With a left edge of 96 and the button at 320, the right edge is 310 and the width 214. When
  // the form is too narrow the width stops at 0 instead of going negative.
  for (TControl* Box : std::initializer_list<TControl*>{FileNameEdit, FilterComboBox})
    Box->SetBounds(Left, Box->Top(), std::max<Integer>(Right - Left, 0), Box->Height());
}

// ---- extensions ----

String TspOpenDlgForm::FilterExtension() { return MaskExtension(FilterComboBox->Mask()); }

// A set DefaultExt wins over the filter here, the reverse of the order in CompleteSaveName: "txt"
// with the mask "*.doc" gives ".txt". With no DefaultExt the first pattern of the mask decides,
// and a mask that contains ".*" gives no extension.
String TspOpenDlgForm::DefaultExtension() { return DefaultExtensionFor(DefaultExt, FilterComboBox->Mask()); }

// ---- view style ----

void TspOpenDlgForm::ShowViewStyle(TViewStyle Style) {
  FileListView->SetViewStyle(Style);
  // Every item is set, not just the new one, so exactly the item of the given style ends up
  // checked. Changing the list's view style directly would leave the menu behind.
  for (const OpenDlgViewItemEntry& E : OpenDlgViewItems) (this->*E.Field)->SetChecked(E.Style == Style);
}

void TspOpenDlgForm::IconItemClick(TObject*) { ShowViewStyle(vsIcon); }
void TspOpenDlgForm::SmallIconItemClick(TObject*) { ShowViewStyle(vsSmallIcon); }
void TspOpenDlgForm::ListItemClick(TObject*) { ShowViewStyle(vsList); }
void TspOpenDlgForm::ReportItemClick(TObject*) { ShowViewStyle(vsReport); }

// ---- navigation and history ----

void TspOpenDlgForm::InitHistory() {
  // Records the folder now shown. The history keeps its own copy of the ID, so an entry outlives
  // the folder object, and it skips an ID equal to its last entry, so a repeated event adds
  // nothing.
  if (TspShellFolder* Root = FileListView->RootFolder()) FolderHistory.Add(Root->AbsoluteID());
}

void TspOpenDlgForm::FocusFirstRow() {
  // Without this test the focus would go to a file when the folder has no subfolders.
  if (FileListView->FolderCount() == 0) return;
  if (TListItem* First = FileListView->Items()->Item(0)) FileListView->SetItemFocused(First);
}

void TspOpenDlgForm::RaiseFolderChange() {
  if (OnFolderChange) OnFolderChange(this);
}

void TspOpenDlgForm::FLVPathChange(TObject*) {
  // During a step back the flag is set and the folder is not recorded; otherwise Back would add
  // the folder it returns to as a new visit.
  if (!StopAddToHistory) InitHistory();
  FocusFirstRow();
  RaiseFolderChange();
}

// The last entry is the folder now shown, so going back takes at least two. From A, B, C the list
// is sent to B and C is dropped, which leaves A, B with B as the current folder.
void TspOpenDlgForm::BackToolButtonClick(TObject*) {
  if (FolderHistory.Count() < 2) return;
  OpenDlgFlagGuard Stop(StopAddToHistory);
  FileListView->FollowLinkedView(FolderHistory.Previous());
  // Dropped only after the move: Previous returns a pointer into the history, and if the move
  // throws, the history still ends with the folder it had before.
  FolderHistory.DropLast();
}

// Moves by the folder tree and not by the history, so the parent folder is recorded as a new visit
// and Back can return from it.
void TspOpenDlgForm::UpToolButtonClick(TObject*) { FileListView->Back(); }

void TspOpenDlgForm::NewFolderToolButtonClick(TObject*) {
  const String Folder = FileListView->Path();
  // Only a folder of the file system (a path from "/", not a virtual folder) takes one.
  if (Folder.empty() || Folder[0] != '/') return;
  // Counts attempts, not folders made: the first click tries "New Folder", the second "New
  // Folder(2)". The count rises even when the name is taken, so the next click tries another
  // number.
  ++NewFolderCount;
  const String Name = NumberedNewFolderName(ShellDialogText(CtrlSD, "MSG_NEWFOLDER", "New Folder"), NewFolderCount);
  const String Dir = IncludeTrailingPathDelimiter(Folder) + Name;
  if (DirectoryExists(Dir)) return;
  // Throws EInOutError with the system's reason when the folder cannot be made, so the steps below
  // run only for a folder that exists.
  CreateDialogFolder(Dir);
  FileListView->Refresh();
  // Lets messages queued by the refresh be handled before the new row is searched for.
  Application->ProcessMessages();
  // Uses the same index for the folder and for its row, so the list's rows must keep the order of
  // its folders. If no folder bears the name, nothing is selected.
  for (Integer I = 0; I < FileListView->FolderCount(); ++I) {
    if (FileListView->FolderAt(I)->DisplayName() != Name) continue;
    // Rows of the list are fetched on demand: each call asks for the row afresh.
    FileListView->SetSelected(FileListView->Items()->Item(I));
    FileListView->SetItemFocused(FileListView->Items()->Item(I));
    FileListView->SetFocus();
    FileListView->Items()->Item(I)->EditCaption();
    break;
  }
}

// ---- the list's events ----

void TspOpenDlgForm::FLVChange(TObject*, TListItem*, Integer) {
  const String Sel = FileListView->GetSelectedFile();
  // When no file is reported as selected, the box keeps its text, so a name the user has typed is
  // not wiped.
  if (!Sel.empty()) FileNameEdit->SetText(ExtractFileName(Sel));
  // OnFolderChange is raised for changes in the list too, so its handler must not assume that the
  // folder is a different one.
  RaiseFolderChange();
}

// Accepts the selected file directly, without the name box or the checks in OpenButtonClick; in
// save mode the overwrite question is still asked first, as the file is already there.
void TspOpenDlgForm::FLVDBLClick(TObject*) {
  const String Sel = FileListView->GetSelectedFile();
  if (Sel.empty()) return;
  if (SaveMode && OverwritePromt && !AskOverwrite()) return;
  FileName = Sel;
  SetModalResult(mrOk);
}

void TspOpenDlgForm::FLVKeyPress(TObject*, char32_t& Key) {
  if (Key == VK_RETURN && !FileListView->GetSelectedFile().empty()) OpenButtonClick(this);
}

void TspOpenDlgForm::EditKeyPress(TObject*, char32_t& Key) {
  if (Key != VK_RETURN) return;
  // Uses up Enter for every action below, including the one that does nothing.
  Key = 0;
  const String Text = FileNameEdit->Text();
  // Examples: "*.txt" becomes the list's mask, "/home/docs/" opens that folder if it exists, and
  // "a.txt", which has neither a star nor a slash, is accepted as a name.
  switch (TypedNameAction(FileListView->Path(), Text)) {
    case tnFilter: FileListView->SetMask(Text); break;
    case tnOpenFolder: FileListView->SetPath(ExcludeTrailingPathDelimiter(ResolveTypedName(FileListView->Path(), Text))); break;
    case tnAccept: OpenButtonClick(this); break;
    case tnNothing: break;
  }
}

void TspOpenDlgForm::FCBChange(TObject*) {
  FileListView->SetMask(FilterComboBox->Mask());
  // When opening, a new filter changes only the list. When saving, the typed name follows it:
  // "a.txt" becomes "a.doc" under the mask "*.doc", but stays as it is when the filter gives no
  // extension.
  if (!SaveMode) return;
  const String Ext = FilterExtension();
  const String Text = FileNameEdit->Text();
  if (!Ext.empty() && !Text.empty()) FileNameEdit->SetText(SwapFilterExtension(Text, Ext));
}

// ---- accepting ----

Boolean TspOpenDlgForm::AskOverwrite() {
  // The message form is freed on return, whatever the answer. Only OK counts as consent; any other
  // result leaves the file dialog open.
  TOwned<TspSkinMessage> Msg(TspSkinMessage::Create(this));
  Msg->SetSkinData(DSF->SkinData());
  Msg->SetCtrlSkinData(CtrlSD);
  return Msg->MessageDlg(ShellDialogText(CtrlSD, "MSG_OVERWRITE", "Do you want to overwrite old file?"), mtWarning,
                         {mbOK, mbCancel}, 0) == mrOk;
}

// Decides whether the current input may end the dialog; each return without a modal result leaves
// it open. An empty name box is never accepted. In save mode the typed name is used, while in open
// mode a selected file goes before the typed text.
void TspOpenDlgForm::OpenButtonClick(TObject*) {
  const String Sel = FileListView->GetSelectedFile();
  const String Text = FileNameEdit->Text();
  const String Folder = FileListView->Path();
  // Typed names are resolved from the shown folder: a full path stays as it is.
  const String Typed = ResolveTypedName(Folder, Text);
  // Example: "report" typed in /home/docs with the mask "*.txt;*.log" and no DefaultExt becomes
  // "/home/docs/report.txt", while "report.md" is left alone.
  const String Completed = HasFileExtension(Typed) ? Typed : Typed + DefaultExtension();

  if (!SaveMode && CheckFileExists && Sel.empty() && !Text.empty() && !FileExists(Completed)) return;
  if (Text.empty()) return;
  if (SaveMode) {
    // Only the typed text counts for "*": a folder's own name may hold one here. A name
    // typed in a virtual folder (no path) names no file.
    if (Text.find('*') != String::npos || Typed.empty()) return;
    // The question is about the name this dialog will return.
    if (OverwritePromt && FileExists(CompleteSaveName(Typed, FilterComboBox->Mask(), DefaultExt)) && !AskOverwrite())
      return;
    // Stored without the extension that CompleteSaveName adds for the question above, so a reader
    // of FileName has to complete it by the same rule.
    FileName = Typed;
    SetModalResult(mrOk);
    return;
  }
  if (CheckFileExists) {
    FileName = Sel.empty() ? Completed : Sel;
    // The file is tested once more, as a selected file has not been checked before this point; on
    // failure FileName is emptied so that no unusable name stays behind.
    if (FileExists(FileName)) {
      SetModalResult(mrOk);
    } else {
      FileName.clear();
    }
    return;
  }
  // A name typed in a virtual folder (no path to resolve it from) names no file.
  if (Sel.empty() && Typed.empty()) return;
  // Without CheckFileExists the name is returned even if there is no such file.
  FileName = Sel.empty() ? Completed : Sel;
  SetModalResult(mrOk);
}

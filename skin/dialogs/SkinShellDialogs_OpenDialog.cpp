// TspSkinOpenDialog: its settings, and Execute, which builds a fresh form, shows it
// modally, takes the results back and always frees the form again.
#include <exception>

#include "platform/rtl/FileUtils.h"
#include "skin/dialogs/SkinShellDialogs.h"

namespace {

// Holds the dialog's settings between showings and runs one showing at a time through Execute.
// Execute creates the form, SetUpForm copies the settings into it, and after the modal loop the
// size, list style and filter choice are read back, along with the file names on OK. FForm points
// to the form only during a showing, so SetFileName and GetSelectedFile test it first.
constexpr Integer OpenDlgDefaultWidth = 450;
constexpr Integer OpenDlgDefaultHeight = 290;

TOwned<TFont> OpenDlgDefaultFont() {
  TOwned<TFont> F = CreateOwned<TFont>();
  F->SetName("Arial");
  F->SetHeight(14);
  F->SetStyle(TFontStyles{});
  return F;
}

// Frees the shown form and forgets it on every way out.
struct OpenDlgFormOwner {
  // A reference to the dialog's FForm, so the destructor can clear the dialog's own pointer. It
  // does so before freeing the form, and code that runs during the form's destruction no longer
  // finds it through the dialog.
  TspOpenDlgForm*& Shown;
  TOwned<TspOpenDlgForm> Form;
  ~OpenDlgFormOwner() {
    Shown = nullptr;
    Form.reset();
  }
};

}  // namespace

TspSkinOpenDialog::TspSkinOpenDialog(TComponent* AOwner)
    : TComponent(AOwner), FDefaultFont(OpenDlgDefaultFont()), FFiles(CreateOwned<TStringList>()) {}

TspSkinOpenDialog::~TspSkinOpenDialog() = default;

void TspSkinOpenDialog::SetSkinData(TspSkinData* Value) {
  FSD = Value;
  // Asks for a notice when the skin data is destroyed, also when it belongs to another owner;
  // Notification then clears the pointer.
  if (Value) Value->FreeNotification(this);
}

void TspSkinOpenDialog::SetCtrlSkinData(TspSkinData* Value) {
  FCtrlSD = Value;
  if (Value) Value->FreeNotification(this);
}

void TspSkinOpenDialog::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FSD) FSD = nullptr;
  if (AComponent == FCtrlSD) FCtrlSD = nullptr;
}

void TspSkinOpenDialog::SetFileName(const String& Value) {
  FFileName = Value;
  if (FForm) FForm->FileNameEdit->SetText(Value);
}

String TspSkinOpenDialog::GetSelectedFile() { return FForm ? FForm->FileListView->GetSelectedFile() : String(); }

void TspSkinOpenDialog::SetUpForm(TspOpenDlgForm* F) {
  F->SetCaption(FTitle);
  TspFormSkin* DSF = F->DSF;
  DSF->SetBorderIcons(TspBorderIcons{});
  DSF->SetSkinData(FSD);
  DSF->SetMenusSkinData(FCtrlSD);
  DSF->SetMinWidth(FDialogMinWidth);
  DSF->SetMinHeight(FDialogMinHeight);
  DSF->SetAlphaBlend(FAlphaBlend);
  DSF->SetAlphaBlendAnimation(FAlphaBlendAnimation);
  DSF->SetAlphaBlendValue(FAlphaBlendValue);
  DSF->SetMenusAlphaBlend(FCtrlAlphaBlend);
  DSF->SetMenusAlphaBlendAnimation(FCtrlAlphaBlendAnimation);
  DSF->SetMenusAlphaBlendValue(FCtrlAlphaBlendValue);
  for (TspSkinCustomComboBox* Box : {static_cast<TspSkinCustomComboBox*>(F->ShellBox),
                                     static_cast<TspSkinCustomComboBox*>(F->FilterComboBox)}) {
    Box->SetListBoxAlphaBlend(FCtrlAlphaBlend);
    Box->SetListBoxAlphaBlendValue(FCtrlAlphaBlendValue);
    Box->SetListBoxAlphaBlendAnimation(FCtrlAlphaBlendAnimation);
  }
  F->OpenButton->SetDefaultFont(FDefaultFont.get());
  F->CancelButton->SetDefaultFont(FDefaultFont.get());
  F->ShellBox->SetDefaultFont(FDefaultFont.get());
  F->FileListView->SetDefaultFont(FDefaultFont.get());
  // The frame's borders are in place, and the boxes have their windows, before they are filled.
  F->HandleNeeded();

  F->ShowViewStyle(FLVStyle);
  TspSkinFileListView* List = F->FileListView;
  // The folder comes from the last file name if it has one, so a second showing opens where the
  // previous file was chosen, and InitialDir counts only without it.
  List->SetRoot(FileDialogStartFolder(FFileName, FInitialDir));
  List->SetMask(F->FilterComboBox->Text());
  List->SetHeaderSkinDataName(FLVHeaderSkinDataName);
  List->SetSkinData(FCtrlSD);
  List->SetMultiSelect(FMultiSelection);
  // Adds to the types the list already shows; assigning the set alone would drop them.
  if (FShowHiddenFiles) List->SetObjectTypes(List->ObjectTypes() + TShellObjectTypes{otHidden});

  F->FilterComboBox->SetFilter(FFilter);
  // FFilterIndex counts from 1 and the box from 0: the default 1 selects item 0, and 0 becomes -1,
  // no entry. Execute adds the 1 again when it reads the choice back.
  F->FilterComboBox->SetItemIndex(FFilterIndex - 1);
  // No entry chosen raises no change, but the list still needs the mask the box answers.
  F->FCBChange(F->FilterComboBox);

  F->FileListViewPanel->SetSkinData(FCtrlSD);
  F->BottomPanel->SetSkinData(FCtrlSD);
  F->ToolPanel->SetSkinData(FCtrlSD);
  F->Drivelabel->SetSkinData(FCtrlSD);
  for (TspSkinSpeedButton* B : {F->BackToolButton, F->UpToolButton, F->NewFolderToolButton,
                                static_cast<TspSkinSpeedButton*>(F->StyleToolButton)})
    B->SetSkinData(FCtrlSD);
  F->FLVHScrollBar->SetSkinData(FCtrlSD);
  F->FLVVScrollBar->SetSkinData(FCtrlSD);
  F->FileNameEdit->SetSkinData(FCtrlSD);
  F->FilterComboBox->SetSkinData(FCtrlSD);
  F->OpenButton->SetSkinData(FCtrlSD);
  F->CancelButton->SetSkinData(FCtrlSD);
  F->OpenFileLabel->SetSkinData(FCtrlSD);
  F->FileTypeLabel->SetSkinData(FCtrlSD);
  F->ShellBox->SetSkinData(FCtrlSD);
  F->ShellBox->SetSkinDataName("combobox");
  // The labels have the skin's font now, and with it their width: a label wider than the
  // room left of the boxes would run under them.
  F->FitNameRows();

  // Zero or a negative value means no size was set, as before the first showing; later ones find
  // the size that Execute stored.
  Integer W = FDialogWidth > 0 ? FDialogWidth : OpenDlgDefaultWidth;
  Integer H = FDialogHeight > 0 ? FDialogHeight : OpenDlgDefaultHeight;
  // A loaded skin can need more room than the size asked for: a width of 450 with a skin minimum
  // of 500 gives 500.
  if (FSD && !FSD->Empty) {
    W = std::max(W, DSF->GetMinWidth());
    H = std::max(H, DSF->GetMinHeight());
  }
  F->SetClientWidth(W);
  F->SetClientHeight(H);
  if (List->FolderCount() > 0) List->SetItemFocused(List->Items()->Item(0));
  // Only the name goes into the box, since its folder already became the list's root:
  // "/docs/a.txt" shows as "a.txt".
  F->FileNameEdit->SetText(ExtractFileName(FFileName));
  F->InitHistory();
}

Boolean TspSkinOpenDialog::Execute() {
  if (OnShow) OnShow(this);
  // Declared outside the try block, so the form outlives the OnClose call below and is freed only
  // when Execute is left, by return or by exception.
  OpenDlgFormOwner Owner{FForm, TOwned<TspOpenDlgForm>(
                                    TspOpenDlgForm::Create(Application, FToolButtonsTransparent, FCtrlSD, FSaveMode))};
  TspOpenDlgForm* F = Owner.Form.get();
  // Set before SetUpForm and the modal loop, so handlers called during them can reach the form
  // through Form().
  FForm = F;
  Boolean Result = false;
  std::exception_ptr Error;
  try {
    F->OnFolderChange = OnFolderChange;
    F->CheckFileExists = FCheckFileExists;
    F->OverwritePromt = FOverwritePromt;
    F->DefaultExt = FDefaultExt;
    SetUpForm(F);
    Result = F->ShowModal() == mrOk;
    // Read back after Cancel as well, so the filter, size and list style carry over to the next
    // showing. The size is the client size, matching what SetUpForm sets; mixing it with the outer
    // size would make the form grow each time.
    FFilterIndex = F->FilterComboBox->ItemIndex() + 1;
    FDialogWidth = F->ClientWidth();
    FDialogHeight = F->ClientHeight();
    FLVStyle = F->FileListView->ViewStyle();
    // After Cancel, FFileName and FFiles keep what they held before.
    if (Result) {
      FFileName = F->FileName;
      F->FileListView->GetSelectedFiles(FFiles.get());
      // Uses the mask chosen at closing, so it has to run while the form still exists: "note" with
      // "*.txt" becomes "note.txt".
      if (FSaveMode) FFileName = CompleteSaveName(FFileName, F->FilterComboBox->Mask(), FDefaultExt);
    }
  } catch (...) {
    // The exception is held back so that OnClose runs after a failed showing too; it is thrown on
    // right after that call, and no result is returned then.
    Error = std::current_exception();
  }
  if (OnClose) OnClose(this);
  if (Error) std::rethrow_exception(Error);
  return Result;
}

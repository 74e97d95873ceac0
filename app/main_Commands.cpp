// The main window's commands that live only here: the web pages, the settings dialog, the
// trim and edit dialogs and the about box.
#include "app/EditorHostMain.h"
#include "app/MakerService.h"
#include "app/about.h"
#include "app/clip.h"
#include "app/crop.h"
#include "app/fileinfo.h"
#include "app/main.h"
#include "app/profilechoosing.h"
#include "app/settings.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "skin/controls/SkinBoxCtrls.h"
#include "skin/controls/SkinCtrls.h"
#include "skin/controls/SkinExCtrls.h"
#include "skin/dialogs/SkinShellDialogs.h"
#include "skin/forms/SkinMenus.h"
#include "platform/win/Messages.h"
#include "platform/win/Shell.h"

namespace vantrel::app {

namespace {

// Both service addresses end with a slash because LikeAddress and TweetAddress append the page
// name directly.
constexpr const char* LikeService = "https://www.facebook.com/";
constexpr const char* TweetService = "https://twitter.com/";
constexpr const char* ProductName = "Vantrel";

// The application's one window of class T (made at start-up), nil when none exists.
template <class T>
T* ApplicationDialog() {
  // The forms are tried in Screen's order and the first whose dynamic type is T, or derives from
  // it, is returned. The form is only borrowed here, and callers must test for null before using
  // it.
  for (Integer I = 0; I < Screen->FormCount(); ++I)
    if (T* F = dynamic_cast<T*>(Screen->Forms(I))) return F;
  return nullptr;
}

void OpenWebPage(HWND Owner, const String& Address) {
  ShellExecute(Owner, "open", Address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace

String HomePageAddress() { return String(MakerSite) + "vantrel.htm"; }

String SupportAddress() { return String(MakerSite) + "support.htm"; }

String LikeAddress() { return String(LikeService) + "sharer.php?u=" + HomePageAddress(); }

// Builds the share address with Name as the text of the query. A blank cannot stand in a query, so
// each one becomes "+": "My Clip" goes out as "My+Clip". No other character is changed, so Name
// must not hold one that has a meaning there, such as "&" or "#".
String TweetAddress(const String& Name) {
  String Text = Name;
  for (char& C : Text)
    if (C == ' ') C = '+';
  return String(TweetService) + "share?original_referer=" + HomePageAddress() + "&text=" + Text;
}

void TMainForm::Help2Click(TObject*) { OpenWebPage(Handle(), HomePageAddress()); }

void TMainForm::Support1Click(TObject*) { OpenWebPage(Handle(), SupportAddress()); }

void TMainForm::LikeButtonClick(TObject*) { OpenWebPage(Handle(), LikeAddress()); }

void TMainForm::TweetButtonClick(TObject*) { OpenWebPage(Handle(), TweetAddress(ProductName)); }

void TMainForm::SettingsButtonClick(TObject*) {
  if (auto* Dialog = ApplicationDialog<Tsettingsform>()) {
    // The dialog outlives this call and works on the list it is handed, so the list is set before
    // each showing.
    Dialog->FileList = FileList;
    Dialog->ShowModal();
  }
}

void TMainForm::EditButtonClick(TObject*) {
  if (!FileList || FileList->EntryCount() == 0) return;
  // Rows count from 1 and entries from 0: row 1 is entry 0. Row 0 gives -1, which the range check
  // below keeps away from EntryIsAudio.
  const Integer Index = FileList->SelectedRow() - 1;
  if (Index >= 0 && Index < FileList->EntryCount() && FileList->EntryIsAudio(Index)) {
    FileList->ShowSkinMessage("Can't edit audio formats. You can click \"Trim\" button.", mtWarning);
    return;
  }
  // Stopped only after the checks above, so a refused click leaves a running preview alone.
  StopPreview();
  if (auto* Dialog = ApplicationDialog<TCropForm>()) {
    TMainEditorHost Host(MainUnit(), *this);
    Dialog->SetHost(&Host);
    Dialog->ShowModal();
    // Host lives on this function's stack while the dialog stays alive, so the pointer is taken
    // back before Host goes out of scope.
    Dialog->SetHost(nullptr);
  }
}

// Works like EditButtonClick but without its audio check, since audio entries can be trimmed too.
void TMainForm::ClipButtonClick(TObject*) {
  if (!FileList || FileList->EntryCount() == 0) return;
  StopPreview();
  if (auto* Dialog = ApplicationDialog<TClipForm>()) {
    TMainEditorHost Host(MainUnit(), *this);
    Dialog->SetHost(&Host);
    Dialog->ShowModal();
    Dialog->SetHost(nullptr);
  }
}

void TMainForm::FileInformation1Click(TObject*) {
  if (auto* Dialog = ApplicationDialog<TFileInfoForm>())
    FileInformationForRow(*Dialog, *Tarnwell->Decoder(), MainUnit(), sgList->Row());
}

void TMainForm::FindTargetButtonClick(TObject*) {
  // Opening a folder path through the shell shows that folder in the file manager.
  ShellExecute(Handle(), "open", edDestinationFolder->Text().c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void TMainForm::imgProfileButtonMouseDown(TObject*, TMouseButton, TShiftState, Integer, Integer) {
  if (!FileList || FileList->EntryCount() == 0) return;
  auto* Chooser = ApplicationDialog<Tproform>();
  if (!Chooser) return;
  const TMainUnitState& State = MainUnit();
  // Left and Top are relative to the panel, while the chooser is placed in screen coordinates.
  // With the panel's client corner at 300,400 and the field at 10,20 this gives 310,420.
  const TPoint Field = BottomPanel->ClientToScreen(Point(imgProfileField->Left(), imgProfileField->Top()));
  Chooser->FileList = FileList;
  // Bounds takes a width and height, not a right and bottom edge. ChooserHeight is the number
  // ReadProfiles takes from the second line of the profile list.
  Chooser->ShowAtField(Bounds(Field.X, Field.Y, imgProfileField->Width(), imgProfileField->Height()),
                       State.ChooserHeight);
}

void TMainForm::imgProfileFieldMouseEnter(TObject*) { imgProfileField->SetPicture(ProfileComboImageOver->Picture()); }

void TMainForm::imgProfileFieldMouseLeave(TObject*) { imgProfileField->SetPicture(ProfileComboImage->Picture()); }

// Ties each command to its menu items and buttons through one table. The table copies the control
// pointers, so the controls must exist before this runs.
void TMainForm::BindCommands() {
  // The skinned buttons raise their own click event; the picture buttons the control's.
  struct CommandBinding {
    void (TMainForm::*Handler)(TObject*);
    std::initializer_list<TMenuItem*> Items;
    std::initializer_list<TControl*> Controls;
    // Skinned buttons belong in this list, not in Controls, so that the assignment reaches their
    // own OnClick.
    std::initializer_list<TspSkinButton*> Buttons;
  };
  const CommandBinding Bindings[] = {
      {&TMainForm::Help2Click, {Help2}, {}, {}},
      {&TMainForm::Support1Click, {Support1}, {}, {}},
      {&TMainForm::About1Click, {About1}, {}, {}},
      {&TMainForm::LikeButtonClick, {}, {LikeButton}, {}},
      {&TMainForm::TweetButtonClick, {}, {TweetButton}, {}},
      {&TMainForm::SettingsButtonClick, {}, {}, {SettingsButton}},
      {&TMainForm::FindTargetButtonClick, {}, {}, {FindTargetButton}},
      {&TMainForm::EditButtonClick, {EditMenuItem, EditVideo1, EditVideo2}, {EditButton}, {}},
      {&TMainForm::ClipButtonClick, {TrimVideo1, TrimVideo2}, {ClipButton}, {}},
      {&TMainForm::FileInformation1Click, {FileInformation1, FileInformation2}, {}, {spSkinButton5}},
  };
  for (const CommandBinding& B : Bindings) {
    // H is a copy of the member pointer because the handlers outlive the local table. The Edit
    // row, for example, gives three menu items and one button the same handler.
    const auto Handler = [this, H = B.Handler](TObject* Sender) { (this->*H)(Sender); };
    for (TMenuItem* Item : B.Items) Item->OnClick = Handler;
    for (TControl* Control : B.Controls) Control->OnClick = Handler;
    for (TspSkinButton* Button : B.Buttons) Button->OnClick = Handler;
  }
  for (TControl* Share : std::initializer_list<TControl*>{LikeButton, TweetButton})
    Share->SetPopupMenu(spSkinPopupMenu1);
  for (TControl* Part : std::initializer_list<TControl*>{imgProfileField, lblProfile, imgProfileIcon})
    Part->OnMouseDown = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
      imgProfileButtonMouseDown(Sender, Button, Shift, X, Y);
    };
  // The field lights up under the pointer: entering any of its parts, leaving the field or
  // its label.
  for (TControl* Part : std::initializer_list<TControl*>{imgProfileField, lblProfile, imgProfileIcon})
    Part->OnMouseEnter = [this](TObject* Sender) { imgProfileFieldMouseEnter(Sender); };
  // The icon is left out here: moving from it onto the field raises the field's enter event, which
  // sets the lit picture again.
  for (TControl* Part : std::initializer_list<TControl*>{imgProfileField, lblProfile})
    Part->OnMouseLeave = [this](TObject* Sender) { imgProfileFieldMouseLeave(Sender); };
}

void TMainForm::About1Click(TObject*) {
  if (auto* Dialog = ApplicationDialog<TAboutForm>()) Dialog->ShowModal();
}

}  // namespace vantrel::app

// The skinned radio group: one flat radio button per line of Items, laid out in columns
// inside the group box, and the index of the checked one.
#include <algorithm>

#include "platform/ui/Forms.h"
#include "platform/win/Keyboard.h"
#include "platform/win/WindowManager.h"
#include "skin/controls/SkinCtrls.h"
#include "skin/core/drawing/SPUtils.h"

namespace {

// Keeps a set of radio buttons in step with a string list. A change in FItems runs ItemsChange,
// which corrects FItemIndex and calls UpdateButtons; that makes or frees buttons through
// SetButtonCount, sets the captions, restores the check and ends in ArrangeButtons. In the other
// direction, a click reaches ButtonClick, which turns the sender's place in FButtons back into
// FItemIndex. Buttons enter and leave FButtons by themselves, in their constructor and
// BeforeDestruction, so the position in that vector is the item number. While FReading is set,
// indexes are stored unchecked and layout waits.
constexpr Integer RadioGroupMaxColumns = 16;

}  // namespace

// --- The group's buttons ----------------------------------------------------------------

TspGroupButton::TspGroupButton(TspSkinCustomRadioGroup* RadioGroup)
    : TspSkinCheckRadioBox(RadioGroup), FGroup(RadioGroup) {
  SetFlat(true);
  SetDefaultWidth(0);
  SetDefaultHeight(0);
  // SetButtonCount creates buttons until FButtons is long enough, so its loop ends only because
  // the constructor registers the button here.
  RadioGroup->FButtons.push_back(this);
  // Stays hidden until ArrangeButtons has given the button its place.
  SetVisible(false);
  SetEnabled(RadioGroup->Enabled());
  SetParentShowHint(false);
  OnClick = [RadioGroup](TObject* Sender) { RadioGroup->ButtonClick(Sender); };
  SetParent(RadioGroup);
  SetRadio(true);
  SetCanFocused(true);
  SetSkinDataName("radiobox");
  SetGroupIndex(1);
}

void TspGroupButton::BeforeDestruction() {
  // SetButtonCount frees the last button until the vector is short enough; without this removal it
  // would free the same pointer again.
  if (FGroup) {
    auto& List = FGroup->FButtons;
    List.erase(std::remove(List.begin(), List.end(), this), List.end());
  }
  TspSkinCheckRadioBox::BeforeDestruction();
}

void TspGroupButton::KeyPress(char32_t& Key) {
  TspSkinCheckRadioBox::KeyPress(Key);
  // The group sees the same Key by reference, so a handler there can change or swallow it before
  // the check below.
  FGroup->KeyPress(Key);
  if ((Key == static_cast<char32_t>(VK_BACK) || Key == U' ') && !FGroup->CanModify()) Key = 0;
}

void TspGroupButton::KeyDown(Word& Key, TShiftState Shift) {
  TspSkinCheckRadioBox::KeyDown(Key, Shift);
  FGroup->KeyDown(Key, Shift);
}

void TspGroupButton::Dispatch(TMessage& Message) {
  if (Message.Msg != CN_COMMAND) {
    TspSkinCheckRadioBox::Dispatch(Message);
    return;
  }
  // A command arriving while one is still being handled is dropped, so a click cannot nest inside
  // itself.
  if (FInClick) return;
  FInClick = true;
  const WORD Code = HIWORD(Message.WParam);
  // Codes 0 and 5 need the group's consent through CanModify; other codes pass straight on.
  if (Code != 0 && Code != 5) {
    TspSkinCheckRadioBox::Dispatch(Message);
  } else if (FGroup->CanModify()) {
    try {
      TspSkinCheckRadioBox::Dispatch(Message);
    } catch (...) {
      // Handing the exception to the application lets control go on to the line that clears
      // FInClick; otherwise the button would ignore later commands.
      Application->HandleException(this);
    }
  }
  FInClick = false;
}

// --- The group --------------------------------------------------------------------------

TspSkinCustomRadioGroup::TspSkinCustomRadioGroup(TComponent* AOwner)
    : TspSkinGroupBox(AOwner), FItems(std::make_unique<TStringList>()), FButtonDefaultFont(std::make_unique<TFont>()) {
  ControlStyle = TControlStyle{csSetCaption, csDoubleClicks};
  FItems->OnChange = [this](TObject*) { ItemsChange(); };
  FButtonDefaultFont->SetName("Arial");
  FButtonDefaultFont->SetHeight(14);
}

void TspSkinCustomRadioGroup::BeforeDestruction() {
  SetButtonCount(0);
  // The list outlives the buttons for a moment, and a late change in it must not build new ones.
  FItems->OnChange = nullptr;
  TspSkinGroupBox::BeforeDestruction();
}

TStrings* TspSkinCustomRadioGroup::Items() const { return FItems.get(); }

void TspSkinCustomRadioGroup::SetItems(TStrings* Value) { FItems->Assign(Value); }

void TspSkinCustomRadioGroup::SetColumns(Integer Value) {
  // At least 1, because ArrangeButtons divides by FColumns.
  Value = std::clamp(Value, 1, RadioGroupMaxColumns);
  if (FColumns == Value) return;
  FColumns = Value;
  ArrangeButtons();
  Invalidate();
}

void TspSkinCustomRadioGroup::SetButtonSkinDataName(const String& Value) {
  FButtonSkinDataName = Value;
  for (TspGroupButton* B : FButtons) B->SetSkinDataName(Value);
}

void TspSkinCustomRadioGroup::SetButtonDefaultFont(TFont* Value) {
  // Assign copies the settings into the group's own font object, so the caller keeps its font.
  FButtonDefaultFont->Assign(Value);
  for (TspGroupButton* B : FButtons) B->SetDefaultFont(FButtonDefaultFont.get());
}

void TspSkinCustomRadioGroup::SetImages(TCustomImageList* Value) {
  FImages = Value;
  // Asks for the opRemove call in Notification, which clears FImages when the list is destroyed
  // first.
  if (Value) Value->FreeNotification(this);
  for (TspGroupButton* B : FButtons) B->SetImages(Value);
}

void TspSkinCustomRadioGroup::Notification(TComponent* AComponent, TOperation Operation) {
  TspSkinGroupBox::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) FImages = nullptr;
}

Boolean TspSkinCustomRadioGroup::CanModify() { return true; }

void TspSkinCustomRadioGroup::SetItemIndex(Integer Value) {
  // During reading the buttons may not exist yet, so the raw value is kept and UpdateButtons
  // applies it later.
  if (FReading) {
    FItemIndex = Value;
    return;
  }
  const Integer Count = static_cast<Integer>(FButtons.size());
  if (Value < -1) Value = -1;
  // With three buttons 7 becomes 2; with none, any value ends as -1, which means nothing checked.
  if (Value >= Count) Value = Count - 1;
  if (Value == FItemIndex) return;
  if (FItemIndex >= 0) FButtons[static_cast<size_t>(FItemIndex)]->SetChecked(false);
  FItemIndex = Value;
  if (FItemIndex >= 0) FButtons[static_cast<size_t>(FItemIndex)]->SetChecked(true);
}

void TspSkinCustomRadioGroup::ButtonClick(TObject* Sender) {
  if (FUpdating) return;
  auto It = std::find(FButtons.begin(), FButtons.end(), Sender);
  // The index is stored before Changed and Click, so their handlers already read the new choice.
  FItemIndex = It == FButtons.end() ? -1 : static_cast<Integer>(It - FButtons.begin());
  Changed();
  Click();
}

void TspSkinCustomRadioGroup::SetButtonCount(Integer Value) {
  while (static_cast<Integer>(FButtons.size()) < Value) ::Create<TspGroupButton>(this);
  while (static_cast<Integer>(FButtons.size()) > Value) {
    // Taking buttons from the back leaves the index of the remaining ones unchanged.
    TspGroupButton* Last = FButtons.back();
    Last->Free();  // leaves the list on its way out
  }
  for (size_t I = 0; I < FButtons.size(); ++I) {
    TspGroupButton* B = FButtons[I];
    B->SetImageIndex(static_cast<Integer>(I));
    B->SetSkinData(FSD);
    B->SetSkinDataName(FButtonSkinDataName);
    B->SetDefaultFont(FButtonDefaultFont.get());
    B->SetUseSkinFont(FUseSkinFont);
  }
}

void TspSkinCustomRadioGroup::UpdateButtons() {
  SetButtonCount(FItems->Count());
  for (size_t I = 0; I < FButtons.size(); ++I) FButtons[I]->SetCaption(FItems->Strings(static_cast<Integer>(I)));
  // An index past the buttons checks none (only a stream's value could leave one there).
  if (FItemIndex >= 0 && FItemIndex < static_cast<Integer>(FButtons.size())) {
    // Makes ButtonClick return at once, so a check set from code is not reported as a user's
    // click.
    FUpdating = true;
    try {
      FButtons[static_cast<size_t>(FItemIndex)]->SetChecked(true);
    } catch (...) {
      FUpdating = false;
      throw;
    }
    FUpdating = false;
  }
  ArrangeButtons();
  Invalidate();
}

void TspSkinCustomRadioGroup::UpdateButtonsFont() {
  for (TspGroupButton* B : FButtons) {
    B->SetDefaultFont(FButtonDefaultFont.get());
    B->SetUseSkinFont(FUseSkinFont);
    B->Invalidate();
  }
}

void TspSkinCustomRadioGroup::ItemsChange() {
  // A shortened list moves the choice to its last line, and an empty one gives -1. While reading,
  // the index may have come before the lines and is left alone.
  if (!FReading && FItemIndex >= FItems->Count()) FItemIndex = FItems->Count() - 1;
  UpdateButtons();
}

void TspSkinCustomRadioGroup::ArrangeButtons() {
  // Leaving on an empty list also keeps PerColumn above 0 for the divisions below.
  if (FButtons.empty() || FReading) return;
  TRect R = Rect(0, 0, Width(), Height());
  AdjustClientRect(R);
  const Integer Count = static_cast<Integer>(FButtons.size());
  // Rounds up and fills downward: 7 buttons in 3 columns give (7 + 2) / 3 = 3 per column, so
  // button 4 lands in the second column, second row.
  const Integer PerColumn = (Count + FColumns - 1) / FColumns;
  const Integer W = RectWidth(R) / FColumns - 2;
  const Integer H = RectHeight(R) / PerColumn;
  // With windows the moves go in one batch; before the group has one, straight to the
  // buttons (their windows come later at these bounds).
  HDWP Batch = HandleAllocated() ? BeginDeferWindowPos(Count) : nullptr;
  for (Integer I = 0; I < Count; ++I) {
    TspGroupButton* B = FButtons[static_cast<size_t>(I)];
    // No right-to-left mode (nor a flip of the children): the columns always run from the left.
    const Integer L = (I / PerColumn) * W + R.Left + 1;
    const Integer T = (I % PerColumn) * H + R.Top;
    // DeferWindowPos can return a different handle, so its result must replace Batch on each pass.
    if (Batch)
      Batch = DeferWindowPos(Batch, B->Handle(), nullptr, L, T, W, H, SWP_NOZORDER | SWP_NOACTIVATE);
    else
      B->SetBounds(L, T, W, H);
    B->SetVisible(true);
  }
  if (Batch) EndDeferWindowPos(Batch);
}

void TspSkinCustomRadioGroup::SetSkinData(TspSkinData* Value) {
  TspSkinGroupBox::SetSkinData(Value);
  for (TspGroupButton* B : FButtons) B->SetSkinData(Value);
}

void TspSkinCustomRadioGroup::Loaded() {
  TspSkinGroupBox::Loaded();
  // ArrangeButtons does nothing while FReading is set, so the layout is asked for again here.
  ArrangeButtons();
}

void TspSkinCustomRadioGroup::ChangeSkinData() {
  TspSkinGroupBox::ChangeSkinData();
  ArrangeButtons();
}

void TspSkinCustomRadioGroup::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_ENABLEDCHANGED:
      TspSkinGroupBox::Dispatch(Message);
      for (TspGroupButton* B : FButtons) B->SetEnabled(Enabled());
      return;
    case CM_FONTCHANGED:
    case WM_SIZE:
      TspSkinGroupBox::Dispatch(Message);
      ArrangeButtons();
      return;
    default:
      TspSkinGroupBox::Dispatch(Message);
  }
}

// The notebook, its pages, the string view over the pages and the page buttons.
#include "skin/controls/SkinCtrls.h"

// --- page ------------------------------------------------------------------------------

TspSkinPage::TspSkinPage(TComponent* AOwner) : TspSkinPanel(AOwner) {
  // A page starts hidden; SetPageIndex makes it visible when it becomes current.
  SetVisible(false);
  ControlStyle.Include(csNoDesignVisible);
  SetAlign(alClient);
  SetBorderStyle(bvNone);
}

void TspSkinPage::Dispatch(TMessage& Message) {
  // At run time the notebook underneath takes the mouse hits on the page's own surface.
  if (Message.Msg == WM_NCHITTEST && !ComponentState().Contains(csDesigning)) {
    Message.Result = HTTRANSPARENT;
    return;
  }
  TspSkinPanel::Dispatch(Message);
}

// --- the string view -------------------------------------------------------------------

Integer TspPageAccess::Count() const { return static_cast<Integer>(Notebook->FPageList.size()); }

String TspPageAccess::Get(Integer Index) const {
  if (Index < 0 || Index >= Count()) Error(SListIndexError, Index);
  return Notebook->FPageList[Index]->Caption();
}

TObject* TspPageAccess::GetObject(Integer Index) const {
  if (Index < 0 || Index >= Count()) Error(SListIndexError, Index);
  return Notebook->FPageList[Index];
}

void TspPageAccess::Put(Integer Index, const String& S) {
  if (Index < 0 || Index >= Count()) Error(SListIndexError, Index);
  Notebook->FPageList[Index]->SetCaption(S);
  // The order of pages is unchanged, so only the matching button is updated instead of rebuilding
  // the set.
  if (Notebook->FButtonsMode) Notebook->UpdateButton(Index, S);
  Notebook->PagesModified();
}

Integer TspPageAccess::Add(const String& S) {
  Insert(Count(), S);
  // Insert has already enlarged the list: with three pages the new one goes in at 3, and 4 - 1
  // returns 3.
  return Count() - 1;
}

void TspPageAccess::Insert(Integer Index, const String& S) {
  // An index equal to Count() is allowed here and appends, unlike in the methods that read or
  // change an existing page.
  if (Index < 0 || Index > Count()) Error(SListIndexError, Index);
  auto* Page = ::Create<TspSkinPage>(Notebook);
  Page->SetParent(Notebook);
  Page->SetCaption(S);
  // The page must be in the list before ShowPageAt looks it up, and the buttons come last because
  // their docking depends on the new FPageIndex.
  Notebook->FPageList.insert(Notebook->FPageList.begin() + Index, Page);
  Notebook->ShowPageAt(Index);
  if (Notebook->FButtonsMode) Notebook->RebuildButtons();
  Notebook->PagesModified();
}

void TspPageAccess::Delete(Integer Index) {
  if (Index < 0 || Index >= Count()) Error(SListIndexError, Index);
  TspSkinPage* Page = Notebook->FPageList[Index];
  // The entry leaves the list before the page is freed, so code that runs during Free finds no
  // pointer to it there.
  Notebook->FPageList.erase(Notebook->FPageList.begin() + Index);
  Page->Free();
  // The first page is shown whichever one was deleted; if none is left, ShowPageAt leaves the
  // index at -1.
  Notebook->ShowPageAt(0);
  if (Notebook->FButtonsMode) Notebook->RebuildButtons();
  Notebook->PagesModified();
}

void TspPageAccess::Clear() {
  std::vector<TspSkinPage*> Pages;
  // The list is emptied first because freeing a page can call Notification, which erases from
  // FPageList and would upset a loop running over it.
  Pages.swap(Notebook->FPageList);
  for (TspSkinPage* Page : Pages) Page->Free();
  Notebook->FPageIndex = -1;  // no page is current once all are gone
  if (Notebook->FButtonsMode) Notebook->RebuildButtons();
  Notebook->PagesModified();
}

void TspPageAccess::Move(Integer CurIndex, Integer NewIndex) {
  if (CurIndex == NewIndex) return;
  if (CurIndex < 0 || CurIndex >= Count()) Error(SListIndexError, CurIndex);
  if (NewIndex < 0 || NewIndex >= Count()) Error(SListIndexError, NewIndex);
  std::swap(Notebook->FPageList[CurIndex], Notebook->FPageList[NewIndex]);
  if (Notebook->FButtonsMode) Notebook->RebuildButtons();
}

// --- page button -----------------------------------------------------------------------

TspPageButton::TspPageButton(TComponent* AOwner, Integer APageIndex, TspSkinNotebook* ANoteBook)
    : TspSkinSpeedButton(AOwner), FPageIndex(APageIndex), FNoteBook(ANoteBook) {
  SetNumGlyphs(1);
  SetSpacing(5);
  SetSkinDataName(ANoteBook->ButtonSkinDataName());
}

void TspPageButton::ButtonClick() {
  // The page changes before the inherited click handling runs.
  FNoteBook->SetPageIndex(FPageIndex);
  TspSkinSpeedButton::ButtonClick();
}

// --- notebook --------------------------------------------------------------------------

// Pages are made in code: no form file is read, so none replaces the first page on loading.
TspSkinNotebook::TspSkinNotebook(TComponent* AOwner)
    : TspSkinPanel(AOwner), FAccess(std::make_unique<TspPageAccess>(this)) {
  ControlStyle.Exclude(csAcceptsControls);
  ControlStyle.Exclude(csCaptureMouse);
  ControlStyle.Exclude(csClickEvents);
  SetBorderStyle(bvFrame);
  SetBounds(Left(), Top(), 150, 150);
  // Goes through Insert, so a new notebook already has one page, and it is the current one.
  FAccess->Add("Default");
}

TspSkinNotebook::~TspSkinNotebook() = default;

void TspSkinNotebook::CreateParams(TCreateParams& Params) {
  TspSkinPanel::CreateParams(Params);
  // Clipping keeps the notebook from painting over its pages, and dropping the two redraw styles
  // avoids a full repaint at each size change.
  Params.Style |= WS_CLIPCHILDREN;
  Params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
}

void TspSkinNotebook::SetPages(TStrings* Value) { FAccess->Assign(Value); }

String TspSkinNotebook::ActivePage() const {
  // No current page (none left, or a stored index out of range): "", so the value stays readable.
  if (FPageIndex < 0 || FPageIndex >= FAccess->Count()) return String();
  return FAccess->Get(FPageIndex);
}

// An unknown caption gives -1, which SetPageIndex rejects once loading is over, so the current
// page stays.
void TspSkinNotebook::SetActivePage(const String& Value) { SetPageIndex(FAccess->IndexOf(Value)); }

void TspSkinNotebook::SetPageIndex(Integer Value) {
  if (ComponentState().Contains(csLoading)) {
    // Stored unchecked, since the pages may not exist yet. Loaded and ActivePage test the range
    // before using it.
    FPageIndex = Value;
    return;
  }
  const Integer Count = static_cast<Integer>(FPageList.size());
  if (Value == FPageIndex || Value < 0 || Value >= Count) return;
  TCustomForm* Form = GetParentForm(this);
  // Focus inside the notebook is first moved to the notebook itself, so it is not left on a page
  // about to be hidden. SelectNext below then passes it to a control on the new page.
  if (Form && Form->ActiveControl() && ContainsControl(Form->ActiveControl())) Form->SetActiveControl(this);
  TspSkinPage* Page = FPageList[Value];
  Page->BringToFront();
  Page->SetSkinData(FSD);
  Page->SetVisible(true);
  Page->SetAlign(alClient);
  // The old page is hidden only after the new one is visible, so the notebook's bare surface does
  // not show in between.
  if (FPageIndex >= 0 && FPageIndex < Count && FPageList[FPageIndex] != Page) FPageList[FPageIndex]->SetVisible(false);
  FPageIndex = Value;
  if (Form && Form->ActiveControl() == this) SelectNext(nullptr, true, true);
  if (FButtonsMode) {
    // Buttons up to the current page dock at the top and the later ones at the bottom: with five
    // pages and index 2, buttons 0 to 2 go up, 3 and 4 down. Each loop begins at the outermost
    // button to keep them in page order.
    for (Integer I = ButtonCount() - 1; I >= 0; --I)
      if (FButtons[I]->PageIndex() > FPageIndex && FButtons[I]->Align() != alBottom) FButtons[I]->SetAlign(alBottom);
    for (Integer I = 0; I < ButtonCount(); ++I)
      if (FButtons[I]->PageIndex() <= FPageIndex && FButtons[I]->Align() != alTop) FButtons[I]->SetAlign(alTop);
  }
  if (OnPageChanged) OnPageChanged(this);
}

// The stored index no longer names the page shown after an insert or delete: whatever
// page now lies at Index is shown, the others hidden; with no pages none is current.
void TspSkinNotebook::ShowPageAt(Integer Index) {
  // Clearing the index gets past SetPageIndex's test for an unchanged value: a page inserted at 0
  // while 0 is current has the same number but is another page. It also means SetPageIndex hides
  // nothing, hence the loop below.
  FPageIndex = -1;
  if (FPageList.empty()) return;
  // An index past the end is cut to the last page: 5 with three pages becomes 2.
  SetPageIndex(std::min<Integer>(Index, static_cast<Integer>(FPageList.size()) - 1));
  for (Integer I = 0; I < static_cast<Integer>(FPageList.size()); ++I)
    if (I != FPageIndex) FPageList[I]->SetVisible(false);
}

void TspSkinNotebook::SetButtonsMode(Boolean Value) {
  FButtonsMode = Value;
  if (Value)
    RebuildButtons();
  else
    FreeButtons();
}

void TspSkinNotebook::SetImages(TCustomImageList* Value) {
  FImages = Value;
  if (Value) Value->FreeNotification(this);
  if (FButtonsMode) RebuildButtons();
}

void TspSkinNotebook::Notification(TComponent* AComponent, TOperation Operation) {
  TspSkinPanel::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FImages) {
    FImages = nullptr;
    if (FButtonsMode) RebuildButtons();
  }
  // A page freed from outside leaves the list.
  auto* Page = dynamic_cast<TspSkinPage*>(AComponent);
  if (Page) std::erase(FPageList, Page);
  std::erase_if(FButtons, [AComponent](TspPageButton* B) { return B == AComponent; });
}

void TspSkinNotebook::FreeButtons() {
  std::vector<TspPageButton*> Old;
  // Swapped out first, since freeing a button can lead to Notification, which erases from
  // FButtons.
  Old.swap(FButtons);
  for (TspPageButton* B : Old) B->Free();
}

void TspSkinNotebook::RebuildButtons() {
  FreeButtons();  // with no pages left the buttons of the freed ones go too, none are made
  if (FPageList.empty()) return;
  for (Integer I = 0; I < static_cast<Integer>(FPageList.size()); ++I) {
    // A button keeps the page index it was made with, so changes to the order of pages rebuild the
    // whole set.
    auto* B = ::Create<TspPageButton>(this, I, this);
    FButtons.push_back(B);
    // Starting below the visible area makes alignment place the button after those already docked.
    B->SetTop(Height());
    B->SetAlign(I > FPageIndex ? alBottom : alTop);
    B->SetParent(this);
    B->SetDefaultHeight(25);
    B->SetSkinData(FSD);
    B->SetCaption(FAccess->Get(I));
    const Integer Image = FPageList[I]->ImageIndex();
    // An index of -1, a missing image list or an index past its end leaves the button without a
    // picture.
    if (Image != -1 && FImages && Image < FImages->Count()) {
      B->SetImageList(FImages);
      B->SetImageIndex(Image);
    } else {
      B->SetImageList(nullptr);
      B->SetImageIndex(-1);
    }
  }
}

void TspSkinNotebook::UpdateButton(Integer APageIndex, const String& ACaption) {
  for (TspPageButton* B : FButtons) {
    if (B->PageIndex() != APageIndex) continue;
    B->SetCaption(ACaption);
    B->SetImageList(FImages);
    B->SetImageIndex(FPageList[APageIndex]->ImageIndex());
    B->Repaint();
  }
}

void TspSkinNotebook::ShowControl(TControl* AControl) {
  for (Integer I = 0; I < static_cast<Integer>(FPageList.size()); ++I)
    if (FPageList[I] == AControl) {
      SetPageIndex(I);
      return;
    }
  TspSkinPanel::ShowControl(AControl);
}

void TspSkinNotebook::Loaded() {
  TspSkinPanel::Loaded();
  // The index stored during loading was not checked, so it may name no page.
  if (FPageIndex >= 0 && FPageIndex < static_cast<Integer>(FPageList.size())) {
    FPageList[FPageIndex]->SetSkinData(FSD);
    FPageList[FPageIndex]->SetSkinDataName(FSkinDataName);
  }
  if (FButtonsMode) RebuildButtons();
  for (TspSkinPage* Page : FPageList) {
    Page->DisableAlign();
    Page->HandleNeeded();
    // Creating the handle can request an alignment, which is only recorded while aligning is
    // disabled. Clearing the record first keeps EnableAlign from carrying it out.
    Page->ControlState.Exclude(csAlignmentNeeded);
    Page->EnableAlign();
  }
}

// Does nothing itself; it is the point the string view calls after a caption changes or pages are
// inserted, deleted or cleared.
void TspSkinNotebook::PagesModified() {}

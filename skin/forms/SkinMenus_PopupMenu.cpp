// The skinned popup menu (a class-library popup menu opened through a frame component's
// skin menu) and the main menu with a skin of its own.
#include "skin/forms/SkinMenus.h"

#include "skin/forms/FormSkin.h"

// The four popup calls all end in PopupAt, which finds a frame component, settles the skin and
// hands the items and the anchor rectangle to that frame's skin menu, so no window is created
// here. The skin, the form and the frame component are borrowed: each setter registers for free
// notification, and Notification clears the pointer when its object goes. The main menu does the
// same for its one skin reference.
TspSkinPopupMenu::TspSkinPopupMenu(TComponent* AOwner) : TPopupMenu(AOwner) {}

void TspSkinPopupMenu::SetSkinData(TspSkinData* Value) {
  if (FSD && FSD != Value) FSD->RemoveFreeNotification(this);
  FSD = Value;
  if (FSD) FSD->FreeNotification(this);
}

void TspSkinPopupMenu::SetComponentForm(TForm* Value) {
  if (FComponentForm && FComponentForm != Value) FComponentForm->RemoveFreeNotification(this);
  FComponentForm = Value;
  if (FComponentForm) FComponentForm->FreeNotification(this);
}

void TspSkinPopupMenu::SetSkinComponent(TComponent* Value) {
  if (FSkinComponent && FSkinComponent != Value) FSkinComponent->RemoveFreeNotification(this);
  FSkinComponent = Value;
  if (FSkinComponent) FSkinComponent->FreeNotification(this);
}

void TspSkinPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TPopupMenu::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FSD) FSD = nullptr;
  // The form and the frame component are watched too: a freed one is never reached again.
  if (AComponent == FComponentForm) FComponentForm = nullptr;
  if (AComponent == FSkinComponent) FSkinComponent = nullptr;
}

// Looks only at the direct components of AComponent and takes the first frame component; null in
// gives null out.
TspFormSkin* TspSkinPopupMenu::FindFormSkin(TComponent* AComponent) {
  if (!AComponent) return nullptr;
  for (Integer I = 0; I < AComponent->ComponentCount(); ++I)
    if (auto* F = dynamic_cast<TspFormSkin*>(AComponent->Components(I))) return F;
  return nullptr;
}

TspFormSkin* TspSkinPopupMenu::FindFrame() const {
  // An explicit component decides alone: if it is not a frame component the result is null, with
  // no fallback to the form or the owner.
  if (FSkinComponent) return dynamic_cast<TspFormSkin*>(FSkinComponent);
  if (FComponentForm) return FindFormSkin(FComponentForm);
  TComponent* Form = nullptr;
  if (dynamic_cast<TForm*>(Owner()))
    Form = Owner();
  else if (Owner() && dynamic_cast<TForm*>(Owner()->Owner()))
    Form = Owner()->Owner();
  TspFormSkin* F = FindFormSkin(Form);
  // A menu on an MDI child opens through the main form's frame component instead of the child's.
  if (F && F->IsMDIChildForm()) F = FindFormSkin(Application->MainForm());
  return F;
}

void TspSkinPopupMenu::PopupAt(TControl* ACtrl, const TRect& R, Boolean Up, Boolean NeedsSkin) {
  if (OnPopup) OnPopup(this);
  TspFormSkin* F = FindFrame();
  // A control waiting for the menu to close (a menu button held down) is told at once
  // when no menu opens.
  const auto NothingOpens = [ACtrl] {
    if (ACtrl) ACtrl->Perform(WM_SKINMENU_CLOSED, 0, 0);
  };
  if (!F || !F->SkinMenu) return NothingOpens();
  // The frame's menu skin becomes this menu's own, so later popups keep using it while it lives.
  if (!FSD) SetSkinData(F->MenuSkin());
  if (NeedsSkin && !FSD) return NothingOpens();
  // An open menu of this frame is closed before the next one is opened on it.
  if (F->SkinMenuVisible()) F->SkinMenuClose();
  F->SkinMenuOpen();
  FPopupPoint = Point(R.Left, R.Top);
  F->SkinMenu->Popup(ACtrl, FSD, 0, R, Items(), Up);
  if (OnMenuClose) F->SkinMenu->OnMenuClose = OnMenuClose;
}

// A point is passed as a rectangle of no size, so the menu's corner is placed at the point itself.
void TspSkinPopupMenu::Popup(Integer X, Integer Y) { PopupAt(nullptr, Rect(X, Y, X, Y), false, false); }

void TspSkinPopupMenu::PopupFromRect(const TRect& R, Boolean APopupUp) { PopupAt(nullptr, R, APopupUp, false); }

void TspSkinPopupMenu::Popup2(TControl* ACtrl, Integer X, Integer Y) {
  PopupAt(ACtrl, Rect(X, Y, X, Y), false, true);
}

void TspSkinPopupMenu::PopupFromRect2(TControl* ACtrl, const TRect& R, Boolean APopupUp) {
  PopupAt(ACtrl, R, APopupUp, false);
}

void TspSkinMainMenu::SetSkinData(TspSkinData* Value) {
  if (FSD && FSD != Value) FSD->RemoveFreeNotification(this);
  FSD = Value;
  if (FSD) FSD->FreeNotification(this);
}

void TspSkinMainMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TMainMenu::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FSD) FSD = nullptr;
}

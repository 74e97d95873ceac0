// The frame's push buttons and caption buttons: their looks, groups, presses and the
// commands the caption buttons carry out; the plain caption buttons of a frame without
// a skin.
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "skin/core/bitmaps/spEffBmp.h"
#include "skin/core/bitmaps/spEffBmp_EffectKinds.h"
#include "skin/core/drawing/SPUtils.h"
#include "skin/forms/FormSkin.h"
#include "skin/forms/FormSkinCaption.h"

namespace {

// Copies rectangle R of Source to Where on Cnvs, stretched when the sizes differ.
void FrameButtonCopyLook(TCanvas* Cnvs, TBitmap* Source, const TRect& Where, const TRect& R) {
  // With no source or an empty R the canvas keeps what it shows.
  if (!Source || Source->Empty() || IsNullRect(R)) return;
  Cnvs->CopyRect(Where, Source->Canvas(), R);
}

// Source is used unchecked, so the caller must have made sure of it. Looks made with the same W
// and H can be mixed pixel by pixel whatever the size of their rectangles in the skin.
TOwned<TBitmap> FrameButtonLookImage(TBitmap* Source, const TRect& R, Integer W, Integer H) {
  auto B = CreateOwned<TBitmap>();
  B->SetPixelFormat(pf24bit);
  B->SetSize(W, H);
  B->Canvas()->CopyRect(Rect(0, 0, W, H), Source->Canvas(), R);
  return B;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Push button

TspSkinButtonObject::TspSkinButtonObject(TspFormSkin* AParent, TspDataSkinButton* AData)
    : TspActiveSkinObject(AParent, AData) {
  // Without data GroupIndex stays -1, which means that the button belongs to no group.
  if (!AData) return;
  DownRect = AData->DownRect;
  DisableSkinRect = AData->DisableSkinRect;
  GroupIndex = AData->GroupIndex;
}

// Chosen anew at each call, because MenuItem can change later: the system-menu button gets its
// menu on a press.
TspLayerManager* TspSkinButtonObject::GlowLayers() const {
  return MenuItem ? Parent->FMenuLayerManager : Parent->FLayerManager;
}

void TspSkinButtonObject::Draw(TCanvas* Cnvs, Boolean UpDate) {
  if (!Skinned()) return;
  if (!Enabled && !IsNullRect(DisableSkinRect)) {
    CopyLook(Cnvs, ActivePicture, DisableSkinRect);
    return;
  }
  // A pressed group button shows its down look wherever the pointer is. Other buttons show it only
  // under the pointer, so dragging off a held button brings back its base look.
  if (FDown && !IsNullRect(DownRect) && (GroupIndex != -1 || FMouseIn)) {
    CopyLook(Cnvs, ActivePicture, DownRect);
    return;
  }
  TspActiveSkinObject::Draw(Cnvs, UpDate);
}

Boolean TspSkinButtonObject::CanMorphing() {
  // While a menu button is down its fade is off, so its look holds still.
  return TspActiveSkinObject::CanMorphing() && !(MenuItem && FDown);
}

// One release is enough, since a group has at most one other button down. The button leaves itself
// out by IDName, so buttons of a group need different names. SetDown(false) does not come back
// here, so the calls cannot go round in circles.
void TspSkinButtonObject::ReleaseGroup() {
  if (GroupIndex == -1) return;
  for (Integer I = 0; I < Parent->ObjectCount(); ++I) {
    auto* B = dynamic_cast<TspSkinButtonObject*>(Parent->ObjectAt(I));
    if (B && B->IDName != IDName && B->GroupIndex == GroupIndex && B->FDown) {
      B->SetDown(false);
      return;
    }
  }
}

// FDown changes first because Draw and CanMorphing read it. What follows depends on the looks: a
// menu button without a down look borrows the hover look, a button without a down look and menu
// has nothing to redraw here, and the rest show DownRect.
void TspSkinButtonObject::SetDown(Boolean Value) {
  FDown = Value;
  if (MenuItem && IsNullRect(DownRect)) {
    if (FDown) {
      // The hover look stands in for the missing pressed look while the menu is open, with the
      // fade moved straight to its end.
      FMouseIn = true;
      Active = true;
      if (EnableMorphing()) SetMorphKf(1);
      Parent->DrawSkinObject(this);
    } else {
      Parent->DrawSkinObject(this);
      if (EnableMorphing()) ReDraw();
    }
    return;
  }
  if (IsNullRect(DownRect)) {
    // Even without a pressed look of its own the button still releases the rest of its group.
    if (FDown) ReleaseGroup();
    return;
  }
  if (FDown) {
    if (EnableMorphing()) SetMorphKf(1);
    // The button shows itself pressed before the former one of the group is released and redrawn.
    Parent->DrawSkinObject(this);
    ReleaseGroup();
    return;
  }
  // MouseLeave leaves Active set while such a button is down, so the hover state has to be cleared
  // on release. A plain button has it cleared by MouseLeave.
  if (GroupIndex != -1 || MenuItem) Active = false;
  if (EnableMorphing()) Parent->DrawSkinObject(this);
  ReDraw();
}

void TspSkinButtonObject::TrackMenu() {
  if (!MenuItem || MenuItem->Count() == 0) return;
  // Both glow managers are emptied before the menu opens, then the button's own glow is shown
  // again if the pointer is on it.
  if (Parent->FLayerManager->IsVisible) Parent->FLayerManager->Hide();
  if (Parent->FMenuLayerManager->IsVisible) Parent->FMenuLayerManager->Hide();
  if (FMouseIn) ShowLayer();
  Parent->TrackObjectMenu(MenuItem, ObjectRect, FPopupUp, true);
}

void TspSkinButtonObject::MouseDown(Integer X, Integer Y, TMouseButton Button) {
  if (!Enabled) return;
  // A press on a button that is already down changes nothing, so a group button cannot be released
  // by clicking it again. The base still gets the press.
  if (Button == mbLeft && !FDown) {
    SetDown(true);
    TrackMenu();
  }
  TspActiveSkinObject::MouseDown(X, Y, Button);
}

void TspSkinButtonObject::MouseUp(Integer X, Integer Y, TMouseButton Button) {
  if (!Enabled) return;
  // Only a plain button springs back on release. A group button stays down until another of its
  // group is pressed, and a menu button until SetDown(false) is called for it.
  if (Button == mbLeft && FDown && GroupIndex == -1 && !MenuItem) SetDown(false);
  TspActiveSkinObject::MouseUp(X, Y, Button);
}

void TspSkinButtonObject::MouseEnter() {
  // Both flags are set before any drawing, because Draw picks the look from them.
  FMouseIn = true;
  Active = true;
  const Boolean PressedLook = FDown && !IsNullRect(DownRect);
  if (!PressedLook) {
    if (!IsNullRect(ActiveSkinRect)) ReDraw();
    if (MenuItem) ShowLayer();
  } else if (GroupIndex == -1) {
    // A plain button held down and re-entered must get its pressed look back, since MouseLeave had
    // replaced it. A group button kept that look and needs no redraw.
    Parent->DrawSkinObject(this);
  }
  Parent->DoMouseEnterEvent(IDName);
  if (!MenuItem) ShowLayer();
}

void TspSkinButtonObject::MouseLeave() {
  FMouseIn = false;
  const Boolean PressedLook = FDown && !IsNullRect(DownRect);
  if (MenuItem && FDown && IsNullRect(DownRect)) {
    // The menu is open and the hover look stands in for the pressed one, so nothing is redrawn
    // until SetDown(false).
    Active = false;
  } else if (PressedLook && (MenuItem || GroupIndex != -1)) {
    // Keeps its pressed state and look.
  } else {
    Active = false;
    // Leaving a held button starts the fade from the full hover look, as the pressed look has no
    // place in the fade.
    if (EnableMorphing() && FDown) SetMorphKf(1);
    if (!IsNullRect(ActiveSkinRect) || (!IsNullRect(DownRect) && GroupIndex == -1)) ReDraw();
    if (MenuItem) HideLayer();
  }
  Parent->DoMouseLeaveEvent(IDName);
  if (!MenuItem) HideLayer();
}

// ---------------------------------------------------------------------------------------
// Caption button

TspSkinStdButtonObject::TspSkinStdButtonObject(TspFormSkin* AParent, TspDataSkinStdButton* AData)
    : TspSkinButtonObject(AParent, AData) {
  if (!AData) return;
  // Set only when there is skin data; without it Draw goes to DefaultDraw and the mouse methods
  // redraw through RedrawPlain.
  FSkinSupport = true;
  Command = AData->Command;
  RestoreRect = AData->RestoreRect;
  RestoreActiveRect = AData->RestoreActiveRect;
  RestoreDownRect = AData->RestoreDownRect;
  RestoreInActiveRect = AData->RestoreInActiveRect;
  RestoreHint = AData->RestoreHint;
  // The normal hint is kept apart because MouseEnter overwrites Hint with the restore hint when
  // that applies.
  FTempHint = AData->Hint;
  AlphaMaskPictureIndex = AData->AlphaMaskPictureIndex;
  AlphaMaskActivePictureIndex = AData->AlphaMaskActivePictureIndex;
  AlphaMaskInActivePictureIndex = AData->AlphaMaskInActivePictureIndex;
}

// Commands other than these three give false, so their restore rectangles are not used.
Boolean TspSkinStdButtonObject::RestoreState() const {
  const TWindowState S = Parent->WindowState();
  return (Command == cmMaximize && S == wsMaximized) || (Command == cmMinimize && S == wsMinimized) ||
         (Command == cmRollUp && Parent->RollUpState());
}

Boolean TspSkinStdButtonObject::IsIconButton() const {
  return FSkinSupport && Command == cmSysMenu && SkinRectInAPicture && Parent->ShowIcon();
}

// While this holds the glow layer is neither shown nor hidden, because the inactive look has no
// hover.
Boolean TspSkinStdButtonObject::ShowsInActiveLook() const {
  return FSkinSupport && !Parent->FFormActive && !IsNullRect(InActiveSkinRect);
}

Boolean TspSkinStdButtonObject::PointInMask(Integer X, Integer Y) {
  // The form's icon is drawn in place of the skin picture, so the picture's mask does not decide
  // what is hit.
  return IsIconButton() || TspActiveSkinObject::PointInMask(X, Y);
}

void TspSkinStdButtonObject::ShowLayer() {
  if (IsIconButton() || ShowsInActiveLook()) return;
  TspSkinButtonObject::ShowLayer();
}

void TspSkinStdButtonObject::HideLayer() {
  if (IsIconButton() || ShowsInActiveLook()) return;
  TspSkinButtonObject::HideLayer();
}

Boolean TspSkinStdButtonObject::CanMorphing() {
  return !IsIconButton() && TspSkinButtonObject::CanMorphing();
}

void TspSkinStdButtonObject::Draw(TCanvas* Cnvs, Boolean UpDate) {
  if (!FSkinSupport) return DefaultDraw(Cnvs);
  if (!Skinned()) return;
  if (IsIconButton()) {
    Parent->DrawFormIcon(Cnvs, ObjectRect.Left, ObjectRect.Top);
    // The icon has no second look to fade to, so a fade left over from before is dropped.
    SetMorphKf(0);
    return;
  }
  // A disabled button skips the restore looks and goes to the base drawing, which has the disabled
  // look.
  if (Enabled && RestoreState() && !IsNullRect(RestoreRect) && ActivePicture) {
    TRect R = RestoreRect;
    // The first match wins: inactive form, pressed under the pointer, fade in progress, hover, and
    // otherwise RestoreRect.
    if (!Parent->FFormActive && !IsNullRect(RestoreInActiveRect)) {
      R = RestoreInActiveRect;
    } else if (FDown && FMouseIn && !IsNullRect(RestoreDownRect)) {
      R = RestoreDownRect;
    } else if (EnableMorphing() && ((Active && MorphKf() != 1) || (!Active && MorphKf() != 0)) &&
               !IsNullRect(RestoreActiveRect)) {
      const Integer W = RectWidth(ObjectRect), H = RectHeight(ObjectRect);
      if (W <= 0 || H <= 0) return;
      TOwned<TBitmap> Normal = FrameButtonLookImage(ActivePicture, RestoreRect, W, H);
      TOwned<TBitmap> Hot = FrameButtonLookImage(ActivePicture, RestoreActiveRect, W, H);
      auto NormalEffect = CreateOwned<TspEffectBmp>(Normal->Handle());
      auto HotEffect = CreateOwned<TspEffectBmp>(Hot->Handle());
      vantrel::skin::MorphByKind(NormalEffect.get(), HotEffect.get(), MorphKind, MorphKf());
      NormalEffect->Draw(Cnvs->Handle(), ObjectRect.Left, ObjectRect.Top);
      return;
    } else if (Active && !IsNullRect(RestoreActiveRect)) {
      R = RestoreActiveRect;
    }
    FrameButtonCopyLook(Cnvs, ActivePicture, ObjectRect, R);
    return;
  }
  TspSkinButtonObject::Draw(Cnvs, UpDate);
}

// The button is put together in a bitmap and copied in one go, so the steps in between do not
// flicker on the frame.
void TspSkinStdButtonObject::DefaultDraw(TCanvas* Cnvs) {
  if (Command == cmSysMenu && Parent->ShowIcon()) {
    Parent->DrawFormIcon(Cnvs, ObjectRect.Left, ObjectRect.Top);
    return;
  }
  const Integer W = RectWidth(ObjectRect), H = RectHeight(ObjectRect);
  if (W <= 0 || H <= 0) return;
  auto B = CreateOwned<TBitmap>();
  B->SetPixelFormat(pf24bit);
  B->SetSize(W, H);
  TCanvas* C = B->Canvas();
  const TRect R = Rect(0, 0, W, H);
  // A held button with the pointer moved off it looks like one at rest.
  const Boolean Pressed = FDown && FMouseIn;
  if (Pressed || FMouseIn) {
    // The navy fill shows as a one-pixel border, since the second fill is inset by 1 on all sides.
    C->Brush()->SetColor(clNavy);
    C->FillRect(R);
    C->Brush()->SetColor(Pressed ? RGB(133, 147, 181) : RGB(182, 189, 210));
    C->FillRect(Rect(1, 1, W - 1, H - 1));
  } else {
    C->Brush()->SetColor(clBtnFace);
    C->FillRect(R);
  }
  // The glyph's corner is set off from the centre: a 30 x 20 button gives X = 10 and Y = 6, and 11
  // and 7 when pressed, so the glyph moves with the press.
  Integer X = W / 2 - 5, Y = H / 2 - 4;
  if (Pressed) {
    ++X;
    ++Y;
  }
  const TColor Glyph = Enabled ? clBtnText : clBtnShadow;
  const TWindowState S = Parent->WindowState();
  switch (Command) {
    case cmClose: DrawCloseImage(C, X, Y, Glyph); break;
    case cmMaximize:
      if (S == wsMaximized)
        DrawRestoreImage(C, X, Y, Glyph);
      else
        DrawMaximizeImage(C, X, Y, Glyph);
      break;
    case cmMinimize:
      if (S == wsMinimized)
        DrawRestoreImage(C, X, Y, Glyph);
      else
        DrawMinimizeImage(C, X, Y, Glyph);
      break;
    case cmSysMenu: DrawSysMenuImage(C, X, Y, Glyph); break;
    case cmRollUp:
      if (Parent->RollUpState())
        DrawRollDownImage(C, X, Y, Glyph);
      else
        DrawRollUpImage(C, X, Y, Glyph);
      break;
    case cmMinimizeToTray: DrawMinimizeToTrayImage(C, X, Y, Glyph); break;
    case cmDefault: break;
  }
  Cnvs->Draw(ObjectRect.Left, ObjectRect.Top, B.get());
}

void TspSkinStdButtonObject::DoClose() { Parent->FForm->Close(); }

void TspSkinStdButtonObject::DoMax() {
  // The glow layer goes before the window changes size and the button moves with it.
  if (Parent->SupportNCArea()) HideLayer();
  Parent->SetWindowState(Parent->WindowState() == wsMaximized ? wsNormal : wsMaximized);
}

void TspSkinStdButtonObject::DoMin() {
  if (Parent->SupportNCArea()) {
    HideLayer();
    // With a non-client area a minimized window can still show this button, which then restores
    // it. In client mode the command just minimizes.
    Parent->SetWindowState(Parent->WindowState() == wsMinimized ? wsNormal : wsMinimized);
  } else {
    Parent->SetWindowState(wsMinimized);
  }
}

void TspSkinStdButtonObject::DoRollUp() { Parent->SetRollUpState(!Parent->RollUpState()); }

void TspSkinStdButtonObject::DoMinToTray() { Parent->MinimizeToTray(); }

void TspSkinStdButtonObject::DoCommand() {
  switch (Command) {
    case cmClose:
      // The frame's hover state is dropped before the window closes, resizes or disappears, as the
      // pointer may not be over the button afterwards. Rolling up does without this.
      Parent->TestActiveObject(-1, -1, false);
      DoClose();
      break;
    case cmMaximize:
      Parent->TestActiveObject(-1, -1, false);
      DoMax();
      break;
    case cmMinimize:
      Parent->TestActiveObject(-1, -1, false);
      // This setting comes before DoMin, so its switch back to normal is not reached while the
      // setting is on.
      if (Parent->AlwaysMinimizeToTray())
        DoMinToTray();
      else
        DoMin();
      break;
    case cmRollUp: DoRollUp(); break;
    case cmMinimizeToTray:
      Parent->TestActiveObject(-1, -1, false);
      DoMinToTray();
      break;
    // The system menu opens on the press, in MouseDown, so the release has nothing to carry out.
    case cmSysMenu:
    case cmDefault: break;
  }
}

void TspSkinStdButtonObject::DblClick() {
  if (Command == cmSysMenu) DoClose();
}

// The plain look of a frame without a skin follows hover and press at once (it has no
// skin looks whose redraws would show them).
void TspSkinStdButtonObject::RedrawPlain() {
  if (!FSkinSupport) Parent->DrawSkinObject(this);
}

// Replaces the push button's handler without calling it, so SetDown and TrackMenu are called from
// here.
void TspSkinStdButtonObject::MouseDown(Integer, Integer, TMouseButton Button) {
  if (!Enabled || Button != mbLeft || FDown) return;
  // The menu is fetched at each press and before SetDown, which chooses its way of drawing by
  // MenuItem.
  if (Command == cmSysMenu) MenuItem = Parent->GetSystemMenuItems();
  SetDown(true);
  RedrawPlain();
  // Comes last so that the button already looks pressed when the menu opens.
  if (Command == cmSysMenu) TrackMenu();
}

// A button disabled while under the pointer (its border icon taken away) carries out
// nothing.
void TspSkinStdButtonObject::MouseUp(Integer X, Integer Y, TMouseButton Button) {
  // Read before anything else, since both the command and the release can clear Active.
  const Boolean Click = Active && Button == mbLeft;
  if (Command == cmClose) {
    // The close button is released and redrawn before its command, because the form may be going
    // away once DoCommand has run. The other commands run first and are released afterwards.
    TspSkinButtonObject::MouseUp(X, Y, Button);
    RedrawPlain();
    if (Click && Enabled) DoCommand();
    return;
  }
  if (Click && Enabled) DoCommand();
  TspSkinButtonObject::MouseUp(X, Y, Button);
  RedrawPlain();
}

void TspSkinStdButtonObject::MouseEnter() {
  // The hint is chosen on entry, as the window state may have changed since the last visit, and
  // before the base raises the enter event. A cmDefault button keeps the Hint it was given.
  if (Command != cmDefault) Hint = !RestoreHint.empty() && RestoreState() ? RestoreHint : FTempHint;
  TspSkinButtonObject::MouseEnter();
  RedrawPlain();
}

void TspSkinStdButtonObject::MouseLeave() {
  // The base clears FMouseIn first, so the plain redraw after it shows the button at rest.
  TspSkinButtonObject::MouseLeave();
  RedrawPlain();
}

// The frame's animations: filmstrips stepped on the frame's animate timer, played freely
// or as animated buttons that perform a caption command.
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Timers.h"
#include "skin/controls/SkinGeometry.h"
#include "skin/core/drawing/SPUtils.h"
#include "skin/forms/FormSkinFrameObjects.h"

// Plays a filmstrip over a frame object and, in button style, turns mouse events into caption
// commands. Start, MouseEnter and MouseLeave set Active and, where needed, enable the parent's
// shared AnimateTimer; ChangeFrame then moves FFrame one step in the direction held by Increment,
// and SetFrame asks the parent to redraw. Draw picks one picture part from the menu,
// form-activity, pressed and frame state, in that order. DoCommand maps Command to a window change
// or a menu, and FMenuTracking, set when a menu opens, holds back hover, release and command
// handling.
TspSkinAnimateObject::TspSkinAnimateObject(TspFormSkin* AParent, TspDataSkinObject* AData)
    : TspActiveSkinObject(AParent, AData) {
  // With data of another type the cast gives null and the fields keep their defaults.
  if (auto* D = dynamic_cast<TspDataSkinAnimate*>(AData)) {
    // ChangeFrame counts time in units of 25, so a shorter interval is raised to one unit: 10
    // becomes 25.
    TimerInterval = D->TimerInterval < 25 ? 25 : D->TimerInterval;
    CountFrames = D->CountFrames;
    Cycle = D->Cycle;
    ButtonStyle = D->ButtonStyle;
    Command = D->Command;
    DownSkinRect = D->DownSkinRect;
    RestoreRect = D->RestoreRect;
    RestoreActiveRect = D->RestoreActiveRect;
    RestoreDownRect = D->RestoreDownRect;
    RestoreInActiveRect = D->RestoreInActiveRect;
    RestoreHint = D->RestoreHint;
    // The normal hint is kept apart because MouseEnter overwrites Hint with RestoreHint while the
    // window is in its changed state.
    FTempHint = D->Hint;
  }
}

// True while the window is already in the state that Command leads to, so the object should show
// its restore look. Commands without such a state never use it.
Boolean TspSkinAnimateObject::UseRestore() const {
  switch (Command) {
    case cmMaximize: return Parent->WindowState() == wsMaximized;
    case cmMinimize: return Parent->WindowState() == wsMinimized;
    case cmRollUp: return Parent->RollUpState();
    default: return false;
  }
}

// A pressed look exists and is in force. The hover handlers then redraw once and do not enable the
// timer.
Boolean TspSkinAnimateObject::HeldDown() const { return FDown && !IsNullRect(DownSkinRect); }

// Rewinds to frame 1 without drawing it and leaves Increment alone, so the run goes in whichever
// direction was set last.
void TspSkinAnimateObject::Start() {
  FInc = 25;
  FFrame = 1;
  Active = true;
  if (!Parent->AnimateTimer->Enabled()) Parent->AnimateTimer->SetEnabled(true);
}

void TspSkinAnimateObject::Stop() {
  SetFrame(1);
  Active = false;
  FInc = 25;
}

// Wraps only at the end the run is heading for: with 8 frames, 9 becomes 1 going forward and 0
// becomes 8 going backward.
void TspSkinAnimateObject::SetFrame(Integer Value) {
  if (Increment && Value > CountFrames) Value = 1;
  if (!Increment && Value <= 0) Value = CountFrames;
  FFrame = Value;
  Parent->DrawSkinObject(this);
}

void TspSkinAnimateObject::ChangeFrame() {
  // FInc starts at 25, so an interval of 100 lets three calls pass (50, 75, 100) and the fourth
  // changes the frame. Both Start and Stop reset it, so a new run begins with a full wait.
  if (FInc < TimerInterval) {
    FInc += 25;
    return;
  }
  if (Increment) {
    SetFrame(FFrame + 1);
    // Checked after the step, so the last frame stays on show when a run without Cycle ends.
    if (!Cycle && FFrame == CountFrames) Active = false;
  } else {
    SetFrame(FFrame - 1);
    // A backward run ends at frame 1 whatever Cycle says; this is how a button settles after the
    // mouse leaves.
    if (FFrame == 1) Active = false;
  }
  FInc = 25;
}

void TspSkinAnimateObject::Draw(TCanvas* Cnvs, Boolean) {
  if (!Skinned()) return;
  // Without a restore picture the normal rectangles serve in both window states.
  const Boolean Restore = !IsNullRect(RestoreRect) && UseRestore();
  const TRect S = Restore ? RestoreRect : SkinRect;
  const TRect A = Restore ? RestoreActiveRect : ActiveSkinRect;
  const TRect D = Restore ? RestoreDownRect : DownSkinRect;
  const TRect I = Restore ? RestoreInActiveRect : InActiveSkinRect;
  const Integer FW = RectWidth(S), FH = RectHeight(S);
  // Frames lie side by side from A.Left and take their size from the normal look, not from A. With
  // A.Left 100 and a width of 20, frame 3 covers 140 to 160.
  const auto FrameRect = [&](Integer K) {
    const Integer X = A.Left + (K - 1) * FW;
    return Rect(X, A.Top, X + FW, A.Top + FH);
  };
  TRect R;
  // An open menu comes first, so the button looks pressed even if the mouse has left it. Without a
  // down picture the last frame stands in, and FFrame is moved there so that later steps go on
  // from it.
  if (FMenuTracking) {
    if (!IsNullRect(D)) {
      R = D;
    } else {
      FFrame = CountFrames;
      R = FrameRect(FFrame);
    }
  } else if (!Parent->GetFormActive() && !IsNullRect(I)) {
    R = I;
  } else if (FDown && FMouseIn && !IsNullRect(D)) {
    // Dragging off the pressed button brings back the filmstrip frame while FDown stays set, so
    // coming back shows it pressed again.
    R = D;
  } else {
    R = FrameRect(FFrame);
  }
  CopyLook(Cnvs, ActivePicture, R);
}

void TspSkinAnimateObject::MouseEnter() {
  // Chosen at each entry because the window state may have changed since the last one.
  if (Command != cmDefault) Hint = !RestoreHint.empty() && UseRestore() ? RestoreHint : FTempHint;
  FMouseIn = true;
  // FMouseIn is updated before this return, since TrackMenu and the command checks still read it.
  if (FMenuTracking) return;
  if (ButtonStyle) {
    Active = true;
    Increment = true;
    if (HeldDown())
      Parent->DrawSkinObject(this);
    else
      Parent->AnimateTimer->SetEnabled(true);
  }
  Parent->DoMouseEnterEvent(IDName);
  ShowLayer();
}

void TspSkinAnimateObject::MouseLeave() {
  // A second leave without an entry between them must not run the strip or raise the event again.
  if (!FMouseIn) return;
  FMouseIn = false;
  if (FMenuTracking) return;
  if (ButtonStyle) {
    Active = true;
    Increment = false;
    if (HeldDown())
      Parent->DrawSkinObject(this);
    else
      Parent->AnimateTimer->SetEnabled(true);
  }
  Parent->DoMouseLeaveEvent(IDName);
  HideLayer();
}

void TspSkinAnimateObject::MouseDown(Integer X, Integer Y, TMouseButton Button) {
  TspActiveSkinObject::MouseDown(X, Y, Button);
  if (Button == mbLeft && !IsNullRect(DownSkinRect)) {
    FFrame = CountFrames;
    FDown = true;
    Parent->DrawSkinObject(this);
  }
  // The system menu opens on the press; MouseUp runs the other commands on release, which lets the
  // user cancel by moving off the button first.
  if (Command == cmSysMenu && ButtonStyle && Button == mbLeft && FMouseIn) DoCommand();
}

void TspSkinAnimateObject::MouseUp(Integer X, Integer Y, TMouseButton Button) {
  TspActiveSkinObject::MouseUp(X, Y, Button);
  if (FMenuTracking) return;
  if (Button == mbLeft && !IsNullRect(DownSkinRect)) {
    FDown = false;
    Parent->DrawSkinObject(this);
    Parent->AnimateTimer->SetEnabled(true);
  }
  if (Command != cmSysMenu && ButtonStyle && Button == mbLeft && FMouseIn) DoCommand();
}

void TspSkinAnimateObject::DblClick() {
  if (Command == cmSysMenu) DoClose();
}

void TspSkinAnimateObject::DoCommand() {
  switch (Command) {
    case cmClose:
      Parent->TestActiveObject(-1, -1, false);
      DoClose();
      break;
    case cmMaximize:
      Parent->TestActiveObject(-1, -1, false);
      DoMax();
      break;
    case cmMinimize:
      Parent->TestActiveObject(-1, -1, false);
      if (Parent->AlwaysMinimizeToTray())
        DoMinToTray();
      else
        DoMin();
      break;
    case cmSysMenu:
      // The menu is fetched at each use, and MenuItem stays set afterwards, which also decides the
      // layer manager that ShowLayer and HideLayer choose.
      MenuItem = Parent->GetSystemMenuItems();
      TrackMenu();
      break;
    case cmDefault:
      if (MenuItem) TrackMenu();
      break;
    case cmRollUp: DoRollUp(); break;
    case cmMinimizeToTray:
      Parent->TestActiveObject(-1, -1, false);
      DoMinToTray();
      break;
  }
}

void TspSkinAnimateObject::DoClose() { Parent->FForm->Close(); }

void TspSkinAnimateObject::DoMax() {
  Parent->SetWindowState(Parent->WindowState() == wsMaximized ? wsNormal : wsMaximized);
}

void TspSkinAnimateObject::DoMin() {
  // Where the parent supports the non-client area, the command acts as a toggle and brings a
  // minimized window back to normal.
  if (Parent->WindowState() == wsMinimized && Parent->SupportNCArea())
    Parent->SetWindowState(wsNormal);
  else
    Parent->SetWindowState(wsMinimized);
}

void TspSkinAnimateObject::DoRollUp() { Parent->SetRollUpState(!Parent->RollUpState()); }

void TspSkinAnimateObject::DoMinToTray() { Parent->MinimizeToTray(); }

void TspSkinAnimateObject::TrackMenu() {
  if (!MenuItem || MenuItem->Count() == 0) return;
  // Set before the menu opens, so that draws and mouse events arriving meanwhile already see it.
  FMenuTracking = true;
  if (Parent->FLayerManager->IsVisible) Parent->FLayerManager->Hide();
  // Both managers are cleared because DoCommand may just have assigned MenuItem: the glow was then
  // shown by one manager and will be shown again by the other.
  if (Parent->FMenuLayerManager->IsVisible) Parent->FMenuLayerManager->Hide();
  if (FMouseIn) ShowLayer();
  // Opened from the same origin as the glow (LayerOrigin).
  Parent->TrackObjectMenu(MenuItem, ObjectRect, FPopupUp, false);
}

// Its glow and its menu are placed like every frame object's: from the full layered
// border's window while that draws the frame, so they meet the animation where it shows.
TPoint TspSkinAnimateObject::LayerOrigin() const { return Parent->ObjectScreenOrigin(); }

void TspSkinAnimateObject::ShowLayer() {
  if (!Skinned() || GlowLayerPictureIndex == -1 || !IsWin2000OrLater() || !SD->ShowCaptionButtonGlowFrames())
    return;
  TBitmap* Image = SkinActivePicture(SD, GlowLayerPictureIndex);
  TBitmap* Mask = SkinActivePicture(SD, GlowLayerMaskPictureIndex);
  const TPoint Origin = LayerOrigin();
  // An object with a menu puts its glow in the menu's manager. HideLayer must make the same
  // choice, or the glow would stay on screen.
  TspLayerManager* Layer = MenuItem ? Parent->FMenuLayerManager : Parent->FLayerManager;
  Layer->Show(ObjectRect.Left + Origin.X - GlowLayerOffsetX, ObjectRect.Top + Origin.Y - GlowLayerOffsetY, Image,
              Mask, GlowLayerAlphaBlendValue);
}

void TspSkinAnimateObject::HideLayer() {
  if (!Skinned() || GlowLayerPictureIndex == -1 || !IsWin2000OrLater() || !SD->ShowCaptionButtonGlowFrames())
    return;
  (MenuItem ? Parent->FMenuLayerManager : Parent->FLayerManager)->Hide();
}

// The form's window procedure while the frame component exists: the dispatch (close
// menus, first phase, the form's own procedure, second phase) and the non-client
// handlers: size, hit test, paint and activation of the frame.
#include "skin/forms/FormSkin.h"

#include "platform/win/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/Paint.h"
#include "skin/forms/FormSkinLayerBorder.h"
#include "skin/forms/FormSkinObjects.h"
#include "skin/forms/SkinMenus.h"

// Each message passes through a first phase, the form's saved procedure and a second phase. The
// Boolean answer of the first phase only decides whether the saved procedure runs; the second
// phase follows either way. Handlers that need the form's own work done midway call OldWindowProc
// themselves and answer false, so that it does not run twice. FSkinnableForm, FSupportNCArea and
// FSkinSupport select how the frame is handled: in the non-client area, inside the client area, or
// left to the form. A copy of FAlive outlives the component and is tested before members are used
// again after such calls.
void TspFormSkin::FormWindowProc(TMessage& Message) {
  CloseMenusOnMessage(Message);
  // A handler may free the component (a close from a caption button); the form goes on.
  const std::shared_ptr<bool> Alive = FAlive;
  const Boolean PassOn = HandleFirstPhase(Message);
  if (!*Alive) return;
  if (PassOn && OldWindowProc) OldWindowProc(Message);
  if (!*Alive) return;
  HandleSecondPhase(Message);
}

// Only one menu level is closed per message: main menu mode without an open menu first, else the
// open menu. An MDI main form with neither hands the message to its active child's frame, which
// runs the same steps on its own state. Drop-downs of controls are cancelled in all three cases.
void TspFormSkin::CloseMenusOnMessage(TMessage& Message) {
  if (!TspSkinMenu::IsMenuCloseMessage(Message.Msg)) return;
  if (FShowObjectHint && FSkinHint) HideObjectHint();
  if (InMainMenu && !InMenu) {
    ExitMainMenuMode();
  } else if (SkinMenuVisible() || InMenu) {
    if (SkinMenuVisible())
      HideSkinMenu();
    else
      SkinMenuClose();
  } else if (IsMDIMainForm() && FForm->Visible()) {
    if (TForm* Child = FForm->ActiveMDIChild())
      if (TspFormSkin* ChildSkin = FindSkinFormComponent(Child)) ChildSkin->CloseMenusOnMessage(Message);
  }
  CancelControlsDropDown();
}

Boolean TspFormSkin::HandleFirstPhase(TMessage& Message) {
  switch (Message.Msg) {
    case WM_DESTROY:
      // The window frees its region with itself; a new window starts without one.
      FRgn = nullptr;
      MouseTimer->SetEnabled(false);
      MorphTimer->SetEnabled(false);
      AnimateTimer->SetEnabled(false);
      if (IsMDIChildForm()) {
        // The state goes back to normal before the main form is told, because its handler for
        // WM_MDICHILD_RESTORED looks for a maximized child while this SendMessage is still
        // running.
        FWindowState = wsNormal;
        if (Application->MainForm() && Application->MainForm()->HandleAllocated())
          SendMessage(Application->MainForm()->Handle(), WM_MDICHILD_RESTORED, 0, 0);
        UpdateMDIMainMenuBar();
        UpdateActiveMDIBarTab();
      }
      return true;
    case WM_SIZE:
      return WMSize(Message);
    case WM_ACTIVATE:
      return WMActivate(Message);
    case WM_SETTEXT:
      return WMSetText(Message);
    case WM_ERASEBKGND:
      return WMEraseBkgnd(Message);
    case WM_SHOWWINDOW:
      return WMShowWindow(Message);
    case WM_SETCURSOR:
      if (FSupportNCArea && FUseFormCursorInNCArea && FSkinnableForm) {
        // The low word is the hit-test code. Client and size-border codes stay, so the resize
        // cursors survive; others become HTCLIENT, which makes the form's procedure choose the
        // form's cursor. On the caption, 0x02000002 turns into 0x02000001: the high word, the
        // mouse message, is kept.
        const WORD Code = LOWORD(static_cast<uintptr_t>(Message.LParam));
        const bool Keep = Code == HTCLIENT || (Code >= HTLEFT && Code <= HTBOTTOMRIGHT);
        if (!Keep)
          Message.LParam = static_cast<LPARAM>(
              (static_cast<uintptr_t>(Message.LParam) & ~static_cast<uintptr_t>(0xFFFF)) | HTCLIENT);
      }
      return true;
    case WM_MOUSEACTIVATE:
      // A child can already be the main form's active child while its frame still counts as
      // inactive; the click then corrects the flag. A maximized child is updated without a redraw,
      // since it shows no frame of its own.
      if (FSkinnableForm && IsMDIChildForm() && !FFormActive && Application->MainForm() &&
          Application->MainForm()->ActiveMDIChild() == FForm) {
        FFormActive = true;
        UpdateActiveState(!IsMaximizedMDIChild());
      }
      return true;
    case WM_GETMINMAXINFO:
      if (FSkinnableForm) {
        auto* Info = reinterpret_cast<MINMAXINFO*>(Message.LParam);
        Info->ptMinTrackSize = Point(GetMinWidth(), GetMinHeight());
        Info->ptMaxTrackSize = Point(GetMaxWidth(), GetMaxHeight());
        Message.Result = 0;
      }
      return true;
    case WM_WINDOWPOSCHANGED:
      WMWindowPosChanged(Message);
      return true;
    case WM_DISPLAYCHANGE:
      // Only a form larger than its new maximum needs its frame worked out again, such as one 1920
      // wide when the new limit is 1280.
      if (FSupportNCArea && FForm->BorderStyle() != bsNone &&
          (GetMaxWidth() < FForm->Width() || GetMaxHeight() < FForm->Height()))
        ForceNCCalcSize();
      return true;
    case WM_NCCALCSIZE:
      return WMNCCalcSize(Message);
    case WM_NCHITTEST:
      return WMNCHitTest(Message);
    case WM_NCPAINT:
      return WMNCPaint(Message);
    case WM_NCACTIVATE:
      return WMNCActivate(Message);
    case WM_SYNCPAINT:
      if (FSkinnableForm && FRollUpState && FSupportNCArea) {
        SendMessage(FForm->Handle(), WM_NCPAINT, 0, 0);
        Message.Result = 0;
        return false;
      }
      return true;
    case WM_SYSCOMMAND:
      return WMSysCommand(Message);
    case WM_TIMER:
      if (Message.WParam == 1) return WMFadeTimer(Message);
      return true;
    case WM_SIZING:
      return WMSizing(Message);
    case WM_MOVING:
      if (FSkinnableForm) {
        // The rectangle belongs to the window system, and writing to it changes where the window
        // goes. A maximized form gets its present bounds back and so stays put; a magnetic one
        // gets the adjusted corner with its size unchanged.
        auto* R = reinterpret_cast<RECT*>(Message.LParam);
        if (FWindowState == wsMaximized && !IsMDIChildForm()) {
          *R = FForm->BoundsRect();
        } else if (FMagnetic) {
          Integer L = R->Left, T = R->Top;
          MagneticMove(L, T, FForm->Width(), FForm->Height());
          *R = Rect(L, T, L + FForm->Width(), T + FForm->Height());
        }
      }
      return true;
    case WM_ENTERSIZEMOVE:
      GetCursorPos(&FOnMouseDownCoord);
      if (FSupportNCArea && FSkinnableForm) {
        ResetObjectStates();
        MouseTimer->SetEnabled(false);
        ActiveObject = -1;
        MouseCaptureObject = -1;
        // When a press on the frame starts the loop, the loop runs inside the form's own handling
        // of that press. The press therefore reaches the second phase only afterwards, where this
        // flag makes NCMouseSecondPhase drop it.
        FSizeMove = true;
        FFullDrag = GetDragFullWindows();
      }
      return true;
    case WM_EXITSIZEMOVE:
      if (FSupportNCArea && FSkinnableForm) WMExitSizeMove(Message);
      return true;
    case CM_SKIN_PAINT_FRAME:
    case CN_SKIN_PAINT_FRAME:
      return WMPaintFrameRequest(Message);
    default:
      return WMSkinMessage(Message);
  }
}

// The form's procedure runs first, so the frame is redrawn after the form has dealt with the
// activation. The answer is false from there on because the message has already been delivered.
Boolean TspFormSkin::WMActivate(TMessage& Message) {
  if (!FSkinnableForm) return true;
  FIsDragging = false;
  const std::shared_ptr<bool> Alive = FAlive;
  if (OldWindowProc) OldWindowProc(Message);
  if (!*Alive) return false;
  if (IsMaximizedMDIChild()) {
    UpdateActiveState(false);
  } else if (FSupportNCArea) {
    // The point -1, -1 stands for a place off the frame, so no object stays highlighted through
    // the change.
    TestActiveObject(-1, -1, false);
    ResetObjectStates();
    if (FForm->HandleAllocated()) SendMessage(FForm->Handle(), WM_NCPAINT, 0, 0);
    UpdateActiveState(true);
  } else {
    FForm->Invalidate();
  }
  if (IsMDIMainForm()) UpdateMDIMainMenuBar();
  return false;
}

// The form must store the new text before anything is redrawn, hence the early call of its
// procedure. A child's caption also appears in the main form's menu and on its tab, and both are
// refreshed here.
Boolean TspFormSkin::WMSetText(TMessage& Message) {
  if (!FSkinnableForm) return true;
  const std::shared_ptr<bool> Alive = FAlive;
  if (OldWindowProc) OldWindowProc(Message);
  if (!*Alive) return false;
  if (FForm->BorderStyle() != bsNone && !IsMaximizedMDIChild() && FForm->HandleAllocated()) {
    if (FSkinSupport && !FSupportNCArea)
      UpdateCaptionObjectsText();
    else if (FSkinSupport && FBorderLayer && FBorderLayer->Visible() && UseLayeredBorder())
      FBorderLayer->SetBoundsWithForm();  // its top window may carry the caption
    else
      SendMessage(FForm->Handle(), WM_NCPAINT, 0, 0);
  }
  if (IsMDIChildForm()) {
    UpDateChildCaptionInMenu(FForm);
    RefreshMDIBarTab(FForm);
  }
  return false;
}

Boolean TspFormSkin::WMEraseBkgnd(TMessage& Message) {
  // An MDI main form paints nothing here unless FClientInActiveDraw is set, and the false answer
  // keeps the form's own procedure from erasing as well.
  if (IsMDIMainForm() && !FClientInActiveDraw) return false;
  const HDC DC = reinterpret_cast<HDC>(Message.WParam);
  if (!FSupportNCArea) {
    Paint(DC);
  } else if (FSkinSupport) {
    if (FUseRibbon && FSD->MDIBGPictureIndex != -1)
      PaintBG3(DC);
    else if (FSD->BGPictureIndex == -1)
      PaintBG(DC);
    else
      PaintBG2(DC);
  } else {
    PaintBGDefault(DC);
  }
  return false;
}

// The window rectangle is shrunk in place to the client rectangle. Where the early exit leaves it
// untouched, as for a maximized child or a borderless form, the client area covers the whole
// window.
Boolean TspFormSkin::WMNCCalcSize(TMessage& Message) {
  if (!FSkinnableForm) return true;
  if (!FSupportNCArea || IsMaximizedMDIChild() || FForm->BorderStyle() == bsNone) return false;
  // Without WParam the parameter is one rectangle, with it the first of three.
  RECT& R = Message.WParam ? reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam)->rgrc[0]
                           : *reinterpret_cast<RECT*>(Message.LParam);
  if (IsSkinNCArea()) {
    CalcSkinFrameRects();
    // A full layered border draws the whole frame: the form is all client.
    if (FBorderLayer->FullBorder() && UseLayeredBorder()) {
      Message.Result = 1;
      return false;
    }
    const TspSkinData& S = *FSD;
    // ClRect is the client part of the skin picture, so the margins on the right and at the bottom
    // are what the picture has beyond it. With a picture 200 wide and ClRect from 5 to 190, the
    // form loses 5 on the left and 10 on the right, whatever its width.
    R.Left += S.ClRect.Left;
    R.Top += S.ClRect.Top;
    R.Right -= S.FPicture->Width() - S.ClRect.Right;
    R.Bottom -= S.FPicture->Height() - S.ClRect.Bottom;
  } else {
    R.Left += 3;
    R.Top += GetDefCaptionHeight() + 3;
    R.Right -= 3;
    R.Bottom -= 3;
  }
  // A window smaller than its margins would get a negative size: 12 wide with margins 5 and 10
  // gives left 5 and right 2. Right is then raised to 5, a width of zero.
  if (R.Right < R.Left) R.Right = R.Left;
  if (R.Bottom < R.Top) R.Bottom = R.Top;
  return false;
}

Boolean TspFormSkin::WMNCHitTest(TMessage& Message) {
  // Screen coordinates are signed: on a monitor left of the primary one, the low word 0xFFF6 means
  // -10, not 65526.
  TPoint P = Point(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
  if (FSupportNCArea) {
    if (FBorderLayer->Visible() && FBorderLayer->FullBorder()) {
      Message.Result = HTCLIENT;
      return false;
    }
    if (!FSkinnableForm) return true;
    PointToFrame(P);
    Message.Result = FSkinSupport ? SkinNCHitTest(P) : DefaultNCHitTest(P);
    // A stopped timer means the pointer has only now come onto an object. Once the timer runs,
    // further hit tests leave the tracking to it.
    if (Message.Result == HTOBJECT && !MouseTimer->Enabled()) {
      TestActiveObject(P.X, P.Y, true);
      MouseTimer->SetEnabled(true);
    }
    return false;
  }
  if (!FSkinSupport) return true;
  P = FForm->ScreenToClient(P);
  if (!MouseIn) {
    MouseIn = true;
    TestActiveObject(P.X, P.Y, true);
    MouseTimer->SetEnabled(true);
  }
  Message.Result = ClientModeHitTest(P);
  return false;
}

// For a skinnable form every path answers false, so the form's procedure does not draw the
// standard frame over the skinned one.
Boolean TspFormSkin::WMNCPaint(TMessage& Message) {
  if (!FSkinnableForm) return true;
  if (FForm->BorderStyle() == bsNone || IsMaximizedMDIChild() || !FSupportNCArea) return false;
  if (FSkinSupport && FBorderLayer->FullBorder() && UseLayeredBorder()) {
    Message.Result = 1;
    return false;
  }
  // While a skin is being changed its pictures are freed: the frame is not painted until
  // the change is over.
  if (FSkinSupport) {
    if (!FStopPainting) PaintNCSkin(nullptr, false);
  } else if (!FStopPainting) {
    PaintNCDefault(nullptr, false);
  }
  return false;
}

Boolean TspFormSkin::WMNCActivate(TMessage& Message) {
  if (!FSkinnableForm) return true;
  FBorderLayerChangeSize = false;
  if (SkinMenuVisible()) HideSkinMenu();
  if (FLayerManager->IsVisible) FLayerManager->Hide();
  if (FMenuLayerManager->IsVisible) FMenuLayerManager->Hide();
  FFormActive = Message.WParam != 0;
  if (!FFormActive) TestActiveObject(-1, -1, false);
  const std::shared_ptr<bool> Alive = FAlive;
  // The default handling of this message draws the standard caption, so other forms skip it and
  // answer 1, which lets the change of activation go on.
  if (IsMDIChildForm() || (IsMDIMainForm() && !FIsVistaOS)) {
    if (OldWindowProc) OldWindowProc(Message);
    if (!*Alive) return false;
    if (IsMDIChildForm()) FForm->Invalidate();
  } else {
    Message.Result = 1;
  }
  if (IsMaximizedMDIChild() || FForm->BorderStyle() == bsNone) {
    UpdateActiveState(false);
  } else {
    if (FForm->HandleAllocated()) SendMessage(FForm->Handle(), WM_NCPAINT, 0, 0);
    UpdateActiveState(true);
  }
  // UpdateActiveState raises OnActivate or OnDeActivate, and such a handler may free the
  // component.
  if (!*Alive) return false;
  if (IsMaximizedMDIChild() && Application->MainForm()) Application->MainForm()->Perform(WM_NCPAINT, 0, 0);
  if (FForm->Visible() && FClientInActiveEffect) {
    if (FFormActive)
      HideClientInActiveEffect();
    else
      ShowClientInActiveEffect();
  }
  if (IsMDIChildForm()) {
    UpdateMDIMainMenuBar();
    UpdateActiveMDIBarTab();
    UpDateChildActiveInMenu();
  }
  if (FBorderLayer->Data() && UseLayeredBorder()) {
    if (FForm->Visible())
      FBorderLayer->SetActive(FFormActive, true);
    else if (FForm->Tag() != -10000)
      FBorderLayer->Hide();
  }
  return false;
}

Boolean TspFormSkin::WMSysCommand(TMessage& Message) {
  if (Message.WParam == SC_RESTORE) {
    if (OnRestore) OnRestore(this);
    // A main form on the task bar comes back with its layered border around it.
    if (FSupportNCArea && UseLayeredBorder() && Application->MainFormOnTaskBar() && FForm == Application->MainForm()) {
      OldWindowProc(Message);
      FBorderLayer->ShowWithForm();
      return false;
    }
    return true;
  }
  if (Message.WParam == SC_KEYMENU) {
    // The menu key works as a switch: it enters the main menu, or leaves it when already there.
    // The false answer keeps the window system from opening its own menu.
    if (!InMainMenu) {
      // A menu still showing goes with its windows: none stays open over the main menu.
      if (SkinMenuVisible())
        SkinMenu->Hide();
      else
        SkinMenuClose();
      if (FMainMenuBar)
        FMainMenuBar->EnterMenuMode();
      else
        EnterFrameMainMenu();
    } else {
      ExitMainMenuMode();
    }
    return false;
  }
  return true;
}

Boolean TspFormSkin::WMPaintFrameRequest(TMessage& Message) {
  if (!FSkinnableForm) return true;
  if (Message.Msg == CN_SKIN_PAINT_FRAME && Message.LParam != SKIN_PAINT_KEY) return true;
  const HDC DC = reinterpret_cast<HDC>(Message.WParam);
  if (DC && FSupportNCArea && FForm->BorderStyle() != bsNone && !IsMaximizedMDIChild()) {
    if (FSkinSupport)
      PaintNCSkin(DC, true);
    else if (!FStopPainting)
      PaintNCDefault(DC, true);
  }
  // The answer matches the kind of request and is given even if nothing was painted, for instance
  // without a device context.
  Message.Result = Message.Msg == CN_SKIN_PAINT_FRAME ? SKIN_PAINT_KEY : SKIN_ANSWER_FRAME_PAINTED;
  return false;
}

void TspFormSkin::UpdateActiveState(Boolean ARedraw) {
  const Boolean Active = GetFormActive();
  for (TspActiveSkinObject* Obj : ObjectList) {
    auto* Caption = dynamic_cast<TspSkinCaptionObject*>(Obj);
    if (!Caption) continue;
    if (ARedraw && RollUpObjectVisible(Caption->RollUp)) {
      if (!FSupportNCArea) Caption->Active = Active;
      if (Caption->EnableAnimation()) {
        Caption->FIncTime = 25;
        // With 8 frames, activation starts at frame 1; deactivation starts at 8 with
        // InActiveAnimation and at 0 without it.
        Caption->CurrentFrame = Active ? 1 : (Caption->InActiveAnimation ? Caption->FrameCount : 0);
        AnimateTimer->SetEnabled(true);
      }
      if (!FSupportNCArea || !IsNullRect(Caption->ActiveSkinRect)) Caption->ReDraw();
    } else if (Caption->Morphing) {
      // Without a redraw the morph jumps to its end value, so the next paint shows the right
      // state.
      Caption->SetMorphKf(Active ? 1.0 : 0.0);
    }
  }
  if (Active) {
    if (OnActivate) OnActivate(this);
  } else if (OnDeActivate) {
    OnDeActivate(this);
  }
}

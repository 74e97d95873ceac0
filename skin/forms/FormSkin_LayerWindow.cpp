// The side windows of the layered border and the mouse on them: sizing and moving the
// form, double clicks on its caption, the caption objects of a full border with their
// hover and hints, and the hover watchdog.
#include "platform/win/Focus.h"
#include "platform/win/Input.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/WindowDc.h"
#include "platform/win/WindowManager.h"
#include <algorithm>

#include "platform/win/Layered.h"
#include "skin/forms/FormSkin.h"
#include "skin/forms/FormSkinCaption.h"
#include "skin/forms/FormSkinLayerBorder.h"
#include "skin/forms/SkinHint.h"
#include "skin/forms/SkinMenus.h"

namespace {

// Turns mouse messages on the windows around a form into changes of that form's bounds and state.
// GetHitMode sorts the cursor position into a sizing zone or a caption object; MouseDown stores
// the result in FHitMode and sets FDown for a drag, MouseMove turns cursor deltas into new bounds,
// and MouseUp clears the drag state. The hovered and captured object indexes live in the shared
// border object, where TestActiveObject works out the hover. A drag step pumps messages, so the
// code after it must check the alive flag before it touches the window again.
constexpr UINT CM_CANCELMODE_LAYER = 45060;

// The right and bottom edges are exclusive, so adjoining zones share no pixel and an empty
// rectangle contains no point. With Left 10 and Right 20, X 10 is inside and X 20 is outside.
Boolean LayerPtIn(const TRect& R, const TPoint& P) {
  return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom;
}

TCursor LayerCursorFor(TspFormLayerBorderHit Hit) {
  switch (Hit) {
    case spflhLeft:
    case spflhRight:
      return crSizeWE;
    case spflhTop:
    case spflhBottom:
      return crSizeNS;
    case spflhTopLeft:
    case spflhBottomRight:
      return crSizeNWSE;
    case spflhTopRight:
    case spflhBottomLeft:
      return crSizeNESW;
    default:
      return crDefault;
  }
}

}  // namespace

TspFormLayerWindow* TspFormLayerWindow::CreateEx(TComponent* AOwner, TForm* AForm) {
  auto* W = ::Create<TspFormLayerWindow>(AOwner);
  // The cast gives null when the owner is not a layer border, and the methods below test
  // FLayerBorder for that.
  W->FLayerBorder = dynamic_cast<TspFormLayerBorder*>(AOwner);
  W->FForm = AForm;
  const TspDataSkinLayerFrame* D = W->FLayerBorder ? W->FLayerBorder->Data() : nullptr;
  // An empty BorderRect leaves nothing to click on. The flag must be set before the window handle
  // is created, because CreateParams turns it into an extended style.
  W->FTransparentToMouse = D && (D->BorderRect.Right - D->BorderRect.Left <= 0 || D->BorderRect.Bottom - D->BorderRect.Top <= 0);
  W->SetBorderStyle(bsNone);
  if (AForm && AForm->FormStyle() == fsStayOnTop) W->SetFormStyle(fsStayOnTop);
  return W;
}

void TspFormLayerWindow::CreateParams(TCreateParams& Params) {
  TForm::CreateParams(Params);
  Params.ExStyle |= WS_EX_LAYERED;
  // Together with WS_EX_LAYERED this style lets mouse input fall through to the window underneath.
  if (FTransparentToMouse) Params.ExStyle |= WS_EX_TRANSPARENT;
}

// Rolled up, minimized and maximized forms are not sized by their border. The callers still let
// caption and object hits through when this is false.
Boolean TspFormLayerWindow::CanSize() {
  TspFormSkin* DSF = FLayerBorder ? FLayerBorder->DSF : nullptr;
  return DSF && DSF->IsSizeAble() && !DSF->RollUpState() && DSF->WindowState() == wsNormal;
}

// X and Y are client coordinates and serve the caption object test; the sizing zones are worked
// out from the screen cursor position instead. A caption object takes precedence over a sizing
// zone, and it is reported even when the form cannot be sized.
TspFormLayerBorderHit TspFormLayerWindow::GetHitMode(Integer X, Integer Y) {
  TspFormLayerBorder* LB = FLayerBorder;
  if (!LB || !LB->Data() || !FForm) return spflhNone;
  // Refreshes ActiveObject as a side effect, including the enter and leave calls on the objects,
  // so a hit test is not a pure query.
  if (LB->FullBorder() && BorderType == spflTop)
    LB->TestActiveObject(X, Y);
  else if (!LB->FullBorder())
    LB->ActiveObject = -1;
  if (LB->ActiveObject != -1)
    return dynamic_cast<TspSkinCaptionObject*>(LB->DSF->ObjectAt(LB->ActiveObject)) ? spflCaption : spflObject;
  if (!CanSize()) return spflhNone;
  // The rectangles below are built from the bounds of the form and of this window, so the point
  // has to be in screen coordinates as well.
  POINT C{};
  GetCursorPos(&C);
  const TPoint P = Point(C.X, C.Y);
  const TRect F = Rect(FForm->Left(), FForm->Top(), FForm->Left() + FForm->Width(), FForm->Top() + FForm->Height());
  const TRect W = Rect(Left(), Top(), Left() + Width(), Top() + Height());
  const TspDataSkinLayerFrame& D = *LB->Data();
  switch (BorderType) {
    case spflLeft:
      // With the form at 100 and a LeftSize of 8, the zone begins at X 92; the part of the window
      // further out gives no hit.
      return P.X >= F.Left - LB->LeftSize ? spflhLeft : spflhNone;
    case spflRight:
      return P.X <= F.Right + LB->RightSize ? spflhRight : spflhNone;
    case spflTop: {
      // The corner starts at the outer edge of the frame, not at the form. With the form at 100,
      // LeftSize 8 and HitTopLeftX 20, it covers X 92 up to 112.
      const TRect TL = Rect(F.Left - LB->LeftSize, F.Top - LB->TopSize, F.Left - LB->LeftSize + LB->HitTopLeftX,
                            F.Top - LB->TopSize + LB->HitTopLeftY);
      const TRect TR = Rect(F.Right + LB->RightSize - LB->HitTopRightX, F.Top - LB->TopSize, F.Right + LB->RightSize,
                            F.Top - LB->TopSize + LB->HitTopRightY);
      // The top strip fills the gap between the two corners, and the side strips run from below
      // the corners to the lower edge of this window. The strips are HitTestSize thick.
      const TRect T = Rect(TL.Right, TL.Top, TR.Left, TL.Top + D.HitTestSize);
      const TRect L = Rect(TL.Left, TL.Bottom, TL.Left + D.HitTestSize, W.Bottom);
      const TRect R = Rect(TR.Left, TR.Bottom, TR.Right, W.Bottom);
      // The caption stretches with the form: its right edge moves by the difference between the
      // form width and the client width in the skin. With a skin client 100 wide, a caption ending
      // at 100 and a form 300 wide, it ends at 300. It starts HitTestSize below the top of the
      // border, which leaves the top strip free for sizing.
      TRect Cap = Rect(D.CaptionRect.Left, D.BorderRect.Top + D.HitTestSize,
                       D.CaptionRect.Right + FForm->Width() - (D.ClRect.Right - D.ClRect.Left), D.CaptionRect.Bottom);
      OffsetRect(&Cap, W.Left, W.Top);
      // The corner and side zones may reach into the caption. There the caption wins and no sizing
      // hit is given.
      if (LayerPtIn(TL, P) && !LayerPtIn(Cap, P)) return spflhTopLeft;
      if (LayerPtIn(T, P)) return spflhTop;
      if (LayerPtIn(TR, P) && !LayerPtIn(Cap, P)) return spflhTopRight;
      if (LayerPtIn(L, P) && !LayerPtIn(Cap, P)) return spflhLeft;
      if (LayerPtIn(R, P) && !LayerPtIn(Cap, P)) return spflhRight;
      return spflhNone;
    }
    case spflBottom: {
      // The bottom corners are measured inwards from the outer edge. With the form ending at 500,
      // BottomSize 8 and HitBottomLeftY 20, the left corner covers Y 488 up to 508.
      const TRect BL = Rect(F.Left - LB->LeftSize, F.Bottom + LB->BottomSize - LB->HitBottomLeftY,
                            F.Left - LB->LeftSize + LB->HitBottomLeftX, F.Bottom + LB->BottomSize);
      const TRect BR = Rect(F.Right + LB->RightSize - LB->HitBottomRightX, F.Bottom + LB->BottomSize - LB->HitBottomRightY,
                            F.Right + LB->RightSize, F.Bottom + LB->BottomSize);
      const TRect B = Rect(BL.Right, BL.Top, BR.Left, F.Bottom + LB->BottomSize);
      // Above the corners the side zones are as wide as the frame side itself, not HitTestSize as
      // in the top window.
      const TRect L = Rect(BL.Left, W.Top, F.Left, BL.Top);
      const TRect R = Rect(F.Right, W.Top, F.Right + LB->RightSize, BR.Top);
      if (LayerPtIn(BL, P)) return spflhBottomLeft;
      if (LayerPtIn(B, P)) return spflhBottom;
      if (LayerPtIn(BR, P)) return spflhBottomRight;
      if (LayerPtIn(L, P)) return spflhLeft;
      if (LayerPtIn(R, P)) return spflhRight;
      return spflhNone;
    }
  }
  return spflhNone;
}

void TspFormLayerWindow::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TForm::MouseDown(Button, Shift, X, Y);
  TspFormLayerBorder* LB = FLayerBorder;
  if (!LB || !LB->Data() || !LB->DSF || !FForm) return;
  TspFormSkin* DSF = LB->DSF;
  if (DSF->SkinMenuVisible()) DSF->HideSkinMenu();
  if (TWinControl* AC = FForm->ActiveControl(); AC && AC->HandleAllocated()) SendMessage(AC->Handle(), CM_CANCELMODE_LAYER, 0, 0);
  // The hit test comes before the exits below because it also refreshes ActiveObject, which the
  // rest of the method reads.
  const TspFormLayerBorderHit Hit = GetHitMode(X, Y);
  if (!LB->Data()->HitTestEnable) return;
  // A form that cannot be sized can still be dragged by its caption and have its caption objects
  // pressed.
  if (!CanSize() && Hit != spflCaption && Hit != spflObject) return;
  FInProcessMessages = false;
  // A press on an object is a click, not a drag, and a maximized form stays where it is.
  FDown = Hit != spflObject && Hit != spflhNone && DSF->WindowState() != wsMaximized && Button == mbLeft;
  POINT C{};
  GetCursorPos(&C);
  // Both points start at the cursor, so the first move is measured from the place of the press.
  MousePos1 = MousePos2 = Point(C.X, C.Y);
  FHitMode = Hit;
  if (LB->FullBorder() && LB->ActiveObject != -1) {
    TspActiveSkinObject* O = DSF->ObjectAt(LB->ActiveObject);
    if (O) O->MouseDown(X, Y, Button);
    // The quick buttons are part of the caption object, so a press on one arrives as a caption hit
    // and must not start moving the form.
    if (auto* Cap = dynamic_cast<TspSkinCaptionObject*>(O); Cap && Cap->ActiveQuickButton != -1) FDown = false;
    // While this is set, TestActiveObject lets no other object become active; MouseUp releases it.
    LB->MouseCaptureObject = LB->ActiveObject;
  }
}

// A drag step lets the application work through what it has queued; a skin change in
// there may take this window away from the border or free the border's form.
void TspFormLayerWindow::ProcessDragMessages() {
  // A mouse move dispatched by the pump finds this flag set, clears it and returns without a step,
  // which keeps drag steps from nesting at once.
  FInProcessMessages = true;
  // The local copy keeps the flag readable after the window itself has been destroyed.
  const std::shared_ptr<bool> Alive = FAlive;
  Application->ProcessMessages();
  if (!*Alive) return;
  FInProcessMessages = false;
}

void TspFormLayerWindow::DragStep(Integer L, Integer T, Integer W, Integer H) {
  FForm->SetBounds(L, T, W, H);
  // The step counts as done before messages are pumped, so a move handled in there does not apply
  // the same distance again.
  MousePos1 = MousePos2;
  ProcessDragMessages();
}

void TspFormLayerWindow::DragMove(Integer dx, Integer dy) {
  TspFormLayerBorder* LB = FLayerBorder;
  TspFormSkin* DSF = LB->DSF;
  Integer NL = FForm->Left() + dx, NT = FForm->Top() + dy;
  // A magnetic snap is accepted when it carries the form further along the drag on at least one
  // axis. Dragging right with dx 5 towards 105, a snap to 110 is placed, while a snap back to 100
  // is not and the form keeps its old position.
  Boolean Place = true;
  if (DSF->Magnetic() && (dx != 0 || dy != 0)) {
    const Integer RL = NL, RT = NT;
    // A rolled-up form snaps with its rolled-up height, though its bounds may hold another one.
    const Integer H = DSF->IsLayerFrameRolledUp() ? LB->Data()->RollUpFormHeight : FForm->Height();
    DSF->MagneticMove(NL, NT, FForm->Width(), H);
    MousePos1 = MousePos2;
    if (NL != RL || NT != RT)
      Place = (dx > 0 && NL > RL) || (dx < 0 && NL < RL) || (dy > 0 && NT > RT) || (dy < 0 && NT < RT);
  }
  // Set before SetBounds as well, so that a mouse move arriving while the form is being placed is
  // dropped too.
  FInProcessMessages = true;
  if (Place) FForm->SetBounds(NL, NT, FForm->Width(), FForm->Height());
  LB->MoveWithForm();
  ProcessDragMessages();
}

void TspFormLayerWindow::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  // This move came out of a drag step. Taking the last point as the new base lets the next move
  // continue from there.
  if (FInProcessMessages) {
    FInProcessMessages = false;
    MousePos1 = MousePos2;
    return;
  }
  TForm::MouseMove(Shift, X, Y);
  TspFormLayerBorder* LB = FLayerBorder;
  if (!LB || !LB->Data() || !LB->DSF || !FForm || !LB->Data()->HitTestEnable) return;
  TspFormSkin* DSF = LB->DSF;
  POINT C{};
  GetCursorPos(&C);
  MousePos2 = Point(C.X, C.Y);
  const Integer dx = MousePos2.X - MousePos1.X, dy = MousePos2.Y - MousePos1.Y;
  if (!FDown) {
    // Hover tracking stops while this flag is set, so it has to be cleared before GetHitMode runs
    // TestActiveObject.
    DSF->FBorderLayerChangeSize = false;
    FHitMode = GetHitMode(X, Y);
    SetCursor(LayerCursorFor(FHitMode));
    if (LB->FullBorder() && LB->ActiveObject != -1)
      if (TspActiveSkinObject* O = DSF->ObjectAt(LB->ActiveObject)) O->MouseMove(X, Y);
    MousePos1 = MousePos2;
    return;
  }
  // Makes TestActiveObject return at once, for moving as well as for sizing.
  DSF->FBorderLayerChangeSize = true;
  const Integer FL = FForm->Left(), FT = FForm->Top(), FW = FForm->Width(), FH = FForm->Height();
  // A maximum below the minimum (a skin whose frame is larger than the limit) keeps the
  // minimum: std::clamp would otherwise be asked for an empty range.
  auto ClampW = [DSF](Integer V) { return std::clamp(V, DSF->GetMinWidth(), std::max(DSF->GetMinWidth(), DSF->GetMaxWidth())); };
  auto ClampH = [DSF](Integer V) { return std::clamp(V, DSF->GetMinHeight(), std::max(DSF->GetMinHeight(), DSF->GetMaxHeight())); };
  const std::shared_ptr<bool> Alive = FAlive;
  switch (FHitMode) {
    case spflhLeft: {
      // Dragging the left edge must leave the right edge in place, so a clamped width rejects the
      // step instead of shifting the form. With a width of 300, dx 20 and a minimum of 290, 280
      // becomes 290 and nothing happens.
      const Integer NW = ClampW(FW - dx);
      if (NW == FW - dx && dx != 0 && NW != FW) DragStep(FL + dx, FT, NW, FH);
      break;
    }
    case spflhTop: {
      const Integer NH = ClampH(FH - dy);
      if (NH == FH - dy && dy != 0 && NH != FH) {
        DragStep(FL, FT + dy, FW, NH);
        // The form moved but kept its height, so the border is told to follow explicitly.
        // FLayerBorder is read again because the messages pumped in the step may have detached
        // this window.
        if (*Alive && FLayerBorder && FForm->Height() == FH) FLayerBorder->MoveWithForm();
      }
      break;
    }
    case spflhRight: {
      // The left edge stays put here, so a clamped width can be applied. With a width of 300, dx
      // -20 and a minimum of 290, the form becomes 290 wide.
      const Integer NW = ClampW(FW + dx);
      if (dx != 0 && NW != FW) DragStep(FL, FT, NW, FH);
      break;
    }
    case spflhBottom: {
      const Integer NH = ClampH(FH + dy);
      if (dy != 0 && NH != FH) DragStep(FL, FT, FW, NH);
      break;
    }
    case spflhTopLeft: {
      const Integer NW = ClampW(FW - dx), NH = ClampH(FH - dy);
      // Both the left and the top edge move, so a limit reached on either axis cancels the whole
      // step.
      if (NW != FW - dx || NH != FH - dy) break;
      if ((dx == 0 && dy == 0) || (NW == FW && NH == FH)) break;
      DragStep(FL + dx, FT + dy, NW, NH);
      if (*Alive && FLayerBorder && FForm->Height() == FH) FLayerBorder->MoveWithForm();
      break;
    }
    case spflhTopRight: {
      const Integer NW = ClampW(FW + dx), NH = ClampH(FH - dy);
      // The height alone has to fit exactly, because the top edge moves while the left one stays;
      // the width may be clamped.
      if (NH != FH - dy) break;
      if ((dx == 0 && dy == 0) || (NW == FW && NH == FH)) break;
      DragStep(FL, FT + dy, NW, NH);
      if (*Alive && FLayerBorder && FForm->Height() == FH) FLayerBorder->MoveWithForm();
      break;
    }
    case spflhBottomLeft: {
      const Integer NW = ClampW(FW - dx), NH = ClampH(FH + dy);
      // The mirror case: the left edge moves, so the width must fit exactly and the height may be
      // clamped.
      if (NW != FW - dx) break;
      if ((dx == 0 && dy == 0) || (NW == FW && NH == FH)) break;
      DragStep(FL + dx, FT, NW, NH);
      break;
    }
    case spflhBottomRight: {
      const Integer NW = ClampW(FW + dx), NH = ClampH(FH + dy);
      if ((dx == 0 && dy == 0) || (NW == FW && NH == FH)) break;
      DragStep(FL, FT, NW, NH);
      break;
    }
    case spflCaption:
      DragMove(dx, dy);
      break;
    default:
      break;
  }
  if (!*Alive) return;
  // A rejected step is dropped rather than saved up, so moving back resizes the form immediately
  // even if the cursor has run past the edge.
  MousePos1 = MousePos2;
}

void TspFormLayerWindow::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TForm::MouseUp(Button, Shift, X, Y);
  FDown = false;
  FInProcessMessages = false;
  MousePos1 = MousePos2 = Point(0, 0);
  TspFormLayerBorder* LB = FLayerBorder;
  if (!LB || !LB->Data() || !LB->DSF) return;
  TspFormSkin* DSF = LB->DSF;
  DSF->FBorderLayerChangeSize = false;
  if (LB->FullBorder()) {
    // The captured object gets its release even when the cursor has left it. If it is still the
    // active object, the call at the end delivers the release, so it is not sent twice.
    const Integer Captured = LB->MouseCaptureObject;
    LB->MouseCaptureObject = -1;
    if (Captured != -1 && Captured != LB->ActiveObject)
      if (TspActiveSkinObject* O = DSF->ObjectAt(Captured)) O->MouseUp(X, Y, Button);
  } else {
    LB->MouseCaptureObject = -1;
  }
  if (!LB->Data()->HitTestEnable) return;
  if (!CanSize() && FHitMode != spflCaption && FHitMode != spflObject) return;
  if (LB->FullBorder() && LB->ActiveObject != -1)
    if (TspActiveSkinObject* O = DSF->ObjectAt(LB->ActiveObject)) O->MouseUp(X, Y, Button);
}

void TspFormLayerWindow::WMLButtonDblClk(TMessage& Message) {
  TspFormLayerBorder* LB = FLayerBorder;
  if (LB && LB->FullBorder() && LB->DSF && FForm) {
    TspFormSkin* DSF = LB->DSF;
    TspFormLayerBorderHit Hit = GetHitMode(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
    // A double click on a quick button counts as an object hit, so it does not maximize or roll up
    // the form.
    if (Hit == spflCaption)
      if (auto* Cap = dynamic_cast<TspSkinCaptionObject*>(DSF->ObjectAt(LB->ActiveObject)); Cap && Cap->ActiveQuickButton != -1)
        Hit = spflObject;
    MousePos1 = MousePos2;
    const std::shared_ptr<bool> Alive = FAlive;
    if (Hit == spflObject) {
      if (auto* B = dynamic_cast<TspSkinStdButtonObject*>(DSF->ObjectAt(LB->ActiveObject)); B && B->Command == cmSysMenu) {
        FForm->Close();
        // Closing may destroy this window along with the form, and then not even the inherited
        // handler may run.
        if (!*Alive) return;
      }
    } else if (Hit == spflCaption) {
      // The order of the cases matters: a minimized form is restored, a normal one that is not
      // rolled up is maximized if it has that icon, and a maximized one is restored unless
      // MaxRollUpState is set. What remains toggles the roll-up.
      const Boolean Rolled = DSF->RollUpState();
      if (DSF->Sizeable() && DSF->WindowState() == wsMinimized) {
        DSF->SetWindowState(wsNormal);
      } else if (DSF->Sizeable() && DSF->WindowState() != wsMaximized && !Rolled &&
                 DSF->BorderIcons().Contains(TspBorderIcon::biMaximize)) {
        DSF->SetWindowState(wsMaximized);
        FDown = false;
      } else if (DSF->Sizeable() && DSF->WindowState() == wsMaximized && !DSF->MaxRollUpState) {
        DSF->SetWindowState(wsNormal);
        FDown = false;
      } else {
        DSF->SetRollUpState(!DSF->RollUpState());
      }
      if (!*Alive) return;
    }
    // Uses the field rather than LB, since the state change may have detached this window from its
    // border.
    if (FLayerBorder) FLayerBorder->MouseCaptureObject = -1;
  }
  TForm::WndProc(Message);
}

void TspFormLayerWindow::WMMouseActivate(TMessage& Message) {
  // The side window itself must not take activation. The result is set before the early exits, so
  // it holds for them too, and the form is activated in its place.
  Message.Result = MA_NOACTIVATE;
  TspFormLayerBorder* LB = FLayerBorder;
  if (!LB || !LB->Data() || !LB->Data()->HitTestEnable || !FForm) return;
  if (!FForm->Active()) {
    FForm->Show();
    FForm->BringToFront();
    if (FForm->HandleAllocated()) SetForegroundWindow(FForm->Handle());
  }
  if (!HandleAllocated()) return;
  POINT C{};
  GetCursorPos(&C);
  ::ScreenToClient(Handle(), &C);
  // Gives FHitMode a current value even if no mouse move came before the press.
  FHitMode = GetHitMode(C.X, C.Y);
}

void TspFormLayerWindow::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_MOUSEACTIVATE:
      WMMouseActivate(Message);
      return;
    case WM_LBUTTONDBLCLK:
      WMLButtonDblClk(Message);
      return;
    case CM_MOUSEENTER:
      // CM_MOUSELEAVE may fail to arrive, so the timer watches the cursor for as long as it is
      // over a window of a full border.
      if (FLayerBorder && FLayerBorder->FullBorder() && FLayerBorder->MouseTimer)
        FLayerBorder->MouseTimer->SetEnabled(true);
      break;
    case CM_MOUSELEAVE:
      if (FLayerBorder && FLayerBorder->FullBorder()) {
        if (FLayerBorder->MouseTimer) FLayerBorder->MouseTimer->SetEnabled(false);
        // Capture is dropped first, then a point meant to miss the objects makes the hovered one
        // leave.
        FLayerBorder->MouseCaptureObject = -1;
        FLayerBorder->TestActiveObject(-1, -1);
      }
      break;
    default:
      break;
  }
  TForm::WndProc(Message);
}

// --- The border's object hover ------------------------------------------------------------

void TspFormLayerBorder::TestActiveObject(Integer X, Integer Y) {
  if (!DSF || DSF->ObjectList.empty() || !FForm) return;
  if (!DSF->GetFormActive() && DSF->SupportNCArea()) return;
  if (DSF->FSizeMove || DSF->FBorderLayerChangeSize || DSF->PreviewMode) return;
  if (DSF->IsMaximizedMDIChild()) return;
  if (FForm->BorderStyle() == bsNone && DSF->SupportNCArea()) return;
  if (FData && !FData->FullBorder) return;
  OldActiveObject = ActiveObject;
  ActiveObject = -1;
  const Integer Count = static_cast<Integer>(DSF->ObjectList.size());
  for (Integer I = 0; I < Count; ++I) {
    TspActiveSkinObject* O = DSF->ObjectList[static_cast<size_t>(I)];
    if (!O->Enabled || !O->Visible) continue;
    // Objects are tried in list order and the first match wins, so of two overlapping ones the
    // earlier is hovered. The mask is tested in coordinates relative to the object.
    if (!LayerPtIn(O->ObjectRect, Point(X, Y))) continue;
    if (!O->PointInMask(X - O->ObjectRect.Left, Y - O->ObjectRect.Top)) continue;
    ActiveObject = I;
    break;
  }
  // With object 2 captured, a cursor over object 3 gives no active object, and going back over 2
  // makes it active again.
  if (MouseCaptureObject != -1 && ActiveObject != MouseCaptureObject && ActiveObject != -1) ActiveObject = -1;
  if (ActiveObject >= Count) ActiveObject = -1;
  if (ActiveObject == OldActiveObject) return;
  TspSkinHint* Hint = DSF->SkinHint();
  if (TspActiveSkinObject* Old = DSF->ObjectAt(OldActiveObject)) {
    if (Old->Enabled && Old->Visible) Old->MouseLeave();
    if (DSF->ShowObjectHint() && Hint && Old->Enabled && Old->Visible && !Old->Hint.empty()) Hint->HideHint();
  }
  if (TspActiveSkinObject* New = DSF->ObjectAt(ActiveObject)) {
    if (New->Enabled && New->Visible) New->MouseEnter();
    if (FForm->Active() && DSF->ShowObjectHint() && Hint && New->Enabled && New->Visible && !New->Hint.empty())
      Hint->ActivateHint2(New->Hint);
  }
}

void TspFormLayerBorder::MouseTimerProc(TObject*) {
  if (!MouseTimer) return;
  if (FData && !FData->FullBorder) {
    MouseTimer->SetEnabled(false);
    return;
  }
  if (!TopBorder || !TopBorder->HandleAllocated()) return;
  POINT C{};
  GetCursorPos(&C);
  // The cursor is still on the top window, so the hover stands and the timer goes on.
  if (WindowFromPoint(C) == TopBorder->Handle()) return;
  MouseTimer->SetEnabled(false);
  MouseCaptureObject = -1;
  TestActiveObject(-1, -1);
}

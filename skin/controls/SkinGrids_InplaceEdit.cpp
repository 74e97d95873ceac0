// The grid's in-place editor: a borderless masked edit over the current cell. It hands
// navigation keys to the grid, asks the grid before every change of the text, turns a
// click that follows the grid's own within the double-click time into a double click and
// opens the skinned editing menu on a right click.
#include "platform/rtl/Utf8.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Forms.h"
#include "platform/win/Edit.h"
#include "platform/win/Focus.h"
#include "platform/win/Keyboard.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Paint.h"
#include "platform/win/Timers.h"
#include "platform/win/WindowManager.h"
#include "skin/controls/SkinBoxCtrls.h"
#include "skin/controls/SkinGrids.h"
#include "skin/controls/SkinMessages.h"
#include "skin/forms/SkinMenus.h"

namespace {

// The clipboard's text before its first line break: a cell holds one line.
String InplaceClipboardLine() {
  // Either break character ends the line: "ab\r\ncd" gives "ab", and text that starts with a break
  // gives an empty string. Text without a break comes back whole, which is how WM_PASTE sees that
  // nothing was cut.
  const String T = Clipboard()->AsText();
  const size_t Break = T.find_first_of("\r\n");
  return Break == String::npos ? T : T.substr(0, Break);
}

}  // namespace

TspSkinInplaceEdit::TspSkinInplaceEdit(TComponent* AOwner) : TspSkinTransparentMaskEdit(AOwner) {
  SetCtl3D(false);
  SetTabStop(false);
  SetBorderStyle(bsNone);
}

TspSkinInplaceEdit::~TspSkinInplaceEdit() {
  delete FSysPopupMenu;
  FSysPopupMenu = nullptr;
}

void TspSkinInplaceEdit::CreateParams(TCreateParams& Params) {
  TspSkinTransparentMaskEdit::CreateParams(Params);
  // EM_SETRECTNP in BoundsChanged works only on a multiline edit; a single-line one ignores it.
  // The price is that line breaks must be kept out by hand: KeyPress consumes Return, and Dispatch
  // drops Ctrl+Return and cuts unmasked pastes.
  Params.Style |= ES_MULTILINE;
}

void TspSkinInplaceEdit::UpdateContents() {
  // The old text goes first, so the new cell's mask never meets the previous cell's text. The mask
  // is then set before the new text, which has to be shown through it. FGrid must already be set;
  // UpdateEdit calls SetGrid before it loads the editor.
  SetText(String());
  SetEditMask(FGrid->GetEditMask(FGrid->Col(), FGrid->Row()));
  SetText(FGrid->GetEditText(FGrid->Col(), FGrid->Row()));
  FEditLimit = FGrid->GetEditLimit();
  SetMaxLength(FEditLimit);
}

void TspSkinInplaceEdit::Notification(TComponent* AComponent, TOperation Operation) {
  TspSkinTransparentMaskEdit::Notification(AComponent, Operation);
  // The menu is owned by this edit as a component and can be destroyed by that route too. Dropping
  // the pointer here keeps the destructor and CreateSysPopupMenu from deleting it a second time.
  if (Operation == opRemove && AComponent == FSysPopupMenu) FSysPopupMenu = nullptr;
}

void TspSkinInplaceEdit::BoundsChanged() {
  // Keeps 2 pixels free at the left, top and right: an edit of 100 by 20 gets the text area 2, 2
  // to 98, 20.
  RECT R{2, 2, Width() - 2, Height()};
  SendMessage(Handle(), EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&R));
  SendMessage(Handle(), EM_SCROLLCARET, 0, 0);
}

Boolean TspSkinInplaceEdit::EditCanModify() { return FGrid->CanEditModify(); }

// A start beyond the text is cut back to its end, so the caret lands there with nothing selected.
void TspSkinInplaceEdit::Deselect() { SendMessage(Handle(), EM_SETSEL, 0x7FFFFFFF, static_cast<LPARAM>(-1)); }

void TspSkinInplaceEdit::Invalidate() {
  if (FTransparent) {
    TspSkinTransparentMaskEdit::Invalidate();
    return;
  }
  if (!HandleAllocated()) return;
  ValidateRect(Handle(), nullptr);
  InvalidateRect(Handle(), nullptr, true);
  // The grid's area under the edit is marked as well, in the grid's own coordinates, so the cell
  // is repainted once the edit has gone. Hide and InternalMove therefore call this before
  // SetWindowPos, while the window still has its old place.
  RECT R;
  GetClientRect(Handle(), &R);
  MapWindowRect(Handle(), FGrid->Handle(), &R);
  ValidateRect(FGrid->Handle(), &R);
  InvalidateRect(FGrid->Handle(), &R, false);
}

void TspSkinInplaceEdit::Hide() {
  if (!HandleAllocated() || !IsWindowVisible(Handle())) return;
  Invalidate();
  SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
               SWP_HIDEWINDOW | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOMOVE | SWP_NOSIZE);
  // Without this the keyboard would stay with a hidden window.
  if (Focused()) ::SetFocus(FGrid->Handle());
}

Boolean TspSkinInplaceEdit::PosEqual(const TRect& Rect) {
  if (!HandleAllocated()) return false;
  RECT R;
  GetWindowRect(Handle(), &R);
  // GetWindowRect answers in screen coordinates, while Rect is in the grid's client coordinates.
  MapWindowRect(HWND_DESKTOP, FGrid->Handle(), &R);
  return R == Rect;
}

Boolean TspSkinInplaceEdit::Visible() { return HandleAllocated() && IsWindowVisible(Handle()); }

void TspSkinInplaceEdit::SetFocus() {
  if (Visible()) ::SetFocus(Handle());
}

void TspSkinInplaceEdit::InternalMove(const TRect& Loc, Boolean Redraw) {
  // A rectangle without width or height leaves no room to edit in, so the move becomes a hide.
  if (Loc.Right <= Loc.Left || Loc.Bottom <= Loc.Top) {
    Hide();
    return;
  }
  HandleNeeded();
  // A window about to appear must be painted even if the caller asked for no redraw, because
  // SWP_NOREDRAW below suppresses the automatic painting. Visibility has to be read here, before
  // SWP_SHOWWINDOW changes it.
  Redraw = Redraw || !IsWindowVisible(Handle());
  Invalidate();
  SetWindowPos(Handle(), HWND_TOP, Loc.Left, Loc.Top, Loc.Right - Loc.Left, Loc.Bottom - Loc.Top,
               SWP_SHOWWINDOW | SWP_NOREDRAW);
  BoundsChanged();
  if (Redraw) Invalidate();
  // The editor takes the focus only from its grid, so moving it does not pull the keyboard away
  // from another control.
  if (FGrid->Focused()) ::SetFocus(Handle());
}

// Shares each key between the grid, the grid's OnKeyDown handler and the edit itself. A key sent
// to the grid is set to 0 and goes no further; the others pass through the handler before they
// reach the base edit.
void TspSkinInplaceEdit::KeyDown(Word& Key, TShiftState Shift) {
  const auto SendToGrid = [&] {
    FGrid->KeyDown(Key, Shift);
    Key = 0;
  };
  const auto ParentEvent = [&] {
    if (FGrid->OnKeyDown) FGrid->OnKeyDown(FGrid, Key, Shift);
  };
  const Boolean Forward = FGrid->Options().Contains(goAlwaysShowEditor);
  DWORD Start = 0, End = 0;
  SendMessage(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&Start), reinterpret_cast<LPARAM>(&End));
  const auto Length = static_cast<DWORD>(Utf8Length(Text()));
  // With 5 characters, a selection of 0 to 5 counts as both sides, a caret at 0 only as left, a
  // caret at 5 only as right, and 2 to 5 as neither. So with the editor always shown, the arrows
  // leave a freshly loaded cell at once, as its text is fully selected.
  const Boolean LeftSide = Start == 0 && (End == 0 || End == Length);
  const Boolean RightSide = (Start == 0 || Start == End) && End == Length;
  const Boolean Ctrl = Shift.Contains(ssCtrl);
  switch (Key) {
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_ESCAPE: SendToGrid(); break;
    case VK_TAB:
      if (!Shift.Contains(ssAlt)) SendToGrid();
      break;
    case VK_LEFT:
    case VK_HOME:
      if (Forward && (Ctrl || LeftSide)) SendToGrid();
      break;
    case VK_RIGHT:
    case VK_END:
      if (Forward && (Ctrl || RightSide)) SendToGrid();
      break;
    case VK_INSERT:
      // Shift+Insert pastes in a Windows edit, so it is swallowed when the cell may not be
      // changed.
      if (Shift.Empty())
        SendToGrid();
      else if (Shift == TShiftState{ssShift} && !FGrid->CanEditModify())
        Key = 0;
      break;
    case VK_F2:
      ParentEvent();
      // The handler has just seen F2 and may have replaced it. If not, the return keeps the
      // handler from being called again below.
      if (Key == VK_F2) {
        Deselect();
        return;
      }
      break;
    default: break;
  }
  if (Key == VK_DELETE && !FGrid->CanEditModify()) Key = 0;
  if (Key == 0) return;
  ParentEvent();
  TspSkinTransparentMaskEdit::KeyDown(Key, Shift);
}

void TspSkinInplaceEdit::KeyPress(char32_t& Key) {
  // The grid comes first: unless the editor is always shown, it takes Return to hide the editor
  // and clears Key. Case 13 below therefore serves the mode in which the editor stays open.
  FGrid->KeyPress(Key);
  // Every printable character is checked, beyond Latin-1 too: a cell that takes no "a"
  // takes no "€" either.
  if (Key >= 0x20 && !FGrid->CanEditAcceptKey(Key)) {
    Key = 0;
    MessageBeep(0);
  }
  switch (Key) {
    // Backspace, Ctrl+V and Ctrl+X change the text although they lie below 0x20, where the test
    // under default would miss them.
    case 8:
    case 0x16:
    case 0x18:
      if (!FGrid->CanEditModify()) Key = 0;
      break;
    case 9:
    case 0x1B: Key = 0; break;
    case 13: {
      DWORD Start = 0, End = 0;
      SendMessage(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&Start), reinterpret_cast<LPARAM>(&End));
      // Return toggles: a fully selected text is deselected with the caret at its end, anything
      // else becomes fully selected.
      if (Start == 0 && End == static_cast<DWORD>(Utf8Length(Text())))
        Deselect();
      else
        SelectAll();
      Key = 0;
      break;
    }
    default:
      // A read-only cell refuses every printable character, not only Latin and Cyrillic.
      if (Key >= 0x20 && !FGrid->CanEditModify()) Key = 0;
      break;
  }
  if (Key != 0) TspSkinTransparentMaskEdit::KeyPress(Key);
}

void TspSkinInplaceEdit::KeyUp(Word& Key, TShiftState Shift) { FGrid->KeyUp(Key, Shift); }

void TspSkinInplaceEdit::DblClick() { FGrid->DblClick(); }

void TspSkinInplaceEdit::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SETFOCUS:
      // The form records the grid, not this edit, as its focused control, so the grid stays active
      // while its editor has the keyboard. If the form refuses, the message is dropped.
      if (TCustomForm* F = GetParentForm(this))
        if (!F->SetFocusedControl(FGrid)) return;
      Dispatch(Message);
      return;
    case WM_LBUTTONDOWN:
      // With a double-click time of 500 ms and the grid's click at 1000, a press at 1300 becomes a
      // double click and one at 1600 does not. Clearing FClickTime afterwards lets the grid's
      // click count once.
      if (static_cast<UINT>(GetMessageTime() - FClickTime) < GetDoubleClickTime())
        Message.Msg = WM_LBUTTONDBLCLK;
      FClickTime = 0;
      break;
    default: break;
  }
  TspSkinTransparentMaskEdit::WndProc(Message);
}

void TspSkinInplaceEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      TspSkinTransparentMaskEdit::Dispatch(Message);
      // Added after the base has run, since the base fills in Result.
      if (FGrid->Options().Contains(goTabs)) Message.Result |= DLGC_WANTTAB;
      return;
    case WM_CHAR:
      // Ctrl+Return would start a second line.
      if (Message.WParam == 10) return;
      break;
    case WM_PASTE: {
      if (!EditCanModify()) return;
      const String Line = InplaceClipboardLine();
      // A masked edit needs the base paste, and a text without breaks needs no cutting. Only
      // unmasked text with a break is inserted by hand.
      if (IsMasked() || Line == Clipboard()->AsText()) break;
      SendMessage(Handle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(Line.c_str()));
      if (FTransparent) Invalidate();
      return;
    }
    case WM_CLEAR:
    case WM_CUT:
      if (!EditCanModify()) return;
      break;
    case WM_ERASEBKGND:
      if (FTransparent) return;
      break;
    case CM_SHOWINGCHANGED: return;
    case WM_CONTEXTMENU: ShowContextMenu(Message); return;
    case WM_SKINMENU_COMMAND:
      delete FSysPopupMenu;
      FSysPopupMenu = nullptr;
      return;
    default: break;
  }
  TspSkinTransparentMaskEdit::Dispatch(Message);
}

void TspSkinInplaceEdit::ShowContextMenu(TMessage& Message) {
  if (PopupMenu()) {
    TspSkinTransparentMaskEdit::Dispatch(Message);
    return;
  }
  CreateSysPopupMenu();
  // The halves are signed: the keyboard's menu key sends 0xFFFF for both, which reads as -1. The
  // menu then opens at the middle of the edit, 50 and 10 pixels from the corner if it measures 100
  // by 20.
  Integer X = static_cast<int16_t>(LOWORD(Message.LParam));
  Integer Y = static_cast<int16_t>(HIWORD(Message.LParam));
  if (X < 0 || Y < 0) {
    const TPoint P = ClientToScreen(Point(0, 0));
    X = P.X + Width() / 2;
    Y = P.Y + Height() / 2;
  }
  if (FSysPopupMenu) FSysPopupMenu->Popup2(this, X, Y);
}

void TspSkinInplaceEdit::CreateSysPopupMenu() {
  // The menu is built anew for each opening, so its items match the selection, clipboard and skin
  // of that moment.
  delete FSysPopupMenu;
  FSysPopupMenu = nullptr;
  FSysPopupMenu = new TspSkinPopupMenu(this);
  FSysPopupMenu->SetComponentForm(dynamic_cast<TForm*>(GetParentForm(this)));
  TspSkinData* SD = FGrid->SkinData();
  TspResourceStrData* Strings = SD ? SD->ResourceStrData() : nullptr;
  DWORD Start = 0, End = 0;
  SendMessage(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&Start), reinterpret_cast<LPARAM>(&End));
  TspEditMenuState S;
  S.CanUndo = CanUndo();
  S.HasSelection = Start < End;
  S.ReadOnly = !EditCanModify();
  S.ClipboardHasText = !Clipboard()->AsText().empty();
  // An empty text counts as fully selected, since both sides are 0.
  S.AllSelected = Start == 0 && static_cast<Integer>(End) == Utf8Length(Text());
  FillEditSysMenu(FSysPopupMenu, this, Strings, S);
}

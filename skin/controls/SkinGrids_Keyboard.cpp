// The grid at the keyboard: moving the current cell and the view, the keys and characters
// it claims from its form's dialog navigation, focus changes, and switching editing on
// and off.
#include <algorithm>

#include "platform/win/Edit.h"
#include "platform/win/Keyboard.h"
#include "platform/win/WindowManager.h"
#include "skin/controls/SkinGrids.h"

// Turns keys, characters and focus messages into moves of the current cell, scrolling, and the
// showing and hiding of the in-place editor. KeyDown works on copies of the current and top-left
// cells, limits both to the grid, and applies them through MoveTopLeft and FocusCell. FEditorMode
// records that editing is wanted, while CanEditShow decides whether the editor may appear now, so
// ShowEditor sets the flag before it calls UpdateEdit. KeyboardMessage returns true for a message
// it has dealt with and false for one it leaves to its caller.
void TspSkinCustomGrid::KeyDown(Word& Key, TShiftState Shift) {
  TspSkinControl::KeyDown(Key, Shift);
  if (!CanGridAcceptKey(Key, Shift)) {
    Key = 0;
    return;
  }
  TGridCoord NewCurrent = FCurrent;
  TGridCoord NewTopLeft = FTopLeft;
  // No right-to-left mode: the horizontal factor is always 1.
  constexpr Integer F = 1;
  TGridLayout L;
  CalcLayout(L);
  // A page is one cell short of the view: with row 10 on top and row 19 the last fully visible, it
  // is 9 rows, so row 19 becomes the new top. The minimum of 1 keeps paging moving when a single
  // cell fills the view.
  const Integer PageWidth = std::max(1, L.Horz.LastFullVisibleCell - FTopLeft.X);
  const Integer PageHeight = std::max(1, L.Vert.LastFullVisibleCell - FTopLeft.Y);
  const Boolean RowSelect = FOptions.Contains(goRowSelect);
  if (Shift.Contains(ssCtrl)) {
    switch (Key) {
      case VK_PRIOR: NewCurrent.Y = FTopLeft.Y; break;
      case VK_NEXT: NewCurrent.Y = L.Vert.LastFullVisibleCell; break;
      case VK_END: NewCurrent = {FColCount - 1, FRowCount - 1}; break;
      case VK_HOME: NewCurrent = {FFixedCols, FFixedRows}; break;
      case VK_LEFT:
        if (!RowSelect) {
          NewCurrent.X -= PageWidth * F;
          NewTopLeft.X -= PageWidth * F;
        }
        break;
      case VK_RIGHT:
        if (!RowSelect) {
          NewCurrent.X += PageWidth * F;
          NewTopLeft.X += PageWidth * F;
        }
        break;
      // Ctrl with Up or Down scrolls the view by one row and leaves the current cell where it is.
      case VK_UP: --NewTopLeft.Y; break;
      case VK_DOWN: ++NewTopLeft.Y; break;
      default: break;
    }
  } else {
    switch (Key) {
      case VK_TAB:
        if (Shift.Contains(ssAlt)) break;
        // Tab runs through the unfixed cells and wraps: with 5 columns, 1 of them fixed, it goes
        // from column 4 to column 1 of the next row, and from the last row to the first unfixed
        // one. Columns without a tab stop are skipped; coming back to the starting column ends the
        // loop even if no column has one.
        do {
          if (!Shift.Contains(ssShift)) {
            if (++NewCurrent.X >= FColCount) {
              NewCurrent.X = FFixedCols;
              if (++NewCurrent.Y >= FRowCount) NewCurrent.Y = FFixedRows;
            }
          } else if (--NewCurrent.X < FFixedCols) {
            NewCurrent.X = FColCount - 1;
            if (--NewCurrent.Y < FFixedRows) NewCurrent.Y = FRowCount - 1;
          }
        } while (!GetTabStops(NewCurrent.X) && NewCurrent.X != FCurrent.X);
        // A backward Tab moves the cell; it does not extend the selection.
        Shift.Exclude(ssShift);
        break;
      case VK_PRIOR:
        NewCurrent.Y -= PageHeight;
        NewTopLeft.Y -= PageHeight;
        break;
      case VK_NEXT:
        NewCurrent.Y += PageHeight;
        NewTopLeft.Y += PageHeight;
        break;
      case VK_END:
        if (RowSelect)
          NewCurrent.Y = FRowCount - 1;
        else
          NewCurrent.X = FColCount - 1;
        break;
      case VK_HOME:
        if (RowSelect)
          NewCurrent.Y = FFixedRows;
        else
          NewCurrent.X = FFixedCols;
        break;
      case VK_LEFT:
        // With whole rows selected there is no column to move to, so Left and Right step through
        // the rows.
        if (RowSelect)
          NewCurrent.Y -= F;
        else
          NewCurrent.X -= F;
        break;
      case VK_RIGHT:
        if (RowSelect)
          NewCurrent.Y += F;
        else
          NewCurrent.X += F;
        break;
      case VK_UP: --NewCurrent.Y; break;
      case VK_DOWN: ++NewCurrent.Y; break;
      case VK_F2: SetEditorMode(true); break;
      default: break;
    }
  }
  const TGridCoord Max = CalcMaxTopLeft({FColCount - 1, FRowCount - 1}, L);
  // Max can lie below the fixed columns or rows; the inner max keeps the upper limit from falling
  // under the lower one, which std::clamp requires.
  NewTopLeft.X = std::clamp(NewTopLeft.X, FFixedCols, std::max(FFixedCols, Max.X));
  NewTopLeft.Y = std::clamp(NewTopLeft.Y, FFixedRows, std::max(FFixedRows, Max.Y));
  if (!(NewTopLeft == FTopLeft)) MoveTopLeft(NewTopLeft.X, NewTopLeft.Y);
  NewCurrent.X = std::clamp(NewCurrent.X, FFixedCols, FColCount - 1);
  NewCurrent.Y = std::clamp(NewCurrent.Y, FFixedRows, FRowCount - 1);
  // Shift turns the last argument to false, so the move extends the selection instead of starting
  // a new one.
  if (!(NewCurrent == FCurrent)) FocusCell(NewCurrent.X, NewCurrent.Y, !Shift.Contains(ssShift));
}

void TspSkinCustomGrid::KeyPress(char32_t& Key) {
  TspSkinControl::KeyPress(Key);
  if (FOptions.Contains(goAlwaysShowEditor) || Key != 13) return;
  if (FEditorMode)
    HideEditor();
  else
    ShowEditor();
  // Return has done its work here; clearing it also stops the editor's KeyPress, which calls this
  // one first, from acting on it.
  Key = 0;
}

void TspSkinCustomGrid::DoExit() {
  TspSkinControl::DoExit();
  // Leaving the grid ends editing altogether. WM_KILLFOCUS below only hides the editor and keeps
  // FEditorMode, so UpdateEdit can bring it back when the focus returns.
  if (!FOptions.Contains(goAlwaysShowEditor)) HideEditor();
}

Boolean TspSkinCustomGrid::CanEditShow() {
  // The editor needs a window to sit in and is never shown at design time or with whole rows
  // selected. Unless it is always shown, the grid must also be the active control.
  return FOptions.Contains(goEditing) && !FOptions.Contains(goRowSelect) && FEditorMode &&
         !ComponentState().Contains(csDesigning) && HandleAllocated() &&
         (FOptions.Contains(goAlwaysShowEditor) || IsActiveControl());
}

void TspSkinCustomGrid::SetEditorMode(Boolean Value) {
  if (!Value) {
    HideEditor();
    return;
  }
  // The caret goes after the text with nothing selected: typing adds to the cell.
  ShowEditor();
  if (FInplaceEdit) FInplaceEdit->Deselect();
}

void TspSkinCustomGrid::ShowEditor() {
  FEditorMode = true;
  UpdateEdit();
}

void TspSkinCustomGrid::HideEditor() {
  FEditorMode = false;
  // HideEdit stores the text in the cell before it hides the editor, so closing it does not
  // discard what was typed.
  HideEdit();
}


Boolean TspSkinCustomGrid::KeyboardMessage(TMessage& Message) {
  switch (Message.Msg) {
    case WM_CHAR: {
      const auto Ch = static_cast<char32_t>(Message.WParam);
      // Any printable character starts editing, beyond Latin-1 too: characters come as
      // code points here, not as bytes.
      if (FOptions.Contains(goEditing) && (Ch == 8 || Ch >= 32)) {
        ShowEditorChar(Ch);
        return true;
      }
      return false;
    }
    case WM_GETDLGCODE:
      Message.Result = DLGC_WANTARROWS;
      // With whole rows selected nothing can be edited, so Tab and characters are left to the
      // form.
      if (!FOptions.Contains(goRowSelect)) {
        if (FOptions.Contains(goTabs)) Message.Result |= DLGC_WANTTAB;
        if (FOptions.Contains(goEditing)) Message.Result |= DLGC_WANTCHARS;
      }
      return true;
    case CM_WANTSPECIALKEY:
      TspSkinControl::Dispatch(Message);
      // Claims Return before the form's default button gets it, so that KeyPress can toggle the
      // editor. It is set after the base call, which could otherwise overwrite it.
      if (FOptions.Contains(goEditing) && static_cast<Word>(Message.WParam) == VK_RETURN) Message.Result = 1;
      return true;
    case WM_SETFOCUS: {
      const auto From = reinterpret_cast<HWND>(Message.WParam);
      TspSkinControl::Dispatch(Message);
      // Coming back from its own editor changes nothing the grid shows.
      if (FInplaceEdit && FInplaceEdit->HandleAllocated() && From == FInplaceEdit->Handle()) return true;
      InvalidateGridRect(Selection());
      if (IsWindowVisible(Handle())) UpdateEdit();
      return true;
    }
    case WM_KILLFOCUS: {
      const auto To = reinterpret_cast<HWND>(Message.WParam);
      TspSkinControl::Dispatch(Message);
      InvalidateGridRect(Selection());
      // WParam names the window that gains the focus. When that is the editor, it must stay open;
      // for any other window its text is stored and it is hidden.
      if (FInplaceEdit && (!FInplaceEdit->HandleAllocated() || To != FInplaceEdit->Handle())) HideEdit();
      return true;
    }
    case WM_COMMAND:
      // Only the editor's change notice counts: its text goes to the cell at once.
      if (HIWORD(Message.WParam) == EN_CHANGE) UpdateText();
      Message.Result = 0;
      return true;
    case CM_FONTCHANGED:
      if (FInplaceEdit) FInplaceEdit->Font()->Assign(Font());
      TspSkinControl::Dispatch(Message);
      return true;
    default:
      return false;
  }
}

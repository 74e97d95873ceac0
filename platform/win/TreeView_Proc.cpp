// The tree view's window procedure: creation and teardown of its state, focus, painting,
// input, scrolling and the TVM_* requests.
#include <algorithm>
#include <cstring>

#include "platform/win/Edit.h"
#include "platform/win/Input.h"
#include "platform/win/Keyboard.h"
#include "platform/win/Paint.h"
#include "platform/win/Scroll.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/TreeView_State.h"
#include "platform/win/WindowManager.h"

using vantrel::win::Window;
using vantrel::win::WindowManager;
using vantrel::win::tree::TreeControl;
using vantrel::win::tree::TreeItemRec;
using vantrel::win::tree::TreeRow;

namespace {

// Translates window messages into operations on the TreeControl held in the window's ClassData.
// The state is attached in WM_NCCREATE, so it exists by the time WM_CREATE measures it, and its
// items are deleted in WM_DESTROY; what comes between goes through one switch. Handles given by
// callers are looked up with Find before a record is read. Handlers that alter the font or images
// call Measure before Changed, because the scroll state is computed from the row height.
LRESULT TreeHandle(HTREEITEM H) { return reinterpret_cast<LRESULT>(H); }

// The RECT serves both ways: on entry its first bytes hold the item handle, on success it holds
// the rectangle. The handle must therefore be copied out before anything is written to it. An item
// under a collapsed parent has no row and gives FALSE, while one merely scrolled out of view still
// gets a rectangle, possibly with negative coordinates.
LRESULT TreeGetItemRect(TreeControl& T, WPARAM TextOnly, LPARAM LParam) {
  auto* R = reinterpret_cast<RECT*>(LParam);
  if (!R) return FALSE;
  HTREEITEM Wanted = nullptr;
  std::memcpy(&Wanted, reinterpret_cast<const void*>(LParam), sizeof Wanted);
  TreeItemRec* Item = T.Find(Wanted);
  if (!Item) return FALSE;
  const int Row = T.RowOf(Item);
  if (Row < 0) return FALSE;
  if (TextOnly) {
    const std::vector<TreeRow> Rows = T.Rows();
    *R = T.LabelRect(Rows[static_cast<size_t>(Row)], Row);
  } else {
    *R = T.ItemRect(Row);
  }
  return TRUE;
}

LRESULT TreeMessage(TreeControl& T, UINT Msg, WPARAM WParam, LPARAM LParam) {
  const HWND Wnd = T.Wnd;
  switch (Msg) {
    case WM_CREATE:
      T.Measure();
      T.Changed();
      return 0;
    case WM_SIZE:
      // A new client size alters the page size, so TopRow and XOffset may need clamping again.
      T.Changed();
      return 0;
    case WM_SETFONT:
      T.Font = reinterpret_cast<HFONT>(WParam);
      T.Measure();
      T.Changed();
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(T.Font);
    case WM_SETREDRAW:
      // The flag is set before Changed runs: with FALSE, Changed returns at once, and with TRUE it
      // catches up on the scroll state and repaint held back meanwhile.
      T.NoRedraw = WParam == 0;
      T.Changed();
      return 0;
    case WM_SETFOCUS:
      T.Focused = true;
      InvalidateRect(Wnd, nullptr, TRUE);
      T.Notify(NM_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      T.Focused = false;
      InvalidateRect(Wnd, nullptr, TRUE);
      T.Notify(NM_KILLFOCUS);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // painting fills the background
    case WM_PAINT: {
      // A nonzero WParam is a device context supplied by the sender; it is painted directly,
      // without BeginPaint and EndPaint.
      if (WParam) {
        T.Paint(reinterpret_cast<HDC>(WParam));
        return 0;
      }
      PAINTSTRUCT Ps{};
      HDC Dc = BeginPaint(Wnd, &Ps);
      if (Dc) T.Paint(Dc);
      EndPaint(Wnd, &Ps);
      return 0;
    }
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN: T.KeyDown(WParam); return 0;
    case WM_CHAR: T.Char(static_cast<char32_t>(WParam)); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      T.MouseDown(GET_X_LPARAM(LParam), GET_Y_LPARAM(LParam), Msg == WM_LBUTTONDBLCLK);
      return 0;
    case WM_RBUTTONDOWN:
      T.RightDown(GET_X_LPARAM(LParam), GET_Y_LPARAM(LParam));
      return 0;
    case WM_RBUTTONUP:
      return 0;  // the context menu came with the press
    case WM_MOUSEWHEEL: {
      UINT Lines = 3;
      SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &Lines, 0);
      const int Delta = GET_WHEEL_DELTA_WPARAM(WParam);
      const int Rows = static_cast<int>(T.Rows().size());
      // Multiplying before dividing keeps small wheel steps: with 3 lines, a delta of 40 still
      // moves one row. A full notch of 120 takes TopRow from 10 to 7. The upper limit keeps the
      // last page filled, so 50 rows with 20 per page stop at 30.
      const int To = std::clamp(T.TopRow - Delta * static_cast<int>(Lines) / 120, 0,
                                std::max(0, Rows - T.PageRows()));
      T.ScrollTo(To, T.XOffset);
      return 0;
    }
    case WM_VSCROLL:
    case WM_HSCROLL:
      T.Scroll(Msg == WM_VSCROLL, LOWORD(WParam), HIWORD(WParam));
      return 0;
    case WM_COMMAND:
      // Only the label editor's own loss of focus counts, hence the comparison with EditWnd. It
      // ends the edit as a commit, not a cancel.
      if (T.EditWnd && reinterpret_cast<HWND>(LParam) == T.EditWnd && HIWORD(WParam) == EN_KILLFOCUS) T.EndEdit(false);
      return 0;
    case TVM_INSERTITEM: {
      const auto* In = reinterpret_cast<const TVINSERTSTRUCT*>(LParam);
      return In ? TreeHandle(T.Insert(*In)) : 0;
    }
    case TVM_DELETEITEM: {
      const auto H = reinterpret_cast<HTREEITEM>(LParam);
      // The root is accepted only for an explicit TVI_ROOT, which deletes every item. A null
      // handle must not be taken for the root here, although Find treats both alike when AllowRoot
      // is set.
      TreeItemRec* Item = T.Find(H, H == TVI_ROOT);
      if (!Item) return FALSE;
      T.Delete(Item);
      return TRUE;
    }
    case TVM_EXPAND:
      return T.Expand(T.Find(reinterpret_cast<HTREEITEM>(LParam)), static_cast<UINT>(WParam)) ? TRUE : FALSE;
    case TVM_GETITEMRECT:
      return TreeGetItemRect(T, WParam, LParam);
    case TVM_GETCOUNT:
      return static_cast<LRESULT>(T.Items.size());
    case TVM_GETINDENT:
      return T.Indent;
    case TVM_SETINDENT:
      T.Indent = std::max(static_cast<int>(WParam), 4);
      T.Changed();
      return 0;
    case TVM_GETIMAGELIST:
      return reinterpret_cast<LRESULT>(WParam == TVSIL_STATE ? T.StateImages : WParam == TVSIL_NORMAL ? T.Images : nullptr);
    case TVM_SETIMAGELIST: {
      if (WParam != TVSIL_NORMAL && WParam != TVSIL_STATE) return 0;
      // Slot is a reference, so the old list has to be saved before the assignment in order to be
      // returned.
      HTREEIMAGES& Slot = WParam == TVSIL_STATE ? T.StateImages : T.Images;
      const HTREEIMAGES Old = Slot;
      Slot = reinterpret_cast<HTREEIMAGES>(LParam);
      T.Measure();
      T.Changed();
      return reinterpret_cast<LRESULT>(Old);
    }
    case TVM_GETNEXTITEM:
      return TreeHandle(T.NextItem(T.Find(reinterpret_cast<HTREEITEM>(LParam), true), static_cast<UINT>(WParam)));
    case TVM_SELECTITEM: {
      const auto H = reinterpret_cast<HTREEITEM>(LParam);
      TreeItemRec* Item = T.Find(H);
      // A null handle clears the caret, but a non-null handle that Find does not know returns
      // FALSE and leaves the selection alone.
      if (WParam == TVGN_CARET) return (H == nullptr || Item) && T.Select(Item, TVC_UNKNOWN) ? TRUE : FALSE;
      if (WParam == TVGN_FIRSTVISIBLE && Item) {
        for (TreeItemRec* P = Item->Parent; P && P != &T.Root; P = P->Parent) T.Expand(P, TVE_EXPAND);
        // The row is looked up after the ancestors are expanded, since opening branches shifts row
        // numbers. It is still -1 if one of them stayed closed.
        const int Row = T.RowOf(Item);
        if (Row < 0) return FALSE;
        T.ScrollTo(Row, T.XOffset);
        T.UpdateScroll();
        return TRUE;
      }
      return FALSE;
    }
    case TVM_GETITEM:
    case TVM_SETITEM: {
      auto* Item = reinterpret_cast<TVITEM*>(LParam);
      TreeItemRec* Rec = Item ? T.Find(Item->hItem) : nullptr;
      if (!Rec) return FALSE;
      if (Msg == TVM_GETITEM) return T.GetItem(Rec, *Item) ? TRUE : FALSE;
      T.SetItem(Rec, *Item);
      return TRUE;
    }
    case TVM_EDITLABEL:
      return reinterpret_cast<LRESULT>(T.EditLabel(T.Find(reinterpret_cast<HTREEITEM>(LParam))));
    case TVM_GETEDITCONTROL:
      return reinterpret_cast<LRESULT>(T.EditWnd);
    case TVM_ENDEDITLABELNOW: {
      // Read before EndEdit, so the answer tells whether an edit was open when the request
      // arrived.
      const bool Was = T.EditWnd != nullptr;
      T.EndEdit(WParam != 0);
      return Was ? TRUE : FALSE;
    }
    case TVM_GETVISIBLECOUNT:
      return T.PageRows();
    case TVM_HITTEST: {
      auto* Info = reinterpret_cast<TVHITTESTINFO*>(LParam);
      if (!Info) return 0;
      T.HitTest(*Info);
      return TreeHandle(Info->hItem);
    }
    case TVM_ENSUREVISIBLE: {
      TreeItemRec* Item = T.Find(reinterpret_cast<HTREEITEM>(LParam));
      if (!Item) return FALSE;
      // Its branch opens from the top down.
      std::vector<TreeItemRec*> Chain;
      for (TreeItemRec* P = Item->Parent; P && P != &T.Root; P = P->Parent) Chain.insert(Chain.begin(), P);
      // Expanding can notify the parent window, whose handler may delete items. Alive only
      // compares the pointer with the known records and never reads through it, so it can be asked
      // about a record that is already gone.
      for (TreeItemRec* P : Chain)
        if (T.Alive(P)) T.Expand(P, TVE_EXPAND);
      if (!T.Alive(Item)) return FALSE;
      T.EnsureVisible(Item);
      return TRUE;
    }
    case TVM_SORTCHILDREN:
      // With AllowRoot set, TVI_ROOT or a null handle sorts the top-level items.
      T.SortByText(T.Find(reinterpret_cast<HTREEITEM>(LParam), true));
      return TRUE;
    case TVM_SORTCHILDRENCB: {
      const auto* S = reinterpret_cast<const TVSORTCB*>(LParam);
      if (!S) return FALSE;
      TreeItemRec* Parent = T.Find(S->hParent, true);
      if (!Parent) return FALSE;
      T.Sort(Parent, S->lpfnCompare, S->lParam);
      return TRUE;
    }
    case TVM_GETITEMHEIGHT:
      return T.ItemHeight;
    case TVM_SETBKCOLOR:
    case TVM_SETTEXTCOLOR: {
      COLORREF& Slot = Msg == TVM_SETBKCOLOR ? T.BkColor : T.TextColor;
      // The stored value is returned as it is, including -1 for the system colour, so a caller can
      // restore the earlier setting by sending it back.
      const COLORREF Old = Slot;
      Slot = static_cast<COLORREF>(LParam);
      InvalidateRect(Wnd, nullptr, TRUE);
      return static_cast<LRESULT>(Old);
    }
    case TVM_SETSELECTIONCOLORS: {
      const COLORREF Old = T.SelBkColor;
      T.SelBkColor = static_cast<COLORREF>(WParam);
      T.SelTextColor = static_cast<COLORREF>(LParam);
      InvalidateRect(Wnd, nullptr, TRUE);
      return static_cast<LRESULT>(Old);
    }
    default:
      break;
  }
  return DefWindowProc(Wnd, Msg, WParam, LParam);
}

}  // namespace

LRESULT TreeViewWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (Msg == WM_NCCREATE) {
    WindowManager* M = WindowManager::Instance();
    Window* W = M ? M->Find(Wnd) : nullptr;
    // Returning FALSE from WM_NCCREATE makes the window's creation fail, so no tree window comes
    // up without its state.
    if (!W) return FALSE;
    W->ClassData = vantrel::win::tree::MakeTreeControl(Wnd);
    return DefWindowProc(Wnd, Msg, WParam, LParam);
  }
  // Held for the call, so a handler that destroys the window leaves the state alive.
  const std::shared_ptr<TreeControl> T = vantrel::win::tree::TreeOf(Wnd);
  // Windows sends some messages before WM_NCCREATE, when there is no state yet; they get default
  // handling.
  if (!T) return DefWindowProc(Wnd, Msg, WParam, LParam);
  if (Msg == WM_DESTROY) {
    // The parent hears of every item going while the window still exists.
    T->EndEdit(true);
    // Set before the deletion so that Changed does no scroll or repaint work while the items go.
    // The edit is cancelled earlier, while its item still exists.
    T->Destroying = true;
    T->Delete(&T->Root);
    return DefWindowProc(Wnd, Msg, WParam, LParam);
  }
  return TreeMessage(*T, Msg, WParam, LParam);
}

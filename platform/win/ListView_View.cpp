// The list view's layout per style (report rows under the header, list columns, icon
// grids), its scroll state, scrolling by pixels, hit testing and painting. Only rows in
// view are drawn, so an owner-data view fetches only those.
#include <algorithm>

#include "platform/win/DrawText.h"
#include "platform/win/FocusRect.h"
#include "platform/win/Fonts.h"
#include "platform/win/ListView_State.h"
#include "platform/win/NativeControl.h"
#include "platform/win/Paint.h"
#include "platform/win/Scroll.h"
#include "platform/win/SysColors.h"
#include "platform/win/Text.h"
#include "platform/win/WindowDc.h"

namespace vantrel::win {

namespace {

RECT ListViewClient(HWND Wnd) {
  RECT R{};
  GetClientRect(Wnd, &R);
  return R;
}

// List style: a column's width before any label is known, the least one, and the room
// after the widest label.
constexpr int ListViewDefaultListWidth = 120;
constexpr int ListViewMinimumListWidth = 24;
constexpr int ListViewLabelSpace = 8;

void ListViewFillSolid(HDC Dc, const RECT& R, COLORREF C) {
  HBRUSH B = CreateSolidBrush(C);
  FillRect(Dc, &R, B);
  DeleteObject(B);
}

// Rounds to the nearest step, halves away from zero. Integer division cuts towards zero, so
// negative values are mirrored to scroll as far as positive ones: with a step of 17, 40 gives 48 /
// 17 = 2 and -40 gives -2, while 8 gives 0. A step of zero or less yields 0 instead of a division
// by zero.
int ListViewRound(int Value, int Step) {
  if (Step <= 0) return 0;
  return Value >= 0 ? (Value + Step / 2) / Step : -((-Value + Step / 2) / Step);
}

}  // namespace

// The font comes first: SetFont fills FFont and FLineHeight, which CreateHeader and the row layout
// then use. No header exists at that point, so SetFont's own header steps do nothing.
void ListViewState::Created() {
  SetFont(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
  if (ViewType() == LVS_REPORT && !(FStyle & LVS_NOCOLUMNHEADER)) CreateHeader();
  UpdateScroll();
}

// Builds the header from FColumns, so columns inserted before it existed are not lost. A second
// call returns at once. If the window can't be created, FHeader stays null and the layout gives
// the header no height.
void ListViewState::CreateHeader() {
  if (FHeader) return;
  DWORD Style = WS_CHILD | HDS_BUTTONS | HDS_HORZ;
  if (FExStyle & LVS_EX_HEADERDRAGDROP) Style |= HDS_DRAGDROP;
  // Made hidden: the parent hears of it (WM_PARENTNOTIFY) before it is first placed.
  FHeader = CreateWindowEx(0, WC_HEADER, "", Style, 0, 0, 0, 0, FWnd, nullptr, nullptr, nullptr);
  if (!FHeader) return;
  SendMessage(FHeader, WM_SETFONT, reinterpret_cast<WPARAM>(FFont), 0);
  for (int I = 0; I < ColumnCount(); ++I) {
    const ListViewColumn& C = FColumns[static_cast<size_t>(I)];
    HDITEM H;
    H.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
    H.pszText = const_cast<char*>(C.Text.c_str());
    H.cxy = C.Width;
    H.fmt = C.Fmt | HDF_STRING;
    SendMessage(FHeader, HDM_INSERTITEM, static_cast<WPARAM>(I), reinterpret_cast<LPARAM>(&H));
  }
  // Must follow the inserts, because the order array names header items by their index.
  if (!FOrder.empty()) SendMessage(FHeader, HDM_SETORDERARRAY, FOrder.size(), reinterpret_cast<LPARAM>(FOrder.data()));
  PlaceHeader();
}

// Outside report style the header is hidden, not destroyed, so going back to report style only has
// to show it again.
void ListViewState::PlaceHeader() {
  if (!FHeader) return;
  if (ViewType() != LVS_REPORT || (FStyle & LVS_NOCOLUMNHEADER)) {
    ShowWindow(FHeader, SW_HIDE);
    return;
  }
  RECT C = ListViewClient(FWnd);
  WINDOWPOS Pos{};
  HDLAYOUT Layout{&C, &Pos};
  // The header works out its own place: it reads the client area from C and writes its position
  // and size to Pos. C is a local copy, so it doesn't matter that the message also changes the
  // rectangle.
  SendMessage(FHeader, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&Layout));
  SetWindowPos(FHeader, nullptr, Pos.x, Pos.y, Pos.cx, Pos.cy, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

// The scroll state is kept per style, so a new style needs its offsets clamped before UpdateScroll
// hands them to the bars. The header is placed before both, since its height decides how many rows
// fit.
void ListViewState::StyleChanged(DWORD Style) {
  FStyle = Style;
  LabelsChanged();
  if (ViewType() == LVS_REPORT && !(FStyle & LVS_NOCOLUMNHEADER) && !FHeader) CreateHeader();
  PlaceHeader();
  ClampScroll();
  UpdateScroll();
  Invalidate();
}

void ListViewState::Resized() {
  PlaceHeader();
  ClampScroll();
  UpdateScroll();
  Invalidate();
}

// A null font selects the default one. The line height is read from the font itself, with 16 as
// the fallback when no metrics come back. A new font makes measured label widths stale, and the
// header gets the font before it is placed because its height can depend on it.
void ListViewState::SetFont(HFONT Font) {
  FFont = Font ? Font : GetDefaultDcFont();
  HDC Dc = GetDC(FWnd);
  HGDIOBJ Old = SelectObject(Dc, FFont);
  TEXTMETRIC Tm{};
  GetTextMetrics(Dc, &Tm);
  SelectObject(Dc, Old);
  ReleaseDC(FWnd, Dc);
  FLineHeight = Tm.tmHeight > 0 ? static_cast<int>(Tm.tmHeight) : 16;
  LabelsChanged();
  if (FHeader) SendMessage(FHeader, WM_SETFONT, reinterpret_cast<WPARAM>(FFont), 1);
  PlaceHeader();
  UpdateScroll();
  Invalidate();
}

int ListViewState::StringWidth(const std::string& Text) const {
  HDC Dc = GetDC(FWnd);
  HGDIOBJ Old = SelectObject(Dc, FFont);
  SIZE S{};
  GetTextExtentPoint32(Dc, Text, -1, &S);
  SelectObject(Dc, Old);
  ReleaseDC(FWnd, Dc);
  return S.cx;
}

// The text line plus 3 pixels, or the small icon plus 1 when that is taller: a 13-pixel font gives
// 16, and with 16-pixel icons 17. The result is at least 1, so callers can divide by it.
int ListViewState::RowHeight() const {
  int H = FLineHeight + 3;
  int CX = 0, CY = 0;
  if (FSmall && ImageList_GetIconSize(FSmall, &CX, &CY)) H = std::max(H, CY + 1);
  return std::max(1, H);
}

// A header that isn't visible takes no room. The rectangle is in screen coordinates, but only its
// height is used.
int ListViewState::HeaderHeight() const {
  if (!FHeader || ViewType() != LVS_REPORT || !IsWindowVisible(FHeader)) return 0;
  RECT R{};
  GetWindowRect(FHeader, &R);
  return R.Bottom - R.Top;
}

int ListViewState::TotalColumnWidth() const {
  int W = 0;
  for (const ListViewColumn& C : FColumns) W += C.Width;
  return W;
}

// A width that was set wins over a measured one. The measured width is cached until LabelsChanged
// resets it to -1, as measuring reads all the labels. The cast is needed because CellText, which
// can ask the parent, isn't const.
int ListViewState::ListColumnWidth() const {
  if (FListWidth > 0) return FListWidth;
  // Measured only where the list style needs it: the other styles never ask their parent
  // for every row.
  if (ViewType() != LVS_LIST) return FMeasuredListWidth > 0 ? FMeasuredListWidth : ListViewDefaultListWidth;
  if (FMeasuredListWidth < 0) FMeasuredListWidth = const_cast<ListViewState*>(this)->MeasureListColumn();
  return FMeasuredListWidth;
}

int ListViewState::MeasureListColumn() {
  const int N = Count();
  // With redraw off, the rows may still be coming in, so none is asked for its text. The caller
  // caches this default, which is why SetRedraw drops the cache when redraw comes back on.
  if (N == 0 || !FRedraw) return ListViewDefaultListWidth;
  int Widest = 0;
  HDC Dc = GetDC(FWnd);
  HGDIOBJ Old = SelectObject(Dc, FFont ? FFont : GetDefaultDcFont());
  for (int I = 0; I < N; ++I) {
    SIZE S{};
    GetTextExtentPoint32(Dc, CellText(I, 0), -1, &S);
    Widest = std::max(Widest, static_cast<int>(S.cx));
  }
  SelectObject(Dc, Old);
  ReleaseDC(FWnd, Dc);
  int IconW = 0, IconH = 0;
  if (FSmall) ImageList_GetIconSize(FSmall, &IconW, &IconH);
  // The icon and its gaps, the label and room for the focus frame and the next column.
  int Width = 2 + IconW + 2 + Widest + ListViewLabelSpace;
  const int ClientW = ListViewClient(FWnd).Right;
  // The cap keeps one column within the view and is skipped while the window has no width. The
  // minimum is applied after it, so it wins in a view narrower than 24 pixels.
  if (ClientW > 0) Width = std::min(Width, ClientW);
  return std::max(Width, ListViewMinimumListWidth);
}

// Spares a full measurement when a single label changes. The cached width only grows here: at 118,
// a label of 100 pixels with 16-pixel icons needs 128 and widens the columns, while a shorter one
// changes nothing.
void ListViewState::LabelChanged(int Index) {
  // Not measured yet means that a full measurement is still to come and will include this row. A
  // set width doesn't depend on labels at all.
  if (FMeasuredListWidth < 0 || FListWidth > 0) return;
  if (ViewType() != LVS_LIST || !Valid(Index) || !FRedraw) {
    LabelsChanged();
    return;
  }
  int IconW = 0, IconH = 0;
  if (FSmall) ImageList_GetIconSize(FSmall, &IconW, &IconH);
  int Width = 2 + IconW + 2 + StringWidth(CellText(Index, 0)) + ListViewLabelSpace;
  const int ClientW = ListViewClient(FWnd).Right;
  if (ClientW > 0) Width = std::min(Width, ClientW);
  if (Width <= FMeasuredListWidth) return;
  FMeasuredListWidth = Width;
  ClampScroll();
  UpdateScroll();
  Invalidate();
}

// The two autosize values are negative, so they are tested before the sign: they clear the set
// width and bring back measuring. Zero and other negative widths are refused and leave the state
// as it was.
bool ListViewState::SetListColumnWidth(int Width) {
  if (Width == LVSCW_AUTOSIZE || Width == LVSCW_AUTOSIZE_USEHEADER)
    FListWidth = 0;
  else if (Width > 0)
    FListWidth = Width;
  else
    return false;
  LabelsChanged();
  ClampScroll();
  UpdateScroll();
  Invalidate();
  return true;
}

// Counts whole rows only: 200 pixels at a row height of 17 give 11. It is at least 1 because the
// list layout divides by it.
int ListViewState::RowsPerColumn() const {
  return std::max(1, ListViewClient(FWnd).Bottom / RowHeight());
}

SIZE ListViewState::CellSize() const {
  if (ViewType() == LVS_ICON) {
    int CX = 32, CY = 32;
    if (FLarge) ImageList_GetIconSize(FLarge, &CX, &CY);
    // Room for the icon, its gaps and two lines of label. A 32-pixel icon with a 13-pixel line
    // gives a cell of 75 by 32 + 6 + 26 + 4 = 68.
    return SIZE{std::max(75, CX + 20), CY + 6 + 2 * FLineHeight + 4};
  }
  return SIZE{ListColumnWidth(), RowHeight()};
}

int ListViewState::PerRow() const { return std::max(1, ListViewClient(FWnd).Right / std::max(1, CellSize().cx)); }

// Whole rows, columns and cells only. In report style the result is 0 when the header leaves no
// room for a full row, so OnScroll and EnsureVisible raise it to 1 before using it as a page.
int ListViewState::CountPerPage() const {
  const RECT C = ListViewClient(FWnd);
  switch (ViewType()) {
    case LVS_REPORT: return std::max(0, (C.Bottom - HeaderHeight()) / RowHeight());
    case LVS_LIST: return RowsPerColumn() * std::max(1, C.Right / std::max(1, ListColumnWidth()));
    default: return PerRow() * std::max(1, C.Bottom / std::max(1, CellSize().cy));
  }
}

int ListViewState::TopIndex() const {
  switch (ViewType()) {
    case LVS_REPORT: return FTop;
    case LVS_LIST: return FTopColumn * RowsPerColumn();
    default: return 0;
  }
}

// Gives client coordinates after scrolling, so an item out of view gets a rectangle outside the
// client area. The index isn't checked here. HitTest, the painting code and InvalidateItem all
// rely on this, which keeps clicks and drawing in step.
RECT ListViewState::ItemRect(int Index, int Code) const {
  int SmallW = 0, SmallH = 0;
  if (FSmall) ImageList_GetIconSize(FSmall, &SmallW, &SmallH);
  RECT Bounds{}, Icon{}, Label{};
  switch (ViewType()) {
    case LVS_REPORT: {
      const int Y = HeaderHeight() + (Index - FTop) * RowHeight();
      const int X0 = -FXPos;
      Bounds = RECT{X0, Y, X0 + TotalColumnWidth(), Y + RowHeight()};
      // Icon and label belong to column 0, which need not be the leftmost: its place comes from
      // the column order.
      const RECT First = SubItemRect(Index, 0);
      Icon = RECT{First.Left + 2, Y, First.Left + 2 + SmallW, Y + RowHeight()};
      Label = RECT{Icon.Right, Y, First.Right, Y + RowHeight()};
      break;
    }
    case LVS_LIST:
    case LVS_SMALLICON: {
      int X, Y;
      const SIZE Cell = CellSize();
      if (ViewType() == LVS_LIST) {
        const int Rows = RowsPerColumn();
        // Items run down a column first. With 11 rows per column and FTopColumn at 1, item 25 lies
        // in column 2, row 3, so it is drawn one cell width from the left and three rows down.
        X = (Index / Rows - FTopColumn) * Cell.cx;
        Y = (Index % Rows) * Cell.cy;
      } else {
        X = (Index % PerRow()) * Cell.cx - FXPos;
        Y = (Index / PerRow()) * Cell.cy - FYPos;
      }
      Bounds = RECT{X, Y, X + Cell.cx, Y + Cell.cy};
      Icon = RECT{X + 2, Y, X + 2 + SmallW, Y + Cell.cy};
      Label = RECT{Icon.Right + 2, Y, X + Cell.cx, Y + Cell.cy};
      break;
    }
    default: {
      const SIZE Cell = CellSize();
      const int X = (Index % PerRow()) * Cell.cx - FXPos, Y = (Index / PerRow()) * Cell.cy - FYPos;
      int CX = 32, CY = 32;
      if (FLarge) ImageList_GetIconSize(FLarge, &CX, &CY);
      Bounds = RECT{X, Y, X + Cell.cx, Y + Cell.cy};
      // Centres the icon across the cell: 32 pixels in a cell of 75 run from 21 to 53.
      Icon = RECT{X + (Cell.cx - CX) / 2, Y + 2, X + (Cell.cx + CX) / 2, Y + 2 + CY};
      Label = RECT{X + 2, Icon.Bottom + 2, X + Cell.cx - 2, Y + Cell.cy};
      break;
    }
  }
  if (Code == LVIR_ICON) return Icon;
  if (Code == LVIR_LABEL) return Label;
  if (Code == LVIR_SELECTBOUNDS) {
    RECT U{};
    UnionRect(&U, &Icon, &Label);
    return U;
  }
  return Bounds;
}

// Adds up widths in display order until the column is found, starting left of the view by the
// horizontal offset. A column that isn't in the order gets an empty rectangle after the last one.
RECT ListViewState::SubItemRect(int Index, int Column) const {
  const int Y = HeaderHeight() + (Index - FTop) * RowHeight();
  int X = -FXPos;
  for (int C : ColumnOrder()) {
    const int W = FColumns[static_cast<size_t>(C)].Width;
    if (C == Column) return RECT{X, Y, X + W, Y + RowHeight()};
    X += W;
  }
  return RECT{X, Y, X, Y + RowHeight()};
}

// Finds the item by arithmetic from the point, then checks the point against that item's icon and
// label. Points outside the client area return -1 with the sides combined, such as above and to
// the left.
int ListViewState::HitTest(POINT P, UINT& Flags, int* SubItem) const {
  const RECT C = ListViewClient(FWnd);
  Flags = 0;
  if (SubItem) *SubItem = 0;
  if (P.Y < 0) Flags |= LVHT_ABOVE;
  if (P.Y >= C.Bottom) Flags |= LVHT_BELOW;
  if (P.X < 0) Flags |= LVHT_TOLEFT;
  if (P.X >= C.Right) Flags |= LVHT_TORIGHT;
  if (Flags) return -1;
  int Index = -1;
  switch (ViewType()) {
    case LVS_REPORT:
      // With a 20-pixel header, 17-pixel rows and FTop at 5, a point at Y 60 gives 5 + 40 / 17 =
      // row 7. A point on the header leaves the index at -1.
      if (P.Y >= HeaderHeight()) Index = FTop + (P.Y - HeaderHeight()) / RowHeight();
      break;
    case LVS_LIST: {
      const int Col = P.X / std::max(1, ListColumnWidth());
      const int Row = P.Y / RowHeight();
      // The strip below the last whole row belongs to no item. Without this test, the row number
      // would run on into the next column's items.
      if (Row < RowsPerColumn()) Index = (FTopColumn + Col) * RowsPerColumn() + Row;
      break;
    }
    default: {
      const SIZE Cell = CellSize();
      const int Col = (P.X + FXPos) / std::max(1, static_cast<int>(Cell.cx));
      const int Row = (P.Y + FYPos) / std::max(1, static_cast<int>(Cell.cy));
      if (Col < PerRow()) Index = Row * PerRow() + Col;
      break;
    }
  }
  if (!Valid(Index)) {
    Flags = LVHT_NOWHERE;
    return -1;
  }
  const RECT Icon = ItemRect(Index, LVIR_ICON), Label = ItemRect(Index, LVIR_LABEL);
  if (ViewType() == LVS_REPORT) {
    int X = -FXPos, Column = -1;
    for (int Ci : ColumnOrder()) {
      const int W = FColumns[static_cast<size_t>(Ci)].Width;
      if (P.X >= X && P.X < X + W) Column = Ci;
      X += W;
    }
    // The column is reported even when the result below is -1. A point to the right of the last
    // column reports 0.
    if (SubItem) *SubItem = std::max(0, Column);
    if (PtInRect(&Icon, P))
      Flags = LVHT_ONITEMICON;
    else if (PtInRect(&Label, P) || (Column >= 0 && (FExStyle & LVS_EX_FULLROWSELECT)))
      Flags = LVHT_ONITEMLABEL;
    else
      Flags = LVHT_NOWHERE;
    return Flags == LVHT_NOWHERE ? -1 : Index;
  }
  if (PtInRect(&Icon, P))
    Flags = LVHT_ONITEMICON;
  else if (PtInRect(&Label, P))
    Flags = LVHT_ONITEMLABEL;
  else
    Flags = LVHT_NOWHERE;
  return Flags == LVHT_NOWHERE ? -1 : Index;
}

// Brings the offsets back into range after rows, columns, sizes or the style change. It belongs
// before UpdateScroll, which passes the offsets on unchecked. With 100 rows and 10 to a page, FTop
// stops at 90, so the last page stays full.
void ListViewState::ClampScroll() {
  const RECT C = ListViewClient(FWnd);
  FTop = std::clamp(FTop, 0, std::max(0, Count() - CountPerPage()));
  const int Rows = RowsPerColumn();
  // Rounds up, so a partly filled last column counts: 25 rows at 11 per column make 3 columns.
  const int Columns = (Count() + Rows - 1) / Rows;
  FTopColumn = std::clamp(FTopColumn, 0, std::max(0, Columns - C.Right / std::max(1, ListColumnWidth())));
  if (ViewType() == LVS_REPORT) {
    FXPos = std::clamp(FXPos, 0, std::max(0, TotalColumnWidth() - C.Right));
    FYPos = 0;
  } else if (ViewType() != LVS_LIST) {
    const SIZE Cell = CellSize();
    const int ContentH = ((Count() + PerRow() - 1) / PerRow()) * Cell.cy;
    FYPos = std::clamp(FYPos, 0, std::max(0, ContentH - C.Bottom));
    FXPos = std::clamp(FXPos, 0, std::max(0, PerRow() * static_cast<int>(Cell.cx) - C.Right));
  }
}

// The ranges are inclusive: 100 rows run from 0 to 99, and with a page of 10 the last position is
// 90, the same limit as in ClampScroll. A direction with nothing to scroll keeps its zeroed range,
// so its bar isn't needed.
void ListViewState::UpdateScroll() {
  const RECT C = ListViewClient(FWnd);
  SCROLLINFO V{}, H{};
  V.fMask = H.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  switch (ViewType()) {
    case LVS_REPORT:
      if (Count() > 0) {
        V.nMax = Count() - 1;
        V.nPage = static_cast<UINT>(CountPerPage());
        V.nPos = FTop;
      }
      if (TotalColumnWidth() > 0) {
        H.nMax = TotalColumnWidth() - 1;
        H.nPage = static_cast<UINT>(std::max(0, static_cast<int>(C.Right)));
        H.nPos = FXPos;
      }
      break;
    case LVS_LIST: {
      const int Rows = RowsPerColumn();
      const int Columns = (Count() + Rows - 1) / Rows;
      if (Columns > 0) {
        H.nMax = Columns - 1;
        H.nPage = static_cast<UINT>(std::max(1, static_cast<int>(C.Right) / std::max(1, ListColumnWidth())));
        H.nPos = FTopColumn;
      }
      break;
    }
    default: {
      const SIZE Cell = CellSize();
      const int ContentH = ((Count() + PerRow() - 1) / PerRow()) * Cell.cy;
      const int ContentW = Count() > 0 ? std::min(Count(), PerRow()) * static_cast<int>(Cell.cx) : 0;
      if (ContentH > 0) {
        V.nMax = ContentH - 1;
        V.nPage = static_cast<UINT>(std::max(0, static_cast<int>(C.Bottom)));
        V.nPos = FYPos;
      }
      if (ContentW > 0) {
        H.nMax = ContentW - 1;
        H.nPage = static_cast<UINT>(std::max(0, static_cast<int>(C.Right)));
        H.nPos = FXPos;
      }
      break;
    }
  }
  SetScrollInfo(FWnd, SB_VERT, &V, FALSE);
  SetScrollInfo(FWnd, SB_HORZ, &H, FALSE);
}

void ListViewState::ScrollRowsFrom(int OldTop) {
  // Only the rows that come into view are painted (and, for owner data, fetched).
  if (!FRedraw || OldTop == FTop) return;
  RECT Area = ListViewClient(FWnd);
  Area.Top = HeaderHeight();
  // Moves the pixels already drawn: going from row 5 to 8 at 17 pixels shifts them up by 51. The
  // area starts below the header so that the shift stays off it. The uncovered strip is
  // invalidated, and Paint uses the clip box to draw just its rows.
  ScrollWindowEx(FWnd, 0, (OldTop - FTop) * RowHeight(), &Area, &Area, nullptr, nullptr, SW_INVALIDATE);
}

// A purely vertical move in report style shifts the existing rows; the other cases repaint the
// whole view. The list style scrolls sideways only and ignores DY. A distance of less than half a
// row or column rounds to no movement.
void ListViewState::Scroll(int DX, int DY) {
  if (ViewType() == LVS_REPORT && DX == 0) {
    const int Old = FTop;
    FTop += ListViewRound(DY, RowHeight());
    ClampScroll();
    UpdateScroll();
    ScrollRowsFrom(Old);
    return;
  }
  switch (ViewType()) {
    case LVS_REPORT:
      FTop += ListViewRound(DY, RowHeight());
      FXPos += DX;
      break;
    case LVS_LIST: FTopColumn += ListViewRound(DX, ListColumnWidth()); break;
    default:
      FXPos += DX;
      FYPos += DY;
      break;
  }
  ClampScroll();
  UpdateScroll();
  Invalidate();
}

// Turns a scroll bar code into a new offset in the bar's units. The position may overshoot at
// either end, as ClampScroll corrects it before the bars are updated. Codes without a case, the
// end of scrolling among them, change nothing.
void ListViewState::OnScroll(bool Vertical, WORD Code, int Thumb) {
  if (FEditWnd && Code != SB_ENDSCROLL) EndEdit(false);  // the label moves away from its editor
  const RECT C = ListViewClient(FWnd);
  const DWORD Type = ViewType();
  // Steps in the bar's own units: rows, columns or pixels.
  int Pos, Line, Page;
  if (Type == LVS_REPORT && Vertical) {
    Pos = FTop, Line = 1, Page = std::max(1, CountPerPage());
  } else if (Type == LVS_LIST) {
    if (Vertical) return;
    Pos = FTopColumn, Line = 1, Page = std::max(1, static_cast<int>(C.Right) / std::max(1, ListColumnWidth()));
  } else if (Vertical) {
    Pos = FYPos, Line = std::max(1, static_cast<int>(CellSize().cy) / 2), Page = std::max(1, static_cast<int>(C.Bottom));
  } else {
    Pos = FXPos, Line = Type == LVS_REPORT ? 8 : std::max(1, static_cast<int>(CellSize().cx) / 2);
    Page = std::max(1, static_cast<int>(C.Right));
  }
  switch (Code) {
    case SB_LINEUP: Pos -= Line; break;
    case SB_LINEDOWN: Pos += Line; break;
    case SB_PAGEUP: Pos -= Page; break;
    case SB_PAGEDOWN: Pos += Page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: Pos = Thumb; break;
    case SB_TOP: Pos = 0; break;
    // Just a position far past the end; ClampScroll brings it back to the last valid one.
    case SB_BOTTOM: Pos = 1 << 28; break;
    default: return;
  }
  if (Type == LVS_REPORT && Vertical) {
    const int Old = FTop;
    FTop = Pos;
    ClampScroll();
    UpdateScroll();
    ScrollRowsFrom(Old);
    return;
  }
  if (Type == LVS_LIST)
    FTopColumn = Pos;
  else if (Vertical)
    FYPos = Pos;
  else
    FXPos = Pos;
  ClampScroll();
  UpdateScroll();
  Invalidate();
}

// Scrolls no further than needed: an item before the view becomes its first, one after it becomes
// its last. With FTop at 5 and a page of 10, row 20 moves FTop to 11. An item already in view
// leaves the offset alone, and an invalid index returns false.
bool ListViewState::EnsureVisible(int Index) {
  if (!Valid(Index)) return false;
  const RECT C = ListViewClient(FWnd);
  switch (ViewType()) {
    case LVS_REPORT: {
      const int Page = std::max(1, CountPerPage());
      if (Index < FTop) FTop = Index;
      else if (Index >= FTop + Page) FTop = Index - Page + 1;
      break;
    }
    case LVS_LIST: {
      const int Col = Index / RowsPerColumn();
      // Only whole columns count, so an item in a column cut off at the right edge is scrolled
      // fully into view.
      const int Whole = std::max(1, static_cast<int>(C.Right) / std::max(1, ListColumnWidth()));
      if (Col < FTopColumn) FTopColumn = Col;
      else if (Col >= FTopColumn + Whole) FTopColumn = Col - Whole + 1;
      break;
    }
    default: {
      const SIZE Cell = CellSize();
      const int Y = (Index / PerRow()) * Cell.cy;
      if (Y < FYPos) FYPos = Y;
      else if (Y + Cell.cy > FYPos + C.Bottom) FYPos = Y + Cell.cy - C.Bottom;
      break;
    }
  }
  ClampScroll();
  UpdateScroll();
  Invalidate();
  return true;
}

// Requests made while redraw is off are dropped. SetRedraw makes up for them by invalidating the
// whole view when it is turned on again.
void ListViewState::Invalidate() {
  if (FRedraw) InvalidateRect(FWnd, nullptr, TRUE);
}

void ListViewState::InvalidateItem(int Index) {
  if (!FRedraw || !Valid(Index)) return;
  RECT R = ItemRect(Index, LVIR_BOUNDS);
  if (ViewType() == LVS_REPORT) {
    // The item's bounds end with the last column and shift with the horizontal offset, so the
    // strip is widened to the full width of the view.
    R.Left = 0;
    R.Right = ListViewClient(FWnd).Right;
  }
  InvalidateRect(FWnd, &R, TRUE);
}

void ListViewState::SetRedraw(bool On) {
  FRedraw = On;
  // A list width asked for while redraw was off is only the default, so it has to be measured
  // afresh.
  if (On) LabelsChanged();
  if (On) Invalidate();
}

void ListViewState::SetBkColor(COLORREF C) {
  FBkColor = C;
  Invalidate();
}

void ListViewState::SetSelectionColors(COLORREF Band, COLORREF Text) {
  if (Band == FSelBand && Text == FSelText) return;
  FSelBand = Band;
  FSelText = Text;
  Invalidate();
}

void ListViewState::PaintRow(HDC Dc, int Index) {
  const bool Selected = State(Index) & LVIS_SELECTED;
  // The selection is drawn only while the view has the focus, unless the style asks for it to show
  // at all times.
  const bool Shown = Selected && (FFocused || (FStyle & LVS_SHOWSELALWAYS));
  const RECT Bounds = ItemRect(Index, LVIR_BOUNDS);
  RECT Highlight = (FExStyle & LVS_EX_FULLROWSELECT) ? Bounds : ItemRect(Index, LVIR_LABEL);
  const bool Own = FSelBand != static_cast<COLORREF>(-1);
  if (Shown && Own)
    ListViewFillSolid(Dc, Highlight, FSelBand);
  else if (Shown)
    FillRect(Dc, &Highlight, GetSysColorBrush(FFocused ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
  const COLORREF Text = GetSysColor(COLOR_WINDOWTEXT);
  const COLORREF SelectedText = Own && FSelText != static_cast<COLORREF>(-1)
                                    ? FSelText
                                    : GetSysColor(FFocused ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
  for (int Column : ColumnOrder()) {
    RECT Cell = SubItemRect(Index, Column);
    // Skips columns scrolled out to the left before their text is asked for, which matters when
    // the parent supplies it.
    if (Cell.Right <= 0) continue;
    const ListViewColumn& Col = FColumns[static_cast<size_t>(Column)];
    UINT Align = DT_LEFT;
    // The two low bits of the format hold the alignment; the others are masked off so that extra
    // flags don't disturb the comparison.
    if ((Col.Fmt & 3) == LVCFMT_RIGHT) Align = DT_RIGHT;
    if ((Col.Fmt & 3) == LVCFMT_CENTER) Align = DT_CENTER;
    RECT T = Cell;
    if (Column == 0) {
      const RECT Icon = ItemRect(Index, LVIR_ICON);
      if (FSmall) {
        const int Image = CellImage(Index);
        int CX = 0, CY = 0;
        ImageList_GetIconSize(FSmall, &CX, &CY);
        if (Image >= 0) ImageList_Draw(FSmall, Image, Dc, Icon.Left, Icon.Top + (RowHeight() - CY) / 2, ILD_TRANSPARENT);
      }
      T.Left = Icon.Right + 2;
      T.Right -= 2;
    } else {
      T.Left += 6;
      T.Right -= 6;
    }
    // Text takes the selection colour only in cells that have the band behind them. Without full
    // row select, that is column 0 alone.
    const bool InHighlight = Shown && (Column == 0 || (FExStyle & LVS_EX_FULLROWSELECT));
    SetTextColor(Dc, InHighlight ? SelectedText : Text);
    DrawText(Dc, CellText(Index, Column), -1, &T, Align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
  if (ColumnCount() == 0) {
    RECT T = ItemRect(Index, LVIR_LABEL);
    SetTextColor(Dc, Shown ? SelectedText : Text);
    DrawText(Dc, CellText(Index, 0), -1, &T, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
  // Drawn last, so neither the band nor the text covers it.
  if (FFocused && Index == FFocus) DrawFocusRect(Dc, &Highlight);
}

// Draws one cell for the list, small icon and icon styles. Large chooses the image list and lets
// the label wrap under the icon; otherwise the label is a single line beside it. The image is
// asked for only when there is a list to draw it from.
void ListViewState::PaintIconCell(HDC Dc, int Index, bool Large) {
  const bool Selected = State(Index) & LVIS_SELECTED;
  const bool Shown = Selected && (FFocused || (FStyle & LVS_SHOWSELALWAYS));
  const RECT Icon = ItemRect(Index, LVIR_ICON);
  RECT Label = ItemRect(Index, LVIR_LABEL);
  HIMAGELIST List = Large ? FLarge : FSmall;
  const int Image = List ? CellImage(Index) : -1;
  if (List && Image >= 0) {
    int CX = 0, CY = 0;
    ImageList_GetIconSize(List, &CX, &CY);
    ImageList_Draw(List, Image, Dc, Icon.Left, Icon.Top + ((Icon.Bottom - Icon.Top) - CY) / 2,
                   Shown && FFocused ? ILD_SELECTED : ILD_TRANSPARENT);
  }
  const std::string Text = CellText(Index, 0);
  const UINT Format = Large ? (DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | DT_END_ELLIPSIS)
                            : (DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  if (Shown && FSelBand != static_cast<COLORREF>(-1)) {
    ListViewFillSolid(Dc, Label, FSelBand);
    SetTextColor(Dc, FSelText != static_cast<COLORREF>(-1) ? FSelText : GetSysColor(COLOR_HIGHLIGHTTEXT));
  } else if (Shown) {
    FillRect(Dc, &Label, GetSysColorBrush(FFocused ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
    SetTextColor(Dc, GetSysColor(FFocused ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  } else {
    SetTextColor(Dc, GetSysColor(COLOR_WINDOWTEXT));
  }
  DrawText(Dc, Text, -1, &Label, Format);
  if (FFocused && Index == FFocus) DrawFocusRect(Dc, &Label);
}

void ListViewState::Paint(HDC Dc) {
  SavedDC Saved(Dc);
  const RECT C = ListViewClient(FWnd);
  HBRUSH Back = FBkColor == CLR_NONE ? GetSysColorBrush(COLOR_WINDOW) : CreateSolidBrush(FBkColor);
  FillRect(Dc, &C, Back);
  // Only the brush created here may be deleted; the one for CLR_NONE belongs to the system.
  if (FBkColor != CLR_NONE) DeleteObject(Back);
  SetBkMode(Dc, TRANSPARENT);
  SelectObject(Dc, FFont ? FFont : GetDefaultDcFont());
  const int N = Count();
  switch (ViewType()) {
    case LVS_REPORT: {
      // Rounds up so that a row cut off at the bottom is drawn too: 180 pixels below the header at
      // 17 per row give 11 rows, of which 10 are whole.
      const int Rows = (C.Bottom - HeaderHeight() + RowHeight() - 1) / RowHeight();
      RECT Clip{};
      GetClipBox(Dc, &Clip);
      for (int I = FTop; I < N && I < FTop + Rows; ++I) {
        const RECT Row{0, HeaderHeight() + (I - FTop) * RowHeight(), C.Right, HeaderHeight() + (I - FTop + 1) * RowHeight()};
        RECT Hit{};
        // Rows outside the clip box are skipped, so their text and state aren't fetched. This is
        // what makes the shift in ScrollRowsFrom cheap for owner data.
        if (IntersectRect(&Hit, &Row, &Clip)) PaintRow(Dc, I);
      }
      break;
    }
    case LVS_LIST: {
      const int Rows = RowsPerColumn();
      // Rounded up like the rows above: 300 pixels at a column width of 118 give 3 columns, the
      // last of them cut off.
      const int Columns = (C.Right + ListColumnWidth() - 1) / std::max(1, ListColumnWidth());
      for (int I = FTopColumn * Rows; I < N && I < (FTopColumn + Columns) * Rows; ++I) PaintIconCell(Dc, I, false);
      break;
    }
    default: {
      const SIZE Cell = CellSize();
      const int First = (FYPos / std::max(1, static_cast<int>(Cell.cy))) * PerRow();
      // One past the last item in view, with the partly visible bottom row included. At 4 cells
      // per row, 68 pixels high, an offset of 100 in a 200-pixel view draws items 4 to 19.
      const int Last = ((FYPos + C.Bottom) / std::max(1, static_cast<int>(Cell.cy)) + 1) * PerRow();
      for (int I = First; I < N && I < Last; ++I) PaintIconCell(Dc, I, ViewType() == LVS_ICON);
      break;
    }
  }
}

}  // namespace vantrel::win

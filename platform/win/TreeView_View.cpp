// The tree view's rows: layout of lines, buttons, images and labels, hit testing, the
// scroll state (rows vertically, pixels sideways) and painting.
#include <algorithm>

#include "platform/rtl/Utf8.h"
#include "platform/win/DrawText.h"
#include "platform/win/Paint.h"
#include "platform/win/Scroll.h"
#include "platform/win/SysColors.h"
#include "platform/win/Text.h"
#include "platform/win/TreeView_State.h"
#include "platform/win/WindowManager.h"

namespace vantrel::win::tree {

namespace {

// Computes where each row and its parts lie, and uses that geometry for hit testing, scrolling and
// painting alike. Rows flattens the expanded part of the tree into a list, and a row's index
// there, less TopRow and times ItemHeight, gives its vertical place. ContentLeft and LabelRect
// give the horizontal places, shifted by XOffset. Changes to the scroll position end in
// UpdateScroll, which clamps both offsets and publishes them to the scroll bars. The row list is
// rebuilt on each call, so its item pointers must not be kept once items may have been deleted.
constexpr COLORREF kTreeLineColour = 0x808080;
// An odd size gives the button a true centre pixel for the plus and minus strokes: 9 / 2 = 4, with
// four pixels on either side.
constexpr int kTreeButtonSize = 9;
constexpr int kTreeImageGap = 3;
constexpr int kTreeLabelPad = 2;

// A screen-compatible DC with the tree's font selected, for measuring.
class TreeMeasureDc {
 public:
  // Without a font of its own the tree measures with the stock GUI font, the same fallback Paint
  // uses, so measured and drawn widths agree. If no DC can be made, Width returns 0.
  explicit TreeMeasureDc(HFONT Font) : FDc(CreateCompatibleDC(nullptr)) {
    if (FDc) FOld = SelectObject(FDc, Font ? static_cast<HGDIOBJ>(Font) : GetStockObject(DEFAULT_GUI_FONT));
  }
  ~TreeMeasureDc() {
    if (!FDc) return;
    // The original object goes back in first, so the tree's font is no longer selected when the DC
    // is deleted.
    SelectObject(FDc, FOld);
    DeleteDC(FDc);
  }
  TreeMeasureDc(const TreeMeasureDc&) = delete;
  TreeMeasureDc& operator=(const TreeMeasureDc&) = delete;
  HDC Dc() const { return FDc; }
  int Width(const std::string& Text) const {
    SIZE S{};
    if (FDc) GetTextExtentPoint32(FDc, Text, static_cast<int>(Utf8Length(Text)), &S);
    return S.cx;
  }

 private:
  HDC FDc;
  HGDIOBJ FOld = nullptr;
};

COLORREF TreeResolve(COLORREF Value, int SysIndex) {
  return Value == static_cast<COLORREF>(-1) ? static_cast<COLORREF>(GetSysColor(SysIndex)) : Value;
}

// Parity is taken from X + Y in client coordinates, not from the start of the line, so horizontal
// and vertical lines share one dot pattern where they meet. For Y = 10 and X from 5 up to but not
// including 10, pixels 6 and 8 are set.
void TreeDottedH(HDC Dc, int X1, int X2, int Y) {
  for (int X = X1; X < X2; ++X)
    if (((X + Y) & 1) == 0) SetPixelV(Dc, X, Y, kTreeLineColour);
}

void TreeDottedV(HDC Dc, int X, int Y1, int Y2) {
  for (int Y = Y1; Y < Y2; ++Y)
    if (((X + Y) & 1) == 0) SetPixelV(Dc, X, Y, kTreeLineColour);
}

void TreeFill(HDC Dc, const RECT& R, COLORREF Colour) {
  HBRUSH B = CreateSolidBrush(Colour);
  FillRect(Dc, &R, B);
  DeleteObject(B);
}

}  // namespace

// Takes the tallest of 16, the font height plus 3 and each image height plus 1: a font of height
// 16 gives 19, and 32-pixel images raise that to 33. It only sets ItemHeight; callers follow it
// with Changed.
void TreeControl::Measure() {
  TreeMeasureDc M(Font);
  TEXTMETRIC Tm{};
  int H = 16;
  if (M.Dc() && GetTextMetrics(M.Dc(), &Tm)) H = std::max(H, static_cast<int>(Tm.tmHeight) + 3);
  if (Images) H = std::max(H, static_cast<int>(Images->ImageSize().cy) + 1);
  if (StateImages) H = std::max(H, static_cast<int>(StateImages->ImageSize().cy) + 1);
  ItemHeight = H;
}

std::vector<TreeRow> TreeControl::Rows() {
  std::vector<TreeRow> Out;
  std::vector<std::pair<TreeItemRec*, int>> Stack;
  // Siblings are pushed last to first so that the first is popped first, giving top-down order
  // without recursion. With A expanded over A1 and A2, followed by B, the stack starts as B, A;
  // popping A pushes A2, A1, and the result is A, A1, A2, B.
  for (TreeItemRec* C = Root.Last; C; C = C->Prev) Stack.emplace_back(C, 0);
  while (!Stack.empty()) {
    auto [Item, Level] = Stack.back();
    Stack.pop_back();
    Out.push_back({Item, Level});
    if (Expanded(Item))
      for (TreeItemRec* C = Item->Last; C; C = C->Prev) Stack.emplace_back(C, Level + 1);
  }
  return Out;
}

int TreeControl::RowOf(TreeItemRec* Item) {
  const std::vector<TreeRow> R = Rows();
  for (size_t I = 0; I < R.size(); ++I)
    if (R[I].Item == Item) return static_cast<int>(I);
  return -1;
}

int TreeControl::PageRows() const {
  RECT C{};
  GetClientRect(Wnd, &C);
  // Partial rows are not counted: 100 pixels at height 16 give 6. The result is 0 when the client
  // area is lower than one row, so callers that need a step raise it to 1.
  return std::max(0, static_cast<int>(C.Bottom - C.Top) / std::max(1, ItemHeight));
}

int TreeControl::ContentLeft(int Level) const {
  const DWORD S = Style();
  // Top items get a column of their own only when lines start at the root and there are lines or
  // buttons to put in it. With an indent of 19 and no sideways scroll, level 1 then starts at 40,
  // otherwise at 21.
  const int RootColumn = (S & TVS_LINESATROOT) && (S & (TVS_HASLINES | TVS_HASBUTTONS)) ? 1 : 0;
  return (Level + RootColumn) * Indent - XOffset + 2;
}

RECT TreeControl::ItemRect(int RowIndex) const {
  RECT C{};
  GetClientRect(Wnd, &C);
  const int Y = (RowIndex - TopRow) * ItemHeight;
  return RECT{0, Y, C.Right, Y + ItemHeight};
}

RECT TreeControl::LabelRect(const TreeRow& Row, int RowIndex) {
  int X = ContentLeft(Row.Level);
  // A state image takes space only in rows whose state bits are set, whereas a normal image list
  // shifts the label in every row. UpdateScroll adds up the same widths, so a change here must be
  // made there too.
  if (StateImages && (Row.Item->State & TVIS_STATEIMAGEMASK)) X += StateImages->ImageSize().cx;
  if (Images) X += Images->ImageSize().cx + kTreeImageGap;
  TreeMeasureDc M(Font);
  const int W = M.Width(TextOf(Row.Item)) + 2 * kTreeLabelPad;
  const RECT R = ItemRect(RowIndex);
  return RECT{X, R.Top, X + W, R.Bottom};
}

void TreeControl::HitTest(TVHITTESTINFO& Info) {
  Info.hItem = nullptr;
  Info.flags = 0;
  RECT C{};
  GetClientRect(Wnd, &C);
  const int X = Info.pt.X, Y = Info.pt.Y;
  if (X < 0) Info.flags |= TVHT_TOLEFT;
  if (X >= C.Right) Info.flags |= TVHT_TORIGHT;
  if (Y < 0) Info.flags |= TVHT_ABOVE;
  if (Y >= C.Bottom) Info.flags |= TVHT_BELOW;
  // Outside the client area the direction flags may combine, as at a corner, and no item is
  // reported.
  if (Info.flags) return;
  const std::vector<TreeRow> R = Rows();
  const int Row = TopRow + Y / std::max(1, ItemHeight);
  if (Row >= static_cast<int>(R.size())) {
    Info.flags = TVHT_NOWHERE;
    return;
  }
  const TreeRow& T = R[static_cast<size_t>(Row)];
  Info.hItem = T.Item->Handle();
  const int Left = ContentLeft(T.Level);
  const RECT L = LabelRect(T, Row);
  if (X < Left) {
    // The button occupies the one indent directly left of the content; anything further left is
    // plain indent. Top items have a button only with TVS_LINESATROOT, matching the condition in
    // Paint.
    const bool Button = (Style() & TVS_HASBUTTONS) && X >= Left - Indent && HasButton(T.Item) &&
                        (T.Level > 0 || (Style() & TVS_LINESATROOT));
    Info.flags = Button ? TVHT_ONITEMBUTTON : TVHT_ONITEMINDENT;
  } else if (X >= L.Right) {
    Info.flags = TVHT_ONITEMRIGHT;
  } else if (X >= L.Left) {
    Info.flags = TVHT_ONITEMLABEL;
  } else if (Images && X >= L.Left - Images->ImageSize().cx - kTreeImageGap) {
    Info.flags = TVHT_ONITEMICON;
  } else {
    // What remains lies between the content's left edge and the normal image, or the label when
    // there is no image list.
    Info.flags = TVHT_ONITEMSTATEICON;
  }
}

void TreeControl::UpdateScroll() {
  const std::vector<TreeRow> R = Rows();
  const int N = static_cast<int>(R.size());
  const int Page = PageRows();
  TopRow = std::clamp(TopRow, 0, std::max(0, N - Page));
  RECT C{};
  GetClientRect(Wnd, &C);
  int Widest = 0;
  {
    TreeMeasureDc M(Font);
    for (const TreeRow& T : R) {
      // ContentLeft has already subtracted XOffset; adding it back makes the widest extent
      // independent of the current scroll position.
      int X = ContentLeft(T.Level) + XOffset;
      if (StateImages && (T.Item->State & TVIS_STATEIMAGEMASK)) X += StateImages->ImageSize().cx;
      if (Images) X += Images->ImageSize().cx + kTreeImageGap;
      Widest = std::max(Widest, X + M.Width(TextOf(T.Item)) + 2 * kTreeLabelPad);
    }
  }
  // Clamped only after measuring, so collapsing a wide branch pulls the view back when less width
  // remains.
  XOffset = std::clamp(XOffset, 0, std::max(0, Widest - static_cast<int>(C.Right)));
  SCROLLINFO V;
  V.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  V.nMin = 0;
  // Scroll ranges include their last value, so 20 rows give 0 to 19. With a page of 8 the highest
  // top row is 12.
  V.nMax = std::max(0, N - 1);
  V.nPage = static_cast<UINT>(Page);
  V.nPos = TopRow;
  SetScrollInfo(Wnd, SB_VERT, &V, TRUE);
  SCROLLINFO H;
  H.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  H.nMin = 0;
  H.nMax = std::max(0, Widest - 1);
  H.nPage = static_cast<UINT>(std::max(0, static_cast<int>(C.Right)));
  H.nPos = XOffset;
  SetScrollInfo(Wnd, SB_HORZ, &H, TRUE);
}

void TreeControl::Changed() {
  // During teardown or with redraw off nothing is recomputed, so TopRow may stay beyond the last
  // row until the next UpdateScroll.
  if (Destroying || NoRedraw) return;
  UpdateScroll();
  InvalidateRect(Wnd, nullptr, TRUE);
}

void TreeControl::ScrollTo(int Row, int X) {
  if (Row == TopRow && X == XOffset) return;
  // The edit is committed before the rows move, as its window would otherwise no longer sit on its
  // label.
  if (EditWnd) EndEdit(false);
  TopRow = Row;
  XOffset = X;
  // Row and X may be out of range on entry; they are clamped here.
  UpdateScroll();
  InvalidateRect(Wnd, nullptr, TRUE);
}

void TreeControl::Scroll(bool Vertical, WORD Code, int Thumb) {
  SCROLLINFO Si;
  Si.fMask = SIF_ALL;
  GetScrollInfo(Wnd, Vertical ? SB_VERT : SB_HORZ, &Si);
  const int Pos = Vertical ? TopRow : XOffset;
  // Vertical positions count rows and horizontal ones pixels, so a sideways line step is one
  // indent.
  const int Line = Vertical ? 1 : std::max(1, Indent);
  const int Page = std::max(1, static_cast<int>(Si.nPage));
  int To = Pos;
  switch (Code) {
    case SB_LINEUP: To = Pos - Line; break;
    case SB_LINEDOWN: To = Pos + Line; break;
    case SB_PAGEUP: To = Pos - Page; break;
    case SB_PAGEDOWN: To = Pos + Page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      // The message carries 16 bits; a position set beforehand that matches them
      // gives the full value.
      To = (Si.nPos & 0xFFFF) == (Thumb & 0xFFFF) ? Si.nPos : (Thumb & 0xFFFF);
      // While dragging, a matching track position takes precedence over nPos. For example, 70000
      // arrives as 4464 in 16 bits, and a stored 70000 with the same low bits restores it.
      if (Code == SB_THUMBTRACK && (Si.nTrackPos & 0xFFFF) == (Thumb & 0xFFFF)) To = Si.nTrackPos;
      break;
    case SB_TOP: To = 0; break;
    case SB_BOTTOM: To = Si.nMax; break;
    default: return;
  }
  // The last valid position leaves a full page in view: nMax 19 and page 8 give 12, which is also
  // where SB_BOTTOM ends up.
  const int Max = std::max(0, Si.nMax - Page + 1);
  To = std::clamp(To, 0, Max);
  if (Vertical)
    ScrollTo(To, XOffset);
  else
    ScrollTo(TopRow, To);
}

void TreeControl::EnsureVisible(TreeItemRec* Item) {
  int Row = RowOf(Item);
  if (Row < 0) return;
  const int Page = std::max(1, PageRows());
  int Top = TopRow;
  if (Row < Top) Top = Row;
  // Moves no further than needed: with 8 rows from TopRow 3, row 15 brings the top to 8, while row
  // 5 changes nothing.
  if (Row >= Top + Page) Top = Row - Page + 1;
  if (Top != TopRow) ScrollTo(Top, XOffset);
}

void TreeControl::Paint(HDC Dc) {
  RECT C{};
  GetClientRect(Wnd, &C);
  const COLORREF Back = TreeResolve(BkColor, COLOR_WINDOW);
  const COLORREF Fore = TreeResolve(TextColor, COLOR_WINDOWTEXT);
  TreeFill(Dc, C, Back);
  const HGDIOBJ OldFont = SelectObject(Dc, Font ? static_cast<HGDIOBJ>(Font) : GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(Dc, TRANSPARENT);
  const DWORD S = Style();
  const bool Lines = (S & TVS_HASLINES) != 0;
  const bool Buttons = (S & TVS_HASBUTTONS) != 0;
  const bool AtRoot = (S & TVS_LINESATROOT) != 0;
  const std::vector<TreeRow> R = Rows();
  // One row beyond the whole ones is included, to draw the row cut off at the bottom edge.
  const int Last = std::min(static_cast<int>(R.size()), TopRow + PageRows() + 1);
  for (int Row = TopRow; Row < Last; ++Row) {
    const TreeRow& T = R[static_cast<size_t>(Row)];
    const RECT IR = ItemRect(Row);
    const int Left = ContentLeft(T.Level);
    const int MidY = IR.Top + ItemHeight / 2;
    const bool Column = T.Level > 0 || AtRoot;
    if (Lines && Column) {
      const int MidX = Left - Indent + Indent / 2;
      TreeDottedH(Dc, MidX, Left, MidY);
      // The first top-level item has nothing above it, so its line starts at the middle. A last
      // sibling's line ends there, with + 1 because the end is exclusive.
      TreeDottedV(Dc, MidX, T.Level == 0 && !T.Item->Prev ? MidY : IR.Top, T.Item->Next ? IR.Bottom : MidY + 1);
      // The lines of ancestors that continue below this row.
      int Level = T.Level - 1;
      // Level follows the ancestor being visited, and the loop step lowers it even after a
      // continue. An ancestor without a next sibling has no line to carry on.
      for (TreeItemRec* A = T.Item->Parent; A && A != &Root; A = A->Parent, --Level) {
        if (!A->Next || (Level == 0 && !AtRoot)) continue;
        TreeDottedV(Dc, ContentLeft(Level) - Indent + Indent / 2, IR.Top, IR.Bottom);
      }
    }
    if (Buttons && Column && HasButton(T.Item)) {
      // Centres the box on the dotted line: with an indent of 19 and Left at 40, BX is 26 and its
      // centre 30, equal to MidX.
      const int BX = Left - Indent + (Indent - kTreeButtonSize) / 2;
      const int BY = MidY - kTreeButtonSize / 2;
      const RECT Box{BX, BY, BX + kTreeButtonSize, BY + kTreeButtonSize};
      // Filling with the background first hides the dotted lines that run beneath the button.
      TreeFill(Dc, Box, Back);
      HBRUSH Frame = CreateSolidBrush(kTreeLineColour);
      FrameRect(Dc, &Box, Frame);
      DeleteObject(Frame);
      const RECT Minus{BX + 2, MidY, BX + kTreeButtonSize - 2, MidY + 1};
      TreeFill(Dc, Minus, Fore);
      if (!Expanded(T.Item)) {
        const RECT Plus{BX + kTreeButtonSize / 2, BY + 2, BX + kTreeButtonSize / 2 + 1, BY + kTreeButtonSize - 2};
        TreeFill(Dc, Plus, Fore);
      }
    }
    int X = Left;
    if (StateImages && (T.Item->State & TVIS_STATEIMAGEMASK)) {
      const SIZE Sz = StateImages->ImageSize();
      // The state image index sits in bits 12 to 15 of State, so 0x2000 draws image 2. Zero means
      // no state image and is skipped above.
      StateImages->Draw(static_cast<int>((T.Item->State & TVIS_STATEIMAGEMASK) >> 12), Dc, X, MidY - Sz.cy / 2);
      X += Sz.cx;
    }
    if (Images) {
      const SIZE Sz = Images->ImageSize();
      const int Index = ImageOf(T.Item, T.Item == Caret);
      // An index outside the list draws nothing, but the gap stays, because LabelRect reserves the
      // image width regardless.
      if (Index >= 0 && Index < Images->ImageCount()) Images->Draw(Index, Dc, X, MidY - Sz.cy / 2);
    }
    RECT L = LabelRect(T, Row);
    COLORREF TextColour = Fore;
    // The item being edited gets no highlight. Otherwise a custom selection colour applies with
    // focus or TVS_SHOWSELALWAYS; without one, focus gives the system highlight and
    // TVS_SHOWSELALWAYS alone a button-face background. With neither, the caret row looks like the
    // others.
    if (T.Item == Caret && T.Item != EditItem) {
      if (SelBkColor != static_cast<COLORREF>(-1) && (Focused || (S & TVS_SHOWSELALWAYS))) {
        TreeFill(Dc, L, SelBkColor);
        TextColour = TreeResolve(SelTextColor, COLOR_HIGHLIGHTTEXT);
      } else if (Focused) {
        TreeFill(Dc, L, GetSysColor(COLOR_HIGHLIGHT));
        TextColour = GetSysColor(COLOR_HIGHLIGHTTEXT);
      } else if (S & TVS_SHOWSELALWAYS) {
        TreeFill(Dc, L, GetSysColor(COLOR_BTNFACE));
      }
    }
    SetTextColor(Dc, TextColour);
    RECT TextR{L.Left + kTreeLabelPad, L.Top, L.Right, L.Bottom};
    DrawText(Dc, TextOf(T.Item), -1, &TextR, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
  }
  SelectObject(Dc, OldFont);
}

}  // namespace vantrel::win::tree

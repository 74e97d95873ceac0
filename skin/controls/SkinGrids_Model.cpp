// The grid's model: counts, fixed columns and rows, per-cell extents, the current cell and
// the selection, moving and deleting columns and rows.
#include <algorithm>
#include <utility>

#include "platform/rtl/NumConv.h"
#include "platform/win/Messages.h"
#include "platform/win/Paint.h"
#include "skin/controls/SkinGrids.h"

namespace {

const char* const GridIndexErrorText = "Grid index out of range";
const char* const GridTooManyDeletedText = "Too many rows or columns deleted";
const char* const GridTooLargeText = "Grid too large for operation";
const char* const GridFixedColsText = "Fixed column count must be less than column count";
const char* const GridFixedRowsText = "Fixed row count must be less than row count";

// A position that follows a moved column or row.
void GridMoveAdjust(Integer& CellPos, Integer FromIndex, Integer ToIndex) {
  // The moved position takes the new index and those in between close the gap. Moving 2 to 5 turns
  // 2 into 5 and 3..5 into 2..4; moving 5 to 2 turns 5 into 2 and 2..4 into 3..5. Positions
  // outside the span, such as -1, stay.
  if (CellPos == FromIndex)
    CellPos = ToIndex;
  else if (CellPos >= std::min(FromIndex, ToIndex) && CellPos <= std::max(FromIndex, ToIndex))
    CellPos += ToIndex >= FromIndex ? -1 : 1;
}

}  // namespace

// Does not return, so the range checks in this class can call it without leaving the method
// themselves.
void InvalidOp(const String& Msg) { throw EInvalidGridOperation(Msg); }

TGridRect GridRect(TGridCoord Coord1, TGridCoord Coord2) {
  return {std::min(Coord1.X, Coord2.X), std::min(Coord1.Y, Coord2.Y), std::max(Coord1.X, Coord2.X),
          std::max(Coord1.Y, Coord2.Y)};
}

// All four edges are inclusive: a rectangle whose corners are the same cell contains that cell.
Boolean PointInGridRect(Integer Col, Integer Row, const TGridRect& Rect) {
  return Col >= Rect.Left && Col <= Rect.Right && Row >= Rect.Top && Row <= Rect.Bottom;
}

void TGridExtents::Modify(Integer Index, Integer Amount, Integer Default) {
  if (Amount == 0) return;
  const Integer OldSize = Count();
  // An Index equal to the count is allowed and appends. Three entries with Index 3, Amount 2 and
  // Default 64 become five, the last two being 64.
  if (Index < 0 || Index > OldSize) InvalidOp(GridIndexErrorText);
  // The sum is formed in 64 bits so that a large Amount cannot wrap before the two limits are
  // tested. All tests come before the resize, so a refused call changes nothing.
  const Int64 NewSize = static_cast<Int64>(OldSize) + Amount;
  if (NewSize < 0) InvalidOp(GridTooManyDeletedText);
  if (NewSize > MaxCount) InvalidOp(GridTooLargeText);
  FValues.resize(static_cast<size_t>(NewSize));
  // With no entries left the extents count as absent, and the grid's getters go back to the
  // default size.
  FExists = NewSize > 0;
  for (Integer I = Index; I < NewSize; ++I) FValues[static_cast<size_t>(I)] = Default;
}

void TGridExtents::Move(Integer FromCell, Integer ToCell) {
  // Without stored values each cell has the default extent, so there is nothing to reorder.
  if (!FExists) return;
  const Integer N = Count();
  if (FromCell < 0 || FromCell >= N || ToCell < 0 || ToCell >= N) InvalidOp(GridIndexErrorText);
  const Integer Value = FValues[static_cast<size_t>(FromCell)];
  // Removing first makes ToCell the final position in both directions. Moving 0 to 2 in 10, 20,
  // 30, 40 leaves 20, 30, 40 and then gives 20, 30, 10, 40.
  FValues.erase(FValues.begin() + FromCell);
  FValues.insert(FValues.begin() + ToCell, Value);
}

TspSkinCustomGrid::TspSkinCustomGrid(TComponent* AOwner) : TspSkinControl(AOwner) {
  FWallpaper = CreateOwned<TBitmap>();
  ControlStyle = TControlStyle{csCaptureMouse, csOpaque, csDoubleClicks};
  SetColor(clWindow);
  SetParentColor(false);
  SetTabStop(true);
  SetBounds(Left(), Top(), FColCount * FDefaultColWidth, FRowCount * FDefaultRowHeight);
  InitializeCurrent();
  FSkinDataName = "grid";
}

// The editor's member is emptied before the editor is deleted, so code that runs during its
// destruction finds null there and not a half-destroyed object.
TspSkinCustomGrid::~TspSkinCustomGrid() {
  // The bars belong to someone else: they only lose their link to the grid.
  DetachScrollBar(FHScrollBar);
  DetachScrollBar(FVScrollBar);
  // The editor goes first, while the grid it reports to is still whole.
  delete std::exchange(FInplaceEdit, nullptr);
}

void TspSkinCustomGrid::CreateParams(TCreateParams& Params) {
  TspSkinControl::CreateParams(Params);
  // The window gets no scroll bars of its own, as the grid works with separate bar controls. The
  // base call comes first because it fills the style that is changed here.
  Params.Style = (Params.Style | WS_TABSTOP) & ~(WS_HSCROLL | WS_VSCROLL);
  // Windows sends double-click messages to a window when its class has this style.
  Params.WindowClass.style |= CS_DBLCLKS;
}

void TspSkinCustomGrid::SetTransparent(Boolean Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  Invalidate();
}

void TspSkinCustomGrid::SetGridLineColor(TColor Value) {
  FGridLineColor = Value;
  if (FIndex < 0) Repaint();
}

void TspSkinCustomGrid::SetBorderStyle(TFormBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  RecreateWnd();
}

void TspSkinCustomGrid::SetFixedColor(TColor Value) {
  if (FFixedColor == Value) return;
  FFixedColor = Value;
  InvalidateGrid();
}

void TspSkinCustomGrid::SetGridLineWidth(Integer Value) {
  if (FGridLineWidth == Value) return;
  FGridLineWidth = Value;
  InvalidateGrid();
}

void TspSkinCustomGrid::SetFixedCols(Integer Value) {
  if (FFixedCols == Value) return;
  if (Value < 0) InvalidOp(GridIndexErrorText);
  // At least one column must stay unfixed: with 5 columns, 0 to 4 are accepted. Both checks come
  // before the assignment, so a refused value leaves the grid as it was.
  if (Value >= FColCount) InvalidOp(GridFixedColsText);
  FFixedCols = Value;
  // The scroll position, current cell and anchor go back to the first unfixed cell, because the
  // old ones might now lie among the fixed columns.
  InitializeCurrent();
  InvalidateGrid();
}

void TspSkinCustomGrid::SetFixedRows(Integer Value) {
  if (FFixedRows == Value) return;
  if (Value < 0) InvalidOp(GridIndexErrorText);
  if (Value >= FRowCount) InvalidOp(GridFixedRowsText);
  FFixedRows = Value;
  InitializeCurrent();
  InvalidateGrid();
}

void TspSkinCustomGrid::SetColCount(Integer Value) {
  if (FColCount == Value) return;
  if (Value < 1) Value = 1;
  // The fixed count is lowered before the size, so that an unfixed column remains. With 5 columns,
  // 3 of them fixed, a Value of 2 first leaves 1 fixed column.
  if (FFixedCols >= Value) SetFixedCols(Value - 1);
  ChangeSize(Value, FRowCount);
  if (FOptions.Contains(goRowSelect)) {
    // In row selection the anchor marks the row's right end, so it must follow the new last
    // column.
    FAnchor.X = FColCount - 1;
    Invalidate();
  }
}

void TspSkinCustomGrid::SetRowCount(Integer Value) {
  if (FRowCount == Value) return;
  if (Value < 1) Value = 1;
  if (FFixedRows >= Value) SetFixedRows(Value - 1);
  ChangeSize(FColCount, Value);
}

// Applies new counts to the stored extents, current cell, anchor, painted area and scroll range.
// The old layout is taken before the counts change, to compare what was shown before and after.
void TspSkinCustomGrid::ChangeSize(Integer NewColCount, Integer NewRowCount) {
  TGridLayout OldLayout;
  if (HandleAllocated()) CalcLayout(OldLayout);
  const Integer OldColCount = FColCount;
  const Integer OldRowCount = FRowCount;
  FColCount = NewColCount;
  FRowCount = NewRowCount;
  if (NewColCount < FFixedCols) FFixedCols = NewColCount - 1;
  if (NewRowCount < FFixedRows) FFixedRows = NewRowCount - 1;
  // The same steps serve the change and its undoing: after an exception the old counts are put
  // back and the steps run again, so that extents and positions match them, before the exception
  // goes on.
  auto Apply = [&] {
    if (FColWidths.Exists()) {
      FColWidths.Update(FColCount, FDefaultColWidth);
      FTabStops.Update(FColCount, 1);
    }
    if (FRowHeights.Exists()) FRowHeights.Update(FRowCount, FDefaultRowHeight);
    TGridCoord C = FCurrent;
    // A current cell beyond the new end is pulled to the last one: row 9 becomes row 5 when 6 rows
    // remain. If the anchor then differs from the current cell, it is moved there too.
    if (C.X >= FColCount) C.X = FColCount - 1;
    if (C.Y >= FRowCount) C.Y = FRowCount - 1;
    if (!(C == FCurrent)) MoveCurrent(C.X, C.Y, true, true);
    if (!(FAnchor == C)) MoveAnchor(C);
    if (VirtualView || (HandleAllocated() && (FTopLeft.X != OldLayout.Horz.FirstGridCell ||
                                              FTopLeft.Y != OldLayout.Vert.FirstGridCell)))
      InvalidateGrid();
    else if (HandleAllocated()) {
      TGridLayout NewLayout;
      CalcLayout(NewLayout);
      const Integer FirstCol =
          std::min(OldLayout.Horz.LastFullVisibleCell, NewLayout.Horz.LastFullVisibleCell);
      // When the scroll position is unchanged, a strip from the last column full in both layouts
      // and one from the last such row are enough. If row 0 is scrolled out of sight, CellRect
      // gives a zero rectangle, which these assignments widen to the whole control.
      TRect R = CellRect(FirstCol, 0);
      R.Right = Width();
      R.Bottom = Height();
      InvalidateRect(Handle(), &R, false);
      const Integer FirstRow =
          std::min(OldLayout.Vert.LastFullVisibleCell, NewLayout.Vert.LastFullVisibleCell);
      R = CellRect(0, FirstRow);
      R.Right = Width();
      R.Bottom = Height();
      InvalidateRect(Handle(), &R, false);
    }
    UpdateScrollRange(true);
    SizeChanged(OldColCount, OldRowCount);
  };
  try {
    Apply();
  } catch (...) {
    FColCount = OldColCount;
    FRowCount = OldRowCount;
    Apply();
    InvalidateGrid();
    throw;
  }
}

// A negative index reads the default and is refused on writing: it names no cell and would
// land outside the stored extents.
Integer TspSkinCustomGrid::GetColWidths(Integer Index) const {
  // An index past the last column reads the default as well.
  if (!FColWidths.Exists() || Index < 0 || Index >= FColCount) return FDefaultColWidth;
  return FColWidths[Index];
}

Integer TspSkinCustomGrid::GetRowHeights(Integer Index) const {
  if (!FRowHeights.Exists() || Index < 0 || Index >= FRowCount) return FDefaultRowHeight;
  return FRowHeights[Index];
}

Boolean TspSkinCustomGrid::GetTabStops(Integer Index) const {
  // With no stored stops, or with an index outside them, a column counts as a tab stop.
  if (!FTabStops.Exists() || Index < 0 || Index >= FTabStops.Count()) return true;
  return FTabStops[Index] != 0;
}

void TspSkinCustomGrid::SetColWidths(Integer Index, Integer Value) {
  // Individual widths are stored from the first write on; until then each column reads the
  // default. The other columns are filled with that default here.
  if (!FColWidths.Exists()) FColWidths.Update(FColCount, FDefaultColWidth);
  if (Index < 0 || Index >= FColCount) InvalidOp(GridIndexErrorText);
  if (Value == FColWidths[Index]) return;
  InvalidateGrid();
  FColWidths[Index] = Value;
  // Runs after the new width is stored, because the scroll range and the editor's place are worked
  // out from it.
  ColWidthsChanged();
}

void TspSkinCustomGrid::SetRowHeights(Integer Index, Integer Value) {
  if (!FRowHeights.Exists()) FRowHeights.Update(FRowCount, FDefaultRowHeight);
  if (Index < 0 || Index >= FRowCount) InvalidOp(GridIndexErrorText);
  if (Value == FRowHeights[Index]) return;
  InvalidateGrid();
  FRowHeights[Index] = Value;
  RowHeightsChanged();
}

void TspSkinCustomGrid::SetDefaultColWidth(Integer Value) {
  // Sizing the stored widths to 0 drops the individual ones, so that each column takes the new
  // default.
  FColWidths.Update(0, 0);
  FDefaultColWidth = Value;
  ColWidthsChanged();
  InvalidateGrid();
}

void TspSkinCustomGrid::SetDefaultRowHeight(Integer Value) {
  FRowHeights.Update(0, 0);
  FDefaultRowHeight = Value;
  RowHeightsChanged();
  InvalidateGrid();
}

void TspSkinCustomGrid::InitializeCurrent() {
  FTopLeft = {FFixedCols, FFixedRows};
  FCurrent = FTopLeft;
  FAnchor = FCurrent;
  if (FOptions.Contains(goRowSelect)) FAnchor.X = FColCount - 1;
}

void TspSkinCustomGrid::SetOptions(TGridOptions Value) {
  if (FOptions == Value) return;
  // Row selection and a permanent editor exclude each other; row selection wins.
  if (Value.Contains(goRowSelect)) Value.Exclude(goAlwaysShowEditor);
  FOptions = Value;
  if (!FEditorMode) {
    if (Value.Contains(goAlwaysShowEditor))
      ShowEditor();
    else
      HideEditor();
  }
  // Moving to the same cell again stretches the selection over the full row.
  if (Value.Contains(goRowSelect)) MoveCurrent(Col(), Row(), true, false);
  InvalidateGrid();
}

void TspSkinCustomGrid::SetCol(Integer Value) {
  // The move goes through FocusCell, so setting a new column from code also scrolls, updates the
  // editor and raises a click.
  if (Value != FCurrent.X) FocusCell(Value, FCurrent.Y, true);
}

void TspSkinCustomGrid::SetRow(Integer Value) {
  if (Value != FCurrent.Y) FocusCell(FCurrent.X, Value, true);
}

// Values below the fixed count would put fixed cells into the scrolled part.
void TspSkinCustomGrid::SetLeftCol(Integer Value) { MoveTopLeft(std::max(Value, FFixedCols), FTopLeft.Y); }

void TspSkinCustomGrid::SetTopRow(Integer Value) { MoveTopLeft(FTopLeft.X, std::max(Value, FFixedRows)); }

TGridRect TspSkinCustomGrid::Selection() const { return GridRect(FCurrent, FAnchor); }

// The anchor takes the top-left corner and the current cell the bottom-right one. No range check
// is made, SelectCell is not asked and nothing scrolls, so the caller must pass cells of this
// grid.
void TspSkinCustomGrid::SetSelection(const TGridRect& Value) {
  const TGridRect OldSel = Selection();
  FAnchor = Value.TopLeft();
  FCurrent = Value.BottomRight();
  SelectionMoved(OldSel);
}

void TspSkinCustomGrid::MoveCurrent(Integer ACol, Integer ARow, Boolean MoveAnchor, Boolean Show) {
  if (ACol < 0 || ARow < 0 || ACol >= FColCount || ARow >= FRowCount) InvalidOp(GridIndexErrorText);
  // A refusal here comes before the first change, so the current cell, selection and editor stay
  // as they were.
  if (!SelectCell(ACol, ARow)) return;
  const TGridRect OldSel = Selection();
  const TGridCoord OldCurrent = FCurrent;
  FCurrent = {ACol, ARow};
  if (!FOptions.Contains(goAlwaysShowEditor)) HideEditor();
  // The anchor stays behind only in range selection with MoveAnchor false; that is what stretches
  // a range.
  if (MoveAnchor || !FOptions.Contains(goRangeSelect)) {
    FAnchor = FCurrent;
    if (FOptions.Contains(goRowSelect)) FAnchor.X = FColCount - 1;
  }
  // The selection then spans the unfixed part of the row. With 5 columns, 1 of them fixed, a move
  // to column 3 gives current column 1 and anchor column 4.
  if (FOptions.Contains(goRowSelect)) FCurrent.X = FFixedCols;
  // Scrolling comes before the repaint calls, since their rectangles are computed from the scroll
  // position.
  if (Show) ScrollIntoView(FCurrent);
  SelectionMoved(OldSel);
  // Both cells are repainted in their own right, as the current cell can change within an area
  // that stays selected.
  InvalidateCell(OldCurrent.X, OldCurrent.Y);
  InvalidateCell(ACol, ARow);
}

void TspSkinCustomGrid::MoveAnchor(TGridCoord NewAnchor) {
  // Only range selection without editing can hold more than the current cell or row, so otherwise
  // the current cell moves along.
  if (FOptions.Contains(goRangeSelect) && !FOptions.Contains(goEditing)) {
    const TGridRect OldSel = Selection();
    FAnchor = NewAnchor;
    if (FOptions.Contains(goRowSelect)) FAnchor.X = FColCount - 1;
    ScrollIntoView(NewAnchor);
    SelectionMoved(OldSel);
  } else
    MoveCurrent(NewAnchor.X, NewAnchor.Y, true, true);
}

void TspSkinCustomGrid::FocusCell(Integer ACol, Integer ARow, Boolean MoveAnchor) {
  MoveCurrent(ACol, ARow, MoveAnchor, true);
  UpdateEdit();
  Click();
}

void TspSkinCustomGrid::SelectionMoved(const TGridRect& OldSel) {
  if (!HandleAllocated()) return;
  TRect OldRect, NewRect;
  GridRectToClientRect(OldSel, OldRect, true);
  GridRectToClientRect(Selection(), NewRect, true);
  TRect Parts[4];
  // Just the strips that entered or left the selection are repainted; equal selections give empty
  // strips.
  XorRects(OldRect, NewRect, Parts);
  for (const TRect& R : Parts) InvalidateRect(Handle(), &R, false);
}

void TspSkinCustomGrid::ScrollIntoView(TGridCoord Coord) {
  if (!HandleAllocated()) return;
  TGridLayout L;
  CalcLayout(L);
  if (Coord.X >= FTopLeft.X && Coord.Y >= FTopLeft.Y && Coord.X <= L.Horz.LastFullVisibleCell &&
      Coord.Y <= L.Vert.LastFullVisibleCell)
    return;
  const TGridCoord OldTopLeft = FTopLeft;
  // The target is computed from the layout before any scrolling. With GridExtent 200, FixedEnd 51,
  // extents of 50 and lines of 1, bringing column 4 into view from the left gives 3 as first
  // column, so columns 3 and 4 are shown in full.
  const TGridCoord M = CalcMaxTopLeft(Coord, L);
  // Pending painting is done now, while the invalid areas still match the old scroll position.
  Update();
  // A cell before the view becomes the first one shown; a cell past it becomes the last that fits.
  if (Coord.X < FTopLeft.X)
    FTopLeft.X = Coord.X;
  else if (Coord.X > L.Horz.LastFullVisibleCell)
    FTopLeft.X = M.X;
  if (Coord.Y < FTopLeft.Y)
    FTopLeft.Y = Coord.Y;
  else if (Coord.Y > L.Vert.LastFullVisibleCell)
    FTopLeft.Y = M.Y;
  TopLeftMoved(OldTopLeft);
}

void TspSkinCustomGrid::MoveColumn(Integer FromIndex, Integer ToIndex) {
  if (FromIndex == ToIndex) return;
  // A column outside the grid has no extent to move: refused as out of range.
  if (FromIndex < 0 || FromIndex >= FColCount || ToIndex < 0 || ToIndex >= FColCount)
    InvalidOp(GridIndexErrorText);
  if (FColWidths.Exists()) {
    // Width and tab stop belong to the column and travel with it.
    FColWidths.Move(FromIndex, ToIndex);
    FTabStops.Move(FromIndex, ToIndex);
  }
  // The current cell, the anchor and the editor's column follow their column to its new index, so
  // they keep naming the same data.
  GridMoveAdjust(FCurrent.X, FromIndex, ToIndex);
  GridMoveAdjust(FAnchor.X, FromIndex, ToIndex);
  GridMoveAdjust(FInplaceCol, FromIndex, ToIndex);
  InvalidateGridRect({std::min(FromIndex, ToIndex), 0, std::max(FromIndex, ToIndex), VisibleRowCount()});
  ColumnMoved(FromIndex, ToIndex);
  if (FColWidths.Exists()) ColWidthsChanged();
  UpdateEdit();
}

// Equal indexes are not cut short as in MoveColumn: nothing shifts, but RowMoved is still called.
void TspSkinCustomGrid::MoveRow(Integer FromIndex, Integer ToIndex) {
  // A row outside the grid has no extent to move: refused as out of range.
  if (FromIndex < 0 || FromIndex >= FRowCount || ToIndex < 0 || ToIndex >= FRowCount)
    InvalidOp(GridIndexErrorText);
  if (FRowHeights.Exists()) FRowHeights.Move(FromIndex, ToIndex);
  GridMoveAdjust(FCurrent.Y, FromIndex, ToIndex);
  GridMoveAdjust(FAnchor.Y, FromIndex, ToIndex);
  GridMoveAdjust(FInplaceRow, FromIndex, ToIndex);
  RowMoved(FromIndex, ToIndex);
  if (FRowHeights.Exists()) RowHeightsChanged();
  UpdateEdit();
}

void TspSkinCustomGrid::DeleteColumn(Integer ACol) {
  // The column is moved to the end and then cut off, so the later ones keep their widths. If it
  // was current, the current index goes along and is then pulled back: deleting column 2 of 5
  // takes it to 4, then to 3. The count does not fall below 1, so a sole column stays.
  MoveColumn(ACol, FColCount - 1);
  SetColCount(FColCount - 1);
}

void TspSkinCustomGrid::DeleteRow(Integer ARow) {
  MoveRow(ARow, FRowCount - 1);
  SetRowCount(FRowCount - 1);
}

void TspSkinCustomGrid::InsertDeleteCells(Integer Index, Integer Amount, Boolean Rows) {
  if (Amount == 0) return;
  TGridCoord NewCurrent = FCurrent;
  const Integer OldColCount = FColCount;
  const Integer OldRowCount = FRowCount;
  Integer& Count = Rows ? FRowCount : FColCount;
  TGridExtents& Extents = Rows ? FRowHeights : FColWidths;
  const Integer NewCount = CheckedAdd(Count, Amount);
  // The deleted cells must all exist: with 10 rows, Index 8 and Amount -3 would leave 7 and is
  // refused.
  if (NewCount < Index) InvalidOp(GridTooManyDeletedText);
  // The stored extents change before the count, so a refusal there leaves the count as it was.
  if (Extents.Exists()) Extents.Modify(Index, Amount, Rows ? FDefaultRowHeight : FDefaultColWidth);
  Count = NewCount;
  Integer& Pos = Rows ? NewCurrent.Y : NewCurrent.X;
  if (Pos >= Index) {
    // A position inside the deleted span goes to Index, a later one shifts. With Index 3 and
    // Amount -2, positions 3 and 4 become 3, 5 becomes 3 and 6 becomes 4. With Amount 2, position
    // 3 becomes 5.
    if (Amount < 0 && Pos < Index - Amount)
      Pos = Index;
    else
      Pos += Amount;
  }
  InvalidateGrid();
  SizeChanged(OldColCount, OldRowCount);
  if (!(NewCurrent == FCurrent)) MoveCurrent(NewCurrent.X, NewCurrent.Y, true, true);
}

// The default answer lets each cell be selected; a false result makes MoveCurrent return without a
// change.
Boolean TspSkinCustomGrid::SelectCell(Integer, Integer) { return true; }
void TspSkinCustomGrid::ColumnMoved(Integer, Integer) {}
void TspSkinCustomGrid::RowMoved(Integer, Integer) {}
void TspSkinCustomGrid::SizeChanged(Integer, Integer) {}

void TspSkinCustomGrid::ColWidthsChanged() {
  UpdateScrollRange(true);
  UpdateEdit();
}

void TspSkinCustomGrid::RowHeightsChanged() {
  UpdateScrollRange(true);
  UpdateEdit();
}

Boolean TspSkinCustomGrid::CanEditAcceptKey(char32_t) { return true; }
Boolean TspSkinCustomGrid::CanGridAcceptKey(Word, TShiftState) { return true; }
Boolean TspSkinCustomGrid::CanEditModify() { return FCanEditModify; }
String TspSkinCustomGrid::GetEditText(Integer, Integer) { return String(); }
void TspSkinCustomGrid::SetEditText(Integer, Integer, const String&) {}
String TspSkinCustomGrid::GetEditMask(Integer, Integer) { return String(); }
Integer TspSkinCustomGrid::GetEditLimit() { return 0; }

// Forgets which cell the editor stood on. No column or row has index -1, and the two fields are
// cleared before UpdateEdit runs so that it meets the cleared cell.
void TspSkinCustomGrid::InvalidateEditor() {
  FInplaceCol = -1;
  FInplaceRow = -1;
  UpdateEdit();
}

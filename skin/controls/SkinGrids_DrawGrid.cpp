// The owner-drawn grid: each hook of the engine raised as an event.
#include "skin/controls/SkinGrids.h"

// Passes the grid engine's hooks on to handlers assigned from outside, so the class itself keeps
// no cell contents. A question goes out with a default in a reference argument, which the handler
// may overwrite and the hook then returns. Without handlers nothing is drawn here, mask and edit
// text are empty, and edited text is stored nowhere.
void TspSkinDrawGrid::MouseToCell(Integer X, Integer Y, Integer& ACol, Integer& ARow) {
  const TGridCoord C = MouseCoord(X, Y);
  ACol = C.X;
  ARow = C.Y;
}

void TspSkinDrawGrid::DrawCell(Integer ACol, Integer ARow, TRect ARect, TGridDrawState AState) {
  // No right-to-left mode: the handler gets the rectangle as it is.
  if (OnDrawCell) OnDrawCell(this, ACol, ARow, ARect, AState);
}

Boolean TspSkinDrawGrid::SelectCell(Integer ACol, Integer ARow) {
  // Starts as true, so a cell can be selected unless a handler refuses it.
  Boolean CanSelect = true;
  if (OnSelectCell) OnSelectCell(this, ACol, ARow, CanSelect);
  return CanSelect;
}

String TspSkinDrawGrid::GetEditMask(Integer ACol, Integer ARow) {
  String Value;
  if (OnGetEditMask) OnGetEditMask(this, ACol, ARow, Value);
  return Value;
}

String TspSkinDrawGrid::GetEditText(Integer ACol, Integer ARow) {
  String Value;
  if (OnGetEditText) OnGetEditText(this, ACol, ARow, Value);
  return Value;
}

void TspSkinDrawGrid::SetEditText(Integer ACol, Integer ARow, const String& Value) {
  if (OnSetEditText) OnSetEditText(this, ACol, ARow, Value);
}

void TspSkinDrawGrid::ColumnMoved(Integer FromIndex, Integer ToIndex) {
  if (OnColumnMoved) OnColumnMoved(this, FromIndex, ToIndex);
}

void TspSkinDrawGrid::RowMoved(Integer FromIndex, Integer ToIndex) {
  if (OnRowMoved) OnRowMoved(this, FromIndex, ToIndex);
}

void TspSkinDrawGrid::TopLeftChanged() {
  // The base first moves an open editor to the current cell's new rectangle, so the handler finds
  // it in place.
  TspSkinCustomGrid::TopLeftChanged();
  if (OnTopLeftChanged) OnTopLeftChanged(this);
}

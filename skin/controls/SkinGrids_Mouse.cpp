// The grid under the mouse: selecting cells and ranges with auto-scroll while the pointer
// is held outside the cells, resizing columns and rows by their header edges, dragging
// them by their header cells, the XOR feedback lines and the sizing cursors.
#include <algorithm>

#include "platform/ui/Forms.h"
#include "platform/win/Capture.h"
#include "platform/win/Cursor.h"
#include "platform/win/Input.h"
#include "platform/win/WindowManager.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Scroll.h"
#include "platform/win/Timers.h"
#include "skin/controls/SkinGrids.h"

namespace {

constexpr UINT_PTR GridScrollTimer = 1;
// In milliseconds: the pace at which a held pointer outside the cells scrolls on.
constexpr UINT GridScrollPeriod = 60;

// The pen of a canvas kept while feedback lines are drawn with another one. The end lets
// go of the window DC the canvas took, so the lines reach the screen at once.
class TGridSavedPen {
 public:
  explicit TGridSavedPen(TCanvas* C) : FCanvas(C), FSaved(CreateOwned<TPen>()) { FSaved->Assign(C->Pen()); }
  ~TGridSavedPen() {
    FCanvas->Pen()->Assign(FSaved.get());
    // Another kind of canvas keeps its handle, as it is not bound to a control's window DC.
    if (auto* Own = dynamic_cast<TControlCanvas*>(FCanvas)) Own->FreeHandle();
  }
  // A copy would restore the pen and free the handle a second time.
  TGridSavedPen(const TGridSavedPen&) = delete;
  TGridSavedPen& operator=(const TGridSavedPen&) = delete;

 private:
  TCanvas* FCanvas;
  TOwned<TPen> FSaved;
};

// The zone search on one axis: the cell whose trailing edge lies within the hot zone
// around P. False when there is none.
bool GridSizingZone(const TGridAxisLayout& A, Integer P, Integer& Index, Integer& SizingPos, Integer& SizingOfs) {
  Integer Line = A.FixedEnd;
  Integer Range = A.LineWidth;
  Integer Back = 0;
  // A thin line is hard to hit, so the zone is at least 7 pixels, centred on the line. For a line
  // of 1, Back is 3, and an edge at 101 is hit from 98 to 105 inclusive.
  if (Range < 7) {
    Back = (7 - Range) / 2;
    Range = 7;
  }
  Integer Cut = -1;
  // The search starts at the first scrolled cell, so fixed cells are not sized with the mouse.
  for (Integer I = A.FirstGridCell; I < A.GridCellCount; ++I) {
    Line += A.CellExtent(I);
    if (Line > A.GridEnd) {
      Cut = I;
      break;
    }
    if (Line - Back <= P && P <= Line - Back + Range) {
      SizingPos = Line;
      // The gap between edge and pointer is kept so that the line does not jump at the first move.
      // An edge at 101 gripped at 99 gives 2; with the pointer at 120 the line is drawn at 122.
      SizingOfs = Line - P;
      Index = I;
      return true;
    }
    Line += A.LineWidth;
  }
  // The cell cut at the client's edge is sized from that edge; it is the cell really cut
  // (the one after the last fully shown may lie past the grid or out of sight).
  if (Cut >= 0 && A.GridEnd == A.GridExtent && A.GridExtent - Back <= P && P <= A.GridExtent) {
    SizingPos = A.GridExtent;
    SizingOfs = A.GridExtent - P;
    Index = Cut;
    return true;
  }
  return false;
}

}  // namespace

void TspSkinCustomGrid::CalcSizingState(Integer X, Integer Y, TGridState& State, Integer& Index, Integer& SizingPos,
                                        Integer& SizingOfs, TGridLayout& L) {
  // State and Index are reset in each call, but the position and offset are written just when a
  // zone is found, so callers that read them otherwise must set them first.
  State = gsNormal;
  Index = -1;
  TGridOptions Effective = FOptions;
  if (ComponentState().Contains(csDesigning)) Effective = Effective + DesignOptionsBoost;
  if (!Effective.Contains(goColSizing) && !Effective.Contains(goRowSizing)) return;
  L.Vert.GridExtent = ClientHeight();
  L.Horz.GridExtent = ClientWidth();
  // No right-to-left mode: the zones are never mirrored.
  if (X > L.Horz.FixedEnd && Effective.Contains(goColSizing)) {
    // Column edges are gripped within the fixed rows, row edges within the fixed columns. Without
    // fixed rows there is no place to size a column from.
    if (Y < L.Vert.FixedEnd && GridSizingZone(L.Horz, X, Index, SizingPos, SizingOfs)) State = gsColSizing;
  } else if (Y > L.Vert.FixedEnd && Effective.Contains(goRowSizing) && X < L.Horz.FixedEnd) {
    if (GridSizingZone(L.Vert, Y, Index, SizingPos, SizingOfs)) State = gsRowSizing;
  }
}

Boolean TspSkinCustomGrid::IsSizingZone(Integer X, Integer Y) {
  // During a running mouse operation each point counts as a sizing zone.
  if (FGridState != gsNormal) return true;
  TGridLayout L;
  CalcLayout(L);
  TGridState State;
  Integer Index, Pos = 0, Ofs = 0;
  CalcSizingState(X, Y, State, Index, Pos, Ofs, L);
  return State != gsNormal;
}

void TspSkinCustomGrid::DrawSizingLine(const TGridLayout& L) {
  TCanvas* C = Canvas();
  TGridSavedPen Saved(C);
  C->Pen()->SetStyle(psDot);
  // XOR drawing makes the second identical call erase the first. Each draw must therefore be
  // paired with one at the same position, state and length.
  C->Pen()->SetMode(pmXor);
  C->Pen()->SetWidth(1);
  C->Pen()->SetColor(clRed);
  // The direction is read from FGridState, so the line must be erased before that state is reset.
  if (FGridState == gsRowSizing) {
    C->MoveTo(0, FSizingPos);
    C->LineTo(L.Horz.GridEnd, FSizingPos);
  } else {
    C->MoveTo(FSizingPos, 0);
    C->LineTo(FSizingPos, L.Vert.GridEnd);
  }
}

void TspSkinCustomGrid::DrawMoveMarker() {
  TCanvas* C = Canvas();
  TGridSavedPen Saved(C);
  C->Pen()->SetStyle(psDot);
  C->Pen()->SetMode(pmXor);
  C->Pen()->SetWidth(5);
  // No right-to-left mode: the marker's side is never swapped.
  if (FGridState == gsRowMoving) {
    const TRect R = CellRect(0, FMovePos);
    // The marker shows where the row will land: below the target when moving down, above it when
    // moving up. Dragging row 2 onto row 5 marks the bottom edge of row 5.
    const Integer Y = FMoveIndex < FMovePos ? R.Bottom : R.Top;
    C->MoveTo(0, Y);
    C->LineTo(ClientWidth(), Y);
  } else {
    const TRect R = CellRect(FMovePos, 0);
    const Integer X = FMoveIndex < FMovePos ? R.Right : R.Left;
    C->MoveTo(X, 0);
    C->LineTo(X, ClientHeight());
  }
}

void TspSkinCustomGrid::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  HideEdit();
  if (!ComponentState().Contains(csDesigning) && (CanFocus() || !GetParentForm(this))) {
    SetFocus();
    // If the focus did not arrive, the press is dropped: the capture is released, no cell is
    // selected and the base handler is not called.
    if (!IsActiveControl()) {
      SetMouseCapture(false);
      return;
    }
  }
  Boolean MarkerDrawn = false;
  if (Button == mbLeft && Shift.Contains(ssDouble))
    DblClick();
  else if (Button == mbLeft) {
    TGridLayout L;
    CalcLayout(L);
    // The result goes straight into the grid's own state, so finding a zone already starts the
    // resize.
    CalcSizingState(X, Y, FGridState, FSizingIndex, FSizingPos, FSizingOfs, L);
    // No right-to-left mode: the sizing position is never mirrored.
    if (FGridState != gsNormal) {
      // The first line is drawn here; MouseMove and MouseUp count on it being on screen when they
      // draw over it to erase it. This path ends without the base handler.
      DrawSizingLine(L);
      return;
    }
    const TGridCoord Cell = CellAtPoint(X, Y, L);
    // A miss gives -1, which is below any fixed count, so it does not pass as a cell.
    if (Cell.X >= FFixedCols && Cell.Y >= FFixedRows) {
      if (FOptions.Contains(goEditing)) {
        // With editing on, a press on the current cell opens its editor; another cell is first
        // made current.
        if (Cell == FCurrent)
          ShowEditor();
        else {
          MoveCurrent(Cell.X, Cell.Y, true, true);
          UpdateEdit();
        }
        Click();
      } else {
        FGridState = gsSelecting;
        // The timer goes on scrolling while the pointer rests outside the cells, where no mouse
        // moves arrive.
        SetTimer(Handle(), GridScrollTimer, GridScrollPeriod, nullptr);
        // With Shift the current cell stays and the anchor moves, which extends the range where
        // the options allow one.
        if (Shift.Contains(ssShift))
          MoveAnchor(Cell);
        else
          MoveCurrent(Cell.X, Cell.Y, true, true);
      }
    } else if (FOptions.Contains(goRowMoving) && Cell.X >= 0 && Cell.X < FFixedCols && Cell.Y >= FFixedRows) {
      FMoveIndex = FMovePos = Cell.Y;
      // Both indexes are passed by reference and read again for the marker, so the call may change
      // the row to be dragged. A false result starts no drag.
      if (BeginRowDrag(FMoveIndex, FMovePos, Point(X, Y))) {
        FGridState = gsRowMoving;
        // Waiting paint is done before the marker is drawn; painting over it later would remove
        // it, and the erasing XOR would then draw it anew.
        Update();
        DrawMoveMarker();
        MarkerDrawn = true;
        SetTimer(Handle(), GridScrollTimer, GridScrollPeriod, nullptr);
      }
    } else if (FOptions.Contains(goColMoving) && Cell.Y >= 0 && Cell.Y < FFixedRows && Cell.X >= FFixedCols) {
      FMoveIndex = FMovePos = Cell.X;
      if (BeginColumnDrag(FMoveIndex, FMovePos, Point(X, Y))) {
        FGridState = gsColMoving;
        Update();
        DrawMoveMarker();
        MarkerDrawn = true;
        SetTimer(Handle(), GridScrollTimer, GridScrollPeriod, nullptr);
      }
    }
  }
  try {
    TspSkinControl::MouseDown(Button, Shift, X, Y);
  } catch (...) {
    // A failing handler must not leave the marker on screen nor break the press.
    if (MarkerDrawn) DrawMoveMarker();
  }
}

void TspSkinCustomGrid::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TGridLayout L;
  CalcLayout(L);
  switch (FGridState) {
    case gsSelecting:
    case gsRowMoving:
    case gsColMoving: {
      const TGridCoord Cell = CellAtPoint(X, Y, L);
      // The cell after the last full one is accepted, since it may be partly shown. Hits further
      // out are left to the timer, which scrolls one step per tick.
      if (Cell.X >= FFixedCols && Cell.X <= L.Horz.LastFullVisibleCell + 1 && Cell.Y >= FFixedRows &&
          Cell.Y <= L.Vert.LastFullVisibleCell + 1) {
        if (FGridState == gsSelecting) {
          // Moves within the same cell change nothing, so the selection is not recomputed for each
          // pixel.
          if (!(Cell == FAnchor)) MoveAnchor(Cell);
        } else if (FGridState == gsRowMoving)
          MoveAndScroll(Y, Cell.Y, L, false, Point(X, Y));
        else
          MoveAndScroll(X, Cell.X, L, true, Point(X, Y));
      }
      break;
    }
    case gsRowSizing:
    case gsColSizing:
      // The line is erased at its old place before FSizingPos changes, then drawn at the new one.
      DrawSizingLine(L);
      FSizingPos = (FGridState == gsRowSizing ? Y : X) + FSizingOfs;
      DrawSizingLine(L);
      break;
    default: break;
  }
  TspSkinControl::MouseMove(Shift, X, Y);
}

void TspSkinCustomGrid::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  try {
    switch (FGridState) {
      case gsSelecting:
        // The release point may differ from the last move, so it is handled as a move before the
        // selection ends.
        MouseMove(Shift, X, Y);
        KillTimer(Handle(), GridScrollTimer);
        UpdateEdit();
        Click();
        break;
      case gsRowSizing:
      case gsColSizing: {
        TGridLayout L;
        CalcLayout(L);
        // Erased first, because a new size repaints the grid and the line's length depends on the
        // layout.
        DrawSizingLine(L);
        const Boolean Cols = FGridState == gsColSizing;  // never mirrored: no right-to-left mode
        const TGridAxisLayout& A = Cols ? L.Horz : L.Vert;
        Integer Start = A.FixedEnd;
        for (Integer I = A.FirstGridCell; I < FSizingIndex; ++I) Start += A.CellExtent(I) + A.LineWidth;
        // The size is the distance from the cell's start to the line. With FixedEnd 51, first
        // column 1, widths of 50 and lines of 1, column 2 starts at 102, so a line at 180 gives
        // 78. A result of 1 or less is ignored and the old size stays.
        const Integer NewSize = FSizingPos - Start;
        // No form designer runs in this program: a resize has no designer to tell.
        if (NewSize > 1) {
          if (Cols)
            SetColWidths(FSizingIndex, NewSize);
          else
            SetRowHeights(FSizingIndex, NewSize);
        }
        break;
      }
      case gsRowMoving:
      case gsColMoving: {
        // The marker goes while FGridState still names the move, since its direction is read from
        // there.
        DrawMoveMarker();
        KillTimer(Handle(), GridScrollTimer);
        const Boolean Rows = FGridState == gsRowMoving;
        // The end of the drag can be refused by a false result. Both indexes are read again
        // afterwards, so changes made to them decide the move.
        const Boolean Drop = Rows ? EndRowDrag(FMoveIndex, FMovePos, Point(X, Y))
                                  : EndColumnDrag(FMoveIndex, FMovePos, Point(X, Y));
        // As after a resize, no designer to tell of the move.
        if (Drop && FMoveIndex != FMovePos) {
          if (Rows)
            MoveRow(FMoveIndex, FMovePos);
          else
            MoveColumn(FMoveIndex, FMovePos);
        }
        UpdateEdit();
        break;
      }
      default: UpdateEdit(); break;
    }
    TspSkinControl::MouseUp(Button, Shift, X, Y);
  } catch (...) {
    // The state is also reset on failure, so an exception cannot leave the grid in the middle of a
    // drag.
    FGridState = gsNormal;
    throw;
  }
  // Reset after the base handler, so code called from there still finds the operation in progress.
  FGridState = gsNormal;
}

void TspSkinCustomGrid::MoveAndScroll(Integer Mouse, Integer CellHit, TGridLayout& L, Boolean Horz,
                                      TPoint MousePt) {
  const TGridAxisLayout* A = Horz ? &L.Horz : &L.Vert;
  // No right-to-left mode: Mouse is never mirrored.
  if (CellHit == FMovePos) return;
  // At the first movable cell with the pointer in the fixed part, or at the last one with the
  // pointer past the grid, nothing can change, and returning here avoids a flickering marker.
  if (FMovePos == A->FixedCellCount && Mouse < A->FixedEnd) return;
  if (FMovePos == A->GridCellCount - 1 && Mouse > A->GridEnd) return;
  // From here on the marker is off the screen until the last line draws it again, so no return may
  // come between the two.
  DrawMoveMarker();
  const Integer Bar = Horz ? SB_HORZ : SB_VERT;
  if (Mouse < A->FixedEnd) {
    if (FMovePos > A->FixedCellCount) {
      ModifyScrollBar(Bar, SB_LINEUP, 0, false);
      Update();
      // A points into L, so computing L again also refreshes what A reads after the scroll.
      CalcLayout(L);
    }
    CellHit = A->FirstGridCell;
  } else if (Mouse >= A->FullVisibleEnd) {
    // Scrolling starts once the marker is on the last full cell. With that cell at 5, the first
    // tick brings the marker to 5 and the next scrolls by one line and marks the new last full
    // cell.
    if (FMovePos == A->LastFullVisibleCell && FMovePos < A->GridCellCount - 1) {
      ModifyScrollBar(Bar, SB_LINEDOWN, 0, false);
      Update();
      CalcLayout(L);
    }
    CellHit = A->LastFullVisibleCell;
  } else if (CellHit < 0)
    CellHit = FMovePos;
  // A refused target leaves FMovePos unchanged, and the marker is drawn again at its old place.
  if ((FGridState == gsColMoving && CheckColumnDrag(FMoveIndex, CellHit, MousePt)) ||
      (FGridState == gsRowMoving && CheckRowDrag(FMoveIndex, CellHit, MousePt)))
    FMovePos = CellHit;
  DrawMoveMarker();
}

void TspSkinCustomGrid::TimedScroll(Integer Direction) {
  TGridCoord NewAnchor = FAnchor;
  // One cell per tick in each direction, held within the unfixed cells; MoveAnchor then scrolls
  // the new anchor into view.
  if ((Direction & sdLeft) && NewAnchor.X > FFixedCols) --NewAnchor.X;
  if ((Direction & sdRight) && NewAnchor.X < FColCount - 1) ++NewAnchor.X;
  if ((Direction & sdUp) && NewAnchor.Y > FFixedRows) --NewAnchor.Y;
  if ((Direction & sdDown) && NewAnchor.Y < FRowCount - 1) ++NewAnchor.Y;
  if (!(NewAnchor == FAnchor)) MoveAnchor(NewAnchor);
}

void TspSkinCustomGrid::CancelMode() {
  const TGridState State = FGridState;
  // Without a window there is neither timer nor line to remove, so resetting the state is enough.
  FGridState = gsNormal;
  if (!HandleAllocated()) return;
  switch (State) {
    case gsSelecting: KillTimer(Handle(), GridScrollTimer); break;
    case gsRowSizing:
    case gsColSizing: {
      TGridLayout L;
      CalcLayout(L);
      // The state is put back for the drawing call alone, which reads it to find the line it must
      // erase.
      FGridState = State;
      DrawSizingLine(L);
      FGridState = gsNormal;
      break;
    }
    case gsRowMoving:
    case gsColMoving:
      FGridState = State;
      DrawMoveMarker();
      FGridState = gsNormal;
      KillTimer(Handle(), GridScrollTimer);
      break;
    default: break;
  }
}

// The default answers allow each drag, each target and each drop, and leave the indexes as they
// are.
Boolean TspSkinCustomGrid::BeginColumnDrag(Integer&, Integer&, TPoint) { return true; }
Boolean TspSkinCustomGrid::BeginRowDrag(Integer&, Integer&, TPoint) { return true; }
Boolean TspSkinCustomGrid::CheckColumnDrag(Integer&, Integer&, TPoint) { return true; }
Boolean TspSkinCustomGrid::CheckRowDrag(Integer&, Integer&, TPoint) { return true; }
Boolean TspSkinCustomGrid::EndColumnDrag(Integer&, Integer&, TPoint) { return true; }
Boolean TspSkinCustomGrid::EndRowDrag(Integer&, Integer&, TPoint) { return true; }

Boolean TspSkinCustomGrid::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  // The base class is asked first; if it did not handle the wheel, the current row moves by one.
  // The result is true even at the last row, so the wheel counts as handled there too.
  if (!TspSkinControl::DoMouseWheelDown(Shift, MousePos) && Row() < FRowCount - 1) SetRow(Row() + 1);
  return true;
}

Boolean TspSkinCustomGrid::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  // Stops at the first unfixed row.
  if (!TspSkinControl::DoMouseWheelUp(Shift, MousePos) && Row() > FFixedRows) SetRow(Row() - 1);
  return true;
}

// A true result means that the message is finished here; false leaves it to the caller.
Boolean TspSkinCustomGrid::MouseMessage(TMessage& Message) {
  switch (Message.Msg) {
    case WM_TIMER: {
      if (FGridState != gsSelecting && FGridState != gsRowMoving && FGridState != gsColMoving) return false;
      POINT P{};
      // The pointer is read from the system because a timer message carries no position.
      GetCursorPos(&P);
      ::ScreenToClient(Handle(), &P);
      TGridLayout L;
      CalcLayout(L);
      const TGridCoord Cell = CellAtPoint(P.X, P.Y, L);
      if (FGridState == gsSelecting) {
        // No right-to-left mode: left is always left.
        Integer Direction = 0;
        // The two axes are tested apart, so a pointer beyond a corner scrolls diagonally.
        if (P.X < L.Horz.FixedEnd)
          Direction |= sdLeft;
        else if (P.X > L.Horz.FullVisibleEnd)
          Direction |= sdRight;
        if (P.Y < L.Vert.FixedEnd)
          Direction |= sdUp;
        else if (P.Y > L.Vert.FullVisibleEnd)
          Direction |= sdDown;
        if (Direction != 0) TimedScroll(Direction);
      } else if (FGridState == gsRowMoving)
        MoveAndScroll(P.Y, Cell.Y, L, false, Point(P.X, P.Y));
      else
        MoveAndScroll(P.X, Cell.X, L, true, Point(P.X, P.Y));
      Message.Result = 0;
      return true;
    }
    case WM_SETCURSOR: {
      if (LOWORD(Message.LParam) != HTCLIENT) return false;
      // A running resize keeps its cursor even when the pointer has left the narrow zone.
      TGridState State = FGridState;
      if (State == gsNormal) {
        TGridLayout L;
        CalcLayout(L);
        Integer Index, Pos = 0, Ofs = 0;
        // The message has no coordinates, so the point stored at the last WM_NCHITTEST is used.
        CalcSizingState(FHitTest.X, FHitTest.Y, State, Index, Pos, Ofs, L);
      }
      if (State != gsRowSizing && State != gsColSizing) return false;
      ::SetCursor(Screen->Cursors(State == gsRowSizing ? crVSplit : crHSplit));
      // A result of 1 tells Windows that the cursor is set, so it does not put the class cursor
      // back.
      Message.Result = 1;
      return true;
    }
    case WM_NCHITTEST: {
      TspSkinControl::Dispatch(Message);
      // The screen coordinates are signed: on a monitor left of or above the primary one they are
      // negative, and without the cast they would become large positive numbers.
      POINT P{static_cast<SHORT>(LOWORD(Message.LParam)), static_cast<SHORT>(HIWORD(Message.LParam))};
      ::ScreenToClient(Handle(), &P);
      FHitTest = Point(P.X, P.Y);
      return true;
    }
    case WM_LBUTTONDOWN:
      // Dispatched first, as the press itself may create the editor that gets the click time
      // below.
      TspSkinControl::Dispatch(Message);
      // A click on the freshly shown editor within the double-click time is a double click.
      if (FInplaceEdit) FInplaceEdit->FClickTime = GetMessageTime();
      return true;
    case WM_CANCELMODE:
      TspSkinControl::Dispatch(Message);
      CancelMode();
      return true;
    case CM_CANCELMODE:
      // The editor gets the message before the grid ends its own operation.
      if (FInplaceEdit) FInplaceEdit->Perform(Message.Msg, Message.WParam, Message.LParam);
      TspSkinControl::Dispatch(Message);
      CancelMode();
      return true;
    case CM_DESIGNHITTEST:
      // A nonzero result hands the mouse to the grid at design time, so columns and rows can be
      // sized there.
      Message.Result = IsSizingZone(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)) ? -1 : 0;
      return true;
    default:
      return false;
  }
}

// Scrolling the grid: moving the top-left cell (or the only column by pixels), moving the
// window's pixels, and keeping the two external scroll bars in step with the content.
// A bar that scrolls by cells runs from 0 to 127; one that scrolls a single column by
// pixels runs in pixels.
#include <algorithm>

#include "platform/rtl/NumConv.h"
#include "platform/win/Paint.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Scroll.h"
#include "platform/win/WindowManager.h"
#include "skin/controls/SkinGrids.h"
#include "skin/core/drawing/SPUtils.h"

namespace {

// UpdateScrollAxis sets this range, UpdateScrollPos turns cells into positions and ModifyScrollBar
// turns them back; all three must use the same value.
constexpr Integer GridScrollScale = 127;

// The first parameter of a scroll message: the code with the position in the high word.
WPARAM GridScrollParam(Integer Code, Integer Pos) {
  // Masking keeps each value in its own half: code 4 with position 64 gives 0x00400004, which
  // Dispatch splits again with LOWORD and HIWORD.
  return static_cast<WPARAM>((static_cast<uint32_t>(Pos) & 0xFFFF) << 16 | (static_cast<uint32_t>(Code) & 0xFFFF));
}

// Pixels taken by the cells First..Last-1 of an axis with their lines.
Integer GridCellsSpan(const TGridAxisLayout& A, Integer First, Integer Last) {
  Integer Result = 0;
  for (Integer I = First; I < Last; ++I) Result = CheckedAdd(Result, CheckedAdd(A.CellExtent(I), A.LineWidth));
  return Result;
}

}  // namespace

// Takes the cell as given; ModifyScrollBar limits it before calling.
void TspSkinCustomGrid::MoveTopLeft(Integer ALeft, Integer ATop) {
  if (ALeft == FTopLeft.X && ATop == FTopLeft.Y) return;
  // Pending painting is finished while the old cell still applies. Otherwise outdated pixels would
  // be moved along with the scrolled ones.
  Update();
  const TGridCoord OldTopLeft = FTopLeft;
  FTopLeft = {ALeft, ATop};
  TopLeftMoved(OldTopLeft);
}

// Expects FTopLeft to hold the new cell already and brings bars and window into line with it.
// MoveTopLeft and UpdateScrollRange both end up here.
void TspSkinCustomGrid::TopLeftMoved(TGridCoord OldTopLeft) {
  UpdateScrollPos(true);
  // Without a window there are no pixels to move, but the change is still reported.
  if (!HandleAllocated()) {
    TopLeftChanged();
    return;
  }
  TGridLayout L;
  CalcLayout(L);
  // Distance of one axis, or false when it is more than the scrolling part can show.
  auto Distance = [](const TGridAxisLayout& A, Integer OldFirst, Integer NewFirst, Integer& D) {
    // The same span serves both directions; the sign is added afterwards.
    D = GridCellsSpan(A, std::min(OldFirst, NewFirst), std::max(OldFirst, NewFirst));
    if (D > CheckedSub(A.GridEnd, A.FixedEnd)) return false;
    // Moving on to a later cell shifts the content back: from column 2 to 4 with cells of 20 and
    // lines of 1 the distance is -42.
    if (NewFirst > OldFirst) D = -D;
    return true;
  };
  Integer DX = 0, DY = 0;
  // If either axis moved further than its visible part, none of the old pixels can be reused and
  // the whole grid is repainted.
  if (Distance(L.Horz, OldTopLeft.X, FTopLeft.X, DX) && Distance(L.Vert, OldTopLeft.Y, FTopLeft.Y, DY))
    ScrollLayout(DX, DY, L);
  else
    InvalidateGrid();
  TopLeftChanged();
  // The strip keeps at least the last pixel column: with cells ending at 300 in a width of 300 it
  // starts at 299.
  const Integer StripLeft = std::min(L.Horz.GridEnd, Width() - 1);
  if (FIndex >= 0 && (FTransparent || BGPicture)) {
    // The background stays where it is while the cells move over it.
    const TRect Client = ClientRect();
    // ScrollWindowEx has moved the backdrop together with the cells, so the whole scrolled body is
    // painted again, and the strip only needs the height of the fixed rows.
    const TRect Body{L.Horz.FixedEnd, L.Vert.FixedEnd, Client.Right, Client.Bottom};
    InvalidateRect(Handle(), &Body, true);
    const TRect Strip{StripLeft, 0, Width(), L.Vert.FixedEnd};
    InvalidateRect(Handle(), &Strip, true);
  } else {
    const TRect Strip{StripLeft, 0, Width(), Height()};
    InvalidateRect(Handle(), &Strip, true);
  }
}

// Fixed rows follow sideways movement and fixed columns follow vertical movement; the corner of
// fixed cells never moves.
void TspSkinCustomGrid::ScrollLayout(Integer DX, Integer DY, const TGridLayout& L) {
  const UINT Flags = SW_INVALIDATE | (FDefaultDrawing ? 0 : SW_ERASE);
  // No right-to-left mode: the areas are never mirrored.
  auto Move = [&](Integer X, Integer Y, const TRect& Area) {
    // The same rectangle limits source and target, so pixels cannot slide over the fixed cells.
    // What is uncovered becomes invalid and is painted later.
    ScrollWindowEx(Handle(), X, Y, &Area, &Area, nullptr, nullptr, Flags);
  };
  // Movement along one axis takes the matching fixed band along in a single call. A diagonal one
  // needs three, as the two bands and the body each move differently.
  if (DY == 0)
    Move(DX, 0, {L.Horz.FixedEnd, 0, L.Horz.GridExtent - 1, L.Vert.GridExtent});
  else if (DX == 0)
    Move(0, DY, {0, L.Vert.FixedEnd, L.Horz.GridExtent, L.Vert.GridExtent});
  else {
    Move(DX, 0, {L.Horz.FixedEnd, 0, L.Horz.GridExtent - 1, L.Vert.FixedEnd});
    Move(0, DY, {0, L.Vert.FixedEnd, L.Horz.FixedEnd, L.Vert.GridExtent});
    Move(DX, DY, {L.Horz.FixedEnd, L.Vert.FixedEnd, L.Horz.GridExtent, L.Vert.GridExtent});
  }
  // The selected row is painted afresh, since its look spans the row and does not simply travel
  // with the moved pixels.
  if (FOptions.Contains(goRowSelect)) InvalidateGridRect(Selection());
}

// For moves that leave FTopLeft alone, such as a change of FColOffset.
void TspSkinCustomGrid::ScrollData(Integer DX, Integer DY) {
  TGridLayout L;
  CalcLayout(L);
  ScrollLayout(DX, DY, L);
}

// Turns a scroll request into a new pixel offset for a single column or a new top-left cell,
// limits it, and does nothing more if it equals the current one.
void TspSkinCustomGrid::ModifyScrollBar(Integer ScrollBar, Integer ScrollCode, Integer Pos, Boolean) {
  // No right-to-left mode: requests always run in reading order.
  constexpr Integer Factor = 1;
  if (Visible() && CanFocus() && TabStop() && !ComponentState().Contains(csDesigning)) SetFocus();
  TGridLayout L;
  CalcLayout(L);
  const Boolean Tracking = FOptions.Contains(goThumbTracking);
  // One column cannot be scrolled by cells, so its content is shifted by pixels; a line step is
  // the width of a zero, a page the visible space.
  if (ScrollBar == SB_HORZ && FColCount == 1) {
    const Integer W = GetColWidths(L.Horz.FirstGridCell);
    const Integer Space = CheckedSub(ClientWidth(), L.Horz.FixedEnd);
    const Integer C = Canvas()->TextWidth("0");
    Integer NewOffset = FColOffset;
    switch (ScrollCode) {
      case SB_LINEUP: NewOffset = CheckedSub(FColOffset, C * Factor); break;
      case SB_LINEDOWN: NewOffset = CheckedAdd(FColOffset, C * Factor); break;
      case SB_PAGEUP: NewOffset = CheckedSub(FColOffset, Space * Factor); break;
      case SB_PAGEDOWN: NewOffset = CheckedAdd(FColOffset, Space * Factor); break;
      case SB_THUMBPOSITION: NewOffset = Pos; break;
      case SB_THUMBTRACK:
        // Without thumb tracking the offset stays as it is, and the method returns at the
        // comparison below.
        if (Tracking) NewOffset = Pos;
        break;
      case SB_TOP: NewOffset = 0; break;
      // The end is reached when the column's right edge meets the client's: width 500 in a space
      // of 300 gives 200.
      case SB_BOTTOM: NewOffset = CheckedSub(W, Space); break;
      default: break;
    }
    // A column narrower than the space has nowhere to go.
    NewOffset = std::clamp(NewOffset, 0, std::max(0, CheckedSub(W, Space)));
    // This also ends the mutual calls with UpdateScrollPos, which may request an offset from here.
    if (NewOffset == FColOffset) return;
    const Integer OldOffset = FColOffset;
    FColOffset = NewOffset;
    // A growing offset moves the pixels left: from 30 to 50 gives -20.
    ScrollData(CheckedSub(OldOffset, NewOffset), 0);
    InvalidateGridRect({0, 0, 0, FFixedRows});
    Update();
    UpdateScrollPos(true);
    return;
  }
  const TGridCoord Max = CalcMaxTopLeft({FColCount - 1, FRowCount - 1}, L);
  TGridCoord New = FTopLeft;
  // Gives the wanted cell without limiting it; the limits follow after the loops. PageBack is the
  // number of cells to go back for a page.
  auto CellValue = [&](const TGridAxisLayout& A, Integer V, Integer Min, Integer AMax, Integer PageBack) {
    switch (ScrollCode) {
      case SB_LINEUP: return CheckedSub(V, Factor);
      case SB_LINEDOWN: return CheckedAdd(V, Factor);
      case SB_PAGEUP: return CheckedSub(V, std::max(PageBack, 1) * Factor);
      // The last fully visible cell becomes the first: with 5 to 12 in view the step is 7. At
      // least one cell is moved, even if a single one fills the view.
      case SB_PAGEDOWN: return CheckedAdd(V, std::max(CheckedSub(A.LastFullVisibleCell, A.FirstGridCell), 1) * Factor);
      // Position 64 with cells from 1 to 51 gives 64 * 50 / 127, rounded to 25, and so cell 26.
      case SB_THUMBPOSITION: return CheckedAdd(Min, MulDiv(Pos, CheckedSub(AMax, Min), GridScrollScale));
      case SB_THUMBTRACK:
        return Tracking ? CheckedAdd(Min, MulDiv(Pos, CheckedSub(AMax, Min), GridScrollScale)) : V;
      case SB_TOP: return Min;
      case SB_BOTTOM: return AMax;
      default: return V;
    }
  };
  // The first cell to show so that the current top-left cell comes last; its distance from the
  // current first cell is the page back.
  const TGridCoord PageStart = CalcMaxTopLeft(FTopLeft, L);
  if (ScrollBar == SB_HORZ) {
    Integer Old;
    // Repeats the request while it lands on a hidden column. A thumb position yields the same
    // column again, which ends the loop, and the first and last allowed columns end it too.
    do {
      Old = New.X;
      New.X = CellValue(L.Horz, New.X, FFixedCols, Max.X, CheckedSub(L.Horz.FirstGridCell, PageStart.X));
    } while (New.X != Old && New.X > FFixedCols && New.X < Max.X && GetColWidths(New.X) <= 0);
  } else {
    Integer Old;
    do {
      Old = New.Y;
      New.Y = CellValue(L.Vert, New.Y, FFixedRows, Max.Y, CheckedSub(L.Vert.FirstGridCell, PageStart.Y));
    } while (New.Y != Old && New.Y > FFixedRows && New.Y < Max.Y && GetRowHeights(New.Y) <= 0);
  }
  // The lower limit is applied last, so the fixed cells win if the maximum lies below them.
  New.X = std::max(FFixedCols, std::min(Max.X, New.X));
  New.Y = std::max(FFixedRows, std::min(Max.Y, New.Y));
  if (!(New == FTopLeft)) MoveTopLeft(New.X, New.Y);
}

// Carries the grid's state over to the bars. A single column's offset is the bar's position in
// pixels; otherwise the cell is scaled.
void TspSkinCustomGrid::UpdateScrollPos(Boolean UpdateVert) {
  if (!HandleAllocated()) return;
  TGridLayout L;
  CalcLayout(L);
  const TGridCoord Max = CalcMaxTopLeft({FColCount - 1, FRowCount - 1}, L);
  // No right-to-left mode: positions are never reversed.
  if (FColCount == 1) {
    const Integer W = GetColWidths(L.Horz.FirstGridCell);
    const Integer Space = CheckedSub(ClientWidth(), L.Horz.FixedEnd);
    // Width 500, offset 250 and space 300 leave only 250 in view, so offset 200 is requested.
    // ModifyScrollBar calls this method again after the change, and that call sets the bar.
    if (FColOffset > 0 && CheckedSub(W, FColOffset) < Space)
      // The column's end came inside the client: pull the offset back.
      ModifyScrollBar(SB_HORZ, SB_THUMBPOSITION, CheckedSub(W, Space), true);
    else if (FHScrollBar)
      FHScrollBar->SimplySetPosition(FColOffset);
  } else if (FHScrollBar)
    FHScrollBar->SimplySetPosition(
        MulDiv(CheckedSub(FTopLeft.X, FFixedCols), GridScrollScale, CheckedSub(Max.X, FFixedCols)));
  // Reverses the scaling in ModifyScrollBar: cell 26 of 1 to 51 gives 25 * 127 / 50, rounded to
  // 64, and 64 leads back to 26.
  if (FVScrollBar && UpdateVert)
    FVScrollBar->SimplySetPosition(
        MulDiv(CheckedSub(FTopLeft.Y, FFixedRows), GridScrollScale, CheckedSub(Max.Y, FFixedRows)));
}

// Sets one bar's range and steps for the given client size. Visibility is only reported through
// Change and Show, because UpdateScrollRange switches the bars after both axes are settled.
void TspSkinCustomGrid::UpdateScrollAxis(Boolean Horz, Integer AvailW, Integer AvailH, TGridCoord OldTopLeft,
                                         Boolean& Flushed, Boolean& Change, Boolean& Show) {
  TspSkinScrollBar* Bar = Horz ? FHScrollBar : FVScrollBar;
  TGridLayout L;
  CalcLayoutXY(L, AvailW, AvailH);
  const TGridCoord Max = CalcMaxTopLeft({FColCount - 1, FRowCount - 1}, L);
  const Integer Fixed = Horz ? FFixedCols : FFixedRows;
  const Integer AxisMax = Horz ? Max.X : Max.Y;
  // There is something to scroll only if the last useful top-left cell lies beyond the fixed ones.
  if (Fixed < AxisMax) {
    if (Bar) {
      Bar->SetRange(0, GridScrollScale, Bar->Position(), 0);
      const Integer Count = Horz ? FColCount : FRowCount;
      const Integer Shown = Horz ? VisibleColCount() : VisibleRowCount();
      const Integer N = std::max(CheckedSub(CheckedSub(Count, Shown), Fixed), 1);
      // Spreads the range over the cells out of view: 50 cells, 10 shown and 1 fixed leave 39, so
      // a step is 127 / 39 = 3. With more than 127 the division gives 0, hence the minimum of 1.
      const Integer Step = std::max(GridScrollScale / N, 1);
      Bar->SetSmallChange(Step);
      Bar->SetLargeChange(Step);
      if (!Bar->Visible()) Change = Show = true;
    }
  } else if (Bar) {
    Bar->SetRange(0, 0, 0, 0);
    if (Bar->Visible()) {
      Change = true;
      Show = false;
    }
  }
  // After cells were removed or the window grew, the old top-left cell can lie past the maximum
  // and is pulled back.
  if (AxisMax < (Horz ? OldTopLeft.X : OldTopLeft.Y)) {
    // Pending painting must finish before the first change of FTopLeft; the shared flag keeps the
    // second axis from doing it again with a half-changed position.
    if (!Flushed) Update();
    Flushed = true;
    (Horz ? FTopLeft.X : FTopLeft.Y) = AxisMax;
  }
}

// Works out ranges first, then moves the content, then shows or hides the bars, and last realigns
// the parent.
void TspSkinCustomGrid::UpdateScrollRange(Boolean UpdateVert) {
  // The flag keeps out nested calls, which arrive when switching a bar or realigning changes the
  // grid's size.
  if (!HandleAllocated() || !IsWindowVisible(Handle()) || FInCheckScrollBars) return;
  Boolean HChange = false, HShow = false, VChange = false, VShow = false, Flushed = false;
  Integer AvailW = ClientWidth();
  Integer AvailH = ClientHeight();
  const TGridCoord OldTopLeft = FTopLeft;
  auto HorzStep = [&] {
    if (FColCount != 1) {
      UpdateScrollAxis(true, AvailW, AvailH, OldTopLeft, Flushed, HChange, HShow);
      return;
    }
    // A column of 500 in a client of 300 gives a range of 200 pixels.
    const Integer Max = std::max(CheckedSub(GetColWidths(0), ClientWidth()), 0);
    if (!FHScrollBar) return;
    if (Max < 1) {
      // Hidden, as the other grids' bars are with nothing to scroll: left with its old range it would scroll nothing.
      if (FHScrollBar->Visible()) {
        HChange = true;
        HShow = false;
      }
      return;
    }
    FHScrollBar->SetRange(0, Max, FHScrollBar->Position(), 0);
    Integer N = FColCount - VisibleColCount() - FFixedCols;
    if (N == 0) N = 1;
    Integer Step = Max / N;
    if (Step == 0) Step = 1;
    FHScrollBar->SetSmallChange(Step);
    FHScrollBar->SetLargeChange(Step);
    if (!FHScrollBar->Visible()) HChange = HShow = true;
  };
  HorzStep();
  AvailH = ClientHeight();
  if (UpdateVert) UpdateScrollAxis(false, AvailW, AvailH, OldTopLeft, Flushed, VChange, VShow);
  // The horizontal result depends on the client width, so it is worked out again if that changed
  // in the meantime.
  if (ClientWidth() != AvailW) {
    AvailW = ClientWidth();
    HorzStep();
  }
  UpdateScrollPos(true);
  // FTopLeft was changed directly by UpdateScrollAxis, so the move of the pixels and its
  // notification are made up for here.
  if (!(FTopLeft == OldTopLeft)) TopLeftMoved(OldTopLeft);
  FInCheckScrollBars = true;
  try {
    // Change is set only for a bar that exists, so the pointer needs no test.
    if (VChange) FVScrollBar->SetVisible(VShow);
    if (HChange) FHScrollBar->SetVisible(HShow);
  } catch (...) {
    // A flag left set would make every later call return at once.
    FInCheckScrollBars = false;
    throw;
  }
  FInCheckScrollBars = false;
  if (FHScrollBar && FVScrollBar && FHScrollBar->Both() != FVScrollBar->Visible())
    FHScrollBar->SetBoth(FVScrollBar->Visible());
  // In an aligned grid a bar that appears or goes changes the room left, so the parent lays out
  // its controls again, with the flag set against nested calls.
  if (Align() != alNone && (HChange || VChange) && Parent()) {
    FInCheckScrollBars = true;
    try {
      Parent()->Realign();
      Invalidate();
    } catch (...) {
      FInCheckScrollBars = false;
      throw;
    }
    FInCheckScrollBars = false;
  }
}

// Takes the member itself by reference, so the link is cleared for the caller.
void TspSkinCustomGrid::DetachScrollBar(TspSkinScrollBar*& Bar) {
  if (!Bar) return;
  // The bar outlives its link: its events must no longer reach the grid (unless it
  // serves the other axis as well).
  if (FHScrollBar != FVScrollBar) {
    Bar->OnChange = Bar->OnLastChange = Bar->OnUpButtonClick = Bar->OnDownButtonClick = Bar->OnPageUp =
        Bar->OnPageDown = nullptr;
    Bar->RemoveFreeNotification(this);
  }
  Bar = nullptr;
}

// Replaces the bar of one axis and wires its events to scroll messages for the grid. Passing null
// only detaches the old one.
void TspSkinCustomGrid::AttachScrollBar(TspSkinScrollBar* Bar, Boolean Horz) {
  TspSkinScrollBar*& Slot = Horz ? FHScrollBar : FVScrollBar;
  if (Slot != Bar) DetachScrollBar(Slot);
  Slot = Bar;
  if (Bar) {
    // Asks to be told when the bar is destroyed, so that Notification can clear the pointer.
    Bar->FreeNotification(this);
    Bar->SetEnabled(true);
    // Starts hidden; the range check at the end shows it if there is something to scroll.
    Bar->SetVisible(false);
    const UINT Msg = Horz ? WM_HSCROLL : WM_VSCROLL;
    // Bar events take the same path as real scroll messages, through Dispatch to ModifyScrollBar,
    // and are dropped while the grid has no window.
    auto Send = [this, Msg](Integer Code, Integer Pos) {
      if (HandleAllocated()) SendMessage(Handle(), Msg, GridScrollParam(Code, Pos), 0);
    };
    auto PositionEvent = [Bar, Send](TObject*) { Send(SB_THUMBPOSITION, Bar->Position()); };
    // The option is read at this moment only; the handlers do not follow a later change of it.
    const Boolean OnEveryChange = !Horz && FOptions.Contains(goThumbTracking);
    // Exactly one of the two events gets the handler, so a change is not sent twice.
    Bar->OnChange = OnEveryChange ? TNotifyEvent(PositionEvent) : TNotifyEvent();
    Bar->OnLastChange = OnEveryChange ? TNotifyEvent() : TNotifyEvent(PositionEvent);
    if (Horz) {
      // The horizontal buttons step the bar first and scroll to its new position.
      Bar->OnUpButtonClick = [Bar, Send](TObject*) {
        // Up means a higher position here, the same sense in which the vertical up button sends
        // SB_LINEDOWN.
        Bar->SetPosition(Bar->Position() + Bar->SmallChange());
        Send(SB_THUMBPOSITION, Bar->Position());
      };
      Bar->OnDownButtonClick = [Bar, Send](TObject*) {
        Bar->SetPosition(Bar->Position() - Bar->SmallChange());
        Send(SB_THUMBPOSITION, Bar->Position());
      };
    } else {
      Bar->OnUpButtonClick = [Bar, Send](TObject*) { Send(SB_LINEDOWN, Bar->Position()); };
      Bar->OnDownButtonClick = [Bar, Send](TObject*) { Send(SB_LINEUP, Bar->Position()); };
    }
    // Page requests ignore the position, so 0 is sent.
    Bar->OnPageUp = [Send](TObject*) { Send(SB_PAGEUP, 0); };
    Bar->OnPageDown = [Send](TObject*) { Send(SB_PAGEDOWN, 0); };
  }
  UpdateScrollRange(true);
}

void TspSkinCustomGrid::SetHScrollBar(TspSkinScrollBar* Value) { AttachScrollBar(Value, true); }
void TspSkinCustomGrid::SetVScrollBar(TspSkinScrollBar* Value) { AttachScrollBar(Value, false); }

void TspSkinCustomGrid::Notification(TComponent* AComponent, TOperation Operation) {
  TspSkinControl::Notification(AComponent, Operation);
  // Clears only the links to a component being removed; one bar serving both axes is cleared in
  // both places.
  if (Operation != opRemove) return;
  if (AComponent == FHScrollBar) FHScrollBar = nullptr;
  if (AComponent == FVScrollBar) FVScrollBar = nullptr;
  if (AComponent == FInplaceEdit) FInplaceEdit = nullptr;
}

void TspSkinCustomGrid::WMPaint(TWMPaint& Message) {
  TspSkinControl::WMPaint(Message);
  // The check follows the painting, so a change of content that caused a repaint also reaches the
  // bars.
  if (!FInCheckScrollBars && HandleAllocated()) UpdateScrollRange(true);
}

void TspSkinCustomGrid::Dispatch(TMessage& Message) {
  // Keyboard and mouse handling come first, and a message they report as handled goes no further.
  if (KeyboardMessage(Message) || MouseMessage(Message)) return;
  switch (Message.Msg) {
    case WM_HSCROLL:
    case WM_VSCROLL:
      // The message carries the code in the low word and the position in the high word, as
      // GridScrollParam packs them.
      ModifyScrollBar(Message.Msg == WM_HSCROLL ? SB_HORZ : SB_VERT, LOWORD(Message.WParam),
                      HIWORD(Message.WParam), true);
      Message.Result = 0;
      return;
    case WM_SIZE:
      // The base class goes first, so the range below is worked out from the new size.
      TspSkinControl::Dispatch(Message);
      // No right-to-left mode, which would repaint here too.
      if (FIndex < 0 && FOptions.Contains(goRowSelect)) Invalidate();
      UpdateScrollRange(true);
      return;
    case CM_VISIBLECHANGED:
      TspSkinControl::Dispatch(Message);
      // Showing the grid shows both bars at first; the check after the next painting hides one
      // with nothing to scroll.
      if (FHScrollBar) FHScrollBar->SetVisible(Visible());
      if (FVScrollBar) FVScrollBar->SetVisible(Visible());
      return;
    default:
      TspSkinControl::Dispatch(Message);
  }
}

// Painting the grid: the skin's background picture or the backdrop of a transparent grid,
// the lines of the four areas in batched strokes, every visible cell's background (system
// colours or the skin's cell pictures) handed on to DrawCell, the focus frames and the
// space outside the cells.
#include <algorithm>
#include <vector>

#include "platform/rtl/NumConv.h"
#include "platform/win/Focus.h"
#include "platform/win/Gdi.h"
#include "platform/win/WindowManager.h"
#include "skin/controls/SkinGrids.h"
#include "skin/core/data/SkinData.h"

namespace {

// All three channels are equal, so the comparison in Paint holds whichever byte order the colour
// value uses.
constexpr COLORREF GridSilverRgb = 0xC0C0C0;
constexpr TColor GridGreyLines = 0x808080;

// A GDI pen selected into a device context for one batch of strokes.
class TGridStrokePen {
 public:
  // Wide lines use a geometric pen with flat ends, so a stroke stops at its end points instead of
  // reaching into the neighbouring area. A one-pixel line manages with a plain pen.
  TGridStrokePen(HDC Dc, Integer Width, TColor Color) : FDc(Dc) {
    const COLORREF Rgb = ColorToRGB(Color);
    if (Width > 1) {
      LOGBRUSH Brush{};
      Brush.lbStyle = BS_SOLID;
      Brush.lbColor = Rgb;
      FPen = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_MITER, static_cast<DWORD>(Width),
                          &Brush, 0, nullptr);
    } else
      FPen = CreatePen(PS_SOLID, Width, Rgb);
    // The previous pen is kept because GDI wants it back in the device context before the new one
    // can be deleted.
    FOld = SelectObject(FDc, FPen);
  }
  ~TGridStrokePen() {
    // Deselecting comes first: a pen that is still selected cannot be deleted and would leak.
    SelectObject(FDc, FOld);
    DeleteObject(FPen);
  }
  // A copy would restore and delete the same pen a second time.
  TGridStrokePen(const TGridStrokePen&) = delete;
  TGridStrokePen& operator=(const TGridStrokePen&) = delete;

 private:
  HDC FDc;
  HPEN FPen = nullptr;
  HGDIOBJ FOld = nullptr;
};

}  // namespace

// Inside a form the form's active control decides, without asking where the keyboard focus is.
// Only a grid without a form asks Windows, and then a focused child window counts as the grid
// itself.
Boolean TspSkinCustomGrid::IsActiveControl() {
  if (TCustomForm* Form = GetParentForm(this)) return Form->ActiveControl() == this;
  if (!HandleAllocated()) return false;
  const HWND Focus = GetFocus();
  return Focus != nullptr && (Focus == Handle() || IsChild(Handle(), Focus));
}

// Works from back to front: backdrop, lines, cells, the row's focus frame, then the space outside
// the cells. With no width or height nothing is drawn.
void TspSkinCustomGrid::Paint() {
  if (Width() <= 0 || Height() <= 0) return;
  // FIndex is read after this call; zero or more selects skin drawing, a negative value the system
  // colours.
  GetSkinData();
  // No right-to-left mode: the canvas is never mirrored.
  const Boolean Skinned = FIndex >= 0;
  // Transparency wins over the background picture. An opaque grid without a picture paints nothing
  // here and relies on the fills further down.
  if (Skinned && BGPicture && !FTransparent)
    DrawBGPicture();
  else if (FTransparent) {
    auto ParentImage = CreateOwned<TBitmap>();
    SetParentImage(ParentImage.get());
    Canvas()->Draw(0, 0, ParentImage.get());
  }
  // One state serves the whole pass: the layout, the selection and the stroke buffers are prepared
  // here and reused by the four DrawLines and four DrawCells calls, so lines and cells agree on
  // their places.
  GridPaintState S;
  CalcLayout(S.L);
  if (S.L.Horz.LineWidth > 0 || S.L.Vert.LineWidth > 0) {
    // A silver grid gets grey lines whatever the skin or the grid's own line colour says;
    // otherwise the skin's colour comes before the grid's.
    S.LineColor = ColorToRGB(Color()) == GridSilverRgb ? GridGreyLines : Skinned ? LinesColor : FGridLineColor;
    // Upper limit for the strokes of one area, taken from the longer axis. With last full column
    // 9, left column 3 and one fixed column the columns give 7; if the rows give 11, the limit is
    // 11 + 3 = 14, which means 28 points.
    const Integer MaxStroke =
        CheckedAdd(std::max(CheckedAdd(CheckedSub(S.L.Horz.LastFullVisibleCell, FTopLeft.X), FFixedCols),
                            CheckedAdd(CheckedSub(S.L.Vert.LastFullVisibleCell, FTopLeft.Y), FFixedRows)),
                   3);
    S.MaxStroke = std::max(MaxStroke, 0);
    S.Points.resize(static_cast<size_t>(S.MaxStroke) * 2);
    // Each stroke is a polyline of two points, so the counts are filled once and stay valid for
    // every batch.
    S.Counts.assign(static_cast<size_t>(S.MaxStroke), 2);
    DrawLines(S, FOptions.Contains(goFixedHorzLine), FOptions.Contains(goFixedVertLine), 0, 0,
              {0, 0, S.L.Horz.FixedEnd, S.L.Vert.FixedEnd}, FFixedColor);
    DrawLines(S, FOptions.Contains(goFixedHorzLine), FOptions.Contains(goFixedVertLine), FTopLeft.X, 0,
              {S.L.Horz.FixedEnd, 0, S.L.Horz.GridEnd, S.L.Vert.FixedEnd}, FFixedColor);
    DrawLines(S, FOptions.Contains(goFixedHorzLine), FOptions.Contains(goFixedVertLine), 0, FTopLeft.Y,
              {0, S.L.Vert.FixedEnd, S.L.Horz.FixedEnd, S.L.Vert.GridEnd}, FFixedColor);
    // The scrolling area has its own pair of options and the grid's colour; the three fixed areas
    // share the fixed options and FFixedColor.
    DrawLines(S, FOptions.Contains(goHorzLine), FOptions.Contains(goVertLine), FTopLeft.X, FTopLeft.Y,
              {S.L.Horz.FixedEnd, S.L.Vert.FixedEnd, S.L.Horz.GridEnd, S.L.Vert.GridEnd}, Color());
    S.Points.clear();
    S.Counts.clear();
  }
  S.Sel = Selection();
  // Pixel scrolling moves the start of the scrolled cells to the left: with no fixed columns and
  // an offset of 30, the first cell starts at -30.
  const Integer ScrolledX = CheckedSub(S.L.Horz.FixedEnd, FColOffset);
  DrawCells(S, 0, 0, 0, 0, S.L.Horz.FixedEnd, S.L.Vert.FixedEnd, FFixedColor, {gdFixed});
  DrawCells(S, FTopLeft.X, 0, ScrolledX, 0, S.L.Horz.GridEnd, S.L.Vert.FixedEnd, FFixedColor, {gdFixed});
  DrawCells(S, 0, FTopLeft.Y, 0, S.L.Vert.FixedEnd, S.L.Horz.FixedEnd, S.L.Vert.GridEnd, FFixedColor, {gdFixed});
  DrawCells(S, FTopLeft.X, FTopLeft.Y, ScrolledX, S.L.Vert.FixedEnd, S.L.Horz.GridEnd, S.L.Vert.GridEnd, Color(),
            {});
  const Boolean Designing = ComponentState().Contains(csDesigning);
  // With row selection one frame surrounds the whole selection, so DrawCells leaves out its frame
  // for the single cell. It comes after the cells because their backgrounds would cover it.
  if (!Designing && FOptions.Contains(goRowSelect) && FDefaultDrawing && Focused() && !Skinned) {
    TRect R;
    GridRectToClientRect(S.Sel, R, false);
    DrawSkinFocusRect(Canvas(), R);
  }
  // With a skin picture or a transparent grid the backdrop is already there, and a fill would wipe
  // it out.
  if ((!Skinned || !BGPicture) && !FTransparent) {
    Canvas()->Brush()->SetColor(Skinned ? BGColor : Color());
    // This strip ends at the last row; the one below the cells runs across the full width and so
    // also takes the lower right corner.
    if (S.L.Horz.GridEnd < S.L.Horz.GridExtent)
      Canvas()->FillRect({S.L.Horz.GridEnd, 0, CheckedAdd(S.L.Horz.GridExtent, 1), S.L.Vert.GridEnd});
    if (S.L.Vert.GridEnd < S.L.Vert.GridExtent)
      Canvas()->FillRect({0, S.L.Vert.GridEnd, S.L.Horz.GridExtent, S.L.Vert.GridExtent});
  }
}

// Lines that are switched off are still drawn, in the area's background colour, so the gaps
// between cells get painted. They go first, so that at a crossing the visible lines stay unbroken.
void TspSkinCustomGrid::DrawLines(GridPaintState& S, Boolean DoHorz, Boolean DoVert, Integer ACol, Integer ARow,
                                  const TRect& Bounds, TColor OffColor) {
  // An empty area has to stop here, because DrawAxisLines stores its first stroke before it tests
  // any limit.
  if (Bounds.Left == Bounds.Right || Bounds.Top == Bounds.Bottom) return;
  if (!DoHorz) {
    DrawAxisLines(S, S.L.Vert, ARow, 1, false, Bounds, OffColor);
    DrawAxisLines(S, S.L.Horz, ACol, 0, DoVert, Bounds, OffColor);
  } else {
    DrawAxisLines(S, S.L.Horz, ACol, 0, DoVert, Bounds, OffColor);
    DrawAxisLines(S, S.L.Vert, ARow, 1, true, Bounds, OffColor);
  }
}

// Major is the coordinate that moves from line to line: 0 gives vertical lines at successive x, 1
// horizontal lines at successive y. The bounds go into an array so that Major, Major ^ 1 and an
// offset of 2 pick the start and end on either axis.
void TspSkinCustomGrid::DrawAxisLines(GridPaintState& S, const TGridAxisLayout& Axis, Integer Cell, Integer Major,
                                      Boolean UseOnColor, const TRect& Bounds, TColor OffColor) {
  // Without room for strokes the buffer is empty, and the loop would write its first points past
  // it.
  if (Axis.LineWidth == 0 || S.MaxStroke == 0) return;
  const Integer B[4] = {Bounds.Left, Bounds.Top, Bounds.Right, Bounds.Bottom};
  // No right-to-left mode: a vertical line takes no extra pixel.
  Integer Line = CheckedAdd(CheckedAdd(B[Major], Axis.LineWidth / 2), Axis.CellExtent(Cell));
  const Integer StartMinor = B[Major ^ 1];
  const Integer StopMinor = B[2 + (Major ^ 1)];
  // The limit lies one line width past the area, so the line behind the last cell is included.
  const Integer StopMajor = CheckedAdd(B[2 + Major], Axis.LineWidth);
  Integer Strokes = 0;
  do {
    POINT* P = &S.Points[static_cast<size_t>(Strokes) * 2];
    if (Major == 0) {
      P[0] = {Line, StartMinor};
      P[1] = {Line, StopMinor};
    } else {
      P[0] = {StartMinor, Line};
      P[1] = {StopMinor, Line};
    }
    ++Strokes;
    ++Cell;
    // From the centre of one line to the next is one cell plus one line: cells of 64 and lines of
    // 1 from 0 give 64, then 129.
    Line = CheckedAdd(Line, CheckedAdd(Axis.CellExtent(Cell), Axis.LineWidth));
  } while (Line <= StopMajor && Strokes < S.MaxStroke);
  const HDC Dc = Canvas()->Handle();
  // The pen stays selected until the method returns, so it is in place for the single call that
  // draws the batch.
  TGridStrokePen Pen(Dc, FGridLineWidth, UseOnColor ? S.LineColor : OffColor);
  PolyPolyline(Dc, S.Points.data(), S.Counts.data(), static_cast<DWORD>(Strokes));
}

// Walks one area row by row from its first cell and stops at the area's edge or after the grid's
// last cell, whichever comes first. A cell cut by the edge is still drawn.
void TspSkinCustomGrid::DrawCells(GridPaintState& S, Integer ACol, Integer ARow, Integer StartX, Integer StartY,
                                  Integer StopX, Integer StopY, TColor AColor, TGridDrawState IncludeDrawState) {
  const Boolean Designing = ComponentState().Contains(csDesigning);
  const Boolean Active = IsActiveControl();
  const HDC Dc = Canvas()->Handle();
  Integer Row = ARow;
  Integer Top = StartY;
  while (Top < StopY && Row < FRowCount) {
    Integer Col = ACol;
    TRect Where{StartX, Top, 0, CheckedAdd(Top, GetRowHeights(Row))};
    while (Where.Left < StopX && Col < FColCount) {
      Where.Right = CheckedAdd(Where.Left, GetColWidths(Col));
      // Hidden columns and cells outside the clipping region cost no drawing, but the position
      // below still advances past them.
      if (Where.Right > Where.Left && RectVisible(Dc, &Where)) {
        TGridDrawState State = IncludeDrawState;
        const Boolean Focus = Active && Col == FCurrent.X && Row == FCurrent.Y;
        if (Focus) State.Include(gdFocused);
        if (PointInGridRect(Col, Row, S.Sel)) State.Include(gdSelected);
        if (Focus && FOptions.Contains(goEditing) && FEditorMode && !Designing) {
          // The editor covers this cell.
        } else {
          // At design time backgrounds are drawn even if default drawing is off.
          if ((FDefaultDrawing || Designing) && FIndex >= 0) {
            // Only fixed, focused or selected cells have a picture; the others get the skin's
            // plain colour or leave the backdrop visible.
            if (!(State * TGridDrawState{gdSelected, gdFocused, gdFixed}).Empty()) {
              auto B = CreateOwned<TBitmap>();
              // Besides filling the bitmap, this sets the grid canvas's font, which DrawCell then
              // finds ready.
              DrawSkinCell(B.get(), State, Where.Right - Where.Left, Where.Bottom - Where.Top);
              Canvas()->Draw(Where.Left, Where.Top, B.get());
            } else {
              SetSkinCellFont(FontName, FontHeight, FontStyle, FontColor);
              if (!BGPicture && !FTransparent) {
                Canvas()->Brush()->SetColor(BGColor);
                Canvas()->FillRect(Where);
              }
            }
          } else if (FDefaultDrawing || Designing) {
            // Starting from the grid's font for each cell keeps the highlight text colour of a
            // selected cell from carrying over to the next.
            Canvas()->SetFont(Font());
            // The focused cell is left unhighlighted within a selection unless an option asks for
            // it or whole rows are selected.
            if (State.Contains(gdSelected) &&
                (!Focus || FOptions.Contains(goDrawFocusSelected) || FOptions.Contains(goRowSelect))) {
              Canvas()->Brush()->SetColor(clHighlight);
              Canvas()->Font()->SetColor(clHighlightText);
              Canvas()->FillRect(Where);
            } else if (!(FTransparent && !State.Contains(gdFixed))) {
              Canvas()->Brush()->SetColor(AColor);
              Canvas()->FillRect(Where);
              if (State.Contains(gdFixed)) Draw3DFrame(Canvas(), Where, clBtnHighlight, clBtnShadow);
            }
          }
          // Runs with default drawing off as well; then, outside design mode, no background has
          // been painted for the cell.
          DrawCell(Col, Row, Where, State);
          if (FIndex < 0 && FDefaultDrawing && !Designing && Focus &&
              !(FOptions.Contains(goEditing) && FOptions.Contains(goAlwaysShowEditor)) &&
              !FOptions.Contains(goRowSelect))
            DrawSkinFocusRect(Canvas(), Where);  // never mirrored: no right-to-left mode
        }
      }
      Where.Left = CheckedAdd(Where.Right, S.L.Horz.LineWidth);
      ++Col;
    }
    Top = CheckedAdd(Where.Bottom, S.L.Vert.LineWidth);
    ++Row;
  }
}

// Tiles from the top left corner. The inclusive limits cover the remainder: width 250 with a
// picture of 100 gives columns 0, 1 and 2, reaching 300. The caller checks that there is a
// picture.
void TspSkinCustomGrid::DrawBGPicture() {
  const Integer W = BGPicture->Width();
  const Integer H = BGPicture->Height();
  // Also guards the divisions below against zero.
  if (W <= 0 || H <= 0) return;
  for (Integer I = 0; I <= Width() / W; ++I)
    for (Integer J = 0; J <= Height() / H; ++J) Canvas()->Draw(I * W, J * H, BGPicture);
}

void TspSkinCustomGrid::SetSkinCellFont(const String& Name, Integer Height, TFontStyles Style, TColor Color) {
  TFont* F = Canvas()->Font();
  if (FUseSkinFont) {
    F->SetName(Name);
    F->SetHeight(Height);
    F->SetStyle(Style);
    F->SetColor(Color);
  } else {
    // Without the skin's font the grid's own is used, but the text colour still comes from the
    // skin.
    F->Assign(Font());
    F->SetColor(Color);
  }
  TspResourceStrData* Texts = FSD ? FSD->ResourceStrData() : nullptr;
  // Set after both branches, since Assign brings along the charset of the grid's font.
  F->SetCharset(Texts ? Texts->CharSet() : Font()->Charset());
}

void TspSkinCustomGrid::DrawSkinCell(TBitmap* B, TGridDrawState DrawState, Integer AWidth, Integer AHeight) {
  // With the skin's cell height the bitmap is not sized here, so it stays empty if Compose finds
  // nothing to copy.
  if (!FUseSkinCellHeight) B->SetSize(AWidth, AHeight);
  // One cell picture of the skin with its unstretched ends and text area.
  auto Compose = [&](const TRect& R, Integer LeftOffset, Integer RightOffset, const TRect& TextRect,
                     Boolean Stretch) {
    // No picture (or an empty part of it): nothing to copy, the bitmap stays as made.
    if (!Picture || IsNullRect(R)) return;
    if (FUseSkinCellHeight)
      CreateHSkinImage(LeftOffset, RightOffset, B, Picture, R, AWidth, AHeight, Stretch);
    else
      CreateStretchSkinImage(B, Picture, R,
                             Rect(LeftOffset, TextRect.Top, RectWidth(R) - RightOffset, TextRect.Bottom), true);
  };
  // Fixed comes before focused, focused before selected. With row selection the selected cells
  // share the focused picture and font colour, so the row looks uniform.
  if (DrawState.Contains(gdFixed)) {
    Compose(FixedCellRect, FixedCellLeftOffset, FixedCellRightOffset, FixedCellTextRect, FixedCellStretchEffect);
    SetSkinCellFont(FixedFontName, FixedFontHeight, FixedFontStyle, FixedFontColor);
  } else if (DrawState.Contains(gdFocused) || FOptions.Contains(goRowSelect)) {
    Compose(FocusCellRect, CellLeftOffset, CellRightOffset, CellTextRect, CellStretchEffect);
    SetSkinCellFont(FontName, FontHeight, FontStyle, FocusFontColor);
  } else {
    Compose(SelectCellRect, CellLeftOffset, CellRightOffset, CellTextRect, CellStretchEffect);
    SetSkinCellFont(FontName, FontHeight, FontStyle, SelectFontColor);
  }
  // A bitmap left empty has no area for a frame, and with row selection single cells get none.
  if (ShowFocus && DrawState.Contains(gdFocused) && !FOptions.Contains(goRowSelect) && FIndex >= 0 &&
      B->Width() > 0 && B->Height() > 0) {
    TCanvas* C = B->Canvas();
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(FSD->SkinColors()->cBtnFace());
    DrawSkinFocusRect(C, Rect(0, 0, B->Width(), B->Height()));
    C->Brush()->SetStyle(bsClear);
  }
}

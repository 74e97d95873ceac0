// The profile chooser: its controls, following the mouse across the profiles with a delay,
// drawing both lists, and applying the clicked format.
#include "app/profilechoosing.h"

#include <algorithm>
#include <cmath>

#include "app/FormShape.h"
#include "platform/rtl/NumConv.h"
#include "platform/win/DrawText.h"
#include "platform/win/Gdi.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/PopupPlace.h"
#include "platform/win/Messages.h"
#include "skin/controls/SkinCtrls.h"
#include "skin/controls/SkinGrids.h"
#include "skin/core/drawing/SPUtils.h"
#include "skin/forms/FormSkin.h"

namespace vantrel::app {

namespace {

// The right edge of the format list, where its bar ends.
constexpr Integer ChooserBarRight = 498;

// Posted to the pop-up when a cell could not be drawn: reported once the paint has ended.
constexpr UINT CM_ChooserDrawFailed = WM_USER + 0x61;

// Builds a one-column grid without fixed cells, owned by Form and empty until FormShow sets its
// row count. Both lists come from here, so they share one set of drawing and selection options.
TspSkinStringGrid* PlaceChooserGrid(Tproform* Form, const char* Name, Integer X, Integer Y,
                                    Integer W, Integer H, Integer RowHeight) {
  auto* G = ::Create<TspSkinStringGrid>(Form);
  G->SetName(Name);
  G->SetParent(Form);
  G->SetBounds(X, Y, W, H);
  G->SetFixedCols(0);
  G->SetFixedRows(0);
  G->SetColCount(1);
  // The single column is as wide as the grid, so the cell rectangle given to the draw handlers
  // spans the list and their offsets count from its edges.
  G->SetColWidths(0, W);
  // The rows keep their own height under a skin.
  G->SetUseSkinCellHeight(false);
  G->SetDefaultRowHeight(RowHeight);
  G->SetOptions({goRowSelect});
  // With default drawing off the grid paints no background, text or selection of its own. The
  // OnDrawCell handlers must therefore fill the whole cell before drawing on it.
  G->SetDefaultDrawing(false);
  G->SetRowCount(0);
  return G;
}

// A right-pointing black arrow, 9 x 15, on white.
void DrawChooserArrow(TPicture* Picture) {
  TBitmap Arrow;
  Arrow.SetSize(9, 15);
  TCanvas* C = Arrow.Canvas();
  C->Brush()->SetColor(clWhite);
  C->FillRect(Rect(0, 0, 9, 15));
  C->Brush()->SetColor(clBlack);
  // Column Col is black from row Col up to row 15 - Col: column 0 gets 15 pixels, column 7 just
  // the pixel at row 7. Column 8 stays white, as its rectangle would be inverted (8 to 7).
  for (Integer Col = 0; Col < 8; ++Col) C->FillRect(Rect(Col, Col, Col + 1, 15 - Col));
  Picture->Assign(&Arrow);
}

// The icon named ID; nullptr when the catalogue has none of that name. The first icon
// in its place would picture another format: a row without an icon of its own shows none.
const TProfileIcon* ChooserIcon(const std::vector<TProfileIcon>& Icons, const String& ID, bool IgnoreCase) {
  // A negative index means not found. The returned pointer refers to an element inside Icons, so
  // it must not be kept across a change to that vector.
  const Integer Found = FindProfileIcon(Icons, ID, IgnoreCase);
  return Found >= 0 ? &Icons[static_cast<size_t>(Found)] : nullptr;
}

// Draws Icon centred on (X, Y): half its size rounded half to even. No icon draws nothing.
void DrawChooserIcon(TCanvas* C, const TProfileIcon* Icon, Integer X, Integer Y) {
  if (!Icon) return;
  // A null Icon is a normal case and returns above, but an icon without a graphic is an error. The
  // exception ends up in the catch of the cell being drawn, which blanks that cell and reports.
  TGraphic* G = Icon->Picture ? Icon->Picture->Graphic() : nullptr;
  if (!G) throw Exception("The icon " + Icon->ID + " has no picture");
  // Under the default rounding mode, nearbyint takes a half to the even neighbour: a size of 25
  // gives 12.5 and so 12, a size of 27 gives 13.5 and so 14.
  const auto Half = [](Integer Size) { return static_cast<Integer>(std::nearbyint(Size / 2.0)); };
  C->Draw(X - Half(G->Width()), Y - Half(G->Height()), G);
}

// The brush is cleared so that the text leaves the band behind it intact, and made solid again for
// the next FillRect. DT_NOPREFIX keeps an ampersand in a title as a character instead of
// underlining the one after it.
void DrawChooserText(TCanvas* C, const String& Text, TRect R, UINT Format) {
  C->Brush()->SetStyle(bsClear);
  DrawText(C->Handle(), Text, -1, &R, Format | DT_NOPREFIX);
  C->Brush()->SetStyle(bsSolid);
}

}  // namespace

Tproform::Tproform(TComponent* AOwner) : TForm(AOwner) {
  spFormSkin1 = ShapeForm(*this, {"", bsNone, 500, 470, poDesigned});
  Shape1 = ::Create<TShape>(this);
  Shape1->SetName("Shape1");
  Shape1->SetParent(this);
  Shape1->SetAlign(alClient);
  Shape2 = ::Create<TShape>(this);
  Shape2->SetName("Shape2");
  Shape2->SetParent(this);
  // The divider takes the one pixel column left between the lists: the profile grid covers 1 to
  // 146 and the format grid starts at 148.
  Shape2->SetBounds(147, 0, 1, 470);
  spSkinScrollBar1 = ::Create<TspSkinScrollBar>(this);
  spSkinScrollBar1->SetName("spSkinScrollBar1");
  spSkinScrollBar1->SetKind(sbVertical);
  // A bar made vertical at run time keeps the horizontal bar's look and height unless told.
  spSkinScrollBar1->SetSkinDataName("vscrollbar");
  spSkinScrollBar1->SetDefaultHeight(0);
  spSkinScrollBar1->SetParent(this);
  spSkinScrollBar1->SetBounds(482, 4, 16, 465);
  spSkinScrollBar1->SetVisible(false);
  sgProfiles = PlaceChooserGrid(this, "sgProfiles", 1, 5, 146, 464, 25);
  sgFormats = PlaceChooserGrid(this, "sgFormats", 148, 4, 350, 465, 50);
  // The bar covers x 482 to 498, inside the format grid's 148 to 498, and was created before it.
  // Without this call the grid would lie on top of the bar.
  spSkinScrollBar1->BringToFront();
  sgFormats->SetVScrollBar(spSkinScrollBar1);
  imgArrow = ::Create<TImage>(this);
  imgArrow->SetName("imgArrow");
  imgArrow->SetParent(this);
  imgArrow->SetBounds(0, 0, 9, 15);
  // The image is never shown itself. It holds the arrow picture that sgProfilesDrawCell draws into
  // each profile row.
  imgArrow->SetVisible(false);
  DrawChooserArrow(imgArrow->Picture());
  ProfileChangeDelayTimer = ::Create<TTimer>(this);
  ProfileChangeDelayTimer->SetName("ProfileChangeDelayTimer");
  ProfileChangeDelayTimer->SetEnabled(false);
  ProfileChangeDelayTimer->SetInterval(ChooserDelay);

  // Handlers are attached after the controls are built because they reach for sibling controls: a
  // profile move starts the timer, and a format move repaints the profile list.
  OnShow = [this](TObject* S) { FormShow(S); };
  OnClose = [this](TObject* S, TCloseAction& A) { FormClose(S, A); };
  OnDeactivate = [this](TObject* S) { FormDeactivate(S); };
  sgProfiles->OnMouseMove = [this](TObject* S, TShiftState Sh, Integer X, Integer Y) { sgProfilesMouseMove(S, Sh, X, Y); };
  sgProfiles->OnDrawCell = [this](TObject* S, Integer C, Integer R, TRect Rc, TGridDrawState St) {
    sgProfilesDrawCell(S, C, R, Rc, St);
  };
  sgFormats->OnMouseMove = [this](TObject* S, TShiftState Sh, Integer X, Integer Y) { sgFormatsMouseMove(S, Sh, X, Y); };
  sgFormats->OnDrawCell = [this](TObject* S, Integer C, Integer R, TRect Rc, TGridDrawState St) {
    sgFormatsDrawCell(S, C, R, Rc, St);
  };
  sgFormats->OnClick = [this](TObject* S) { sgFormatsClick(S); };
  sgFormats->OnMouseWheelDown = [this](TObject*, TShiftState, TPoint Pos, Boolean& Handled) {
    // One notch scrolls one row, down as 1 and up as -1. Handled is set so that the grid does not
    // scroll a second time by itself.
    sgFormatsWheel(1, Pos);
    Handled = true;
  };
  sgFormats->OnMouseWheelUp = [this](TObject*, TShiftState, TPoint Pos, Boolean& Handled) {
    sgFormatsWheel(-1, Pos);
    Handled = true;
  };
  ProfileChangeDelayTimer->OnTimer = [this](TObject* S) { ProfileChangeDelayTimerTimer(S); };
}

// The bar must get its skin before the last step, which reads the width the skin gave it. A bar 16
// wide starts at 498 - 16 = 482; a wider one grows to the left.
void Tproform::BindSkin(TspSkinData* Data) {
  spFormSkin1->SetSkinData(Data);
  sgProfiles->SetSkinData(Data);
  sgFormats->SetSkinData(Data);
  spSkinScrollBar1->SetSkinData(Data);
  // The skin gives the bar its thickness; it keeps to the format list's right edge.
  spSkinScrollBar1->SetBounds(ChooserBarRight - spSkinScrollBar1->Width(), 4, spSkinScrollBar1->Width(), 465);
}

void Tproform::ShowAtField(const TRect& Field, Integer AHeight) {
  TRect Work{};
  TCustomForm* Near = Application->MainForm();
  // The work area is that of the main window's screen. HandleAllocated is asked first because
  // reading Handle on a form without a window would create one.
  GetMonitorArea(Near && Near->HandleAllocated() ? Near->Handle() : nullptr, true, Work);
  // Above the field where it fits, else below it, else moved onto the screen: a pop-up
  // running off the screen would hide formats no one could reach.
  const TPoint At = vantrel::win::PlacePopup({Width(), AHeight}, Field, Field.Left, true, Work);
  // The bounds are set before Show, so the pop-up appears in place instead of jumping there.
  SetBounds(At.X, At.Y, Width(), AHeight);
  Show();
}

// Reloads both lists from State at each showing, so catalogue or selection changes made while
// hidden are picked up. It also allows one new drawing failure report.
void Tproform::FormShow(TObject*) {
  FDrawFailureReported = false;
  sgProfiles->SetRowCount(0);
  sgFormats->SetRowCount(0);
  sgProfiles->SetRowCount(static_cast<Integer>(State->Profiles.size()));
  const Integer Current = State->CurrentProfileInd;
  // The current index may lie outside the catalogue, for example -1. The format list then gets no
  // rows, and the index is still copied below, which is why sgFormatsClick checks its range again.
  const bool Known = Current >= 0 && Current < static_cast<Integer>(State->Profiles.size());
  sgFormats->SetRowCount(Known ? static_cast<Integer>(State->Profiles[static_cast<size_t>(Current)].Formats.size()) : 0);
  HoveredFormat = State->CurrentFormatInd;
  // Shown and confirmed start equal, so moving over the current profile starts no timer.
  // PendingProfile needs no reset: sgProfilesMouseMove writes it before it starts the timer, the
  // one place where that happens.
  ShownProfile = ConfirmedProfile = Current;
}

void Tproform::FormClose(TObject*, TCloseAction&) { ProfileChangeDelayTimer->SetEnabled(false); }

// Losing activation dismisses the pop-up, as with a drop-down. Focus goes back to the main form
// only if it is visible and enabled, since focusing a hidden or disabled form raises an exception.
void Tproform::FormDeactivate(TObject*) {
  Hide();
  if (TForm* Main = Application->MainForm(); Main && Main != this && Main->Visible() && Main->Enabled())
    Main->SetFocus();
}

// The highlight follows the mouse at once, while the format list waits for the timer. MouseToCell
// gives a row of -1 outside the rows, and that cancels the waiting switch.
void Tproform::sgProfilesMouseMove(TObject*, TShiftState, Integer X, Integer Y) {
  Integer Col = -1, Row = -1;
  sgProfiles->MouseToCell(X, Y, Col, Row);
  if (Row >= 0) {
    PendingProfile = Row;
    // Small movements inside one row do not restart the delay, so a hand that is not quite still
    // counts as resting.
    if (Row != ShownProfile) {
      ShownProfile = Row;
      sgProfiles->Invalidate();
      // Switching the timer off and on starts its interval afresh. Crossing rows 2, 3 and 4 in
      // under 500 ms each therefore lists the formats of row 4 alone.
      ProfileChangeDelayTimer->SetEnabled(false);
      ProfileChangeDelayTimer->SetEnabled(true);
    }
  } else {
    ProfileChangeDelayTimer->SetEnabled(false);
  }
}

// Completes the switch: the pending profile becomes both the highlighted and the confirmed one.
// The row count has to follow, because the two profiles may have different numbers of formats.
void Tproform::ProfileChangeDelayTimerTimer(TObject*) {
  ConfirmedProfile = ShownProfile = PendingProfile;
  sgFormats->SetRowCount(static_cast<Integer>(State->Profiles.at(static_cast<size_t>(ConfirmedProfile)).Formats.size()));
  // The old hover index belonged to the previous profile's list. Keeping it could let a click
  // apply a format the mouse never pointed at.
  HoveredFormat = -1;
  sgFormats->Invalidate();
  sgProfiles->Invalidate();
}

void Tproform::sgFormatsMouseMove(TObject*, TShiftState, Integer X, Integer Y) {
  // Reaching the format list before the delay ends takes the highlight back. With profile 2
  // confirmed, a slanted move across 3 and 4 into the list returns to 2, whose formats are still
  // listed.
  if (ProfileChangeDelayTimer->Enabled()) {
    ShownProfile = ConfirmedProfile;
    sgProfiles->Invalidate();
    ProfileChangeDelayTimer->SetEnabled(false);
  }
  Integer Col = -1, Row = -1;
  sgFormats->MouseToCell(X, Y, Col, Row);
  // Repaints on a change of row, not on each mouse message, which keeps the list from flickering.
  // An empty list gives -1, so it shows no band and takes no click.
  if (Row != HoveredFormat) {
    const bool Empty = ShownProfile < 0 || ShownProfile >= static_cast<Integer>(State->Profiles.size()) ||
                       State->Profiles[static_cast<size_t>(ShownProfile)].Formats.empty();
    HoveredFormat = Empty ? -1 : Row;
    sgFormats->Invalidate();
  }
}

void Tproform::sgProfilesDrawCell(TObject*, Integer, Integer ARow, TRect Rect, TGridDrawState) {
  TCanvas* C = sgProfiles->Canvas();
  try {
    const TProfile& P = State->Profiles.at(static_cast<size_t>(ARow));
    const bool Shown = ARow == ShownProfile;
    C->Brush()->SetColor(clWhite);
    C->FillRect(Rect);
    C->Font()->SetColor(Shown ? clWhite : clBlack);
    C->Brush()->SetColor(Shown ? ChooserProfileBand : clWhite);
    // The band leaves white strips for the icon and the arrow: in a cell 146 wide it runs from 30
    // to 124, and the arrow starts at 129.
    C->FillRect(::Rect(Rect.Left + 30, Rect.Top, Rect.Right - 22, Rect.Bottom));
    // Profile icon names must match in case; sgFormatsDrawCell passes true and ignores case for
    // the icons of formats.
    DrawChooserIcon(C, ChooserIcon(State->ProfileIcons, P.Icon, false), Rect.Left + 15, Rect.Top + 12);
    DrawChooserText(C, P.Title, ::Rect(Rect.Left + 32, Rect.Top + 5, Rect.Right - 10, Rect.Bottom),
                    DT_SINGLELINE | DT_END_ELLIPSIS);
    // The arrow comes last because the title's rectangle runs to Right - 10, past the arrow's left
    // edge at Right - 17.
    if (TGraphic* Arrow = imgArrow->Picture()->Graphic()) C->Draw(Rect.Right - 17, Rect.Top + 5, Arrow);
  } catch (const std::exception&) {
    DrawingFailed(CLM_ProfileDrawCell, C, Rect);
  }
}

void Tproform::sgFormatsDrawCell(TObject*, Integer, Integer ARow, TRect Rect, TGridDrawState) {
  TCanvas* C = sgFormats->Canvas();
  try {
    // An index of -1 turns into a huge unsigned value here, so at() throws and the cell goes to
    // DrawingFailed instead of reading outside the vector.
    const TProfile& P = State->Profiles.at(static_cast<size_t>(ShownProfile));
    C->Brush()->SetColor(clWhite);
    C->FillRect(Rect);
    C->Font()->SetColor(clBlack);
    if (ARow == HoveredFormat) {
      // The band stops short of the scroll bar when there is one: in a cell 350 wide it ends at
      // 330 with the bar and at 345 without.
      const Integer Right = Rect.Right - (spSkinScrollBar1->Visible() ? 20 : 5);
      C->Brush()->SetColor(ChooserFormatBand);
      C->FillRect(::Rect(Rect.Left + 40, Rect.Top, Right, Rect.Bottom));
    }
    // A row past the last format stays plain white; it is not treated as a failure.
    if (ARow >= 0 && ARow < static_cast<Integer>(P.Formats.size())) {
      const TFormat& F = P.Formats[static_cast<size_t>(ARow)];
      DrawChooserIcon(C, ChooserIcon(State->ProfileIcons, F.Icon, true), Rect.Left + 20, Rect.Top + 20);
      C->Font()->SetStyle({fsBold});
      DrawChooserText(C, F.Title, ::Rect(Rect.Left + 45, Rect.Top + 2, Rect.Right, Rect.Top + 20),
                      DT_SINGLELINE | DT_END_ELLIPSIS);
      C->Font()->SetStyle({});
      DrawChooserText(C, F.Description, ::Rect(Rect.Left + 45, Rect.Top + 20, Rect.Right - 20, Rect.Bottom - 2),
                      DT_WORDBREAK);
    }
  } catch (const std::exception&) {
    // The exception may have come while the font was bold. The canvas keeps its font between
    // cells, so the style is put back here too.
    C->Font()->SetStyle({});
    DrawingFailed(CLM_FormatsDrawCell, C, Rect);
  }
}

void Tproform::sgFormatsWheel(Integer Rows, TPoint ScreenPos) {
  // Last is the top row at which the final rows just fill the view: 12 formats with 9 visible give
  // 3. The lower limit of 0 matters for short lists, since clamp needs its upper bound not below
  // its lower one.
  const Integer Last = std::max<Integer>(0, sgFormats->RowCount() - sgFormats->VisibleRowCount());
  const Integer Top = std::clamp<Integer>(sgFormats->TopRow() + Rows, 0, Last);
  if (Top == sgFormats->TopRow()) return;
  sgFormats->SetTopRow(Top);
  // Scrolling moves the rows under a still pointer, which sends no mouse move. One is replayed
  // from the wheel position so that the hovered row, and with it the format a click applies,
  // matches what is under the pointer.
  const TPoint P = sgFormats->ScreenToClient(ScreenPos);
  sgFormatsMouseMove(sgFormats, {}, P.X, P.Y);
}

void Tproform::DrawingFailed(const char* Mark, TCanvas* Canvas, const TRect& Rect) {
  // Reported after the paint and once a showing: a report shown from inside a paint would
  // paint the cells again beneath it and report every one of them, box upon box.
  Canvas->Brush()->SetStyle(bsSolid);
  // The failed cell is blanked on each failure, even when the report below is skipped. The solid
  // style above is needed because DrawChooserText may have thrown with the brush still clear.
  Canvas->Brush()->SetColor(clWhite);
  Canvas->FillRect(Rect);
  if (FDrawFailureReported) return;
  FDrawFailureReported = true;
  FPendingDrawFailure = "Error Drawing Cell: profile " + IntToStr(State->CurrentProfileInd) + ", format " +
                        IntToStr(State->RecentFormatInd);
  FPendingDrawMark = Mark;
  // PostMessage queues the message and returns at once, so Dispatch handles it after the current
  // paint. The text and mark wait in the members until then.
  PostMessage(Handle(), CM_ChooserDrawFailed, 0, 0);
}

void Tproform::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_ChooserDrawFailed) {
    if (FPendingDrawFailure) {
      // The text is taken out and the member emptied before reporting, so the same failure cannot
      // be reported again if messages are handled while the report is open.
      const String Text = *FPendingDrawFailure;
      FPendingDrawFailure.reset();
      ReportError(*State, Text, FPendingDrawMark);
    }
    return;
  }
  TForm::Dispatch(Message);
}

void Tproform::sgFormatsClick(TObject*) {
  // The click applies the hovered format, not the grid's selected row. The profile index is
  // checked before it is used to reach Formats, and a click outside the formats leaves the pop-up
  // open.
  if (ShownProfile < 0 || HoveredFormat < 0 || ShownProfile >= static_cast<Integer>(State->Profiles.size()) ||
      HoveredFormat >= static_cast<Integer>(State->Profiles[static_cast<size_t>(ShownProfile)].Formats.size()))
    return;
  try {
    if (!FileList) throw Exception("No file list");
    // Rows of the file list count from 1 and entries from 0, so selected row 1 is entry 0.
    FileList->SetEntryFormat(FileList->SelectedRow() - 1, ShownProfile, HoveredFormat, true);
    // The current and recent indices move only after the entry took the format. If that call
    // throws, they keep their earlier values.
    State->CurrentProfileInd = State->RecentProfileInd = ShownProfile;
    State->CurrentFormatInd = State->RecentFormatInd = HoveredFormat;
    const TProfile& P = State->Profiles[static_cast<size_t>(ShownProfile)];
    // A profile without an icon of its own shows none, not another profile's.
    FileList->ShowProfile(P.Formats[static_cast<size_t>(HoveredFormat)].Title,
                          ProfileIconPicture(State->ProfileIcons, P.Icon));
    if (FileList->ApplyToAll())
      for (Integer I = 0; I < FileList->EntryCount(); ++I)
        FileList->SetEntryFormat(I, State->CurrentProfileInd, State->CurrentFormatInd, false);
  } catch (const std::exception&) {
    ReportError(*State,
                "Error on profile " + IntToStr(State->CurrentProfileInd) + ", format " +
                    IntToStr(State->RecentFormatInd) + " choosing",
                CLM_ProfileChoosing);
  }
  // Runs after a failure as well: sizes are estimated again and the pop-up closes either way.
  if (FileList) FileList->ReestimateAllSizes();
  Hide();
}

}  // namespace vantrel::app

// The native list inside the skinned list box: no frame, the container sees every message
// and event first, rows painted by the unskinned, stretched or skin-height painter, the
// empty area below the rows filled with the skin's client piece, and the horizontal offset
// that the container's horizontal bar moves.
#include <algorithm>
#include <vector>

#include "platform/rtl/NumConv.h"
#include "platform/rtl/Utf8.h"
#include "platform/win/Focus.h"
#include "platform/win/Keyboard.h"
#include "platform/win/ListBox.h"
#include "platform/win/Scroll.h"
#include "platform/win/Text.h"
#include "platform/win/MessageQueue.h"
#include "skin/controls/SkinBoxCtrls.h"
#include "skin/core/drawing/SPUtils.h"

namespace {

// Runs a native list box as the inner part of a container reached through SkinListBox; that
// pointer may be null, and the list then paints in plain system colours. WndProc offers a message
// to the container's hook, lets the inherited code and Dispatch handle it, and then updates the
// container's bars. Whole-list painting and the native owner-draw request both end in PaintItem,
// which picks a row painter; the painters compose a row off screen and copy it over in one step.
// FHorizontalExtentValue is the scroll offset taken from the position of images and untabbed text.
constexpr Integer InnerListMaxTabStops = 10;

// A canvas over a foreign DC for the length of one paint.
class InnerListDCCanvas {
 public:
  explicit InnerListDCCanvas(HDC DC) : C(CreateOwned<TCanvas>()) { C->SetHandle(DC); }
  // The DC belongs to the caller, so it is detached before the canvas is destroyed.
  ~InnerListDCCanvas() { C->SetHandle(nullptr); }
  InnerListDCCanvas(const InnerListDCCanvas&) = delete;
  InnerListDCCanvas& operator=(const InnerListDCCanvas&) = delete;
  TCanvas* operator->() const { return C.get(); }
  TCanvas* get() const { return C.get(); }

 private:
  TOwned<TCanvas> C;
};

}  // namespace

// Accepts plain digits only: "48" gives 48, while "", "-5" and "4 8" give 0.
Integer TabWidthToInt(const String& S) {
  if (S.empty()) return 0;
  if (!std::all_of(S.begin(), S.end(), [](char Ch) { return Ch >= '0' && Ch <= '9'; })) return 0;
  return StrToIntDef(S, 0);  // digits too many for a number count as 0 too
}

TspListBox::TspListBox(TComponent* AOwner) : TListBox(AOwner) {
  SetCtl3D(false);
  SetBorderStyle(bsNone);
  // An assignment, not an addition: inherited flags that are not listed here are dropped.
  ControlStyle = {csCaptureMouse, csOpaque, csDoubleClicks};
}

void TspListBox::CreateParams(TCreateParams& Params) {
  TListBox::CreateParams(Params);
  Params.Style &= ~WS_BORDER;
  Params.ExStyle &= ~WS_EX_CLIENTEDGE;
  // Replaces the class style as a whole. CS_DBLCLKS is needed for Windows to send the
  // WM_LBUTTONDBLCLK that WndProc passes to the container.
  Params.WindowClass.style = CS_DBLCLKS;
  Params.Style |= WS_TABSTOP;
}

void TspListBox::CreateWnd() {
  TListBox::CreateWnd();
  // Called last, when the window handle exists for the container to work with.
  if (SkinListBox) SkinListBox->ListBoxCreateWnd();
}

// Used as a divisor when rows are counted, so a height of 0 has to become 1.
Integer TspListBox::SafeItemHeight() { return std::max(1, ItemHeight()); }

void TspListBox::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  const Integer OldWidth = Width();
  TListBox::SetBounds(ALeft, ATop, AWidth, AHeight);
  // Takes the change in width off the scroll offset so that the content's right end keeps its
  // distance from the right edge: growing from 100 to 120 with an offset of 50 passes 50 + (100 -
  // 120) = 30. Width() is read again because the inherited call may settle on another width than
  // the one asked for.
  if (Width() != OldWidth && FHorizontalExtentValue > 0) {
    SetHorizontalExtentValue(FHorizontalExtentValue + (OldWidth - Width()));
    Invalidate();
  }
}

void TspListBox::WndProc(TMessage& Message) {
  if (SkinListBox) {
    Boolean CallDefault = true;
    // The hook can finish a message by clearing CallDefault; then neither the inherited handling
    // nor the follow-up below runs.
    SkinListBox->ListBoxWindowProcHook(Message, CallDefault);
    if (!CallDefault) return;
  }
  TListBox::WndProc(Message);
  // Read after the inherited call, so that a link changed while the message ran is seen.
  TspSkinCustomListBox* Box = SkinListBox;
  if (!Box) return;
  switch (Message.Msg) {
    case WM_ERASEBKGND:
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
    case LB_DELETESTRING:
      // The inherited call has already added or removed the row, so the bar is computed from the
      // new count.
      Box->UpDateScrollBar();
      break;
    case WM_LBUTTONDBLCLK:
      Box->ListBoxDblClick();
      break;
    case WM_MOUSEWHEEL: {
      // Only the sign of the wheel delta counts: one message moves one line, or one SmallChange
      // when there is just a horizontal bar.
      const bool Up = static_cast<int32_t>(Message.WParam) > 0;
      if (Box->ScrollBar) {
        SendMessage(Handle(), WM_VSCROLL, Up ? SB_LINEUP : SB_LINEDOWN, 0);
        Box->UpDateScrollBar();
      } else if (TspSkinScrollBar* H = Box->HScrollBar) {
        H->SetPosition(Up ? H->Position() - H->SmallChange() : H->Position() + H->SmallChange());
      }
      break;
    }
    case CN_SKIN_PAINT_BACKGROUND:
      // Answered only for an empty list and a matching LParam. A zero WParam gets the same answer
      // without any painting.
      if (Count() == 0 && Message.LParam == SKIN_PAINT_KEY) {
        if (Message.WParam != 0) PaintBackground(reinterpret_cast<HDC>(Message.WParam));
        Message.Result = SKIN_PAINT_KEY;
      }
      break;
    default:
      break;
  }
}

void TspListBox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_NCCALCSIZE:
      // The whole window is client area: the native bars never show.
      Message.Result = 0;
      return;
    case WM_NCHITTEST:
      // With no non-client area, every point is reported as client, so mouse input arrives as
      // ordinary client messages.
      Message.Result = HTCLIENT;
      return;
    case WM_ERASEBKGND:
      if (Width() > 0 && Height() > 0) PaintBackground(reinterpret_cast<HDC>(Message.WParam));
      // Nonzero tells Windows that the background is done, so it does not erase again.
      Message.Result = 1;
      return;
    case WM_PAINT: {
      TWMPaint M(Message);
      PaintHandler(M);
      return;
    }
    case CM_SKIN_PAINT_FRAME:
      Message.Result = SKIN_ANSWER_FRAME_PAINTED;
      return;
    default:
      TListBox::Dispatch(Message);
  }
}

void TspListBox::CMEnter(TWMNoParams& Message) {
  if (SkinListBox) SkinListBox->ListBoxEnter();
  TListBox::CMEnter(Message);
}

void TspListBox::CMExit(TWMNoParams& Message) {
  if (SkinListBox) SkinListBox->ListBoxExit();
  TListBox::CMExit(Message);
}

void TspListBox::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (SkinListBox) SkinListBox->ListBoxMouseDown(Button, Shift, X, Y);
  TListBox::MouseDown(Button, Shift, X, Y);
}

void TspListBox::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (SkinListBox) SkinListBox->ListBoxMouseUp(Button, Shift, X, Y);
  TListBox::MouseUp(Button, Shift, X, Y);
}

void TspListBox::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  if (SkinListBox) SkinListBox->ListBoxMouseMove(Shift, X, Y);
  TListBox::MouseMove(Shift, X, Y);
}

void TspListBox::KeyDown(Word& Key, TShiftState Shift) {
  if (SkinListBox) {
    SkinListBox->ListBoxKeyDown(Key, Shift);
    // With a horizontal bar, Left and Right scroll by SmallChange. Key is zeroed because the
    // native list would otherwise move the selection as well.
    if (TspSkinScrollBar* H = SkinListBox->HScrollBar) {
      if (Key == VK_LEFT) {
        H->SetPosition(H->Position() - H->SmallChange());
        Key = 0;
      } else if (Key == VK_RIGHT) {
        H->SetPosition(H->Position() + H->SmallChange());
        Key = 0;
      }
    }
  }
  TListBox::KeyDown(Key, Shift);
}

void TspListBox::KeyUp(Word& Key, TShiftState Shift) {
  if (SkinListBox) SkinListBox->ListBoxKeyUp(Key, Shift);
  TListBox::KeyUp(Key, Shift);
}

void TspListBox::KeyPress(char32_t& Key) {
  if (SkinListBox) SkinListBox->ListBoxKeyPress(Key);
  TListBox::KeyPress(Key);
}

void TspListBox::Click() {
  if (SkinListBox) SkinListBox->ListBoxClick();
  TListBox::Click();
}

// Works out the state that a native draw request would carry, for the painting that goes through
// the rows itself. Focus is reported only for the current item, and only while this window has the
// keyboard focus.
TOwnerDrawState TspListBox::GetItemDrawState(Integer Index) {
  TOwnerDrawState State;
  if (Index == ItemIndex()) {
    State.Include(odSelected);
    if (HandleAllocated() && GetFocus() == Handle()) State.Include(odFocused);
  } else if (SelCount() > 0 && Selected(Index)) {
    State.Include(odSelected);
  }
  return State;
}

// --- Whole-list painting -------------------------------------------------------------------

void TspListBox::PaintWindow(HDC DC) {
  if (Width() <= 0 || Height() <= 0) return;
  // The painters change fonts, brushes and modes, so the caller's DC state is saved and put back
  // on both exits. The canvas lives inside the try block and so has let go of the DC before either
  // restore.
  const int Saved = SaveDC(DC);
  try {
    InnerListDCCanvas C(DC);
    if (Columns() <= 0)
      PaintItems(C.get());
    else
      PaintColumnItems(C.get());
  } catch (...) {
    RestoreDC(DC, Saved);
    throw;
  }
  RestoreDC(DC, Saved);
}

void TspListBox::PaintItems(TCanvas* C) {
  // Rows counts whole rows, and Last adds the partly visible one: a height of 100 with 16 pixel
  // rows gives 6, so items TopIndex to TopIndex + 6 are painted, the seventh starting at 96. An
  // empty list gives Last = -1, no row is drawn and Bottom stays 0, so the fill covers everything.
  const Integer Rows = Height() / SafeItemHeight();
  const Integer Last = std::min(TopIndex() + Rows, Count() - 1);
  Integer Bottom = 0;
  for (Integer I = TopIndex(); I <= Last; ++I) {
    const TRect R = ItemRect(I);
    PaintItem(C, I, GetItemDrawState(I), R);
    Bottom = R.Bottom;
  }
  if (Bottom >= Height()) return;
  // Called before FIndex and the skin rectangles are read for the fill.
  if (SkinListBox) SkinListBox->GetSkinData();
  if (!SkinListBox || SkinListBox->FIndex == -1) {
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(clWindow);
    C->FillRect(Rect(0, Bottom, Width(), Height()));
  } else {
    DrawSkinClientTiles(C, 0, Bottom, Width(), Height() - Bottom);
  }
}

void TspListBox::PaintColumnItems(TCanvas* C) {
  const Integer Rows = Height() / SafeItemHeight();
  // With 6 whole rows and 3 columns this reaches 18 items past the top one, limited to the last
  // item. Space after the last item is not filled here; it keeps what the background erase
  // painted.
  const Integer Last = std::min(TopIndex() + Rows * Columns(), Count() - 1);
  for (Integer I = TopIndex(); I <= Last; ++I) PaintItem(C, I, GetItemDrawState(I), ItemRect(I));
}

void TspListBox::PaintBackground(HDC DC) {
  if (SkinListBox) SkinListBox->GetSkinData();
  InnerListDCCanvas C(DC);
  if (!SkinListBox || SkinListBox->FIndex == -1) {
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(clWindow);
    C->FillRect(Rect(0, 0, Width(), Height()));
  } else {
    DrawSkinClientTiles(C.get(), 0, 0, Width(), Height());
  }
}

// Fills an area with copies of ClRect, which is relative to SkinRect in the skin picture.
// SkinListBox must not be null; both callers test it first.
void TspListBox::DrawSkinClientTiles(TCanvas* C, Integer X, Integer Y, Integer W, Integer H) {
  if (W <= 0 || H <= 0) return;
  TspSkinCustomListBox* Box = SkinListBox;
  const Integer TW = RectWidth(Box->ClRect), TH = RectHeight(Box->ClRect);
  if (TW <= 0 || TH <= 0 || !Box->Picture) {
    // No client piece to tile: the plain list's colour.
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(clWindow);
    C->FillRect(Rect(X, Y, X + W, Y + H));
    return;
  }
  auto B = CreateControlImage(W, H);
  const TRect& SR = Box->SkinRect;
  const TRect& CR = Box->ClRect;
  // The last tile is cut by the same amount in source and target, so it is cropped and not
  // squeezed. With W = 100 and TW = 40, the tile for I = 2 would end at 120; CutX = 20 makes it 80
  // to 100. If W is an exact multiple, the extra tile is cut to zero width.
  for (Integer I = 0; I <= W / TW; ++I)
    for (Integer J = 0; J <= H / TH; ++J) {
      const Integer CutX = std::max(0, (I + 1) * TW - W);
      const Integer CutY = std::max(0, (J + 1) * TH - H);
      B->Canvas()->CopyRect(
          Rect(I * TW, J * TH, (I + 1) * TW - CutX, (J + 1) * TH - CutY), Box->Picture->Canvas(),
          Rect(SR.Left + CR.Left, SR.Top + CR.Top, SR.Left + CR.Right - CutX, SR.Top + CR.Bottom - CutY));
    }
  C->Draw(X, Y, B.get());
}

void TspListBox::CNDrawItem(TWMDrawItem& Message) {
  DRAWITEMSTRUCT* Item = Message.DrawItemStruct();
  if (!Item) return;
  TCanvas* C = Canvas();
  // The canvas borrows the DC for this one request and must release it on both paths, or it would
  // keep a handle that is not its own.
  C->SetHandle(Item->hDC);
  try {
    C->SetFont(Font());
    C->SetBrush(Brush());
    // Windows sends an itemID of -1 for an empty list; the cast keeps it negative and the painters
    // return at once.
    PaintItem(C, static_cast<Integer>(Item->itemID), TOwnerDrawState::FromBits(LOWORD(Item->itemState)),
              Item->rcItem);
  } catch (...) {
    C->SetHandle(nullptr);
    throw;
  }
  C->SetHandle(nullptr);
  Message.Result() = 1;
}

// --- Item painters -------------------------------------------------------------------------

void TspListBox::PaintItem(TCanvas* C, Integer Index, TOwnerDrawState State, const TRect& R) {
  // An FIndex of -1 means no skin entry. Otherwise FUseSkinItemHeight decides between drawing at
  // the item picture's own height and stretching the picture to the row.
  if (!SkinListBox || SkinListBox->FIndex == -1)
    PaintDefaultItem(C, Index, State, R);
  else if (SkinListBox->FUseSkinItemHeight)
    PaintSkinItem(C, Index, State, R);
  else
    PaintStretchedSkinItem(C, Index, State, R);
}

// The charset from the skin's strings wins over the container's default font; without a container
// the font is left as it is.
void TspListBox::SetItemCharset(TFont* F) {
  TspSkinCustomListBox* Box = SkinListBox;
  if (Box && Box->FSD && Box->FSD->ResourceStrData())
    F->SetCharset(Box->FSD->ResourceStrData()->CharSet());
  else if (Box)
    F->SetCharset(Box->DefaultFont()->Charset());
}

void TspListBox::DrawItemContent(TCanvas* C, Integer Index, TRect TR) {
  TspSkinCustomListBox* Box = SkinListBox;
  Integer Offset = 0;
  if (Box && Box->FImages) {
    // A set FImageIndex puts the same image on every row; a negative one gives each row the image
    // of its own index.
    const Integer ImgIndex = Box->FImageIndex >= 0 ? Box->FImageIndex : Index;
    if (ImgIndex < Box->FImages->Count())
      Box->FImages->Draw(C, TR.Left - FHorizontalExtentValue,
                         TR.Top + RectHeight(TR) / 2 - Box->FImages->Height() / 2, ImgIndex, true);
    // Reserved even when the row has no image, so that texts line up: 16 pixel images move the
    // text by 18.
    Offset = Box->FImages->Width() + 2;
  }
  C->Brush()->SetStyle(bsClear);
  const String Text = Items()->Get(Index);
  // Tab stops apply only to a list without columns.
  if (Box && Box->FTabWidths->Count() > 0 && Columns() == 0)
    DrawTabbedItemText(Text, Box->FTabWidths.get(), Offset, TR, C);
  else
    DrawVCenteredTextAt(C, Text, TR, Offset - FHorizontalExtentValue);
}

void TspListBox::DrawTabbedItemText(const String& Text, TStrings* TabWidths, Integer Offset, const TRect& TR,
                                    TCanvas* C) {
  const Integer N = std::min(TabWidths->Count(), InnerListMaxTabStops);
  // At least one element, so that the pointer passed on is valid even without stops.
  std::vector<INT> Stops(static_cast<size_t>(std::max(N, 1)));
  for (Integer I = 0; I < N; ++I) Stops[static_cast<size_t>(I)] = TabWidthToInt(TabWidths->Get(I));
  const Integer X = TR.Left + Offset + 2;
  const Integer Y = TR.Top + RectHeight(TR) / 2 - C->TextHeight(Text) / 2;
  // The final 0 is the tab origin: stops are measured from the left edge of the row image, not
  // from where the text starts.
  TabbedTextOutW(C->Handle(), X, Y, Text, static_cast<int>(Utf8Length(Text)), N, Stops.data(), 0);
}

void TspListBox::PaintDefaultItem(TCanvas* Cnvs, Integer Index, TOwnerDrawState State, const TRect& R) {
  if (Index < 0 || Index > Count() - 1) return;
  const Integer W = RectWidth(R), H = RectHeight(R);
  if (W <= 0 || H <= 0) return;
  auto B = CreateControlImage(W, H);
  TCanvas* C = B->Canvas();
  C->Brush()->SetColor(State.Contains(odSelected) ? clHighlight : clWindow);
  C->FillRect(Rect(0, 0, W, H));
  const TRect TR = Rect(2, 0, W - 2, H);
  TFont* Own = SkinListBox ? SkinListBox->Font() : Font();
  C->Font()->SetName(Own->Name());
  C->Font()->SetStyle(Own->Style());
  C->Font()->SetHeight(Own->Height());
  SetItemCharset(C->Font());
  C->Font()->SetColor(State.Contains(odSelected) ? clHighlightText : Own->Color());
  // A handler replaces the images and text only; the background is already filled, and the focus
  // frame still follows. It draws in the row image, whose origin is (0, 0), not in list
  // coordinates.
  if (SkinListBox && SkinListBox->OnDrawItem)
    SkinListBox->OnDrawItem(C, Index, W, H, TR, State);
  else
    DrawItemContent(C, Index, TR);
  if (State.Contains(odFocused)) DrawSkinFocusRect(C, Rect(0, 0, W, H));
  Cnvs->Draw(R.Left, R.Top, B.get());
}

void TspListBox::PaintStretchedSkinItem(TCanvas* Cnvs, Integer Index, TOwnerDrawState State, const TRect& R) {
  TspSkinCustomListBox* Box = SkinListBox;
  // Here and in PaintSkinItem: an index outside the items, a descriptor whose picture index
  // names no picture of the skin, or a row without size has nothing to draw.
  if (Index < 0 || Index > Count() - 1 || !Box->Picture) return;
  const Integer W = RectWidth(R), H = RectHeight(R);
  if (W <= 0 || H <= 0) return;
  auto B = CreateControlImage(W, H);
  TCanvas* C = B->Canvas();
  // Focus is tested first because GetItemDrawState marks a focused row as selected too; the other
  // order would never reach the focus picture.
  const TRect& Source = State.Contains(odFocused)    ? Box->FocusItemRect
                        : State.Contains(odSelected) ? Box->ActiveItemRect
                                                     : Box->SItemRect;
  const TRect& T = Box->ItemTextRect;
  CreateStretchSkinImage(B.get(), Box->Picture, Source, Rect(T.Left + 1, T.Top + 1, T.Right - 1, T.Bottom - 1), true);
  // The text area grows with the row: for a 100 by 20 item picture on a 160 by 30 row, a right
  // edge of 96 becomes 156 and a bottom of 18 becomes 28.
  const TRect TR = Rect(T.Left, T.Top, T.Right + (W - RectWidth(Box->SItemRect)),
                        T.Bottom + (H - RectHeight(Box->SItemRect)));
  if (Box->FUseSkinFont) {
    C->Font()->SetName(Box->FontName);
    C->Font()->SetStyle(Box->FontStyle);
    C->Font()->SetHeight(Box->FontHeight);
  } else {
    C->Font()->Assign(Box->DefaultFont());
  }
  SetItemCharset(C->Font());
  C->Font()->SetColor(State.Contains(odFocused)    ? Box->FocusFontColor
                      : State.Contains(odSelected) ? Box->ActiveFontColor
                                                   : Box->FontColor);
  C->Brush()->SetStyle(bsClear);
  if (Box->OnDrawItem) {
    Box->OnDrawItem(C, Index, W, RectHeight(Box->SItemRect), TR, State);
  } else {
    DrawItemContent(C, Index, TR);
    if (State.Contains(odFocused) && Box->ShowFocus) {
      C->Brush()->SetStyle(bsSolid);
      C->Brush()->SetColor(Box->FSD->SkinColors()->cBtnFace());
      DrawSkinFocusRect(C, Rect(0, 0, W, H));
      C->Brush()->SetStyle(bsClear);
    }
  }
  Cnvs->Draw(R.Left, R.Top, B.get());
}

void TspListBox::PaintSkinItem(TCanvas* Cnvs, Integer Index, TOwnerDrawState State, const TRect& R) {
  TspSkinCustomListBox* Box = SkinListBox;
  if (Index < 0 || Index > Count() - 1 || !Box->Picture) return;
  const Integer W = RectWidth(R);
  // An item picture without height still gives a row one pixel high to draw in.
  const Integer H = std::max(1, RectHeight(Box->SItemRect));
  if (W <= 0) return;
  auto B = CreateControlImage(W, H);
  TCanvas* C = B->Canvas();
  const bool Focused = State.Contains(odFocused), Sel = State.Contains(odSelected);
  const Integer L = Box->ItemLeftOffset, Rt = Box->ItemRightOffset;
  // A row can have focus without being selected; it keeps the normal picture and font colour and
  // is marked by a focus frame.
  if (Focused && !Sel) {
    CreateHSkinImage(L, Rt, B.get(), Box->Picture, Box->SItemRect, W, H, Box->StretchEffect);
    DrawSkinFocusRect(C, Rect(0, 0, W, H));
  } else if (Focused) {
    CreateHSkinImage(L, Rt, B.get(), Box->Picture, Box->FocusItemRect, W, H, Box->StretchEffect);
  } else if (Sel) {
    CreateHSkinImage(L, Rt, B.get(), Box->Picture, Box->ActiveItemRect, W, H, Box->StretchEffect);
  } else {
    CreateHSkinImage(L, Rt, B.get(), Box->Picture, Box->SItemRect, W, H, false);
  }
  const TRect& T = Box->ItemTextRect;
  const TRect TR = Rect(T.Left, T.Top, T.Right + (W - RectWidth(Box->SItemRect)), T.Bottom);
  if (Box->FUseSkinFont) {
    C->Font()->SetName(Box->FontName);
    C->Font()->SetStyle(Box->FontStyle);
    C->Font()->SetHeight(Box->FontHeight);
    SetItemCharset(C->Font());
  } else {
    C->Font()->Assign(Box->DefaultFont());
  }
  if (Focused)
    C->Font()->SetColor(Sel ? Box->FocusFontColor : Box->FontColor);
  else
    C->Font()->SetColor(Sel ? Box->ActiveFontColor : Box->FontColor);
  // Text is drawn over the item picture, so the brush must not fill behind it.
  C->Brush()->SetStyle(bsClear);
  if (Box->OnDrawItem) {
    Box->OnDrawItem(C, Index, W, B->Height(), TR, State);
  } else {
    DrawItemContent(C, Index, TR);
    if (Focused && Box->ShowFocus) {
      C->Brush()->SetStyle(bsSolid);
      C->Brush()->SetColor(Box->FSD->SkinColors()->cBtnFace());
      DrawSkinFocusRect(C, Rect(0, 0, W, H));
      C->Brush()->SetStyle(bsClear);
    }
  }
  Cnvs->Draw(R.Left, R.Top, B.get());
}

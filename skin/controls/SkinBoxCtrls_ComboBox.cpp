// The skinned combo box: its popup list (opening, placing, closing with or without a
// choice), the drag over the list with its auto-scroll, the keys, type-ahead and wheel of
// the fixed style, focus, hover, geometry and the skin change.
#include <algorithm>

#include "platform/win/Capture.h"
#include "platform/win/Focus.h"
#include "platform/win/Input.h"
#include "platform/win/Keyboard.h"
#include "platform/win/ListBox.h"
#include "platform/win/Timers.h"
#include "platform/win/WindowManager.h"
#include "platform/rtl/Utf8.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/PopupPlace.h"
#include "platform/win/Text.h"
#include "platform/win/WindowDc.h"
#include "skin/controls/SkinBoxCtrls.h"
#include "skin/core/drawing/SPUtils.h"

namespace {

constexpr UINT_PTR ComboScrollTimerId = 1;
constexpr UINT ComboScrollMs = 25;
constexpr Cardinal ComboTypeAheadMs = 500;

}  // namespace

// The popup list belongs to the combo box and is driven by it: its mouse moves, window procedure
// and check button are routed to methods here. At design time the list gets no parent.
TspSkinCustomComboBox::TspSkinCustomComboBox(TComponent* AOwner) : TspSkinCustomControl(AOwner) {
  SetTabStop(true);
  ControlStyle = {csAcceptsControls, csCaptureMouse, csOpaque, csDoubleClicks};
  Font()->SetName("Arial");
  Font()->SetColor(clWindowText);
  Font()->SetStyle({});
  Font()->SetHeight(14);
  SetBounds(Left(), Top(), 120, 20);
  FListBox = ::Create<TspPopupListBox>(this);
  FListBox->SetVisible(false);
  if (!ComponentState().Contains(csDesigning)) FListBox->SetParent(this);
  FListBox->ListBox->SetTabStop(false);
  FListBox->ListBox->OnMouseMove = [this](TObject* Sender, TShiftState Shift, Integer X, Integer Y) {
    ListBoxHotTrack(Sender, Shift, X, Y);
  };
  // Saved before the hook goes in, because ListBoxWindowProc forwards to it; taken afterwards it
  // would be the hook itself, and forwarding would not end.
  FListBoxWindowProc = FListBox->ListBox->WindowProc;
  FListBox->ListBox->WindowProc = [this](TMessage& Message) { ListBoxWindowProc(Message); };
  FListBox->OnCheckButtonClick = [this](TObject* Sender) { ListBoxCheckButtonClick(Sender); };
  CalcRects();
  FSkinDataName = "combobox";
}

TspSkinCustomComboBox::~TspSkinCustomComboBox() = default;

// The window procedures that capture this object come off while the list and the edit still exist;
// a message reaching them later would run on a half-destroyed control.
void TspSkinCustomComboBox::BeforeDestruction() {
  FDestroying = true;
  if (FListBox) {
    if (FListBox->Visible()) FListBox->Hide();
    // The list's own procedure goes back before the list goes.
    if (FListBox->ListBox) FListBox->ListBox->WindowProc = FListBoxWindowProc;
  }
  if (FEdit && FEditWindowProc) FEdit->WindowProc = FEditWindowProc;
  StopTimer();
  TspSkinCustomControl::BeforeDestruction();
}

void TspSkinCustomComboBox::Notification(TComponent* AComponent, TOperation Operation) {
  TspSkinCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (FListBox && AComponent == FListBox->Images()) SetImages(nullptr);
  if (AComponent == FListBox) FListBox = nullptr;
  if (AComponent == FEdit) FEdit = nullptr;
}

// --- Properties ----------------------------------------------------------------------------

void TspSkinCustomComboBox::SetToolButtonStyle(Boolean Value) {
  if (FToolButtonStyle == Value) return;
  FToolButtonStyle = Value;
  if (Value) {
    SetStyle(spcbFixedStyle);
    FUseSkinSize = false;
  }
  Repaint();
}

void TspSkinCustomComboBox::SetDropDownCount(Integer Value) {
  if (Value > 0) FDropDownCount = Value;
}

void TspSkinCustomComboBox::SetImages(TCustomImageList* Value) {
  // The registration moves from the old image list to the new one, so that Notification hears when
  // the one in use is freed and calls back here with null.
  if (TCustomImageList* Old = FListBox->Images()) Old->RemoveFreeNotification(this);
  FListBox->SetImages(Value);
  if (Value) Value->FreeNotification(this);
  Repaint();
}

void TspSkinCustomComboBox::SetImageIndex(Integer Value) {
  FListBox->SetImageIndex(Value);
  Repaint();
}

void TspSkinCustomComboBox::SetCharCase(TEditCharCase Value) {
  FCharCase = Value;
  if (FEdit) FEdit->SetCharCase(Value);
}

void TspSkinCustomComboBox::SetDefaultColor(TColor Value) {
  FDefaultColor = Value;
  if (FIndex == -1) {
    Invalidate();
    if (FEdit) FEdit->SetColor(Value);
  }
}

void TspSkinCustomComboBox::SetOnListBoxDrawItem(TspDrawSkinItemEvent Value) {
  FOnListBoxDrawItem = Value;
  FListBox->OnDrawItem = Value;
}

Integer TspSkinCustomComboBox::SelStart() const { return FEdit ? FEdit->SelStart() : 0; }
void TspSkinCustomComboBox::SetSelStart(Integer Value) {
  if (FEdit) FEdit->SetSelStart(Value);
}
Integer TspSkinCustomComboBox::SelLength() const { return FEdit ? FEdit->SelLength() : 0; }
void TspSkinCustomComboBox::SetSelLength(Integer Value) {
  if (FEdit) FEdit->SetSelLength(Value);
}

// The committing way to change the item: the list's index moves, the item's text becomes the combo
// box's text, and OnClick and Change follow, even when the index was already current. An index of
// -1 leaves the old text standing.
void TspSkinCustomComboBox::SetItemIndex(Integer Value) {
  TspListBox* L = FListBox->ListBox;
  L->SetItemIndex(Value);
  if (L->Count() > 0 && L->ItemIndex() != -1) SetText(Items()->Get(L->ItemIndex()));
  FOldItemIndex = L->ItemIndex();
  if (!FEdit) Repaint();
  if (!ComponentState().Contains(csDesigning) && !ComponentState().Contains(csLoading)) {
    if (OnClick) OnClick(this);
    Change();
  }
}

Boolean TspSkinCustomComboBox::IsPopupVisible() const { return FListBox && FListBox->Visible(); }

Boolean TspSkinCustomComboBox::CanCancelDropDown() { return IsPopupVisible() && !FMouseIn; }

void TspSkinCustomComboBox::Invalidate() {
  TspSkinCustomControl::Invalidate();
  // The edit is a window of its own and is transparent under a skin, so it has to be redrawn when
  // the background behind it changes.
  if (FEdit && FIndex != -1) FEdit->Invalidate();
}

// --- Opening and closing -------------------------------------------------------------------

void TspSkinCustomComboBox::DropDown() {
  // An empty list does not open, and OnDropDown is not raised for it.
  if (Items()->Count() == 0) return;
  WasInLB = false;
  StopTimer();
  // The handler runs before the size is worked out, so items it adds or removes count in the
  // height: with a limit of 8, 3 items give 3 rows and 20 items give 8.
  if (OnDropDown) OnDropDown(this);
  const Integer W = FListBoxWidth == 0 ? Width() : FListBoxWidth;
  const Integer H = FListBox->CalcHeight(std::min(Items()->Count(), FDropDownCount));
  const TPoint Origin = Parent() ? Parent()->ClientToScreen(Point(Left(), Top())) : Point(Left(), Top());
  TRect R;
  GetMonitorArea(Handle(), true, R);
  // No room below in the work area: the list opens above, its bottom on the control's top.
  // Sideways, or with room on neither side, it is shifted in: no part is left off the screen.
  const TPoint P = vantrel::win::PlacePopup({W, H}, Bounds(Origin.X, Origin.Y, Width(), Height()), Origin.X, false, R);
  if (FEdit) FEdit->SetFocus();
  TspListBox* L = FListBox->ListBox;
  FOldItemIndex = L->ItemIndex();
  // Going to row 1 and back gives the list a real change of index when row 0 is already current.
  // FOldItemIndex was taken first and stays 0.
  if (FOldItemIndex == 0 && L->Count() > 1) {
    L->SetItemIndex(1);
    L->SetItemIndex(0);
  }
  FDropDown = true;
  if (FToolButtonStyle) Repaint();
  FListBox->SetBounds(P.X, P.Y, W, H);
  L->SetTopIndex(std::max(0, L->ItemIndex()));
  FListBox->Show(P);
}

// The highlighted row is committed when AcceptValue is set and the row exists; otherwise the index
// from before the opening comes back. Hiding comes first, so that a nested call, say from a focus
// change, finds the list closed and returns at once.
void TspSkinCustomComboBox::CloseUp(Boolean AcceptValue) {
  if (!IsPopupVisible()) return;
  FListBox->Hide();
  if (TimerMode != 0) StopTimer();
  TspListBox* L = FListBox->ListBox;
  const Integer I = L->ItemIndex();
  if (I >= 0 && I < Items()->Count() && AcceptValue) {
    if (FEdit) {
      FEdit->SetText(Items()->Get(I));
      FEdit->SelectAll();
    } else {
      SetText(Items()->Get(I));
      Repaint();
    }
    if (OnClick) OnClick(this);
    Change();
  } else {
    // Hover, auto-scroll and wheel moved just the list's index, and this undoes them. The arrow
    // and page keys of the fixed style went through SetItemIndex, which moved FOldItemIndex too,
    // so their choice survives a cancel.
    L->SetItemIndex(FOldItemIndex);
  }
  FDropDown = false;
  Repaint();
  if (AcceptValue && OnCloseUp) OnCloseUp(this);
}

void TspSkinCustomComboBox::ListBoxCheckButtonClick(TObject*) { CloseUp(true); }

// --- Mouse ---------------------------------------------------------------------------------

void TspSkinCustomComboBox::MouseDown(TMouseButton Btn, TShiftState Shift, Integer X, Integer Y) {
  TspSkinCustomControl::MouseDown(Btn, Shift, X, Y);
  if (!FEdit && !Focused() && CanFocus()) SetFocus();
  if (Btn != mbLeft) return;
  const TPoint P = Point(X, Y);
  const bool Hit = PtInRect(&Button.R, P) || (!FEdit && PtInRect(&CBItem.R, P)) || FToolButtonStyle;
  if (Hit) {
    Button.MouseIn = PtInRect(&Button.R, P);
    Button.Down = true;
    Repaint();
    if (IsPopupVisible()) {
      CloseUp(false);
    } else {
      // The press may become a drag into the list. Until the pointer has been over the list
      // WasInLB stays false, and a release then leaves the list open, as after a plain click.
      WasInLB = false;
      FLBDown = true;
      DropDown();
    }
  } else if (IsPopupVisible()) {
    CloseUp(false);
  }
}

void TspSkinCustomComboBox::MouseUp(TMouseButton Btn, TShiftState Shift, Integer X, Integer Y) {
  // Ends a drag that has been in the list: released over the list, the highlighted row is taken;
  // released elsewhere, the list closes without a choice. X and Y are relative to the combo box,
  // so the window under the cursor is asked for instead.
  if (FLBDown && WasInLB) {
    ReleaseCapture();
    FLBDown = false;
    POINT Cursor{};
    GetCursorPos(&Cursor);
    const HWND Under = WindowFromPoint(Cursor);
    const bool OnList = FListBox->ListBox->HandleAllocated() && Under == FListBox->ListBox->Handle();
    CloseUp(OnList);
  } else {
    FLBDown = false;
  }
  TspSkinCustomControl::MouseUp(Btn, Shift, X, Y);
  if (Button.Down) {
    Button.Down = false;
    Repaint();
  }
}

void TspSkinCustomComboBox::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TspSkinCustomControl::MouseMove(Shift, X, Y);
  if (FLBDown) {
    TrackListBox();
    return;
  }
  const bool In = PtInRect(&Button.R, Point(X, Y));
  if (In != Button.MouseIn) {
    Button.MouseIn = In;
    Repaint();
  }
}

// Works on the height alone, in the list's own coordinates. For a list 160 high, Y = 80 highlights
// the row there, Y = -5 scrolls up and Y = 170 scrolls down; scrolling also needs a scroll bar and
// a pointer that has been inside. A release beside the list is turned down later, in MouseUp.
void TspSkinCustomComboBox::TrackListBox() {
  if (!IsPopupVisible()) return;
  TspListBox* L = FListBox->ListBox;
  POINT Cursor{};
  GetCursorPos(&Cursor);
  const TPoint P = L->ScreenToClient(Point(Cursor.X, Cursor.Y));
  const bool HasBar = FListBox->ScrollBar != nullptr;
  const Integer OldMode = TimerMode;
  if (P.Y < 0 && HasBar && WasInLB) {
    TimerMode = 1;
    // Starting anew on each move would reset the countdown, and a steadily moving mouse would hold
    // the scrolling back, so the timer starts on a change of mode.
    if (TimerMode != OldMode) StartTimer();
  } else if (P.Y > L->Height() && HasBar && WasInLB) {
    TimerMode = 2;
    if (TimerMode != OldMode) StartTimer();
  } else if (P.Y >= 0 && P.Y <= L->Height()) {
    StopTimer();
    // Only the row matters: the list highlights the row under the pointer.
    L->Perform(WM_MOUSEMOVE, 0, PointToLParam(1, P.Y));
    WasInLB = true;
  }
}

HWND TspSkinCustomComboBox::ListWindow() {
  FListBox->HandleNeeded();
  return FListBox->ListBox->Handle();
}

void TspSkinCustomComboBox::StartTimer() { SetTimer(Handle(), ComboScrollTimerId, ComboScrollMs, nullptr); }

// The test keeps a control without a window from getting one just to stop a timer; the mode is
// cleared in either case.
void TspSkinCustomComboBox::StopTimer() {
  if (HandleAllocated()) KillTimer(Handle(), ComboScrollTimerId);
  TimerMode = 0;
}

// The list must neither take the focus nor act on clicks by itself, so the button messages below
// are held back and the combo box does the work. Other messages go on to the saved procedure.
void TspSkinCustomComboBox::ListBoxWindowProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
      // The release comes to the combo box, which closes the list with the row under it.
      FLBDown = true;
      WasInLB = true;
      SetCapture(Handle());
      return;
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
      return;
    // The answer is written after the saved procedure has run, so that it stands. Activating the
    // popup would take the focus from the combo box, and losing the focus closes the list.
    case WM_MOUSEACTIVATE:
      FListBoxWindowProc(Message);
      Message.Result = MA_NOACTIVATE;
      return;
    default:
      FListBoxWindowProc(Message);
  }
}

// Moves the highlight without touching the text or raising the combo box's events; CloseUp later
// commits or undoes it. A point below the last row leaves the highlight where it was.
void TspSkinCustomComboBox::ListBoxHotTrack(TObject*, TShiftState, Integer X, Integer Y) {
  TspListBox* L = FListBox->ListBox;
  const Integer I = L->ItemAtPos(Point(X, Y), true);
  if (I >= 0 && I < Items()->Count()) L->SetItemIndex(I);
}

// --- Keys and wheel ------------------------------------------------------------------------

void TspSkinCustomComboBox::SelectFromKeys(Integer AIndex, Boolean AChange) {
  // True commits through SetItemIndex, with text and events; false moves the highlight in an open
  // list and leaves the decision to CloseUp.
  if (AChange)
    SetItemIndex(AIndex);
  else
    FListBox->ListBox->SetItemIndex(AIndex);
}

void TspSkinCustomComboBox::StepUp(Boolean AChange) {
  const Integer I = ItemIndex();
  if (I > 0) SelectFromKeys(I - 1, AChange);
}

void TspSkinCustomComboBox::StepDown(Boolean AChange) {
  const Integer I = ItemIndex();
  // From -1 the step leads to item 0. On the last item, or in an empty list, where -1 < -1 fails,
  // nothing happens.
  if (I < Items()->Count() - 1) SelectFromKeys(I + 1, AChange);
}

void TspSkinCustomComboBox::PageUp(Boolean AChange) {
  // An empty list has nothing to take: the key raises no OnClick or Change.
  if (Items()->Count() == 0) return;
  SelectFromKeys(std::max(0, ItemIndex() - FDropDownCount - 1), AChange);
}

void TspSkinCustomComboBox::PageDown(Boolean AChange) {
  // An empty list has nothing to take: the key raises no OnClick or Change.
  if (Items()->Count() == 0) return;
  // The step is one row less than a full list: from item 20 with FDropDownCount 8 to item 27, or
  // to the last item if the list ends sooner.
  SelectFromKeys(std::min(Items()->Count() - 1, ItemIndex() + FDropDownCount - 1), AChange);
}

// Keys of the fixed style; with an edit, EditWindowProcHook handles them. The base call runs
// first, and a Key it sets to 0 matches no case below.
void TspSkinCustomComboBox::KeyDown(Word& Key, TShiftState Shift) {
  TspSkinCustomControl::KeyDown(Key, Shift);
  if (FEdit) return;
  switch (Key) {
    case VK_RETURN:
      if (IsPopupVisible()) CloseUp(true);
      break;
    case VK_ESCAPE:
      if (IsPopupVisible()) CloseUp(false);
      break;
    case VK_PRIOR:
      PageUp(true);
      break;
    case VK_NEXT:
      PageDown(true);
      break;
    case VK_LEFT:
    case VK_UP:
      if (Shift.Contains(ssAlt)) {
        if (IsPopupVisible()) CloseUp(false);
      } else {
        StepUp(true);
      }
      break;
    case VK_RIGHT:
    case VK_DOWN:
      if (Shift.Contains(ssAlt)) {
        if (!IsPopupVisible()) DropDown();
      } else {
        StepDown(true);
      }
      break;
    default:
      break;
  }
}

void TspSkinCustomComboBox::KeyPress(char32_t& Key) {
  TspSkinCustomControl::KeyPress(Key);
  if (FEdit || Key == 0) return;
  FindKeyItem(CodePointToUtf8(Key));
}

// With FAutoComplete, letters typed close together form a prefix: "n" and, 200 ms later, "e"
// search for "ne", while "e" after 700 ms searches for "e" alone. Without it each letter searches
// by itself.
void TspSkinCustomComboBox::FindKeyItem(const String& Key) {
  String Search = Key;
  if (FAutoComplete) {
    const Cardinal Now = GetTickCount();
    // The unsigned difference stays right when the tick count wraps to 0: from 0xFFFFFFF0 to 0x10
    // it is 32.
    if (Now - FLastTime >= ComboTypeAheadMs) FFilter.clear();
    FLastTime = Now;
    FFilter += Key;
    Search = FFilter;
  }
  // One letter searches on after the current item (the list wraps to the top), so the
  // same letter again cycles through the items that begin with it.
  const WPARAM From = Utf8Length(Search) == 1 ? static_cast<WPARAM>(ItemIndex()) : static_cast<WPARAM>(-1);
  // LB_FINDSTRING matches beginnings without regard to case. A longer prefix searches from the
  // top, so the current item can match again as the prefix grows.
  const LRESULT Found =
      SendMessage(ListWindow(), LB_FINDSTRING, From, reinterpret_cast<LPARAM>(Search.c_str()));
  if (Found >= 0) SetItemIndex(static_cast<Integer>(Found));
}

// --- Messages ------------------------------------------------------------------------------

void TspSkinCustomComboBox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SIZE:
      TspSkinCustomControl::Dispatch(Message);
      CalcRects();
      return;
    case WM_TIMER:
      TspSkinCustomControl::Dispatch(Message);
      // One row per tick, ending at the first or last row. The timer runs on until the pointer is
      // back among the rows or the list closes. Text and events wait for CloseUp.
      if (TimerMode == 1) {
        if (FListBox->ListBox->ItemIndex() > 0) FListBox->ListBox->SetItemIndex(FListBox->ListBox->ItemIndex() - 1);
      } else if (TimerMode == 2) {
        if (FListBox->ListBox->ItemIndex() < Items()->Count() - 1)
          FListBox->ListBox->SetItemIndex(FListBox->ListBox->ItemIndex() + 1);
      }
      return;
    case WM_MOUSEWHEEL:
      if (!FEdit) {
        // The delta is the signed high word: read as unsigned, -120 would be 65416 and step up. A
        // closed list commits each step, an open one just moves the highlight.
        if (static_cast<int16_t>(HIWORD(Message.WParam)) > 0)
          StepUp(!IsPopupVisible());
        else
          StepDown(!IsPopupVisible());
      }
      Message.Result = 1;
      return;
    case CM_WANTSPECIALKEY:
      // A nonzero result keeps the key for this control; otherwise the form would use the arrows
      // to move the focus to another control.
      switch (static_cast<Word>(Message.WParam)) {
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
          Message.Result = 1;
          return;
        case VK_ESCAPE:
          // Esc closes an open list; it reaches the form (and its Cancel button) only
          // while the list is closed.
          if (IsPopupVisible()) {
            Message.Result = 1;
            return;
          }
          TspSkinCustomControl::Dispatch(Message);
          return;
        default:
          TspSkinCustomControl::Dispatch(Message);
          return;
      }
    case WM_SETFOCUS:
      if (FEdit) {
        FEdit->SetFocus();
        if (FIndex != -1 && !IsNullRect(ActiveSkinRect)) {
          SetEditFontColor(ActiveFontColor);
          Invalidate();
        }
        return;
      }
      TspSkinCustomControl::Dispatch(Message);
      Repaint();
      return;
    case WM_KILLFOCUS:
      TspSkinCustomControl::Dispatch(Message);
      // With an edit this is left to EditWindowProcHook, since DropDown itself moves the focus
      // from the combo box to the edit.
      if (!FEdit && IsPopupVisible()) CloseUp(false);
      Repaint();
      if (FEdit && FIndex != -1 && !IsNullRect(ActiveSkinRect)) {
        SetEditFontColor(FontColor);
        Invalidate();
      }
      return;
    case CM_ENABLEDCHANGED:
      TspSkinCustomControl::Dispatch(Message);
      if (FEdit)
        SetEditFontColor(!Enabled() ? GetDisabledFontColor() : FIndex == -1 ? DefaultFont()->Color() : FontColor);
      Repaint();
      return;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE: {
      TspSkinCustomControl::Dispatch(Message);
      const bool Enter = Message.Msg == CM_MOUSEENTER;
      FMouseIn = Enter;
      // No mouse move arrives from outside the control, so the button's hover state has to be
      // cleared on leaving.
      if (!Enter && Button.MouseIn) {
        Button.MouseIn = false;
        Repaint();
      }
      const bool ActiveLook = FIndex != -1 && !IsNullRect(ActiveSkinRect);
      if (ActiveLook && FEdit && !EditFocused()) SetEditFontColor(Enter ? ActiveFontColor : FontColor);
      if (ActiveLook || FToolButtonStyle) Invalidate();
      return;
    }
    case CM_CANCELMODE: {
      TspSkinCustomControl::Dispatch(Message);
      TCMCancelMode M(Message);
      EditCancelMode(M.Sender());
      return;
    }
    case WM_ERASEBKGND: {
      if (FromWMPaint) break;
      PaintWholeImageWithEdit(reinterpret_cast<HDC>(Message.WParam), FEdit);
      Message.Result = 1;
      return;
    }
    case CM_TEXTCHANGED:
      TspSkinCustomControl::Dispatch(Message);
      // FromEdit marks text that came from the edit; writing it back would disturb the caret in
      // the middle of typing. Change is raised here for such text, while SetItemIndex and CloseUp
      // raise it themselves.
      if (FEdit && !FromEdit) FEdit->SetText(Text());
      if (OnChange) OnChange(this);
      if (FromEdit) Change();
      return;
    default:
      TspSkinCustomControl::Dispatch(Message);
  }
}

// Clicks on the combo box or on the parts of its list do not cancel. The null test comes first
// because a list without a scroll bar has a null pointer there, which would match a null Sender.
void TspSkinCustomComboBox::EditCancelMode(TControl* Sender) {
  if (Sender && (Sender == this || Sender == FListBox || Sender == FListBox->ScrollBar ||
                 Sender == FListBox->HScrollBar || Sender == FListBox->ListBox))
    return;
  CloseUp(false);
}

// --- Geometry and skin ---------------------------------------------------------------------

void TspSkinCustomComboBox::CalcRects() {
  const Integer W = Width(), H = Height();
  // Plain layout: in a control of 120 by 20 the button runs from 101 to 118 across and the item
  // from 2 to 100, both from 2 to 18 down.
  if (FIndex == -1 || FToolButtonStyle) {
    Button.R = Rect(W - 19, 2, W - 2, H - 2);
    CBItem.R = Rect(2, 2, Button.R.Left - 1, H - 2);
  } else {
    // The width gained over the skin picture goes to the item area: with a skin 100 wide and a
    // control 150 wide, DW is 50 and the item's right edge moves by 50. A button that is shifted
    // moves whole and keeps its width.
    const Integer DW = W - RectWidth(SkinRect);
    Button.R = ButtonRect;
    if (ButtonRect.Left >= RectWidth(SkinRect) - RTPt.X) {
      Button.R.Left += DW;
      Button.R.Right += DW;
    }
    CBItem.R = Rect(ClRect.Left, ClRect.Top, ClRect.Right + DW, ClRect.Bottom);
    if (!FUseSkinSize) {
      const Integer DH = H - RectHeight(SkinRect);
      Button.R.Bottom += DH;
      CBItem.R.Bottom += DH;
    }
  }
  if (FEdit) {
    // The edit is one text line high and centred: an item area from 2 to 18 and a 14 pixel line
    // give a top of 2 + 8 - 7 = 3. A screen DC measures the font, and the old font goes back in
    // before the DC is released.
    HDC DC = GetDC(nullptr);
    HGDIOBJ Old = SelectObject(DC, FEdit->Font()->Handle());
    TEXTMETRIC TM{};
    GetTextMetricsW(DC, &TM);
    SelectObject(DC, Old);
    ReleaseDC(nullptr, DC);
    const Integer EH = TM.tmHeight;
    FEdit->SetBounds(CBItem.R.Left, CBItem.R.Top + RectHeight(CBItem.R) / 2 - EH / 2, RectWidth(CBItem.R), EH);
  }
}

void TspSkinCustomComboBox::GetSkinData() {
  TspSkinCustomControl::GetSkinData();
  // Without a skin description the fields keep their former values, so code that uses them has to
  // test FIndex first.
  if (FIndex == -1) return;
  auto* D = dynamic_cast<TspDataSkinComboBox*>(FSD->CtrlList.Items(FIndex));
  if (!D) return;
  ActiveSkinRect = D->ActiveSkinRect;
  ActiveFontColor = D->ActiveFontColor;
  SItemRect = D->SItemRect;
  ActiveItemRect = D->ActiveItemRect;
  FocusItemRect = IsNullRect(D->FocusItemRect) ? SItemRect : D->FocusItemRect;
  ItemLeftOffset = D->ItemLeftOffset;
  ItemRightOffset = D->ItemRightOffset;
  ItemTextRect = D->ItemTextRect;
  FontName = D->FontName;
  FontStyle = D->FontStyle;
  FontHeight = D->FontHeight;
  FontColor = D->FontColor;
  FocusFontColor = D->FocusFontColor;
  ButtonRect = D->ButtonRect;
  ActiveButtonRect = D->ActiveButtonRect;
  DownButtonRect = D->DownButtonRect;
  UnEnabledButtonRect = D->UnEnabledButtonRect;
  ListBoxName = D->ListBoxName;
  ItemStretchEffect = D->ItemStretchEffect;
  FocusItemStretchEffect = D->FocusItemStretchEffect;
  ShowFocus = D->ShowFocus;
}

void TspSkinCustomComboBox::CalcSize(Integer& AWidth, Integer& AHeight) {
  if (FUseSkinSize) {
    TspSkinCustomControl::CalcSize(AWidth, AHeight);
    return;
  }
  // At a free size the width and height asked for stand, and just the right-hand points move: with
  // a skin 100 wide and AWidth 150, an RTPt.X of 80 becomes 130.
  NewLTPoint = LTPt;
  NewRTPoint = Point(RTPt.X + AWidth - RectWidth(SkinRect), RTPt.Y);
  NewClRect = Rect(ClRect.Left, ClRect.Top, ClRect.Right + AWidth - RectWidth(SkinRect), ClRect.Bottom);
}

void TspSkinCustomComboBox::SetControlRegion() {
  if (FUseSkinSize) TspSkinCustomControl::SetControlRegion();
}

void TspSkinCustomComboBox::DefaultFontChanged() { Font()->Assign(DefaultFont()); }

// The skin's character set goes before the default font's. The result also decides in
// EditWindowProcHook which key-ups complete the text.
Integer TspSkinCustomComboBox::TextCharset() {
  if (FSD && FSD->ResourceStrData()) return FSD->ResourceStrData()->CharSet();
  return DefaultFont()->Charset();
}

TColor TspSkinCustomComboBox::GetDisabledFontColor() {
  if (FIndex != -1 && FSD) {
    const Integer I = FSD->GetControlIndex("edit");
    if (I != -1)
      if (auto* D = dynamic_cast<TspDataSkinEditControl*>(FSD->CtrlList.Items(I))) return D->DisabledFontColor;
  }
  return clGrayText;
}

Boolean TspSkinCustomComboBox::EditFocused() { return FEdit && FEdit->Focused(); }

void TspSkinCustomComboBox::SetEditFontColor(TColor Color) {
  if (FEdit) FEdit->Font()->SetColor(Color);
}

void TspSkinCustomComboBox::ChangeSkinData() {
  TspSkinCustomControl::ChangeSkinData();
  // Run again further down, because the edit's height depends on its font, which may change in
  // between.
  CalcRects();
  if (FEdit) {
    TFont* F = FEdit->Font();
    if (FIndex != -1 && FUseSkinFont) {
      F->SetStyle(FontStyle);
      F->SetHeight(FontHeight);
      F->SetName(FontName);
      F->SetColor(FontColor);
    } else {
      F->Assign(DefaultFont());
      if (FIndex != -1) F->SetColor(FontColor);
    }
    if (FIndex != -1 && !IsNullRect(ActiveSkinRect) && (EditFocused() || FMouseIn)) F->SetColor(ActiveFontColor);
    F->SetCharset(TextCharset());
    FEdit->SetEditTransparent(FIndex != -1);
    // Comes last so that the disabled colour wins over the skin and hover colours.
    if (!Enabled()) F->SetColor(GetDisabledFontColor());
  }
  Repaint();
  FListBox->SetSkinDataName(FIndex != -1 ? ListBoxName : String());
  FListBox->SetSkinData(FSD);
  FListBox->UpDateScrollBar();
  CalcRects();
  if (FEdit && FIndex != -1) {
    Integer W = Width(), H = Height();
    CalcSize(W, H);
    if (W != Width() || H != Height()) SetBounds(Left(), Top(), W, H);
  }
}

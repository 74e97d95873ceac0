// The tool bar: centring its children, handing images, flat style, captions and skin to
// its speed buttons, and the two scroll arrows it draws in its non-client area.
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Timers.h"
#include "platform/win/WindowDc.h"
#include "platform/win/WindowManager.h"
#include "skin/controls/SkinCtrls.h"

namespace {

// Used both to cut the strips from the client area and to set the arrow rectangles; the two must
// agree.
constexpr Integer ToolBarArrowWidth = 12;
// Private hit codes: WM_NCHITTEST returns them and Windows hands them back in WParam of the
// non-client mouse messages, which is how WndProc knows the arrow.
constexpr LRESULT HitLeftArrow = 119;
constexpr LRESULT HitRightArrow = 120;
constexpr UINT_PTR ToolBarScrollTimer = 1;

// The skin names a tool bar gives its buttons.
struct ToolButtonNames {
  const char* Bar;
  const char* SpeedButton;
  const char* MenuButton;
  const char* TrackMenuButton;
};
constexpr ToolButtonNames ToolButtonNameTable[] = {
    {"resizetoolpanel", "resizetoolbutton", "resizetoolbutton", "resizetoolbutton"},
    {"panel", "resizebutton", "resizebutton", "resizebutton"},
    {"bigtoolpanel", "bigtoolbutton", "bigtoolmenubutton", "bigtoolmenutrackbutton"},
};
constexpr ToolButtonNames OtherToolBarNames{"", "toolbutton", "toolmenubutton", "toolmenutrackbutton"};

// Matches the bar's skin name exactly, with a fallback row for the rest. The result refers to
// static data, so callers may keep the reference.
const ToolButtonNames& ToolButtonNamesFor(const String& BarName) {
  for (const ToolButtonNames& N : ToolButtonNameTable)
    if (BarName == N.Bar) return N;
  return OtherToolBarNames;
}

}  // namespace

// Skinned controls centre themselves in a tool bar that asks for it.
Boolean SkinToolBarCentring(TWinControl* Parent, TRect& ClientRect) {
  auto* Bar = dynamic_cast<TspSkinToolBar*>(Parent);
  // On false the caller's rectangle is left untouched.
  if (!Bar || !Bar->AdjustControls) return false;
  Bar->GetSkinClientRect(ClientRect);
  return true;
}

TspSkinToolBar::TspSkinToolBar(TComponent* AOwner) : TspSkinPanel(AOwner) {
  FSkinDataName = "toolpanel";
  SetDefaultHeight(0);
  SetHeight(25);
  SetBorderStyle(bvNone);
  SetForcebackGround(false);
}

TspSkinToolBar::~TspSkinToolBar() = default;

// --- properties ------------------------------------------------------------------------

void TspSkinToolBar::SetScrollOffset(Integer Value) {
  // Zero is allowed and makes ScrollStep move by a whole client width; negative values are
  // ignored.
  if (Value >= 0) FScrollOffset = Value;
}

void TspSkinToolBar::SetScrollTimerInterval(Integer Value) {
  if (Value > 0) FScrollTimerInterval = Value;
}

void TspSkinToolBar::SetShowCaptions(Boolean Value) {
  if (FShowCaptions == Value) return;
  FShowCaptions = Value;
  // Buttons follow only if the bar is told to manage them, while the bar's own width swap below is
  // independent of that.
  if (AutoShowHideCaptions)
    for (Integer I = 0; I < ControlCount(); ++I)
      if (auto* B = dynamic_cast<TspSkinSpeedButton*>(Controls(I))) B->SetShowCaption(Value);
  if (WidthWithCaptions != 0 && WidthWithoutCaptions != 0) SetWidth(Value ? WidthWithCaptions : WidthWithoutCaptions);
}

// Overwrites the flat setting of every speed button on the bar, even one that was set separately.
void TspSkinToolBar::SetFlat(Boolean Value) {
  FFlat = Value;
  for (Integer I = 0; I < ControlCount(); ++I)
    if (auto* B = dynamic_cast<TspSkinSpeedButton*>(Controls(I))) B->SetFlat(Value);
}

void TspSkinToolBar::SetImages(TCustomImageList* Value) {
  FImages = Value;
  if (Value) Value->FreeNotification(this);
  // Buttons without a glyph draw from this list, so they must be redrawn when it changes.
  for (Integer I = 0; I < ControlCount(); ++I)
    if (auto* B = dynamic_cast<TspSkinSpeedButton*>(Controls(I))) B->Repaint();
}

void TspSkinToolBar::SetHotImages(TCustomImageList* Value) {
  FHotImages = Value;
  if (Value) Value->FreeNotification(this);
}

void TspSkinToolBar::SetDisabledImages(TCustomImageList* Value) {
  FDisabledImages = Value;
  if (Value) Value->FreeNotification(this);
}

void TspSkinToolBar::Notification(TComponent* AComponent, TOperation Operation) {
  TspSkinPanel::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // One list may serve in several roles, so each pointer is tested on its own rather than with
  // else.
  if (AComponent == FImages) FImages = nullptr;
  if (AComponent == FHotImages) FHotImages = nullptr;
  if (AComponent == FDisabledImages) FDisabledImages = nullptr;
}

void TspSkinToolBar::SetSkinData(TspSkinData* Value) {
  TspSkinPanel::SetSkinData(Value);
  for (Integer I = 0; I < ControlCount(); ++I) {
    // Speed buttons and bevels follow the bar's skin; other children keep the one they have.
    if (auto* B = dynamic_cast<TspSkinSpeedButton*>(Controls(I)))
      B->SetSkinData(Value);
    else if (auto* Bevel = dynamic_cast<TspSkinBevel*>(Controls(I)))
      Bevel->SetSkinData(Value);
  }
}

void TspSkinToolBar::SetSkinDataName(const String& Value) {
  TspSkinPanel::SetSkinDataName(Value);
  // Only the designer renames the buttons; at run time each keeps the name it was given.
  if (!ComponentState().Contains(csDesigning) || ComponentState().Contains(csLoading)) return;
  const ToolButtonNames& Names = ToolButtonNamesFor(Value);
  for (Integer I = 0; I < ControlCount(); ++I) {
    auto* B = dynamic_cast<TspSkinSpeedButton*>(Controls(I));
    if (!B) continue;
    // A menu button is also a speed button, so the narrower type is tested to choose among the
    // three names.
    auto* Menu = dynamic_cast<TspSkinMenuSpeedButton*>(B);
    B->SetSkinDataName(!Menu                     ? Names.SpeedButton
                       : Menu->TrackButtonMode() ? Names.TrackMenuButton
                                                 : Names.MenuButton);
  }
}

// --- layout ----------------------------------------------------------------------------

void TspSkinToolBar::CenterControls() {
  TRect R;
  GetSkinClientRect(R);
  for (Integer I = 0; I < ControlCount(); ++I) {
    TControl* C = Controls(I);
    // Skinned controls are passed over because they centre themselves through SkinToolBarCentring,
    // and aligned ones because their alignment places them.
    if (dynamic_cast<TspSkinControl*>(C) || dynamic_cast<TspGraphicSkinControl*>(C) || C->Align() != alNone)
      continue;
    // With a client area from 2 to 32 and a control 21 high, the top is 2 + 15 - 10 = 7.
    C->SetTop(R.Top + RectHeight(R) / 2 - C->Height() / 2);
  }
}

void TspSkinToolBar::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  // Taken before the inherited call changes it; the growth is worked out from it below.
  const Integer OldWidth = Width();
  TspSkinPanel::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (AdjustControls) {
    for (Integer I = 0; I < ControlCount(); ++I) {
      TControl* C = Controls(I);
      // The same numbers are set on purpose: the call makes skinned children work out their
      // centring again.
      C->SetBounds(C->Left(), C->Top(), C->Width(), C->Height());
    }
    // The move itself centred them by the old height; centre them by the new one.
    if (HandleAllocated()) CenterControls();
  }
  if (!CanScroll) return;
  // Only growth counts: going from 200 to 260 gives 60, while shrinking or the first sizing from 0
  // gives 0. UpdateScrollInfo uses it to bring scrolled content back into the new room.
  FHSizeOffset = OldWidth != 0 && OldWidth < Width() ? Width() - OldWidth : 0;
  // An unaligned bar refreshes its range from WM_WINDOWPOSCHANGING in WndProc instead.
  if (Align() != alNone) UpdateScrollInfo();
}

// While the arrows show, aligned children are laid out over the whole scroll range rather than the
// visible part.
void TspSkinToolBar::AdjustClientRect(TRect& Rect) {
  TspSkinPanel::AdjustClientRect(Rect);
  if (!((CanScroll && Buttons[0].Visible) || Buttons[1].Visible)) return;
  const Integer CW = ClientWidth(), CH = ClientHeight();
  // The area starts left of the window by the scrolled distance. With SPosition 40, SMax 299 and a
  // client width of 200 it runs from -40 to 259. The global Rect is qualified because the
  // parameter hides it.
  Rect = ::Rect(-SPosition, 0, -SPosition + std::max(SMax, CW), CH);
  if (FIndex == -1 || ComponentState().Contains(csDesigning)) {
    Rect.Top = 1;
    Rect.Bottom = CH - 1;
  } else if (BorderStyle() != bvNone || ResizeMode != 1) {
    Rect.Top = NewClRect.Top;
    Rect.Bottom = NewClRect.Bottom;
  }
}

void TspSkinToolBar::MoveChildren(Integer DX) { ScrollBy(DX, 0); }

// Measures the visible children and brings the arrows, range and position into line. Content that
// does not fit gets a range, possibly scrolled back to fill a gap at the right; content that fits
// goes back to position 0 and loses the arrows.
void TspSkinToolBar::UpdateScrollInfo() {
  // A becomes the right edge of the furthest visible child as it stands now, already shifted by
  // the scroll; A + SPosition is the unscrolled width.
  Integer A = 0;
  for (Integer I = 0; I < ControlCount(); ++I) {
    TControl* C = Controls(I);
    if (C->Visible()) A = std::max(A, C->Left() + C->Width());
  }
  Integer CW = ClientWidth();
  if (A != 0 && A + SPosition > CW) {
    if (!Buttons[1].Visible) {
      ShowScrollButtons(true);
      // The arrows take their room from the client area: the page is what is left.
      CW = ClientWidth();
    }
    // The last pixel of the unscrolled content: SPosition 40 and A 260 give 299.
    const Integer T = SPosition + A - 1;
    // The bar has grown and left a gap after the last child, so the content moves right by the
    // growth, but no further than it was scrolled: growth 60 at SPosition 40 moves it 40.
    if (FHSizeOffset > 0 && SPosition > 0 && A < CW) {
      FHSizeOffset = std::min(FHSizeOffset, SPosition);
      SMax = T;
      SPosition -= FHSizeOffset;
      SPage = CW;
      MoveChildren(FHSizeOffset);
      // The children have moved already; with the old position in step, the next ScrollStep does
      // not move them twice.
      SOldPosition = SPosition;
      return;
    }
    // The content has become shorter, for instance through a hidden button. The gap is closed
    // exactly: with A 180, a client width of 200 and SPosition 40, the content moves 20 right.
    // SPosition stays above zero, because A + SPosition exceeds the client width here.
    if (FHSizeOffset == 0 && T < SMax && SPosition > 0 && A < CW) {
      SMax = T;
      SPosition -= CW - A;
      SPage = CW;
      MoveChildren(CW - A);
    } else {
      SMax = T;
      SPage = CW;
    }
    FHSizeOffset = 0;
    SOldPosition = SPosition;
    return;
  }
  // Everything fits. The children first go back by the scrolled distance, while SPosition still
  // holds it, and then the range is cleared. With no visible child there is nothing to move and
  // only the arrows go.
  if (A != 0) {
    if (SPosition > 0) MoveChildren(SPosition);
    FHSizeOffset = SMax = SPosition = SPage = 0;
    SOldPosition = 0;
  }
  if (Buttons[1].Visible) ShowScrollButtons(false);
}

void TspSkinToolBar::ShowScrollButtons(Boolean Value) {
  // Both flags change together, so testing one is enough. The early exit also avoids recreating
  // the window for nothing.
  if (Buttons[0].Visible == Value) return;
  Buttons[0].Visible = Buttons[1].Visible = Value;
  // The non-client area is measured again with the new window.
  if (HandleAllocated()) RecreateWnd();
}

// Moves one step left for a negative direction, else right, held between 0 and the position that
// shows the last pixel. With SMax 299 and a page of 200 the limit is 100, so a step of 20 from 90
// ends at 100.
void TspSkinToolBar::ScrollStep(Integer Direction) {
  const Integer Step = FScrollOffset != 0 ? FScrollOffset : ClientWidth();
  if (Direction < 0)
    SPosition = std::max(SPosition - Step, 0);
  else
    SPosition = std::min(SPosition + Step, SMax - SPage + 1);
  // The end has been reached, so a repeating timer has nothing left to do.
  if (SPosition == SOldPosition) {
    StopScrollTimer();
    return;
  }
  // Children move against the scroll: going from 40 to 60 shifts them by -20.
  MoveChildren(SOldPosition - SPosition);
  SOldPosition = SPosition;
  Repaint();
}

// --- arrows ----------------------------------------------------------------------------

void TspSkinToolBar::StartScrollTimer() {
  // Starts the wait afresh, with the interval currently set.
  KillTimer(Handle(), ToolBarScrollTimer);
  SetTimer(Handle(), ToolBarScrollTimer, static_cast<UINT>(FScrollTimerInterval), nullptr);
}

void TspSkinToolBar::StopScrollTimer() {
  // Without a window there can be no timer, and asking for Handle would create one.
  if (HandleAllocated()) KillTimer(Handle(), ToolBarScrollTimer);
  // A WM_TIMER already in the queue survives KillTimer; with mode 0 it no longer scrolls.
  TimerMode = 0;
}

void TspSkinToolBar::ScrollButtonDown(Integer I) {
  // TimerMode is 0 for idle, 1 for left and 2 for right; the WM_TIMER handler turns it into a
  // direction.
  TimerMode = I == 0 ? 1 : 2;
  StartScrollTimer();
}

// The step comes on release, so a click shorter than the timer interval still scrolls once.
void TspSkinToolBar::ScrollButtonUp(Integer I) {
  StopScrollTimer();
  ScrollStep(I == 0 ? -1 : 1);
}

void TspSkinToolBar::GetSkinData() {
  TspSkinPanel::GetSkinData();
  // Cleared first, so a skin without this button leaves null, and DrawScrollButton falls back to
  // the plain face instead of using old data.
  ButtonData = nullptr;
  if (FIndex == -1) return;
  const Integer I = FSD->GetControlIndex("resizebutton");
  if (I != -1) ButtonData = dynamic_cast<TspDataSkinButtonControl*>(FSD->CtrlList.Items(I));
}

void TspSkinToolBar::DrawScrollButton(TCanvas* C, Integer I) {
  const TArrowButton& A = Buttons[I];
  const Integer W = RectWidth(A.R), H = RectHeight(A.R);
  // The rectangles are filled in by WM_SIZE; until then there is nothing to draw.
  if (W <= 0 || H <= 0) return;
  auto B = CreateOwned<TBitmap>();
  B->SetPixelFormat(pf24bit);
  B->SetSize(W, H);
  // With HotScroll, hovering already scrolls, so the arrow looks pressed without a click.
  const bool Pressed = (A.Down && A.MouseIn) || (A.MouseIn && HotScroll);
  TColor ArrowColour = clBtnText;
  TBitmap* Pic = ButtonData ? SkinActivePicture(FSD, ButtonData->PictureIndex) : nullptr;
  if (ButtonData && Pic) {
    TRect R = ButtonData->SkinRect;
    ArrowColour = ButtonData->FontColor;
    // A state without its own picture keeps the normal rectangle and colour together.
    if (Pressed && !IsRectEmpty(&ButtonData->DownSkinRect)) {
      R = ButtonData->DownSkinRect;
      ArrowColour = ButtonData->DownFontColor;
    } else if (A.MouseIn && !IsRectEmpty(&ButtonData->ActiveSkinRect)) {
      R = ButtonData->ActiveSkinRect;
      ArrowColour = ButtonData->ActiveFontColor;
    }
    const TspDataSkinButtonControl& D = *ButtonData;
    // The skin's corners keep their size: right-hand points shift by DW and lower ones by DH. A
    // skin 20 wide drawn at 12 gives DW = -8, so a right corner at 16 lands at 8.
    const Integer DW = W - RectWidth(D.SkinRect), DH = H - RectHeight(D.SkinRect);
    const TRect NewCl = Rect(D.ClRect.Left, D.ClRect.Top, D.ClRect.Right + DW, D.ClRect.Bottom + DH);
    CreateSkinImage(D.LTPoint, D.RTPoint, D.LBPoint, D.RBPoint, D.ClRect, D.LTPoint,
                    Point(D.RTPoint.X + DW, D.RTPoint.Y), Point(D.LBPoint.X, D.LBPoint.Y + DH),
                    Point(D.RBPoint.X + DW, D.RBPoint.Y + DH), NewCl, B.get(), Pic, R, W, H, true, D.LeftStretch,
                    D.TopStretch, D.RightStretch, D.BottomStretch, D.StretchEffect, D.StretchType);
  } else {
    DrawPlainFace(B->Canvas(), Rect(0, 0, W, H), Pressed ? spfsPressed : A.MouseIn ? spfsHot : spfsNormal);
  }
  DrawArrow(B->Canvas(), Rect(0, 0, W, H), ArrowColour, I == 0 ? 1 : 2);
  C->Draw(A.R.Left, A.R.Top, B.get());
}

void TspSkinToolBar::PaintScrollButtons() {
  GetSkinData();
  // The arrows lie outside the client area, which an ordinary client DC cannot reach.
  HDC DC = GetWindowDC(Handle());
  auto C = CreateOwned<TCanvas>();
  C->SetHandle(DC);
  for (Integer I = 0; I < 2; ++I)
    if (Buttons[I].Visible) DrawScrollButton(C.get(), I);
  // The canvas lets go of the DC before it is released, so it is not left holding a dead handle.
  C->SetHandle(nullptr);
  ReleaseDC(Handle(), DC);
}

void TspSkinToolBar::DrawSkinImage(TBitmap* B) {
  if (!(Buttons[0].Visible && ResizeMode == 2)) {
    TspSkinPanel::DrawSkinImage(B);
    return;
  }
  // With the arrows shown, only the middle of the skin is drawn. The first two arguments are the
  // widths of the end pieces: a picture 100 wide with its right corner at 90 has a right end of
  // 10.
  CreateHSkinImageMiddle(LTPt.X, RectWidth(SkinRect) - RTPt.X, B, Picture, SkinRect, Width(), Height(), StretchEffect);
}

// --- messages --------------------------------------------------------------------------

void TspSkinToolBar::WndProc(TMessage& Message) {
  if (CanScroll && !ComponentState().Contains(csDesigning)) {
    const auto Hit = static_cast<LRESULT>(Message.WParam);
    const Integer I = Hit == HitLeftArrow ? 0 : Hit == HitRightArrow ? 1 : -1;
    switch (Message.Msg) {
      case WM_NCMOUSEMOVE:
        // Only the first move onto an arrow counts; later ones would keep restarting the timer
        // before it could fire.
        if (I >= 0 && !Buttons[I].MouseIn) {
          Buttons[I].MouseIn = true;
          Buttons[1 - I].MouseIn = false;
          SendMessage(Handle(), WM_NCPAINT, 0, 0);
          if (HotScroll) {
            TimerMode = I + 1;
            StartScrollTimer();
          }
        }
        break;
      case WM_NCLBUTTONDOWN:
      // The second press of two quick clicks arrives as a double click; without this case it would
      // be lost.
      case WM_NCLBUTTONDBLCLK:
        if (I >= 0) {
          Buttons[I].Down = true;
          SendMessage(Handle(), WM_NCPAINT, 0, 0);
          ScrollButtonDown(I);
        }
        break;
      case WM_NCLBUTTONUP:
        if (I >= 0) {
          Buttons[I].Down = false;
          SendMessage(Handle(), WM_NCPAINT, 0, 0);
          ScrollButtonUp(I);
        }
        break;
      case WM_MOUSEMOVE:
        // A client-area move means the pointer has left the arrows, so hover scrolling ends as
        // well.
        for (TArrowButton& A : Buttons)
          if (A.MouseIn && A.Visible) {
            A.MouseIn = false;
            if (TimerMode != 0) StopScrollTimer();
            SendMessage(Handle(), WM_NCPAINT, 0, 0);
          }
        break;
      default:
        break;
    }
  }
  // Only a bar that scrolls keeps a range: arrows it never shows would widen its children's area.
  if (Message.Msg == WM_WINDOWPOSCHANGING && CanScroll && HandleAllocated() && Align() == alNone) UpdateScrollInfo();
  TspSkinPanel::WndProc(Message);
}

void TspSkinToolBar::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SETCURSOR: {
      const auto Hit = static_cast<LRESULT>(LOWORD(Message.LParam));
      if (Hit == HitLeftArrow || Hit == HitRightArrow)
        Message.LParam = (Message.LParam & ~LPARAM{0xFFFF}) | HTCLIENT;
      TspSkinPanel::Dispatch(Message);
      return;
    }
    case WM_WINDOWPOSCHANGING:
      TspSkinPanel::Dispatch(Message);
      // Centring follows the inherited handling, so it has the last word on the children's tops.
      if (HandleAllocated() && AdjustControls) CenterControls();
      return;
    case CM_MOUSELEAVE: {
      TspSkinPanel::Dispatch(Message);
      if (ComponentState().Contains(csDesigning) || !CanScroll) return;
      POINT P{};
      GetCursorPos(&P);
      // Going from the client area onto an arrow also counts as leaving, though the pointer is
      // still over this window; the arrow must then stay hot.
      if (HandleAllocated() && WindowFromPoint(P) == Handle()) return;
      for (TArrowButton& A : Buttons)
        if (A.MouseIn) {
          A.MouseIn = false;
          if (TimerMode != 0) StopScrollTimer();
          if (HandleAllocated()) SendMessage(Handle(), WM_NCPAINT, 0, 0);
        }
      return;
    }
    case WM_SIZE:
      TspSkinPanel::Dispatch(Message);
      if (Buttons[0].Visible || Buttons[1].Visible) {
        // In window coordinates, as the window DC needs: on a bar 200 wide the right arrow runs
        // from 188 to 200.
        Buttons[0].R = Rect(0, 0, ToolBarArrowWidth, Height());
        Buttons[1].R = Rect(Width() - ToolBarArrowWidth, 0, Width(), Height());
        SendMessage(Handle(), WM_NCPAINT, 0, 0);
      }
      return;
    case WM_NCCALCSIZE: {
      if (!CanScroll) break;
      GetSkinData();
      if (!Message.LParam) return;
      // Windows passes a larger structure when WParam is nonzero, whose first rectangle is the
      // proposed window; otherwise LParam points at a plain rectangle. Either is narrowed in place
      // to become the client area, so 200 with both arrows leaves 176.
      RECT& R = Message.WParam ? reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam)->rgrc[0]
                               : *reinterpret_cast<RECT*>(Message.LParam);
      if (Buttons[0].Visible) R.Left += ToolBarArrowWidth;
      if (Buttons[1].Visible) R.Right -= ToolBarArrowWidth;
      Message.Result = 0;
      return;
    }
    case WM_NCHITTEST: {
      if (!CanScroll || ComponentState().Contains(csDesigning)) break;
      // The halves are signed: on a monitor left of or above the primary one, screen coordinates
      // are negative.
      const TPoint P = ScreenToClient(Point(static_cast<int16_t>(LOWORD(Message.LParam)),
                                            static_cast<int16_t>(HIWORD(Message.LParam))));
      // The client area begins after the left arrow, so that arrow has negative client positions,
      // and the right one starts at the client width.
      if (P.X < 0 && Buttons[0].Visible) {
        Message.Result = HitLeftArrow;
        return;
      }
      if (P.X >= ClientWidth() && Buttons[1].Visible) {
        Message.Result = HitRightArrow;
        return;
      }
      break;
    }
    case WM_NCPAINT:
      if (!CanScroll) break;
      // A scrolling bar paints its non-client area here alone; the inherited handler is not
      // called.
      PaintScrollButtons();
      return;
    case WM_TIMER:
      DefaultHandler(Message);
      // ScrollStep may reset the mode to 0 at the end of the range but does not turn it into 2, so
      // one tick gives one step.
      if (CanScroll && TimerMode == 1) ScrollStep(-1);
      if (CanScroll && TimerMode == 2) ScrollStep(1);
      return;
    default:
      break;
  }
  TspSkinPanel::Dispatch(Message);
}

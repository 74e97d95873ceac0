// The skinned edit: the descriptor's copies, the frame it claims around the native text,
// the text area and the edit button, its height, the image buttons and the messages of
// the frame, the pointer and the focus.
#include <algorithm>

#include "platform/win/Edit.h"
#include "platform/win/Focus.h"
#include "platform/win/Gdi.h"
#include "platform/win/Keyboard.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Paint.h"
#include "platform/win/Text.h"
#include "platform/win/WindowDc.h"
#include "platform/win/WindowManager.h"
#include "skin/controls/SkinBoxCtrls.h"

// The skin draws the border itself, so the native one is switched off, and the height comes from
// SetBounds and GetEditHeight instead of the automatic sizing. FDefaultFont starts as a copy of
// the edit's own font. Its OnChange is bound after that copy, so the first Assign doesn't run
// DefaultFontChanged.
TspSkinCustomEdit::TspSkinCustomEdit(TComponent* AOwner) : TspCustomEdit(AOwner) {
  ControlStyle.Include(csOpaque);
  SetAutoSize(false);
  SetHeight(20);
  SetBorderStyle(bsNone);
  FEditTransparent = true;
  Font()->SetName("Arial");
  Font()->SetStyle({});
  Font()->SetHeight(14);
  Font()->SetColor(clBlack);
  FDefaultFont = std::make_unique<TFont>();
  FDefaultFont->Assign(Font());
  FDefaultFont->OnChange = [this](TObject* Sender) { DefaultFontChanged(Sender); };
}

// The skin data and the image list can outlive the edit, so both are told to stop notifying it
// before it goes.
TspSkinCustomEdit::~TspSkinCustomEdit() {
  if (FImages) FImages->RemoveFreeNotification(this);
  if (FSD) FSD->RemoveFreeNotification(this);
}

// While a skin is in use the change stays in FDefaultFont; ChangeSkinData copies it over when the
// skin goes or when FUseSkinFont is off.
void TspSkinCustomEdit::DefaultFontChanged(TObject*) {
  if (FIndex == -1) Font()->Assign(FDefaultFont.get());
}

// --- properties ----------------------------------------------------------------------------

void TspSkinCustomEdit::SetSkinData(TspSkinData* Value) {
  // The registration follows the pointer, so Notification can clear FSD when the skin data is
  // freed. A null or empty skin, or any skin while designing, is only stored: the look changes at
  // the next ChangeSkinData.
  if (FSD) FSD->RemoveFreeNotification(this);
  FSD = Value;
  if (FSD) FSD->FreeNotification(this);
  if (FSD && !FSD->Empty && !Designing()) ChangeSkinData();
}

void TspSkinCustomEdit::SetDefaultColor(TColor Value) {
  FDefaultColor = Value;
  if (FIndex == -1) Invalidate();
}

void TspSkinCustomEdit::SetDefaultFont(TFont* Value) {
  FDefaultFont->Assign(Value);
  if (FIndex == -1) Font()->Assign(Value);
}

// The width is remembered even under a skin, and ChangeSkinData applies it once no descriptor is
// found. Zero or less means no default.
void TspSkinCustomEdit::SetDefaultWidth(Integer Value) {
  FDefaultWidth = Value;
  if (FIndex == -1 && Value > 0) SetWidth(Value);
}

// A positive height is taken as given only for the unskinned edit with FUseSkinFont on. In the
// other cases AdjustHeight works the height out from the font.
void TspSkinCustomEdit::SetDefaultHeight(Integer Value) {
  FDefaultHeight = Value;
  if (FIndex == -1 && Value > 0 && FUseSkinFont)
    SetHeight(Value);
  else
    AdjustHeight();
}

// The button's column is cut from the client area in WM_NCCALCSIZE, so the window is made again to
// have it measured. While designing, the descriptor name switches to the one that fits the mode.
void TspSkinCustomEdit::SetButtonMode(Boolean Value) {
  FButtonMode = Value;
  RecreateWnd();
  if (Designing() && !ComponentState().Contains(csLoading)) FSkinDataName = Value ? "buttonedit" : "edit";
}

// Frame and text area are painted by separate messages, so both have to be asked to redraw.
void TspSkinCustomEdit::SetAlphaBlend(Boolean Value) {
  if (FAlphaBlend == Value) return;
  FAlphaBlend = Value;
  RePaintNC();
  Invalidate();
}

void TspSkinCustomEdit::SetAlphaBlendValue(Byte Value) {
  FAlphaBlendValue = Value;
  if (!FAlphaBlend) return;
  RePaintNC();
  Invalidate();
}

// Windows takes the alignment as a style at creation, which is why CreateParams has to run again.
void TspSkinCustomEdit::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  RecreateWnd();
}

void TspSkinCustomEdit::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (FImages) FImages->FreeNotification(this);
  // Passing true also moves the text's rectangle, so the text makes room for the images at once.
  CalcImageButtons(true);
}

void TspSkinCustomEdit::SetLeftImageIndex(Integer Value) {
  FLeftImageIndex = Value;
  CalcImageButtons(true);
  RefreshFrameWhileDesigning();
}

void TspSkinCustomEdit::SetRightImageIndex(Integer Value) {
  FRightImageIndex = Value;
  CalcImageButtons(true);
  RefreshFrameWhileDesigning();
}

void TspSkinCustomEdit::RefreshFrameWhileDesigning() {
  if (!Designing() || Align() != alNone) return;
  // One pixel narrower and back: the frame is measured and drawn again.
  SetWidth(Width() - 1);
  // Width() already returns the narrowed value here, so adding one restores the original width.
  SetWidth(Width() + 1);
}

void TspSkinCustomEdit::Notification(TComponent* AComponent, TOperation Operation) {
  TspCustomEdit::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // FIndex keeps its old value for now; the next GetSkinData sees no skin and sets it to -1.
  if (AComponent == FSD) FSD = nullptr;
  // An image list freed before the edit must not be drawn from.
  if (AComponent == FImages) {
    FImages = nullptr;
    LeftButton.R = RightButton.R = TRect{};
  }
}

// --- skin data and geometry ----------------------------------------------------------------

void TspSkinCustomEdit::GetSkinData() {
  // FIndex is -1 for no skin, an empty skin or an unknown descriptor name, and the rest of the
  // class takes that as the plain look. The copied fields then keep their old values, so they may
  // be read only after testing FIndex. Layout, measuring and painting each call this first, so a
  // changed skin is picked up.
  FIndex = (!FSD || FSD->Empty) ? -1 : FSD->GetControlIndex(FSkinDataName);
  if (FIndex == -1) return;
  auto* D = dynamic_cast<TspDataSkinEditControl*>(FSD->CtrlList.Items(FIndex));
  if (!D) return;
  Picture = SkinActivePicture(FSD, D->PictureIndex);
  SkinRect = D->SkinRect;
  // A descriptor without a separate active picture uses the normal one, so painting can choose
  // between the two without a null check.
  ActiveSkinRect = IsNullRect(D->ActiveSkinRect) ? SkinRect : D->ActiveSkinRect;
  LOffset = D->LTPoint.X;
  // The right offset is the width of the part that isn't stretched: a skin 100 wide with RTPoint.X
  // at 88 gives 12.
  ROffset = RectWidth(SkinRect) - D->RTPoint.X;
  ClRect = D->ClRect;
  FontName = D->FontName;
  FontStyle = D->FontStyle;
  FontHeight = D->FontHeight;
  FontColor = D->FontColor;
  DisabledFontColor = D->DisabledFontColor;
  ActiveFontColor = D->ActiveFontColor;
  ButtonRect = D->ButtonRect;
  ActiveButtonRect = D->ActiveButtonRect;
  DownButtonRect = IsNullRect(D->DownButtonRect) ? ActiveButtonRect : D->DownButtonRect;
  UnEnabledButtonRect = D->UnEnabledButtonRect;
  StretchEffect = D->StretchEffect;
}

// Both rectangles are in window coordinates, not client ones. The text rectangle must agree with
// what WM_NCCALCSIZE leaves, or the frame would be drawn over the text or leave a gap beside it.
void TspSkinCustomEdit::CalcEditRect() {
  const Integer W = Width(), H = Height();
  if (FIndex == -1) {
    if (FButtonMode) {
      // The plain button is a square as high as the edit. At 100 by 20 it is (80, 0, 100, 20) and
      // the text gets (2, 2, 78, 18).
      FButtonRect = Rect(W - H, 0, W, H);
      FEditRect = Rect(2, 2, FButtonRect.Left - 2, H - 2);
    } else {
      FEditRect = Rect(2, 2, W - 2, H - 2);
    }
    return;
  }
  // D is how much wider the edit is than its skin. For a skin of 100 and an edit of 160, a text
  // area ending at 95 now ends at 155.
  const Integer D = W - RectWidth(SkinRect);
  FEditRect = ClRect;
  FEditRect.Right += D;
  FButtonRect = ButtonRect;
  // Only a button in the fixed right part moves with the right edge; one further left stays where
  // the skin has it.
  if (ButtonRect.Left >= RectWidth(SkinRect) - ROffset) OffsetRect(&FButtonRect, D, 0);
  // With the skin's font the height is the skin's own, so nothing has to grow downwards.
  if (!FUseSkinFont) {
    const Integer Dh = H - RectHeight(SkinRect);
    FEditRect.Bottom += Dh;
    FButtonRect.Bottom += Dh;
  }
}

// Measures on the screen's device context, so it works before the edit has a window. A text height
// of 16 gives 20 unskinned; with a skin 22 high whose text area is 14 high it gives 16 + 8 = 24.
Integer TspSkinCustomEdit::GetEditHeight() {
  HDC DC = GetDC(nullptr);
  const HGDIOBJ Old = SelectObject(DC, Font()->Handle());
  TEXTMETRIC Tm{};
  GetTextMetrics(DC, &Tm);
  SelectObject(DC, Old);
  ReleaseDC(nullptr, DC);
  GetSkinData();
  Integer H = Tm.tmHeight;
  if (FIndex != -1)
    H += RectHeight(SkinRect) - RectHeight(ClRect);
  else
    H += 4;
  return H;
}

void TspSkinCustomEdit::AdjustHeight() { SetHeight(GetEditHeight()); }

void TspSkinCustomEdit::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  GetSkinData();
  const Boolean SizeChanges = AWidth != Width() || AHeight != Height();
  // The caller's height is kept for a pure move, and for the unskinned edit with FUseSkinFont on.
  // Otherwise it is replaced by the skin's height or, with FUseSkinFont off, by the height the
  // font needs.
  if (SizeChanges && !(FIndex == -1 && FUseSkinFont)) {
    if (FUseSkinFont && FIndex != -1)
      AHeight = RectHeight(SkinRect);
    else if (!FUseSkinFont)
      AHeight = GetEditHeight();
  }
  // Centring comes after the height is settled because it uses it: a bar area from 4, 30 high,
  // puts an edit 20 high at 4 + 15 - 10 = 9.
  TRect R;
  if (Align() != alNone && SkinToolBarCentring(Parent(), R))
    ATop = R.Top + RectHeight(R) / 2 - AHeight / 2;
  TspCustomEdit::SetBounds(ALeft, ATop, AWidth, AHeight);
  Invalidate();
  RePaintNC();
}

// Does nothing without an image list or a window, so calls made before creation are harmless and
// CreateWnd repeats the work. With a client width of 100 and images 16 wide, the left one takes 0
// to 16, the right one 84 to 100, and the text keeps 18 to 82.
void TspSkinCustomEdit::CalcImageButtons(Boolean SetTextRect) {
  if (!FImages || !HandleAllocated()) return;
  LeftButton.R = RightButton.R = TRect{};
  TRect R = ClientRect();
  if (FLeftImageIndex >= 0) {
    LeftButton.R = Rect(R.Left, R.Top, R.Left + FImages->Width(), R.Bottom);
    R.Left += FImages->Width() + 2;
  }
  if (FRightImageIndex >= 0) {
    RightButton.R = Rect(R.Right - FImages->Width(), R.Top, R.Right, R.Bottom);
    R.Right -= FImages->Width() + 2;
  }
  // Painting passes false: it needs the image rectangles but must not change the text's rectangle
  // halfway through. EM_SETRECTNP sets that rectangle without redrawing.
  if (SetTextRect) {
    RECT T = R;
    SendMessage(Handle(), EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&T));
  }
}

// The message is sent, not posted, so the frame is drawn before this returns. The WM_NCPAINT
// branch of Dispatch ends with Invalidate, so the text area is redrawn later as well.
void TspSkinCustomEdit::RePaintNC() {
  if (Parent() && HandleAllocated()) SendMessage(Handle(), WM_NCPAINT, 0, 0);
}

void TspSkinCustomEdit::Invalidate() {
  if (!Parent() || !HandleAllocated()) return;
  // HandlePaint swallows one paint while this flag is set, so it is cleared to let the repaint
  // requested here through.
  FStopDraw = false;
  RedrawWindow(Handle(), nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE);
}

void TspSkinCustomEdit::CreateParams(TCreateParams& Params) {
  TspCustomEdit::CreateParams(Params);
  Params.ExStyle &= ~WS_EX_TRANSPARENT;
  Params.Style &= ~WS_BORDER;
  // Indexed by FAlignment, so the order must stay that of TAlignment: left, right, centre.
  static constexpr DWORD AlignStyles[] = {ES_LEFT, ES_RIGHT, ES_CENTER};
  Params.Style |= AlignStyles[FAlignment];
}

void TspSkinCustomEdit::CreateWnd() {
  TspCustomEdit::CreateWnd();
  // As Loaded does: forms are built in code, so the window's creation takes the skin's character set too.
  if (FSD && FSD->ResourceStrData()) Font()->SetCharset(FSD->ResourceStrData()->CharSet());
  // The earlier calls returned without a window; the new native edit gets its text rectangle here.
  CalcImageButtons(true);
}

void TspSkinCustomEdit::Loaded() {
  TspCustomEdit::Loaded();
  if (FSD && FSD->ResourceStrData()) Font()->SetCharset(FSD->ResourceStrData()->CharSet());
}

// The pointer plays no part here: a hovered edit without the focus gets its active colour from
// CMMouseEnter instead.
TColor TspSkinCustomEdit::StateFontColor() {
  if (FIndex == -1) return Enabled() ? FDefaultFont->Color() : clGrayText;
  if (!Enabled()) return DisabledFontColor;
  return Focused() ? ActiveFontColor : FontColor;
}

// Takes the whole look over from the skin, or back to the defaults when FIndex is -1. Fonts and
// sizes are set before RecreateWnd, so the new window is measured with them, and the final colour
// and font-based height follow once it exists.
void TspSkinCustomEdit::ChangeSkinData() {
  GetSkinData();
  if (FIndex == -1) {
    Font()->Assign(FDefaultFont.get());
    if (FDefaultWidth > 0) SetWidth(FDefaultWidth);
    if (FDefaultHeight > 0) SetHeight(FDefaultHeight);
  } else {
    if (FUseSkinFont) {
      Font()->SetName(FontName);
      Font()->SetStyle(FontStyle);
      SetHeight(RectHeight(SkinRect));
      Font()->SetHeight(FontHeight);
    } else {
      Font()->Assign(FDefaultFont.get());
    }
    Font()->SetColor(Focused() ? ActiveFontColor : FontColor);
  }
  // Assign brings the source font's character set along, so this has to come after every Assign
  // above.
  Font()->SetCharset(FSD && FSD->ResourceStrData() ? FSD->ResourceStrData()->CharSet()
                                                   : FDefaultFont->Charset());
  RecreateWnd();
  Font()->SetColor(StateFontColor());
  if (!FUseSkinFont) AdjustHeight();
  if (FImages) {
    CalcImageButtons(true);
    Invalidate();
  }
}

// --- hit testing and the buttons of the frame ------------------------------------------------

LRESULT TspSkinCustomEdit::HitTest(TPoint ScreenPoint) {
  // Returns one of the edit's own hit codes, or -1 to leave the answer to the base class. Windows
  // hands the code back in WParam of the non-client mouse messages, which is how Dispatch knows
  // the part that was pressed. Testing also updates the images' MouseIn flags.
  if (Designing()) return -1;
  TPoint P = ScreenToClient(ScreenPoint);
  if (FImages) {
    if (FLeftImageIndex >= 0 && PtInRect(&LeftButton.R, P)) {
      if (!LeftButton.MouseIn) {
        LeftButton.MouseIn = true;
        Invalidate();
      }
      return HitLeftImage;
    }
    if (FRightImageIndex >= 0 && PtInRect(&RightButton.R, P)) {
      if (!RightButton.MouseIn) {
        RightButton.MouseIn = true;
        Invalidate();
      }
      return HitRightImage;
    }
    // The pointer is over neither image here, so a highlight left from an earlier test is taken
    // off.
    for (TspCBButtonX* B : {&LeftButton, &RightButton})
      if (B->MouseIn) {
        B->MouseIn = false;
        Invalidate();
      }
  }
  if (FButtonMode) {
    GetSkinData();
    // FButtonRect counts from the window's corner but P from the client area's, so the top left
    // inset is added. Unskinned, client point (90, 5) becomes (92, 7), which lies in the button of
    // an edit 100 by 20.
    if (FIndex == -1)
      P = Point(P.X + 2, P.Y + 2);
    else
      P = Point(P.X + ClRect.Left, P.Y + ClRect.Top);
    CalcEditRect();
    if (PtInRect(&FButtonRect, P)) return HitEditButton;
    if (!PtInRect(&FEditRect, P)) return HitFrame;
  }
  return -1;
}

void TspSkinCustomEdit::NCButtonDown(LRESULT Hit, Boolean Double) {
  if (FImages && (Hit == HitLeftImage || Hit == HitRightImage)) {
    (Hit == HitLeftImage ? LeftButton : RightButton).Down = true;
    SetFocus();
    if (Double)
      Repaint();
    else
      Invalidate();
    return;
  }
  // Dispatch lets only the edit button's code get this far. The pressed look also needs
  // FButtonActive, so it disappears when the pointer slides off.
  FButtonDown = true;
  RePaintNC();
}

// Flags and painting are finished before the handler is called, so it sees the button already
// released. An image click counts only if that same image was pressed before; releases that match
// no button go to the default handler.
void TspSkinCustomEdit::NCButtonUp(LRESULT Hit, TMessage& Message) {
  if (FImages && Hit == HitLeftImage && LeftButton.Down) {
    LeftButton.Down = false;
    Invalidate();
    if (OnLeftButtonClick) OnLeftButtonClick(this);
    return;
  }
  if (FImages && Hit == HitRightImage && RightButton.Down) {
    RightButton.Down = false;
    Invalidate();
    if (OnRightButtonClick) OnRightButtonClick(this);
    return;
  }
  if (FButtonMode && !Designing() && Hit == HitEditButton) {
    FButtonDown = false;
    RePaintNC();
    if (!Focused()) SetFocus();
    if (OnButtonClick) OnButtonClick(this);
    return;
  }
  DefaultHandler(Message);
}

// --- messages ------------------------------------------------------------------------------

void TspSkinCustomEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_NCCALCSIZE: {
      GetSkinData();
      if (!Message.LParam) return;
      // With WParam set, the message carries a structure whose first rectangle is the proposed
      // window; otherwise LParam is the rectangle itself. Either way it is cut down in place to
      // the client area.
      RECT& R = Message.WParam ? reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam)->rgrc[0]
                               : *reinterpret_cast<RECT*>(Message.LParam);
      if (FIndex == -1) {
        R.Left += 2;
        R.Top += 2;
        R.Bottom -= 2;
        // The same sum as in CalcEditRect: an edit 100 wide and 20 high loses 22 on the right, so
        // the text ends at 78.
        R.Right -= FButtonMode ? Height() + 2 : 2;
      } else {
        R.Left += ClRect.Left;
        R.Top += ClRect.Top;
        R.Right -= RectWidth(SkinRect) - ClRect.Right;
        R.Bottom -= RectHeight(SkinRect) - ClRect.Bottom;
      }
      Message.Result = 0;
      return;
    }
    case WM_NCPAINT: {
      // A window device context starts at the window's corner, the origin that FEditRect and
      // FButtonRect use.
      HDC DC = GetWindowDC(Handle());
      PaintFrame(DC, true);
      ReleaseDC(Handle(), DC);
      Invalidate();
      return;
    }
    // The sender supplies the device context and gets the frame painted with the text area
    // included, where the other paths cut it out.
    case CM_SKIN_PAINT_FRAME:
      if (!Message.WParam) return;
      PaintFrame(reinterpret_cast<HDC>(Message.WParam), false);
      Message.Result = SKIN_ANSWER_FRAME_PAINTED;
      return;
    case CN_SKIN_PAINT_FRAME:
      // Without the expected key the message isn't treated as a paint request and goes on to the
      // base class.
      if (Message.LParam != SKIN_PAINT_KEY) break;
      if (Message.WParam) PaintFrame(reinterpret_cast<HDC>(Message.WParam), true);
      Message.Result = SKIN_PAINT_KEY;
      return;
    case WM_ERASEBKGND:
      HandleEraseBackground(Message);
      return;
    case WM_PAINT:
      HandlePaint(Message);
      return;
    case WM_NCHITTEST: {
      // Screen coordinates can be negative on a monitor left of or above the main one. The signed
      // casts keep them so: 0xFFF6 is -10, not 65526.
      const LRESULT Hit = HitTest(Point(static_cast<int16_t>(LOWORD(Message.LParam)),
                                        static_cast<int16_t>(HIWORD(Message.LParam))));
      if (Hit == -1) break;
      Message.Result = Hit;
      return;
    }
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK: {
      const auto Hit = static_cast<LRESULT>(Message.WParam);
      if ((FImages && (Hit == HitLeftImage || Hit == HitRightImage)) ||
          (FButtonMode && !Designing() && Hit == HitEditButton)) {
        NCButtonDown(Hit, Message.Msg == WM_NCLBUTTONDBLCLK);
        return;
      }
      if (Message.Msg == WM_NCLBUTTONDBLCLK) {
        DefaultHandler(Message);
        return;
      }
      break;
    }
    case WM_NCLBUTTONUP:
      NCButtonUp(static_cast<LRESULT>(Message.WParam), Message);
      return;
    case WM_NCMOUSEMOVE:
      if (FButtonMode && !Designing()) {
        // Redraws only when the pointer crosses the button's edge, not at each move. Moves over
        // the button end here and don't reach the default handler.
        const Boolean Over = static_cast<LRESULT>(Message.WParam) == HitEditButton;
        if (Over != FButtonActive) {
          FButtonActive = Over;
          RePaintNC();
          Invalidate();
        }
        if (Over) return;
      }
      DefaultHandler(Message);
      return;
    case WM_MOUSEMOVE:
      TspCustomEdit::Dispatch(Message);
      // Once the pointer is back in the text no further WM_NCMOUSEMOVE arrives to clear the
      // highlight, so it is cleared here.
      if (FButtonMode && FButtonActive) {
        FButtonActive = false;
        RePaintNC();
      }
      return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      TspCustomEdit::Dispatch(Message);
      const Boolean Gained = Message.Msg == WM_SETFOCUS;
      RePaintNC();
      Invalidate();
      // A hovered edit already has the active colour and must keep it when the focus goes, so the
      // colour changes only with the pointer outside.
      if (FIndex != -1 && !FMouseIn) Font()->SetColor(Gained ? ActiveFontColor : FontColor);
      if (FImages) CalcImageButtons(true);
      return;
    }
    case WM_SIZE:
      TspCustomEdit::Dispatch(Message);
      CalcImageButtons(true);
      RePaintNC();
      return;
    default:
      break;
  }
  TspCustomEdit::Dispatch(Message);
}

void TspSkinCustomEdit::CMMouseEnter(TWMNoParams& Message) {
  TspCustomEdit::CMMouseEnter(Message);
  FMouseIn = true;
  // A focused edit already looks active, so only an unfocused one needs the new colour and a
  // redraw. FMouseIn is set first because the painting reads it to choose ActiveSkinRect.
  if (FIndex != -1 && !Focused()) {
    Font()->SetColor(ActiveFontColor);
    if (FImages) CalcImageButtons(true);
    RePaintNC();
    Invalidate();
  }
  if (OnMouseEnter) OnMouseEnter(this);
}

void TspSkinCustomEdit::CMMouseLeave(TWMNoParams& Message) {
  TspCustomEdit::CMMouseLeave(Message);
  FMouseIn = false;
  if (FIndex != -1 && !Focused()) {
    Font()->SetColor(FontColor);
    if (FImages) CalcImageButtons(true);
    RePaintNC();
    Invalidate();
  }
  // The button may have been pressed and the pointer dragged away; the release then needn't reach
  // this edit, so both flags are dropped here.
  if (FButtonDown || FButtonActive) {
    FButtonDown = FButtonActive = false;
    RePaintNC();
    Invalidate();
  }
  if (FImages)
    for (TspCBButtonX* B : {&LeftButton, &RightButton})
      if (B->MouseIn) {
        B->MouseIn = false;
        Invalidate();
      }
  if (OnMouseLeave) OnMouseLeave(this);
}

void TspSkinCustomEdit::CMEnabledChanged(TWMNoParams& Message) {
  TspCustomEdit::CMEnabledChanged(Message);
  if (Enabled())
    Font()->SetColor(FIndex == -1 ? FDefaultFont->Color() : FontColor);
  else
    Font()->SetColor(FIndex == -1 ? clGrayText : DisabledFontColor);
  Invalidate();
}

void TspSkinCustomEdit::CMFontChanged(TWMNoParams& Message) {
  TspCustomEdit::CMFontChanged(Message);
  // With the skin's font the height doesn't depend on the font, so there is nothing to adjust.
  if (FUseSkinFont || (Designing() && ComponentState().Contains(csLoading))) return;
  AdjustHeight();
  if (FIndex == -1) RecreateWnd();
}

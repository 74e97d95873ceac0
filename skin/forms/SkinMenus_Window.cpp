// One level of an open skin menu: a top-most pop-up that lists the visible sub-items of a
// menu item, sizes and places itself in the work area, scrolls, and polls the cursor.
#include <algorithm>
#include <limits>

#include "platform/ui/ImgList.h"
#include "platform/win/DrawText.h"
#include "platform/win/Input.h"
#include "platform/win/Keyboard.h"
#include "platform/win/Paint.h"
#include "platform/win/PopupPlace.h"
#include "platform/win/SysColors.h"
#include "platform/win/Timers.h"
#include "platform/win/WindowManager.h"
#include "platform/win/WindowRegion.h"
#include "skin/core/drawing/SPUtils.h"
#include "skin/forms/SkinMenus.h"

namespace {

// A level is built in a fixed order: the items are listed, the window is sized from them, a place
// is chosen for that size, and only then is it shown. While it is open a timer polls the cursor
// and feeds TestActive, and keys arrive through PopupKeyDown; both move the same ActiveItem.
// Scrolling moves VisibleStartIndex and lays the items out again, and painting and hit testing
// rely on that layout. Choosing an item or closing levels can free the window in the middle of a
// call, so such calls stand last, and showing watches the FAlive flag.
constexpr UINT_PTR PopupScrollTimerId = 1;
constexpr Integer PopupScrollInterval = 100;
constexpr Integer PopupMouseInterval = 50;
constexpr Integer PopupMorphInterval = 20;
constexpr Integer PopupDeferredShow = 100;
constexpr DWORD PopupFadeStepMs = 5;
constexpr Integer PopupMarkerHeight = 10;
constexpr Integer PopupPlainFrame = 3;   // the unskinned frame on every side
constexpr Integer PopupPlainSeparator = 4;

// The hot-key character of a caption compared with a virtual-key code, case ignored.
bool PopupHotkeyMatches(const String& Caption, Integer CharCode) {
  const char32_t H = GetHotkey(Caption);
  // A caption without a hot key, or a code that is not positive, matches nothing.
  if (H == 0 || CharCode <= 0) return false;
  const char32_t K = static_cast<char32_t>(CharCode);
  // The virtual-key codes of letters equal their upper-case ASCII codes, so a hot key 'f' (102) is
  // folded to 70 before the comparison. Characters outside a to z are compared as they are.
  auto Up = [](char32_t C) { return (C >= 'a' && C <= 'z') ? C - 32 : C; };
  return Up(H) == Up(K);
}

}  // namespace

TspSkinPopupWindow::TspSkinPopupWindow(TComponent* AOwner, TspSkinMenu* AParentMenu,
                                       TspDataSkinPopupWindow* AData)
    : TCustomControl(AOwner), ParentMenu(AParentMenu) {
  SetVisible(false);
  // The three timers start disabled: this one polls the cursor, FMorphTimer steps highlights and
  // animations, and FWT delays the showing where layered windows are missing.
  FMouseTimer = ::Create<TTimer>(this);
  FMouseTimer->SetEnabled(false);
  FMouseTimer->SetInterval(PopupMouseInterval);
  FMouseTimer->OnTimer = [this](TObject* Sender) { MouseTimerProc(Sender); };
  FMorphTimer = ::Create<TTimer>(this);
  FMorphTimer->SetEnabled(false);
  FMorphTimer->SetInterval(PopupMorphInterval);
  FMorphTimer->OnTimer = [this](TObject* Sender) { MorphTimerProc(Sender); };
  FWT = ::Create<TTimer>(this);
  FWT->SetEnabled(false);
  FWT->SetInterval(PopupDeferredShow);
  FWT->OnTimer = [this](TObject* Sender) { ShowDeferred(Sender); };
  // The blend settings are copied, so a level keeps the values it was created with.
  AlphaBlend = AParentMenu->AlphaBlend;
  AlphaBlendValue = AParentMenu->AlphaBlendValue;
  AlphaBlendAnimation = AParentMenu->AlphaBlendAnimation;
  TspSkinData* MenuSkin = AParentMenu->SkinData;
  // A picture index of -1 asks for the unskinned window. Other indexes are checked against the
  // picture count, and one out of range leaves the picture null.
  if (AData && AData->WindowPictureIndex != -1 && MenuSkin && !MenuSkin->Empty) {
    const Integer N = MenuSkin->FActivePictures.Count();
    if (AData->WindowPictureIndex >= 0 && AData->WindowPictureIndex < N)
      WindowPicture = MenuSkin->FActivePictures.Items(AData->WindowPictureIndex);
    if (AData->MaskPictureIndex >= 0 && AData->MaskPictureIndex < N)
      MaskPicture = MenuSkin->FActivePictures.Items(AData->MaskPictureIndex);
    // A descriptor whose picture is missing gives the unskinned window.
    if (WindowPicture) {
      // PW and SD are set together and only with a window picture, so later code that has tested
      // PW may use SD and WindowPicture without testing them.
      PW = AData;
      SD = MenuSkin;
    }
  }
  // The bitmap is never shown; it only supplies a canvas on which captions can be measured before
  // the window exists.
  FMeasure.SetSize(1, 1);
}

TspSkinPopupWindow::~TspSkinPopupWindow() {
  *FAlive = false;
  // FAlive is cleared first because ShowWindowAt may still be on the stack and must learn that its
  // object is gone.
  if (HandleAllocated()) KillTimer(Handle(), PopupScrollTimerId);
  // The items were built with a pointer to this window, so they are destroyed while its members
  // still exist.
  ItemList.clear();
}

void TspSkinPopupWindow::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // The styles are replaced, not added to: a bare pop-up without caption or border, and a tool
  // window so that no taskbar button appears.
  Params.Style = WS_POPUP;
  Params.ExStyle = WS_EX_TOOLWINDOW;
  Params.WindowClass.style |= CS_SAVEBITS;
  // Windows knows the drop-shadow class style only from XP on.
  if (IsXPOrLater()) Params.WindowClass.style |= CS_DROPSHADOW;
  Params.WndParent = nullptr;
}

void TspSkinPopupWindow::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_MOUSEACTIVATE:
      // A click must not activate the menu, so the form under it stays the active window.
      Message.Result = MA_NOACTIVATE;
      return;
    case WM_ERASEBKGND:
      // The whole menu is painted in the erase message, and the result 1 tells Windows that the
      // background is done.
      PaintMenu(reinterpret_cast<HDC>(Message.WParam));
      Message.Result = 1;
      return;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
      const TMouseButton B = Message.Msg == WM_LBUTTONUP   ? mbLeft
                             : Message.Msg == WM_RBUTTONUP ? mbRight
                                                           : mbMiddle;
      // The casts keep the sign: a low word of 0xFFFF becomes -1, a point just left of the client
      // area, and not 65535.
      MouseUpAt(B, static_cast<int16_t>(Message.LParam & 0xFFFF),
                static_cast<int16_t>((Message.LParam >> 16) & 0xFFFF));
      return;
    }
    case WM_TIMER:
      if (Message.WParam == PopupScrollTimerId) {
        // ScrollCode is 0 for no scrolling, 1 for up and 2 for down. Each tick moves one item, and
        // the timer is stopped once that end of the list is reached.
        if (ScrollCode == 1) {
          if (CanScroll(1)) ScrollUp(false); else StopScroll();
        } else if (ScrollCode == 2) {
          if (CanScroll(2)) ScrollDown(false); else StopScroll();
        }
        return;
      }
      break;
    default:
      break;
  }
  TCustomControl::WndProc(Message);
}

// --- Building and sizing ---------------------------------------------------------------------

Integer TspSkinPopupWindow::NormalItemHeight() const {
  if (PW && DSMI) return RectHeight(DSMI->SkinRect);
  return ParentMenu->DefaultMenuItemHeight();
}

Integer TspSkinPopupWindow::ItemHeight(const TspSkinMenuItem& Item) const {
  // Sizing, layout and the last-page count all take their heights from here, so a separator must
  // measure the same in each of them.
  if (DSMI) return Item.IsSeparator() ? RectHeight(DSMI->DividerRect) : RectHeight(DSMI->SkinRect);
  return Item.IsSeparator() ? PopupPlainSeparator : ParentMenu->DefaultMenuItemHeight();
}

void TspSkinPopupWindow::AddItems(TMenuItem* AItem, Integer StartIndex) {
  // StartIndex counts hidden items too, while ItemList holds only visible ones; an index into one
  // is therefore no index into the other.
  for (Integer I = std::max<Integer>(StartIndex, 0); I < AItem->Count(); ++I) {
    TMenuItem* Sub = AItem->Items(I);
    if (!Sub->Visible()) continue;
    // The action gets a chance to update the menu item before its skinned counterpart is built.
    if (Sub->Action()) Sub->InitiateAction();
    ItemList.push_back(std::make_unique<TspSkinMenuItem>(this, Sub, DSMI));
  }
}

void TspSkinPopupWindow::CreateMenu(TMenuItem* AItem, TMenuItem* AItem2, Integer StartIndex) {
  TspDataSkinMenuItem* Found = nullptr;
  if (SD) {
    // The object is looked up in both spellings, and the cast leaves Found null when the name
    // belongs to another kind of object.
    Integer I = SD->GetIndex("MENUITEM");
    if (I < 0) I = SD->GetIndex("menuitem");
    if (I >= 0) Found = dynamic_cast<TspDataSkinMenuItem*>(SD->ObjectList.Items(I));
  }
  // A popup-window picture without a menu-item object: the items take the unskinned look
  // inside the skinned frame.
  DSMI = PW ? Found : nullptr;
  // The measuring font must be settled before SizeWindow, which takes the caption widths from this
  // canvas.
  TFont* F = FMeasure.Canvas()->Font();
  if (DSMI && ParentMenu->UseSkinFont) {
    F->SetName(DSMI->FontName);
    F->SetHeight(DSMI->FontHeight);
    F->SetStyle(DSMI->FontStyle);
    F->SetCharset(ParentMenu->DefaultMenuItemFont()->Charset());
  } else {
    F->Assign(ParentMenu->DefaultMenuItemFont());
  }
  // A merged level (a form's menu with its MDI child's) takes the skin's text charset.
  if (AItem2 && SD && SD->ResourceStrData()) F->SetCharset(SD->ResourceStrData()->CharSet());
  TMenu* Menu = AItem->GetParentMenu();
  // Redundant separators are hidden here, which has to come before AddItems because that skips
  // invisible items.
  if (Menu && Menu->AutoLineReduction() == maAutomatic) AItem->RethinkLines();
  ImgL = Menu ? Menu->Images() : nullptr;
  AddItems(AItem, StartIndex);
  // The start index runs on across both menus: with 3 items in the first and a start of 5, the
  // first adds nothing and the second begins at 2. A start inside the first menu lists the second
  // from 0.
  if (AItem2) AddItems(AItem2, std::max<Integer>(StartIndex - AItem->Count(), 0));
  SizeWindow();
}

void TspSkinPopupWindow::SizeWindow() {
  VisibleStartIndex = 0;
  VisibleCount = static_cast<Integer>(ItemList.size());
  Scroll = Scroll2 = false;
  Integer T = 0;
  HDC DC = FMeasure.Canvas()->Handle();
  for (const auto& It : ItemList) {
    String Text = It->MenuItem->Caption();
    // The shortcut text is measured as part of the caption, so the widest pair decides the width
    // of the level.
    if (It->MenuItem->ShortCut() != scNone) Text += "  " + ShortCutToText(It->MenuItem->ShortCut());
    RECT R{0, 0, 0, 0};
    DrawText(DC, Text, -1, &R, DT_CALCRECT | DT_SINGLELINE);
    T = std::max<Integer>(T, R.Right - R.Left + 2);
  }
  GlyphWidth = ImgL ? ImgL->Width() + 5 : 16;
  // With a widest text of 102 and images 16 wide, GlyphWidth is 21 and C is 139, which makes an
  // unskinned window 149 wide.
  const Integer C = T + GlyphWidth + 16;
  Integer W, Frame;
  if (PW) {
    const Integer PicW = WindowPicture->Width(), PicH = WindowPicture->Height();
    const TRect& IR = PW->ItemsRect;
    // Without a menu-item object the items keep the unskinned margin.
    const Integer Margins = DSMI ? DSMI->TextRct.Left + (RectWidth(DSMI->SkinRect) - DSMI->TextRct.Right)
                                 : 2 * (PopupPlainFrame + 2);
    // The picture's borders outside ItemsRect are added at full size: a picture 100 wide with
    // items from 4 to 96 adds 8.
    W = C + Margins + IR.Left + (PicW - IR.Right);
    Frame = IR.Top + PicH - IR.Bottom;
  } else {
    W = C + 10;
    Frame = 2 * PopupPlainFrame;
  }
  Integer S = 0;
  for (const auto& It : ItemList) S += ItemHeight(*It);
  Integer H;
  const Integer Max = ParentMenu->MaxMenuItemsInWindow;
  if (Max > 0 && Max < static_cast<Integer>(ItemList.size())) {
    // With a limit of 10 items, a height of 20 and a frame of 6, the window is 200 + 6 + 20 = 226
    // high, the last 20 being the two markers. Scroll2 records that the item limit caused the
    // scrolling.
    H = NormalItemHeight() * Max + Frame + 2 * PopupMarkerHeight;
    Scroll = Scroll2 = true;
  } else {
    H = S + Frame;
  }
  const Integer WAH = RectHeight(ParentMenu->WorkArea);
  // A level taller than the work area is cut to it and scrolls. An empty work area sets no limit.
  if (WAH > 0 && H > WAH) {
    H = WAH;
    Scroll = true;
  }
  SetBounds(Left(), Top(), W, H);
  if (PW) {
    const Integer PicW = WindowPicture->Width(), PicH = WindowPicture->Height();
    // Points on the right and bottom keep their distance from the picture's edge: with a picture
    // 100 wide, a right point at 90 and a window of 240, the new point is 230.
    NewLTPoint = PW->LTPoint;
    NewRTPoint = Point(W - (PicW - PW->RTPoint.X), PW->RTPoint.Y);
    NewLBPoint = Point(PW->LBPoint.X, H - (PicH - PW->LBPoint.Y));
    NewRBPoint = Point(W - (PicW - PW->RBPoint.X), H - (PicH - PW->RBPoint.Y));
    NewItemsRect = Rect(PW->ItemsRect.Left, PW->ItemsRect.Top, W - (PicW - PW->ItemsRect.Right),
                        H - (PicH - PW->ItemsRect.Bottom));
  } else {
    NewItemsRect = Rect(PopupPlainFrame, PopupPlainFrame, W - PopupPlainFrame, H - PopupPlainFrame);
  }
  // The layout comes last because it needs the final NewItemsRect and Scroll.
  ArrangeItems();
}

// Stacks items from VisibleStartIndex down until one no longer fits. A scrolling area 100 high
// loses 20 to the markers, so four items of 20 are shown.
void TspSkinPopupWindow::ArrangeItems() {
  Integer Top = NewItemsRect.Top, Bottom = NewItemsRect.Bottom;
  if (Scroll) {
    Top += PopupMarkerHeight;
    Bottom -= PopupMarkerHeight;
  }
  VisibleCount = 0;
  const Integer N = static_cast<Integer>(ItemList.size());
  Integer I = VisibleStartIndex;
  for (; I < N; ++I) {
    TspSkinMenuItem& It = *ItemList[static_cast<size_t>(I)];
    It.ObjectRect = Rect(NewItemsRect.Left, Top, NewItemsRect.Right, Top + ItemHeight(It));
    // The item that breaks the loop has already been given a rectangle, so FVisible and not
    // ObjectRect tells whether an item is on show.
    if (It.ObjectRect.Bottom > Bottom) break;
    It.FVisible = true;
    ++VisibleCount;
    Top = It.ObjectRect.Bottom;
  }
  // Items scrolled out of view keep rectangles from an earlier layout and must be marked hidden,
  // or they would still be painted and hit.
  if (Scroll)
    for (Integer J = 0; J < N; ++J)
      if (J < VisibleStartIndex || J >= VisibleStartIndex + VisibleCount)
        ItemList[static_cast<size_t>(J)]->FVisible = false;
}

// Counts from the end how many items fit between the markers: with 10 items of 20 and room for 80,
// four fit and the last page starts at 6.
Integer TspSkinPopupWindow::GetLastPageStart() const {
  const Integer N = static_cast<Integer>(ItemList.size());
  Integer Bottom = NewItemsRect.Bottom - PopupMarkerHeight, Fit = 0;
  for (Integer I = N - 1; I >= 0; --I) {
    Bottom -= ItemHeight(*ItemList[static_cast<size_t>(I)]);
    if (Bottom < NewItemsRect.Top + PopupMarkerHeight) break;
    ++Fit;
  }
  return N - Fit;
}

// --- Placing and showing ---------------------------------------------------------------------

void TspSkinPopupWindow::CalcPopupPosition(const TRect& R, Boolean PopupByItem, Boolean PopupUp) {
  const TRect& WA = ParentMenu->WorkArea;
  const Integer W = Width(), H = Height();
  // The middle of the work area decides which way a menu turns when it does not fit on its
  // preferred side.
  const Integer Mid = WA.Top + RectHeight(WA) / 2;
  // Only a level cut by the work area's height, not one limited by the item count, is put at the
  // top and beside its anchor.
  const Boolean CutToWorkArea = Scroll && !Scroll2;
  Boolean Beside = false;
  Integer Y;
  if (CutToWorkArea) {
    Y = WA.Top;
  } else if (PopupByItem) {
    // The first row is lined up with the parent item: an item at 300 and a frame of 3 put the
    // window at 297.
    Y = R.Top - NewItemsRect.Top;
    if (Y + H > WA.Bottom) {
      // Too low a submenu rests on the bottom edge when its item is in the upper half. Otherwise
      // its last row is lined up with the item, but not above the work area.
      if (R.Top < Mid)
        Y = WA.Bottom - H;
      else
        Y = std::max(R.Bottom - H + NewItemsRect.Top, WA.Top);
    }
  } else if (PopupUp) {
    // The room above is tried first. Beside is set where the menu may overlap the anchor
    // vertically, so that it is then placed next to the anchor and does not cover it.
    if (R.Top - H >= WA.Top) {
      Y = R.Top - H;
    } else if (R.Top < Mid) {
      Y = R.Bottom;
      if (Y + H > WA.Bottom) {
        Y = WA.Bottom - H;
        Beside = true;
      }
    } else {
      Y = WA.Top;
      Beside = true;
    }
  } else if (R.Bottom + H <= WA.Bottom) {
    Y = R.Bottom;
  } else if (Mid > R.Top) {
    Y = WA.Bottom - H;
    Beside = true;
  } else if (R.Top - H >= WA.Top) {
    Y = R.Top - H;
  } else {
    Y = WA.Top;
    Beside = true;
  }
  Integer X;
  if (PopupByItem || CutToWorkArea || Beside) {
    // The right side is taken if it fits with a gap of one pixel, otherwise the left. With R.Right
    // 900, W 150 and a work area ending at 1000, 1051 is too far, so the menu goes left.
    X = (R.Right + W + 1 <= WA.Right) ? R.Right + 1 : R.Left - W - 1;
  } else {
    X = R.Left;
    if (X + W > WA.Right)
      X = WA.Right - W;
    else if (R.Left < WA.Left)
      X = WA.Left;
  }
  // Whatever still sticks out (a menu wider than the room beside its item) is pushed back
  // inside the work area: no part of a menu is left off the screen.
  if (!IsRectEmpty(&WA)) {
    const TPoint In = vantrel::win::KeepInside(Bounds(X, Y, W, H), WA);
    X = In.X;
    Y = In.Y;
  }
  ShowX = X;
  ShowY = Y;
}

// Layered windows exist from Windows 2000 on; before that the translucency is imitated with a copy
// of the screen.
Boolean TspSkinPopupWindow::LayeredWindows() const { return IsWin2000OrLater(); }

void TspSkinPopupWindow::ShowWindowAt(TMenuItem* AItem, TMenuItem* AItem2, const TRect& R,
                                      Integer StartIndex, Boolean PopupByItem, Boolean PopupUp) {
  const Boolean Layered = LayeredWindows();
  const Boolean Fade = Layered && AlphaBlend && AlphaBlendAnimation && ParentMenu->First();
  if (Fade) {
    // The screen is brought up to date before the fade; what runs meanwhile may close the menu.
    const std::shared_ptr<bool> Alive = FAlive;
    Application->ProcessMessages();
    // The object may be gone here, so no member may be touched on this path.
    if (!*Alive) return;
  }
  // Building comes first because the position depends on the size that CreateMenu works out.
  CreateMenu(AItem, AItem2, StartIndex);
  CalcPopupPosition(R, PopupByItem, PopupUp);
  SetBounds(ShowX, ShowY, Width(), Height());
  // The region is shaped for the final size, so it can be made only after the items have been
  // measured.
  if (MaskPicture && PW) {
    HRGN Rgn = nullptr;
    CreateSkinRegion(Rgn, PW->LTPoint, PW->RTPoint, PW->LBPoint, PW->RBPoint, PW->ItemsRect, NewLTPoint,
                     NewRTPoint, NewLBPoint, NewRBPoint, NewItemsRect, MaskPicture, Width(), Height());
    if (Rgn) SetWindowRgn(Handle(), Rgn, true);  // the window owns the region from here
  }
  // Without layered windows the showing is left to ShowDeferred, which first copies the screen
  // under the menu.
  if (AlphaBlend && !Layered) {
    FWT->SetEnabled(true);
    return;
  }
  if (PW && PW->CursorIndex != -1) SetCursor(static_cast<TCursor>(SD->StartCursorIndex + PW->CursorIndex));
  const HWND Wnd = Handle();
  if (Layered && AlphaBlend) {
    // The opacity is set before the window appears, so that it does not flash up opaque; a fade
    // starts from 0.
    SetWindowLongPtr(Wnd, GWL_EXSTYLE, GetWindowLongPtr(Wnd, GWL_EXSTYLE) | WS_EX_LAYERED);
    SetLayeredAlpha(Wnd, Fade ? 0 : AlphaBlendValue);
  }
  // The size was set by SetBounds above, and the window is shown without being activated.
  SetWindowPos(Wnd, HWND_TOPMOST, ShowX, ShowY, 0, 0, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOSIZE);
  SetVisible(true);
  if (Fade) {
    const std::shared_ptr<bool> Alive = FAlive;
    // An opacity of 200 gives a step of 13: fifteen steps reach 195 and the sixteenth is capped at
    // 200. The minimum of 1 lets the loop end for values below 15.
    const Integer Step = std::max<Integer>(1, AlphaBlendValue / 15);
    Integer Value = 0;
    DWORD Last = GetTickCount();
    while (Value < AlphaBlendValue) {
      const DWORD Now = GetTickCount();
      if (Now - Last > PopupFadeStepMs) {
        Value = std::min<Integer>(Value + Step, AlphaBlendValue);
        SetLayeredAlpha(Wnd, Value);
        Last = Now;
        continue;
      }
      Sleep(1);
      // After each wait the object and its window are checked again before either is used.
      if (!*Alive || !IsWindow(Wnd)) return;
    }
  }
  // Cursor polling begins only when the fade is over.
  FMouseTimer->SetEnabled(true);
  ActiveItem = -1;
  for (size_t I = 0; I < ItemList.size(); ++I) {
    TspSkinMenuItem& It = *ItemList[I];
    if (!It.Selectable()) continue;
    // The first selectable item is highlighted at once, but WaitCommand holds back its submenu
    // until TestActive finds it still active with the pointer over the window.
    It.WaitCommand = true;
    ActiveItem = static_cast<Integer>(I);
    It.MouseEnter(true);
    break;
  }
}

void TspSkinPopupWindow::ShowDeferred(TObject*) {
  // The timer is used as a single shot.
  FWT->SetEnabled(false);
  Sc = std::make_unique<TBitmap>();
  Sc->SetPixelFormat(pf24bit);
  Sc->SetSize(Width() + 1, Height() + 1);
  // The copy must be taken before the window is shown, or it would contain the menu itself.
  CopyScreenToBitmap(ShowX, ShowY, Sc.get());
  ESc = CreateOwned<TspEffectBmp>(Sc->Handle());
  if (PW && PW->CursorIndex != -1) SetCursor(static_cast<TCursor>(SD->StartCursorIndex + PW->CursorIndex));
  SetWindowPos(Handle(), HWND_TOPMOST, ShowX, ShowY, 0, 0, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOSIZE);
  SetVisible(true);
  FMouseTimer->SetEnabled(true);
  if (!ItemList.empty()) {
    ActiveItem = 0;
    ItemList[0]->MouseEnter(true);
  }
}

void TspSkinPopupWindow::BlendWithScreen(TBitmap* B, Integer X, Integer Y) {
  // Only systems without layered windows need this, and before ShowDeferred has run there is no
  // screen copy to blend with.
  if (!AlphaBlend || LayeredWindows() || !ESc) return;
  auto Ef = CreateOwned<TspEffectBmp>(B->Handle());
  // The second argument is the screen's share: an opacity of 255 gives 0, the menu alone, and 51
  // gives 0.8.
  Ef->MorphRect(ESc.get(), 1.0 - static_cast<Double>(AlphaBlendValue) / 255.0,
                Rect(0, 0, B->Width(), B->Height()), X, Y);
  Ef->Draw(B->Canvas()->Handle(), 0, 0);
}

void TspSkinPopupWindow::Show(const TRect& R, TMenuItem* AItem, Integer StartIndex, Boolean PopupByItem,
                              Boolean PopupUp) {
  ShowWindowAt(AItem, nullptr, R, StartIndex, PopupByItem, PopupUp);
}

// The sub-items of both menu items are listed in one level, the second's after the first's.
void TspSkinPopupWindow::Show2(const TRect& R, TMenuItem* AItem, TMenuItem* AItem2, Integer StartIndex,
                               Boolean PopupByItem, Boolean PopupUp) {
  ShowWindowAt(AItem, AItem2, R, StartIndex, PopupByItem, PopupUp);
}

void TspSkinPopupWindow::Hide() {
  // The window is hidden in place, without activation or a change of order, and its items are
  // kept.
  if (HandleAllocated())
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
  FMouseTimer->SetEnabled(false);
  SetVisible(false);
}

// --- Painting --------------------------------------------------------------------------------

void TspSkinPopupWindow::CreateWindowImage(TBitmap* B, Boolean DrawClient) {
  const Integer W = Width(), H = Height();
  B->SetPixelFormat(pf24bit);
  B->SetSize(W, H);
  TCanvas* C = B->Canvas();
  if (PW) {
    CreateSkinImage2(PW->LTPoint, PW->RTPoint, PW->LBPoint, PW->RBPoint, PW->ItemsRect, NewLTPoint,
                     NewRTPoint, NewLBPoint, NewRBPoint, NewItemsRect, B, WindowPicture,
                     Rect(0, 0, WindowPicture->Width(), WindowPicture->Height()), W, H, DrawClient,
                     PW->LeftStretch, PW->TopStretch, PW->RightStretch, PW->BottomStretch,
                     PW->StretchEffect, PW->StretchType);
    // The image covers the whole window, so it is blended from the corner of the screen copy.
    BlendWithScreen(B, 0, 0);
    return;
  }
  // The plain look has a glyph column in the button colour, which follows the image width
  // (GlyphWidth + 3) or is 22 wide without images.
  const Integer Col = ImgL ? GlyphWidth + 3 : 22;
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(clBtnFace);
  C->FillRect(Rect(0, 0, Col, H));
  C->Brush()->SetColor(clWindow);
  C->FillRect(Rect(Col, 0, W, H));
  C->Brush()->SetColor(clBtnShadow);
  C->FrameRect(Rect(0, 0, W, H));
  C->Brush()->SetColor(clWindow);
  C->FrameRect(Rect(1, 1, W - 1, H - 1));
  BlendWithScreen(B, 0, 0);
}

TRect TspSkinPopupWindow::MarkerRect(Boolean Up) const {
  // Painting and hit testing share these rectangles. They lie inside the strips that ArrangeItems
  // keeps free, so a marker covers no item.
  if (PW)
    return Up ? Rect(NewItemsRect.Left, NewItemsRect.Top, NewItemsRect.Right, NewItemsRect.Top + PopupMarkerHeight)
              : Rect(NewItemsRect.Left, NewItemsRect.Bottom - PopupMarkerHeight, NewItemsRect.Right,
                     NewItemsRect.Bottom);
  return Up ? Rect(3, 3, Width() - 3, 13) : Rect(3, Height() - 10, Width() - 3, Height() - 3);
}

void TspSkinPopupWindow::DrawMarker(TCanvas* Cnvs, Boolean Up) {
  const TRect R = MarkerRect(Up);
  // A marker is lit only while the list scrolls its way.
  const Boolean Hot = ScrollCode == (Up ? 1 : 2);
  TColor Colour;
  if (PW) {
    DrawItemBackground(Cnvs, R);
    Colour = static_cast<TColor>(Hot ? PW->ScrollMarkerActiveColor : PW->ScrollMarkerColor);
  } else {
    Colour = Hot ? clBtnText : clBtnShadow;
  }
  DrawArrow(Cnvs, R, Colour, Up ? 3 : 4);
}

void TspSkinPopupWindow::DrawItemBackground(TCanvas* Cnvs, const TRect& R) {
  if (!SD) return;
  Integer I = SD->GetIndex("menuitem");
  if (I < 0) I = SD->GetIndex("MENUITEM");
  if (I < 0) return;
  auto* O = dynamic_cast<TspDataSkinMenuItem*>(SD->ObjectList.Items(I));
  if (!O || RectWidth(R) <= 0 || RectHeight(R) <= 0) return;
  TBitmap B;
  B.SetPixelFormat(pf24bit);
  // Items with a transparent look show the window behind them, so their background is cut from
  // FPaintBuffer, which PaintMenu must have filled before.
  if (O->InActiveTransparent && FPaintBuffer) {
    B.SetSize(RectWidth(R), RectHeight(R));
    B.Canvas()->CopyRect(Rect(0, 0, RectWidth(R), RectHeight(R)), FPaintBuffer->Canvas(), R);
  } else {
    const Integer P = O->ActivePictureIndex;
    if (P < 0 || P >= SD->FActivePictures.Count() || IsNullRect(O->SkinRect)) return;
    // The image is made as high as the skin's item, not as R, because it is stretched only in
    // width.
    B.SetSize(RectWidth(R), RectHeight(O->SkinRect));
    CreateHSkinImage(O->ItemLO, O->ItemRO, &B, SD->FActivePictures.Items(P), O->SkinRect, RectWidth(R),
                     RectHeight(O->SkinRect), O->InActiveStretchEffect);
  }
  // The lower of the two heights is copied: a marker strip of 10 gets the top 10 rows of an item
  // image of 20, and a taller R stays uncovered below the image.
  Cnvs->CopyRect(Rect(R.Left, R.Top, R.Right, R.Top + std::min(RectHeight(R), B.Height())), B.Canvas(),
                 Rect(0, 0, RectWidth(R), std::min(RectHeight(R), B.Height())));
}

void TspSkinPopupWindow::PaintMenu(HDC DC) {
  if (Width() <= 0 || Height() <= 0) return;
  TBitmap B;
  // Everything is drawn into B and reaches the screen in one copy, so the layers are not seen
  // building up.
  CreateWindowImage(&B, Scroll);
  if (PW && DSMI && DSMI->InActiveTransparent) {
    // A second image without items is kept for transparent items and has to exist before the first
    // of them is drawn.
    FPaintBuffer = std::make_unique<TBitmap>();
    CreateWindowImage(FPaintBuffer.get(), true);
  }
  for (const auto& It : ItemList)
    if (It->FVisible) It->Draw(B.Canvas());
  if (Scroll) {
    DrawMarker(B.Canvas(), true);
    DrawMarker(B.Canvas(), false);
    // Items rarely fill the room exactly: with 80 free and items of 30, a gap of 20 stays above
    // the lower marker and gets the item background. With no item laid out there is no last one to
    // measure from.
    if (VisibleCount > 0) {
      const Integer GapTop = ItemList[static_cast<size_t>(LastLaidOut())]->ObjectRect.Bottom;
      const Integer GapBottom = MarkerRect(false).Top;
      if (GapBottom > GapTop)
        DrawItemBackground(B.Canvas(), Rect(NewItemsRect.Left, GapTop, NewItemsRect.Right, GapBottom));
    }
  }
  BitBlt(DC, 0, 0, Width(), Height(), B.Canvas()->Handle(), 0, 0, SRCCOPY);
}

void TspSkinPopupWindow::Repaint() {
  // The erase flag must be true because the painting is done in the erase message.
  if (HandleAllocated()) InvalidateRect(Handle(), nullptr, true);
}

// --- Mouse -----------------------------------------------------------------------------------

Boolean TspSkinPopupWindow::IsCursorOverWindow(const TPoint& ScreenP) {
  // Asking Windows for the window at the point leaves out places where another window, such as a
  // deeper level, lies on top; a test of the bounds would not.
  return HandleAllocated() && WindowFromPoint(POINT{ScreenP.X, ScreenP.Y}) == Handle();
}

void TspSkinPopupWindow::MouseTimerProc(TObject*) {
  POINT SP{0, 0};
  GetCursorPos(&SP);
  const TPoint P = ScreenToClient(Point(SP.X, SP.Y));
  // A resting pointer is ignored, so it does not take the highlight back from an item chosen with
  // the keys.
  if (P.X == OMX && P.Y == OMY) return;
  if (!IsCursorOverWindow(Point(SP.X, SP.Y))) {
    // Scrolling by marker ends as soon as the pointer leaves the window.
    if (Scroll && ScrollCode != 0) StopScroll();
    // Judged again at the next tick, where it stands: the pointer may be over this level
    // already while the desktop has told only that it left the window before (the item
    // under a pointer that came to rest there stayed dark).
    OMX = OMY = std::numeric_limits<Integer>::min();
    return;
  }
  TestActive(P.X, P.Y);
  OMX = P.X;
  OMY = P.Y;
}

void TspSkinPopupWindow::SetActive(Integer NewIndex, Integer OldIndex) {
  // The index is stored even when it is -1 or unchanged, but then no item is entered or left.
  ActiveItem = NewIndex;
  if (NewIndex == OldIndex || NewIndex < 0) return;
  // MouseEnter may close deeper levels, never this one: the old item is still ours.
  ItemList[static_cast<size_t>(NewIndex)]->MouseEnter(true);
  if (OldIndex >= 0 && OldIndex < static_cast<Integer>(ItemList.size()))
    ItemList[static_cast<size_t>(OldIndex)]->MouseLeave();
}

void TspSkinPopupWindow::TestActive(Integer X, Integer Y) {
  const TPoint P = Point(X, Y);
  if (Scroll) {
    const Boolean OnUp = IsPointInRect(MarkerRect(true), P), OnDown = IsPointInRect(MarkerRect(false), P);
    // Scrolling starts only from rest, so the polling does not restart the timer while the pointer
    // stays on a marker.
    if (OnUp && ScrollCode == 0 && CanScroll(1)) {
      ScrollCode = 1;
      Repaint();
      StartScroll();
    } else if (OnDown && ScrollCode == 0 && CanScroll(2)) {
      ScrollCode = 2;
      Repaint();
      StartScroll();
    } else if (ScrollCode != 0 && !OnUp && !OnDown) {
      StopScroll();
    }
  }
  if (ItemList.empty()) return;
  OldActiveItem = ActiveItem;
  for (size_t I = 0; I < ItemList.size(); ++I) {
    const TspSkinMenuItem& It = *ItemList[I];
    // The right and bottom edges are excluded, so a point on the line shared by two items belongs
    // to the lower one. When no item is hit, ActiveItem keeps its value.
    if (It.FVisible && X >= It.ObjectRect.Left && X < It.ObjectRect.Right && Y >= It.ObjectRect.Top &&
        Y < It.ObjectRect.Bottom) {
      ActiveItem = static_cast<Integer>(I);
      break;
    }
  }
  if (ActiveItem >= static_cast<Integer>(ItemList.size())) ActiveItem = -1;
  if (ActiveItem == OldActiveItem) {
    if (ActiveItem != -1) {
      TspSkinMenuItem& It = *ItemList[static_cast<size_t>(ActiveItem)];
      // The pointer now confirms the item highlighted at opening, and only now is it entered with
      // false, once, if it has sub-items.
      if (It.WaitCommand) {
        It.WaitCommand = false;
        if (It.HasSubItems()) It.MouseEnter(false);
      }
    }
    return;
  }
  const Integer OldI = OldActiveItem, NewI = ActiveItem;
  // Items that cannot be selected are neither entered nor left, though ActiveItem may point at
  // one.
  if (OldI >= 0 && ItemList[static_cast<size_t>(OldI)]->Selectable()) ItemList[static_cast<size_t>(OldI)]->MouseLeave();
  if (NewI >= 0 && ItemList[static_cast<size_t>(NewI)]->Selectable()) ItemList[static_cast<size_t>(NewI)]->MouseEnter(false);
}

void TspSkinPopupWindow::MouseUpAt(TMouseButton Button, Integer X, Integer Y) {
  // The active item is brought up to the point of the click, as the last timer tick may be older.
  TestActive(X, Y);
  if (Button != mbLeft || ActiveItem < 0) return;
  TspSkinMenuItem& It = *ItemList[static_cast<size_t>(ActiveItem)];
  // ActiveItem outlives the pointer leaving the items, so the point is tested again; a click on
  // the frame or a separator does nothing.
  if (!It.FVisible || !IsPointInRect(It.ObjectRect, Point(X, Y)) || It.IsSeparator()) return;
  It.MouseDown(X, Y);  // may free this window
}

// --- Scrolling -------------------------------------------------------------------------------

Boolean TspSkinPopupWindow::CanScroll(Integer Code) const {
  // Code 1 asks about scrolling up; other values are answered for scrolling down.
  if (Code == 1) return VisibleStartIndex > 0;
  return LastLaidOut() < static_cast<Integer>(ItemList.size()) - 1;
}

void TspSkinPopupWindow::StartScroll() {
  FWT->SetEnabled(false);
  // Deeper levels are anchored to items that are about to move, so they are closed; this level
  // stays.
  ParentMenu->CloseMenu(ParentMenu->GetPopupIndex(this) + 1);
  SetTimer(Handle(), PopupScrollTimerId, PopupScrollInterval, nullptr);
}

void TspSkinPopupWindow::StopScroll() {
  // ScrollCode also lights the marker, so clearing it needs a repaint.
  ScrollCode = 0;
  Repaint();
  if (HandleAllocated()) KillTimer(Handle(), PopupScrollTimerId);
}

// Cycle is for the keys, which wrap from the first page to the last; the scroll timer passes false
// and stops at the end.
void TspSkinPopupWindow::ScrollUp(Boolean Cycle) {
  if (VisibleStartIndex > 0)
    --VisibleStartIndex;
  else if (Cycle)
    VisibleStartIndex = GetLastPageStart();
  else
    return;
  ArrangeItems();
  Repaint();
}

void TspSkinPopupWindow::ScrollDown(Boolean Cycle) {
  // Once the last item is laid out, a cycling call goes back to the first page and other calls
  // change nothing.
  if (LastLaidOut() >= static_cast<Integer>(ItemList.size()) - 1) {
    if (!Cycle) return;
    VisibleStartIndex = 0;
  } else {
    ++VisibleStartIndex;
  }
  ArrangeItems();
  Repaint();
}

// --- Keyboard --------------------------------------------------------------------------------

void TspSkinPopupWindow::NextItem() {
  const Integer N = static_cast<Integer>(ItemList.size());
  if (N == 0) return;
  // On the bottom row the list moves before the highlight does, so the next item is in view. At
  // the end of the list both wrap to the start.
  if (Scroll && ScrollCode == 0 && ActiveItem >= 0 && IsLastVisible(ActiveItem)) ScrollDown(true);
  const Integer Old = ActiveItem;
  Integer I = ActiveItem + 1;
  if (I >= N) I = 0;
  // Found starts at the old item, so when nothing selectable turns up the highlight stays where it
  // is.
  Integer Found = Old;
  for (; I < N; ++I) {
    if (ItemList[static_cast<size_t>(I)]->Selectable()) {
      Found = I;
      break;
    }
    // Passing an unselectable item on the bottom row scrolls as well, to bring the one after it
    // into view.
    if (IsLastVisible(I)) ScrollDown(true);
  }
  if (Found != Old) SetActive(Found, Old);
}

void TspSkinPopupWindow::PriorItem() {
  const Integer N = static_cast<Integer>(ItemList.size());
  if (N == 0) return;
  if (Scroll && ScrollCode == 0 && ActiveItem >= 0 && IsFirstVisible(ActiveItem)) ScrollUp(true);
  const Integer Old = ActiveItem;
  // From the first item, or with none active, the search starts at the last one.
  Integer I = (ActiveItem <= 0) ? N - 1 : ActiveItem - 1;
  Integer Found = Old;
  for (; I >= 0; --I) {
    if (ItemList[static_cast<size_t>(I)]->Selectable()) {
      Found = I;
      break;
    }
    if (IsFirstVisible(I)) ScrollUp(true);
  }
  if (Found != Old) SetActive(Found, Old);
}

void TspSkinPopupWindow::CloseChildLevels() {
  const Integer I = ParentMenu->GetPopupIndex(this);
  // Level numbers grow with depth, so closing from I + 1 takes every deeper level and leaves this
  // one open.
  if (I + 1 < ParentMenu->LevelCount()) ParentMenu->CloseMenu(I + 1);
  for (const auto& It : ItemList) {
    if (!It->Down) continue;
    It->Down = false;
    // Items without an animation of their own for the inactive state are simply redrawn; the
    // others restart at frame 0 and are drawn straight onto the window.
    if (!It->EnableAnimation() || It->MI->InActiveAnimation) {
      It->ReDraw();
    } else {
      It->CurrentFrame = 0;
      if (HandleAllocated()) {
        It->Draw(Canvas());
        ShowMenuDrawing(Canvas());
      }
    }
  }
}

void TspSkinPopupWindow::MorphTimerProc(TObject*) {
  if (!DSMI) return;
  // The timer stops itself after a tick in which no item changed, so whoever starts a new
  // transition must enable it again.
  bool Busy = false;
  for (const auto& It : ItemList) {
    if (It->EnableMorphing() && It->CanMorphing()) {
      It->DoMorphing();
      Busy = true;
    } else if (It->EnableAnimation()) {
      // An active item counts up to FrameCount + 1 and an inactive one back to 0: with 4 frames
      // the counter runs from 0 to 5.
      if (It->Active && It->CurrentFrame <= It->MI->FrameCount) {
        ++It->CurrentFrame;
      } else if (!It->Active && It->CurrentFrame > 0) {
        --It->CurrentFrame;
      } else {
        continue;
      }
      if (HandleAllocated()) {
        It->Draw(Canvas());
        ShowMenuDrawing(Canvas());
      }
      Busy = true;
    }
  }
  if (!Busy) FMorphTimer->SetEnabled(false);
}

void TspSkinPopupWindow::PopupKeyDown(Integer CharCode) {
  if (!Visible()) return;
  // Hot keys are tried before the navigation keys, and the first matching item ends the search.
  if (Enabled()) {
    for (size_t I = 0; I < ItemList.size(); ++I) {
      TspSkinMenuItem& It = *ItemList[I];
      if (!PopupHotkeyMatches(It.MenuItem->Caption(), CharCode)) continue;
      const Integer Old = ActiveItem;
      It.MouseEnter(false);
      ActiveItem = static_cast<Integer>(I);
      // An item that was already the active one keeps its highlight.
      if (Old >= 0 && Old != ActiveItem) ItemList[static_cast<size_t>(Old)]->MouseLeave();
      It.MouseDown(0, 0);  // may free this window
      return;
    }
  }
  TspSkinMenu* Menu = ParentMenu;
  switch (CharCode) {
    case VK_RETURN:
      if (ActiveItem >= 0) ItemList[static_cast<size_t>(ActiveItem)]->MouseDown(0, 0);
      break;
    case VK_LEFT:
      // Left closes a submenu, but on the only open level it does nothing.
      if (Menu->LevelCount() < 2) break;
      [[fallthrough]];
    case VK_ESCAPE: {
      const Integer Levels = Menu->LevelCount();
      if (Levels >= 2) {
        // The item that opened this level is released first. With two levels that is the active
        // item of level 0, and level 1 is then closed; with one level Escape closes level 0.
        TspSkinPopupWindow* P = Menu->Level(Levels - 2);
        if (P->ActiveItem >= 0) {
          TspSkinMenuItem& PI = *P->ItemList[static_cast<size_t>(P->ActiveItem)];
          PI.Down = false;
          PI.ReDraw();
        }
      }
      Menu->CloseMenu(Levels - 1);  // frees this window
      break;
    }
    case VK_UP:
      PriorItem();
      break;
    case VK_RIGHT:
      // Right only opens submenus; unlike Enter, it does not run a plain item.
      if (ActiveItem >= 0 && ItemList[static_cast<size_t>(ActiveItem)]->HasSubItems())
        ItemList[static_cast<size_t>(ActiveItem)]->MouseDown(0, 0);
      break;
    case VK_DOWN:
      NextItem();
      break;
    default:
      break;
  }
}

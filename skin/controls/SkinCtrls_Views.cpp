// The tree and list view wrappers: the skin's font and colours, a borderless view whose
// native scroll state drives two outside skinned bars (and is driven by them), and the
// list view's column header subclassed and painted as a row of skinned buttons.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/win/Header.h"
#include "platform/win/ListView.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Paint.h"
#include "platform/win/Scroll.h"
#include "platform/win/TreeView.h"
#include "platform/win/WindowManager.h"
#include "platform/win/WndProc.h"
#include "skin/controls/SkinCtrls.h"

namespace {

// The header window is given this much more width than the view proposes, so its last
// section never shows the native edge.
constexpr Integer ViewHeaderExtraWidth = 25;
// A view this narrow or low shows no bars.
constexpr Integer ViewMinBarsSize = 5;
// The margin is taken from both sides of a section: one 80 wide leaves 70 for its image and
// caption.
constexpr Integer ViewHeaderTextMargin = 5;
constexpr Integer ViewHeaderImageGap = 10;
constexpr TColor ViewHeaderDownFill = 0xB59385;
// GetClassName cuts off a longer name to fit. The name looked for has 11 characters, so a cut name
// cannot be mistaken for it.
constexpr Integer ViewClassNameBuffer = 80;

// Both bars' common set-up when a view takes them.
void ViewTakeBar(TspSkinScrollBar* Bar, TNotifyEvent OnChange) {
  // A null bar is allowed and means that the view gives up its bar. A new one starts hidden, and
  // the update that follows decides whether it shows.
  if (!Bar) return;
  Bar->SetEnabled(true);
  Bar->SetVisible(false);
  Bar->OnChange = std::move(OnChange);
}

// The colour is set last, because Assign in the default branch copies the default font's colour
// too.
void ViewApplyFont(TFont* Font, TFont* DefaultFont, Boolean UseSkinFont, const String& Name,
                   TFontStyles Style, Integer Height, TColor Color) {
  if (UseSkinFont) {
    Font->SetName(Name);
    Font->SetStyle(Style);
    Font->SetHeight(Height);
  } else {
    Font->Assign(DefaultFont);
  }
  Font->SetColor(Color);
}

// This has to run after the font was assigned, as the assignment brings its own charset along.
void ViewSetCharset(TFont* Font, TFont* DefaultFont, TspSkinData* SD) {
  if (SD && !SD->Empty && SD->ResourceStrData())
    Font->SetCharset(SD->ResourceStrData()->CharSet());
  else
    Font->SetCharset(DefaultFont->Charset());
}

std::unique_ptr<TFont> ViewDefaultFont() {
  auto F = std::make_unique<TFont>();
  F->SetName("Arial");
  F->SetStyle({});
  F->SetHeight(14);
  return F;
}

// Packs a scroll message's WParam: the code in the low word, the position in the high one. The
// cast to 16 bits keeps a negative position from spreading over the other bits. Larger positions
// wrap: 70000 is sent as 70000 - 65536 = 4464.
WPARAM ViewThumbPosition(Integer Position) {
  return SB_THUMBPOSITION | (static_cast<WPARAM>(static_cast<uint16_t>(Position)) << 16);
}

}  // namespace

// --- Shared by both views ----------------------------------------------------------------

template <class TView, class TData>
TspSkinViewBase<TView, TData>::TspSkinViewBase(TComponent* AOwner, const char* ASkinDataName)
    : TView(AOwner), FSkinDataName(ASkinDataName), FDefaultFont(ViewDefaultFont()) {}

// FreeNotification makes the skin report its end to Notification, which clears the pointer. The
// look is applied at once for a loaded skin outside the designer; setting null leaves the present
// look until the next ChangeSkinData.
template <class TView, class TData>
void TspSkinViewBase<TView, TData>::SetSkinData(TspSkinData* Value) {
  FSD = Value;
  if (FSD) FSD->FreeNotification(this);
  if (FSD && !FSD->Empty && !this->ComponentState().Contains(csDesigning)) ChangeSkinData();
}

// While a skin entry is in use the new default is just stored, and ApplySkinLook takes it up when
// the entry is gone. SetDefaultColor follows the same rule.
template <class TView, class TData>
void TspSkinViewBase<TView, TData>::SetDefaultFont(TFont* Value) {
  FDefaultFont->Assign(Value);
  if (FIndex == -1) this->Font()->Assign(Value);
}

template <class TView, class TData>
void TspSkinViewBase<TView, TData>::SetDefaultColor(TColor Value) {
  FDefaultColor = Value;
  if (FIndex == -1) this->SetColor(Value);
}

// The handler is attached before the update, and that update fills in range, position and
// visibility from the view's native scroll state. The bar is not owned here, hence the request for
// a notice when it is freed.
template <class TView, class TData>
void TspSkinViewBase<TView, TData>::SetVScrollBar(TspSkinScrollBar* Value) {
  FVScrollBar = Value;
  if (Value) Value->FreeNotification(this);
  ViewTakeBar(Value, [this](TObject* Sender) { OnVScrollBarChange(Sender); });
  UpDateScrollBars();
}

template <class TView, class TData>
void TspSkinViewBase<TView, TData>::SetHScrollBar(TspSkinScrollBar* Value) {
  FHScrollBar = Value;
  if (Value) Value->FreeNotification(this);
  ViewTakeBar(Value, [this](TObject* Sender) { OnHScrollBarChange(Sender); });
  UpDateScrollBars();
}

// Skin and bars are separate components that may be freed before the view. Clearing the pointers
// here is what makes the null tests in the other methods work.
template <class TView, class TData>
void TspSkinViewBase<TView, TData>::Notification(TComponent* AComponent, TOperation Operation) {
  TView::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FSD) FSD = nullptr;
  if (AComponent == FVScrollBar) FVScrollBar = nullptr;
  if (AComponent == FHScrollBar) FHScrollBar = nullptr;
}

// The window is created without native bars. The view's scroll range and position are still read
// later through the scroll functions.
template <class TView, class TData>
void TspSkinViewBase<TView, TData>::CreateParams(TCreateParams& Params) {
  TView::CreateParams(Params);
  Params.Style &= ~(WS_HSCROLL | WS_VSCROLL);
}

// Looks the entry up anew on each call, so FIndex follows a changed skin. An entry of an
// unexpected type leaves font and colour as they are, and the charset is still set at the end.
template <class TView, class TData>
void TspSkinViewBase<TView, TData>::ApplySkinLook() {
  FIndex = (!FSD || FSD->Empty) ? -1 : FSD->GetControlIndex(FSkinDataName);
  if (FIndex == -1) {
    this->SetColor(FDefaultColor);
    this->Font()->Assign(FDefaultFont.get());
  } else if (auto* D = dynamic_cast<TData*>(FSD->CtrlList.Items(FIndex))) {
    ViewApplyFont(this->Font(), FDefaultFont.get(), FUseSkinFont, D->FontName, D->FontStyle, D->FontHeight,
                  D->FontColor);
    this->SetColor(D->BGColor);
  }
  ViewSetCharset(this->Font(), FDefaultFont.get(), FSD);
}

template <class TView, class TData>
void TspSkinViewBase<TView, TData>::RefreshBars() {
  UpDateScrollBars();
  if (FVScrollBar) FVScrollBar->SetAlign(FVScrollBar->Align());
  if (FHScrollBar) FHScrollBar->SetAlign(FHScrollBar->Align());
}

// The rows also take the skin's selection colours, so a selection looks as in the skin's other lists.
template <class TView, class TData>
void TspSkinViewBase<TView, TData>::SendSelectionColors(UINT Msg) {
  // Without a window there is nothing to send to. CreateWnd sends the colours again, which also
  // covers a window that was created anew.
  if (!this->HandleAllocated()) return;
  const TspSkinColors* K = FIndex == -1 ? nullptr : FSD->SkinColors();
  // Without a skin entry -1 is sent for both colours in place of a skin colour, so that those of
  // an earlier skin do not stay.
  const COLORREF None = static_cast<COLORREF>(-1);
  SendMessage(this->Handle(), Msg, K ? static_cast<WPARAM>(ColorToRGB(K->cHighLight())) : None,
              K ? static_cast<LPARAM>(ColorToRGB(K->cHighLightText())) : static_cast<LPARAM>(None));
}

// The template's bodies stand in this source file, so the instances that other files link to must
// be named here. A view based on another control needs its own line.
template class TspSkinViewBase<TCustomTreeView, TspDataSkinTreeView>;
template class TspSkinViewBase<TCustomListView, TspDataSkinListView>;

// --- Tree view ---------------------------------------------------------------------------

TspSkinCustomTreeView::TspSkinCustomTreeView(TComponent* AOwner) : TspSkinViewBase(AOwner, "treeview") {}

// ChangeSkinData returns at once while csLoading is set, so it has to follow the inherited Loaded,
// which clears that flag.
void TspSkinCustomTreeView::Loaded() {
  TspSkinViewBase::Loaded();
  ChangeSkinData();
}

// ApplySkinLook goes first because the image lists take the view's new colour as their background.
void TspSkinCustomTreeView::ChangeSkinData() {
  if (ComponentState().Contains(csLoading)) return;
  ApplySkinLook();
  if (Images()) Images()->SetBkColor(Color());
  if (StateImages()) StateImages()->SetBkColor(Color());
  ApplySelectionColors();
  RefreshBars();
}

void TspSkinCustomTreeView::CreateWnd() {
  TspSkinViewBase::CreateWnd();
  ApplySelectionColors();
}

void TspSkinCustomTreeView::ApplySelectionColors() { SendSelectionColors(TVM_SETSELECTIONCOLORS); }

// Copies the tree's native scroll state to the outside bars and decides which of them show. It
// runs after many messages, so it has to be cheap to repeat, and it realigns the parent just when
// a bar appeared or vanished.
void TspSkinCustomTreeView::UpDateScrollBars() {
  // FInCheckScrollBars stops re-entry: showing a bar or realigning the parent can resize the tree,
  // and its WM_SIZE would lead back here.
  if (ComponentState().Contains(csLoading) || FInCheckScrollBars || !HandleAllocated()) return;
  const HWND Wnd = Handle();
  const bool OldV = FVScrollBar && FVScrollBar->Visible();
  const bool OldH = FHScrollBar && FHScrollBar->Visible();
  if (FVScrollBar) {
    int Min = 0, Max = 0;
    GetScrollRange(Wnd, SB_VERT, &Min, &Max);
    const Integer Pos = GetScrollPos(Wnd, SB_VERT);
    const Integer Page = static_cast<Integer>(SendMessage(Wnd, TVM_GETVISIBLECOUNT, 0, 0));
    const Integer Count = static_cast<Integer>(SendMessage(Wnd, TVM_GETCOUNT, 0, 0));
    // The vertical range counts nodes. With 30 nodes and room for 10, Max is 29: the page fits
    // below it and 30 exceeds it, so the bar shows. A range of 0 to 100 with 20 nodes gives no
    // bar, because the count test fails.
    const bool Show = Visible() && Max > 0 && Page <= Max && Count > Max;
    FInCheckScrollBars = true;
    FVScrollBar->SetVisible(Show);
    FInCheckScrollBars = false;
    if (Show) FVScrollBar->SetRange(Min, Max, Pos, Page);
  }
  if (FHScrollBar) {
    int Min = 0, Max = 0;
    GetScrollRange(Wnd, SB_HORZ, &Min, &Max);
    const Integer Pos = GetScrollPos(Wnd, SB_HORZ);
    // The horizontal range is in pixels, so it is compared with the width, which also serves as
    // the page.
    const bool Show = Visible() && Max > Width();
    FInCheckScrollBars = true;
    FHScrollBar->SetVisible(Show);
    FInCheckScrollBars = false;
    if (Show) FHScrollBar->SetRange(Min, Max, Pos, Width());
  }
  if (FVScrollBar && FHScrollBar) FHScrollBar->SetBoth(FVScrollBar->Visible());
  const bool Changed = (FVScrollBar && FVScrollBar->Visible() != OldV) || (FHScrollBar && FHScrollBar->Visible() != OldH);
  // An aligned tree has to share the parent's space with its bars again. The flag is set because
  // Realign sends size messages to this view.
  if (Align() != alNone && Changed && Parent()) {
    FInCheckScrollBars = true;
    Parent()->Realign();
    FInCheckScrollBars = false;
  }
}

// From Windows 6 on the position is first written to the native scroll state. SetScrollInfo
// carries it in full, while the message that makes the tree scroll has room for 16 bits.
void TspSkinCustomTreeView::OnVScrollBarChange(TObject*) {
  Integer Major = 0, Minor = 0;
  ReadWindowsVersion(Major, Minor);
  if (Major > 5) {
    SCROLLINFO Info{};
    Info.cbSize = sizeof(Info);
    Info.fMask = SIF_POS;
    Info.nPos = FVScrollBar->Position();
    SetScrollInfo(Handle(), SB_VERT, &Info, TRUE);
  }
  SendMessage(Handle(), WM_VSCROLL, ViewThumbPosition(FVScrollBar->Position()), 0);
}

void TspSkinCustomTreeView::OnHScrollBarChange(TObject*) {
  SendMessage(Handle(), WM_HSCROLL, ViewThumbPosition(FHScrollBar->Position()), 0);
}

// A new selection may have scrolled the tree, so the bars are read again once the base class is
// done.
void TspSkinCustomTreeView::Change(TTreeNode* Node) {
  TspSkinViewBase::Change(Node);
  UpDateScrollBars();
}

void TspSkinCustomTreeView::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    // Leaving the proposed rectangle unchanged makes the client area as large as the window, so no
    // border or native bar takes up room. The three cases below complete this: each point hits the
    // client area, and no frame is painted.
    case WM_NCCALCSIZE:
      Message.Result = 0;
      return;
    case WM_NCHITTEST:
      Message.Result = HTCLIENT;
      return;
    case WM_NCPAINT:
      return;
    case CM_SKIN_PAINT_FRAME:
      Message.Result = SKIN_ANSWER_FRAME_PAINTED;
      return;
    // The bars are siblings outside the view and have to be shown or hidden with it. Showing turns
    // on both; the next update hides one that is not needed.
    case CM_VISIBLECHANGED:
      TspSkinViewBase::WndProc(Message);
      if (FVScrollBar) FVScrollBar->SetVisible(Visible());
      if (FHScrollBar) FHScrollBar->SetVisible(Visible());
      return;
    default:
      break;
  }
  TspSkinViewBase::WndProc(Message);
  // This second switch comes after the base class has handled the message, so the scroll state
  // read here is already the new one. Painting is included since a change in the content ends in a
  // repaint.
  switch (Message.Msg) {
    case WM_SIZE:
      if (!FInCheckScrollBars) UpDateScrollBars();
      break;
    case WM_PAINT:
    case WM_KEYDOWN:
    case WM_LBUTTONUP:
      UpDateScrollBars();
      break;
    default:
      break;
  }
}

// --- List view: skin and bars ------------------------------------------------------------

TspSkinCustomListView::TspSkinCustomListView(TComponent* AOwner) : TspSkinViewBase(AOwner, "listview") {
  Font()->Assign(FDefaultFont.get());
  // Wraps a method call in a plain window procedure address that the header window can be given.
  // It must stay valid as long as a header is subclassed, so the destructor frees it after
  // BeforeDestruction has put the old procedure back.
  FHeaderInstance = MakeObjectInstance([this](TMessage& Message) { HeaderWndProc(Message); });
}

TspSkinCustomListView::~TspSkinCustomListView() {
  if (FHeaderInstance) FreeObjectInstance(FHeaderInstance);
}

void TspSkinCustomListView::BeforeDestruction() {
  // The header's own procedure goes back before its window and the thunk go.
  UnsubclassHeader();
  TspSkinViewBase::BeforeDestruction();
}

void TspSkinCustomListView::Loaded() {
  // Updates caused by the inherited Loaded are held back; ChangeSkinData then does a single one
  // with everything in place.
  FInCheckScrollBars = true;
  TspSkinViewBase::Loaded();
  FInCheckScrollBars = false;
  ChangeSkinData();
}

void TspSkinCustomListView::ChangeSkinData() {
  ApplySkinLook();
  ApplySelectionColors();
  RefreshBars();
  // The header is a window of its own and is not repainted with the view. It reads its skin data
  // while painting, so invalidating it is enough.
  if (ViewStyle() == vsReport && FHeaderHandle) InvalidateRect(FHeaderHandle, nullptr, TRUE);
}

void TspSkinCustomListView::CreateWnd() {
  TspSkinViewBase::CreateWnd();
  ApplySelectionColors();
}

void TspSkinCustomListView::ApplySelectionColors() { SendSelectionColors(LVM_SETSELECTIONCOLORS); }

// An empty view gives 0 by 0. The callers raise the result to at least 1 before they use it as a
// step or a divisor.
TSize TspSkinCustomListView::FirstItemSize() {
  if (Items()->Count() == 0) return TSize{0, 0};
  const TRect R = Items()->Item(0)->DisplayRect(drBounds);
  return TSize{RectWidth(R), RectHeight(R)};
}

void TspSkinCustomListView::UpDateScrollBars() {
  // FromSB is set while a bar is scrolling the view. An update at that time would write the view's
  // state back into the bar that is being moved.
  if (!HandleAllocated() || FromSB || Width() <= ViewMinBarsSize || Height() <= ViewMinBarsSize) return;
  if (FInCheckScrollBars) return;
  switch (ViewStyle()) {
    case vsIcon:
    case vsSmallIcon:
      UpDateIconScrollBars();
      break;
    case vsList:
      UpDateListScrollBars();
      break;
    case vsReport:
      UpDateReportScrollBars();
      break;
  }
}

// V and H say which bars the content needs; a hidden view shows neither. The bars' visibility
// before and after is compared so that the parent is realigned only on a change.
void TspSkinCustomListView::ShowBars(Boolean V, Boolean H) {
  const bool OldV = FVScrollBar && FVScrollBar->Visible();
  const bool OldH = FHScrollBar && FHScrollBar->Visible();
  FInCheckScrollBars = true;
  if (FVScrollBar) FVScrollBar->SetVisible(V && Visible());
  if (FHScrollBar) FHScrollBar->SetVisible(H && Visible());
  FInCheckScrollBars = false;
  if (FVScrollBar && FHScrollBar) FHScrollBar->SetBoth(FVScrollBar->Visible());
  const bool Changed = (FVScrollBar && FVScrollBar->Visible() != OldV) || (FHScrollBar && FHScrollBar->Visible() != OldH);
  if (Align() != alNone && Changed && Parent()) {
    FInCheckScrollBars = true;
    Parent()->Realign();
    FInCheckScrollBars = false;
  }
}

// In the icon views both ranges are in pixels. A bar steps by half an item, so items 60 high give
// steps of 30, and an empty view gives steps of 1.
void TspSkinCustomListView::UpDateIconScrollBars() {
  const HWND Wnd = Handle();
  int VMin = 0, VMax = 0, HMin = 0, HMax = 0;
  GetScrollRange(Wnd, SB_VERT, &VMin, &VMax);
  GetScrollRange(Wnd, SB_HORZ, &HMin, &HMax);
  const Integer VPos = GetScrollPos(Wnd, SB_VERT), HPos = GetScrollPos(Wnd, SB_HORZ);
  ShowBars(VMax > Height(), HMax > Width());
  const TSize S = FirstItemSize();
  if (FVScrollBar && FVScrollBar->Visible()) {
    const Integer Step = std::max(1, S.cy / 2);
    FVScrollBar->SetSmallChange(Step);
    FVScrollBar->SetLargeChange(Step);
    FVScrollBar->SetRange(VMin, VMax, VPos, Height());
    // The bar's own position is kept, not the native one, because the change handler computes its
    // distance from what the bar last held. Each update method must do this after SetRange.
    FOldVScrollBarPos = FVScrollBar->Position();
  }
  if (FHScrollBar && FHScrollBar->Visible()) {
    const Integer Step = std::max(1, S.cx / 2);
    FHScrollBar->SetSmallChange(Step);
    FHScrollBar->SetLargeChange(Step);
    FHScrollBar->SetRange(HMin, HMax, HPos, Width());
    FOldHScrollBarPos = FHScrollBar->Position();
  }
}

// The list style scrolls sideways by whole columns, so the page is the number of columns that fit:
// a width of 300 with items 100 wide gives 3. There is no vertical bar.
void TspSkinCustomListView::UpDateListScrollBars() {
  const HWND Wnd = Handle();
  int HMin = 0, HMax = 0;
  GetScrollRange(Wnd, SB_HORZ, &HMin, &HMax);
  const Integer HPos = GetScrollPos(Wnd, SB_HORZ);
  const LRESULT PerPage = SendMessage(Wnd, LVM_GETCOUNTPERPAGE, 0, 0);
  const LRESULT Count = SendMessage(Wnd, LVM_GETITEMCOUNT, 0, 0);
  ShowBars(false, PerPage < Count);
  if (FHScrollBar && FHScrollBar->Visible()) {
    const Integer W = std::max(1, FirstItemSize().cx);
    FHScrollBar->SetRange(HMin, HMax, HPos, Width() / W);
    FHScrollBar->SetSmallChange(1);
    FHScrollBar->SetLargeChange(1);
    FOldHScrollBarPos = FHScrollBar->Position();
  }
}

// Rows are counted vertically and pixels horizontally. VMax is the index of the last row: 100 rows
// give 99, and with 20 rows to a page 20 < 99 + 1 shows the bar.
void TspSkinCustomListView::UpDateReportScrollBars() {
  const HWND Wnd = Handle();
  int VMin = 0, VMax = 0, HMin = 0, HMax = 0;
  GetScrollRange(Wnd, SB_VERT, &VMin, &VMax);
  GetScrollRange(Wnd, SB_HORZ, &HMin, &HMax);
  const Integer VPos = GetScrollPos(Wnd, SB_VERT), HPos = GetScrollPos(Wnd, SB_HORZ);
  const Integer PerPage = static_cast<Integer>(SendMessage(Wnd, LVM_GETCOUNTPERPAGE, 0, 0));
  ShowBars(PerPage < VMax + 1, HMax > Width());
  if (FVScrollBar && FVScrollBar->Visible()) {
    FVScrollBar->SetRange(VMin, VMax, VPos, PerPage);
    FVScrollBar->SetSmallChange(1);
    FVScrollBar->SetLargeChange(std::max(1, PerPage));
    FOldVScrollBarPos = FVScrollBar->Position();
  }
  if (FHScrollBar && FHScrollBar->Visible()) {
    FHScrollBar->SetRange(HMin, HMax, HPos, Width());
    FOldHScrollBarPos = FHScrollBar->Position();
  }
}

// Scroll takes a distance in pixels, so the handler works with the difference to the remembered
// position. Moving from row 5 to row 8 with rows 17 high scrolls 3 * 17 = 51 pixels. In the icon
// views the difference is in pixels already.
void TspSkinCustomListView::OnVScrollBarChange(TObject*) {
  FromSB = true;
  const Integer Diff = FVScrollBar->Position() - FOldVScrollBarPos;
  const bool Rows = ViewStyle() == vsList || ViewStyle() == vsReport;
  const Integer DY = Rows ? Diff * std::max(1, FirstItemSize().cy) : Diff;
  Scroll(0, DY);
  FromSB = false;
  // The new position becomes the base of the next difference; without this the same distance would
  // be scrolled again.
  FOldVScrollBarPos = FVScrollBar->Position();
}

void TspSkinCustomListView::OnHScrollBarChange(TObject*) {
  FromSB = true;
  const Integer Diff = FHScrollBar->Position() - FOldHScrollBarPos;
  if (ViewStyle() == vsList) {
    const WPARAM Code = Diff < 0 ? SB_LINELEFT : SB_LINERIGHT;
    // One message is sent for each column moved: a difference of -2 sends the left code twice, and
    // 0 sends nothing.
    for (Integer I = 0; I < std::abs(Diff); ++I) SendMessage(Handle(), WM_HSCROLL, Code, 0);
  } else {
    Scroll(Diff, 0);
  }
  FromSB = false;
  FOldHScrollBarPos = FHScrollBar->Position();
}

void TspSkinCustomListView::Change(TListItem* Item, Integer AChange) {
  TspSkinViewBase::Change(Item, AChange);
  if (!FInCheckScrollBars) UpDateScrollBars();
}

void TspSkinCustomListView::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_NCCALCSIZE:
      Message.Result = 0;
      return;
    case WM_NCHITTEST:
      Message.Result = HTCLIENT;
      return;
    case WM_NCPAINT:
      return;
    case CM_SKIN_PAINT_FRAME:
      Message.Result = SKIN_ANSWER_FRAME_PAINTED;
      return;
    case CM_SKIN_PAINT_HEADER:
      // The device context comes with the message, so the header can be painted into a context
      // supplied by the sender.
      if (FHeaderHandle) PaintHeader(reinterpret_cast<HDC>(Message.WParam));
      return;
    case CM_VISIBLECHANGED:
      TspSkinViewBase::WndProc(Message);
      if (FVScrollBar) FVScrollBar->SetVisible(Visible());
      if (FHScrollBar) FHScrollBar->SetVisible(Visible());
      return;
    case WM_PARENTNOTIFY:
      // The view's window creates its header itself, and this notice from the new child is where
      // it is caught. The class name is checked because other children may be created too. A
      // header taken earlier is released first.
      if (LOWORD(Message.WParam) == WM_CREATE && ShowColumnHeaders()) {
        const HWND Child = reinterpret_cast<HWND>(Message.LParam);
        char Name[ViewClassNameBuffer] = {};
        GetClassName(Child, Name, ViewClassNameBuffer);
        if (String(Name) == "SysHeader32") {
          UnsubclassHeader();
          SubclassHeader(Child);
        }
      }
      break;
    default:
      break;
  }
  TspSkinViewBase::WndProc(Message);
  switch (Message.Msg) {
    case WM_SIZE:
      // An empty view skips the update on a resize; the paint that follows still does one.
      if (!FInCheckScrollBars && Items()->Count() > 0) UpDateScrollBars();
      if (ViewStyle() == vsReport && FHeaderHandle) InvalidateRect(FHeaderHandle, nullptr, FALSE);
      break;
    case WM_PAINT:
      if (!FInCheckScrollBars) UpDateScrollBars();
      break;
    case WM_KEYDOWN:
    case WM_LBUTTONUP:
      UpDateScrollBars();
      break;
    default:
      break;
  }
}

// --- List view: the column header ----------------------------------------------------------

void TspSkinCustomListView::SubclassHeader(HWND Header) {
  FHeaderHandle = Header;
  // The old procedure is stored before the new one is set, since messages arriving from then on
  // are passed to it.
  FDefHeaderProc = reinterpret_cast<WNDPROC>(GetWindowLongPtr(Header, GWL_WNDPROC));
  SetWindowLongPtr(Header, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(FHeaderInstance));
}

// May be called at any time, also twice: without a header it returns, and a window already
// destroyed is not touched. Both fields are cleared so that a later header starts afresh.
void TspSkinCustomListView::UnsubclassHeader() {
  if (!FHeaderHandle) return;
  if (IsWindow(FHeaderHandle)) SetWindowLongPtr(FHeaderHandle, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(FDefHeaderProc));
  FHeaderHandle = nullptr;
  FDefHeaderProc = nullptr;
}

// Gives the rectangle of a section. When columns can be dragged, Index is a place in the shown
// order and is translated first: with the order 2, 0, 1, index 0 gives the rectangle of item 2.
// The array has at least one element, so its address is valid even without columns.
TRect TspSkinCustomListView::GetHeaderSectionRect(Integer Index) {
  Integer Item = Index;
  if (FullDrag()) {
    const Integer N = Columns()->Count();
    std::vector<INT> Order(static_cast<size_t>(std::max(N, 1)));
    SendMessage(FHeaderHandle, HDM_GETORDERARRAY, static_cast<WPARAM>(N), reinterpret_cast<LPARAM>(Order.data()));
    if (Index < N) Item = Order[static_cast<size_t>(Index)];
  }
  RECT R{};
  SendMessage(FHeaderHandle, HDM_GETITEMRECT, static_cast<WPARAM>(Item), reinterpret_cast<LPARAM>(&R));
  return R;
}

// Runs in place of the header's own procedure. Painting and erasing are answered here and the
// remaining messages go to the old procedure, after which the second switch tracks the pressed
// section.
void TspSkinCustomListView::HeaderWndProc(TMessage& Message) {
  // The handle is copied because UnsubclassHeader clears the field while the last message still
  // needs it.
  const HWND Header = FHeaderHandle;
  switch (Message.Msg) {
    case WM_WINDOWPOSCHANGING:
      // A proposed width of 300 becomes 325 before the window is moved.
      if (auto* Pos = reinterpret_cast<WINDOWPOS*>(Message.LParam)) Pos->cx += ViewHeaderExtraWidth;
      Message.Result = 0;
      return;
    case WM_PAINT:
      PaintHeader(reinterpret_cast<HDC>(Message.WParam));
      Message.Result = 0;
      return;
    case WM_ERASEBKGND:
      // A nonzero answer says that the background is dealt with. PaintHeader covers the header
      // itself, and erasing first would make it flicker.
      Message.Result = 1;
      return;
    case WM_NCDESTROY: {
      // The header goes: its own procedure back first, then its last message.
      const WNDPROC Prev = FDefHeaderProc;
      UnsubclassHeader();
      Message.Result = CallWindowProc(Prev, Header, Message.Msg, Message.WParam, Message.LParam);
      return;
    }
    default:
      // The old procedure goes first, so the code below works with the header's state after the
      // press or release.
      Message.Result = CallWindowProc(FDefHeaderProc, Header, Message.Msg, Message.WParam, Message.LParam);
      break;
  }
  switch (Message.Msg) {
    case WM_MOUSEMOVE:
      // Widths change while a divider is dragged, which moves the sections after it, so the whole
      // header is redrawn.
      if (FDevDown) RedrawWindow(Header, nullptr, nullptr, RDW_INVALIDATE);
      break;
    case WM_LBUTTONDOWN: {
      const TPoint P = Point(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
      // Stays -1 when the press is behind the last section, and then no section is drawn as
      // pressed.
      FActiveSection = -1;
      for (Integer I = 0; I < Columns()->Count(); ++I) {
        const TRect R = GetHeaderSectionRect(I);
        if (PtInRect(&R, P)) {
          FActiveSection = I;
          break;
        }
      }
      HDHITTESTINFO Hit{};
      Hit.pt = P;
      SendMessage(Header, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&Hit));
      const bool OnDivider = (Hit.flags & HHT_ONDIVIDER) != 0;
      // A press on a divider starts resizing, so the section must not look pushed; the two flags
      // are therefore opposites here.
      FHeaderDown = !OnDivider;
      FDevDown = OnDivider;
      RedrawWindow(Header, nullptr, nullptr, RDW_INVALIDATE);
      break;
    }
    case WM_LBUTTONUP:
      FHeaderDown = false;
      FActiveSection = -1;
      RedrawWindow(Header, nullptr, nullptr, RDW_INVALIDATE);
      break;
    default:
      break;
  }
}

// HPicture is cleared first and set again only when a descriptor is found. The painting code tests
// it together with FHIndex, so old values in the other fields do no harm after a failed lookup.
void TspSkinCustomListView::GetHeaderSkinData() {
  FHIndex = (!FSD || FSD->Empty) ? -1 : FSD->GetControlIndex(FHeaderSkinDataName);
  HPicture = nullptr;
  if (FHIndex == -1) return;
  auto* D = dynamic_cast<TspDataSkinButtonControl*>(FSD->CtrlList.Items(FHIndex));
  if (!D) return;
  HLTPt = D->LTPoint;
  HRTPt = D->RTPoint;
  HLBPt = D->LBPoint;
  HRBPt = D->RBPoint;
  HSkinRect = D->SkinRect;
  HClRect = D->ClRect;
  HStretchEffect = D->StretchEffect;
  HLeftStretch = D->LeftStretch;
  HTopStretch = D->TopStretch;
  HRightStretch = D->RightStretch;
  HBottomStretch = D->BottomStretch;
  HStretchType = D->StretchType;
  HPicture = SkinActivePicture(FSD, D->PictureIndex);
  HFontColor = D->FontColor;
  HActiveFontColor = D->ActiveFontColor;
  HDownFontColor = D->DownFontColor;
  // The pressed picture falls back to the hover one, so the hover fallback has to be settled
  // first.
  HActiveSkinRect = IsNullRect(D->ActiveSkinRect) ? D->SkinRect : D->ActiveSkinRect;
  HDownSkinRect = IsNullRect(D->DownSkinRect) ? HActiveSkinRect : D->DownSkinRect;
}

// Draws the sections and then the empty strip behind them. With a null DC it answers a WM_PAINT
// and needs BeginPaint and EndPaint; a DC that was passed in belongs to the caller and is not
// ended.
void TspSkinCustomListView::PaintHeader(HDC DC) {
  if (!FHeaderHandle) return;
  PAINTSTRUCT PS{};
  const bool OwnPaint = DC == nullptr;
  if (OwnPaint) DC = BeginPaint(FHeaderHandle, &PS);
  auto C = CreateOwned<TCanvas>();
  C->SetHandle(DC);
  try {
    const Integer N = static_cast<Integer>(SendMessage(FHeaderHandle, HDM_GETITEMCOUNT, 0, 0));
    Integer Edge = 0;
    // Header and column list are separate and may differ in number for a moment, so the loop stops
    // at the smaller count.
    for (Integer I = 0; I < N && I < Columns()->Count(); ++I) {
      const TRect R = GetHeaderSectionRect(I);
      DrawHeaderSection(C.get(), Columns()->Items(I), R, I == FActiveSection && FHeaderDown);
      // The largest right edge is kept rather than the last one, since the sections need not come
      // in order from left to right.
      Edge = std::max(Edge, static_cast<Integer>(R.Right));
    }
    RECT HR{};
    GetClientRect(FHeaderHandle, &HR);
    const TRect Rest = Rect(Edge, 0, HR.Right + 1, HR.Bottom);
    if (RectWidth(Rest) > 0 && RectHeight(Rest) > 0) {
      GetHeaderSkinData();
      if (FHIndex == -1 || !HPicture) {
        C->Brush()->SetStyle(bsSolid);
        C->Brush()->SetColor(clBtnFace);
        C->FillRect(Rest);
        C->Brush()->SetColor(clBtnShadow);
        C->FrameRect(Rest);
      } else {
        const Integer W = RectWidth(Rest), H = RectHeight(Rest);
        auto B = CreateControlImage(W, H);
        // With a lower left point the picture can grow both ways and is built at the strip's size.
        // Without one it is built at the skin's own height and then stretched.
        if (!IsNullPoint(HLBPt)) {
          const Integer DX = W - RectWidth(HSkinRect), DY = H - RectHeight(HSkinRect);
          CreateSkinImageNoRight(HLTPt, HRTPt, HLBPt, HRBPt, HClRect, HLTPt, Point(HRTPt.X + DX, HRTPt.Y),
                                 Point(HLBPt.X, HLBPt.Y + DY), Point(HRBPt.X + DX, HRBPt.Y + DY),
                                 Rect(HClRect.Left, HClRect.Top, HClRect.Right + DX, HClRect.Bottom + DY), B.get(),
                                 HPicture, HSkinRect, W, H, true, HLeftStretch, HTopStretch, HRightStretch,
                                 HBottomStretch, HStretchEffect, HStretchType);
          C->Draw(Rest.Left, Rest.Top, B.get());
        } else {
          // The first two arguments are the widths of the fixed ends: with a picture 40 wide and a
          // right point at 35, the right end is 5 wide.
          CreateHSkinImageNoRight(HLTPt.X, RectWidth(HSkinRect) - HRTPt.X, B.get(), HPicture, HSkinRect, W,
                                  RectHeight(HSkinRect), HStretchEffect);
          C->StretchDraw(Rest, B.get());
        }
      }
    }
  } catch (...) {
    // The canvas lets go of the DC before EndPaint returns it, on this path as on the normal one,
    // and the exception goes on to the caller.
    C->SetHandle(nullptr);
    if (OwnPaint) EndPaint(FHeaderHandle, &PS);
    throw;
  }
  C->SetHandle(nullptr);
  if (OwnPaint) EndPaint(FHeaderHandle, &PS);
}

// Draws one section into a bitmap and copies it over in one go, so background and text do not
// flicker. R0 is the section in the bitmap's own coordinates, starting at 0, 0.
void TspSkinCustomListView::DrawHeaderSection(TCanvas* Cnvs, TListColumn* Column, const TRect& R, Boolean Pressed) {
  if (IsNullRect(R) || RectWidth(R) <= 0 || RectHeight(R) <= 0) return;
  const Integer W = RectWidth(R), H = RectHeight(R);
  auto B = CreateControlImage(W, H);
  TCanvas* C = B->Canvas();
  TRect R0 = Rect(0, 0, W, H);
  GetHeaderSkinData();
  if (FHIndex == -1 || !HPicture) {
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(Pressed ? ViewHeaderDownFill : clBtnFace);
    C->FillRect(R0);
    C->Brush()->SetColor(Pressed ? clNavy : clBtnShadow);
    C->FrameRect(R0);
    C->Font()->Assign(Font());
    C->Font()->SetColor(clBtnText);
  } else {
    const TRect Src = Pressed ? HDownSkinRect : HSkinRect;
    C->Font()->Assign(Font());
    C->Font()->SetColor(Pressed ? HDownFontColor : HFontColor);
    if (!IsNullPoint(HLBPt)) {
      // The growth is measured against the normal picture even when the pressed one is the source,
      // because the corner points belong to the normal picture.
      const Integer DX = W - RectWidth(HSkinRect), DY = H - RectHeight(HSkinRect);
      CreateSkinImage(HLTPt, HRTPt, HLBPt, HRBPt, HClRect, HLTPt, Point(HRTPt.X + DX, HRTPt.Y),
                      Point(HLBPt.X, HLBPt.Y + DY), Point(HRBPt.X + DX, HRBPt.Y + DY),
                      Rect(HClRect.Left, HClRect.Top, HClRect.Right + DX, HClRect.Bottom + DY), B.get(), HPicture, Src,
                      W, H, true, HLeftStretch, HTopStretch, HRightStretch, HBottomStretch, HStretchEffect,
                      HStretchType);
    } else {
      auto S = CreateControlImage(W, RectHeight(Src));
      CreateHSkinImage(HLTPt.X, RectWidth(Src) - HRTPt.X, S.get(), HPicture, Src, W, RectHeight(Src), HStretchEffect);
      C->StretchDraw(R0, S.get());
    }
  }
  // The handler replaces the drawing of image and caption; the background is already on the
  // canvas. It gets the bitmap's canvas, so it must draw within R0.
  if (OnDrawHeaderSection) {
    OnDrawHeaderSection(C, Column, Pressed, R0);
  } else {
    // The clear brush keeps the text from painting a box over the skin.
    C->Brush()->SetStyle(bsClear);
    R0 = Rect(R0.Left + ViewHeaderTextMargin, R0.Top, R0.Right - ViewHeaderTextMargin, R0.Bottom);
    String Caption = Column->Caption();
    TCustomImageList* Img = SmallImages();
    Integer X = R0.Left;
    const Integer Y = R0.Top + RectHeight(R0) / 2 - C->TextHeight(Caption) / 2;
    if (Img && Column->ImageIndex() >= 0 && Column->ImageIndex() < Img->Count()) {
      const String Full = Caption;
      FitTextToWidth(C, Caption, RectWidth(R0) - Img->Width() - ViewHeaderImageGap);
      // Alignment applies when the caption fits whole; a shortened one starts at the left.
      // Example: R0 from 5 to 75, an image 16 wide and the gap of 10 leave 44 for text. A caption
      // 30 wide makes a span of 56, so it starts at 19 when aligned right and at 12 when centred.
      if (Caption == Full) {
        const Integer Span = C->TextWidth(Caption) + Img->Width() + ViewHeaderImageGap;
        if (Column->Alignment() == taRightJustify)
          X = R0.Right - Span;
        else if (Column->Alignment() == taCenter)
          X = R0.Left + RectWidth(R0) / 2 - Span / 2;
      }
      Img->Draw(C, X, R0.Top + RectHeight(R0) / 2 - Img->Height() / 2, Column->ImageIndex(), true);
      C->TextRect(R0, X + Img->Width() + ViewHeaderImageGap, Y, Caption);
    } else {
      // The caption is shortened before its width is measured, so the start computed below belongs
      // to the text that is really drawn.
      FitTextToWidth(C, Caption, RectWidth(R0));
      if (Column->Alignment() == taRightJustify)
        X = R0.Right - C->TextWidth(Caption);
      else if (Column->Alignment() == taCenter)
        X = R0.Left + RectWidth(R0) / 2 - C->TextWidth(Caption) / 2;
      C->TextRect(R0, X, Y, Caption);
    }
  }
  Cnvs->Draw(R.Left, R.Top, B.get());
}

// The skinned list box: its properties over the inner list, the descriptor copy and skin
// change, the layout of list and bars, and the scroll bars it creates, ranges and removes.
#include <algorithm>

#include "platform/win/Scroll.h"
#include "platform/win/MessageQueue.h"
#include "skin/controls/SkinBoxCtrls.h"
#include "skin/core/drawing/SPUtils.h"

namespace {

// The plain look's bar thickness and its corner marker.
constexpr Integer ListPlainBarSize = 19;

}  // namespace

// Builds a 120 by 120 control around one inner TspListBox that holds the items. No scroll bar is
// made here: UpDateScrollBar creates one when the content outgrows the list and frees it when it
// no longer does, so ScrollBar and HScrollBar can be null and are tested before use.
TspSkinCustomListBox::TspSkinCustomListBox(TComponent* AOwner)
    : TspSkinCustomControl(AOwner),
      FTabWidths(std::make_unique<TStringList>()),
      FGlyph(std::make_unique<TBitmap>()),
      FDefaultCaptionFont(std::make_unique<TFont>()) {
  ControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csOpaque, csDoubleClicks, csReplicatable};
  FForceBackground = true;
  FDrawbackground = false;
  FDefaultCaptionFont->SetName("Arial");
  FDefaultCaptionFont->SetHeight(14);
  // Set after the first name and height, so that those two do not call CaptionFontChanged; later
  // changes to the font do.
  FDefaultCaptionFont->OnChange = [this](TObject*) { CaptionFontChanged(); };
  Font()->SetName("Arial");
  Font()->SetHeight(14);
  Font()->SetColor(clWindowText);
  Font()->SetStyle({});
  // The list has to exist before SetBounds and ArrangeParts below: ArrangeParts returns at once
  // without one, and the list would keep its initial bounds.
  ListBox = ::Create<TspListBox>(this);
  ListBox->SkinListBox = this;
  ListBox->SetStyle(lbOwnerDrawFixed);
  ListBox->SetItemHeight(FDefaultItemHeight);
  ListBox->SetParent(this);
  ListBox->SetVisible(true);
  SetBounds(Left(), Top(), 120, 120);
  ArrangeParts();
  FSkinDataName = "listbox";
}

TspSkinCustomListBox::~TspSkinCustomListBox() = default;

void TspSkinCustomListBox::CreateParams(TCreateParams& Params) {
  TspSkinCustomControl::CreateParams(Params);
  // Without these class styles Windows does not invalidate the whole window on a change of width
  // or height; SetBounds repaints the plain look itself.
  Params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
}

void TspSkinCustomListBox::Notification(TComponent* AComponent, TOperation Operation) {
  TspSkinCustomControl::Notification(AComponent, Operation);
  // A removed component is forgotten here, so that later code finds null and not a dangling
  // pointer. ArrangeParts and UpDateScrollBar return early when ListBox is null, which covers
  // calls that arrive while the control is being torn down.
  if (Operation != opRemove) return;
  if (AComponent == FImages) FImages = nullptr;
  if (AComponent == ListBox) ListBox = nullptr;
  if (AComponent == ScrollBar) ScrollBar = nullptr;
  if (AComponent == HScrollBar) HScrollBar = nullptr;
}

// --- Properties ----------------------------------------------------------------------------

void TspSkinCustomListBox::SetShowCaptionButtons(Boolean Value) {
  if (FShowCaptionButtons == Value) return;
  FShowCaptionButtons = Value;
  Repaint();
}

void TspSkinCustomListBox::SetTabWidths(TStrings* Value) {
  FTabWidths->Assign(Value);
  if (FTabWidths->Count() > 0 && ListBox) ListBox->Invalidate();
}

// With the extent off, UpDateScrollBar frees the horizontal bar of a list without columns. With it
// on, the item texts are measured, and the bar appears only if the widest does not fit.
void TspSkinCustomListBox::SetHorizontalExtent(Boolean Value) {
  FHorizontalExtent = Value;
  UpDateScrollBar();
}

void TspSkinCustomListBox::SetColumns(Integer Value) {
  ListBox->SetColumns(Value);
  UpDateScrollBar();
}

// A non-zero count sizes the control to show that many rows. Zero leaves the height as it is and
// ends the resizing that ChangeSkinData does for a fixed count.
void TspSkinCustomListBox::SetRowCount(Integer Value) {
  FRowCount = Value;
  if (Value != 0) SetHeight(CalcHeight(Value));
  UpDateScrollBar();
}

void TspSkinCustomListBox::SetImages(TCustomImageList* Value) {
  // The free notification moves from the old image list to the new one, so Notification can clear
  // FImages if the image list is destroyed first. Null is accepted and means no images.
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (FImages) FImages->FreeNotification(this);
  ListBox->Invalidate();
}

void TspSkinCustomListBox::SetImageIndex(Integer Value) {
  FImageIndex = Value;
  ListBox->Invalidate();
}

void TspSkinCustomListBox::SetGlyph(TBitmap* Value) {
  FGlyph->Assign(Value);
  Repaint();
}

void TspSkinCustomListBox::SetNumGlyphs(TspSkinPanelNumGlyphs Value) {
  FNumGlyphs = Value;
  Repaint();
}

void TspSkinCustomListBox::SetSpacing(Integer Value) {
  FSpacing = Value;
  Repaint();
}

void TspSkinCustomListBox::SetCaptionMode(Boolean Value) {
  FCaptionMode = Value;
  // Only the plain look is rearranged: its list starts below FDefaultCaptionHeight when the
  // caption is on, whereas a skin fixes the list area through ClRect.
  if (FIndex == -1) {
    ArrangeParts();
    Repaint();
  }
}

void TspSkinCustomListBox::SetDefaultCaptionHeight(Integer Value) {
  FDefaultCaptionHeight = Value;
  if (FIndex == -1 && FCaptionMode) {
    ArrangeParts();
    Repaint();
  }
}

void TspSkinCustomListBox::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  if (FCaptionMode) Repaint();
}

void TspSkinCustomListBox::SetDefaultItemHeight(Integer Value) {
  // Kept as given; the lower limit is applied where the value reaches the list, here and in
  // ChangeSkinData. While a skin sets the row height, the value waits until the plain look
  // returns.
  FDefaultItemHeight = Value;
  // Rows of at least one pixel: the list divides its height by theirs.
  if (FIndex == -1 || !FUseSkinItemHeight) ListBox->SetItemHeight(std::max(1, Value));
}

void TspSkinCustomListBox::SetItems(TStrings* Value) {
  ListBox->Items()->Assign(Value);
  // New items can change both the row count and the widest text, so both bars are checked again.
  UpDateScrollBar();
}

void TspSkinCustomListBox::SetSorted(Boolean Value) {
  FreeScrollBar();
  ListBox->SetSorted(Value);
}

void TspSkinCustomListBox::Clear() {
  ListBox->Clear();
  UpDateScrollBar();
}

void TspSkinCustomListBox::CaptionFontChanged() {
  if (FIndex == -1 && FCaptionMode) Repaint();
}

void TspSkinCustomListBox::DefaultFontChanged() {
  // With a skin active the font is left alone; ChangeSkinData assigns the default font when the
  // control goes back to the plain look.
  if (FIndex == -1) Font()->Assign(DefaultFont());
}

// --- Inner list events ---------------------------------------------------------------------

Integer TspSkinCustomListBox::GetItemTextWidth(Integer Index, TCanvas* Canvas) {
  // The result is in pixels of the font already set on Canvas; UpDateScrollBar chooses that font
  // before it measures the items.
  return Canvas->TextWidth(Items()->Get(Index));
}

void TspSkinCustomListBox::ListBoxMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (OnListBoxMouseDown) OnListBoxMouseDown(this, Button, Shift, X, Y);
}

void TspSkinCustomListBox::ListBoxMouseMove(TShiftState Shift, Integer X, Integer Y) {
  if (OnListBoxMouseMove) OnListBoxMouseMove(this, Shift, X, Y);
}

void TspSkinCustomListBox::ListBoxMouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (OnListBoxMouseUp) OnListBoxMouseUp(this, Button, Shift, X, Y);
}

void TspSkinCustomListBox::ListBoxClick() {
  if (OnListBoxClick) OnListBoxClick(this);
}

void TspSkinCustomListBox::ListBoxDblClick() {
  if (OnListBoxDblClick) OnListBoxDblClick(this);
}

void TspSkinCustomListBox::ListBoxKeyDown(Word& Key, TShiftState Shift) {
  if (OnListBoxKeyDown) OnListBoxKeyDown(this, Key, Shift);
}

void TspSkinCustomListBox::ListBoxKeyUp(Word& Key, TShiftState Shift) {
  if (OnListBoxKeyUp) OnListBoxKeyUp(this, Key, Shift);
}

void TspSkinCustomListBox::ListBoxKeyPress(char32_t& Key) {
  if (OnListBoxKeyPress) OnListBoxKeyPress(this, Key);
}

void TspSkinCustomListBox::ListBoxWindowProcHook(TMessage&, Boolean& CallDefault) { CallDefault = true; }

// --- Skin ----------------------------------------------------------------------------------

void TspSkinCustomListBox::GetSkinData() {
  TspSkinCustomControl::GetSkinData();
  // With no skin entry, or one of another type, the fields below keep their previous values. Code
  // that uses them therefore tests FIndex first.
  if (FIndex == -1) return;
  auto* D = dynamic_cast<TspDataSkinListBox*>(FSD->CtrlList.Items(FIndex));
  if (!D) return;
  FontName = D->FontName;
  FontStyle = D->FontStyle;
  FontHeight = D->FontHeight;
  SItemRect = D->SItemRect;
  // A null area falls back to a simpler state: active and focused items to the normal item, and
  // pressed buttons to their active picture. The active button areas may stay null, and
  // DrawCaptionButton then uses the normal picture.
  ActiveItemRect = IsNullRect(D->ActiveItemRect) ? SItemRect : D->ActiveItemRect;
  FocusItemRect = IsNullRect(D->FocusItemRect) ? SItemRect : D->FocusItemRect;
  ItemLeftOffset = D->ItemLeftOffset;
  ItemRightOffset = D->ItemRightOffset;
  ItemTextRect = D->ItemTextRect;
  FontColor = D->FontColor;
  ActiveFontColor = D->ActiveFontColor;
  FocusFontColor = D->FocusFontColor;
  CaptionRect = D->CaptionRect;
  CaptionFontName = D->CaptionFontName;
  CaptionFontStyle = D->CaptionFontStyle;
  CaptionFontHeight = D->CaptionFontHeight;
  CaptionFontColor = D->CaptionFontColor;
  UpButtonRect = D->UpButtonRect;
  ActiveUpButtonRect = D->ActiveUpButtonRect;
  DownUpButtonRect = IsNullRect(D->DownUpButtonRect) ? ActiveUpButtonRect : D->DownUpButtonRect;
  DownButtonRect = D->DownButtonRect;
  ActiveDownButtonRect = D->ActiveDownButtonRect;
  DownDownButtonRect = IsNullRect(D->DownDownButtonRect) ? ActiveDownButtonRect : D->DownDownButtonRect;
  CheckButtonRect = D->CheckButtonRect;
  ActiveCheckButtonRect = D->ActiveCheckButtonRect;
  DownCheckButtonRect = IsNullRect(D->DownCheckButtonRect) ? ActiveCheckButtonRect : D->DownCheckButtonRect;
  VScrollBarName = D->VScrollBarName;
  HScrollBarName = D->HScrollBarName;
  BothScrollBarName = D->BothScrollBarName;
  ShowFocus = D->ShowFocus;
  ButtonsArea = D->ButtonsArea;
  DisabledButtonsRect = D->DisabledButtonsRect;
}

void TspSkinCustomListBox::ChangeSkinData() {
  TspSkinCustomControl::ChangeSkinData();
  // While this flag is set, an UpDateScrollBar call that SetHeight causes through WM_SIZE frees
  // the horizontal bar of a list without columns and does not measure in the middle of the change.
  // The last call below, made with the flag cleared, creates the bar again if it is needed.
  FStopUpDateHScrollBar = true;
  if (FIndex == -1) {
    ListBox->SetItemHeight(std::max(1, FDefaultItemHeight));
    Font()->Assign(DefaultFont());
  } else if (FUseSkinItemHeight) {
    // A skin whose item picture has no height still gets rows of one pixel.
    ListBox->SetItemHeight(std::max(1, RectHeight(SItemRect)));
  }
  if (ScrollBar) {
    ScrollBar->SetSkinDataName(FIndex == -1 ? String() : Columns() < 1 ? VScrollBarName : HScrollBarName);
    ScrollBar->SetSkinData(FSD);
  }
  if (HScrollBar) {
    if (FIndex == -1) {
      HScrollBar->SetSkinDataName("");
      if (ScrollBar) HScrollBar->SetBothMarkerWidth(ListPlainBarSize);
    } else {
      HScrollBar->SetSkinDataName(ScrollBar ? BothScrollBarName : HScrollBarName);
    }
    HScrollBar->SetSkinData(FSD);
  }
  // The row height or the skin's frame may have changed, so a fixed row count needs a new control
  // height before the parts are placed.
  if (FRowCount != 0) SetHeight(CalcHeight(FRowCount));
  ArrangeParts();
  FStopUpDateHScrollBar = false;
  UpDateScrollBar();
  ListBox->Invalidate();
}

Integer TspSkinCustomListBox::HScrollBarHeight() const { return HScrollBar ? HScrollBar->Height() : 0; }

// Gives the height that shows AItemsCount whole rows. In the plain look the 4 pixels are two above
// and two below the list: 5 rows of 20 give 104, and without a caption ArrangeParts leaves the
// list 100. With a skin, the part of the picture outside the client area is added: a skin 100 high
// with a client area of 80 and 5 rows of 18 gives 20 + 90 = 110.
Integer TspSkinCustomListBox::CalcHeight(Integer AItemsCount) {
  const Integer IH = ListBox->SafeItemHeight();
  Integer H;
  if (FIndex == -1) {
    H = AItemsCount * IH + 4;
    if (FCaptionMode) H += FDefaultCaptionHeight;
  } else {
    H = RectHeight(SkinRect) - RectHeight(ClRect) + AItemsCount * IH;
  }
  return H + HScrollBarHeight();
}

void TspSkinCustomListBox::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  // Compared before the base call, which changes Width and Height.
  const bool Sized = AWidth != Width() || AHeight != Height();
  TspSkinCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  // Without a window no WM_SIZE comes: the parts follow the new size here too.
  if (Sized && !HandleAllocated()) ArrangeParts();
  if (FIndex == -1) Repaint();
}

// --- Layout --------------------------------------------------------------------------------

void TspSkinCustomListBox::ArrangeParts() {
  // The bars are placed first and the list gets what remains. Nothing is created or freed here, so
  // this can run after a change of size, skin, caption or bar. Columns decides the edge that
  // ScrollBar takes: the right one without columns, the bottom one with them.
  if (!ListBox) return;
  const Integer W = Width(), H = Height();
  const Integer C = FCaptionMode ? FDefaultCaptionHeight : 1;
  // The skin's client area keeps its distance to the right and bottom edges: with a skin 100 wide,
  // a client area from 10 to 90 and a control 150 wide, it runs from 10 to 140.
  const bool Skinned = FIndex != -1;
  if (Skinned)
    NewClRect = Rect(ClRect.Left, ClRect.Top, ClRect.Right + (W - RectWidth(SkinRect)),
                     ClRect.Bottom + (H - RectHeight(SkinRect)));
  Integer HB = 0;
  // With columns the bottom edge belongs to ScrollBar, so this bar gets no place. HB is the height
  // that the list and the vertical bar give up for it.
  if (Columns() == 0 && HScrollBar && HScrollBar->Visible()) {
    if (!Skinned) {
      HScrollBar->SetBounds(1, H - 20, W - 2, ListPlainBarSize);
      // One pixel less than the bar, so the two bars overlap by one row. With H at 120 and no
      // caption, this bar starts at 100, and the vertical one runs from 1 for 120 - 1 - 1 - 18 =
      // 100 pixels, to 101.
      HB = HScrollBar->Height() - 1;
    } else {
      HScrollBar->SetBounds(NewClRect.Left, NewClRect.Bottom - HScrollBar->Height(), RectWidth(NewClRect),
                            HScrollBar->Height());
      HB = HScrollBar->Height();
    }
  }
  if (ScrollBar && ScrollBar->Visible()) {
    if (!Skinned && Columns() <= 0) {
      // At 120 by 120 with no caption and no second bar, the bar stands at 100, 1 and measures 19
      // by 118, which leaves one pixel for the frame. The list runs from 2, 2 to 100, 118.
      ScrollBar->SetBounds(W - 20, C, ListPlainBarSize, H - 1 - C - HB);
      ListRect = Rect(2, C + 1, ScrollBar->Left(), H - 2 - HB);
    } else if (!Skinned) {
      ScrollBar->SetBounds(1, H - 20, W - 2, ListPlainBarSize);
      ListRect = Rect(2, C + 1, W - 2, ScrollBar->Top());
    } else if (Columns() <= 0) {
      // With a skin the bar keeps its own thickness, and only its place and length are set here.
      ScrollBar->SetBounds(NewClRect.Right - ScrollBar->Width(), NewClRect.Top, ScrollBar->Width(),
                           RectHeight(NewClRect) - HB);
      ListRect = Rect(NewClRect.Left, NewClRect.Top, NewClRect.Right - ScrollBar->Width(), NewClRect.Bottom - HB);
    } else {
      ScrollBar->SetBounds(NewClRect.Left, NewClRect.Bottom - ScrollBar->Height(), RectWidth(NewClRect),
                           ScrollBar->Height());
      ListRect = Rect(NewClRect.Left, NewClRect.Top, NewClRect.Right, NewClRect.Bottom - ScrollBar->Height());
    }
  } else if (!Skinned) {
    ListRect = Rect(2, C + 1, W - 2, H - 2 - HB);
  } else {
    ListRect = Rect(NewClRect.Left, NewClRect.Top, NewClRect.Right, NewClRect.Bottom - HB);
  }
  ListBox->SetBoundsRect(ListRect);
}

// --- Scroll bars ---------------------------------------------------------------------------

void TspSkinCustomListBox::CreateScrollBar() {
  ScrollBar = ::Create<TspSkinScrollBar>(this);
  // Hidden while it is set up: FreeScrollBar ignores a hidden bar, so an update that comes in
  // meanwhile does not free it.
  ScrollBar->SetVisible(false);
  ScrollBar->SetParent(this);
  ScrollBar->SetBounds(0, 0, 20, 100);
  ScrollBar->SetPageSize(0);
  ScrollBar->SetMin(0);
  ScrollBar->SetPosition(0);
  // The direction comes from the same test of Columns that ArrangeParts uses for the place and
  // ScrollBarChange for the message.
  ScrollBar->SetKind(Columns() <= 0 ? sbVertical : sbHorizontal);
  ScrollBar->OnChange = [this](TObject* Sender) { ScrollBarChange(Sender); };
  ScrollBar->SetSkinDataName(FIndex == -1 ? String() : Columns() <= 0 ? VScrollBarName : HScrollBarName);
  ScrollBar->SetSkinData(FSD);
  // A horizontal bar that is already there switches to its two-bar form, as if CreateHScrollBar
  // had made it after this bar.
  if (HScrollBar) {
    if (FIndex == -1) {
      HScrollBar->SetSkinDataName("");
      HScrollBar->FBoth = true;
      HScrollBar->SetBothMarkerWidth(ListPlainBarSize);
    } else {
      HScrollBar->BothSkinDataName = BothScrollBarName;
      HScrollBar->SetSkinDataName(BothScrollBarName);
      HScrollBar->FBoth = true;
    }
  }
  // The layout gives room only to a visible bar: it runs again once the bar shows.
  ArrangeParts();
  ScrollBar->SetVisible(true);
  ArrangeParts();
  Repaint();
}

void TspSkinCustomListBox::CreateHScrollBar() {
  HScrollBar = ::Create<TspSkinScrollBar>(this);
  HScrollBar->SetVisible(false);
  HScrollBar->SetParent(this);
  HScrollBar->SetBounds(0, 0, 100, 20);
  HScrollBar->SetPageSize(0);
  HScrollBar->SetMin(0);
  HScrollBar->SetPosition(0);
  HScrollBar->SetKind(sbHorizontal);
  HScrollBar->OnChange = [this](TObject* Sender) { HScrollBarChange(Sender); };
  if (FIndex == -1) {
    HScrollBar->SetSkinDataName("");
    if (ScrollBar) {
      HScrollBar->FBoth = true;
      HScrollBar->SetBothMarkerWidth(ListPlainBarSize);
    }
  } else {
    // Whether ScrollBar exists at this moment decides the form. If the vertical bar comes later,
    // CreateScrollBar switches this one over.
    const String Name = ScrollBar ? BothScrollBarName : HScrollBarName;
    HScrollBar->BothSkinDataName = Name;
    HScrollBar->SetSkinDataName(Name);
    HScrollBar->FBoth = ScrollBar != nullptr;
  }
  HScrollBar->SetSkinData(FSD);
  HScrollBar->SetVisible(true);
  ArrangeParts();
  Repaint();
}

void TspSkinCustomListBox::FreeScrollBar() {
  if (!ScrollBar || !ScrollBar->Visible()) return;
  ScrollBar->SetVisible(false);
  TspSkinScrollBar* Bar = ScrollBar;
  // The field is cleared before the bar is freed, so layout or notification code that runs during
  // Free finds no bar.
  ScrollBar = nullptr;
  Bar->Free();
  ArrangeParts();
}

void TspSkinCustomListBox::FreeHScrollBar() {
  if (!HScrollBar || !HScrollBar->Visible()) return;
  // The list returns to position zero, since no bar would be left to scroll it back.
  ListBox->SetHorizontalExtentValue(0);
  HScrollBar->SetVisible(false);
  TspSkinScrollBar* Bar = HScrollBar;
  HScrollBar = nullptr;
  Bar->Free();
  ArrangeParts();
  ListBox->Invalidate();
}

void TspSkinCustomListBox::ScrollBarChange(TObject*) {
  // The scroll messages carry the request in the low word and the position in the high word:
  // position 10 gives 0x000A0004. The inner list then scrolls as it would for a native bar.
  const WPARAM Code = SB_THUMBPOSITION | (static_cast<WPARAM>(static_cast<uint16_t>(ScrollBar->Position())) << 16);
  SendMessage(ListBox->Handle(), Columns() <= 0 ? WM_VSCROLL : WM_HSCROLL, Code, 0);
}

void TspSkinCustomListBox::HScrollBarChange(TObject*) {
  ListBox->SetHorizontalExtentValue(HScrollBar->Position());
  ListBox->Invalidate();
}

void TspSkinCustomListBox::UpDateScrollBar() {
  // Brings the bars in line with the items, the size and the skin, creating or freeing them as
  // needed. During destruction it does nothing, so no new bar is made for a dying owner.
  if (!ListBox || ComponentState().Contains(csDestroying)) return;
  if (Columns() < 1) {
    if (!FHorizontalExtent || FStopUpDateHScrollBar) {
      FreeHScrollBar();
    } else {
      // One pixel is enough: the canvas serves to measure text and is never shown.
      auto Measure = CreateControlImage(1, 1);
      TCanvas* C = Measure->Canvas();
      if (FIndex != -1 && FUseSkinFont) {
        C->Font()->SetName(FontName);
        C->Font()->SetStyle(FontStyle);
        C->Font()->SetHeight(FontHeight);
      } else {
        C->Font()->Assign(ListBox->Font());
      }
      Integer AMax = 0;
      for (Integer I = 0; I < Items()->Count(); ++I) AMax = std::max(AMax, GetItemTextWidth(I, C));
      // The width left for text. In the plain look a list 116 wide with images 16 wide leaves 116
      // - 4 - 20 = 92, so a widest text of 150 needs the bar, with a range of 0 to 150 and a page
      // of 92.
      Integer Page = FIndex == -1 ? ListBox->Width() - 4
                                  : ListBox->Width() - (RectWidth(SItemRect) - RectWidth(ItemTextRect));
      if (FImages) Page -= FImages->Width() + 4;
      if (Page < AMax) {
        if (!HScrollBar) CreateHScrollBar();
        // The bar's own position goes back in, so a new range does not send the view to the start.
        HScrollBar->SetRange(0, AMax, HScrollBar->Position(), Page);
        HScrollBar->SetSmallChange(C->TextWidth("0"));
        HScrollBar->SetLargeChange(C->TextWidth("0"));
      } else {
        FreeHScrollBar();
      }
    }
    // SetRowCount has sized the control for exactly this many rows, so no vertical bar is needed.
    if (FRowCount > 0 && FRowCount == Items()->Count()) {
      FreeScrollBar();
      return;
    }
    // The native range can be read only from an existing window. Until there is one, the vertical
    // bar stays as it is.
    if (!ListBox->HandleAllocated()) return;
    int Min = 0, Max = 0;
    GetScrollRange(ListBox->Handle(), SB_VERT, &Min, &Max);
    const Integer Pos = GetScrollPos(ListBox->Handle(), SB_VERT);
    // Counts whole rows: a height of 100 with rows of 16 gives 6, so a seventh item brings the
    // bar.
    const Integer Page = ListBox->Height() / ListBox->SafeItemHeight();
    if (Max > Min && Pos <= Max && Page < Items()->Count()) {
      if (!ScrollBar) CreateScrollBar();
      ScrollBar->SetRange(Min, Max, Pos, Page);
      ScrollBar->SetLargeChange(Page);
    } else {
      FreeScrollBar();
    }
    return;
  }
  if (!ListBox->HandleAllocated()) return;
  int Min = 0, Max = 0;
  GetScrollRange(ListBox->Handle(), SB_HORZ, &Min, &Max);
  const Integer Pos = GetScrollPos(ListBox->Handle(), SB_HORZ);
  // With columns the bar counts columns, not rows. A list 100 high with rows of 20 and 3 columns
  // shows 5 * 3 = 15 items, so the bar comes with the sixteenth.
  if (Max > Min && Pos <= Max && Columns() <= Max &&
      (ListBox->Height() / ListBox->SafeItemHeight()) * Columns() < Items()->Count()) {
    if (!ScrollBar) CreateScrollBar();
    ScrollBar->SetRange(Min, Max, Pos, Columns());
  } else {
    FreeScrollBar();
  }
}

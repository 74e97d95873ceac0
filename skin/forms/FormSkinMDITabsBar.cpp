// The MDI tabs bar: its tabs, the layout of the tabs, hover, press, drag and close, and
// the list buttons with their menus of children.
#include "skin/forms/FormSkinMDITabsBar.h"

#include <algorithm>

#include "platform/win/Input.h"
#include "skin/controls/SkinMessages.h"
#include "skin/forms/FormSkin.h"
#include "skin/forms/SkinMenus.h"

namespace {

// Keeps one TspMDITab per added child in ObjectList, whose order is the left-to-right order on the
// bar. Layout turns the bar's width into tab rectangles, and the mouse code finds tabs through
// them, driving either hover (ActiveTabIndex, OldTabIndex) or a drag (DragIndex, TabDX) that
// reorders the list on release. These indexes point into ObjectList, so code that removes or moves
// a tab must adjust or clear them. Layout also counts the tabs that found no room, and painting
// uses that count to create or free the second list button. Menu items lead back to their child by
// name.
constexpr const char* TabsBarItemSuffix = "_DSFCHILDITEMBAR";
// Extends the plain suffix, yet the two stay distinct because only the end of a name is tested:
// "Child1_DSFCHILDITEMBARHIDE" does not end in the shorter one.
constexpr const char* TabsBarHiddenItemSuffix = "_DSFCHILDITEMBARHIDE";
// CalcTabRects reserves this width as literal 15 and 30, so a new value here has to be carried
// over there.
constexpr Integer TabsBarListButtonWidth = 15;

// Name without Suffix when it ends in it.
bool TabsBarCutSuffix(String& Name, const String& Suffix) {
  // The length test comes first because the sizes are unsigned: for a name shorter than the suffix
  // the subtraction would wrap around.
  if (Name.size() < Suffix.size() || Name.compare(Name.size() - Suffix.size(), Suffix.size(), Suffix) != 0)
    return false;
  Name.resize(Name.size() - Suffix.size());
  return true;
}

}  // namespace

TspSkinMDITabsBar::TspSkinMDITabsBar(TComponent* AOwner) : TspSkinControl(AOwner) {
  FSkinDataName = "tab";
  FDefaultFont = CreateOwned<TFont>();
  FDefaultFont->SetName("Arial");
  FDefaultFont->SetHeight(14);
  FDefaultFont->SetStyle({});
  SetWidth(150);
  SetHeight(21);
  FListMenu = ::Create<TspSkinPopupMenu>(this);
  FHideListMenu = ::Create<TspSkinPopupMenu>(this);
}

TspSkinMDITabsBar::~TspSkinMDITabsBar() {
  // The tabs go while the bar's own members are still intact, and the indexes are reset with them
  // so that none points into the emptied list.
  ObjectList.clear();
  ActiveTabIndex = OldTabIndex = DragIndex = -1;
}

// --- properties ------------------------------------------------------------------------

void TspSkinMDITabsBar::SetShowCloseButtons(Boolean Value) {
  FShowCloseButtons = Value;
  Repaint();
}

void TspSkinMDITabsBar::SetTabKind(TspSkinMDITabKind Value) {
  FTabKind = Value;
  // The look sets the bar's height (the tab look adds a strip under the tabs): a repaint would keep the old one.
  if (Skinned()) ChangeSkinData();
}

void TspSkinMDITabsBar::SetFormSkin(TspFormSkin* Value) {
  // The old frame is released only when it really changes. The notification requested below is
  // what lets Notification clear FFormSkin when the frame is freed first.
  if (FFormSkin && FFormSkin != Value) FFormSkin->RemoveFreeNotification(this);
  FFormSkin = Value;
  if (FFormSkin) FFormSkin->FreeNotification(this);
  // The list menus open through the main form's frame.
  FListMenu->SetSkinComponent(Value);
  FHideListMenu->SetSkinComponent(Value);
}

void TspSkinMDITabsBar::SetDefaultHeight(Integer Value) {
  FDefaultHeight = Value;
  // A skinned bar keeps its height here; the stored value is used by ChangeSkinData when the
  // skin's size does not apply. Zero or a negative number is stored but not applied.
  if (!Skinned() && Value > 0) SetHeight(Value);
}

void TspSkinMDITabsBar::Notification(TComponent* AComponent, TOperation Operation) {
  TspSkinControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FFormSkin) FFormSkin = nullptr;
  if (AComponent == FListButton) FListButton = nullptr;
  if (AComponent == FHideListButton) FHideListButton = nullptr;
  if (AComponent == FListMenu) FListMenu = nullptr;
  if (AComponent == FHideListMenu) FHideListMenu = nullptr;
  // A child going away (compared by address: it may be half destroyed already).
  for (;;) {
    // Searched again after each removal, because AddTab does not reject a child that already has a
    // tab and DeleteTab removes one tab per call.
    const auto It = std::find_if(ObjectList.begin(), ObjectList.end(), [AComponent](const std::unique_ptr<TspMDITab>& T) {
      return static_cast<TComponent*>(T->Child) == AComponent;
    });
    if (It == ObjectList.end()) break;
    DeleteTab((*It)->Child);
  }
}

// --- tabs ------------------------------------------------------------------------------

void TspSkinMDITabsBar::AddTab(TCustomForm* Child) {
  ObjectList.push_back(std::make_unique<TspMDITab>(this, Child));
  // A child freed while it still has its tab takes the tab with it.
  Child->FreeNotification(this);
  // The list button lives as long as there are tabs: the first one creates it, and DeleteTab frees
  // it with the last.
  if (ObjectList.size() == 1) CreateListButton();
  Repaint();
}

// Hover and drag indexes follow the tabs after the removed one; one that pointed at it
// is cleared.
void TspSkinMDITabsBar::DeleteTab(TCustomForm* Child) {
  const auto It = std::find_if(ObjectList.begin(), ObjectList.end(),
                               [Child](const std::unique_ptr<TspMDITab>& T) { return T->Child == Child; });
  if (It == ObjectList.end()) return;
  const Integer Index = static_cast<Integer>(It - ObjectList.begin());
  // The tab is still in the list at this point, so the leave handler receives a valid object. The
  // hover indexes are cleared before the call, so the same tab is not reported as left a second
  // time.
  if (ActiveTabIndex >= 0 && ActiveTabIndex < TabCount() && Tabs(ActiveTabIndex)->Child == Child) {
    TspMDITab* Leaving = Tabs(ActiveTabIndex);
    ActiveTabIndex = OldTabIndex = -1;
    if (OnTabMouseLeave) OnTabMouseLeave(Leaving);
  }
  // With tab 2 removed, an index of 4 becomes 3, 2 becomes -1 and 1 stays.
  const auto Follow = [Index](Integer& I) {
    if (I == Index)
      I = -1;
    else if (I > Index)
      --I;
  };
  Follow(ActiveTabIndex);
  Follow(OldTabIndex);
  // Has to run before DragIndex is adjusted: afterwards it would be -1 and the comparison would
  // miss, leaving a drag without a tab.
  if (DragIndex == Index) IsDrag = FDown = false;
  Follow(DragIndex);
  ObjectList.erase(ObjectList.begin() + Index);
  // The notification is dropped only with the child's last tab; a remaining duplicate still needs
  // it for its own removal.
  if (std::none_of(ObjectList.begin(), ObjectList.end(),
                   [Child](const std::unique_ptr<TspMDITab>& T) { return T->Child == Child; }))
    Child->RemoveFreeNotification(this);
  if (ObjectList.empty()) {
    FreeListButton(FListButton);
    FreeListButton(FHideListButton);
  }
  if (!ComponentState().Contains(csDestroying)) Repaint();
}

void TspSkinMDITabsBar::UpdateActiveTab() {
  TForm* Main = Application ? Application->MainForm() : nullptr;
  TForm* Active = Main ? Main->ActiveMDIChild() : nullptr;
  // With no active child the previous marks are kept, so the last active tab stays highlighted.
  if (!Active) return;
  for (auto& T : ObjectList) T->Active = T->Child == Active;
  Repaint();
}

Integer TspSkinMDITabsBar::GetTabIndex(Integer X, Integer Y) {
  for (Integer I = 0; I < TabCount(); ++I) {
    const TspMDITab* T = Tabs(I);
    // Right and bottom edges count as inside, so neighbours share a column and the lower index
    // wins: with tabs at 15..115 and 115..215, X = 115 gives tab 0.
    if (T->Visible && X >= T->ObjectRect.Left && X <= T->ObjectRect.Right && Y >= T->ObjectRect.Top &&
        Y <= T->ObjectRect.Bottom)
      return I;
  }
  return -1;
}

TspMDITab* TspSkinMDITabsBar::GetTab(Integer X, Integer Y) {
  const Integer I = GetTabIndex(X, Y);
  return I == -1 ? nullptr : Tabs(I);
}

// Compares addresses without reading the tab, so it can be asked about a pointer whose tab may
// already be deleted. MouseDown relies on this after calling a handler.
Integer TspSkinMDITabsBar::IndexOfTab(const TspMDITab* Tab) const {
  for (Integer I = 0; I < TabCount(); ++I)
    if (Tabs(I) == Tab) return I;
  return -1;
}

Integer TspSkinMDITabsBar::GetCloseSize() const {
  if (!Skinned() || IsRectEmpty(&CloseButtonRect)) return 14;
  return CloseButtonRect.Right - CloseButtonRect.Left;
}

TspFormSkin* TspSkinMDITabsBar::ChildFormSkin(TCustomForm* Child) const { return FindSkinFormComponent(Child); }

void TspSkinMDITabsBar::ShowChild(TCustomForm* Child) {
  Child->Show();
  TspFormSkin* F = ChildFormSkin(Child);
  if (F && F->WindowState() == wsMinimized) F->SetWindowState(wsNormal);
}

// --- skin ------------------------------------------------------------------------------

void TspSkinMDITabsBar::GetSkinData() {
  TspSkinControl::GetSkinData();
  if (FIndex == -1) return;
  auto* D = dynamic_cast<TspDataSkinTabControl*>(FSD->CtrlList.Items(FIndex));
  if (!D) {
    // A descriptor of another type is treated as no skin: Skinned() turns false and the bar falls
    // back to its default sizes.
    FIndex = -1;
    return;
  }
  CursorIndex = D->CursorIndex;
  Picture = SkinActivePicture(FSD, D->PictureIndex);
  TabRect = D->TabRect;
  ActiveTabRect = IsRectEmpty(&D->ActiveTabRect) ? TabRect : D->ActiveTabRect;
  MouseInTabRect = IsRectEmpty(&D->MouseInTabRect) ? TabRect : D->MouseInTabRect;
  TabsBGRect = D->TabsBGRect;
  TabLeftOffset = D->TabLeftOffset;
  TabRightOffset = D->TabRightOffset;
  FontName = D->FontName;
  FontStyle = D->FontStyle;
  FontHeight = D->FontHeight;
  FontColor = D->FontColor;
  ActiveFontColor = D->FocusFontColor;
  MouseInFontColor = D->MouseInFontColor;
  UpDown = D->UpDown;
  TabStretchEffect = D->TabStretchEffect;
  CloseButtonRect = D->CloseButtonRect;
  // Each missing picture falls back to the one before it, so the order of these two lines matters:
  // without a hover or a pressed rectangle, both end up as the normal one.
  ClosebuttonActiveRect = IsRectEmpty(&D->CloseButtonActiveRect) ? CloseButtonRect : D->CloseButtonActiveRect;
  CloseButtonDownRect = IsRectEmpty(&D->CloseButtonDownRect) ? ClosebuttonActiveRect : D->CloseButtonDownRect;
  ButtonTransparent = D->ButtonTransparent;
  ButtonTransparentColor = D->ButtonTransparentColor;
  LTPoint = D->LTPoint;
  RTPoint = D->RTPoint;
  LBPoint = D->LBPoint;
  RBPoint = D->RBPoint;
  ClRect = D->ClRect;
  SkinRect = D->SkinRect;
  LeftStretch = D->LeftStretch;
  TopStretch = D->TopStretch;
  RightStretch = D->RightStretch;
  BottomStretch = D->BottomStretch;
  StretchEffect = D->StretchEffect;
  StretchType = D->StretchType;
  FBottomOffset = ClRect.Top;
  // How much taller the active tab is than a normal one: heights of 27 and 24 give 3. It is
  // negative when the active picture is smaller.
  FActiveTabOffset = (ActiveTabRect.Bottom - ActiveTabRect.Top) - (TabRect.Bottom - TabRect.Top);
}

void TspSkinMDITabsBar::ChangeSkinData() {
  GetSkinData();
  // Must follow GetSkinData, since it depends on the skin index and close rectangle loaded there.
  FCloseSize = GetCloseSize();
  if (Skinned() && FUseSkinSize) {
    const Integer H = TabRect.Bottom - TabRect.Top;
    // The tab look adds the strip that CalcTabRects later takes off again: a 24 pixel tab with an
    // offset of 3 makes a bar of 27, and the tabs come out 24 high.
    SetHeight(FTabKind == sptkButton ? H : H + FBottomOffset);
  } else if (FDefaultHeight > 0) {
    SetHeight(FDefaultHeight);
  }
  if (FListButton) FListButton->SetSkinData(FSD);
  if (FHideListButton) FHideListButton->SetSkinData(FSD);
  Repaint();
  // AdjustClientRect depends on the strip height just loaded, so the aligned list buttons must be
  // placed again.
  Realign();
}

void TspSkinMDITabsBar::AdjustClientRect(TRect& Rect) {
  TspSkinControl::AdjustClientRect(Rect);
  if (FTabKind == sptkTab && Skinned()) Rect.Bottom -= FBottomOffset;
}

// --- layout ----------------------------------------------------------------------------

void TspSkinMDITabsBar::CalcTabRects() {
  // Reset before the early return, so that an empty bar does not keep an old count of hidden tabs.
  FInVisibleCount = 0;
  if (ObjectList.empty()) return;
  const Integer BarW = Width();
  const Integer H = FTabKind == sptkButton || !Skinned() ? Height() : Height() - FBottomOffset;
  const Integer Count = TabCount();
  // The 15 pixels on the left belong to the list button. A 500 pixel bar gives 4 tabs min(121,
  // 100) = 100 each, and 10 tabs 48 each.
  Integer W = std::min((BarW - 15) / Count, FDefaultTabWidth);
  Integer Limit = BarW;
  // A minimum width of 0 switches hiding off, and the tabs then shrink without limit.
  if (W < FMinTabWidth && FMinTabWidth != 0) {
    W = FMinTabWidth;
    // Space is now kept for a list button at both ends. With a 500 pixel bar, 10 tabs and a
    // minimum of 80, Room is 470 / 80 = 5: tabs 0 to 4 cover 15..415 and the other five are
    // hidden.
    const Integer Room = (BarW - 30) / W;
    for (Integer I = 0; I < Count; ++I) {
      TspMDITab* T = Tabs(I);
      T->Visible = I < Room;
      T->ObjectRect = T->Visible ? Rect(15 + I * W, 0, 15 + (I + 1) * W, H) : TRect{};
      if (!T->Visible) ++FInVisibleCount;
    }
    Limit = BarW - 15;
  } else {
    for (Integer I = 0; I < Count; ++I) {
      TspMDITab* T = Tabs(I);
      T->Visible = true;
      T->ObjectRect = Rect(15 + I * W, 0, 15 + (I + 1) * W, H);
    }
    // Shrunk tabs lose the remainder of the division, so the last one takes it: ten tabs of 48 end
    // at 495 and the last is stretched to 500.
    if (W < FDefaultTabWidth) Tabs(Count - 1)->ObjectRect.Right = BarW;
  }
  // The dragged tab is shifted from its regular place after the layout, so its neighbours stay
  // put. The left limit is applied last and therefore wins if the tab is wider than the space.
  if (IsDrag && DragIndex >= 0 && DragIndex < Count) {
    TRect& R = Tabs(DragIndex)->ObjectRect;
    OffsetRect(&R, TabDX, 0);
    if (R.Right > Limit) OffsetRect(&R, -(R.Right - Limit), 0);
    if (R.Left < 0) OffsetRect(&R, -R.Left, 0);
  }
}

Integer TspSkinMDITabsBar::GetDropIndex() {
  if (ObjectList.empty() || TabDX == 0 || DragIndex < 0 || DragIndex >= TabCount()) return -1;
  // Refreshes the rectangles so that the dragged one includes the current TabDX. This works only
  // while IsDrag is still set.
  CalcTabRects();
  const TRect Dragged = Tabs(DragIndex)->ObjectRect;
  const auto Middle = [](const TRect& R) { return R.Left + (R.Right - R.Left) / 2; };
  Integer Result = -1;
  if (TabDX > 0) {
    // A neighbour is passed once the dragged tab's leading edge crosses its middle, and the search
    // goes on to the farthest one passed. Tab 0 at 15..115 dragged by 60 reaches 175, beyond tab
    // 1's middle at 165 but not tab 2's at 265, so the result is 1.
    for (Integer I = DragIndex + 1; I < TabCount(); ++I)
      if (Tabs(I)->Visible && Middle(Tabs(I)->ObjectRect) < Dragged.Right) Result = I;
  } else {
    for (Integer I = DragIndex - 1; I >= 0; --I)
      if (Tabs(I)->Visible && Middle(Tabs(I)->ObjectRect) > Dragged.Left) Result = I;
  }
  return Result;
}

// --- mouse -----------------------------------------------------------------------------

void TspSkinMDITabsBar::RedrawTab(TspMDITab* Tab) {
  if (HandleAllocated()) Tab->Draw(Canvas());
}

void TspSkinMDITabsBar::TestActiveTab(Integer X, Integer Y) {
  ActiveTabIndex = GetTabIndex(X, Y);
  // Kept in a variable because OldTabIndex catches up below, while the close button clean-up at
  // the end still needs to know.
  const Boolean Changed = ActiveTabIndex != OldTabIndex;
  if (Changed) {
    // The range is tested because the list may have become shorter since the last mouse move.
    if (OldTabIndex >= 0 && OldTabIndex < TabCount() && Tabs(OldTabIndex)->Visible) {
      TspMDITab* Old = Tabs(OldTabIndex);
      Old->MouseIn = false;
      RedrawTab(Old);
      if (OnTabMouseLeave) OnTabMouseLeave(Old);
    }
    if (ActiveTabIndex != -1) {
      TspMDITab* New = Tabs(ActiveTabIndex);
      New->MouseIn = true;
      RedrawTab(New);
      if (OnTabMouseEnter) OnTabMouseEnter(New);
    }
    OldTabIndex = ActiveTabIndex;
  }
  if (!FShowCloseButtons) return;
  if (ActiveTabIndex != -1) {
    TspMDITab* T = Tabs(ActiveTabIndex);
    // ButtonRect is relative to its tab, so a copy is moved into bar coordinates: a button at 80
    // in a tab starting at 115 is tested at 195.
    TRect B = T->ButtonRect;
    OffsetRect(&B, T->ObjectRect.Left, T->ObjectRect.Top);
    const Boolean Inside = PtInRect(&B, Point(X, Y));
    if (Inside && !T->ButtonMouseIn) {
      T->ButtonMouseIn = true;
      RedrawTab(T);
    } else if (!Inside && (T->ButtonMouseIn || T->ButtonMouseDown)) {
      T->ButtonMouseIn = T->ButtonMouseDown = false;
      RedrawTab(T);
    }
  }
  // Marks on other tabs' close buttons can only be left behind when the hover moved to another
  // tab, so the scan is skipped otherwise.
  if (!Changed) return;
  Boolean Cleared = false;
  for (Integer I = 0; I < TabCount(); ++I) {
    TspMDITab* T = Tabs(I);
    if (I == ActiveTabIndex || (!T->ButtonMouseIn && !T->ButtonMouseDown)) continue;
    T->ButtonMouseIn = T->ButtonMouseDown = false;
    Cleared = true;
  }
  if (Cleared) Repaint();
}

void TspSkinMDITabsBar::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TspSkinControl::MouseDown(Button, Shift, X, Y);
  TspMDITab* Tab = GetTab(X, Y);
  if (!Tab) return;
  const Integer Index = IndexOfTab(Tab);
  if (Button == mbLeft) {
    ShowChild(Tab->Child);
    FDown = true;
    // Stays -1 when moving tabs is off, which is what keeps MouseMove from starting a drag.
    if (FMoveTabs) DragIndex = Index;
    DX = X;
    TabDX = 0;
    if (OnTabMouseDown) OnTabMouseDown(Button, Shift, Tab);
    // The handler may have removed the tab, so its presence in the list is checked before the
    // pointer is used again.
    if (FShowCloseButtons && IndexOfTab(Tab) != -1) {
      TRect B = Tab->ButtonRect;
      OffsetRect(&B, Tab->ObjectRect.Left, Tab->ObjectRect.Top);
      if (PtInRect(&B, Point(X, Y))) {
        // A press on the close button gives up the drag prepared above; sliding off the button
        // then does not move the tab.
        FDown = false;
        DragIndex = -1;
        Tab->ButtonMouseIn = Tab->ButtonMouseDown = true;
      } else {
        Tab->ButtonMouseIn = Tab->ButtonMouseDown = false;
      }
      RedrawTab(Tab);
    }
  } else if (Button == mbRight) {
    TspFormSkin* ChildSkin = ChildFormSkin(Tab->Child);
    if (FSupportChildMenus && ChildSkin && FFormSkin && FFormSkin->SkinMenu) {
      // The menu opens at the cursor, in screen coordinates, so the rectangle passed to it is a
      // single point instead of the tab's bounds.
      POINT P{};
      GetCursorPos(&P);
      FFormSkin->SkinMenuOpen();
      FFormSkin->SkinMenu->Popup(Parent(), FFormSkin->MenuSkin(), 0, Rect(P.X, P.Y, P.X, P.Y),
                                 ChildSkin->GetSystemMenuItems(), false);
    }
    if (OnTabMouseDown) OnTabMouseDown(Button, Shift, Tab);
  }
}

void TspSkinMDITabsBar::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TspSkinControl::MouseMove(Shift, X, Y);
  if (FDown && DragIndex != -1) {
    // The first horizontal change turns the press into a drag; purely vertical movement leaves it
    // a click.
    if (!IsDrag && X != DX) IsDrag = true;
    if (IsDrag) {
      TabDX = X - DX;
      Repaint();
      return;
    }
  }
  TestActiveTab(X, Y);
}

void TspSkinMDITabsBar::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TspSkinControl::MouseUp(Button, Shift, X, Y);
  FDown = false;
  if (IsDrag) {
    // Asked for before IsDrag and TabDX are reset, since both feed the rectangles it compares.
    const Integer Drop = GetDropIndex();
    if (Drop != -1 && Drop != DragIndex) {
      std::unique_ptr<TspMDITab> Moved = std::move(ObjectList[static_cast<size_t>(DragIndex)]);
      ObjectList.erase(ObjectList.begin() + DragIndex);
      // The target index needs no correction after the erase: moving A from 0 to 2 in A B C D
      // leaves B C D and then gives B C A D, with A at 2. A drop on the last place inserts at the
      // end.
      ObjectList.insert(ObjectList.begin() + Drop, std::move(Moved));
      // The hover indexes still mean the old order, so they are cleared and the next mouse move
      // finds the tab afresh.
      ActiveTabIndex = OldTabIndex = -1;
    }
    IsDrag = false;
    DragIndex = -1;
    DX = TabDX = 0;
    Repaint();
  } else {
    DragIndex = -1;
    if (TspMDITab* Tab = GetTab(X, Y); Tab && OnTabMouseUp) OnTabMouseUp(Button, Shift, Tab);
  }
  if (!FShowCloseButtons || Button != mbLeft) return;
  // Looked up again, because the drop or the handler above may have changed which tab lies under
  // the cursor.
  TspMDITab* Tab = GetTab(X, Y);
  if (!Tab) return;
  TRect B = Tab->ButtonRect;
  OffsetRect(&B, Tab->ObjectRect.Left, Tab->ObjectRect.Top);
  if (PtInRect(&B, Point(X, Y))) {
    Tab->ButtonMouseIn = true;
    Tab->ButtonMouseDown = false;
    RedrawTab(Tab);
    // Closing may take the tab away with its child: nothing of it is used afterwards.
    Tab->Child->Close();
  } else {
    Tab->ButtonMouseIn = Tab->ButtonMouseDown = false;
    RedrawTab(Tab);
  }
}

void TspSkinMDITabsBar::CMMouseLeave(TWMNoParams& Message) {
  TspSkinControl::CMMouseLeave(Message);
  // No tab reaches negative coordinates, so this point hits nothing and clears the hover. During a
  // drag the hover is left alone.
  if (!IsDrag) TestActiveTab(-1, -1);
}

void TspSkinMDITabsBar::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_SKIN_CHECK_PARENT_BACKGROUND ||
      (Message.Msg == WM_MOVE && Align() == alNone)) {
    // A transparent bar shows what lies behind it, so it must be redrawn when that background
    // changes or the bar moves over it.
    if (Skinned() && FSD && FSD->MDITabsTransparent) Repaint();
  }
  TspSkinControl::Dispatch(Message);
}

// --- list buttons ----------------------------------------------------------------------

void TspSkinMDITabsBar::CreateListButton() {
  if (FListButton) return;
  FListButton = ::Create<TspSkinMenuSpeedButton>(this);
  FListButton->SetSkinDataName("resizetoolbutton");
  FListButton->FDrawStandardArrow = true;
  FListButton->FArrowType = 4;
  FListButton->SetWidth(TabsBarListButtonWidth);
  FListButton->SetAlign(alLeft);
  FListButton->SetSkinData(FSD);
  FListButton->SetSkinPopupMenu(FListMenu);
  // The menu is rebuilt on this event, so it reflects the current tabs, captions and active child
  // without being updated in between.
  FListButton->OnShowTrackMenu = [this](TObject*) { FillListMenu(FListMenu, false, TabsBarItemSuffix); };
  FListButton->SetParent(this);
}

void TspSkinMDITabsBar::CreateHideListButton() {
  // Paint calls this each time while tabs are hidden, so an existing button must be kept.
  if (FHideListButton) return;
  FHideListButton = ::Create<TspSkinMenuSpeedButton>(this);
  FHideListButton->SetSkinDataName("resizetoolbutton");
  FHideListButton->FDrawStandardArrow = true;
  FHideListButton->FArrowType = 2;
  FHideListButton->SetWidth(TabsBarListButtonWidth);
  FHideListButton->SetAlign(alRight);
  FHideListButton->SetSkinData(FSD);
  FHideListButton->SetSkinPopupMenu(FHideListMenu);
  FHideListButton->OnShowTrackMenu = [this](TObject*) {
    FillListMenu(FHideListMenu, true, TabsBarHiddenItemSuffix);
  };
  FHideListButton->SetParent(this);
}

void TspSkinMDITabsBar::FreeListButton(TspSkinMenuSpeedButton*& Button) {
  if (!Button) return;
  TspSkinMenuSpeedButton* B = Button;
  // Button refers to the member itself, which is cleared before the object is freed, so code that
  // runs during the freeing finds no pointer to it.
  Button = nullptr;
  B->Free();
}

void TspSkinMDITabsBar::FillListMenu(TspSkinPopupMenu* Menu, Boolean HiddenOnly, const char* Suffix) {
  if (!Menu) return;
  TMenuItem* Items = Menu->Items();
  Items->Clear();
  for (auto& T : ObjectList) {
    // Visible holds the result of the last layout, so the menu lists the tabs that had no room
    // then.
    if (HiddenOnly && T->Visible) continue;
    auto* Item = new TMenuItem(nullptr);  // the menu's items own it
    // The child's name is carried in the item's name, and ListItemClick cuts the suffix off to
    // find the child again.
    Item->SetName(T->Child->Name() + Suffix);
    Item->SetCaption(T->Child->Caption());
    Item->SetRadioItem(true);
    Item->SetChecked(T->Active);
    Item->OnClick = [this](TObject* Sender) { ListItemClick(Sender); };
    Items->Add(Item);
  }
}

void TspSkinMDITabsBar::ListItemClick(TObject* Sender) {
  auto* Item = dynamic_cast<TMenuItem*>(Sender);
  if (!Item || !FFormSkin || !FFormSkin->FForm) return;
  auto* Main = dynamic_cast<TForm*>(FFormSkin->FForm);
  if (!Main) return;
  String Name = Item->Name();
  // At most one suffix is removed; a name with neither is searched for as it stands.
  if (!TabsBarCutSuffix(Name, TabsBarHiddenItemSuffix)) TabsBarCutSuffix(Name, TabsBarItemSuffix);
  for (Integer I = 0; I < Main->MDIChildCount(); ++I) {
    TForm* Child = Main->MDIChildren(I);
    // The child is searched among the main form's present children instead of being remembered by
    // pointer, so an item whose child has since gone matches nothing.
    if (Child->Name() != Name) continue;
    TspFormSkin* F = ChildFormSkin(Child);
    if (F && F->WindowState() == wsMinimized) F->SetWindowState(wsNormal);
    Child->Show();
  }
}

// --- painting ----------------------------------------------------------------------------

void TspSkinMDITabsBar::Paint() {
  TspSkinControl::Paint();
  // One hidden tab is enough for the second list button, and it goes when every tab fits again.
  // Both calls return at once when there is nothing to change, so they can run on each paint.
  if (FInVisibleCount > 0)
    CreateHideListButton();
  else
    FreeListButton(FHideListButton);
}

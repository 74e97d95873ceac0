// The main menu bar: building the titles (merged with an MDI child's menu), layout and
// painting, the maximized child's buttons, menu mode and the keyboard, and the mouse.
#include "skin/forms/SkinMenus.h"

#include <algorithm>

#include "platform/win/Input.h"
#include "skin/core/drawing/SPUtils.h"

namespace {

// The timer is switched off before its handler is set, so it cannot tick until the bar enables it.
// The owner component frees it, which is why the destructor does not mention the timers.
TTimer* MakeBarTimer(TComponent* Owner, Cardinal Interval, TNotifyEvent Tick) {
  TTimer* Timer = ::Create<TTimer>(Owner);
  Timer->SetEnabled(false);
  Timer->SetInterval(Interval);
  Timer->OnTimer = std::move(Tick);
  return Timer;
}

// Returns null when there is no skin, when the name is unknown and when the object is of another
// type. Callers pass that null on to the title or button they create.
template <class T>
T* BarSkinObject(TspSkinData* SD, const String& Name) {
  if (!SD || SD->Empty) return nullptr;
  const Integer I = SD->GetIndex(Name);
  return I == -1 ? nullptr : dynamic_cast<T*>(SD->ObjectList[I]);
}

}  // namespace

TspSkinMainMenuBar::TspSkinMainMenuBar(TComponent* AOwner) : TspSkinControl(AOwner) {
  FSkinDataName = "mainmenubar";
  FDefItemFont = CreateOwned<TFont>();
  FDefItemFont->SetName("Arial");
  FDefItemFont->SetHeight(14);
  FDefItemFont->SetColor(clBtnText);
  // All three timers start off. The mouse timer stops once the pointer is found outside the bar;
  // the other two stop when a tick finds no object with a step left to do.
  MouseTimer = MakeBarTimer(this, 50, [this](TObject* S) { MouseTimerTick(S); });
  MorphTimer = MakeBarTimer(this, 25, [this](TObject* S) { MorphTimerTick(S); });
  AnimateTimer = MakeBarTimer(this, 25, [this](TObject* S) { AnimateTimerTick(S); });
  SetAlign(alTop);
  SetHeight(FDefaultHeight);
}

TspSkinMainMenuBar::~TspSkinMainMenuBar() { ClearObjects(); }

// The list is emptied before the first object is freed, so code reached from FreeObject cannot
// come across a freed entry. ActiveObject and MouseCaptureObject keep their old values, which is
// why they are looked up through ObjectAt.
void TspSkinMainMenuBar::ClearObjects() {
  std::vector<TspMenuBarObject*> Objects;
  Objects.swap(ObjectList);
  for (TspMenuBarObject* Obj : Objects) FreeObject(Obj);
  ButtonsCount = 0;
}

// An index of -1 stands for no object, and an index left over from a longer list is out of range;
// both give null.
TspMenuBarObject* TspSkinMainMenuBar::ObjectAt(Integer I) const {
  if (I < 0 || I >= ObjectCount()) return nullptr;
  return ObjectList[static_cast<size_t>(I)];
}

// The vector is a copy in bar order without the buttons. Its pointers last only until the next
// ClearObjects, so do not keep it across a CreateMenu.
std::vector<TspSkinMainMenuBarItem*> TspSkinMainMenuBar::Titles() const {
  std::vector<TspSkinMainMenuBarItem*> T;
  for (TspMenuBarObject* Obj : ObjectList)
    if (auto* Title = dynamic_cast<TspSkinMainMenuBarItem*>(Obj)) T.push_back(Title);
  return T;
}

void TspSkinMainMenuBar::Notification(TComponent* AComponent, TOperation Operation) {
  TspSkinControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FMainMenu) {
    // Cleared first, so that CreateMenu below only frees the titles and then stops for want of a
    // menu.
    FMainMenu = nullptr;
    // The titles would keep pointing at the items going with the menu.
    if (!ComponentState().Contains(csDestroying)) CreateMenu();
  }
  if (AComponent == FMergeMenu) FMergeMenu = nullptr;
  if (AComponent == DSF) DSF = nullptr;
}

// --- Properties ----------------------------------------------------------------------------------

void TspSkinMainMenuBar::SetMainMenu(TMainMenu* Value) {
  if (FMainMenu && FMainMenu != Value) FMainMenu->RemoveFreeNotification(this);
  FMainMenu = Value;
  // Asks the menu to report its destruction, which arrives in Notification. The old menu's request
  // is withdrawn above, or the bar would still be told about a menu it no longer shows.
  if (FMainMenu) FMainMenu->FreeNotification(this);
  CreateMenu();
  Repaint();
}

void TspSkinMainMenuBar::SetFormSkin(TspFormSkin* Value) {
  if (DSF && DSF != Value) DSF->RemoveFreeNotification(this);
  DSF = Value;
  if (DSF) DSF->FreeNotification(this);
}

void TspSkinMainMenuBar::SetDefItemFont(TFont* Value) {
  FDefItemFont->Assign(Value);
  if (!FSkinSupport) Repaint();
}

void TspSkinMainMenuBar::SetDefaultWidth(Integer Value) {
  // The value is kept even when it is not applied: a skinned bar ignores it, and zero or less
  // leaves the present size alone.
  FDefaultWidth = Value;
  if (!FSkinSupport && Value > 0) SetWidth(Value);
}

void TspSkinMainMenuBar::SetDefaultHeight(Integer Value) {
  FDefaultHeight = Value;
  if (!FSkinSupport && Value > 0) SetHeight(Value);
}

// --- Skin ----------------------------------------------------------------------------------------

void TspSkinMainMenuBar::GetSkinData() {
  TspSkinControl::GetSkinData();
  // Without an entry for the bar in the skin, the fields keep what they had; callers look at
  // FIndex or FSkinSupport before relying on them.
  if (FIndex == -1) return;
  auto* D = dynamic_cast<TspDataSkinMainMenuBar*>(FSD->CtrlList[FIndex]);
  if (!D) return;
  SkinRect = D->SkinRect;
  ItemsRect = D->ItemsRect;
  MenuBarItem = D->MenuBarItem;
  CloseButton = D->CloseButton;
  MaxButton = D->MaxButton;
  MinButton = D->MinButton;
  SysMenuButton = D->SysMenuButton;
  TrackMarkColor = D->TrackMarkColor;
  TrackMarkActiveColor = D->TrackMarkActiveColor;
  StretchEffect = D->StretchEffect;
  ItemTransparent = D->ItemTransparent;
  const Integer P = D->PictureIndex;
  // An index outside the picture list gives null, and PaintBar then fills the bar with the plain
  // button colour.
  Picture = P >= 0 && P < FSD->FActivePictures.Count() ? FSD->FActivePictures[P] : nullptr;
}

// Titles and buttons were created with descriptors of the skin that is about to change, so they
// are freed here, while it still exists. ChangeSkinData builds new ones.
void TspSkinMainMenuBar::BeforeChangeSkinData() {
  FSkinSupport = false;
  TspSkinControl::BeforeChangeSkinData();
  ClearObjects();
}

void TspSkinMainMenuBar::ChangeSkinData() {
  GetSkinData();
  // Must be set before CreateMenu, which reads it to decide whether titles and buttons get skin
  // descriptors.
  FSkinSupport = FIndex != -1;
  CreateMenu();
  if (FSkinSupport)
    SetHeight(RectHeight(SkinRect));
  else if (FDefaultHeight > 0)
    SetHeight(FDefaultHeight);
  Repaint();
}

void TspSkinMainMenuBar::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  GetSkinData();
  // A skinned bar has the height of its picture, whatever height is asked for.
  if (FIndex != -1 && !IsNullRect(SkinRect)) AHeight = RectHeight(SkinRect);
  TspSkinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  Repaint();
}

// --- Building --------------------------------------------------------------------------------------

TMainMenu* TspSkinMainMenuBar::GetChildMainMenu() const {
  if (FMergeMenu) return FMergeMenu;
  TForm* Main = Application->MainForm();
  TForm* Child = Main ? Main->ActiveMDIChild() : nullptr;
  if (!Child) return nullptr;
  for (Integer I = 0; I < Child->ComponentCount(); ++I)
    if (auto* M = dynamic_cast<TMainMenu*>(Child->Components(I))) return M;
  return nullptr;
}

// Rebuilds all titles from scratch, so any pointer to a bar object held from before is invalid
// afterwards.
void TspSkinMainMenuBar::CreateMenu() {
  ClearObjects();
  TMainMenu* Child = nullptr;
  if (DSF && (DSF->IsMDIMainForm() || FMergeMenu)) Child = GetChildMainMenu();
  // The old titles are gone by now, so without a main menu the bar stays empty, even if a child
  // menu was found.
  if (!FMainMenu) return;
  TspDataSkinMainMenuBarItem* Data = FSkinSupport ? BarSkinObject<TspDataSkinMainMenuBarItem>(FSD, MenuBarItem) : nullptr;
  ChildMenuIn = Child != nullptr;
  if (Child) FScrollMenu = false;
  std::vector<TMenuItem*> L;
  TMenuItem* Main = FMainMenu->Items();
  if (Child) {
    TMenuItem* CI = Child->Items();
    for (Integer I = 0; I < Main->Count(); ++I) {
      Boolean Replaced = false;
      // A main item gives way when any child item has the same GroupIndex. With main groups 0, 1,
      // 2 and child groups 1, 5, the main item of group 1 is dropped and the bar shows 0, 1, 2, 5,
      // with 1 and 5 from the child.
      for (Integer J = 0; J < CI->Count() && !Replaced; ++J)
        Replaced = CI->Items(J)->GroupIndex() == Main->Items(I)->GroupIndex();
      if (!Replaced) L.push_back(Main->Items(I));
    }
    for (Integer J = 0; J < CI->Count(); ++J) L.push_back(CI->Items(J));
    // The sort has to be stable: items that share a GroupIndex, often all of them, must keep the
    // order they have in their menu.
    std::stable_sort(L.begin(), L.end(),
                     [](const TMenuItem* A, const TMenuItem* B) { return A->GroupIndex() < B->GroupIndex(); });
  } else {
    for (Integer I = 0; I < Main->Count(); ++I) L.push_back(Main->Items(I));
  }
  for (TMenuItem* Item : L) {
    if (!Item->Visible()) continue;
    auto* T = new TspSkinMainMenuBarItem(this, Data);
    T->IDName = Item->Name();
    T->Enabled = Item->Enabled();
    T->OldEnabled = T->Enabled;
    T->MenuItem = Item;
    ObjectList.push_back(T);
  }
  // ClearObjects removed the buttons as well. They are added after the titles because
  // AddSysButtons inserts at the front of the list.
  if (FMDIChildMax) {
    AddSysButtons();
    if (TspFormSkin* C = FindMaximizedChildSkinForm()) EnableSysButtons(C->BorderIcons());
  }
}

void TspSkinMainMenuBar::Merge(TMainMenu* Menu) {
  FMergeMenu = Menu;
  UpDateItems();
}

void TspSkinMainMenuBar::UnMerge() {
  FMergeMenu = nullptr;
  UpDateItems();
}

void TspSkinMainMenuBar::UpDateItems() {
  CreateMenu();
  Repaint();
  // The old indexes pointed into the list just replaced. Starting the mouse timer lets the next
  // tick find the object under a pointer that has not moved.
  ActiveObject = OldActiveObject = -1;
  MouseTimer->SetEnabled(true);
}

// Copies just the enabled state into the existing titles. A change of an item's visibility needs
// UpDateItems, since CreateMenu decides which items get a title.
void TspSkinMainMenuBar::UpDateEnabledItems() {
  for (TspSkinMainMenuBarItem* T : Titles())
    if (T->MenuItem) T->Enabled = T->MenuItem->Enabled();
  Repaint();
}

// --- Layout and painting -----------------------------------------------------------------------

void TspSkinMainMenuBar::CalcItemsRect() {
  if (FSkinSupport)
    NewItemsRect = Rect(ItemsRect.Left, ItemsRect.Top, Width() - (RectWidth(SkinRect) - ItemsRect.Right),
                        ItemsRect.Bottom);
  else
    NewItemsRect = Rect(2, 2, Width() - 2, Height() - 2);
  if (!FMDIChildMax || ButtonsCount != 4) return;
  const Integer H = RectHeight(NewItemsRect);
  auto Size = [&](TspMenuBarObject* B) {
    auto* Btn = static_cast<TspSkinMainMenuBarButton*>(B);
    // A button without a skin picture is a square as high as the items area.
    if (Btn->FSkinSupport && Btn->Picture) return TSize{RectWidth(Btn->SkinRect), RectHeight(Btn->SkinRect)};
    return TSize{H, H};
  };
  auto Place = [&](TspMenuBarObject* B, Integer Left) {
    const TSize S = Size(B);
    const Integer Top = NewItemsRect.Top + H / 2 - S.cy / 2;
    B->ObjectRect = Rect(Left, Top, Left + S.cx, Top + S.cy);
    return S.cx;
  };
  // Relies on the order AddSysButtons leaves: the system menu button is first and goes to the
  // left, then close, maximize and minimize fill up from the right. With a right edge of 490 and
  // buttons 20 wide, close takes 470 to 490, maximize 448 to 468 and minimize 426 to 446, and the
  // titles end at 424.
  NewItemsRect.Left += Place(ObjectList[0], NewItemsRect.Left) + 2;
  for (size_t I = 1; I < 4; ++I) {
    const Integer W = Size(ObjectList[I]).cx;
    Place(ObjectList[I], NewItemsRect.Right - W);
    NewItemsRect.Right -= W + 2;
  }
}

void TspSkinMainMenuBar::PaintBar(HDC DC) {
  if (Width() <= 0 || Height() <= 0) return;
  GetSkinData();
  BarImage.SetSize(Width(), Height());
  TCanvas* C = BarImage.Canvas();
  if (!FSkinSupport || !Picture) {
    C->Brush()->SetColor(clBtnFace);
    C->FillRect(Rect(0, 0, Width(), Height()));
  } else if (FSD->MainMenuBarTransparent) {
    CopyParentImage(this, C);
  } else {
    CreateHSkinImage(ItemsRect.Left, RectWidth(SkinRect) - ItemsRect.Right, &BarImage, Picture, SkinRect, Width(),
                     Height(), StretchEffect);
  }
  CalcItemsRect();
  // Cleared before the objects draw and read after them, so a value from an earlier pass cannot
  // bring up the marker.
  Scroll = false;
  // The bar image under the titles stays as it is for transparent titles.
  TBitmap Composed;
  Composed.Assign(&BarImage);
  for (TspMenuBarObject* Obj : ObjectList)
    if (Obj->Visible) Obj->Draw(Composed.Canvas());
  if (Scroll && FScrollMenu) DrawMarker(Composed.Canvas());
  TCanvas Out;
  Out.SetHandle(DC);
  Out.Draw(0, 0, &Composed);
  // The device context belongs to the caller, so it is detached before Out is destroyed.
  Out.SetHandle(nullptr);
}

// A strip 5 pixels wide at the right end of the items area, so it is correct only after
// CalcItemsRect has run.
TRect TspSkinMainMenuBar::GetMarkerRect() const {
  return Rect(NewItemsRect.Right - 5, NewItemsRect.Top, NewItemsRect.Right, NewItemsRect.Bottom);
}

void TspSkinMainMenuBar::DrawMarker(TCanvas* Cnvs) {
  TColor Colour;
  if (FSkinSupport)
    Colour = MarkerActive ? TrackMarkActiveColor : TrackMarkColor;
  else
    Colour = MarkerActive ? clBtnText : clBtnShadow;
  DrawArrow(Cnvs, GetMarkerRect(), Colour, 2);
}

void TspSkinMainMenuBar::DrawSkinObject(TspMenuBarObject* Obj) {
  if (!HandleAllocated()) return;
  // A transparent title shows the bar's ground through it. Drawing it again on its own would put
  // the new look over the old one, so the whole bar is repainted.
  if (dynamic_cast<TspSkinMainMenuBarItem*>(Obj) && FSkinSupport && ItemTransparent) {
    Repaint();
    return;
  }
  if (!Obj->Visible) return;
  Obj->Draw(Canvas());
  ShowMenuDrawing(Canvas());
}

void TspSkinMainMenuBar::PopupHiddenItems() {
  if (!DSF || !FMainMenu) return;
  Integer N = 0;
  for (TspSkinMainMenuBarItem* T : Titles())
    if (T->Visible) ++N;
  TRect R = GetMarkerRect();
  const TPoint P = ClientToScreen(Point(R.Left, R.Top));
  // Moves the rectangle from client to screen coordinates and keeps its size: with R.Left at 100
  // and P.X at 400, it shifts by 300.
  OffsetRect(&R, P.X - R.Left, P.Y - R.Top);
  TMainMenu* M = DSF->IsMDIMainForm() || FMergeMenu ? GetChildMainMenu() : nullptr;
  DSF->SkinMenuOpen();
  if (M)
    DSF->SkinMenu->Popup2(nullptr, FSD, N, R, M->Items(), FMainMenu->Items(), false);
  else
    DSF->SkinMenu->Popup(nullptr, FSD, N, R, FMainMenu->Items(), false);
}

void TspSkinMainMenuBar::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND:
      // The whole bar is painted while its background is erased, and a result of 1 tells Windows
      // that nothing is left to erase.
      PaintBar(reinterpret_cast<HDC>(Message.WParam));
      Message.Result = 1;
      return;
    case WM_SIZE:
      TspSkinControl::WndProc(Message);
      CalcItemsRect();
      return;
    case WM_MOVE:
      TspSkinControl::WndProc(Message);
      // A transparent bar holds a copy of its parent's ground, which no longer fits once the bar
      // has moved.
      if (FSkinSupport && FSD && FSD->MainMenuBarTransparent && Align() == alNone) Repaint();
      return;
    case WM_SKIN_CHECK_PARENT_BACKGROUND:
      if (FSkinSupport && FSD && FSD->MainMenuBarTransparent) Repaint();
      return;
    case WM_SKINMENU_CLOSED:
      ReleaseSysMenuButton();
      return;
    default:
      TspSkinControl::WndProc(Message);
  }
}

// --- MDI child buttons -------------------------------------------------------------------------

void TspSkinMainMenuBar::AddSysButtons() {
  ButtonsCount = 0;
  struct Role {
    const String* SkinName;
    const char* Name;
    TStdCommand Command;
  };
  // Each button is inserted at the front, so the list ends up in reverse: system menu, close,
  // maximize, minimize, then the titles. CalcItemsRect places the buttons by this order, and
  // EnableSysButtons and RemoveSysButtons count on them being the first ButtonsCount entries.
  const Role Roles[] = {{&MinButton, "MinButton", cmMinimize},
                        {&MaxButton, "MaxButton", cmMaximize},
                        {&CloseButton, "CloseButton", cmClose},
                        {&SysMenuButton, "SysMenuButton", cmSysMenu}};
  for (const Role& R : Roles) {
    const String Name = FSkinSupport ? *R.SkinName : String(R.Name);
    auto* Data = BarSkinObject<TspDataSkinMainMenuBarButton>(FSD, Name);
    auto* B = new TspSkinMainMenuBarButton(this, Data);
    // Each button acts by its role, whatever the skin gives it.
    B->Command = R.Command;
    B->IDName = Name;
    ObjectList.insert(ObjectList.begin(), B);
    ++ButtonsCount;
  }
}

void TspSkinMainMenuBar::RemoveSysButtons() {
  for (Integer I = 0; I < ButtonsCount && !ObjectList.empty(); ++I) {
    FreeObject(ObjectList.front());
    ObjectList.erase(ObjectList.begin());
  }
  // Taking entries from the front shifts every title's index, so remembered indexes would now
  // point to other objects.
  ActiveObject = MouseCaptureObject = -1;
  ButtonsCount = 0;
}

void TspSkinMainMenuBar::EnableSysButtons(TspBorderIcons Icons) {
  for (Integer I = 0; I < ButtonsCount && I < ObjectCount(); ++I) {
    auto* B = static_cast<TspSkinMainMenuBarButton*>(ObjectList[static_cast<size_t>(I)]);
    // Every button starts enabled, so a limit set by an earlier child does not linger. Only
    // minimize and the system menu depend on the icons; maximize and close stay enabled.
    B->Enabled = true;
    if (B->Command == cmMinimize && !Icons.Contains(TspBorderIcon::biMinimize)) B->Enabled = false;
    if (B->Command == cmSysMenu && !Icons.Contains(TspBorderIcon::biSystemMenu)) B->Enabled = false;
  }
}

void TspSkinMainMenuBar::MDIChildMaximize() {
  // A second call would insert another four buttons.
  if (FMDIChildMax) return;
  FMDIChildMax = true;
  OldActiveObject = ActiveObject = MouseCaptureObject = -1;
  AddSysButtons();
  if (TspFormSkin* C = FindMaximizedChildSkinForm()) EnableSysButtons(C->BorderIcons());
  Repaint();
}

void TspSkinMainMenuBar::MDIChildRestore() {
  TspFormSkin* C = FindMaximizedChildSkinForm();
  // The buttons go only when no maximized child is found any more. If there still is one, they
  // stay and take on its border icons.
  if (!C && FMDIChildMax) {
    FMDIChildMax = false;
    RemoveSysButtons();
    Repaint();
  } else if (C) {
    EnableSysButtons(C->BorderIcons());
  }
}

void TspSkinMainMenuBar::ReleaseSysMenuButton() {
  for (Integer I = 0; I < ObjectCount(); ++I) {
    auto* B = dynamic_cast<TspSkinMainMenuBarButton*>(ObjectList[static_cast<size_t>(I)]);
    if (!B || B->Command != cmSysMenu || !B->FDown) continue;
    // With the pointer still on the button it stays highlighted and is merely no longer pressed.
    if (I != ActiveObject) B->Active = B->FMouseIn = false;
    B->FDown = false;
    B->ReDraw();
  }
}

// --- Menu mode and keys --------------------------------------------------------------------------

void TspSkinMainMenuBar::EnterMenuMode() {
  MenuActive = true;
  const std::vector<TspSkinMainMenuBarItem*> T = Titles();
  TspSkinMainMenuBarItem* Chosen = nullptr;
  // A title already highlighted stays the chosen one; otherwise the first title is taken, so the
  // keyboard has a place to start from.
  for (TspSkinMainMenuBarItem* Title : T)
    if (Title->Active) {
      Chosen = Title;
      break;
    }
  if (!Chosen && !T.empty()) Chosen = T.front();
  if (Chosen) Chosen->MouseEnter();
  if (!DSF) return;
  DSF->HookAppMessages();
  DSF->InMainMenu = true;
  if (DSF->OnMainMenuEnter) DSF->OnMainMenuEnter(this);
}

void TspSkinMainMenuBar::ExitMenuMode() {
  // Cleared first, because TestActive keeps a title highlighted without the pointer for as long as
  // this is set.
  MenuActive = false;
  for (TspSkinMainMenuBarItem* T : Titles()) {
    if (!T->FDown && !T->Active) continue;
    T->Active = T->FMouseIn = T->FDown = false;
    // Sets the fade to its full value, so the title fades out from the complete highlight even if
    // it had not reached it.
    if (T->EnableMorphing()) T->SetMorphKf(1);
    if (!T->EnableAnimation() || T->InActiveAnimation) {
      T->ReDraw();
    } else {
      T->CurrentFrame = 0;
      DrawSkinObject(T);
    }
    break;
  }
  ActiveObject = OldActiveObject = -1;
}

// Turns the pressed title back into a highlighted one. The fade is put at its end, so the title
// appears fully lit at once.
void TspSkinMainMenuBar::ReleaseDownItem() {
  for (TspSkinMainMenuBarItem* T : Titles()) {
    if (!T->FDown) continue;
    T->FDown = false;
    T->Active = true;
    if (T->EnableMorphing()) T->SetMorphKf(1);
    DrawSkinObject(T);
    return;
  }
}

void TspSkinMainMenuBar::NextMainMenuItem() {
  const std::vector<TspSkinMainMenuBarItem*> T = Titles();
  std::vector<TspSkinMainMenuBarItem*> U;
  for (TspSkinMainMenuBarItem* Title : T)
    if (Usable(Title)) U.push_back(Title);
  if (U.empty()) return;
  for (size_t I = 0; I < U.size(); ++I) {
    if (!U[I]->Active && !U[I]->FDown) continue;
    U[I]->MouseLeave();
    // The remainder wraps round: with three usable titles, the one after index 2 is index 0.
    // Leaving comes before entering, so two titles are not highlighted together.
    U[(I + 1) % U.size()]->MouseEnter();
    return;
  }
  U.front()->MouseEnter();
}

void TspSkinMainMenuBar::PriorMainMenuItem() {
  const std::vector<TspSkinMainMenuBarItem*> T = Titles();
  std::vector<TspSkinMainMenuBarItem*> U;
  for (TspSkinMainMenuBarItem* Title : T)
    if (Usable(Title)) U.push_back(Title);
  if (U.empty()) return;
  // Counts down with the test before the decrement, since an unsigned index can never be less than
  // zero. From the first title the step wraps to the last, which is also the start when no title
  // is highlighted.
  for (size_t I = U.size(); I-- > 0;) {
    if (!U[I]->Active && !U[I]->FDown) continue;
    U[I]->MouseLeave();
    U[I == 0 ? U.size() - 1 : I - 1]->MouseEnter();
    return;
  }
  U.back()->MouseEnter();
}

Boolean TspSkinMainMenuBar::PressActiveItem() {
  if (!DSF) return false;
  for (TspSkinMainMenuBarItem* T : Titles()) {
    // A pressed title with no items below it can be pressed again even while a menu is open; a
    // title that is just highlighted counts only when none is. The result tells the caller whether
    // a title was pressed.
    const Boolean PressedLeaf = T->FDown && T->MenuItem && T->MenuItem->Count() == 0;
    if (!PressedLeaf && !(T->Active && !DSF->InMenu)) continue;
    T->Active = false;
    T->MouseDown(0, 0, mbLeft);
    return true;
  }
  return false;
}

Boolean TspSkinMainMenuBar::CheckHotKey(Word Key) {
  if (!DSF || ObjectList.empty() || !DSF->FForm->Visible()) return false;
  for (TspSkinMainMenuBarItem* T : Titles()) {
    if (!Usable(T) || !T->MenuItem || !IsAccel(Key, T->MenuItem->Caption())) continue;
    T->MouseEnter();
    // With a menu already open and items below this title, entering it is all that is done; in
    // other cases the title is also pressed as if by the left button.
    if (!(DSF->InMenu && T->MenuItem->Count() > 0)) T->MouseDown(0, 0, mbLeft);
    return true;
  }
  return false;
}

// --- Mouse -----------------------------------------------------------------------------------------

void TspSkinMainMenuBar::TestActive(Integer X, Integer Y) {
  if (ObjectList.empty()) return;
  OldActiveObject = ActiveObject;
  Integer Hit = -1;
  const TPoint P = Point(X, Y);
  for (Integer I = 0; I < ObjectCount(); ++I) {
    TspMenuBarObject* Obj = ObjectList[static_cast<size_t>(I)];
    if (Obj->Enabled && PtInRect(&Obj->ObjectRect, P)) {
      Hit = I;
      break;
    }
  }
  // In menu mode a title stays highlighted when the pointer is over nothing, so the keyboard does
  // not lose its place.
  if (Hit == -1 && MenuActive && dynamic_cast<TspSkinMainMenuBarItem*>(ObjectAt(ActiveObject)))
    Hit = ActiveObject;
  ActiveObject = Hit;
  // While an object is held down no other may light up: pressing object 1 and dragging to object 3
  // gives -1, so 1 is left and 3 is not entered. Moving back onto 1 enters it again.
  if (MouseCaptureObject != -1 && ActiveObject != MouseCaptureObject) ActiveObject = -1;
  if (ActiveObject >= ObjectCount()) ActiveObject = -1;
  if (ActiveObject != OldActiveObject) {
    if (TspMenuBarObject* Old = ObjectAt(OldActiveObject); Old && Old->Enabled) Old->MouseLeave();
    if (TspMenuBarObject* New = ObjectAt(ActiveObject); New && New->Enabled) New->MouseEnter();
  }
  if (Scroll && FScrollMenu) {
    const TRect M = GetMarkerRect();
    const Boolean On = PtInRect(&M, P) != FALSE;
    if (On != MarkerActive) {
      MarkerActive = On;
      if (HandleAllocated()) DrawMarker(Canvas());
    }
  }
}

void TspSkinMainMenuBar::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  if (!MouseTimer->Enabled()) MouseTimer->SetEnabled(true);
  TspSkinControl::MouseMove(Shift, X, Y);
}

// Asks for the pointer's position rather than waiting for a message, so the highlight also goes
// out when the pointer has left the bar unnoticed. The timer then stops until the mouse comes
// back.
void TspSkinMainMenuBar::MouseTimerTick(TObject*) {
  TPoint P{};
  GetCursorPos(&P);
  P = ScreenToClient(P);
  if (P.X < 0 || P.Y < 0 || P.X >= Width() || P.Y >= Height()) {
    MouseTimer->SetEnabled(false);
    TestActive(-1, -1);
  } else {
    TestActive(P.X, P.Y);
  }
}

void TspSkinMainMenuBar::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TspSkinControl::MouseDown(Button, Shift, X, Y);
  // A click can arrive between two timer ticks, so the object under the pointer is worked out
  // afresh before it is used.
  TestActive(X, Y);
  if (TspMenuBarObject* Obj = ObjectAt(ActiveObject)) {
    MouseCaptureObject = ActiveObject;
    Obj->MouseDown(X, Y, Button);
    if (Shift.Contains(ssDouble)) Obj->DblClick();
    return;
  }
  const TRect M = GetMarkerRect();
  if (Scroll && FScrollMenu && PtInRect(&M, Point(X, Y))) PopupHiddenItems();
}

void TspSkinMainMenuBar::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // The release goes to the object that was pressed, wherever the pointer is now, and the capture
  // ends only after that object has handled it.
  if (TspMenuBarObject* Obj = ObjectAt(MouseCaptureObject)) Obj->MouseUp(X, Y, Button);
  MouseCaptureObject = -1;
  TspSkinControl::MouseUp(Button, Shift, X, Y);
}

void TspSkinMainMenuBar::CMMouseEnter(TWMNoParams& Message) {
  TspSkinControl::CMMouseEnter(Message);
  if (!ComponentState().Contains(csDesigning)) MouseTimer->SetEnabled(true);
}

void TspSkinMainMenuBar::CMMouseLeave(TWMNoParams& Message) {
  TspSkinControl::CMMouseLeave(Message);
  if (ComponentState().Contains(csDesigning)) return;
  MouseTimer->SetEnabled(false);
  TestActive(-1, -1);
}

void TspSkinMainMenuBar::MorphTimerTick(TObject*) {
  Boolean Any = false;
  // CanMorphing is false once an object has reached its end, so the timer runs only as long as
  // something is still fading.
  for (TspMenuBarObject* Obj : ObjectList)
    if (Obj->EnableMorphing() && Obj->CanMorphing()) {
      Obj->DoMorphing();
      Any = true;
    }
  if (!Any) MorphTimer->SetEnabled(false);
}

void TspSkinMainMenuBar::AnimateTimerTick(TObject*) {
  Boolean Any = false;
  for (TspSkinMainMenuBarItem* T : Titles()) {
    if (!T->EnableAnimation()) continue;
    // An active title counts up and stops at FrameCount + 1, one past the last frame; with 5
    // frames it rests at 6. Once left it counts down to 0 from wherever it was, so leaving early
    // plays back just the frames already shown.
    if (T->Active && T->CurrentFrame <= T->FrameCount) {
      ++T->CurrentFrame;
    } else if (!T->Active && T->CurrentFrame > 0) {
      --T->CurrentFrame;
    } else {
      continue;
    }
    DrawSkinObject(T);
    Any = true;
  }
  if (!Any) AnimateTimer->SetEnabled(false);
}

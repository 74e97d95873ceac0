// The frame component's construction and destruction, its property setters and the
// predicates the rest of the frame rests on.
#include "skin/forms/FormSkin.h"
#include "skin/forms/FormSkinLayerBorder.h"
#include "skin/forms/FormSkinQuickButtons.h"
#include "skin/forms/SkinMenus.h"

#include "platform/win/Layered.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/WindowManager.h"

namespace {

TOwned<TFont> MakeFormSkinCaptionFont(TColor Colour) {
  TOwned<TFont> Font = CreateOwned<TFont>();
  Font->SetName("Arial");
  Font->SetStyle(TFontStyles{fsBold});
  Font->SetHeight(14);
  Font->SetColor(Colour);
  return Font;
}

// The timer starts disabled, so no tick can arrive while the constructor is still building what
// the handler uses; the code that needs it switches it on.
TTimer* MakeFormSkinTimer(TComponent* Owner, Cardinal Interval, TNotifyEvent Tick) {
  TTimer* Timer = ::Create<TTimer>(Owner);
  Timer->SetEnabled(false);
  Timer->SetInterval(Interval);
  Timer->OnTimer = std::move(Tick);
  return Timer;
}

}  // namespace

TspFormSkin::TspFormSkin(TComponent* AOwner) : TComponent(AOwner) {
  FBorderLayer = ::Create<TspFormLayerBorder>(this);
  FLayerManager = ::Create<TspLayerManager>(this);
  FMenuLayerManager = ::Create<TspLayerManager>(this);
  FLogoBitMap = CreateOwned<TBitmap>();
  // The collection keeps this pointer and repaints through it, so it must not outlive the
  // component; holding it as an owned member ensures that.
  FQuickButtons = CreateOwned<TspQuickButtonItems>(this);
  FDefCaptionFont = MakeFormSkinCaptionFont(clBtnText);
  FDefInActiveCaptionFont = MakeFormSkinCaptionFont(clBtnShadow);
  RMTop = CreateOwned<TBitmap>();
  RMBottom = CreateOwned<TBitmap>();
  RMLeft = CreateOwned<TBitmap>();
  RMRight = CreateOwned<TBitmap>();
  MorphTimer = MakeFormSkinTimer(this, 25, [this](TObject* Sender) { MorphTimerTick(Sender); });
  MouseTimer = MakeFormSkinTimer(this, 50, [this](TObject* Sender) { MouseTimerTick(Sender); });
  AnimateTimer = MakeFormSkinTimer(this, 25, [this](TObject* Sender) { AnimateTimerTick(Sender); });

  FIsLayerEnabled = IsWin2000OrLater();
  FIsVistaOS = IsVistaOrLater();
  FIsW7 = IsWindows7();

  // The owner must be a form, since nearly everything below works on it; another owner, or none,
  // ends in the exception before the form is touched.
  FForm = dynamic_cast<TCustomForm*>(AOwner);
  if (!FForm) throw EInvalidCast("Invalid class typecast");

  // The native icons are cleared because the frame brings its own caption buttons.
  FForm->SetBorderIcons(TBorderIcons{});
  FForm->OnShortCut = [this](TWMKey& Msg, Boolean& Handled) { FormShortCut(Msg, Handled); };
  // (The class library's forms never scroll their client area: there is no automatic
  // scrolling to switch off.)
  FForm->SetAutoSize(false);

  FSysMenu = ::Create<TPopupMenu>(this);
  FSysTrayMenu = ::Create<TspSkinPopupMenu>(this);
  FSysTrayMenu->SetComponentForm(dynamic_cast<TForm*>(FForm));
  FillTrayMenu();
  // The menu setters further down, such as SetMenusAlphaBlend and SetDefMenuItemFont, use SkinMenu
  // without a check and depend on it being created here.
  SkinMenu = ::Create<TspSkinMenu>(this, dynamic_cast<TForm*>(FForm));

  // The hook comes last: InstallHook recreates the window, and the messages this causes already
  // run through FormWindowProc, which needs the members set up above. In the designer the form
  // keeps its own window procedure.
  if (!ComponentState().Contains(csDesigning)) InstallHook();
}

TspFormSkin::~TspFormSkin() {
  // Deleted without Free: the hooks must not outlive the component all the same.
  *FAlive = false;
  try {
    UnHookAppMessages();
    if (FHookInstalled) RemoveHooks();
  } catch (...) {
    // A destructor lets nothing through; the form is going too.
  }
  // After a normal BeforeDestruction the lists are already empty and this does nothing; it matters
  // when the component is deleted directly.
  ClearObjects();
}

void TspFormSkin::BeforeDestruction() {
  *FAlive = false;
  // The timers stop before the objects are freed, so that no tick works on a list being taken
  // down.
  MouseTimer->SetEnabled(false);
  MorphTimer->SetEnabled(false);
  AnimateTimer->SetEnabled(false);
  ClearObjects();
  UnHookAppMessages();
  // RemoveHooks clears FHookInstalled, so the destructor's same test then fails and the form's
  // window procedure is not put back twice.
  if (FHookInstalled) RemoveHooks();
  TComponent::BeforeDestruction();
}

void TspFormSkin::InstallHook() {
  // The previous procedure is saved for RemoveHooks to put back. The new one is in place before
  // RecreateWnd, so it also sees the messages of the window's creation.
  OldWindowProc = FForm->WindowProc;
  FForm->WindowProc = [this](TMessage& Message) { FormWindowProc(Message); };
  FHookInstalled = true;
  FForm->RecreateWnd();
  if (!FIsVistaOS && (IsMDIChildForm() || IsMDIMainForm()) && FForm->HandleAllocated()) {
    // The style is changed after RecreateWnd because that call makes a new window; a change to the
    // old handle would be lost with it.
    const HWND Wnd = FForm->Handle();
    SetWindowLongPtr(Wnd, GWL_STYLE, GetWindowLongPtr(Wnd, GWL_STYLE) & 0xFF3FFFFF);
  }
}

void TspFormSkin::RemoveHooks() {
  FHookInstalled = false;
  // The MDI client is released first, while the form's window still answers as it did when the
  // client was hooked.
  RemoveClientHook();
  if (FForm) FForm->WindowProc = OldWindowProc;
}

// The MDI client window gets its earlier procedure back before the thunk is freed: the
// window would otherwise call a freed procedure.
void TspFormSkin::RemoveClientHook() {
  if (!FClientInstance) return;
  const HWND Client = FForm ? FForm->ClientHandle() : nullptr;
  if (Client && IsWindow(Client) && GetWindowLongPtr(Client, GWL_WNDPROC) == WndProcToLong(FClientInstance))
    SetWindowLongPtr(Client, GWL_WNDPROC, WndProcToLong(FPrevClientProc));
  FreeObjectInstance(FClientInstance);
  // A null instance marks the client as not hooked, so a second call returns at the first test and
  // does not free the thunk twice.
  FClientInstance = nullptr;
}

void TspFormSkin::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // The tests are independent, not an else chain, because one component may fill several roles:
  // the same skin data can serve both the frame and the menus, and both pointers must then be
  // cleared.
  if (AComponent == FSD) FSD = nullptr;
  if (AComponent == FMenusSkinData) FMenusSkinData = nullptr;
  if (AComponent == FMainMenu) FMainMenu = nullptr;
  if (AComponent == FSystemMenu) FSystemMenu = nullptr;
  if (AComponent == FQuickImageList) FQuickImageList = nullptr;
  // A freed control's linked areas go with it: a later layout would move a freed control.
  std::erase_if(AreaList, [AComponent](const TspLinkedArea& L) { return L.Control == AComponent; });
  // The menu bar, tabs bar, tray icon, hint and status bar are components of later
  // work; their references are compared as plain addresses.
  const void* Gone = AComponent;
  if (Gone == static_cast<const void*>(FMainMenuBar)) FMainMenuBar = nullptr;
  if (Gone == static_cast<const void*>(FMDITabsBar)) FMDITabsBar = nullptr;
  if (Gone == static_cast<const void*>(FTrayIcon)) FTrayIcon = nullptr;
  if (Gone == static_cast<const void*>(FSkinHint)) FSkinHint = nullptr;
  if (Gone == static_cast<const void*>(FStatusBar)) FStatusBar = nullptr;
}

// --- Property setters -------------------------------------------------------------------------

void TspFormSkin::SetSkinData(TspSkinData* Value) {
  if (FSD && FSD != Value) FSD->RemoveFreeNotification(this);
  FSD = Value;
  if (FSD) FSD->FreeNotification(this);
  // The skin decides whether the form is skinnable, except for an MDI child, which keeps its
  // present setting.
  if (FSD && !IsMDIChildForm()) FSkinnableForm = FSD->SkinnableForm();
  // A null value goes this way too: HasSkin() is then false and ApplySkinData takes the frame back
  // to its unskinned state.
  if (!ComponentState().Contains(csDesigning)) ApplySkinData();
  if (FSysTrayMenu) FSysTrayMenu->SetSkinData(Value);
}

void TspFormSkin::SetMenusSkinData(TspSkinData* Value) {
  // If the old menu skin is also the frame's skin, the notification stays, since FSD still needs
  // to hear when that component is freed.
  if (FMenusSkinData && FMenusSkinData != Value && FMenusSkinData != FSD) FMenusSkinData->RemoveFreeNotification(this);
  FMenusSkinData = Value;
  if (FMenusSkinData) FMenusSkinData->FreeNotification(this);
}

void TspFormSkin::SetSupportNCArea(Boolean Value) {
  FSupportNCArea = Value;
  if (!Value && ComponentState().Contains(csDesigning)) FForm->SetBorderStyle(bsNone);
}

void TspFormSkin::SetBorderIcons(TspBorderIcons Value) {
  FBorderIcons = Value;
  const TComponentState State = ComponentState();
  if (State.Contains(csDesigning) || State.Contains(csLoading)) return;
  // With a frame in the non-client area or a skin, the buttons are part of a drawn caption, so a
  // state change needs a repaint as well. In the remaining case the button states are updated
  // without one.
  if (FSupportNCArea || FSkinSupport) {
    UpdateCaptionButtonStates();
    if (FForm->HandleAllocated()) SendMessage(FForm->Handle(), WM_NCPAINT, 0, 0);
  } else if (FHideCaptionButtons) {
    UpdateCaptionButtonStates();
  }
}

void TspFormSkin::SetAlphaBlend(Boolean Value) {
  if (FAlphaBlend == Value) return;
  FAlphaBlend = Value;
  // While the component is loading or designing, or before the window exists, the value is just
  // stored and no window style changes.
  if (!ComponentState().Empty() || !FForm->HandleAllocated()) return;
  const HWND Wnd = FForm->Handle();
  const LONG_PTR ExStyle = GetWindowLongPtr(Wnd, GWL_EXSTYLE);
  if (Value) {
    // The layered style must be on before the alpha value is set, as Windows refuses layered
    // attributes for a window without it. The value comes from FAlphaBlendValue, which may have
    // been set earlier while blending was off.
    if (!(ExStyle & WS_EX_LAYERED)) SetWindowLongPtr(Wnd, GWL_EXSTYLE, ExStyle | WS_EX_LAYERED);
    SetLayeredAlpha(Wnd, FAlphaBlendValue);
  } else if (ExStyle & WS_EX_LAYERED) {
    SetWindowLongPtr(Wnd, GWL_EXSTYLE, ExStyle & ~static_cast<LONG_PTR>(WS_EX_LAYERED));
  }
}

void TspFormSkin::SetAlphaBlendValue(Byte Value) {
  if (FAlphaBlendValue == Value) return;
  FAlphaBlendValue = Value;
  // With blending off the value is just remembered; SetAlphaBlend(true) applies it later.
  if (FAlphaBlend && ComponentState().Empty() && FForm->HandleAllocated()) SetLayeredAlpha(FForm->Handle(), Value);
}

// These three setters keep the component's own copy and the one in SkinMenu equal; writing just
// one of them would let the property and the menus' behaviour drift apart.
void TspFormSkin::SetMenusAlphaBlend(Boolean Value) { SkinMenu->AlphaBlend = FMenusAlphaBlend = Value; }
void TspFormSkin::SetMenusAlphaBlendValue(Byte Value) { SkinMenu->AlphaBlendValue = FMenusAlphaBlendValue = Value; }
void TspFormSkin::SetMenusAlphaBlendAnimation(Boolean Value) {
  SkinMenu->AlphaBlendAnimation = FMenusAlphaBlendAnimation = Value;
}

void TspFormSkin::SetMainMenu(TMainMenu* Value) {
  FMainMenu = Value;
  if (FMainMenu) FMainMenu->FreeNotification(this);
  // The menu objects hold pointers to the old menu's items, so they are rebuilt at once. With a
  // null menu the old ones are removed and no new ones are made.
  if (HasSkin() && !ComponentState().Contains(csDesigning)) UpdateMainMenu(true);
}

void TspFormSkin::SetSystemMenu(TPopupMenu* Value) {
  FSystemMenu = Value;
  if (FSystemMenu) FSystemMenu->FreeNotification(this);
}

void TspFormSkin::SetShowIcon(Boolean Value) {
  FShowIcon = Value;
  const TComponentState State = ComponentState();
  if (!State.Contains(csDesigning) && !State.Contains(csLoading)) UpDateFormNC();
}

void TspFormSkin::SetLogoBitMap(TBitmap* Value) { FLogoBitMap->Assign(Value); }

void TspFormSkin::SetDefCaptionFont(TFont* Value) {
  FDefCaptionFont->Assign(Value);
  const TComponentState State = ComponentState();
  // The default caption fonts matter to a frame without a skin, so a skinned one is not repainted
  // for them.
  if (!State.Contains(csDesigning) && !State.Contains(csLoading) && !FSkinSupport && FForm->HandleAllocated())
    SendMessage(FForm->Handle(), WM_NCPAINT, 0, 0);
}

void TspFormSkin::SetDefInActiveCaptionFont(TFont* Value) {
  FDefInActiveCaptionFont->Assign(Value);
  const TComponentState State = ComponentState();
  if (!State.Contains(csDesigning) && !State.Contains(csLoading) && !FSkinSupport && FForm->HandleAllocated())
    SendMessage(FForm->Handle(), WM_NCPAINT, 0, 0);
}

Integer TspFormSkin::DefMenuItemHeight() const { return SkinMenu->DefaultMenuItemHeight(); }

void TspFormSkin::SetDefMenuItemHeight(Integer Value) {
  // Zero and negative heights are ignored and the earlier height stays.
  if (Value > 0) SkinMenu->SetDefaultMenuItemHeight(Value);
}

TFont* TspFormSkin::DefMenuItemFont() const { return SkinMenu->DefaultMenuItemFont(); }
void TspFormSkin::SetDefMenuItemFont(TFont* Value) { SkinMenu->SetDefaultMenuItemFont(Value); }

Boolean TspFormSkin::UseSkinFontInMenu() const { return SkinMenu->UseSkinFont; }
void TspFormSkin::SetUseSkinFontInMenu(Boolean Value) { SkinMenu->UseSkinFont = Value; }

void TspFormSkin::SetMaxMenuItemsInWindow(Integer Value) {
  // Unlike the item height, zero is accepted here; a negative value leaves both the field and the
  // menu as they were.
  if (Value < 0) return;
  FMaxMenuItemsInWindow = Value;
  SkinMenu->MaxMenuItemsInWindow = Value;
}

void TspFormSkin::SetUseRibbon(Boolean Value) {
  FUseRibbon = Value;
  // Turning the ribbon on switches the skinned frame off and applies the change at once. Turning
  // it off just stores the flag; the skinned frame returns with a later SetSkinnableForm(true).
  if (Value && !ComponentState().Contains(csDesigning)) SetSkinnableForm(false);
}

// --- Public operations ------------------------------------------------------------------------

Boolean TspFormSkin::IsSizeAble() {
  return FSizeable || FForm->BorderStyle() == bsSizeable || FForm->BorderStyle() == bsSizeToolWin;
}

// Switches between the skinned and the native frame. A maximized form is first restored in its old
// mode and maximized again in the new one, because the two modes keep the state in different
// places: FWindowState here, WindowState() in the form.
void TspFormSkin::SetSkinnableForm(Boolean Value) {
  // The active state is read before the steps below hide the form or recreate its window, either
  // of which can change it.
  FFormActive = GetFormActive();
  // An MDI main form with open children is left as it is, since the switch recreates its window.
  if ((IsMDIMainForm() && FForm->MDIChildCount() > 0) || ComponentState().Contains(csDesigning)) return;
  Boolean WasMaximized = false;
  if (FWindowState == wsMaximized && FSkinnableForm) {
    if (!IsMDIMainForm()) FForm->Hide();
    SetWindowState(wsNormal);
    WasMaximized = true;
  } else if (FForm->WindowState() == wsMaximized && !FSkinnableForm) {
    FForm->SetWindowState(wsNormal);
    if (!IsMDIMainForm()) FForm->Hide();
    WasMaximized = true;
  }
  // The ribbon flag outranks the request: with FUseRibbon set, passing true still leaves the form
  // unskinned.
  FSkinnableForm = Value && !FUseRibbon;
  ApplySkinData();
  SendChangeToControls(nullptr, FForm);
  FForm->WindowProc = [this](TMessage& Message) { FormWindowProc(Message); };
  if (IsMDIMainForm()) {
    // If the MDI client was hooked before, the window is recreated first, so that HookMDIClient
    // works on a fresh client window.
    if (FPrevClientProc) FForm->RecreateWnd();
    HookMDIClient(true);
  } else if (FIsVistaOS && !FSkinnableForm) {
    FForm->RecreateWnd();
  }
  if (WasMaximized) {
    // Here FSkinnableForm already has its new value, which picks the mode to maximize in: the
    // form's own for a native frame, the component's for a skinned one.
    if (!FSkinnableForm)
      FForm->SetWindowState(wsMaximized);
    else
      SetWindowState(wsMaximized);
    if (!IsMDIMainForm()) FForm->Show();
  }
}

String TspFormSkin::GetProductVersion() const { return "11.27"; }

TPoint TspFormSkin::GetPositionInMonitor(Integer AX, Integer AY, Integer AW, Integer AH) {
  if (FPositionInMonitor == sppDefault) return Point(AX, AY);
  TRect R{};
  // The handle is passed just when it exists, so asking for a position does not create the window
  // early.
  GetMonitorArea(FForm->HandleAllocated() ? FForm->Handle() : nullptr, FPositionInMonitor == sppDesktopCenter, R);
  // The window's centre is put on the area's centre. For an area from 0,0 to 1920,1040 and a
  // window of 800 by 600 this gives 960 - 400 = 560 and 520 - 300 = 220. A window larger than the
  // area starts outside it.
  return Point(R.Left + RectWidth(R) / 2 - AW / 2, R.Top + RectHeight(R) / 2 - AH / 2);
}

void TspFormSkin::ApplyPositionInMonitor() {
  if (FPositionInMonitor == sppDefault) return;
  const TPoint P = GetPositionInMonitor(FForm->Left(), FForm->Top(), FForm->Width(), FForm->Height());
  FForm->SetBounds(P.X, P.Y, FForm->Width(), FForm->Height());
}

void TspFormSkin::SetFormBorderStyle(TFormBorderStyle BS) {
  FForm->SetBorderStyle(BS);
  SendChangeToControls(nullptr, FForm);
}

void TspFormSkin::SetFormStyle(TFormStyle FS) {
  // A change to one of the MDI styles is ignored; normal and stay-on-top are the two styles
  // accepted.
  if (FS != fsNormal && FS != fsStayOnTop) return;
  FForm->SetFormStyle(FS);
  if (FAlphaBlend) SendChangeToControls(nullptr, FForm);
}

Boolean TspFormSkin::HasSkin() const { return FSD && !FSD->Empty; }

Boolean TspFormSkin::IsSkinNCArea() const { return FSupportNCArea && HasSkin() && !IsNullRect(FSD->ClRect); }

// The stretchable middle lies between the two corner points and must have an extent both ways.
// Points 10,30 and 390,30 share their Y, so such a skin counts as fixed, and ApplySkinClientSize
// then forces the picture's size.
Boolean TspFormSkin::IsSkinResizable() const {
  return FSD && FSD->RBPoint.X != FSD->LTPoint.X && FSD->RBPoint.Y != FSD->LTPoint.Y;
}

// Says whether the border may be drawn by separate layered windows: the skin must supply a picture
// for it, the system and the form must allow it, and MDI children are excluded. Callers combine it
// with Visible() when they need to know what is on screen.
Boolean TspFormSkin::UseLayeredBorder() const {
  if (!FSD || FSD->Empty || !FSD->ShowLayeredBorders() || FSD->LayerFrame->PictureIndex == -1) return false;
  if (!FIsLayerEnabled || !FSkinnableForm || AlwaysDisableLayeredFrames || PreviewMode) return false;
  if (FForm->BorderStyle() == bsNone && FSupportNCArea) return false;
  return !IsMDIChildForm() && !FSmartEffectsShow;
}

Boolean TspFormSkin::UseFullLayeredBorder() const { return UseLayeredBorder() && FSD->LayerFrame && FSD->LayerFrame->FullBorder; }

// UseFullLayeredBorder tells what the skin asks for, this one what the border windows show now;
// the two can differ while the form is hidden or changing its skin.
Boolean TspFormSkin::FullLayeredBorderShown() const {
  return FBorderLayer && FBorderLayer->Visible() && FBorderLayer->FullBorder() && UseLayeredBorder();
}

Boolean TspFormSkin::IsLayerFrameRolledUp() const {
  if (!FBorderLayer || !FBorderLayer->FullBorder()) return false;
  if (FRollUpState) return true;
  // A minimized form counts as rolled up when the component shrinks it itself; the main form and
  // forms using the default minimizing are left out.
  return FWindowState == wsMinimized && !FMinimizeDefault && FForm != Application->MainForm();
}

Boolean TspFormSkin::UseLayeredShow() const {
  return FIsVistaOS && UseLayeredBorder() && !FAlphaBlend && !FAlphaBlendAnimation &&
         (!FSD || !FSD->AnimationForAllWindows());
}

Boolean TspFormSkin::GetAutoRenderingInActiveImage() const { return HasSkin() && FSD->AutoRenderingInActiveImage; }

HWND TspFormSkin::FindStayOnTopForm() const {
  // The first visible stay-on-top form in the screen's order is returned, which can be this
  // component's own form.
  for (Integer I = 0; I < Screen->CustomFormCount(); ++I) {
    TCustomForm* F = Screen->CustomForms(I);
    if (F->Visible() && F->FormStyle() == fsStayOnTop) return F->Handle();
  }
  return nullptr;
}

Boolean TspFormSkin::GetDragFullWindows() const {
  // The preset FALSE is the answer if the system call fails.
  BOOL Full = FALSE;
  SystemParametersInfo(SPI_GETDRAGFULLWINDOWS, 0, &Full, 0);
  return Full != FALSE;
}

Boolean TspFormSkin::GetFormActive() {
  if (PreviewMode) return true;
  // For MDI forms the stored flag is used in place of the screen's active form. Other forms must
  // be active themselves and also be the screen's active form.
  if (IsMDIMainForm() || IsMDIChildForm()) return FFormActive;
  return FForm->Active() && Screen->ActiveCustomForm() == FForm;
}

Boolean TspFormSkin::IsMDIChildForm() const { return FForm && FForm->FormStyle() == fsMDIChild; }
Boolean TspFormSkin::IsMDIMainForm() const { return FForm && FForm->FormStyle() == fsMDIForm; }
Boolean TspFormSkin::IsMaximizedMDIChild() const { return IsMDIChildForm() && FWindowState == wsMaximized; }

void TspFormSkin::EnableShadow(Boolean AShowShadow, Boolean AHideFormBefore) {
  // Returning on an unchanged value also avoids a needless hide and show of the form.
  if (!IsWin2000OrLater() || AShowShadow == FHaveShadow) return;
  FHaveShadow = AShowShadow;
  if (AHideFormBefore) FForm->Hide();
  const HWND Wnd = FForm->Handle();
  constexpr LONG_PTR DropShadow = 0x20000;
  const LONG_PTR Style = static_cast<LONG_PTR>(GetClassLongPtr(Wnd, GCL_STYLE));
  // The shadow is a style of the window class, not of the single window, so other windows of the
  // same class share the change. Hiding the form first and showing it afterwards lets Windows
  // display it with the new style.
  SetClassLongPtr(Wnd, GCL_STYLE, AShowShadow ? (Style | DropShadow) : (Style & ~DropShadow));
  if (AHideFormBefore) FForm->Show();
}

TspActiveSkinObject* TspFormSkin::ObjectAt(Integer Index) const {
  // The range test lets callers pass -1, the value ApplySkinData gives the active and captured
  // object, and get null back.
  if (Index < 0 || Index >= ObjectCount()) return nullptr;
  return ObjectList[static_cast<size_t>(Index)];
}

TspFormSkin* FindSkinFormComponent(TCustomForm* Form) {
  if (!Form) return nullptr;
  for (Integer I = 0; I < Form->ComponentCount(); ++I)
    if (auto* FS = dynamic_cast<TspFormSkin*>(Form->Components(I))) return FS;
  return nullptr;
}

// The objects of the main menu bar: the base (hover, pressed, morphing), the system
// buttons of a maximized MDI child and the menu titles.
#include "skin/forms/SkinMenus.h"

#include "platform/win/DrawText.h"
#include "skin/core/bitmaps/spEffBmp_EffectKinds.h"
#include "skin/core/drawing/SPUtils.h"

namespace {

constexpr TColor BarPressedFill = static_cast<TColor>(0xB59385);  // red 133, green 147, blue 181
constexpr TColor BarHotFill = static_cast<TColor>(0xD2BDB6);      // red 182, green 189, blue 210

// Gives null when there is no skin data or the index is outside the list, so a skin object that
// names no picture ends with a null Picture and the Draw methods choose the plain look.
TBitmap* BarActivePicture(TspSkinData* SD, Integer Index) {
  if (!SD || Index < 0 || Index >= SD->FActivePictures.Count()) return nullptr;
  return SD->FActivePictures[Index];
}

// The plain look's frame and fill into B (of the object's size).
void FillBarObjectPlain(TBitmap* B, Boolean Pressed, Boolean Hot) {
  TCanvas* C = B->Canvas();
  const TRect R = Rect(0, 0, B->Width(), B->Height());
  // Pressed wins over Hot: a button held under the mouse is both, and gets the pressed fill.
  if (Pressed || Hot) {
    C->Brush()->SetColor(Pressed ? BarPressedFill : BarHotFill);
    C->FillRect(R);
    C->Brush()->SetColor(clNavy);
    C->FrameRect(R);
  } else {
    C->Brush()->SetColor(clBtnFace);
    C->FillRect(R);
  }
}

}  // namespace

// --- Base ----------------------------------------------------------------------------------------

TspMenuBarObject::TspMenuBarObject(TspSkinMainMenuBar* AParent, TspDataSkinObject* AData) : Parent(AParent) {
  // Without a skin object the fields keep their declared defaults; the derived constructors note
  // the same case in FSkinSupport.
  if (!AData) return;
  IDName = AData->IDName;
  SkinRect = AData->SkinRect;
  ActiveSkinRect = AData->ActiveSkinRect;
  // Only a starting value: both derived constructors put the skin object's own DownRect over it.
  DownRect = AData->ActiveSkinRect;
  Morphing = AData->Morphing;
  MorphKind = AData->MorphKind;
  ObjectRect = SkinRect;
  Picture = BarActivePicture(Parent->SkinData(), AData->ActivePictureIndex);
}

Boolean TspMenuBarObject::EnableMorphing() const {
  return Morphing && Parent->SkinData() && Parent->SkinData()->EnableSkinEffects();
}

// The clamp makes a fade end on exactly 0 or 1 although steps of 0.2 do not add up exactly in
// binary. The drawing and CanMorphing compare with those two values, so an end value slightly off
// would keep the fade running.
void TspMenuBarObject::SetMorphKf(Double Value) { FMorphKf = std::clamp(Value, 0.0, 1.0); }

// One step of the fade, five from 0 to 1. The direction follows Active at each step, so a mouse
// that leaves at 0.6 turns the fade back to 0.4 without a jump.
void TspMenuBarObject::DoMorphing() {
  SetMorphKf(FMorphKf + (Active ? 0.2 : -0.2));
  Draw(Parent->Canvas());
  ShowMenuDrawing(Parent->Canvas());
}

// True while the fade has not reached the end that Active asks for. An object held down with a
// pressed picture does not fade, since that picture is drawn instead of a blend.
Boolean TspMenuBarObject::CanMorphing() {
  if (FDown && !IsNullRect(DownRect)) return false;
  return (Active && FMorphKf < 1) || (!Active && FMorphKf > 0);
}

// With morphing on this only starts the timer and draws nothing itself; code that needs the new
// look at once calls Parent->DrawSkinObject instead.
void TspMenuBarObject::ReDraw() {
  if (EnableMorphing())
    Parent->MorphTimer->SetEnabled(true);
  else
    Parent->DrawSkinObject(this);
}

void TspMenuBarObject::MouseEnter() {
  FMouseIn = true;
  Active = true;
  ReDraw();
}

void TspMenuBarObject::MouseLeave() {
  FMouseIn = false;
  Active = false;
  ReDraw();
}

// Normal and Hot are whole pictures of the object in its two states, both made at the size of
// ObjectRect. The blend is left in NormalEffect, which is why that one is drawn.
void TspMenuBarObject::DrawMorphed(TCanvas* Cnvs, TBitmap* Normal, TBitmap* Hot) {
  auto NormalEffect = CreateOwned<TspEffectBmp>(Normal->Handle());
  auto HotEffect = CreateOwned<TspEffectBmp>(Hot->Handle());
  vantrel::skin::MorphByKind(NormalEffect.get(), HotEffect.get(), MorphKind, FMorphKf);
  NormalEffect->Draw(Cnvs->Handle(), ObjectRect.Left, ObjectRect.Top);
}

// --- System buttons ----------------------------------------------------------------------------

TspSkinMainMenuBarButton::TspSkinMainMenuBarButton(TspSkinMainMenuBar* AParent, TspDataSkinMainMenuBarButton* AData)
    : TspMenuBarObject(AParent, AData) {
  FSkinSupport = AData != nullptr;
  if (!AData) return;
  Command = AData->Command;
  // Null when the skin gives no pressed picture. Draw then shows a held button with its active or
  // normal picture, and CanMorphing lets it go on fading.
  DownRect = AData->DownRect;
}

void TspSkinMainMenuBarButton::Draw(TCanvas* Cnvs) {
  if (!FSkinSupport || !Picture) {
    DefaultDraw(Cnvs);
    return;
  }
  const Integer W = RectWidth(ObjectRect), H = RectHeight(ObjectRect);
  if (W <= 0 || H <= 0) return;
  // The pressed picture needs the mouse over the button as well: dragging off a held button shows
  // it released, and coming back shows it pressed again.
  if (FDown && FMouseIn && !IsNullRect(DownRect)) {
    Cnvs->CopyRect(ObjectRect, Picture->Canvas(), DownRect);
  } else if (EnableMorphing() && !IsNullRect(ActiveSkinRect) &&
             ((Active && FMorphKf < 1) || (!Active && FMorphKf > 0))) {
    // The two states are cut out of the skin picture into bitmaps of the object's size first,
    // because the blend works on whole bitmaps and not on parts of one.
    TBitmap Normal, Hot;
    Normal.SetSize(W, H);
    Hot.SetSize(W, H);
    Normal.Canvas()->CopyRect(Rect(0, 0, W, H), Picture->Canvas(), SkinRect);
    Hot.Canvas()->CopyRect(Rect(0, 0, W, H), Picture->Canvas(), ActiveSkinRect);
    DrawMorphed(Cnvs, &Normal, &Hot);
  } else {
    Cnvs->CopyRect(ObjectRect, Picture->Canvas(), Active && !IsNullRect(ActiveSkinRect) ? ActiveSkinRect : SkinRect);
  }
}

void TspSkinMainMenuBarButton::DefaultDraw(TCanvas* Cnvs) {
  const Integer W = RectWidth(ObjectRect), H = RectHeight(ObjectRect);
  if (W <= 0 || H <= 0) return;
  TBitmap B;
  B.SetSize(W, H);
  const Boolean Pressed = FDown && FMouseIn;
  FillBarObjectPlain(&B, Pressed, FMouseIn);
  // Places the glyph near the middle and moves it one pixel right and down while pressed. A button
  // of 20 by 18 gives X = 5 and Y = 5, or 6 and 6 when pressed.
  const Integer X = W / 2 - 5 + (Pressed ? 1 : 0), Y = H / 2 - 4 + (Pressed ? 1 : 0);
  const TColor Colour = Enabled ? clBtnText : clBtnShadow;
  switch (Command) {
    case cmClose: DrawCloseImage(B.Canvas(), X, Y, Colour); break;
    // The button belongs to a child that is already maximized, so cmMaximize shows the restore
    // glyph and DoCommand sets wsNormal.
    case cmMaximize: DrawRestoreImage(B.Canvas(), X, Y, Colour); break;
    case cmMinimize: DrawMinimizeImage(B.Canvas(), X, Y, Colour); break;
    case cmSysMenu: DrawSysMenuImage(B.Canvas(), X, Y, Colour); break;
    default: break;
  }
  Cnvs->Draw(ObjectRect.Left, ObjectRect.Top, &B);
}

void TspSkinMainMenuBarButton::MouseEnter() {
  // The system menu button stays down after its press, as MouseUp ignores it, so here only the
  // state changes and the pressed look is left alone.
  if (FDown && Command == cmSysMenu) {
    FMouseIn = Active = true;
  } else if (FDown && EnableMorphing()) {
    FMouseIn = Active = true;
    // Drawn directly, because CanMorphing refuses a fade for a held button that has a pressed
    // picture.
    Parent->DrawSkinObject(this);
  } else {
    TspMenuBarObject::MouseEnter();
  }
}

void TspSkinMainMenuBarButton::MouseLeave() {
  if (FDown && Command == cmSysMenu) {
    FMouseIn = Active = false;
    // With Active now false, a full value lets the fade start from the hot picture once the button
    // is no longer down.
    if (EnableMorphing()) SetMorphKf(1);
  } else if (FDown && EnableMorphing()) {
    FMouseIn = Active = false;
    Parent->DrawSkinObject(this);
  } else {
    TspMenuBarObject::MouseLeave();
  }
}

void TspSkinMainMenuBarButton::MouseDown(Integer, Integer, TMouseButton Button) {
  if (!Enabled || Button != mbLeft || FDown) return;
  FDown = true;
  // The pressed picture replaces the blend, so the fade is put at its hot end: after the release
  // it goes on from there and not from wherever the press interrupted it.
  if (EnableMorphing() && !IsNullRect(DownRect)) SetMorphKf(1);
  Parent->DrawSkinObject(this);
  // The system menu opens on the press; the other commands wait for MouseUp.
  if (Command == cmSysMenu) DoCommand();
}

void TspSkinMainMenuBarButton::MouseUp(Integer, Integer, TMouseButton Button) {
  // Only the end of this button's own press runs its command: a press it ignored is no click.
  if (!Enabled || Button != mbLeft || Command == cmSysMenu || !FDown) return;
  FDown = false;
  Parent->DrawSkinObject(this);
  if (EnableMorphing()) ReDraw();
  // MouseLeave clears Active even while the button is held, so dragging off before the release
  // cancels the command.
  if (Active) DoCommand();
}

void TspSkinMainMenuBarButton::DblClick() {
  if (Command != cmSysMenu) return;
  TspFormSkin* Child = FindMaximizedChildSkinForm();
  TspFormSkin* F = Parent->FormSkin();
  if (!Child) return;
  // The open menu may be showing the child's own system menu items, so it is closed before the
  // child is.
  if (F) {
    F->SkinMenu->Hide();
    F->SkinMenuClose();
  }
  Child->FForm->Close();
}

// The child is looked up at the moment of the command, not kept by the button; if none is
// maximized any more, nothing happens.
void TspSkinMainMenuBarButton::DoCommand() {
  TspFormSkin* Child = FindMaximizedChildSkinForm();
  if (!Child) return;
  switch (Command) {
    case cmClose: Child->FForm->Close(); break;
    case cmMaximize: Child->SetWindowState(wsNormal); break;
    case cmMinimize: Child->SetWindowState(wsMinimized); break;
    case cmSysMenu: {
      TspFormSkin* F = Parent->FormSkin();
      if (!F) return;
      Parent->Repaint();
      // Popup takes the button's rectangle in screen coordinates. With ObjectRect at (10, 2) and
      // that point at (110, 52) on the screen, the offset is (100, 50) and the size stays the
      // same.
      TRect R = ObjectRect;
      const TPoint P = Parent->ClientToScreen(Point(R.Left, R.Top));
      OffsetRect(&R, P.X - R.Left, P.Y - R.Top);
      TMenuItem* Items = Child->GetSystemMenuItems();
      F->SkinMenuOpen();
      // Passing Parent as the popup control makes the engine send the bar WM_SKINMENU_CLOSED when
      // this menu closes.
      F->SkinMenu->Popup(Parent, F->MenuSkin(), 0, R, Items, Parent->PopupToUp());
      break;
    }
    default: break;
  }
}

// --- Titles --------------------------------------------------------------------------------------

TspSkinMainMenuBarItem::TspSkinMainMenuBarItem(TspSkinMainMenuBar* AParent, TspDataSkinMainMenuBarItem* AData)
    : TspMenuBarObject(AParent, AData) {
  FSkinSupport = AData != nullptr;
  if (AData) {
    FontName = AData->FontName;
    FontHeight = AData->FontHeight;
    FontStyle = AData->FontStyle;
    UnEnabledFontColor = AData->UnEnabledFontColor;
    FontColor = AData->FontColor;
    ActiveFontColor = AData->ActiveFontColor;
    DownFontColor = AData->DownFontColor;
    TextRct = AData->TextRct;
    DownRect = AData->DownRect;
    LO = AData->ItemLO;
    RO = AData->ItemRO;
    StretchEffect = AData->StretchEffect;
    AnimateSkinRect = AData->AnimateSkinRect;
    FrameCount = AData->FrameCount;
    AnimateInterval = AData->AnimateInterval;
    InActiveAnimation = AData->InActiveAnimation;
    // Draw uses DownRect for a pressed title without testing it, so a missing one falls back to
    // the active picture, then to the normal one.
    if (IsNullRect(DownRect)) DownRect = IsNullRect(ActiveSkinRect) ? SkinRect : ActiveSkinRect;
    // The morph branch of Draw copies from ActiveSkinRect untested, so a title without an active
    // picture must never morph.
    if (IsNullRect(ActiveSkinRect)) Morphing = false;
  }
  OldEnabled = Enabled;
  Visible = true;
  CurrentFrame = 0;
}

// A strip without frames has nothing to show (and would divide by zero).
Boolean TspSkinMainMenuBarItem::EnableAnimation() const {
  TspSkinData* SD = Parent->SkinData();
  return !IsNullRect(AnimateSkinRect) && FrameCount > 0 && SD && !SD->Empty && SD->EnableSkinEffects();
}

// Frame animation takes precedence over morphing: a title that has both runs on AnimateTimer and
// does not start MorphTimer from here.
void TspSkinMainMenuBarItem::ReDraw() {
  if (EnableAnimation()) {
    // An interval of 0 would stop the timer instead of stepping the animation.
    if (Parent->AnimateTimer->Interval() != static_cast<Cardinal>(AnimateInterval) && AnimateInterval > 0)
      Parent->AnimateTimer->SetInterval(static_cast<Cardinal>(AnimateInterval));
    Parent->AnimateTimer->SetEnabled(true);
  } else {
    TspMenuBarObject::ReDraw();
  }
}

// Shared by CalcObjectRect and CreateTitleImage, so a skinned caption is measured in the font it
// is drawn in.
void TspSkinMainMenuBarItem::SetTitleFont(TCanvas* Cnvs) const {
  if (FSkinSupport && Parent->UseSkinFont()) {
    Cnvs->Font()->SetName(FontName);
    Cnvs->Font()->SetStyle(FontStyle);
    Cnvs->Font()->SetHeight(FontHeight);
  } else {
    Cnvs->Font()->Assign(Parent->DefItemFont());
  }
  TspSkinData* SD = Parent->SkinData();
  if (SD && SD->ResourceStrData())
    Cnvs->Font()->SetCharset(SD->ResourceStrData()->CharSet());
  else
    Cnvs->Font()->SetCharset(Parent->DefItemFont()->Charset());
}

// Places the title right after the one before it in ObjectList and returns false when it does not
// fit. It reads the earlier title's ObjectRect, so the titles must be calculated in list order.
Boolean TspSkinMainMenuBarItem::CalcObjectRect(TCanvas* Cnvs) {
  SetTitleFont(Cnvs);
  TRect T = Rect(0, 0, 0, 0);
  DrawWideText(Cnvs, MenuItem ? MenuItem->Caption() : String(), T, DT_CALCRECT | DT_CENTER);
  const Integer C = RectWidth(T);
  Integer Left = 0;
  for (TspMenuBarObject* Obj : Parent->ObjectList) {
    if (Obj == this) break;
    // The last title before this one wins; system buttons in the list are passed over.
    if (auto* Prior = dynamic_cast<TspSkinMainMenuBarItem*>(Obj)) Left = Prior->ObjectRect.Right;
  }
  const TRect& NR = Parent->NewItemsRect;
  if (Left == 0) Left = NR.Left;
  if (FSkinSupport) {
    // N is the part of the skin picture beside the text area. A SkinRect 60 wide with text from 10
    // to 50 gives N = 20, so a caption of 40 makes a title of 20 + 40 + 2 = 62.
    const Integer N = RectWidth(SkinRect) + TextRct.Left - TextRct.Right;
    ObjectRect = Rect(Left, NR.Top, Left + N + C + 2, NR.Top + RectHeight(SkinRect));
  } else {
    ObjectRect = Rect(Left, NR.Top, Left + C + 12, NR.Bottom);
  }
  // A bar that scrolls keeps 5 pixels free at the right end of the item area.
  const Integer M = Parent->ScrollMenu() ? 5 : 0;
  if (ObjectRect.Right > NR.Right - M) {
    Parent->Scroll = true;
    // Enabled is saved only on the change from visible to hidden. A second call while hidden would
    // otherwise save the false set here, and the title would come back disabled.
    if (Visible) {
      OldEnabled = Enabled;
      Enabled = false;
      Visible = false;
    }
    return false;
  }
  if (!Visible) {
    Visible = true;
    Enabled = OldEnabled;
  }
  return true;
}

// K counts from 1 to FrameCount, which must not be 0. A strip taller than the title is cut from
// top to bottom, any other from left to right: 4 frames in a strip 80 high on a title 20 high give
// frame 2 the rows 20 to 40.
TRect TspSkinMainMenuBarItem::FrameRect(Integer K) const {
  const TRect& A = AnimateSkinRect;
  if (RectHeight(A) > RectHeight(SkinRect)) {
    const Integer H = RectHeight(A) / FrameCount;
    return Rect(A.Left, A.Top + (K - 1) * H, A.Right, A.Top + K * H);
  }
  const Integer W = RectWidth(A) / FrameCount;
  return Rect(A.Left + (K - 1) * W, A.Top, A.Left + K * W, A.Bottom);
}

// A handler in OnDrawItem replaces the caption text only; the background is already in C when it
// is called.
void TspSkinMainMenuBarItem::DrawCaption(TCanvas* C, TRect T, Boolean Selected) {
  if (MenuItem && MenuItem->OnDrawItem) {
    MenuItem->OnDrawItem(this, C, T, Selected);
    return;
  }
  // Text runs left to right only: the platform has no right-to-left reading order.
  DrawWideText(C, MenuItem ? MenuItem->Caption() : String(), T, DT_CENTER | DT_VCENTER);
}

void TspSkinMainMenuBarItem::CreateTitleImage(TBitmap* B, const TRect& R, Boolean AActive) {
  const Integer W = RectWidth(ObjectRect), H = RectHeight(ObjectRect);
  // A transparent title at rest shows the part of the bar image behind it. The test on R keeps the
  // active, pressed and animated pictures opaque where they have rectangles of their own.
  if (Parent->ItemTransparent && R == SkinRect && !Parent->BarImage.Empty()) {
    B->SetSize(W, H);
    B->Canvas()->CopyRect(Rect(0, 0, W, H), Parent->BarImage.Canvas(), ObjectRect);
  } else {
    CreateHSkinImage(LO, RO, B, Picture, R, W, H, AActive && StretchEffect);
  }
  TCanvas* C = B->Canvas();
  SetTitleFont(C);
  C->Brush()->SetStyle(bsClear);
  // The disabled colour is what remains for a title that is neither pressed nor active and whose
  // MenuItem is missing or disabled.
  TColor Colour = UnEnabledFontColor;
  if (FDown)
    Colour = DownFontColor;
  else if (AActive)
    Colour = ActiveFontColor;
  else if (MenuItem && MenuItem->Enabled())
    Colour = FontColor;
  C->Font()->SetColor(Colour);
  // The caption in its own measured rectangle from the text area's top left: the skin's text
  // area says where it stands.
  TRect T = Rect(TextRct.Left, TextRct.Top, TextRct.Left, TextRct.Top);
  DrawWideText(C, MenuItem ? MenuItem->Caption() : String(), T, DT_CALCRECT | DT_CENTER);
  // The same 2 pixels that CalcObjectRect adds to the width of a skinned title.
  T.Right += 2;
  DrawCaption(C, T, AActive);
}

void TspSkinMainMenuBarItem::Draw(TCanvas* Cnvs) {
  // A title whose skin object names no picture has no skinned look to compose: it draws the
  // plain one, as the system buttons do.
  if (!FSkinSupport || !Picture) {
    DefaultDraw(Cnvs);
    return;
  }
  if (IsNullRect(SkinRect) || IsNullRect(TextRct)) return;
  TBitmap Measure;
  // Each drawing recalculates the title's place, so ObjectRect is current before the images are
  // made to its size; a title that does not fit is not drawn.
  if (!CalcObjectRect(Measure.Canvas())) return;
  TBitmap B;
  // The looks in order of precedence: pressed, a frame of the strip, a still picture, a blend.
  // CurrentFrame counts as a frame only from 1 to FrameCount, so both 0 and FrameCount + 1 fall
  // through to the later cases.
  if (FDown) {
    CreateTitleImage(&B, DownRect, true);
  } else if (EnableAnimation() && CurrentFrame > 0 && CurrentFrame <= FrameCount) {
    CreateTitleImage(&B, FrameRect(CurrentFrame), true);
  } else if (!EnableMorphing() || (Active && FMorphKf == 1) || (!Active && FMorphKf == 0)) {
    if (Active)
      CreateTitleImage(&B, IsNullRect(ActiveSkinRect) ? SkinRect : ActiveSkinRect, true);
    else
      CreateTitleImage(&B, SkinRect, false);
  } else {
    TBitmap Hot;
    CreateTitleImage(&B, SkinRect, false);
    CreateTitleImage(&Hot, ActiveSkinRect, true);
    DrawMorphed(Cnvs, &B, &Hot);
    return;
  }
  Cnvs->Draw(ObjectRect.Left, ObjectRect.Top, &B);
}

void TspSkinMainMenuBarItem::DefaultDraw(TCanvas* Cnvs) {
  TBitmap Measure;
  if (!CalcObjectRect(Measure.Canvas())) return;
  const Integer W = RectWidth(ObjectRect), H = RectHeight(ObjectRect);
  if (W <= 0 || H <= 0) return;
  TBitmap B;
  B.SetSize(W, H);
  FillBarObjectPlain(&B, FDown, FMouseIn);
  TCanvas* C = B.Canvas();
  C->Font()->Assign(Parent->DefItemFont());
  TspSkinData* SD = Parent->SkinData();
  if (SD && SD->ResourceStrData()) C->Font()->SetCharset(SD->ResourceStrData()->CharSet());
  // A disabled title is greyed, as the skinned look and the plain caption buttons grey
  // theirs: nothing would tell it from an enabled one otherwise.
  if (MenuItem && !MenuItem->Enabled()) C->Font()->SetColor(clBtnShadow);
  C->Brush()->SetStyle(bsClear);
  // A sample with a tall letter and a descender gives one line height for every caption, so all
  // titles share a baseline. With H = 22 and TH = 14 the text runs from 4 to 18.
  const Integer TH = C->TextHeight("Wg");
  TRect T = Rect(0, H / 2 - TH / 2, W, H / 2 - TH / 2 + TH);
  if (FDown) {
    ++T.Left;
    ++T.Top;
  }
  DrawCaption(C, T, Active);
  Cnvs->Draw(ObjectRect.Left, ObjectRect.Top, &B);
}

void TspSkinMainMenuBarItem::MouseEnter() {
  TspSkinMainMenuBarItem* Pressed = nullptr;
  TspSkinMainMenuBarItem* Hot = nullptr;
  for (TspMenuBarObject* Obj : Parent->ObjectList) {
    auto* T = dynamic_cast<TspSkinMainMenuBarItem*>(Obj);
    // Titles with this one's IDName are skipped along with the title itself.
    if (!T || T == this || T->IDName == IDName) continue;
    if (!Pressed && T->FDown) Pressed = T;
    if (!Hot && T->Active) Hot = T;
  }
  // While another title is pressed, moving the mouse here moves the open menu here without a
  // click. The old title is released first; its menu is closed by the engine's Popup when the new
  // one opens. This path skips the enter event and the hint.
  if (Pressed) {
    Pressed->SetDown(false);
    Active = FMouseIn = true;
    if (EnableMorphing()) SetMorphKf(1);
    SetDown(true);
    return;
  }
  // A title left active, whose own leave did not come, is put out first so that two do not stay
  // lit.
  if (Hot) Hot->MouseLeave();
  FMouseIn = Active = true;
  ReDraw();
  if (Parent->OnItemMouseEnter) Parent->OnItemMouseEnter(MenuItem);
  if (MenuItem && Parent->Hint() != MenuItem->Hint()) Parent->SetHint(MenuItem->Hint());
}

void TspSkinMainMenuBarItem::MouseLeave() {
  Active = FMouseIn = false;
  // Without an animation for the inactive state the title drops to its resting look at once
  // instead of running through frames.
  if (EnableAnimation() && !InActiveAnimation) {
    CurrentFrame = 0;
    Parent->DrawSkinObject(this);
  }
  if (EnableMorphing() && FDown) SetMorphKf(0);
  ReDraw();
  if (Parent->OnItemMouseLeave) Parent->OnItemMouseLeave(MenuItem);
}

void TspSkinMainMenuBarItem::MouseDown(Integer, Integer, TMouseButton Button) {
  TspFormSkin* F = Parent->FormSkin();
  if (!Enabled || !F || Button != mbLeft) return;
  if (Parent->OnMainMenuItemClick) Parent->OnMainMenuItemClick(IDName);
  // A title with a submenu opens it and stops here; one without items acts as a command, so menu
  // mode is ended before the command is dispatched.
  if (MenuItem && MenuItem->Count() > 0) {
    Parent->MenuActive = true;
    SetDown(true);
    return;
  }
  if (F->InMainMenu) F->ExitMainMenuMode();
  F->InMenu = false;
  if (EnableMorphing())
    ReDraw();
  else
    Parent->DrawSkinObject(this);
  if (MenuItem)
    if (TMenu* Menu = MenuItem->GetParentMenu()) Menu->DispatchCommand(MenuItem->Command());
}

void TspSkinMainMenuBarItem::SetDown(Boolean Value) {
  FDown = Value;
  if (Value) {
    Parent->DrawSkinObject(this);
    TspFormSkin* F = Parent->FormSkin();
    // Must come before PopupSubMenu, which sets InMainMenu: tested afterwards, the enter event
    // would not fire.
    if (F && !F->InMainMenu && F->OnMainMenuEnter) F->OnMainMenuEnter(Parent);
    PopupSubMenu();
    return;
  }
  Active = false;
  if (EnableAnimation()) {
    if (InActiveAnimation) {
      // One past the last frame, so Draw shows no frame of the strip until the counter moves back
      // into its range.
      CurrentFrame = FrameCount + 1;
      ReDraw();
    } else {
      CurrentFrame = 0;
      Parent->DrawSkinObject(this);
    }
  } else if (EnableMorphing()) {
    // Active is already false, so a full value makes the released title fade out from its hot
    // picture.
    SetMorphKf(1);
    ReDraw();
  } else {
    Parent->DrawSkinObject(this);
  }
}

void TspSkinMainMenuBarItem::PopupSubMenu() {
  TspFormSkin* F = Parent->FormSkin();
  if (!F || !MenuItem) return;
  TRect R = ObjectRect;
  const TPoint P = Parent->ClientToScreen(Point(R.Left, R.Top));
  OffsetRect(&R, P.X - R.Left, P.Y - R.Top);
  F->SkinMenuOpen();
  F->InMainMenu = true;
  // No popup control is passed, so unlike the system button's menu this one sends no closing
  // message to the bar from the engine.
  F->SkinMenu->Popup(nullptr, Parent->SkinData(), 0, R, MenuItem, Parent->PopupToUp());
}

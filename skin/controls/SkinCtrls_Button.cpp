// The push button: state, mouse, keyboard, focus, default and cancel keys, groups,
// repeat, morphing and frame animation, and the glow frame.
#include "platform/win/Focus.h"
#include "platform/win/Keyboard.h"
#include "platform/win/MessageQueue.h"
#include "skin/controls/SkinCtrls.h"
#include "skin/forms/SkinMenus.h"

// Runs a push button from mouse, keyboard and focus messages down to its click, and keeps the
// timers behind its look. SetDown changes the pressed state and ButtonClick runs the handler or
// the action. Hover and focus changes go through ReDraw, which repaints or starts a morph that
// moves FMorphKf towards its target, while a frame animation may run beside it. GetSkinData puts
// the current frame into the skin rectangles at each paint. The glow is shown and hidden through
// messages the button posts to itself.
TspSkinButton::TspSkinButton(TComponent* AOwner) : TspSkinCustomControl(AOwner) {
  FLayerManager = ::Create<TspLayerManager>(this);
  FSkinDataName = "button";
  FGlyph = std::make_unique<TBitmap>();
  SetBounds(Left(), Top(), 75, 25);
}

TspSkinButton::~TspSkinButton() {
  // The timer callbacks hold a bare pointer to this button, so none may outlive it.
  StopRepeat();
  StopAnimate();
  StopMorph();
}

// --- properties ------------------------------------------------------------------------

void TspSkinButton::SetImageList(TCustomImageList* Value) {
  FImageList = Value;
  if (Value) Value->FreeNotification(this);
}

void TspSkinButton::SetImageIndex(Integer Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  Repaint();
}

void TspSkinButton::SetCanFocused(Boolean Value) {
  FCanFocused = Value;
  SetTabStop(Value);
}

void TspSkinButton::SetGroupIndex(Integer Value) {
  FGroupIndex = Value;
  // A grouped button gives up the focus, and with it the key handling in WndProc. Going back to 0
  // does not restore it.
  if (Value != 0) SetCanFocused(false);
}

void TspSkinButton::SetGlyph(TBitmap* Value) {
  FGlyph->Assign(Value);
  Repaint();
}

void TspSkinButton::SetNumGlyphs(TspNumGlyphs Value) {
  FNumGlyphs = Value;
  Repaint();
}

void TspSkinButton::SetMargin(Integer Value) {
  // -1 is the lowest value taken; anything below it is ignored without an error.
  if (Value < -1 || Value == FMargin) return;
  FMargin = Value;
  Repaint();
}

void TspSkinButton::SetSpacing(Integer Value) {
  if (Value == FSpacing) return;
  FSpacing = Value;
  Repaint();
}

void TspSkinButton::SetLayout(TspButtonLayout Value) {
  if (Value == FLayout) return;
  FLayout = Value;
  Repaint();
}

void TspSkinButton::SetDefault(Boolean Value) {
  FDefault = Value;
  // Before the window exists there is nothing to announce, because CreateWnd sets FActive from
  // FDefault.
  if (!HandleAllocated() || !FCanFocused || ComponentState().Contains(csDesigning)) return;
  // Every button of the form re-evaluates which one answers Enter now.
  if (TCustomForm* Form = GetParentForm(this))
    Form->Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(Form->ActiveControl()));
}

void TspSkinButton::SetDown(Boolean Value) {
  FDown = Value;
  if (MorphingEnabled()) {
    // A press shows the full look at once with no timer. A release starts from 1 and fades to 0,
    // or stays at 1 while the button is hovered or focused.
    FMorphKf = 1;
    if (Value)
      StopMorph();
    else
      StartMorph();
  }
  Repaint();
  // Only a button going down in a group that must keep one down releases the others. Their
  // SetDown(false) returns at this test, so the calls do not go round in circles.
  if (FGroupIndex == 0 || !FDown || FAllowAllUp || !Parent()) return;
  for (Integer I = 0; I < Parent()->ControlCount(); ++I) {
    auto* Other = dynamic_cast<TspSkinButton*>(Parent()->Controls(I));
    if (Other && Other != this && Other->FGroupIndex == FGroupIndex && Other->FDown) Other->SetDown(false);
  }
}

void TspSkinButton::RefreshButton() {
  FMouseIn = false;
  // Cleared directly, since SetDown(false) would start a fade from the full look.
  FDown = false;
  if (MorphingEnabled()) FMorphKf = 0;
  if (SkinEffectsEnabled()) StopAnimate();
  Repaint();
}

void TspSkinButton::Notification(TComponent* AComponent, TOperation Operation) {
  TspSkinCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FImageList) FImageList = nullptr;
  if (AComponent == FSkinImagesMenu) FSkinImagesMenu = nullptr;
}

// --- conditions ------------------------------------------------------------------------

Boolean TspSkinButton::SkinEffectsEnabled() const { return FSD && !FSD->Empty && FSD->EnableSkinEffects(); }

Boolean TspSkinButton::MorphingEnabled() const { return SkinEffectsEnabled() && Morphing; }

Boolean TspSkinButton::IsFocused() { return FCanFocused && Focused(); }

void TspSkinButton::ReDraw() {
  if (MorphingEnabled() && FIndex != -1)
    StartMorph();
  else
    Repaint();
}

// --- click -----------------------------------------------------------------------------

void TspSkinButton::ButtonClick() {
  // The result is set before the handler runs, so the handler can still change it, for instance to
  // keep a modal form open.
  if (FCanFocused)
    if (TCustomForm* Form = GetParentForm(this)) Form->SetModalResult(FModalResult);
  // Handlers cannot be compared with the action's, so the button's own, when set, runs instead.
  if (OnClick) {
    OnClick(this);
    return;
  }
  if (ActionLink() && Action() && !ComponentState().Contains(csDesigning)) ActionLink()->Execute(this);
}

void TspSkinButton::Click() {
  // With an action set the inherited click is skipped, because ButtonClick executes the action
  // link itself.
  if (!Action()) TspSkinCustomControl::Click();
}

void TspSkinButton::ActionChange(TObject* Sender) {
  TspSkinCustomControl::ActionChange(Sender);
  if (GlyphFromAction(Sender, FGlyph.get())) Repaint();
}

// --- mouse -----------------------------------------------------------------------------

void TspSkinButton::CMMouseEnter(TWMNoParams& Message) {
  TspSkinCustomControl::CMMouseEnter(Message);
  if (ComponentState().Contains(csDesigning)) return;
  FMouseIn = true;
  // A grouped button keeps its look while down, and a plain one while it is focused and up, since
  // the focus already gives it the active look.
  const bool LookChanges = FGroupIndex != 0 ? !FDown : !(IsFocused() && !FDown);
  if (LookChanges) {
    if (FDown) {
      // The pointer has come back with the button still held, so the pressed look returns at once,
      // without a fade.
      if (MorphingEnabled()) FMorphKf = 1;
      Repaint();
    } else {
      StartAnimate(true);
      ReDraw();
    }
  }
  // Repeating pauses while the pointer is outside and goes on when it returns.
  if (FDown && FRepeatMode && FGroupIndex == 0) StartRepeat();
  // Posted, so the glow appears only after the current message is done; the test keeps a hover
  // from creating the window.
  if (HandleAllocated()) PostMessage(Handle(), WM_SKINBUTTON_SHOW_GLOW, 0, 0);
}

void TspSkinButton::CMMouseLeave(TWMNoParams& Message) {
  TspSkinCustomControl::CMMouseLeave(Message);
  if (ComponentState().Contains(csDesigning)) return;
  // A default button that answers Enter keeps its active look.
  if (!(FCanFocused && FDefault && FActive && !Focused())) FMouseIn = false;
  const bool LookChanges = FGroupIndex != 0 ? !FDown : !(IsFocused() && !FDown);
  if (LookChanges) {
    StartAnimate(false);
    ReDraw();
  }
  if (FDown && FRepeatMode && FGroupIndex == 0) StopRepeat();
  if (HandleAllocated()) PostMessage(Handle(), WM_SKINBUTTON_HIDE_GLOW, 0, 0);
}

void TspSkinButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TspSkinCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  StopAnimate();
  FMouseDown = true;
  if (!FDown) {
    FMouseIn = true;
    SetDown(true);
    // A repeating button clicks from its timer, a grouped one on the press, and a plain one waits
    // for the release.
    if (FRepeatMode && FGroupIndex == 0)
      StartRepeat();
    else if (FGroupIndex != 0)
      ButtonClick();
    FAllowAllUpCheck = false;
  } else if (FGroupIndex != 0) {
    // Remembers that the press found the button already down. The first press leaves this false,
    // so its own release does not lift the button; a second press sets it, and that release may.
    FAllowAllUpCheck = true;
  }
}

void TspSkinButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (Button == mbLeft) {
    FMouseDown = false;
    const TRect R = ClientRect();
    const bool Over = PtInRect(&R, Point(X, Y));
    if (FGroupIndex == 0) {
      if (Over) {
        // Read before SetDown clears it: a press already cancelled, as by a loss of focus, must
        // not click.
        const bool WasDown = FDown;
        SetDown(false);
        StopRepeat();
        if (WasDown) ButtonClick();
      } else {
        // Releasing outside drops the press without a click.
        FDown = false;
        StopRepeat();
      }
    } else if (FDown && FAllowAllUp && FAllowAllUpCheck && Over) {
      SetDown(false);
      ButtonClick();
    }
  }
  // The click may have hidden the button or destroyed its window, so the inherited part runs only
  // if both are still there.
  if (HandleAllocated() && Visible()) TspSkinCustomControl::MouseUp(Button, Shift, X, Y);
}

// --- keyboard and focus ----------------------------------------------------------------

void TspSkinButton::WndProc(TMessage& Message) {
  if (FCanFocused) {
    if (DropClickWhileFocusing(this, Message, FClicksDisabled)) return;
    switch (Message.Msg) {
      case WM_KEYDOWN:
        if (Message.WParam == VK_SPACE && FSpaceSupport) {
          SetDown(true);
          // Windows repeats the key-down while the key is held, and the key-up clicks once more:
          // three key-downs give four clicks.
          if (FRepeatMode) ButtonClick();
        } else if (Message.WParam == VK_RETURN) {
          ButtonClick();
        }
        break;
      case WM_KEYUP:
        if (Message.WParam == VK_SPACE && FSpaceSupport) {
          SetDown(false);
          ButtonClick();
        }
        break;
      default:
        break;
    }
  }
  TspSkinCustomControl::WndProc(Message);
}

void TspSkinButton::CMDialogKey(TCMDialogKey& Message) {
  const Word Key = Message.CharCode();
  // The form offers Enter to its controls wherever the focus is, and FActive picks the button that
  // answers.
  if (Key == VK_RETURN && FActive && Enabled()) {
    ButtonClick();
    Message.Result() = 1;
    return;
  }
  if (Key == VK_ESCAPE && FCancel && FCanFocused && CanFocus()) {
    const TShiftState S = KeyDataToShiftState(Message.KeyData());
    // Only a bare Escape cancels; with Shift, Ctrl or Alt the key goes on to the inherited
    // handling.
    if (!S.Contains(ssShift) && !S.Contains(ssCtrl) && !S.Contains(ssAlt)) {
      ButtonClick();
      Message.Result() = 1;
      return;
    }
  }
  TspSkinCustomControl::CMDialogKey(Message);
}

void TspSkinButton::CMDialogChar(TCMDialogChar& Message) {
  if (IsAccel(Message.CharCode(), Caption()) && CanFocus() && FCanFocused) {
    // The focus moves first, so the control being left finishes its exit handling before the click
    // runs.
    SetFocus();
    ButtonClick();
    Message.Result() = 1;
    return;
  }
  TspSkinCustomControl::CMDialogChar(Message);
}

void TspSkinButton::CreateWnd() {
  TspSkinCustomControl::CreateWnd();
  // Until the first focus change the default button is the one that answers Enter.
  FActive = FDefault;
}

void TspSkinButton::CMFocusChanged(TCMFocusChanged& Message) {
  TControl* Sender = Message.Sender();
  auto* SenderButton = dynamic_cast<TspSkinButton*>(Sender);
  // A focused skin button takes Enter over from the default one, and any other control gives it
  // back: focus on a second button clears FActive on the default, focus on an edit box sets it
  // again.
  FActive = SenderButton ? Sender == this : FDefault;
  if (FCanFocused && FDefault) {
    if (SenderButton && SenderButton != this) {
      FMouseIn = false;
      ReDraw();
    } else if (!SenderButton) {
      // Here the flag stands for the active look, not for the pointer; CMMouseLeave keeps it set
      // for the same reason.
      FMouseIn = true;
      if (MorphingEnabled()) FMorphKf = 1;
      Repaint();
    }
  }
  TspSkinCustomControl::CMFocusChanged(Message);
}

void TspSkinButton::CMEnabledChanged(TWMNoParams& Message) {
  TspSkinCustomControl::CMEnabledChanged(Message);
  if (MorphingEnabled()) {
    // Stopped before the reset, or a pending tick could move the value off 0 again.
    StopMorph();
    FMorphKf = 0;
  }
  FMouseIn = false;
  Repaint();
}

void TspSkinButton::CMTextChanged(TWMNoParams& Message) {
  TspSkinCustomControl::CMTextChanged(Message);
  if (FIndex != -1 || ComponentState().Contains(csDesigning) || FDrawDefault) Repaint();
}

void TspSkinButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND:
      // An erase from outside a paint brings a DC that wants the button's picture, so it is drawn
      // there. During WM_PAINT the paint itself supplies it.
      if (!FromWMPaint && Message.WParam) {
        auto C = CreateOwned<TCanvas>();
        C->SetHandle(reinterpret_cast<HDC>(Message.WParam));
        PaintButton(C.get());
        C->SetHandle(nullptr);
      }
      Message.Result = 1;
      return;
    case WM_SETFOCUS:
      TspSkinCustomControl::Dispatch(Message);
      if (FCanFocused) {
        StartAnimate(true);
        ReDraw();
      }
      return;
    case WM_KILLFOCUS:
      StopRepeat();
      // Losing the focus cancels a press, so a mouse release that comes later finds the button up
      // and does not click.
      if (FGroupIndex == 0 && FDown) FDown = false;
      TspSkinCustomControl::Dispatch(Message);
      if (FCanFocused) {
        StartAnimate(false);
        if (MorphingEnabled() && FIndex != -1)
          StartMorph();
        else
          Invalidate();
      }
      return;
    case WM_SKINBUTTON_SHOW_GLOW:
      ShowLayer();
      return;
    case WM_SKINBUTTON_HIDE_GLOW:
      HideLayer();
      return;
    default:
      TspSkinCustomControl::Dispatch(Message);
  }
}

// --- timers ----------------------------------------------------------------------------

void TspSkinButton::StartMorph() {
  // A running timer is kept. DoMorphing works out its target anew at each tick, so a change of
  // hover midway simply reverses the fade.
  if (!MorphTimer) MorphTimer = StartButtonTimer(20, [this] { DoMorphing(); });
}

void TspSkinButton::StopMorph() { MorphTimer.reset(); }

void TspSkinButton::DoMorphing() {
  const Double Target = (FMouseIn || IsFocused()) ? 1 : 0;
  if (FIndex == -1 || !MorphingEnabled()) {
    // Without a skin or morphing there is nothing to fade through, so the value jumps to its end.
    FMorphKf = Target;
    StopMorph();
    return;
  }
  if (!StepMorph(FMorphKf, Target)) StopMorph();
  Repaint();
}

void TspSkinButton::StartAnimate(Boolean Forward) {
  // A strip of no frames (a damaged skin) is not animated: cutting it would divide by zero.
  if (FIndex == -1 || !SkinEffectsEnabled() || IsRectEmpty(&AnimateSkinRect) || FrameCount <= 0) return;
  // Must come before the frame is chosen, as it sets CurrentFrame to 0.
  StopAnimate();
  AnimateInc = Forward;
  // Frames count from 1: with 5 of them a forward run starts at 1 and a backward run at 5.
  CurrentFrame = Forward ? 1 : FrameCount;
  AnimateTimer = StartButtonTimer(AnimateInterval, [this] { DoAnimate(); });
}

void TspSkinButton::StopAnimate() {
  // 0 lies outside the range GetSkinData accepts, so the next paint shows the plain pictures
  // again.
  CurrentFrame = 0;
  AnimateTimer.reset();
}

void TspSkinButton::DoAnimate() {
  Boolean Changed = false;
  const Boolean More = StepAnimation(CurrentFrame, AnimateInc, FrameCount, Changed);
  if (Changed) Repaint();
  if (!More) StopAnimate();
}

void TspSkinButton::StartRepeat() {
  // The assignment replaces a timer that is still running, so there is at most one.
  RepeatTimer = StartRepeatTimer(FRepeatInterval, [this] { ButtonClick(); });
}

void TspSkinButton::StopRepeat() { RepeatTimer.reset(); }

// --- skin ------------------------------------------------------------------------------

void TspSkinButton::GetSkinData() {
  TspSkinCustomControl::GetSkinData();
  if (FIndex == -1) {
    Morphing = false;
    // An empty rectangle keeps StartAnimate from running without a descriptor.
    AnimateSkinRect = TRect{};
    return;
  }
  if (auto* D = dynamic_cast<TspDataSkinButtonControl*>(FSD->CtrlList.Items(FIndex))) {
    if (!FUseSkinSize && D->MaskPictureIndex != -1) MaskPicture = nullptr;
    CopyButtonLook(*D);
  }
  // While a frame animation runs, every paint shows its current frame.
  if (SkinEffectsEnabled() && AnimateTimer && FrameCount > 0 && CurrentFrame >= 1 && CurrentFrame <= FrameCount) {
    // A forward run plays in place of the active picture and a backward one in place of the normal
    // picture.
    if (AnimateInc)
      ActiveSkinRect = AnimationFrameRect(CurrentFrame, SkinRect);
    else
      SkinRect = AnimationFrameRect(CurrentFrame, SkinRect);
  }
}

void TspSkinButton::CalcSize(Integer& AWidth, Integer& AHeight) {
  if (FUseSkinSize || ResizeMode == 1) {
    TspSkinCustomControl::CalcSize(AWidth, AHeight);
    return;
  }
  // The client area takes up the whole difference in size, so the borders keep theirs: a skin 75
  // wide with a client right of 70 gives 95 on a button 100 wide.
  NewClRect = ClRect;
  NewClRect.Right += AWidth - RectWidth(SkinRect);
  NewClRect.Bottom += AHeight - RectHeight(SkinRect);
}

void TspSkinButton::ChangeSkinData() {
  // Both stop before the new skin is read, as the running frame belongs to the old strip.
  StopMorph();
  StopAnimate();
  FMorphKf = 0;
  TspSkinCustomControl::ChangeSkinData();
  // A button already hovered or focused takes on the new skin's full active look without fading
  // in.
  if (MorphingEnabled() && FIndex != -1 && (IsFocused() || FMouseIn)) FMorphKf = 1;
  if (FMouseIn && HandleAllocated()) PostMessage(Handle(), WM_SKINBUTTON_SHOW_GLOW, 0, 0);
}

void TspSkinButton::BeforeChangeSkinData() {
  TspSkinCustomControl::BeforeChangeSkinData();
  // Calls the layer itself, since HideLayer asks GlowAllowed first, and a skin being emptied could
  // refuse and leave the glow on screen.
  if (FLayerManager->IsVisible) FLayerManager->Hide();
}

// --- glow ------------------------------------------------------------------------------

Boolean TspSkinButton::GlowAllowed() {
  if (!FSD || FSD->Empty || !IsWin2000OrLater()) return false;
  if (!FSD->ShowButtonGlowFrames() && !FAlwaysShowGlowFrame) return false;
  if (GlowLayerPictureIndex == -1) return false;
  // Mode 2 counts only with the skin's own size, because its picture is widened but never made
  // taller.
  return ResizeMode == 0 || ResizeMode == 1 || (ResizeMode == 2 && FUseSkinSize);
}

// On success GP and MP point either at the skin's own pictures or into G and M, so the caller must
// keep G and M alive while it uses them.
Boolean TspSkinButton::GlowPictures(TOwned<TBitmap>& G, TOwned<TBitmap>& M, TBitmap*& GP, TBitmap*& MP) {
  TBitmap* SG = SkinActivePicture(FSD, GlowLayerPictureIndex);
  TBitmap* SM = SkinActivePicture(FSD, GlowLayerMaskPictureIndex);
  // A glow whose picture or mask the skin lacks has no opacity to show with: none shows.
  if (!SG || !SM) return false;
  // The glow grows by as much as the button does: a skin 75 wide on a button 100 wide turns a
  // picture of 95 into 120, which keeps the same 20 pixels around it.
  const Integer DW = Width() - RectWidth(SkinRect), DH = Height() - RectHeight(SkinRect);
  // Stretches (mode 1) or widens (mode 2) one picture to the button's size.
  auto Fit = [&](TBitmap* Src) {
    auto Out = CreateOwned<TBitmap>();
    const Integer W = Src->Width(), H = Src->Height();
    if (ResizeMode == 1) {
      Out->SetSize(W + DW, H + DH);
      CreateStretchSkinImage(Out.get(), Src, Rect(0, 0, W, H),
                             Rect(GlowLayerOffsetLeft, GlowLayerOffsetTop, W - GlowLayerOffsetRight,
                                  H - GlowLayerOffsetBottom),
                             true);
    } else {
      CreateHSkinImage(GlowLayerOffsetLeft, GlowLayerOffsetRight, Out.get(), Src, Rect(0, 0, W, H), W + DW, H,
                       true);
    }
    return Out;
  };
  if (ResizeMode == 0) {
    GP = SG;
    MP = SM;
    return true;
  }
  G = Fit(SG);
  M = Fit(SM);
  GP = G.get();
  MP = M.get();
  return true;
}

void TspSkinButton::ShowLayer() {
  if (!GlowAllowed()) return;
  TCustomForm* Form = GetParentForm(this);
  // A glow over a form that stays on top has to be topmost too, or the form would cover it.
  FLayerManager->TopMostMode = Form && Form->FormStyle() == fsStayOnTop;
  TOwned<TBitmap> G, M;
  TBitmap* GP = nullptr;
  TBitmap* MP = nullptr;
  if (!GlowPictures(G, M, GP, MP)) return;
  const TPoint P = ClientToScreen(Point(0, 0));
  // The offsets are subtracted so that the glow can start above and left of the button: an offset
  // of 10 puts it at 190 for a button at 200.
  FLayerManager->Show(P.X - GlowLayerShowOffsetX, P.Y - GlowLayerShowOffsetY, GP, MP, GlowLayerAlphaBlendValue);
}

void TspSkinButton::HideLayer() {
  if (GlowAllowed()) FLayerManager->Hide();
}

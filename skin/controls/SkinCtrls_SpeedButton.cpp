// The windowless speed button: state, pointer, groups, repeat, morphing, animation, the
// flat resting look and the pictures it takes from a parent tool bar.
#include "platform/win/WindowManager.h"
#include "skin/controls/SkinCtrls.h"
#include "skin/forms/SkinMenus.h"

// Starts opaque and captures the mouse, so a press that leaves the button still ends in its own
// MouseUp. SetFlat later switches csOpaque.
TspSkinSpeedButton::TspSkinSpeedButton(TComponent* AOwner) : TspGraphicSkinCustomControl(AOwner) {
  ControlStyle = TControlStyle{csCaptureMouse, csOpaque, csDoubleClicks};
  FSkinDataName = "toolbutton";
  FGlyph = std::make_unique<TBitmap>();
  SetBounds(Left(), Top(), 25, 25);
}

// The timer callbacks capture this, so all three timers go before the members they use.
TspSkinSpeedButton::~TspSkinSpeedButton() {
  StopRepeat();
  StopAnimate();
  StopMorph();
}

// --- properties ------------------------------------------------------------------------

void TspSkinSpeedButton::SetImageList(TCustomImageList* Value) {
  // The list is borrowed, not owned: FreeNotification makes its destruction reach Notification,
  // which clears the pointer.
  FButtonImages = Value;
  if (Value) Value->FreeNotification(this);
}

// The index matters only when a list can supply the picture, either a parent tool bar's or the
// button's own; otherwise no repaint is needed.
void TspSkinSpeedButton::SetImageIndex(Integer Value) {
  FImageIndex = Value;
  if (dynamic_cast<TspSkinToolBar*>(Parent()) || FButtonImages) Repaint();
}

void TspSkinSpeedButton::SetFlat(Boolean Value) {
  FFlat = Value;
  // A flat button at rest paints only its content, with no face behind it, so it must not claim to
  // cover its whole rectangle.
  if (Value)
    ControlStyle.Exclude(csOpaque);
  else
    ControlStyle.Include(csOpaque);
  Repaint();
}

void TspSkinSpeedButton::SetShowCaption(Boolean Value) {
  if (FShowCaption == Value) return;
  FShowCaption = Value;
  // Both widths must be set for the swap. With 80 and 25, hiding the caption narrows the button to
  // 25; if either is 0 the width stays and only the picture is redrawn.
  if (FWidthWithCaption > 0 && FWidthWithoutCaption > 0)
    SetWidth(Value ? FWidthWithCaption : FWidthWithoutCaption);
  else
    Repaint();
}

void TspSkinSpeedButton::SetGlyph(TBitmap* Value) {
  FGlyph->Assign(Value);
  Repaint();
}

void TspSkinSpeedButton::SetNumGlyphs(TspNumGlyphs Value) {
  FNumGlyphs = Value;
  Repaint();
}

void TspSkinSpeedButton::SetMargin(Integer Value) {
  // -1 is the lowest margin accepted; anything below it is ignored without an error.
  if (Value < -1 || Value == FMargin) return;
  FMargin = Value;
  Repaint();
}

void TspSkinSpeedButton::SetSpacing(Integer Value) {
  if (Value == FSpacing) return;
  FSpacing = Value;
  Repaint();
}

void TspSkinSpeedButton::SetLayout(TspButtonLayout Value) {
  if (Value == FLayout) return;
  FLayout = Value;
  Repaint();
}

// Sets the state, settles the morph and then keeps the group exclusive. Siblings are released only
// when this button goes down in a nonzero group with FAllowAllUp false and a parent to search.
void TspSkinSpeedButton::SetDown(Boolean Value) {
  FDown = Value;
  if (MorphingEnabled()) {
    // The pressed look counts as fully hot. Going down freezes there; coming up starts the timer
    // at 1, which then moves toward 1 or 0 depending on FMouseIn.
    FMorphKf = 1;
    if (Value)
      StopMorph();
    else
      StartMorph();
  }
  Repaint();
  if (FGroupIndex == 0 || !FDown || FAllowAllUp || !Parent()) return;
  for (Integer I = 0; I < Parent()->ControlCount(); ++I) {
    auto* Other = dynamic_cast<TspSkinSpeedButton*>(Parent()->Controls(I));
    // The nested call has FDown false, so it returns before its own loop and the release goes one
    // level deep.
    if (Other && Other != this && Other->FGroupIndex == FGroupIndex && Other->FDown) Other->SetDown(false);
  }
}

// Returns to rest by writing the fields directly: going through SetDown would start a morph from 1
// instead of ending at 0.
void TspSkinSpeedButton::RefreshButton() {
  FMouseIn = false;
  FDown = false;
  if (MorphingEnabled()) FMorphKf = 0;
  if (SkinEffectsEnabled()) StopAnimate();
  Repaint();
}

void TspSkinSpeedButton::Notification(TComponent* AComponent, TOperation Operation) {
  TspGraphicSkinCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Both pointers are read while painting, so they are dropped as soon as the component they refer
  // to is removed.
  if (AComponent == FButtonImages) FButtonImages = nullptr;
  if (AComponent == FSkinImagesMenu) FSkinImagesMenu = nullptr;
}

Boolean TspSkinSpeedButton::SkinEffectsEnabled() const { return FSD && !FSD->Empty && FSD->EnableSkinEffects(); }

Boolean TspSkinSpeedButton::MorphingEnabled() const { return SkinEffectsEnabled() && Morphing; }

// An ungrouped button looks pressed only while the pointer is over it, so dragging off shows that
// letting go will not click. A grouped one looks pressed for as long as it is down.
Boolean TspSkinSpeedButton::ShowsPressed() const { return FDown && ((FMouseIn && FGroupIndex == 0) || FGroupIndex != 0); }

void TspSkinSpeedButton::ReDraw() {
  // The morph timer repaints on each tick, so a direct repaint is needed only when no morph can
  // run.
  if (MorphingEnabled() && FIndex != -1)
    StartMorph();
  else
    Repaint();
}

// --- click and pointer -----------------------------------------------------------------

// The control's own OnClick, else the linked action.
void TspSkinSpeedButton::ButtonClick() { TspGraphicSkinCustomControl::Click(); }

void TspSkinSpeedButton::ActionChange(TObject* Sender) {
  TspGraphicSkinCustomControl::ActionChange(Sender);
  if (GlyphFromAction(Sender, FGlyph.get())) Repaint();
}

void TspSkinSpeedButton::CMMouseEnter(TWMNoParams& Message) {
  TspGraphicSkinCustomControl::CMMouseEnter(Message);
  if (ComponentState().Contains(csDesigning)) return;
  FMouseIn = true;
  // A grouped button that is down keeps its pressed look, so the pointer changes nothing there.
  if (Enabled() && (FGroupIndex == 0 || !FDown)) {
    // The pointer has come back during a press: the pressed picture returns at once, without a
    // fade or frames.
    if (FDown) {
      if (MorphingEnabled()) FMorphKf = 1;
      Repaint();
    } else {
      StartAnimate(true);
      ReDraw();
    }
  }
  // Repeating pauses while the held button is left and resumes here; CMMouseLeave does the
  // stopping.
  if (FDown && FRepeatMode && FGroupIndex == 0) StartRepeat();
}

void TspSkinSpeedButton::CMMouseLeave(TWMNoParams& Message) {
  TspGraphicSkinCustomControl::CMMouseLeave(Message);
  if (ComponentState().Contains(csDesigning)) return;
  FMouseIn = false;
  if (Enabled() && (FGroupIndex == 0 || !FDown)) {
    StartAnimate(false);
    ReDraw();
  }
  if (FDown && FRepeatMode && FGroupIndex == 0) StopRepeat();
}

// The moment of the click depends on the kind of button: a grouped one clicks here on going down,
// a repeating one from its timer, and a plain one in MouseUp.
void TspSkinSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TspGraphicSkinCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  // A running animation would go on replacing the skin rectangles in GetSkinData during the press.
  StopAnimate();
  FMouseDown = true;
  if (!FDown) {
    // Set before SetDown repaints, because ShowsPressed needs it for an ungrouped button.
    FMouseIn = true;
    SetDown(true);
    if (FRepeatMode && FGroupIndex == 0)
      StartRepeat();
    else if (FGroupIndex != 0)
      ButtonClick();
    // Tells the release that this same press put the button down. With FAllowAllUp, the first
    // click leaves it down; the second press finds it down, sets the flag to true, and its release
    // over the button raises it.
    FAllowAllUpCheck = false;
  } else if (FGroupIndex != 0) {
    FAllowAllUpCheck = true;
  }
}

void TspSkinSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (Button == mbLeft) {
    FMouseDown = false;
    const TRect R = ClientRect();
    const bool Over = PtInRect(&R, Point(X, Y));
    if (FGroupIndex == 0) {
      if (Over) {
        // Read before SetDown clears it, since the click depends on a press that began on this
        // button.
        const bool WasDown = FDown;
        SetDown(false);
        // The timer stops before the click, so no repeat can fire while the handler runs. A
        // repeating button also gets this click on release.
        StopRepeat();
        if (WasDown) ButtonClick();
      } else {
        // Released outside: the press is abandoned and nothing is clicked.
        FDown = false;
        StopRepeat();
      }
    } else if (FDown && FAllowAllUp && FAllowAllUpCheck && Over) {
      SetDown(false);
      ButtonClick();
    }
  }
  TspGraphicSkinCustomControl::MouseUp(Button, Shift, X, Y);
}

void TspSkinSpeedButton::CMDialogChar(TCMDialogChar& Message) {
  TWinControl* P = Parent();
  // A windowless control has no window of its own to test, so the parent's stands for it.
  // HandleAllocated comes first because asking for Handle could create the window.
  const bool ParentShowing = P && P->HandleAllocated() && IsWindowVisible(P->Handle());
  if (IsAccel(Message.CharCode(), Caption()) && Enabled() && Visible() && ParentShowing) {
    ButtonClick();
    // A nonzero result marks the accelerator as handled and ends the search for another taker.
    Message.Result() = 1;
    return;
  }
  TspGraphicSkinCustomControl::CMDialogChar(Message);
}

void TspSkinSpeedButton::CMEnabledChanged(TWMNoParams& Message) {
  TspGraphicSkinCustomControl::CMEnabledChanged(Message);
  // No fade may carry on across the change, so the morph is put at its resting end.
  if (MorphingEnabled()) {
    StopMorph();
    FMorphKf = 0;
  }
  // The button starts again as not hovered; the next CMMouseEnter makes it hot.
  FMouseIn = false;
  Repaint();
}

void TspSkinSpeedButton::CMTextChanged(TWMNoParams& Message) {
  TspGraphicSkinCustomControl::CMTextChanged(Message);
  // The caption needs redrawing when a skin is found, in the designer or when default drawing is
  // on.
  if (FIndex != -1 || ComponentState().Contains(csDesigning) || FDrawDefault) Repaint();
}

void TspSkinSpeedButton::Dispatch(TMessage& Message) { TspGraphicSkinCustomControl::Dispatch(Message); }

// --- timers ----------------------------------------------------------------------------

void TspSkinSpeedButton::StartMorph() {
  // A running timer is kept: DoMorphing reads FMouseIn on each tick, so a change of direction
  // needs no restart and the fade turns round where it is.
  if (!MorphTimer) MorphTimer = StartButtonTimer(20, [this] { DoMorphing(); });
}

void TspSkinSpeedButton::StopMorph() { MorphTimer.reset(); }

// One tick toward 1 when hovered or 0 when not. If the skin or its effects have gone since the
// timer started, the value jumps to its target and the timer ends.
void TspSkinSpeedButton::DoMorphing() {
  const Double Target = FMouseIn ? 1 : 0;
  if (FIndex == -1 || !MorphingEnabled()) {
    FMorphKf = Target;
    StopMorph();
    return;
  }
  // The repaint follows the last step too, so the end state reaches the screen.
  if (!StepMorph(FMorphKf, Target)) StopMorph();
  Repaint();
}

// Plays the skin's frames forward on enter and backward on leave. Flat buttons, missing skins,
// disabled effects and skins without frames are left to ReDraw.
void TspSkinSpeedButton::StartAnimate(Boolean Forward) {
  if (FFlat || FIndex == -1 || !SkinEffectsEnabled() || IsRectEmpty(&AnimateSkinRect) || FrameCount <= 0) return;
  // StopAnimate zeroes CurrentFrame, so it has to run before the first frame is chosen. With 5
  // frames, forward starts at 1 and backward at 5.
  StopAnimate();
  AnimateInc = Forward;
  CurrentFrame = Forward ? 1 : FrameCount;
  AnimateTimer = StartButtonTimer(AnimateInterval, [this] { DoAnimate(); });
}

void TspSkinSpeedButton::StopAnimate() {
  CurrentFrame = 0;
  AnimateTimer.reset();
}

void TspSkinSpeedButton::DoAnimate() {
  Boolean Changed = false;
  const Boolean More = StepAnimation(CurrentFrame, AnimateInc, FrameCount, Changed);
  if (Changed) Repaint();
  if (!More) StopAnimate();
}

// Assigning the new timer drops any earlier one, so a second start does not double the clicks.
void TspSkinSpeedButton::StartRepeat() {
  RepeatTimer = StartRepeatTimer(FRepeatInterval, [this] { ButtonClick(); });
}

void TspSkinSpeedButton::StopRepeat() { RepeatTimer.reset(); }

// --- skin ------------------------------------------------------------------------------

void TspSkinSpeedButton::GetSkinData() {
  TspGraphicSkinCustomControl::GetSkinData();
  if (FIndex == -1) {
    // Without a skin object there are no state pictures to blend, and MorphingEnabled then answers
    // false.
    Morphing = false;
    return;
  }
  if (auto* D = dynamic_cast<TspDataSkinButtonControl*>(FSD->CtrlList.Items(FIndex))) {
    CopyButtonLook(*D);
    // A flat button has no resting face to fade from.
    if (FFlat) Morphing = false;
    if (IsRectEmpty(&MenuMarkerFlatRect)) MenuMarkerFlatRect = MenuMarkerRect;
  }
  if (SkinEffectsEnabled() && AnimateTimer && FrameCount > 0 && CurrentFrame >= 1 && CurrentFrame <= FrameCount) {
    // The frame replaces the rectangle that PaintStateImage is about to pick: the active one while
    // the pointer is over the button, the normal one after it has left.
    if (AnimateInc)
      ActiveSkinRect = AnimationFrameRect(CurrentFrame, SkinRect);
    else
      SkinRect = AnimationFrameRect(CurrentFrame, SkinRect);
  }
}

void TspSkinSpeedButton::CalcSize(Integer& AWidth, Integer& AHeight) {
  if (FUseSkinSize || ResizeMode == 1 || FIndex == -1) {
    TspGraphicSkinCustomControl::CalcSize(AWidth, AHeight);
    return;
  }
  NewClRect = ClRect;
  // The client area grows by as much as the control exceeds its skin picture. With a skin 20 wide,
  // a right edge at 17 and a control 50 wide, it becomes 17 + 30 = 47.
  NewClRect.Right += AWidth - RectWidth(SkinRect);
  NewClRect.Bottom += AHeight - RectHeight(SkinRect);
}

void TspSkinSpeedButton::ChangeSkinData() {
  // Timers stop before the new skin loads, because the running frame and blend belong to the old
  // one.
  StopAnimate();
  StopMorph();
  TspGraphicSkinCustomControl::ChangeSkinData();
  // A button under the pointer is shown fully hot in the new skin rather than fading in again.
  if (MorphingEnabled() && FIndex != -1 && FMouseIn) FMorphKf = 1;
}

// --- painting --------------------------------------------------------------------------

void TspSkinSpeedButton::Paint() {
  if (Width() <= 0 || Height() <= 0) return;
  // Refreshes FIndex and the rectangles first; the choices below depend on them.
  GetSkinData();
  // The bare look is for a flat button without the pointer, but a grouped button that is down
  // keeps its face so its state can be seen.
  const bool Resting = FFlat && !FMouseIn && !(FDown && FGroupIndex != 0);
  if (FIndex == -1) {
    if (ShowsPressed() || !Resting)
      TspGraphicSkinCustomControl::Paint();
    else
      PaintFlat(false);
    return;
  }
  if (Resting) {
    PaintFlat(true);
    return;
  }
  PaintStateImage();
}

void TspSkinSpeedButton::PaintStateImage() {
  if (FIndex == -1) {
    TspGraphicSkinCustomControl::Paint();
    return;
  }
  TRect R = SkinRect;
  Boolean ADown = false, AMouseIn = false;
  // Order decides: disabled wins over pressed, and pressed over hot. If the skin has no disabled
  // picture, a disabled button falls through to the other states.
  if (!Enabled() && !IsRectEmpty(&DisabledSkinRect)) {
    R = DisabledSkinRect;
  } else if (ShowsPressed()) {
    R = DownSkinRect;
    ADown = AMouseIn = true;
  } else if (FMouseIn || (MorphingEnabled() && FMorphKf == 1)) {
    R = ActiveSkinRect;
    AMouseIn = true;
  }
  // Only values strictly between the ends need a blend, for example 0.4; at 0 or 1 one picture is
  // enough.
  const Boolean Morph = MorphingEnabled() && FMorphKf != 0 && FMorphKf != 1 && Enabled();
  const auto Draw = [this](TBitmap* B, const TRect& AR, Boolean D, Boolean M) { DrawButtonImage(B, AR, D, M); };
  PaintStates(this, Canvas(), Draw, Morph, FMorphKf, SkinRect, R, ADown, AMouseIn, FAlphaBlend, FAlphaBlendValue);
}

// Draws content straight on the canvas with no face, so whatever lies behind shows through.
// Skinned tells whether font, colours and area come from the skin or from the defaults.
void TspSkinSpeedButton::PaintFlat(Boolean Skinned) {
  TCanvas* C = Canvas();
  TFont* F = C->Font();
  if (Skinned && FUseSkinFont) {
    F->SetName(FontName);
    F->SetStyle(FontStyle);
    F->SetHeight(FontHeight);
  } else {
    F->Assign(DefaultFont());
  }
  // Set after the branches above because Assign would overwrite it.
  F->SetCharset(ButtonCharset(FSD, DefaultFont()));
  if (!Skinned)
    F->SetColor(Enabled() ? DefaultFont()->Color() : clBtnShadow);
  else if (!Enabled())
    F->SetColor(FSD->SkinColors()->cBtnShadow());
  else
    F->SetColor(FUseSkinFontColor ? FSD->SkinColors()->cBtnText() : DefaultFont()->Color());
  C->Brush()->SetStyle(bsClear);
  const TRect R = Skinned ? NewClRect : ClientRect();
  Boolean DrawContent = true;
  if (OnPaint) OnPaint(this, C, R, FDown, FMouseIn, DrawContent);
  // The resting look passes false for ToolBarHot, so a parent bar's hot images are not used here.
  if (DrawContent) DrawButtonContent(C, R, FDown, FMouseIn, false);
}

void TspSkinSpeedButton::DrawButtonImage(TBitmap* B, TRect R, Boolean ADown, Boolean AMouseIn) {
  TRect TextRect = NewClRect;
  if (!FUseSkinSize && ResizeMode != 1)
    DrawFreeSizeImage(Picture, ResizeMode, ClRect, B, R, TextRect);
  else
    CreateSkinControlImage(B, Picture, R);
  TCanvas* C = B->Canvas();
  // The font is ready before OnPaint, so a handler that draws its own text starts with the one for
  // this state.
  SetButtonFont(C, ADown, AMouseIn);
  Boolean DrawContent = true;
  if (OnPaint) OnPaint(this, C, TextRect, ADown, AMouseIn, DrawContent);
  if (DrawContent) DrawButtonContent(C, TextRect, ADown, AMouseIn, true);
}

void TspSkinSpeedButton::SetButtonFont(TCanvas* C, Boolean ADown, Boolean AMouseIn) {
  SetStateFont(C, FSD, DefaultFont(), FUseSkinFont, FUseSkinFontColor, Enabled(), ADown, AMouseIn);
}

void TspSkinSpeedButton::DrawButtonContent(TCanvas* C, const TRect& R, Boolean ADown, Boolean AMouseIn,
                                           Boolean ToolBarHot, Boolean Shift) {
  // Sources are tried in order: the images menu's selected item, the parent bar's lists, the
  // button's own list and last its glyph. The menu wins even over a glyph the button has.
  TspImagesMenuItem* Sel = FSkinImagesMenu && FUseImagesMenuImage ? FSkinImagesMenu->SelectedItem() : nullptr;
  // An images menu without pictures has none to show: the button's own picture stands in.
  if (Sel && FSkinImagesMenu->Images()) {
    DrawImageAndText(C, R, FMargin, FSpacing, FLayout, FUseImagesMenuCaption ? Sel->Caption() : CaptionToDraw(),
                     Sel->ImageIndex(), FSkinImagesMenu->Images(), false, Enabled(), FDrawColorMarker,
                     FColorMarkerValue);
    return;
  }
  auto* Bar = dynamic_cast<TspSkinToolBar*>(Parent());
  if (FGlyph->Empty() && Bar) {
    TCustomImageList* List = nullptr;
    Boolean ListEnabled = Enabled();
    // A disabled button on a bar without disabled images uses the normal list and is drawn with
    // ListEnabled false, so the greying is left to the drawing call.
    if (Enabled() || !Bar->DisabledImages()) {
      List = ToolBarHot && (ADown || AMouseIn) && Bar->HotImages() ? Bar->HotImages() : Bar->Images();
    } else {
      List = Bar->DisabledImages();
      ListEnabled = true;  // it already is the disabled picture
    }
    // A tool bar without the list asked for has no picture to give: the button's own stands in.
    if (List) {
      DrawImageAndText(C, R, FMargin, FSpacing, FLayout, CaptionToDraw(), FImageIndex, List, false, ListEnabled,
                       FDrawColorMarker, FColorMarkerValue);
      return;
    }
  }
  if (FGlyph->Empty() && FButtonImages) {
    DrawImageAndText(C, R, FMargin, FSpacing, FLayout, CaptionToDraw(), FImageIndex, FButtonImages, Shift, Enabled(),
                     FDrawColorMarker, FColorMarkerValue);
    return;
  }
  // Also reached with an empty glyph, when no list supplied a picture.
  DrawGlyphAndText(C, R, FMargin, FSpacing, FLayout, CaptionToDraw(), FGlyph.get(), FNumGlyphs,
                   GlyphNumber(FNumGlyphs, ADown, AMouseIn, Enabled()), Shift, FDrawColorMarker, FColorMarkerValue);
}

void TspSkinSpeedButton::DrawDefaultImage(TBitmap* B) {
  TspGraphicSkinCustomControl::DrawDefaultImage(B);
  TCanvas* C = B->Canvas();
  // A disabled button's caption is grey whatever its picture comes from, the images menu too.
  SetPlainFont(C, FSD, DefaultFont(), Enabled());
  const TRect R = ClientRect();
  // Pressed is tested before hot, since a pressed ungrouped button is hovered as well.
  DrawPlainFace(C, R, ShowsPressed() ? spfsPressed : FMouseIn ? spfsHot : spfsNormal);
  C->Brush()->SetStyle(bsClear);
  Boolean DrawContent = true;
  if (OnPaint) OnPaint(this, C, R, FDown, FMouseIn, DrawContent);
  if (DrawContent) DrawButtonContent(C, R, FDown, FMouseIn, true);
}

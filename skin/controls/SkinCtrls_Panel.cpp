// The skinned panel: its properties, client rectangle, the painting cases, checked mode
// and roll-up.
#include "skin/controls/SkinCtrls.h"
#include "skin/core/drawing/SPUtils.h"

// Turns the panel's settings into a client rectangle, a choice of painting path and a roll-up
// height. Many setters store a value and call Repaint, adding Realign where AdjustClientRect
// depends on that value. Paint calls GetSkinData first, because its choice of path rests on FIndex
// and the fields copied there; an FIndex of -1 means the default look without a skin. A click on
// the caption goes through MouseUp to SetChecked and SetRollUpState. The latter calls DoRollUp,
// which uses FRealHeight both as the saved height and as the mark of a rolled-up panel.
TspSkinPanel::TspSkinPanel(TComponent* AOwner) : TspSkinCustomControl(AOwner), FGlyph(std::make_unique<TBitmap>()) {
  ControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption,
                               csOpaque,          csDoubleClicks, csReplicatable};
  FSkinDataName = "panel";
  FForceBackground = true;
  NewClRect = TRect{};
  SetBounds(Left(), Top(), 150, 150);
}

void TspSkinPanel::CreateParams(TCreateParams& Params) {
  TspSkinCustomControl::CreateParams(Params);
  // Without these class styles Windows does not invalidate the whole window on a resize, so
  // SetBounds asks for the repaint itself in the default look.
  Params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
}

void TspSkinPanel::Notification(TComponent* AComponent, TOperation Operation) {
  TspSkinCustomControl::Notification(AComponent, Operation);
  // The image list belongs to someone else and may be destroyed first; clearing the pointer here
  // makes HasListImage fall back to the glyph instead of reading a dead object.
  if (Operation == opRemove && AComponent == FCaptionImageList) FCaptionImageList = nullptr;
}

void TspSkinPanel::SetRibbonStyle(Boolean Value) {
  if (FRibbonStyle == Value) return;
  FRibbonStyle = Value;
  Repaint();
}

void TspSkinPanel::SetImagePosition(TspImagePosition Value) {
  if (FImagePosition == Value) return;
  FImagePosition = Value;
  Repaint();
}

void TspSkinPanel::SetTransparentMode(Boolean Value) {
  if (FTransparentMode == Value) return;
  FTransparentMode = Value;
  Repaint();
  // While a form is loading or being designed, the children are left alone.
  if (!ComponentState().Contains(csDesigning) && !ComponentState().Contains(csLoading)) CheckControlsBackground();
}

void TspSkinPanel::SetCaptionImageList(TCustomImageList* Value) {
  FCaptionImageList = Value;
  // Asks the list to report its destruction, which arrives in Notification as opRemove even when
  // the list has another owner.
  if (Value) Value->FreeNotification(this);
}

void TspSkinPanel::SetCaptionImageIndex(Integer Value) {
  if (FCaptionImageIndex == Value) return;
  FCaptionImageIndex = Value;
  Repaint();
}

void TspSkinPanel::SetCheckedMode(Boolean Value) {
  FCheckedMode = Value;
  Repaint();
}

// There is no test for an unchanged value, so OnChecked fires on each call, also when the state
// stays the same. The handler runs last and finds the child controls already enabled or disabled.
void TspSkinPanel::SetChecked(Boolean Value) {
  FChecked = Value;
  if (FCheckedMode) Repaint();
  if (FAutoEnabledControls && FCheckedMode)
    for (Integer I = 0; I < ControlCount(); ++I) Controls(I)->SetEnabled(FChecked);
  if (OnChecked) OnChecked(this);
}

void TspSkinPanel::SetGlyph(TBitmap* Value) {
  // The picture is assigned into the bitmap the panel already owns; the caller keeps ownership of
  // Value.
  FGlyph->Assign(Value);
  Repaint();
}

void TspSkinPanel::SetNumGlyphs(TspSkinPanelNumGlyphs Value) {
  FNumGlyphs = Value;
  Repaint();
}

void TspSkinPanel::SetSpacing(Integer Value) {
  FSpacing = Value;
  Repaint();
}

void TspSkinPanel::SetDefaultAlignment(TAlignment Value) {
  FDefaultAlignment = Value;
  if (FIndex == -1 && FCaptionMode) Repaint();
}

void TspSkinPanel::SetDefaultCaptionHeight(Integer Value) {
  FDefaultCaptionHeight = Value;
  if (FIndex == -1 && FCaptionMode) {
    Repaint();
    // The caption height is taken off the client area in AdjustClientRect, so aligned children
    // have to be placed again.
    Realign();
  }
}

void TspSkinPanel::SetBorderStyle(TspSkinBorderStyle Value) {
  FBorderStyle = Value;
  if (FIndex == -1) {
    Repaint();
    Realign();
  }
}

void TspSkinPanel::SetCaptionMode(Boolean Value) {
  FCaptionMode = Value;
  Repaint();
  Realign();
}

void TspSkinPanel::SetRollUpMode(Boolean Value) {
  FRollUpMode = Value;
  if (FIndex == -1 && FCaptionMode) Repaint();
}

void TspSkinPanel::SetAlphaBlend(Boolean Value) {
  FAlphaBlend = Value;
  Repaint();
}

void TspSkinPanel::SetAlphaBlendValue(Byte Value) {
  FAlphaBlendValue = Value;
  Repaint();
}

void TspSkinPanel::SetRollUpState(Boolean Value) {
  if (FRollUpState == Value) return;
  TSizeConstraints* K = Constraints();
  if (FRollUpMode) {
    // The size limits are saved and then set to 0, which means no limit. With a MinHeight of 100
    // still in force, DoRollUp could not shrink the panel to a caption of about 20 pixels.
    FCMaxWidth = K->MaxWidth();
    FCMinWidth = K->MinWidth();
    FCMaxHeight = K->MaxHeight();
    FCMinHeight = K->MinHeight();
    K->SetMaxWidth(0);
    K->SetMinWidth(0);
    K->SetMaxHeight(0);
    K->SetMinHeight(0);
    // Set before DoRollUp because the height change can repaint the panel, and the arrow's
    // direction is read from this field.
    FRollUpState = Value;
    DoRollUp(FRollUpState);
    if (OnChangeRollUpState) OnChangeRollUpState(this);
  } else {
    K->SetMaxWidth(FCMaxWidth);
    K->SetMinWidth(FCMinWidth);
    K->SetMaxHeight(FCMaxHeight);
    K->SetMinHeight(FCMinHeight);
    FRollUpState = false;
  }
}

// An FRealHeight of -1 means the panel is open; another value is the height to return to. The two
// tests on it make a second roll-up or a second roll-down do nothing. Alignment is switched off on
// the way up and on again on the way down, so it stays off while the panel is rolled up.
void TspSkinPanel::DoRollUp(Boolean ARollUp) {
  FInChangingRollUp = true;
  try {
    if (ARollUp) {
      if (FRealHeight == -1) {
        FRealHeight = Height();
        DisableAlign();
        for (Integer I = 0; I < ControlCount(); ++I) Controls(I)->Hide();
        if (FIndex == -1)
          SetHeight(FDefaultCaptionHeight + 1);
        else
          SetHeight(Height() - NewClRect.Bottom + NewClRect.Top);
      }
    } else if (FRealHeight != -1) {
      SetHeight(FRealHeight);
      FRealHeight = -1;
      for (Integer I = 0; I < ControlCount(); ++I) Controls(I)->Show();
      EnableAlign();
    }
  } catch (...) {
    // The flag must be cleared on failure too, or CanAutoSize would go on refusing to size the
    // panel.
    FInChangingRollUp = false;
    throw;
  }
  FInChangingRollUp = false;
}

Boolean TspSkinPanel::CanAutoSize(Integer& NewWidth, Integer& NewHeight) {
  // Auto-sizing in the middle of a roll-up would work against the height DoRollUp is setting, so
  // it is refused until that method ends.
  if (FInChangingRollUp && FRollUpMode && AutoSize()) return false;
  return TspSkinCustomControl::CanAutoSize(NewWidth, NewHeight);
}

void TspSkinPanel::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  TspSkinCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (FIndex == -1) Repaint();
}

void TspSkinPanel::GetSkinClientRect(TRect& R) {
  R = Rect(0, 0, Width(), Height());
  // The call is virtual, so a descendant that reserves more space, as the status bar does for its
  // grip, is respected here.
  AdjustClientRect(R);
}

void TspSkinPanel::AdjustClientRect(TRect& R) {
  TspSkinCustomControl::AdjustClientRect(R);
  if (FIndex != -1 && FTransparentMode) {
    if (!FCaptionMode) {
      R = Rect(2, 2, Width() - 2, Height() - 2);
    } else {
      // TextHeight measures with the font now on the canvas, so the caption font has to be
      // selected first.
      SetCaptionFont(Canvas());
      R = Rect(2, Canvas()->TextHeight(Caption()), Width() - 2, Height() - 2);
    }
  } else if (FIndex == -1 || ComponentState().Contains(csDesigning)) {
    // A 150 by 150 panel with a border and a caption height of 20 gets (1, 1, 149, 149) here, and
    // then a top of 21, or a bottom of 129 in ribbon style. A skinned panel in the designer takes
    // this branch as well.
    if (FBorderStyle != bvNone) R = Rect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
    if (FCaptionMode) {
      if (FRibbonStyle)
        R.Bottom -= FDefaultCaptionHeight;
      else
        R.Top += FDefaultCaptionHeight;
    }
  } else if (BGPictureIndex == -1 && (FBorderStyle != bvNone || FCaptionMode || ResizeMode != 1)) {
    // Not reached with a background picture, nor for a borderless panel without caption in
    // ResizeMode 1, which keeps the rectangle the base class gave.
    R = NewClRect;
  }
}

void TspSkinPanel::GetSkinData() {
  TspSkinCustomControl::GetSkinData();
  // Reset before the early returns, so that an index left from an earlier skin cannot select a
  // picture in the present one.
  BGPictureIndex = -1;
  if (FIndex == -1) return;
  auto* D = dynamic_cast<TspDataSkinPanelControl*>(FSD->CtrlList.Items(FIndex));
  // An entry of another type leaves the fields below as they were.
  if (!D) return;
  CaptionRect = D->CaptionRect;
  Alignment = D->Alignment;
  FontName = D->FontName;
  FontColor = D->FontColor;
  FontStyle = D->FontStyle;
  FontHeight = D->FontHeight;
  BGPictureIndex = D->BGPictureIndex;
  CheckImageRect = D->CheckImageRect;
  UnCheckImageRect = D->UnCheckImageRect;
  MarkFrameRect = D->MarkFrameRect;
  FrameRect = D->FrameRect;
  FrameTextRect = D->FrameTextRect;
  FrameLeftOffset = D->FrameLeftOffset;
  FrameRightOffset = D->FrameRightOffset;
}

void TspSkinPanel::ChangeSkinData() {
  TspSkinCustomControl::ChangeSkinData();
  if (FRollUpState) {
    // A new skin may have another caption height, so a rolled-up panel is rolled up again.
    // FRealHeight has to be -1 to pass the test in DoRollUp, which then stores the present,
    // already small height. Putting Stored back keeps the true one: 150, say, and not 30.
    const Integer Stored = FRealHeight;
    FRealHeight = -1;
    DoRollUp(true);
    FRealHeight = Stored;
  } else {
    Realign();
  }
}

// A hook that PaintTransparent calls after the frame; it is empty here and filled in by the paint
// panel.
void TspSkinPanel::PaintClientArea(TCanvas*) {}

void TspSkinPanel::Paint() {
  if (Width() <= 0 || Height() <= 0) return;
  GetSkinData();
  const bool Skinned = FIndex != -1;
  if (Skinned && FTransparentMode) {
    // Transparency is tested first, so it wins over the tile and picture cases below.
    PaintTransparent(FCaptionMode);
  } else if (PaintsOnlyNinePieces()) {
    PaintNinePiecesStraight();
  } else if (!Skinned || (!FForceBackground && StretchEffect)) {
    TspSkinCustomControl::Paint();
  } else if (FBorderStyle == bvNone && ResizeMode == 1 && !FCaptionMode && FForceBackground && !FAlphaBlend) {
    // This look is the client texture alone, so it goes straight to the canvas with no frame
    // composed.
    PaintClientTile(Canvas(), true);
  } else if (BGPictureIndex == -1 || !SkinActivePicture(FSD, BGPictureIndex)) {
    // A background picture the skin does not hold draws the framed panel instead.
    TspSkinCustomControl::Paint();
  } else {
    PaintBackgroundPicture(Canvas());
  }
}

void TspSkinPanel::PaintTransparent(Boolean GroupFrame) {
  auto B = CreateOwned<TBitmap>();
  B->SetPixelFormat(pf24bit);
  B->SetSize(Width(), Height());
  // The parent's image is the ground for the frame and client drawing, and one Draw at the end
  // puts the result on screen, which avoids flicker.
  CopyParentImage(this, B->Canvas());
  if (GroupFrame) {
    DrawGroupFrame(B->Canvas());
  } else if (FBorderStyle != bvNone) {
    // A filled brush would make Rectangle paint over the parent's image just copied.
    B->Canvas()->Brush()->SetStyle(bsClear);
    B->Canvas()->Pen()->SetColor(FSD->SkinColors()->cBtnShadow());
    B->Canvas()->Rectangle(0, 0, Width(), Height());
  }
  PaintClientArea(B->Canvas());
  Canvas()->Draw(0, 0, B.get());
}

void TspSkinPanel::PaintClientTile(TCanvas* C, Boolean Direct) {
  if (!Picture) return;
  const Integer TW = RectWidth(ClRect), TH = RectHeight(ClRect);
  // Also guards the divisions by TW and TH below.
  if (TW <= 0 || TH <= 0) return;
  auto Tile = CreateOwned<TBitmap>();
  Tile->SetPixelFormat(pf24bit);
  Tile->SetSize(TW, TH);
  // ClRect is relative to the skin element, so the element's own corner in the picture is added.
  const TRect Src = Rect(SkinRect.Left + ClRect.Left, SkinRect.Top + ClRect.Top, SkinRect.Left + ClRect.Right,
                         SkinRect.Top + ClRect.Bottom);
  Tile->Canvas()->CopyRect(Rect(0, 0, TW, TH), Picture->Canvas(), Src);
  const Integer W = Width(), H = Height();
  if (Direct && StretchEffect) {
    if (StretchType == spstFull) {
      C->StretchDraw(Rect(0, 0, W, H), Tile.get());
    } else if (StretchType == spstHorz) {
      for (Integer I = 0; I <= W / TW; ++I) C->StretchDraw(Rect(I * TW, 0, (I + 1) * TW, H), Tile.get());
    } else {
      for (Integer J = 0; J <= H / TH; ++J) C->StretchDraw(Rect(0, J * TH, W, (J + 1) * TH), Tile.get());
    }
    return;
  }
  // The loops run to W / TW inclusive to cover the remainder: with W 100 and TW 30, tiles start at
  // 0, 30, 60 and 90, and the last is cut off by the edge.
  for (Integer I = 0; I <= W / TW; ++I)
    for (Integer J = 0; J <= H / TH; ++J) C->Draw(I * TW, J * TH, Tile.get());
}

void TspSkinPanel::PaintBackgroundPicture(TCanvas* C) {
  // Not tested for null, because Paint comes here only after the same lookup has succeeded.
  TBitmap* BG = SkinActivePicture(FSD, BGPictureIndex);
  const Integer PW = BG->Width(), PH = BG->Height();
  if (PW <= 0 || PH <= 0) return;
  const Integer W = Width(), H = Height();
  if (StretchEffect) {
    if (StretchType == spstFull) {
      C->StretchDraw(NewClRect, BG);
    } else if (StretchType == spstHorz) {
      for (Integer I = 0; I <= W / PW; ++I) C->StretchDraw(Rect(I * PW, 0, (I + 1) * PW, H), BG);
    } else {
      for (Integer J = 0; J <= H / PH; ++J) C->StretchDraw(Rect(0, J * PH, W, (J + 1) * PH), BG);
    }
    return;
  }
  for (Integer I = 0; I <= W / PW; ++I)
    for (Integer J = 0; J <= H / PH; ++J) C->Draw(I * PW, J * PH, BG);
}

void TspSkinPanel::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (Button == mbLeft && (FRollUpMode || FCheckedMode) && FCaptionMode) {
    // NewCaptionRect is left by the painting code, so a skinned panel is tested against the
    // caption as last laid out.
    const TRect Hit = FIndex != -1 ? NewCaptionRect : Rect(1, 1, Width() - 1, FDefaultCaptionHeight);
    if (X >= Hit.Left && X <= Hit.Right && Y >= Hit.Top && Y <= Hit.Bottom) {
      // With both modes on, one click toggles the check and then the roll-up state.
      if (FCheckedMode) SetChecked(!FChecked);
      if (FRollUpMode) SetRollUpState(!FRollUpState);
    }
  }
  TspSkinCustomControl::MouseUp(Button, Shift, X, Y);
}

void TspSkinPanel::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_MOVE:
      // The base class handles the move first; a transparent panel then copies its parent's image
      // again, since another part of it now lies behind.
      TspSkinCustomControl::Dispatch(Message);
      if (FTransparentMode) {
        Repaint();
        CheckControlsBackground();
      }
      return;
    case WM_SKIN_CHECK_PARENT_BACKGROUND:
      // A look that shows what lies behind has to be rebuilt when the parent's background changes;
      // an opaque panel ignores the message.
      if (FTransparentMode || FAlphaBlend) {
        Repaint();
        CheckControlsBackground();
      }
      return;
    case CM_TEXTCHANGED:
      TspSkinCustomControl::Dispatch(Message);
      if (FCaptionMode) Repaint();
      return;
    default:
      TspSkinCustomControl::Dispatch(Message);
  }
}

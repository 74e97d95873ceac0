// The windowless labels: the skin font lookup they share, the standard label's text
// drawing and the multi-line text label.
#include "platform/win/DrawText.h"
#include "skin/controls/SkinCtrls.h"
#include "skin/core/drawing/SPUtils.h"

// Feeds two labels from one font helper: LookUpLabelFont finds the skin entry and copies its font
// values, ApplyLabelFont puts those or the label's own font on a canvas, and DrawLabelText
// measures or paints. Both DoDrawText methods refresh the skin data first, then apply the font,
// then draw, since the font choice depends on FIndex. The same path serves DT_CALCRECT and
// painting, so text is measured in the font it is drawn with. The multi-line label also turns that
// measurement into its vertical offset and its automatic bounds.
void TspLabelSkinFont::LookUpLabelFont() {
  // An index of -1 stands for "no skin entry". The font fields then keep their last values, which
  // ApplyLabelFont does not read in that state.
  FIndex = (!FSD || FSD->Empty) ? -1 : FSD->GetControlIndex(FSkinDataName);
  if (FIndex == -1) return;
  if (auto* D = dynamic_cast<TspDataSkinStdLabelControl*>(FSD->CtrlList.Items(FIndex))) {
    FontName = D->FontName;
    FontStyle = D->FontStyle;
    FontHeight = D->FontHeight;
    FontColor = D->FontColor;
    ActiveFontColor = D->ActiveFontColor;
  }
}

void TspLabelSkinFont::ApplyLabelFont(TCanvas* C, TFont* Font) {
  if (FIndex == -1) {
    C->Font()->Assign(FUseSkinFont ? FDefaultFont.get() : Font);
  } else {
    if (FUseSkinFont) {
      C->Font()->SetName(FontName);
      C->Font()->SetStyle(FontStyle);
      C->Font()->SetHeight(FontHeight);
    } else {
      C->Font()->Assign(Font);
    }
    // Must follow the Assign above, which copies a colour too. Face and colour are separate
    // choices: with FUseSkinFont off and FUseSkinColor on, the label's own font appears in the
    // skin's colour.
    C->Font()->SetColor(FUseSkinColor ? FontColor : Font->Color());
  }
  C->Font()->SetCharset(SkinTextCharset(FSD, FDefaultFont.get()));
}

// Text runs left to right only: the platform has no right-to-left reading order to mirror.
void TspLabelSkinFont::DrawLabelText(TCanvas* C, const String& Text, TRect& R, UINT Flags, Boolean Enabled,
                                     Boolean Ellipsis) {
  // The rectangle goes by reference because DT_CALCRECT writes the measured size back into it.
  auto Draw = [&](TRect& Where) {
    if (Ellipsis)
      DrawTextExW(C->Handle(), Text, -1, &Where, Flags, nullptr);
    else
      DrawTextW(C->Handle(), Text, -1, &Where, Flags);
  };
  // Measuring takes a single pass even when disabled, so the embossed look does not alter the
  // result.
  if (Enabled || (Flags & DT_CALCRECT)) {
    Draw(R);
    return;
  }
  const bool Skinned = FIndex != -1;
  // Disabled text is embossed: a highlight copy one pixel right and down, then the shadow copy
  // over it at the true place. A rectangle 0,0,50,20 gives 1,1,51,21 for the first pass.
  TRect Moved = Rect(R.Left + 1, R.Top + 1, R.Right + 1, R.Bottom + 1);
  C->Font()->SetColor(Skinned ? FSD->SkinColors()->cBtnHighLight() : clBtnHighlight);
  Draw(Moved);
  C->Font()->SetColor(Skinned ? FSD->SkinColors()->cBtnShadow() : clBtnShadow);
  Draw(R);
}

// ---------------------------------------------------------------------------------------

TspSkinStdLabel::TspSkinStdLabel(TComponent* AOwner) : TCustomLabel(AOwner) { SetTransparent(true); }

void TspSkinStdLabel::SetEllipsType(TspEllipsType Value) {
  FEllipsType = Value;
  Invalidate();
}

void TspSkinStdLabel::SetSkinData(TspSkinData* Value) {
  FSD = Value;
  if (Value) {
    // Asks for the opRemove notice on which Notification clears FSD, so no pointer to a freed skin
    // is kept.
    Value->FreeNotification(this);
    ChangeSkinData();
  }
}

void TspSkinStdLabel::ChangeSkinData() {
  GetSkinData();
  if (AutoSize()) AdjustBounds();
  Repaint();
}

void TspSkinStdLabel::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomLabel::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FSD) FSD = nullptr;
}

void TspSkinStdLabel::DoDrawText(TRect& Rect, Integer Flags) {
  GetSkinData();
  String Text = GetLabelText();
  // Empty text, or a lone "&" taken as an accelerator prefix, has no visible extent; the added
  // space gives the measurement a line's height. With ShowAccelChar off, "&" is an ordinary
  // character and needs none.
  if ((Flags & DT_CALCRECT) && (Text.empty() || (ShowAccelChar() && Text == "&"))) Text += ' ';
  if (!ShowAccelChar()) Flags |= DT_NOPREFIX;
  if (FEllipsType == spetEndEllips) Flags |= DT_END_ELLIPSIS;
  if (FEllipsType == spetPathEllips) Flags |= DT_PATH_ELLIPSIS;
  ApplyLabelFont(Canvas(), Font());
  DrawLabelText(Canvas(), Text, Rect, static_cast<UINT>(Flags), Enabled(), FEllipsType != spetNone);
}

// ---------------------------------------------------------------------------------------

TspSkinTextLabel::TspSkinTextLabel(TComponent* AOwner)
    : TGraphicControl(AOwner), FLines(std::make_unique<TStringList>()) {
  ControlStyle.Exclude(csOpaque);
  ControlStyle.Include(csReplicatable);
  SetBounds(Left(), Top(), 65, 65);
  FLines->OnChange = [this](TObject*) {
    if (FAutoSize) AdjustBounds();
    Repaint();
  };
}

void TspSkinTextLabel::SetSkinData(TspSkinData* Value) {
  FSD = Value;
  if (Value) {
    Value->FreeNotification(this);
    ChangeSkinData();
  }
}

void TspSkinTextLabel::ChangeSkinData() {
  GetSkinData();
  if (FAutoSize) AdjustBounds();
  Repaint();
}

void TspSkinTextLabel::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FSD) FSD = nullptr;
}

void TspSkinTextLabel::SetLines(TStrings* Value) {
  FLines->Assign(Value);
  Repaint();
}

void TspSkinTextLabel::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Invalidate();
}

void TspSkinTextLabel::SetLayout(TTextLayout Value) {
  if (FLayout == Value) return;
  FLayout = Value;
  Invalidate();
}

void TspSkinTextLabel::SetWordWrap(Boolean Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  // Wrapping changes the height, but AdjustBounds does nothing without auto-size, so the
  // Invalidate below is still needed.
  AdjustBounds();
  Invalidate();
}

void TspSkinTextLabel::SetAutoSize(Boolean Value) {
  if (FAutoSize == Value) return;
  FAutoSize = Value;
  AdjustBounds();
}

void TspSkinTextLabel::GetLabelText(String& S) { S = FLines->Text(); }

void TspSkinTextLabel::Loaded() {
  TGraphicControl::Loaded();
  // AdjustBounds returns early while csLoading is set, so the size is settled here, after the
  // inherited call has ended loading.
  AdjustBounds();
}

void TspSkinTextLabel::CMFontChanged(TWMNoParams& Message) {
  TGraphicControl::CMFontChanged(Message);
  AdjustBounds();
}

void TspSkinTextLabel::DoDrawText(TCanvas* C, TRect& R, UINT Flags) {
  GetSkinData();
  String Text;
  GetLabelText(Text);
  ApplyLabelFont(C, Font());
  DrawLabelText(C, Text, R, Flags, Enabled(), false);
}

void TspSkinTextLabel::Paint() {
  Canvas()->Brush()->SetStyle(bsClear);
  TRect R = ClientRect();
  UINT Flags = DT_EXPANDTABS | (FWordWrap ? DT_WORDBREAK : 0);
  Flags |= FAlignment == taRightJustify ? DT_RIGHT : FAlignment == taCenter ? DT_CENTER : DT_LEFT;
  if (FLayout != tlTop) {
    // Measured on a copy, because DT_CALCRECT would overwrite the rectangle needed for drawing.
    // The call also leaves the label's font on the canvas for TextHeight.
    TRect Calc = R;
    DoDrawText(Canvas(), Calc, Flags | DT_CALCRECT);
    // The list's text ends with a line break, measured as one more empty line.
    Calc.Bottom -= Canvas()->TextHeight("A");
    // With a height of 65 and three lines of 13, the measured 52 less 13 gives 39 and an offset of
    // 26: bottom layout moves down 26, centred 13. Text taller than the label gives a negative
    // offset and moves up.
    const Integer Offset = Height() - Calc.Bottom;
    const Integer Down = FLayout == tlBottom ? Offset : Offset / 2;
    R = Rect(R.Left, R.Top + Down, R.Right, R.Bottom + Down);
  }
  DoDrawText(Canvas(), R, Flags);
}

void TspSkinTextLabel::AdjustBounds() {
  if (ComponentState().Contains(csLoading) || !FAutoSize) return;
  TRect R = ClientRect();
  // Measured on a memory canvas: the label may have no window to paint in yet.
  auto Measure = CreateOwned<TBitmap>();
  Measure->SetSize(1, 1);
  // The current client width is the wrapping limit when word wrap is on. DT_CALCRECT draws
  // nothing, so a one-pixel bitmap is enough.
  DoDrawText(Measure->Canvas(), R, DT_EXPANDTABS | DT_CALCRECT | (FWordWrap ? DT_WORDBREAK : 0));
  R.Bottom -= Measure->Canvas()->TextHeight("A");
  // Right-aligned text keeps its right edge when the width changes: left 10, width 65 and a
  // measured 40 give 10 + 65 - 40 = 35, so the edge stays at 75.
  Integer X = Left();
  // Alignment is never mirrored: the platform reads every text left to right.
  if (FAlignment == taRightJustify) X = Left() + Width() - R.Right;
  SetBounds(X, Top(), R.Right, R.Bottom);
}

// The combo box's looks: background, drop-down button and chosen item, plain or from the
// skin (at the skin's size or stretched), and the flat tool-button look.
#include <algorithm>
#include <vector>

#include "platform/rtl/Utf8.h"
#include "platform/win/Focus.h"
#include "platform/win/Text.h"
#include "skin/controls/SkinBoxCtrls.h"
#include "skin/core/drawing/SPUtils.h"

namespace {

constexpr TColor ComboHotFrame = clNavy;
constexpr TColor ComboHotFill = 0xD2BDB6;
constexpr TColor ComboDownFill = 0xB59385;
// Tab widths past the tenth are ignored.
constexpr Integer ComboMaxTabStops = 10;
// The tool-button look: the arrow area at the right and where the text ends.
constexpr Integer ComboArrowArea = 15;
constexpr Integer ComboTextEnd = 17;

// FrameRect draws with the brush, so the brush takes the frame colour first and the fill colour
// second. The fill is inset by one pixel and leaves the frame standing.
void ComboFramedFill(TCanvas* C, const TRect& R, TColor Frame, TColor Fill) {
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(Frame);
  C->FrameRect(R);
  C->Brush()->SetColor(Fill);
  C->FillRect(Rect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1));
}

// The names are tried in order and the first that the skin has as a button wins; an entry of
// another kind is passed over. Without a skin or a match the result is null, and the callers draw
// nothing.
TspDataSkinButtonControl* ComboButtonDescriptor(TspSkinData* SD, std::initializer_list<const char*> Names) {
  if (!SD || SD->Empty) return nullptr;
  for (const char* N : Names) {
    const Integer I = SD->GetControlIndex(N);
    if (I != -1)
      if (auto* D = dynamic_cast<TspDataSkinButtonControl*>(SD->CtrlList.Items(I))) return D;
  }
  return nullptr;
}

// Draws the descriptor's marker picture, made transparent, centred in R.
void ComboDrawMarker(TCanvas* C, TBitmap* Picture, const TRect& Src, TColor Transparent, const TRect& R, Integer DY) {
  if (!Picture || IsNullRect(Src)) return;
  auto M = CreateControlImage(RectWidth(Src), RectHeight(Src));
  M->Canvas()->CopyRect(Rect(0, 0, M->Width(), M->Height()), Picture->Canvas(), Src);
  M->SetTransparent(true);
  // The fixed mode takes the colour set below as see-through; the automatic mode would take it
  // from a pixel of the picture.
  M->SetTransparentMode(tmFixed);
  M->SetTransparentColor(Transparent);
  // Centring uses whole halves: a marker 7 wide in an area 15 wide starts at 7 - 3 = 4. DY pushes
  // the marker down for a pressed button.
  C->Draw(R.Left + RectWidth(R) / 2 - M->Width() / 2, R.Top + RectHeight(R) / 2 - M->Height() / 2 + DY, M.get());
}

}  // namespace

// Focus counts as hover, so a control reached by the keyboard gets the active look as well.
Boolean TspSkinCustomComboBox::IsHot() { return FMouseIn || Focused() || EditFocused(); }

// In an open list the index follows the pointer, so the box goes on showing the last committed
// item until CloseUp decides.
Integer TspSkinCustomComboBox::ShownIndex() { return IsPopupVisible() ? FOldItemIndex : ItemIndex(); }

void TspSkinCustomComboBox::DrawTabbedText(const String& S, TStrings* TabWidths, Integer Offset, const TRect& R,
                                           TCanvas* C) {
  const Integer N = std::min(TabWidths->Count(), ComboMaxTabStops);
  // At least one element, so that the array is not empty when no width is given.
  std::vector<INT> Stops(static_cast<size_t>(std::max(N, 1)));
  for (Integer I = 0; I < N; ++I) Stops[static_cast<size_t>(I)] = TabWidthToInt(TabWidths->Get(I));
  // The last argument puts the origin of the tab stops at x = 0 of the canvas, so they do not
  // shift with Offset or with R.
  TabbedTextOutW(C->Handle(), R.Left + Offset + 2, R.Top + RectHeight(R) / 2 - C->TextHeight(S) / 2, S,
                 static_cast<int>(Utf8Length(S)), N, Stops.data(), 0);
}

// Paints the focus frame, the image and the text in that order; a handler in OnComboBoxDrawItem
// replaces all three. TR comes by value, so narrowing it for the image leaves the caller's
// rectangle alone.
void TspSkinCustomComboBox::DrawItemContent(TCanvas* IC, TRect TR, Integer IW, Integer IH, Boolean Skinned,
                                            Boolean FocusFrame) {
  const Integer Index = ShownIndex();
  if (Index < 0 || Index >= Items()->Count()) return;
  if (OnComboBoxDrawItem) {
    OnComboBoxDrawItem(IC, Index, IW, IH, TR, CBItem.State);
    return;
  }
  if (Skinned && FocusFrame && Focused() && ShowFocus) {
    IC->Brush()->SetStyle(bsSolid);
    IC->Brush()->SetColor(FSD->SkinColors()->cBtnFace());
    DrawSkinFocusRect(IC, Rect(0, 0, IW, IH));
    IC->Brush()->SetStyle(bsClear);
  }
  if (TCustomImageList* Img = Images()) {
    // A set ImageIndex gives the same picture for every item; a negative one takes the picture
    // with the item's number.
    const Integer I = ImageIndex() >= 0 ? ImageIndex() : Index;
    if (I < Img->Count()) Img->Draw(IC, TR.Left, TR.Top + RectHeight(TR) / 2 - Img->Height() / 2, I, true);
    // The text moves over even when the index has no picture, so that the texts line up.
    TR.Left += Img->Width() + 2;
  }
  IC->Brush()->SetStyle(bsClear);
  const String S = Items()->Get(Index);
  if (TabWidths()->Count() > 0)
    DrawTabbedText(S, TabWidths(), 0, TR, IC);
  else
    DrawVCenteredText(IC, S, TR);
}

// --- Whole looks ---------------------------------------------------------------------------

void TspSkinCustomComboBox::DrawDefaultImage(TBitmap* B) {
  CalcRects();
  CBItem.State = Focused() ? TOwnerDrawState{odFocused} : TOwnerDrawState{};
  if (FToolButtonStyle) {
    FComposing = B;
    DrawDefaultToolButton(B->Canvas());
    FComposing = nullptr;
    return;
  }
  TCanvas* C = B->Canvas();
  const TRect R = Rect(0, 0, Width(), Height());
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(clBtnFace);
  C->FillRect(R);
  C->Brush()->SetColor(clBtnShadow);
  C->FrameRect(R);
  C->Brush()->SetColor(FDefaultColor);
  C->FillRect(Rect(2, 2, R.Right - 2, R.Bottom - 2));
  DrawButton(C);
  if (!FEdit) DrawDefaultItem(C);
}

void TspSkinCustomComboBox::DrawSkinImage(TBitmap* B) {
  CalcRects();
  CBItem.State = Focused() ? TOwnerDrawState{odFocused} : TOwnerDrawState{};
  // The item painters copy the background from this bitmap when there is no item picture to draw,
  // so it is set for the time of painting and cleared on both ways out.
  FComposing = B;
  if (FToolButtonStyle) {
    DrawSkinToolButton(B->Canvas());
    FComposing = nullptr;
    return;
  }
  const bool ActiveLook = !IsNullRect(ActiveSkinRect) && IsHot();
  // At a free size the picture is stretched to the control, at the skin's size it is widened
  // between its fixed ends. In both cases the background comes first, since the button and the
  // item are laid over it.
  if (!FUseSkinSize) {
    // Here and in the painters below: a descriptor (the combo's or its button's) whose picture index names no
    // picture of the skin has none, and nothing is drawn from it.
    if (Picture)
      CreateStretchSkinImage(B, Picture, ActiveLook ? ActiveSkinRect : SkinRect, ClRect, true);
    DrawStretchButton(B->Canvas());
    if (!FEdit) DrawStretchSkinItem(B->Canvas());
  } else {
    // The right end is what lies beyond RTPt.X: an active picture 100 wide with RTPt.X = 80 keeps
    // 20 pixels there.
    if (ActiveLook && Picture)
      CreateHSkinImage(LTPt.X, RectWidth(ActiveSkinRect) - RTPt.X, B, Picture, ActiveSkinRect, Width(), Height(),
                       StretchEffect);
    else
      TspSkinCustomControl::DrawSkinImage(B);
    DrawButton(B->Canvas());
    if (!FEdit) DrawSkinItem(B->Canvas());
  }
  FComposing = nullptr;
}

void TspSkinCustomComboBox::DrawButton(TCanvas* C) {
  const TRect& R = Button.R;
  if (FIndex == -1) {
    // The pressed look needs the pointer on the button; with the pointer off it, the button looks
    // released though Down is still set.
    if (Button.Down && Button.MouseIn)
      ComboFramedFill(C, R, ComboHotFrame, ComboDownFill);
    else if (Button.MouseIn)
      ComboFramedFill(C, R, ComboHotFrame, ComboHotFill);
    else
      ComboFramedFill(C, R, clBtnShadow, clBtnFace);
    DrawArrow(C, R, Enabled() ? clBlack : clBtnShadow, 4);
    return;
  }
  // At rest Source stays empty, nothing is copied, and the button seen is whatever the background
  // picture shows there. A disabled button without a picture of its own goes through the other
  // states.
  TRect Source{};
  if (!Enabled() && !IsNullRect(UnEnabledButtonRect))
    Source = UnEnabledButtonRect;
  else if (Button.Down && Button.MouseIn)
    Source = DownButtonRect;
  else if (Button.MouseIn)
    Source = ActiveButtonRect;
  if (!IsNullRect(Source) && Picture) C->CopyRect(R, Picture->Canvas(), Source);
}

void TspSkinCustomComboBox::DrawStretchButton(TCanvas* C) {
  TspDataSkinButtonControl* D = ComboButtonDescriptor(FSD, {"combobutton", "editbutton", "resizebutton"});
  if (!D) return;
  TBitmap* DPicture = SkinActivePicture(FSD, D->PictureIndex);
  const Integer BW = RectWidth(Button.R), BH = RectHeight(Button.R);
  if (!DPicture || BW <= 0 || BH <= 0) return;
  auto BB = CreateControlImage(BW, BH);
  // DW and DH are how far the button differs from the descriptor's picture. For a picture 20 wide
  // and a button 17 wide DW is -3, and the right-hand points move left by 3.
  const Integer DW = BW - RectWidth(D->SkinRect), DH = BH - RectHeight(D->SkinRect);
  const bool Pressed = Button.Down && Button.MouseIn;
  // Missing state pictures fall back in a chain: pressed to active, active to normal.
  const TRect Active = IsNullRect(D->ActiveSkinRect) ? D->SkinRect : D->ActiveSkinRect;
  const TRect Down = IsNullRect(D->DownSkinRect) ? Active : D->DownSkinRect;
  const TRect Src = Pressed ? Down : Button.MouseIn ? Active : D->SkinRect;
  const TColor Color = Pressed ? D->DownFontColor : Button.MouseIn ? D->ActiveFontColor : D->FontColor;
  const TRect NewCl = Rect(D->ClRect.Left, D->ClRect.Top, D->ClRect.Right + DW, D->ClRect.Bottom + DH);
  CreateSkinImage(D->LTPoint, D->RTPoint, D->LBPoint, D->RBPoint, D->ClRect, D->LTPoint,
                  Point(D->RTPoint.X + DW, D->RTPoint.Y), Point(D->LBPoint.X, D->LBPoint.Y + DH),
                  Point(D->RBPoint.X + DW, D->RBPoint.Y + DH), NewCl, BB.get(), DPicture, Src, BW, BH, true,
                  D->LeftStretch, D->TopStretch, D->RightStretch, D->BottomStretch, D->StretchEffect, D->StretchType);
  if (IsNullRect(D->MenuMarkerRect)) {
    // The pressed arrow gets a rectangle that starts two pixels lower; a disabled button gets no
    // arrow.
    if (Enabled()) DrawArrow(BB->Canvas(), Rect(0, Pressed ? 2 : 0, BW, BH), Color, 4);
  } else {
    TRect M = D->MenuMarkerRect;
    if (Pressed && !IsNullRect(D->MenuMarkerDownRect))
      M = D->MenuMarkerDownRect;
    else if (Button.MouseIn)
      M = IsNullRect(D->MenuMarkerActiveRect) ? D->MenuMarkerRect : D->MenuMarkerActiveRect;
    ComboDrawMarker(BB->Canvas(), Picture, M, D->MenuMarkerTransparentColor, Rect(0, 0, BW, BH), Pressed ? 1 : 0);
  }
  C->Draw(Button.R.Left, Button.R.Top, BB.get());
}

// --- The chosen item -----------------------------------------------------------------------

void TspSkinCustomComboBox::DrawDefaultItem(TCanvas* C) {
  const Integer W = RectWidth(CBItem.R), H = RectHeight(CBItem.R);
  if (W <= 0 || H <= 0) return;
  // The item is built in a bitmap of its own size, which cuts long text off at the edge of the
  // item area.
  auto IB = CreateControlImage(W, H);
  TCanvas* IC = IB->Canvas();
  IC->Font()->SetName(Font()->Name());
  IC->Font()->SetStyle(Font()->Style());
  IC->Font()->SetHeight(Font()->Height());
  IC->Font()->SetCharset(TextCharset());
  if (Focused()) {
    IC->Brush()->SetColor(clHighlight);
    IC->Font()->SetColor(clHighlightText);
  } else {
    IC->Brush()->SetColor(FDefaultColor);
    IC->Font()->SetColor(DefaultFont()->Color());
  }
  IC->FillRect(Rect(0, 0, W, H));
  DrawItemContent(IC, Rect(2, 0, W - 2, H), W, H, false, false);
  // Drawn last so that it lies over the content; DrawItemContent is told to leave its own frame
  // out.
  if (Focused()) DrawSkinFocusRect(IC, Rect(0, 0, W, H));
  C->Draw(CBItem.R.Left, CBItem.R.Top, IB.get());
}

void TspSkinCustomComboBox::DrawSkinItem(TCanvas* C) {
  const Integer W = RectWidth(CBItem.R);
  if (W <= 0) return;
  // The height comes from the normal item picture, then from the focus picture, then from the item
  // area, so that the normal picture keeps its height.
  Integer H = RectHeight(SItemRect);
  if (H == 0) H = RectHeight(FocusItemRect);
  if (H == 0) H = RectHeight(CBItem.R);
  if (H <= 0) return;
  auto IB = CreateControlImage(W, H);
  const bool HotItem = FMouseIn && !IsNullRect(ActiveItemRect) && !IsNullRect(ActiveSkinRect);
  // Takes over the finished background under the item, so that the opaque bitmap blends in when it
  // is drawn back.
  auto CopyUnder = [&] { IB->Canvas()->CopyRect(Rect(0, 0, W, H), FComposing->Canvas(), Rect(CBItem.R.Left, CBItem.R.Top, CBItem.R.Left + W, CBItem.R.Top + H)); };
  // Focus goes before hover, and hover before the normal picture. The hover picture is used just
  // when the skin has an active background as well.
  if (Focused()) {
    if (IsNullRect(FocusItemRect) || !Picture)
      CopyUnder();
    else
      CreateHSkinImage(ItemLeftOffset, ItemRightOffset, IB.get(), Picture, FocusItemRect, W, H, FocusItemStretchEffect);
  } else if (HotItem && Picture) {
    CreateHSkinImage(ItemLeftOffset, ItemRightOffset, IB.get(), Picture, ActiveItemRect, W, H, ItemStretchEffect);
  } else if (IsNullRect(SItemRect) || !Picture) {
    CopyUnder();
  } else {
    CreateHSkinImage(ItemLeftOffset, ItemRightOffset, IB.get(), Picture, SItemRect, W, H, ItemStretchEffect);
  }
  TRect TR = ItemTextRect;
  // The text rectangle is given for the item picture and grows with it: for a picture 80 wide and
  // W = 130 the right edge moves by 50. Without an item picture the width of ClRect is the
  // measure.
  TR.Right += W - (IsNullRect(SItemRect) ? RectWidth(ClRect) : RectWidth(SItemRect));
  TCanvas* IC = IB->Canvas();
  if (FUseSkinFont) {
    IC->Font()->SetName(FontName);
    IC->Font()->SetStyle(FontStyle);
    IC->Font()->SetHeight(FontHeight);
  } else {
    IC->Font()->Assign(DefaultFont());
  }
  // Set after the font, because Assign would bring along the default font's character set.
  IC->Font()->SetCharset(TextCharset());
  if (Focused())
    IC->Font()->SetColor(FocusFontColor);
  else if (!FMouseIn || IsNullRect(ActiveSkinRect))
    IC->Font()->SetColor(FontColor);
  else
    IC->Font()->SetColor(ActiveFontColor);
  if (!Enabled()) IC->Font()->SetColor(GetDisabledFontColor());
  IC->Brush()->SetStyle(bsClear);
  DrawItemContent(IC, TR, W, H, true, true);
  C->Draw(CBItem.R.Left, CBItem.R.Top, IB.get());
}

// Like DrawSkinItem, but the item picture is stretched in height as well, to fill the whole item
// area.
void TspSkinCustomComboBox::DrawStretchSkinItem(TCanvas* C) {
  const Integer W = RectWidth(CBItem.R), H = RectHeight(CBItem.R);
  if (W <= 0 || H <= 0) return;
  auto IB = CreateControlImage(W, H);
  auto CopyUnder = [&] { IB->Canvas()->CopyRect(Rect(0, 0, W, H), FComposing->Canvas(), CBItem.R); };
  const bool HotItem = FMouseIn && !IsNullRect(ActiveItemRect) && !IsNullRect(ActiveSkinRect);
  // The client part of a state picture that differs in size from the normal one.
  auto Shrunk = [&](const TRect& State, TRect T) {
    // A narrower state picture gives up the difference on the right: with a normal picture 80 wide
    // and a focus picture 76 wide, T.Right moves 4 to the left.
    if (RectWidth(State) < RectWidth(SItemRect)) T.Right -= RectWidth(SItemRect) - RectWidth(State);
    if (RectHeight(State) < RectHeight(SItemRect)) T.Top -= RectHeight(SItemRect) - RectHeight(State);
    return T;
  };
  if (Focused()) {
    if (IsNullRect(FocusItemRect) || !Picture) {
      CopyUnder();
    } else {
      const TRect& T = ItemTextRect;
      CreateStretchSkinImage(IB.get(), Picture, FocusItemRect,
                             Shrunk(FocusItemRect, Rect(T.Left + 1, T.Top + 1, T.Right - 1, T.Bottom - 1)), true);
    }
  } else if (HotItem && Picture) {
    CreateStretchSkinImage(IB.get(), Picture, ActiveItemRect, Shrunk(ActiveItemRect, ItemTextRect), true);
  } else if (IsNullRect(SItemRect) || !Picture) {
    CopyUnder();
  } else {
    CreateStretchSkinImage(IB.get(), Picture, SItemRect, ItemTextRect, true);
  }
  TRect TR = ItemTextRect;
  TR.Right += W - (IsNullRect(SItemRect) ? RectWidth(ClRect) : RectWidth(SItemRect));
  // The text area takes over the height gained on the skin: with a control 30 high and a skin 22
  // high the bottom moves by 8.
  TR.Bottom += Height() - RectHeight(SkinRect);
  TCanvas* IC = IB->Canvas();
  if (FUseSkinFont) {
    IC->Font()->SetName(FontName);
    IC->Font()->SetStyle(FontStyle);
    IC->Font()->SetHeight(FontHeight);
  } else {
    IC->Font()->Assign(DefaultFont());
  }
  IC->Font()->SetCharset(TextCharset());
  if (Focused())
    IC->Font()->SetColor(FocusFontColor);
  else if (!FMouseIn || IsNullRect(ActiveSkinRect))
    IC->Font()->SetColor(FontColor);
  else
    IC->Font()->SetColor(ActiveFontColor);
  IC->Brush()->SetStyle(bsClear);
  DrawItemContent(IC, TR, W, H, true, true);
  C->Draw(CBItem.R.Left, CBItem.R.Top, IB.get());
}

// --- Tool-button look ----------------------------------------------------------------------

void TspSkinCustomComboBox::DrawDefaultToolButton(TCanvas* C) {
  const TRect R = Rect(0, 0, Width(), Height());
  // An open list gives the pressed look, ahead of hover and focus; the state of the mouse button
  // plays no part here.
  if (FDropDown)
    ComboFramedFill(C, R, ComboHotFrame, ComboDownFill);
  else if (IsHot())
    ComboFramedFill(C, R, ComboHotFrame, ComboHotFill);
  else
    ComboFramedFill(C, R, clBtnShadow, clBtnFace);
  C->Font()->Assign(DefaultFont());
  C->Brush()->SetStyle(bsClear);
  // In a control 120 wide the text ends at 103 and the arrow area starts at 105, so the two do not
  // touch.
  DrawItemContent(C, Rect(2, 2, Width() - ComboTextEnd, Height() - 2), Width(), Height(), false, false);
  DrawDropDownArrow(C, Rect(Width() - ComboArrowArea, 0, Width(), Height()), C->Font()->Color());
}

void TspSkinCustomComboBox::DrawSkinToolButton(TCanvas* C) {
  GetSkinData();
  if (FIndex == -1) return;
  TspDataSkinButtonControl* D = ComboButtonDescriptor(FSD, {"resizetoolbutton", "resizebutton"});
  if (!D) return;
  TBitmap* DPicture = SkinActivePicture(FSD, D->PictureIndex);
  if (!DPicture) return;
  TRect Src = FDropDown ? D->DownSkinRect : IsHot() ? D->ActiveSkinRect : D->SkinRect;
  // A state without a picture uses the normal one, from which DW and DH are measured too.
  if (IsNullRect(Src)) Src = D->SkinRect;
  const Integer DW = Width() - RectWidth(D->SkinRect), DH = Height() - RectHeight(D->SkinRect);
  auto B = CreateControlImage(Width(), Height());
  CreateSkinImage(D->LTPoint, D->RTPoint, D->LBPoint, D->RBPoint, D->ClRect, D->LTPoint,
                  Point(D->RTPoint.X + DW, D->RTPoint.Y), Point(D->LBPoint.X, D->LBPoint.Y + DH),
                  Point(D->RBPoint.X + DW, D->RBPoint.Y + DH),
                  Rect(D->ClRect.Left, D->ClRect.Top, D->ClRect.Right + DW, D->ClRect.Bottom + DH), B.get(), DPicture, Src,
                  Width(), Height(), true, D->LeftStretch, D->TopStretch, D->RightStretch, D->BottomStretch,
                  D->StretchEffect, D->StretchType);
  C->Draw(0, 0, B.get());
  if (FUseSkinFont) {
    C->Font()->SetName(D->FontName);
    C->Font()->SetStyle(D->FontStyle);
    C->Font()->SetHeight(D->FontHeight);
  } else {
    C->Font()->Assign(DefaultFont());
  }
  C->Font()->SetCharset(TextCharset());
  // The first state that fits wins: open, then hover or focus, then enabled. The disabled colour
  // is reached when none of these holds.
  C->Font()->SetColor(FDropDown ? D->DownFontColor
                      : IsHot() ? D->ActiveFontColor
                      : Enabled() ? D->FontColor
                                  : D->DisabledFontColor);
  C->Brush()->SetStyle(bsClear);
  DrawItemContent(C, Rect(2, 2, Width() - ComboTextEnd, Height() - 2), Width(), Height(), false, false);
  const TRect AR = Rect(Width() - ComboArrowArea, 0, Width(), Height());
  if (!IsNullRect(D->MenuMarkerRect)) {
    TRect M = D->MenuMarkerRect;
    // An open list without a pressed marker uses the active one; if that is missing too, the
    // normal marker stays.
    if (FDropDown && !IsNullRect(D->MenuMarkerDownRect))
      M = D->MenuMarkerDownRect;
    else if ((FDropDown || FMouseIn) && !IsNullRect(D->MenuMarkerActiveRect))
      M = D->MenuMarkerActiveRect;
    ComboDrawMarker(C, Picture, M, D->MenuMarkerTransparentColor, AR, 0);
  } else {
    DrawDropDownArrow(C, AR, FDropDown ? D->DownFontColor : C->Font()->Color());
  }
}

// The MDI tabs bar's drawing: the bar's background in both looks, the tabs (tab look,
// resized tab look, button look), their close buttons and the drop mark of a drag.
#include <algorithm>

#include "platform/win/DrawText.h"
#include "skin/core/drawing/SPUtils.h"
#include "skin/forms/FormSkinMDITabsBar.h"

namespace {

// Both sizes are raised to at least 1, so a caller always gets a bitmap with pixels to draw on,
// even from an empty rectangle. The caller owns the result, and it is freed when the caller's
// scope ends.
TOwned<TBitmap> TabsBarBitmap(Integer W, Integer H) {
  auto B = CreateOwned<TBitmap>();
  B->SetPixelFormat(pf24bit);
  B->SetSize(std::max<Integer>(W, 1), std::max<Integer>(H, 1));
  return B;
}

// Descriptor D's image R composed in nine parts at W x H.
void TabsBarNinePart(const TspDataSkinButtonControl& D, TBitmap* Dest, TBitmap* Pic, const TRect& R, Integer W,
                     Integer H) {
  // DW and DH tell how much larger the target is than the source. What lies right of or below the
  // stretched middle moves by them, while the left top point stays. With a SkinRect 20 wide and W
  // = 50, DW is 30, so a right corner point at X = 16 goes to 46 and the corner keeps its width of
  // 4.
  const Integer DW = W - RectWidth(D.SkinRect), DH = H - RectHeight(D.SkinRect);
  const TRect NewCl = Rect(D.ClRect.Left, D.ClRect.Top, D.ClRect.Right + DW, D.ClRect.Bottom + DH);
  CreateSkinImage(D.LTPoint, D.RTPoint, D.LBPoint, D.RBPoint, D.ClRect, D.LTPoint,
                  Point(D.RTPoint.X + DW, D.RTPoint.Y), Point(D.LBPoint.X, D.LBPoint.Y + DH),
                  Point(D.RBPoint.X + DW, D.RBPoint.Y + DH), NewCl, Dest, Pic, R, W, H, true, D.LeftStretch,
                  D.TopStretch, D.RightStretch, D.BottomStretch, D.StretchEffect, D.StretchType);
}

// Gives null without skin data, for a name the skin does not list and for a control of another
// descriptor type. Callers must test the result, and they draw a plain face when it is null.
TspDataSkinButtonControl* TabsBarButtonData(TspSkinData* SD, const char* Name) {
  if (!SD) return nullptr;
  const Integer I = SD->GetControlIndex(Name);
  return I == -1 ? nullptr : dynamic_cast<TspDataSkinButtonControl*>(SD->CtrlList.Items(I));
}

}  // namespace

// --- the bar ---------------------------------------------------------------------------

void TspSkinMDITabsBar::DrawDefaultImage(TBitmap* B) {
  B->Canvas()->Brush()->SetColor(clBtnFace);
  // The tabs need not cover the bar, so the whole bitmap gets a ground before they are drawn over
  // it.
  B->Canvas()->FillRect(Rect(0, 0, B->Width(), B->Height()));
  DrawTabs(B->Canvas());
}

// Paints from back to front: the parent's image or the repeated background cell, then the strip
// along the bottom edge, then the tabs. A different order would let the background cover the tabs.
void TspSkinMDITabsBar::DrawSkinImage(TBitmap* B) {
  TCanvas* C = B->Canvas();
  // Button tabs have no strip below them, so their background takes the full height. In the tab
  // look it ends FBottomOffset above the lower edge.
  const Integer TabH = FTabKind == sptkButton ? Height() : Height() - FBottomOffset;
  if (FSD->MDITabsTransparent) {
    CopyParentImage(this, C);
  } else if (Picture && !IsRectEmpty(&TabsBGRect)) {
    // The test for an empty TabsBGRect above also keeps CellW from being zero in the division of
    // the loop.
    const Integer CellW = RectWidth(TabsBGRect);
    auto Cell = TabsBarBitmap(RectWidth(TabRect), RectHeight(TabRect));
    Cell->Canvas()->CopyRect(Rect(0, 0, Cell->Width(), Cell->Height()), Picture->Canvas(), TabsBGRect);
    for (Integer I = 0; I <= B->Width() / CellW; ++I)
      C->StretchDraw(Rect(I * CellW, 0, (I + 1) * CellW, TabH), Cell.get());
  }
  if (FTabKind == sptkTab && !IsRectEmpty(&SkinRect) && Picture && FBottomOffset > 0) {
    auto Strip = CreateOwned<TBitmap>();
    const TRect R = Rect(SkinRect.Left + LTPoint.X, SkinRect.Top, SkinRect.Left + RTPoint.X, SkinRect.Top + ClRect.Top);
    CreateHSkinImage(LTPoint.X, RectWidth(SkinRect) - RTPoint.X, Strip.get(), Picture, R, Width(), FBottomOffset,
                     false);
    // Drawn before the tabs, so a tab that reaches into the bottom strip lies over it.
    C->Draw(0, Height() - FBottomOffset, Strip.get());
  }
  DrawTabs(C);
}

void TspSkinMDITabsBar::DrawTabs(TCanvas* Cnvs) {
  if (ObjectList.empty()) return;
  // Each tab draws itself at its ObjectRect, so the layout has to be brought up to date before the
  // first Draw.
  CalcTabRects();
  // The pressed tab comes last, over the others, at its place or where it is dragged.
  const Boolean Held = FDown && DragIndex >= 0 && DragIndex < TabCount();
  for (Integer I = 0; I < TabCount(); ++I)
    if (Tabs(I)->Visible && !(Held && I == DragIndex)) Tabs(I)->Draw(Cnvs);
  if (!Held) return;
  Tabs(DragIndex)->Draw(Cnvs);
  // The mark inverts the pixels below it, so it has to come after every tab, the dragged one
  // included.
  if (IsDrag) DrawDropMark(Cnvs, GetDropIndex());
}

void TspSkinMDITabsBar::DrawDropMark(TCanvas* Cnvs, Integer DropIndex) {
  // -1 means there is no tab to drop on. Tabs must not be asked for that index.
  if (DropIndex == -1) return;
  const TRect& T = Tabs(DropIndex)->ObjectRect;
  // The sign of TabDX picks the edge of the target tab that is marked: the left one for zero or
  // less, the right one from 1 up.
  const Integer X = TabDX < 1 ? T.Left : T.Right;
  const Integer H = Height() / 2;
  // Inverting keeps the mark visible on any skin's colours. With X = 100 the lines take columns 99
  // to 101, and the two arrowheads start at 102 and 98, so no arrow inverts a line back.
  Cnvs->Pen()->SetMode(pmNot);
  for (Integer LX : {X - 1, X, X + 1}) {
    Cnvs->MoveTo(LX, 0);
    Cnvs->LineTo(LX, Height());
  }
  Cnvs->Polyline({Point(X + 2, H), Point(X + 5, H - 3), Point(X + 5, H + 3), Point(X + 2, H)});
  Cnvs->Polyline({Point(X - 2, H), Point(X - 5, H - 3), Point(X - 5, H + 3), Point(X - 2, H)});
  // The canvas belongs to the caller, and a pen left in inverting mode would spoil what is drawn
  // with it next.
  Cnvs->Pen()->SetMode(pmCopy);
}

// The character set of the skin's text table goes first, the default font's is the fallback. The
// drawing methods apply it after Font()->Assign, which would otherwise overwrite it.
TFontCharset TspSkinMDITabsBar::SkinCharset() const {
  if (FSD && FSD->ResourceStrData()) return FSD->ResourceStrData()->CharSet();
  return FDefaultFont->Charset();
}

// --- one tab ---------------------------------------------------------------------------

void TspMDITab::Draw(TCanvas* Cnvs) {
  const Integer W = RectWidth(ObjectRect), H = RectHeight(ObjectRect);
  // TabsBarBitmap would turn an empty size into one pixel, so a tab without room has to be left
  // out here.
  if (W <= 0 || H <= 0) return;
  TspSkinMDITabsBar& Bar = *TabsBar;
  const Boolean Skinned = Bar.Skinned();
  // The button look is tested first, so FUseSkinSize has no effect on it. What stays in this
  // method is the unskinned tab and the skinned tab at the skin's own size.
  if (Skinned && Bar.FTabKind == sptkButton) return ButtonDraw(Cnvs);
  if (Skinned && !Bar.FUseSkinSize) return ResizeDraw(Cnvs);
  auto B = TabsBarBitmap(W, H);
  TCanvas* C = B->Canvas();
  TRect TextR;
  if (!Skinned) {
    // Hover counts only for a tab that is not active, so the active tab keeps its colour under the
    // mouse.
    C->Brush()->SetColor(MouseIn && !Active ? static_cast<TColor>(RGB(182, 190, 210))
                    : Active           ? static_cast<TColor>(RGB(133, 148, 181))
                                       : clBtnFace);
    C->FillRect(Rect(0, 0, W, H));
    C->Font()->Assign(Bar.FDefaultFont.get());
    if (Bar.FSD) C->Font()->SetCharset(Bar.SkinCharset());
    // The handler runs after the face is filled and the font is set: its font changes reach the
    // caption, but a new brush colour no longer changes the face.
    if (Bar.OnTabGetDrawParamsEvent) Bar.OnTabGetDrawParamsEvent(this, C);
    // The text ends where the close button begins. With W = 120 and FCloseSize = 16 it ends at 99,
    // the button takes 99 to 115, and 5 pixels stay free on the right.
    TextR = Bar.FShowCloseButtons ? Rect(2, 0, W - Bar.FCloseSize - 5, H) : Rect(2, 0, W - 2, H);
  } else {
    const TRect& R = MouseIn && !Active ? Bar.MouseInTabRect : Active ? Bar.ActiveTabRect : Bar.TabRect;
    CreateHSkinImage(Bar.TabLeftOffset, Bar.TabRightOffset, B.get(), Bar.Picture, R, W, H, Bar.TabStretchEffect);
    // The composer was given the bitmap itself to work on, so the canvas is fetched again before
    // the font is set on it.
    C = B->Canvas();
    if (Bar.FUseSkinFont) {
      C->Font()->SetName(Bar.FontName);
      C->Font()->SetStyle(Bar.FontStyle);
      C->Font()->SetHeight(Bar.FontHeight);
      C->Font()->SetCharset(Bar.SkinCharset());
    } else {
      C->Font()->Assign(Bar.FDefaultFont.get());
      C->Font()->SetCharset(Bar.SkinCharset());
    }
    C->Font()->SetColor(MouseIn && !Active ? Bar.MouseInFontColor : Active ? Bar.ActiveFontColor : Bar.FontColor);
    TextR = Bar.FShowCloseButtons ? Rect(2, 0, W - Bar.FCloseSize - 5, H)
                                  : Rect(Bar.TabLeftOffset, 0, W - Bar.TabRightOffset, H);
  }
  DrawText(C, TextR);
  // The rectangle starts at the text's right edge and is relative to the tab's bitmap, as is the
  // ButtonRect derived from it.
  if (Bar.FShowCloseButtons) DrawCloseButton(C, Rect(TextR.Right, 0, W, H));
  Cnvs->Draw(ObjectRect.Left, ObjectRect.Top, B.get());
}

void TspMDITab::ResizeDraw(TCanvas* Cnvs) {
  TspSkinMDITabsBar& Bar = *TabsBar;
  const Integer W = RectWidth(ObjectRect);
  // The active tab's image is taller by FActiveTabOffset but keeps the same top, so the extra rows
  // reach down below ObjectRect.
  const Integer H = RectHeight(ObjectRect) + (Active ? Bar.FActiveTabOffset : 0);
  if (W <= 0 || H <= 0) return;
  // A skin without a hover look leaves MouseInTabRect empty. Hover is then false, and both picture
  // and font colour stay with the normal look.
  const Boolean Hover = MouseIn && !Active && !IsRectEmpty(&Bar.MouseInTabRect);
  const TRect& R = Hover ? Bar.MouseInTabRect : Active ? Bar.ActiveTabRect : Bar.TabRect;
  auto B = TabsBarBitmap(W, H);
  // A quarter of the normal tab's height is kept as the upper and lower border, and the part
  // between is stretched. A TabRect 24 high gives K = 6, so the top and bottom 6 rows keep their
  // height.
  const Integer K = RectHeight(Bar.TabRect) / 4;
  CreateStretchSkinImage(B.get(), Bar.Picture, R,
                         Rect(Bar.TabLeftOffset, K, RectWidth(R) - Bar.TabRightOffset, RectHeight(R) - K), true);
  TCanvas* C = B->Canvas();
  C->Font()->Assign(Bar.FDefaultFont.get());
  if (Bar.FUseSkinFont) {
    C->Font()->SetName(Bar.FontName);
    C->Font()->SetStyle(Bar.FontStyle);
    C->Font()->SetHeight(Bar.FontHeight);
  }
  C->Font()->SetCharset(Bar.SkinCharset());
  C->Font()->SetColor(Hover ? Bar.MouseInFontColor : Active ? Bar.ActiveFontColor : Bar.FontColor);
  // Called once all font settings are made, so that the handler has the last word on them.
  if (Bar.OnTabGetDrawParamsEvent) Bar.OnTabGetDrawParamsEvent(this, C);
  const TRect TextR = Bar.FShowCloseButtons ? Rect(2, 0, W - Bar.FCloseSize - 5, H) : Rect(2, 0, W - 2, H);
  DrawText(C, TextR);
  if (Bar.FShowCloseButtons) DrawCloseButton(C, Rect(TextR.Right, 0, W, H));
  Cnvs->Draw(ObjectRect.Left, ObjectRect.Top, B.get());
}

void TspMDITab::ButtonDraw(TCanvas* Cnvs) {
  TspSkinMDITabsBar& Bar = *TabsBar;
  const Integer W = RectWidth(ObjectRect), H = RectHeight(ObjectRect);
  // No size test is needed here, since Draw has already turned away empty rectangles.
  auto B = TabsBarBitmap(W, H);
  TCanvas* C = B->Canvas();
  TRect TextR = Rect(0, 0, W, H);
  TspDataSkinButtonControl* D = TabsBarButtonData(Bar.FSD, "resizebutton");
  TBitmap* Pic = D ? SkinActivePicture(Bar.FSD, D->PictureIndex) : nullptr;
  if (D && Pic) {
    // Missing looks fall back step by step: the pressed look to the hover look, and that to the
    // normal one. A skin that gives just SkinRect still draws every state.
    const TRect ActiveR = IsRectEmpty(&D->ActiveSkinRect) ? D->SkinRect : D->ActiveSkinRect;
    const TRect DownR = IsRectEmpty(&D->DownSkinRect) ? ActiveR : D->DownSkinRect;
    TabsBarNinePart(*D, B.get(), Pic, Active ? DownR : MouseIn ? ActiveR : D->SkinRect, W, H);
    C = B->Canvas();
    C->Font()->Assign(Bar.FDefaultFont.get());
    if (Bar.FUseSkinFont) {
      C->Font()->SetName(D->FontName);
      C->Font()->SetStyle(D->FontStyle);
      C->Font()->SetHeight(D->FontHeight);
    }
    C->Font()->SetColor(Active ? D->DownFontColor : MouseIn ? D->ActiveFontColor : D->FontColor);
    // The text area keeps the source's margins at the new size. With a SkinRect 40 wide,
    // ClRect.Right = 36 and W = 100, the right margin of 4 puts the text's end at 96.
    TextR = Rect(D->ClRect.Left, D->ClRect.Top, W - (RectWidth(D->SkinRect) - D->ClRect.Right),
                 H - (RectHeight(D->SkinRect) - D->ClRect.Bottom));
  } else {
    // A skin without a "resizebutton" picture would leave the tab without a face: a plain one shows it.
    DrawPlainFace(C, Rect(0, 0, W, H), Active ? spfsPressed : MouseIn ? spfsHot : spfsNormal);
    C->Font()->Assign(Bar.FDefaultFont.get());
  }
  C->Font()->SetCharset(Bar.SkinCharset());
  if (Bar.OnTabGetDrawParamsEvent) Bar.OnTabGetDrawParamsEvent(this, C);
  // Takes the close button's width and a gap of 3 from the text, whichever face was drawn.
  if (Bar.FShowCloseButtons) TextR.Right -= Bar.FCloseSize + 3;
  const Integer TextH = C->TextHeight("Wg");
  // A text area lower than a line of text would cut the letters, so the line is centred on the
  // whole tab instead. With H = 22 and TextH = 16 it runs from 3 to 19.
  if (TextH > RectHeight(TextR)) {
    TextR.Top = (H - TextH) / 2;
    TextR.Bottom = TextR.Top + TextH;
  }
  DrawText(C, TextR);
  if (Bar.FShowCloseButtons) DrawCloseButton(C, Rect(TextR.Right, 0, W, H));
  Cnvs->Draw(ObjectRect.Left, ObjectRect.Top, B.get());
}

void TspMDITab::DrawText(TCanvas* C, TRect R) {
  WideString Text = Child ? Child->Caption() : WideString();
  // Works on a local copy, so fitting the text to the tab leaves the child's caption as it is. A
  // tab without a child draws an empty text.
  FitWideTextToWidth(C, Text, RectWidth(R));
  // With a clear brush the face already drawn stays visible behind the letters.
  C->Brush()->SetStyle(bsClear);
  // Left to right only: no control of this system reads right to left.
  DrawWideText(C, Text, R, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void TspMDITab::DrawCloseButton(TCanvas* Cnvs, TRect R) {
  TspSkinMDITabsBar& Bar = *TabsBar;
  const Integer S = Bar.FCloseSize;
  const Integer Top = R.Top + RectHeight(R) / 2 - S / 2;
  // ButtonRect is set anew on each paint, in the coordinates of the tab's bitmap and not of the
  // bar. The branches below replace it when their button has another size.
  ButtonRect = Rect(R.Left, Top, R.Left + S, Top + S);
  // The button looks pressed just while the mouse is both held and over it; dragging off it shows
  // the normal look again.
  const Boolean Pressed = ButtonMouseDown && ButtonMouseIn;
  if (!Bar.Skinned()) {
    // The unskinned button has a fixed box of 14 by 14 and takes no notice of FCloseSize.
    ButtonRect = Rect(R.Left, R.Top + RectHeight(R) / 2 - 7, R.Left + 14, R.Top + RectHeight(R) / 2 + 7);
    DrawCloseImage(Cnvs, ButtonRect.Left + 2, ButtonRect.Top + 2, ButtonMouseIn ? clWhite : clBlack);
    return;
  }
  // A skin without its own close picture gets a small button face of S by S with the cross drawn
  // over it. Otherwise the picture holds the whole button.
  if (IsRectEmpty(&Bar.CloseButtonRect)) {
    TspDataSkinButtonControl* D = TabsBarButtonData(Bar.FSD, "resizetoolbutton");
    TBitmap* Pic = D ? SkinActivePicture(Bar.FSD, D->PictureIndex) : nullptr;
    TColor Colour = clBtnText;
    auto B = TabsBarBitmap(S, S);
    if (D && Pic) {
      const TRect ActiveR = IsRectEmpty(&D->ActiveSkinRect) ? D->SkinRect : D->ActiveSkinRect;
      const TRect DownR = IsRectEmpty(&D->DownSkinRect) ? ActiveR : D->DownSkinRect;
      TabsBarNinePart(*D, B.get(), Pic, Pressed ? DownR : ButtonMouseIn ? ActiveR : D->SkinRect, S, S);
      Colour = Pressed ? D->DownFontColor : ButtonMouseIn ? D->ActiveFontColor : D->FontColor;
    } else {
      // Nor without a "resizetoolbutton" picture: the close button keeps a face to aim at.
      DrawPlainFace(B->Canvas(), Rect(0, 0, S, S), Pressed ? spfsPressed : ButtonMouseIn ? spfsHot : spfsNormal);
    }
    DrawCloseImage(B->Canvas(), S / 2 - 5, S / 2 - 5, Colour);
    Cnvs->Draw(ButtonRect.Left, ButtonRect.Top, B.get());
    return;
  }
  const TRect& Src = Pressed ? Bar.CloseButtonDownRect : ButtonMouseIn ? Bar.ClosebuttonActiveRect : Bar.CloseButtonRect;
  // Leaving here keeps the ButtonRect of size S computed at the top.
  if (!Bar.Picture) return;
  const Integer BW = RectWidth(Src), BH = RectHeight(Src);
  // The size comes from the rectangle of the current state, so looks of different sizes also
  // change ButtonRect.
  ButtonRect = Rect(R.Left, R.Top + RectHeight(R) / 2 - BH / 2, R.Left + BW, R.Top + RectHeight(R) / 2 - BH / 2 + BH);
  auto B = TabsBarBitmap(BW, BH);
  B->Canvas()->CopyRect(Rect(0, 0, BW, BH), Bar.Picture->Canvas(), Src);
  if (Bar.ButtonTransparent) {
    B->SetTransparent(true);
    // Fixed mode uses the skin's colour as the transparent one instead of taking it from a pixel
    // of the bitmap.
    B->SetTransparentMode(tmFixed);
    B->SetTransparentColor(Bar.ButtonTransparentColor);
  }
  Cnvs->Draw(ButtonRect.Left, ButtonRect.Top, B.get());
}

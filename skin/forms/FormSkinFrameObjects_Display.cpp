// The frame's display objects: the progress gauge, the bitmap-font label and the text label.
#include <algorithm>

#include "platform/rtl/NumConv.h"
#include "platform/rtl/StringList.h"
#include "skin/core/drawing/SPUtils.h"
#include "skin/forms/FormSkinFrameObjects.h"

namespace {

// Draws three value displays, each composed in an off-screen bitmap and then put on the frame's
// canvas in one call, so no half-drawn state shows. The gauge turns its value into a cut position
// and joins the empty and filled pictures there. The bitmap label looks each character up in a
// symbol table and copies its cell, while the text label writes with a font over its background
// and can blend two such images. Setters store the new value first and then have the parent
// redraw, except for the variants that leave the redraw to the caller.
TOwned<TBitmap> DisplayWorkBitmap(Integer W, Integer H) {
  auto B = CreateOwned<TBitmap>();
  B->SetPixelFormat(pf24bit);
  B->SetSize(std::max(W, 0), std::max(H, 0));
  return B;
}

void DisplayCopyPart(TBitmap* Dest, const TRect& D, TBitmap* Source, const TRect& S) {
  // Besides a missing picture, an empty target is passed over, which happens whenever a gauge is
  // completely full or completely empty.
  if (!Source || Source->Empty() || D.Right <= D.Left || D.Bottom <= D.Top) return;
  Dest->Canvas()->CopyRect(D, Source->Canvas(), S);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Gauge

TspSkinGaugeObject::TspSkinGaugeObject(TspFormSkin* AParent, TspDataSkinObject* AData)
    : TspActiveSkinObject(AParent, AData) {
  // Data of another type leaves the defaults in place.
  if (auto* D = dynamic_cast<TspDataSkinGauge*>(AData)) {
    MinValue = D->MinValue;
    MaxValue = D->MaxValue;
    Kind = D->Kind;
  }
  FValue = MinValue;
  // Must follow the range, the kind and FValue, since the position is computed from all of them.
  // Old and new positions start out equal.
  FProgressPos = FOldProgressPos = CalcProgressPos();
}

TPoint TspSkinGaugeObject::CalcProgressPos() const {
  // A gauge without a range shows the empty picture.
  if (MaxValue == MinValue) return Kind == gkHorizontal ? Point(0, 0) : Point(0, RectHeight(SkinRect));
  // The share of the range covered, taken in floating point so that the integer division does not
  // drop it to 0. With a range of 0 to 50, value 20 gives 0.4.
  const Double X = static_cast<Double>(FValue - MinValue) / (static_cast<Double>(MaxValue) - MinValue);
  // With that 0.4 and a width of 200, the filled part ends at 80.
  if (Kind == gkHorizontal) return Point(static_cast<Integer>(Round(RectWidth(SkinRect) * X)), 0);
  // A vertical gauge fills from the bottom, so the position is the height of the empty part: 0.4
  // of a height of 100 gives 60.
  return Point(0, static_cast<Integer>(Round(RectHeight(SkinRect) * (1 - X))));
}

void TspSkinGaugeObject::SimplySetValue(Integer AValue) {
  if (AValue == FValue) return;
  // Values outside the range are pulled to its nearest end. The limits are sorted first because
  // clamp needs them in order, and a skin may give a maximum below the minimum.
  FValue = std::clamp(AValue, std::min(MinValue, MaxValue), std::max(MinValue, MaxValue));
  FOldProgressPos = FProgressPos;
  FProgressPos = CalcProgressPos();
}

// Asks for a redraw even when the value did not change.
void TspSkinGaugeObject::SetValue(Integer AValue) {
  SimplySetValue(AValue);
  Parent->DrawSkinObject(this);
}

void TspSkinGaugeObject::Draw(TCanvas* Cnvs, Boolean UpDate) {
  // At the minimum nothing is painted unless the caller asks for it through UpDate, and what is
  // already on the canvas stays.
  if (!Skinned() || (FValue == MinValue && !UpDate)) return;
  const Integer W = RectWidth(ObjectRect), H = RectHeight(ObjectRect);
  if (W <= 0 || H <= 0) return;
  auto B = DisplayWorkBitmap(W, H);
  const TPoint P = FProgressPos;
  if (Kind == gkHorizontal) {
    // The position was measured on SkinRect while the bitmap has the size of ObjectRect, so the
    // cut is kept inside the bitmap.
    const Integer Cut = std::clamp(P.X, 0, W);
    // The empty picture takes the part after the cut and the filled one the part before it. Both
    // are read at the same offset as they are written, so their patterns stay in place as the
    // gauge moves.
    DisplayCopyPart(B.get(), Rect(Cut, 0, W, H), Picture,
                    Rect(SkinRect.Left + Cut, SkinRect.Top, SkinRect.Right, SkinRect.Bottom));
    DisplayCopyPart(B.get(), Rect(0, 0, Cut, H), ActivePicture,
                    Rect(ActiveSkinRect.Left, ActiveSkinRect.Top, ActiveSkinRect.Left + Cut, ActiveSkinRect.Bottom));
  } else {
    const Integer Cut = std::clamp(P.Y, 0, H);
    // Upright, the roles swap: the empty picture lies above the cut and the filled one below it.
    DisplayCopyPart(B.get(), Rect(0, 0, W, Cut), Picture,
                    Rect(SkinRect.Left, SkinRect.Top, SkinRect.Right, SkinRect.Top + Cut));
    DisplayCopyPart(B.get(), Rect(0, Cut, W, H), ActivePicture,
                    Rect(ActiveSkinRect.Left, ActiveSkinRect.Top + Cut, ActiveSkinRect.Right, ActiveSkinRect.Bottom));
  }
  Cnvs->Draw(ObjectRect.Left, ObjectRect.Top, B.get());
}

void TspSkinGaugeObject::MouseEnter() {
  FMouseIn = true;
  Active = true;
  Parent->DoMouseEnterEvent(IDName);
}

void TspSkinGaugeObject::MouseLeave() {
  FMouseIn = false;
  Active = false;
  Parent->DoMouseLeaveEvent(IDName);
}

// ---------------------------------------------------------------------------------------
// Bitmap-font label

TspSkinBitLabelObject::TspSkinBitLabelObject(TspFormSkin* AParent, TspDataSkinObject* AData)
    : TspActiveSkinObject(AParent, AData) {
  if (auto* D = dynamic_cast<TspDataSkinBitLabel*>(AData)) {
    FTextValue = D->TextValue;
    SymbolWidth = D->SymbolWidth;
    SymbolHeight = D->SymbolHeight;
    // A borrowed pointer: the data object keeps ownership of the table and has to outlive this
    // label.
    Symbols = D->Symbols.get();
    Transparent = D->Transparent;
    TransparentColor = D->TransparentColor;
  }
}

void TspSkinBitLabelObject::SetTextValue(const String& AValue, Boolean AUpDate) {
  FTextValue = AValue;
  if (AUpDate) Parent->DrawSkinObject(this);
}

// The background goes in first and the characters over it, from left to right, until the width is
// used up.
void TspSkinBitLabelObject::Draw(TCanvas* Cnvs, Boolean) {
  if (!Skinned()) return;
  const Integer W = RectWidth(SkinRect), H = RectHeight(SkinRect);
  if (W <= 0 || H <= 0) return;
  auto B = DisplayWorkBitmap(W, H);
  DisplayCopyPart(B.get(), Rect(0, 0, W, H), Picture, SkinRect);
  // Without a symbol table, a picture or a symbol width only the background is drawn.
  if (Symbols && ActivePicture && SymbolWidth > 0) {
    for (size_t I = 0; I < FTextValue.size(); ++I) {
      const Integer Left = static_cast<Integer>(I) * SymbolWidth;
      if (Left >= W) break;
      // The part of this symbol that sticks out on the right. With W 50 and symbols 20 wide, the
      // third starts at 40 and loses 10, so half of it is drawn and the loop ends.
      const Integer Cut = std::max(Left + SymbolWidth - W, 0);
      Integer Row = -1, Column = -1;
      // The table's rows mirror the picture's: the row and place where the character is found are
      // its cell in the symbol grid. The first match wins if a character appears twice.
      for (Integer R = 0; R < Symbols->Count() && Row < 0; ++R) {
        const size_t Found = Symbols->Get(R).find(FTextValue[I]);
        if (Found != String::npos) {
          Row = R;
          Column = static_cast<Integer>(Found);
        }
      }
      if (Row < 0) continue;  // an unknown character leaves its cell blank
      // With symbols 20 wide, a character at place 3 of its row is read from 60 to the right of
      // the grid's left edge.
      const Integer SX = ActiveSkinRect.Left + Column * SymbolWidth;
      const Integer SY = ActiveSkinRect.Top + Row * SymbolHeight;
      DisplayCopyPart(B.get(), Rect(Left, 0, Left + SymbolWidth - Cut, SymbolHeight), ActivePicture,
                      Rect(SX, SY, SX + SymbolWidth - Cut, SY + SymbolHeight));
      if (Cut > 0) break;
    }
  }
  if (Transparent) {
    B->SetTransparentMode(tmFixed);
    B->SetTransparentColor(TransparentColor);
    B->SetTransparent(true);
    // The label is first laid over a copy of the skin's main picture from the same rectangle, so
    // pixels of the transparent color show that picture and not what the canvas held before.
    auto Back = DisplayWorkBitmap(W, H);
    DisplayCopyPart(Back.get(), Rect(0, 0, W, H), SD->FPicture.get(), SkinRect);
    Back->Canvas()->Draw(0, 0, B.get());
    Cnvs->Draw(ObjectRect.Left, ObjectRect.Top, Back.get());
  } else {
    Cnvs->Draw(ObjectRect.Left, ObjectRect.Top, B.get());
  }
}

// ---------------------------------------------------------------------------------------
// Text label

TspSkinLabelObject::TspSkinLabelObject(TspFormSkin* AParent, TspDataSkinObject* AData)
    : TspActiveSkinObject(AParent, AData) {
  if (auto* D = dynamic_cast<TspDataSkinLabel*>(AData)) {
    FTextValue = D->TextValue;
    FontName = D->FontName;
    FontStyle = D->FontStyle;
    FontHeight = D->FontHeight;
    FontColor = D->FontColor;
    ActiveFontColor = D->ActiveFontColor;
    Alignment = D->Alignment;
  }
}

void TspSkinLabelObject::SetTextValue(const String& AValue, Boolean AUpDate) {
  FTextValue = AValue;
  if (AUpDate) Parent->DrawSkinObject(this);
}

// Makes one complete look of the label, background and text, at the object's size. Draw uses it
// for a resting state and for both ends of a morph, so the two images always match in size. The
// caller owns the result.
TOwned<TBitmap> TspSkinLabelObject::LabelImage(TBitmap* Source, const TRect& R, Boolean Hot) {
  const Integer W = RectWidth(ObjectRect), H = RectHeight(ObjectRect);
  auto B = DisplayWorkBitmap(W, H);
  DisplayCopyPart(B.get(), Rect(0, 0, W, H), Source, R);
  TCanvas* C = B->Canvas();
  C->Font()->SetName(FontName);
  C->Font()->SetStyle(FontStyle);
  C->Font()->SetHeight(FontHeight);
  C->Font()->SetColor(Hot ? ActiveFontColor : FontColor);
  // Like every skinned text, in the character set of the skin's text table when it has one.
  if (SD && SD->ResourceStrData()) C->Font()->SetCharset(SD->ResourceStrData()->CharSet());
  // With a solid brush the text output would fill its background and cover the picture.
  C->Brush()->SetStyle(bsClear);
  const Integer TW = C->TextWidth(FTextValue), TH = C->TextHeight(FTextValue);
  Integer X = 0;
  if (Alignment == taRightJustify)
    X = W - TW;
  else if (Alignment == taCenter)
    X = W / 2 - TW / 2;
  const Integer Y = H / 2 - TH / 2;
  // Text larger than the label is clipped to the bitmap; right-aligned text then has a negative X
  // and loses its beginning.
  C->TextRect(Rect(0, 0, W, H), X, Y, FTextValue);
  return B;
}

void TspSkinLabelObject::Draw(TCanvas* Cnvs, Boolean) {
  if (!Skinned()) return;
  if (RectWidth(ObjectRect) <= 0 || RectHeight(ObjectRect) <= 0) return;
  const Boolean HasActiveRect = !IsNullRect(ActiveSkinRect) && ActivePicture;
  // At rest one image is enough: morphing is off, or FMorphKf has reached the end that belongs to
  // Active (1 when active, 0 when not).
  const Boolean Still = !EnableMorphing() || (Active && FMorphKf == 1) || (!Active && FMorphKf == 0);
  if (Still) {
    TOwned<TBitmap> Image;
    if (!Active)
      Image = LabelImage(Picture, SkinRect, false);
    else if (!HasActiveRect) {
      // With neither an active picture nor a different color the active look equals the normal
      // one, so nothing is painted.
      if (ActiveFontColor == FontColor) return;
      Image = LabelImage(Picture, SkinRect, true);
    } else {
      Image = LabelImage(ActivePicture, ActiveSkinRect, true);
    }
    Cnvs->Draw(ObjectRect.Left, ObjectRect.Top, Image.get());
    return;
  }
  // Between the two ends both looks are built anew on each draw and DrawMorphed combines them.
  TOwned<TBitmap> Normal = LabelImage(Picture, SkinRect, false);
  TOwned<TBitmap> Hot =
      HasActiveRect ? LabelImage(ActivePicture, ActiveSkinRect, true) : LabelImage(Picture, SkinRect, true);
  DrawMorphed(Cnvs, Normal.get(), Hot.get());
}

void TspSkinLabelObject::MouseEnter() {
  FMouseIn = true;
  Active = true;
  // Redraws only if the active state can look different; the event is raised either way.
  if (!IsNullRect(ActiveSkinRect) || ActiveFontColor != FontColor) ReDraw();
  Parent->DoMouseEnterEvent(IDName);
}

void TspSkinLabelObject::MouseLeave() {
  FMouseIn = false;
  Active = false;
  if (!IsNullRect(ActiveSkinRect) || ActiveFontColor != FontColor) ReDraw();
  Parent->DoMouseLeaveEvent(IDName);
}

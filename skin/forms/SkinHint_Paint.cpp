// The hint window's size for its text (plain, or with a bold title line and an image) and
// its painting: the skin's hint picture stretched around the text, or info-tip colours.
#include <algorithm>

#include "platform/win/DrawText.h"
#include "platform/win/SysColors.h"
#include "skin/controls/SkinGeometry.h"
#include "skin/core/bitmaps/spEffBmp_Effects.h"
#include "skin/core/drawing/SPUtils.h"
#include "skin/forms/SkinHint.h"

using namespace vantrel::skin;

namespace {

// Width of the longest line and height of all lines, no wrapping.
void MeasureHintText(TCanvas* Cnvs, const String& AText, Integer& W, Integer& H) {
  RECT R{0, 0, 0, 0};
  // DT_CALCRECT only computes the rectangle and draws nothing. The other flags match those of
  // DrawHintString, so measured and drawn text break at the same places.
  DrawText(Cnvs->Handle(), AText, -1, &R, DT_CALCRECT);
  W = R.Right - R.Left;
  H = R.Bottom - R.Top;
}

void DrawHintString(TCanvas* Cnvs, const String& AText, const TRect& R) {
  RECT T = R;
  // Drawn from the left top corner and clipped to the rectangle, which is copied because DrawText
  // takes it as writable.
  DrawText(Cnvs->Handle(), AText, -1, &T, 0);
}

// An index outside the list counts as no image. Sizing and painting both ask here, so room is
// reserved exactly when an image is drawn.
Boolean HasHintImage(TCustomImageList* List, Integer Index) {
  return List && Index >= 0 && Index < List->Count();
}

}  // namespace

// Keeps the right and bottom corner pieces at their distance from the window's edges, and
// never lets a right corner pass a left one or a bottom corner pass a top one.
static void FitHintCorners(const TspDataSkinHintWindow& D, Integer PicW, Integer PicH, Integer& W, Integer& H,
                           TspSkinHintWindow& Wnd) {
  // How much wider and higher the window is than the picture; negative for a hint smaller than the
  // picture.
  Integer dW = W - PicW, dH = H - PicH;
  // With a picture 100 wide, a left corner at 20, a right one at 80 and W at 30, dW is -70 and the
  // right corner would land at 10. W grows by 10 to 40, and the corner meets the left one at 20.
  // Each step only enlarges the size, so the checks before it still hold.
  if (D.RTPoint.X + dW < D.LTPoint.X) {
    W += D.LTPoint.X - (D.RTPoint.X + dW);
    dW = W - PicW;
  }
  if (D.RBPoint.X + dW < D.LBPoint.X) {
    W += D.LBPoint.X - (D.RBPoint.X + dW);
    dW = W - PicW;
  }
  if (D.LBPoint.Y + dH < D.LTPoint.Y) {
    H += D.LTPoint.Y - (D.LBPoint.Y + dH);
    dH = H - PicH;
  }
  if (D.RBPoint.Y + dH < D.RTPoint.Y) {
    H += D.RTPoint.Y - (D.RBPoint.Y + dH);
    dH = H - PicH;
  }
  // The left and top edges stay and the others move with the window: an area of (10, 10, 90, 40)
  // in a 100 by 50 picture becomes (10, 10, 140, 60) in a window of 150 by 70. PaintBackground and
  // SetHintRegion use these values later, so sizing has to come before both.
  Wnd.NewClRect = Rect(D.ClRect.Left, D.ClRect.Top, D.ClRect.Right + dW, D.ClRect.Bottom + dH);
  Wnd.NewLTPoint = D.LTPoint;
  Wnd.NewRTPoint = Point(D.RTPoint.X + dW, D.RTPoint.Y);
  Wnd.NewLBPoint = Point(D.LBPoint.X, D.LBPoint.Y + dH);
  Wnd.NewRBPoint = Point(D.RBPoint.X + dW, D.RBPoint.Y + dH);
}

// Measures with the font already on the canvas, so ChooseSkinAndFont has to run first; it also
// sets FSD, which decides between the two layouts.
void TspSkinHintWindow::CalcHintSize(TCanvas* Cnvs, const String& AText, Integer& W, Integer& H) {
  Integer TW = 0, TH = 0;
  MeasureHintText(Cnvs, AText, TW, TH);
  // Here and below: a skin whose hint picture index names no picture has nothing to stretch round the
  // text, and the hint takes the unskinned look.
  TBitmap* Pic = FSD ? SkinActivePicture(FSD, FSD->HintWindow->WindowPictureIndex) : nullptr;
  if (Pic) {
    const TspDataSkinHintWindow& D = *FSD->HintWindow;
    // The text plus the picture's borders and 5 spare pixels: text 80 wide in a 100 wide picture
    // whose area spans 10 to 90 gives 80 + 10 + 10 + 5 = 105.
    W = TW + D.ClRect.Left + (Pic->Width() - D.ClRect.Right) + 5;
    H = TH + D.ClRect.Top + (Pic->Height() - D.ClRect.Bottom);
    FitHintCorners(D, Pic->Width(), Pic->Height(), W, H, *this);
  } else {
    // Two pixels on each side, the same margin Paint leaves around unskinned text.
    W = TW + 4;
    H = TH + 4;
  }
}

void TspSkinHintWindow::CalcHintSizeEx(TCanvas* Cnvs, const String& AText, Integer& W, Integer& H,
                                       TCustomImageList* AImageList, Integer AImageIndex, const String& AHintTitle) {
  MeasureHintText(Cnvs, AText, W, H);
  Integer TitleH = 0;
  if (!AHintTitle.empty()) {
    Integer TiW = 0, TiH = 0;
    MeasureHintText(Cnvs, AHintTitle, TiW, TiH);
    H += TiH + 10;
    // Title and text stand one above the other, so the wider one sets the width while their
    // heights add up.
    W = std::max(W, TiW);
    TitleH = TiH;
  }
  if (HasHintImage(AImageList, AImageIndex)) {
    W += AImageList->Width() + 10;
    // The image stands below the title and beside the text, so the height must cover whichever is
    // taller. With a title and a text line of 14 each, H is 38; an image 32 high needs 32 + 14 + 5
    // = 51 and raises it.
    if (H < AImageList->Height() + TitleH + 5) H = AImageList->Height() + TitleH + 5;
  }
  TBitmap* Pic = FSD ? SkinActivePicture(FSD, FSD->HintWindow->WindowPictureIndex) : nullptr;
  if (Pic) {
    const TspDataSkinHintWindow& D = *FSD->HintWindow;
    // Covers the inset of 5 that PaintHintEx leaves at the left of the skin's area, and as much
    // again.
    W += 10;
    W += D.ClRect.Left + (Pic->Width() - D.ClRect.Right);
    H += D.ClRect.Top + (Pic->Height() - D.ClRect.Bottom);
    FitHintCorners(D, Pic->Width(), Pic->Height(), W, H, *this);
  } else {
    W += 4;
    H += 4;
  }
}

// Covers the whole buffer in either look. That is needed because the window answers WM_ERASEBKGND
// without erasing, so nothing else fills the area behind the text.
void TspSkinHintWindow::PaintBackground(TBitmap* Buffer) {
  TBitmap* Pic = FSD ? SkinActivePicture(FSD, FSD->HintWindow->WindowPictureIndex) : nullptr;
  if (Pic) {
    const TspDataSkinHintWindow& D = *FSD->HintWindow;
    CreateSkinImage2(D.LTPoint, D.RTPoint, D.LBPoint, D.RBPoint, D.ClRect, NewLTPoint, NewRTPoint, NewLBPoint,
                     NewRBPoint, NewClRect, Buffer, Pic, Rect(0, 0, Pic->Width(), Pic->Height()), Width(), Height(),
                     true, D.LeftStretch, D.TopStretch, D.RightStretch, D.BottomStretch, D.StretchEffect,
                     D.StretchType);
  } else {
    TCanvas* C = Buffer->Canvas();
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(clInfoBk);
    C->FillRect(Rect(0, 0, Width(), Height()));
    // FrameRect draws its one pixel border with the brush, hence the change of colour after the
    // fill.
    C->Brush()->SetColor(clBtnShadow);
    C->FrameRect(Rect(0, 0, Width(), Height()));
  }
}

// The buffer's canvas starts with a font of its own, so the choice made in ChooseSkinAndFont is
// repeated here; a different font would no longer fit the measured size. The clear brush lets the
// background show behind the letters.
void TspSkinHintWindow::SetTextFont(TCanvas* Cnvs) {
  Cnvs->Brush()->SetStyle(bsClear);
  TFont* F = Cnvs->Font();
  if (FSD) {
    const TspDataSkinHintWindow& D = *FSD->HintWindow;
    if (FspHint->UseSkinFont()) {
      F->SetHeight(D.FontHeight);
      F->SetStyle(D.FontStyle);
      F->SetName(D.FontName);
    } else {
      F->Assign(FspHint->DefaultFont());
    }
    F->SetColor(D.FontColor);
  } else {
    F->Assign(FspHint->DefaultFont());
    F->SetColor(clInfoText);
  }
  TspSkinData* SD = FspHint->SkinData();
  // Set last, since Assign above brings the default font's character set along.
  F->SetCharset(SD && SD->ResourceStrData() ? SD->ResourceStrData()->CharSet() : FspHint->DefaultFont()->Charset());
}

// Without layered windows, the hint is mixed with the screen copy taken when it appeared.
void TspSkinHintWindow::BlendWithScreen(TBitmap* Buffer) {
  if (!FspHint->AlphaBlend() || FspHint->AlphaBlendSupport()) return;
  // A screen copy of another size has no pixel for each of the hint's: the cross-fade would change nothing.
  if (SI->Width() != Buffer->Width() || SI->Height() != Buffer->Height()) return;
  auto Hint = CreateOwned<TspEffectBmp>(Buffer->Handle());
  auto Behind = CreateOwned<TspEffectBmp>(SI->Handle());
  // The factor falls as the hint gets more opaque: 0 for a blend value of 255, about 0.22 for 200.
  Hint->Morph(Behind.get(), 1 - FspHint->AlphaBlendValue() / 255.0);
  Hint->Draw(Buffer->Canvas()->Handle(), 0, 0);
}

void TspSkinHintWindow::Paint() {
  // Null after an activation that found no active hint component, or once the component that
  // served the hint has been destroyed.
  if (!FspHint) return;
  if (AExtendedStyle) {
    PaintHintEx();
    return;
  }
  if (Width() <= 0 || Height() <= 0) return;
  // Everything is composed off screen and copied in one step, so the separate layers do not
  // flicker, and BlendWithScreen gets the finished picture to mix.
  auto DrawBuffer = CreateOwned<TBitmap>();
  DrawBuffer->SetPixelFormat(pf24bit);
  DrawBuffer->SetSize(Width(), Height());
  PaintBackground(DrawBuffer.get());
  TCanvas* C = DrawBuffer->Canvas();
  SetTextFont(C);
  if (FSD) {
    Integer TW = 0, TH = 0;
    MeasureHintText(C, Caption(), TW, TH);
    // Centres the text block in the stretched area: from 10 to 140 with text 80 wide, X is 10 + 65
    // - 40 = 35.
    const Integer X = NewClRect.Left + (NewClRect.Right - NewClRect.Left) / 2 - TW / 2;
    const Integer Y = NewClRect.Top + (NewClRect.Bottom - NewClRect.Top) / 2 - TH / 2;
    DrawHintString(C, Caption(), Rect(X, Y, X + TW, Y + TH));
  } else {
    DrawHintString(C, Caption(), Rect(2, 2, Width() - 2, Height() - 2));
  }
  BlendWithScreen(DrawBuffer.get());
  Canvas()->Draw(0, 0, DrawBuffer.get());
}

// Reached only through Paint, which has checked FspHint. Lays the title on top, the image below it
// at the left and the text to the right of the image.
void TspSkinHintWindow::PaintHintEx() {
  auto DrawBuffer = CreateOwned<TBitmap>();
  DrawBuffer->SetPixelFormat(pf24bit);
  DrawBuffer->SetSize(std::max(Width(), 0), std::max(Height(), 0));
  PaintBackground(DrawBuffer.get());
  TCanvas* C = DrawBuffer->Canvas();
  SetTextFont(C);
  const String& Title = FspHint->FHintTitle;
  TCustomImageList* Images = FspHint->FHintImageList;
  const Integer ImageIndex = FspHint->FHintImageIndex;
  const TRect Area = FSD ? NewClRect : Rect(2, 2, Width() - 2, Height() - 2);
  const Integer Inset = FSD ? 5 : 0;
  // Zero stands for no image in TextLeft and for no title in A; the code below tests them for
  // that.
  Integer TextLeft = 0, A = 0;
  if (!Title.empty()) {
    // The title is bold; what follows is drawn regular, whatever the font's style was.
    C->Font()->SetStyle(TFontStyles{fsBold});
    Integer TiW = 0, TiH = 0;
    MeasureHintText(C, Title, TiW, TiH);
    DrawHintString(C, Title, Rect(Area.Left + Inset, Area.Top, Area.Left + Inset + TiW, Area.Top + TiH));
    C->Font()->SetStyle(TFontStyles{});
    // The offset from the top of the area to what follows the title: its height and a gap of 5, so
    // 19 for a title 14 high.
    A = TiH + 5;
  }
  if (HasHintImage(Images, ImageIndex)) {
    const Integer X = Area.Left + Inset;
    Integer Y;
    if (A != 0)
      Y = FSD ? Area.Top + A : A;
    else
      Y = Area.Top + (Area.Bottom - Area.Top) / 2 - Images->Height() / 2;
    Images->Draw(C, X, Y, ImageIndex, true);
    // With the area at 10, an inset of 5 and an image 32 wide, the text starts at 52.
    TextLeft = X + Images->Width() + 5;
  }
  if (FSD) {
    Integer TW = 0, TH = 0;
    MeasureHintText(C, Caption(), TW, TH);
    const Integer X = TextLeft != 0 ? TextLeft : Area.Left + 5;
    // Under a title the text starts level with the image; without one it is centred on the height.
    const Integer Y = A != 0 ? Area.Top + A : Area.Top + (Area.Bottom - Area.Top) / 2 - TH / 2;
    DrawHintString(C, Caption(), Rect(X, Y, X + TW, Y + TH));
  } else {
    TRect R = Area;
    R.Top += A;
    R.Left += TextLeft;
    DrawHintString(C, Caption(), R);
  }
  BlendWithScreen(DrawBuffer.get());
  Canvas()->Draw(0, 0, DrawBuffer.get());
}

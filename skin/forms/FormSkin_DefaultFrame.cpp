// The frame the component draws when no skin paints it: three-pixel 3D rings, a striped
// caption bar with the caption centred between the buttons, the default caption buttons;
// the plain client backgrounds, the logo picture and the frame's small icon.
#include <algorithm>

#include "platform/ui/Forms.h"
#include "platform/win/DrawText.h"
#include "platform/win/Gdi.h"
#include "platform/win/Resources.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/WindowDc.h"
#include "skin/core/bitmaps/spEffBmp.h"
#include "skin/core/drawing/SPUtils.h"
#include "skin/forms/FormSkin.h"
#include "skin/forms/FormSkinObjects.h"

namespace {

// Draws a plain 3D frame, caption and client background for a form no skin paints, and supplies
// the small form icon. PaintNCDefault drives the frame: CalcDefRects places the caption buttons in
// window coordinates, the caption is composed in a bitmap, and bitmap and rings then go to the
// window DC. The layout is kept in NewDefCaptionRect and the buttons' ObjectRect, so it has to be
// calculated before it is read. The width below is also the offset between window and bitmap
// coordinates, and it equals the number of rings.
constexpr Integer DefFrameBorder = 3;

// The first visible default caption button (its look in the active picture) with
// command Command; nil when there is none.
TspSkinStdButtonObject* DefaultCaptionButton(const TspFormSkin& S, TStdCommand Command) {
  for (Integer I = 0; I < S.ObjectCount(); ++I) {
    auto* B = dynamic_cast<TspSkinStdButtonObject*>(S.ObjectAt(I));
    if (B && B->Command == Command && B->Visible && B->SkinRectInAPicture) return B;
  }
  return nullptr;
}

}  // namespace

Integer TspFormSkin::GetDefCaptionHeight() const {
  const TFormBorderStyle BS = FForm->BorderStyle();
  return BS == bsToolWindow || BS == bsSizeToolWin ? 15 : 19;
}

// Two pixels less than the caption height for the same border style (17 of 19, 13 of 15), which
// leaves one pixel above and below a button placed at Y = 4.
Integer TspFormSkin::GetDefButtonSize() const {
  const TFormBorderStyle BS = FForm->BorderStyle();
  return BS == bsToolWindow || BS == bsSizeToolWin ? 13 : 17;
}

// The caption rectangle is laid out also without buttons: the hit test of the default
// frame finds the caption through it.
void TspFormSkin::CalcDefRects() {
  // Reads FFormWidth, not the live window width, so that field must be filled first, as
  // PaintNCDefault does.
  const Integer W = FFormWidth, S = GetDefButtonSize();
  Integer X = W - DefFrameBorder;
  const Integer Y = 4;
  NewDefCaptionRect = Rect(DefFrameBorder, DefFrameBorder, W - DefFrameBorder, GetDefCaptionHeight());
  // Buttons are packed from the right edge in this order, and a missing one takes no room. With W
  // = 200 and S = 17, close gets 180..197, maximize 163..180, and the caption then ends at 163.
  for (TStdCommand C : {cmClose, cmMaximize, cmMinimize, cmRollUp, cmMinimizeToTray}) {
    if (TspSkinStdButtonObject* B = DefaultCaptionButton(*this, C)) {
      B->ObjectRect = Rect(X - S, Y, X, Y + S);
      X -= S;
    }
  }
  NewDefCaptionRect.Right = X;
  X = NewDefCaptionRect.Left;
  if (TspSkinStdButtonObject* B = DefaultCaptionButton(*this, cmSysMenu)) {
    Integer IW = S, IH = S;
    // With FShowIcon the slot takes the small icon's size instead of the button size, and the
    // caption starts after it.
    if (FShowIcon) GetIconSize(IW, IH);
    B->ObjectRect = Rect(X, Y, X + IW, Y + IH);
    X += IW;
    NewDefCaptionRect.Left = X;
  }
}

// Lays the caption out anew, so the ObjectRect of the default buttons is rewritten too.
void TspFormSkin::GetDefCaptionRect(TRect& R) {
  CalcDefRects();
  R = NewDefCaptionRect;
}

void TspFormSkin::PaintNCDefault(HDC DC, Boolean AUseExternalDC) {
  // Nothing is drawn while the skin data is being changed.
  if (FSD && FSD->ChangeSkinDataProcess) return;
  if (FFormWidth == 0) FFormWidth = FForm->Width();
  if (FFormHeight == 0) FFormHeight = FForm->Height();
  if (ObjectCount() == 0 && !FSkinSupport) CreateDefaultCaptionButtons();
  CalcDefRects();
  const Integer W = FFormWidth, H = FFormHeight, CH = GetDefCaptionHeight();
  // A window narrower than its two borders has no caption bitmap to make.
  if (W - 2 * DefFrameBorder <= 0 || CH <= 0) return;

  HWND Wnd = nullptr;
  if (!AUseExternalDC) {
    Wnd = FForm->Handle();
    DC = GetWindowDC(Wnd);
  }
  if (!DC) return;
  auto Cnvs = CreateOwned<TCanvas>();
  Cnvs->SetHandle(DC);

  auto Caption = CreateOwned<TBitmap>();
  const Integer BW = W - 2 * DefFrameBorder;
  Caption->SetSize(BW, CH);
  TCanvas* C = Caption->Canvas();
  C->Brush()->SetColor(clBtnFace);
  C->FillRect(Rect(0, 0, BW, CH));
  // The caption rectangle is in window coordinates, the bitmap starts DefFrameBorder further in: a
  // Left of 3 becomes column 0.
  const Integer CL = NewDefCaptionRect.Left - DefFrameBorder;
  const Integer Gap = BW - NewDefCaptionRect.Right;
  // One-pixel stripes, light on even rows and dark on odd ones. A caption of 19 gets rows 2 to 15,
  // one of 15 gets rows 2 to 11.
  for (Integer Y = 2; Y <= CH - 4; ++Y) {
    C->Pen()->SetColor((Y - 2) % 2 == 0 ? clBtnHighlight : clBtnShadow);
    C->MoveTo(CL + 2, Y);
    C->LineTo(BW - Gap - 6, Y);
  }

  const Boolean FormActive = GetFormActive();
  C->Font()->Assign(FormActive ? FDefCaptionFont.get() : FDefInActiveCaptionFont.get());
  if (FSD && FSD->ResourceStrData()) C->Font()->SetCharset(FSD->ResourceStrData()->CharSet());
  WideString Text = FForm->Caption();
  if (FMDIChildMaximized)
    if (TCustomForm* Child = GetMaximizedMDIChild()) Text += " - [" + Child->Caption() + "]";
  if (OnCaptionPaint) {
    OnCaptionPaint(C, Rect(CL, 0, BW - Gap - 3, CH), FormActive);
  } else if (!Text.empty()) {
    const Integer Room = BW - CL - Gap;
    // A caption is shown as it is: an "&" in it marks no accelerator, and it is fitted and
    // placed by that width. Text runs left to right only: the platform has no right-to-left
    // reading order to mirror.
    FitWideTextToWidth(C, Text, Room, DT_NOPREFIX);
    // Centres the text in the room between icon and buttons, counting five pixels more than its
    // width. With Room = 200, CL = 17 and a width of 95, X is 100 + 17 - 50 = 67.
    const Integer X = Room / 2 + CL - (WideTextWidth(C, Text, DT_NOPREFIX) + 5) / 2;
    const Integer Y = CH / 2 - WideTextHeight(C, Text, DT_NOPREFIX) / 2;
    TRect TR = Rect(X, Y, X, Y);
    // Measures only: DT_CALCRECT grows the empty rectangle to the text's size without drawing.
    DrawWideText(C, Text, TR, DT_CALCRECT | DT_NOPREFIX);
    TRect Back = TR;
    InflateRect(&Back, 2, 2);
    // The brush is still clBtnFace here, so this wipes the stripes behind the text and two pixels
    // around it.
    C->FillRect(Back);
    C->Brush()->SetStyle(bsClear);
    DrawWideText(C, Text, TR, DT_VCENTER | DT_NOPREFIX);
    // The objects drawn next on the same canvas get a solid brush again.
    C->Brush()->SetStyle(bsSolid);
  }

  for (Integer I = 0; I < ObjectCount(); ++I) {
    TspActiveSkinObject* O = ObjectAt(I);
    if (!O->Visible) continue;
    // Objects keep window coordinates, so each is shifted into the bitmap for its drawing and
    // shifted back; otherwise every repaint would move it by three pixels.
    OffsetRect(&O->ObjectRect, -DefFrameBorder, -DefFrameBorder);
    O->Draw(C, true);
    OffsetRect(&O->ObjectRect, DefFrameBorder, DefFrameBorder);
  }

  // A caller's DC gets its clipping back.
  const int SavedState = SaveDC(DC);
  // Keeps the drawing below off the client area. For a 200 by 100 window with a caption of 19 the
  // hole is 3, 22, 197, 97.
  ExcludeClipRect(DC, DefFrameBorder, CH + DefFrameBorder, W - DefFrameBorder, H - DefFrameBorder);
  Cnvs->Draw(DefFrameBorder, DefFrameBorder, Caption.get());
  TRect R = Rect(0, 0, W, H);
  const TColor Rings[3][2] = {{cl3DLight, cl3DDkShadow}, {clBtnHighlight, clBtnShadow}, {clBtnFace, clBtnFace}};
  // From the outside in, one pixel per ring.
  for (const auto& Ring : Rings) {
    Draw3DFrame(Cnvs.get(), R, Ring[0], Ring[1]);
    InflateRect(&R, -1, -1);
  }
  // The canvas lets go of the DC before its state is restored and, if it was fetched here,
  // released.
  Cnvs->SetHandle(nullptr);
  RestoreDC(DC, SavedState);
  if (Wnd) ReleaseDC(Wnd, DC);
}

void TspFormSkin::PaintBGDefault(HDC DC) {
  if (!DC) return;
  auto C = CreateOwned<TCanvas>();
  C->SetHandle(DC);
  C->Brush()->SetColor(clBtnFace);
  C->FillRect(FForm->ClientRect());
  if (!FLogoBitMap->Empty()) DrawLogoBitMap(C.get());
  // The DC belongs to the caller: the canvas is detached from it, and it is not released here.
  C->SetHandle(nullptr);
}

void TspFormSkin::PaintMDIBGDefault(HDC DC) {
  if (!DC) return;
  auto C = CreateOwned<TCanvas>();
  C->SetHandle(DC);
  C->Brush()->SetColor(clAppWorkSpace);
  C->FillRect(FForm->ClientRect());
  if (!FLogoBitMap->Empty()) DrawLogoBitMap(C.get());
  C->SetHandle(nullptr);
}

void TspFormSkin::DrawLogoBitMap(TCanvas* C) {
  if (FLogoBitMap->Transparent() != FLogoBitMapTransparent)
    FLogoBitMap->SetTransparent(FLogoBitMapTransparent);
  // Puts the logo in the bottom right corner. A logo larger than the client area starts at 0, so
  // its left or top part stays visible.
  const Integer X = std::max(0, FForm->ClientWidth() - FLogoBitMap->Width());
  const Integer Y = std::max(0, FForm->ClientHeight() - FLogoBitMap->Height());
  C->Draw(X, Y, FLogoBitMap.get());
}

void TspFormSkin::GetIconSize(Integer& W, Integer& H) const {
  W = GetSystemMetrics(SM_CXSMICON);
  // GetSystemMetrics gives 0 when it fails; the caption button size then stands in.
  if (W == 0) W = GetSystemMetrics(SM_CXSIZE);
  H = GetSystemMetrics(SM_CYSMICON);
  if (H == 0) H = GetSystemMetrics(SM_CYSIZE);
}

void TspFormSkin::MakeFormIcon() {
  // The icon is made once. A later change of the form's icon or of the icon size shows only after
  // FIcon has been cleared.
  if (FIcon) return;
  Integer W, H;
  GetIconSize(W, H);
  HICON Source = nullptr;
  Boolean System = false;
  if (FForm->Icon() && FForm->Icon()->HandleAllocated()) {
    Source = FForm->Icon()->Handle();
  } else if (Application && Application->Icon()->HandleAllocated()) {
    Source = Application->Icon()->Handle();
  } else {
    Source = LoadIcon(nullptr, IDI_APPLICATION);
    System = true;
  }
  FIcon = CreateOwned<TIcon>();
  // A copy is made so that FIcon does not share the form's or application's handle;
  // LR_COPYFROMRESOURCE lets Windows load the best fitting size instead of stretching the current
  // one.
  if (Source)
    FIcon->SetHandle(static_cast<HICON>(CopyImage(Source, IMAGE_ICON, W, H, LR_COPYFROMRESOURCE)));
  if (System && Source) DestroyIcon(Source);
}

void TspFormSkin::DrawFormIcon(TCanvas* C, Integer X, Integer Y) {
  MakeFormIcon();
  // Zero width and height without DI_DEFAULTSIZE mean the icon's own size, which MakeFormIcon has
  // already set.
  if (FIcon->HandleAllocated()) DrawIconEx(C->Handle(), X, Y, FIcon->Handle(), 0, 0, 0, nullptr, DI_NORMAL);
}

Boolean TspFormSkin::FormIconHasAlpha() {
  Integer W, H;
  GetIconSize(W, H);
  if (W == 0 || H == 0) return false;
  MakeFormIcon();
  if (!FIcon->HandleAllocated()) return false;
  auto B = CreateOwned<TspBitmap>();
  B->SetSize(W, H);
  // All alpha bytes start at 0, so after the drawing one non-zero top byte shows that the icon
  // brought its own alpha.
  B->SetAlpha(0);
  DrawIconEx(B->Canvas()->Handle(), 0, 0, FIcon->Handle(), 0, 0, 0, nullptr, DI_NORMAL);
  for (Integer Y = 0; Y < H; ++Y)
    for (Integer X = 0; X < W; ++X)
      if ((B->GetPixelValue(X, Y) >> 24) != 0) return true;
  return false;
}

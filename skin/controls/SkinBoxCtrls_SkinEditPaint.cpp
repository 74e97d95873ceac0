// The skinned edit's painting: the frame in the non-client area, the text area's
// background and image buttons under the native text, the text of a disabled edit, and the
// cross-fade with what lies beneath.
#include <algorithm>

#include "platform/ui/GraphUtil.h"
#include "platform/win/Gdi.h"
#include "platform/win/Keyboard.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Paint.h"
#include "platform/win/WindowDc.h"
#include "platform/win/WindowManager.h"
#include "skin/controls/SkinBoxCtrls.h"

namespace {

// A canvas over a device context for the length of a paint.
struct EditDcCanvas {
  // The canvas only borrows the device context. The destructor detaches it, so the caller can
  // still release it, and copying is barred so that no second canvas shares the handle.
  TOwned<TCanvas> C = CreateOwned<TCanvas>();
  explicit EditDcCanvas(HDC DC) { C->SetHandle(DC); }
  ~EditDcCanvas() { C->SetHandle(nullptr); }
  EditDcCanvas(const EditDcCanvas&) = delete;
  EditDcCanvas& operator=(const EditDcCanvas&) = delete;
};

}  // namespace

// Captures what lies beneath the whole control, not just the part being painted, so
// BlendWithParent can cut pieces from it by control coordinates. Without a ParentImage there is
// nothing to fill.
void TspSkinCustomEdit::SetParentImage() {
  if (!ParentImage) return;
  ParentImage->SetSize(Width(), Height());
  CopyParentImage(this, ParentImage->Canvas());
}

// At gives the place of B within the control; only its corner is used, and the size comes from B
// itself. The fraction passed on falls as FAlphaBlendValue rises: 0 gives 1, 51 gives 0.8, and 255
// gives 0.
void TspSkinCustomEdit::BlendWithParent(TBitmap* B, const TRect& At) {
  if (!FAlphaBlend || !ParentImage) return;
  auto Under = CreateControlImage(B->Width(), B->Height());
  Under->Canvas()->CopyRect(Rect(0, 0, B->Width(), B->Height()), ParentImage->Canvas(),
                            Rect(At.Left, At.Top, At.Left + B->Width(), At.Top + B->Height()));
  MorphBitmaps(B, Under.get(), mkDefault, 1.0 - FAlphaBlendValue / 255.0);
}

void TspSkinCustomEdit::DrawEditBackground(HDC DC) {
  // FEditRect must be fresh from CalcEditRect. An edit too small for any text area leaves before
  // ParentImage is made.
  if (IsNullRect(FEditRect) || RectWidth(FEditRect) <= 0 || RectHeight(FEditRect) <= 0) return;
  if (FAlphaBlend) {
    ParentImage = std::make_unique<TBitmap>();
    SetParentImage();
  }
  const Integer EW = RectWidth(FEditRect), EH = RectHeight(FEditRect);
  GetSkinData();
  TOwned<TBitmap> B;
  if (FIndex == -1) {
    B = CreateControlImage(EW, EH);
    B->Canvas()->Brush()->SetColor(FDefaultColor);
    B->Canvas()->FillRect(Rect(0, 0, EW, EH));
  } else {
    const TRect& S = (FMouseIn || Focused()) ? ActiveSkinRect : SkinRect;
    // The source is the part of the skin picture behind the text, so the background continues the
    // frame without a seam.
    const TRect Src = Bounds(S.Left + ClRect.Left, S.Top + ClRect.Top, RectWidth(ClRect), RectHeight(ClRect));
    B = CreateControlImage(EW, RectHeight(ClRect));
    // Here and in the frames below: a descriptor whose picture index names no picture of the
    // skin has none, and nothing is drawn from it.
    if (Picture)
      CreateHSkinImage(std::max(0, LOffset - ClRect.Left),
                       std::max(0, ClRect.Right - (RectWidth(SkinRect) - ROffset)), B.get(), Picture, Src, EW,
                       RectHeight(ClRect), StretchEffect);
    // The strip is built at the skin's own height and stretched only sideways, so an edit of
    // another height needs this second stretch.
    if (B->Height() != EH) {
      auto S2 = CreateControlImage(EW, EH);
      S2->Canvas()->StretchDraw(Rect(0, 0, EW, EH), B.get());
      B = std::move(S2);
    }
  }
  BlendWithParent(B.get(), FEditRect);
  EditDcCanvas C(DC);
  // The client area begins where FEditRect does, so the bitmap goes to (0, 0), while the blend
  // above still needs its place in the control.
  C.C->Draw(0, 0, B.get());
  ParentImage.reset();
}

void TspSkinCustomEdit::DrawImageButtons(HDC DC) {
  if (!FImages) return;
  // The rectangles are worked out again for the current client size, without touching the text's
  // rectangle during a paint.
  CalcImageButtons(false);
  EditDcCanvas C(DC);
  struct Side {
    TspCBButtonX& B;
    Integer Normal, Hot, Down;
  };
  for (const Side& S : {Side{LeftButton, FLeftImageIndex, LeftImageHotIndex, LeftImageDownIndex},
                        Side{RightButton, FRightImageIndex, RightImageHotIndex, RightImageDownIndex}}) {
    const auto InList = [this](Integer I) { return I >= 0 && I < FImages->Count(); };
    // An index outside the list hides that side altogether. A missing hot or down picture only
    // falls back to the next best one below.
    if (!InList(S.Normal)) continue;
    const TRect& R = S.B.R;
    // Centres the image but never lifts it above the area: 20 high with an image of 16 starts at
    // 2, while 14 high would give -1 and starts at 0.
    const Integer Y = std::max(R.Top, R.Top + RectHeight(R) / 2 - FImages->Height() / 2);
    Integer I = S.Normal;
    if (S.B.Down && S.B.MouseIn && InList(S.Down))
      I = S.Down;
    else if (S.B.MouseIn && InList(S.Hot))
      I = S.Hot;
    FImages->Draw(C.C.get(), R.Left, Y, I, Enabled());
  }
}

// ExcludeText clips the text area away, so the frame can be redrawn without wiping the native
// text. The picture of what lies beneath is taken for this one paint and dropped at the end.
void TspSkinCustomEdit::PaintFrame(HDC DC, Boolean ExcludeText) {
  if (FAlphaBlend) {
    ParentImage = std::make_unique<TBitmap>();
    SetParentImage();
  }
  GetSkinData();
  CalcEditRect();
  const int Saved = SaveDC(DC);
  if (ExcludeText) ExcludeClipRect(DC, FEditRect.Left, FEditRect.Top, FEditRect.Right, FEditRect.Bottom);
  {
    // The inner block ends the canvas before RestoreDC, so the handle is detached by the time the
    // saved state and clipping come back.
    EditDcCanvas C(DC);
    // An unskinned edit, or one with the skin's font, needs no vertical stretching; any other
    // skinned height does.
    if (FUseSkinFont || FIndex == -1)
      DrawFrame(C.C.get());
    else
      DrawStretchFrame(C.C.get());
  }
  RestoreDC(DC, Saved);
  ParentImage.reset();
}

void TspSkinCustomEdit::DrawFrame(TCanvas* C) {
  const Integer W = Width(), H = Height();
  if (W <= 0 || H <= 0) return;
  GetSkinData();
  CalcEditRect();
  auto B = CreateControlImage(W, H);
  TCanvas* BC = B->Canvas();
  if (FIndex == -1) {
    // The button's column is left out of the bordered field: at 100 by 20 the field is 80 wide and
    // the button fills the other 20.
    const Integer Wb = FButtonMode ? W - FButtonRect.Left : 0;
    TRect R = Rect(0, 0, W - Wb, H);
    BC->Brush()->SetColor(FDefaultColor);
    BC->FillRect(R);
    Frame3D(BC, R, clBtnShadow, clBtnShadow, 1);
    Frame3D(BC, R, clBtnFace, clBtnFace, 1);
    if (FButtonMode)
      DrawPlainFace(BC, FButtonRect,
                    FButtonDown && FButtonActive ? spfsPressed : FButtonActive ? spfsHot : spfsNormal);
  } else {
    const TRect& S = (FMouseIn || Focused()) ? ActiveSkinRect : SkinRect;
    // The bitmap takes the height of the skin picture, since the strip is stretched only sideways.
    B->SetHeight(RectHeight(S));
    if (Picture) CreateHSkinImage(LOffset, ROffset, B.get(), Picture, S, W, RectHeight(S), StretchEffect);
    if (FButtonMode && Picture) {
      // Src stays empty for the normal state, whose button is already part of the strip; only a
      // disabled, pressed or hot button is copied over it.
      TRect Src;
      if (!Enabled() && !IsNullRect(UnEnabledButtonRect))
        Src = UnEnabledButtonRect;
      else if (FButtonDown && FButtonActive)
        Src = DownButtonRect;
      else if (FButtonActive)
        Src = ActiveButtonRect;
      if (!IsNullRect(Src)) BC->CopyRect(FButtonRect, Picture->Canvas(), Src);
    }
  }
  BlendWithParent(B.get(), Rect(0, 0, W, H));
  C->Draw(0, 0, B.get());
}

void TspSkinCustomEdit::DrawStretchFrame(TCanvas* C) {
  const Integer W = Width(), H = Height();
  if (W <= 0 || H <= 0) return;
  GetSkinData();
  CalcEditRect();
  auto B = CreateControlImage(W, H);
  const TRect& S = (FMouseIn || Focused()) ? ActiveSkinRect : SkinRect;
  // Stretched in both directions around ClRect, for an edit whose height follows its font and not
  // the skin.
  if (Picture) CreateStretchSkinImage(B.get(), Picture, S, ClRect, false);
  if (FButtonMode) DrawEditButton(B->Canvas(), FButtonRect);
  BlendWithParent(B.get(), Rect(0, 0, W, H));
  C->Draw(0, 0, B.get());
}

void TspSkinCustomEdit::DrawEditButton(TCanvas* C, const TRect& R) {
  DrawSkinEditButton(C, FSD, R, FButtonDown && FButtonActive, FButtonActive, 0);
}

// Used instead of the native drawing, so a disabled edit can show the skin's disabled colour. It
// relies on FEditRect from the last CalcEditRect for the text's width.
void TspSkinCustomEdit::PaintDisabledText(HDC DC) {
  EditDcCanvas C(DC);
  TFont* F = C.C->Font();
  if (FIndex != -1 && FUseSkinFont) {
    F->SetName(FontName);
    F->SetHeight(FontHeight);
    F->SetStyle(FontStyle);
    F->SetColor(DisabledFontColor);
  } else {
    F->Assign(FDefaultFont.get());
    F->SetColor(FIndex == -1 ? clGrayText : DisabledFontColor);
  }
  F->SetCharset(FSD && FSD->ResourceStrData() ? FSD->ResourceStrData()->CharSet() : FDefaultFont->Charset());
  const TRect R = Rect(0, 0, RectWidth(FEditRect), RectHeight(FEditRect));
  const String T = Text();
  const Integer TW = C.C->TextWidth(T);
  // In an area 100 wide a text of 30 starts at 2 when left aligned, at 100 - 30 - 1 = 69 when
  // right aligned, and at 50 - 15 = 35 when centred.
  Integer X = 2;
  if (FAlignment == taRightJustify) X = R.Right - TW - 1;
  if (FAlignment == taCenter) X = RectWidth(R) / 2 - TW / 2;
  // A clear brush keeps the background already drawn by the erase visible behind the letters.
  C.C->Brush()->SetStyle(bsClear);
  C.C->TextRect(R, X, 0, T);
}

// Background, images and text go to the same device context in that order, since each covers the
// one before. The text is drawn by sending WM_PAINT with that context in WParam, and FStopDraw
// then makes HandlePaint skip the next paint.
void TspSkinCustomEdit::HandleEraseBackground(TMessage& Message) {
  const HDC DC = reinterpret_cast<HDC>(Message.WParam);
  GetSkinData();
  CalcEditRect();
  DrawEditBackground(DC);
  DrawImageButtons(DC);
  SendMessage(Handle(), WM_PAINT, Message.WParam, 0);
  FStopDraw = true;
  if (Focused()) ShowCaret(Handle());
}

void TspSkinCustomEdit::HandlePaint(TMessage& Message) {
  if (FStopDraw) {
    // A paint without a context of its own must still go through BeginPaint and EndPaint. They
    // validate the window; otherwise Windows would keep sending WM_PAINT.
    if (!Message.WParam) {
      PAINTSTRUCT Ps{};
      BeginPaint(Handle(), &Ps);
      EndPaint(Handle(), &Ps);
    }
    FStopDraw = false;
    return;
  }
  if (Enabled()) {
    // The native paint can trigger an erase, which sends WM_PAINT back here. With the flag set
    // that inner call returns at once, so the text isn't drawn twice.
    FStopDraw = true;
    DefaultHandler(Message);
    FStopDraw = false;
    return;
  }
  // The caller owns this context, so there is no BeginPaint and nothing to release.
  if (Message.WParam) {
    PaintDisabledText(reinterpret_cast<HDC>(Message.WParam));
    return;
  }
  PAINTSTRUCT Ps{};
  HDC DC = BeginPaint(Handle(), &Ps);
  if (DC) PaintDisabledText(DC);
  EndPaint(Handle(), &Ps);
}

// The skinned gauge: value and range, the filled part from the skin's bar picture (caps,
// tiled or stretched middle, the animation frame), the centred text and the looping
// progress animation.
#include <algorithm>
#include <cstdint>
#include <memory>

#include "platform/rtl/NumConv.h"
#include "platform/ui/GraphUtil.h"
#include "platform/ui/Timers.h"
#include "platform/win/Fonts.h"
#include "platform/win/Text.h"
#include "skin/controls/SkinCtrls.h"
#include "skin/core/bitmaps/spEffBmp_Effects.h"
#include "skin/core/drawing/SPUtils.h"

namespace {

// The plain look's fill of the progress.
constexpr TColor GaugePlainFill = static_cast<TColor>(0xD2BDB6);

// Part of Span for Value in Min..Max, truncated toward zero; 0 for an empty range. Whole
// numbers, so the truncation is exact (66 of 100 for 2 of 3, 29 of 100 for 29 of 100).
Integer GaugeShare(Integer Span, Integer Value, Integer Min, Integer Max) {
  // An empty range would divide by zero. The 64-bit product matters for large ranges: a span of
  // 1000 at value 3000000 already gives 3000000000, beyond a 32-bit Integer.
  if (Max == Min) return 0;
  const int64_t Num = static_cast<int64_t>(Span) * (static_cast<int64_t>(Value) - Min);
  return static_cast<Integer>(Num / (static_cast<int64_t>(Max) - Min));
}

TOwned<TBitmap> GaugePiece(Integer W, Integer H) {
  auto P = CreateOwned<TBitmap>();
  P->SetPixelFormat(pf24bit);
  P->SetSize(W, H);
  return P;
}

// Source rectangle Src of Picture copied (unscaled or stretched) to Dst of Target.
void GaugeCopy(TBitmap* Target, const TRect& Dst, TBitmap* Picture, const TRect& Src) {
  // Empty rectangles are normal input here: a cap with offset 0, or the last tile when the tiles
  // fit exactly. They are skipped, so callers need no checks of their own.
  if (RectWidth(Dst) <= 0 || RectHeight(Dst) <= 0 || RectWidth(Src) <= 0 || RectHeight(Src) <= 0) return;
  Target->Canvas()->CopyRect(Dst, Picture->Canvas(), Src);
}

}  // namespace

TspSkinGauge::TspSkinGauge(TComponent* AOwner) : TspSkinCustomControl(AOwner) {
  // The name must be set before SetBounds, which runs GetSkinData and with it the lookup by this
  // name.
  FSkinDataName = "gauge";
  SetBounds(Left(), Top(), 100, 20);
}

void TspSkinGauge::BeforeDestruction() {
  // The timer handlers capture this, so the timers go first, while the gauge is still whole.
  StopProgressAnimation();
  TspSkinCustomControl::BeforeDestruction();
}

// --- Properties ---------------------------------------------------------------------------

void TspSkinGauge::SetMinValue(Integer Value) {
  FMinValue = Value;
  // The value is pulled along with the bound: at value 10, a new minimum of 25 makes it 25.
  // SetMaxValue does the same downward.
  if (FValue < Value) FValue = Value;
  Invalidate();
}

void TspSkinGauge::SetMaxValue(Integer Value) {
  FMaxValue = Value;
  if (FValue > Value) FValue = Value;
  Invalidate();
}

void TspSkinGauge::SetValue(Integer AValue) {
  if (AValue > FMaxValue)
    AValue = FMaxValue;
  else if (AValue < FMinValue)
    AValue = FMinValue;
  // Tested after the clamp, so a repeated value past the end costs no repaint: with a maximum of
  // 100 already reached, 150 becomes 100 and returns here.
  if (AValue == FValue) return;
  FValue = AValue;
  Invalidate();
}

void TspSkinGauge::SetVertical(Boolean Value) {
  FVertical = Value;
  Invalidate();
  // Designing switches to the matching descriptor, except during loading, when it would overwrite
  // the name being read in. With a gauge descriptor in use, GetSkinData sets FVertical again from
  // the skin, so the name decides the direction.
  if (ComponentState().Contains(csDesigning) && !ComponentState().Contains(csLoading))
    SetSkinDataName(Value ? "vgauge" : "gauge");
}

void TspSkinGauge::SetProgressText(const String& Value) {
  FProgressText = Value;
  Invalidate();
}

void TspSkinGauge::SetShowProgressText(Boolean Value) {
  FShowProgressText = Value;
  Invalidate();
}

void TspSkinGauge::SetShowPercent(Boolean Value) {
  FShowPercent = Value;
  Invalidate();
}

void TspSkinGauge::SetTextAlphaBlend(Boolean Value) {
  FTextAlphaBlend = Value;
  // The plain look draws its text without blending, so there is nothing to repaint without a skin.
  if (FIndex != -1 && (FShowProgressText || FShowPercent)) Invalidate();
}

void TspSkinGauge::SetTextAlphaBlendValue(Byte Value) {
  FTextAlphaBlendValue = Value;
  if (FIndex != -1 && FTextAlphaBlend && (FShowProgressText || FShowPercent)) Invalidate();
}

void TspSkinGauge::SetProgressAnimationPause(Integer Value) {
  // Negative values are ignored. A running animation keeps its old pause, as the interval is
  // handed to the timer in StartProgressAnimation.
  if (Value >= 0) FProgressAnimationPause = Value;
}

// R is a copy, cut down to the filled part. At 25 of 0..100 a bar from 0 to 200 ends at 50 when
// horizontal; a vertical one fills from the bottom, so its top becomes 150.
TRect TspSkinGauge::CalcProgressRect(TRect R, Boolean AVertical) {
  if (AVertical)
    R.Top = R.Bottom - GaugeShare(RectHeight(R), FValue, FMinValue, FMaxValue);
  else
    R.Right = R.Left + GaugeShare(RectWidth(R), FValue, FMinValue, FMaxValue);
  return R;
}

// --- Animation -----------------------------------------------------------------------------

Boolean TspSkinGauge::FrameTimerRunning() const { return FAnimationTimer && FAnimationTimer->Enabled(); }

// Two timers take turns: the frame timer steps through the strip, then the pause timer waits and
// starts the next run. Calling this again drops both and begins afresh. Without a skin or an
// animation strip it does nothing.
void TspSkinGauge::StartProgressAnimation() {
  if (FIndex == -1 || IsNullRect(ProgressAnimationSkinRect)) return;
  FreeAndNil(FAnimationPauseTimer);
  FreeAndNil(FAnimationTimer);
  FAnimationPauseTimer = ::Create<TTimer>(this);
  FAnimationPauseTimer->SetEnabled(false);
  FAnimationPauseTimer->SetInterval(static_cast<Cardinal>(FProgressAnimationPause));
  FAnimationPauseTimer->OnTimer = [this](TObject* Sender) { OnAnimationPauseTimer(Sender); };
  FAnimationPauseTimer->SetEnabled(true);
  FAnimationTimer = ::Create<TTimer>(this);
  FAnimationTimer->SetEnabled(false);
  // The interval is unsigned; a negative number from the skin would otherwise turn into an
  // enormous one.
  FAnimationTimer->SetInterval(static_cast<Cardinal>(std::max(ProgressAnimationTimerInterval, 0)));
  FAnimationTimer->OnTimer = [this](TObject* Sender) { OnAnimationTimer(Sender); };
  // Disables the pause timer again and enables the frame timer, so the first run begins without
  // waiting.
  StartInternalAnimation();
}

void TspSkinGauge::StopProgressAnimation() {
  FAnimationFrame = 0;
  // The two timers are created and freed together, so testing one is enough. The frame is reset
  // before this, which makes the call harmless when nothing runs.
  if (!FAnimationTimer) return;
  if (FAnimationPauseTimer) FAnimationPauseTimer->SetEnabled(false);
  FreeAndNil(FAnimationPauseTimer);
  FAnimationTimer->SetEnabled(false);
  FreeAndNil(FAnimationTimer);
}

void TspSkinGauge::StartInternalAnimation() {
  if (FAnimationPauseTimer) FAnimationPauseTimer->SetEnabled(false);
  FAnimationFrame = 0;
  if (FAnimationTimer) FAnimationTimer->SetEnabled(true);
  Invalidate();
}

void TspSkinGauge::StopInternalAnimation() {
  // The reverse of StartInternalAnimation: exactly one of the timers is left enabled. Frame 0
  // makes the ordinary bar show during the pause.
  if (FAnimationPauseTimer) FAnimationPauseTimer->SetEnabled(true);
  if (FAnimationTimer) FAnimationTimer->SetEnabled(false);
  FAnimationFrame = 0;
  Invalidate();
}

void TspSkinGauge::OnAnimationPauseTimer(TObject*) { StartInternalAnimation(); }

void TspSkinGauge::OnAnimationTimer(TObject*) {
  ++FAnimationFrame;
  // Frames count from 1. With 8 frames, ticks 1 to 8 show the strip and the ninth ends the run,
  // going back to frame 0.
  if (FAnimationFrame > ProgressAnimationCountFrames) StopInternalAnimation();
  Invalidate();
}

// Expects a frame of at least 1, which DrawSkinProgress checks before calling; frame 0 would give
// a rectangle before the strip.
TRect TspSkinGauge::GetAnimationFrameRect() {
  const TRect& S = ProgressAnimationSkinRect;
  const Integer N = ProgressAnimationCountFrames;
  const Integer F = FAnimationFrame;
  if (N <= 0) return S;  // no frames in the strip: all of it, rather than a division by zero
  // A strip wider than the bar holds its frames side by side, any other has them stacked. For a
  // width of 400, 8 frames and frame 3, FW is 50 and the piece runs from 100 to 150 past S.Left.
  if (RectWidth(S) > RectWidth(ProgressRect)) {
    const Integer FW = RectWidth(S) / N;
    return Rect(S.Left + FW * (F - 1), S.Top, S.Left + FW * F, S.Bottom);
  }
  const Integer FH = RectHeight(S) / N;
  return Rect(S.Left, S.Top + FH * (F - 1), S.Right, S.Top + FH * F);
}

// --- Skin ------------------------------------------------------------------------------

void TspSkinGauge::GetSkinData() {
  TspSkinCustomControl::GetSkinData();
  if (FIndex == -1) return;
  auto* D = dynamic_cast<TspDataSkinGaugeControl*>(FSD->CtrlList.Items(FIndex));
  if (!D) {
    // A descriptor of another kind has no bar to draw from.
    FIndex = -1;
    return;
  }
  ProgressArea = D->ProgressArea;
  ProgressRect = D->ProgressRect;
  BeginOffset = D->BeginOffset;
  EndOffset = D->EndOffset;
  ProgressTransparent = D->ProgressTransparent;
  ProgressTransparentColor = D->ProgressTransparentColor;
  ProgressStretch = D->ProgressStretch;
  FontName = D->FontName;
  FontStyle = D->FontStyle;
  FontHeight = D->FontHeight;
  FontColor = D->FontColor;
  ProgressAnimationSkinRect = D->ProgressAnimationSkinRect;
  ProgressAnimationCountFrames = D->ProgressAnimationCountFrames;
  ProgressAnimationTimerInterval = D->ProgressAnimationTimerInterval;
  FVertical = D->Vertical;
  // The mask belongs to the skin's own size. With it dropped, SetControlRegion leaves a free-size
  // gauge its full rectangle.
  if (!FUseSkinSize && MaskPicture) MaskPicture = nullptr;
}

void TspSkinGauge::ChangeSkinData() {
  if (!FAnimationTimer) {
    TspSkinCustomControl::ChangeSkinData();
    return;
  }
  // The timers carry the old skin's interval, so they are rebuilt around the change. If the new
  // skin has no strip, StartProgressAnimation returns at once and the animation stays off until it
  // is started again.
  StopProgressAnimation();
  TspSkinCustomControl::ChangeSkinData();
  StartProgressAnimation();
}

void TspSkinGauge::CalcSize(Integer& AWidth, Integer& AHeight) {
  const Integer ReqW = AWidth, ReqH = AHeight;
  TspSkinCustomControl::CalcSize(AWidth, AHeight);
  NewProgressArea = ProgressArea;
  // The bar's area grows with the control along its own direction. With a skin 100 wide, an area
  // ending at 95 and a fitted width of 180, the right edge becomes 175. In mode 0 it stays as the
  // skin gives it.
  if (ResizeMode > 0) {
    if (FVertical)
      NewProgressArea.Bottom += AHeight - RectHeight(SkinRect);
    else
      NewProgressArea.Right += AWidth - RectWidth(SkinRect);
  }
  // A free-size gauge gets its requested size back, but NewProgressArea keeps the coordinates of
  // the fitted image, which Paint stretches afterwards.
  if (!FUseSkinSize) {
    AWidth = ReqW;
    AHeight = ReqH;
  }
}

// --- Drawing ---------------------------------------------------------------------------

String TspSkinGauge::GaugeText() {
  String S;
  if (FShowProgressText) S = FProgressText;
  // Joined with no space between: "Done" at half way reads "Done50%". Because the share is
  // truncated, 999 of 0..1000 still shows 99%, and 100% appears once the maximum is reached.
  if (FShowPercent) S += IntToStr(GaugeShare(100, FValue, FMinValue, FMaxValue)) + "%";
  return S;
}

void TspSkinGauge::DrawGaugeText(TCanvas* Cnvs) {
  TFont* F = Cnvs->Font();
  if (FIndex == -1) {
    F->Assign(FDefaultFont.get());
  } else if (!FUseSkinFont) {
    // The control's own font is used here, but the colour still comes from the skin so that it
    // suits the picture behind it.
    F->Assign(FDefaultFont.get());
    F->SetColor(FontColor);
  } else {
    F->SetName(FontName);
    F->SetHeight(FontHeight);
    F->SetStyle(FontStyle);
    F->SetColor(FontColor);
  }
  if (FSD && FSD->ResourceStrData())
    F->SetCharset(FSD->ResourceStrData()->CharSet());
  else
    F->SetCharset(FDefaultFont->Charset());
  const String Text = GaugeText();
  if (Text.empty()) return;
  const Integer TW = Cnvs->TextWidth(Text), TH = Cnvs->TextHeight(Text);
  Cnvs->Brush()->SetStyle(bsClear);
  if (!FVertical) {
    Cnvs->TextOut(Width() / 2 - TW / 2, Height() / 2 - TH / 2, Text);
    return;
  }
  // The same font turned a quarter, reading upward.
  LOGFONT LF;
  if (!GetFontObject(F->Handle(), &LF)) return;
  // Escapement is in tenths of a degree, counterclockwise, so 900 is a quarter turn.
  LF.lfEscapement = 900;
  HFONT Turned = CreateFontIndirect(&LF);
  if (!Turned) return;
  const HDC DC = Cnvs->Handle();
  const HGDIOBJ Old = SelectObject(DC, Turned);
  // The text is drawn straight through the device context, so its background mode and colour are
  // set here rather than by the canvas.
  SetBkMode(DC, TRANSPARENT);
  SetTextColor(DC, static_cast<COLORREF>(ColorToRGB(F->Color())));
  // The start is the lower end of the text. On a gauge 20 by 200 with text 60 long and 14 high it
  // is (3, 130), and the text runs up to 70, centred both ways.
  TextOut(DC, Width() / 2 - TH / 2, Height() / 2 + TW / 2, Text, -1);
  // A font must be out of the device context before it is deleted.
  SelectObject(DC, Old);
  DeleteObject(Turned);
}

// Builds the filled part in its own bitmap, middle first and then the caps, and draws it at PR.
// False means the skin's bar has no middle left between its offsets; DrawSkinImage then stops
// before the text. A missing picture returns true, so the text still appears.
Boolean TspSkinGauge::DrawSkinProgress(TBitmap* B, const TRect& PR) {
  if (!Picture) return true;
  const Integer PW = RectWidth(PR), PH = RectHeight(PR);
  auto P = GaugePiece(PW, PH);
  const bool Animated = FrameTimerRunning() && FAnimationFrame != 0;
  // The animation frame replaces the middle alone; the caps below are cut from ProgressRect in
  // either case.
  TRect S = Animated && ProgressAnimationCountFrames != 0 ? GetAnimationFrameRect() : ProgressRect;
  const Integer BO = BeginOffset, EO = EndOffset;
  const TRect& PRc = ProgressRect;
  if (!FVertical) {
    // A fill no longer than both caps has no middle. The caps are still drawn, and where they
    // overlap the end cap covers the first.
    if (PW - BO - EO > 0) {
      const TRect D = Rect(BO, 0, PW - EO, PH);
      S.Left += BO;
      S.Right -= EO;
      const Integer W = RectWidth(S);
      if (W <= 0) return false;
      if (ProgressStretch || Animated) {
        GaugeCopy(P.get(), D, Picture, S);
      } else {
        const Integer DW = RectWidth(D);
        for (Integer I = 0; I <= DW / W; ++I) {
          // R is what the last tile has too much. For DW = 100 and W = 30 the fourth tile has R =
          // 20, so 10 pixels are copied unscaled from 90 to 100. When the tiles fit exactly, R
          // equals W and GaugeCopy skips the empty piece.
          const Integer R = (I + 1) * W <= DW ? 0 : (I + 1) * W - DW;
          GaugeCopy(P.get(), Rect(D.Left + I * W, D.Top, D.Left + (I + 1) * W - R, D.Bottom), Picture,
                    Rect(S.Left, S.Top, S.Right - R, S.Bottom));
        }
      }
    }
    GaugeCopy(P.get(), Rect(0, 0, BO, PH), Picture, Rect(PRc.Left, PRc.Top, PRc.Left + BO, PRc.Bottom));
    GaugeCopy(P.get(), Rect(PW - EO, 0, PW, PH), Picture, Rect(PRc.Right - EO, PRc.Top, PRc.Right, PRc.Bottom));
  } else {
    if (PH - BO - EO > 0) {
      const TRect D = Rect(0, BO, PW, PH - EO);
      S.Top += BO;
      S.Bottom -= EO;
      const Integer H = RectHeight(S);
      if (H <= 0) return false;
      if (ProgressStretch || Animated) {
        GaugeCopy(P.get(), D, Picture, S);
      } else {
        const Integer DH = RectHeight(D);
        for (Integer I = 0; I <= DH / H; ++I) {
          const Integer R = (I + 1) * H <= DH ? 0 : (I + 1) * H - DH;
          // Tiles are stacked from the bottom, the end the fill grows from, so the shortened one
          // is at the top and loses R from the top of its source.
          GaugeCopy(P.get(), Rect(D.Left, D.Bottom - ((I + 1) * H - R), D.Right, D.Bottom - I * H), Picture,
                    Rect(S.Left, S.Top + R, S.Right, S.Bottom));
        }
      }
    }
    GaugeCopy(P.get(), Rect(0, 0, PW, BO), Picture, Rect(PRc.Left, PRc.Top, PRc.Right, PRc.Top + BO));
    GaugeCopy(P.get(), Rect(0, PH - EO, PW, PH), Picture, Rect(PRc.Left, PRc.Bottom - EO, PRc.Right, PRc.Bottom));
  }
  if (ProgressTransparent) {
    // With the fixed mode the skin's colour is the one left out, rather than one picked from the
    // bitmap itself; the control's image shows through there.
    P->SetTransparentMode(tmFixed);
    P->SetTransparentColor(ProgressTransparentColor);
    P->SetTransparent(true);
  }
  B->Canvas()->Draw(PR.Left, PR.Top, P.get());
  return true;
}

void TspSkinGauge::DrawSkinImage(TBitmap* B) {
  TspSkinCustomControl::DrawSkinImage(B);
  const TRect PR = CalcProgressRect(NewProgressArea, FVertical);
  // A handler takes over both the bar and the text; it gets the whole area and the filled part.
  if (OnGaugePaint) {
    OnGaugePaint(B->Canvas(), NewProgressArea, PR);
    return;
  }
  if (RectWidth(PR) > 0 && RectHeight(PR) > 0 && !DrawSkinProgress(B, PR)) return;
  // A free-size gauge has its text drawn by Paint after the stretching, so that the letters are
  // not distorted.
  if (!FUseSkinSize) return;
  if (FTextAlphaBlend && (FShowProgressText || FShowPercent)) {
    // The image is captured before and after the text is drawn, then the two are mixed. The factor
    // falls as the value rises: 255 gives 0.0, 51 gives 0.8 and 0 gives 1.0.
    TOwned<TspEffectBmp> Under(TspEffectBmp::CreateFromhWnd(B->Handle()));
    DrawGaugeText(B->Canvas());
    TOwned<TspEffectBmp> WithText(TspEffectBmp::CreateFromhWnd(B->Handle()));
    WithText->Morph(Under.get(), 1.0 - FTextAlphaBlendValue / 255.0);
    WithText->Draw(B->Canvas()->Handle(), 0, 0);
  } else {
    DrawGaugeText(B->Canvas());
  }
}

void TspSkinGauge::DrawDefaultImage(TBitmap* B) {
  TCanvas* C = B->Canvas();
  C->Brush()->SetColor(clWindow);
  C->FillRect(Rect(0, 0, Width(), Height()));
  TRect Frame = Rect(0, 0, Width(), Height());
  Frame3D(C, Frame, clBtnShadow, clBtnShadow, 1);
  // Keeps the fill inside the one-pixel frame: at 100 by 20 the area is 98 by 18, and half way
  // fills from 1 to 50.
  const TRect Area = Rect(1, 1, Width() - 1, Height() - 1);
  const TRect PR = CalcProgressRect(Area, FVertical);
  if (OnGaugePaint) {
    OnGaugePaint(C, Area, PR);
    return;
  }
  if (RectWidth(PR) > 0 && RectHeight(PR) > 0) {
    C->Brush()->SetColor(GaugePlainFill);
    C->FillRect(PR);
  }
  DrawGaugeText(C);
}

void TspSkinGauge::Paint() {
  if (Width() <= 0 || Height() <= 0) return;
  GetSkinData();
  // Tested after GetSkinData, which may have just set FIndex to -1 for an unsuitable descriptor.
  if (FUseSkinSize || FIndex == -1) {
    TspSkinCustomControl::Paint();
    return;
  }
  // A gauge of free size: the skin image at its fitted size stretched over the control.
  Integer W = Width(), H = Height();
  // Sets NewProgressArea for DrawSkinImage; W and H come back unchanged in this mode.
  CalcSize(W, H);
  auto Img = CreateOwned<TBitmap>();
  Img->SetPixelFormat(pf24bit);
  Img->SetSize(Width(), Height());
  DrawSkinImage(Img.get());
  auto Full = GaugePiece(Width(), Height());
  Full->Canvas()->StretchDraw(Rect(0, 0, Width(), Height()), Img.get());
  if (!OnGaugePaint) DrawGaugeText(Full->Canvas());
  if (FAlphaBlend)
    DrawBlendedOverBackground(this, Full.get(), FAlphaBlendValue, Canvas());
  else
    Canvas()->Draw(0, 0, Full.get());
}

void TspSkinGauge::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_ERASEBKGND) {
    // Erasing paints the full gauge instead of clearing it first, which avoids a flash of
    // background. During WM_PAINT the drawing is under way already, so it is not repeated. The
    // result 1 tells Windows the background is done.
    if (!FromWMPaint) PaintWindow(reinterpret_cast<HDC>(Message.WParam));
    Message.Result = 1;
    return;
  }
  TspSkinCustomControl::Dispatch(Message);
}

// The windowed skinned control: descriptor lookup, off-screen painting, blending with
// what lies behind it and the skin-change steps.
#include <algorithm>
#include <cstdint>
#include <memory>

#include "platform/win/Gdi.h"
#include "platform/win/MessageQueue.h"
#include "skin/controls/SkinCtrls.h"


// Paints a windowed control as one off-screen image, which then goes to the canvas as it is or
// blended with the background. Each paint looks the descriptor up again by name, and an index of
// -1 selects the default drawing. BeforeChangeSkinData drops the index, and ChangeSkinData finds
// the new one, sets the cursor and repaints. When something behind a blended control changes, a
// message travels down through its children so that they repaint too.
TspSkinControl::TspSkinControl(TComponent* AOwner) : TCustomControl(AOwner) {}

void TspSkinControl::SetHintImageList(TCustomImageList* Value) {
  FHintImageList = Value;
  // Asks the component to report its destruction to Notification, which clears the pointer before
  // it can dangle.
  if (Value) Value->FreeNotification(this);
}

void TspSkinControl::SetAlphaBlend(Boolean Value) {
  FAlphaBlend = Value;
  Repaint();
}

void TspSkinControl::SetAlphaBlendValue(Byte Value) {
  FAlphaBlendValue = Value;
  Repaint();
}

void TspSkinControl::GetSkinData() {
  if (!FSD || FSD->Empty)
    FIndex = -1;
  else
    FIndex = FSD->GetControlIndex(FSkinDataName);
}

void TspSkinControl::SetSkinData(TspSkinData* Value) {
  FSD = Value;
  if (Value) Value->FreeNotification(this);
  // An empty skin is only stored here; the index is brought up to date by the next paint.
  if (Value && !Value->Empty && !ComponentState().Contains(csDesigning)) ChangeSkinData();
}

void TspSkinControl::SetSkinDataName(const String& Value) { FSkinDataName = Value; }

void TspSkinControl::DrawDefaultImage(TBitmap*) {}

void TspSkinControl::DrawSkinImage(TBitmap*) {}

void TspSkinControl::ApplySkinCursor() {
  if (!FUseSkinCursor) return;
  if (CursorIndex == -1)
    SetCursor(crDefault);
  else if (FSD)
    SetCursor(static_cast<TCursor>(FSD->StartCursorIndex + CursorIndex));
}

void TspSkinControl::ChangeSkinData() {
  GetSkinData();
  ApplySkinCursor();
  Repaint();
}

void TspSkinControl::BeforeChangeSkinData() { FIndex = -1; }

void TspSkinControl::CheckParentBackground() {
  // A control that does not blend shows nothing of what lies behind it, so the chain ends here for
  // its children as well.
  if (!FAlphaBlend) return;
  Repaint();
  CheckControlsBackground();
}

void TspSkinControl::CheckControlsBackground() {
  for (Integer I = 0; I < ControlCount(); ++I) {
    TControl* C = Controls(I);
    // A graphic control has no window to send to, so it gets the message through Perform.
    if (auto* W = dynamic_cast<TWinControl*>(C))
      SendMessage(W->Handle(), WM_SKIN_CHECK_PARENT_BACKGROUND, 0, 0);
    else if (dynamic_cast<TGraphicControl*>(C))
      C->Perform(WM_SKIN_CHECK_PARENT_BACKGROUND, 0, 0);
  }
}

void TspSkinControl::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FSD) FSD = nullptr;
  if (AComponent == FHintImageList) FHintImageList = nullptr;
}

// Draw gets the finished image only for the length of the call, because the pixels are taken back
// into FImagePixels afterwards.
void TspSkinControl::ComposeWholeImage(const std::function<void(TBitmap*)>& Draw) {
  // Every paint draws on a bitmap of its own, white at the control's size; only its
  // pixels come from the last paint when they fit (a paint within a paint of the same
  // control finds none and makes new ones). An image that covers them all leaves no
  // white to show.
  auto B = CreateOwned<TBitmap>();
  const Integer W = Width(), H = Height();
  if (FImagePixels && FImagePixels->Width() == W && FImagePixels->Height() == H &&
      FImagePixels->PixelFormat() == pf32bit) {
    B->SetHandle(FImagePixels->ReleaseHandle());
    // Old pixels are wiped unless a skin image is sure to replace them all; otherwise the last
    // paint would show through the gaps.
    if (FIndex == -1 || !ComposesEveryPixel())
      for (Integer Y = 0; Y < H; ++Y) std::fill_n(static_cast<uint32_t*>(B->ScanLine(Y)), W, 0x00FFFFFFu);
  } else {
    B->SetPixelFormat(pf32bit);
    B->SetSize(W, H);
  }
  if (FIndex != -1)
    DrawSkinImage(B.get());
  else if (FDrawDefault)
    DrawDefaultImage(B.get());
  Draw(B.get());
  if (!FImagePixels) FImagePixels = CreateOwned<TBitmap>();
  FImagePixels->SetHandle(B->ReleaseHandle());
}

void TspSkinControl::Paint() {
  if (Width() <= 0 || Height() <= 0) return;
  GetSkinData();
  ComposeWholeImage([this](TBitmap* B) {
    if (!FAlphaBlend)
      Canvas()->Draw(0, 0, B);
    else
      DrawBlendedOverBackground(this, B, FAlphaBlendValue, Canvas());
  });
}

void TspSkinControl::PaintWholeImageTo(HDC DC) {
  if (Width() <= 0 || Height() <= 0) return;
  GetSkinData();
  ComposeWholeImage([DC](TBitmap* B) {
    auto C = CreateOwned<TCanvas>();
    // The DC belongs to the caller, so the canvas only borrows it and gives it up before it is
    // destroyed.
    C->SetHandle(DC);
    C->Draw(0, 0, B);
    C->SetHandle(nullptr);
  });
}

void TspSkinControl::PaintWholeImageWithEdit(HDC DC, TWinControl* Edit) {
  PaintWholeImageTo(DC);
  if (!Edit || !Edit->HandleAllocated() || !Edit->Visible()) return;
  // Restores the origin and the clip region on leaving, so the caller gets its DC back unchanged.
  const vantrel::win::SavedDC Saved(DC);
  // The origin moves first because the clip rectangle is given relative to it: an edit at 3, 4
  // sized 50 by 16 paints its own 0, 0 there and nothing beyond its 50 by 16.
  SetViewportOrgEx(DC, Edit->Left(), Edit->Top(), nullptr);
  IntersectClipRect(DC, 0, 0, Edit->Width(), Edit->Height());
  SendMessage(Edit->Handle(), WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
}

void TspSkinControl::WMPaint(TWMPaint& Message) {
  // Marks a paint in progress for handlers that run inside it, such as the button's erase handler.
  // It is cleared on an exception too, or later erases would be taken for part of a paint.
  FromWMPaint = true;
  try {
    TCustomControl::WMPaint(Message);
  } catch (...) {
    FromWMPaint = false;
    throw;
  }
  FromWMPaint = false;
}

void TspSkinControl::CMMouseEnter(TWMNoParams& Message) {
  TCustomControl::CMMouseEnter(Message);
  if (!ComponentState().Contains(csDesigning) && OnMouseEnter) OnMouseEnter(this);
}

void TspSkinControl::CMMouseLeave(TWMNoParams& Message) {
  TCustomControl::CMMouseLeave(Message);
  if (!ComponentState().Contains(csDesigning) && OnMouseLeave) OnMouseLeave(this);
}

void TspSkinControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND:
      // The background is not erased, since the composed image covers the whole control and
      // erasing first would flicker.
      return;
    case WM_MOVE:
      TCustomControl::Dispatch(Message);
      // Blending depends on what lies under the control, so the image is made again once the move
      // has been handled.
      if (FAlphaBlend) Repaint();
      return;
    case WM_SKIN_CHECK_PARENT_BACKGROUND:
      CheckParentBackground();
      return;
    default:
      TCustomControl::Dispatch(Message);
  }
}

// The resizable skinned control: geometry copied from the descriptor, size fitting by
// resize mode, one/three/nine-piece composition, the direct framed painting and the
// window region cut from the skin's mask.
#include "platform/win/WindowRegion.h"
#include "skin/controls/SkinCtrls.h"
#include "skin/core/drawing/SPUtils.h"

namespace {

TPoint MovedPointForCustom(TPoint P, Integer DX, Integer DY) { return Point(P.X + DX, P.Y + DY); }

}  // namespace

TspSkinCustomControl::TspSkinCustomControl(TComponent* AOwner) : TspSkinControl(AOwner) {
  FDefaultFont = std::make_unique<TFont>();
  FDefaultFont->SetName("Arial");
  FDefaultFont->SetHeight(14);
  // The handler goes in after the name and height are set, so building the font neither calls the
  // hook nor repaints. Later edits repaint here just for the plain look; with a skin in use, a
  // subclass that needs more does it in DefaultFontChanged.
  FDefaultFont->OnChange = [this](TObject*) {
    DefaultFontChanged();
    if (FIndex == -1) Repaint();
  };
}

TspSkinCustomControl::~TspSkinCustomControl() {
  // A region handed to the window belongs to it; the window frees it with itself.
  FRgn = nullptr;
}

void TspSkinCustomControl::SetDefaultWidth(Integer Value) {
  FDefaultWidth = Value;
  // The value is stored in any case, but resizes the control at once only in the plain look. Zero
  // or less leaves the present width alone, here and in ChangeSkinData.
  if (FIndex == -1 && Value > 0) SetWidth(Value);
}

void TspSkinCustomControl::SetDefaultHeight(Integer Value) {
  FDefaultHeight = Value;
  if (FIndex == -1 && Value > 0) SetHeight(Value);
}

void TspSkinCustomControl::SetDefaultFont(TFont* Value) {
  FDefaultFont->Assign(Value);
  DefaultFontChanged();
}

void TspSkinCustomControl::DefaultFontChanged() {}

void TspSkinCustomControl::GetSkinData() {
  TspSkinControl::GetSkinData();
  if (FIndex == -1) return;
  auto* D = dynamic_cast<TspDataSkinCustomControl*>(FSD->CtrlList.Items(FIndex));
  // A descriptor of another kind leaves FIndex set but drops both pictures, so code that finds
  // FIndex != -1 must still check Picture before reading from it.
  if (!D) {
    ResizeMode = 0;
    Picture = nullptr;
    MaskPicture = nullptr;
    return;
  }
  CopyGeometryFrom(*D, true);
  CursorIndex = D->CursorIndex;
  Picture = SkinActivePicture(FSD, D->PictureIndex);
  MaskPicture = SkinActivePicture(FSD, D->MaskPictureIndex);
  // Worked out from the geometry members, so it has to follow CopyGeometryFrom.
  ResizeMode = CalcResizeMode();
}

Integer TspSkinCustomControl::CalcResizeMode() const { return TspSkinGeometry::CalcResizeMode(); }

void TspSkinCustomControl::CalcSize(Integer& AWidth, Integer& AHeight) { FitGeometry(FIndex != -1, AWidth, AHeight); }

void TspSkinCustomControl::CalcNewRect(const TRect& R, TRect& NewR) const { MapRect(R, NewR, Width(), Height()); }

void TspSkinCustomControl::CreateSkinControlImage(TBitmap* B, TBitmap* SkinPicture, const TRect& R) {
  ComposeImage(B, SkinPicture, R, Width(), Height(), !FForceBackground);
}

void TspSkinCustomControl::DrawSkinImage(TBitmap* B) { CreateSkinControlImage(B, Picture, SkinRect); }

void TspSkinCustomControl::DrawDefaultImage(TBitmap* B) {
  B->Canvas()->Brush()->SetColor(clBtnFace);
  B->Canvas()->FillRect(Rect(0, 0, B->Width(), B->Height()));
}

void TspSkinCustomControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  GetSkinData();
  // Compared with the old size before anything is changed; a plain move therefore skips the
  // fitting, the region and the repaint below.
  const bool Fitted = FIndex != -1 && (AWidth != Width() || AHeight != Height());
  if (Fitted) {
    CalcSize(AWidth, AHeight);
    if (ResizeMode == 0) NewClRect = ClRect;
  }
  TRect ToolClient;
  // Uses the fitted height, so it must come after CalcSize. With a tool bar client from 2 to 32
  // and a control 20 high, ATop becomes 2 + 15 - 10 = 7, whatever the caller asked for.
  if (SkinToolBarCentring(Parent(), ToolClient))
    ATop = ToolClient.Top + RectHeight(ToolClient) / 2 - AHeight / 2;
  TspSkinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (Fitted) {
    // SetControlRegion reads Width() and Height(), so the new bounds must already be in place.
    SetControlRegion();
    Repaint();
  }
  if (FIndex != -1 && StretchEffect) CheckControlsBackground();
}

void TspSkinCustomControl::SetControlRegion() {
  // A windowed control without a parent cannot create its window, and Handle() below would ask for
  // one.
  if (!Parent()) return;
  if (!MaskPicture || FIndex == -1) {
    // FRgn serves as a record that the window has a region. Setting a null region gives the window
    // back its full rectangle, and clearing FRgn keeps later calls from doing this again.
    if (FRgn) {
      SetWindowRgn(Handle(), nullptr, true);
      FRgn = nullptr;
    }
    return;
  }
  Integer W = Width(), H = Height();
  // W and H are not used afterwards; the call is made for the fitted geometry it leaves in the
  // members, which the cases below read.
  CalcSize(W, H);
  HRGN Rgn = nullptr;
  // How far the control has outgrown the skin's rectangle. For a skin 100 wide on a control 160
  // wide DW is 60, so in mode 2 a right point at x = 90 moves to 150.
  const Integer DW = Width() - RectWidth(SkinRect), DH = Height() - RectHeight(SkinRect);
  switch (ResizeMode) {
    case 0:
      CreateRegionFromMask(Rgn, MaskPicture);
      break;
    case 1:
      CreateSkinRegion(Rgn, LTPt, RTPt, LBPt, RBPt, ClRect, NewLTPoint, NewRTPoint, NewLBPoint, NewRBPoint,
                       NewClRect, MaskPicture, Width(), Height());
      break;
    // Mode 2 grows in width alone: the top pair of points stands in for the bottom pair, and the
    // right one shifts by DW. Mode 3 does the same in height with the left pair and DH.
    case 2:
      CreateSkinRegion(Rgn, LTPt, RTPt, LTPt, RTPt, ClRect, LTPt, MovedPointForCustom(RTPt, DW, 0), LTPt,
                       MovedPointForCustom(RTPt, DW, 0), NewClRect, MaskPicture, Width(), Height());
      break;
    case 3:
      CreateSkinRegion(Rgn, LTPt, LTPt, LBPt, LBPt, ClRect, LTPt, LTPt, MovedPointForCustom(LBPt, 0, DH),
                       MovedPointForCustom(LBPt, 0, DH), NewClRect, MaskPicture, Width(), Height());
      break;
    default:
      // Any other mode leaves the window's present region as it is.
      return;
  }
  // The window takes the new region and frees the one it had.
  SetWindowRgn(Handle(), Rgn, true);
  FRgn = Rgn;
}

void TspSkinCustomControl::ChangeSkinData() {
  GetSkinData();
  ApplySkinCursor();
  bool SizeChanged = false;
  if (FIndex == -1) {
    if (FDefaultWidth > 0) SetWidth(FDefaultWidth);
    if (FDefaultHeight > 0) SetHeight(FDefaultHeight);
  } else {
    Integer W = Width(), H = Height();
    CalcSize(W, H);
    // SetBounds rebuilds the region and repaints by itself when the size differs, so those two
    // steps are done at the end only if it was not called here.
    if (W != Width() || H != Height()) {
      SizeChanged = true;
      SetBounds(Left(), Top(), W, H);
    }
  }
  if (!SizeChanged) {
    SetControlRegion();
    Repaint();
  }
}

void TspSkinCustomControl::Paint() {
  if (Width() < 1 || Height() < 1) return;
  GetSkinData();
  Integer W = Width(), H = Height();
  // Called for the members it refreshes, not for W and H: the framed painting below takes its
  // corner points and client rectangle from them.
  CalcSize(W, H);
  // Without a picture there are no strips or client tiles to cut: the composed image stands in.
  if (FIndex != -1 && FForceBackground && ResizeMode == 1 && !FAlphaBlend && Picture)
    PaintFramedFast();
  else
    TspSkinControl::Paint();
}

void TspSkinCustomControl::PaintFramedFast() {
  auto LeftB = CreateOwned<TBitmap>(), TopB = CreateOwned<TBitmap>();
  auto RightB = CreateOwned<TBitmap>(), BottomB = CreateOwned<TBitmap>();
  CreateSkinBorderStrips(LTPt, RTPt, LBPt, RBPt, ClRect, NewLTPoint, NewRTPoint, NewLBPoint, NewRBPoint,
                         NewClRect, LeftB.get(), TopB.get(), RightB.get(), BottomB.get(), Picture, SkinRect,
                         Width(), Height(), LeftStretch, TopStretch, RightStretch, BottomStretch);
  DrawSkinImage(TopB.get());
  TCanvas* C = Canvas();
  const Integer TW = RectWidth(ClRect), TH = RectHeight(ClRect);
  // An empty client rectangle in the skin gives no tile, and the tiling loops below would divide
  // by its size.
  if (FDrawbackground && TW > 0 && TH > 0) {
    auto Tile = CreateOwned<TBitmap>();
    Tile->SetPixelFormat(pf24bit);
    Tile->SetSize(TW, TH);
    // ClRect is relative to the control's own part of the picture, so SkinRect's origin is added:
    // 200 and 10 give a source left of 210.
    const TRect Src = Rect(SkinRect.Left + ClRect.Left, SkinRect.Top + ClRect.Top, SkinRect.Left + ClRect.Right,
                           SkinRect.Top + ClRect.Bottom);
    Tile->Canvas()->CopyRect(Rect(0, 0, TW, TH), Picture->Canvas(), Src);
    const Integer CW = RectWidth(NewClRect), CH = RectHeight(NewClRect);
    const int Saved = SaveDC(C->Handle());
    // The loops draw whole tiles and may run past the client area; this clip cuts the excess.
    // RestoreDC lifts it before the border strips, which lie outside the client, are drawn.
    IntersectClipRect(C->Handle(), NewClRect.Left, NewClRect.Top, NewClRect.Right, NewClRect.Bottom);
    if (StretchEffect && CW > 0 && CH > 0) {
      if (StretchType == spstFull) {
        C->StretchDraw(NewClRect, Tile.get());
      } else if (StretchType == spstHorz) {
        // Runs one step past the quotient to cover the remainder. For CW = 100 and TW = 30 four
        // tiles span 120, of which 20 are clipped; for CW = 90 the fourth falls wholly outside the
        // clip.
        for (Integer I = 0; I <= CW / TW; ++I)
          C->StretchDraw(Rect(NewClRect.Left + I * TW, NewClRect.Top, NewClRect.Left + (I + 1) * TW, NewClRect.Bottom),
                         Tile.get());
      } else {
        for (Integer J = 0; J <= CH / TH; ++J)
          C->StretchDraw(Rect(NewClRect.Left, NewClRect.Top + J * TH, NewClRect.Right, NewClRect.Top + (J + 1) * TH),
                         Tile.get());
      }
    } else if (!StretchEffect) {
      TileOnCanvas(C, Tile.get(), Rect(0, 0, TW, TH), NewClRect);
    }
    RestoreDC(C->Handle(), Saved);
  }
  C->Draw(0, 0, TopB.get());
  // The side strips start below the top strip's height, while the right and bottom ones are placed
  // back from the far edges by their own size.
  C->Draw(0, TopB->Height(), LeftB.get());
  C->Draw(Width() - RightB->Width(), TopB->Height(), RightB.get());
  C->Draw(0, Height() - BottomB->Height(), BottomB.get());
}

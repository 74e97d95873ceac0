// The client-area painters: backgrounds laid from the skin's pictures under the controls,
// and in client mode the whole window composed off screen.
#include "skin/forms/FormSkin.h"

#include "platform/win/Gdi.h"
#include "skin/controls/SkinGeometry.h"
#include "skin/core/drawing/SPUtils.h"
#include "skin/forms/FormSkinObjects.h"

namespace {

// A temporary canvas on a device context it does not own.
class FormSkinDCCanvas {
 public:
  explicit FormSkinDCCanvas(HDC DC) : C(CreateOwned<TCanvas>()) { C->SetHandle(DC); }
  // The handle is taken off before the canvas is destroyed, so the device context stays with the
  // caller who passed it in.
  ~FormSkinDCCanvas() { C->SetHandle(nullptr); }
  TCanvas* operator->() const { return C.get(); }
  TCanvas* get() const { return C.get(); }

 private:
  TOwned<TCanvas> C;
};

}  // namespace

// P laid over the client area: stretched whole or in strips, or tiled unscaled.
void TspFormSkin::LayBackground(TCanvas* C, TBitmap* P, Boolean Stretch, TspStretchType Kind) {
  const Integer CW = FForm->ClientWidth(), CH = FForm->ClientHeight();
  const Integer PW = P->Width(), PH = P->Height();
  // A picture that failed to load is an empty bitmap: it lays nothing.
  if (CW > 0 && CH > 0 && PW > 0 && PH > 0) LayPicture(C, P, Stretch, Kind);
  // The logo is drawn after the picture so that it lies on top, and it is drawn even when the
  // picture was empty and laid nothing.
  if (!FLogoBitMap->Empty()) DrawLogoBitMap(C);
}

void TspFormSkin::LayPicture(TCanvas* C, TBitmap* P, Boolean Stretch, TspStretchType Kind) {
  const Integer CW = FForm->ClientWidth(), CH = FForm->ClientHeight();
  const Integer PW = P->Width(), PH = P->Height();
  if (Stretch) {
    // Stretching fills the whole form size kept in FFormWidth and FFormHeight, while the unscaled
    // tiling below covers just the client area.
    const Integer FW = FFormWidth, FH = FFormHeight;
    if (Kind == spstFull) {
      C->StretchDraw(Rect(0, 0, FW, FH), P);
    } else if (Kind == spstHorz) {
      // The picture is scaled to the form's height once and that strip is repeated sideways, which
      // is cheaper than scaling for every copy. With PW 100 and FW 250 the copies start at 0, 100
      // and 200; the last runs past the edge and is clipped.
      auto Strip = CreateControlImage(PW, FH);
      Strip->Canvas()->StretchDraw(Rect(0, 0, PW, FH), P);
      for (Integer I = 0; I <= FW / PW; ++I) C->Draw(I * PW, 0, Strip.get());
    } else {
      auto Strip = CreateControlImage(FW, PH);
      Strip->Canvas()->StretchDraw(Rect(0, 0, FW, PH), P);
      for (Integer I = 0; I <= FH / PH; ++I) C->Draw(0, I * PH, Strip.get());
    }
  } else {
    // The bounds are inclusive so that a partly visible last row or column is covered. When the
    // size divides evenly, the extra copy falls outside: CW 200 and PW 100 also draw at 200.
    // LayBackground has ruled out a zero PW or PH, which would break the division.
    for (Integer Y = 0; Y <= CH / PH; ++Y)
      for (Integer X = 0; X <= CW / PW; ++X) C->Draw(X * PW, Y * PH, P);
  }
}

void TspFormSkin::PaintBG(HDC DC) {
  if (!DC || !FSD || FSD->Empty) return;
  FormSkinDCCanvas C(DC);
  const TRect Cl = FSD->ClRect;
  // A skin without a client rectangle has no background to cut out, so the area gets the plain
  // button colour and no logo.
  if (RectWidth(Cl) <= 0 || RectHeight(Cl) <= 0) {
    C->Brush()->SetColor(clBtnFace);
    C->FillRect(FForm->ClientRect());
    return;
  }
  // The client part is copied into a bitmap of its own, because LayPicture works with whole
  // pictures and would otherwise repeat the frame's edges too.
  auto B = CreateControlImage(RectWidth(Cl), RectHeight(Cl));
  B->Canvas()->CopyRect(Rect(0, 0, B->Width(), B->Height()), FSD->FPicture->Canvas(), Cl);
  LayBackground(C.get(), B.get(), FSD->StretchEffect, FSD->StretchType);
}

void TspFormSkin::PaintBG2(HDC DC) {
  if (!DC || !FSD || FSD->Empty) return;
  TBitmap* P = SkinActivePicture(FSD, FSD->BGPictureIndex);
  // An index past the picture list names no picture: nothing is laid, the logo neither.
  if (!P) return;
  FormSkinDCCanvas C(DC);
  LayBackground(C.get(), P, FSD->StretchEffect, FSD->StretchType);
}

void TspFormSkin::PaintBG3(HDC DC) {
  if (!DC || !FSD || FSD->Empty) return;
  TBitmap* P = SkinActivePicture(FSD, FSD->MDIBGPictureIndex);
  // An index past the picture list names no picture: nothing is laid, the logo neither.
  if (!P) return;
  FormSkinDCCanvas C(DC);
  // This differs from PaintBG2 in its picture and in its stretch settings, which are the skin's
  // separate ones for the MDI background.
  LayBackground(C.get(), P, FSD->MDIBGStretchEffect, FSD->MDIBGStretchType);
}

// The skin's own points describe the source picture and the New points the same corners at the
// form's present size. Both sets go in with FFormWidth and FFormHeight, so the New geometry must
// be up to date with those two before this is called.
void TspFormSkin::BuildFrameImage(TBitmap* Dest, TBitmap* Source) {
  const TspSkinData& S = *FSD;
  CreateSkinImage(S.LTPoint, S.RTPoint, S.LBPoint, S.RBPoint, S.ClRect, NewLTPoint, NewRTPoint, NewLBPoint,
                  NewRBPoint, NewClRect, Dest, Source, Rect(0, 0, Source->Width(), Source->Height()), FFormWidth,
                  FFormHeight, true, S.LeftStretch, S.TopStretch, S.RightStretch, S.BottomStretch, S.StretchEffect,
                  S.StretchType);
}

// The grip picture comes from the skin's description of the status bar. If the name, the entry,
// the gripper rectangle or the picture is lacking, nothing is drawn.
void TspFormSkin::DrawSizeGrip(TCanvas* C) {
  if (!FSD || FSD->StatusBarName.empty()) return;
  const Integer I = FSD->GetControlIndex(FSD->StatusBarName);
  if (I == -1) return;
  auto* D = dynamic_cast<TspDataSkinPanelControl*>(FSD->CtrlList.Items(I));
  if (!D || IsNullRect(D->GripperRect)) return;
  TBitmap* P = SkinActivePicture(FSD, D->PictureIndex);
  if (!P) return;
  auto G = CreateControlImage(RectWidth(D->GripperRect), RectHeight(D->GripperRect));
  G->Canvas()->CopyRect(Rect(0, 0, G->Width(), G->Height()), P->Canvas(), D->GripperRect);
  if (D->GripperTransparent) {
    G->SetTransparentMode(tmFixed);
    G->SetTransparentColor(D->GripperTransparentColor);
    G->SetTransparent(true);
  }
  C->Draw(FSizeGripArea.Left, FSizeGripArea.Top, G.get());
}

void TspFormSkin::Paint(HDC DC) {
  if (!DC) return;
  // A size of zero means none has been recorded yet, so the first paint takes the form's current
  // one.
  if (FFormWidth == 0) FFormWidth = FForm->Width();
  if (FFormHeight == 0) FFormHeight = FForm->Height();
  FormSkinDCCanvas C(DC);
  if (!FSD || FSD->Empty) {
    C->Brush()->SetColor(clBtnFace);
    C->Pen()->SetColor(clBlack);
    C->Rectangle(FForm->ClientRect());
    return;
  }
  // Picture, objects and grip are composed in this bitmap and reach the window in one Draw, so no
  // half-finished state shows on screen.
  auto B = CreateOwned<TBitmap>();
  B->SetPixelFormat(pf24bit);
  TBitmap* RollUp = FSD->FRollUpPicture.get();
  if (!FRollUpState || !RollUp || RollUp->Empty()) {
    // If both corner points are zero the skin has no parts to stretch, and the picture is taken at
    // its own size.
    if (FSD->LTPoint.X != 0 || FSD->LTPoint.Y != 0 || FSD->RBPoint.X != 0 || FSD->RBPoint.Y != 0)
      BuildFrameImage(B.get(), FSD->FPicture.get());
    else
      B->Assign(FSD->FPicture.get());
  } else if (FSD->RollUpLeftPoint.X < FSD->RollUpRightPoint.X) {
    // The ends keep their width and the middle is fitted to the form. For a roll-up picture 200
    // wide with points at 20 and 170, the left end is 20 and the right end 200 - 170 = 30 pixels.
    CreateHSkinImage(FSD->RollUpLeftPoint.X, RollUp->Width() - FSD->RollUpRightPoint.X, B.get(), RollUp,
                     Rect(0, 0, RollUp->Width(), RollUp->Height()), FFormWidth, RollUp->Height(), false);
  } else {
    B->Assign(RollUp);
  }
  // Objects belong either to the rolled-up or to the open form, so just those whose RollUp flag
  // matches the present state are drawn.
  for (TspActiveSkinObject* O : ObjectList)
    if (O->RollUp == FRollUpState && O->Visible) O->Draw(B->Canvas(), false);
  if (FWindowState == wsNormal) DrawSizeGrip(B->Canvas());
  C->Draw(0, 0, B.get());
}

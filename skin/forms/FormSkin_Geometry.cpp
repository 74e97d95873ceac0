// The skin's frame geometry mapped to the form's current size, the placing of the skin
// objects, and the window region.
#include "skin/forms/FormSkin.h"

#include <algorithm>

#include "platform/win/Gdi.h"
#include "platform/win/WindowRegion.h"
#include "skin/forms/FormSkinFrameObjects.h"
#include "skin/forms/FormSkinObjects.h"

namespace {

// A temporary region, deleted when it goes.
struct FormSkinTempRegion {
  HRGN Handle = nullptr;
  FormSkinTempRegion() = default;
  // Not copyable, because two owners would delete the same region twice.
  FormSkinTempRegion(const FormSkinTempRegion&) = delete;
  FormSkinTempRegion& operator=(const FormSkinTempRegion&) = delete;
  ~FormSkinTempRegion() {
    if (Handle) DeleteObject(Handle);
  }
};

// A point of a corner zone: inside, the right and bottom edges excluded.
bool FormSkinZoneHolds(const TRect& Zone, const TPoint& P) {
  return P.X >= Zone.Left && P.Y >= Zone.Top && P.X < Zone.Right && P.Y < Zone.Bottom;
}

// A corner of a mapped rectangle in a corner zone, every edge included: a rectangle
// that ends on the zone's right or bottom edge (a caption button as high as the top
// corners) still lies in it.
bool FormSkinZoneTouches(const TRect& Zone, const TPoint& P) {
  // For a zone 0, 0, 20, 20 the point (20, 5) touches but is not held by FormSkinZoneHolds.
  return P.X >= Zone.Left && P.Y >= Zone.Top && P.X <= Zone.Right && P.Y <= Zone.Bottom;
}

TRect FormSkinMoved(TRect R, Integer DX, Integer DY) {
  R.Left += DX;
  R.Right += DX;
  R.Top += DY;
  R.Bottom += DY;
  return R;
}

}  // namespace

// The order matters: CalcSkinFrameRects sets the New... points that CalcNewRect, the object layout
// and the region all read. The client rectangle is reported after these steps, and repainting
// comes last.
void TspFormSkin::UpdateFrameGeometry(Boolean AUpdateObjects) {
  if (ComponentState().Contains(csDesigning) || !HasSkin()) return;
  if (FSkinnableForm) {
    CalcSkinFrameRects();
    if (AUpdateObjects) CalcObjectRects();
  }
  UpdateFormRegion(AUpdateObjects);
  if (OnChangeClientRect) OnChangeClientRect(NewClRect);
  if (FSupportNCArea) {
    // Setting a window region already redraws the window. With no region recorded, the frame has
    // to be told to paint itself.
    if (!FRgn && FSkinnableForm && FForm->HandleAllocated()) SendMessage(FForm->Handle(), WM_NCPAINT, 0, 0);
    if (FSkinSupport && FSD->StretchEffect) {
      FForm->Invalidate();
      CheckControlsBackground();
    }
  } else {
    FForm->Invalidate();
    // Linked controls are placed through CalcNewRect, so they move only after the frame points are
    // up to date.
    UpdateLinkedControls();
  }
}

void TspFormSkin::CalcSkinFrameRects() {
  if (FFormWidth == 0) FFormWidth = FForm->Width();
  if (FFormHeight == 0) FFormHeight = FForm->Height();
  if (!HasSkin()) return;
  const TspSkinData& S = *FSD;
  const Integer PW = S.FPicture->Width();
  const Integer PH = S.FPicture->Height();
  // How much the form is larger than the skin picture, negative when it is smaller. A 200 by 150
  // picture on a 500 by 400 form gives DX = 300 and DY = 250: a right top point (180, 30) goes to
  // (480, 30), a right bottom point (180, 130) to (480, 380), and the left top point stays.
  const Integer DX = FFormWidth - PW;
  const Integer DY = FFormHeight - PH;

  NewLTPoint = S.LTPoint;
  NewRTPoint = Point(S.RTPoint.X + DX, S.RTPoint.Y);
  NewLBPoint = Point(S.LBPoint.X, S.LBPoint.Y + DY);
  NewRBPoint = Point(S.RBPoint.X + DX, S.RBPoint.Y + DY);
  NewClRect = Rect(S.ClRect.Left, S.ClRect.Top, S.ClRect.Right + DX, S.ClRect.Bottom + DY);

  NewCaptionRect = S.CaptionRect;
  // A null rectangle has to stay null, since CalcObjectRects takes that as "no caption".
  if (!IsNullRect(S.CaptionRect)) NewCaptionRect.Right += DX;

  NewButtonsRect = S.ButtonsRect;
  NewButtonsInLeft = S.CapButtonsInLeft;
  // Buttons follow the right edge only when they start in the right half of the picture: of 200
  // pixels, a Left of 140 moves with DX, a Left of 100 stays.
  if (!IsNullRect(S.ButtonsRect) && S.ButtonsRect.Left > PW / 2) NewButtonsRect = FormSkinMoved(S.ButtonsRect, DX, 0);
  NewButtonsOffset = S.ButtonsOffset;

  NewHitTestLTPoint = S.HitTestLTPoint;
  NewHitTestRTPoint = Point(S.HitTestRTPoint.X + DX, S.HitTestRTPoint.Y);
  NewHitTestLBPoint = Point(S.HitTestLBPoint.X, S.HitTestLBPoint.Y + DY);
  NewHitTestRBPoint = Point(S.HitTestRBPoint.X + DX, S.HitTestRBPoint.Y + DY);

  NewMaskRectArea = Rect(S.MaskRectArea.Left, S.MaskRectArea.Top, S.MaskRectArea.Right + DX, S.MaskRectArea.Bottom + DY);
  // CalcNewRect takes its shift from NewRBPoint, so this call must come after that point is set.
  CalcNewRect(S.IconRect, NewIconRect);

  NewMainMenuRect = S.MainMenuRect;
  if (IsSkinResizable()) {
    NewMainMenuRect.Right += DX;
    const TRect LBZone = Rect(0, S.LBPoint.Y, S.LBPoint.X, PH);
    // A menu that starts in the left bottom corner zone belongs to the lower edge and also moves
    // down.
    if (FormSkinZoneHolds(LBZone, Point(S.MainMenuRect.Left, S.MainMenuRect.Top)))
      NewMainMenuRect = FormSkinMoved(NewMainMenuRect, 0, DY);
  }
}

// Maps a rectangle of the skin picture by the corner zones that hold its top left and bottom right
// corners. Both in one zone: it moves with that corner. In two zones: it stretches along the side
// or area between them. In any other case it is returned unchanged.
void TspFormSkin::CalcNewRect(const TRect& R, TRect& NewR) const {
  NewR = R;
  if (!HasSkin()) return;
  const TspSkinData& S = *FSD;
  const Integer PW = S.FPicture->Width();
  const Integer PH = S.FPicture->Height();
  const TRect LT = Rect(0, 0, S.LTPoint.X, S.LTPoint.Y);
  const TRect RT = Rect(S.RTPoint.X, 0, PW, S.RTPoint.Y);
  const TRect LB = Rect(0, S.LBPoint.Y, S.LBPoint.X, PH);
  const TRect RB = Rect(S.RBPoint.X, S.RBPoint.Y, PW, PH);
  // Taken from the mapped point and not from the form size, so CalcSkinFrameRects has to have run
  // for the current size.
  const Integer DX = NewRBPoint.X - S.RBPoint.X;
  const Integer DY = NewRBPoint.Y - S.RBPoint.Y;
  if (IsNullRect(LT) && IsNullRect(RT) && IsNullRect(LB) && IsNullRect(RB)) return;

  const TPoint TL = Point(R.Left, R.Top);
  const TPoint BR = Point(R.Right, R.Bottom);
  const auto Within = [&](const TRect& Zone) { return FormSkinZoneTouches(Zone, TL) && FormSkinZoneTouches(Zone, BR); };
  // The zones include their edges, so a rectangle can satisfy more than one test. The first match
  // decides, and reordering the tests can change the result.
  if (Within(LT)) return;
  if (Within(RT)) {
    // With DX = 300 and a right top zone of 180..200, a button at 185..198 goes to 485..498 and
    // keeps its width.
    NewR = FormSkinMoved(R, DX, 0);
  } else if (Within(LB)) {
    NewR = FormSkinMoved(R, 0, DY);
  } else if (Within(RB)) {
    NewR = FormSkinMoved(R, DX, DY);
  } else if (FormSkinZoneTouches(LT, TL) && FormSkinZoneTouches(RB, BR)) {
    NewR.Right += DX;
    NewR.Bottom += DY;
  } else if (FormSkinZoneTouches(LT, TL) && FormSkinZoneTouches(RT, BR)) {
    // Spans the top side: with DX = 300 a rectangle from 10 to 190 becomes 10 to 490.
    NewR.Right += DX;
  } else if (FormSkinZoneTouches(LB, TL) && FormSkinZoneTouches(RB, BR)) {
    NewR.Right += DX;
    // Spans the bottom side, so it widens and also moves down as a whole.
    NewR = FormSkinMoved(NewR, 0, DY);
  } else if (FormSkinZoneTouches(LT, TL) && FormSkinZoneTouches(LB, BR)) {
    NewR.Bottom += DY;
  } else if (FormSkinZoneTouches(RT, TL) && FormSkinZoneTouches(RB, BR)) {
    // Spans the right side, so it moves right as a whole and grows downwards.
    NewR = FormSkinMoved(R, DX, 0);
    NewR.Bottom += DY;
  }
}

void TspFormSkin::CalcObjectRects() {
  // A full layered border lays out its caption objects itself, in its own coordinates.
  if (UseFullLayeredBorder()) return;
  // First each object gets its plain mapped place. The caption buttons found below are then placed
  // anew in a row, and objects not in that row keep this one.
  for (TspActiveSkinObject* Obj : ObjectList) CalcNewRect(Obj->SkinRect, Obj->ObjectRect);
  if (HasSkin() && !IsNullRect(FSD->SizeGripArea))
    CalcNewRect(FSD->SizeGripArea, FSizeGripArea);
  else
    FSizeGripArea = NullRect();
  // Without non-client support the mapped places are final.
  if (!FSupportNCArea) return;

  TRect Layout{};
  if (!IsNullRect(NewButtonsRect))
    Layout = NewButtonsRect;
  else if (!IsNullRect(NewCaptionRect))
    Layout = NewCaptionRect;
  else
    return;
  // Without a rectangle of their own the buttons share the caption's, and the caption object has
  // to give up the room they take.
  const bool InCaption = IsNullRect(NewButtonsRect);
  const Integer Y = Layout.Top;

  // A caption button: a visible standard or animate button drawn from the active
  // picture, with that command.
  const auto CommandOf = [](TspActiveSkinObject* Obj, TStdCommand& Command) {
    if (auto* B = dynamic_cast<TspSkinStdButtonObject*>(Obj)) {
      Command = B->Command;
      return true;
    }
    if (auto* A = dynamic_cast<TspSkinAnimateObject*>(Obj)) {
      Command = A->Command;
      return true;
    }
    return false;
  };
  const auto IsCaptionButton = [&](TspActiveSkinObject* Obj, TStdCommand Wanted) {
    TStdCommand Command = cmDefault;
    return CommandOf(Obj, Command) && Command == Wanted && Obj->Visible && Obj->SkinRectInAPicture;
  };
  const auto FindButton = [&](TStdCommand Wanted) -> TspActiveSkinObject* {
    // Gives the first match, so a second button with the same standard command keeps its mapped
    // place.
    for (TspActiveSkinObject* Obj : ObjectList)
      if (IsCaptionButton(Obj, Wanted)) return Obj;
    return nullptr;
  };
  const auto SizeOf = [&](TspActiveSkinObject* Obj, Integer& W, Integer& H) {
    // The size comes from the skin picture, because ObjectRect may have been stretched by the
    // mapping above.
    W = RectWidth(Obj->SkinRect);
    H = RectHeight(Obj->SkinRect);
    TStdCommand Command = cmDefault;
    if (FShowIcon && dynamic_cast<TspSkinStdButtonObject*>(Obj) && CommandOf(Obj, Command) && Command == cmSysMenu)
      GetIconSize(W, H);
  };
  TspSkinCaptionObject* Caption = nullptr;
  // The assignment inside the condition is intended: when no object is a caption, the last failed
  // cast leaves Caption null.
  for (TspActiveSkinObject* Obj : ObjectList)
    if ((Caption = dynamic_cast<TspSkinCaptionObject*>(Obj))) break;

  std::vector<TspActiveSkinObject*> Order;
  for (TStdCommand C : {cmClose, cmMaximize, cmMinimize, cmRollUp, cmMinimizeToTray})
    if (TspActiveSkinObject* Obj = FindButton(C)) Order.push_back(Obj);
  // Buttons with cmDefault follow the standard ones, all of them and in list order.
  for (TspActiveSkinObject* Obj : ObjectList)
    if (IsCaptionButton(Obj, cmDefault)) Order.push_back(Obj);
  TspActiveSkinObject* SysMenu = FindButton(cmSysMenu);

  Integer W = 0, H = 0;
  if (!NewButtonsInLeft) {
    // X is the right edge of the next button. From 490, with widths of 18 and an offset of 2, the
    // first takes 472..490 and the second 452..470, leaving X = 450.
    Integer X = Layout.Right;
    for (TspActiveSkinObject* Obj : Order) {
      SizeOf(Obj, W, H);
      Obj->ObjectRect = Rect(X - W, Y, X, Y + H);
      X = X - NewButtonsOffset - W;
    }
    // X has already passed the gap, so adding the offset goes back to the last button's left edge:
    // 450 + 2 = 452 in that example.
    if (Caption && InCaption) Caption->ObjectRect.Right = X + NewButtonsOffset;
    if (SysMenu) {
      SizeOf(SysMenu, W, H);
      X = NewCaptionRect.Left;
      // The system button stands at the caption's left, centred in its height: Top 4, height 24
      // and H = 16 give 4 + 12 - 8 = 8.
      const Integer Top = NewCaptionRect.Top + RectHeight(NewCaptionRect) / 2 - H / 2;
      SysMenu->ObjectRect = Rect(X, Top, X + W, Top + H);
      X = X + NewButtonsOffset + W;
      if (Caption) Caption->ObjectRect.Left = X - NewButtonsOffset;
    }
  } else {
    Integer X = Layout.Left;
    // Added last, it stands to the right of the other buttons. When the buttons have their own
    // rectangle it keeps its mapped place.
    if (InCaption && SysMenu) Order.push_back(SysMenu);
    for (TspActiveSkinObject* Obj : Order) {
      SizeOf(Obj, W, H);
      Obj->ObjectRect = Rect(X, Y, X + W, Y + H);
      X = X + NewButtonsOffset + W;
    }
    if (Caption && InCaption) Caption->ObjectRect.Left = X + NewButtonsOffset;
  }
}

// Chooses the window's shape: none, the whole rectangle, or one built from the skin mask. The
// cases are tested from the special to the general, and each returns once it is settled.
void TspFormSkin::UpdateFormRegion(Boolean AUpdate) {
  const HWND Wnd = FForm->HandleAllocated() ? FForm->Handle() : nullptr;
  const auto Remove = [&] {
    if (!FRgn) return;
    if (Wnd) SetWindowRgn(Wnd, nullptr, TRUE);
    FRgn = nullptr;
  };
  // The window takes the region (and frees the one it had): FRgn only records it.
  const auto Apply = [&](HRGN Rgn) {
    if (!Wnd) {
      // With no window to take it over, the region would leak if it were not deleted here.
      DeleteObject(Rgn);
      return;
    }
    // From here on the system owns the region, so it must not be deleted or changed through FRgn.
    SetWindowRgn(Wnd, Rgn, TRUE);
    FRgn = Rgn;
  };
  const auto ApplyWhole = [&] { Apply(CreateRectRgn(0, 0, FFormWidth, FFormHeight)); };

  if (!FSkinnableForm) {
    Remove();
    return;
  }
  // The full layered border draws the frame outside the window: the window is its client,
  // or while rolled up the frame data's rolled height of it (none when that is 0, but for
  // a row of one pixel on Windows 7).
  if (HasSkin() && FSupportNCArea && FForm->BorderStyle() != bsNone && UseFullLayeredBorder()) {
    Integer H = FFormHeight;
    if (IsLayerFrameRolledUp()) {
      H = FSD->LayerFrame->RollUpFormHeight;
      if (H == 0 && FIsW7) H = 1;
    }
    // Window regions count from the window's top left corner; a negative height is taken as 0.
    Apply(CreateRectRgn(0, 0, FFormWidth, std::max<Integer>(H, 0)));
    return;
  }
  if (FSupportNCArea && FForm->BorderStyle() == bsNone) {
    Remove();
    return;
  }
  if (HasSkin() && (FSD->FMask->Empty() || IsMaximizedMDIChild())) {
    ApplyWhole();
    return;
  }
  if (!HasSkin()) {
    ApplyWhole();
    // Empties the strips, so none cut for an earlier skin is kept.
    for (TBitmap* Strip : {RMTop.get(), RMBottom.get(), RMLeft.get(), RMRight.get()}) Strip->SetSize(0, 0);
    return;
  }
  const TspSkinData& S = *FSD;
  if (!AUpdate) {
    TRegionData Data;
    // The mask is used at its own size, without stretching, so the shape does not follow the
    // form's size. A mask that yields no rectangles leaves the present region as it is.
    const Integer Size = BuildMaskRegionData(S.FMask.get(), 0, 0, Data);
    if (Size && Data->rdh.nCount > 0) Apply(ExtCreateRegion(nullptr, static_cast<DWORD>(Size), Data.get()));
    return;
  }
  CreateSkinMaskStrips(S.LTPoint, S.RTPoint, S.LBPoint, S.RBPoint, S.MaskRectArea, NewLTPoint, NewRTPoint,
                       NewLBPoint, NewRBPoint, NewMaskRectArea, S.FMask.get(), RMTop.get(), RMLeft.get(),
                       RMRight.get(), RMBottom.get(), FFormWidth, FFormHeight);
  const TRect& NA = NewMaskRectArea;
  // Starts with the inner rectangle, which counts as solid, and adds the four strips around it.
  // Top and bottom lie above and below it, left and right beside it from its top edge.
  HRGN Rgn = CreateRectRgn(NA.Left, NA.Top, NA.Right, NA.Bottom);
  const struct {
    TBitmap* Strip;
    TPoint At;
  } Placed[4] = {{RMTop.get(), {0, 0}},
                 {RMBottom.get(), {0, NA.Bottom}},
                 {RMLeft.get(), {0, NA.Top}},
                 {RMRight.get(), {NA.Right, NA.Top}}};
  for (const auto& P : Placed) {
    // A side on which the mask area reaches the edge has no strip to add.
    if (P.Strip->Width() <= 0 || P.Strip->Height() <= 0) continue;
    TRegionData Data;
    const Integer Size = BuildMaskRegionData(P.Strip, P.At.X, P.At.Y, Data);
    if (!Size) continue;
    FormSkinTempRegion Part;
    Part.Handle = ExtCreateRegion(nullptr, static_cast<DWORD>(Size), Data.get());
    // CombineRgn writes the union into Rgn and keeps no hold on Part, which is deleted at the end
    // of each pass.
    if (Part.Handle) CombineRgn(Rgn, Rgn, Part.Handle, RGN_OR);
  }
  Apply(Rgn);
}

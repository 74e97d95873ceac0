// The form frame of a skin: its geometry, the frame, inactive and roll-up pictures with
// their masks, the caption and caption buttons, the menu objects and the popup and hint
// windows. Shared by every look.
#include <memory>

#include "tools/skingen/SkinGenBuild.h"

namespace vantrel::skingen {

namespace {

using S = Surface;
using M = Mood;
using G = Glyph;

// Lays out one form frame and fills the skin data with it. Geometry turns the sizes into
// rectangles, and the later steps paint looks onto three frame rasters kept here or hand them to
// the builder as separate images. The descriptors record where each look lies. SkinBuilder, look,
// sizes and data are held by reference, so the builder must outlive this object.
class FrameMaker {
 public:
  explicit FrameMaker(SkinBuilder& AB) : B(AB), L(AB.Look()), Z(AB.Sizes()), D(AB.Data()) {}

  // The order matters. Geometry sets the rectangles in D that every later step but Windows reads.
  // Pictures creates the rasters that CaptionButtons, Caption and MenuObjects may paint on.
  // Windows comes last because it turns those rasters into bitmaps, and anything painted
  // afterwards would be missing from the skin.
  void Make() {
    Geometry();
    Pictures();
    CaptionButtons();
    Caption();
    MenuObjects();
    Windows();
  }

 private:
  SkinBuilder& B;
  SkinLook& L;
  const SkinSizes& Z;
  TspSkinData& D;
  // Owned here and null until Pictures runs. They start filled with KeyColour, since ToBitmap
  // drops alpha and only the colour can then mark pixels that are not drawn.
  std::unique_ptr<Raster> FFrame, FInactive, FRollUp;

  // Left edge of the three equally wide caption buttons, which end at the right border. With
  // MainSizes this is 400 - 4 - 3 * 34 = 294.
  int ButtonsLeft() const { return Z.FrameWidth - Z.BorderWidth - 3 * Z.CaptionButton; }

  // Between the system-menu mark and the caption text.
  static constexpr int CaptionTextGap = 6;

  // Whether a caption button draws from pictures of its own rather than from the frame
  // picture. In the default skin every caption button does, so that a dialog without
  // minimize, maximize and system menu shows none of them (a button painted into the frame
  // stays visible, merely disabled). The test skins keep all of them in the frame picture,
  // the other way a skin may give its buttons.
  bool OwnPicture(TStdCommand Command) const {
    // Geometry, StdButton and Caption all ask this, so the caption's start, the button's picture
    // and the text gap change together. An answer given separately in one of them would put the
    // caption text over the system-menu mark or leave a double gap.
    return !L.IsTest() &&
           (Command == cmMinimize || Command == cmMaximize || Command == cmClose || Command == cmSysMenu);
  }

  // All rectangles are in pixels of the full-size frame picture, with right and bottom edges
  // exclusive. Later assignments build on earlier ones: RTPoint needs ButtonsLeft, and CaptionRect
  // needs both IconRect and RTPoint.
  void Geometry() {
    const int W = Z.FrameWidth, H = Z.FrameHeight, Bw = Z.BorderWidth, Ch = Z.CaptionHeight;
    D.ClRect = TRect{Bw, Ch, W - Bw, H - Bw};
    D.LTPoint = TPoint{Z.LeftCorner, Ch};
    // One border width left of the buttons, 290 with MainSizes, so the top right piece holds all
    // three buttons whole and stretching the top edge does not distort them.
    D.RTPoint = TPoint{ButtonsLeft() - Bw, Ch};
    D.LBPoint = TPoint{Bw, H - Bw};
    D.RBPoint = TPoint{W - Bw, H - Bw};
    D.MaskRectArea = D.ClRect;
    D.HitTestLTPoint = TPoint{2 * Bw, 2 * Bw};
    D.HitTestRTPoint = TPoint{W - 2 * Bw, 2 * Bw};
    D.HitTestLBPoint = TPoint{2 * Bw, H - 2 * Bw};
    D.HitTestRBPoint = TPoint{W - 2 * Bw, H - 2 * Bw};
    // Centred in the caption's height: with MainSizes the top is (30 - 16) / 2 = 7, giving the
    // rectangle 10, 7, 26, 23.
    D.IconRect = TRect{Bw + 6, (Ch - Z.IconSize) / 2, Bw + 6 + Z.IconSize,
                       (Ch - Z.IconSize) / 2 + Z.IconSize};
    // A system-menu button of its own is laid out at the caption's left end, the caption
    // text after it; without the button the caption takes its place.
    const int CaptionLeft = OwnPicture(cmSysMenu) ? D.IconRect.Left : D.IconRect.Right + CaptionTextGap;
    // With MainSizes the caption runs from 10 to 290 in the default skin, and from 26 + 6 = 32 to
    // 290 in a test skin, where the system-menu mark is part of the frame picture.
    D.CaptionRect = TRect{CaptionLeft, 0, D.RTPoint.X, Ch};
    D.ButtonsRect = TRect{ButtonsLeft(), 0, W - Bw, Ch};
    D.ButtonsOffset = 0;
    D.MainMenuRect = TRect{Bw, Ch, W - Bw, Ch + Z.MenuHeight};
    D.BorderW = Bw;
    // Room for both fixed top pieces and one push button between them: 120 + 110 + 75 = 305 with
    // MainSizes. The height below allows the caption, the menu band and four items: 30 + 22 + 80 =
    // 132.
    D.FormMinWidth = Z.LeftCorner + (W - D.RTPoint.X) + Z.ButtonWidth;
    D.FormMinHeight = Ch + Z.MenuHeight + 4 * Z.ItemHeight;
    D.LeftStretch = D.RightStretch = D.TopStretch = D.BottomStretch = true;
    D.StretchEffect = false;
    D.StretchType = spstFull;
    D.BGPictureIndex = -1;
    D.MDIBGPictureIndex = -1;
    D.RollUpLeftPoint = TPoint{Z.LeftCorner, 0};
    D.RollUpRightPoint = TPoint{D.RTPoint.X, 0};
    // The grip is a square in the client area's bottom right corner, three pixels larger than a
    // check mark: 16 pixels with MainSizes.
    const int Grip = Z.Mark + 3;
    D.SizeGripArea = TRect{W - Bw - Grip, H - Bw - Grip, W - Bw, H - Bw};
    D.StatusBarName = "statusbar";
    D.CursorIndex = -1;
    D.AutoRenderingInActiveImage = false;
    D.StartCursorIndex = StartCursorIndex;
  }

  void Pictures() {
    const int W = Z.FrameWidth, H = Z.FrameHeight;
    const TRect All{0, 0, W, H};
    // Insets are distances from the picture's edges, while ClRect holds coordinates, hence the
    // subtractions. MainSizes give 4, 30, 4 and 4.
    const Insets Fx{D.ClRect.Left, D.ClRect.Top, W - D.ClRect.Right, H - D.ClRect.Bottom};
    FFrame = std::make_unique<Raster>(W, H, KeyColour);
    FInactive = std::make_unique<Raster>(W, H, KeyColour);
    // For the window surface the mood selects a variant rather than a mouse state: Normal here,
    // Down for the rolled-up frame, Hover for the popup window and Focus for the hint window.
    L.Paint(*FFrame, All, Fx, FramePictureName, "picture", PieceStyle{S::Window});
    L.Paint(*FInactive, All, Fx, InactiveFramePictureName, "picture",
            PieceStyle{S::Window, M::Normal, G::None, false, true});
    // A rolled-up form is only the caption and the bottom border, 34 pixels high with MainSizes.
    // Its side insets, 120 and 110, agree with RollUpLeftPoint and RollUpRightPoint, so a change
    // to one needs the other.
    const int RH = Z.CaptionHeight + Z.BorderWidth;
    FRollUp = std::make_unique<Raster>(W, RH, KeyColour);
    L.Paint(*FRollUp, TRect{0, 0, W, RH},
            Insets{Z.LeftCorner, Z.CaptionHeight, W - D.RTPoint.X, Z.BorderWidth},
            RollUpPictureName, "picture", PieceStyle{S::Window, M::Down});
  }

  // Draws the window's shape in black on white. The rectangle reaches Radius below the picture, so
  // its lower rounded corners fall outside and only the top ones show; the bottom corners stay
  // square.
  static std::unique_ptr<Raster> TopRoundedMask(int W, int H, int Radius) {
    auto Mask = std::make_unique<Raster>(W, H, Rgb(255, 255, 255));
    // Crisp: a window region is all or nothing.
    Mask->FillRoundRect(0, 0, W, H + Radius, Radius, Rgb(0, 0, 0), true);
    return Mask;
  }

  // Adds one caption button and its looks. Where is in frame picture coordinates; its size is also
  // the size of every image made for the button. If the object is not of the expected class,
  // nothing is painted and null is returned.
  TspDataSkinStdButton* StdButton(const char* Name, TStdCommand Command, const TRect& Where,
                                  Glyph Mark, const char* Hint) {
    auto* O = dynamic_cast<TspDataSkinStdButton*>(B.AddObject(Name, "stdbutton"));
    if (!O) return nullptr;
    const bool Close = Command == cmClose;
    const Surface Surf = Close ? S::CloseButton : S::CaptionButton;
    const PieceStyle Normal{Surf, M::Normal, Mark};
    const int W = Where.Right - Where.Left, H = Where.Bottom - Where.Top;
    // The inactive look differs from the normal one only in this flag. It is used for the inactive
    // frame picture and for the separate image below.
    PieceStyle Off = Normal;
    Off.Inactive = true;
    if (OwnPicture(Command)) {
      // Every look in the controls picture: the frame lays the button out at the caption's
      // right end while it shows, and a form without the button shows the bare caption.
      O->SkinRectInAPicture = true;
      O->SkinRect = B.Image(Name, "skinrect", W, H, {}, Normal);
    } else {
      // The normal look is part of the frame pictures.
      L.Paint(*FFrame, Where, {}, Name, "skinrect", Normal);
      // Painted at the same place as in the active frame picture, so the button does not shift
      // when the form loses focus.
      L.Paint(*FInactive, Where, {}, Name, "inactiveskinrect", Off);
      O->SkinRect = Where;
    }
    O->Hint = Hint;
    O->Command = Command;
    // What a load would give these two anyway; written so a reload changes nothing.
    if (Command == cmMaximize || Command == cmMinimize) O->RestoreHint = "Restore";
    O->ActiveSkinRect = B.Image(Name, "activeskinrect", W, H, {}, PieceStyle{Surf, M::Hover, Mark});
    O->DownRect = B.Image(Name, "downrect", W, H, {}, PieceStyle{Surf, M::Down, Mark});
    O->InActiveSkinRect = B.Image(Name, "inactiveskinrect", W, H, {}, Off);
    if (Command == cmMaximize || Command == cmMinimize) {
      // The key must keep this spelling: ImageKeys lists it so, and TestPieceColour throws for a
      // key it does not find there.
      O->DisableSkinRect =
          B.Image(Name, "disableskinrsect", W, H, {}, PieceStyle{Surf, M::Disabled, Mark});
    }
    // Only the maximize button changes its mark while the form is maximized, so it alone gets a
    // second set of normal, hover and down images with the Restore glyph.
    if (Command == cmMaximize) {
      O->RestoreRect =
          B.Image(Name, "restorerect", W, H, {}, PieceStyle{Surf, M::Normal, G::Restore});
      O->RestoreActiveRect =
          B.Image(Name, "restoreactiverect", W, H, {}, PieceStyle{Surf, M::Hover, G::Restore});
      O->RestoreDownRect =
          B.Image(Name, "restoredownrect", W, H, {}, PieceStyle{Surf, M::Down, G::Restore});
    }
    O->Morphing = false;
    O->GroupIndex = -1;
    O->AlphaMaskPictureIndex = O->AlphaMaskActivePictureIndex = O->AlphaMaskInActivePictureIndex =
        -1;
    return O;
  }

  // The three buttons stand side by side from ButtonsLeft and fill the caption's height, in the
  // same span as ButtonsRect. With MainSizes they start at 294, 328 and 362. The system-menu
  // button uses IconRect at the left end instead.
  void CaptionButtons() {
    const int Cw = Z.CaptionButton, Ch = Z.CaptionHeight, X = ButtonsLeft();
    StdButton("minbutton", cmMinimize, TRect{X, 0, X + Cw, Ch}, G::Min, "Minimize");
    StdButton("maxbutton", cmMaximize, TRect{X + Cw, 0, X + 2 * Cw, Ch}, G::Max, "Maximize");
    StdButton("closebutton", cmClose, TRect{X + 2 * Cw, 0, X + 3 * Cw, Ch}, G::Close, "Close");
    StdButton("sysmenubutton", cmSysMenu, D.IconRect, G::SysMenu, "");
  }

  void Caption() {
    auto* O = dynamic_cast<TspDataSkinCaption*>(B.AddObject("caption", "caption"));
    if (!O) return;
    O->SkinRect = D.CaptionRect;
    const int W = D.CaptionRect.Right - D.CaptionRect.Left;
    const int H = D.CaptionRect.Bottom - D.CaptionRect.Top;
    if (L.IsTest()) {
      // The caption's own piece, so a test sees where it lies.
      L.Paint(*FFrame, D.CaptionRect, {}, "caption", "skinrect", PieceStyle{S::Window});
    }
    O->DefaultCaption = true;
    // The text keeps the gap after a system-menu button laid out before the caption.
    O->TextRct = TRect{OwnPicture(cmSysMenu) ? CaptionTextGap : 0, 0, W, H};
    O->FontName = SkinFontName;
    O->FontHeight = SkinFontHeight;
    O->FontStyle = TFontStyles{fsBold};
    // The plain font colour serves the inactive form, and the active one has its own key.
    O->FontColor = L.Font("caption", "fontcolor", palette::CaptionTextInactive);
    O->ActiveFontColor = L.Font("caption", "activefontcolor", palette::CaptionText);
    O->Alignment = taLeftJustify;
    O->GlowSize = 3;
  }

  // A template because it sets the same font fields on the different menu item classes. The down
  // and disabled colours are set by the callers, as not every class here is given them.
  template <class T>
  void MenuFonts(T* O, const char* Name) {
    O->FontName = SkinFontName;
    O->FontHeight = SkinFontHeight;
    O->FontColor = L.Font(Name, "fontcolor", palette::Text);
    O->ActiveFontColor = L.Font(Name, "activefontcolor", palette::Text);
  }

  void MenuObjects() {
    const int C = Z.Corner, Iw = Z.ItemWidth, Ih = Z.ItemHeight, Mh = Z.MenuHeight;
    // A menu title is written from the top of its text area, one line of the skin's font
    // high: the area starts where that line stands in the middle of the band.
    const int TitleTop = (Mh - SkinFontHeight) / 2;
    // The frame's main-menu items: the normal look lies in the frame's menu band.
    if (auto* O =
            dynamic_cast<TspDataSkinMainMenuItem*>(B.AddObject("MAINMENUITEM", "mainmenuitem"))) {
      const int W = Iw / 2;
      // One item at the left end of the menu band: 4, 30, 64, 52 with MainSizes. The default skin
      // paints nothing here, so an idle item looks like the bare band.
      const TRect Where{D.MainMenuRect.Left, D.MainMenuRect.Top, D.MainMenuRect.Left + W,
                        D.MainMenuRect.Top + Mh};
      if (L.IsTest())
        L.Paint(*FFrame, Where, HEnds(C), "MAINMENUITEM", "skinrect", PieceStyle{S::Item});
      O->SkinRect = Where;
      O->ActiveSkinRect =
          B.Image("MAINMENUITEM", "activeskinrect", W, Mh, HEnds(C), PieceStyle{S::Item, M::Hover});
      O->DownRect =
          B.Image("MAINMENUITEM", "downrect", W, Mh, HEnds(C), PieceStyle{S::Item, M::Down});
      // The same corner width goes to the image insets, these end widths and the text area, so the
      // fixed ends stay unstretched and clear of the text.
      O->ItemLO = O->ItemRO = C;
      O->TextRct = TRect{C, TitleTop, W - C, Mh};
      MenuFonts(O, "MAINMENUITEM");
      O->DownFontColor = L.Font("MAINMENUITEM", "downfontcolor", palette::Text);
      // FontColourKeys holds this spelling and the all-lowercase one as separate entries. In a
      // test skin they give different colours, with green 88 here and 72 for the lowercase key of
      // menuitem.
      O->UnEnabledFontColor = L.Font("MAINMENUITEM", "unenabledfontColor", palette::TextMuted);
      O->StretchEffect = true;
    }
    if (auto* O = dynamic_cast<TspDataSkinMainMenuBarItem*>(
            B.AddObject("mainmenubaritem", "mainmenubaritem"))) {
      const int W = Iw / 2;
      // Unlike MAINMENUITEM, this item takes its normal look from a separate image in every skin,
      // so nothing is painted on the frame.
      O->SkinRectInAPicture = true;
      O->SkinRect =
          B.Image("mainmenubaritem", "skinrect", W, Mh, HEnds(C), PieceStyle{S::Item, M::Normal});
      O->ActiveSkinRect = B.Image("mainmenubaritem", "activeskinrect", W, Mh, HEnds(C),
                                  PieceStyle{S::Item, M::Hover});
      O->DownRect =
          B.Image("mainmenubaritem", "downrect", W, Mh, HEnds(C), PieceStyle{S::Item, M::Down});
      O->ItemLO = O->ItemRO = C;
      O->TextRct = TRect{C, TitleTop, W - C, Mh};
      MenuFonts(O, "mainmenubaritem");
      O->DownFontColor = L.Font("mainmenubaritem", "downfontcolor", palette::Text);
      O->UnEnabledFontColor = L.Font("mainmenubaritem", "unenabledfontColor", palette::TextMuted);
      O->StretchEffect = true;
    }
    if (auto* O = dynamic_cast<TspDataSkinMenuItem*>(B.AddObject("menuitem", "menuitem"))) {
      O->SkinRectInAPicture = true;
      O->SkinRect =
          B.Image("menuitem", "skinrect", Iw, Ih, HEnds(C), PieceStyle{S::Item, M::Normal});
      O->ActiveSkinRect =
          B.Image("menuitem", "activeskinrect", Iw, Ih, HEnds(C), PieceStyle{S::Item, M::Hover});
      const int Dh = 7;
      O->DividerRect = B.Image("menuitem", "dividerrect", Iw, Dh, HEnds(C), PieceStyle{S::Divider});
      O->DividerLO = O->DividerRO = C;
      O->ItemLO = O->ItemRO = C;
      // Leaves a square of the item's height plus 4 pixels free on the left and a square on the
      // right: with MainSizes the text spans 24 to 100 of 120.
      O->TextRct = TRect{Ih + 4, 0, Iw - Ih, Ih};
      O->StretchEffect = O->InActiveStretchEffect = O->DividerStretchEffect = true;
      MenuFonts(O, "menuitem");
      O->UnEnabledFontColor = L.Font("menuitem", "unenabledfontcolor", palette::TextMuted);
      // Menu marks are four pixels smaller than check box marks, 9 with MainSizes, and so fit
      // within the item's height of 20.
      const int Mk = Z.Mark - 4;
      O->CheckImageRect = B.Image("menuitem", "checkimagerect", Mk, Mk, {},
                                  PieceStyle{S::Item, M::Normal, G::Check});
      O->ActiveCheckImageRect = B.Image("menuitem", "activecheckimagerect", Mk, Mk, {},
                                        PieceStyle{S::Item, M::Hover, G::Check});
      O->RadioImageRect =
          B.Image("menuitem", "radioimagerect", Mk, Mk, {}, PieceStyle{S::Item, M::Normal, G::Dot});
      O->ActiveRadioImageRect = B.Image("menuitem", "activeradioimagerect", Mk, Mk, {},
                                        PieceStyle{S::Item, M::Hover, G::Dot});
      O->ArrowImageRect = B.Image("menuitem", "arrowimagerect", Mk, Mk, {},
                                  PieceStyle{S::Item, M::Normal, G::Right});
      O->ActiveArrowImageRect = B.Image("menuitem", "activearrowimagerect", Mk, Mk, {},
                                        PieceStyle{S::Item, M::Hover, G::Right});
    }
    struct MdiButton {
      const char* Name;
      TStdCommand Command;
      Glyph Mark;
    };
    // Square buttons four pixels lower than the menu band, 18 with MainSizes.
    const int Bs = Mh - 4;
    for (const MdiButton& Mb : {MdiButton{"mdiclosebutton", cmClose, G::Close},
                                MdiButton{"mdimaxbutton", cmMaximize, G::Restore},
                                MdiButton{"mdiminbutton", cmMinimize, G::Min},
                                MdiButton{"mdisysmenubutton", cmSysMenu, G::SysMenu}}) {
      auto* O =
          dynamic_cast<TspDataSkinMainMenuBarButton*>(B.AddObject(Mb.Name, "mainmenubarbutton"));
      if (!O) continue;
      O->SkinRectInAPicture = true;
      O->Command = Mb.Command;
      O->SkinRect =
          B.Image(Mb.Name, "skinrect", Bs, Bs, {}, PieceStyle{S::Flat, M::Normal, Mb.Mark});
      O->ActiveSkinRect =
          B.Image(Mb.Name, "activeskinrect", Bs, Bs, {}, PieceStyle{S::Flat, M::Hover, Mb.Mark});
      O->DownRect = B.Image(Mb.Name, "downrect", Bs, Bs, {}, PieceStyle{S::Flat, M::Down, Mb.Mark});
      O->GroupIndex = -1;
      O->AlphaMaskPictureIndex = O->AlphaMaskActivePictureIndex = O->AlphaMaskInActivePictureIndex =
          -1;
    }
  }

  void Windows() {
    // The fixed corners are one pixel larger than in other nine-part pictures. With MainSizes P is
    // 60 and C is 5, so the popup's stretching middle runs from 5 to 55.
    const int P = Z.PanelSize, C = Z.Corner + 1;
    {
      auto Pic = std::make_unique<Raster>(P, P, KeyColour);
      L.Paint(*Pic, TRect{0, 0, P, P}, EvenInsets(C), PopupPictureName, "picture",
              PieceStyle{S::Window, M::Hover});
      TspDataSkinPopupWindow& W = *D.PopupWindow;
      // The raster is moved into the builder, so Pic must not be used after this; the returned
      // index is what ties the window to its picture.
      W.WindowPictureIndex = B.AddPicture("popup.bmp", std::move(Pic));
      W.MaskPictureIndex = -1;
      W.LTPoint = TPoint{C, C};
      W.RTPoint = TPoint{P - C, C};
      W.LBPoint = TPoint{C, P - C};
      W.RBPoint = TPoint{P - C, P - C};
      W.ItemsRect = TRect{C, C, P - C, P - C};
      W.CursorIndex = -1;
      // The test skins take the marker colours from two menuitem font keys that the menu item
      // itself does not use here, so they differ from its text colours.
      W.ScrollMarkerColor = L.IsTest() ? L.Font("menuitem", "framefontcolor", 0) : palette::Glyph;
      W.ScrollMarkerActiveColor =
          L.IsTest() ? L.Font("menuitem", "focusfontcolor", 0) : palette::Accent;
      W.LeftStretch = W.RightStretch = W.TopStretch = W.BottomStretch = W.StretchEffect = true;
    }
    {
      // Half as high as the popup picture: 30 pixels with MainSizes, which leaves 20 between the
      // top and bottom corners. Both corners must fit in P / 2.
      auto Pic = std::make_unique<Raster>(P, P / 2, KeyColour);
      L.Paint(*Pic, TRect{0, 0, P, P / 2}, EvenInsets(C), HintPictureName, "picture",
              PieceStyle{S::Window, M::Focus});
      TspDataSkinHintWindow& W = *D.HintWindow;
      W.WindowPictureIndex = B.AddPicture("hint.bmp", std::move(Pic));
      W.MaskPictureIndex = -1;
      W.LTPoint = TPoint{C, C};
      W.RTPoint = TPoint{P - C, C};
      W.LBPoint = TPoint{C, P / 2 - C};
      W.RBPoint = TPoint{P - C, P / 2 - C};
      W.ClRect = TRect{C + 2, C, P - C - 2, P / 2 - C};
      W.FontName = SkinFontName;
      W.FontHeight = SkinFontHeight;
      W.FontColor = L.Font(HintPictureName, "fontcolor", palette::Text);
      W.LeftStretch = W.RightStretch = W.TopStretch = W.BottomStretch = W.StretchEffect = true;
    }
    D.LayerFrame->PictureIndex = -1;

    // The frame pictures go in last: the objects above painted their normal looks on them.
    const int W = Z.FrameWidth, H = Z.FrameHeight, Radius = Z.BorderWidth + 2;
    D.FPictureName = "frame.bmp";
    D.FInActivePictureName = "frameinactive.bmp";
    D.FMaskName = "framemask.bmp";
    D.FRollUpPictureName = "rollup.bmp";
    D.FRollUpMaskName = "rollupmask.bmp";
    D.FPicture = FFrame->ToBitmap();
    D.FInActivePicture = FInactive->ToBitmap();
    D.FMask = TopRoundedMask(W, H, Radius)->ToBitmap();
    D.FRollUpPicture = FRollUp->ToBitmap();
    // The height comes from the raster itself, so the mask always matches the rolled-up picture in
    // size.
    D.FRollUpMask = TopRoundedMask(W, FRollUp->Height(), Radius)->ToBitmap();
  }
};

}  // namespace

// The maker and its rasters last only for this call; the results stay in the builder and its skin
// data.
void BuildFrame(SkinBuilder& B) { FrameMaker(B).Make(); }

}  // namespace vantrel::skingen

// The geometry of a complete skin: every descriptor the windows look up, its images in
// the controls picture, and the form frame with its pictures. Shared by every look.
#include <memory>

#include "tools/skingen/SkinGenBuild.h"

namespace vantrel::skingen {

namespace {

using S = Surface;
using M = Mood;
using G = Glyph;

// Corner points and client part of a nine-part picture of W x H with fixed border F.
void SetNinePart(TspDataSkinCustomControl* D, int W, int H, const Insets& F) {
  // The four points mark where the fixed corners end, measured inside the picture and not in the
  // controls picture. With W = 100, H = 30 and a border of 4 they are (4,4), (96,4), (4,26) and
  // (96,26), and the client part is the rectangle between them. Called with 0, 0 and empty insets
  // it sets everything to zero, which the fixed-size test panels rely on.
  D->LTPoint = TPoint{F.L, F.T};
  D->RTPoint = TPoint{W - F.R, F.T};
  D->LBPoint = TPoint{F.L, H - F.B};
  D->RBPoint = TPoint{W - F.R, H - F.B};
  D->ClRect = TRect{F.L, F.T, W - F.R, H - F.B};
}

// Width-only (three pieces side by side) and height-only (stacked) pictures.
void SetHStrip(TspDataSkinCustomControl* D, int W, int H, int Ends) {
  // Both bottom points at zero are what set this form apart from the nine-part one. The client
  // part takes the full height because nothing is fixed above or below it, and both ends have the
  // same width.
  D->LTPoint = TPoint{Ends, 0};
  D->RTPoint = TPoint{W - Ends, 0};
  D->LBPoint = TPoint{};
  D->RBPoint = TPoint{};
  D->ClRect = TRect{Ends, 0, W - Ends, H};
}
void SetVStrip(TspDataSkinCustomControl* D, int W, int H, int Ends) {
  // The same idea turned by a quarter: here the two right points are zero, the left ones mark the
  // top and bottom ends, and the client part takes the full width.
  D->LTPoint = TPoint{0, Ends};
  D->RTPoint = TPoint{};
  D->LBPoint = TPoint{0, H - Ends};
  D->RBPoint = TPoint{};
  D->ClRect = TRect{0, Ends, W, H - Ends};
}

// R, a place inside a picture, where it lies in the picture at Box.
TRect PlacedIn(const TRect& R, const TRect& Box) {
  // Only the left and top of Box count, and nothing is clipped, so R must fit the picture by
  // itself. R = (2,3,10,9) in a picture at (100,50) gives (102,53,110,59).
  return TRect{Box.Left + R.Left, Box.Top + R.Top, Box.Left + R.Right, Box.Top + R.Bottom};
}

// Builds the descriptors family by family. Each method adds a control by name, asks the builder
// for its pictures and stores the rectangles that come back. Two kinds of rectangle meet in a
// descriptor: those returned by Img lie in the controls picture, while places such as client
// parts, text areas and painted-in buttons count from the corner of the control's own picture.
class ControlsMaker {
 public:
  // Only references are kept, so the builder, its look and its sizes must outlive this object.
  explicit ControlsMaker(SkinBuilder& AB) : B(AB), L(AB.Look()), Z(AB.Sizes()) {}

  // The test extras come last and only for a test look. A family method passes over a control it
  // gets no descriptor for, so one missing control doesn't stop the others.
  void Make() {
    Buttons();
    MenuButtons();
    CheckRadios();
    Gauges();
    TrackBars();
    ScrollBars();
    Panels();
    Labels();
    Edits();
    UpDowns();
    Lists();
    GridTabMenuBar();
    if (L.IsTest()) TestExtras();
  }

 private:
  SkinBuilder& B;
  SkinLook& L;
  const SkinSizes& Z;

  // Theme is only handed to the look as the colour the theme would use; the value stored in the
  // descriptor is the one the look returns for this owner and key.
  Colour F(std::string_view Owner, std::string_view Key, Colour Theme) {
    return L.Font(Owner, Key, Theme);
  }
  // The one way in which this class gets a new picture: the size, the fixed border and the style
  // go to the builder, and the place of the picture comes back. Fixed should agree with the points
  // or offsets the caller stores, since those describe the same border to the control.
  TRect Img(std::string_view Owner, std::string_view Key, int W, int H, const Insets& Fixed,
            Surface Surf, Mood State = M::Normal, Glyph Mark = G::None, bool Checked = false) {
    return B.Image(Owner, Key, W, H, Fixed, PieceStyle{Surf, State, Mark, Checked, false});
  }
  // Null comes back both when the builder gives no control and when the control made for Kind
  // isn't a T. Kind and T must therefore be changed together, and callers test the result before
  // using it.
  template <class T>
  T* Control(std::string_view Name, std::string_view Kind) {
    return dynamic_cast<T*>(B.AddControl(Name, Kind));
  }

  // ---- buttons ----

  // A push or tool button: five state pictures of W x H with border C.
  TspDataSkinButtonControl* Button(const char* Name, const char* Kind, int W, int H, int C,
                                   Surface Surf, bool Morph) {
    auto* D = Control<TspDataSkinButtonControl>(Name, Kind);
    if (!D) return nullptr;
    const Insets Fx = EvenInsets(C);
    // The five states share one size and one border, so the single set of points stored below fits
    // whichever picture is shown.
    D->SkinRect = Img(Name, "skinrect", W, H, Fx, Surf, M::Normal);
    D->ActiveSkinRect = Img(Name, "activeskinrect", W, H, Fx, Surf, M::Hover);
    D->DownSkinRect = Img(Name, "downskinrect", W, H, Fx, Surf, M::Down);
    D->FocusedSkinRect = Img(Name, "focusedskinrect", W, H, Fx, Surf, M::Focus);
    D->DisabledSkinRect = Img(Name, "disabledskinrect", W, H, Fx, Surf, M::Disabled);
    SetNinePart(D, W, H, Fx);
    D->StretchEffect = true;
    D->LeftStretch = D->TopStretch = D->RightStretch = D->BottomStretch = true;
    D->FontName = SkinFontName;
    D->FontHeight = SkinFontHeight;
    D->FontColor = F(Name, "fontcolor", palette::Text);
    D->ActiveFontColor = F(Name, "activefontcolor", palette::Text);
    D->DownFontColor = F(Name, "downfontcolor", palette::Text);
    D->DisabledFontColor = F(Name, "disabledfontcolor", palette::TextMuted);
    D->Morphing = Morph;
    D->MorphKind = mkDefault;
    D->AnimateInterval = AnimationInterval;
    D->MenuMarkerTransparentColor = KeyColour;
    // -1 stands for no glow picture. ButtonGlow replaces both indices afterwards, so it has to run
    // on a finished button; the other way round these lines would wipe its work.
    D->GlowLayerPictureIndex = -1;
    D->GlowLayerMaskPictureIndex = -1;
    return D;
  }

  // Makes two pictures of equal size, the glow and its mask, each larger than the button by the
  // margin on every side. A button of 80 x 24 with a margin of 6 gives 92 x 36.
  void ButtonGlow(TspDataSkinButtonControl* D) {
    const int W = Z.ButtonWidth + 2 * Z.GlowMargin;
    const int H = Z.ButtonHeight + 2 * Z.GlowMargin;
    auto Glow = std::make_unique<Raster>(W, H, KeyColour);
    L.Paint(*Glow, TRect{0, 0, W, H}, EvenInsets(Z.GlowMargin + Z.Corner), GlowPictureName,
            "picture", PieceStyle{S::Bar, M::Normal, G::None, false, false});
    // The mask: white where the glow shows, fading out towards the picture's edge.
    auto Mask = std::make_unique<Raster>(W, H, Rgb(0, 0, 0));
    // Each pass fills a smaller, brighter shape over the last, leaving a ring one pixel wide of
    // each earlier grey. With a margin of 4 and a strength of 200 the greys are 50, 100, 150 and
    // 200 from the edge inwards. Multiplying before dividing keeps the steps from being rounded to
    // zero, and the radius shrinks with the inset so that the rings stay parallel round the
    // corners. A margin of 0 skips the loop and with it the division.
    for (int Step = 0; Step < Z.GlowMargin; ++Step) {
      const int Grey = GlowStrength * (Step + 1) / Z.GlowMargin;
      Mask->FillRoundRect(Step, Step, W - Step, H - Step, Z.GlowMargin + Z.Corner - Step,
                          Rgb(Grey, Grey, Grey));
    }
    // The button itself stays clear: the glow window lies over it.
    Mask->FillRoundRect(Z.GlowMargin, Z.GlowMargin, W - Z.GlowMargin, H - Z.GlowMargin, Z.Corner,
                        Rgb(0, 0, 0));
    // The rasters are handed over here and mustn't be touched afterwards; the descriptor keeps
    // only the indices the builder returns.
    D->GlowLayerPictureIndex = B.AddPicture("buttonglow.bmp", std::move(Glow));
    D->GlowLayerMaskPictureIndex = B.AddPicture("buttonglowmask.bmp", std::move(Mask));
    // The fixed part of the glow picture covers the fading margin and the rounded corner together,
    // as in the border given to Paint above. The show offset is the margin alone, which is how far
    // the picture reaches beyond the button on each side.
    D->GlowLayerOffsetLeft = D->GlowLayerOffsetRight = Z.GlowMargin + Z.Corner;
    D->GlowLayerOffsetTop = D->GlowLayerOffsetBottom = Z.GlowMargin + Z.Corner;
    D->GlowLayerShowOffsetX = D->GlowLayerShowOffsetY = Z.GlowMargin;
    D->GlowLayerAlphaBlendValue = 255;
  }

  // The table of push and tool buttons. The size only sets the picture's proportions, and the last
  // argument turns morphing on, which the first two push buttons have and the rest don't.
  void Buttons() {
    const int C = Z.Corner;
    // The pointer is tested here because ButtonGlow writes to it straight away; the other calls
    // drop the result, as Button has already filled in everything they need.
    if (auto* D = Button("button", "button", Z.ButtonWidth, Z.ButtonHeight, C, S::Face, true))
      ButtonGlow(D);
    Button("resizebutton", "button", Z.ButtonWidth, Z.ButtonHeight, C, S::Face, true);
    Button("resizetoolbutton", "button", Z.ToolButton, Z.ToolButton, C, S::Flat, false);
    Button("toolbutton", "button", Z.ToolButton, Z.ToolButton, C, S::Flat, false);
    Button("bigtoolbutton", "button", Z.BigToolButton, Z.BigToolButton, C, S::Flat, false);
    Button("combobutton", "button", Z.ScrollSize + C, Z.EditHeight, C, S::Face, false);
    Button("editbutton", "button", Z.ScrollSize + C, Z.EditHeight, C, S::Flat, false);
    Button("officequickbutton", "button", Z.ToolButton, Z.ToolButton, C, S::Flat, false);
    // The horizontal and vertical track buttons have their width and height swapped, with the
    // narrow side the size of a mark.
    Button("htracktoolbutton", "button", Z.ToolButton, Z.Mark, C, S::Flat, false);
    Button("vtracktoolbutton", "button", Z.Mark, Z.ToolButton, C, S::Flat, false);
    Button("menuitembutton", "button", Z.ItemWidth, Z.ItemHeight, C, S::Item, false);
  }

  // The menu buttons: a width-only strip whose right end is the track part, so the part
  // keeps its size and follows the right edge; every state picture shows the drop-down
  // arrow there, and the pressed one gives the part pasted in while the menu is open.
  void MenuButtons() {
    const int C = Z.Corner;
    const int Track = Z.Mark;
    struct Kin {
      const char* Name;
      int Size;
    };
    for (const Kin& K :
         {Kin{"toolmenubutton", Z.ToolButton}, Kin{"toolmenutrackbutton", Z.ToolButton},
          Kin{"bigtoolmenubutton", Z.BigToolButton},
          Kin{"bigtoolmenutrackbutton", Z.BigToolButton}}) {
      // The picture is a square button with the track part added on its right. A button of 24 with
      // a track of 12 is 36 wide, and its track part runs from 24 to 36.
      const int W = K.Size + Track, H = K.Size;
      // The static_cast checks nothing: it relies on the kind "menubutton" making a
      // TspDataSkinMenuButtonControl. A null from Button stays null through the cast, so the test
      // below still works.
      auto* D = static_cast<TspDataSkinMenuButtonControl*>(
          Button(K.Name, "menubutton", W, H, C, S::Flat, false));
      if (!D) continue;
      // Button has just stored nine-part points, and these lines replace them. SetHStrip wouldn't
      // do, because the two ends differ: the left one is the corner width and the right one the
      // whole track part.
      D->LTPoint = TPoint{C, 0};
      D->RTPoint = TPoint{W - Track, 0};
      D->LBPoint = D->RBPoint = TPoint{};
      D->ClRect = TRect{C, 0, W - Track, H};
      // Measured inside the button's picture, so one rectangle serves all states; PlacedIn moves
      // it to each state's picture for painting.
      D->TrackButtonRect = TRect{W - Track, 0, W, H};
      struct StateFace {
        TRect Face;
        Mood State;
      };
      // The track part is painted over pictures that already exist, so this loop must follow the
      // Button call that made them. Inside it F is the state face and hides the colour helper of
      // that name.
      for (const StateFace& F : {StateFace{D->SkinRect, M::Normal}, StateFace{D->ActiveSkinRect, M::Hover},
                                 StateFace{D->DownSkinRect, M::Down}, StateFace{D->FocusedSkinRect, M::Focus},
                                 StateFace{D->DisabledSkinRect, M::Disabled}})
        B.PaintAt(B.AtlasIndex(), PlacedIn(D->TrackButtonRect, F.Face), K.Name, "trackbuttonrect", EvenInsets(2),
                  PieceStyle{S::TrackPart, F.State, G::Marker, false, false});
      // The loose marker is 4 pixels smaller than the track part is wide, leaving room around it:
      // a mark of 14 gives a marker of 10. The flat and the raised marker are drawn alike.
      const int Mk = Z.Mark - 4;
      D->MenuMarkerFlatRect =
          Img(K.Name, "menumarkerflatrect", Mk, Mk, {}, S::Glyph, M::Normal, G::Marker);
      D->MenuMarkerRect = Img(K.Name, "menumarkerrect", Mk, Mk, {}, S::Glyph, M::Normal, G::Marker);
      D->MenuMarkerActiveRect =
          Img(K.Name, "menumarkeractiverect", Mk, Mk, {}, S::Glyph, M::Hover, G::Marker);
      D->MenuMarkerDownRect =
          Img(K.Name, "menumarkerdownrect", Mk, Mk, {}, S::Glyph, M::Down, G::Marker);
    }
  }

  void CheckRadios() {
    for (const char* Name : {"checkbox", "radiobox"}) {
      auto* D = Control<TspDataSkinCheckRadioControl>(Name, "checkradio");
      if (!D) continue;
      // The string_view compares the text; comparing two plain char pointers with == would compare
      // addresses. The loops below pick their variants in the same way.
      const bool Radio = std::string_view(Name) == "radiobox";
      const Surface Mark = Radio ? S::Radio : S::Mark;
      const int W = Z.CheckWidth, H = Z.CheckHeight, Mk = Z.Mark;
      const Insets Fx = EvenInsets(2);
      D->SkinRect = Img(Name, "skinrect", W, H, Fx, S::Plain);
      D->ActiveSkinRect = Img(Name, "activeskinrect", W, H, Fx, S::Plain, M::Hover);
      SetNinePart(D, W, H, Fx);
      // The mark starts 2 pixels from the left and is centred in height. With H = 20 and a mark of
      // 13 it is (2,3,15,16), and the text area starts at 19, 4 pixels after the mark.
      D->CheckImageArea = TRect{2, (H - Mk) / 2, 2 + Mk, (H - Mk) / 2 + Mk};
      D->TextArea = TRect{Mk + 6, 0, W - 2, H};
      // The marks are pictures apart from the background, so every mix of hot or disabled with
      // checked or not needs one of its own. Checked marks set the Checked flag, while the grayed
      // ones leave it false and pass the Grayed glyph instead.
      D->CheckImageRect = Img(Name, "checkimagerect", Mk, Mk, {}, Mark, M::Normal, G::None, true);
      D->UnCheckImageRect = Img(Name, "uncheckimagerect", Mk, Mk, {}, Mark, M::Normal);
      D->ActiveCheckImageRect =
          Img(Name, "activecheckimagerect", Mk, Mk, {}, Mark, M::Hover, G::None, true);
      D->ActiveUnCheckImageRect = Img(Name, "activeuncheckimagerect", Mk, Mk, {}, Mark, M::Hover);
      D->UnEnabledCheckImageRect =
          Img(Name, "unenabledcheckimagerect", Mk, Mk, {}, Mark, M::Disabled, G::None, true);
      D->UnEnabledUnCheckImageRect =
          Img(Name, "unenableduncheckimagerect", Mk, Mk, {}, Mark, M::Disabled);
      D->GrayedCheckImageRect =
          Img(Name, "grayedcheckimagerect", Mk, Mk, {}, Mark, M::Normal, G::Grayed);
      D->ActiveGrayedCheckImageRect =
          Img(Name, "activegrayedcheckimagerect", Mk, Mk, {}, Mark, M::Hover, G::Grayed);
      D->FontName = SkinFontName;
      D->FontHeight = SkinFontHeight;
      D->FontColor = F(Name, "fontcolor", palette::Text);
      D->ActiveFontColor = F(Name, "activefontcolor", palette::Text);
      D->UnEnabledFontColor = F(Name, "unenabledfontcolor", palette::TextMuted);
      D->FrameFontColor = F(Name, "framefontcolor", palette::Text);
      D->Morphing = true;
    }
  }

  void Gauges() {
    for (const char* Name : {"gauge", "vgauge"}) {
      auto* D = Control<TspDataSkinGaugeControl>(Name, "gauge");
      if (!D) continue;
      // The vertical gauge is the horizontal one with width and height swapped, and all sizes
      // below follow from this flag.
      const bool V = std::string_view(Name) == "vgauge";
      const int W = V ? Z.GaugeHeight : Z.GaugeWidth;
      const int H = V ? Z.GaugeWidth : Z.GaugeHeight;
      const int C = Z.Corner;
      D->SkinRect = Img(Name, "skinrect", W, H, EvenInsets(C), S::Groove);
      SetNinePart(D, W, H, EvenInsets(C));
      D->StretchEffect = true;
      D->LeftStretch = D->TopStretch = D->RightStretch = D->BottomStretch = true;
      const int In = 2;
      // The bar runs 2 pixels inside the groove on all sides, and its picture is made to that
      // thickness: a groove 16 high gives a bar 12 high.
      D->ProgressArea = TRect{In, In, W - In, H - In};
      // A quarter of the gauge's length is enough for the bar's picture, because its middle is
      // stretched between the two ends. It must stay longer than two corners, or no middle would
      // be left.
      const int Len = Z.GaugeWidth / 4;
      const int PW = V ? W - 2 * In : Len;
      const int PH = V ? Len : H - 2 * In;
      const Insets Caps = V ? VEnds(C) : HEnds(C);
      D->ProgressRect = Img(Name, "progressrect", PW, PH, Caps, S::Bar);
      // These repeat the fixed ends given in Caps, so both have to change together.
      D->BeginOffset = D->EndOffset = C;
      D->ProgressStretch = true;
      D->Vertical = V;
      D->ProgressTransparent = false;
      D->ProgressTransparentColor = KeyColour;
      D->FontName = SkinFontName;
      D->FontHeight = SkinFontHeight;
      D->FontColor = F(Name, "fontcolor", palette::Text);
      // Only the horizontal gauge of a test look is animated. The frames lie side by side in one
      // picture, each the size of the bar's piece: 4 frames of 30 x 12 make a strip of 120 x 12.
      if (L.IsTest() && !V) {
        // A strip of frames that runs over the bar.
        const int SW = V ? PW : PW * AnimationFrames;
        const int SH = V ? PH * AnimationFrames : PH;
        D->ProgressAnimationSkinRect =
            Img(Name, "progressanimationskinrect", SW, SH, Caps, S::Bar, M::Hover);
        D->ProgressAnimationCountFrames = AnimationFrames;
        D->ProgressAnimationTimerInterval = AnimationInterval;
      }
    }
  }

  void TrackBars() {
    for (const char* Name : {"htrackbar", "trackbar"}) {
      auto* D = Control<TspDataSkinTrackBarControl>(Name, "trackbar");
      if (!D) continue;
      // Here the plain name is the vertical bar and the one with the h is the horizontal. The
      // thumb's sides are swapped along with those of the bar.
      const bool V = std::string_view(Name) == "trackbar";
      const int W = V ? Z.TrackThickness : Z.TrackLength;
      const int H = V ? Z.TrackLength : Z.TrackThickness;
      const int TW = V ? Z.TrackThumbHeight : Z.TrackThumbWidth;
      const int TH = V ? Z.TrackThumbWidth : Z.TrackThumbHeight;
      // Half the thumb and one pixel more, so the fixed ends of the groove reach just past the
      // points where the track area begins and ends. A thumb of 11 gives ends of 6.
      const int Ends = Z.TrackThumbWidth / 2 + 1;
      const Insets Fx = V ? VEnds(Ends) : HEnds(Ends);
      D->SkinRect = Img(Name, "skinrect", W, H, Fx, S::Groove, M::Normal);
      D->ActiveSkinRect = Img(Name, "activeskinrect", W, H, Fx, S::Groove, M::Hover);
      if (V)
        SetVStrip(D, W, H, Ends);
      else
        SetHStrip(D, W, H, Ends);
      D->StretchEffect = true;
      // The track is shortened by half a thumb at both ends, so a thumb centred on either end
      // still lies within the picture. A bar 100 long with a thumb of 10 has a track from 5 to 95.
      D->TrackArea = V ? TRect{0, TH / 2, W, H - TH / 2} : TRect{TW / 2, 0, W - TW / 2, H};
      D->ButtonRect = Img(Name, "buttonrect", TW, TH, {}, S::Knob, M::Normal);
      D->ActiveButtonRect = Img(Name, "activebuttonrect", TW, TH, {}, S::Knob, M::Hover);
      D->Vertical = V;
      D->ButtonTransparent = false;
      D->ButtonTransparentColor = KeyColour;
    }
  }

  // The six arrow pictures of a pair of buttons, up or left first.
  template <class T>
  void Arrows(T* D, const char* Name, int W, int H, bool Horizontal, Surface Surf) {
    // In this pairing the up button carries the up or left arrow and the down button the other.
    // The scroll bars pair them the opposite way round and so don't use this helper.
    const Glyph First = Horizontal ? G::Left : G::Up;
    const Glyph Second = Horizontal ? G::Right : G::Down;
    const Insets Fx = EvenInsets(2);
    D->UpButtonRect = Img(Name, "upbuttonrect", W, H, Fx, Surf, M::Normal, First);
    D->ActiveUpButtonRect = Img(Name, "activeupbuttonrect", W, H, Fx, Surf, M::Hover, First);
    D->DownUpButtonRect = Img(Name, "downupbuttonrect", W, H, Fx, Surf, M::Down, First);
    D->DownButtonRect = Img(Name, "downbuttonrect", W, H, Fx, Surf, M::Normal, Second);
    D->ActiveDownButtonRect = Img(Name, "activedownbuttonrect", W, H, Fx, Surf, M::Hover, Second);
    D->DownDownButtonRect = Img(Name, "downdownbuttonrect", W, H, Fx, Surf, M::Down, Second);
  }

  void ScrollBars() {
    for (const char* Name : {"hscrollbar", "vscrollbar", "bothhscrollbar"}) {
      auto* D = Control<TspDataSkinScrollBarControl>(Name, "scrollbar");
      if (!D) continue;
      // The third bar, "bothhscrollbar", is built just like the horizontal one; only its name
      // differs, under which the lists refer to it.
      const bool V = std::string_view(Name) == "vscrollbar";
      const int Sz = Z.ScrollSize;
      const int W = V ? Sz : Z.ScrollLength;
      const int H = V ? Z.ScrollLength : Sz;
      // The fixed ends are exactly one square button long, so the buttons painted there keep their
      // shape when the bar is resized.
      const Insets Fx = V ? VEnds(Sz) : HEnds(Sz);
      D->SkinRect = Img(Name, "skinrect", W, H, Fx, S::Track, M::Normal);
      if (V)
        SetVStrip(D, W, H, Sz);
      else
        SetHStrip(D, W, H, Sz);
      D->StretchEffect = true;
      // What remains between the two buttons: a bar 100 long with buttons of 16 has its track from
      // 16 to 84.
      D->TrackArea = V ? TRect{0, Sz, W, H - Sz} : TRect{Sz, 0, W - Sz, H};
      // The buttons' normal look is the skin picture's ends: the down button (towards the
      // minimum) at the start, the up button at the end; only hot and pressed looks are
      // pictures of their own.
      D->DownButtonRect = TRect{0, 0, Sz, Sz};
      D->UpButtonRect = V ? TRect{0, H - Sz, W, H} : TRect{W - Sz, 0, W, H};
      // Because the up button is the one at the far end, it takes the More arrow, which points
      // down or right, and the down button takes Less.
      const Glyph Less = V ? G::Up : G::Left, More = V ? G::Down : G::Right;
      const Insets BF = EvenInsets(2);
      D->ActiveUpButtonRect = Img(Name, "activeupbuttonrect", Sz, Sz, BF, S::Flat, M::Hover, More);
      D->DownUpButtonRect = Img(Name, "downupbuttonrect", Sz, Sz, BF, S::Flat, M::Down, More);
      D->ActiveDownButtonRect = Img(Name, "activedownbuttonrect", Sz, Sz, BF, S::Flat, M::Hover, Less);
      D->DownDownButtonRect = Img(Name, "downdownbuttonrect", Sz, Sz, BF, S::Flat, M::Down, Less);
      const int TW = V ? Sz : Z.ThumbLength;
      const int TH = V ? Z.ThumbLength : Sz;
      // The thumb's fixed ends hold the rounded corner and 2 pixels more. The smallest thumb is
      // both ends and 2 pixels of middle: a corner of 3 gives ends of 5 and a least length of 12,
      // so the ends can't overlap.
      const int Ends = Z.Corner + 2;
      const Insets TF = V ? VEnds(Ends) : HEnds(Ends);
      D->ThumbRect = Img(Name, "thumbrect", TW, TH, TF, S::Thumb, M::Normal);
      D->ActiveThumbRect = Img(Name, "activethumbrect", TW, TH, TF, S::Thumb, M::Hover);
      D->DownThumbRect = Img(Name, "downthumbrect", TW, TH, TF, S::Thumb, M::Down);
      D->ThumbOffset1 = D->ThumbOffset2 = Ends;
      D->ThumbStretchEffect = true;
      D->ThumbTransparent = false;
      D->ThumbTransparentColor = KeyColour;
      D->ThumbMinSize = 2 * Ends + 2;
      D->ThumbMinPageSize = 2 * Sz;
      const int Gl = Sz / 2;
      D->GlyphRect = Img(Name, "glyphrect", Gl, Gl, {}, S::Glyph, M::Normal, G::Grip);
      D->ActiveGlyphRect = Img(Name, "activeglyphrect", Gl, Gl, {}, S::Glyph, M::Hover, G::Grip);
      D->DownGlyphRect = Img(Name, "downglyphrect", Gl, Gl, {}, S::Glyph, M::Down, G::Grip);
      // The grip is laid over the thumb, so its ground in the key colour has to be left out when
      // it is drawn; otherwise a square of that colour would show.
      D->GlyphTransparent = true;
      D->GlyphTransparentColor = KeyColour;
    }
  }

  // The shared base of every panel that has a picture. It stores nine-part points, which a caller
  // wanting another resize form must overwrite after the call.
  TspDataSkinPanelControl* Panel(const char* Name, int W, int H, const Insets& Fx, Surface Surf) {
    auto* D = Control<TspDataSkinPanelControl>(Name, "panel");
    if (!D) return nullptr;
    D->SkinRect = Img(Name, "skinrect", W, H, Fx, Surf);
    SetNinePart(D, W, H, Fx);
    D->BGPictureIndex = -1;
    D->FontName = SkinFontName;
    D->FontHeight = SkinFontHeight;
    D->FontColor = F(Name, "fontcolor", palette::Text);
    D->GripperTransparentColor = KeyColour;
    return D;
  }

  void Panels() {
    const int P = Z.PanelSize, C = Z.Corner;
    Panel("panel", P, P, EvenInsets(C), S::Panel);
    // The fixed top border is a whole item row high, so the caption stays outside the part that
    // stretches. Its text keeps two corner widths from each side: with a panel of 60 and a corner
    // of 4 it runs from 8 to 52.
    if (auto* D = Panel("groupbox", P, P, Insets{C, Z.ItemHeight, C, C}, S::Panel)) {
      D->CaptionRect = TRect{2 * C, 0, P - 2 * C, Z.ItemHeight};
    }
    if (auto* D = Panel("statusbar", P, Z.ItemHeight, EvenInsets(2), S::StatusBar)) {
      D->GripperRect =
          Img("statusbar", "gripperrect", Z.Mark, Z.Mark, {}, S::Glyph, M::Normal, G::Grip);
      // Panel has already set the key colour as the gripper's transparent colour; only here, where
      // there is a gripper picture, is it switched on.
      D->GripperTransparent = true;
    }
    Panel("toolpanel", P, Z.ToolButton + 1, EvenInsets(2), S::StatusBar);
    Panel("resizetoolpanel", P, Z.ToolButton + 1, EvenInsets(2), S::StatusBar);
    Panel("bigtoolpanel", P, Z.BigToolButton + 1, EvenInsets(2), S::StatusBar);
  }

  void Labels() {
    struct Kin {
      const char* Name;
      Surface Surf;
      int W;
    };
    // The menu header is as wide as an item row and the label as wide as a panel, while both have
    // the height of a row.
    for (const Kin& K :
         {Kin{"label", S::Plain, Z.PanelSize}, Kin{"menuheader", S::Header, Z.ItemWidth}}) {
      auto* D = Control<TspDataSkinLabelControl>(K.Name, "label");
      if (!D) continue;
      D->SkinRect = Img(K.Name, "skinrect", K.W, Z.ItemHeight, EvenInsets(2), K.Surf);
      SetNinePart(D, K.W, Z.ItemHeight, EvenInsets(2));
      D->FontName = SkinFontName;
      D->FontHeight = SkinFontHeight;
      D->FontColor = F(K.Name, "fontcolor", palette::Text);
    }
    if (auto* D = Control<TspDataSkinStdLabelControl>("stdlabel", "stdlabel")) {
      // This label has no picture, only text, so its hot state shows in the font colour alone.
      D->PictureIndex = -1;
      D->FontName = SkinFontName;
      D->FontHeight = SkinFontHeight;
      D->FontColor = F("stdlabel", "fontcolor", palette::Text);
      D->ActiveFontColor = F("stdlabel", "activefontcolor", palette::Accent);
    }
    if (auto* D = Control<TspDataSkinBevel>("bevel", "bevel")) {
      D->PictureIndex = -1;
      // A test look is asked for both colours under the font keys, with 0 as the theme colour; any
      // other look gets the palette colours without being asked.
      D->LightColor = L.IsTest() ? F("bevel", "fontcolor", 0) : palette::Window;
      D->DarkColor = L.IsTest() ? F("bevel", "activefontcolor", 0) : palette::Border;
    }
  }

  template <class T>
  void EditFace(T* D, const char* Name, int W, int H) {
    // Passes an even border on to the overload below. Fields with a button in their right end call
    // that one directly with a wider right border.
    EditFace(D, Name, W, H, EvenInsets(Z.Corner));
  }
  template <class T>
  void EditFace(T* D, const char* Name, int W, int H, const Insets& Fx) {
    // Fields have two faces, normal and focused; the active one is painted in the focus mood and
    // not as hovered. Both have the same size, so PaintIntoFaces can use one place for both.
    D->SkinRect = Img(Name, "skinrect", W, H, Fx, S::Field, M::Normal);
    D->ActiveSkinRect = Img(Name, "activeskinrect", W, H, Fx, S::Field, M::Focus);
    SetNinePart(D, W, H, Fx);
    D->FontName = SkinFontName;
    D->FontHeight = SkinFontHeight;
    D->FontColor = F(Name, "fontcolor", palette::Text);
    D->ActiveFontColor = F(Name, "activefontcolor", palette::Text);
  }

  // A button's normal look painted at its place inside the normal and the focused face.
  struct Piece {
    // Place counts from the corner of the face, and Key is the name under which the look is asked
    // to paint the piece.
    const char* Key;
    TRect Place;
    Glyph Mark;
  };
  template <class T>
  void PaintIntoFaces(T* D, const char* Name, std::initializer_list<Piece> Pieces) {
    // Both face rectangles must be set by then, so EditFace has to run first. A piece painted into
    // only one face would vanish when the focus changes.
    for (const TRect& Face : {D->SkinRect, D->ActiveSkinRect})
      for (const Piece& P : Pieces) {
        const TRect At{Face.Left + P.Place.Left, Face.Top + P.Place.Top, Face.Left + P.Place.Right,
                       Face.Top + P.Place.Bottom};
        B.PaintAt(B.AtlasIndex(), At, Name, P.Key, EvenInsets(2),
                  PieceStyle{S::Face, M::Normal, P.Mark, false, false});
      }
  }

  void Edits() {
    for (const char* Name : {"edit", "buttonedit", "tooledit"}) {
      auto* D = Control<TspDataSkinEditControl>(Name, "edit");
      if (!D) continue;
      const bool WithButton = std::string_view(Name) == "buttonedit";
      // The button is square and leaves 2 pixels above, below and to its right. A field of 100 x
      // 22 gets a button of 18 at (80,2,98,20), and with the right border of 22 the text ends at
      // 78, 2 pixels before it.
      const int BW = Z.EditHeight - 4, BH = Z.EditHeight - 4;
      // The button sits in the right end of the face; the text stops short of it.
      EditFace(D, Name, Z.EditWidth, Z.EditHeight,
               WithButton ? Insets{Z.Corner, Z.Corner, BW + 4, Z.Corner} : EvenInsets(Z.Corner));
      D->DisabledFontColor = F(Name, "disabledfontcolor", palette::TextMuted);
      if (WithButton) {
        const Insets Fx = EvenInsets(2);
        const TRect Place{Z.EditWidth - 2 - BW, 2, Z.EditWidth - 2, 2 + BH};
        // This is the place inside the face, while the hot, pressed and disabled rectangles below
        // are separate pictures of the same size, shown in its stead.
        D->ButtonRect = Place;
        // The button opens a dialog (a folder picker): three dots, not a drop-down arrow.
        PaintIntoFaces(D, Name, {Piece{"buttonrect", Place, G::Ellipsis}});
        D->ActiveButtonRect = Img(Name, "activebuttonrect", BW, BH, Fx, S::Flat, M::Hover, G::Ellipsis);
        D->DownButtonRect = Img(Name, "downbuttonrect", BW, BH, Fx, S::Flat, M::Down, G::Ellipsis);
        D->UnEnabledButtonRect =
            Img(Name, "unenabledbuttonrect", BW, BH, Fx, S::Flat, M::Disabled, G::Ellipsis);
      }
    }
    if (auto* D = Control<TspDataSkinMemoControl>("memo", "memo")) {
      EditFace(D, "memo", Z.PanelSize, Z.PanelSize);
      D->DisabledFontColor = F("memo", "disabledfontcolor", palette::TextMuted);
      D->BGColor = palette::Window;
      D->ActiveBGColor = palette::Window;
    }
    if (auto* D = Control<TspDataSkinSpinEditControl>("spinedit", "spinedit")) {
      // Each button is a little under half the field high, so the pair fits inside a border of 1
      // pixel. A height of 22 gives buttons from 1 to 11 and from 11 to 21; a height of 23 gives 1
      // to 11 and 12 to 22, with a gap of one pixel.
      const int W = Z.EditWidth, H = Z.EditHeight, BW = Z.UpDownWidth, BH = H / 2 - 1;
      // The pair sits in the right end of the face, inside its border, with the normal look
      // painted there; only hot and pressed looks are pictures of their own.
      EditFace(D, "spinedit", W, H, Insets{Z.Corner, Z.Corner, BW + 2, Z.Corner});
      D->DisabledFontColor = F("spinedit", "disabledfontcolor", palette::TextMuted);
      Arrows(D, "spinedit", BW, BH, false, S::Flat);
      // Arrows has just stored picture rectangles in these two fields, and they are replaced by
      // places inside the face. The order matters: with Arrows called later, the places would be
      // lost, and the painting below reads them.
      D->UpButtonRect = TRect{W - 1 - BW, 1, W - 1, 1 + BH};
      D->DownButtonRect = TRect{W - 1 - BW, H - 1 - BH, W - 1, H - 1};
      PaintIntoFaces(D, "spinedit",
                     {Piece{"upbuttonrect", D->UpButtonRect, G::Up}, Piece{"downbuttonrect", D->DownButtonRect, G::Down}});
    }
  }

  void UpDowns() {
    for (const char* Name : {"hupdown", "vupdown"}) {
      auto* D = Control<TspDataSkinUpDownControl>(Name, "updown");
      if (!D) continue;
      const bool H = std::string_view(Name) == "hupdown";
      // The pair takes any size: only its arrow pictures are drawn.
      D->SkinRect = TRect{};
      // Side by side, each button takes half the edit height as its width; stacked, it takes that
      // as its height. The other side is the up-down width in both cases.
      if (H)
        Arrows(D, Name, Z.EditHeight / 2, Z.UpDownWidth, true, S::Face);
      else
        Arrows(D, Name, Z.UpDownWidth, Z.EditHeight / 2, false, S::Face);
    }
  }

  // Normal, active and focused item pictures with their text area.
  template <class T>
  void Items(T* D, const char* Name, int W, int H) {
    // Shared by the list boxes and the combo box. The fixed ends given here and the left and right
    // offsets below are the same corner width and must stay equal, or the ends would be cut at the
    // wrong place.
    const Insets Fx = HEnds(Z.Corner);
    D->SItemRect = Img(Name, "itemrect", W, H, Fx, S::Item, M::Normal);
    // The default skin marks a selection alike with and without the focus, in the row blue.
    D->ActiveItemRect = Img(Name, "activeitemrect", W, H, Fx, S::Item, L.IsTest() ? M::Hover : M::Focus);
    D->FocusItemRect = Img(Name, "focusitemrect", W, H, Fx, S::Item, M::Focus);
    D->ItemLeftOffset = D->ItemRightOffset = Z.Corner;
    // The text starts 2 pixels inside the fixed ends: with a corner of 4 and a width of 120 it
    // runs from 6 to 114.
    D->ItemTextRect = TRect{Z.Corner + 2, 0, W - Z.Corner - 2, H};
    D->FontName = SkinFontName;
    D->FontHeight = SkinFontHeight;
    D->FontColor = F(Name, "fontcolor", palette::Text);
    // The font colour follows the picture chosen above: where the active row is painted as
    // focused, its text needs the colour meant for that row.
    D->ActiveFontColor = F(Name, "activefontcolor", L.IsTest() ? palette::Text : palette::TextOnRow);
    D->FocusFontColor = F(Name, "focusfontcolor", palette::TextOnRow);
  }

  // A list's nine-part frame around its rows, with the scroll bars it creates.
  TspDataSkinListBox* ListFrame(const char* Name, const Insets& Fx, int W, int H) {
    // The frame comes first, then the rows, and the scroll bars are tied on by name. Those names
    // must match the ones used in ScrollBars.
    auto* D = Control<TspDataSkinListBox>(Name, "listbox");
    if (!D) return nullptr;
    D->SkinRect = Img(Name, "skinrect", W, H, Fx, S::Field);
    SetNinePart(D, W, H, Fx);
    Items(D, Name, Z.ItemWidth, Z.ItemHeight);
    D->VScrollBarName = "vscrollbar";
    D->HScrollBarName = "hscrollbar";
    D->BothScrollBarName = "bothhscrollbar";
    return D;
  }

  // Plain lists and the combo boxes' drop-down lists: a frame and rows, no caption band.
  void ListBox(const char* Name) {
    const int P = Z.PanelSize;
    ListFrame(Name, EvenInsets(Z.Corner), P, P);
  }

  // A list under a caption band, its three buttons (check, down, up) at the band's right
  // end, in the fixed top-right corner of the picture.
  void CaptionListBox(const char* Name) {
    const int C = Z.Corner, Ih = Z.ItemHeight, Bt = Ih - 4;
    const int W = Z.ItemWidth, H = Z.PanelSize + Ih;
    // The three buttons end one corner before the right edge. With a width of 120, a corner of 4
    // and a row of 20 the buttons are 16 wide and start at 68, 84 and 100, the last ending at 116.
    const int ButtonsLeft = W - C - 3 * Bt;
    auto* D = ListFrame(Name, Insets{C, Ih + 2, C, C}, W, H);
    if (!D) return;
    // ListFrame put this point one corner from the right edge. Moved to 2 pixels before the
    // buttons, 66 in the example above, it brings them into the fixed corner, so only the band to
    // their left stretches. The caption reads the moved point and so has to come after it.
    D->RTPoint = TPoint{ButtonsLeft - 2, D->LTPoint.Y};
    D->CaptionRect = TRect{C, 0, D->RTPoint.X, Ih};
    // The band leaves the outermost pixel of the frame visible at the top and sides. It is painted
    // before the buttons, since painting it later would cover them.
    const TRect Band{1, 1, W - 1, Ih};
    if (!L.IsTest())
      B.PaintAt(B.AtlasIndex(), PlacedIn(Band, D->SkinRect), Name, "skinrect", {},
                PieceStyle{S::Header, M::Normal, G::None, false, false});
    D->CaptionFontName = SkinFontName;
    D->CaptionFontHeight = SkinFontHeight;
    D->CaptionFontColor = F(Name, "captionfontcolor", palette::Text);
    const Insets Bf = EvenInsets(2);
    D->CheckButtonRect = TRect{ButtonsLeft, 2, ButtonsLeft + Bt, 2 + Bt};
    D->DownButtonRect = TRect{ButtonsLeft + Bt, 2, ButtonsLeft + 2 * Bt, 2 + Bt};
    D->UpButtonRect = TRect{ButtonsLeft + 2 * Bt, 2, ButtonsLeft + 3 * Bt, 2 + Bt};
    // The buttons' normal looks are part of the list's picture; hidden, they are covered
    // by the band stretched over them.
    struct CaptionButton {
      // Place and the two result rectangles are references to the descriptor's own fields, so the
      // loop below reads places from it and writes pictures into it, even though the entries
      // themselves are const.
      const TRect& Place;
      const char* Key;
      const char* Active;
      const char* Down;
      TRect& ActiveRect;
      TRect& DownRect;
      Glyph Mark;
    };
    for (const CaptionButton& K :
         {CaptionButton{D->UpButtonRect, "upbuttonrect", "activeupbuttonrect", "downupbuttonrect",
                        D->ActiveUpButtonRect, D->DownUpButtonRect, G::Up},
          CaptionButton{D->DownButtonRect, "downbuttonrect", "activedownbuttonrect",
                        "downdownbuttonrect", D->ActiveDownButtonRect, D->DownDownButtonRect, G::Down},
          CaptionButton{D->CheckButtonRect, "checkbuttonrect", "activecheckbuttonrect",
                        "downcheckbuttonrect", D->ActiveCheckButtonRect, D->DownCheckButtonRect,
                        G::Check}}) {
      // The normal look goes into the list's picture at the button's place; the hot and pressed
      // looks become pictures of the same size.
      B.PaintAt(B.AtlasIndex(), PlacedIn(K.Place, D->SkinRect), Name, K.Key, Bf,
                PieceStyle{S::Flat, M::Normal, K.Mark, false, false});
      K.ActiveRect = Img(Name, K.Active, Bt, Bt, Bf, S::Flat, M::Hover, K.Mark);
      K.DownRect = Img(Name, K.Down, Bt, Bt, Bf, S::Flat, M::Down, K.Mark);
    }
  }

  void Lists() {
    for (const char* Name : {"treeview", "listview"}) {
      // The name also serves as the kind. The result is kept as the common base type because the
      // two controls have different classes.
      auto* D = B.AddControl(Name, Name);
      if (!D) continue;
      D->PictureIndex = -1;
      // A generic lambda, so the same lines compile for both classes, which only need to have
      // fields of these names. Each cast below gives null for the other class, so the settings go
      // to the one that fits.
      auto Fonts = [&](auto* V) {
        V->FontName = SkinFontName;
        V->FontHeight = SkinFontHeight;
        V->FontColor = F(Name, "fontcolor", palette::Text);
        V->BGColor = palette::Window;
      };
      if (auto* T = dynamic_cast<TspDataSkinTreeView*>(D)) Fonts(T);
      if (auto* V = dynamic_cast<TspDataSkinListView*>(D)) Fonts(V);
    }
    ListBox("listbox");
    CaptionListBox("captionlistbox");
    if (auto* D = Control<TspDataSkinComboBox>("combobox", "combobox")) {
      const int W = Z.EditWidth, H = Z.EditHeight;
      // With a box of 100 x 22 and a button of 18, the button runs from 80 to 98, the fixed right
      // end is 20 wide and the item area runs from 2 to 80, right up to the button.
      const int BW = Z.ScrollSize + 2;
      // The drop-down button sits in the right end of the box, which keeps its width;
      // the item area ends just before it.
      const Insets Fx{Z.Corner, Z.Corner, BW + 2, Z.Corner};
      D->SkinRect = Img("combobox", "skinrect", W, H, Fx, S::Field, M::Normal);
      D->ActiveSkinRect = Img("combobox", "activeskinrect", W, H, Fx, S::Field, M::Focus);
      // The box keeps the picture's height: its item and button are drawn at their own
      // height, and a lower box would have them cover its bottom edge.
      SetNinePart(D, W, H, Fx);
      // Clearing the bottom points after SetNinePart turns the box into the width-only form;
      // before it, the call would set them again.
      D->LBPoint = D->RBPoint = TPoint{};
      D->ClRect = TRect{2, 2, W - BW - 2, H - 2};
      // The size matches the client part just stored: in the example both are 78 x 18.
      Items(D, "combobox", W - BW - 4, H - 4);
      const Insets Bf = EvenInsets(2);
      // The button keeps 3 pixels above and below, so it is H - 6 high, the height used for its
      // three separate pictures. If they differed, the button would change size when hot or
      // pressed.
      D->ButtonRect = TRect{W - 2 - BW, 3, W - 2, H - 3};
      // The button's normal look is part of both box pictures; only its hot, pressed and
      // disabled looks are pictures of their own.
      const PieceStyle Normal{S::Flat, M::Normal, G::Down, false, false};
      for (const TRect& Box : {D->SkinRect, D->ActiveSkinRect})
        B.PaintAt(B.AtlasIndex(), PlacedIn(D->ButtonRect, Box), "combobox", "buttonrect", Bf, Normal);
      D->ActiveButtonRect =
          Img("combobox", "activebuttonrect", BW, H - 6, Bf, S::Flat, M::Hover, G::Down);
      D->DownButtonRect =
          Img("combobox", "downbuttonrect", BW, H - 6, Bf, S::Flat, M::Down, G::Down);
      D->UnEnabledButtonRect =
          Img("combobox", "unenabledbuttonrect", BW, H - 6, Bf, S::Flat, M::Disabled, G::Down);
      // Names the plain list made above as the drop-down list, so the two names must stay the
      // same.
      D->ListBoxName = "listbox";
      D->ItemStretchEffect = D->FocusItemStretchEffect = true;
    }
  }

  void GridTabMenuBar() {
    if (auto* D = Control<TspDataSkinGridControl>("grid", "grid")) {
      const int W = Z.ItemWidth, H = Z.ItemHeight, C = Z.Corner;
      D->FixedCellRect = Img("grid", "fixedcellrect", W, H, HEnds(C), S::Header);
      // Cells follow the rule for list rows: outside the test looks a selected cell is painted as
      // focused, and its font colour below changes with it.
      D->SelectCellRect = Img("grid", "selectcellrect", W, H, HEnds(C), S::Item, L.IsTest() ? M::Hover : M::Focus);
      D->FocusCellRect = Img("grid", "focuscellrect", W, H, HEnds(C), S::Item, M::Focus);
      D->FixedCellLeftOffset = D->FixedCellRightOffset = C;
      D->CellLeftOffset = D->CellRightOffset = C;
      // Fixed and ordinary cells have pictures of one size and equal ends, so one text rectangle
      // suits both.
      D->FixedCellTextRect = D->CellTextRect = TRect{C + 2, 0, W - C - 2, H};
      D->LinesColor = palette::Border;
      D->BGColor = palette::Window;
      D->BGPictureIndex = -1;
      D->FontName = D->FixedFontName = SkinFontName;
      D->FontHeight = D->FixedFontHeight = SkinFontHeight;
      D->FontColor = F("grid", "fontcolor", palette::Text);
      D->SelectFontColor = F("grid", "selectfontcolor", L.IsTest() ? palette::Text : palette::TextOnRow);
      D->FocusFontColor = F("grid", "focusfontcolor", palette::TextOnRow);
      D->FixedFontColor = F("grid", "fixedfontcolor", palette::Text);
      D->CellStretchEffect = D->FixedCellStretchEffect = true;
    }
    if (auto* D = Control<TspDataSkinTabControl>("tab", "tab")) {
      const int W = Z.TabWidth, H = Z.TabHeight, C = Z.Corner, P = Z.PanelSize;
      D->TabRect = Img("tab", "tabrect", W, H, HEnds(C), S::Tab, M::Normal);
      // The open tab is painted in the pressed mood, which leaves hover and focus free for
      // pictures of their own.
      D->ActiveTabRect = Img("tab", "activetabrect", W, H, HEnds(C), S::Tab, M::Down);
      D->FocusTabRect = Img("tab", "focustabrect", W, H, HEnds(C), S::Tab, M::Focus);
      D->MouseInTabRect = Img("tab", "mouseintabrect", W, H, HEnds(C), S::Tab, M::Hover);
      D->TabLeftOffset = D->TabRightOffset = C;
      D->TabStretchEffect = true;
      D->TabsBGRect = Img("tab", "tabsbgrect", W, H, HEnds(C), S::Plain);
      D->SkinRect = Img("tab", "skinrect", P, P, EvenInsets(C), S::Field);
      // The points of the page below the tabs, in nine-part form with one corner width on every
      // side: a page of 60 with a corner of 4 gives 4 and 56.
      D->LTPoint = TPoint{C, C};
      D->RTPoint = TPoint{P - C, C};
      D->LBPoint = TPoint{C, P - C};
      D->RBPoint = TPoint{P - C, P - C};
      D->ClRect = TRect{C, C, P - C, P - C};
      D->BGPictureIndex = -1;
      D->FontName = SkinFontName;
      D->FontHeight = SkinFontHeight;
      D->FontColor = F("tab", "fontcolor", palette::Text);
      D->ActiveFontColor = F("tab", "activefontcolor", palette::Text);
      D->FocusFontColor = F("tab", "focusfontcolor", palette::Text);
      D->MouseInFontColor = F("tab", "mouseinfontcolor", palette::Text);
      // The name of the side-by-side pair made in UpDowns; renaming it there would break this
      // link.
      D->UpDown = "hupdown";
      const int Cb = Z.Mark - 2;
      D->CloseButtonRect = Img("tab", "closebuttonrect", Cb, Cb, {}, S::Glyph, M::Normal, G::Close);
      D->CloseButtonActiveRect =
          Img("tab", "closebuttonactiverect", Cb, Cb, {}, S::Glyph, M::Hover, G::Close);
      D->CloseButtonDownRect =
          Img("tab", "closebuttondownrect", Cb, Cb, {}, S::Glyph, M::Down, G::Close);
      D->ButtonTransparent = true;
      D->ButtonTransparentColor = KeyColour;
    }
    if (auto* D = Control<TspDataSkinMainMenuBar>("mainmenubar", "mainmenubar")) {
      const int W = Z.ItemWidth, H = Z.MenuHeight;
      D->SkinRect = Img("mainmenubar", "skinrect", W, H, HEnds(2), S::Plain);
      D->ItemsRect = TRect{2, 0, W - 2, H};
      // This and the four names below are links by text, so each must be spelled just as the
      // object it refers to is named.
      D->MenuBarItem = "mainmenubaritem";
      D->CloseButton = "mdiclosebutton";
      D->MinButton = "mdiminbutton";
      D->MaxButton = "mdimaxbutton";
      D->SysMenuButton = "mdisysmenubutton";
      // As with the bevel, a test look supplies these two colours under the font keys, and other
      // looks take them straight from the palette.
      D->TrackMarkColor = L.IsTest() ? F("mainmenubar", "fontcolor", 0) : palette::Glyph;
      D->TrackMarkActiveColor =
          L.IsTest() ? F("mainmenubar", "activefontcolor", 0) : palette::Accent;
      D->StretchEffect = true;
    }
  }

  // The extras of the test skins: a panel for each resize mode, an animated button and the
  // panel with the skin's cursor.
  void TestExtras() {
    const int P = Z.PanelSize, C = Z.Corner;
    Panel(NinePartPanel, P, P, EvenInsets(C), S::Panel);
    // Panel stores nine-part points, and SetHStrip then replaces them with the same corner width
    // that HEnds gave the picture. The vertical panel below does likewise with its sides swapped.
    if (auto* D = Panel(HStripPanel, P, Z.ItemHeight, HEnds(C), S::Panel))
      SetHStrip(D, P, Z.ItemHeight, C);
    if (auto* D = Panel(VStripPanel, Z.ItemHeight, P, VEnds(C), S::Panel))
      SetVStrip(D, Z.ItemHeight, P, C);
    // The picture is painted with a ring as its border, but all points and the client part are set
    // to zero, so no part of the panel is marked for stretching.
    if (auto* D = Panel(FixedPanel, Z.ButtonWidth, Z.ButtonHeight, EvenInsets(TestRing), S::Panel))
      SetNinePart(D, 0, 0, Insets{});
    if (auto* D =
            Panel(MaskedPanel, Z.ButtonWidth, Z.ButtonHeight, EvenInsets(TestRing), S::Panel)) {
      SetNinePart(D, 0, 0, Insets{});
      // Black inside, white in the four cut corners.
      auto Mask = std::make_unique<Raster>(Z.ButtonWidth, Z.ButtonHeight, Rgb(0, 0, 0));
      const int W = Z.ButtonWidth, H = Z.ButtonHeight;
      // The inner loop gets shorter with each column, so the white pixels form a triangle,
      // mirrored into all four corners. A cut of 3 gives 3, 2 and 1 pixels, 6 in each corner. The
      // mask must have exactly the size of the panel's picture for the corners to meet.
      for (int I = 0; I < MaskCut; ++I)
        for (int J = 0; J < MaskCut - I; ++J) {
          Mask->Set(I, J, Rgb(255, 255, 255));
          Mask->Set(W - 1 - I, J, Rgb(255, 255, 255));
          Mask->Set(I, H - 1 - J, Rgb(255, 255, 255));
          Mask->Set(W - 1 - I, H - 1 - J, Rgb(255, 255, 255));
        }
      D->MaskPictureIndex = B.AddPicture("maskedpanelmask.bmp", std::move(Mask));
    }
    // Made without Panel, since that would give it a picture; this one tests a panel with an empty
    // rectangle and no background.
    if (auto* D = Control<TspDataSkinPanelControl>(EmptyPanel, "panel")) {
      D->SkinRect = TRect{};
      D->BGPictureIndex = -1;
    }
    if (auto* D =
            Button(AnimatedButton, "button", Z.ButtonWidth, Z.ButtonHeight, C, S::Face, false)) {
      // All frames lie in one row: 4 frames of a button 80 wide make a picture 320 wide.
      // FrameCount must be the same number that multiplied the width, or the frames would be cut
      // at the wrong places.
      D->AnimateSkinRect = Img(AnimatedButton, "animateskinrect", Z.ButtonWidth * AnimationFrames,
                               Z.ButtonHeight, EvenInsets(C), S::Face, M::Hover);
      D->FrameCount = AnimationFrames;
      D->AnimateInterval = AnimationInterval;
    }
    if (auto* D = Panel(CursorPanel, P, P, EvenInsets(C), S::Panel)) D->CursorIndex = 0;
  }
};

}  // namespace

// Fills the builder's skin in a fixed order: the controls, the frame, the system colours and then
// the finish. The look decides how things are painted, and the geometry comes from here.
void BuildCompleteSkin(SkinBuilder& B) {
  TspSkinData& D = B.Data();
  ControlsMaker(B).Make();
  BuildFrame(B);
  // The look returns ten colours that are known only by position, so its order and the order of
  // the setters below must agree; a swap would compile and simply give wrong colours.
  const std::array<Colour, 10> C = B.Look().SystemColours();
  TspSkinColors* K = D.SkinColors();
  K->SetcBtnFace(C[0]);
  K->SetcBtnText(C[1]);
  K->SetcWindow(C[2]);
  K->SetcWindowText(C[3]);
  K->SetcHighLight(C[4]);
  K->SetcHighLightText(C[5]);
  K->SetcBtnHighLight(C[6]);
  K->SetcBtnShadow(C[7]);
  K->Setc3DLight(C[8]);
  K->Setc3DDkShadow(C[9]);
  // Comes last, after every control, picture and colour has been handed to the builder.
  B.Finish();
}

}  // namespace vantrel::skingen

// The default skin "skin-laconic": one calm light look from the palette of SkinGenSpec.h.
#include <algorithm>
#include <cmath>
#include <string>

#include "tools/skingen/SkinGenBuild.h"

namespace vantrel::skingen {

namespace {

namespace pl = palette;

// Turns descriptions of skin pieces into pixels for one light skin and saves the result as a
// folder. WriteDefaultSkin passes a LaconicLook and an empty skin data object to the builder,
// builds, and then writes the folder. Paint chooses a branch by surface kind; except for
// TrackPart, each branch first covers the whole rectangle, so that smoothed edges mix with a known
// colour and not with leftovers. Borders and fills come next and the glyph goes last, on top. The
// look keeps no state of its own: colours follow from the mood, the owner name and the flags
// passed in.
bool OwnerHas(std::string_view Owner, std::string_view Part) {
  return Owner.find(Part) != std::string_view::npos;
}

// A glyph centred in R. Crisp glyphs go on the key colour.
void DrawLaconicGlyph(Raster& T, const TRect& R, Glyph G, Colour C, bool Crisp) {
  const double W = R.Right - R.Left, H = R.Bottom - R.Top;
  const double CX = R.Left + W / 2, CY = R.Top + H / 2;
  const double Sz = std::min(W, H);
  // Half the base of the arrow triangles, which are 2 * A long and A deep. A 16-pixel box gives
  // 3.2, rounded to 3, so a 6 by 3 arrow; the floor of 2 keeps arrows visible in tiny boxes.
  const double A = std::max(2.0, std::round(Sz * 0.2));
  switch (G) {
    case Glyph::None:
      break;
    case Glyph::Up:
      T.FillPolygon({{CX - A, CY + A / 2}, {CX + A, CY + A / 2}, {CX, CY - A / 2}}, C, Crisp);
      break;
    case Glyph::Down:
    case Glyph::Marker:
      T.FillPolygon({{CX - A, CY - A / 2}, {CX + A, CY - A / 2}, {CX, CY + A / 2}}, C, Crisp);
      break;
    case Glyph::Left:
      T.FillPolygon({{CX + A / 2, CY - A}, {CX + A / 2, CY + A}, {CX - A / 2, CY}}, C, Crisp);
      break;
    case Glyph::Right:
      T.FillPolygon({{CX - A / 2, CY - A}, {CX - A / 2, CY + A}, {CX + A / 2, CY}}, C, Crisp);
      break;
    case Glyph::Check: {
      // In a 16-pixel box K is 4.8 and the pen about 2.3, so the tick runs from (-4.8, 0) through
      // (-1.6, 3.4) to (4.8, -3.4) around the centre. Both strokes share the middle point, and the
      // round ends of Line close the joint.
      const double K = Sz * 0.3;
      const double Pen = std::max(1.5, Sz / 7);
      T.Line(CX - K, CY, CX - K / 3, CY + K * 0.7, Pen, C, Crisp);
      T.Line(CX - K / 3, CY + K * 0.7, CX + K, CY - K * 0.7, Pen, C, Crisp);
      break;
    }
    case Glyph::Dot:
      T.FillEllipse(CX, CY, Sz * 0.22, Sz * 0.22, C, Crisp);
      break;
    case Glyph::Grayed:
      T.FillRoundRect(CX - Sz * 0.22, CY - Sz * 0.22, CX + Sz * 0.22, CY + Sz * 0.22, 1, C, Crisp);
      break;
    case Glyph::Close: {
      // The cap of 5 stops the cross from growing past about 10 pixels in a large caption button;
      // boxes under 17 pixels scale it down.
      const double K = std::min(5.0, Sz * 0.3);
      T.Line(CX - K, CY - K, CX + K, CY + K, 1.4, C, Crisp);
      T.Line(CX - K, CY + K, CX + K, CY - K, 1.4, C, Crisp);
      break;
    }
    case Glyph::Max: {
      const double K = std::min(5.0, Sz * 0.3);
      // The casts drop fractions so that the frame lies on whole pixels, since FrameRect does no
      // smoothing. With CX 15 and K 5 it covers columns 10 to 19.
      const int L = static_cast<int>(CX - K), Tp = static_cast<int>(CY - K);
      const int Rr = static_cast<int>(CX + K), B = static_cast<int>(CY + K);
      T.FrameRect(TRect{L, Tp, Rr, B}, C);
      break;
    }
    case Glyph::Restore: {
      const double K = std::min(4.0, Sz * 0.25);
      const int L = static_cast<int>(CX - K - 1), Tp = static_cast<int>(CY - K + 1);
      // The rear window comes first, 2 pixels right and 2 up from the front one. The next two
      // calls depend on this order to cover its lower left part.
      T.FrameRect(
          TRect{L + 2, Tp - 2, L + 2 + static_cast<int>(2 * K), Tp - 2 + static_cast<int>(2 * K)},
          C);
      // Wipes the front window's area with the background colour, taken from the top-left pixel of
      // R. The caller must therefore have filled R already, and that corner must lie inside the
      // raster because Pixel does no bounds check.
      T.FillRect(TRect{L, Tp, L + static_cast<int>(2 * K), Tp + static_cast<int>(2 * K)},
                 T.Pixel(R.Left, R.Top));
      T.FrameRect(TRect{L, Tp, L + static_cast<int>(2 * K), Tp + static_cast<int>(2 * K)}, C);
      break;
    }
    case Glyph::Min: {
      const double K = std::min(5.0, Sz * 0.3);
      // A single row of pixels, with no smoothing; a K of 5 makes it 10 pixels wide.
      T.FillRect(TRect{static_cast<int>(CX - K), static_cast<int>(CY), static_cast<int>(CX + K),
                       static_cast<int>(CY) + 1},
                 C);
      break;
    }
    case Glyph::SysMenu:
      // Ignores C, because the mark brings its own two colours. The cap of 8 is a half side, so
      // the mark is at most 16 pixels wide.
      DrawAppMark(T, CX, CY, std::min(8.0, Sz / 2), Crisp);
      break;
    case Glyph::Ellipsis: {
      const double Rad = std::max(1.0, Sz * 0.075);
      // One diameter plus 2, so the gap between neighbouring dots stays 2 pixels at any size.
      const double Step = Rad * 2 + 2;
      for (int I = -1; I <= 1; ++I) T.FillEllipse(CX + I * Step, CY, Rad, Rad, C, Crisp);
      break;
    }
    case Glyph::Grip: {
      // Size of one square; with a gap of 1 the pitch is D + 1. A 16-pixel box gives squares of 3
      // at a pitch of 4.
      const int D = std::max(1, static_cast<int>(Sz) / 5);
      for (int I = 0; I < 3; ++I)
        for (int J = 0; J <= I; ++J) {
          const int X = R.Right - 1 - (J + 1) * (D + 1) + 1;
          const int Y = R.Bottom - 1 - (I - J + 1) * (D + 1) + 1;
          T.FillRect(TRect{X, Y, X + D, Y + D}, C);
        }
      break;
    }
  }
}

}  // namespace

// K is half the side of the mark. The inner triangle reaches from 0.35 K left to 0.55 K right of
// the centre, which puts its centre of gravity almost on CX; centring its bounding box instead
// would make it look shifted to the left.
void DrawAppMark(Raster& T, double CX, double CY, double K, bool Crisp) {
  // The corner radius keeps its proportion: 3 pixels on the caption's 16-pixel mark.
  T.FillRoundRect(CX - K, CY - K, CX + K, CY + K, K * 3 / 8, pl::Accent, Crisp);
  T.FillPolygon({{CX - K * 0.35, CY - K * 0.5}, {CX - K * 0.35, CY + K * 0.5}, {CX + K * 0.55, CY}},
                pl::TextOnAccent, Crisp);
}

namespace {

// Every method is const and there are no fields, so one instance can serve all pieces in any
// order.
class LaconicLook : public SkinLook {
 public:
  const SkinSizes& Sizes() const override { return MainSizes; }
  bool IsTest() const override { return false; }

  // Returns the theme's colour unchanged, whatever the owner and the part.
  Colour Font(std::string_view, std::string_view, Colour Theme) const override { return Theme; }

  // The position of an entry decides which colour it sets, so the order must stay even where the
  // same palette colour appears twice.
  std::array<Colour, 10> SystemColours() const override {
    return {pl::Panel,     pl::Text,   pl::Window, pl::Text, pl::RowCurrent,
            pl::TextOnRow, pl::Window, pl::Border, pl::Face, pl::BorderStrong};
  }

  // The raster may hold other pieces, so coordinates are taken from R and not from the raster's
  // origin. Fx gives the widths of the fixed edges, and Owner separates pieces that share a
  // surface kind but need another drawing.
  void Paint(Raster& T, const TRect& R, const Insets& Fx, std::string_view Owner, std::string_view,
             const PieceStyle& S) override {
    const Mood St = S.State;
    const TRect In{R.Left, R.Top, R.Right, R.Bottom};
    switch (S.Surf) {
      case Surface::Face: {
        T.FillRect(R, pl::Panel);
        // Focus shows in the border alone: the fill below has no case for it and stays the normal
        // face. Hover and Down fall through to the strong border.
        const Colour Border = St == Mood::Focus      ? pl::Accent
                              : St == Mood::Disabled ? pl::BorderDisabled
                              : St == Mood::Normal   ? pl::Border
                                                     : pl::BorderStrong;
        const Colour Fill = St == Mood::Hover      ? pl::FaceHover
                            : St == Mood::Down     ? pl::FaceDown
                            : St == Mood::Disabled ? pl::FaceDisabled
                                                   : pl::Face;
        T.BorderedRoundRect(In, 4, Border, Fill);
        DrawLaconicGlyph(T, R, S.Mark, St == Mood::Disabled ? pl::TextMuted : pl::Glyph, false);
        break;
      }
      case Surface::Flat: {
        T.FillRect(R, pl::Panel);
        // Normal and Disabled get no outline, so at rest only the glyph shows on the panel colour.
        // Focus shares the hover fill and differs by its accent border.
        if (St == Mood::Hover || St == Mood::Down || St == Mood::Focus)
          T.BorderedRoundRect(In, 4, St == Mood::Focus ? pl::Accent : pl::Border,
                              St == Mood::Down ? pl::FaceDown : pl::FaceHover);
        DrawLaconicGlyph(T, R, S.Mark, St == Mood::Disabled ? pl::TextMuted : pl::Glyph, false);
        break;
      }
      // Does not fill R, because the face underneath must stay visible; it has to be painted
      // before this part.
      case Surface::TrackPart: {
        // Over the face of the same state: a divider where the face shows, and the arrow.
        if (St == Mood::Hover || St == Mood::Down || St == Mood::Focus)
          T.FillRect(TRect{R.Left, R.Top + 3, R.Left + 1, R.Bottom - 3},
                     St == Mood::Focus ? pl::Accent : pl::BorderStrong);
        DrawLaconicGlyph(T, R, S.Mark, St == Mood::Disabled ? pl::TextMuted : pl::Glyph, false);
        break;
      }
      case Surface::Field: {
        T.FillRect(R, pl::Panel);
        const Colour Border = St == Mood::Focus      ? pl::Accent
                              : St == Mood::Disabled ? pl::BorderDisabled
                              : St == Mood::Hover    ? pl::BorderStrong
                                                     : pl::Border;
        T.BorderedRoundRect(In, 3, Border, St == Mood::Disabled ? pl::FaceDisabled : pl::Window);
        break;
      }
      case Surface::Panel: {
        T.FillRect(R, pl::Panel);
        // A group box keeps a band for its caption: its frame starts half way down it.
        const int Top = Fx.T > Fx.L ? R.Top + Fx.T / 2 : R.Top;
        // With insets T 16 and L 4 the frame starts 8 rows down and the rows above keep the bare
        // panel colour. With equal insets it starts at R.Top.
        T.BorderedRoundRect(TRect{R.Left, Top, R.Right, R.Bottom}, 4, pl::Border, pl::Panel);
        break;
      }
      case Surface::Plain:
        T.FillRect(R, pl::Panel);
        break;
      case Surface::Groove: {
        T.FillRect(R, pl::Panel);
        const int W = R.Right - R.Left, H = R.Bottom - R.Top;
        const Colour Bed = St == Mood::Hover ? pl::FaceDown : pl::Groove;
        if (OwnerHas(Owner, "trackbar")) {
          const int Rail = 4;
          // The longer side gives the direction, and the rail is centred across the shorter one: a
          // height of 20 puts it at rows 8 to 12. It stops 2 pixels short of each end.
          if (W >= H)
            T.FillRoundRect(R.Left + 2, R.Top + (H - Rail) / 2.0, R.Right - 2,
                            R.Top + (H + Rail) / 2.0, 2, Bed);
          else
            T.FillRoundRect(R.Left + (W - Rail) / 2.0, R.Top + 2, R.Left + (W + Rail) / 2.0,
                            R.Bottom - 2, 2, Bed);
        } else {
          T.BorderedRoundRect(In, 4, pl::Border, Bed);
        }
        break;
      }
      case Surface::Track:
        T.FillRect(R, pl::Panel);
        // The bar's arrow buttons in their normal look live in its fixed ends.
        if (Fx.L > 0) {
          DrawLaconicGlyph(T, TRect{R.Left, R.Top, R.Left + Fx.L, R.Bottom}, Glyph::Left, pl::Glyph, false);
          DrawLaconicGlyph(T, TRect{R.Right - Fx.R, R.Top, R.Right, R.Bottom}, Glyph::Right, pl::Glyph, false);
        } else if (Fx.T > 0) {
          DrawLaconicGlyph(T, TRect{R.Left, R.Top, R.Right, R.Top + Fx.T}, Glyph::Up, pl::Glyph, false);
          DrawLaconicGlyph(T, TRect{R.Left, R.Bottom - Fx.B, R.Right, R.Bottom}, Glyph::Down, pl::Glyph, false);
        }
        break;
      case Surface::Bar: {
        // The groove colour and not the panel goes underneath, so it shows around the bar's
        // rounded corners.
        T.FillRect(R, pl::Groove);
        T.FillRoundRect(R.Left, R.Top, R.Right, R.Bottom, 3,
                        St == Mood::Hover ? pl::AccentDark : pl::Accent);
        break;
      }
      case Surface::Thumb: {
        T.FillRect(R, pl::Panel);
        const Colour C = St == Mood::Down    ? pl::Glyph
                         : St == Mood::Hover ? pl::Shadow
                                             : Rgb(196, 202, 211);
        const int W = R.Right - R.Left, H = R.Bottom - R.Top;
        // The long sides get a margin of 4 and the ends a margin of 1. The 8 in the radius is both
        // margins together, so the ends become half circles: a height of 17 leaves 9 pixels and a
        // radius of 4.5.
        if (W >= H)
          T.FillRoundRect(R.Left + 1, R.Top + 4, R.Right - 1, R.Bottom - 4, (H - 8) / 2.0, C);
        else
          T.FillRoundRect(R.Left + 4, R.Top + 1, R.Right - 4, R.Bottom - 1, (W - 8) / 2.0, C);
        break;
      }
      case Surface::Knob: {
        T.FillRect(R, pl::Panel);
        const double W = R.Right - R.Left, H = R.Bottom - R.Top;
        const double CX = R.Left + W / 2, CY = R.Top + H / 2;
        // Half a pixel of margin lets the smoothed rim fall inside R. A 16-pixel knob gets radius
        // 7.5, and the inner disc of 5.5 leaves a ring 2 pixels wide.
        const double Rad = std::min(W, H) / 2 - 0.5;
        T.FillEllipse(CX, CY, Rad, Rad, St == Mood::Hover ? pl::AccentDark : pl::Accent);
        T.FillEllipse(CX, CY, Rad - 2, Rad - 2, pl::Window);
        break;
      }
      case Surface::Item: {
        // The search is case-sensitive, so both spellings are tested. Menu bar items sit on the
        // panel colour, others on the window colour.
        const bool InBand = OwnerHas(Owner, "MAINMENU") || OwnerHas(Owner, "mainmenu");
        const Colour Base = InBand ? pl::Panel : pl::Window;
        T.FillRect(R, Base);
        const bool Small = R.Right - R.Left < Sizes().ItemHeight;  // a mark, not an item
        // Disabled items stay without a highlight, just like normal ones.
        if (!Small && St != Mood::Normal && St != Mood::Disabled) {
          const Colour C = St == Mood::Focus  ? pl::RowCurrent
                           : St == Mood::Down ? Rgb(191, 214, 253)
                                              : pl::AccentSoft;
          T.FillRoundRect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1, 3, C);
        }
        // A mark gets a flat tint right to its edges, without the margin and rounding of an item,
        // and only on Hover. It must precede the glyph, which it would otherwise cover.
        if (Small && St == Mood::Hover) T.FillRect(R, pl::AccentSoft);
        DrawLaconicGlyph(T, R, S.Mark, pl::Text, false);
        break;
      }
      case Surface::Header: {
        T.VerticalGradient(R, pl::Face, pl::FaceHover);
        T.FillRect(TRect{R.Left, R.Bottom - 1, R.Right, R.Bottom}, pl::Border);
        T.FillRect(TRect{R.Right - 1, R.Top + 3, R.Right, R.Bottom - 3}, pl::Border);
        break;
      }
      case Surface::Tab: {
        T.FillRect(R, pl::Panel);
        const bool Selected = St == Mood::Down || St == Mood::Focus;
        if (Selected || St == Mood::Hover) {
          // The bottom lies 4 pixels below R, as much as the radius, so the lower corners round
          // off outside the tab and its sides run straight down. The second shape, inset by 1,
          // leaves the first visible as an outline.
          T.FillRoundRect(R.Left, R.Top + 2, R.Right, R.Bottom + 4, 4,
                          Selected ? pl::Border : pl::FaceDown);
          T.FillRoundRect(R.Left + 1, R.Top + 3, R.Right - 1, R.Bottom + 4, 3,
                          Selected ? pl::Window : pl::FaceHover);
        }
        // A selected tab goes without this line and so stays open towards whatever adjoins it
        // below.
        if (!Selected) T.FillRect(TRect{R.Left, R.Bottom - 1, R.Right, R.Bottom}, pl::Border);
        if (St == Mood::Focus)
          T.FillRect(TRect{R.Left + 3, R.Top + 3, R.Right - 3, R.Top + 5}, pl::Accent);
        break;
      }
      case Surface::Mark:
      case Surface::Radio: {
        T.FillRect(R, pl::Panel);
        const bool Radio = S.Surf == Surface::Radio;
        const bool Dis = St == Mood::Disabled;
        // The centre uses the width on both axes, so the radio circle expects a square R.
        const double W = R.Right - R.Left, CX = R.Left + W / 2, CY = R.Top + W / 2;
        const Colour Border = Dis                 ? pl::BorderDisabled
                              : St == Mood::Hover ? pl::Accent
                                                  : pl::BorderStrong;
        // Only a checked box becomes solid; a checked radio keeps its light fill and shows its
        // state by the edge and the inner dot.
        const bool Filled = S.Checked && !Radio;
        const Colour Edge = Filled ? (Dis                 ? pl::Border
                                      : St == Mood::Hover ? pl::AccentDark
                                                          : pl::Accent)
                                   : (S.Checked ? (Dis ? pl::Border : pl::Accent) : Border);
        const Colour Fill = Filled ? Edge : Dis ? pl::FaceDisabled : pl::Window;
        if (Radio) {
          T.FillEllipse(CX, CY, W / 2, W / 2, Edge);
          T.FillEllipse(CX, CY, W / 2 - 1, W / 2 - 1, Fill);
          if (S.Checked)
            T.FillEllipse(CX, CY, W * 0.22, W * 0.22, Dis ? pl::TextMuted : pl::Accent);
        } else {
          T.BorderedRoundRect(R, 3, Edge, Fill);
          // The tick follows S.Checked, while the grayed square below follows S.Mark, so the two
          // are chosen independently.
          if (S.Checked) DrawLaconicGlyph(T, R, Glyph::Check, pl::TextOnAccent, false);
        }
        if (S.Mark == Glyph::Grayed) DrawLaconicGlyph(T, R, Glyph::Grayed, pl::Accent, false);
        break;
      }
      case Surface::Glyph: {
        // Everything on this surface is drawn crisp. Smoothed edges would mix the key colour into
        // the glyph, and such pixels would no longer equal the key.
        T.FillRect(R, KeyColour);
        const Colour C = St == Mood::Hover  ? pl::Accent
                         : St == Mood::Down ? pl::AccentDark
                                            : pl::Glyph;
        // The grip keeps one colour in all moods.
        if (S.Mark == Glyph::Grip)
          DrawLaconicGlyph(T, R, Glyph::Grip, pl::Shadow, true);
        else
          DrawLaconicGlyph(T, R, S.Mark, C, true);
        break;
      }
      case Surface::CaptionButton:
      case Surface::CloseButton: {
        const bool Close = S.Surf == Surface::CloseButton;
        const Colour Base = S.Inactive ? pl::CaptionInactive : pl::Caption;
        const Colour Bg = St == Mood::Hover  ? (Close ? pl::CloseHover : pl::CaptionHover)
                          : St == Mood::Down ? (Close ? pl::CloseDown : pl::CaptionDown)
                                             : Base;
        // Must come before the glyph: the Restore glyph reads this colour back from the corner to
        // erase with, so it also fits the hover and pressed backgrounds.
        T.FillRect(R, Bg);
        const Colour Ink = St == Mood::Disabled ? pl::Shadow
                           : S.Inactive         ? pl::CaptionTextInactive
                                                : pl::CaptionText;
        DrawLaconicGlyph(T, R, S.Mark, Ink, false);
        break;
      }
      case Surface::StatusBar:
        T.FillRect(R, pl::StatusBar);
        T.FillRect(TRect{R.Left, R.Top, R.Right, R.Top + 1}, pl::Border);
        break;
      case Surface::Divider: {
        T.FillRect(R, pl::Window);
        // The middle row, rounded down: a height of 7 gives row 3. The side insets shorten the
        // line.
        const int Y = R.Top + (R.Bottom - R.Top) / 2;
        T.FillRect(TRect{R.Left + Fx.L, Y, R.Right - Fx.R, Y + 1}, pl::Border);
        break;
      }
      case Surface::Window:
        PaintWindow(T, R, Fx, Owner, S);
        break;
    }
  }

 private:
  void PaintWindow(Raster& T, const TRect& R, const Insets& Fx, std::string_view Owner,
                   const PieceStyle& S) {
    // These names are compared whole, not searched for as parts, and are handled before the frame
    // code because these pictures have no caption band.
    if (Owner == PopupPictureName || Owner == HintPictureName) {
      T.FillRect(R, pl::Window);
      T.FrameRect(R, Owner == HintPictureName ? pl::BorderStrong : pl::Border);
      return;
    }
    if (Owner == GlowPictureName) {
      T.FillRect(R, pl::Accent);
      return;
    }
    // The frame: a slate caption band and thin slate borders around the light client.
    const Colour Band = S.Inactive ? pl::CaptionInactive : pl::Caption;
    // Colours everything as frame first; the client fill then leaves only the caption and borders
    // in this colour. With a 100 by 80 piece and insets L 4, T 28, R 4, B 4 the client covers
    // columns 4 to 95 and rows 28 to 75.
    T.FillRect(R, Band);
    const TRect Client{R.Left + Fx.L, R.Top + Fx.T, R.Right - Fx.R, R.Bottom - Fx.B};
    // The client part is tiled over the form's client area, so it stays one plain colour.
    if (Client.Bottom > Client.Top && Client.Right > Client.Left) T.FillRect(Client, pl::Panel);
  }
};

}  // namespace

void WriteDefaultSkin(const std::string& Folder) {
  // Data and Look are declared before the builder and so outlive it, since locals are destroyed in
  // reverse order.
  TOwned<TspSkinData> Data = CreateOwned<TspSkinData>(nullptr);
  LaconicLook Look;
  SkinBuilder B(*Data, Look);
  Data->SkinName = "Laconic";
  Data->SkinAuthor = "Vantrel";
  BuildCompleteSkin(B);
  WriteSkinFolder(*Data, Folder);
}

}  // namespace vantrel::skingen

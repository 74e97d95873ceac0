// Software overlays painted on the screen by the player itself. SDL converts an overlay
// that is not a hardware one with its own coefficients, which read every picture as
// full-range BT.601, and without vector instructions; the scaler reads the picture by its
// tags and costs a fifth of that.
#pragma once

#include <optional>

#include "media/FFAlignedBuffer.h"
#include "media/FFUtils.h"

struct SwsContext;
struct SDL_Overlay;
struct SDL_Rect;
struct SDL_Surface;

namespace vantrel::media {

class TOverlayPainter {
 public:
  TOverlayPainter() = default;
  ~TOverlayPainter() { Reset(); }
  TOverlayPainter(const TOverlayPainter&) = delete;
  TOverlayPainter& operator=(const TOverlayPainter&) = delete;

  // Paints the YV12 overlay, read by AColour, scaled into ARect of AScreen, which the
  // caller has locked. False, with nothing painted, where the screen's pixels are not in a
  // format the scaler writes or the rectangle does not lie on it: SDL shows it then. The
  // caller updates the rectangle on the display.
  bool Paint(::SDL_Surface& AScreen, const ::SDL_Overlay& AOverlay, const ::SDL_Rect& ARect,
             const TPictureColour& AColour);
  // Frees the scaler; the scaling library must still be loaded.
  void Reset();

 private:
  struct TScale {
    int SrcW = 0, SrcH = 0, DstW = 0, DstH = 0, Format = -1;
    bool operator==(const TScale&) const = default;
  };
  SwsContext* FScaler = nullptr;
  // What FScaler was made for and the tags set on it.
  TScale FScale;
  std::optional<TPictureColour> FColour;
  TFFAlignedVector<uint8_t> FRows;  // rows that cannot be written in place
};

}  // namespace vantrel::media

// Pictures for an overlay that SDL converts to RGB itself (a software one): SDL reads
// every overlay as full-range BT.601 by its own coefficients, whatever the picture's tags.
#pragma once

#include <cstdint>

#include "media/FFUtils.h"

struct AVPicture;

namespace vantrel::media {

// The affine map from a YUV sample of a picture with given tags to the sample SDL turns
// into the RGB colour that ffmpeg makes of the picture. Luma: Y' = LumaGain * Y + LumaU *
// (U - 128) + LumaV * (V - 128) + LumaOffset; chroma: U' = 128 + UU * (U - 128) + UV * (V
// - 128), V' likewise. The chroma of a picture depends on its chroma alone.
struct TOverlayColourMap {
  double LumaGain = 1, LumaU = 0, LumaV = 0, LumaOffset = 0;
  double UU = 1, UV = 0, VU = 0, VV = 1;
};
TOverlayColourMap OverlayColourMap(const TPictureColour& AColour);

// Writes the YUV 4:2:0 picture ASource of AWidth x AHeight (even sizes), read by
// AColour, into ADest mapped for SDL's own conversion. ADest may be ASource itself; rows
// may run bottom-up (negative line sizes).
void CopyToSoftwareOverlay(const AVPicture& ADest, const AVPicture& ASource, Integer AWidth, Integer AHeight,
                           const TPictureColour& AColour);

}  // namespace vantrel::media

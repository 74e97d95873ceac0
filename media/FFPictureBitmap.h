// A decoded picture scaled into a bitmap in one pass of FFmpeg's scaler (bicubic, as
// FFmpeg's own scale filter does by default): the colours are read from the picture's
// samples at its own size, not from an RGB copy that was scaled again.
#pragma once

#include "media/FFUtils.h"

namespace vantrel::media {

// Draws APicture (APixFmt, AWidth x AHeight, read by its colour tags) into ABitmap at
// AOutWidth x AOutHeight, 24 bits a pixel. False, the bitmap left as it was, when a size
// is not positive or the scaler cannot do it. Needs the media libraries loaded.
bool PictureToBitmap(const AVPicture& APicture, Integer APixFmt, Integer AWidth, Integer AHeight,
                     const TPictureColour& AColour, TBitmap& ABitmap, Integer AOutWidth, Integer AOutHeight);

}  // namespace vantrel::media

// Whether an output's numbered pictures are those of a span of its source, each at its
// own time: for conversions of sources whose pictures pause or carry damaged times.
#pragma once

#include <vector>

#include "tests/support/TranscodeProbe.h"

namespace vantrel::test {

// Fails the running test unless AGot (an output's pictures, its times from its start) holds
// AWant (the source's pictures of the span from AStart to AEnd s, its times from the
// source's start, in order): each shown from its time within one frame of AFrameTime s (the
// first may open the span at its start) until the next one's, the last one to the span's
// end within one frame, and nothing else. With AConstantRate the output has a picture
// every AFrameTime, so the picture before a pause is held over it.
void ExpectPicturesAtTheirTimes(const std::vector<TNumberedPicture>& AWant, const std::vector<TNumberedPicture>& AGot,
                                double AStart, double AEnd, double AFrameTime, bool AConstantRate);

}  // namespace vantrel::test

// The source of a layout case (LayoutAxes.h), made once by ffmpeg: 160x120 pictures, each
// carrying its number in 10 upright bars (TranscodeCounterNumbers reads them), and a stereo
// sound with a 50 ms beep at 1 kHz at each whole second, silence between. The sources are
// short, as long as their layout needs: a slideshow holds four pictures (one every 3 s) or
// two (every 12 s), the stills and the gap last what their names say with a little of the
// ordinary pictures before and after them.
#pragma once

#include <string>

#include "tests/support/LayoutAxes.h"

namespace vantrel::test {

// Bars a layout source's pictures carry their numbers in.
inline constexpr int LayoutBars = 10;
inline constexpr int LayoutWidth = 160;
inline constexpr int LayoutHeight = 120;

// The case's file; empty when ffmpeg fails.
std::string LayoutCaseSource(const TLayoutCase& ACase);

}  // namespace vantrel::test

// Where a file's sound starts each of its short beeps, as ffmpeg's silence detector hears
// them: for sources whose sound is a beep at each whole second and silence between.
#pragma once

#include <string>
#include <vector>

namespace vantrel::test {

// The time (seconds from the file's start, as ffmpeg counts it) at which each sound after
// at least 0.1 s of silence begins, in order; empty when ffmpeg fails or the file has no
// sound. AOnce answers once for a file that never changes (a fixture or a made source).
std::vector<double> HeardBeeps(const std::string& AFile, bool AOnce = false);

}  // namespace vantrel::test

// What a layout source holds by ffprobe's and ffmpeg's reading, and where a player or a
// conversion is sent in it: each picture's time and number, the end of its longest stream,
// and the seek targets its layout calls for.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tests/support/PlayerLayoutSources.h"

namespace vantrel::test {

struct TLayoutExpect {
  std::vector<double> Times;  // each picture's time (ffprobe, seconds from the file's start)
  std::vector<int> Numbers;   // the number each carries (ffmpeg's decoding)
  double End = 0;             // where the longest stream ends: its last packet's time plus duration
  double SoundEnd = 0;        // where the first sound stream ends, the same way (0: no sound)
  TLayoutSource Source;       // the pictures' packets
  // The pictures ffprobe gives no time (MPEG-PS's last), by their number: the time of the
  // picture decoded before each, after which it may show.
  std::map<int, double> Untimed;
  // The number of the last picture at or before ATime (the first when none is).
  int NumberAt(double ATime) const { return Numbers[PictureAtOrBefore(Times, ATime)]; }
  double TimeAt(double ATime) const { return Times[PictureAtOrBefore(Times, ATime)]; }
};
// Empty Times when ffprobe or ffmpeg fails or a picture carries no number.
TLayoutExpect LayoutExpectOf(const std::string& AFile);

struct TLayoutTarget {
  std::string Name;
  double Time;  // seconds from the file's start
};
// The targets a layout calls for: its start, inside its longest still or gap (a slide
// counts), a millisecond after the picture that ends it, half a picture past an ordinary
// picture, half-way from the last picture to the end, and two at random (seeded by
// ASeed: the same two on every run).
std::vector<TLayoutTarget> LayoutSeekTargets(const TLayoutExpect& AExpect, const std::string& ASeed);
// The target named AName among them (nullptr: the layout has none).
const TLayoutTarget* LayoutTargetNamed(const std::vector<TLayoutTarget>& ATargets, const std::string& AName);

}  // namespace vantrel::test

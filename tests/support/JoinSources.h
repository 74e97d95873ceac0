// Recordings split across files, as discs and cameras leave them, and what a join of them
// should give: every picture carries its number in ten upright bars (bar b, from the left,
// light when bit b is set) and every second starts with a 50 ms beep at 1 kHz, silence
// between. Made once by ffmpeg; the parts are cut with head/tail at the format's unit.
#pragma once

#include <string>
#include <vector>

#include "tests/support/TranscodeProbe.h"

namespace vantrel::test {

struct TJoinSources {
  const char* Name;
  std::vector<std::string> Files;  // in the order they are joined
  // How many of them, from the first, continue each other and are read as one (a recording
  // cut into files, or files whose streams and times go on from each other); 0: none.
  size_t ReadAsOne;
};

// Rows: "pal" (MPEG-2 16:9 25 fps, AC-3, program stream cut in two at 2048 bytes inside a
// key interval), "ntsc" (MPEG-2 4:3 29.97 fps, MP2, the same), "pal3" (the PAL title cut in
// three), "camcorder" (H.264 interlaced top field first 25 fps, AC-3 5.1, 192-byte-packet
// transport stream cut in two), "camcorder-reversed" (its two files the other way round),
// "recordings" (MP4 H.264/AAC 640x360 whose sound ends 0.1 s before its pictures, then a
// transport stream H.264/MP2 320x240), "titles" (two whole PAL titles alike but for their
// pictures, the second's clock starting where the first's ends), "gap" and "overlap" (a
// camera's two H.264/MP2 transport stream clips, the second's clock starting 0.52 s after
// the first ends, or 0.5 s before), "wrap" (a 30 s camcorder recording whose clock wraps
// 70 s after its start, cut in two 50 s before the wrap), "wrap-then" (its two files, then
// the transport stream of "recordings"), "stated-hours" (a 4 s H.264/MP2 Matroska
// recording whose header states 100 hours, then that transport stream). Not in the table:
// "probe-only-stream" (a 720x576 PAL title cut in two 1,000 bytes into a pack where the
// probe of the first part lists a stream that never carries a packet; its sound has no
// beeps to find) and "ps-gaps" (three PAL disc clips whose clock runs on over two pauses
// of 0.52 s; the demuxer times one intra picture of the second 80 ms early, and the last
// picture of each clip before a pause has no time of its own).
// The row named AName, its files made (once) as it asks for them.
TJoinSources JoinSourcesNamed(const std::string& AName);
// The rows' names, for a test run over every row, and a test's name made of one.
inline constexpr const char* JoinRowNames[] = {"pal",        "ntsc",   "pal3", "camcorder", "camcorder-reversed",
                                               "recordings", "titles", "gap",  "overlap",   "wrap",
                                               "wrap-then", "stated-hours"};
std::string JoinRowTestName(const char* ARow);

// The files joined byte after byte ("cat"), made once.
std::string JoinCatFile(const TJoinSources& ASources);
// The numbers the pictures of the files carry as ffmpeg decodes them: of the files read as
// one joined byte after byte ("cat"), a picture before a pause in their times (as ffprobe
// reads them) repeated as often as a picture's length goes into the time to the next; then
// of each other file on its own, one after the other.
std::vector<int> JoinExpectedNumbers(const TJoinSources& ASources);
// Where two runs of picture numbers part: their lengths and the numbers about the first
// place they differ; empty when they are equal.
std::string JoinNumbersDiffer(const std::vector<int>& AGot, const std::vector<int>& AWant);
// The pictures of AFile (time from the file's start, number).
std::vector<TNumberedPicture> JoinPictures(const std::string& AFile);
// The starts (seconds from the file's start) of the beeps of the first sound stream of
// AFile, its sound read as decoded samples one after another from the stream's start (as a
// player plays it, time stamps between ignored).
std::vector<double> JoinBeeps(const std::string& AFile);
// The largest distance (seconds) between a beep of the output and where the pictures
// about it put the start of its source second, over every source second whose pictures the
// output shows; ARate is the sources' picture rate. A source second without a beep counts
// as 1 s.
double JoinLargestBeepOffset(const std::vector<TNumberedPicture>& APictures, const std::vector<double>& ABeeps,
                             double ARate);

}  // namespace vantrel::test

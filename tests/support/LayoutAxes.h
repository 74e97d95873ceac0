// The layouts of pictures and sound a recording or an encoder leaves in a file, as cases
// made from four axes: how the pictures follow each other, the container, the sound, and
// how the file was written. Every combination the formats allow is a case; a fixed subset
// holds every value of every axis and every pair of a picture layout with a container and
// with a sound, for runs that cannot take them all. Tests of the player and of the
// conversion share the cases and their sources (LayoutSources.h).
#pragma once

#include <string>
#include <vector>

namespace vantrel::test {

// How the pictures follow each other.
enum class TLayoutPictures {
  Ordinary,        // 25 a second
  SlidesEvery3,    // a picture every 3 s
  SlidesEvery12,   // a picture every 12 s
  Still1_5,        // 30 a second, the pictures of 1.5 s left out (a variable rate)
  Still12,         // 30 a second, the pictures of 12 s left out
  Gap20,           // 25 a second, the pictures' times moved 20 s on half-way
  EndsBeforeSound, // 25 a second for 2 s, the sound 10 s longer
  Cover,           // one picture and its sound
  BFramesStill,    // 25 a second, two B-pictures between references, 3 s left out
};
// The container, and the picture codec that goes with it.
enum class TLayoutContainer {
  Mp4,          // H.264
  Mov,          // H.264
  Matroska,     // H.264
  WebM,         // VP9
  MpegTs,       // H.264
  MpegPs,       // MPEG-2
  Avi,          // H.264
  WebMStatedShort,  // VP9, its header stating half the pictures' length
};
// The sound: its codec, or none, or a sound stream the player is told not to play (no
// sound device).
enum class TLayoutSound { None, Aac, Opus, Mp2, Ac3, Pcm, NoDevice };
// How the file was written.
enum class TLayoutWriting {
  Interleaved,  // as the muxer interleaves the packets
  AfterSound,   // the encoder holds its pictures back (look-ahead) and the muxer writes the sound meanwhile
  Copied,       // the interleaved file copied with "-c copy -copyts"
};

struct TLayoutCase {
  TLayoutPictures Pictures;
  TLayoutContainer Container;
  TLayoutSound Sound;
  TLayoutWriting Writing;
  bool operator==(const TLayoutCase&) const = default;
};

// "Still12_MpegTs_Mp2_AfterSound": a name fit for a test.
std::string LayoutCaseName(const TLayoutCase& ACase);
// Whether the formats allow the case, and its layout keeps its nature in it (pictures that
// end before the sound need a sound; a look-ahead needs an encoder that has one).
bool LayoutCaseAllowed(const TLayoutCase& ACase);
// Every case allowed, in the order of the axes.
std::vector<TLayoutCase> AllLayoutCases();
// The fixed subset: the cases of the faults seen in use first, then as few more as cover
// every value of every axis, every picture layout with every container and with every
// sound, and with every way of writing (the first case covering most wins; the same list
// on every run).
std::vector<TLayoutCase> CoveringLayoutCases();
// Whether the player is told to play no sound, though the file has a sound stream.
inline bool LayoutWithoutDevice(const TLayoutCase& ACase) { return ACase.Sound == TLayoutSound::NoDevice; }
// Whether a sound is played (its clock drives the pictures).
inline bool LayoutSoundPlays(const TLayoutCase& ACase) {
  return ACase.Sound != TLayoutSound::None && ACase.Sound != TLayoutSound::NoDevice;
}

}  // namespace vantrel::test

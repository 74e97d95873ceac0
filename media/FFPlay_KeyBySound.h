// A time seek of a Matroska input to its last indexed key picture, made by the sound.
//
// Sought by the pictures' times to a time at or after the last key picture its index lists,
// the Matroska demuxer first reads the rest of the file for a later key picture that no
// cue lists, and only then lands on that last one: a slideshow or a screen recording with
// one key picture read all of itself at every seek. Sought by the sound's times to that
// key picture's time, the demuxer lands at once on the cluster that holds it, wherever the
// sound's index reaches past that time (the sound was read there), and gives the key
// picture first: the packets of every stream from the sound's entry on are kept.
#pragma once

#include "platform/win/WinTypes.h"

struct AVFormatContext;

namespace vantrel::media {

// Seeks AContext as above for a seek of its pictures to ATime (microseconds of the file's
// clock) and tells whether it did: false where the input is no Matroska file, where a key
// picture the index lists lies after the last one before ATime (the demuxer lands at once
// itself), where no sound's index reaches past that key picture (a seek by it would read
// the file up to there), or where the sound at that time lies further before the key
// picture in the file than the file's end lies after it: the caller seeks as it would.
bool SeekKeyBySound(AVFormatContext* AContext, Int64 ATime);

}  // namespace vantrel::media

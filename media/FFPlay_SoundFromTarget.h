// A time seek of an MP4, MOV or AVI input that reads its sound from the time, not from the
// pictures' key picture.
//
// The MP4 demuxer keeps each stream's place and reads the next packet by time, and so does
// the AVI demuxer where the streams were written apart. Sought by the
// pictures' times it sets every stream to the key picture's time: a seek into a picture
// group of ten seconds reads ten seconds of sound that the player drops (two megabytes of
// PCM), and where the pictures were written after all their sound, the sound of the whole
// file before the target. Sought by the sound's times it sets the sound to the time and the
// pictures to their key picture at or before the sound's packet there: the same key
// picture wherever that packet does not begin before the key picture's decoding time.
#pragma once

#include "platform/win/WinTypes.h"

struct AVFormatContext;

namespace vantrel::media {

// Seeks AContext as above for a seek of its pictures to ATime (microseconds of the file's
// clock) and tells whether it did: false where the input is no MP4, MOV or AVI file, where no
// sound is read, where no key picture is decoded at or before ATime, or where one is decoded
// between the start of the sound's packet there and ATime (the pictures would be decoded
// from the key picture before; in an AVI, where the key picture lies less than a second
// before ATime): the caller seeks as it would.
bool SeekSoundFromTarget(AVFormatContext* AContext, Int64 ATime);

}  // namespace vantrel::media

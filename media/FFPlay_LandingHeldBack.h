// The packets an MPEG stream's demuxer still holds back. It completes a packet of pictures
// only when its stream's next one begins (a picture's packet in a transport stream states
// no length) and its parser gives a picture only once the next one starts, so where the
// pictures pause while the sound runs on, their last one or two come only when the pictures
// come again, or at the input's end. They are read again here by a demuxer of the same
// kind over the bytes from the last picture read towards where reading stands, whose end
// completes them.
#pragma once

#include <vector>

#include "media/FFmpeg.h"

struct AVFormatContext;

namespace vantrel::media {

// The packets of AInput's stream AIndex decoded after AAfter (the stream's ticks), read
// from byte AFrom on, at most up to where AInput's reading stands; its reading goes on where
// it stood.
// Each has AInput's stream number and times.
std::vector<TPacketPtr> ReadHeldBackPackets(AVFormatContext* AInput, Integer AIndex, Int64 AFrom, Int64 AAfter);

}  // namespace vantrel::media

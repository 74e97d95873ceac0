// The blocks of the last whole cluster in the last part of a Matroska or WebM file: what
// a recording written as a stream (no length, no index) tells of its end, read without
// the demuxer, which would go back to the file's start to find its way into the middle.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/rtl/Types.h"

namespace vantrel::media {

// One block: its track's number, its time in the file's ticks (the cluster's time plus the
// block's own), the pictures or sound frames laced into it, and the duration it states in
// ticks (0: none).
struct TMatroskaBlock {
  uint64_t Track = 0;
  Int64 Time = 0;
  Integer Frames = 1;
  Int64 Duration = 0;
};

// A track as the file's head describes it: its number and how long one of its frames
// lasts in nanoseconds (0: not said).
struct TMatroskaTrack {
  uint64_t Number = 0;
  Int64 FrameNanoseconds = 0;
};

// The tracks the head of a Matroska file (its first ASize bytes) describes, in their
// order; empty when the head holds no whole list of tracks.
std::vector<TMatroskaTrack> HeadTracks(const uint8_t* AData, size_t ASize);

// The whole blocks of the last cluster in AData (a file's last ASize bytes, maybe cut
// inside a cluster or a block) that begins with its time and holds at least one whole
// block; empty when there is none.
std::vector<TMatroskaBlock> LastClusterBlocks(const uint8_t* AData, size_t ASize);

}  // namespace vantrel::media

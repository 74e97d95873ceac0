// The times a demuxer counts after a seek: a program or transport stream's, where it landed
// inside a picture, and an AVI's over pictures left out.
#pragma once

#include <vector>

#include "media/AVFormatAPI.h"
#include "platform/rtl/Types.h"

namespace vantrel::media {

// A landing in a program or transport stream may fall inside a picture. The parser gives
// that picture's tail as a packet of its own, with the times of the stream packet it lies
// in, which belong to the next picture, and the demuxer counts the packets without a time
// of their own on from it: each picture until the next time of the file's own comes late by
// the tail's length (a part's start, or a paused seek, then takes the picture after the one
// there). The tail, which nothing decodes without its head, is dropped, and the count moved
// back. A first packet that holds a picture's start as well as such a tail is a picture,
// counted right.
//
// An AVI's demuxer counts the pictures' times from the index entry a seek went back to and
// counts the pictures the file leaves out (a variable rate) once more as it reads past
// them: those times are taken from the index.
struct TLandingCount {
  std::vector<Int64> Late;  // per stream: how late its packets are counted (its ticks)
  std::vector<bool> Seen;   // per stream: a packet came since the landing
  std::vector<Int64> IndexShift;  // per stream: how far off an AVI's count is (its ticks)

  // APacket read from ic: false when it is such a tail, to drop.
  bool Take(const AVFormatContext* ic, AVPacket* APacket);
  // APacket read from ic: an AVI's picture timed by the index. Every packet read since the
  // landing goes through it, or the times move part-way.
  void TakeIndexed(const AVFormatContext* ic, AVPacket* APacket);
  // The input was moved: the next packets come from a landing.
  void Reset() {
    Late.clear();
    Seen.clear();
    IndexShift.clear();
  }
};

// ReadFrameOn's next packet that ACount takes: the tail a landing began with is read past,
// and an AVI's pictures come timed by its index.
int ReadFrameCounted(AVFormatContext* ic, AVPacket* APacket, TLandingCount& ACount);

}  // namespace vantrel::media

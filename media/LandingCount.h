// The times a program or transport stream's demuxer counts after a seek that landed inside
// a picture.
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
struct TLandingCount {
  std::vector<Int64> Late;  // per stream: how late its packets are counted (its ticks)
  std::vector<bool> Seen;   // per stream: a packet came since the landing

  // APacket read from ic: false when it is such a tail, to drop.
  bool Take(const AVFormatContext* ic, AVPacket* APacket);
  // The input was moved: the next packets come from a landing.
  void Reset() {
    Late.clear();
    Seen.clear();
  }
};

// ReadFrameOn's next packet that ACount takes: the tail a landing began with is read past.
int ReadFrameCounted(AVFormatContext* ic, AVPacket* APacket, TLandingCount& ACount);

}  // namespace vantrel::media

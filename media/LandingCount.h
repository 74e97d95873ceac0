// The times a demuxer counts after a seek: a program or transport stream's, where it landed
// inside a picture, and an AVI's over pictures left out.
#pragma once

#include <vector>

#include "media/AVFormatAPI.h"
#include "platform/rtl/Types.h"

namespace vantrel::media {

// A landing in a program or transport stream may fall inside a picture. The parser gives
// that picture's tail as a packet of its own, with the times of the stream packet it lies
// in, which belong to the next picture (the first that starts in that stream packet), and
// the demuxer counts the pictures after it on from the tail: the next picture loses its
// time, and each picture until the next one that starts a stream packet comes off by what
// the count got wrong (with B-pictures, the demuxer's reorder guesses start from nothing
// after the seek: off by a picture and a half). The tail, which nothing decodes without its
// head, is dropped; the picture after it takes the tail's times, and each one after that is
// timed one picture length on in decoding order, until a picture that starts a stream
// packet, whose times are the file's own. A first packet that holds a picture's start as
// well as such a tail is a picture, counted right.
//
// An AVI's demuxer counts the pictures' times from the index entry a seek went back to and
// counts the pictures the file leaves out (a variable rate) once more as it reads past
// them: those times are taken from the index.
struct TLandingCount {
  // Per stream, while the pictures after a dropped tail are timed: the tail's times until
  // the picture after it takes them, then the next picture's decoding time.
  std::vector<Int64> TailPts;
  std::vector<Int64> TailDts;
  std::vector<Int64> NextDts;
  std::vector<bool> Seen;   // per stream: a packet came since the landing
  std::vector<Int64> IndexShift;  // per stream: how far off an AVI's count is (its ticks)

  // APacket read from ic: false when it is such a tail, to drop.
  bool Take(const AVFormatContext* ic, AVPacket* APacket);
  // APacket read from ic: an AVI's picture timed by the index. Every packet read since the
  // landing goes through it, or the times move part-way.
  void TakeIndexed(const AVFormatContext* ic, AVPacket* APacket);
  // The input was moved: the next packets come from a landing.
  void Reset() {
    TailPts.clear();
    TailDts.clear();
    NextDts.clear();
    Seen.clear();
    IndexShift.clear();
  }
};

// Whether APacket, of a stream of APar whose parser cuts it into pictures at their picture
// start codes (MPEG-1 and MPEG-2 video), holds no picture start: the tail of a picture begun
// before where reading began.
bool IsPictureTail(const AVCodecParameters* APar, const AVPacket* APacket);

// ReadFrameOn's next packet that ACount takes: the tail a landing began with is read past,
// and an AVI's pictures come timed by its index.
int ReadFrameCounted(AVFormatContext* ic, AVPacket* APacket, TLandingCount& ACount);

}  // namespace vantrel::media

// What a decoder shows first from where a seek landed. A key picture need not show at
// once: H.264 refreshed a column at a time marks recovery points as key pictures, and its
// decoder shows pictures from there only once they are whole, seconds later. So a landing
// is judged by the first picture a decoder of its own gives from the packets read there.
#pragma once

#include <cstdint>
#include <string>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct AVStream;

namespace vantrel::media {

class TFirstPictureProbe {
 public:
  enum TVerdict {
    fpWaiting,  // nothing shown yet: more packets are wanted
    fpInTime,   // the first picture shown lies at or before the target
    fpLate,     // it lies after the target, or none came though the packets passed it
    fpUnjudged  // the decoder cannot tell (it fails or is missing): taken as it is
  };

  // A one-thread decoder of AStream (ADecoderName: the decoder to use, empty for the
  // stream's own); ATarget in the stream's ticks.
  TFirstPictureProbe(const AVStream* AStream, int64_t ATarget, const std::string& ADecoderName = {});
  ~TFirstPictureProbe();
  TFirstPictureProbe(const TFirstPictureProbe&) = delete;
  TFirstPictureProbe& operator=(const TFirstPictureProbe&) = delete;

  // A packet of the stream, from the landing's first key picture on; nil: the input ended
  // (the pictures the decoder holds come out). The verdict stays once given.
  TVerdict Feed(const AVPacket* APacket);
  TVerdict Verdict() const { return FVerdict; }
  // Judges a new landing from its first packet.
  void Restart();

 private:
  const AVStream* FStream;
  int64_t FTarget;
  AVCodecContext* FDecoder = nullptr;
  AVFrame* FFrame = nullptr;
  TVerdict FVerdict = fpWaiting;
  int FSentPastTarget = 0;
  bool FFailed = false;
};

}  // namespace vantrel::media

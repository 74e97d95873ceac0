// What a decoder shows first from where a seek landed. A key picture need not show at
// once: H.264 refreshed a column at a time marks recovery points as key pictures, and its
// decoder shows pictures from there only once they are whole, seconds later. So a landing
// is judged by the first picture a decoder of its own gives from the packets read there.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "media/FFRecoveryForesight.h"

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
  // stream's own; AConfigure, when given, sets its options before it opens); ATarget in
  // the stream's ticks.
  TFirstPictureProbe(const AVStream* AStream, int64_t ATarget, const std::string& ADecoderName = {},
                     const std::function<void(AVCodecContext*)>& AConfigure = {});
  ~TFirstPictureProbe();
  TFirstPictureProbe(const TFirstPictureProbe&) = delete;
  TFirstPictureProbe& operator=(const TFirstPictureProbe&) = delete;

  // A packet of the stream, from the landing's first key picture on; nil: the input ended
  // (the pictures the decoder holds come out). The verdict stays once given.
  TVerdict Feed(const AVPacket* APacket);
  TVerdict Verdict() const { return FVerdict; }
  // What the stream's headers tell of the landing before its packets are decoded
  // (TRecoveryForesight): the packets as Feed takes them, from the key picture on, nil when
  // no more come. fpWaiting: read on, nothing is told yet; fpLate: the first picture shown
  // comes after the target, nothing need be decoded; fpUnjudged: the headers tell nothing
  // (more): the packets given are fed.
  TVerdict Foresee(const AVPacket* APacket);
  // Judges a new landing from its first packet.
  void Restart();
  // Judged in time by a picture the decoder gave while packets still came: its decoder
  // goes on from the packets fed so far, and that picture is the first it showed.
  bool CanHandOver() const;
  // Once CanHandOver: the decoder (the caller frees it) and that picture (moved into
  // AShown). The probe judges nothing more.
  AVCodecContext* TakeDecoder(AVFrame* AShown);

 private:
  const AVStream* FStream;
  int64_t FTarget;
  AVCodecContext* FDecoder = nullptr;
  AVFrame* FFrame = nullptr;
  TVerdict FVerdict = fpWaiting;
  int FSentPastTarget = 0;
  bool FFailed = false;
  bool FDrained = false;  // told that no more packets come: it gave what it held
  TRecoveryForesight FForesight;
};

}  // namespace vantrel::media

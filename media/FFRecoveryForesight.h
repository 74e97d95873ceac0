// Whether a landing on a recovery point of an H.264 stream (a stream refreshed a column at
// a time marks them as key pictures) shows its first picture after a target, told from the
// headers of its packets before any is decoded: the recovery point names the frame number
// of the picture from which its decoder shows pictures. A landing found late so is sought
// further back without decoding the pictures up to the target twice.
#pragma once

#include <cstdint>
#include <memory>

struct AVPacket;
struct AVStream;

namespace vantrel::media {

class TH264Headers;

class TRecoveryForesight {
 public:
  enum TVerdict {
    rfWaiting,  // read on: the headers tell nothing yet
    rfLate,     // the first picture shown comes after the target: nothing need be decoded
    rfUnknown   // the headers tell nothing (more): the decoder judges
  };

  // AStream: the pictures; ATarget in its ticks. Streams of other kinds tell nothing.
  TRecoveryForesight(const AVStream* AStream, int64_t ATarget);
  ~TRecoveryForesight();
  TRecoveryForesight(const TRecoveryForesight&) = delete;
  TRecoveryForesight& operator=(const TRecoveryForesight&) = delete;

  // The landing's packets of the pictures in decoding order, from its key picture on; nil
  // when no more come. The verdict stays once given.
  TVerdict Foresee(const AVPacket* APacket);
  // A new landing, for ATarget (the stream's ticks).
  void Restart(int64_t ATarget);
  void Restart() { Restart(FTarget); }

 private:
  enum TState { rsUnstarted, rsScanning, rsDone };
  TVerdict Done(TVerdict AVerdict);

  std::unique_ptr<TH264Headers> FHeaders;
  int64_t FTarget;
  TState FState = rsUnstarted;
  TVerdict FVerdict = rfUnknown;
  int FRecoveryFrame = 0;  // the frame number of the first picture shown
  int FPackets = 0;
};

}  // namespace vantrel::media

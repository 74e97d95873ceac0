// The player's side of a landing: its demuxer as what a landing reads, and the judge of a
// landing, a decoder set up as the player's own, which the video thread takes over with
// what it decoded.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "media/FFPlay_Landing.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVStream;

namespace vantrel::media {

struct TVideoState;
struct TVideoHandover;

class TPlayerLandingInput : public TLandingInput {
 public:
  explicit TPlayerLandingInput(TVideoState& AState) : S(AState) {}
  // The seek read for: another one asked for cancels what is read (nullopt: only the
  // file's close does).
  void Serve(std::optional<Int64> ASerial) { FSerial = ASerial; }

  int Read(AVPacket* APacket) override;
  bool SeekTime(Integer AIndex, Int64 ATime) override;
  bool SeekByte(Int64 APos) override;
  Int64 BytePosition() override;
  Int64 ByteSize() override;
  bool Cancelled() override;
  std::optional<Int64> PacketTime(const AVPacket* APacket, bool AShown) const override;
  std::vector<TPacketPtr> HeldBack(Integer AIndex, Int64 AFrom, Int64 AAfter) override;
  std::optional<Int64> IndexedBefore(Integer AIndex, Int64 ATime) override;
  std::optional<Int64> SeekLandsBy(Int64 ATime) override;

 private:
  TVideoState& S;
  std::optional<Int64> FSerial;
};

// Judges a landing by the first picture a decoder shows from it. AConfigure sets the
// decoder as the player sets its own; ADecoding sees every packet it decodes.
class TPlayerLandingJudge : public TLandingJudge {
 public:
  TPlayerLandingJudge(const AVStream* AStream, Int64 ATarget, const std::function<void(AVCodecContext*)>& AConfigure,
                      std::function<void(const AVPacket*)> ADecoding);
  TFirstPictureProbe::TVerdict Feed(const AVPacket* APacket) override;
  TFirstPictureProbe::TVerdict Verdict() const override { return FProbe.Verdict(); }
  TFirstPictureProbe::TVerdict Foresee(const AVPacket* APacket) override { return FProbe.Foresee(APacket); }
  void Restart() override { FProbe.Restart(); }
  bool CanHandOver() const override { return FProbe.CanHandOver(); }
  // The decoder, with the picture it showed first, for the video thread; nil when it
  // cannot be taken over.
  std::unique_ptr<TVideoHandover> TakeHandover();

 private:
  TFirstPictureProbe FProbe;
  std::function<void(const AVPacket*)> FDecoding;
};

}  // namespace vantrel::media

// Where a time seek of the player lands. The pictures are decoded from a key picture whose
// first picture shown lies at or before the target; a landing after that is sought again
// further back. Where the demuxer finds times by reading the file (the MPEG streams, which
// have no index), the seeks go by the sound's times: the sound runs through the whole file,
// while the pictures may pause, end early or lie away from their time. A landing that finds
// only sound far past its target then searches the bytes before it for the last pictures
// that come before the target, and lands on those.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "media/FFFirstPicture.h"
#include "media/FFSeekLanding.h"
#include "media/FFmpeg.h"

struct AVPacket;

namespace vantrel::media {

// What a landing reads and how it moves: the player's demuxer, or packets made by a test.
class TLandingInput {
 public:
  virtual ~TLandingInput() = default;
  // The next packet into APacket: 0, or a negative FFmpeg code at the input's end or on a
  // failure (AVERROR(EAGAIN): none yet at a live input's momentary end, asked again).
  virtual int Read(AVPacket* APacket) = 0;
  // Reading goes on at or before ATime (microseconds of the file's clock) by the times of
  // stream AIndex (-1: the demuxer's choice); false when the seek failed.
  virtual bool SeekTime(Integer AIndex, Int64 ATime) = 0;
  // Reading goes on at byte APos of the file; false when the seek failed.
  virtual bool SeekByte(Int64 APos) = 0;
  // The byte reading has come to; the file's size (-1: unknown).
  virtual Int64 BytePosition() = 0;
  virtual Int64 ByteSize() = 0;
  // Another seek was asked for, or the file closes: the landing ends where it is.
  virtual bool Cancelled() = 0;
  // A packet's time in microseconds of the file's clock: its decoding time, or with
  // AShown the time it is shown, each the other when it has only one; nullopt: none.
  virtual std::optional<Int64> PacketTime(const AVPacket* APacket, bool AShown) const = 0;
  // The packets of stream AIndex decoded after AAfter (microseconds) that the demuxer still
  // holds back, the last one read having begun at byte AFrom (an MPEG stream's demuxer
  // completes a packet of pictures only when the stream's next one begins, or at the
  // input's end), each as an own packet; reading goes on where it stood. Empty where none
  // are held back.
  virtual std::vector<TPacketPtr> HeldBack(Integer AIndex, Int64 AFrom, Int64 AAfter) = 0;
  // The byte from which on the file's index places no packet of stream AIndex decoded at or
  // before ATime (microseconds); nullopt where the index tells none.
  virtual std::optional<Int64> IndexedBefore(Integer /*AIndex*/, Int64 /*ATime*/) { return std::nullopt; }
  // A byte at or after the one a seek to ATime (microseconds) by any stream lands at, where
  // the demuxer goes back to the earliest of its streams' places at that time and reads the
  // file in order from there; nullopt where that is not known.
  virtual std::optional<Int64> SeekLandsBy(Int64 /*ATime*/) { return std::nullopt; }
};

// The first picture a decoder shows from a landing (TFirstPictureProbe in the player).
class TLandingJudge {
 public:
  virtual ~TLandingJudge() = default;
  // A packet of the pictures from the landing's key picture on; nil: no more come.
  virtual TFirstPictureProbe::TVerdict Feed(const AVPacket* APacket) = 0;
  virtual TFirstPictureProbe::TVerdict Verdict() const = 0;
  // What the stream's headers tell before the packets are fed (TFirstPictureProbe::
  // Foresee); fpUnjudged: nothing, the packets are fed.
  virtual TFirstPictureProbe::TVerdict Foresee(const AVPacket* /*APacket*/) { return TFirstPictureProbe::fpUnjudged; }
  // Judges a new landing from its first packet.
  virtual void Restart() = 0;
  // The decoder goes on from the packets fed: the video decoder can take it over.
  virtual bool CanHandOver() const = 0;
};
// Makes the judge of a landing whose first picture shown must lie at or before ATarget
// (microseconds of the file's clock).
using TLandingJudgeFactory = std::function<std::unique_ptr<TLandingJudge>(Int64 ATarget)>;

// The streams a landing reads.
struct TLandingStreams {
  Integer Pictures = -1;          // the stream landed on
  TAVRational PictureTicks{1, 1};  // its time base
  Int64 Origin = 0;               // where its pictures start (microseconds of the file's clock)
  // The sound whose times the seeks go by, -1 none (the demuxer's own choice then).
  Integer Sound = -1;
  // The demuxer finds places by reading the file (no index): a landing may search its bytes.
  bool Unindexed = false;
  // Where the file states that the pictures end (microseconds), nullopt: it does not.
  std::optional<Int64> PicturesEnd;
};

// One packet a landing read, to be queued after the seek's flush mark.
struct TLandedPacket {
  TPacketPtr Packet;
  // Decoded by the judge's decoder already: queued only when the judge is not taken over.
  bool Judged = false;
  // Taken from what the demuxer held back: it gives it again once its stream goes on.
  bool HeldBack = false;
};

class TPlayerLanding {
 public:
  enum TOutcome {
    loStood,     // Packets() hold what to decode from there
    loCancelled  // another seek was asked for, or the file closes
  };

  TPlayerLanding(TLandingInput& AInput, const TLandingStreams& AStreams, TLandingJudgeFactory AJudges);
  TPlayerLanding(const TPlayerLanding&) = delete;
  TPlayerLanding& operator=(const TPlayerLanding&) = delete;

  // Where the first seek for ATarget (microseconds of the file's clock) goes: the stream
  // whose times it goes by (-1: the demuxer's own choice) and the time.
  struct TFirstSeek {
    Integer Index = -1;
    Int64 Time = 0;
  };
  TFirstSeek FirstSeek(Int64 ATarget) const;
  // After the first seek went as FirstSeek said: reads on to the pictures' key picture,
  // seeking again further back while the first picture shown from there comes after the
  // target, and keeps the packets from there.
  TOutcome Land(Int64 ATarget);
  // The packets read from the landing on, in order.
  std::vector<TLandedPacket>& Packets() { return F.Held; }
  // The judge of the landing that stood, when its decoder can be taken over (the packets
  // marked Judged are decoded then); nil otherwise.
  std::unique_ptr<TLandingJudge> TakeJudge();
  // The landing stood on pictures found by searching the bytes before the target.
  bool StoodOnSearch() const { return F.FoundBySearch; }
  // Where it did: the byte from which on no picture before the target lies (the search
  // ends on a span it does not probe, which may hold more pictures before the target, and
  // a pause of them); nullopt when the landing stood elsewhere, or when the search began
  // where the sound had not yet passed the target.
  std::optional<Int64> SearchedTo() const { return F.FoundBySearch ? F.SearchedTo : std::nullopt; }

 private:
  // What reading one packet did to the landing.
  enum TStep {
    lsRead,   // read on
    lsLate,   // no picture at or before the target comes from here: seek further back
    lsStood,  // the landing stands
    lsMoved   // sought elsewhere: read on from there
  };
  struct TRecord {
    Int64 Target = 0;     // the seek's target
    TSeekLanding Keys;    // judged at the target, or at the last pictures found before it
    std::unique_ptr<TLandingJudge> Judge;
    std::vector<TLandedPacket> Held;
    // The pictures in Held the judge foresaw by their headers and has not been fed yet.
    std::vector<size_t> Unfed;
    bool PictureSeen = false;            // since the last seek
    std::optional<Int64> FirstPicture;   // the decoding time of the first picture read since
    // The first picture read from the landing a step back by time left: the same one first
    // again tells that the step landed where the pictures pause.
    std::optional<Int64> FirstBeforeStep;
    std::optional<Int64> LastPicture;    // the decoding time of the last picture read since
    std::optional<Int64> LastPicturePos;  // and where it was read
    bool HeldBackRead = false;           // the held-back pictures were read since
    std::optional<Int64> KeyTime;        // the decoding time of the key picture landed on since
    // The key pictures whose first picture shown came after the target (decoding times).
    std::vector<Int64> LateKeys;
    bool Searched = false;               // the bytes before the target were searched
    bool FoundBySearch = false;          // and the pictures landed on were found there
    std::optional<Int64> SearchedTo;     // the upper end of the span it ended on
    // The search found no picture before the target from the file's first byte on, in a
    // span small enough to be read whole: the next step back goes to the first byte.
    bool NoneFromFirstByte = false;
    // The landing reads from the byte where the search found pictures at or before the
    // target, the first of them decoded at this time: late from there, it seeks by it.
    std::optional<Int64> ProbedAt;
  };

  Int64 JudgedAt(Int64 ATarget) const;
  TStep ReadStep();
  TStep PicturePacket(TPacketPtr APacket, bool AHeldBack = false);
  TStep OtherPacket(TPacketPtr APacket);
  TStep InputEnded();
  // The judge's verdict on the pictures Unfed: from their headers while they tell, else
  // by feeding them (ADone: no more come); a landing late by it is marked so.
  TStep Judge(bool ADone);
  // No more pictures come to the judge: the pictures its decoder holds judge the landing.
  TStep JudgeWhatIsHeld();
  // The pictures paused while the landing waited for them: the ones the demuxer holds
  // back are read (their verdict), else what the decoder holds judges the landing.
  TStep PicturesPaused();
  // The landing stands on the pictures' first key picture.
  bool OnFirstKey() const;
  // Seeks further back; false when no seek is left (the landing stands as it is).
  bool StepBack();
  // Only sound far past the target at ASoundTime: searches the bytes from the file's start
  // to here for the last pictures before the target and lands on them; false when none
  // were found.
  bool SearchPicturesBefore(Int64 ASoundTime);
  // The last picture's decoding time found at or before AJudgedAt by probing the bytes
  // between the first one and AHere, nullopt when none.
  // AFrom: where the probe that found it began. AEnd: the upper end of the last span, where
  // the probe found none before the target; 0 when none was found from the file's first
  // byte on.
  std::optional<Int64> ProbeBytesBefore(Int64 AHere, Int64 AJudgedAt, Int64& AFrom, Int64& AEnd);
  // What a probe where the input stands finds: the decoding time of the first picture read
  // there, nullopt when only sound comes for longer than the pictures can lag (or the input
  // ends).
  std::optional<Int64> FirstPictureHere();
  // Judging starts anew from where the input stands, for pictures at or before AJudgedAt.
  void Restart(Int64 AJudgedAt);
  void ForgetRead();

  TLandingInput& FInput;
  const TLandingStreams FStreams;
  const TLandingJudgeFactory FJudges;
  TRecord F;
};

}  // namespace vantrel::media

// How the pictures the read thread reads stand against the sound read with them. Where
// they pause (the sound runs on past the last one), the read-ahead waits for no picture
// packets, the demuxer gives up the pictures it still holds back, and where the file says
// that the pictures go on further, the rest of them is looked for at the file's end (an
// encoder writes its last pictures there when the sound outlasts them). A pause of any
// length is no end: the pictures end only where the file says they do, or at the input's
// end. After a seek the pictures are followed up to its target: where the target lies in a
// pause of the pictures or past their end, the last picture before it stands for it, and
// reading goes on at the target.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "media/FFPlay_Landing.h"

namespace vantrel::media {

class TPicturesFollow {
 public:
  explicit TPicturesFollow(TLandingInput& AInput) : FInput(AInput) {}
  TPicturesFollow(const TPicturesFollow&) = delete;
  TPicturesFollow& operator=(const TPicturesFollow&) = delete;

  // AStreams.Sound: the stream whose times tell where the pictures pause (-1: none is
  // read); APictureDuration: a picture's nominal duration (microseconds); AStreamCount: the
  // file's streams.
  struct TSetup {
    TLandingStreams Streams;
    Int64 PictureDuration = 40000;
    Integer StreamCount = 0;
  };
  // Follows what is read from a seek to ATarget on (microseconds of the file's clock;
  // nullopt: from a byte seek or an opening at the start, nothing to follow up to).
  // ASearchedTo: the landing found the pictures it stood on by searching the bytes before
  // the target; from this byte on no others before the target lie. Without it, the file's
  // index may tell such a byte (where the first picture after the target begins).
  void Start(const TSetup& ASetup, std::optional<Int64> ATarget, std::optional<Int64> ASearchedTo = std::nullopt);
  // The seek's target still lies ahead of the pictures read.
  bool Following() const { return F.Target.has_value(); }
  // Nothing is followed: no seek's target lies ahead, and nothing read is to be read again
  // or was taken ahead. Packets then go on their queues as read.
  bool Settled() const;
  // The pictures pause in what was read: the read-ahead waits for no picture packets.
  bool Paused() const;

  // What becomes of a packet read.
  enum TVerdict {
    fvQueue,           // queued
    fvDrop,            // read again: it was taken from the demuxer or the file's end before
    fvQueueThenPause,  // queued, then the pictures pause (or the sound passed the target in a
                       // pause): Pause(nil)
    fvDropThenPause,   // dropped (sound well before the seek's target), then the pictures pause
    fvPauseWith        // a picture after a pause that holds the seek's target: Pause(it)
  };
  TVerdict Note(const AVPacket* APacket);
  // A picture taken from what the demuxer held back: reading gives it again later.
  void ReadAgainLater(const AVPacket* APacket);
  // Follows the packets a landing read, in order: each goes to AFollow, but those the
  // decoder the video thread takes over decoded already (AHandedOver), which are only
  // noted. Where following one moves reading elsewhere, the rest comes again from there:
  // it is not followed, and of it what was decoded already is dropped when read again.
  void FollowLanded(std::vector<TLandedPacket>& ALanded, bool AHandedOver,
                    const std::function<void(TPacketPtr)>& AFollow);

  // What to queue at a pause of the pictures, in order.
  struct TPause {
    enum TKind {
      pkPause,         // a pause in the pictures
      pkBeforeTarget,  // the seek's target lies in it: the last picture before it stands for it
      pkEnded          // the pictures ended where the file says
    };
    std::vector<TPacketPtr> Pictures;  // first: the pictures before the pause not read yet
    TKind Kind = pkPause;              // then its mark
    std::vector<TPacketPtr> After;     // then: the pictures after it read already
    bool SoughtOn = false;             // reading went on at the seek's target
  };
  // APicture: the packet of pictures after the pause that told it (nil: the sound did).
  // Only the first call of a pause reads what it holds; a later one (the sound passed the
  // target) only tells its mark.
  TPause Pause(TPacketPtr APicture);
  // Pictures after the pause read before reading went on at the target: they go on the
  // queue before the next picture read.
  std::vector<TPacketPtr> TakeAhead() {
    std::vector<TPacketPtr> Ahead;
    Ahead.swap(F.Ahead);
    return Ahead;
  }
  bool HasAhead() const { return !F.Ahead.empty(); }

 private:
  struct TRecord {
    TSetup Setup;
    std::optional<Int64> Target;
    std::optional<Int64> LastPicture;     // the decoding time of the last picture read
    std::optional<Int64> LastPicturePos;  // where it began
    std::optional<Int64> LastShown;       // the latest time shown of the pictures read
    std::optional<Int64> LastSound;       // the time of the last sound read
    std::optional<Int64> FirstSound;      // and of the first one read since the landing
    // From this byte on no pictures lie before the target (a search, or the index, told).
    std::optional<Int64> SearchedTo;
    bool SearchPassed = false;            // and reading has come to it
    // Sound before this is dropped: reading goes on towards a seek's target through a pause.
    std::optional<Int64> SoundFrom;
    bool PauseRead = false;               // the pause since the last picture was read for its pictures
    bool PicturesTimed = false;           // a picture packet read had a presentation time of its own
    // The last picture packet read had none, in a stream whose pictures have theirs: its
    // time is the next picture packet's decoding time.
    bool LastPictureUntimed = false;
    // Reading went back to where it stood: the demuxer holds back the last pictures anew.
    bool HoldsAgain = false;
    // Where reading stood when what the demuxer holds back was last read again.
    std::optional<Int64> HeldBackTo;
    // Per stream: packets decoded up to this time are read again (reading went back to
    // where it stood before the file's end was read).
    std::vector<std::optional<Int64>> ReadAgainTo;
    // Decoding times of pictures taken from the demuxer or the file's end, read again later.
    std::vector<Int64> Taken;
    std::vector<TPacketPtr> Ahead;
    std::vector<std::optional<Int64>> LastRead;  // per stream: the last decoding time read
    int Moves = 0;                                // times reading was moved elsewhere
  };

  // A picture goes on the queue: where the pictures stand moves on.
  void TakePicture(const AVPacket* APacket);
  // A picture after a pause that holds the target (it comes far after the last one).
  bool AfterPauseOverTarget(std::optional<Int64> ADecoded) const;
  // Sorts a picture taken at a pause into APause.
  void KeepPicture(TPause& APause, TPacketPtr APacket);
  bool EndReached() const;
  // The sound read has passed the target far enough to tell that no picture before it comes.
  bool SoundPassedTarget() const;
  // Whether all the sound read since the landing lies far past ATarget: the sound there lies
  // elsewhere in the file.
  bool SoundApartFrom(Int64 ATarget) const;
  // The seek's target lies in the pause: no picture before it comes any more.
  bool PauseHoldsTarget(const TPause& APause) const;
  // The rest of the pictures at the file's end, when they go on from the last one read;
  // reading stands at the file's end then.
  std::vector<TPacketPtr> ReadFileEnd(bool& ARead);
  // Reading goes back to where it stood before the file's end was read.
  void ReadOnWhereItStood();

  TLandingInput& FInput;
  TRecord F;
};

}  // namespace vantrel::media

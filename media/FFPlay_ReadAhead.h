// How far the read thread has read ahead of the clock. A paused player consumes nothing:
// once what Play needs to start is queued, reading on only fills memory and reads the disk
// for nothing (past the last picture of a long recording, up to the queues' whole limit).
// So while paused, reading stops where it has gone a short window of time past the
// position; Play resumes it at once, and reading outpaces playing. A sound stream that is
// read but not played (no sound device) is taken off at the clock's pace, so that it
// counts towards the queues' limit as the played sound would.
#pragma once

#include <deque>
#include <optional>

#include "platform/win/WinTypes.h"

namespace vantrel::media {

class TReadAhead {
 public:
  // How far past the position a paused read goes (microseconds): the sound and the
  // pictures that Play needs in its first moment; Play resumes reading at once, and reading
  // outpaces playing. A seek or an opening still waiting for its picture reads on whatever
  // the window (ReadThreadLoop). Each second more is read at every paused seek for nothing:
  // 190 KB of PCM sound (a MOV slideshow and an AVI whose pictures end before their sound,
  // both with PCM, read more than 2 MiB beyond their pictures' packets with 3 s).
  static constexpr Int64 PausedWindow = 1000000;

  // Reading starts again at a seek or an opening: nothing read counts.
  void Restart();
  // A packet read at ATime (microseconds of the file's clock; nullopt: none told).
  void NoteRead(std::optional<Int64> ATime);
  // A packet of ABytes of the sound that is read but not played, at ATime.
  void NoteUnplayed(std::optional<Int64> ATime, Integer ABytes);
  // The clock stands at AClock (microseconds): what lies before it is consumed.
  void ConsumeTo(Int64 AClock);
  // The bytes of the unplayed sound past the clock.
  Integer UnplayedBytes() const { return FUnplayedBytes; }
  // Paused at AClock, the read went the window past it.
  bool PausedReadEnough(Int64 AClock) const { return FReach && *FReach > AClock + PausedWindow; }

 private:
  struct TPacket {
    Int64 Time;
    Integer Bytes;
  };
  std::optional<Int64> FReach;  // the latest time read since the restart
  std::deque<TPacket> FUnplayed;
  Integer FUnplayedBytes = 0;
};

}  // namespace vantrel::media

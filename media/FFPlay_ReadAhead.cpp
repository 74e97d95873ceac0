// The read-ahead against the clock (see FFPlay_ReadAhead.h).
#include "media/FFPlay_ReadAhead.h"

#include <algorithm>

namespace vantrel::media {

void TReadAhead::Restart() {
  FReach.reset();
  FUnplayed.clear();
  FUnplayedBytes = 0;
}

void TReadAhead::NoteRead(std::optional<Int64> ATime) {
  if (ATime && (!FReach || *ATime > *FReach)) FReach = ATime;
}

void TReadAhead::NoteUnplayed(std::optional<Int64> ATime, Integer ABytes) {
  NoteRead(ATime);
  // A packet without a time is taken off with the one before it.
  const Int64 Time = ATime ? *ATime : FUnplayed.empty() ? 0 : FUnplayed.back().Time;
  FUnplayed.push_back({Time, ABytes});
  FUnplayedBytes += ABytes;
}

void TReadAhead::ConsumeTo(Int64 AClock) {
  while (!FUnplayed.empty() && FUnplayed.front().Time < AClock) {
    FUnplayedBytes -= FUnplayed.front().Bytes;
    FUnplayed.pop_front();
  }
}

}  // namespace vantrel::media

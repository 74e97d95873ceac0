// A play checked in real time, and its second chance. A busy machine moves what a play
// shows against its clock for a moment: a refresh comes late, a picture that came too late
// is left out, the end comes late; and where the clock is the sound SDL's disk writer took,
// a stall of the writer's thread holds that clock back while the player's own sound clock
// runs on by the system clock between the device's calls, so that pictures and the
// position seem early. A fault of the player shows the same way each time it plays the
// same file. So a play whose every fault is one of timing plays once more, and only the
// second play's faults count; a picture that is not the source's, a play that never ends
// or does not start count at once.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vantrel::test {

class TPlayFaults {
 public:
  // A picture, the position or the end off the clock, or a picture left out.
  void OffTime(std::string AWhat) { FAll.push_back(std::move(AWhat)); }
  // A fault no stall makes.
  void Wrong(std::string AWhat) {
    FAll.push_back(std::move(AWhat));
    FTimingOnly = false;
  }
  bool OnlyOffTime() const { return !FAll.empty() && FTimingOnly; }
  const std::vector<std::string>& All() const { return FAll; }

 private:
  std::vector<std::string> FAll;
  bool FTimingOnly = true;
};

// Plays by APlay (each call a whole play, returning what it got wrong); when all it got
// wrong is off time, plays once more and returns that play's faults instead.
inline TPlayFaults PlayedOnceMoreIfOffTime(const std::function<TPlayFaults()>& APlay) {
  TPlayFaults First = APlay();
  if (!First.OnlyOffTime()) return First;
  std::printf("[ note ] off time on the first play, played once more:");
  for (const std::string& F : First.All()) std::printf(" %s;", F.c_str());
  std::printf("\n");
  return APlay();
}

}  // namespace vantrel::test

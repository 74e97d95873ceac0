// A play checked in real time, and its second chance. A busy machine only delays the
// player: it shows a picture late, drops one that came too late, keeps the position behind
// the clock or ends late, for a moment, once. A fault of the player shows the same way each
// time it plays the same file. So a play whose every fault is of that late kind plays once
// more, and only the second play's faults count; a picture shown early or out of its
// order, a position ahead of the clock or an early end count at once.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vantrel::test {

class TPlayFaults {
 public:
  // A fault a stall of a busy machine could make.
  void Late(std::string AWhat) { FAll.push_back(std::move(AWhat)); }
  // A fault no stall makes.
  void Wrong(std::string AWhat) {
    FAll.push_back(std::move(AWhat));
    FLateOnly = false;
  }
  bool OnlyLate() const { return !FAll.empty() && FLateOnly; }
  const std::vector<std::string>& All() const { return FAll; }

 private:
  std::vector<std::string> FAll;
  bool FLateOnly = true;
};

// Plays by APlay (each call a whole play, returning what it got wrong); when all it got
// wrong is late, plays once more and returns that play's faults instead.
inline TPlayFaults PlayedOnceMoreIfLate(const std::function<TPlayFaults()>& APlay) {
  TPlayFaults First = APlay();
  if (!First.OnlyLate()) return First;
  std::printf("[ note ] late on the first play, played once more:");
  for (const std::string& F : First.All()) std::printf(" %s;", F.c_str());
  std::printf("\n");
  return APlay();
}

}  // namespace vantrel::test

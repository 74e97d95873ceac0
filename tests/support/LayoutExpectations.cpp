#include "tests/support/LayoutExpectations.h"

#include <cstdint>
#include <random>

#include "tests/support/LengthSources.h"
#include "tests/support/TranscodeProbe.h"
#include "tests/support/LayoutSources.h"

namespace vantrel::test {

TLayoutExpect LayoutExpectOf(const std::string& AFile) {
  TLayoutExpect E;
  const std::vector<TNumberedPicture> Pictures = TranscodeNumberedPictures(AFile, LayoutBars);
  E.Source = LayoutSourceOf(AFile);
  E.End = FFProbeLastPacketEnd(AFile);
  if (E.End <= 0) return E;
  for (const TNumberedPicture& P : Pictures)
    if (P.Number < 0) return E;
  for (const TNumberedPicture& P : Pictures) {
    E.Times.push_back(P.Time);
    E.Numbers.push_back(P.Number);
  }
  return E;
}

std::vector<TLayoutTarget> LayoutSeekTargets(const TLayoutExpect& AExpect, const std::string& ASeed) {
  std::vector<TLayoutTarget> Targets{{"Start", 0}};
  const std::vector<double>& T = AExpect.Times;
  if (T.empty()) return Targets;
  // The longest step between two pictures, and the shortest (an ordinary picture's).
  size_t Longest = 0, Shortest = 0;
  for (size_t I = 0; I + 1 < T.size(); ++I) {
    if (T[I + 1] - T[I] > T[Longest + 1] - T[Longest]) Longest = I;
    if (T[I + 1] - T[I] < T[Shortest + 1] - T[Shortest]) Shortest = I;
  }
  if (T.size() > 1) {
    const double Step = T[Longest + 1] - T[Longest];
    if (Step >= 0.5) {
      Targets.push_back({"InStill", T[Longest] + Step / 2});
      Targets.push_back({"JustAfter", T[Longest + 1] + 0.001});
    } else {
      Targets.push_back({"JustAfter", T[T.size() / 2] + 0.001});
    }
    // The ordinary picture nearest the middle of the pictures.
    const double Least = T[Shortest + 1] - T[Shortest];
    size_t Ordinary = Shortest;
    for (size_t I = 0; I + 1 < T.size(); ++I) {
      const auto Off = [&](size_t J) { return J > T.size() / 2 ? J - T.size() / 2 : T.size() / 2 - J; };
      if (T[I + 1] - T[I] <= Least * 1.01 && Off(I) < Off(Ordinary)) Ordinary = I;
    }
    Targets.push_back({"HalfPast", T[Ordinary] + (T[Ordinary + 1] - T[Ordinary]) / 2});
  }
  if (AExpect.End > T.back() + 0.002) Targets.push_back({"PastLast", (T.back() + AExpect.End) / 2});
  // A seed of the case's own: FNV-1a of its name.
  std::uint32_t Seed = 2166136261u;
  for (const char C : ASeed) Seed = (Seed ^ static_cast<unsigned char>(C)) * 16777619u;
  std::mt19937 Random(Seed);
  std::uniform_real_distribution<double> Anywhere(0, AExpect.End);
  Targets.push_back({"Random1", Anywhere(Random)});
  Targets.push_back({"Random2", Anywhere(Random)});
  return Targets;
}

const TLayoutTarget* LayoutTargetNamed(const std::vector<TLayoutTarget>& ATargets, const std::string& AName) {
  for (const TLayoutTarget& T : ATargets)
    if (T.Name == AName) return &T;
  return nullptr;
}

}  // namespace vantrel::test

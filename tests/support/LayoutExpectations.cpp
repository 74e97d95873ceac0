#include "tests/support/LayoutExpectations.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sstream>

#include "tests/support/LayoutSources.h"
#include "tests/support/MadeOnce.h"
#include "tests/support/TranscodeProbe.h"

namespace vantrel::test {

namespace {

// Where every picture packet lies after all the sound, the first 5 s ffprobe and ffmpeg
// read by default hold no picture and leave its format unknown: they read on to the first.
const std::string LeReadOn = " -probesize 100M -analyzeduration 100M ";

}  // namespace

TLayoutExpect LayoutExpectOf(const std::string& AFile) {
  TLayoutExpect E;
  E.Source = LayoutSourceOf(AFile);
  const double Start =
      std::atof(OutputOnce("ffprobe -v error -show_entries format=start_time -of csv=p=0 '" + AFile + "'").c_str());
  // Where the longest stream ends: its last packet's time (the decoding time where the
  // file gives no other, as AVI's pictures) plus its duration.
  std::istringstream Packets(
      OutputOnce("ffprobe -v error -show_entries packet=pts_time,dts_time,duration_time -of csv=p=0 '" + AFile + "'"));
  for (std::string Line; std::getline(Packets, Line);) {
    char Pts[64] = {}, Dts[64] = {}, Duration[64] = {};
    if (std::sscanf(Line.c_str(), "%63[^,],%63[^,],%63s", Pts, Dts, Duration) != 3) continue;
    const char* At = std::strcmp(Pts, "N/A") != 0 ? Pts : Dts;
    if (std::strcmp(At, "N/A") == 0) continue;
    E.End = std::max(E.End, std::atof(At) + (std::strcmp(Duration, "N/A") != 0 ? std::atof(Duration) : 0) - Start);
  }
  // One line a picture, its time or N/A (lines of side data between them hold neither).
  std::vector<double> Times;
  std::istringstream Lines(OutputOnce("ffprobe -v error" + LeReadOn +
                                      "-select_streams v:0 -show_entries frame=best_effort_timestamp_time -of csv=p=0 '" +
                                      AFile + "'"));
  const double Unknown = -1e9;
  for (std::string Line; std::getline(Lines, Line);) {
    char* End = nullptr;
    const double Time = std::strtod(Line.c_str(), &End);
    if (End != Line.c_str())
      Times.push_back(Time - Start);
    else if (Line.rfind("N/A", 0) == 0)
      Times.push_back(Unknown);
  }
  TGreyPictures Grey;
  Grey.Width = LayoutWidth;
  Grey.Height = LayoutHeight;
  const std::string Raw = OutputOnce("ffmpeg -nostdin -v error" + LeReadOn + "-i '" + AFile +
                                     "' -map 0:v:0 -fps_mode passthrough -f rawvideo -pix_fmt gray -");
  const size_t Bytes = size_t(LayoutWidth) * LayoutHeight;
  for (size_t At = 0; At + Bytes <= Raw.size(); At += Bytes)
    Grey.Pictures.emplace_back(Raw.begin() + std::ptrdiff_t(At), Raw.begin() + std::ptrdiff_t(At + Bytes));
  const std::vector<int> Numbers = TranscodeCounterNumbers(Grey, LayoutBars);
  if (E.End <= 0 || Times.empty() || Times.size() != Numbers.size()) return E;
  for (const int N : Numbers)
    if (N < 0) return E;
  // A picture whose time ffprobe cannot tell (MPEG-PS's last) is no picture to expect at a
  // time.
  for (size_t I = 0; I < Times.size(); ++I)
    if (Times[I] != Unknown) {
      E.Times.push_back(Times[I]);
      E.Numbers.push_back(Numbers[I]);
    } else {
      E.Untimed[Numbers[I]] = E.Times.empty() ? 0 : E.Times.back();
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

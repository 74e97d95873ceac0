#include "tests/support/LayoutExpectations.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <map>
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

// A line of ffprobe's compact output: "packet|stream_index=0|pts_time=0.04|...".
struct TLeEntry {
  std::string Section;
  std::map<std::string, std::string> Values;
  std::string Get(const std::string& AKey) const {
    const auto Found = Values.find(AKey);
    return Found == Values.end() ? std::string() : Found->second;
  }
};

TLeEntry LeEntryOf(const std::string& ALine) {
  TLeEntry E;
  std::istringstream Fields(ALine);
  std::getline(Fields, E.Section, '|');
  for (std::string Field; std::getline(Fields, Field, '|');)
    if (const size_t Eq = Field.find('='); Eq != std::string::npos) E.Values[Field.substr(0, Eq)] = Field.substr(Eq + 1);
  return E;
}

// A number ffprobe wrote, or AOtherwise where it wrote none ("N/A", or nothing).
double LeNumber(const std::string& AText, double AOtherwise) {
  char* End = nullptr;
  const double Value = std::strtod(AText.c_str(), &End);
  return End == AText.c_str() ? AOtherwise : Value;
}

}  // namespace

TLayoutExpect LayoutExpectOf(const std::string& AFile) {
  TLayoutExpect E;
  // One reading of the whole file gives every packet, the first video stream's pictures,
  // the streams and the format: each ffprobe costs more to start than to read these
  // sources.
  std::vector<TLeEntry> Entries;
  std::istringstream Lines(OutputOnce(
      "ffprobe -v error" + LeReadOn +
      "-show_entries format=start_time,format_name:stream=index,codec_type,r_frame_rate:packet=stream_index,pts_time,"
      "dts_time,duration_time,size,pos,flags:frame=stream_index,best_effort_timestamp_time -of compact '" +
      AFile + "'"));
  for (std::string Line; std::getline(Lines, Line);)
    if (!Line.empty()) Entries.push_back(LeEntryOf(Line));
  double Start = 0;
  std::string Video, Sound;  // the first video and sound streams' indices
  for (const TLeEntry& En : Entries) {
    if (En.Section == "format") {
      Start = LeNumber(En.Get("start_time"), 0);
      E.Source.Transport = En.Get("format_name").rfind("mpegts", 0) == 0;
      E.Source.Unindexed = En.Get("format_name").rfind("mpeg", 0) == 0;
    } else if (En.Section == "stream" && Sound.empty() && En.Get("codec_type") == "audio") {
      Sound = En.Get("index");
    } else if (En.Section == "stream" && Video.empty() && En.Get("codec_type") == "video") {
      Video = En.Get("index");
      int Num = 0, Den = 0;
      if (std::sscanf(En.Get("r_frame_rate").c_str(), "%d/%d", &Num, &Den) == 2 && Num > 0)
        E.Source.FrameDuration = static_cast<double>(Den) / Num;
    }
  }
  // Each picture's time, or Unknown where ffprobe cannot tell it.
  const double Unknown = -1e9;
  std::vector<double> Times;
  double SoundStart = std::numeric_limits<double>::infinity();
  for (const TLeEntry& En : Entries) {
    // A packet's time is its presentation time, else its decoding time (AVI gives no other).
    const double At = LeNumber(En.Get("pts_time"), LeNumber(En.Get("dts_time"), Unknown));
    if (En.Section == "packet" && At != Unknown) {
      // Where the longest stream ends: its last packet's time plus its duration.
      E.End = std::max(E.End, At + LeNumber(En.Get("duration_time"), 0) - Start);
      if (En.Get("stream_index") == Sound) {
        if (LeNumber(En.Get("pos"), -1) >= 0) E.Source.Sound.emplace_back(At - Start, std::atoll(En.Get("pos").c_str()));
        E.SoundEnd = std::max(E.SoundEnd, At + LeNumber(En.Get("duration_time"), 0) - Start);
        SoundStart = std::min(SoundStart, At - Start);
      }
    }
    if (En.Get("stream_index") != Video) continue;
    if (En.Section == "packet") {
      E.Source.Packets.push_back({At == Unknown ? -1 : At - Start, std::atoll(En.Get("size").c_str()),
                                  LeNumber(En.Get("pos"), -1) < 0 ? -1 : std::atoll(En.Get("pos").c_str()),
                                  En.Get("flags").rfind("K", 0) == 0});
    } else if (En.Section == "frame") {
      const double Time = LeNumber(En.Get("best_effort_timestamp_time"), Unknown);
      Times.push_back(Time == Unknown ? Unknown : Time - Start);
      if (Time != Unknown) E.Source.Times.push_back(Time - Start);
    }
  }
  // The sound also ends where its samples, decoded, run out: a file may time its packets
  // wrongly (an AVI whose AAC was copied gives a second of packets one time).
  if (!Sound.empty() && SoundStart != std::numeric_limits<double>::infinity()) {
    constexpr int Rate = 8000;  // mono 16-bit: two bytes a sample
    const std::string Samples = OutputOnce("ffmpeg -nostdin -v error" + LeReadOn + "-i '" + AFile +
                                           "' -map 0:a:0 -ac 1 -ar " + std::to_string(Rate) + " -f s16le -");
    E.SoundEnd = std::max(E.SoundEnd, SoundStart + double(Samples.size() / 2) / Rate);
    E.End = std::max(E.End, E.SoundEnd);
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

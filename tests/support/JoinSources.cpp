#include "tests/support/JoinSources.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

#include "tests/support/MadeOnce.h"
#include "tests/support/ProbeFixtures.h"

namespace vantrel::test {

namespace {

std::string JoinCounterSource(const std::string& ARate, int ASeconds, const std::string& ASize) {
  return "-f lavfi -i \"color=c=black:size=100x60:rate=" + ARate + ":duration=" + std::to_string(ASeconds) +
         ",format=yuv420p,geq=lum='if(bitand(N\\,pow(2\\,floor(X*10/W)))\\,200\\,60)':cb=128:cr=128,scale=" + ASize +
         ":flags=neighbor\"";
}

std::string JoinBeepSource(double ASeconds) {
  return "-f lavfi -i \"aevalsrc='if(lt(mod(t\\,1)\\,0.05)\\,0.8*sin(2*PI*1000*t)\\,0)':s=48000:d=" +
         std::to_string(ASeconds) + "\"";
}

const std::string JoinFFmpeg = "ffmpeg -nostdin -v error -y ";

std::string JoinMade(const std::string& ACommand, const std::string& AExt) {
  const std::string F = MadeOnce(ACommand, AExt);
  EXPECT_FALSE(F.empty()) << ACommand;
  return F;
}

// The part of AFile from AFrom to ATo (fractions of its length, each brought down to a
// multiple of AUnit bytes).
std::string JoinPart(const std::string& AFile, double AFrom, double ATo, int AUnit, const std::string& AExt) {
  const auto At = [&](double F) {
    if (F >= 1) return std::string("$(stat -c %s '" + AFile + "')");
    return "$(( $(stat -c %s '" + AFile + "') * " + std::to_string(static_cast<int>(F * 1000)) + " / 1000 / " +
           std::to_string(AUnit) + " * " + std::to_string(AUnit) + " ))";
  };
  return JoinMade("f='" + AFile + "'; a=" + At(AFrom) + "; b=" + At(ATo) +
                      "; tail -c +$((a + 1)) \"$f\" | head -c $((b - a)) > {out}",
                  AExt);
}

std::vector<int> JoinNumbersOf(const std::string& AFile) { return TranscodePictureNumbers(AFile, 10); }

}  // namespace

std::vector<TJoinSources> JoinSourceTable() {
  const std::string Pal = JoinMade(JoinFFmpeg + JoinCounterSource("25", 12, "320:240") + " " + JoinBeepSource(12) +
                                       " -target pal-dvd -s 320x240 -aspect 16:9 -g 15 -bf 2 {out}",
                                   ".vob");
  const std::string Ntsc =
      JoinMade(JoinFFmpeg + JoinCounterSource("30000/1001", 10, "320:240") + " " + JoinBeepSource(10) +
                   " -target ntsc-dvd -s 320x240 -aspect 4:3 -g 18 -bf 2 -c:a mp2 -b:a 224k {out}",
               ".vob");
  const std::string Cam = JoinMade(
      JoinFFmpeg + JoinCounterSource("25", 12, "320:240") + " " + JoinBeepSource(12) +
          " -c:v libx264 -preset veryfast -pix_fmt yuv420p -flags +ildct+ilme -x264-params tff=1 -g 12 -c:a ac3 "
          "-ac 6 -f mpegts -mpegts_m2ts_mode 1 {out}",
      ".mts");
  const std::string Mp4 = JoinMade(JoinFFmpeg + JoinCounterSource("25", 4, "640:360") + " " + JoinBeepSource(3.9) +
                                       " -c:v libx264 -preset veryfast -pix_fmt yuv420p -g 25 -c:a aac {out}",
                                   ".mp4");
  const std::string Ts = JoinMade(JoinFFmpeg + JoinCounterSource("25", 3, "320:240") + " " + JoinBeepSource(3) +
                                      " -c:v libx264 -preset veryfast -pix_fmt yuv420p -g 25 -c:a mp2 -f mpegts {out}",
                                  ".ts");
  const std::string Pal1 = JoinPart(Pal, 0, 0.66, 2048, ".vob"), Pal2 = JoinPart(Pal, 0.66, 1, 2048, ".vob");
  const std::string Cam1 = JoinPart(Cam, 0, 0.66, 192, ".mts"), Cam2 = JoinPart(Cam, 0.66, 1, 192, ".mts");
  return {{"pal", {Pal1, Pal2}, true},
          {"ntsc", {JoinPart(Ntsc, 0, 0.75, 2048, ".vob"), JoinPart(Ntsc, 0.75, 1, 2048, ".vob")}, true},
          {"pal3",
           {JoinPart(Pal, 0, 0.66, 2048, ".vob"), JoinPart(Pal, 0.66, 0.83, 2048, ".vob"),
            JoinPart(Pal, 0.83, 1, 2048, ".vob")},
           true},
          {"camcorder", {Cam1, Cam2}, true},
          {"camcorder-reversed", {Cam2, Cam1}, false},
          {"recordings", {Mp4, Ts}, false}};
}

std::string JoinRowTestName(const char* ARow) {
  std::string N = ARow;
  for (char& C : N)
    if (C == '-') C = '_';
  return N;
}

TJoinSources JoinSourcesNamed(const std::string& AName) {
  for (TJoinSources& S : JoinSourceTable())
    if (AName == S.Name) return S;
  ADD_FAILURE() << "no join sources " << AName;
  return {};
}

std::string JoinCatFile(const TJoinSources& ASources) {
  std::string Cmd = "cat";
  for (const std::string& F : ASources.Files) Cmd += " '" + F + "'";
  return JoinMade(Cmd + " > {out}", ASources.Files[0].substr(ASources.Files[0].rfind('.')));
}

std::vector<int> JoinExpectedNumbers(const TJoinSources& ASources) {
  if (ASources.Continuing) return JoinNumbersOf(JoinCatFile(ASources));
  std::vector<int> All;
  for (const std::string& F : ASources.Files) {
    const std::vector<int> N = JoinNumbersOf(F);
    All.insert(All.end(), N.begin(), N.end());
  }
  return All;
}

std::string JoinNumbersDiffer(const std::vector<int>& AGot, const std::vector<int>& AWant) {
  if (AGot == AWant) return {};
  size_t At = 0;
  while (At < AGot.size() && At < AWant.size() && AGot[At] == AWant[At]) ++At;
  const auto Around = [At](const std::vector<int>& V) {
    std::string T;
    for (size_t I = At >= 3 ? At - 3 : 0; I < V.size() && I < At + 12; ++I) T += std::to_string(V[I]) + " ";
    return T;
  };
  return std::to_string(AGot.size()) + " pictures, wanted " + std::to_string(AWant.size()) + "; from picture " +
         std::to_string(At >= 3 ? At - 3 : 0) + ": " + Around(AGot) + "| wanted " + Around(AWant);
}

std::vector<TNumberedPicture> JoinPictures(const std::string& AFile) { return TranscodeNumberedPictures(AFile, 10); }

std::vector<double> JoinBeeps(const std::string& AFile) {
  const double FileStart = std::strtod(FFProbeEntries(AFile, "format=start_time").c_str(), nullptr);
  const double SoundStart = std::strtod(FFProbeEntries(AFile, "stream=start_time", "a:0").c_str(), nullptr);
  const std::string Raw = AnswerAbout(
      AFile, "ffmpeg -nostdin -v error -i '" + AFile + "' -map 0:a:0 -ac 1 -ar 48000 -f s16le -acodec pcm_s16le -");
  std::vector<double> Starts;
  const size_t Count = Raw.size() / 2;
  size_t Quiet = 48000;  // samples since the last loud one
  for (size_t I = 0; I < Count; ++I) {
    int16_t S;
    std::memcpy(&S, Raw.data() + 2 * I, 2);
    if (std::abs(static_cast<int>(S)) > 3000) {
      if (Quiet >= 48000 * 3 / 10) Starts.push_back(SoundStart - FileStart + static_cast<double>(I) / 48000);
      Quiet = 0;
    } else {
      ++Quiet;
    }
  }
  return Starts;
}

double JoinLargestBeepOffset(const std::vector<TNumberedPicture>& APictures, const std::vector<double>& ABeeps,
                             double ARate) {
  // The pictures in runs of one source each (a source's numbers start again at 0 or
  // earlier). A source second's beep is due where the pictures of the half second about
  // its start put that second: the middle of their output time less their source time.
  std::vector<double> Due;
  size_t First = 0;
  for (size_t I = 1; I <= APictures.size(); ++I) {
    if (I < APictures.size() && (APictures[I].Number < 0 || APictures[I].Number >= APictures[I - 1].Number)) continue;
    const int Low = APictures[First].Number, High = APictures[I - 1].Number;
    // Seconds whose beep lies within the run's pictures.
    for (double Second = std::ceil(Low / ARate); Second + 0.1 <= High / ARate; ++Second) {
      std::vector<double> Offsets;
      for (size_t J = First; J < I; ++J) {
        const double Source = APictures[J].Number / ARate;
        if (APictures[J].Number >= 0 && Source >= Second - 0.5 && Source < Second + 0.5)
          Offsets.push_back(APictures[J].Time - Source);
      }
      if (Offsets.size() < 3) continue;
      std::nth_element(Offsets.begin(), Offsets.begin() + static_cast<std::ptrdiff_t>(Offsets.size() / 2),
                       Offsets.end());
      Due.push_back(Offsets[Offsets.size() / 2] + Second);
    }
    First = I;
  }
  const auto Nearest = [](const std::vector<double>& AIn, double AAt) {
    double D = 1;
    for (double V : AIn) D = std::min(D, std::fabs(V - AAt));
    return D;
  };
  double Largest = 0;
  for (double D : Due) Largest = std::max(Largest, Nearest(ABeeps, D));
  // A beep near no due place but within half a second of one is out of step too.
  for (double B : ABeeps)
    if (const double D = Nearest(Due, B); D < 0.5) Largest = std::max(Largest, D);
  return Largest;
}

}  // namespace vantrel::test

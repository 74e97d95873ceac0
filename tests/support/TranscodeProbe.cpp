// ffprobe figures for the transcoder tests.
#include "tests/support/TranscodeProbe.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "tests/support/CommandOutput.h"
#include "tests/support/MadeOnce.h"
#include "tests/support/ProbeFixtures.h"

namespace vantrel::test {

namespace {

std::string Quote(const std::string& S) {
  std::string R = "'";
  for (char C : S) R += C == '\'' ? std::string("'\\''") : std::string(1, C);
  return R + "'";
}

int Count(const std::string& AFile, const std::string& AStream, const char* AOption, const char* AEntry) {
  std::string Out;
  if (!RunCommand("ffprobe -v error " + std::string(AOption) + " -select_streams " + Quote(AStream) +
               " -show_entries stream=" + AEntry + " -of default=noprint_wrappers=1:nokey=1 " + Quote(AFile),
           Out) ||
      Out.empty())
    return -1;
  return std::atoi(Out.c_str());
}

}  // namespace

int TranscodeCountFrames(const std::string& AFile, const std::string& AStream) {
  return Count(AFile, AStream, "-count_frames", "nb_read_frames");
}

int TranscodeCountPackets(const std::string& AFile, const std::string& AStream) {
  return Count(AFile, AStream, "-count_packets", "nb_read_packets");
}

double TranscodeMeanStat(const std::string& AFile, const std::string& AKey) {
  // The movie source reads the file by name: ":" and "," would need escaping there.
  std::string Out;
  if (!RunCommand("ffprobe -v error -f lavfi " + Quote("movie=" + AFile + ",signalstats") +
               " -show_entries frame_tags=lavfi.signalstats." + AKey + " -of default=noprint_wrappers=1:nokey=1",
           Out))
    return -1;
  std::istringstream In(Out);
  double Sum = 0, V;
  int N = 0;
  while (In >> V) {
    Sum += V;
    ++N;
  }
  return N ? Sum / N : -1;
}

std::vector<std::pair<double, double>> TranscodeFrameStats(const std::string& AFile, const std::string& AKey) {
  std::string Out;
  std::vector<std::pair<double, double>> Frames;
  if (!RunCommand("ffprobe -v error -f lavfi " + Quote("movie=" + AFile + ",signalstats") +
               " -show_entries frame=pts_time:frame_tags=lavfi.signalstats." + AKey + " -of csv=p=0",
           Out))
    return Frames;
  std::istringstream In(Out);
  std::string Line;
  while (std::getline(In, Line)) {
    double Time = 0, Value = 0;
    if (std::sscanf(Line.c_str(), "%lf,%lf", &Time, &Value) == 2) Frames.emplace_back(Time, Value);
  }
  return Frames;
}

TGreyPictures TranscodeGreyPictures(const std::string& AFile) {
  TGreyPictures G;
  const std::string Size = AnswerAbout(
      AFile, "ffprobe -v error -select_streams v:0 -show_entries stream=width,height -of csv=p=0:s=x " + Quote(AFile));
  int W = 0, H = 0;
  if (std::sscanf(Size.c_str(), "%dx%d", &W, &H) != 2 || W <= 0 || H <= 0) return G;
  const std::string Raw = AnswerAbout(
      AFile, "ffmpeg -nostdin -v error -i " + Quote(AFile) + " -map 0:v:0 -fps_mode passthrough -f rawvideo -pix_fmt gray -");
  if (Raw.empty()) return G;
  G.Width = W;
  G.Height = H;
  const size_t Picture = static_cast<size_t>(W) * H;
  for (size_t At = 0; At + Picture <= Raw.size(); At += Picture)
    G.Pictures.emplace_back(Raw.begin() + static_cast<std::ptrdiff_t>(At),
                            Raw.begin() + static_cast<std::ptrdiff_t>(At + Picture));
  return G;
}

double TranscodePSNR(const std::vector<unsigned char>& A, const std::vector<unsigned char>& B) {
  if (A.size() != B.size() || A.empty()) return 0;
  double Sum = 0;
  for (size_t I = 0; I < A.size(); ++I) {
    const double D = static_cast<double>(A[I]) - B[I];
    Sum += D * D;
  }
  if (Sum == 0) return 100;
  return 10 * std::log10(255.0 * 255.0 * static_cast<double>(A.size()) / Sum);
}

std::vector<int> TranscodeCounterNumbers(const TGreyPictures& APictures, int ABars) {
  std::vector<int> Numbers;
  const int W = APictures.Width, H = APictures.Height;
  for (const auto& Picture : APictures.Pictures) {
    // The middle row: the bars are 60 or 200, black padding about 16.
    const unsigned char* Row = Picture.data() + static_cast<size_t>(H / 2) * W;
    int Left = 0, Right = W;
    while (Left < W && Row[Left] < 38) ++Left;
    while (Right > Left && Row[Right - 1] < 38) --Right;
    if (Right - Left < ABars) {
      Numbers.push_back(-1);
      continue;
    }
    int N = 0;
    for (int Bit = 0; Bit < ABars; ++Bit)
      if (Row[Left + static_cast<int>((Right - Left) * (Bit + 0.5) / ABars)] > 130) N |= 1 << Bit;
    Numbers.push_back(N);
  }
  return Numbers;
}

std::vector<int> TranscodePictureNumbers(const std::string& AFile, int ABars) {
  return TranscodeCounterNumbers(TranscodeGreyPictures(AFile), ABars);
}

std::vector<double> TranscodePictureTimes(const std::string& AFile) {
  const double FileStart = std::strtod(FFProbeEntries(AFile, "format=start_time").c_str(), nullptr);
  std::istringstream In(FFProbeEntries(AFile, "frame=best_effort_timestamp_time", "v:0"));
  std::vector<double> Times;
  double Time;
  while (In >> Time) Times.push_back(Time - FileStart);
  return Times;
}

std::vector<TNumberedPicture> TranscodeNumberedPictures(const std::string& AFile, int ABars) {
  const auto Times = TranscodePictureTimes(AFile);
  const auto Numbers = TranscodePictureNumbers(AFile, ABars);
  std::vector<TNumberedPicture> Pictures;
  for (size_t I = 0; I < Times.size() && I < Numbers.size(); ++I) Pictures.push_back({Times[I], Numbers[I]});
  return Pictures;
}

}  // namespace vantrel::test

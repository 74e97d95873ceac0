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

// The pictures of the first video stream as grey, whole (AMiddleRow false) or only their
// middle row (a picture one row high), from one ffmpeg run: ffmpeg crops them, so that a
// long file's pictures never pass through the pipe and the memory whole when only the bars
// are read, and writes each as a PGM image, whose header gives its size. A picture of
// another size than the first ends the list.
TGreyPictures GreyPictures(const std::string& AFile, bool AMiddleRow) {
  TGreyPictures G;
  const std::string Crop = AMiddleRow ? " -vf " + Quote("format=gray,crop=iw:1:0:trunc(ih/2)") : std::string();
  const std::string Images = AnswerAbout(AFile, "ffmpeg -nostdin -v error -i " + Quote(AFile) +
                                                    " -map 0:v:0 -fps_mode passthrough" + Crop +
                                                    " -pix_fmt gray -c:v pgm -f image2pipe -");
  size_t At = 0;
  while (At < Images.size()) {
    // "P5", the width, the height and the largest value, each after white space, and one
    // white space character before the pixels. Read from a copy of the header's bytes:
    // sscanf on the images themselves would look for their end first, every picture.
    const std::string Head = Images.substr(At, 64);
    int W = 0, H = 0, Max = 0, Header = 0;
    if (std::sscanf(Head.c_str(), "P5 %d %d %d%n", &W, &H, &Max, &Header) != 3 || W <= 0 || H <= 0 || Max != 255)
      break;
    const size_t Pixels = At + static_cast<size_t>(Header) + 1, Picture = static_cast<size_t>(W) * H;
    if (Pixels + Picture > Images.size()) break;
    if (G.Pictures.empty()) {
      G.Width = W;
      G.Height = H;
    } else if (W != G.Width || H != G.Height) {
      break;
    }
    G.Pictures.emplace_back(Images.begin() + static_cast<std::ptrdiff_t>(Pixels),
                            Images.begin() + static_cast<std::ptrdiff_t>(Pixels + Picture));
    At = Pixels + Picture;
  }
  return G;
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

TGreyPictures TranscodeGreyPictures(const std::string& AFile) { return GreyPictures(AFile, false); }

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
  return TranscodeCounterNumbers(GreyPictures(AFile, true), ABars);
}

std::vector<double> TranscodePictureTimes(const std::string& AFile) {
  // One ffprobe run: a "frame,<time>" line for each picture, then "format,<start>". The
  // times end at the first picture without one.
  std::istringstream In(AnswerAbout(AFile, "ffprobe -v error -select_streams v:0 -show_entries "
                                           "frame=best_effort_timestamp_time:format=start_time -of csv " +
                                               Quote(AFile)));
  std::vector<double> Times;
  double FileStart = 0;
  bool TimesEnded = false;
  std::string Line;
  while (std::getline(In, Line)) {
    const size_t Comma = Line.find(',');
    if (Comma == std::string::npos) continue;
    const std::string Section = Line.substr(0, Comma);
    const char* Value = Line.c_str() + Comma + 1;
    char* End = nullptr;
    const double Time = std::strtod(Value, &End);
    if (Section == "format") {
      FileStart = End == Value ? 0 : Time;
    } else if (Section == "frame" && !TimesEnded) {
      if (End == Value)
        TimesEnded = true;
      else
        Times.push_back(Time);
    }
  }
  for (double& T : Times) T -= FileStart;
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

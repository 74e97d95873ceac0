// What Debian's ffprobe counts and measures in a converted file, for the transcoder tests.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace vantrel::test {

// Frames ffprobe decodes from the selected stream ("v:0"); -1 when ffprobe fails.
int TranscodeCountFrames(const std::string& AFile, const std::string& AStream = "v:0");
// Packets of the selected stream; -1 when ffprobe fails.
int TranscodeCountPackets(const std::string& AFile, const std::string& AStream);
// The mean over all pictures of the first video stream of one figure of the signalstats
// filter ("YAVG" the mean luma, "SATAVG" the mean saturation); -1 when ffprobe fails.
double TranscodeMeanStat(const std::string& AFile, const std::string& AKey);
// The time (seconds) and one signalstats figure of each picture of the first video
// stream, in order; empty when ffprobe fails.
std::vector<std::pair<double, double>> TranscodeFrameStats(const std::string& AFile, const std::string& AKey);
// The pictures of the first video stream as 8-bit grey (their luma), each decoded picture
// once, in order; empty when ffmpeg fails.
struct TGreyPictures {
  int Width = 0, Height = 0;
  std::vector<std::vector<unsigned char>> Pictures;
};
TGreyPictures TranscodeGreyPictures(const std::string& AFile);
// The peak signal-to-noise ratio (dB) of one grey picture against another of its size;
// 100 for equal pictures.
double TranscodePSNR(const std::vector<unsigned char>& A, const std::vector<unsigned char>& B);
// The numbers pictures carry in ABars upright bars (the "counter" fixtures: bar b, from the
// left, light when bit b is set), in order; black bars added around a picture are skipped,
// and a picture without bars reads -1.
std::vector<int> TranscodeCounterNumbers(const TGreyPictures& APictures, int ABars = 8);
// The same, read from the pictures of the first video stream of a file. Empty when ffmpeg
// fails.
std::vector<int> TranscodePictureNumbers(const std::string& AFile, int ABars = 8);
// The pictures of a "counter" file, each with its time (seconds from the file's start, as
// ffprobe reads it) and the number it carries, in order.
struct TNumberedPicture {
  double Time;
  int Number;
};
std::vector<TNumberedPicture> TranscodeNumberedPictures(const std::string& AFile, int ABars = 8);
// The times (seconds from the file's start, as ffprobe reads them) of the pictures of the
// first video stream, in order.
std::vector<double> TranscodePictureTimes(const std::string& AFile);

}  // namespace vantrel::test

// Files that state no length, the bytes a process has read, and ffprobe's last packet.
#include "tests/support/LengthSources.h"

#include <cstdlib>
#include <fstream>

#include "tests/support/MadeOnce.h"
#include "tests/support/ProbeFixtures.h"

namespace vantrel::test {

namespace {

const std::string LsFfmpeg = "ffmpeg -nostdin -hide_banner -loglevel error -y ";

// Ten seconds of 1280 x 720 pictures at 15 Mbit/s (about 19 MB) and a tone.
std::string HighRateClip() {
  return MadeOnce(LsFfmpeg +
                      "-f lavfi -i testsrc2=size=1280x720:rate=30:duration=10 "
                      "-f lavfi -i sine=frequency=440:sample_rate=48000:duration=10 "
                      "-c:v libx264 -preset ultrafast -b:v 15M -pix_fmt yuv420p -c:a aac {out}",
                  ".mp4");
}

}  // namespace

std::string PipedLongMatroska() {
  const std::string Clip = HighRateClip();
  if (Clip.empty()) return Clip;
  // "-stream_loop 2" counts the repeats after the first pass: 3 x 10 = 30 s. ffmpeg cannot seek
  // back in "-", so the muxer never returns to its header to fill in the duration.
  return MadeOnce(LsFfmpeg + "-stream_loop 2 -i '" + Clip + "' -c copy -map_metadata -1 -f matroska - > {out}",
                  ".mkv");
}

std::string LongRawH264() {
  const std::string Clip = HighRateClip();
  if (Clip.empty()) return Clip;
  return MadeOnce(LsFfmpeg + "-stream_loop 2 -i '" + Clip + "' -map 0:v -c copy -f h264 {out}",
                  ".h264");
}

std::string StreamedShortWebm() {
  return MadeOnce(LsFfmpeg +
                      "-f lavfi -i testsrc=size=320x240:rate=25:duration=3 "
                      "-f lavfi -i sine=frequency=440:sample_rate=48000:duration=3 "
                      "-c:v libvpx -b:v 300k -deadline realtime -c:a libopus -f webm - > {out}",
                  ".webm");
}

std::string ZeroTailedWebm() {
  const std::string Webm = StreamedShortWebm();
  if (Webm.empty()) return Webm;
  // MadeOnce shares the recording between tests, so a copy is lengthened; "+" adds to its size
  // instead of setting it.
  return MadeOnce("cp '" + Webm + "' {out} && truncate -s +80M {out}", ".webm");
}

long long ProcessBytesRead() {
  std::ifstream In("/proc/self/io");
  std::string Key;
  long long Value = 0;
  // Reads name and number pairs up to the wanted one; if the file does not open, the loop never
  // runs and -1 is returned.
  while (In >> Key >> Value)
    if (Key == "rchar:") return Value;
  return -1;
}

double FFProbeLastPacketEnd(const std::string& AFile) {
  // Packets are listed in stored order, which can differ from time order, so awk keeps the largest
  // end instead of the last one. Packets without a time are skipped.
  const std::string End = OutputOnce("ffprobe -v error -show_entries packet=pts_time,duration_time -of csv=p=0 '" +
                                     AFile + "' | awk -F, '$1 != \"N/A\" {e = $1 + $2; if (e > m) m = e} END {printf \"%.6f\", m}'");
  const std::string Start = FirstFFProbeEntry(AFile, "format=start_time");
  if (End.empty()) return -1;
  // Packet times count from the container's own origin: an end of 11.4 with a start of 1.4 gives
  // 10. An unknown start counts as 0.
  return std::atof(End.c_str()) - (Start.empty() || Start == "N/A" ? 0 : std::atof(Start.c_str()));
}

}  // namespace vantrel::test

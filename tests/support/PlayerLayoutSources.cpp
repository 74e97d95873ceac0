#include "tests/support/PlayerLayoutSources.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <utility>

#include "tests/support/MadeOnce.h"

namespace vantrel::test {

namespace {

const std::string PlFFmpeg = "ffmpeg -nostdin -loglevel error -y ";
const std::string PlTone = "-f lavfi -i sine=frequency=440:sample_rate=48000:duration=";

// Pictures at ARate a second for ASeconds whose picture n carries n in ABars bars, made at
// 100x60 and scaled to ASize ("320:240") without blending the bars' edges.
std::string PlNumbered(const std::string& ARate, int ASeconds, const std::string& ASize, int ABars) {
  return "-f lavfi -i \"color=c=black:size=100x60:rate=" + ARate + ":duration=" + std::to_string(ASeconds) +
         ",format=yuv420p,geq=lum='if(bitand(N\\,pow(2\\,floor(X*" + std::to_string(ABars) +
         "/W)))\\,200\\,60)':cb=128:cr=128,scale=" + ASize + ":flags=neighbor\" ";
}

// A 50 ms beep at 1 kHz at each whole second, silence between.
std::string PlBeeps(int ASeconds) {
  return "-f lavfi -i \"aevalsrc='if(lt(mod(t\\,1)\\,0.05)\\,0.8*sin(2*PI*1000*t)\\,0)':s=48000:d=" +
         std::to_string(ASeconds) + "\" ";
}

// The bytes a packet takes in the file: in a transport stream its payload takes 184 bytes
// of each 188-byte packet, and its header and the stuffing of its last one at most one more.
long long PlFileBytes(const TLayoutSource& ASource, const TLayoutPacket& APacket) {
  return ASource.Transport ? APacket.Size * 188 / 184 + 188 : APacket.Size;
}

// The first and the last (included) of the packets a decoder takes to show the picture at
// APictureTime.
std::pair<size_t, size_t> PlNeeded(const TLayoutSource& ASource, double APictureTime, double ARecovery) {
  const std::vector<TLayoutPacket>& P = ASource.Packets;
  size_t Last = 0;
  for (size_t I = 0; I < P.size(); ++I)
    if (P[I].Time >= 0 && P[I].Time <= APictureTime + 0.0005) Last = I;
  size_t First = 0;
  for (size_t I = 0; I <= Last && I < P.size(); ++I)
    if (P[I].Key && P[I].Time >= 0 && P[I].Time <= APictureTime - ARecovery + 0.0005) First = I;
  return {First, std::min(Last + 4, P.empty() ? 0 : P.size() - 1)};
}

std::string PlCopied(const std::string& AFrom, const std::string& AOptions, const std::string& AExt) {
  return AFrom.empty() ? AFrom : MadeOnce(PlFFmpeg + "-i '" + AFrom + "' " + AOptions + " {out}", AExt);
}

}  // namespace

std::string LayoutScreenRecordingWithStill() {
  return MadeOnce(PlFFmpeg + PlNumbered("25", 20, "320:240", 10) + PlBeeps(20) +
                      "-vf \"select='not(between(t,3,8))'\" -fps_mode vfr -c:v libx264 -pix_fmt yuv420p -g 1000 "
                      "-bf 0 -x264-params scenecut=0 -c:a pcm_s16le {out}",
                  ".mov");
}

std::string LayoutGapOneEncoding() {
  return MadeOnce(PlFFmpeg + PlNumbered("25", 70, "160:120", 11) + PlTone + "3600 " +
                      "-vf \"setpts='if(gte(N,250),PTS+1190/TB,PTS)'\" -fps_mode passthrough -c:v libx264 "
                      "-pix_fmt yuv420p -g 50 -c:a mp2 -b:a 128k -f mpegts {out}",
                  ".ts");
}

std::string LayoutGapCopied() { return PlCopied(LayoutGapOneEncoding(), "-map 0 -c copy -copyts -f mpegts", ".ts"); }

std::string LayoutLastPicturesAtTheEnd() {
  return MadeOnce(PlFFmpeg + "-f lavfi -i testsrc2=size=160x120:rate=25:duration=10 " + PlTone + "1800 " +
                      "-c:v libx264 -pix_fmt yuv420p -g 50 -c:a mp2 -b:a 128k -f mpegts {out}",
                  ".ts");
}

std::string LayoutPicturesAmongTheSound() {
  const std::string Pictures =
      MadeOnce(PlFFmpeg + "-f lavfi -i testsrc2=size=160x120:rate=25:duration=10 -c:v libx264 -pix_fmt yuv420p "
                          "-g 50 -f mpegts {out}",
               ".ts");
  if (Pictures.empty()) return Pictures;
  return MadeOnce(PlFFmpeg + "-i '" + Pictures + "' " + PlTone + "1800 " +
                      "-map 0:v -map 1:a -c:v copy -c:a mp2 -b:a 128k -f mpegts {out}",
                  ".ts");
}

std::string LayoutSeparatelyEncoded() {
  // The numbers in a band across the middle, a moving test picture above and below it: the
  // pictures take about 1.8 KB each, as a camera's at this size do, and their packets fill
  // the first 0.6 MB of the file, not a tenth of that.
  const std::string Pictures = MadeOnce(
      PlFFmpeg + PlNumbered("25", 10, "320:240", 10) + "-f lavfi -i testsrc2=size=320x200:rate=25:duration=10 " +
          "-filter_complex \"[1:v]split[a][b];[a]crop=320:100:0:0[t];[b]crop=320:100:0:100[u];[0:v][t]overlay=0:0[x];"
          "[x][u]overlay=0:140:shortest=1\" -c:v libx264 -pix_fmt yuv420p -g 50 -f mpegts {out}",
      ".ts");
  const std::string Sound = MadeOnce(PlFFmpeg + PlTone + "1810 -c:a aac -b:a 120k -f mpegts {out}", ".ts");
  if (Pictures.empty() || Sound.empty()) return {};
  return MadeOnce(PlFFmpeg + "-i '" + Pictures + "' -i '" + Sound + "' -map 0:v -map 1:a -c copy -f mpegts {out}",
                  ".ts");
}

std::string LayoutOneKeyPicture() {
  return MadeOnce(PlFFmpeg + "-f lavfi -i testsrc2=size=160x120:rate=50:duration=180 -c:v libx264 -pix_fmt yuv420p "
                             "-x264-params keyint=infinite:scenecut=0 -f mpegts {out}",
                  ".ts");
}

std::string LayoutIntraRefreshSlowRecovery() {
  return MadeOnce(PlFFmpeg + "-f lavfi -i testsrc2=size=640x360:rate=25:duration=10 " + PlTone +
                      "10 -c:v libx264 -preset veryfast -pix_fmt yuv420p -x264-params intra-refresh=1:keyint=50 "
                      "-c:a mp2 -f mpegts {out}",
                  ".ts");
}

std::string LayoutCutShortFragments() {
  const std::string Whole =
      MadeOnce(PlFFmpeg + "-f lavfi -i testsrc2=size=128x96:rate=60:duration=15 " + PlTone +
                   "15 -c:v libx264 -pix_fmt yuv420p -g 250 -keyint_min 250 -sc_threshold 0 -bf 2 -c:a aac "
                   "-movflags frag_keyframe+empty_moov+default_base_moof -f mp4 {out}",
               ".mp4");
  return Whole.empty() ? Whole
                       : MadeOnce("head -c $(( $(stat -c %s '" + Whole + "') * 2 / 3 )) '" + Whole + "' > {out}", ".mp4");
}

TLayoutSource LayoutSourceOf(const std::string& AFile) {
  TLayoutSource S;
  const std::string Probe = "ffprobe -v error -of csv=p=0 ";
  const double Start =
      std::atof(OutputOnce(Probe + "-show_entries format=start_time '" + AFile + "'").c_str());
  int RateNum = 0, RateDen = 0;
  if (std::sscanf(OutputOnce(Probe + "-select_streams v:0 -show_entries stream=r_frame_rate '" + AFile + "'").c_str(),
                  "%d/%d", &RateNum, &RateDen) == 2 && RateNum > 0)
    S.FrameDuration = static_cast<double>(RateDen) / RateNum;
  std::istringstream Times(
      OutputOnce(Probe + "-select_streams v:0 -show_entries frame=best_effort_timestamp_time '" + AFile + "'"));
  for (std::string Line; std::getline(Times, Line);)
    if (!Line.empty() && Line != "N/A") S.Times.push_back(std::atof(Line.c_str()) - Start);
  // One line a packet: its time, its size, its place and its flags ("K_" for a key
  // picture).
  std::istringstream Packets(OutputOnce(Probe + "-select_streams v:0 -show_entries packet=pts_time,size,pos,flags '" +
                                        AFile + "'"));
  for (std::string Line; std::getline(Packets, Line);) {
    char Time[64] = {}, Pos[64] = {}, Flags[16] = {};
    long long Size = 0;
    if (std::sscanf(Line.c_str(), "%63[^,],%lld,%63[^,],%15s", Time, &Size, Pos, Flags) != 4) continue;
    const std::string T = Time, P = Pos;
    S.Packets.push_back({T == "N/A" ? -1 : std::atof(Time) - Start, Size, P == "N/A" ? -1 : std::atoll(Pos),
                         Flags[0] == 'K'});
  }
  S.Transport = OutputOnce(Probe + "-show_entries format=format_name '" + AFile + "'").rfind("mpegts", 0) == 0;
  return S;
}

size_t PictureAtOrBefore(const std::vector<double>& ATimes, double ATarget) {
  size_t Index = 0;
  for (size_t I = 0; I < ATimes.size(); ++I)
    if (ATimes[I] <= ATarget + 0.0005) Index = I;
  return Index;
}

long long LayoutPacketBytes(const TLayoutSource& ASource, double APictureTime, double ARecovery) {
  const auto [First, Last] = PlNeeded(ASource, APictureTime, ARecovery);
  long long Bytes = 0;
  for (size_t I = First; I < ASource.Packets.size() && I <= Last; ++I) Bytes += PlFileBytes(ASource, ASource.Packets[I]);
  return Bytes;
}

long long LayoutPacketSpan(const TLayoutSource& ASource, double APictureTime, double ARecovery) {
  const auto [First, Last] = PlNeeded(ASource, APictureTime, ARecovery);
  long long From = -1, To = -1;
  // A packet without a place of its own lies in the stream packet of the last one before it
  // that has one (a program stream's small pictures share their stream packets).
  size_t Begin = First;
  while (Begin > 0 && Begin < ASource.Packets.size() && ASource.Packets[Begin].Pos < 0) --Begin;
  for (size_t I = Begin; I < ASource.Packets.size() && I <= Last; ++I) {
    const TLayoutPacket& P = ASource.Packets[I];
    if (P.Pos < 0) continue;
    if (From < 0 || P.Pos < From) From = P.Pos;
    To = std::max(To, P.Pos + PlFileBytes(ASource, P));
  }
  return From < 0 ? LayoutPacketBytes(ASource, APictureTime, ARecovery) : To - From;
}

long long LayoutSoundSpan(const TLayoutSource& ASource, double AFrom, double ATo) {
  long long From = -1, To = -1;
  for (const auto& [Time, Pos] : ASource.Sound) {
    if (Time < AFrom - 0.0005 || Time > ATo + 0.0005) continue;
    if (From < 0 || Pos < From) From = Pos;
    To = std::max(To, Pos);
  }
  return From < 0 ? 0 : To - From;
}

std::string LayoutPictureYUV(const std::string& AFile, size_t AIndex) {
  return OutputOnce(PlFFmpeg + "-i '" + AFile + "' -map 0:v:0 -vf 'select=eq(n\\," + std::to_string(AIndex) +
                    ")' -fps_mode passthrough -frames:v 1 -f rawvideo -pix_fmt yuv420p -");
}

std::string LayoutAllPicturesYUV(const std::string& AFile) {
  return OutputOnce(PlFFmpeg + "-i '" + AFile + "' -map 0:v:0 -fps_mode passthrough -f rawvideo -pix_fmt yuv420p -");
}

}  // namespace vantrel::test

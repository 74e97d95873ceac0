#include "tests/support/JoinSources.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include <gtest/gtest.h>

#include "tests/support/MadeOnce.h"
#include "tests/support/ProbeFixtures.h"

namespace vantrel::test {

namespace {

// Pictures numbered from AFirst on.
std::string JoinCounterSource(const std::string& ARate, double ASeconds, const std::string& ASize, int AFirst = 0) {
  const std::string Number = AFirst ? "N+" + std::to_string(AFirst) : "N";
  char Seconds[32];
  std::snprintf(Seconds, sizeof Seconds, "%g", ASeconds);
  return "-f lavfi -i \"color=c=black:size=100x60:rate=" + ARate + ":duration=" + Seconds +
         ",format=yuv420p,geq=lum='if(bitand(" + Number +
         "\\,pow(2\\,floor(X*10/W)))\\,200\\,60)':cb=128:cr=128,scale=" + ASize + ":flags=neighbor\"";
}

// Sound of a recording from AFrom seconds of its time on: the beeps fall on its whole seconds.
std::string JoinBeepSource(double ASeconds, const std::string& AFrom = "") {
  const std::string T = AFrom.empty() ? "t" : "(t+" + AFrom + ")";
  return "-f lavfi -i \"aevalsrc='if(lt(mod(" + T + "\\,1)\\,0.05)\\,0.8*sin(2*PI*1000*" + T +
         ")\\,0)':s=48000:d=" + std::to_string(ASeconds) + "\"";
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

std::string JoinCatOf(const std::vector<std::string>& AFiles) {
  std::string Cmd = "cat";
  for (const std::string& F : AFiles) Cmd += " '" + F + "'";
  return JoinMade(Cmd + " > {out}", AFiles[0].substr(AFiles[0].rfind('.')));
}

std::string JoinPalTitle() {
  return JoinMade(JoinFFmpeg + JoinCounterSource("25", 12, "320:240") + " " + JoinBeepSource(12) +
                      " -target pal-dvd -s 320x240 -aspect 16:9 -g 15 -bf 2 {out}",
                  ".vob");
}

std::string JoinNtscTitle() {
  return JoinMade(JoinFFmpeg + JoinCounterSource("30000/1001", 10, "320:240") + " " + JoinBeepSource(10) +
                      " -target ntsc-dvd -s 320x240 -aspect 4:3 -g 18 -bf 2 -c:a mp2 -b:a 224k {out}",
                  ".vob");
}

// AClock: where the camera's clock stands at the recording's start (ffmpeg's options).
std::string JoinCamcorder(int ASeconds, const std::string& AClock) {
  return JoinMade(JoinFFmpeg + JoinCounterSource("25", ASeconds, "320:240") + " " + JoinBeepSource(ASeconds) +
                      " -c:v libx264 -preset veryfast -pix_fmt yuv420p -flags +ildct+ilme -x264-params tff=1 -g 12 "
                      "-c:a ac3 -ac 6 -f mpegts -mpegts_m2ts_mode 1 " +
                      AClock + "{out}",
                  ".mts");
}

// The MPEG clock wraps at 2^33 ticks of 90 kHz (95443.717 s): this recording starts 70 s
// before the wrap, and its cut at two thirds lies 50 s before it.
std::vector<std::string> JoinWrappingParts() {
  const std::string Wrapping = JoinCamcorder(30, "-output_ts_offset 95373.717 ");
  return {JoinPart(Wrapping, 0, 0.667, 192, ".mts"), JoinPart(Wrapping, 0.667, 1, 192, ".mts")};
}

std::string JoinRecordingTs() {
  return JoinMade(JoinFFmpeg + JoinCounterSource("25", 3, "320:240") + " " + JoinBeepSource(3) +
                      " -c:v libx264 -preset veryfast -pix_fmt yuv420p -g 25 -c:a mp2 -f mpegts {out}",
                  ".ts");
}

// Clips of one camera whose clock runs on between them: A holds the recording's 0-10.2 s;
// B goes on after a pause (10.72-20.72 s, its clock 0.52 s after A's end), or at once with
// its clock set 0.5 s back (10.2-20.2 s, over A's last half second). No second's beep
// falls in the pause.
std::string JoinClip(double ASeconds, int AFirst, const std::string& AFrom, const std::string& AClock) {
  return JoinMade(JoinFFmpeg + JoinCounterSource("25", ASeconds, "320:240", AFirst) + " " +
                      JoinBeepSource(ASeconds, AFrom) +
                      " -c:v libx264 -preset veryfast -pix_fmt yuv420p -g 25 -c:a mp2 -f mpegts -output_ts_offset " +
                      AClock + " {out}",
                  ".ts");
}

std::string JoinClipA() { return JoinClip(10.2, 0, "", "10"); }

// A title of a disc whose pictures are numbered from AFirst and whose clock starts at
// AClock; ASeconds long, its sound from AFrom seconds of the recording on.
std::string JoinDiscTitle(int AFirst, const std::string& AClock, double ASeconds = 4, const std::string& AFrom = "") {
  return JoinMade(JoinFFmpeg + JoinCounterSource("25", ASeconds, "320:240", AFirst) + " " +
                      JoinBeepSource(ASeconds, AFrom) +
                      " -target pal-dvd -s 320x240 -aspect 16:9 -g 15 -bf 2 -f vob -output_ts_offset " + AClock +
                      " {out}",
                  ".vob");
}

// A full-size PAL title of 20 s whose sound carries a tone under its beeps (as a film's
// sound does: its coded frames differ from each other; too loud for JoinBeeps), cut in
// two 1,000 bytes into a pack (2,048 bytes) where the probe of the first part lists a
// stream the whole title lacks: the probe reads the last quarter megabyte of a file for
// its end time and there takes bytes inside a packet that look like the start of an MPEG
// audio or video packet for one more stream, which never carries a packet. The cut
// nearest the middle that does so.
std::vector<std::string> JoinTitleCutWithAProbeOnlyStream() {
  const std::string Title = JoinMade(
      JoinFFmpeg + JoinCounterSource("25", 20, "720:576") +
          " -f lavfi -i \"aevalsrc='if(lt(mod(t\\,1)\\,0.05)\\,0.8*sin(2*PI*1000*t)\\,0.3*sin(2*PI*440*t))':"
          "s=48000:d=20\" -target pal-dvd -aspect 16:9 {out}",
      ".vob");
  const std::string Streams = "ffprobe -v error -show_entries stream=id -of csv=p=0";
  const std::string First = JoinMade(
      "f='" + Title + "'; s=$(stat -c %s \"$f\"); w=$(" + Streams + " \"$f\" | grep -c 0x); " +
          "for o in $(LC_ALL=C grep -obUaP '\\x00\\x00\\x01[\\xc0-\\xef]' \"$f\" | cut -d: -f1 | "
          "awk -v m=$((s / 2)) '{d = $1 - m; print (d < 0 ? -d : d), $1}' | sort -n | cut -d' ' -f2); do "
          "n=$(( (o + 249000) / 2048 * 2048 + 1000 )); [ $n -lt $s ] || continue; head -c $n \"$f\" > {out}; "
          "[ $(" + Streams + " {out} | grep -c 0x) -gt $w ] && exit 0; done; exit 1",
      ".vob");
  const std::string Second =
      JoinMade("tail -c +$(( $(stat -c %s '" + First + "') + 1 )) '" + Title + "' > {out}", ".vob");
  return {First, Second};
}

// A 4 s recording in Matroska whose header states 100 hours (a damaged file): its
// segment's Duration (ID 0x4489, an 8-byte big-endian float of milliseconds) set to
// 360000000.
std::string JoinStatingHours() {
  const std::string Clip =
      JoinMade(JoinFFmpeg + JoinCounterSource("25", 4, "320:240") + " " + JoinBeepSource(4) +
                   " -c:v libx264 -preset veryfast -pix_fmt yuv420p -g 25 -c:a mp2 -f matroska {out}",
               ".mkv");
  return JoinMade("cp '" + Clip +
                      "' {out} && o=$(LC_ALL=C grep -obUaP '\\x44\\x89\\x88' {out} | head -n 1 | cut -d: -f1) && "
                      "[ -n \"$o\" ] && printf '\\101\\265\\165\\052\\000\\000\\000\\000' | "
                      "dd of={out} bs=1 seek=$((o + 3)) conv=notrunc status=none",
                  ".mkv");
}

}  // namespace

TJoinSources JoinSourcesNamed(const std::string& AName) {
  // Each row makes only its own files.
  const struct {
    const char* Name;
    std::function<TJoinSources()> Make;
  } Rows[] = {
      {"pal",
       [] {
         const std::string Pal = JoinPalTitle();
         return TJoinSources{"pal", {JoinPart(Pal, 0, 0.66, 2048, ".vob"), JoinPart(Pal, 0.66, 1, 2048, ".vob")}, 2};
       }},
      {"ntsc",
       [] {
         const std::string Ntsc = JoinNtscTitle();
         return TJoinSources{
             "ntsc", {JoinPart(Ntsc, 0, 0.75, 2048, ".vob"), JoinPart(Ntsc, 0.75, 1, 2048, ".vob")}, 2};
       }},
      {"pal3",
       [] {
         const std::string Pal = JoinPalTitle();
         return TJoinSources{"pal3",
                             {JoinPart(Pal, 0, 0.66, 2048, ".vob"), JoinPart(Pal, 0.66, 0.83, 2048, ".vob"),
                              JoinPart(Pal, 0.83, 1, 2048, ".vob")},
                             3};
       }},
      {"camcorder",
       [] {
         const std::string Cam = JoinCamcorder(12, "");
         return TJoinSources{
             "camcorder", {JoinPart(Cam, 0, 0.66, 192, ".mts"), JoinPart(Cam, 0.66, 1, 192, ".mts")}, 2};
       }},
      {"camcorder-reversed",
       [] {
         const std::string Cam = JoinCamcorder(12, "");
         return TJoinSources{
             "camcorder-reversed", {JoinPart(Cam, 0.66, 1, 192, ".mts"), JoinPart(Cam, 0, 0.66, 192, ".mts")}, 0};
       }},
      {"recordings",
       [] {
         const std::string Mp4 =
             JoinMade(JoinFFmpeg + JoinCounterSource("25", 4, "640:360") + " " + JoinBeepSource(3.9) +
                          " -c:v libx264 -preset veryfast -pix_fmt yuv420p -g 25 -c:a aac {out}",
                      ".mp4");
         return TJoinSources{"recordings", {Mp4, JoinRecordingTs()}, 0};
       }},
      // Two titles of one disc, alike but for their pictures (the second numbered from 50),
      // the second's clock starting where the first's ends.
      {"titles", [] { return TJoinSources{"titles", {JoinDiscTitle(0, "0"), JoinDiscTitle(50, "4.54")}, 2}; }},
      {"gap", [] { return TJoinSources{"gap", {JoinClipA(), JoinClip(10, 268, "10.72", "20.72")}, 2}; }},
      {"overlap", [] { return TJoinSources{"overlap", {JoinClipA(), JoinClip(10, 255, "10.2", "19.7")}, 2}; }},
      {"wrap", [] { return TJoinSources{"wrap", JoinWrappingParts(), 2}; }},
      {"wrap-then",
       [] {
         std::vector<std::string> Files = JoinWrappingParts();
         Files.push_back(JoinRecordingTs());
         return TJoinSources{"wrap-then", Files, 2};
       }},
      {"stated-hours", [] { return TJoinSources{"stated-hours", {JoinStatingHours(), JoinRecordingTs()}, 0}; }},
      {"probe-only-stream",
       [] { return TJoinSources{"probe-only-stream", JoinTitleCutWithAProbeOnlyStream(), 2}; }},
      // Three clips of a disc camera whose clock runs on over two pauses of 0.52 s: 0-4.32 s,
      // 4.84-8.28 s and 8.8-12.8 s of the recording (no second's beep in a pause).
      {"ps-gaps",
       [] {
         return TJoinSources{"ps-gaps",
                             {JoinDiscTitle(0, "10", 4.32), JoinDiscTitle(121, "14.84", 3.44, "4.84"),
                              JoinDiscTitle(220, "18.8", 4, "8.8")},
                             3};
       }},
  };
  for (const auto& R : Rows)
    if (AName == R.Name) return R.Make();
  ADD_FAILURE() << "no join sources " << AName;
  return {};
}

std::string JoinRowTestName(const char* ARow) {
  std::string N = ARow;
  for (char& C : N)
    if (C == '-') C = '_';
  return N;
}

std::string JoinCatFile(const TJoinSources& ASources) { return JoinCatOf(ASources.Files); }

std::vector<int> JoinExpectedNumbers(const TJoinSources& ASources) {
  std::vector<int> All;
  size_t Next = 0;
  if (ASources.ReadAsOne >= 2) {
    Next = ASources.ReadAsOne;
    const auto First = ASources.Files.begin();
    const std::string Cat = JoinCatOf({First, First + static_cast<std::ptrdiff_t>(Next)});
    const std::vector<int> Numbers = JoinNumbersOf(Cat);
    // The times of the pictures, as far as they have one (a disc title's last may not).
    const std::vector<double> Times = TranscodePictureTimes(Cat);
    std::vector<double> Steps;
    for (size_t I = 1; I < Times.size(); ++I) Steps.push_back(Times[I] - Times[I - 1]);
    std::nth_element(Steps.begin(), Steps.begin() + static_cast<std::ptrdiff_t>(Steps.size() / 2), Steps.end());
    const double Length = Steps.empty() ? 1 : Steps[Steps.size() / 2];  // a picture's
    // A picture timed before the one it follows (a program stream's intra picture takes
    // the time of the packet it starts in, a few pictures early) is shown a picture's
    // length after it, as a constant-rate output shows it: it holds no picture longer.
    std::vector<double> Shown(Times);
    for (size_t I = 1; I < Shown.size(); ++I) Shown[I] = std::max(Shown[I], Shown[I - 1] + Length - 1e-3);
    for (size_t I = 0; I < Numbers.size(); ++I) {
      const long Count = I + 1 < Shown.size() ? std::max(1L, std::lround((Shown[I + 1] - Shown[I]) / Length)) : 1;
      All.insert(All.end(), static_cast<size_t>(Count), Numbers[I]);
    }
  }
  for (; Next < ASources.Files.size(); ++Next) {
    const std::vector<int> N = JoinNumbersOf(ASources.Files[Next]);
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

// A source whose pictures pause while its sound runs on (pictures from 0 to 10 s and again
// from a later second to 90 s, a beep at each whole second throughout), converted whole
// and in part: every picture of the source's span comes out in order at its own time, the
// last one before the pause held over it, the output lasts as the span does, and each beep
// keeps its place against the pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "tests/media/TaskTestEngine.h"
#include "tests/support/HeardBeeps.h"
#include "tests/support/MadeOnce.h"
#include "tests/support/PicturesAtTheirTimes.h"
#include "tests/support/ProbeFixtures.h"
#include "tests/support/TranscodeProbe.h"
#include "tests/support/Watchdog.h"

using namespace vantrel::media;
using vantrel::test::MadeOnce;
using vantrel::test::TNumberedPicture;

namespace {

// Twelve bars carry a picture's number (up to 4095; 2250 pictures in 90 s).
constexpr int NumberBars = 12;
constexpr double FrameTime = 1.0 / 25;
constexpr double SourceLength = 90;

// 90 s at 25 pictures a second, 192x108, numbered, keeping the pictures before 10 s and
// from AResume s on, each at its own time; a 10 ms tone at each whole second and silence
// between. H.264 with a key picture every 2 s and MP2 at 192 kbit/s in MPEG-TS (its times
// start near 1.47 s), as a broadcast recording whose pictures stopped a while.
std::string GapSource(int AResume) {
  const std::string Resume = std::to_string(AResume);
  return MadeOnce(
      "ffmpeg -nostdin -v error -y -f lavfi -i \"color=c=black:size=192x108:rate=25:duration=90,format=yuv420p,"
      "geq=lum='if(bitand(N\\,pow(2\\,floor(X*12/W)))\\,200\\,60)':cb=128:cr=128,select='lt(t\\,10)+gte(t\\," +
          Resume +
          ")'\" -f lavfi -i \"aevalsrc='if(lt(mod(t\\,1)\\,0.01)\\,0.8*sin(2*PI*1000*t)\\,0)':s=48000:d=90\" "
          "-ac 2 -fps_mode vfr -c:v libx264 -pix_fmt yuv420p -g 50 -c:a mp2 -b:a 192k -f mpegts {out}",
      ".ts");
}

// The same packets copied into Matroska with their times (ffmpeg moves its clock back over
// the pause otherwise).
std::string GapSourceInMatroska(int AResume) {
  return MadeOnce("ffmpeg -nostdin -v error -y -copyts -i '" + GapSource(AResume) + "' -c copy {out}", ".mkv");
}

// The pictures alone, with their times: nothing else in the file runs through the pause.
std::string GapSourcePicturesAlone(int AResume) {
  return MadeOnce("ffmpeg -nostdin -v error -y -copyts -i '" + GapSource(AResume) + "' -map 0:v -c copy -f mpegts {out}",
                  ".ts");
}

enum TGapSourceKind { gkTS, gkMatroska, gkTSPicturesAlone };

struct TGapCase {
  const char* Name;
  TGapSourceKind Kind;
  int Resume;    // second at which the pictures come back
  double Start;  // the part, seconds from the file's start as Trim shows them; End 0: to the file's end
  double End;
  bool Copy;  // the packets copied into Matroska as they are, else converted
  bool Silent = false;  // the output without sound, as the job writes a single video file
};

void PrintTo(const TGapCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class ConversionGapTest : public vantrel::test::TTaskTest, public testing::WithParamInterface<TGapCase> {};

// Converted to H.264/AAC in MP4 as the job's "MP4 H.264/AAC" does (25 pictures a second, the
// sound at 44.1 kHz, at the source's size), or copied into Matroska.
TEST_P(ConversionGapTest, EveryPictureComesAtItsTimeAndTheSoundKeepsInStep) {
  const TGapCase& C = GetParam();
  const std::string Source = C.Kind == gkTS           ? GapSource(C.Resume)
                             : C.Kind == gkMatroska ? GapSourceInMatroska(C.Resume)
                                                    : GapSourcePicturesAlone(C.Resume);
  ASSERT_FALSE(Source.empty()) << "ffmpeg made no source";
  const double End = C.End > 0 ? C.End : SourceLength;

  TInputOptions I;
  if (C.Start > 0) I.TimeStart = std::llround(C.Start * 1e6);
  ASSERT_TRUE(T->OpenInput(Source, &I)) << T->LastErrMsg();
  TOutputOptions O;
  if (C.Copy) O.VideoCodec = O.AudioCodec = "copy";
  else O = Mp4H264AacOptions();
  O.DisableAudio = C.Silent;
  if (C.End > 0) O.TimeLength = std::llround((C.End - C.Start) * 1e6);
  const std::string Out = Dir.File(C.Copy ? "part.mkv" : "part.mp4");
  ASSERT_TRUE(T->OpenOutput(Out, &O)) << T->LastErrMsg();
  {
    // A minute or so at most; a conversion that runs on is stopped there.
    vantrel::test::TWatchdog Watch(std::string("the conversion of ") + C.Name, std::chrono::seconds(300),
                                   [this] { T->Stop(false); });
    T->StartConvert(false);
  }
  ASSERT_TRUE(T->Finished()) << T->FatalMessage();

  // The source's own pictures over the span, as ffmpeg decodes them: the part starts with
  // the picture on screen at its start, the last one at or before it.
  std::vector<TNumberedPicture> Want;
  for (const TNumberedPicture& P : vantrel::test::TranscodeNumberedPictures(Source, NumberBars)) {
    if (P.Time >= End - 1e-3) break;
    if (P.Time < C.Start - 1e-6) Want.assign(1, P);  // the one on screen so far
    else if (P.Time <= C.Start + 1e-6) Want.assign(1, P);  // one starts right there
    else Want.push_back(P);
  }
  ASSERT_GT(Want.size(), 200u);
  const std::vector<TNumberedPicture> Got = vantrel::test::TranscodeNumberedPictures(Out, NumberBars);
  vantrel::test::ExpectPicturesAtTheirTimes(Want, Got, C.Start, End, FrameTime, !C.Copy);

  if (C.Silent) return;
  // Every beep of the span at its time against the pictures: where the output puts the
  // first picture after the start tells where it puts the source's start.
  const auto After = std::find_if(Want.begin(), Want.end(), [&](const TNumberedPicture& P) { return P.Time > C.Start; });
  ASSERT_NE(After, Want.end());
  const auto Shown = std::find_if(Got.begin(), Got.end(), [&](const TNumberedPicture& P) { return P.Number == After->Number; });
  ASSERT_NE(Shown, Got.end());
  const double Origin = Shown->Time - (After->Time - C.Start);
  const std::vector<double> SourceBeeps = vantrel::test::HeardBeeps(Source, true), Beeps = vantrel::test::HeardBeeps(Out);
  ASSERT_GT(SourceBeeps.size(), 80u);
  for (double B : SourceBeeps) {
    if (B < C.Start + 0.1 || B > End - 0.5) continue;
    const double Due = Origin + B - C.Start;
    const auto Near = std::min_element(Beeps.begin(), Beeps.end(),
                                       [&](double X, double Y) { return std::fabs(X - Due) < std::fabs(Y - Due); });
    ASSERT_NE(Near, Beeps.end());
    EXPECT_NEAR(*Near, Due, 0.04) << "the beep at " << B << " s of the source";
  }
}

// A minute without pictures, whole and a part from before it to 10 s after it (also with
// no sound written); the same copied; the source's packets in Matroska (no restarting clock there); a pause of 5 s.
const TGapCase GapCases[] = {
    {"Whole", gkTS, 70, 0, 0, false},
    {"PartAcrossTheGap", gkTS, 70, 4.93, 80, false},
    {"CopiedIntoMatroska", gkTS, 70, 0, 0, true},
    {"FromMatroska", gkMatroska, 70, 4.93, 80, false},
    {"FiveSecondGap", gkTS, 15, 0, 0, false},
    // Without sound in the output the source's sound still tells the pause from a jump.
    {"SilentPartAcrossTheGap", gkTS, 70, 4, 80, false, true},
    // A file of pictures alone: their jump over the pause is all there is to go by.
    {"PicturesAloneWhole", gkTSPicturesAlone, 70, 0, 0, false, true},
    {"PicturesAlonePartAcrossTheGap", gkTSPicturesAlone, 70, 4.93, 80.02, false, true},
};

struct TRestartCase {
  const char* Name;
  bool Sound;    // the recordings have sound
  bool Silent;   // the output without sound
  int Offsets[2];  // each recording's clock, seconds ahead of its own start
  bool PicturesFirst = false;  // the second's sound starts after its pictures, not before
};

void PrintTo(const TRestartCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

// Two 5 s recordings of a transport stream one after the other, each clock started where
// the case says: the streams jump together, a restart of the clock, not a pause of the
// pictures.
std::string RestartedClockSource(const TRestartCase& ACase) {
  // The second's pictures start half a second after its sound, so the sound's jump is read
  // first, or the other way round.
  const auto Piece = [&](const std::string& APictureDelay, const std::string& ASoundDelay, int AOffset) {
    return MadeOnce("ffmpeg -nostdin -v error -y -itsoffset " + APictureDelay +
                        " -f lavfi -i testsrc2=size=192x108:rate=25:duration=5 " +
                        (ACase.Sound ? "-itsoffset " + ASoundDelay +
                                           " -f lavfi -i sine=frequency=1000:duration=5 -c:a mp2 -b:a 128k "
                                     : std::string()) +
                        "-c:v libx264 -g 25 -output_ts_offset " + std::to_string(AOffset) + " -f mpegts {out}",
                    ".ts");
  };
  const bool Delayed = ACase.Sound;
  const std::string First = Piece("0", "0", ACase.Offsets[0]),
                    Second = Piece(Delayed && !ACase.PicturesFirst ? "0.5" : "0",
                                   Delayed && ACase.PicturesFirst ? "0.5" : "0", ACase.Offsets[1]);
  if (First.empty() || Second.empty()) return std::string();
  return MadeOnce("cat '" + First + "' '" + Second + "' > {out}", ".ts");
}

class ConversionClockRestartTest : public vantrel::test::TTaskTest, public testing::WithParamInterface<TRestartCase> {};

// With or without its sound written, the output runs on through the restart.
TEST_P(ConversionClockRestartTest, TheRecordingsFollowEachOther) {
  const std::string Source = RestartedClockSource(GetParam());
  ASSERT_FALSE(Source.empty()) << "ffmpeg made no source";
  ASSERT_TRUE(T->OpenInput(Source, nullptr)) << T->LastErrMsg();
  TOutputOptions O = Mp4H264AacOptions();
  O.DisableAudio = GetParam().Silent;
  const std::string Out = Dir.File("restart.mp4");
  ASSERT_TRUE(T->OpenOutput(Out, &O)) << T->LastErrMsg();
  {
    vantrel::test::TWatchdog Watch("the conversion across a restart", std::chrono::seconds(300),
                                   [this] { T->Stop(false); });
    T->StartConvert(false);
  }
  ASSERT_TRUE(T->Finished()) << T->FatalMessage();
  const double Length = std::atof(vantrel::test::FFProbeEntries(Out, "format=duration").c_str());
  // Ten seconds of recordings, with the half second the pictures wait for at the restart
  // held over or not (the plain ffmpeg command line gives 10.56 s with sound, 10.0 s without
  // and for the pictures alone).
  EXPECT_GE(Length, 9.9);
  EXPECT_LE(Length, 10.7) << "the restart of the clock was taken for a pause of the pictures";
}

const TRestartCase RestartCases[] = {
    {"WithSound", true, false, {0, 100}},
    {"Silent", true, true, {0, 100}},
    // The pictures' jump read first: the sound read on jumps with them.
    {"PicturesFirst", true, false, {0, 100}, true},
    // Pictures alone whose clock goes back: a restart, though a jump forward would be a pause.
    {"PicturesAloneGoingBack", false, true, {100, 0}},
};

INSTANTIATE_TEST_SUITE_P(Sound, ConversionClockRestartTest, testing::ValuesIn(RestartCases),
                         [](const testing::TestParamInfo<TRestartCase>& AInfo) {
                           return std::string(AInfo.param.Name);
                         });

INSTANTIATE_TEST_SUITE_P(Sources, ConversionGapTest, testing::ValuesIn(GapCases),
                         [](const testing::TestParamInfo<TGapCase>& AInfo) { return std::string(AInfo.param.Name); });

}  // namespace

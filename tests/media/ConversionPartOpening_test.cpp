// A part whose start lies half a picture after a picture opens with that picture, the one
// on screen at the start, at the output's start. The sources' clocks make this hard in two
// ways: an MP4 at 30 pictures a second counts in 1/15360 s, so a start in microseconds lies
// between two of its ticks and a picture's time rounds differently on either side of it;
// an MPEG program stream gives a time to only some of its packets, and a seek that lands
// inside a picture leaves a tail of it that the demuxer counts as a picture of its own.
// The expected pictures are ffprobe's times and ffmpeg's decoding of the source.
//
// A part of a program stream keeps its sound wherever it starts. The seek lands inside a
// block of sound, and the demuxer cuts the sound into blocks from there on: in a steady
// tone, bytes inside a block look like a block's header again and again, and cut there no
// block of the part can be decoded, or none until the cuts meet a true header by chance.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "tests/media/TaskTestEngine.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/LayoutAxes.h"
#include "tests/support/LayoutSources.h"
#include "tests/support/MadeOnce.h"
#include "tests/support/TranscodeProbe.h"
#include "tests/support/Watchdog.h"

using namespace vantrel::media;
using vantrel::test::MadeOnce;
using vantrel::test::TNumberedPicture;

namespace {

constexpr int OpeningBars = vantrel::test::LayoutBars;
constexpr long long OpeningPartLength = 1000000;  // microseconds

// Numbered pictures (the bars as the layout sources draw them) at ARate a second for 8 s,
// 192x108, with a 1 kHz tone; AOutput are ffmpeg's encoder and container options.
std::string OpeningSource(const std::string& ARate, const std::string& AOutput, const std::string& AExt) {
  return MadeOnce("ffmpeg -nostdin -v error -y -f lavfi -i \"color=c=black:size=192x108:rate=" + ARate +
                      ":duration=8,format=yuv420p,geq=lum='if(bitand(N\\,pow(2\\,floor(X*" +
                      std::to_string(OpeningBars) +
                      "/W)))\\,200\\,60)':cb=128:cr=128\" -f lavfi -i \"sine=f=1000:r=48000:d=8\" -ac 2 " + AOutput +
                      " {out}",
                  AExt);
}

struct TOpeningCase {
  const char* Name;
  std::string (*Source)();
  std::vector<int> After;  // the start half-way between each of these pictures and the next
};

void PrintTo(const TOpeningCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

const TOpeningCase OpeningCases[] = {
    // H.264 in MP4, a key picture a second: its clock counts 1/15360 s.
    {"Mp4At30", [] { return OpeningSource("30", "-c:v libx264 -g 30 -c:a aac -f mp4", ".mp4"); }, {10, 98, 131, 170}},
    // MPEG-2 in a program stream with MP2, a key picture every 12: a seek half a picture after
    // picture 63 lands in a stream packet whose first picture packet holds the end of 62 and
    // the whole of 63.
    {"MpegPsAt25", [] { return OpeningSource("25", "-c:v mpeg2video -g 12 -c:a mp2 -f vob", ".mpg"); }, {63, 65}},
    // MPEG-2 in a program stream with MP2, its pictures pausing 20 s after 2.2 s: a seek half
    // a picture after picture 49 lands inside a picture, and no packet with a time of the
    // file's own comes until the pictures come back.
    {"MpegPsPausing",
     [] {
       using namespace vantrel::test;
       return LayoutCaseSource(
           {TLayoutPictures::Gap20, TLayoutContainer::MpegPs, TLayoutSound::Mp2, TLayoutWriting::Interleaved});
     },
     {20, 49}},
    // MPEG-2 with two B-pictures between the others and a 3 s still, AC-3, in a program stream:
    // a seek half a picture after picture 36 lands inside a picture, and the demuxer counts the
    // pictures after it a picture and a half early (its guesses of the B-pictures' order start
    // anew) up to the next picture that starts a stream packet; the part's reading goes on
    // past the packets its landing judged.
    {"MpegPsBPictures",
     [] {
       using namespace vantrel::test;
       return LayoutCaseSource(
           {TLayoutPictures::BFramesStill, TLayoutContainer::MpegPs, TLayoutSound::Ac3, TLayoutWriting::Interleaved});
     },
     {36, 37}},
    // H.264 slides every 3 s with AAC in a transport stream copied with its times: the sound
    // comes in blocks of a few bytes each, and a seek to a time inside the first slide fails
    // part-way through its search.
    {"MpegTsSlidesCopied",
     [] {
       using namespace vantrel::test;
       return LayoutCaseSource(
           {TLayoutPictures::SlidesEvery3, TLayoutContainer::MpegTs, TLayoutSound::Aac, TLayoutWriting::Copied});
     },
     {0, 1}},
};

// Converts parts to "MP4 H.264/AAC".
class TPartConversionTest : public vantrel::test::TTaskTest {
 protected:
  // The part of ASource from AStart (seconds from the file's start) for ALength
  // microseconds into AOut; whether it converted is T->Finished().
  void ConvertPart(const std::string& ASource, double AStart, long long ALength, const std::string& AOut) {
    T = CreateOwned<vantrel::test::TTestTask>(8);
    TInputOptions I;
    I.TimeStart = std::llround(AStart * 1e6);
    ASSERT_TRUE(T->OpenInput(ASource, &I)) << T->LastErrMsg();
    TOutputOptions O = Mp4H264AacOptions();
    O.TimeLength = ALength;
    ASSERT_TRUE(T->OpenOutput(AOut, &O)) << T->LastErrMsg();
    vantrel::test::TWatchdog Watch("the conversion from " + std::to_string(AStart) + " s", std::chrono::seconds(120),
                                   [this] { T->Stop(false); });
    T->StartConvert(false);
  }
};

class ConversionPartOpening : public TPartConversionTest, public testing::WithParamInterface<TOpeningCase> {};

}  // namespace

TEST_P(ConversionPartOpening, APartOpensWithThePictureOnScreenAtItsStart) {
  const TOpeningCase& C = GetParam();
  const std::string Source = C.Source();
  ASSERT_FALSE(Source.empty()) << "ffmpeg made no source";
  const std::vector<TNumberedPicture> Pictures = vantrel::test::TranscodeNumberedPictures(Source, OpeningBars);
  ASSERT_FALSE(Pictures.empty()) << "ffprobe and ffmpeg found no pictures in " << Source;
  for (const int K : C.After) {
    ASSERT_LT(static_cast<size_t>(K) + 1, Pictures.size());
    const TNumberedPicture& Shown = Pictures[static_cast<size_t>(K)];
    const double Start = (Shown.Time + Pictures[static_cast<size_t>(K) + 1].Time) / 2;
    SCOPED_TRACE("a part from " + std::to_string(Start) + " s, half a picture after picture " +
                 std::to_string(Shown.Number) + " at " + std::to_string(Shown.Time) + " s");
    const std::string Out = Dir.File("part-" + std::to_string(K) + ".mp4");
    ASSERT_NO_FATAL_FAILURE(ConvertPart(Source, Start, OpeningPartLength, Out));
    ASSERT_TRUE(T->Finished()) << T->FatalMessage();
    const std::vector<TNumberedPicture> Got = vantrel::test::TranscodeNumberedPictures(Out, OpeningBars);
    ASSERT_FALSE(Got.empty()) << "the part holds no picture";
    EXPECT_EQ(Got.front().Number, Shown.Number) << "the part's first picture";
    EXPECT_NEAR(Got.front().Time, 0, 0.002) << "the first picture's time in the part";
  }
}

INSTANTIATE_TEST_SUITE_P(Sources, ConversionPartOpening, testing::ValuesIn(OpeningCases),
                         [](const testing::TestParamInfo<TOpeningCase>& I) { return std::string(I.param.Name); });

namespace {

// MPEG-2 pictures, every 15th a key one, and a steady 1 kHz tone in a program stream. One
// encoding thread: the encoder cuts its pictures into as many slices as it has threads, and
// the file, and where a seek lands in it, would change with the machine's processors.
std::string ToneProgramStream(const char* ASound, const char* AFormat) {
  return OpeningSource("25", std::string("-c:v mpeg2video -threads 1 -g 15 -c:a ") + ASound + " -f " + AFormat,
                       ".mpg");
}
std::string ToneVob() { return ToneProgramStream("mp2", "vob"); }
std::string ToneMpeg() { return ToneProgramStream("mp2", "mpeg"); }

struct TPartSoundCase {
  const char* Name;
  std::string (*Source)();
  std::vector<double> Starts;  // seconds from the file's start
  double Length;               // seconds
};

void PrintTo(const TPartSoundCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

const TPartSoundCase PartSoundCases[] = {
    // Landings whose sound was cut at look-alike headers to the part's end: no sound at all.
    {"VobMp2Cut", ToneVob, {0.641, 1.321, 1.841}, 1},
    {"VobMp2CutShort", ToneVob, {1.99, 7.361}, 0.5},
    {"MpegMp2Cut", ToneMpeg, {0.641, 1.521, 6.801}, 1},
    // Cut so until part-way through the part: its sound came late.
    {"VobMp2CutLate", ToneVob, {2.521}, 1},
    {"MpegMp2CutLate", ToneMpeg, {2.001}, 1},
    // Landings that cut the sound where its blocks begin.
    {"VobMp2Whole", ToneVob, {0.401, 4.001}, 1},
    {"MpegMp2Whole", ToneMpeg, {1.001, 5.001}, 1},
    {"VobAc3Whole", [] { return ToneProgramStream("ac3", "vob"); }, {0.641, 1.601}, 1},
};

// One figure of ffprobe's for the selected stream of AFile (seconds); NaN when it has none.
double StreamSeconds(const std::string& AFile, const std::string& AStream, const std::string& AEntry) {
  const std::string Text = vantrel::test::FirstFFProbeEntry(AFile, "stream=" + AEntry, AStream);
  char* End = nullptr;
  const double V = std::strtod(Text.c_str(), &End);
  return End == Text.c_str() ? std::nan("") : V;
}

class ConversionPartSound : public TPartConversionTest, public testing::WithParamInterface<TPartSoundCase> {};

}  // namespace

TEST_P(ConversionPartSound, APartKeepsItsSoundInStepWithItsPictures) {
  const TPartSoundCase& C = GetParam();
  const std::string Source = C.Source();
  ASSERT_FALSE(Source.empty()) << "ffmpeg made no source";
  const std::vector<TNumberedPicture> Pictures = vantrel::test::TranscodeNumberedPictures(Source, OpeningBars);
  ASSERT_GT(Pictures.size(), 150u) << "ffprobe and ffmpeg found too few pictures in " << Source;
  const double Picture = Pictures[1].Time - Pictures[0].Time;
  int N = 0;
  for (const double Start : C.Starts) {
    SCOPED_TRACE("a part of " + std::to_string(C.Length) + " s from " + std::to_string(Start) + " s");
    // The picture on screen at the start opens the part, the one on screen at its end
    // closes it.
    const TNumberedPicture* Shown = &Pictures.front();
    const TNumberedPicture* Closing = &Pictures.front();
    for (const TNumberedPicture& P : Pictures) {
      if (P.Time <= Start) Shown = &P;
      if (P.Time <= Start + C.Length) Closing = &P;
    }
    const std::string Out = Dir.File("sound-" + std::to_string(N++) + ".mp4");
    ASSERT_NO_FATAL_FAILURE(ConvertPart(Source, Start, std::llround(C.Length * 1e6), Out));
    EXPECT_TRUE(T->Finished()) << T->FatalMessage();
    if (!T->Finished()) continue;
    const double SoundStart = StreamSeconds(Out, "a:0", "start_time");
    const double SoundLength = StreamSeconds(Out, "a:0", "duration");
    const double PicturesStart = StreamSeconds(Out, "v:0", "start_time");
    const double PicturesLength = StreamSeconds(Out, "v:0", "duration");
    ASSERT_FALSE(std::isnan(SoundLength)) << "the part has no sound";
    EXPECT_NEAR(SoundLength, C.Length, Picture) << "the sound's length";
    EXPECT_NEAR(PicturesLength, Closing->Time + Picture - Shown->Time, Picture / 2) << "the pictures' length";
    EXPECT_NEAR(SoundStart, PicturesStart, 0.002) << "the sound starts with the pictures";
    // The tone is heard all through: no tenth of a second of silence in it.
    const std::string Heard = vantrel::test::CommandOutput("ffmpeg -nostdin -hide_banner -i '" + Out +
                                                           "' -vn -af silencedetect=n=0.05:d=0.1 -f null - 2>&1");
    EXPECT_EQ(Heard.find("silence_start"), std::string::npos) << Heard;
    const std::vector<TNumberedPicture> Got = vantrel::test::TranscodeNumberedPictures(Out, OpeningBars);
    ASSERT_FALSE(Got.empty()) << "the part holds no picture";
    EXPECT_EQ(Got.front().Number, Shown->Number) << "the part's first picture";
  }
}

INSTANTIATE_TEST_SUITE_P(Sources, ConversionPartSound, testing::ValuesIn(PartSoundCases),
                         [](const testing::TestParamInfo<TPartSoundCase>& I) { return std::string(I.param.Name); });

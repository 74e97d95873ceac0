// Trimmed conversions: an output of a selection starts at its start and ends at its end,
// for pictures and for sound, although the seek lands on the key frame at 0. The source's
// picture and tone change every second, so the first and last moments of an output tell
// which second of the source they came from.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <sstream>

#include "tests/media/TaskTestEngine.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/MadeOnce.h"
#include "tests/support/TranscodeProbe.h"

using namespace vantrel::media;
using vantrel::test::FFProbeEntries;

namespace {

// Luma and tone of second S of the fixture.
double FixtureLuma(int S) { return 16 + 20 * S; }
double FixtureTone(int S) { return 200.0 * (S + 1); }

constexpr int SampleRate = 44100;

// The times of the pictures of the first video stream, as ffprobe reads them.
std::vector<double> PictureTimes(const std::string& AFile) {
  std::istringstream In(FFProbeEntries(AFile, "frame=pts_time", "v:0"));
  std::vector<double> Times;
  double Pts;
  while (In >> Pts) Times.push_back(Pts);
  return Times;
}

// The start and length (seconds) of each block of samples of the first audio stream, as
// ffprobe reads them.
std::vector<std::pair<double, double>> SoundBlocks(const std::string& AFile) {
  const double Rate = std::strtod(FFProbeEntries(AFile, "stream=sample_rate", "a:0").c_str(), nullptr);
  std::istringstream In(FFProbeEntries(AFile, "frame=pts_time,nb_samples", "a:0"));
  std::vector<std::pair<double, double>> Blocks;
  double Pts, Samples;
  while (Rate > 0 && In >> Pts >> Samples) Blocks.emplace_back(Pts, Samples / Rate);
  return Blocks;
}

// The sound of a file decoded by ffmpeg as mono 16-bit samples at SampleRate.
std::vector<int16_t> DecodedSound(const std::string& AFile) {
  const std::string Cmd = "ffmpeg -nostdin -v error -i '" + AFile + "' -f s16le -ac 1 -ar " +
                          std::to_string(SampleRate) + " -";
  std::vector<int16_t> Samples;
  std::FILE* P = ::popen(Cmd.c_str(), "r");
  if (!P) return Samples;
  int16_t Buf[4096];
  size_t N;
  while ((N = std::fread(Buf, sizeof Buf[0], 4096, P)) > 0) Samples.insert(Samples.end(), Buf, Buf + N);
  ::pclose(P);
  return Samples;
}

// The tone's frequency between two times (seconds) of the decoded sound, from the number
// of times it swings from clearly below zero to clearly above.
double ToneAt(const std::vector<int16_t>& ASamples, double AFrom, double ATo) {
  const size_t From = static_cast<size_t>(AFrom * SampleRate), To = static_cast<size_t>(ATo * SampleRate);
  int Swings = 0;
  bool Low = false;
  for (size_t I = From; I < To && I < ASamples.size(); ++I) {
    if (ASamples[I] < -3000) Low = true;
    if (ASamples[I] > 3000 && Low) {
      ++Swings;
      Low = false;
    }
  }
  return Swings / (ATo - AFrom);
}

class TrimTest : public vantrel::test::TTaskTest {};

TEST_F(TrimTest, OutputsStartAtTheSelectedStartAndEndAtTheSelectedEnd) {
  const struct {
    const char* Name;
    double Start, End;
    bool Video, Audio;
  } Cases[] = {
      {"trim.mp3", 3, 7, false, true},
      {"trim.mp4", 3, 7, true, false},
      {"short.mp4", 3.36, 5.56, true, false},
      {"both.mkv", 3.36, 5.56, true, true},
      {"short.mp3", 3.36, 5.56, false, true},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    T = CreateOwned<vantrel::test::TTestTask>(8);
    TInputOptions I;
    I.TimeStart = std::llround(C.Start * 1e6);
    ASSERT_TRUE(T->OpenInput(Fixture("trim-tones.mp4"), &I)) << T->LastErrMsg();
    TOutputOptions O;
    O.TimeLength = std::llround((C.End - C.Start) * 1e6);
    O.DisableVideo = !C.Video;
    O.DisableAudio = !C.Audio;
    O.VideoCodec = "mpeg4";
    O.AudioCodec = std::string(C.Name).ends_with(".mp3") ? "libmp3lame" : "aac";
    const std::string Out = Dir.File(C.Name);
    ASSERT_TRUE(T->OpenOutput(Out, &O)) << T->LastErrMsg();
    T->StartConvert(false);
    ASSERT_TRUE(T->Finished()) << T->FatalMessage();
    const double Length = C.End - C.Start;

    if (C.Video) {
      // Within one frame (1/25 s) at both ends (the picture on screen at the end, which
      // begins there when the end lies on a picture, is the last), and the pictures of the
      // selected seconds.
      const auto Frames = PictureTimes(Out);
      ASSERT_FALSE(Frames.empty());
      EXPECT_NEAR(Frames.front(), 0, 0.04);
      EXPECT_NEAR(Frames.back(), Length, 0.04);
      EXPECT_NEAR(static_cast<double>(Frames.size()), Length * 25 + 1, 1);
      const auto Luma = vantrel::test::TranscodeFrameStats(Out, "YAVG");
      ASSERT_FALSE(Luma.empty());
      EXPECT_NEAR(Luma.front().second, FixtureLuma(static_cast<int>(C.Start)), 4);
      EXPECT_NEAR(Luma.back().second, FixtureLuma(static_cast<int>(C.End)), 4);
    } else {
      EXPECT_TRUE(FFProbeEntries(Out, "stream=index", "v").empty());
    }
    if (C.Audio) {
      // Within 30 ms at both ends, and the tones of the selected seconds.
      const auto Frames = SoundBlocks(Out);
      ASSERT_FALSE(Frames.empty());
      EXPECT_NEAR(Frames.front().first, 0, 0.03);
      EXPECT_NEAR(Frames.back().first + Frames.back().second, Length, 0.03);
      const auto Sound = DecodedSound(Out);
      EXPECT_NEAR(static_cast<double>(Sound.size()) / SampleRate, Length, 0.03);
      EXPECT_NEAR(ToneAt(Sound, 0.05, 0.25), FixtureTone(static_cast<int>(C.Start)), 50);
      EXPECT_NEAR(ToneAt(Sound, Length - 0.25, Length - 0.05), FixtureTone(static_cast<int>(C.End - 0.05)), 50);
    }
  }
}

// Sources whose pictures are stored out of display order (B-frames) and whose seeks land by
// decoding time, by byte position or between key frames far apart: the output holds the
// pictures of the selection, each once and clean (decoded from its key frame), its video
// starts at 0 and its sound, when kept, runs the whole selection.
struct TTrimRow {
  const char* Source;
  int Bars;  // of the source's counter
  const char* KeyEvery;
  double Start, End;
  const char* Rate;  // of the output; empty: the source's
  bool Sound;
  // The packets carry their pictures' times. Where they do not (MPEG-2 in a program stream,
  // MPEG-4 with B-pictures in AVI) the decoder guesses them, and may put the picture after
  // the end right at it.
  bool PacketTimes = true;
};

std::string TrimRowName(const testing::TestParamInfo<TTrimRow>& AInfo) {
  const TTrimRow& R = AInfo.param;
  std::string Name = std::string(R.Source) + "_key" + R.KeyEvery + "_from" + std::to_string(std::lround(R.Start * 10)) +
                     "ds_" + (*R.Rate ? std::string(R.Rate) + "fps" : std::string("samerate")) +
                     (R.Sound ? "_sound" : "_mute");
  for (char& C : Name)
    if (!std::isalnum(static_cast<unsigned char>(C))) C = '_';
  return Name;
}

void PrintTo(const TTrimRow& ARow, std::ostream* AOut) {
  *AOut << ARow.Source << " from " << ARow.Start << " s to " << ARow.End << " s";
}

class TrimPicturesTest : public vantrel::test::TTaskTest, public testing::WithParamInterface<TTrimRow> {};

TEST_P(TrimPicturesTest, OutputsHoldExactlyThePicturesOfTheSelection) {
  const TTrimRow& R = GetParam();
  const std::string Source = Fixture(R.Source);
  const auto SourceGrey = vantrel::test::TranscodeGreyPictures(Source);
  auto SourceNumbers = vantrel::test::TranscodeCounterNumbers(SourceGrey, R.Bars);
  auto SourceTimes = vantrel::test::TranscodePictureTimes(Source);
  // ffprobe may leave out a last picture that ffmpeg decodes.
  SourceNumbers.resize(std::min(SourceNumbers.size(), SourceTimes.size()));
  SourceTimes.resize(SourceNumbers.size());
  ASSERT_GE(SourceNumbers.size(), 180u);
  const std::string RateText = *R.Rate ? R.Rate : FFProbeEntries(Source, "stream=r_frame_rate", "v:0");
  int RateNum = 0, RateDen = 1;
  ASSERT_GE(std::sscanf(RateText.c_str(), "%d/%d", &RateNum, &RateDen), 1) << RateText;
  const double Frame = static_cast<double>(RateDen) / RateNum;

  // The first picture of the selection is the one on screen at its start (the last at or
  // before it); output frame k shows the source's picture at that picture's time plus k
  // frames, within half a frame; the last is the one on screen at the selection's end.
  // A picture less than a tenth of a millisecond after the start is at it: the 90 kHz clock
  // of a program or transport stream, rounded to whole microseconds, is that far off ffprobe's.
  constexpr double StartHair = 1e-4;
  size_t First = 0;
  while (First + 1 < SourceTimes.size() && SourceTimes[First + 1] <= R.Start + StartHair) ++First;
  ASSERT_LT(First, SourceTimes.size());
  const int Expected = static_cast<int>(std::floor((R.End - SourceTimes[First]) / Frame + 1e-6)) + 1;

  TInputOptions I;
  I.TimeStart = std::llround(R.Start * 1e6);
  ASSERT_TRUE(T->OpenInput(Source, &I)) << T->LastErrMsg();
  TOutputOptions O;
  O.TimeLength = std::llround((R.End - R.Start) * 1e6);
  O.DisableAudio = !R.Sound;
  O.AudioCodec = "aac";
  O.VideoCodec = "libx264";
  O.FrameRate = R.Rate;
  const std::string Out = Dir.File("trimmed.mp4");
  ASSERT_TRUE(T->OpenOutput(Out, &O)) << T->LastErrMsg();
  T->StartConvert(false);
  ASSERT_TRUE(T->Finished()) << T->FatalMessage();

  const auto Grey = vantrel::test::TranscodeGreyPictures(Out);
  const auto Numbers = vantrel::test::TranscodeCounterNumbers(Grey, R.Bars);
  ASSERT_FALSE(Numbers.empty());
  EXPECT_EQ(Numbers.front(), SourceNumbers[First]);
  EXPECT_GE(static_cast<int>(Numbers.size()), Expected);
  EXPECT_LE(static_cast<int>(Numbers.size()), Expected + (R.PacketTimes ? 0 : 1));
  for (size_t K = 0; K < Numbers.size(); ++K) {
    SCOPED_TRACE("output picture " + std::to_string(K) + " carrying " + std::to_string(Numbers[K]));
    if (K > 0) {
      EXPECT_GT(Numbers[K], Numbers[K - 1]);
    }
    const double At = SourceTimes[First] + static_cast<double>(K) * Frame;
    size_t Match = SourceNumbers.size();
    for (size_t S = 0; S < SourceNumbers.size() && Match == SourceNumbers.size(); ++S) {
      if (SourceNumbers[S] == Numbers[K] && std::abs(SourceTimes[S] - At) <= Frame / 2 + 1e-6) Match = S;
    }
    ASSERT_LT(Match, SourceNumbers.size()) << "not a picture shown at " << At << " s";
    EXPECT_GE(vantrel::test::TranscodePSNR(Grey.Pictures[K], SourceGrey.Pictures[Match]), 30);
  }
  EXPECT_NEAR(std::strtod(FFProbeEntries(Out, "stream=start_time", "v:0").c_str(), nullptr), 0, 0.0005);
  const auto Times = PictureTimes(Out);
  ASSERT_FALSE(Times.empty());
  EXPECT_NEAR(Times.front(), 0, 0.0005);
  if (R.Sound) {
    const auto Blocks = SoundBlocks(Out);
    ASSERT_FALSE(Blocks.empty()) << "no sound";
    EXPECT_NEAR(Blocks.front().first, 0, 0.03);
    EXPECT_NEAR(Blocks.back().first + Blocks.back().second, R.End - R.Start, 0.03);
  }
}

// H.264 in MP4; a DVD-like MPEG-2 program stream; MPEG-2 in a transport stream and in an
// MPEG program stream; MPEG-4 in AVI, also at 30 fps converted to 25; H.264 in transport
// streams with a key frame every 10 s and every 2 s, HEVC with one every 5 s. The last of
// the first trims starts less than a second in: a seek further back reaches the file's
// start.
const TTrimRow TrimRows[] = {
    {"counter-h264.mp4", 8, "12f", 2.0, 5.0, "", false},
    {"counter-h264.mp4", 8, "12f", 3.3, 4.7, "", false},
    {"counter-h264.mp4", 8, "12f", 0.6, 1.2, "", false},
    {"counter-dvd.vob", 8, "15f", 2.0, 5.0, "", false, false},
    {"counter-dvd.vob", 8, "15f", 3.3, 4.7, "", false, false},
    {"counter-dvd.vob", 8, "15f", 0.6, 1.2, "", false, false},
    {"counter-mpeg2.ts", 8, "12f", 2.0, 5.0, "", false},
    {"counter-mpeg2.ts", 8, "12f", 3.3, 4.7, "", false},
    {"counter-mpeg2.ts", 8, "12f", 0.6, 1.2, "", false},
    {"counter-mpeg2.mpg", 8, "15f", 2.0, 5.0, "", false, false},
    {"counter-mpeg2.mpg", 8, "15f", 3.3, 4.7, "", false, false},
    {"counter-mpeg2.mpg", 8, "15f", 0.6, 1.2, "", false, false},
    {"counter-mpeg4.avi", 8, "12f", 2.0, 5.0, "", false},
    {"counter-mpeg4.avi", 8, "12f", 3.3, 4.7, "", false, false},
    {"counter-mpeg4.avi", 8, "12f", 0.6, 1.2, "", false},
    {"counter-mpeg4-30fps.avi", 10, "12f", 3.0, 7.0, "25", true},
    {"counter-h264-key10s.ts", 10, "10s", 3.0, 7.0, "", true},
    {"counter-h264-key10s.ts", 10, "10s", 3.0, 11.0, "", false},
    {"counter-h264-key10s.ts", 10, "10s", 1.0, 2.0, "", true},
    {"counter-h264-key2s.ts", 10, "2s", 0.5, 2.5, "", false},
    {"counter-h264-key2s.ts", 10, "2s", 1.0, 3.0, "", true},
    {"counter-hevc-key5s.ts", 10, "5s", 1.0, 3.0, "", false},
    {"counter-hevc-key5s.ts", 10, "5s", 3.0, 7.0, "", true},
};
INSTANTIATE_TEST_SUITE_P(Sources, TrimPicturesTest, testing::ValuesIn(TrimRows), TrimRowName);

}  // namespace

namespace {

// A trim far from the last key picture before its start: one key picture at the start of
// 3 minutes (160x120, 50 pictures a second); H.264 refreshed a column at a time (its only
// intra picture the first, a recovery point every 50 pictures), in a transport stream and in
// MP4. The output starts on the picture shown at the trim's start, decoded from a key
// picture: ffmpeg's picture there, decoded from the file's start.
struct TFarTrim {
  const char* Name;
  const char* Inputs;
  const char* Make;  // ffmpeg's arguments after the inputs, {out} the file
  const char* Ext;
  int Fps;
  double Start, End;
  unsigned W = 160, H = 120;
};
void PrintTo(const TFarTrim& ARow, std::ostream* AOut) { *AOut << ARow.Name << " from " << ARow.Start << " s"; }

const TFarTrim FarTrims[] = {
    {"OneKeyPicture100s", "testsrc2=size=160x120:rate=50:duration=180",
     "-c:v libx264 -pix_fmt yuv420p -x264-params keyint=infinite:scenecut=0 -f mpegts {out}", ".ts", 50, 100, 104},
    {"OneKeyPicture170s", "testsrc2=size=160x120:rate=50:duration=180",
     "-c:v libx264 -pix_fmt yuv420p -x264-params keyint=infinite:scenecut=0 -f mpegts {out}", ".ts", 50, 170, 174},
    {"IntraRefreshTransport", "testsrc2=size=160x120:rate=25:duration=10",
     "-c:v libx264 -pix_fmt yuv420p -x264-params intra-refresh=1:keyint=50 -f mpegts {out}", ".ts", 25, 3, 7},
    {"IntraRefreshMp4", "testsrc2=size=160x120:rate=25:duration=10",
     "-c:v libx264 -pix_fmt yuv420p -x264-params intra-refresh=1:keyint=50 {out}", ".mp4", 25, 3, 7},
    // At this size the decoder shows the pictures from a recovery point only three seconds
    // on: a landing on the recovery point before the start shows nothing there.
    {"IntraRefreshSlowRecovery", "testsrc2=size=640x360:rate=25:duration=10",
     "-c:v libx264 -preset veryfast -pix_fmt yuv420p -x264-params intra-refresh=1:keyint=50 -f mpegts {out}", ".ts", 25, 3,
     7, 640, 360},
};

class TrimFarFromKeyTest : public vantrel::test::TTaskTest, public testing::WithParamInterface<TFarTrim> {};

}  // namespace

TEST_P(TrimFarFromKeyTest, TheOutputStartsOnTheStartsPicture) {
  const TFarTrim& R = GetParam();
  const std::string Source = vantrel::test::MadeOnce(
      std::string("ffmpeg -nostdin -loglevel error -y -f lavfi -i ") + R.Inputs + " " + R.Make, R.Ext);
  ASSERT_FALSE(Source.empty());
  TInputOptions I;
  I.TimeStart = std::llround(R.Start * 1e6);
  ASSERT_TRUE(T->OpenInput(Source, &I)) << T->LastErrMsg();
  TOutputOptions O;
  O.TimeLength = std::llround((R.End - R.Start) * 1e6);
  O.VideoCodec = "libx264";
  O.VideoBitrate = 4000000;
  const std::string Out = Dir.File("trimmed.mp4");
  ASSERT_TRUE(T->OpenOutput(Out, &O)) << T->LastErrMsg();
  T->StartConvert(false);
  ASSERT_TRUE(T->Finished()) << T->FatalMessage();

  const auto Times = PictureTimes(Out);
  ASSERT_FALSE(Times.empty());
  EXPECT_NEAR(Times.front(), 0, 0.0005);
  EXPECT_NEAR(static_cast<double>(Times.size()), (R.End - R.Start) * R.Fps, 1);
  const std::string Grey = " -frames:v 1 -f rawvideo -pix_fmt gray -";
  const std::string Ours = vantrel::test::CommandOutput("ffmpeg -nostdin -v error -i '" + Out + "'" + Grey);
  const long Wanted = std::lround(R.Start * R.Fps);
  const std::string Theirs = vantrel::test::OutputOnce("ffmpeg -nostdin -v error -i '" + Source +
                                                       "' -vf 'select=eq(n\\," + std::to_string(Wanted) + ")' -vsync passthrough" + Grey);
  ASSERT_EQ(Ours.size(), size_t{R.W} * R.H);
  ASSERT_EQ(Theirs.size(), Ours.size()) << "ffmpeg gave no picture " << Wanted;
  const std::vector<unsigned char> A(Ours.begin(), Ours.end()), B(Theirs.begin(), Theirs.end());
  EXPECT_GE(vantrel::test::TranscodePSNR(A, B), 35) << "the output's first picture against the source's picture "
                                                     << Wanted;
}

INSTANTIATE_TEST_SUITE_P(Sources, TrimFarFromKeyTest, testing::ValuesIn(FarTrims),
                         [](const testing::TestParamInfo<TFarTrim>& AInfo) { return std::string(AInfo.param.Name); });

namespace {

// A part starts with the picture on screen at its start (the last one at or before it),
// held from there, and ends with the one on screen at its end. Numbered pictures (10 bars)
// with a 50 ms tone at each whole second, made at the test: a slideshow (a picture every
// 5 s), a still of 5 s inside 30 pictures a second (the pictures between left out) and
// ordinary 25 pictures a second. Outputs at 25 a second.
std::string NumberedSource(const std::string& AVideo, double ASeconds, const std::string& AExtra) {
  const std::string D = std::to_string(ASeconds);
  return vantrel::test::MadeOnce(
      "ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i \"color=c=black:size=100x60:" + AVideo +
          ":duration=" + D +
          ",format=yuv420p,geq=lum='if(bitand(N\\,pow(2\\,floor(X*10/W)))\\,200\\,60)':cb=128:cr=128,"
          "scale=160:120:flags=neighbor" +
          AExtra + "\" -f lavfi -i \"aevalsrc='if(lt(mod(t\\,1)\\,0.05)\\,0.8*sin(2*PI*1000*t)\\,0)':s=44100:d=" + D +
          "\" -c:v libx264 -pix_fmt yuv420p -c:a aac" + (AExtra.empty() ? "" : " -fps_mode vfr") + " {out}",
      ".mp4");
}

struct TShownPictureTrim {
  const char* Name;
  const char* Video;  // the generator's rate
  double Seconds;
  const char* Extra;  // pictures left out
  double Start, End;
  // Pictures that last one frame each: the output shows them one by one from the first.
  bool Ordinary;
};
void PrintTo(const TShownPictureTrim& ARow, std::ostream* AOut) {
  *AOut << ARow.Name << " from " << ARow.Start << " s to " << ARow.End << " s";
}

const TShownPictureTrim ShownPictureTrims[] = {
    // From inside the still of picture 2 (10-15 s) to inside that of picture 3.
    {"SlideshowFrom12s", "rate=0.2", 25, "", 12, 18, false},
    {"StillInVideoFrom7s", "rate=30", 14, ",select='not(between(t\\,5.01\\,9.99))'", 7, 10.5, false},
    // Ends 5 ms after a picture that shares its output frame with the one before.
    {"VideoEndingJustAfterAPicture", "rate=30", 14, ",select='not(between(t\\,5.01\\,9.99))'", 3, 3.105, true},
    {"OrdinaryHalfAPicturePast", "rate=25", 8, "", 2.02, 4.0, true},
    // 20 pictures a second into 25: from inside picture 42 to where picture 84 begins.
    {"EndWhereAPictureBegins", "rate=20", 6, "", 2.106, 4.2, false},
};

class TrimShownPictureTest : public vantrel::test::TTaskTest, public testing::WithParamInterface<TShownPictureTrim> {};

}  // namespace

TEST_P(TrimShownPictureTest, ThePartOpensAndEndsWithThePicturesShownThere) {
  const TShownPictureTrim& R = GetParam();
  const std::string Source = NumberedSource(R.Video, R.Seconds, R.Extra);
  ASSERT_FALSE(Source.empty());
  const auto Pictures = vantrel::test::TranscodeNumberedPictures(Source, 10);
  ASSERT_GE(Pictures.size(), 4u);
  // The picture on screen at a time: the last one at or before it (within a tenth of a
  // millisecond: the output's times are whole microseconds).
  const auto ShownAt = [&](double AT, double AHair) {
    size_t I = 0;
    while (I + 1 < Pictures.size() && Pictures[I + 1].Time <= AT + AHair) ++I;
    return I;
  };
  const size_t First = ShownAt(R.Start, 1e-4), Last = ShownAt(R.End, 1e-4);
  ASSERT_LT(First + 1, Pictures.size());

  TInputOptions I;
  I.TimeStart = std::llround(R.Start * 1e6);
  ASSERT_TRUE(T->OpenInput(Source, &I)) << T->LastErrMsg();
  TOutputOptions O;
  O.TimeLength = std::llround((R.End - R.Start) * 1e6);
  O.VideoCodec = "libx264";
  O.AudioCodec = "aac";
  O.FrameRate = "25";
  const std::string Out = Dir.File("part.mp4");
  ASSERT_TRUE(T->OpenOutput(Out, &O)) << T->LastErrMsg();
  T->StartConvert(false);
  ASSERT_TRUE(T->Finished()) << T->FatalMessage();

  const auto Shown = vantrel::test::TranscodeNumberedPictures(Out, 10);
  ASSERT_FALSE(Shown.empty());
  std::string Trace = "output:";
  for (const auto& P : Shown) Trace += " " + std::to_string(P.Number) + "@" + std::to_string(P.Time);
  SCOPED_TRACE(Trace);
  EXPECT_NEAR(Shown.front().Time, 0, 0.0005);
  EXPECT_EQ(Shown.front().Number, Pictures[First].Number);
  EXPECT_EQ(Shown.back().Number, Pictures[Last].Number);
  // The first picture stays until the next one's time, which comes within a frame of it.
  size_t Change = 0;
  while (Change < Shown.size() && Shown[Change].Number == Shown.front().Number) ++Change;
  ASSERT_LT(Change, Shown.size());
  EXPECT_EQ(Shown[Change].Number, Pictures[First + 1].Number);
  EXPECT_NEAR(Shown[Change].Time, Pictures[First + 1].Time - R.Start, 0.04 + 1e-3);
  if (R.Ordinary) {
    // Each picture once, in the source's order, as from a start at the first one's own time.
    for (size_t K = 0; K < Shown.size(); ++K) {
      ASSERT_LT(First + K, Pictures.size());
      EXPECT_EQ(Shown[K].Number, Pictures[First + K].Number) << "output picture " << K;
    }
  } else {
    // The sound runs from the start: the first tone comes at the next whole second.
    const auto Sound = DecodedSound(Out);
    size_t Loud = 0;
    while (Loud < Sound.size() && std::abs(Sound[Loud]) < 3000) ++Loud;
    ASSERT_LT(Loud, Sound.size()) << "no tone";
    EXPECT_NEAR(static_cast<double>(Loud) / SampleRate, std::ceil(R.Start) - R.Start, 0.03);
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, TrimShownPictureTest, testing::ValuesIn(ShownPictureTrims),
                         [](const testing::TestParamInfo<TShownPictureTrim>& AInfo) {
                           return std::string(AInfo.param.Name);
                         });

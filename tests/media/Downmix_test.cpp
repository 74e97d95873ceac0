// Sound of more channels than the output has, mixed down by a conversion: its level is the
// one the ffmpeg command line gives with the same settings, and nothing reaches full scale.
// The sources carry a tone of its own, near full scale, on every channel.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/media/TaskTestEngine.h"
#include "tests/support/MadeOnce.h"
#include "tests/support/TranscodeProbe.h"

using namespace vantrel::media;
using vantrel::test::FFProbeEntries;
using vantrel::test::TTaskTest;

namespace {

// A figure (dB) that astats reports over all channels of the first audio stream, decoded
// to float so that samples beyond full scale show; NAN when ffmpeg says nothing.
double Level(const std::string& AFile, const std::string& AName) {
  const std::string Out =
      vantrel::test::AnswerAbout(AFile, "ffmpeg -nostdin -hide_banner -nostats -i '" + AFile +
                                            "' -map 0:a:0 -af aformat=sample_fmts=flt,astats=measure_perchannel=none "
                                            "-f null - 2>&1");
  const auto At = Out.rfind(AName + ":");
  if (At == std::string::npos) return NAN;
  return std::strtod(Out.c_str() + At + AName.size() + 1, nullptr);
}

// Channels of Layout, each a sine of its own pitch at 0.6 of full scale, Seconds long,
// encoded with Codec into a file of AExt, made once for every test and pass; empty when
// ffmpeg fails.
std::string ToneSource(const char* ALayout, int AChannels, const char* ACodec, const std::string& AExt) {
  std::string Graph;
  for (int C = 0; C < AChannels; ++C)
    Graph += "sine=frequency=" + std::to_string(150 + 110 * C) + ":sample_rate=48000:duration=2,volume=4.8[c" +
             std::to_string(C) + "];";
  for (int C = 0; C < AChannels; ++C) Graph += "[c" + std::to_string(C) + "]";
  Graph += "join=inputs=" + std::to_string(AChannels) + ":channel_layout=" + ALayout;
  return vantrel::test::MadeOnce(
      "ffmpeg -nostdin -hide_banner -loglevel error -y -filter_complex '" + Graph + "' -c:a " + ACodec + " {out}",
      AExt);
}

struct DownmixCase {
  const char* Source;
  const char* Layout;
  int Channels;
  const char* SourceCodec;
  const char* Output;
  const char* Codec;
  Integer OutChannels;
  Integer Rate;
};

const DownmixCase DownmixCases[] = {
    {"s51.ac3", "5.1", 6, "ac3", "s51.mp3", "libmp3lame", 2, 44100},
    {"s51.ac3", "5.1", 6, "ac3", "s51-mono.mp3", "libmp3lame", 1, 44100},
    {"s51.ac3", "5.1", 6, "ac3", "s51.wav", "pcm_s16le", 2, 48000},
    {"s51.ac3", "5.1", 6, "ac3", "s51.m4a", "aac", 2, 44100},
    {"s71.wav", "7.1", 8, "pcm_s16le", "s71.mp3", "libmp3lame", 2, 44100},
    {"s71.wav", "7.1", 8, "pcm_s16le", "s71-mono.wav", "pcm_s16le", 1, 48000},
    {"s71.wav", "7.1", 8, "pcm_s16le", "s71.ogg", "libvorbis", 2, 44100},
};

// Each case converts on its own (they share nothing), so that each has a time limit of its
// own and the cases can run side by side.
class DownmixTest : public TTaskTest, public testing::WithParamInterface<DownmixCase> {};

TEST_P(DownmixTest, MixedDownAsLoudAsTheCommandLineAndNeverAtFullScale) {
  const DownmixCase& C = GetParam();
  const std::string Source =
      ToneSource(C.Layout, C.Channels, C.SourceCodec, std::filesystem::path(C.Source).extension().string());
  ASSERT_FALSE(Source.empty()) << C.Source;

  ASSERT_TRUE(OpenInput(Source)) << T->LastErrMsg();
  TOutputOptions O;
  O.AudioCodec = C.Codec;
  O.AudioChannels = C.OutChannels;
  O.AudioSampleRate = C.Rate;
  O.DisableVideo = true;
  const std::string Out = Dir.File(C.Output);
  ASSERT_TRUE(T->OpenOutput(Out, &O)) << T->LastErrMsg();
  T->StartConvert(false);
  ASSERT_TRUE(T->Finished() && !T->FatalException()) << T->FatalMessage();
  ASSERT_EQ(FFProbeEntries(Out, "stream=channels", "a:0"), std::to_string(C.OutChannels) + "\n");

  // The command line's own mix with its normalisation: each output channel takes at most
  // full scale from its sources. It applies that by itself for an integer encoder (the
  // WAV cases); for a float one it has to be asked to.
  const std::string Cmd = "ffmpeg -nostdin -hide_banner -loglevel error -y -i '" + Source + "' -c:a " + C.Codec +
                          " -ac " + std::to_string(C.OutChannels) + " -ar " + std::to_string(C.Rate) +
                          " -rematrix_maxval 1 {out}";
  const std::string Peer = vantrel::test::MadeOnce(Cmd, std::filesystem::path(C.Output).extension().string());
  ASSERT_FALSE(Peer.empty()) << Cmd;

  const double Rms = Level(Out, "RMS level dB"), PeerRms = Level(Peer, "RMS level dB");
  ASSERT_FALSE(std::isnan(Rms));
  ASSERT_FALSE(std::isnan(PeerRms));
  EXPECT_NEAR(Rms, PeerRms, 0.5);
  EXPECT_LT(Level(Out, "Peak level dB"), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Layouts, DownmixTest, testing::ValuesIn(DownmixCases),
                         [](const testing::TestParamInfo<DownmixCase>& I) {
                           std::string Name;
                           for (const char* P = I.param.Output; *P; ++P)
                             Name += std::isalnum(static_cast<unsigned char>(*P)) ? *P : '_';
                           return Name;
                         });

}  // namespace

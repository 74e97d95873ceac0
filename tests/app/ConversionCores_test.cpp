// Conversions use the machine's cores as the command line does: each video format of the
// catalogue converts a clip through the conversion job twice, as the job asks and with its
// encoder held to one thread (the format's own extra option "threads=1"). The codecs that
// write their settings into the stream (H.264, H.265) show the threads ffmpeg's own
// conversion at the format's size and codec settings gives them without a thread flag;
// every output keeps the picture (within 0.5 dB, by ffmpeg's PSNR against the source
// through the job's own filters), the pictures and the length (by ffprobe) of the
// one-thread output. The clip is four seconds of 1280x720 with detail everywhere, moving.
// One test a format, each with a time limit of its own.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/main_Job.h"
#include "media/FFEncode.h"
#include "media/FFLoad.h"
#include "platform/rtl/NumConv.h"
#include "tests/app/ConversionFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TranscodeProbe.h"

namespace {

using vantrel::apptest::ConversionShell;

// The average PSNR (dB) of File's pictures against Source's brought through Filters, as
// ffmpeg's psnr filter gives it; -1 when ffmpeg gives none.
double CoresPsnr(const std::string& File, const std::string& Source, const std::string& Filters) {
  const std::string Out = ConversionShell("ffmpeg -nostdin -hide_banner -i '" + File + "' -i '" + Source +
                                          "' -lavfi '[1:v]" + Filters + "[ref];[0:v][ref]psnr' -f null - 2>&1");
  const size_t At = Out.rfind("average:");
  return At == std::string::npos ? -1 : std::strtod(Out.c_str() + At + 8, nullptr);
}

// The figure after Key in the settings text an encoder wrote into File; empty when there
// is none.
std::string CoresSetting(const std::string& File, const std::string& Key) {
  const std::string Bytes = vantrel::test::ReadFileBytes(File);
  size_t At = Bytes.find(" " + Key);
  if (At == std::string::npos) return std::string();
  At += Key.size() + 1;
  return Bytes.substr(At, Bytes.find_first_not_of("0123456789", At) - At);
}

// The setting in which an encoder's settings text names its threads; none for the others.
const char* ThreadsKey(const String& Encoder) {
  if (Encoder == "libx264") return "threads=";
  if (Encoder == "libx265") return "frame-threads=";
  return nullptr;
}

class CatalogueVideoFormats : public testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(CatalogueVideoFormats, UseTheMachinesCoresAndKeepTheirPicture) {
  vantrel::app::TMainUnitState S;
  vantrel::app::LoadCatalogue(S, vantrel::test::BinDir() + "/video-converter-profiles");
  ASSERT_TRUE(S.ErrorReports.empty());
  const vantrel::app::TFormat* Found = nullptr;
  for (const vantrel::app::TFormat& F : S.AllFormats)
    if (F.Title == GetParam()) Found = &F;
  ASSERT_NE(Found, nullptr);
  const vantrel::app::TFormat F = *Found;
  vantrel::app::TFormat OneThread = F;
  OneThread.ExtraParam += (F.ExtraParam.empty() ? "" : "\n") + String("threads=1");
  S.Profiles = {{"As the job asks", "cores", "", {F}}, {"One thread", "one", "", {OneThread}}};
  ASSERT_TRUE(vantrel::media::FFLoader().Load(vantrel::media::EncoderLibraries))
      << vantrel::media::FFLoader().LastErrMsg();

  const std::string Source = vantrel::test::FixturePath("cores.mp4");
  for (Integer P = 0; P < 2; ++P) {
    vantrel::app::TVideoFile E = vantrel::apptest::ConversionEntry(Source, 1280, 720);
    E.DestinationTitle = P == 0 ? "cores" : "one";
    E.TimeEnd = E.TrimmedLength = 4000000;
    E.ProfileInd = P;
    S.VideoFiles.push_back(E);
  }
  vantrel::test::TTempDir Dir;
  S.OutputFolder = Dir.Path();
  std::vector<vantrel::media::TTerminateInfo> Ends;
  {
    TOwned<vantrel::media::TFFEncoder> Encoder = CreateOwned<vantrel::media::TFFEncoder>(nullptr);
    Encoder->OnTerminate = [&](TObject*, const vantrel::media::TTerminateInfo& Info) { Ends.push_back(Info); };
    ASSERT_TRUE(vantrel::app::BuildConversionJob(S, *Encoder, false, 1));
    ASSERT_TRUE(S.ErrorReports.empty()) << S.ErrorReports[0].Text;
    Encoder->Start(0);  // both tasks in this thread, one after the other
  }
  vantrel::media::FFLoader().Unload(vantrel::media::EncoderLibraries);
  ASSERT_EQ(Ends.size(), 3u);
  ASSERT_TRUE(Ends[0].Finished) << Ends[0].ExceptionMsg;
  ASSERT_TRUE(Ends[1].Finished) << Ends[1].ExceptionMsg;
  const vantrel::media::TOutputOptions& Threaded = S.OutputOptionsList[0];
  const vantrel::media::TOutputOptions& One = S.OutputOptionsList[1];

  if (const char* Key = ThreadsKey(F.VideoCodecName)) {
    const std::string Peer = Dir.File("ffmpeg.mp4");
    std::string Cmd = "ffmpeg -nostdin -loglevel error -i '" + Source + "' -t 2 -vf scale=" + F.Width + ":" + F.Height +
                      " -c:v " + F.VideoCodecName;
    for (const vantrel::media::TExtOption& O : vantrel::media::ParseExtOptions(F.ExtraParam))
      Cmd += " -" + O.Name + " " + O.Value;
    ASSERT_EQ(std::system((Cmd + " -an '" + Peer + "'").c_str()), 0) << Cmd;
    const std::string PeerThreads = CoresSetting(Peer, Key);
    ASSERT_NE(PeerThreads, "");
    EXPECT_EQ(CoresSetting(Threaded.FileName, Key), PeerThreads);
    EXPECT_EQ(CoresSetting(One.FileName, Key), "1");
  }
  EXPECT_EQ(vantrel::test::TranscodeCountFrames(Threaded.FileName), vantrel::test::TranscodeCountFrames(One.FileName));
  EXPECT_NEAR(vantrel::apptest::ConversionDuration(Threaded.FileName),
              vantrel::apptest::ConversionDuration(One.FileName), 0.001);
  const double OnePsnr = CoresPsnr(One.FileName, Source, One.VideoFilters);
  ASSERT_GT(OnePsnr, 10);
  EXPECT_NEAR(CoresPsnr(Threaded.FileName, Source, Threaded.VideoFilters), OnePsnr, 0.5);
}

INSTANTIATE_TEST_SUITE_P(, CatalogueVideoFormats, testing::ValuesIn(vantrel::apptest::CatalogueVideoFormatNames()),
                         [](const testing::TestParamInfo<std::string>& Info) {
                           std::string Name;
                           for (char C : Info.param) Name += std::isalnum(static_cast<unsigned char>(C)) ? C : '_';
                           return Name;
                         });

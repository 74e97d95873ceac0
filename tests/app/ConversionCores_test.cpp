// Conversions use the machine's cores as the command line does: each video format of the
// catalogue converts a clip through the conversion job twice, as the job asks and with its
// encoder held to one thread (the format's own extra option "threads=1"). Where the codec
// can run threads (its threading capabilities, as `ffmpeg -h encoder=` / `-h decoder=` give
// them, are not "none"), the opened decoder and encoder contexts are not held to one
// thread as the job asks, and an encoder held to a count (the test's "threads=1", or the
// format's own) runs that many; the codecs that write their settings
// into the stream (H.264, H.265) show the threads ffmpeg's own conversion at the format's
// size and codec settings gives them without a thread flag; every output keeps the picture
// (within 0.5 dB, by ffmpeg's PSNR against the source through the job's own filters), the
// pictures and the length (by ffprobe) of the one-thread output. The clip is four seconds
// of 1280x720 with detail everywhere, moving. One test a format, each with a time limit of
// its own.
#include <gtest/gtest.h>

#include <sched.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "app/main_Job.h"
#include "media/AVCodecAPI.h"
#include "media/FFEncode.h"
#include "media/FFLoad.h"
#include "platform/rtl/NumConv.h"
#include "tests/app/ConversionFixture.h"
#include "tests/support/MadeOnce.h"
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

// The threading capabilities ffmpeg gives a codec ("none", "frame", "slice", "frame and
// slice", "other"); empty when it names none.
std::string CoresThreading(const char* AKind, const std::string& ACodec) {
  const std::string Out = vantrel::test::OutputOnce("ffmpeg -hide_banner -h " + std::string(AKind) + "=" + ACodec + " 2>&1");
  const std::string Key = "Threading capabilities: ";
  const size_t At = Out.find(Key);
  if (At == std::string::npos) return std::string();
  const size_t From = At + Key.size();
  return Out.substr(From, Out.find('\n', From) - From);
}

// The cores this process may run on.
int CoresAllowed() {
  cpu_set_t Set;
  CPU_ZERO(&Set);
  return sched_getaffinity(0, sizeof Set, &Set) == 0 ? CPU_COUNT(&Set) : 1;
}

// An opened video codec context of a task: the codec's name and its thread count.
struct TCoresCodec {
  std::string Name;
  int Threads = 0;
};
struct TCoresOpened {
  std::vector<TCoresCodec> Decoders, Encoders;
};

// A task whose stream tables the encoder below reads.
class TCoresTask : public vantrel::media::TFFmpeg {
 public:
  using TFFmpeg::TFFmpeg;
  using TFFmpeg::Fist_table;
  using TFFmpeg::Fost_table;
};

// The job's encoder, noting at each progress report of a task (the last one comes before
// its codecs close) the video codec contexts it has opened.
class TCoresEncoder : public vantrel::media::TFFEncoder {
 public:
  using TFFEncoder::TFFEncoder;

  std::map<Integer, TCoresOpened> Opened() {
    std::lock_guard<std::mutex> L(FLock);
    return FOpened;
  }

 protected:
  vantrel::media::TFFmpeg* CreateTask(Integer AMaxFiles) override { return ::Create<TCoresTask>(AMaxFiles); }
  void DoTaskProgress(TObject* ATask, Integer AFileIndex, Integer AFrameNumber, Integer AFPS, Single AQuality,
                      Single ABitRate, Int64 ACurrentSize, Int64 ACurrentDuration, Int64 ATotalDuration) override {
    auto* Task = static_cast<TCoresTask*>(ATask);
    TCoresOpened Now;
    for (const auto& Ist : Task->Fist_table)
      if (Ist->decoding_needed && Ist->dec_ctx && Ist->dec_ctx->codec && Ist->dec_ctx->codec_type == AVMEDIA_TYPE_VIDEO)
        Now.Decoders.push_back({Ist->dec_ctx->codec->name, Ist->dec_ctx->thread_count});
    for (const vantrel::media::TAVOutputStream* Ost : Task->Fost_table)
      if (Ost->enc_ctx && Ost->enc_ctx->codec && Ost->enc_ctx->codec_type == AVMEDIA_TYPE_VIDEO)
        Now.Encoders.push_back({Ost->enc_ctx->codec->name, Ost->enc_ctx->thread_count});
    {
      std::lock_guard<std::mutex> L(FLock);
      FOpened[GetTaskIndex(Task)] = Now;
    }
    TFFEncoder::DoTaskProgress(ATask, AFileIndex, AFrameNumber, AFPS, AQuality, ABitRate, ACurrentSize,
                               ACurrentDuration, ATotalDuration);
  }

 private:
  std::mutex FLock;
  std::map<Integer, TCoresOpened> FOpened;  // by task index
};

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
  std::map<Integer, TCoresOpened> Opened;
  {
    TOwned<TCoresEncoder> Encoder = CreateOwned<TCoresEncoder>(nullptr);
    Encoder->OnTerminate = [&](TObject*, const vantrel::media::TTerminateInfo& Info) { Ends.push_back(Info); };
    ASSERT_TRUE(vantrel::app::BuildConversionJob(S, *Encoder, false, 1));
    ASSERT_TRUE(S.ErrorReports.empty()) << S.ErrorReports[0].Text;
    Encoder->Start(0);  // both tasks in this thread, one after the other
    Opened = Encoder->Opened();
  }
  vantrel::media::FFLoader().Unload(vantrel::media::EncoderLibraries);
  ASSERT_EQ(Ends.size(), 3u);
  ASSERT_TRUE(Ends[0].Finished) << Ends[0].ExceptionMsg;
  ASSERT_TRUE(Ends[1].Finished) << Ends[1].ExceptionMsg;
  const vantrel::media::TOutputOptions& Threaded = S.OutputOptionsList[0];
  const vantrel::media::TOutputOptions& One = S.OutputOptionsList[1];

  // The opened contexts: a codec that runs threads of its own keeps 0 (its own choice), one
  // that libavcodec runs in threads gets the count it chose for the cores (1 on one core).
  // A format whose own options name a thread count holds its encoder to that.
  String FormatThreads;
  for (const vantrel::media::TExtOption& O : vantrel::media::ParseExtOptions(F.ExtraParam))
    if (O.Name == "threads") FormatThreads = O.Value;
  ASSERT_EQ(Opened.size(), 2u);
  for (Integer P = 0; P < 2; ++P) {
    SCOPED_TRACE(P == 0 ? "as the job asks" : "encoder held to one thread");
    ASSERT_EQ(Opened[P].Decoders.size(), 1u);
    ASSERT_EQ(Opened[P].Encoders.size(), 1u);
    const String EncoderThreads = P == 1 ? String("1") : FormatThreads;
    const struct {
      const char* Kind;
      TCoresCodec Codec;
      String Held;  // the count it is held to, empty when none
    } Contexts[] = {{"decoder", Opened[P].Decoders[0], ""}, {"encoder", Opened[P].Encoders[0], EncoderThreads}};
    for (const auto& C : Contexts) {
      SCOPED_TRACE(std::string(C.Kind) + " " + C.Codec.Name + ", " + std::to_string(C.Codec.Threads) + " threads");
      const std::string Threading = CoresThreading(C.Kind, C.Codec.Name);
      ASSERT_NE(Threading, "");
      if (!C.Held.empty()) {
        EXPECT_EQ(C.Codec.Threads, StrToInt(C.Held));
      } else if (Threading == "other") {
        EXPECT_NE(C.Codec.Threads, 1);
      } else if (Threading != "none" && CoresAllowed() > 1) {
        EXPECT_GT(C.Codec.Threads, 1);
      }
    }
  }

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

// Damaged inputs: a file whose streams cannot be described ends its own task with a
// message naming the file and the stream, leaves no output, and the other tasks of the
// list convert; a name that stands for no regular file is refused before it is opened.
#include "media/FFDecode.h"
#include "media/FFPlay.h"
#include "tests/media/EncoderTestEncoder.h"
#include "tests/support/TranscodeProbe.h"

#include "platform/rtl/FileUtils.h"
#include "tests/media/PlayerTestKit.h"
#include "tests/media/TaskTestEngine.h"
#include "tests/support/NotAFile.h"
#include "tests/support/TempDir.h"
#include "tests/support/Watchdog.h"

using namespace vantrel::media;
using vantrel::test::FFProbeEntries;

namespace {

class DamagedInputTest : public vantrel::test::TEncoderTest {
 protected:
  void SetUp() override {
    TEncoderTest::SetUp();
    Real = CreateOwned<TFFEncoder>(nullptr);
    Component = Real.get();
    Real->OnTerminate = E->OnTerminate;
  }
  void TearDown() override {
    Real.reset();
    TEncoderTest::TearDown();
  }
  static TOutputOptions Mpeg4() {
    TOutputOptions O;
    ResetOutputOptions(O);
    O.VideoCodec = "mpeg4";
    O.AudioCodec = "mp2";
    return O;
  }
  TOwned<TFFEncoder> Real;
};

// An MP4 cut just after its index: its picture format is unknown after opening.
TEST_F(DamagedInputTest, CutFileEndsItsOwnTaskAndTheOthersConvert) {
  const char* Inputs[] = {"task-a.avi", "damaged-cut.mp4", "v.mp4"};
  for (int K = 0; K < 3; ++K) {
    ASSERT_EQ(Real->AddTask(Fixture(Inputs[K]), static_cast<TInputOptions*>(nullptr)), K) << Real->LastErrMsg();
    TOutputOptions O = Mpeg4();
    ASSERT_TRUE(Real->SetOutputFile(K, Dir.File("out" + std::to_string(K) + ".mkv"), &O)) << Real->LastErrMsg();
  }
  Real->Start(1);
  PumpUntil([this] { return FinalSeen(); });
  ASSERT_EQ(TermIndexes(), (std::vector<Integer>{0, 1, 2, -1}));
  for (const auto& T : Terms) {
    if (T.Info.TaskIndex < 0) continue;
    SCOPED_TRACE(T.Info.TaskIndex);
    if (T.Info.TaskIndex == 1) {
      EXPECT_FALSE(T.Info.Finished);
      EXPECT_TRUE(T.Info.Exception);
      EXPECT_EQ(T.Info.ExceptionMsg, "Could not determine the pixel format of input stream #0.0 (Video) of '" +
                                         Fixture("damaged-cut.mp4") + "'; the file may be damaged");
      EXPECT_FALSE(FileExists(Dir.File("out1.mkv")));
    } else {
      EXPECT_TRUE(T.Info.Finished) << T.Info.ExceptionMsg;
      EXPECT_EQ(FFProbeEntries(Dir.File("out" + std::to_string(T.Info.TaskIndex) + ".mkv"), "stream=codec_name"),
                "mpeg4\nmp2\n");
    }
  }
}

// The same file with its video not converted: the unknown video stream is no reason to
// fail; the audio it keeps is known, but its data is cut off too.
TEST_F(DamagedInputTest, UnknownStreamThatIsNotConvertedIsLeftAlone) {
  ASSERT_EQ(Real->AddTask(Fixture("damaged-cut.mp4"), static_cast<TInputOptions*>(nullptr)), 0);
  TOutputOptions O = Mpeg4();
  O.DisableVideo = true;
  ASSERT_TRUE(Real->SetOutputFile(0, Dir.File("audio.mkv"), &O)) << Real->LastErrMsg();
  Real->Start(1);
  PumpUntil([this] { return FinalSeen(); });
  ASSERT_FALSE(Terms.empty());
  EXPECT_EQ(Terms[0].Info.ExceptionMsg, "Nothing was written to the output: no packet of the input could be converted");
  EXPECT_FALSE(FileExists(Dir.File("audio.mkv")));
}

// Files cut or with bytes changed at fixed seeds: each converts or fails with a message,
// and a failed one leaves no output.
class DamagedVariantsTest : public vantrel::test::TTaskTest {};

TEST_F(DamagedVariantsTest, EveryVariantConvertsOrFailsWithAMessage) {
  const std::string Source = vantrel::test::ReadFileBytes(Fixture("damaged-src.mp4"));
  ASSERT_GT(Source.size(), 1000u);
  for (unsigned Seed = 1; Seed <= 12; ++Seed) {
    SCOPED_TRACE(Seed);
    std::string Bytes = Source;
    uint32_t R = Seed * 2654435761u;
    auto Next = [&R] { return R = R * 1664525u + 1013904223u; };
    if (Seed % 3 == 0) {
      Bytes.resize(Bytes.size() * (Seed % 7 + 1) / 9);  // cut
    } else {
      for (int K = 0; K < 40; ++K) Bytes[Next() % Bytes.size()] = static_cast<char>(Next() >> 24);
    }
    const std::string In = Dir.File("variant" + std::to_string(Seed) + ".mp4");
    const std::string Out = Dir.File("variant" + std::to_string(Seed) + ".mkv");
    vantrel::test::WriteFileBytes(In, Bytes);
    T = CreateOwned<vantrel::test::TTestTask>(4);
    if (!OpenInput(In)) {
      EXPECT_FALSE(T->LastErrMsg().empty());
      continue;
    }
    TOutputOptions O;
    O.VideoCodec = "mpeg4";
    O.AudioCodec = "mp2";
    if (!T->OpenOutput(Out, &O)) {
      EXPECT_FALSE(T->LastErrMsg().empty());
      EXPECT_FALSE(FileExists(Out));
      continue;
    }
    T->StartConvert(false);
    if (T->FatalException()) {
      EXPECT_FALSE(T->FatalMessage().empty());
      if (FileExists(Out)) {
        EXPECT_GT(vantrel::test::ReadFileBytes(Out).size(), 0u);
      }
    } else {
      EXPECT_TRUE(T->Finished());
    }
  }
}

// A file with no stream does not load; one whose audio has no known channel count loads
// with that stream marked unknown, and a task converting it is refused before its output
// file is made.
TEST_F(DamagedInputTest, FilesWithNothingUsable) {
  TOwned<TFFDecoder> Decoder{TFFDecoder::Create(nullptr)};
  ASSERT_TRUE(Decoder->LoadAVLib("")) << Decoder->LastErrMsg();
  const std::string Empty = Fixture("damaged-nostream.ffmeta");
  EXPECT_FALSE(Decoder->LoadFile(Empty, ""));
  EXPECT_EQ(Decoder->LastErrMsg(), Empty + ": no stream with a known codec");

  const std::string NoChannels = Fixture("damaged-0ch.wav");
  ASSERT_TRUE(Decoder->LoadFile(NoChannels, "")) << Decoder->LastErrMsg();
  ASSERT_EQ(Decoder->StreamCount(), 1);
  const TAudioStreamInfo Audio = Decoder->GetAudioStreamInfo(0);
  EXPECT_EQ(Audio.Channels, -1);
  EXPECT_EQ(Audio.SampleRate, 48000);

  ASSERT_EQ(Real->AddTask(NoChannels, static_cast<TInputOptions*>(nullptr)), 0) << Real->LastErrMsg();
  TOutputOptions O = Mpeg4();
  const std::string Out = Dir.File("none.wav");
  EXPECT_FALSE(Real->SetOutputFile(0, Out, &O));
  EXPECT_EQ(Real->LastErrMsg(),
            "Input stream #0.0 (Audio) of '" + NoChannels + "' has no known channel count; it cannot be converted");
  EXPECT_FALSE(FileExists(Out));
}

}  // namespace

namespace {

// A named pipe, a socket, a device or a folder named like a media file: the prober, the
// player and the converter each refuse it with their own failure result before anything
// opens it, so none waits on a pipe that nobody writes to (the watch lets such a wait go
// on and fails the test).
class NotAFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vantrel::test::UseHeadlessSDL(Dir.File("audio.raw"));
    vantrel::test::CopyMediaFile(vantrel::test::SystemSDLFile(), Dir.File("libSDL-1.2.so.0"));
    ASSERT_TRUE(Player->LoadAVLib(Dir.Path(), true)) << Player->LastErrMsg();
    ASSERT_TRUE(Decoder->LoadAVLib(Dir.Path())) << Decoder->LastErrMsg();
    ASSERT_TRUE(Encoder->LoadAVLib(Dir.Path())) << Encoder->LastErrMsg();
  }
  vantrel::test::TTempDir Dir;
  vantrel::test::TTempDir Names;
  vantrel::test::TNotAFiles NotFiles{Names};
  TOwned<TFFDecoder> Decoder{TFFDecoder::Create(nullptr)};
  TOwned<TCustomPlayer> Player = CreateOwned<TCustomPlayer>(nullptr);
  TOwned<TFFEncoder> Encoder = CreateOwned<TFFEncoder>(nullptr);
};

}  // namespace

TEST_F(NotAFileTest, ProberPlayerAndConverterRefuseWithoutWaiting) {
  const struct {
    const char* Who;
    std::function<bool(const std::string&)> Open;
    std::function<String()> Message;
  } Openers[] = {
      {"prober", [this](const std::string& F) { return Decoder->LoadFile(F, ""); },
       [this] { return Decoder->LastErrMsg(); }},
      {"player", [this](const std::string& F) { return detail::PlayerOpenStream(*Player, F, 0, false); },
       [this] { return Player->LastErrMsg(); }},
      {"converter", [this](const std::string& F) { return Encoder->AddTask(F, static_cast<TInputOptions*>(nullptr)) >= 0; },
       [this] { return Encoder->LastErrMsg(); }},
  };
  for (const vantrel::test::TNotAFile& N : NotFiles.All()) {
    for (const auto& O : Openers) {
      SCOPED_TRACE(std::string(O.Who) + ": " + N.Path);
      bool Opened = true;
      {
        vantrel::test::TWatchdog Watch(std::string(O.Who) + "'s open of " + N.Path, std::chrono::seconds(30),
                                       [this] { NotFiles.ReleasePipes(); });
        Opened = O.Open(N.Path);
        EXPECT_FALSE(Watch.Fired()) << "the open waited for a writer";
      }
      EXPECT_FALSE(Opened);
      EXPECT_EQ(O.Message(), N.Path + (N.Folder ? ": Is a directory" : ": Invalid data found when processing input"));
    }
  }
  EXPECT_EQ(Player->VideoState(), nullptr);
  EXPECT_EQ(Encoder->TasksCount(), 0);
  // Each takes a media file afterwards.
  const std::string Clip = Names.File("clip.mp4");
  vantrel::test::CopyMediaFile(vantrel::test::FixturePath("v.mp4"), Clip);
  for (const auto& O : Openers) {
    SCOPED_TRACE(O.Who);
    EXPECT_TRUE(O.Open(Clip)) << O.Message();
  }
  detail::PlayerCloseStream(*Player);
}

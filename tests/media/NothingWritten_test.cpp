// A conversion that writes no packet has failed: its output goes and the task reports why.
#include <cstdlib>
#include <string>

#include "platform/rtl/FileUtils.h"
#include "tests/media/TaskTestEngine.h"
#include "tests/support/MadeOnce.h"

using namespace vantrel::media;

namespace {

class NothingWrittenTest : public vantrel::test::TTaskTest {};

TEST_F(NothingWrittenTest, ConversionWithoutPacketsFailsAndLeavesNoOutput) {
  const struct {
    const char* Name;
    Int64 Start;
    const char* Format;
  } Cases[] = {
      // Starting after the end of the input: no data.
      {"late.mkv", 10000000, ""},
      // A format that takes no stream, with every stream turned off.
      {"nostreams.txt", NoPTSValue, "ffmetadata"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    T = CreateOwned<vantrel::test::TTestTask>(4);
    ASSERT_TRUE(OpenInput(Fixture("v.mp4"))) << T->LastErrMsg();
    TOutputOptions O;
    O.VideoCodec = "mpeg4";
    O.AudioCodec = "mp2";
    O.TimeStart = C.Start;
    O.ForceFormat = C.Format;
    if (*C.Format) O.DisableVideo = O.DisableAudio = O.DisableSubtitle = true;
    const std::string Out = Dir.File(C.Name);
    ASSERT_TRUE(T->OpenOutput(Out, &O)) << T->LastErrMsg();
    T->StartConvert(false);
    EXPECT_FALSE(T->Finished());
    EXPECT_TRUE(T->FatalException());
    EXPECT_EQ(T->FatalMessage(), "Nothing was written to the output: no packet of the input could be converted");
    EXPECT_FALSE(FileExists(Out));
  }
}

// A part of the input where one of the output's streams has nothing: the output would lack
// it, so the conversion fails, names the stream and leaves no file. (Pictures that end
// before the part do not leave it without a picture: the last one is still on screen at
// its start and opens it.)
TEST_F(NothingWrittenTest, OutputLackingAStreamItWasSetUpToWriteFails) {
  // 4 s of pictures and 2 s of sound.
  const struct {
    const char* Name;
    const char* PictureSeconds;
    const char* SoundSeconds;
    const char* Message;
  } Cases[] = {
      {"no-sound.mkv", "4", "2", "Nothing was written to output stream #0.1 (Audio)"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string Source = Dir.File(std::string("source-") + C.Name);
    const std::string Make = std::string("ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=64x48:rate=25:duration=") +
                             C.PictureSeconds + " -f lavfi -i sine=sample_rate=44100:duration=" + C.SoundSeconds +
                             " -c:v mpeg4 -c:a aac {out}";
    ASSERT_TRUE(vantrel::test::MadeOnceAs(Make, Source)) << Make;
    T = CreateOwned<vantrel::test::TTestTask>(4);
    TInputOptions I;
    I.TimeStart = 3000000;
    ASSERT_TRUE(T->OpenInput(Source, &I)) << T->LastErrMsg();
    TOutputOptions O;
    O.VideoCodec = "mpeg4";
    O.AudioCodec = "aac";
    const std::string Out = Dir.File(C.Name);
    ASSERT_TRUE(T->OpenOutput(Out, &O)) << T->LastErrMsg();
    T->StartConvert(false);
    EXPECT_FALSE(T->Finished());
    EXPECT_TRUE(T->FatalException());
    EXPECT_EQ(T->FatalMessage().rfind(C.Message, 0), 0u) << T->FatalMessage();
    EXPECT_FALSE(FileExists(Out));
  }
}

}  // namespace

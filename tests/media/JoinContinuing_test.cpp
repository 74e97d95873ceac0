// Joins of a recording cut into files (a disc title, a camera's recording) and of
// different recordings (one of them a damaged file that states hours): every picture once
// and in order, every beep with its picture.
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "tests/media/TaskTestEngine.h"
#include "tests/support/JoinSources.h"
#include "tests/support/Watchdog.h"

using namespace vantrel::media;
using vantrel::test::TTaskTest;

namespace {

class JoinThroughEngine : public TTaskTest {
 protected:
  // Joins the files of ASources through the engine into H.264/AAC MP4; the output's name.
  void Join(const vantrel::test::TJoinSources& ASources, std::string& AOut) {
    for (const std::string& F : ASources.Files) ASSERT_TRUE(OpenInput(F)) << T->LastErrMsg();
    TOutputOptions O;
    O.VideoCodec = "libx264";
    O.AudioCodec = "aac";
    O.Join = true;
    AOut = Dir.File("joined.mp4");
    ASSERT_TRUE(T->OpenOutput(AOut, &O)) << T->LastErrMsg();
    {
      // Far more than the seconds a join takes: a join that never ends (hours of silence
      // after a file that states hours) ends the test program with the sources named.
      vantrel::test::TWatchdog Watch(std::string("the join of ") + ASources.Name, std::chrono::seconds(300));
      T->StartConvert(false);
    }
    ASSERT_FALSE(T->FatalException()) << T->FatalMessage();
    ASSERT_TRUE(T->Finished());
  }
};

class JoinContinuingTest : public JoinThroughEngine, public testing::WithParamInterface<const char*> {};

// Through the engine's join at the sources' own picture rate: the pictures are those the
// files give when read one after the other (files read as one: as they give them put
// together byte for byte, a picture held over a pause in their times), each once, in
// order; every beep within 20 ms of its picture, the sound read straight through.
TEST_P(JoinContinuingTest, EveryPictureOnceAndTheSoundInStep) {
  const vantrel::test::TJoinSources S = vantrel::test::JoinSourcesNamed(GetParam());
  ASSERT_FALSE(S.Files.empty());
  const std::vector<int> Expected = vantrel::test::JoinExpectedNumbers(S);
  ASSERT_GT(Expected.size(), 100u);
  std::string Out;
  ASSERT_NO_FATAL_FAILURE(Join(S, Out));

  const auto Pictures = vantrel::test::JoinPictures(Out);
  std::vector<int> Numbers;
  for (const auto& P : Pictures) Numbers.push_back(P.Number);
  // Files not read as one: a picture is held over one a file lacks (the cut one at its
  // end), as over any hole in a source.
  if (S.ReadAsOne < S.Files.size()) Numbers.erase(std::unique(Numbers.begin(), Numbers.end()), Numbers.end());
  EXPECT_EQ(vantrel::test::JoinNumbersDiffer(Numbers, Expected), "");
  const std::string Rate = vantrel::test::FFProbeEntries(S.Files[0], "stream=r_frame_rate", "v:0");
  const double SourceRate = Rate.rfind("30000/1001", 0) == 0 ? 30000.0 / 1001 : 25.0;
  EXPECT_LE(vantrel::test::JoinLargestBeepOffset(Pictures, vantrel::test::JoinBeeps(Out), SourceRate), 0.02);
}

// A disc title cut where the probe of its first part lists a stream the whole title lacks
// (one that never carries a packet): the parts are still read as one, their join holds the
// pictures ffmpeg decodes of the two files put together byte for byte.
class JoinCutTitleTest : public JoinThroughEngine {};

TEST_F(JoinCutTitleTest, ATitleCutWhereTheProbeSeesAStreamWithoutPacketsJoinsAsItsParts) {
  const vantrel::test::TJoinSources S = vantrel::test::JoinSourcesNamed("probe-only-stream");
  ASSERT_EQ(S.Files.size(), 2u);
  // The stream the probe lists in the first part alone.
  ASSERT_GT(vantrel::test::FFProbeEntries(S.Files[0], "stream=index").size(),
            vantrel::test::FFProbeEntries(S.Files[1], "stream=index").size());
  const std::vector<int> Expected = vantrel::test::JoinExpectedNumbers(S);
  ASSERT_GT(Expected.size(), 400u);
  std::string Out;
  ASSERT_NO_FATAL_FAILURE(Join(S, Out));
  std::vector<int> Numbers;
  for (const auto& P : vantrel::test::JoinPictures(Out)) Numbers.push_back(P.Number);
  EXPECT_EQ(vantrel::test::JoinNumbersDiffer(Numbers, Expected), "");
}

INSTANTIATE_TEST_SUITE_P(Joins, JoinContinuingTest, testing::ValuesIn(vantrel::test::JoinRowNames),
                         [](const testing::TestParamInfo<const char*>& I) { return vantrel::test::JoinRowTestName(I.param); });
// Disc clips whose clock pauses between them, read as one: an intra picture the demuxer
// times a few pictures early moves no later picture, the silence fills each pause.
INSTANTIATE_TEST_SUITE_P(PausingDiscClips, JoinContinuingTest, testing::Values("ps-gaps"),
                         [](const testing::TestParamInfo<const char*>& I) { return vantrel::test::JoinRowTestName(I.param); });

}  // namespace

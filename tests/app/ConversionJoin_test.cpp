// "Merge into one file" of a recording cut into files (a disc title, a camera's
// recording), of files whose times go on from each other, and of different recordings (one
// a damaged file that states hours), added as the program adds them, into 640 x 360 MP4
// at 25 pictures a second: each output picture is the source picture due at its time, none
// lost at the join, and every beep with its picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/MakerService.h"
#include "media/FFDecode.h"
#include "tests/app/ConversionFixture.h"
#include "tests/support/JoinSources.h"

using namespace vantrel::app;

namespace {

class ConversionJoin : public vantrel::apptest::ConversionJobTest, public testing::WithParamInterface<const char*> {
 protected:
  TOwned<vantrel::media::TFFDecoder> Probe;

  void SetUp() override {
    ConversionJobTest::SetUp();
    if (HasFatalFailure()) return;
    Probe = CreateOwned<vantrel::media::TFFDecoder>(nullptr);
    State.Profiles.push_back({"Profile", "id", "icon", {vantrel::apptest::ConversionVideoFormat("640", "360")}});
  }
  void TearDown() override {
    Probe.reset();
    ConversionJobTest::TearDown();
  }
};

TEST_P(ConversionJoin, EachPictureAtItsTimeAndTheSoundInStep) {
  const vantrel::test::TJoinSources Sources = vantrel::test::JoinSourcesNamed(GetParam());
  ASSERT_FALSE(Sources.Files.empty());
  const std::vector<int> Expected = vantrel::test::JoinExpectedNumbers(Sources);
  for (const std::string& File : Sources.Files) {
    ASSERT_TRUE(AddMediaFile(State, *Probe, File, *this)) << File;
    State.VideoFiles.back().DestinationTitle = "part";
  }
  Merge = true;
  Run();
  ASSERT_TRUE(State.ErrorReports.empty()) << State.ErrorReports[0].Text;
  const std::string Joined = Out.File("Joined.mp4");
  const auto Pictures = vantrel::test::JoinPictures(Joined);
  ASSERT_FALSE(Pictures.empty());

  const std::string Rate =
      vantrel::apptest::ConversionProbe(Sources.Files[0], "-select_streams v:0 -show_entries stream=r_frame_rate");
  const double SourceRate = Rate.rfind("30000/1001", 0) == 0 ? 30000.0 / 1001 : 25.0;
  // The pictures the sources give, in runs of one source each; the output's pictures in the
  // same runs.
  const auto Runs = [](const std::vector<int>& ANumbers) {
    std::vector<std::vector<int>> R;
    for (size_t I = 0; I < ANumbers.size(); ++I) {
      if (I == 0 || ANumbers[I] < ANumbers[I - 1]) R.emplace_back();
      R.back().push_back(ANumbers[I]);
    }
    return R;
  };
  std::vector<int> Numbers;
  for (const auto& P : Pictures) Numbers.push_back(P.Number);
  const auto Want = Runs(Expected), Got = Runs(Numbers);
  ASSERT_EQ(Got.size(), Want.size());
  for (size_t R = 0; R < Want.size(); ++R) {
    SCOPED_TRACE(R);
    // From the source's first picture to its last, none lost beyond what 25 pictures a
    // second leave out of the source's rate: between two pictures shown, fewer of the
    // source's than one picture at 25 a second spans.
    EXPECT_EQ(Got[R].front(), Want[R].front());
    EXPECT_EQ(Got[R].back(), Want[R].back());
    const long Step = std::lround(std::ceil(SourceRate / 25 - 1e-6));
    for (size_t I = 1; I < Got[R].size(); ++I) {
      const long Left =
          std::count_if(Want[R].begin(), Want[R].end(), [&](int N) { return N > Got[R][I - 1] && N < Got[R][I]; });
      EXPECT_LT(Left, Step) << "pictures left out before " << Got[R][I];
    }
  }
  // Each picture is the one due at its time: its source time, from where its run starts,
  // within a picture of the output's time. A picture shown again is held over a pause in
  // the source's times: the next one is not due yet.
  size_t RunStart = 0;
  for (size_t I = 0; I < Pictures.size(); ++I) {
    if (I > 0 && Pictures[I].Number < Pictures[I - 1].Number) RunStart = I;
    const double Start = Pictures[RunStart].Time - Pictures[RunStart].Number / SourceRate;
    if (I > RunStart && Pictures[I].Number == Pictures[I - 1].Number) {
      size_t Next = I;
      while (Next < Pictures.size() && Pictures[Next].Number == Pictures[I].Number) ++Next;
      if (Next < Pictures.size() && Pictures[Next].Number > Pictures[I].Number) {
        EXPECT_LT(Pictures[I].Time - Start, Pictures[Next].Number / SourceRate + 1e-3)
            << "picture " << Pictures[I].Number << " held";
      }
      continue;
    }
    EXPECT_NEAR(Pictures[I].Time - Start, Pictures[I].Number / SourceRate, 1.0 / 25 + 1e-3)
        << "picture " << Pictures[I].Number;
  }
  EXPECT_LE(vantrel::test::JoinLargestBeepOffset(Pictures, vantrel::test::JoinBeeps(Joined), SourceRate), 0.02);
}

INSTANTIATE_TEST_SUITE_P(Joins, ConversionJoin, testing::ValuesIn(vantrel::test::JoinRowNames),
                         [](const testing::TestParamInfo<const char*>& I) { return vantrel::test::JoinRowTestName(I.param); });

}  // namespace

// A player opened paused stands on one picture: the one at its start time (the last one
// starting at or before it), and stays on it however late the display comes to it; the
// picture after it shows once playing resumes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "media/FFPlay.h"
#include "tests/media/PlayerTestFixture.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/LayoutSources.h"
#include "tests/support/MadeOnce.h"
#include "tests/support/TranscodeProbe.h"

using namespace vantrel::media;

namespace {

using PlayerOpenPausedTest = vantrel::test::PlayerShownTest;

// A source of the layout table, ffprobe's picture times in it from the file's start, and the
// file's own start (the player shows the file's own times).
struct TProbedSource {
  std::string File;
  std::vector<double> Pictures;
  double FileStart = 0;
};
TProbedSource ProbedSource(const vantrel::test::TLayoutCase& ACase) {
  TProbedSource Source;
  Source.File = vantrel::test::LayoutCaseSource(ACase);
  if (Source.File.empty()) return Source;
  Source.Pictures = vantrel::test::TranscodePictureTimes(Source.File);
  Source.FileStart = std::atof(vantrel::test::CommandOutput(
      "ffprobe -v error -show_entries format=start_time -of csv=p=0 '" + Source.File + "'").c_str());
  return Source;
}

// The picture after which the next one comes latest (a still's or a gap's last), from AFrom on.
size_t LongestWait(const std::vector<double>& APictures, size_t AFrom) {
  size_t Longest = AFrom;
  for (size_t I = AFrom; I + 1 < APictures.size(); ++I)
    if (APictures[I + 1] - APictures[I] > APictures[Longest + 1] - APictures[Longest]) Longest = I;
  return Longest;
}

// The counting clip: 50 pictures at 25 a second (ffprobe: picture n starts at n x 40 ms).
TEST_F(PlayerOpenPausedTest, StandsOnThePictureAtItsStartTimeUntilResumed) {
  struct TCase {
    Int64 Start;
    int Picture;
  };
  const TCase Cases[] = {{0, 0}, {1000000, 25}, {1596000, 39}, {500000, 12}};
  const std::string Clip = Dir.File("count.mp4");
  ASSERT_TRUE(vantrel::test::MakeCountingClip(Clip, 2, 25));
  for (const TCase& C : Cases) {
    SCOPED_TRACE("opened paused at " + std::to_string(C.Start) + " us");
    const size_t Before = ShownCount();
    Player->start_time = C.Start;
    ASSERT_TRUE(Player->Open(Clip, 0, true)) << Player->LastErrMsg();
    ASSERT_TRUE(PumpUntil([&] { return Has(psPause); }, 30)) << "the opening never paused";
    ASSERT_TRUE(PumpUntil([&] { return ShownCount() > Before; }, 10, [] { return "no picture shown"; }));
    // Long past the second picture's time: it is queued, and must not come on screen.
    PumpFor(0.5);
    const std::vector<double> Shown = ShownSince(Before);
    ASSERT_EQ(Shown.size(), 1u) << "pictures shown while paused";
    EXPECT_NEAR(Shown[0], C.Picture * 0.04, 0.001);
    EXPECT_EQ(vantrel::test::CountingClipPicture(Player->CurrentFrame()), C.Picture);
    Player->Resume();
    ASSERT_TRUE(PumpUntil([&] { return ShownCount() >= Before + 3; }, 10)) << "played on without pictures";
    const std::vector<double> Played = ShownSince(Before);
    EXPECT_NEAR(Played[1], (C.Picture + 1) * 0.04, 0.001) << "the picture after the first was lost";
    Player->Stop(true);
    States.clear();
  }
}

// A song with its cover: one picture and 8 s of sound, in the containers that keep it
// differently. Opened paused, no second picture comes to wait for the resume: the pause is
// reported once the input ends, with the cover on screen.
TEST_F(PlayerOpenPausedTest, AFileOfOnePictureReportsItsPauseWithThePictureShown) {
  const char* const Formats[][2] = {{"-c:a ac3 -f matroska", ".mkv"}, {"-c:a aac -f mp4", ".mp4"},
                                    {"-c:a mp2 -f mpegts", ".ts"}};
  for (const auto& F : Formats) {
    SCOPED_TRACE(F[1]);
    const std::string Clip = vantrel::test::MadeOnce(
        std::string("ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc2=size=160x120:rate=25:duration=1 -f lavfi "
                    "-i sine=frequency=440:sample_rate=48000:duration=8 -frames:v 1 -c:v libx264 -pix_fmt yuv420p ") +
            F[0] + " {out}",
        F[1]);
    ASSERT_FALSE(Clip.empty()) << "ffmpeg made no clip";
    const size_t Before = ShownCount();
    ASSERT_TRUE(Player->Open(Clip, 0, true)) << Player->LastErrMsg();
    EXPECT_TRUE(PumpUntil([&] { return Has(psPause); }, 20)) << "the opening never reported its pause";
    // The pause is reported once the picture is queued; the display shows it at its next
    // refresh, a busy machine some time later.
    EXPECT_TRUE(PumpUntil([&] { return !ShownSince(Before).empty(); }, 10)) << "the cover never came on screen";
    EXPECT_EQ(ShownSince(Before).size(), 1u) << "pictures shown while paused";
    Player->Stop(true);
    States.clear();
  }
}

// A transport stream's slideshow (a picture every 3 s, 12 s of MP2 sound, interleaved as
// ffmpeg writes it), opened paused inside its third slide: the demuxer completes the last
// slide, the second picture the opening waits for, only at the input's end; the pause of
// the pictures that holds the start time takes it from what the demuxer holds back. The
// pause is reported with the slide at the start time on screen.
TEST_F(PlayerOpenPausedTest, InsideASlideItReportsItsPauseWithThatSlideShown) {
  const TProbedSource Source = ProbedSource(
      {vantrel::test::TLayoutPictures::SlidesEvery3, vantrel::test::TLayoutContainer::MpegTs,
       vantrel::test::TLayoutSound::Mp2, vantrel::test::TLayoutWriting::Interleaved});
  ASSERT_FALSE(Source.File.empty()) << "ffmpeg made no clip";
  const std::string& Clip = Source.File;
  const std::vector<double>& Slides = Source.Pictures;
  const double FileStart = Source.FileStart;
  ASSERT_EQ(Slides.size(), 4u);
  const double Start = Slides[2] + 1.5;
  Player->start_time = static_cast<Int64>(Start * 1e6);
  ASSERT_TRUE(Player->Open(Clip, 0, true)) << Player->LastErrMsg();
  EXPECT_TRUE(PumpUntil([&] { return Has(psPause); }, 20)) << "the opening never reported its pause";
  ASSERT_TRUE(PumpUntil([&] { return !ShownSince(0).empty(); }, 10)) << "no picture shown";
  const std::vector<double> Shown = ShownSince(0);
  ASSERT_EQ(Shown.size(), 1u) << "pictures shown while paused";
  EXPECT_NEAR(Shown[0] - FileStart, Slides[2], 0.002) << "the slide at the start time";
}

// A Matroska file with B-pictures whose encoder held its pictures back behind the sound:
// the pictures before a still lie in the cluster of the key picture after it, after the
// cluster's start, which is all its index tells of that key. Opened paused in the still or
// just before its picture, the pictures up to there are read on from the file's first key
// picture, and the one at the start time is shown.
TEST_F(PlayerOpenPausedTest, InAMatroskaStillWrittenAfterItsSoundItShowsThePictureThere) {
  const TProbedSource Source = ProbedSource(
      {vantrel::test::TLayoutPictures::BFramesStill, vantrel::test::TLayoutContainer::Matroska,
       vantrel::test::TLayoutSound::Aac, vantrel::test::TLayoutWriting::AfterSound});
  ASSERT_FALSE(Source.File.empty()) << "ffmpeg made no clip";
  const std::string& Clip = Source.File;
  const std::vector<double>& Pictures = Source.Pictures;
  const double FileStart = Source.FileStart;
  ASSERT_GT(Pictures.size(), 2u);
  const size_t Still = LongestWait(Pictures, 1);
  ASSERT_GT(Pictures[Still + 1] - Pictures[Still], 1.0) << "the clip has no still";
  struct TCase {
    double Start;
    size_t Picture;
  };
  const TCase Cases[] = {{(Pictures[Still] + Pictures[Still + 1]) / 2, Still},
                         {(Pictures[Still - 1] + Pictures[Still]) / 2, Still - 1}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE("opened paused at " + std::to_string(C.Start) + " s");
    const size_t Before = ShownCount();
    Player->start_time = static_cast<Int64>(C.Start * 1e6);
    ASSERT_TRUE(Player->Open(Clip, 0, true)) << Player->LastErrMsg();
    EXPECT_TRUE(PumpUntil([&] { return Has(psPause); }, 20)) << "the opening never reported its pause";
    ASSERT_TRUE(PumpUntil([&] { return !ShownSince(Before).empty(); }, 10)) << "no picture shown";
    EXPECT_NEAR(ShownSince(Before).back() - FileStart, Pictures[C.Picture], 0.002) << "the picture at the start time";
    Player->Stop(true);
    States.clear();
  }
}

// A transport stream with a 20 s gap in its pictures, AC-3 sound, copied with its times:
// the copy keeps the source's interleaving, which writes the last pictures before the gap
// seconds of sound after their time. Opened paused in the gap, the last picture before it
// shows, however far past it the sound read lies when that picture comes.
TEST_F(PlayerOpenPausedTest, InAGapOfACopiedTransportStreamItShowsThePictureWrittenLateBeforeIt) {
  const TProbedSource Source = ProbedSource(
      {vantrel::test::TLayoutPictures::Gap20, vantrel::test::TLayoutContainer::MpegTs,
       vantrel::test::TLayoutSound::Ac3, vantrel::test::TLayoutWriting::Copied});
  ASSERT_FALSE(Source.File.empty()) << "ffmpeg made no clip";
  const std::vector<double>& Pictures = Source.Pictures;
  ASSERT_GT(Pictures.size(), 2u);
  const size_t Gap = LongestWait(Pictures, 0);
  ASSERT_GT(Pictures[Gap + 1] - Pictures[Gap], 10.0) << "the clip has no gap";
  for (const double Start : {Pictures[Gap] + 0.5, (Pictures[Gap] + Pictures[Gap + 1]) / 2}) {
    SCOPED_TRACE("opened paused at " + std::to_string(Start) + " s");
    const size_t Before = ShownCount();
    Player->start_time = static_cast<Int64>(Start * 1e6);
    ASSERT_TRUE(Player->Open(Source.File, 0, true)) << Player->LastErrMsg();
    EXPECT_TRUE(PumpUntil([&] { return Has(psPause); }, 20)) << "the opening never reported its pause";
    ASSERT_TRUE(PumpUntil([&] { return !ShownSince(Before).empty(); }, 10)) << "no picture shown";
    EXPECT_NEAR(ShownSince(Before).back() - Source.FileStart, Pictures[Gap], 0.002)
        << "the last picture before the gap";
    Player->Stop(true);
    States.clear();
  }
}

}  // namespace

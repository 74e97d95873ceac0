// A seek of the player shows the picture at its target in every container it opens:
// the source's last picture at or before the target, as ffmpeg decodes it. Transport
// streams are the hard case: their search by times lands on any packet, often after the
// target and between key pictures, where the next key picture can lie seconds past the
// target (shown instead) and the pictures before it decode broken (grey blocks).
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <mutex>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "media/FFPlay.h"
#include "tests/media/PlayerTestFixture.h"
#include "tests/support/MadeOnce.h"
#include "tests/support/PlayerLayoutSources.h"
#include "tests/support/TempDir.h"

using namespace vantrel::media;

namespace {

constexpr int LandingClipW = 128, LandingClipH = 96;
constexpr double LandingLeastPSNR = 35;
// A seek that shows nothing by then never will.
constexpr double LandingLimit = 60;

const std::string LandingEncode = "ffmpeg -nostdin -loglevel error -y ";
const std::string LandingPicture = "-f lavfi -i testsrc2=size=128x96:rate=25:duration=";
const std::string LandingTone = "-f lavfi -i sine=frequency=440:sample_rate=48000:duration=";

// H.264 with B-pictures and key pictures 10 s apart, AAC sound, as a transport stream;
// the other containers get the same streams copied.
std::string H264TransportStream() {
  return vantrel::test::MadeOnce(LandingEncode + LandingPicture + "12 " + LandingTone + "12 -c:v libx264 -pix_fmt yuv420p -g 250 "
                                 "-keyint_min 250 -sc_threshold 0 -bf 2 -c:a aac -f mpegts {out}", ".ts");
}

// The MPEG-2 encoder cuts its pictures into slices by thread, and a program stream's packets
// then carry their times on other pictures: the program-stream sources are made with one
// thread, the same file on every machine.
std::string ProgramStreamMpeg2() {
  return vantrel::test::MadeOnce(LandingEncode + LandingPicture + "6 " + LandingTone + "6 -c:v mpeg2video -threads 1 -q:v 3 -g 50 -bf 2 "
                                 "-c:a mp2 -f vob {out}", ".mpg");
}

std::string LandingCopied(const std::string& AExt) {
  const std::string Ts = H264TransportStream();
  return Ts.empty() ? Ts : vantrel::test::MadeOnce(LandingEncode + "-i '" + Ts + "' -c copy {out}", AExt);
}

struct TLandingCase {
  const char* Name;
  std::string (*Make)();
  std::vector<double> Targets;  // seconds from the start: before the first key picture
                                // after the start, between key pictures, on one, after the last
  int W = LandingClipW, H = LandingClipH;
  size_t PictureBytes() const { return size_t(W) * H * 3 / 2; }
};
void PrintTo(const TLandingCase& C, std::ostream* AOut) { *AOut << C.Name; }

const TLandingCase LandingCases[] = {
    {"Mp4", [] { return LandingCopied(".mp4"); }, {2.0, 4.48, 10.0, 11.52}},
    {"Matroska", [] { return LandingCopied(".mkv"); }, {2.0, 4.48, 10.0, 11.52}},
    {"TransportH264", H264TransportStream, {2.0, 4.48, 10.0, 11.52}},
    {"TransportHevc",
     [] {
       return vantrel::test::MadeOnce(LandingEncode + LandingPicture + "12 " + LandingTone + "12 -c:v libx265 -pix_fmt yuv420p "
                                      "-x265-params keyint=125:min-keyint=125:scenecut=0:log-level=error "
                                      "-c:a aac -f mpegts {out}", ".ts");
     },
     {2.0, 7.48, 5.0, 11.52}},
    {"ProgramStreamMpeg2", ProgramStreamMpeg2, {0.6, 2.88, 4.0, 5.52}},
    // Small pictures, several to a stream packet, most without a time of their own; the
    // targets a millisecond after a picture (25/s). A landing inside a picture counts the
    // ones after it late, and the picture before the target seems to last over it. (Made
    // with the machine's threads, its last picture had a time on eight cores, none on two.)
    {"ProgramStreamSmallPictures",
     [] {
       return vantrel::test::MadeOnce(LandingEncode + LandingPicture + "6 -c:v mpeg2video -threads 1 -q:v 31 -g 12 -bf 0 -f mpeg {out}",
                                      ".mpg");
     },
     {1.961, 2.681, 3.321, 4.601}},
    // Its times pass the transport stream's clock limit (2^33 ticks) 2.3 s in.
    {"TransportWrapping",
     [] {
       return vantrel::test::MadeOnce(LandingEncode + LandingPicture + "6 " + LandingTone + "6 -c:v libx264 -pix_fmt yuv420p -g 50 "
                                      "-keyint_min 50 -sc_threshold 0 -bf 2 -c:a aac -output_ts_offset 95440 "
                                      "-f mpegts {out}", ".ts");
     },
     {0.6, 2.88, 4.0, 5.52}},
    // A killed recording: 9.6 s lies past the first sound packet the cut lost, among
    // pictures still in the file.
    {"Mp4CutShort", vantrel::test::LayoutCutShortFragments, {2.0, 6.0, 9.6, 5.0}},
};


// Every picture of the clip as ffmpeg decodes it, with its time in seconds from the
// file's start.
struct TLandingSource {
  std::vector<std::string> Pictures;
  std::vector<double> Times;
};

TLandingSource LandingSourceOf(const std::string& AClip, size_t APictureBytes) {
  TLandingSource S;
  const std::string Raw = vantrel::test::ReadFileBytes(vantrel::test::MadeOnce(
      LandingEncode + "-i '" + AClip + "' -map 0:v:0 -vsync passthrough -f rawvideo "
               "-pix_fmt yuv420p {out}", ".yuv"));
  for (size_t At = 0; At + APictureBytes <= Raw.size(); At += APictureBytes) S.Pictures.push_back(Raw.substr(At, APictureBytes));
  const std::string Probe = "ffprobe -v error -of csv=p=0 ";
  const double Start = std::stod(vantrel::test::OutputOnce(Probe + "-show_entries format=start_time '" + AClip + "'"));
  std::istringstream Times(vantrel::test::OutputOnce(
      Probe + "-select_streams v:0 -show_entries frame=best_effort_timestamp_time '" + AClip + "'"));
  // A picture ffprobe gives no time (the last of a program stream, which the decoder hands
  // out only when drained) follows the one before by the step between the two before it.
  for (std::string Line; std::getline(Times, Line);) {
    if (Line.empty()) continue;
    if (Line.rfind("N/A", 0) != 0) S.Times.push_back(std::stod(Line) - Start);
    else if (S.Times.size() >= 2) S.Times.push_back(2 * S.Times.back() - S.Times[S.Times.size() - 2]);
    else break;
  }
  return S;
}


double LandingPSNR(const std::string& A, const std::string& B) {
  double Sum = 0;
  for (size_t I = 0; I < A.size(); ++I) {
    const double D = double(uint8_t(A[I])) - double(uint8_t(B[I]));
    Sum += D * D;
  }
  if (Sum == 0) return std::numeric_limits<double>::infinity();
  return 10 * std::log10(255.0 * 255.0 * double(A.size()) / Sum);
}

class PlayerSeekContainers : public vantrel::test::PlayerHeadlessTest,
                             public ::testing::WithParamInterface<TLandingCase> {
 protected:
  void SetUp() override {
    PlayerHeadlessTest::SetUp();
    // On the play thread, with the data lock held: every picture shown while a seek is
    // under way is read whole; the last one is the seek's own (the seek ends with it).
    vantrel::media::detail::SetPlayerShowHook(*Player, [this](double, Int64) {
      if (!Player->Seeking() && !CaptureOpening) return;
      const int W = GetParam().W, H = GetParam().H;
      std::string Y(size_t(W) * H, '\0'), U(size_t(W / 2) * (H / 2), '\0'), V(U);
      for (int Row = 0; Row < H; ++Row)
        for (int Col = 0; Col < W; ++Col) {
          uint8_t L = 0, Cb = 0, Cr = 0;
          if (!vantrel::media::detail::PlayerShownOverlayYUV(*Player, Col, Row, L, Cb, Cr)) return;
          Y[size_t(Row) * W + Col] = static_cast<char>(L);
          if (Row % 2 == 0 && Col % 2 == 0) {
            U[size_t(Row / 2) * (W / 2) + Col / 2] = static_cast<char>(Cb);
            V[size_t(Row / 2) * (W / 2) + Col / 2] = static_cast<char>(Cr);
          }
        }
      std::lock_guard<std::mutex> G(Lock);
      if (!Player->Seeking() && !Shown.empty()) return;
      Shown = Y + U + V;
    });
  }
  void TearDown() override {
    Player->Stop(true);
    vantrel::media::detail::SetPlayerShowHook(*Player, nullptr);
  }
  // Seeks and waits for the seek's picture: what was shown, empty when none came.
  std::string SeekShows(double ASeconds) {
    {
      std::lock_guard<std::mutex> G(Lock);
      Shown.clear();
    }
    const auto Asked = std::chrono::steady_clock::now();
    Player->Seek(std::llround(ASeconds * 1000000), {}, false);
    const bool Ended = PumpUntil([&] { return !Player->Seeking(); }, LandingLimit);
    std::printf("[ note ] %s: seek to %.2f s %s after %.2f s\n", GetParam().Name, ASeconds,
                Ended ? "shown" : "still under way",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - Asked).count());
    EXPECT_TRUE(Ended) << "the seek to " << ASeconds << " s showed nothing within " << LandingLimit << " s";
    std::lock_guard<std::mutex> G(Lock);
    return Shown;
  }
  // Seeks to each target of C, paused or playing; paused after playing APlayFirst seconds
  // when it is above 0.
  void CheckSeeks(const TLandingCase& C, bool APaused, double APlayFirst = 0) {
    const std::string Clip = C.Make();
    ASSERT_FALSE(Clip.empty()) << "ffmpeg made no " << C.Name;
    const TLandingSource Source = LandingSourceOf(Clip, C.PictureBytes());
    ASSERT_FALSE(Source.Times.empty());
    ASSERT_EQ(Source.Pictures.size(), Source.Times.size());
    ASSERT_TRUE(Player->Open(Clip, 0, APaused && APlayFirst <= 0)) << Player->LastErrMsg();
    if (APaused && APlayFirst > 0) {
      Int64 From = -1;
      ASSERT_TRUE(PumpUntil([&] { return (From = Player->CurrentPTS()) >= 0; }, 20, [] { return "the time never ran"; }));
      ASSERT_TRUE(PumpUntil([&] { return Player->CurrentPTS() - From >= std::llround(APlayFirst * 1e6); }, 20,
                            [&] { return "the time at " + std::to_string(Player->CurrentPTS() / 1e6) + " s"; }));
      Player->TogglePause();
    }
    if (APaused) {
      ASSERT_TRUE(PumpUntil([&] { return Has(psPause); }, 20));
    }
    for (const double Target : C.Targets) {
      SCOPED_TRACE(std::string(C.Name) + (APaused ? ", paused" : ", playing") + ", seek to " + std::to_string(Target));
      ExpectPictureAt(Source, SeekShows(Target), Target);
      if (APaused && Target <= Source.Times.back()) {
        // The picture stays, paused: a seek short of the last picture ends nothing (that
        // must not happen: a fixed wait).
        PumpFor(0.5);
        EXPECT_FALSE(Has(psEnd)) << "the player ended after a paused seek to " << Target << " s";
        EXPECT_EQ(Player->PlayState(), psPause);
      }
    }
  }
  void ExpectPictureAt(const TLandingSource& Source, const std::string& Got, double Target) {
      ASSERT_EQ(Got.size(), GetParam().PictureBytes()) << "no picture shown";
      const size_t Want = vantrel::test::PictureAtOrBefore(Source.Times, Target);
      const double Quality = LandingPSNR(Got, Source.Pictures[Want]);
      // The best match among all the source's pictures, to tell which one came instead.
      size_t Best = 0;
      double BestQuality = -1;
      for (size_t I = 0; I < Source.Pictures.size(); ++I) {
        if (const double Q = LandingPSNR(Got, Source.Pictures[I]); Q > BestQuality) {
          BestQuality = Q;
          Best = I;
        }
      }
      EXPECT_GE(Quality, LandingLeastPSNR) << "picture " << Want << " (" << Source.Times[Want] << " s) wanted; "
                                    << "the shown one is closest to picture " << Best << " (" << Source.Times[Best]
                                    << " s, " << BestQuality << " dB)";
  }
  std::mutex Lock;
  std::string Shown;  // guarded by Lock
  // The first picture shown after opening is kept as well (set before the player opens).
  bool CaptureOpening = false;
};

}  // namespace

TEST_P(PlayerSeekContainers, APausedSeekShowsTheSourcesPictureAtItsTarget) { CheckSeeks(GetParam(), true); }

TEST_P(PlayerSeekContainers, APlayingSeekShowsTheSourcesPictureAtItsTarget) { CheckSeeks(GetParam(), false); }

// Opened at a start time (as "Play trimmed part" opens the part), paused: the first
// picture is the one at the start time, between key pictures.
TEST_P(PlayerSeekContainers, AnOpeningAtAStartTimeShowsTheSourcesPictureThere) {
  const TLandingCase& C = GetParam();
  const std::string Clip = C.Make();
  ASSERT_FALSE(Clip.empty()) << "ffmpeg made no " << C.Name;
  const TLandingSource Source = LandingSourceOf(Clip, C.PictureBytes());
  ASSERT_EQ(Source.Pictures.size(), Source.Times.size());
  const double Target = C.Targets[1];
  CaptureOpening = true;
  Player->start_time = std::llround(Target * 1000000);
  ASSERT_TRUE(Player->Open(Clip, 0, true)) << Player->LastErrMsg();
  // The first picture shown (the pause is reported when the second one is queued).
  ASSERT_TRUE(PumpUntil([&] {
    std::lock_guard<std::mutex> G(Lock);
    return !Shown.empty();
  }, LandingLimit));
  std::string Got;
  {
    std::lock_guard<std::mutex> G(Lock);
    Got = Shown;
  }
  SCOPED_TRACE(std::string(C.Name) + ", opened at " + std::to_string(Target));
  ExpectPictureAt(Source, Got, Target);
}

INSTANTIATE_TEST_SUITE_P(Containers, PlayerSeekContainers, ::testing::ValuesIn(LandingCases),
                         [](const ::testing::TestParamInfo<TLandingCase>& I) { return std::string(I.param.Name); });


// With no sound device (the file's sound not played), played a moment and paused first, as
// a user does: each paused seek shows the picture at its target and stays paused there.
namespace {
class PlayerSeekWithNoSound : public PlayerSeekContainers {};
}  // namespace
TEST_P(PlayerSeekWithNoSound, APausedSeekAfterPlayingShowsTheSourcesPictureAtItsTarget) {
  Player->SetDisableAudio(true);
  CheckSeeks(GetParam(), true, 1.0);
}
INSTANTIATE_TEST_SUITE_P(NoSound, PlayerSeekWithNoSound, ::testing::ValuesIn(LandingCases),
                         [](const ::testing::TestParamInfo<TLandingCase>& I) { return std::string(I.param.Name); });

// Far from the last key picture: the pictures at the target are decoded from a key
// picture however far back it lies. H.264 refreshed a column at a time: its only intra
// picture is the first, the others are whole from a recovery point every 50 pictures. (One
// key picture for three minutes, and the refresh at a size whose recovery takes three
// seconds, are rows of the player's layout table, PlayerLayouts_test.cpp.)
std::string IntraRefreshStream() {
  return vantrel::test::MadeOnce(LandingEncode + LandingPicture + "10 " + LandingTone + "10 -c:v libx264 -pix_fmt yuv420p "
                                 "-x264-params intra-refresh=1:keyint=50 -c:a aac -f mpegts {out}", ".ts");
}

const TLandingCase FarCases[] = {
    {"IntraRefreshTransport", IntraRefreshStream, {3.0, 5.2, 9.0}},
    {"IntraRefreshMp4",
     [] {
       return vantrel::test::MadeOnce(LandingEncode + LandingPicture + "10 " + LandingTone + "10 -c:v libx264 "
                                      "-pix_fmt yuv420p -x264-params intra-refresh=1:keyint=50 -c:a aac {out}", ".mp4");
     },
     {3.0, 5.2, 9.0}},
};

INSTANTIATE_TEST_SUITE_P(FarFromKey, PlayerSeekContainers, ::testing::ValuesIn(FarCases),
                         [](const ::testing::TestParamInfo<TLandingCase>& I) { return std::string(I.param.Name); });

// A seek to a picture's time shows that very picture: its planes on screen are those ffmpeg
// decodes from the same clip at the same time, sample for sample (a neighbouring picture
// differs in thousands of samples). The clip has B-frames
// and key frames two seconds apart, so the pictures between a key frame and the target
// must be decoded in the right order (the decoder runs on several threads) and the ones
// skipped on the way must not be needed by the target.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "media/FFPlay.h"
#include "tests/media/PlayerTestFixture.h"
#include "tests/support/MadeOnce.h"

using namespace vantrel::media;

namespace {

constexpr int ClipW = 320, ClipH = 240;

// 4 s of a moving test pattern at 25 pictures a second, B-frames, a key frame every 2 s.
std::string MakeClip() {
  return vantrel::test::MadeOnce(
      "ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc2=size=320x240:rate=25:duration=4 "
      "-c:v libx264 -preset medium -bf 3 -g 50 -keyint_min 50 -sc_threshold 0 -pix_fmt yuv420p {out}",
      ".mp4");
}

// The Y, U and V planes of the picture ffmpeg gives for a seek to ASeconds.
std::string FfmpegPictureAt(const std::string& AClip, const char* ASeconds) {
  const std::string Made = vantrel::test::MadeOnce(std::string("ffmpeg -nostdin -loglevel error -y -ss ") + ASeconds +
                                                       " -i '" + AClip +
                                                       "' -frames:v 1 -f rawvideo "
                                                       "-pix_fmt yuv420p {out}",
                                                   ".yuv");
  return Made.empty() ? std::string() : vantrel::test::ReadFileBytes(Made);
}

class PlayerSeekExactTest : public vantrel::test::PlayerHeadlessTest {
 protected:
  void SetUp() override {
    PlayerHeadlessTest::SetUp();
    Clip = MakeClip();
    ASSERT_FALSE(Clip.empty());
    // On the play thread, with the data lock held: the overlay just shown, read whole.
    detail::SetPlayerShowHook(*Player, [this](double APTS, Int64) {
      std::lock_guard<std::mutex> G(Lock);
      ++ShownCount;
      if (WantPts < 0 || std::fabs(APTS - WantPts) > 0.001 || !Planes.empty()) return;
      std::string Y(size_t(ClipW) * ClipH, '\0'), U(size_t(ClipW / 2) * (ClipH / 2), '\0'), V(U);
      for (int Row = 0; Row < ClipH; ++Row)
        for (int Col = 0; Col < ClipW; ++Col) {
          uint8_t L = 0, Cb = 0, Cr = 0;
          if (!detail::PlayerShownOverlayYUV(*Player, Col, Row, L, Cb, Cr)) return;
          Y[size_t(Row) * ClipW + Col] = static_cast<char>(L);
          if (Row % 2 == 0 && Col % 2 == 0) {
            U[size_t(Row / 2) * (ClipW / 2) + Col / 2] = static_cast<char>(Cb);
            V[size_t(Row / 2) * (ClipW / 2) + Col / 2] = static_cast<char>(Cr);
          }
        }
      Planes = Y + U + V;
    });
  }
  void TearDown() override {
    Player->Stop(true);
    detail::SetPlayerShowHook(*Player, nullptr);
  }
  std::string Clip;
  std::mutex Lock;
  double WantPts = -1;  // seconds; <0: nothing to capture
  std::string Planes;   // Y, U, V of the picture shown at WantPts
  int ShownCount = 0;
};

TEST_F(PlayerSeekExactTest, APausedSeekShowsFfmpegsPictureAtTheTime) {
  struct TCase {
    const char* Seconds;
    Int64 Micro;
  };
  // Inside the second group of pictures (three B-frames deep), inside the first, on the
  // second key frame, the very last picture, and back near the start.
  const TCase Cases[] = {{"2.52", 2520000}, {"1.16", 1160000}, {"2.00", 2000000}, {"3.96", 3960000}, {"0.08", 80000}};
  ASSERT_TRUE(Player->Open(Clip, 0, true)) << Player->LastErrMsg();
  ASSERT_TRUE(PumpUntil([&] { return Has(psPause); }, 10));
  ASSERT_TRUE(PumpUntil([&] {
    std::lock_guard<std::mutex> G(Lock);
    return ShownCount > 0;
  }, 10));
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Seconds);
    const std::string Expected = FfmpegPictureAt(Clip, C.Seconds);
    ASSERT_EQ(Expected.size(), size_t(ClipW) * ClipH * 3 / 2);
    {
      std::lock_guard<std::mutex> G(Lock);
      Planes.clear();
      WantPts = double(C.Micro) / 1000000;
    }
    Player->Seek(C.Micro, {}, true);
    ASSERT_TRUE(PumpUntil([&] {
      std::lock_guard<std::mutex> G(Lock);
      return !Planes.empty();
    }, 10));
    std::lock_guard<std::mutex> G(Lock);
    ASSERT_EQ(Planes.size(), Expected.size());
    size_t Differ = 0;
    for (size_t I = 0; I < Planes.size(); ++I) Differ += Planes[I] != Expected[I];
    EXPECT_EQ(Differ, 0u);
    WantPts = -1;
  }
}

}  // namespace

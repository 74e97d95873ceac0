// The colours on screen where SDL's overlay is not a hardware one (SDL's dummy display
// here, as on a virtual or remote X server): black, white, red and two greys come out as
// themselves, from a studio-range source and from a full-range one alike.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "media/FFPlay.h"
#include "media/libsdl.h"
#include "tests/media/PlayerTestFixture.h"
#include "tests/support/MadeOnce.h"

using namespace vantrel::media;

namespace {

// Five bars of 32 x 48 pixels, left to right.
struct TOverlayBar {
  const char* Name;  // ffmpeg's colour
  uint8_t R, G, B;
};
constexpr TOverlayBar OverlayBars[] = {{"black", 0, 0, 0},
                                       {"white", 255, 255, 255},
                                       {"red", 255, 0, 0},
                                       {"0x3C3C3C", 60, 60, 60},
                                       {"0xC8C8C8", 200, 200, 200}};

// The bars in a clip: AFilters after the bars are put side by side, then AEncoding (the
// pixel format and codec options of ffmpeg).
bool MakeOverlayBarsClip(const std::string& AFile, const std::string& AFilters, const std::string& AEncoding) {
  std::string Cmd = "ffmpeg -nostdin -loglevel error -y";
  for (const TOverlayBar& B : OverlayBars)
    Cmd += std::string(" -f lavfi -i color=c=") + B.Name + ":size=32x48:rate=25:duration=1";
  Cmd += " -filter_complex hstack=inputs=5" + AFilters + " " + AEncoding + " {out}";
  return vantrel::test::MadeOnceAs(Cmd, AFile);
}

struct TOverlaySource {
  const char* Name;
  const char* File;
  const char* Filters;
  const char* Encoding;
};

class PlayerSoftwareOverlayTest : public vantrel::test::PlayerHeadlessTest,
                                  public ::testing::WithParamInterface<TOverlaySource> {};

TEST_P(PlayerSoftwareOverlayTest, ColoursShowAsThemselves) {
  const TOverlaySource& Src = GetParam();
  const std::string Clip = Dir.File(Src.File);
  ASSERT_TRUE(MakeOverlayBarsClip(Clip, Src.Filters, Src.Encoding));
  bool Hardware = true;
  detail::SetPlayerShowHook(*Player, [&](double, Int64) {
    // The play thread, with the data lock held.
    const TVideoState* S = Player->VideoState();
    if (S && S->pictq_shown >= 0 && S->pictq[S->pictq_shown].bmp) Hardware = S->pictq[S->pictq_shown].bmp->hw_overlay;
  });
  ASSERT_TRUE(Player->Open(Clip, 0, true)) << Player->LastErrMsg();
  ASSERT_TRUE(PumpUntil([&] { return Has(psPause); }, 10));
  Integer W = 0, H = 0;
  ASSERT_TRUE(PumpUntil([&] {
    detail::PlayerSurfaceSize(*Player, W, H);
    uint8_t R = 0, G = 0, B = 0;
    // The white bar drawn: the picture is on screen.
    return W == 160 && detail::PlayerSurfacePixel(*Player, 48, 24, R, G, B) && R > 100;
  }, 10));
  detail::SetPlayerShowHook(*Player, nullptr);
  EXPECT_FALSE(Hardware) << "the overlay looked at is a software one";
  for (int I = 0; I < 5; ++I) {
    const TOverlayBar& Bar = OverlayBars[I];
    SCOPED_TRACE(Bar.Name);
    uint8_t R = 0, G = 0, B = 0;
    ASSERT_TRUE(detail::PlayerSurfacePixel(*Player, 32 * I + 16, 24, R, G, B));
    EXPECT_NEAR(R, Bar.R, 4);
    EXPECT_NEAR(G, Bar.G, 4);
    EXPECT_NEAR(B, Bar.B, 4);
  }
  Player->Stop(true);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, PlayerSoftwareOverlayTest,
    ::testing::Values(TOverlaySource{"StudioRange", "bars.mp4", "", "-pix_fmt yuv420p -c:v libx264 -qp 0"},
                      TOverlaySource{"FullRange", "bars.avi", "", "-pix_fmt yuvj420p -c:v mjpeg -q:v 1"},
                      // Full range told by the stream's flag alone, in the picture format of the
                      // studio-range ones.
                      TOverlaySource{"FullRangeFlagged", "bars.webm", ",scale=out_range=full,format=yuv420p",
                                     "-color_range pc -c:v libvpx-vp9 -lossless 1"}),
    [](const ::testing::TestParamInfo<TOverlaySource>& AInfo) { return std::string(AInfo.param.Name); });

}  // namespace

// Smaller behaviours of an open player: the audio display switched while a file plays,
// the frame-rate warning only for rates that differ, the surface in full screen, the
// display or overlay that SDL cannot give, and filters that move the pictures' times.
#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "media/FFLog.h"
#include "media/FFPlay.h"
#include "media/libsdl.h"
#include "tests/media/PlayerTestFixture.h"
#include "tests/support/MadeOnce.h"

using namespace vantrel::media;
using vantrel::test::FixturePath;

namespace {

using PlayerGapsTest = vantrel::test::PlayerHeadlessTest;

// The setter is read back straight after the call, with no message pumping between, so the value
// has to reach the open file's state before SetShowAudio returns.
TEST_F(PlayerGapsTest, TheAudioDisplaySwitchesAnOpenFile) {
  ASSERT_TRUE(Player->Open(FixturePath("task-c.wav"), 0, false)) << Player->LastErrMsg();
  ASSERT_NE(Player->VideoState(), nullptr);
  for (TShowAudio Kind : {saNone, saRDFT, saWave}) {
    SCOPED_TRACE(Kind);
    Player->SetShowAudio(Kind);
    EXPECT_EQ(Player->VideoState()->show_audio, static_cast<Integer>(Kind));
  }
  Player->Stop(true);
}

TEST_F(PlayerGapsTest, AnH264StreamGivesNoFrameRateWarning) {
  std::mutex Lock;
  std::vector<std::string> Lines;
  // With the main thread trigger off, OnLog can run on the thread that logs, which is why the
  // handler takes a lock before it touches the list.
  GetFFLogger()->SetTriggerEventInMainThread(false);
  GetFFLogger()->OnLog = [&](TObject*, Cardinal, TLogLevel, const String& AMsg) {
    std::lock_guard<std::mutex> G(Lock);
    Lines.push_back(AMsg);
  };
  ASSERT_TRUE(Player->Open(FixturePath("v.mp4"), 0, true)) << Player->LastErrMsg();
  ASSERT_TRUE(PumpUntil([&] { return Has(psPause); }, 10));
  Player->Stop(true);
  // The handler holds references to Lock and Lines, so it has to be taken off before they go out
  // of scope. After that the list is read without the lock.
  GetFFLogger()->OnLog = nullptr;
  for (const std::string& L : Lines) EXPECT_EQ(L.find("codec frame rate differs"), std::string::npos) << L;
}

// The surface's size: the screen size given, the display's in full screen, the picture's
// in full screen on a display of unknown size.
const SDL_VideoInfo* GapsDisplay800x600() {
  // Static because the caller gets a pointer that must outlive the call. Fields other than the two
  // sizes stay zero.
  static SDL_VideoInfo Info{};
  Info.current_w = 800;
  Info.current_h = 600;
  return &Info;
}
// A width and height of zero stand for a display whose size is unknown.
const SDL_VideoInfo* GapsDisplayUnknown() {
  static SDL_VideoInfo Info{};
  return &Info;
}

// Each case swaps the SDL function that reports the display, opens the same 320x240 clip paused
// and reads the surface size that came out.
TEST_F(PlayerGapsTest, FullScreenTakesTheDisplaySize) {
  struct TCase {
    const char* Name;
    bool FullScreen;
    const SDL_VideoInfo* (*Display)();
    Integer WantW, WantH;
  };
  const TCase Cases[] = {
      {"windowed: the screen size", false, GapsDisplay800x600, 200, 100},
      {"full screen: the display's size", true, GapsDisplay800x600, 800, 600},
      {"full screen, display size unknown: the picture's", true, GapsDisplayUnknown, 320, 240},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    detail::PlayerSDL(*Player)->SDL_GetVideoInfo = C.Display;
    Player->is_full_screen = C.FullScreen;
    // 200x100 matches neither the display's 800x600 nor the picture's 320x240, so the resulting
    // size tells which of the three sources was used.
    Player->SetScreenWidth(200);
    Player->SetScreenHeight(100);
    // Without this the pause reported in the previous case would satisfy the wait below before the
    // new file has got that far.
    States.clear();
    ASSERT_TRUE(Player->Open(FixturePath("v.mp4"), 0, true)) << Player->LastErrMsg();
    ASSERT_TRUE(PumpUntil([&] { return Has(psPause); }, 10));
    Integer W = 0, H = 0;
    detail::PlayerSurfaceSize(*Player, W, H);
    EXPECT_EQ(W, C.WantW);
    EXPECT_EQ(H, C.WantH);
    Player->Stop(true);
  }
}

TEST_F(PlayerGapsTest, AnUnreadableDisplayEndsTheOpen) {
  detail::PlayerSDL(*Player)->SDL_GetVideoInfo = []() -> const SDL_VideoInfo* { return nullptr; };
  bool OnMain = false;
  // The count is taken before the open, so the check further down is relative: the failed open
  // must shut SDL down exactly once more.
  const Integer QuitsBefore = detail::PlayerSDLQuits(*Player, OnMain);
  EXPECT_FALSE(Player->Open(FixturePath("v.mp4"), 0, false));
  EXPECT_EQ(Player->LastErrMsg(), "SDL_GetVideoInfo() failed");
  EXPECT_EQ(Player->VideoState(), nullptr);
  EXPECT_EQ(detail::PlayerSDLQuits(*Player, OnMain), QuitsBefore + 1);
  // Without a display nothing asks for its size.
  Player->SetDisableDisplay(true);
  // SDL_GetVideoInfo still returns null here, so this open can succeed only if the missing display
  // no longer matters.
  EXPECT_TRUE(Player->Open(FixturePath("task-c.wav"), 0, true)) << Player->LastErrMsg();
  Player->Stop(true);
}

// The overlay is needed only once there is a picture, so Open itself succeeds and the failure
// comes later. The test therefore waits for the stop state instead of checking Open's result.
TEST_F(PlayerGapsTest, AnOverlayThatCannotBeMadeClosesThePlayerAndSaysWhy) {
  detail::PlayerSDL(*Player)->SDL_CreateYUVOverlay = [](int, int, Uint32, SDL_Surface*) -> SDL_Overlay* {
    return nullptr;
  };
  ASSERT_TRUE(Player->Open(FixturePath("v.mp4"), 0, false)) << Player->LastErrMsg();
  EXPECT_TRUE(PumpUntil([&] { return Has(psStop); }, 10)) << "the player never reported its end";
  EXPECT_EQ(Player->LastErrMsg(),
            "Error: the video system does not support an image size of 320x240 pixels. Try using -lowres or "
            "-vf \"scale=w:h\" to reduce the image size.");
  // The state object going away is waited for separately, as the stop may be reported before the
  // player has let go of it.
  EXPECT_TRUE(PumpUntil([&] { return Player->VideoState() == nullptr; }, 5));
  Player->Stop(true);
}

// A filter that moves the pictures' times: what is shown carries the filter's time.
TEST_F(PlayerGapsTest, FilteredPicturesTakeTheFilterOutputTime) {
  std::mutex Lock;
  std::vector<double> Shown;
  // The hook is called off the test's thread, so both sides take the lock around the list.
  detail::SetPlayerShowHook(*Player, [&](double APTS, Int64) {
    std::lock_guard<std::mutex> G(Lock);
    Shown.push_back(APTS);
  });
  // 1/TB is the number of ticks in one second, so this moves each picture one second later: with a
  // time base of 1/1000, PTS 40 becomes 1040.
  Player->SetVideoFilters("setpts=PTS+1/TB");
  ASSERT_TRUE(Player->Open(FixturePath("v.mp4"), 0, true)) << Player->LastErrMsg();
  ASSERT_TRUE(PumpUntil([&] { return Has(psPause); }, 10));
  EXPECT_TRUE(PumpUntil([&] {
    std::lock_guard<std::mutex> G(Lock);
    return !Shown.empty();
  }, 10, [] { return "no picture shown"; }));
  // Read before Stop, while the state object still exists. It is in microseconds and is turned
  // into seconds to match the times the hook receives.
  const double Start = Player->VideoState()->StartTime / 1e6;
  Player->Stop(true);
  detail::SetPlayerShowHook(*Player, nullptr);
  std::lock_guard<std::mutex> G(Lock);
  ASSERT_FALSE(Shown.empty());
  // A player that kept the decoder's own time would give about 0 here instead of 1.
  EXPECT_NEAR(Shown.front() - Start, 1.0, 0.001);
}

// The decoder's rate against the container's, compared once the decoder knows it: a
// stream whose own headers say 30 pictures a second in a 25 a second container.
TEST_F(PlayerGapsTest, TheDecoderRateIsComparedOnceKnown) {
  // An H.264 picture lasts two ticks, so a tick rate of 60 makes the stream's headers say 30
  // pictures a second. The filter rewrites only those headers, and the container keeps the 25 a
  // second timing.
  const std::string Clip = Dir.File("rate30in25.mp4");
  const std::string Cmd =
      "ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc=size=160x120:rate=25:duration=2 -c:v libx264 "
      "-pix_fmt yuv420p -bsf:v h264_metadata=tick_rate=60 {out}";
  ASSERT_TRUE(vantrel::test::MadeOnceAs(Cmd, Clip)) << Cmd;
  std::mutex Lock;
  std::vector<std::string> Lines;
  GetFFLogger()->SetTriggerEventInMainThread(false);
  GetFFLogger()->OnLog = [&](TObject*, Cardinal, TLogLevel, const String& AMsg) {
    std::lock_guard<std::mutex> G(Lock);
    Lines.push_back(AMsg);
  };
  struct TCase {
    bool AutoAdjust;
    double WantDelay;
    bool WantWarning;
  };
  // With adjustment on, the container's rate wins: a delay of 1/25 = 0.04 s and one warning. With
  // it off, the decoder's rate stays: 1/30, about 0.033 s, and no warning.
  for (const TCase C : {TCase{true, 1 / 25.0, true}, TCase{false, 1 / 30.0, false}}) {
    SCOPED_TRACE(C.AutoAdjust);
    {
      // The lock lives only in this inner block. Held across Open, it would block the first thread
      // that logs a line, as the handler takes the same mutex.
      std::lock_guard<std::mutex> G(Lock);
      Lines.clear();
    }
    States.clear();
    Player->SetAutoAdjustFrameRate(C.AutoAdjust);
    ASSERT_TRUE(Player->Open(Clip, 0, true)) << Player->LastErrMsg();
    ASSERT_TRUE(PumpUntil([&] { return Has(psPause); }, 10));
    EXPECT_NEAR(Player->VideoState()->frame_delay, C.WantDelay, 1e-9);
    Player->Stop(true);
    std::lock_guard<std::mutex> G(Lock);
    int Warnings = 0;
    for (const std::string& L : Lines)
      if (L.find("Seems stream 0 codec frame rate differs from container frame rate:") != std::string::npos) {
        // Lines are counted, not just searched for, so a warning repeated for later pictures would
        // fail the test too.
        ++Warnings;
        EXPECT_NE(L.find("-> 25.00 (25/1)"), std::string::npos) << L;
      }
    EXPECT_EQ(Warnings, C.WantWarning ? 1 : 0);
  }
  GetFFLogger()->OnLog = nullptr;
}

}  // namespace

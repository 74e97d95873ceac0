// What the player draws: deinterlaced pictures, the spectrum of the sound, and the
// picture drawn again when the host window repaints while paused.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "media/FFLog.h"
#include "media/FFPlay.h"
#include "platform/display/HeadlessSession.h"
#include "platform/ui/Graphics.h"
#include "platform/win/Paint.h"
#include "tests/media/PlayerTestFixture.h"
#include "tests/support/WinMessageLog.h"

using namespace vantrel::media;
using vantrel::test::FixturePath;

namespace {

class PlayerDisplayLog {
 public:
  PlayerDisplayLog() {
    GetFFLogger()->SetTriggerEventInMainThread(false);
    GetFFLogger()->OnLog = [this](TObject*, Cardinal, TLogLevel ALevel, const String& AMsg) {
      std::lock_guard<std::mutex> G(FLock);
      FLines.push_back({ALevel, AMsg});
    };
  }
  ~PlayerDisplayLog() { GetFFLogger()->OnLog = nullptr; }
  bool Has(TLogLevel ALevel, const std::string& AText) {
    std::lock_guard<std::mutex> G(FLock);
    for (const auto& [Level, Line] : FLines)
      if (Level == ALevel && Line == AText) return true;
    return false;
  }

 private:
  std::mutex FLock;
  std::vector<std::pair<TLogLevel, std::string>> FLines;
};

using PlayerDisplayTest = vantrel::test::PlayerHeadlessTest;

// The largest difference of one colour value between two rows of the bitmap.
int PlayerRowDifference(TBitmap* ABmp, int AY1, int AY2) {
  const auto* A = static_cast<const uint8_t*>(ABmp->ScanLine(AY1));
  const auto* B = static_cast<const uint8_t*>(ABmp->ScanLine(AY2));
  int Worst = 0;
  for (int X = 0; X < ABmp->Width() * 3; ++X) Worst = std::max(Worst, std::abs(int(A[X]) - int(B[X])));
  return Worst;
}

// Rows alternately light and dark: deinterlaced, each dark row becomes its light
// neighbours' level, (-16 + 4 * 235 + 2 * 16 + 4 * 235 - 16 + 4) / 8 = 235.
TEST_F(PlayerDisplayTest, DeinterlacingBlendsTheOddRows) {
  for (bool On : {false, true}) {
    SCOPED_TRACE(On);
    States.clear();
    Player->SetDeinterlace(On);
    ASSERT_TRUE(Player->Open(FixturePath("play-stripes.nut"), 0, true)) << Player->LastErrMsg();
    ASSERT_TRUE(PumpUntil([&] { return Has(psPause); }, 10));
    ASSERT_TRUE(WaitForPicture());
    Int64 Pts = -1;
    TBitmap* Bmp = Player->CurrentFrame(Pts);
    ASSERT_EQ(Bmp->Width(), 320);
    ASSERT_GE(Pts, 0);
    if (On) {
      EXPECT_LE(PlayerRowDifference(Bmp, 100, 101), 6);
      EXPECT_LE(PlayerRowDifference(Bmp, 101, 102), 6);
      EXPECT_TRUE(Player->Deinterlace());
    } else {
      EXPECT_GT(PlayerRowDifference(Bmp, 100, 101), 150);
    }
    Player->Stop(true);
  }
}

TEST_F(PlayerDisplayTest, APictureTheDeinterlacerRefusesIsShownAsDecoded) {
  PlayerDisplayLog Log;
  Player->SetDeinterlace(true);
  ASSERT_TRUE(Player->Open(FixturePath("play-stripes-318.nut"), 0, true)) << Player->LastErrMsg();
  ASSERT_TRUE(PumpUntil([&] { return Has(psPause); }, 10));
  EXPECT_TRUE(PumpUntil([&] { return Log.Has(llError, "deinterlacing failed."); }, 10,
                        [] { return "not logged"; }));
  EXPECT_FALSE(Player->Deinterlace());
  ASSERT_TRUE(WaitForPicture());
  Int64 Pts = -1;
  TBitmap* Bmp = Player->CurrentFrame(Pts);
  ASSERT_EQ(Bmp->Width(), 318);
  EXPECT_GT(PlayerRowDifference(Bmp, 100, 101), 150);
  Player->Stop(true);
}

// 48 kHz, a 240-row surface: 512-sample transforms, 93.75 Hz a row; 3 kHz is row 32,
// drawn 32 rows above the bottom.
TEST_F(PlayerDisplayTest, ASpectrumShowsAToneInItsRow) {
  Player->SetScreenWidth(320);
  Player->SetScreenHeight(240);
  Player->SetShowAudio(saRDFT);
  setenv("SDL_DISKAUDIODELAY", "21", 1);  // the sound at its own pace: 1024 samples a call
  ASSERT_TRUE(Player->Open(FixturePath("play-3khz.wav"), 0, false)) << Player->LastErrMsg();
  // A column a refresh: wait until the 41st holds something (read through the player's
  // own lock, the play thread draws meanwhile).
  auto ColumnDrawn = [&](Integer AX) {
    for (Integer Y = 0; Y < 240; ++Y) {
      uint8_t R = 0, G = 0, B = 0;
      if (detail::PlayerSurfacePixel(*Player, AX, Y, R, G, B) && R + G + B > 0) return true;
    }
    return false;
  };
  ASSERT_TRUE(PumpUntil([&] { return ColumnDrawn(40); }, 10));
  std::vector<int> Rows(240);
  for (Integer Y = 0; Y < 240; ++Y)
    for (Integer X = 0; X < 320; ++X) {
      uint8_t R = 0, G = 0, B = 0;
      ASSERT_TRUE(detail::PlayerSurfacePixel(*Player, X, Y, R, G, B));
      Rows[Y] += R + G + B;
    }
  const auto Peak = std::max_element(Rows.begin(), Rows.end()) - Rows.begin();
  EXPECT_EQ(Peak, 240 - 32);
  EXPECT_GT(Rows[Peak], 20 * 3 * 200) << "at least twenty bright columns";
  Player->Stop(true);
}

TEST_F(PlayerDisplayTest, TogglingTheAudioDisplayCyclesAndClears) {
  Player->SetScreenWidth(320);
  Player->SetScreenHeight(240);
  ASSERT_TRUE(Player->Open(FixturePath("play-3khz.wav"), 0, false)) << Player->LastErrMsg();
  ASSERT_EQ(Player->VideoState()->show_audio, saWave);
  ASSERT_TRUE(PumpUntil([&] { return Player->CurrentPTS() > 300000; }, 10));
  Player->ToggleAudioDisplay();
  EXPECT_EQ(Player->VideoState()->show_audio, saRDFT);
  Player->ToggleAudioDisplay();
  EXPECT_EQ(Player->VideoState()->show_audio, saNone);
  auto Lit = [&] {
    std::string Rows;
    for (Integer Y : {10, 60, 120, 200}) {
      uint8_t R = 1, G = 1, B = 1;
      if (!detail::PlayerSurfacePixel(*Player, 100, Y, R, G, B) || R + G + B > 0) Rows += " " + std::to_string(Y);
    }
    return Rows;
  };
  EXPECT_TRUE(PumpUntil([&] { return Lit().empty(); }, 5, [&] { return "rows lit:" + Lit(); }));
  // Nothing draws over the cleared area now: nothing to wait for, it must not happen.
  PumpFor(0.2);
  EXPECT_EQ(Lit(), "");
  Player->ToggleAudioDisplay();
  EXPECT_EQ(Player->VideoState()->show_audio, saWave);
  Player->Stop(true);
}

// Whether or not the player keeps the host window's close and clicks, a paused
// picture is drawn again when the host repaints.
TEST_F(PlayerDisplayTest, APausedPictureIsDrawnAgainWhenTheHostRepaints) {
  vantrel::display::HeadlessSession Session;
  vantrel::test::MessageLog Log;
  HWND Top = Log.Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 400, 300);
  HWND Host = Log.Create(WS_CHILD | WS_VISIBLE, 0, 0, 320, 240, Top);
  auto Lit = [&] {
    uint8_t R = 0, G = 0, B = 0;
    return detail::PlayerSurfacePixel(*Player, 160, 120, R, G, B) && R + G + B > 30;
  };
  for (bool Hijack : {true, false}) {
    SCOPED_TRACE(Hijack);
    States.clear();
    Player->SetHijackWndProc(Hijack);
    ASSERT_TRUE(Player->Open(FixturePath("v.mp4"), Host, true)) << Player->LastErrMsg();
    ASSERT_TRUE(PumpUntil([&] { return Has(psPause); }, 10));
    // The paused start's picture is shown; the one decoded after it waits for a resume.
    ASSERT_TRUE(PumpUntil(Lit, 5));
    // A draw under way ends, and none may follow while paused: nothing to see but time.
    PumpFor(0.1);
    detail::PlayerClearSurface(*Player);
    PumpFor(0.1);
    ASSERT_FALSE(Lit()) << "paused: nothing draws by itself";
    InvalidateRect(Host, nullptr, TRUE);
    UpdateWindow(Host);
    EXPECT_TRUE(PumpUntil(Lit, 5));
    Player->Stop(true);
  }
}

}  // namespace

#include "media/FFDecode.h"

namespace {

// Flipped, the shown picture is the decoded one upside down.
TEST_F(PlayerDisplayTest, VerticalFlipMirrorsTheCurrentFrame) {
  Player->SetVerticalFlip(true);
  ASSERT_TRUE(Player->Open(FixturePath("v.mp4"), 0, true)) << Player->LastErrMsg();
  ASSERT_TRUE(PumpUntil([&] { return Has(psPause); }, 10));
  ASSERT_TRUE(WaitForPicture());
  Int64 Pts = -1;
  TBitmap* Bmp = Player->CurrentFrame(Pts);
  ASSERT_EQ(Bmp->Height(), 240);
  ASSERT_GE(Pts, 0);
  TOwned<TFFDecoder> Dec = CreateOwned<TFFDecoder>(nullptr);
  ASSERT_TRUE(Dec->LoadAVLib(""));
  ASSERT_TRUE(Dec->LoadFile(FixturePath("v.mp4")));
  while (Dec->Decode() && Dec->FrameInfo().PTS < Pts) {
  }
  ASSERT_EQ(Dec->FrameInfo().PTS, Pts);
  TOwned<TBitmap> Want = CreateOwned<TBitmap>();
  ASSERT_TRUE(Dec->CopyToBitmap(Want.get()));
  int Worst = 0;
  for (int Y : {10, 100, 200}) {
    const auto* A = static_cast<const uint8_t*>(Bmp->ScanLine(Y));
    const auto* B = static_cast<const uint8_t*>(Want->ScanLine(239 - Y));
    for (int X = 0; X < 320 * 3; ++X) Worst = std::max(Worst, std::abs(int(A[X]) - int(B[X])));
  }
  EXPECT_LE(Worst, 8);
  Player->Stop(true);
  EXPECT_FALSE(Player->VerticalFlip()) << "every stop clears it";
}

// A 4:3 picture on a 320 x 180 surface: filled with AspectRatio -1; set back to 0 while
// paused, the picture is drawn again with black columns at the sides.
TEST_F(PlayerDisplayTest, AspectRatioFillsAndRedrawsWhilePaused) {
  Player->SetScreenWidth(320);
  Player->SetScreenHeight(180);
  Player->SetAspectRatio(-1);
  ASSERT_TRUE(Player->Open(FixturePath("v.mp4"), 0, true)) << Player->LastErrMsg();
  ASSERT_TRUE(PumpUntil([&] { return Has(psPause); }, 10));
  auto Sum = [&](Integer X) {
    uint8_t R = 0, G = 0, B = 0;
    detail::PlayerSurfacePixel(*Player, X, 90, R, G, B);
    return R + G + B;
  };
  // testsrc's first picture is white 32 pixels from its left edge and 10 from its right
  // at its middle row (ffmpeg); the side bars are 40 pixels wide.
  ASSERT_TRUE(PumpUntil([&] { return Sum(32) > 30 && Sum(310) > 30; }, 5));
  Player->SetAspectRatio(0);
  EXPECT_TRUE(PumpUntil([&] { return Sum(32) == 0 && Sum(310) == 0 && Sum(160) > 30; }, 5));
  Player->Stop(true);
}

// A seek while paused shows the first picture after the target, and no more.
TEST_F(PlayerDisplayTest, ASeekWhilePausedShowsOnePicture) {
  std::mutex Lock;
  std::vector<double> Shown;
  detail::SetPlayerShowHook(*Player, [&](double APTS, Int64) {
    std::lock_guard<std::mutex> G(Lock);
    Shown.push_back(APTS);
  });
  ASSERT_TRUE(Player->Open(FixturePath("v.mp4"), 0, true)) << Player->LastErrMsg();
  ASSERT_TRUE(PumpUntil([&] { return Has(psPause); }, 10));
  auto Count = [&] {
    std::lock_guard<std::mutex> G(Lock);
    return Shown.size();
  };
  // The paused start shows its first picture.
  EXPECT_TRUE(PumpUntil([&] { return Count() > 0; }, 10, [] { return "no picture shown"; }));
  const size_t Before = Count();
  Player->Seek(1000000, {}, true);
  EXPECT_TRUE(PumpUntil([&] { return Count() > Before; }, 10, [] { return "the seek showed nothing"; }));
  // A second picture must not follow: nothing to wait for.
  PumpFor(0.3);
  {
    std::lock_guard<std::mutex> G(Lock);
    ASSERT_EQ(Shown.size(), Before + 1);
    EXPECT_GE(Shown.back(), 0.7);
    EXPECT_LE(Shown.back(), 1.05);
  }
  EXPECT_TRUE(Player->Paused());
  EXPECT_FALSE(Has(psResume));
  Player->Stop(true);
  detail::SetPlayerShowHook(*Player, nullptr);
}

}  // namespace

#include <atomic>
#include <chrono>
#include <map>
#include <sstream>

#include "media/AVUtilAPI.h"
#include "tests/support/ProbeFixtures.h"

namespace {

// A chain that holds each picture back until the next one came (fps waits for the next
// picture's time) and marks the pictures it gives out: the slot shown is the chain's own
// picture, carrying the mark and the byte position of its packet, not the one of the
// packet that went in meanwhile.
TEST_F(PlayerDisplayTest, TheShownSlotIsTheFilteredPictureWithItsOwnPosition) {
  // The byte position of each picture's packet by its time in milliseconds (ffprobe).
  std::map<long, long> Positions;
  std::istringstream Probe(
      vantrel::test::FFProbeEntries(FixturePath("sync.mp4"), "frame=pts_time,pkt_pos", "v"));
  for (double T; Probe >> T;) {
    long Pos = -1;
    Probe >> Pos;
    Positions[std::lround(T * 1000)] = Pos;
  }
  ASSERT_GT(Positions.size(), 50u);
  std::mutex Lock;
  std::vector<std::pair<long, Int64>> Shown;  // (milliseconds, position)
  int Marked = 0, Unmarked = 0;
  Player->SetVideoFilters("fps=25,metadata=mode=add:key=vantrel_mark:value=1");
  detail::SetPlayerShowHook(*Player, [&](double APTS, Int64) {
    TVideoState* S = Player->VideoState();
    const AVFrame* F = S->pictq[S->pictq_shown].frame;
    const bool Mark = F && ff::av_dict_get(F->metadata, "vantrel_mark", nullptr, 0);
    std::lock_guard<std::mutex> G(Lock);
    Shown.push_back({std::lround(APTS * 1000), S->video_current_pos});
    ++(Mark ? Marked : Unmarked);
  });
  ASSERT_TRUE(Player->Open(FixturePath("sync.mp4"), 0, false)) << Player->LastErrMsg();
  PumpUntil([&] {
    std::lock_guard<std::mutex> G(Lock);
    return Shown.size() >= 20;
  }, 20);
  Player->Stop(true);
  detail::SetPlayerShowHook(*Player, nullptr);
  ASSERT_GE(Shown.size(), 20u);
  EXPECT_EQ(Unmarked, 0);
  for (const auto& [Ms, Pos] : Shown) {
    const auto It = Positions.find(Ms);
    ASSERT_NE(It, Positions.end()) << Ms;
    EXPECT_EQ(Pos, It->second) << "the picture at " << Ms << " ms";
  }
}

// The sound display over a video ticks at its own pace, as it does without video.
TEST_F(PlayerDisplayTest, TheSoundDisplayOverAVideoTicksAtItsOwnPace) {
  Player->rdftspeed = 50;
  std::atomic<int> Events{0};
  detail::SetPlayerEventGate(*Player, [&] { ++Events; });
  ASSERT_TRUE(Player->Open(FixturePath("sync.mp4"), 0, false)) << Player->LastErrMsg();
  Player->SetShowAudio(saWave);
  ASSERT_TRUE(PumpUntil([&] { return Player->CurrentPTS() > 0; }, 10, [] { return "the time never ran"; }));
  const int Before = Events.load();
  const auto T0 = std::chrono::steady_clock::now();
  PumpFor(1.5);
  const double Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - T0).count();
  const double PerSecond = (Events.load() - Before) / Seconds;
  Player->Stop(true);
  detail::SetPlayerEventGate(*Player, nullptr);
  // One refresh each 50 ms (a 5 ms tick would give up to 200), a few other events.
  EXPECT_LE(PerSecond, 25.0);
  EXPECT_GE(PerSecond, 10.0);
}

}  // namespace

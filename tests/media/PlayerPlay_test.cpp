// The whole player, headless with SDL's dummy drivers: Open, the events it raises on the
// GUI thread, pausing, seeking and stopping.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "media/AVFormatAPI.h"
#include "media/FFPlay.h"
#include "tests/media/PlayerTestFixture.h"
#include "tests/support/LengthSources.h"
#include "tests/support/MadeOnce.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPaths.h"

using namespace vantrel::media;
using vantrel::test::FixturePath;

namespace {

class PlayerPlayTest : public vantrel::test::PlayerHeadlessTest {
 protected:
  void SetUp() override {
    PlayerHeadlessTest::SetUp();
    Player->OnState = [this](TObject*, TPlayState AState) {
      EXPECT_TRUE(IsMainThread());
      States.push_back(AState);
    };
    Player->OnPosition = [this](TObject*, Int64 APTS) { Positions.push_back(APTS); };
  }
  std::vector<Int64> Positions;
};

TEST_F(PlayerPlayTest, PlaysToTheEndWithEvents) {
  int Opened = 0;
  Int64 OpenDuration = 0;
  Integer FrameW = 0, FrameH = 0;
  Player->OnFileOpen = [&](TObject*, Int64 ADuration, Integer AW, Integer AH, Integer&, Integer&) {
    ++Opened;
    OpenDuration = ADuration;
    FrameW = AW;
    FrameH = AH;
  };
  ASSERT_TRUE(Player->Open(FixturePath("v.mp4"), 0, false)) << Player->LastErrMsg();
  EXPECT_EQ(Opened, 1);
  EXPECT_EQ(FrameW, 320);
  EXPECT_EQ(FrameH, 240);
  ASSERT_TRUE(PumpUntil([&] { return Has(psEnd); })) << "no end";
  EXPECT_EQ(States.front(), psPlay);
  // Positions go on with the clock past the last picture (1.96 s, ffprobe) to its end, the
  // file's (2 s), and stop there.
  EXPECT_EQ(OpenDuration, 2000000);
  ASSERT_TRUE(PumpUntil([&] { return !Positions.empty() && Positions.back() == 2000000; }, 5));
  // Steps over 10 ms, but for the end position, which is always reported. A picture
  // shown late (a loaded machine) may set the clock back a little once in a while, but
  // the positions as a whole run forwards.
  int Back = 0;
  for (size_t I = 1; I + 1 < Positions.size(); ++I) {
    EXPECT_GT(std::llabs(Positions[I] - Positions[I - 1]), 10000) << I;
    Back += Positions[I] < Positions[I - 1];
  }
  EXPECT_GT(Positions.size(), 20u);
  EXPECT_LE(Back * 10, static_cast<int>(Positions.size())) << Back << " steps back";
  Player->Stop(true);
  ASSERT_TRUE(PumpUntil([&] { return Has(psStop); }, 5));
  EXPECT_EQ(States.back(), psStop);
  EXPECT_EQ(Player->VideoState(), nullptr);
}

// A sound device called half a second late (a loaded machine): the pictures went on by the
// system clock meanwhile, and the sound's time is behind the picture on screen. A pause
// right after that call stands at or after that picture, never before it.
TEST_F(PlayerPlayTest, ASoundDeviceCalledLateLeavesNoPauseBeforeThePictureShown) {
  std::atomic<bool> Playing{false}, Held{false}, Called{false};
  std::atomic<double> OnScreen{-1};
  detail::SetPlayerSoundGate(*Player, [&] {
    if (Held.load()) {
      Called.store(true);
      return;
    }
    if (!Playing.load()) return;
    Held.store(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  });
  detail::SetPlayerShowHook(*Player, [&](double APTS, Int64) { OnScreen.store(APTS); });
  ASSERT_TRUE(Player->Open(FixturePath("v.mp4"), 0, false)) << Player->LastErrMsg();
  ASSERT_TRUE(PumpUntil([&] { return OnScreen.load() >= 0.4; }, 10));
  Playing.store(true);
  // The call after the late one sets the clock from the sound: pause at once after it.
  ASSERT_TRUE(PumpUntil([&] { return Called.load(); }, 10));
  Player->Pause();
  ASSERT_TRUE(PumpUntil([&] { return Has(psPause); }, 10));
  const double Shown = OnScreen.load();
  const double StartTime = Player->VideoState()->StartTime / 1e6;
  EXPECT_GE(Player->CurrentPTS() / 1e6 + StartTime, Shown - 0.0005) << "paused before the picture on screen";
  Player->Stop(true);
  detail::SetPlayerShowHook(*Player, nullptr);
  detail::SetPlayerSoundGate(*Player, nullptr);
}

TEST_F(PlayerPlayTest, OpenedPausedShowsPicturesThenPauses) {
  ASSERT_TRUE(Player->Open(FixturePath("v.mp4"), 0, true)) << Player->LastErrMsg();
  ASSERT_TRUE(PumpUntil([&] { return Has(psPause); }, 10));
  EXPECT_TRUE(Player->Paused());
  EXPECT_EQ(Player->ScreenSurfaceWidth(), 320);
  Player->Resume();
  ASSERT_TRUE(PumpUntil([&] { return Has(psResume); }, 5));
  Player->Seek(1500000, {}, true);
  ASSERT_TRUE(PumpUntil([&] { return !Positions.empty() && Positions.back() >= 1500000; }, 10));
  Player->Stop(false);
  ASSERT_TRUE(PumpUntil([&] { return Has(psStop); }, 5));
}

// A pause asked for the moment Open returns (a marker grabbed at once) holds: the
// playing thread starting after it does not report playing over it.
TEST_F(PlayerPlayTest, APauseRightAfterOpenStaysPaused) {
  for (int Round = 0; Round < 5; ++Round) {
    States.clear();
    ASSERT_TRUE(Player->Open(FixturePath("v.mp4"), 0, false)) << Player->LastErrMsg();
    Player->Pause();
    ASSERT_TRUE(PumpUntil([&] { return Has(psPause); }, 5));
    // The playing thread must not report playing over it: nothing to wait for but time.
    PumpFor(0.3);
    EXPECT_EQ(Player->PlayState(), psPause) << Round;
    ASSERT_FALSE(States.empty());
    EXPECT_EQ(States.back(), psPause) << Round;
    Player->Stop(true);
  }
}

TEST_F(PlayerPlayTest, AudioOnlyEndsOnceAndAgainAfterASeek) {
  ASSERT_TRUE(Player->Open(FixturePath("task-c.wav"), 0, false)) << Player->LastErrMsg();
  ASSERT_TRUE(PumpUntil([&] { return Has(psEnd); }));
  // A second end must not follow: nothing to wait for but time.
  PumpFor(0.3);
  int Ends = 0;
  for (TPlayState S : States) Ends += S == psEnd;
  EXPECT_EQ(Ends, 1);
  Player->Seek(1000000, {}, true);
  ASSERT_TRUE(PumpUntil([&] {
    int N = 0;
    for (TPlayState S : States) N += S == psEnd;
    return N == 2;
  }));
  Player.reset();
}

// With no sound device the sound still lasts as long as it does: where it outlasts the
// pictures (a song's cover, pictures that end early), playing runs on by the system clock to
// the sound's end, in a file with an index as in one without.
TEST_F(PlayerPlayTest, WithoutASoundDevicePlayingEndsWhereTheSoundEnds) {
  // The pictures' length (one picture: a cover), how they and the 4 s of sound are written.
  const char* const Layouts[][3] = {{"1", "-c:v libvpx-vp9 -c:a libopus -f webm", ".webm"},
                                    {"0.04", "-c:v libvpx-vp9 -c:a libopus -f webm", ".webm"},
                                    {"1", "-c:v libx264 -c:a aac -f mp4", ".mp4"},
                                    {"1", "-c:v libx264 -c:a mp2 -f mpegts", ".ts"}};
  Player->SetDisableAudio(true);
  for (const auto& L : Layouts) {
    SCOPED_TRACE(std::string(L[0]) + " s of pictures, " + L[1]);
    const std::string Clip = vantrel::test::MadeOnce(
        std::string("ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc2=size=160x120:rate=25:duration=") + L[0] +
            " -f lavfi -i sine=frequency=440:sample_rate=48000:duration=4 -pix_fmt yuv420p " + L[1] + " {out}",
        L[2]);
    ASSERT_FALSE(Clip.empty()) << "ffmpeg made no clip";
    const double SoundEnd = vantrel::test::FFProbeLastPacketEnd(Clip);
    ASSERT_GT(SoundEnd, 3.9) << "ffprobe finds the sound shorter than made";
    States.clear();
    ASSERT_TRUE(Player->Open(Clip, 0, false)) << Player->LastErrMsg();
    ASSERT_TRUE(PumpUntil([&] { return Has(psEnd); }, SoundEnd + 30)) << "no end";
    EXPECT_GE(Player->CurrentPTS() / 1e6, SoundEnd - 0.05) << "the end came before the sound's";
    Player->Stop(true);
  }
}

TEST_F(PlayerPlayTest, TwoOpensInARowAndDestroyAfterStop) {
  ASSERT_TRUE(Player->Open(FixturePath("v.mp4"), 0, false)) << Player->LastErrMsg();
  ASSERT_TRUE(Player->Open(FixturePath("task-c.wav"), 0, false)) << Player->LastErrMsg();
  ASSERT_TRUE(PumpUntil([&] { return Has(psPlay); }, 5));
  Player->Stop(false);
  Player.reset();
}

TEST_F(PlayerPlayTest, OptionTexts) {
  EXPECT_THROW(Player->SetForceFrameRate("abc"), Exception);
  try {
    Player->SetForceFormat("nosuch");
    ADD_FAILURE();
  } catch (const Exception& E) {
    EXPECT_EQ(String(E.what()), "Unknown input format: nosuch");
  }
  Player->SetForceFormat("wav");
  EXPECT_EQ(Player->ForceFormat(), "wav");
  Player->SetForceFormat("");
  EXPECT_EQ(Player->ForceFormat(), "");
}

TEST(PlayerEventRing, CoalescesAndDropsTheOldest) {
  TPlayEventRing R;
  using K = TPlayEventRing;
  R.Push({K::ekPosition, 1});
  R.Push({K::ekPosition, 2});
  R.Push({K::ekState, psPause});
  R.Push({K::ekPosition, 3});
  R.Push({K::ekPosition, 4});
  R.Push({K::ekState, psResume});
  std::vector<std::pair<Integer, Int64>> Got;
  for (K::TItem I; (I = R.Pop()).kind != K::ekNone;) Got.push_back({I.kind, I.value});
  EXPECT_EQ(Got, (std::vector<std::pair<Integer, Int64>>{
                     {K::ekPosition, 2}, {K::ekState, psPause}, {K::ekPosition, 4}, {K::ekState, psResume}}));
  // Ten alternating events: nine fit, the oldest goes.
  for (int I = 0; I < 10; ++I) R.Push({I % 2 ? K::ekState : K::ekPosition, I});
  Got.clear();
  for (K::TItem I; (I = R.Pop()).kind != K::ekNone;) Got.push_back({I.kind, I.value});
  ASSERT_EQ(Got.size(), 9u);
  EXPECT_EQ(Got.front().second, 1);
  EXPECT_EQ(Got.back().second, 9);
}

}  // namespace

#include "platform/display/HeadlessSession.h"
#include "tests/support/WinMessageLog.h"

namespace {

TEST_F(PlayerPlayTest, AFourThreePictureOnAWideSurfaceHasBlackColumns) {
  Player->SetScreenWidth(320);
  Player->SetScreenHeight(180);
  ASSERT_TRUE(Player->Open(FixturePath("v.mp4"), 0, true)) << Player->LastErrMsg();
  ASSERT_TRUE(PumpUntil([&] { return Has(psPause); }, 10));
  Integer W = 0, H = 0;
  detail::PlayerSurfaceSize(*Player, W, H);
  ASSERT_EQ(W, 320);
  ASSERT_EQ(H, 180);
  // The pause comes once the first pictures are decoded; the display shows one soon after.
  ASSERT_TRUE(PumpUntil([&] {
    uint8_t R = 0, G = 0, B = 0;
    return detail::PlayerSurfacePixel(*Player, 160, 90, R, G, B) && R + G + B > 30;
  }, 10, [] { return "nothing drawn"; }));
  int Lit = 0;
  for (Integer X = 0; X < 320; ++X) {
    uint8_t R = 0, G = 0, B = 0;
    ASSERT_TRUE(detail::PlayerSurfacePixel(*Player, X, 90, R, G, B));
    if (X < 40 || X >= 280) {
      EXPECT_EQ(R + G + B, 0) << X;
    } else if (R + G + B > 30) {
      ++Lit;
    }
  }
  EXPECT_GT(Lit, 100);
  Player->Stop(true);
  EXPECT_TRUE(Has(psPause));
}

TEST_F(PlayerPlayTest, HostPanelSizesTheSurfaceAndFollowsItsResize) {
  vantrel::display::HeadlessSession Session;
  vantrel::test::MessageLog Log;
  HWND Top = Log.Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 400, 300);
  HWND Host = Log.Create(WS_CHILD | WS_VISIBLE, 0, 0, 320, 240, Top);
  ASSERT_TRUE(Player->Open(FixturePath("v.mp4"), Host, true)) << Player->LastErrMsg();
  EXPECT_EQ(Player->ScreenWidth(), 320);
  EXPECT_EQ(Player->ScreenHeight(), 240);
  ASSERT_TRUE(PumpUntil([&] { return Has(psPause); }, 10));
  SetWindowPos(Host, nullptr, 0, 0, 200, 150, SWP_NOZORDER | SWP_NOMOVE);
  Integer W = 0, H = 0;
  ASSERT_TRUE(PumpUntil([&] {
    detail::PlayerSurfaceSize(*Player, W, H);
    return W == 200 && H == 150;
  }, 5));
  EXPECT_EQ(Player->ScreenWidth(), 200);
  EXPECT_EQ(Player->ScreenHeight(), 150);
  const LONG_PTR Installed = GetWindowLongPtr(Host, GWL_WNDPROC);
  Player->Stop(true);
  EXPECT_NE(GetWindowLongPtr(Host, GWL_WNDPROC), Installed);
}

TEST_F(PlayerPlayTest, StopWaitingInsideTheEndHandler) {
  bool StoppedInHandler = false;
  Player->OnState = [&](TObject*, TPlayState AState) {
    States.push_back(AState);
    if (AState == psEnd) {
      const auto Start = std::chrono::steady_clock::now();
      Player->Stop(true);
      StoppedInHandler = std::chrono::steady_clock::now() - Start < std::chrono::seconds(2);
      EXPECT_EQ(Player->VideoState(), nullptr);
      EXPECT_FALSE(Has(psStop));
    }
  };
  ASSERT_TRUE(Player->Open(FixturePath("task-c.wav"), 0, false)) << Player->LastErrMsg();
  ASSERT_TRUE(PumpUntil([&] { return Has(psStop); }));
  EXPECT_TRUE(StoppedInHandler);
}

TEST_F(PlayerPlayTest, StepShowsOnePictureAndPausesAgain) {
  ASSERT_TRUE(Player->Open(FixturePath("v.mp4"), 0, true)) << Player->LastErrMsg();
  ASSERT_TRUE(PumpUntil([&] { return Has(psPause); }, 10));
  Player->StepToNextFrame();
  ASSERT_TRUE(PumpUntil([&] { return Has(psStep) && Player->Paused(); }, 5));
  Player->Stop(true);
}

}  // namespace

#include "media/FFDecode.h"
#include "platform/ui/Graphics.h"

namespace {

TEST_F(PlayerPlayTest, CurrentFrameIsTheShownPicture) {
  Int64 Pts = 0;
  EXPECT_EQ(Player->CurrentFrame(Pts)->Width(), 0);
  EXPECT_EQ(Pts, -1);
  ASSERT_TRUE(Player->Open(FixturePath("v.mp4"), 0, true)) << Player->LastErrMsg();
  ASSERT_TRUE(PumpUntil([&] { return Has(psPause); }, 10));
  ASSERT_TRUE(WaitForPicture());
  TBitmap* Bmp = Player->CurrentFrame(Pts);
  ASSERT_EQ(Bmp->Width(), 320);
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
  for (int Y : {10, 120, 200}) {
    const auto* A = static_cast<const uint8_t*>(Bmp->ScanLine(Y));
    const auto* B = static_cast<const uint8_t*>(Want->ScanLine(Y));
    for (int X = 0; X < 320 * 3; ++X) Worst = std::max(Worst, std::abs(int(A[X]) - int(B[X])));
  }
  EXPECT_LE(Worst, 4);
  Player->Stop(true);
  EXPECT_EQ(Player->CurrentFrame(Pts)->Width(), 0);
}

TEST_F(PlayerPlayTest, AnInvertingHookInvertsTheSurfaceUnlessItSaysNo) {
  // The surface's own YUV to RGB conversion shifts the grey: the two readings add up to
  // about white.
  uint8_t Seen[2] = {};
  for (bool Update : {true, false}) {
    SCOPED_TRACE(Update);
    States.clear();
    int Calls = 0, Unlocked = 0;
    Player->SetVideoHook(true);
    Player->OnVideoHook = [&](TObject*, TBitmap* ABitmap, Int64, bool& AUpdate) {
      ++Calls;
      // The handler draws on a canvas nobody else draws on meanwhile.
      if (ABitmap->Canvas()->LockCount() <= 0) ++Unlocked;
      for (Integer Y = 0; Y < ABitmap->Height(); ++Y) {
        auto* Row = static_cast<uint8_t*>(ABitmap->ScanLine(Y));
        for (Integer X = 0; X < ABitmap->Width() * 3; ++X) Row[X] = static_cast<uint8_t>(255 - Row[X]);
      }
      AUpdate = Update;
    };
    ASSERT_TRUE(Player->Open(FixturePath("hook-light.avi"), 0, true)) << Player->LastErrMsg();
    ASSERT_TRUE(PumpUntil([&] { return Has(psPause); }, 10));
    // The paused start's pictures have been through the hook, the last one drawn as it
    // says (inverted: dark).
    uint8_t R = 0, G = 0, B = 0;
    EXPECT_TRUE(PumpUntil([&] {
      return Calls >= 2 && detail::PlayerSurfacePixel(*Player, 80, 60, R, G, B) && (Update ? R < 80 : R > 170);
    }, 10, [&] { return std::to_string(Calls) + " calls, red " + std::to_string(R); }));
    ASSERT_TRUE(detail::PlayerSurfacePixel(*Player, 80, 60, R, G, B));
    EXPECT_GE(Calls, 2);
    EXPECT_EQ(Unlocked, 0);
    Seen[Update ? 0 : 1] = R;
    Player->Stop(true);
  }
  EXPECT_LT(Seen[0], 80);
  EXPECT_GT(Seen[1], 170);
  EXPECT_NEAR(Seen[0] + Seen[1], 255, 12);
}

}  // namespace

namespace {

TEST_F(PlayerPlayTest, SwitchingTheAudioStreamWhilePlaying) {
  std::atomic<Integer> Rate{0};
  Player->SetAudioHook(true);
  Player->OnAudioHook = [&](TObject*, Int64, uint8_t*, Integer, Integer ARate, Integer) { Rate = ARate; };
  ASSERT_TRUE(Player->Open(FixturePath("probe-2audio.mkv"), 0, false)) << Player->LastErrMsg();
  ASSERT_EQ(Player->AudioStreamIndex(), 1);
  for (int I = 0; I < 20; ++I) {
    const Integer Index = I % 2 ? 1 : 2;
    ASSERT_TRUE(Player->SwitchStream(AVMEDIA_TYPE_AUDIO, Index)) << Player->LastErrMsg();
    EXPECT_EQ(Player->AudioStreamIndex(), Index);
    Rate = 0;
    // The short file may be read to its end already: read it again for the new stream.
    Player->Seek(0, {}, true);
    ASSERT_TRUE(PumpUntil([&] { return Rate != 0; }, 5));
    EXPECT_EQ(Rate, Index == 1 ? 48000 : 22050);
  }
  // Streams: 0 video, 1 and 2 audio, no subtitle (its current index is -1, valid for
  // subtitles only); audio stream 1 plays now. "" means the switch succeeds.
  struct Case {
    Integer Type, Index;
    std::string Text;
  };
  for (const Case& C : {Case{AVMEDIA_TYPE_AUDIO, 7, "the stream index is not valid."},
                        Case{AVMEDIA_TYPE_AUDIO, -1, "the stream index is not valid."},
                        Case{AVMEDIA_TYPE_AUDIO, 0, "the stream type is not matched."},
                        Case{AVMEDIA_TYPE_AUDIO, 1, ""},
                        Case{AVMEDIA_TYPE_VIDEO, 2, "the stream type is not matched."},
                        Case{AVMEDIA_TYPE_SUBTITLE, -2, "the stream index is not valid."},
                        Case{AVMEDIA_TYPE_SUBTITLE, 0, "the stream type is not matched."},
                        Case{AVMEDIA_TYPE_SUBTITLE, -1, ""},
                        Case{AVMEDIA_TYPE_DATA, 0, "the current stream is not valid."}}) {
    SCOPED_TRACE(std::to_string(C.Type) + " " + std::to_string(C.Index));
    EXPECT_EQ(Player->SwitchStream(C.Type, C.Index), C.Text.empty());
    if (!C.Text.empty()) {
      EXPECT_EQ(Player->LastErrMsg(), C.Text);
    }
  }
  EXPECT_EQ(Player->AudioStreamIndex(), 1);
  Player->Stop(true);
}

TEST_F(PlayerPlayTest, SeekBackToTheStartOfAFileWithAStartTime) {
  ASSERT_TRUE(Player->Open(FixturePath("task-b.ts"), 0, false)) << Player->LastErrMsg();
  Player->Seek(5000000, {}, true);
  ASSERT_TRUE(PumpUntil([&] { return !Positions.empty() && Positions.back() >= 5000000; }, 10));
  Player->Seek(0, {}, true);
  ASSERT_TRUE(PumpUntil([&] { return !Positions.empty() && Positions.back() < 1000000; }, 10));
  Player->Stop(true);
}

}  // namespace

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/support/TempDir.h"

namespace {

// Serves the first bytes of a file to one client, then stalls until freed.
class TStallingServer {
 public:
  TStallingServer(const std::string& AFile, size_t ABytes) {
    FData = vantrel::test::ReadFileBytes(AFile).substr(0, ABytes);
    FSock = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in A{};
    A.sin_family = AF_INET;
    A.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(FSock, reinterpret_cast<sockaddr*>(&A), sizeof A);
    listen(FSock, 4);
    socklen_t L = sizeof A;
    getsockname(FSock, reinterpret_cast<sockaddr*>(&A), &L);
    FPort = ntohs(A.sin_port);
    FThread = std::thread([this] {
      const int C = accept(FSock, nullptr, nullptr);
      if (C < 0) return;
      for (size_t Sent = 0; Sent < FData.size();) {
        const ssize_t N = send(C, FData.data() + Sent, FData.size() - Sent, MSG_NOSIGNAL);
        if (N <= 0) break;
        Sent += static_cast<size_t>(N);
      }
      while (!FDone.load()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      close(C);
    });
  }
  ~TStallingServer() {
    FDone.store(true);
    shutdown(FSock, SHUT_RDWR);
    close(FSock);
    FThread.join();
  }
  std::string Url() const { return "tcp://127.0.0.1:" + std::to_string(FPort); }

 private:
  std::string FData;
  int FSock = -1;
  int FPort = 0;
  std::atomic<bool> FDone{false};
  std::thread FThread;
};

TEST_F(PlayerPlayTest, StopWaitingWhileAReadStallsReturnsSoon) {
  TStallingServer Server(FixturePath("task-b.ts"), 200000);
  Player->SetForceFormat("mpegts");
  ASSERT_TRUE(Player->Open(Server.Url(), 0, false)) << Player->LastErrMsg();
  ASSERT_TRUE(PumpUntil([&] { return Player->VideoState() && Player->VideoState()->Reading.load() && Has(psPlay); }, 10));
  // The read stalls inside the server's socket, unseen: a wait for it to get there.
  PumpFor(0.3);
  const auto Start = std::chrono::steady_clock::now();
  Player->Stop(true);
  EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::seconds(2));
  EXPECT_EQ(Player->VideoState(), nullptr);
  ASSERT_TRUE(PumpUntil([&] { return Has(psStop); }, 5));
}

TEST_F(PlayerPlayTest, StopWithoutWaitingReturnsAtOnce) {
  ASSERT_TRUE(Player->Open(FixturePath("v.mp4"), 0, false)) << Player->LastErrMsg();
  const auto Start = std::chrono::steady_clock::now();
  Player->Stop(false);
  EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::milliseconds(100));
  ASSERT_TRUE(PumpUntil([&] { return Has(psStop); }, 5));
}

}  // namespace

namespace {

TEST_F(PlayerPlayTest, AFilterChainSizesThePictures) {
  Player->SetVideoFilters("scale=160:120");
  ASSERT_TRUE(Player->Open(FixturePath("v.mp4"), 0, true)) << Player->LastErrMsg();
  ASSERT_TRUE(PumpUntil([&] { return Has(psPause); }, 10));
  ASSERT_TRUE(WaitForPicture());
  Int64 Pts = -1;
  TBitmap* Bmp = Player->CurrentFrame(Pts);
  EXPECT_EQ(Bmp->Width(), 160);
  EXPECT_EQ(Bmp->Height(), 120);
  EXPECT_GE(Pts, 0);
  Integer W = 0, H = 0;
  detail::PlayerSurfaceSize(*Player, W, H);
  EXPECT_EQ(W, 160);
  EXPECT_EQ(H, 120);
  Player->Stop(true);
}

TEST_F(PlayerPlayTest, ABadFilterChainShowsNothingWhileTheAudioPlaysOn) {
  std::atomic<int> AudioCalls{0};
  Player->SetAudioHook(true);
  Player->OnAudioHook = [&](TObject*, Int64, uint8_t*, Integer, Integer, Integer) { ++AudioCalls; };
  Player->SetVideoFilters("nosuchfilter");
  ASSERT_TRUE(Player->Open(FixturePath("v.mp4"), 0, false)) << Player->LastErrMsg();
  ASSERT_TRUE(PumpUntil([&] { return AudioCalls.load() > 20; }, 10));
  Int64 Pts = 0;
  Player->CurrentFrame(Pts);
  EXPECT_EQ(Pts, -1);
  Player->Stop(true);
}

}  // namespace

namespace {

TEST_F(PlayerPlayTest, StereoWaveDisplayHasTwoBandsAndASeparator) {
  Player->SetScreenWidth(320);
  Player->SetScreenHeight(240);
  ASSERT_TRUE(Player->Open(FixturePath("play-10s.wav"), 0, false)) << Player->LastErrMsg();
  ASSERT_TRUE(PumpUntil([&] { return Player->CurrentPTS() >= 500000; }, 10));
  Player->Pause();
  auto White = [&](Integer X, Integer Y) {
    uint8_t R = 0, G = 0, B = 0;
    return detail::PlayerSurfacePixel(*Player, X, Y, R, G, B) && R == 255 && G == 255 && B == 255;
  };
  int Separator = 0, Upper = 0, Lower = 0;
  auto Count = [&] {
    Separator = Upper = Lower = 0;
    for (Integer X = 0; X < 320; ++X) {
      Separator += White(X, 120);
      for (Integer Y = 0; Y < 120; ++Y) Upper += White(X, Y);
      for (Integer Y = 121; Y < 240; ++Y) Lower += White(X, Y);
    }
    return Separator == 320 && Upper > 320 && Lower > 320;
  };
  // The wave drawn last as the pause came.
  PumpUntil(Count, 5);
  EXPECT_EQ(Separator, 320);
  EXPECT_GT(Upper, 320);
  EXPECT_GT(Lower, 320);
  Player->Stop(true);
}

}  // namespace

namespace {

TEST_F(PlayerPlayTest, StopWaitingInsideThePositionHandler) {
  bool Stopped = false;
  Player->OnPosition = [&](TObject*, Int64 APTS) {
    if (APTS > 300000 && !Stopped) {
      Stopped = true;
      Player->Stop(true);
      EXPECT_EQ(Player->VideoState(), nullptr);
    }
  };
  ASSERT_TRUE(Player->Open(FixturePath("v.mp4"), 0, false)) << Player->LastErrMsg();
  ASSERT_TRUE(PumpUntil([&] { return Has(psStop); }));
  EXPECT_TRUE(Stopped);
}

}  // namespace

namespace {

// rotate-90.mp4 stores 160x120 pictures with a display matrix turning them a quarter
// clockwise: the player shows them 120x160, as the frame decoder and the conversion do.
TEST_F(PlayerPlayTest, ATurnedClipIsShownUpright) {
  Integer FrameW = 0, FrameH = 0;
  Player->OnFileOpen = [&](TObject*, Int64, Integer AW, Integer AH, Integer&, Integer&) {
    FrameW = AW;
    FrameH = AH;
  };
  ASSERT_TRUE(Player->Open(FixturePath("rotate-90.mp4"), 0, true)) << Player->LastErrMsg();
  EXPECT_EQ(FrameW, 120);
  EXPECT_EQ(FrameH, 160);
  ASSERT_TRUE(PumpUntil([&] { return Has(psPause); }, 10));
  ASSERT_TRUE(WaitForPicture());
  Integer W = 0, H = 0;
  detail::PlayerSurfaceSize(*Player, W, H);
  EXPECT_EQ(W, 120);
  EXPECT_EQ(H, 160);
  Int64 Pts = -1;
  TBitmap* Bmp = Player->CurrentFrame(Pts);
  ASSERT_EQ(Bmp->Width(), 120);
  ASSERT_EQ(Bmp->Height(), 160);
  ASSERT_GE(Pts, 0);
  TOwned<TFFDecoder> Dec = CreateOwned<TFFDecoder>(nullptr);
  ASSERT_TRUE(Dec->LoadAVLib(""));
  ASSERT_TRUE(Dec->LoadFile(FixturePath("rotate-90.mp4")));
  while (Dec->Decode() && Dec->FrameInfo().PTS < Pts) {
  }
  ASSERT_EQ(Dec->FrameInfo().PTS, Pts);
  TOwned<TBitmap> Want = CreateOwned<TBitmap>();
  ASSERT_TRUE(Dec->CopyToBitmap(Want.get()));
  ASSERT_EQ(Want->Width(), 120);
  ASSERT_EQ(Want->Height(), 160);
  int Worst = 0;
  for (int Y : {5, 40, 80, 120, 155}) {
    SCOPED_TRACE(Y);
    const auto* A = static_cast<const uint8_t*>(Bmp->ScanLine(Y));
    const auto* B = static_cast<const uint8_t*>(Want->ScanLine(Y));
    for (int X = 0; X < 120 * 3; ++X) Worst = std::max(Worst, std::abs(int(A[X]) - int(B[X])));
  }
  EXPECT_LE(Worst, 8);
  Player->Stop(true);
}

// The user's filters work on the upright picture: a crop taller than the stored
// picture (120 rows) fits the upright one (160 rows).
TEST_F(PlayerPlayTest, FiltersOfATurnedClipSeeTheUprightPicture) {
  Player->SetVideoFilters("crop=100:150:0:0");
  ASSERT_TRUE(Player->Open(FixturePath("rotate-90.mp4"), 0, true)) << Player->LastErrMsg();
  ASSERT_TRUE(PumpUntil([&] { return Has(psPause); }, 10));
  ASSERT_TRUE(WaitForPicture());
  Int64 Pts = -1;
  TBitmap* Bmp = Player->CurrentFrame(Pts);
  EXPECT_EQ(Bmp->Width(), 100);
  EXPECT_EQ(Bmp->Height(), 150);
  EXPECT_GE(Pts, 0);
  Player->Stop(true);
}

}  // namespace

#include <condition_variable>

namespace {

// Holds the play thread's event loop, once armed, until released.
class TPlayerLoopGate {
 public:
  std::function<void()> Hook() {
    return [this] {
      std::unique_lock<std::mutex> L(FLock);
      if (!FArmed) return;
      FHeld = true;
      FCond.wait(L, [this] { return FOpen; });
    };
  }
  void Arm() {
    std::lock_guard<std::mutex> L(FLock);
    FArmed = true;
  }
  bool Held() {
    std::lock_guard<std::mutex> L(FLock);
    return FHeld;
  }
  void Release() {
    std::lock_guard<std::mutex> L(FLock);
    FOpen = true;
    FCond.notify_all();
  }

 private:
  std::mutex FLock;
  std::condition_variable FCond;
  bool FArmed = false, FHeld = false, FOpen = false;
};

// An event loop that does not answer: Stop(True) closes the file itself, after about a
// second while a read blocks, about two otherwise, gives the host its procedure back and
// leaves SDL to the play thread, which ends it once its loop goes on.
TEST_F(PlayerPlayTest, AHeldEventLoopIsClosedByForce) {
  vantrel::display::HeadlessSession Session;
  vantrel::test::MessageLog Log;
  HWND Top = Log.Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 400, 300);
  HWND Host = Log.Create(WS_CHILD | WS_VISIBLE, 0, 0, 320, 240, Top);
  for (bool Stall : {false, true}) {
    SCOPED_TRACE(Stall);
    States.clear();
    TPlayerLoopGate Gate;
    detail::SetPlayerEventGate(*Player, Gate.Hook());
    std::unique_ptr<TStallingServer> Server;
    if (Stall) {
      Server = std::make_unique<TStallingServer>(FixturePath("task-b.ts"), 200000);
      Player->SetForceFormat("mpegts");
      ASSERT_TRUE(Player->Open(Server->Url(), Host, false)) << Player->LastErrMsg();
      ASSERT_TRUE(PumpUntil([&] { return Player->VideoState()->Reading.load() && Has(psPlay); }, 10));
    } else {
      Player->SetForceFormat("");
      ASSERT_TRUE(Player->Open(FixturePath("v.mp4"), Host, false)) << Player->LastErrMsg();
      ASSERT_TRUE(PumpUntil([&] { return Has(psPlay); }, 10));
    }
    const LONG_PTR Installed = GetWindowLongPtr(Host, GWL_WNDPROC);
    bool OnMain = false;
    const Integer QuitsBefore = detail::PlayerSDLQuits(*Player, OnMain);
    Gate.Arm();
    ASSERT_TRUE(PumpUntil([&] { return Gate.Held(); }, 5));
    const auto Start = std::chrono::steady_clock::now();
    Player->Stop(true);
    const double Took = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
    if (Stall) {
      EXPECT_LT(Took, 1.7);
    } else {
      EXPECT_GT(Took, 1.5);
      EXPECT_LT(Took, 4.0);
    }
    EXPECT_EQ(Player->VideoState(), nullptr);
    EXPECT_NE(GetWindowLongPtr(Host, GWL_WNDPROC), Installed) << "the host has its own procedure back";
    EXPECT_EQ(detail::PlayerSDLQuits(*Player, OnMain), QuitsBefore) << "SDL is left to the play thread";
    Gate.Release();
    ASSERT_TRUE(PumpUntil([&] { return Has(psStop); }, 5));
    ASSERT_TRUE(PumpUntil([&] { return detail::PlayerSDLQuits(*Player, OnMain) == QuitsBefore + 1; }, 5));
    EXPECT_FALSE(OnMain);
    // The next Open (or Destroy) joins the play thread.
    detail::SetPlayerEventGate(*Player, nullptr);
  }
  Player.reset();
}

}  // namespace

#include "media/vf_eq.h"
#include "media/vf_hue.h"

namespace {

// Our own filter steps, once registered (as the editing dialog does), run in the player's
// chain as in a conversion: brightness raises every channel of the shown picture,
// saturation -100 leaves it grey.
TEST_F(PlayerPlayTest, OurOwnFilterStepsChangeTheShownPicture) {
  RegisterEqFilter();
  RegisterHueFilter();
  // The average of each channel of a bitmap's rows, and the largest channel spread of a
  // pixel.
  struct PictureStats {
    double Mean[3] = {0, 0, 0};
    int Spread = 0;
  };
  auto Measure = [](TBitmap* ABmp) {
    PictureStats St;
    long Sum[3] = {0, 0, 0};
    for (int Y = 0; Y < ABmp->Height(); ++Y) {
      const auto* Row = static_cast<const uint8_t*>(ABmp->ScanLine(Y));
      for (int X = 0; X < ABmp->Width(); ++X) {
        const uint8_t* P = Row + X * 3;
        for (int C = 0; C < 3; ++C) Sum[C] += P[C];
        St.Spread = std::max({St.Spread, std::abs(P[0] - P[1]), std::abs(P[1] - P[2]), std::abs(P[0] - P[2])});
      }
    }
    const double N = static_cast<double>(ABmp->Width()) * ABmp->Height();
    for (int C = 0; C < 3; ++C) St.Mean[C] = Sum[C] / N;
    return St;
  };
  auto ShownWith = [&](const String& AFilters) {
    TOwned<TCustomPlayer> P = CreateOwned<TDODodeve>(nullptr);
    EXPECT_TRUE(P->LoadAVLib(Dir.Path(), true)) << P->LastErrMsg();
    bool Paused = false;
    P->OnState = [&](TObject*, TPlayState AState) { Paused = Paused || AState == psPause; };
    P->SetVideoFilters(AFilters);
    EXPECT_TRUE(P->Open(FixturePath("v.mp4"), 0, true)) << P->LastErrMsg();
    EXPECT_TRUE(PumpUntil([&] { return Paused; }, 10));
    EXPECT_TRUE(PumpUntil([&] {
      Int64 Shown = -1;
      return P->CurrentFrame(Shown)->Width() > 0 && Shown >= 0;
    }, 10, [] { return "no picture on screen"; }));
    Int64 Pts = -1;
    const PictureStats St = Measure(P->CurrentFrame(Pts));
    EXPECT_GE(Pts, 0);
    P->Stop(true);
    return St;
  };
  Player.reset();
  const PictureStats Plain = ShownWith("scale=160:120");
  ASSERT_GT(Plain.Spread, 100);  // a colourful picture
  const PictureStats Brighter = ShownWith("scale=160:120,nativeeq=20:0");
  for (int C = 0; C < 3; ++C) EXPECT_GT(Brighter.Mean[C], Plain.Mean[C] + 10) << C;
  const PictureStats Grey = ShownWith("scale=160:120,nativehue=0:-100");
  EXPECT_LE(Grey.Spread, 8);
}

}  // namespace

#include <dirent.h>

namespace {

// The threads of this process.
int PlayerProcessThreads() {
  int N = 0;
  if (DIR* D = opendir("/proc/self/task")) {
    while (const dirent* E = readdir(D))
      if (E->d_name[0] != '.') ++N;
    closedir(D);
  }
  return N;
}

// Without any handler the event thread still ends with the stop: after Stop(True) the
// process has the threads it had before the file was opened (a first player, freed,
// starts what lives on, such as the platform's own helpers).
TEST_F(PlayerPlayTest, WithoutHandlersStopEndsEveryPlayerThread) {
  auto Round = [&](TCustomPlayer& P) {
    ASSERT_TRUE(P.Open(FixturePath("v.mp4"), 0, false)) << P.LastErrMsg();
    ASSERT_TRUE(PumpUntil([&] { return P.CurrentPTS() > 0; }, 10)) << "it never played";
    P.Stop(true);
  };
  Round(*Player);
  Player.reset();
  TOwned<TCustomPlayer> Bare = CreateOwned<TDODodeve>(nullptr);
  ASSERT_TRUE(Bare->LoadAVLib(Dir.Path(), true)) << Bare->LastErrMsg();
  const int Before = PlayerProcessThreads();
  Round(*Bare);
  EXPECT_TRUE(PumpUntil([&] { return PlayerProcessThreads() <= Before; }, 2))
      << PlayerProcessThreads() << " threads, " << Before << " before";
}

}  // namespace

namespace {

// Steps in a row are one step mode: it is reported as it begins, and again only after a
// pause or a resume has ended it.
TEST_F(PlayerPlayTest, StepsInARowReportOneStepUntilAPauseOrResume) {
  auto Count = [&](TPlayState AState) { return std::count(States.begin(), States.end(), AState); };
  ASSERT_TRUE(Player->Open(FixturePath("v.mp4"), 0, true)) << Player->LastErrMsg();
  ASSERT_TRUE(PumpUntil([&] { return Has(psPause); }, 10));
  for (int Step = 0; Step < 2; ++Step) {
    SCOPED_TRACE(Step);
    Player->StepToNextFrame();
    ASSERT_TRUE(PumpUntil([&] { return Player->Paused(); }, 5)) << "paused again after the picture";
  }
  Player->Resume();
  // Events come in the order they were raised: a second step report would precede this.
  ASSERT_TRUE(PumpUntil([&] { return Has(psResume); }, 5));
  EXPECT_EQ(Count(psStep), 1);
  Player->Pause();
  ASSERT_TRUE(PumpUntil([&] { return Count(psPause) == 2; }, 5));
  Player->StepToNextFrame();
  EXPECT_TRUE(PumpUntil([&] { return Count(psStep) == 2; }, 5)) << "a step after a pause begins a new step mode";
  Player->Stop(true);
}

// Before the first picture of a file is on screen the current frame is black at the
// video's size, never a picture taken from an earlier file.
TEST_F(PlayerPlayTest, CurrentFrameBeforeTheFirstPictureIsBlack) {
  auto Brightest = [](TBitmap* ABmp) {
    int Max = 0;
    for (int Y : {10, 120, 200}) {
      const auto* Row = static_cast<const uint8_t*>(ABmp->ScanLine(Y));
      for (int X = 0; X < ABmp->Width() * 3; ++X) Max = std::max(Max, int(Row[X]));
    }
    return Max;
  };
  Int64 Pts = -1;
  ASSERT_TRUE(Player->Open(FixturePath("v.mp4"), 0, true)) << Player->LastErrMsg();
  ASSERT_TRUE(PumpUntil([&] { return Player->CurrentFrame(Pts)->Width() == 320 && Pts >= 0; }, 10));
  ASSERT_GT(Brightest(Player->CurrentFrame(Pts)), 100) << "the test picture has bright colours";
  Player->Stop(true);
  // The event loop takes no event: no picture reaches the screen.
  TPlayerLoopGate Gate;
  Gate.Arm();
  detail::SetPlayerEventGate(*Player, Gate.Hook());
  ASSERT_TRUE(Player->Open(FixturePath("v.mp4"), 0, true)) << Player->LastErrMsg();
  ASSERT_TRUE(PumpUntil([&] { return Gate.Held(); }, 10));
  TBitmap* Bmp = Player->CurrentFrame(Pts);
  EXPECT_EQ(Pts, -1);
  ASSERT_EQ(Bmp->Width(), 320);
  ASSERT_EQ(Bmp->Height(), 240);
  EXPECT_EQ(Brightest(Bmp), 0);
  Gate.Release();
  Player->Stop(true);
  detail::SetPlayerEventGate(*Player, nullptr);
}

}  // namespace

#include "tests/support/TranscodeProbe.h"

namespace {

// A pause made while the event loop is late (held here) for the pictures the clock has
// reached: CurrentPTS reads where the pause stands as soon as Pause returns, and the
// picture the player shows once the loop goes on is the last one at or before that time.
// (A second preview sent there at once shows the same picture.)
TEST_F(PlayerPlayTest, APauseWhileTheDisplayIsLateReadsWhereItStands) {
  const std::string Clip = FixturePath("v.mp4");
  // ffprobe's picture times, from the file's start, in microseconds.
  std::vector<Int64> Pictures;
  for (const double Time : vantrel::test::TranscodePictureTimes(Clip)) Pictures.push_back(std::llround(Time * 1e6));
  ASSERT_GT(Pictures.size(), 25u);
  const auto LastAtOrBefore = [&](Int64 ATime) {
    Int64 Last = -1;
    for (const Int64 P : Pictures)
      if (P <= ATime) Last = std::max(Last, P);
    return Last;
  };

  TPlayerLoopGate Gate;
  detail::SetPlayerEventGate(*Player, Gate.Hook());
  ASSERT_TRUE(Player->Open(Clip, 0, false)) << Player->LastErrMsg();
  TVideoState* S = Player->VideoState();
  ASSERT_NE(S, nullptr);
  Int64 Shown = -1;
  ASSERT_TRUE(PumpUntil([&] {
    Player->CurrentFrame(Shown);
    return Shown >= 200000;
  }, 20, [] { return std::string("no picture from 0.2 s"); }));
  Gate.Arm();
  ASSERT_TRUE(PumpUntil([&] { return Gate.Held(); }, 10, [] { return std::string("the loop was never held"); }));
  Player->CurrentFrame(Shown);
  // The clock runs three pictures past the picture on screen while the loop is held.
  ASSERT_TRUE(PumpUntil([&] { return Player->GetMasterClock(S) * 1e6 - S->StartTime > Shown + 120000; }, 10,
                        [] { return std::string("the clock did not run"); }));
  Player->Pause();
  Int64 Stands = Player->CurrentPTS();
  Gate.Release();
  Int64 Expected = LastAtOrBefore(Stands);
  // A pause that comes less than half a millisecond short of a picture's time (what rounding
  // a stream's ticks to the clock's microseconds can make of the same time) has reached that
  // picture: it shows, and the position stands at its time.
  if (const Int64 Reached = LastAtOrBefore(Stands + 500); Reached > Expected) Stands = Expected = Reached;
  EXPECT_GT(Expected, Shown) << "the pause stands at the picture on screen as the loop was held";
  Int64 Now = -1;
  EXPECT_TRUE(PumpUntil([&] {
    Player->CurrentFrame(Now);
    return Now == Expected;
  }, 10, [&] { return "the picture at " + std::to_string(Now) + " us shown, the pause at " + std::to_string(Stands); }));
  // And it stays.
  PumpFor(0.3);
  Player->CurrentFrame(Now);
  EXPECT_EQ(Now, Expected);
  EXPECT_EQ(Player->CurrentPTS(), Stands) << "the position as the pause came";
  Player->Stop(true);
  detail::SetPlayerEventGate(*Player, nullptr);
}

}  // namespace

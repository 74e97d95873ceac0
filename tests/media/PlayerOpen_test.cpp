// The player's opening and demuxing: packet queues, stream choice, failures with their
// texts, time-outs and cancelling, the read-ahead limit while paused.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "media/AVCodecAPI.h"
#include "media/FFLog.h"
#include "media/FFPlay.h"
#include "tests/media/PlayerTestKit.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPaths.h"

using namespace vantrel::media;
using vantrel::test::CopyMediaFile;
using vantrel::test::FixturePath;
using vantrel::test::SystemSDLFile;
using vantrel::test::TTempDir;

namespace {

// Runs ffprobe through the shell and returns what it prints, without the trailing line ends. AArgs
// goes into the command line as it stands, so a path with spaces needs its own quotes. When
// ffprobe can't be started or prints nothing the result is empty, and a std::stod on that throws.
std::string PlayerProbe(const std::string& AArgs) {
  std::string Out;
  if (FILE* P = popen(("ffprobe -v error " + AArgs).c_str(), "r")) {
    // A line longer than the buffer arrives in several pieces, which Out joins again.
    char Buf[256];
    while (fgets(Buf, sizeof Buf, P)) Out += Buf;
    pclose(P);
  }
  while (!Out.empty() && Out.back() == '\n') Out.pop_back();
  return Out;
}

class PlayerOpenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vantrel::test::UseHeadlessSDL(Dir.File("audio.raw"));
    // LoadAVLib gets Dir as its path, so the SDL library has to lie there before the call.
    CopyMediaFile(SystemSDLFile(), Dir.File("libSDL-1.2.so.0"));
    ASSERT_TRUE(Player->LoadAVLib(Dir.Path(), true)) << Player->LastErrMsg();
  }
  // Declared before Player, so that the player is destroyed first, while its directory still
  // exists.
  TTempDir Dir;
  TOwned<TCustomPlayer> Player = CreateOwned<TCustomPlayer>(nullptr);
};

TEST_F(PlayerOpenTest, DefaultsAfterConstruction) {
  EXPECT_EQ(Player->Version(), "3.0");
  EXPECT_EQ(Player->ReadTimeout(), 10000);
  EXPECT_EQ(Player->AudioVolume(), 128);
  EXPECT_TRUE(Player->HijackWndProc());
  EXPECT_TRUE(Player->TriggerEventInMainThread());
  EXPECT_EQ(Player->ShowAudio(), saWave);
  EXPECT_EQ(Player->CurrentPTS(), -1);
  EXPECT_EQ(Player->RepeatType, rtStop);
  EXPECT_TRUE(Player->AVLibLoaded());
  EXPECT_TRUE(Player->SDLLibLoaded());
  // The other tests open this same file, so the failure below comes from the unloaded library
  // alone.
  Player->UnloadSDLLib();
  EXPECT_FALSE(Player->SDLLibLoaded());
  EXPECT_FALSE(detail::PlayerOpenStream(*Player, FixturePath("v.mp4"), 0, false));
  EXPECT_EQ(Player->LastErrMsg(), "sdl not loaded.");
}

TEST_F(PlayerOpenTest, PacketQueueCountsAndOrder) {
  TPacketQueue Q;
  Q.Init();
  AVPacket* P = ff::av_packet_alloc();
  bool Flush = true;
  // Get returns 1 for an entry, 0 when an unblocked call finds the queue empty, and -1 once it is
  // aborted.
  EXPECT_EQ(Q.Get(P, Flush, false), 0);
  for (int Size : {0, 100, 5000}) {
    AVPacket* In = ff::av_packet_alloc();
    if (Size) {
      ASSERT_EQ(ff::av_new_packet(In, Size), 0);
    }
    // The index marks each packet, so that the reads below can check the order as well as the
    // sizes.
    In->stream_index = Size;
    ASSERT_EQ(Q.Put(In), 0);
    // The caller's packet goes at once: what is read back later must not depend on it.
    ff::av_packet_free(&In);
  }
  // Each packet counts 72 bytes on top of its data: 0 + 100 + 5000 + 3 x 72 = 5316.
  EXPECT_EQ(Q.size(), 5316);
  EXPECT_EQ(Q.nb_packets(), 3);
  // The flush mark queues up behind the three packets and doesn't overtake them: they come out
  // first with Flush false.
  Q.PutFlush();
  for (int Size : {0, 100, 5000}) {
    ASSERT_EQ(Q.Get(P, Flush, false), 1);
    EXPECT_FALSE(Flush);
    EXPECT_EQ(P->size, Size);
    EXPECT_EQ(P->stream_index, Size);
  }
  ASSERT_EQ(Q.Get(P, Flush, true), 1);
  EXPECT_TRUE(Flush);
  EXPECT_EQ(Q.size(), 0);
  // Abort wakes a blocked get; every later get gives -1.
  std::thread Aborter([&] {
    // Gives the main thread time to block in Get. Should the abort come first, Get still returns
    // -1.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Q.Abort();
  });
  EXPECT_EQ(Q.Get(P, Flush, true), -1);
  Aborter.join();
  EXPECT_EQ(Q.Get(P, Flush, false), -1);
  ff::av_packet_free(&P);
}

TEST_F(PlayerOpenTest, OpensVideoAndAudioStreams) {
  // The frame delay as the video thread sees it once its first picture told the rate.
  std::atomic<double> FrameDelay{-1};
  // The work runs on the video thread, hence the atomic; only the first value is kept.
  detail::SetPlayerPictureWork(*Player, [&](const TVideoState& AState) {
    if (FrameDelay.load() < 0) FrameDelay.store(AState.frame_delay);
  });
  ASSERT_TRUE(detail::PlayerOpenStream(*Player, FixturePath("v.mp4"), 0, false)) << Player->LastErrMsg();
  TVideoState* S = Player->VideoState();
  ASSERT_NE(S, nullptr);
  EXPECT_EQ(S->video_stream, 0);
  EXPECT_EQ(S->audio_stream, 1);
  // ffprobe prints seconds, while Duration counts microseconds.
  const double Probed = std::stod(PlayerProbe("-show_entries format=duration -of csv=p=0 " + FixturePath("v.mp4")));
  EXPECT_NEAR(S->Duration / 1e6, Probed, 1e-6);
  EXPECT_EQ(S->filename, FixturePath("v.mp4"));
  for (int I = 0; I < 500 && FrameDelay.load() < 0; ++I) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_NEAR(FrameDelay.load(), 0.04, 1e-9);
  // The hook refers to a local variable and the player outlives this function, so the hook is
  // taken away before the end, after the stream is closed.
  detail::PlayerCloseStream(*Player);
  detail::SetPlayerPictureWork(*Player, nullptr);
  EXPECT_EQ(Player->VideoState(), nullptr);
}

TEST_F(PlayerOpenTest, FailuresCarryTheirTexts) {
  struct Case {
    std::string File;
    std::string Text;
  };
  const std::string Missing = Dir.File("no such.mp4");
  for (const Case& C : {Case{FixturePath("play-subonly.mkv"),
                             FixturePath("play-subonly.mkv") + ": could not open codecs, no stream to play."},
                        Case{Missing, Missing + ": No such file or directory"}}) {
    SCOPED_TRACE(C.File);
    EXPECT_FALSE(detail::PlayerOpenStream(*Player, C.File, 0, false));
    EXPECT_EQ(Player->LastErrMsg(), C.Text);
    // A failed open leaves no state, and the next open needs no close before it.
    EXPECT_EQ(Player->VideoState(), nullptr);
  }
  // Usable again afterwards.
  EXPECT_TRUE(detail::PlayerOpenStream(*Player, FixturePath("task-c.wav"), 0, false)) << Player->LastErrMsg();
  detail::PlayerCloseStream(*Player);
}

// A local TCP server that accepts and never sends anything.
class TSilentServer {
 public:
  TSilentServer() {
    FSock = socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0, which lets the system pick a free one; getsockname reads it back after the
    // bind.
    sockaddr_in A{};
    A.sin_family = AF_INET;
    A.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(FSock, reinterpret_cast<sockaddr*>(&A), sizeof A);
    // No accept is called: the system completes connections in the backlog by itself, so a client
    // connects and then waits for bytes that don't come.
    listen(FSock, 4);
    socklen_t L = sizeof A;
    getsockname(FSock, reinterpret_cast<sockaddr*>(&A), &L);
    FPort = ntohs(A.sin_port);
  }
  ~TSilentServer() { close(FSock); }
  std::string Url() const { return "tcp://127.0.0.1:" + std::to_string(FPort); }

 private:
  int FSock;
  int FPort;
};

// Collects the log lines while it lives. The logger is shared and holds one handler, so two
// captures must not overlap, and the destructor removes the handler before the lines go.
class PlayerLogCapture {
 public:
  PlayerLogCapture() {
    GetFFLogger()->SetTriggerEventInMainThread(false);
    GetFFLogger()->OnLog = [this](TObject*, Cardinal, TLogLevel, const String& AMsg) {
      std::lock_guard<std::mutex> G(FLock);
      FLines.push_back(AMsg);
    };
  }
  ~PlayerLogCapture() { GetFFLogger()->OnLog = nullptr; }
  bool Has(const std::string& AText) {
    std::lock_guard<std::mutex> G(FLock);
    // The whole line must match; a part of it doesn't count.
    for (const auto& L : FLines)
      if (L == AText) return true;
    return false;
  }

 private:
  std::mutex FLock;
  std::vector<std::string> FLines;
};

TEST_F(PlayerOpenTest, ASilentServerTimesOut) {
  TSilentServer Server;
  PlayerLogCapture Log;
  Player->SetReadTimeout(300);
  EXPECT_FALSE(detail::PlayerOpenStream(*Player, Server.Url(), 0, false));
  EXPECT_TRUE(Log.Has("connecting/reading timeout"));
  EXPECT_EQ(Player->VideoState(), nullptr);
}

TEST_F(PlayerOpenTest, CancelQueuedToTheMainThreadEndsTheOpen) {
  // With 10000 ms the time-out can't come within the second allowed below, and with either value
  // the log has to name the cancel as the reason.
  for (Integer Timeout : {10000, 0}) {
    SCOPED_TRACE(Timeout);
    TSilentServer Server;
    PlayerLogCapture Log;
    Player->SetReadTimeout(Timeout);
    std::chrono::steady_clock::time_point Cancelled;
    std::thread Canceller([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      // The main thread is inside PlayerOpenStream by then, so this runs only if the open serves
      // queued calls while it waits. Cancelled is thus written and read on the same thread.
      TThread::Queue(nullptr, [&] {
        Cancelled = std::chrono::steady_clock::now();
        Player->Stop(false);
      });
    });
    EXPECT_FALSE(detail::PlayerOpenStream(*Player, Server.Url(), 0, false));
    const auto Took = std::chrono::steady_clock::now() - Cancelled;
    Canceller.join();
    EXPECT_LT(Took, std::chrono::seconds(1));
    EXPECT_TRUE(Log.Has("connecting/reading canceled"));
  }
}

TEST_F(PlayerOpenTest, PausedReadingStopsAtTheAudioLimit) {
  ASSERT_TRUE(detail::PlayerOpenStream(*Player, FixturePath("play-10s.wav"), 0, true)) << Player->LastErrMsg();
  TVideoState* S = Player->VideoState();
  int Stable = 0, Last = -1;
  // The queue counts as settled after ten equal readings in a row, 100 ms; the loop gives up after
  // about 3 s.
  for (int I = 0; I < 300 && Stable < 10; ++I) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const int Now = S->audioq.size();
    Stable = Now == Last ? Stable + 1 : 0;
    Last = Now;
  }
  // WAV packets of this file are 4096 bytes.
  EXPECT_GT(Last, 327680);
  // Reading goes on until the limit is passed, so one packet may lie beyond it. At 4096 + 72 =
  // 4168 bytes each, 78 packets make 325104, still below 327680, and the 79th brings 329272,
  // within the 331848 allowed.
  EXPECT_LE(Last, 327680 + 4096 + 72);
  detail::PlayerCloseStream(*Player);
}

}  // namespace

// SCRATCH (not committed): drives the player by a script from the environment.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "media/FFLog.h"
#include "media/FFPlay.h"
#include "tests/media/PlayerTestFixture.h"
#include "tests/support/LengthSources.h"
#include "tests/support/MadeOnce.h"

using namespace vantrel::media;

namespace {

// Compares what the player shows with what ffmpeg decodes from the same file. LoadRef first
// collects the reference pictures' reduced luma and their times; a show hook then keeps the latest
// shown picture in the same reduced form, while a second hook counts decoded pictures by time
// stamp. The script's commands open, seek, play or pause, and Report prints which reference
// picture is the closest match and whether the one due at the target time matches. The verdicts
// are printed, not asserted: only a failed open fails the test.
struct TScratchRef {
  int W = 0, H = 0;
  std::vector<std::string> Y;  // subsampled 2x luma
  std::vector<double> Times;
};

// Keeps every second pixel of every second row, the layout the show hook fills too: a 160x120
// plane becomes 80x60, 4800 bytes.
std::string ScratchSub2(const std::string& Full, int W, int H) {
  std::string Out;
  for (int r = 0; r < H; r += 2)
    for (int c = 0; c < W; c += 2) Out.push_back(Full[size_t(r) * W + c]);
  return Out;
}

// Gives -1 for sizes that differ or no picture at all, so that nothing matches before the first
// one is shown. Equal pictures give 99, as the formula would divide by zero.
double ScratchPsnr(const std::string& A, const std::string& B) {
  if (A.size() != B.size() || A.empty()) return -1;
  double Sum = 0;
  for (size_t I = 0; I < A.size(); ++I) {
    // Through uint8_t, because a plain char may be signed and would turn a luma of 200 into -56.
    const double D = double(uint8_t(A[I])) - double(uint8_t(B[I]));
    Sum += D * D;
  }
  if (Sum == 0) return 99;
  return 10 * std::log10(255.0 * 255.0 * double(A.size()) / Sum);
}

class ScratchP122 : public vantrel::test::PlayerHeadlessTest {
 protected:
  TScratchRef Ref;
  // The show hook stores under this lock, and Report copies LastY and LastPts in one go under it,
  // so that both belong to the same picture.
  std::mutex Lock;
  std::string LastY;
  double LastPts = -1;
  int ShownCount = 0;
  std::vector<double> ShownList;
  bool Capture = true;

  void LoadRef(const std::string& File) {
    const std::string Probe = "ffprobe -v error -of csv=p=0 ";
    std::istringstream Sz(vantrel::test::OutputOnce(Probe + "-select_streams v:0 -show_entries stream=width,height '" + File + "'"));
    char Comma;
    Sz >> Ref.W >> Comma >> Ref.H;
    // Taken off each picture's time, so the reference times count from the file's start as the
    // script's targets do.
    const double Start = std::stod(vantrel::test::OutputOnce(Probe + "-show_entries format=start_time '" + File + "'"));
    std::istringstream Times(vantrel::test::OutputOnce(Probe + "-select_streams v:0 -show_entries frame=best_effort_timestamp_time '" + File + "'"));
    for (std::string L; std::getline(Times, L);)
      if (!L.empty()) Ref.Times.push_back(std::stod(L) - Start);
    // Passthrough neither repeats nor drops pictures to keep a rate, so entry N of Ref.Y belongs
    // to entry N of Ref.Times.
    const std::string Raw = vantrel::test::ReadFileBytes(vantrel::test::MadeOnce(
        "ffmpeg -nostdin -loglevel error -y -i '" + File + "' -map 0:v:0 -fps_mode passthrough -f rawvideo -pix_fmt yuv420p {out}", ".yuv"));
    const size_t PB = size_t(Ref.W) * Ref.H;
    // A yuv420p picture is its luma plus half as much chroma: at 160x120 the step is 28800 bytes,
    // of which the first 19200 are kept. An incomplete last picture is left out.
    for (size_t At = 0; At + PB * 3 / 2 <= Raw.size(); At += PB * 3 / 2) Ref.Y.push_back(ScratchSub2(Raw.substr(At, PB), Ref.W, Ref.H));
    std::printf("[ ref ] %zu pictures, %zu times, %dx%d\n", Ref.Y.size(), Ref.Times.size(), Ref.W, Ref.H);
  }
  // The last picture that starts at or before T, or 0 when none does. With pictures at 0, 0.04 and
  // 0.08, T = 0.05 gives 1. The half millisecond absorbs rounding in the printed times.
  int Expected(double T) {
    int Index = 0;
    for (size_t I = 0; I < Ref.Times.size(); ++I)
      if (Ref.Times[I] <= T + 0.0005) Index = int(I);
    return Index;
  }
  void Report(const char* What, double Target) {
    std::string Y;
    double P;
    {
      std::lock_guard<std::mutex> G(Lock);
      Y = LastY;
      P = LastPts;
    }
    int Best = -1;
    double BestQ = -1;
    // Only a better match replaces the best, so among equal pictures the first is named. In a
    // still scene that number can differ from the wanted one although the verdict is OK.
    for (size_t I = 0; I < Ref.Y.size(); ++I)
      if (const double Q = ScratchPsnr(Y, Ref.Y[I]); Q > BestQ) {
        BestQ = Q;
        Best = int(I);
      }
    const int Want = Expected(Target);
    // The verdict needs 35 dB against the wanted picture: luma off by 4 everywhere gives about
    // 36.1 dB and passes, off by 5 about 34.2 and doesn't. A wanted picture without reference
    // gives -1, hence WRONG.
    const double WantQ = Want < int(Ref.Y.size()) ? ScratchPsnr(Y, Ref.Y[Want]) : -1;
    std::printf("[ %s ] target %.2f: time %.2f, shown #%d (%.1f dB, pts %.2f), want #%d (%.1f dB) %s\n", What, Target,
                Player->CurrentPTS() / 1e6, Best, BestQ, P, Want, WantQ, WantQ >= 35 ? "OK" : "WRONG");
  }
};

TEST_F(ScratchP122, Run) {
  const char* File = std::getenv("P122_FILE");
  const char* Ops = std::getenv("P122_OPS");
  // Without both variables the test is skipped, so an ordinary run of the suite isn't affected.
  if (!File || !Ops) GTEST_SKIP();
  LoadRef(File);
  if (std::getenv("P122_LOG")) {
    GetFFLogger()->SetTriggerEventInMainThread(false);
    GetFFLogger()->SetLogLevel(llDebug);
    GetFFLogger()->OnLog = [](TObject*, Cardinal, TLogLevel, const String& AMsg) {
      if (AMsg.find("seek") != std::string::npos || AMsg.find("p122") != std::string::npos)
        std::printf("[ log ] %s\n", AMsg.c_str());
    };
  }
  vantrel::media::detail::SetPlayerShowHook(*Player, [this](double APts, Int64) {
    std::string Y(size_t(Ref.W / 2) * (Ref.H / 2), '\0');
    for (int R = 0; R < Ref.H; R += 2)
      for (int C = 0; C < Ref.W; C += 2) {
        uint8_t L = 0, U = 0, V = 0;
        // If a pixel can't be read, the picture is given up whole: Y is still local, so the last
        // complete picture and the count stay as they were.
        if (!vantrel::media::detail::PlayerShownOverlayYUV(*Player, C, R, L, U, V)) return;
        Y[size_t(R / 2) * (Ref.W / 2) + C / 2] = char(L);
      }
    std::lock_guard<std::mutex> G(Lock);
    LastY = Y;
    LastPts = APts;
    ++ShownCount;
    ShownList.push_back(APts);
  });
  std::mutex DecLock;
  std::map<Int64, int> Decoded;
  vantrel::media::detail::SetPlayerPictureDecoding(*Player, [&](Int64 APts) {
    std::lock_guard<std::mutex> G(DecLock);
    ++Decoded[APts];
  });
  // Commands are separated by semicolons, each a word and a number, as in "openat 5;seek 12.5;play
  // 3". A missing number counts as 0 and an unknown word does nothing.
  std::istringstream Script(Ops);
  for (std::string Op; std::getline(Script, Op, ';');) {
    std::istringstream O(Op);
    std::string Cmd;
    double Arg = 0;
    O >> Cmd >> Arg;
    if (Cmd == "open" || Cmd == "openat") {
      // In microseconds, and set before Open. It is not reset, so a later "open" in the same
      // script finds it still set.
      if (Cmd == "openat") Player->start_time = std::llround(Arg * 1e6);
      // "open" or "open 0" starts paused, "open 1" starts playing; "openat" is always paused, as
      // its number is the position.
      const bool Paused = Cmd == "openat" || Arg == 0;
      const long long B = vantrel::test::ProcessBytesRead();
      ASSERT_TRUE(Player->Open(File, 0, Paused)) << Player->LastErrMsg();
      if (Paused) PumpUntil([&] { return Has(psPause); }, 60);
      PumpFor(1);
      std::printf("[ open ] %.2f MiB\n", (vantrel::test::ProcessBytesRead() - B) / 1048576.0);
      Report("open", Cmd == "openat" ? Arg : 0);
    } else if (Cmd == "seek") {
      const long long B = vantrel::test::ProcessBytesRead();
      {
        std::lock_guard<std::mutex> G(DecLock);
        // Emptied before the seek, so the counts below are of pictures decoded from here on, and a
        // count above 1 is one decoded twice.
        Decoded.clear();
      }
      const auto T0 = std::chrono::steady_clock::now();
      Player->Seek(std::llround(Arg * 1e6), {}, false);
      const bool Ended = PumpUntil([&] { return !Player->Seeking(); }, 60);
      const double Took = std::chrono::duration<double>(std::chrono::steady_clock::now() - T0).count();
      // Time and bytes are taken before the extra second of pumping, which keeps the cost of the
      // seek apart from what is read after it.
      const long long Mid = vantrel::test::ProcessBytesRead() - B;
      PumpFor(1);
      std::printf("[ seek ] %.2f: %s in %.2f s, %.2f MiB (%.2f MiB with 1 s after)\n", Arg, Ended ? "ended" : "NOT ENDED",
                  Took, Mid / 1048576.0, (vantrel::test::ProcessBytesRead() - B) / 1048576.0);
      Report("seek", Arg);
      {
        std::lock_guard<std::mutex> G(DecLock);
        std::string Line;
        int Twice = 0;
        for (const auto& [Pts, N] : Decoded) if (N > 1) { ++Twice; std::printf("[ seek ] twice: %lld\n", (long long)Pts); }
        std::printf("[ seek ] decoded %zu pictures, %d more than once; from %lld to %lld\n", Decoded.size(), Twice,
                    Decoded.empty() ? -1LL : (long long)Decoded.begin()->first, Decoded.empty() ? -1LL : (long long)Decoded.rbegin()->first);
      }
    } else if (Cmd == "play") {
      Player->Resume();
      const double From = Player->CurrentPTS() / 1e6;
      // Whole seconds only: "play 2.7" runs for 2.
      for (int I = 0; I < int(Arg); ++I) {
        PumpFor(1);
        TVideoState* VS = Player->VideoState();
        // The stream clocks include the file's start time, which is taken off to compare them with
        // the player's time; -1 stands for no open state.
        std::printf("[ play ] %d s: paused %d time %.2f shown %d audio %.2f video %.2f\n", I + 1, int(Player->Paused()), Player->CurrentPTS() / 1e6, ShownCount,
                    VS ? Player->GetAudioClock(VS) - VS->StartTime / 1e6 : -1, VS ? Player->GetVideoClock(VS) - VS->StartTime / 1e6 : -1);
      }
      // The target is the player's own time, so this tells whether the picture agrees with the
      // clock, not whether playback got far enough.
      Report("play", Player->CurrentPTS() / 1e6);
      std::printf("[ play ] from %.2f for %.1f s, %d shown\n", From, Arg, ShownCount);
    } else if (Cmd == "playpause") {
      Player->Resume();
      PumpFor(Arg);
      Player->Pause();
      PumpFor(0.5);
      Report("paused", Player->CurrentPTS() / 1e6);
    } else if (Cmd == "wait") {
      PumpFor(Arg);
      Report("wait", Player->CurrentPTS() / 1e6);
    } else if (Cmd == "shown") {
      std::lock_guard<std::mutex> G(Lock);
      std::string L;
      // From one second before Arg to six after; each time is cut to six characters, 12.345678 to
      // 12.345.
      for (double P : ShownList) if (P >= Arg - 1 && P <= Arg + 6) L += std::to_string(P).substr(0, 6) + " ";
      std::printf("[ play ] shown around %.1f: %s\n", Arg, L.c_str());
    } else if (Cmd == "pause") {
      Player->Pause();
      PumpFor(0.3);
    }
  }
  // Playback is stopped while Decoded and DecLock, which the decoding hook holds by reference,
  // still exist.
  Player->Stop(true);
  vantrel::media::detail::SetPlayerShowHook(*Player, nullptr);
}

}  // namespace

// Shared by the player tests: the system's SDL 1.2 file to copy, the SDL driver
// variables every player test sets (dummy video, the disk writer or dummy audio), and a
// clip whose pictures tell their numbers by their grey.
#pragma once

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/rtl/Threads.h"
#include "platform/ui/Graphics.h"
#include "tests/support/MadeOnce.h"

namespace vantrel::test {

// The system's libSDL-1.2.so.0 (its folder from pkg-config).
inline std::string SystemSDLFile() {
  std::string Dir = "/usr/lib/x86_64-linux-gnu";
  if (FILE* P = popen("pkg-config --variable=libdir sdl 2>/dev/null", "r")) {
    char Buf[512] = {};
    if (fgets(Buf, sizeof Buf, P)) {
      std::string S = Buf;
      while (!S.empty() && (S.back() == '\n' || S.back() == ' ')) S.pop_back();
      if (!S.empty()) Dir = S;
    }
    pclose(P);
  }
  return Dir + "/libSDL-1.2.so.0";
}

// Serves the calls queued for the main thread (where a player's events arrive) for AMs.
inline void PumpMainThread(int AMs) {
  const auto End = std::chrono::steady_clock::now() + std::chrono::milliseconds(AMs);
  do {
    CheckSynchronize(1);
  } while (std::chrono::steady_clock::now() < End);
}

// Dummy video; audio written to AAudioFile by SDL's disk writer (dummy when empty).
inline void UseHeadlessSDL(const std::string& AAudioFile = std::string()) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  if (AAudioFile.empty()) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  } else {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", AAudioFile.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "5", 1);
  }
}

// Makes AFile: ASeconds at 25 pictures a second (at most 4) whose picture n is a flat grey
// of luma 16 + 2n, with a sine tone; a key frame every AKeyEvery pictures (0: the first
// picture only). Made once for every test and pass, then copied; false when ffmpeg fails.
inline bool MakeCountingClip(const std::string& AFile, int ASeconds, int AKeyEvery) {
  const std::string D = std::to_string(ASeconds), Gop = std::to_string(AKeyEvery > 0 ? AKeyEvery : 1000);
  const std::string Cmd =
      "ffmpeg -nostdin -loglevel error -y -f lavfi -i 'color=c=black:size=64x48:rate=25:duration=" + D +
      ",format=yuv420p,geq=lum=16+2*N:cb=128:cr=128' -f lavfi -i 'sine=frequency=440:sample_rate=44100:duration=" + D +
      "' -c:v libx264 -qp 0 -g " + Gop + " -keyint_min " + Gop + " -sc_threshold 0 -c:a aac -shortest {out}";
  return MadeOnceAs(Cmd, AFile);
}

// The number of the picture of such a clip that a bitmap shows (RGB of luma 16 + 2n).
inline int CountingClipPicture(TBitmap* ABmp) {
  const auto* Row = static_cast<const uint8_t*>(ABmp->ScanLine(ABmp->Height() / 2));
  const double Grey = Row[3 * (ABmp->Width() / 2) + 1];
  const double Luma = Grey * 219.0 / 255.0 + 16;
  return static_cast<int>(std::lround((Luma - 16) / 2));
}

}  // namespace vantrel::test

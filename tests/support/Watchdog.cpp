/*
 * Runs a thread that sleeps until the destructor sets the done flag or the limit passes; after the
 * limit it reports, then ends the process or keeps calling the release function. One mutex guards
 * both flags.
 */
#include "tests/support/Watchdog.h"

#include <cstdio>
#include <cstdlib>

namespace vantrel::test {

TWatchdog::TWatchdog(std::string AWhat, std::chrono::seconds ALimit, std::function<void()> ARelease) {
  FThread = std::thread([this, What = std::move(AWhat), ALimit, Release = std::move(ARelease)] {
    std::unique_lock<std::mutex> L(FLock);
    if (FDoneChanged.wait_for(L, ALimit, [this] { return FDone; })) return;
    FFired = true;
    std::fprintf(stderr, "%s has not returned after %lld s\n", What.c_str(), static_cast<long long>(ALimit.count()));
    std::fflush(stderr);
    if (!Release) std::_Exit(1);
    while (!FDone) {
      // Release runs unlocked, so neither Fired() nor the destructor waits on it for the lock.
      L.unlock();
      Release();
      L.lock();
      FDoneChanged.wait_for(L, std::chrono::milliseconds(100), [this] { return FDone; });
    }
  });
}

TWatchdog::~TWatchdog() {
  {
    std::lock_guard<std::mutex> L(FLock);
    FDone = true;
  }
  FDoneChanged.notify_all();
  FThread.join();
}

bool TWatchdog::Fired() const {
  std::lock_guard<std::mutex> L(FLock);
  return FFired;
}

}  // namespace vantrel::test

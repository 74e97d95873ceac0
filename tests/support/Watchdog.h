// A guard for a call that may never return (a read that waits on a pipe, a search that
// goes round for ever): such a call fails the test instead of holding up the test run.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace vantrel::test {

// Watches from its making to its end. When ALimit passes first, the call is named on
// standard error and Fired() turns true; ARelease then runs every 100 ms until the watch
// ends, to let the call go on (a writer for a pipe it waits on, say). Without ARelease
// the test program ends there with status 1: a call that spins cannot be let go.
class TWatchdog {
 public:
  TWatchdog(std::string AWhat, std::chrono::seconds ALimit, std::function<void()> ARelease = nullptr);
  ~TWatchdog();
  TWatchdog(const TWatchdog&) = delete;
  TWatchdog& operator=(const TWatchdog&) = delete;
  bool Fired() const;

 private:
  mutable std::mutex FLock;
  std::condition_variable FDoneChanged;
  bool FDone = false;
  bool FFired = false;
  std::thread FThread;
};

}  // namespace vantrel::test

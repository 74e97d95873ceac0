// A named pipe put where a program reads a file, as a mistaken copy or a hostile folder
// leaves it. Nothing writes to it, so a reader that opens it waits for good. One that still
// waits after the pipe's patience is let go (its writing end is opened and closed, and the
// reader sees an empty file), and the pipe remembers it: a test then fails instead of hanging.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace vantrel::test {

class TNamedPipe {
 public:
  explicit TNamedPipe(std::string Path, std::chrono::seconds Patience = std::chrono::seconds(20));
  ~TNamedPipe();
  TNamedPipe(const TNamedPipe&) = delete;
  TNamedPipe& operator=(const TNamedPipe&) = delete;

  const std::string& Path() const { return FPath; }
  // Whether a reader had to be let go.
  bool HeldAReader() const { return FHeld; }

 private:
  void Watch(std::chrono::seconds Patience);

  std::string FPath;
  std::atomic<bool> FHeld{false};
  std::mutex FLock;  // guards FStop
  std::condition_variable FStopped;
  bool FStop = false;
  std::thread FWatcher;
};

}  // namespace vantrel::test

/*
 * Makes a pipe and runs a thread beside it that, once the patience is over, frees blocked readers
 * every 50 ms until the destructor stops it.
 */
#include "tests/support/NamedPipe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace vantrel::test {

TNamedPipe::TNamedPipe(std::string Path, std::chrono::seconds Patience) : FPath(std::move(Path)) {
  ::unlink(FPath.c_str());
  if (::mkfifo(FPath.c_str(), 0666) != 0) ADD_FAILURE() << "cannot make the pipe " << FPath;
  FWatcher = std::thread([this, Patience] { Watch(Patience); });
}

TNamedPipe::~TNamedPipe() {
  {
    std::lock_guard<std::mutex> Guard(FLock);
    FStop = true;
  }
  FStopped.notify_all();
  // The thread uses the members, so it must end before they are destroyed.
  FWatcher.join();
}

void TNamedPipe::Watch(std::chrono::seconds Patience) {
  std::unique_lock<std::mutex> Guard(FLock);
  if (FStopped.wait_for(Guard, Patience, [this] { return FStop; })) return;
  // From now on, every reader that opened the pipe is let go.
  while (!FStopped.wait_for(Guard, std::chrono::milliseconds(50), [this] { return FStop; })) {
    // Without a reader this open fails at once instead of blocking, so a descriptor proves that
    // one was there.
    const int Fd = ::open(FPath.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (Fd >= 0) {
      FHeld = true;
      ::close(Fd);
    }
  }
}

}  // namespace vantrel::test

/*
 * Fills a test's folder with paths that are named like videos but are pipes, a socket, a device or
 * folders. The constructor records each path with a flag that is true just for the folders, and
 * keeps the pipes in a second list as well. ReleasePipes walks that list to free readers blocked
 * on them, and the destructor closes the listening socket.
 */
#include "tests/support/NotAFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace vantrel::test {

TNotAFiles::TNotAFiles(const TTempDir& ADir) {
  for (const char* Name : {"pipe.mp4", "Канал.mp4"}) {
    const std::string Path = ADir.File(Name);
    EXPECT_EQ(::mkfifo(Path.c_str(), 0600), 0) << Path << ": " << std::strerror(errno);
    FPipes.push_back(Path);
    FAll.push_back({Path, false});
  }
  const std::string PipeLink = ADir.File("pipe-link.mp4");
  // The link leads to the first pipe made above, so freeing that pipe also frees a reader that
  // came through the link.
  EXPECT_EQ(::symlink(FPipes[0].c_str(), PipeLink.c_str()), 0) << std::strerror(errno);
  FAll.push_back({PipeLink, false});

  const std::string Socket = ADir.File("socket.mp4");
  sockaddr_un Address{};
  Address.sun_family = AF_UNIX;
  EXPECT_LT(Socket.size(), sizeof Address.sun_path) << Socket;
  // Address starts zeroed and the last byte is left out of the copy, so the path stays terminated.
  std::strncpy(Address.sun_path, Socket.c_str(), sizeof Address.sun_path - 1);
  FSocket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  EXPECT_EQ(::bind(FSocket, reinterpret_cast<sockaddr*>(&Address), sizeof Address), 0) << std::strerror(errno);
  EXPECT_EQ(::listen(FSocket, 1), 0) << std::strerror(errno);
  FAll.push_back({Socket, false});

  const std::string Device = ADir.File("device.mp4");
  EXPECT_EQ(::symlink("/dev/zero", Device.c_str()), 0) << std::strerror(errno);
  FAll.push_back({Device, false});
  FAll.push_back({"/dev/zero", false});

  for (const char* Name : {"folder.mp4", "Папка.mp4"}) {
    const std::string Path = ADir.File(Name);
    EXPECT_EQ(::mkdir(Path.c_str(), 0700), 0) << Path << ": " << std::strerror(errno);
    FAll.push_back({Path, true});
  }
}

TNotAFiles::~TNotAFiles() {
  // The descriptor is negative when the socket could not be made.
  if (FSocket >= 0) ::close(FSocket);
}

void TNotAFiles::ReleasePipes() const {
  for (const std::string& Pipe : FPipes) {
    // Without a reader a writer that does not wait is refused (ENXIO): nothing to release.
    const int Fd = ::open(Pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (Fd >= 0) ::close(Fd);
  }
}

}  // namespace vantrel::test

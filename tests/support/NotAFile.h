// Names that stand for no regular file, as a user may still hand them to the program: a
// named pipe without a writer (opening it waits for one), a socket, a device, a folder
// named like a media file, and links to them.
#pragma once

#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace vantrel::test {

struct TNotAFile {
  std::string Path;
  bool Folder = false;  // a folder; the others are a pipe, a socket or a device
};

// Makes them in ADir (which must outlive this): pipe.mp4, Канал.mp4 (a name outside the
// Western code page), pipe-link.mp4 (a link to pipe.mp4), socket.mp4 (a listening Unix
// socket, closed with this), device.mp4 (a link to /dev/zero), /dev/zero itself,
// folder.mp4 and Папка.mp4 (folders). Fails the test when one cannot be made.
class TNotAFiles {
 public:
  explicit TNotAFiles(const TTempDir& ADir);
  ~TNotAFiles();
  TNotAFiles(const TNotAFiles&) = delete;
  TNotAFiles& operator=(const TNotAFiles&) = delete;

  const std::vector<TNotAFile>& All() const { return FAll; }
  // Lets a reader waiting in its open of one of the pipes go on: each pipe that has a
  // reader gets a writer that leaves at once, so the reader then meets the end of the file.
  void ReleasePipes() const;

 private:
  std::vector<TNotAFile> FAll;
  std::vector<std::string> FPipes;
  int FSocket = -1;
};

}  // namespace vantrel::test

// A file read from its end for a length search: a budget of bytes that no search goes
// beyond, the end of its data before a run of zero bytes at its end (a recording killed
// while its file was made large in advance), and a byte stream for a demuxer that ends
// there.
#pragma once

#include <cstdint>

#include "platform/rtl/Types.h"

struct AVIOContext;

namespace vantrel::media {

class TTailFile {
 public:
  // Opens AFileName (the user's name) to read at most ABudget bytes of it.
  TTailFile(const String& AFileName, Int64 ABudget);
  ~TTailFile();
  TTailFile(const TTailFile&) = delete;
  TTailFile& operator=(const TTailFile&) = delete;

  bool Opened() const { return FFile != nullptr; }
  // Where the file's data ends: its size less the run of zero bytes at its end.
  Int64 DataEnd() const { return FDataEnd; }
  // Whether a read was refused because the budget was spent.
  bool Spent() const { return FSpent; }
  // Reads up to ACount bytes at APos, none past DataEnd: the count read (0 at DataEnd);
  // -1 when the file cannot be read there or the budget is spent.
  Int64 ReadAt(Int64 APos, uint8_t* ABuffer, Int64 ACount);
  // A byte stream of the file up to DataEnd for a demuxer, reading through ReadAt; nil
  // when none can be made. Freed with CloseStream.
  AVIOContext* OpenStream();
  static void CloseStream(AVIOContext** AStream);

 private:
  // Finds DataEnd: a look at a few blocks, from the end backwards in growing steps and
  // then by halves, not a read of the whole run.
  Int64 FindDataEnd(Int64 ASize);
  // Whether the block at APos is all zero bytes; false when it cannot be read.
  bool ZeroBlock(Int64 APos, Int64 ASize);

  AVIOContext* FFile = nullptr;
  Int64 FBudget;
  Int64 FDataEnd = 0;
  bool FSpent = false;
};

}  // namespace vantrel::media

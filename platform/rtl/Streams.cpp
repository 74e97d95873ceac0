// TStream and its memory, file-descriptor, file and string forms.
#include "platform/rtl/Streams.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <fcntl.h>
#include <new>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysEnv.h"

namespace {

// Moves bytes between memory, strings and file descriptors behind one read, write and seek
// interface. The base class builds position, size, exact-count transfers and stream copying on
// those three calls alone, so a descendant has to supply little else. Memory and string streams
// keep their own position, which may lie past the end; a later write fills the gap with zeros.
// Descriptor streams leave the position to the kernel and report trouble in a read or write as a
// short count, which the exact-count helpers turn into exceptions.
constexpr Integer CopyChunk = 1 << 16;
constexpr const char* SMemoryStreamError = "Out of memory while expanding memory stream";

// Err is taken by value, so the caller's errno is captured before formatting the message can
// change it.
[[noreturn]] void OSError(int Err) {
  throw EOSError(Format("System Error.  Code: %d.\n%s", {Err, SysErrorMessage(Err)}));
}

}  // namespace

// ---- TStream -----------------------------------------------------------------------------

Int64 TStream::Position() { return Seek(0, soCurrent); }

void TStream::SetPosition(Int64 Pos) { Seek(Pos, soBeginning); }

// Measures by seeking to the end and then returns to the old position, so the stream must be able
// to seek. TStringStream has no Size of its own and depends on this.
Int64 TStream::Size() {
  const Int64 Pos = Seek(0, soCurrent);
  const Int64 Result = Seek(0, soEnd);
  Seek(Pos, soBeginning);
  return Result;
}

// A stream without an override ignores the request instead of raising.
void TStream::SetSize(Int64) {}

// A Count of 0 never reaches Read. On a short read the bytes already delivered stay consumed, so
// the position has moved by the time the exception is raised.
void TStream::ReadBuffer(void* Buffer, Integer Count) {
  if (Count != 0 && Read(Buffer, Count) != Count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* Buffer, Integer Count) {
  if (Count != 0 && Write(Buffer, Count) != Count) throw EWriteError("Stream write error");
}

Int64 TStream::CopyFrom(TStream& Source, Int64 Count) {
  // A negative Count is treated like 0. Size puts the position back where it found it, here 0, so
  // the copy starts at the first byte.
  if (Count <= 0) {
    Source.SetPosition(0);
    Count = Source.Size();
  }
  const Int64 Result = Count;
  // The buffer is no larger than the job: 100 bytes need a buffer of 100, while 150000 bytes go
  // through one of 65536 in steps of 65536, 65536 and 18928.
  std::vector<Byte> Buffer(static_cast<size_t>(std::min<Int64>(Count, CopyChunk)));
  while (Count > 0) {
    const Integer N = static_cast<Integer>(std::min<Int64>(Count, CopyChunk));
    Source.ReadBuffer(Buffer.data(), N);
    WriteBuffer(Buffer.data(), N);
    Count -= N;
  }
  return Result;
}

// ---- TCustomMemoryStream / TMemoryStream -------------------------------------------------

Integer TCustomMemoryStream::Read(void* Buffer, Integer Count) {
  // Seek accepts any position, so the range is checked here: before the start, or at or past the
  // end, nothing is read and the position stays.
  if (FPosition < 0 || Count <= 0 || FPosition >= FSize) return 0;
  const Integer N = static_cast<Integer>(std::min<Int64>(Count, FSize - FPosition));
  std::memcpy(Buffer, FData.data() + FPosition, static_cast<size_t>(N));
  FPosition += N;
  return N;
}

// The result is not limited to the contents. Read and Write deal with a position outside them.
Int64 TCustomMemoryStream::Seek(Int64 Offset, TSeekOrigin Origin) {
  switch (Origin) {
    case soBeginning: FPosition = Offset; break;
    case soCurrent: FPosition += Offset; break;
    case soEnd: FPosition = FSize + Offset; break;
  }
  return FPosition;
}

// Writes from the first byte whatever the position is, and leaves the position alone. WriteBuffer
// takes an Integer count, so large contents go out in pieces of at most 1 GiB.
void TCustomMemoryStream::SaveToStream(TStream& Stream) {
  Int64 Done = 0;
  while (Done < FSize) {
    const Integer N = static_cast<Integer>(std::min<Int64>(FSize - Done, 1 << 30));
    Stream.WriteBuffer(FData.data() + Done, N);
    Done += N;
  }
}

void TCustomMemoryStream::SaveToFile(const String& FileName) {
  TFileStream Stream(FileName, fmCreate);
  SaveToStream(Stream);
}

Integer TMemoryStream::Write(const void* Buffer, Integer Count) {
  if (FPosition < 0 || Count <= 0) return 0;
  // Compared by subtraction, because FPosition + Count itself could overflow.
  if (FPosition > std::numeric_limits<Int64>::max() - Count) throw EStreamError(SMemoryStreamError);
  const Int64 End = FPosition + Count;
  // SetSize also zeroes any gap between the old end and the position. With 4 bytes held, position
  // 10 and Count 2, End is 12: bytes 4 to 9 become zero and the new data fills 10 and 11.
  if (End > FSize) SetSize(End);
  std::memcpy(FData.data() + FPosition, Buffer, static_cast<size_t>(Count));
  FPosition = End;
  return Count;
}

// FData.size() is the room at hand and FSize the part in use. Shrinking lowers only FSize, so
// pointers from Memory() stay good then, while growth past the room may move the data.
void TMemoryStream::SetSize(Int64 NewSize) {
  if (NewSize < 0) NewSize = 0;
  try {
    // With room for 100 bytes, a request for 101 grows it to 150, while a request for 300 gets
    // exactly 300.
    if (static_cast<UInt64>(NewSize) > FData.size()) {
      // Grow geometrically so repeated small writes stay linear.
      const UInt64 Cap = std::max<UInt64>(static_cast<UInt64>(NewSize), FData.size() + FData.size() / 2);
      FData.resize(static_cast<size_t>(Cap));
    }
  } catch (const std::bad_alloc&) {
    throw EStreamError(SMemoryStreamError);
  } catch (const std::length_error&) {
    throw EStreamError(SMemoryStreamError);
  }
  // Bytes beyond FSize may be left over from before a shrink, so they are cleared before they
  // become part of the contents again.
  if (NewSize > FSize) {
    std::fill(FData.begin() + FSize, FData.begin() + NewSize, Byte{0});
  }
  FSize = NewSize;
  if (FPosition > FSize) FPosition = FSize;
}

// Unlike SetSize(0), which keeps the room for reuse, this also asks the vector to give its memory
// back.
void TMemoryStream::Clear() {
  FData.clear();
  FData.shrink_to_fit();
  FSize = 0;
  FPosition = 0;
}

// Takes the source from its start, wherever it stood. The size is set before reading, so a read
// error leaves the new size with only part of the data filled in.
void TMemoryStream::LoadFromStream(TStream& Stream) {
  Stream.SetPosition(0);
  const Int64 Count = Stream.Size();
  SetSize(Count);
  Int64 Done = 0;
  while (Done < Count) {
    const Integer N = static_cast<Integer>(std::min<Int64>(Count - Done, 1 << 30));
    Stream.ReadBuffer(FData.data() + Done, N);
    Done += N;
  }
  FPosition = 0;
}

void TMemoryStream::LoadFromFile(const String& FileName) {
  TFileStream Stream(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(Stream);
}

// ---- THandleStream / TFileStream ---------------------------------------------------------

Integer THandleStream::Read(void* Buffer, Integer Count) {
  Integer Done = 0;
  // One read call may deliver less than asked, so it is repeated until Count is met. End of data
  // and an error both end the loop, and the caller sees only the smaller count.
  while (Done < Count) {
    const ssize_t N = ::read(FHandle, static_cast<char*>(Buffer) + Done, static_cast<size_t>(Count - Done));
    // A signal arriving before any byte was moved is no failure; the same piece is asked for
    // again.
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) break;
    Done += static_cast<Integer>(N);
  }
  return Done;
}

Integer THandleStream::Write(const void* Buffer, Integer Count) {
  Integer Done = 0;
  // The kernel may accept only part of a block, so the rest is offered again from where the last
  // call stopped.
  while (Done < Count) {
    const ssize_t N =
        ::write(FHandle, static_cast<const char*>(Buffer) + Done, static_cast<size_t>(Count - Done));
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) break;
    Done += static_cast<Integer>(N);
  }
  return Done;
}

// When the descriptor cannot seek, the -1 of lseek is returned as it is; no exception is raised.
Int64 THandleStream::Seek(Int64 Offset, TSeekOrigin Origin) {
  const int Whence = Origin == soBeginning ? SEEK_SET : Origin == soCurrent ? SEEK_CUR : SEEK_END;
  return static_cast<Int64>(::lseek(FHandle, static_cast<off_t>(Offset), Whence));
}

Int64 THandleStream::Size() {
  // A regular file tells its size in one call; anything else is measured by seeking.
  struct stat St {};
  if (::fstat(FHandle, &St) == 0 && S_ISREG(St.st_mode)) return static_cast<Int64>(St.st_size);
  return TStream::Size();
}

void THandleStream::SetSize(Int64 NewSize) {
  if (::ftruncate(FHandle, static_cast<off_t>(NewSize)) != 0) OSError(errno);
  // Truncating does not move the file offset. Without this step a write after shrinking would
  // start past the new end and leave a gap of zeros.
  if (Position() > NewSize) SetPosition(NewSize);
}

TFileStream::TFileStream(const String& FileName, Word Mode) : TFileStream(FileName, Mode, 0666) {}

TFileStream::TFileStream(const String& FileName, Word Mode, Cardinal Rights)
    : THandleStream(-1), FFileName(FileName) {
  // fmCreate is a group of eight bits, so all of them must be set for the mode to count as
  // creation.
  const bool Create = (Mode & fmCreate) == fmCreate;
  int Flags = O_CLOEXEC;
  if (Create) {
    Flags |= O_RDWR | O_CREAT | O_TRUNC;
  } else {
    // The mask drops the share flags: fmOpenRead | fmShareDenyWrite is 0x0020 and gives 0, so it
    // opens read-only. The unused value 3 does too.
    switch (Mode & 3) {
      case fmOpenWrite: Flags |= O_WRONLY; break;
      case fmOpenReadWrite: Flags |= O_RDWR; break;
      default: Flags |= O_RDONLY; break;
    }
  }
  const bool ReadOnly = !Create && (Mode & 3) != fmOpenWrite && (Mode & 3) != fmOpenReadWrite;
  int Err = 0;
  String Reason;
  // An empty name is reported as a missing file without calling open.
  if (FileName.empty()) {
    Err = ENOENT;
  } else {
    // The open itself never waits: a named pipe without a writer would hold it for good.
    FHandle = ::open(FileName.c_str(), Flags | O_NONBLOCK, static_cast<mode_t>(Rights));
    if (FHandle < 0) {
      Err = errno;
    } else {
      // A folder opens for reading on Linux, but is no file to stream; and a file is read
      // only from a regular file, never from a pipe, socket or device.
      struct stat St {};
      if (::fstat(FHandle, &St) == 0 && S_ISDIR(St.st_mode))
        Err = EISDIR;
      else if (ReadOnly && !S_ISREG(St.st_mode))
        Reason = "Not a regular file";
      // A rejected descriptor is closed by hand, because the exception below leaves the
      // constructor and the destructor will not run. An accepted one goes back to blocking mode;
      // otherwise Read and Write would take "no data yet" for the end.
      if (Err != 0 || !Reason.empty()) {
        ::close(FHandle);
        FHandle = -1;
      } else {
        ::fcntl(FHandle, F_SETFL, ::fcntl(FHandle, F_GETFL) & ~O_NONBLOCK);
      }
    }
  }
  if (Err != 0 || !Reason.empty()) {
    if (Reason.empty()) Reason = SysErrorMessage(Err);
    if (Create) throw EFCreateError(Format("Cannot create file \"%s\". %s", {FileName, Reason}));
    throw EFOpenError(Format("Cannot open file \"%s\". %s", {FileName, Reason}));
  }
}

TFileStream::~TFileStream() {
  if (FHandle >= 0) ::close(FHandle);
}

// ---- TStringStream -----------------------------------------------------------------------

Integer TStringStream::Read(void* Buffer, Integer Count) {
  const Int64 Size = static_cast<Int64>(FDataString.size());
  if (FPosition < 0 || Count <= 0 || FPosition >= Size) return 0;
  const Integer N = static_cast<Integer>(std::min<Int64>(Count, Size - FPosition));
  std::memcpy(Buffer, FDataString.data() + FPosition, static_cast<size_t>(N));
  FPosition += N;
  return N;
}

Integer TStringStream::Write(const void* Buffer, Integer Count) {
  if (FPosition < 0 || Count <= 0) return 0;
  if (FPosition > std::numeric_limits<Int64>::max() - Count) throw EStreamError(SMemoryStreamError);
  const Int64 End = FPosition + Count;
  if (End > static_cast<Int64>(FDataString.size())) {
    // Growing pads with zero bytes, so a gap before the position reads as zeros. Both a length
    // beyond the string's limit and a lack of memory come out as EStreamError.
    try {
      FDataString.resize(static_cast<size_t>(End));
    } catch (const std::exception&) {
      throw EStreamError(SMemoryStreamError);
    }
  }
  std::memcpy(FDataString.data() + FPosition, Buffer, static_cast<size_t>(Count));
  FPosition = End;
  return Count;
}

Int64 TStringStream::Seek(Int64 Offset, TSeekOrigin Origin) {
  switch (Origin) {
    case soBeginning: FPosition = Offset; break;
    case soCurrent: FPosition += Offset; break;
    case soEnd: FPosition = static_cast<Int64>(FDataString.size()) + Offset; break;
  }
  return FPosition;
}

void TStringStream::SetSize(Int64 NewSize) {
  FDataString.resize(static_cast<size_t>(std::max<Int64>(NewSize, 0)));
  // Keeps the position within the shortened string; a negative size counts as 0.
  if (FPosition > NewSize) FPosition = std::max<Int64>(NewSize, 0);
}

String TStringStream::ReadString(Integer Count) {
  const Int64 Size = static_cast<Int64>(FDataString.size());
  if (FPosition < 0 || FPosition >= Size) return String();
  // At position 2 of a 5-byte string, a Count of 10 or of -1 both give the last 3 bytes. Count is
  // in bytes, so it can cut a UTF-8 character in two.
  const Int64 N = Count < 0 ? Size - FPosition : std::min<Int64>(Count, Size - FPosition);
  String Result = FDataString.substr(static_cast<size_t>(FPosition), static_cast<size_t>(N));
  FPosition += N;
  return Result;
}

void TStringStream::WriteString(const String& AString) {
  WriteBuffer(AString.data(), static_cast<Integer>(AString.size()));
}

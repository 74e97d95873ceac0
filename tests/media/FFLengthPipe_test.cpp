// The length of a recording written as a stream (its container states none): a regular
// file gets it from its last time stamps, under any name; an input read from a pipe is
// not read a second time, so its reader keeps all of its data and a writer that stays
// holds nobody.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "media/AVCodecAPI.h"
#include "media/AVFormatAPI.h"
#include "media/FFLength.h"
#include "media/UnicodeProtocol.h"
#include "tests/media/FFmpegTestEngine.h"
#include "tests/support/MadeOnce.h"
#include "tests/support/ProbeFixtures.h"
#include "tests/support/TempDir.h"
#include "tests/support/Watchdog.h"

using namespace vantrel::media;

namespace {

// Three seconds of VP8 pictures and Opus sound written as a stream: no length, no index.
std::string StreamedWebm() {
  return vantrel::test::MadeOnce(
      "ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i testsrc=size=320x240:rate=25:duration=3 "
      "-f lavfi -i sine=frequency=440:sample_rate=48000:duration=3 -c:v libvpx -b:v 300k -deadline realtime "
      "-c:a libopus -f webm - > {out}",
      ".webm");
}

struct TInputCloser {
  void operator()(AVFormatContext* C) const { CloseFFmpegInput(&C); }
};
using TInput = std::unique_ptr<AVFormatContext, TInputCloser>;

// The input opened and its streams looked at, as the prober leaves it; nil on failure.
TInput OpenProbed(const std::string& AName) {
  AVFormatContext* Ctx = nullptr;
  if (OpenFFmpegInput(&Ctx, AName, nullptr, nullptr) < 0) return nullptr;
  TInput Input(Ctx);
  if (ff::avformat_find_stream_info(Ctx, nullptr) < 0) return nullptr;
  return Input;
}

// A named pipe with a writer that writes ABytes into it whole and stays until told it
// may leave, as a recorder that still runs: the end of the data is no end of the file.
class TStayingWriter {
 public:
  TStayingWriter(const std::string& APath, std::string ABytes) : FBytes(std::move(ABytes)) {
    if (::mkfifo(APath.c_str(), 0600) < 0) return;
    FThread = std::thread([this, APath] { Write(APath); });
    // Meets the writer's open.
    FReader = ::open(APath.c_str(), O_RDONLY | O_CLOEXEC);
  }
  ~TStayingWriter() {
    MayLeave();
    // A writer still held by a full pipe gets its data taken, then leaves.
    if (FReader >= 0) {
      char Buf[4096];
      while (::read(FReader, Buf, sizeof Buf) > 0) {
      }
    }
    if (FThread.joinable()) FThread.join();
    if (FReader >= 0) ::close(FReader);
  }
  TStayingWriter(const TStayingWriter&) = delete;
  TStayingWriter& operator=(const TStayingWriter&) = delete;

  // The reading end; -1 when the pipe could not be made.
  int Reader() const { return FReader; }
  void MayLeave() {
    std::lock_guard<std::mutex> L(FLock);
    FMayLeave = true;
    FChanged.notify_all();
  }

 private:
  void Write(const std::string& APath) {
    const int Fd = ::open(APath.c_str(), O_WRONLY | O_CLOEXEC);
    if (Fd < 0) return;
    for (size_t Done = 0; Done < FBytes.size();) {
      const ssize_t N = ::write(Fd, FBytes.data() + Done, FBytes.size() - Done);
      if (N < 0 && errno == EINTR) continue;
      if (N <= 0) break;
      Done += static_cast<size_t>(N);
    }
    std::unique_lock<std::mutex> L(FLock);
    FChanged.wait(L, [this] { return FMayLeave; });
    ::close(Fd);
  }

  std::string FBytes;
  int FReader = -1;
  std::mutex FLock;  // guards FMayLeave
  std::condition_variable FChanged;
  bool FMayLeave = false;
  std::thread FThread;
};

class FFLengthPipe : public vantrel::test::TEngineTest {};

}  // namespace

// The streamed recording as a regular file, under a plain name and under one outside the
// Western code page (read through our own I/O): both can be sought, and the length is
// the one ffprobe gives the same recording remuxed with a length.
TEST_F(FFLengthPipe, ARegularFileGetsFFprobesLengthUnderAnyName) {
  const std::string Source = StreamedWebm();
  ASSERT_FALSE(Source.empty());
  const std::string Remuxed = vantrel::test::MadeOnce(
      "ffmpeg -nostdin -hide_banner -loglevel error -y -i '" + Source + "' -c copy {out}", ".webm");
  ASSERT_FALSE(Remuxed.empty());
  const double Theirs = std::strtod(vantrel::test::FFProbeEntries(Remuxed, "format=duration").c_str(), nullptr);
  ASSERT_GT(Theirs, 2.5);
  vantrel::test::TTempDir Dir;
  const std::string Unicode = Dir.File("Запись 録画.webm");
  vantrel::test::WriteFileBytes(Unicode, vantrel::test::ReadFileBytes(Source));
  for (const std::string& Name : {Source, Unicode}) {
    SCOPED_TRACE(Name);
    TInput Input = OpenProbed(Name);
    ASSERT_TRUE(Input);
    ASSERT_EQ(Input->duration, AV_NOPTS_VALUE);  // the container states none
    ASSERT_NE(Input->pb, nullptr);
    EXPECT_TRUE(Input->pb->seekable & AVIO_SEEKABLE_NORMAL);
    EXPECT_NEAR(FindFileLength(Input.get()) / 1e6, Theirs, 0.05);
  }
}

// The same recording read from a named pipe whose writer stays: no length, at once, and
// the reader still gets every packet the file holds.
TEST_F(FFLengthPipe, APipeIsNotReadAgainAndItsReaderKeepsAllItsData) {
  const std::string Source = StreamedWebm();
  ASSERT_FALSE(Source.empty());
  const std::string Packets = vantrel::test::FFProbeEntries(Source, "packet=stream_index");
  const auto FilePackets = std::count(Packets.begin(), Packets.end(), '\n');
  ASSERT_GT(FilePackets, 100);
  vantrel::test::TTempDir Dir;
  TStayingWriter Writer(Dir.File("recording.webm"), vantrel::test::ReadFileBytes(Source));
  ASSERT_GE(Writer.Reader(), 0) << "no named pipe";

  TInput Input = OpenProbed("pipe:" + std::to_string(Writer.Reader()));
  ASSERT_TRUE(Input);
  ASSERT_EQ(Input->duration, AV_NOPTS_VALUE);
  Int64 Length = 0;
  {
    // A second reader would wait for the end of a pipe whose writer stays.
    vantrel::test::TWatchdog Dog("FindFileLength of a pipe", std::chrono::seconds(20), [&] { Writer.MayLeave(); });
    Length = FindFileLength(Input.get());
    EXPECT_FALSE(Dog.Fired());
  }
  EXPECT_EQ(Length, -1);

  Writer.MayLeave();
  AVPacket* Pkt = ff::av_packet_alloc();
  ASSERT_NE(Pkt, nullptr);
  long Read = 0;
  while (ff::av_read_frame(Input.get(), Pkt) >= 0) {
    ++Read;
    ff::av_packet_unref(Pkt);
  }
  ff::av_packet_free(&Pkt);
  EXPECT_EQ(Read, FilePackets);
}

// The frame decoder on damaged and unusual files the test makes itself: a picture wider
// than a bitmap may be, a file none of whose packets decodes, stepped back in and sought
// to its start, and a cut file whose header claims far more time than it holds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "media/FFDecode.h"
#include "media/FFLog.h"
#include "platform/ui/Graphics.h"
#include "tests/support/MadeOnce.h"
#include "tests/support/ProbeFixtures.h"
#include "tests/support/TempDir.h"
#include "tests/support/Watchdog.h"

using namespace vantrel::media;

namespace {

// An MP4 (index first) of ASeconds whose picture and sound data is overwritten byte by byte: the
// file opens and seeks, but no packet decodes.
std::string MakeUndecodableClip(const vantrel::test::TTempDir& ADir, int ASeconds) {
  const std::string Clip = ADir.File("nodata" + std::to_string(ASeconds) + ".mp4");
  if (!vantrel::test::MadeOnceAs(
          "ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc=size=160x120:rate=25:duration=" +
              std::to_string(ASeconds) + " -f lavfi -i sine=duration=" + std::to_string(ASeconds) +
              " -c:v libx264 -g 25 -c:a aac -movflags +faststart {out}",
          Clip))
    return {};
  std::fstream F(Clip, std::ios::in | std::ios::out | std::ios::binary);
  std::string Bytes((std::istreambuf_iterator<char>(F)), std::istreambuf_iterator<char>());
  const size_t Data = Bytes.find("mdat");
  if (Data == std::string::npos) return {};
  for (size_t I = Data + 4; I < Bytes.size(); ++I) Bytes[I] = '\xAA';
  F.seekp(0);
  F.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
  return F ? Clip : std::string();
}

// A 2 s MP4 (index first) whose movie and track headers say it lasts 536,873 s, cut to
// its first 3,000 bytes: the index is whole, the first picture's data is not.
std::string MakeClaimedLongClip(const vantrel::test::TTempDir& ADir) {
  const std::string Clip = ADir.File("claimed-long.mp4");
  if (!vantrel::test::MadeOnceAs(
          "ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc=size=160x120:rate=25:duration=2 "
          "-c:v libx264 -pix_fmt yuv420p -movflags +faststart {out}",
          Clip))
    return {};
  std::string Bytes = vantrel::test::ReadFileBytes(Clip);
  // The 32-bit durations in the version-0 boxes, in the movie's time scale of 1/1000 s.
  const std::string Claimed("\x20\x00\x08\x28", 4);  // 536,873,000
  const struct {
    const char* Box;
    size_t Duration;  // the field's offset from the box's name
  } Fields[] = {{"mvhd", 20}, {"tkhd", 24}};
  for (const auto& F : Fields) {
    const size_t At = Bytes.find(F.Box);
    if (At == std::string::npos || Bytes[At + 4] != 0) return {};
    Bytes.replace(At + F.Duration, 4, Claimed);
  }
  if (Bytes.size() < 6000) return {};
  vantrel::test::WriteFileBytes(Clip, Bytes.substr(0, 3000));
  return Clip;
}

// Counts the log lines that report a stream without a decodable picture: one per pass
// that read to the end of the file.
class DamagedPassCounter {
 public:
  DamagedPassCounter() {
    GetFFLogger()->SetTriggerEventInMainThread(false);
    GetFFLogger()->OnLog = [this](TObject*, Cardinal, TLogLevel, const String& AMsg) {
      std::lock_guard<std::mutex> G(FLock);
      if (AMsg.rfind("no picture of stream", 0) == 0) ++FPasses;
    };
  }
  ~DamagedPassCounter() { GetFFLogger()->OnLog = nullptr; }
  int Passes() {
    std::lock_guard<std::mutex> G(FLock);
    return FPasses;
  }

 private:
  std::mutex FLock;
  int FPasses = 0;
};

class DecoderDamagedTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(Decoder->LoadAVLib("")) << Decoder->LastErrMsg(); }
  vantrel::test::TTempDir Dir;
  TOwned<TFFDecoder> Decoder{TFFDecoder::Create(nullptr)};
};

}  // namespace

// A picture too wide for a bitmap is refused with false, not an exception.
TEST_F(DecoderDamagedTest, APictureWiderThanABitmapIsNotCopied) {
  const std::string Clip = Dir.File("wide.nut");
  ASSERT_TRUE(
      vantrel::test::MadeOnceAs("ffmpeg -nostdin -loglevel error -y -f lavfi -i color=size=40000x2:rate=1:duration=1 "
                                "-pix_fmt gray -c:v rawvideo {out}",
                                Clip));
  ASSERT_TRUE(Decoder->LoadFile(Clip)) << Decoder->LastErrMsg();
  ASSERT_TRUE(Decoder->Decode()) << Decoder->LastErrMsg();
  ASSERT_EQ(Decoder->FrameInfo().Width, 40000);
  TOwned<TBitmap> Bmp = CreateOwned<TBitmap>();
  bool Copied = true;
  EXPECT_NO_THROW(Copied = Decoder->CopyToBitmap(Bmp.get()));
  EXPECT_FALSE(Copied);
  EXPECT_FALSE(Decoder->LastErrMsg().empty());
  EXPECT_EQ(Decoder->GetBitmapPtr(), nullptr);
}

// Stepping back in a file without one decodable picture gives up after one pass to the
// end, not one pass per frame of the file (250 in 10 s).
TEST_F(DecoderDamagedTest, SteppingBackInAFileWithoutPicturesStopsAfterOnePass) {
  const std::string Clip = MakeUndecodableClip(Dir, 10);
  ASSERT_FALSE(Clip.empty());
  for (bool Key : {true, false}) {
    SCOPED_TRACE(Key);
    ASSERT_TRUE(Decoder->LoadFile(Clip)) << Decoder->LastErrMsg();
    DamagedPassCounter Counter;
    EXPECT_FALSE(Key ? Decoder->DecodePreviousKeyFrame() : Decoder->DecodePreviousFrame());
    EXPECT_LE(Counter.Passes(), 2) << Decoder->LastErrMsg();
    EXPECT_NE(Decoder->LastErrMsg().find("no picture of stream #0 could be decoded"), String::npos)
        << Decoder->LastErrMsg();
  }
}

// Sought to its start, the file is read again and the decoder's error comes out, not the
// end of the input that probing left behind (a short file is probed to its end).
TEST_F(DecoderDamagedTest, ASeekToTheStartOfAFileWithoutPicturesGivesTheDecodersError) {
  const std::string Clip = MakeUndecodableClip(Dir, 2);
  ASSERT_FALSE(Clip.empty());
  ASSERT_TRUE(Decoder->LoadFile(Clip)) << Decoder->LastErrMsg();
  Decoder->Seek(0, {});
  EXPECT_FALSE(Decoder->Decode());
  EXPECT_EQ(Decoder->LastErrMsg().rfind("no picture of stream #0 could be decoded: ", 0), 0u) << Decoder->LastErrMsg();
}

// Nothing decodes and the input is at its end after every seek: stepping back from the
// end the header claims ends with a message, not after one seek per frame of 536,873 s
// (13 million).
TEST_F(DecoderDamagedTest, SteppingBackFromAClaimedEndFarPastTheDataEnds) {
  const std::string Clip = MakeClaimedLongClip(Dir);
  ASSERT_FALSE(Clip.empty());
  ASSERT_EQ(vantrel::test::FFProbeEntries(Clip, "format=duration:stream=duration"), "2.000000\n536873.000000\n");
  for (bool Key : {true, false}) {
    SCOPED_TRACE(Key);
    ASSERT_TRUE(Decoder->LoadFile(Clip)) << Decoder->LastErrMsg();
    ASSERT_EQ(Decoder->FileStreamInfo().Duration, 536873000000);
    bool Stepped;
    {
      vantrel::test::TWatchdog Watch("The step back in a file cut short", std::chrono::seconds(60));
      Stepped = Key ? Decoder->DecodePreviousKeyFrame() : Decoder->DecodePreviousFrame();
    }
    EXPECT_FALSE(Stepped);
    EXPECT_EQ(Decoder->LastErrMsg().rfind("Could not seek to the previous key-frame. ", 0), 0u) << Decoder->LastErrMsg();
    EXPECT_FALSE(Decoder->FrameInfo().Ready);
  }
}

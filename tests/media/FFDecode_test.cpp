// The media file prober: what LoadFile reads from real files, stream queries and their
// messages, bad input, unusual file names, adopted contexts and library use counts.
#include "media/FFDecode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "media/AVFormatAPI.h"
#include "media/AVUtilAPI.h"
#include "media/FFLoad.h"
#include "media/UnicodeProtocol.h"
#include "tests/support/TempDir.h"
#include "tests/support/ProbeFixtures.h"
#include "tests/support/TestPaths.h"
#include "tests/support/OwnProcess.h"

using namespace vantrel::media;
using vantrel::test::FixturePath;

namespace {

// Loads media files with the prober and compares its answers with fixed values, with ffprobe's
// output or with FFmpeg's own structures. The fixture gives each test a new decoder that has
// already taken its load of the libraries, because LoadFile raises without them instead of
// returning false. A load replaces the file that was open, and a failed one leaves no file, with
// the reason in LastErrMsg. The last two tests do without the fixture, since they depend on load
// counts shared by the whole process.
class DecoderTest : public ::testing::Test {
 protected:
  // A failed ASSERT in SetUp makes gtest skip the test body, so no test runs on without the
  // libraries.
  void SetUp() override { ASSERT_TRUE(Decoder->LoadAVLib("")) << Decoder->LastErrMsg(); }
  TOwned<TFFDecoder> Decoder{TFFDecoder::Create(nullptr)};
};

// ffprobe's value in microseconds.
Int64 ProbeMicros(const std::string& AFile, const std::string& AEntry,
                  const std::string& AStreams = std::string()) {
  // An empty answer is recorded as a failure here, but the helper still returns, with 0, because
  // strtod reads no number from empty text.
  const std::string Text = vantrel::test::FFProbeEntries(AFile, AEntry, AStreams);
  EXPECT_FALSE(Text.empty()) << AEntry;
  // ffprobe prints seconds, so "2.000000" becomes 2000000. Rounding matters because most decimal
  // fractions have no exact double, and cutting off the rest could lose a microsecond.
  return std::llround(std::strtod(Text.c_str(), nullptr) * 1e6);
}

// One second is 1000000 microseconds, and 1000000 / 25 = 40000. It serves as the tolerance for
// durations, since a stream need not end exactly on the nominal length.
constexpr Int64 OneFrame = 40000;  // at 25 fps

}  // namespace

TEST_F(DecoderTest, ReadsVideoAndAudioOfAnMp4) {
  const std::string File = FixturePath("v.mp4");
  ASSERT_TRUE(Decoder->LoadFile(File, "")) << Decoder->LastErrMsg();
  EXPECT_EQ(Decoder->FileName(), File);
  // FFmpeg gives this demuxer one name that lists the whole family of formats, so the text does
  // not tell which of them the file is.
  EXPECT_EQ(Decoder->FormatName(), "mov,mp4,m4a,3gp,3g2,mj2");
  EXPECT_EQ(Decoder->FileSize(), static_cast<Int64>(std::filesystem::file_size(File)));
  EXPECT_EQ(Decoder->StreamCount(), 2);
  EXPECT_EQ(Decoder->ProgramCount(), 0);
  EXPECT_EQ(Decoder->VideoStreamCount(), 1);
  EXPECT_EQ(Decoder->AudioStreamCount(), 1);
  EXPECT_EQ(Decoder->SubtitleStreamCount(), 0);
  EXPECT_EQ(Decoder->FirstVideoStreamIndex(), 0);
  EXPECT_EQ(Decoder->FirstAudioStreamIndex(), 1);
  EXPECT_EQ(Decoder->FirstSubtitleStreamIndex(), -1);
  EXPECT_TRUE(Decoder->IsVideoStream(0));
  EXPECT_TRUE(Decoder->IsAudioStream(1));
  EXPECT_FALSE(Decoder->IsAudioStream(0));
  // The file has streams 0 and 1. An index past the end or below 0 simply answers false here,
  // while the stream info queries also leave a message.
  EXPECT_FALSE(Decoder->IsVideoStream(2));
  EXPECT_FALSE(Decoder->IsVideoStream(-1));

  const TFileStreamInfo File1 = Decoder->FileStreamInfo();
  EXPECT_NEAR(File1.Duration, 2000000, OneFrame);
  EXPECT_NEAR(File1.Duration, ProbeMicros(File, "format=duration"), 1);
  EXPECT_GT(File1.BitRate, 0);

  const TVideoStreamInfo V = Decoder->FirstVideoStreamInfo();
  EXPECT_EQ(V.Width, 320);
  EXPECT_EQ(V.Height, 240);
  EXPECT_EQ(V.FrameRate.num, 25);
  EXPECT_EQ(V.FrameRate.den, 1);
  // This is the shape of the shown picture: 320 / 240 with square pixels gives 4 / 3.
  EXPECT_FLOAT_EQ(V.AspectRatio, 4.0f / 3.0f);
  EXPECT_EQ(V.PixFmt, AV_PIX_FMT_YUV420P);
  // rfind with position 0 can match only at the start, so this checks the prefix and leaves the
  // rest of the codec's description open.
  EXPECT_EQ(V.CodecName.rfind("h264(", 0), 0u) << V.CodecName;
  EXPECT_EQ(V.Language, "und");
  EXPECT_NEAR(V.DurationScaled, 2000000, OneFrame);
  EXPECT_GT(V.BitRate, 0);

  const TAudioStreamInfo A = Decoder->FirstAudioStreamInfo();
  EXPECT_EQ(A.SampleRate, 48000);
  EXPECT_EQ(A.Channels, 2);
  EXPECT_EQ(A.SampleFormat, AV_SAMPLE_FMT_FLTP);
  EXPECT_EQ(A.CodecName.rfind("aac(", 0), 0u) << A.CodecName;
  EXPECT_NEAR(A.DurationScaled, 2000000, OneFrame);
  EXPECT_EQ(A.StartTimeScaled, ProbeMicros(File, "stream=start_time", "a"));

  Decoder->CloseFile();
  EXPECT_EQ(Decoder->FileHandle(), nullptr);
  // With no file the count is -1, which keeps it apart from the 0 that a loaded file gives for a
  // kind of stream it lacks.
  EXPECT_EQ(Decoder->StreamCount(), -1);
  EXPECT_EQ(Decoder->FirstAudioStreamIndex(), -1);
  EXPECT_EQ(Decoder->FileSize(), -1);
}

// The sound's bit rate is the one ffprobe shows, in a transport stream too, where it is
// the average of the frames read while the streams are looked at: a stream whose first
// frames are small (silence) shows a rate far below its own when that look stops early.
TEST_F(DecoderTest, TheSoundsBitRateIsTheOneFFProbeShows) {
  // The first clip is made by ffmpeg when the test runs, and an empty name means that this failed.
  // The MP4 is there as a second container to compare.
  for (const std::string& File : {vantrel::test::QuietStartAacTs(), FixturePath("v.mp4")}) {
    SCOPED_TRACE(File);
    ASSERT_FALSE(File.empty()) << "ffmpeg made no clip";
    ASSERT_TRUE(Decoder->LoadFile(File, "")) << Decoder->LastErrMsg();
    const std::string Theirs = vantrel::test::FirstFFProbeEntry(File, "stream=bit_rate", "a:0");
    ASSERT_FALSE(Theirs.empty());
    // Both rates are in bits per second, so the allowed difference is 1 kbit/s.
    EXPECT_NEAR(Decoder->FirstAudioStreamInfo().BitRate, std::stoll(Theirs), 1000);
  }
}

TEST_F(DecoderTest, KeepsNonLatinMetadataAndTheMp3StartTime) {
  const std::string File = FixturePath("probe-title.mp3");
  ASSERT_TRUE(Decoder->LoadFile(File, "")) << Decoder->LastErrMsg();
  const TFileStreamInfo Info = Decoder->FileStreamInfo();
  EXPECT_EQ(Info.Title, "Tést Тест 测试");
  EXPECT_EQ(Info.Author, "Prober");  // "author" falls back to "artist"
  // The start time is not 0 for this file, so it also shows that seconds are scaled to
  // microseconds in the same way as in ffprobe's value.
  EXPECT_EQ(Info.StartTime, ProbeMicros(File, "format=start_time"));
  EXPECT_GT(Info.StartTime, 0);  // the encoder's delay
  EXPECT_EQ(Info.TimeStamp, 0);
  EXPECT_EQ(Info.Year, 0);
  EXPECT_EQ(Decoder->VideoStreamCount(), 0);
  // Asking for the first video stream of a sound file is no exception: it returns a record with -1
  // in its fields and leaves the reason in LastErrMsg.
  EXPECT_EQ(Decoder->FirstVideoStreamInfo().Width, -1);
  EXPECT_EQ(Decoder->LastErrMsg(), "no video stream.");
}

TEST_F(DecoderTest, CountsTwoAudioStreamsAndDescribesEach) {
  ASSERT_TRUE(Decoder->LoadFile(FixturePath("probe-2audio.mkv"))) << Decoder->LastErrMsg();
  EXPECT_EQ(Decoder->StreamCount(), 3);
  EXPECT_EQ(Decoder->VideoStreamCount(), 1);
  EXPECT_EQ(Decoder->AudioStreamCount(), 2);
  EXPECT_EQ(Decoder->FirstAudioStreamIndex(), 1);
  // -1 asks for the first audio stream, which is stream 1 here because the video comes first.
  const TAudioStreamInfo First = Decoder->GetAudioStreamInfo(-1);
  EXPECT_EQ(First.SampleRate, 48000);
  EXPECT_EQ(First.Language, "eng");
  // The number is the stream's index in the file, not its place among the audio streams, so the
  // second audio stream is 2.
  const TAudioStreamInfo Second = Decoder->GetAudioStreamInfo(2);
  EXPECT_EQ(Second.SampleRate, 22050);
  EXPECT_EQ(Second.Channels, 1);
  EXPECT_EQ(Second.Language, "deu");
  TAudioStreamInfo Out;
  // This overload reports success as its result and fills the caller's record, so failure can be
  // seen without reading LastErrMsg.
  EXPECT_TRUE(Decoder->GetAudioStreamInfo(1, Out));
  EXPECT_EQ(Out.SampleRate, 48000);
}

TEST_F(DecoderTest, BadStreamQueriesGiveTheClearedRecordAndAMessage) {
  ASSERT_TRUE(Decoder->LoadFile(FixturePath("v.mp4"))) << Decoder->LastErrMsg();
  // Stream 1 exists but holds sound, whereas index 7 below is past the end. The two mistakes give
  // different messages.
  TVideoStreamInfo V = Decoder->GetVideoStreamInfo(1);
  EXPECT_EQ(Decoder->LastErrMsg(), "stream #1 is not video stream.");
  EXPECT_EQ(V.AspectRatio, -1.0f);
  EXPECT_EQ(V.Width, -1);
  EXPECT_EQ(V.FrameRate.num, -1);
  EXPECT_EQ(V.FrameRate.den, -1);
  EXPECT_EQ(V.CodecName, "");

  TAudioStreamInfo A = Decoder->GetAudioStreamInfo(7);
  EXPECT_EQ(Decoder->LastErrMsg(), "stream index #7 is invalid.");
  EXPECT_EQ(A.SampleRate, -1);
  EXPECT_FALSE(Decoder->GetAudioStreamInfo(0, A));
  EXPECT_EQ(Decoder->LastErrMsg(), "stream #0 is not audio stream.");

  TSubtitleStreamInfo S;
  // -1 stands for the first stream of the kind, so a file without subtitles gives "no subtitle
  // stream." and not the message for an invalid index.
  EXPECT_FALSE(Decoder->GetSubtitleStreamInfo(-1, S));
  EXPECT_EQ(Decoder->LastErrMsg(), "no subtitle stream.");

  Decoder->CloseFile();
  const TFileStreamInfo Info = Decoder->FileStreamInfo();
  EXPECT_EQ(Decoder->LastErrMsg(), "file not loaded.");
  EXPECT_EQ(Info.Duration, -1);
  EXPECT_EQ(Info.StartTime, -1);
  EXPECT_EQ(Info.BitRate, -1);
  // Index 0 was a good video stream while the file was open. Nothing of it may remain after
  // CloseFile.
  EXPECT_EQ(Decoder->GetVideoStreamInfo(0).Width, -1);
  EXPECT_EQ(Decoder->FileInfoText(), "");
  EXPECT_EQ(Decoder->LastErrMsg(), "file not loaded.");
}

TEST_F(DecoderTest, ForcedFormatNames) {
  EXPECT_FALSE(Decoder->LoadFile(FixturePath("v.mp4"), "nosuchformat"));
  // The name is turned down before the file matters, so the message has no file name in front,
  // unlike the messages for unreadable files.
  EXPECT_EQ(Decoder->LastErrMsg(), "Unknown input format: nosuchformat");
  EXPECT_EQ(Decoder->FileHandle(), nullptr);

  ASSERT_TRUE(Decoder->LoadFile(FixturePath("probe-program.ts"), "mpegts"));
  EXPECT_EQ(Decoder->ForceFormat(), "mpegts");
  EXPECT_EQ(Decoder->ProgramCount(), 1);
  // A wrong forced format fails to read the file.
  EXPECT_FALSE(Decoder->LoadFile(FixturePath("probe-title.mp3"), "matroska"));
  // A failed load clears the forced format too: neither "matroska" nor the "mpegts" of the load
  // before remains.
  EXPECT_EQ(Decoder->ForceFormat(), "");
  EXPECT_EQ(Decoder->FileHandle(), nullptr);
}

TEST_F(DecoderTest, BadInputFailsCleanlyWithAMessage) {
  vantrel::test::TTempDir Dir;
  const std::string Mp4 = vantrel::test::ReadFileBytes(FixturePath("v.mp4"));
  vantrel::test::WriteFileBytes(Dir.File("empty.mp4"), "");
  // Half of this MP4 cannot be opened at all, unlike the halved files of other formats in the next
  // test.
  vantrel::test::WriteFileBytes(Dir.File("cut.mp4"), Mp4.substr(0, Mp4.size() / 2));
  vantrel::test::WriteFileBytes(Dir.File("text.mp4"), "Just some notes, not a video.\n");
  // The fixed seed gives the same bytes in each run, so a failure on this file can be repeated.
  std::mt19937 Rng(7);
  std::string Noise(64 * 1024, '\0');
  for (char& C : Noise) C = static_cast<char>(Rng());
  vantrel::test::WriteFileBytes(Dir.File("noise.bin"), Noise);
  std::filesystem::create_directory(Dir.File("folder.mp4"));

  const struct {
    std::string Name;
    std::string Message;  // empty: any non-empty text
  } Cases[] = {
      {Dir.File("missing.mp4"), Dir.File("missing.mp4") + ": No such file or directory"},
      {Dir.File("folder.mp4"), ""},
      {Dir.File("empty.mp4"), ""},
      {Dir.File("cut.mp4"), Dir.File("cut.mp4") + ": Invalid data found when processing input"},
      {Dir.File("text.mp4"), ""},
      {Dir.File("noise.bin"), ""},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    // An open file goes when a load fails.
    ASSERT_TRUE(Decoder->LoadFile(FixturePath("v.mp4")));
    EXPECT_FALSE(Decoder->LoadFile(C.Name));
    // Where no exact text is given, the message must still begin with the file's name and a colon.
    // The wording after it comes from the library and is left open.
    if (C.Message.empty())
      EXPECT_EQ(Decoder->LastErrMsg().rfind(C.Name + ": ", 0), 0u) << Decoder->LastErrMsg();
    else
      EXPECT_EQ(Decoder->LastErrMsg(), C.Message);
    // The good file loaded at the top of the loop must be gone as well, or callers would read its
    // streams as those of the file that failed.
    EXPECT_EQ(Decoder->FileHandle(), nullptr);
    EXPECT_EQ(Decoder->StreamCount(), -1);
  }
}

TEST_F(DecoderTest, CutFilesThatFFmpegOpensGiveConsistentInformation) {
  vantrel::test::TTempDir Dir;
  for (const char* Name : {"probe-title.mp3", "probe-program.ts", "probe-2audio.mkv"}) {
    SCOPED_TRACE(Name);
    ASSERT_TRUE(Decoder->LoadFile(FixturePath(Name)));
    // The whole file's figures are taken first, because loading the cut copy replaces it in the
    // decoder.
    const Integer Streams = Decoder->StreamCount();
    const Int64 FullDuration = Decoder->FileStreamInfo().Duration;
    const std::string Bytes = vantrel::test::ReadFileBytes(FixturePath(Name));
    const std::string Cut = Dir.File(std::string("cut-") + Name);
    vantrel::test::WriteFileBytes(Cut, Bytes.substr(0, Bytes.size() / 2));
    ASSERT_TRUE(Decoder->LoadFile(Cut)) << Decoder->LastErrMsg();
    EXPECT_EQ(Decoder->StreamCount(), Streams);
    EXPECT_EQ(Decoder->FileSize(), static_cast<Int64>(Bytes.size() / 2));
    // A container may still state its full length in the header after the cut, so the duration is
    // only checked against an upper limit.
    EXPECT_LE(Decoder->FileStreamInfo().Duration, FullDuration + OneFrame);
    EXPECT_FALSE(Decoder->FileInfoText().empty());
  }
}

TEST_F(DecoderTest, OpensNonLatinNamesAndNamesWithAColon) {
  vantrel::test::TTempDir Dir;
  for (const std::string Name : {"видео 测试.mp4", "a:b.mp4", "Tést.mp4"}) {
    SCOPED_TRACE(Name);
    // Dir.File puts a folder in front, so in this loop the colon is never in the first part of the
    // path. The bare name is tried after the loop.
    const std::string Path = Dir.File(Name);
    vantrel::test::CopyMediaFile(FixturePath("v.mp4"), Path);
    ASSERT_TRUE(Decoder->LoadFile(Path)) << Decoder->LastErrMsg();
    EXPECT_EQ(Decoder->FileName(), Path);
    EXPECT_EQ(Decoder->FileSize(), static_cast<Int64>(std::filesystem::file_size(Path)));
    EXPECT_EQ(Decoder->FirstVideoStreamInfo().Width, 320);
    EXPECT_NE(Decoder->FileInfoText().find("File Name: " + Path + "\r\n"), std::string::npos);
  }
  // A relative name with a ":" is a file, not a protocol.
  const std::filesystem::path Cwd = std::filesystem::current_path();
  // The working directory belongs to the whole process. The check after it uses EXPECT and not
  // ASSERT, so that a failed load still reaches the line that restores the old directory.
  std::filesystem::current_path(Dir.Path());
  EXPECT_TRUE(Decoder->LoadFile("a:b.mp4")) << Decoder->LastErrMsg();
  EXPECT_EQ(Decoder->FileName(), "a:b.mp4");
  EXPECT_EQ(Decoder->FileSize(), static_cast<Int64>(std::filesystem::file_size("a:b.mp4")));
  std::filesystem::current_path(Cwd);
}

TEST_F(DecoderTest, AdoptsAContextWithoutOwningIt) {
  AVFormatContext* Ctx = nullptr;
  // The test opens this context itself and stays its owner, so it also has to close it at the end.
  ASSERT_EQ(OpenFFmpegInput(&Ctx, FixturePath("probe-2audio.mkv"), nullptr, nullptr), 0);
  ASSERT_GE(ff::avformat_find_stream_info(Ctx, nullptr), 0);
  // An adopted context has to be probed already, as done above. The decoder then takes even the
  // file name from it, with no LoadFile call.
  Decoder->SetFileHandle(Ctx);
  EXPECT_EQ(Decoder->FileHandle(), Ctx);
  EXPECT_EQ(Decoder->AudioStreamCount(), 2);
  EXPECT_EQ(Decoder->FileName(), FixturePath("probe-2audio.mkv"));

  // A sample aspect of 0/0 is unknown: square pixels; 0/1 gives 0.
  AVCodecParameters* Par = Ctx->streams[0]->codecpar;
  Par->sample_aspect_ratio = AVRational{0, 0};
  EXPECT_FLOAT_EQ(Decoder->GetVideoStreamInfo(0).AspectRatio, 4.0f / 3.0f);
  Par->sample_aspect_ratio = AVRational{0, 1};
  EXPECT_EQ(Decoder->GetVideoStreamInfo(0).AspectRatio, 0.0f);
  Par->sample_aspect_ratio = AVRational{2, 1};
  // The sample aspect multiplies the picture's own shape: 2 * 4 / 3 = 8 / 3.
  EXPECT_FLOAT_EQ(Decoder->GetVideoStreamInfo(0).AspectRatio, 8.0f / 3.0f);

  // A time base with denominator 0 is repaired before scaling.
  Ctx->streams[1]->time_base = AVRational{0, 0};
  const TAudioStreamInfo A = Decoder->GetAudioStreamInfo(1);
  // The repair is written into the stream itself, so a query can change a context that the decoder
  // does not own.
  EXPECT_EQ(Ctx->streams[1]->time_base.den, 1);
  EXPECT_EQ(A.SampleRate, 48000);

  Decoder->CloseFile();  // forgets the context; closing it stays ours
  EXPECT_EQ(Decoder->FileHandle(), nullptr);
  // Reading the context after CloseFile shows that it is still alive with its three streams. If
  // the decoder had closed it, the call below would close it a second time.
  EXPECT_EQ(Ctx->nb_streams, 3u);
  CloseFFmpegInput(&Ctx);
}

TEST(Decoder, RaisesWhenTheLibrariesAreNotLoaded) {
  // The body needs a process in which no library is loaded yet, and loads taken by other tests
  // would break that.
  if (vantrel::test::RanAloneInChild()) return;  // counts process-wide state
  TOwned<TFFDecoder> Decoder(TFFDecoder::Create(nullptr));
  EXPECT_FALSE(Decoder->AVLibLoaded());
  // Without the libraries a stream query still answers -1. LoadFile is the call that raises.
  EXPECT_EQ(Decoder->StreamCount(), -1);
  try {
    Decoder->LoadFile(FixturePath("v.mp4"), "");
    FAIL() << "no exception";
  } catch (const Exception& E) {
    // The codec library is checked before the format library, so it is the one named while both
    // are missing.
    EXPECT_EQ(E.Message(), "LibAVCodec not loaded.");
  }
  // LibAVCodec depends on the other two libraries listed. With these loaded the first check passes
  // and the error moves on to LibAVFormat.
  ASSERT_TRUE(FFLoader().Load(TLibraries{avUtil, swResample, avCodec}));
  EXPECT_THROW(
      {
        try {
          Decoder->LoadFile(FixturePath("v.mp4"), "");
        } catch (const Exception& E) {
          EXPECT_EQ(E.Message(), "LibAVFormat not loaded.");
          // The inner catch is there to compare the text. It has to pass the exception on, or
          // EXPECT_THROW would see none and fail.
          throw;
        }
      },
      Exception);
}

TEST(Decoder, EachDecoderGivesBackOnlyTheLoadItTook) {
  if (vantrel::test::RanAloneInChild()) return;  // counts process-wide state
  TOwned<TFFDecoder> First(TFFDecoder::Create(nullptr));
  TOwned<TFFDecoder> Second(TFFDecoder::Create(nullptr));
  ASSERT_TRUE(First->LoadAVLib(""));
  ASSERT_TRUE(First->LoadAVLib(""));  // no second use
  ASSERT_TRUE(Second->LoadAVLib(""));
  // Three calls were made by two decoders, and each decoder counts once, so the sum is 2.
  EXPECT_EQ(FFLoader().LoadCount(avFormat), 2);
  ASSERT_TRUE(Second->LoadFile(FixturePath("v.mp4")));

  First->UnloadAVLib();
  First->UnloadAVLib();  // nothing more to give back
  // The second UnloadAVLib of First must not take away the load held by Second, which would bring
  // the count to 0 while Second has a file open.
  EXPECT_EQ(FFLoader().LoadCount(avFormat), 1);
  EXPECT_TRUE(Second->AVLibLoaded());
  // Second's file is still readable after First has let go, because the libraries stay in memory
  // as long as one load remains.
  EXPECT_EQ(Second->StreamCount(), 2);

  // Destroying the decoder closes its file, then gives its load back.
  Second.reset();
  EXPECT_EQ(FFLoader().LoadCount(avFormat), 0);
  // The last load given back unloads the library itself, not just the count.
  EXPECT_FALSE(FFLoader().Loaded(avFormat));
}

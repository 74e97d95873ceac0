// A transport stream is read past its first program table where the transcoder and the
// player open it, as the command-line tools read it: a programme that starts part-way (a
// recording that goes on after the channel changed) has its streams found, and a figure
// found while the streams are looked at (an AAC sound's bit rate, averaged over the frames
// read) is the tools' own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "media/FFDecode.h"
#include "media/FFPlay.h"
#include "tests/media/PlayerTestFixture.h"
#include "tests/media/TaskTestEngine.h"
#include "tests/support/MadeOnce.h"
#include "tests/support/ProbeFixtures.h"

using namespace vantrel::media;

namespace {

// Two seconds of a programme of pictures alone, then two seconds of another programme
// (other program number, other PIDs) with pictures and sound: two recordings end to end.
std::string LateProgrammeTs() {
  const std::string F = "ffmpeg -nostdin -v error -y ";
  return vantrel::test::MadeOnce(
      "(" + F + "-f lavfi -i testsrc=size=160x120:rate=25:duration=2 -c:v mpeg2video -f mpegts - && " + F +
          "-f lavfi -i sine=sample_rate=48000:duration=2 -f lavfi -i testsrc2=size=160x120:rate=25:duration=2 "
          "-c:a mp2 -c:v mpeg2video -mpegts_service_id 2 -mpegts_pmt_start_pid 0x1100 -mpegts_start_pid 0x200 "
          "-output_ts_offset 2 -f mpegts -) > {out}",
      ".ts");
}

// ffprobe's codec names of the streams of AFile, sorted.
std::vector<std::string> CodecNames(const std::string& AFile) {
  std::istringstream In(vantrel::test::FFProbeEntries(AFile, "stream=codec_name"));
  std::vector<std::string> Names;
  for (std::string Name; In >> Name;) Names.push_back(Name);
  std::sort(Names.begin(), Names.end());
  return Names;
}

// ffprobe's bit rate of the first sound of AFile, in bit/s; 0 when it gives none.
long long SoundBitRate(const std::string& AFile) {
  const std::string Text = vantrel::test::FirstFFProbeEntry(AFile, "stream=bit_rate", "a:0");
  return Text.empty() ? 0 : std::atoll(Text.c_str());
}

class ProgramScanConvert : public vantrel::test::TTaskTest {
 protected:
  // Copies AInput's streams as the task maps them by default into AOutput.
  void Copy(const std::string& AInput, const std::string& AOutput, bool AVideo) {
    TInputOptions In;
    ASSERT_TRUE(T->OpenInput(AInput, &In)) << T->LastErrMsg();
    TOutputOptions O;
    O.AudioCodec = "copy";
    O.VideoCodec = "copy";
    O.DisableVideo = !AVideo;
    ASSERT_TRUE(T->OpenOutput(AOutput, &O)) << T->LastErrMsg();
    T->StartConvert(false);
    ASSERT_TRUE(T->Finished()) << T->FatalMessage();
  }
};

class ProgramScanPlay : public vantrel::test::PlayerHeadlessTest {};

}  // namespace

// The copy of a recording whose second programme starts part-way holds the streams
// ffmpeg's own copy holds: the sound of the later programme too.
TEST_F(ProgramScanConvert, ALateProgrammesSoundIsConvertedAsFfmpegConvertsIt) {
  const std::string Clip = LateProgrammeTs();
  ASSERT_FALSE(Clip.empty()) << "ffmpeg made no clip";
  const std::string Theirs =
      vantrel::test::MadeOnce("ffmpeg -nostdin -v error -y -i '" + Clip + "' -c copy {out}", ".mkv");
  ASSERT_FALSE(Theirs.empty());
  const std::vector<std::string> TheirStreams = CodecNames(Theirs);
  ASSERT_EQ(std::count(TheirStreams.begin(), TheirStreams.end(), "mp2"), 1);

  const std::string Out = Dir.File("copy.mkv");
  Copy(Clip, Out, true);
  EXPECT_EQ(CodecNames(Out), TheirStreams);
}

// The sound of a transport stream copied into FLV, which writes the sound's bit rate in
// its header: the same rate as in ffmpeg's own copy of it.
TEST_F(ProgramScanConvert, ACopiedSoundCarriesTheBitRateFfmpegsCopyCarries) {
  const std::string Clip = vantrel::test::QuietStartAacTs();
  ASSERT_FALSE(Clip.empty()) << "ffmpeg made no clip";
  const std::string Theirs = vantrel::test::MadeOnce(
      "ffmpeg -nostdin -v error -y -i '" + Clip + "' -vn -c:a copy -f flv {out}", ".flv");
  ASSERT_FALSE(Theirs.empty());
  const long long TheirRate = SoundBitRate(Theirs);
  ASSERT_GT(TheirRate, 0);

  const std::string Out = Dir.File("copy.flv");
  Copy(Clip, Out, false);
  EXPECT_NEAR(SoundBitRate(Out), TheirRate, 1000);
}

// The player of a recording whose second programme starts part-way reports the streams
// ffprobe finds, so that the later programme's pictures can be chosen and shown.
TEST_F(ProgramScanPlay, ALateProgrammesPicturesCanBeChosen) {
  const std::string Clip = LateProgrammeTs();
  ASSERT_FALSE(Clip.empty()) << "ffmpeg made no clip";
  // ffprobe lists the streams of each programme again after all of them.
  std::istringstream Listed(vantrel::test::FFProbeEntries(Clip, "stream=index", "v"));
  std::vector<int> Video;
  for (int I; Listed >> I;)
    if (std::find(Video.begin(), Video.end(), I) == Video.end()) Video.push_back(I);
  ASSERT_EQ(Video.size(), 2u);
  ASSERT_TRUE(Player->Open(Clip, 0, true)) << Player->LastErrMsg();
  ASSERT_NE(Player->Decoder(), nullptr);
  EXPECT_EQ(Player->Decoder()->VideoStreamCount(), 2);
  ASSERT_EQ(Player->VideoStreamIndex(), Video[0]);
  Player->SetVideoStreamIndex(Video[1]);
  EXPECT_EQ(Player->VideoStreamIndex(), Video[1]) << Player->LastErrMsg();
  Player->Stop(true);
}

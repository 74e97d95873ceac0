// Untrimmed files converted whole through the job the convert button starts, for files
// whose length the container does not state right: recordings written as a stream (no
// length at all) and files of parts joined end to end (times restarting part-way). Each
// output holds as many pictures as ffmpeg writes of the same file at the format's rate,
// and the file list shows such a recording's length as ffprobe gives it once remuxed with
// one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>

#include "media/FFDecode.h"
#include "tests/app/ConversionFixture.h"
#include "tests/support/MadeOnce.h"
#include "tests/support/TranscodeProbe.h"

using namespace vantrel::app;

namespace {

const std::string WfFfmpeg = "ffmpeg -nostdin -hide_banner -loglevel error -y ";

// A 320 x 240 test picture at 25 pictures a second and a tone at 48 kHz, ASeconds long, as
// ffmpeg's input options.
std::string WfLavfi(const std::string& ASize, const std::string& ASeconds) {
  return "-f lavfi -i testsrc=size=" + ASize + ":rate=25:duration=" + ASeconds +
         " -f lavfi -i sine=frequency=440:sample_rate=48000:duration=" + ASeconds + " ";
}
const std::string WfVp8 = "-c:v libvpx -b:v 300k -deadline realtime -c:a libopus ";
const std::string WfVp9 = "-c:v libvpx-vp9 -b:v 300k -deadline realtime -cpu-used 8 -c:a libopus ";
const std::string WfH264 = "-c:v libx264 -pix_fmt yuv420p ";

// One part of a joined file, written to standard output.
std::string WfPart(const std::string& ASize, const std::string& ACodecs, const std::string& AFormat) {
  return WfFfmpeg + WfLavfi(ASize, "2") + ACodecs + "-f " + AFormat + " -";
}

// WebM parts of three picture sizes joined into one stream, as a recorder whose picture
// size follows the window writes it.
std::string WfSizesWebm() {
  std::string Cmd = "d=$(mktemp -d) && ";
  for (const char* Size : {"320x240", "240x180", "160x120"})
    Cmd += WfFfmpeg + WfLavfi(Size, "1") + WfVp8 + "$d/" + Size + ".webm && echo \"file '$d/" + Size +
           ".webm'\" >> $d/list && ";
  return Cmd + WfFfmpeg + "-f concat -safe 0 -i $d/list -c copy -map_metadata -1 -f webm - > {out}; r=$?; rm -rf $d; exit $r";
}

struct TWholeSource {
  const char* Name;
  std::string Command;  // writes the source to {out}
  const char* Ext;
  bool StatesNoLength;  // the container gives no length: the list finds it
};

const TWholeSource WholeSources[] = {
    {"vp8-stream", WfFfmpeg + WfLavfi("320x240", "3") + WfVp8 + "-f webm - > {out}", ".webm", true},
    {"vp9-stream", WfFfmpeg + WfLavfi("320x240", "3") + WfVp9 + "-f webm - > {out}", ".webm", true},
    {"vp8-sizes-stream", WfSizesWebm(), ".webm", true},
    {"vp9-vfr-stream",
     WfFfmpeg + WfLavfi("320x240", "3") + "-vf \"select='lt(mod(n\\,7)\\,4)'\" -fps_mode vfr " + WfVp9 +
         "-f webm - > {out}",
     ".webm", true},
    {"mkv-stream", WfFfmpeg + WfLavfi("320x240", "3") + WfH264 + "-c:a aac -f matroska - > {out}", ".mkv", true},
    {"ts-joined", "(" + WfPart("320x240", WfH264 + "-c:a mp2 ", "mpegts") + "; " +
                      WfPart("320x240", WfH264 + "-c:a mp2 ", "mpegts") + ") > {out}",
     ".ts", false},
    {"ts-joined-sizes", "(" + WfPart("320x240", WfH264 + "-c:a mp2 ", "mpegts") + "; " +
                            WfPart("160x120", WfH264 + "-c:a mp2 ", "mpegts") + ") > {out}",
     ".ts", false},
    {"vob-joined", "(" + WfPart("320x240", "-c:v mpeg2video -c:a mp2 ", "vob") + "; " +
                       WfPart("320x240", "-c:v mpeg2video -c:a mp2 ", "vob") + ") > {out}",
     ".vob", false},
    // A broadcast's recording: times far from 0, cut at a packet that is no key picture.
    {"ts-broadcast-cut",
     WfFfmpeg + WfLavfi("320x240", "4") + WfH264 + "-g 25 -c:a mp2 -output_ts_offset 20000 -f mpegts - | tail -c +" +
         std::to_string(188 * 300 + 1) + " > {out}",
     ".ts", false},
};

std::string WholeSourceName(const testing::TestParamInfo<TWholeSource>& AInfo) {
  std::string Name;
  for (const char* C = AInfo.param.Name; *C; ++C) Name += *C == '-' ? '_' : *C;
  return Name;
}

void PrintTo(const TWholeSource& ASource, std::ostream* AOut) { *AOut << ASource.Name; }

class ConversionWholeFile : public vantrel::apptest::ConversionJobTest,
                            public testing::WithParamInterface<TWholeSource> {
 protected:
  TOwned<vantrel::media::TFFDecoder> Probe;

  void SetUp() override {
    ConversionJobTest::SetUp();
    if (HasFatalFailure()) return;
    Probe = CreateOwned<vantrel::media::TFFDecoder>(nullptr);
    TFormat F = vantrel::apptest::ConversionVideoFormat("320", "240");
    F.Title = "MP4 H.264/AAC";
    State.Profiles.push_back({"Profile", "id", "icon", {F}});
  }
  void TearDown() override {
    Probe.reset();
    ConversionJobTest::TearDown();
  }
};

}  // namespace

TEST_P(ConversionWholeFile, AnUntrimmedFileIsConvertedWholeAsFfmpegConvertsIt) {
  const TWholeSource& Src = GetParam();
  const std::string Source = vantrel::test::MadeOnce(Src.Command, Src.Ext);
  ASSERT_FALSE(Source.empty()) << Src.Command;
  // ffmpeg's own conversion at the format's rate, and the source remuxed with a length.
  const std::string Peer = vantrel::test::MadeOnce(WfFfmpeg + "-i '" + Source + "' -r 25 " + WfH264 + "-an {out}", ".mp4");
  ASSERT_FALSE(Peer.empty());
  const int PeerPictures = vantrel::test::TranscodeCountFrames(Peer);
  ASSERT_GT(PeerPictures, 40);

  ASSERT_TRUE(AddMediaFile(State, *Probe, Source, *this));
  TVideoFile& E = State.VideoFiles.back();
  E.DestinationTitle = Src.Name;
  if (Src.StatesNoLength) {
    const std::string Remuxed = vantrel::test::MadeOnce(WfFfmpeg + "-i '" + Source + "' -c copy {out}", Src.Ext);
    ASSERT_FALSE(Remuxed.empty());
    EXPECT_NEAR(E.TrimmedLength / 1e6, vantrel::apptest::ConversionDuration(Remuxed), 0.05);
    EXPECT_GT(E.EstimatedSize, 0);
  }

  Run();
  ASSERT_TRUE(State.ErrorReports.empty()) << State.ErrorReports[0].Text;
  EXPECT_EQ(State.JobFailedTasks, 0);
  const int Pictures = vantrel::test::TranscodeCountFrames(Out.File(std::string(Src.Name) + ".mp4"));
  EXPECT_NEAR(Pictures, PeerPictures, 1) << "ffmpeg writes " << PeerPictures;
  RecordProperty("pictures", Pictures);
  RecordProperty("ffmpeg_pictures", PeerPictures);
}

INSTANTIATE_TEST_SUITE_P(Sources, ConversionWholeFile, testing::ValuesIn(WholeSources), WholeSourceName);

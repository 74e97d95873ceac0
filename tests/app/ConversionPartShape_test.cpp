// Broadcast-style recordings whose second part has another shape (another size, another
// sample aspect, or both; one programme id, times running on, joined with cat) converted
// by the job into "MP4 H.264/AAC", "AVI Xvid/MP3" and "MPG MPEG-1/MP2": each part comes
// out as ffmpeg converts that part alone, scaled by its own display aspect and padded
// into the frame, and a crop takes the same region of a grown part.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "app/main.h"
#include "app/main_FileList.h"
#include "media/FFDecode.h"
#include "tests/app/ConversionFixture.h"
#include "tests/support/MadeOnce.h"

using namespace vantrel::app;

namespace {

// One part of a source: a second of ffmpeg's test picture standing still (so that a picture
// early or late at the change costs nothing), Size pictures of sample aspect Sar at 25 a
// second, MPEG-TS with its times from AOffset seconds on (from the muxer's start).
std::string ShapePartClip(const std::string& ACodec, const std::string& ASize, const std::string& ASar, int AOffset) {
  const std::string Codec =
      ACodec == "h264" ? "-c:v libx264 -preset ultrafast -crf 14 -pix_fmt yuv420p" : "-c:v mpeg2video -q:v 2";
  return vantrel::test::MadeOnce("ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc2=size=" + ASize +
                                     ":rate=25:duration=0.04 -vf loop=loop=24:size=1:start=0,setsar=" + ASar + " " + Codec +
                                     " -output_ts_offset " + std::to_string(AOffset) + " -f mpegts {out}",
                                 ".ts");
}

// The two parts one after the other, as cat joins recordings.
std::string ShapeJoinedClip(const std::string& AFirst, const std::string& ASecond) {
  return vantrel::test::MadeOnce("cat '" + AFirst + "' '" + ASecond + "' > {out}", ".ts");
}

// ffmpeg's pictures of one part converted alone into a FW x FH frame at 25 a second,
// losslessly: ACrop (a crop filter, or empty) first, then scaled by the part's own
// display aspect to fit the frame and padded black around it (bars of odd heights too).
std::string ShapePartReference(const std::string& APart, const std::string& ACrop, const std::string& FW,
                          const std::string& FH) {
  const std::string Frame = "(" + FW + "/" + FH + ")";
  const std::string Fit = "scale=w='if(gt(dar," + Frame + ")," + FW + ",2*trunc(" + FH + "*dar/2))':h='if(gt(dar," +
                          Frame + "),2*trunc(" + FW + "/dar/2)," + FH + ")',setsar=1,format=rgb24,pad=" + FW + ":" + FH +
                          ":(ow-iw)/2:(oh-ih)/2:black,format=yuv420p";
  return vantrel::test::MadeOnce("ffmpeg -nostdin -loglevel error -y -i '" + APart + "' -vf \"" +
                                     (ACrop.empty() ? "" : ACrop + ",") + Fit + "\" -r 25 -c:v ffv1 -an {out}",
                                 ".nut");
}

// ffmpeg's average PSNR (dB) of File's pictures from AStart seconds for ALength seconds
// against Reference's from ARefStart; -1 when ffmpeg gives none.
double ShapePartPsnr(const std::string& File, double AStart, const std::string& Reference, double ARefStart,
                double ALength) {
  const auto Trim = [&](double From) {
    return "trim=start=" + std::to_string(From) + ":duration=" + std::to_string(ALength) + ",setpts=PTS-STARTPTS";
  };
  const std::string Out = vantrel::apptest::ConversionShell(
      "ffmpeg -nostdin -hide_banner -i '" + File + "' -i '" + Reference + "' -lavfi '[0:v]" + Trim(AStart) +
      "[o];[1:v]" + Trim(ARefStart) + "[r];[o][r]psnr=shortest=1' -f null - 2>&1");
  const size_t At = Out.rfind("average:");
  return At == std::string::npos ? -1 : std::strtod(Out.c_str() + At + 8, nullptr);
}

struct TPartShapeCase {
  const char* Name;
  const char* Codec;  // of both parts: "h264" or "mpeg2"
  const char* FirstSize;
  const char* FirstSar;
  const char* SecondSize;
  const char* SecondSar;
  // A crop of the first part's pixels (left, top, width, height; none when Width is 0),
  // and the same region of each part as a crop filter of its own size.
  Integer Left, Top, Width, Height;
  const char* RegionCrop;
};

void PrintTo(const TPartShapeCase& C, std::ostream* Os) { *Os << C.Name; }

const TPartShapeCase PartShapeCases[] = {
    {"SdWideThenHd", "h264", "720x576", "64/45", "1920x1080", "1", 0, 0, 0, 0, ""},
    {"HdThenSdWide", "h264", "1920x1080", "1", "720x576", "64/45", 0, 0, 0, 0, ""},
    {"Mpeg2WideNarrows", "mpeg2", "720x576", "64/45", "544x576", "32/17", 0, 0, 0, 0, ""},
    {"SdFourThreeThenWide", "h264", "720x576", "16/15", "720x576", "64/45", 0, 0, 0, 0, ""},
    // The middle three quarters of a picture that grows to twice its size.
    {"CropOfAGrowingPicture", "h264", "640x480", "1", "1280x960", "1", 80, 60, 480, 360, "crop=iw*3/4:ih*3/4:iw/8:ih/8"},
};

// The catalogue's formats the job converts into.
const char* const PartShapeFormats[] = {"MP4 H.264/AAC", "AVI Xvid/MP3", "MPG MPEG-1/MP2"};

class ConversionPartShape : public vantrel::apptest::ConversionJobTest,
                            public testing::WithParamInterface<TPartShapeCase> {
 protected:
  TOwned<vantrel::media::TFFDecoder> Probe;

  void SetUp() override {
    ConversionJobTest::SetUp();
    if (HasFatalFailure()) return;
    Probe = CreateOwned<vantrel::media::TFFDecoder>(nullptr);
    TMainUnitState Catalogue;
    LoadCatalogue(Catalogue, vantrel::test::BinDir() + "/video-converter-profiles");
    ASSERT_TRUE(Catalogue.ErrorReports.empty());
    std::vector<TFormat> Formats;
    for (const char* Title : PartShapeFormats)
      for (const TFormat& F : Catalogue.AllFormats)
        if (F.Title == Title) Formats.push_back(F);
    ASSERT_EQ(Formats.size(), std::size(PartShapeFormats));
    State.Profiles.push_back({"Profile", "id", "icon", Formats});
  }
  void TearDown() override {
    Probe.reset();
    ConversionJobTest::TearDown();
  }
};

}  // namespace

// The first part runs from 0 s to 1 s of the output, the second from 1 s to 2 s: each is
// measured over 0.6 s from 0.2 s into it, against that part converted alone by ffmpeg.
TEST_P(ConversionPartShape, EveryPartComesOutAsItsOwnConversion) {
  const TPartShapeCase& C = GetParam();
  const std::string First = ShapePartClip(C.Codec, C.FirstSize, C.FirstSar, 0);
  const std::string Second = ShapePartClip(C.Codec, C.SecondSize, C.SecondSar, 1);
  ASSERT_FALSE(First.empty() || Second.empty());
  const std::string Source = ShapeJoinedClip(First, Second);
  ASSERT_FALSE(Source.empty());

  for (Integer I = 0; I < static_cast<Integer>(std::size(PartShapeFormats)); ++I) {
    State.CurrentFormatInd = I;
    ASSERT_TRUE(AddMediaFile(State, *Probe, Source, *this)) << Source;
    TVideoFile& E = State.VideoFiles.back();
    E.DestinationTitle = "part-shape-" + std::to_string(I);
    if (C.Width > 0) {
      // As "Apply" of the "Edit" dialog stores a crop rectangle.
      E.CropLeft = C.Left;
      E.CropTop = C.Top;
      E.CropRight = E.SourceWidth - C.Width - C.Left;
      E.CropBottom = E.SourceHeight - C.Height - C.Top;
    }
  }
  Run();
  ASSERT_TRUE(State.ErrorReports.empty()) << State.ErrorReports[0].Text;

  for (size_t I = 0; I < std::size(PartShapeFormats); ++I) {
    const TFormat& F = State.Profiles[0].Formats[I];
    SCOPED_TRACE(F.Title);
    const std::string Output = Out.File("part-shape-" + std::to_string(I) + F.FormatExt);
    const double Parts[] = {
        ShapePartPsnr(Output, 0.2, ShapePartReference(First, C.RegionCrop, F.Width, F.Height), 0.2, 0.6),
        ShapePartPsnr(Output, 1.2, ShapePartReference(Second, C.RegionCrop, F.Width, F.Height), 0.2, 0.6)};
    std::printf("%s into %s: first part %.1f dB, second part %.1f dB\n", C.Name, F.Title.c_str(), Parts[0], Parts[1]);
    EXPECT_GE(Parts[0], 30) << "first part";
    EXPECT_GE(Parts[1], 30) << "second part";
  }
}

INSTANTIATE_TEST_SUITE_P(, ConversionPartShape, testing::ValuesIn(PartShapeCases),
                         [](const testing::TestParamInfo<TPartShapeCase>& I) { return std::string(I.param.Name); });

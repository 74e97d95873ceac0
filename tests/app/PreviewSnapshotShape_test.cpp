// Snapshots of pictures whose stored samples are not square, and of a turned phone picture:
// the JPEG and the BMP have the shape the preview shows, and the BMP is FFmpeg's own
// picture scaled to that shape.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/main.h"
#include "media/FFPlay.h"
#include "platform/rtl/FileUtils.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Jpeg.h"
#include "tests/app/PreviewFixture.h"
#include "tests/support/MadeOnce.h"
#include "tests/support/TempDir.h"
#include "tests/support/TranscodeProbe.h"

using namespace vantrel::app;
using vantrel::apptest::StubEntry;

namespace {

const std::string Ffmpeg = "ffmpeg -nostdin -loglevel error -y ";

// 2 s of one still picture at 25 pictures/s: every picture is the same.
std::string StillSource(const std::string& ASize) {
  return Ffmpeg + "-f lavfi -i testsrc2=size=" + ASize +
         ":rate=25:duration=0.04 -vf loop=loop=49:size=1:start=0,setpts=N/25/TB -r 25 ";
}

std::string DvdClip(const std::string& AAspect) {
  return vantrel::test::MadeOnce(
      StillSource("720x576") + "-c:v mpeg2video -q:v 2 -aspect " + AAspect + " -f vob {out}", ".vob");
}

// Stored 320x240 on its side: it is seen 240 wide and 320 high.
std::string TurnedPhoneClip() {
  const std::string Stored =
      vantrel::test::MadeOnce(StillSource("320x240") + "-c:v libx264 -pix_fmt yuv420p {out}", ".mp4");
  if (Stored.empty()) return Stored;
  return vantrel::test::MadeOnce(Ffmpeg + "-i '" + Stored + "' -c copy -metadata:s:v:0 rotate=90 {out}", ".mp4");
}

struct SnapshotShapeCase {
  const char* Name;
  std::string (*Clip)();
  Integer StoredWidth, StoredHeight;  // the picture as the player holds it
  Integer ShownWidth, ShownHeight;    // as it is seen
};

void PrintTo(const SnapshotShapeCase& C, std::ostream* Os) { *Os << C.Name; }

// A bitmap's pixels, row by row, three bytes each.
std::vector<unsigned char> PixelBytes(TBitmap& ABitmap) {
  ABitmap.SetPixelFormat(pf24bit);
  std::vector<unsigned char> Bytes;
  for (Integer R = 0; R < ABitmap.Height(); ++R) {
    const auto* Row = static_cast<const unsigned char*>(ABitmap.ScanLine(R));
    Bytes.insert(Bytes.end(), Row, Row + ABitmap.Width() * 3);
  }
  return Bytes;
}

class PreviewSnapshotShape : public vantrel::apptest::PreviewWindowTest,
                             public testing::WithParamInterface<SnapshotShapeCase> {};

}  // namespace

TEST_P(PreviewSnapshotShape, TheSnapshotHasTheShapeShownAndTheFrameKeepsItsSize) {
  const SnapshotShapeCase& Case = GetParam();
  const std::string Clip = Case.Clip();
  ASSERT_FALSE(Clip.empty());
  const std::string Reference = vantrel::test::MadeOnce(
      Ffmpeg + "-i '" + Clip + "' -vf scale=" + std::to_string(Case.ShownWidth) + ":" +
          std::to_string(Case.ShownHeight) + " -frames:v 1 -pix_fmt bgr24 {out}",
      ".bmp");
  ASSERT_FALSE(Reference.empty());
  Files.Entries = {StubEntry{Clip, "shot"}};
  Files.Row = 1;
  vantrel::test::TTempDir Shots;
  MainUnit().SnapshotFolder = Shots.Path();

  Main->PlayButtonClick(nullptr);
  // A picture on screen (before the first one the player gives a black one).
  ASSERT_TRUE(PumpUntil([&] {
    Int64 Shown = -1;
    Main->DODodeve->CurrentFrame(Shown);
    return Main->PreviewPlayState == vantrel::media::psPlay && Shown >= 0;
  }));
  Main->PauseButtonClick(nullptr);
  ASSERT_TRUE(PumpUntil([&] { return Main->PreviewPlayState == vantrel::media::psPause; }));
  Main->spSkinMenuButton1Click(nullptr);
  Main->BMP1Click(nullptr);
  Main->spSkinMenuButton1Click(nullptr);
  EXPECT_TRUE(Files.Messages.empty());

  // The player's own picture keeps the size the crop fields and the hooks count in.
  EXPECT_EQ(Main->DODodeve->CurrentFrame()->Width(), Case.StoredWidth);
  EXPECT_EQ(Main->DODodeve->CurrentFrame()->Height(), Case.StoredHeight);

  TJPEGImage Jpeg;
  Jpeg.LoadFromFile(Shots.File("shot_1.jpg"));
  EXPECT_EQ(Jpeg.Width(), Case.ShownWidth);
  EXPECT_EQ(Jpeg.Height(), Case.ShownHeight);

  TBitmap Shot, Expected;
  Shot.LoadFromFile(Shots.File("shot_1.bmp"));
  Expected.LoadFromFile(Reference);
  ASSERT_EQ(Shot.Width(), Case.ShownWidth);
  ASSERT_EQ(Shot.Height(), Case.ShownHeight);
  ASSERT_EQ(Expected.Width(), Case.ShownWidth);
  ASSERT_EQ(Expected.Height(), Case.ShownHeight);
  EXPECT_GE(vantrel::test::TranscodePSNR(PixelBytes(Shot), PixelBytes(Expected)), 35.0);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, PreviewSnapshotShape,
    testing::Values(SnapshotShapeCase{"Dvd16x9", [] { return DvdClip("16:9"); }, 720, 576, 1024, 576},
                    SnapshotShapeCase{"Dvd4x3", [] { return DvdClip("4:3"); }, 720, 576, 768, 576},
                    SnapshotShapeCase{"TurnedPhone", TurnedPhoneClip, 240, 320, 240, 320}),
    [](const testing::TestParamInfo<SnapshotShapeCase>& Info) { return std::string(Info.param.Name); });

// A crop typed in the "Edit" dialog on a recording whose picture grows part-way (640 x 480,
// then 1280 x 960; cat of two MPEG-TS parts whose times run on), converted with the convert
// button into "MP4 H.264/AAC": both parts come out cut to the region the user chose, as
// ffmpeg cuts and fits each part alone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/app/x11/X11EditDialog.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/MadeOnce.h"

namespace {

using namespace vantrel::x11apptest;

// The main window's convert button, and OK of the "Edit" dialog.
constexpr int GrowConvertX = 659 + 45, GrowConvertY = 345 + 45;
constexpr int GrowOkX = 508 + 42;

// One part: red, a lime band an eighth of the picture wide from a sixteenth in, a blue one
// from three quarters in, a yellow one an eighth high from a sixteenth down; one second
// at 25 pictures a second, H.264 in MPEG-TS with times from AOffset seconds on.
std::string GrowPart(const std::string& ASize, int AOffset) {
  return vantrel::test::MadeOnce(
      "ffmpeg -nostdin -v error -y -f lavfi -i color=c=red:s=" + ASize +
          ":r=25:d=1 -vf 'drawbox=x=iw/16:y=0:w=iw/8:h=ih:c=lime:t=fill,drawbox=x=iw*3/4:y=0:w=iw/8:h=ih:c=blue:t=fill,"
          "drawbox=x=0:y=ih/16:w=iw:h=ih/8:c=yellow:t=fill,format=yuv420p' -c:v libx264 -preset ultrafast -crf 10 "
          "-output_ts_offset " + std::to_string(AOffset) + " -f mpegts {out}",
      ".ts");
}

// ffmpeg's pictures of one part cut to its middle three quarters, fitted into 1280 x 720
// (4:3 at the full height: 960 wide, bars of 160 at the sides), losslessly.
std::string GrowReference(const std::string& APart) {
  return vantrel::test::MadeOnce("ffmpeg -nostdin -v error -y -i '" + APart +
                                     "' -vf 'crop=iw*3/4:ih*3/4:iw/8:ih/8,scale=960:720,setsar=1,"
                                     "pad=1280:720:160:0:black' -r 25 -c:v ffv1 {out}",
                                 ".nut");
}

// ffmpeg's average PSNR (dB) of File's pictures from AStart seconds for 0.6 s against
// Reference's from 0.2 s; -1 when ffmpeg gives none.
double GrowPsnr(const std::string& File, const char* AStart, const std::string& Reference) {
  const std::string Out = vantrel::test::CommandOutput(
      "ffmpeg -nostdin -hide_banner -i '" + File + "' -i '" + Reference + "' -lavfi '[0:v]trim=start=" + AStart +
      ":duration=0.6,setpts=PTS-STARTPTS[o];[1:v]trim=start=0.2:duration=0.6,setpts=PTS-STARTPTS[r];"
      "[o][r]psnr=shortest=1' -f null - 2>&1");
  const size_t At = Out.rfind("average:");
  return At == std::string::npos ? -1 : std::strtod(Out.c_str() + At + 8, nullptr);
}

class UserEditCropGrowing : public EditDialogTest {};

}  // namespace

TEST_F(UserEditCropGrowing, ACropTypedInEditCutsTheSameRegionOfTheGrownPart) {
  const std::string First = GrowPart("640x480", 0), Second = GrowPart("1280x960", 1);
  ASSERT_FALSE(First.empty() || Second.empty());
  const std::string Joined = vantrel::test::MadeOnce("cat '" + First + "' '" + Second + "' > {out}", ".ts");
  ASSERT_FALSE(Joined.empty());
  const std::string Source = Program->Home().File("growing.ts");
  std::error_code Error;
  ASSERT_TRUE(std::filesystem::copy_file(Joined, Source, Error)) << Error.message();
  ASSERT_TRUE(AddThroughOpenDialog(Dpy, Main, Source));
  ClickMain(EditRowX, EditRowY);
  OpenEdit();
  ASSERT_FALSE(HasFatalFailure());

  // The middle three quarters of the 640 x 480 picture.
  TypeField(EditLeftField, "80");
  TypeField(EditTopField, "60");
  TypeField(EditWidthField, "480");
  TypeField(EditHeightField, "360");
  ASSERT_FALSE(HasFatalFailure());
  const struct {
    int Field;
    const char* Shows;
  } Fields[] = {{EditLeftField, "80"}, {EditTopField, "60"}, {EditWidthField, "480"}, {EditHeightField, "360"}};
  for (const auto& F : Fields) ASSERT_EQ(FieldText(F.Field), F.Shows) << "field " << F.Field;
  Click(GrowOkX, EditActionY);
  ASSERT_TRUE(WaitForUnmap(Dpy, Edit, 20)) << "OK left the dialog up";

  const Window Progress = ClickMainForWindow(GrowConvertX, GrowConvertY, "Conversion");
  ASSERT_NE(Progress, 0u) << "the convert button started no conversion";
  ASSERT_TRUE(WaitForJobEnd(Dpy, Main, Progress, 150)) << "the conversion did not end within 150 s";
  const std::string Output = Program->Home().File("Documents/Quillmoor/Vantrel/Output/growing.mp4");
  ASSERT_TRUE(std::filesystem::exists(Output)) << "no output";

  // Each part from 0.2 s into it, against that part cut and fitted by ffmpeg.
  const double Before = GrowPsnr(Output, "0.2", GrowReference(First));
  const double After = GrowPsnr(Output, "1.2", GrowReference(Second));
  EXPECT_GE(Before, 30) << "the first part is not the region typed";
  EXPECT_GE(After, 30) << "the grown part is not cut to the region typed (first part: " << Before << " dB)";
}

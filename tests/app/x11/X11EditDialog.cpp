#include "tests/app/x11/X11EditDialog.h"
#include "tests/support/MadeOnce.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace vantrel::x11apptest {

TEditInk EditInkOf(uint32_t P) {
  const int R = static_cast<int>((P >> 16) & 0xFF), G = static_cast<int>((P >> 8) & 0xFF),
            B = static_cast<int>(P & 0xFF);
  if (R < 40 && G < 40 && B < 40) return eiBlack;
  if (R > 220 && G > 220 && B > 220) return eiWhite;
  if (R > 170 && G < 90 && B < 90) return eiRed;
  if (G > 150 && R < 90 && B < 90) return eiGreen;
  if (B > 170 && R < 90 && G < 90) return eiBlue;
  if (R > 170 && G > 170 && B < 90) return eiYellow;
  return eiOther;
}

std::string BandedClipArguments(int AWidth, int AHeight, const std::string& ASar, int ASeconds,
                                const std::vector<TClipBand>& ABands) {
  std::string Filters;
  for (const TClipBand& B : ABands)
    Filters += "drawbox=x=" + std::to_string(B.X) + ":y=0:w=" + std::to_string(B.Width) +
               ":h=ih:c=" + B.Colour + ":t=fill,";
  return "-f lavfi -i color=c=red:s=" + std::to_string(AWidth) + "x" + std::to_string(AHeight) +
         ":r=25:d=" + std::to_string(ASeconds) + " -vf '" + Filters + "setsar=" + ASar +
         ",format=yuv420p' -c:v libx264 -preset ultrafast -crf 10";
}

std::string TClipStore::Clip(const std::string& AName, const std::string& AArguments) {
  const auto Made = FMade.find(AArguments);
  if (Made != FMade.end()) return Made->second;
  // A folder a clip: clips of one name made from other arguments stay apart.
  const std::string Folder = FFolder.File(std::to_string(FMade.size()));
  const std::string Path = Folder + "/" + AName;
  const std::string Cmd = "ffmpeg -nostdin -v error -y " + AArguments + " {out}";
  std::error_code Error;
  std::filesystem::create_directories(Folder, Error);
  if (Error || !vantrel::test::MadeOnceAs(Cmd, Path)) {
    ADD_FAILURE() << Cmd;
    return "";
  }
  FMade[AArguments] = Path;
  return Path;
}

std::unique_ptr<TClipStore> EditDialogTest::FClips;

void EditDialogTest::SetUpTestSuite() { FClips = std::make_unique<TClipStore>(); }

void EditDialogTest::TearDownTestSuite() { FClips.reset(); }

void EditDialogTest::AddAndSelect(const std::string& AName, const std::string& AArguments) {
  const std::string Path = FClips->Clip(AName, AArguments);
  ASSERT_FALSE(Path.empty());
  ASSERT_TRUE(AddThroughOpenDialog(Dpy, Main, Path));
  ClickMain(EditRowX, EditRowY + EditRowHeight * Clips++);
}

void EditDialogTest::OpenEdit() {
  ClickMain(EditButtonX, EditButtonY);
  Edit = WaitForWindow(Dpy, "Edit", 20);
  ASSERT_NE(Edit, 0u) << "\"Edit\" opened no dialog";
  WaitForPaintedCaption(Dpy, Edit, 4);
  // The frame's sizes give the client area's corner once the window has its size.
  auto Place = [&] {
    const TClientOrigin O = ClientOrigin(Dpy, Edit, EditClientWidth, EditClientHeight);
    EX = O.Border;
    EY = O.Top;
  };
  ASSERT_TRUE(WaitUntil(
      [&] {
        Place();
        const TCapture C = Capture();
        return PictureInk(InkIn(C, EditOutX + EditBoxW / 2, EditOutY + EditBoxH / 2)) &&
               PictureInk(InkIn(C, EditSrcX + EditBoxW / 2, EditSrcY + EditBoxH / 2));
      },
      30))
      << "the previews show no picture";
  // Exactly: where the source preview's black panel (the band beside or above the
  // picture) has its top-left corner. On a busy machine the window may still be settling
  // into its place, so the corner is looked for again (frame read anew) for a while.
  int FoundDX = 0, FoundDY = 0;
  TCapture C;
  auto FindCorner = [&] {
    Place();
    C = Capture();
    return FindDarkCorner(C, EX + EditSrcX, EY + EditSrcY, 6, [](uint32_t P) { return EditInkOf(P) == eiBlack; },
                          FoundDX, FoundDY);
  };
  if (!WaitUntil(FindCorner, 10)) {
    SaveCapture(C, testing::TempDir() + "x11-edit-no-corner.png");
    FAIL() << "the source preview's corner is not where the dialog's frame puts it";
  }
  EX += FoundDX;
  EY += FoundDY;
  // The previews' pictures come from the players' own threads, the controls from the
  // dialog's painting, which on a busy machine comes later: a user takes a bar's thumb
  // once it shows (a press before that finds no thumb). The brightness bar's thumb, a
  // blue ring, somewhere on its row.
  const auto ThumbShows = [&] {
    const TCapture Now = Capture();
    for (int X = EditBarLeft; X < EditBarLeft + EditBarWidth; ++X) {
      const uint32_t P = Now.At(EX + X, EY + EditBrightnessY);
      if ((P & 0xFF) > 200 && ((P >> 16) & 0xFF) < 100 && ((P >> 8) & 0xFF) < 150) return true;
    }
    return false;
  };
  if (!WaitUntil(ThumbShows, 30)) {
    SaveCapture(Capture(), testing::TempDir() + "x11-edit-no-thumb.png");
    FAIL() << "the dialog's brightness bar shows no thumb";
  }
}

void EditDialogTest::TypeField(int AField, const std::string& AText) {
  DoubleClickAt(Dpy, Edit, EX + EditFieldX[AField], EY + EditFieldY[AField]);
  ASSERT_TRUE(WaitForFocus(Dpy, Edit, 10)) << "the dialog never took the keyboard focus";
  PressKeys(Dpy, "ctrl+a");
  ASSERT_TRUE(TypeText(Dpy, AText));
  PressKeys(Dpy, "Tab");
}

std::string EditDialogTest::FieldText(int AField) {
  return CopiedFieldText(Dpy, Edit, EX + EditFieldX[AField], EY + EditFieldY[AField]);
}

void EditDialogTest::Save(const std::string& AName) {
  SaveCapture(CaptureScreen(Dpy), testing::TempDir() + AName);
}

bool EditDialogTest::ShowsPauseDown(const TCapture& C) const {
  auto Light = [&](int X) {
    const uint32_t P = C.At(EX + X, EY + EditPlayerY - 9);
    return ((P >> 16) & 0xFF) + ((P >> 8) & 0xFF) + (P & 0xFF);
  };
  return Light(EditPauseX - 10) + 15 <= Light(EditPlayX - 10);
}

bool EditDialogTest::ShowsClipEnd(const TCapture& C) const {
  if (!ShowsPauseDown(C)) return false;
  for (int X = EditThumbEndX; X <= EditThumbEndX + EditThumbEndReach; ++X) {
    const uint32_t P = C.At(EX + X, EY + EditThumbY);
    if ((P & 0xFF) > 200 && ((P >> 16) & 0xFF) < 90 && ((P >> 8) & 0xFF) < 150) return true;
  }
  return false;
}

bool EditDialogTest::WaitForClipEnd(double ASeconds) {
  if (!WaitUntil([&] { return ShowsClipEnd(Capture()); }, ASeconds)) {
    Save("x11-edit-no-end.png");
    return false;
  }
  SteadyCapture(Dpy, Edit, EX + EditOutX, EY + EditOutY, EditBoxW, EditBoxH);
  return true;
}

}  // namespace vantrel::x11apptest

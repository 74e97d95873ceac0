// The program started from a folder whose skin is damaged, as a user's broken install or
// cut download leaves it: a picture that does not decode, a value of skin.ini that is no
// number, a skin.ini cut short, a picture name thousands of characters long. Each gives one
// box, on the screen, that names the file and what is wrong with it, and the program then
// ends with status 1 having made nothing; a skin.ini cut after its list of controls starts a
// whole working window whose controls without a description draw their plain look. A
// missing or damaged format catalogue is met the same way; an unreadable settings file is
// named in one box, and the whole window follows.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/app/x11/X11ProgramRun.h"
#include "tests/support/ProbeFixtures.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPaths.h"

namespace {

using namespace vantrel::x11apptest;
namespace fs = std::filesystem;

// A program folder of the test's own: the built program (linked, or copied where it cannot
// be), its catalogue and a copy of its skin that a case then damages.
std::string MakeProgramFolder(const vantrel::test::TTempDir& Scratch) {
  const std::string Folder = Scratch.File("program") + "/";
  const std::string Bin = vantrel::test::BinDir() + "/";
  fs::create_directories(Folder);
  for (const char* Sub : {"skin-laconic", "video-converter-profiles"})
    fs::copy(Bin + Sub, Folder + Sub, fs::copy_options::recursive);
  std::error_code Linked;
  fs::create_hard_link(Bin + "vantrel", Folder + "vantrel", Linked);
  if (Linked) fs::copy_file(Bin + "vantrel", Folder + "vantrel");
  return Folder;
}

std::string SkinFile(const std::string& Program, const std::string& Name) {
  return Program + "skin-laconic/" + Name;
}

// Keeps the first half of a file, as a download cut short does.
void CutInHalf(const std::string& File) {
  const std::string Bytes = vantrel::test::ReadFileBytes(File);
  vantrel::test::WriteFileBytes(File, Bytes.substr(0, Bytes.size() / 2));
}

// skin.ini with the first line that starts with Key replaced by Line.
void ReplaceIniLine(const std::string& Program, const std::string& Key, const std::string& Line) {
  const std::string File = SkinFile(Program, "skin.ini");
  std::string Text = vantrel::test::ReadFileBytes(File);
  size_t At = Text.find("\n" + Key);
  ASSERT_NE(At, std::string::npos) << Key;
  ++At;
  const size_t End = Text.find('\n', At);
  Text.replace(At, End - At, Line);
  vantrel::test::WriteFileBytes(File, Text);
}

struct TDamage {
  const char* Name;
  std::function<void(const std::string& Program)> Damage;
  // The file the message must name (under the skin folder), and what it must say of it.
  std::string File;
  std::string What;
};

std::string LongName() { return std::string(5000, 'p') + ".bmp"; }

const TDamage Damages[] = {
    {"TruncatedFramePicture", [](const std::string& P) { CutInHalf(SkinFile(P, "frame.bmp")); }, "frame.bmp",
     "Bitmap image is not valid"},
    {"TruncatedListedPicture", [](const std::string& P) { CutInHalf(SkinFile(P, "controls.bmp")); },
     "controls.bmp", "Bitmap image is not valid"},
    {"GarbageButtonPng",
     [](const std::string& P) { vantrel::test::WriteFileBytes(SkinFile(P, "convert.png"), std::string(3000, '#')); },
     "convert.png", "PNG"},
    {"TruncatedButtonPng", [](const std::string& P) { CutInHalf(SkinFile(P, "open.png")); }, "open.png", "PNG"},
    {"GarbageGettingStartedPicture",
     [](const std::string& P) {
       vantrel::test::WriteFileBytes(SkinFile(P, "gettingstarted.bmp"), "BM" + std::string(500, '\x7f'));
     },
     "gettingstarted.bmp", "Bitmap image is not valid"},
    {"LettersForANumber",
     [](const std::string& P) { ReplaceIniLine(P, "clientrect=", "clientrect=10,20,thirty,40"); }, "skin.ini",
     "[FORMINFO] clientrect: "},
    {"SkinIniCutBeforeItsControls",
     [](const std::string& P) {
       const std::string File = SkinFile(P, "skin.ini");
       const std::string Text = vantrel::test::ReadFileBytes(File);
       vantrel::test::WriteFileBytes(File, Text.substr(0, Text.find("[SKINCONTROLS]")));
     },
     "skin.ini", "not a complete skin description"},
    {"FiveThousandCharacterPictureName",
     [](const std::string& P) { ReplaceIniLine(P, "picture=", "picture=" + LongName()); }, "ppppppppp",
     "File name too long"},
};

// Starts the program of Folder on the desktop of Dpy, whose start fails: one box, on the
// screen, names File and says What; Return ends the program with status 1, having made
// nothing.
void ExpectOneBoxThenStatusOne(Display* Dpy, const std::string& Folder, const std::string& File,
                               const std::string& What, const std::string& CaptureName) {
  vantrel::test::TTempDir Scratch;
  const std::string Errors = Scratch.File("stderr");
  TProgramRun Program({}, Folder + "vantrel", Errors);
  ASSERT_TRUE(Program.Started());

  // The box: titled like the program, whole on the screen.
  const Window Box = WaitForWindow(Dpy, "Vantrel", 60);
  ASSERT_NE(Box, 0u) << "no box came";
  ASSERT_GE(WaitForPaintedCaption(Dpy, Box, 2), 2u);
  const TCapture Screen = CaptureScreen(Dpy);
  SaveCapture(Screen, testing::TempDir() + CaptureName + ".png");
  const TWindowSize Size = WindowSize(Dpy, Box);
  const auto [X, Y] = RootOrigin(Dpy, Box);
  EXPECT_GE(X, 0);
  EXPECT_GE(Y, 0);
  EXPECT_LE(X + Size.Width, Screen.Width) << "the box is wider than the screen";
  EXPECT_LE(Y + Size.Height, Screen.Height);
  EXPECT_LT(Size.Width, 792) << "the main window showed instead of a box";

  // The user reads it and presses Return: the program ends, having made nothing.
  ClickAt(Dpy, Box, 12, Size.Height / 3);
  ASSERT_TRUE(WaitForFocus(Dpy, Box, 10));
  PressKeys(Dpy, "Return");
  EXPECT_EQ(Program.WaitExit(30), 1);
  EXPECT_TRUE(WaitForUnmap(Dpy, Box, 5));
  EXPECT_FALSE(fs::exists(Program.Home().File("Documents/Quillmoor")));

  // What the box said, as the program wrote it on its standard error.
  const std::string Said = vantrel::test::ReadFileBytes(Errors);
  EXPECT_NE(Said.find(File), std::string::npos) << Said.substr(0, 600);
  EXPECT_NE(Said.find(What), std::string::npos) << Said.substr(0, 600);
}

class UserDamagedSkin : public DesktopTest, public testing::WithParamInterface<TDamage> {};

TEST_P(UserDamagedSkin, OneBoxNamesTheFileThenTheProgramEndsWithStatusOne) {
  const TDamage& D = GetParam();
  vantrel::test::TTempDir Scratch;
  const std::string Folder = MakeProgramFolder(Scratch);
  D.Damage(Folder);
  ExpectOneBoxThenStatusOne(Dpy, Folder, SkinFile(Folder, D.File), D.What, std::string("x11-damaged-skin-") + D.Name);
}

INSTANTIATE_TEST_SUITE_P(Cases, UserDamagedSkin, testing::ValuesIn(Damages),
                         [](const testing::TestParamInfo<TDamage>& I) { return std::string(I.param.Name); });

// The format catalogue missing or damaged, as a cut download or a careless clean-up leaves
// it: the same one box naming the file, and status 1; a converter with nothing to convert
// to does not start.
struct TCatalogueDamage {
  const char* Name;
  std::function<void(const std::string& Catalogue)> Damage;
  std::string File;  // under the catalogue folder
  std::string What;
};

// Writes Text as a catalogue file stores it: every byte inverted.
void WriteCatalogueFile(const std::string& File, std::string Text) {
  for (char& C : Text) C = static_cast<char>(255 - static_cast<unsigned char>(C));
  vantrel::test::WriteFileBytes(File, Text);
}

const TCatalogueDamage CatalogueDamages[] = {
    {"NoFormatFile", [](const std::string& C) { fs::remove(C + "Formats.dat"); }, "Formats.dat", "No such file"},
    {"EmptyFormatFile", [](const std::string& C) { vantrel::test::WriteFileBytes(C + "Formats.dat", ""); },
     "Formats.dat", "is empty"},
    {"FormatFileOfItsFrameOnly",
     [](const std::string& C) {
       WriteCatalogueFile(C + "Formats.dat", "<?xml?>\r\n<formats>\r\n<list>\r\n</list>\r\n</formats>\r\n\r\n");
     },
     "Formats.dat", "holds no formats"},
    {"IconThatIsNoPicture",
     [](const std::string& C) { vantrel::test::WriteFileBytes(C + "Icons/menuall.bmp", "BM" + std::string(300, '~')); },
     "Icons/menuall.bmp", "Bitmap image is not valid"},
};

class UserDamagedCatalogue : public DesktopTest, public testing::WithParamInterface<TCatalogueDamage> {};

TEST_P(UserDamagedCatalogue, OneBoxNamesTheFileThenTheProgramEndsWithStatusOne) {
  const TCatalogueDamage& D = GetParam();
  vantrel::test::TTempDir Scratch;
  const std::string Folder = MakeProgramFolder(Scratch);
  const std::string Catalogue = Folder + "video-converter-profiles/";
  D.Damage(Catalogue);
  ExpectOneBoxThenStatusOne(Dpy, Folder, Catalogue + D.File, D.What, std::string("x11-damaged-catalogue-") + D.Name);
}

INSTANTIATE_TEST_SUITE_P(Cases, UserDamagedCatalogue, testing::ValuesIn(CatalogueDamages),
                         [](const testing::TestParamInfo<TCatalogueDamage>& I) { return std::string(I.param.Name); });

// A settings file the program cannot read (a number saved as text, as a hand edit leaves
// it): one box names the file; once the user has read it, the whole window comes with the
// first settings and adds a file; closing it leaves the settings file as it was.
class UserUnreadableSettings : public DesktopTest {};

TEST_F(UserUnreadableSettings, OneBoxNamesTheFileThenTheWindowWorksAndTheFileStaysAsItWas) {
  vantrel::test::TTempDir Scratch;
  const std::string Config = Scratch.File("config");
  const std::string Settings = Config + "/vantrel/registry.ini";
  fs::create_directories(Config + "/vantrel");
  const std::string Saved =
      "[HKEY_CURRENT_USER\\Software\\Quillmoor\\Vantrel]\n"
      "OutputPath=sz:" + Scratch.File("elsewhere") + "\n"
      "recentformatind=sz:three\n";
  vantrel::test::WriteFileBytes(Settings, Saved);
  const std::string Errors = Scratch.File("stderr");
  TProgramRun Program({{}, {"XDG_CONFIG_HOME=" + Config}}, "", Errors);
  ASSERT_TRUE(Program.Started());

  const Window Box = WaitForWindow(Dpy, "Vantrel", 60);
  ASSERT_NE(Box, 0u) << "no box came";
  ASSERT_GE(WaitForPaintedCaption(Dpy, Box, 2), 2u);
  SaveCapture(CaptureScreen(Dpy), testing::TempDir() + "x11-unreadable-settings-box.png");
  EXPECT_LT(WindowSize(Dpy, Box).Width, 792) << "the main window showed instead of a box";
  ASSERT_TRUE(AcknowledgeBox(Dpy, Box));

  // The whole window, as on a first start.
  Window Main = 0;
  ASSERT_TRUE(WaitUntil(
      [&] {
        Main = FindWindow(Dpy, "Vantrel");
        return Main != 0 && WindowSize(Dpy, Main).Width >= 792;
      },
      60))
      << "no main window after the box";
  ASSERT_GE(WaitForPaintedCaption(Dpy, Main, 4), 4u);
  const std::string Clip = Program.Home().File("clip.mp4");
  vantrel::test::CopyMediaFile(vantrel::test::FixturePath("v.mp4"), Clip);
  EXPECT_TRUE(AddThroughOpenDialog(Dpy, Main, Clip));
  SaveCapture(CaptureWindow(Dpy, Main), testing::TempDir() + "x11-unreadable-settings-window.png");
  AskToClose(Dpy, Main);
  EXPECT_EQ(Program.WaitExit(30), 0);

  const std::string Said = vantrel::test::ReadFileBytes(Errors);
  EXPECT_NE(Said.find(Settings), std::string::npos) << Said.substr(0, 600);
  EXPECT_NE(Said.find("recentformatind"), std::string::npos) << Said.substr(0, 600);
  EXPECT_TRUE(fs::is_directory(Program.Home().File("Documents/Quillmoor/Vantrel/Output")));
  EXPECT_FALSE(fs::exists(Scratch.File("elsewhere")));
  EXPECT_EQ(vantrel::test::ReadFileBytes(Settings), Saved);
}

// A skin.ini cut in half: its list of controls is whole, the sections of the later ones are
// gone. The program starts as it does with the whole skin; the output folder's field, whose
// description is cut off, shows its frame and the folder.
class UserCutSkinIni : public UserLevelTest {
 protected:
  UserCutSkinIni() : Folder(MakeProgramFolder(Scratch)) {
    const std::string File = SkinFile(Folder, "skin.ini");
    const std::string Text = vantrel::test::ReadFileBytes(File);
    Cut = Text.substr(0, Text.size() / 2);
    vantrel::test::WriteFileBytes(File, Cut);
  }
  std::string ProgramFile() const override { return Folder + "vantrel"; }

  vantrel::test::TTempDir Scratch;
  std::string Folder;
  std::string Cut;
};

constexpr int CutConvertX = 659 + 45, CutConvertY = 345 + 45;
// The output folder's field in the client area (the bottom panel at 12,348, the field at
// 70,49 in it, 266 x 22).
constexpr int CutFieldLeft = 12 + 70, CutFieldTop = 348 + 49, CutFieldWidth = 266, CutFieldHeight = 22;

TEST_F(UserCutSkinIni, StartsWholeAndAFileConverts) {
  ASSERT_NE(Cut.find("[SKINCONTROLS]"), std::string::npos) << "the cut must keep the list of controls";
  ASSERT_NE(Cut.find("=edit:edit"), std::string::npos);
  ASSERT_EQ(Cut.find("\n[edit]"), std::string::npos) << "the cut must drop the edit's description";

  const auto [Border, ClientTop] = ClientOrigin(Dpy, Main, MainClientWidth, MainClientHeight);
  ASSERT_GT(ClientTop, Border);
  const TCapture Shot = CaptureWindow(Dpy, Main);
  SaveCapture(Shot, testing::TempDir() + "x11-cut-skin-ini.png");
  // The field draws: its frame and text differ from the panel around it.
  const uint32_t Panel = Shot.At(Border + CutFieldLeft - 4, ClientTop + CutFieldTop + CutFieldHeight / 2);
  int Drawn = 0;
  for (int Y = 0; Y < CutFieldHeight; ++Y)
    for (int X = 0; X < CutFieldWidth; ++X)
      Drawn += Shot.At(Border + CutFieldLeft + X, ClientTop + CutFieldTop + Y) != Panel;
  EXPECT_GT(Drawn, CutFieldWidth * 2) << "the output folder's field is invisible";

  // A file is added and converted as with the whole skin.
  const std::string Source = Program->Home().File("clip.mp4");
  vantrel::test::CopyMediaFile(vantrel::test::FixturePath("v.mp4"), Source);
  ASSERT_TRUE(AddThroughOpenDialog(Dpy, Main, Source));
  const Window Progress = ClickForWindow(Dpy, Main, Border + CutConvertX, ClientTop + CutConvertY, "Conversion", 30);
  ASSERT_NE(Progress, 0u) << "the convert button started no conversion";
  ASSERT_TRUE(WaitForJobEnd(Dpy, Main, Progress, 150));
  EXPECT_EQ(FolderEntries(Program->Home().File("Documents/Quillmoor/Vantrel/Output")),
            std::vector<std::string>{"clip.mp4"});
}

}  // namespace

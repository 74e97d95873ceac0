// The program started from a folder whose skin is damaged, as a user's broken install or
// cut download leaves it: a picture that does not decode or holds no byte, a value of
// skin.ini that is no number, a skin.ini cut short, a picture name thousands of characters
// long, a named pipe where a file belongs. Each gives one box, on the screen, that names the
// file and what is wrong with it, with nothing shown before it, and the program then ends
// with status 1 having made nothing. A missing or damaged format catalogue is met the same
// way; an unreadable settings file is named in one box, and the whole window follows;
// settings that cannot be written are said once when the window closes. A media library
// that does not load is reported before the window shows, which then comes whole. Cursor
// entries that name no file are no damage: the program starts with the default cursor.
#include <gtest/gtest.h>

#include <X11/Xutil.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/MakerService.h"
#include "media/FFLoad.h"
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

// Puts a named pipe in place of File: nothing ever writes to it.
void MakePipe(const std::string& File) {
  fs::remove(File);
  ASSERT_EQ(mkfifo(File.c_str(), 0666), 0) << File;
}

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
    // Cut after its lists: the controls it lists have lost their descriptions.
    {"SkinIniCutInHalf", [](const std::string& P) { CutInHalf(SkinFile(P, "skin.ini")); }, "skin.ini",
     "the file is cut short or damaged"},
    // The picture of the track bars, check boxes and scroll bars.
    {"ListedPictureOfNoByte",
     [](const std::string& P) { vantrel::test::WriteFileBytes(SkinFile(P, "controls.bmp"), ""); }, "controls.bmp",
     "The picture file is empty"},
    {"PipeForSkinIni", [](const std::string& P) { MakePipe(SkinFile(P, "skin.ini")); }, "skin.ini",
     "Not a regular file"},
    {"PipeForProgramIcon", [](const std::string& P) { MakePipe(SkinFile(P, "appicon.png")); }, "appicon.png",
     "Not a regular file"},
};

// The whole main window (a box is narrower), or 0 after a minute.
Window WaitForMainWindow(Display* Dpy) {
  Window Main = 0;
  const bool Came = WaitUntil(
      [&] {
        Main = FindWindow(Dpy, "Vantrel");
        return Main != 0 && WindowSize(Dpy, Main).Width >= 792;
      },
      60);
  return Came ? Main : 0;
}

// Starts the program of Folder on the desktop of Dpy, whose start fails: one box, on the
// screen, names File and says What; Return ends the program with status 1, having made
// nothing.
void ExpectOneBoxThenStatusOne(Display* Dpy, const std::string& Folder, const std::string& File,
                               const std::string& What, const std::string& CaptureName) {
  vantrel::test::TTempDir Scratch;
  const std::string Errors = Scratch.File("stderr");
  TShownWindows Shown(Dpy);
  TProgramRun Program({}, Folder + "vantrel", Errors);
  ASSERT_TRUE(Program.Started());

  // The box: titled like the program, whole on the screen, and nothing showed before it.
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
  EXPECT_EQ(Shown.WaitFor("Error!", 0), 0u) << "an error report showed";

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

// Text with every byte inverted, as a catalogue file stores it (and back).
std::string Inverted(std::string Text) {
  for (char& C : Text) C = static_cast<char>(255 - static_cast<unsigned char>(C));
  return Text;
}

// Writes Text as a catalogue file stores it.
void WriteCatalogueFile(const std::string& File, const std::string& Text) {
  vantrel::test::WriteFileBytes(File, Inverted(Text));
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
    {"FormatFileCutInHalf", [](const std::string& C) { CutInHalf(C + "Formats.dat"); }, "Formats.dat",
     "closing line \"</formats>\""},
    {"FormatLineWithoutAValue",
     [](const std::string& C) {
       std::string Text = Inverted(vantrel::test::ReadFileBytes(C + "Formats.dat"));
       const size_t Key = Text.find(" sample_rate=\"");
       Text.erase(Key, Text.find('"', Key + 14) + 1 - Key);
       WriteCatalogueFile(C + "Formats.dat", Text);
     },
     "Formats.dat", "line 4 is not a whole format line"},
    {"ProfileListWithoutItsClosingLine",
     [](const std::string& C) {
       const std::string Text = vantrel::test::ReadFileBytes(C + "Profiles.dat");
       vantrel::test::WriteFileBytes(C + "Profiles.dat", Text.substr(0, Text.find("</profile>")));
     },
     "Profiles.dat", "closing line \"</profile>\""},
    // No folder at all: the box names the folder, with no report of a missing file before it.
    {"NoCatalogueFolder", [](const std::string& C) { fs::remove_all(C); }, "", "the folder is missing"},
    {"PipeForFormatFile", [](const std::string& C) { MakePipe(C + "Formats.dat"); }, "Formats.dat",
     "Not a regular file"},
};

class UserDamagedCatalogue : public DesktopTest, public testing::WithParamInterface<TCatalogueDamage> {};

TEST_P(UserDamagedCatalogue, OneBoxNamesTheFileThenTheProgramEndsWithStatusOne) {
  const TCatalogueDamage& D = GetParam();
  vantrel::test::TTempDir Scratch;
  const std::string Folder = MakeProgramFolder(Scratch);
  const std::string Catalogue = Folder + "video-converter-profiles/";
  D.Damage(Catalogue);
  ExpectOneBoxThenStatusOne(Dpy, Folder, D.File.empty() ? Folder + "video-converter-profiles" : Catalogue + D.File,
                            D.What, std::string("x11-damaged-catalogue-") + D.Name);
}

INSTANTIATE_TEST_SUITE_P(Cases, UserDamagedCatalogue, testing::ValuesIn(CatalogueDamages),
                         [](const testing::TestParamInfo<TCatalogueDamage>& I) { return std::string(I.param.Name); });

// A settings file the program cannot read (a number saved as text, as a hand edit leaves
// it; a folder in its place): one box names the file; once the user has read it, the whole
// window comes with the first settings and adds a file; closing it says nothing more and
// leaves the settings file as it was.
struct TSettingsDamage {
  const char* Name;
  // Makes the settings file (Settings) unreadable; the folder Elsewhere must stay unmade.
  std::function<void(const std::string& Settings, const std::string& Elsewhere)> Make;
  std::string Said;
};

const TSettingsDamage SettingsDamages[] = {
    {"NumberSavedAsText",
     [](const std::string& Settings, const std::string& Elsewhere) {
       vantrel::test::WriteFileBytes(Settings,
                                     "[HKEY_CURRENT_USER\\Software\\Quillmoor\\Vantrel]\n"
                                     "OutputPath=sz:" + Elsewhere + "\n"
                                     "recentformatind=sz:three\n");
     },
     "recentformatind"},
    {"FolderInPlaceOfTheFile",
     [](const std::string& Settings, const std::string&) { fs::create_directories(Settings); }, "Is a directory"},
};

class UserUnreadableSettings : public DesktopTest, public testing::WithParamInterface<TSettingsDamage> {};

TEST_P(UserUnreadableSettings, OneBoxNamesTheFileThenTheWindowWorksAndTheFileStaysAsItWas) {
  const TSettingsDamage& D = GetParam();
  vantrel::test::TTempDir Scratch;
  const std::string Config = Scratch.File("config");
  const std::string Settings = Config + "/vantrel/registry.ini";
  fs::create_directories(Config + "/vantrel");
  D.Make(Settings, Scratch.File("elsewhere"));
  const bool AFile = fs::is_regular_file(Settings);
  const std::string Saved = AFile ? vantrel::test::ReadFileBytes(Settings) : "";
  const std::string Errors = Scratch.File("stderr");
  TShownWindows Shown(Dpy);
  TProgramRun Program({{}, {"XDG_CONFIG_HOME=" + Config}}, "", Errors);
  ASSERT_TRUE(Program.Started());

  const Window Box = WaitForWindow(Dpy, "Vantrel", 60);
  ASSERT_NE(Box, 0u) << "no box came";
  ASSERT_GE(WaitForPaintedCaption(Dpy, Box, 2), 2u);
  SaveCapture(CaptureScreen(Dpy), testing::TempDir() + "x11-unreadable-settings-box-" + D.Name + ".png");
  EXPECT_LT(WindowSize(Dpy, Box).Width, 792) << "the main window showed instead of a box";
  ASSERT_TRUE(AcknowledgeBox(Dpy, Box));

  // The whole window, as on a first start.
  const Window Main = WaitForMainWindow(Dpy);
  ASSERT_NE(Main, 0u) << "no main window after the box";
  ASSERT_GE(WaitForPaintedCaption(Dpy, Main, 4), 4u);
  const std::string Clip = Program.Home().File("clip.mp4");
  vantrel::test::CopyMediaFile(vantrel::test::FixturePath("v.mp4"), Clip);
  EXPECT_TRUE(AddThroughOpenDialog(Dpy, Main, Clip));
  SaveCapture(CaptureWindow(Dpy, Main), testing::TempDir() + "x11-unreadable-settings-window-" + D.Name + ".png");
  AskToClose(Dpy, Main);
  EXPECT_EQ(Program.WaitExit(30), 0);
  EXPECT_EQ(Shown.WaitFor("Error!", 0), 0u) << "an error report showed";

  const std::string Said = vantrel::test::ReadFileBytes(Errors);
  EXPECT_NE(Said.find(Settings), std::string::npos) << Said.substr(0, 600);
  EXPECT_NE(Said.find(D.Said), std::string::npos) << Said.substr(0, 600);
  EXPECT_EQ(Said.find("could not save"), std::string::npos) << Said.substr(0, 600);
  EXPECT_TRUE(fs::is_directory(Program.Home().File("Documents/Quillmoor/Vantrel/Output")));
  EXPECT_FALSE(fs::exists(Scratch.File("elsewhere")));
  if (AFile) {
    EXPECT_EQ(vantrel::test::ReadFileBytes(Settings), Saved);
  } else {
    EXPECT_TRUE(fs::is_directory(Settings));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, UserUnreadableSettings, testing::ValuesIn(SettingsDamages),
                         [](const testing::TestParamInfo<TSettingsDamage>& I) { return std::string(I.param.Name); });

// Settings that cannot be written (a file where their folder belongs): the program starts
// as on a first run; when the user closes the window, one box says the settings could not
// be saved, naming the file, with no error report, and the program ends as always.
class UserUnwritableSettings : public DesktopTest {};

TEST_F(UserUnwritableSettings, ClosingSaysOnceThatTheSettingsCouldNotBeSaved) {
  vantrel::test::TTempDir Scratch;
  const std::string Config = Scratch.File("config");
  fs::create_directories(Config);
  vantrel::test::WriteFileBytes(Config + "/vantrel", "a file where the settings folder belongs");
  const std::string Errors = Scratch.File("stderr");
  TShownWindows Shown(Dpy);
  TProgramRun Program({{}, {"XDG_CONFIG_HOME=" + Config}}, "", Errors);
  ASSERT_TRUE(Program.Started());

  const Window Main = WaitForMainWindow(Dpy);
  ASSERT_NE(Main, 0u) << "no main window";
  ASSERT_GE(WaitForPaintedCaption(Dpy, Main, 4), 4u);
  AskToClose(Dpy, Main);

  const Window Box = WaitUntil([&] { return FindOtherWindow(Dpy, "Vantrel", Main) != 0; }, 30)
                         ? FindOtherWindow(Dpy, "Vantrel", Main)
                         : 0;
  ASSERT_NE(Box, 0u) << "no box came";
  ASSERT_GE(WaitForPaintedCaption(Dpy, Box, 2), 2u);
  // The box draws its text: most of it is painted, not left black.
  EXPECT_TRUE(WaitUntil(
      [&] {
        const TCapture Shot = CaptureWindow(Dpy, Box);
        const auto Black = std::count(Shot.Pixels.begin(), Shot.Pixels.end(), 0u);
        return Shot.Width > 0 && Black * 2 < static_cast<long>(Shot.Pixels.size());
      },
      10))
      << "the box was not painted";
  SaveCapture(CaptureScreen(Dpy), testing::TempDir() + "x11-unwritable-settings-box.png");
  EXPECT_LT(WindowSize(Dpy, Box).Width, 792);
  if (!AcknowledgeBox(Dpy, Box)) {
    // What the screen shows and whom the box stands for, to see why it stayed.
    SaveCapture(CaptureScreen(Dpy), testing::TempDir() + "x11-unwritable-settings-box-stays.png");
    ::Window For = 0;
    XGetTransientForHint(Dpy, Box, &For);
    FAIL() << "the box did not go; it stands for window " << For << ", the main window is " << Main;
  }
  EXPECT_EQ(Program.WaitExit(30), 0);
  EXPECT_EQ(Shown.WaitFor("Error!", 0), 0u) << "an error report showed";

  const std::string Said = vantrel::test::ReadFileBytes(Errors);
  EXPECT_NE(Said.find("could not save its settings"), std::string::npos) << Said.substr(0, 600);
  EXPECT_NE(Said.find(Config + "/vantrel/registry.ini"), std::string::npos) << Said.substr(0, 600);
  EXPECT_EQ(vantrel::test::ReadFileBytes(Config + "/vantrel"), "a file where the settings folder belongs");
}

// A media library next to the program that is no library (a cut download): the "Error!"
// report says so while the start-up runs, before the main window shows; once the user has
// sent it and read the box after it, the main window comes and the program ends as always.
class UserBrokenMediaLibrary : public DesktopTest {};

TEST_F(UserBrokenMediaLibrary, TheReportComesBeforeTheWindow) {
  vantrel::test::TTempDir Scratch;
  const std::string Folder = MakeProgramFolder(Scratch);
  fs::create_directories(Folder + "LibAV");
  const std::string Library = vantrel::media::FFLoader().GetLibraryFileName(vantrel::media::avUtil);
  vantrel::test::WriteFileBytes(Folder + "LibAV/" + Library, "not a library");
  TShownWindows Shown(Dpy);
  TProgramRun Program({}, Folder + "vantrel");
  ASSERT_TRUE(Program.Started());

  const Window Report = WaitForWindow(Dpy, "Error!", 60);
  ASSERT_NE(Report, 0u) << "the library was not reported";
  EXPECT_GE(WaitForPaintedCaption(Dpy, Report, 4), 4u);
  SaveCapture(CaptureScreen(Dpy), testing::TempDir() + "x11-broken-library-report.png");
  EXPECT_EQ(Shown.WaitFor("Vantrel", 0), 0u) << "a window showed before the report";
  ASSERT_TRUE(SendErrorReport(Dpy, Report)) << "Send left the report up";
  const Window Box = WaitForWindow(Dpy, "Vantrel", 20);
  ASSERT_NE(Box, 0u) << "no box after the report";
  EXPECT_LT(WindowSize(Dpy, Box).Width, 792) << "the main window showed instead of the box";
  ASSERT_TRUE(AcknowledgeBox(Dpy, Box));

  const Window Main = WaitForMainWindow(Dpy);
  ASSERT_NE(Main, 0u) << "no main window after the report";
  ASSERT_GE(WaitForPaintedCaption(Dpy, Main, 4), 4u);
  SaveCapture(CaptureScreen(Dpy), testing::TempDir() + "x11-broken-library-window.png");
  AskToClose(Dpy, Main);
  EXPECT_EQ(Program.WaitExit(30), 0);
  // The report's mail names the library and the step that loads it.
  const std::string Pages = Program.OpenedPages();
  EXPECT_NE(Pages.find(Library), std::string::npos) << Pages;
  EXPECT_NE(Pages.find("CLM_FFAVLibLoad"), std::string::npos) << Pages;
  EXPECT_NE(Pages.find(vantrel::app::RecommendationPage), std::string::npos) << Pages;
}

// A skin whose cursor list names entries that are no files (a folder, a named pipe) and a
// file that is not there: each leaves its slot with the default cursor, and the program
// starts as it does without them: no box, the whole window, and the usual end.
class UserSkinCursorEntries : public DesktopTest {};

TEST_F(UserSkinCursorEntries, EntriesThatAreNoFilesLeaveTheDefaultCursorAndTheProgramStarts) {
  vantrel::test::TTempDir Scratch;
  const std::string Folder = MakeProgramFolder(Scratch);
  fs::create_directories(SkinFile(Folder, "cursors"));
  MakePipe(SkinFile(Folder, "pipe.cur"));
  ReplaceIniLine(Folder, "cursorscount=", "cursorscount=3\n0=cursors\n1=pipe.cur\n2=missing.cur");
  TShownWindows Shown(Dpy);
  TProgramRun Program({}, Folder + "vantrel");
  ASSERT_TRUE(Program.Started());

  const Window Main = WaitForMainWindow(Dpy);
  ASSERT_NE(Main, 0u) << "no main window came (the start was refused?)";
  ASSERT_GE(WaitForPaintedCaption(Dpy, Main, 4), 4u);
  SaveCapture(CaptureScreen(Dpy), testing::TempDir() + "x11-skin-cursor-entries.png");
  EXPECT_EQ(Shown.WaitFor("Error!", 0), 0u) << "an error report showed";
  AskToClose(Dpy, Main);
  EXPECT_EQ(Program.WaitExit(30), 0);
}

}  // namespace

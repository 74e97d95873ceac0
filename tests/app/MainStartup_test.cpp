// Starting the converter in a scratch program folder and home: what the main window shows
// after its creation steps, how a missing file or a failing library is reported, the Tools
// menu by the command line, and closing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "media/FFEncode.h"
#include "media/FFLoad.h"
#include "platform/display/HeadlessPng.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Registry.h"
#include "platform/ui/PngImage.h"
#include "platform/win/WindowManager.h"
#include "skin/controls/SkinBoxCtrls.h"
#include "skin/controls/SkinCtrls.h"
#include "skin/controls/SkinExCtrls.h"
#include "skin/dialogs/SkinShellDialogs.h"
#include "skin/forms/FormSkin.h"
#include "skin/forms/SkinHint.h"
#include "skin/forms/SkinMenus.h"
#include "app/MakerService.h"
#include "app/main_FileList.h"
#include "tests/app/MainWindowFixture.h"
#include "tests/support/NamedPipe.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPaths.h"

using namespace vantrel::app;
using vantrel::apptest::MainWindowTest;

namespace {

// The colour of the first opaque pixel of a PNG file, as the screen holds it (0xRRGGBB).
uint32_t FirstOpaqueColour(const std::string& File) {
  TPngImage Png;
  Png.LoadFromFile(File);
  for (Integer Y = 0; Y < Png.Height(); ++Y)
    for (Integer X = 0; X < Png.Width(); ++X)
      if (Png.PixelAlpha(X, Y) == 255) {
        const TColor C = Png.Pixels(X, Y);
        return ((C & 0xFF) << 16) | (C & 0xFF00) | ((C >> 16) & 0xFF);
      }
  return 0xFFFFFFFF;
}

// How many pixels of the screen rectangle R hold Colour.
int CountColour(const vantrel::win::Surface& Screen, const TRect& R, uint32_t Colour) {
  int N = 0;
  for (int Y = R.Top; Y < R.Bottom; ++Y)
    for (int X = R.Left; X < R.Right; ++X)
      if ((Screen.Row(Y)[X] & 0xFFFFFF) == Colour) ++N;
  return N;
}

TRect ScreenRectOf(TControl* C) {
  const TPoint P = C->ClientToScreen(Point(0, 0));
  return Rect(P.X, P.Y, P.X + C->Width(), P.Y + C->Height());
}

}  // namespace

TEST_F(MainWindowTest, AStartShowsPicturesProfileOutputFolderLogAndLoadsTheLibraries) {
  TMainForm& M = Start();
  M.Show();
  S.Session.PumpUntilIdle();
  // The add button draws open.png, and open_over.png under the mouse.
  const uint32_t Normal = FirstOpaqueColour(Program + "skin-laconic/open.png");
  const uint32_t Hover = FirstOpaqueColour(Program + "skin-laconic/open_over.png");
  ASSERT_NE(Normal, Hover);
  const TRect Button = ScreenRectOf(M.AddButton);
  auto Shot = S.Session.CaptureScreen();
  EXPECT_GT(CountColour(Shot, Button, Normal), 50);
  EXPECT_EQ(CountColour(Shot, Button, Hover), 0);
  S.Session.Move((Button.Left + Button.Right) / 2, (Button.Top + Button.Bottom) / 2);
  S.Session.PumpUntilIdle();
  Shot = S.Session.CaptureScreen();
  EXPECT_GT(CountColour(Shot, Button, Hover), 50);
  EXPECT_EQ(CountColour(Shot, Button, Normal), 0);
  vantrel::display::SavePng(Shot, testing::TempDir() + "MainWindowHover.png");

  // The first format of the catalogue, the output folder under the documents.
  EXPECT_EQ(M.lblProfile->Caption(), "MP4 H.264/AAC");
  const std::string Output = Documents() + "/Quillmoor/Vantrel/Output";
  EXPECT_EQ(M.edDestinationFolder->Text(), Output);
  EXPECT_TRUE(DirectoryExists(Output));
  EXPECT_TRUE(DirectoryExists(Documents() + "/Quillmoor/Vantrel/Snapshots"));
  EXPECT_EQ(MainUnit().SnapshotFolder, Documents() + "/Quillmoor/Vantrel/Snapshots");
  EXPECT_EQ(MainUnit().JpegSnapshotCounter, 1);
  EXPECT_EQ(MainUnit().BmpSnapshotCounter, 1);
  EXPECT_TRUE(DirectoryExists(MainUnit().TempFolder));
  EXPECT_EQ(MainUnit().MediaLogHistory->Get(0), "FFLOGGER HISTORY:");
  EXPECT_EQ(M.dlgopen->Filter(), BuildOpenDialogFilter(MainUnit().AllFormats));
  // The program's own WebM outputs, from the catalogue, are among the supported files.
  EXPECT_NE(M.dlgopen->Filter().substr(0, M.dlgopen->Filter().find("|Video Formats|")).find("*.webm;"), String::npos);
  EXPECT_EQ(M.dlgopen->InitialDir(), Home + "/Videos");
  EXPECT_TRUE(DirectoryExists(Home + "/Videos"));
  // The libraries were loaded by the creation steps.
  EXPECT_TRUE(M.Tarnwell->AVLibLoaded());
  EXPECT_TRUE(M.GettingStartedPanel->Visible());
  EXPECT_TRUE(ErrorTexts.empty());
  // Every window of the application draws with the main window's skin.
  EXPECT_EQ(M.spSkinMainMenuBar1->SkinData(), M.spSkinData1);
  EXPECT_TRUE(M.spSkinHint1->Active());
  EXPECT_EQ(M.ClientWidth(), 792);
  EXPECT_EQ(M.ClientHeight(), 449);
  // (The other windows take it when they first show; here as they would then.)
  for (Integer I = 0; I < Screen->FormCount(); ++I) {
    TForm* F = Screen->Forms(I);
    SCOPED_TRACE(F->ClassName());
    auto* Frame = dynamic_cast<TspFormSkin*>(F->FindComponent("spFormSkin1"));
    if (!Frame) {  // the events log has no frame component of its own
      EXPECT_STREQ(F->ClassName(), "TLogForm");
      continue;
    }
    M.BindWindowSkin(F);
    EXPECT_EQ(Frame->SkinData(), M.spSkinData1);
    // The skin's borders leave the client size the window asks for.
    EXPECT_EQ(F->ClientWidth(), Frame->ClientWidth());
    EXPECT_EQ(F->ClientHeight(), Frame->ClientHeight());
  }
}

TEST_F(MainWindowTest, WithoutTheProfileFileTheReportShowsAndStartUpGoesOn) {
  RemoveProgramFile("video-converter-profiles/Profiles.dat");
  CancelErrorReports();
  TMainForm& M = Start();
  EXPECT_EQ(ErrorTexts, (std::vector<std::string>{"Error loading profiles"}));
  ASSERT_EQ(MainUnit().Profiles.size(), 1u);
  EXPECT_EQ(MainUnit().Profiles[0].Title, "All Profiles");
  // The later steps ran: folders, formats, libraries.
  EXPECT_FALSE(MainUnit().AllFormats.empty());
  EXPECT_EQ(M.edDestinationFolder->Text(), Documents() + "/Quillmoor/Vantrel/Output");
  EXPECT_TRUE(M.Tarnwell->AVLibLoaded());
}

// The creation steps end with the media libraries loaded: the window shows with them, and
// a file added at once is read with them.
TEST_F(MainWindowTest, TheLibrariesAreLoadedBeforeTheWindowShows) {
  TMainForm& M = Start();
  ASSERT_FALSE(M.Visible());
  EXPECT_TRUE(M.Tarnwell->AVLibLoaded());
  EXPECT_TRUE(ErrorTexts.empty());
  M.RunOpenDialog = [](std::vector<String>& Chosen) {
    Chosen = {vantrel::test::FixturePath("v.mp4")};
    return true;
  };
  M.Show();
  M.AddButtonClick(M.AddButton);
  // The clip was read with them: its picture's size is known.
  ASSERT_EQ(MainUnit().VideoFiles.size(), 1u);
  EXPECT_EQ(MainUnit().VideoFiles[0].SourceWidth, 320);
  EXPECT_TRUE(ErrorTexts.empty());
}

TEST_F(MainWindowTest, ADamagedSkinIsReportedOnceAndTheProgramDoesNotStart) {
  const std::string Skin = Program + "skin-laconic/";
  ExpectEachDamageStopsTheStart(
      "skin-laconic",
      {
          {"missing button picture", [&] { RemoveProgramFile("skin-laconic/convert.png"); }, "convert.png",
           "No such file"},
          {"button picture that is no PNG", [&] { vantrel::test::WriteFileBytes(Skin + "play.png", "not a picture"); },
           "play.png", "Invalid PNG image"},
          {"bitmap cut short",
           [&] {
             const std::string F = Skin + "tablerow.bmp";
             vantrel::test::WriteFileBytes(F, vantrel::test::ReadFileBytes(F).substr(0, 60));
           },
           "tablerow.bmp", "Bitmap image is not valid"},
          {"skin.ini without its controls",
           [&] {
             const std::string F = Skin + "skin.ini";
             const std::string Text = vantrel::test::ReadFileBytes(F);
             vantrel::test::WriteFileBytes(F, Text.substr(0, Text.find("[SKINCONTROLS]")));
           },
           "skin.ini", "not a complete skin description"},
          // Cut after its lists: the controls' sections are gone.
          {"skin.ini cut in half",
           [&] {
             const std::string F = Skin + "skin.ini";
             const std::string Text = vantrel::test::ReadFileBytes(F);
             vantrel::test::WriteFileBytes(F, Text.substr(0, Text.size() / 2));
           },
           "skin.ini", "is missing: the file is cut short or damaged"},
          // Cut inside the list of controls: the later entries are gone.
          {"skin.ini cut in its list of controls",
           [&] {
             const std::string F = Skin + "skin.ini";
             const std::string Text = vantrel::test::ReadFileBytes(F);
             const size_t List = Text.find("[SKINCONTROLS]");
             vantrel::test::WriteFileBytes(F, Text.substr(0, Text.find("\n3=", List) + 1));
           },
           "skin.ini", "entry 3 is missing: the file is cut short or damaged"},
          {"listed picture of no byte", [&] { vantrel::test::WriteFileBytes(Skin + "controls.bmp", ""); },
           "controls.bmp", "The picture file is empty"},
          {"window picture of no byte", [&] { vantrel::test::WriteFileBytes(Skin + "tablerow.bmp", ""); },
           "tablerow.bmp", "The picture file is empty"},
          {"getting-started picture of no byte",
           [&] { vantrel::test::WriteFileBytes(Skin + "gettingstarted.bmp", ""); }, "gettingstarted.bmp",
           "The picture file is empty"},
          {"skin.ini that is a pipe", {}, "skin.ini", "Not a regular file", "skin.ini"},
          {"skin.ini that is a folder",
           [&] {
             std::filesystem::remove(Skin + "skin.ini");
             std::filesystem::create_directory(Skin + "skin.ini");
           },
           "skin.ini", "Is a directory"},
          {"program icon that is a pipe", {}, "appicon.png", "Not a regular file", "appicon.png"},
          {"listed picture that is a pipe", {}, "controls.bmp", "Not a regular file", "controls.bmp"},
      },
      /*BeforeTheCatalogue=*/true);
}

// A picture of another size than the skin was drawn for is no damage: the window starts.
TEST_F(MainWindowTest, APictureOfAnotherSizeIsNoDamage) {
  TBitmap Small;
  Small.SetSize(7, 5);
  Small.SaveToFile(Program + "skin-laconic/tablerow.bmp");
  TMainForm& M = Start();
  EXPECT_TRUE(ErrorTexts.empty());
  EXPECT_EQ(M.imgTableRow->Picture()->Width(), 7);
  EXPECT_FALSE(MainUnit().AllFormats.empty());
}

TEST_F(MainWindowTest, WithoutTheGettingStartedPictureItsPanelIsHidden) {
  RemoveProgramFile("skin-laconic/gettingstarted.bmp");
  TMainForm& M = Start();
  EXPECT_FALSE(M.GettingStartedPanel->Visible());
  EXPECT_FALSE(MainUnit().AllFormats.empty());
}

TEST_F(MainWindowTest, AFailingLibraryIsReportedWithItsMarkAndLogged) {
  std::filesystem::create_directories(Program + "LibAV");
  const std::string Stub = Program + "LibAV/" + vantrel::media::FFLoader().GetLibraryFileName(vantrel::media::avUtil);
  vantrel::test::WriteFileBytes(Stub, "not a library");
  // Without a profile list as well: its report comes first, the library's last, and both
  // before the window shows.
  RemoveProgramFile("video-converter-profiles/Profiles.dat");
  CancelErrorReports(/*Send=*/true);
  TMainForm& M = Start();
  EXPECT_FALSE(M.Visible());
  ASSERT_FALSE(M.Tarnwell->AVLibLoaded());
  const String Text = M.Tarnwell->LastErrMsg();
  EXPECT_NE(Text.find("libavutil"), String::npos) << Text;
  EXPECT_EQ(ErrorTexts, (std::vector<std::string>{"Error loading profiles", Text}));
  // The events log ends with the stamped text; the mail link (no relay) names the mark.
  const String Last = LogForm->mmoLog->Lines()->Get(LogForm->mmoLog->Lines()->Count() - 1);
  ASSERT_GE(Last.size(), 11u);
  EXPECT_EQ(Last.substr(2, 1) + Last.substr(5, 1), "::");
  EXPECT_EQ(Last.substr(8), "-> " + Text);
  const std::vector<std::string> Opened = this->Opened();
  // Per report the mail link, then the recommendation page.
  ASSERT_EQ(Opened.size(), 4u);
  EXPECT_NE(Opened[0].find(CLM_LoadProfiles), std::string::npos) << Opened[0];
  EXPECT_EQ(Opened[2].rfind("mailto:", 0), 0u);
  EXPECT_NE(Opened[2].find(CLM_FFAVLibLoad), std::string::npos) << Opened[2];
}

// A load that failed at start-up is tried again when files are added: while the library is
// still bad, that is reported with its own mark and logged, and nothing is added; once it is
// mended, the file comes.
TEST_F(MainWindowTest, AFailedLoadIsTriedAgainWhenFilesAreAdded) {
  std::filesystem::create_directories(Program + "LibAV");
  const std::string Stub = Program + "LibAV/" + vantrel::media::FFLoader().GetLibraryFileName(vantrel::media::avUtil);
  vantrel::test::WriteFileBytes(Stub, "not a library");
  CancelErrorReports(/*Send=*/true);
  TMainForm& M = Start();
  ASSERT_EQ(ErrorTexts.size(), 1u);
  M.Show();
  S.Session.PumpUntilIdle();
  M.RunOpenDialog = [](std::vector<String>& Chosen) {
    Chosen = {vantrel::test::FixturePath("v.mp4")};
    return true;
  };
  ErrorTexts.clear();
  Launcher->Calls.clear();
  M.AddButtonClick(M.AddButton);
  EXPECT_FALSE(M.Tarnwell->AVLibLoaded());
  const String Text = M.Tarnwell->LastErrMsg();
  EXPECT_NE(Text.find("libavutil"), String::npos) << Text;
  EXPECT_EQ(ErrorTexts, (std::vector<std::string>{Text}));
  ASSERT_FALSE(Opened().empty());
  EXPECT_NE(Opened()[0].find(CLM_FFLoadAVLib2), std::string::npos) << Opened()[0];
  const String Last = LogForm->mmoLog->Lines()->Get(LogForm->mmoLog->Lines()->Count() - 1);
  EXPECT_EQ(Last.substr(Last.find("-> ")), "-> " + Text);
  EXPECT_TRUE(MainUnit().VideoFiles.empty());

  std::filesystem::remove(Stub);
  ErrorTexts.clear();
  M.AddButtonClick(M.AddButton);
  EXPECT_TRUE(M.Tarnwell->AVLibLoaded());
  EXPECT_TRUE(ErrorTexts.empty());
  ASSERT_EQ(MainUnit().VideoFiles.size(), 1u);
  EXPECT_EQ(MainUnit().VideoFiles[0].SourceWidth, 320);
}

TEST_F(MainWindowTest, TheToolsMenuFollowsTheFirstArgument) {
  vantrel::test::WriteFileBytes(Program + "sibling", "");
  vantrel::test::WriteFileBytes(Scratch.File("outside"), "");
  struct Case {
    const char* Arg;
    const char* Menu;
    const char* Item;
  } Cases[] = {
      {"", "Tools", "Events Log"},
      {"sibling", "Suite ", "Vuduzo Rariviror"},
      {"../outside", "Tools", "Events Log"},
      {"missing", "Tools", "Events Log"},
      {"skin-laconic", "Tools", "Events Log"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Arg);
    MainUnit() = TMainUnitState{};
    TMainForm& M = Start(String(C.Arg));
    EXPECT_EQ(M.ToolsMenuItem->Caption(), C.Menu);
    EXPECT_EQ(M.EventsLogMenuItem->Caption(), C.Item);
    while (Screen->FormCount() > 0) delete Screen->Forms(0);
  }
}

TEST_F(MainWindowTest, EventsLogOpensTheLogModally) {
  TMainForm& M = Start(String());
  M.Show();
  bool SeenModal = false;
  TOwned<TTimer> Close = CreateOwned<TTimer>(nullptr);
  Close->SetInterval(20);
  Close->OnTimer = [&](TObject*) {
    if (!LogForm->Visible()) return;
    SeenModal = (LogForm->FormState().Contains(fsModal));
    LogForm->SetModalResult(mrCancel);
  };
  M.EventsLogMenuItem->Click();
  EXPECT_TRUE(SeenModal);
  EXPECT_FALSE(LogForm->Visible());
}

TEST_F(MainWindowTest, TheSiblingItemStartsItAndClosingSavesAndOpensTheExitPage) {
  vantrel::test::WriteFileBytes(Program + "sibling", "");
  TMainForm& M = Start(String("sibling"));
  M.Show();
  S.Session.PumpUntilIdle();
  ASSERT_TRUE(GetWindowLong(M.Handle(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
  M.EventsLogMenuItem->Click();
  S.Session.PumpUntilIdle();
  const std::vector<std::string> Opened = this->Opened();
  ASSERT_EQ(Opened.size(), 2u);
  EXPECT_EQ(Opened[0], Program + "sibling");
  EXPECT_EQ(Opened[1], std::string(RecommendationPage));
  EXPECT_FALSE(GetWindowLong(M.Handle(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
  EXPECT_TRUE(S.Session.QuitCode.has_value());  // the message loop ends
  TRegistry Reg;
  ASSERT_TRUE(Reg.OpenKeyReadOnly(SettingsKeyPath));
  EXPECT_EQ(Reg.ReadString("OutputPath"), Documents() + "/Quillmoor/Vantrel/Output");
}

TEST_F(MainWindowTest, AnOutputFolderThatCannotBeMadeLeavesTheFieldEmpty) {
  std::filesystem::create_directories(Documents() + "/Quillmoor/Vantrel");
  vantrel::test::WriteFileBytes(Documents() + "/Quillmoor/Vantrel/Output", "a file in the way");
  TMainForm& M = Start();
  EXPECT_EQ(M.edDestinationFolder->Text(), "");
  // The other folder is made all the same.
  EXPECT_EQ(MainUnit().SnapshotFolder, Documents() + "/Quillmoor/Vantrel/Snapshots");
  EXPECT_TRUE(M.Tarnwell->AVLibLoaded());
}

// The format catalogue is what the program converts to: without it, or with it damaged, one
// box says which file and what is wrong, and the program does not start (no half-made
// window, nothing made in the user's documents).
TEST_F(MainWindowTest, AMissingOrDamagedCatalogueIsReportedOnceAndTheProgramDoesNotStart) {
  const std::string Catalogue = Program + "video-converter-profiles/";
  // The catalogue files are stored with every byte inverted.
  const auto Inverted = [](std::string Text) {
    for (char& C : Text) C = static_cast<char>(255 - static_cast<unsigned char>(C));
    return Text;
  };
  ExpectEachDamageStopsTheStart(
      "video-converter-profiles",
      {
          {"no format file", [&] { RemoveProgramFile("video-converter-profiles/Formats.dat"); }, "Formats.dat",
           "No such file"},
          {"empty format file", [&] { vantrel::test::WriteFileBytes(Catalogue + "Formats.dat", ""); }, "Formats.dat",
           "is empty"},
          {"format file without a format line",
           [&] {
             vantrel::test::WriteFileBytes(Catalogue + "Formats.dat",
                                           Inverted("<a>\r\n<b>\r\n<c>\r\n</list>\r\n</formats>\r\n"));
           },
           "Formats.dat", "holds no formats"},
          {"format lines that are no formats",
           [&] {
             vantrel::test::WriteFileBytes(
                 Catalogue + "Formats.dat",
                 Inverted("<a>\r\n<b>\r\n<c>\r\nnothing\r\nhere\r\n</list>\r\n</formats>\r\n"));
           },
           "Formats.dat", "line 4 is not a whole format line: its \"id\" value is missing"},
          {"format file of random bytes",
           [&] {
             std::string Bytes;
             for (int I = 0; I < 4000; ++I) Bytes += static_cast<char>((I * 7919 + 13) % 251);
             vantrel::test::WriteFileBytes(Catalogue + "Formats.dat", Bytes);
           },
           "Formats.dat", "closing line \"</formats>\""},
          {"icon cut short",
           [&] {
             const std::string F = Catalogue + "Icons/menuall.bmp";
             vantrel::test::WriteFileBytes(F, vantrel::test::ReadFileBytes(F).substr(0, 40));
           },
           "Icons/menuall.bmp", "Bitmap image is not valid"},
          {"format file cut in half",
           [&] {
             const std::string F = Catalogue + "Formats.dat";
             const std::string Bytes = vantrel::test::ReadFileBytes(F);
             vantrel::test::WriteFileBytes(F, Bytes.substr(0, Bytes.size() / 2));
           },
           "Formats.dat", "closing line \"</formats>\""},
          {"format line without a value",
           [&] {
             const std::string F = Catalogue + "Formats.dat";
             std::string Text = Inverted(vantrel::test::ReadFileBytes(F));
             const size_t Key = Text.find(" width=\"");
             Text.erase(Key, Text.find('"', Key + 8) + 1 - Key);
             vantrel::test::WriteFileBytes(F, Inverted(Text));
           },
           "Formats.dat", "line 4 is not a whole format line"},
          {"profile list without its closing line",
           [&] {
             const std::string F = Catalogue + "Profiles.dat";
             const std::string Text = vantrel::test::ReadFileBytes(F);
             vantrel::test::WriteFileBytes(F, Text.substr(0, Text.find("</profile>")));
           },
           "Profiles.dat", "closing line \"</profile>\""},
          // No folder at all: said once, without the report of a missing profile list first.
          {"no catalogue folder", [&] { std::filesystem::remove_all(Catalogue); }, "", "the folder is missing"},
          {"format file that is a pipe", {}, "Formats.dat", "Not a regular file", "Formats.dat"},
          {"icon of no byte", [&] { vantrel::test::WriteFileBytes(Catalogue + "Icons/audio.bmp", ""); },
           "Icons/audio.bmp", "The picture file is empty"},
      },
      /*BeforeTheCatalogue=*/false);
}

// A settings file the program cannot read (a value of the wrong kind, as a hand edit or
// another version leaves it; a folder or a pipe in its place) is said once, naming the file;
// the window then starts whole with its first settings, and closing it leaves the file as it
// was.
TEST_F(MainWindowTest, AnUnreadableSettingsFileIsReportedOnceAndTheWindowStartsWhole) {
  namespace fs = std::filesystem;
  const std::string File = Home + "/.config/vantrel/registry.ini";
  struct Case {
    const char* What;
    std::function<void()> Make;
    const char* Said;
    bool Pipe;
  } Cases[] = {
      {"a number saved as text",
       [&] {
         TRegistry Reg;
         ASSERT_TRUE(Reg.OpenKey(SettingsKeyPath, true));
         Reg.WriteString("OutputPath", Home + "/elsewhere");
         Reg.WriteInteger("recentprofileind", 0);
         Reg.WriteString("recentformatind", "three");
       },
       "recentformatind", false},
      {"a folder in its place", [&] { fs::create_directories(File); }, "Is a directory", false},
      {"a pipe in its place", [&] { fs::create_directories(Home + "/.config/vantrel"); }, "Not a regular file", true},
  };
  std::vector<std::string> Boxes;
  S.Session.Manager().Shell().MessageBoxResponder = [&](HWND, const std::string& Text, const std::string&, UINT) {
    Boxes.push_back(Text);
    return IDOK;
  };
  CancelErrorReports();
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    fs::remove_all(Home);
    fs::create_directories(Home);
    C.Make();
    std::optional<vantrel::test::TNamedPipe> Pipe;
    if (C.Pipe) Pipe.emplace(File);
    const fs::file_type Kind = fs::status(File).type();
    const std::string Before = Kind == fs::file_type::regular ? vantrel::test::ReadFileBytes(File) : "";
    MainUnit() = TMainUnitState{};
    Boxes.clear();
    ErrorTexts.clear();
    TMainForm& M = Start();
    EXPECT_EQ(Boxes.size(), 1u);
    const std::string Said = Boxes.empty() ? "" : Boxes[0];
    EXPECT_NE(Said.find(File), std::string::npos) << Said;
    EXPECT_NE(Said.find(C.Said), std::string::npos) << Said;
    EXPECT_TRUE(ErrorTexts.empty());
    if (Pipe) {
      EXPECT_FALSE(Pipe->HeldAReader()) << "the start waited on the pipe";
    }
    // Every later step ran: the output folder as on a first start, the formats given to the
    // profiles with the first one shown, the libraries loaded.
    EXPECT_EQ(M.edDestinationFolder->Text(), Documents() + "/Quillmoor/Vantrel/Output");
    EXPECT_EQ(MainUnit().SnapshotFolder, Documents() + "/Quillmoor/Vantrel/Snapshots");
    ASSERT_FALSE(MainUnit().Profiles.empty());
    ASSERT_FALSE(MainUnit().Profiles[0].Formats.empty());
    EXPECT_EQ(M.lblProfile->Caption(), MainUnit().Profiles[0].Formats[0].Title);
    EXPECT_TRUE(M.Tarnwell->AVLibLoaded());
    M.Show();
    S.Session.PumpUntilIdle();
    M.Close();
    S.Session.PumpUntilIdle();
    // Nothing more was said, and the file is as it was.
    EXPECT_EQ(Boxes.size(), 1u);
    EXPECT_TRUE(ErrorTexts.empty());
    EXPECT_EQ(fs::status(File).type(), Kind);
    if (Kind == fs::file_type::regular) {
      EXPECT_EQ(vantrel::test::ReadFileBytes(File), Before);
    }
    while (Screen->FormCount() > 0) delete Screen->Forms(0);
  }
}

// Settings that cannot be written when the window closes (their folder or file replaced by
// something else while the program ran) are said once, in plain words naming the file; the
// window closes as always.
TEST_F(MainWindowTest, SettingsThatCannotBeWrittenAtCloseAreSaidOnce) {
  namespace fs = std::filesystem;
  const std::string Folder = Home + "/.config/vantrel";
  const std::string File = Folder + "/registry.ini";
  struct Case {
    const char* What;
    std::function<void()> Block;
  } Cases[] = {
      {"a file in place of the settings folder",
       [&] {
         fs::remove_all(Folder);
         fs::create_directories(Home + "/.config");
         vantrel::test::WriteFileBytes(Folder, "not a folder");
       }},
      {"a folder in place of the settings file",
       [&] {
         fs::remove_all(File);
         fs::create_directories(File);
       }},
  };
  std::vector<std::string> Boxes;
  S.Session.Manager().Shell().MessageBoxResponder = [&](HWND, const std::string& Text, const std::string&, UINT) {
    Boxes.push_back(Text);
    return IDOK;
  };
  CancelErrorReports();
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    fs::remove_all(Home);
    fs::create_directories(Home);
    MainUnit() = TMainUnitState{};
    Boxes.clear();
    ErrorTexts.clear();
    Launcher->Calls.clear();
    S.Session.QuitCode.reset();
    TMainForm& M = Start();
    EXPECT_TRUE(Boxes.empty());
    M.Show();
    S.Session.PumpUntilIdle();
    C.Block();
    M.Close();
    S.Session.PumpUntilIdle();
    EXPECT_EQ(Boxes.size(), 1u);
    const std::string Said = Boxes.empty() ? "" : Boxes[0];
    EXPECT_NE(Said.find("could not save its settings"), std::string::npos) << Said;
    EXPECT_NE(Said.find(File), std::string::npos) << Said;
    EXPECT_TRUE(ErrorTexts.empty());
    // The window closed as always.
    EXPECT_EQ(Opened(), std::vector<std::string>{RecommendationPage});
    EXPECT_TRUE(S.Session.QuitCode.has_value());
    while (Screen->FormCount() > 0) delete Screen->Forms(0);
  }
}

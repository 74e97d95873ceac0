// A started application in a scratch program folder and home: the skin and the catalogue
// copied from the built program's folder (a test may remove or replace any file), the
// documents and settings in the scratch home.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/errordlg.h"
#include "app/log.h"
#include "app/main.h"
#include "platform/rtl/FileUtils.h"
#include "platform/ui/Timers.h"
#include "platform/win/Shell.h"
#include "skin/controls/SkinCtrls.h"
#include "skin/controls/SkinExCtrls.h"
#include "tests/support/NamedPipe.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPaths.h"
#include "tests/support/UiFormsFixture.h"

namespace vantrel::apptest {

// Sets an environment variable for the fixture's lifetime.
class ScopedEnv {
 public:
  ScopedEnv(const char* Name, const std::string& Value) : FName(Name) {
    if (const char* Old = std::getenv(Name)) FOld = Old;
    setenv(Name, Value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (FOld)
      setenv(FName, FOld->c_str(), 1);
    else
      unsetenv(FName);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* FName;
  std::optional<std::string> FOld;
};

class MainWindowTest : public testing::Test {
 protected:
  MainWindowTest()
      : Home(Scratch.File("home")),
        Program(Scratch.File("program") + "/"),
        HomeEnv("HOME", Home),
        ConfigEnv("XDG_CONFIG_HOME", Home + "/.config") {
    auto L = std::make_unique<win::RecordingLauncher>();
    Launcher = L.get();
    S.Session.Manager().Shell().SetLauncher(std::move(L));
    namespace fs = std::filesystem;
    fs::create_directories(Home);
    const std::string Bin = test::BinDir() + "/";
    fs::create_directories(Program);
    fs::copy(Bin + "skin-laconic", Program + "skin-laconic", fs::copy_options::recursive);
    fs::copy(Bin + "video-converter-profiles", Program + "video-converter-profiles",
             fs::copy_options::recursive);
    vantrel::app::MainUnit() = vantrel::app::TMainUnitState{};
  }
  ~MainWindowTest() override { vantrel::app::MainUnit() = vantrel::app::TMainUnitState{}; }

  // Makes the eleven windows and runs the main window's creation steps.
  vantrel::app::TMainForm& Start(const std::optional<String>& FirstArg = String()) {
    vantrel::app::CreateApplicationForms(Program, FirstArg);
    Main = dynamic_cast<vantrel::app::TMainForm*>(Application->MainForm());
    EXPECT_NE(Main, nullptr);
    return *Main;
  }
  // Start, the main window shown, and one clip added through "Add Video".
  vantrel::app::TMainForm& StartWithAFile() {
    vantrel::app::TMainForm& M = Start();
    M.Show();
    S.Session.PumpUntilIdle();
    M.RunOpenDialog = [](std::vector<String>& Chosen) {
      Chosen = {vantrel::test::FixturePath("v.mp4")};
      return true;
    };
    M.AddButtonClick(M.AddButton);
    S.Session.PumpUntilIdle();
    return M;
  }
  // Every "Error!" window that shows is cancelled (or sent); its text is kept.
  void CancelErrorReports(bool Send = false) {
    Answer = CreateOwned<TTimer>(nullptr);
    Answer->SetInterval(20);
    Answer->OnTimer = [this, Send](TObject*) {
      using vantrel::app::ErrorForm;
      if (!ErrorForm || !ErrorForm->Visible() || ErrorForm->ModalResult() != mrNone) return;
      ErrorTexts.push_back(ErrorForm->lblErrorText->Caption());
      const TPoint P = uitest::CentreOf(Send ? ErrorForm->PreviewButton : ErrorForm->spSkinButton1);
      S.Session.Press(P.X, P.Y);
      S.Session.Release(P.X, P.Y);
    };
  }
  // The addresses and files the shell was asked to open.
  std::vector<std::string> Opened() const {
    std::vector<std::string> R;
    for (const auto& C : Launcher->Calls) R.push_back(C.Argv.back());
    return R;
  }
  std::string Documents() const { return Home + "/Documents"; }
  void RemoveProgramFile(const std::string& Name) { std::filesystem::remove(Program + Name); }

  // A harm done to a file of the program folder before a start, the file (under the
  // folder the harm is done in; "" for that folder itself) and what the box is to say of
  // it. Pipe: a file of the folder replaced by a named pipe (after Damage, when given).
  struct StartDamage {
    const char* What;
    std::function<void()> Damage;
    std::string File;
    std::string Said;
    const char* Pipe = nullptr;
  };
  // Each damage, done to a fresh copy of the built program's Folder, stops the start: one
  // box, titled, names the file and what is wrong with it; nothing shows before it (no
  // "Error!" window), nothing of the start is made (no folders in the documents, no library
  // load) and no window shows. BeforeTheCatalogue: the start stops before the format
  // catalogue is read, so no profiles or formats are held.
  void ExpectEachDamageStopsTheStart(const std::string& Folder, const std::vector<StartDamage>& Damages,
                                     bool BeforeTheCatalogue) {
    namespace fs = std::filesystem;
    using vantrel::app::MainUnit;
    const std::string Copy = Program + Folder;
    std::vector<std::pair<std::string, std::string>> Boxes;  // text and title
    S.Session.Manager().Shell().MessageBoxResponder = [&](HWND, const std::string& Text, const std::string& Title,
                                                          UINT) {
      Boxes.emplace_back(Text, Title);
      return IDOK;
    };
    CancelErrorReports();
    for (const StartDamage& D : Damages) {
      SCOPED_TRACE(D.What);
      fs::remove_all(Copy);
      fs::copy(test::BinDir() + "/" + Folder, Copy, fs::copy_options::recursive);
      if (D.Damage) D.Damage();
      std::optional<test::TNamedPipe> Pipe;
      if (D.Pipe) {
        fs::remove_all(Copy + "/" + D.Pipe);
        Pipe.emplace(Copy + "/" + D.Pipe);
      }
      MainUnit() = vantrel::app::TMainUnitState{};
      fs::remove_all(Documents());
      Boxes.clear();
      ErrorTexts.clear();
      EXPECT_FALSE(vantrel::app::CreateApplicationForms(Program, String()));
      if (Pipe) {
        EXPECT_FALSE(Pipe->HeldAReader()) << "the start waited on the pipe";
      }
      EXPECT_TRUE(ErrorTexts.empty()) << ErrorTexts.front();
      EXPECT_EQ(Boxes.size(), 1u);
      const auto [Said, Title] = Boxes.empty() ? std::pair<std::string, std::string>() : Boxes[0];
      EXPECT_NE(Said.find(Copy + (D.File.empty() ? "" : "/" + D.File)), std::string::npos) << Said;
      EXPECT_NE(Said.find(D.Said), std::string::npos) << Said;
      EXPECT_EQ(Title, "Vantrel");
      if (BeforeTheCatalogue) {
        EXPECT_TRUE(MainUnit().Profiles.empty());
        EXPECT_TRUE(MainUnit().AllFormats.empty());
      }
      EXPECT_FALSE(DirectoryExists(Documents() + "/Quillmoor"));
      auto* M = dynamic_cast<vantrel::app::TMainForm*>(Application->MainForm());
      EXPECT_NE(M, nullptr);
      if (M) {
        EXPECT_FALSE(M->Visible());
      }
      while (Screen->FormCount() > 0) delete Screen->Forms(0);
    }
  }

  test::TTempDir Scratch;
  std::string Home;
  std::string Program;
  ScopedEnv HomeEnv;
  ScopedEnv ConfigEnv;
  uitest::FormsSession S;
  win::RecordingLauncher* Launcher = nullptr;
  TOwned<TTimer> Answer;
  std::vector<std::string> ErrorTexts;
  vantrel::app::TMainForm* Main = nullptr;
};

}  // namespace vantrel::apptest

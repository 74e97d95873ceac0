// The settings kept between runs, in a private settings store per test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

#include "app/main.h"
#include "platform/rtl/Registry.h"
#include "tests/support/NamedPipe.h"
#include "tests/support/TempDir.h"

using namespace vantrel::app;
using vantrel::test::ReadFileBytes;
using vantrel::test::TTempDir;

namespace {

// Plays the main window for ReadSettings and SaveSettings: it supplies the folder and chosen file
// to be saved, and records what the settings code hands back.
class SettingsWindow : public TMainWindowSeam {
 public:
  void ShowProfile(const String&, TPicture*) override {}
  String DestinationFolder() override { return Destination; }
  void SetDestinationFolder(const String& F) override { Destination = F; }
  void SetOpenDialogFolder(const String& F) override { OpenFolder = F; }
  String FirstChosenFile() override { return Chosen; }
  std::function<void(const String&)> SettingsCommitHook() override { return Hook; }
  void ShowSettingsProblem(const String& Text) override { Problems.push_back(Text); }
  String Destination;
  std::vector<String> Problems;
  // Unset means the setter was never called, which differs from being called with an empty folder.
  std::optional<String> OpenFolder;
  String Chosen;
  // Handed to the saving code through SettingsCommitHook; a hook that throws makes the write fail.
  std::function<void(const String&)> Hook;
};

class SettingsStore : public testing::Test {
 protected:
  // Each test gets its own store folder, set before the test body opens a registry.
  void SetUp() override { setenv("XDG_CONFIG_HOME", Config.Path().c_str(), 1); }
  String StoreBytes() { return ReadFileBytes(TRegistry::StoreFileName()); }
  // Gives false both when the key is missing and when only the value is, so a check for absence
  // also passes on an empty store.
  bool HasValue(const char* Name) {
    TRegistry Reg;
    return Reg.OpenKeyReadOnly(SettingsKeyPath) && Reg.ValueExists(Name);
  }
  TTempDir Config;
};

// Both formats carry category "1", like the profile, whose own list starts empty;
// DistributeFormats puts them there. Being equal, they show whether an edit to one leaks into the
// other.
TMainUnitState OneEditableFormat() {
  TMainUnitState S;
  TFormat F;
  F.VideoCodecName = "libx264";
  F.VideoCodecs = "libx264$H.264,libx265$H.265";
  F.AudioCodecName = "aac";
  F.AudioCodecs = "aac$AAC";
  F.Width = "1280";
  S.AllFormats = {F, F};
  S.Profiles = {{"Common Video", "1", "common", {}}};
  S.AllFormats[0].Category = S.AllFormats[1].Category = "1";
  return S;
}

}  // namespace

TEST_F(SettingsStore, FirstRunWritesTheKeyWithoutLastEditedValues) {
  TMainUnitState S;
  SettingsWindow W;
  W.Destination = "/home/u/Documents/Quillmoor/Vantrel/Output";
  ReadSettings(S, W);
  EXPECT_TRUE(S.SettingsRead);
  EXPECT_FALSE(W.OpenFolder.has_value());
  SaveSettings(S, W);
  EXPECT_TRUE(S.ErrorReports.empty());
  for (const char* Name : {"OutputPath", "ScreenShotsPath", "recentformatind", "recentprofileind"})
    EXPECT_TRUE(HasValue(Name)) << Name;
  // Nothing was edited and no file was chosen, so these values must be left out rather than
  // written empty.
  for (const char* Name : {"OpenVideoDialogPath", "lasteditedformatind", "lasteditedprofileind",
                           "videocodecname", "channels"})
    EXPECT_FALSE(HasValue(Name)) << Name;
  TRegistry Reg;
  // The key is spelled out here, not taken from SettingsKeyPath, so a change to that constant
  // fails the test.
  ASSERT_TRUE(Reg.OpenKeyReadOnly("Software\\Quillmoor\\Vantrel"));
  EXPECT_EQ(Reg.ReadString("OutputPath"), W.Destination);
  EXPECT_EQ(Reg.GetDataType("recentformatind"), rdInteger);
}

TEST_F(SettingsStore, AnEditComesBackAtTheNextStart) {
  TTempDir Files;
  {
    TMainUnitState S = OneEditableFormat();
    SettingsWindow W;
    ReadSettings(S, W);
    // The profile has no formats until this call, so it must come before Formats[1] is touched.
    DistributeFormats(S, W);
    TFormat& F = S.Profiles[0].Formats[1];
    F.VideoCodecName = "libx265";
    F.Width = "640";
    F.Height = "360";
    F.FrameRate = "30000";
    F.SampleRate = "48000";
    F.Channel = "1";
    // These two indices tell SaveSettings which format's values to write.
    S.LastEditedProfileInd = 0;
    S.LastEditedFormatInd = 1;
    S.RecentFormatInd = 1;
    W.Chosen = Files.File("clip.mp4");
    SaveSettings(S, W);
    ASSERT_TRUE(S.ErrorReports.empty());
  }
  // A fresh state and window stand for the next start, so anything edited that appears below came
  // from the store.
  TMainUnitState S = OneEditableFormat();
  SettingsWindow W;
  ReadSettings(S, W);
  // Only the folder of the chosen clip is remembered, not the file name.
  EXPECT_EQ(W.OpenFolder, Files.Path());
  EXPECT_EQ(S.RecentFormatInd, 1);
  DistributeFormats(S, W);
  const TFormat& F = S.Profiles[0].Formats[1];
  EXPECT_EQ(F.VideoCodecName, "libx265");
  EXPECT_EQ(F.Width, "640");
  EXPECT_EQ(F.Height, "360");
  EXPECT_EQ(F.FrameRate, "30000");
  EXPECT_EQ(F.SampleRate, "48000");
  EXPECT_EQ(F.Channel, "1");
  EXPECT_EQ(S.Profiles[0].Formats[0].Width, "1280");
}

TEST_F(SettingsStore, VanishedOpenFolderGivesAnEmptyFolder) {
  {
    TRegistry Reg;
    ASSERT_TRUE(Reg.OpenKey(SettingsKeyPath, true));
    Reg.WriteString("OpenVideoDialogPath", Config.File("gone"));
  }
  TMainUnitState S;
  SettingsWindow W;
  ReadSettings(S, W);
  // The setter was called with an empty folder; an unset optional would not compare equal.
  EXPECT_EQ(W.OpenFolder, String());
}

TEST_F(SettingsStore, WronglyTypedValueRaisesAndTheStoreStaysUnchanged) {
  {
    TRegistry Reg;
    ASSERT_TRUE(Reg.OpenKey(SettingsKeyPath, true));
    Reg.WriteString("OutputPath", "/saved");
    // Text where an integer is expected makes the read raise partway.
    Reg.WriteString("recentformatind", "three");
  }
  const String Before = StoreBytes();
  TMainUnitState S;
  SettingsWindow W;
  EXPECT_ANY_THROW(ReadSettings(S, W));
  // This flag staying false is what keeps the save below from replacing "/saved" with values that
  // were never loaded.
  EXPECT_FALSE(S.SettingsRead);
  SaveSettings(S, W);
  EXPECT_EQ(StoreBytes(), Before);
  EXPECT_TRUE(S.ErrorReports.empty());
}

// A folder or a pipe where the settings file belongs cannot be read: reading raises at once
// (a pipe is never waited on), and closing then writes nothing over it.
TEST_F(SettingsStore, AFolderOrPipeInPlaceOfTheFileRaisesAndIsLeftAsItIs) {
  const std::string File = TRegistry::StoreFileName();
  std::filesystem::create_directories(std::filesystem::path(File).parent_path());
  for (const bool Pipe : {false, true}) {
    SCOPED_TRACE(Pipe ? "pipe" : "folder");
    // The second pass must clear away the first pass's folder before a pipe can take the same
    // path.
    std::filesystem::remove_all(File);
    std::optional<vantrel::test::TNamedPipe> Fifo;
    if (Pipe)
      Fifo.emplace(File);
    else
      std::filesystem::create_directory(File);
    TMainUnitState S;
    SettingsWindow W;
    try {
      ReadSettings(S, W);
      ADD_FAILURE() << "the settings read as absent";
    } catch (const std::exception& E) {
      // The message has to name the file, so that the user can find what is in the way.
      EXPECT_NE(std::string(E.what()).find(File), std::string::npos) << E.what();
    }
    EXPECT_FALSE(S.SettingsRead);
    SaveSettings(S, W);
    EXPECT_TRUE(W.Problems.empty());
    EXPECT_EQ(std::filesystem::status(File).type(),
              Pipe ? std::filesystem::file_type::fifo : std::filesystem::file_type::directory);
    if (Fifo) {
      EXPECT_FALSE(Fifo->HeldAReader()) << "the read waited on the pipe";
    }
  }
}

TEST_F(SettingsStore, FailingWriteIsReportedAndLeavesTheOldFile) {
  {
    TRegistry Reg;
    ASSERT_TRUE(Reg.OpenKey(SettingsKeyPath, true));
    Reg.WriteString("OutputPath", "/saved");
  }
  const String Before = StoreBytes();
  TMainUnitState S;
  SettingsWindow W;
  // The read must succeed first, or SaveSettings would skip writing and the hook would never run.
  ReadSettings(S, W);
  W.Destination = "/new";
  int Calls = 0;
  // Only the first call throws, so a second attempt would succeed and show up in both the file's
  // bytes and the call count.
  W.Hook = [&Calls](const String&) {
    if (++Calls == 1) throw std::runtime_error("disk full");
  };
  SaveSettings(S, W);
  // Said once, in plain words naming the file; not reported as a fault of the program.
  ASSERT_EQ(W.Problems.size(), 1u);
  EXPECT_NE(W.Problems[0].find("could not save its settings"), String::npos) << W.Problems[0];
  EXPECT_NE(W.Problems[0].find(TRegistry::StoreFileName()), String::npos) << W.Problems[0];
  EXPECT_TRUE(S.ErrorReports.empty());
  EXPECT_EQ(StoreBytes(), Before);
  EXPECT_EQ(Calls, 1);
}

// The settings kept between runs: folders, the selected format and the format last changed
// in the settings dialog with its nine values.
#include "app/main.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Registry.h"

namespace vantrel::app {

namespace {

// Closes the key however the scope is left, including by an early return or an exception.
struct SettingsKeyCloser {
  TRegistry& Reg;
  ~SettingsKeyCloser() { Reg.CloseKey(); }
};


}  // namespace

// Each value is looked up before it is read, so one that was never stored leaves the window or
// State with what it already had. An exception passes to the caller with SettingsRead still false,
// and SaveSettings then writes nothing.
void ReadSettings(TMainUnitState& State, TMainWindowSeam& Window) {
  State.SettingsRead = false;
  if (State.RegistryKeyPath.empty()) State.RegistryKeyPath = SettingsKeyPath;
  TRegistry Reg;
  Reg.SetRootKey(HKEY_CURRENT_USER);
  // Passing false opens the key without creating it. A missing key counts as read, since there is
  // nothing stored to lose, and so SaveSettings may create it later.
  if (!Reg.OpenKey(State.RegistryKeyPath, false)) {
    State.SettingsRead = true;
    return;
  }
  // Declared after Reg and so destroyed before it: the key is closed while Reg still exists.
  SettingsKeyCloser Closer{Reg};
  if (Reg.ValueExists("OutputPath")) Window.SetDestinationFolder(Reg.ReadString("OutputPath"));
  if (Reg.ValueExists("OpenVideoDialogPath")) {
    const String Folder = Reg.ReadString("OpenVideoDialogPath");
    // A stored folder that no longer exists becomes an empty initial folder.
    Window.SetOpenDialogFolder(DirectoryExists(Folder) ? Folder : String());
  }
  if (Reg.ValueExists("ScreenShotsPath")) State.SnapshotFolder = Reg.ReadString("ScreenShotsPath");
  // The pointers lead into State, so the loop below fills its fields directly.
  const std::pair<const char*, Integer*> Indexes[] = {
      {"recentformatind", &State.RecentFormatInd},
      {"recentprofileind", &State.RecentProfileInd},
      {"lasteditedformatind", &State.LastEditedFormatInd},
      {"lasteditedprofileind", &State.LastEditedProfileInd}};
  for (const auto& [Name, Value] : Indexes)
    if (Reg.ValueExists(Name)) *Value = Reg.ReadInteger(Name);
  for (int I = 0; I < LastEditedCount; ++I)
    if (Reg.ValueExists(LastEditedNames[I]))
      State.LastEditedValues[I] = Reg.ReadString(LastEditedNames[I]);
  State.SettingsRead = true;
}

void SaveSettings(TMainUnitState& State, TMainWindowSeam& Window) {
  // Settings that were never read completely would overwrite the stored ones with defaults.
  if (!State.SettingsRead) return;
  TRegistry Reg;
  Reg.BeforeCommitHook = Window.SettingsCommitHook();
  try {
    Reg.SetRootKey(HKEY_CURRENT_USER);
    // Passing true creates the key when it is missing, as on a first run.
    if (!Reg.OpenKey(State.RegistryKeyPath.empty() ? String(SettingsKeyPath)
                                                    : State.RegistryKeyPath,
                     true))
      throw ERegistryException("Failed to create key " + State.RegistryKeyPath);
    SettingsKeyCloser Closer{Reg};
    Reg.WriteString("OutputPath", Window.DestinationFolder());
    const String First = Window.FirstChosenFile();
    // With no file chosen, the folder stored earlier stays.
    if (!First.empty()) Reg.WriteString("OpenVideoDialogPath", ExtractFileDir(First));
    Reg.WriteString("ScreenShotsPath", State.SnapshotFolder);
    Reg.WriteInteger("recentformatind", State.RecentFormatInd);
    Reg.WriteInteger("recentprofileind", State.RecentProfileInd);
    // A negative index means no format was edited; the stored indexes and values are then left
    // alone.
    if (State.LastEditedFormatInd >= 0 && State.LastEditedProfileInd >= 0) {
      Reg.WriteInteger("lasteditedformatind", State.LastEditedFormatInd);
      Reg.WriteInteger("lasteditedprofileind", State.LastEditedProfileInd);
      // The format index counts within its profile, not within AllFormats: profile 2 with format 0
      // is the first format of the third profile.
      const TFormat& F = State.Profiles.at(static_cast<size_t>(State.LastEditedProfileInd))
                             .Formats.at(static_cast<size_t>(State.LastEditedFormatInd));
      // Names and fields are paired by position, and ReadSettings uses the same names, so both
      // tables must keep one order.
      for (int I = 0; I < LastEditedCount; ++I)
        Reg.WriteString(LastEditedNames[I], F.*LastEditedFields[I]);
    }
  } catch (const std::exception&) {
    // Said in plain words, not as a fault of the program to be reported: nothing else is
    // lost, and the user can mend the file.
    Window.ShowSettingsProblem("Vantrel could not save its settings: the file " + TRegistry::StoreFileName() +
                               " cannot be written.");
  }
}

}  // namespace vantrel::app

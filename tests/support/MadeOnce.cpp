#include "tests/support/MadeOnce.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <system_error>

#include "platform/rtl/Utf8.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPaths.h"

namespace vantrel::test {

namespace {

namespace fs = std::filesystem;

// What identifies a result: the command, and the size and time of every file it names.
std::string KeyOf(const std::string& ACommand) {
  std::string Key = ACommand;
  std::string Word;
  const auto Take = [&] {
    std::error_code Ec;
    if (!Word.empty() && Word[0] == '/' && fs::is_regular_file(Word, Ec)) {
      const auto Size = fs::file_size(Word, Ec);
      const auto Time = fs::last_write_time(Word, Ec).time_since_epoch().count();
      Key += "\n" + Word + " " + std::to_string(Size) + " " + std::to_string(Time);
    }
    Word.clear();
  };
  for (const char C : ACommand) {
    if (C == ' ' || C == '\'' || C == '"' || C == '\t' || C == '\n')
      Take();
    else
      Word += C;
  }
  Take();
  return Key;
}

// A name no other process or thread of this run writes to.
std::string OwnSuffix() {
  static std::atomic<unsigned> Counter{0};
  return ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(Counter++);
}

// Writes AText to APath through a file of its own, so that a reader sees the
// whole of it or nothing.
bool WriteWhole(const fs::path& APath, const std::string& AText) {
  const std::string Temp = APath.string() + OwnSuffix();
  WriteFileBytes(Temp, AText);
  std::error_code Ec;
  fs::rename(Temp, APath, Ec);
  return !Ec;
}

// A name in the made folder for the key; "<name>.key" holds the key it was made for, so
// two keys of the same hash never share a result.
fs::path SlotFor(const std::string& AKey) {
  const fs::path Dir = fs::path(FixtureDir()) / "made";
  std::error_code Ec;
  fs::create_directories(Dir, Ec);
  std::ostringstream Name;
  Name << std::hex << std::hash<std::string>{}(AKey);
  for (int Try = 0;; ++Try) {
    const fs::path Slot = Dir / (Name.str() + (Try ? "-" + std::to_string(Try) : ""));
    const std::string Held = ReadFileBytes(Slot.string() + ".key");
    if (Held.empty() || Held == AKey) return Slot;
  }
}

}  // namespace

std::string MadeOnce(const std::string& ACommand, const std::string& AExt) {
  const std::string Key = KeyOf(ACommand) + "\n" + AExt;
  const fs::path Slot = SlotFor(Key);
  const fs::path File = Slot.string() + AExt;
  std::error_code Ec;
  if (fs::exists(File, Ec) && ReadFileBytes(Slot.string() + ".key") == Key) return File.string();
  const fs::path Temp = Slot.string() + OwnSuffix() + AExt;
  const int Status = std::system(StringReplace(ACommand, "{out}", "'" + Temp.string() + "'", {rfReplaceAll}).c_str());
  if (Status != 0 || !fs::exists(Temp, Ec)) {
    fs::remove(Temp, Ec);
    return {};
  }
  // The key first: a file there always has its key beside it.
  if (!WriteWhole(Slot.string() + ".key", Key)) return {};
  fs::rename(Temp, File, Ec);
  return Ec ? std::string() : File.string();
}

bool MadeOnceAs(const std::string& ACommand, const std::string& ATarget) {
  const std::string Made = MadeOnce(ACommand, fs::path(ATarget).extension().string());
  std::error_code Ec;
  return !Made.empty() && fs::copy_file(Made, ATarget, fs::copy_options::overwrite_existing, Ec) && !Ec;
}

std::string OutputOnce(const std::string& ACommand) {
  const std::string Key = KeyOf(ACommand) + "\n(standard output)";
  const fs::path Slot = SlotFor(Key);
  const fs::path File = Slot.string() + ".out";
  std::error_code Ec;
  if (fs::exists(File, Ec) && ReadFileBytes(Slot.string() + ".key") == Key) return ReadFileBytes(File.string());
  std::string Out;
  if (!RunCommand(ACommand, Out)) return {};
  if (WriteWhole(Slot.string() + ".key", Key)) WriteWhole(File, Out);
  return Out;
}

std::string AnswerAbout(const std::string& AFile, const std::string& ACommand) {
  if (IsFixture(AFile)) return OutputOnce(ACommand);
  std::string Out;
  return RunCommand(ACommand, Out) ? Out : std::string();
}

}  // namespace vantrel::test

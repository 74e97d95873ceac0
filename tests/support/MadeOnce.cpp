#include "tests/support/MadeOnce.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <system_error>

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

std::string ReadFile(const fs::path& APath) {
  std::ifstream In(APath, std::ios::binary);
  return In ? std::string(std::istreambuf_iterator<char>(In), {}) : std::string();
}

// A name no other process or thread of this run writes to.
std::string OwnSuffix() {
  static std::atomic<unsigned> Counter{0};
  return ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(Counter++);
}

// Writes AText to APath through a file of its own, so that a reader sees the
// whole of it or nothing.
bool WriteWhole(const fs::path& APath, const std::string& AText) {
  const fs::path Temp = APath.string() + OwnSuffix();
  {
    std::ofstream Out(Temp, std::ios::binary | std::ios::trunc);
    if (!(Out << AText)) return false;
  }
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
    const std::string Held = ReadFile(Slot.string() + ".key");
    if (Held.empty() || Held == AKey) return Slot;
  }
}

std::string Replace(std::string AText, const std::string& AWhat, const std::string& AWith) {
  for (size_t At = AText.find(AWhat); At != std::string::npos; At = AText.find(AWhat, At + AWith.size()))
    AText.replace(At, AWhat.size(), AWith);
  return AText;
}

}  // namespace

std::string MadeOnce(const std::string& ACommand, const std::string& AExt) {
  const std::string Key = KeyOf(ACommand) + "\n" + AExt;
  const fs::path Slot = SlotFor(Key);
  const fs::path File = Slot.string() + AExt;
  std::error_code Ec;
  if (fs::exists(File, Ec) && ReadFile(Slot.string() + ".key") == Key) return File.string();
  const fs::path Temp = Slot.string() + OwnSuffix() + AExt;
  const int Status = std::system(Replace(ACommand, "{out}", "'" + Temp.string() + "'").c_str());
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
  if (fs::exists(File, Ec) && ReadFile(Slot.string() + ".key") == Key) return ReadFile(File);
  std::string Out;
  std::FILE* P = ::popen(ACommand.c_str(), "r");
  if (!P) return Out;
  char Buf[4096];
  size_t N;
  while ((N = std::fread(Buf, 1, sizeof Buf, P)) > 0) Out.append(Buf, N);
  if (::pclose(P) != 0) return {};
  if (WriteWhole(Slot.string() + ".key", Key)) WriteWhole(File, Out);
  return Out;
}

}  // namespace vantrel::test

/*
 * Drives ShellExecute, ShellExecuteEx, SplitCommandLine and SpawnLauncher. Tests that build a
 * ShellFixture hand launch requests to a recorder, so they check the argument list that would have
 * run and start no process. Result turns the returned HINSTANCE into a number, because the API
 * reports success as a value above 32 and failure as a code of 32 or less. The last test starts a
 * real program and watches the file system for its effect.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include "platform/display/HeadlessSession.h"
#include "platform/win/Shell.h"

using vantrel::display::HeadlessSession;
using vantrel::win::RecordingLauncher;

namespace {

using Argv = std::vector<std::string>;

// A session whose launcher records; the recorder stays owned by the session.
struct ShellFixture {
  HeadlessSession S;
  // Borrowed: it is valid only while S keeps this launcher, so a test must not install another one
  // and go on using Rec.
  RecordingLauncher* Rec;
  ShellFixture() {
    auto R = std::make_unique<RecordingLauncher>();
    // The raw pointer has to be taken before the move, which leaves R empty.
    Rec = R.get();
    S.Manager().Shell().SetLauncher(std::move(R));
  }
};

// The temporary stream is destroyed at the end of its statement, so the text is written and the
// file closed before chmod runs. Setting the mode by chmod keeps the umask from removing bits.
std::string MakeFile(const std::string& Name, const std::string& Text, mode_t Mode) {
  const std::string Path = testing::TempDir() + Name;
  std::ofstream(Path) << Text;
  chmod(Path.c_str(), Mode);
  return Path;
}

uintptr_t Result(HINSTANCE H) { return reinterpret_cast<uintptr_t>(H); }

}  // namespace

TEST(Shell, FoldersDocumentsAndLinksOpenThroughXdgOpen) {
  ShellFixture F;
  const std::string Dir = testing::TempDir();
  const std::string Doc = MakeFile("clip.mp4", "not a program", 0755);  // executable bit, but no program
  // An executable named pipe is no program either, and is not opened to look (that would wait
  // for a writer).
  const std::string Pipe = testing::TempDir() + "clip-pipe.mp4";
  // mkfifo fails on an existing name, so a pipe left by an earlier run has to go first.
  std::remove(Pipe.c_str());
  ASSERT_EQ(mkfifo(Pipe.c_str(), 0755), 0);
  struct Case {
    const char* Verb;
    std::string File;
  } Cases[] = {{"open", Dir},
               {nullptr, "mailto:someone@example.org?subject=Hello%20there"},
               {"open", "https://example.org/help page"},
               {"explore", Dir},
               {"open", Doc},
               {"open", Pipe}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.File);
    F.Rec->Calls.clear();
    EXPECT_GT(Result(ShellExecute(nullptr, C.Verb, C.File.c_str(), "ignored", nullptr, 1)), 32u);
    ASSERT_EQ(F.Rec->Calls.size(), 1u);
    // The parameter string is dropped for a document or link, and the space in the https address
    // does not split it.
    EXPECT_EQ(F.Rec->Calls[0].Argv, (Argv{"xdg-open", C.File}));
  }
  std::remove(Pipe.c_str());
}

TEST(Shell, ProgramsRunThemselvesWithTheParametersSplitIntoArguments) {
  ShellFixture F;
  const std::string Script = MakeFile("tool.sh", "#!/bin/sh\nexit 0\n", 0755);
  // The quotes make "my clip.avi" one argument and \" gives a literal quote, so three arguments
  // follow the script's path.
  ASSERT_GT(Result(ShellExecute(nullptr, "open", Script.c_str(), R"(-i "my clip.avi" say\"hi)", "/tmp", 1)), 32u);
  ASSERT_EQ(F.Rec->Calls.size(), 1u);
  EXPECT_EQ(F.Rec->Calls[0].Argv, (Argv{Script, "-i", "my clip.avi", "say\"hi"}));
  EXPECT_EQ(F.Rec->Calls[0].Directory, "/tmp");
  // A bare name is looked up in PATH by the launcher.
  ShellExecute(nullptr, nullptr, "ffprobe", "-v quiet", nullptr, 1);
  EXPECT_EQ(F.Rec->Calls.back().Argv, (Argv{"ffprobe", "-v", "quiet"}));
}

TEST(Shell, FailuresGiveCodesOf32OrLess) {
  ShellFixture F;
  const std::string Missing = testing::TempDir() + "no-such-file.avi";
  struct Case {
    const char* Verb;
    std::string File;
    uintptr_t Code;
  } Cases[] = {{"open", Missing, SE_ERR_FNF},
               {"open", "/no/such/folder/file.avi", SE_ERR_PNF},
               {"print", testing::TempDir(), SE_ERR_NOASSOC},
               {"open", "", SE_ERR_FNF}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.File);
    EXPECT_EQ(Result(ShellExecute(nullptr, C.Verb, C.File.c_str(), nullptr, nullptr, 1)), C.Code);
  }
  // All four cases are refused before the launcher is asked.
  EXPECT_TRUE(F.Rec->Calls.empty());
  // A launcher that cannot start the program.
  F.Rec->Fail = true;
  EXPECT_LE(Result(ShellExecute(nullptr, "open", "https://example.org", nullptr, nullptr, 1)), 32u);
  SHELLEXECUTEINFO Info;
  Info.lpFile = "mailto:x@example.org";
  EXPECT_FALSE(ShellExecuteEx(&Info));
  EXPECT_LE(Result(Info.hInstApp), 32u);
  F.Rec->Fail = false;
  EXPECT_TRUE(ShellExecuteEx(&Info));
  EXPECT_GT(Result(Info.hInstApp), 32u);
  SHELLEXECUTEINFO NoFile;
  EXPECT_FALSE(ShellExecuteEx(&NoFile));
}

TEST(Shell, CommandLinesSplitAsTheWindowsRuntimeDoes) {
  // A quote may open inside a word, so a"b c"d is one argument. Two backslashes before a quote
  // give one backslash and the quote still groups, while backslashes before other characters stay
  // as they are. An empty line gives no arguments, but "" gives one empty argument.
  struct Case {
    const char* Line;
    Argv Expected;
  } Cases[] = {
      {"", {}},
      {"  a   b ", {"a", "b"}},
      {R"("a b" c)", {"a b", "c"}},
      {R"(a"b c"d)", {"ab cd"}},
      {R"(a\"b)", {"a\"b"}},
      {R"(a\\"b c")", {"a\\b c"}},
      {R"(C:\path\to\file)", {R"(C:\path\to\file)"}},
      {R"("")", {""}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Line);
    EXPECT_EQ(vantrel::win::SplitCommandLine(C.Line), C.Expected);
  }
}

TEST(Shell, TheSpawnLauncherStartsARealProgramWithoutAShell) {
  vantrel::win::SpawnLauncher L;
  std::string Error;
  const std::string Out = testing::TempDir() + "spawned; rm -rf nothing";
  // A file left from an earlier run would satisfy the wait below without any launch.
  std::remove(Out.c_str());
  // The file name would break a shell command line; as one argument it is just a name.
  ASSERT_TRUE(L.Launch({"touch", Out}, "", Error)) << Error;
  struct stat St {};
  // The child runs alongside the test, so its file is polled for, up to 1000 waits of 10 ms or
  // about ten seconds.
  for (int I = 0; I < 1000 && ::stat(Out.c_str(), &St) != 0; ++I)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(::stat(Out.c_str(), &St), 0);
  EXPECT_FALSE(L.Launch({"no-such-program-vantrel"}, "", Error));
  EXPECT_FALSE(Error.empty());
}

// Helpers of the prober tests.
#include "tests/support/ProbeFixtures.h"

#include "tests/support/MadeOnce.h"

namespace vantrel::test {

namespace {

// The text in single quotes for the shell.
std::string ShellQuote(const std::string& S) {
  std::string R = "'";
  for (char C : S) R += C == '\'' ? std::string("'\\''") : std::string(1, C);
  return R + "'";
}

}  // namespace

std::string FFProbeEntries(const std::string& AFile, const std::string& AEntries,
                           const std::string& AStreams) {
  std::string Cmd = "ffprobe -v error";
  if (!AStreams.empty()) Cmd += " -select_streams " + ShellQuote(AStreams);
  Cmd += " -show_entries " + ShellQuote(AEntries) + " -of default=noprint_wrappers=1:nokey=1 " +
         ShellQuote(AFile);
  return AnswerAbout(AFile, Cmd);
}

}  // namespace vantrel::test

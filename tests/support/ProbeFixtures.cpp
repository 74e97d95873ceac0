// Helpers of the prober tests.
#include "tests/support/ProbeFixtures.h"

#include "tests/support/MadeOnce.h"

namespace vantrel::test {

namespace {

// The text in single quotes for the shell.
std::string ShellQuote(const std::string& S) {
  std::string R = "'";
  // Inside single quotes the shell takes every character literally except the quote, so each one
  // closes the string, adds an escaped quote and reopens it: a'b becomes 'a'\''b'.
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

std::string QuietStartAacTs() {
  // The volume filter mutes the noise only while t is below 0.5. Noise, unlike a tone, compresses
  // badly, which makes the later AAC frames large.
  return MadeOnce(
      "ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=160x120:rate=25:duration=3 -f lavfi -i "
      "\"anoisesrc=sample_rate=48000:duration=3:amplitude=0.5:seed=1,volume=volume=0:enable='lt(t,0.5)'\" "
      "-c:v libx264 -pix_fmt yuv420p -c:a aac -b:a 128k {out}",
      ".ts");
}

std::string FirstFFProbeEntry(const std::string& AFile, const std::string& AEntry,
                              const std::string& AStreams) {
  const std::string All = FFProbeEntries(AFile, AEntry, AStreams);
  // Without a line break the search gives npos and the whole text is kept, so an empty answer
  // stays empty; "1.4\n1.4\n" gives "1.4".
  return All.substr(0, All.find_first_of("\r\n"));
}

}  // namespace vantrel::test

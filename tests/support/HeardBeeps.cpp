#include "tests/support/HeardBeeps.h"

#include <regex>

#include "tests/support/CommandOutput.h"
#include "tests/support/MadeOnce.h"

namespace vantrel::test {

std::vector<double> HeardBeeps(const std::string& AFile, bool AOnce) {
  // The detector reports on the log: it is sent to the standard output.
  const std::string Command = "ffmpeg -nostdin -hide_banner -i '" + AFile +
                              "' -vn -af silencedetect=n=0.05:d=0.1 -f null - 2>&1";
  const std::string Log = AOnce ? OutputOnce(Command) : CommandOutput(Command);
  std::vector<double> Times;
  const std::regex End("silence_end: (-?[0-9.]+)");
  for (std::sregex_iterator I(Log.begin(), Log.end(), End), E; I != E; ++I) Times.push_back(std::stod((*I)[1]));
  return Times;
}

}  // namespace vantrel::test

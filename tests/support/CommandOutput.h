// The standard output of a shell command, for tests that ask an outside tool (ffprobe,
// ffmpeg, ls) what a file holds.
#pragma once

#include <string>

namespace vantrel::test {

// Everything the command wrote to its standard output (empty when it could not start).
std::string CommandOutput(const std::string& ACommand);

}  // namespace vantrel::test

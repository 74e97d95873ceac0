// The standard output of a shell command, for tests that ask an outside tool (ffprobe,
// ffmpeg, ls) what a file holds.
#pragma once

#include <string>

namespace vantrel::test {

// Everything the command wrote to its standard output (empty when it could not start).
std::string CommandOutput(const std::string& ACommand);
// The same into AOut; true when the command ran and ended with status 0.
bool RunCommand(const std::string& ACommand, std::string& AOut);

}  // namespace vantrel::test

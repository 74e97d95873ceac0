/*
 * Runs a shell command through popen and reads its output to the end.
 */
#include "tests/support/CommandOutput.h"

#include <cstdio>

namespace vantrel::test {

bool RunCommand(const std::string& ACommand, std::string& AOut) {
  AOut.clear();
  std::FILE* P = ::popen(ACommand.c_str(), "r");
  if (!P) return false;
  char Buf[4096];
  size_t N;
  while ((N = std::fread(Buf, 1, sizeof Buf, P)) > 0) AOut.append(Buf, N);
  return ::pclose(P) == 0;
}

std::string CommandOutput(const std::string& ACommand) {
  std::string Out;
  // The status is dropped: a failing command still gives its output.
  RunCommand(ACommand, Out);
  return Out;
}

}  // namespace vantrel::test

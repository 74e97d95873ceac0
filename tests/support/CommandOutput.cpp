#include "tests/support/CommandOutput.h"

#include <cstdio>
#include <memory>

namespace vantrel::test {

std::string CommandOutput(const std::string& ACommand) {
  std::string Out;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> P(::popen(ACommand.c_str(), "r"), ::pclose);
  if (!P) return Out;
  char Buf[4096];
  size_t N;
  while ((N = std::fread(Buf, 1, sizeof Buf, P.get())) > 0) Out.append(Buf, N);
  return Out;
}

}  // namespace vantrel::test

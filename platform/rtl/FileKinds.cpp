/*
 * Answers both questions with stat, which follows links; an empty path or failed lookup gives
 * false.
 */
#include "platform/rtl/FileKinds.h"

#include <sys/stat.h>

bool PathExists(const String& Path) {
  struct stat S {};
  return !Path.empty() && ::stat(Path.c_str(), &S) == 0;
}

bool IsRegularFile(const String& Path) {
  struct stat S {};
  return !Path.empty() && ::stat(Path.c_str(), &S) == 0 && S_ISREG(S.st_mode);
}

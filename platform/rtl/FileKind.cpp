/*
 * Sorts a path or an open descriptor into a file kind. Both lookups pass the system's mode to
 * KindOfMode, and a failed one gives None, leaving errno set.
 */
#include "platform/rtl/FileKind.h"

#include <sys/stat.h>

namespace vantrel::rtl {

namespace {

TFileKind KindOfMode(mode_t AMode) {
  if (S_ISREG(AMode)) return TFileKind::Regular;
  if (S_ISDIR(AMode)) return TFileKind::Directory;
  return TFileKind::Special;
}

}  // namespace

TFileKind FileKind(const String& APath) {
  struct stat St;
  if (::stat(APath.c_str(), &St) != 0) return TFileKind::None;
  return KindOfMode(St.st_mode);
}

TFileKind FileKindOfHandle(int AHandle) {
  struct stat St;
  if (::fstat(AHandle, &St) != 0) return TFileKind::None;
  return KindOfMode(St.st_mode);
}

}  // namespace vantrel::rtl

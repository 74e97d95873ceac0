// What a name stands for on disk before anything opens it: a regular file, a folder, or
// something else (a named pipe, a socket, a device) whose opening or reading may wait on
// another program or never end. A user's file is looked at this way before it is opened.
#pragma once

#include "platform/rtl/Types.h"

namespace vantrel::rtl {

enum class TFileKind {
  None,       // nothing can be looked at under the name (missing, no access); errno says why
  Regular,
  Directory,
  Special,    // a named pipe, a socket, a character or block device
};

// Links are followed: a link names what it points to.
TFileKind FileKind(const String& APath);
// The same for an open file descriptor.
TFileKind FileKindOfHandle(int AHandle);
inline bool IsRegularFile(const String& APath) { return FileKind(APath) == TFileKind::Regular; }
// Whether anything at all is there: a file of any kind or a folder.
inline bool PathExists(const String& APath) { return FileKind(APath) != TFileKind::None; }

}  // namespace vantrel::rtl

// What kind of thing a path names: nothing, a regular file, or something else (a folder, a
// named pipe, a socket, a device). A program file is only ever read from a regular file:
// opening anything else may wait for a writer that never comes.
#pragma once

#include "platform/rtl/Types.h"

// Whether anything is there: a file of any kind or a folder, links followed.
bool PathExists(const String& Path);
// Whether Path names a regular file, links followed.
bool IsRegularFile(const String& Path);

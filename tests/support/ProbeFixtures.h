// Helpers of the prober tests: what Debian's ffprobe says about a file.
#pragma once

#include <string>

#include "tests/support/TempDir.h"  // ReadFileBytes, WriteFileBytes

namespace vantrel::test {

// The values ffprobe prints for the entries (for example "format=start_time"), one per
// line without keys, of the streams AStreams selects (ffprobe's -select_streams) or of
// all; empty when ffprobe fails.
std::string FFProbeEntries(const std::string& AFile, const std::string& AEntries,
                           const std::string& AStreams = std::string());
// A transport stream (made once) with H.264 pictures and AAC sound at 128 kb/s whose first
// half second is silent, so that the sound's frames are small at first and large after:
// a bit rate averaged over the first frames alone is far from the stream's.
std::string QuietStartAacTs();
// The first of the values FFProbeEntries gives (a transport stream's streams are listed
// under their program as well).
std::string FirstFFProbeEntry(const std::string& AFile, const std::string& AEntry,
                              const std::string& AStreams = std::string());

}  // namespace vantrel::test

// Files whose container states no length, larger than a length search may read, made once
// from one ten-second H.264/AAC clip or a three-second WebM recording: a Matroska
// recording written to a pipe (the clip three times over with "-c copy", 56 MB), the same
// pictures as a raw H.264 stream, and a WebM recording written as a stream with 80 MiB of zero bytes after
// its end (a recorder killed while its file was made large in advance; the zeros take no
// disk). And what a process has read, and where ffprobe finds a file's last packet ending.
#pragma once

#include <string>

namespace vantrel::test {

std::string PipedLongMatroska();
std::string LongRawH264();
// The WebM recording as it was written, and with the zero bytes after it.
std::string StreamedShortWebm();
std::string ZeroTailedWebm();

// The bytes this process has read so far: the kernel's count of what its read calls
// returned ("rchar" of /proc/self/io), from the disk or from the page cache; -1 unknown.
long long ProcessBytesRead();

// The end (seconds) of AFile's last packet, its time plus its duration, after the file's
// start time, as ffprobe reads every packet of it; a negative value when ffprobe fails.
double FFProbeLastPacketEnd(const std::string& AFile);

}  // namespace vantrel::test

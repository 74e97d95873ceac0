// The length of a file whose container states none, as a recording written as a stream
// is (no duration, no index): found from the time stamps of the file's last part, so
// that the file list, the preview and the trim know how long such a file plays.
#pragma once

#include "platform/rtl/Types.h"

struct AVFormatContext;

namespace vantrel::media {

// The most a search reads of a file: it runs on the thread of the window that adds the
// file, so a file whose end tells no time within it keeps its length unknown.
inline constexpr Int64 LengthSearchBytes = 24 << 20;

// The length in microseconds of the file AOpened was opened from: the end of its last
// packet (its time stamp plus its duration) after AOpened's start time. Reads the file
// through a stream of its own from its last part, before any run of zero bytes at its end,
// never more than LengthSearchBytes: AOpened is left where it is. A Matroska or WebM file
// is read from its last cluster whatever its size. -1 when the last part holds no time
// stamp, and at once for an input that cannot be sought (a pipe, a network stream, a
// device: only a file that can go back is read again) and for a format whose packets
// carry no time stamps of the file's own (a raw elementary stream).
Int64 FindFileLength(const AVFormatContext* AOpened);

}  // namespace vantrel::media

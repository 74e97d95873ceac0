// The length of a file whose container states none, as a recording written as a stream
// is (no duration, no index): found from the time stamps of the file's last packets, so
// that the file list, the preview and the trim know how long such a file plays.
#pragma once

#include "platform/rtl/Types.h"

struct AVFormatContext;

namespace vantrel::media {

// The length in microseconds of the file AOpened was opened from: the end of its last
// packet (its time stamp plus its duration) after AOpened's start time; -1 when no packet
// of the file has a time stamp, or at once when AOpened's input cannot be sought (a pipe,
// a network stream, a device): only a file that can go back is read again. Reads the file
// through a context of its own, from its last part when that has time stamps, else from
// its start: AOpened is left where it is.
Int64 FindFileLength(const AVFormatContext* AOpened);

}  // namespace vantrel::media

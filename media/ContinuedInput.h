// An input whose recording goes on in further files (a disc title cut into 1 GB parts, a
// camera's recording cut by size): the demuxer of the first file reads the later files
// as the next bytes of its own input, so a packet cut across two files comes out whole
// and the decoders go on with the pictures they hold.
#pragma once

#include <cstdint>

#include "platform/rtl/Types.h"

struct AVFormatContext;
struct AVIOContext;

namespace vantrel::media {

// Whether the demuxer of AContext reads its input as a plain byte stream that a following
// file may simply go on (MPEG program and transport streams).
bool ReadsAsByteStream(const AVFormatContext* AContext);
// Whether ANext continues APrevious: the same kind of file, the same streams with the same
// codec parameters (streams the probe names but never finds a packet of do not count), and
// its times carry on from where APrevious ends, within a second.
bool ContinuesInput(const AVFormatContext* APrevious, const AVFormatContext* ANext);
// How long after APrevious ends ANext starts (microseconds, below zero where it starts
// earlier) on a clock that runs on across the wrap of its streams' times (an MPEG clock
// starts again after 2^33 ticks): the nearest such distance. AV_NOPTS_VALUE when either
// does not tell its times.
int64_t ContinuationGap(const AVFormatContext* APrevious, const AVFormatContext* ANext);
// Lets the demuxer of AContext read the file AFileName after everything it reads now.
// The demuxer must not have met the end of its input yet (its probe may read a short
// file whole). Returns 0 or a negative AVERROR; the input is unchanged on failure.
int AppendInputFile(AVFormatContext* AContext, const String& AFileName);
// Whether AContext is the I/O context AppendInputFile put in place.
bool IsContinuedIO(const AVIOContext* AContext);
// Which of the files such a context reads holds byte APos of the whole: 0 for the first
// (also for any other context, or an unknown place).
int ContinuedFileAt(const AVIOContext* AContext, int64_t APos);
// Closes such a context and every file it reads.
void CloseContinuedIO(AVIOContext** AContext);

}  // namespace vantrel::media

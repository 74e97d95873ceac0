// Reading on past the packets a cut file lost (see FFReadOn.h).
#include "media/FFReadOn.h"

#include <cstdint>
#include <cstdio>

#include "media/AVFormatAPI.h"
#include "media/AVUtilAPI.h"

namespace vantrel::media {

namespace {

// A demuxer that cannot seek by bytes finds each packet by its index (MP4, MOV): it is the
// one that lists packets a cut lost, and at its real end it ends without asking the input
// for anything, so reading on there costs nothing.
bool ReadsByIndex(const AVFormatContext* AContext) {
  return AContext->iformat && (AContext->iformat->flags & AVFMT_NO_BYTE_SEEK);
}

// Where reading stands in the input's bytes; -1 without bytes of its own (a device).
int64_t BytePosition(AVFormatContext* AContext) {
  return AContext->pb ? ff::avio_seek(AContext->pb, 0, SEEK_CUR) : -1;
}

}  // namespace

int ReadFrameOn(AVFormatContext* AContext, AVPacket* APacket) {
  // Skipping a lost packet does not always move the byte position: once the input met its
  // end, the demuxer's seek to a lost packet a little past it fails before moving anything,
  // so only a demuxer that reads the input in order is judged by it.
  const bool ByIndex = ReadsByIndex(AContext);
  int64_t Before = BytePosition(AContext);
  int Ret = ff::av_read_frame(AContext, APacket);
  for (int Lost = 1; Ret == AVERROR_EOF && Lost < ReadOnLostInARow; ++Lost) {
    // Read in order, a read that ended where the one before began skipped nothing: the
    // input's real end, which asks the input again at every read.
    const int64_t After = BytePosition(AContext);
    if (!ByIndex && After == Before) break;
    Before = After;
    Ret = ff::av_read_frame(AContext, APacket);
  }
  return Ret;
}

}  // namespace vantrel::media

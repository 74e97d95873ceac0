// Reading on past the packets a cut file lost (see FFReadOn.h).
#include "media/FFReadOn.h"

#include <cstdint>
#include <cstdio>

#include "media/AVFormatAPI.h"
#include "media/AVUtilAPI.h"

namespace vantrel::media {

namespace {

// Where reading stands in the input's bytes; -1 without bytes of its own (a device).
int64_t BytePosition(AVFormatContext* AContext) {
  return AContext->pb ? ff::avio_seek(AContext->pb, 0, SEEK_CUR) : -1;
}

}  // namespace

int ReadFrameOn(AVFormatContext* AContext, AVPacket* APacket) {
  int64_t Before = BytePosition(AContext);
  int Ret = ff::av_read_frame(AContext, APacket);
  for (int Lost = 1; Ret == AVERROR_EOF && Lost < ReadOnLostInARow; ++Lost) {
    // A read that ended where the one before began skipped no lost packet: the real end.
    const int64_t After = BytePosition(AContext);
    if (After == Before) break;
    Before = After;
    Ret = ff::av_read_frame(AContext, APacket);
  }
  return Ret;
}

}  // namespace vantrel::media

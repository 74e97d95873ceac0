// Reading on past the packets a cut file lost (see FFReadOn.h).
#include "media/FFReadOn.h"

#include "media/AVFormatAPI.h"
#include "media/AVUtilAPI.h"

namespace vantrel::media {

int ReadFrameOn(AVFormatContext* AContext, AVPacket* APacket) {
  int Ret = ff::av_read_frame(AContext, APacket);
  for (int Lost = 1; Ret == AVERROR_EOF && Lost < ReadOnLostInARow; ++Lost) Ret = ff::av_read_frame(AContext, APacket);
  return Ret;
}

}  // namespace vantrel::media

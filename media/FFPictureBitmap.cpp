// A picture scaled into a bitmap: FFmpeg's scaler writes into a picture of FFmpeg's own
// (aligned and padded as its block writes need), whose rows are then copied.
#include "media/FFPictureBitmap.h"

#include <cstddef>
#include <cstring>
#include <memory>

#include "media/AVUtilAPI.h"
#include "media/SWScaleAPI.h"

namespace vantrel::media {

namespace {

struct FrameFree {
  // av_frame_free clears the pointer it is given, here only the parameter's copy; libavutil must
  // still be bound when this runs.
  void operator()(AVFrame* F) const { ff::av_frame_free(&F); }
};

struct ScalerFree {
  void operator()(SwsContext* C) const { ff::sws_freeContext(C); }
};

}  // namespace

bool PictureToBitmap(const AVPicture& APicture, Integer APixFmt, Integer AWidth, Integer AHeight,
                     const TPictureColour& AColour, TBitmap& ABitmap, Integer AOutWidth, Integer AOutHeight) {
  if (AWidth <= 0 || AHeight <= 0 || AOutWidth <= 0 || AOutHeight <= 0) return false;
  std::unique_ptr<AVFrame, FrameFree> Out(ff::av_frame_alloc());
  if (!Out) return false;
  Out->format = AV_PIX_FMT_BGR24;
  Out->width = AOutWidth;
  Out->height = AOutHeight;
  // Reads the format and size set above, so those must come first; alignment 0 lets FFmpeg choose
  // the row padding.
  if (ff::av_frame_get_buffer(Out.get(), 0) < 0) return false;
  std::unique_ptr<SwsContext, ScalerFree> Scaler(ff::sws_getContext(AWidth, AHeight, static_cast<AVPixelFormat>(APixFmt),
                                                                    AOutWidth, AOutHeight, AV_PIX_FMT_BGR24, SWS_BICUBIC,
                                                                    nullptr, nullptr, nullptr));
  if (!Scaler) return false;
  SetPictureColour(Scaler.get(), AColour, true, APixFmt);
  // The whole source goes in as one slice from row 0, so fewer rows out than AOutHeight means
  // failure.
  if (ff::sws_scale(Scaler.get(), APicture.data, APicture.linesize, 0, AHeight, Out->data, Out->linesize) !=
      AOutHeight)
    return false;
  // The bitmap is first touched here, after the last step that returns false.
  ABitmap.SetPixelFormat(pf24bit);
  ABitmap.SetSize(AOutWidth, AOutHeight);
  // Pixel bytes without padding: a width of 101 gives 303, while linesize may be larger, hence one
  // copy per row.
  const size_t Row = static_cast<size_t>(AOutWidth) * 3;
  for (Integer R = 0; R < AOutHeight; ++R)
    std::memcpy(ABitmap.ScanLine(R), Out->data[0] + static_cast<ptrdiff_t>(R) * Out->linesize[0], Row);
  return true;
}

}  // namespace vantrel::media

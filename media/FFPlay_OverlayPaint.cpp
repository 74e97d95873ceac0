// Software overlays painted on the screen by the player itself.
#include "media/FFPlay_OverlayPaint.h"

#include <cstring>

extern "C" {
#include <libavutil/pixfmt.h>
}

#include "media/SWScaleAPI.h"
#include "media/libsdl.h"

namespace vantrel::media {

namespace {

// The scaler's name for the screen's pixels; AV_PIX_FMT_NONE for a palette or a layout it
// does not write. 32-bit pixels get an alpha byte, which the screen ignores.
AVPixelFormat ScreenPixelFormat(const TSDL_PixelFormat& F) {
  struct TLayout {
    Uint8 Bits;
    Uint32 R, G, B;
    AVPixelFormat Format;
  };
  static constexpr TLayout Layouts[] = {
      {32, 0xFF0000, 0xFF00, 0xFF, AV_PIX_FMT_RGB32},
      {32, 0xFF, 0xFF00, 0xFF0000, AV_PIX_FMT_BGR32},
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
      {24, 0xFF0000, 0xFF00, 0xFF, AV_PIX_FMT_BGR24},
      {24, 0xFF, 0xFF00, 0xFF0000, AV_PIX_FMT_RGB24},
#else
      {24, 0xFF0000, 0xFF00, 0xFF, AV_PIX_FMT_RGB24},
      {24, 0xFF, 0xFF00, 0xFF0000, AV_PIX_FMT_BGR24},
#endif
      {16, 0xF800, 0x07E0, 0x001F, AV_PIX_FMT_RGB565},
      {16, 0x001F, 0x07E0, 0xF800, AV_PIX_FMT_BGR565},
      {15, 0x7C00, 0x03E0, 0x001F, AV_PIX_FMT_RGB555},
      {15, 0x001F, 0x03E0, 0x7C00, AV_PIX_FMT_BGR555},
  };
  if (F.palette) return AV_PIX_FMT_NONE;
  for (const TLayout& L : Layouts)
    if (L.Bits == F.BitsPerPixel && L.R == F.Rmask && L.G == F.Gmask && L.B == F.Bmask) return L.Format;
  return AV_PIX_FMT_NONE;
}

}  // namespace

void TOverlayPainter::Reset() {
  if (FScaler) ff::sws_freeContext(FScaler);
  FScaler = nullptr;
  FColour.reset();
}

bool TOverlayPainter::Paint(::SDL_Surface& AScreen, const ::SDL_Overlay& AOverlay, const ::SDL_Rect& ARect,
                            const TPictureColour& AColour) {
  if (!AScreen.format || !AScreen.pixels || AOverlay.format != SDL_YV12_OVERLAY ||
      AOverlay.planes != 3)
    return false;
  const AVPixelFormat Format = ScreenPixelFormat(*AScreen.format);
  if (Format == AV_PIX_FMT_NONE) return false;
  if (ARect.w == 0 || ARect.h == 0 || ARect.x < 0 || ARect.y < 0 || ARect.x + ARect.w > AScreen.w ||
      ARect.y + ARect.h > AScreen.h)
    return false;
  // A scaler for each size and format, set to the tags once (that costs a third of a
  // picture's conversion). The library's own cache is not used: it compares the flags and
  // format asked for with what it made of them, and makes an odd width's scaler anew for
  // every picture.
  const TScale Scale{AOverlay.w, AOverlay.h, ARect.w, ARect.h, Format};
  if (!FScaler || !(FScale == Scale)) {
    Reset();
    FScaler = ff::sws_getContext(Scale.SrcW, Scale.SrcH, AV_PIX_FMT_YUV420P, Scale.DstW, Scale.DstH, Format,
                                 SWS_POINT, nullptr, nullptr, nullptr);
    if (!FScaler) return false;
    FScale = Scale;
  }
  if (!(FColour == AColour)) {
    SetPictureColour(FScaler, AColour, true, AV_PIX_FMT_YUV420P);
    FColour = AColour;
  }
  SwsContext* const Scaler = FScaler;
  // YV12 keeps V before U.
  const uint8_t* const Src[4] = {AOverlay.pixels[0], AOverlay.pixels[2], AOverlay.pixels[1], nullptr};
  const int SrcLines[4] = {AOverlay.pitches[0], AOverlay.pitches[2], AOverlay.pitches[1], 0};
  const int Bytes = AScreen.format->BytesPerPixel;
  uint8_t* const Place =
      static_cast<uint8_t*>(AScreen.pixels) + ptrdiff_t(ARect.y) * AScreen.pitch + ptrdiff_t(ARect.x) * Bytes;
  // The scaler's vector loops write whole runs of 8 or 16 pixels: a row of another width
  // goes through a padded buffer, else the run past its end would land beside the
  // picture, and past the screen's end on its last row.
  if (ARect.w % 16 == 0) {
    uint8_t* const Dst[4] = {Place, nullptr, nullptr, nullptr};
    const int DstLines[4] = {AScreen.pitch, 0, 0, 0};
    return ff::sws_scale(Scaler, Src, SrcLines, 0, AOverlay.h, Dst, DstLines) > 0;
  }

  const int Line = ((ARect.w + 16) * Bytes + 63) & ~63;
  FRows.resize(size_t(Line) * ARect.h);
  uint8_t* const Dst[4] = {FRows.data(), nullptr, nullptr, nullptr};
  const int DstLines[4] = {Line, 0, 0, 0};
  if (ff::sws_scale(Scaler, Src, SrcLines, 0, AOverlay.h, Dst, DstLines) <= 0) return false;
  for (int Y = 0; Y < ARect.h; ++Y)
    std::memcpy(Place + ptrdiff_t(Y) * AScreen.pitch, FRows.data() + ptrdiff_t(Y) * Line, size_t(ARect.w) * Bytes);
  return true;
}

}  // namespace vantrel::media

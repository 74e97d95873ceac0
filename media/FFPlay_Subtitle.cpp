// Subtitles: the subtitle thread decodes bitmap subtitles into a four-slot queue with
// their palettes in YUV; the event loop drops the ones whose time is over and blends the
// due one into each picture's overlay before it is shown.
#include <algorithm>

#include "media/AVCodecAPI.h"
#include "media/AVFormatAPI.h"
#include "media/AVUtilAPI.h"
#include "media/FFPlay.h"
#include "media/libsdl.h"

namespace vantrel::media {

namespace {

// A sign-keeping shift: rounds towards minus infinity.
constexpr int SubtitleShift10(int AValue) { return AValue >> 10; }

// Frees the rectangles the decoder allocated but keeps the AVSubtitle itself, which SubtitleThread
// fills again. A slot never used has a null sub.
void FreeSubPicture(TSubPicture& ASlot) {
  if (ASlot.sub) ff::avsubtitle_free(ASlot.sub);
}

}  // namespace

// Turns a palette colour into alpha, Y, U, V from the high byte down, with coefficients scaled by
// 1024.
uint32_t SubtitleColorToYUV(uint32_t AARGB) {
  const int A = static_cast<int>((AARGB >> 24) & 0xFF), R = static_cast<int>((AARGB >> 16) & 0xFF),
            G = static_cast<int>((AARGB >> 8) & 0xFF), B = static_cast<int>(AARGB & 0xFF);
  // 16896 is 16 * 1024 + 512: the black level 16 and a half for rounding. Black gives 16, white
  // (881 * 255 + 16896) >> 10 = 235.
  const int Y = SubtitleShift10(263 * R + 517 * G + 101 * B + 16896);
  // The sum may be negative, hence the shift that rounds down: pure red gives -38249 >> 10 = -38,
  // so U is 90.
  const int U = SubtitleShift10(-152 * R - 298 * G + 450 * B + 511) + 128;
  const int V = SubtitleShift10(450 * R - 377 * G - 74 * B + 511) + 128;
  return (uint32_t(A) << 24) | (uint32_t(Y) << 16) | (uint32_t(U) << 8) | uint32_t(V);
}

// Blends one bitmap into planes ordered Y, U, V. The rectangle's data[0] holds palette indices and
// data[1] the palette, which SubtitleThread has already turned into YUV.
void BlendSubtitleRect(const AVPicture& ADst, const AVSubtitleRect& ARect, Integer AImageW, Integer AImageH) {
  // Clipped size first, then the position, so the rectangle stays inside.
  const Integer W = std::clamp<Integer>(ARect.w, 0, std::max<Integer>(AImageW, 0));
  const Integer H = std::clamp<Integer>(ARect.h, 0, std::max<Integer>(AImageH, 0));
  // A rectangle reaching over the edge is moved, not cut: 200 wide at 600 in a 720 wide image, it
  // goes to 520.
  const Integer X = std::clamp<Integer>(ARect.x, 0, AImageW - W);
  const Integer Y = std::clamp<Integer>(ARect.y, 0, AImageH - H);
  if (W <= 0 || H <= 0 || !ARect.data[0] || !ARect.data[1]) return;
  const auto* Palette = reinterpret_cast<const uint32_t*>(ARect.data[1]);
  auto Entry = [&](Integer AI, Integer AJ) { return Palette[ARect.data[0][AJ * ARect.linesize[0] + AI]]; };
  for (Integer J = 0; J < H; ++J) {
    uint8_t* Row = ADst.data[0] + (Y + J) * ADst.linesize[0] + X;
    for (Integer I = 0; I < W; ++I) {
      const uint32_t E = Entry(I, J);
      const int A = int(E >> 24), Luma = int((E >> 16) & 0xFF);
      // Alpha 255 replaces the luma, 0 keeps it; 128 blends 200 over 100 to 38300 / 255 = 150.
      Row[I] = static_cast<uint8_t>((Row[I] * (255 - A) + Luma * A) / 255);
    }
  }
  // Each chroma sample takes the rectangle pixels of its 2 x 2 luma block: four inside,
  // two or one along an odd edge.
  for (Integer CY = Y / 2; CY <= (Y + H - 1) / 2; ++CY) {
    for (Integer CX = X / 2; CX <= (X + W - 1) / 2; ++CX) {
      int K = 0, ASum = 0, USum = 0, VSum = 0;
      for (Integer LY = 2 * CY; LY < 2 * CY + 2; ++LY) {
        for (Integer LX = 2 * CX; LX < 2 * CX + 2; ++LX) {
          // With X = 3 and W = 4 the first chroma column covers luma columns 2 and 3, of which
          // only 3 is inside.
          if (LX < X || LX >= X + W || LY < Y || LY >= Y + H) continue;
          const uint32_t E = Entry(LX - X, LY - Y);
          // K counts the pixels inside, so USum / K is their mean colour. The loop bounds let each
          // block touch the rectangle, so K is at least 1 where it divides below.
          ++K;
          ASum += int(E >> 24);
          USum += int((E >> 8) & 0xFF);
          VSum += int(E & 0xFF);
        }
      }
      // The block's coverage: the alphas of its four pixels, those outside counting as 0.
      const int A = ASum >> 2;
      uint8_t* U = ADst.data[1] + CY * ADst.linesize[1] + CX;
      uint8_t* V = ADst.data[2] + CY * ADst.linesize[2] + CX;
      *U = static_cast<uint8_t>((*U * K * (255 - A) + USum * A) / (255 * K));
      *V = static_cast<uint8_t>((*V * K * (255 - A) + VSum * A) / (255 * K));
    }
  }
}

// Fills the queue that ExpireSubtitles empties, until the packet queue is aborted.
void TCustomPlayer::SubtitleThread(TVideoState* S) {
  AVPacket* Pkt = ff::av_packet_alloc();
  while (Pkt) {
    while (S->paused.load() && !S->subtitleq.Aborted() && !S->seek_paused) S->subtitle_wake.WaitFor(10);
    bool Flush = false;
    if (S->subtitleq.Get(Pkt, Flush, true) < 0) break;
    if (Flush) {
      ff::avcodec_flush_buffers(S->subtitle_ctx);
      continue;
    }
    {
      // Waits for a free slot before decoding, so that the write position never stands on a
      // subtitle still queued. An abort ends the wait too.
      std::unique_lock<std::mutex> L(S->subpq_mutex);
      S->subpq_cond.wait(L, [S] { return S->subpq_size < SubPictureQueueSize || S->subtitleq.Aborted(); });
    }
    if (S->subtitleq.Aborted()) break;
    const double PTS = Pkt->pts != AV_NOPTS_VALUE ? Pkt->pts * av_q2d(S->subtitle_st->time_base) : 0;
    AVSubtitle Sub{};
    int Got = 0;
    const int Ret = ff::avcodec_decode_subtitle2(S->subtitle_ctx, &Sub, &Got, Pkt);
    ff::av_packet_unref(Pkt);
    if (Ret < 0 || !Got) continue;
    // Only bitmap subtitles are shown; a text one is not kept.
    if (Sub.format != 0) {
      ff::avsubtitle_free(&Sub);
      continue;
    }
    for (unsigned I = 0; I < Sub.num_rects; ++I) {
      AVSubtitleRect* R = Sub.rects[I];
      if (!R->data[1]) continue;
      auto* Palette = reinterpret_cast<uint32_t*>(R->data[1]);
      // Converted once here, in place, so that blending each picture only looks colours up.
      for (int C = 0; C < R->nb_colors; ++C) Palette[C] = SubtitleColorToYUV(Palette[C]);
    }
    // Filled without the lock: the event loop goes by subpq_size, which is raised only once the
    // slot is complete.
    TSubPicture& SP = S->subpq[S->subpq_windex];
    // The struct copy hands the rectangles over to the slot, so Sub is not freed here.
    if (!SP.sub) SP.sub = new AVSubtitle{};
    *SP.sub = Sub;
    SP.pts = PTS;
    // Tells BlendSubtitles which subtitle a picture already carries; QueuePicture sets the
    // picture's mark back to 0.
    SP.serial = ++S->sub_serial;
    S->subpq_windex = (S->subpq_windex + 1) % SubPictureQueueSize;
    std::lock_guard<std::mutex> L(S->subpq_mutex);
    ++S->subpq_size;
  }
  ff::av_packet_free(&Pkt);
}

// Drops at most one subtitle per call, or the whole queue after a change of the subtitle stream.
void TCustomPlayer::ExpireSubtitles(TVideoState* S, double APictureTime) {
  if (S->subtitle_stream_changed.load()) {
    std::lock_guard<std::mutex> L(S->subpq_mutex);
    while (S->subpq_size > 0) {
      FreeSubPicture(S->subpq[S->subpq_rindex]);
      S->subpq_rindex = (S->subpq_rindex + 1) % SubPictureQueueSize;
      --S->subpq_size;
    }
    S->subtitle_stream_changed.store(0);
    // SubtitleThread may be waiting for a free slot.
    S->subpq_cond.notify_all();
    return;
  }
  if (!S->subtitle_st) return;
  Integer Size;
  {
    std::lock_guard<std::mutex> L(S->subpq_mutex);
    Size = S->subpq_size;
  }
  if (Size == 0) return;
  TSubPicture& SP = S->subpq[S->subpq_rindex];
  const TSubPicture* Next = Size > 1 ? &S->subpq[(S->subpq_rindex + 1) % SubPictureQueueSize] : nullptr;
  // Display times are milliseconds after pts: with pts 10 and an end of 4000, it is over for
  // pictures later than 14 s.
  const bool Over = SP.pts + SP.sub->end_display_time / 1000.0 < APictureTime;
  // A following subtitle that has started ends this one early, whatever its own end time.
  const bool Replaced = Next && Next->pts + Next->sub->start_display_time / 1000.0 < APictureTime;
  if (!Over && !Replaced) return;
  // Freed while the slot still counts as taken: were the count lowered first, SubtitleThread could
  // fill the slot and lose its new rectangles.
  FreeSubPicture(SP);
  S->subpq_rindex = (S->subpq_rindex + 1) % SubPictureQueueSize;
  std::lock_guard<std::mutex> L(S->subpq_mutex);
  --S->subpq_size;
  S->subpq_cond.notify_all();
}

void TCustomPlayer::BlendSubtitles(TVideoState* S, TVideoPicture& VP) {
  if (!S->subtitle_st || !VP.bmp) return;
  {
    std::lock_guard<std::mutex> L(S->subpq_mutex);
    if (S->subpq_size == 0) return;
  }
  const TSubPicture& SP = S->subpq[S->subpq_rindex];
  if (VP.pts < SP.pts + SP.sub->start_display_time / 1000.0) return;
  // Once per picture: a repaint shows the overlay as it is.
  if (VP.sub_blended == SP.serial) return;
  VP.sub_blended = SP.serial;
  FSDL->SDL_LockYUVOverlay(VP.bmp);
  AVPicture Pic;
  // The overlay's planes are Y, V, U; the blending expects U in data[1].
  const int Planes[3] = {0, 2, 1};
  for (int I = 0; I < 3; ++I) {
    Pic.data[I] = VP.bmp->pixels[Planes[I]];
    Pic.linesize[I] = VP.bmp->pitches[Planes[I]];
  }
  for (unsigned I = 0; I < SP.sub->num_rects; ++I) BlendSubtitleRect(Pic, *SP.sub->rects[I], VP.width, VP.height);
  FSDL->SDL_UnlockYUVOverlay(VP.bmp);
}

// Takes no lock, so neither SubtitleThread nor the event loop may still be using the queue. Here
// the AVSubtitle objects go as well.
void FreeSubtitleQueue(TVideoState& AState) {
  for (TSubPicture& SP : AState.subpq) {
    FreeSubPicture(SP);
    delete SP.sub;
    SP.sub = nullptr;
  }
  AState.subpq_size = AState.subpq_rindex = AState.subpq_windex = 0;
}

}  // namespace vantrel::media

// Pictures: the video thread decodes, converts each picture to YUV 4:2:0 and queues it
// in a two-slot queue with its display time; the event loop shows due pictures on the
// SDL surface in the right aspect ratio. The refresh thread ticks the event loop.
#include <chrono>
#include <cmath>
#include <cstring>

#include "media/AVCodecAPI.h"
#include "media/AVFormatAPI.h"
#include "media/AVUtilAPI.h"
#include "media/FFPictureBitmap.h"
#include "media/FFPlay.h"
#include "media/SWScaleAPI.h"
#include "media/libsdl.h"
#include "platform/rtl/Format.h"

namespace vantrel::media {

namespace {

// A picture this far before the clock is a jump of the file's times (a stream whose times
// start again), not a late picture: it shows at once and, with no sound playing, the clock
// goes on from its time. A picture far after the one before it is none: it waits for the
// clock however far it lies (a still, a slideshow, a gap of the pictures).
constexpr double PlayAVNoSyncThreshold = 10.0;
constexpr Integer PlayAllocEvent = SDL_USEREVENT;
constexpr Integer PlayRefreshEvent = SDL_USEREVENT + 1;

// The planes of a YUV 4:2:0 picture; read bottom-up when AFlip (each plane starts at its
// last row and steps back).
AVPicture PlayerPicturePlanes(const AVFrame* F, bool AFlip) {
  AVPicture P;
  for (int I = 0; I < 4; ++I) {
    P.data[I] = F->data[I];
    P.linesize[I] = F->linesize[I];
  }
  if (!AFlip) return P;
  for (int I = 0; I < 3 && P.data[I]; ++I) {
    // A chroma plane of an odd height has a last row of its own: it is where that plane starts.
    const int Rows = I == 0 ? F->height : (F->height + 1) / 2;
    P.data[I] += static_cast<ptrdiff_t>(P.linesize[I]) * (Rows - 1);
    P.linesize[I] = -P.linesize[I];
  }
  return P;
}

}  // namespace

bool TCustomPlayer::DoVideoHook(TVideoState* S, const AVPicture& ASource, const AVPicture& AOverlay,
                                Integer AWidth, Integer AHeight, double APTS, const TPictureColour& AColour) {
  if (!FVideoHook.load() || !EventsAttached() || !OnVideoHook) return false;
  if (!FHookConv->PictureToRGB(ASource, AV_PIX_FMT_YUV420P, AWidth, AHeight, true, AColour)) {
    LogError(FHookConv->LastErrMsg(), false);
    return false;
  }
  bool Update = true;
  TCanvas* Canvas = FHookConv->Bitmap()->Canvas();
  Canvas->Lock();
  try {
    OnVideoHook(this, FHookConv->Bitmap(), std::llround(APTS * 1000000) - S->StartTime, Update);
  } catch (const std::exception& E) {
    Canvas->Unlock();
    LogError(String("Error occurs OnVideoHook: ") + E.what(), false);
    return false;
  }
  Canvas->Unlock();
  if (!Update) return false;
  FHookConv->BitmapToRGB();
  AVPicture Overlay = AOverlay;
  if (FHookConv->RGBToPicture(Overlay, AV_PIX_FMT_YUV420P, AWidth, AHeight, AColour)) return true;
  LogError(FHookConv->LastErrMsg(), false);
  return false;
}

TBitmap* TCustomPlayer::CurrentFrame() {
  Int64 Pts;
  return CurrentFrame(Pts);
}

TBitmap* TCustomPlayer::CurrentFrame(Int64& APTS) {
  APTS = -1;
  TBitmap* Bmp = FFrameConv->Bitmap();
  // The event loop may free the picture: read it under the data lock. An event loop that
  // holds the lock a second gives an empty picture: the caller is not held up with it.
  if (FDataLock.WaitFor(1000) != wrSignaled) {
    Bmp->SetSize(0, 0);
    return Bmp;
  }
  std::lock_guard<TMutexTimed> G(FDataLock, std::adopt_lock);
  TVideoState* S = OpenState();
  if (!S || !S->video_st) {
    Bmp->SetSize(0, 0);
    return Bmp;
  }
  // The picture on screen, kept when it was shown: the slot at the queue's read position
  // may already hold the next picture, or be overwritten while it is converted.
  AVFrame* F = S->shown_frame;
  if (!F || !F->data[0]) {
    // Nothing shown yet: a black picture of the video's size, never the last one taken.
    Integer W, H;
    ShownVideoSize(S, W, H);
    Bmp->SetSize(W, H);
    if (W > 0 && H > 0) {
      Bmp->Canvas()->Brush()->SetColor(clBlack);
      Bmp->Canvas()->FillRect(TRect{0, 0, W, H});
    }
    return Bmp;
  }
  const AVPicture Pic = PlayerPicturePlanes(F, S->shown_flipped);
  if (!FFrameConv->PictureToRGB(Pic, AV_PIX_FMT_YUV420P, F->width & ~1, F->height & ~1, true, PictureColourOf(F))) {
    Bmp->SetSize(0, 0);
    return Bmp;
  }
  APTS = std::llround(S->shown_pts * 1000000) - S->StartTime;
  return Bmp;
}

bool TCustomPlayer::NextPictureTime(Int64& APTS) {
  APTS = -1;
  TVideoState* S = OpenState();
  // Decoding one picture takes a small part of this: the limit is for a player that hangs.
  const auto Limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  TEvent Idle{false, false};
  bool Asked = false;
  for (;;) {
    // A handler served meanwhile may have closed the file or resumed it. Playing, the
    // picture on screen changes before an answer could be used.
    if (!S || OpenState() != S || !S->video_st || S->video_ended.load() || !S->paused.load()) return false;
    if (!Seeking()) {
      // Read before the time it tells.
      const bool Answered = Asked && !S->peek_wanted.load();
      bool HasShown;
      double Shown;
      {
        std::lock_guard<std::mutex> C(S->clock_lock);
        HasShown = S->video_shown;
        Shown = S->video_shown_pts;
      }
      if (!HasShown) return false;
      // The pictures waiting for the resume (a pause while playing), then the one decoded ahead.
      std::optional<double> Next;
      {
        std::lock_guard<std::mutex> L(S->pictq_mutex);
        for (Integer I = 0; I < S->pictq_size; ++I) {
          const double P = S->pictq[(S->pictq_rindex + I) % PictureQueueSize].pts;
          if (P > Shown && (!Next || P < *Next)) Next = P;
        }
        if (!Next) Next = S->peeked_pts;
      }
      if (Next && *Next > Shown) {
        APTS = std::llround(*Next * 1000000) - S->StartTime;
        return true;
      }
      if (Answered) return true;
      if (!Asked) {
        Asked = true;
        S->peek_wanted.store(true);
        S->video_wake.SetEvent();
      }
    }
    if (std::chrono::steady_clock::now() >= Limit) return false;
    WaitServing(Idle, 10);
  }
}

double TCustomPlayer::ShownAspect() {
  if (FDataLock.WaitFor(1000) != wrSignaled) return 0;
  std::lock_guard<TMutexTimed> G(FDataLock, std::adopt_lock);
  const TVideoState* S = OpenState();
  const AVFrame* F = S ? S->shown_frame : nullptr;
  if (!F || !F->data[0] || F->width <= 0 || F->height <= 0) return 0;
  return DisplayAspect(S, F, F->width, F->height);
}

bool TCustomPlayer::DrawShownPicture(TBitmap& ABitmap, Integer AWidth, Integer AHeight) {
  if (FDataLock.WaitFor(1000) != wrSignaled) return false;
  std::lock_guard<TMutexTimed> G(FDataLock, std::adopt_lock);
  const TVideoState* S = OpenState();
  const AVFrame* F = S ? S->shown_frame : nullptr;
  if (!F || !F->data[0]) return false;
  return PictureToBitmap(PlayerPicturePlanes(F, S->shown_flipped), AV_PIX_FMT_YUV420P, F->width & ~1,
                         F->height & ~1, PictureColourOf(F), ABitmap, AWidth, AHeight);
}

double TCustomPlayer::DisplayAspect(const TVideoState* S, const AVFrame* AFrame, Integer AWidth,
                                    Integer AHeight) const {
  if (FAspectRatio < 0 && S->height > 0) return double(S->width) / S->height;
  if (FAspectRatio > 0) return FAspectRatio;
  const double Sample = AFrame && AFrame->sample_aspect_ratio.num > 0 && AFrame->sample_aspect_ratio.den > 0
                            ? av_q2d(AFrame->sample_aspect_ratio)
                            : 1.0;
  return Sample * AWidth / AHeight;
}

String TCustomPlayer::VideoFilterChainText(const TVideoState* S) const {
  String Text = UprightFilterText(S->upright);
  if (!FVideoFilters.empty()) Text += (Text.empty() ? "" : ",") + FVideoFilters;
  return Text.empty() ? String("null") : Text;
}

void TCustomPlayer::ShownVideoSize(const TVideoState* S, Integer& AWidth, Integer& AHeight) const {
  AWidth = AHeight = -1;
  // The stream's size, not the decoder's: the video thread may take over another decoder
  // meanwhile (a seek's landing hands it the one it judged with).
  if (!S || !S->video_st) return;
  AWidth = S->video_st->codecpar->width;
  AHeight = S->video_st->codecpar->height;
  UprightSize(S->upright, AWidth, AHeight);
}

double TCustomPlayer::ComputeTargetTime(TVideoState* S, double APTS) {
  // The picture is due when the clock reaches its time; until the clock starts (right after
  // a seek or an opening) it stands at where it starts, and the picture counts from there.
  const double Clock = GetMasterClock(S);
  S->frame_last_pts = APTS;
  std::lock_guard<std::mutex> C(S->clock_lock);
  const double NowSec = Now() / 1000000.0;
  S->frame_timer = APTS < Clock - PlayAVNoSyncThreshold ? NowSec : NowSec + std::max(0.0, APTS - Clock);
  return S->frame_timer;
}

Integer TCustomPlayer::GetVideoFrame(TVideoState* S, AVFrame* AFrame, AVPacket* APacket, double& APTS) {
  AVCodecContext* Ctx = S->video_ctx;
  for (;;) {
    int Ret;
    if (S->video_handed && S->video_handed->data[0]) {
      // The picture the decoder taken over showed first comes out first.
      ff::av_frame_move_ref(AFrame, S->video_handed);
      Ret = 0;
    } else {
      Ret = ff::avcodec_receive_frame(Ctx, AFrame);
    }
    if (Ret >= 0) {
      if (S->frame_rate_pending) {
        S->frame_rate_pending = false;
        ChooseFrameDelay(S, true);
      }
      Int64 Pts;
      if (decoder_reorder_pts == -1) Pts = GuessCorrectPts(S->pts_ctx, AFrame->pts, AFrame->pkt_dts);
      else if (decoder_reorder_pts == 1) Pts = AFrame->pts;
      else Pts = AFrame->pkt_dts;
      if (Pts == AV_NOPTS_VALUE && S->video_pause_draining && (S->video_reordered || S->video_timed)) {
        // Given by the drain at a pause of the pictures with no time of its own. Where
        // pictures come out reordered, it shows after B pictures decoded after it, which
        // follow the pause (a program stream or AVI with B pictures gives no time to the
        // pictures others refer to; a seek inside a still of such a file). Where pictures
        // carry their times, its time was the next picture packet's, which the pause was not
        // told before reading passed the target (a program stream copied with its times,
        // a seek inside its still showed the picture after the still). It stands for no
        // target in the pause.
        ff::av_frame_unref(AFrame);
        continue;
      }
      if (AFrame->pts != AV_NOPTS_VALUE) S->video_timed = true;
      // No time of its own and none from a packet behind it (the decoder gave it when drained):
      // it is the picture after the last one, not one at the stream's start.
      if (Pts == AV_NOPTS_VALUE) Pts = S->video_predicted_ticks.value_or(0);
      const AVRational Rate = S->video_st->avg_frame_rate;
      const Int64 Length = AFrame->pkt_duration > 0 ? AFrame->pkt_duration
                           : Rate.num > 0 && Rate.den > 0
                               ? ff::av_rescale_q(1, AVRational{Rate.den, Rate.num}, S->video_st->time_base)
                               : 0;
      S->video_predicted_ticks = Pts + Length;
      if (AFrame->pict_type == AV_PICTURE_TYPE_B) S->video_reordered = true;
      // The filters carry this time on: what comes out of them is what is shown when.
      AFrame->pts = Pts;
      APTS = Pts * av_q2d(S->video_st->time_base);
      // Up to a seek's target every picture counts (the last one before it is shown), and
      // the one asked for ahead is the next one of the stream.
      if (S->video_skipping || S->video_peeking) return 1;
      S->skip_frames_index += 1;
      const float Skip = S->skip_frames.load();
      if (S->skip_frames_index >= Skip) {
        S->skip_frames_index -= std::max(Skip, 1.0f);
        return 1;
      }
      // Skipped: the display cannot keep up with every picture.
      ff::av_frame_unref(AFrame);
      continue;
    }
    if (Ret == AVERROR_EOF && S->video_pause_draining) {
      // It gave what it held for the seek: the pictures after the pause are decoded from
      // their next key picture.
      S->video_pause_draining = false;
      ff::avcodec_flush_buffers(Ctx);
      S->video_await_key = true;
      return 2;
    }
    bool Flush = false;
    TSeekMark Mark;
    if (S->videoq.Get(APacket, Flush, true, &Mark) < 0) return -1;
    if (Flush) {
      std::unique_ptr<TVideoHandover> Handed;
      {
        std::lock_guard<std::mutex> L(S->handover_lock);
        if (S->video_handover && S->video_handover->Serial == Mark.Serial) Handed = std::move(S->video_handover);
      }
      if (Handed && (S->video_handed || (S->video_handed = ff::av_frame_alloc()))) {
        // The decoder the seek's landing judged with goes on from where it stopped: the
        // pictures it decoded are not decoded again. The one it takes the place of goes
        // with the handover.
        std::swap(S->video_ctx, Handed->Decoder);
        ff::av_frame_unref(S->video_handed);
        ff::av_frame_move_ref(S->video_handed, Handed->Shown);
      } else {
        ff::avcodec_flush_buffers(Ctx);
        if (S->video_handed) ff::av_frame_unref(S->video_handed);
      }
      S->video_await_key = false;
      S->video_pause_draining = false;
      S->video_sent_latest.reset();
      S->video_draining = false;
      S->video_drained.store(false);
      {
        std::unique_lock<std::mutex> L(S->pictq_mutex);
        for (auto& P : S->pictq) P.due_clock = 0;
        S->pictq_cond.wait(L, [S] { return S->pictq_size == 0 || S->videoq.Aborted(); });
      }
      InitPtsCorrection(S->pts_ctx);
      S->video_predicted_ticks.reset();
      S->frame_last_pts = static_cast<double>(AV_NOPTS_VALUE);
      S->frame_last_delay = 0;
      {
        std::lock_guard<std::mutex> C(S->clock_lock);
        S->video_current_pos = -1;
        S->frame_timer = Now() / 1000000.0;
      }
      S->skip_frames.store(1.0f);
      S->skip_frames_index = 0.0f;
      // A first picture at time 0 takes the predicted time: not the one from before the seek.
      {
        std::lock_guard<std::mutex> C(S->clock_lock);
        S->video_clock = 0;
      }
      S->video_serial = Mark.Serial;
      S->video_since_flush = 0;
      S->video_skipping = Mark.Target != NoPTSValue;
      S->video_skip_to = Mark.Target / 1000000.0;
      // A target a fraction of a tick before a picture lies before it.
      if (S->video_skipping) {
        const AVRational Tb = S->video_st->time_base;
        // Rounded down: the last tick at or before the target, which may lie a microsecond
        // short of a picture's time where the file's start is no whole microsecond.
        const Int64 At = Mark.Target + 1;
        Int64 Ticks = ff::av_rescale_q(At, AVRational{1, AV_TIME_BASE}, Tb);
        if (static_cast<__int128>(Ticks) * Tb.num * AV_TIME_BASE > static_cast<__int128>(At) * Tb.den) --Ticks;
        S->video_skip_ticks = Ticks;
      }
      S->video_flush_target = S->video_skipping ? std::optional<double>(S->video_skip_to) : std::nullopt;
      if (S->video_held) ff::av_frame_unref(S->video_held);
      if (S->video_pending) ff::av_frame_unref(S->video_pending);
      {
        std::lock_guard<std::mutex> L(S->pictq_mutex);
        S->peeked_pts.reset();
      }
      S->seek_flushed.store(1);
      return 0;
    }
    if (IsPicturesPauseMark(APacket)) {
      // The seek's pictures end before its target: the last one before it shows now, once
      // the decoder gave the pictures it holds back to order them (it is drained for that;
      // a paused seek past the last picture of a transport stream whose sound runs on for
      // half an hour waits for it). Its reference pictures stay where it holds none.
      if (!S->video_skipping || S->video_draining) continue;
      if (Ctx->has_b_frames <= 0) return 2;
      S->video_pause_draining = true;
      ff::avcodec_send_packet(Ctx, nullptr);
      continue;
    }
    if (!APacket->data && APacket->size == 0) {
      // The end of the input: the decoder gives its delayed pictures once.
      if (!S->video_draining) {
        S->video_draining = true;
        ff::avcodec_send_packet(Ctx, nullptr);
        continue;
      }
      if (!S->EventEOF) UpdatePosition(S);
      return 0;
    }
    if (S->video_draining) {
      // Pictures again after the input's end was marked (the file said less than it
      // holds): the drained decoder starts anew.
      ff::avcodec_flush_buffers(Ctx);
      S->video_draining = false;
      S->video_drained.store(false);
    }
    if (S->video_await_key) {
      if (!(APacket->flags & AV_PKT_FLAG_KEY)) {
        ff::av_packet_unref(APacket);
        continue;
      }
      S->video_await_key = false;
    }
    // Pictures before a seek's target are dropped: those no other picture refers to need
    // not be decoded at all, once a later one not past the target is (it shows instead;
    // the last one before a pause of the pictures is shown for a target in the pause).
    const double Shown = APacket->pts != AV_NOPTS_VALUE ? APacket->pts * av_q2d(S->video_st->time_base) : 0;
    const bool Before = S->video_skipping && APacket->pts != AV_NOPTS_VALUE &&
                        Shown < S->video_skip_to - 2 * S->frame_delay && S->video_sent_latest &&
                        *S->video_sent_latest > Shown;
    Ctx->skip_frame = Before ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
    if (S->video_skipping && APacket->pts != AV_NOPTS_VALUE && Shown <= S->video_skip_to &&
        (!S->video_sent_latest || Shown > *S->video_sent_latest))
      S->video_sent_latest = Shown;
    if (FPictureDecoding) FPictureDecoding(APacket->pts);
    ff::avcodec_send_packet(Ctx, APacket);
    ff::av_packet_unref(APacket);
  }
}

bool TCustomPlayer::SkipBeforeSeekTarget(TVideoState* S, AVFrame* AFrame, double& APTS) {
  if (!S->video_skipping) return false;
  // The picture on screen at the target is the last one starting at or before it, told in
  // the stream's own ticks. One lasting over the target by the stream's rate shows at once;
  // others wait for the picture after them.
  const bool AtOrBefore = AFrame->pts <= S->video_skip_ticks;
  // Its end by the rate, against the target with half a millisecond for the rounding of
  // both in seconds: a picture ending right at the target is not the one lasting over it.
  if (AtOrBefore && APTS + S->frame_delay <= S->video_skip_to + 0.0005) {
    if (!S->video_held) S->video_held = ff::av_frame_alloc();
    ff::av_frame_unref(S->video_held);
    ff::av_frame_move_ref(S->video_held, AFrame);
    S->video_held_pts = APTS;
    return true;
  }
  if (!AtOrBefore && S->video_held && S->video_held->data[0]) {
    // Past the target: the held picture goes first, this one next.
    if (!S->video_pending) S->video_pending = ff::av_frame_alloc();
    ff::av_frame_unref(S->video_pending);
    ff::av_frame_move_ref(S->video_pending, AFrame);
    S->video_pending_pts = APTS;
    ff::av_frame_move_ref(AFrame, S->video_held);
    APTS = S->video_held_pts;
  }
  EndSeekSkipping(S);
  return false;
}

void TCustomPlayer::EndSeekSkipping(TVideoState* S) {
  S->video_skipping = false;
  if (S->video_held) ff::av_frame_unref(S->video_held);
  // The time spent decoding up to the target is not a delay of the pictures.
  std::lock_guard<std::mutex> C(S->clock_lock);
  S->frame_timer = Now() / 1000000.0;
}

void TCustomPlayer::VideoThread(TVideoState* S) {
  AVFrame* Frame = ff::av_frame_alloc();
  AVFrame* Filtered = ff::av_frame_alloc();
  AVPacket* Pkt = ff::av_packet_alloc();
  InitPtsCorrection(S->pts_ctx);
  Integer Shown = 0;
  // Paused with no picture to show: an open-paused start, a seek while paused and a step
  // each show one.
  const auto OnlyPaused = [S] {
    return S->paused.load() && !S->open_paused && !S->seek_paused && !S->seek_awaited && !S->step.load();
  };
  // Paused while playing before the picture at the position was decoded (a busy machine):
  // it is decoded still, so that the picture on screen is the one at the position. Decoded
  // far enough once the newest picture, queued or on screen, lasts past the position. Paused
  // by a step, the picture the step let through is the one to show, wherever the clock ran.
  const auto PositionPictureDecoded = [this, S] {
    if (S->video_drained.load() || FStepMode.load()) return true;
    double End;
    bool Queued;
    {
      std::lock_guard<std::mutex> L(S->pictq_mutex);
      Queued = S->pictq_size > 0;
      const TVideoPicture& Newest = S->pictq[(S->pictq_windex + PictureQueueSize - 1) % PictureQueueSize];
      End = Newest.pts + Newest.duration;
    }
    if (!Queued) {
      std::lock_guard<std::mutex> C(S->clock_lock);
      if (!S->video_shown) return true;
      End = S->video_shown_end;
    }
    return End > GetMasterClock(S) + 0.0005;
  };
  while (!S->videoq.Aborted()) {
    while (OnlyPaused() && PositionPictureDecoded() && !S->peek_wanted.load() && !S->videoq.Aborted())
      S->video_wake.WaitFor(10);
    // Asked for the picture after the one on screen: decoded ahead, kept as the pending one.
    const bool Peeking = OnlyPaused() && S->peek_wanted.load();
    const bool HasPending = S->video_pending && S->video_pending->data[0];
    if (Peeking && (HasPending || S->video_drained.load())) {
      // Decoded already, or none follows.
      if (HasPending) {
        std::lock_guard<std::mutex> L(S->pictq_mutex);
        S->peeked_pts = S->video_pending_pts;
      }
      S->peek_wanted.store(false);
      continue;
    }
    double PTS = 0;
    Integer Ret;
    if (HasPending) {
      ff::av_frame_move_ref(Frame, S->video_pending);
      PTS = S->video_pending_pts;
      {
        std::lock_guard<std::mutex> L(S->pictq_mutex);
        S->peeked_pts.reset();
      }
      Ret = 1;
    } else {
      S->video_peeking = Peeking;
      Ret = GetVideoFrame(S, Frame, Pkt, PTS);
      S->video_peeking = false;
    }
    if (Ret < 0) break;
    bool LastOfInput = false;  // the decoder gave its last picture: the filters' follow
    bool LastBeforeTarget = false;  // no picture before the seek's target follows this one
    if (Ret == 0) {
      if (!S->video_skipping || !S->video_draining || !S->video_held || !S->video_held->data[0]) {
        // At the input's end the filters give the pictures they still hold.
        if (S->video_draining && !S->video_drained.load()) {
          if (FlushFilters(S, Filtered) < 0) break;
          S->video_drained.store(true);
          // The input ended with no picture for the seek: it ends without one.
          if (S->video_since_flush == 0) NoteSeekShown(S->video_serial);
          // Opened paused on pictures that end before a second one (a song's cover): no
          // second picture comes to wait for the resume, the opening is over.
          if (S->open_paused.exchange(0) != 0) ChangeState(psPause);
        }
        continue;
      }
      // The input ended before the seek's target: its last picture is the one to show,
      // standing for the target on the clock (the sound plays from there).
      ff::av_frame_move_ref(Frame, S->video_held);
      PTS = S->video_held_pts;
      EndSeekSkipping(S);
      LastOfInput = true;
    } else if (Ret == 2) {
      // The seek's pictures end before its target: the last one before it stands for it.
      const bool Held = S->video_held && S->video_held->data[0];
      if (Held) {
        ff::av_frame_move_ref(Frame, S->video_held);
        PTS = S->video_held_pts;
        LastBeforeTarget = true;
      }
      EndSeekSkipping(S);
      if (!Held) continue;
    } else if (SkipBeforeSeekTarget(S, Frame, PTS)) {
      continue;
    }
    if (S->seek_awaited && !S->seek_flushed.load()) {
      // Decoded from before a seek: the seek's own picture is the one to show (paused,
      // the only one).
      ff::av_frame_unref(Frame);
      continue;
    }
    if (Peeking) {
      // Its time is told at the next round; resumed, it is the next picture shown.
      if (!S->video_pending) S->video_pending = ff::av_frame_alloc();
      if (S->video_pending) {
        ff::av_frame_move_ref(S->video_pending, Frame);
        S->video_pending_pts = PTS;
      } else {
        ff::av_frame_unref(Frame);
        S->peek_wanted.store(false);
      }
      continue;
    }
    if (FPictureWork) FPictureWork(*S);
    // Before the filters: a turned or scaled picture no longer has the decoder's size, format or fields.
    if (FDeinterlace.load()) DeinterlaceFrame(Frame);
    const Integer Queued = FilterAndQueue(S, Frame, Filtered);
    ff::av_frame_unref(Frame);
    if (Queued < 0) break;
    ++Shown;
    if (LastOfInput) {
      // A paused player shows it and waits: the end is reached here, not at a later mark.
      if (FlushFilters(S, Filtered) < 0) break;
      S->video_drained.store(true);
    }
    if (Int64 P = S->seek_awaited.load(); P != 0 && P <= S->video_serial && S->seek_flushed.load() &&
                                           S->seek_awaited.compare_exchange_strong(P, 0))
      S->seek_paused.store(0);
    FPictEvent.SetEvent();
    // Pictures come again after the end was reported (a loop, a seek back): the next
    // arrival at the end is reported anew.
    S->EventEOF.store(0);
    // Opened paused: the first picture is the one on screen; the second waits queued for
    // a resume. Paused at a start time where the pictures pause or have ended, the one
    // picture before it is all there is to show.
    if (S->open_paused && (Shown >= 2 || LastOfInput || LastBeforeTarget)) {
      S->open_paused = 0;
      ChangeState(psPause);
    } else if (S->open_paused) {
      S->open_paused = 2;
    }
    if (S->step.exchange(0)) {
      StreamPause();
    }
  }
  ff::av_packet_free(&Pkt);
  ff::av_frame_free(&Filtered);
  ff::av_frame_free(&Frame);
  if (S->video_held) ff::av_frame_free(&S->video_held);
  if (S->video_pending) ff::av_frame_free(&S->video_pending);
  if (S->video_handed) ff::av_frame_free(&S->video_handed);
  S->filters.reset();
  // No more pictures come: the end is the sound's or the input's alone, and the seeks
  // asked for end without a picture.
  S->video_drained.store(true);
  S->video_ended.store(true);
  NoteSeekShown(FSeekAsked.load());
}

bool TCustomPlayer::DeinterlaceFrame(AVFrame* F) {
  // A picture of its own: the filter chain may keep it beyond the next one.
  AVFrame* Out = ff::av_frame_alloc();
  if (Out) {
    Out->format = F->format;
    Out->width = F->width;
    Out->height = F->height;
  }
  if (!Out || ff::av_frame_get_buffer(Out, 0) < 0) {
    ff::av_frame_free(&Out);
    LogError("deinterlace buffer malloc error.", false);
    FDeinterlace.store(false);
    return false;
  }
  AVPicture Dst, Src;
  for (int I = 0; I < 4; ++I) {
    Dst.data[I] = Out->data[I];
    Dst.linesize[I] = Out->linesize[I];
    Src.data[I] = F->data[I];
    Src.linesize[I] = F->linesize[I];
  }
  if (DeinterlacePicture(Dst, Src, F->format, F->width, F->height) < 0) {
    ff::av_frame_free(&Out);
    LogError("deinterlacing failed.", false);
    FDeinterlace.store(false);
    return false;
  }
  ff::av_frame_copy_props(Out, F);
  ff::av_frame_unref(F);
  ff::av_frame_move_ref(F, Out);
  ff::av_frame_free(&Out);
  return true;
}

double TCustomPlayer::FilteredPictureTime(TVideoState* S, const AVFrame* AOut) {
  if (AOut->pts == AV_NOPTS_VALUE) return 0;  // the predicted time
  const AVRational Stream = S->video_st->time_base;
  const TAVRational Out = S->filters->TimeBase();
  Int64 Pts = AOut->pts;
  if (Out.num > 0 && Out.den > 0 && (Out.num != Stream.num || Out.den != Stream.den)) {
    const Int64 Was = Pts;
    Pts = ff::av_rescale_q(Pts, AVRational{Out.num, Out.den}, Stream);
    Log(llDebug, Format("video_thread(): tb:%d/%d pts:%s -> tb:%d/%d pts:%s\n",
                        {Out.num, Out.den, String(std::to_string(Was)), Stream.num, Stream.den,
                         String(std::to_string(Pts))}));
  }
  return Pts * av_q2d(Stream);
}

Integer TCustomPlayer::FilterAndQueue(TVideoState* S, AVFrame* F, AVFrame* AOut) {
  if (!S->filters || S->filter_in_w != F->width || S->filter_in_h != F->height || S->filter_in_fmt != F->format) {
    S->filters = std::make_unique<TVideoFilterChain>();
    TVideoFilterInput In;
    In.Width = F->width;
    In.Height = F->height;
    In.PixFmt = F->format;
    In.TimeBase = {S->video_st->time_base.num, S->video_st->time_base.den};
    In.SampleAspect = {F->sample_aspect_ratio.num, F->sample_aspect_ratio.den};
    In.FrameRate = {S->video_st->r_frame_rate.num, S->video_st->r_frame_rate.den};
    Integer Ret;
    try {
      Ret = S->filters->Configure(In, VideoFilterChainText(S), {AV_PIX_FMT_YUV420P}, "flags=4");
    } catch (const std::exception& E) {
      LogError(E.what(), false);
      Ret = -1;
    }
    if (Ret < 0) {
      // Logged: a filter text that does not parse would otherwise leave no trace.
      if (!S->filters->LastErrMsg().empty()) LogError(S->filters->LastErrMsg(), false);
      // No picture will come; the rest of the file plays on.
      return -1;
    }
    S->filter_in_w = F->width;
    S->filter_in_h = F->height;
    S->filter_in_fmt = F->format;
    S->out_w.store(S->filters->Width());
    S->out_h.store(S->filters->Height());
  }
  if (S->filters->Push(F) < 0) return 0;
  return QueueFiltered(S, AOut);
}

Integer TCustomPlayer::FlushFilters(TVideoState* S, AVFrame* AOut) {
  if (!S->filters) return 0;
  // Once told of the end a chain takes no more pictures: a seek back builds it anew.
  const Integer Ret = S->filters->Push(nullptr) < 0 ? 0 : QueueFiltered(S, AOut);
  S->filters.reset();
  return Ret;
}

Integer TCustomPlayer::QueueFiltered(TVideoState* S, AVFrame* AOut) {
  for (;;) {
    const Integer Ret = S->filters->Pull(AOut);
    if (Ret != 1) return 0;
    double PTS = FilteredPictureTime(S, AOut);
    {
      std::lock_guard<std::mutex> C(S->clock_lock);
      if (PTS != 0) S->video_clock = PTS;
      else PTS = S->video_clock;
      S->video_clock += S->frame_delay + AOut->repeat_pict * S->frame_delay * 0.5;
    }
    // The position is the filtered picture's: a chain that holds pictures back gives
    // them out after later ones went in.
    const Integer Queued = QueuePicture(S, AOut, PTS, AOut->pkt_pos);
    ff::av_frame_unref(AOut);
    if (Queued < 0) return -1;
  }
}

Integer TCustomPlayer::QueuePicture(TVideoState* S, AVFrame* F, double APTS, Int64 APos) {
  {
    std::unique_lock<std::mutex> L(S->pictq_mutex);
    // A full queue with no refresh pending: the display keeps up, fewer pictures need skipping.
    if (S->pictq_size >= PictureQueueSize && !S->refresh.load())
      S->skip_frames.store(std::max(0.95f, S->skip_frames.load() * 0.95f));
    S->pictq_cond.wait(L, [S] { return S->pictq_size < PictureQueueSize || S->videoq.Aborted(); });
    if (S->videoq.Aborted()) return -1;
  }
  TVideoPicture& VP = S->pictq[S->pictq_windex];
  const Integer W = F->width & ~1, H = F->height & ~1;
  if (!VP.bmp || VP.width != W || VP.height != H) {
    {
      std::lock_guard<std::mutex> L(S->pictq_mutex);
      VP.allocated = 0;
      VP.width = W;
      VP.height = H;
    }
    PushUserEvent(S, PlayAllocEvent);
    std::unique_lock<std::mutex> L(S->pictq_mutex);
    S->pictq_cond.wait(L, [&] { return VP.allocated || S->videoq.Aborted(); });
    if (S->videoq.Aborted()) return -1;
  }
  // The slot keeps the filtered picture itself (the chain gives YUV 4:2:0); the one copy
  // of it is the one into the overlay, read bottom-up for a flipped picture.
  if (F->format != AV_PIX_FMT_YUV420P) return -1;
  if (!VP.frame) VP.frame = ff::av_frame_alloc();
  if (!VP.frame) return -1;
  ff::av_frame_unref(VP.frame);
  if (ff::av_frame_ref(VP.frame, F) < 0) return -1;
  VP.flipped = FVerticalFlip;
  const AVPicture Src = PlayerPicturePlanes(F, VP.flipped);
  FSDL->SDL_LockYUVOverlay(VP.bmp);
  // YV12 keeps V before U.
  AVPicture Dst{};
  Dst.data[0] = VP.bmp->pixels[0];
  Dst.data[1] = VP.bmp->pixels[2];
  Dst.data[2] = VP.bmp->pixels[1];
  Dst.linesize[0] = VP.bmp->pitches[0];
  Dst.linesize[1] = VP.bmp->pitches[2];
  Dst.linesize[2] = VP.bmp->pitches[1];
  // The hook sees the picture as shown: an update of the upright one would undo the flip.
  VP.colour = PictureColourOf(F);
  if (!DoVideoHook(S, Src, Dst, W, H, APTS, VP.colour)) {
    const uint8_t* SrcData[4] = {Src.data[0], Src.data[1], Src.data[2], nullptr};
    ff::av_image_copy(Dst.data, Dst.linesize, SrcData, Src.linesize, AV_PIX_FMT_YUV420P, W, H);
  }
  FSDL->SDL_UnlockYUVOverlay(VP.bmp);
  VP.pts = APTS;
  VP.clock_from.reset();
  if (S->video_since_flush == 0) VP.clock_from = S->video_flush_target.value_or(APTS);
  // How long the picture lasts as the file gives it: its packet's duration, else the
  // stream's average rate, else the rate the decoder goes by.
  const AVRational Rate = S->video_st->avg_frame_rate;
  VP.duration = F->pkt_duration > 0 ? F->pkt_duration * av_q2d(S->video_st->time_base)
                : Rate.num > 0 && Rate.den > 0 ? av_q2d(AVRational{Rate.den, Rate.num})
                                               : S->frame_delay;
  VP.pos = APos;
  VP.sub_blended = 0;
  VP.shows_paused = S->seek_awaited || S->open_paused == 1 || S->step.load();
  VP.serial = S->video_serial;
  ++S->video_since_flush;
  S->pictq_windex = (S->pictq_windex + 1) % PictureQueueSize;
  bool DisplayIdle;
  {
    std::lock_guard<std::mutex> L(S->pictq_mutex);
    VP.due_clock = ComputeTargetTime(S, VP.pts);
    DisplayIdle = ++S->pictq_size == 1;
  }
  // The display looks at once when it had nothing to show or the picture is to show while
  // paused; a picture queued behind another waits for the display's own tick.
  if (DisplayIdle || VP.shows_paused) S->refresh_wake.SetEvent();
  return 0;
}

bool TCustomPlayer::AllocPicture(TVideoState* S) {
  TVideoPicture& VP = S->pictq[S->pictq_windex];
  if (VP.bmp) FSDL->SDL_FreeYUVOverlay(VP.bmp);
  VP.bmp = nullptr;
  if (Fscreen) VP.bmp = FSDL->SDL_CreateYUVOverlay(VP.width, VP.height, SDL_YV12_OVERLAY, Fscreen);
  if (!VP.bmp) {
    // No picture can be shown: the player closes (the event loop ends it), and the text
    // is kept in LastErrMsg as well, the caller's only way to learn why it stopped.
    FLastErrMsg = Format("Error: the video system does not support an image size of %dx%d pixels. Try using "
                         "-lowres or -vf \"scale=w:h\" to reduce the image size.",
                         {VP.width, VP.height});
    Log(llFatal, FLastErrMsg);
    return false;
  }
  std::lock_guard<std::mutex> L(S->pictq_mutex);
  VP.allocated = 1;
  S->pictq_cond.notify_all();
  return true;
}

void TCustomPlayer::RefreshThread(TVideoState* S) {
  using TClock = std::chrono::steady_clock;
  // A tick that only marks time leaves the event loop to its own pace; a queued picture,
  // a seek, the end or the sound display's tick has it look at once.
  bool Woken = true;
  while (!S->abort_request.load()) {
    if (S->refresh.exchange(1) != 1) PushUserEvent(S, PlayRefreshEvent, Woken);
    Woken = true;
    bool AudioShown;
    {
      // A stream switch opens and closes the sound meanwhile.
      std::lock_guard<std::mutex> Route(S->route_lock);
      AudioShown = S->audio_st && S->show_audio.load();
    }
    if (!AudioShown) {
      // The pictures' tick; a queued picture, a seek or the end comes at once.
      Woken = S->refresh_wake.WaitFor(5) == wrSignaled;
      continue;
    }
    // The sound display draws at its own pace whatever the pictures do.
    const TClock::time_point Next = TClock::now() + std::chrono::milliseconds(rdftspeed);
    while (!S->abort_request.load()) {
      const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(Next - TClock::now()).count();
      if (Left <= 0) break;
      S->refresh_wake.WaitFor(static_cast<Cardinal>(Left));
    }
  }
}

Integer TCustomPlayer::VideoOpen(TVideoState* S, bool AForce) {
  if (!FSDLStarted) return -1;
  Integer W = 640, H = 480;
  if (is_full_screen && FFullScreenWidth > 0) {
    W = FFullScreenWidth;
    H = FFullScreenHeight;
  } else if (!is_full_screen && FScreenWidth > 0 && FScreenHeight > 0) {  // a 0 height gives no surface
    W = FScreenWidth;
    H = FScreenHeight;
  } else if (S->out_w.load() > 0) {
    W = S->out_w.load() & ~1;
    H = S->out_h.load() & ~1;
  } else if (S->video_st && S->video_st->codecpar->width > 0) {
    // The filters are set up with the first picture: until then they will get the decoder's size.
    ShownVideoSize(S, W, H);
    W &= ~1;
    H &= ~1;
  }
  if (!AForce && Fscreen && Fscreen->w == W && S->width == W && Fscreen->h == H && S->height == H) return 0;
  char Driver[64] = {};
  FSDL->SDL_VideoDriverName(Driver, sizeof Driver);
  // The dummy driver gives 8 bits (and no overlay) unless asked for a depth.
  const int Bpp = String(Driver) == "dummy" ? 32 : 0;
  const Uint32 Flags = is_full_screen ? SDL_FULLSCREEN | SDL_HWSURFACE | SDL_ASYNCBLIT | SDL_HWACCEL
                                     : SDL_HWSURFACE | SDL_ASYNCBLIT | SDL_RESIZABLE | SDL_HWACCEL;
  Fscreen = FSDL->SDL_SetVideoMode(W, H, Bpp, Flags);
  if (!Fscreen) {
    LogError("SDL: could not set video mode.", false);
    return -1;
  }
  if (!FScreenHandle) FSDL->SDL_WM_SetCaption("DODodeve", "DODodeve");
  S->width = Fscreen->w;
  S->height = Fscreen->h;
  return 0;
}

void TCustomPlayer::VideoImageDisplay(TVideoState* S) {
  // The slot shown last: after it went, the read position is the next picture, not yet due.
  const Integer Index = S->pictq_shown >= 0 ? S->pictq_shown : S->pictq_rindex;
  TVideoPicture& VP = S->pictq[Index];
  if (!VP.bmp || !Fscreen) return;
  const double Aspect = DisplayAspect(S, VP.frame, VP.width, VP.height);
  Integer H = S->height;
  Integer W = static_cast<Integer>(std::lround(H * Aspect)) & ~1;
  if (W > S->width) {
    W = S->width;
    H = static_cast<Integer>(std::lround(W / Aspect)) & ~1;
  }
  SDL_Rect R;
  R.x = static_cast<Sint16>(S->xleft + (S->width - W) / 2);
  R.y = static_cast<Sint16>(S->ytop + (S->height - H) / 2);
  R.w = static_cast<Uint16>(W);
  R.h = static_cast<Uint16>(H);
  BlendSubtitles(S, VP);
  // SDL would convert a software overlay itself, reading every picture as full-range
  // BT.601: the player paints it by the picture's own tags.
  if (!VP.bmp->hw_overlay && FSDL->SDL_LockSurface(Fscreen) == 0) {
    const bool Painted = FOverlayPainter.Paint(*Fscreen, *VP.bmp, R, VP.colour);
    FSDL->SDL_UnlockSurface(Fscreen);
    if (Painted) {
      FSDL->SDL_UpdateRect(Fscreen, R.x, R.y, R.w, R.h);
      return;
    }
  }
  FSDL->SDL_DisplayYUVOverlay(VP.bmp, &R);
}

void TCustomPlayer::VideoDisplay(TVideoState* S) {
  if (!Fscreen) VideoOpen(S, false);
  if (!Fscreen) return;
  if (S->audio_st && S->show_audio) VideoAudioDisplay(S);
  else if (S->video_st) VideoImageDisplay(S);
}

namespace {

// A position in the sample record, wrapped into it (never negative).
Integer PlayerSampleIndex(Integer AIndex) {
  return ((AIndex % SampleArraySize) + SampleArraySize) % SampleArraySize;
}

// The transform size of the spectrum for a surface height: 2^bits samples, the smallest
// power of two reaching twice the height.
Integer PlayerSpectrumBits(Integer AHeight) {
  Integer Bits = 1;
  while ((1 << Bits) < 2 * AHeight) ++Bits;
  return Bits;
}

Integer PlayerSpectrumBins(Integer AHeight) { return 1 << (PlayerSpectrumBits(AHeight) - 1); }

}  // namespace

void TCustomPlayer::VideoAudioDisplay(TVideoState* S) {
  const Integer Channels = S->audio_tgt_channels > 0 ? S->audio_tgt_channels : 1;
  const Integer Width = S->width, Height = S->height;
  if (Width <= 0 || Height <= 0 || !Fscreen) return;
  // The sample record and the audio thread's position within its buffer.
  std::lock_guard<std::mutex> L(S->audio_lock);
  Integer Start;
  if (!S->paused.load()) {
    double Delay = double(static_cast<Integer>(S->audio_buf_size) - S->audio_buf_index) / (2 * Channels);
    const Int64 Callback = Faudio_callback_time.load();
    if (Callback) Delay -= (Now() - Callback) * double(S->audio_tgt_freq) / 1000000;
    const bool Spectrum = S->show_audio == saRDFT;
    const Integer DataUsed = Spectrum ? 2 * PlayerSpectrumBins(Height) : Width;
    Integer D = static_cast<Integer>(Delay) + 2 * DataUsed;
    if (D < DataUsed) D = DataUsed;
    Start = PlayerSampleIndex(S->sample_array_index - D * Channels);
    if (Spectrum) {
      DrawSpectrumColumn(S, Start, Channels);
      return;
    }
    // The best trigger point among the last samples: a rising zero crossing.
    Integer Best = INT_MIN, At = Start;
    for (Integer I = 0; I < 1000; I += Channels) {
      const Integer Idx = PlayerSampleIndex(Start - I);
      const Integer A = S->sample_array[Idx];
      const Integer B = S->sample_array[PlayerSampleIndex(Idx + 4 * Channels)];
      const Integer C = S->sample_array[PlayerSampleIndex(Idx + 5 * Channels)];
      const Integer Dd = S->sample_array[PlayerSampleIndex(Idx + 9 * Channels)];
      if (Best < A - Dd && (B ^ C) < 0) {
        Best = A - Dd;
        At = Idx;
      }
    }
    Start = At;
    S->last_i_start = Start;
  } else {
    // The columns drawn stay: drawing the same one again would scroll a paused spectrum.
    if (S->show_audio == saRDFT) return;
    Start = S->last_i_start;
  }
  const Uint32 Black = FSDL->SDL_MapRGB(Fscreen->format, 0, 0, 0);
  const Uint32 White = FSDL->SDL_MapRGB(Fscreen->format, 255, 255, 255);
  auto Fill = [&](Integer X, Integer Y, Integer W, Integer H, Uint32 Colour) {
    SDL_Rect R{static_cast<Sint16>(X), static_cast<Sint16>(Y), static_cast<Uint16>(W), static_cast<Uint16>(H)};
    FSDL->SDL_FillRect(Fscreen, &R, Colour);
  };
  Fill(S->xleft, S->ytop, Width, Height, Black);
  const Integer H = Height / Channels, H2 = (H * 9) / 20;
  for (Integer Ch = 0; Ch < Channels; ++Ch) {
    Integer I = PlayerSampleIndex(Start + Ch);
    const Integer Y1 = S->ytop + Ch * H + H / 2;
    for (Integer X = 0; X < Width; ++X) {
      Integer Y = (S->sample_array[I] * H2) >> 15;
      Integer Ys = Y1;
      if (Y < 0) {
        Y = -Y;
        Ys = Y1 - Y;
      }
      if (Y > 0) Fill(S->xleft + X, Ys, 1, Y, White);
      I = PlayerSampleIndex(I + Channels);
    }
  }
  for (Integer Ch = 1; Ch < Channels; ++Ch) Fill(S->xleft, S->ytop + Ch * H, Width, 1, White);
  FSDL->SDL_UpdateRect(Fscreen, S->xleft, S->ytop, Width, Height);
}

void TCustomPlayer::DrawSpectrumColumn(TVideoState* S, Integer AStart, Integer AChannels) {
  const Integer Bits = PlayerSpectrumBits(S->height);
  const Integer Bins = 1 << (Bits - 1);
  if (Bits != S->rdft_bits || !S->rdft) {
    if (S->rdft) ff::av_rdft_end(S->rdft);
    S->rdft = ff::av_rdft_init(Bits, DFT_R2C);
    S->rdft_bits = Bits;
    S->rdft_data.assign(size_t(4) * Bins, 0.0f);
  }
  if (!S->rdft) return;
  const Integer Shown = std::min<Integer>(AChannels, 2);
  for (Integer Ch = 0; Ch < Shown; ++Ch) {
    float* Data = S->rdft_data.data() + 2 * Bins * Ch;
    Integer I = PlayerSampleIndex(AStart + Ch);
    for (Integer X = 0; X < 2 * Bins; ++X) {
      const double W = double(X - Bins) / Bins;
      Data[X] = static_cast<float>(S->sample_array[I] * (1.0 - W * W));
      I = PlayerSampleIndex(I + AChannels);
    }
    ff::av_rdft_calc(S->rdft, Data);
  }
  const double Scale = 1 / std::sqrt(double(Bins));
  auto Level = [&](Integer ACh, Integer AY) {
    const float* D = S->rdft_data.data() + 2 * Bins * ACh;
    const double V = std::sqrt(Scale * std::sqrt(double(D[2 * AY]) * D[2 * AY] + double(D[2 * AY + 1]) * D[2 * AY + 1]));
    return static_cast<Integer>(std::min(std::lround(V), 255L));
  };
  for (Integer Y = 0; Y < S->height && Y < Bins; ++Y) {
    const Integer A = Level(0, Y), B = Shown == 2 ? Level(1, Y) : A;
    const Uint32 Colour = FSDL->SDL_MapRGB(Fscreen->format, static_cast<Uint8>(A), static_cast<Uint8>(B),
                                           static_cast<Uint8>((A + B) / 2));
    SDL_Rect R{static_cast<Sint16>(S->xpos), static_cast<Sint16>(S->ytop + S->height - Y), 1, 1};
    FSDL->SDL_FillRect(Fscreen, &R, Colour);
  }
  FSDL->SDL_UpdateRect(Fscreen, S->xpos, S->ytop, 1, S->height);
  if (++S->xpos >= S->xleft + S->width) S->xpos = S->xleft;
}

void TCustomPlayer::VideoRefresh(TVideoState* S, bool ADequeue) {
  if (!S->video_st) {
    if (S->audio_st) {
      VideoDisplay(S);
      UpdatePosition(S);
    }
    return;
  }
  bool Late = S->seek_done.load() != 0;
  for (;;) {
    if (S->seek_done.load()) Late = true;
    Integer Size;
    double Due = 0, NextPts = 0;
    {
      // A seek's flush clears the display times meanwhile.
      std::lock_guard<std::mutex> L(S->pictq_mutex);
      Size = S->pictq_size;
      Due = S->pictq[S->pictq_rindex].due_clock;
      // Where the picture read next ends: the next one's time, else its own end. An empty
      // queue's read slot is the one the video thread fills meanwhile.
      const TVideoPicture& First = S->pictq[S->pictq_rindex];
      if (Size > 0)
        NextPts = Size > 1 ? S->pictq[(S->pictq_rindex + 1) % PictureQueueSize].pts : First.pts + First.duration;
    }
    if (Size == 0) {
      if (!ADequeue) VideoDisplay(S);
      break;
    }
    if (!ADequeue) {
      // A repaint draws the picture on screen again; the queued ones wait for their refresh.
      VideoDisplay(S);
      break;
    }
    const double NowSec = Now() / 1000000.0;
    TVideoPicture& VP = S->pictq[S->pictq_rindex];
    // From before a seek whose flush has not reached the decoder: dropped without waiting
    // for its display time. That time may lie far off, and the decoder takes the flush
    // only once the queue has room.
    const bool Stale = S->seek_done.load() && !S->seek_flushed.load();
    if (Stale) Late = true;
    // Paused, the picture on screen stays: one played on to waits for the resume, unless
    // the clock had reached its time as it paused (the picture on screen is the one at the
    // position). The ones from before a seek still go, also those a seek's flush has
    // cleared (no display time).
    if (!Late && S->paused.load() && !VP.shows_paused) {
      if (Due == 0) Late = true;
      else if (VP.pts > GetMasterClock(S) + PictureDueSlack) break;
    }
    // Playing, a picture shows when the clock reaches its time, told in the stream's
    // own terms: the clock, not the time the picture was queued at, decides.
    bool Started;
    {
      std::lock_guard<std::mutex> C(S->clock_lock);
      Started = S->clock_started;
    }
    const double Clock = GetMasterClock(S);
    if (!Stale && !Late && Started && !S->paused.load() && VP.pts > Clock + PictureDueSlack && Due != 0) break;
    {
      std::lock_guard<std::mutex> C(S->clock_lock);
      S->video_current_pos = VP.pos;
      // The first picture of a seek or an opening starts the clock where it goes (the
      // target), unless the sound started it already. A picture far before the clock is
      // a jump of the file's times: with no sound playing the clock goes on from it.
      if (VP.serial == S->seek_serial_done.load() && VP.clock_from && !S->clock_started)
        S->RunClockFrom(*VP.clock_from, NowSec);
      else if (S->clock_started && VP.pts < Clock - PlayAVNoSyncThreshold && !S->HasAudio())
        S->RunClockFrom(VP.pts, NowSec);
      S->video_last_end = std::max(S->video_last_end, VP.pts + VP.duration);
    }
    if (S->seek_done.load() && S->seek_flushed.load()) {
      S->seek_done.store(0);
      Late = false;
    }
    // How far the clock has passed the picture's end: a late picture.
    const double Behind = Clock - NextPts;
    // Paused, the one picture to show is never too late: the one after it waits for the resume.
    if ((framedrop && Started && Behind > 0 && !S->IsDevice && !S->paused.load()) || Late) {
      S->skip_frames.store(S->skip_frames.load() * 1.05f);
      if (Size > 1 || Behind > 0.5 || Late) {
        // Too late to show: the display has passed it, as if it had been on screen.
        if (!Late) {
          NotePictureShown(S, VP.serial);
          std::lock_guard<std::mutex> C(S->clock_lock);
          S->video_passed.emplace(VP.pts, VP.pts + VP.duration);
        }
        // The read position moves with the count, under the queue's lock: the waiting
        // pictures are read there (NextPictureTime).
        std::lock_guard<std::mutex> L(S->pictq_mutex);
        S->pictq_rindex = (S->pictq_rindex + 1) % PictureQueueSize;
        --S->pictq_size;
        S->pictq_cond.notify_all();
        continue;
      }
    }
    ExpireSubtitles(S, VP.pts);
    S->pictq_shown = S->pictq_rindex;
    if (VP.frame) {
      if (!S->shown_frame) S->shown_frame = ff::av_frame_alloc();
      ff::av_frame_unref(S->shown_frame);
      ff::av_frame_ref(S->shown_frame, VP.frame);
      S->shown_flipped = VP.flipped;
      S->shown_pts = VP.pts;
    }
    {
      std::lock_guard<std::mutex> C(S->clock_lock);
      // Paused just short of its time (the clock reached it as the pause came, within the
      // slack): the clock stands at it, as a pause does for the picture already on screen.
      if (S->paused.load() && !VP.shows_paused && VP.serial == S->seek_serial_done.load() &&
          VP.pts > S->video_current_pts && VP.pts - S->video_current_pts <= PictureDueSlack) {
        S->video_current_pts_drift += VP.pts - S->video_current_pts;
        S->video_current_pts = VP.pts;
      }
      S->video_shown = true;
      S->video_shown_pts = VP.pts;
      S->video_shown_end = VP.pts + VP.duration;
      S->video_shown_serial = VP.serial;
      S->video_passed.emplace(VP.pts, VP.pts + VP.duration);
    }
    VideoDisplay(S);
    if (FShowHook) FShowHook(VP.pts, Now());
    NotePictureShown(S, VP.serial);
    std::lock_guard<std::mutex> L(S->pictq_mutex);
    S->pictq_rindex = (S->pictq_rindex + 1) % PictureQueueSize;
    --S->pictq_size;
    S->pictq_cond.notify_all();
    break;
  }
  // The position is the clock's: it runs on also while a picture waits for its time,
  // seconds on a still.
  UpdatePosition(S);
}

}  // namespace vantrel::media


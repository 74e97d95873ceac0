// Audio: decoding on demand in SDL's audio callback, conversion to the device's
// interleaved 16-bit samples, clock correction, volume, the hook and the sample record
// of the audio display; and the clocks.
#include <cmath>
#include <cstring>

#include "media/AVCodecAPI.h"
#include "media/AVFormatAPI.h"
#include "media/AVUtilAPI.h"
#include "media/FFLog.h"
#include "media/FFPlay.h"
#include "media/SWResampleAPI.h"
#include "media/libsdl.h"
#include "platform/rtl/Format.h"

namespace vantrel::media {

namespace {

constexpr double PlayNoSyncThreshold = 10.0;
constexpr Integer PlaySampleCorrectionPercent = 10;
constexpr Integer PlayAudioDiffAvgCount = 20;
// How far the sound's time may fall behind the clock between two calls of the device for
// the beat of the calls alone (seconds): a few of its buffers.
constexpr double SoundClockJitter = 0.1;
// How far behind the picture on screen a device's late call may leave the sound's time
// (seconds): a loaded machine calls the device that much late. Further back it is the
// file's own times going back.
constexpr double SoundLateCallLimit = 1.0;

}  // namespace

void TCustomPlayer::AudioCallback(TVideoState* S, uint8_t* AStream, Integer ALen) {
  if (FSoundGate) FSoundGate();
  Faudio_callback_time.store(Now());
  const double BytesPerSecond = 2.0 * S->audio_tgt_channels * S->audio_tgt_freq;
  bool Played = false;  // sound, not silence, went to the device
  while (ALen > 0) {
    if (S->audio_waiting) {
      if (S->audio_serial.load() != S->seek_serial_done.load()) {
        // A seek came meanwhile: the sound waiting goes, the decoder takes the seek's mark.
        S->audio_waiting = false;
        std::lock_guard<std::mutex> L(S->audio_lock);
        S->audio_buf_index = static_cast<Integer>(S->audio_buf_size);
        continue;
      }
      // The sound starts later than the clock stands: silence until the clock reaches it.
      const double Left = S->audio_wait_pts - GetVideoClock(S);
      if (S->paused.load() || Left > 0.005) {
        const Integer Frame = 2 * S->audio_tgt_channels;
        const Integer Bytes = S->paused.load() ? ALen : static_cast<Integer>(Left * BytesPerSecond) / Frame * Frame;
        const Integer N = std::min<Integer>(ALen, std::max<Integer>(Bytes, Frame));
        std::memset(AStream, 0, N);
        AStream += N;
        ALen -= N;
        S->audio_silent = true;
        continue;
      }
      S->audio_waiting = false;
    }
    if (S->audio_buf_index >= static_cast<Integer>(S->audio_buf_size)) {
      double PTS = 0;
      const Int64 Serial = S->audio_serial.load();
      Integer Size = AudioDecodeFrame(S, PTS);
      // The sound played so far in this call came from before the seek whose mark the
      // decoder took now: it does not set the seek's clock.
      if (S->audio_serial.load() != Serial) Played = false;
      if (S->audioq.Aborted()) return;
      Cardinal BufSize = SilenceBlockSize;
      if (Size < 0) {
        S->audio_buf = S->audio_buf1.data();
        std::memset(S->audio_buf, 0, SilenceBlockSize);
      } else {
        bool Started;
        {
          std::lock_guard<std::mutex> C(S->clock_lock);
          Started = S->clock_started;
        }
        // Sound after a pause of the sound (or its late start) waits for the clock: the
        // clock goes on without a jump. Sound that plays on sets the clock itself. The
        // first sound after a seek or an opening that lies past where the clock stands (the
        // target) starts the clock there and waits for it as well: the time runs from the
        // target (the sound of a song's cover in Matroska, its picture written after all the
        // sound, read from past the target, set the clock to the end).
        const bool Ahead =
            S->audio_serial.load() == S->seek_serial_done.load() && PTS > GetVideoClock(S) + 0.04;
        if (Ahead && !Started && !S->paused.load()) {
          std::lock_guard<std::mutex> C(S->clock_lock);
          if (!S->clock_started) S->RunClockFrom(S->video_current_pts, Now() / 1000000.0);
          Started = true;
          S->audio_silent = true;
        }
        if (Ahead && Started && S->audio_silent) {
          S->audio_waiting = true;
          S->audio_wait_pts = PTS;
        }
        DoAudioHook(S, S->audio_buf, Size, PTS);
        if (S->show_audio.load()) UpdateSampleDisplay(S, S->audio_buf, Size);
        BufSize = static_cast<Cardinal>(SynchronizeAudio(S, S->audio_buf, Size, PTS));
      }
      std::lock_guard<std::mutex> L(S->audio_lock);
      S->audio_buf_size = BufSize;
      S->audio_buf_index = 0;
    }
    if (S->audio_waiting) continue;
    const Integer N = std::min<Integer>(ALen, static_cast<Integer>(S->audio_buf_size) - S->audio_buf_index);
    S->audio_silent = S->audio_buf == S->audio_buf1.data();  // silence plays from audio_buf1
    if (!S->audio_silent) Played = true;
    const Integer Volume = FAudioVolume.load();
    if (FMute.load() || Volume == 0) std::memset(AStream, 0, N);
    else if (Volume >= SDL_MIX_MAXVOLUME) std::memcpy(AStream, S->audio_buf + S->audio_buf_index, N);
    else {
      std::memset(AStream, 0, N);
      FSDL->SDL_MixAudio(AStream, S->audio_buf + S->audio_buf_index, static_cast<Uint32>(N), Volume);
    }
    {
      std::lock_guard<std::mutex> L(S->audio_lock);
      S->audio_buf_index += N;
    }
    AStream += N;
    ALen -= N;
  }
  // While sound plays the clock is the sound's: the system clock is set from it, and goes
  // on from there where the sound pauses or ends.
  if (Played && !S->paused.load()) {
    const double Sound = GetAudioClock(S);
    std::lock_guard<std::mutex> C(S->clock_lock);
    // Under the clock's lock: a seek carried out meanwhile sets the clock after this, and a
    // pause meanwhile has set where the clock stands, the time the picture shown goes by.
    if (S->audio_serial.load() != S->seek_serial_done.load() || S->paused.load()) return;
    // The device takes the sound at its own beat, a little early or late: a clock set back a
    // few milliseconds from where it ran to would stand before the picture already shown
    // against it (and a pause there would keep that). It runs on and meets the sound at the
    // next call; a larger step back is the sound's own time and is taken.
    const double NowSec = Now() / 1000000.0;
    if (S->clock_started && S->video_current_pts_drift != 0) {
      const double Running = S->video_current_pts_drift + NowSec;
      if (Sound < Running && Running - Sound < SoundClockJitter) return;
    }
    // Nor does it go back behind the picture on screen, when the device was called late:
    // it stands there until the sound reaches it, and a pause keeps the picture's place.
    double Clock = Sound;
    if (S->video_shown && S->video_shown_serial == S->seek_serial_done.load() && Sound < S->video_shown_pts &&
        S->video_shown_pts - Sound < SoundLateCallLimit)
      Clock = S->video_shown_pts;
    S->RunClockFrom(Clock, NowSec);
  }
}

Integer TCustomPlayer::AudioDecodeFrame(TVideoState* S, double& APTS) {
  AVCodecContext* Ctx = S->audio_ctx;
  for (;;) {
    if (!S->audio_need_packet) {
      const int Ret = ff::avcodec_receive_frame(Ctx, S->audio_frame);
      if (Ret >= 0) {
        AVFrame* F = S->audio_frame;
        if (F->pts != AV_NOPTS_VALUE) {
          const double Time = F->pts * av_q2d(S->audio_st->time_base);
          // The blocks of a sound play one after the other: a block timed at or after the one
          // before it but inside what played already plays after it, and the clock counts on
          // (an AVI whose AAC was copied gives a second of blocks one time). A block timed
          // before the one before it is a jump of the file's times, taken.
          if (!S->audio_clock_runs || Time >= S->audio_clock || Time < S->audio_block_time) {
            std::lock_guard<std::mutex> L(S->audio_lock);
            S->audio_clock = Time;
          }
          S->audio_block_time = Time;
          S->audio_clock_runs = true;
        }
        Integer Size = 0;
        const bool Converted = ConvertAudioFrame(S, F, Size);
        ff::av_frame_unref(F);
        if (!Converted) continue;
        // A seek decodes from the key picture before its target: the sound from there would
        // play before the picture at the target comes, so it starts at the target too.
        if (S->audio_skipping && !SkipAudioBeforeSeekTarget(S, Size)) continue;
        APTS = S->audio_clock;
        std::lock_guard<std::mutex> L(S->audio_lock);
        S->audio_clock += double(Size) / (2.0 * S->audio_tgt_channels * S->audio_tgt_freq);
        S->audio_end = std::max(S->audio_end, S->audio_clock);
        return Size;
      }
      S->audio_need_packet = true;
      if (Ret != AVERROR(EAGAIN) && Ret != AVERROR_EOF)
        Log(llInfo, "avcodec_decode_audio2() failed");
    }
    if (S->paused.load() || S->audioq.Aborted()) return -1;
    bool Flush = false;
    TSeekMark Mark;
    if (S->audioq.Get(S->audio_pkt, Flush, false, &Mark) <= 0) return -1;
    if (Flush) {
      ff::avcodec_flush_buffers(Ctx);
      S->audio_serial.store(Mark.Serial);
      S->audio_waiting = false;
      S->audio_clock_runs = false;
      S->audio_skipping = Mark.Target != NoPTSValue;
      S->audio_skip_to = Mark.Target / 1000000.0;
      continue;
    }
    const int Sent = ff::avcodec_send_packet(Ctx, S->audio_pkt);
    ff::av_packet_unref(S->audio_pkt);
    // A packet the decoder refuses is dropped; what it had before is still received.
    if (Sent < 0 && Sent != AVERROR(EAGAIN)) Log(llInfo, "avcodec_decode_audio2() failed");
    S->audio_need_packet = false;
  }
}

bool TCustomPlayer::SkipAudioBeforeSeekTarget(TVideoState* S, Integer& ASize) {
  const Integer FrameBytes = 2 * S->audio_tgt_channels;
  const double BytesPerSecond = double(FrameBytes) * S->audio_tgt_freq;
  const double Ahead = (S->audio_skip_to - S->audio_clock) * BytesPerSecond;
  std::lock_guard<std::mutex> L(S->audio_lock);
  if (Ahead >= ASize) {
    S->audio_clock += ASize / BytesPerSecond;
    return false;
  }
  if (Ahead > 0) {
    const Integer Bytes = static_cast<Integer>(Ahead) / FrameBytes * FrameBytes;
    S->audio_buf += Bytes;
    ASize -= Bytes;
    S->audio_clock += Bytes / BytesPerSecond;
  }
  S->audio_skipping = false;
  return true;
}

bool TCustomPlayer::ConvertAudioFrame(TVideoState* S, const AVFrame* F, Integer& ASize) {
  const Integer InChannels = F->ch_layout.nb_channels;
  if (!S->reformat_ctx || S->audio_src_fmt != F->format || S->audio_src_rate != F->sample_rate ||
      S->audio_src_channels != InChannels) {
    if (S->reformat_ctx) ff::swr_free(&S->reformat_ctx);
    AVChannelLayout OutLayout{}, InLayout{};
    ff::av_channel_layout_default(&OutLayout, S->audio_tgt_channels);
    if (F->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) ff::av_channel_layout_default(&InLayout, InChannels);
    else ff::av_channel_layout_copy(&InLayout, &F->ch_layout);
    const int Ret = ff::swr_alloc_set_opts2(&S->reformat_ctx, &OutLayout, AV_SAMPLE_FMT_S16, S->audio_tgt_freq,
                                            &InLayout, static_cast<AVSampleFormat>(F->format), F->sample_rate, 0,
                                            nullptr);
    ff::av_channel_layout_uninit(&InLayout);
    ff::av_channel_layout_uninit(&OutLayout);
    if (Ret < 0 || ff::swr_init(S->reformat_ctx) < 0) {
      if (S->reformat_ctx) ff::swr_free(&S->reformat_ctx);
      const char* Name = ff::av_get_sample_fmt_name(static_cast<AVSampleFormat>(F->format));
      LogError(Format("Cannot convert %s sample format to %s sample format",
                      {String(Name ? Name : "?"), String(ff::av_get_sample_fmt_name(AV_SAMPLE_FMT_S16))}),
               false);
      S->audio_src_fmt = -1;
      return false;
    }
    S->audio_src_fmt = F->format;
    S->audio_src_rate = F->sample_rate;
    S->audio_src_channels = InChannels;
  }
  const Integer OutSamples = ff::swr_get_out_samples(S->reformat_ctx, F->nb_samples);
  const Integer FrameBytes = OutSamples * 2 * S->audio_tgt_channels;
  // Room for the frame and the 10 % that clock correction may add.
  const size_t Wanted = size_t(FrameBytes) + size_t(FrameBytes) / 10 + 2 * S->audio_tgt_channels;
  if (S->audio_buf2.size() < Wanted) S->audio_buf2.resize(Wanted);
  if (S->audio_buf1.size() < Wanted) S->audio_buf1.resize(Wanted);
  uint8_t* Out = S->audio_buf2.data();
  const int Got = ff::swr_convert(S->reformat_ctx, &Out, OutSamples,
                                  const_cast<const uint8_t**>(F->extended_data), F->nb_samples);
  if (Got < 0) {
    LogError("av_audio_convert() failed", false);
    return false;
  }
  S->audio_buf = S->audio_buf2.data();
  ASize = Got * 2 * S->audio_tgt_channels;
  return true;
}

Integer TCustomPlayer::SynchronizeAudio(TVideoState* S, uint8_t* ABuffer, Integer ASize, double) {
  const bool VideoMaster = S->av_sync_type == AV_SYNC_VIDEO_MASTER && S->video_st;
  if (!(VideoMaster || S->av_sync_type == AV_SYNC_EXTERNAL_CLOCK)) return ASize;
  const double Diff = GetAudioClock(S) - GetMasterClock(S);
  // Far off either way (a seek, an external clock that never runs): no correction.
  if (std::fabs(Diff) >= PlayNoSyncThreshold) {
    S->audio_diff_avg_count = 0;
    S->audio_diff_cum = 0;
    return ASize;
  }
  S->audio_diff_cum = Diff + S->audio_diff_avg_coef * S->audio_diff_cum;
  if (S->audio_diff_avg_count < PlayAudioDiffAvgCount) {
    ++S->audio_diff_avg_count;
    return ASize;
  }
  const double Avg = S->audio_diff_cum * (1.0 - S->audio_diff_avg_coef);
  if (std::fabs(Avg) < S->audio_diff_threshold) return ASize;
  const Integer N = 2 * S->audio_tgt_channels;
  const Integer Samples = ASize / N;
  Integer Wanted = ASize + static_cast<Integer>(std::lround(Diff * S->audio_tgt_freq)) * N;
  const Integer Min = (Samples * (100 - PlaySampleCorrectionPercent) / 100) * N;
  const Integer Max = (Samples * (100 + PlaySampleCorrectionPercent) / 100) * N;
  Wanted = std::clamp(Wanted, Min, Max);
  if (Wanted > ASize) {
    // The buffer in use has room for 10 % more (see ConvertAudioFrame).
    const uint8_t* Last = ABuffer + ASize - N;
    for (uint8_t* Q = ABuffer + ASize; Q < ABuffer + Wanted; Q += N) std::memmove(Q, Last, N);
  }
  return Wanted;
}

void TCustomPlayer::UpdateSampleDisplay(TVideoState* S, const uint8_t* ABuffer, Integer ASize) {
  const auto* Samples = reinterpret_cast<const int16_t*>(ABuffer);
  Integer Count = ASize / 2;
  std::lock_guard<std::mutex> L(S->audio_lock);
  while (Count > 0) {
    const Integer Len = std::min(Count, SampleArraySize - S->sample_array_index);
    std::memcpy(&S->sample_array[S->sample_array_index], Samples, size_t(Len) * 2);
    Samples += Len;
    S->sample_array_index += Len;
    if (S->sample_array_index >= SampleArraySize) S->sample_array_index = 0;
    Count -= Len;
  }
}

void TCustomPlayer::DoAudioHook(TVideoState* S, uint8_t* ABuffer, Integer ASize, double APTS) {
  if (!FAudioHook.load() || !EventsAttached() || !OnAudioHook) return;
  // The buffer's own rate and channels: a stream of more than two channels reaches the
  // device, and the hook, mixed down to two.
  OnAudioHook(this, static_cast<Int64>(std::llround(APTS * 1000000)) - S->StartTime, ABuffer, ASize,
              S->audio_tgt_freq, S->audio_tgt_channels);
}

double TCustomPlayer::GetAudioClock(TVideoState* S) const {
  std::lock_guard<std::mutex> L(S->audio_lock);
  double PTS = S->audio_clock;
  if (S->audio_st && S->audio_tgt_freq > 0) {
    const Integer Unplayed = static_cast<Integer>(S->audio_buf_size) - S->audio_buf_index;
    PTS -= double(Unplayed) / (double(S->audio_tgt_freq) * 2 * S->audio_tgt_channels);
  }
  return PTS;
}

double TCustomPlayer::GetVideoClock(TVideoState* S) const {
  // The clock on the system clock: it stands while paused and until it starts.
  std::lock_guard<std::mutex> C(S->clock_lock);
  if (S->paused.load()) return S->video_current_pts;
  if (S->video_current_pts_drift != 0) return S->video_current_pts_drift + Now() / 1000000.0;
  return S->video_current_pts;
}

void TCustomPlayer::ResetClock(TVideoState* S, double ATime) {
  std::lock_guard<std::mutex> C(S->clock_lock);
  S->video_current_pts = ATime;
  S->video_current_pts_drift = 0;
  S->clock_started = false;
}

double TCustomPlayer::GetExternalClock(TVideoState* S) const {
  return S->external_clock + (Now() - S->external_clock_time) * 0.000001;
}

double TCustomPlayer::GetMasterClock(TVideoState* S) const {
  if (FTestMasterClock) return FTestMasterClock();
  switch (S->av_sync_type) {
    case AV_SYNC_VIDEO_MASTER: return S->video_st ? GetVideoClock(S) : GetAudioClock(S);
    // The sound sets the clock while it plays (AudioCallback); before it starts, where it
    // pauses and after it ends the clock runs on from there on the system clock.
    case AV_SYNC_AUDIO_MASTER: return GetVideoClock(S);
    case AV_SYNC_EXTERNAL_CLOCK: break;
  }
  return GetExternalClock(S);
}

bool TCustomPlayer::StreamPause() {
  // The main thread's queued work run in the wait below may stop the player and free the
  // state: after it the state is touched only while none has been freed since the start.
  const Int64 Released = FStatesReleased.load();
  const auto Kept = [&] { return FStatesReleased.load() == Released; };
  if (FSeekEvent.WaitFor(250) != wrSignaled) FSeekEvent.SetEvent();
  TVideoState* S = OpenState();
  if (!S) return Kept();
  if (!S->paused.load() && S->video_stream >= 0 && FPictEvent.WaitFor(250) != wrSignaled)
    FPictEvent.SetEvent();
  if (FPauseGate) FPauseGate(*S);
  // The display's timing is the event loop's: it changes under the data lock, and not
  // once the file has been closed meanwhile. The wait ends once the file is being closed;
  // off the main thread (the picture thread pausing after a step) also once its pictures
  // are: a stream switch closes them holding that lock and waits for the picture thread.
  while (FDataLock.WaitFor(10) != wrSignaled) {
    if (S->abort_request.load()) return true;
    if (IsMainThread()) {
      CheckSynchronize();
      if (!Kept()) return false;
    } else if (S->videoq.Aborted()) return true;
  }
  std::lock_guard<TMutexTimed> G(FDataLock, std::adopt_lock);
  if (!Kept()) return false;
  if (!OpenState()) return true;
  const double NowSec = Now() / 1000000.0;
  if (S->paused.load()) {
    Integer ReadPauseReturn;
    {
      std::lock_guard<std::mutex> Route(S->route_lock);
      ReadPauseReturn = S->read_pause_return;
    }
    double Paused;
    {
      std::lock_guard<std::mutex> C(S->clock_lock);
      if (S->video_current_pts_drift != 0) {
        Paused = NowSec + S->video_current_pts_drift - S->video_current_pts;
        // A demuxer that cannot pause answers ENOSYS (-38 here).
        S->RunClockFrom(ReadPauseReturn != AVERROR(ENOSYS) ? NowSec + S->video_current_pts_drift
                                                            : S->video_current_pts,
                        NowSec);
      } else {
        // No picture has been on screen yet (a resume right after opening paused): the
        // clock has no picture to count from, so the pause counts from its own start.
        // Counted from a clock of 0 it would put the queued pictures off by the clock's
        // whole time and none would ever show.
        Paused = NowSec - S->pause_started;
      }
      S->frame_timer += Paused;
    }
    {
      // The pictures that waited through the pause are due that much later.
      std::lock_guard<std::mutex> L(S->pictq_mutex);
      for (auto& P : S->pictq)
        if (P.due_clock != 0) P.due_clock += Paused;
    }
    S->paused.store(0);
  } else {
    // The pictures of this seek waiting to be shown: a refresh late for them shows them
    // after the pause, the last one the clock reached.
    std::vector<double> Waiting;
    {
      std::lock_guard<std::mutex> L(S->pictq_mutex);
      for (Integer I = 0; I < S->pictq_size; ++I) {
        const TVideoPicture& P = S->pictq[(S->pictq_rindex + I) % PictureQueueSize];
        if (P.serial == S->seek_serial_done.load()) Waiting.push_back(P.pts);
      }
    }
    {
      std::lock_guard<std::mutex> C(S->clock_lock);
      S->pause_started = NowSec;
      // The clock stands where it ran to, not at the last picture's time: a picture that
      // stands for a later time (the pictures pause, or the sound outlasts them) keeps the
      // time reached, and a resume puts the pictures off by the pause alone.
      if (S->video_current_pts_drift != 0) S->video_current_pts = NowSec + S->video_current_pts_drift;
      // A picture shows when the clock is just short of its time: a pause right then stands
      // at the picture, not a fraction of a millisecond before the picture on screen or the
      // one shown next. The time the pause stands at is final here.
      if (S->video_shown && S->video_shown_serial == S->seek_serial_done.load()) Waiting.push_back(S->video_shown_pts);
      double Stand = S->video_current_pts;
      for (const double Pts : Waiting)
        if (Pts > S->video_current_pts && Pts - S->video_current_pts <= PictureDueSlack) Stand = std::max(Stand, Pts);
      S->video_current_pts_drift += Stand - S->video_current_pts;
      S->video_current_pts = Stand;
      S->paused.store(1);
    }
  }
  S->WakeThreads();
  return true;
}

}  // namespace vantrel::media

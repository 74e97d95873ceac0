// Opening a file, the demuxing thread and the stream components.
#include <algorithm>
#include <chrono>
#include <cmath>

#include "media/AVCodecAPI.h"
#include "media/AVFormatAPI.h"
#include "media/AVUtilAPI.h"
#include "media/FFFirstPicture.h"
#include "media/FFLength.h"
#include "media/FFLoad.h"
#include "media/FFLog.h"
#include "media/FFPlay.h"
#include "media/FFSeekLanding.h"
#include "media/FFUtils.h"
#include "media/SWResampleAPI.h"
#include "media/SWScaleAPI.h"
#include "media/UnicodeProtocol.h"
#include "media/libsdl.h"
#include "platform/rtl/Format.h"

namespace vantrel::media {

namespace {

// Flow control of the demuxing loop.
constexpr Integer PlayMaxQueueSize = 15 * 1024 * 1024;
constexpr Integer PlayMinAudioBytes = 20 * 16 * 1024;
constexpr Integer PlayMinFrames = 5;

// A time seek by one stream's times (AIndex -1: the demuxer's own choice); ATime in
// microseconds of the file's clock.
int SeekByStreamTime(AVFormatContext* ic, Integer AIndex, Int64 ATime, Integer AFlags) {
  if (AIndex < 0) return ff::av_seek_frame(ic, -1, ATime, AFlags);
  return ff::av_seek_frame(ic, AIndex, ff::av_rescale_q(ATime, AVRational{1, AV_TIME_BASE}, ic->streams[AIndex]->time_base),
                           AFlags);
}

// Where the pictures end (microseconds of the file's clock), when a seek found it or the
// file tells it.
Int64 PicturesEndTime(const TVideoState* S) {
  if (S->pictures_end != NoPTSValue) return S->pictures_end;
  const AVStream* Video = S->video_st;
  if (!Video || Video->start_time == AV_NOPTS_VALUE || Video->duration == AV_NOPTS_VALUE || Video->duration <= 0)
    return NoPTSValue;
  return ff::av_rescale_q(Video->start_time + Video->duration, Video->time_base, AVRational{1, AV_TIME_BASE});
}

// While a seek lands: the file's sound stream, when none plays, is read as well (its times
// tell where the pictures end), and left unread again afterwards.
class TSoundForLanding {
 public:
  explicit TSoundForLanding(AVStream* ASound) : FSound(ASound && ASound->discard == AVDISCARD_ALL ? ASound : nullptr) {
    if (FSound) FSound->discard = AVDISCARD_DEFAULT;
  }
  ~TSoundForLanding() {
    if (FSound) FSound->discard = AVDISCARD_ALL;
  }
  TSoundForLanding(const TSoundForLanding&) = delete;
  TSoundForLanding& operator=(const TSoundForLanding&) = delete;

 private:
  AVStream* FSound;
};

// Where a seek past the pictures first lands: a time of pictures shortly before their
// end when a search found one (the pictures from a key picture after it run to the end),
// else their end AEnd.
Int64 PicturesTailOrEnd(const TVideoState* S, Int64 AEnd) {
  return S->pictures_tail != NoPTSValue && S->pictures_tail < AEnd ? S->pictures_tail : AEnd;
}

// A packet's decoding time (else its time shown) in microseconds of the file's clock;
// NoPTSValue: none.
Int64 PacketMicro(const AVFormatContext* ic, const AVPacket* APacket) {
  const Int64 Ticks = APacket->dts != AV_NOPTS_VALUE ? APacket->dts : APacket->pts;
  return Ticks != AV_NOPTS_VALUE
             ? ff::av_rescale_q(Ticks, ic->streams[APacket->stream_index]->time_base, AVRational{1, AV_TIME_BASE})
             : NoPTSValue;
}

// One packet read while a seek lands; at a live input's momentary end it waits a little
// and answers AVERROR(EAGAIN).
int ReadForLanding(TVideoState* S, AVPacket* APacket) {
  S->Reading.store(1);
  const int Ret = ff::av_read_frame(S->ic, APacket);
  S->Reading.store(0);
  if (Ret == AVERROR(EAGAIN)) {
    if (S->ic->pb) S->ic->pb->eof_reached = S->ic->pb->error = 0;
    S->read_wake.WaitFor(10);
  }
  return Ret;
}

// Keeps the read thread's account of where the pictures stand in what it reads.
void NotePicturesRead(TVideoState* S, const AVPacket* APacket) {
  const Int64 T = PacketMicro(S->ic, APacket);
  if (APacket->stream_index == S->video_stream) {
    S->pictures_read_ended = false;
    if (T != NoPTSValue) S->last_picture_read = T;
  } else if (TSeekLanding::PicturesEndedBefore(T, S->last_picture_read)) {
    S->pictures_read_ended = true;
  }
}

class TPlayerWorker : public TThread {
  VANTREL_CLASS(TPlayerWorker)

  explicit TPlayerWorker(std::function<void()> AProc) : TThread(false), FProc(std::move(AProc)) {}

 protected:
  void Execute() override { FProc(); }

 private:
  std::function<void()> FProc;
};

void PlayerSDLAudioCallback(void* AUserData, Uint8* AStream, int ALen) {
  auto* State = static_cast<TVideoState*>(AUserData);
  State->Owner->AudioCallback(State, AStream, ALen);
}

}  // namespace

bool TCustomPlayer::DecodeInterruptCallback(TObject* Sender) {
  auto* Self = static_cast<TCustomPlayer*>(Sender);
  const Int64 Last = Self->FLastRead.load();
  // The cancel mark and the opening state's abort request fire whatever the time-out.
  if (Last == 0) {
    Self->Log(llInfo, "connecting/reading canceled");
    return true;
  }
  if (TVideoState* S = Self->FOpeningState.load(); S && S->abort_request.load()) return true;
  const Integer Timeout = Self->FReadTimeout.load();
  if (Timeout > 0 && Last != INT64_MAX && Self->Now() - Last > Int64(Timeout) * 1000) {
    Self->Log(llInfo, "connecting/reading timeout");
    return true;
  }
  return false;
}

bool TCustomPlayer::AbortInterruptCallback(TObject* Sender) {
  auto* Self = static_cast<TCustomPlayer*>(Sender);
  TVideoState* S = Self->FVideoStateCB.load();
  return S && S->abort_request.load() == 1;
}

void TCustomPlayer::SetOpened(TVideoState* AState, Integer AValue) {
  AState->Opened.store(AValue);
  AState->OpenedChanged.SetEvent();
}

bool TCustomPlayer::StreamOpen(const String& AFileName, const AVInputFormat* AFormat, bool APaused,
                               Int64 AKnownDuration) {
  if (FVideoState) throw EInvalidOperation("StreamOpen: a file is open");
  auto* State = new TVideoState;
  State->Owner = this;
  if (APaused) {
    State->paused.store(1);
    State->open_paused = 1;
  }
  // The whole name is kept: there is no fixed-size field, and a cut name would name
  // another file.
  State->filename = AFileName;
  State->iformat = AFormat;
  State->KnownDuration = AKnownDuration;
  State->av_sync_type = Fav_sync_type;
  FLastRead.store(INT64_MAX);
  FOpeningState.store(State);
  try {
    State->parse_tid.reset(TPlayerWorker::Create([this, State] { ReadThread(State); }));
  } catch (...) {
    FOpeningState.store(nullptr);
    delete State;
    LogError("SDL_CreateThread() failed.", true);
    return false;
  }
  while (State->Opened.load() == 0) {
    WaitServing(State->OpenedChanged, 100);
    State->OpenedChanged.ResetEvent();
  }
  FOpeningState.store(nullptr);
  if (State->Opened.load() > 0) {
    FVideoState = State;
    if (State->video_stream < 0 && !FDisableDisplay)
      State->show_audio = static_cast<Integer>(FShowAudio);
    {
      std::lock_guard<std::mutex> C(State->clock_lock);
      State->frame_timer = Now() / 1000000.0;
      // Opened paused: the pause began now.
      State->pause_started = State->frame_timer;
    }
    State->refresh_tid.reset(TPlayerWorker::Create([this, State] { RefreshThread(State); }));
    return true;
  }
  // A failed open: the demuxing thread is joined before the state goes.
  State->parse_tid->WaitFor();
  delete State;
  return false;
}

void TCustomPlayer::StreamClose(TVideoState* AState) {
  AState->abort_request.store(1);
  // No picture comes any more: the seeks asked for end here.
  NoteSeekShown(FSeekAsked.load());
  AState->audioq.Abort();
  AState->videoq.Abort();
  AState->subtitleq.Abort();
  AState->WakeThreads();
  // The display's tick ends before the demuxing thread closes the streams it reads.
  if (AState->refresh_tid) AState->refresh_tid->WaitFor();
  AState->refresh_tid.reset();
  if (AState->parse_tid) AState->parse_tid->WaitFor();
  AState->parse_tid.reset();
  for (TVideoPicture& VP : AState->pictq) {
    if (VP.bmp && FSDL->SDL_FreeYUVOverlay) FSDL->SDL_FreeYUVOverlay(VP.bmp);
    VP.bmp = nullptr;
    if (VP.frame) ff::av_frame_free(&VP.frame);
  }
  if (AState->shown_frame) ff::av_frame_free(&AState->shown_frame);
  FreeSubtitleQueue(*AState);
  if (AState->rdft) ff::av_rdft_end(AState->rdft);
  AState->rdft = nullptr;
}

void TCustomPlayer::CloseAndExit() {
  ReleaseState();
  QuitSDL();
}

void TCustomPlayer::ReadThread(TVideoState* AState) {
  Integer Result = ReadThreadOpen(AState);
  if (Result == 0) {
    SetOpened(AState, 1);
    // The opening's seek to the start time lands as any other seek: on a key picture at
    // or before it.
    if (const Int64 Target = AState->seek_target.load(); Target != NoPTSValue && AState->video_stream >= 0) {
      Int64 Serial;
      {
        std::lock_guard<std::mutex> L(AState->seek_lock);
        Serial = AState->seek_serial;
      }
      std::vector<AVPacket*> Held;
      bool PicturesEnded;
      if (LandSeek(AState, Target, 0, Serial, Held, NoPTSValue, PicturesEnded)) {
        for (AVPacket*& P : Held) {
          QueuePacket(AState, P);
          ff::av_packet_free(&P);
        }
      }
    }
    ReadThreadLoop(AState);
  } else {
    SetOpened(AState, -1);
  }
  ReadThreadEnd(AState);
}

Integer TCustomPlayer::ReadThreadOpen(TVideoState* S) {
  const TThreadID Tid = GetCurrentThreadId();
  S->ic = ff::avformat_alloc_context();
  if (!S->ic) {
    FLastErrMsg = "av_mallocz() failed.";
    return -1;
  }
  InterruptCB().Add(Tid, this, DecodeInterruptCallback);
  AVDictionary* Opts = nullptr;
  if (FFrameWidth > 0 && FFrameHeight > 0)
    ff::av_dict_set(&Opts, "video_size", Format("%dx%d", {FFrameWidth, FFrameHeight}).c_str(), 0);
  ScanAllPrograms(&Opts);
  // A cancel that came before the thread started stays in force.
  if (FLastRead.load() != 0) FLastRead.store(Now());
  int Err = OpenFFmpegInput(&S->ic, S->filename, S->iformat, &Opts);
  ff::av_dict_free(&Opts);
  if (Err < 0) {
    FLastErrMsg = PrintError(S->filename, Err);
    return -1;
  }
  if (genpts) S->ic->flags |= AVFMT_FLAG_GENPTS;
  if (OnBeforeFindStreamInfo) OnBeforeFindStreamInfo(this, S->ic);
  if (FLastRead.load() != 0) FLastRead.store(Now());
  if (ff::avformat_find_stream_info(S->ic, nullptr) < 0) {
    FLastErrMsg = Format("%s: could not find codec parameters", {S->filename});
    return -1;
  }
  if (S->ic->pb) {
    S->ic->pb->eof_reached = 0;
    S->ic->pb->error = 0;
  }
  if (seek_by_bytes < 0) seek_by_bytes = (S->ic->iformat->flags & AVFMT_TS_DISCONT) ? 1 : 0;
  const String FormatName = S->ic->iformat->name ? S->ic->iformat->name : "";
  S->IsImage2 = FormatName == "image2";
  // Never true here: the player does not load the device library, so no capture input opens.
  S->IsDevice = FormatName == "vfwcap" || FormatName == "vfwcapture";
  if (S->ic->start_time != AV_NOPTS_VALUE) S->StartTime = S->ic->start_time;
  // A recording written as a stream states no length: the length the caller found for the
  // file, else the file's last time stamps tell it.
  if (S->ic->duration != AV_NOPTS_VALUE) S->Duration = S->ic->duration;
  else if (S->IsImage2) S->Duration = -1;
  else S->Duration = S->KnownDuration != NoPTSValue ? S->KnownDuration : FindFileLength(S->ic);
  if (start_time != NoPTSValue) {
    Int64 Target = start_time;
    if (S->ic->start_time != AV_NOPTS_VALUE) Target += S->ic->start_time;
    if (FLastRead.load() != 0) FLastRead.store(Now());
    if (ff::avformat_seek_file(S->ic, -1, INT64_MIN, Target, INT64_MAX, 0) < 0)
      LogError(Format("%s: could not seek to position %0.3f", {S->filename, double(Target) / 1000000}), false);
    else S->seek_target.store(Target);
  }
  for (unsigned I = 0; I < S->ic->nb_streams; ++I) S->ic->streams[I]->discard = AVDISCARD_ALL;
  Integer Video = -1, Audio = -1, Subtitle = -1;
  if (!FDisableVideo && !FDisableDisplay)
    Video = ff::av_find_best_stream(S->ic, AVMEDIA_TYPE_VIDEO, wanted_video_stream, -1, nullptr, 0);
  if (!FDisableAudio)
    Audio = ff::av_find_best_stream(S->ic, AVMEDIA_TYPE_AUDIO, wanted_audio_stream, Video, nullptr, 0);
  if (!FDisableVideo && !FDisableDisplay)
    Subtitle = ff::av_find_best_stream(S->ic, AVMEDIA_TYPE_SUBTITLE, wanted_subtitle_stream,
                                       Audio >= 0 ? Audio : Video, nullptr, 0);
  FLastRead.store(INT64_MAX);
  InterruptCB().Remove(Tid, this, DecodeInterruptCallback);
  FVideoStateCB.store(S);
  InterruptCB().Add(Tid, this, AbortInterruptCallback);
  if (Audio >= 0) StreamComponentOpen(S, Audio);
  if (Video >= 0) StreamComponentOpen(S, Video);
  if (S->video_stream < 0 && !FDisableDisplay) S->show_audio = saRDFT;
  if (Subtitle >= 0) StreamComponentOpen(S, Subtitle);
  if (S->video_stream < 0 && S->audio_stream < 0) {
    FLastErrMsg = Format("%s: could not open codecs, no stream to play.", {S->filename});
    // With why the last stream would not open: the text alone does not tell a file
    // without streams from a sound device that will not open.
    if (!S->open_failure.empty()) FLastErrMsg += " " + S->open_failure;
    return -1;
  }
  return 0;
}

bool TCustomPlayer::HandleSeek(TVideoState* S) {
  Int64 Pos, Rel, Serial;
  Integer Flags;
  {
    std::lock_guard<std::mutex> L(S->seek_lock);
    Pos = S->seek_pos;
    Rel = S->seek_rel;
    Flags = S->seek_flags;
    Serial = S->seek_serial;
  }
  const Int64 Min = Rel > 0 ? Pos - Rel + 2 : INT64_MIN;
  const Int64 Max = Rel < 0 ? Pos - Rel - 2 : INT64_MAX;
  // Past the last picture, with the sound running on: the demuxer's search by the
  // pictures' times would read back from the file's end to the last picture at every seek.
  // The sound's times find the last picture's place, and then the target. Where the file
  // does not tell the pictures' end but tells the sound's, the seeks go by the sound's
  // times too: the pictures may end early. The file's sound serves also when none plays
  // (no sound device): its packets are read for the landing alone.
  const bool TimeSeek = !(Flags & AVSEEK_FLAG_BYTE) && S->video_stream >= 0;
  const Integer Sound = !TimeSeek ? -1
                        : S->audio_stream >= 0 ? S->audio_stream
                                               : ff::av_find_best_stream(S->ic, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  const Int64 PicturesEnd = Sound >= 0 ? PicturesEndTime(S) : NoPTSValue;
  const bool PastPictures = PicturesEnd != NoPTSValue && Pos > PicturesEnd;
  const bool BySound = PastPictures || (Sound >= 0 && PicturesEnd == NoPTSValue &&
                                        S->ic->streams[Sound]->duration != AV_NOPTS_VALUE);
  TSoundForLanding SoundRead(BySound ? S->ic->streams[Sound] : nullptr);
  int Ret = -1;
  if (BySound)
    Ret = SeekByStreamTime(S->ic, Sound, PastPictures ? PicturesTailOrEnd(S, PicturesEnd) : Pos,
                           Flags | AVSEEK_FLAG_BACKWARD);
  if (Ret < 0) {
    Ret = ff::avformat_seek_file(S->ic, -1, Min, Pos, Max, Flags);
    if (Ret < 0) Ret = ff::av_seek_frame(S->ic, -1, Pos, Flags);
    if (Ret < 0) Ret = ff::av_seek_frame(S->ic, -1, Pos, Flags ^ AVSEEK_FLAG_BACKWARD);
  }
  // The packets from the landing on: a time seek's are read here before they are queued,
  // to judge where it landed.
  std::vector<AVPacket*> Held;
  bool PicturesEnded = false;
  if (Ret >= 0 && S->video_stream >= 0 && !(Flags & AVSEEK_FLAG_BYTE) &&
      !LandSeek(S, Pos, Flags, Serial, Held, PastPictures ? PicturesEnd : NoPTSValue, PicturesEnded,
                BySound ? Sound : -1))
    return false;
  S->last_picture_read = NoPTSValue;
  S->pictures_read_ended = PicturesEnded;
  if (Ret < 0) {
    LogError(Format("%s: error while seeking", {S->filename}), false);
    // Nothing is flushed: the pictures that come now are the ones to show.
    S->seek_flushed.store(1);
    if (S->video_stream >= 0) FPictEvent.SetEvent();
    // A paused player keeps the picture it shows.
    Int64 Awaited = Serial;
    if (S->seek_awaited.compare_exchange_strong(Awaited, 0)) S->seek_paused.store(0);
    NoteSeekShown(Serial);
  } else {
    // Each consumer takes the seek and its target at the flush mark that follows.
    const TSeekMark Mark{Serial, Flags & AVSEEK_FLAG_BYTE ? NoPTSValue : Pos};
    S->seek_target.store(Mark.Target);
    S->seek_serial_done.store(Serial);
    // The display learns of the seek before its flush can reach the decoder: the
    // pictures still queued from before it are dropped, never shown as due.
    S->seek_done.store(1);
    if (S->audio_stream >= 0) {
      S->audioq.Flush();
      S->audioq.PutFlush(Mark);
    }
    if (S->subtitle_stream >= 0) {
      S->subtitleq.Flush();
      S->subtitleq.PutFlush(Mark);
    }
    if (S->video_stream >= 0) {
      S->seek_flushed.store(0);
      S->videoq.Flush();
      S->videoq.PutFlush(Mark);
      FPictEvent.ResetEvent();
    }
    for (AVPacket*& P : Held) {
      QueuePacket(S, P);
      ff::av_packet_free(&P);
    }
  }
  S->IOEOFLog = S->IOERRLog = 0;
  S->ReachEOF.store(0);
  {
    // A seek asked for meanwhile stays pending: it runs right after this one.
    std::lock_guard<std::mutex> L(S->seek_lock);
    if (S->seek_serial == Serial) {
      S->seek_req.store(0);
      FSeekEvent.SetEvent();
    }
  }
  S->seek_done.store(1);
  // The display drops the pictures from before the seek now.
  S->refresh_wake.SetEvent();
  // Without pictures to come the seek ends here.
  if (S->video_stream < 0 || S->video_ended.load()) NoteSeekShown(Serial);
  return true;
}

bool TCustomPlayer::LandSeek(TVideoState* S, Int64 APos, Integer AFlags, Int64 ASerial, std::vector<AVPacket*>& AHeld,
                             Int64 APicturesEnd, bool& APicturesEnded, Integer ASeekIndex) {
  APicturesEnded = false;
  Int64 PicturesEnd = APicturesEnd;
  const Integer SeekIndex = ASeekIndex;
  // Past the pictures every seek goes by the sound's times.
  bool PastPictures = PicturesEnd != NoPTSValue && SeekIndex >= 0;
  // Judged from the video's own start: a target before its first picture (the sound may
  // start earlier) is at the start.
  const AVStream* Video;
  Integer VideoIndex;
  {
    // A stream switch changes the stream numbers meanwhile.
    std::lock_guard<std::mutex> Route(S->route_lock);
    Video = S->video_st;
    VideoIndex = S->video_stream;
  }
  if (!Video) return true;
  Int64 Origin = S->ic->start_time != AV_NOPTS_VALUE ? S->ic->start_time : 0;
  if (Video->start_time != AV_NOPTS_VALUE)
    Origin = ff::av_rescale_q(Video->start_time, Video->time_base, AVRational{1, AV_TIME_BASE});
  TSeekLanding Landing;
  // Past the pictures the landing is judged at the last time pictures are known at.
  Landing.Start(std::max(PastPictures ? std::min(APos, PicturesTailOrEnd(S, PicturesEnd)) : APos, Origin), Origin, true);
  bool PicturePacketSeen = false;  // since the last landing
  auto DropHeld = [&AHeld] {
    for (AVPacket*& P : AHeld) ff::av_packet_free(&P);
    AHeld.clear();
  };
  std::unique_ptr<TFirstPictureProbe> Pictures;
  Int64 LastPicture = NoPTSValue;  // the last picture packet's time read since the landing
  AVPacket* Pkt = ff::av_packet_alloc();
  if (!Pkt) return true;
  bool Open = true;
  for (;;) {
    if (S->abort_request.load()) {
      Open = false;
      break;
    }
    {
      // A seek asked meanwhile follows at once: this landing is taken as it is.
      std::lock_guard<std::mutex> L(S->seek_lock);
      if (S->seek_serial != ASerial) break;
    }
    const int Ret = ReadForLanding(S, Pkt);
    if (Ret == AVERROR(EAGAIN)) continue;
    bool Late = false;
    if (Ret < 0) {
      // The input ended (or failed) before a key picture: the landing was past the last
      // one; or before a picture was shown from it: the pictures the decoder holds judge it.
      Late = Landing.Judging() &&
             (Landing.AwaitingKey() || (Pictures && Pictures->Feed(nullptr) == TFirstPictureProbe::fpLate));
      if (!Late) break;
    } else if (Pkt->stream_index == VideoIndex) {
      const TAVRational VideoTB{Video->time_base.num, Video->time_base.den};
      const auto Micro = [&](Int64 ATicks) {
        return ATicks != AV_NOPTS_VALUE ? ff::av_rescale_q(ATicks, Video->time_base, AVRational{1, AV_TIME_BASE})
                                        : NoPTSValue;
      };
      if (const Int64 T = Micro(Pkt->dts != AV_NOPTS_VALUE ? Pkt->dts : Pkt->pts); T != NoPTSValue) LastPicture = T;
      PicturePacketSeen = true;
      const TSeekLanding::TPacketVerdict Verdict =
          Landing.JudgePicturePacket(Pkt, Micro(Pkt->dts != AV_NOPTS_VALUE ? Pkt->dts : Pkt->pts), VideoTB);
      if (Verdict == TSeekLanding::pvSkip) {
        ff::av_packet_unref(Pkt);
        continue;
      }
      Late = Verdict == TSeekLanding::pvLate ||
             (!Pictures && Landing.After(Micro(Pkt->pts != AV_NOPTS_VALUE ? Pkt->pts : Pkt->dts), VideoTB));
      if (!Late) {
        // From the key picture on, the landing stands once the first picture decoded from
        // it shows the target or one before it.
        if (Landing.Judging() && !Pictures)
          Pictures = std::make_unique<TFirstPictureProbe>(
              Video, ff::av_rescale_q(Landing.Target(), AVRational{1, AV_TIME_BASE}, Video->time_base));
        const TFirstPictureProbe::TVerdict Shown =
            Pictures ? Pictures->Feed(Pkt) : TFirstPictureProbe::fpUnjudged;
        AHeld.push_back(Pkt);
        Pkt = ff::av_packet_alloc();
        if (!Pkt) break;
        if (Shown == TFirstPictureProbe::fpWaiting) continue;
        Late = Shown == TFirstPictureProbe::fpLate;
        if (!Late) break;
      }
    } else {
      const AVStream* Other = S->ic->streams[Pkt->stream_index];
      const Int64 Ticks = Pkt->pts != AV_NOPTS_VALUE ? Pkt->pts : Pkt->dts;
      const Int64 Time = Ticks != AV_NOPTS_VALUE ? ff::av_rescale_q(Ticks, Other->time_base, AVRational{1, AV_TIME_BASE})
                                                 : NoPTSValue;
      Late = Landing.OtherPacketLate(Time);
      if (Late && !PicturePacketSeen && !PastPictures && SeekIndex >= 0 && S->ic->pb) {
        // Only sound far past the target: the pictures end before it. Once their end is
        // found, the landing is the last picture's.
        const bool Found = FindPicturesEnd(S, ff::avio_seek(S->ic->pb, 0, SEEK_CUR), Time, ASerial);
        const Int64 End = S->pictures_end;
        if (Found && SeekByStreamTime(S->ic, SeekIndex, PicturesTailOrEnd(S, End),
                                      (AFlags & ~AVSEEK_FLAG_BYTE) | AVSEEK_FLAG_BACKWARD) >= 0) {
          PicturesEnd = End;
          PastPictures = true;
          ff::av_packet_unref(Pkt);
          DropHeld();
          if (S->ic->pb) S->ic->pb->eof_reached = 0;
          Landing.Start(std::max(std::min(APos, PicturesTailOrEnd(S, End)), Origin), Origin, true);
          Pictures.reset();
          LastPicture = NoPTSValue;
          continue;
        }
      }
      if (!Late) {
        // The sound and subtitles read on the way are kept for a landing that stands.
        if (AVPacket* Own = ff::av_packet_alloc()) {
          ff::av_packet_move_ref(Own, Pkt);
          AHeld.push_back(Own);
        }
        ff::av_packet_unref(Pkt);
        // The pictures ended while the first one shown is awaited (the sound runs on past
        // the last one): what the decoder holds judges the landing.
        if (!Pictures || Pictures->Verdict() != TFirstPictureProbe::fpWaiting ||
            !TSeekLanding::PicturesEndedBefore(Time, LastPicture))
          continue;
        Late = Pictures->Feed(nullptr) == TFirstPictureProbe::fpLate;
        if (!Late) break;
      }
    }
    // Late: sought again further back, and what was read since goes.
    TSeekLanding::TStep Step = Landing.NextStep();
    int Sought = -1;
    while (Step.Kind != TSeekLanding::skNone) {
      if (Step.Kind == TSeekLanding::skFirstByte) Sought = ff::av_seek_frame(S->ic, -1, 0, AVSEEK_FLAG_BYTE);
      else Sought = SeekByStreamTime(S->ic, SeekIndex, Step.Time, (AFlags & ~AVSEEK_FLAG_BYTE) | AVSEEK_FLAG_BACKWARD);
      if (Sought >= 0) break;
      Step = Landing.StepFailed(Step);
    }
    if (Sought < 0) {
      // No seek further back works: the landing stands, with what was read from it.
      if (Ret >= 0 && Pkt->data) {
        AHeld.push_back(Pkt);
        Pkt = nullptr;
      }
      break;
    }
    ff::av_packet_unref(Pkt);
    DropHeld();
    if (S->ic->pb) S->ic->pb->eof_reached = 0;
    Landing.Landed(Step);
    if (Pictures) Pictures->Restart();
    LastPicture = NoPTSValue;
    PicturePacketSeen = false;
    // Judged by packets, not pictures: the start sought by time may be any packet of a
    // transport stream, and the ones before the next key picture decode into no picture.
    Landing.AwaitKey();
    if (GetFFLogger()->LogLevel() >= llDebug)
      Log(llDebug, Format("seek landed after %0.3f seconds, sought again from %0.3f",
                          {double(APos) / AV_TIME_BASE, double(Step.Time) / AV_TIME_BASE}));
  }
  if (Pkt) ff::av_packet_free(&Pkt);
  if (!Open) {
    DropHeld();
    return false;
  }
  if (PastPictures && ReadToPicturesEnd(S, APos, ASerial, AHeld)) {
    APicturesEnded = true;
    // On to the target by the sound: what lies between is not played.
    if (SeekByStreamTime(S->ic, SeekIndex, APos, (AFlags & ~AVSEEK_FLAG_BYTE) | AVSEEK_FLAG_BACKWARD) < 0)
      LogError(Format("%s: error while seeking", {S->filename}), false);
    if (S->ic->pb) S->ic->pb->eof_reached = 0;
  }
  if (S->abort_request.load()) {
    DropHeld();
    return false;
  }
  return true;
}

bool TCustomPlayer::FindPicturesEnd(TVideoState* S, Int64 ASpanEnd, Int64 ASoundThere, Int64 ASerial) {
  // Below this span the last picture lies within a few seconds of the landing's reading.
  constexpr Int64 SmallSpan = 512 * 1024;
  Integer VideoIndex;
  {
    std::lock_guard<std::mutex> Route(S->route_lock);
    VideoIndex = S->video_stream;
  }
  Int64 Lo = 0, Hi = ASpanEnd, HiTime = ASoundThere, LoTime = NoPTSValue;
  AVPacket* Pkt = ff::av_packet_alloc();
  if (!Pkt) return false;
  bool Failed = false;
  while (Hi - Lo > SmallSpan && !Failed) {
    {
      std::lock_guard<std::mutex> L(S->seek_lock);
      Failed = S->seek_serial != ASerial || S->abort_request.load();
    }
    const Int64 Mid = Lo + (Hi - Lo) / 2;
    if (Failed || ff::av_seek_frame(S->ic, -1, Mid, AVSEEK_FLAG_BYTE) < 0) {
      Failed = true;
      break;
    }
    // Pictures there, or only sound for longer than a muxer lets the pictures lag.
    bool Pictures = false;
    Int64 FirstSound = NoPTSValue, PictureTime = NoPTSValue;
    for (;;) {
      const int Ret = ReadForLanding(S, Pkt);
      if (Ret == AVERROR(EAGAIN)) continue;
      if (Ret < 0) break;
      const Int64 T = PacketMicro(S->ic, Pkt);
      const bool Picture = Pkt->stream_index == VideoIndex;
      ff::av_packet_unref(Pkt);
      if (Picture) {
        Pictures = true;
        PictureTime = T;
        break;
      }
      if (FirstSound == NoPTSValue) FirstSound = T;
      else if (TSeekLanding::PicturesEndedBefore(T, FirstSound)) break;
    }
    if (S->ic->pb) S->ic->pb->eof_reached = 0;
    if (Pictures) {
      Lo = Mid;
      if (PictureTime != NoPTSValue) LoTime = PictureTime;
    } else {
      Hi = Mid;
      if (FirstSound != NoPTSValue) HiTime = FirstSound;
    }
  }
  ff::av_packet_free(&Pkt);
  if (Failed) return false;
  S->pictures_end = HiTime;
  S->pictures_tail = LoTime;
  return true;
}

bool TCustomPlayer::ReadToPicturesEnd(TVideoState* S, Int64 APos, Int64 ASerial, std::vector<AVPacket*>& AHeld) {
  Integer VideoIndex;
  {
    std::lock_guard<std::mutex> Route(S->route_lock);
    VideoIndex = S->video_stream;
  }
  Int64 Last = NoPTSValue;
  for (const AVPacket* P : AHeld)
    if (P->stream_index == VideoIndex && PacketMicro(S->ic, P) != NoPTSValue) Last = PacketMicro(S->ic, P);
  bool Ended = false;
  while (!S->abort_request.load()) {
    {
      std::lock_guard<std::mutex> L(S->seek_lock);
      if (S->seek_serial != ASerial) return false;
    }
    AVPacket* Pkt = ff::av_packet_alloc();
    if (!Pkt) return false;
    const int Ret = ReadForLanding(S, Pkt);
    if (Ret < 0) ff::av_packet_free(&Pkt);
    if (Ret == AVERROR(EAGAIN)) continue;
    if (Ret < 0) {
      Ended = true;
      break;
    }
    const Int64 T = PacketMicro(S->ic, Pkt);
    if (Pkt->stream_index == VideoIndex) {
      AHeld.push_back(Pkt);
      if (T == NoPTSValue) continue;
      Last = T;
      // The pictures go on to the target after all (their stated end was short).
      if (T >= APos) return false;
      continue;
    }
    if (TSeekLanding::PicturesEndedBefore(T, Last)) {
      ff::av_packet_free(&Pkt);
      Ended = true;
      break;
    }
    AHeld.push_back(Pkt);
  }
  if (!Ended) return false;
  // Only the pictures are kept: the sound is read again from the target.
  std::erase_if(AHeld, [VideoIndex](AVPacket*& P) {
    if (P->stream_index == VideoIndex) return false;
    ff::av_packet_free(&P);
    return true;
  });
  return true;
}

void TCustomPlayer::QueuePacket(TVideoState* S, AVPacket* APacket) {
  // A stream switch changes the stream numbers meanwhile.
  std::lock_guard<std::mutex> Route(S->route_lock);
  if (APacket->stream_index == S->audio_stream) S->audioq.Put(APacket);
  else if (APacket->stream_index == S->video_stream) S->videoq.Put(APacket);
  else if (APacket->stream_index == S->subtitle_stream) S->subtitleq.Put(APacket);
}

void TCustomPlayer::ReadThreadLoop(TVideoState* S) {
  AVPacket* Pkt = ff::av_packet_alloc();
  using TClock = std::chrono::steady_clock;
  bool EndOfInput = false;
  TClock::time_point NextEndMark;  // at the input's end: when the decoder gets its next end mark
  bool ReadError = false;
  while (!S->abort_request.load()) {
    const Integer Paused = S->paused.load();
    if (Paused != S->last_paused) {
      S->last_paused = Paused;
      if (Paused) {
        const Integer R = ff::av_read_pause(S->ic);
        std::lock_guard<std::mutex> Route(S->route_lock);
        S->read_pause_return = R;
      } else {
        ff::av_read_play(S->ic);
      }
    }
    if (S->seek_req.load()) {
      HandleSeek(S);
      EndOfInput = false;
      NextEndMark = {};
    }
    const auto PutEndMark = [&] {
      // An end mark every 10 ms: the decoder takes each at once, and the wake of an emptied
      // queue must not turn that into a spin.
      const TClock::time_point Now = TClock::now();
      if (Now >= NextEndMark) {
        if (S->video_stream >= 0) {
          Pkt->data = nullptr;
          Pkt->size = 0;
          Pkt->stream_index = S->video_stream;
          S->videoq.Put(Pkt);
          FPictEvent.SetEvent();
        }
        NextEndMark = Now + std::chrono::milliseconds(10);
      }
      return NextEndMark - Now;
    };
    // The pictures ended while the sound runs on: their end is marked as at the input's
    // end, so that the last picture shows and the position follows the sound. With no
    // sound playing, nothing more of the input plays: it ends here.
    if (S->pictures_read_ended && !EndOfInput) {
      if (S->audio_stream < 0) EndOfInput = true;
      else if (S->videoq.nb_packets() == 0) PutEndMark();
    }
    bool Enough;
    {
      // A stream switch changes the stream numbers meanwhile.
      std::lock_guard<std::mutex> Route(S->route_lock);
      const bool AudioEnough = S->audio_stream < 0 || S->audioq.size() > PlayMinAudioBytes;
      // Once the pictures ended, the sound alone counts.
      const bool VideoEnough = S->video_stream < 0 || S->videoq.nb_packets() > PlayMinFrames ||
                               (S->pictures_read_ended && S->audio_stream >= 0);
      const bool SubEnough = S->subtitle_stream < 0 || S->subtitleq.nb_packets() > PlayMinFrames;
      Enough = S->audioq.size() + S->videoq.size() + S->subtitleq.size() > PlayMaxQueueSize ||
               (AudioEnough && VideoEnough && SubEnough);
    }
    if (Enough) {
      // Woken when a consumer takes a packet or a seek, a pause or the end comes.
      S->read_wake.WaitFor(10);
      continue;
    }
    if (EndOfInput) {
      // End marks while the queues drain; the wake still ends the wait, so the end is seen
      // as soon as the last packet goes.
      const auto Left = std::chrono::ceil<std::chrono::milliseconds>(PutEndMark()).count();
      S->read_wake.WaitFor(static_cast<Cardinal>(std::max<decltype(Left)>(Left, 1)));
      if (S->audioq.nb_packets() == 0 && S->videoq.nb_packets() == 0 && S->subtitleq.nb_packets() == 0)
        S->ReachEOF.store(1);
      continue;
    }
    S->Reading.store(1);
    int Ret = ff::av_read_frame(S->ic, Pkt);
    S->Reading.store(0);
    if (S->abort_request.load()) {
      ff::av_packet_unref(Pkt);
      break;
    }
    if (Ret < 0) {
      AVIOContext* Pb = S->ic->pb;
      if (S->video_stream >= 0) FPictEvent.SetEvent();
      if (Ret == AVERROR(EAGAIN)) {
        if (Pb) Pb->eof_reached = Pb->error = 0;
      } else if (Ret == AVERROR_EOF || (Pb && Pb->eof_reached && FCheckIOEOF && Pb->error != AVERROR(EAGAIN))) {
        EndOfInput = true;
        NextEndMark = {};
        if (!S->IsImage2 && !S->IOEOFLog) {
          S->IOEOFLog = 1;
          Log(llInfo, Format("reach end of file: %s", {S->filename}));
        }
      } else if (Pb && (Pb->error == AVERROR(EAGAIN) || Pb->eof_reached)) {
        Pb->eof_reached = Pb->error = 0;
      } else if (!S->IsImage2 && !S->IOERRLog) {
        S->IOERRLog = 1;
        LogError(Format("error #%d while reading file: %s", {Ret, S->filename}), false);
      }
      if (Pb && Pb->error) {
        if (FCheckIOERR) {
          ReadError = true;
          break;
        }
        Pb->error = 0;
      }
      // At the input's end the drain marks start at once: the decoder's last pictures are
      // not held back by the wait of a read error.
      if (!EndOfInput) TThread::Sleep(100);
      continue;
    }
    NotePicturesRead(S, Pkt);
    QueuePacket(S, Pkt);
    ff::av_packet_unref(Pkt);
  }
  ff::av_packet_free(&Pkt);
  while (ReadError && !S->abort_request.load()) S->read_wake.WaitFor(100);
}

void TCustomPlayer::ReadThreadEnd(TVideoState* S) {
  const TThreadID Tid = GetCurrentThreadId();
  FLastRead.store(INT64_MAX);
  InterruptCB().Remove(Tid, this, DecodeInterruptCallback);
  InterruptCB().Remove(Tid, this, AbortInterruptCallback);
  FVideoStateCB.store(nullptr);
  {
    // As a stream switch does: readers of the stream numbers take the same lock.
    std::lock_guard<std::mutex> Route(S->route_lock);
    if (S->audio_stream >= 0) StreamComponentClose(S, S->audio_stream);
    if (S->video_stream >= 0) StreamComponentClose(S, S->video_stream);
    if (S->subtitle_stream >= 0) StreamComponentClose(S, S->subtitle_stream);
  }
  if (S->ic) {
    if (FDecoder && FDecoder->FileHandle() == S->ic) FDecoder->SetFileHandle(nullptr);
    CloseFFmpegInput(&S->ic);
  }
  if (S->Opened.load() < 0) {
    if (FSDL->SDL_PushEvent) {
      SDL_Event E{};
      E.type = SDL_USEREVENT + 2;  // quit
      FSDL->SDL_PushEvent(&E);
      FEventWake.SetEvent();
    }
    SetOpened(S, -2);
  }
}

Integer TCustomPlayer::StreamComponentOpen(TVideoState* S, Integer AIndex) {
  if (AIndex < 0 || AIndex >= static_cast<Integer>(S->ic->nb_streams)) return -1;
  AVStream* St = S->ic->streams[AIndex];
  const AVCodec* Codec = ff::avcodec_find_decoder(St->codecpar->codec_id);
  AVCodecContext* Ctx = Codec ? ff::avcodec_alloc_context3(Codec) : nullptr;
  bool Ok = Ctx && ff::avcodec_parameters_to_context(Ctx, St->codecpar) >= 0;
  if (Ok) {
    Ctx->pkt_timebase = St->time_base;
    Ctx->workaround_bugs = workaround_bugs;
    Ctx->lowres = lowres;
    Ctx->idct_algo = idct_algo;
    if (fast) Ctx->flags2 |= AV_CODEC_FLAG2_FAST;
    Ctx->err_recognition = error_recognition;
    Ctx->error_concealment = error_concealment;
    Ctx->thread_count = 1;
    TCodecLockGuard Lock;
    Ok = ff::avcodec_open2(Ctx, Codec, nullptr) >= 0;
  }
  if (!Ok) {
    if (Ctx) ff::avcodec_free_context(&Ctx);
    S->open_failure = "avcodec_open() failed.";
    LogError(S->open_failure, false);
    return -1;
  }
  switch (Ctx->codec_type) {
    case AVMEDIA_TYPE_AUDIO: {
      const Integer Channels = Ctx->ch_layout.nb_channels;
      SDL_AudioSpec Wanted{};
      Wanted.freq = Ctx->sample_rate;
      Wanted.format = AUDIO_S16SYS;
      // One or two channels for the device: a stream of more is mixed down by the converter.
      Wanted.channels = static_cast<Uint8>(Channels == 1 || Channels == 2 ? Channels : 2);
      Wanted.silence = 0;
      Wanted.samples = 1024;
      Wanted.callback = PlayerSDLAudioCallback;
      Wanted.userdata = S;
      // Ready before the device starts calling.
      S->audio_ctx = Ctx;
      {
        // A stream switch while the pictures play: their clock reads these.
        std::lock_guard<std::mutex> L(S->audio_lock);
        S->audio_st = St;
        S->audio_tgt_channels = Wanted.channels;
        S->audio_tgt_freq = Wanted.freq;
        S->audio_buf_size = 0;
        S->audio_buf_index = 0;
      }
      S->audio_diff_avg_coef = std::exp(std::log10(0.01) / 20);
      S->audio_diff_avg_count = 0;
      S->audio_diff_threshold = 2.0 * 1024 / (Ctx->sample_rate > 0 ? Ctx->sample_rate : 1);
      if (!S->audio_pkt) S->audio_pkt = ff::av_packet_alloc();
      if (!S->audio_frame) S->audio_frame = ff::av_frame_alloc();
      S->audio_need_packet = true;
      S->audioq.Init();
      S->audioq.PutFlush({S->seek_serial_done.load(), S->seek_target.load()});
      if (Ctx->sample_rate <= 0 || FSDL->SDL_OpenAudio(&Wanted, nullptr) < 0) {
        S->open_failure = String("SDL_OpenAudio() failed: ") + FSDL->SDL_GetError();
        LogError(S->open_failure, false);
        std::lock_guard<std::mutex> L(S->audio_lock);
        S->audio_st = nullptr;
        S->audio_ctx = nullptr;
        S->audioq.Flush();
        TCodecLockGuard Lock;
        ff::avcodec_free_context(&Ctx);
        return -1;
      }
      S->audio_hw_buf_size = static_cast<Integer>(Wanted.size);
      St->discard = AVDISCARD_DEFAULT;
      S->audio_stream = AIndex;
      S->AudioDuration = St->duration != AV_NOPTS_VALUE
                             ? ff::av_rescale_q(St->duration, St->time_base, AVRational{1, AV_TIME_BASE})
                             : -1;
      FSDL->SDL_PauseAudio(0);
      break;
    }
    case AVMEDIA_TYPE_SUBTITLE:
      St->discard = AVDISCARD_DEFAULT;
      S->subtitle_stream = AIndex;
      S->subtitle_st = St;
      S->subtitle_ctx = Ctx;
      S->subtitleq.Init();
      S->subtitleq.PutFlush({S->seek_serial_done.load(), S->seek_target.load()});
      S->subtitle_tid.reset(TPlayerWorker::Create([this, S] { SubtitleThread(S); }));
      break;
    case AVMEDIA_TYPE_VIDEO: {
      St->discard = AVDISCARD_DEFAULT;
      S->video_stream = AIndex;
      S->video_st = St;
      S->video_ctx = Ctx;
      S->upright = UprightTurnOf(St);
      // A decoder that learns its rate from the stream's own headers (H.264) knows it
      // only after its first picture: the choice waits for it.
      S->frame_rate_pending = !ChooseFrameDelay(S, false);
      S->videoq.Init();
      S->videoq.PutFlush({S->seek_serial_done.load(), S->seek_target.load()});
      S->video_ended.store(false);
      S->video_tid.reset(TPlayerWorker::Create([this, S] { VideoThread(S); }));
      break;
    }
    default: {
      TCodecLockGuard Lock;
      ff::avcodec_free_context(&Ctx);
      return -1;
    }
  }
  return 0;
}

void TCustomPlayer::StreamComponentClose(TVideoState* S, Integer AIndex) {
  if (!S->ic || AIndex < 0 || AIndex >= static_cast<Integer>(S->ic->nb_streams)) return;
  AVCodecContext* Ctx = nullptr;
  switch (S->ic->streams[AIndex]->codecpar->codec_type) {
    case AVMEDIA_TYPE_AUDIO:
      S->audioq.Abort();
      FSDL->SDL_CloseAudio();
      S->audioq.End();
      if (S->reformat_ctx) ff::swr_free(&S->reformat_ctx);
      S->audio_src_fmt = -1;
      Ctx = S->audio_ctx;
      S->audio_ctx = nullptr;
      S->audio_stream = -1;
      {
        std::lock_guard<std::mutex> L(S->audio_lock);
        S->audio_st = nullptr;
      }
      S->AudioDuration = -1;
      break;
    case AVMEDIA_TYPE_VIDEO:
      S->videoq.Abort();
      {
        std::lock_guard<std::mutex> L(S->pictq_mutex);
        S->pictq_cond.notify_all();
      }
      S->video_wake.SetEvent();
      if (S->video_tid) S->video_tid->WaitFor();
      S->video_tid.reset();
      S->videoq.End();
      Ctx = S->video_ctx;
      S->video_ctx = nullptr;
      S->video_stream = -1;
      S->video_st = nullptr;
      S->upright = {};
      break;
    case AVMEDIA_TYPE_SUBTITLE:
      S->subtitleq.Abort();
      // The next refresh empties the subtitle queue.
      S->subtitle_stream_changed.store(1);
      {
        std::lock_guard<std::mutex> L(S->subpq_mutex);
        S->subpq_cond.notify_all();
      }
      S->subtitle_wake.SetEvent();
      if (S->subtitle_tid) S->subtitle_tid->WaitFor();
      S->subtitle_tid.reset();
      S->subtitleq.End();
      Ctx = S->subtitle_ctx;
      S->subtitle_ctx = nullptr;
      S->subtitle_stream = -1;
      S->subtitle_st = nullptr;
      break;
    default:
      return;
  }
  S->ic->streams[AIndex]->discard = AVDISCARD_ALL;
  if (Ctx) {
    TCodecLockGuard Lock;
    ff::avcodec_free_context(&Ctx);
  }
}

bool TCustomPlayer::ChooseFrameDelay(TVideoState* S, bool AFinal) {
  const AVCodecContext* Ctx = S->video_ctx;
  const AVRational Container = S->video_st->r_frame_rate;
  // No decoder time base in today's libraries: one tick is a picture's share of
  // ticks_per_frame, and the codec's rate is ticks per second.
  const AVRational Picture = Ctx->framerate;
  const bool Known = Picture.num > 0 && Picture.den > 0;
  const Integer Ticks = std::max(Ctx->ticks_per_frame, 1);
  const AVRational CodecRate{Known ? Picture.num * Ticks : 0, Known ? Picture.den : 1};
  const Integer Index = S->video_stream;
  AVRational Forced{0, 0};
  if (!FForceFrameRate.empty() && ff::av_parse_video_rate(&Forced, FForceFrameRate.c_str()) >= 0 && Forced.num > 0) {
    Log(llInfo, Format("Force stream %d frame rate: %2.2f (%d/%d) -> %2.2f (%d/%d)",
                       {Index, Known ? av_q2d(CodecRate) : 0.0, CodecRate.num, CodecRate.den, av_q2d(Forced),
                        Forced.num, Forced.den}));
    S->frame_delay = double(Forced.den) / Forced.num;
    return true;
  }
  const bool ContainerKnown = Container.num > 0 && Container.den > 0;
  if (!Known) {
    // Until the decoder tells its rate (or when it never does) the container's is all
    // there is.
    S->frame_delay = ContainerKnown ? double(Container.den) / Container.num : 0.04;
    return AFinal;
  }
  // A picture lasts its ticks: a rate of whole pictures, also for streams counting fields.
  if (!FAutoAdjustFrameRate || !ContainerKnown || av_cmp_q(Picture, Container) == 0) {
    S->frame_delay = double(Picture.den) / Picture.num;
    return true;
  }
  Log(llInfo, Format("Seems stream %d codec frame rate differs from container frame rate: %2.2f (%d/%d) -> %2.2f (%d/%d)",
                     {Index, av_q2d(CodecRate), CodecRate.num, CodecRate.den, av_q2d(Container), Container.num,
                      Container.den}));
  S->frame_delay = double(Container.den) / Container.num;
  return true;
}

void TCustomPlayer::StreamSeek(TVideoState* S, Integer AFlags, bool AWait, Int64 ARel, Int64 APos) {
  if (!S) return;
  Int64 Serial;
  {
    // A request the demuxing thread has not taken yet is replaced: the last seek asked
    // for wins (a drag's seeks follow each other faster than the demuxer seeks). One it
    // has taken already is followed by this one.
    std::lock_guard<std::mutex> L(S->seek_lock);
    // Until the seek's flush reaches the decoder, pictures still come from before it.
    if (S->video_stream >= 0) S->seek_flushed.store(0);
    S->seek_pos = APos;
    S->seek_rel = ARel;
    S->seek_flags = AFlags;
    Serial = S->seek_serial = FSeekAsked.fetch_add(1) + 1;
    S->seek_paused.store(S->paused.load() ? 1 : 0);
    // Its picture comes also when a pause begins before it does (a step's, which the
    // picture thread asks for on its own): a player paused or not, the seek shows it.
    S->seek_awaited.store(S->video_stream >= 0 || S->paused.load() ? Serial : 0);
    FSeekEvent.ResetEvent();
    S->seek_req.store(1);
  }
  S->WakeThreads();
  if (AWait) WaitForSeekShown(S, Serial);
}

void TCustomPlayer::NoteSeekShown(Int64 ASerial) {
  Int64 Was = FSeekShown.load();
  while (Was < ASerial && !FSeekShown.compare_exchange_weak(Was, ASerial)) {
  }
  FSeekShownWake.SetEvent();
}

void TCustomPlayer::WaitForSeekShown(TVideoState* S, Int64 ASerial) {
  // In the steps of the other waits, serving the main thread: a handler run meanwhile may
  // close the file (the state is looked at only while it is still the open one).
  while (FSeekShown.load() < ASerial) {
    if (OpenState() != S || S->video_ended.load()) return;
    WaitServing(FSeekShownWake, 100);
  }
}

}  // namespace vantrel::media


// Opening a file, the demuxing thread and the stream components.
#include <algorithm>
#include <chrono>
#include <cmath>

#include "media/AVCodecAPI.h"
#include "media/AVFormatAPI.h"
#include "media/AVUtilAPI.h"
#include "media/FFLength.h"
#include "media/FFLoad.h"
#include "media/FFLog.h"
#include "media/FFPlay.h"
#include "media/FFPlay_KeyBySound.h"
#include "media/FFPlay_Landing.h"
#include "media/FFPlay_LandingFollow.h"
#include "media/FFPlay_LandingInput.h"
#include "media/FFPlay_ReadAhead.h"
#include "media/FFPlay_SoundFromTarget.h"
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

// The empty packet that tells the video thread that a seek's pictures end before its
// target, recognised by its opaque value.
const char PicturesPauseMarkText[] = "PAUSE";

}  // namespace

// The read thread's landing: the demuxer it reads through, the pictures followed in what it
// reads, the file's sound while it is read though none plays (no sound device), and how far
// reading went ahead of the clock.
struct TReadLanding {
  explicit TReadLanding(TVideoState& AState) : Input(AState), Follow(Input) {}
  ~TReadLanding() { ReadSoundForSeek(nullptr); }
  TReadLanding(const TReadLanding&) = delete;
  TReadLanding& operator=(const TReadLanding&) = delete;
  // Reads AStream's packets, left unread while nothing plays them (nil: the one read
  // before is left unread again). Read, its times tell how far reading went past the clock
  // (a demuxer skipping it would read on through it to the next picture, to the file's end
  // past the last picture).
  void ReadSoundForSeek(AVStream* AStream) {
    if (AStream == SoundForSeek) return;
    if (SoundForSeek) SoundForSeek->discard = AVDISCARD_ALL;
    SoundForSeek = AStream && AStream->discard == AVDISCARD_ALL ? AStream : nullptr;
    if (SoundForSeek) SoundForSeek->discard = AVDISCARD_DEFAULT;
  }
  TPlayerLandingInput Input;
  TPicturesFollow Follow;
  TPicturesFollow::TSetup Setup;  // the pictures and the sound followed
  AVStream* SoundForSeek = nullptr;
  TReadAhead Ahead;
  // The seek's last picture before its target and the mark that shows it are queued: the
  // picture still awaited needs nothing more read.
  bool SeekPicturesQueued = false;
};

// What a seek's landing read and judged.
struct TLanded {
  std::vector<TLandedPacket> Packets;
  // It stood on pictures a search of the bytes before the target found: from this byte on
  // no pictures lie before the target.
  std::optional<Int64> SearchedTo;
  std::unique_ptr<TVideoHandover> Handover;
  bool HandedOver = false;  // the video thread gets the decoder that decoded the packets judged
};

void MakePicturesPauseMark(AVPacket* APacket, Integer AStreamIndex) {
  ff::av_packet_unref(APacket);
  APacket->data = nullptr;
  APacket->size = 0;
  APacket->stream_index = AStreamIndex;
  APacket->opaque = const_cast<char*>(PicturesPauseMarkText);
}

bool IsPicturesPauseMark(const AVPacket* APacket) {
  return !APacket->data && APacket->size == 0 && APacket->opaque == PicturesPauseMarkText;
}

TVideoHandover::~TVideoHandover() {
  if (Shown) ff::av_frame_free(&Shown);
  if (Decoder) {
    TCodecLockGuard Lock;
    ff::avcodec_free_context(&Decoder);
  }
}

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
    TReadLanding Read(*AState);
    LandOpening(AState, Read);
    ReadThreadLoop(AState, Read);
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
  // Only a frame size that was set is passed: 25 pictures a second is the raw and picture
  // sequence demuxers' own rate, and they refuse a pixel format named none.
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
  for (unsigned I = 0; I < S->ic->nb_streams; ++I) S->ic->streams[I]->discard = AVDISCARD_ALL;
  Integer Video = -1, Audio = -1, Subtitle = -1;
  if (!FDisableVideo && !FDisableDisplay)
    Video = ff::av_find_best_stream(S->ic, AVMEDIA_TYPE_VIDEO, wanted_video_stream, -1, nullptr, 0);
  if (!FDisableAudio)
    Audio = ff::av_find_best_stream(S->ic, AVMEDIA_TYPE_AUDIO, wanted_audio_stream, Video, nullptr, 0);
  if (!FDisableVideo && !FDisableDisplay)
    Subtitle = ff::av_find_best_stream(S->ic, AVMEDIA_TYPE_SUBTITLE, wanted_subtitle_stream,
                                       Audio >= 0 ? Audio : Video, nullptr, 0);
  // With pictures the opening's landing seeks to the start time (LandOpening), by the
  // sound's times where a seek goes by them: the demuxer's own seek by the pictures' times
  // reads the file again at each of its steps where they pause or end long before the sound.
  if (start_time != NoPTSValue)
    S->seek_target.store(start_time + (S->ic->start_time != AV_NOPTS_VALUE ? S->ic->start_time : 0));
  // The clock stands at where the file is opened until the sound or the first picture starts it.
  ResetClock(S, double(S->seek_target.load() != NoPTSValue ? S->seek_target.load() : S->StartTime) / 1000000);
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
  // Without pictures the start time is sought here, the demuxer choosing how.
  if (S->video_stream < 0 && S->seek_target.load() != NoPTSValue && !SeekToStartTime(S, -1, 0))
    S->seek_target.store(NoPTSValue);
  return 0;
}

bool TCustomPlayer::HandleSeek(TVideoState* S, TReadLanding& ARead) {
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
  // A time seek of the pictures lands where the first picture decoded from it shows the
  // target or one before it.
  const bool TimeSeek = !(Flags & AVSEEK_FLAG_BYTE) && S->video_stream >= 0;
  std::optional<TPlayerLanding> Landing;
  int Ret = -1;
  if (TimeSeek) {
    Landing.emplace(ARead.Input, LandingStreams(S, ARead, Pos), LandingJudges(S));
    if (const TPlayerLanding::TFirstSeek First = Landing->FirstSeek(Pos); First.Index >= 0)
      Ret = SeekByStreamTime(S->ic, First.Index, First.Time, Flags | AVSEEK_FLAG_BACKWARD);
    else if (SeekKeyBySound(S->ic, First.Time) || SeekSoundFromTarget(S->ic, First.Time))
      Ret = 0;
  }
  if (Ret < 0) {
    Ret = ff::avformat_seek_file(S->ic, -1, Min, Pos, Max, Flags);
    if (Ret < 0) Ret = ff::av_seek_frame(S->ic, -1, Pos, Flags);
    if (Ret < 0) Ret = ff::av_seek_frame(S->ic, -1, Pos, Flags ^ AVSEEK_FLAG_BACKWARD);
  }
  S->landing_count.Reset();
  TLanded Landed;
  // The pictures queued from before the seek are not decoded while it lands: they are
  // dropped anyway.
  if (Ret >= 0 && Landing) S->videoq.Flush();
  if (Ret >= 0 && Landing && !Land(ARead, *Landing, Pos, Serial, Landed)) {
    // A seek asked for meanwhile follows at once; a closing file ends here.
    return !S->abort_request.load();
  }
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
    // The clock reads the target from now on, and runs from there once the sound or the
    // seek's picture starts it.
    ResetClock(S, Mark.Target != NoPTSValue ? double(Mark.Target) / 1000000 : GetMasterClock(S));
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
      Landed.HandedOver = PutVideoFlush(S, Mark, std::move(Landed.Handover));
      FPictEvent.ResetEvent();
    }
    QueueLanded(S, ARead, TimeSeek ? std::optional<Int64>(Pos) : std::nullopt, Landed);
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

bool TCustomPlayer::SeekToStartTime(TVideoState* S, Integer AIndex, Int64 ATime) {
  const Int64 Target = S->seek_target.load();
  S->landing_count.Reset();
  if (AIndex >= 0 && SeekByStreamTime(S->ic, AIndex, ATime, AVSEEK_FLAG_BACKWARD) >= 0) return true;
  if (AIndex < 0 && (SeekKeyBySound(S->ic, ATime) || SeekSoundFromTarget(S->ic, ATime))) return true;
  if (ff::avformat_seek_file(S->ic, -1, INT64_MIN, Target, INT64_MAX, 0) >= 0) return true;
  LogError(Format("%s: could not seek to position %0.3f", {S->filename, double(Target) / 1000000}), false);
  return false;
}

void TCustomPlayer::LandOpening(TVideoState* S, TReadLanding& ARead) {
  const Int64 Target = S->seek_target.load();
  if (S->video_stream < 0) return;
  if (Target == NoPTSValue) {
    // Played from the start: the pictures are followed against the sound.
    LandingStreams(S, ARead, 0);
    TLanded Nothing;
    QueueLanded(S, ARead, std::nullopt, Nothing);
    return;
  }
  // The opening's seek to the start time lands as any other seek: on a key picture at or
  // before it.
  Int64 Serial;
  {
    std::lock_guard<std::mutex> L(S->seek_lock);
    Serial = S->seek_serial;
  }
  // The sound, too, starts at the target: not at the key picture the landing reads from.
  if (S->audio_stream >= 0) S->audioq.PutFlush({S->seek_serial_done.load(), Target});
  TPlayerLanding Landing(ARead.Input, LandingStreams(S, ARead, Target), LandingJudges(S));
  // Where the seek fails the landing reads from the start.
  const TPlayerLanding::TFirstSeek First = Landing.FirstSeek(Target);
  SeekToStartTime(S, First.Index, First.Time);
  TLanded Landed;
  const bool Stood = Land(ARead, Landing, Target, Serial, Landed);
  // The video's first flush mark waited for the landing: the decoder it judged with goes
  // with it. One asked for meanwhile flushes again at once.
  Landed.HandedOver = PutVideoFlush(S, {S->seek_serial_done.load(), Target}, std::move(Landed.Handover));
  if (Stood) QueueLanded(S, ARead, Target, Landed);
}

TLandingStreams TCustomPlayer::LandingStreams(TVideoState* S, TReadLanding& ARead, Int64 APos) {
  TLandingStreams L;
  const AVStream* Video;
  {
    // A stream switch changes the stream numbers meanwhile.
    std::lock_guard<std::mutex> Route(S->route_lock);
    Video = S->video_st;
    L.Pictures = S->video_stream;
  }
  L.PictureTicks = {Video->time_base.num, Video->time_base.den};
  L.Origin = S->ic->start_time != AV_NOPTS_VALUE ? S->ic->start_time : 0;
  if (Video->start_time != AV_NOPTS_VALUE) L.Origin = ff::av_rescale_q(Video->start_time, Video->time_base, AVRational{1, AV_TIME_BASE});
  if (Video->start_time != AV_NOPTS_VALUE && Video->duration != AV_NOPTS_VALUE && Video->duration > 0)
    L.PicturesEnd = ff::av_rescale_q(Video->start_time + Video->duration, Video->time_base, AVRational{1, AV_TIME_BASE});
  // An MPEG stream has no index: its demuxer finds a time by reading the file at each step.
  L.Unindexed = S->ic->iformat->flags & AVFMT_TS_DISCONT;
  // The sound's times find places where the pictures' times cannot: the demuxer's search
  // by the pictures' times reads on through the stretches that hold only sound (where
  // they pause, end early or lie away from their time), and past their end, or where the
  // file does not say where they end while it says where the sound ends, they may have
  // ended early. Where the demuxer has no index, the file's sound serves also when none
  // plays (no sound device): it is read while the seek is followed. Where it has one, the
  // pictures are followed alone then: a sound nobody hears, read, would end the input at
  // the first of its packets that a file cut short has lost (a killed recording's last
  // fragment), with pictures still before it.
  const Integer Sound = S->audio_stream >= 0 ? S->audio_stream
                        : L.Unindexed        ? ff::av_find_best_stream(S->ic, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0)
                                             : -1;
  const bool BySound =
      Sound >= 0 && (L.Unindexed || (L.PicturesEnd && APos > *L.PicturesEnd) ||
                     (!L.PicturesEnd && S->ic->streams[Sound]->duration != AV_NOPTS_VALUE));
  L.Sound = BySound ? Sound : -1;
  // The sound no device plays is read all the same, in every file: where it outlasts the
  // pictures, its end is where playing ends.
  const Integer Unheard = S->audio_stream >= 0 ? -1
                          : Sound >= 0           ? Sound
                                                 : ff::av_find_best_stream(S->ic, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  ARead.ReadSoundForSeek(Unheard >= 0 ? S->ic->streams[Unheard] : nullptr);
  // The pictures are followed against the sound, whatever the seeks go by.
  ARead.Setup.Streams = L;
  ARead.Setup.Streams.Sound = Sound;
  // The average rate: the lowest common rate (r_frame_rate) of a stream whose pictures are
  // spaced unevenly is the stream's tick (1/90000 s in a transport stream).
  const AVRational Rate = Video->avg_frame_rate.num > 0 && Video->avg_frame_rate.den > 0 ? Video->avg_frame_rate
                                                                                         : Video->r_frame_rate;
  ARead.Setup.PictureDuration = Rate.num > 0 && Rate.den > 0 ? ff::av_rescale_q(1, AVRational{Rate.den, Rate.num},
                                                                                AVRational{1, AV_TIME_BASE})
                                                             : AV_TIME_BASE / 25;
  ARead.Setup.StreamCount = static_cast<Integer>(S->ic->nb_streams);
  return L;
}

TLandingJudgeFactory TCustomPlayer::LandingJudges(TVideoState* S) {
  const AVStream* Video;
  {
    std::lock_guard<std::mutex> Route(S->route_lock);
    Video = S->video_st;
  }
  std::function<void(const AVPacket*)> Decoding;
  if (FPictureDecoding) Decoding = [this](const AVPacket* APacket) { FPictureDecoding(APacket->pts); };
  return [this, Video, Decoding](Int64 ATarget) -> std::unique_ptr<TLandingJudge> {
    return std::make_unique<TPlayerLandingJudge>(
        Video, ATarget, [this, Video](AVCodecContext* ACtx) { ConfigureDecoder(ACtx, Video); }, Decoding);
  };
}

bool TCustomPlayer::Land(TReadLanding& ARead, TPlayerLanding& ALanding, Int64 APos, Int64 ASerial, TLanded& ALanded) {
  ARead.Input.Serve(ASerial);
  const TPlayerLanding::TOutcome Outcome = ALanding.Land(APos);
  // What follows is cancelled only by the file's close.
  ARead.Input.Serve(std::nullopt);
  if (Outcome == TPlayerLanding::loCancelled) return false;
  ALanded.Packets = std::move(ALanding.Packets());
  ALanded.SearchedTo = ALanding.SearchedTo();
  // The judge is the player's own (LandingJudges makes it).
  if (std::unique_ptr<TLandingJudge> Judge = ALanding.TakeJudge())
    ALanded.Handover = static_cast<TPlayerLandingJudge&>(*Judge).TakeHandover();
  return true;
}

bool TCustomPlayer::PutVideoFlush(TVideoState* S, const TSeekMark& AMark, std::unique_ptr<TVideoHandover> AHandover) {
  const bool Handed = AHandover != nullptr;
  {
    // Before its mark: the video thread looks for it there.
    std::lock_guard<std::mutex> L(S->handover_lock);
    if (AHandover) AHandover->Serial = AMark.Serial;
    S->video_handover = std::move(AHandover);
  }
  S->videoq.PutFlush(AMark);
  return Handed;
}

void TCustomPlayer::QueueLanded(TVideoState* S, TReadLanding& ARead, std::optional<Int64> APos, TLanded& ALanded) {
  ARead.Follow.Start(ARead.Setup, APos, ALanded.SearchedTo);
  ARead.Follow.FollowLanded(ALanded.Packets, ALanded.HandedOver,
                            [&](TPacketPtr APacket) { FollowPacket(S, ARead, std::move(APacket)); });
}

void TCustomPlayer::FollowPacket(TVideoState* S, TReadLanding& ARead, TPacketPtr APacket) {
  // Play never depends on where the pictures pause or end: past a seek's target the
  // packets go on their queues as read, and the flow control reads on through a pause of
  // the pictures to the pictures after it, or to the input's real end. With no sound
  // playing the pictures are still followed for where the file says they end (the end of
  // the input then, see ReadThreadLoop).
  bool SoundPlays;
  {
    // A stream switch changes the stream numbers meanwhile.
    std::lock_guard<std::mutex> Route(S->route_lock);
    SoundPlays = S->audio_stream >= 0;
  }
  if (ARead.Follow.Settled() && SoundPlays) {
    QueuePacket(S, APacket.get());
    return;
  }
  if (ARead.SoundForSeek && APacket->stream_index == ARead.SoundForSeek->index) {
    const std::optional<Int64> Time = ARead.Input.PacketTime(APacket.get(), false);
    if (Time) {
      // Where the sound read though none plays ends: the end of playing where it outlasts
      // the pictures (a WebM whose pictures end before its sound, played without a sound
      // device, ended with the pictures without it).
      const double End = double(*Time + ff::av_rescale_q(std::max<int64_t>(APacket->duration, 0),
                                                        ARead.SoundForSeek->time_base, AVRational{1, AV_TIME_BASE})) /
                         AV_TIME_BASE;
      std::lock_guard<std::mutex> L(S->audio_lock);
      S->unheard_sound_end = std::max(S->unheard_sound_end, End);
    }
    // Past what a seek follows: taken off at the clock's pace.
    if (!ARead.Follow.Following()) {
      ARead.Ahead.NoteUnplayed(Time, APacket->size);
      return;
    }
  }
  const bool Picture = APacket->stream_index == S->video_stream;
  switch (ARead.Follow.Note(APacket.get())) {
    case TPicturesFollow::fvDrop: return;
    case TPicturesFollow::fvQueue:
      // The pictures after a pause read before reading went on at the target come first.
      if (Picture)
        for (TPacketPtr& Ahead : ARead.Follow.TakeAhead()) QueuePacket(S, Ahead.get());
      QueuePacket(S, APacket.get());
      return;
    case TPicturesFollow::fvQueueThenPause:
      QueuePacket(S, APacket.get());
      PicturesPause(S, ARead, nullptr);
      return;
    case TPicturesFollow::fvDropThenPause: PicturesPause(S, ARead, nullptr); return;
    case TPicturesFollow::fvPauseWith: PicturesPause(S, ARead, std::move(APacket)); return;
  }
}

void TCustomPlayer::PicturesPause(TVideoState* S, TReadLanding& ARead, TPacketPtr APicture) {
  TPicturesFollow::TPause Pause = ARead.Follow.Pause(std::move(APicture));
  for (TPacketPtr& P : Pause.Pictures) QueuePacket(S, P.get());
  // The mark has the decoder give the pictures it holds back at once, which ends its stream:
  // the pictures after it then wait for a key picture (a slideshow's next may lie minutes on).
  // Where a picture after the pause is queued with it, decoding that one gives them anyway.
  if (Pause.Kind == TPicturesFollow::TPause::pkBeforeTarget && S->video_stream >= 0 && Pause.After.empty()) {
    TPacketPtr Mark(ff::av_packet_alloc());
    if (Mark) {
      MakePicturesPauseMark(Mark.get(), S->video_stream);
      S->videoq.Put(Mark.get());
      ARead.SeekPicturesQueued = true;
      FPictEvent.SetEvent();
    }
  }
  for (TPacketPtr& P : Pause.After) QueuePacket(S, P.get());
}

void TCustomPlayer::QueuePacket(TVideoState* S, AVPacket* APacket) {
  // A stream switch changes the stream numbers meanwhile.
  std::lock_guard<std::mutex> Route(S->route_lock);
  if (APacket->stream_index == S->audio_stream) S->audioq.Put(APacket);
  else if (APacket->stream_index == S->video_stream) S->videoq.Put(APacket);
  else if (APacket->stream_index == S->subtitle_stream) S->subtitleq.Put(APacket);
}

void TCustomPlayer::ReadThreadLoop(TVideoState* S, TReadLanding& ARead) {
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
    // A seek asked for while one lands runs right after it.
    while (S->seek_req.load() && !S->abort_request.load()) {
      if (!HandleSeek(S, ARead)) break;
      EndOfInput = false;
      NextEndMark = {};
      ARead.Ahead.Restart();
      ARead.SeekPicturesQueued = false;
    }
    if (S->abort_request.load()) break;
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
    bool Enough;
    bool HasPictures;
    {
      // A stream switch changes the stream numbers meanwhile. Each stream's minimum, and
      // the whole's limit: where the pictures pause or end the sound is read on up to the
      // limit (the pictures after a pause come in their turn, and the input's real end).
      std::lock_guard<std::mutex> Route(S->route_lock);
      HasPictures = S->video_stream >= 0;
      const bool AudioEnough = S->audio_stream < 0 || S->audioq.size() > PlayMinAudioBytes;
      const bool VideoEnough = S->video_stream < 0 || S->videoq.nb_packets() > PlayMinFrames;
      const bool SubEnough = S->subtitle_stream < 0 || S->subtitleq.nb_packets() > PlayMinFrames;
      Enough = S->audioq.size() + S->videoq.size() + S->subtitleq.size() + ARead.Ahead.UnplayedBytes() > PlayMaxQueueSize ||
               (AudioEnough && VideoEnough && SubEnough);
    }
    // Paused, nothing is consumed: reading goes only a window past the position (Play
    // resumes it). A picture still to come paused (the opening's second, a seek's, the
    // next one asked for) is read for whenever the decoder waits for a packet. Without
    // this a paused seek or opening past the last picture of a long recording reads up to
    // the queues' whole limit (PlayerOpenAtStartTime, PlayerSeekPastPictures). An empty
    // queue alone is no such wait: a seek whose landing handed its decoder over leaves
    // none queued while the decoder still waits for the pictures from before the seek to
    // go, and reading on meanwhile read a slideshow's sound as fast as the disk gives it
    // (a MOV with PCM whose pictures follow all of it, 2.4 MiB for a seek to its start).
    // A file without pictures opened paused reads up to the sound's minimum, as it does
    // playing.
    const Int64 Clock = std::llround(GetMasterClock(S) * 1000000);
    ARead.Ahead.ConsumeTo(Clock);
    const bool PictureAwaited =
        S->open_paused.load() || S->seek_awaited.load() || S->peek_wanted.load() || S->step.load();
    // A seek whose last picture and its mark are queued needs nothing more read for it: read
    // on, a paused seek past the last picture of a transport stream whose sound runs on reads
    // sound as fast as it can until the decoder has shown that picture (LastPicturesAtTheEnd
    // read 2.2 MiB on a busy machine).
    const bool SeekPictureQueued = ARead.SeekPicturesQueued && !S->peek_wanted.load() && !S->step.load();
    if (!Enough && S->paused.load() && (!PictureAwaited || (HasPictures && !S->videoq.ConsumerWaits()) || SeekPictureQueued))
      Enough = ARead.Ahead.PausedReadEnough(Clock);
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
    // A cut picture's tail where a seek landed is not played.
    int Ret = ReadFrameCounted(S->ic, Pkt, S->landing_count);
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
    TPacketPtr Read(ff::av_packet_alloc());
    if (!Read) {
      ff::av_packet_unref(Pkt);
      continue;
    }
    ff::av_packet_move_ref(Read.get(), Pkt);
    ARead.Ahead.NoteRead(ARead.Input.PacketTime(Read.get(), false));
    FollowPacket(S, ARead, std::move(Read));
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
    ConfigureDecoder(Ctx, St);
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
      S->video_reordered = false;
      S->video_timed = false;
      // A decoder that learns its rate from the stream's own headers (H.264) knows it
      // only after its first picture: the choice waits for it.
      S->frame_rate_pending = !ChooseFrameDelay(S, false);
      S->videoq.Init();
      // Opening at a start time, the first flush mark waits for the landing there (it comes
      // with the decoder the landing judged with).
      if (S->Opened.load() != 0 || S->seek_target.load() == NoPTSValue)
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
      {
        // A decoder handed over for this stream serves no other.
        std::lock_guard<std::mutex> L(S->handover_lock);
        S->video_handover.reset();
      }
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

void TCustomPlayer::ConfigureDecoder(AVCodecContext* ACtx, const AVStream* AStream) const {
  ACtx->pkt_timebase = AStream->time_base;
  ACtx->workaround_bugs = workaround_bugs;
  ACtx->lowres = lowres;
  ACtx->idct_algo = idct_algo;
  if (fast) ACtx->flags2 |= AV_CODEC_FLAG2_FAST;
  ACtx->err_recognition = error_recognition;
  ACtx->error_concealment = error_concealment;
  ACtx->thread_count = 1;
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

void TCustomPlayer::NotePictureShown(TVideoState* S, Int64 ASerial) {
  // The last refresh's position may be the place before the seek (a playing seek after a
  // paused one read the paused seek's target as it ended).
  if (FSeekShown.load() < ASerial) NotePausePosition(S);
  NoteSeekShown(ASerial);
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


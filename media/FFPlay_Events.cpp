// The play thread's SDL event loop, the event ring and the thread that delivers its
// events, position reporting, and the player's public operations.
#include <algorithm>
#include <cmath>
#include <optional>

#include "media/AVCodecAPI.h"
#include "media/AVFormatAPI.h"
#include "media/AVUtilAPI.h"
#include "media/FFPlay.h"
#include "media/libsdl.h"
#include "platform/rtl/Format.h"
#include "platform/win/WindowManager.h"

namespace vantrel::media {

namespace {

constexpr Integer PlayQuitEvent = SDL_USEREVENT + 2;
constexpr Integer PlayRedrawEvent = SDL_USEREVENT + 3;

class TPlayerLoopThread : public TThread {
  VANTREL_CLASS(TPlayerLoopThread)

  explicit TPlayerLoopThread(std::function<void(TThread*)> AProc) : TThread(false), FProc(std::move(AProc)) {}

 protected:
  void Execute() override { FProc(this); }

 private:
  std::function<void(TThread*)> FProc;
};

}  // namespace

TPlayerDataGuard::TPlayerDataGuard(TMutexTimed& ALock) : FLock(ALock) {
  if (!IsMainThread()) {
    FLock.Acquire();
    return;
  }
  while (FLock.WaitFor(10) != wrSignaled) CheckSynchronize();
}

void TPlayEventRing::Push(const TItem& AItem) {
  std::lock_guard<std::mutex> L(FLock);
  const Integer Newest = (FTailer + Slots - 1) % Slots;
  if (FHeader == FTailer || FEvents[Newest].kind != AItem.kind) {
    FTailer = (FTailer + 1) % Slots;
    if (FTailer == FHeader) FHeader = (FHeader + 1) % Slots;
  }
  FEvents[(FTailer + Slots - 1) % Slots] = AItem;
  FEvent.SetEvent();
}

TPlayEventRing::TItem TPlayEventRing::Pop() {
  std::lock_guard<std::mutex> L(FLock);
  if (FHeader == FTailer) return {};
  TItem Item = FEvents[FHeader];
  FHeader = (FHeader + 1) % Slots;
  if (FHeader == FTailer) FEvent.ResetEvent();
  return Item;
}

void TPlayEventRing::Clear() {
  std::lock_guard<std::mutex> L(FLock);
  FHeader = FTailer = 0;
  FEvent.ResetEvent();
}

void TCustomPlayer::PushUserEvent(TVideoState* AState, Integer AType, bool AWake) {
  // SDL's event queue lives from SDL_Init to SDL_Quit: a push never meets its end.
  std::lock_guard<std::mutex> G(FSDLEventLock);
  if (!FSDLStarted || !FSDL->SDL_PushEvent) return;
  SDL_Event E{};
  E.type = static_cast<Uint8>(AType);
  E.user.code = 0;
  E.user.data1 = AState;
  FSDL->SDL_PushEvent(&E);
  if (AWake) FEventWake.SetEvent();
}

TVideoState* TCustomPlayer::OpenState() const {
  TVideoState* S = FVideoState;
  return S && !S->abort_request.load() ? S : nullptr;
}

void TCustomPlayer::ReleaseState() {
  TVideoState* S = FVideoState;
  if (!S) return;
  if (!S->abort_request.load()) StreamClose(S);
  // Closed first, without the lock: closing waits for the file's threads.
  TPlayerDataGuard G(FDataLock);
  FVideoState = nullptr;
  FStatesReleased.fetch_add(1);
  delete S;
}

void TCustomPlayer::CloseUnlocked(TVideoState* AState, std::unique_lock<TMutexTimed>& ALocked) {
  // Claimed under the lock: whoever holds it next finds the file closing and leaves it
  // alone (WaitForStop does not close it again, a pause does not touch it).
  AState->abort_request.store(1);
  ALocked.unlock();
  StreamClose(AState);
}

void TCustomPlayer::ChangeState(TPlayState AState) {
  FPlayState.store(AState);
  if (EventsAttached() && OnState) FPlayEvent.Push({TPlayEventRing::ekState, static_cast<Int64>(AState)});
  else if (AState == psStop) FPlayEvent.Push({TPlayEventRing::ekEnd, 0});
}

namespace {

// The pictures' part of the end: every picture of the input has been on screen.
bool VideoShownToEnd(TVideoState* S) {
  if (!S->video_st) return true;
  if (!S->video_drained.load()) return false;
  std::lock_guard<std::mutex> L(S->pictq_mutex);
  return S->pictq_size == 0;
}

// Where the longest stream ends (seconds of the file's clock): the end of the last picture
// shown, as the file gives its duration, or of the sound decoded, or read where no sound
// device plays it.
double PlayedStreamsEnd(TVideoState* S) {
  double End;
  {
    std::lock_guard<std::mutex> C(S->clock_lock);
    End = S->video_last_end;
  }
  std::lock_guard<std::mutex> L(S->audio_lock);
  return std::max({End, S->audio_end, S->unheard_sound_end});
}

// A picture (beginning and ending at these times of the file's clock, seconds) that is on
// screen at the end point AEnd (microseconds from the file's start), or lasts past it.
bool PictureReaches(const TVideoState* S, double ABegin, double AEnd, Int64 AEndPoint) {
  return std::llround(ABegin * 1000000) - S->StartTime >= AEndPoint - 1000 ||
         std::llround(AEnd * 1000000) - S->StartTime > AEndPoint + 1000;
}

// The pictures up to the end point have gone past the display: the picture at it, or one
// lasting past it, or all of them, on screen or dropped as too late.
bool PicturesThrough(TVideoState* S, Int64 AEndPoint) {
  if (!S->video_st || VideoShownToEnd(S)) return true;
  std::lock_guard<std::mutex> C(S->clock_lock);
  const auto& Passed = S->video_passed;
  return Passed && PictureReaches(S, Passed->first, Passed->second, AEndPoint);
}

// The part ends at its end point: while the pictures up to it are still on their way to
// the screen (a machine too slow for their rate), the clock runs on past it, not the position.
Int64 WithinPart(Int64 APts, const std::optional<Int64>& APartEnd) {
  return APartEnd ? std::min(APts, *APartEnd) : APts;
}

}  // namespace

std::optional<Int64> TCustomPlayer::ClockPosition(TVideoState* S) const {
  if (!S || S->IsImage2) return {};
  if (S->video_st) {
    // The position is the clock, not the time of the picture on screen: it runs on
    // through a still, a gap of the pictures and past the last picture, stands while
    // paused, and reads a seek's target once it landed.
    return std::llround(GetMasterClock(S) * 1000000) - S->StartTime;
  }
  if (!S->audio_st) return {};
  const Int64 Pts = std::llround(GetAudioClock(S) * 1000000) - S->StartTime;
  return S->AudioDuration > 0 && Pts >= S->AudioDuration && Pts < S->Duration ? S->Duration : Pts;
}

std::optional<Int64> TCustomPlayer::PartEndPoint() const {
  if (PlayTime == NoPTSValue || RepeatType == rtNone) return {};
  return start_time != NoPTSValue ? PlayTime + start_time : PlayTime;
}

void TCustomPlayer::NotePausePosition(TVideoState* S) {
  std::lock_guard<std::mutex> Reporting(FPositionLock);
  const std::optional<Int64> Clock = ClockPosition(S);
  if (!Clock) return;
  FCurrentPTS.store(WithinPart(*Clock, PartEndPoint()));
}

void TCustomPlayer::UpdatePosition(TVideoState* S) {
  std::lock_guard<std::mutex> Reporting(FPositionLock);
  // Taken before the picture's time is read: a seek that lands later finds it counted.
  const Int64 Seeks = FSeekAsked.load();
  const bool Landed = FSeekShown.load() >= Seeks;
  const std::optional<Int64> Clock = ClockPosition(S);
  if (!Clock) return;
  const Int64 Played = *Clock;  // how far playing went, for the play time's end
  // The play time's end point, where playing stops or goes back to the start.
  const std::optional<Int64> PartEnd = PartEndPoint();
  Int64 Pts = WithinPart(Played, PartEnd);
  FCurrentPTS.store(Pts);
  if (S->Duration > 0 && Pts >= S->Duration) {
    Pts = S->Duration;
    if (FLastPTS.load() != S->Duration) FLastPTS.store(0);
  }
  const Int64 Last = FLastPTS.load();
  // Until a seek lands the picture on screen is the one it leaves: its place is not reported.
  // Playing, a move of 10 ms is reported; a position that stands (paused) is reported as it
  // stands, which is where "Set start" takes it: 10 ms short of it may lie before the
  // picture on screen.
  // The part's end point is told once reached, however close to the last place told.
  const bool Moved = Last == NoPTSValue || std::llabs(Last - Pts) > 10000 || (S->paused.load() && Last != Pts) ||
                     (PartEnd && Pts == *PartEnd && Last != Pts);
  if (Landed && Moved) {
    FLastPTS.store(Pts);
    if (EventsAttached() && OnPosition) FPlayEvent.Push({TPlayEventRing::ekPosition, Pts, Seeks});
  }
  // The end is reported once per arrival there, also without video: repeated at every
  // refresh it would flood the handlers until the player stops.
  // Playing ends where the longest stream ends, once the input's real end was read: a
  // pause of the pictures, however long, ends nothing.
  if (!S->IsDevice && S->ReachEOF.load() && VideoShownToEnd(S) &&
      (!S->video_st || Played >= std::llround(PlayedStreamsEnd(S) * 1000000) - S->StartTime - 1000) &&
      !S->EventEOF.exchange(1))
    ChangeState(psEnd);
  if (PartEnd) {
    const Int64 End = *PartEnd;
    // The part ends with the pictures up to its end: the picture at the end point is shown
    // before playing stops or goes back.
    if (Played >= End && PicturesThrough(S, End)) {
      // Stop(False) itself would wait for the data lock this thread may hold: its quit
      // event is what ends the file.
      if (RepeatType == rtStop) PushUserEvent(S, PlayQuitEvent);
      // Until the picture from the start is on screen the clock still stands past the
      // end: asking again would flush that picture each time, and on a slow machine none
      // would ever show.
      else if (RepeatType == rtLoop && !S->seek_req.load() && !(S->video_st && S->seek_done.load())) {
        if (start_time != NoPTSValue) Seek(start_time, TSeekFlags{}, false);
        else Seek(Int64(0), TSeekFlags{sfAny}, false);
      }
    }
  }
}

void TCustomPlayer::EventLoop() {
  for (;;) {
    SDL_Event E{};
    if (!FSDL->SDL_PollEvent(&E)) {
      {
        std::lock_guard<TMutexTimed> G(FDataLock);
        if (!OpenState()) return;
      }
      // Our own events wake the loop at once; the window system's are looked for at
      // least every 10 ms.
      FEventWake.WaitFor(10);
      continue;
    }
    if (FEventGate) FEventGate();
    std::unique_lock<TMutexTimed> G(FDataLock);
    // The state belongs to the thread that opened it and goes once this thread has
    // ended; here it is only closed.
    TVideoState* S = OpenState();
    if (!S) return;
    switch (E.type) {
      case SDL_QUIT:
      case PlayQuitEvent:
        if (E.user.data1 && E.user.data1 != S) break;  // left over from an earlier file
        // Unlike the other events, closed after the data lock is let go: closing waits for
        // the file's threads, and a picture thread pausing after a step waits for that lock.
        CloseUnlocked(S, G);
        return;
      case SDL_VIDEORESIZE: {
        char Driver[64] = {};
        FSDL->SDL_VideoDriverName(Driver, sizeof Driver);
        Fscreen = FSDL->SDL_SetVideoMode(E.resize.w, E.resize.h, String(Driver) == "dummy" ? 32 : 0,
                                         SDL_HWSURFACE | SDL_ASYNCBLIT | SDL_RESIZABLE | SDL_HWACCEL);
        FScreenWidth = E.resize.w;
        FScreenHeight = E.resize.h;
        if (Fscreen) {
          S->width = Fscreen->w;
          S->height = Fscreen->h;
        }
        if (S->paused.load()) VideoRefresh(S, false);
        break;
      }
      case SDL_VIDEOEXPOSE:
        if (S->paused.load()) VideoRefresh(S, false);
        else VideoDisplay(S);
        break;
      case SDL_USEREVENT:
        VideoOpen(S, false);
        if (!AllocPicture(S)) {
          CloseUnlocked(S, G);
          return;
        }
        break;
      case SDL_USEREVENT + 1:
        VideoRefresh(S, true);
        S->refresh.store(0);
        break;
      case PlayRedrawEvent:
        VideoOpen(S, true);
        VideoDisplay(S);
        break;
      default:
        break;
    }
  }
}

void TCustomPlayer::PlayThreadExecute() {
  try {
    EventLoop();
  } catch (const std::exception& Ex) {
    Log(llFatal, String("PlayThread Exception: ") + Ex.what());
    std::unique_lock<TMutexTimed> G(FDataLock);
    if (TVideoState* S = OpenState()) CloseUnlocked(S, G);
  }
  // SDL ends on the thread that ran it, and the painter with it (the libraries may go next).
  FOverlayPainter.Reset();
  QuitSDL();
  {
    std::lock_guard<TMutexTimed> G(FDataLock);
    Fscreen = nullptr;
  }
  ChangeState(psStop);
  FStopEvent.SetEvent();
}

void TCustomPlayer::EventThreadExecute(TThread* AThread) {
  while (!AThread->Terminated()) {
    const TPlayEventRing::TItem Item = FPlayEvent.Pop();
    if (Item.kind == TPlayEventRing::ekPosition) {
      auto Deliver = [this, V = Item.value, Seeks = Item.seeks] {
        // Taken before a seek asked for since: the picture is going elsewhere.
        if (Seeks != FSeekAsked.load()) return;
        if (EventsAttached() && OnPosition) OnPosition(this, V);
      };
      if (FTriggerEventInMainThread) CallInMainThread(Deliver);
      else Deliver();
    } else if (Item.kind == TPlayEventRing::ekState) {
      const auto State = static_cast<TPlayState>(Item.value);
      auto Deliver = [this, State] {
        if (EventsAttached() && OnState) OnState(this, State);
      };
      if (FTriggerEventInMainThread) CallInMainThread(Deliver);
      else Deliver();
      if (State == psStop) break;
    } else if (Item.kind == TPlayEventRing::ekEnd) {
      break;
    } else {
      FPlayEvent.Event().WaitFor(100);
    }
  }
}

void TCustomPlayer::JoinPlayThread() {
  if (FPlayThread) FPlayThread->WaitFor();
  FPlayThread.reset();
  ReleaseState();
}

bool TCustomPlayer::WaitForStop() {
  Integer Counter = 1;
  for (;;) {
    if (WaitServingMainThread(FStopEvent, 100, 10) == wrSignaled) return false;
    if (FDataLock.WaitFor(100) != wrSignaled) continue;
    ++Counter;
    if (TVideoState* S = OpenState()) {
      if ((Counter > 10 && S->Reading.load()) || Counter > 20) {
        // The event loop does not answer: the file is closed here (the loop finds it
        // aborted and ends), SDL stays with the play thread, which ends at its next
        // event; the state goes once that thread has been joined.
        S->abort_request.store(1);
        FDataLock.Release();
        StreamClose(S);
        PushUserEvent(S, PlayQuitEvent);
        return true;
      }
      PushUserEvent(S, PlayQuitEvent);
    } else {
      // Closed, but the play thread still runs SDL and ends it itself: wait for its end.
      PushUserEvent(FVideoState, PlayQuitEvent);
    }
    FDataLock.Release();
  }
}

bool TCustomPlayer::Open(const String& AFileName, HWND AScreenHandle, bool APaused, Int64 AKnownDuration) {
  if (!AVLibLoaded()) {
    FLastErrMsg = "libav not loaded.";
    return false;
  }
  if (!SDLLibLoaded()) {
    FLastErrMsg = "sdl not loaded.";
    return false;
  }
  Stop(true);
  JoinPlayThread();
  DropQueuedRestore();
  if (FEventThread) {
    FEventThread->Terminate();
    FEventThread.reset();
  }
  FPlayEvent.Clear();
  if (!StartSDL(AScreenHandle)) return false;
  if (FDisableDisplay) {
    FDisableVideo = true;
  } else {
    const SDL_VideoInfo* Info = FSDL->SDL_GetVideoInfo();
    if (!Info) {
      FLastErrMsg = "SDL_GetVideoInfo() failed";
      QuitSDL();
      return false;
    }
    FFullScreenWidth = Info->current_w;
    FFullScreenHeight = Info->current_h;
  }
  FSDL->SDL_EventState(SDL_ACTIVEEVENT, SDL_IGNORE);
  FSDL->SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
  FSDL->SDL_EventState(SDL_SYSWMEVENT, SDL_IGNORE);
  // Only SDL's own user events are ignored: the ones the player pushes still arrive.
  FSDL->SDL_EventState(SDL_USEREVENT, SDL_IGNORE);
  FLastPTS.store(NoPTSValue);
  if (!StreamOpen(AFileName, FForceFormat, APaused, AKnownDuration)) {
    QuitSDL();
    return false;
  }
  FFileName = AFileName;
  FScreenHandle = AScreenHandle;
  // The decoder reports on the file being played (the demuxing thread lets go of it at
  // the end).
  FDecoder->SetFileHandle(FVideoState->ic);
  Integer FrameW, FrameH;
  // The size as shown: a turned stream's pictures stand upright, and the window is made for them.
  ShownVideoSize(FVideoState, FrameW, FrameH);
  const Int64 Duration = FVideoState->IsImage2 ? 0 : FVideoState->Duration;
  auto DoFileOpen = [&] {
    if (OnFileOpen) OnFileOpen(this, Duration, FrameW, FrameH, FScreenWidth, FScreenHeight);
    if (AScreenHandle && (FScreenWidth == 0 || FScreenHeight == 0)) {
      RECT R{};
      GetClientRect(AScreenHandle, &R);
      FScreenWidth = R.Right - R.Left;
      FScreenHeight = R.Bottom - R.Top;
    }
  };
  if (FTriggerEventInMainThread) CallInMainThread(DoFileOpen);
  else DoFileOpen();
  FStopEvent.ResetEvent();
  // Playing is reported before the threads start: a Pause the caller asks for as soon as
  // Open returns comes after it, and a late report from the playing thread cannot undo it.
  ChangeState(psPlay);
  FEventThread.reset(TPlayerLoopThread::Create([this](TThread* T) { EventThreadExecute(T); }));
  FPlayThread.reset(TPlayerLoopThread::Create([this](TThread*) { PlayThreadExecute(); }));
  return true;
}

void TCustomPlayer::Stop(bool AWaitForStop) {
  TVideoState* S = OpenState();
  if (!FVideoState && !FPlayThread) {
    // Still opening (or nothing open): the open's interrupt check fires.
    FLastRead.store(0);
    if (TVideoState* O = FOpeningState.load()) O->abort_request.store(1);
    return;
  }
  // A pause whose waiting work stopped the file leaves nothing of it to stop here;
  // whatever is open now is stopped by the wait below.
  if (S && S->paused.load() && !StreamPause()) S = nullptr;
  if (S) {
    S->step.store(0);
    FStepMode.store(false);
    PushUserEvent(S, PlayQuitEvent);
  }
  if (!AWaitForStop) return;
  // After a forced close the play thread ends SDL when its event loop answers; the next
  // Open or Destroy joins it.
  if (!WaitForStop()) JoinPlayThread();
  DropQueuedRestore();
  RestoreScreenWndProc();
  ResetPlayState();
}

bool TCustomPlayer::Paused() const {
  TVideoState* S = OpenState();
  return !S || S->paused.load();
}

void TCustomPlayer::Pause() {
  TVideoState* S = OpenState();
  if (!S || S->paused.load()) return;
  if (!StreamPause()) return;
  NotePausePosition(S);
  S->step.store(0);
  FStepMode.store(false);
  ChangeState(psPause);
}

void TCustomPlayer::Resume() {
  TVideoState* S = OpenState();
  if (!S || !S->paused.load()) return;
  if (!StreamPause()) return;
  S->step.store(0);
  FStepMode.store(false);
  ChangeState(psResume);
}

void TCustomPlayer::TogglePause() {
  TVideoState* S = OpenState();
  if (!S) return;
  if (!StreamPause()) return;
  if (S->paused.load()) NotePausePosition(S);
  S->step.store(0);
  FStepMode.store(false);
  ChangeState(S->paused.load() ? psPause : psResume);
}

void TCustomPlayer::Seek(Int64 APTS, TSeekFlags ASeekFlags, bool AWaitForSeekEnd) {
  TVideoState* S = OpenState();
  if (!S) return;
  // A seek leaves the end: the next arrival there is reported again, also without video,
  // where no picture would say so.
  S->EventEOF.store(0);
  if (ASeekFlags.Contains(sfByte)) {
    StreamSeek(S, SeekFlagsToInt(ASeekFlags), AWaitForSeekEnd, 0, APTS);
    return;
  }
  // A target past the length the file states goes there too: a file may hold more than it
  // states (a browser's recording), and past the last picture the last one shows.
  Int64 Target = APTS;
  if (S->ic && S->ic->start_time != AV_NOPTS_VALUE) Target += S->ic->start_time;
  StreamSeek(S, SeekFlagsToInt(ASeekFlags), AWaitForSeekEnd, APTS <= 0 ? 1 : 0, Target);
}

void TCustomPlayer::Seek(double ADelta, TSeekFlags ASeekFlags, bool AWaitForSeekEnd) {
  TVideoState* S = OpenState();
  if (!S) return;
  S->EventEOF.store(0);
  if (ASeekFlags.Contains(sfByte)) {
    const Int64 Here = S->ic && S->ic->pb ? ff::avio_seek(S->ic->pb, 0, SEEK_CUR) : 0;
    StreamSeek(S, SeekFlagsToInt(ASeekFlags), AWaitForSeekEnd, 0,
               RelativeByteSeekTarget(Here, ADelta, S->ic ? S->ic->bit_rate : 0));
    return;
  }
  StreamSeek(S, SeekFlagsToInt(ASeekFlags), AWaitForSeekEnd, std::llround(ADelta * 1000000),
             std::llround(1000000 * (GetMasterClock(S) + ADelta)));
}

Int64 RelativeByteSeekTarget(Int64 AHere, double ADelta, Int64 ABitRate) {
  const double Bytes = ABitRate > 0 ? ADelta * ABitRate / 8.0 : ADelta * 180000.0;
  // Never before the first byte: the demuxer fails a seek to a negative position.
  return std::max<Int64>(0, AHere + std::llround(Bytes));
}

Integer TCustomPlayer::ScreenSurfaceWidth() const {
  TPlayerDataGuard G(FDataLock);
  return Fscreen ? Fscreen->w : 0;
}

void TCustomPlayer::StepToNextFrame() {
  TVideoState* S = OpenState();
  if (!S) return;
  if (S->paused.load() && !StreamPause()) return;
  // The step lets one picture through; the step mode lasts until a pause, a resume or
  // a stop, and is reported as it begins.
  S->step.store(1);
  if (!FStepMode.exchange(true)) ChangeState(psStep);
  S->WakeThreads();
}

void TCustomPlayer::SetShowAudio(TShowAudio Value) {
  FShowAudio = Value;
  if (!OpenState() || FDisableDisplay) return;
  TPlayerDataGuard G(FDataLock);
  if (TVideoState* S = OpenState(); S && S->audio_st) S->show_audio = static_cast<Integer>(Value);
}

void TCustomPlayer::ToggleAudioDisplay() {
  if (!OpenState()) return;
  TPlayerDataGuard G(FDataLock);
  TVideoState* S = OpenState();
  if (!S) return;
  S->show_audio = (S->show_audio + 1) % 3;
  if (!Fscreen || S->width <= 0 || S->height <= 0) return;
  SDL_Rect R{static_cast<Sint16>(S->xleft), static_cast<Sint16>(S->ytop), static_cast<Uint16>(S->width),
             static_cast<Uint16>(S->height)};
  FSDL->SDL_FillRect(Fscreen, &R, FSDL->SDL_MapRGB(Fscreen->format, 0, 0, 0));
  FSDL->SDL_UpdateRect(Fscreen, S->xleft, S->ytop, S->width, S->height);
}

struct TPlayerSurfaceAccess {
  static bool Pixel(TCustomPlayer& P, Integer AX, Integer AY, uint8_t& AR, uint8_t& AG, uint8_t& AB) {
    std::lock_guard<TMutexTimed> G(P.FDataLock);
    return PixelUnlocked(P, AX, AY, AR, AG, AB);
  }
  static bool PixelUnlocked(TCustomPlayer& P, Integer AX, Integer AY, uint8_t& AR, uint8_t& AG, uint8_t& AB) {
    SDL_Surface* Sf = P.Fscreen;
    if (!Sf || AX < 0 || AY < 0 || AX >= Sf->w || AY >= Sf->h || Sf->format->BytesPerPixel != 4) return false;
    const uint32_t V = *reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(Sf->pixels) + AY * Sf->pitch + AX * 4);
    const SDL_PixelFormat* F = Sf->format;
    AR = static_cast<uint8_t>((V & F->Rmask) >> F->Rshift);
    AG = static_cast<uint8_t>((V & F->Gmask) >> F->Gshift);
    AB = static_cast<uint8_t>((V & F->Bmask) >> F->Bshift);
    return true;
  }
  static void Size(TCustomPlayer& P, Integer& AW, Integer& AH) {
    std::lock_guard<TMutexTimed> G(P.FDataLock);
    AW = P.Fscreen ? P.Fscreen->w : 0;
    AH = P.Fscreen ? P.Fscreen->h : 0;
  }
  static bool OverlayYUV(TCustomPlayer& P, Integer AX, Integer AY, uint8_t& AY8, uint8_t& AU, uint8_t& AV) {
    TVideoState* S = P.FVideoState;
    if (!S || S->pictq_shown < 0) return false;
    TVideoPicture& VP = S->pictq[S->pictq_shown];
    if (!VP.bmp || AX < 0 || AY < 0 || AX >= VP.width || AY >= VP.height) return false;
    P.FSDL->SDL_LockYUVOverlay(VP.bmp);
    AY8 = VP.bmp->pixels[0][AY * VP.bmp->pitches[0] + AX];
    // YV12: V before U.
    AV = VP.bmp->pixels[1][(AY / 2) * VP.bmp->pitches[1] + AX / 2];
    AU = VP.bmp->pixels[2][(AY / 2) * VP.bmp->pitches[2] + AX / 2];
    P.FSDL->SDL_UnlockYUVOverlay(VP.bmp);
    return true;
  }
  static void Clear(TCustomPlayer& P) {
    std::lock_guard<TMutexTimed> G(P.FDataLock);
    if (!P.Fscreen) return;
    P.FSDL->SDL_FillRect(P.Fscreen, nullptr, P.FSDL->SDL_MapRGB(P.Fscreen->format, 0, 0, 0));
  }
  // The play thread calls the hook with the data lock held: it changes under that lock.
  static void SetShowHook(TCustomPlayer& P, std::function<void(double, Int64)> AHook) {
    std::lock_guard<TMutexTimed> G(P.FDataLock);
    P.FShowHook = std::move(AHook);
  }
  static void SetEventGate(TCustomPlayer& P, std::function<void()> AGate) { P.FEventGate = std::move(AGate); }
  static void SetPauseGate(TCustomPlayer& P, std::function<void(const TVideoState&)> AGate) {
    P.FPauseGate = std::move(AGate);
  }
  static void SetSoundGate(TCustomPlayer& P, std::function<void()> AGate) { P.FSoundGate = std::move(AGate); }
  static void SetPictureWork(TCustomPlayer& P, std::function<void(const TVideoState&)> AWork) {
    P.FPictureWork = std::move(AWork);
  }
  static void SetPictureDecoding(TCustomPlayer& P, std::function<void(Int64)> AHook) {
    P.FPictureDecoding = std::move(AHook);
  }
  static TSDLLoader* SDL(TCustomPlayer& P) { return P.FSDL.get(); }
  static Integer SDLQuits(TCustomPlayer& P, bool& AOnMain) {
    AOnMain = P.FSDLQuitOnMain.load();
    return P.FSDLQuits.load();
  }
  static double ComputeTargetTime(TCustomPlayer& P, TVideoState& S, double APTS) { return P.ComputeTargetTime(&S, APTS); }
  static void VideoRefresh(TCustomPlayer& P, TVideoState& S, bool ADequeue) { P.VideoRefresh(&S, ADequeue); }
  static void StreamPause(TCustomPlayer& P, TVideoState& S) {
    TVideoState* Was = P.FVideoState;
    P.FVideoState = &S;
    P.StreamPause();
    P.FVideoState = Was;
  }
};

namespace detail {

bool PlayerSurfacePixel(TCustomPlayer& APlayer, Integer AX, Integer AY, uint8_t& AR, uint8_t& AG, uint8_t& AB) {
  return TPlayerSurfaceAccess::Pixel(APlayer, AX, AY, AR, AG, AB);
}

void PlayerSurfaceSize(TCustomPlayer& APlayer, Integer& AWidth, Integer& AHeight) {
  TPlayerSurfaceAccess::Size(APlayer, AWidth, AHeight);
}

void SetPlayerShowHook(TCustomPlayer& APlayer, std::function<void(double, Int64)> AHook) {
  TPlayerSurfaceAccess::SetShowHook(APlayer, std::move(AHook));
}

TSDLLoader* PlayerSDL(TCustomPlayer& APlayer) { return TPlayerSurfaceAccess::SDL(APlayer); }

void SetPlayerPictureDecoding(TCustomPlayer& APlayer, std::function<void(Int64 APts)> AHook) {
  TPlayerSurfaceAccess::SetPictureDecoding(APlayer, std::move(AHook));
}

void SetPlayerPictureWork(TCustomPlayer& APlayer, std::function<void(const TVideoState&)> AWork) {
  TPlayerSurfaceAccess::SetPictureWork(APlayer, std::move(AWork));
}

bool PlayerShownPixel(TCustomPlayer& APlayer, Integer AX, Integer AY, uint8_t& AR, uint8_t& AG, uint8_t& AB) {
  return TPlayerSurfaceAccess::PixelUnlocked(APlayer, AX, AY, AR, AG, AB);
}

bool PlayerShownOverlayYUV(TCustomPlayer& APlayer, Integer AX, Integer AY, uint8_t& AY8, uint8_t& AU, uint8_t& AV) {
  return TPlayerSurfaceAccess::OverlayYUV(APlayer, AX, AY, AY8, AU, AV);
}

void PlayerClearSurface(TCustomPlayer& APlayer) { TPlayerSurfaceAccess::Clear(APlayer); }

double PlayerComputeTargetTime(TCustomPlayer& APlayer, TVideoState& AState, double APTS) {
  return TPlayerSurfaceAccess::ComputeTargetTime(APlayer, AState, APTS);
}

void PlayerVideoRefresh(TCustomPlayer& APlayer, TVideoState& AState, bool ADequeue) {
  TPlayerSurfaceAccess::VideoRefresh(APlayer, AState, ADequeue);
}

void PlayerStreamPause(TCustomPlayer& APlayer, TVideoState& AState) { TPlayerSurfaceAccess::StreamPause(APlayer, AState); }

void SetPlayerEventGate(TCustomPlayer& APlayer, std::function<void()> AGate) {
  TPlayerSurfaceAccess::SetEventGate(APlayer, std::move(AGate));
}

void SetPlayerPauseGate(TCustomPlayer& APlayer, std::function<void(const TVideoState&)> AGate) {
  TPlayerSurfaceAccess::SetPauseGate(APlayer, std::move(AGate));
}

void SetPlayerSoundGate(TCustomPlayer& APlayer, std::function<void()> AGate) {
  TPlayerSurfaceAccess::SetSoundGate(APlayer, std::move(AGate));
}

Integer PlayerSDLQuits(TCustomPlayer& APlayer, bool& ALastOnMainThread) {
  return TPlayerSurfaceAccess::SDLQuits(APlayer, ALastOnMainThread);
}

}  // namespace detail

}  // namespace vantrel::media

namespace vantrel::media {

void TCustomPlayer::SetAspectRatio(float Value) {
  if (Value == FAspectRatio) return;
  FAspectRatio = Value;
  if (TVideoState* S = OpenState()) PushUserEvent(S, PlayRedrawEvent);
}

Integer TCustomPlayer::VideoStreamIndex() const { return OpenState() ? FVideoState->video_stream : -1; }
Integer TCustomPlayer::AudioStreamIndex() const { return OpenState() ? FVideoState->audio_stream : -1; }
Integer TCustomPlayer::SubtitleStreamIndex() const { return OpenState() ? FVideoState->subtitle_stream : -1; }

void TCustomPlayer::SetVideoStreamIndex(Integer Value) { SwitchStream(AVMEDIA_TYPE_VIDEO, Value); }
void TCustomPlayer::SetAudioStreamIndex(Integer Value) { SwitchStream(AVMEDIA_TYPE_AUDIO, Value); }
void TCustomPlayer::SetSubtitleStreamIndex(Integer Value) { SwitchStream(AVMEDIA_TYPE_SUBTITLE, Value); }

bool TCustomPlayer::SwitchStream(Integer AMediaType, Integer AIndex) {
  TVideoState* S = OpenState();
  if (!S || !S->ic) return false;
  const Integer Current = AMediaType == AVMEDIA_TYPE_VIDEO   ? S->video_stream
                          : AMediaType == AVMEDIA_TYPE_AUDIO ? S->audio_stream
                                                             : S->subtitle_stream;
  const Integer Count = static_cast<Integer>(S->ic->nb_streams);
  auto Fail = [this](const char* AText) {
    LogError(AText, true);
    return false;
  };
  if (AMediaType == AVMEDIA_TYPE_SUBTITLE ? Current < -1 : (Current < 0 || Current >= Count))
    return Fail("the current stream is not valid.");
  if ((AMediaType == AVMEDIA_TYPE_SUBTITLE ? AIndex < -1 : AIndex < 0) || AIndex >= Count)
    return Fail("the stream index is not valid.");
  if (AIndex == Current) return true;
  if (AIndex >= 0) {
    const AVCodecParameters* Par = S->ic->streams[AIndex]->codecpar;
    if (Par->codec_type != AMediaType) return Fail("the stream type is not matched.");
    if (AMediaType == AVMEDIA_TYPE_AUDIO && (Par->sample_rate <= 0 || Par->ch_layout.nb_channels <= 0))
      return Fail("the audio stream is not invalid.");
  }
  if (AMediaType != AVMEDIA_TYPE_VIDEO && AMediaType != AVMEDIA_TYPE_AUDIO && AMediaType != AVMEDIA_TYPE_SUBTITLE)
    return Fail("the stream type is invalid.");
  // Neither the event loop nor the demuxing thread may use the component meanwhile. The
  // switch runs on a helper thread while this one serves main-thread calls: closing
  // the audio joins SDL's audio thread, which may be delivering a log line.
  bool Ok = true;
  TOwned<TThread> Switcher(TPlayerLoopThread::Create([&](TThread*) {
    std::lock_guard<TMutexTimed> G(FDataLock);
    // The file is closed outside this lock: one that began closing meanwhile is left to it.
    if (OpenState() != S) {
      Ok = false;
      return;
    }
    std::lock_guard<std::mutex> Route(S->route_lock);
    if (Current >= 0) StreamComponentClose(S, Current);
    if (AIndex >= 0) Ok = StreamComponentOpen(S, AIndex) == 0;
  }));
  Switcher->WaitFor();
  return Ok;
}

}  // namespace vantrel::media

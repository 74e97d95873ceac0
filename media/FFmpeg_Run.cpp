// The engine object: defaults, lifetime, starting, stopping, pausing and the end of a
// conversion, the open-codec lists and the release of a task's files and buffers.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "media/AVCodecAPI.h"
#include "media/AVFilterAPI.h"
#include "media/AVFormatAPI.h"
#include "media/AVUtilAPI.h"
#include "media/FFLoad.h"
#include "media/FFmpeg.h"
#include "media/MyUtils.h"
#include "media/Previewer.h"
#include "media/UnicodeProtocol.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Format.h"

namespace vantrel::media {

namespace {
// The constructor accepts a file count of 1 up to and including this value, so 512 passes and 513
// throws.
constexpr Integer MaxFilesLimit = 512;
// Step handed to WaitServingMainThread by both stopping waits. It does not bound them: their
// overall limit is INFINITE.
constexpr Cardinal StopWaitStepMs = 20;

// A thread's priority is its nice value, from the one it was started with: a lower
// priority is always granted; a higher one only to a user allowed to raise it, and
// otherwise the thread keeps its own.
void SetCallingThreadPriority(TThreadPriority APriority) {
  // Indexed by the priority's ordinal and added to the current nice value, then clamped to
  // -20..19. A thread at nice 15 asked for the second entry gives 15 + 10 = 25 and ends at 19.
  static constexpr int NiceStep[] = {19, 10, 5, 0, -5, -10, -20};  // tpIdle .. tpTimeCritical
  const int Step = NiceStep[APriority];
  if (Step == 0) return;
  const id_t Self = static_cast<id_t>(::gettid());
  // -1 is also a valid nice value, so only errno, cleared beforehand, tells a failed getpriority
  // from a real -1.
  errno = 0;
  const int Nice = ::getpriority(PRIO_PROCESS, Self);
  if (Nice == -1 && errno != 0) return;
  (void)::setpriority(PRIO_PROCESS, Self, std::clamp(Nice + Step, -20, 19));
}
}  // namespace

void TCodecContextDeleter::operator()(AVCodecContext* ACtx) const {
  // The library entry points are pointers filled at load time. Without them there is nothing to
  // call, and the context is left alone.
  if (!ACtx || !ff::avcodec_free_context) return;
  // avcodec_free_context does not free stats_in, which belongs to whoever set it. It has to go
  // first, while ACtx is still valid.
  ff::av_freep(&ACtx->stats_in);
  TCodecLockGuard Lock;
  ff::avcodec_free_context(&ACtx);
}

// The record owns its log file, so clearing the stream lists in FreeState also closes the logs.
TAVOutputStream::~TAVOutputStream() {
  if (logfile) std::fclose(logfile);
}

TPostHookContext::TPostHookContext() : Converter(CreateOwned<TFormatConverter>()) {}
TPostHookContext::~TPostHookContext() = default;

// --- threads ---

TConvertThread::TConvertThread(TCustomFFmpeg* AOwner, TThreadPriority APriority)
    : TThread(true), FOwner(AOwner), FPriority(APriority), FStopEvent(AOwner->FStopEvent) {}

// Runs the conversion and signals the stop event on both the normal and the throwing path.
// Stop(true) waits without a time limit, so a path that left the event unset would block its
// caller for good.
void TConvertThread::Execute() {
  SetCallingThreadPriority(FPriority);
  // After DoConvert the engine may be gone (freed from its OnTerminate): only the
  // thread's own share of the event is touched.
  std::shared_ptr<TEvent> StopEvent = FStopEvent;
  try {
    FOwner->DoConvert();
  } catch (...) {
    StopEvent->SetEvent();
    throw;
  }
  StopEvent->SetEvent();
}

TDoTerminateThread::TDoTerminateThread(TCustomFFmpeg* AOwner)
    : TThread(true), FOwner(AOwner), FTermEvent(AOwner->FTermEvent) {}

// Delivers OnTerminate for an engine that is not converting. The local share of the event outlives
// an engine freed inside the handler, and the event is set even when the handler throws.
void TDoTerminateThread::Execute() {
  std::shared_ptr<TEvent> TermEvent = FTermEvent;
  try {
    FOwner->DoTerminate();
  } catch (...) {
    TermEvent->SetEvent();
    throw;
  }
  TermEvent->SetEvent();
}

// --- the engine ---

TCriticalSection& TCustomFFmpeg::CodecLock() {
  // One lock for all engines of the process, created on first use. The codec lists of every engine
  // are closed under it.
  static TCriticalSection Lock;
  return Lock;
}

TCriticalSection& TCustomFFmpeg::PostHookLock() {
  static TCriticalSection Lock;
  return Lock;
}

// Checks the count first, then sizes the per-file tables to FMaxFiles. FreeState empties or resets
// entries but does not shrink these tables, so an index below FMaxFiles stays valid for the
// engine's whole life.
TCustomFFmpeg::TCustomFFmpeg(Integer AMaxFiles)
    : FStopEvent(std::make_shared<TEvent>(true, true)),
      FTermEvent(std::make_shared<TEvent>(true, true)),
      FInputVideoHook(CreateOwned<TFormatConverter>()) {
  if (AMaxFiles < 1 || AMaxFiles > MaxFilesLimit)
    throw FFmpegException(
        Format("The number of files of a task must be 1 to %d, not %d", {MaxFilesLimit, AMaxFiles}));
  FMaxFiles = AMaxFiles;
  Finput_files.assign(FMaxFiles, nullptr);
  Finput_files_ts_offset.assign(FMaxFiles, 0);
  Finput_files_start.assign(FMaxFiles, NoPTSValue);
  Finput_read_ahead.resize(FMaxFiles);
  Finput_landing_count.resize(FMaxFiles);
  Finput_files_ts_scale.assign(FMaxFiles, {});
  Foutput_files.assign(FMaxFiles, nullptr);
  Foutput_file_names.assign(FMaxFiles, String());
  Foutput_streams_for_file.resize(FMaxFiles);
  ResetState();
}

// Order matters here: stop the run, settle who owns the threads, join them, and only then free the
// files and buffers they were using.
TCustomFFmpeg::~TCustomFFmpeg() {
  Stop(true);
  const TThreadID Self = GetCurrentThreadId();
  // A thread cannot join itself: when the engine is freed from its own OnTerminate,
  // the thread frees itself once its run is over (it no longer needs the engine).
  for (TThread* T : {static_cast<TThread*>(FThread.get()), static_cast<TThread*>(FTermThread.get())}) {
    if (T && T->Started() && T->ThreadID() == Self) T->SetFreeOnTerminate(true);
  }
  // A thread marked to free itself must leave the smart pointer, or the reset below would delete
  // it from inside its own run.
  if (FThread && FThread->FreeOnTerminate()) (void)FThread.release();
  if (FTermThread && FTermThread->FreeOnTerminate()) (void)FTermThread.release();
  FThread.reset();      // joins
  FTermThread.reset();  // joins
  FreeState();
}

// Microseconds, from the Clock callback when one is set. A replacement clock must use the same
// unit, because ReadTimeoutCheck compares differences in it.
Int64 TCustomFFmpeg::Now() const {
  if (Clock) return Clock();
  return ff::av_gettime_relative ? ff::av_gettime_relative() : 0;
}

void TCustomFFmpeg::Log(TLogLevel ALevel, const String& AMsg) {
  GetFFLogger()->Log(this, ALevel, AMsg);
}

// Puts the settings back to their defaults and makes the engine ready for another task. Without
// the encoder libraries it returns at once and changes nothing.
void TCustomFFmpeg::ResetState() {
  if (!FFLoader().Loaded(EncoderLibraries)) return;
  // Must precede the assignments: FreeState reads FJoinMode to decide how many outputs to visit,
  // and that flag is cleared further down.
  FreeState();
  Fmetadata_global_autocopy = Fmetadata_streams_autocopy = Fmetadata_chapters_autocopy = 1;
  Flast_asked_format.clear();
  Fframe_width = Fframe_height = 0;
  Fframe_aspect_ratio = 0;
  Fframe_pix_fmt = Faudio_sample_fmt = -1;
  Fmax_frames.fill(2147483647);
  Fframe_rate = {25, 0};
  Fvideo_qscale = 0;
  Fvideo_disable = Fsame_quality = Fdo_deinterlace = false;
  Fvideo_discard = 0;
  Fvideo_codec_tag = Faudio_codec_tag = Fsubtitle_codec_tag = 0;
  Fvideo_language.clear();
  Ftop_field_first = -1;
  Fme_threshold = 0;
  Fintra_dc_precision = 8;
  Floop_input = false;
  Floop_output = -1;
  Fqp_hist = FEnableFilter = Fintra_only = false;
  Fvfilters.clear();
  Fvfilters_for_size = nullptr;
  Faudio_sample_rate = 44100;
  Fchannel_layout = 0;
  Faudio_qscale = -99999.0f;
  Faudio_disable = Fsubtitle_disable = false;
  Faudio_channels = 2;
  Faudio_language.clear();
  Fsubtitle_language.clear();
  Fmux_preload = 0.5f;
  Fmux_max_delay = 0.7f;
  Frecording_time = INT64_MAX;
  Fstart_time = Frecording_timestamp = Finput_ts_offset = 0;
  Fdo_benchmark = Fdo_hex_dump = Fdo_pkt_dump = Fdo_psnr = false;
  Fdo_pass = 0;
  Fpass_logfilename_prefix.clear();
  Faudio_stream_copy = Fvideo_stream_copy = Fsubtitle_stream_copy = 0;
  Fvideo_sync_method = -1;
  // With 0, DoAudioOut sets the output clock from the input's time and neither drops samples nor
  // inserts silence.
  Faudio_sync_method = 0;
  // Seconds. With a non-zero sync method and a 48000 Hz encoder, a drift above 0.1 x 48000 = 4800
  // samples is corrected by dropping or silence.
  Faudio_drift_threshold = 0.1f;
  Fcopy_ts = Fcopy_tb = Fopt_shortest = Frate_emu = false;
  Fvideo_global_header = Fopt_programid = Fcopy_initial_nonkeyframes = Fvideo_channel = 0;
  // 256 is unity gain. A volume of 512 turns a 16-bit sample of 1000 into (1000 x 512 + 128) >> 8
  // = 2000.
  Faudio_volume = 256;
  Fexit_on_error = Fusing_vhook = false;
  Fusing_stdin = 0;
  Fverbose = 1;
  Fthread_count = 1;
  Fq_pressed = 0;
  Fvideo_size = Faudio_size = Fextra_size = 0;
  Fnb_frames_dup = Fnb_frames_drop = 0;
  FShowDupOrDrop = Finput_sync = Fforce_fps = false;
  Flimit_filesize = 0;
  Fforced_key_frames.clear();
  Fdts_delta_threshold = 10.0f;
  Fsws_flags = 4;
  Ftimer_start = 0;
  // Takes Fsws_flags, so it has to follow that assignment.
  InitOpts(FOptions, Fsws_flags);
  FPostHooks = {};
  FPostHooksChanged = FJoinMode = FFinished = FFatalException = false;
  // StartConvert refuses while FTerminated is set, so clearing it here is what allows the next
  // run.
  FConverting = FBroken = FTerminated = false;
  FTotalOutputDuration = -1;
}

// Called on reset, after a refused start, at the end of a run and from the destructor. It leaves
// the file counts at zero, so a repeated call finds no files to release.
void TCustomFFmpeg::FreeState() {
  const bool Loaded = FFLoader().Loaded(EncoderLibraries);
  if (Loaded) {
    // In join mode only the first output slot is visited.
    const Integer Outputs = FJoinMode ? std::min(Fnb_output_files, 1) : Fnb_output_files;
    for (Integer I = 0; I < Outputs && I < FMaxFiles; ++I) {
      AVFormatContext* oc = Foutput_files[I];
      if (!oc) continue;
      // An output still open here did not finish: its part file goes.
      if (oc->oformat && !(oc->oformat->flags & AVFMT_NOFILE)) DropOutputFile(I);
      ff::avformat_free_context(oc);
      // Several slots may hold the same context. Clearing each of them keeps the loop from freeing
      // it a second time.
      for (AVFormatContext*& Same : Foutput_files)
        if (Same == oc) Same = nullptr;
    }
    for (auto& Packets : Finput_read_ahead) Packets.clear();
    for (TLandingCount& Count : Finput_landing_count) Count.Reset();
    for (Integer I = 0; I < Fnb_input_files && I < FMaxFiles; ++I)
      if (Finput_files[I]) CloseFFmpegInput(&Finput_files[I]);
  }
  Foutput_file_settings.clear();
  // The stream records point into the contexts freed above and own their encoder contexts and log
  // files, so they must go as well.
  for (auto& Streams : Foutput_streams_for_file) Streams.clear();
  Fnb_output_files = 0;
  for (auto& Scale : Finput_files_ts_scale) Scale.clear();
  std::fill(Finput_files_start.begin(), Finput_files_start.end(), NoPTSValue);
  Fnb_input_files = 0;
  FVideoStateTaken = FAudioStateTaken = false;

  Fintra_matrix.clear();
  Finter_matrix.clear();
  if (Fvstats_file) {
    std::fclose(Fvstats_file);
    Fvstats_file = nullptr;
  }
  Fvstats_filename.clear();
  Fstreamid_map.clear();
  Finput_codecs.clear();
  Foutput_codecs.clear();
  Fstream_maps.clear();
  Fmeta_data_maps.clear();
  Fchapter_maps.clear();
  Fvideo_codec_name.clear();
  Faudio_codec_name.clear();
  Fsubtitle_codec_name.clear();
  Fvideo_standard.clear();
  Faudio_buf.clear();
  Faudio_out.clear();
  Finput_tmp.clear();
  Fsamples.clear();
  Fvideo_rc_override_string.clear();
  if (Loaded) {
    UninitOpts(FOptions);
    if (Fgraph) ff::avfilter_graph_free(&Fgraph);
    if (Fmetadata) ff::av_dict_free(&Fmetadata);
  }
  FrameHookRelease(FFirstHook);
  ResetPostHookContext(FOutputVideoHook);
}

void TCustomFFmpeg::SetVideoHookBitsPixel(Integer N) {
  FInputVideoHook->SetBitsPixel(N);
  FOutputVideoHook.Converter->SetBitsPixel(N);
}

// The converter stays, because it is created once with the context and SetVideoHookBitsPixel uses
// it without a check.
void TCustomFFmpeg::ResetPostHookContext(TPostHookContext& AContext) {
  AContext.Previewer.reset();
  AContext.preview_last_time = 0;
  AContext.preview_cur_time = 0;
}

// --- codec lists (callers hold CodecLock) ---

void TCustomFFmpeg::CloseEncoderList(std::vector<TAVOutputStream*>& AList) {
  // The list only borrows its records, which live in Foutput_streams_for_file, so it must be
  // emptied before FreeState destroys them. Streams that needed no encoding keep their context
  // until the record itself goes.
  for (TAVOutputStream* ost : AList)
    if (ost->encoding_needed) ost->enc_ctx.reset();
  AList.clear();
}

void TCustomFFmpeg::CloseDecoderList(std::vector<TAVInputStream*>& AList) {
  for (TAVInputStream* ist : AList)
    if (ist->decoding_needed) ist->dec_ctx.reset();
  AList.clear();
}

// --- run control ---

void TCustomFFmpeg::RecordFatal(const String& AMessage) {
  // The latest failure wins: a second call replaces the stored message.
  Log(llQuiet, AMessage);
  FFatalException = true;
  FFatalMessage = AMessage;
}

// Turns a failed step into a recorded fatal error so that the caller can go on to its next step.
// Something thrown that is neither of the two types passes through.
void TCustomFFmpeg::Guarded(const std::function<void()>& AStep) {
  try {
    AStep();
  } catch (const Exception& E) {
    RecordFatal(E.Message());
  } catch (const std::exception& E) {
    RecordFatal(E.what());
  }
}

// Returns the worker only for a threaded run. Null means refused, failed its checks, or already
// finished on the calling thread. The worker is created suspended, so the caller has to start it.
TThread* TCustomFFmpeg::StartConvert(bool AUseThread, TThreadPriority APriority) {
  {
    // Test and set happen under one lock, so two callers cannot both begin a task.
    std::lock_guard<std::mutex> L(FRunLock);
    if (FConverting || FTerminated || FTermThread) return nullptr;
    // Cleared before the task counts as converting, so a Stop from then on holds.
    FBroken = false;
    FConverting = true;
  }
  String Failure;
  if (Fnb_output_files <= 0)
    Failure = "At least one output file must be specified";
  else if (Fnb_input_files == 0)
    Failure = "At least one input file must be specified";
  if (!Failure.empty()) {
    // Clean-up comes before RecordFatal, so an error in it cannot replace the message about the
    // missing file.
    Guarded([this] { FreeState(); });
    RecordFatal(Failure);
    FFinished = false;
    DoTerminate();
    return nullptr;
  }
  FFinished = false;
  // The whole conversion runs inside this call, without creating a worker.
  if (!AUseThread) {
    DoConvert();
    return nullptr;
  }
  std::lock_guard<std::mutex> L(FRunLock);
  // Reset before the thread exists, so that a wait begun before it starts holds.
  FStopEvent->ResetEvent();
  FThread.reset(TConvertThread::Create(this, APriority));
  return FThread.get();
}

// Each step has its own guard, so a failed Transcode still closes the codecs, frees the state and
// reports the end. The codec lists go before FreeState because they hold plain pointers to stream
// records.
void TCustomFFmpeg::DoConvert() {
  FFinished = false;
  Guarded([this] {
    try {
      Transcode();
    } catch (const std::exception& E) {
      // Once a stop is asked, the interrupt makes the libraries' reads and writes fail at
      // once ("Immediate exit requested"): what fails then is the stop's doing, and the
      // task ends stopped, not failed.
      if (!FBroken) throw;
      Log(llInfo, String("Stopped: ") + E.what());
    }
  });
  Guarded([this] {
    std::lock_guard<TCriticalSection> L(CodecLock());
    CloseEncoderList(FEncoderList);
  });
  Guarded([this] {
    std::lock_guard<TCriticalSection> L(CodecLock());
    CloseDecoderList(FDecoderList);
  });
  Guarded([this] { FreeState(); });
  // Last: the owner may free the engine from OnTerminate.
  Guarded([this] { DoTerminate(); });
}

void TCustomFFmpeg::DoTerminate() {
  bool Expected = false;
  // DoConvert and the notifier thread can both arrive here, and the exchange lets one of them
  // through. The flag stays set until ResetState.
  if (!FTerminated.compare_exchange_strong(Expected, true)) return;  // once per task
  // Cleared before the callback, so the handler already sees the engine as idle. Nothing of the
  // engine is touched after the callback, which may have freed it.
  FConverting = false;
  if (OnTerminate) OnTerminate(this);
}

void TCustomFFmpeg::WaitWhilePaused() {
  while (FPaused && !FBroken) FPauseGate.WaitFor(INFINITE);
}

// Raises FBroken first, so any later check sees the stop, then wakes the worker if it is paused
// and optionally waits for its end.
void TCustomFFmpeg::Stop(bool AWaitForStop) {
  FBroken = true;
  TConvertThread* Worker;
  {
    std::lock_guard<std::mutex> L(FRunLock);
    Worker = FThread.get();
  }
  if (!Worker) {
    FLastRead = 0;  // the next read-timeout check cancels a blocking open
    return;
  }
  // A worker that never ran would never signal its event. Starting it lets DoConvert run through
  // with FBroken set and report the end.
  if (!Worker->Started()) Worker->Start();
  // The flag drops before the gate opens, so a worker woken in WaitWhilePaused does not find
  // itself still paused.
  FPaused = false;
  FPauseGate.SetEvent();
  // Called from the worker itself, for instance in OnTerminate, the wait would be for its own end.
  if (AWaitForStop && Worker->ThreadID() != GetCurrentThreadId())
    WaitServingMainThread(*FStopEvent, INFINITE, StopWaitStepMs);
}

// Makes OnTerminate arrive even if no conversion is running: a running one is stopped, otherwise a
// notifier thread calls DoTerminate. After a task has already terminated, no new notifier is made.
void TCustomFFmpeg::StopOrTerminate(bool AWaitForStop) {
  if (FConverting) {
    Stop(AWaitForStop);
    return;
  }
  TDoTerminateThread* Notifier = nullptr;
  {
    std::lock_guard<std::mutex> L(FRunLock);
    // Checked again under the lock, since StartConvert may have set it after the first test. The
    // stop then happens below, outside the lock, because Stop takes FRunLock itself.
    if (FConverting) {
      // Started meanwhile.
    } else if (FTermThread) {
      // A repeated call waits for the notifier already made instead of creating another.
      Notifier = FTermThread.get();
    } else if (!FTerminated) {
      FTermEvent->ResetEvent();
      FTermThread.reset(TDoTerminateThread::Create(this));
      Notifier = FTermThread.get();
      Notifier->Start();
    }
  }
  if (FConverting && !Notifier) {
    Stop(AWaitForStop);
    return;
  }
  if (AWaitForStop && Notifier && Notifier->ThreadID() != GetCurrentThreadId())
    WaitServingMainThread(*FTermEvent, INFINITE, StopWaitStepMs);
}

void TCustomFFmpeg::Pause() {
  std::lock_guard<std::mutex> L(FRunLock);
  // Needs a worker that has not finished, so a conversion running on the caller's own thread is
  // not paused.
  if (!FThread || FThread->Finished() || FPaused) return;
  FPaused = true;
  FPauseGate.ResetEvent();
}

void TCustomFFmpeg::Resume() {
  if (!FPaused) return;
  FPaused = false;
  FPauseGate.SetEvent();
}

// FReadTimeout is in milliseconds and the clock in microseconds. With a timeout of 3000 and a last
// read at 2,000,000, it returns true once Now() exceeds 5,000,000. A timeout of zero or less
// switches off the whole check, including the cancel through FLastRead.
bool TCustomFFmpeg::ReadTimeoutCheck(TObject* Sender) {
  auto* Self = dynamic_cast<TCustomFFmpeg*>(Sender);
  if (!Self || Self->FReadTimeout <= 0) return false;
  const Int64 Last = Self->FLastRead;
  // INT64_MAX switches the timing off, and 0 is the cancel mark that Stop leaves when there is no
  // worker.
  if (Last == INT64_MAX) return false;
  if (Last == 0) {
    Self->Log(llInfo, "connecting/reading/writing canceled");
    return true;
  }
  if (Self->Now() - Last > Int64{Self->FReadTimeout} * 1000) {
    Self->Log(llInfo, "connecting/reading/writing timeout");
    return true;
  }
  return false;
}

// A null sender or one of another class counts as not broken.
bool TCustomFFmpeg::BrokenCheck(TObject* Sender) {
  auto* Self = dynamic_cast<TCustomFFmpeg*>(Sender);
  return Self && Self->FBroken;
}

}  // namespace vantrel::media

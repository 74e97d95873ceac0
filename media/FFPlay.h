// The player: plays one media file into a window of the application with its own copy
// of SDL 1.2. A state record per open file, a demuxing thread feeding one packet queue
// per stream kind, decoders opened per stream (the stream components), audio decoded on
// demand in SDL's audio callback, and the host window shared with SDL by subclassing.
#pragma once

#include <algorithm>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <vector>

#include "media/FFAlignedBuffer.h"
#include "media/FFBaseComponent.h"
#include "media/FFDecode.h"
#include "media/FFLog.h"
#include "media/FFPlay_OverlayPaint.h"
#include "media/FFUpright.h"
#include "media/FFUtils.h"
#include "media/LandingCount.h"
#include "platform/rtl/SyncObjs.h"
#include "platform/rtl/Threads.h"
#include "platform/win/WinTypes.h"
#include "platform/win/WndProc.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVInputFormat;
struct AVPacket;
struct AVStream;
struct AVSubtitle;
struct AVSubtitleRect;
struct RDFTContext;
struct SwrContext;
struct SwsContext;
struct SDL_Overlay;
struct SDL_Surface;

namespace vantrel::media {

class TSDLLoader;
struct TPacketDeleter;
using TPacketPtr = std::unique_ptr<AVPacket, TPacketDeleter>;
class TPlayerLanding;
struct TLandingStreams;
struct TLandedPacket;
struct TReadLanding;
struct TLanded;
class TLandingJudge;
using TLandingJudgeFactory = std::function<std::unique_ptr<TLandingJudge>(Int64 ATarget)>;

enum TPlayState { psPlay, psPause, psResume, psStep, psStop, psEnd };
enum TAudioDriver { adDefault, adDirectSound, adWaveOut };
enum TVideoDriver { vdDefault, vdDirectDraw, vdGDI };
enum TRepeatType { rtNone, rtStop, rtLoop };
enum TShowAudio { saNone, saWave, saRDFT };
enum Tav_sync_type { AV_SYNC_AUDIO_MASTER, AV_SYNC_VIDEO_MASTER, AV_SYNC_EXTERNAL_CLOCK };
using TAudioVolume = Integer;  // 0..128, 128 = unchanged level

class TCustomPlayer;

// Sizes of the state record.
inline constexpr Integer AudioBufferSize = 288000;      // one decoded frame, grown when larger
inline constexpr Integer SampleArraySize = 131072;      // recent output samples
inline constexpr Integer PictureQueueSize = 2;
inline constexpr Integer SubPictureQueueSize = 4;
inline constexpr Integer PacketNodeSize = 72;           // accounted per queued packet
inline constexpr Integer SilenceBlockSize = 1024;
// A picture counts as due when the clock is this close short of its time (seconds): times
// rounded to a stream's ticks and the clock's microseconds differ by that much.
inline constexpr double PictureDueSlack = 0.0005;

// What a flush mark tells its consumer: the seek it comes from (0: none, the opening's
// or a stream switch's) and that seek's target in microseconds of the file's clock
// (NoPTSValue: none, a byte seek).
struct TSeekMark {
  Int64 Serial = 0;
  Int64 Target = NoPTSValue;
};

// One stream kind's packets from the demuxing thread to its consumer. A node owns its
// packet; the flush mark travels as a flag of its node, with the seek it belongs to.
class TPacketQueue {
 public:
  TPacketQueue() = default;
  ~TPacketQueue() { End(); }
  TPacketQueue(const TPacketQueue&) = delete;
  TPacketQueue& operator=(const TPacketQueue&) = delete;

  // Empty and not aborted.
  void Init();
  // Takes APacket's reference (APacket is left blank); 0, -1 when it cannot be kept.
  Integer Put(AVPacket* APacket);
  // Queues the flush mark of AMark's seek.
  Integer PutFlush(const TSeekMark& AMark = {});
  // 1 with the next packet moved into APacket (AFlush: it is the flush mark, whose seek
  // goes to AMark when given), 0 when empty and not blocking, -1 once aborted.
  Integer Get(AVPacket* APacket, bool& AFlush, bool ABlock, TSeekMark* AMark = nullptr);
  void Flush();
  void Abort();
  void End() { Flush(); }

  Integer nb_packets() const;
  Integer size() const;
  bool Aborted() const { return abort_request.load(); }
  // A consumer waits in Get for a packet: it took all there were and needs the next one.
  // An empty queue alone does not tell that: its consumer may still be at work on the last
  // packet it took.
  bool ConsumerWaits() const { return FConsumerWaits.load(); }
  // Set when a packet taken leaves the queue empty (the producer waits on it for room),
  // and when a consumer starts to wait for one; set before the queue is used.
  void SetTakenWake(TEvent* AWake) { FTakenWake = AWake; }

 private:
  struct TNode {
    AVPacket* Pkt;
    bool Flush;
    TSeekMark Mark;
  };
  mutable std::mutex mutex;
  std::condition_variable cond;
  // In order, taken from the front: its memory follows the packets it holds.
  std::deque<TNode> FNodes;
  Integer FSize = 0;
  std::atomic<bool> abort_request{false};
  std::atomic<bool> FConsumerWaits{false};
  TEvent* FTakenWake = nullptr;
};

// One slot of the picture queue.
struct TVideoPicture {
  double pts = 0;
  // The first picture of a seek or an opening at T starts the clock at T (its own time for
  // an opening at the start) unless the sound started it already.
  std::optional<double> clock_from;
  double duration = 0;  // how long it lasts as the file gives it (seconds)
  double due_clock = 0;
  Int64 pos = -1;
  ::SDL_Overlay* bmp = nullptr;
  Integer width = 0, height = 0;
  Integer allocated = 0;
  AVFrame* frame = nullptr;  // the filtered picture (a reference), kept until the slot is reused
  bool flipped = false;      // shown upside down
  TPictureColour colour;     // the tags the overlay's picture is read by
  Int64 sub_blended = 0;     // the subtitle blended into the overlay, 0: none
  // Queued for a paused player to show (the opening picture, a seek's, a step's); a
  // picture played on to waits while the player is paused.
  bool shows_paused = false;
  Int64 serial = 0;  // the seek the picture comes from
};

// The decoder a seek's landing judged the pictures with, handed to the video thread at
// that seek's flush mark with the picture it showed first: what it decoded is not decoded
// again.
struct TVideoHandover {
  TVideoHandover() = default;
  ~TVideoHandover();
  TVideoHandover(const TVideoHandover&) = delete;
  TVideoHandover& operator=(const TVideoHandover&) = delete;
  Int64 Serial = 0;  // the seek
  AVCodecContext* Decoder = nullptr;
  AVFrame* Shown = nullptr;
};

// One slot of the subtitle queue: a decoded bitmap subtitle, its palette in YUV.
struct TSubPicture {
  double pts = 0;
  AVSubtitle* sub = nullptr;  // the decoded subtitle, owned by the state
  Int64 serial = 0;           // tells the subtitles apart
};

// One open file of a player.
struct TVideoState {
  TVideoState();
  ~TVideoState();
  TVideoState(const TVideoState&) = delete;
  TVideoState& operator=(const TVideoState&) = delete;
  // Whether a sound stream is open, for threads other than the one opening or closing it.
  bool HasAudio() const {
    std::lock_guard<std::mutex> L(audio_lock);
    return audio_st != nullptr;
  }
  // Ends the waits of the demuxing, video, subtitle and refresh threads: what they wait
  // for (a seek, a pause, a step, the end) may have changed.
  void WakeThreads();

  // Each thread that waits for work waits on its own wake-up, with a short time-out
  // only for what nothing signals (the input growing, the clock reaching a picture).
  TEvent read_wake{false, false};     // also set when a consumer empties a queue
  TEvent video_wake{false, false};
  TEvent subtitle_wake{false, false};
  TEvent refresh_wake{false, false};  // also set when a picture is queued

  TFFAlignedVector<uint8_t> audio_buf1;  // silence and the converted frame
  TFFAlignedVector<uint8_t> audio_buf2;  // the resampler writes here
  TOwned<TThread> parse_tid;
  const AVInputFormat* iformat = nullptr;
  std::atomic<Integer> abort_request{0};
  std::atomic<Integer> paused{0};
  Integer last_paused = 0;
  // The seek request waiting for the demuxing thread: asked again before that thread
  // took it, it takes the new target (the last seek asked for wins). Under seek_lock.
  std::mutex seek_lock;
  std::atomic<Integer> seek_req{0};
  Integer seek_flags = 0;
  Int64 seek_pos = 0;
  Int64 seek_rel = 0;
  Int64 seek_serial = 0;  // the request's number (the player counts the seeks asked for)
  Integer read_pause_return = 0;
  AVFormatContext* ic = nullptr;
  Integer audio_stream = -1;
  Tav_sync_type av_sync_type = AV_SYNC_AUDIO_MASTER;
  double external_clock = 0;
  Int64 external_clock_time = 0;
  // The audio thread's position, and the sample record of the sound display, as other
  // threads read them (written by the audio thread under it).
  mutable std::mutex audio_lock;
  double audio_clock = 0;
  double audio_diff_cum = 0;
  double audio_diff_avg_coef = 0;
  double audio_diff_threshold = 0;
  Integer audio_diff_avg_count = 0;
  // Where the sound decoded so far ends (seconds, under audio_lock); 0: none decoded.
  double audio_end = 0;
  // audio_clock counts on from a block decoded since the last seek's mark, the last one
  // timed audio_block_time by the file (seconds; audio thread).
  bool audio_clock_runs = false;
  double audio_block_time = 0;
  // Where the sound read so far ends while none plays (no sound device; seconds, under
  // audio_lock; 0: none read): still the longest stream's end where it outlasts the pictures.
  double unheard_sound_end = 0;
  // The decoded sound in audio_buf starts later than the clock stands (the sound starts
  // late, or pauses): silence plays until the clock reaches audio_wait_pts (audio thread).
  bool audio_waiting = false;
  double audio_wait_pts = 0;
  bool audio_silent = true;  // the device got silence last: the sound did not play (audio thread)
  // The seek whose flush mark the sound decoder took last (audio thread).
  std::atomic<Int64> audio_serial{0};
  AVStream* audio_st = nullptr;
  AVCodecContext* audio_ctx = nullptr;
  TPacketQueue audioq;
  Integer audio_hw_buf_size = 0;
  uint8_t* audio_buf = nullptr;
  Cardinal audio_buf_size = 0;
  Integer audio_buf_index = 0;
  AVPacket* audio_pkt = nullptr;
  AVFrame* audio_frame = nullptr;
  bool audio_need_packet = true;  // the decoder has given all it had
  SwrContext* reformat_ctx = nullptr;
  // What the converter was made for.
  Integer audio_src_fmt = -1;
  Integer audio_src_rate = 0;
  Int64 audio_src_layout = 0;
  Integer audio_src_channels = 0;
  // The device.
  Integer audio_tgt_channels = 0;
  Integer audio_tgt_freq = 0;
  std::atomic<Integer> show_audio{0};  // the display mode, switched while sound plays
  std::vector<int16_t> sample_array;
  Integer sample_array_index = 0;
  Integer last_i_start = 0;
  Integer xpos = 0;
  Integer subtitle_stream = -1;
  AVStream* subtitle_st = nullptr;
  AVCodecContext* subtitle_ctx = nullptr;
  TPacketQueue subtitleq;
  // The clock: video_current_pts, and video_current_pts_drift while it runs (the system
  // clock, set from the sound while sound plays), change under it; frame_timer (the video
  // thread's schedule) too. A seek sets it to its target, standing until the sound or its
  // first picture starts it (clock_started).
  mutable std::mutex clock_lock;
  double frame_timer = 0;
  double frame_last_pts = 0;
  double frame_last_delay = 0;
  bool clock_started = false;
  // Where the pictures shown so far end (seconds): the last one's time plus its duration.
  double video_last_end = 0;
  double video_clock = 0;
  Integer video_stream = -1;
  AVStream* video_st = nullptr;
  AVCodecContext* video_ctx = nullptr;
  TPacketQueue videoq;
  TLandingCount landing_count;  // the read thread's: the times counted since the input was moved
  double video_current_pts = 0;
  double video_current_pts_drift = 0;
  // The clock runs from ATime as of ANowSec (the system clock, seconds). Holding clock_lock.
  void RunClockFrom(double ATime, double ANowSec) {
    video_current_pts = ATime;
    video_current_pts_drift = ATime - ANowSec;
    if (video_current_pts_drift == 0) video_current_pts_drift = 1e-9;  // 0 stands for "not running"
    clock_started = true;
  }
  Int64 video_current_pos = -1;
  double pause_started = 0;      // wall clock (seconds) when the pause began
  bool video_shown = false;      // a picture has been on screen
  double video_shown_pts = 0;    // the time of the picture on screen (seconds)
  double video_shown_end = 0;    // and where it ends, as the file gives its duration
  Integer video_shown_serial = 0;  // the seek (or opening) it was shown for
  // The last picture the display went past, on screen or dropped as too late: the time it
  // begins and ends (seconds), once there is one.
  std::optional<std::pair<double, double>> video_passed;
  String filename;
  String open_failure;  // why a stream of the file did not open, for the open's error
  Integer width = 0, height = 0, xleft = 0, ytop = 0;
  TCustomPlayer* Owner = nullptr;
  std::atomic<Integer> Opened{0};
  TEvent OpenedChanged{true, false};
  Int64 StartTime = 0;
  Int64 Duration = -1;
  Int64 KnownDuration = NoPTSValue;  // the length the caller found, for a file stating none
  Int64 AudioDuration = -1;
  Integer IsImage2 = 0;
  Integer IsDevice = 0;
  std::atomic<Integer> IOEOFLog{0};
  Integer IOERRLog = 0;
  std::atomic<Integer> EventEOF{0};
  std::atomic<Integer> ReachEOF{0};
  std::atomic<Integer> Reading{0};
  // Opened paused: 1 until its first picture is queued (the one shown), 2 until the
  // second is (it waits for a resume), then 0 with the pause reported.
  std::atomic<Integer> open_paused{0};
  // A seek was asked while paused: decoding goes on until its first picture.
  std::atomic<Integer> seek_paused{0};
  // The seek whose picture is still to come (its number; 0: none): the pictures go on
  // also through a pause that began after the seek was asked (a step's). A number, so
  // that the picture of an earlier seek never ends the wait of a later one.
  std::atomic<Int64> seek_awaited{0};
  std::atomic<Integer> seek_done{0};
  std::atomic<Integer> seek_flushed{0};
  // The time (microseconds of the file's clock) the last seek carried out went to: its
  // key frame and what follows up to the time are decoded and dropped. NoPTSValue: none
  // (a byte seek). Each consumer takes its seek's target from the flush mark; this one is
  // for the marks of a stream opened later.
  std::atomic<Int64> seek_target{NoPTSValue};
  std::atomic<Int64> seek_serial_done{0};  // the number of the last seek carried out
  Int64 video_serial = 0;        // video thread: the seek its pictures come from
  Integer video_since_flush = 0;  // video thread: pictures queued since the last flush
  std::atomic<bool> video_ended{false};  // the video thread has ended: no picture comes
  // The decoder a seek's landing hands to the video thread (read thread -> video thread).
  std::mutex handover_lock;
  std::unique_ptr<TVideoHandover> video_handover;
  AVFrame* video_handed = nullptr;  // video thread: the handed decoder's first picture, not taken yet
  // Video thread: the decoder was drained at a seek into a pause of the pictures; the
  // pictures after the pause are decoded from their next key picture.
  bool video_await_key = false;
  bool video_pause_draining = false;  // giving what it holds for such a seek
  // Video thread: a picture came out before one decoded ahead of it (a B picture): a
  // picture the decoder holds back at a pause of the pictures may show only after pictures
  // that follow the pause.
  bool video_reordered = false;
  // Video thread: a picture came out with a presentation time of its own. One the decoder
  // then gives without any (drained at a pause of the pictures) takes its time from the
  // picture packet after it, which was not read: a program stream's picture that begins in
  // the stream packet of the picture before has no time of its own, and the decoder gives it
  // the next packet's decoding time.
  bool video_timed = false;
  // Video thread: the time (stream ticks) the next picture takes where the decoder gives it
  // none: the last picture's time plus its length.
  std::optional<Int64> video_predicted_ticks;
  bool video_skipping = false;  // video thread: pictures before video_skip_to are dropped
  // Video thread: the latest time of a picture not past video_skip_to sent to the decoder.
  std::optional<double> video_sent_latest;
  double video_skip_to = 0;
  Int64 video_skip_ticks = 0;  // the same in the stream's ticks, rounded down
  // Video thread: the time the first picture after the last flush starts the clock at
  // (its seek's target), nullopt: its own.
  std::optional<double> video_flush_target;
  AVFrame* video_held = nullptr;  // the last picture dropped, shown when the input ends first
  double video_held_pts = 0;
  AVFrame* video_pending = nullptr;  // decoded past the target, shown after the held one
  double video_pending_pts = 0;
  // Asked for the time of the picture after the one on screen (NextPictureTime): a paused
  // video thread decodes that picture ahead as the pending one, shown next, tells its time
  // (seconds of the stream, under pictq_mutex; none told since the last flush: nullopt)
  // and clears the request.
  std::atomic<bool> peek_wanted{false};
  std::optional<double> peeked_pts;
  bool video_peeking = false;  // video thread: decoding the picture asked for, which is never skipped
  bool audio_skipping = false;  // audio thread: sound before audio_skip_to is dropped
  double audio_skip_to = 0;
  double frame_delay = 0;
  // The decoder's rate is compared with the container's once its first picture told it.
  bool frame_rate_pending = false;
  // Frame skipping: a share of 1 / skip_frames of the decoded pictures goes on to be
  // shown (1 = all); late pictures raise it, a full picture queue lowers it.
  std::atomic<float> skip_frames{1.0f};
  float skip_frames_index = 0.0f;
  // Pictures (video thread -> event loop).
  TOwned<TThread> video_tid;
  TOwned<TThread> refresh_tid;
  TVideoPicture pictq[PictureQueueSize];
  Integer pictq_size = 0, pictq_rindex = 0, pictq_windex = 0;
  Integer pictq_shown = -1;  // the slot shown last
  std::mutex pictq_mutex;
  std::condition_variable pictq_cond;
  std::atomic<Integer> refresh{0};
  TPtsCorrectionContext pts_ctx;
  bool video_draining = false;
  // The input's end reached the screen's queue: the decoder and the filters gave their last
  // pictures (or the picture thread ended).
  std::atomic<bool> video_drained{false};
  std::atomic<Integer> step{0};
  AVFrame* shown_frame = nullptr;  // the picture shown last (a reference)
  bool shown_flipped = false;
  std::mutex route_lock;  // packet routing against stream switching
  std::unique_ptr<TVideoFilterChain> filters;  // video thread only
  Integer filter_in_w = 0, filter_in_h = 0, filter_in_fmt = -1;
  std::atomic<Integer> out_w{0}, out_h{0};  // the chain's output size
  TUprightTurn upright;  // how the video stream's pictures are turned to be seen as shot
  double shown_pts = 0;
  // Subtitles (subtitle thread -> event loop).
  TOwned<TThread> subtitle_tid;
  TSubPicture subpq[SubPictureQueueSize];
  Integer subpq_size = 0, subpq_rindex = 0, subpq_windex = 0;
  std::mutex subpq_mutex;
  std::condition_variable subpq_cond;
  std::atomic<Integer> subtitle_stream_changed{0};
  Int64 sub_serial = 0;
  // The spectrum display.
  ::RDFTContext* rdft = nullptr;
  Integer rdft_bits = 0;
  TFFAlignedVector<float> rdft_data;  // av_rdft_calc works in place
};

// The empty packet on the picture queue that tells the video thread that the pictures of
// a seek end before its target: the last one before it stands for it.
void MakePicturesPauseMark(AVPacket* APacket, Integer AStreamIndex);
bool IsPicturesPauseMark(const AVPacket* APacket);

// Blends one palettised subtitle rectangle (palette already A, Y, U, V) into a YUV 4:2:0
// picture of AImageW x AImageH; a rectangle reaching outside is moved inside.
void BlendSubtitleRect(const AVPicture& ADst, const AVSubtitleRect& ARect, Integer AImageW, Integer AImageH);
// The byte position ADelta seconds from AHere in a file of ABitRate bits a second
// (0: unknown, 180000 bytes a second assumed); never before the file's first byte.
Int64 RelativeByteSeekTarget(Int64 AHere, double ADelta, Int64 ABitRate);
// A palette entry 0xAARRGGBB as 0xAAYYUUVV (studio range).
uint32_t SubtitleColorToYUV(uint32_t AARGB);
// Frees the state's queued subtitles and their slots.
void FreeSubtitleQueue(TVideoState& AState);

using TPositionEvent = std::function<void(TObject* Sender, Int64 APTS)>;
using TPlayStateEvent = std::function<void(TObject* Sender, TPlayState APlayState)>;
using TFileOpenEvent = std::function<void(TObject* Sender, Int64 ADuration, Integer AFrameWidth,
                                          Integer AFrameHeight, Integer& AScreenWidth, Integer& AScreenHeight)>;

// Position and state changes waiting for delivery: consecutive events of one kind
// merge into the newest; a full ring drops its oldest.
class TPlayEventRing {
 public:
  enum TKind { ekNone, ekPosition, ekState, ekEnd };
  struct TItem {
    Integer kind = ekNone;
    Int64 value = 0;
    Int64 seeks = 0;  // a position: the seeks asked for, all landed, when it was taken
  };
  static constexpr Integer Slots = 10;
  void Push(const TItem& AItem);
  TItem Pop();
  void Clear();
  TEvent& Event() { return FEvent; }

 private:
  std::mutex FLock;
  TEvent FEvent{true, false};
  Integer FHeader = 0, FTailer = 0;
  TItem FEvents[Slots];
};

// Holds a player's data lock for a public operation. The main thread serves the calls
// queued for it while it waits: the thread holding the lock may be waiting for one.
class TPlayerDataGuard {
 public:
  explicit TPlayerDataGuard(TMutexTimed& ALock);
  ~TPlayerDataGuard() { FLock.Release(); }
  TPlayerDataGuard(const TPlayerDataGuard&) = delete;
  TPlayerDataGuard& operator=(const TPlayerDataGuard&) = delete;

 private:
  TMutexTimed& FLock;
};

class TCustomPlayer : public TFFBaseComponent {
  VANTREL_CLASS(TCustomPlayer)

  // The player's hooks differ from the encoder's of the same names, so they live here.
  using TVideoHookEvent = std::function<void(TObject* Sender, TBitmap* ABitmap, Int64 APTS, bool& AUpdate)>;
  using TAudioHookEvent = std::function<void(TObject* Sender, Int64 APTS, uint8_t* ASample,
                                             Integer ASize, Integer ASampleRate, Integer AChannels)>;

  explicit TCustomPlayer(TComponent* AOwner);
  ~TCustomPlayer() override;

  // Libraries.
  bool AVLibLoaded() const;
  bool LoadAVLib(const TPathFileName& APath, bool AAutoLoadSDL = false);
  void UnloadAVLib();
  bool SDLLibLoaded() const;
  bool LoadSDLLib(const TPathFileName& APath, const TPathFileName& AFile);
  void UnloadSDLLib();

  const String& LastErrMsg() const { return FLastErrMsg; }
  TFFDecoder* Decoder() const { return FDecoder.get(); }
  // The open file's state; null once it has been closed.
  TVideoState* VideoState() const { return OpenState(); }

  // Options read at the next Open (and by the running components where said).
  TAudioDriver AudioDriver() const { return FAudioDriver; }
  void SetAudioDriver(TAudioDriver Value) { FAudioDriver = Value; }
  TVideoDriver VideoDriver() const { return FVideoDriver; }
  void SetVideoDriver(TVideoDriver Value) { FVideoDriver = Value; }
  TAudioVolume AudioVolume() const { return FAudioVolume.load(); }
  void SetAudioVolume(TAudioVolume Value) { FAudioVolume.store(std::clamp<Integer>(Value, 0, 128)); }
  bool Mute() const { return FMute.load(); }
  void SetMute(bool Value) { FMute.store(Value); }
  bool AudioHook() const { return FAudioHook.load(); }
  void SetAudioHook(bool Value) { FAudioHook.store(Value); }
  bool DisableAudio() const { return FDisableAudio; }
  void SetDisableAudio(bool Value) { FDisableAudio = Value; }
  bool DisableVideo() const { return FDisableVideo; }
  void SetDisableVideo(bool Value) { FDisableVideo = Value; }
  bool DisableDisplay() const { return FDisableDisplay; }
  void SetDisableDisplay(bool Value) { FDisableDisplay = Value; }
  Integer FrameWidth() const { return FFrameWidth; }
  void SetFrameWidth(Integer Value) { FFrameWidth = Value; }
  Integer FrameHeight() const { return FFrameHeight; }
  void SetFrameHeight(Integer Value) { FFrameHeight = Value; }
  Integer ScreenWidth() const { return FScreenWidth; }
  void SetScreenWidth(Integer Value) { FScreenWidth = Value; }
  Integer ScreenHeight() const { return FScreenHeight; }
  void SetScreenHeight(Integer Value) { FScreenHeight = Value; }
  bool TriggerEventInMainThread() const { return FTriggerEventInMainThread; }
  void SetTriggerEventInMainThread(bool Value) { FTriggerEventInMainThread = Value; }
  Integer ReadTimeout() const { return FReadTimeout.load(); }
  void SetReadTimeout(Integer Value) { FReadTimeout.store(Value); }
  bool HijackWndProc() const { return FHijackWndProc; }
  void SetHijackWndProc(bool Value) { FHijackWndProc = Value; }
  bool AutoAdjustFrameRate() const { return FAutoAdjustFrameRate; }
  void SetAutoAdjustFrameRate(bool Value) { FAutoAdjustFrameRate = Value; }
  const String& ForceFrameRate() const { return FForceFrameRate; }
  void SetForceFrameRate(const String& Value);
  String ForceFormat() const;
  void SetForceFormat(const String& Value);
  bool CheckIOEOF() const { return FCheckIOEOF; }
  void SetCheckIOEOF(bool Value) { FCheckIOEOF = Value; }
  bool CheckIOERR() const { return FCheckIOERR; }
  void SetCheckIOERR(bool Value) { FCheckIOERR = Value; }
  TShowAudio ShowAudio() const { return FShowAudio; }
  // Read at the next Open of a file without video; switches an open file with sound
  // when the display is on.
  void SetShowAudio(TShowAudio Value);
  // Cycles the open file's audio display: none, wave, spectrum.
  void ToggleAudioDisplay();
  bool Deinterlace() const { return FDeinterlace.load(); }
  void SetDeinterlace(bool Value) { FDeinterlace.store(Value); }
  bool VerticalFlip() const { return FVerticalFlip; }
  void SetVerticalFlip(bool Value) { FVerticalFlip = Value; }
  float AspectRatio() const { return FAspectRatio; }
  // A filter-chain text between the decoder and the display (the next Open).
  const String& VideoFilters() const { return FVideoFilters; }
  void SetVideoFilters(const String& Value) { FVideoFilters = Value; }
  // A changed value redraws an open file's picture.
  void SetAspectRatio(float Value);
  // The streams played, -1 when none or no file is open; writing switches streams.
  Integer VideoStreamIndex() const;
  Integer AudioStreamIndex() const;
  Integer SubtitleStreamIndex() const;
  void SetVideoStreamIndex(Integer Value);
  void SetAudioStreamIndex(Integer Value);
  void SetSubtitleStreamIndex(Integer Value);
  // Closes the current stream of the kind (FFmpeg's media type) and opens AIndex; false
  // with LastErrMsg.
  bool SwitchStream(Integer AMediaType, Integer AIndex);
  const String& FileName() const { return FFileName; }
  HWND ScreenHandle() const { return FScreenHandle; }
  Int64 CurrentPTS() const { return FCurrentPTS.load(); }
  // From a seek request until the picture at its target is on screen (or the seek
  // ended without one: no video, a failed seek, the input's end, the file closed).
  bool Seeking() const { return FSeekShown.load() < FSeekAsked.load(); }
  TPlayState PlayState() const { return FPlayState.load(); }
  Tav_sync_type av_sync_type() const { return Fav_sync_type; }
  void set_av_sync_type(Tav_sync_type Value) { Fav_sync_type = Value; }
  Integer wanted_video_stream = -1;
  Integer wanted_audio_stream = -1;
  Integer wanted_subtitle_stream = -1;
  Integer seek_by_bytes = -1;
  Int64 start_time = NoPTSValue;
  Int64 PlayTime = NoPTSValue;
  TRepeatType RepeatType = rtStop;
  Integer workaround_bugs = 1;
  Integer debug_mv = 0;  // kept for the option set; today's decoders ignore it
  bool fast = false;
  bool genpts = false;
  Integer lowres = 0;
  Integer idct_algo = 0;
  Integer error_recognition = 1;
  Integer error_concealment = 3;
  Integer decoder_reorder_pts = -1;
  Integer framedrop = 0;
  Integer rdftspeed = 20;
  // The surface takes the display's size (read at Open) instead of the screen size.
  bool is_full_screen = false;

  TAudioHookEvent OnAudioHook;
  TPositionEvent OnPosition;
  TVideoHookEvent OnVideoHook;
  bool VideoHook() const { return FVideoHook.load(); }
  void SetVideoHook(bool Value) { FVideoHook.store(Value); }
  Integer VideoHookBitsPixel() const { return FHookConv->BitsPixel(); }
  void SetVideoHookBitsPixel(Integer Value) {
    FHookConv->SetBitsPixel(Value);
    FFrameConv->SetBitsPixel(Value);
  }
  // The picture shown last as a bitmap owned by the player (0 x 0 and APTS -1 without
  // one); APTS in microseconds from the start.
  TBitmap* CurrentFrame();
  TBitmap* CurrentFrame(Int64& APTS);
  // The time of the picture after the one on screen of a paused player, in microseconds
  // from the start as the positions are: a picture waiting for the resume, or one decoded
  // ahead (it is the next one shown). True with APTS that time, or -1 when none follows
  // (the input ends with the picture on screen); false when it cannot be told (no file or
  // picture, playing, or it did not come within a few seconds). Serves the main thread
  // while it waits.
  bool NextPictureTime(Int64& APTS);
  // The shape (width / height) the picture shown last is drawn in on screen; 0 without one.
  double ShownAspect();
  // The picture shown last scaled into ABitmap at AWidth x AHeight; false, the bitmap left
  // as it was, without one.
  bool DrawShownPicture(TBitmap& ABitmap, Integer AWidth, Integer AHeight);
  TPlayStateEvent OnState;
  TFileOpenEvent OnFileOpen;

  // Plays AFileName into the host window (0: none); false with LastErrMsg. A file whose
  // container states no length takes AKnownDuration (microseconds, -1 unknown) when the
  // caller found it already; not given (NoPTSValue), the player looks for it.
  bool Open(const String& AFileName, HWND AScreenHandle, bool APaused = false, Int64 AKnownDuration = NoPTSValue);
  void Pause();
  // Tells SDL that the host window moved or changed size.
  void UpdateScreenPosition();
  // Shows the next picture, then pauses again.
  void StepToNextFrame();
  void Resume();
  void TogglePause();
  bool Paused() const;
  // Seeks to APTS microseconds from the start (bytes with sfByte).
  void Seek(Int64 APTS, TSeekFlags ASeekFlags = {}, bool AWaitForSeekEnd = false);
  template <typename T>
    requires std::is_integral_v<T>
  void Seek(T APTS, TSeekFlags ASeekFlags = {}, bool AWaitForSeekEnd = false) {
    Seek(static_cast<Int64>(APTS), ASeekFlags, AWaitForSeekEnd);
  }
  // Seeks ADelta seconds from the master clock's position (with sfByte: the bytes the
  // file's bit rate gives for them, from the input's position).
  void Seek(double ADelta, TSeekFlags ASeekFlags = {}, bool AWaitForSeekEnd = false);
  Integer ScreenSurfaceWidth() const;
  TBeforeFindStreamInfoEvent OnBeforeFindStreamInfo;

  // The master clock and its parts, in seconds.
  double GetAudioClock(TVideoState* AState) const;
  double GetVideoClock(TVideoState* AState) const;
  double GetExternalClock(TVideoState* AState) const;
  double GetMasterClock(TVideoState* AState) const;
  // Sets the clock to ATime (seconds of the file's clock), standing until the sound or the
  // next picture shown starts it.
  void ResetClock(TVideoState* AState, double ATime);
  // Ends playing; with no file open, cancels an Open that is still opening.
  void Stop(bool AWaitForStop);
  // Pauses or resumes the open file. False when the state open as it began has been freed
  // meanwhile (work it ran on the main thread while waiting stopped the player): the
  // caller's state is gone.
  bool StreamPause();
  // Asks the demuxing thread to seek (microseconds, or bytes with AVSEEK_FLAG_BYTE).
  void StreamSeek(TVideoState* AState, Integer AFlags, bool AWait, Int64 ARel, Int64 APos);
  // Gives the host window its own procedure back: done at once on the GUI thread,
  // queued from another thread.
  void RestoreScreenWndProc();

  // Shifts audio buffers toward the master clock (not under audio master): the new size.
  Integer SynchronizeAudio(TVideoState* AState, uint8_t* ABuffer, Integer ASize, double APTS);
  // A fixed master clock (tests; empty: the real one).
  void SetTestMasterClock(std::function<double()> AClock) { FTestMasterClock = std::move(AClock); }
  // Fills ALen bytes of the device buffer (SDL's audio thread).
  void AudioCallback(TVideoState* AState, uint8_t* AStream, Integer ALen);

 private:
  friend struct TPlayerDetail;
  friend struct TPlayerSurfaceAccess;
  // Opening and closing.
  bool StartSDL(HWND AScreenHandle);
  bool InitSDL(HWND AScreenHandle);
  void QuitSDL();
  bool StreamOpen(const String& AFileName, const AVInputFormat* AFormat, bool APaused,
                  Int64 AKnownDuration = NoPTSValue);
  void StreamClose(TVideoState* AState);
  void CloseAndExit();
  void ResetPlayState();
  void ReadThread(TVideoState* AState);
  Integer ReadThreadOpen(TVideoState* AState);
  void ReadThreadLoop(TVideoState* AState, TReadLanding& ARead);
  void ReadThreadEnd(TVideoState* AState);
  bool HandleSeek(TVideoState* AState, TReadLanding& ARead);
  // The opening's start time lands as a seek does (the video's first flush mark comes with
  // it).
  // The opening's seek to the start time (seek_target): by the times of stream AIndex to
  // ATime (microseconds of the file's clock), else by the demuxer's own choice; false, and
  // logged, when it failed.
  bool SeekToStartTime(TVideoState* AState, Integer AIndex, Int64 ATime);
  void LandOpening(TVideoState* AState, TReadLanding& ARead);
  // Lands the time seek ASerial to APos (microseconds of the file's clock) after its first
  // seek went as ALanding said; false when it was cancelled (another seek was asked for, or
  // the file closes).
  bool Land(TReadLanding& ARead, TPlayerLanding& ALanding, Int64 APos, Int64 ASerial, TLanded& ALanded);
  // Puts the video's flush mark AMark, with the decoder its landing judged with (nil: the
  // video thread's own starts anew); true when it went with it.
  bool PutVideoFlush(TVideoState* AState, const TSeekMark& AMark, std::unique_ptr<TVideoHandover> AHandover);
  // Queues what a landing read (the packets its judge decoded only when the decoder was not
  // handed over) and follows the pictures from there up to APos (nullopt: nothing to follow
  // up to).
  void QueueLanded(TVideoState* AState, TReadLanding& ARead, std::optional<Int64> APos, TLanded& ALanded);
  // The judges of a landing of the video stream.
  TLandingJudgeFactory LandingJudges(TVideoState* AState);
  // The streams a landing for a seek to APos reads (and those the pictures are followed with).
  TLandingStreams LandingStreams(TVideoState* AState, TReadLanding& ARead, Int64 APos);
  // A packet read: followed (where the pictures pause), then queued or dropped.
  void FollowPacket(TVideoState* AState, TReadLanding& ARead, TPacketPtr APacket);
  // The pictures read pause (APicture: the packet after the pause that told it).
  void PicturesPause(TVideoState* AState, TReadLanding& ARead, TPacketPtr APicture);
  // The decoder's options of the player (also the landing's judge's).
  void ConfigureDecoder(AVCodecContext* ACtx, const AVStream* AStream) const;
  // Moves a read packet onto the queue of its stream; one of no stream in play stays.
  void QueuePacket(TVideoState* AState, AVPacket* APacket);
  Integer StreamComponentOpen(TVideoState* AState, Integer AStreamIndex);
  // Sets frame_delay from the forced, the decoder's or the container's frame rate: false
  // (nothing set) while the decoder does not know its rate yet, unless AFinal.
  bool ChooseFrameDelay(TVideoState* AState, bool AFinal);
  void StreamComponentClose(TVideoState* AState, Integer AStreamIndex);
  Integer AudioDecodeFrame(TVideoState* AState, double& APTS);
  bool ConvertAudioFrame(TVideoState* AState, const AVFrame* AFrame, Integer& ASize);
  // Drops the converted sound that lies before the last seek's target: false when the
  // whole frame goes, else true with ASize and the buffer cut to what remains.
  bool SkipAudioBeforeSeekTarget(TVideoState* AState, Integer& ASize);
  void UpdateSampleDisplay(TVideoState* AState, const uint8_t* ABuffer, Integer ASize);
  void DoAudioHook(TVideoState* AState, uint8_t* ABuffer, Integer ASize, double APTS);
  void LogError(const String& AMsg, bool AStore);
  void Log(TLogLevel ALevel, const String& AMsg);
  void SetOpened(TVideoState* AState, Integer AValue);
  // Microseconds of the player's clock.
  Int64 Now() const;
  // Waits for AEvent, serving main-thread calls on the main thread.
  void WaitServing(TEvent& AEvent, Cardinal ATimeoutMs);
  // The host window's subclass.
  LRESULT ScreenWndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
  void PushSDLEvent(Integer AType);
  // A new client size of the host goes to SDL as a resize.
  void NoteHostSize(HWND Wnd);
  void DropQueuedRestore();
  static bool DecodeInterruptCallback(TObject* Sender);
  static bool AbortInterruptCallback(TObject* Sender);

  TOwned<TSDLLoader> FSDL;
  TOwned<TFFDecoder> FDecoder;
  bool FLibLoaded = false;
  String FLastErrMsg;
  TVideoState* FVideoState = nullptr;
  std::atomic<TVideoState*> FVideoStateCB{nullptr};
  std::atomic<Int64> FLastRead{INT64_MAX};
  std::atomic<Integer> FReadTimeout{10000};
  TEvent FSeekEvent{true, true};
  TEvent FPictEvent{true, true};
  // Seeks asked for, and the last one whose picture came on screen (or that ended
  // without one); seeks are numbered for the life of the player.
  std::atomic<Int64> FSeekAsked{0};
  std::atomic<Int64> FSeekShown{0};
  TEvent FSeekShownWake{false, false};
  void NoteSeekShown(Int64 ASerial);
  // A picture of seek ASerial of AState shown, or passed as shown: the seek ends there, with
  // the position read from then on stored with it.
  void NotePictureShown(TVideoState* AState, Int64 ASerial);
  // Waits (serving the main thread) until seek ASerial of AState showed its picture or
  // ended without one, or the file was closed.
  void WaitForSeekShown(TVideoState* AState, Int64 ASerial);
  std::atomic<Int64> FCurrentPTS{-1};
  std::atomic<bool> FStepMode{false};
  std::atomic<TPlayState> FPlayState{psStop};
  std::atomic<Int64> Faudio_callback_time{0};

  TAudioDriver FAudioDriver = adDefault;
  TVideoDriver FVideoDriver = vdDefault;
  std::atomic<Integer> FAudioVolume{128};
  std::atomic<bool> FMute{false};
  std::atomic<bool> FAudioHook{false};
  // Set as destruction begins: the threads raise no event and call no hook from then on.
  // The handlers themselves are cleared only once those threads have ended.
  std::atomic<bool> FEventsDetached{false};
  bool EventsAttached() const { return !FEventsDetached.load(); }
  bool FDisableAudio = false;
  bool FDisableVideo = false;
  bool FDisableDisplay = false;
  Integer FFrameWidth = 0, FFrameHeight = 0, FScreenWidth = 0, FScreenHeight = 0;
  Integer FFullScreenWidth = 0, FFullScreenHeight = 0;  // the display's size at Open
  bool FTriggerEventInMainThread = true;
  bool FHijackWndProc = true;
  bool FAutoAdjustFrameRate = true;
  String FForceFrameRate;
  const AVInputFormat* FForceFormat = nullptr;
  bool FCheckIOEOF = true;
  bool FCheckIOERR = true;
  TShowAudio FShowAudio = saWave;
  bool FVerticalFlip = false;
  std::atomic<bool> FDeinterlace{false};
  float FAspectRatio = 0;
  Tav_sync_type Fav_sync_type = AV_SYNC_AUDIO_MASTER;
  String FFileName;
  String FVideoFilters;

  // The host window.
  HWND FScreenHandle = 0;
  HWND FSubclassed = 0;          // the window our procedure is installed in
  WNDPROC FObjectInstance = nullptr;
  WNDPROC FScreenWndProc = nullptr;  // the host's own procedure
  std::atomic<bool> FRestorePending{false};
  TEvent FRestoreDone{true, true};
  Integer FLastClientW = -1, FLastClientH = -1;
  bool FSDLStarted = false;
  std::function<double()> FTestMasterClock;
  std::atomic<TVideoState*> FOpeningState{nullptr};
  // Pictures, display and the event loop.
  void VideoThread(TVideoState* AState);
  void RefreshThread(TVideoState* AState);
  // 1 with a picture, 0 without one, 2 when a seek's pictures end before its target (its
  // last one before it is the one held), -1 to end.
  Integer GetVideoFrame(TVideoState* AState, AVFrame* AFrame, AVPacket* APacket, double& APTS);
  // True when the picture lies before the last seek's target and was dropped (kept as
  // the held one). The picture at the target ends the dropping: the one in AFrame, or
  // the held one swapped in (APTS its time) when AFrame starts after the target.
  bool SkipBeforeSeekTarget(TVideoState* AState, AVFrame* AFrame, double& APTS);
  void EndSeekSkipping(TVideoState* AState);
  Integer QueuePicture(TVideoState* AState, AVFrame* AFrame, double APTS, Int64 APos);
  // Runs the picture through the filter chain and queues what comes out: 0, -1 to end.
  Integer FilterAndQueue(TVideoState* AState, AVFrame* AFrame, AVFrame* AOut);
  Integer QueueFiltered(TVideoState* AState, AVFrame* AOut);
  Integer FlushFilters(TVideoState* AState, AVFrame* AOut);
  // A filtered picture's time in seconds of the video stream (0 without one).
  double FilteredPictureTime(TVideoState* AState, const AVFrame* AOut);
  // The filter chain for the video's pictures: turned upright first, then the user's filters.
  String VideoFilterChainText(const TVideoState* AState) const;
  // The size of the video's pictures as shown (turned upright), -1 x -1 without video.
  void ShownVideoSize(const TVideoState* AState, Integer& AWidth, Integer& AHeight) const;
  // The shape (width / height) a picture of AWidth x AHeight with AFrame's sample shape is
  // drawn in: the set aspect ratio, the screen's shape when it is below 0.
  double DisplayAspect(const TVideoState* AState, const AVFrame* AFrame, Integer AWidth, Integer AHeight) const;
  double ComputeTargetTime(TVideoState* AState, double APTS);
  // False (with LastErrMsg) when the picture's overlay cannot be made.
  bool AllocPicture(TVideoState* AState);
  void VideoRefresh(TVideoState* AState, bool ADequeue);
  void VideoDisplay(TVideoState* AState);
  Integer VideoOpen(TVideoState* AState, bool AForce);
  void VideoImageDisplay(TVideoState* AState);
  // The wave form or the spectrum of the samples being played.
  void VideoAudioDisplay(TVideoState* AState);
  void DrawSpectrumColumn(TVideoState* AState, Integer AStart, Integer AChannels);
  // Replaces the decoded picture by its deinterlaced copy; false when it could not be
  // made, which switches deinterlacing off.
  bool DeinterlaceFrame(AVFrame* AFrame);
  void SubtitleThread(TVideoState* AState);
  // Drops subtitles whose time is over at the picture about to show (all of them after a
  // stream change): a picture shown late still carries the subtitle of its own time.
  void ExpireSubtitles(TVideoState* AState, double APictureTime);
  void BlendSubtitles(TVideoState* AState, TVideoPicture& APicture);
  std::function<void(double, Int64)> FShowHook;
  std::function<void(const TVideoState&)> FPictureWork;  // tests: runs for each decoded picture kept
  std::function<void(Int64)> FPictureDecoding;  // tests: runs for each picture packet a decoder takes
  std::function<void()> FEventGate;  // tests: runs after each SDL event is taken
  std::function<void(const TVideoState&)> FPauseGate;  // tests: runs in a pause before the data lock
  std::function<void()> FSoundGate;  // tests: runs as the sound device calls, before it is filled
  std::atomic<Integer> FSDLQuits{0};
  std::atomic<bool> FSDLQuitOnMain{false};
  // The clock's position in microseconds from the start (none without a stream timed).
  std::optional<Int64> ClockPosition(TVideoState* AState) const;
  // Where the play time ends (PlayTime from start_time), where it ends playing.
  std::optional<Int64> PartEndPoint() const;
  // CurrentPTS reads the clock's place now, before the next refresh: where a pause stands as
  // soon as it is made (the picture the player shows from then on is the last one at or
  // before it), and where a seek ends as it ends.
  void NotePausePosition(TVideoState* AState);
  void UpdatePosition(TVideoState* AState);
  void ChangeState(TPlayState AState);
  void EventLoop();
  void PlayThreadExecute();
  void EventThreadExecute(TThread* AThread);
  // AWake: the event loop looks at once; without it, at its next look (10 ms at most).
  void PushUserEvent(TVideoState* AState, Integer AType, bool AWake = true);
  // The open file's state, or null when none is open or it has been closed (the play
  // thread closes it; its owner, the thread that opened it, deletes it).
  TVideoState* OpenState() const;
  // Closes the state if still open and deletes it: its owner, once the play thread ended.
  void ReleaseState();
  // How many states ReleaseState deleted: a wait that ran other work finds its state gone.
  std::atomic<Int64> FStatesReleased{0};
  // With the data lock held (ALocked): closes AState, letting the lock go first.
  void CloseUnlocked(TVideoState* AState, std::unique_lock<TMutexTimed>& ALocked);
  // Waits for the play thread's end; true when it closed the file itself instead (the
  // event loop did not answer), leaving SDL and the play thread's end to that thread.
  bool WaitForStop();
  void JoinPlayThread();
  mutable TMutexTimed FDataLock;
  std::mutex FSDLEventLock;  // SDL's start and end against event pushes
  TEvent FEventWake{false, false};  // set after each event pushed to the event loop
  TOwned<TFormatConverter> FFrameConv;
  TOwned<TFormatConverter> FHookConv;
  TOverlayPainter FOverlayPainter;  // the event loop's
  std::atomic<bool> FVideoHook{false};
  // The hook sees ASource (YUV 4:2:0, AWidth x AHeight, colours read by AColour); what it
  // changes goes into the overlay's planes AOverlay, written the same way. True when it did.
  bool DoVideoHook(TVideoState* AState, const AVPicture& ASource, const AVPicture& AOverlay, Integer AWidth,
                   Integer AHeight, double APTS, const TPictureColour& AColour);
  TEvent FStopEvent{true, true};
  TPlayEventRing FPlayEvent;
  TOwned<TThread> FPlayThread;
  TOwned<TThread> FEventThread;
  ::SDL_Surface* Fscreen = nullptr;
  std::atomic<Int64> FLastPTS{NoPTSValue};
  // The play thread and, at the input's end, the video decoder both report positions: one
  // at a time, or both may report nearly the same one.
  std::mutex FPositionLock;
  std::atomic<bool> FQuitPushed{false};
  std::shared_ptr<std::atomic<TCustomPlayer*>> FRestoreToken;
};

// The player as the application places it.
class TDODodeve : public TCustomPlayer {
  VANTREL_CLASS(TDODodeve)

  explicit TDODodeve(TComponent* AOwner) : TCustomPlayer(AOwner) {}
};

// Finds the desktop's icon view: 0 when there is none.
HWND FindDesktopListView();

// The SDL driver names a choice writes into the environment; adDefault/vdDefault give
// the process's own values of SDL_AUDIODRIVER/SDL_VIDEODRIVER when it started with them,
// else the ones that suit the display ("dummy" headless).
String AudioDriverName(TAudioDriver ADriver);
String VideoDriverName(TVideoDriver ADriver);

namespace detail {
// The native id handed to SDL for a host window (0: none, SDL runs without one). By
// default the display's native child window (NativeWindowId) on the X11 display and none
// headless; set, it replaces that and counts as a real display.
using TNativeWindowIdFunc = std::function<unsigned long(HWND)>;
void SetPlayerNativeWindowId(TNativeWindowIdFunc AFunc);
// The player's clock in microseconds (default: FFmpeg's monotonic clock).
void SetPlayerClock(std::function<Int64()> AClock);
// A fixed master clock for SynchronizeAudio tests (empty: the real one).
void SetPlayerMasterClock(TCustomPlayer& APlayer, std::function<double()> AClock);
// What Open runs before and after the file is played: SDL start and opening, and the
// reverse.
bool PlayerOpenStream(TCustomPlayer& APlayer, const String& AFileName, HWND AScreenHandle,
                      bool APaused);
void PlayerCloseStream(TCustomPlayer& APlayer);
// The host window's procedure installed now / the one remembered as the host's own.
WNDPROC PlayerSubclassProc(TCustomPlayer& APlayer);
// The colour of a pixel of the player's SDL surface (false without a surface).
bool PlayerSurfacePixel(TCustomPlayer& APlayer, Integer AX, Integer AY, uint8_t& AR, uint8_t& AG, uint8_t& AB);
// The surface's size (0 x 0 without one).
void PlayerSurfaceSize(TCustomPlayer& APlayer, Integer& AWidth, Integer& AHeight);
// Called on the play thread with each picture's PTS (seconds) and the player's clock
// (microseconds) right after it is shown; empty: none.
void SetPlayerShowHook(TCustomPlayer& APlayer, std::function<void(double APTS, Int64 ANow)> AHook);
// The player's own copy of SDL (tests replace entry points of it to make calls fail).
TSDLLoader* PlayerSDL(TCustomPlayer& APlayer);
// Called with the time (the stream's ticks) of every packet of pictures a decoder of the
// player takes, the landing's judge's or the video thread's (empty: none); set while no
// file plays.
void SetPlayerPictureDecoding(TCustomPlayer& APlayer, std::function<void(Int64 APts)> AHook);
// Called on the video thread, with the state it plays, for every decoded picture that goes
// on to the display, before it is converted (tests: a slow picture step, what the video
// thread sees); empty: none.
void SetPlayerPictureWork(TCustomPlayer& APlayer, std::function<void(const TVideoState&)> AWork);
// Inside the show hook only (the data lock is held there): a surface pixel as RGB and
// the shown overlay's luma and chroma at a picture position.
bool PlayerShownPixel(TCustomPlayer& APlayer, Integer AX, Integer AY, uint8_t& AR, uint8_t& AG, uint8_t& AB);
bool PlayerShownOverlayYUV(TCustomPlayer& APlayer, Integer AX, Integer AY, uint8_t& AY8, uint8_t& AU, uint8_t& AV);
// Fills the surface with black (to see what a repaint draws again).
void PlayerClearSurface(TCustomPlayer& APlayer);
// The display timing steps on a state of the caller's, with the player's clock.
double PlayerComputeTargetTime(TCustomPlayer& APlayer, TVideoState& AState, double APTS);
void PlayerVideoRefresh(TCustomPlayer& APlayer, TVideoState& AState, bool ADequeue);
// StreamPause with AState as the open file's state (the player has none open).
void PlayerStreamPause(TCustomPlayer& APlayer, TVideoState& AState);
// Runs on the play thread after each SDL event is taken, before the data lock (empty:
// none): a test can hold the event loop there.
void SetPlayerEventGate(TCustomPlayer& APlayer, std::function<void()> AGate);
// Runs in a pause (StreamPause) with the open file's state, in the pausing thread, right
// before it takes the data lock (empty: none): a test can hold a pause there.
void SetPlayerPauseGate(TCustomPlayer& APlayer, std::function<void(const TVideoState&)> AGate);
// Runs on the sound device's thread at each of its calls, before it is filled (empty:
// none); set while no file plays: a test can make the device call late.
void SetPlayerSoundGate(TCustomPlayer& APlayer, std::function<void()> AGate);
// How often SDL_Quit ran, and whether the last time was on the main thread.
Integer PlayerSDLQuits(TCustomPlayer& APlayer, bool& ALastOnMainThread);
}  // namespace detail

}  // namespace vantrel::media

// The frame decoder: seeking, decoding video pictures with their times, key-frame
// stepping and pictures as bitmaps. Audio decoding is in FFDecode_Audio.cpp.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <new>

#include "media/AVCodecAPI.h"
#include "media/AVFormatAPI.h"
#include "media/AVUtilAPI.h"
#include "media/FFDecode.h"
#include "media/FFmpeg.h"
#include "media/FFUpright.h"
#include "media/FFLoad.h"
#include "media/FFLog.h"
#include "media/SWResampleAPI.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

namespace vantrel::media {

namespace {

// FFmpeg's text of an error code.
String DecodeErrorText(int ACode) {
  char Buf[128] = {};
  if (ff::av_strerror(ACode, Buf, sizeof Buf) < 0) return Format("Error number %d occurred", {ACode});
  return Buf;
}

constexpr AVRational MicroBase{1, AV_TIME_BASE};
constexpr size_t PicturePadding = 64;
// How long before its time a key picture's packet can come in a stream that reorders its
// pictures: longer than the reordering of any common encoder's settings.
constexpr Int64 KeyReorderReach = AV_TIME_BASE;
String Lower(String S) {
  for (char& C : S) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
  return S;
}

}  // namespace

TFFDecoder::TFFDecoder(TComponent* AOwner)
    : TCustomDecoder(AOwner), FFormatConv(CreateOwned<TFormatConverter>()) {
  TFFDecoder::UpdateStreamCounts();
}

TFFDecoder::~TFFDecoder() {
  // Reached without Free as well: give back what needs the libraries while they are here.
  if (ff::avcodec_free_context) {
    CloseCodec(FCodec, FCodecIndex);
    CloseCodec(FAudioCodec, FAudioCodecIndex);
  }
  FreeResampler();
  if (ff::av_frame_free) ff::av_frame_free(&FFrame);
  if (ff::av_packet_free) ff::av_packet_free(&FPacket);
}

void TFFDecoder::CloseFile() {
  FDecodeIndex = -1;
  FEOF = false;
  ResetFrameInfo();
  FLastPTS = NoPTSValue;
  FLastPos = -1;
  FDesireAudioIndex = -1;
  ResetWaveInfo();
  FreeResampler();
  FRemainsAudioSize = 0;
  if (ff::avcodec_free_context) {
    CloseCodec(FCodec, FCodecIndex);
    CloseCodec(FAudioCodec, FAudioCodecIndex);
  }
  if (ff::av_frame_free) ff::av_frame_free(&FFrame);
  if (ff::av_packet_free) ff::av_packet_free(&FPacket);
  TCustomDecoder::CloseFile();
}

void TFFDecoder::UpdateStreamCounts() {
  TCustomDecoder::UpdateStreamCounts();
  FSeekIndex = FFirstVideoStreamIndex >= 0 ? FFirstVideoStreamIndex : FFirstAudioStreamIndex;
  if (!FFileHandle) {
    FStartTime = -1;
    return;
  }
  FLandingCount.Reset();
  FKeyFrom = NoPTSValue;
  const Int64 Start =
      FSeekIndex >= 0 ? FFileHandle->streams[FSeekIndex]->start_time : FFileHandle->start_time;
  FStartTime = Start == AV_NOPTS_VALUE ? 0 : Start;
}

// ---------------------------------------------------------------------------------------
// Shared checks

bool TFFDecoder::CheckOwnHandle() {
  if (!FFileHandle) {
    LogMessage(AV_LOG_WARNING, "file not loaded.");
    return false;
  }
  if (!FOwnHandle) {
    const String Msg = "file cannot be seeked, handle is readonly.";
    LogMessage(AV_LOG_WARNING, Msg);
    throw Exception(Msg);
  }
  return true;
}

bool TFFDecoder::IsStillImage() const {
  // "image2" and the image-pipe demuxers ("png_pipe", "jpeg_pipe" ...), with which
  // today's libavformat opens a single picture file.
  const String Name = Lower(FormatName());
  return Name == "image2" || Name == "image2pipe" ||
         (Name.size() > 5 && Name.compare(Name.size() - 5, 5, "_pipe") == 0);
}

bool TFFDecoder::CanSeek() {
  if (!CheckOwnHandle()) return false;
  if (IsStillImage()) {
    LogMessage(AV_LOG_INFO, Format("\"%s\" format cannot to be seeked.", {FormatName()}));
    return false;
  }
  return true;
}

Integer TFFDecoder::SelectVideoStream(Integer AStreamIndex) {
  if (!CheckOwnHandle()) return -1;
  Integer Index = AStreamIndex;
  if (Index < 0) {
    Index = FDecodeIndex >= 0 ? FDecodeIndex : FFirstVideoStreamIndex;
    if (Index < 0) {
      LogMessage(AV_LOG_ERROR, "no video stream.");
      return -1;
    }
  }
  if (Index >= FStreamCount) {
    LogMessage(AV_LOG_ERROR, Format("stream index #%d is invalid.", {Index}));
    return -1;
  }
  if (!IsVideoStream(Index)) {
    LogMessage(AV_LOG_ERROR, Format("stream #%d is not video stream.", {Index}));
    return -1;
  }
  if (Index != FDecodeIndex) ResetFrameInfo();
  FDecodeIndex = Index;
  return Index;
}

void TFFDecoder::CloseCodec(AVCodecContext*& ACodec, Integer& ACodecIndex) {
  if (ACodec) {
    TCodecLockGuard Guard;
    ff::avcodec_free_context(&ACodec);
  }
  ACodec = nullptr;
  ACodecIndex = -1;
  if (&ACodec == &FCodec) {
    FVideoDraining = false;
    FVideoPictures = false;
    FVideoDecodeError = 0;
  } else {
    FAudioDraining = FAudioEnded = false;
  }
}

AVCodecContext* TFFDecoder::OpenCodec(AVCodecContext*& ACodec, Integer& ACodecIndex,
                                      Integer AIndex, bool AVideo) {
  AVStream* Stream = FFileHandle->streams[AIndex];
  const AVCodecParameters* Par = Stream->codecpar;
  if (AVideo && (Par->width == 0 || Par->height == 0)) {
    LogMessage(AV_LOG_ERROR, "frame size of codec is invalid.");
    return nullptr;
  }
  if (ACodec && ACodecIndex == AIndex) return ACodec;
  CloseCodec(ACodec, ACodecIndex);
  const AVCodec* Decoder = ff::avcodec_find_decoder(Par->codec_id);
  if (!Decoder) {
    LogMessage(AV_LOG_ERROR, Format("Unsupported codec (id=%d) for input file stream #%d",
                                    {static_cast<Integer>(Par->codec_id), AIndex}));
    return nullptr;
  }
  AVCodecContext* Ctx = ff::avcodec_alloc_context3(Decoder);
  Integer R = Ctx ? ff::avcodec_parameters_to_context(Ctx, Par) : AVERROR(ENOMEM);
  if (R >= 0) {
    Ctx->pkt_timebase = Stream->time_base;
    TCodecLockGuard Guard;
    R = ff::avcodec_open2(Ctx, Decoder, nullptr);
  }
  if (R < 0) {
    if (Ctx) {
      TCodecLockGuard Guard;
      ff::avcodec_free_context(&Ctx);
    }
    LogMessage(AV_LOG_ERROR,
               Format("Error while opening codec for input file stream #%d", {AIndex}));
    return nullptr;
  }
  ACodec = Ctx;
  ACodecIndex = AIndex;
  if (!FFrame) FFrame = ff::av_frame_alloc();
  if (!FPacket) FPacket = ff::av_packet_alloc();
  if (!FFrame || !FPacket) {
    CloseCodec(ACodec, ACodecIndex);
    LogMessage(AV_LOG_ERROR, "Out of memory");
    return nullptr;
  }
  return ACodec;
}

Int64 TFFDecoder::InputPosition() const {
  if (!FFileHandle || !FFileHandle->pb) return -1;
  return ff::avio_seek(FFileHandle->pb, 0, SEEK_CUR);
}

Int64 TFFDecoder::GetPosition() {
  if (!FFileHandle) {
    LogMessage(AV_LOG_WARNING, "file not loaded.");
    return -1;
  }
  if (!FFileHandle->pb) {
    LogMessage(AV_LOG_WARNING, "cannot get position");
    return -1;
  }
  return InputPosition();
}

Int64 TFFDecoder::StreamFrameDuration(Integer AIndex) const {
  const AVStream* Stream = FFileHandle->streams[AIndex];
  const AVRational Rate = Stream->avg_frame_rate.num != 0 && Stream->avg_frame_rate.den != 0
                              ? Stream->avg_frame_rate
                              : Stream->r_frame_rate;
  return FrameDuration(TAVRational{Rate.num, Rate.den});
}

bool TFFDecoder::ReadFailed(Integer AResult) {
  if (AResult == AVERROR(EAGAIN)) {
    LogMessage(AV_LOG_INFO, "no data, please try again.");
    return true;
  }
  if (AResult != AVERROR_EOF && FFileHandle->pb && !ff::avio_feof(FFileHandle->pb)) {
    LogMessage(AV_LOG_INFO, Format("unknown error #%d.", {AResult}));
    return true;
  }
  return false;
}

void TFFDecoder::ResetFrameInfo() {
  if (FPicture.PTS != NoPTSValue) FLastPTS = FPicture.PTS;
  if (FPicture.Position != -1) FLastPos = FPicture.Position;
  FPicture.PixFmt = FPicture.Width = FPicture.Height = FPicture.StreamIndex = -1;
  FPicture.Position = -1;
  FPicture.IsKeyFrame = false;
  FPicture.PictureType = ptUnknown;
  FPicture.PTS = FPicture.OriginalDTS = FPicture.OriginalPTS = NoPTSValue;
  FPicture.Ready = false;
}

// ---------------------------------------------------------------------------------------
// Seeking

Int64 TFFDecoder::SeekTimestamp(Int64 APTS) const {
  Int64 TS = std::max<Int64>(APTS, 0);
  if (FSeekIndex >= 0) TS = ff::av_rescale_q(TS, MicroBase, FFileHandle->streams[FSeekIndex]->time_base);
  // Times are counted from the stream's start, which the demuxer's correction of
  // timestamps that wrap round can put below 0.
  return TS + FStartTime;
}

Integer TFFDecoder::SeekInput(Int64 APTS, Integer AFlags) {
  FLandingCount.Reset();
  const bool Bytes = (AFlags & AVSEEK_FLAG_BYTE) != 0;
  if (APTS > 0) return ff::av_seek_frame(FFileHandle, FSeekIndex, Bytes ? APTS : SeekTimestamp(APTS), AFlags);
  // A stream that starts below 0 is sought at its start: 0 would land past its first pictures.
  const Int64 Start = Bytes ? 0 : std::min<Int64>(FStartTime, 0);
  Integer R = ff::av_seek_frame(FFileHandle, FSeekIndex, Start, AFlags | AVSEEK_FLAG_BACKWARD);
  if (R < 0) R = ff::av_seek_frame(FFileHandle, FSeekIndex, APTS, AFlags & ~AVSEEK_FLAG_BACKWARD);
  return R;
}

bool TFFDecoder::Seek(Int64 APTS, TSeekFlags ASeekFlags) {
  if (!CanSeek()) return false;
  if (FFileHandle->pb)
    LogMessage(AV_LOG_DEBUG, Format("current position %d bytes", {InputPosition()}));
  // Both decoders start afresh; what was decoded before the seek is gone.
  if (FCodec) ff::avcodec_flush_buffers(FCodec);
  if (FAudioCodec) ff::avcodec_flush_buffers(FAudioCodec);
  FVideoDraining = FAudioDraining = FAudioEnded = false;
  FEOF = false;
  ResetFrameInfo();
  ResetWaveInfo();
  FRemainsAudioSize = 0;
  FreeResampler();

  const Integer Flags = SeekFlagsToInt(ASeekFlags);
  const Integer R = SeekInput(APTS, Flags);
  bool Result = R >= 0;
  // A program or transport stream is searched by the times of its stream packets, and the
  // key picture wanted can begin in the stream packet before the one found (the forward
  // landing falls inside it), or come, reordered, before pictures timed earlier (the
  // landing falls after it): the next key picture, or none at all, is taken instead. Once
  // the forward search has found something, the input is sought backward from before the
  // target, and the pictures wait there for the first key picture at or after it.
  FKeyFrom = NoPTSValue;
  if (Result && APTS > 0 && !ASeekFlags.Contains(sfByte) && !ASeekFlags.Contains(sfBackward) &&
      (FFileHandle->iformat->flags & AVFMT_TS_DISCONT) &&
      SeekInput(APTS - KeyReorderReach, Flags | AVSEEK_FLAG_BACKWARD) >= 0)
    FKeyFrom = APTS;
  // Within the stream a seek can land between key pictures: decoding starts at the next
  // one. A backward seek, and one to the start, must show its time: the first picture is
  // judged.
  FLanding.Reset();
  FLandingFlags = Flags;
  FForeseen.clear();
  FForesightFresh = true;
  if (Result) {
    const bool Judged = !ASeekFlags.Contains(sfByte) && (APTS <= 0 || ASeekFlags.Contains(sfBackward));
    FLanding.Start(Judged ? std::max<Int64>(APTS, 0) : NoPTSValue, 0, APTS > 0);
  }
  // The position line only after a seek that worked: it would take the failure's place
  // in LastErrMsg.
  if (Result) {
    if (FFileHandle->pb)
      LogMessage(AV_LOG_DEBUG, Format("seek to position %d bytes", {InputPosition()}));
  } else if (ASeekFlags.Contains(sfByte)) {
    LogMessage(AV_LOG_ERROR, Format("could not seek to position %d bytes", {APTS}));
  } else {
    LogMessage(AV_LOG_ERROR, Format("could not seek to position %0.3f seconds",
                                    {static_cast<double>(APTS) / AV_TIME_BASE}));
  }
  // An input left at its end is at its end whatever the seek answered.
  if (FFileHandle->pb && ff::avio_feof(FFileHandle->pb)) {
    if (Result) LogMessage(AV_LOG_INFO, "stream eof reached.");
    FEOF = true;
    return false;
  }
  return Result;
}

// ---------------------------------------------------------------------------------------
// Decoding

bool TFFDecoder::Decode(Integer AStreamIndex) {
  const Integer Index = SelectVideoStream(AStreamIndex);
  if (Index < 0) return false;
  // A still image is decoded once.
  if (FPicture.Ready && IsStillImage()) return true;
  if (FEOF) {
    LogMessage(AV_LOG_INFO, "stream eof reached.");
    return false;
  }
  AVCodecContext* Codec = OpenCodec(FCodec, FCodecIndex, Index, true);
  if (!Codec) return false;
  const Int64 Pos = InputPosition();
  for (;;) {
    Integer R = ff::avcodec_receive_frame(Codec, FFrame);
    if (R >= 0) {
      if (!LandedLate(true)) break;
      continue;
    }
    if (R == AVERROR_EOF || FVideoDraining) {
      if (LandedLate(false)) continue;
      // The decoder gave its last picture; when it never gave one, why.
      if (!FVideoPictures && FVideoDecodeError < 0)
        LogMessage(AV_LOG_ERROR, Format("no picture of stream #%d could be decoded: %s",
                                        {Index, DecodeErrorText(FVideoDecodeError)}));
      else
        LogMessage(AV_LOG_INFO, "stream eof reached.");
      FEOF = true;
      return false;
    }
    if (R != AVERROR(EAGAIN)) FVideoDecodeError = R;
    // AVERROR(EAGAIN): the decoder wants input; another error: a packet that failed to
    // decode, skipped.
    R = ReadInput(FPacket);
    if (R < 0) {
      if (ReadFailed(R)) return false;
      // End of input: the packets held for the landing's recovery point judge it; then the
      // pictures the decoder still holds come out.
      if (!FForeseen.empty() && SendPicture(Codec, Index, nullptr)) continue;
      ff::avcodec_send_packet(Codec, nullptr);
      FVideoDraining = true;
      continue;
    }
    const TSeekLanding::TPacketVerdict Verdict = JudgePacket(FPacket, Index);
    const bool ForeseenLate =
        FPacket->stream_index == Index && Verdict == TSeekLanding::pvPass && SendPicture(Codec, Index, FPacket);
    ff::av_packet_unref(FPacket);
    if (Verdict == TSeekLanding::pvLate && !ForeseenLate) LandedLate(false);
  }

  // Pictures of a turned stream are stored upright.
  if (AVFrame* Upright = TurnFrameUpright(FFrame, UprightTurnOf(FFileHandle->streams[Index]))) {
    ff::av_frame_unref(FFrame);
    ff::av_frame_move_ref(FFrame, Upright);
    ff::av_frame_free(&Upright);
  }
  if (GetFFLogger()->LogLevel() >= llDebug)
    GetFFLogger()->Log(this, llDebug,
                       Format("pkt.st_idx=%d, dts=%d, pts=%d, flags=%d, pict_type=%d",
                              {Index, static_cast<Int64>(FFrame->pkt_dts),
                               static_cast<Int64>(FFrame->pts), FFrame->key_frame,
                               static_cast<Integer>(FFrame->pict_type)}));

  AVPicture Source;
  for (int I = 0; I < 4; ++I) {
    Source.data[I] = FFrame->data[I];
    Source.linesize[I] = FFrame->linesize[I];
  }
  if (FDeinterlace) {
    const Integer Size = ff::av_image_get_buffer_size(static_cast<AVPixelFormat>(FFrame->format),
                                                      FFrame->width, FFrame->height, 1);
    bool Allocated = Size > 0;
    try {
      if (Allocated && FDeintBuf.size() < static_cast<size_t>(Size))
        FDeintBuf.resize(static_cast<size_t>(Size));
    } catch (const std::bad_alloc&) {
      Allocated = false;
    }
    if (!Allocated) {
      GetFFLogger()->Log(this, llError, "deinterlace buffer malloc error.");
      FDeinterlace = false;
    } else {
      AVPicture Deint;
      ff::av_image_fill_arrays(Deint.data, Deint.linesize, FDeintBuf.data(),
                               static_cast<AVPixelFormat>(FFrame->format), FFrame->width,
                               FFrame->height, 1);
      if (DeinterlacePicture(Deint, Source, FFrame->format, FFrame->width, FFrame->height) < 0) {
        GetFFLogger()->Log(this, llError, "deinterlacing failed.");
        FDeinterlace = false;
      } else {
        Source = Deint;
      }
    }
  }
  // The picture's place in the file: its own packet's where the demuxer knows it (a
  // decoder with delay gives it out after reading on), else where this read began.
  StoreFrame(FFrame, Source, FFrame->pkt_pos >= 0 ? FFrame->pkt_pos : Pos);
  FVideoPictures = true;
  ff::av_frame_unref(FFrame);
  return true;
}

Integer TFFDecoder::ReadInput(AVPacket* APacket) { return ReadFrameCounted(FFileHandle, APacket, FLandingCount); }

TSeekLanding::TPacketVerdict TFFDecoder::JudgePacket(const AVPacket* APacket, Integer AIndex) {
  if (!FLanding.AwaitingKey()) return TSeekLanding::pvPass;
  // Timed on the clock of the pictures' times: from the decoded stream's start.
  const AVStream* Decoded = FFileHandle->streams[AIndex];
  const AVStream* Own = FFileHandle->streams[APacket->stream_index];
  const auto Micro = [&](Int64 ATicks) {
    if (ATicks == AV_NOPTS_VALUE) return NoPTSValue;
    Int64 T = ff::av_rescale_q(ATicks, Own->time_base, MicroBase);
    if (Decoded->start_time != AV_NOPTS_VALUE) T -= ff::av_rescale_q(Decoded->start_time, Decoded->time_base, MicroBase);
    return T;
  };
  // A key picture before the forward seek's target is passed by like the pictures that
  // cannot be decoded. One without a time of its own is shown one picture after its
  // decoding time at least (the decoder holds it until the next picture comes).
  if (FKeyFrom != NoPTSValue && APacket->stream_index == AIndex) {
    Int64 T = Micro(APacket->pts != AV_NOPTS_VALUE ? APacket->pts : APacket->dts);
    if (APacket->pts == AV_NOPTS_VALUE && T != NoPTSValue) T += StreamFrameDuration(AIndex);
    if (!(APacket->flags & AV_PKT_FLAG_KEY) || (T != NoPTSValue && T < FKeyFrom)) return TSeekLanding::pvSkip;
    FKeyFrom = NoPTSValue;
  }
  if (APacket->stream_index != AIndex)
    return FLanding.OtherPacketLate(Micro(APacket->pts != AV_NOPTS_VALUE ? APacket->pts : APacket->dts))
               ? TSeekLanding::pvLate
               : TSeekLanding::pvSkip;
  return FLanding.JudgePicturePacket(APacket, Micro(APacket->dts != AV_NOPTS_VALUE ? APacket->dts : APacket->pts),
                                     {Own->time_base.num, Own->time_base.den});
}

void SetDecoderPictureDecoding(TFFDecoder& ADecoder, std::function<void(Int64 APts)> AHook) {
  ADecoder.FPictureDecoding = std::move(AHook);
}

void TFFDecoder::SendToDecoder(AVCodecContext* ACodec, const AVPacket* APacket) {
  if (FPictureDecoding) FPictureDecoding(APacket->pts);
  const Integer Sent = ff::avcodec_send_packet(ACodec, APacket);
  if (Sent < 0 && Sent != AVERROR(EAGAIN)) FVideoDecodeError = Sent;
}

bool TFFDecoder::SendPicture(AVCodecContext* ACodec, Integer AIndex, const AVPacket* APacket) {
  if (FLanding.Judging() && FForesightFresh) {
    // The landing's first packet: its target in the stream's ticks.
    FForesightFresh = false;
    const AVStream* St = FFileHandle->streams[AIndex];
    Int64 Target = ff::av_rescale_q(FLanding.Target(), MicroBase, St->time_base);
    if (St->start_time != AV_NOPTS_VALUE) Target += St->start_time;
    FForesight = std::make_unique<TRecoveryForesight>(St, Target);
  }
  if (!FLanding.Judging() || !FForesight) {
    if (APacket) SendToDecoder(ACodec, APacket);
    return false;
  }
  TRecoveryForesight::TVerdict Told = FForesight->Foresee(APacket);
  if (Told == TRecoveryForesight::rfUnknown && FForeseen.empty()) {
    if (APacket) SendToDecoder(ACodec, APacket);
    return false;
  }
  TPacketPtr Held(APacket ? ff::av_packet_alloc() : nullptr);
  if (Held && ff::av_packet_ref(Held.get(), APacket) < 0) Held.reset();
  if (APacket && !Held) {
    // No memory to hold it: the decoder judges from what it was sent.
    FForesight.reset();
    Told = TRecoveryForesight::rfUnknown;
  }
  const bool Unheld = APacket && !Held;
  if (Held) FForeseen.push_back(std::move(Held));
  if (Told == TRecoveryForesight::rfWaiting) return false;
  // Late: sought further back without decoding a picture. With no seek left, or when
  // the recovery point tells nothing more, the held packets are decoded.
  if (Told == TRecoveryForesight::rfLate && LandedLate(false, true)) return true;
  std::vector<TPacketPtr> Foreseen;
  Foreseen.swap(FForeseen);
  for (const TPacketPtr& P : Foreseen) SendToDecoder(ACodec, P.get());
  if (Unheld) SendToDecoder(ACodec, APacket);
  return false;
}

bool TFFDecoder::LandedLate(bool AHasPicture, bool AForeseenLate) {
  if (!FLanding.Judging()) return false;
  // A picture after the target, or the end of the input before any key picture (the
  // landing was past the last one).
  bool Late = AForeseenLate || FLanding.AwaitingKey();
  if (AHasPicture) {
    const AVRational TB = FFileHandle->streams[FDecodeIndex]->time_base;
    Late = FLanding.After(FrameTime(FFrame), {TB.num, TB.den});
  }
  TSeekLanding::TStep Step = Late ? FLanding.NextStep() : TSeekLanding::TStep{};
  Integer R = -1;
  while (Step.Kind != TSeekLanding::skNone) {
    // The start sought by its time can land after the first key picture (a transport
    // stream's search by times does): then from the first byte, where the demuxer can
    // seek by bytes.
    if (Step.Kind == TSeekLanding::skFirstByte) {
      FLandingCount.Reset();
      R = ff::av_seek_frame(FFileHandle, FSeekIndex, 0, AVSEEK_FLAG_BYTE);
    } else {
      R = SeekInput(Step.Kind == TSeekLanding::skTime ? Step.Time : 0, FLandingFlags);
    }
    if (R >= 0) break;
    Step = FLanding.StepFailed(Step);
  }
  if (R < 0) {
    FLanding.Accept();
    return false;
  }
  if (GetFFLogger()->LogLevel() >= llDebug)
    GetFFLogger()->Log(this, llDebug,
                       Format("seek landed after %0.3f seconds, sought again from %0.3f",
                              {static_cast<double>(FLanding.Target()) / AV_TIME_BASE,
                               static_cast<double>(Step.Time) / AV_TIME_BASE}));
  ff::avcodec_flush_buffers(FCodec);
  FVideoDraining = false;
  if (AHasPicture) ff::av_frame_unref(FFrame);
  FForeseen.clear();
  if (FForesight) FForesight->Restart();
  FLanding.Landed(Step);
  return true;
}

Int64 TFFDecoder::FrameTime(const AVFrame* AFrame) const {
  // FFmpeg's best guess, else its pts, else its packet's dts. A frame's packet times
  // today are those of the packet it was decoded from, which differ from the time it is
  // shown at when pictures are reordered.
  Int64 T = AFrame->best_effort_timestamp;
  if (T == AV_NOPTS_VALUE) T = AFrame->pts;
  if (T == AV_NOPTS_VALUE) T = AFrame->pkt_dts;
  if (T == AV_NOPTS_VALUE) return NoPTSValue;
  const AVStream* Stream = FFileHandle->streams[FDecodeIndex];
  if (Stream->start_time != AV_NOPTS_VALUE) T -= Stream->start_time;
  return ff::av_rescale_q(T, Stream->time_base, MicroBase);
}

void TFFDecoder::StoreFrame(const AVFrame* AFrame, const AVPicture& APlanes, Int64 APos) {
  const AVPixelFormat Fmt = static_cast<AVPixelFormat>(AFrame->format);
  const Integer Size = ff::av_image_get_buffer_size(Fmt, AFrame->width, AFrame->height, 1);
  // Padding after the picture: swscale reads whole blocks past a row's end.
  if (Size > 0 && FPictureBuf.size() < static_cast<size_t>(Size) + PicturePadding)
    FPictureBuf.resize(static_cast<size_t>(Size) + PicturePadding);
  FPicture.Buffer = FPictureBuf.data();
  FPicture.Size = Size > 0 ? Size : 0;
  FPicture.PixFmt = AFrame->format;
  FPicture.Colour = PictureColourOf(AFrame);
  FPicture.Width = AFrame->width;
  FPicture.Height = AFrame->height;
  FPicture.IsKeyFrame = AFrame->key_frame == 1;
  FPicture.PictureType = AFrame->pict_type >= 0 && AFrame->pict_type <= 7
                             ? static_cast<TPictureType>(AFrame->pict_type)
                             : ptUnknown;
  if (FPicture.PTS != NoPTSValue) FLastPTS = FPicture.PTS;
  FPicture.PTS = FrameTime(AFrame);
  if (FPicture.PTS != NoPTSValue) {
    if (GetFFLogger()->LogLevel() >= llDebug)
      GetFFLogger()->Log(this, llDebug,
                         Format("decode PTS: %0.3f", {static_cast<double>(FPicture.PTS) / AV_TIME_BASE}));
  }
  FPicture.OriginalDTS = AFrame->pkt_dts;
  FPicture.OriginalPTS = AFrame->pts;
  FPicture.StreamIndex = FDecodeIndex;
  if (FPicture.Position != -1) FLastPos = FPicture.Position;
  FPicture.Position = APos;
  FPicture.Picture = AVPicture{};
  if (Size > 0) {
    ff::av_image_fill_arrays(FPicture.Picture.data, FPicture.Picture.linesize, FPicture.Buffer,
                             Fmt, AFrame->width, AFrame->height, 1);
    ff::av_image_copy(FPicture.Picture.data, FPicture.Picture.linesize,
                      const_cast<const uint8_t**>(APlanes.data), APlanes.linesize, Fmt,
                      AFrame->width, AFrame->height);
  }
  FPicture.Ready = Size > 0;
}

// ---------------------------------------------------------------------------------------
// Stepping

bool TFFDecoder::DecodeNextKeyFrame(Integer AStreamIndex) {
  const Integer Index = SelectVideoStream(AStreamIndex);
  if (Index < 0) return false;
  Int64 Target = StreamFrameDuration(Index);
  if (FPicture.PTS != NoPTSValue && FPicture.PTS > 0) Target += FPicture.PTS;
  if (!Seek(Target, {})) return false;
  return Decode(Index);
}

bool TFFDecoder::DecodePreviousFrame(Integer AStreamIndex) {
  const Integer Index = SelectVideoStream(AStreamIndex);
  if (Index < 0) return false;
  const Int64 D = StreamFrameDuration(Index);
  const Int64 Base = FPicture.PTS != NoPTSValue ? FPicture.PTS
                     : FLastPTS != NoPTSValue   ? FLastPTS
                                                : 0;
  const Int64 Target = Base - 2 * D;
  if (!DecodePreviousKeyFrame(Index)) return false;
  for (;;) {
    if (Target < FPicture.PTS) return true;
    if (!Decode(Index)) return false;
  }
}

bool TFFDecoder::DecodePreviousKeyFrame(Integer AStreamIndex) {
  const Integer Index = SelectVideoStream(AStreamIndex);
  if (Index < 0) return false;
  const Int64 D = StreamFrameDuration(Index);
  Int64 Base = 0;
  if (FPicture.PTS != NoPTSValue) {
    Base = FPicture.PTS;
  } else if (FLastPTS != NoPTSValue) {
    Base = FLastPTS;
  } else {
    // Nothing decoded yet: the last key frame of the file.
    const Int64 Duration = FFileHandle->duration;
    if (Duration != AV_NOPTS_VALUE && Duration > 0) Base = Duration;
  }
  // Where the current picture (or, after a seek, the previous one) was read from.
  const Int64 P = FPicture.Position >= 0 ? FPicture.Position : FLastPos;
  // Steps back one frame duration more each time until a picture before Base comes out;
  // once the target has passed the start of the stream there is nothing earlier. With a
  // frame duration below a microsecond (a damaged header can give a million frames a
  // second, or a negative rate) no step gets anywhere: the search ends at once.
  if (D < 1)
    LogMessage(AV_LOG_WARNING, Format("frame duration of stream #%d is %d microseconds.", {Index, D}));
  Int64 LastTS = NoPTSValue;
  bool LastDecoded = false;
  Int64 Step = 1;  // frames to go further back after this round
  for (Int64 N = 1; D >= 1; N += Step) {
    const Int64 Further = Step < (Int64{1} << 61) ? 2 * Step : Step;
    Step = 1;
    // A step finer than the stream's time base hands the demuxer the time it had before,
    // which can only find what it found: the search goes on from the first step that
    // gets past that time, or below the start of the stream.
    Int64 TS = SeekTimestamp(Base - N * D);
    if (TS == LastTS && Base >= N * D) {
      auto Past = [&](Int64 K) { return Base < K * D || SeekTimestamp(Base - K * D) != LastTS; };
      Int64 Lo = N, Hi = std::max(N + 1, Base / D + 1);  // Past(Hi) holds, Past(Lo) does not
      while (Hi - Lo > 1) {
        const Int64 Mid = Lo + (Hi - Lo) / 2;
        (Past(Mid) ? Hi : Lo) = Mid;
      }
      N = Hi;
      TS = SeekTimestamp(Base - N * D);
    }
    if (TS == LastTS && LastDecoded) break;
    LastTS = TS;
    const Int64 Before = InputPosition();
    Seek(Base - N * D, {sfBackward});
    const Int64 After = InputPosition();
    // A seek that left the input at or after the current picture did not get before
    // it: one frame further back, without decoding. A demuxer that moves the input
    // only on its next read (the position did not change) is judged by the picture.
    LastDecoded = !(P > 0 && Base >= N * D && After != Before && After >= P);
    if (!LastDecoded) continue;
    const bool WasAtEnd = FEOF;
    const bool Decoded = Decode(Index);
    if (Decoded && (FPicture.PTS < Base || FPicture.PTS <= 0)) return true;
    if (Base < N * D) break;
    // A pass that read from the seek to the end of the file without one picture: a seek
    // further back lands on the same pictures or earlier ones of the same damage.
    if (!Decoded && !WasAtEnd && !FVideoPictures && FEOF) break;
    // A seek that left the input at its end read nothing: every time from there back to
    // the last picture the file really holds lands there too (a header can claim days
    // more than the file has). The steps double until one lands before that, without
    // going below the start.
    if (!Decoded && WasAtEnd) Step = std::clamp<Int64>(Further, 1, std::max<Int64>(1, Base / D + 1 - N));
  }
  FLastErrMsg = "Could not seek to the previous key-frame. " + FLastErrMsg;
  return false;
}

// ---------------------------------------------------------------------------------------
// Bitmaps

bool TFFDecoder::CopyToBitmap(TBitmap* ABitmap) {
  if (!FPicture.Ready) {
    LogMessage(AV_LOG_ERROR, "picture not ready, please decode first");
    return false;
  }
  String Error;
  try {
    if (FFormatConv->PictureToRGB(FPicture.Picture, FPicture.PixFmt, FPicture.Width, FPicture.Height, true,
                                   FPicture.Colour)) {
      ABitmap->Assign(FFormatConv->Bitmap());
      return true;
    }
    Error = FFormatConv->LastErrMsg();
  } catch (const std::exception& E) {
    // A picture larger than a bitmap may be.
    Error = E.what();
  }
  try {
    ABitmap->SetSize(FPicture.Width, FPicture.Height);
    ABitmap->Canvas()->Brush()->SetStyle(bsSolid);
    ABitmap->Canvas()->Brush()->SetColor(clBlack);
    ABitmap->Canvas()->FillRect(ABitmap->Canvas()->ClipRect());
  } catch (const std::exception&) {
    ABitmap->SetSize(0, 0);
  }
  LogMessage(AV_LOG_ERROR, Error);
  return false;
}

const BITMAP* TFFDecoder::GetBitmapPtr() {
  if (!FPicture.Ready) {
    LogMessage(AV_LOG_ERROR, "picture not ready, please decode first");
    return nullptr;
  }
  try {
    if (FFormatConv->PictureToRGB(FPicture.Picture, FPicture.PixFmt, FPicture.Width, FPicture.Height, false,
                                   FPicture.Colour))
      return FFormatConv->DIB();
    LogMessage(AV_LOG_ERROR, FFormatConv->LastErrMsg());
  } catch (const std::exception& E) {
    LogMessage(AV_LOG_ERROR, E.what());
  }
  return nullptr;
}

}  // namespace vantrel::media

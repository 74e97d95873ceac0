// The media file prober: opening a file, stream counts and the per-file and per-stream
// information records. The text report is in FFDecode_Report.cpp.
#include "media/FFDecode.h"
#include "media/FFUpright.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

#include "media/AVCodecAPI.h"
#include "media/AVFormatAPI.h"
#include "media/AVUtilAPI.h"
#include "media/FFLoad.h"
#include "media/FFLog.h"
#include "media/FFUtils.h"
#include "media/MyUtils.h"
#include "media/UnicodeProtocol.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

namespace vantrel::media {

namespace {

// Saturates instead of wrapping: with a 32-bit Integer, a bit rate of 3000000000 becomes
// 2147483647, where a plain cast would turn it negative.
Integer ClampToInteger(Int64 AValue) {
  if (AValue > std::numeric_limits<Integer>::max()) return std::numeric_limits<Integer>::max();
  if (AValue < std::numeric_limits<Integer>::min()) return std::numeric_limits<Integer>::min();
  return static_cast<Integer>(AValue);
}

// The leading number of a tag such as "2024-05-01" or "3/12", 0 when there is none.
Integer LeadingNumber(const String& AText) {
  // The conversion stops at the first character that is no digit, so "2024-05-01" gives 2024 and
  // "3/12" gives 3. A number too long for 64 bits is capped by strtoll and then clamped again.
  return ClampToInteger(std::strtoll(AText.c_str(), nullptr, 10));
}

// The stream's start and duration, in its time base and in microseconds.
template <class TInfo>
void FillStreamTimes(AVStream* AStream, TInfo& AInfo) {
  // A time base with denominator 0 is repaired in place before anything is scaled.
  if (AStream->time_base.den == 0)
    AStream->time_base.den = AStream->time_base.num != 0 ? AStream->time_base.num : 1;
  // One tick of this base is a microsecond: a start of 90000 in a 1/90000 time base is scaled to
  // 1000000.
  const AVRational Micro{1, AV_TIME_BASE};
  AInfo.StartTime = AStream->start_time;
  // An unknown time is stored as AV_NOPTS_VALUE in the unscaled field, while the scaled one keeps
  // the -1 of the freshly cleared record. The duration follows the same rule.
  if (AInfo.StartTime != AV_NOPTS_VALUE)
    AInfo.StartTimeScaled = ff::av_rescale_q(AInfo.StartTime, AStream->time_base, Micro);
  AInfo.Duration = AStream->duration;
  if (AInfo.Duration != AV_NOPTS_VALUE)
    AInfo.DurationScaled = ff::av_rescale_q(AInfo.Duration, AStream->time_base, Micro);
}

}  // namespace

TCustomDecoder::TCustomDecoder(TComponent* AOwner) : TFFBaseComponent(AOwner) {
  // Named with its class because an override in a derived class cannot run yet: that part of the
  // object is not built.
  TCustomDecoder::UpdateStreamCounts();
}

TCustomDecoder::~TCustomDecoder() {
  // Reached without Free as well: close what is still open, then give the load back.
  CloseHandle();
  // Must follow CloseHandle, which calls into the libraries. Only a load this decoder took itself
  // is given back.
  if (FLibLoaded) FFLoader().Unload(DecoderLibraries);
}

// The object is still whole here, so the virtual CloseFile reaches a derived class's override and
// lets it drop its codecs and buffers. The destructor comes too late for that and can only close
// the context.
void TCustomDecoder::BeforeDestruction() {
  CloseFile();
  TFFBaseComponent::BeforeDestruction();
}

// The ff:: pointers are nil until their library is bound, so entry points that use them call this
// first. The first library found missing, in this order, names the exception.
void TCustomDecoder::CheckLibraries() const {
  if (!FFLoader().Loaded(avCodec)) throw Exception("LibAVCodec not loaded.");
  if (!FFLoader().Loaded(avFormat)) throw Exception("LibAVFormat not loaded.");
  if (!FFLoader().Loaded(avUtil)) throw Exception("LibAVUtil not loaded.");
  if (!FFLoader().Loaded(swScale)) throw Exception("LibSwScale not loaded.");
}

// Warnings replace LastErrMsg just as errors do, so it holds the latest message and not
// necessarily a failure.
void TCustomDecoder::LogMessage(Integer ALevel, const String& AMessage) {
  GetFFLogger()->Log(this, AVLogLevelToLogLevel(ALevel), AMessage);
  FLastErrMsg = AMessage;
}

// Asks the shared loader, so it can be true through another component's load while FLibLoaded is
// still false here.
bool TCustomDecoder::AVLibLoaded() const { return FFLoader().Loaded(DecoderLibraries); }

bool TCustomDecoder::LoadAVLib(const TPathFileName& APath) {
  FFLoader().SetLibraryPath(APath);
  // Once per component: a second Load would count its use twice, and its one UnloadAVLib
  // would leave the libraries loaded.
  if (FLibLoaded) return true;
  // FLibLoaded stays false on failure, so neither UnloadAVLib nor the destructor gives back a load
  // that was never taken.
  if (!FFLoader().Load(DecoderLibraries)) {
    FLastErrMsg = FFLoader().LastErrMsg();
    return false;
  }
  FLibLoaded = true;
  return true;
}

// Does nothing for a decoder without a load of its own, even when AVLibLoaded is true; the open
// file then stays open too.
void TCustomDecoder::UnloadAVLib() {
  if (!FLibLoaded) return;
  // The file goes first: closing it needs the libraries.
  CloseFile();
  FFLoader().Unload(DecoderLibraries);
  FLibLoaded = false;
}

bool TCustomDecoder::LoadFile(const String& AFileName, const String& AFormatName) {
  // Checked before the current file is closed: when this raises, that file stays open and its
  // counts stay valid. Every later failure leaves no file open.
  CheckLibraries();
  CloseFile();
  const AVInputFormat* InputFormat = nullptr;
  if (!AFormatName.empty()) {
    // Looked up before the context is allocated, so an unknown name can return with nothing to
    // free.
    InputFormat = ff::av_find_input_format(AFormatName.c_str());
    if (!InputFormat) {
      FLastErrMsg = Format("Unknown input format: %s", {AFormatName});
      return false;
    }
  }
  // Made here and not left to the open call, because the flags below have to be set before the
  // input is opened.
  AVFormatContext* Ctx = ff::avformat_alloc_context();
  if (!Ctx) {
    LogMessage(AV_LOG_ERROR, PrintError(AFileName, AVERROR(ENOMEM)));
    return false;
  }
  Ctx->flags |= AVFMT_FLAG_NONBLOCK;
  AVDictionary* Options = nullptr;
  ScanAllPrograms(&Options);
  const int Ret = OpenFFmpegInput(&Ctx, AFileName, InputFormat, &Options);
  // Freed on both paths: the open may replace the dictionary with the options it did not use, and
  // the caller still owns what is left.
  ff::av_dict_free(&Options);
  if (Ret < 0) {
    // The context is freed by a failing open.
    LogMessage(AV_LOG_ERROR, PrintError(AFileName, Ret));
    // FFileHandle is still nil at this point, so this closes no context and only resets the state.
    CloseFile();
    return false;
  }
  // Handed over before probing, so that the CloseFile calls in the failure paths below find the
  // context and, through FOwnHandle, free it.
  FFileHandle = Ctx;
  FOwnHandle = true;
  if (ff::avformat_find_stream_info(Ctx, nullptr) < 0) {
    FLastErrMsg = Format("%s: could not find codec parameters", {AFileName});
    CloseFile();
    return false;
  }
  // A file none of whose streams has a codec the library knows holds nothing usable.
  bool KnownCodec = false;
  // Stops at the first known codec. A file with no streams at all leaves KnownCodec false and is
  // refused as well.
  for (unsigned I = 0; I < Ctx->nb_streams && !KnownCodec; ++I)
    KnownCodec = Ctx->streams[I]->codecpar->codec_id != AV_CODEC_ID_NONE;
  if (!KnownCodec) {
    FLastErrMsg = Format("%s: no stream with a known codec", {AFileName});
    CloseFile();
    return false;
  }
  // CloseFile has set the counts to -1 and cleared the forced format, so both are filled only once
  // the file is accepted. ForceFormat stays empty when the format was probed.
  UpdateStreamCounts();
  FForceFormat = AFormatName;
  return true;
}

// Not virtual and leaves the counts alone, so the destructor can use it. A context adopted through
// SetFileHandle is only let go; its owner must close it.
void TCustomDecoder::CloseHandle() {
  if (!FFileHandle) return;
  // Without the libraries (unloaded under an open file) the context can only be forgotten.
  if (FOwnHandle && ff::avformat_close_input) CloseFFmpegInput(&FFileHandle);
  FFileHandle = nullptr;
  FOwnHandle = false;
}

// With no file open this just resets: the counts, the first indexes and the file size go back to
// -1.
void TCustomDecoder::CloseFile() {
  FForceFormat.clear();
  CloseHandle();
  UpdateStreamCounts();
}

void TCustomDecoder::SetFileHandle(AVFormatContext* Value) {
  // Setting the context already held changes nothing, ownership included: one opened by LoadFile
  // is still closed by this decoder. Without this test CloseFile would free the very context about
  // to be adopted.
  if (Value == FFileHandle) return;
  CheckLibraries();
  CloseFile();
  // Nil is accepted and simply leaves the decoder without a file, with its counts at -1.
  FFileHandle = Value;
  FOwnHandle = false;
  UpdateStreamCounts();
}

void TCustomDecoder::UpdateStreamCounts() {
  // The -1 values stand for "no file" and remain when the return below is taken. With a file open,
  // 0 means it has no stream of that kind, and only the first indexes may stay -1.
  FFileSize = -1;
  FStreamCount = FProgramCount = -1;
  FAudioStreamCount = FVideoStreamCount = FSubtitleStreamCount = -1;
  FFirstAudioStreamIndex = FFirstVideoStreamIndex = FFirstSubtitleStreamIndex = -1;
  if (!FFileHandle) return;

  // The container's size, else the size on disk, else what the container says (0 for a
  // stream of unknown length).
  Int64 ContainerSize = FFileHandle->pb ? ff::avio_size(FFileHandle->pb) : 0;
  // avio_size gives a negative error code for input without a known size; as 0 it leads to the
  // size on disk.
  if (ContainerSize < 0) ContainerSize = 0;
  if (ContainerSize > 0) {
    FFileSize = ContainerSize;
  } else {
    const Int64 DiskSize = GetFileSizeByName(FileName());
    FFileSize = DiskSize >= 0 ? DiskSize : ContainerSize;
  }

  FStreamCount = static_cast<Integer>(FFileHandle->nb_streams);
  FProgramCount = static_cast<Integer>(FFileHandle->nb_programs);
  FAudioStreamCount = FVideoStreamCount = FSubtitleStreamCount = 0;
  for (Integer I = 0; I < FStreamCount; ++I) {
    switch (FFileHandle->streams[I]->codecpar->codec_type) {
      case AVMEDIA_TYPE_VIDEO:
        // The count is tested before it is raised, so only the first stream of a kind sets the
        // index. Streams ordered video, audio, audio give counts 1 and 2 and first indexes 0 and
        // 1.
        if (FVideoStreamCount++ == 0) FFirstVideoStreamIndex = I;
        break;
      case AVMEDIA_TYPE_AUDIO:
        if (FAudioStreamCount++ == 0) FFirstAudioStreamIndex = I;
        break;
      case AVMEDIA_TYPE_SUBTITLE:
        if (FSubtitleStreamCount++ == 0) FFirstSubtitleStreamIndex = I;
        break;
      // Data and attachment streams count in FStreamCount only, so the three kinds may add up to
      // less than the total.
      default:
        break;
    }
  }
}

String TCustomDecoder::FileName() const {
  if (!FFileHandle || !FFileHandle->url) return String();
  return FromFFmpegFileName(FFileHandle->url);
}

// FFmpeg's short name may be a comma-separated list, such as "mov,mp4,m4a,3gp,3g2,mj2", so compare
// it by parts and not as a whole.
String TCustomDecoder::FormatName() const {
  if (!FFileHandle || !FFileHandle->iformat || !FFileHandle->iformat->name) return String();
  return FFileHandle->iformat->name;
}

String TCustomDecoder::FormatLongName() const {
  if (!FFileHandle || !FFileHandle->iformat || !FFileHandle->iformat->long_name) return String();
  return FFileHandle->iformat->long_name;
}

TFileStreamInfo TCustomDecoder::GetFileStreamInfo() {
  TFileStreamInfo Info;
  if (!FFileHandle) {
    // The record returned here keeps its defaults, -1 for each number, which tells it from a
    // loaded file whose missing tags give 0.
    LogMessage(AV_LOG_WARNING, "file not loaded.");
    return Info;
  }
  const AVFormatContext* Ctx = FFileHandle;
  Info.StartTime = Ctx->start_time == AV_NOPTS_VALUE ? -1 : Ctx->start_time;
  Info.Duration = Ctx->duration == AV_NOPTS_VALUE ? -1 : Ctx->duration;
  Info.BitRate = ClampToInteger(Ctx->bit_rate);
  // Time stamp, year and track are tags today; a file without them gives 0.
  Info.TimeStamp = 0;
  const String Created = GetMetadataValue(Ctx->metadata, "creation_time", String());
  int64_t Micro = 0;
  // The last argument 0 has the text read as a date, not a duration. The result is in
  // microseconds: "1970-01-02T00:00:00Z" gives 86400000000, stored as 86400 seconds. Text that
  // does not parse leaves 0.
  if (!Created.empty() && ff::av_parse_time(&Micro, Created.c_str(), 0) >= 0)
    Info.TimeStamp = Micro / AV_TIME_BASE;
  Info.Year = LeadingNumber(GetMetadataValue(Ctx->metadata, "date", String()));
  Info.Track = LeadingNumber(GetMetadataValue(Ctx->metadata, "track", String()));
  Info.Title = GetMetadataValue(Ctx->metadata, "title", String());
  // Today's demuxers name the author "artist"; a file's own "author" tag still wins.
  Info.Author = GetMetadataValue(Ctx->metadata, "author",
                                 GetMetadataValue(Ctx->metadata, "artist", String()));
  Info.Copyright = GetMetadataValue(Ctx->metadata, "copyright", String());
  Info.Comment = GetMetadataValue(Ctx->metadata, "comment", String());
  Info.Album = GetMetadataValue(Ctx->metadata, "album", String());
  Info.Genre = GetMetadataValue(Ctx->metadata, "genre", String());
  return Info;
}

// The common check behind the three stream queries: it settles the index, then the range, then the
// kind, and logs the first that fails. The stream comes back writable because FillStreamTimes may
// repair its time base.
AVStream* TCustomDecoder::StreamFor(Integer AStreamIndex, Integer AMediaType, Integer AFirstIndex,
                                    const char* AKind) {
  if (!FFileHandle) {
    LogMessage(AV_LOG_WARNING, "file not loaded.");
    return nullptr;
  }
  Integer Index = AStreamIndex;
  if (Index < 0) {
    if (AFirstIndex < 0) {
      LogMessage(AV_LOG_ERROR, Format("no %s stream.", {AKind}));
      return nullptr;
    }
    Index = AFirstIndex;
  }
  // Index cannot be negative any more, so the cast to unsigned keeps its value.
  if (static_cast<unsigned>(Index) >= FFileHandle->nb_streams) {
    LogMessage(AV_LOG_ERROR, Format("stream index #%d is invalid.", {Index}));
    return nullptr;
  }
  AVStream* Stream = FFileHandle->streams[Index];
  if (Stream->codecpar->codec_type != AMediaType) {
    LogMessage(AV_LOG_ERROR, Format("stream #%d is not %s stream.", {Index, AKind}));
    return nullptr;
  }
  return Stream;
}

bool TCustomDecoder::GetAudioStreamInfo(Integer AStreamIndex, TAudioStreamInfo& AInfo) {
  // Cleared before the lookup, so a failed query leaves no values of an earlier stream in the
  // caller's record.
  AInfo = TAudioStreamInfo();
  AVStream* Stream = StreamFor(AStreamIndex, AVMEDIA_TYPE_AUDIO, FFirstAudioStreamIndex, "audio");
  if (!Stream) return false;
  const AVCodecParameters* Par = Stream->codecpar;
  AInfo.Language = GetMetadataValue(Stream->metadata, "language", String());
  AInfo.CodecName = GetCodecName(Par, false);
  FillStreamTimes(Stream, AInfo);
  // FFmpeg gives 0 for a bit rate it does not know, and that 0 is passed on, unlike channels and
  // sample rate, which turn into -1.
  AInfo.BitRate = ClampToInteger(Par->bit_rate);
  // -1: unknown (a damaged file may not say).
  AInfo.Channels = Par->ch_layout.nb_channels > 0 ? Par->ch_layout.nb_channels : -1;
  AInfo.SampleRate = Par->sample_rate > 0 ? Par->sample_rate : -1;
  AInfo.SampleFormat = Par->format;
  return true;
}

bool TCustomDecoder::GetVideoStreamInfo(Integer AStreamIndex, TVideoStreamInfo& AInfo) {
  AInfo = TVideoStreamInfo();
  AVStream* Stream = StreamFor(AStreamIndex, AVMEDIA_TYPE_VIDEO, FFirstVideoStreamIndex, "video");
  if (!Stream) return false;
  const AVCodecParameters* Par = Stream->codecpar;
  AInfo.Language = GetMetadataValue(Stream->metadata, "language", String());
  AInfo.CodecName = GetCodecName(Par, false);
  FillStreamTimes(Stream, AInfo);
  AInfo.BitRate = ClampToInteger(Par->bit_rate);
  // -1: unknown (a damaged file may not say).
  const bool KnownSize = Par->width > 0 && Par->height > 0;
  // Both sides are given or neither: a width without a height is reported as -1 by -1.
  AInfo.Height = KnownSize ? Par->height : -1;
  AInfo.Width = KnownSize ? Par->width : -1;
  // A sample aspect with denominator 0 (0/0 from some demuxers) is unknown: square
  // pixels. 0/1 is FFmpeg's "unknown" and gives 0, as does a frame without height.
  AVRational Sar = Par->sample_aspect_ratio;
  if (Sar.den == 0) Sar = AVRational{1, 1};
  // Computed in double, so neither the product overflows nor the divisions truncate: 720x576 with
  // a sample aspect of 16:15 gives 720 * 16 / 15 / 576 = 1.333.
  AInfo.AspectRatio =
      Par->height > 0
          ? static_cast<float>(static_cast<double>(Par->width) * Sar.num / Sar.den / Par->height)
          : 0.0f;
  AInfo.PixFmt = Par->format;
  // Applied after the stored size and aspect are filled in, since the step below converts those to
  // the picture as shown.
  const TUprightTurn Turn = UprightTurnOf(Stream);
  AInfo.Rotation = Turn.Rotation;
  AInfo.Mirrored = Turn.Flip;
  if (Turn.Transposed()) {
    UprightSize(Turn, AInfo.Width, AInfo.Height);
    // Swapping the sides inverts the ratio: 1.778 becomes 0.5625. An aspect of 0 means unknown and
    // is kept, as it cannot be divided by.
    if (AInfo.AspectRatio > 0) AInfo.AspectRatio = 1.0f / AInfo.AspectRatio;
  }
  // The average rate is preferred, and r_frame_rate serves when either part of it is 0. That one
  // may be unset too, so users of FrameRate must check the denominator before dividing.
  const AVRational Rate = Stream->avg_frame_rate.num != 0 && Stream->avg_frame_rate.den != 0
                              ? Stream->avg_frame_rate
                              : Stream->r_frame_rate;
  AInfo.FrameRate = TAVRational{Rate.num, Rate.den};
  return true;
}

// Fills only the language and codec name; no times are read for subtitles.
bool TCustomDecoder::GetSubtitleStreamInfo(Integer AStreamIndex, TSubtitleStreamInfo& AInfo) {
  AInfo = TSubtitleStreamInfo();
  AVStream* Stream =
      StreamFor(AStreamIndex, AVMEDIA_TYPE_SUBTITLE, FFirstSubtitleStreamIndex, "subtitle");
  if (!Stream) return false;
  AInfo.Language = GetMetadataValue(Stream->metadata, "language", String());
  AInfo.CodecName = GetCodecName(Stream->codecpar, false);
  return true;
}

// Drops the success flag of the two-argument form. On failure the cleared record comes back and
// the reason is in LastErrMsg. The video and subtitle versions work alike.
TAudioStreamInfo TCustomDecoder::GetAudioStreamInfo(Integer AStreamIndex) {
  TAudioStreamInfo Info;
  GetAudioStreamInfo(AStreamIndex, Info);
  return Info;
}

TVideoStreamInfo TCustomDecoder::GetVideoStreamInfo(Integer AStreamIndex) {
  TVideoStreamInfo Info;
  GetVideoStreamInfo(AStreamIndex, Info);
  return Info;
}

TSubtitleStreamInfo TCustomDecoder::GetSubtitleStreamInfo(Integer AStreamIndex) {
  TSubtitleStreamInfo Info;
  GetSubtitleStreamInfo(AStreamIndex, Info);
  return Info;
}

namespace {

// Unlike StreamFor, this logs nothing and leaves LastErrMsg alone. A negative index is simply
// false here and does not mean the first stream; without a context the answer is false too.
bool IsStreamOfType(const AVFormatContext* ACtx, Integer AStreamIndex, AVMediaType AType) {
  return ACtx && AStreamIndex >= 0 && static_cast<unsigned>(AStreamIndex) < ACtx->nb_streams &&
         ACtx->streams[AStreamIndex]->codecpar->codec_type == AType;
}

}  // namespace

bool TCustomDecoder::IsAudioStream(Integer AStreamIndex) const {
  return IsStreamOfType(FFileHandle, AStreamIndex, AVMEDIA_TYPE_AUDIO);
}

bool TCustomDecoder::IsVideoStream(Integer AStreamIndex) const {
  return IsStreamOfType(FFileHandle, AStreamIndex, AVMEDIA_TYPE_VIDEO);
}

bool TCustomDecoder::IsSubtitleStream(Integer AStreamIndex) const {
  return IsStreamOfType(FFileHandle, AStreamIndex, AVMEDIA_TYPE_SUBTITLE);
}

}  // namespace vantrel::media

// Creating the output files of a conversion task: the muxer is chosen, the output's
// video, audio and subtitle streams are made from the option state with their encoder
// contexts, the file is opened for writing, and a join task gets one output entry per
// input on the same file.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>

#include "media/AVCodecAPI.h"
#include "media/AVFormatAPI.h"
#include "media/AVUtilAPI.h"
#include "media/FFUpright.h"
#include "media/FFmpeg_Detail.h"
#include "media/FFmpeg.h"
#include "media/UnicodeProtocol.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/NumConv.h"

namespace vantrel::media {

namespace {

using detail::TOptionDict;
using detail::TScopeExit;

// The longest file name a context keeps, with its terminator.
constexpr size_t MaxFileNameSize = 1024;
// Numerator and denominator limit of a sample aspect ratio.
constexpr int MaxAspectTerm = 255;

// Whether the muxer's private options include AName.
bool MuxerKnows(const AVOutputFormat* AFormat, const char* AName) {
  // A muxer without private options has no class, so the answer is then false. The search flag
  // lets av_opt_find work on the bare class pointer, so no muxer context has to exist yet.
  const AVClass* Class = AFormat ? AFormat->priv_class : nullptr;
  if (!Class) return false;
  return ff::av_opt_find(const_cast<const AVClass**>(&Class), AName, nullptr, 0, AV_OPT_SEARCH_FAKE_OBJ) != nullptr;
}

// The memory comes from av_malloc because the codec context owns the matrix afterwards and frees
// it with FFmpeg's own allocator. The context keeps only the pointer and no element count.
uint16_t* CopyMatrix(const std::vector<uint16_t>& AMatrix) {
  auto* M = static_cast<uint16_t*>(ff::av_malloc(AMatrix.size() * sizeof(uint16_t)));
  if (!M) throw EOutOfMemory("Out of memory");
  std::copy(AMatrix.begin(), AMatrix.end(), M);
  return M;
}

// "start,end,q/start,end,q...": q > 0 is a quantizer, q <= 0 a quality factor of -q %.
void ParseRcOverride(const String& AText, AVCodecContext* ACtx) {
  // With "0,100,5/101,200,-80", frames 0 to 100 get qscale 5 and factor 1.0, and frames 101 to 200
  // get qscale 0 and factor 0.8. The entries are collected here first, so a malformed text throws
  // before the context's own table is touched.
  std::vector<RcOverride> Entries;
  const char* P = AText.c_str();
  while (P && *P) {
    int Start = 0, End = 0, Q = 0;
    int Used = 0;
    // sscanf does not count %n in its result, so "10,20" without the second comma also returns 2.
    // Used is still 0 in that case, which is how it is told apart and refused.
    if (std::sscanf(P, "%d,%d,%n", &Start, &End, &Used) != 2 || Used == 0)
      throw FFmpegException("error parsing rc_override");
    // atoi stops at the '/', so it reads this entry's value only.
    Q = std::atoi(P + Used);
    RcOverride R{};
    R.start_frame = Start;
    R.end_frame = End;
    if (Q > 0) {
      R.qscale = Q;
      R.quality_factor = 1.0f;
    } else {
      R.qscale = 0;
      R.quality_factor = static_cast<float>(-Q) / 100.0f;
    }
    Entries.push_back(R);
    // A '/' at the very end leaves P on the terminator, which ends the loop without an extra
    // entry.
    P = std::strchr(P, '/');
    if (P) ++P;
  }
  // Pointer and count are reset together, so they still agree when there are no entries or the
  // allocation below throws.
  ff::av_freep(&ACtx->rc_override);
  ACtx->rc_override_count = 0;
  if (Entries.empty()) return;
  auto* Table = static_cast<RcOverride*>(ff::av_malloc(Entries.size() * sizeof(RcOverride)));
  if (!Table) throw EOutOfMemory("Out of memory");
  std::copy(Entries.begin(), Entries.end(), Table);
  ACtx->rc_override = Table;
  ACtx->rc_override_count = static_cast<int>(Entries.size());
}

// The codec options of the template for this kind of stream: those the context takes
// are set now (so the record shows them), the rest stay for avcodec_open2.
void ApplyCodecOptions(const TFFOptions& AOptions, AVCodecContext* ACtx, AVMediaType AType,
                       Integer AFlags, const AVCodec* ACodec, TAVOutputStream& AOst) {
  // av_opt_set_dict2 takes out the options it recognizes and leaves the others in the dictionary,
  // so the list stored at the end holds only what is still to be handed to the encoder. An unknown
  // name is therefore no error here, while a bad value is. The child search also reaches the
  // encoder's private options, which exist because the context was allocated for that encoder.
  TOptionDict Opts;
  SetContextOpts(AOptions, ACtx, AOptions.codec_dict[AType], AFlags | AV_OPT_FLAG_ENCODING_PARAM, ACodec,
                 &Opts.D);
  if (Opts.D && ff::av_opt_set_dict2(ACtx, &Opts.D, AV_OPT_SEARCH_CHILDREN) < 0)
    throw FFmpegException("Invalid codec option");
  AOst.encoder_opts = Opts.List();
}

// The caller's language is emptied once used, so it marks one stream and is not inherited by the
// next. An empty language leaves the stream's metadata alone.
void SetStreamLanguage(AVStream* st, String& ALanguage) {
  if (ALanguage.empty()) return;
  ff::av_dict_set(&st->metadata, "language", ALanguage.c_str(), 0);
  ALanguage.clear();
}

}  // namespace

// The time is written in UTC, and the fraction is literal text since the input has whole seconds:
// 86400 gives "1970-01-02T00:00:00.000000Z".
void TCustomFFmpeg::SetRecordingTimestampValue(Int64 ASeconds) {
  Frecording_timestamp = ASeconds;
  const std::time_t Seconds = static_cast<std::time_t>(ASeconds);
  std::tm Utc{};
  gmtime_r(&Seconds, &Utc);
  char Text[64];
  std::strftime(Text, sizeof Text, "%Y-%m-%dT%H:%M:%S.000000Z", &Utc);
  SetMetadata("creation_time", Text);
}

// Reports which kinds of stream occur in the inputs, looking at the first input alone when
// AFirstOnly is set. Null inputs are skipped, and data, attachment and unknown streams count for
// none of the three flags. The exception for other types is turned into an error result by
// OpenOutputFile.
void TCustomFFmpeg::check_audio_video_sub_inputs(bool& has_video, bool& has_audio, bool& has_subtitle,
                                                 bool AFirstOnly) {
  has_video = has_audio = has_subtitle = false;
  const Integer Count = AFirstOnly ? std::min(Fnb_input_files, 1) : Fnb_input_files;
  for (Integer J = 0; J < Count; ++J) {
    const AVFormatContext* ic = Finput_files[J];
    for (unsigned I = 0; ic && I < ic->nb_streams; ++I) {
      switch (ic->streams[I]->codecpar->codec_type) {
        case AVMEDIA_TYPE_VIDEO:
          has_video = true;
          break;
        case AVMEDIA_TYPE_AUDIO:
          has_audio = true;
          break;
        case AVMEDIA_TYPE_SUBTITLE:
          has_subtitle = true;
          break;
        case AVMEDIA_TYPE_UNKNOWN:
        case AVMEDIA_TYPE_DATA:
        case AVMEDIA_TYPE_ATTACHMENT:
          break;
        default:
          throw FFmpegException("invalid codec_type of input file");
      }
    }
  }
}

// Adds one video stream to oc and fills its encoder context from the current option members. Some
// of those members are one-shot: they are consumed here, so the next stream starts without them.
// Failures are thrown; OpenOutputFile catches them and undoes the partly made stream, while
// AddStreamToLastOutput lets them pass to its caller.
void TCustomFFmpeg::new_video_stream(AVFormatContext* oc, Integer AFileIndex) {
  // Read before the stream is added, so it is the index the new stream will have. With a map of
  // {256, 257} the first two streams get those ids and a third gets 0.
  const unsigned Count = oc->nb_streams;
  AVStream* st = ff::avformat_new_stream(oc, nullptr);
  if (!st) {
    Fvideo_codec_name.clear();
    throw FFmpegException("Could not alloc stream");
  }
  st->id = Count < Fstreamid_map.size() ? Fstreamid_map[Count] : 0;
  TAVOutputStream* ost = NewOutputStream(oc, AFileIndex);
  // One entry is pushed for each stream, even when it stays null, because the rollback and
  // DiscardLastOutput cut this list by stream count. For video it is filled only when the encoder
  // was named; a copied stream or a guessed encoder leaves it null.
  Foutput_codecs.push_back(nullptr);

  AVCodecContext* Template = FOptions.avcodec_opts[AVMEDIA_TYPE_VIDEO];
  const AVCodec* codec = nullptr;
  AVCodecID codec_id = AV_CODEC_ID_NONE;
  if (!Fvideo_stream_copy) {
    if (!Fvideo_codec_name.empty()) {
      Integer Id = 0;
      if (!FindCodec(Fvideo_codec_name, AVMEDIA_TYPE_VIDEO, Id, Template->strict_std_compliance, true)) {
        // The name is dropped before throwing so that a later output does not try the same
        // unusable encoder again.
        Fvideo_codec_name.clear();
        throw FFmpegException(FLastErrMsg);
      }
      codec_id = static_cast<AVCodecID>(Id);
      codec = ff::avcodec_find_encoder_by_name(Fvideo_codec_name.c_str());
      Foutput_codecs.back() = codec;
    } else {
      codec_id = ff::av_guess_codec(oc->oformat, nullptr, oc->url, nullptr, AVMEDIA_TYPE_VIDEO);
      codec = ff::avcodec_find_encoder(codec_id);
    }
  }

  // codec is null for a copied stream or when no encoder was found, and FFmpeg then allocates a
  // generic context without private options.
  ost->enc_ctx.reset(ff::avcodec_alloc_context3(codec));
  if (!ost->enc_ctx) throw EOutOfMemory("Out of memory");
  AVCodecContext* ctx = ost->enc_ctx.get();
  ost->bitstream_filters = std::move(Fvideo_bitstream_filters);
  Fvideo_bitstream_filters.clear();
  ctx->thread_count = Fthread_count;
  if (Fvideo_codec_tag) ctx->codec_tag = Fvideo_codec_tag;

  // Bit 0 asks for global headers and bit 1 for local ones; only the value 0 leaves the choice to
  // the muxer. So 2 sets local headers alone even if the muxer wants global ones, and 3 sets both.
  // The flags also go into the template, where they remain after this stream is done.
  if ((Fvideo_global_header & 1) || (Fvideo_global_header == 0 && (oc->oformat->flags & AVFMT_GLOBALHEADER))) {
    ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    Template->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  }
  if (Fvideo_global_header & 2) {
    ctx->flags2 |= AV_CODEC_FLAG2_LOCAL_HEADER;
    Template->flags2 |= AV_CODEC_FLAG2_LOCAL_HEADER;
  }

  // Turns the display aspect into a sample aspect. For 16:9 at 720x576 that is 1.7778 * 576 / 720
  // = 1.4222, or 64/45. When a dimension is 0 the picture is taken as 4:3, so 16:9 gives 4/3.
  auto AspectRatio = [this](Integer AWidth, Integer AHeight) {
    const double d = (AWidth && AHeight) ? static_cast<double>(Fframe_aspect_ratio) * AHeight / AWidth
                                         : static_cast<double>(Fframe_aspect_ratio) * 3.0 / 4.0;
    return ff::av_d2q(d, MaxAspectTerm);
  };

  ctx->codec_type = AVMEDIA_TYPE_VIDEO;
  // A copied stream gets no encoder settings, and its codec id stays AV_CODEC_ID_NONE in both the
  // context and the stream parameters set below.
  if (Fvideo_stream_copy) {
    ost->stream_copy = 1;
    st->sample_aspect_ratio = ctx->sample_aspect_ratio = AspectRatio(Fframe_width, Fframe_height);
  } else {
    // A rate without a denominator (none known) counts as none.
    AVRational fps{Fframe_rate.num, Fframe_rate.den};
    if (fps.num <= 0 || fps.den <= 0) fps = {25, 1};
    ctx->codec_id = codec_id;
    // The template's options go in first, so the explicit size, rate and formats assigned after
    // them win over an option of the same meaning.
    ApplyCodecOptions(FOptions, ctx, AVMEDIA_TYPE_VIDEO, AV_OPT_FLAG_VIDEO_PARAM, codec, *ost);
    // An encoder with a fixed list of rates gets the nearest one unless the rate is forced: if it
    // takes 24, 25 and 30, a request for 26 becomes 25.
    if (codec && codec->supported_framerates && !Fforce_fps)
      fps = codec->supported_framerates[ff::av_find_nearest_q_idx(fps, codec->supported_framerates)];
    // The time base is the inverse of the rate, so one tick is one frame: 30000/1001 fps gives
    // 1001/30000.
    ctx->time_base = {fps.den, fps.num};
    ctx->width = Fframe_width;
    ctx->height = Fframe_height;
    st->sample_aspect_ratio = ctx->sample_aspect_ratio = AspectRatio(ctx->width, ctx->height);
    // The member is -1, FFmpeg's "no format", unless one was set since the last video stream, so
    // ChoosePixelFormat has to cope with that value.
    ctx->pix_fmt = static_cast<AVPixelFormat>(Fframe_pix_fmt);
    ChoosePixelFormat(ctx, codec);
    if (Fintra_only) ctx->gop_size = 0;
    // FFmpeg expects the quality in lambda units, with FF_QP2LAMBDA being 118, so a qscale of 5
    // becomes 590. With Fsame_quality alone the flag is set and the quality stays 0.
    if (Fvideo_qscale != 0 || Fsame_quality) {
      ctx->flags |= AV_CODEC_FLAG_QSCALE;
      ctx->global_quality = static_cast<int>(std::lrint(FF_QP2LAMBDA * static_cast<double>(Fvideo_qscale)));
    }
    if (!Fintra_matrix.empty()) {
      // Freeing first avoids leaking a matrix that the options may have set. av_freep also nulls
      // the pointer, so nothing dangles if CopyMatrix throws.
      ff::av_freep(&ctx->intra_matrix);
      ctx->intra_matrix = CopyMatrix(Fintra_matrix);
    }
    if (!Finter_matrix.empty()) {
      ff::av_freep(&ctx->inter_matrix);
      ctx->inter_matrix = CopyMatrix(Finter_matrix);
    }
    if (!Fvideo_rc_override_string.empty()) ParseRcOverride(Fvideo_rc_override_string, ctx);
    // Only a value the options left at 0 is derived: a buffer of 1000000 bits starts with 750000.
    if (!ctx->rc_initial_buffer_occupancy) ctx->rc_initial_buffer_occupancy = ctx->rc_buffer_size * 3 / 4;
    // The encoders have no motion-estimation threshold any more: me_threshold is not set on them.
    ctx->intra_dc_precision = Fintra_dc_precision - 8;
    if (Fdo_psnr) ctx->flags |= AV_CODEC_FLAG_PSNR;
    if (Fdo_pass == 1) ctx->flags |= AV_CODEC_FLAG_PASS1;
    if (Fdo_pass == 2) ctx->flags |= AV_CODEC_FLAG_PASS2;
    if (!Fforced_key_frames.empty()) ParseForcedKeyFrames(Fforced_key_frames, *ost, ctx);
  }
  st->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
  st->codecpar->codec_id = ctx->codec_id;
  SetStreamLanguage(st, Fvideo_language);

  // These settings apply to one stream. Frame size, rate, quality, matrices and codec tag are not
  // reset, so a second video stream takes them over.
  Fvideo_disable = false;
  Fvideo_codec_name.clear();
  Fforced_key_frames.clear();
  Fvideo_stream_copy = 0;
  Fframe_pix_fmt = -1;
}

// Follows the same steps as new_video_stream, with the audio members. The sample format and rate
// are first set as asked, then adjusted to what the encoder takes, and the time base is derived
// last because it depends on the final rate.
void TCustomFFmpeg::new_audio_stream(AVFormatContext* oc, Integer AFileIndex) {
  const unsigned Count = oc->nb_streams;
  AVStream* st = ff::avformat_new_stream(oc, nullptr);
  if (!st) {
    Faudio_codec_name.clear();
    Faudio_language.clear();
    throw FFmpegException("Could not alloc stream");
  }
  st->id = Count < Fstreamid_map.size() ? Fstreamid_map[Count] : 0;
  TAVOutputStream* ost = NewOutputStream(oc, AFileIndex);
  Foutput_codecs.push_back(nullptr);

  AVCodecContext* Template = FOptions.avcodec_opts[AVMEDIA_TYPE_AUDIO];
  const AVCodec* codec = nullptr;
  AVCodecID codec_id = AV_CODEC_ID_NONE;
  if (!Faudio_stream_copy) {
    if (!Faudio_codec_name.empty()) {
      Integer Id = 0;
      if (!FindCodec(Faudio_codec_name, AVMEDIA_TYPE_AUDIO, Id, Template->strict_std_compliance, true)) {
        // The language goes along with the name, since both were meant for the stream that could
        // not be made.
        Faudio_codec_name.clear();
        Faudio_language.clear();
        throw FFmpegException(FLastErrMsg);
      }
      codec_id = static_cast<AVCodecID>(Id);
      codec = ff::avcodec_find_encoder_by_name(Faudio_codec_name.c_str());
      Foutput_codecs.back() = codec;
    } else {
      codec_id = ff::av_guess_codec(oc->oformat, nullptr, oc->url, nullptr, AVMEDIA_TYPE_AUDIO);
      codec = ff::avcodec_find_encoder(codec_id);
    }
  }

  ost->enc_ctx.reset(ff::avcodec_alloc_context3(codec));
  if (!ost->enc_ctx) throw EOutOfMemory("Out of memory");
  AVCodecContext* ctx = ost->enc_ctx.get();
  ost->bitstream_filters = std::move(Faudio_bitstream_filters);
  Faudio_bitstream_filters.clear();
  ctx->thread_count = Fthread_count;
  if (Faudio_codec_tag) ctx->codec_tag = Faudio_codec_tag;
  if (oc->oformat->flags & AVFMT_GLOBALHEADER) {
    ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    Template->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  }

  ctx->codec_type = AVMEDIA_TYPE_AUDIO;
  if (Faudio_stream_copy) {
    ost->stream_copy = 1;
    // A layout may own allocated memory when it has a custom channel order, so it is released
    // before being overwritten.
    ff::av_channel_layout_uninit(&ctx->ch_layout);
    ff::av_channel_layout_default(&ctx->ch_layout, Faudio_channels);
    ctx->sample_rate = Faudio_sample_rate;
  } else {
    ctx->codec_id = codec_id;
    ApplyCodecOptions(FOptions, ctx, AVMEDIA_TYPE_AUDIO, AV_OPT_FLAG_AUDIO_PARAM, codec, *ost);
    // Unlike video, 0 and ordinary negative values are real audio qualities, so "not set" is
    // expressed by a value far below them.
    if (Faudio_qscale > -99999.0f) {
      ctx->flags |= AV_CODEC_FLAG_QSCALE;
      ctx->global_quality = static_cast<int>(std::lrint(FF_QP2LAMBDA * static_cast<double>(Faudio_qscale)));
    }
    // The input's layout when it has as many channels as asked for, else the usual
    // layout of that many channels.
    ff::av_channel_layout_uninit(&ctx->ch_layout);
    // A stereo mask with 2 channels asked for is kept. A 5.1 mask has 6 channels, so with 2 asked
    // for it is dropped and the default stereo layout is used. A mask of 0 means the layout is not
    // known.
    const auto Mask = static_cast<uint64_t>(Fchannel_layout);
    if (Mask == 0 || ff::av_channel_layout_from_mask(&ctx->ch_layout, Mask) < 0 ||
        ctx->ch_layout.nb_channels != Faudio_channels) {
      ff::av_channel_layout_uninit(&ctx->ch_layout);
      ff::av_channel_layout_default(&ctx->ch_layout, Faudio_channels);
    }
    ctx->sample_fmt = static_cast<AVSampleFormat>(Faudio_sample_fmt);
    ctx->sample_rate = Faudio_sample_rate;
    ChooseSampleFormat(ctx, codec);
    ChooseSampleRate(ctx, codec);
  }
  // The rate the encoder really runs at (it may differ from the one asked for).
  ctx->time_base = {1, ctx->sample_rate > 0 ? ctx->sample_rate : Faudio_sample_rate};
  st->codecpar->codec_type = AVMEDIA_TYPE_AUDIO;
  st->codecpar->codec_id = ctx->codec_id;
  SetStreamLanguage(st, Faudio_language);

  Faudio_disable = false;
  Faudio_codec_name.clear();
  Faudio_stream_copy = 0;
}

// Follows the same steps as the video and audio methods, but has no format or rate to settle:
// apart from the codec id, only the template's options shape the encoder.
void TCustomFFmpeg::new_subtitle_stream(AVFormatContext* oc, Integer AFileIndex) {
  const unsigned Count = oc->nb_streams;
  AVStream* st = ff::avformat_new_stream(oc, nullptr);
  if (!st) {
    Fsubtitle_codec_name.clear();
    Fsubtitle_language.clear();
    throw FFmpegException("Could not alloc stream");
  }
  st->id = Count < Fstreamid_map.size() ? Fstreamid_map[Count] : 0;
  TAVOutputStream* ost = NewOutputStream(oc, AFileIndex);
  Foutput_codecs.push_back(nullptr);

  AVCodecContext* Template = FOptions.avcodec_opts[AVMEDIA_TYPE_SUBTITLE];
  const AVCodec* codec = nullptr;
  AVCodecID codec_id = AV_CODEC_ID_NONE;
  if (!Fsubtitle_stream_copy) {
    if (!Fsubtitle_codec_name.empty()) {
      Integer Id = 0;
      if (!FindCodec(Fsubtitle_codec_name, AVMEDIA_TYPE_SUBTITLE, Id, Template->strict_std_compliance, true)) {
        Fsubtitle_codec_name.clear();
        Fsubtitle_language.clear();
        throw FFmpegException(FLastErrMsg);
      }
      codec_id = static_cast<AVCodecID>(Id);
      codec = ff::avcodec_find_encoder_by_name(Fsubtitle_codec_name.c_str());
    } else {
      codec_id = ff::av_guess_codec(oc->oformat, nullptr, oc->url, nullptr, AVMEDIA_TYPE_SUBTITLE);
      codec = ff::avcodec_find_encoder(codec_id);
    }
    // The encoder is recorded here even when it was guessed from the container, unlike for video
    // and audio.
    Foutput_codecs.back() = codec;
  }

  ost->enc_ctx.reset(ff::avcodec_alloc_context3(codec));
  if (!ost->enc_ctx) throw EOutOfMemory("Out of memory");
  AVCodecContext* ctx = ost->enc_ctx.get();
  ost->bitstream_filters = std::move(Fsubtitle_bitstream_filters);
  Fsubtitle_bitstream_filters.clear();
  ctx->thread_count = Fthread_count;
  if (Fsubtitle_codec_tag) ctx->codec_tag = Fsubtitle_codec_tag;
  if (oc->oformat->flags & AVFMT_GLOBALHEADER) {
    ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    Template->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  }
  ctx->codec_type = AVMEDIA_TYPE_SUBTITLE;
  if (Fsubtitle_stream_copy) {
    ost->stream_copy = 1;
  } else {
    ctx->codec_id = codec_id;
    ApplyCodecOptions(FOptions, ctx, AVMEDIA_TYPE_SUBTITLE, AV_OPT_FLAG_SUBTITLE_PARAM, codec, *ost);
  }
  st->codecpar->codec_type = AVMEDIA_TYPE_SUBTITLE;
  st->codecpar->codec_id = ctx->codec_id;
  SetStreamLanguage(st, Fsubtitle_language);

  Fsubtitle_disable = false;
  Fsubtitle_codec_name.clear();
  Fsubtitle_stream_copy = 0;
}

// Returns the number of outputs after adding this one, or -1 with the reason in FLastErrMsg;
// failed allocations are thrown instead. The muxer is settled before the streams because it
// supplies default codecs and header flags, and the streams before the table entry. An output
// opened for a join closes the task to further outputs.
Integer TCustomFFmpeg::OpenOutputFile(const String& AFileName, bool AJoin) {
  if (FJoinMode) {
    FLastErrMsg = "Cannot join more than one output file.";
    return -1;
  }
  const Integer index = Fnb_output_files;
  // The tables hold FMaxFiles outputs.
  if (index >= FMaxFiles) {
    FLastErrMsg = Format("max output files %d reached", {FMaxFiles});
    return -1;
  }
  // Turned video inputs are converted upright through the filter chain.
  bool Turned = false;
  for (Integer f = 0; f < Fnb_input_files && !Turned; ++f)
    if (const AVFormatContext* ic = Finput_files[f])
      for (unsigned j = 0; j < ic->nb_streams && !Turned; ++j)
        Turned = ic->streams[j]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !UprightTurnOf(ic->streams[j]).None();
  // A turned input needs the filter chain only when its pictures are decoded, as copied packets
  // cannot be rotated. A filter given by the user switches it on by itself.
  FEnableFilter = !Fvfilters.empty() || (Turned && !Fvideo_stream_copy);

  AVFormatContext* oc = ff::avformat_alloc_context();
  if (!oc) throw FFmpegException("avformat_alloc_context failed");

  // Whatever a failing call made is taken back: the table entry, the stream records and
  // the encoder entries. (No file is made here.)
  const size_t CodecsBefore = Foutput_codecs.size();
  // Entered tells the rollback whether the count was already raised, so that an early failure does
  // not lower it. Done is set as the very last step.
  bool Entered = false, Done = false;
  // Runs on each way out, both the -1 returns and exceptions. Freeing the context also frees its
  // streams, url and metadata. One-shot settings that the stream methods have used up are not
  // given back.
  TScopeExit Rollback{[&] {
    if (Done) return;
    if (Entered) {
      Foutput_files[index] = nullptr;
      --Fnb_output_files;
    }
    Foutput_streams_for_file[index].clear();
    Foutput_codecs.resize(CodecsBefore);
    ff::avformat_free_context(oc);
  }};

  String Name = ToFFmpegFileName(AFileName);
  if (Name.size() >= MaxFileNameSize) Name.resize(MaxFileNameSize - 1);
  const AVOutputFormat* file_oformat;
  // An asked-for format wins over the file name's extension and is used for one output; after that
  // the name decides again.
  if (!Flast_asked_format.empty()) {
    file_oformat = ff::av_guess_format(Flast_asked_format.c_str(), nullptr, nullptr);
    if (!file_oformat) {
      FLastErrMsg = Format("Requested output format '%s' is not a suitable output format", {Flast_asked_format});
      return -1;
    }
    Flast_asked_format.clear();
  } else {
    file_oformat = ff::av_guess_format(nullptr, Name.c_str(), nullptr);
    if (!file_oformat) {
      FLastErrMsg = Format("Unable to find a suitable output format for '%s'", {AFileName});
      return -1;
    }
  }
  oc->oformat = file_oformat;
  // The context frees its url itself, so it needs a copy of its own. It is set before any stream
  // is made because the stream methods guess default codecs from it.
  oc->url = ff::av_strdup(Name.c_str());
  if (!oc->url) throw EOutOfMemory("Out of memory");
  // Streams are never taken from a server feed: the feed muxer that asked for them is
  // not in today's libraries, so no format chosen here can be one.

  bool use_video = Fvideo_stream_copy || file_oformat->video_codec != AV_CODEC_ID_NONE || !Fvideo_codec_name.empty();
  // A kind is wanted when it is copied, when the muxer has a default codec for it, or when an
  // encoder was named.
  bool use_audio = Faudio_stream_copy || file_oformat->audio_codec != AV_CODEC_ID_NONE || !Faudio_codec_name.empty();
  bool use_subtitle =
      Fsubtitle_stream_copy || file_oformat->subtitle_codec != AV_CODEC_ID_NONE || !Fsubtitle_codec_name.empty();
  // The wishes are narrowed to what the inputs contain: an audio-only input gives no video stream
  // even in a video container. With no inputs there is nothing to compare, so the wishes stand. A
  // join looks at its first input alone.
  if (Fnb_input_files > 0) {
    bool has_video = false, has_audio = false, has_subtitle = false;
    try {
      check_audio_video_sub_inputs(has_video, has_audio, has_subtitle, AJoin);
    } catch (const Exception& E) {
      FLastErrMsg = Format("check_audio_video_sub_inputs fail: %s", {E.Message()});
      return -1;
    }
    use_video = use_video && has_video;
    use_audio = use_audio && has_audio;
    use_subtitle = use_subtitle && has_subtitle;
  }
  // The disable switches come last, so they win even over a requested stream copy.
  if (Faudio_disable) use_audio = false;
  if (Fvideo_disable) use_video = false;
  if (Fsubtitle_disable) use_subtitle = false;

  // A kind to convert whose every input stream has no known size or rate cannot be
  // converted: refused before the file is made.
  const struct {
    bool Encoded;
    AVMediaType Type;
  } Decoded[] = {{use_video && !Fvideo_stream_copy, AVMEDIA_TYPE_VIDEO},
                 {use_audio && !Faudio_stream_copy, AVMEDIA_TYPE_AUDIO}};
  // One convertible stream of a kind among the inputs is enough. The first unusable one supplies
  // the message, and discarded streams are ignored.
  for (const auto& K : Decoded) {
    if (!K.Encoded) continue;
    String Refusal;
    bool Usable = false;
    for (Integer f = 0; f < Fnb_input_files && !Usable; ++f) {
      const AVFormatContext* ic = Finput_files[f];
      if (!ic) continue;
      for (unsigned j = 0; j < ic->nb_streams && !Usable; ++j) {
        const AVStream* st = ic->streams[j];
        if (st->codecpar->codec_type != K.Type || st->discard == AVDISCARD_ALL) continue;
        const String What = detail::MissingDecodeFact(st->codecpar, false);
        if (What.empty())
          Usable = true;
        else if (Refusal.empty())
          Refusal = Format("Input stream #%d.%d (%s) of '%s' has no known %s; it cannot be converted",
                           {f, static_cast<Integer>(j), MediaTypeName(K.Type),
                            ic->url ? FromFFmpegFileName(ic->url) : String(), What});
      }
    }
    // If no stream of the kind was examined, for example because all are discarded, Refusal is
    // empty and the output is not refused here.
    if (!Usable && !Refusal.empty()) {
      FLastErrMsg = Refusal;
      return -1;
    }
  }

  // The order of this table is the order of the streams, and so of the ids taken from
  // Fstreamid_map. Without video, audio becomes stream 0 and takes the first id.
  const struct {
    bool Use;
    void (TCustomFFmpeg::*Create)(AVFormatContext*, Integer);
    const char* Name;
  } Kinds[] = {{use_video, &TCustomFFmpeg::new_video_stream, "new_video_stream"},
               {use_audio, &TCustomFFmpeg::new_audio_stream, "new_audio_stream"},
               {use_subtitle, &TCustomFFmpeg::new_subtitle_stream, "new_subtitle_stream"}};
  for (const auto& K : Kinds) {
    if (!K.Use) continue;
    try {
      (this->*K.Create)(oc, index);
    } catch (const Exception& E) {
      FLastErrMsg = Format("%s fail: %s", {K.Name, E.Message()});
      return -1;
    }
  }

  // The recording date travels as the "creation_time" tag of the metadata.
  if (Fmetadata) {
    // The collected metadata goes to this output and is then emptied, so a following output starts
    // with none.
    ff::av_dict_copy(&oc->metadata, Fmetadata, 0);
    ff::av_dict_free(&Fmetadata);
  }

  Foutput_files[index] = oc;
  ++Fnb_output_files;
  // From here on the rollback must also take back the table entry and the count.
  Entered = true;

  // Muxers that write numbered files need a pattern such as "img%03d.png"; a name without one is
  // refused.
  if ((file_oformat->flags & AVFMT_NEEDNUMBER) && !ff::av_filename_number_test(oc->url)) {
    FLastErrMsg = PrintError(AFileName, AVERROR(EDOM));
    return -1;
  }

  // The file is made when the task runs; here it is only checked that it can be. A
  // file of that name is never replaced: the output then gets the next free name.
  bool Direct = false;
  // Muxers flagged AVFMT_NOFILE do their own input and output, so no place is checked for them.
  // Otherwise Direct comes back true for protocol names, devices and pipes, which are written
  // without a part file.
  if (!(file_oformat->flags & AVFMT_NOFILE)) {
    const int err = CheckOutputPlace(AFileName, Direct);
    if (err < 0) {
      FLastErrMsg = PrintError(AFileName, err);
      return -1;
    }
  }

  // Muxer settings: the ones the context has are set now, the muxer's private ones
  // (MPEG-PS "preload", GIF "loop") wait for the header.
  if (Foutput_file_settings.size() < static_cast<size_t>(FMaxFiles)) Foutput_file_settings.resize(FMaxFiles);
  // The reference is taken after the resize, which could move the elements. The entry is then
  // reset so that a reused slot keeps nothing of an earlier output.
  TOutputFileSettings& Settings = Foutput_file_settings[index];
  Settings = TOutputFileSettings();
  Settings.direct = Direct;
  // Seconds become microseconds: a delay of 0.7 is stored as 700000.
  oc->max_delay = static_cast<int>(std::lrint(static_cast<double>(Fmux_max_delay) * AV_TIME_BASE));
  oc->flags |= AVFMT_FLAG_NONBLOCK;
  TOptionDict Opts;
  // The muxer is asked first so that an option it does not have never gets into the list passed on
  // to it.
  if (MuxerKnows(file_oformat, "preload"))
    Opts.Set("preload", IntToStr(static_cast<Int64>(std::lrint(static_cast<double>(Fmux_preload) * AV_TIME_BASE))));
  if (MuxerKnows(file_oformat, "loop")) Opts.Set("loop", IntToStr(Floop_output));
  SetContextOpts(FOptions, oc, FOptions.format_dict, AV_OPT_FLAG_ENCODING_PARAM, nullptr, &Opts.D);
  // There is no child search here, unlike for the encoders, so the muxer's private options stay in
  // the dictionary and are saved in muxer_options.
  if (Opts.D && ff::av_opt_set_dict2(oc, &Opts.D, 0) < 0) {
    FLastErrMsg = AFileName + ": Invalid encoding parameters";
    return -1;
  }
  Settings.muxer_options = Opts.List();

  Fstreamid_map.clear();
  Fforced_key_frames.clear();
  // With a single input there is nothing to join, and further outputs remain possible.
  if (AJoin && Fnb_input_files > 1) FJoinMode = true;
  Foutput_file_names[index] = AFileName;
  Done = true;
  return Fnb_output_files;
}

// Adds another stream to the newest output, using the option members as they are now; the one-shot
// ones must be set again after OpenOutputFile used them. An unknown name does nothing.
void TCustomFFmpeg::AddStreamToLastOutput(const String& AName) {
  if (Fnb_output_files <= 0 || !Foutput_files[Fnb_output_files - 1])
    throw FFmpegException("At least one output file must be specified");
  const Integer Index = Fnb_output_files - 1;
  AVFormatContext* oc = Foutput_files[Index];
  if (AName == "newvideo")
    new_video_stream(oc, Index);
  else if (AName == "newaudio")
    new_audio_stream(oc, Index);
  else if (AName == "newsubtitle")
    new_subtitle_stream(oc, Index);
}

// Takes back the newest output with its streams and encoder entries. After a join, all entries on
// the shared context are removed together, so the context is freed once.
void TCustomFFmpeg::DiscardLastOutput() {
  if (Fnb_output_files <= 0) return;
  AVFormatContext* oc = Foutput_files[Fnb_output_files - 1];
  // Join entries share the context: they all go.
  while (Fnb_output_files > 0 && Foutput_files[Fnb_output_files - 1] == oc) {
    const Integer I = --Fnb_output_files;
    Foutput_files[I] = nullptr;
    Foutput_streams_for_file[I].clear();
  }
  FJoinMode = false;
  if (!oc) return;
  const Integer Streams = static_cast<Integer>(oc->nb_streams);
  // This output's codecs are the last ones in the list, so cutting by its stream count removes
  // just those: 5 entries and 2 streams leave 3. Join entries add no codecs of their own.
  Foutput_codecs.resize(static_cast<size_t>(std::max<Integer>(0, static_cast<Integer>(Foutput_codecs.size()) - Streams)));
  // After the loop this is the first slot that was freed, the one where OpenOutputFile stored the
  // name and settings.
  const Integer Index = Fnb_output_files;
  // Set up only: nothing was written yet.
  if (oc->pb) CloseFFmpegIO(&oc->pb);
  Foutput_file_names[Index].clear();
  if (Index < static_cast<Integer>(Foutput_file_settings.size())) Foutput_file_settings[Index] = TOutputFileSettings();
  // avformat_free_context does not close the I/O handle, which is why pb is closed before this.
  ff::avformat_free_context(oc);
}

// Gives a join one output entry per input, all on the context of the existing output. With 1
// output and 3 inputs, entries 1 and 2 are added, making 3, which must fit into FMaxFiles.
void TCustomFFmpeg::PrepareJoin() {
  if (Fnb_output_files <= 0) return;
  // Checked first, so that a failure changes nothing.
  if (Fnb_output_files + Fnb_input_files - 1 > FMaxFiles)
    throw FFmpegException(Format("max output files %d reached", {FMaxFiles}));
  // Inputs without a known duration are left out of the sum, and -1 stands for no known duration
  // at all.
  Int64 Total = 0;
  for (Integer I = 0; I < Fnb_input_files; ++I)
    if (Finput_files[I] && Finput_files[I]->duration != NoPTSValue) Total += Finput_files[I]->duration;
  FTotalOutputDuration = Total != 0 ? Total : -1;
  for (Integer K = 1; K < Fnb_input_files; ++K) {
    const Integer E = Fnb_output_files;
    AVFormatContext* oc = Foutput_files[E - 1];
    // Each new entry copies the pointer of the one before it, so the whole chain shares one
    // context; DiscardLastOutput recognizes the group by that.
    Foutput_files[E] = oc;
    auto& Streams = Foutput_streams_for_file[E];
    Streams.clear();
    for (unsigned J = 0; J < oc->nb_streams; ++J) {
      // These records carry only their file and stream index. No encoder context is made for them,
      // as the streams of the shared context got theirs with the first entry.
      std::unique_ptr<TAVOutputStream> Ost(new (std::nothrow) TAVOutputStream());
      if (!Ost) throw Exception("Could not alloc output stream");
      Ost->file_index = E;
      Ost->index = static_cast<Integer>(J);
      Streams.push_back(std::move(Ost));
    }
    // Counted only once its stream records are complete, so an exception above leaves the entry
    // outside the count.
    ++Fnb_output_files;
  }
}

}  // namespace vantrel::media

// Packets of a conversion: decoding an input packet and keeping the input stream's
// clock, handing decoded pictures and subtitles to the output streams, stream copy,
// encoding with the send/receive calls, and the single way to the muxer through the
// bitstream filters.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "media/AVCodecAPI.h"
#include "media/AVFormatAPI.h"
#include "media/AVUtilAPI.h"
#include "media/FFmpeg_Detail.h"
#include "media/FFmpeg.h"
#include "platform/rtl/Format.h"

namespace vantrel::media {

namespace {

// Stream clocks (ist.pts, ist.next_pts) and the start and recording times are kept in this base of
// 1/1000000 second, so packet and frame times are rescaled to it before they are compared.
constexpr AVRational PacketsMicroTB{1, AV_TIME_BASE};

String ErrText(int ACode) {
  char Buf[128] = {};
  if (ff::av_strerror(ACode, Buf, sizeof Buf) < 0) std::snprintf(Buf, sizeof Buf, "Error number %d occurred", ACode);
  return Buf;
}

// The interleaved counterpart of a planar sample format.
Integer PackedSampleFormat(Integer AFmt) {
  switch (AFmt) {
    case AV_SAMPLE_FMT_U8P: return AV_SAMPLE_FMT_U8;
    case AV_SAMPLE_FMT_S16P: return AV_SAMPLE_FMT_S16;
    case AV_SAMPLE_FMT_S32P: return AV_SAMPLE_FMT_S32;
    case AV_SAMPLE_FMT_FLTP: return AV_SAMPLE_FMT_FLT;
    case AV_SAMPLE_FMT_DBLP: return AV_SAMPLE_FMT_DBL;
    case AV_SAMPLE_FMT_S64P: return AV_SAMPLE_FMT_S64;
    // Formats that are interleaved already, and ones not listed, come back unchanged.
    default: return AFmt;
  }
}

// Microseconds of one picture of the stream when its packets or pictures do not say.
Int64 PictureDuration(const TAVInputStream& ist, Int64 ADuration, AVRational ADurationTB, int ARepeat) {
  // A stated duration wins. Otherwise the rate comes from the decoder, then the stream's average
  // rate, then r_frame_rate; with none of them usable the result is 0 and the clock does not
  // advance.
  if (ADuration > 0) return ff::av_rescale_q(ADuration, ADurationTB, PacketsMicroTB);
  AVRational Rate = ist.dec_ctx->framerate;
  if (Rate.num <= 0 || Rate.den <= 0) Rate = ist.st->avg_frame_rate;
  if (Rate.num <= 0 || Rate.den <= 0) Rate = ist.st->r_frame_rate;
  if (Rate.num <= 0 || Rate.den <= 0) return 0;
  // ARepeat counts extra half pictures, hence the factor 2 on both sides. At 25/1 a plain picture
  // gives 1000000 * 2 / 50 = 40000, and one with a repeat of 1 gives 60000.
  return Int64{AV_TIME_BASE} * Rate.den * (2 + ARepeat) / (Int64{Rate.num} * 2);
}

}  // namespace

// The library function is a pointer that may be unset, so it is tested along with the frame. The
// call clears the pointer it is given, here the local parameter.
void TFrameDeleter::operator()(AVFrame* AFrame) const {
  if (AFrame && ff::av_frame_free) ff::av_frame_free(&AFrame);
}
void TPacketDeleter::operator()(AVPacket* APacket) const {
  if (APacket && ff::av_packet_free) ff::av_packet_free(&APacket);
}
void TBSFContextDeleter::operator()(AVBSFContext* ACtx) const {
  if (ACtx && ff::av_bsf_free) ff::av_bsf_free(&ACtx);
}

// The limit is looked up by media type, taken from the encoder or, for a stream without one, from
// the stream's parameters. A type outside the table has no limit. With a limit of 10 the answer
// turns true once frame_number is 10.
bool TCustomFFmpeg::FrameLimitReached(const TAVOutputStream& ost) const {
  const int Type = ost.enc_ctx ? ost.enc_ctx->codec_type : ost.st->codecpar->codec_type;
  if (Type < 0 || Type >= static_cast<int>(Fmax_frames.size())) return false;
  return ost.frame_number >= Fmax_frames[Type];
}

// A null packet means the end of the input and drains the decoder. Returns 0 when done and -1 when
// decoding fails; lack of memory and errors in encoding or writing come as exceptions.
Integer TCustomFFmpeg::OutputPacket(TAVInputStream& ist, Integer ist_index, const AVPacket* APacket) {
  AVCodecContext* dec = ist.dec_ctx.get();
  const AVMediaType Type = ist.st->codecpar->codec_type;
  if (ist.next_pts == NoPTSValue) ist.next_pts = ist.pts;
  // A packet with a dts sets the clock anew, so errors summed from estimated durations do not pile
  // up. A dts of 90000 in 1/90000 becomes 1000000, plus the rounding offset.
  if (APacket && APacket->dts != NoPTSValue)
    ist.next_pts = ist.pts = ff::av_rescale_q(APacket->dts, ist.st->time_base, PacketsMicroTB) + OffsetRounding(ist);
  // Copied streams have nothing to drain, and a decoder is drained once, so further null packets
  // end here.
  if (!APacket && (!ist.decoding_needed || ist.decoder_flushed)) return 0;
  // Packets before the output's start are decoded (the clock moves) but not output.
  const bool StartReached = Fstart_time == 0 || ist.pts >= Fstart_time;

  if (ist.decoding_needed) {
    if (Type == AVMEDIA_TYPE_SUBTITLE) {
      if (APacket) {
        AVSubtitle Sub{};
        int Got = 0;
        AVPacket* Pkt = const_cast<AVPacket*>(APacket);
        if (ff::avcodec_decode_subtitle2(dec, &Sub, &Got, Pkt) < 0) return -1;
        if (Got) {
          // The subtitle's contents are released when this block is left, after the last output
          // stream has used them and also when DoSubtitleOut throws.
          detail::TScopeExit FreeSub{[&Sub] { ff::avsubtitle_free(&Sub); }};
          if (StartReached)
            for (TAVOutputStream* ost : Fost_table)
              if (ost->source_index == ist_index && ost->encoding_needed)
                DoSubtitleOut(Foutput_files[ost->file_index], *ost, ist, &Sub, APacket->pts);
        }
      } else {
        // Nothing is fetched from a subtitle decoder at the end; the flag makes a later null
        // packet return early.
        ist.decoder_flushed = 1;
      }
    } else if (Type == AVMEDIA_TYPE_VIDEO || Type == AVMEDIA_TYPE_AUDIO) {
      int R = ff::avcodec_send_packet(dec, APacket);
      // End of stream and "try again" are not failures here: frames the decoder already holds are
      // still fetched below.
      if (R < 0 && R != AVERROR_EOF && R != AVERROR(EAGAIN)) return -1;
      // One frame object serves the stream from packet to packet; its buffers are released after
      // each picture by the unref at the loop's end.
      if (!ist.decoded_frame) ist.decoded_frame.reset(ff::av_frame_alloc());
      if (!ist.decoded_frame) throw EOutOfMemory("Out of memory");
      AVFrame* Frame = ist.decoded_frame.get();
      Integer FramesOfPacket = 0;
      for (;;) {
        R = ff::avcodec_receive_frame(dec, Frame);
        if (R == AVERROR(EAGAIN) || R == AVERROR_EOF) break;
        if (R < 0) return -1;
        // Testing for exactly 2 gives at most one message per packet. Verbosity 1 reports it once
        // per stream, higher levels for each such packet. While draining, several frames are
        // normal, so a null packet is left out.
        if (++FramesOfPacket == 2 && APacket &&
            ((!ist.showed_multi_packet_warning && Fverbose > 0) || Fverbose > 1)) {
          Log(llError, Format("Multiple frames in a packet from stream %d", {APacket->stream_index}));
          ist.showed_multi_packet_warning = 1;
        }
        // The frame's time from the decoder's best guess, else where the clock stands.
        ist.pts = ist.next_pts;
        if (Frame->best_effort_timestamp != NoPTSValue)
          ist.pts = ff::av_rescale_q(Frame->best_effort_timestamp, ist.st->time_base, PacketsMicroTB) +
                    OffsetRounding(ist);
        if (Type == AVMEDIA_TYPE_VIDEO) {
          // next_pts is worked out before the frame is handed on, because trimming and the filter
          // graph may change ist.pts on the way.
          ist.next_pts = ist.pts + PictureDuration(ist, Frame->pkt_duration, ist.st->time_base, Frame->repeat_pict);
          ist.quality = static_cast<Single>(Frame->quality);
        } else if (Frame->sample_rate > 0) {
          // 1024 samples at 48000 Hz advance the clock by 21333. The 64-bit factor comes first so
          // the product does not overflow.
          ist.next_pts = ist.pts + Int64{AV_TIME_BASE} * Frame->nb_samples / Frame->sample_rate;
        }
        OutputDecodedFrame(ist, ist_index, Frame);
        ff::av_frame_unref(Frame);
      }
      if (!APacket) {
        ist.decoder_flushed = 1;
        // The end of the pictures goes through the filter graph too.
        if (FEnableFilter && ist.filter && ist.filter->Configured()) {
          // The null picture tells the graph that no more will come; the call after it pushes
          // nothing and just collects what the graph still holds. This must precede
          // FinishVideoOut, which closes the video after its last picture.
          ist.filter->Push(nullptr);
          OutputDecodedFrame(ist, ist_index, nullptr);
        }
        // The last picture lasts to its end.
        if (Type == AVMEDIA_TYPE_VIDEO)
          for (TAVOutputStream* ost : Fost_table)
            if (ost->source_index == ist_index && ost->encoding_needed)
              FinishVideoOut(Foutput_files[ost->file_index], *ost, ist);
      }
    } else {
      return -1;
    }
  } else if (APacket) {
    // Not decoded: the clock moves by the packet's length.
    if (Type == AVMEDIA_TYPE_AUDIO) {
      // Without a packet duration the codec's frame size is used: 1152 samples at 44100 Hz give
      // 26122. With neither a duration nor a sample rate the clock stays put.
      if (APacket->duration > 0)
        ist.next_pts += ff::av_rescale_q(APacket->duration, ist.st->time_base, PacketsMicroTB);
      else if (ist.st->codecpar->sample_rate > 0)
        ist.next_pts += Int64{AV_TIME_BASE} * ist.st->codecpar->frame_size / ist.st->codecpar->sample_rate;
    } else if (Type == AVMEDIA_TYPE_VIDEO) {
      ist.next_pts += PictureDuration(ist, APacket->duration, ist.st->time_base, 0);
    }
  }

  if (Frate_emu) {
    // Both sides are in microseconds and Sleep takes milliseconds: 40500 ahead sleeps 40 ms. A
    // lead of up to 1000 is ignored, and a stream running late is not held back.
    const Int64 Ahead = ist.pts - (Now() - ist.start);
    if (Ahead > 1000) TThread::Sleep(static_cast<Cardinal>(Ahead / 1000));
  }

  // Stream copy: the packet itself, retimed for the output stream.
  if (!APacket || !StartReached) return 0;
  for (TAVOutputStream* P : Fost_table) {
    TAVOutputStream& ost = *P;
    if (ost.source_index != ist_index || !ost.stream_copy) continue;
    const bool Key = (APacket->flags & AV_PKT_FLAG_KEY) != 0;
    // A copy opens with a key frame, since the pictures before it could not be decoded from the
    // output. Fcopy_initial_nonkeyframes lifts this; once a packet is out, frame_number is not
    // zero and all kinds pass.
    if (!ost.frame_number && !Key && !Fcopy_initial_nonkeyframes) continue;
    ost.coded_key_frame = Key;
    if (Type == AVMEDIA_TYPE_AUDIO) {
      Faudio_size += APacket->size;
    } else if (Type == AVMEDIA_TYPE_VIDEO) {
      Fvideo_size += APacket->size;
      ++ost.sync_opts;
    }
    // A new reference has its own times and index, so retiming it leaves the input packet intact
    // for the other output streams.
    TPacketPtr Out(ff::av_packet_alloc());
    if (!Out || ff::av_packet_ref(Out.get(), APacket) < 0) throw EOutOfMemory("Out of memory");
    const AVRational OutTB = ost.st->time_base;
    // Subtracting the start makes the output begin near zero. With a start of 2000000 and a base
    // of 1/90000 this is 180000, so a packet at 5 seconds goes from 450000 to 270000.
    const Int64 Start = ff::av_rescale_q(Fstart_time, PacketsMicroTB, OutTB);
    Out->stream_index = ost.st->index;
    Out->pts = APacket->pts != NoPTSValue ? ff::av_rescale_q(APacket->pts, ist.st->time_base, OutTB) - Start : NoPTSValue;
    // A missing dts is filled from the stream clock, whereas a missing pts stays unset.
    Out->dts = (APacket->dts != NoPTSValue ? ff::av_rescale_q(APacket->dts, ist.st->time_base, OutTB)
                                           : ff::av_rescale_q(ist.pts, PacketsMicroTB, OutTB)) -
               Start;
    Out->duration = ff::av_rescale_q(APacket->duration, ist.st->time_base, OutTB);
    // The byte position belonged to the input file; -1 marks it unknown.
    Out->pos = -1;
    // The data goes as read: stripping or adding in-band headers is a bitstream filter's work.
    WriteFrame(Foutput_files[ost.file_index], Out.get(), ost);
    ++ost.frame_number;
  }
  return 0;
}

// Sound goes to the hook and then straight to the outputs. Pictures are preprocessed and pass
// through the filter graph if one is configured. A null frame means nothing for sound, and for
// pictures collects what the graph has ready.
void TCustomFFmpeg::OutputDecodedFrame(TAVInputStream& ist, Integer ist_index, AVFrame* AFrame) {
  const AVMediaType Type = ist.st->codecpar->codec_type;
  auto ToOutputs = [&](AVFrame* APicture) {
    if (Fstart_time != 0 && ist.pts < Fstart_time) return;
    // Owns the shortened sound frame that APicture may be redirected to, so it has to live until
    // the loop over the outputs is done.
    TFramePtr Cut;
    if (APicture && !FitToWindow(ist, APicture, Cut)) return;
    for (TAVOutputStream* P : Fost_table) {
      TAVOutputStream& ost = *P;
      if (ost.source_index != ist_index || !ost.encoding_needed) continue;
      AVFormatContext* os = Foutput_files[ost.file_index];
      if (Type == AVMEDIA_TYPE_VIDEO) {
        Integer FrameSize = 0;
        DoVideoOut(os, ost, ist, APicture, FrameSize);
        if (!Fvstats_filename.empty() && FrameSize > 0) DoVideoStats(os, ost, FrameSize);
      } else if (Type == AVMEDIA_TYPE_AUDIO) {
        DoAudioOut(os, ost, ist, APicture);
      } else {
        throw FFmpegException("invalid codec_type");
      }
    }
  };

  if (Type == AVMEDIA_TYPE_AUDIO) {
    if (!AFrame) return;
    // The hook runs ahead of the start and trim checks, so it also gets sound that is not output.
    // Packed or mono sound is passed in the frame's own buffer; planar sound with more channels is
    // a copy, and changes made to it do not reach the encoder.
    if (OnAudioHook && AFrame->data[0]) {
      // The hook sees interleaved samples: planar decoder output is packed first.
      const auto Fmt = static_cast<AVSampleFormat>(AFrame->format);
      const int Bytes = ff::av_get_bytes_per_sample(Fmt);
      const int Channels = AFrame->ch_layout.nb_channels;
      const int Size = AFrame->nb_samples * Bytes * Channels;
      Byte* Samples = AFrame->data[0];
      if (ff::av_sample_fmt_is_planar(Fmt) && Channels > 1) {
        // The buffer grows when needed and is kept for later frames.
        if (Fsamples.size() < static_cast<size_t>(Size)) Fsamples.resize(static_cast<size_t>(Size));
        for (int c = 0; c < Channels; ++c) {
          // extended_data reaches all channels, while data has room for just 8 planes. In stereo
          // with 2-byte samples, sample 3 of channel 1 lands at byte (3 * 2 + 1) * 2 = 14.
          const uint8_t* Src = AFrame->extended_data[c];
          for (size_t i = 0; i < static_cast<size_t>(AFrame->nb_samples); ++i)
            std::memcpy(&Fsamples[(i * Channels + c) * Bytes], Src + i * Bytes, static_cast<size_t>(Bytes));
        }
        Samples = Fsamples.data();
      }
      OnAudioHook(this, ist.pts, Samples, Size, AFrame->sample_rate, Channels, PackedSampleFormat(AFrame->format));
    }
    ToOutputs(AFrame);
    return;
  }

  if (AFrame) PreprocessVideoFrame(ist, AFrame);
  // Without a configured graph nothing is held back, so a null frame has nothing to collect.
  if (!(FEnableFilter && ist.filter && ist.filter->Configured())) {
    if (AFrame) ToOutputs(AFrame);
    return;
  }
  if (!ist.filter_frame) ist.filter_frame.reset(ff::av_frame_alloc());
  if (!ist.filter_frame) throw EOutOfMemory("Out of memory");
  AVFrame* Filtered = ist.filter_frame.get();
  const auto Drain = [&] {
    for (;;) {
      TAVRational TB{1, AV_TIME_BASE};
      // Fills TB with the time base of the picture's pts. Any result but 1 ends the draining.
      const Integer R = GetFilteredVideoFrame(*ist.filter, Filtered, TB);
      if (R != 1) break;
      if (Filtered->pts != NoPTSValue)
        ist.pts = ff::av_rescale_q(Filtered->pts, AVRational{TB.num, TB.den}, PacketsMicroTB);
      ToOutputs(Filtered);
      ff::av_frame_unref(Filtered);
    }
  };
  if (AFrame) {
    // The graph takes the pictures' times in microseconds.
    AFrame->pts = ist.pts;
    if (VideoChainInputChanged(ist, AFrame)) {
      // A chain is made for one picture size and format: what the old one holds goes out
      // before a new one takes the pictures.
      const Int64 Pts = ist.pts;
      if (ist.filter->Push(nullptr) < 0) throw FFmpegException("Error while filtering the video");
      Drain();
      // Draining moved ist.pts to the old chain's last pictures; the clock returns to the picture
      // now being pushed.
      ist.pts = Pts;
      FollowVideoChainInput(ist, AFrame);
    }
    if (ist.filter->Push(AFrame) < 0) throw FFmpegException("Error while filtering the video");
  }
  // One pushed picture may yield none or several, so the graph is emptied after every push.
  Drain();
}

// Decides whether a frame lies in the output's time window. Pictures are kept or dropped whole;
// sound is cut to the sample, in which case AFrame is pointed at the new frame owned by ACut.
// False means nothing of the frame is to be output.
bool TCustomFFmpeg::FitToWindow(TAVInputStream& ist, AVFrame*& AFrame, TFramePtr& ACut) {
  Int64 Start = Finput_files_start[ist.file_index];
  // A joined input ends with its own length: what its sound runs on past that is cut.
  Int64 End = std::min(Frecording_time != INT64_MAX ? Fstart_time + Frecording_time : INT64_MAX,
                             JoinSegmentEnd(ist.file_index));
  if (ist.st->codecpar->codec_type != AVMEDIA_TYPE_AUDIO) {
    // The picture on screen at a trim's start begins before it and opens the part; the one
    // on screen at the part's end closes it, also one that begins right there (a
    // microsecond's rounding after it).
    if (Start != NoPTSValue && ist.trim_picture_behind != NoPTSValue) Start -= ist.trim_picture_behind;
    const Int64 PartEnd = Frecording_time != INT64_MAX ? Fstart_time + Frecording_time + 1 : INT64_MAX;
    // The part's end is inclusive with 1 microsecond of slack, but a joined segment's end is
    // exclusive, so a picture starting there is left to what follows. For a part ending at
    // 2000000, a picture at 2000001 still passes and one at 2000002 does not.
    return (Start == NoPTSValue || ist.pts >= Start) && ist.pts <= PartEnd && ist.pts < JoinSegmentEnd(ist.file_index);
  }
  const Int64 Rate = AFrame->sample_rate;
  const Integer Count = AFrame->nb_samples;
  // Without a rate or samples no cut can be computed, so the frame passes as it is.
  if (Rate <= 0 || Count <= 0) return true;
  // The sound keeps to the pictures, which open a trimmed part with its first picture.
  if (const Int64 Advance = Start != NoPTSValue ? TrimPictureAdvance(ist.file_index) : 0; Advance != 0) {
    // Both ends move by the same amount, which keeps the part's length. An open end stays at
    // INT64_MAX, as adding to it would overflow.
    Start += Advance;
    if (End != INT64_MAX) End += Advance;
  }
  const Int64 Length = Count * Int64{AV_TIME_BASE} / Rate;
  // Skip is the first sample kept and Keep the index after the last one. For 1024 samples at 48000
  // Hz and time 990000, a window from 1000000 to 1005000 gives Skip 480 and Keep 720, so 240
  // samples remain.
  Int64 Skip = 0, Keep = Count;
  if (Start != NoPTSValue && ist.pts < Start)
    Skip = std::min<Int64>(Count, ff::av_rescale_q(Start - ist.pts, PacketsMicroTB, AVRational{1, AFrame->sample_rate}));
  // A frame that starts after the end gives a negative count, which the clamp turns into 0 so that
  // the next test drops it.
  if (End != INT64_MAX && ist.pts + Length > End)
    Keep = std::clamp<Int64>(ff::av_rescale_q(End - ist.pts, PacketsMicroTB, AVRational{1, AFrame->sample_rate}), 0, Count);
  if (Keep <= Skip) return false;
  if (Skip == 0 && Keep == Count) return true;
  ACut.reset(ff::av_frame_alloc());
  if (!ACut) throw EOutOfMemory("Out of memory");
  // Format, sample count and channel layout must be set before av_frame_get_buffer, which sizes
  // the planes by them.
  ACut->format = AFrame->format;
  ACut->sample_rate = AFrame->sample_rate;
  ACut->nb_samples = static_cast<int>(Keep - Skip);
  if (ff::av_channel_layout_copy(&ACut->ch_layout, &AFrame->ch_layout) < 0 ||
      ff::av_frame_get_buffer(ACut.get(), 0) < 0)
    throw EOutOfMemory("Out of memory");
  ff::av_samples_copy(ACut->extended_data, AFrame->extended_data, 0, static_cast<int>(Skip), ACut->nb_samples,
                      AFrame->ch_layout.nb_channels, static_cast<AVSampleFormat>(AFrame->format));
  // The clock moves to the first kept sample: 480 skipped at 48000 Hz add 10000.
  ist.pts += Skip * AV_TIME_BASE / Rate;
  AFrame = ACut.get();
  return true;
}

// Sends one frame, or null to end the encoder, then writes every packet that is ready. The result
// is the size of the last packet, 0 if none came out; with a delaying encoder that packet may
// belong to an earlier frame.
Integer TCustomFFmpeg::EncodeAndWrite(AVFormatContext* os, TAVOutputStream& ost, AVFrame* AFrame) {
  AVCodecContext* enc = ost.enc_ctx.get();
  const bool Video = enc->codec_type == AVMEDIA_TYPE_VIDEO;
  const char* Failure = Video ? "Video encoding failed" : "Audio encoding failed";
  // The loop below empties the encoder after each send, so it can take the next frame here.
  int R = ff::avcodec_send_frame(enc, AFrame);
  if (R == AVERROR_EOF && !AFrame) return 0;  // ended before
  if (R < 0) throw FFmpegException(Failure);
  TPacketPtr Pkt(ff::av_packet_alloc());
  if (!Pkt) throw EOutOfMemory("Out of memory");
  Integer Last = 0;
  for (;;) {
    R = ff::avcodec_receive_packet(enc, Pkt.get());
    if (R == AVERROR(EAGAIN) || R == AVERROR_EOF) break;
    if (R < 0) throw FFmpegException(Failure);
    if (Video) {
      // Quality, picture type and error of the encoded picture travel as side data.
      size_t Size = 0;
      if (const uint8_t* Q = ff::av_packet_get_side_data(Pkt.get(), AV_PKT_DATA_QUALITY_STATS, &Size);
          Q && Size >= 6) {
        // The values are assembled byte by byte, lowest first, so the result does not depend on
        // the machine's byte order.
        ost.coded_quality = static_cast<Integer>(Q[0] | (Q[1] << 8) | (Q[2] << 16) | (uint32_t{Q[3]} << 24));
        ost.coded_pict_type = Q[4];
        // Entry p ends at byte 16 + 8 * p, so three errors need 32 bytes. The loop stops at the
        // count given, the room in coded_error or the data's end, whichever comes first.
        for (size_t p = 0; p < ost.coded_error.size() && p < Q[5] && Size >= 16 + 8 * p; ++p) {
          uint64_t E = 0;
          for (int b = 7; b >= 0; --b) E = (E << 8) | Q[8 + 8 * p + b];
          ost.coded_error[p] = static_cast<Int64>(E);
        }
        if (Q[5] > 0 && Size >= 16) ost.coded_error0 = ost.coded_error[0];
      }
      // A picture the encoder gives no length lasts one tick of its time base (one frame at a
      // constant rate), so the muxer keeps the last picture's time in the file.
      if (Pkt->duration == 0) Pkt->duration = 1;
      Fvideo_size += Pkt->size;
    } else {
      Faudio_size += Pkt->size;
    }
    ost.coded_key_frame = (Pkt->flags & AV_PKT_FLAG_KEY) != 0;
    // Written inside the loop because the encoder renews this text as it goes.
    if (ost.logfile && enc->stats_out) std::fprintf(ost.logfile, "%s", enc->stats_out);
    // The size is read before WriteFrame, which gives the packet's contents away and leaves it
    // blank.
    Last = Pkt->size;
    Pkt->stream_index = ost.st->index;
    // Has to follow the duration default, which is one encoder tick, and precede WriteFrame, which
    // reckons in the stream's base. A pts of 10 in 1/25 becomes 36000 in 1/90000.
    ff::av_packet_rescale_ts(Pkt.get(), enc->time_base, ost.st->time_base);
    WriteFrame(os, Pkt.get(), ost);
    ff::av_packet_unref(Pkt.get());
  }
  return Last;
}

// Ends the encoders once all frames are in: a frame sent to an ended encoder makes EncodeAndWrite
// throw.
void TCustomFFmpeg::FlushEncoders() {
  for (TAVOutputStream* P : Fost_table) {
    TAVOutputStream& ost = *P;
    if (!ost.encoding_needed || !ost.enc_ctx) continue;
    AVCodecContext* enc = ost.enc_ctx.get();
    AVFormatContext* os = Foutput_files[ost.file_index];
    if (enc->codec_type == AVMEDIA_TYPE_AUDIO) {
      // Samples still waiting in the fifo have to be encoded before the null frame ends the
      // encoder. Audio encoders with a frame size of 0 or 1 get no null frame.
      FlushAudioFifo(os, ost);
      if (enc->frame_size <= 1) continue;
    } else if (enc->codec_type != AVMEDIA_TYPE_VIDEO) {
      continue;
    }
    EncodeAndWrite(os, ost, nullptr);
  }
}

void TCustomFFmpeg::WriteFrame(AVFormatContext* os, AVPacket* APacket, TAVOutputStream& ost) {
  // Through the chain of bitstream filters, each packet a filter gives going on to the
  // next; a filter that fails passes the packet on unchanged.
  std::function<void(size_t, AVPacket*)> Pass = [&](size_t AIndex, AVPacket* APkt) {
    // Past the last filter the packet goes to the muxer; with an empty chain that happens at once.
    if (AIndex == ost.bsf_ctx.size()) {
      if (APkt->dts != NoPTSValue || APkt->pts != NoPTSValue) {
        const Int64 T = APkt->dts != NoPTSValue ? APkt->dts : APkt->pts;
        // The packet's end in seconds, taken before the write blanks the packet. A dts of 9000
        // with a duration of 3600 in 1/90000 gives 0.14.
        ost.cur_time = (T + APkt->duration) * av_q2d(ost.st->time_base);
      }
      const int R = ff::av_interleaved_write_frame(os, APkt);
      if (R < 0) throw FFmpegException(PrintError("av_interleaved_write_frame()", R));
      // Counts what the muxer accepted, which can differ from the packets passed in when a filter
      // drops or splits them.
      ++Fpackets_written;
      ++ost.packets_written;
      return;
    }
    AVBSFContext* Ctx = ost.bsf_ctx[AIndex].get();
    // On success the filter takes over the packet's contents. On failure it leaves the packet
    // untouched, which is what allows passing it on below.
    int R = ff::av_bsf_send_packet(Ctx, APkt);
    if (R < 0) {
      const String Msg = Format("%s failed for stream %d, codec %s: %s",
                                {String(Ctx->filter->name), APkt->stream_index,
                                 String(ost.enc_ctx && ost.enc_ctx->codec ? ost.enc_ctx->codec->name : "copy"),
                                 ErrText(R)});
      if (Fexit_on_error) throw FFmpegException(Msg);
      Log(llError, Msg);
      Pass(AIndex + 1, APkt);
      return;
    }
    TPacketPtr Out(ff::av_packet_alloc());
    if (!Out) throw EOutOfMemory("Out of memory");
    // A filter may give none, one or several packets for one input. Each runs through the rest of
    // the chain before the next is fetched, which keeps their order.
    while ((R = ff::av_bsf_receive_packet(Ctx, Out.get())) >= 0) {
      Out->stream_index = ost.st->index;
      Pass(AIndex + 1, Out.get());
      ff::av_packet_unref(Out.get());
    }
  };
  Pass(0, APacket);
}

}  // namespace vantrel::media

// The audio side of the frame decoder: packets of an audio stream decoded into blocks of
// interleaved 16-bit samples at the wanted channel count and rate, and a byte reader
// over these blocks.
#include <cerrno>
#include <climits>
#include <cstring>
#include <new>

#include "media/AVCodecAPI.h"
#include "media/AVFormatAPI.h"
#include "media/AVUtilAPI.h"
#include "media/FFDecode.h"
#include "media/FFLog.h"
#include "media/SWResampleAPI.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

namespace vantrel::media {

namespace {

// DecodeAudio chooses a stream, opens its codec and gathers decoded frames into one block, reading
// further packets only while that block is empty. AppendAudio keeps frames already in the wanted
// form in FDecodedAudio and moves the block to FResampledAudio at the first one needing
// conversion; FAudioConverted tells which buffer counts, FAudioTotal how many bytes.
// FinishAudioBlock publishes the result in FWaveInfo, whose Buffer points into that vector and so
// holds only until the next decode. The resampler outlives a block because it can hold samples
// back between calls. ReadAudio hands out the published block piece by piece.
constexpr AVSampleFormat WantedFormat = AV_SAMPLE_FMT_S16;
constexpr Integer WantedBytes = 2;

// FFmpeg answers null for a format number it does not know, and a String must not be built from
// null.
String SampleFormatName(Integer AFormat) {
  const char* Name = ff::av_get_sample_fmt_name(static_cast<AVSampleFormat>(AFormat));
  return Name ? Name : "unknown";
}

// The frame's channel layout, or the default one for its channel count when it has none.
struct TLayout {
  // Zeroed because av_channel_layout_copy first releases what its target held, and must not meet
  // garbage there.
  AVChannelLayout Layout{};
  TLayout(const AVChannelLayout& ASource) {
    if (ASource.order == AV_CHANNEL_ORDER_UNSPEC || ff::av_channel_layout_copy(&Layout, &ASource) < 0)
      ff::av_channel_layout_default(&Layout, ASource.nb_channels);
  }
  explicit TLayout(Integer AChannels) { ff::av_channel_layout_default(&Layout, AChannels); }
  ~TLayout() { ff::av_channel_layout_uninit(&Layout); }
  // A custom layout owns a heap map; a member-wise copy would have two destructors free it.
  TLayout(const TLayout&) = delete;
  TLayout& operator=(const TLayout&) = delete;
};

}  // namespace

// A count or rate no resampler can make is refused here, before a block's duration is
// divided by it.
void TFFDecoder::SetDesireAudioChannels(Integer Value) {
  if (Value == FDesireAudioChannels) return;
  if (Value < 1 || Value > 64)
    throw EArgumentOutOfRangeException(Format("Invalid audio channel count %d", {Value}));
  FDesireAudioChannels = Value;
  // FlushResampler sizes its output by the wanted count without comparing it with the resampler's,
  // so one built for the old count must not survive. A block already published keeps its old form.
  FreeResampler();
}

void TFFDecoder::SetDesireAudioSampleRate(Integer Value) {
  if (Value == FDesireAudioSampleRate) return;
  if (Value < 1)
    throw EArgumentOutOfRangeException(Format("Invalid audio sample rate %d", {Value}));
  FDesireAudioSampleRate = Value;
  FreeResampler();
}

void TFFDecoder::ResetWaveInfo() {
  FWaveInfo.Channels = FWaveInfo.SampleRate = FWaveInfo.BytesPerSample = 0;
  FWaveInfo.BytesPerSecond = FWaveInfo.Size = 0;
  // 0 is a real stream index and a real sample format (unsigned 8-bit), so -1 stands for none.
  FWaveInfo.SampleFormat = FWaveInfo.StreamIndex = -1;
  FWaveInfo.PTS = FWaveInfo.OriginalDTS = FWaveInfo.OriginalPTS = NoPTSValue;
  FWaveInfo.Duration = NoPTSValue;
  FWaveInfo.Ready = false;
  FWaveInfo.Buffer = nullptr;
  // The reader's place lies in the block just forgotten.
  FRemainsAudioSize = 0;
}

void TFFDecoder::FreeResampler() {
  // The library entry is tested because CloseFile and the destructor also come here, and it can be
  // null when the library is not loaded.
  if (FAudioResampler && ff::swr_free) ff::swr_free(&FAudioResampler);
  FAudioResampler = nullptr;
  FResampleInFormat = -1;
  FResampleInRate = FResampleInChannels = FResampleOutChannels = FResampleOutRate = 0;
}

// A negative index means the stream chosen last, or the file's first audio stream when none was.
// The result is the index, or -1 after a failed check; CheckOwnHandle throws instead when the file
// handle is not the decoder's own.
Integer TFFDecoder::SelectAudioStream(Integer AStreamIndex) {
  if (!CheckOwnHandle()) return -1;
  Integer Index = AStreamIndex;
  if (Index < 0) {
    Index = FDesireAudioIndex >= 0 ? FDesireAudioIndex : FFirstAudioStreamIndex;
    if (Index < 0) {
      LogMessage(AV_LOG_ERROR, "no audio stream.");
      return -1;
    }
  }
  if (Index >= FStreamCount) {
    LogMessage(AV_LOG_ERROR, Format("stream index #%d is invalid.", {Index}));
    return -1;
  }
  if (!IsAudioStream(Index)) {
    LogMessage(AV_LOG_ERROR, Format("stream #%d is not audio stream.", {Index}));
    return -1;
  }
  // Naming the current stream again keeps the unread block and the samples inside the resampler;
  // another stream must inherit neither.
  if (Index != FDesireAudioIndex) {
    ResetWaveInfo();
    FreeResampler();
  }
  FDesireAudioIndex = Index;
  return Index;
}

// Adds one frame to the end of the block. A frame without usable samples is skipped and still
// answers true; false means the block cannot go on, with the reason logged. The caller releases
// the frame.
bool TFFDecoder::AppendAudio(const AVFrame* AFrame) {
  const Integer Format_ = AFrame->format;
  const Integer Rate = AFrame->sample_rate;
  const Integer Channels = AFrame->ch_layout.nb_channels;
  const Integer Samples = AFrame->nb_samples;
  if (Channels <= 0 || Rate <= 0 || Samples <= 0) return true;  // nothing usable
  if (FAudioTotal == 0) {
    // The block's time is its first samples' own (as for pictures, a frame's packet
    // times are those of the packet it was decoded from).
    FAudioBlockPTS = AFrame->best_effort_timestamp;
    if (FAudioBlockPTS == AV_NOPTS_VALUE) FAudioBlockPTS = AFrame->pts;
    if (FAudioBlockPTS == AV_NOPTS_VALUE) FAudioBlockPTS = AFrame->pkt_dts;
    FAudioBlockDTS = AFrame->pkt_dts;
    FAudioBlockOrigPTS = AFrame->pts;
  }
  const bool Same = Format_ == WantedFormat && Channels == FDesireAudioChannels &&
                    Rate == FDesireAudioSampleRate;
  try {
    // Once a block is converted, even a frame already in the wanted form goes through the
    // resampler, so the samples stay in order in one buffer.
    if (Same && !FAudioConverted) {
      // Already what is wanted: the decoded samples are the block.
      const Int64 Bytes = static_cast<Int64>(Samples) * Channels * WantedBytes;
      // The sum is made in 64 bits and tested before it is narrowed into FAudioTotal. A stereo
      // frame of 1024 samples adds 1024 x 2 x 2 = 4096 bytes.
      if (FAudioTotal + Bytes > INT_MAX) {
        LogMessage(AV_LOG_ERROR, "Buffer sizes too large in DecodeAudio");
        return false;
      }
      // The vector only grows here, so its size says nothing about the block's length; FAudioTotal
      // does.
      if (FDecodedAudio.size() < static_cast<size_t>(FAudioTotal + Bytes))
        FDecodedAudio.resize(static_cast<size_t>(FAudioTotal + Bytes));
      // Interleaved samples of all channels lie in the first plane.
      std::memcpy(FDecodedAudio.data() + FAudioTotal, AFrame->data[0], static_cast<size_t>(Bytes));
      FAudioTotal += static_cast<Integer>(Bytes);
      return true;
    }
    if (!FAudioConverted && FAudioTotal > 0) {
      // The block began unconverted: it continues in the converted buffer.
      if (FResampledAudio.size() < static_cast<size_t>(FAudioTotal))
        FResampledAudio.resize(static_cast<size_t>(FAudioTotal));
      std::memcpy(FResampledAudio.data(), FDecodedAudio.data(), static_cast<size_t>(FAudioTotal));
    }
    // Set after the copy above, which it also switches off: a second copy would overwrite
    // converted samples with the old ones.
    FAudioConverted = true;

    // A stream can change its format, rate or channel count midway, while a resampler is set up
    // for one input and one output form.
    if (FAudioResampler &&
        (FResampleInFormat != Format_ || FResampleInRate != Rate ||
         FResampleInChannels != Channels || FResampleOutChannels != FDesireAudioChannels ||
         FResampleOutRate != FDesireAudioSampleRate))
      FreeResampler();
    if (!FAudioResampler) {
      // No s16 intermediate to warn about: the resampler takes every sample format as it is.
      const bool Resample = Channels != FDesireAudioChannels || Rate != FDesireAudioSampleRate;
      TLayout In(AFrame->ch_layout);
      TLayout Out(FDesireAudioChannels);
      // The context is null here, so this call allocates it. The matrix has to be set before
      // swr_init, which fixes the mix.
      Integer R = ff::swr_alloc_set_opts2(&FAudioResampler, &Out.Layout, WantedFormat,
                                          FDesireAudioSampleRate, &In.Layout,
                                          static_cast<AVSampleFormat>(Format_), Rate, 0, nullptr);
      // One channel goes to every wanted channel at full level (the default mix lowers
      // a mono source by 3 dB).
      if (R >= 0 && Channels == 1) {
        // One weight for each output channel, from the single input channel: stereo gets {1.0,
        // 1.0}.
        const std::vector<double> Matrix(static_cast<size_t>(FDesireAudioChannels), 1.0);
        R = ff::swr_set_matrix(FAudioResampler, Matrix.data(), 1);
      }
      if (R >= 0) R = ff::swr_init(FAudioResampler);
      if (R < 0) {
        // A half-built context left in place would be taken for a working one by the next frame.
        FreeResampler();
        if (Resample)
          LogMessage(AV_LOG_ERROR, Format("Can not resample %d channels @ %d Hz to %d channels @ %d Hz",
                                          {Channels, Rate, FDesireAudioChannels, FDesireAudioSampleRate}));
        else
          LogMessage(AV_LOG_ERROR, Format("Cannot convert %s sample format to %s sample format",
                                          {SampleFormatName(Format_), SampleFormatName(WantedFormat)}));
        return false;
      }
      FResampleInFormat = Format_;
      FResampleInRate = Rate;
      FResampleInChannels = Channels;
      FResampleOutChannels = FDesireAudioChannels;
      FResampleOutRate = FDesireAudioSampleRate;
      if (Resample)
        GetFFLogger()->Log(this, llInfo,
                           Format("need resample %d channels @ %d Hz to %d channels @ %d Hz",
                                  {Channels, Rate, FDesireAudioChannels, FDesireAudioSampleRate}));
      else
        GetFFLogger()->Log(this, llInfo,
                           Format("need convert %s sample format to %s sample format",
                                  {SampleFormatName(Format_), SampleFormatName(WantedFormat)}));
    }
    // An upper bound that includes samples still held inside: 1024 samples from 44100 to 48000 Hz
    // make about 1115, plus those. The buffer is sized by it, but only the N samples really
    // written are counted.
    const Integer OutMax = ff::swr_get_out_samples(FAudioResampler, Samples);
    if (OutMax < 0) {
      LogMessage(AV_LOG_ERROR, "Buffer sizes too large in DecodeAudio");
      return false;
    }
    const Int64 Bytes = static_cast<Int64>(OutMax) * FDesireAudioChannels * WantedBytes;
    if (FAudioTotal + Bytes > INT_MAX) {
      LogMessage(AV_LOG_ERROR, "Buffer sizes too large in DecodeAudio");
      return false;
    }
    if (FResampledAudio.size() < static_cast<size_t>(FAudioTotal + Bytes))
      FResampledAudio.resize(static_cast<size_t>(FAudioTotal + Bytes));
    uint8_t* Out = FResampledAudio.data() + FAudioTotal;
    // Planar input has one pointer per channel, and extended_data reaches them all where data
    // stops at eight. The interleaved output needs just one pointer.
    const Integer N = ff::swr_convert(FAudioResampler, &Out, OutMax,
                                      const_cast<const uint8_t**>(AFrame->extended_data), Samples);
    if (N < 0) {
      // A resampling that fails is refused too (its count would make the block's size
      // negative).
      const bool Resampling = FResampleInChannels != FResampleOutChannels ||
                              FResampleInRate != FResampleOutRate;
      LogMessage(AV_LOG_ERROR, Resampling ? "audio conversion failed." : "av_audio_convert() failed");
      return false;
    }
    FAudioTotal += N * FDesireAudioChannels * WantedBytes;
    return true;
  } catch (const std::bad_alloc&) {
    LogMessage(AV_LOG_ERROR, "Out of memory in DecodeAudio");
    return false;
  }
}

// Appends the samples the resampler still holds once the decoder has ended. Having no resampler,
// or nothing held, is a success that leaves the block as it was.
bool TFFDecoder::FlushResampler() {
  if (!FAudioResampler) return true;
  const Integer OutMax = ff::swr_get_out_samples(FAudioResampler, 0);
  if (OutMax <= 0) return true;
  try {
    const size_t Need = static_cast<size_t>(FAudioTotal) +
                        static_cast<size_t>(OutMax) * FDesireAudioChannels * WantedBytes;
    // The same move as in AppendAudio: a block that is still unconverted must lie in front of the
    // tail in one buffer.
    if (!FAudioConverted && FAudioTotal > 0) {
      if (FResampledAudio.size() < static_cast<size_t>(FAudioTotal))
        FResampledAudio.resize(static_cast<size_t>(FAudioTotal));
      std::memcpy(FResampledAudio.data(), FDecodedAudio.data(), static_cast<size_t>(FAudioTotal));
    }
    if (FResampledAudio.size() < Need) FResampledAudio.resize(Need);
  } catch (const std::bad_alloc&) {
    LogMessage(AV_LOG_ERROR, "Out of memory in DecodeAudio");
    return false;
  }
  FAudioConverted = true;
  uint8_t* Out = FResampledAudio.data() + FAudioTotal;
  // Null input with a count of 0 tells the resampler to give out its remainder. On an error N is
  // negative and the block stays as it stands.
  const Integer N = ff::swr_convert(FAudioResampler, &Out, OutMax, nullptr, 0);
  if (N > 0) FAudioTotal += N * FDesireAudioChannels * WantedBytes;
  return true;
}

bool TFFDecoder::FinishAudioBlock(Integer AIndex) {
  if (GetFFLogger()->LogLevel() >= llDebug)
    GetFFLogger()->Log(this, llDebug,
                       Format("pkt.st_idx=%d, dts=%d, pts=%d, flags=%d, samples data size=%d",
                              {AIndex, FAudioBlockDTS, FAudioBlockOrigPTS, FAudioPacketFlags,
                               FAudioTotal}));
  // The address is taken only now, since each resize during gathering can move the vector.
  FWaveInfo.Buffer = FAudioConverted ? FResampledAudio.data() : FDecodedAudio.data();
  FWaveInfo.Size = FAudioTotal;
  FWaveInfo.Channels = FDesireAudioChannels;
  FWaveInfo.SampleRate = FDesireAudioSampleRate;
  FWaveInfo.SampleFormat = WantedFormat;
  FWaveInfo.BytesPerSample = WantedBytes;
  // For 48000 Hz stereo this is 2 x 48000 x 2 = 192000.
  FWaveInfo.BytesPerSecond = WantedBytes * FDesireAudioSampleRate * FDesireAudioChannels;
  if (FAudioBlockPTS == AV_NOPTS_VALUE) {
    FWaveInfo.PTS = NoPTSValue;
  } else {
    const AVStream* Stream = FFileHandle->streams[AIndex];
    Int64 T = FAudioBlockPTS;
    // Times count from the stream's start. With a time base of 1/48000 and a start of 1024, a
    // block at 49024 gives 48000 ticks, or 1000000 microseconds. OriginalDTS and OriginalPTS below
    // stay in unshifted stream ticks.
    if (Stream->start_time != AV_NOPTS_VALUE) T -= Stream->start_time;
    FWaveInfo.PTS = ff::av_rescale_q(T, Stream->time_base, AVRational{1, AV_TIME_BASE});
    if (GetFFLogger()->LogLevel() >= llDebug)
      GetFFLogger()->Log(this, llDebug, Format("decode PTS: %0.3f",
                                               {static_cast<double>(FWaveInfo.PTS) / AV_TIME_BASE}));
  }
  FWaveInfo.OriginalDTS = FAudioBlockDTS;
  FWaveInfo.OriginalPTS = FAudioBlockOrigPTS;
  FWaveInfo.StreamIndex = AIndex;
  FWaveInfo.Ready = true;
  // In 64 bits: 1000000 / 2 x Size passes 32 bits from 4,295 bytes on.
  FWaveInfo.Duration = static_cast<Int64>(1000000 / FWaveInfo.BytesPerSample) * FWaveInfo.Size /
                       (static_cast<Int64>(FWaveInfo.SampleRate) * FWaveInfo.Channels);
  return true;
}

bool TFFDecoder::DecodeAudio(Integer AStreamIndex) {
  const Integer Index = SelectAudioStream(AStreamIndex);
  if (Index < 0) return false;
  // FEOF is shared with the picture side: once Decode has met the end, this refuses too, until
  // Seek or CloseFile clears the flag.
  if (FEOF) {
    LogMessage(AV_LOG_INFO, "stream eof reached.");
    return false;
  }
  AVCodecContext* Codec = OpenCodec(FAudioCodec, FAudioCodecIndex, Index, false);
  if (!Codec) return false;
  FLastPTS = NoPTSValue;
  FLastPos = -1;
  // Done before any buffer can be resized, so a failure further down leaves FWaveInfo not ready
  // instead of pointing at old memory. It also drops what ReadAudio had not yet handed out.
  ResetWaveInfo();
  FAudioTotal = 0;
  FAudioConverted = false;
  FAudioBlockPTS = FAudioBlockDTS = FAudioBlockOrigPTS = NoPTSValue;
  for (;;) {
    // Everything the decoder holds goes into the block.
    for (;;) {
      const Integer R = ff::avcodec_receive_frame(Codec, FFrame);
      if (R == AVERROR(EAGAIN)) {
        // A draining decoder gets no more input, so a request for some is taken as the end;
        // otherwise the loop would go round without finishing.
        if (FAudioDraining) FAudioEnded = true;
        break;
      }
      if (R < 0) {
        // The end after draining; otherwise a packet that failed to decode, skipped.
        if (R == AVERROR_EOF || FAudioDraining) FAudioEnded = true;
        break;
      }
      const bool Ok = AppendAudio(FFrame);
      // Released before the result is looked at, so a failed append leaves no data in FFrame,
      // which Decode uses as well.
      ff::av_frame_unref(FFrame);
      if (!Ok) return false;
    }
    if (FAudioEnded) {
      // The resampler's last samples end the stream's last block.
      if (!FlushResampler()) return false;
      // The last samples go out as a normal block. The next call finds the decoder still ended and
      // the block empty, and only then sets FEOF.
      if (FAudioTotal > 0) return FinishAudioBlock(Index);
      LogMessage(AV_LOG_INFO, "stream eof reached.");
      FEOF = true;
      return false;
    }
    if (FAudioTotal > 0) return FinishAudioBlock(Index);
    const Integer R = ReadInput(FPacket);
    if (R < 0) {
      // True means an error short of the end: the decoder is not drained, so a later call can go
      // on from here.
      if (ReadFailed(R)) return false;
      // A null packet starts draining: the decoder gives out its delayed frames and then reports
      // the end.
      ff::avcodec_send_packet(Codec, nullptr);
      FAudioDraining = true;
      continue;
    }
    // Packets of other streams are read and dropped, so pictures passed on the way are not there
    // for a later Decode without a seek.
    if (FPacket->stream_index == Index) {
      FAudioPacketFlags = FPacket->flags;
      ff::avcodec_send_packet(Codec, FPacket);
    }
    ff::av_packet_unref(FPacket);
  }
}

// Returns the bytes available to this read, or -1 when no block could be decoded. A read never
// crosses into the next block: with 4096 bytes and a count of 3000, calls give 3000, then 1096,
// and the third decodes anew. A null buffer gets the count but uses nothing up.
Integer TFFDecoder::ReadAudio(uint8_t* ABuffer, Integer ACount, Integer AStreamIndex) {
  if (ACount < 0) ACount = 0;
  // Another stream named: its own blocks.
  if (AStreamIndex >= 0 && AStreamIndex != FDesireAudioIndex) FRemainsAudioSize = 0;
  if (FRemainsAudioSize <= 0) {
    if (!DecodeAudio(AStreamIndex)) return -1;
    // Set only here, as DecodeAudio leaves it at 0. The read offset is Size less this: 4096 - 1096
    // = 3000 for the second call above.
    FRemainsAudioSize = FWaveInfo.Size;
  }
  const Integer N = ACount < FRemainsAudioSize ? ACount : FRemainsAudioSize;
  if (ABuffer && N > 0) {
    std::memcpy(ABuffer, FWaveInfo.Buffer + (FWaveInfo.Size - FRemainsAudioSize),
                static_cast<size_t>(N));
    FRemainsAudioSize -= N;
  }
  return N;
}

}  // namespace vantrel::media

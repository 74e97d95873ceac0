// Where a trimmed input's part opens: with the picture on screen at the trim's start (the
// last one at or before it), written at the part's start. One that lies less than a frame
// from the start moves there with the pictures after it and the input's sound; a still
// that began longer before is held from the start. The pictures are found from the
// packets' times before the decoders run: a decoder shows a picture only some pictures
// after it was read, later than the sound that belongs with it is written.
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "media/AVCodecAPI.h"
#include "media/AVFormatAPI.h"
#include "media/AVUtilAPI.h"
#include "media/FFFirstPictureFacts.h"
#include "media/FFmpeg.h"

namespace vantrel::media {

namespace {

constexpr AVRational LeadMicroTB{1, AV_TIME_BASE};
// A picture on screen at the trim's start that began up to this long before it (microseconds)
// still moves to the start with the pictures after it when the next one comes less than a
// frame after the start: a variable rate's gaps or a source picture longer than the output's
// frame, which would otherwise lose the next picture to the held one; longer ago, a still.
constexpr Int64 LongestMovedLead = AV_TIME_BASE / 4;
// Packets, and their bytes, read ahead at most to find a first picture (a long key interval
// of large pictures); beyond, or when pictures come without times, it is taken from the
// stream's rate.
constexpr size_t LeadPacketsLimit = 4096;
constexpr Int64 LeadBytesLimit = Int64{64} << 20;

// What the pictures of one decoded picture stream of a trimmed input tell so far: their
// packets' times, or where the packets carry none (AVI's, most of an MPEG program
// stream's), the times a decoder of its own gives the pictures, as the conversion's will.
struct TFirstPictureSearch {
  TAVInputStream* ist = nullptr;
  // The input's clock against the stream's own: in the stream's ticks, and what that
  // rounding leaves (microseconds). A time is moved as the conversion moves its packets:
  // moved otherwise, a picture less than a microsecond before the start (its time rounded
  // the other way) would seem to lie on it here and be left out as it is converted.
  Int64 OffsetTicks = 0;
  Int64 OffsetRest = 0;
  Int64 First = INT64_MAX;  // the earliest picture at or after the start (microseconds)
  Int64 Last = INT64_MIN;   // the latest picture before the start (microseconds)
  Integer Later = 0;  // pictures read after the earliest one
  bool Done = false;
  bool Untimed = false;  // a picture without a time: neither the packets nor a decoder can tell
  TCodecContextPtr Decoder;          // taken up at the first packet without a presentation time
  std::vector<const AVPacket*> Read;  // the stream's packets before that, decoded then
  TFramePtr Picture;

  // A packet of the stream, in decoding order, against the trim's start AStart.
  void Take(const AVPacket* APacket, Int64 AStart) {
    if (Done) return;
    if (!Decoder && APacket->pts == NoPTSValue) {
      Decoder = OpenStreamDecoder(ist->st);
      Picture.reset(ff::av_frame_alloc());
      if (!Decoder || !Picture) {
        Done = Untimed = true;
        return;
      }
      First = INT64_MAX;
      Last = INT64_MIN;
      Later = 0;
      Read.push_back(APacket);
      for (const AVPacket* P : Read)
        if (Decode(P, AStart)) break;
      Read.clear();
      return;
    }
    if (Decoder) {
      Decode(APacket, AStart);
      return;
    }
    Read.push_back(APacket);
    Place(ConversionTime(APacket->pts), AStart);
    if (First == INT64_MAX) return;
    // The packets after this one are decoded later, and no picture shows before it is decoded.
    Done = (APacket->dts != NoPTSValue && ConversionTime(APacket->dts) >= First) || Later >= MostReorderedPictures;
  }
  // The input's end: what the decoder still holds comes out.
  void End(Int64 AStart) {
    if (Decoder && !Done) Decode(nullptr, AStart);
  }

 private:
  // The time a packet's or picture's time ATime (the stream's ticks) gets in the conversion.
  Int64 ConversionTime(Int64 ATime) const {
    return ff::av_rescale_q(ATime + OffsetTicks, ist->st->time_base, LeadMicroTB) + OffsetRest;
  }
  void Place(Int64 ATime, Int64 AStart) {
    if (ATime < AStart)
      Last = std::max(Last, ATime);
    else if (ATime < First)
      First = ATime;
    else
      ++Later;
  }
  // Decodes APacket (nil: the end); true once done. The decoder gives its pictures in the
  // order they show: the first at or after the start tells every one before it.
  bool Decode(const AVPacket* APacket, Int64 AStart) {
    AVCodecContext* Dec = Decoder.get();
    // A packet the decoder refuses (damaged) is passed over, as the conversion's does.
    ff::avcodec_send_packet(Dec, APacket);
    while (!Done && ff::avcodec_receive_frame(Dec, Picture.get()) >= 0) {
      const Int64 Time = Picture->best_effort_timestamp;
      ff::av_frame_unref(Picture.get());
      if (Time == NoPTSValue) {
        Done = Untimed = true;
        break;
      }
      Place(ConversionTime(Time), AStart);
      Done = First != INT64_MAX;
    }
    return Done;
  }
};

}  // namespace

void TCustomFFmpeg::FindTrimFirstPictures() {
  for (Integer k = 0; k < Fnb_input_files; ++k) {
    const Int64 Start = Finput_files_start[k];
    if (Start == NoPTSValue) continue;
    const TAVInputFile& F = Finput_file_table[k];
    std::vector<TFirstPictureSearch> Searches;
    for (Integer i = F.ist_index; i < F.ist_index + F.nb_streams; ++i) {
      TAVInputStream& ist = *Fist_table[i];
      if (!ist.decoding_needed || ist.st->codecpar->codec_type != AVMEDIA_TYPE_VIDEO) continue;
      TFirstPictureSearch S;
      S.ist = &ist;
      S.OffsetTicks = ff::av_rescale_q(Finput_files_ts_offset[k], LeadMicroTB, ist.st->time_base);
      S.OffsetRest = OffsetRounding(ist);
      Searches.push_back(std::move(S));
    }
    if (Searches.empty()) continue;
    const auto Take = [&](const AVPacket* APacket) {
      bool Done = true;
      for (TFirstPictureSearch& S : Searches) {
        if (S.ist->st->index == APacket->stream_index) S.Take(APacket, Start);
        Done = Done && S.Done;
      }
      return Done;
    };
    std::deque<TPacketPtr>& Ahead = Finput_read_ahead[k];
    bool Done = false;
    for (const TPacketPtr& P : Ahead)
      if ((Done = Take(P.get()))) break;
    // What follows is read ahead too: the conversion reads it from there.
    bool Ended = false;
    Int64 Bytes = 0;
    while (!Done && Ahead.size() < LeadPacketsLimit && Bytes < LeadBytesLimit) {
      TPacketPtr Pkt(ff::av_packet_alloc());
      if (!Pkt) throw EOutOfMemory("Out of memory");
      const int R = ReadCountedPacket(k, Pkt.get());
      if (R < 0) {
        Ended = R == AVERROR_EOF;
        break;
      }
      Done = Take(Pkt.get());
      Bytes += Pkt->size;
      Ahead.push_back(std::move(Pkt));
    }
    for (TFirstPictureSearch& S : Searches) {
      if (Ended) S.End(Start);
      // Every picture shown before the first one at or after the start is decoded before
      // it: read by then. Pictures that end before the start are all read at the input's end.
      if (S.Untimed || !(S.Done || Ended)) continue;
      if (S.First != INT64_MAX) S.ist->trim_first_picture = S.First - Start;
      // A picture at the start is the one on screen there: none before it opens the part.
      // The last picture before the start stays on screen however long ago it began (a
      // cover, pictures that end before their sound): it opens the part too.
      if (S.Last != INT64_MIN && S.First != Start) S.ist->trim_picture_behind = Start - S.Last;
    }
  }
}

Int64 TCustomFFmpeg::TrimPictureAdvance(Integer AFile) const {
  const Int64 Start = Finput_files_start[AFile];
  if (Start == NoPTSValue) return 0;
  for (const TAVOutputStream* ost : Fost_table) {
    const AVCodecContext* enc = ost->enc_ctx.get();
    if (!ost->encoding_needed || !enc || enc->codec_type != AVMEDIA_TYPE_VIDEO) continue;
    const TAVInputStream& sync = ost->sync_ist ? *ost->sync_ist : *Fist_table[ost->source_index];
    if (sync.file_index != AFile) continue;
    const Int64 Lead = sync.trim_first_picture, Behind = sync.trim_picture_behind;
    const Int64 Frame = ff::av_rescale_q(1, enc->time_base, LeadMicroTB);
    if (Behind != NoPTSValue) {
      // The picture on screen at the start opens the part. Begun less than a frame before
      // (any ordinary video), it and the pictures after it keep the frames they have from
      // its own start on, and the sound moves as much; a still begun longer before is held
      // from the start (DoVideoOut), the pictures after it at their own times.
      const bool Moved = Behind < Frame || (Lead != NoPTSValue && Lead < Frame && Behind < LongestMovedLead);
      return Moved ? -Behind : 0;
    }
    if (Lead == NoPTSValue) return TrimSlotAdvance(*ost, sync);
    // No picture before the start: a stream that starts less than a frame after it opens
    // the part there, with its sound; one that starts a frame or more later keeps that gap.
    return Lead > 0 && Lead < Frame ? Lead : 0;
  }
  return 0;
}

Int64 TCustomFFmpeg::TrimPictureLead(TAVOutputStream& ost, const TAVInputStream& sync) {
  if (sync.TrimPicturesFound()) return TrimPictureAdvance(sync.file_index);
  // Packets without picture times (a B-picture stream in AVI): the first picture decoded
  // opens the part when it starts less than a frame after the trim's start.
  const Int64 TrimStart = Finput_files_start[sync.file_index];
  if (ost.frame_number == 0 && TrimStart != NoPTSValue && sync.pts > TrimStart &&
      static_cast<double>(sync.pts - TrimStart) / AV_TIME_BASE < av_q2d(ost.enc_ctx->time_base))
    ost.trim_lead = sync.pts - TrimStart;
  return ost.trim_lead;
}

}  // namespace vantrel::media

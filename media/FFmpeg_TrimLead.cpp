// Where a trimmed input's part opens: at its first picture at or after the trim's start,
// which is written at the part's start, with the pictures after it and the input's sound
// moved as much. The picture is found from the packets' times before the decoders run: a
// decoder shows it only some pictures after it was read, later than the sound that
// belongs with it is written.
#include <cstdint>
#include <vector>

#include "media/AVCodecAPI.h"
#include "media/AVFormatAPI.h"
#include "media/AVUtilAPI.h"
#include "media/FFmpeg.h"

namespace vantrel::media {

namespace {

constexpr AVRational LeadMicroTB{1, AV_TIME_BASE};
// A decoder shows a picture at most this many pictures after the one read with it.
constexpr Integer MostReorderedPictures = 16;
// After a picture before the trim's start, the next one opens the part when it comes
// sooner than this (microseconds): a variable rate's gaps, not a still.
constexpr Int64 LongestMovedLead = AV_TIME_BASE / 4;
// Packets, and their bytes, read ahead at most to find a first picture (a long key interval
// of large pictures); beyond, or when pictures come without times, it is taken from the
// stream's rate.
constexpr size_t LeadPacketsLimit = 4096;
constexpr Int64 LeadBytesLimit = Int64{64} << 20;

// What the packets of one decoded picture stream of a trimmed input tell so far.
struct TFirstPictureSearch {
  TAVInputStream* ist = nullptr;
  Int64 Offset = 0;  // the input's clock against the stream's own, in the stream's ticks
  Int64 First = INT64_MAX;  // the earliest picture at or after the start (microseconds)
  bool Before = false;
  Integer Later = 0;  // pictures read after the earliest one
  bool Done = false;
  bool Untimed = false;  // a picture without a time: the packets cannot tell

  // A packet of the stream, in decoding order, against the trim's start AStart.
  void Take(const AVPacket* APacket, Int64 AStart) {
    if (Done) return;
    if (APacket->pts == NoPTSValue) {
      Done = Untimed = true;
      return;
    }
    const AVRational TB = ist->st->time_base;
    // The time its picture gets in the conversion, rounded as there.
    const Int64 T = ff::av_rescale_q(APacket->pts + Offset, TB, LeadMicroTB);
    if (T < AStart)
      Before = true;
    else if (T < First)
      First = T;
    else
      ++Later;
    if (First == INT64_MAX) return;
    // The packets after this one are decoded later, and no picture shows before it is decoded.
    Done = (APacket->dts != NoPTSValue && ff::av_rescale_q(APacket->dts + Offset, TB, LeadMicroTB) >= First) ||
           Later >= MostReorderedPictures;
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
      S.Offset = ff::av_rescale_q(Finput_files_ts_offset[k], LeadMicroTB, ist.st->time_base);
      Searches.push_back(S);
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
      const int R = ff::av_read_frame(Finput_files[k], Pkt.get());
      if (R < 0) {
        Ended = R == AVERROR_EOF;
        break;
      }
      Done = Take(Pkt.get());
      Bytes += Pkt->size;
      Ahead.push_back(std::move(Pkt));
    }
    for (TFirstPictureSearch& S : Searches) {
      if (S.Untimed || S.First == INT64_MAX || !(S.Done || Ended)) continue;
      S.ist->trim_first_picture = S.First - Start;
      S.ist->trim_picture_before = S.Before;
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
    const Int64 Lead = sync.trim_first_picture;
    if (Lead == NoPTSValue) return TrimSlotAdvance(*ost, sync);
    if (Lead <= 0) return 0;
    // A stream that starts a frame or more after the trim keeps that gap, and so does a
    // long still (a screen recording's) with the sound under it: pictures at their own times.
    const bool Moved = Lead < ff::av_rescale_q(1, enc->time_base, LeadMicroTB) ||
                       (sync.trim_picture_before && Lead < LongestMovedLead);
    // The sound moves by the whole lead, a start between pictures too: it starts with the first picture.
    return Moved ? Lead : 0;
  }
  return 0;
}

Int64 TCustomFFmpeg::TrimPictureLead(TAVOutputStream& ost, const TAVInputStream& sync) {
  if (sync.trim_first_picture != NoPTSValue) return TrimPictureAdvance(sync.file_index);
  // Packets without picture times (a B-picture stream in AVI): the first picture decoded
  // opens the part when it starts less than a frame after the trim's start.
  const Int64 TrimStart = Finput_files_start[sync.file_index];
  if (ost.frame_number == 0 && TrimStart != NoPTSValue && sync.pts > TrimStart &&
      static_cast<double>(sync.pts - TrimStart) / AV_TIME_BASE < av_q2d(ost.enc_ctx->time_base))
    ost.trim_lead = sync.pts - TrimStart;
  return ost.trim_lead;
}

}  // namespace vantrel::media

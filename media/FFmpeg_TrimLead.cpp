// Where a trimmed input's part opens: with the picture on screen at the trim's start (the
// last one at or before it), written at the part's start. One that lies less than a frame
// from the start moves there with the pictures after it and the input's sound; a still
// that began longer before is held from the start. The pictures are found from the
// packets' times before the decoders run: a decoder shows a picture only some pictures
// after it was read, later than the sound that belongs with it is written.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "media/AVCodecAPI.h"
#include "media/AVFormatAPI.h"
#include "media/AVUtilAPI.h"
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

// What the packets of one decoded picture stream of a trimmed input tell so far.
struct TFirstPictureSearch {
  TAVInputStream* ist = nullptr;
  Int64 Offset = 0;  // the input's clock against the stream's own, in the stream's ticks
  Int64 First = INT64_MAX;  // the earliest picture at or after the start (microseconds)
  Int64 Last = INT64_MIN;   // the latest picture before the start (microseconds)
  Int64 LastEnd = INT64_MIN;  // where that picture ends by its packet's length (or the stream's rate)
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
    if (T < AStart) {
      if (T > Last) {
        Last = T;
        const AVRational Rate = ist->st->avg_frame_rate;
        const Int64 Length = APacket->duration > 0 ? ff::av_rescale_q(APacket->duration, TB, LeadMicroTB)
                             : Rate.num > 0 && Rate.den > 0
                                 ? ff::av_rescale_q(1, AVRational{Rate.den, Rate.num}, LeadMicroTB)
                                 : 0;
        LastEnd = T + Length;
      }
    } else if (T < First) {
      First = T;
    } else {
      ++Later;
    }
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
      // Every picture shown before the first one at or after the start is decoded before
      // it: read by then. Pictures that end before the start are all read at the input's end.
      if (S.Untimed || !(S.Done || Ended)) continue;
      if (S.First != INT64_MAX) S.ist->trim_first_picture = S.First - Start;
      // A picture at the start is the one on screen there: none before it opens the part,
      // nor one that ended before the start with no picture after it (the pictures ended).
      const bool LastsOver = S.First != INT64_MAX ? S.First > Start : S.LastEnd > Start;
      if (S.Last != INT64_MIN && LastsOver) S.ist->trim_picture_behind = Start - S.Last;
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

// The times of a packet read for a conversion, before it is decoded or copied: the input's
// offset, a jump of the input's clock, and a picture's damaged presentation time.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <deque>

#include "media/AVCodecAPI.h"
#include "media/AVFormatAPI.h"
#include "media/AVUtilAPI.h"
#include "media/FFmpeg.h"
#include "platform/rtl/Format.h"

namespace vantrel::media {

namespace {

constexpr AVRational PacketTimesMicroTB{1, AV_TIME_BASE};
// A change of a picture's presentation time against its decoding time that is a clock's
// rounding, not a reordering (microseconds; the 90 kHz clock's tick is 11).
constexpr Int64 LeadJitter = 1000;
// How far a packet's decoding time may lie behind the pictures already decoded before the
// input's clock counts as restarted (microseconds): a program stream's demuxer times an
// intra picture after a pause a few pictures early, from the packet it starts in; taken
// for a restart, it would move every later picture of the input as much later.
constexpr Int64 DecodingTimeLag = AV_TIME_BASE / 10;
// How long another stream must go on at its own times, read ahead, before a stream's step
// forward counts as its own pause (microseconds): at a restart of the input's clock the
// other streams follow within the muxer's interleaving, well under a second.
constexpr Int64 RunOnSpan = AV_TIME_BASE;
// What is read ahead at most to see it (a second of a broadcast's packets).
constexpr size_t RunOnPacketsLimit = 2048;
constexpr Int64 RunOnBytesLimit = Int64{16} << 20;

}  // namespace

void TCustomFFmpeg::FollowPacketTimes(Integer AFile, Integer AIstIndex, AVPacket* APacket) {
  TAVInputStream& ist = *Fist_table[AIstIndex];
  const AVRational TB = ist.st->time_base;
  const Int64 Offset = ff::av_rescale_q(Finput_files_ts_offset[AFile], PacketTimesMicroTB, TB);
  if (APacket->dts != NoPTSValue) APacket->dts += Offset;
  if (APacket->pts != NoPTSValue) APacket->pts += Offset;
  if (APacket->stream_index < static_cast<Integer>(Finput_files_ts_scale[AFile].size())) {
    const Double Scale = Finput_files_ts_scale[AFile][APacket->stream_index];
    if (Scale != 0) {
      if (APacket->pts != NoPTSValue) APacket->pts = std::llrint(static_cast<double>(APacket->pts) * Scale);
      if (APacket->dts != NoPTSValue) APacket->dts = std::llrint(static_cast<double>(APacket->dts) * Scale);
    }
  }
  FollowClockJump(AFile, AIstIndex, APacket);
  // Only the inputs whose clock restarts and runs round (transport and program streams)
  // hide a damaged time from the far-time rule; elsewhere the demuxer makes up decoding
  // times that a slideshow's held-back pictures lead by seconds.
  if (Finput_files[AFile]->iformat->flags & AVFMT_TS_DISCONT) MendDamagedPictureTime(ist, APacket);
  if (APacket->dts != NoPTSValue)
    ist.next_dts = ff::av_rescale_q(APacket->dts + std::max<Int64>(APacket->duration, 0), TB, PacketTimesMicroTB);
}

Int64 TCustomFFmpeg::ClockJumpThreshold() const { return static_cast<Int64>(Fdts_delta_threshold * 1000000.0); }

Int64 TCustomFFmpeg::OffsetRounding(const TAVInputStream& ist) const {
  // A coarse clock (AVI's, a picture a tick) would otherwise move a trimmed input's
  // pictures by up to half a picture against its start: the picture on screen there would
  // seem to start at it, or the one after it to end the part.
  const Int64 Offset = Finput_files_ts_offset[ist.file_index];
  const AVRational TB = ist.st->time_base;
  return Offset - ff::av_rescale_q(ff::av_rescale_q(Offset, PacketTimesMicroTB, TB), TB, PacketTimesMicroTB);
}

void TCustomFFmpeg::FollowClockJump(Integer AFile, Integer AIstIndex, AVPacket* APacket) {
  TAVInputStream& ist = *Fist_table[AIstIndex];
  const AVFormatContext* is = Finput_files[AFile];
  if (APacket->dts == NoPTSValue || ist.next_pts == NoPTSValue || !(is->iformat->flags & AVFMT_TS_DISCONT) ||
      Fcopy_ts)
    return;
  const AVRational TB = ist.st->time_base;
  // Both sides in microseconds.
  const Int64 pkt_dts = ff::av_rescale_q(APacket->dts, TB, PacketTimesMicroTB);
  // Measured from the packets' own times: the decoded pictures' clock lags the packets
  // read by the pictures the decoder holds, and a restart measured from it lands that
  // many pictures early, over the last ones before it.
  const Int64 delta = pkt_dts - (ist.next_dts != NoPTSValue ? ist.next_dts : ist.next_pts);
  const Int64 Threshold = ClockJumpThreshold();
  if (std::llabs(delta) <= Threshold && pkt_dts + DecodingTimeLag >= ist.pts) return;
  if (delta > Threshold) {
    // A stream that comes back where another stream of its input stands has paused (its
    // pictures stopped while the sound went on): the input's clock has not jumped, and
    // moving it would take the rest of the stream back to before the pause.
    const TAVInputFile& F = Finput_file_table[AFile];
    bool Lone = true;
    for (Integer i = F.ist_index; i < F.ist_index + F.nb_streams; ++i) {
      if (i == AIstIndex) continue;
      const TAVInputStream& Other = *Fist_table[i];
      const AVMediaType Type = Other.st->codecpar->codec_type;
      if (Type == AVMEDIA_TYPE_VIDEO || Type == AVMEDIA_TYPE_AUDIO) Lone = false;
      if (Other.next_dts != NoPTSValue && std::llabs(pkt_dts - Other.next_dts) <= Threshold) return;
    }
    // Pictures alone in their input that come back later have paused too: nothing else
    // runs to tell a pause from a restart, and the transport's own clock (its reference
    // times) jumps with them either way. A restart shows where the times go back; a
    // forward jump keeps the pictures at their times, as the preview shows them. On a
    // clock that runs round, the demuxer reads a time more than a minute back as one a
    // whole round later: a jump forward past half a round is such a step back.
    if (Lone && ist.st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
        (ist.st->pts_wrap_bits >= 63 ||
         delta < ff::av_rescale_q(Int64{1} << (ist.st->pts_wrap_bits - 1), TB, PacketTimesMicroTB)))
      return;
    // A copy of a program stream places the first pictures after a still where the
    // demuxer guessed them, right after the pictures before it: they come back while the
    // sound still stands at the still's start, and the sound read on runs through it. A
    // step past the input's end is no pause: a damaged time, or a restart.
    const Int64 End = is->duration != NoPTSValue
                          ? (is->start_time != NoPTSValue ? is->start_time : 0) + is->duration +
                                Finput_files_ts_offset[AFile]
                          : NoPTSValue;
    if (!Lone && End != NoPTSValue && pkt_dts <= End && OtherStreamRunsOn(AFile, AIstIndex, pkt_dts - delta, pkt_dts))
      return;
  }
  Finput_files_ts_offset[AFile] -= delta;
  if (Fverbose >= 3)
    Log(llVerbose, Format("timestamp discontinuity %d, new offset= %d", {delta, Finput_files_ts_offset[AFile]}));
  const Int64 Shift = ff::av_rescale_q(delta, PacketTimesMicroTB, TB);
  APacket->dts -= Shift;
  if (APacket->pts != NoPTSValue) APacket->pts -= Shift;
}

bool TCustomFFmpeg::OtherStreamRunsOn(Integer AFile, Integer AIstIndex, Int64 AWas, Int64 ATime) {
  std::deque<TPacketPtr>& Ahead = Finput_read_ahead[static_cast<size_t>(AFile)];
  const TAVInputFile& F = Finput_file_table[AFile];
  const Int64 Threshold = ClockJumpThreshold();
  Integer Runner = -1;  // the stream seen going on
  Int64 From = 0, Expected = 0;
  Int64 Bytes = 0;
  for (size_t k = 0;; ++k) {
    if (k == Ahead.size()) {
      if (k >= RunOnPacketsLimit || Bytes >= RunOnBytesLimit) break;
      TPacketPtr Pkt(ff::av_packet_alloc());
      if (!Pkt) throw EOutOfMemory("Out of memory");
      if (ReadCountedPacket(AFile, Pkt.get()) < 0) break;
      Ahead.push_back(std::move(Pkt));
    }
    const AVPacket* P = Ahead[k].get();
    Bytes += P->size;
    if (P->stream_index < 0 || P->stream_index >= F.nb_streams || P->dts == NoPTSValue) continue;
    const Integer i = F.ist_index + P->stream_index;
    const TAVInputStream& Other = *Fist_table[i];
    const AVMediaType Type = Other.st->codecpar->codec_type;
    const Int64 T = ff::av_rescale_q(P->dts, Other.st->time_base, PacketTimesMicroTB) + Finput_files_ts_offset[AFile];
    // The stepping stream back where it stood: the step was one damaged time.
    if (i == AIstIndex && std::llabs(T - AWas) <= Threshold) return false;
    if (i == AIstIndex || (Type != AVMEDIA_TYPE_VIDEO && Type != AVMEDIA_TYPE_AUDIO)) continue;
    if (Runner >= 0 && i != Runner) continue;
    if (Runner < 0 && Other.next_dts == NoPTSValue) continue;
    if (std::llabs(T - ATime) <= Threshold) return false;
    if (Runner < 0) {
      Runner = i;
      From = Expected = Other.next_dts;
    }
    if (std::llabs(T - Expected) > Threshold) return false;
    Expected = T + ff::av_rescale_q(std::max<Int64>(P->duration, 0), Other.st->time_base, PacketTimesMicroTB);
    if (Expected - From >= RunOnSpan) return true;
  }
  // The input ended, or nothing more is read ahead: what was seen of the other stream tells.
  return Runner >= 0;
}

// The sound of an input whose output is silent is still the input's clock: pictures that
// come back after a pause find it standing there, so their jump is not taken for the
// clock's. Its packets go no further. Where its own times jump, the pictures' jump may be
// the same restart of the clock: it says nothing until the input's clock has moved.
void TCustomFFmpeg::NoteUnusedSoundTime(Integer AFile, Integer AIstIndex, const AVPacket* APacket) {
  TAVInputStream& ist = *Fist_table[AIstIndex];
  if (ist.st->codecpar->codec_type != AVMEDIA_TYPE_AUDIO || APacket->dts == NoPTSValue) return;
  const Int64 Offset = Finput_files_ts_offset[AFile];
  if (ist.unused_jumped_at_offset != NoPTSValue) {
    if (ist.unused_jumped_at_offset == Offset) return;
    ist.unused_jumped_at_offset = NoPTSValue;
  }
  const Int64 Dts = ff::av_rescale_q(APacket->dts, ist.st->time_base, PacketTimesMicroTB) + Offset;
  const Int64 Threshold = ClockJumpThreshold();
  if (ist.next_dts != NoPTSValue && std::llabs(Dts - ist.next_dts) > Threshold) {
    ist.unused_jumped_at_offset = Offset;
    ist.next_dts = NoPTSValue;
    return;
  }
  const Int64 Length = std::max<Int64>(APacket->duration, 0);
  ist.next_dts = Dts + ff::av_rescale_q(Length, ist.st->time_base, PacketTimesMicroTB);
}

void TCustomFFmpeg::MendDamagedPictureTime(TAVInputStream& ist, AVPacket* APacket) {
  if (ist.st->codecpar->codec_type != AVMEDIA_TYPE_VIDEO || APacket->dts == NoPTSValue ||
      APacket->pts == NoPTSValue)
    return;
  const AVRational TB = ist.st->time_base;
  const Int64 Lead = APacket->pts - APacket->dts;
  const Int64 Change =
      ist.pts_lead != NoPTSValue ? std::llabs(ff::av_rescale_q(Lead - ist.pts_lead, TB, PacketTimesMicroTB)) : 0;
  // Pictures shown in the order they are decoded are shown a fixed time after it: one
  // whose presentation time moves far from that is damaged (a broken header), while its
  // decoding time agrees with the pictures about it. Left as it is, it would hold the
  // picture before for hours or drop the rest of the stream, and the decoder, taking the
  // pictures' times for faulty, would go over to the decoding times, a picture early.
  // Reordered pictures are not judged so: an encoder's reordering across a pause of the
  // pictures shows the first pictures after it the pause's length after they are decoded.
  // Far is further for pictures seconds apart (a slideshow): beyond what a decoder holds back.
  const Int64 End = ff::av_rescale_q(APacket->dts + std::max<Int64>(APacket->duration, 0), TB, PacketTimesMicroTB);
  const Int64 Step = ist.next_dts != NoPTSValue ? std::max<Int64>(End - ist.next_dts, 0) : 0;
  const Int64 Far = std::max(ClockJumpThreshold(), MostReorderedPictures * Step);
  if (ist.pts_lead_varies || Change <= Far) {
    if (Change > LeadJitter) ist.pts_lead_varies = true;
    ist.pts_lead = Lead;
    return;
  }
  const Int64 LeadTime = ff::av_rescale_q(Lead, TB, PacketTimesMicroTB);
  Log(llWarning, Format("Picture of input stream #%d.%d decoded at %0.3f s is to be shown %0.1f hours %s: its "
                        "time is taken as damaged, it follows the picture before",
                        {ist.file_index, ist.index,
                         static_cast<double>(ff::av_rescale_q(APacket->dts, TB, PacketTimesMicroTB)) / AV_TIME_BASE,
                         static_cast<double>(std::llabs(LeadTime)) / AV_TIME_BASE / 3600,
                         String(LeadTime < 0 ? "before" : "later")}));
  APacket->pts = APacket->dts + ist.pts_lead;
}

}  // namespace vantrel::media

// The player's demuxer as what a landing reads, and its judge (see FFPlay_LandingInput.h).
#include "media/FFPlay_LandingInput.h"

#include <cstring>
#include <limits>

#include "media/AVCodecAPI.h"
#include "media/AVFormatAPI.h"
#include "media/AVUtilAPI.h"
#include "media/FFPlay.h"
#include "media/FFPlay_KeyBySound.h"
#include "media/FFPlay_LandingHeldBack.h"
#include "media/FFPlay_SoundFromTarget.h"

namespace vantrel::media {

namespace {

constexpr AVRational LandingInputMicro{1, AV_TIME_BASE};

}  // namespace

int TPlayerLandingInput::Read(AVPacket* APacket) {
  S.Reading.store(1);
  // A cut picture's tail where the seek landed is not read.
  const int Ret = ReadFrameCounted(S.ic, APacket, S.landing_count);
  S.Reading.store(0);
  if (Ret == AVERROR(EAGAIN)) {
    // A live input's momentary end: a little later there may be more.
    if (S.ic->pb) S.ic->pb->eof_reached = S.ic->pb->error = 0;
    S.read_wake.WaitFor(10);
  }
  return Ret;
}

bool TPlayerLandingInput::SeekTime(Integer AIndex, Int64 ATime) {
  int Ret;
  if (AIndex < 0)
    Ret = SeekKeyBySound(S.ic, ATime) || SeekSoundFromTarget(S.ic, ATime)
              ? 0
              : ff::av_seek_frame(S.ic, -1, ATime, AVSEEK_FLAG_BACKWARD);
  else
    Ret = ff::av_seek_frame(S.ic, AIndex, ff::av_rescale_q(ATime, LandingInputMicro, S.ic->streams[AIndex]->time_base),
                            AVSEEK_FLAG_BACKWARD);
  if (S.ic->pb) S.ic->pb->eof_reached = 0;
  S.landing_count.Reset();
  return Ret >= 0;
}

bool TPlayerLandingInput::SeekByte(Int64 APos) {
  const int Ret = ff::av_seek_frame(S.ic, -1, APos, AVSEEK_FLAG_BYTE);
  if (S.ic->pb) S.ic->pb->eof_reached = 0;
  S.landing_count.Reset();
  return Ret >= 0;
}

Int64 TPlayerLandingInput::BytePosition() { return S.ic->pb ? ff::avio_seek(S.ic->pb, 0, SEEK_CUR) : -1; }

Int64 TPlayerLandingInput::ByteSize() { return S.ic->pb ? ff::avio_size(S.ic->pb) : -1; }

bool TPlayerLandingInput::Cancelled() {
  if (S.abort_request.load()) return true;
  if (!FSerial) return false;
  std::lock_guard<std::mutex> L(S.seek_lock);
  return S.seek_serial != *FSerial;
}

std::optional<Int64> TPlayerLandingInput::PacketTime(const AVPacket* APacket, bool AShown) const {
  const Int64 First = AShown ? APacket->pts : APacket->dts;
  const Int64 Ticks = First != AV_NOPTS_VALUE ? First : AShown ? APacket->dts : APacket->pts;
  if (Ticks == AV_NOPTS_VALUE) return std::nullopt;
  return ff::av_rescale_q(Ticks, S.ic->streams[APacket->stream_index]->time_base, LandingInputMicro);
}

std::vector<TPacketPtr> TPlayerLandingInput::HeldBack(Integer AIndex, Int64 AFrom, Int64 AAfter) {
  return ReadHeldBackPackets(S.ic, AIndex, AFrom,
                             ff::av_rescale_q(AAfter, LandingInputMicro, S.ic->streams[AIndex]->time_base));
}

std::optional<Int64> TPlayerLandingInput::IndexedBefore(Integer AIndex, Int64 ATime) {
  if (AIndex < 0 || static_cast<unsigned>(AIndex) >= S.ic->nb_streams) return std::nullopt;
  AVStream* St = S.ic->streams[AIndex];
  const Int64 Ticks = ff::av_rescale_q(ATime, LandingInputMicro, St->time_base);
  // An index that lists packets other than key ones lists them all: the packets up to the
  // time end after the last of them in the file. One of key packets only places the first
  // key packet after the time at or after its entry: a Matroska cue gives the start of the
  // cluster that holds it, and the cluster's packets before it may be pictures decoded
  // before the time (written seconds of sound after their own time). Only that picture, read,
  // tells that the rest are read: no byte of the file before its end does. The entries go by
  // time, not by place: a muxer may write a packet far after those around its time.
  bool Every = false, KeyAfter = false;
  std::optional<Int64> LastBefore;
  const int Count = ff::avformat_index_get_entries_count(St);
  for (int I = 0; I < Count; ++I) {
    const AVIndexEntry* E = ff::avformat_index_get_entry(St, I);
    if (!E || E->pos < 0) continue;
    if (!(E->flags & AVINDEX_KEYFRAME)) Every = true;
    if (E->timestamp <= Ticks) {
      if (!LastBefore || E->pos > *LastBefore) LastBefore = E->pos;
    } else {
      KeyAfter = true;
    }
  }
  if (Every) return LastBefore ? std::optional<Int64>(*LastBefore + 1) : std::nullopt;
  if (!KeyAfter) return std::nullopt;
  const Int64 Size = ByteSize();
  return Size >= 0 ? Size : std::numeric_limits<Int64>::max();
}

std::optional<Int64> TPlayerLandingInput::SeekLandsBy(Int64 ATime) {
  // The AVI demuxer answers a seek from the earliest of each stream's indexed places at the
  // time, the pictures' from their key picture, and reads on in the file's order: the key
  // picture's place bounds where it lands.
  if (!S.ic->iformat || !S.ic->iformat->name || std::strcmp(S.ic->iformat->name, "avi") != 0) return std::nullopt;
  std::optional<Int64> Bound;
  for (unsigned I = 0; I < S.ic->nb_streams; ++I) {
    AVStream* St = S.ic->streams[I];
    if (St->codecpar->codec_type != AVMEDIA_TYPE_VIDEO || (St->disposition & AV_DISPOSITION_ATTACHED_PIC)) continue;
    const Int64 Ticks = ff::av_rescale_q(ATime, LandingInputMicro, St->time_base);
    std::optional<Int64> Key;
    const int Count = ff::avformat_index_get_entries_count(St);
    for (int E = 0; E < Count; ++E) {
      const AVIndexEntry* Entry = ff::avformat_index_get_entry(St, E);
      if (!Entry || Entry->timestamp > Ticks) break;
      if ((Entry->flags & AVINDEX_KEYFRAME) && Entry->pos >= 0) Key = Entry->pos;
    }
    if (Key && (!Bound || *Key < *Bound)) Bound = Key;
  }
  return Bound;
}

TPlayerLandingJudge::TPlayerLandingJudge(const AVStream* AStream, Int64 ATarget,
                                         const std::function<void(AVCodecContext*)>& AConfigure,
                                         std::function<void(const AVPacket*)> ADecoding)
    : FProbe(AStream, ff::av_rescale_q(ATarget, LandingInputMicro, AStream->time_base), {}, AConfigure),
      FDecoding(std::move(ADecoding)) {}

TFirstPictureProbe::TVerdict TPlayerLandingJudge::Feed(const AVPacket* APacket) {
  if (APacket && FDecoding && FProbe.Verdict() == TFirstPictureProbe::fpWaiting) FDecoding(APacket);
  return FProbe.Feed(APacket);
}

std::unique_ptr<TVideoHandover> TPlayerLandingJudge::TakeHandover() {
  if (!FProbe.CanHandOver()) return nullptr;
  auto Handover = std::make_unique<TVideoHandover>();
  Handover->Shown = ff::av_frame_alloc();
  if (!Handover->Shown) return nullptr;
  Handover->Decoder = FProbe.TakeDecoder(Handover->Shown);
  if (!Handover->Decoder) return nullptr;
  return Handover;
}

}  // namespace vantrel::media

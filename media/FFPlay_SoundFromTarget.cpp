// An MP4, MOV or AVI input sought by its sound to the target (see FFPlay_SoundFromTarget.h).
#include "media/FFPlay_SoundFromTarget.h"

#include <cstring>
#include <optional>

#include "media/AVFormatAPI.h"
#include "media/AVUtilAPI.h"

namespace vantrel::media {

namespace {

constexpr AVRational SoundFromTargetMicro{1, AV_TIME_BASE};
constexpr Int64 AviSoundSpan = AV_TIME_BASE;

// The time (microseconds) of AStream's last indexed packet at or before ATime, key packets
// only with AKey; nullopt: none. The index holds decoding times.
std::optional<Int64> EntryBefore(AVStream* AStream, Int64 ATime, bool AKey) {
  const Int64 Ticks = ff::av_rescale_q_rnd(ATime, SoundFromTargetMicro, AStream->time_base, AV_ROUND_DOWN);
  const AVIndexEntry* E = ff::avformat_index_get_entry_from_timestamp(
      AStream, Ticks, AVSEEK_FLAG_BACKWARD | (AKey ? 0 : AVSEEK_FLAG_ANY));
  if (!E || E->timestamp > Ticks) return std::nullopt;
  return ff::av_rescale_q(E->timestamp, AStream->time_base, SoundFromTargetMicro);
}

}  // namespace

bool SeekSoundFromTarget(AVFormatContext* AContext, Int64 ATime) {
  if (!AContext || !AContext->iformat || !AContext->iformat->name) return false;
  const bool Mov = std::strcmp(AContext->iformat->name, "mov,mp4,m4a,3gp,3g2,mj2") == 0;
  const bool Avi = std::strcmp(AContext->iformat->name, "avi") == 0;
  if (!Mov && !Avi) return false;
  const int Pictures = ff::av_find_default_stream_index(AContext);
  if (Pictures < 0 || AContext->streams[Pictures]->codecpar->codec_type != AVMEDIA_TYPE_VIDEO) return false;
  const std::optional<Int64> Key = EntryBefore(AContext->streams[Pictures], ATime, true);
  if (!Key) return false;
  // An AVI index counts a sound's bytes, not its time: its packet at the target is not
  // known here. Where the key picture lies less than a second before the target, the
  // pictures' own seek reads less than a second of sound more; further before it, the
  // packet at the target (a chunk of far less than a second) begins after it.
  if (Avi && *Key > ATime - AviSoundSpan) return false;
  for (unsigned I = 0; I < AContext->nb_streams; ++I) {
    AVStream* A = AContext->streams[I];
    // A sound nobody reads is skipped wherever its place stands.
    if (A->codecpar->codec_type != AVMEDIA_TYPE_AUDIO || A->discard >= AVDISCARD_ALL) continue;
    // The sound ends before the key picture, or its packet at the target begins before the
    // key picture is decoded: the pictures' own seek reads no more there. (An AVI's sound
    // that ends before the key picture has the pictures decoded from an earlier one.)
    if (Mov) {
      const std::optional<Int64> Sound = EntryBefore(A, ATime, false);
      if (!Sound || *Sound < *Key) return false;
    } else if (ff::avformat_index_get_entries_count(A) == 0) {
      return false;
    }
    return ff::av_seek_frame(AContext, static_cast<int>(I),
                             ff::av_rescale_q_rnd(ATime, SoundFromTargetMicro, A->time_base, AV_ROUND_DOWN),
                             AVSEEK_FLAG_BACKWARD) >= 0;
  }
  return false;
}

}  // namespace vantrel::media

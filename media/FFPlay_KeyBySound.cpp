// A Matroska input sought by its sound to the last indexed key picture (see FFPlay_KeyBySound.h).
#include "media/FFPlay_KeyBySound.h"

#include <cstring>
#include <optional>

#include "media/AVFormatAPI.h"
#include "media/AVUtilAPI.h"

namespace vantrel::media {

namespace {

constexpr AVRational KeyBySoundMicro{1, AV_TIME_BASE};

// The last key entry of AStream's index at or before ATicks, and whether any lies after it.
struct TEntryAt {
  std::optional<Int64> Time;  // its time, in the stream's ticks
  Int64 Pos = -1;             // its place in the file
  bool Later = false;
};

TEntryAt EntryAt(AVStream* AStream, Int64 ATicks) {
  TEntryAt At;
  const int Count = ff::avformat_index_get_entries_count(AStream);
  for (int I = 0; I < Count; ++I) {
    const AVIndexEntry* E = ff::avformat_index_get_entry(AStream, I);
    if (!E || !(E->flags & AVINDEX_KEYFRAME)) continue;
    if (E->timestamp <= ATicks) {
      At.Time = E->timestamp;
      At.Pos = E->pos;
      At.Later = false;
    } else {
      At.Later = true;
      break;
    }
  }
  return At;
}

}  // namespace

bool SeekKeyBySound(AVFormatContext* AContext, Int64 ATime) {
  if (!AContext || !AContext->iformat || !AContext->iformat->name ||
      std::strncmp(AContext->iformat->name, "matroska", 8) != 0)
    return false;
  // The stream a seek of the demuxer's own choice goes by: the pictures.
  const int Pictures = ff::av_find_default_stream_index(AContext);
  if (Pictures < 0 || AContext->streams[Pictures]->codecpar->codec_type != AVMEDIA_TYPE_VIDEO) return false;
  AVStream* P = AContext->streams[Pictures];
  const Int64 PictureTicks = ff::av_rescale_q(ATime, KeyBySoundMicro, P->time_base);
  // The cues only add entries: a key picture listed after the time already is the
  // demuxer's own quick landing.
  if (EntryAt(P, PictureTicks).Later) return false;
  for (unsigned I = 0; I < AContext->nb_streams; ++I) {
    AVStream* A = AContext->streams[I];
    if (A->codecpar->codec_type != AVMEDIA_TYPE_AUDIO) continue;
    // The demuxer reads its cues (the pictures' index) at its first seek: a seek by the
    // sound to its first entry, where nothing is searched, has it read them first.
    const AVIndexEntry* Start = ff::avformat_index_get_entry(A, 0);
    if (!Start || !EntryAt(A, Start->timestamp).Later) continue;
    if (ff::av_seek_frame(AContext, static_cast<int>(I), Start->timestamp, AVSEEK_FLAG_BACKWARD) < 0)
      return false;
    const TEntryAt Key = EntryAt(P, PictureTicks);
    if (!Key.Time || Key.Later) return false;
    // Not past the key picture: the demuxer drops what comes before the sound's entry.
    const Int64 Ticks = ff::av_rescale_q_rnd(ff::av_rescale_q(*Key.Time, P->time_base, KeyBySoundMicro),
                                             KeyBySoundMicro, A->time_base, AV_ROUND_DOWN);
    // And not after it in the file: reading from there comes to it. Where the sound there
    // lies further before the key picture than the file's end lies after it (pictures
    // written after all their sound), the pictures' own seek reads less.
    const TEntryAt Sound = EntryAt(A, Ticks);
    const Int64 Size = AContext->pb ? ff::avio_size(AContext->pb) : -1;
    return Sound.Time && Sound.Later && Sound.Pos <= Key.Pos && Key.Pos - Sound.Pos < Size - Key.Pos &&
           ff::av_seek_frame(AContext, static_cast<int>(I), Ticks, AVSEEK_FLAG_BACKWARD) >= 0;
  }
  return false;
}

}  // namespace vantrel::media

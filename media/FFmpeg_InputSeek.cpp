// Seeking an input to the start of its part of the output. A demuxer's backward seek
// lands where the decoding times reach the start, which may be after the key picture
// that shows the first picture of the part (its decoding time comes before the pictures
// it leads), or on a key picture whose leading pictures need the ones before it. So the
// landing is judged by what the decoders show from there, and the seek is tried further
// back while they show the start too late.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <vector>

#include "media/AVCodecAPI.h"
#include "media/AVFormatAPI.h"
#include "media/AVUtilAPI.h"
#include "media/FFFirstPicture.h"
#include "media/FFFirstPictureFacts.h"
#include "media/FFLoad.h"
#include "media/FFmpeg.h"
#include "media/LandingCount.h"

namespace vantrel::media {

namespace {

constexpr AVRational SeekMicroTB{1, AV_TIME_BASE};
// The first step back when a landing shows the start too late; each further one doubles.
constexpr Int64 FirstStepBack = AV_TIME_BASE;
// How far before a file's start its first packets are sought: further than a key
// picture's decoding time comes before its time shown.
constexpr Int64 FromStartMargin = AV_TIME_BASE;
// How far past the start the other streams' packets may come before a picture stream's
// first one: further than a muxer interleaves them. Beyond, the landing is late (or the
// pictures ended before the start, while the sound runs on).
constexpr Int64 PicturesEndedMargin = 2 * AV_TIME_BASE;
// Packets, and their bytes, read on at most after a landing for a picture stream's next
// packet with a time of its own (a program stream gives one to a pack of a few pictures).
constexpr size_t TimedPacketsLimit = 4096;
constexpr Int64 TimedBytesLimit = Int64{16} << 20;
// Blocks of sound in a row that its decoder takes, each timed after the one before, by
// which a landing's sound counts as cut where its blocks begin (see JudgeFirstSound).
constexpr int SoundRunNeeded = 3;

// What one stream shows first from where a seek landed.
struct TStartProbe {
  AVStream* st = nullptr;
  std::unique_ptr<TFirstPictureProbe> Pictures;  // from the first key picture on
  std::vector<const AVPacket*> Unfed;             // foreseen by their headers, not fed yet
  TCodecContextPtr Sound;  // a decoder of its own, where the demuxer cuts the sound into blocks
  TFramePtr SoundFrame;
  int SoundRun = 0;             // blocks the decoder took in a row
  Int64 RunStart = NoPTSValue;  // the first one's time (the stream's ticks)
  Int64 RunEnd = NoPTSValue;    // where the last one ends
  bool KeySeen = false;
  bool PacketSeen = false;
  bool Judged = false;
  bool InTime = true;
};

Int64 ToMicro(Int64 ATime, AVRational ATimeBase) { return ff::av_rescale_q(ATime, ATimeBase, SeekMicroTB); }

// Judges the stream by its first picture shown, by the headers while they tell, else by
// decoding; APacket nil: the input ended.
void JudgeFirstPicture(TStartProbe& P, const AVPacket* APacket) {
  if (APacket) P.Unfed.push_back(APacket);
  TFirstPictureProbe::TVerdict V = P.Pictures->Foresee(APacket);
  if (V == TFirstPictureProbe::fpUnjudged) {
    V = P.Pictures->Verdict();
    for (const AVPacket* U : P.Unfed)
      if ((V = P.Pictures->Feed(U)) != TFirstPictureProbe::fpWaiting) break;
    P.Unfed.clear();
    if (!APacket) V = P.Pictures->Feed(nullptr);
  }
  if (V == TFirstPictureProbe::fpWaiting) return;
  P.Judged = true;
  P.InTime = V != TFirstPictureProbe::fpLate;
}

// Judges the sound by its first block that can be heard from the landing. In a program or
// transport stream the demuxer cuts the sound into blocks itself, from the first byte it
// reads after the landing, which may lie inside a block: there the data may look like a
// block's header, and the cuts that follow from it may each meet another such look-alike
// (a steady tone repeats its data, and with it those cuts, to its end). The decoder refuses
// every block so cut, and their counted times step back at each time of the file's own: no
// sound of the part would be heard. So the sound is judged by the first of a run of blocks
// the decoder takes, each timed after the one before; one refused, or timed back, ends the
// run. None before the target: the landing is late, and the seek goes further back, where
// the cuts begin elsewhere (at the file's start, where the first block does).
void JudgeFirstSound(TStartProbe& P, const AVPacket* APacket, Int64 ATimestamp) {
  const Int64 T = APacket->pts != NoPTSValue ? APacket->pts : APacket->dts;
  const AVRational TB = P.st->time_base;
  if (!P.Sound) {
    if (T == NoPTSValue) return;
    P.Judged = true;
    P.InTime = ToMicro(T, TB) <= ATimestamp;
    return;
  }
  int R = ff::avcodec_send_packet(P.Sound.get(), APacket);
  while (R >= 0) {
    R = ff::avcodec_receive_frame(P.Sound.get(), P.SoundFrame.get());
    ff::av_frame_unref(P.SoundFrame.get());
  }
  const Int64 Length = std::max<Int64>(APacket->duration, 0);
  const bool Taken = R == AVERROR(EAGAIN) || R == AVERROR_EOF;
  if (!Taken || T == NoPTSValue || (P.SoundRun > 0 && T < P.RunEnd - Length / 2)) {
    P.SoundRun = 0;
  } else {
    if (P.SoundRun++ == 0) P.RunStart = T;
    P.RunEnd = T + Length;
    if (P.SoundRun >= SoundRunNeeded) {
      P.Judged = true;
      P.InTime = ToMicro(P.RunStart, TB) <= ATimestamp;
      return;
    }
  }
  if (P.SoundRun == 0 && T != NoPTSValue && ToMicro(T, TB) > ATimestamp) {
    P.Judged = true;
    P.InTime = false;
  }
}

}  // namespace

int TCustomFFmpeg::SeekToStart(AVFormatContext* ic, Int64 ATimestamp, std::deque<TPacketPtr>& AReadAhead,
                               TLandingCount& ACount) {
  const Int64 FileStart = ic->start_time != NoPTSValue ? ic->start_time : 0;
  // The file's start is the first time shown, and its first key picture is decoded before
  // it: a backward seek to that time lands on the packets decoded at or after it, past
  // the key picture (a transport stream is searched by position and decoding time). A
  // time before the start reaches the first packet; a demuxer that refuses a time
  // outside the file is seeked to the start itself.
  const auto SeekToFileStart = [&] {
    StampReadTimeout();
    // A seek by time searches the pictures' decoding times, which may all lie past the
    // sound when an encoder held its pictures to its end. A stream of transport packets
    // is read again from any byte: there its first byte is the start.
    if ((ic->iformat->flags & AVFMT_TS_DISCONT) && ff::av_seek_frame(ic, -1, 0, AVSEEK_FLAG_BYTE) >= 0) return 0;
    // An index that lists only the pictures (Matroska's) sends such a seek past all the
    // sound too: the sound is sought, which a demuxer without an index of it does by
    // reading from its first packet.
    for (unsigned I = 0; I < ic->nb_streams; ++I) {
      const AVStream* st = ic->streams[I];
      if (st->codecpar->codec_type != AVMEDIA_TYPE_AUDIO || st->discard >= AVDISCARD_ALL) continue;
      StampReadTimeout();
      if (ff::av_seek_frame(ic, static_cast<int>(I),
                            ff::av_rescale_q(FileStart - FromStartMargin, SeekMicroTB, st->time_base),
                            AVSEEK_FLAG_BACKWARD) >= 0)
        return 0;
      break;
    }
    int R = ff::av_seek_frame(ic, -1, FileStart - FromStartMargin, AVSEEK_FLAG_BACKWARD);
    if (R < 0) {
      StampReadTimeout();
      R = ff::av_seek_frame(ic, -1, FileStart, AVSEEK_FLAG_BACKWARD);
    }
    return R;
  };
  for (Int64 Back = 0;; Back = Back ? 2 * Back : FirstStepBack) {
    AReadAhead.clear();
    // Far enough back, the input is read from its start.
    bool FromFileStart = ATimestamp - Back <= FileStart;
    int R;
    if (FromFileStart) {
      R = SeekToFileStart();
    } else {
      StampReadTimeout();
      R = ff::av_seek_frame(ic, -1, ATimestamp - Back, AVSEEK_FLAG_BACKWARD);
      if (R < 0) {
        // A seek that fails leaves the input where its search stopped reading, anywhere in
        // the file (a transport stream whose sound comes in blocks of a few bytes each): it
        // is read from its start instead.
        R = SeekToFileStart();
        FromFileStart = true;
      }
    }
    if (R < 0) return R;
    // From the file's start nothing shows earlier; judging it still leaves out pictures
    // that come before the first key picture.
    ACount.Reset();
    if (StartShownInTime(ic, ATimestamp, AReadAhead, ACount) || FromFileStart) {
      MendMadeUpTimes(ic, AReadAhead, ACount);
      return R;
    }
  }
}

void TCustomFFmpeg::MendMadeUpTimes(AVFormatContext* ic, std::deque<TPacketPtr>& AReadAhead, TLandingCount& ACount) {
  // In a program or transport stream a packet has a presentation time where the file gives
  // it a time at all (one a pack in a program stream); the demuxer counts the others on
  // from the last one it read, each a picture's length after it. After a seek it starts
  // counting from the first packet read, which may be the tail of a picture cut by the
  // landing: that tail takes the time of the picture after it and half a picture's length,
  // and every picture counted from it comes half a picture late until the next packet with
  // a time of its own. Pictures lie whole picture lengths apart: a count that meets that
  // time part-way through a picture is moved by that part. One that meets it further off
  // has crossed a pause of the pictures, which the file does not place: left as counted.
  if (!(ic->iformat->flags & AVFMT_TS_DISCONT)) return;
  for (unsigned I = 0; I < ic->nb_streams; ++I) {
    const AVStream* st = ic->streams[I];
    if (st->codecpar->codec_type != AVMEDIA_TYPE_VIDEO || st->discard >= AVDISCARD_ALL) continue;
    const auto Own = [&](size_t K) { return AReadAhead[K]->stream_index == static_cast<int>(I); };
    // The first packet with a time after one without.
    constexpr size_t None = SIZE_MAX;
    size_t Anchor = None;
    bool Untimed = false;
    const auto Note = [&](size_t K) {
      if (!Own(K)) return;
      if (AReadAhead[K]->pts == NoPTSValue) Untimed = true;
      else if (Untimed) Anchor = K;
    };
    for (size_t K = 0; K < AReadAhead.size() && Anchor == None; ++K) Note(K);
    for (Int64 Bytes = 0;
         Anchor == None && Untimed && AReadAhead.size() < TimedPacketsLimit && Bytes < TimedBytesLimit;) {
      TPacketPtr Pkt(ff::av_packet_alloc());
      if (!Pkt) throw EOutOfMemory("Out of memory");
      StampReadTimeout();
      if (ff::av_read_frame(ic, Pkt.get()) < 0) break;
      if (!ACount.Take(ic, Pkt.get())) continue;
      Bytes += Pkt->size;
      AReadAhead.push_back(std::move(Pkt));
      Note(AReadAhead.size() - 1);
    }
    if (Anchor == None) continue;
    // The counted run before it, from the packet with a time before it (or the first read).
    size_t From = Anchor, Last = None;
    for (size_t K = Anchor; K-- > 0;) {
      if (!Own(K)) continue;
      if (AReadAhead[K]->pts != NoPTSValue) break;
      From = K;
      if (Last == None) Last = K;
    }
    const AVPacket* Counted = AReadAhead[Last].get();
    if (Counted->dts == NoPTSValue || Counted->duration <= 0) continue;
    const Int64 Shift = AReadAhead[Anchor]->dts - (Counted->dts + Counted->duration);
    if (Shift == 0 || std::llabs(Shift) >= Counted->duration) continue;
    for (size_t K = From; K < Anchor; ++K)
      if (Own(K) && AReadAhead[K]->dts != NoPTSValue) AReadAhead[K]->dts += Shift;
  }
}

bool TCustomFFmpeg::StartShownInTime(AVFormatContext* ic, Int64 ATimestamp, std::deque<TPacketPtr>& AReadAhead,
                                     TLandingCount& ACount) {
  // The streams that have something to show by then: pictures (not a cover picture) and
  // sound; subtitles come and go.
  std::vector<TStartProbe> Probes(ic->nb_streams);
  size_t Open = 0;
  for (unsigned I = 0; I < ic->nb_streams; ++I) {
    AVStream* st = ic->streams[I];
    TStartProbe& P = Probes[I];
    P.st = st;
    P.Judged = true;
    const AVMediaType Type = st->codecpar->codec_type;
    if (st->discard >= AVDISCARD_ALL || (st->disposition & AV_DISPOSITION_ATTACHED_PIC)) continue;
    if (Type != AVMEDIA_TYPE_VIDEO && Type != AVMEDIA_TYPE_AUDIO) continue;
    if (st->start_time != NoPTSValue && ToMicro(st->start_time, st->time_base) > ATimestamp) continue;
    if (Type == AVMEDIA_TYPE_VIDEO) {
      P.Pictures = std::make_unique<TFirstPictureProbe>(st, ff::av_rescale_q(ATimestamp, SeekMicroTB, st->time_base),
                                                        Fvideo_codec_name);
      if (P.Pictures->Verdict() == TFirstPictureProbe::fpUnjudged) continue;
    } else if (ic->iformat->flags & AVFMT_TS_DISCONT) {
      // Without a decoder (or a block to decode into) the sound is judged by its first time.
      P.SoundFrame.reset(ff::av_frame_alloc());
      if (P.SoundFrame) P.Sound = OpenStreamDecoder(st);
    }
    P.Judged = false;
    ++Open;
  }
  if (Open == 0) return true;

  // Pictures read before their stream's first key picture: they cannot be decoded from
  // here, and a demuxer's times right after a seek may be guesses. Left out once the key
  // picture has come.
  std::vector<std::vector<const AVPacket*>> BeforeKey(Probes.size());
  // Read for as long as it takes: a landing is judged late once the packets' decoding
  // times pass the start before a key picture, however far back that lies.
  while (Open > 0) {
    TPacketPtr Pkt(ff::av_packet_alloc());
    if (!Pkt) throw EOutOfMemory("Out of memory");
    StampReadTimeout();
    const int R = ff::av_read_frame(ic, Pkt.get());
    if (R == AVERROR(EAGAIN)) break;  // a live input: taken as it is
    if (R < 0) {
      // The end of the input: the pictures the decoders still hold. A sound that started
      // before the start and has no packet from here on, or only its last few after the
      // start, lies before the landing (an index of the pictures only, or pictures an
      // encoder held back behind the sound): sought further back.
      for (TStartProbe& P : Probes) {
        if (!P.Judged && P.Pictures && P.KeySeen) JudgeFirstPicture(P, nullptr);
        if (P.Judged || P.Pictures || R != AVERROR_EOF) continue;
        if (!P.PacketSeen || (P.SoundRun > 0 && ToMicro(P.RunStart, P.st->time_base) > ATimestamp)) return false;
      }
      break;
    }
    if (!ACount.Take(ic, Pkt.get())) continue;
    const AVPacket* A = Pkt.get();
    AReadAhead.push_back(std::move(Pkt));
    if (A->stream_index < 0 || A->stream_index >= static_cast<int>(Probes.size())) continue;
    {
      // Far past the start with no packet of a picture stream: none of its pictures shows
      // the start from here. Sought further back (from the file's start at last), where
      // pictures that ended before the start are found too.
      const AVStream* Own = ic->streams[A->stream_index];
      const Int64 T = A->pts != NoPTSValue ? A->pts : A->dts;
      if (T != NoPTSValue && ToMicro(T, Own->time_base) > ATimestamp + PicturesEndedMargin)
        for (const TStartProbe& Q : Probes)
          if (!Q.Judged && Q.Pictures && !Q.PacketSeen && Q.st->index != A->stream_index) return false;
    }
    TStartProbe& P = Probes[static_cast<size_t>(A->stream_index)];
    if (P.Judged) continue;
    P.PacketSeen = true;
    const AVRational TB = P.st->time_base;
    if (!P.Pictures) {
      JudgeFirstSound(P, A, ATimestamp);
    } else if (!P.KeySeen && !(A->flags & AV_PKT_FLAG_KEY)) {
      // Pictures before the first key picture are not shown; once their decoding times
      // pass the start, no key picture to come can show one before it.
      BeforeKey[static_cast<size_t>(A->stream_index)].push_back(A);
      const Int64 T = A->dts != NoPTSValue ? A->dts : A->pts;
      if (T != NoPTSValue && ToMicro(T, TB) > ATimestamp) {
        P.Judged = true;
        P.InTime = false;
      }
    } else {
      P.KeySeen = true;
      JudgeFirstPicture(P, A);
    }
    if (P.Judged) {
      if (!P.InTime) return false;
      --Open;
    }
  }
  // Every stream judged showed its start in time; one not judged is taken as it is.
  std::vector<const AVPacket*> Unusable;
  for (size_t I = 0; I < Probes.size(); ++I)
    if (Probes[I].KeySeen) Unusable.insert(Unusable.end(), BeforeKey[I].begin(), BeforeKey[I].end());
  std::erase_if(AReadAhead, [&](const TPacketPtr& P) {
    return std::find(Unusable.begin(), Unusable.end(), P.get()) != Unusable.end();
  });
  return true;
}

int TCustomFFmpeg::ReadInputPacket(Integer AFile, AVPacket* APacket) {
  std::deque<TPacketPtr>& Ahead = Finput_read_ahead[static_cast<size_t>(AFile)];
  if (Ahead.empty()) return ReadCountedPacket(AFile, APacket);
  ff::av_packet_move_ref(APacket, Ahead.front().get());
  Ahead.pop_front();
  return 0;
}

int TCustomFFmpeg::ReadCountedPacket(Integer AFile, AVPacket* APacket) {
  AVFormatContext* ic = Finput_files[AFile];
  TLandingCount& Count = Finput_landing_count[static_cast<size_t>(AFile)];
  int R = ff::av_read_frame(ic, APacket);
  while (R >= 0 && !Count.Take(ic, APacket)) {
    ff::av_packet_unref(APacket);
    R = ff::av_read_frame(ic, APacket);
  }
  return R;
}

}  // namespace vantrel::media

// A time seek of an MP4, MOV or AVI file reads its sound from the target and its pictures
// from their key picture.
//
// The source: 12 s of 25/s H.264 with a key picture at 0 and at 10 s, and PCM sound (192 KB
// a second). Sought to a time, the first packet read of the sound is the one that holds the
// time and the first of the pictures is their key picture before it (ffprobe's times),
// also just after a key picture whose sound packet began before it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "media/AVCodecAPI.h"
#include "media/AVFormatAPI.h"
#include "media/AVUtilAPI.h"
#include "media/FFLoad.h"
#include "media/FFPlay_SoundFromTarget.h"
#include "tests/support/MadeOnce.h"

using namespace vantrel::media;

namespace {

struct TSftInputFree {
  void operator()(AVFormatContext* AContext) const { ff::avformat_close_input(&AContext); }
};

// MOV and AVI hold the PCM; MP4 takes AAC.
std::string SftSource(const std::string& AExt) {
  return vantrel::test::MadeOnce(
      "ffmpeg -v error -y -f lavfi -i testsrc=size=320x240:rate=25:duration=12 -f lavfi "
      "-i sine=frequency=1000:sample_rate=48000:duration=12 -ac 2 -c:v libx264 -g 250 -keyint_min 250 "
      "-sc_threshold 0 -bf 0 -pix_fmt yuv420p -c:a " +
          std::string(AExt == ".mp4" ? "aac" : "pcm_s16le") + " {out}",
      AExt);
}

// ffprobe's packet times (seconds) of a stream ("v" or "a"), with whether each is a key one:
// the time shown, or the decoding time where the file tells no other (AVI).
struct TSftProbed {
  double Time = 0;
  bool Key = false;
};
std::vector<TSftProbed> SftProbed(const std::string& AFile, const std::string& AStream) {
  std::vector<TSftProbed> Packets;
  std::istringstream Lines(vantrel::test::OutputOnce("ffprobe -v error -select_streams " + AStream +
                                                     " -show_entries packet=pts_time,dts_time,flags -of csv=p=0 '" +
                                                     AFile + "'"));
  for (std::string Line; std::getline(Lines, Line);) {
    char Pts[32] = {}, Dts[32] = {}, Flags[8] = {};
    if (std::sscanf(Line.c_str(), "%31[^,],%31[^,],%7s", Pts, Dts, Flags) != 3) continue;
    TSftProbed P;
    if (std::sscanf(Pts, "%lf", &P.Time) != 1 && std::sscanf(Dts, "%lf", &P.Time) != 1) continue;
    P.Key = Flags[0] == 'K';
    Packets.push_back(P);
  }
  return Packets;
}

// The first packet of each stream read after a seek to ATarget as the player seeks: by
// SeekSoundFromTarget, else by the demuxer's own choice; and whether the first sought.
struct TSftRead {
  bool Sought = false;
  std::optional<double> Picture, Sound;
};
void SftSeek(const std::string& AFile, double ATarget, TSftRead& AOut) {
  AVFormatContext* Opened = nullptr;
  ASSERT_GE(ff::avformat_open_input(&Opened, AFile.c_str(), nullptr, nullptr), 0);
  const std::unique_ptr<AVFormatContext, TSftInputFree> Ic(Opened);
  ASSERT_GE(ff::avformat_find_stream_info(Ic.get(), nullptr), 0);
  const Int64 Target = std::llround(ATarget * AV_TIME_BASE);
  AOut.Sought = SeekSoundFromTarget(Ic.get(), Target);
  if (!AOut.Sought) {
    ASSERT_GE(ff::av_seek_frame(Ic.get(), -1, Target, AVSEEK_FLAG_BACKWARD), 0);
  }
  TPacketPtr Packet(ff::av_packet_alloc());
  while ((!AOut.Picture || !AOut.Sound) && ff::av_read_frame(Ic.get(), Packet.get()) >= 0) {
    const AVStream* St = Ic->streams[Packet->stream_index];
    const int64_t Ticks = Packet->pts != AV_NOPTS_VALUE ? Packet->pts : Packet->dts;
    const double Time = double(Ticks) * St->time_base.num / St->time_base.den;
    std::optional<double>& First = St->codecpar->codec_type == AVMEDIA_TYPE_VIDEO ? AOut.Picture : AOut.Sound;
    if (!First) First = Time;
    ff::av_packet_unref(Packet.get());
  }
}

// The last of APackets at or before ATime (key ones only with AKey).
std::optional<double> SftBefore(const std::vector<TSftProbed>& APackets, double ATime, bool AKey) {
  std::optional<double> Last;
  for (const TSftProbed& P : APackets)
    if (P.Time <= ATime + 1e-6 && (P.Key || !AKey)) Last = P.Time;
  return Last;
}

}  // namespace

TEST(SoundFromTargetTest, TheSoundIsReadFromTheTargetAndThePicturesFromTheirKeyPicture) {
  ASSERT_TRUE(FFLoader().Load(PlayerLibraries)) << FFLoader().LastErrMsg();
  for (const char* Ext : {".mov", ".mp4", ".avi"}) {
    SCOPED_TRACE(Ext);
    const std::string File = SftSource(Ext);
    ASSERT_FALSE(File.empty()) << "ffmpeg made no source";
    const std::vector<TSftProbed> Pictures = SftProbed(File, "v"), Sound = SftProbed(File, "a");
    for (const double Target : {9.5, 5.0, 11.3}) {
      SCOPED_TRACE("target " + std::to_string(Target));
      TSftRead R;
      SftSeek(File, Target, R);
      if (HasFatalFailure()) return;
      EXPECT_TRUE(R.Sought);
      ASSERT_TRUE(R.Picture && R.Sound) << "nothing read after the seek";
      EXPECT_NEAR(*R.Picture, SftBefore(Pictures, Target, true).value_or(-1), 1e-3) << "first picture read";
      EXPECT_NEAR(*R.Sound, SftBefore(Sound, Target, false).value_or(-1), 1e-3) << "first sound read";
    }
  }
}

TEST(SoundFromTargetTest, ATargetJustAfterAKeyPictureIsReadFromThatKeyPicture) {
  ASSERT_TRUE(FFLoader().Load(PlayerLibraries)) << FFLoader().LastErrMsg();
  for (const char* Ext : {".mov", ".avi"}) {
  SCOPED_TRACE(Ext);
  const std::string File = SftSource(Ext);
  ASSERT_FALSE(File.empty()) << "ffmpeg made no source";
  const std::vector<TSftProbed> Pictures = SftProbed(File, "v"), Sound = SftProbed(File, "a");
  // The key picture at 10 s; the target after it, within the sound packet that began before
  // it: sought by the sound there, the pictures would come from the key picture at 0.
  const std::optional<double> Key = SftBefore(Pictures, 10.5, true);
  ASSERT_TRUE(Key && *Key > 9.9) << "no key picture at 10 s";
  const std::optional<double> Holding = SftBefore(Sound, *Key, false);
  ASSERT_TRUE(Holding && *Holding < *Key) << "a sound packet begins with the key picture: the case needs another";
  double Next = 1e9;
  for (const TSftProbed& P : Sound)
    if (P.Time > *Key && P.Time < Next) Next = P.Time;
  const double Target = (*Key + Next) / 2;
  TSftRead R;
  SftSeek(File, Target, R);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(R.Picture && R.Sound) << "nothing read after the seek";
  EXPECT_NEAR(*R.Picture, *Key, 1e-3) << "first picture read";
  EXPECT_LE(*R.Sound, Target) << "first sound read";
  }
}

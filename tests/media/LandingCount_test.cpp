// The times of the pictures read after a seek in an AVI whose pictures leave 12 s out (a
// still of a variable rate, the AVI holding an empty chunk for each picture left out) and
// whose sound is PCM: a seek by the sound's time lands before the still, and the demuxer
// counts the pictures after the still as late as the still is long. Read through the
// landing count, the first picture has the time ffprobe gives the packet at its place (the
// demuxer's own count, off by the still, also has it end the pictures early: the player
// reads on past such an end).
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "media/AVCodecAPI.h"
#include "media/AVFormatAPI.h"
#include "media/AVUtilAPI.h"
#include "media/FFLoad.h"
#include "media/LandingCount.h"
#include "tests/support/LayoutAxes.h"
#include "tests/support/LayoutSources.h"
#include "tests/support/MadeOnce.h"

using namespace vantrel::media;

namespace {

// ffprobe's decoding times of the picture packets, by their place in the file.
std::map<long long, long long> ProbedDecodingTimesByPlace(const std::string& AFile) {
  std::map<long long, long long> Times;
  std::istringstream Lines(vantrel::test::OutputOnce(
      "ffprobe -v error -select_streams v -show_entries packet=dts,pos -of csv=p=0 '" + AFile + "'"));
  for (std::string Line; std::getline(Lines, Line);) {
    long long Dts = 0, Pos = 0;
    if (std::sscanf(Line.c_str(), "%lld,%lld", &Dts, &Pos) == 2) Times[Pos] = Dts;
  }
  return Times;
}

struct TCountInputFree {
  void operator()(AVFormatContext* AContext) const { ff::avformat_close_input(&AContext); }
};
struct TCountPacketFree {
  void operator()(AVPacket* APacket) const { ff::av_packet_free(&APacket); }
};

}  // namespace

TEST(LandingCountTest, AnAvisPicturesAfterAStillAreTimedByItsIndexAfterASeekThatLandedBeforeIt) {
  ASSERT_TRUE(FFLoader().Load(PlayerLibraries)) << FFLoader().LastErrMsg();
  using namespace vantrel::test;
  const std::string File = LayoutCaseSource(
      {TLayoutPictures::Still12, TLayoutContainer::Avi, TLayoutSound::Pcm, TLayoutWriting::Interleaved});
  ASSERT_FALSE(File.empty()) << "ffmpeg made no source";
  const std::map<long long, long long> Probed = ProbedDecodingTimesByPlace(File);
  ASSERT_FALSE(Probed.empty());

  AVFormatContext* Opened = nullptr;
  ASSERT_GE(ff::avformat_open_input(&Opened, File.c_str(), nullptr, nullptr), 0);
  const std::unique_ptr<AVFormatContext, TCountInputFree> Ic(Opened);
  ASSERT_GE(ff::avformat_find_stream_info(Ic.get(), nullptr), 0);
  const int Pictures = ff::av_find_best_stream(Ic.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  const int Sound = ff::av_find_best_stream(Ic.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  ASSERT_GE(Pictures, 0);
  ASSERT_GE(Sound, 0);
  const std::unique_ptr<AVPacket, TCountPacketFree> Packet(ff::av_packet_alloc());

  // Just after the first picture after the still (13.533 s), sought as the player seeks:
  // by the sound's time, back from it.
  const auto SeekJustAfterTheStill = [&] {
    const AVStream* St = Ic->streams[Sound];
    ASSERT_GE(ff::av_seek_frame(Ic.get(), Sound, ff::av_rescale_q(13534333, AVRational{1, 1000000}, St->time_base),
                                AVSEEK_FLAG_BACKWARD),
              0);
    // As the player does: an end met before is not the end at the new place.
    Ic->pb->eof_reached = 0;
  };
  // The first picture read: its place and its time.
  const auto FirstPicture = [&](const std::function<int()>& ARead) {
    std::pair<long long, long long> Got{-1, -1};
    for (int I = 0; I < 100000 && ARead() >= 0; ++I) {
      const bool Picture = Packet->stream_index == Pictures;
      if (Picture) Got = {Packet->pos, Packet->dts};
      ff::av_packet_unref(Packet.get());
      if (Picture) break;
    }
    return Got;
  };

  // The demuxer alone counts the still's pictures twice: the fault the count mends.
  SeekJustAfterTheStill();
  const auto [RawPos, RawDts] = FirstPicture([&] { return ff::av_read_frame(Ic.get(), Packet.get()); });
  ASSERT_TRUE(Probed.count(RawPos)) << "no picture at byte " << RawPos;
  EXPECT_NE(RawDts, Probed.at(RawPos)) << "the demuxer counts right now: the test no longer shows the fault";

  SeekJustAfterTheStill();
  TLandingCount Count;
  const auto [Pos, Dts] = FirstPicture([&] { return ReadFrameCounted(Ic.get(), Packet.get(), Count); });
  EXPECT_EQ(Pos, RawPos) << "not the same picture";
  ASSERT_TRUE(Probed.count(Pos)) << "no picture at byte " << Pos;
  EXPECT_EQ(Dts, Probed.at(Pos)) << "the picture at byte " << Pos;
}

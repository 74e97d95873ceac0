// The times of the pictures read after a seek, as a read from the file's start gives them.
//
// An AVI whose pictures leave 12 s out (a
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
#include <vector>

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

// A program stream with B-pictures (MPEG-2, two between the others) and AC-3, a seek half a
// picture after picture 36 as a part's start seeks: it lands inside a picture, whose tail
// takes the times of the stream packet it lies in, and the demuxer counts the pictures after
// it from there, off by a picture and a half until a picture that starts a stream packet.
// Through the count each picture read has the decoding time a read from the start gives it.
// The pictures are matched by their sizes: a run of them stands once in the file.
TEST(LandingCountTest, AProgramStreamsPicturesAfterACutPictureHaveTheirTimesFromTheStart) {
  ASSERT_TRUE(FFLoader().Load(PlayerLibraries)) << FFLoader().LastErrMsg();
  using namespace vantrel::test;
  const std::string File = LayoutCaseSource(
      {TLayoutPictures::BFramesStill, TLayoutContainer::MpegPs, TLayoutSound::Ac3, TLayoutWriting::Interleaved});
  ASSERT_FALSE(File.empty()) << "ffmpeg made no source";
  std::vector<std::pair<long long, long long>> Probed;  // size, decoding time
  {
    std::istringstream Lines(
        OutputOnce("ffprobe -v error -select_streams v -show_entries packet=size,dts -of csv=p=0 '" + File + "'"));
    for (std::string Line; std::getline(Lines, Line);) {
      long long Dts = 0, Size = 0;
      if (std::sscanf(Line.c_str(), "%lld,%lld", &Dts, &Size) == 2) Probed.emplace_back(Size, Dts);
    }
  }
  ASSERT_GT(Probed.size(), 40u);

  AVFormatContext* Opened = nullptr;
  ASSERT_GE(ff::avformat_open_input(&Opened, File.c_str(), nullptr, nullptr), 0);
  const std::unique_ptr<AVFormatContext, TCountInputFree> Ic(Opened);
  ASSERT_GE(ff::avformat_find_stream_info(Ic.get(), nullptr), 0);
  const int Pictures = ff::av_find_best_stream(Ic.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  ASSERT_GE(Pictures, 0);
  const std::unique_ptr<AVPacket, TCountPacketFree> Packet(ff::av_packet_alloc());
  const AVRational Ticks = Ic->streams[Pictures]->time_base;
  // Half a picture after picture 36, in the file's time.
  const long long Target = Ic->start_time + ff::av_rescale_q(Probed[36].second - Probed[0].second, Ticks,
                                                              AVRational{1, 1000000}) + 20000;
  // The pictures read from the landing on (up to 16): their sizes and decoding times.
  const auto ReadAfterSeek = [&](const std::function<int()>& ARead) {
    std::vector<std::pair<long long, long long>> Got;
    EXPECT_GE(ff::av_seek_frame(Ic.get(), -1, Target, AVSEEK_FLAG_BACKWARD), 0);
    for (int I = 0; I < 100000 && Got.size() < 16 && ARead() >= 0; ++I) {
      if (Packet->stream_index == Pictures) Got.emplace_back(Packet->size, Packet->dts);
      ff::av_packet_unref(Packet.get());
    }
    return Got;
  };
  // Where a run of sizes stands in the file; -1: nowhere, or more than once.
  const auto PlaceOf = [&](const std::vector<std::pair<long long, long long>>& ARun, size_t AFrom) {
    long long At = -1;
    for (size_t P = 0; P + ARun.size() - AFrom <= Probed.size(); ++P) {
      bool Same = true;
      for (size_t K = AFrom; K < ARun.size() && Same; ++K) Same = Probed[P + K - AFrom].first == ARun[K].first;
      if (!Same) continue;
      if (At >= 0) return -1LL;
      At = static_cast<long long>(P);
    }
    return At;
  };
  // The demuxer alone, past the tail it begins with: the fault the count mends.
  const std::vector<std::pair<long long, long long>> Raw =
      ReadAfterSeek([&] { return ff::av_read_frame(Ic.get(), Packet.get()); });
  ASSERT_GT(Raw.size(), 8u);
  const long long RawAt = PlaceOf(Raw, 1);
  ASSERT_GE(RawAt, 0) << "the pictures read after the seek do not stand once in the file";
  int RawOff = 0;
  for (size_t K = 1; K < Raw.size(); ++K) RawOff += Raw[K].second != Probed[RawAt + K - 1].second;
  EXPECT_GT(RawOff, 0) << "the demuxer counts right now: the test no longer shows the fault";

  TLandingCount Count;
  const std::vector<std::pair<long long, long long>> Got =
      ReadAfterSeek([&] { return ReadFrameCounted(Ic.get(), Packet.get(), Count); });
  ASSERT_GT(Got.size(), 8u);
  const long long At = PlaceOf(Got, 0);
  ASSERT_EQ(At, RawAt) << "the count did not start with the picture after the tail";
  for (size_t K = 0; K < Got.size(); ++K)
    EXPECT_EQ(Got[K].second, Probed[At + K].second) << "the picture of " << Got[K].first << " bytes, " << K
                                                    << " after the landing";
}

// The headers of an H.264 stream's packets read without decoding, against what ffmpeg's
// header tracer reads in the same packets: recovery points, IDR pictures, frame numbers
// and reference pictures, for units after start codes (TS) and with length prefixes (MP4).
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "media/AVCodecAPI.h"
#include "media/AVFormatAPI.h"
#include "media/FFLoad.h"
#include "media/H264Headers.h"
#include "tests/support/MadeOnce.h"

using namespace vantrel::media;

namespace {

struct THeaderTraced {
  bool Idr = false;
  std::optional<int> RecoveryFrames;
  std::optional<int> FrameNum;
  bool Reference = false;
};

// The number at the end of a tracer line ("... = 21").
int TracedValue(const std::string& ALine) { return std::stoi(ALine.substr(ALine.rfind('=') + 1)); }

// Each packet of the first video stream as the header tracer reads it, in the order read.
std::vector<THeaderTraced> TraceHeaders(const std::string& AClip) {
  const std::string Trace = vantrel::test::OutputOnce("ffmpeg -nostdin -i '" + AClip +
                                                      "' -map 0:v:0 -c copy -bsf:v trace_headers -f null - 2>&1");
  std::vector<THeaderTraced> Packets;
  std::istringstream Lines(Trace);
  int RefIdc = 0;
  bool SliceSeen = false;
  for (std::string Line; std::getline(Lines, Line);) {
    if (Line.find("Packet: ") != std::string::npos) {
      Packets.emplace_back();
      SliceSeen = false;
      continue;
    }
    if (Packets.empty()) continue;  // the stream's own parameter sets
    THeaderTraced& P = Packets.back();
    if (Line.find(" nal_ref_idc ") != std::string::npos) RefIdc = TracedValue(Line);
    if (Line.find(" nal_unit_type ") != std::string::npos) {
      const int Type = TracedValue(Line);
      if (Type == 5) P.Idr = true;
      if ((Type == 1 || Type == 5) && !SliceSeen) P.Reference = RefIdc != 0;
    }
    if (Line.find(" recovery_frame_cnt ") != std::string::npos) P.RecoveryFrames = TracedValue(Line);
    if (Line.find(" frame_num ") != std::string::npos && !SliceSeen) {
      P.FrameNum = TracedValue(Line);
      SliceSeen = true;
    }
  }
  return Packets;
}

// Each packet of the first video stream as our reader reads it.
std::vector<TH264Headers::TPacketInfo> ReadHeaders(const std::string& AClip) {
  std::vector<TH264Headers::TPacketInfo> Packets;
  AVFormatContext* Ic = nullptr;
  if (ff::avformat_open_input(&Ic, AClip.c_str(), nullptr, nullptr) < 0) return Packets;
  ff::avformat_find_stream_info(Ic, nullptr);
  const int Video = ff::av_find_best_stream(Ic, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (Video >= 0) {
    const AVCodecParameters* Par = Ic->streams[Video]->codecpar;
    TH264Headers Headers(Par->extradata, static_cast<size_t>(Par->extradata_size));
    AVPacket* Packet = ff::av_packet_alloc();
    while (Packet && ff::av_read_frame(Ic, Packet) >= 0) {
      if (Packet->stream_index == Video)
        Packets.push_back(Headers.Read(Packet->data, static_cast<size_t>(Packet->size)));
      ff::av_packet_unref(Packet);
    }
    ff::av_packet_free(&Packet);
  }
  ff::avformat_close_input(&Ic);
  return Packets;
}

struct THeaderClip {
  const char* Name;
  const char* Command;
  const char* Ext;
};

// Refreshed a column at a time (recovery points), with B-pictures (frame numbers that
// stay for pictures no other refers to), one of them with scaling matrices in its picture
// sets; the MP4's units carry their lengths and its parameter sets lie in the stream's own
// data.
const THeaderClip HeaderClips[] = {
    {"refresh-ts",
     "ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc2=size=320x240:rate=25:duration=6 -c:v libx264 -preset "
     "veryfast -pix_fmt yuv420p -x264-params intra-refresh=1:keyint=50 -f mpegts {out}",
     ".ts"},
    {"refresh-mp4-cqm",
     "ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc2=size=320x240:rate=25:duration=6 -c:v libx264 -preset "
     "veryfast -pix_fmt yuv420p -x264-params intra-refresh=1:keyint=30:cqm=jvt -f mp4 {out}",
     ".mp4"},
    {"idr-mp4",
     "ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc2=size=320x240:rate=25:duration=4 -c:v libx264 -preset "
     "veryfast -pix_fmt yuv420p -g 25 -f mp4 {out}",
     ".mp4"},
};

class H264HeadersTest : public testing::TestWithParam<THeaderClip> {};

}  // namespace

TEST_P(H264HeadersTest, EachPacketReadsAsTheTracerReadsIt) {
  ASSERT_TRUE(FFLoader().Load(EncoderLibraries)) << FFLoader().LastErrMsg();
  const std::string Clip = vantrel::test::MadeOnce(GetParam().Command, GetParam().Ext);
  ASSERT_FALSE(Clip.empty()) << "ffmpeg made no clip";
  const std::vector<THeaderTraced> Traced = TraceHeaders(Clip);
  const std::vector<TH264Headers::TPacketInfo> Read = ReadHeaders(Clip);
  ASSERT_FALSE(Traced.empty());
  ASSERT_EQ(Read.size(), Traced.size());
  int RecoveryPoints = 0;
  for (size_t I = 0; I < Read.size(); ++I) {
    SCOPED_TRACE("packet " + std::to_string(I));
    EXPECT_EQ(Read[I].Idr, Traced[I].Idr);
    EXPECT_EQ(Read[I].RecoveryFrames, Traced[I].RecoveryFrames);
    EXPECT_EQ(Read[I].FrameNum, Traced[I].FrameNum);
    EXPECT_EQ(Read[I].Reference, Traced[I].Reference);
    if (Traced[I].RecoveryFrames && !Traced[I].Idr) ++RecoveryPoints;
  }
  // The refreshed clips have recovery points besides their first picture.
  if (std::string(GetParam().Name).rfind("refresh", 0) == 0) {
    EXPECT_GE(RecoveryPoints, 2);
  }
}

INSTANTIATE_TEST_SUITE_P(Clips, H264HeadersTest, testing::ValuesIn(HeaderClips),
                         [](const testing::TestParamInfo<THeaderClip>& AInfo) {
                           std::string Name = AInfo.param.Name;
                           for (char& C : Name)
                             if (C == '-') C = '_';
                           return Name;
                         });

// Damaged bytes are read safely: cut packets, units that claim more bytes than there are,
// and nothing at all tell nothing.
TEST(H264HeadersDamage, CutOrBogusBytesTellNothing) {
  const uint8_t AvcC[] = {1, 0x64, 0, 0x1F, 0xFF, 0xE1, 0x7F, 0xFF};  // a sequence set longer than the record
  TH264Headers Prefixed(AvcC, sizeof AvcC);
  const uint8_t Bogus[] = {0, 0, 0, 200, 0x65, 0x88};  // a unit longer than the packet
  EXPECT_FALSE(Prefixed.Read(Bogus, sizeof Bogus).FrameNum);
  EXPECT_FALSE(Prefixed.Read(nullptr, 0).Idr);
  TH264Headers StartCodes(nullptr, 0);
  const uint8_t Sei[] = {0, 0, 1, 6, 6, 0xFF, 0xFF};  // a recovery point message cut short
  EXPECT_FALSE(StartCodes.Read(Sei, sizeof Sei).RecoveryFrames);
  const uint8_t Slice[] = {0, 0, 1, 0x65, 0x88, 0x84};  // an IDR slice without parameter sets
  const TH264Headers::TPacketInfo Info = StartCodes.Read(Slice, sizeof Slice);
  EXPECT_TRUE(Info.Idr);
  EXPECT_FALSE(Info.FrameNum);
}

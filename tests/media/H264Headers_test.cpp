// The headers of an H.264 stream's packets read without decoding, against what ffmpeg's
// header tracer reads in the same packets: recovery points, IDR pictures, frame numbers
// and reference pictures, for units after start codes (TS) and with length prefixes (MP4).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "media/AVCodecAPI.h"
#include "media/AVFormatAPI.h"
#include "media/FFLoad.h"
#include "media/H264Headers.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/MadeOnce.h"
#include "tests/support/TempDir.h"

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

// Opens a clip: AStream gets its first video stream's parameters, then APacket each of
// that stream's packets in order, while it returns true.
void ReadVideoPackets(const std::string& AClip, const std::function<void(const AVCodecParameters&)>& AStream,
                      const std::function<bool(const AVPacket&)>& APacket) {
  AVFormatContext* Ic = nullptr;
  if (ff::avformat_open_input(&Ic, AClip.c_str(), nullptr, nullptr) < 0) return;
  ff::avformat_find_stream_info(Ic, nullptr);
  const int Video = ff::av_find_best_stream(Ic, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (Video >= 0) {
    AStream(*Ic->streams[Video]->codecpar);
    AVPacket* Packet = ff::av_packet_alloc();
    bool More = true;
    while (Packet && More && ff::av_read_frame(Ic, Packet) >= 0) {
      if (Packet->stream_index == Video) More = APacket(*Packet);
      ff::av_packet_unref(Packet);
    }
    ff::av_packet_free(&Packet);
  }
  ff::avformat_close_input(&Ic);
}

// Each packet of the first video stream as our reader reads it.
std::vector<TH264Headers::TPacketInfo> ReadHeaders(const std::string& AClip) {
  std::vector<TH264Headers::TPacketInfo> Packets;
  std::optional<TH264Headers> Headers;
  ReadVideoPackets(
      AClip, [&](const AVCodecParameters& APar) { Headers.emplace(APar.extradata, size_t(APar.extradata_size)); },
      [&](const AVPacket& APacket) {
        Packets.push_back(Headers->Read(APacket.data, size_t(APacket.size)));
        return true;
      });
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

namespace {

// Writes a unit's bits, fixed and exponential-Golomb, and gives its bytes as a stream
// carries them: closed by a 1 bit, with a 3 after two zeros where a start code could read.
class TBitWriter {
 public:
  void U(int ACount, uint64_t AValue) {
    for (int I = ACount - 1; I >= 0; --I) FBits.push_back((AValue >> I) & 1);
  }
  void Ue(uint64_t AValue) {
    int Length = 0;
    while ((AValue + 1) >> Length) ++Length;
    U(Length - 1, 0);
    U(Length, AValue + 1);
  }
  void Se(int64_t AValue) { Ue(AValue > 0 ? uint64_t(2 * AValue - 1) : uint64_t(-2 * AValue)); }
  std::string Unit(uint8_t AHeader) const {
    std::vector<bool> Bits = FBits;
    Bits.push_back(true);
    while (Bits.size() % 8) Bits.push_back(false);
    std::string Out(1, char(AHeader));
    int Zeros = 0;
    for (size_t I = 0; I < Bits.size(); I += 8) {
      uint8_t Byte = 0;
      for (size_t J = 0; J < 8; ++J) Byte = uint8_t(Byte << 1 | Bits[I + J]);
      if (Zeros >= 2 && Byte <= 3) {
        Out += char(3);
        Zeros = 0;
      }
      Out += char(Byte);
      Zeros = Byte == 0 ? Zeros + 1 : 0;
    }
    return Out;
  }

 private:
  std::vector<bool> FBits;
};

constexpr int CraftedFrameNum = 90;

// A High profile sequence set whose first scaling list steps by ADelta from its start
// (8), then back to 0 (which ends the list); its picture set and a slice of frame number
// 90 of 8 bits, each after a start code.
std::string CraftedStream(int64_t ADelta) {
  TBitWriter Sps;
  Sps.U(8, 100);  // profile
  Sps.U(16, 30);  // constraints, level
  Sps.Ue(0);      // id
  Sps.Ue(1);      // 4:2:0
  Sps.Ue(0);      // bit depths
  Sps.Ue(0);
  Sps.U(1, 0);  // no bypass
  Sps.U(1, 1);  // scaling matrices
  Sps.U(1, 1);  // the first list present
  Sps.Se(ADelta);
  const int64_t Next = ((8 + ADelta) % 256 + 256) % 256;
  const int64_t Close = (256 - Next) % 256;
  Sps.Se(Close > 127 ? Close - 256 : Close);
  Sps.U(7, 0);  // no other lists
  Sps.Ue(4);    // frame numbers of 8 bits
  Sps.Ue(2);    // picture order type 2
  Sps.Ue(1);    // one reference
  Sps.U(1, 0);
  Sps.Ue(19);  // 320x240
  Sps.Ue(14);
  Sps.U(4, 0b1100);  // frames only, direct 8x8, no cropping, no VUI
  TBitWriter Pps;
  Pps.Ue(0);
  Pps.Ue(0);
  Pps.U(2, 0);
  Pps.Ue(0);
  Pps.Ue(0);
  Pps.Ue(0);
  Pps.U(3, 0);
  Pps.Se(0);
  Pps.Se(0);
  Pps.Se(0);
  Pps.U(3, 0b100);  // deblocking control
  TBitWriter Slice;  // an I slice of a reference picture, not IDR
  Slice.Ue(0);
  Slice.Ue(7);
  Slice.Ue(0);
  Slice.U(8, CraftedFrameNum);
  Slice.U(1, 0);
  Slice.Se(0);
  Slice.Ue(1);
  const std::string StartCode("\0\0\0\1", 4);
  return StartCode + Sps.Unit(0x67) + StartCode + Pps.Unit(0x68) + StartCode + Slice.Unit(0x21);
}

// The frame number ffmpeg's header tracer reads in a stream; nullopt when it reads none.
std::optional<int> TracedFrameNum(const std::string& AStream) {
  vantrel::test::TTempDir Dir;
  const std::string File = Dir.File("crafted.h264");
  vantrel::test::WriteFileBytes(File, AStream);
  std::istringstream Lines(vantrel::test::CommandOutput("ffmpeg -nostdin -f h264 -i '" + File +
                                                        "' -c copy -bsf:v trace_headers -f null - 2>&1"));
  for (std::string Line; std::getline(Lines, Line);)
    if (Line.find(" frame_num ") != std::string::npos) return TracedValue(Line);
  return std::nullopt;
}

}  // namespace

// A scaling list's step lies within -128..127: a set with one outside (up to the largest
// exponential-Golomb values, whose sums overflowed) is damaged and kept by neither ffmpeg
// nor the reader; one at either bound is kept and its slice's frame number read.
TEST(H264HeadersDamage, AScalingStepOutOfItsRangeRejectsTheSequenceSet) {
  const int64_t Deltas[] = {127, -128, 128, -129, 2147483647, -2147483647};
  for (const int64_t Delta : Deltas) {
    SCOPED_TRACE("a step of " + std::to_string(Delta));
    const std::string Stream = CraftedStream(Delta);
    const std::optional<int> Traced = TracedFrameNum(Stream);
    if (Delta >= -128 && Delta <= 127) {
      EXPECT_EQ(Traced, CraftedFrameNum) << "the tracer did not read the crafted stream";
    }
    TH264Headers Headers(nullptr, 0);
    const TH264Headers::TPacketInfo Info =
        Headers.Read(reinterpret_cast<const uint8_t*>(Stream.data()), Stream.size());
    EXPECT_EQ(Info.FrameNum, Traced);
  }
}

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

namespace {

// A clip's stream data, its first packets and later ones that carry parameter sets or
// recovery point messages, with where those units lie in each (buffer 0 is the stream's own
// data).
struct THeaderBytes {
  std::vector<std::string> Buffers;
  struct TUnit {
    size_t Buffer = 0, At = 0, Size = 0;
  };
  std::vector<TUnit> Units;
};

constexpr int UnitSei = 6, UnitSps = 7, UnitPps = 8;
constexpr uint8_t SeiRecoveryPoint = 6;

bool HeaderUnit(const std::string& ABuffer, size_t AAt, size_t ASize) {
  if (ASize < 2) return false;
  const int Type = ABuffer[AAt] & 0x1F;
  return Type == UnitSps || Type == UnitPps || (Type == UnitSei && uint8_t(ABuffer[AAt + 1]) == SeiRecoveryPoint);
}

// Calls AUnit(at, size) for each unit of ABuffer: after start codes (ALengthSize 0), with
// length prefixes, or as an avcC record lists them.
void SplitUnits(const std::string& ABuffer, int ALengthSize, bool ARecord,
                const std::function<void(size_t, size_t)>& AUnit) {
  const auto Byte = [&](size_t I) { return size_t(uint8_t(ABuffer[I])); };
  if (ARecord) {
    size_t Pos = 5;
    for (int List = 0; List < 2 && Pos < ABuffer.size(); ++List) {
      const size_t Count = List == 0 ? (Byte(Pos) & 0x1F) : Byte(Pos);
      ++Pos;
      for (size_t I = 0; I < Count && Pos + 2 <= ABuffer.size(); ++I) {
        const size_t Length = Byte(Pos) << 8 | Byte(Pos + 1);
        Pos += 2;
        if (Pos + Length > ABuffer.size()) return;
        AUnit(Pos, Length);
        Pos += Length;
      }
    }
  } else if (ALengthSize > 0) {
    for (size_t Pos = 0; Pos + ALengthSize <= ABuffer.size();) {
      size_t Length = 0;
      for (int I = 0; I < ALengthSize; ++I) Length = Length << 8 | Byte(Pos + I);
      Pos += ALengthSize;
      if (Pos + Length > ABuffer.size()) return;
      AUnit(Pos, Length);
      Pos += Length;
    }
  } else {
    std::vector<size_t> Starts;
    for (size_t I = 0; I + 2 < ABuffer.size(); ++I)
      if (Byte(I) == 0 && Byte(I + 1) == 0 && Byte(I + 2) == 1) Starts.push_back(I + 3);
    for (size_t I = 0; I < Starts.size(); ++I) {
      const size_t End = I + 1 < Starts.size() ? Starts[I + 1] - 3 : ABuffer.size();
      if (End > Starts[I]) AUnit(Starts[I], End - Starts[I]);
    }
  }
}

THeaderBytes HeaderBytes(const std::string& AClip, size_t APackets) {
  THeaderBytes Out;
  int LengthSize = 0;
  // Keeps the last buffer's header units; false when it has none.
  const auto Collect = [&](bool ARecord) {
    const size_t B = Out.Buffers.size() - 1;
    bool Any = false;
    SplitUnits(Out.Buffers[B], ARecord ? 0 : LengthSize, ARecord, [&](size_t AAt, size_t ASize) {
      if (!HeaderUnit(Out.Buffers[B], AAt, ASize)) return;
      Out.Units.push_back({B, AAt, ASize});
      Any = true;
    });
    return Any;
  };
  size_t Read = 0;
  ReadVideoPackets(
      AClip,
      [&](const AVCodecParameters& APar) {
        Out.Buffers.emplace_back(reinterpret_cast<const char*>(APar.extradata), size_t(APar.extradata_size));
        const bool Record = !Out.Buffers[0].empty() && Out.Buffers[0][0] == 1;
        LengthSize = Record && Out.Buffers[0].size() > 4 ? (Out.Buffers[0][4] & 3) + 1 : 0;
        Collect(Record);
      },
      [&](const AVPacket& APacket) {
        Out.Buffers.emplace_back(reinterpret_cast<const char*>(APacket.data), size_t(APacket.size));
        if (!Collect(false) && ++Read > APackets) Out.Buffers.pop_back();
        return Out.Buffers.size() <= 2 * APackets;
      });
  return Out;
}

}  // namespace

// Every byte of the parameter sets and recovery point messages of each clip's stream data
// and first such packets, each of its bits flipped and set to 0x00 and 0xFF, read from a
// fresh reader: nothing it tells lies outside the range the syntax gives it (the address
// and undefined-behaviour build also sees no fault on the way).
TEST(H264HeadersDamage, EveryHeaderByteDamagedReadsWithinRange) {
  ASSERT_TRUE(FFLoader().Load(EncoderLibraries)) << FFLoader().LastErrMsg();
  for (const THeaderClip& C : HeaderClips) {
    SCOPED_TRACE(C.Name);
    const std::string Clip = vantrel::test::MadeOnce(C.Command, C.Ext);
    ASSERT_FALSE(Clip.empty()) << "ffmpeg made no clip";
    const THeaderBytes Headers = HeaderBytes(Clip, 6);
    ASSERT_GE(Headers.Units.size(), 2u) << "no parameter sets found";
    size_t Read = 0, Damaged = 0;
    for (const THeaderBytes::TUnit& U : Headers.Units)
      for (size_t At = U.At; At < U.At + U.Size; ++At)
        for (int Damage = 0; Damage < 10; ++Damage) {
          std::vector<std::string> Buffers = Headers.Buffers;
          char& Byte = Buffers[U.Buffer][At];
          Byte = Damage < 8 ? char(Byte ^ (1 << Damage)) : Damage == 8 ? char(0) : char(0xFF);
          TH264Headers Reader(reinterpret_cast<const uint8_t*>(Buffers[0].data()), Buffers[0].size());
          for (size_t B = 1; B < Buffers.size(); ++B) {
            const TH264Headers::TPacketInfo Info =
                Reader.Read(reinterpret_cast<const uint8_t*>(Buffers[B].data()), Buffers[B].size());
            const int Modulus = Reader.FrameNumModulus();
            // A recovery count below 2^16, frame numbers modulo a power of two from 2^4 to 2^16.
            const bool Within =
                (!Info.RecoveryFrames || (*Info.RecoveryFrames >= 0 && *Info.RecoveryFrames <= 65535)) &&
                (Modulus == 0 || (Modulus >= 16 && Modulus <= 65536 && (Modulus & (Modulus - 1)) == 0)) &&
                (!Info.FrameNum || (*Info.FrameNum >= 0 && *Info.FrameNum < Modulus));
            if (!Within) {
              ++Damaged;
              ADD_FAILURE() << "byte " << At << " of buffer " << U.Buffer << ", damage " << Damage << ": frame number "
                            << Info.FrameNum.value_or(-1) << " of " << Modulus << ", recovery count "
                            << Info.RecoveryFrames.value_or(-1);
            }
            ++Read;
          }
        }
    EXPECT_GT(Read, 0u);
    EXPECT_EQ(Damaged, 0u);
  }
}

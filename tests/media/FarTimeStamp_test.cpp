// A damaged time stamp: one picture, or one packet of sound, timed about 100 hours after
// the ones about it (as a damaged header gives). The conversion ends, its output holds the
// source's pictures in order and lasts as long as ffmpeg's conversion of the same source.
// A real pause of an hour, below the limits of a damaged time, keeps its length.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/media/TaskTestEngine.h"
#include "tests/support/MadeOnce.h"
#include "tests/support/TempDir.h"
#include "tests/support/TranscodeProbe.h"
#include "tests/support/Watchdog.h"

using namespace vantrel::media;
using vantrel::test::FFProbeEntries;
using vantrel::test::MadeOnce;

namespace {

// 8 s of 320x240 pictures at 25/s, each carrying its number in eight upright bars, with a
// 1 kHz tone.
const std::string FarCounter =
    "-f lavfi -i \"color=c=black:size=90x60:rate=25:duration=8,format=yuv420p,"
    "geq=lum='if(bitand(N\\,pow(2\\,floor(X*8/W)))\\,200\\,60)':cb=128:cr=128,scale=320:240:flags=neighbor\" "
    "-f lavfi -i sine=frequency=1000:sample_rate=48000:duration=8 -ac 2";
// 100 hours in seconds, and 93 hours in milliseconds.
constexpr const char* HundredHours = "360000";
constexpr uint32_t NinetyThreeHoursMs = 93u * 3600u * 1000u;

std::string Made(const std::string& AArgs, const char* AExt) {
  return MadeOnce("ffmpeg -nostdin -v error -y " + AArgs + " {out}", AExt);
}

// The numbered clip, H.264 without B-pictures (its pictures' times are their own) and AAC,
// in Matroska.
std::string FarCleanSource() { return Made(FarCounter + " -c:v libx264 -pix_fmt yuv420p -bf 0 -c:a aac", ".mkv"); }

// The clip with the time of its packet APacket of one kind (v or a) moved 100 hours later,
// the packets' data as they are.
std::string FarPacketSource(const char* AKind, int APacket) {
  const std::string N = std::to_string(APacket);
  return Made("-i '" + FarCleanSource() + "' -c copy -bsf:" + AKind + " \"setts=pts=if(eq(N\\," + N + ")\\,PTS+" +
                  HundredHours + "/TB\\,PTS)\"",
              ".mkv");
}

// The clip with its pictures and sound from 4 s on an hour later: a recording paused for
// an hour.
std::string HourGapSource() {
  const std::string Later = "\"setts=ts=if(gte(TS*TB\\,4)\\,TS+3600/TB\\,TS)\"";
  return Made("-i '" + FarCleanSource() + "' -c copy -bsf:v " + Later + " -bsf:a " + Later, ".mkv");
}

// As the encoder gives it when its picture 100 is timed 100 hours later (the encoder's
// reordering then moves the times of a few pictures after it).
std::string FarEncodedSource() {
  return Made(FarCounter + " -vf \"setpts='if(eq(N,100),PTS+" + HundredHours +
                  "/TB,PTS)'\" -fps_mode passthrough -c:v libx264 -pix_fmt yuv420p -c:a aac",
              ".mkv");
}

std::string WmvSource() { return Made(FarCounter + " -c:v wmv2 -b:v 1M -c:a wmav2", ".wmv"); }

// The little-endian number at AAt of an ASF length code (0: none, 1: a byte, 2: a word, 3: a
// double word), stepped over.
uint32_t AsfNumber(const std::string& ABytes, size_t& AAt, int ASizeCode) {
  uint32_t V = 0;
  const int Size = ASizeCode == 3 ? 4 : ASizeCode;
  if (AAt + static_cast<size_t>(Size) > ABytes.size()) return 0;
  for (int I = 0; I < Size; ++I) V |= static_cast<uint32_t>(static_cast<unsigned char>(ABytes[AAt + I])) << (8 * I);
  AAt += static_cast<size_t>(Size);
  return V;
}

// The WMV with the presentation time of its picture 100 (stream 1, media object 100)
// moved 93 hours later, as a damaged payload header gives; false when no such payload.
bool MakeDamagedWmv(const std::string& AFrom, const std::string& ATo) {
  std::string B = vantrel::test::ReadFileBytes(AFrom);
  // The data object's GUID, then the file properties' (their least data packet size).
  static const unsigned char DataGuid[16] = {0x36, 0x26, 0xb2, 0x75, 0x8e, 0x66, 0xcf, 0x11,
                                             0xa6, 0xd9, 0x00, 0xaa, 0x00, 0x62, 0xce, 0x6c};
  static const unsigned char PropsGuid[16] = {0xa1, 0xdc, 0xab, 0x8c, 0x47, 0xa9, 0xcf, 0x11,
                                              0x8e, 0xe4, 0x00, 0xc0, 0x0c, 0x20, 0x53, 0x65};
  const size_t Data = B.find(std::string(reinterpret_cast<const char*>(DataGuid), 16));
  const size_t Props = B.find(std::string(reinterpret_cast<const char*>(PropsGuid), 16));
  if (Data == std::string::npos || Props == std::string::npos) return false;
  size_t At = Props + 24 + 68;
  const uint32_t PacketSize = AsfNumber(B, At, 3);
  At = Data + 16;
  const uint32_t DataSize = AsfNumber(B, At, 3);
  if (PacketSize == 0) return false;
  for (size_t Packet = Data + 50; Packet + PacketSize <= Data + DataSize && Packet + PacketSize <= B.size();
       Packet += PacketSize) {
    size_t O = Packet;
    const unsigned char Correction = static_cast<unsigned char>(B[O++]);
    if (Correction & 0x80) O += Correction & 0x0f;
    const unsigned char Lengths = static_cast<unsigned char>(B[O]), Props2 = static_cast<unsigned char>(B[O + 1]);
    O += 2;
    AsfNumber(B, O, (Lengths >> 5) & 3);
    AsfNumber(B, O, (Lengths >> 1) & 3);
    const uint32_t Padding = AsfNumber(B, O, (Lengths >> 3) & 3);
    O += 6;  // send time, duration
    const bool Multiple = Lengths & 1;
    int Payloads = 1, PayloadLengthCode = 0;
    if (Multiple) {
      Payloads = static_cast<unsigned char>(B[O]) & 0x3f;
      PayloadLengthCode = (static_cast<unsigned char>(B[O]) >> 6) & 3;
      ++O;
    }
    for (int P = 0; P < Payloads; ++P) {
      const int Stream = static_cast<unsigned char>(B[O++]) & 0x7f;
      const uint32_t Object = AsfNumber(B, O, (Props2 >> 4) & 3);
      const uint32_t Offset = AsfNumber(B, O, (Props2 >> 2) & 3);
      const uint32_t Replicated = AsfNumber(B, O, Props2 & 3);
      if (Stream == 1 && Object == 100 && Offset == 0 && Replicated >= 8) {
        size_t Time = O + 4;
        const uint32_t Was = AsfNumber(B, Time, 3);
        const uint32_t Damaged = Was + NinetyThreeHoursMs;
        std::memcpy(&B[O + 4], &Damaged, 4);  // little-endian, as the file
        vantrel::test::WriteFileBytes(ATo, B);
        return true;
      }
      O += Replicated;
      const uint32_t Length =
          Multiple ? AsfNumber(B, O, PayloadLengthCode) : static_cast<uint32_t>(Packet + PacketSize - O - Padding);
      O += Length;
    }
  }
  return false;
}

enum TFarSource { fsPicture, fsLastPicture, fsEncodedPicture, fsSound, fsWmvPicture, fsHourGap };

struct TFarTimeCase {
  const char* Name;
  TFarSource Source;
  const char* Ext;     // the output's container: MP4 takes a constant rate, Matroska a variable one
  Integer AudioSync;   // the sound's sync method: 0 follows the input's times, 1 fills gaps with silence
  bool EachPicture;    // the source's other pictures keep their times: each comes out, in order
  const char* Rate;    // the output's pictures a second
  bool Damaged;        // a time is damaged, not a real pause
};

void PrintTo(const TFarTimeCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class FarTimeStampTest : public vantrel::test::TTaskTest, public ::testing::WithParamInterface<TFarTimeCase> {};

TEST_P(FarTimeStampTest, ConversionEndsWithThePicturesInOrder) {
  const TFarTimeCase& C = GetParam();
  std::string Source;
  switch (C.Source) {
    case fsPicture: Source = FarPacketSource("v", 100); break;
    case fsLastPicture: Source = FarPacketSource("v", 199); break;
    case fsEncodedPicture: Source = FarEncodedSource(); break;
    case fsSound: Source = FarPacketSource("a", 100); break;
    case fsHourGap: Source = HourGapSource(); break;
    case fsWmvPicture:
      Source = Dir.File("damaged.wmv");
      ASSERT_FALSE(WmvSource().empty());
      ASSERT_TRUE(MakeDamagedWmv(WmvSource(), Source));
      break;
  }
  ASSERT_FALSE(Source.empty()) << "ffmpeg made no source";

  // As a job converts to "MP4 H.264/AAC" (at the source's size), or to Matroska.
  ASSERT_TRUE(OpenInput(Source)) << T->LastErrMsg();
  TOutputOptions O;
  O.VideoCodec = "libx264";
  O.VideoPreset = "libx264-default";
  O.VideoBitrate = 2000000;
  O.FrameRate = C.Rate;
  O.VideoFilters = "scale=320:240,setsar=1";
  O.AudioCodec = "aac";
  O.AudioSampleRate = 44100;
  O.AudioChannels = 2;
  O.AudioBitrate = 128000;
  O.AudioSyncMethod = C.AudioSync;
  const std::string Ours = Dir.File(std::string("ours") + C.Ext);
  ASSERT_TRUE(T->OpenOutput(Ours, &O)) << T->LastErrMsg();
  {
    // Far more than the few seconds it takes. A conversion that writes 100 hours of
    // repeated pictures or silence ends the test program with the conversion named.
    vantrel::test::TWatchdog Watch(std::string("the conversion of ") + C.Name, std::chrono::seconds(120));
    T->StartConvert(false);
  }
  ASSERT_TRUE(T->Finished()) << T->FatalMessage();
  EXPECT_EQ(Logged("taken as damaged"), C.Damaged) << "a time taken as damaged, or not";

  // The command line's conversion of the same source (of a file the test made itself:
  // converted anew each time).
  const std::string Args = "-i '" + Source + "' -c:v libx264 -b:v 2000k -r " + C.Rate +
                           " -c:a aac -ar 44100 -ac 2 -b:a 128k";
  std::string Theirs = Dir.File(std::string("theirs") + C.Ext);
  if (C.Source == fsWmvPicture)
    ASSERT_EQ(std::system(("ffmpeg -nostdin -v error -y " + Args + " '" + Theirs + "'").c_str()), 0);
  else
    Theirs = Made(Args, C.Ext);
  ASSERT_FALSE(Theirs.empty()) << "ffmpeg did not convert " << Source;

  // Where each stream ends: the end of its latest packet, as ffprobe reads their times.
  const auto StreamEnd = [](const std::string& AFile, const char* AStream) {
    std::istringstream In(FFProbeEntries(AFile, "packet=pts_time,duration_time", AStream));
    double End = 0;
    std::string Line;
    while (std::getline(In, Line)) {
      const char* At = Line.c_str();
      char* Next = nullptr;
      const double Pts = std::strtod(At, &Next);
      const double Duration = *Next ? std::strtod(Next + 1, nullptr) : 0;
      End = std::max(End, Pts + Duration);
    }
    return End;
  };
  for (const char* Stream : {"v:0", "a:0"}) {
    SCOPED_TRACE(Stream);
    const double TheirEnd = StreamEnd(Theirs, Stream);
    ASSERT_GT(TheirEnd, 7.5);
    EXPECT_NEAR(StreamEnd(Ours, Stream), TheirEnd, 0.15);
  }

  // The pictures in order, each run of one number taken once.
  const auto Runs = [](const std::vector<int>& ANumbers) {
    std::vector<int> R;
    for (int N : ANumbers)
      if (R.empty() || R.back() != N) R.push_back(N);
    return R;
  };
  const std::vector<int> OurNumbers = Runs(vantrel::test::TranscodePictureNumbers(Ours));
  const std::vector<int> TheirNumbers = Runs(vantrel::test::TranscodePictureNumbers(Theirs));
  ASSERT_FALSE(OurNumbers.empty());
  for (size_t I = 1; I < OurNumbers.size(); ++I)
    ASSERT_GT(OurNumbers[I], OurNumbers[I - 1]) << "picture " << I << " of the output";
  if (C.EachPicture) {
    EXPECT_EQ(OurNumbers, TheirNumbers);
  } else {
    // After the damaged picture the decoder takes the pictures' times for faulty and goes
    // over to the decoding times, which the encoder's reordering about the damaged time
    // put out of step: a few pictures come with the time of the one before them (or an
    // earlier one) and have no frame of their own; which of them a converter shows is its
    // choice. Each other picture comes out in both.
    const std::vector<double> Times = vantrel::test::TranscodePictureTimes(Source);
    int Crowded = 0;
    for (size_t I = 1; I < Times.size(); ++I)
      if (Times[I] <= Times[I - 1]) ++Crowded;
    ASSERT_GT(Crowded, 0) << "the encoder kept each picture's time";
    EXPECT_NEAR(static_cast<double>(OurNumbers.size()), static_cast<double>(TheirNumbers.size()), Crowded);
  }
}

const TFarTimeCase FarTimeCases[] = {
    {"PictureToMp4", fsPicture, ".mp4", 0, true, "25", true},
    {"PictureToMatroska", fsPicture, ".mkv", 0, true, "25", true},
    {"LastPictureToMp4", fsLastPicture, ".mp4", 0, true, "25", true},
    {"EncodedPictureToMp4", fsEncodedPicture, ".mp4", 0, false, "25", true},
    {"WmvPictureToMp4", fsWmvPicture, ".mp4", 0, true, "25", true},
    {"SoundToMp4", fsSound, ".mp4", 0, true, "25", true},
    {"SoundWithGapsFilledToMp4", fsSound, ".mp4", 1, true, "25", true},
    // 216,000 pictures at 60 a second, far below the limits: each picture at its time
    // (Matroska keeps the pause as a step of the pictures' times).
    {"HourPauseToMatroska", fsHourGap, ".mkv", 0, true, "60", false},
};

INSTANTIATE_TEST_SUITE_P(Sources, FarTimeStampTest, ::testing::ValuesIn(FarTimeCases),
                         [](const ::testing::TestParamInfo<TFarTimeCase>& AInfo) { return AInfo.param.Name; });

}  // namespace

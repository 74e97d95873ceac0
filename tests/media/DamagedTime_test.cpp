// A damaged time in MPEG-TS and MPEG-PS: the presentation time of one picture, or of a run
// of ten, 5 hours later or earlier than the pictures about it and the sound, its decoding
// time as it was (a broken header). The conversion ends with every picture of the source
// in order, each at its own time, the damaged ones in their places, and says so.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tests/media/TaskTestEngine.h"
#include "tests/support/MadeOnce.h"
#include "tests/support/PicturesAtTheirTimes.h"
#include "tests/support/TempDir.h"
#include "tests/support/TranscodeProbe.h"
#include "tests/support/Watchdog.h"

using namespace vantrel::media;

namespace {

constexpr double DamagedFrameTime = 1.0 / 25;
// 5 hours on the 90 kHz clock of MPEG-TS and MPEG-PS.
constexpr int64_t FiveHours = 5ll * 3600 * 90000;
constexpr int64_t ClockWrap = int64_t{1} << 33;

// 8 s of numbered pictures at 25 a second (grain on them, so that each picture fills a pack
// of MPEG-PS and gets a time of its own) with a 1 kHz tone; MPEG-2 without B-pictures (its
// pictures shown a picture after they are decoded: each carries both times) and MP2.
// Whether a picture starts a pack of its own hangs on its exact bytes, and the grain and the
// encoder's slices follow the number of threads, which follows the machine's cores: one
// thread each and a fixed grain make the same file everywhere (with this grain every one of
// the 200 pictures carries its own time; with some others one or two do not).
std::string DamagedSource(const char* AFormat, const char* AExt) {
  return vantrel::test::MadeOnce(
      "ffmpeg -nostdin -v error -y -filter_threads 1 -f lavfi -i \"color=c=black:size=96x54:rate=25:duration=8,"
      "format=yuv420p,geq=lum='if(bitand(N\\,pow(2\\,floor(X*8/W)))\\,200\\,60)':cb=128:cr=128,"
      "scale=192:108:flags=neighbor,noise=alls=8:allf=t:all_seed=2\" -f lavfi -i "
      "sine=frequency=1000:sample_rate=48000:duration=8 -ac 2 -c:v mpeg2video -threads 1 -q:v 2 -c:a mp2 -b:a 192k -f " +
          std::string(AFormat) + " {out}",
      AExt);
}

int64_t ReadClock(const std::string& B, size_t AAt) {
  const auto U = [&](size_t I) { return static_cast<int64_t>(static_cast<unsigned char>(B[AAt + I])); };
  return ((U(0) >> 1) & 7) << 30 | U(1) << 22 | (U(2) >> 1) << 15 | U(3) << 7 | U(4) >> 1;
}

void WriteClock(std::string& B, size_t AAt, int64_t AValue) {
  const int64_t V = ((AValue % ClockWrap) + ClockWrap) % ClockWrap;
  B[AAt] = static_cast<char>((static_cast<unsigned char>(B[AAt]) & 0xf1) | ((V >> 30) & 7) << 1);
  B[AAt + 1] = static_cast<char>((V >> 22) & 0xff);
  B[AAt + 2] = static_cast<char>(((V >> 15) & 0x7f) << 1 | 1);
  B[AAt + 3] = static_cast<char>((V >> 7) & 0xff);
  B[AAt + 4] = static_cast<char>((V & 0x7f) << 1 | 1);
}

// The MPEG-2 PES header at AAt (00 00 01 E0..EF): when it carries a presentation time and
// it is picture number AIndex of the count, that time (and with ADecoding its decoding
// time too) moves ADelta ticks. Gives whether it carried one.
bool DamagePes(std::string& B, size_t AAt, int AIndex, int AFirst, int ACount, int64_t ADelta, bool ADecoding) {
  const int Flags = static_cast<unsigned char>(B[AAt + 7]) >> 6;
  if (!(Flags & 2)) return false;
  if (AIndex >= AFirst && AIndex < AFirst + ACount) {
    WriteClock(B, AAt + 9, ReadClock(B, AAt + 9) + ADelta);
    if (ADecoding && Flags == 3) WriteClock(B, AAt + 14, ReadClock(B, AAt + 14) + ADelta);
  }
  return true;
}

bool IsVideoPes(const std::string& B, size_t AAt) {
  return AAt + 19 <= B.size() && B[AAt] == 0 && B[AAt + 1] == 0 && B[AAt + 2] == 1 &&
         (static_cast<unsigned char>(B[AAt + 3]) & 0xf0) == 0xe0;
}

// AFrom with the times of pictures AFirst to AFirst + ACount - 1 (in the order they are
// decoded, which is the order they are shown here) moved, written to ATo. The number of
// pictures found.
int MakeDamaged(const std::string& AFrom, const std::string& ATo, bool ATransport, int AFirst, int ACount,
                int64_t ADelta, bool ADecoding) {
  std::string B = vantrel::test::ReadFileBytes(AFrom);
  int Index = 0;
  if (ATransport) {
    // 188-byte packets; a picture's header opens the payload of the packet that starts it.
    for (size_t P = 0; P + 188 <= B.size(); P += 188) {
      const auto U = [&](size_t I) { return static_cast<unsigned char>(B[P + I]); };
      if (U(0) != 0x47 || !(U(1) & 0x40) || !(U(3) & 0x10)) continue;
      const size_t At = P + 4 + ((U(3) & 0x20) ? 1 + U(4) : 0);
      if (IsVideoPes(B, At) && DamagePes(B, At, Index, AFirst, ACount, ADelta, ADecoding)) ++Index;
    }
  } else {
    // Packs (MPEG-2: 14 bytes and their stuffing), then packets of a stated length.
    for (size_t At = 0; At + 6 <= B.size() && B.compare(At, 3, std::string("\0\0\1", 3)) == 0;) {
      const unsigned char Code = static_cast<unsigned char>(B[At + 3]);
      if (Code == 0xb9) break;
      if (Code == 0xba) {
        At += 14 + (static_cast<unsigned char>(B[At + 13]) & 7);
        continue;
      }
      if (IsVideoPes(B, At) && DamagePes(B, At, Index, AFirst, ACount, ADelta, ADecoding)) ++Index;
      At += 6 + (static_cast<size_t>(static_cast<unsigned char>(B[At + 4])) << 8 | static_cast<unsigned char>(B[At + 5]));
    }
  }
  vantrel::test::WriteFileBytes(ATo, B);
  return Index;
}

struct TDamagedCase {
  const char* Name;
  bool Transport;  // MPEG-TS, else MPEG-PS
  int Count;       // damaged pictures from picture 100
  int Hours;       // how far, later or earlier
  bool Decoding;   // the decoding time damaged the same (a picture that carries one time)
};

void PrintTo(const TDamagedCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class DamagedTimeTest : public vantrel::test::TTaskTest, public testing::WithParamInterface<TDamagedCase> {};

// Converted as the job's "MP4 H.264/AAC" does, at the source's size.
TEST_P(DamagedTimeTest, EveryPictureComesInItsPlace) {
  const TDamagedCase& C = GetParam();
  const std::string Clean = C.Transport ? DamagedSource("mpegts", ".ts") : DamagedSource("vob", ".mpg");
  ASSERT_FALSE(Clean.empty()) << "ffmpeg made no source";
  const std::string Source = Dir.File(C.Transport ? "damaged.ts" : "damaged.mpg");
  ASSERT_EQ(MakeDamaged(Clean, Source, C.Transport, 100, C.Count, C.Hours / 5 * FiveHours, C.Decoding), 200);

  ASSERT_TRUE(OpenInput(Source)) << T->LastErrMsg();
  TOutputOptions O = Mp4H264AacOptions();
  const std::string Out = Dir.File("out.mp4");
  ASSERT_TRUE(T->OpenOutput(Out, &O)) << T->LastErrMsg();
  {
    // A few seconds; one that writes hours of a repeated picture is stopped.
    vantrel::test::TWatchdog Watch(std::string("the conversion of ") + C.Name, std::chrono::seconds(120),
                                   [this] { T->Stop(false); });
    T->StartConvert(false);
  }
  ASSERT_TRUE(T->Finished()) << T->FatalMessage();
  if (!C.Decoding) {
    EXPECT_TRUE(Logged("taken as damaged")) << "the damaged time is not reported";
  }

  // The pictures of the source as it was, as ffmpeg decodes them.
  const std::vector<vantrel::test::TNumberedPicture> Want = vantrel::test::TranscodeNumberedPictures(Clean);
  ASSERT_EQ(Want.size(), 200u);
  vantrel::test::ExpectPicturesAtTheirTimes(Want, vantrel::test::TranscodeNumberedPictures(Out), 0, 8,
                                            DamagedFrameTime, true);
}

// Each row's clock moved 5 hours either way; a time 5 hours earlier lies, as the demuxer
// reads it, 21.5 hours later (the clock runs round in 26.5 hours). The last two: both times
// of each picture damaged, which the input's clock jump mends.
const TDamagedCase DamagedCases[] = {
    {"TsOneLater", true, 1, 5, false},         {"TsOneEarlier", true, 1, -5, false},
    {"TsTenLater", true, 10, 5, false},        {"TsTenEarlier", true, 10, -5, false},
    {"PsOneLater", false, 1, 5, false},        {"PsOneEarlier", false, 1, -5, false},
    {"PsTenLater", false, 10, 5, false},       {"PsTenEarlier", false, 10, -5, false},
    {"TsBothTimesOneLater", true, 1, 5, true}, {"PsBothTimesTenEarlier", false, 10, -5, true},
};

INSTANTIATE_TEST_SUITE_P(Sources, DamagedTimeTest, testing::ValuesIn(DamagedCases),
                         [](const testing::TestParamInfo<TDamagedCase>& AInfo) { return std::string(AInfo.param.Name); });

}  // namespace

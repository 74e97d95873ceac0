// MP4s whose tracks state 4 s while their pictures decode only part of the way: one cut
// short (a copy stopped part way), one whose sound holds a few packets and whose pictures
// are damaged past a point. Every paused seek from there on ends, on the last picture that
// decodes, whatever the tracks state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "media/FFPlay.h"
#include "tests/media/PlayerTestFixture.h"
#include "tests/support/MadeOnce.h"
#include "tests/support/ProbeFixtures.h"

using namespace vantrel::media;

namespace {

// A packet as ffprobe lists it.
struct TProbedPacket {
  double Time;
  long long Size, Pos;
};

std::vector<TProbedPacket> ProbedPackets(const std::string& AFile, const char* AStream) {
  std::istringstream In(vantrel::test::AnswerAbout(AFile, "ffprobe -v error -select_streams " + std::string(AStream) +
                                                               " -show_entries packet=pts_time,size,pos -of csv=p=0 '" +
                                                               AFile + "'"));
  std::vector<TProbedPacket> Packets;
  for (std::string Line; std::getline(In, Line);) {
    TProbedPacket P{};
    if (std::sscanf(Line.c_str(), "%lf,%lld,%lld", &P.Time, &P.Size, &P.Pos) == 3) Packets.push_back(P);
  }
  return Packets;
}

uint32_t Big32(const std::string& ABytes, size_t AAt) {
  return static_cast<uint32_t>(static_cast<unsigned char>(ABytes[AAt])) << 24 |
         static_cast<uint32_t>(static_cast<unsigned char>(ABytes[AAt + 1])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(ABytes[AAt + 2])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(ABytes[AAt + 3]));
}

void SetBig32(std::string& ABytes, size_t AAt, uint32_t AValue) {
  for (int I = 0; I < 4; ++I) ABytes[AAt + I] = static_cast<char>(AValue >> (24 - 8 * I));
}

// 4 s of pictures (25 a second, a key picture each second, AOptions for their encoder)
// and sound, the index first.
std::string FourSeconds(const std::string& AOptions) {
  return vantrel::test::MadeOnce(
      "ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc2=size=160x120:rate=25:duration=4 -f lavfi -i "
      "sine=frequency=1000:sample_rate=48000:duration=4 -c:v libx264 -pix_fmt yuv420p " + AOptions +
          "-g 25 -c:a aac -movflags +faststart {out}",
      ".mp4");
}

class PlayerDamagedEnd : public vantrel::test::PlayerShownTest {
 protected:
  // Opens AFile paused and seeks to each target: every seek ends, past ALast on the
  // picture at ALast.
  void EverySeekEnds(const std::string& AFile, double ALast) {
    ASSERT_TRUE(Player->Open(AFile, 0, true)) << Player->LastErrMsg();
    ASSERT_TRUE(PumpUntil([&] { return Has(psPause); }, 20)) << "the opening never paused";
    for (const double Target : {ALast + 0.02, 3.5, 3.99, 1.0, 5.0}) {
      SCOPED_TRACE("seek to " + std::to_string(Target));
      const size_t Since = ShownCount();
      Player->Seek(static_cast<Int64>(std::llround(Target * 1e6)), {}, false);
      const double Want = Target >= ALast ? ALast : -1;
      const bool Ended = PumpUntil(
          [&] {
            const std::vector<double> Seen = ShownSince(Since);
            return !Player->Seeking() && !Seen.empty() && (Want < 0 || std::fabs(Seen.back() - Want) < 0.001);
          },
          30);
      const std::vector<double> Seen = ShownSince(Since);
      EXPECT_TRUE(Ended) << "seeking " << Player->Seeking() << ", shown " << (Seen.empty() ? -1 : Seen.back());
    }
  }
  // The last picture ffprobe decodes of AFile.
  static double LastPicture(const std::string& AFile) {
    std::istringstream Times(vantrel::test::FFProbeEntries(AFile, "frame=pts_time", "v:0"));
    double Last = -1;
    for (std::string Line; std::getline(Times, Line);)
      if (!Line.empty()) Last = std::max(Last, std::stod(Line));
    return Last;
  }
};

TEST_F(PlayerDamagedEnd, EverySeekPastThePicturesThatDecodeEndsOnTheLastOfThem) {
  const std::string Whole = FourSeconds("");
  ASSERT_FALSE(Whole.empty()) << "ffmpeg made no clip";
  // The first 70 % of its bytes: the index and the pictures up to about 2.9 s.
  const std::string Bytes = vantrel::test::ReadFileBytes(Whole);
  const std::string Cut = Dir.File("cut.mp4");
  vantrel::test::WriteFileBytes(Cut, Bytes.substr(0, Bytes.size() * 7 / 10));
  const double Last = LastPicture(Cut);
  ASSERT_GT(Last, 1.0) << "ffprobe decoded no pictures";
  ASSERT_LT(Last, 3.8) << "the cut left every picture";
  EverySeekEnds(Cut, Last);
}

// The sound's index states 4 s, but past its first 9 packets it points past the file's end;
// the pictures' bytes past 2.88 s are zeros.
TEST_F(PlayerDamagedEnd, EverySeekPastDamagedPicturesEndsWhileTheSoundIsLost) {
  // Without B-pictures no picture before 2.88 s needs a damaged one.
  const std::string Whole = FourSeconds("-bf 0 ");
  ASSERT_FALSE(Whole.empty()) << "ffmpeg made no clip";
  std::string Bytes = vantrel::test::ReadFileBytes(Whole);
  const std::vector<TProbedPacket> Sound = ProbedPackets(Whole, "a:0"), Pictures = ProbedPackets(Whole, "v:0");
  constexpr size_t SoundKept = 9;
  ASSERT_GT(Sound.size(), SoundKept);
  // The sound's chunk offsets (the first names its first packet) from its 10th packet on.
  const uint32_t Lost = static_cast<uint32_t>(Sound[SoundKept].Pos);
  bool Found = false;
  for (size_t At = Bytes.find("stco"); At != std::string::npos; At = Bytes.find("stco", At + 4)) {
    const uint32_t Count = Big32(Bytes, At + 8);
    if (At + 12 + 4 * size_t{Count} > Bytes.size() || Count == 0 || Big32(Bytes, At + 12) != Sound[0].Pos) continue;
    for (uint32_t I = 0; I < Count; ++I)
      if (Big32(Bytes, At + 12 + 4 * I) >= Lost) SetBig32(Bytes, At + 12 + 4 * I, static_cast<uint32_t>(Bytes.size() + 1000 * I));
    Found = true;
  }
  ASSERT_TRUE(Found) << "no chunk offsets of the sound";
  for (const TProbedPacket& P : Pictures)
    if (P.Time > 2.88 + 0.001) std::fill_n(Bytes.begin() + P.Pos, P.Size, '\0');
  const std::string Damaged = Dir.File("damaged.mp4");
  vantrel::test::WriteFileBytes(Damaged, Bytes);
  ASSERT_EQ(ProbedPackets(Damaged, "a:0").size(), SoundKept) << "ffprobe reads other than 9 packets of sound";
  ASSERT_NEAR(std::stod(vantrel::test::FirstFFProbeEntry(Damaged, "stream=duration", "a:0")), 4.0, 0.1);
  const double Last = LastPicture(Damaged);
  ASSERT_NEAR(Last, 2.88, 0.001) << "ffprobe decodes the pictures to another time";
  EverySeekEnds(Damaged, Last);
}

}  // namespace

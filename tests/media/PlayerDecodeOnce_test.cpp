// A seek's landing decodes its pictures once: the pictures decoded to judge where it
// landed (from a recovery point of a stream refreshed a column at a time, up to the first
// picture its decoder shows) are not decoded again for the picture at the target.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "media/FFPlay.h"
#include "tests/media/PlayerTestFixture.h"
#include "tests/support/MadeOnce.h"

using namespace vantrel::media;

namespace {

// 12 s of 320x240 pictures refreshed a column at a time (a recovery point every 50
// pictures, the decoder showing pictures from one 1.4-1.6 s after it), sound, as a
// transport stream.
std::string DecodeOnceClip() {
  return vantrel::test::MadeOnce(
      "ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc2=size=320x240:rate=25:duration=12 -f lavfi -i "
      "sine=frequency=440:sample_rate=48000:duration=12 -c:v libx264 -preset veryfast -pix_fmt yuv420p -x264-params "
      "intra-refresh=1:keyint=50 -c:a mp2 -f mpegts {out}",
      ".ts");
}

// The clip's pictures as ffprobe reads their packets, in the order of the file (the order
// they are decoded in): the time shown (the stream's ticks) and whether the packet is a key
// (recovery) picture.
std::vector<std::pair<Int64, bool>> DecodeOnceKeys(const std::string& AClip) {
  std::vector<std::pair<Int64, bool>> Keys;
  std::istringstream Lines(vantrel::test::OutputOnce("ffprobe -v error -select_streams v:0 -show_entries packet=pts,flags "
                                                     "-of csv=p=0 '" + AClip + "'"));
  for (std::string Line; std::getline(Lines, Line);) {
    const size_t Comma = Line.find(',');
    if (Comma == std::string::npos) continue;
    Keys.emplace_back(std::stoll(Line.substr(0, Comma)), Line.find('K', Comma) != std::string::npos);
  }
  return Keys;
}

// The key picture the landing for ATargetTicks stood on: the decoding runs through the
// clip's packets in their order from the picture it starts at; a run that starts anew
// elsewhere is a landing sought again. The key that starts the last run that reaches a
// picture at or after the target; -1 when none.
Int64 StoodOnKey(const std::vector<std::pair<Int64, bool>>& AKeys, const std::vector<Int64>& ADecoded,
                 Int64 ATargetTicks) {
  std::map<Int64, size_t> Place;
  for (size_t I = 0; I < AKeys.size(); ++I) Place[AKeys[I].first] = I;
  Int64 RunStart = -1, Stood = -1;
  size_t Last = SIZE_MAX;
  for (const Int64 Pts : ADecoded) {
    const auto P = Place.find(Pts);
    if (P == Place.end()) continue;
    if (Last == SIZE_MAX || P->second != Last + 1) RunStart = AKeys[P->second].second ? Pts : -1;
    Last = P->second;
    if (Pts >= ATargetTicks && RunStart >= 0 && RunStart <= ATargetTicks) Stood = RunStart;
  }
  return Stood;
}

using PlayerDecodeOnceTest = vantrel::test::PlayerHeadlessTest;

}  // namespace

// Paused seeks, each from a fresh opening (recovery points about every 2 s, from 0.08 s).
// At 5.9 s and 10.2 s the recovery point before the target shows its first picture in
// time; at 5.2 s the one at 4.1 s shows its first picture after the target, so the landing
// stands on the one before it. Every picture decoded for the seek, from the recovery point
// landed on to the target, is decoded once.
class PlayerDecodeOnceTargets : public PlayerDecodeOnceTest, public ::testing::WithParamInterface<double> {};

TEST_P(PlayerDecodeOnceTargets, APausedSeekDecodesEachPictureFromTheRecoveryPointOnce) {
  const double Target = GetParam();
  const std::string Clip = DecodeOnceClip();
  ASSERT_FALSE(Clip.empty()) << "ffmpeg made no clip";
  const std::vector<std::pair<Int64, bool>> Keys = DecodeOnceKeys(Clip);
  ASSERT_FALSE(Keys.empty());
  std::mutex Lock;
  std::vector<Int64> Order;  // picture times in the order decoded
  detail::SetPlayerPictureDecoding(*Player, [&](Int64 APts) {
    std::lock_guard<std::mutex> G(Lock);
    Order.push_back(APts);
  });
  ASSERT_TRUE(Player->Open(Clip, 0, true)) << Player->LastErrMsg();
  ASSERT_TRUE(PumpUntil([&] { return Has(psPause); }, 20));
  // The opening's decoding stops once its queue is full: nothing tells when, so a wait.
  PumpFor(0.5);
  {
    std::lock_guard<std::mutex> G(Lock);
    Order.clear();
  }
  Player->Seek(std::llround(Target * 1e6), {}, false);
  EXPECT_TRUE(PumpUntil([&] { return !Player->Seeking(); }, 60)) << "the seek never ended";
  // A picture decoded again after the end must not come: nothing to wait for but time.
  PumpFor(0.5);
  const Int64 Start = Player->VideoState()->StartTime;
  Player->Stop(true);
  detail::SetPlayerPictureDecoding(*Player, nullptr);

  std::lock_guard<std::mutex> G(Lock);
  ASSERT_FALSE(Order.empty()) << "nothing was decoded";
  std::map<Int64, int> Decoded;  // picture time -> times decoded
  for (const Int64 Pts : Order) ++Decoded[Pts];
  // 90 kHz ticks of the transport stream.
  const Int64 TargetTicks = std::llround((Target + Start / 1e6) * 90000);
  // Every picture from the key picture the landing stood on up to the target is decoded
  // once: also those a landing that stepped back decodes before the key picture it judged
  // first (on a slow machine the opening's pictures may still be decoding when the count is
  // cleared; they lie before).
  const Int64 From = StoodOnKey(Keys, Order, TargetTicks);
  ASSERT_GE(From, 0) << "no run of decoding from a recovery point reached the target";
  int Twice = 0;
  for (const auto& [Pts, Key] : Keys) {
    if (Pts < From || Pts > TargetTicks) continue;
    const auto D = Decoded.find(Pts);
    if (D == Decoded.end() || D->second != 1) {
      ++Twice;
      ADD_FAILURE() << "the picture at " << Pts << " was decoded " << (D == Decoded.end() ? 0 : D->second)
                    << " times (from the key picture at " << From << ")";
    }
  }
  EXPECT_EQ(Twice, 0);
}

INSTANTIATE_TEST_SUITE_P(Seeks, PlayerDecodeOnceTargets, ::testing::Values(5.9, 5.2, 10.2));

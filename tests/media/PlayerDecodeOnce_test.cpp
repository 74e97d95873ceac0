// A seek's landing decodes its pictures once: the pictures decoded to judge where it
// landed (from a recovery point of a stream refreshed a column at a time, up to the first
// picture its decoder shows) are not decoded again for the picture at the target.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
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

// The clip's pictures as ffprobe reads their packets: the time shown (the stream's ticks)
// and whether the packet is a key (recovery) picture.
std::map<Int64, bool> DecodeOnceKeys(const std::string& AClip) {
  std::map<Int64, bool> Keys;
  std::istringstream Lines(vantrel::test::OutputOnce("ffprobe -v error -select_streams v:0 -show_entries packet=pts,flags "
                                                     "-of csv=p=0 '" + AClip + "'"));
  for (std::string Line; std::getline(Lines, Line);) {
    const size_t Comma = Line.find(',');
    if (Comma == std::string::npos) continue;
    Keys[std::stoll(Line.substr(0, Comma))] = Line.find('K', Comma) != std::string::npos;
  }
  return Keys;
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
  const std::map<Int64, bool> Keys = DecodeOnceKeys(Clip);
  ASSERT_FALSE(Keys.empty());
  std::mutex Lock;
  std::map<Int64, int> Decoded;  // picture time -> times decoded
  detail::SetPlayerPictureDecoding(*Player, [&](Int64 APts) {
    std::lock_guard<std::mutex> G(Lock);
    ++Decoded[APts];
  });
  ASSERT_TRUE(Player->Open(Clip, 0, true)) << Player->LastErrMsg();
  ASSERT_TRUE(PumpUntil([&] { return Has(psPause); }, 20));
  PumpFor(0.5);
  {
    std::lock_guard<std::mutex> G(Lock);
    Decoded.clear();
  }
  Player->Seek(std::llround(Target * 1e6), {}, false);
  EXPECT_TRUE(PumpUntil([&] { return !Player->Seeking(); }, 60)) << "the seek never ended";
  PumpFor(0.5);
  const Int64 Start = Player->VideoState()->StartTime;
  Player->Stop(true);
  detail::SetPlayerPictureDecoding(*Player, nullptr);

  std::lock_guard<std::mutex> G(Lock);
  ASSERT_FALSE(Decoded.empty()) << "nothing was decoded";
  // 90 kHz ticks of the transport stream.
  const Int64 TargetTicks = std::llround((Target + Start / 1e6) * 90000);
  // The seek decodes from the last recovery point before the target that was decoded (on
  // a slow machine the opening's pictures may still be decoding when the count is cleared;
  // a landing decoded and then sought further back decodes its own recovery point first,
  // and its pictures again after the one before).
  Int64 From = -1;
  for (const auto& [Pts, Key] : Keys)
    if (Key && Pts <= TargetTicks && Decoded.count(Pts)) From = Pts;
  ASSERT_GE(From, 0) << "no recovery point before the target was decoded";
  int Twice = 0;
  for (auto It = Keys.lower_bound(From); It != Keys.end() && It->first <= TargetTicks; ++It) {
    const auto D = Decoded.find(It->first);
    if (D == Decoded.end() || D->second != 1) {
      ++Twice;
      ADD_FAILURE() << "the picture at " << It->first << " was decoded " << (D == Decoded.end() ? 0 : D->second)
                    << " times";
    }
  }
  EXPECT_EQ(Twice, 0);
}

INSTANTIATE_TEST_SUITE_P(Seeks, PlayerDecodeOnceTargets, ::testing::Values(5.9, 5.2, 10.2));

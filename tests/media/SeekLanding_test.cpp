// Judging a seek's landing by the packets read after it: no packet of the pictures passes
// before a key picture however many come first, a landing from which no key picture can
// come at or before the target is late, and a stream whose packets carry no key marks at
// all is decoded from the start of the file.
#include <gtest/gtest.h>

#include "media/AVCodecAPI.h"
#include "media/FFDecode.h"
#include "media/FFSeekLanding.h"

using namespace vantrel::media;

namespace {

constexpr TAVRational Millis{1, 1000};

class SeekLandingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The landing compares times through the libraries.
    ASSERT_TRUE(Loader->LoadAVLib("")) << Loader->LastErrMsg();
  }
  // A packet of the pictures decoded at AMillis, a key picture or not.
  TSeekLanding::TPacketVerdict Picture(TSeekLanding& ALanding, Int64 AMillis, bool AKey = false) {
    AVPacket P{};
    P.dts = P.pts = AMillis;
    P.flags = AKey ? AV_PKT_FLAG_KEY : 0;
    return ALanding.JudgePicturePacket(&P, AMillis * 1000, Millis);
  }
  TOwned<TFFDecoder> Loader{TFFDecoder::Create(nullptr)};
};

}  // namespace

// 10 000 pictures without a key picture before a target 100 s in (the limit that once let
// one through lay at 4096): none passes, and the one past the target makes it late.
TEST_F(SeekLandingTest, NoPacketPassesBeforeItsKeyPictureHoweverManyCome) {
  TSeekLanding L;
  L.Start(100 * 1000000LL, 0, true);
  for (Int64 T = 0; T < 10000; ++T) ASSERT_EQ(Picture(L, T * 10), TSeekLanding::pvSkip) << "picture at " << T * 10 << " ms";
  EXPECT_EQ(Picture(L, 100010), TSeekLanding::pvLate);
  // A key picture at or before the target: it and the pictures after it pass.
  TSeekLanding K;
  K.Start(100 * 1000000LL, 0, true);
  EXPECT_EQ(Picture(K, 40000), TSeekLanding::pvSkip);
  EXPECT_EQ(Picture(K, 50000, true), TSeekLanding::pvPass);
  EXPECT_EQ(Picture(K, 50020), TSeekLanding::pvPass);
}

// Packets with no key marks at all: each landing is late once they pass the target, the
// seeks go further back to the start of the file, and from there they pass as they come.
TEST_F(SeekLandingTest, AStreamWithoutKeyMarksIsDecodedFromTheStart) {
  TSeekLanding L;
  L.Start(30 * 1000000LL, 0, true);
  Int64 From = 29500;  // where the first landing began (ms)
  for (int Steps = 0;; ++Steps) {
    ASSERT_LT(Steps, 20) << "the seeks never reach the start";
    for (Int64 T = From; T <= 30000; T += 20) ASSERT_EQ(Picture(L, T), TSeekLanding::pvSkip);
    ASSERT_EQ(Picture(L, 30020), TSeekLanding::pvLate);
    const TSeekLanding::TStep Step = L.NextStep();
    ASSERT_NE(Step.Kind, TSeekLanding::skNone);
    L.Landed(Step);
    if (Step.Kind != TSeekLanding::skTime) break;
    EXPECT_LT(Step.Time, From * 1000);
    From = Step.Time / 1000;
    L.AwaitKey();
  }
  EXPECT_EQ(Picture(L, 0), TSeekLanding::pvPass);
}

// The pictures end before the target while the sound runs on: the sound's packets far past
// the target make the landing late, without reading on to the end of the file.
TEST_F(SeekLandingTest, SoundFarPastTheTargetWithoutAKeyPictureIsLate) {
  TSeekLanding L;
  L.Start(20 * 1000000LL, 0, true);
  EXPECT_FALSE(L.OtherPacketLate(20 * 1000000LL));
  EXPECT_FALSE(L.OtherPacketLate(21 * 1000000LL));
  EXPECT_TRUE(L.OtherPacketLate(25 * 1000000LL));
  // Once the key picture came, the sound is read as it comes.
  EXPECT_EQ(Picture(L, 19000, true), TSeekLanding::pvPass);
  EXPECT_FALSE(L.OtherPacketLate(25 * 1000000LL));
}

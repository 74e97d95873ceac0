// A player given the length its caller found takes it without looking for it in the
// file; not given one, it finds a streamed recording's length within the search's bound.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "media/FFLength.h"
#include "media/FFPlay.h"
#include "tests/media/PlayerTestKit.h"
#include "tests/support/LengthSources.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPaths.h"

using namespace vantrel::media;

namespace {

struct TKnownCase {
  const char* Name;
  std::string (*File)();
  Int64 Given;     // the length handed to Open; NoPTSValue: none
  Int64 Reported;  // the length the open event reports; NoPTSValue: ffprobe's
};

const TKnownCase KnownCases[] = {
    {"given_length", vantrel::test::PipedLongMatroska, 7000000, 7000000},
    // A caller that found no length: the player keeps it unknown, though a search of its
    // own would find one in this file.
    {"given_unknown", vantrel::test::PipedLongMatroska, -1, -1},
    {"not_given", vantrel::test::PipedLongMatroska, NoPTSValue, NoPTSValue},
};

void PrintTo(const TKnownCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class PlayerKnownLength : public testing::TestWithParam<TKnownCase> {
 protected:
  void SetUp() override {
    vantrel::test::UseHeadlessSDL(Dir.File("audio.raw"));
    vantrel::test::CopyMediaFile(vantrel::test::SystemSDLFile(), Dir.File("libSDL-1.2.so.0"));
    ASSERT_TRUE(Player->LoadAVLib(Dir.Path(), true)) << Player->LastErrMsg();
    // Without sound a paused player stops reading ahead after a few pictures; with it, it
    // reads on until it holds a good deal of sound, up to 15 MiB of these files.
    Player->SetDisableAudio(true);
  }
  void TearDown() override { Player->Stop(true); }
  vantrel::test::TTempDir Dir;
  TOwned<TCustomPlayer> Player = CreateOwned<TDODodeve>(nullptr);
};

}  // namespace

TEST_P(PlayerKnownLength, TheOpenTakesTheGivenLengthOrFindsItWithinTheBound) {
  const TKnownCase& C = GetParam();
  const std::string File = C.File();
  ASSERT_FALSE(File.empty()) << "ffmpeg made no file";
  Int64 Reported = 0;
  Player->OnFileOpen = [&](TObject*, Int64 ADuration, Integer, Integer, Integer&, Integer&) { Reported = ADuration; };
  const long long Before = vantrel::test::ProcessBytesRead();
  ASSERT_TRUE(Player->Open(File, 0, true, C.Given)) << Player->LastErrMsg();
  const long long Read = vantrel::test::ProcessBytesRead() - Before;
  RecordProperty("bytes_read", std::to_string(Read));
  if (C.Reported != NoPTSValue) EXPECT_EQ(Reported, C.Reported);
  else EXPECT_NEAR(Reported / 1e6, vantrel::test::FFProbeLastPacketEnd(File), 0.05);
  // The opening's own probing and first packets, and a search only when no length was given.
  EXPECT_LE(Read, (C.Given == NoPTSValue ? LengthSearchBytes : 0) + (8 << 20));
}

INSTANTIATE_TEST_SUITE_P(Files, PlayerKnownLength, testing::ValuesIn(KnownCases),
                         [](const testing::TestParamInfo<TKnownCase>& I) { return std::string(I.param.Name); });

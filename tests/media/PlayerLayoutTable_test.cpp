// The player on every layout of pictures and sound the axes of LayoutAxes.h make: ordinary
// pictures, slideshows, stills, a gap, pictures ending before the sound, a cover, B-pictures
// with a still; in every container and with every sound that fits; interleaved, written
// after the sound, or copied. On each:
//   - played from the start, each picture shows within 100 ms of real time of its time by
//     the clock and stays until the next one's, none is left out, the position keeps within
//     0.3 s of the clock, and the end comes within 0.5 s of the longest stream's end (a
//     play that was only off time plays once more: see PlayedOnceMore.h);
//   - opened paused at a time, it reports its pause within 10 s and shows the picture at or
//     before that time, its position the time;
//   - paused seeks (to the start, inside a still or gap, just after one, half a picture past
//     an ordinary picture, between the last picture and the end, two at random) each show
//     the picture at or before their target, the position the target, reading at most 2 MiB
//     beyond the stretch of the file the packets the picture needs lie in (the player reads
//     every stream: the sound between those packets comes with them, in any container); a
//     playing seek shows the picture there and plays on from its target; and from two of
//     those places (inside a still, half a picture past an ordinary one) the position stored
//     converts into a part that starts with the picture shown.
// The clock: where a sound plays, the sound written to SDL's disk writer (its bytes since
// Play, at the device's rate), which runs about twice as fast as real time and drives the
// pictures as a sound card does; without a sound or a sound device, the system clock. The
// expected pictures and times are ffprobe's and ffmpeg's reading of the source.
//
// The covering subset ("Covering/PlayerLayoutTable.*", optimised build only) runs in
// `make test` when CMake's VANTREL_PLAYER_TABLE_CI is ON; VANTREL_LAYOUT_TABLE=covering
// runs it in any build. The whole table:
//   scripts/player-layout-table [-j N] [build folder] [gtest filter]
// or VANTREL_LAYOUT_TABLE=whole build/dev/bin/test_player_table --gtest_filter='Whole/*'.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "media/FFEncode.h"
#include "media/FFLoad.h"
#include "media/FFPlay.h"
#include "tests/media/PlayedOnceMore.h"
#include "tests/media/PlayerTestFixture.h"
#include "tests/media/TaskTestEngine.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/LayoutAxes.h"
#include "tests/support/LayoutExpectations.h"
#include "tests/support/LayoutSources.h"
#include "tests/support/LengthSources.h"
#include "tests/support/TranscodeProbe.h"

using namespace vantrel::media;
using vantrel::test::TLayoutCase;
using vantrel::test::TLayoutTarget;

namespace {

// A seek or an opening that shows nothing by then never will: the sources are short, and a
// seek in them ends within a second or two on a loaded machine.
constexpr double TbSeekLimit = 30;
// Once a paused seek has shown its picture, the picture and the position it stands at
// come within a refresh; this is the time a loaded machine gets for it before the seek
// counts as ended elsewhere.
constexpr double TbSettleLimit = 5;
// The pause an opening reports.
constexpr double TbPauseLimit = 10;
// A picture shows within this of its time by the clock, and the position keeps within
// TbPositionNear of the clock; the end comes within TbEndNear of the longest stream's. Each
// is a span of real time, what a viewer sees: on the disk writer's clock, which runs faster,
// it is as much longer as the clock runs faster (a refresh a busy machine delays by 60 ms
// shows a picture 120 ms late by a clock running twice as fast).
constexpr double TbShowNear = 0.1;
constexpr double TbPositionNear = 0.3;
constexpr double TbEndNear = 0.5;
// Paused, the position is the target (microseconds are what the player keeps).
constexpr double TbTargetNear = 0.002;
// What a seek reads beyond the stretch of the file holding the packets of the pictures it
// decodes: the sound at its target, the search for the pictures about it, the paused
// player's read-ahead.
constexpr long long TbSeekBytes = 2 << 20;
// In an MPEG program or transport stream no index tells that a picture before a target does
// not lie further on in the file: a copy keeps its source's interleaving, in which ffmpeg's
// muxer lets a stream's packets lag up to 10 s (its max_interleave_delta) behind the
// others'. A seek there reads the file over that window past its target as well.
constexpr double TbUnindexedWindow = 10;
// SDL's disk writer waits this many milliseconds after each block of 1024 samples (21 ms
// of sound at 48 kHz): the sound runs about twice as fast as real time, the pictures'
// times still tell late from early at that pace. At 5 ms (about four times) the player's
// refresh, a picture at a time, falls behind 30 pictures a second by up to half a second.
constexpr const char* TbDiskDelay = "10";
// How long a part converted from a stored start runs (microseconds).
constexpr long long TbPartLength = 1000000;

// Which cases a run holds: the covering subset, unless the build leaves it out or the
// environment asks for the whole table ("whole") or for the subset ("covering").
std::vector<TLayoutCase> TbCases(bool AWhole) {
  const char* Asked = std::getenv("VANTREL_LAYOUT_TABLE");
  const std::string Run = Asked ? Asked : (VANTREL_PLAYER_TABLE_CI ? "covering" : "");
  if (AWhole) return Run == "whole" ? vantrel::test::AllLayoutCases() : std::vector<TLayoutCase>();
  return Run == "covering" ? vantrel::test::CoveringLayoutCases() : std::vector<TLayoutCase>();
}

struct TShown {
  double Time;  // the picture's own time, seconds from the file's start
  int Number;   // the number it carries (-1: unread)
  double Clock; // the clock as it showed (NaN before Play)
};

class PlayerLayoutTable : public vantrel::test::PlayerHeadlessTest, public testing::WithParamInterface<TLayoutCase> {
 protected:
  void SetUp() override {
    PlayerHeadlessTest::SetUp();
    setenv("SDL_DISKAUDIODELAY", TbDiskDelay, 1);
    File = vantrel::test::LayoutCaseSource(GetParam());
    ASSERT_FALSE(File.empty()) << "ffmpeg made no source";
    std::printf("[ note ] %s source %s\n", vantrel::test::LayoutCaseName(GetParam()).c_str(), File.c_str());
    Expect = vantrel::test::LayoutExpectOf(File);
    ASSERT_FALSE(Expect.Times.empty()) << "ffprobe and ffmpeg found no pictures, or disagree on them, in " << File;
    Targets = vantrel::test::LayoutSeekTargets(Expect, vantrel::test::LayoutCaseName(GetParam()));
    for (size_t I = 0; I < Expect.Numbers.size(); ++I) IndexOf.emplace(Expect.Numbers[I], I);
    ASSERT_EQ(IndexOf.size(), Expect.Numbers.size()) << "the source's pictures do not carry numbers of their own";
    Player->SetDisableAudio(vantrel::test::LayoutWithoutDevice(GetParam()));
    Player->OnState = [this](TObject*, TPlayState AState) {
      States.push_back(AState);
      if (AState == psEnd && std::isnan(EndClock)) EndClock = ClockNow();
    };
    detail::SetPlayerShowHook(*Player, [this](double APts, Int64) {
      const int Number = ShownNumber();
      const double Clock = ClockNow();
      std::lock_guard<std::mutex> G(Lock);
      Shown.push_back({APts - StartTime, Number, Clock});
    });
  }
  void TearDown() override {
    Player->Stop(true);
    detail::SetPlayerShowHook(*Player, nullptr);
  }

  // The number the picture on screen carries (in the show hook): the bars of its middle row.
  int ShownNumber() {
    vantrel::test::TGreyPictures Row;
    Row.Width = vantrel::test::LayoutWidth;
    Row.Height = 1;
    Row.Pictures.emplace_back(Row.Width, 0);
    for (int X = 0; X < Row.Width; ++X) {
      uint8_t L = 0, U = 0, V = 0;
      if (!detail::PlayerShownOverlayYUV(*Player, X, vantrel::test::LayoutHeight / 2, L, U, V)) return -1;
      Row.Pictures[0][X] = L;
    }
    return vantrel::test::TranscodeCounterNumbers(Row, vantrel::test::LayoutBars)[0];
  }

  // The clock from Play on: the sound the device took since, or the system clock. Past the
  // sound's end the device takes silence at its own pace, and the system clock goes on from
  // where the sound ended.
  double ClockNow() {
    std::lock_guard<std::mutex> G(ClockLock);
    if (!Anchored) return std::numeric_limits<double>::quiet_NaN();
    const auto Now = std::chrono::steady_clock::now();
    if (SoundClock) {
      const double BySound = AnchorTime + double(SoundBytes() - AnchorBytes) / BytesPerSecond;
      if (BySound < Expect.SoundEnd) {
        if (!SoundPaceFrom) SoundPaceFrom = {BySound, Now};
        SoundPaceTo = {BySound, Now};
        return BySound;
      }
      SoundClock = false;
      AnchorTime = std::max(AnchorTime, Expect.SoundEnd);
      AnchorInstant = Now;
    }
    return AnchorTime + std::chrono::duration<double>(Now - AnchorInstant).count();
  }
  // A span of real time ASeconds long on the clock: as long again as the sound's clock ran
  // faster than real time while it played (the system clock keeps real time).
  double ByClock(double ASeconds) {
    std::lock_guard<std::mutex> G(ClockLock);
    if (!SoundPaceFrom || !SoundPaceTo) return ASeconds;
    const double Real = std::chrono::duration<double>(SoundPaceTo->second - SoundPaceFrom->second).count();
    // Less than a second of sound tells no pace.
    if (Real < 1) return ASeconds;
    return ASeconds * (SoundPaceTo->first - SoundPaceFrom->first) / Real;
  }
  long long SoundBytes() {
    std::error_code Error;
    const auto Size = std::filesystem::file_size(Dir.File("audio.raw"), Error);
    return Error ? 0 : static_cast<long long>(Size);
  }
  // Play pressed at ATime (seconds from the file's start).
  void PlayFrom(double ATime) {
    {
      std::lock_guard<std::mutex> G(ClockLock);
      SoundClock = vantrel::test::LayoutSoundPlays(GetParam());
      if (SoundClock) {
        const TVideoState* S = Player->VideoState();
        BytesPerSecond = 2.0 * S->audio_tgt_channels * S->audio_tgt_freq;
      }
      AnchorTime = ATime;
      AnchorBytes = SoundBytes();
      AnchorInstant = std::chrono::steady_clock::now();
      Anchored = true;
      SoundPaceFrom.reset();
      SoundPaceTo.reset();
    }
    Player->Resume();
  }
  // Opens the source paused at AAt: false (a failure recorded) when it does not open or
  // reports no pause within the limit.
  bool OpenPaused(double AAt) {
    {
      std::lock_guard<std::mutex> G(Lock);
      Shown.clear();
    }
    {
      std::lock_guard<std::mutex> G(ClockLock);
      Anchored = false;
    }
    States.clear();
    Player->start_time = AAt > 0 ? std::llround(AAt * 1e6) : NoPTSValue;
    if (!Player->Open(File, 0, true)) {
      ADD_FAILURE() << "the source did not open: " << Player->LastErrMsg();
      return false;
    }
    const bool Paused = PumpUntil([&] { return Has(psPause); }, TbPauseLimit);
    StartTime = Player->VideoState()->StartTime / 1e6;
    if (!Paused) ADD_FAILURE() << "the opening reported no pause within " << TbPauseLimit << " s";
    return Paused;
  }
  int OnScreen() {
    std::lock_guard<std::mutex> G(Lock);
    return Shown.empty() ? -1 : Shown.back().Number;
  }
  double Position() const { return Player->CurrentPTS() / 1e6; }

  // Whether AShown is the picture to show at ATime: the last one at or before it. Past the
  // last picture whose time ffprobe tells, a picture without a time that follows it
  // (MPEG-PS's last) is as right.
  bool RightAt(double ATime, int AShown) const {
    const auto Untimed = Expect.Untimed.find(AShown);
    return AShown == Expect.NumberAt(ATime) || (Untimed != Expect.Untimed.end() && ATime > Expect.Times.back() &&
                                                Untimed->second == Expect.Times.back());
  }

  // Waits until the picture at or before ATarget is on screen and the position stands at
  // ATarget: false (with what was seen) when either is not so within the limit, or within
  // TbSettleLimit of the seek's end (a paused player that has shown its seek's picture
  // shows no other).
  bool StandsAt(double ATarget, std::string& AWhy) {
    const int Want = Expect.NumberAt(ATarget);
    const auto Start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point Ended{};
    bool Done = false;
    PumpUntil([&] {
      Done = !Player->Seeking() && RightAt(ATarget, OnScreen()) && std::fabs(Position() - ATarget) <= TbTargetNear;
      const auto Now = std::chrono::steady_clock::now();
      if (Player->Seeking()) Ended = {};
      else if (Ended == std::chrono::steady_clock::time_point{}) Ended = Now;
      const bool Settled = Ended != std::chrono::steady_clock::time_point{} &&
                           std::chrono::duration<double>(Now - Ended).count() > TbSettleLimit;
      return Done || Settled || std::chrono::duration<double>(Now - Start).count() > TbSeekLimit;
    }, TbSeekLimit + 1);
    char Text[200];
    std::snprintf(Text, sizeof Text, "picture %d wanted (%.3f s), %d on screen, position %.3f s%s after %.2f s", Want,
                  Expect.TimeAt(ATarget), OnScreen(), Position(), Player->Seeking() ? ", still seeking" : "",
                  std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count());
    AWhy = Text;
    return Done;
  }

  // The number the first picture of AFile carries, by ffmpeg's decoding (-1: none); only
  // the first is decoded, however many pictures the part holds.
  static int FirstPictureNumber(const std::string& AFile) {
    vantrel::test::TGreyPictures Grey;
    Grey.Width = vantrel::test::LayoutWidth;
    Grey.Height = vantrel::test::LayoutHeight;
    std::string Raw;
    if (!vantrel::test::RunCommand("ffmpeg -nostdin -v error -i '" + AFile + "' -map 0:v:0 -frames:v 1 -vf scale=" +
                                       std::to_string(Grey.Width) + ":" + std::to_string(Grey.Height) +
                                       ":flags=neighbor -f rawvideo -pix_fmt gray -",
                                   Raw) ||
        Raw.size() < size_t(Grey.Width) * Grey.Height)
      return -1;
    Grey.Pictures.emplace_back(Raw.begin(), Raw.begin() + std::ptrdiff_t(Grey.Width) * Grey.Height);
    return vantrel::test::TranscodeCounterNumbers(Grey, vantrel::test::LayoutBars)[0];
  }

  // Converts a part from AStart (seconds) into H.264/AAC MP4: the number its first picture
  // carries (-1: no picture; AWhy says why).
  int PartStartsWith(double AStart, const std::string& AName, std::string& AWhy) {
    AWhy = "the encoder's libraries did not load";
    if (!FFLoader().Load(EncoderLibraries)) return -1;
    int Number = -1;
    {
      auto Task = CreateOwned<vantrel::test::TTestTask>(8);
      TInputOptions In;
      In.TimeStart = std::llround(AStart * 1e6);
      TOutputOptions Out;
      Out.TimeLength = TbPartLength;
      Out.VideoCodec = "libx264";
      if (GetParam().Sound != vantrel::test::TLayoutSound::None) Out.AudioCodec = "aac";
      const std::string Part = Dir.File(AName + ".mp4");
      if (Task->OpenInput(File, &In) && Task->OpenOutput(Part, &Out)) {
        Task->StartConvert(false);
        const int First = FirstPictureNumber(Part);
        AWhy = !Task->Finished() ? "the conversion failed: " + Task->FatalMessage()
               : First < 0        ? std::string("the part holds no picture carrying a number")
                                  : std::string();
        if (Task->Finished()) Number = First;
      } else {
        AWhy = "the conversion did not open: " + Task->LastErrMsg();
      }
    }
    FFLoader().Unload(EncoderLibraries);
    return Number;
  }

  // Opens the source paused at its start and plays it to its end: what it got wrong.
  vantrel::test::TPlayFaults PlayedFromTheStart() {
    vantrel::test::TPlayFaults Faults;
    EndClock = std::numeric_limits<double>::quiet_NaN();
    // Played on even where the opening reported no pause: what the play shows is told apart.
    if (!OpenPaused(0) && !Player->VideoState()) {
      Faults.Wrong("the source did not open");
      return Faults;
    }
    if (vantrel::test::LayoutSoundPlays(GetParam()) && !Player->VideoState()->HasAudio()) {
      Faults.Wrong("the sound does not play");
      return Faults;
    }
    PlayFrom(0);
    // Each check while playing: the position against the clock.
    double WorstPosition = 0, WorstAt = 0;
    const double RealLimit = Expect.End + 60;
    const bool Ended = PumpUntil([&] {
      const double Clock = ClockNow(), At = Position();
      if (!Has(psEnd) && std::fabs(At - Clock) > std::fabs(WorstPosition)) {
        WorstPosition = At - Clock;
        WorstAt = Clock;
      }
      return Has(psEnd) || Clock > Expect.End + 5;
    }, RealLimit);
    std::vector<TShown> Pictures;
    {
      std::lock_guard<std::mutex> G(Lock);
      Pictures = Shown;
    }
    if (!StopReported()) Faults.Wrong("the stop was never reported");
    const double ShowNear = ByClock(TbShowNear), PositionNear = ByClock(TbPositionNear), EndNear = ByClock(TbEndNear);
    // Each picture played: shown within ShowNear of the time it is due by the clock, and
    // never while another is due; the first time each shows measures how late it came. A
    // picture shows no more than TbShowNear early on any clock.
    std::vector<double> Lateness(Expect.Times.size(), std::numeric_limits<double>::quiet_NaN());
    std::string OffTime, Foreign;
    size_t OffTimeCount = 0, ForeignCount = 0, Right = 0;
    const auto Listed = [](std::string& AList, size_t& ACount, const TShown& AShown, int ADue) {
      if (++ACount > 5) return;
      char Text[120];
      std::snprintf(Text, sizeof Text, " %d at %.3f s (%d due)", AShown.Number, AShown.Clock, ADue);
      AList += Text;
    };
    for (const TShown& P : Pictures) {
      const auto Found = IndexOf.find(P.Number);
      if (std::isnan(P.Clock)) {
        if (Found != IndexOf.end()) Lateness[Found->second] = 0;  // the opening's picture
        continue;
      }
      bool Ok = false;
      // A picture without a time shows once the one decoded before it is due.
      if (const auto Untimed = Expect.Untimed.find(P.Number); Found == IndexOf.end()) {
        if (Untimed == Expect.Untimed.end()) {
          Listed(Foreign, ForeignCount, P, Expect.NumberAt(P.Clock));
          continue;
        }
        Ok = Untimed->second <= P.Clock + TbShowNear;
      } else {
        const size_t I = Found->second;
        if (std::isnan(Lateness[I])) Lateness[I] = P.Clock - Expect.Times[I];
        Ok = Expect.Times[I] <= P.Clock + TbShowNear &&
             (I + 1 == Expect.Times.size() || Expect.Times[I + 1] >= P.Clock - ShowNear);
      }
      if (Ok) ++Right;
      else Listed(OffTime, OffTimeCount, P, Expect.NumberAt(P.Clock));
    }
    std::string Missing;
    size_t MissingCount = 0;
    double Latest = 0;
    for (size_t I = 0; I < Lateness.size(); ++I) {
      if (std::isnan(Lateness[I])) {
        if (++MissingCount <= 5) Missing += " " + std::to_string(Expect.Numbers[I]);
      } else {
        Latest = std::max(Latest, Lateness[I]);
      }
    }
    std::printf("[ note ] %s played: %zu of %zu shows right, %zu of %zu pictures never shown, worst lateness %.3f s, "
                "position off the clock by %.3f s at %.2f s, end at %.3f s by the clock (%.3f s wanted), the clock "
                "at %.2f times real time\n",
                vantrel::test::LayoutCaseName(GetParam()).c_str(), Right, Right + OffTimeCount + ForeignCount,
                MissingCount, Expect.Times.size(), Latest, WorstPosition, WorstAt, EndClock, Expect.End,
                ShowNear / TbShowNear);
    char Text[160];
    if (!Ended) Faults.Wrong("no end within " + std::to_string(RealLimit) + " s");
    if (ForeignCount) Faults.Wrong("pictures shown that are not the source's (number at clock):" + Foreign);
    if (OffTimeCount) Faults.OffTime("pictures shown out of their time (number at clock):" + OffTime);
    // A picture that came too late may be left out for the next.
    if (MissingCount) Faults.OffTime("pictures never shown:" + Missing);
    if (Latest > ShowNear) {
      std::snprintf(Text, sizeof Text, "a picture came %.3f s late (%.3f s allowed)", Latest, ShowNear);
      Faults.OffTime(Text);
    }
    if (std::fabs(WorstPosition) > PositionNear) {
      std::snprintf(Text, sizeof Text, "the position left the clock by %.3f s at %.2f s (%.3f s allowed)",
                    WorstPosition, WorstAt, PositionNear);
      Faults.OffTime(Text);
    }
    if (Ended && std::fabs(EndClock - Expect.End) > EndNear) {
      std::snprintf(Text, sizeof Text, "the end at %.3f s by the clock, %.3f s wanted (%.3f s allowed)", EndClock,
                    Expect.End, EndNear);
      Faults.OffTime(Text);
    }
    return Faults;
  }

  std::string File;
  vantrel::test::TLayoutExpect Expect;
  std::vector<TLayoutTarget> Targets;
  std::map<int, size_t> IndexOf;  // the source's picture carrying a number
  double StartTime = 0;           // the file's start (seconds), the pictures' times counted from it
  double EndClock = std::numeric_limits<double>::quiet_NaN();
  std::mutex Lock;  // guards Shown
  std::vector<TShown> Shown;
  std::mutex ClockLock;  // guards the clock's anchor
  bool Anchored = false, SoundClock = false;
  double AnchorTime = 0, BytesPerSecond = 1;
  long long AnchorBytes = 0;
  std::chrono::steady_clock::time_point AnchorInstant;
  // The sound's clock at its first and its latest reading, and when they were taken.
  std::optional<std::pair<double, std::chrono::steady_clock::time_point>> SoundPaceFrom, SoundPaceTo;
};

}  // namespace

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(PlayerLayoutTable);

TEST_P(PlayerLayoutTable, PlayedFromTheStartEachPictureShowsInItsTime) {
  const vantrel::test::TPlayFaults Faults = vantrel::test::PlayedOnceMoreIfOffTime([&] { return PlayedFromTheStart(); });
  for (const std::string& Fault : Faults.All()) ADD_FAILURE() << Fault;
}

TEST_P(PlayerLayoutTable, OpenedPausedAndSoughtShowsThePictureAtEachTarget) {
  const std::string Name = vantrel::test::LayoutCaseName(GetParam());
  const TLayoutTarget* Still = vantrel::test::LayoutTargetNamed(Targets, "InStill");
  const TLayoutTarget* HalfPast = vantrel::test::LayoutTargetNamed(Targets, "HalfPast");
  const TLayoutTarget& OpenAt = Still ? *Still : HalfPast ? *HalfPast : Targets.back();
  {
    SCOPED_TRACE("opened paused at " + std::to_string(OpenAt.Time) + " s");
    std::string Why = "no pause reported";
    if (OpenPaused(OpenAt.Time)) {
      EXPECT_TRUE(StandsAt(OpenAt.Time, Why)) << Why;
    }
    std::printf("[ note ] %s opened at %s %.3f s: %s\n", Name.c_str(), OpenAt.Name.c_str(), OpenAt.Time, Why.c_str());
    Player->Stop(true);
  }
  if (!OpenPaused(0)) {
    ASSERT_NE(Player->VideoState(), nullptr);
  }
  for (const TLayoutTarget& T : Targets) {
    SCOPED_TRACE("paused seek to " + T.Name + " " + std::to_string(T.Time) + " s");
    const long long Before = vantrel::test::ProcessBytesRead();
    Player->Seek(std::llround(T.Time * 1e6), {}, false);
    std::string Why;
    const bool Stands = StandsAt(T.Time, Why);
    const long long Read = vantrel::test::ProcessBytesRead() - Before;
    const long long Limit =
        TbSeekBytes + vantrel::test::LayoutPacketSpan(Expect.Source, Expect.TimeAt(T.Time), 0) +
        (Expect.Source.Unindexed ? vantrel::test::LayoutSoundSpan(Expect.Source, T.Time, T.Time + TbUnindexedWindow) : 0);
    std::printf("[ note ] %s paused seek to %s %.3f s: %s, %.2f MiB read (limit %.2f MiB)\n", Name.c_str(),
                T.Name.c_str(), T.Time, Why.c_str(), Read / 1048576.0, Limit / 1048576.0);
    EXPECT_TRUE(Stands) << Why;
    EXPECT_LE(Read, Limit) << "bytes read";
    // A seek still under way by the limit holds the player: the targets after it would
    // each wait out their limit behind it.
    if (Player->Seeking()) FAIL() << "the seek to " << T.Name << " never ended: the targets after it were not tried";
    if (T.Name != "InStill" && T.Name != "HalfPast") continue;
    // "Set start" here: the position stored, and the part converted from it starts with the
    // picture on screen.
    const double Stored = Position();
    const int OnScreenNow = OnScreen();
    std::string PartWhy;
    const int First = PartStartsWith(Stored, T.Name, PartWhy);
    std::printf("[ note ] %s part from %.3f s starts with picture %d (%d on screen) %s\n", Name.c_str(), Stored, First,
                OnScreenNow, PartWhy.c_str());
    EXPECT_NEAR(Stored, T.Time, TbTargetNear) << "the position stored";
    EXPECT_EQ(First, Expect.NumberAt(T.Time)) << "the part's first picture " << PartWhy;
    EXPECT_EQ(First, OnScreenNow) << "the part's first picture against the one on screen";
  }
  // A playing seek: the picture there shows, and the position runs on from the target.
  const TLayoutTarget& PlayingTo = Still ? *Still : Targets.back();
  SCOPED_TRACE("playing seek to " + PlayingTo.Name + " " + std::to_string(PlayingTo.Time) + " s");
  Player->Resume();
  ASSERT_TRUE(PumpUntil([&] { return !Player->Paused(); }, TbPauseLimit)) << "Play did not play";
  Player->Seek(std::llround(PlayingTo.Time * 1e6), {}, false);
  const bool SeekEnded = PumpUntil([&] { return !Player->Seeking(); }, TbSeekLimit);
  ASSERT_TRUE(SeekEnded) << "the playing seek never ended";
  const double AtEnd = Position();
  // Played on from the target, the time runs (a second, or half-way to the end where that
  // is nearer) and the picture on screen is the one at the position; at the end nothing
  // changes any more.
  const double RunsTo = PlayingTo.Time + std::min(1.0, (Expect.End - PlayingTo.Time) / 2);
  double Was = 0;
  int Seen = -1, Due = -1;
  bool Follows = false;
  PumpUntil([&] {
    Was = Position();
    Seen = OnScreen();
    Due = Expect.NumberAt(Was);
    Follows = Was >= RunsTo && RightAt(Was, Seen);
    return Follows || Has(psEnd);
  }, TbSeekLimit);
  std::printf("[ note ] %s playing seek to %s %.3f s: position %.3f s as it ended, then %.3f s with picture %d on "
              "screen (%d due)\n",
              Name.c_str(), PlayingTo.Name.c_str(), PlayingTo.Time, AtEnd, Was, Seen, Due);
  EXPECT_GE(AtEnd, PlayingTo.Time - TbTargetNear) << "the position as the seek ended";
  EXPECT_LE(AtEnd, PlayingTo.Time + 1) << "the position as the seek ended";
  EXPECT_TRUE(Follows) << "picture " << Seen << " on screen at " << Was << " s, " << Due << " due, the time to run on to "
                       << RunsTo << " s";
}

INSTANTIATE_TEST_SUITE_P(Covering, PlayerLayoutTable, testing::ValuesIn(TbCases(false)),
                         [](const testing::TestParamInfo<TLayoutCase>& I) {
                           return vantrel::test::LayoutCaseName(I.param);
                         });
INSTANTIATE_TEST_SUITE_P(Whole, PlayerLayoutTable, testing::ValuesIn(TbCases(true)),
                         [](const testing::TestParamInfo<TLayoutCase>& I) {
                           return vantrel::test::LayoutCaseName(I.param);
                         });

// The player on the layouts of pictures and sound that long recordings leave in their files
// (the short layouts, played and sought, are test_player_table's): a gap of twenty minutes
// in the pictures, pictures that end long before the sound, pictures and sound encoded
// apart, one key picture, pictures refreshed a column at a time. Paused, playing
// and opened at a start time, each seek shows the source's picture at or before its target
// as ffmpeg decodes it (the last one when the target lies past the pictures), stands at its
// target, and reads little more of the file than the packets of the pictures it decodes;
// played on, the picture on screen is the one at the time shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "media/FFPlay.h"
#include "tests/media/PlayerTestFixture.h"
#include "tests/support/LengthSources.h"
#include "tests/support/PlayerLayoutSources.h"
#include "tests/support/TranscodeProbe.h"

using namespace vantrel::media;

namespace {

constexpr double LayoutLeastPSNR = 35;
// A seek that shows nothing by then never will.
constexpr double LayoutSeekLimit = 60;
// A paused player stands at its target, within the length of a picture at 25 a second.
constexpr double LayoutTimeNear = 0.05;
// What a seek reads beyond the packets of the pictures it decodes: the sound at its target,
// the search for the pictures about it, the paused player's read-ahead.
constexpr long long LayoutSeekBytes = 2 << 20;
// An opening reads the streams' first packets as well (FFmpeg's probe reads at most
// 5,000,000 bytes) and a little of the file's end for its length.
constexpr long long LayoutProbeBytes = 5000000 + (1 << 20);
// A source whose pictures take no more than this decoded is decoded whole, to tell which of
// its pictures was shown instead of the one wanted.
constexpr size_t LayoutWholeBytes = 16 << 20;
// A pause met while the pictures lag behind the clock (a machine busier than the pictures'
// rate allows) decodes on to the picture at the position: it shows within this.
constexpr double LayoutCatchUpLimit = 30;

struct TLayoutRow {
  const char* Name;
  std::string (*Make)();
  int W, H;
  int Bars;                     // its pictures carry their numbers in so many bars; 0: they do not
  std::vector<double> Targets;  // seconds from the file's start, sought one after another
  std::vector<double> Starts;   // each opened at these
  double Recovery = 0;          // the decoder shows the pictures from a key picture only so many seconds on
  // The key picture lies far before the targets, where nothing tells where: the landing
  // reads its way back to it, and may read the stretch of the file it passes several times
  // (stepping back, judging a landing, decoding; up to five) instead of the pictures'
  // packets once.
  bool FarKey = false;
  size_t PictureBytes() const { return size_t(W) * H * 3 / 2; }
};
void PrintTo(const TLayoutRow& R, std::ostream* AOut) { *AOut << R.Name; }

const TLayoutRow LayoutRows[] = {
    {"GapOneEncoding", vantrel::test::LayoutGapOneEncoding, 160, 120, 11, {900, 1230, 1250}, {900, 1230}},
    {"GapCopied", vantrel::test::LayoutGapCopied, 160, 120, 11, {900, 1230, 1250}, {900, 1230}},
    {"LastPicturesAtTheEnd", vantrel::test::LayoutLastPicturesAtTheEnd, 160, 120, 0, {600, 1500, 300, 11}, {600}},
    {"PicturesAmongTheSound", vantrel::test::LayoutPicturesAmongTheSound, 160, 120, 0, {600, 1500, 300, 11}, {600}},
    {"SeparatelyEncoded", vantrel::test::LayoutSeparatelyEncoded, 320, 240, 10, {9.0, 9.98, 10.5, 600}, {600}},
    {"OneKeyPicture", vantrel::test::LayoutOneKeyPicture, 160, 120, 0, {100, 170}, {170}, 0, true},
    {"IntraRefreshSlowRecovery", vantrel::test::LayoutIntraRefreshSlowRecovery, 640, 360, 0, {5.2, 7.0, 3.0}, {5.2},
     3, true},
};

using TLayoutPicture = std::vector<unsigned char>;  // Y, then U, then V

// A picture read from the screen: every Step-th pixel of every Step-th row with its chroma,
// and the luma of the whole middle row, where a numbered picture's bars are read; the rest
// is 0. Empty when none was read.
struct TLayoutShot {
  TLayoutPicture Picture;
  int Step = 1;
  // The time the player gave it (seconds from the file's start): tells which picture a
  // failing check saw where the pictures carry no number.
  double Time = -1;
};

// How much of each picture shown is read: only its number (cheap enough for every picture
// played), every few pixels, or all of it.
enum class TLayoutRead { Number, Sampled, Whole };

// A source's picture at or before a time as ffmpeg decodes it, and what a decoder reads to
// show it.
struct TLayoutWant {
  double At;           // the time asked for
  size_t Index;        // the source's picture
  double Time;         // its time
  int Number;          // the number it carries (-1: none)
  TLayoutPicture Picture;
  long long Packets;   // bytes of the packets a decoder takes for it
  long long Limit;     // what a seek to it may read
};

int LayoutNumberOf(const TLayoutPicture& APicture, int W, int H, int ABars) {
  if (ABars <= 0 || APicture.size() < size_t(W) * H) return -1;
  vantrel::test::TGreyPictures G;
  G.Width = W;
  G.Height = H;
  G.Pictures.emplace_back(APicture.begin(), APicture.begin() + std::ptrdiff_t(W) * H);
  return vantrel::test::TranscodeCounterNumbers(G, ABars)[0];
}

// The peak signal-to-noise ratio (dB) of a shot against the picture it should be, over the
// pixels it read (all of them at step 1); 100 for equal ones, 0 without a shot.
double LayoutPSNR(const TLayoutShot& AShot, const TLayoutPicture& AWant, int W, int H) {
  if (AShot.Picture.size() != AWant.size() || AWant.empty()) return 0;
  const size_t UAt = size_t(W) * H, VAt = UAt + size_t(W / 2) * (H / 2);
  double Sum = 0;
  size_t Count = 0;
  const auto Add = [&](size_t I) {
    const double D = double(AShot.Picture[I]) - double(AWant[I]);
    Sum += D * D;
    ++Count;
  };
  for (int Y = 0; Y < H; Y += AShot.Step)
    for (int X = 0; X < W; X += AShot.Step) {
      Add(size_t(Y) * W + X);
      if (X % 2 == 0 && Y % 2 == 0) {
        Add(UAt + size_t(Y / 2) * (W / 2) + X / 2);
        Add(VAt + size_t(Y / 2) * (W / 2) + X / 2);
      }
    }
  if (Sum == 0) return 100;
  return 10 * std::log10(255.0 * 255.0 * double(Count) / Sum);
}

class PlayerLayouts : public vantrel::test::PlayerHeadlessTest, public testing::WithParamInterface<TLayoutRow> {
 protected:
  PlayerLayouts() : PlayerHeadlessTest(true) {}
  void SetUp() override {
    PlayerHeadlessTest::SetUp();
    // The played checks time the pictures against the sound: on the disk writer, which an
    // earlier suite of the same process may have chosen, it runs several times too fast.
    ASSERT_EQ(AudioDriverName(adDefault), "dummy")
        << "the sound runs in real time only on SDL's dummy device: run this suite in a process of its own";
    const TLayoutRow& R = GetParam();
    File = R.Make();
    ASSERT_FALSE(File.empty()) << "ffmpeg made no " << R.Name;
    Source = vantrel::test::LayoutSourceOf(File);
    ASSERT_FALSE(Source.Times.empty()) << "ffprobe found no pictures in " << File;
    if (Source.Times.size() * R.PictureBytes() <= LayoutWholeBytes) {
      const std::string Raw = vantrel::test::LayoutAllPicturesYUV(File);
      for (size_t At = 0; At + R.PictureBytes() <= Raw.size(); At += R.PictureBytes())
        Whole.emplace_back(Raw.begin() + std::ptrdiff_t(At), Raw.begin() + std::ptrdiff_t(At + R.PictureBytes()));
      ASSERT_EQ(Whole.size(), Source.Times.size());
    }
    // On the play thread, with the data lock held: each picture's time and number, and
    // the picture itself as far as it is read (whole while a seek is under way).
    vantrel::media::detail::SetPlayerShowHook(*Player, [this](double APTS, Int64) {
      const bool Seeking = Player->Seeking();
      const TLayoutRead How = Seeking ? TLayoutRead::Whole : Reading.load();
      TLayoutShot Got;
      if (!ReadShown(How, Got)) return;
      Got.Time = APTS - Player->VideoState()->StartTime / 1e6;
      const int Number = LayoutNumberOf(Got.Picture, GetParam().W, GetParam().H, GetParam().Bars);
      std::lock_guard<std::mutex> G(Lock);
      Shown.emplace_back(APTS, Number);
      if (How == TLayoutRead::Number) return;
      if (First.Picture.empty()) First = Got;
      // The last picture shown while a seek is under way is the seek's own: the seek ends
      // with it.
      if (Seeking) {
        SeekShot = Got;
        SeekShotSeq = Shown.size();
      }
      Last = std::move(Got);
      LastSeq = Shown.size();
    });
  }
  void TearDown() override {
    Player->Stop(true);
    vantrel::media::detail::SetPlayerShowHook(*Player, nullptr);
  }

  // The picture on screen, as far as AHow reads it (in the show hook).
  bool ReadShown(TLayoutRead AHow, TLayoutShot& AOut) {
    const int W = GetParam().W, H = GetParam().H;
    // About 80 pixels across: a few thousand read, where all would hold up the play thread.
    AOut.Step = AHow == TLayoutRead::Whole ? 1 : std::max(2, W / 80 / 2 * 2);
    AOut.Picture.assign(GetParam().PictureBytes(), 0);
    unsigned char* U = AOut.Picture.data() + size_t(W) * H;
    unsigned char* V = U + size_t(W / 2) * (H / 2);
    for (int Row = 0; Row < H; ++Row) {
      const bool OnGrid = AHow != TLayoutRead::Number && Row % AOut.Step == 0;
      if (!OnGrid && Row != H / 2) continue;
      for (int Col = 0; Col < W; ++Col) {
        if (Row != H / 2 && Col % AOut.Step != 0) continue;
        uint8_t L = 0, Cb = 0, Cr = 0;
        if (!vantrel::media::detail::PlayerShownOverlayYUV(*Player, Col, Row, L, Cb, Cr)) return false;
        AOut.Picture[size_t(Row) * W + Col] = L;
        if (OnGrid && Col % AOut.Step == 0 && Row % 2 == 0 && Col % 2 == 0) {
          U[size_t(Row / 2) * (W / 2) + Col / 2] = Cb;
          V[size_t(Row / 2) * (W / 2) + Col / 2] = Cr;
        }
      }
    }
    return true;
  }

  TLayoutWant WantAt(double ATime) const {
    const TLayoutRow& R = GetParam();
    TLayoutWant W{ATime, vantrel::test::LayoutPictureAt(Source, ATime), 0, -1, {}, 0, 0};
    W.Time = Source.Times[W.Index];
    if (!Whole.empty()) {
      W.Picture = Whole[W.Index];
    } else {
      const std::string Raw = vantrel::test::LayoutPictureYUV(File, W.Index);
      W.Picture.assign(Raw.begin(), Raw.end());
    }
    W.Number = LayoutNumberOf(W.Picture, R.W, R.H, R.Bars);
    W.Packets = vantrel::test::LayoutPacketBytes(Source, W.Time, R.Recovery);
    W.Limit = LayoutSeekBytes +
              (R.FarKey ? 5 * vantrel::test::LayoutPacketSpan(Source, W.Time, R.Recovery) : W.Packets);
    return W;
  }

  // Which picture AGot is: the number it carries, or the closest of the source's pictures.
  std::string Describe(const TLayoutShot& AGot) const {
    const TLayoutRow& R = GetParam();
    if (AGot.Picture.size() != R.PictureBytes()) return "no picture";
    char At[48];
    std::snprintf(At, sizeof At, " shown as %.3f s", AGot.Time);
    if (R.Bars > 0) return "picture " + std::to_string(LayoutNumberOf(AGot.Picture, R.W, R.H, R.Bars)) + At;
    if (Whole.empty()) return std::string("a picture") + At;
    size_t Best = 0;
    double BestQuality = -1;
    for (size_t I = 0; I < Whole.size(); ++I)
      if (const double Q = LayoutPSNR(AGot, Whole[I], R.W, R.H); Q > BestQuality) {
        BestQuality = Q;
        Best = I;
      }
    char Text[96];
    std::snprintf(Text, sizeof Text, "picture %zu (%.2f s, %.1f dB)", Best, Source.Times[Best], BestQuality);
    return Text + std::string(At);
  }
  static std::string WantedName(const TLayoutWant& AWant) {
    char Text[96];
    std::snprintf(Text, sizeof Text, "picture %zu (%.2f s)", AWant.Number >= 0 ? size_t(AWant.Number) : AWant.Index,
                  AWant.Time);
    return Text;
  }
  double Quality(const TLayoutShot& AGot, const TLayoutWant& AWant) const {
    return LayoutPSNR(AGot, AWant.Picture, GetParam().W, GetParam().H);
  }
  void ExpectPicture(const TLayoutWant& AWant, const TLayoutShot& AGot, const char* AWhat) const {
    ASSERT_EQ(AWant.Picture.size(), GetParam().PictureBytes()) << "ffmpeg gave no picture " << AWant.Index;
    ASSERT_EQ(AGot.Picture.size(), AWant.Picture.size()) << AWhat << ": no picture was read";
    EXPECT_GE(Quality(AGot, AWant), LayoutLeastPSNR)
        << AWhat << ": " << WantedName(AWant) << " wanted, " << Describe(AGot) << " shown";
  }
  // The picture on screen as read by the hook: none when one was shown after the last one
  // read.
  TLayoutShot OnScreen() {
    std::lock_guard<std::mutex> G(Lock);
    return LastSeq == Shown.size() ? Last : TLayoutShot();
  }
  // The picture a seek asked after ASince pictures had been shown ended with; when it
  // showed none, the one that stayed on screen.
  TLayoutShot SeekShown(size_t ASince) {
    {
      std::lock_guard<std::mutex> G(Lock);
      if (SeekShotSeq > ASince) return SeekShot;
      if (Shown.size() != ASince) return {};
    }
    return OnScreen();
  }
  size_t ShownCount() {
    std::lock_guard<std::mutex> G(Lock);
    return Shown.size();
  }
  // Before a file is opened again.
  void ForgetShown() {
    std::lock_guard<std::mutex> G(Lock);
    Shown.clear();
    First = Last = SeekShot = TLayoutShot();
    LastSeq = SeekShotSeq = 0;
  }
  void Note(const char* AWhat, double AAt, const TLayoutWant& AWant, const TLayoutShot& AGot, double ATime,
            long long ARead, long long ALimit, double ATook) const {
    std::printf("[ note ] %s, %s %.2f s: %s (%s wanted, %.1f dB), time %.2f s, %.2f MiB read (limit %.2f MiB), "
                "%.2f s\n",
                GetParam().Name, AWhat, AAt, Describe(AGot).c_str(), WantedName(AWant).c_str(), Quality(AGot, AWant),
                ATime, ARead / 1048576.0, ALimit / 1048576.0, ATook);
  }

  // Paused, the time stands at the target; or at the picture's own time when the target
  // lies within that picture's span at the stream's rate (a slideshow's picture lasts 5 s),
  // as in any video, where the time is the shown picture's.
  void ExpectTimeStands(double ATime, const TLayoutWant& AWant) {
    const double Span = Source.FrameDuration;
    if (AWant.At - AWant.Time < Span - LayoutTimeNear && std::fabs(ATime - AWant.Time) <= LayoutTimeNear) return;
    EXPECT_NEAR(ATime, AWant.At, LayoutTimeNear) << "neither at the target nor at the picture shown ("
                                                 << AWant.Time << " s, one picture lasting " << Span << " s)";
  }
  void OpenPaused() {
    ASSERT_TRUE(Player->Open(File, 0, true)) << Player->LastErrMsg();
    ASSERT_TRUE(PumpUntil([&] { return Has(psPause); }, 20));
    // The opening's reading ahead ends unseen: a wait, so a seek's count holds none of it.
    PumpFor(1);
  }
  // Seeks to AWant.At and checks the picture the seek shows, where it stands (paused: its
  // time then; playing: its time as the seek ends) and, paused, what it read, the second
  // after it (what the paused player reads ahead from there) counted too. Playing, what is
  // read is only noted: play reads ahead meanwhile, as far as the queues take.
  void SeekChecked(const TLayoutWant& AWant, bool APaused) {
    const char* How = APaused ? "paused seek to" : "playing seek to";
    SCOPED_TRACE(std::string(How) + " " + std::to_string(AWant.At) + " s");
    const size_t Since = ShownCount();
    const long long Before = vantrel::test::ProcessBytesRead();
    const auto Asked = std::chrono::steady_clock::now();
    Player->Seek(std::llround(AWant.At * 1e6), {}, false);
    const bool Ended = PumpUntil([&] { return !Player->Seeking(); }, LayoutSeekLimit);
    const double Took = std::chrono::duration<double>(std::chrono::steady_clock::now() - Asked).count();
    const TLayoutShot Got = SeekShown(Since);
    // The position follows the picture shown. Playing, it runs on from the target from the
    // moment the seek is carried out: the sound from there plays while the pictures are
    // decoded (a second and more under the thread checker on a busy machine), so it may lie
    // as far past the target as the time since the seek was asked.
    const auto Elapsed = [&] {
      return std::chrono::duration<double>(std::chrono::steady_clock::now() - Asked).count();
    };
    double Latest = AWant.At + 0.6;
    double EndTime = 0;
    PumpUntil([&] {
      if (!APaused) Latest = AWant.At + 0.6 + Elapsed();
      EndTime = Player->CurrentPTS() / 1e6;
      return EndTime >= AWant.Time - LayoutTimeNear && EndTime <= Latest;
    }, 5);
    // The second after the seek is part of what is counted.
    PumpFor(1);
    const long long Read = vantrel::test::ProcessBytesRead() - Before;
    const double Time = APaused ? Player->CurrentPTS() / 1e6 : EndTime;
    Note(How, AWant.At, AWant, Got, Time, Read, AWant.Limit, Took);
    EXPECT_TRUE(Ended) << "the seek showed nothing within " << LayoutSeekLimit << " s";
    ExpectPicture(AWant, Got, How);
    if (APaused) {
      ExpectTimeStands(Time, AWant);
    } else {
      // Playing, the time is the picture's or runs on from the target.
      EXPECT_GE(Time, AWant.Time - LayoutTimeNear);
      EXPECT_LE(Time, Latest);
    }
    if (APaused) {
      EXPECT_LE(Read, AWant.Limit);
    }
  }
  // Plays on for two seconds from where the player stands, pauses, and checks that the
  // time ran on, the pause kept it there, and the picture on screen is the one at that time.
  // The time is the shown picture's while the next picture waits for its time: over a still
  // it stands at the still's picture (or at where the player stood) until the next one
  // shows; past the last picture it runs on with the sound.
  void PlayOnChecked() {
    Reading = TLayoutRead::Sampled;
    if (Player->Paused()) Player->Resume();
    const double From = Player->CurrentPTS() / 1e6;
    // The span played is what the time is checked over.
    PumpFor(2);
    const double Playing = Player->CurrentPTS() / 1e6;
    Player->Pause();
    // The pause must not move the time afterwards: nothing to wait for but time.
    PumpFor(0.5);
    const double Time = Player->CurrentPTS() / 1e6;
    const TLayoutWant Want = WantAt(Time);
    // Where the pictures lagged behind the clock, the ones up to the position still come.
    PumpUntil([&] { return Quality(OnScreen(), Want) >= LayoutLeastPSNR; }, LayoutCatchUpLimit);
    const TLayoutShot Got = OnScreen();
    std::printf("[ note ] %s, played on from %.2f s: %.2f s playing, %.2f s paused, %s (%s wanted, %.1f dB)\n",
                GetParam().Name, From, Playing, Time, Describe(Got).c_str(), WantedName(Want).c_str(),
                Quality(Got, Want));
    const bool PicturesGoOn = Source.Times.back() > From + 2;
    const double Due = Source.Times[vantrel::test::LayoutPictureAt(Source, From + 2)];
    // Read over a still, From may lag behind the sound until the still's next picture.
    const auto Next = std::upper_bound(Source.Times.begin(), Source.Times.end(), From);
    const double Lagging = Next == Source.Times.end() ? From : std::max(From, *Next);
    // Within a second of the pictures due (a loaded machine's refreshes come late).
    EXPECT_GE(Playing, PicturesGoOn ? std::max(From - 0.05, Due - 1) : From + 1) << "the time does not run on";
    EXPECT_LE(Playing, Lagging + 3) << "the time ran ahead";
    // The pause comes at once: the time stays where it ran to.
    EXPECT_NEAR(Time, Playing, 0.25) << "the pause moved the time";
    ExpectPicture(Want, Got, "played on");
  }

  std::string File;
  // Each picture decoded takes this much longer (a busy machine), from when it is set.
  std::atomic<int> DecodeDelayMs{0};
  vantrel::test::TLayoutSource Source;
  std::vector<TLayoutPicture> Whole;  // every picture of a small source
  std::atomic<TLayoutRead> Reading{TLayoutRead::Whole};
  std::mutex Lock;
  // Guarded by Lock: every picture shown (its time as the player has it, and its number),
  // the first and the last read and the last shown while a seek was under way, and
  // how many had been shown with each of those two.
  std::vector<std::pair<double, int>> Shown;
  TLayoutShot First, Last, SeekShot;
  size_t LastSeq = 0, SeekShotSeq = 0;
};

}  // namespace

TEST_P(PlayerLayouts, PausedSeeksShowThePictureAtTheirTargets) {
  std::vector<TLayoutWant> Wants;
  for (const double Target : GetParam().Targets) Wants.push_back(WantAt(Target));
  OpenPaused();
  for (const TLayoutWant& W : Wants) SeekChecked(W, true);
  PlayOnChecked();
}

TEST_P(PlayerLayouts, PlayingSeeksShowThePictureAtTheirTargets) {
  std::vector<TLayoutWant> Wants;
  for (const double Target : GetParam().Targets) Wants.push_back(WantAt(Target));
  Reading = TLayoutRead::Number;
  ASSERT_TRUE(Player->Open(File, 0, false)) << Player->LastErrMsg();
  ASSERT_TRUE(PumpUntil([&] { return Player->CurrentPTS() >= 0; }, 20));
  // Played a moment before the seeks, as a user does (over a still the time stands).
  PumpFor(1);
  for (const TLayoutWant& W : Wants) {
    // From the last seek on, every picture is read (every few pixels): the one on screen
    // after playing on may be any of them.
    if (&W == &Wants.back()) Reading = TLayoutRead::Sampled;
    SeekChecked(W, false);
  }
  PlayOnChecked();
}

// Opened at a start time (as "Play trimmed part" opens the part), paused: the first
// picture shown is the one at the start time, and the time stands there; the picture that
// stays (an opening shows its first pictures before it pauses) is the one at that time.
TEST_P(PlayerLayouts, AnOpeningAtAStartTimeShowsThePictureThere) {
  for (const double Start : GetParam().Starts) {
    SCOPED_TRACE("opened at " + std::to_string(Start) + " s");
    const TLayoutWant Want = WantAt(Start);
    ForgetShown();
    States.clear();
    const long long Before = vantrel::test::ProcessBytesRead();
    const auto Asked = std::chrono::steady_clock::now();
    Player->start_time = std::llround(Start * 1e6);
    ASSERT_TRUE(Player->Open(File, 0, true)) << Player->LastErrMsg();
    const bool Showed = PumpUntil([&] {
      std::lock_guard<std::mutex> G(Lock);
      return !First.Picture.empty();
    }, LayoutSeekLimit);
    const double Took = std::chrono::duration<double>(std::chrono::steady_clock::now() - Asked).count();
    EXPECT_TRUE(PumpUntil([&] { return Has(psPause); }, 20)) << "the opening never paused";
    // The second after the opening is part of what is counted.
    PumpFor(1);
    const long long Read = vantrel::test::ProcessBytesRead() - Before;
    const double Time = Player->CurrentPTS() / 1e6;
    TLayoutShot FirstShown;
    {
      std::lock_guard<std::mutex> G(Lock);
      FirstShown = First;
    }
    Note("opened at", Start, Want, FirstShown, Time, Read, LayoutProbeBytes + Want.Limit, Took);
    EXPECT_TRUE(Showed) << "the opening showed nothing within " << LayoutSeekLimit << " s";
    ExpectPicture(Want, FirstShown, "the first picture shown");
    ExpectTimeStands(Time, Want);
    EXPECT_LE(Read, LayoutProbeBytes + Want.Limit);
    const TLayoutShot Stays = OnScreen();
    Player->Stop(true);
    ExpectPicture(WantAt(Time), Stays, "the picture that stays");
  }
}

// On a machine too busy to decode the pictures at their rate, the pictures lag behind the
// sound's clock; a pause comes before the picture at its position was decoded. That picture
// is decoded still, and it is the one that stays on screen.
TEST_P(PlayerLayouts, PausedOnABusyMachineThePictureAtThePositionShows) {
  vantrel::media::detail::SetPlayerPictureWork(*Player, [this](const TVideoState&) {
    if (const int Ms = DecodeDelayMs.load()) std::this_thread::sleep_for(std::chrono::milliseconds(Ms));
  });
  OpenPaused();
  // The seek's own picture and bytes are the other tests' concern: here it is where play starts.
  Player->Seek(std::llround(GetParam().Starts.front() * 1e6), {}, false);
  ASSERT_TRUE(PumpUntil([&] { return !Player->Seeking(); }, LayoutSeekLimit)) << "the seek showed nothing";
  // Each picture takes three times the 40 ms of a picture at 25 a second to come.
  DecodeDelayMs = 80;
  PlayOnChecked();
}

INSTANTIATE_TEST_SUITE_P(Layouts, PlayerLayouts, testing::ValuesIn(LayoutRows),
                         [](const testing::TestParamInfo<TLayoutRow>& I) { return std::string(I.param.Name); });

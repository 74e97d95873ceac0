// Every layout of pictures and sound of LayoutAxes.h's covering subset converted as a part
// to H.264/AAC in MP4, as the job's "MP4 H.264/AAC" writes it. The part starts inside the
// layout's longest still or gap (a slide, a pause of the pictures) and ends a second
// after the picture that ends it, half a picture past an ordinary picture; on pictures
// without a pause, from half a picture past an ordinary picture for about a second and a
// half; a cover from a quarter to three quarters of its sound. In the output:
//   - it opens with the picture on screen at the part's start (the last one at or before
//     it), at the output's start, and ends with the one on screen at the part's end;
//   - every picture of the source in between comes, in order, within one output frame of
//     its time, each output frame showing a picture due then (the one before a pause held
//     over it); only a picture shorter than an output frame may fall between two frames;
//   - every beep of the source's span comes within 40 ms of its picture;
//   - the output lasts as the part, or to the end of the frame that shows its last picture.
// The expected pictures are ffprobe's times and ffmpeg's decoding of the whole source, the
// beeps ffmpeg's silence detector's hearing of the source and of the output.
//
// The covering subset runs in `make test` (label layout-parts); VANTREL_LAYOUT_TABLE=whole
// runs every case of the axes: build/dev/bin/test_layout_parts --gtest_filter='Whole/*'.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "tests/media/TaskTestEngine.h"
#include "tests/support/HeardBeeps.h"
#include "tests/support/LayoutAxes.h"
#include "tests/support/LayoutExpectations.h"
#include "tests/support/LayoutSources.h"
#include "tests/support/TranscodeProbe.h"
#include "tests/support/Watchdog.h"

using namespace vantrel::media;
using vantrel::test::TLayoutCase;
using vantrel::test::TNumberedPicture;

namespace {

// The output's frame: "MP4 H.264/AAC" writes 25 pictures a second.
constexpr double LpFrame = 1.0 / 25;
// A rounding of the containers' clocks (a millisecond in Matroska), and of the output's.
constexpr double LpClockSlack = 2e-3;
// A beep within this of its picture.
constexpr double LpBeepNear = 0.04;
// A beep the detector can tell: after 0.1 s of silence in the part, begun before its end.
constexpr double LpBeepMargin = 0.1;

std::vector<TLayoutCase> LpCases(bool AWhole) {
  const char* Asked = std::getenv("VANTREL_LAYOUT_TABLE");
  if (AWhole) return Asked && std::string(Asked) == "whole" ? vantrel::test::AllLayoutCases() : std::vector<TLayoutCase>();
  return vantrel::test::CoveringLayoutCases();
}

// The part of a layout, seconds from the file's start.
struct TLpSpan {
  double Start, End;
};

// Half-way between the picture at or after ATime and the next; ALimit when there is no next.
double LpHalfPastFrom(const std::vector<double>& ATimes, double ATime, double ALimit) {
  const auto At = std::lower_bound(ATimes.begin(), ATimes.end(), ATime);
  if (At == ATimes.end() || At + 1 == ATimes.end()) return ALimit;
  return (*At + *(At + 1)) / 2;
}

TLpSpan LpSpanOf(const vantrel::test::TLayoutExpect& AExpect) {
  const std::vector<double>& T = AExpect.Times;
  if (T.size() < 2) return {AExpect.End / 4, AExpect.End * 3 / 4};  // a cover
  size_t Longest = 0;
  for (size_t I = 0; I + 1 < T.size(); ++I)
    if (T[I + 1] - T[I] > T[Longest + 1] - T[Longest]) Longest = I;
  const double Step = T[Longest + 1] - T[Longest];
  if (Step >= 0.5) {
    // From inside the pause to a second after the picture that ends it (or to half-way to
    // the end when nothing follows within the second).
    const double Resume = T[Longest + 1];
    return {T[Longest] + Step / 2,
            LpHalfPastFrom(T, Resume + 1, std::min(Resume + 1 + LpFrame / 2, (Resume + AExpect.End) / 2))};
  }
  // Half a picture past an ordinary picture two fifths in, for about a second and a half,
  // ending half a picture past one of the pictures.
  const double Start = LpHalfPastFrom(T, T[T.size() * 2 / 5], T.back());
  return {Start, LpHalfPastFrom(T, std::min(Start + 1.5, T[T.size() - 3]), T.back())};
}

std::string LpListed(const std::vector<TNumberedPicture>& APictures, size_t AAt) {
  std::string S;
  const size_t From = AAt > 3 ? AAt - 3 : 0;
  char Text[40];
  for (size_t I = From; I < APictures.size() && I < From + 7; ++I) {
    std::snprintf(Text, sizeof Text, " %d@%.3f", APictures[I].Number, APictures[I].Time);
    S += Text;
  }
  return S;
}

class LayoutPartConversion : public vantrel::test::TTaskTest, public testing::WithParamInterface<TLayoutCase> {};

}  // namespace

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(LayoutPartConversion);

TEST_P(LayoutPartConversion, KeepsEveryPictureOfThePartAtItsTimeWithItsBeeps) {
  const std::string Name = vantrel::test::LayoutCaseName(GetParam());
  const std::string Source = vantrel::test::LayoutCaseSource(GetParam());
  ASSERT_FALSE(Source.empty()) << "ffmpeg made no source";
  const vantrel::test::TLayoutExpect Expect = vantrel::test::LayoutExpectOf(Source);
  ASSERT_FALSE(Expect.Times.empty()) << "ffprobe and ffmpeg found no pictures, or disagree on them, in " << Source;
  const TLpSpan Span = LpSpanOf(Expect);
  const double Length = Span.End - Span.Start;

  TInputOptions I;
  I.TimeStart = std::llround(Span.Start * 1e6);
  ASSERT_TRUE(T->OpenInput(Source, &I)) << T->LastErrMsg();
  TOutputOptions O = Mp4H264AacOptions();
  O.TimeLength = std::llround(Length * 1e6);
  const std::string Out = Dir.File("part.mp4");
  ASSERT_TRUE(T->OpenOutput(Out, &O)) << T->LastErrMsg();
  {
    // A part of a few seconds of small pictures converts in a second or two; one that runs
    // on is stopped.
    vantrel::test::TWatchdog Watch("the conversion of " + Name, std::chrono::seconds(120), [this] { T->Stop(false); });
    T->StartConvert(false);
  }
  ASSERT_TRUE(T->Finished()) << T->FatalMessage();

  // The source's pictures of the part: the one on screen at its start, then each one
  // after it before its end, with its time in the output (its time from the part's start).
  std::vector<TNumberedPicture> Want;
  std::vector<double> Lasts;  // how long each shows in the part
  for (size_t K = 0; K < Expect.Times.size() && Expect.Times[K] < Span.End; ++K) {
    if (Expect.Times[K] <= Span.Start) Want.clear(), Lasts.clear();
    Want.push_back({std::max(0.0, Expect.Times[K] - Span.Start), Expect.Numbers[K]});
    Lasts.push_back((K + 1 < Expect.Times.size() ? std::min(Expect.Times[K + 1], Span.End) : Span.End) -
                    std::max(Expect.Times[K], Span.Start));
  }
  std::map<int, size_t> WantIndex;
  for (size_t K = 0; K < Want.size(); ++K) WantIndex.emplace(Want[K].Number, K);
  const std::vector<TNumberedPicture> Got = vantrel::test::TranscodeNumberedPictures(Out, vantrel::test::LayoutBars);
  const double OutLength = std::strtod(vantrel::test::FFProbeEntries(Out, "format=duration").c_str(), nullptr);
  std::printf("[ note ] %s: part %.3f-%.3f s, %zu source pictures (%d to %d), output %zu pictures (%d to %d), "
              "%.3f s long\n",
              Name.c_str(), Span.Start, Span.End, Want.size(), Want.front().Number, Want.back().Number, Got.size(),
              Got.empty() ? -1 : Got.front().Number, Got.empty() ? -1 : Got.back().Number, OutLength);
  ASSERT_FALSE(Got.empty()) << "the output holds no picture";

  // Every output frame shows a picture of the part due at its time, in order, at 25 a
  // second from the output's start.
  EXPECT_NEAR(Got.front().Time, 0, LpClockSlack) << "the output's first picture";
  std::vector<double> FirstShown(Want.size(), -1);
  size_t Was = 0;
  for (size_t K = 0; K < Got.size(); ++K) {
    if (K > 0) {
      ASSERT_NEAR(Got[K].Time - Got[K - 1].Time, LpFrame, LpClockSlack) << "output pictures" << LpListed(Got, K);
    }
    const auto Found = WantIndex.find(Got[K].Number);
    ASSERT_NE(Found, WantIndex.end()) << "output picture " << K << " at " << Got[K].Time << " s shows "
                                      << Got[K].Number << ", no picture of the part:" << LpListed(Got, K);
    const size_t W = Found->second;
    ASSERT_GE(W, Was) << "output picture " << K << " goes back:" << LpListed(Got, K);
    Was = W;
    if (FirstShown[W] < 0) FirstShown[W] = Got[K].Time;
    // Due from its time until the next one's, within a frame either side.
    EXPECT_LE(Want[W].Time, Got[K].Time + LpFrame + LpClockSlack)
        << "output picture " << K << " shows " << Got[K].Number << " early:" << LpListed(Got, K);
    if (W + 1 < Want.size()) {
      EXPECT_GE(Want[W + 1].Time, Got[K].Time - LpFrame - LpClockSlack)
          << "output picture " << K << " still shows " << Got[K].Number << " where " << Want[W + 1].Number
          << " is due:" << LpListed(Got, K);
    }
  }
  EXPECT_EQ(Got.front().Number, Want.front().Number) << "the picture on screen at the part's start opens it";
  EXPECT_EQ(Got.back().Number, Want.back().Number) << "the picture on screen at the part's end ends it";
  for (size_t W = 0; W < Want.size(); ++W) {
    if (FirstShown[W] < 0) {
      // Only a picture shorter than an output frame may fall between two of its frames.
      EXPECT_LT(Lasts[W], LpFrame - LpClockSlack)
          << "source picture " << Want[W].Number << " (due at " << Want[W].Time << " s, " << Lasts[W]
          << " s long) is lost";
    } else {
      EXPECT_NEAR(FirstShown[W], Want[W].Time, LpFrame + LpClockSlack)
          << "source picture " << Want[W].Number << " comes at " << FirstShown[W] << " s";
    }
  }
  // As long as the part, or to the end of the frame that shows its last picture where that
  // comes after (a picture shows at the frame at or after its time, for a frame at least).
  const double LastEnd = FirstShown.back() + LpFrame;
  EXPECT_NEAR(OutLength, std::max(Length, LastEnd), LpFrame / 2 + LpClockSlack) << "the output's length";
  EXPECT_LE(LastEnd, Length + 2 * LpFrame + LpClockSlack) << "the last picture's frame ends after the part";

  // Each beep of the part, where the output puts the source's clock: the first picture
  // after the start tells where it puts the start (a part may open up to a frame early).
  if (GetParam().Sound == vantrel::test::TLayoutSound::None) return;
  double Origin = 0;
  if (Want.size() > 1 && FirstShown[1] >= 0) Origin = FirstShown[1] - Want[1].Time;
  const std::vector<double> SourceBeeps = vantrel::test::HeardBeeps(Source, true), Beeps = vantrel::test::HeardBeeps(Out);
  ASSERT_FALSE(SourceBeeps.empty()) << "no beep heard in the source";
  size_t Heard = 0;
  for (const double B : SourceBeeps) {
    if (B < Span.Start + LpBeepMargin || B > Span.End - LpBeepMargin) continue;
    ++Heard;
    const double Due = Origin + B - Span.Start;
    const auto Near = std::min_element(Beeps.begin(), Beeps.end(), [&](double X, double Y) {
      return std::fabs(X - Due) < std::fabs(Y - Due);
    });
    ASSERT_NE(Near, Beeps.end()) << "the output has no beep";
    EXPECT_NEAR(*Near, Due, LpBeepNear) << "the beep at " << B << " s of the source";
  }
  EXPECT_GT(Heard, 0u) << "the part holds no beep of the source";
}

INSTANTIATE_TEST_SUITE_P(Covering, LayoutPartConversion, testing::ValuesIn(LpCases(false)),
                         [](const testing::TestParamInfo<TLayoutCase>& I) {
                           return vantrel::test::LayoutCaseName(I.param);
                         });
// Layouts users met whose conversion went wrong, outside the covering subset: pictures an
// encoder wrote after all their sound, whose part's sound lies before the pictures it
// starts with; a copied program stream whose first pictures after a gap lie beside the
// ones before it.
INSTANTIATE_TEST_SUITE_P(Seen, LayoutPartConversion,
                         testing::Values(TLayoutCase{vantrel::test::TLayoutPictures::BFramesStill,
                                                     vantrel::test::TLayoutContainer::MpegTs,
                                                     vantrel::test::TLayoutSound::Ac3,
                                                     vantrel::test::TLayoutWriting::AfterSound},
                                         TLayoutCase{vantrel::test::TLayoutPictures::Gap20,
                                                     vantrel::test::TLayoutContainer::MpegPs,
                                                     vantrel::test::TLayoutSound::Mp2,
                                                     vantrel::test::TLayoutWriting::Copied}),
                         [](const testing::TestParamInfo<TLayoutCase>& I) {
                           return vantrel::test::LayoutCaseName(I.param);
                         });
INSTANTIATE_TEST_SUITE_P(Whole, LayoutPartConversion, testing::ValuesIn(LpCases(true)),
                         [](const testing::TestParamInfo<TLayoutCase>& I) {
                           return vantrel::test::LayoutCaseName(I.param);
                         });

// Whether an output's numbered pictures are those of a span of its source at their times.
#include "tests/support/PicturesAtTheirTimes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

namespace vantrel::test {

namespace {

// A rounding of the containers' clocks (a millisecond in Matroska).
constexpr double ClockSlack = 1.5e-3;

std::string Around(const std::vector<TNumberedPicture>& APictures, size_t AAt) {
  std::ostringstream S;
  const size_t From = AAt > 2 ? AAt - 2 : 0;
  for (size_t I = From; I < APictures.size() && I < From + 5; ++I)
    S << " " << APictures[I].Number << "@" << APictures[I].Time;
  return S.str();
}

}  // namespace

void ExpectPicturesAtTheirTimes(const std::vector<TNumberedPicture>& AWant, const std::vector<TNumberedPicture>& AGot,
                                double AStart, double AEnd, double AFrameTime, bool AConstantRate) {
  ASSERT_FALSE(AWant.empty());
  ASSERT_FALSE(AGot.empty()) << "the output has no pictures";
  if (AConstantRate) {
    for (size_t K = 1; K < AGot.size(); ++K)
      ASSERT_NEAR(AGot[K].Time - AGot[K - 1].Time, AFrameTime, ClockSlack) << "output pictures" << Around(AGot, K);
  }
  size_t K = 0;
  for (size_t W = 0; W < AWant.size(); ++W) {
    // The pictures before it show the one before it, held.
    for (; K < AGot.size() && AGot[K].Number != AWant[W].Number; ++K)
      ASSERT_TRUE(W > 0 && AGot[K].Number == AWant[W - 1].Number)
          << "output picture " << K << " at " << AGot[K].Time << " s shows " << AGot[K].Number << " where "
          << AWant[W].Number << " (source " << AWant[W].Time << " s) was due:" << Around(AGot, K);
    ASSERT_LT(K, AGot.size()) << "source picture " << AWant[W].Number << " at " << AWant[W].Time
                              << " s is missing; the output ends with" << Around(AGot, AGot.size() - 1);
    if (W > 0) {
      ASSERT_NEAR(AGot[K].Time, AWant[W].Time - AStart, AFrameTime + ClockSlack)
          << "source picture " << AWant[W].Number << " at " << AWant[W].Time << " s comes at" << Around(AGot, K);
    }
  }
  for (; K < AGot.size(); ++K)
    ASSERT_EQ(AGot[K].Number, AWant.back().Number) << "after the span's last picture, at " << AGot[K].Time << " s";
  // A part may begin up to a frame before its start: where the picture on screen at the
  // start began less than a frame before it, the part keeps that picture's own start, so
  // an ordinary video's pictures fall on the output's frames as they did.
  EXPECT_NEAR(AGot.back().Time + AFrameTime, AEnd - AStart, (AStart > 0 ? 2 : 1) * AFrameTime + ClockSlack)
      << "the output's length";
}

}  // namespace vantrel::test

// Pop-up placement against a work area: the own side while it fits, the other side when
// only that fits, a shift back onto the work area when neither does.
#include <gtest/gtest.h>

#include "platform/win/PopupPlace.h"

using vantrel::win::KeepInside;
using vantrel::win::PlacePopup;

namespace {

TEST(PopupPlace, OpensOnItsSideFlipsOrShiftsToStayInTheWorkArea) {
  const RECT Work{0, 0, 1024, 600};
  const RECT Field{100, 300, 320, 322};  // 22 high, 300 from the top
  struct Case {
    const char* Name;
    SIZE Size;
    RECT Anchor;
    int Left;
    bool Above;
    POINT Expected;
  };
  const Case Cases[] = {
      {"above, fits", {500, 250}, Field, 100, true, {100, 50}},
      {"above, touches the top", {500, 300}, Field, 100, true, {100, 0}},
      {"above, no room: below", {500, 270}, {100, 250, 320, 272}, 100, true, {100, 272}},
      {"above, room on neither side: shifted down", {500, 473}, Field, 100, true, {100, 0}},
      {"below, fits", {200, 250}, Field, 100, false, {100, 322}},
      {"below, touches the bottom", {200, 278}, Field, 100, false, {100, 322}},
      {"below, no room: above", {200, 290}, Field, 100, false, {100, 10}},
      {"below, room on neither side: shifted up", {200, 473}, Field, 100, false, {100, 127}},
      {"past the right edge: shifted left", {500, 100}, {900, 300, 1000, 322}, 900, false, {524, 322}},
      {"past the left edge: shifted right", {300, 100}, {0, 300, 40, 322}, -130, true, {0, 200}},
      {"larger than the work area: its top-left", {1100, 700}, Field, 100, true, {0, 0}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(PlacePopup(C.Size, C.Anchor, C.Left, C.Above, Work), C.Expected);
  }
}

TEST(PopupPlace, WorkAreaNotAtTheOriginIsKept) {
  // A panel above and one on the left: the work area starts at (60, 30).
  const RECT Work{60, 30, 1024, 600};
  EXPECT_EQ(PlacePopup({300, 200}, {0, 100, 50, 120}, 0, true, Work), (POINT{60, 120}));
  EXPECT_EQ(KeepInside({10, 10, 110, 60}, Work), (POINT{60, 30}));
  EXPECT_EQ(KeepInside({1000, 580, 1100, 630}, Work), (POINT{924, 550}));
  EXPECT_EQ(KeepInside({200, 200, 300, 250}, Work), (POINT{200, 200}));
}

}  // namespace

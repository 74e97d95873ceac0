// Placing pop-ups against a work area.
#include "platform/win/PopupPlace.h"

#include <algorithm>

namespace vantrel::win {

namespace {

// Start moved as little as keeps [Start, Start + Length) inside [Low, High).
int KeepSpanInside(int Start, int Length, int Low, int High) {
  return std::max(Low, std::min(Start, High - Length));
}

}  // namespace

POINT PlacePopup(SIZE Size, const RECT& Anchor, int Left, bool Above, const RECT& Work) {
  const int Below = Anchor.Bottom, Over = Anchor.Top - Size.cy;
  const bool FitsBelow = Below + Size.cy <= Work.Bottom;
  const bool FitsAbove = Over >= Work.Top;
  // Flipped only when the other side has the room the own side lacks; else shifted.
  const bool Flip = Above ? !FitsAbove && FitsBelow : !FitsBelow && FitsAbove;
  const int Y = Above != Flip ? Over : Below;
  return {KeepSpanInside(Left, Size.cx, Work.Left, Work.Right), KeepSpanInside(Y, Size.cy, Work.Top, Work.Bottom)};
}

POINT KeepInside(const RECT& R, const RECT& Work) {
  return {KeepSpanInside(R.Left, R.Right - R.Left, Work.Left, Work.Right),
          KeepSpanInside(R.Top, R.Bottom - R.Top, Work.Top, Work.Bottom)};
}

}  // namespace vantrel::win

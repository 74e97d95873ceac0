// Where a pop-up window opens beside the control that opens it: on its own side when it
// fits there in the work area, else on the other side, else shifted into the work area.
#pragma once

#include "platform/win/WinTypes.h"

namespace vantrel::win {

// The top-left corner for a pop-up of Size opened at X = Left beside Anchor: below it, or
// above it when Above, as long as it fits there inside Work; else on the other side when
// that fits; else on its own side, shifted into Work. Horizontally it moves only as far as
// it must to stay inside Work. A pop-up larger than Work keeps Work's top-left.
POINT PlacePopup(SIZE Size, const RECT& Anchor, int Left, bool Above, const RECT& Work);

// R's top-left corner moved as little as keeps R inside Work (Work's top-left wins when R
// is larger).
POINT KeepInside(const RECT& R, const RECT& Work);

}  // namespace vantrel::win

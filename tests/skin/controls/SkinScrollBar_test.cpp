// The skinned scroll bar: clamping and the silent setters its hosts use, the thumb's
// layout, held buttons and pages on the virtual clock, dragging, keys and wheel, and the
// pixels of both looks.
#include <gtest/gtest.h>

#include "platform/win/Keyboard.h"
#include "platform/win/MessageQueue.h"
#include "skin/controls/SkinCtrls.h"
#include "tests/support/MarkedDc.h"
#include "tests/support/SkinFormFixture.h"

namespace sg = vantrel::skingen;
using vantrel::uitest::SkinFormFixture;

namespace {

class SkinScrollBarTest : public SkinFormFixture {
 protected:
  int Changes = 0;

  // Unskinned unless Skinned; 234 pixels wide leaves a 200-pixel track between the
  // plain 17-pixel buttons.
  TspSkinScrollBar* AddBar(bool Skinned, int W = 234, int H = 19) {
    auto* B = Create<TspSkinScrollBar>(Form.get());
    B->SetParent(Form.get());
    if (Skinned) B->SetSkinData(Skin);
    B->SetBounds(10, 10, W, H);
    B->OnChange = [this](TObject*) { ++Changes; };
    return B;
  }
  TPoint Screen(TControl* C, int X, int Y) { return C->ClientToScreen(Point(X, Y)); }
  // Moves the pointer to the point before pressing, so the bar sees a move and then a press. A
  // test that needs a press without a move has to call Session.Press itself.
  void Press(TControl* C, int X, int Y, int Button = vantrel::win::rbLeft) {
    const TPoint P = Screen(C, X, Y);
    Session.Move(P.X, P.Y);
    Session.Press(P.X, P.Y, Button);
    Session.PumpUntilIdle();
  }
  void MoveTo(TControl* C, int X, int Y) {
    const TPoint P = Screen(C, X, Y);
    Session.Move(P.X, P.Y);
    Session.PumpUntilIdle();
  }
  void Release(TControl* C, int X, int Y, int Button = vantrel::win::rbLeft) {
    const TPoint P = Screen(C, X, Y);
    Session.Release(P.X, P.Y, Button);
    Session.PumpUntilIdle();
  }
  static sg::Colour Piece(const char* Key, sg::Piece P = sg::Piece::Fill) {
    return sg::TestPieceColour(false, "hscrollbar", Key, P);
  }
  // Resolves system colour constants such as clBtnFace to plain RGB, the form in which pixels are
  // read back.
  static sg::Colour Sys(TColor C) { return static_cast<sg::Colour>(ColorToRGB(C)); }
};

TEST_F(SkinScrollBarTest, APageOfTenInAHundredGivesATwentyPixelThumbAtTheEnd) {
  auto* B = AddBar(false);
  // The highest position is 99 - 10 + 1 = 90, so the thumb touches the track's end at 217. Its
  // length is the page's share of the range: 10 of 100 values on 200 pixels gives 20.
  B->SetRange(0, 99, 90, 10);
  B->CalcRects();
  EXPECT_EQ(B->NewTrackArea.Left, 17);
  EXPECT_EQ(B->NewTrackArea.Right, 217);
  const TRect T = B->Buttons[TspSkinScrollBar::ThumbButton].R;
  EXPECT_EQ(T.Right - T.Left, 20);
  EXPECT_EQ(T.Right, 217);
  // 500 is cut to 90, which is already stored, so no change is told.
  B->SetPosition(500);
  EXPECT_EQ(B->Position(), 90);
  EXPECT_EQ(Changes, 0);
}

struct ClampCase {
  int Min, Max, Page, Write, Stored;
};

// The highest position is Max - Page + 1, or Max when the page is 0, and Min wins if that falls
// below it. For 100..110 a page of 5 gives 106, while a page of 20 would give 91 and so keeps 100.
TEST_F(SkinScrollBarTest, PositionStaysInsideTheRangeAndNeverBelowMin) {
  // A page larger than the range keeps Min (not Max - PageSize + 1 below it).
  for (const ClampCase& K : {ClampCase{0, 10, 20, 5, 0}, ClampCase{0, 99, 10, 95, 90}, ClampCase{0, 99, 0, 120, 99},
                             ClampCase{10, 50, 0, 3, 10}, ClampCase{100, 110, 5, 120, 106},
                             ClampCase{100, 110, 20, 105, 100}}) {
    SCOPED_TRACE(std::to_string(K.Min) + ".." + std::to_string(K.Max) + " page " + std::to_string(K.Page));
    auto* B = AddBar(false);
    // Starts each case at Min; the three ways of writing a position (SetPosition,
    // SimplySetPosition and SetRange) must then clamp to the same value.
    B->SetRange(K.Min, K.Max, K.Min, K.Page);
    B->SetPosition(K.Write);
    EXPECT_EQ(B->Position(), K.Stored);
    B->SimplySetPosition(K.Write);
    EXPECT_EQ(B->Position(), K.Stored);
    B->SetRange(K.Min, K.Max, K.Write, K.Page);
    EXPECT_EQ(B->Position(), K.Stored);
    delete B;
  }
}

TEST_F(SkinScrollBarTest, TheSilentSettersNeverTellOnChange) {
  auto* B = AddBar(false);
  B->SetRange(0, 50, 80, 0);
  EXPECT_EQ(B->Position(), 50);
  B->SimplySetPosition(20);
  EXPECT_EQ(B->Position(), 20);
  // From 20 the clamped value 50 is a real change and is told once. The same write again ends at
  // the stored 50, so the comparison counts after clamping, not on the raw 80.
  B->SetPosition(80);
  EXPECT_EQ(B->Position(), 50);
  EXPECT_EQ(Changes, 1);
  B->SetPosition(80);
  EXPECT_EQ(Changes, 1);
}

TEST_F(SkinScrollBarTest, MinAndMaxPullThePositionInSilently) {
  auto* B = AddBar(false);
  B->SetPosition(60);
  // Forgets the change told by SetPosition(60), so that the final count covers the range setters
  // alone.
  Changes = 0;
  B->SetMax(40);
  EXPECT_EQ(B->Position(), 40);
  // Min is now above Max (45 over 40), and the position follows Min.
  B->SetMin(45);
  EXPECT_EQ(B->Position(), 45);
  B->SetRange(100, 120, 115, 0);
  B->SetPageSize(5);
  // The page of 5 still fits at 115, since 115 + 5 - 1 = 119 is within 120. With Max at 110 the
  // limit becomes 110 - 5 + 1 = 106.
  B->SetMax(110);
  EXPECT_EQ(B->Position(), 106);
  EXPECT_EQ(Changes, 0);
}

TEST_F(SkinScrollBarTest, APageSizeIsTakenWhenItFitsAfterThePosition) {
  auto* B = AddBar(false);
  B->SetRange(100, 199, 150, 0);
  // A page fits if position + page - 1 does not pass Max: 150 + 50 - 1 = 199 is taken. A page of
  // 51 would reach 200, so it is refused and the old size stays, without moving the position.
  B->SetPageSize(50);
  EXPECT_EQ(B->PageSize(), 50);
  B->SetPageSize(51);
  EXPECT_EQ(B->PageSize(), 50);
  B->SetRange(0, 99, 0, 0);
  B->SetPageSize(100);
  EXPECT_EQ(B->PageSize(), 100);
}

TEST_F(SkinScrollBarTest, AHeldArrowStepsAtThePressAfter550MsThenEvery50) {
  auto* B = AddBar(false);
  ShowForm();
  Press(B, 226, 9);  // the up button at the right end
  EXPECT_EQ(B->Position(), 1);
  // One millisecond short of the first repeat. The steps come at 0, 550, 600, 650 and 700 ms,
  // which makes position 5 after the last Advance of this stretch.
  Session.Advance(549);
  EXPECT_EQ(B->Position(), 1);
  Session.Advance(1);
  EXPECT_EQ(B->Position(), 2);
  Session.Advance(49);
  EXPECT_EQ(B->Position(), 2);
  Session.Advance(1);
  EXPECT_EQ(B->Position(), 3);
  Session.Advance(100);
  EXPECT_EQ(B->Position(), 5);
  // Off the button the repeat pauses; back on it, it goes on.
  MoveTo(B, 100, 9);
  Session.Advance(200);
  EXPECT_EQ(B->Position(), 5);
  MoveTo(B, 226, 9);
  Session.Advance(50);
  EXPECT_EQ(B->Position(), 6);
  Release(B, 226, 9);
  Session.Advance(500);
  EXPECT_EQ(B->Position(), 6);
  // Six steps, each told once: one at the press, four repeats before the pause and one after it.
  EXPECT_EQ(Changes, 6);
}

TEST_F(SkinScrollBarTest, OnDownButtonClickReplacesTheStep) {
  auto* B = AddBar(false);
  B->SetPosition(50);
  Changes = 0;
  int Clicks = 0;
  B->OnDownButtonClick = [&](TObject*) { ++Clicks; };
  ShowForm();
  // x = 8 lies on the down button, which covers the first 17 pixels.
  Press(B, 8, 9);
  EXPECT_EQ(Clicks, 1);
  // Clicks come at the press and at 550, 600 and 650 ms, four in all. The handler takes the place
  // of the step, so the position stays at 50.
  Session.Advance(650);
  EXPECT_EQ(Clicks, 4);
  Release(B, 8, 9);
  EXPECT_EQ(B->Position(), 50);
  EXPECT_EQ(Changes, 0);
}

TEST_F(SkinScrollBarTest, PagingByAHeldPressStopsWhenTheThumbPassesThePointer) {
  auto* B = AddBar(false);
  B->SetLargeChange(10);
  int PageDowns = 0;
  B->OnPageDown = [&](TObject*) { ++PageDowns; };
  ShowForm();
  // Thumb 16 pixels on a 200-pixel track: position p puts its right edge at 33 + 1.84 p.
  Press(B, 120, 9);
  EXPECT_EQ(B->Position(), 10);
  EXPECT_EQ(PageDowns, 1);
  // Holds far longer than the paging needs. At position 40 the thumb's right edge is near 107,
  // still short of the pointer at 120; at 50 it is at 125, so the fifth page is the last.
  Session.Advance(2000);
  const TRect T = B->Buttons[TspSkinScrollBar::ThumbButton].R;
  EXPECT_GE(T.Right, 120);
  EXPECT_LT(T.Left, 120);
  EXPECT_EQ(B->Position(), 50);
  EXPECT_EQ(PageDowns, 5);
  Release(B, 120, 9);
}

// The pointer comes to rest over the bar, then jumps onto the track and presses there with
// no move between (a bar shown under a resting pointer, a tap on a touch screen).
TEST_F(SkinScrollBarTest, PagingFromAPressWithoutAMoveStopsAtThePressedPoint) {
  auto* B = AddBar(false);
  B->SetLargeChange(10);
  B->SetPosition(50);
  ShowForm();
  MoveTo(B, 200, 9);
  // Thumb 16 pixels: position p puts its left edge at 17 + Round(1.84 p); at 20 that is 54,
  // the first left edge at or before the press at 60.
  const TPoint P = Screen(B, 60, 9);
  // Goes to the session directly because the Press helper would move the pointer first. The last
  // move the bar saw was at x = 200, so the stop has to be judged by the pressed point.
  Session.Press(P.X, P.Y);
  Session.PumpUntilIdle();
  EXPECT_EQ(B->Position(), 40);
  Session.Advance(2000);
  EXPECT_EQ(B->Position(), 20);
  Release(B, 60, 9);
}

TEST_F(SkinScrollBarTest, DraggingTheThumbFollowsThePointerAndTellsTheLastChange) {
  auto* B = AddBar(false);
  int Last = 0;
  B->OnLastChange = [&](TObject*) { ++Last; };
  ShowForm();
  // Thumb 17..33: centre offsets 0..184 map onto 0..100.
  Press(B, 25, 9);
  // The thumb travels 200 - 16 = 184 pixels for 100 values, so 92 pixels from its centre at 25
  // means position 50.
  MoveTo(B, 25 + 92, 9);
  EXPECT_EQ(B->Position(), 50);
  // x = 400 is beyond the 234-pixel bar; the drag still follows and is held at the maximum.
  MoveTo(B, 400, 9);
  EXPECT_EQ(B->Position(), 100);
  EXPECT_EQ(Last, 0);
  Release(B, 400, 9);
  EXPECT_EQ(Last, 1);
  EXPECT_EQ(Changes, 2);
}

TEST_F(SkinScrollBarTest, ARightPressOnlyTellsOnMouseDown) {
  auto* B = AddBar(false);
  int Downs = 0;
  B->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, Integer, Integer) { ++Downs; };
  ShowForm();
  Press(B, 226, 9, vantrel::win::rbRight);
  Release(B, 226, 9, vantrel::win::rbRight);
  // Longer than the 550 ms before a first repeat, so a timer started by the right button would
  // show up as a step.
  Session.Advance(600);
  EXPECT_EQ(Downs, 1);
  EXPECT_EQ(B->Position(), 0);
}

TEST_F(SkinScrollBarTest, KeysAndWheelNeedCanFocused) {
  auto* B = AddBar(false);
  B->SetSmallChange(5);
  B->SetPosition(50);
  ShowForm();
  // Perform hands the messages straight to the bar without any focus, so it is the bar itself that
  // ignores them while CanFocused is off.
  B->Perform(WM_KEYDOWN, VK_RIGHT, 0);
  B->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
  EXPECT_EQ(B->Position(), 50);
  B->SetCanFocused(true);
  B->SetFocus();
  Session.PumpUntilIdle();
  Session.Key(VK_RIGHT);
  Session.Key(VK_DOWN);
  Session.PumpUntilIdle();
  EXPECT_EQ(B->Position(), 60);
  Session.Key(VK_UP);
  Session.PumpUntilIdle();
  EXPECT_EQ(B->Position(), 55);
  const TPoint P = Screen(B, 100, 9);
  // One wheel notch of 120 moves back by SmallChange, from 55 to 50; a notch of -120 moves forward
  // again.
  Session.Wheel(P.X, P.Y, 120);
  Session.PumpUntilIdle();
  EXPECT_EQ(B->Position(), 50);
  Session.Wheel(P.X, P.Y, -120);
  Session.PumpUntilIdle();
  EXPECT_EQ(B->Position(), 55);
}

TEST_F(SkinScrollBarTest, APressTakesTheFocusOnlyWhenFocusable) {
  auto* B = AddBar(false);
  auto* F = AddBar(false);
  F->SetTop(60);
  F->SetCanFocused(true);
  ShowForm();
  Press(B, 100, 9);
  Release(B, 100, 9);
  EXPECT_FALSE(B->Focused());
  Press(F, 100, 9);
  Release(F, 100, 9);
  EXPECT_TRUE(F->Focused());
  // x = 100 is on the track right of the thumb at 17..33, so the press also pages once, by the
  // default step of 1.
  EXPECT_EQ(F->Position(), 1);
}

TEST_F(SkinScrollBarTest, ThePlainBarDrawsButtonsAndThumbAndNoThumbWhenDisabled) {
  auto* B = AddBar(false);
  B->SetPosition(50);
  ShowForm();
  // Kept from before the bar is disabled: the same x is read at the end, where the missing thumb
  // leaves the track colour.
  const TRect T = B->Buttons[TspSkinScrollBar::ThumbButton].R;
  EXPECT_EQ(PixelAt(B, T.Left, 9), Sys(clBtnShadow));
  EXPECT_EQ(PixelAt(B, 1, 1), Sys(clBtnShadow));
  // The up button's arrow is black.
  bool Arrow = false;
  const TControlShot Shot = ShotOf(B);
  // The scan stays inside the up button (217..234) on its middle row, so the test does not depend
  // on the arrow's exact columns.
  for (int X = 218; X < 232; ++X) Arrow |= Shot.At(X, 9) == sg::Rgb(0, 0, 0);
  EXPECT_TRUE(Arrow);
  MoveTo(B, 226, 9);
  EXPECT_EQ(PixelAt(B, 226, 4), sg::Rgb(182, 189, 210));
  B->SetEnabled(false);
  Session.PumpUntilIdle();
  EXPECT_EQ(PixelAt(B, T.Left, 9), Sys(clBtnFace));
}

TEST_F(SkinScrollBarTest, TheSkinnedBarShowsItsPicturesByState) {
  auto* B = AddBar(true, 200, 16);
  B->SetPosition(50);
  ShowForm();
  // An index of -1 would mean that no skin description was found, and the pixel checks below would
  // say nothing.
  ASSERT_NE(B->FIndex, -1);
  const TRect T = B->Buttons[TspSkinScrollBar::ThumbButton].R;
  const TRect Up = B->Buttons[TspSkinScrollBar::UpButton].R;
  EXPECT_EQ(Up.Left, 184);
  // Normal buttons are the picture's ends.
  EXPECT_EQ(PixelAt(B, 192, 8), Piece("skinrect", sg::Piece::Ring));
  EXPECT_EQ(PixelAt(B, 8, 8), Piece("skinrect", sg::Piece::Ring));
  EXPECT_EQ(PixelAt(B, 40, 1), Piece("skinrect"));
  EXPECT_EQ(PixelAt(B, (T.Left + T.Right) / 2, 2), Piece("thumbrect"));
  MoveTo(B, 192, 8);
  EXPECT_EQ(PixelAt(B, 192, 8), Piece("activeupbuttonrect"));
  Press(B, 192, 8);
  EXPECT_EQ(PixelAt(B, 192, 8), Piece("downupbuttonrect"));
  Release(B, 192, 8);
  MoveTo(B, (T.Left + T.Right) / 2, 8);
  EXPECT_EQ(PixelAt(B, (T.Left + T.Right) / 2, 2), Piece("activethumbrect"));
  // Disabled, the bar drops its thumb, so the thumb's old place shows the track picture.
  B->SetEnabled(false);
  Session.PumpUntilIdle();
  EXPECT_EQ(PixelAt(B, (T.Left + T.Right) / 2, 2), Piece("skinrect"));
}

TEST_F(SkinScrollBarTest, BothSwitchesTheSkinNameAtRunTime) {
  auto* B = AddBar(true, 200, 16);
  B->SetBoth(true);
  EXPECT_EQ(B->SkinDataName(), "bothhscrollbar");
  EXPECT_NE(B->FIndex, -1);
  B->SetBoth(false);
  EXPECT_EQ(B->SkinDataName(), "hscrollbar");
  // Unskinned, a marker at the right end stays free.
  auto* P = AddBar(false);
  P->SetBothMarkerWidth(-3);
  EXPECT_EQ(P->BothMarkerWidth(), 0);
  // Sets the field directly, which leaves the skin name alone; the marker's width counts in the
  // layout only with this flag.
  P->FBoth = true;
  P->SetBothMarkerWidth(20);
  // The form is not shown here, so the test asks for the layout itself. The up button ends at 234
  // - 20 - 1 = 213: the marker's width and one more pixel stay free.
  P->CalcRects();
  EXPECT_EQ(P->Buttons[TspSkinScrollBar::UpButton].R.Right, 213);
}

// The background message paints the whole bar into the given context and, like every
// skinned control, answers 0.
TEST_F(SkinScrollBarTest, TheBackgroundMessagePaintsTheBarAndAnswersZero) {
  auto* B = AddBar(false);
  ShowForm();
  const vantrel::test::TMarkedDc Marked(B->Width(), B->Height());
  EXPECT_EQ(SendMessage(B->Handle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(Marked.Dc()), 0), 0);
  // x = 100 is bare track, because the thumb at position 0 covers 17..33; the point at 1, 1 is the
  // edge of the down button.
  EXPECT_EQ(GetPixel(Marked.Dc(), 100, 9), static_cast<COLORREF>(ColorToRGB(clBtnFace)));
  EXPECT_EQ(GetPixel(Marked.Dc(), 1, 1), static_cast<COLORREF>(ColorToRGB(clBtnShadow)));
}

}  // namespace

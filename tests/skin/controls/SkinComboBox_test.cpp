// The skinned combo box: where its list opens and how large, choosing by dragging, the
// auto-scroll above the list, keys, type-ahead and the edit style's completion, the fade
// of the list (also when the form goes during it), and the looks of the chosen item.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/display/HeadlessPng.h"
#include "platform/ui/Timers.h"
#include "platform/win/Focus.h"
#include "platform/win/Gdi.h"
#include "platform/win/Keyboard.h"
#include "platform/win/WindowDc.h"
#include "skin/controls/SkinBoxCtrls.h"
#include "skin/core/drawing/SPUtils.h"
#include "tests/support/MarkedDc.h"
#include "tests/support/SkinFormFixture.h"
#include "tests/support/UiLayoutKeys.h"

namespace sg = vantrel::skingen;
using vantrel::uitest::SkinFormFixture;

namespace {

// Records every event of a choice, Change included, in order.
class RecordingComboBox : public TspSkinComboBox {
 public:
  // The handlers capture this and write to the object's own log, so they stay valid exactly as
  // long as the combo does.
  explicit RecordingComboBox(TComponent* AOwner) : TspSkinComboBox(AOwner) {
    OnChange = [this](TObject*) { Events.push_back("OnChange"); };
    OnClick = [this](TObject*) { Events.push_back("OnClick"); };
    OnCloseUp = [this](TObject*) { Events.push_back("OnCloseUp"); };
  }
  std::vector<std::string> Events;
  // Overrides the virtual method without calling the inherited one, so "Change" in the log means
  // this method ran, while "OnChange" means the event handler ran. The two are separate entries,
  // and their order is part of what the tests check.
  void Change() override { Events.push_back("Change"); }
};

// Mouse helpers take client coordinates of a control and turn them into screen coordinates for the
// session. Each one pumps until idle, so the effects of the input can be checked right after the
// call.
class SkinComboBoxTest : public SkinFormFixture {
 protected:
  // The default of ten items is more than the eight rows a list shows, so most tests get a list
  // that has to scroll. The skin is handed over after the bounds are set, and a null Parent puts
  // the combo on the form itself.
  RecordingComboBox* AddCombo(bool Skinned, TWinControl* Parent = nullptr, int Items = 10) {
    auto* C = Create<RecordingComboBox>(Form.get());
    C->SetParent(Parent ? Parent : Form.get());
    C->SetBounds(20, 20, 150, 20);
    if (Skinned) C->SetSkinData(Skin);
    for (int I = 0; I < Items; ++I) C->Items()->Add("item " + std::to_string(I));
    return C;
  }
  TPoint Screen(TControl* C, int X, int Y) { return C->ClientToScreen(Point(X, Y)); }
  void MoveTo(TControl* C, int X, int Y) {
    const TPoint P = Screen(C, X, Y);
    Session.Move(P.X, P.Y);
    Session.PumpUntilIdle();
  }
  // Moves to the point before pressing, so the control has seen the pointer arrive. The screen
  // point is worked out again after the pump, in case handling the move shifted the control.
  void Press(TControl* C, int X, int Y) {
    MoveTo(C, X, Y);
    const TPoint P = Screen(C, X, Y);
    Session.Press(P.X, P.Y);
    Session.PumpUntilIdle();
  }
  // Unlike Press, this doesn't move the pointer first. A drag has to bring the pointer to its end
  // with MoveTo before it releases there.
  void Release(TControl* C, int X, int Y) {
    const TPoint P = Screen(C, X, Y);
    Session.Release(P.X, P.Y);
    Session.PumpUntilIdle();
  }
  void PressButton(TspSkinCustomComboBox* C) { Press(C, C->Button.R.Left + 5, C->Button.R.Top + 5); }
  // A point in the middle of row I of the open list.
  TPoint RowPoint(TspSkinCustomComboBox* C, int I) {
    // The point is relative to the inner ListBox, so it must be passed to MoveTo, Press or Release
    // together with that control and not with the popup or the combo. It is only useful for a row
    // that is scrolled into view.
    const TRect R = C->PopupList()->ItemRect(I);
    return Point(R.Left + 10, R.Top + RectHeight(R) / 2);
  }
  // System colours such as clWindow are symbolic values. They have to be resolved to RGB before
  // they can be compared with a pixel that was read back.
  static sg::Colour Sys(TColor C) { return static_cast<sg::Colour>(ColorToRGB(C)); }
  void Focus(TWinControl* C) {
    C->SetFocus();
    Session.PumpUntilIdle();
  }
};

TEST_F(SkinComboBoxTest, TheListIsAsWideAsTheComboAndOpensBelowIt) {
  auto* C = AddCombo(false, nullptr, 3);
  ShowForm();
  C->DropDown();
  Session.PumpUntilIdle();
  TspPopupListBox* L = C->PopupList();
  ASSERT_TRUE(C->IsPopupVisible());
  EXPECT_EQ(L->Width(), C->Width());
  EXPECT_EQ(L->Left(), Screen(C, 0, 0).X);
  // The client row at Height() is the first one under the control, so the list touches the combo's
  // bottom edge with no gap and no overlap.
  EXPECT_EQ(L->Top(), Screen(C, 0, C->Height()).Y);
  // Three items with eight rows allowed: three rows, no bar.
  EXPECT_EQ(L->Height(), L->CalcHeight(3));
  // The rows account for all of the height except 4 pixels, which CalcHeight adds in the unskinned
  // look.
  EXPECT_EQ(L->Height(), 3 * L->ListBox->ItemHeight() + 4);
  EXPECT_EQ(L->ScrollBar, nullptr);
  C->CloseUp(false);
  // Until a list width is set, the list takes the combo's width of 150. Once set, the value wins
  // over it at the next opening.
  C->SetListBoxWidth(260);
  C->DropDown();
  EXPECT_EQ(L->Width(), 260);
}

TEST_F(SkinComboBoxTest, NearTheBottomOfTheWorkAreaTheListOpensAbove) {
  const RECT Work = Session.Display().WorkArea();
  // The form covers just the last 60 pixels of the work area, so the space left under the combo is
  // far too small for eight rows and the list has to go to the other side.
  Form->SetBounds(10, Work.Bottom - 60, 400, 60);
  auto* C = AddCombo(false);
  ShowForm();
  C->DropDown();
  Session.PumpUntilIdle();
  TspPopupListBox* L = C->PopupList();
  // Flipping to the other side doesn't shorten the list: the ten items still give the full eight
  // rows.
  EXPECT_EQ(L->Height(), L->CalcHeight(8));
  // The list's bottom edge meets the combo's top edge, the mirror image of opening below.
  EXPECT_EQ(L->Top() + L->Height(), Screen(C, 0, 0).Y);
}

TEST_F(SkinComboBoxTest, TheListStaysOnASmallWorkAreaAndInsideItsRightEdge) {
  // A short screen: eight rows fit on neither side of the combo.
  Session.Display().SetWorkArea({0, 0, 1024, 200});
  // The combo starts at the form's left edge, near x = 900. A list 200 wide placed there would
  // reach about 1100, past the work area's right edge at 1024.
  Form->SetBounds(900, 40, 120, 60);
  auto* C = AddCombo(false);
  C->SetBounds(0, 20, 120, 20);
  C->SetListBoxWidth(200);
  ShowForm();
  C->DropDown();
  Session.PumpUntilIdle();
  TspPopupListBox* L = C->PopupList();
  ASSERT_TRUE(C->IsPopupVisible());
  // These two asserts guard the setup: the list must be taller than the space below the combo and
  // also taller than the space above it. If the row height shrank enough for it to fit, the checks
  // below would no longer test the fallback.
  ASSERT_GT(L->Height(), 200 - Screen(C, 0, C->Height()).Y);
  ASSERT_GT(L->Height(), Screen(C, 0, 0).Y);
  // The list is pushed left until its right edge meets the work area's, which puts it at 1024 -
  // 200 = 824.
  EXPECT_EQ(L->Left(), 1024 - 200);
  // With no room on either side, the list rests on the bottom of the work area and may cover the
  // combo.
  EXPECT_EQ(L->Top() + L->Height(), 200);
}

TEST_F(SkinComboBoxTest, DraggingFromTheButtonOntoARowChoosesIt) {
  auto* C = AddCombo(false);
  C->SetItemIndex(1);
  ShowForm();
  // Setting the item index above has already logged events, so the log is emptied to keep only
  // those of the drag.
  C->Events.clear();
  PressButton(C);
  ASSERT_TRUE(C->IsPopupVisible());
  TspListBox* In = C->PopupList()->ListBox;
  const TPoint P = RowPoint(C, 4);
  // The button is still held from PressButton, so these moves are a drag that began on the combo
  // and goes on over the list.
  MoveTo(In, P.X, P.Y - 3);
  MoveTo(In, P.X, P.Y);
  // During the drag only the list's highlight moves. The combo takes the item at the release.
  EXPECT_EQ(In->ItemIndex(), 4);
  Release(In, P.X, P.Y);
  EXPECT_FALSE(C->IsPopupVisible());
  EXPECT_EQ(C->ItemIndex(), 4);
  EXPECT_EQ(C->Text(), "item 4");
  // The text changes first, then the choice is reported by OnClick and Change, and OnCloseUp comes
  // last, when the choice is already in place.
  EXPECT_EQ(C->Events, (std::vector<std::string>{"OnChange", "OnClick", "Change", "OnCloseUp"}));
}

TEST_F(SkinComboBoxTest, ReleasingOutsideTheListClosesItWithoutAChoice) {
  auto* C = AddCombo(false);
  C->SetItemIndex(1);
  ShowForm();
  C->Events.clear();
  PressButton(C);
  TspListBox* In = C->PopupList()->ListBox;
  const TPoint P = RowPoint(C, 5);
  MoveTo(In, P.X, P.Y);
  // Row 5 is highlighted before the pointer leaves, so the unchanged index at the end shows that a
  // highlight alone isn't a choice.
  EXPECT_EQ(In->ItemIndex(), 5);
  // 40 pixels to the right of the list, at the same height as the row: only the horizontal
  // position puts the release outside.
  MoveTo(In, In->Width() + 40, P.Y);
  Release(In, In->Width() + 40, P.Y);
  EXPECT_FALSE(C->IsPopupVisible());
  EXPECT_EQ(C->ItemIndex(), 1);
  // Closing without a choice is silent altogether: even OnCloseUp is not raised.
  EXPECT_TRUE(C->Events.empty());
}

TEST_F(SkinComboBoxTest, PressAndReleaseOnTheButtonLeaveTheListOpen) {
  auto* C = AddCombo(false);
  ShowForm();
  PressButton(C);
  // The release that ends the opening click must not count as a release outside the list, which
  // would close it at once.
  Release(C, C->Button.R.Left + 5, C->Button.R.Top + 5);
  EXPECT_TRUE(C->IsPopupVisible());
  // A second click on the button closes it.
  PressButton(C);
  Release(C, C->Button.R.Left + 5, C->Button.R.Top + 5);
  EXPECT_FALSE(C->IsPopupVisible());
}

TEST_F(SkinComboBoxTest, HoldingAboveTheOpenListScrollsItsHighlightUpEvery25Ms) {
  auto* C = AddCombo(false, nullptr, 30);
  C->SetItemIndex(20);
  ShowForm();
  // The button stays held for the whole test until the Release at its end, because the scrolling
  // belongs to a drag.
  PressButton(C);
  TspSkinCustomListBox* L = C->PopupList();
  // Thirty items don't fit into eight rows, so the list has a scroll bar and room to scroll.
  ASSERT_NE(L->ScrollBar, nullptr);
  // Above the list before the rows were entered: nothing moves.
  Session.Advance(100);
  // The pointer still rests on the combo's button, which lies above the list. That must not start
  // the scrolling, or every plain press on the button would move the highlight.
  EXPECT_EQ(L->ItemIndex(), 20);
  const TPoint P = RowPoint(C, 22);
  MoveTo(L->ListBox, P.X, P.Y);
  EXPECT_EQ(L->ItemIndex(), 22);
  // A negative y in the list box's coordinates is above its first row. Leaving the rows doesn't
  // step by itself; the first step comes one full interval later.
  MoveTo(L->ListBox, P.X, -5);
  EXPECT_EQ(L->ItemIndex(), 22);
  Session.Advance(25);
  EXPECT_EQ(L->ItemIndex(), 21);
  // Two more intervals of 25 ms make two more steps, from 21 to 19.
  Session.Advance(50);
  EXPECT_EQ(L->ItemIndex(), 19);
  // Back over the rows the scrolling stops.
  const TPoint Q = RowPoint(C, L->TopIndex() + 1);
  // The row is taken relative to TopIndex because the list may have scrolled, so a fixed row
  // number might no longer be in view.
  MoveTo(L->ListBox, Q.X, Q.Y);
  const int Now = L->ItemIndex();
  Session.Advance(100);
  EXPECT_EQ(L->ItemIndex(), Now);
  // The drag through the area above the list still ends as a normal choice when the button is
  // released over a row.
  Release(L->ListBox, Q.X, Q.Y);
  EXPECT_EQ(C->ItemIndex(), Now);
}

TEST_F(SkinComboBoxTest, PageKeysMoveByTheDropDownCount) {
  auto* C = AddCombo(false, nullptr, 30);
  ShowForm();
  Focus(C);
  struct Case {
    int From;
    WORD Key;
    int To;
  };
  // The two directions differ: from 20, page up lands on 11, nine back, while from 0, page down
  // lands on 7, seven on. The last two cases stop at the ends, 3 going to 0 and 27 going to 29,
  // the last of the thirty items.
  for (const Case& K : {Case{20, VK_PRIOR, 11}, Case{0, VK_NEXT, 7}, Case{3, VK_PRIOR, 0}, Case{27, VK_NEXT, 29}}) {
    SCOPED_TRACE(K.From);
    C->SetItemIndex(K.From);
    C->Events.clear();
    Session.Key(K.Key);
    Session.PumpUntilIdle();
    EXPECT_EQ(C->ItemIndex(), K.To);
    EXPECT_EQ(C->Text(), "item " + std::to_string(K.To));
    // The list is closed the whole time, so the sequence is that of a choice from the list without
    // the final OnCloseUp.
    EXPECT_EQ(C->Events, (std::vector<std::string>{"OnChange", "OnClick", "Change"}));
  }
}

// An item index set on a box being designed takes the item and its text but raises neither
// OnClick nor Change; the same write at run time raises both.
TEST_F(SkinComboBoxTest, AnItemIndexSetWhileDesigningRaisesNoEvents) {
  for (const bool Designing : {true, false}) {
    SCOPED_TRACE(Designing);
    auto* C = AddCombo(false);
    // The design state has to be set before the index is written, since the write itself decides
    // which events are raised.
    C->SetDesigning(Designing);
    C->Events.clear();
    C->SetItemIndex(3);
    EXPECT_EQ(C->ItemIndex(), 3);
    EXPECT_EQ(C->Text(), "item 3");
    // The text's own change event comes either way; the choice's events only at run time.
    const auto Count = [C](const char* Event) { return std::count(C->Events.begin(), C->Events.end(), Event); };
    EXPECT_EQ(Count("OnChange"), 1);
    EXPECT_EQ(Count("OnClick"), Designing ? 0 : 1);
    EXPECT_EQ(Count("Change"), Designing ? 0 : 1);
    // Each pass makes its own combo and frees it, so the second one starts with no item chosen and
    // the write to 3 is a real change again.
    C->Free();
  }
}

TEST_F(SkinComboBoxTest, TheWheelChangesTheChoiceOrWithTheListOpenOnlyTheHighlight) {
  auto* C = AddCombo(false);
  C->SetItemIndex(4);
  ShowForm();
  Focus(C);
  const TPoint P = Screen(C, 20, 10);
  MoveTo(C, 20, 10);
  // -120 is one wheel notch towards the user and steps to the next item; +120 steps back.
  Session.Wheel(P.X, P.Y, -120);
  Session.PumpUntilIdle();
  EXPECT_EQ(C->ItemIndex(), 5);
  EXPECT_EQ(C->Text(), "item 5");
  Session.Wheel(P.X, P.Y, 120);
  Session.PumpUntilIdle();
  EXPECT_EQ(C->Text(), "item 4");
  C->DropDown();
  Session.PumpUntilIdle();
  // The pointer is still over the combo and not over the list, yet with the list open the notch
  // moves the list's highlight.
  Session.Wheel(P.X, P.Y, -120);
  Session.PumpUntilIdle();
  EXPECT_EQ(C->PopupList()->ItemIndex(), 5);
  // The highlight is on 5 while the text still shows item 4, so nothing has been chosen yet.
  EXPECT_EQ(C->Text(), "item 4");
}

TEST_F(SkinComboBoxTest, TypedLettersWithinHalfASecondFindTheItemStartingWithThem) {
  auto* C = AddCombo(false, nullptr, 0);
  for (const char* S : {"apple", "Banana", "blueberry", "cherry", "bread"}) C->Items()->Add(S);
  ShowForm();
  Focus(C);
  // No time passes between the two letters, so they form one prefix. "bl" skips "Banana" and finds
  // "blueberry" at index 2.
  Session.Type("bl");
  Session.PumpUntilIdle();
  EXPECT_EQ(C->ItemIndex(), 2);
  // After a pause one letter selects the next item that starts with it, wrapping.
  Session.Advance(500);
  Session.Type("b");
  Session.PumpUntilIdle();
  // The search starts after the current item: from "blueberry" at 2 it passes "cherry" and stops
  // at "bread", index 4.
  EXPECT_EQ(C->ItemIndex(), 4);
  Session.Advance(500);
  Session.Type("b");
  Session.PumpUntilIdle();
  // From the last item the search goes on at the top, passes "apple" and finds "Banana". A
  // lower-case letter matching it shows that case is ignored.
  EXPECT_EQ(C->ItemIndex(), 1);
  Session.Advance(500);
  Session.Type("z");
  Session.PumpUntilIdle();
  // A letter that no item starts with leaves the choice where it was.
  EXPECT_EQ(C->ItemIndex(), 1);
}

TEST_F(SkinComboBoxTest, EditStyleCompletesATypedPrefixWithTheRestSelected) {
  auto* C = AddCombo(false, nullptr, 0);
  for (const char* S : {"mp4 video", "mkv video", "webm video"}) C->Items()->Add(S);
  C->SetStyle(spcbEditStyle);
  ShowForm();
  // The edit style is what gives the combo an inner edit, and a null pointer here would crash the
  // lines below.
  ASSERT_NE(C->Edit(), nullptr);
  Focus(C);
  // Focus was given to the combo, but the edit inside it is what ends up focused.
  EXPECT_TRUE(C->Edit()->Focused());
  Session.Advance(300);
  Session.Key('M');
  Session.PumpUntilIdle();
  Session.Advance(300);
  Session.Key('K');
  Session.PumpUntilIdle();
  // "m" alone fits both "mp4 video" and "mkv video"; the second letter settles it on index 1.
  EXPECT_EQ(C->ItemIndex(), 1);
  EXPECT_EQ(C->Text(), "mkv video");
  EXPECT_EQ(C->Edit()->Text(), "mkv video");
  // Two of the nine characters of "mkv video" were typed. The selection covers the other seven, so
  // a further letter would replace the completed part.
  EXPECT_EQ(C->SelStart(), 2);
  EXPECT_EQ(C->SelLength(), 7);
}

TEST_F(SkinComboBoxTest, InTheEditStyleEnterTakesTheHighlightedItemAndEscapeRestores) {
  auto* C = AddCombo(false);
  C->SetStyle(spcbEditStyle);
  C->SetItemIndex(2);
  ShowForm();
  Focus(C);
  C->DropDown();
  Session.PumpUntilIdle();
  Session.Key(VK_NEXT);  // the highlight only, while the list is open
  Session.PumpUntilIdle();
  // Page down from 2 moves seven on to 9, the last of the ten items.
  EXPECT_EQ(C->PopupList()->ItemIndex(), 9);
  EXPECT_EQ(C->Text(), "item 2");
  C->Events.clear();
  Session.Key(VK_ESCAPE);
  Session.PumpUntilIdle();
  EXPECT_FALSE(C->IsPopupVisible());
  EXPECT_EQ(C->ItemIndex(), 2);
  EXPECT_TRUE(C->Events.empty());
  C->DropDown();
  Session.PumpUntilIdle();
  // Escape has put the combo back on item 2, so the highlight has to be moved to 9 again.
  Session.Key(VK_NEXT);
  Session.PumpUntilIdle();
  C->Events.clear();
  Session.Key(VK_RETURN);
  Session.PumpUntilIdle();
  EXPECT_FALSE(C->IsPopupVisible());
  EXPECT_EQ(C->Text(), "item 9");
  EXPECT_EQ(C->Edit()->Text(), "item 9");
  // All six characters of "item 9" are selected after Enter, unlike a completion, which selects
  // only the part that wasn't typed.
  EXPECT_EQ(C->SelLength(), 6);
  // Change is logged twice in the edit style: once right after the text's OnChange and once more
  // after OnClick. In the list style the same choice logs it once.
  EXPECT_EQ(C->Events, (std::vector<std::string>{"OnChange", "Change", "OnClick", "Change", "OnCloseUp"}));
}

TEST_F(SkinComboBoxTest, EscapeRestoresThePreviousItem) {
  auto* C = AddCombo(false);
  C->SetItemIndex(2);
  ShowForm();
  Focus(C);
  C->DropDown();
  Session.PumpUntilIdle();
  TspListBox* In = C->PopupList()->ListBox;
  const TPoint P = RowPoint(C, 6);
  // No button is held here: with the list open, hovering alone moves the highlight.
  MoveTo(In, P.X, P.Y);
  EXPECT_EQ(In->ItemIndex(), 6);
  C->Events.clear();
  Session.Key(VK_ESCAPE);
  Session.PumpUntilIdle();
  EXPECT_FALSE(C->IsPopupVisible());
  EXPECT_EQ(C->ItemIndex(), 2);
  EXPECT_TRUE(C->Events.empty());
}

// With the list open, Esc belongs to the combo in both styles: it closes the list and the
// form's Cancel button stays unpressed; with the list closed the next Esc cancels.
TEST_F(SkinComboBoxTest, EscWithTheListOpenClosesTheListAndLeavesTheFormsCancelAlone) {
  for (const bool EditStyle : {false, true}) {
    SCOPED_TRACE(EditStyle ? "edit style" : "list style");
    auto* C = AddCombo(false);
    if (EditStyle) C->SetStyle(spcbEditStyle);
    C->SetItemIndex(2);
    // The button's handler holds a reference to this log, so the button is freed at the end of
    // each pass, before the log goes out of scope.
    std::vector<std::string> Log;
    auto* Cancel = Create<TspSkinButton>(Form.get());
    Cancel->SetParent(Form.get());
    Cancel->SetBounds(20, 120, 80, 24);
    Cancel->SetCancel(true);
    Cancel->OnClick = [&Log](TObject*) { Log.push_back("cancel"); };
    ShowForm();
    Focus(C);
    C->DropDown();
    Session.PumpUntilIdle();
    ASSERT_TRUE(C->IsPopupVisible());
    Session.Key(VK_ESCAPE);
    // The two Escape presses are handled by PumpKeys and not by PumpUntilIdle, because this test
    // is about which control the key belongs to: the combo or the form's Cancel button.
    vantrel::uitest::PumpKeys(Session);
    EXPECT_FALSE(C->IsPopupVisible());
    EXPECT_TRUE(Log.empty());
    EXPECT_EQ(C->ItemIndex(), 2);
    Session.Key(VK_ESCAPE);
    vantrel::uitest::PumpKeys(Session);
    // Exactly one entry: the first Escape was used up by the list, and only the second reached the
    // button.
    EXPECT_EQ(Log, (std::vector<std::string>{"cancel"}));
    Cancel->Free();
    C->Free();
  }
}

TEST_F(SkinComboBoxTest, AltDownOpensAltUpClosesAndF4DoesNothing) {
  auto* C = AddCombo(false);
  C->SetItemIndex(2);
  ShowForm();
  Focus(C);
  Session.Key(VK_F4);
  Session.PumpUntilIdle();
  EXPECT_FALSE(C->IsPopupVisible());
  // Opening with the keyboard must not step the choice, although the same key without Alt does, as
  // the end of the test shows.
  Session.Key(VK_DOWN, MOD_ALT);
  Session.PumpUntilIdle();
  EXPECT_TRUE(C->IsPopupVisible());
  EXPECT_EQ(C->ItemIndex(), 2);
  Session.Key(VK_UP, MOD_ALT);
  Session.PumpUntilIdle();
  EXPECT_FALSE(C->IsPopupVisible());
  EXPECT_EQ(C->ItemIndex(), 2);
  // Plain arrows step the choice.
  Session.Key(VK_DOWN);
  Session.PumpUntilIdle();
  EXPECT_EQ(C->ItemIndex(), 3);
}

TEST_F(SkinComboBoxTest, AClickIntoTheListLeavesTheFormActive) {
  auto* C = AddCombo(false);
  ShowForm();
  Focus(C);
  // The form has to be active before the list opens, otherwise the check after the click would say
  // nothing.
  ASSERT_EQ(GetActiveWindow(), Form->Handle());
  C->DropDown();
  Session.PumpUntilIdle();
  TspListBox* In = C->PopupList()->ListBox;
  const TPoint P = RowPoint(C, 3);
  // The check comes between press and release, while the list is still open and could have taken
  // the activation.
  Press(In, P.X, P.Y);
  EXPECT_EQ(GetActiveWindow(), Form->Handle());
  EXPECT_TRUE(C->Focused());
  Release(In, P.X, P.Y);
  EXPECT_FALSE(C->IsPopupVisible());
  EXPECT_EQ(C->ItemIndex(), 3);
}

TEST_F(SkinComboBoxTest, TheFadeEndsAtTheListAlpha) {
  auto* C = AddCombo(false);
  C->SetListBoxAlphaBlend(true);
  C->SetListBoxAlphaBlendAnimation(true);
  C->SetListBoxAlphaBlendValue(180);
  ShowForm();
  const uint64_t Before = Session.Now();
  C->DropDown();
  // DropDown runs the fade before it returns, so the session's clock has moved on during the call.
  // The tests that close things during the fade rely on this.
  EXPECT_GT(Session.Now(), Before);
  const auto* N = Session.Display().Native(C->PopupList()->Handle());
  ASSERT_NE(N, nullptr);
  // The fade stops at the value that was set, 180, and doesn't run on to fully opaque.
  EXPECT_EQ(N->Alpha, 180);
  // Every animated show starts from nothing again.
  C->CloseUp(false);
  C->DropDown();
  EXPECT_EQ(Session.Display().Native(C->PopupList()->Handle())->Alpha, 180);
}

TEST_F(SkinComboBoxTest, ClosingTheFormDuringTheFadeEndsItCleanly) {
  // This test destroys its form, so it uses one of its own instead of the fixture's.
  TOwned<TForm> Other = CreateOwned<TForm>(nullptr);
  Other->SetBorderStyle(bsNone);
  Other->SetBounds(500, 10, 300, 200);
  auto* C = Create<TspSkinComboBox>(Other.get());
  C->SetParent(Other.get());
  C->SetBounds(10, 10, 150, 20);
  for (int I = 0; I < 5; ++I) C->Items()->Add("row " + std::to_string(I));
  C->SetListBoxAlphaBlend(true);
  C->SetListBoxAlphaBlendAnimation(true);
  C->SetListBoxAlphaBlendValue(255);
  Other->Show();
  Session.PumpUntilIdle();
  auto Closer = CreateOwned<TTimer>(nullptr);
  // The first tick comes after 20 ms, while DropDown is still fading the list in and handling
  // timers.
  Closer->SetInterval(20);
  Closer->OnTimer = [&](TObject*) {
    // The timer is switched off first, so that it fires once. Resetting the form then destroys the
    // combo while its own DropDown is still on the call stack.
    Closer->SetEnabled(false);
    Other.reset();
  };
  Closer->SetEnabled(true);
  // C is dangling once this call returns, so nothing after it may use the combo.
  C->DropDown();
  // Nothing pumps between DropDown and this check, so an empty pointer proves that the timer fired
  // inside the call.
  EXPECT_EQ(Other, nullptr);
}

TEST_F(SkinComboBoxTest, ClosingTheListDuringTheFadeEndsIt) {
  auto* C = AddCombo(false);
  C->SetListBoxAlphaBlend(true);
  C->SetListBoxAlphaBlendAnimation(true);
  C->SetListBoxAlphaBlendValue(255);
  ShowForm();
  auto Closer = CreateOwned<TTimer>(nullptr);
  Closer->SetInterval(20);
  Closer->OnTimer = [&](TObject*) {
    Closer->SetEnabled(false);
    C->CloseUp(false);
  };
  Closer->SetEnabled(true);
  const uint64_t Before = Session.Now();
  C->DropDown();
  EXPECT_FALSE(C->IsPopupVisible());
  // The list is closed at the 20 ms tick, and DropDown has to return soon after that instead of
  // waiting for the rest of the fade.
  EXPECT_LT(Session.Now() - Before, 60u);
  // The alpha stayed short of its target, which shows that the fade was cut off and not merely
  // finished quickly.
  EXPECT_LT(Session.Display().Native(C->PopupList()->Handle())->Alpha, 255);
}

TEST_F(SkinComboBoxTest, TheFocusedPlainItemIsHighlightedWithFocusDots) {
  auto* C = AddCombo(false, nullptr, 0);
  C->Items()->Add("");  // no text over the pixels read
  C->Items()->Add("x");
  C->SetItemIndex(0);
  ShowForm();
  const TRect R = C->CBItem.R;
  // The item is already chosen but the combo isn't focused, so it is drawn in the plain window
  // colour. The highlight comes with the focus.
  EXPECT_EQ(PixelAt(C, R.Left + 10, R.Top + RectHeight(R) / 2), Sys(clWindow));
  Focus(C);
  EXPECT_EQ(PixelAt(C, R.Left + 10, R.Top + RectHeight(R) / 2), Sys(clHighlight));
  // Dots in the text colour along the item's edge.
  int Dots = 0;
  // Each comparison adds 0 or 1. A dotted line gives a count between a third of the width and the
  // full width: a missing frame fails the lower bound, a solid line the upper one.
  for (int X = R.Left; X < R.Right; ++X) Dots += PixelAt(C, X, R.Top) == Sys(clHighlightText);
  EXPECT_GT(Dots, RectWidth(R) / 3);
  EXPECT_LT(Dots, RectWidth(R));
}

TEST_F(SkinComboBoxTest, ItemImagesFollowTheItemAndTheTextMovesPastTheImageWidth) {
  auto* Images = Create<TImageList>(Form.get());
  Images->SetWidth(12);
  Images->SetHeight(12);
  const TColor Colours[] = {clRed, clLime, clBlue, clYellow};
  // One solid colour for each index, so a single pixel tells which image was drawn. Item 3 gets
  // yellow.
  for (TColor Col : Colours) {
    auto Pic = CreateControlImage(12, 12);
    Pic->Canvas()->Brush()->SetColor(Col);
    Pic->Canvas()->FillRect(Rect(0, 0, 12, 12));
    Images->Add(Pic.get(), nullptr);
  }
  auto* C = AddCombo(false);
  C->SetItemIndex(3);
  ShowForm();
  const TRect R = C->CBItem.R;
  const int Y = R.Top + RectHeight(R) / 2;
  // Scans the middle row of the item area from the left and returns the first x that isn't
  // background, or -1 if the row is blank.
  auto FirstInk = [&] {
    for (int X = R.Left; X < R.Right; ++X)
      if (PixelAt(C, X, Y) != Sys(clWindow)) return X;
    return -1;
  };
  // Measured before any images are set, as the base for the shift checked at the end.
  const int TextAlone = FirstInk();
  C->SetImages(Images);
  Session.PumpUntilIdle();
  // The image starts 2 pixels inside the item area, and 5 more pixels land within its width of 12.
  EXPECT_EQ(PixelAt(C, R.Left + 2 + 5, Y), Sys(clYellow));
  // Two images only: none for item 3, the text still starts after the image's width.
  Images->Delete(3);
  // Deleting from the end keeps the lower images at their indices.
  Images->Delete(2);
  C->Repaint();
  Session.PumpUntilIdle();
  EXPECT_EQ(PixelAt(C, R.Left + 2 + 5, Y), Sys(clWindow));
  // The text moves by 12 for the image width and 2 for the gap, 14 in all, even though no image is
  // drawn for this item.
  EXPECT_EQ(FirstInk(), TextAlone + 12 + 2);
}

TEST_F(SkinComboBoxTest, WhileTheListIsOpenTheItemAreaKeepsThePreviousItem) {
  auto* C = AddCombo(false);
  C->SetItemIndex(2);
  std::vector<int> Drawn;
  C->OnComboBoxDrawItem = [&](TCanvas*, Integer Index, Integer, Integer, const TRect&, TOwnerDrawState) {
    Drawn.push_back(Index);
  };
  ShowForm();
  C->DropDown();
  Session.PumpUntilIdle();
  const TPoint P = RowPoint(C, 7);
  MoveTo(C->PopupList()->ListBox, P.X, P.Y);
  ASSERT_EQ(C->PopupList()->ItemIndex(), 7);
  // The log is cleared after the hover, so it holds only what the following repaint draws.
  Drawn.clear();
  C->Repaint();
  ASSERT_FALSE(Drawn.empty());
  EXPECT_EQ(Drawn.back(), 2);
  // Closing with true takes the highlighted row, so the item area goes from 2 to 7.
  C->CloseUp(true);
  Drawn.clear();
  C->Repaint();
  ASSERT_FALSE(Drawn.empty());
  EXPECT_EQ(Drawn.back(), 7);
}

TEST_F(SkinComboBoxTest, TheDrawItemEventIsToldTheFocusInEveryLook) {
  struct Look {
    const char* Name;
    bool Skinned, UseSkinSize, ToolButton;
  };
  // Each case sends the combo through a different way of painting, and each of them has to pass
  // the same state to the event.
  for (const Look& L : {Look{"plain", false, true, false}, Look{"skin size", true, true, false},
                        Look{"stretched", true, false, false}, Look{"plain tool", false, false, true},
                        Look{"skinned tool", true, false, true}}) {
    SCOPED_TRACE(L.Name);
    auto* C = AddCombo(L.Skinned);
    C->SetUseSkinSize(L.UseSkinSize);
    C->SetToolButtonStyle(L.ToolButton);
    C->SetItemIndex(1);
    std::vector<TOwnerDrawState> States;
    C->OnComboBoxDrawItem = [&](TCanvas*, Integer Index, Integer, Integer, const TRect&, TOwnerDrawState S) {
      // Checked at every draw the handler sees, including those before the states are cleared.
      EXPECT_EQ(Index, 1);
      States.push_back(S);
    };
    ShowForm();
    States.clear();
    C->Repaint();
    ASSERT_FALSE(States.empty());
    EXPECT_FALSE(States.back().Contains(odFocused));
    Focus(C);
    States.clear();
    C->Repaint();
    ASSERT_FALSE(States.empty());
    EXPECT_TRUE(States.back().Contains(odFocused));
    // The handler refers to the local States, so it is detached before the combo is freed and
    // can't be called during the teardown.
    C->OnComboBoxDrawItem = nullptr;
    C->Free();
  }
}

TEST_F(SkinComboBoxTest, TheSkinnedButtonShowsItsHotAndPressedPictures) {
  auto* C = AddCombo(true);
  ShowForm();
  const TRect B = C->Button.R;
  const int X = B.Left + RectWidth(B) / 2, Y = B.Top + RectHeight(B) / 2;
  // Each piece of the test skin has its own known colour, so one pixel in the middle of the button
  // tells which picture is shown.
  auto Fill = [](const char* Key) {
    return sg::TestPieceColour(false, "combobox", Key, sg::Piece::Fill);
  };
  // Away from it, the button is the one painted into the box's picture.
  MoveTo(C, 5, 5);
  EXPECT_EQ(PixelAt(C, X, Y), Fill("buttonrect"));
  MoveTo(C, X, Y);
  EXPECT_EQ(PixelAt(C, X, Y), Fill("activebuttonrect"));
  Press(C, X, Y);
  EXPECT_EQ(PixelAt(C, X, Y), Fill("downbuttonrect"));
  EXPECT_TRUE(C->IsPopupVisible());
  // The pointer is still on the button after the release, so the look returns to hot and not to
  // normal.
  Release(C, X, Y);
  EXPECT_EQ(PixelAt(C, X, Y), Fill("activebuttonrect"));
  // Leaving the control takes the hot look away.
  const TPoint Out = Screen(C, 5, C->Height() + 200);
  Session.Move(Out.X, Out.Y);
  Session.PumpUntilIdle();
  C->CloseUp(false);
  Session.PumpUntilIdle();
  EXPECT_EQ(PixelAt(C, X, Y), Fill("buttonrect"));
}

TEST_F(SkinComboBoxTest, TheGeneratedSkinsOpenAListWithoutACaptionBand) {
  for (const char* Folder : {sg::TestSkinFolder, sg::DefaultSkinFolder}) {
    SCOPED_TRACE(Folder);
    // The skin has to be loaded before AddCombo, which hands the fixture's current skin data to
    // the combo.
    LoadSkin(Folder);
    auto* C = AddCombo(true);
    ShowForm();
    PressButton(C);
    Release(C, C->Button.R.Left + 5, C->Button.R.Top + 5);
    ASSERT_TRUE(C->IsPopupVisible());
    TspPopupListBox* L = C->PopupList();
    // An index other than -1 means the list found its entry in the skin. Without it, the
    // measurements below would be those of the plain look.
    ASSERT_NE(L->FIndex, -1);
    // The rows start right under the frame's top edge; no caption button is placed.
    EXPECT_EQ(L->ListBox->Top(), sg::MainSizes.Corner);
    EXPECT_EQ(L->Height(), L->CalcHeight(8));
    // Eight rows plus the frame's corner size at the top and at the bottom; a caption band would
    // add to this.
    EXPECT_EQ(L->Height(), 8 * L->ListBox->ItemHeight() + 2 * sg::MainSizes.Corner);
    // Colours by piece are known only for the test skin, so the other skin is checked by its
    // measurements alone.
    if (std::string(Folder) == sg::TestSkinFolder) {
      const auto Shot = ShotOf(L);
      EXPECT_EQ(Shot.At(L->Width() / 2, 0),
                sg::TestPieceColour(false, "listbox", "skinrect", sg::Piece::Ring));
      // Near the right edge, beyond the short item text, so the pixel shows the row's own fill.
      EXPECT_EQ(PixelAt(L->ListBox, L->ListBox->Width() - 10, 1),
                sg::TestPieceColour(false, "listbox", "itemrect", sg::Piece::Fill));
    }
    C->CloseUp(false);
    Session.PumpUntilIdle();
    C->Free();
  }
}

TEST_F(SkinComboBoxTest, TheGeneratedSkinsDrawTheButtonBesideTheItemAndAPressOnItDropsTheList) {
  for (const char* Folder : {sg::TestSkinFolder, sg::DefaultSkinFolder}) {
    SCOPED_TRACE(Folder);
    LoadSkin(Folder);
    auto* C = AddCombo(true);
    C->SetItemIndex(0);
    ShowForm();
    const TRect B = C->Button.R;
    const int X = B.Left + RectWidth(B) / 2, Y = B.Top + RectHeight(B) / 2;
    // The middle of the button lies to the right of the item area, and the check after it keeps
    // the button's right edge inside the control.
    EXPECT_GT(X, C->CBItem.R.Right);
    EXPECT_LT(B.Right, C->Width());
    if (std::string(Folder) == sg::TestSkinFolder)
      EXPECT_EQ(PixelAt(C, X, Y), sg::TestPieceColour(false, "combobox", "buttonrect", sg::Piece::Fill));
    else
      EXPECT_EQ(PixelAt(C, X, Y - RectHeight(B) / 2 + 1), sg::palette::Panel);  // above the arrow
    Press(C, X, Y);
    EXPECT_TRUE(C->IsPopupVisible());
    Release(C, X, Y);
    C->CloseUp(false);
    Session.PumpUntilIdle();
    C->Free();
  }
}

// Dialogs place their combos 20 or 21 pixels high before the skin reaches them: the box
// is drawn whole, its bottom edge as its top one, with the chosen item inside it.
TEST_F(SkinComboBoxTest, TheGeneratedSkinsDrawTheWholeBoxWhateverHeightItWasPlacedAt) {
  for (const char* Folder : {sg::TestSkinFolder, sg::DefaultSkinFolder}) {
    LoadSkin(Folder);
    for (const int Placed : {20, 21}) {
      SCOPED_TRACE(std::string(Folder) + ", placed " + std::to_string(Placed) + " high");
      auto* C = AddCombo(false);
      C->SetBounds(20, 20, 150, Placed);
      // The skin comes after the bounds on purpose, since the combo has to cope with a height
      // chosen without knowing the skin.
      C->SetSkinData(Skin);
      C->SetItemIndex(0);
      ShowForm();
      const int X = C->CBItem.R.Left + RectWidth(C->CBItem.R) / 2;
      // Read after the skin is applied, because the control's height may no longer be the one it
      // was placed with.
      const int Bottom = C->Height() - 1;
      EXPECT_LE(C->CBItem.R.Bottom, Bottom);
      const sg::Colour Top = PixelAt(C, X, 0);
      // If the box were cut off at the bottom, this row would show some other part of the picture
      // and not the edge colour.
      EXPECT_EQ(PixelAt(C, X, Bottom), Top);
      if (std::string(Folder) == sg::TestSkinFolder) {
        EXPECT_EQ(Top, sg::TestPieceColour(false, "combobox", "skinrect", sg::Piece::Ring));
      }
      C->Free();
    }
  }
}

// An edit-style combo that gets its skin after its style (as a dialog's combo does when the
// form's skin reaches it) shows the skinned item area through its edit, not a white box.
TEST_F(SkinComboBoxTest, AnEditStyleComboSkinnedAfterItsStyleShowsTheSkinThroughItsEdit) {
  Form->SetColor(clWhite);
  auto* C = AddCombo(false);
  C->SetStyle(spcbEditStyle);
  ShowForm();
  TspCustomEdit* E = C->Edit();
  ASSERT_NE(E, nullptr);
  const int X = E->Width() - 3, Y = E->Height() / 2;  // right of any text
  // Before the skin, the edit paints its own window-coloured background. This is the state the
  // skin has to replace.
  EXPECT_EQ(PixelAt(E, X, Y), Sys(clWindow));
  C->SetSkinData(Skin);
  Session.PumpUntilIdle();
  ASSERT_NE(C->FIndex, -1);
  EXPECT_TRUE(E->EditTransparent());
  // The pixel is read through the edit but has the colour of the combo's own box, so the edit lets
  // its parent's picture show.
  EXPECT_EQ(PixelAt(E, X, Y), sg::TestPieceColour(false, "combobox", "skinrect", sg::Piece::Fill));
}

// The box shows its active picture while its edit has the focus, also when the focus goes
// straight to the edit (as the Tab key sends it) and the pointer is elsewhere.
TEST_F(SkinComboBoxTest, AnEditStyleBoxShowsItsActivePictureWhileItsEditIsFocused) {
  auto* C = AddCombo(true);
  C->SetStyle(spcbEditStyle);
  auto* Other = AddCombo(false);
  Other->SetTop(200);
  ShowForm();
  // Parks the pointer away from the combos, so that an active picture can only come from the
  // focus.
  Session.Move(2, 390);
  Focus(Other);
  TspCustomEdit* E = C->Edit();
  ASSERT_NE(E, nullptr);
  const int X = C->CBItem.R.Left + RectWidth(C->CBItem.R) / 2;
  const auto Edge = [&](const char* Key) { return sg::TestPieceColour(false, "combobox", Key, sg::Piece::Ring); };
  // If the skin used one colour for both edges, the comparisons below would pass without showing
  // anything.
  ASSERT_NE(Edge("skinrect"), Edge("activeskinrect"));
  EXPECT_EQ(PixelAt(C, X, 0), Edge("skinrect"));
  // The focus goes to the edit directly, not through the combo, which has to notice it all the
  // same.
  Focus(E);
  EXPECT_EQ(PixelAt(C, X, 0), Edge("activeskinrect"));
  Focus(Other);
  EXPECT_EQ(PixelAt(C, X, 0), Edge("skinrect"));
}

// The background erase of an edit-style combo paints the whole control and then its edit's
// text into the given device context.
TEST_F(SkinComboBoxTest, TheEraseGetsTheWholeComboAndItsEditText) {
  auto* C = AddCombo(true);
  C->SetStyle(spcbEditStyle);
  C->SetText("WWWWWW");
  ShowForm();
  TspCustomEdit* E = C->Edit();
  ASSERT_NE(E, nullptr);
  const vantrel::test::TMarkedDc Marked(C->Width(), C->Height());
  const HDC Dc = Marked.Dc();
  const COLORREF Marker = Marked.Marker;
  // A result of 1 tells the system that the background has been erased.
  EXPECT_EQ(SendMessage(C->Handle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(Dc), 0), 1);
  const TRect B = C->Button.R;
  EXPECT_EQ(GetPixel(Dc, B.Left + RectWidth(B) / 2, B.Top + RectHeight(B) / 2),
            sg::TestPieceColour(false, "combobox", "buttonrect", sg::Piece::Fill));
  const int EY = E->Top() + E->Height() / 2;
  const COLORREF Item = sg::TestPieceColour(false, "combobox", "skinrect", sg::Piece::Fill);
  // Three pixels from the edit's right end, past the text, the item area shows without ink.
  EXPECT_EQ(GetPixel(Dc, E->Left() + E->Width() - 3, EY), Item);
  // The edit's text is drawn over the item area.
  int Ink = 0;
  for (int Y = E->Top(); Y < E->Top() + E->Height(); ++Y)
    for (int X = E->Left(); X < E->Left() + E->Width() / 2; ++X) {
      const COLORREF P = GetPixel(Dc, X, Y);
      // Pixels still in the marker colour were never painted, so they are left out. Only what
      // differs from both the marker and the item background counts as text.
      Ink += P != Item && P != Marker;
    }
  EXPECT_GT(Ink, 10);
}

TEST_F(SkinComboBoxTest, CaptureOfTheLooks) {
  LoadSkin(sg::DefaultSkinFolder);
  Form->SetColor(static_cast<TColor>(sg::palette::Window));
  auto* Plain = AddCombo(false);
  Plain->SetItemIndex(1);
  auto* Tool = AddCombo(true);
  Tool->SetTop(60);
  Tool->SetToolButtonStyle(true);
  Tool->SetItemIndex(3);
  auto* Stretched = AddCombo(true);
  Stretched->SetTop(100);
  Stretched->SetUseSkinSize(false);
  Stretched->SetHeight(26);
  Stretched->SetItemIndex(4);
  auto* Skinned = AddCombo(true);
  Skinned->SetLeft(200);
  Skinned->SetItemIndex(2);
  auto* Edit = AddCombo(true);
  Edit->SetBounds(200, 200, 150, 20);
  Edit->SetStyle(spcbEditStyle);
  Edit->SetItemIndex(5);
  ShowForm();
  Skinned->DropDown();
  Session.PumpUntilIdle();
  // Captures the whole screen and not just the form, because the open list is a window of its own.
  // The picture is for looking at; the test itself checks only that it was saved and that the
  // combo and its list found their skin.
  ASSERT_TRUE(vantrel::display::SavePng(Session.CaptureScreen(), testing::TempDir() + "skin-combobox-looks.png"));
  EXPECT_NE(Skinned->FIndex, -1);
  EXPECT_NE(Skinned->PopupList()->FIndex, -1);
}

}  // namespace

namespace {

// In the edit style a click into the text closes an open list and gives the edit the focus
// and the caret: what is typed then goes into the text.
TEST_F(SkinComboBoxTest, AClickIntoTheEditStylesTextFocusesItsEdit) {
  auto* C = AddCombo(false, nullptr, 3);
  C->SetStyle(spcbEditStyle);
  auto* Other = AddCombo(false, nullptr, 3);
  Other->SetTop(200);
  ShowForm();
  // The focus starts on another combo, so it is the click that has to bring it to the edit.
  Focus(Other);
  PressButton(C);
  Release(C, C->Button.R.Left + 5, C->Button.R.Top + 5);
  ASSERT_TRUE(C->IsPopupVisible());
  TspCustomEdit* E = C->Edit();
  ASSERT_NE(E, nullptr);
  Press(E, E->Width() - 3, E->Height() / 2);
  Release(E, E->Width() - 3, E->Height() / 2);
  EXPECT_FALSE(C->IsPopupVisible());
  EXPECT_TRUE(E->Focused());
  Session.Advance(1000);
  Session.Type("x");
  Session.PumpUntilIdle();
  // No item was chosen, so the text was empty, and none of the items starts with "x", so nothing
  // is completed after it.
  EXPECT_EQ(E->Text(), "x");
}

}  // namespace

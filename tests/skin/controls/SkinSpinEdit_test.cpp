// The spin edit: typed numbers taken at once and kept in range, the text of a value by
// type, the increment rounded for integers, the buttons' repeat on the virtual clock, the
// change events and the layout of the buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/win/Keyboard.h"
#include "platform/display/HeadlessPng.h"
#include "skin/controls/SkinBoxCtrls.h"
#include "tests/support/SkinFormFixture.h"
#include "tests/support/UiLayoutKeys.h"

using vantrel::uitest::PumpKeys;
using vantrel::uitest::SkinFormFixture;

namespace {

// Drives spin edits on a form with simulated mouse, keys and clock, and checks the value, the
// inner edit's text, the order of events and the buttons' places. The handlers set by AddSpin
// write to one shared Log, so a test that compares whole event sequences clears it once its own
// setup writes are done. Input goes through Session and has to be pumped, by PumpKeys or
// PumpUntilIdle, before a result is read. Typed text enters through FEdit, while the buttons are
// hit by points worked out from the control's client area. The later tests repeat clicks and
// typing with the generated default skin.
class SkinSpinEditTest : public SkinFormFixture {
 protected:
  std::vector<std::string> Log;

  // The handlers are attached last, so setting the bounds or the skin here cannot put an entry
  // into Log. Entries carry no mark of their control: two spins made here write into the same
  // list.
  TspSkinSpinEdit* AddSpin(bool Skinned = false) {
    auto* S = Create<TspSkinSpinEdit>(Form.get());
    S->SetParent(Form.get());
    S->SetBounds(20, 20, 120, 20);
    if (Skinned) S->SetSkinData(Skin);
    S->OnChange = [this](TObject*) { Log.push_back("change"); };
    S->OnUpButtonClick = [this](TObject*) { Log.push_back("up"); };
    S->OnDownButtonClick = [this](TObject*) { Log.push_back("down"); };
    return S;
  }
  // Selecting all first makes the first typed character replace the old text; without it the new
  // digits would join the old ones. The control sees every intermediate text, so "6000" passes
  // through "6", "60" and "600".
  void TypeNumber(TspSkinSpinEdit* S, const char* Text) {
    S->FEdit->SetFocus();
    S->FEdit->SelectAll();
    Session.Type(Text);
    PumpKeys(Session);
  }
};

TEST_F(SkinSpinEditTest, TypedNumbersAreTakenAndKeptInRange) {
  auto* S = AddSpin();
  S->SetMaxValue(5000);
  auto* Other = AddSpin();
  Other->SetTop(60);
  ShowForm();
  // The first three digits give 6, 60 and 600, all within the maximum. The last one makes 6000,
  // and both the text and the value fall back to 5000 while the edit still has the focus.
  TypeNumber(S, "6000");
  EXPECT_EQ(S->FEdit->Text(), "5000");
  EXPECT_EQ(S->Value(), 5000);
  TypeNumber(S, "12");
  EXPECT_EQ(S->FEdit->Text(), "12");
  EXPECT_EQ(S->Value(), 12);
  // A number still short of the range stays as typed; leaving shows the value.
  S->SetMinValue(10);
  S->SetMaxValue(100);
  // The value is raised to 10 at once while the text stays "5". Were the text rewritten to "10" on
  // the first digit, a user could not go on to type 50.
  TypeNumber(S, "5");
  EXPECT_EQ(S->FEdit->Text(), "5");
  EXPECT_EQ(S->Value(), 10);
  // Other is there to take the focus away: losing it is what makes S replace the short "5" by its
  // value.
  Other->FEdit->SetFocus();
  Session.PumpUntilIdle();
  EXPECT_EQ(S->FEdit->Text(), "10");
  // Texts that are no number leave the value alone.
  S->SetValue(50);
  // A lone "-" is also what stands in the field after the first key of a negative number, so it
  // has to be put up with and must not reset the value to 0.
  for (const char* Bad : {"-", "--5", "5-"}) {
    SCOPED_TRACE(Bad);
    S->SetText(Bad);
    EXPECT_EQ(S->Value(), 50);
  }
  // Without bounds anything goes, negative numbers too.
  S->SetMinValue(0);
  // Both bounds at 0 mean no range at all, not a range holding only 0; otherwise -7 would be
  // pulled to 0. The button tests below step from 0 to 5 without setting any bounds.
  S->SetMaxValue(0);
  TypeNumber(S, "-7");
  EXPECT_EQ(S->Value(), -7);
}

TEST_F(SkinSpinEditTest, TheTextOfAValueFollowsTheType) {
  auto* S = AddSpin();
  ShowForm();
  S->SetValueType(vtFloat);
  S->SetDecimal(2);
  S->SetValue(3.14159);
  EXPECT_EQ(S->FEdit->Text(), "3.14");
  EXPECT_FALSE(S->IsNumText(".5"));
  EXPECT_FALSE(S->IsNumText("1.2.3"));
  EXPECT_TRUE(S->IsNumText("-1.25"));
  struct Case {
    double Increment, Rounded;
  } Increments[] = {{0.4, 1}, {2.6, 3}, {2.5, 2}};
  // Each pass returns to vtFloat before it sets the fraction, so the rounding seen comes from the
  // switch to vtInteger. Halves go to the even neighbour: 2.5 becomes 2, where rounding up would
  // give 3.
  for (const Case& C : Increments) {
    SCOPED_TRACE(C.Increment);
    S->SetValueType(vtFloat);
    S->SetIncrement(C.Increment);
    S->SetValueType(vtInteger);
    EXPECT_EQ(S->Increment(), C.Rounded);
  }
  // The loop above leaves the type at vtInteger, which these cases and the last check rely on. The
  // pair tells rounding to even from rounding up: 2.5 shows "2", yet 3.5 shows "4".
  for (auto [V, Text] : {std::pair{2.5, "2"}, std::pair{3.5, "4"}}) {
    SCOPED_TRACE(Text);
    S->SetValue(V);
    EXPECT_EQ(S->FEdit->Text(), Text);
  }
  EXPECT_FALSE(S->IsNumText("1.5"));
}

TEST_F(SkinSpinEditTest, ValueWritesTellTheChangeOnceSimpleOnesNever) {
  auto* S = AddSpin();
  ShowForm();
  S->SetValue(7);
  EXPECT_EQ(Log, std::vector<std::string>{"change"});
  EXPECT_EQ(S->Text(), "7");
  EXPECT_EQ(S->FEdit->Text(), "7");
  Log.clear();
  S->SimpleSetValue(9);
  EXPECT_TRUE(Log.empty());
  EXPECT_EQ(S->FEdit->Text(), "9");
  // Lowering the maximum pulls 9 down to 3 and tells it as a change, unlike the SimpleSetValue
  // before it.
  S->SetMaxValue(3);
  EXPECT_EQ(S->Value(), 3);
  EXPECT_EQ(Log, std::vector<std::string>{"change"});
  // Up and Down in the edit step and tell the button events.
  S->SetMaxValue(10);
  Log.clear();
  S->FEdit->SetFocus();
  // The value stands at 3, the old maximum, so the bound was raised first to leave room for the
  // step to 4. The value event comes before the button event.
  Session.Key(VK_UP);
  PumpKeys(Session);
  EXPECT_EQ(S->Value(), 4);
  EXPECT_EQ(Log, (std::vector<std::string>{"change", "up"}));
}

TEST_F(SkinSpinEditTest, AHeldButtonRepeatsAndTheReleaseStepsOnceMore) {
  auto* S = AddSpin();
  ShowForm();
  // The control is 120 by 20: the buttons are 15 wide, keep 2 pixels from the edges and meet at y
  // = 10. The layout is asserted because the fixed points (110, 5) and (110, 14) used below must
  // hit the upper and the lower one.
  ASSERT_EQ(S->Buttons[0].R, Rect(120 - 17, 2, 120 - 2, 10));
  ASSERT_EQ(S->Buttons[1].R, Rect(120 - 17, 10, 120 - 2, 18));
  const TPoint P = S->ClientToScreen(Point(110, 5));
  Session.Move(P.X, P.Y);
  Session.Press(P.X, P.Y);
  Session.PumpUntilIdle();
  // The press alone steps nothing. The first repeat is due at 600 ms, so 599 leaves 0 and one more
  // gives 1; the next 300 ms bring three steps, to 4.
  Session.Advance(599);
  EXPECT_EQ(S->Value(), 0);
  Session.Advance(1);
  EXPECT_EQ(S->Value(), 1);
  Session.Advance(300);
  EXPECT_EQ(S->Value(), 4);
  // Repeats tell "change" but not "up". The button event belongs to the release, which also makes
  // the fifth step.
  EXPECT_EQ(std::count(Log.begin(), Log.end(), "up"), 0);
  Session.Release(P.X, P.Y);
  Session.PumpUntilIdle();
  EXPECT_EQ(S->Value(), 5);
  EXPECT_EQ(std::count(Log.begin(), Log.end(), "up"), 1);
  // The lower button steps down.
  const TPoint Q = S->ClientToScreen(Point(110, 14));
  Session.Move(Q.X, Q.Y);
  Session.Press(Q.X, Q.Y);
  // No time passes on the virtual clock between press and release, so no repeat runs and the
  // release alone takes 5 to 4.
  Session.Release(Q.X, Q.Y);
  Session.PumpUntilIdle();
  EXPECT_EQ(S->Value(), 4);
  EXPECT_EQ(Log.back(), "down");
}

// The arrows press with any mouse button: held they repeat, released over the button
// they step once more and tell it.
TEST_F(SkinSpinEditTest, EveryMouseButtonPressesTheArrows) {
  auto* S = AddSpin();
  ShowForm();
  const TPoint Up = S->ClientToScreen(Point(110, 5)), Down = S->ClientToScreen(Point(110, 14));
  for (const int Button : {vantrel::win::rbRight, vantrel::win::rbMiddle}) {
    SCOPED_TRACE(Button == vantrel::win::rbRight ? "right button" : "middle button");
    S->SetValue(10);
    // Setting the value to 10 has just logged a change of its own, which must not count in the
    // sequence compared at the end of the pass.
    Log.clear();
    Session.Move(Up.X, Up.Y);
    Session.Press(Up.X, Up.Y, Button);
    Session.PumpUntilIdle();
    Session.Advance(600);
    EXPECT_EQ(S->Value(), 11);
    Session.Release(Up.X, Up.Y, Button);
    Session.PumpUntilIdle();
    EXPECT_EQ(S->Value(), 12);
    Session.Move(Down.X, Down.Y);
    Session.Press(Down.X, Down.Y, Button);
    Session.Release(Down.X, Down.Y, Button);
    Session.PumpUntilIdle();
    EXPECT_EQ(S->Value(), 11);
    // The first "change" is the repeat to 11, "change" and "up" are the release to 12, and
    // "change" and "down" are the quick click back to 11.
    EXPECT_EQ(Log, (std::vector<std::string>{"change", "change", "up", "change", "down"}));
  }
}

TEST_F(SkinSpinEditTest, AStretchedSkinnedPairIsSplitInItsMiddle) {
  auto* S = AddSpin(true);
  ShowForm();
  const TRect Up = S->Buttons[0].R, Down = S->Buttons[1].R;
  ASSERT_EQ(S->Height(), vantrel::skingen::MainSizes.EditHeight);
  // The skin size has to be given up before the new bounds are set, as the height of 40 is to hold
  // instead of the skin's EditHeight. Up and Down keep the unstretched places for comparison.
  S->SetUseSkinSize(false);
  S->SetBounds(20, 20, 120, 40);
  ASSERT_EQ(S->Height(), 40);
  const TRect U0 = S->Buttons[0].R, U1 = S->Buttons[1].R;
  const int Dy = 40 - vantrel::skingen::MainSizes.EditHeight;
  EXPECT_EQ(U0.Top, Up.Top);
  EXPECT_EQ(U1.Bottom, Down.Bottom + Dy);
  EXPECT_EQ(U0.Bottom, U1.Top);
  EXPECT_EQ(U0.Bottom, (Up.Top + Down.Bottom + Dy) / 2);
  // An odd total height cannot be halved evenly. A pair from 2 to 37, for example, would part at
  // 39 / 2 = 19 and give buttons 17 and 18 high.
  EXPECT_LE(std::abs((U0.Bottom - U0.Top) - (U1.Bottom - U1.Top)), 1);
}

}  // namespace

namespace {

TEST_F(SkinSpinEditTest, TheInnerEditTakesTheSkinFontAndItsStateColours) {
  auto* S = AddSpin(true);
  ShowForm();
  namespace sg = vantrel::skingen;
  EXPECT_EQ(S->FEdit->Font()->Name(), sg::SkinFontName);
  EXPECT_EQ(S->FEdit->Font()->Color(), static_cast<TColor>(sg::TestFontColour(false, "spinedit", "fontcolor")));
  EXPECT_TRUE(S->FEdit->EditTransparent());
  S->SetEnabled(false);
  EXPECT_EQ(S->FEdit->Font()->Color(),
            static_cast<TColor>(sg::TestFontColour(false, "spinedit", "disabledfontcolor")));
  // The control is enabled again before the focus is set, since a disabled one cannot take it and
  // the active colour would not show.
  S->SetEnabled(true);
  S->FEdit->SetFocus();
  Session.PumpUntilIdle();
  EXPECT_EQ(S->FEdit->Font()->Color(),
            static_cast<TColor>(sg::TestFontColour(false, "spinedit", "activefontcolor")));
  // Unskinned the edit shows the default font on the default colour.
  auto* Plain = AddSpin(false);
  Plain->SetTop(60);
  EXPECT_FALSE(Plain->FEdit->EditTransparent());
  EXPECT_EQ(Plain->FEdit->Color(), clWindow);
}

}  // namespace

namespace {

// The generated default skin: the spin edit's pair and the button edit's button lie in
// the control's right end, show their normal look and take clicks.
TEST_F(SkinSpinEditTest, TheDefaultSkinsButtonsShowAndTakeClicks) {
  // The skin is loaded before the controls are made, so that both receive the default skin's data.
  LoadSkin(vantrel::skingen::DefaultSkinFolder);
  auto* S = AddSpin(true);
  S->SetMaxValue(5000);
  S->SetValue(7);
  auto* E = Create<TspSkinEdit>(Form.get());
  E->SetParent(Form.get());
  E->SetSkinData(Skin);
  E->SetSkinDataName("buttonedit");
  E->SetButtonMode(true);
  E->SetBounds(20, 70, 160, 23);
  E->OnButtonClick = [this](TObject*) { Log.push_back("button"); };
  ShowForm();
  // SetValue(7) ran with the handlers already attached and logged a change; from here on Log holds
  // only what the clicks cause.
  Log.clear();
  const TRect Client = S->ClientRect();
  for (const TRect& R : {S->Buttons[0].R, S->Buttons[1].R}) {
    EXPECT_TRUE(R.Left >= Client.Right - 20 && R.Right <= Client.Right && R.Top >= 0 && R.Bottom <= Client.Bottom)
        << R.Left << "," << R.Top << "," << R.Right << "," << R.Bottom;
  }
  // Each button shows its frame: its middle differs from the text area's ground.
  const auto Shot = ShotOf(S);
  const TPoint UpC = Point((S->Buttons[0].R.Left + S->Buttons[0].R.Right) / 2, S->Buttons[0].R.Top + 1);
  EXPECT_NE(Shot.At(UpC.X, UpC.Y), Shot.At(S->Width() / 2, S->Height() / 2));
  // The click aims at the centre of the button's actual rectangle, as this skin need not place the
  // pair where the fixed points of the earlier tests lie.
  const TPoint P = S->ClientToScreen(
      Point((S->Buttons[0].R.Left + S->Buttons[0].R.Right) / 2, (S->Buttons[0].R.Top + S->Buttons[0].R.Bottom) / 2));
  Session.Move(P.X, P.Y);
  Session.Press(P.X, P.Y);
  Session.Release(P.X, P.Y);
  Session.PumpUntilIdle();
  EXPECT_EQ(S->Value(), 8);
  EXPECT_NE(std::find(Log.begin(), Log.end(), "up"), Log.end());
  const TRect BR = E->EditButtonRect();
  EXPECT_TRUE(BR.Right <= E->Width() && BR.Left >= E->Width() - 25 && BR.Top >= 0 && BR.Bottom <= E->Height());
  const TPoint Q = E->ClientToScreen(Point(0, 0));
  const TPoint Bc = Point(Q.X + (BR.Left + BR.Right) / 2, Q.Y + (BR.Top + BR.Bottom) / 2);
  Session.Move(Bc.X, Bc.Y);
  Session.Press(Bc.X, Bc.Y);
  Session.Release(Bc.X, Bc.Y);
  Session.PumpUntilIdle();
  EXPECT_EQ(Log.back(), "button");
  const std::string File = testing::TempDir() + "skin-spin-and-button-edit-laconic.png";
  // Only the writing of the file is checked; the picture itself is not compared with anything.
  ASSERT_TRUE(vantrel::display::SavePng(Session.Capture(Form->Handle()), File));
}

}  // namespace

namespace {

// A user clicks the number field, clears it with the keys and types a number: the click
// gives the inner edit the focus and the caret, with every look of the control.
TEST_F(SkinSpinEditTest, AClickInTheFieldLetsTheUserTypeANumber) {
  struct Look {
    const char* Name;
    bool Skinned;
    const char* Folder;
  } Looks[] = {{"unskinned", false, nullptr},
               {"test skin", true, nullptr},
               {"default skin", true, vantrel::skingen::DefaultSkinFolder}};
  // The order of the looks matters: an entry without a folder uses the skin already loaded, so the
  // one that loads another skin comes last.
  for (const Look& L : Looks) {
    SCOPED_TRACE(L.Name);
    if (L.Folder) LoadSkin(L.Folder);
    auto* S = AddSpin(L.Skinned);
    S->SetBounds(20, 20, 66, S->Height());
    S->SetMaxValue(5000);
    S->SimpleSetValue(320);
    auto* Other = AddSpin(L.Skinned);
    Other->SetTop(80);
    ShowForm();
    // The focus is put elsewhere first, so that finding it in S afterwards proves the click moved
    // it.
    Other->FEdit->SetFocus();
    Session.PumpUntilIdle();
    // With a width of 66 this is x = 25, left enough of the middle to stay clear of the buttons at
    // the right end.
    const TPoint P = S->ClientToScreen(Point(S->Width() / 2 - 8, S->Height() / 2));
    Session.Move(P.X, P.Y);
    Session.Press(P.X, P.Y);
    Session.Release(P.X, P.Y);
    Session.PumpUntilIdle();
    EXPECT_TRUE(S->FEdit->Focused());
    // Home, Shift+End and Delete empty the field of "320" wherever the click put the caret. If
    // anything were left, the typed "16" would join it and the value would differ.
    Session.Key(VK_HOME);
    Session.Key(VK_END, MOD_SHIFT);
    Session.Key(VK_DELETE);
    Session.Type("16");
    PumpKeys(Session);
    EXPECT_EQ(S->FEdit->Text(), "16");
    EXPECT_EQ(S->Value(), 16);
    // Both controls go before the next pass, which puts its own pair in the same places and would
    // otherwise share the form with the old one.
    delete S;
    delete Other;
    Session.PumpUntilIdle();
  }
}

}  // namespace

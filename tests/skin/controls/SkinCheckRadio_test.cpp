// The skinned check box and radio button: the picture of each state in the skinned looks,
// the plain looks, mouse, space key, groups, the grayed cycle and the hover morph.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/ui/ActnList.h"
#include "platform/win/Focus.h"
#include "platform/win/Keyboard.h"
#include "platform/win/MessageQueue.h"
#include "skin/controls/SkinCtrls.h"
#include "tests/support/SkinFormFixture.h"

namespace sg = vantrel::skingen;
using vantrel::uitest::SkinFormFixture;

namespace {

// Drives check boxes and radio buttons on a test form through simulated mouse and keys, direct
// messages and setters, then compares single pixels, focus and check state with what is expected.
// The fixture builds the boxes, moves the pointer, clicks and works out where the check picture
// lies. Expected skin colours come from sg::TestPieceColour, plain ones from the system colours.
// Simulated input is pumped until idle before its effect is read, and morphing moves on when a
// test advances the session's clock.
sg::Colour CheckFill(const char* Key) { return sg::TestPieceColour(false, "checkbox", Key, sg::Piece::Fill); }
sg::Colour SysColourOf(TColor C) { return static_cast<sg::Colour>(ColorToRGB(C)); }

class SkinCheckRadioTest : public SkinFormFixture {
 protected:
  // An image list of one 16 x 16 lime picture, owned by the form.
  TCustomImageList* LimeImages() {
    auto* Images = Create<TCustomImageList>(Form.get());
    Images->SetWidth(16);
    Images->SetHeight(16);
    auto Pic = CreateOwned<TBitmap>();
    Pic->SetPixelFormat(pf24bit);
    Pic->SetSize(16, 16);
    Pic->Canvas()->Brush()->SetColor(clLime);
    Pic->Canvas()->FillRect(Rect(0, 0, 16, 16));
    Images->Add(Pic.get(), nullptr);
    return Images;
  }
  // A null Parent means the form. Boxes added with the default bounds lie on top of each other, so
  // a test with several boxes passes other bounds or frees the earlier box first.
  TspSkinCheckRadioBox* AddBox(bool Skinned, bool Flat, TWinControl* Parent = nullptr, TRect R = Bounds(20, 20, 150, 25)) {
    auto* B = Create<TspSkinCheckRadioBox>(Form.get());
    B->SetFlat(Flat);
    B->SetParent(Parent ? Parent : Form.get());
    if (Skinned) B->SetSkinData(Skin);
    B->SetBoundsRect(R);
    B->SetCaption("Apply to all");
    return B;
  }
  // Puts the pointer over (or away from) a control and lets the idle check see it.
  void Hover(TControl* C, bool Over) {
    // The hover point is 5 pixels from the right edge, well clear of the check picture on the
    // left. The point for leaving is in screen coordinates, not the control's.
    const TPoint P = Over ? C->ClientToScreen(Point(C->Width() - 5, C->Height() / 2)) : Point(2, 2);
    Session.Move(P.X, P.Y);
    Session.PumpUntilIdle();
  }
  void ClickAt(TControl* C) {
    const TPoint P = C->ClientToScreen(Point(C->Width() - 10, C->Height() / 2));
    // Move, press and release are queued at one spot inside the box and pumped together, so the
    // box gets a complete click.
    Session.Move(P.X, P.Y);
    Session.Press(P.X, P.Y);
    Session.Release(P.X, P.Y);
    Session.PumpUntilIdle();
  }
  // Centre of the check picture as each skinned look places it.
  static TPoint MarkCentre(TspSkinCheckRadioBox* B) {
    const int Mk = sg::MainSizes.Mark;
    // The flat look puts the picture 3 pixels from the left edge and centres it on the height: top
    // edge plus half the picture, which is y = 12 in a box 25 pixels high. The framed look reads
    // its place from the box's own CIRect instead.
    if (B->Flat()) return Point(3 + Mk / 2, B->Height() / 2 - Mk / 2 + Mk / 2);
    return Point(B->CIRect.Left + Mk / 2, B->CIRect.Top + Mk / 2);
  }
};

struct CheckPictureCase {
  TCheckBoxState State;
  bool Enabled;
  bool Hovered;
  const char* Key;  // the picture whose fill shows
};

TEST_F(SkinCheckRadioTest, EachStateShowsItsPictureInTheFlatAndTheFramedLook) {
  // A disabled grayed box is expected to show the same picture as an enabled one, so the last row
  // repeats the key of the third.
  const CheckPictureCase Cases[] = {
      {cbUnchecked, true, false, "uncheckimagerect"},
      {cbChecked, true, false, "checkimagerect"},
      {cbGrayed, true, false, "grayedcheckimagerect"},
      {cbUnchecked, true, true, "activeuncheckimagerect"},
      {cbChecked, true, true, "activecheckimagerect"},
      {cbGrayed, true, true, "activegrayedcheckimagerect"},
      {cbUnchecked, false, false, "unenableduncheckimagerect"},
      {cbChecked, false, false, "unenabledcheckimagerect"},
      {cbGrayed, false, false, "grayedcheckimagerect"},
  };
  ShowForm();
  for (bool Flat : {true, false}) {
    for (const CheckPictureCase& K : Cases) {
      SCOPED_TRACE(std::string(Flat ? "flat " : "framed ") + K.Key);
      auto* B = AddBox(true, Flat);
      B->SetState(K.State);
      B->SetEnabled(K.Enabled);
      // No time is advanced after the hover, so the active picture has to show at once, even in
      // the framed look, whose background still has its morph ahead of it.
      Hover(B, K.Hovered);
      const TPoint C = MarkCentre(B);
      EXPECT_EQ(PixelAt(B, C.X, C.Y), CheckFill(K.Key));
      // The picture's ring has the colour of its bottom-left pixel: left out.
      const TPoint Corner = Point(C.X - sg::MainSizes.Mark / 2, C.Y - sg::MainSizes.Mark / 2);
      EXPECT_NE(PixelAt(B, Corner.X, Corner.Y), sg::TestPieceColour(false, "checkbox", K.Key, sg::Piece::Ring));
      // The pointer leaves before the box is freed, because the next box takes the same place and
      // would otherwise start out under the pointer.
      Hover(B, false);
      B->Free();
    }
  }
}

TEST_F(SkinCheckRadioTest, WithoutAGrayedPictureTheMarkIsLightenedHalfwayToWhite) {
  auto* D = dynamic_cast<TspDataSkinCheckRadioControl*>(Skin->CtrlList.Items(Skin->GetControlIndex("checkbox")));
  ASSERT_NE(D, nullptr);
  // Both grayed pictures are emptied in the loaded skin before the box is linked to it, so the
  // grayed state has to be made from the checked picture.
  D->GrayedCheckImageRect = TRect{};
  D->ActiveGrayedCheckImageRect = TRect{};
  auto* B = AddBox(true, true);
  B->SetState(cbGrayed);
  ShowForm();
  const sg::Colour Base = CheckFill("checkimagerect");
  // Averages a channel with 255 and rounds halves up: 100 gives 50 + 127.5 = 177.5, so 178.
  auto Light = [](int C) { return static_cast<int>(std::lround(0.5 * C + 0.5 * 255)); };
  const TPoint C = MarkCentre(B);
  EXPECT_EQ(PixelAt(B, C.X, C.Y), sg::Rgb(Light(sg::RedOf(Base)), Light(sg::GreenOf(Base)), Light(sg::BlueOf(Base))));
}

TEST_F(SkinCheckRadioTest, ThePlainBoxIsNavyWhileHoveredAndCarriesTheTick) {
  for (bool Flat : {true, false}) {
    SCOPED_TRACE(Flat ? "flat" : "framed");
    auto* B = AddBox(false, Flat);
    ShowForm();
    // The plain box is 14 pixels square. With a height of 25 its top is 12 - 7 = 5, so it spans x
    // 3 to 16 and y 5 to 18, and the two corners tested below are (3, 5) and (16, 18).
    const int Top = B->Height() / 2 - 7;
    // Counts black pixels strictly inside the border, in one shot of the control. The test asks
    // for more than 6 of them, so it does not depend on the exact shape of the tick.
    auto MarkPixels = [&] {
      int N = 0;
      const TControlShot Shot = ShotOf(B);
      for (int X = 4; X < 16; ++X)
        for (int Y = Top + 1; Y < Top + 13; ++Y) N += Shot.At(X, Y) == SysColourOf(clBlack);
      return N;
    };
    EXPECT_EQ(PixelAt(B, 3, Top), SysColourOf(clBtnShadow));
    EXPECT_EQ(MarkPixels(), 0);
    Hover(B, true);
    EXPECT_EQ(PixelAt(B, 3, Top), SysColourOf(clNavy));
    EXPECT_EQ(PixelAt(B, 16, Top + 13), SysColourOf(clNavy));
    B->SetChecked(true);
    EXPECT_GT(MarkPixels(), 6);
    Hover(B, false);
    B->Free();
  }
}

TEST_F(SkinCheckRadioTest, SpaceTogglesOnKeyReleaseOnly) {
  auto* B = AddBox(true, true);
  ShowForm();
  B->SetFocus();
  Session.PumpUntilIdle();
  ASSERT_TRUE(B->IsFocused());
  // The press is pumped on its own, so a toggle on key down would be seen before the key comes up.
  Session.KeyDown(VK_SPACE);
  Session.PumpUntilIdle();
  EXPECT_FALSE(B->Checked());
  Session.KeyUp(VK_SPACE);
  Session.PumpUntilIdle();
  EXPECT_TRUE(B->Checked());
  // Without CanFocused the key does nothing.
  B->SetCanFocused(false);
  // The box is still checked from the first part, so a toggle here would show as an unchecked box.
  Session.Key(VK_SPACE);
  Session.PumpUntilIdle();
  EXPECT_TRUE(B->Checked());
}

TEST_F(SkinCheckRadioTest, AClickFocusesAndToggles) {
  auto* B = AddBox(true, true);
  ShowForm();
  ClickAt(B);
  EXPECT_TRUE(B->Checked());
  EXPECT_TRUE(B->Focused());
  ClickAt(B);
  EXPECT_FALSE(B->Checked());
}

TEST_F(SkinCheckRadioTest, AReleaseWithoutAPressOnTheBoxTogglesNothing) {
  auto* B = AddBox(true, true);
  ShowForm();
  Hover(B, true);
  // The message goes straight to the window, so the box sees a release with no press before it.
  // Its coordinates are relative to the box and lie inside it.
  SendMessage(B->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(100, 10));
  Session.PumpUntilIdle();
  EXPECT_FALSE(B->Checked());
  // Pressed on the box, released away from it.
  const TPoint In = B->ClientToScreen(Point(100, 10));
  Session.Press(In.X, In.Y);
  Session.Move(2, 2);
  Session.Release(2, 2);
  Session.PumpUntilIdle();
  EXPECT_FALSE(B->Checked());
  // That press is over: a later bare release still does nothing.
  Hover(B, true);
  // If the box still remembered the earlier press, this release inside it would count as a click.
  SendMessage(B->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(100, 10));
  EXPECT_FALSE(B->Checked());
}

TEST_F(SkinCheckRadioTest, CheckingABoxUnchecksItsGroupOnTheSameParentOnly) {
  auto* Other = Create<TspSkinPanel>(Form.get());
  Other->SetParent(Form.get());
  Other->SetBounds(200, 200, 180, 150);
  auto* A = AddBox(true, true, nullptr, Bounds(10, 10, 150, 25));
  auto* B = AddBox(true, true, nullptr, Bounds(10, 40, 150, 25));
  auto* R = AddBox(true, true, nullptr, Bounds(10, 70, 150, 25));
  auto* Two = AddBox(true, true, nullptr, Bounds(10, 100, 150, 25));
  auto* Away = AddBox(true, true, Other, Bounds(10, 10, 150, 25));
  R->SetRadio(true);
  for (auto* X : {A, B, R, Away}) X->SetGroupIndex(3);
  Two->SetGroupIndex(2);
  // State checks without touching the siblings.
  for (auto* X : {B, R, Two, Away}) X->SetState(cbChecked);
  std::vector<std::string> Clicks;
  // The handlers are attached after the states are set, since writing State fires OnClick too and
  // would add names to the list.
  B->OnClick = [&](TObject*) { Clicks.push_back("B"); };
  R->OnClick = [&](TObject*) { Clicks.push_back("R"); };
  // B and R share A's group and parent, so both are cleared. Two has the same parent but another
  // group, and Away has the same group but another parent, so both stay checked.
  A->SetChecked(true);
  EXPECT_FALSE(B->Checked());
  EXPECT_FALSE(R->Checked());
  EXPECT_TRUE(Two->Checked());
  EXPECT_TRUE(Away->Checked());
  // The check-box sibling hears of it, the radio sibling does not.
  EXPECT_EQ(Clicks, std::vector<std::string>{"B"});
  // Group 0 unchecks nothing.
  A->SetGroupIndex(0);
  // A is unchecked first so that checking it again is a real change, which would clear B if group
  // 0 acted as a group.
  A->SetChecked(false);
  B->SetChecked(true);
  A->SetChecked(true);
  EXPECT_TRUE(B->Checked());
}

TEST_F(SkinCheckRadioTest, TheMouseCyclesThroughGrayedWithAllowGrayed) {
  auto* B = AddBox(true, true);
  B->SetAllowGrayed(true);
  int Clicks = 0;
  B->OnClick = [&](TObject*) { ++Clicks; };
  ShowForm();
  // Starting unchecked, the cycle is grayed, checked, unchecked. The fourth click leaves the box
  // grayed, which the steps after the loop rely on.
  const TCheckBoxState Expected[] = {cbGrayed, cbChecked, cbUnchecked, cbGrayed};
  for (TCheckBoxState S : Expected) {
    ClickAt(B);
    EXPECT_EQ(B->State(), S);
    EXPECT_EQ(B->Checked(), S == cbChecked);
  }
  EXPECT_EQ(Clicks, 4);
  // The keyboard never makes it grayed, and unchecking a grayed box keeps it grayed.
  B->SetChecked(false);
  // Checked is already false for a grayed box, so writing false changes nothing. Toggle then goes
  // to checked and on to unchecked without passing through grayed.
  EXPECT_EQ(B->State(), cbGrayed);
  B->Toggle();
  EXPECT_EQ(B->State(), cbChecked);
  B->Toggle();
  EXPECT_EQ(B->State(), cbUnchecked);
}

TEST_F(SkinCheckRadioTest, WritingStateAlwaysFiresOnClickAndACheckedRadioStaysSilent) {
  auto* B = AddBox(true, true);
  auto* Sibling = AddBox(true, true, nullptr, Bounds(20, 60, 150, 25));
  B->SetGroupIndex(1);
  Sibling->SetGroupIndex(1);
  Sibling->SetChecked(true);
  int Clicks = 0;
  B->OnClick = [&](TObject*) { ++Clicks; };
  B->SetState(cbChecked);
  // The second write repeats the state the box already has and must still fire, which makes the
  // count 2.
  B->SetState(cbChecked);
  EXPECT_EQ(Clicks, 2);
  EXPECT_TRUE(Sibling->Checked());  // State unchecks no siblings
  auto* R = AddBox(true, true, nullptr, Bounds(20, 100, 150, 25));
  R->SetRadio(true);
  R->SetChecked(true);
  int RadioClicks = 0;
  // Attached after the radio button is checked, so the counter can rise only from the Toggle,
  // which must leave a checked radio button as it is.
  R->OnClick = [&](TObject*) { ++RadioClicks; };
  R->Toggle();
  EXPECT_TRUE(R->Checked());
  EXPECT_EQ(RadioClicks, 0);
}

TEST_F(SkinCheckRadioTest, AFramedBoxMorphsToTheActiveLookInFiveSteps) {
  auto* B = AddBox(true, false);
  // A short caption keeps the sampled spot, 20 pixels from the right edge, free of text.
  B->SetCaption("A");
  ShowForm();
  ASSERT_TRUE(B->EnableMorphing());
  const sg::Colour Normal = sg::TestPieceColour(false, "checkbox", "skinrect", sg::Piece::Fill);
  const sg::Colour Active = sg::TestPieceColour(false, "checkbox", "activeskinrect", sg::Piece::Fill);
  const TPoint P = Point(B->Width() - 20, 5);
  EXPECT_EQ(PixelAt(B, P.X, P.Y), Normal);
  Hover(B, true);
  EXPECT_EQ(PixelAt(B, P.X, P.Y), Normal);
  // Each 20 ms adds a fifth: the factor is 0.2 here, 0.8 after the next 60 ms, when the look must
  // still differ from the active one, and 1.0 after the last 20 ms.
  Session.Advance(20);
  const sg::Colour First = PixelAt(B, P.X, P.Y);
  // A channel may rise, fall or stay the same between the two looks. From 200 to 100, 180 passes
  // but 200 does not; an unchanged value passes only when both ends are equal.
  auto Between = [](int C, int A, int Z) { return (C > A && C < Z) || (C < A && C > Z) || (C == A && A == Z); };
  EXPECT_TRUE(First != Normal && First != Active);
  EXPECT_TRUE(Between(sg::RedOf(First), sg::RedOf(Normal), sg::RedOf(Active)));
  EXPECT_TRUE(Between(sg::GreenOf(First), sg::GreenOf(Normal), sg::GreenOf(Active)));
  EXPECT_TRUE(Between(sg::BlueOf(First), sg::BlueOf(Normal), sg::BlueOf(Active)));
  Session.Advance(60);
  EXPECT_NE(PixelAt(B, P.X, P.Y), Active);
  Session.Advance(20);
  EXPECT_DOUBLE_EQ(B->MorphFactor(), 1.0);
  EXPECT_EQ(PixelAt(B, P.X, P.Y), Active);
  // Leaving runs it back.
  Hover(B, false);
  // Running back needs 100 ms. The extra time shows that the factor stops at 0.
  Session.Advance(200);
  EXPECT_DOUBLE_EQ(B->MorphFactor(), 0.0);
  EXPECT_EQ(PixelAt(B, P.X, P.Y), Normal);
}

TEST_F(SkinCheckRadioTest, AnAcceleratorFocusesAndToggles) {
  auto* B = AddBox(true, true);
  B->SetCaption("&Apply");
  ShowForm();
  // The message is sent directly, and the lower-case letter matches the capital in the caption.
  // The result 1 means the box took the key.
  EXPECT_EQ(B->Perform(CM_DIALOGCHAR, 'a', 0), 1);
  EXPECT_TRUE(B->Checked());
  EXPECT_TRUE(B->Focused());
  B->SetCanFocused(false);
  // A box that cannot take the focus declines the key with 0 and keeps its check mark.
  EXPECT_EQ(B->Perform(CM_DIALOGCHAR, 'a', 0), 0);
  EXPECT_TRUE(B->Checked());
}

TEST_F(SkinCheckRadioTest, WithoutCanFocusedAClickLeavesTheFocusAlone) {
  auto* Other = AddBox(true, true, nullptr, Bounds(20, 80, 150, 25));
  auto* B = AddBox(true, true);
  B->SetCanFocused(false);
  // TabStop follows CanFocused in both directions, as the last line of this test shows for
  // switching it back on.
  EXPECT_FALSE(B->TabStop());
  ShowForm();
  Other->SetFocus();
  Session.PumpUntilIdle();
  ClickAt(B);
  EXPECT_TRUE(B->Checked());
  EXPECT_TRUE(Other->Focused());
  EXPECT_FALSE(B->IsFocused());
  B->SetCanFocused(true);
  EXPECT_TRUE(B->TabStop());
}

TEST_F(SkinCheckRadioTest, AFocusedFlatBoxWithAnImageAndNoCaptionFramesTheImage) {
  auto* Images = LimeImages();
  auto* B = AddBox(false, true);
  B->SetCaption("");
  B->SetImages(Images);
  B->SetImageIndex(0);
  // With an empty caption there is no red text, so red pixels above the image can be put down to
  // the focus frame.
  B->DefaultFont()->SetColor(clRed);
  ShowForm();
  // The image sits where the text would start, centred on the box's height.
  const int Top = B->Height() / 2 - 8;
  // The image starts at x = 22 and, in a box 25 pixels high, at y = 12 - 8 = 4, so its middle is
  // at (30, 12).
  EXPECT_EQ(PixelAt(B, 22 + 8, Top + 8), SysColourOf(clLime));
  auto FrameDots = [&] {
    int N = 0;
    const TControlShot Shot = ShotOf(B);
    // Scans the row just above the image, from one pixel left of it to one pixel right. More than
    // 4 of the 18 pixels must be red, so a dotted line is enough.
    for (int X = 21; X < 39; ++X) N += Shot.At(X, Top - 1) == SysColourOf(clRed);
    return N;
  };
  EXPECT_EQ(FrameDots(), 0);
  B->SetFocus();
  Session.PumpUntilIdle();
  EXPECT_GT(FrameDots(), 4);
  // Removing the image list clears it from the box.
  Images->Free();
  // A pointer left behind here would refer to a list that has been freed.
  EXPECT_EQ(B->Images(), nullptr);
}

// In the plain flat look a wrapped caption starts right after the image, where a single
// line starts five pixels further on.
TEST_F(SkinCheckRadioTest, APlainWrappedCaptionFollowsTheImageAtOnce) {
  auto* Images = LimeImages();
  auto* B = AddBox(false, true);
  B->SetCaption("Hello");
  B->SetImages(Images);
  B->SetImageIndex(0);
  ShowForm();
  // The first columns ink reaches, right of the image (which ends at 22 + 16).
  const auto FirstInk = [&] {
    const TControlShot Shot = ShotOf(B);
    // Goes column by column and returns the first one with a pixel that is neither the white
    // background nor the lime image, or -1 if there is none.
    for (int X = 22 + 16; X < B->Width(); ++X)
      for (int Y = 0; Y < B->Height(); ++Y) {
        const sg::Colour P = Shot.At(X, Y);
        if (P != SysColourOf(clWhite) && P != SysColourOf(clLime)) return X;
      }
    return -1;
  };
  const int SingleLine = FirstInk();
  // This also catches the -1 of a caption that was not drawn. The first letter may begin a little
  // right of the text's start, so the wrapped case is compared with this measured column and not
  // with a fixed one.
  ASSERT_GE(SingleLine, 22 + 16 + 5);
  B->SetWordWrap(true);
  Session.PumpUntilIdle();
  EXPECT_EQ(FirstInk(), SingleLine - 5);
}

// A box linked to an action takes over the action's check mark when linked and whenever it
// changes; a change of something else leaves the box (and its click event) alone.
TEST_F(SkinCheckRadioTest, ALinkedActionsCheckMarkIsTakenOver) {
  auto* B = AddBox(true, true);
  int Clicks = 0;
  // Attached before the link, so taking over the action's check mark counts as the first click and
  // unchecking the action as the second. The caption change must leave the count at 2.
  B->OnClick = [&](TObject*) { ++Clicks; };
  auto* A = Create<TAction>(Form.get());
  A->SetCaption("Apply to all");
  A->SetChecked(true);
  B->SetAction(A);
  EXPECT_TRUE(B->Checked());
  EXPECT_EQ(B->State(), cbChecked);
  A->SetChecked(false);
  EXPECT_FALSE(B->Checked());
  EXPECT_EQ(Clicks, 2);
  A->SetCaption("Apply to every file");
  EXPECT_EQ(B->Caption(), "Apply to every file");
  EXPECT_FALSE(B->Checked());
  EXPECT_EQ(Clicks, 2);
}

}  // namespace


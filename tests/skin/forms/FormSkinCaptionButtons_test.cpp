// The frame's push buttons and caption buttons: the plain buttons of a frame without a
// skin (layout, hover and pressed looks), the skinned looks, groups, presses released
// elsewhere, and the commands of close, maximize, roll-up and the system-menu button.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/win/Messages.h"
#include "tests/skin/forms/FormFrame_TestKit.h"

namespace sg = vantrel::skingen;
using vantrel::frametest::FlatBitmap;
using vantrel::frametest::FrameFixture;
using vantrel::frametest::SurfaceColour;

namespace {

// The tests reach the buttons in two ways: Click sends pointer input through the session, so
// window messages and the frame's mouse timer take part, while calls such as MouseEnter, MouseDown
// or DoCommand go straight to one object. Applying a skin rebuilds the object list, so a test
// looks its buttons up with Button only after SetSkinData.
class CaptionButtonsTest : public FrameFixture {
 protected:
  // The first object of that name decides: null means either that no object has the name or that
  // the one found is of another class.
  TspSkinStdButtonObject* Button(const char* Name) {
    for (TspActiveSkinObject* O : FS->ObjectList)
      if (O->IDName == Name) return dynamic_cast<TspSkinStdButtonObject*>(O);
    return nullptr;
  }
  // ObjectRect is relative to the form's top left corner, so the form's position is added. For
  // (380, 4, 397, 21) in a form at (100, 80) this gives (488, 92).
  TPoint CentreOnScreen(TspActiveSkinObject* O) {
    return Point(Form->Left() + (O->ObjectRect.Left + O->ObjectRect.Right) / 2,
                 Form->Top() + (O->ObjectRect.Top + O->ObjectRect.Bottom) / 2);
  }
  // The session is pumped after each step so that the frame has handled one before the next
  // arrives. The time passes before the release, so the mouse timer can see the pointer at Up
  // while the button is still held.
  void Click(TPoint Down, TPoint Up) {
    S.Session.Move(Down.X, Down.Y);
    S.Session.PumpUntilIdle();
    S.Session.Press(Down.X, Down.Y);
    S.Session.PumpUntilIdle();
    S.Session.Move(Up.X, Up.Y);
    S.Session.PumpUntilIdle();
    S.Session.Advance(100);  // the frame's mouse timer follows the pointer
    S.Session.Release(Up.X, Up.Y);
    S.Session.PumpUntilIdle();
  }
  // A push button of the frame at R with the test skin's close-button looks.
  TspSkinButtonObject* AddPushButton(const String& Name, Integer Group) {
    // UseTestSkin has to run before this, as it clears the object list and loads the picture used
    // here. With no data object passed, the looks are filled in by hand.
    auto* B = new TspSkinButtonObject(FS, nullptr);  // the list owns it
    B->IDName = Name;
    B->GroupIndex = Group;
    B->ActivePicture = Skin->FPicture.get();
    B->DownRect = Rect(0, 0, 4, 4);
    // The place in the list matters to the group test: the button added first is the first one
    // found.
    FS->ObjectList.push_back(B);
    return B;
  }
};

TEST_F(CaptionButtonsTest, TheFrameWithoutASkinShowsSixPlainButtons) {
  FS->SetBorderIcons({TspBorderIcon::biSystemMenu, TspBorderIcon::biMinimize, TspBorderIcon::biMaximize,
                      TspBorderIcon::biRollUp, TspBorderIcon::biMinimizeToTray});
  ShowForm();
  // Five icons give six buttons. Each is 17 pixels wide, and the row runs leftwards from 397,
  // three pixels inside the 400 wide form: 380, 363, 346, 329, 312. The system-menu button stands
  // alone at the left.
  const struct {
    const char* Name;
    TStdCommand Command;
    TRect R;
  } Cases[] = {{"closebutton", cmClose, Rect(380, 4, 397, 21)},     {"maxbutton", cmMaximize, Rect(363, 4, 380, 21)},
               {"minbutton", cmMinimize, Rect(346, 4, 363, 21)},    {"rollupbutton", cmRollUp, Rect(329, 4, 346, 21)},
               {"traybutton", cmMinimizeToTray, Rect(312, 4, 329, 21)}, {"sysmenubutton", cmSysMenu, Rect(3, 4, 20, 21)}};
  ASSERT_EQ(FS->ObjectCount(), 6);
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TspSkinStdButtonObject* B = Button(C.Name);
    ASSERT_NE(B, nullptr);
    EXPECT_EQ(B->Command, C.Command);
    EXPECT_FALSE(B->FSkinSupport);
    EXPECT_EQ(B->ObjectRect, C.R);
  }
  // The caption takes what the buttons leave, from the system-menu button's right edge at 20 to
  // the tray button's left edge at 312.
  EXPECT_EQ(FS->NewDefCaptionRect, Rect(20, 3, 312, 19));
  SaveCapture(S.Session.Capture(Form->Handle()), "default_caption_buttons.png");
}

TEST_F(CaptionButtonsTest, APlainButtonShowsHoverAndPressedLooks) {
  ShowForm();
  TspSkinStdButtonObject* B = Button("closebutton");
  ASSERT_NE(B, nullptr);
  // A copy, because ObjectRect itself is changed further down.
  const TRect R = B->ObjectRect;
  B->MouseEnter();
  vantrel::win::Surface Shot = S.Session.Capture(Form->Handle());
  SaveCapture(Shot, "plain_button_hover.png");
  EXPECT_EQ(SurfaceColour(Shot, R.Left, R.Top), ColorToRGB(clNavy));
  // Right and Bottom lie just outside the rectangle, so the last pixel is one less.
  EXPECT_EQ(SurfaceColour(Shot, R.Right - 1, R.Bottom - 1), ColorToRGB(clNavy));
  EXPECT_EQ(SurfaceColour(Shot, R.Left + 1, R.Top + 1), RGB(182, 189, 210));

  B->MouseDown(R.Left + 3, R.Top + 3, mbLeft);
  Shot = S.Session.Capture(Form->Handle());
  SaveCapture(Shot, "plain_button_pressed.png");
  EXPECT_EQ(SurfaceColour(Shot, R.Left, R.Top), ColorToRGB(clNavy));
  EXPECT_EQ(SurfaceColour(Shot, R.Left + 1, R.Top + 1), RGB(133, 147, 181));

  // The glyph moves one pixel right and down when pressed.
  auto Hovered = FlatBitmap(RectWidth(R), RectHeight(R), 0);
  auto Pressed = FlatBitmap(RectWidth(R), RectHeight(R), 0);
  const TRect Saved = B->ObjectRect;
  // Moved to the origin, the button draws into a bitmap of just its own size.
  B->ObjectRect = Rect(0, 0, RectWidth(R), RectHeight(R));
  // The button is still down from MouseDown, so the pressed picture comes first. FDown is then
  // cleared directly, since a MouseUp over the close button could close the form.
  B->DefaultDraw(Pressed->Canvas());
  B->FDown = false;
  B->DefaultDraw(Hovered->Canvas());
  B->ObjectRect = Saved;
  const TColor Glyph = ColorToRGB(clBtnText);
  Integer GlyphPixels = 0;
  // The border is left out on both sides. In a 17 pixel button X and Y run from 1 to 14, so the
  // shifted pixel reaches 15 at most and the border at 16 is not touched.
  for (Integer Y = 1; Y < RectHeight(R) - 2; ++Y)
    for (Integer X = 1; X < RectWidth(R) - 2; ++X)
      if (Hovered->Canvas()->Pixels(X, Y) == Glyph) {
        ++GlyphPixels;
        EXPECT_EQ(Pressed->Canvas()->Pixels(X + 1, Y + 1), Glyph) << X << "," << Y;
      }
  // Without this the loop would also pass when no glyph was drawn at all.
  EXPECT_GT(GlyphPixels, 5);
}

TEST_F(CaptionButtonsTest, SkinnedButtonsShowTheirLooksAndTheRestoreLookWhenMaximized) {
  Skin->LoadFromFile(vantrel::test::TestSkinDir(sg::TestSkinFolder) + "/" + sg::SkinIniName);
  FS->SetSkinData(Skin.get());
  ShowForm();
  TspSkinStdButtonObject* Close = Button("closebutton");
  ASSERT_NE(Close, nullptr);
  EXPECT_TRUE(Close->FSkinSupport);
  // Captures the form anew on each call, so it shows the look as last drawn.
  const auto Look = [&](TspActiveSkinObject* O) {
    const vantrel::win::Surface Shot = S.Session.Capture(Form->Handle());
    return SurfaceColour(Shot, (O->ObjectRect.Left + O->ObjectRect.Right) / 2, O->ObjectRect.Top + 3);
  };
  const auto Fill = [](const char* Name, const char* Key) {
    return sg::TestPieceColour(false, Name, Key, sg::Piece::Fill);
  };
  EXPECT_EQ(Look(Close), Fill("closebutton", "skinrect"));
  Close->MouseEnter();
  EXPECT_EQ(Look(Close), Fill("closebutton", "activeskinrect"));
  Close->MouseDown(0, 0, mbLeft);
  EXPECT_EQ(Look(Close), Fill("closebutton", "downrect"));
  // Cleared by hand so that the press ends without running the close command.
  Close->FDown = false;
  Close->MouseLeave();
  EXPECT_EQ(Look(Close), Fill("closebutton", "skinrect"));

  TspSkinStdButtonObject* Max = Button("maxbutton");
  ASSERT_NE(Max, nullptr);
  Max->Enabled = false;
  // Setting the field alone draws nothing, so the button is redrawn explicitly.
  FS->DrawSkinObject(Max);
  EXPECT_EQ(Look(Max), Fill("maxbutton", "disableskinrsect"));
  Max->Enabled = true;
  // Only the state field changes. The window keeps its size, and the button stays where Look
  // samples it.
  FS->FWindowState = wsMaximized;
  FS->DrawSkinObject(Max);
  EXPECT_EQ(Look(Max), Fill("maxbutton", "restorerect"));
  Max->MouseEnter();
  EXPECT_EQ(Max->Hint, "Restore");
  EXPECT_EQ(Look(Max), Fill("maxbutton", "restoreactiverect"));
  Max->MouseLeave();
  // The hint is chosen on entering, so the pointer has to leave and enter again for the change to
  // show.
  Max->RestoreHint.clear();
  Max->MouseEnter();
  EXPECT_EQ(Max->Hint, "Maximize") << "without a restore hint the normal one stays";
  Max->MouseLeave();
  FS->FWindowState = wsNormal;
}

TEST_F(CaptionButtonsTest, CloseReleasedOutsideKeepsTheFormOpenReleasedOverItClosesIt) {
  ShowForm();
  TspSkinStdButtonObject* B = Button("closebutton");
  ASSERT_NE(B, nullptr);
  const TPoint On = CentreOnScreen(B);
  // The release point is the middle of the 400 x 300 form, inside the window but off the button.
  Click(On, Point(Form->Left() + 200, Form->Top() + 150));
  EXPECT_TRUE(Form->Visible());
  EXPECT_FALSE(B->FDown);
  // This comes second because it hides the form.
  Click(On, On);
  EXPECT_FALSE(Form->Visible());
}

TEST_F(CaptionButtonsTest, MaximizeAndRollUpToggleTheirStates) {
  ShowForm();
  TspSkinStdButtonObject* Max = Button("maxbutton");
  TspSkinStdButtonObject* Roll = Button("rollupbutton");
  ASSERT_NE(Max, nullptr);
  ASSERT_NE(Roll, nullptr);
  // The same command goes both ways, so the second call has to bring the normal state back.
  Max->DoCommand();
  EXPECT_EQ(FS->WindowState(), wsMaximized);
  Max->DoCommand();
  EXPECT_EQ(FS->WindowState(), wsNormal);
  Roll->DoCommand();
  EXPECT_TRUE(FS->RollUpState());
  Roll->DoCommand();
  EXPECT_FALSE(FS->RollUpState());
}

TEST_F(CaptionButtonsTest, ADoubleClickClosesOnlyOnTheSystemMenuButton) {
  ShowForm();
  for (const char* Name : {"closebutton", "maxbutton", "minbutton", "rollupbutton", "traybutton"}) {
    SCOPED_TRACE(Name);
    Button(Name)->DblClick();
    EXPECT_TRUE(Form->Visible());
  }
  // Last, because it closes the form that the other buttons must leave visible.
  Button("sysmenubutton")->DblClick();
  EXPECT_FALSE(Form->Visible());
}

TEST_F(CaptionButtonsTest, PressingAButtonOfAGroupReleasesTheFirstOtherOneDown) {
  UseTestSkin();
  TspSkinButtonObject* A = AddPushButton("a", 1);
  TspSkinButtonObject* B = AddPushButton("b", 1);
  TspSkinButtonObject* C = AddPushButton("c", 1);
  TspSkinButtonObject* Other = AddPushButton("other", 2);
  A->SetDown(true);
  // Set through the field, so that A and C are both down when B is pressed. A comes before C in
  // the list and is the one released.
  C->FDown = true;
  Other->SetDown(true);
  B->MouseDown(0, 0, mbLeft);
  EXPECT_TRUE(B->Down());
  EXPECT_FALSE(A->Down());
  EXPECT_TRUE(C->Down()) << "only the first one found is released";
  EXPECT_TRUE(Other->Down()) << "another group is left alone";
  B->MouseUp(0, 0, mbLeft);
  EXPECT_TRUE(B->Down()) << "a grouped button stays down";
}

TEST_F(CaptionButtonsTest, APlainButtonDraggedOffIsReleasedWithoutAnUpEvent) {
  UseTestSkin();
  std::vector<std::string> Log;
  FS->OnMouseUpEvent = [&](const String& N, Integer, Integer, TRect, TMouseButton) { Log.push_back("up " + N); };
  FS->OnMouseDownEvent = [&](const String& N, Integer, Integer, TRect, TMouseButton) { Log.push_back("down " + N); };
  // Group -1 stands for no group here: unlike the grouped button above, this one does not stay
  // down.
  TspSkinButtonObject* P = AddPushButton("plain", -1);
  P->MouseEnter();
  P->MouseDown(1, 1, mbLeft);
  EXPECT_TRUE(P->Down());
  // Leaving comes before the release, so the log holds the down event and no up event.
  P->MouseLeave();
  P->MouseUp(300, 300, mbLeft);
  EXPECT_FALSE(P->Down());
  EXPECT_EQ(Log, (std::vector<std::string>{"down plain"}));

  P->Enabled = false;
  P->MouseDown(1, 1, mbLeft);
  EXPECT_FALSE(P->Down()) << "a disabled button ignores presses";
  // The count is unchanged, so the ignored press raised no down event either.
  EXPECT_EQ(Log.size(), 1u);
}

}  // namespace

// The program's own caption: its system-menu button sits at the caption's left end, as far
// from the caption's top as from its bottom (within the pixel an odd difference leaves).
TEST_F(CaptionButtonsTest, TheProgramsSystemMenuButtonIsCentredInTheCaption) {
  Skin->LoadFromFile(vantrel::test::BinDir() + "/" + sg::DefaultSkinFolder + "/" + sg::SkinIniName);
  ASSERT_FALSE(Skin->Empty);
  FS->SetSkinData(Skin.get());
  ShowForm();
  TspSkinStdButtonObject* SysMenu = Button("sysmenubutton");
  ASSERT_NE(SysMenu, nullptr);
  const TRect& Caption = FS->NewCaptionRect;
  const TRect& B = SysMenu->ObjectRect;
  // With equal heights the space above and below would be zero and the comparison would prove
  // nothing.
  ASSERT_LT(RectHeight(B), RectHeight(Caption)) << "the button fills the caption: nothing to centre";
  EXPECT_EQ(B.Left, Caption.Left);
  const int Above = B.Top - Caption.Top, Below = Caption.Bottom - B.Bottom;
  EXPECT_GT(Above, 0);
  // For example, a 17 pixel button in a 24 pixel caption leaves 7 pixels, split 3 and 4, which
  // passes.
  EXPECT_LE(std::abs(Above - Below), 1) << Above << " above, " << Below << " below";
}

// The skinned edit: the plain frame and text area, the skin's height, frame and colours,
// the edit button and the image buttons in the frame, and the frame-paint requests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/Gdi.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/SysColors.h"
#include "platform/win/WindowDc.h"
#include "platform/win/WindowManager.h"
#include "skin/controls/SkinBoxCtrls.h"
#include "tests/support/SkinFormFixture.h"

namespace sg = vantrel::skingen;
using vantrel::uitest::SkinFormFixture;

namespace {

// Checks how a TspSkinEdit lays out and paints its frame, text area, edit button and image button,
// both plain and skinned, and how it answers mouse and paint messages. The frame lies outside the
// client area, so the tests read it in window coordinates from a capture of the whole screen.
// Clicks reach the tests through Log, which the handlers fill. EditImageList supplies pictures of
// one solid colour each, so a single pixel tells which picture was drawn.
TCustomImageList* EditImageList(TComponent* Owner, std::vector<TColor> Colours) {
  auto* L = Create<TCustomImageList>(Owner);
  L->SetWidth(12);
  L->SetHeight(12);
  auto B = CreateOwned<TBitmap>();
  // All pictures go side by side into one bitmap, and one Add cuts it up by the list's width: with
  // two colours, pixels 0..11 become index 0 and 12..23 become index 1.
  B->SetSize(12 * static_cast<int>(Colours.size()), 12);
  for (size_t I = 0; I < Colours.size(); ++I) {
    B->Canvas()->Brush()->SetColor(Colours[I]);
    B->Canvas()->FillRect(Rect(12 * static_cast<int>(I), 0, 12 * static_cast<int>(I) + 12, 12));
  }
  L->Add(B.get(), nullptr);
  return L;
}

class SkinSkinnedEditTest : public SkinFormFixture {
 protected:
  // Collects "button" and "left" in the order the click handlers run.
  std::vector<std::string> Log;

  TspSkinEdit* AddSkinEdit(bool Skinned, bool ButtonMode = false) {
    auto* E = Create<TspSkinEdit>(Form.get());
    if (ButtonMode) {
      // A running edit does not change its skin name when the button mode is switched on, so the
      // name is given by hand, before the skin is set.
      E->SetSkinDataName("buttonedit");
      E->SetButtonMode(true);
    }
    E->SetParent(Form.get());
    E->SetBounds(20, 20, 160, 20);
    if (Skinned) E->SetSkinData(Skin);
    E->OnButtonClick = [this](TObject*) { Log.push_back("button"); };
    return E;
  }
  // A pixel of the edit's window (frame included) as the screen shows it.
  sg::Colour WindowPixel(TWinControl* C, int X, int Y) {
    // The window rectangle includes the non-client frame; ClientToScreen would start inside it and
    // miss the border lines.
    RECT R{};
    GetWindowRect(C->Handle(), &R);
    const vantrel::win::Surface S = Session.CaptureScreen();
    return static_cast<sg::Colour>(SurfacePixel(S, R.Left + X, R.Top + Y));
  }
  TPoint WindowScreen(TWinControl* C, int X, int Y) {
    RECT R{};
    GetWindowRect(C->Handle(), &R);
    return Point(R.Left + X, R.Top + Y);
  }
  static sg::Colour Sys(int Index) { return static_cast<sg::Colour>(GetSysColor(Index)); }
};

TEST_F(SkinSkinnedEditTest, ThePlainEditHasATwoLineFrameAndAButtonSquare) {
  auto* E = AddSkinEdit(false);
  auto* B = AddSkinEdit(false, true);
  B->SetTop(60);
  ShowForm();
  ASSERT_EQ(E->Height(), 20);
  // The two-pixel frame leaves 20 - 2 * 2 = 16 rows of text.
  EXPECT_EQ(E->EditRect(), Rect(2, 2, E->Width() - 2, 18));
  EXPECT_EQ(E->ClientWidth(), E->Width() - 4);
  EXPECT_EQ(E->ClientHeight(), 16);
  // One point on each side: the outer line has the shadow colour, and the points of the next loop,
  // one pixel further in, have the face colour.
  for (const TPoint P : {Point(0, 10), Point(80, 0), Point(159, 10), Point(80, 19)}) {
    SCOPED_TRACE(std::to_string(P.X) + "," + std::to_string(P.Y));
    EXPECT_EQ(WindowPixel(E, P.X, P.Y), Sys(COLOR_BTNSHADOW));
  }
  for (const TPoint P : {Point(1, 10), Point(80, 1), Point(158, 10), Point(80, 18)}) {
    SCOPED_TRACE(std::to_string(P.X) + "," + std::to_string(P.Y));
    EXPECT_EQ(WindowPixel(E, P.X, P.Y), Sys(COLOR_BTNFACE));
  }
  EXPECT_EQ(WindowPixel(E, 150, 10), Sys(COLOR_WINDOW));  // the text area, right of the text
  // The button is a square as wide as the edit is high, 20 pixels at the right end. The text area
  // then ends at 140 - 2 = 138, and the client is 138 - 2 = 136 wide.
  EXPECT_EQ(B->EditButtonRect(), Rect(140, 0, 160, 20));
  EXPECT_EQ(B->EditRect(), Rect(2, 2, 138, 18));
  EXPECT_EQ(B->ClientWidth(), 160 - 20 - 4);
  EXPECT_EQ(WindowPixel(B, 150, 10), Sys(COLOR_BTNFACE));
  EXPECT_EQ(WindowPixel(B, 140, 10), Sys(COLOR_BTNSHADOW));
}

TEST_F(SkinSkinnedEditTest, TheSkinSetsHeightFrameAndColours) {
  auto* E = AddSkinEdit(true);
  ShowForm();
  EXPECT_EQ(E->Height(), sg::MainSizes.EditHeight);
  // The skin dictates the height, so the 40 asked for here falls back to the skin's value while
  // position and width are free.
  E->SetBounds(20, 20, 160, 40);
  EXPECT_EQ(E->Height(), sg::MainSizes.EditHeight);
  E->SetBounds(30, 25, 160, 40);  // a size change asks again; a move keeps it
  EXPECT_EQ(E->Height(), sg::MainSizes.EditHeight);
  EXPECT_EQ(E->Left(), 30);
  Session.PumpUntilIdle();
  const int Mid = E->Height() / 2;
  // Column 0 is the frame's ring; eight pixels from the right end lies the fill, clear of the
  // frame.
  EXPECT_EQ(WindowPixel(E, 0, Mid), sg::TestPieceColour(false, "edit", "skinrect", sg::Piece::Ring));
  EXPECT_EQ(WindowPixel(E, E->Width() - 8, Mid), sg::TestPieceColour(false, "edit", "skinrect", sg::Piece::Fill));
  EXPECT_EQ(E->Font()->Color(), static_cast<TColor>(sg::TestFontColour(false, "edit", "fontcolor")));
  const TPoint P = E->ClientToScreen(Point(E->ClientWidth() - 8, 3));
  Session.Move(P.X, P.Y);
  Session.PumpUntilIdle();
  EXPECT_TRUE(E->MouseIn());
  EXPECT_EQ(WindowPixel(E, 0, Mid), sg::TestPieceColour(false, "edit", "activeskinrect", sg::Piece::Ring));
  EXPECT_EQ(WindowPixel(E, E->Width() - 8, Mid), sg::TestPieceColour(false, "edit", "activeskinrect", sg::Piece::Fill));
  EXPECT_EQ(E->Font()->Color(), static_cast<TColor>(sg::TestFontColour(false, "edit", "activefontcolor")));
  // The native text lies over the skin's client picture.
  E->SetText("MMMMMMMM");
  // Takes the pointer off the edit, so that it returns from the active picture to the normal one.
  // Otherwise the active fill would differ from Fill everywhere and be counted as ink.
  Session.Move(5, 5);
  Session.PumpUntilIdle();
  const sg::Colour Fill = sg::TestPieceColour(false, "edit", "skinrect", sg::Piece::Fill);
  int Inked = 0;
  const vantrel::win::Surface S = Session.CaptureScreen();
  for (int X = 0; X < 40; ++X)
    for (int Y = 0; Y < E->ClientHeight(); ++Y) {
      const TPoint Q = E->ClientToScreen(Point(X, Y));
      Inked += static_cast<sg::Colour>(SurfacePixel(S, Q.X, Q.Y)) != Fill;
    }
  // A low bound that shows text was drawn without depending on the exact shape of the letters. The
  // next check shows that the picture beside the text survived.
  EXPECT_GT(Inked, 20);
  EXPECT_EQ(WindowPixel(E, E->Width() - 8, Mid), Fill);
}

// The button mode names the edit's skin only in the designer; a running program keeps the
// name it gave. Nor does a skin restyle a designed edit.
TEST_F(SkinSkinnedEditTest, TheButtonModeNamesTheSkinOnlyInTheDesigner) {
  auto* E = AddSkinEdit(false);
  E->SetButtonMode(true);
  EXPECT_EQ(E->SkinDataName(), "edit");
  E->SetSkinDataName("tooledit");
  E->SetButtonMode(false);
  EXPECT_EQ(E->SkinDataName(), "tooledit");
  E->SetDesigning(true);
  E->SetButtonMode(true);
  EXPECT_EQ(E->SkinDataName(), "buttonedit");
  E->SetButtonMode(false);
  EXPECT_EQ(E->SkinDataName(), "edit");
  // The last check expects black to stay, which proves something only if the skin's own font
  // colour is not black.
  ASSERT_NE(static_cast<TColor>(sg::TestFontColour(false, "edit", "fontcolor")), clBlack);
  E->SetSkinData(Skin);
  EXPECT_EQ(E->Font()->Color(), clBlack);
}

TEST_F(SkinSkinnedEditTest, TheEditButtonClicksOnlyOnARelease) {
  auto* E = AddSkinEdit(false, true);
  ShowForm();
  const TPoint Button = WindowScreen(E, 150, 10);
  // WM_NCHITTEST carries screen coordinates. The button has its own hit code because it is part of
  // the frame, while a point over the text answers HTCLIENT.
  EXPECT_EQ(SendMessage(E->Handle(), WM_NCHITTEST, 0, MAKELPARAM(Button.X, Button.Y)),
            TspSkinCustomEdit::HitEditButton);
  const TPoint Text = E->ClientToScreen(Point(10, 8));
  EXPECT_EQ(SendMessage(E->Handle(), WM_NCHITTEST, 0, MAKELPARAM(Text.X, Text.Y)), HTCLIENT);
  Session.Move(Button.X, Button.Y);
  Session.Press(Button.X, Button.Y);
  Session.PumpUntilIdle();
  // Leaves the button while it is held; the release then happens elsewhere and must not click.
  Session.Move(5, 300);
  Session.Release(5, 300);
  Session.PumpUntilIdle();
  EXPECT_TRUE(Log.empty());
  // A release over the button clicks, also without a press on it first.
  SendMessage(E->Handle(), WM_NCLBUTTONUP, TspSkinCustomEdit::HitEditButton, MAKELPARAM(Button.X, Button.Y));
  EXPECT_EQ(Log, std::vector<std::string>{"button"});
  EXPECT_TRUE(E->Focused());
}

TEST_F(SkinSkinnedEditTest, AnImageButtonClicksWithoutMovingTheCaret) {
  auto* E = AddSkinEdit(false);
  E->SetImages(EditImageList(Form.get(), {clRed, clLime}));
  E->SetLeftImageIndex(0);
  // Index 0 (red) is the resting picture and index 1 (lime) the one under the pointer.
  E->LeftImageHotIndex = 1;
  E->OnLeftButtonClick = [this](TObject*) { Log.push_back("left"); };
  ShowForm();
  E->SetText("abcdef");
  E->SetFocus();
  E->SetSelStart(3);
  E->SetSelLength(0);
  Session.PumpUntilIdle();
  // The button is as wide as one picture and as high as the client area.
  EXPECT_EQ(E->LeftButton.R, Rect(0, 0, 12, E->ClientHeight()));
  // Colours are stored as 0x00BBGGRR, so 0x0000FF is red.
  EXPECT_EQ(PixelAt(E, 5, E->ClientHeight() / 2), sg::Colour(0x0000FF));
  const TPoint P = E->ClientToScreen(Point(5, 8));
  Session.Move(P.X, P.Y);
  Session.PumpUntilIdle();
  EXPECT_EQ(PixelAt(E, 5, E->ClientHeight() / 2), sg::Colour(0x00FF00));  // the hot picture
  Session.Press(P.X, P.Y);
  Session.Release(P.X, P.Y);
  Session.PumpUntilIdle();
  EXPECT_EQ(Log, std::vector<std::string>{"left"});
  // The click at x = 5 lies left of the text's middle; had the press reached the text as an
  // ordinary click, the caret would have left 3.
  EXPECT_EQ(E->SelStart(), 3);
  // The list going away takes the buttons with it.
  delete E->Images();
  EXPECT_EQ(E->Images(), nullptr);
  // Forces a repaint after the list is gone, so the drawing has to manage without the pictures.
  E->Invalidate();
  Session.PumpUntilIdle();
}

TEST_F(SkinSkinnedEditTest, FramePaintRequestsAnswerWithTheirCodes) {
  auto* E = AddSkinEdit(true);
  ShowForm();
  // Without a device context there is nothing to paint into, and the answer is 0.
  EXPECT_EQ(SendMessage(E->Handle(), CM_SKIN_PAINT_FRAME, 0, 0), 0);
  auto B = CreateOwned<TBitmap>();
  // The bitmap has the size of the window, not of the client area, because the frame is drawn in
  // window coordinates.
  B->SetSize(E->Width(), E->Height());
  B->Canvas()->Brush()->SetColor(clWhite);
  B->Canvas()->FillRect(Rect(0, 0, E->Width(), E->Height()));
  const auto DC = reinterpret_cast<WPARAM>(B->Canvas()->Handle());
  EXPECT_EQ(SendMessage(E->Handle(), CM_SKIN_PAINT_FRAME, DC, 0), SKIN_ANSWER_FRAME_PAINTED);
  EXPECT_EQ(static_cast<sg::Colour>(B->Canvas()->Pixels(0, E->Height() / 2)),
            sg::TestPieceColour(false, "edit", "skinrect", sg::Piece::Ring));
  // Here the answer depends on the key in the last parameter: with it the key comes back, even for
  // a null context; without it the answer is 0.
  EXPECT_EQ(SendMessage(E->Handle(), CN_SKIN_PAINT_FRAME, 0, SKIN_PAINT_KEY), SKIN_PAINT_KEY);
  EXPECT_EQ(SendMessage(E->Handle(), CN_SKIN_PAINT_FRAME, DC, SKIN_PAINT_KEY), SKIN_PAINT_KEY);
  EXPECT_EQ(SendMessage(E->Handle(), CN_SKIN_PAINT_FRAME, DC, 0), 0);
}

}  // namespace

namespace {

TEST_F(SkinSkinnedEditTest, ADisabledEditDrawsItsTextInTheDisabledColour) {
  for (bool Skinned : {false, true}) {
    SCOPED_TRACE(Skinned ? "skinned" : "plain");
    auto* E = AddSkinEdit(Skinned);
    ShowForm();
    E->SetText("MMMM llll");
    // The expected value is a resolved RGB colour, since it is compared with screen pixels. The
    // plain edit's font itself keeps the symbolic clGrayText, hence the separate case below.
    const sg::Colour Grey = Skinned ? sg::TestFontColour(false, "edit", "disabledfontcolor")
                                    : static_cast<sg::Colour>(GetSysColor(COLOR_GRAYTEXT));
    E->SetEnabled(false);
    Session.PumpUntilIdle();
    EXPECT_EQ(E->Font()->Color(), Skinned ? static_cast<TColor>(Grey) : clGrayText);
    int N = 0;
    const vantrel::win::Surface S = Session.CaptureScreen();
    for (int Y = 0; Y < E->ClientHeight(); ++Y)
      for (int X = 0; X < E->ClientWidth(); ++X) {
        const TPoint P = E->ClientToScreen(Point(X, Y));
        // Only exact matches count, so pixels where the text colour is mixed with the background
        // are left out.
        N += static_cast<sg::Colour>(SurfacePixel(S, P.X, P.Y)) == Grey;
      }
    EXPECT_GT(N, 10);
    // The next round puts its edit at the same place, so this one has to go first.
    delete E;
  }
}

}  // namespace

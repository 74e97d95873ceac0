// The program's dialogs as they first show after start-up, with the program's own skin:
// their push buttons are drawn from the skin's button picture, their frames from the
// skin's frame picture, and the whole caption holds the title and the close button alone
// (a dialog has no minimize, maximize or system-menu button to show, enabled or not).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>

#include "app/about.h"
#include "app/clip.h"
#include "app/conversion.h"
#include "app/crop.h"
#include "app/errordlg.h"
#include "app/fileinfo.h"
#include "app/log.h"
#include "app/main.h"
#include "app/settings.h"
#include "platform/display/HeadlessPng.h"
#include "skin/controls/SkinCtrls.h"
#include "skin/core/data/SkinData.h"
#include "skin/forms/FormSkin.h"
#include "tests/support/GlyphInk.h"
#include "tests/app/MainWindowFixture.h"

using namespace vantrel::app;

using vantrel::test::IsCaptionInk;

namespace {

// A dialog, and the push button of it whose look is read (none: only its frame is).
struct TSkinnedDialog {
  const char* Class;
  std::function<TControl*(TForm*)> Button;
};

const TSkinnedDialog SkinnedDialogs[] = {
    {"TClipForm", [](TForm* F) -> TControl* { return static_cast<TClipForm*>(F)->spSkinButton5; }},
    {"TCropForm", [](TForm* F) -> TControl* { return static_cast<TCropForm*>(F)->spSkinButton5; }},
    {"TFileInfoForm", [](TForm* F) -> TControl* { return static_cast<TFileInfoForm*>(F)->spSkinButton1; }},
    {"TAboutForm", [](TForm* F) -> TControl* { return static_cast<TAboutForm*>(F)->PreviewButton; }},
    {"TLogForm", [](TForm* F) -> TControl* { return static_cast<TLogForm*>(F)->btnOK; }},
    {"Tsettingsform", nullptr},
    {"TConvForm", nullptr},
    {"TErrorForm", nullptr},
};

// A screen pixel as a colour value 0x00BBGGRR.
TColor DialogScreenColour(const vantrel::win::Surface& S, Integer X, Integer Y) {
  if (!S.Contains(X, Y)) return static_cast<TColor>(0xFFFFFFFF);
  const uint32_t P = S.Row(Y)[X];
  return static_cast<TColor>(((P >> 16) & 0xFF) | (P & 0xFF00) | ((P & 0xFF) << 16));
}

TColor DialogPictureColour(TBitmap* B, Integer X, Integer Y) { return ColorToRGB(B->Canvas()->Pixels(X, Y)); }

// The pixels of the button's four left columns that differ from the same pixels of look
// Look of the skin's button picture (the button is as high as its picture, so these columns
// are the picture's own); the picture's transparent pixels are left out.
int DifferingFromLook(const vantrel::win::Surface& S, TControl* Button, TBitmap* Picture, const TRect& Look) {
  const TPoint At = Button->ClientToScreen(Point(0, 0));
  int Differing = 0;
  for (Integer Y = 0; Y < RectHeight(Look); ++Y)
    for (Integer X = 0; X < 4; ++X) {
      const TColor Want = DialogPictureColour(Picture, Look.Left + X, Look.Top + Y);
      if (Want == static_cast<TColor>(0xFF00FF)) continue;
      Differing += DialogScreenColour(S, At.X + X, At.Y + Y) != Want;
    }
  return Differing;
}

class DialogSkins : public vantrel::apptest::MainWindowTest {
 protected:
  TForm* FormOf(const char* Class) {
    for (Integer I = 0; I < Screen->FormCount(); ++I)
      if (std::string(Screen->Forms(I)->ClassName()) == Class) return Screen->Forms(I);
    return nullptr;
  }
};

}  // namespace

TEST_F(DialogSkins, EachDialogDrawsItsButtonsAndFrameFromTheSkinWithTheTitleAndTheCloseButtonAlone) {
  TMainForm& M = Start();
  M.Show();
  S.Session.PumpUntilIdle();
  TspSkinData* Skin = M.spSkinData1;
  ASSERT_FALSE(Skin->Empty);
  auto* ButtonLook = dynamic_cast<TspDataSkinButtonControl*>(Skin->CtrlList[Skin->GetControlIndex("button")]);
  ASSERT_NE(ButtonLook, nullptr);
  TBitmap* ButtonPicture = Skin->FActivePictures[ButtonLook->PictureIndex];
  TBitmap* Frame = Skin->FPicture.get();
  const Integer FrameWidth = Frame->Width(), CaptionHeight = Skin->ClRect.Top;
  // The caption's right end as the frame picture gives it, kept at the window's right edge:
  // from the end of the stretched caption to the right edge, with the caption buttons' band.
  const Integer EndWidth = FrameWidth - Skin->RTPoint.X;
  const Integer ButtonsLeft = Skin->ButtonsRect.Left - Skin->RTPoint.X;
  const Integer ButtonsRight = Skin->ButtonsRect.Right - Skin->RTPoint.X;
  ASSERT_GT(ButtonsRight - ButtonsLeft, 0);

  for (const TSkinnedDialog& C : SkinnedDialogs) {
    SCOPED_TRACE(C.Class);
    TForm* W = FormOf(C.Class);
    ASSERT_NE(W, nullptr);
    W->Show();
    S.Session.PumpUntilIdle();
    const vantrel::win::Surface Shot = S.Session.CaptureScreen();
    vantrel::display::SavePng(Shot, testing::TempDir() + "DialogSkins-" + C.Class + ".png");
    const TRect B = W->BoundsRect();
    auto* FormSkin = dynamic_cast<TspFormSkin*>(W->FindComponent("spFormSkin1"));
    ASSERT_NE(FormSkin, nullptr);
    TBitmap* Look = FormSkin->GetFormActive() ? Frame : Skin->FInActivePicture.get();

    // The push button: one of its looks at rest, normal or focused, from the skin's picture.
    if (C.Button) {
      TControl* Button = C.Button(W);
      ASSERT_EQ(Button->Height(), RectHeight(ButtonLook->SkinRect));
      const int Normal = DifferingFromLook(Shot, Button, ButtonPicture, ButtonLook->SkinRect);
      const int Focused = DifferingFromLook(Shot, Button, ButtonPicture, ButtonLook->FocusedSkinRect);
      EXPECT_TRUE(Normal == 0 || Focused == 0) << Normal << " and " << Focused << " pixels differ";
    }

    // The frame's caption end: the skin's frame picture's pixels left of the buttons' band.
    const Integer EndLeft = B.Right - EndWidth;
    int FrameDiffering = 0;
    for (Integer Y = 0; Y < CaptionHeight; ++Y)
      for (Integer X = 0; X < ButtonsLeft; ++X)
        FrameDiffering +=
            DialogScreenColour(Shot, EndLeft + X, B.Top + Y) != DialogPictureColour(Look, Skin->RTPoint.X + X, Y);
    EXPECT_EQ(FrameDiffering, 0) << "the caption's end is not the skin's frame";

    // The buttons' band: the caption's own colour, row by row, up to a close button at its
    // right end that shows a mark.
    const Integer CloseWidth = RectWidth(Skin->ObjectList[Skin->GetIndex("closebutton")]->SkinRect);
    int Marks = 0, CloseInk = 0;
    for (Integer Y = CaptionHeight / 4; Y < CaptionHeight * 3 / 4; ++Y) {
      const TColor Band = DialogScreenColour(Shot, EndLeft + ButtonsLeft - 1, B.Top + Y);
      for (Integer X = ButtonsLeft; X < ButtonsRight - CloseWidth; ++X)
        Marks += DialogScreenColour(Shot, EndLeft + X, B.Top + Y) != Band;
      for (Integer X = ButtonsRight - CloseWidth; X < ButtonsRight; ++X)
        CloseInk += DialogScreenColour(Shot, EndLeft + X, B.Top + Y) != Band;
    }
    EXPECT_EQ(Marks, 0) << "a caption button left of the close button";
    EXPECT_GT(CloseInk, 10) << "no close button";

    // The rest of the caption, from the left border on: the band with the title written on
    // it and nothing else, such as a system-menu mark at its left end.
    auto* Caption = dynamic_cast<TspDataSkinCaption*>(Skin->ObjectList[Skin->GetIndex("caption")]);
    ASSERT_NE(Caption, nullptr);
    const TColor Text = FormSkin->GetFormActive() ? Caption->ActiveFontColor : Caption->FontColor;
    int NotText = 0, Written = 0;
    for (Integer Y = CaptionHeight / 4; Y < CaptionHeight * 3 / 4; ++Y) {
      std::map<TColor, int> Count;
      const Integer Left = B.Left + Skin->ClRect.Left, Right = EndLeft + ButtonsLeft;
      for (Integer X = Left; X < Right; ++X) ++Count[DialogScreenColour(Shot, X, B.Top + Y)];
      const TColor Band =
          std::max_element(Count.begin(), Count.end(), [](auto& L, auto& R) { return L.second < R.second; })->first;
      for (Integer X = Left; X < Right; ++X) {
        const TColor P = DialogScreenColour(Shot, X, B.Top + Y);
        Written += P != Band;
        NotText += !IsCaptionInk(P, Band, ColorToRGB(Text));
      }
    }
    EXPECT_EQ(NotText, 0) << "something besides the title in the caption";
    EXPECT_GT(Written, 10) << "no title in the caption";
    W->Hide();
    S.Session.PumpUntilIdle();
  }
}

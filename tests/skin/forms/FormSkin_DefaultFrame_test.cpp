// The frame without skin: caption-button layout, the 3D rings and caption stripes in the
// system colours, the caption hook, the plain backgrounds and the logo.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/skin/forms/FormFrame_TestKit.h"

using vantrel::frametest::FlatBitmap;
using vantrel::frametest::FrameFixture;
using vantrel::frametest::SurfaceColour;

namespace {

constexpr TColor DefTargetColour = 0xFF00FF;

class DefaultFrameTest : public FrameFixture {
 protected:
  TspSkinStdButtonObject* AddButton(const char* Name, TStdCommand Command) {
    auto* B = new TspSkinStdButtonObject(FS, nullptr);  // the list owns it
    B->IDName = Name;
    B->Command = Command;
    B->SkinRectInAPicture = true;
    B->SkinRect = B->ActiveSkinRect = Rect(0, 0, 1, 1);
    FS->ObjectList.push_back(B);
    return B;
  }
  void AddAllButtons() {
    AddButton("closebutton", cmClose);
    AddButton("maxbutton", cmMaximize);
    AddButton("minbutton", cmMinimize);
    AddButton("rollupbutton", cmRollUp);
    AddButton("sysmenubutton", cmSysMenu);
    AddButton("traybutton", cmMinimizeToTray);
  }
  // The default frame painted into a bitmap of the form's size.
  TOwned<TBitmap> PaintedFrame() {
    FS->FFormWidth = Form->Width();
    FS->FFormHeight = Form->Height();
    auto B = FlatBitmap(Form->Width(), Form->Height(), DefTargetColour);
    FS->PaintNCDefault(B->Canvas()->Handle(), true);
    return B;
  }
  static TColor Sys(TColor C) { return ColorToRGB(C); }
};

TEST_F(DefaultFrameTest, CaptionButtonsLineUpFromTheRight) {
  AddAllButtons();
  FS->FFormWidth = 400;
  FS->FFormHeight = 300;
  FS->CalcDefRects();
  const struct {
    Integer Index;
    TRect R;
  } Cases[] = {{0, Rect(380, 4, 397, 21)}, {1, Rect(363, 4, 380, 21)}, {2, Rect(346, 4, 363, 21)},
               {3, Rect(329, 4, 346, 21)}, {5, Rect(312, 4, 329, 21)}, {4, Rect(3, 4, 20, 21)}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(FS->ObjectAt(C.Index)->IDName);
    EXPECT_EQ(FS->ObjectAt(C.Index)->ObjectRect, C.R);
  }
  EXPECT_EQ(FS->NewDefCaptionRect, Rect(20, 3, 312, 19));
}

TEST_F(DefaultFrameTest, AToolWindowHasSmallerCaptionAndButtons) {
  Form->SetBorderStyle(bsToolWindow);
  AddButton("closebutton", cmClose);
  FS->FFormWidth = 200;
  FS->CalcDefRects();
  EXPECT_EQ(FS->GetDefCaptionHeight(), 15);
  EXPECT_EQ(FS->ObjectAt(0)->ObjectRect, Rect(184, 4, 197, 17));
  EXPECT_EQ(FS->NewDefCaptionRect, Rect(3, 3, 184, 15));
}

TEST_F(DefaultFrameTest, HiddenButtonsTakeNoRoom) {
  AddAllButtons();
  FS->ObjectAt(1)->Visible = false;  // maximize
  FS->FFormWidth = 400;
  FS->CalcDefRects();
  EXPECT_EQ(FS->ObjectAt(2)->ObjectRect, Rect(363, 4, 380, 21));
}

TEST_F(DefaultFrameTest, RingsAndStripesAreDrawnInTheSystemColours) {
  auto B = PaintedFrame();
  TCanvas* C = B->Canvas();
  const struct {
    Integer X, Y;
    TColor Colour;
  } Cases[] = {{0, 150, Sys(cl3DLight)},       {200, 0, Sys(cl3DLight)},     {399, 150, Sys(cl3DDkShadow)},
               {200, 299, Sys(cl3DDkShadow)},  {1, 150, Sys(clBtnHighlight)}, {398, 150, Sys(clBtnShadow)},
               {2, 150, Sys(clBtnFace)},       {397, 150, Sys(clBtnFace)},   {30, 5, Sys(clBtnHighlight)},
               {30, 6, Sys(clBtnShadow)},      {30, 7, Sys(clBtnHighlight)}, {30, 3, Sys(clBtnFace)},
               {200, 150, DefTargetColour}};
  for (const auto& K : Cases) {
    SCOPED_TRACE(std::to_string(K.X) + "," + std::to_string(K.Y));
    EXPECT_EQ(C->Pixels(K.X, K.Y), K.Colour);
  }
}

TEST_F(DefaultFrameTest, TheCaptionHookReplacesTheText) {
  std::vector<TRect> Calls;
  FS->OnCaptionPaint = [&](TCanvas* Cnvs, TRect R, Boolean) {
    Calls.push_back(R);
    Cnvs->Brush()->SetColor(clRed);
    Cnvs->FillRect(Rect(R.Left, 0, R.Left + 4, 4));
  };
  auto B = PaintedFrame();
  ASSERT_EQ(Calls.size(), 1u);
  // Bitmap coordinates: from the caption's left (right of the system-menu button) to its
  // right end (left of the four other buttons the default border icons show: close,
  // maximize, minimize, roll-up) less 3.
  EXPECT_EQ(Calls[0], Rect(20 - 3, 0, 400 - 3 - 4 * 17 - 3, 19));
  EXPECT_EQ(B->Canvas()->Pixels(22, 4), clRed);
  // The stripes are still there where no text clears them.
  EXPECT_EQ(B->Canvas()->Pixels(200, 5), Sys(clBtnHighlight));
}

TEST_F(DefaultFrameTest, TheCaptionTextClearsTheStripesBehindIt) {
  Form->SetCaption("Frame");
  auto B = PaintedFrame();
  Integer Face = 0;
  for (Integer X = 150; X < 250; ++X)
    if (B->Canvas()->Pixels(X, 5) == Sys(clBtnFace)) ++Face;
  EXPECT_GT(Face, 20) << "the text's box is cleared to the button face";
  EXPECT_EQ(B->Canvas()->Pixels(30, 5), Sys(clBtnHighlight));
}

// An "&" in the caption is drawn as it stands and takes its room: the caption is cut and
// centred on the room between the buttons by the width the caption font gives it.
TEST_F(DefaultFrameTest, ACaptionWithAnAmpersandIsFittedAndCentredByItsDrawnWidth) {
  const Integer CH = FS->GetDefCaptionHeight();
  // Text in a colour of its own: the inactive one is the stripes' shadow colour.
  FS->DefCaptionFont()->SetColor(clMaroon);
  FS->DefInActiveCaptionFont()->SetColor(clMaroon);
  // The columns between the caption's ends holding ink in B's caption rows: pixels other
  // than the button face and (on the frame) the stripes.
  auto InkColumns = [&](TBitmap* B, Boolean Frame) {
    const TRect R = FS->NewDefCaptionRect;
    std::vector<int> Columns;
    for (int X = R.Left; X < R.Right; ++X)
      for (int Y = 3; Y < 3 + CH; ++Y) {
        const TColor P = B->Canvas()->Pixels(X, Y);
        if (P != Sys(clBtnFace) && (!Frame || (P != Sys(clBtnHighlight) && P != Sys(clBtnShadow)))) {
          Columns.push_back(X);
          break;
        }
      }
    return Columns;
  };
  for (const char* Text : {"Save & Exit", "A && B"}) {
    SCOPED_TRACE(Text);
    Form->SetBounds(100, 80, 400, 300);
    Form->SetCaption(Text);
    auto Probe = FlatBitmap(Form->Width(), 3 + CH, Sys(clBtnFace));
    Probe->Canvas()->Font()->Assign(FS->GetFormActive() ? FS->DefCaptionFont() : FS->DefInActiveCaptionFont());
    Probe->Canvas()->Brush()->SetStyle(bsClear);
    const Integer Drawn = Probe->Canvas()->TextExtent(Text).cx;
    // The room in frame coordinates: the caption bitmap (3 pixels in) from its CL to its GAP.
    const auto Room = [&] { return RectWidth(FS->NewDefCaptionRect) + 3; };

    // Centred on the room: x = room div 2 + CL - (text width + 5) div 2.
    auto Whole = PaintedFrame();
    const std::vector<int> Ink = InkColumns(Whole.get(), true);
    ASSERT_FALSE(Ink.empty());
    const Integer Left = Room() / 2 + FS->NewDefCaptionRect.Left - (Drawn + 5) / 2;
    EXPECT_NEAR(Ink.front(), Left, 1);
    EXPECT_NEAR(Ink.back(), Left + Drawn - 1, 1);

    // A room one pixel narrower than the text: the longest beginning that fits with "..."
    // after it, centred alike, as the font writes it there.
    Form->SetBounds(100, 80, 400 + Drawn - 1 - Room(), 300);
    auto Cut = PaintedFrame();
    ASSERT_EQ(Room(), Drawn - 1);
    String Fit = Text;
    while (!Fit.empty() && Probe->Canvas()->TextExtent(Fit + "...").cx > Room()) Fit.pop_back();
    const Integer FitWidth = Probe->Canvas()->TextExtent(Fit + "...").cx;
    Probe->Canvas()->TextOut(Room() / 2 + FS->NewDefCaptionRect.Left - (FitWidth + 5) / 2, 3, Fit + "...");
    EXPECT_EQ(InkColumns(Cut.get(), true), InkColumns(Probe.get(), false));
  }
}

TEST_F(DefaultFrameTest, BackgroundsAndTheLogo) {
  Form->HandleNeeded();
  const TRect Cl = Form->ClientRect();
  auto B = FlatBitmap(Cl.Right, Cl.Bottom, DefTargetColour);
  FS->PaintBGDefault(B->Canvas()->Handle());
  EXPECT_EQ(B->Canvas()->Pixels(Cl.Right / 2, Cl.Bottom / 2), Sys(clBtnFace));
  FS->PaintMDIBGDefault(B->Canvas()->Handle());
  EXPECT_EQ(B->Canvas()->Pixels(Cl.Right / 2, Cl.Bottom / 2), Sys(clAppWorkSpace));

  // A logo smaller than the client area sits at its bottom-right corner; a larger one at
  // the origin.
  auto Small = FlatBitmap(10, 10, clRed);
  FS->SetLogoBitMap(Small.get());
  FS->PaintBGDefault(B->Canvas()->Handle());
  EXPECT_EQ(B->Canvas()->Pixels(Cl.Right - 1, Cl.Bottom - 1), clRed);
  EXPECT_EQ(B->Canvas()->Pixels(Cl.Right - 11, Cl.Bottom - 11), Sys(clBtnFace));
  auto Large = FlatBitmap(Cl.Right + 50, Cl.Bottom + 50, clBlue);
  FS->SetLogoBitMap(Large.get());
  FS->PaintBGDefault(B->Canvas()->Handle());
  EXPECT_EQ(B->Canvas()->Pixels(0, 0), clBlue);
  FS->PaintBGDefault(nullptr);  // no DC: nothing
}

TEST_F(DefaultFrameTest, TheWindowShowsTheDefaultFrame) {
  Form->SetCaption("Vantrel default frame");
  ShowForm();
  const vantrel::win::Surface Shot = S.Session.Capture(Form->Handle());
  SaveCapture(Shot, "default_frame.png");
  ASSERT_EQ(Shot.Width(), 400);
  EXPECT_EQ(SurfaceColour(Shot, 0, 150), Sys(cl3DLight));
  EXPECT_EQ(SurfaceColour(Shot, 399, 150), Sys(cl3DDkShadow));
  EXPECT_EQ(SurfaceColour(Shot, 30, 5), Sys(clBtnHighlight));
  // The client area starts under the caption and inside the rings.
  EXPECT_EQ(Form->ClientRect(), Rect(0, 0, 394, 300 - 19 - 6));
}

// The plain frame's caption buttons answer the pointer at once: the button under it takes
// the look a full repaint of the frame gives it, and gives it up when the pointer leaves.
TEST_F(DefaultFrameTest, ACaptionButtonUnderThePointerTakesItsHotLookAtOnce) {
  ShowForm();
  TspActiveSkinObject* Close = nullptr;
  for (TspActiveSkinObject* O : FS->ObjectList)
    if (O->IDName == "closebutton") Close = O;
  ASSERT_NE(Close, nullptr);
  const TRect R = Close->ObjectRect;
  const Integer PX = R.Left + 2, PY = R.Top + 2;  // inside the button, off its glyph
  auto Seen = [&] { return SurfaceColour(S.Session.Capture(Form->Handle()), PX, PY); };
  const TColor Normal = Seen();
  S.Session.Move(100 + (R.Left + R.Right) / 2, 80 + (R.Top + R.Bottom) / 2);
  S.Session.PumpUntilIdle();
  const TColor Hot = Seen();
  EXPECT_NE(Hot, Normal);
  SendMessage(Form->Handle(), WM_NCPAINT, 0, 0);
  EXPECT_EQ(Seen(), Hot);
  S.Session.Move(300, 200);
  S.Session.Advance(200);
  S.Session.PumpUntilIdle();
  EXPECT_EQ(Seen(), Normal);
}

// A form resized while hidden shows the frame of its new size once shown: rings on the
// new right and bottom edges, nothing left of the old ones inside.
TEST_F(DefaultFrameTest, AFormResizedWhileHiddenShowsTheFrameOfItsNewSize) {
  ASSERT_NE(Form->Handle(), nullptr);  // the window exists, hidden, while it is sized
  Form->SetBounds(100, 80, 320, 240);
  Form->SetBounds(100, 80, 480, 330);
  ShowForm();
  const vantrel::win::Surface Shot = S.Session.Capture(Form->Handle());
  ASSERT_EQ(Shot.Width(), 480);
  ASSERT_EQ(Shot.Height(), 330);
  EXPECT_EQ(SurfaceColour(Shot, 0, 160), Sys(cl3DLight));
  EXPECT_EQ(SurfaceColour(Shot, 479, 160), Sys(cl3DDkShadow));
  EXPECT_EQ(SurfaceColour(Shot, 240, 329), Sys(cl3DDkShadow));
  EXPECT_EQ(SurfaceColour(Shot, 30, 5), Sys(clBtnHighlight));
  // Where the 320 x 240 frame's right ring and the 400 x 300 one's would be: the client.
  EXPECT_NE(SurfaceColour(Shot, 319, 160), Sys(cl3DDkShadow));
  EXPECT_NE(SurfaceColour(Shot, 399, 160), Sys(cl3DDkShadow));
  EXPECT_EQ(Form->ClientRect(), Rect(0, 0, 474, 330 - 19 - 6));
}

TEST_F(DefaultFrameTest, TheFrameIconComesFromTheSystemWhenTheFormHasNone) {
  Integer W = 0, H = 0;
  FS->GetIconSize(W, H);
  EXPECT_GT(W, 0);
  EXPECT_GT(H, 0);
  auto B = FlatBitmap(W, H, DefTargetColour);
  FS->DrawFormIcon(B->Canvas(), 0, 0);
  ASSERT_TRUE(FS->FIcon && FS->FIcon->HandleAllocated());
  EXPECT_EQ(FS->FIcon->Width(), W);
  Integer Changed = 0;
  for (Integer Y = 0; Y < H; ++Y)
    for (Integer X = 0; X < W; ++X)
      if (B->Canvas()->Pixels(X, Y) != DefTargetColour) ++Changed;
  EXPECT_GT(Changed, 0);
}

}  // namespace

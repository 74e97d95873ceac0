// The skinned message box and the screen: whatever the text, the box stays on the screen;
// a line that fits stays whole, however wide, and the box widens to it; longer texts wrap
// at blanks, a word too long for a line is cut with "...", and a text with more lines than
// the screen holds ends in "...".
#include <gtest/gtest.h>

#include <string>

#include "platform/display/HeadlessSession.h"
#include "platform/ui/Forms.h"
#include "platform/win/Keyboard.h"
#include "skin/dialogs/SkinMessageDlg.h"

namespace {

struct FitCase {
  const char* What;
  std::string Text;
  bool Wrapped;  // shows on more than one line
  bool Cut;      // ends a line in "..."
};

std::string Words(int N) {
  std::string S;
  for (int I = 0; I < N; ++I) S += (I ? " " : "") + std::string("converting");
  return S;
}

std::string Repeated(const std::string& Piece, int N) {
  std::string S;
  for (int I = 0; I < N; ++I) S += Piece;
  return S;
}

std::string Lines(int N) {
  std::string S;
  for (int I = 0; I < N; ++I) S += "line " + std::to_string(I) + "\n";
  return S;
}

}  // namespace

TEST(SkinMessageDlgFit, EveryBoxStaysOnASmallScreen) {
  constexpr int ScreenW = 640, ScreenH = 480;
  vantrel::display::HeadlessSession Session(ScreenW, ScreenH);
  TApplicationInstance App;
  Session.OnIdle = [] { Application->DoApplicationIdle(); };
  const FitCase Cases[] = {
      {"short", "Saved.", false, false},
      {"a picture name of 5,000 characters",
       "Cannot open file \"/opt/vantrel/skin-laconic/" + std::string(5000, 'p') + ".bmp\".", true, true},
      {"a paragraph of 60 words", Words(60), true, false},
      {"a thousand lines", Lines(1000), true, true},
      {"a long word of two-byte characters", Repeated("\xC3\xA9", 1500), false, true},
  };
  TOwned<TspSkinMessage> Msg = CreateOwned<TspSkinMessage>(nullptr);
  for (const FitCase& C : Cases) {
    SCOPED_TRACE(C.What);
    TRect Box{};
    String Shown;
    Application->OnIdle = [&](TObject*, Boolean& Done) {
      Done = true;
      for (Integer I = 0; I < Screen->CustomFormCount(); ++I)
        if (auto* F = dynamic_cast<TspMessageForm*>(Screen->CustomForms(I)); F && F->Visible() && Shown.empty()) {
          Box = F->BoundsRect();
          Shown = F->Message->Caption();
          Session.Key(VK_RETURN);
        }
    };
    EXPECT_EQ(Msg->MessageDlg(C.Text, mtError, {mbOK}, 0), mrOk);
    ASSERT_FALSE(Shown.empty());
    EXPECT_GE(Box.Left, 0);
    EXPECT_GE(Box.Top, 0);
    EXPECT_LE(Box.Right, ScreenW) << "wider than the screen";
    EXPECT_LE(Box.Bottom, ScreenH) << "taller than the screen";
    EXPECT_EQ(Shown.find('\n') != String::npos, C.Wrapped) << Shown.substr(0, 200);
    EXPECT_EQ(Shown.find("...") != String::npos, C.Cut) << Shown.substr(0, 200);
    // Only whole characters are kept.
    for (size_t I = 0; I + 3 < Shown.size(); ++I)
      if (Shown.compare(I, 3, "...") == 0 && I > 0) {
        EXPECT_NE(static_cast<unsigned char>(Shown[I - 1]), 0xC3) << "a character cut in two";
        break;
      }
  }
  Application->OnIdle = nullptr;
}

// A line that fits on the screen is shown as one line, on a small screen (where it is
// wider than 480 pixels) as on a wide one (wider than half the screen): the label takes
// the text's width and the box grows to it (client width = label right + 40).
TEST(SkinMessageDlgFit, ALineThatFitsOnTheScreenStaysWhole) {
  struct WholeCase {
    const char* What;
    int ScreenW, ScreenH;
    std::string Text;
    int WiderThan;
  };
  const WholeCase Cases[] = {
      {"an 800-pixel screen", 800, 600,
       "The file could not be converted because the disk that holds the output folder is full now.", 480},
      {"a 1280-pixel screen", 1280, 800,
       "Cannot open file \"/home/user/Videos/Holiday at the lake, summer 2023.mp4\": the format of this file is not "
       "supported.",
       640},
  };
  for (const WholeCase& C : Cases) {
    SCOPED_TRACE(C.What);
    vantrel::display::HeadlessSession Session(C.ScreenW, C.ScreenH);
    TApplicationInstance App;
    Session.OnIdle = [] { Application->DoApplicationIdle(); };
    TOwned<TspSkinMessage> Msg = CreateOwned<TspSkinMessage>(nullptr);
    String Shown;
    Integer ClientWidth = 0, LabelRight = 0, LabelWidth = 0;
    TRect Box{};
    Application->OnIdle = [&](TObject*, Boolean& Done) {
      Done = true;
      for (Integer I = 0; I < Screen->CustomFormCount(); ++I)
        if (auto* F = dynamic_cast<TspMessageForm*>(Screen->CustomForms(I)); F && F->Visible() && Shown.empty()) {
          Shown = F->Message->Caption();
          ClientWidth = F->ClientWidth();
          LabelWidth = F->Message->Width();
          LabelRight = F->Message->Left() + LabelWidth;
          Box = F->BoundsRect();
          Session.Key(VK_RETURN);
        }
    };
    EXPECT_EQ(Msg->MessageDlg(C.Text, mtError, {mbOK}, 0), mrOk);
    Application->OnIdle = nullptr;
    EXPECT_EQ(Shown, C.Text) << "one line, as it was given";
    EXPECT_GT(LabelWidth, C.WiderThan);
    EXPECT_EQ(ClientWidth, LabelRight + 40);
    EXPECT_GE(Box.Left, 0);
    EXPECT_LE(Box.Right, C.ScreenW);
  }
}

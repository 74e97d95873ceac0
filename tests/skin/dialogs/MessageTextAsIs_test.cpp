// A message quoting a name shows the name as it is: an "&" in it is drawn, not taken as the
// mark of an accelerator (which would hide it and underline the next letter). Measured on
// the drawn pixels against the same message without the "&".
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/win/Keyboard.h"
#include "skin/dialogs/SkinMessageDlg.h"
#include "tests/support/UiFormsFixture.h"

namespace {

TspMessageForm* ShownMessageForm() {
  for (Integer I = 0; I < Screen->CustomFormCount(); ++I)
    if (auto* F = dynamic_cast<TspMessageForm*>(Screen->CustomForms(I)); F && F->Visible()) return F;
  return nullptr;
}

// How far right of the message label's left edge its text reaches, as drawn on the screen.
int MessageInkWidth(vantrel::uitest::FormsSession& S, TspSkinMessage& Msg, const String& Text) {
  int Width = -1;
  bool Seen = false;
  Application->OnIdle = [&](TObject*, Boolean& Done) {
    Done = true;
    TspMessageForm* F = ShownMessageForm();
    if (!F || Seen) return;
    Seen = true;
    S.Session.PumpUntilIdle();
    const TPoint P = F->Message->ClientToScreen(Point(0, 0));
    const vantrel::win::Surface Shot = S.Session.CaptureScreen();
    for (int Y = P.Y; Y < P.Y + F->Message->Height(); ++Y)
      for (int X = P.X; X < P.X + F->Message->Width() + 20; ++X) {
        const uint32_t C = Shot.Row(Y)[X];
        if (((C >> 16) & 0xFF) < 0x70 && ((C >> 8) & 0xFF) < 0x70 && (C & 0xFF) < 0x70) Width = std::max(Width, X - P.X);
      }
    S.Session.Key(VK_RETURN);
  };
  Msg.MessageDlg(Text, mtWarning, {mbOK}, 0);
  Application->OnIdle = nullptr;
  return Width;
}

TEST(MessageTextAsIs, AnAmpersandInAQuotedNameIsDrawn) {
  vantrel::uitest::FormsSession S;
  TOwned<TspSkinMessage> Msg = CreateOwned<TspSkinMessage>(nullptr);
  const int Without = MessageInkWidth(S, *Msg, "Cannot open \"ab 008.mp4\".");
  const int With = MessageInkWidth(S, *Msg, "Cannot open \"a&b 008.mp4\".");
  ASSERT_GT(Without, 0);
  EXPECT_GE(With - Without, 4);
}

}  // namespace

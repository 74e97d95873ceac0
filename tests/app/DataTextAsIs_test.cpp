// Names and other data in the program's windows are drawn as they are: an "&" in them is a
// character of the name, not the mark of an accelerator. Measured on the drawn pixels: a
// text with "&" runs on past the same text without it by about the width of the "&"
// (taken as a mark, it would vanish and underline the next letter).
#include <gtest/gtest.h>

#include <functional>

#include "app/conversion.h"
#include "skin/controls/SkinCtrls.h"
#include "skin/controls/SkinExCtrls.h"
#include "skin/controls/SkinGrids.h"
#include "tests/app/MainWindowFixture.h"

using namespace vantrel::app;

namespace {

// The rightmost dark pixel in R of the screen; -1 when there is none.
int RightmostInk(const vantrel::win::Surface& Shot, const TRect& R) {
  int Right = -1;
  for (int Y = R.Top; Y < R.Bottom; ++Y)
    for (int X = R.Left; X < R.Right; ++X) {
      const uint32_t P = Shot.Row(Y)[X];
      if (((P >> 16) & 0xFF) < 0x70 && ((P >> 8) & 0xFF) < 0x70 && (P & 0xFF) < 0x70) Right = std::max(Right, X);
    }
  return Right;
}

class DataTextAsIs : public vantrel::apptest::MainWindowTest {};

}  // namespace

TEST_F(DataTextAsIs, AnAmpersandInANameIsDrawnAsItIs) {
  TMainForm& M = StartWithAFile();
  ASSERT_EQ(MainUnit().VideoFiles.size(), 1u);
  TConvForm* Conv = nullptr;
  for (Integer I = 0; I < Screen->FormCount(); ++I)
    if (auto* F = dynamic_cast<TConvForm*>(Screen->Forms(I))) Conv = F;
  ASSERT_NE(Conv, nullptr);

  // Each place shows a text and gives the screen rectangle it is drawn in.
  struct Place {
    const char* Name;
    std::function<TRect(const String&)> Show;
  };
  const auto ScreenRect = [](TControl* C) {
    const TPoint P = C->ClientToScreen(Point(0, 0));
    return Bounds(P.X, P.Y, C->Width(), C->Height());
  };
  const Place Places[] = {
      {"the grid's source cell",
       [&](const String& Text) {
         MainUnit().VideoFiles[0].SourceTitleExt = Text;
         M.sgList->Invalidate();
         S.Session.PumpUntilIdle();
         const TRect Cell = M.sgList->CellRect(0, 1);
         const TPoint P = M.sgList->ClientToScreen(Point(Cell.Left, Cell.Top));
         return Bounds(P.X, P.Y, Cell.Right - Cell.Left, Cell.Bottom - Cell.Top);
       }},
      {"the preview's title",
       [&](const String& Text) {
         M.lblPreview->SetCaption("Preview: " + Text);
         S.Session.PumpUntilIdle();
         return ScreenRect(M.lblPreview);
       }},
      {"the conversion's title",
       [&](const String& Text) {
         if (!Conv->Visible()) Conv->Show();
         Conv->lblConvertingTitle->SetCaption("Converting \"" + Text + "\"");
         S.Session.PumpUntilIdle();
         return ScreenRect(Conv->lblConvertingTitle);
       }},
  };
  for (const Place& P : Places) {
    SCOPED_TRACE(P.Name);
    const TRect Plain = P.Show("ab 008.mp4");
    const int WithoutAmpersand = RightmostInk(S.Session.CaptureScreen(), Plain);
    const TRect Marked = P.Show("a&b 008.mp4");
    const int WithAmpersand = RightmostInk(S.Session.CaptureScreen(), Marked);
    ASSERT_GT(WithoutAmpersand, 0);
    EXPECT_GE(WithAmpersand - WithoutAmpersand, 4);
  }
  Conv->Hide();
}

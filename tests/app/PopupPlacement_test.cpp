// Where the program's pop-ups open on a small screen or with the main window at its top:
// the profile chooser above its field while it fits there, below it when only that fits,
// and always inside the work area.
#include <gtest/gtest.h>

#include "app/profilechoosing.h"
#include "platform/display/HeadlessDisplay.h"
#include "skin/controls/SkinCtrls.h"
#include "tests/app/MainWindowFixture.h"

using namespace vantrel::app;

namespace {

class PopupPlacement : public vantrel::apptest::MainWindowTest {
 protected:
  TMainForm& StartWithAFileASecondOn() {
    TMainForm& M = StartWithAFile();
    S.Session.Advance(1000);
    return M;
  }
  Tproform* OpenChooser(TMainForm& M) {
    const TPoint Field = vantrel::uitest::CentreOf(M.imgProfileField);
    S.Session.Press(Field.X, Field.Y);
    S.Session.Release(Field.X, Field.Y);
    S.Session.PumpUntilIdle();
    for (Integer I = 0; I < Screen->FormCount(); ++I)
      if (auto* C = dynamic_cast<Tproform*>(Screen->Forms(I)); C && C->Visible()) return C;
    return nullptr;
  }
};

TEST_F(PopupPlacement, TheChooserOpensAboveItsFieldWhileItFitsElseBelowAndStaysOnTheScreen) {
  struct Case {
    const char* Name;
    RECT Work;
    Integer MainTop;  // -1: where the window opens by itself
    enum { Above, Below, Inside } Where;
  };
  const Case Cases[] = {
      {"a large screen", {0, 0, 1280, 1024}, -1, Case::Above},
      {"the window at the top of the screen", {0, 0, 1280, 1024}, 0, Case::Below},
      {"a 1024x600 screen", {0, 0, 1024, 600}, 0, Case::Inside},
      {"a panel above the work area", {0, 60, 1280, 1024}, 60, Case::Below},
  };
  TMainForm& M = StartWithAFileASecondOn();
  ASSERT_EQ(MainUnit().VideoFiles.size(), 1u);
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    S.Session.Display().SetWorkArea(C.Work);
    if (C.MainTop >= 0) M.SetTop(C.MainTop);
    S.Session.PumpUntilIdle();
    Tproform* Chooser = OpenChooser(M);
    ASSERT_NE(Chooser, nullptr);
    const TPoint Field = M.imgProfileField->ClientToScreen(Point(0, 0));
    const Integer FieldBottom = Field.Y + M.imgProfileField->Height();
    const TRect R = Chooser->BoundsRect();
    EXPECT_EQ(R.Bottom - R.Top, MainUnit().ChooserHeight);
    EXPECT_GE(R.Top, C.Work.Top);
    EXPECT_LE(R.Bottom, C.Work.Bottom);
    EXPECT_GE(R.Left, C.Work.Left);
    EXPECT_LE(R.Right, C.Work.Right);
    EXPECT_EQ(R.Left, Field.X);
    if (C.Where == Case::Above) {
      EXPECT_EQ(R.Bottom, Field.Y);
    } else if (C.Where == Case::Below) {
      EXPECT_EQ(R.Top, FieldBottom);
    }
    Chooser->Hide();
    S.Session.PumpUntilIdle();
  }
}

}  // namespace

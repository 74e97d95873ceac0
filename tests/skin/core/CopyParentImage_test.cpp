// Painting what lies under a control into a canvas: the parent's background and content,
// then the windowless controls under it.
#include <gtest/gtest.h>

#include <string>

#include "platform/display/HeadlessSession.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Graphics.h"
#include "skin/core/drawing/SPUtils.h"
#include "tests/support/UiTestControls.h"

using vantrel::display::HeadlessSession;
using vantrel::uitest::RgbOf;
using vantrel::uitest::TTestForm;
using vantrel::uitest::TTestPanel;
using vantrel::uitest::TTestShape;

namespace {

// A form whose own content (a red band at the top) must not be copied.
class TPaintingForm : public TTestForm {
  VANTREL_CLASS(TPaintingForm)
  explicit TPaintingForm(TComponent* AOwner) : TTestForm(AOwner) {}

 protected:
  // The band covers rows 0 to 9 over the full width, so a control at the form's top has red in its
  // first ten rows and the form's background below them.
  void Paint() override {
    Canvas()->Brush()->SetColor(clRed);
    Canvas()->FillRect(Rect(0, 0, Width(), 10));
  }
};

// A real form that paints a red band at its top over its background.
class TBandForm : public TForm {
  VANTREL_CLASS(TBandForm)
  explicit TBandForm(TComponent* AOwner) : TForm(AOwner) {}

 protected:
  void PaintWindow(HDC DC) override {
    const TRect Band = Rect(0, 0, Width(), 10);
    HBRUSH Red = CreateSolidBrush(clRed);
    FillRect(DC, &Band, Red);
    // FillRect leaves the brush with its caller, so each paint has to delete the one it created.
    DeleteObject(Red);
  }
};

// Breaks off a copy in the middle: any painting that reaches this shape ends in an exception.
class TThrowingShape : public TTestShape {
  VANTREL_CLASS(TThrowingShape)
  explicit TThrowingShape(TComponent* AOwner) : TTestShape(AOwner) {}

 protected:
  void Paint() override { throw EInvalidOperation("no paint"); }
};

// Reads a row as 4-byte pixels, which holds only because SetUp makes Image pf32bit. The mask drops
// the top byte, so only the colour is compared. X is not checked and must lie within the size set
// by the last Copy.
uint32_t At(TBitmap* B, int X, int Y) { return static_cast<const uint32_t*>(B->ScanLine(Y))[X] & 0xFFFFFF; }

// Gives each test a 200 x 150 form with a blue panel on it. A test places controls with Add, runs
// Copy and reads the result through At. Session is declared first so that it is destroyed last,
// after the form and the image.
struct CopyParentImageTest : ::testing::Test {
  HeadlessSession Session;
  TOwned<TPaintingForm> Form = CreateOwned<TPaintingForm>(nullptr);
  TTestPanel* Panel = nullptr;
  TOwned<TBitmap> Image = CreateOwned<TBitmap>();

  // Panel: blue, its own content a red square at (0, 0)-(10, 10) of its client area.
  void SetUp() override {
    Form->SetBounds(0, 0, 200, 150);
    Panel = Create<TTestPanel>(Form.get());
    Panel->SetBounds(20, 20, 100, 100);
    Panel->SetColor(clBlue);
    Panel->FillColor = clRed;
    Panel->FillRect = Rect(0, 0, 10, 10);
    Panel->SetParent(Form.get());
    Image->SetPixelFormat(pf32bit);
    // The result is dropped: the call is there so that the form's window exists before a test
    // copies from it.
    Form->Handle();
  }
  template <class T>
  T* Add(TWinControl* Parent, TRect R, TColor Color) {
    // The owner is the fixture's form even when Parent sits on another form, so Parent decides
    // only where the control is shown.
    T* C = Create<T>(Form.get());
    C->SetBoundsRect(R);
    C->FillColor = Color;
    // The order of Add calls is the order in the parent's list, which decides what lies under what
    // in the tests.
    C->SetParent(Parent);
    return C;
  }
  void Copy(TControl* Control) {
    // Image takes the control's size, so its (0, 0) is the control's top left corner. Control must
    // not be null here.
    Image->SetSize(Control->Width(), Control->Height());
    Image->Canvas()->Brush()->SetColor(clBlack);
    // Black marks what CopyParentImage leaves untouched, and wipes the result of an earlier Copy.
    Image->Canvas()->FillRect(Rect(0, 0, Control->Width(), Control->Height()));
    CopyParentImage(Control, Image->Canvas());
  }
};

}  // namespace

TEST_F(CopyParentImageTest, AWindowlessControlSeesTheParentAndTheControlsBeforeIt) {
  Add<TTestShape>(Panel, Bounds(0, 0, 15, 15), clLime);               // before: under it
  auto* Target = Add<TTestShape>(Panel, Bounds(5, 5, 20, 20), clGray);
  Add<TTestShape>(Panel, Bounds(10, 10, 10, 10), clYellow);           // after: above it
  Copy(Target);
  // Image points are panel points less 5. Lime ends before panel column 15, so image (9, 9) is its
  // last pixel and (10, 10) is blue; yellow would cover both if it were painted. (12, 3) is panel
  // (17, 8), to the right of the lime.
  struct Case {
    int X, Y;
    TColor Color;
  } Cases[] = {{0, 0, clLime}, {9, 9, clLime}, {10, 10, clBlue}, {19, 19, clBlue}, {12, 3, clBlue}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::to_string(C.X) + "," + std::to_string(C.Y));
    EXPECT_EQ(At(Image.get(), C.X, C.Y), RgbOf(C.Color));
  }
}

TEST_F(CopyParentImageTest, AWindowedControlSeesEveryOverlappingWindowlessSibling) {
  Add<TTestShape>(Panel, Bounds(0, 0, 15, 15), clLime);
  // Covers the whole panel, so every sampled point would be fuchsia if an invisible control were
  // painted.
  auto* Hidden = Add<TTestShape>(Panel, Bounds(0, 0, 100, 100), clFuchsia);
  Hidden->SetVisible(false);
  auto* Target = Add<TTestPanel>(Panel, Bounds(5, 5, 20, 20), clGray);
  Add<TTestShape>(Panel, Bounds(10, 10, 10, 10), clYellow);  // later in the list, still windowless
  Copy(Target);
  // Yellow starts at panel (10, 10), which is image (5, 5), and lies over the lime because it
  // comes later. Image (15, 15) is panel (20, 20), just past it.
  struct Case {
    int X, Y;
    TColor Color;
  } Cases[] = {{0, 0, clLime}, {4, 4, clLime}, {5, 5, clYellow}, {14, 14, clYellow}, {15, 15, clBlue}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::to_string(C.X) + "," + std::to_string(C.Y));
    EXPECT_EQ(At(Image.get(), C.X, C.Y), RgbOf(C.Color));
  }
}

TEST_F(CopyParentImageTest, TheParentsContentIsCopiedUnlessItIsAForm) {
  auto* OnPanel = Add<TTestShape>(Panel, Bounds(0, 0, 20, 20), clLime);
  OnPanel->SetVisible(false);  // only the panel below it
  Copy(OnPanel);
  EXPECT_EQ(At(Image.get(), 2, 2), RgbOf(clRed));  // the panel's Paint
  EXPECT_EQ(At(Image.get(), 15, 15), RgbOf(clBlue));

  // A window without a parent that is no form still has its content copied.
  auto* OnTopLevel = Add<TTestShape>(Form.get(), Bounds(150, 0, 20, 20), clLime);
  // Column 150 is right of the panel, which ends at 120, so only the form lies under the shape.
  Copy(OnTopLevel);
  EXPECT_EQ(At(Image.get(), 2, 2), RgbOf(clRed));
  EXPECT_EQ(At(Image.get(), 2, 15), RgbOf(clWhite));

  auto RealForm = CreateOwned<TBandForm>(nullptr);
  RealForm->SetBounds(0, 0, 200, 150);
  RealForm->SetColor(clWhite);
  // Same place as OnTopLevel, so (2, 2) again falls within the band's rows and only the kind of
  // window differs.
  auto* OnForm = Add<TTestShape>(RealForm.get(), Bounds(150, 0, 20, 20), clLime);
  RealForm->Handle();
  Copy(OnForm);
  EXPECT_EQ(At(Image.get(), 2, 2), RgbOf(clWhite));  // background only, no red band
}

TEST_F(CopyParentImageTest, OnAnMdiMainFormTheClientWindowIsWhatLiesUnder) {
  auto Main = CreateOwned<TForm>(nullptr);
  Main->SetFormStyle(fsMDIForm);
  Main->SetBounds(0, 0, 200, 150);
  // Red differs from the expected colour, so a copy of the form's own background would fail the
  // check.
  Main->SetColor(clRed);
  auto* OnMain = Add<TTestShape>(Main.get(), Bounds(30, 30, 20, 20), clLime);
  Main->Handle();
  ASSERT_TRUE(Main->ClientHandle());
  Copy(OnMain);
  EXPECT_EQ(At(Image.get(), 5, 5), RgbOf(ColorToRGB(clAppWorkSpace)));
}

TEST_F(CopyParentImageTest, ThePaintCopyFlagIsClearedAlsoWhenAPainterThrows) {
  // Added before Target and overlapping it, so it is among the controls that get painted.
  Add<TThrowingShape>(Panel, Bounds(0, 0, 30, 30), clLime);
  auto* Target = Add<TTestShape>(Panel, Bounds(5, 5, 10, 10), clGray);
  EXPECT_THROW(Copy(Target), EInvalidOperation);
  EXPECT_FALSE(Panel->ControlState.Contains(csPaintCopy));
  // Covers the throwing shape and Target as well as the panel checked above.
  for (Integer I = 0; I < Panel->ControlCount(); ++I)
    EXPECT_FALSE(Panel->Controls(I)->ControlState.Contains(csPaintCopy));
}

TEST_F(CopyParentImageTest, NothingWithoutAControlOrAParent) {
  auto Loose = CreateOwned<TTestShape>(nullptr);
  Loose->SetBounds(0, 0, 4, 4);
  Copy(Loose.get());
  EXPECT_EQ(At(Image.get(), 1, 1), RgbOf(clBlack));
  // Called directly because Copy reads the control's size.
  EXPECT_NO_THROW(CopyParentImage(nullptr, Image->Canvas()));
}

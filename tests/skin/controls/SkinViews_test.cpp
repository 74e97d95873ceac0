// The tree and list view wrappers: outside bars that follow the native scroll state, the
// list style's line scrolling from the bar, the subclassed column header (pressed looks,
// its wider placement) and the skin's font and colours.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/Header.h"
#include "platform/win/ListView.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Scroll.h"
#include "platform/win/TreeView.h"
#include "platform/win/WindowManager.h"
#include "skin/controls/SkinCtrls.h"
#include "skin/controls/SkinGeometry.h"
#include "tests/support/SkinFormFixture.h"

namespace sg = vantrel::skingen;
using vantrel::uitest::SkinFormFixture;

namespace {

// Builds list views with outside scroll bars and reaches their native header by its window handle,
// since the header has no control object here to convert coordinates.
class SkinViewsTest : public SkinFormFixture {
 protected:
  // These point to the bars of the view built last. A second AddListView replaces them, while the
  // form still owns the earlier bars.
  TspSkinScrollBar* VBar = nullptr;
  TspSkinScrollBar* HBar = nullptr;

  TspSkinListView* AddListView(TViewStyle Style, int W, int H, int Rows) {
    auto* V = Create<TspSkinListView>(Form.get());
    V->SetParent(Form.get());
    V->SetBounds(10, 10, W, H);
    V->SetViewStyle(Style);
    // Two columns of 90 make 180, which fits a view 200 wide, so a report of that width needs no
    // horizontal bar.
    for (const char* Caption : {"", "Size"}) {
      TListColumn* C = V->Columns()->Add();
      C->SetCaption(Caption);
      C->SetWidth(90);
    }
    for (int I = 0; I < Rows; ++I) {
      TListItem* Item = V->Items()->Add();
      Item->SetCaption("file " + std::to_string(I) + ".mp4");
      Item->SubItems()->Add("1 MB");
    }
    VBar = Create<TspSkinScrollBar>(Form.get());
    VBar->SetParent(Form.get());
    VBar->SetKind(sbVertical);
    // The bars sit outside the view, touching its right and bottom edges.
    VBar->SetBounds(10 + W, 10, 19, H);
    HBar = Create<TspSkinScrollBar>(Form.get());
    HBar->SetParent(Form.get());
    HBar->SetBounds(10, 10 + H, W, 19);
    // Bound after the rows exist; tests call UpDateScrollBars once the form is shown to bring the
    // bars in line with the native scroll state.
    V->SetVScrollBar(VBar);
    V->SetHScrollBar(HBar);
    return V;
  }
  static sg::Colour Sys(TColor C) { return static_cast<sg::Colour>(ColorToRGB(C)); }
  void PressHeader(HWND Header, int X, int Y) {
    RECT R{};
    // The window rectangle is in screen coordinates, as the session's pointer calls need. The
    // button stays down, so the test must release it.
    GetWindowRect(Header, &R);
    Session.Move(R.Left + X, R.Top + Y);
    Session.Press(R.Left + X, R.Top + Y);
    Session.PumpUntilIdle();
  }
  sg::Colour HeaderPixel(HWND Header, int X, int Y) {
    RECT R{};
    GetWindowRect(Header, &R);
    return static_cast<sg::Colour>(SurfacePixel(Session.CaptureScreen(), R.Left + X, R.Top + Y));
  }
};

TEST_F(SkinViewsTest, AReportViewShowsItsVerticalBarAndATinyViewNone) {
  auto* V = AddListView(vsReport, 200, 120, 40);
  ShowForm();
  V->UpDateScrollBars();
  EXPECT_TRUE(VBar->Visible());
  EXPECT_FALSE(HBar->Visible());
  EXPECT_EQ(VBar->LargeChange(), SendMessage(V->Handle(), LVM_GETCOUNTPERPAGE, 0, 0));
  // Moving the bar scrolls the rows.
  VBar->SetPosition(5);
  Session.PumpUntilIdle();
  // A report view scrolls vertically in whole rows, so position 5 on the bar is also 5 in the
  // native view.
  EXPECT_EQ(GetScrollPos(V->Handle(), SB_VERT), 5);
  // One view is too narrow and the other too low. Their 40 rows would overflow, but both bars must
  // stay hidden.
  for (const auto& [W, H] : {std::pair{5, 120}, std::pair{200, 5}}) {
    SCOPED_TRACE(W);
    // This also replaces VBar and HBar, so the checks below read the bars of the tiny view.
    auto* Tiny = AddListView(vsReport, W, H, 40);
    Session.PumpUntilIdle();
    Tiny->UpDateScrollBars();
    EXPECT_FALSE(VBar->Visible());
    EXPECT_FALSE(HBar->Visible());
  }
}

TEST_F(SkinViewsTest, ATreeViewShowsItsVerticalBarWhenItsNodesOverflow) {
  auto* T = Create<TspSkinCustomTreeView>(Form.get());
  T->SetParent(Form.get());
  T->SetBounds(10, 10, 150, 100);
  VBar = Create<TspSkinScrollBar>(Form.get());
  VBar->SetParent(Form.get());
  VBar->SetKind(sbVertical);
  VBar->SetBounds(160, 10, 19, 100);
  T->SetVScrollBar(VBar);
  ShowForm();
  // An empty tree has nothing to scroll.
  EXPECT_FALSE(VBar->Visible());
  // Thirty nodes cannot fit in a height of 100, so the next update has to show the bar.
  for (int I = 0; I < 30; ++I) T->Items()->Add(nullptr, "node " + std::to_string(I));
  Session.PumpUntilIdle();
  T->UpDateScrollBars();
  ASSERT_TRUE(VBar->Visible());
  EXPECT_EQ(VBar->PageSize(), SendMessage(T->Handle(), TVM_GETVISIBLECOUNT, 0, 0));
  VBar->SetPosition(4);
  Session.PumpUntilIdle();
  EXPECT_EQ(GetScrollPos(T->Handle(), SB_VERT), 4);
}

TEST_F(SkinViewsTest, InListStyleTheBarMovesTheViewByLines) {
  // List style fills columns from top to bottom and scrolls sideways, so 60 rows in a low view
  // need the horizontal bar.
  auto* V = AddListView(vsList, 200, 60, 60);
  std::vector<WPARAM> Scrolls;
  const TWndMethod Saved = V->WindowProc;
  // Notes each horizontal scroll message and then passes it on, so the view still scrolls.
  V->WindowProc = [&](TMessage& M) {
    if (M.Msg == WM_HSCROLL) Scrolls.push_back(M.WParam);
    Saved(M);
  };
  ShowForm();
  V->UpDateScrollBars();
  EXPECT_FALSE(VBar->Visible());
  ASSERT_TRUE(HBar->Visible());
  EXPECT_EQ(HBar->SmallChange(), 1);
  // A move by 3 becomes three single line messages. They are checked without pumping, so they have
  // to arrive while SetPosition runs.
  HBar->SetPosition(HBar->Position() + 3);
  EXPECT_EQ(Scrolls, (std::vector<WPARAM>{SB_LINERIGHT, SB_LINERIGHT, SB_LINERIGHT}));
  Scrolls.clear();
  HBar->SetPosition(HBar->Position() - 2);
  EXPECT_EQ(Scrolls, (std::vector<WPARAM>{SB_LINELEFT, SB_LINELEFT}));
  // The replacement holds references to locals of this test, while the form belongs to the fixture
  // and outlives them.
  V->WindowProc = Saved;
}

TEST_F(SkinViewsTest, APressOnASectionLooksPressedAndOnADividerNot) {
  auto* V = AddListView(vsReport, 250, 120, 3);
  ShowForm();
  const HWND Header = V->HeaderHandle();
  ASSERT_NE(Header, nullptr);
  RECT S0{};
  // The rectangle is relative to the header, the same coordinates PressHeader and HeaderPixel
  // take.
  SendMessage(Header, HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&S0));
  const int MidX = (S0.Left + S0.Right) / 2, MidY = (S0.Top + S0.Bottom) / 2;
  EXPECT_EQ(HeaderPixel(Header, MidX, MidY), Sys(clBtnFace));
  // The last pixel of the section still lies in its rectangle but belongs to the divider, so the
  // press starts a resize and the section keeps its normal face.
  PressHeader(Header, S0.Right - 1, MidY);
  EXPECT_EQ(HeaderPixel(Header, MidX, MidY), Sys(clBtnFace));
  RECT R{};
  GetWindowRect(Header, &R);
  // The button has to come up before the next press, or the header would still be tracking the
  // divider.
  Session.Release(R.Left + S0.Right - 1, R.Top + MidY);
  Session.PumpUntilIdle();
  PressHeader(Header, MidX, MidY);
  EXPECT_EQ(HeaderPixel(Header, MidX, MidY), static_cast<sg::Colour>(0xB59385));
  Session.Release(R.Left + MidX, R.Top + MidY);
  Session.PumpUntilIdle();
  EXPECT_EQ(HeaderPixel(Header, MidX, MidY), Sys(clBtnFace));
}

// Skinned, a section shows the skin's header picture and, while pressed, the skin's
// pressed picture: its top-left corner, drawn as it is, shows which.
TEST_F(SkinViewsTest, ASkinnedSectionShowsThePressedPictureWhilePressed) {
  auto* V = AddListView(vsReport, 250, 120, 3);
  V->SetSkinData(Skin);
  ShowForm();
  const HWND Header = V->HeaderHandle();
  ASSERT_NE(Header, nullptr);
  // The descriptor is looked up by the name the view itself reports, so the test compares with the
  // picture the header is meant to use.
  auto* D = dynamic_cast<TspDataSkinButtonControl*>(Skin->CtrlList.Items(Skin->GetControlIndex(V->HeaderSkinDataName())));
  ASSERT_NE(D, nullptr);
  TBitmap* Pic = SkinActivePicture(Skin, D->PictureIndex);
  ASSERT_NE(Pic, nullptr);
  RECT S0{};
  SendMessage(Header, HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&S0));
  // The corner block of a section against the same block of a picture rectangle.
  auto Shows = [&](const TRect& Src) {
    // With the origin at (0, 0), At takes screen coordinates, which is why the header's and the
    // section's offsets are added below.
    const TControlShot Shot{Session.CaptureScreen(), Point(0, 0)};
    RECT R{};
    GetWindowRect(Header, &R);
    for (int Y = 0; Y < D->LTPoint.Y; ++Y)
      for (int X = 0; X < D->LTPoint.X; ++X)
        if (Shot.At(R.Left + S0.Left + X, R.Top + S0.Top + Y) != Pic->Canvas()->Pixels(Src.Left + X, Src.Top + Y))
          return false;
    return true;
  };
  // With an empty corner block the loops in Shows would not run, and it would return true for
  // whatever rectangle it is given.
  ASSERT_GT(D->LTPoint.X, 0);
  ASSERT_GT(D->LTPoint.Y, 0);
  // A skin may leave out the pressed picture; the active one then stands in for it.
  const TRect Down = IsNullRect(D->DownSkinRect) ? D->ActiveSkinRect : D->DownSkinRect;
  EXPECT_TRUE(Shows(D->SkinRect));
  // If both pictures had the same corner, the check after the press would prove nothing.
  EXPECT_FALSE(Shows(Down)) << "the skin's pressed picture looks like its normal one";
  const int MidX = (S0.Left + S0.Right) / 2, MidY = (S0.Top + S0.Bottom) / 2;
  PressHeader(Header, MidX, MidY);
  EXPECT_TRUE(Shows(Down));
  RECT R{};
  GetWindowRect(Header, &R);
  Session.Release(R.Left + MidX, R.Top + MidY);
  Session.PumpUntilIdle();
  EXPECT_TRUE(Shows(D->SkinRect));
}

TEST_F(SkinViewsTest, TheHeaderIsPlacedWiderThanAsked) {
  auto* V = AddListView(vsReport, 250, 120, 3);
  ShowForm();
  const HWND Header = V->HeaderHandle();
  ASSERT_NE(Header, nullptr);
  // Two widths show that a fixed amount is added rather than a share: 100 becomes 125 and 180
  // becomes 205.
  for (int W : {100, 180}) {
    SetWindowPos(Header, nullptr, 0, 0, W, 20, SWP_NOZORDER | SWP_NOACTIVATE);
    RECT R{};
    GetWindowRect(Header, &R);
    EXPECT_EQ(R.Right - R.Left, W + 25);
  }
}

TEST_F(SkinViewsTest, TheSkinGivesTheViewsTheDescriptorsFontAndColours) {
  auto* V = AddListView(vsReport, 200, 100, 3);
  auto* T = Create<TspSkinCustomTreeView>(Form.get());
  T->SetParent(Form.get());
  // x = 250 is clear of the list view and its vertical bar, which end at 210 and 229.
  T->SetBounds(250, 10, 100, 100);
  ShowForm();
  EXPECT_EQ(V->Color(), clWindow);
  V->SetSkinData(Skin);
  T->SetSkinData(Skin);
  for (TControl* C : std::initializer_list<TControl*>{V, T}) {
    const String Name = C == V ? "listview" : "treeview";
    SCOPED_TRACE(Name);
    const Integer I = Skin->GetControlIndex(Name);
    ASSERT_NE(I, -1);
    auto* D = dynamic_cast<TspDataSkinListView*>(Skin->CtrlList.Items(I));
    auto* DT = dynamic_cast<TspDataSkinTreeView*>(Skin->CtrlList.Items(I));
    // Where the list view cast gives null, the values come from the tree view descriptor instead.
    const TColor Bg = D ? D->BGColor : DT->BGColor;
    EXPECT_EQ(C->Color(), Bg);
    EXPECT_EQ(C->Font()->Name(), D ? D->FontName : DT->FontName);
    EXPECT_EQ(C->Font()->Height(), D ? D->FontHeight : DT->FontHeight);
    EXPECT_EQ(C->Font()->Color(), D ? D->FontColor : DT->FontColor);
  }
  // While a skin is set the default colour is kept but not shown; it appears once the skin is
  // removed and ChangeSkinData has run.
  V->SetDefaultColor(clYellow);
  EXPECT_NE(V->Color(), clYellow);
  V->SetSkinData(nullptr);
  V->ChangeSkinData();
  EXPECT_EQ(V->Color(), clYellow);
}

}  // namespace

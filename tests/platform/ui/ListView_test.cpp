// The list view: owner-data rows fetched only when drawn, scroll state per style, the
// column header (made before it is placed, section rectangles, dividers, order), column
// clicks, type-ahead through OnDataFind, range selection, the context popup, and the
// look of a report.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/display/HeadlessPng.h"
#include "platform/display/HeadlessSession.h"
#include "platform/rtl/Utf8.h"
#include "platform/ui/ComCtrls.h"
#include "platform/win/ListView.h"
#include "platform/win/Focus.h"
#include "platform/win/Keyboard.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Scroll.h"
#include "platform/win/SysColors.h"
#include "platform/win/Timers.h"
#include "platform/win/WindowManager.h"
#include "tests/support/UiTestControls.h"

using vantrel::display::HeadlessSession;
using vantrel::uitest::RgbAt;
using vantrel::uitest::RgbOf;
using vantrel::uitest::TTestForm;

namespace {

// A list view that watches its header come to life: the parent notice must come before
// the header's first placement, which a hook on the header would otherwise miss.
class TWatchedListView : public TListView {
 public:
  explicit TWatchedListView(TComponent* AOwner) : TListView(AOwner) {}
  // The hook's lambda reads Old and appends to Log, so the header gets its own procedure back
  // here, before those members are destroyed and before the base destructor runs.
  ~TWatchedListView() override { Unhook(); }
  // Holds "parentnotify" for an announced header and "poschanging" for each placement the hook
  // sees, in order of arrival.
  std::vector<std::string> Log;
  HWND Hooked = nullptr;
  // The procedure the header had before the hook; the hook forwards to it and Unhook puts it back.
  WNDPROC Old = nullptr;
  WNDPROC Hook = nullptr;

  // May be called repeatedly: the tests call it at their end and the destructor calls it again,
  // when the cleared handles make it do nothing. The window gets its old procedure back before the
  // instance is freed, because a header still pointing at a freed instance would crash on its next
  // message. IsWindow covers a header that has already been destroyed.
  void Unhook() {
    if (Hooked && IsWindow(Hooked)) SetWindowLongPtr(Hooked, GWL_WNDPROC, WndProcToLong(Old));
    if (Hook) FreeObjectInstance(Hook);
    Hook = nullptr;
    Hooked = nullptr;
  }
  // WM_PARENTNOTIFY carries the event in the low word of WParam and, for WM_CREATE, the child's
  // handle in LParam. The hook goes in before the base class sees the message, so a placement made
  // in answer to the notice is logged too.
  void WndProc(TMessage& Message) override {
    if (Message.Msg == WM_PARENTNOTIFY && LOWORD(Message.WParam) == WM_CREATE) {
      const HWND Child = reinterpret_cast<HWND>(Message.LParam);
      if (GetClassName(Child) == "SysHeader32") {
        Log.push_back("parentnotify");
        // There is one set of hook fields, so a header made anew must first release the hook of
        // the one before it; otherwise Hook would be overwritten and leak.
        Unhook();
        Hooked = Child;
        // The lambda reaches Old through this at the time of a message. A copy captured here would
        // be stale, because Old gets its value from the SetWindowLongPtr call below.
        Hook = MakeWndProcInstance([this](HWND W, UINT M, WPARAM WP, LPARAM LP) -> LRESULT {
          if (M == WM_WINDOWPOSCHANGING) Log.push_back("poschanging");
          return CallWindowProc(Old, W, M, WP, LP);
        });
        Old = LongToWndProc(SetWindowLongPtr(Child, GWL_WNDPROC, WndProcToLong(Hook)));
      }
    }
    TListView::WndProc(Message);
  }
};

// Session is declared before Form and so outlives it: the windows are destroyed while the session
// still exists. View is owned by the form, and the pointer here is a plain reference to it.
struct ListViewForm {
  HeadlessSession Session;
  TOwned<TTestForm> Form = CreateOwned<TTestForm>(nullptr);
  TWatchedListView* View = nullptr;
  // Row indexes in the order OnData was asked for them, repeats included. Tests clear it just
  // before the step they measure.
  std::vector<Integer> Fetched;

  // The view has no border, so its height is the header plus the rows, and a test can choose an
  // exact number of visible rows. It is 380 wide while the columns take 230, which leaves room to
  // the right of them.
  explicit ListViewForm(bool OwnerData, Integer Height = 300) {
    Form->SetBounds(20, 20, 420, 360);
    View = Create<TWatchedListView>(Form.get());
    View->SetParent(Form.get());
    View->SetBorderStyle(bsNone);
    View->SetBounds(10, 10, 380, Height);
    View->SetViewStyle(vsReport);
    View->SetOwnerData(OwnerData);
    // The widths put the section edges at 0, 100, 150 and 230; the header, scroll and pixel checks
    // below are written against these numbers.
    for (auto [Caption, Width] : {std::pair{"Name", 100}, {"Size", 50}, {"Type", 80}}) {
      TListColumn* C = View->Columns()->Add();
      C->SetCaption(Caption);
      C->SetWidth(Width);
    }
    // Fills the caption and one sub-item, so row 7 reads "file 7" and "70 KB" and the "Type"
    // column stays blank.
    View->OnData = [this](TObject*, TListItem* Item) {
      Fetched.push_back(Item->Index());
      Item->SetCaption("file " + std::to_string(Item->Index()));
      Item->SubItems()->Add(std::to_string(Item->Index() * 10) + " KB");
    };
    ShowWindow(Form->Handle(), SW_SHOW);
    // Creation, layout and the first paint are over before a test starts, so what they fetched can
    // be cleared from Fetched.
    Session.PumpUntilIdle();
  }
  HWND Header() { return reinterpret_cast<HWND>(SendMessage(View->Handle(), LVM_GETHEADER, 0, 0)); }
  int HeaderHeight() {
    RECT R{};
    GetWindowRect(Header(), &R);
    return R.Bottom - R.Top;
  }
  // LVM_GETITEMRECT takes the wanted part in Left and then overwrites the structure with the
  // rectangle. It asks about row 0, so the view needs at least one row.
  int RowHeight() {
    RECT R{};
    R.Left = LVIR_BOUNDS;
    SendMessage(View->Handle(), LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&R));
    return R.Bottom - R.Top;
  }
  // Drops order and repeats, so a row painted twice does not upset a comparison.
  std::set<Integer> FetchedRows() { return std::set<Integer>(Fetched.begin(), Fetched.end()); }
  // X counts from the header's left edge, and the result is in screen coordinates, which the
  // session's mouse calls are given throughout these tests.
  TPoint HeaderPoint(int X) {
    TPoint P{X, HeaderHeight() / 2};
    ClientToScreen(Header(), &P);
    return P;
  }
  // Goes through a point halfway across, so the control sees the mouse travel with the button down
  // and not a single jump. From 100 to 130 the moves are to 115 and 130.
  void Drag(TPoint From, TPoint To) {
    Session.Press(From.X, From.Y);
    Session.Move((From.X + To.X) / 2, To.Y);
    Session.Move(To.X, To.Y);
    Session.Release(To.X, To.Y);
    Session.PumpUntilIdle();
  }
};

// Both ends are included, and the set is empty when First is greater than Last.
std::set<Integer> RowRange(Integer First, Integer Last) {
  std::set<Integer> S;
  for (Integer I = First; I <= Last; ++I) S.insert(I);
  return S;
}

}  // namespace

TEST(ListView, OwnerDataFetchesOnlyTheRowsItDraws) {
  ListViewForm F(true);
  F.View->Items()->SetCount(1000);
  F.Session.PumpUntilIdle();
  const int RowH = F.RowHeight();
  ASSERT_GT(RowH, 0);
  // Exactly twenty whole rows fit under the header, so no partly visible row adds a fetch.
  F.View->SetHeight(F.HeaderHeight() + 20 * RowH);
  EXPECT_EQ(F.View->VisibleRowCount(), 20);
  F.Fetched.clear();
  F.View->Invalidate();
  F.Session.PumpUntilIdle();
  EXPECT_EQ(F.FetchedRows(), RowRange(0, 19));
  F.Fetched.clear();
  F.View->Scroll(0, 3 * RowH);
  F.Session.PumpUntilIdle();
  // Scrolling three rows moves the top to 3 and the bottom to 22. Rows 3 to 19 were already on
  // screen and must be moved as pixels, without another fetch; just the uncovered 20, 21 and 22
  // are asked for.
  EXPECT_EQ(F.FetchedRows(), RowRange(20, 22));
  EXPECT_EQ(F.View->TopItem()->Index(), 3);
  // Shrinking the count drops the selection of rows that are gone; no fetch reaches them.
  F.View->SetMultiSelect(true);
  // Row 990 exists under the count of 1000 but not under the 500 set next, so its selection has to
  // go.
  F.View->SetItemIndex(990);
  F.View->Items()->SetCount(500);
  F.Fetched.clear();
  F.View->Invalidate();
  F.Session.PumpUntilIdle();
  EXPECT_EQ(F.View->SelCount(), 0);
  for (Integer I : F.Fetched) EXPECT_LT(I, 500);
}

TEST(ListView, ScrollStatePerViewStyle) {
  ListViewForm F(true);
  F.View->Items()->SetCount(100);
  F.Session.PumpUntilIdle();
  const int RowH = F.RowHeight();
  F.View->SetHeight(F.HeaderHeight() + 20 * RowH);
  struct Case {
    TViewStyle Style;
    int Bar;
    int Max;
    UINT Page;
  };
  // Report: rows up and down, pixels of the columns across (the page no larger than the
  // range); list: columns across only.
  const int ListColumns = (100 + (F.HeaderHeight() + 20 * RowH) / RowH - 1) / ((F.HeaderHeight() + 20 * RowH) / RowH);
  // The maximum is the last position, so 100 rows give 99 and 230 pixels give 229. The view is 380
  // wide, but the horizontal page of the report stops at the range of 230. In the list 380 / 120
  // gives a page of 3 whole columns.
  for (const Case& C : {Case{vsReport, SB_VERT, 99, 20u}, Case{vsReport, SB_HORZ, 229, 230u},
                        Case{vsList, SB_HORZ, ListColumns - 1, 3u}, Case{vsList, SB_VERT, 0, 0u}}) {
    SCOPED_TRACE(std::to_string(C.Style) + "/" + std::to_string(C.Bar));
    F.View->SetViewStyle(C.Style);
    // A fixed column width keeps the expected page independent of the font and the captions.
    if (C.Style == vsList) SendMessage(F.View->Handle(), LVM_SETCOLUMNWIDTH, 0, 120);
    SCROLLINFO Info;
    Info.fMask = SIF_ALL;
    GetScrollInfo(F.View->Handle(), C.Bar, &Info);
    EXPECT_EQ(Info.nMin, 0);
    EXPECT_EQ(Info.nMax, C.Max);
    EXPECT_EQ(Info.nPage, C.Page);
  }
  F.View->SetViewStyle(vsReport);
  // Scroll takes pixels while the bar counts rows, so 3 * RowH must come out as position 3.
  F.View->Scroll(0, 3 * RowH);
  EXPECT_EQ(GetScrollPos(F.View->Handle(), SB_VERT), 3);
  EXPECT_EQ(SendMessage(F.View->Handle(), LVM_GETTOPINDEX, 0, 0), 3);
  // The high word is an absolute position in rows, not a distance from the current one. With 100
  // rows and 20 visible the last possible top row is 80, so 50 is reached without clamping.
  SendMessage(F.View->Handle(), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 50), 0);
  EXPECT_EQ(F.View->TopItem()->Index(), 50);
  F.View->SetViewStyle(vsList);
  // The width of 120 set in the loop must have outlived the switch to the report and back for 240
  // pixels to equal two columns.
  F.View->Scroll(2 * 120, 0);  // two columns of pixels
  EXPECT_EQ(GetScrollPos(F.View->Handle(), SB_HORZ), 2);
}

TEST(ListView, TheHeaderIsAnnouncedBeforeItIsPlacedAndSizesItsSections) {
  ListViewForm F(false);
  // Stops the test here if entries are missing, because the next lines index the log directly.
  ASSERT_GE(F.View->Log.size(), 2u);
  EXPECT_EQ(F.View->Log[0], "parentnotify");
  EXPECT_EQ(F.View->Log[1], "poschanging");
  const HWND H = F.Header();
  // Sections lie side by side, so a left edge is the sum of the widths before it: 100 + 50 puts
  // the third at 150.
  for (auto [Index, Left, Right] : {std::tuple{0, 0, 100}, {1, 100, 150}, {2, 150, 230}}) {
    RECT R{};
    ASSERT_TRUE(SendMessage(H, HDM_GETITEMRECT, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(&R)));
    EXPECT_EQ(R.Left, Left);
    EXPECT_EQ(R.Right, Right);
  }
  HDHITTESTINFO Hit;
  // One pixel left of the edge at 100 counts as the divider of section 0, the section it resizes.
  // The later point at 120 is well clear of both edges of section 1.
  Hit.pt = POINT{99, 5};
  SendMessage(H, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&Hit));
  EXPECT_EQ(Hit.flags, HHT_ONDIVIDER);
  EXPECT_EQ(Hit.iItem, 0);
  Hit.pt = POINT{120, 5};
  SendMessage(H, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&Hit));
  EXPECT_EQ(Hit.flags, HHT_ONHEADER);
  EXPECT_EQ(Hit.iItem, 1);
  // Dragging the divider at 100 to 130 widens the first column.
  F.Drag(F.HeaderPoint(100), F.HeaderPoint(130));
  EXPECT_EQ(F.View->Columns()->Items(0)->Width(), 130);
  RECT R{};
  SendMessage(H, HDM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&R));
  // The first section is now 130 wide and the second keeps its 50, so the third starts at 180.
  EXPECT_EQ(R.Left, 180);
  // With FullDrag, the third section dragged to the front comes first.
  F.View->SetFullDrag(true);
  F.Session.Advance(1000);
  // After the widening the sections run 0 to 130, 130 to 180 and 180 to 260, so 220 is the middle
  // of the third and 5 is in the left part of the first.
  F.Drag(F.HeaderPoint(220), F.HeaderPoint(5));
  int Order[3] = {};
  SendMessage(H, HDM_GETORDERARRAY, 3, reinterpret_cast<LPARAM>(Order));
  // The array is indexed by position and holds section indexes: section 2 stands first, then 0 and
  // 1.
  EXPECT_EQ(std::vector<int>(Order, Order + 3), (std::vector<int>{2, 0, 1}));
  SendMessage(F.View->Handle(), LVM_GETCOLUMNORDERARRAY, 3, reinterpret_cast<LPARAM>(Order));
  EXPECT_EQ(Order[0], 2);
  // Takes the hook off while the header window still exists, ahead of the teardown of the form.
  F.View->Unhook();
}

TEST(ListView, AHeaderClickRunsOnColumnClick) {
  ListViewForm F(false);
  std::vector<Integer> Clicked;
  F.View->OnColumnClick = [&](TObject*, TListColumn* Column) { Clicked.push_back(Column->Index()); };
  // The middle of the second section, which spans 100 to 150, so the press is a click on the
  // section and not the start of a resize.
  const TPoint P = F.HeaderPoint(125);
  F.Session.Press(P.X, P.Y);
  F.Session.Release(P.X, P.Y);
  F.Session.PumpUntilIdle();
  EXPECT_EQ(Clicked, (std::vector<Integer>{1}));
  F.View->Unhook();
}

TEST(ListView, TypingAskesOnDataFindAndSelectsTheRowItReturns) {
  ListViewForm F(true);
  F.View->Items()->SetCount(100);
  struct Call {
    TItemFind Find;
    String Text;
    Integer Start;
    Boolean Wrap;
  };
  std::vector<Call> Calls;
  // The handler answers through Index, where -1 means no match. "a" and "ab" lead to different
  // rows, which shows that the second key extended the search text.
  F.View->OnDataFind = [&](TObject*, TItemFind Find, const String& S, const TPoint&, void*, Integer Start,
                           TSearchDirection, Boolean Wrap, Integer& Index) {
    Calls.push_back({Find, S, Start, Wrap});
    Index = S == "a" ? 40 : S == "ab" ? 42 : -1;
  };
  F.View->SetFocus();
  F.Session.Type("a");
  // Shorter than the pause that ends a search, so "b" is added to "a".
  F.Session.Advance(300);
  F.Session.Type("b");
  F.Session.PumpUntilIdle();
  ASSERT_EQ(Calls.size(), 2u);
  EXPECT_EQ(Calls[1].Find, ifPartialString);
  EXPECT_EQ(Calls[1].Text, "ab");
  // The first search focused row 40, and the longer text is looked for from that same row, which
  // may still match.
  EXPECT_EQ(Calls[1].Start, 40);  // from the focused row
  EXPECT_TRUE(Calls[1].Wrap);
  EXPECT_EQ(F.View->ItemIndex(), 42);
  EXPECT_EQ(F.View->ItemFocused()->Index(), 42);
  // After a second's pause a character starts a new search.
  F.Session.Advance(1000);
  F.Session.Type("b");
  F.Session.PumpUntilIdle();
  // The text is "b" and not "abb", so the earlier characters were dropped.
  EXPECT_EQ(Calls.back().Text, "b");
}

TEST(ListView, ShiftClickSelectsARangeAndARightClickAsksForThePopup) {
  ListViewForm F(true);
  F.View->SetMultiSelect(true);
  F.View->Items()->SetCount(50);
  F.Session.PumpUntilIdle();
  int Changes = 0;
  F.View->OnChange = [&](TObject*, TListItem*, Integer) { ++Changes; };
  const int RowH = F.RowHeight();
  // The client area starts at the top of the header, so its height is added before the rows. X at
  // 30 falls in the first column, over the caption.
  auto RowPoint = [&](int Row) { return F.View->ClientToScreen(Point(30, F.HeaderHeight() + Row * RowH + RowH / 2)); };
  TPoint P = RowPoint(2);
  F.Session.Press(P.X, P.Y);
  F.Session.Release(P.X, P.Y);
  F.Session.Advance(1000);
  P = RowPoint(5);
  // The plain click on row 2 set the anchor; Shift extends from there to row 5, both ends
  // included, which makes the 4 rows expected below.
  F.Session.Press(P.X, P.Y, vantrel::win::rbLeft, MOD_SHIFT);
  F.Session.Release(P.X, P.Y, vantrel::win::rbLeft, MOD_SHIFT);
  F.Session.PumpUntilIdle();
  EXPECT_EQ(F.View->SelCount(), 4);
  EXPECT_GT(Changes, 0);
  std::vector<TPoint> Popups;
  // Setting Handled tells the view that the request has been dealt with. The position arrives in
  // the view's client coordinates, hence the conversion of P in the check.
  F.View->OnContextPopup = [&](TObject*, const TPoint& At, Boolean& Handled) {
    Popups.push_back(At);
    Handled = true;
  };
  P = RowPoint(3);
  F.Session.Press(P.X, P.Y, vantrel::win::rbRight);
  F.Session.Release(P.X, P.Y, vantrel::win::rbRight);
  F.Session.PumpUntilIdle();
  ASSERT_EQ(Popups.size(), 1u);
  EXPECT_EQ(Popups[0], F.View->ScreenToClient(P));
  EXPECT_EQ(F.View->SelCount(), 4);  // a right click inside the selection keeps it
}

TEST(ListView, AReportShowsColumnsAndTheSelectedRow) {
  ListViewForm F(false);
  // With row selection the highlight runs through all the columns, which the sample in the third
  // column depends on.
  F.View->SetRowSelect(true);
  for (int I = 0; I < 6; ++I) {
    TListItem* Item = F.View->Items()->Add();
    Item->SetCaption("clip" + std::to_string(I) + ".mkv");
    Item->SubItems()->Add(std::to_string(100 + I) + " MB");
    Item->SubItems()->Add("Matroska");
  }
  // A list view draws its selection in clHighlight while it has the focus, so the focus is set
  // before the picture is taken.
  F.View->SetFocus();
  F.View->SetItemIndex(2);
  const auto S = F.Session.Capture(F.Form->Handle());
  // Kept for looking at by eye; the checks read the captured surface and not the file.
  vantrel::display::SavePng(S, testing::TempDir() + "listview_report.png");
  const int RowH = F.RowHeight(), HeadH = F.HeaderHeight();
  // The header's face, the highlighted row across its columns, a plain row.
  EXPECT_EQ(RgbAt(S, 10 + 60, 10 + 2), RgbOf(ColorToRGB(clBtnFace)));
  // The tens are the view's offset in the form. X at 225 is near the right end of the third column
  // and Y is two pixels below the top of the row, to read the background and not the text.
  EXPECT_EQ(RgbAt(S, 10 + 225, 10 + HeadH + 2 * RowH + 2), RgbOf(ColorToRGB(clHighlight)));
  EXPECT_EQ(RgbAt(S, 10 + 225, 10 + HeadH + 1 * RowH + 2), RgbOf(ColorToRGB(clWindow)));
  // The sub-items are drawn in their columns: dark pixels in the "Size" cell of row 0.
  int Dark = 0;
  // The "Size" cell spans 100 to 150; scanning 106 to 143 keeps clear of its edges. Row 0 is not
  // selected, so its background is light and dark pixels come from the text.
  for (int Y = 10 + HeadH; Y < 10 + HeadH + RowH; ++Y)
    for (int X = 10 + 106; X < 10 + 144; ++X) Dark += (RgbAt(S, X, Y) & 0xFF) < 0x80;
  EXPECT_GT(Dark, 10);
  EXPECT_EQ(F.View->Items()->Count(), 6);
  EXPECT_EQ(F.View->GetItemAt(30, HeadH + 3 * RowH + 2)->Caption(), "clip3.mkv");
  F.View->Unhook();
}

namespace {

// A report view of three kept rows whose caption edits are recorded.
struct CaptionEditForm : ListViewForm {
  // Row and text as OnEdited received them, one entry per call, so its size also tells how often
  // the event ran.
  std::vector<std::pair<Integer, String>> Edited;
  CaptionEditForm() : ListViewForm(false) {
    for (const char* Caption : {"alpha", "beta", "gamma"}) View->Items()->Add()->SetCaption(Caption);
    // S is passed by reference and could be changed here; the handler leaves it alone, so the
    // typed text is what the row receives.
    View->OnEdited = [this](TObject*, TListItem* Item, String& S) { Edited.emplace_back(Item->Index(), S); };
    View->SetFocus();
    Session.PumpUntilIdle();
  }
  // Null while no label is being edited.
  HWND Editor() { return reinterpret_cast<HWND>(SendMessage(View->Handle(), LVM_GETEDITCONTROL, 0, 0)); }
  String EditorText() {
    char Buffer[64] = "";
    GetWindowText(Editor(), Buffer, sizeof Buffer);
    return Buffer;
  }
  // DisplayRect is in client coordinates. The point is ten pixels into the label and halfway down
  // it, converted to the screen for the mouse.
  TPoint LabelPoint(Integer Row) {
    const TRect R = View->Items()->Item(Row)->DisplayRect(drLabel);
    return View->ClientToScreen(Point(R.Left + 10, (R.Top + R.Bottom) / 2));
  }
  // Does not move the clock, so two calls in a row at one point could count as a double click;
  // tests advance the time between them.
  void Click(TPoint P) {
    Session.Press(P.X, P.Y);
    Session.Release(P.X, P.Y);
    Session.PumpUntilIdle();
  }
};

}  // namespace

TEST(ListViewCaptions, EnterKeepsTheTypedTextAndEscKeepsTheOld) {
  CaptionEditForm F;
  TListItem* Beta = F.View->Items()->Item(1);
  ASSERT_TRUE(Beta->EditCaption());
  F.Session.PumpUntilIdle();
  ASSERT_TRUE(F.View->IsEditing());
  EXPECT_EQ(F.EditorText(), "beta");
  EXPECT_EQ(GetFocus(), F.Editor());
  // The editor lies over the row's label.
  RECT Editor{};
  GetWindowRect(F.Editor(), &Editor);
  const TRect Label = Beta->DisplayRect(drLabel);
  // The editor's rectangle is in screen coordinates and the label's in client coordinates, so the
  // view's client origin is subtracted before comparing.
  EXPECT_EQ(Editor.Top - F.View->ClientToScreen(Point(0, 0)).Y, Label.Top);

  // The old caption is selected when the editor opens, so typing replaces it: the result is "new"
  // and not "betanew".
  F.Session.Type("new");
  F.Session.PumpUntilIdle();
  F.Session.Key(VK_RETURN);
  F.Session.PumpUntilIdle();
  EXPECT_EQ(F.Edited, (std::vector<std::pair<Integer, String>>{{1, "new"}}));
  EXPECT_EQ(Beta->Caption(), "new");
  EXPECT_FALSE(F.View->IsEditing());
  EXPECT_EQ(GetFocus(), F.View->Handle());

  ASSERT_TRUE(F.View->Items()->Item(2)->EditCaption());
  F.Session.Type("zzz");
  F.Session.Key(VK_ESCAPE);
  F.Session.PumpUntilIdle();
  EXPECT_EQ(F.Edited.size(), 1u);  // no OnEdited for a cancelled edit
  EXPECT_EQ(F.View->Items()->Item(2)->Caption(), "gamma");
  EXPECT_FALSE(F.View->IsEditing());
  F.View->Unhook();
}

TEST(ListViewCaptions, OnEditingMayRefuseAndLosingTheFocusKeepsTheText) {
  CaptionEditForm F;
  Boolean Allow = false;
  std::vector<Integer> Asked;
  F.View->OnEditing = [&](TObject*, TListItem* Item, Boolean& AllowEdit) {
    Asked.push_back(Item->Index());
    AllowEdit = Allow;
  };
  EXPECT_FALSE(F.View->Items()->Item(0)->EditCaption());
  EXPECT_FALSE(F.View->IsEditing());
  EXPECT_EQ(Asked, (std::vector<Integer>{0}));

  Allow = true;
  ASSERT_TRUE(F.View->Items()->Item(0)->EditCaption());
  F.Session.Type("omega");
  F.Session.PumpUntilIdle();
  // Moving the focus off the editor ends the edit like Enter does, with OnEdited and the new
  // caption, not like Esc.
  SetFocus(F.Form->Handle());
  F.Session.PumpUntilIdle();
  EXPECT_EQ(F.Edited, (std::vector<std::pair<Integer, String>>{{0, "omega"}}));
  EXPECT_EQ(F.View->Items()->Item(0)->Caption(), "omega");
  EXPECT_FALSE(F.View->IsEditing());
  F.View->Unhook();
}

TEST(ListViewCaptions, ASlowSecondClickOnTheFocusedRowEditsItADoubleClickDoesNot) {
  CaptionEditForm F;
  const UINT DoubleClick = GetDoubleClickTime();
  F.Click(F.LabelPoint(1));  // selects and focuses the row
  // Waits past the double-click time, so the next click counts as a separate one.
  F.Session.Advance(DoubleClick + 100);
  EXPECT_FALSE(F.View->IsEditing());
  F.Click(F.LabelPoint(1));  // the second click
  // The second click cannot open the editor at once, since another click may still turn it into a
  // double click. It opens when the double-click time has run out.
  EXPECT_FALSE(F.View->IsEditing());
  F.Session.Advance(DoubleClick + 1);
  F.Session.PumpUntilIdle();
  ASSERT_TRUE(F.View->IsEditing());
  EXPECT_EQ(F.EditorText(), "beta");
  F.Session.Key(VK_ESCAPE);
  F.Session.PumpUntilIdle();
  ASSERT_FALSE(F.View->IsEditing());

  // A double click on the same row opens it instead.
  F.Session.Advance(DoubleClick + 100);
  const TPoint P = F.LabelPoint(1);
  // Both presses happen with no time between them, which makes them a double click. The advance
  // that follows would let a waiting edit start, so the check shows that none is pending.
  F.Session.Press(P.X, P.Y);
  F.Session.Release(P.X, P.Y);
  F.Session.Press(P.X, P.Y);
  F.Session.Release(P.X, P.Y);
  F.Session.PumpUntilIdle();
  F.Session.Advance(DoubleClick + 100);
  F.Session.PumpUntilIdle();
  EXPECT_FALSE(F.View->IsEditing());

  // Without LVS_EDITLABELS (a read-only view) a second click edits nothing.
  F.View->SetReadOnly(true);
  F.Session.Advance(DoubleClick + 100);
  F.Click(F.LabelPoint(1));
  F.Session.Advance(DoubleClick + 100);
  F.Session.PumpUntilIdle();
  EXPECT_FALSE(F.View->IsEditing());
  // The one edit that did open was cancelled with Esc, so OnEdited never ran in this test.
  EXPECT_TRUE(F.Edited.empty());
  F.View->Unhook();
}

TEST(ListView, ListColumnsAreAsWideAsTheWidestLabelUnlessSet) {
  ListViewForm F(false);
  // Taken before the switch of style and used after it, so the test relies on the window being
  // kept.
  const HWND View = F.View->Handle();
  F.View->SetViewStyle(vsList);
  for (const char* Caption : {"a", "a rather longer caption", "mid caption"}) F.View->Items()->Add()->SetCaption(Caption);
  F.Session.PumpUntilIdle();
  const int Widest =
      static_cast<int>(SendMessage(View, LVM_GETSTRINGWIDTH, 0, reinterpret_cast<LPARAM>("a rather longer caption")));
  const int Width = static_cast<int>(SendMessage(View, LVM_GETCOLUMNWIDTH, 0, 0));
  EXPECT_GT(Width, Widest);
  EXPECT_LT(Width, Widest + 20);
  // Every row's cell has that width and its whole label fits.
  for (Integer I = 0; I < 3; ++I) {
    SCOPED_TRACE(I);
    const TRect Bounds = F.View->Items()->Item(I)->DisplayRect(drBounds);
    const TRect Label = F.View->Items()->Item(I)->DisplayRect(drLabel);
    EXPECT_EQ(Bounds.Right - Bounds.Left, Width);
    // Even the row captioned "a" has a label as wide as the longest caption, because the columns
    // share one width.
    EXPECT_GE(Label.Right - Label.Left, Widest);
  }
  // A longer caption widens the columns.
  F.View->Items()->Item(0)->SetCaption("the longest caption of them all by far");
  F.Session.PumpUntilIdle();
  EXPECT_GT(SendMessage(View, LVM_GETCOLUMNWIDTH, 0, 0), Width);
  // A set width holds for every column until autosizing is asked again.
  EXPECT_TRUE(SendMessage(View, LVM_SETCOLUMNWIDTH, 0, 90));
  EXPECT_EQ(SendMessage(View, LVM_GETCOLUMNWIDTH, 0, 0), 90);
  // Three rows fit in a single column, so the last one also starts at the left edge.
  EXPECT_EQ(F.View->Items()->Item(2)->DisplayRect(drBounds).Left, 0);
  EXPECT_FALSE(SendMessage(View, LVM_SETCOLUMNWIDTH, 1, 90));  // one width for all
  EXPECT_TRUE(SendMessage(View, LVM_SETCOLUMNWIDTH, 0, LVSCW_AUTOSIZE));
  EXPECT_GT(SendMessage(View, LVM_GETCOLUMNWIDTH, 0, 0), 90);
  F.View->Unhook();
}

TEST(ListView, TextLongerThanTheBufferIsCutAtAWholeCharacter) {
  ListViewForm F(true);
  F.View->Items()->SetCount(3);
  String Long;
  // Gives 600 bytes, well beyond the buffers used below.
  for (int I = 0; I < 300; ++I) Long += "\xC3\xA9";  // é, two bytes each
  F.View->OnData = [&](TObject*, TListItem* Item) {
    Item->SetCaption(Long);
    // The leading "x" shifts the characters by one byte, so a cut that is right for the caption
    // would split a character here.
    Item->SubItems()->Add("x" + Long);  // odd byte count before each é
  };
  F.Session.PumpUntilIdle();
  // Eight guard bytes follow the Max bytes the view is told about; a write past the limit changes
  // a '#' and is reported.
  auto Read = [&](int SubItem, int Max) {
    std::vector<char> Buffer(static_cast<size_t>(Max) + 8, '#');
    LVITEM I{};
    I.iSubItem = SubItem;
    I.pszText = Buffer.data();
    I.cchTextMax = Max;
    SendMessage(F.View->Handle(), LVM_GETITEMTEXT, 0, reinterpret_cast<LPARAM>(&I));
    for (size_t K = static_cast<size_t>(Max); K < Buffer.size(); ++K) EXPECT_EQ(Buffer[K], '#') << "overrun at " << K;
    return std::string(Buffer.data());
  };
  // The view asks its parent through a buffer of 260 bytes: 129 whole characters fit.
  struct Case {
    int SubItem, Max;
    size_t Bytes;
  };
  // One byte goes to the terminator. Of 259 left, the caption uses 129 * 2 = 258 and the sub-item
  // 1 + 258 = 259. A limit of 6 leaves 5, which holds 4 or 1 + 4, and a limit of 2 leaves one
  // byte, too few for any é.
  for (const Case& C : {Case{0, 1024, 258}, Case{1, 1024, 259}, Case{0, 6, 4}, Case{1, 6, 5}, Case{0, 2, 0}}) {
    SCOPED_TRACE(std::to_string(C.SubItem) + "/" + std::to_string(C.Max));
    const std::string Text = Read(C.SubItem, C.Max);
    EXPECT_EQ(Text.size(), C.Bytes);
    // Counts characters and turns them back into bytes: 130 characters in the sub-item give (130 -
    // 1) * 2 + 1 = 259.
    EXPECT_EQ((Utf8Length(Text) - C.SubItem) * 2 + C.SubItem, static_cast<Integer>(C.Bytes)) << "a broken character";
  }
  // Column captions likewise.
  F.View->Columns()->Items(1)->SetCaption("Größe");
  char Small[4] = "###";
  LVCOLUMN Column{};
  Column.mask = LVCF_TEXT;
  Column.pszText = Small;
  Column.cchTextMax = sizeof Small;
  ASSERT_TRUE(SendMessage(F.View->Handle(), LVM_GETCOLUMN, 1, reinterpret_cast<LPARAM>(&Column)));
  // Three bytes are left beside the terminator; "G" and "r" take two, and the two-byte "ö" does
  // not fit in the third.
  EXPECT_STREQ(Small, "Gr");
  F.View->Unhook();
}

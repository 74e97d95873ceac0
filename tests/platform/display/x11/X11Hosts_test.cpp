// Native child windows for the video player: where they are, what cuts them, what
// exposure does.
#include <gtest/gtest.h>

#include "platform/win/NativeHost.h"
#include "tests/platform/display/x11/X11TestSession.h"

using namespace vantrel;
using namespace vantrel::x11test;

namespace {

struct HostScene {
  X11Session& S;
  HWND Form;
  HWND Panel;
  unsigned long Id = 0;
  explicit HostScene(X11Session& Session) : S(Session) {
    Form = S.Fill(0, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, {100, 100, 500, 400}, RGB(128, 128, 128));
    Panel = S.Fill(0, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, {50, 40, 250, 190},
                   RGB(0, 0, 255), Form);
    Id = NativeWindowId(Panel);
  }
  // The native window's corner in the form's X window.
  POINT PlaceInForm() {
    const POINT Own = S.Peer.RootOrigin(Id), Top = S.Peer.RootOrigin(S.XWindow(Form));
    return {Own.X - Top.X, Own.Y - Top.Y};
  }
};

// Whether A lies inside the X window B (or is B).
bool InsideXWindow(X11Peer& Peer, unsigned long A, unsigned long B) {
  for (unsigned long W = A; W; W = Peer.Parent(W))
    if (W == B) return true;
  return false;
}

}  // namespace

TEST(X11Hosts, APanelsNativeWindowIsAChildOfItsFormAtThePanelsPlace) {
  X11Session S;
  HostScene H(S);
  ASSERT_NE(H.Id, 0u);
  ASSERT_TRUE(PumpUntil([&] { return S.Viewable(H.Form) && S.Peer.Viewable(H.Id); }));
  EXPECT_TRUE(InsideXWindow(S.Peer, H.Id, S.XWindow(H.Form)));
  EXPECT_EQ(H.PlaceInForm().X, 50);
  EXPECT_EQ(H.PlaceInForm().Y, 40);
  EXPECT_EQ(NativeWindowId(H.Panel), H.Id) << "one native window per panel";
  EXPECT_EQ(NativeWindowId(H.Form), 0u) << "only child windows get one";

  SetWindowPos(H.Form, nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_TRUE(PumpUntil([&] { return S.Peer.RootOrigin(H.Id).X == 350 && S.Peer.RootOrigin(H.Id).Y == 240; }));
  EXPECT_EQ(H.PlaceInForm().X, 50);

  SetWindowPos(H.Panel, nullptr, 60, 70, 100, 80, SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_TRUE(PumpUntil([&] { return H.PlaceInForm().X == 60 && H.PlaceInForm().Y == 70; }));

  ShowWindow(H.Panel, SW_HIDE);
  EXPECT_TRUE(PumpUntil([&] { return S.Peer.Unmapped(H.Id); }));
  ShowWindow(H.Panel, SW_SHOWNA);
  EXPECT_TRUE(PumpUntil([&] { return S.Peer.Viewable(H.Id); }));
}

TEST(X11Hosts, ASiblingAboveAndAChildOfThePanelShowOverThePicture) {
  X11Session S;
  HostScene H(S);
  const HWND Sibling = S.Fill(0, WS_CHILD | WS_VISIBLE, {200, 150, 300, 250}, RGB(0, 255, 0), H.Form);
  SetWindowPos(Sibling, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  const HWND Handle = S.Fill(0, WS_CHILD | WS_VISIBLE, {10, 10, 40, 40}, RGB(255, 255, 0), H.Panel);
  ASSERT_TRUE(PumpUntil([&] { return S.Peer.Viewable(H.Id); }));
  // Form at (100, 100); the panel's client area from (150, 140).
  EXPECT_TRUE(PumpUntil([&] { return S.Peer.ScreenPixel(100 + 220, 100 + 170) == 0x00FF00; }))
      << std::hex << S.Peer.ScreenPixel(320, 270);
  EXPECT_TRUE(PumpUntil([&] { return S.Peer.ScreenPixel(150 + 20, 140 + 20) == 0xFFFF00; }))
      << std::hex << S.Peer.ScreenPixel(170, 160);
  DestroyWindow(Handle);
}

TEST(X11Hosts, AnExposureOfTheNativeWindowRepaintsThePanel) {
  X11Session S;
  HostScene H(S);
  ASSERT_TRUE(PumpUntil([&] { return S.Peer.Viewable(H.Id); }));
  testsupport::PumpFor(100);
  const int Before = PaintCount(H.Panel);
  S.Peer.ExposeAll(H.Id);
  EXPECT_TRUE(PumpUntil([&] { return PaintCount(H.Panel) > Before; }));
}

TEST(X11Hosts, DestroyingThePanelDestroysItsNativeWindow) {
  X11Session S;
  HostScene H(S);
  ASSERT_TRUE(PumpUntil([&] { return S.Peer.Viewable(H.Id); }));
  DestroyWindow(H.Panel);
  EXPECT_TRUE(PumpUntil([&] { return !S.Peer.Exists(H.Id); }));
}

TEST(X11Hosts, WhereNothingIsDrawnItShowsBlackAlsoAfterACover) {
  X11Session S;
  HostScene H(S);
  ASSERT_TRUE(PumpUntil([&] { return S.Peer.Viewable(H.Id); }));
  // The panel's client area from (150, 140) on the screen, 200 x 150.
  EXPECT_TRUE(PumpUntil([&] { return S.Peer.ScreenPixel(250, 215) == 0 && S.Peer.ScreenPixel(151, 141) == 0; }))
      << std::hex << S.Peer.ScreenPixel(250, 215);
  const HWND Cover = S.Fill(0, WS_POPUP | WS_VISIBLE, {120, 120, 400, 330}, RGB(0, 255, 0));
  ASSERT_TRUE(PumpUntil([&] { return S.Peer.ScreenPixel(250, 215) == 0x00FF00; }));
  DestroyWindow(Cover);
  EXPECT_TRUE(PumpUntil([&] { return S.Peer.ScreenPixel(250, 215) == 0 && S.Peer.ScreenPixel(348, 288) == 0; }))
      << std::hex << S.Peer.ScreenPixel(250, 215);
}

// A zoomed picture: its panel larger than the panel it sits in and shifted up and left, as
// an output preview showing only part of a picture. The native window (black where nothing
// is drawn) shows only inside the outer panel, also where the server applies no shape:
// here the shapes of every window between it and the form are taken off.
TEST(X11Hosts, APictureLargerThanItsPanelShowsOnlyInsideThePanelAlsoWithoutShapes) {
  X11Session S;
  constexpr COLORREF Grey = RGB(128, 128, 128);
  const HWND Form = S.Fill(0, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, {100, 100, 500, 400}, Grey);
  // The outer panel: the form's (50, 40) to (250, 190), on the screen (150, 140) to (350, 290).
  const HWND Outer = S.Fill(0, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, {50, 40, 250, 190},
                            RGB(0, 0, 255), Form);
  const HWND Picture = S.Fill(0, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, {-100, -80, 300, 220},
                              RGB(0, 0, 255), Outer);
  const unsigned long Id = NativeWindowId(Picture);
  ASSERT_NE(Id, 0u);
  ASSERT_TRUE(PumpUntil([&] { return S.Viewable(Form) && S.Peer.Viewable(Id); }));
  EXPECT_EQ(S.Peer.RootOrigin(Id).X, 100 + 50 - 100);
  EXPECT_EQ(S.Peer.RootOrigin(Id).Y, 100 + 40 - 80);
  auto Unshape = [&] {
    for (unsigned long W = Id; W && W != S.XWindow(Form); W = S.Peer.Parent(W)) S.Peer.ClearShape(W);
  };
  // Inside the outer panel the native window's black; outside it, in the picture panel's
  // rectangle, the form's grey.
  struct Point {
    int X, Y;
    uint32_t Colour;
  };
  const Point Points[] = {{250, 215, 0}, {151, 141, 0}, {348, 288, 0},
                          {120, 120, ScreenColor(Grey)}, {149, 200, ScreenColor(Grey)}, {352, 200, ScreenColor(Grey)},
                          {250, 292, ScreenColor(Grey)}, {420, 300, ScreenColor(Grey)}};
  auto Check = [&](const char* When) {
    SCOPED_TRACE(When);
    for (const Point& P : Points)
      EXPECT_TRUE(PumpUntil([&] { return S.Peer.ScreenPixel(P.X, P.Y) == P.Colour; }))
          << P.X << ", " << P.Y << ": " << std::hex << S.Peer.ScreenPixel(P.X, P.Y);
  };
  Check("shaped");
  Unshape();
  Check("without shapes");
  // Zoomed further: larger still and shifted further.
  SetWindowPos(Picture, nullptr, -150, -120, 500, 380, SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_TRUE(PumpUntil([&] { return S.Peer.RootOrigin(Id).X == 100 + 50 - 150; }));
  EXPECT_EQ(S.Peer.RootOrigin(Id).Y, 100 + 40 - 120);
  testsupport::PumpFor(100);
  Unshape();
  Check("zoomed further, without shapes");
  // The outer panel moved and narrowed: the cut follows it.
  SetWindowPos(Outer, nullptr, 80, 40, 100, 150, SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_TRUE(PumpUntil([&] { return S.Peer.RootOrigin(Id).X == 100 + 80 - 150; }));
  testsupport::PumpFor(100);
  Unshape();
  SCOPED_TRACE("outer panel moved");
  for (const Point& P : {Point{230, 215, 0}, Point{170, 215, ScreenColor(Grey)}, Point{290, 215, ScreenColor(Grey)}})
    EXPECT_TRUE(PumpUntil([&] { return S.Peer.ScreenPixel(P.X, P.Y) == P.Colour; }))
        << P.X << ", " << P.Y << ": " << std::hex << S.Peer.ScreenPixel(P.X, P.Y);
}

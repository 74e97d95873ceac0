// Native child windows for code that draws into a child HWND itself (the video player):
// an X window over the HWND's client area, black where the picture does not reach, inside
// a clip window over the part of that area that shows (a child of the top-level's X
// window), so the server cuts a client area larger than its panel with or without the
// shape extension. Where that extension is there, the clip window is shaped to the
// visible part, so the HWND's own children and the siblings above it stay visible over
// the picture. It takes only exposures; the pointer goes through to the top-level window
// and so to the HWND.
#include <algorithm>

#include "platform/display/X11Display.h"
#include "platform/win/NativeHost.h"

#include "platform/display/X11Internal.h"

#include <X11/extensions/shape.h>

namespace vantrel::display {

namespace {

bool SameHostRect(const RECT& A, const RECT& B) {
  return A.Left == B.Left && A.Top == B.Top && A.Right == B.Right && A.Bottom == B.Bottom;
}

bool SameHostShape(const std::vector<RECT>& A, const std::vector<RECT>& B) {
  return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), SameHostRect);
}

// The part of the client area that shows, in the top-level window's coordinates: the box
// around the visible rectangles; a pixel at the client area's corner when nothing shows
// (the windows are unmapped then).
RECT HostClip(const win::HostPlacement& P) {
  if (P.Visible.empty()) return {P.Client.Left, P.Client.Top, P.Client.Left + 1, P.Client.Top + 1};
  RECT Box = P.Visible.front();
  for (const RECT& R : P.Visible) {
    Box.Left = std::min(Box.Left, R.Left);
    Box.Top = std::min(Box.Top, R.Top);
    Box.Right = std::max(Box.Right, R.Right);
    Box.Bottom = std::max(Box.Bottom, R.Bottom);
  }
  return {P.Client.Left + Box.Left, P.Client.Top + Box.Top, P.Client.Left + Box.Right, P.Client.Top + Box.Bottom};
}

unsigned HostSide(LONG Low, LONG High) { return static_cast<unsigned>(std::max<LONG>(1, High - Low)); }

// The visible rectangles cut out of the clip window: what lies above the client area
// (siblings over it, its own children) shows through the holes. The pointer never stops
// at either window.
void ShapeHost(X11State& S, X11Host& H) {
  if (!S.ShapeAvailable) return;
  std::vector<XRectangle> Rects;
  for (const RECT& R : H.Shape)
    Rects.push_back({static_cast<short>(R.Left), static_cast<short>(R.Top), static_cast<unsigned short>(R.Right - R.Left),
                     static_cast<unsigned short>(R.Bottom - R.Top)});
  XShapeCombineRectangles(S.Dpy, H.ClipXid, ShapeBounding, static_cast<int>(H.Client.Left - H.Clip.Left),
                          static_cast<int>(H.Client.Top - H.Clip.Top), Rects.data(), static_cast<int>(Rects.size()),
                          ShapeSet, YXBanded);
  XShapeCombineRectangles(S.Dpy, H.ClipXid, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
  XShapeCombineRectangles(S.Dpy, H.Xid, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
}

// Opaque black in the pixels of Top's visual (a 32-bit one keeps alpha in the bits the
// colours leave free).
unsigned long HostBlack(const X11State& S, const X11Native& Top) {
  const Visual* V = Top.Argb ? S.ArgbVis : S.Vis;
  const int Depth = Top.Argb ? 32 : S.Depth;
  if (!V || Depth != 32) return 0;
  return ~(V->red_mask | V->green_mask | V->blue_mask) & 0xFFFFFFFFul;
}

// Makes H's clip window and, inside it, the window over the client area.
void MakeHostWindows(X11State& S, X11Host& H, const X11Native& Top) {
  // Nothing of the clip window's own shows: the client area's window covers all of it.
  XSetWindowAttributes ClipAttr{};
  ClipAttr.background_pixmap = None;
  H.ClipXid = XCreateWindow(S.Dpy, Top.Xid, H.Clip.Left, H.Clip.Top, HostSide(H.Clip.Left, H.Clip.Right),
                            HostSide(H.Clip.Top, H.Clip.Bottom), 0, CopyFromParent, InputOutput, CopyFromParent,
                            CWBackPixmap, &ClipAttr);
  XSetWindowAttributes Attr{};
  // The server fills what shows anew (mapped, uncovered, grown) with black, the colour
  // around a picture narrower or lower than the window; the exposure then has the
  // picture drawn again. Without a fill such parts kept whatever the screen had there.
  Attr.background_pixel = HostBlack(S, Top);
  Attr.event_mask = ExposureMask;
  Attr.bit_gravity = NorthWestGravity;
  H.Xid = XCreateWindow(S.Dpy, H.ClipXid, H.Client.Left - H.Clip.Left, H.Client.Top - H.Clip.Top,
                        HostSide(H.Client.Left, H.Client.Right), HostSide(H.Client.Top, H.Client.Bottom), 0,
                        CopyFromParent, InputOutput, CopyFromParent, CWBackPixel | CWEventMask | CWBitGravity, &Attr);
}

// Brings H to its HWND's placement; false when the HWND is gone (H is then destroyed).
bool PlaceHost(X11State& S, X11Host& H) {
  win::HostPlacement P;
  if (!win::HostPlacementOf(H.Wnd, P)) {
    if (H.ClipXid) XDestroyWindow(S.Dpy, H.ClipXid);
    H.Xid = H.ClipXid = 0;
    return false;
  }
  X11Native* Top = S.Find(P.Top);
  if (!Top) return true;
  S.EnsureWindow(*Top);
  const RECT Clip = HostClip(P);
  if (!H.Xid) {
    H.Client = P.Client;
    H.Clip = Clip;
    H.Shape = P.Visible;
    H.Top = P.Top;
    H.ParentXid = Top->Xid;
    H.Mapped = false;
    MakeHostWindows(S, H, *Top);
    ShapeHost(S, H);
  } else {
    bool Reshape = !SameHostShape(H.Shape, P.Visible);
    const bool Reparent = H.ParentXid != Top->Xid;
    if (Reparent) {
      XReparentWindow(S.Dpy, H.ClipXid, Top->Xid, Clip.Left, Clip.Top);
      H.ParentXid = Top->Xid;
      H.Top = P.Top;
    }
    const bool ClipChanged = Reparent || !SameHostRect(H.Clip, Clip);
    if (ClipChanged || !SameHostRect(H.Client, P.Client)) {
      // The client area's window first: grown before its clip window grows, it fills
      // what the clip window then shows.
      XMoveResizeWindow(S.Dpy, H.Xid, P.Client.Left - Clip.Left, P.Client.Top - Clip.Top,
                        HostSide(P.Client.Left, P.Client.Right), HostSide(P.Client.Top, P.Client.Bottom));
      if (ClipChanged)
        XMoveResizeWindow(S.Dpy, H.ClipXid, Clip.Left, Clip.Top, HostSide(Clip.Left, Clip.Right),
                          HostSide(Clip.Top, Clip.Bottom));
      Reshape = Reshape || P.Client.Left - Clip.Left != H.Client.Left - H.Clip.Left ||
                P.Client.Top - Clip.Top != H.Client.Top - H.Clip.Top;
      H.Client = P.Client;
      H.Clip = Clip;
    }
    if (Reshape) {
      H.Shape = P.Visible;
      ShapeHost(S, H);
    }
  }
  const bool Want = P.Shown && !P.Visible.empty() && P.Client.Right > P.Client.Left && P.Client.Bottom > P.Client.Top;
  // Both are mapped and unmapped together: whoever draws into the client area's window
  // sees it unmapped while nothing of it can show.
  if (Want && !H.Mapped) {
    XMapWindow(S.Dpy, H.Xid);
    XMapWindow(S.Dpy, H.ClipXid);
  }
  if (!Want && H.Mapped) {
    XUnmapWindow(S.Dpy, H.ClipXid);
    XUnmapWindow(S.Dpy, H.Xid);
  }
  H.Mapped = Want;
  return true;
}

}  // namespace

void X11State::SyncHosts(HWND Top) {
  for (auto It = Hosts.begin(); It != Hosts.end();) {
    X11Host& H = It->second;
    if (H.Top != Top) {
      ++It;
      continue;
    }
    It = PlaceHost(*this, H) ? std::next(It) : Hosts.erase(It);
  }
}

void X11State::DropHostsOf(HWND Top) {
  // They go with their parent's X window.
  std::erase_if(Hosts, [Top](const auto& Entry) { return Entry.second.Top == Top; });
}

uintptr_t X11Display::NativeChildWindow(HWND Child) {
  X11State& S = *F;
  auto It = S.Hosts.find(Child);
  if (It == S.Hosts.end()) {
    X11Host H;
    H.Wnd = Child;
    It = S.Hosts.emplace(Child, H).first;
  }
  if (!PlaceHost(S, It->second) || !It->second.Xid) {
    S.Hosts.erase(It);
    return 0;
  }
  XSync(S.Dpy, False);  // the id is good for another connection at once
  return It->second.Xid;
}

}  // namespace vantrel::display

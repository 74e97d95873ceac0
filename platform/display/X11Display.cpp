// The X connection: opening it (threads first, a TrueColor visual or nothing), error
// handling that never ends the program for a protocol error, the screen and its work
// area, and turning X events into the window manager's calls.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/display/X11Display.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Messages.h"
#include "platform/win/WindowManager.h"

#include "platform/display/X11Internal.h"

#include <X11/Xatom.h>
#include <X11/extensions/shape.h>

namespace vantrel::display {

namespace {

// The trap that catches errors now (nullptr: errors are logged). The X error handler is
// process-wide by nature; only the GUI thread makes requests on our connection.
int* GX11Trap = nullptr;

// Returning lets the program go on, where Xlib's default handler would end it. With a trap set,
// the error is stored there and not printed.
int LogX11Error(::Display* Dpy, XErrorEvent* E) {
  if (GX11Trap) {
    // Only the first error is kept, as later ones are often just its consequences.
    if (*GX11Trap == 0) *GX11Trap = E->error_code;
    return 0;
  }
  // A request on a window that went away meanwhile is a race, not a reason to stop.
  char Text[256] = "";
  XGetErrorText(Dpy, E->error_code, Text, sizeof Text);
  std::fprintf(stderr, "X error: %s (request %d.%d, resource 0x%lx)\n", Text, E->request_code, E->minor_code,
               E->resourceid);
  return 0;
}

// Xlib ends the process itself if an I/O error handler returns, so there is no way to carry on
// from here.
[[noreturn]] int LoseX11Connection(::Display*) {
  std::fprintf(stderr, "Lost the connection to the X display\n");
  std::exit(1);
}

// Accepts only visuals whose pixels are laid out as 0x00RRGGBB.
bool HasRgbMasks(const Visual* V) {
  return V->red_mask == 0xFF0000 && V->green_mask == 0xFF00 && V->blue_mask == 0xFF;
}

// A depth of 24 doesn't settle how pixels are stored: a server may pack them into 3 bytes, so the
// format list is searched for 4-byte pixels at this depth.
bool Has32BitPixels(::Display* Dpy, int Depth) {
  int Count = 0;
  XPixmapFormatValues* Formats = XListPixmapFormats(Dpy, &Count);
  bool Found = false;
  for (int I = 0; I < Count; ++I)
    if (Formats[I].depth == Depth && Formats[I].bits_per_pixel == 32) Found = true;
  if (Formats) XFree(Formats);
  return Found;
}

}  // namespace

// Traps nest: each remembers the one before it and must end in reverse order, which scoped objects
// do by themselves.
X11ErrorTrap::X11ErrorTrap(::Display* Dpy) : FDpy(Dpy), FOuter(GX11Trap) { GX11Trap = &FError; }

// Errors arrive some time after their requests. The sync brings them in while this trap is still
// set; without it they would land in the outer trap or the log.
X11ErrorTrap::~X11ErrorTrap() {
  XSync(FDpy, False);
  GX11Trap = FOuter;
}

// Waits until the server has handled everything sent so far, then gives the first error code, or
// 0. The code isn't reset, so a later call reports it again.
int X11ErrorTrap::Sync() {
  XSync(FDpy, False);
  return FError;
}

// The order matters: the visual is settled first, the atoms are interned before the refresh calls
// read properties through them, and the root's events are selected before those reads. A missing
// connection or visual raises EDisplayUnavailable; shared memory, shapes and a 32-bit visual are
// optional.
X11Display::X11Display(const std::string& DisplayName) : F(std::make_unique<X11State>()) {
  // The media engine's player draws through Xlib from its own threads.
  XInitThreads();
  XSetErrorHandler(LogX11Error);
  XSetIOErrorHandler(LoseX11Connection);
  // Cleared so that a stale value isn't reported as the reason for the failure below.
  errno = 0;
  ::Display* Dpy = XOpenDisplay(DisplayName.c_str());
  if (!Dpy) {
    // Copied at once, since building the message may change errno.
    const int Err = errno;
    throw EDisplayUnavailable("Cannot open the X display \"" + DisplayName + "\" named by DISPLAY: " +
                              (Err ? std::string(std::strerror(Err)) : std::string("the server refused the connection")));
  }
  X11State& S = *F;
  S.Dpy = Dpy;
  S.Screen = DefaultScreen(Dpy);
  S.Root = RootWindow(Dpy, S.Screen);
  XVisualInfo Info{};
  const Visual* Default = DefaultVisual(Dpy, S.Screen);
  const int DefaultDepthValue = DefaultDepth(Dpy, S.Screen);
  // The default visual is preferred because the screen already has a colormap for it. Anything
  // else needs a colormap of its own, as X refuses a window whose colormap doesn't match its
  // visual.
  if (Default->c_class == TrueColor && (DefaultDepthValue == 24 || DefaultDepthValue == 32) && HasRgbMasks(Default) &&
      Has32BitPixels(Dpy, DefaultDepthValue)) {
    S.Vis = const_cast<Visual*>(Default);
    S.Depth = DefaultDepthValue;
    S.Cmap = DefaultColormap(Dpy, S.Screen);
  } else if (XMatchVisualInfo(Dpy, S.Screen, 24, TrueColor, &Info) && HasRgbMasks(Info.visual) &&
             Has32BitPixels(Dpy, 24)) {
    S.Vis = Info.visual;
    S.Depth = 24;
    S.Cmap = XCreateColormap(Dpy, S.Root, S.Vis, AllocNone);
  } else {
    XCloseDisplay(Dpy);
    // The state is destroyed as the exception leaves, and must not hold a closed connection then.
    S.Dpy = nullptr;
    throw EDisplayUnavailable("Cannot open the X display \"" + DisplayName +
                              "\" named by DISPLAY: its screen offers no 24- or 32-bit TrueColor visual");
  }
  // Looked for separately from the main visual; without one, ArgbVis is left alone and opening
  // goes on.
  if (XMatchVisualInfo(Dpy, S.Screen, 32, TrueColor, &Info) && HasRgbMasks(Info.visual) && Has32BitPixels(Dpy, 32)) {
    S.ArgbVis = Info.visual;
    S.ArgbCmap = XCreateColormap(Dpy, S.Root, S.ArgbVis, AllocNone);
  }
  int Major = 0, Minor = 0;
  Bool Pixmaps = False;
  S.ShmAvailable = XShmQueryExtension(Dpy) && XShmQueryVersion(Dpy, &Major, &Minor, &Pixmaps);
  // Extension event numbers are handed out by the server at run time, so the number is worked out
  // here for ProcessEvents to compare against.
  if (S.ShmAvailable) S.ShmEventType = XShmGetEventBase(Dpy) + ShmCompletion;
  int ShapeEvent = 0, ShapeError = 0;
  S.ShapeAvailable = XShapeQueryExtension(Dpy, &ShapeEvent, &ShapeError);

  struct Name {
    Atom* Slot;
    const char* Text;
  };
  X11State::Atoms& A = S.A;
  // Each screen has its own compositor selection: screen 0 gives _NET_WM_CM_S0. The string must
  // live until XInternAtoms has run, because Names holds only a pointer to its text.
  const std::string CmName = "_NET_WM_CM_S" + std::to_string(S.Screen);
  const Name Names[] = {
      {&A.WmProtocols, "WM_PROTOCOLS"},
      {&A.WmDeleteWindow, "WM_DELETE_WINDOW"},
      {&A.NetWmPing, "_NET_WM_PING"},
      {&A.NetWmName, "_NET_WM_NAME"},
      {&A.NetWmIcon, "_NET_WM_ICON"},
      {&A.Utf8String, "UTF8_STRING"},
      {&A.MotifWmHints, "_MOTIF_WM_HINTS"},
      {&A.NetWmState, "_NET_WM_STATE"},
      {&A.NetWmStateAbove, "_NET_WM_STATE_ABOVE"},
      {&A.NetWmStateSkipTaskbar, "_NET_WM_STATE_SKIP_TASKBAR"},
      {&A.NetWmStateModal, "_NET_WM_STATE_MODAL"},
      {&A.NetWmWindowType, "_NET_WM_WINDOW_TYPE"},
      {&A.NetWmWindowTypeNormal, "_NET_WM_WINDOW_TYPE_NORMAL"},
      {&A.NetWmWindowTypeDialog, "_NET_WM_WINDOW_TYPE_DIALOG"},
      {&A.NetWmWindowTypePopupMenu, "_NET_WM_WINDOW_TYPE_POPUP_MENU"},
      {&A.NetWorkarea, "_NET_WORKAREA"},
      {&A.NetCurrentDesktop, "_NET_CURRENT_DESKTOP"},
      {&A.NetWmWindowOpacity, "_NET_WM_WINDOW_OPACITY"},
      {&A.NetSupportingWmCheck, "_NET_SUPPORTING_WM_CHECK"},
      {&A.NetWmPid, "_NET_WM_PID"},
      {&A.NetWmCmS, CmName.c_str()},
  };
  std::vector<char*> Texts;
  for (const Name& N : Names) Texts.push_back(const_cast<char*>(N.Text));
  std::vector<Atom> Got(Texts.size());
  // Asks for all the names together instead of waiting for one reply per name. False creates names
  // the server doesn't know yet.
  XInternAtoms(Dpy, Texts.data(), static_cast<int>(Texts.size()), False, Got.data());
  // Got has the order of Names, so equal indexes belong together.
  for (size_t I = 0; I < Got.size(); ++I) *Names[I].Slot = Got[I];

  // The root tells us when the work area or the window manager changes, and when a
  // tray starts (a MANAGER message).
  XSelectInput(Dpy, S.Root, PropertyChangeMask | StructureNotifyMask);
  // Read after the root's events were selected: a change from then on brings a PropertyNotify, so
  // none is lost between reading and listening.
  S.RefreshWorkArea();
  S.RefreshWindowManager();
  S.PrepareKeyboard();
  S.OpenClipboard();
  S.OpenDrops();
  XFlush(Dpy);
}

// The clipboard goes first, because the hand-over still needs the selection window and a working
// connection. Windows, input method and cursors follow, and the connection closes last.
X11Display::~X11Display() {
  X11State& S = *F;
  if (!S.Dpy) return;
  S.HandOverClipboard();
  for (auto& [Wnd, N] : S.Windows) S.DropWindow(N);
  S.CloseInputMethod();
  S.CloseClipboard();
  for (auto& [C, XC] : S.Cursors) XFreeCursor(S.Dpy, XC);
  if (S.EmptyCursor) XFreeCursor(S.Dpy, S.EmptyCursor);
  S.Windows.clear();
  XCloseDisplay(S.Dpy);
}

// The result points into Windows and holds only until that entry is erased.
X11Native* X11State::Find(HWND Wnd) {
  auto It = Windows.find(Wnd);
  return It == Windows.end() ? nullptr : &It->second;
}

const X11Native* X11State::Find(HWND Wnd) const {
  auto It = Windows.find(Wnd);
  return It == Windows.end() ? nullptr : &It->second;
}

// Goes from X id to HWND to entry, and gives nullptr when either step finds nothing.
X11Native* X11State::FindX(::Window Xid) {
  auto It = ByXid.find(Xid);
  return It == ByXid.end() ? nullptr : Find(It->second);
}

namespace {

// A property of 32-bit items as longs (Xlib's format 32); empty when absent.
std::vector<long> ReadCardinals(::Display* Dpy, ::Window W, Atom Property, Atom Type) {
  Atom ActualType = 0;
  int Format = 0;
  unsigned long Count = 0, After = 0;
  unsigned char* Data = nullptr;
  std::vector<long> Out;
  // Reads at most 1024 items. A property of another type than the one asked for comes back empty
  // too.
  if (XGetWindowProperty(Dpy, W, Property, 0, 1024, False, Type, &ActualType, &Format, &Count, &After, &Data) ==
          Success &&
      Data && Format == 32) {
    // Xlib hands over format 32 as an array of long, 8 bytes each on 64-bit Linux, so it can't be
    // read as 32-bit integers.
    const long* Items = reinterpret_cast<const long*>(Data);
    Out.assign(Items, Items + Count);
  }
  if (Data) XFree(Data);
  return Out;
}

}  // namespace

void X11State::RefreshWorkArea() {
  const int W = DisplayWidth(Dpy, Screen), H = DisplayHeight(Dpy, Screen);
  // The whole screen stands unless the desktop names a usable area below.
  Work = {0, 0, W, H};
  const std::vector<long> Desk = ReadCardinals(Dpy, Root, A.NetCurrentDesktop, XA_CARDINAL);
  const size_t Index = Desk.empty() || Desk[0] < 0 ? 0 : static_cast<size_t>(Desk[0]);
  const std::vector<long> Areas = ReadCardinals(Dpy, Root, A.NetWorkarea, XA_CARDINAL);
  // Each desktop has four items: x, y, width, height. Desktop 1 uses items 4 to 7 and so needs 8
  // in all. The values 0, 27, 1920, 1053 give the rectangle 0, 27, 1920, 1080.
  if (Areas.size() >= 4 * (Index + 1)) {
    const long* R = &Areas[4 * Index];
    if (R[2] > 0 && R[3] > 0)
      Work = {static_cast<int>(R[0]), static_cast<int>(R[1]), static_cast<int>(R[0] + R[2]),
              static_cast<int>(R[1] + R[3])};
  }
}

// A running window manager names a check window on the root, and that window carries the same
// property pointing at itself. A property left behind by a manager that has ended fails the second
// test.
void X11State::RefreshWindowManager() {
  WindowManagerRunning = false;
  const std::vector<long> Check = ReadCardinals(Dpy, Root, A.NetSupportingWmCheck, XA_WINDOW);
  if (Check.empty()) return;
  // The check window may no longer exist; the trap turns that error into "not running".
  X11ErrorTrap Trap(Dpy);
  const std::vector<long> Self = ReadCardinals(Dpy, static_cast<::Window>(Check[0]), A.NetSupportingWmCheck, XA_WINDOW);
  WindowManagerRunning = Trap.Sync() == 0 && !Self.empty() && Self[0] == Check[0];
}

// Asks the server each time, so a compositor that starts or stops later is noticed.
bool X11State::CompositorRunning() const { return XGetSelectionOwner(Dpy, A.NetWmCmS) != 0; }

TSize X11Display::ScreenSize() const { return {DisplayWidth(F->Dpy, F->Screen), DisplayHeight(F->Dpy, F->Screen)}; }

// The stored area, renewed when ProcessEvents sees one of its root properties change.
RECT X11Display::WorkArea() const { return F->Work; }

uint32_t X11Display::DesktopColor() const { return X11State::DesktopPixel; }

std::unique_ptr<win::TrayArea> X11Display::MakeTrayArea() { return std::make_unique<X11TrayArea>(*F); }

// The kind of beep is ignored. Volume 0 means the user's base volume, and the flush makes it sound
// now and not with some later request.
void X11Display::Beep(UINT) {
  XBell(F->Dpy, 0);
  XFlush(F->Dpy);
}

// For waiting on the connection. Events that Xlib has already read no longer make the descriptor
// readable, so EventsPending has to be asked before a wait.
int X11Display::EventFd() const { return ConnectionNumber(F->Dpy); }

// QueuedAlready looks only at Xlib's own queue; it neither reads from the connection nor flushes
// requests.
bool X11Display::EventsPending() const { return XEventsQueued(F->Dpy, QueuedAlready) > 0; }

void* X11Display::Connection() const { return F->Dpy; }

unsigned long X11Display::XWindowOf(HWND Wnd) const {
  const X11Native* N = F->Find(Wnd);
  return N ? N->Xid : 0;
}

bool X11Display::UsesSharedMemory() const { return F->ShmAvailable; }

namespace {

// A window's screen rectangle from a ConfigureNotify, whatever window the desktop put it
// in.
RECT ConfiguredRect(X11State& S, const XConfigureEvent& E) {
  int X = E.x, Y = E.y;
  // A notice sent by the window manager already has root coordinates. One from the server is
  // relative to the parent, which may be the manager's frame, so the window's origin is translated
  // to the root.
  if (!E.send_event) {
    ::Window Child = 0;
    XTranslateCoordinates(S.Dpy, E.window, S.Root, 0, 0, &X, &Y, &Child);
  }
  return {X, Y, X + E.width, Y + E.height};
}

void HandleClientMessage(X11State& S, const XClientMessageEvent& E) {
  X11Native* N = S.FindX(E.window);
  if (!N || E.message_type != S.A.WmProtocols || E.format != 32) return;
  const Atom Protocol = static_cast<Atom>(E.data.l[0]);
  if (Protocol == S.A.WmDeleteWindow) {
    // Posted, so that closing runs from the message loop and not in the middle of event
    // processing.
    PostMessage(N->Wnd, WM_SYSCOMMAND, SC_CLOSE, 0);
  } else if (Protocol == S.A.NetWmPing) {
    // The ping goes back to the root unchanged but for its window; a manager that gets no answer
    // may take the program for hung.
    XClientMessageEvent Reply = E;
    Reply.window = S.Root;
    XSendEvent(S.Dpy, S.Root, False, SubstructureNotifyMask | SubstructureRedirectMask,
               reinterpret_cast<XEvent*>(&Reply));
  }
}

}  // namespace

// Drains the connection. Each event is offered in turn to the input method, the tray and the input
// code, and the first to claim it ends its way; the rest goes through the switch. XPending also
// sends out requests still buffered.
void X11Display::ProcessEvents(win::DisplayEvents& Events) {
  X11State& S = *F;
  while (XPending(S.Dpy) > 0) {
    XEvent E;
    XNextEvent(S.Dpy, &E);
    // A key that comes before the input method opened: it opens now, for this key.
    if (E.type == KeyPress || E.type == KeyRelease) S.OpenInputMethod();
    if (XFilterEvent(&E, 0)) continue;  // the input method's (a dead key, say)
    if (S.Tray && S.Tray->HandleEvent(E)) continue;
    if (S.HandleInput(E, Events)) continue;
    if (S.ShmAvailable && E.type == S.ShmEventType) {
      const auto& C = reinterpret_cast<const XShmCompletionEvent&>(E);
      // The server is done with one shared-memory image. The window may be gone or have another
      // frame by now, hence the checks, which also keep the count from going below zero.
      if (X11Native* N = S.FindX(C.drawable); N && N->Frame && N->Frame->InFlight > 0) --N->Frame->InFlight;
      continue;
    }
    switch (E.type) {
      case Expose: {
        const XExposeEvent& X = E.xexpose;
        // From position and size to edges: 10, 20 with size 30 x 40 becomes 10, 20, 40, 60.
        const RECT Area{X.x, X.y, X.x + X.width, X.y + X.height};
        if (X11Native* N = S.FindX(X.window)) {
          Events.Exposed(N->Wnd, Area);
        } else {
          // Not a window of its own, so perhaps the X window that hosts a child; those are
          // searched by X id.
          for (auto& [Wnd, H] : S.Hosts)
            if (H.Xid == X.window) {
              // The child's own pixels are gone: its painting puts them back.
              RECT WinR{};
              POINT Origin{0, 0};
              GetWindowRect(Wnd, &WinR);
              ClientToScreen(Wnd, &Origin);
              // The exposed area counts from the client origin, while Exposed gets it relative to
              // the whole window. With the window's left edge at 100 and its client area at 104,
              // DX is 4.
              const int DX = Origin.X - WinR.Left, DY = Origin.Y - WinR.Top;
              Events.Exposed(Wnd, RECT{Area.Left + DX, Area.Top + DY, Area.Right + DX, Area.Bottom + DY});
              break;
            }
        }
        break;
      }
      case ConfigureNotify: {
        X11Native* N = S.FindX(E.xconfigure.window);
        if (!N) break;
        const RECT R = ConfiguredRect(S, E.xconfigure);
        // Rect holds the place last asked for, so a notice either matches it, is the late echo of
        // an earlier request, or is the desktop's own move.
        const RECT Was = N->Rect;
        if (R.Left == Was.Left && R.Top == Was.Top && R.Right == Was.Right && R.Bottom == Was.Bottom) {
          // Clearing the count makes the next differing notice count as the desktop's.
          N->ExpectedConfigures = 0;  // in step with what we asked for
          break;
        }
        if (N->ExpectedConfigures > 0) {  // an earlier move of ours
          // After two quick moves, the first one's notice differs from Rect; passing it on would
          // put the window back at the old place.
          --N->ExpectedConfigures;
          break;
        }
        // Only a window manager moves our windows; a zero-size window's 1 x 1 stand-in
        // says nothing about its size.
        if (!S.WindowManagerRunning || N->OverrideRedirect || N->Iconified || N->Width() == 0 || N->Height() == 0)
          break;
        Events.NativeWindowMoved(N->Wnd, R);
        break;
      }
      case MapNotify:
        if (X11Native* N = S.FindX(E.xmap.window); N && N->Iconified) {
          // The desktop brought a minimized window back.
          N->Iconified = false;
          N->Mapped = true;
          PostMessage(N->Wnd, WM_SYSCOMMAND, SC_RESTORE, 0);
        }
        break;
      case ClientMessage:
        // Drag and drop uses client messages as well, so it gets the first look.
        if (!S.HandleDrag(E.xclient, Events)) HandleClientMessage(S, E.xclient);
        break;
      case SelectionRequest:
        S.AnswerSelectionRequest(E.xselectionrequest);
        break;
      case SelectionClear:
        // Another program owns the clipboard now, and ClipboardText asks it from here on instead
        // of returning ClipText.
        if (E.xselectionclear.selection == S.A.Clipboard) S.OwnClipboard = false;
        break;
      case PropertyNotify:
        // A requestor deleting its property asks for the next chunk of a large text. Only notices
        // that belong to no such transfer are checked against the root.
        if (S.ContinueOutgoing(E.xproperty)) break;
        if (E.xproperty.window == S.Root) {
          if (E.xproperty.atom == S.A.NetWorkarea || E.xproperty.atom == S.A.NetCurrentDesktop)
            S.RefreshWorkArea();
          else if (E.xproperty.atom == S.A.NetSupportingWmCheck)
            S.RefreshWindowManager();
        }
        break;
      default:
        break;
    }
  }
  // Runs once the queue is empty, so focus is settled per batch and not per event.
  S.FinishFocusChanges(Events);
}

// An empty DISPLAY is treated like a missing one, and both raise EDisplayUnavailable before a
// connection is tried.
std::unique_ptr<win::Display> OpenProgramDisplay() {
  const char* Name = std::getenv("DISPLAY");
  if (!Name || !*Name)
    throw EDisplayUnavailable(
        "Vantrel needs an X11 display, but the DISPLAY environment variable is not set. Start it from a graphical "
        "desktop or under xvfb-run.");
  return std::make_unique<X11Display>(Name);
}

}  // namespace vantrel::display

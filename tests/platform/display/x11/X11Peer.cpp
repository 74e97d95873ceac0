// The other program's side of the x11 tests, on its own connection.
#include "tests/platform/display/x11/X11Peer.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/shape.h>

#include "tests/platform/display/x11/PeerTextSend.h"
#include "tests/platform/display/x11/XdndSource.h"

namespace vantrel::x11test {

namespace {

::Display* Dpy(void* P) { return static_cast<::Display*>(P); }

// An X error handler is a plain function without user data, so the handler and PeerTrap meet in
// this one static value.
int& PeerErrorCode() {
  static int Code = 0;
  return Code;
}

// Errors on the peer's requests (a window that is gone) are answers, not faults.
struct PeerTrap {
  ::Display* D;
  // The handler in force before the trap, put back when the trap ends.
  XErrorHandler Old;
  // The XSync comes first so that errors of earlier requests go to the earlier handler and are not
  // taken for this trap's. The handler applies to the whole process, so while a trap lives it also
  // gets errors from other connections.
  explicit PeerTrap(::Display* Dp) : D(Dp) {
    XSync(D, False);
    PeerErrorCode() = 0;
    Old = XSetErrorHandler([](::Display*, XErrorEvent* E) {
      PeerErrorCode() = E->error_code;
      return 0;
    });
  }
  // Xlib sends requests without waiting, so an error may still be on its way. The round trip
  // brings it in before the code is read.
  bool Failed() {
    XSync(D, False);
    return PeerErrorCode() != 0;
  }
  // Errors still outstanding have to arrive while the trap's handler is in place, hence the sync
  // before the old one returns.
  ~PeerTrap() {
    XSync(D, False);
    XSetErrorHandler(Old);
  }
};

}  // namespace

X11Peer::X11Peer() : FDpy(XOpenDisplay(std::getenv("DISPLAY"))) {}

X11Peer::~X11Peer() {
  if (FDpy) XCloseDisplay(Dpy(FDpy));
}

// IsViewable needs the window and all its ancestors to be mapped. A mapped window in an unmapped
// parent therefore gives false, as do 0 and a window that is gone.
bool X11Peer::Viewable(unsigned long W) {
  XWindowAttributes A{};
  PeerTrap T(Dpy(FDpy));
  return W && XGetWindowAttributes(Dpy(FDpy), W, &A) && !T.Failed() && A.map_state == IsViewable;
}

// Not the opposite of Viewable: a window that is gone, or mapped inside an unmapped parent, gives
// false in both.
bool X11Peer::Unmapped(unsigned long W) {
  XWindowAttributes A{};
  PeerTrap T(Dpy(FDpy));
  return W && XGetWindowAttributes(Dpy(FDpy), W, &A) && !T.Failed() && A.map_state == IsUnmapped;
}

bool X11Peer::Exists(unsigned long W) {
  XWindowAttributes A{};
  PeerTrap T(Dpy(FDpy));
  const Status Ok = XGetWindowAttributes(Dpy(FDpy), W, &A);
  return !T.Failed() && Ok;
}

bool X11Peer::OverrideRedirect(unsigned long W) {
  XWindowAttributes A{};
  XGetWindowAttributes(Dpy(FDpy), W, &A);
  return A.override_redirect;
}

// Translates the window's own corner (0, 0) to the root. This stays right when the window sits
// inside another one, where Geometry gives a position relative to the parent.
POINT X11Peer::RootOrigin(unsigned long W) {
  int X = 0, Y = 0;
  ::Window Child = 0;
  XTranslateCoordinates(Dpy(FDpy), W, DefaultRootWindow(Dpy(FDpy)), 0, 0, &X, &Y, &Child);
  return {X, Y};
}

// The position is relative to the parent window, and the right and bottom edges are exclusive: x =
// 100 with width 200 gives 100 to 300.
RECT X11Peer::Geometry(unsigned long W) {
  ::Window Root = 0;
  int X = 0, Y = 0;
  unsigned Wd = 0, H = 0, B = 0, D = 0;
  XGetGeometry(Dpy(FDpy), W, &Root, &X, &Y, &Wd, &H, &B, &D);
  return {X, Y, X + static_cast<int>(Wd), Y + static_cast<int>(H)};
}

unsigned long X11Peer::Parent(unsigned long W) {
  ::Window Root = 0, Parent = 0, *Children = nullptr;
  unsigned Count = 0;
  XQueryTree(Dpy(FDpy), W, &Root, &Parent, &Children, &Count);
  // Xlib allocates the list of children even though only the parent is wanted.
  if (Children) XFree(Children);
  return Parent;
}

unsigned long X11Peer::TransientFor(unsigned long W) {
  ::Window For = 0;
  // The call returns zero when the window has no such hint, and the result is then 0.
  return XGetTransientForHint(Dpy(FDpy), W, &For) ? For : 0;
}

std::string X11Peer::ClassName(unsigned long W) {
  XClassHint Class{};
  if (!XGetClassHint(Dpy(FDpy), W, &Class)) return "";
  std::string Out = Class.res_class ? Class.res_class : "";
  // Both strings were allocated by XGetClassHint and belong to the caller, so they are freed after
  // the class name has been copied.
  XFree(Class.res_name);
  XFree(Class.res_class);
  return Out;
}

std::string X11Peer::Utf8Property(unsigned long W, const char* Name) {
  ::Atom Type = 0;
  int Format = 0;
  unsigned long Count = 0, After = 0;
  unsigned char* Data = nullptr;
  // The length is counted in units of four bytes, so 1024 reads at most 4096 bytes of text.
  XGetWindowProperty(Dpy(FDpy), W, AtomOf(Name), 0, 1024, False, AtomOf("UTF8_STRING"), &Type, &Format, &Count, &After,
                     &Data);
  std::string Out = Data ? std::string(reinterpret_cast<char*>(Data), Count) : "";
  if (Data) XFree(Data);
  return Out;
}

std::vector<long> X11Peer::Property(unsigned long W, const char* Name, const char* TypeName) {
  ::Atom Type = 0;
  int Format = 0;
  unsigned long Count = 0, After = 0;
  unsigned char* Data = nullptr;
  std::vector<long> Out;
  // For format 32 Xlib hands out an array of long, even where a long has 64 bits, so the cast to
  // long is right there. Another format would be laid out differently and gives an empty result.
  // At most 64 values are read.
  if (XGetWindowProperty(Dpy(FDpy), W, AtomOf(Name), 0, 64, False, AtomOf(TypeName), &Type, &Format, &Count, &After,
                         &Data) == Success &&
      Data && Format == 32)
    Out.assign(reinterpret_cast<long*>(Data), reinterpret_cast<long*>(Data) + Count);
  if (Data) XFree(Data);
  return Out;
}

// With False the server creates an atom that does not exist yet, so asking for a name nobody has
// used still gives a usable atom.
unsigned long X11Peer::AtomOf(const char* Name) { return XInternAtom(Dpy(FDpy), Name, False); }

// The rectangles are relative to the window, with exclusive right and bottom edges. Input selects
// the region that takes the pointer in place of the one that is drawn.
std::vector<RECT> X11Peer::Shape(unsigned long W, bool Input) {
  int Count = 0, Ordering = 0;
  XRectangle* R = XShapeGetRectangles(Dpy(FDpy), W, Input ? ShapeInput : ShapeBounding, &Count, &Ordering);
  std::vector<RECT> Out;
  for (int I = 0; I < Count; ++I) Out.push_back({R[I].x, R[I].y, R[I].x + R[I].width, R[I].y + R[I].height});
  if (R) XFree(R);
  return Out;
}

void X11Peer::ClearShape(unsigned long W) {
  // Setting the mask None removes the shape, which gives the window back its full rectangle.
  XShapeCombineMask(Dpy(FDpy), W, ShapeBounding, 0, 0, None, ShapeSet);
  XSync(Dpy(FDpy), False);
}

// Reading from the root gives what is on the screen there, whichever window it belongs to. Colours
// are cut to 24 bits, so the failure value 0xFFFFFFFF cannot be mistaken for one.
uint32_t X11Peer::ScreenPixel(int X, int Y) {
  XImage* I = XGetImage(Dpy(FDpy), DefaultRootWindow(Dpy(FDpy)), X, Y, 1, 1, AllPlanes, ZPixmap);
  if (!I) return 0xFFFFFFFF;
  const uint32_t P = static_cast<uint32_t>(XGetPixel(I, 0, 0)) & 0xFFFFFF;
  XDestroyImage(I);
  return P;
}

// Pixels come row by row, so the one at (X, Y) has the index Y * Width + X. The result is empty
// when the image cannot be read.
std::vector<uint32_t> X11Peer::WindowPixels(unsigned long W, int Width, int Height) {
  std::vector<uint32_t> Out;
  XImage* I = XGetImage(Dpy(FDpy), W, 0, 0, static_cast<unsigned>(Width), static_cast<unsigned>(Height), AllPlanes,
                        ZPixmap);
  if (!I) return Out;
  for (int Y = 0; Y < Height; ++Y)
    for (int X = 0; X < Width; ++X) Out.push_back(static_cast<uint32_t>(XGetPixel(I, X, Y)) & 0xFFFFFF);
  XDestroyImage(I);
  return Out;
}

void X11Peer::SetRootCardinals(const char* Name, const std::vector<long>& Values) {
  // Format 32 data is passed as an array of long, which is why Values holds long.
  XChangeProperty(Dpy(FDpy), DefaultRootWindow(Dpy(FDpy)), AtomOf(Name), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(Values.data()), static_cast<int>(Values.size()));
  // Sends the request without waiting for the server, so a caller has to wait until the change is
  // noticed.
  XFlush(Dpy(FDpy));
}

void X11Peer::DeleteRootProperty(const char* Name) {
  XDeleteProperty(Dpy(FDpy), DefaultRootWindow(Dpy(FDpy)), AtomOf(Name));
  XFlush(Dpy(FDpy));
}

void X11Peer::ExposeAll(unsigned long W) {
  // A width and height of 0 reach to the window's edges, and True makes the server send Expose
  // events for the cleared area to the window's program.
  XClearArea(Dpy(FDpy), W, 0, 0, 0, 0, True);
  XFlush(Dpy(FDpy));
}

// The screen number -1 stands for the one the pointer is on. XSync returns only after the server
// has handled the motion, so a button sent next acts at the new place.
void X11Peer::MovePointer(int X, int Y) {
  XTestFakeMotionEvent(Dpy(FDpy), -1, X, Y, CurrentTime);
  XSync(Dpy(FDpy), False);
}

void X11Peer::Button(unsigned B, bool Press) {
  XTestFakeButtonEvent(Dpy(FDpy), B, Press ? True : False, CurrentTime);
  XSync(Dpy(FDpy), False);
}

// Finds the key but not the level the symbol sits on: 'b' and 'B' lead to the same key, and the
// caller has to hold Shift. The lookup uses the keyboard map this connection knows.
void X11Peer::Key(unsigned long Keysym, bool Press) {
  const KeyCode Code = XKeysymToKeycode(Dpy(FDpy), Keysym);
  XTestFakeKeyEvent(Dpy(FDpy), Code, Press ? True : False, CurrentTime);
  XSync(Dpy(FDpy), False);
}

// Takes the key by its code, so it presses the same physical key in any layout.
void X11Peer::PressCode(unsigned Code, bool Press) {
  XTestFakeKeyEvent(Dpy(FDpy), Code, Press ? True : False, CurrentTime);
  XSync(Dpy(FDpy), False);
}

// Xlib keeps a copy of the keyboard map for each connection, and after a layout change the copy of
// FDpy may be old. A new connection reads the map as it is now. Returns 0 when no symbol is there
// or the display does not open.
unsigned long X11Peer::KeysymAt(unsigned Code, int Level) {
  ::Display* D = XOpenDisplay(nullptr);  // a fresh copy of the map
  if (!D) return 0;
  const unsigned long S = XkbKeycodeToKeysym(D, static_cast<::KeyCode>(Code), 0, Level);
  XCloseDisplay(D);
  return S;
}

// Looks through the current map for a key that gives Keysym in the first layout group. Code and
// Level are set only when it is found.
bool X11Peer::FindKey(unsigned long Keysym, unsigned& Code, int& Level) {
  ::Display* D = XOpenDisplay(nullptr);
  if (!D) return false;
  int Min = 0, Max = 0;
  XDisplayKeycodes(D, &Min, &Max);
  bool Found = false;
  // Levels are the outer loop, so a key that gives the symbol without a modifier wins over one
  // that needs it at a higher level, whatever their codes.
  for (int L = 0; L < 4 && !Found; ++L)
    for (int C = Min; C <= Max && !Found; ++C)
      if (XkbKeycodeToKeysym(D, static_cast<::KeyCode>(C), 0, L) == Keysym) {
        Code = static_cast<unsigned>(C);
        Level = L;
        Found = true;
      }
  XCloseDisplay(D);
  return Found;
}

// Gives Keysym to a key that has no symbol at all, so no working key is changed, and returns its
// code, or 0 if there is no such key. The change holds for the whole server until UnbindKey takes
// it back.
unsigned X11Peer::BindSpareKey(unsigned long Keysym) {
  ::Display* D = Dpy(FDpy);
  int Min = 0, Max = 0, Per = 0;
  XDisplayKeycodes(D, &Min, &Max);
  KeySym* Map = XGetKeyboardMapping(D, static_cast<::KeyCode>(Min), Max - Min + 1, &Per);
  unsigned Spare = 0;
  for (int C = Max; C >= Min && !Spare; --C) {
    bool Empty = true;
    // The map is one flat array with Per entries for each key, starting at code Min. With Min = 8
    // and Per = 7, the entries of key 10 begin at index 14.
    for (int I = 0; I < Per; ++I) Empty = Empty && Map[(C - Min) * Per + I] == NoSymbol;
    if (Empty) Spare = static_cast<unsigned>(C);
  }
  XFree(Map);
  if (!Spare) return 0;
  // The symbol goes on both levels, so the state of Shift does not change what the key types.
  KeySym Syms[2] = {Keysym, Keysym};
  XChangeKeyboardMapping(D, static_cast<int>(Spare), 2, Syms, 1);
  XSync(D, False);
  return Spare;
}

// Leaves the key without symbols, so a later BindSpareKey can find it again.
void X11Peer::UnbindKey(unsigned Code) {
  KeySym None2[2] = {NoSymbol, NoSymbol};
  XChangeKeyboardMapping(Dpy(FDpy), static_cast<int>(Code), 2, None2, 1);
  XSync(Dpy(FDpy), False);
}

void X11Peer::SetAutoRepeat(unsigned DelayMs, unsigned IntervalMs) {
  XkbSetAutoRepeatRate(Dpy(FDpy), XkbUseCoreKbd, DelayMs, IntervalMs);
  // The rate has an effect only while auto-repeat is on, so it is switched on as well.
  XAutoRepeatOn(Dpy(FDpy));
  XSync(Dpy(FDpy), False);
}

// Opens a plain window of another program and returns once the server has mapped it. Nothing here
// destroys it: it stays until the peer's connection closes, so callers may ignore the result.
unsigned long X11Peer::OpenWindow(RECT R, bool TakeFocus) {
  ::Display* D = Dpy(FDpy);
  XSetWindowAttributes A{};
  A.background_pixel = 0x808080;
  A.override_redirect = False;
  A.event_mask = KeyPressMask | ButtonPressMask | StructureNotifyMask;
  const ::Window W = XCreateWindow(D, DefaultRootWindow(D), R.Left, R.Top, static_cast<unsigned>(R.Right - R.Left),
                                   static_cast<unsigned>(R.Bottom - R.Top), 0, CopyFromParent, InputOutput,
                                   CopyFromParent, CWBackPixel | CWOverrideRedirect | CWEventMask, &A);
  XMapRaised(D, W);
  XEvent E;
  // The wait is needed before the focus is set, because X refuses to focus a window that is not
  // viewable.
  do XWindowEvent(D, W, StructureNotifyMask, &E);
  while (E.type != MapNotify);
  if (TakeFocus) XSetInputFocus(D, W, RevertToParent, CurrentTime);
  XSync(D, False);
  return W;
}

// Besides a window this can be 0 for no focus, or 1 when the focus follows the pointer.
unsigned long X11Peer::FocusWindow() {
  ::Window W = 0;
  int Revert = 0;
  XGetInputFocus(Dpy(FDpy), &W, &Revert);
  return W;
}

// Tests whether another client holds the pointer by trying to grab it, and returns the server's
// answer: 0 for success, 1 when it is already grabbed.
int X11Peer::TryGrabPointer() {
  ::Display* D = Dpy(FDpy);
  const int R = XGrabPointer(D, DefaultRootWindow(D), False, ButtonPressMask, GrabModeAsync, GrabModeAsync, 0, 0,
                             CurrentTime);
  // A grab that succeeds is let go at once; otherwise the probe itself would keep the pointer from
  // everybody else.
  if (R == GrabSuccess) XUngrabPointer(D, CurrentTime);
  XSync(D, False);
  return R;
}

namespace {

// Waits for an event with a time limit, which XNextEvent alone does not have. An event that is
// already there is taken even with a timeout of 0, because XPending is asked before the clock.
bool NextEvent(::Display* D, XEvent& E, int TimeoutMs) {
  const auto End = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
  // XPending sends what is still buffered and also counts events Xlib has already read. Those
  // would not wake poll, which sees only the socket.
  while (!XPending(D)) {
    if (std::chrono::steady_clock::now() > End) return false;
    pollfd P{ConnectionNumber(D), POLLIN, 0};
    poll(&P, 1, 20);
  }
  XNextEvent(D, &E);
  return true;
}


}  // namespace

// Asks the clipboard's owner for Target and returns the bytes, whether they come in one property
// or in chunks, which Chunked reports. The result is empty when the owner refuses or does not
// answer within 5 seconds.
std::string X11Peer::ReadClipboard(const char* Target, bool& Chunked) {
  ::Display* D = Dpy(FDpy);
  Chunked = false;
  XSetWindowAttributes A{};
  // Chunks are announced only by property changes on this window, so without this mask a long
  // transfer would never get past its start.
  A.event_mask = PropertyChangeMask;
  const ::Window W = XCreateWindow(D, DefaultRootWindow(D), 0, 0, 1, 1, 0, 0, InputOnly, CopyFromParent, CWEventMask, &A);
  const ::Atom Prop = AtomOf("PEER_SELECTION");
  XConvertSelection(D, AtomOf("CLIPBOARD"), AtomOf(Target), Prop, W, CurrentTime);
  XFlush(D);
  std::string Out;
  XEvent E;
  bool Notified = false;
  while (!Notified && NextEvent(D, E, 5000)) Notified = E.type == SelectionNotify;
  // A SelectionNotify without a property is the owner's refusal.
  if (Notified && E.xselection.property) {
    ::Atom Type = 0;
    int Format = 0;
    unsigned long Count = 0, After = 0;
    unsigned char* Data = nullptr;
    // True deletes the property once it is read. In a chunked transfer that deletion is the signal
    // for the owner to write the next piece.
    XGetWindowProperty(D, W, Prop, 0, 0x7FFFFFFF, True, AnyPropertyType, &Type, &Format, &Count, &After, &Data);
    // The type INCR means that the property holds no text, only the start of a chunked transfer,
    // so its content is dropped.
    if (Type == AtomOf("INCR")) {
      Chunked = true;
      if (Data) XFree(Data);
      for (;;) {
        bool Got = false;
        while (NextEvent(D, E, 5000))
          if (E.type == PropertyNotify && E.xproperty.atom == Prop && E.xproperty.state == PropertyNewValue) {
            Got = true;
            break;
          }
        // If nothing more comes, the text gathered so far is returned.
        if (!Got) break;
        Data = nullptr;
        XGetWindowProperty(D, W, Prop, 0, 0x7FFFFFFF, True, AnyPropertyType, &Type, &Format, &Count, &After, &Data);
        if (Type == 0 || Type == AtomOf("INCR")) {  // a notice of a property already taken
          if (Data) XFree(Data);
          continue;
        }
        if (Data) {
          Out.append(reinterpret_cast<char*>(Data), Count);
          XFree(Data);
        }
        // An empty piece marks the end of a chunked transfer.
        if (Count == 0) break;
      }
    } else if (Data) {
      Out.assign(reinterpret_cast<char*>(Data), Count);
      XFree(Data);
    }
  }
  XDestroyWindow(D, W);
  XSync(D, False);
  return Out;
}

// Owns the clipboard until Stop is set, so it has to run beside the code that reads the clipboard.
// With Answer false it takes requests and never replies, like a program that hangs.
void X11Peer::ServeClipboard(const std::string& Text, bool Answer, std::atomic<bool>& Owned,
                             const std::atomic<bool>& Stop) {
  ::Display* D = Dpy(FDpy);
  const ::Window W = XCreateWindow(D, DefaultRootWindow(D), 0, 0, 1, 1, 0, 0, InputOnly, CopyFromParent, 0, nullptr);
  XSetSelectionOwner(D, AtomOf("CLIPBOARD"), W, CurrentTime);
  XSync(D, False);
  // Set only after the sync, so whoever sees it true knows that the server has handled the change
  // of owner.
  Owned = true;
  PeerTextSend Send{Text, AtomOf("UTF8_STRING")};
  while (!Stop) {
    XEvent E;
    // The short wait lets the loop look at Stop again even when no event comes.
    if (!NextEvent(D, E, 50) || !Answer) continue;
    if (E.type == SelectionRequest) {
      const XSelectionRequestEvent& R = E.xselectionrequest;
      XSelectionEvent Reply{};
      Reply.type = SelectionNotify;
      Reply.requestor = R.requestor;
      Reply.selection = R.selection;
      Reply.target = R.target;
      Reply.time = R.time;
      if (R.target == AtomOf("UTF8_STRING")) {
        // The transfer has to start before the reply below, since the requestor reads the property
        // as soon as it is told. Once one transfer went in chunks, FServedChunks stays set.
        FServedChunks |= Send.Start(D, R);
        // For other targets the property stays 0, which tells the requestor that the target is
        // refused.
        Reply.property = R.property;
      }
      XSendEvent(D, R.requestor, False, 0, reinterpret_cast<XEvent*>(&Reply));
      XFlush(D);
    } else {
      // A transfer in chunks goes on in answer to later events, so everything that is not a new
      // request is passed on.
      Send.Continue(D, E);
    }
  }
  XDestroyWindow(D, W);
  XSync(D, False);
}

// Plays the clipboard manager: waits for a program to ask that its clipboard be saved, fetches the
// text from it, and only then reports the saving as done. Returns the text, "<no request>" if
// nobody asked in time, or an empty string if no text came.
std::string X11Peer::KeepClipboard(std::atomic<bool>& Ready, bool ThroughMultiple, int TimeoutMs) {
  ::Display* D = Dpy(FDpy);
  XSetWindowAttributes A{};
  A.event_mask = PropertyChangeMask;
  const ::Window W = XCreateWindow(D, DefaultRootWindow(D), 0, 0, 1, 1, 0, 0, InputOnly, CopyFromParent, CWEventMask, &A);
  XSetSelectionOwner(D, AtomOf("CLIPBOARD_MANAGER"), W, CurrentTime);
  XSync(D, False);
  Ready = true;
  XEvent E;
  XSelectionRequestEvent Save{};
  bool Asked = false;
  // Waits for the request itself: a program that ends on a busy machine may take a while
  // to ask, and other events may come first.
  const auto End = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
  // Worked out anew for each event, so unrelated events cannot stretch the total wait beyond
  // TimeoutMs. It never goes below 0.
  const auto LeftMs = [&End] {
    return static_cast<int>(std::max<long long>(
        0, std::chrono::duration_cast<std::chrono::milliseconds>(End - std::chrono::steady_clock::now()).count()));
  };
  while (!Asked && NextEvent(D, E, LeftMs()))
    if (E.type == SelectionRequest && E.xselectionrequest.target == AtomOf("SAVE_TARGETS")) {
      // Copied, because E is overwritten by the events that follow and the reply at the end needs
      // these fields.
      Save = E.xselectionrequest;
      Asked = true;
    }
  if (!Asked) {
    XDestroyWindow(D, W);
    return "<no request>";
  }
  const ::Atom Copy = AtomOf("PEER_KEPT");
  if (ThroughMultiple) {
    // MULTIPLE takes pairs of a target and the property to put it in. There is one pair here: the
    // text as UTF8_STRING into Copy.
    const ::Atom Pairs[2] = {AtomOf("UTF8_STRING"), Copy};
    const ::Atom Multi = AtomOf("PEER_MULTIPLE");
    XChangeProperty(D, W, Multi, AtomOf("ATOM_PAIR"), 32, PropModeReplace, reinterpret_cast<const unsigned char*>(Pairs),
                    2);
    XConvertSelection(D, AtomOf("CLIPBOARD"), AtomOf("MULTIPLE"), Multi, W, CurrentTime);
  } else {
    XConvertSelection(D, AtomOf("CLIPBOARD"), AtomOf("UTF8_STRING"), Copy, W, CurrentTime);
  }
  XFlush(D);
  std::string Out;
  bool Notified = false;
  while (!Notified && NextEvent(D, E, 5000)) Notified = E.type == SelectionNotify;
  if (Notified && E.xselection.property) {
    ::Atom Type = 0;
    int Format = 0;
    unsigned long Count = 0, After = 0;
    unsigned char* Data = nullptr;
    // With MULTIPLE the notice names the property with the pairs, so the text is read from Copy
    // and not from the property in the event.
    XGetWindowProperty(D, W, Copy, 0, 0x7FFFFFFF, True, AnyPropertyType, &Type, &Format, &Count, &After, &Data);
    if (Data) {
      Out.assign(reinterpret_cast<char*>(Data), Count);
      XFree(Data);
    }
  }
  XSelectionEvent Reply{};
  Reply.type = SelectionNotify;
  Reply.requestor = Save.requestor;
  Reply.selection = Save.selection;
  Reply.target = Save.target;
  Reply.property = Save.property;
  Reply.time = Save.time;
  // Sent after the text has been read, because a program that is ending may quit on this reply and
  // take its clipboard with it. It is sent even when no text came, so that the program does not
  // keep waiting.
  XSendEvent(D, Save.requestor, False, 0, reinterpret_cast<XEvent*>(&Reply));
  XDestroyWindow(D, W);
  XSync(D, False);
  return Out;
}

X11Peer::DragResult X11Peer::DragFiles(unsigned long Target, int X, int Y, const std::string& List) {
  const TXdndDropResult R = DropUriList(Dpy(FDpy), static_cast<::Window>(Target), X, Y, List);
  return DragResult{R.StatusCame, R.Accepted, R.Finished, R.FinishedAccepted, R.SentInChunks};
}

// Makes the peer the system tray: it owns the tray selection of its screen, _NET_SYSTEM_TRAY_S0 on
// screen 0, and then announces itself. FTray becomes the parent of the icons that AcceptDock takes
// in.
unsigned long X11Peer::BecomeTray(RECT R) {
  ::Display* D = Dpy(FDpy);
  const ::Window Root = DefaultRootWindow(D);
  XSetWindowAttributes A{};
  A.background_pixel = 0x204060;
  // Keeps a window manager from framing or moving the tray, so it stays at R.
  A.override_redirect = True;
  A.event_mask = StructureNotifyMask;
  FTray = XCreateWindow(D, Root, R.Left, R.Top, static_cast<unsigned>(R.Right - R.Left),
                        static_cast<unsigned>(R.Bottom - R.Top), 0, CopyFromParent, InputOutput, CopyFromParent,
                        CWBackPixel | CWOverrideRedirect | CWEventMask, &A);
  XMapRaised(D, FTray);
  const std::string Name = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(D));
  const Atom Selection = XInternAtom(D, Name.c_str(), False);
  // The selection is taken before the announcement, since programs look up its owner when they
  // hear of a new tray.
  XSetSelectionOwner(D, Selection, FTray, CurrentTime);
  XClientMessageEvent M{};
  M.type = ClientMessage;
  M.window = Root;
  M.message_type = XInternAtom(D, "MANAGER", False);
  M.format = 32;
  M.data.l[0] = CurrentTime;
  M.data.l[1] = static_cast<long>(Selection);
  M.data.l[2] = static_cast<long>(FTray);
  // Programs that wait for a tray listen for structure events on the root window, so the message
  // is sent with that mask.
  XSendEvent(D, Root, False, StructureNotifyMask, reinterpret_cast<XEvent*>(&M));
  XSync(D, False);
  return FTray;
}

// Takes in the next icon that asks to be docked and returns its window, or 0 if none did. Other
// events read on the way are dropped, so balloon messages among them are lost to ReadBalloon.
unsigned long X11Peer::AcceptDock(int TimeoutMs) {
  ::Display* D = Dpy(FDpy);
  const Atom Opcode = XInternAtom(D, "_NET_SYSTEM_TRAY_OPCODE", False);
  const auto End = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
  XEvent E;
  while (std::chrono::steady_clock::now() < End && NextEvent(D, E, 50)) {
    // In the tray protocol l[1] holds the request, where 0 asks for docking, and l[2] the icon's
    // window.
    if (E.type != ClientMessage || E.xclient.message_type != Opcode || E.xclient.data.l[1] != 0) continue;
    const ::Window Icon = static_cast<::Window>(E.xclient.data.l[2]);
    // The icon is mapped last, so it appears already inside the tray and at its 24 x 24 size.
    XReparentWindow(D, Icon, FTray, 0, 0);
    XResizeWindow(D, Icon, 24, 24);
    XMapWindow(D, Icon);
    XSync(D, False);
    return Icon;
  }
  return 0;
}

// Puts a balloon text together from a begin message, which gives its length in bytes, and the data
// messages after it. Returns an empty string if the text does not become complete.
std::string X11Peer::ReadBalloon(int TimeoutMs) {
  ::Display* D = Dpy(FDpy);
  const Atom Opcode = XInternAtom(D, "_NET_SYSTEM_TRAY_OPCODE", False);
  const Atom Data = XInternAtom(D, "_NET_SYSTEM_TRAY_MESSAGE_DATA", False);
  const auto End = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
  // -1 means that no begin message has come yet; data that arrives before one is ignored.
  long Length = -1;
  std::string Text;
  XEvent E;
  while (std::chrono::steady_clock::now() < End && NextEvent(D, E, 50)) {
    if (E.type != ClientMessage) continue;
    // Request 1 begins a balloon. A new one discards a text that was only partly received.
    if (E.xclient.message_type == Opcode && E.xclient.data.l[1] == 1) {
      Length = E.xclient.data.l[3];
      Text.clear();
    } else if (E.xclient.message_type == Data && Length >= 0) {
      // A client message carries 20 bytes, and the last one is filled up past the end of the text.
      // A length of 50 takes 20, 20 and then 10.
      Text.append(E.xclient.data.b, std::min<size_t>(20, static_cast<size_t>(Length) - Text.size()));
    }
    // Checked after the begin message too, so a balloon of length 0 returns at once.
    if (Length >= 0 && Text.size() >= static_cast<size_t>(Length)) return Text;
  }
  return "";
}

void X11Peer::EndTray() {
  if (!FTray) return;
  // Destroying the window also destroys the icons docked in it and gives up the tray selection.
  XDestroyWindow(Dpy(FDpy), FTray);
  XSync(Dpy(FDpy), False);
  // Cleared so that a second call does nothing.
  FTray = 0;
}

}  // namespace vantrel::x11test

// The built program on the virtual X server, as a person's desktop starts it: a scratch
// home with its own XDG folders, and a PATH whose first folder holds a stub `xdg-open`
// that records the pages it is asked to open. A window manager (openbox) beside it, the
// pointer and the keyboard as a person uses them (XTest: events the server takes for the
// real devices, never calls into the program), and what a test reads of the windows.
#pragma once

#include <sys/types.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/TempDir.h"

#include <X11/Xlib.h>

namespace vantrel::x11apptest {

// Program start options: extra command-line arguments, and environment entries
// "NAME=value" that are added to (or replace) the test's own.
struct TProgramOptions {
  std::vector<std::string> Args;
  std::vector<std::string> Env;
};

class TProgramRun {
 public:
  TProgramRun();  // starts `vantrel`; Started() tells whether it did
  // Starts `vantrel` with AOptions.Args after the program's name and AOptions.Env over the
  // scratch environment (an entry replaces the variable of the same name, HOME included).
  // AProgram, when given, is the program file to start instead of the built one (a copy
  // beside a skin folder of the test's own); AErrorFile, when given, takes the program's
  // standard error instead of the test's.
  explicit TProgramRun(const TProgramOptions& AOptions, const std::string& AProgram = "",
                       const std::string& AErrorFile = "");
  ~TProgramRun();  // kills the program when a test leaves it running
  TProgramRun(const TProgramRun&) = delete;
  TProgramRun& operator=(const TProgramRun&) = delete;

  // True from a successful start until WaitExit has seen the program end.
  bool Started() const { return FPid > 0; }
  // The exit code once the program ends within ASeconds; -1 when it does not (or dies of
  // a signal).
  int WaitExit(double ASeconds);
  const test::TTempDir& Home() const { return FHome; }
  // What the stub `xdg-open` was given, one call a line.
  std::string OpenedPages() const;

 private:
  test::TTempDir FHome;
  pid_t FPid = -1;
};

// A connection to the X server the test runs on (DISPLAY), closed with it; empty when
// there is none.
using TXConnection = std::unique_ptr<Display, int (*)(Display*)>;
TXConnection OpenTestDisplay();

// openbox on the test's display for the test's life, with a scratch home of its own for
// its caches; ended (SIGTERM) with the object. Running() is false when it is not
// installed or did not take over the screen (_NET_SUPPORTING_WM_CHECK) within 10 s, or
// does not frame a window shown after that within 10 s more.
class TWindowManagerRun {
 public:
  explicit TWindowManagerRun(Display* Dpy);
  ~TWindowManagerRun();
  TWindowManagerRun(const TWindowManagerRun&) = delete;
  TWindowManagerRun& operator=(const TWindowManagerRun&) = delete;
  bool Running() const { return FRunning; }
  // Holds the window manager still (SIGSTOP), as a machine too busy to run it for a while
  // does: what it does for the windows (frames, focus) waits meanwhile. Resume lets it go
  // on (SIGCONT); the destructor does too.
  void Pause();
  void Resume();

 private:
  test::TTempDir FHome;
  pid_t FPid = -1;
  bool FRunning = false;
};

// The test's display with openbox on it, for the test's life. SetUp opens the test
// display (the test fails without one) and starts openbox (the test fails when it cannot:
// a test that never ran must not count as passed); TearDown ends the window manager and
// closes the display. A test that starts the program itself derives from it.
class DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  Display* Dpy = nullptr;

 private:
  TXConnection FConnection{nullptr, XCloseDisplay};
  std::unique_ptr<TWindowManagerRun> FManager;
};

// The fixture every user-level test derives from. SetUp brings up the desktop
// (DesktopTest), starts the program with Options() and waits (up to 90 s) for the mapped
// main window "Vantrel" with its caption and client area painted. TearDown closes the
// program (AskToClose, then kill) unless the test ended it (WaitExit saw it end), then
// ends the window manager.
class UserLevelTest : public DesktopTest {
 protected:
  // What the program is started with; a test overrides it for arguments or environment.
  virtual TProgramOptions Options() const { return {}; }
  // The program file to start: the built one unless a test names another.
  virtual std::string ProgramFile() const { return ""; }
  void SetUp() override;
  void TearDown() override;

  Window Main = 0;  // the main window (inside the manager's frame)
  std::unique_ptr<TProgramRun> Program;
};

// The main window's client area, as the skin lays it out.
constexpr int MainClientWidth = 792, MainClientHeight = 449;

// A user-level test that works in the main window's client area: SetUp finds where that
// area starts in the window (Border, ClientTop; the test fails when the window is smaller
// than the area or shows no caption above it).
class MainWindowTest : public UserLevelTest {
 protected:
  void SetUp() override;
  // A click at (X, Y) of the main window's client area.
  void ClickMain(int X, int Y);
  // The same click, then the window called AName it brings up (ClickForWindow).
  Window ClickMainForWindow(int X, int Y, const std::string& AName, double ASeconds = 30);

  int Border = 0, ClientTop = 0;
};

// The mapped top-level window called AName (inside its frame when a window manager runs),
// or 0 when none appears within ASeconds.
Window WaitForWindow(Display* Dpy, const std::string& AName, double ASeconds);

// Notes the top-level windows that show from its making on, so that one shown only for a
// moment (the progress window of a job that ends at once, gone before a look for viewable
// windows comes round on a busy machine) is still seen after it has gone again.
class TShownWindows {
 public:
  explicit TShownWindows(Display* ADpy);
  ~TShownWindows();
  TShownWindows(const TShownWindows&) = delete;
  TShownWindows& operator=(const TShownWindows&) = delete;
  // The window called AName that is up now or has shown since the watch began (the first
  // one seen), waiting up to ASeconds; 0 when none has.
  Window WaitFor(const std::string& AName, double ASeconds);

 private:
  struct TShown {
    Window Client = 0;
    Window Frame = 0;     // the window manager's frame round it; 0: mapped on the root itself
    bool Mapped = false;  // the frame (or the window itself) has been mapped: it showed
  };
  Display* FDpy;
  long FRootMask = 0;          // what this connection asked of the root before
  std::vector<TShown> FShown;  // in the order they were taken in or mapped
};
// A click at (X, Y) of W, then the window called AName that it brings up, even if that
// shows only for a moment (TShownWindows); 0 when none shows within ASeconds.
Window ClickForWindow(Display* Dpy, Window W, int X, int Y, const std::string& AName, double ASeconds);
// Waits (up to 10 s) until the window's top band (its caption bar) shows at least
// AColours different colours: a painted skin frame does, an unpainted window shows one.
size_t WaitForPaintedCaption(Display* Dpy, Window W, size_t AColours);
// Sends the window manager's close request (WM_DELETE_WINDOW).
void AskToClose(Display* Dpy, Window W);

// A window's pixels as the server shows them, 0x00RRGGBB, rows top to bottom.
struct TCapture {
  int Width = 0;
  int Height = 0;
  std::vector<uint32_t> Pixels;
  // Outside the capture (an empty one included) 0, black as a window not painted yet, so
  // a wait for a painted point asks again.
  uint32_t At(int X, int Y) const {
    return X < 0 || Y < 0 || X >= Width || Y >= Height ? 0 : Pixels[static_cast<size_t>(Y) * Width + X];
  }
};
// Empty (Width 0) while the window cannot be read: not viewable, or not whole on the screen.
// Where another top-level window lies over W (a hint under the pointer, a menu, another
// program's window) the capture reads black: the server keeps no pixels of W there.
// CaptureScreen, or a capture of the window on top, shows what is on the screen.
TCapture CaptureWindow(Display* Dpy, Window W);
// W once it stops changing: two captures 300 ms apart are the same (10 s at most). With a
// size, only the area AX, AY, AW x AH of W counts (what else moves there is left alone).
TCapture SteadyCapture(Display* Dpy, Window W, int AX = 0, int AY = 0, int AW = 0, int AH = 0);
// Looks within AReach pixels either way of (AX, AY) for the top-left corner of a dark
// area: dark there and 5 pixels down-right, not dark just left of its left edge nor just
// above its top edge. The offset from (AX, AY) of the first found; false when none.
bool FindDarkCorner(const TCapture& C, int AX, int AY, int AReach, const std::function<bool(uint32_t)>& AIsDark,
                    int& ADX, int& ADY);
// True when both captures were read, have the same size and differ in at least AAtLeast
// pixels of the rectangle (AX, AY, AW x AH; the whole capture when AW or AH is 0). A
// capture that could not be read shows no change.
bool CaptureChanged(const TCapture& ABefore, const TCapture& AAfter, int AAtLeast = 1, int AX = 0, int AY = 0,
                    int AW = 0, int AH = 0);
// The number of pixels of that rectangle that differ; -1 when either capture could not be
// read or their sizes differ.
int ChangedPixels(const TCapture& ABefore, const TCapture& AAfter, int AX = 0, int AY = 0, int AW = 0, int AH = 0);
// Saves a capture as a PNG to look at (false when it cannot be written).
bool SaveCapture(const TCapture& C, const std::string& FileName);

// Pointer. Points are in window W's own coordinates (0, 0 = its top-left corner, inside
// any frame); each call waits until the server has taken its events (XSync). A press
// (click, drag, wheel) is made once the point shows W (PointShowsWindow), as a person
// waits to see what they click on: up to 10 s, then it is made all the same.
// Moves the pointer to (X, Y) of W.
void MovePointerTo(Display* Dpy, Window W, int X, int Y);
// Moves there, then presses and releases the button (1 left, 2 middle, 3 right).
void ClickAt(Display* Dpy, Window W, int X, int Y, unsigned Button = 1);
// Clicks a menu bar's title at (X, Y) of W, then waits (up to ASeconds) for its menu to
// drop: the screen just below the title changes. False when it never does.
bool OpenMenuAt(Display* Dpy, Window W, int X, int Y, double ASeconds = 30);
// Two clicks of button 1 at (X, Y), one right after the other.
void DoubleClickAt(Display* Dpy, Window W, int X, int Y);
// Button 1 pressed at (X0, Y0), moved in steps to (X1, Y1), released.
void DragFromTo(Display* Dpy, Window W, int X0, int Y0, int X1, int Y1);
// Moves to (X0, Y0) and drags to (X1, Y1) at a hand's pace: a moment after the
// press, between the moves and before the release.
void DragAtHandPace(Display* Dpy, Window W, int X0, int Y0, int X1, int Y1);
// Notches > 0 turns the wheel down (button 5), < 0 up (button 4), with the pointer at (X, Y).
void TurnWheel(Display* Dpy, Window W, int X, int Y, int Notches);

// Keyboard. The events go to the window that has the keyboard focus.
// A chord of X keysym names joined by '+', with the modifiers ctrl, shift, alt, altgr:
// "Return", "Escape", "Down", "F2", "ctrl+a", "alt+f", "shift+Tab". The modifiers are
// pressed in order, then the key that carries the keysym (at whatever level), then all
// are released in reverse. Throws std::invalid_argument for a name X does not know or a
// keysym no key carries.
void PressKeys(Display* Dpy, const std::string& AChord);
// Types UTF-8 text through the keyboard map in force (the current group): each character
// by its keycode and level (Shift; AltGr = ISO_Level3_Shift for levels 3/4), or by a dead
// key and then the base character (as the compose rules of the locale, LC_ALL, LC_CTYPE
// or LANG, combine them) when the layout has no key of its own for it. "\n" is Return,
// "\t" Tab. False (having typed the characters before it) when a character cannot be
// typed with this layout.
bool TypeText(Display* Dpy, const std::string& AUtf8);

// Window helpers.
// The viewable top-level window called ATitle (inside its frame when a window manager
// runs) now, else 0.
Window FindWindow(Display* Dpy, const std::string& ATitle);
// The same for a window called ATitle other than AExcept: a second window of that name,
// such as a message box titled like the main window.
Window FindOtherWindow(Display* Dpy, const std::string& ATitle, Window AExcept);
// The first viewable window that AMatch accepts among the root's children and theirs in
// turn, two levels down (a top-level window, or one inside the window manager's frame),
// looked at with the server held still; 0: none now.
Window FindTopLevel(Display* Dpy, const std::function<bool(Window)>& AMatch);
// W's size (its own, without the window manager's frame); 0 x 0 when W is gone.
struct TWindowSize {
  int Width = 0;
  int Height = 0;
};
TWindowSize WindowSize(Display* Dpy, Window W);
// Where the client area of the program's window W starts, for a client area of
// AClientWidth x AClientHeight: the skin's frame has the same border left, right and
// below (Border), and the caption above the client area (Top: the client area's top).
struct TClientOrigin {
  int Border = 0;
  int Top = 0;
};
TClientOrigin ClientOrigin(Display* Dpy, Window W, int AClientWidth, int AClientHeight);
// True once W is no longer viewable (unmapped, or inside an unmapped frame) or destroyed,
// and the window manager's frame that held it when the wait began is off the screen too,
// within ASeconds: only then does what lay below show, and take the clicks, again.
bool WaitForUnmap(Display* Dpy, Window W, double ASeconds);
// True when a press at (X, Y) of W now goes to W: the window the server shows at that point
// is W, or a window inside it, and nothing else (another window, or the frame of one that
// is going) lies over it there.
bool PointShowsWindow(Display* Dpy, Window W, int X, int Y);
// Calls PointShowsWindow every 50 ms until it holds (true) or ASeconds have passed (false).
bool WaitForPointShowing(Display* Dpy, Window W, int X, int Y, double ASeconds);
// Calls ACondition every 50 ms until it holds (true) or ASeconds have passed (false).
bool WaitUntil(const std::function<bool()>& ACondition, double ASeconds);
// True once the area AX, AY, AW x AH of W differs from ABefore (a capture of W taken before
// a step): what the step brings about shows there. False when it has not within ASeconds.
bool WaitForChange(Display* Dpy, Window W, const TCapture& ABefore, int AX, int AY, int AW, int AH, double ASeconds);
// W's capture once AShows holds for it, looked at every 50 ms for up to ASeconds; when it
// never does, the last one taken: the checks made on it then fail on what W showed.
TCapture CaptureWhen(Display* Dpy, Window W, const std::function<bool(const TCapture&)>& AShows, double ASeconds);
// True once the keyboard focus is on W (or a window inside it), within ASeconds. A window
// that has just opened gets the focus when the window manager gets round to it (a click
// into it too): keys sent before then go to the window that had it.
bool WaitForFocus(Display* Dpy, Window W, double ASeconds);
// The whole screen (the root window) as the server shows it.
TCapture CaptureScreen(Display* Dpy);
// W's top-left corner in screen (root window) coordinates.
std::pair<int, int> RootOrigin(Display* Dpy, Window W);

// What the clipboard holds as UTF-8 text (asked of its owner, up to ASeconds); empty when
// nobody owns it or the owner gives no text.
std::string ClipboardText(Display* Dpy, double ASeconds = 5);

// What a text field of W shows: a click on it at (X, Y) and, once W has the keyboard focus,
// End, Shift+Home and Ctrl+C; the clipboard read until it differs from what it held before
// (two fields may hold the same text: then it is read once more after 3 s). A test
// failure when W never takes the focus.
std::string CopiedFieldText(Display* Dpy, Window W, int X, int Y);

// The names in AFolder, hidden ones too (not "." and ".."), sorted; none when it cannot
// be read.
std::vector<std::string> FolderEntries(const std::string& AFolder);

// Steps of the program's own windows.
// Adds a file as a user does: "Add Video" on the main window Main (the window UserLevelTest
// finds); in the open dialog, once painted, a click into its "File name" field and, once
// the dialog has the keyboard focus, End and Shift+Home to select what the field still
// holds from the last time and AFile typed over it (TypeText: any name the layout in force
// can type); Open once the field shows text. True once the dialog has closed and the main
// window has painted again where it was: the program takes the file in before it paints,
// and until then the screen still shows the dialog's last picture there (ink a check for
// the added row would take for the row). False when no dialog opened, it never took the
// focus, the name could not be typed or does not show, the dialog stayed up for 20 s
// after Open, or the main window was not painted again within 30 s more: the reason goes
// to stderr, a capture of the screen to x11-open-dialog-failed.png in the test's
// temporary folder.
bool AddThroughOpenDialog(Display* Dpy, Window Main, const std::string& AFile);
// Waits up to ASeconds for the conversion window AProgress to go, acknowledging as a user
// does the message box a job may end with (titled like the main window Main): once it is
// painted, a click on its text and, once it has the keyboard focus, Return. With
// ACaptureName the screen showing the box is saved under that name in the test's temporary
// folder. True once AProgress has gone; ANoticed (when given) tells whether a box came.
bool WaitForJobEnd(Display* Dpy, Window Main, Window AProgress, double ASeconds, bool* ANoticed = nullptr,
                   const std::string& ACaptureName = "");

// Acknowledges a message box: once it is painted, a click on its text (the box then has
// the keys) and Return. True once it has gone.
bool AcknowledgeBox(Display* Dpy, Window Box);

// Presses "Send" of the "Error!" report (no mail relay is set up: the report is passed on
// as a mail link whose text is the message shown) and waits for the report to go. True
// when it went; the box that follows it is left to the caller.
bool SendErrorReport(Display* Dpy, Window Report);

}  // namespace vantrel::x11apptest

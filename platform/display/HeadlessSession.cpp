// Driving the headless window system from a test.
#include "platform/display/HeadlessSession.h"

#include <algorithm>
#include <cstring>

#include "platform/win/CaretPaint.h"
#include "platform/win/MessageBox.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Shell.h"
#include "platform/win/Timers.h"

namespace vantrel::display {

namespace {
// A loop that never goes idle is a fault of the code under test, not a wait.
constexpr int MaxMessagesPerPump = 200000;
}  // namespace

// Ownership of the display and the clock passes to the window manager, so FDisplay and FClock are
// taken before the moves and stay valid as long as FManager does.
HeadlessSession::HeadlessSession(int ScreenWidth, int ScreenHeight) {
  auto D = std::make_unique<HeadlessDisplay>(ScreenWidth, ScreenHeight);
  auto C = std::make_unique<win::VirtualClock>();
  FDisplay = D.get();
  FClock = C.get();
  FManager = std::make_unique<win::WindowManager>(std::move(D), std::move(C));
  // The responder answers at once with a button id, so code that opens a message box carries on
  // without a loop waiting for a click. It captures this, which holds because a session can't be
  // copied.
  FManager->Shell().MessageBoxResponder = [this](HWND Owner, const std::string& Text, const std::string& Caption,
                                                 UINT Flags) {
    MessageBoxes.push_back({Owner, Text, Caption, Flags});
    return win::MessageBoxButtons(Flags).front().Id;
  };
}

HeadlessSession::~HeadlessSession() = default;

// LastMessage is set first, so code that runs inside the handler already finds its own message
// there. WM_QUIT reaches no window and doesn't stop the pump: its exit code is kept and the
// messages behind it are still handled.
void HeadlessSession::Dispatch(MSG& M) {
  FManager->Queue().LastMessage = M;
  if (M.message == WM_QUIT) {
    QuitCode = static_cast<int>(M.wParam);
    return;
  }
  TranslateMessage(&M);
  DispatchMessage(&M);
}

void HeadlessSession::PumpUntilIdle() {
  win::MessageQueue& Q = FManager->Queue();
  // Counts over the whole call and not per round, so idle work that queues a new message each time
  // runs into the limit too.
  int Count = 0;
  for (;;) {
    MSG M;
    // The last argument is what lets a timer out: it is false here and true in FireNextTimer.
    while (Q.Fetch(M, nullptr, 0, 0, true, false, false)) {
      if (++Count > MaxMessagesPerPump) throw EHeadlessStall("PumpUntilIdle: the message loop never goes idle");
      Dispatch(M);
    }
    if (OnIdle) OnIdle();
    const bool PaintPending = Q.PaintPending && Q.PaintPending();
    // Input counts as work only while a router is set to take it; otherwise input nobody can route
    // would keep this loop turning.
    if (!Q.HasPosted() && !PaintPending && !(Q.InputRouter && Q.HasInput())) {
      // Calls queued for the main thread count as queued work too.
      if (!Q.ServeIncoming()) return;
    }
  }
}

// Handles at most one message; what it causes is left to the caller's next PumpUntilIdle. The
// clock must already stand at the due time.
void HeadlessSession::FireNextTimer() {
  MSG M;
  if (FManager->Queue().Fetch(M, nullptr, 0, 0, true, false, true)) Dispatch(M);
}

// With timers due at 1,000,040 and 1,000,120 and the clock at 1,000,000, Advance(100) fires the
// first one only and ends at 1,000,100.
void HeadlessSession::Advance(uint64_t Ms) {
  const uint64_t Target = FClock->Now() + Ms;
  for (;;) {
    PumpUntilIdle();
    // A handler may have moved the clock itself during the pump; once past Target, no further
    // timer is fired.
    if (FClock->Now() > Target) break;
    const uint64_t Due = FManager->Timers().EarliestDue();
    // A timer due exactly at Target still fires.
    if (Due == win::NoDeadline || Due > Target) break;
    FClock->AdvanceTo(Due);
    FireNextTimer();
  }
  FClock->AdvanceTo(Target);
  PumpUntilIdle();
}

// Pred is asked only after a pump, so work already queued runs even when the condition holds from
// the start. The deadline is fixed on entry, and a timer due exactly then still gets its chance.
void HeadlessSession::RunUntil(const std::function<bool()>& Pred, uint64_t DeadlineMs) {
  const uint64_t Deadline = FClock->Now() + DeadlineMs;
  for (;;) {
    PumpUntilIdle();
    if (Pred()) return;
    const uint64_t Due = FManager->Timers().EarliestDue();
    if (Due == win::NoDeadline)
      throw EHeadlessStall("RunUntil: the condition is false, nothing is queued and no timer is set");
    if (Due > Deadline) throw EHeadlessStall("RunUntil: the condition is still false at the deadline");
    FClock->AdvanceTo(Due);
    FireNextTimer();
  }
}

// The input helpers below all end here. Nothing reacts until the test pumps.
void HeadlessSession::Record(win::RawInput E) { FManager->RawInputArrived(std::move(E)); }

void HeadlessSession::Press(int X, int Y, int Button, UINT Modifiers) {
  win::RawInput E;
  E.Kind = win::RawInputKind::ButtonDown;
  E.Pos = {X, Y};
  E.Button = Button;
  E.Modifiers = Modifiers;
  Record(std::move(E));
}

void HeadlessSession::Release(int X, int Y, int Button, UINT Modifiers) {
  win::RawInput E;
  E.Kind = win::RawInputKind::ButtonUp;
  E.Pos = {X, Y};
  E.Button = Button;
  E.Modifiers = Modifiers;
  Record(std::move(E));
}

void HeadlessSession::Move(int X, int Y, UINT Modifiers) {
  win::RawInput E;
  E.Kind = win::RawInputKind::PointerMove;
  E.Pos = {X, Y};
  E.Modifiers = Modifiers;
  Record(std::move(E));
}

void HeadlessSession::Leave(int X, int Y) {
  win::RawInput E;
  E.Kind = win::RawInputKind::PointerLeft;
  E.Pos = {X, Y};
  Record(std::move(E));
}

void HeadlessSession::Wheel(int X, int Y, int Delta, UINT Modifiers) {
  win::RawInput E;
  E.Kind = win::RawInputKind::Wheel;
  E.Pos = {X, Y};
  E.WheelDelta = Delta;
  E.Modifiers = Modifiers;
  Record(std::move(E));
}

void HeadlessSession::KeyDown(WORD Vk, UINT Modifiers) {
  win::RawInput E;
  E.Kind = win::RawInputKind::KeyDown;
  E.Vk = Vk;
  E.Modifiers = Modifiers;
  Record(std::move(E));
}

void HeadlessSession::KeyUp(WORD Vk, UINT Modifiers) {
  win::RawInput E;
  E.Kind = win::RawInputKind::KeyUp;
  E.Vk = Vk;
  E.Modifiers = Modifiers;
  Record(std::move(E));
}

// Both events are queued before either is handled.
void HeadlessSession::Key(WORD Vk, UINT Modifiers) {
  KeyDown(Vk, Modifiers);
  KeyUp(Vk, Modifiers);
}

// The whole string travels as one Text event, without key-down or key-up events.
void HeadlessSession::Type(const std::string& Text) {
  win::RawInput E;
  E.Kind = win::RawInputKind::Text;
  E.Text = Text;
  Record(std::move(E));
}

void HeadlessSession::Drop(const std::vector<std::string>& Paths, int X, int Y) {
  win::RawInput E;
  E.Kind = win::RawInputKind::Drop;
  E.Pos = {X, Y};
  E.Paths = Paths;
  Record(std::move(E));
}

std::deque<win::RawInput> HeadlessSession::PendingInput() const { return FManager->Queue().PendingInput(); }

// Takes paint messages straight from PaintSource instead of Fetch, so a capture leaves posted
// messages, input and timers where they are and runs no idle work.
void HeadlessSession::FlushPaints() {
  win::MessageQueue& Q = FManager->Queue();
  if (Q.PaintSource) {
    MSG M;
    int Count = 0;
    while (Q.PaintSource(M, nullptr, true)) {
      if (++Count > MaxMessagesPerPump) throw EHeadlessStall("Capture: painting never ends");
      Dispatch(M);
    }
  }
}

win::Surface HeadlessSession::CaptureScreen() {
  FlushPaints();
  const TSize Size = FDisplay->ScreenSize();
  win::Surface Screen(Size.cx, Size.cy, false);
  FDisplay->ComposeScreen(Screen);
  return Screen;
}

// A child's pixels are cut out of its top-level window's backing store, at the child's offset
// within it.
win::Surface HeadlessSession::Capture(HWND Wnd) {
  FlushPaints();
  win::Window* W = FManager->Find(Wnd);
  if (!W) throw EInvalidOperation("Capture: not a window");
  win::Window* Top = W;
  while (Top->Parent) Top = Top->Parent;
  win::Surface Out(W->Width(), W->Height(), false);
  const win::Surface* Src = Top->BackingStore.get();
  // Nothing has been drawn yet: the result keeps the window's size but gets neither pixels nor
  // caret.
  if (!Src) return Out;
  const POINT TopO = FManager->WindowOrigin(Top), O = FManager->WindowOrigin(W);
  const int DX = O.X - TopO.X, DY = O.Y - TopO.Y;
  for (int Y = 0; Y < Out.Height(); ++Y) {
    const int SY = Y + DY;
    if (SY < 0 || SY >= Src->Height()) continue;
    // Clips the columns to both surfaces. With DX = -5, a window 100 wide and a store 80 wide, X0
    // is 5 and X1 is 85, so 80 pixels are copied from store column 0.
    const int X0 = std::max(0, -DX), X1 = std::min(Out.Width(), Src->Width() - DX);
    // The test must stay: a negative width cast to size_t would become a huge copy. The 4 is bytes
    // per pixel.
    if (X1 > X0) std::memcpy(Out.Row(Y) + X0, Src->Row(SY) + X0 + DX, static_cast<size_t>(X1 - X0) * 4);
  }
  // The caret as the display shows it.
  uint32_t Xor = 0;
  // The region comes in the top-level window's coordinates and is shifted into those of Out. Only
  // the copy is inverted, so the backing store stays as painted.
  win::Region Caret = win::CaretShowingIn(*FManager, Top, Xor);
  Caret.Translate(-DX, -DY);
  win::InvertCaret(Out, Caret, Xor);
  return Out;
}

}  // namespace vantrel::display

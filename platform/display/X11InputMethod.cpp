// The keyboard's set-up and the input method that turns keys into the layout's
// characters (dead keys and compose sequences included). Opening the input method reads
// the locale's whole compose table, which would hold up the first window; it opens once
// the first picture is on the screen instead (a timer, which comes after every pending
// paint), or at the first key if that comes sooner: no key ever goes past it unopened.
#include <clocale>
#include <cstring>

#include <langinfo.h>

#include "platform/display/X11Display.h"
#include "platform/win/Timers.h"
#include "platform/win/WindowManager.h"

#include "platform/display/X11Internal.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>

namespace vantrel::display {

namespace {

bool IsUtf8Codeset() {
  const char* Codeset = nl_langinfo(CODESET);
  return Codeset && (std::strcmp(Codeset, "UTF-8") == 0 || std::strcmp(Codeset, "utf8") == 0);
}

}  // namespace

void X11State::PrepareKeyboard() {
  // The user's keyboard layout and input method type the characters. The locale is set
  // here, before any other thread runs, never later.
  std::setlocale(LC_CTYPE, "");
  // Without a UTF-8 locale the input method would compose only the characters of the
  // locale's own character set.
  if (!IsUtf8Codeset() || !XSupportsLocale()) std::setlocale(LC_CTYPE, "C.UTF-8");
  XSetLocaleModifiers("");
  Bool Supported = False;
  XkbSetDetectableAutoRepeat(Dpy, True, &Supported);
  RefreshKeyboardMap();
  ImPending = true;
}

void X11State::OpenInputMethod() {
  if (!ImPending) return;
  ImPending = false;
  Im = XOpenIM(Dpy, nullptr, nullptr, nullptr);
  if (!Im) return;
  // The windows made so far get their contexts now; the one with the focus is told so.
  for (auto& [Wnd, N] : Windows)
    if (N.Xid) {
      MakeInputContext(N);
      if (N.Ic && N.Xid == FocusXid) XSetICFocus(N.Ic);
    }
}

void X11Display::ScheduleInputMethod() {
  X11State& S = *F;
  if (!S.ImPending || S.ImTimerSet) return;
  S.ImTimerSet = SetTimer(nullptr, 0, 1, &X11Display::OpenInputMethodLater) != 0;
}

void X11Display::OpenInputMethodLater(HWND, UINT, UINT_PTR Id, DWORD) {
  KillTimer(nullptr, Id);
  win::WindowManager* M = win::WindowManager::Instance();
  if (auto* D = M ? dynamic_cast<X11Display*>(&M->GetDisplay()) : nullptr) D->F->OpenInputMethod();
}

bool X11Display::InputMethodOpened() const { return !F->ImPending; }

void X11State::RefreshKeyboardMap() {
  AltGrMask = XkbKeysymToModifiers(Dpy, XK_ISO_Level3_Shift) | XkbKeysymToModifiers(Dpy, XK_Mode_switch);
  AltGrMask &= ~static_cast<unsigned>(ShiftMask | LockMask | ControlMask | Mod1Mask);
}

void X11State::CloseInputMethod() {
  if (Im) XCloseIM(Im);
  Im = nullptr;
}

void X11State::MakeInputContext(X11Native& N) {
  if (!Im || N.Ic || N.OverrideRedirect) return;
  N.Ic = XCreateIC(Im, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, N.Xid, XNFocusWindow,
                   N.Xid, nullptr);
}

}  // namespace vantrel::display

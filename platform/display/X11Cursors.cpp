// The pointer's shape on X: standard shapes from the cursor font, other cursors (the
// skin's) as ARGB cursors made through RENDER once per handle, and an empty cursor for
// none.
#include <vector>

#include "platform/display/X11Display.h"
#include "platform/win/Cursor.h"
#include "platform/win/Gdi.h"
#include "platform/win/PlainDibInfo.h"
#include "platform/win/Resources.h"
#include "platform/win/WindowDc.h"

#include "platform/display/X11Internal.h"

#include <X11/cursorfont.h>
#include <X11/extensions/Xrender.h>

namespace vantrel::display {

namespace {

// One row of the table in which CursorFor looks up the id that StandardCursorId gives for a
// handle. A handle without an id is converted by MakeArgbCursor instead, and the left arrow stands
// in when neither way yields a cursor. CursorFor keeps the result per handle, and SetCursorShape
// applies it to the windows.
struct FontShape {
  uintptr_t Id;
  unsigned Shape;
};

// IDC_* id -> cursor font glyph.
constexpr FontShape StandardShapes[] = {
    {32512, XC_left_ptr},           {32513, XC_xterm},           {32514, XC_watch},
    {32515, XC_crosshair},          {32516, XC_sb_up_arrow},     {32640, XC_fleur},
    {32641, XC_icon},               {32642, XC_bottom_right_corner}, {32643, XC_bottom_left_corner},
    {32644, XC_sb_h_double_arrow},  {32645, XC_sb_v_double_arrow}, {32646, XC_fleur},
    {32648, XC_X_cursor},           {32649, XC_hand2},           {32650, XC_watch},
    {32651, XC_question_arrow},
};

// Returns 0 when the handle gives no pixels or RENDER has no ARGB32 format; CursorFor then falls
// back to the arrow.
Cursor MakeArgbCursor(X11State& S, HCURSOR C) {
  int W = 0, H = 0, HotX = 0, HotY = 0;
  std::vector<uint32_t> Pixels = X11IconPixels(reinterpret_cast<HICON>(C), W, H, HotX, HotY);
  if (Pixels.empty()) return 0;
  XRenderPictFormat* Format = XRenderFindStandardFormat(S.Dpy, PictStandardARGB32);
  if (!Format) return 0;
  Pixmap Pix = XCreatePixmap(S.Dpy, S.Root, static_cast<unsigned>(W), static_cast<unsigned>(H), 32);
  // The image only wraps the memory of Pixels, with W * 4 bytes to a row, so the vector must
  // outlive XPutImage.
  XImage* Img = XCreateImage(S.Dpy, nullptr, 32, ZPixmap, 0, reinterpret_cast<char*>(Pixels.data()),
                             static_cast<unsigned>(W), static_cast<unsigned>(H), 32, W * 4);
  // XCreateImage assumes the server's byte order, while these pixels lie low byte first on a
  // little-endian machine.
  Img->byte_order = LSBFirst;
  GC Gc = XCreateGC(S.Dpy, Pix, 0, nullptr);
  XPutImage(S.Dpy, Pix, Gc, Img, 0, 0, 0, 0, static_cast<unsigned>(W), static_cast<unsigned>(H));
  XFreeGC(S.Dpy, Gc);
  // XDestroyImage would otherwise free memory that belongs to the vector.
  Img->data = nullptr;  // the vector keeps its pixels
  XDestroyImage(Img);
  Picture Pic = XRenderCreatePicture(S.Dpy, Pix, Format, 0, nullptr);
  const Cursor Made = XRenderCreateCursor(S.Dpy, Pic, static_cast<unsigned>(HotX), static_cast<unsigned>(HotY));
  XRenderFreePicture(S.Dpy, Pic);
  XFreePixmap(S.Dpy, Pix);
  return Made;
}

// The same all-zero bitmap serves as shape and as mask, and a zero mask bit draws nothing.
Cursor MakeEmptyCursor(X11State& S) {
  const char Bits[1] = {0};
  Pixmap Blank = XCreateBitmapFromData(S.Dpy, S.Root, Bits, 1, 1);
  XColor Black{};
  const Cursor Made = XCreatePixmapCursor(S.Dpy, Blank, Blank, &Black, &Black, 0, 0);
  XFreePixmap(S.Dpy, Blank);
  return Made;
}

}  // namespace

// Yields premultiplied ARGB, as RENDER expects it, or an empty vector on failure. Without a color
// bitmap it fails too.
std::vector<uint32_t> X11IconPixels(HICON C, int& W, int& H, int& HotX, int& HotY) {
  ICONINFO Info{};
  if (!GetIconInfo(C, &Info)) return {};
  HotX = static_cast<int>(Info.xHotspot);
  HotY = static_cast<int>(Info.yHotspot);
  std::vector<uint32_t> Color, Mask;
  // Each call overwrites W and H, so the mask is read first and the color bitmap's size is the one
  // the caller gets.
  auto Read = [&](HBITMAP Bmp, std::vector<uint32_t>& Out) {
    BITMAP B{};
    if (!Bmp || !GetObject(Bmp, sizeof B, &B)) return false;
    W = B.bmWidth;
    H = B.bmHeight < 0 ? -B.bmHeight : B.bmHeight;
    if (W <= 0 || H <= 0) return false;
    BITMAPINFO BI = vantrel::win::PlainDibInfo(W, H);
    Out.assign(static_cast<size_t>(W) * static_cast<size_t>(H), 0);
    HDC Dc = GetDC(nullptr);
    const int Lines = GetDIBits(Dc, Bmp, 0, static_cast<UINT>(H), Out.data(), &BI, DIB_RGB_COLORS);
    ReleaseDC(nullptr, Dc);
    return Lines > 0;
  };
  const bool HaveMask = Read(Info.hbmMask, Mask);
  const int MaskW = W, MaskH = H;
  const bool HaveColor = Read(Info.hbmColor, Color);
  // GetIconInfo hands out bitmaps that the caller must delete, so this comes before the early
  // return.
  if (Info.hbmMask) DeleteObject(Info.hbmMask);
  if (Info.hbmColor) DeleteObject(Info.hbmColor);
  if (!HaveColor) return {};
  // If every alpha byte is zero, the bitmap is taken to have no alpha channel, and the mask
  // decides instead.
  bool AnyAlpha = false;
  for (uint32_t P : Color) AnyAlpha = AnyAlpha || (P >> 24) != 0;
  // One index walks both bitmaps, so their widths must match and the mask must be at least as
  // tall.
  const bool UseMask = !AnyAlpha && HaveMask && MaskW == W && MaskH >= H;
  for (size_t I = 0; I < Color.size(); ++I) {
    uint32_t P = Color[I];
    uint32_t A = P >> 24;
    // A set mask pixel means transparent, a clear one opaque; without a usable mask everything is
    // opaque.
    if (!AnyAlpha) A = UseMask && (Mask[I] & 0xFFFFFF) != 0 ? 0 : 255;
    // With alpha 128, a red of 200 becomes 200 * 128 / 255 = 100.
    const uint32_t R = ((P >> 16) & 0xFF) * A / 255, G = ((P >> 8) & 0xFF) * A / 255, B = (P & 0xFF) * A / 255;
    Color[I] = (A << 24) | (R << 16) | (G << 8) | B;
  }
  return Color;
}

Cursor X11State::CursorFor(HCURSOR C) {
  if (!C) {
    if (!EmptyCursor) EmptyCursor = MakeEmptyCursor(*this);
    return EmptyCursor;
  }
  auto It = Cursors.find(C);
  if (It != Cursors.end()) return It->second;
  Cursor Made = 0;
  const uintptr_t Id = win::StandardCursorId(C);
  for (const FontShape& S : StandardShapes)
    if (S.Id == Id) Made = XCreateFontCursor(Dpy, S.Shape);
  // Only handles without a standard id are converted; a standard id missing from the table gets
  // the arrow.
  if (!Made && !Id) Made = MakeArgbCursor(*this, C);
  if (!Made) Made = XCreateFontCursor(Dpy, XC_left_ptr);
  // The fallback is kept as well, so a handle that failed isn't tried again. ~X11Display frees the
  // cursors.
  Cursors[C] = Made;
  return Made;
}

// Does nothing until SetCursorShape has been called once; until then the window shows its parent's
// cursor.
void X11State::DefineCursorOn(X11Native& N) {
  if (N.Xid && CursorSet) XDefineCursor(Dpy, N.Xid, CursorFor(CurrentCursor));
}

void X11Display::SetCursorShape(HCURSOR C) {
  X11State& S = *F;
  // CursorSet tells "never set" from a null handle, which is a real request to hide the pointer.
  if (S.CursorSet && S.CurrentCursor == C) return;
  S.CurrentCursor = C;
  S.CursorSet = true;
  for (auto& [Wnd, N] : S.Windows) S.DefineCursorOn(N);
  XFlush(S.Dpy);
}

}  // namespace vantrel::display

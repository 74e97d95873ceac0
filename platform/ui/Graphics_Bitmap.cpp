// TBitmap: a picture on a DIB section of the raster core, its canvas on a memory DC, pixel
// format conversion and the BMP file image.
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "platform/rtl/Format.h"
#include "platform/ui/BmpCodec.h"
#include "platform/ui/Graphics.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiInternal.h"
#include "platform/win/Resources.h"

namespace vantrel::ui {

// The pixels behind a non-empty TBitmap. Rows are bottom-up for every DIB the bitmap
// makes itself; an adopted handle may be top-down.
struct BitmapImage {
  HBITMAP Handle = nullptr;  // owned
  // Points into the section's memory, so it is valid for as long as Handle lives and is not freed
  // separately.
  uint8_t* Bits = nullptr;
  int Width = 0;
  int Height = 0;
  int BitCount = 32;
  bool BottomUp = true;
  // Matters at 16 bpp alone: true means 5-6-5 pixels, false 5-5-5.
  bool Rgb565 = false;

  BitmapImage() = default;
  // A copy would leave two owners deleting one handle, so images are handed on by unique_ptr.
  BitmapImage(const BitmapImage&) = delete;
  BitmapImage& operator=(const BitmapImage&) = delete;
  ~BitmapImage() {
    if (Handle) DeleteObject(Handle);
  }
  size_t Stride() const { return static_cast<size_t>(DibRowBytes(Width, BitCount)); }
  // Takes a visual row, 0 at the top, whatever the memory order. With Height 10 and BottomUp, row
  // 0 is the tenth row in memory and row 9 the first.
  uint8_t* Row(int y) const { return Bits + static_cast<size_t>(BottomUp ? Height - 1 - y : y) * Stride(); }
  // Clears Handle so that the destructor no longer deletes what the caller now owns.
  HBITMAP Release() {
    HBITMAP h = Handle;
    Handle = nullptr;
    return h;
  }
};

}  // namespace vantrel::ui

using vantrel::ui::BitmapImage;

namespace {

constexpr char kScanLineError[] = "Scan line index out of range";
constexpr char kInvalidBitmap[] = "Bitmap image is not valid";

// pfDevice falls to the default and so shares the 32 bpp layout of pf32bit; SetPixelFormat relies
// on that to switch between the two without copying.
int BitCountOf(TPixelFormat Format) {
  switch (Format) {
    case pf1bit: return 1;
    case pf4bit: return 4;
    case pf8bit: return 8;
    case pf15bit:
    case pf16bit: return 16;
    case pf24bit: return 24;
    default: return 32;
  }
}

// Does not return pfDevice, since pixels alone cannot tell a device bitmap from a 32 bpp DIB.
// Callers that need that kind set it themselves.
TPixelFormat FormatOfBits(int BitCount, bool Rgb565) {
  switch (BitCount) {
    case 1: return pf1bit;
    case 4: return pf4bit;
    case 8: return pf8bit;
    case 16: return Rgb565 ? pf16bit : pf15bit;
    case 24: return pf24bit;
    case 32: return pf32bit;
    default: return pfCustom;
  }
}

RGBQUAD Quad(uint8_t R, uint8_t G, uint8_t B) { return RGBQUAD{B, G, R, 0}; }

// Default colour tables: black and white; the 16 VGA colours; for 8 bpp the packed 3-3-2
// layout (red in bits 0-2, green 3-5, blue 6-7), which matches the 8-bit BGR pictures the
// media engine converts into such bitmaps.
std::vector<RGBQUAD> DefaultTable(int BitCount) {
  std::vector<RGBQUAD> t;
  if (BitCount == 1) {
    t = {Quad(0, 0, 0), Quad(255, 255, 255)};
  } else if (BitCount == 4) {
    t = {Quad(0, 0, 0),       Quad(128, 0, 0),   Quad(0, 128, 0),   Quad(128, 128, 0),
         Quad(0, 0, 128),     Quad(128, 0, 128), Quad(0, 128, 128), Quad(128, 128, 128),
         Quad(192, 192, 192), Quad(255, 0, 0),   Quad(0, 255, 0),   Quad(255, 255, 0),
         Quad(0, 0, 255),     Quad(255, 0, 255), Quad(0, 255, 255), Quad(255, 255, 255)};
  } else if (BitCount == 8) {
    // Scales each 3-bit or 2-bit field to 0..255. Index 10 is red 2, green 1, blue 0, which gives
    // (72, 36, 0); index 255 gives pure white.
    for (int i = 0; i < 256; ++i)
      t.push_back(Quad(static_cast<uint8_t>((i & 7) * 255 / 7), static_cast<uint8_t>(((i >> 3) & 7) * 255 / 7),
                       static_cast<uint8_t>(((i >> 6) & 3) * 255 / 3)));
  }
  return t;
}

// Returns a copy, so later edits of the bitmap's own table do not show in it. Above 8 bpp, or when
// the handle is not known to the raster core, it is empty.
std::vector<RGBQUAD> TableOf(const BitmapImage& Image) {
  if (Image.BitCount > 8) return {};
  auto obj = vantrel::win::BitmapOf(Image.Handle);
  return obj ? obj->ColorTable() : std::vector<RGBQUAD>{};
}

int IndexAt(const uint8_t* Row, int X, int BitCount) {
  switch (BitCount) {
    // The leftmost pixel is the highest bit: X = 10 reads byte 1, shifted right by 5.
    case 1: return (Row[X >> 3] >> (7 - (X & 7))) & 1;
    // Two pixels share a byte, the even X in the high half and the odd X in the low half.
    case 4: return (X & 1) ? (Row[X >> 1] & 0x0F) : (Row[X >> 1] >> 4);
    default: return Row[X];
  }
}

// Counterpart of IndexAt. The neighbours in a shared byte are preserved, so pixels can be written
// in any order. At 1 bpp any non-zero index sets the bit.
void SetIndexAt(uint8_t* Row, int X, int BitCount, int Index) {
  switch (BitCount) {
    case 1: {
      const uint8_t bit = static_cast<uint8_t>(0x80 >> (X & 7));
      Row[X >> 3] = static_cast<uint8_t>(Index ? (Row[X >> 3] | bit) : (Row[X >> 3] & ~bit));
      break;
    }
    case 4:
      if (X & 1)
        Row[X >> 1] = static_cast<uint8_t>((Row[X >> 1] & 0xF0) | (Index & 0x0F));
      else
        Row[X >> 1] = static_cast<uint8_t>((Row[X >> 1] & 0x0F) | ((Index & 0x0F) << 4));
      break;
    default: Row[X] = static_cast<uint8_t>(Index);
  }
}

// Reads and writes pixels of any depth as 0xAARRGGBB (alpha is kept only by 32 bpp).
class PixelAccess {
 public:
  // Keeps a reference to the image, which must outlive this object, but a snapshot of its colour
  // table. Make a new PixelAccess after changing the table, or the colours and the cached matches
  // are out of date.
  explicit PixelAccess(const BitmapImage& Image) : FImage(Image), FTable(TableOf(Image)) {}

  uint32_t Get(int X, int Y) const {
    const uint8_t* r = FImage.Row(Y);
    switch (FImage.BitCount) {
      case 32: {
        uint32_t v;
        std::memcpy(&v, r + X * 4, 4);
        return v;
      }
      case 24: return (uint32_t{r[X * 3 + 2]} << 16) | (uint32_t{r[X * 3 + 1]} << 8) | r[X * 3];
      case 16: {
        const uint32_t v = r[X * 2] | (uint32_t{r[X * 2 + 1]} << 8);
        uint32_t red, green, blue = v & 0x1F;
        if (FImage.Rgb565) {
          red = (v >> 11) & 0x1F;
          green = (v >> 5) & 0x3F;
          // Repeating the top bits in the low ones stretches the field over the full 0..255: 63
          // becomes 252 | 3 = 255, and 0 stays 0.
          green = (green << 2) | (green >> 4);
        } else {
          red = (v >> 10) & 0x1F;
          green = (v >> 5) & 0x1F;
          green = (green << 3) | (green >> 2);
        }
        // The same stretch from five bits: 16 becomes 128 | 4 = 132. Set shifts 132 right by 3 and
        // gets 16 again, so reading and rewriting a 16 bpp pixel loses nothing.
        red = (red << 3) | (red >> 2);
        blue = (blue << 3) | (blue >> 2);
        return (red << 16) | (green << 8) | blue;
      }
      default: {
        const size_t i = static_cast<size_t>(IndexAt(r, X, FImage.BitCount));
        // An index beyond a short colour table reads as black instead of running past the vector.
        if (i >= FTable.size()) return 0;
        const RGBQUAD& q = FTable[i];
        return (uint32_t{q.rgbRed} << 16) | (uint32_t{q.rgbGreen} << 8) | q.rgbBlue;
      }
    }
  }

  void Set(int X, int Y, uint32_t Argb) {
    uint8_t* r = FImage.Row(Y);
    const uint8_t red = static_cast<uint8_t>(Argb >> 16), green = static_cast<uint8_t>(Argb >> 8),
                  blue = static_cast<uint8_t>(Argb);
    switch (FImage.BitCount) {
      case 32: std::memcpy(r + X * 4, &Argb, 4); break;
      case 24:
        r[X * 3] = blue;
        r[X * 3 + 1] = green;
        r[X * 3 + 2] = red;
        break;
      case 16: {
        const uint32_t v = FImage.Rgb565 ? ((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3)
                                         : ((red >> 3) << 10) | ((green >> 3) << 5) | (blue >> 3);
        r[X * 2] = static_cast<uint8_t>(v);
        r[X * 2 + 1] = static_cast<uint8_t>(v >> 8);
        break;
      }
      // Alpha is masked off so that pixels differing in alpha alone share one cache entry.
      default: SetIndexAt(r, X, FImage.BitCount, Nearest(Argb & 0xFFFFFF));
    }
  }

 private:
  // Finds the table entry with the smallest squared RGB distance; on a tie the lower index wins.
  // Each colour is searched once and then comes from FCache, which matters when whole pictures are
  // converted. An empty table yields index 0.
  int Nearest(uint32_t Rgb) {
    auto it = FCache.find(Rgb);
    if (it != FCache.end()) return it->second;
    const int red = (Rgb >> 16) & 0xFF, green = (Rgb >> 8) & 0xFF, blue = Rgb & 0xFF;
    int best = 0;
    // Negative means no entry has been tried yet, so the first one is taken whatever its distance.
    long bestDist = -1;
    for (size_t i = 0; i < FTable.size(); ++i) {
      const long dr = FTable[i].rgbRed - red, dg = FTable[i].rgbGreen - green, db = FTable[i].rgbBlue - blue;
      const long d = dr * dr + dg * dg + db * db;
      if (bestDist < 0 || d < bestDist) {
        bestDist = d;
        best = static_cast<int>(i);
        if (d == 0) break;
      }
    }
    FCache.emplace(Rgb, best);
    return best;
  }

  const BitmapImage& FImage;
  std::vector<RGBQUAD> FTable;
  std::unordered_map<uint32_t, int> FCache;
};

// A new bottom-up DIB section. Pixels are zero, or not set at all for a caller that writes
// every byte of them next (Cleared false).
std::unique_ptr<BitmapImage> CreateDib(int Width, int Height, int BitCount, bool Rgb565,
                                       const std::vector<RGBQUAD>& Table, bool Cleared = true) {
  // BITMAPINFO declares room for a single colour; this layout extends it to the 256 entries an 8
  // bpp table can need.
  struct {
    BITMAPINFOHEADER Header;
    RGBQUAD Colors[256];
  } info{};
  info.Header.biSize = sizeof(BITMAPINFOHEADER);
  info.Header.biWidth = Width;
  // A positive height asks for bottom-up rows, which agrees with the BottomUp default of
  // BitmapImage.
  info.Header.biHeight = Height;
  info.Header.biPlanes = 1;
  info.Header.biBitCount = static_cast<WORD>(BitCount);
  info.Header.biCompression = BI_RGB;
  if (BitCount == 16 && Rgb565) {
    // A 16 bpp DIB with BI_RGB means 5-5-5, so 5-6-5 has to be spelled out by red, green and blue
    // masks, stored where the colour table would begin.
    info.Header.biCompression = BI_BITFIELDS;
    const DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
    std::memcpy(info.Colors, masks, sizeof masks);
  } else if (BitCount <= 8) {
    // A table longer than the depth can address is cut: at 4 bpp at most 16 entries are used.
    const size_t n = std::min<size_t>(Table.size(), size_t{1} << BitCount);
    info.Header.biClrUsed = static_cast<DWORD>(n);
    std::copy_n(Table.begin(), n, info.Colors);
  }
  void* bits = nullptr;
  const auto* header = reinterpret_cast<const BITMAPINFO*>(&info);
  HBITMAP h = Cleared ? CreateDIBSection(nullptr, header, DIB_RGB_COLORS, &bits, nullptr, 0)
                      : vantrel::win::CreateDibSectionForOverwrite(header, &bits);
  if (!h || !bits) {
    if (h) DeleteObject(h);
    throw EOutOfResources("Out of system resources");
  }
  auto image = std::make_unique<BitmapImage>();
  image->Handle = h;
  image->Bits = static_cast<uint8_t*>(bits);
  image->Width = Width;
  image->Height = Height;
  image->BitCount = BitCount;
  image->Rgb565 = BitCount == 16 && Rgb565;
  return image;
}

// The 32 bpp fill leaves alpha at 0, the same value that pixels converted from lower depths get.
// Indexed images take the table entry nearest to white, which need not be pure white if the table
// has none.
void FillWhite(BitmapImage& Image) {
  if (Image.BitCount == 32) {
    for (int y = 0; y < Image.Height; ++y) std::fill_n(reinterpret_cast<uint32_t*>(Image.Row(y)), Image.Width, 0x00FFFFFFu);
    return;
  }
  if (Image.BitCount == 24) {
    for (int y = 0; y < Image.Height; ++y) std::memset(Image.Row(y), 0xFF, static_cast<size_t>(Image.Width) * 3);
    return;
  }
  PixelAccess px(Image);
  for (int y = 0; y < Image.Height; ++y)
    for (int x = 0; x < Image.Width; ++x) px.Set(x, y, 0xFFFFFF);
}

// The reserved byte of each entry is compared as well. A difference there merely sends CopyPixels
// down its slower converting path.
bool SameTable(const std::vector<RGBQUAD>& A, const std::vector<RGBQUAD>& B) {
  return A.size() == B.size() && (A.empty() || std::memcmp(A.data(), B.data(), A.size() * sizeof(RGBQUAD)) == 0);
}

// Copies the overlapping top-left area of Src into Dst, converting across depths.
void CopyPixels(const BitmapImage& Src, BitmapImage& Dst) {
  const int w = std::min(Src.Width, Dst.Width), h = std::min(Src.Height, Dst.Height);
  // Indices may be copied unchanged only when both tables agree; otherwise the same index could
  // mean another colour. Equal 32 bpp images also take this path, which carries alpha across.
  if (Src.BitCount == Dst.BitCount && Src.Rgb565 == Dst.Rgb565 &&
      (Src.BitCount > 8 || SameTable(TableOf(Src), TableOf(Dst)))) {
    if (Src.BitCount >= 8) {
      // Counts the overlapping pixels, not the stride, because the two images may differ in width.
      const size_t bytes = static_cast<size_t>(w) * (Src.BitCount / 8);
      for (int y = 0; y < h; ++y) std::memcpy(Dst.Row(y), Src.Row(y), bytes);
    } else {
      // Below 8 bpp the overlap can end in the middle of a byte, so pixels are moved one at a time
      // and the rest of the destination row keeps its fill.
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) SetIndexAt(Dst.Row(y), x, Dst.BitCount, IndexAt(Src.Row(y), x, Src.BitCount));
    }
    return;
  }
  // Both rows are addressed visually, so orientation needs no care here. Going from 32 bpp to a
  // lower depth drops alpha; the other way gives alpha 0.
  PixelAccess in(Src), out(Dst);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) out.Set(x, y, in.Get(x, y));
}

// Adopts a bitmap handle of the raster core (a DIB section of any depth and orientation,
// or a device bitmap).
std::unique_ptr<BitmapImage> AdoptHandle(HBITMAP Handle, bool& IsDdb) {
  auto obj = vantrel::win::BitmapOf(Handle);
  if (!obj) throw EInvalidGraphic("Invalid bitmap handle");
  if (!obj->IsDib() || !obj->Bits()) {
    // A device bitmap has no caller-visible bits: its pixels move into a 32 bpp DIB of
    // our own and the handle given is freed.
    auto image = CreateDib(obj->Width(), obj->Height(), 32, false, {});
    for (int y = 0; y < image->Height; ++y)
      std::memcpy(image->Row(y), obj->Pixels().Row(y), static_cast<size_t>(image->Width) * 4);
    DeleteObject(Handle);
    IsDdb = true;
    return image;
  }
  // A DIB section is taken over without copying: the returned image owns the handle and will
  // delete it.
  auto image = std::make_unique<BitmapImage>();
  image->Handle = Handle;
  image->Bits = obj->Bits();
  image->Width = obj->Width();
  image->Height = obj->Height();
  image->BitCount = obj->BitCount();
  image->BottomUp = obj->BottomUp();
  if (obj->BitCount() == 16) {
    DIBSECTION ds{};
    // Only a section with explicit masks can be 5-6-5. The green mask decides, as 0x07E0 is six
    // bits wide; BI_RGB leaves Rgb565 false.
    if (GetObject(Handle, sizeof ds, &ds) >= static_cast<int>(sizeof ds) && ds.dsBmih.biCompression == BI_BITFIELDS)
      image->Rgb565 = ds.dsBitfields[1] == 0x07E0;
  }
  IsDdb = false;
  return image;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The bitmap's canvas: a memory DC with the bitmap selected, made on first use and
// dropped whenever the bitmap gets new pixels.
class TBitmapCanvas : public TCanvas {
 public:
  explicit TBitmapCanvas(TBitmap* Bitmap) : FBitmap(Bitmap) {}
  ~TBitmapCanvas() override { FreeContext(); }

  // Undoes CreateHandle in reverse: the canvas lets go of the DC, the bitmap is deselected, and
  // the DC is deleted last. FDC is cleared first, so a repeated call finds nothing to do.
  void FreeContext() {
    if (!FDC) return;
    HDC dc = FDC;
    FDC = nullptr;
    SetHandle(nullptr);
    if (FOldBitmap) SelectObject(dc, FOldBitmap);
    FOldBitmap = nullptr;
    DeleteDC(dc);
  }

 protected:
  // Without a DC it returns with no handle set. For an empty bitmap the DC is made with nothing of
  // ours selected; ReplaceImage drops it once pixels arrive, so the next use selects them.
  void CreateHandle() override {
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return;
    if (FBitmap->FImage) FOldBitmap = SelectObject(dc, FBitmap->FImage->Handle);
    FDC = dc;
    SetHandle(dc);
  }

 private:
  TBitmap* FBitmap;
  HDC FDC = nullptr;
  HGDIOBJ FOldBitmap = nullptr;
};

TBitmap::TBitmap() = default;

// The DC goes first, while FImage still exists, so the pixel handle is no longer selected anywhere
// when the image deletes it.
TBitmap::~TBitmap() {
  FreeCanvasContext();
  FCanvas.reset();
}

TOwned<TGraphic> TBitmap::NewEmpty() const { return CreateOwned<TBitmap>(); }

void TBitmap::FreeCanvasContext() {
  if (FCanvas) static_cast<TBitmapCanvas*>(FCanvas.get())->FreeContext();
}

// Every replacement of pixels goes through here. The context must be freed before the old image,
// since GDI objects should not be deleted while selected into a DC. FWidth, FHeight and
// FPixelFormat are left to the caller.
void TBitmap::ReplaceImage(std::unique_ptr<BitmapImage> Image) {
  FreeCanvasContext();
  FImage = std::move(Image);
}

std::unique_ptr<BitmapImage> TBitmap::NewImage(Integer AWidth, Integer AHeight) {
  const int bits = BitCountOf(FPixelFormat);
  std::vector<RGBQUAD> table;
  if (bits <= 8) {
    // Resizing an indexed bitmap keeps its own colour table, so CopyPixels can carry the indices
    // over unchanged. The default table serves a first image.
    if (FImage && FImage->BitCount == bits) table = TableOf(*FImage);
    if (table.empty()) table = DefaultTable(bits);
  }
  auto image = CreateDib(AWidth, AHeight, bits, FPixelFormat == pf16bit, table);
  FillWhite(*image);
  return image;
}

// Emptiness is about pixels, not size: a bitmap given a width but still no height has a non-zero
// Width and is empty.
bool TBitmap::Empty() const { return !FImage; }
Integer TBitmap::Width() const { return FWidth; }
Integer TBitmap::Height() const { return FHeight; }
void TBitmap::SetWidth(Integer Value) { SetSize(Value, FHeight); }
void TBitmap::SetHeight(Integer Value) { SetSize(FWidth, Value); }

// Negative sizes count as 0. Pixels exist only when both sides are positive, yet the sizes are
// remembered: on a new bitmap SetWidth(100) stores 100 x 0, and SetHeight(50) then creates 100 x
// 50. Setting either side to 0 discards the picture.
void TBitmap::SetSize(Integer AWidth, Integer AHeight) {
  AWidth = std::max(AWidth, 0);
  AHeight = std::max(AHeight, 0);
  if (AWidth == FWidth && AHeight == FHeight) return;
  std::unique_ptr<BitmapImage> image;
  if (AWidth > 0 && AHeight > 0) {
    // The new image is complete before the old one is released, so a failed allocation leaves the
    // bitmap as it was.
    image = NewImage(AWidth, AHeight);
    if (FImage) CopyPixels(*FImage, *image);
  }
  ReplaceImage(std::move(image));
  FWidth = AWidth;
  FHeight = AHeight;
  Changed(this);
}

TCanvas* TBitmap::Canvas() {
  // The canvas object is created once and survives new pixels; just its DC is dropped. Callers may
  // keep the TCanvas pointer for the bitmap's lifetime, but not an HDC taken from it.
  if (!FCanvas) {
    FCanvas = std::make_unique<TBitmapCanvas>(this);
    FCanvas->OnChange = [this](TObject* Sender) { Changed(Sender); };
  }
  return FCanvas.get();
}

HBITMAP TBitmap::Handle() { return FImage ? FImage->Handle : nullptr; }

bool TBitmap::HandleAllocated() const { return FImage != nullptr; }

void TBitmap::SetHandle(HBITMAP Value) {
  // Adopting the handle already held would end with ReplaceImage deleting it along with the old
  // image.
  if (FImage && FImage->Handle == Value) return;
  if (!Value) {
    ReplaceImage(nullptr);
    FWidth = FHeight = 0;
    Changed(this);
    return;
  }
  bool ddb = false;
  // Throws for an unknown handle before any member is changed, so the present picture survives.
  auto image = AdoptHandle(Value, ddb);
  FPixelFormat = ddb ? pfDevice : FormatOfBits(image->BitCount, image->Rgb565);
  FWidth = image->Width;
  FHeight = image->Height;
  ReplaceImage(std::move(image));
  Changed(this);
}

HBITMAP TBitmap::ReleaseHandle() {
  if (!FImage) return nullptr;
  // Deselects the bitmap from the canvas's DC, so the caller receives a handle that is free to be
  // selected elsewhere.
  FreeCanvasContext();
  HBITMAP h = FImage->Release();
  FImage.reset();
  FWidth = FHeight = 0;
  return h;
}

// The kind is not stored but follows from the pixel format, so the two cannot disagree.
TBitmapHandleType TBitmap::HandleType() const { return FPixelFormat == pfDevice ? bmDDB : bmDIB; }

void TBitmap::SetHandleType(TBitmapHandleType Value) {
  if (Value == HandleType()) return;
  if (Value == bmDDB) {
    SetPixelFormat(pfDevice);
    return;
  }
  // A device bitmap becomes a DIB of its own depth (32 bpp, or 1 bpp for a monochrome one).
  SetPixelFormat(FImage ? FormatOfBits(FImage->BitCount, FImage->Rgb565) : pf32bit);
}

TPixelFormat TBitmap::PixelFormat() const { return FPixelFormat; }

void TBitmap::SetPixelFormat(TPixelFormat Value) {
  if (Value == pfCustom) throw EInvalidGraphic("Invalid pixel format");
  if (Value == FPixelFormat) return;
  const TPixelFormat old = FPixelFormat;
  FPixelFormat = Value;
  // With no pixels there is nothing to convert; the format is kept for the image that SetSize
  // makes later.
  if (!FImage) return;
  // A device bitmap and a 32 bpp DIB share their layout: only the kind changes.
  const bool sameLayout = BitCountOf(Value) == FImage->BitCount && FImage->BottomUp &&
                          FImage->Rgb565 == (Value == pf16bit) && FImage->BitCount > 8;
  if (sameLayout && (old == pfDevice || Value == pfDevice || BitCountOf(old) == BitCountOf(Value))) {
    Changed(this);
    return;
  }
  // An indexed target gets the default table for its depth, not one fitted to the picture, so
  // colours move to the nearest of those entries.
  auto image = CreateDib(FWidth, FHeight, BitCountOf(Value), Value == pf16bit, DefaultTable(BitCountOf(Value)));
  CopyPixels(*FImage, *image);
  ReplaceImage(std::move(image));
  Changed(this);
}

void* TBitmap::ScanLine(Integer Row) {
  if (!FImage || Row < 0 || Row >= FHeight) throw EInvalidGraphicOperation(kScanLineError);
  // The switch to pf32bit normally keeps the pixels in place, but it fires Changed. The row
  // address is taken afterwards, since a conversion could replace the image. The pointer holds
  // until the pixels are next replaced.
  if (FPixelFormat == pfDevice) SetHandleType(bmDIB);
  return FImage->Row(Row);
}

std::vector<TColor> TBitmap::ColorTable() const {
  std::vector<TColor> out;
  if (!FImage) return out;
  for (const RGBQUAD& q : TableOf(*FImage)) out.push_back(static_cast<TColor>(RGB(q.rgbRed, q.rgbGreen, q.rgbBlue)));
  return out;
}

void TBitmap::SetColorTable(const std::vector<TColor>& Colors) {
  if (!FImage || FImage->BitCount > 8) return;
  auto obj = vantrel::win::BitmapOf(FImage->Handle);
  if (!obj) return;
  // A reference to the live table: entries change in place while the pixel indices stay, so the
  // picture is recoloured without being redrawn.
  auto& table = obj->ColorTable();
  const size_t n = std::min(Colors.size(), size_t{1} << FImage->BitCount);
  // The table can grow but does not shrink. Giving 2 colours to a 16-entry table replaces the
  // first two and keeps the other 14.
  table.resize(std::max(table.size(), n));
  for (size_t i = 0; i < n; ++i) {
    // Resolves system colours such as clBtnFace to plain RGB at this moment; a later change of the
    // system colour is not followed.
    const COLORREF c = static_cast<COLORREF>(ColorToRGB(Colors[i]));
    table[i] = Quad(GetRValue(c), GetGValue(c), GetBValue(c));
  }
  Changed(this);
}

TColor TBitmap::TransparentColor() {
  if (FTransparentMode == tmFixed) return FTransparentColor;
  if (!FImage) return clDefault;
  // Row FHeight - 1 is the visual bottom row in either memory order. The pixel is read afresh on
  // each call, so in tmAuto the colour follows whatever has been drawn there.
  const uint32_t p = PixelAccess(*FImage).Get(0, FHeight - 1);
  return static_cast<TColor>(RGB(static_cast<BYTE>(p >> 16), static_cast<BYTE>(p >> 8), static_cast<BYTE>(p)));
}

void TBitmap::SetTransparentColor(TColor Value) {
  // Colour and mode change together: clDefault stands for tmAuto, any other colour for tmFixed.
  // Both must already match for the call to be a no-op.
  if (Value == FTransparentColor && FTransparentMode == (Value == clDefault ? tmAuto : tmFixed)) return;
  FTransparentColor = Value;
  FTransparentMode = Value == clDefault ? tmAuto : tmFixed;
  Changed(this);
}

void TBitmap::SetTransparentMode(TTransparentMode Value) {
  if (Value == FTransparentMode) return;
  if (Value == tmAuto) {
    SetTransparentColor(clDefault);
  } else {
    // Freezes the current automatic colour, so later drawing over the corner pixel does not alter
    // it.
    SetTransparentColor(TransparentColor());
  }
}

void TBitmap::Assign(TPersistent* Source) {
  if (!Source) {
    ReplaceImage(nullptr);
    FWidth = FHeight = 0;
    Changed(this);
    return;
  }
  auto* src = dynamic_cast<TBitmap*>(Source);
  if (!src) {
    TGraphic::Assign(Source);
    return;
  }
  if (src == this) return;
  std::unique_ptr<BitmapImage> image;
  if (src->FImage) {
    const BitmapImage& s = *src->FImage;
    // Makes a deep copy with the source's depth and table, so the two bitmaps share no pixels. The
    // copy is bottom-up even if the source adopted a top-down handle.
    image = CreateDib(s.Width, s.Height, s.BitCount, s.Rgb565, TableOf(s));
    CopyPixels(s, *image);
  }
  ReplaceImage(std::move(image));
  FWidth = src->FWidth;
  FHeight = src->FHeight;
  FPixelFormat = src->FPixelFormat;
  // The real layout of the pixels wins over the recorded format, except for pfDevice, which the
  // layout cannot express.
  if (FImage && FPixelFormat != pfDevice && FormatOfBits(FImage->BitCount, FImage->Rgb565) != FPixelFormat)
    FPixelFormat = FormatOfBits(FImage->BitCount, FImage->Rgb565);
  FTransparentColor = src->FTransparentColor;
  FTransparentMode = src->FTransparentMode;
  TGraphic::SetTransparent(src->Transparent());
  Changed(this);
}

void TBitmap::LoadFromStream(TStream* Stream) {
  const Int64 Left = Stream->Size() - Stream->Position();
  if (Left <= 0) {
    Assign(nullptr);
    return;
  }
  // The headers and the colour table come in one read ahead; the pixels go from the
  // stream straight into the new bits. What was read ahead and not used goes back.
  std::vector<uint8_t> Ahead(static_cast<size_t>(std::min<Int64>(Left, 2048)));
  // A stream may deliver less than asked; the buffer shrinks to what arrived so that stale bytes
  // are not parsed.
  Ahead.resize(static_cast<size_t>(std::max(0, Stream->Read(Ahead.data(), static_cast<Integer>(Ahead.size())))));
  size_t At = 0;
  ReadBmpImage(
      [&](void* Buffer, size_t Count) {
        // Serves each request from the read-ahead first and takes the remainder from the stream,
        // so one request may span both.
        const size_t FromAhead = std::min(Count, Ahead.size() - At);
        std::memcpy(Buffer, Ahead.data() + At, FromAhead);
        At += FromAhead;
        if (Count > FromAhead)
          Stream->ReadBuffer(static_cast<uint8_t*>(Buffer) + FromAhead, static_cast<Integer>(Count - FromAhead));
      },
      static_cast<uint64_t>(Left));
  // Leaves the stream just after the image. A 58-byte BMP with 100 bytes left is read ahead whole,
  // At ends at 58, and the position moves back by 42.
  if (At < Ahead.size()) Stream->Seek(-static_cast<Int64>(Ahead.size() - At), soCurrent);
}

void TBitmap::LoadFromResourceName(HINSTANCE Instance, const String& ResName) {
  HRSRC res = FindResource(Instance, ResName.c_str(), RT_BITMAP);
  if (!res) throw EResNotFound(Format("Resource %s not found", {ResName}));
  HGLOBAL data = LoadResource(Instance, res);
  const auto* packed = static_cast<const uint8_t*>(LockResource(data));
  const DWORD size = SizeofResource(Instance, res);
  // The minimum of 16 bytes lets the 12-byte core header be read by direct indexing below.
  if (!packed || size < 16) throw EInvalidGraphic(kInvalidBitmap);
  // A packed DIB with a file header in front is a BMP file image.
  const auto le32 = [&](size_t At) -> uint32_t {
    // Fields beyond the resource read as 0, so a short header cannot cause a read past its end.
    if (At + 4 > size) return 0;
    return packed[At] | (packed[At + 1] << 8) | (packed[At + 2] << 16) | (static_cast<uint32_t>(packed[At + 3]) << 24);
  };
  const uint32_t headerSize = le32(0);
  const bool core = headerSize == 12;
  const uint32_t bitCount = core ? (packed[10] | (packed[11] << 8)) : (le32(14) & 0xFFFF);
  const uint32_t compression = core ? BI_RGB : le32(16);
  const uint32_t clrUsed = core ? 0 : le32(32);
  const uint32_t colors = clrUsed ? clrUsed : (bitCount <= 8 ? 1u << bitCount : 0);
  // The three masks follow a 40-byte header as separate data; larger headers contain them, so they
  // are not counted twice.
  const uint32_t masks = compression == BI_BITFIELDS && headerSize == 40 ? 12 : 0;
  // Offset from the file's start to the pixels. An 8 bpp image with a 40-byte header and no colour
  // count gives 14 + 40 + 0 + 256 * 4 = 1078. Core headers use 3-byte colours.
  const uint32_t offBits = 14 + headerSize + masks + colors * (core ? 3 : 4);
  std::vector<uint8_t> file(14 + static_cast<size_t>(size));
  file[0] = 'B';
  file[1] = 'M';
  // File size, reserved zero and pixel offset, written below as little-endian values at bytes 2, 6
  // and 10.
  const uint32_t fields[3] = {static_cast<uint32_t>(file.size()), 0, offBits};
  for (int i = 0; i < 3; ++i)
    for (int b = 0; b < 4; ++b) file[2 + i * 4 + b] = static_cast<uint8_t>(fields[i] >> (8 * b));
  std::memcpy(file.data() + 14, packed, size);
  size_t at = 0;
  ReadBmpImage([&](void* Buffer, size_t Count) {
    if (at + Count > file.size()) throw EReadError("Stream read error");
    std::memcpy(Buffer, file.data() + at, Count);
    at += Count;
  }, file.size());
}

void TBitmap::ReadBmpImage(const std::function<void(void*, size_t)>& Read, uint64_t Available) {
  // The rows are read straight into the new section's bits.
  std::unique_ptr<BitmapImage> image;
  const auto Target = [&image](const vantrel::ui::DibImage& Dib) {
    std::vector<RGBQUAD> table;
    for (const auto& c : Dib.Colors) table.push_back(RGBQUAD{c.Blue, c.Green, c.Red, 0});
    // ReadBmp asks for its destination through this callback, which allocates a section of the
    // described shape. Clearing is skipped because the pixels are read into it next.
    image = CreateDib(Dib.Width, Dib.Height, Dib.BitCount, Dib.Rgb565, table, false);
    return image->Bits;
  };
  vantrel::ui::DibImage dib;
  try {
    dib = vantrel::ui::ReadBmp(Read, Available, Target);
  } catch (const EReadError&) {
    // Input that ends too early is reported as a bad picture rather than a stream fault. The
    // members are not yet touched, so the previous image remains.
    throw EInvalidGraphic(kInvalidBitmap);
  }
  // The format comes from the file and replaces the one set before, so a default bitmap turns from
  // pfDevice into a DIB on loading.
  FPixelFormat = FormatOfBits(dib.BitCount, dib.Rgb565);
  FWidth = dib.Width;
  FHeight = dib.Height;
  ReplaceImage(std::move(image));
  Changed(this);
}

void TBitmap::SaveToStream(TStream* Stream) {
  // An empty bitmap writes no bytes at all; LoadFromStream matches this by clearing the bitmap
  // when nothing is left to read.
  if (!FImage) return;
  const BitmapImage& s = *FImage;
  vantrel::ui::DibImage dib;
  dib.Width = s.Width;
  dib.Height = s.Height;
  dib.BitCount = s.BitCount;
  dib.Rgb565 = s.Rgb565;
  for (const RGBQUAD& q : TableOf(s)) dib.Colors.push_back({q.rgbBlue, q.rgbGreen, q.rgbRed, 0});
  dib.Bits.resize(s.Stride() * s.Height);
  // Copies by visual row rather than as one block, so an adopted top-down image is read in the
  // right order too.
  for (int y = 0; y < s.Height; ++y) std::memcpy(dib.Row(y), s.Row(y), s.Stride());
  const auto bytes = vantrel::ui::WriteBmp(dib);
  Stream->WriteBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
}

void TBitmap::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (!FImage) return;
  // Goes through the bitmap's own canvas, which creates the memory DC and selects the pixels on
  // first use.
  HDC src = Canvas()->Handle();
  HDC dst = ACanvas->Handle();
  const int w = Rect.Right - Rect.Left, h = Rect.Bottom - Rect.Top;
  if (Transparent()) {
    // Source pixels of the transparent colour are skipped. This branch also handles stretching,
    // and the target's CopyMode plays no part in it.
    TransparentBlt(dst, Rect.Left, Rect.Top, w, h, src, 0, 0, FWidth, FHeight,
                   static_cast<UINT>(ColorToRGB(TransparentColor())) & 0xFFFFFF);
  } else if (w == FWidth && h == FHeight) {
    BitBlt(dst, Rect.Left, Rect.Top, w, h, src, 0, 0, static_cast<DWORD>(ACanvas->CopyMode()));
  } else {
    // COLORONCOLOR drops surplus rows and columns instead of combining them, so no mixed colours
    // appear. The target's own mode is restored, as the DC belongs to someone else.
    const int oldMode = SetStretchBltMode(dst, COLORONCOLOR);
    StretchBlt(dst, Rect.Left, Rect.Top, w, h, src, 0, 0, FWidth, FHeight, static_cast<DWORD>(ACanvas->CopyMode()));
    SetStretchBltMode(dst, oldMode);
  }
}

void TBitmap::Changed(TObject* Sender) { TGraphic::Changed(Sender); }

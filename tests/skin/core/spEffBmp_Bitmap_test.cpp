/*
 * Exercises TspBitmap as a pixel store: sizing, bounds, its own stream format, PCX decoding,
 * colour key and alpha checks, assignment and resource loading. The stream and PCX tests build the
 * input byte by byte in a vector, put it in a memory stream through Load and let the bitmap read
 * it, so each expected pixel can be worked out from the bytes above it. Fill gives pixels values
 * that name their position, which makes a moved, flipped or overwritten pixel visible. Tests share
 * no objects; each one builds its own bitmaps and streams.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/rtl/Streams.h"
#include "platform/ui/Graphics.h"
#include "platform/win/Resources.h"
#include "skin/core/bitmaps/spEffBmp.h"

namespace {

// Column and row show up as the last two hex digits: (3, 2) becomes Base + 0x23. Values stay
// distinct only while the width is at most 16, since column 16 of one row would equal column 0 of
// the next.
void Fill(TspBitmap& B, TspColor Base) {
  for (Integer y = 0; y < B.Height(); ++y)
    for (Integer x = 0; x < B.Width(); ++x) B.SetPixelValue(x, y, Base + y * 16 + x);
}

// The four bytes go out in the machine's own order, which is what a reader that copies them
// straight into an integer expects.
void PutInt(std::vector<Byte>& Out, int32_t V) {
  Byte b[4];
  std::memcpy(b, &V, 4);
  Out.insert(Out.end(), b, b + 4);
}

void Load(TMemoryStream& S, const std::vector<Byte>& Bytes) {
  S.Clear();
  S.Write(Bytes.data(), static_cast<Integer>(Bytes.size()));
  // Writing leaves the position behind the last byte, so without this step the following load
  // would start at the end and find nothing.
  S.SetPosition(0);
}

// An ASCII name, then width, height and the given pixels.
std::vector<Byte> SkinStream(const char* Name, int32_t W, int32_t H,
                             const std::vector<TspColor>& Pixels) {
  std::vector<Byte> out;
  // The count is in characters, not bytes; the loop below then writes two bytes for each one.
  PutInt(out, static_cast<int32_t>(std::strlen(Name)));
  for (const char* p = Name; *p; ++p) {
    out.push_back(static_cast<Byte>(*p));
    // A zero high byte after the character makes one little-endian UTF-16 unit. This holds only
    // for ASCII, so names with other characters need a different route.
    out.push_back(0);
  }
  PutInt(out, W);
  PutInt(out, H);
  // The number of pixels is not checked against W and H. Tests use that to build streams that hold
  // too few pixels, or pixels that must stay unread.
  for (TspColor c : Pixels) PutInt(out, static_cast<int32_t>(c));
  return out;
}

}  // namespace

TEST(TspBitmap, SetSizeTakesAbsoluteValuesAndKeepsPixelsUnlessTheSizeReallyChanges) {
  TspBitmap b;
  EXPECT_TRUE(b.Empty());
  // One zero side is enough to keep a new bitmap without pixels.
  b.SetSize(0, 5);
  EXPECT_TRUE(b.Empty());
  b.SetSize(-10, 5);
  ASSERT_FALSE(b.Empty());
  EXPECT_EQ(b.Width(), 10);
  EXPECT_EQ(b.Height(), 5);
  // (9, 4) is the last pixel of a 10 x 5 bitmap; fresh pixels start as zero.
  EXPECT_EQ(b.GetPixelValue(9, 4), 0u);
  EXPECT_EQ(FindBitmapByDC(b.DC()), &b);

  Fill(b, 0xFF000000);
  // None of these three calls may touch the pixels: two have a zero side, and 10 x -5 equals the
  // present size once the sign is dropped. Pixel (3, 2) must therefore still hold 0xFF000000 + 2 *
  // 16 + 3.
  b.SetSize(0, 5);
  b.SetSize(10, 0);
  b.SetSize(10, -5);
  EXPECT_EQ(b.Width(), 10);
  EXPECT_EQ(b.GetPixelValue(3, 2), 0xFF000023u);

  // A real change of size gives up the old device context, so its handle is kept here to show that
  // the lookup no longer finds the bitmap under it.
  HDC oldDC = b.DC();
  b.SetSize(4, 3);
  EXPECT_EQ(b.Width(), 4);
  EXPECT_EQ(b.Height(), 3);
  for (Integer y = 0; y < 3; ++y)
    for (Integer x = 0; x < 4; ++x) EXPECT_EQ(b.GetPixelValue(x, y), 0u);
  EXPECT_EQ(FindBitmapByDC(oldDC), nullptr);
  EXPECT_EQ(FindBitmapByDC(b.DC()), &b);
  // Rows are top-down with a stride of exactly Width pixels.
  b.SetPixelValue(1, 2, 0x12345678);
  // With a width of 4, pixel (1, 2) is element 9 of the bits; padding at the end of a row would
  // shift it.
  EXPECT_EQ(b.Bits()[2 * 4 + 1], 0x12345678u);
  EXPECT_EQ(b.GetScanLinePtr(2) + 1, b.GetPixelPtr(1, 2));
}

TEST(TspBitmap, DestroyedBitmapLeavesTheLiveList) {
  // Declared outside the block so that the handle value outlives the bitmap. It serves only as a
  // key for the lookup; nothing is drawn with it.
  HDC dc;
  {
    TspBitmap b;
    b.SetSize(2, 2);
    dc = b.DC();
    EXPECT_EQ(FindBitmapByDC(dc), &b);
  }
  EXPECT_EQ(FindBitmapByDC(dc), nullptr);
}

TEST(TspBitmap, PixelAccessOutsideTheBitmapReadsZeroAndWritesNothing) {
  TspBitmap b;
  EXPECT_EQ(b.GetPixelValue(0, 0), 0u);
  b.SetPixelValue(0, 0, 1);  // no bits: nothing
  b.SetSize(3, 2);
  b.Clear(0xAABBCCDD);
  // Each point lies one step beyond one edge: right, bottom, left, top. The coordinates have to be
  // tested one by one, because (3, 0) would give index 3 in a 3 pixel wide bitmap, which is the
  // valid pixel (0, 1).
  for (auto [x, y] : {std::pair{3, 0}, {0, 2}, {-1, 0}, {0, -1}}) {
    SCOPED_TRACE(testing::Message() << x << "," << y);
    EXPECT_EQ(b.GetPixelValue(x, y), 0u);
    b.SetPixelValue(x, y, 0x11111111);
  }
  // Going through all 3 * 2 pixels shows that no outside write landed in a neighbouring row.
  for (Integer i = 0; i < 6; ++i) EXPECT_EQ(b.Bits()[i], 0xAABBCCDDu);
}

TEST(TspBitmap, StreamFormatIsNameInUtf16ThenSizeThenTopDownPixels) {
  TspBitmap b;
  b.SetSize(2, 2);
  b.SetName("Frame");
  Fill(b, 0x80000000);
  TMemoryStream s;
  b.SaveToStream(s);
  // 38 bytes: the 4-byte count, 5 characters of 2 bytes, two 4-byte sizes and 4 pixels of 4 bytes.
  EXPECT_EQ(s.Size(), 4 + 10 + 8 + 16);  // a 5-character name takes 14 bytes
  EXPECT_EQ(
      std::vector<Byte>(static_cast<Byte*>(s.Memory()), static_cast<Byte*>(s.Memory()) + s.Size()),
      SkinStream("Frame", 2, 2, {0x80000000, 0x80000001, 0x80000010, 0x80000011}));

  // A name beyond the BMP takes surrogate pairs: "Üï😀" is 4 code units.
  TspBitmap u;
  u.SetSize(1, 1);
  // Eight UTF-8 bytes: two characters of 2 bytes, each one UTF-16 unit, and one of 4 bytes that
  // needs a pair. The stored count must be that of the units, neither the 3 characters nor the 8
  // bytes.
  u.SetName("\xC3\x9C\xC3\xAF\xF0\x9F\x98\x80");
  TMemoryStream us;
  u.SaveToStream(us);
  int32_t units = 0;
  std::memcpy(&units, us.Memory(), 4);
  EXPECT_EQ(units, 4);
  // Saving left the position at the end, and the memcpy above does not move it.
  us.SetPosition(0);
  TspBitmap back;
  back.LoadFromStream(us);
  EXPECT_EQ(back.Name(), u.Name());
  // Loading consumes the record to its last byte, so whatever follows it in a longer stream would
  // be read from the right place.
  EXPECT_EQ(us.Position(), us.Size());
}

TEST(TspBitmap, LoadFromStreamReadsPixelsAndFlipsANegativeHeight) {
  TMemoryStream s;
  // Stored rows are {1, 2}, {3, 4}, {5, 6}. The negative height turns them over, so row 0 ends up
  // as {5, 6} and row 2 as {1, 2}, while the height itself becomes 3.
  Load(s, SkinStream("Ab", 2, -3, {1, 2, 3, 4, 5, 6}));
  TspBitmap b;
  b.SetAlphaBlend(true);
  b.LoadFromStream(s);
  EXPECT_EQ(b.Name(), "Ab");
  ASSERT_EQ(b.Width(), 2);
  ASSERT_EQ(b.Height(), 3);
  EXPECT_EQ(b.GetPixelValue(0, 0), 5u);
  EXPECT_EQ(b.GetPixelValue(1, 0), 6u);
  EXPECT_EQ(b.GetPixelValue(0, 2), 1u);
  EXPECT_TRUE(b.AlphaBlend());  // flags are not stored

  TMemoryStream up;
  // The same pixels with a positive height keep their order, and the empty name must replace the
  // "Ab" of the first load.
  Load(up, SkinStream("", 2, 3, {1, 2, 3, 4, 5, 6}));
  b.LoadFromStream(up);
  EXPECT_EQ(b.Name(), "");
  EXPECT_EQ(b.GetPixelValue(0, 0), 1u);
  EXPECT_EQ(b.GetPixelValue(1, 2), 6u);
}

TEST(TspBitmap, StreamWithAZeroSizeReadsNoPixelsAndFlipsNothing) {
  TspBitmap b;
  b.SetSize(2, 2);
  Fill(b, 0xFF000000);
  // The bitmap already has pixels, so wrong handling would show. With 0 x -2, a flip done on the
  // sign alone would swap the two rows and bring 0xFF000010 to (0, 0).
  for (auto [w, h] : {std::pair{0, -2}, {2, 0}, {0, 0}}) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    TMemoryStream s;
    Load(s, SkinStream("x", w, h, {7, 7, 7, 7}));
    b.LoadFromStream(s);
    // Count, one UTF-16 character and the two sizes make 14 bytes; the 16 pixel bytes behind them
    // are not consumed.
    EXPECT_EQ(s.Position(), 4 + 2 + 8);  // pixel bytes left unread
    EXPECT_EQ(b.Width(), 2);
    EXPECT_EQ(b.GetPixelValue(0, 0), 0xFF000000u);  // neither read nor flipped
    EXPECT_EQ(b.GetPixelValue(1, 1), 0xFF000011u);
  }
  TspBitmap empty;
  TMemoryStream s;
  // Without an earlier size there is nothing to keep: the bitmap stays empty, yet the name is
  // still taken over.
  Load(s, SkinStream("x", 0, -3, {}));
  empty.LoadFromStream(s);
  EXPECT_TRUE(empty.Empty());
  EXPECT_EQ(empty.Name(), "x");
}

TEST(TspBitmap, ShortStreamLeavesTheRemainingPixelsAsTheyWere) {
  TspBitmap b;
  b.SetSize(2, 2);
  Fill(b, 0xFF000000);
  // The header announces four pixels but only two follow. Since the bitmap is 2 x 2 already, its
  // pixels survive the sizing step: row 0 becomes 9, 9 and row 1 keeps the values from Fill.
  std::vector<Byte> bytes = SkinStream("", 2, 2, {9, 9});
  TMemoryStream s;
  Load(s, bytes);
  b.LoadFromStream(s);
  EXPECT_EQ(b.GetPixelValue(1, 0), 9u);
  EXPECT_EQ(b.GetPixelValue(0, 1), 0xFF000010u);
}

TEST(TspBitmap, DamagedNameCountRaisesAReadError) {
  // A negative count, and one that asks for 2000 bytes of name when only the 4 bytes of the next
  // integer are left.
  for (int32_t n : {-1, 1000}) {
    SCOPED_TRACE(n);
    std::vector<Byte> bytes;
    PutInt(bytes, n);
    PutInt(bytes, 1);
    TMemoryStream s;
    Load(s, bytes);
    TspBitmap b;
    EXPECT_THROW(b.LoadFromStream(s), EReadError);
  }
}

namespace {

// Builds a header for 8-bit pixels in a single plane. XMax and YMax are the last column and row,
// not sizes, so a picture 4 pixels wide passes 3. LineBytes is the length of a decoded line and
// may exceed the width by padding.
std::vector<Byte> PcxHeader(Byte Version, Byte Encoding, Word XMax, Word YMax, Word LineBytes) {
  // The bytes left at zero include the minimum corner, so the width is simply XMax + 1 and the
  // height YMax + 1.
  std::vector<Byte> h(128, 0);
  h[0] = 10;
  h[1] = Version;
  h[2] = Encoding;
  h[3] = 8;
  // 16-bit fields are stored low byte first.
  h[8] = static_cast<Byte>(XMax);
  h[9] = static_cast<Byte>(XMax >> 8);
  h[10] = static_cast<Byte>(YMax);
  h[11] = static_cast<Byte>(YMax >> 8);
  h[65] = 1;
  h[66] = static_cast<Byte>(LineBytes);
  h[67] = static_cast<Byte>(LineBytes >> 8);
  return h;
}

}  // namespace

TEST(TspBitmap, PcxVersion3UsesTheEgaPaletteAndEmptyRunsAddNothing) {
  std::vector<Byte> pcx = PcxHeader(3, 1, 3, 1, 4);
  // Row 0: two of 5, a run of 0 ($C0), 14, 1. Row 1: four of 15.
  const Byte data[] = {0xC2, 5, 0xC0, 7, 14, 1, 0xC4, 15};
  pcx.insert(pcx.end(), std::begin(data), std::end(data));
  // A 256-colour palette at the end must be ignored for version 3.
  pcx.push_back(12);
  // 256 entries of 3 bytes. If they were used, the pixels would turn into the grey 0xFF424242.
  pcx.insert(pcx.end(), 768, 0x42);
  TMemoryStream s;
  Load(s, pcx);
  TspBitmap b;
  b.LoadFromPcxStream(s);
  ASSERT_EQ(b.Width(), 4);
  ASSERT_EQ(b.Height(), 2);
  // Row 0 decodes to the indices 5, 5, 14, 1. The 7 after the empty run belongs to that run and
  // must vanish with it; taken as a pixel it would push 14 and 1 to the right.
  const TspColor expected[2][4] = {{0xFFAA00AA, 0xFFAA00AA, 0xFFFFFF55, 0xFF0000AA},
                                   {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}};
  for (Integer y = 0; y < 2; ++y)
    for (Integer x = 0; x < 4; ++x)
      EXPECT_EQ(b.GetPixelValue(x, y), expected[y][x]) << x << "," << y;
}

TEST(TspBitmap, PcxWithA256ColourPaletteAtTheEnd) {
  // 3 x 2, lines of 4 bytes (one padding byte), run-length encoded.
  std::vector<Byte> pcx = PcxHeader(5, 1, 2, 1, 4);
  const Byte data[] = {1, 2, 0, 9, 0xC2, 2, 0xC1, 0xC5, 7};
  pcx.insert(pcx.end(), std::begin(data), std::end(data));
  // Indices without an entry of their own stay black, so a padding byte (9 or 7) shown by mistake
  // would appear as 0xFF000000.
  std::vector<Byte> palette(768, 0);
  palette[0] = 0x10, palette[1] = 0x20, palette[2] = 0x30;  // index 0
  palette[3] = 0xFF;                                        // index 1: red
  palette[7] = 0xFF;                                        // index 2: green
  palette[3 * 0xC5 + 2] = 0xFF;                             // index $C5: blue
  // This byte marks the palette, which takes up the last 768 bytes of the file.
  pcx.push_back(12);
  pcx.insert(pcx.end(), palette.begin(), palette.end());
  TMemoryStream s;
  Load(s, pcx);
  TspBitmap b;
  b.LoadFromPcxStream(s);
  ASSERT_EQ(b.Width(), 3);
  ASSERT_EQ(b.Height(), 2);
  // Indices 1, 2, 0 above 2, 2, $C5, looked up in the palette; alpha comes out as 255 throughout.
  const TspColor expected[2][3] = {{0xFFFF0000, 0xFF00FF00, 0xFF102030},
                                   {0xFF00FF00, 0xFF00FF00, 0xFF0000FF}};
  for (Integer y = 0; y < 2; ++y)
    for (Integer x = 0; x < 3; ++x)
      EXPECT_EQ(b.GetPixelValue(x, y), expected[y][x]) << x << "," << y;
}

TEST(TspBitmap, PcxDataThatEndsEarlyLeavesTheRestAtIndexZero) {
  // The data bytes are all below $C0, so they mean the same raw and run-length encoded, and both
  // passes can share the expected pixels.
  for (Byte encoding : {0, 1}) {
    SCOPED_TRACE(encoding);
    std::vector<Byte> pcx = PcxHeader(3, encoding, 2, 1, 4);
    const Byte data[] = {1, 2, 3, 0, 4};  // 5 of 8 bytes
    pcx.insert(pcx.end(), std::begin(data), std::end(data));
    // The count asks for three pixels but no value byte follows, so the run must add nothing and
    // reading must stop there.
    if (encoding == 1) pcx.push_back(0xC3);  // a run cut off by the end of the data
    TMemoryStream s;
    Load(s, pcx);
    TspBitmap b;
    b.LoadFromPcxStream(s);
    ASSERT_EQ(b.Width(), 3);
    EXPECT_EQ(b.GetPixelValue(2, 0), 0xFF00AAAAu);  // EGA 3
    EXPECT_EQ(b.GetPixelValue(0, 1), 0xFFAA0000u);  // EGA 4
    EXPECT_EQ(b.GetPixelValue(1, 1), 0xFF000000u);
    EXPECT_EQ(b.GetPixelValue(2, 1), 0xFF000000u);
  }
}

TEST(TspBitmap, PcxWithAWrongSignatureLoadsNothing) {
  std::vector<Byte> pcx = PcxHeader(3, 1, 3, 1, 4);
  // A foreign signature is no error: loading returns quietly and the bitmap stays as it was.
  pcx[0] = 11;
  TMemoryStream s;
  Load(s, pcx);
  TspBitmap b;
  EXPECT_NO_THROW(b.LoadFromPcxStream(s));
  EXPECT_TRUE(b.Empty());

  TMemoryStream shortHeader;
  // 20 bytes cannot fill the 128-byte header. The first byte is the right signature, 10, so the
  // error comes from the length alone.
  Load(shortHeader, std::vector<Byte>(20, 10));
  EXPECT_THROW(b.LoadFromPcxStream(shortHeader), EReadError);
}

TEST(TspBitmap, CheckingTransparentTakesColoursWithinFiveOfTheKey) {
  TspBitmap b;
  b.SetSize(3, 1);
  b.SetPixelValue(0, 0, 0xFF15252B);  // red 21, green 37, blue 43: each 5 away
  b.SetPixelValue(1, 0, 0xFF162030);  // red 22: 6 away
  b.SetPixelValue(2, 0, 0x80102030);  // exact
  // The key is red 16, green 32, blue 48, and each channel is compared by itself. Alpha plays no
  // part: the key has 0 while the matching pixels have 0xFF and 0x80. Matches are rewritten to the
  // common key value, and the flag reports whether there were any.
  b.CheckingTransparent(0x00102030);
  EXPECT_TRUE(b.Transparent());
  EXPECT_EQ(b.GetPixelValue(0, 0), spTransparentKey);
  EXPECT_EQ(b.GetPixelValue(1, 0), 0xFF162030u);
  EXPECT_EQ(b.GetPixelValue(2, 0), spTransparentKey);
  // No pixel is near white, so this second call also has to take back the flag that the first one
  // set.
  b.CheckingTransparent(Rect(5, 5, 6, 6), 0x00FFFFFF);  // the rectangle has no effect
  EXPECT_FALSE(b.Transparent());
}

TEST(TspBitmap, CheckingAlphaBlendLooksForAnAlphaOtherThan0And255) {
  TspBitmap b;
  b.CheckingAlphaBlend();
  EXPECT_FALSE(b.AlphaBlend());
  b.SetSize(2, 2);
  b.Clear(0xFF102030);
  b.SetPixelValue(1, 1, 0x00102030);
  // Set beforehand so that the check has something to clear: alphas of only 0 and 255 do not call
  // for blending.
  b.SetAlphaBlend(true);
  b.CheckingAlphaBlend();
  EXPECT_FALSE(b.AlphaBlend());
  b.SetPixelValue(0, 1, 0xFE102030);
  // The one pixel with alpha 0xFE is at (0, 1), outside this rectangle, and is still found; the
  // rectangle does not limit the search.
  b.CheckingAlphaBlend(Rect(0, 0, 1, 1));
  EXPECT_TRUE(b.AlphaBlend());
}

TEST(TspBitmap, AlphaWritesAndPremultipliedCheck) {
  TspBitmap b;
  b.SetSize(5, 4);
  b.Clear(0xFF112233);
  // The rectangle is clipped to the bitmap, and its right and bottom edges are exclusive, which
  // leaves columns 0 to 2 and rows 0 to 1.
  b.SetAlpha(0, Rect(-5, -5, 3, 2));
  for (Integer y = 0; y < 4; ++y)
    for (Integer x = 0; x < 5; ++x)
      EXPECT_EQ(b.GetPixelValue(x, y) >> 24, (x <= 2 && y <= 1) ? 0u : 255u) << x << "," << y;
  b.SetAlpha(7, Rect(2, 2, 2, 9));  // zero width
  // Clipped, this covers just the corner pixel (4, 3). Only the alpha byte changes; the colour
  // 0x112233 stays.
  b.SetAlpha(7, Rect(4, 3, 9, 9));
  EXPECT_EQ(b.GetPixelValue(4, 3), 0x07112233u);
  EXPECT_EQ(b.GetPixelValue(3, 3), 0xFF112233u);
  b.SetAlpha(0x40);
  EXPECT_EQ(b.GetPixelValue(0, 0), 0x40112233u);

  // Red 0xFF exceeds the alpha 0x80, which a premultiplied pixel cannot have, and is lowered to
  // 0x80. Green and blue are below it and stay, as do the channels of 0x40112233.
  b.SetPixelValue(1, 1, 0x80FF4020);
  b.CheckRGBA();
  EXPECT_EQ(b.GetPixelValue(1, 1), 0x80804020u);
  EXPECT_EQ(b.GetPixelValue(0, 0), 0x40112233u);
}

TEST(TspBitmap, AssignFromAWorkingBitmapCopiesPixelsNameAndFlags) {
  TspBitmap src;
  src.SetSize(3, 2);
  Fill(src, 0x80000000);
  src.SetName("glow");
  src.SetAlphaBlend(true);
  src.SetTransparent(true);
  TspBitmap dst;
  dst.Assign(&src);
  ASSERT_EQ(dst.Width(), 3);
  EXPECT_EQ(dst.GetPixelValue(2, 1), 0x80000012u);
  EXPECT_EQ(dst.Name(), "glow");
  EXPECT_TRUE(dst.AlphaBlend());
  EXPECT_TRUE(dst.Transparent());

  // An empty source is never read: the pixels stay.
  TspBitmap empty;
  // The flags are still taken from the empty source, so AlphaBlend goes from true to false
  // although no pixel changes.
  dst.Assign(&empty);
  EXPECT_EQ(dst.GetPixelValue(2, 1), 0x80000012u);
  EXPECT_FALSE(dst.AlphaBlend());
}

TEST(TspBitmap, AssignFromPlatformBitmaps) {
  // A 32-bit DIB keeps its alpha and sets AlphaBlend from it.
  auto dib = CreateOwned<TBitmap>();
  dib->SetPixelFormat(pf32bit);
  dib->SetSize(2, 2);
  static_cast<TspColor*>(dib->ScanLine(0))[1] = 0x80102030;
  static_cast<TspColor*>(dib->ScanLine(1))[0] = 0xFF405060;
  TspBitmap b;
  b.Assign(dib.get());
  EXPECT_EQ(b.GetPixelValue(1, 0), 0x80102030u);
  EXPECT_EQ(b.GetPixelValue(0, 1), 0xFF405060u);
  EXPECT_TRUE(b.AlphaBlend());

  // Any other bitmap is blitted and made opaque.
  auto rgb = CreateOwned<TBitmap>();
  rgb->SetPixelFormat(pf24bit);
  rgb->SetSize(3, 1);
  // Canvas colours carry red in the lowest byte, so 0x00332211 is red 0x11, green 0x22, blue 0x33
  // and must arrive as 0xFF112233.
  rgb->Canvas()->SetPixels(2, 0, 0x00332211);
  TspBitmap c;
  c.Assign(rgb.get());
  ASSERT_EQ(c.Width(), 3);
  EXPECT_EQ(c.GetPixelValue(2, 0), 0xFF112233u);
  EXPECT_EQ(c.GetPixelValue(0, 0) >> 24, 255u);

  // Back into a platform bitmap: pf32bit of the same size, drawn by the flags.
  auto out = CreateOwned<TBitmap>();
  out->Assign(&c);
  EXPECT_EQ(out->PixelFormat(), pf32bit);
  EXPECT_EQ(out->Width(), 3);
  EXPECT_EQ(static_cast<TspColor*>(out->ScanLine(0))[2] & 0xFFFFFF, 0x112233u);

  auto font = CreateOwned<TFont>();
  // A font is neither kind of bitmap, so the assignment is refused with a conversion error.
  EXPECT_THROW(b.Assign(font.get()), EConvertError);
}

// A bitmap resource of the program comes in opaque, pixel for pixel as its packed DIB
// holds it; a name the program has no resource of changes nothing.
TEST(TspBitmap, LoadFromResourceTakesTheProgramsBitmapResource) {
  HRSRC Res = FindResourceW(nullptr, "SP_FLOPPY", RT_BITMAP);
  ASSERT_TRUE(Res);
  // The resource is read a second way, straight from its packed DIB, to get expected values that
  // do not depend on the loader.
  const auto* Packed = static_cast<const Byte*>(LockResource(LoadResource(nullptr, Res)));
  BITMAPINFOHEADER H;
  std::memcpy(&H, Packed, sizeof H);
  // The offsets below rely on this: 24-bit pixels need no colour table, so they begin right behind
  // the header.
  ASSERT_EQ(H.biBitCount, 24);
  ASSERT_GT(H.biHeight, 0);  // rows bottom-up
  // DIB rows are padded to a multiple of 4 bytes: 3 pixels take 9 bytes and a stride of 12.
  const Integer Stride = (H.biWidth * 3 + 3) / 4 * 4;

  TspBitmap B;
  B.LoadFromResource("unused.dll", "SP_FLOPPY");
  ASSERT_EQ(B.Width(), H.biWidth);
  ASSERT_EQ(B.Height(), H.biHeight);
  EXPECT_FALSE(B.AlphaBlend());
  for (Integer y = 0; y < B.Height(); ++y)
    for (Integer x = 0; x < B.Width(); ++x) {
      // The bottom row is stored first, so row y lies H.biHeight - 1 - y strides into the pixels.
      const Byte* P = Packed + H.biSize + static_cast<size_t>(H.biHeight - 1 - y) * Stride + 3 * x;
      // DIB bytes run blue, green, red; alpha is added as 255.
      const TspColor Want = 0xFF000000u | P[2] << 16 | P[1] << 8 | P[0];
      ASSERT_EQ(B.GetPixelValue(x, y), Want) << x << "," << y;
    }

  TspBitmap Kept;
  Kept.SetSize(2, 2);
  Kept.Clear(0x12345678);
  EXPECT_NO_THROW(Kept.LoadFromResource("", "NO_SUCH_PICTURE"));
  EXPECT_EQ(Kept.Width(), 2);
  EXPECT_EQ(Kept.GetPixelValue(1, 1), 0x12345678u);
}

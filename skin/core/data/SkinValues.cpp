// Text forms of skin values; see SkinValues.h.
#include "skin/core/data/SkinValues.h"

#include <algorithm>
#include <array>

#include "platform/rtl/NumConv.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Utf8.h"
#include "platform/ui/Jpeg.h"

namespace {

// In this and the following tables a word's position is the number of its enumerator, for reading
// and writing alike. A new enumerator needs its word at the same position.
constexpr std::array<const char*, 3> AlignmentWords = {"taleftjustify", "tarightjustify",
                                                       "tacenter"};
constexpr std::array<const char*, 3> StretchTypeWords = {"stfull", "sthorz", "stvert"};
// Follows the order of TMorphKind: "mkpush" is at 6, the number of mkPush.
constexpr std::array<const char*, 7> MorphKindWords = {
    "mkdefault",   "mkgradient",   "mkleftgradient", "mkrightgradient",
    "mkleftslide", "mkrightslide", "mkpush"};
constexpr std::array<const char*, 6> InActiveEffectWords = {
    "iebrightness", "iedarkness", "iegrayscale", "ienoise", "iesplitblur", "ieinvert"};

// Reads a keyword with the word of Absent as default; the index of the first exact match,
// Fallback when none matches.
template <class E, size_t N>
E ReadKeyword(TCustomIniFile* Ini, const String& Section, const String& Ident,
              const std::array<const char*, N>& Words, E Absent, E Fallback) {
  // The default is itself a word of the table, so an absent key runs through the same loop and
  // comes out as Absent. Just a present word that matches nothing reaches Fallback. The comparison
  // minds case: "taCenter" under an alignment key is not "tacenter" and gives taRightJustify.
  const String S = Ini->ReadString(Section, Ident, Words[static_cast<size_t>(Absent)]);
  for (size_t i = 0; i < N; ++i)
    if (S == Words[i]) return static_cast<E>(i);
  return Fallback;
}

template <class E, size_t N>
void WriteKeyword(TCustomIniFile* Ini, const String& Section, const String& Ident,
                  const std::array<const char*, N>& Words, E Value) {
  // A negative value becomes a huge size_t, so the one test i < N catches both ends of the range
  // and the first word is written instead of reading outside the table.
  const auto i = static_cast<size_t>(Value);
  Ini->WriteString(Section, Ident, i < N ? Words[i] : Words[0]);
}

// Splits S at "," into Fields, keeping only the digits, and converts each field.
template <size_t N>
std::array<Integer, N> ParseFields(std::string_view S) {
  // The digits are gathered first and converted afterwards. "12, 7x" for two fields gives "12" and
  // "7"; "1,2,3" drops the 3, as Field is then 2 and no longer below N.
  std::array<String, N> Text;
  size_t Field = 0;
  for (const char C : S) {
    if (C == ',') {
      ++Field;  // past the last field the rest is dropped
    } else if (C >= '0' && C <= '9' && Field < N) {
      Text[Field] += C;
    }
  }
  std::array<Integer, N> Values{};
  // A field left empty, as the second one of "12" or "12,", reaches StrToInt as an empty text and
  // raises. The error leaves before the caller has stored anything.
  for (size_t i = 0; i < N; ++i) Values[i] = StrToInt(Text[i]);
  return Values;
}

// Reads a list whose count key is CountKey and whose line i is under LineKey(i). A count
// larger than the section could hold (one key per line) would otherwise invent a run of
// empty lines as long as the number says, up to exhausting memory: then only the lines up
// to the last one present are read.
template <class KeyOf>
void ReadList(TCustomIniFile* Ini, const String& Section, const String& CountKey, KeyOf LineKey,
              TStrings* Strings) {
  // A count of zero or less, an absent one or one that is no number leaves Strings untouched.
  Integer Count = Ini->ReadInteger(Section, CountKey, 0);
  if (Count <= 0) return;
  TStringList Keys;
  Ini->ReadSection(Section, Keys);
  // With the keys "count", "0" and "1" and a count of 1000, 1000 exceeds 3, so the keys are
  // searched; the last line present is 1 and Count becomes 2. A count that passes this test is
  // bounded by the size of the section and is used as it stands.
  if (Count > Keys.Count()) {
    Integer Last = -1;
    for (Integer i = 0; i < Keys.Count(); ++i) {
      // Candidates are the keys that look like a line key; each is checked exactly.
      const String K = Keys.Get(i);
      // Takes the digits at the end of the key. For a key of digits alone the search gives npos,
      // and adding 1 wraps to 0, which keeps the whole key.
      const String Digits = K.substr(K.find_last_not_of("0123456789") + 1);
      Integer Index;
      // TryStrToInt turns away numbers too large for Integer. An index at or above Count lies
      // outside the list and must not lengthen it.
      if (Digits.empty() || !TryStrToInt(Digits, Index) || Index >= Count) continue;
      if (SameText(LineKey(Index), K)) Last = std::max(Last, Index);
    }
    // With no line key found Last is still -1, so Count becomes 0 and nothing is added.
    Count = Last + 1;
  }
  Strings->BeginUpdate();
  try {
    // A gap below Count is added as an empty line, which keeps the later lines at their own
    // indexes.
    for (Integer i = 0; i < Count; ++i)
      Strings->Add(Ini->ReadString(Section, LineKey(i), String()));
  } catch (...) {
    Strings->EndUpdate();
    throw;
  }
  Strings->EndUpdate();
}

// Line keys beyond the new count are not erased when a shorter list replaces a longer one; the
// count written here is what keeps ReadList from taking them in.
template <class KeyOf>
void WriteList(TCustomIniFile* Ini, const String& Section, const String& CountKey, KeyOf LineKey,
               const TStrings* Strings) {
  Ini->WriteInteger(Section, CountKey, Strings->Count());
  for (Integer i = 0; i < Strings->Count(); ++i)
    Ini->WriteString(Section, LineKey(i), Strings->Get(i));
}

}  // namespace

bool ReadIniBoolean(TCustomIniFile* Ini, const String& Section, const String& Ident) {
  return Ini->ReadInteger(Section, Ident, 0) == 1;
}

void WriteIniBoolean(TCustomIniFile* Ini, const String& Section, const String& Ident, bool Value) {
  Ini->WriteInteger(Section, Ident, Value ? 1 : 0);
}

// Both fields are converted before P is touched, so text that raises leaves the caller's point as
// it was. StrToRect works the same way.
void StrToPoint(std::string_view S, TPoint& P) {
  const auto V = ParseFields<2>(S);
  P.X = V[0];
  P.Y = V[1];
}

void StrToRect(std::string_view S, TRect& R) {
  const auto V = ParseFields<4>(S);
  R.Left = V[0];
  R.Top = V[1];
  R.Right = V[2];
  R.Bottom = V[3];
}

// The order left, top, right, bottom has to match StrToRect: a rectangle from (1, 2) to (30, 40)
// is "1,2,30,40".
String RectToStr(const TRect& R) {
  return IntToStr(R.Left) + "," + IntToStr(R.Top) + "," + IntToStr(R.Right) + "," +
         IntToStr(R.Bottom);
}

void ReadIniPoint(TCustomIniFile* Ini, const String& Section, const String& Ident, TPoint& P) {
  // The default is given as text because it passes through the same parser; an empty default would
  // raise for want of digits. A key that is present but empty does raise.
  StrToPoint(Ini->ReadString(Section, Ident, "0,0"), P);
}

void WriteIniPoint(TCustomIniFile* Ini, const String& Section, const String& Ident,
                   const TPoint& P) {
  Ini->WriteString(Section, Ident, IntToStr(P.X) + "," + IntToStr(P.Y));
}

void ReadIniRect(TCustomIniFile* Ini, const String& Section, const String& Ident, TRect& R) {
  StrToRect(Ini->ReadString(Section, Ident, "0,0,0,0"), R);
}

void WriteIniRect(TCustomIniFile* Ini, const String& Section, const String& Ident, const TRect& R) {
  Ini->WriteString(Section, Ident, RectToStr(R));
}

// Each word is searched for anywhere in the text, so order and separators do not matter and
// unknown words are ignored. Case does matter: "fsBold" sets nothing.
TFontStyles ReadIniFontStyles(TCustomIniFile* Ini, const String& Section, const String& Ident) {
  const String S = Ini->ReadString(Section, Ident, String());
  TFontStyles Styles;
  if (S.find("fsbold") != String::npos) Styles.Include(fsBold);
  if (S.find("fsitalic") != String::npos) Styles.Include(fsItalic);
  if (S.find("fsunderline") != String::npos) Styles.Include(fsUnderline);
  if (S.find("fsstrikeout") != String::npos) Styles.Include(fsStrikeOut);
  return Styles;
}

void WriteIniFontStyles(TCustomIniFile* Ini, const String& Section, const String& Ident,
                        TFontStyles Styles) {
  String S;
  auto Add = [&S](const char* Word) {
    // The comma goes in before each word but the first. An empty set writes an empty value, which
    // reads back as no styles.
    if (!S.empty()) S += ",";
    S += Word;
  };
  if (Styles.Contains(fsBold)) Add("fsbold");
  if (Styles.Contains(fsItalic)) Add("fsitalic");
  if (Styles.Contains(fsUnderline)) Add("fsunderline");
  if (Styles.Contains(fsStrikeOut)) Add("fsstrikeout");
  Ini->WriteString(Section, Ident, S);
}

// The last two arguments are the result for an absent key and the one for an unknown word, in that
// order; swapping them changes how existing skins read. The other keyword readers below pass
// theirs the same way.
TAlignment ReadIniAlignment(TCustomIniFile* Ini, const String& Section, const String& Ident) {
  return ReadKeyword(Ini, Section, Ident, AlignmentWords, taCenter, taRightJustify);
}

void WriteIniAlignment(TCustomIniFile* Ini, const String& Section, const String& Ident,
                       TAlignment Value) {
  WriteKeyword(Ini, Section, Ident, AlignmentWords, Value);
}

TspStretchType ReadIniStretchType(TCustomIniFile* Ini, const String& Section, const String& Ident) {
  return ReadKeyword(Ini, Section, Ident, StretchTypeWords, spstFull, spstHorz);
}

void WriteIniStretchType(TCustomIniFile* Ini, const String& Section, const String& Ident,
                         TspStretchType Value) {
  WriteKeyword(Ini, Section, Ident, StretchTypeWords, Value);
}

TMorphKind ReadIniMorphKind(TCustomIniFile* Ini, const String& Section, const String& Ident) {
  return ReadKeyword(Ini, Section, Ident, MorphKindWords, mkDefault, mkDefault);
}

void WriteIniMorphKind(TCustomIniFile* Ini, const String& Section, const String& Ident,
                       TMorphKind Value) {
  WriteKeyword(Ini, Section, Ident, MorphKindWords, Value);
}

TspInActiveEffect ReadIniInActiveEffect(TCustomIniFile* Ini, const String& Section,
                                        const String& Ident) {
  return ReadKeyword(Ini, Section, Ident, InActiveEffectWords, ieBrightness, ieGrayScale);
}

void WriteIniInActiveEffect(TCustomIniFile* Ini, const String& Section, const String& Ident,
                            TspInActiveEffect Value) {
  WriteKeyword(Ini, Section, Ident, InActiveEffectWords, Value);
}

// The line keys are bare numbers without Name, so two such lists in one section would share their
// lines even though their counts are separate. Use ReadIniLines where a section holds several
// lists.
void ReadIniStrings(TCustomIniFile* Ini, const String& Section, const String& Name,
                    TStrings* Strings) {
  ReadList(
      Ini, Section, Name + "count", [](Integer i) { return IntToStr(i); }, Strings);
}

void WriteIniStrings(TCustomIniFile* Ini, const String& Section, const String& Name,
                     const TStrings* Strings) {
  WriteList(
      Ini, Section, Name + "count", [](Integer i) { return IntToStr(i); }, Strings);
}

// Name is part of every key, so for the name "hint" the count is under "hintlinecount" and the
// first line under "hintline0". The lambda holds Name by reference, which is enough because
// ReadList calls it only before returning.
void ReadIniLines(TCustomIniFile* Ini, const String& Section, const String& Name,
                  TStrings* Strings) {
  ReadList(
      Ini, Section, Name + "linecount", [&Name](Integer i) { return Name + "line" + IntToStr(i); },
      Strings);
}

void WriteIniLines(TCustomIniFile* Ini, const String& Section, const String& Name,
                   const TStrings* Strings) {
  WriteList(
      Ini, Section, Name + "linecount", [&Name](Integer i) { return Name + "line" + IntToStr(i); },
      Strings);
}

bool IsJpegFileName(const String& FileName) {
  return FileName.find(".jpg") != String::npos || FileName.find(".jpeg") != String::npos;
}

namespace {

// Reads from the stream's current position, so the caller must have it at the start of the
// picture. The JPEG is decoded before the bitmap is resized, so a decoding error leaves the bitmap
// untouched.
void DrawJpegIntoBitmap(TBitmap* Bitmap, TStream* Stream) {
  TOwned<TJPEGImage> Jpeg = CreateOwned<TJPEGImage>();
  Jpeg->LoadFromStream(Stream);
  // The size has to be set before drawing, as whatever falls outside the bitmap would be clipped.
  Bitmap->SetSize(Jpeg->Width(), Jpeg->Height());
  Bitmap->Canvas()->Draw(0, 0, Jpeg.get());
}

}  // namespace

void LoadJpegToBitmap(TBitmap* Bitmap, const String& FileName) {
  TFileStream File(FileName, fmOpenRead | fmShareDenyWrite);
  DrawJpegIntoBitmap(Bitmap, &File);
}

void LoadSkinPictureFile(TBitmap* Bitmap, const String& FileName) {
  TFileStream File(FileName, fmOpenRead | fmShareDenyWrite);
  // An empty stream reads as an empty bitmap, and every element drawn from it would be
  // invisible: a picture file without a byte is a damaged skin.
  if (File.Size() == 0) throw EInvalidGraphic("The picture file is empty");
  // Read may return fewer bytes than asked for without raising. A file of one or two bytes leaves
  // zeros in the rest, matches no JPEG signature and goes to the BMP reader.
  Byte Signature[3] = {};
  File.Read(Signature, 3);
  // Both decoders read from the current position and would miss the first three bytes without
  // this.
  File.SetPosition(0);
  if (Signature[0] == 0xFF && Signature[1] == 0xD8 && Signature[2] == 0xFF)
    DrawJpegIntoBitmap(Bitmap, &File);
  else
    Bitmap->LoadFromStream(&File);
}

/*
 * Walks UTF-8 text one code point at a time and builds 1-based string routines, comparisons and
 * case mapping on that walk. SequenceLength decides what is well formed; Step turns its answer
 * into a distance, and Advance turns a code-point count into a byte offset, which the editing
 * routines hand to std::string. The ASCII helpers work on bytes instead, while the Ansi routines
 * decode both texts and compare mapped code points. The only shared state is a locale facet, made
 * on first use.
 */
#include "platform/rtl/Utf8.h"

#include <algorithm>
#include <cwctype>
#include <locale>

namespace {

// Length of the well-formed UTF-8 sequence at P (N bytes left), 0 when the byte there
// does not start one (stray continuation, overlong form, surrogate, above U+10FFFF, cut).
size_t SequenceLength(const unsigned char* P, size_t N) {
  const unsigned C = P[0];
  if (C < 0x80) return 1;
  size_t Len;
  // C0 and C1 could only start overlong forms of ASCII, so two-byte leads begin at C2.
  if (C >= 0xC2 && C <= 0xDF)
    Len = 2;
  else if (C >= 0xE0 && C <= 0xEF)
    Len = 3;
  else if (C >= 0xF0 && C <= 0xF4)
    Len = 4;
  else
    return 0;
  // Must come before P[1] is read, as a sequence may be cut off by the end of the text.
  if (N < Len) return 0;
  // Four lead bytes narrow the range of the second byte: E0 and F0 raise the lower bound to shut
  // out overlong forms, ED lowers the upper one to shut out surrogates, and F4 does so to stop at
  // U+10FFFF.
  unsigned Lo = 0x80, Hi = 0xBF;
  if (C == 0xE0)
    Lo = 0xA0;
  else if (C == 0xED)
    Hi = 0x9F;
  else if (C == 0xF0)
    Lo = 0x90;
  else if (C == 0xF4)
    Hi = 0x8F;
  if (P[1] < Lo || P[1] > Hi) return 0;
  for (size_t K = 2; K < Len; ++K)
    if ((P[K] & 0xC0) != 0x80) return 0;
  return Len;
}

// Bytes of the code point at Pos (an invalid byte is one code point of its own).
size_t Step(const String& S, size_t Pos) {
  const size_t Len =
      SequenceLength(reinterpret_cast<const unsigned char*>(S.data()) + Pos, S.size() - Pos);
  // Never 0, so every loop that adds Step to its position moves forward even over invalid bytes.
  return Len ? Len : 1;
}

// The code point at Pos (an invalid byte gives its lone surrogate, as Utf8ToCodePoints does).
char32_t CodePointAt(const String& S, size_t Pos) {
  return Utf8ToCodePoints(S.substr(Pos, Step(S, Pos)))[0];
}

// Byte offset reached from byte From by skipping Count code points (stops at the end).
size_t Advance(const String& S, size_t From, Integer Count) {
  size_t Pos = From;
  while (Count > 0 && Pos < S.size()) {
    Pos += Step(S, Pos);
    --Count;
  }
  return Pos;
}

char AsciiUpper(char C) { return (C >= 'a' && C <= 'z') ? static_cast<char>(C - 32) : C; }
char AsciiLower(char C) { return (C >= 'A' && C <= 'Z') ? static_cast<char>(C + 32) : C; }
// The cast matters where char is signed: bytes from 0x80 up would be negative there, and trimming
// would eat into multi-byte letters.
bool IsTrimmed(char C) { return static_cast<unsigned char>(C) <= ' '; }

}  // namespace

Integer Utf8Length(const String& S) {
  Integer N = 0;
  for (size_t Pos = 0; Pos < S.size(); Pos += Step(S, Pos)) ++N;
  return N;
}

std::u32string Utf8ToCodePoints(const String& S) {
  std::u32string Result;
  Result.reserve(S.size());
  const auto* P = reinterpret_cast<const unsigned char*>(S.data());
  size_t Pos = 0;
  while (Pos < S.size()) {
    const size_t Len = SequenceLength(P + Pos, S.size() - Pos);
    char32_t C;
    switch (Len) {
      case 0:
        // Only bytes from 0x80 up get here, so the result lies in U+DC80..U+DCFF. No well-formed
        // sequence decodes to that range, which keeps the mapping reversible.
        C = 0xDC00 + P[Pos];
        break;
      case 1:
        C = P[Pos];
        break;
      case 2:
        // For example C3 A9 gives (3 << 6) | 0x29 = U+00E9.
        C = ((P[Pos] & 0x1Fu) << 6) | (P[Pos + 1] & 0x3Fu);
        break;
      case 3:
        C = ((P[Pos] & 0x0Fu) << 12) | ((P[Pos + 1] & 0x3Fu) << 6) | (P[Pos + 2] & 0x3Fu);
        break;
      default:
        C = ((P[Pos] & 0x07u) << 18) | ((P[Pos + 1] & 0x3Fu) << 12) | ((P[Pos + 2] & 0x3Fu) << 6) |
            (P[Pos + 3] & 0x3Fu);
        break;
    }
    Result.push_back(C);
    Pos += Len ? Len : 1;
  }
  return Result;
}

String CodePointToUtf8(char32_t C) {
  String R;
  if (C >= 0xDC80 && C <= 0xDCFF) {
    R.push_back(static_cast<char>(C - 0xDC00));
    return R;
  }
  if ((C >= 0xD800 && C <= 0xDFFF) || C > 0x10FFFF) C = 0xFFFD;
  if (C < 0x80) {
    R.push_back(static_cast<char>(C));
  } else if (C < 0x800) {
    R.push_back(static_cast<char>(0xC0 | (C >> 6)));
    R.push_back(static_cast<char>(0x80 | (C & 0x3F)));
  } else if (C < 0x10000) {
    // For example U+20AC becomes E2 82 AC: the top 4 bits, then two groups of 6.
    R.push_back(static_cast<char>(0xE0 | (C >> 12)));
    R.push_back(static_cast<char>(0x80 | ((C >> 6) & 0x3F)));
    R.push_back(static_cast<char>(0x80 | (C & 0x3F)));
  } else {
    R.push_back(static_cast<char>(0xF0 | (C >> 18)));
    R.push_back(static_cast<char>(0x80 | ((C >> 12) & 0x3F)));
    R.push_back(static_cast<char>(0x80 | ((C >> 6) & 0x3F)));
    R.push_back(static_cast<char>(0x80 | (C & 0x3F)));
  }
  return R;
}

String CodePointsToUtf8(const std::u32string& S) {
  String R;
  R.reserve(S.size());
  for (char32_t C : S) R += CodePointToUtf8(C);
  return R;
}

size_t Utf8ByteOffset(const String& S, Integer CharIndex) {
  if (CharIndex < 1) return 0;
  return Advance(S, 0, CharIndex - 1);
}

// With "e" followed by the accent U+0301 (CC 81) and MaxBytes 2, the walk stops after the "e"
// because the accent would end at byte 3. The accent then pulls Pos back to Letter, 0, and the
// result is empty.
String Utf8Head(const String& S, size_t MaxBytes) {
  size_t Pos = 0;
  size_t Letter = 0;  // where the last code point that is no mark starts
  while (Pos < S.size()) {
    const size_t Next = Pos + Step(S, Pos);
    if (Next > MaxBytes) break;
    if (!IsCombiningMark(CodePointAt(S, Pos))) Letter = Pos;
    Pos = Next;
  }
  // A mark left out takes the letter it belongs to (and that letter's other marks) along.
  if (Pos < S.size() && IsCombiningMark(CodePointAt(S, Pos))) Pos = Letter;
  return S.substr(0, Pos);
}

Integer Utf8CharIndex(const String& S, size_t ByteOffset) {
  Integer Index = 1;
  size_t Pos = 0;
  while (Pos < S.size()) {
    const size_t Next = Pos + Step(S, Pos);
    // Comparing with the end of the code point gives each of its bytes the same index: offsets 0
    // and 1 in C3 A9 both give 1.
    if (ByteOffset < Next) return Index;
    Pos = Next;
    ++Index;
  }
  return Index;
}

String Copy(const String& S, Integer Index, Integer Count) {
  if (Count <= 0) return String();
  if (Index < 1) Index = 1;
  const size_t Start = Advance(S, 0, Index - 1);
  // Counting on from Start avoids the sum Index + Count, so a huge Count simply runs to the end of
  // S.
  return S.substr(Start, Advance(S, Start, Count) - Start);
}

Integer PosEx(const String& Sub, const String& S, Integer Offset) {
  if (Sub.empty() || Offset < 1) return 0;
  size_t Boundary = Advance(S, 0, Offset - 1);  // a code-point boundary at or before Found
  Integer Index = Offset;                       // code-point index of Boundary
  if (Boundary >= S.size()) return 0;
  size_t From = Boundary;
  for (;;) {
    const size_t Found = S.find(Sub, From);
    if (Found == String::npos) return 0;
    // Boundary and Index move together and never go back, so repeated candidates do not recount S
    // from its start.
    while (Boundary < Found) {
      Boundary += Step(S, Boundary);
      ++Index;
    }
    // Only a match of whole code points counts (a stray byte of Sub may equal a byte
    // inside a longer sequence of S).
    if (Boundary == Found) {
      // Searching for the lone byte A9 in C3 A9 finds offset 1, but Boundary has by then stepped
      // from 0 to 2, so this check is skipped and the search goes on. A match must also end on a
      // boundary.
      size_t End = Found;
      while (End < Found + Sub.size()) End += Step(S, End);
      if (End == Found + Sub.size()) return Index;
    }
    From = Found + 1;
  }
}

Integer Pos(const String& Sub, const String& S) { return PosEx(Sub, S, 1); }

void Delete(String& S, Integer Index, Integer Count) {
  if (Index < 1 || Count <= 0) return;
  const size_t Start = Advance(S, 0, Index - 1);
  if (Start >= S.size()) return;
  S.erase(Start, Advance(S, Start, Count) - Start);
}

void Insert(const String& Sub, String& S, Integer Index) {
  S.insert(Index < 1 ? 0 : Advance(S, 0, Index - 1), Sub);
}

String UpperCase(const String& S) {
  String R(S);
  // Bytes of multi-byte sequences lie outside 'a'..'z' and stay as they are, so length and offsets
  // are kept; StringReplace relies on that.
  for (char& C : R) C = AsciiUpper(C);
  return R;
}

String LowerCase(const String& S) {
  String R(S);
  for (char& C : R) C = AsciiLower(C);
  return R;
}

Integer CompareText(const String& S1, const String& S2) {
  const size_t N = std::min(S1.size(), S2.size());
  for (size_t I = 0; I < N; ++I) {
    // Compared as unsigned bytes, so non-ASCII text sorts after ASCII whether or not char is
    // signed.
    const int A = static_cast<unsigned char>(AsciiUpper(S1[I]));
    const int B = static_cast<unsigned char>(AsciiUpper(S2[I]));
    if (A != B) return A - B;
  }
  return S1.size() < S2.size() ? -1 : (S1.size() > S2.size() ? 1 : 0);
}

Integer CompareStr(const String& S1, const String& S2) {
  const int R = S1.compare(S2);
  return R < 0 ? -1 : (R > 0 ? 1 : 0);
}

bool SameText(const String& S1, const String& S2) {
  return S1.size() == S2.size() && CompareText(S1, S2) == 0;
}

String Trim(const String& S) { return TrimRight(TrimLeft(S)); }

String TrimLeft(const String& S) {
  size_t I = 0;
  while (I < S.size() && IsTrimmed(S[I])) ++I;
  return S.substr(I);
}

String TrimRight(const String& S) {
  size_t N = S.size();
  while (N > 0 && IsTrimmed(S[N - 1])) --N;
  return S.substr(0, N);
}

String StringReplace(const String& S, const String& OldPattern, const String& NewPattern,
                     TReplaceFlags Flags) {
  if (OldPattern.empty()) return S;
  // ASCII case folding keeps byte offsets, so the folded copies index S directly.
  const bool IgnoreCase = Flags.Contains(rfIgnoreCase);
  const String Hay = IgnoreCase ? UpperCase(S) : String();
  const String Needle = IgnoreCase ? UpperCase(OldPattern) : String();
  const String& SearchIn = IgnoreCase ? Hay : S;
  const String& SearchFor = IgnoreCase ? Needle : OldPattern;
  String R;
  size_t From = 0;
  for (;;) {
    const size_t Found = SearchIn.find(SearchFor, From);
    if (Found == String::npos) break;
    // Copied from S and not from the folded text, so the parts between matches keep their case.
    R.append(S, From, Found - From);
    R += NewPattern;
    // The search resumes behind the match and never looks at inserted text, so replacing "a" by
    // "aa" ends. Matches do not overlap: "aaa" with "aa" replaced by "b" gives "ba".
    From = Found + OldPattern.size();
    if (!Flags.Contains(rfReplaceAll)) break;
  }
  R.append(S, From, String::npos);
  return R;
}

bool StartsText(const String& SubText, const String& Text) {
  return SubText.size() <= Text.size() && SameText(Text.substr(0, SubText.size()), SubText);
}

bool EndsText(const String& SubText, const String& Text) {
  return SubText.size() <= Text.size() &&
         SameText(Text.substr(Text.size() - SubText.size()), SubText);
}

bool StartsStr(const String& SubText, const String& Text) {
  // compare cuts the length to what Text has, so a longer SubText is just unequal and needs no
  // size check.
  return Text.compare(0, SubText.size(), SubText) == 0;
}

bool EndsStr(const String& SubText, const String& Text) {
  // The size check keeps the unsigned subtraction below from wrapping round.
  return SubText.size() <= Text.size() &&
         Text.compare(Text.size() - SubText.size(), SubText.size(), SubText) == 0;
}

String IntToHexBits(UInt64 Bits, Integer Digits) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  String R;
  // Runs at least once, so zero gives "0". Digits come lowest first and padding follows them,
  // which is why the string is reversed at the end: 0x1A with 4 digits goes from "A1" over "A100"
  // to "001A".
  do {
    R.push_back(Hex[Bits & 0xF]);
    Bits >>= 4;
  } while (Bits != 0);
  while (static_cast<Integer>(R.size()) < Digits) R.push_back('0');
  std::reverse(R.begin(), R.end());
  return R;
}

String StringOfChar(char Ch, Integer Count) {
  return Count > 0 ? String(static_cast<size_t>(Count), Ch) : String();
}

namespace {

// The wide-character classification of C.UTF-8, or nullptr where the C library lacks it.
const std::ctype<wchar_t>* UnicodeCaseFacet() {
  static const std::ctype<wchar_t>* const Facet = []() -> const std::ctype<wchar_t>* {
    try {
      // Static because the facet reference stays valid only while some locale object holds the
      // facet.
      static const std::locale L("C.UTF-8");
      return &std::use_facet<std::ctype<wchar_t>>(L);
    } catch (const std::exception&) {
      // The std::locale constructor throws for a name it does not know. The callers then fall back
      // on the C functions, which follow the global C locale.
      return nullptr;
    }
  }();
  return Facet;
}

}  // namespace

char32_t UpperCaseChar(char32_t C) {
  const std::ctype<wchar_t>* F = UnicodeCaseFacet();
  const wchar_t W = static_cast<wchar_t>(C);
  return static_cast<char32_t>(F ? F->toupper(W) : std::towupper(static_cast<wint_t>(W)));
}

char32_t LowerCaseChar(char32_t C) {
  const std::ctype<wchar_t>* F = UnicodeCaseFacet();
  const wchar_t W = static_cast<wchar_t>(C);
  return static_cast<char32_t>(F ? F->tolower(W) : std::towlower(static_cast<wint_t>(W)));
}

bool AnsiSameText(const String& S1, const String& S2) {
  if (S1 == S2) return true;
  const std::u32string A = Utf8ToCodePoints(S1), B = Utf8ToCodePoints(S2);
  // The mapping is one code point to one, so texts of different counts cannot match: "ß" and "SS"
  // are unequal.
  if (A.size() != B.size()) return false;
  for (size_t I = 0; I < A.size(); ++I)
    if (A[I] != B[I] && UpperCaseChar(A[I]) != UpperCaseChar(B[I])) return false;
  return true;
}

Integer AnsiCompareText(const String& S1, const String& S2) {
  const std::u32string A = Utf8ToCodePoints(S1), B = Utf8ToCodePoints(S2);
  const size_t N = std::min(A.size(), B.size());
  for (size_t I = 0; I < N; ++I) {
    // Both sides are mapped before ordering, so the sign follows the upper-case forms and not the
    // letters as written.
    const char32_t X = UpperCaseChar(A[I]), Y = UpperCaseChar(B[I]);
    if (X != Y) return X < Y ? -1 : 1;
  }
  return A.size() < B.size() ? -1 : (A.size() > B.size() ? 1 : 0);
}

bool IsLetterChar(char32_t C) {
  const std::ctype<wchar_t>* F = UnicodeCaseFacet();
  const wchar_t W = static_cast<wchar_t>(C);
  return F ? F->is(std::ctype_base::alpha, W) : std::iswalpha(static_cast<wint_t>(W)) != 0;
}

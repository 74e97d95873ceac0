/*
 * Turns the text of an ini file into an in-memory index and answers reads from it. The constructor
 * loads the whole text and parses it once; after that the text, sections, entries and hash slots
 * stay unchanged, which keeps the string views and entry pointers into them valid. A keyed read
 * goes from section name to section number, then tries the entry after the one found last, and
 * then probes the hash table. Those two remembered positions change during reads, so an instance
 * shared between threads needs a lock even for reading.
 */
#include "skin/core/data/SkinIniFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Utf8.h"

namespace vantrel::skin {

namespace {

// Tabs, NUL and the other control bytes count as blank too. The cast matters where char is signed:
// without it the bytes of a non-ASCII UTF-8 letter would be negative and get trimmed away.
bool IsBlank(char C) { return static_cast<unsigned char>(C) <= ' '; }

// Folds ASCII letters only, so two names that differ in the case of an accented letter stay
// different.
char AsciiLowerOf(char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C; }

std::string_view Trimmed(std::string_view S) {
  size_t Begin = 0, End = S.size();
  while (Begin < End && IsBlank(S[Begin])) ++Begin;
  while (End > Begin && IsBlank(S[End - 1])) --End;
  return S.substr(Begin, End - Begin);
}

// The final judge of equality behind the hash, which may be the same for different names.
bool SameName(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  // Names are nearly always asked for in the case the file writes them.
  if (std::memcmp(A.data(), B.data(), A.size()) == 0) return true;
  for (size_t i = 0; i < A.size(); ++i)
    if (AsciiLowerOf(A[i]) != AsciiLowerOf(B[i])) return false;
  return true;
}

// The number of CR and LF bytes of S, counted in runs short enough for a byte counter,
// which the compiler turns into wide compares.
size_t LineBreaksIn(std::string_view S) {
  // CR LF counts as two, so the result can exceed the number of line ends. Parse needs only an
  // upper bound for its sizes.
  size_t Breaks = 0;
  for (size_t At = 0; At < S.size();) {
    // 255 is the most a uint8_t can hold: a run made up entirely of line breaks still fits, and
    // one more byte could wrap the count to 0.
    const size_t End = std::min(S.size(), At + 255);
    uint8_t InRun = 0;
    for (; At < End; ++At) InRun = static_cast<uint8_t>(InRun + ((S[At] == '\n') | (S[At] == '\r')));
    Breaks += InRun;
  }
  return Breaks;
}

// A name's hash without regard to case: its length and its first and last eight bytes with
// the case bit set, which names of the same letters in any case share.
size_t NameHashOf(std::string_view S) {
  constexpr uint64_t CaseBits = 0x2020202020202020ull;
  uint64_t First = 0, Last = 0;
  // From 8 to 15 bytes the two halves overlap, which does no harm. Beyond 16 bytes the middle is
  // not hashed, so long names differing only there share a hash and are told apart by SameName.
  if (S.size() >= 8) {
    std::memcpy(&First, S.data(), 8);
    std::memcpy(&Last, S.data() + S.size() - 8, 8);
  } else {
    // A shorter name is packed into First byte by byte, since an 8-byte copy would read past its
    // end; Last stays 0.
    for (size_t i = 0; i < S.size(); ++i) First |= uint64_t{static_cast<unsigned char>(S[i])} << (8 * i);
  }
  // Setting bit 0x20 turns 'A' (0x41) into 'a' (0x61). It also merges some punctuation, such as
  // '[' with '{', which costs at most an extra comparison.
  uint64_t H = ((First | CaseBits) * 0x9E3779B97F4A7C15ull) ^ ((Last | CaseBits) * 0xC2B2AE3D27D4EB4Full) ^ S.size();
  H ^= H >> 29;
  // The slot mask keeps just the low bits, so the high half is folded down into them.
  return static_cast<size_t>(H * 0xBF58476D1CE4E5B9ull ^ (H >> 32));
}

// The file's text: UTF-8 with or without its mark as it is, UTF-16 by the string list's
// decoding. A file that is missing or cannot be read gives no text.
String ReadText(const String& FileName) {
  if (FileName.empty() || !FileExists(FileName)) return String();
  try {
    TFileStream File(FileName, fmOpenRead | fmShareDenyWrite);
    // A negative size is taken as 0, as it would otherwise become a huge unsigned length.
    String Bytes(static_cast<size_t>(std::max<Int64>(File.Size(), 0)), '\0');
    if (!Bytes.empty()) File.ReadBuffer(Bytes.data(), static_cast<Integer>(Bytes.size()));
    const auto Starts = [&Bytes](std::string_view Mark) { return std::string_view(Bytes).starts_with(Mark); };
    // The mark is dropped here, or it would stick to the first line and keep a "[name]" there from
    // being seen as a section.
    if (Starts("\xEF\xBB\xBF")) return Bytes.substr(3);
    if (!Starts("\xFF\xFE") && !Starts("\xFE\xFF")) return Bytes;
    TStringList Lines;
    TStringStream Stream(Bytes);
    Lines.LoadFromStream(Stream);
    return Lines.Text();
  } catch (const EStreamError&) {
    return String();
  }
}

}  // namespace

size_t SkinIniFile::NameHash::operator()(std::string_view S) const { return NameHashOf(S); }
bool SkinIniFile::NameEqual::operator()(std::string_view A, std::string_view B) const { return SameName(A, B); }

// FText has to be filled before Parse runs and must not change afterwards, because the index holds
// views into it rather than copies.
SkinIniFile::SkinIniFile(const String& FileName) : TCustomIniFile(FileName), FText(ReadText(FileName)) {
  Parse();
}

// Hash must be NameHashOf(Name). The loop has no other stop than a match or a free slot, and
// relies on the table being at most half full.
const SkinIniFile::Entry* SkinIniFile::FindEntry(size_t Section, std::string_view Name, size_t Hash) const {
  if (FSlots.empty()) return nullptr;
  const size_t Mask = FSlots.size() - 1;
  // The section number is mixed in so that a key name used in many sections starts at different
  // slots. Parse computes the same start when it inserts; change both together or keys will not be
  // found.
  for (size_t i = (Hash ^ Section * 0x9E3779B97F4A7C15ull) & Mask; FSlots[i]; i = (i + 1) & Mask) {
    const Entry& E = FEntries[FSlots[i] - 1];
    if (E.Hash == Hash && E.Section == Section && SameName(E.Name, Name)) return &E;
  }
  return nullptr;
}

void SkinIniFile::Parse() {
  const std::string_view Text(FText);
  // Room for a key on every line.
  const size_t Lines = LineBreaksIn(Text) + 1;
  // The doubling keeps the size a power of two, as the mask needs, and at least twice the possible
  // entries. For 10 lines, 16 is below 20, so the table gets 32 slots.
  size_t Size = 16;
  while (Size < 2 * Lines) Size *= 2;
  FSlots.assign(Size, 0);
  FEntries.reserve(Lines);
  const size_t Mask = Size - 1;

  ptrdiff_t Current = -1;  // none before the first section and within a repeated one
  size_t At = 0;
  while (At < Text.size()) {
    // A line ends at CR LF, CR or LF.
    const char* Begin = Text.data() + At;
    const size_t Left = Text.size() - At;
    const void* Lf = std::memchr(Begin, '\n', Left);
    // For "a\r\nb" the LF is at 2 and the CR at 1: the line ends at 1 and the next starts at 3.
    // For "a\rb\n" the CR at 1 is not next to the LF at 3, so the next line starts at 2.
    size_t End = Lf ? static_cast<size_t>(static_cast<const char*>(Lf) - Text.data()) : Text.size();
    size_t Next = End + 1;
    if (const void* Cr = std::memchr(Begin, '\r', End - At)) {
      const size_t CrAt = static_cast<size_t>(static_cast<const char*>(Cr) - Text.data());
      if (CrAt + 1 != End) Next = CrAt + 1;  // a CR alone
      End = CrAt;
    }
    const std::string_view Line = Trimmed(Text.substr(At, End - At));
    At = Next;
    if (Line.empty()) continue;
    if (Line.size() >= 2 && Line.front() == '[' && Line.back() == ']') {
      const std::string_view Name = Trimmed(Line.substr(1, Line.size() - 2));
      // Reset first, so that the keys under a repeated section header are dropped instead of
      // joining the section before it.
      Current = -1;
      if (FSectionIndex.try_emplace(Name, FSections.size()).second) {
        Current = static_cast<ptrdiff_t>(FSections.size());
        FSections.push_back(Section{Name, {}});
      }
      continue;
    }
    // The first "=" splits the line: "a=b=c" is the key "a" with the value "b=c".
    const size_t Eq = Line.find('=');
    if (Current < 0 || Line.front() == ';' || Eq == std::string_view::npos) continue;
    const Entry E{0, static_cast<size_t>(Current), 0, Trimmed(Line.substr(0, Eq)), Trimmed(Line.substr(Eq + 1))};
    const size_t Hash = NameHashOf(E.Name);
    // If no equal key turns up, the probe stops with i at a free slot, and that is where the new
    // entry goes.
    size_t i = (Hash ^ E.Section * 0x9E3779B97F4A7C15ull) & Mask;
    bool Repeated = false;
    for (; FSlots[i]; i = (i + 1) & Mask) {
      const Entry& Old = FEntries[FSlots[i] - 1];
      if (Old.Hash == Hash && Old.Section == E.Section && SameName(Old.Name, E.Name)) {
        Repeated = true;  // the first of two equal keys is the one read
        break;
      }
    }
    if (Repeated) continue;
    std::vector<uint32_t>& InSection = FSections[E.Section].Entries;
    FEntries.push_back(Entry{Hash, E.Section, static_cast<uint32_t>(InSection.size()), E.Name, E.Value});
    // Taken after the push, the size is the entry's index plus 1, which leaves 0 to mean a free
    // slot.
    FSlots[i] = static_cast<uint32_t>(FEntries.size());
    InSection.push_back(static_cast<uint32_t>(FEntries.size() - 1));
  }
}

// A name that is not found leaves FLast alone, so one miss does not lose the remembered section.
ptrdiff_t SkinIniFile::Find(std::string_view Name) {
  if (FLast >= 0 && SameName(FSections[static_cast<size_t>(FLast)].Name, Name)) return FLast;
  const auto It = FSectionIndex.find(Name);
  if (It == FSectionIndex.end()) return -1;
  FLast = static_cast<ptrdiff_t>(It->second);
  return FLast;
}

const SkinIniFile::Entry* SkinIniFile::Lookup(std::string_view SectionName, std::string_view Ident) {
  const ptrdiff_t S = Find(SectionName);
  if (S < 0) return nullptr;
  const auto Section = static_cast<size_t>(S);
  // Names are unique within a section, so a match on the following entry is the same answer the
  // hash table would give, without computing a hash. After reading key 3 of a section, asking for
  // key 4 takes this way.
  if (FLastEntry && FLastEntry->Section == Section) {
    const std::vector<uint32_t>& InSection = FSections[Section].Entries;
    const size_t Next = FLastEntry->Place + size_t{1};
    if (Next < InSection.size() && SameName(FEntries[InSection[Next]].Name, Ident))
      return FLastEntry = &FEntries[InSection[Next]];
  }
  const Entry* E = FindEntry(Section, Ident, NameHashOf(Ident));
  if (E) FLastEntry = E;
  return E;
}

// The pointer leads into the index and stays good for as long as this object lives.
const std::string_view* SkinIniFile::Value(std::string_view SectionName, std::string_view Ident) {
  const Entry* E = Lookup(SectionName, Ident);
  return E ? &E->Value : nullptr;
}

String SkinIniFile::ReadString(const String& SectionName, const String& Ident, const String& Default) {
  const Entry* E = Lookup(SectionName, Ident);
  if (!E) return Default;
  String V(E->Value);
  // A text never has more characters than bytes, so the byte size settles most values and the
  // characters are counted only for long ones. A key present with nothing after "=" gives an empty
  // string, not Default.
  if (V.size() > static_cast<size_t>(ValueLimit) && Utf8Length(V) > ValueLimit) V = Copy(V, 1, ValueLimit);
  return V;
}

Integer SkinIniFile::ReadInteger(const String& SectionName, const String& Ident, Integer Default) {
  const Entry* E = Lookup(SectionName, Ident);
  if (!E) return Default;
  // A value past the length limit reads cut, as ReadString gives it.
  if (E->Value.size() > static_cast<size_t>(ValueLimit)) return TCustomIniFile::ReadInteger(SectionName, Ident, Default);
  Integer V;
  return TryStrToInt(E->Value, V) ? V : Default;
}

// A section header without a key under it counts as absent here, although ReadSections lists it.
bool SkinIniFile::SectionExists(const String& SectionName) {
  const ptrdiff_t S = Find(SectionName);
  return S >= 0 && !FSections[static_cast<size_t>(S)].Entries.empty();
}

void SkinIniFile::ReadSection(const String& SectionName, TStrings& Strings) {
  Strings.BeginUpdate();
  try {
    Strings.Clear();
    // An unknown section leaves the list empty, not as it was, since the clearing comes first.
    if (const ptrdiff_t S = Find(SectionName); S >= 0)
      for (const uint32_t i : FSections[static_cast<size_t>(S)].Entries) Strings.Add(String(FEntries[i].Name));
  } catch (...) {
    // BeginUpdate has to be matched on the failing path as well, or the list would stay in its
    // updating state.
    Strings.EndUpdate();
    throw;
  }
  Strings.EndUpdate();
}

void SkinIniFile::ReadSections(TStrings& Strings) {
  Strings.BeginUpdate();
  try {
    Strings.Clear();
    for (const Section& S : FSections) Strings.Add(String(S.Name));
  } catch (...) {
    Strings.EndUpdate();
    throw;
  }
  Strings.EndUpdate();
}

// Lines are rebuilt from the trimmed parts, so "a = b" comes out as "a=b". Values are given whole
// here, without the cut ReadString makes.
void SkinIniFile::ReadSectionValues(const String& SectionName, TStrings& Strings) {
  Strings.BeginUpdate();
  try {
    Strings.Clear();
    if (const ptrdiff_t S = Find(SectionName); S >= 0)
      for (const uint32_t i : FSections[static_cast<size_t>(S)].Entries)
        Strings.Add(String(FEntries[i].Name) + "=" + String(FEntries[i].Value));
  } catch (...) {
    Strings.EndUpdate();
    throw;
  }
  Strings.EndUpdate();
}

void SkinIniFile::ReadOnly() const {
  throw EIniFileException(Format("Cannot write to \"%s\": a skin is read, never written, while it loads", {FFileName}));
}

void SkinIniFile::WriteString(const String&, const String&, const String&) { ReadOnly(); }
void SkinIniFile::EraseSection(const String&) { ReadOnly(); }
void SkinIniFile::DeleteKey(const String&, const String&) { ReadOnly(); }
// Does not raise: with no write accepted there is nothing to flush, and callers may still make
// this call.
void SkinIniFile::UpdateFile() {}

}  // namespace vantrel::skin

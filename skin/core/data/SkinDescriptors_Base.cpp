// The key walkers (section reader, section writer, creation values) and the two roots of
// the descriptor classes with the resizable-control base.
#include "platform/rtl/NumConv.h"
#include "skin/core/data/SkinDescriptors.h"
#include "skin/core/data/SkinIniFile.h"
#include "skin/core/data/SkinValues.h"

using vantrel::skin::SkinKeyVisitor;

namespace {

// Reads each key from section [Section]; missing keys give their absent values.
class SectionReader final : public SkinKeyVisitor {
 public:
  // The cast gives null when the ini is of another class, and that null sends each read through
  // the general ini interface. The ini is borrowed and must outlive the reader; the section name
  // is copied.
  SectionReader(TCustomIniFile* Ini, const String& Section)
      : FIni(Ini), FIndex(dynamic_cast<vantrel::skin::SkinIniFile*>(Ini)), FSection(Section) {}

  using SkinKeyVisitor::Bool;
  using SkinKeyVisitor::FontStyle;
  using SkinKeyVisitor::MorphKind;
  using SkinKeyVisitor::Point;
  using SkinKeyVisitor::Rect;
  using SkinKeyVisitor::StretchType;

  void Int(const char* Key, Integer& Field, Integer Absent, Integer) override {
    // Whole means the index has answered, even if the answer is that the key is absent. Text that
    // is not a number counts as absent, so "pictureindex=abc" read with Absent -1 gives -1 and
    // raises no error.
    if (const auto [Whole, V] = Read(Key); Whole) {
      // Left unset on purpose: the && and the conditional below read it only after TryStrToInt has
      // succeeded.
      Integer I;
      Field = V && TryStrToInt(*V, I) ? I : Absent;
    } else {
      Field = FIni->ReadInteger(FSection, Key, Absent);
    }
  }
  // Absent applies only when the index has no such key. A key that is present with an empty value
  // gives an empty string instead.
  void Str(const char* Key, String& Field, const char* Absent, const char*) override {
    if (const auto [Whole, V] = Read(Key); Whole)
      Field = V ? String(*V) : String(Absent);
    else
      Field = FIni->ReadString(FSection, Key, Absent);
  }
  void Bool(const char* Key, bool& Field, bool) override {
    Integer I = 0;
    Int(Key, I, 0, 0);
    // Only the number 1 is true. A missing key reads as 0 and gives false, and so does a value of
    // 2.
    Field = I == 1;
  }
  // An absent key is parsed as "0,0,0,0" instead of being skipped, so a second load into the same
  // object cannot leave the old rectangle behind. The creation value passed as the third argument
  // plays no part in reading.
  void Rect(const char* Key, TRect& Field, TRect) override {
    NamingKey(Key, [&] {
      if (const auto [Whole, V] = Read(Key); Whole)
        StrToRect(V ? *V : "0,0,0,0", Field);
      else
        ReadIniRect(FIni, FSection, Key, Field);
    });
  }
  void Point(const char* Key, TPoint& Field, TPoint) override {
    NamingKey(Key, [&] {
      if (const auto [Whole, V] = Read(Key); Whole)
        StrToPoint(V ? *V : "0,0", Field);
      else
        ReadIniPoint(FIni, FSection, Key, Field);
    });
  }
  // Style sets and the enum kinds below always go through the ini helpers, not the index. No
  // default is handed over, so the helper alone decides what a missing key gives.
  void FontStyle(const char* Key, TFontStyles& Field, TFontStyles) override {
    Field = ReadIniFontStyles(FIni, FSection, Key);
  }
  void Alignment(const char* Key, TAlignment& Field, TAlignment) override {
    Field = ReadIniAlignment(FIni, FSection, Key);
  }
  void StretchType(const char* Key, TspStretchType& Field, TspStretchType) override {
    Field = ReadIniStretchType(FIni, FSection, Key);
  }
  void MorphKind(const char* Key, TMorphKind& Field, TMorphKind) override {
    Field = ReadIniMorphKind(FIni, FSection, Key);
  }
  void InActiveEffect(const char* Key, TspInActiveEffect& Field, TspInActiveEffect) override {
    Field = ReadIniInActiveEffect(FIni, FSection, Key);
  }
  void Lines(const char* Name, TStrings& Field) override {
    ReadIniLines(FIni, FSection, Name, &Field);
  }
  // Stores the position of the matching word. The default text is the word at Absent, so a missing
  // key passes through the same search; Absent must therefore be a valid position. With words a,
  // b, c, Fallback 0 and Absent 2, a missing key reads "c" and gives 2, while "x" matches nothing
  // and gives 0.
  void KeywordValue(const char* Key, Integer& Field, std::initializer_list<const char*> Words,
                    Integer Fallback, Integer Absent, Integer) override {
    const String S = FIni->ReadString(FSection, Key, Words.begin()[Absent]);
    // Set before the search so that an unknown word leaves Fallback in place.
    Field = Fallback;
    Integer i = 0;
    for (const char* W : Words) {
      if (S == W) {
        Field = i;
        break;
      }
      ++i;
    }
  }

 private:
  // A skin's own ini gives its values straight from its index, without the strings the
  // ini interface makes for each key, default and value. First: the value was read here
  // (second null for an absent key); false sends the read the ini's own way (another
  // ini, or a value ReadString would cut).
  std::pair<bool, const std::string_view*> Read(const char* Key) const {
    if (!FIndex) return {false, nullptr};
    const std::string_view* V = FIndex->Value(FSection, Key);
    // Only a value longer than the limit is refused; one of exactly ValueLimit characters is still
    // taken from the index. The refusal makes the caller repeat the read through the ini, so both
    // routes cut long values alike.
    if (V && V->size() > static_cast<size_t>(vantrel::skin::SkinIniFile::ValueLimit))
      return {false, nullptr};
    return {true, V};
  }

  // A value that does not convert fails the load with a text that names where it is.
  template <class Fn>
  void NamingKey(const char* Key, Fn&& Parse) const {
    // The exception is caught by reference and rethrown with a bare throw, so it keeps its type
    // and carries the new text. For section "edit" and key "skinrect" the message starts with
    // "[edit] skinrect: ".
    try {
      Parse();
    } catch (EConvertError& E) {
      E.SetMessage("[" + FSection + "] " + Key + ": " + E.Message());
      throw;
    }
  }

  TCustomIniFile* FIni;
  // The same object as FIni seen as its concrete class, or null; neither pointer is deleted here.
  vantrel::skin::SkinIniFile* FIndex;
  String FSection;
};

// Writes every key into section [Section].
class SectionWriter final : public SkinKeyVisitor {
 public:
  // Creating a writer does not clear the section. Keys already there that the list does not name
  // stay unless the caller erases the section first.
  SectionWriter(TCustomIniFile* Ini, const String& Section) : FIni(Ini), FSection(Section) {}

  using SkinKeyVisitor::Bool;
  using SkinKeyVisitor::FontStyle;
  using SkinKeyVisitor::MorphKind;
  using SkinKeyVisitor::Point;
  using SkinKeyVisitor::Rect;
  using SkinKeyVisitor::StretchType;

  // The absent and creation values are ignored, so a field is written even when it equals its
  // default. A saved section thus does not depend on the defaults in the key lists.
  void Int(const char* Key, Integer& Field, Integer, Integer) override {
    FIni->WriteInteger(FSection, Key, Field);
  }
  void Str(const char* Key, String& Field, const char*, const char*) override {
    FIni->WriteString(FSection, Key, Field);
  }
  void Bool(const char* Key, bool& Field, bool) override {
    WriteIniBoolean(FIni, FSection, Key, Field);
  }
  void Rect(const char* Key, TRect& Field, TRect) override {
    WriteIniRect(FIni, FSection, Key, Field);
  }
  void Point(const char* Key, TPoint& Field, TPoint) override {
    WriteIniPoint(FIni, FSection, Key, Field);
  }
  void FontStyle(const char* Key, TFontStyles& Field, TFontStyles) override {
    WriteIniFontStyles(FIni, FSection, Key, Field);
  }
  void Alignment(const char* Key, TAlignment& Field, TAlignment) override {
    WriteIniAlignment(FIni, FSection, Key, Field);
  }
  void StretchType(const char* Key, TspStretchType& Field, TspStretchType) override {
    WriteIniStretchType(FIni, FSection, Key, Field);
  }
  void MorphKind(const char* Key, TMorphKind& Field, TMorphKind) override {
    WriteIniMorphKind(FIni, FSection, Key, Field);
  }
  void InActiveEffect(const char* Key, TspInActiveEffect& Field, TspInActiveEffect) override {
    WriteIniInActiveEffect(FIni, FSection, Key, Field);
  }
  void Lines(const char* Name, TStrings& Field) override {
    WriteIniLines(FIni, FSection, Name, &Field);
  }
  void KeywordValue(const char* Key, Integer& Field, std::initializer_list<const char*> Words,
                    Integer Fallback, Integer, Integer) override {
    const Integer Count = static_cast<Integer>(Words.size());
    // A position outside the word list is written as the Fallback word, so with three words a
    // Field of 3 does not index past the end. Field itself is left alone, and Fallback has to be a
    // valid position.
    const Integer i = Field >= 0 && Field < Count ? Field : Fallback;
    FIni->WriteString(FSection, Key, Words.begin()[i]);
  }

 private:
  TCustomIniFile* FIni;
  String FSection;
};

// Sets each field to its creation value.
class CreateValues final : public SkinKeyVisitor {
 public:
  using SkinKeyVisitor::Bool;
  using SkinKeyVisitor::FontStyle;
  using SkinKeyVisitor::MorphKind;
  using SkinKeyVisitor::Point;
  using SkinKeyVisitor::Rect;
  using SkinKeyVisitor::StretchType;

  // Takes the last argument, not the Absent value before it; the two differ for several keys.
  void Int(const char*, Integer& Field, Integer, Integer Create) override { Field = Create; }
  void Str(const char*, String& Field, const char*, const char* Create) override { Field = Create; }
  void Bool(const char*, bool& Field, bool Create) override { Field = Create; }
  void Rect(const char*, TRect& Field, TRect Create) override { Field = Create; }
  void Point(const char*, TPoint& Field, TPoint Create) override { Field = Create; }
  void FontStyle(const char*, TFontStyles& Field, TFontStyles Create) override { Field = Create; }
  void Alignment(const char*, TAlignment& Field, TAlignment Create) override { Field = Create; }
  void StretchType(const char*, TspStretchType& Field, TspStretchType Create) override {
    Field = Create;
  }
  void MorphKind(const char*, TMorphKind& Field, TMorphKind Create) override { Field = Create; }
  void InActiveEffect(const char*, TspInActiveEffect& Field, TspInActiveEffect Create) override {
    Field = Create;
  }
  // Lists have no creation value and are left untouched, so running this visitor over a filled
  // list does not empty it.
  void Lines(const char*, TStrings&) override {}
  void KeywordValue(const char*, Integer& Field, std::initializer_list<const char*>, Integer,
                    Integer, Integer Create) override {
    Field = Create;
  }
};

}  // namespace

// ---- TspDataSkinControl ------------------------------------------------------------------

TspDataSkinControl::TspDataSkinControl(const String& AIDName) : IDName(AIDName) {
  SetCreateValues();
}

// Walks the key list with a visitor that needs no ini. Each descriptor constructor calls it again,
// so inherited fields are set once per class level, each time to the same values.
void TspDataSkinControl::SetCreateValues() {
  CreateValues V;
  VisitKeys(V);
}

// The fields change one by one during the walk. If a value fails to convert, the exception leaves
// earlier fields with new values and later ones with their old values.
void TspDataSkinControl::LoadFromFile(TCustomIniFile* IniFile) {
  SectionReader R(IniFile, IDName);
  VisitKeys(R);
}

void TspDataSkinControl::SaveToFile(TCustomIniFile* IniFile) {
  // Erasing first removes keys that the list no longer names; the writer only adds or replaces.
  IniFile->EraseSection(IDName);
  SectionWriter W(IniFile, IDName);
  VisitKeys(W);
}

void TspDataSkinControl::VisitKeys(SkinKeyVisitor& V) {
  // Both defaults are -1, so an index missing from the section can be told apart from index 0.
  V.Int("pictureindex", PictureIndex, -1, -1);
  V.Int("maskpictureindex", MaskPictureIndex, -1, -1);
  V.Int("cursorindex", CursorIndex, -1, -1);
  V.Rect("skinrect", SkinRect);
}

// ---- TspDataSkinCustomControl ------------------------------------------------------------

TspDataSkinCustomControl::TspDataSkinCustomControl(const String& AIDName)
    : TspDataSkinControl(AIDName) {
  SetCreateValues();
}

void TspDataSkinCustomControl::VisitKeys(SkinKeyVisitor& V) {
  TspDataSkinControl::VisitKeys(V);
  // Expands to four point keys, from "lefttoppoint" to "rightbottompoint".
  V.Corners(LTPoint, RTPoint, LBPoint, RBPoint);
  V.Rect("clientrect", ClRect);
  V.Bool("stretcheffect", StretchEffect);
  V.Bool("leftstretch", LeftStretch);
  V.Bool("topstretch", TopStretch);
  V.Bool("rightstretch", RightStretch);
  V.Bool("bottomstretch", BottomStretch);
  V.StretchType("stretchtype", StretchType);
}

// ---- TspDataSkinObject -------------------------------------------------------------------

TspDataSkinObject::TspDataSkinObject(const String& AIDName) : IDName(AIDName) { SetCreateValues(); }

// This root repeats the create, load and save steps of TspDataSkinControl and does not inherit
// them, so a change to one set has to be made in the other too.
void TspDataSkinObject::SetCreateValues() {
  CreateValues V;
  VisitKeys(V);
}

void TspDataSkinObject::LoadFromFile(TCustomIniFile* IniFile) {
  SectionReader R(IniFile, IDName);
  VisitKeys(R);
}

void TspDataSkinObject::SaveToFile(TCustomIniFile* IniFile) {
  IniFile->EraseSection(IDName);
  SectionWriter W(IniFile, IDName);
  VisitKeys(W);
}

void TspDataSkinObject::VisitKeys(SkinKeyVisitor& V) {
  V.Str("hint", Hint, "", "");
  V.Bool("rollup", RollUp);
  V.Int("activepictureindex", ActivePictureIndex, -1, -1);
  V.Int("activemaskpictureindex", ActiveMaskPictureIndex, -1, -1);
  V.Bool("skinrectinapicture", SkinRectInAPicture);
  V.Int("cursorindex", CursorIndex, -1, -1);
  V.Rect("skinrect", SkinRect);
  V.Rect("activeskinrect", ActiveSkinRect);
  V.Rect("inactiveskinrect", InActiveSkinRect);
  V.Bool("morphing", Morphing);
  V.MorphKind("morphkind", MorphKind);
  V.Int("glowlayerpictureindex", GlowLayerPictureIndex, -1, -1);
  V.Int("glowlayermaskpictureindex", GlowLayerMaskPictureIndex, -1, -1);
  V.Int("glowlayeroffsetx", GlowLayerOffsetX, 0, 0);
  V.Int("glowlayeroffsety", GlowLayerOffsetY, 0, 0);
  // Unlike the other numbers in this list, a missing value means 255, the same as at creation.
  V.Int("glowlayeralphablendvalue", GlowLayerAlphaBlendValue, 255, 255);
}

// ---- Shared key groups -------------------------------------------------------------------

void SkinKeyVisitor::Font(String& Name, Integer& Height, TFontStyles& Style, Integer& Color,
                          const char* CreateName, Integer CreateHeight, const char* Prefix) {
  // The prefix is put before each key name, so "caption" gives "captionfontname" and
  // "captionfontheight". The joined string is a temporary that lives only until the call ends, so
  // a visitor must not keep the key pointer.
  const String P = Prefix;
  Str((P + "fontname").c_str(), Name, "Arial", CreateName);
  // The value for a missing height is fixed at 14 whatever CreateHeight is. Callers that create
  // with 12 therefore get 14 from a section without the key.
  Int((P + "fontheight").c_str(), Height, 14, CreateHeight);
  FontStyle((P + "fontstyle").c_str(), Style);
  Int((P + "fontcolor").c_str(), Color, 0, 0);
}

void SkinKeyVisitor::Corners(TPoint& LT, TPoint& RT, TPoint& LB, TPoint& RB, const char* Prefix) {
  const String P = Prefix;
  Point((P + "lefttoppoint").c_str(), LT);
  Point((P + "righttoppoint").c_str(), RT);
  Point((P + "leftbottompoint").c_str(), LB);
  Point((P + "rightbottompoint").c_str(), RB);
}

// ---- Key lists of records with a section of their own -----------------------------------

namespace vantrel::skin {

// Gives records that are not descriptors the same reading rules: the caller supplies the key list
// as a callable, and the reader is handed to it.
void ReadSectionKeys(TCustomIniFile* Ini, const String& Section, const SkinKeyList& Keys) {
  SectionReader R(Ini, Section);
  Keys(R);
}

// Unlike SaveToFile, this does not erase the section, so keys outside the list survive unless the
// caller removes them.
void WriteSectionKeys(TCustomIniFile* Ini, const String& Section, const SkinKeyList& Keys) {
  SectionWriter W(Ini, Section);
  Keys(W);
}

void SetCreationValues(const SkinKeyList& Keys) {
  CreateValues V;
  Keys(V);
}

}  // namespace vantrel::skin

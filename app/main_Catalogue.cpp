// The format catalogue of the main window's unit: icons, profiles, formats and the
// distribution of the formats to the profiles.
#include <utility>

#include "app/Decryptor.h"
#include "app/main.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileKind.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/SysEnv.h"
#include "platform/rtl/Utf8.h"
#include "platform/ui/Graphics.h"

namespace vantrel::app {

namespace {

// The attribute keys of a format line with the field each fills, in their order.
struct CatalogueAttribute {
  const char* Key;
  String TFormat::*Field;
};
const CatalogueAttribute CatalogueAttributes[] = {
    {"id=", &TFormat::Category},
    {"name=", &TFormat::Title},
    {"description=", &TFormat::Description},
    {"icon=", &TFormat::Icon},
    {"format_ext=", &TFormat::FormatExt},
    {"audio_format=", &TFormat::IsAudioFormat},
    {"video_codec_name=", &TFormat::VideoCodecName},
    {"width=", &TFormat::Width},
    {"height=", &TFormat::Height},
    {"keep_ori_frame_rate=", &TFormat::KeepOriFrameRate},
    {" frame_rate=", &TFormat::FrameRate},
    {"video_bitrate=", &TFormat::VideoBitRate},
    {"audio_codec_name=", &TFormat::AudioCodecName},
    {"sample_rate=", &TFormat::SampleRate},
    {"channel=", &TFormat::Channel},
    {"audio_bitrate=", &TFormat::AudioBitRate},
    {"extra_param=", &TFormat::ExtraParam},
    {"video_codecs=", &TFormat::VideoCodecs},
    {"resolutions=", &TFormat::Resolutions},
    {"frame_rates=", &TFormat::FrameRates},
    {"video_bitrates=", &TFormat::VideoBitRates},
    {"audio_codecs=", &TFormat::AudioCodecs},
    {"sample_rates=", &TFormat::SampleRates},
    {"channels=", &TFormat::Channels},
    {"audio_bitrates=", &TFormat::AudioBitRates},
};

// Whether Value is Own or one of the values of the choice list List (value$label items).
bool CatalogueOffers(const String& List, const String& Own, const String& Value) {
  if (Value == Own) return true;
  size_t Start = 0;
  while (Start <= List.size()) {
    size_t End = List.find(',', Start);
    if (End == String::npos) End = List.size();
    const String Item = List.substr(Start, End - Start);
    if (Item.substr(0, Item.find('$')) == Value) return true;
    Start = End + 1;
  }
  return false;
}


// Raises the damage of a catalogue file: the file and what is wrong with it.
[[noreturn]] void CatalogueDamaged(const String& File, const String& What) { throw EReadError(File + ": " + What); }

// The name of a value as the user knows it from the file: its key without "=" and blanks.
String ValueName(const char* Key) { return Trim(String(Key).substr(0, String(Key).find('='))); }

// Says that line Index (0-based) of File lacks the value of Key or has it cut off.
[[noreturn]] void LineNotWhole(const String& File, Integer Index, const char* Kind, const char* Key) {
  CatalogueDamaged(File, Format("line %d is not a whole %s line: its \"%s\" value is missing or cut off",
                                {Index + 1, String(Kind), ValueName(Key)}));
}

void ApplyLastEdited(const TMainUnitState& State, TFormat& Format) {
  const auto& V = State.LastEditedValues;
  // Saved codecs that the format does not offer belong to another catalogue: keep the format.
  if (!V[leVideoCodecName] || !V[leAudioCodecName]) return;
  if (!CatalogueOffers(Format.VideoCodecs, Format.VideoCodecName, *V[leVideoCodecName]) ||
      !CatalogueOffers(Format.AudioCodecs, Format.AudioCodecName, *V[leAudioCodecName]))
    return;
  for (int I = 0; I < LastEditedCount; ++I)
    if (V[I]) Format.*LastEditedFields[I] = *V[I];
}

}  // namespace

String CatalogueValue(const String& Line, const String& Key, Integer From, Integer* End) {
  if (End) *End = 0;
  const size_t Start = From < 1 ? 0 : static_cast<size_t>(From - 1);
  const size_t At = Line.find(Key + "\"", Start);
  if (At == String::npos) return String();
  const size_t ValueStart = At + Key.size() + 1;
  const size_t Quote = Line.find('"', ValueStart);
  if (Quote == String::npos) return String();
  if (End) *End = static_cast<Integer>(Quote + 1);
  return Line.substr(ValueStart, Quote - ValueStart);
}

void LoadPictureFile(TPicture& Picture, const String& FileName) {
  try {
    // An empty BMP file reads as an empty picture, which would show nothing at all.
    if (vantrel::rtl::IsRegularFile(FileName) && FileSize(FileName) == 0) throw EInvalidGraphic("The picture file is empty");
    Picture.LoadFromFile(FileName);
  } catch (Exception& E) {
    if (E.Message().find(FileName) == String::npos) E.SetMessage(FileName + ": " + E.Message());
    throw;
  }
}

void LoadProfileIcons(TMainUnitState& State, const String& Folder) {
  TSearchRec F;
  if (FindFirst(IncludeTrailingPathDelimiter(Folder) + "*.bmp", faAnyFile, F) != 0) return;
  struct CloseSearch {
    TSearchRec& R;
    ~CloseSearch() { FindClose(R); }
  } Guard{F};
  do {
    TProfileIcon Icon;
    Icon.Picture = std::make_unique<TPicture>();
    LoadPictureFile(*Icon.Picture, IncludeTrailingPathDelimiter(Folder) + F.Name);
    Icon.ID = F.Name.size() >= 4 ? F.Name.substr(0, F.Name.size() - 4) : String();
    State.ProfileIcons.push_back(std::move(Icon));
  } while (FindNext(F) == 0);
}

void ReadProfiles(TMainUnitState& State, const String& FileName) {
  TStringList Lines;
  Lines.LoadFromFile(FileName);
  if (Lines.Count() < 2) CatalogueDamaged(FileName, "the file is cut short: it ends before line 2");
  if (!TryStrToInt(CatalogueValue(Lines.Get(1), "height=", 1), State.ChooserHeight))
    CatalogueDamaged(FileName, "line 2 holds no \"height\" number");
  // A list that ends with the file, before its closing line, was cut short: the profiles
  // after the cut would be missing without a word.
  for (Integer I = 3;; ++I) {
    if (I >= Lines.Count())
      CatalogueDamaged(FileName, "the file ends without its closing line \"</profile>\": it is cut short or damaged");
    const String Line = Trim(Lines.Get(I));
    if (Line.find("</profile>") != String::npos) break;
    if (Line.find("<category id=\"") == String::npos) continue;
    TProfile P;
    Integer End = 1;  // the ID is searched from the line's start, each later value from the quote before it
    for (const auto& [Key, Field] : {std::pair{"<category id=", &TProfile::ID}, std::pair{"title=", &TProfile::Title},
                                     std::pair{"icon=", &TProfile::Icon}}) {
      P.*Field = CatalogueValue(Line, Key, End, &End);
      if (End == 0) LineNotWhole(FileName, I, "profile", Key);
    }
    State.Profiles.push_back(std::move(P));
  }
}

void AppendAllProfiles(TMainUnitState& State) {
  State.Profiles.push_back(TProfile{"All Profiles", "0", "menuall", {}});
}

void ParseFormatLine(TMainUnitState& State, const String& Line, Integer Index) {
  TFormat& Format = State.AllFormats.at(static_cast<size_t>(Index));
  for (const CatalogueAttribute& A : CatalogueAttributes)
    Format.*A.Field = CatalogueValue(Line, A.Key, 1);
}

void CheckFormatLines(const TStrings& Lines, const String& FileName) {
  // A file cut short loses its last formats without a word: its closing line tells.
  if (Lines.Count() == 0 || Trim(Lines.Get(Lines.Count() - 1)) != "</formats>")
    CatalogueDamaged(FileName, "the file ends without its closing line \"</formats>\": it is cut short or damaged");
  for (Integer I = 3; I < Lines.Count() - 2; ++I)
    for (const CatalogueAttribute& A : CatalogueAttributes) {
      Integer End = 0;
      CatalogueValue(Lines.Get(I), A.Key, 1, &End);
      if (End == 0) LineNotWhole(FileName, I, "format", A.Key);
    }
}

void LoadCatalogue(TMainUnitState& State, const String& Folder) {
  const String Base = IncludeTrailingPathDelimiter(Folder);
  if (!DirectoryExists(Folder)) CatalogueDamaged(ExcludeTrailingPathDelimiter(Folder), "the folder is missing");
  LoadProfileIcons(State, Base + "Icons");
  // A profile list that is there must be whole. Its absence alone is reported, but only
  // once the formats are known to be whole, so that a damaged catalogue is said alone.
  const String ProfilesFile = Base + "Profiles.dat";
  const bool ProfilesMissing = !vantrel::rtl::PathExists(ProfilesFile);
  if (!ProfilesMissing) ReadProfiles(State, ProfilesFile);
  AppendAllProfiles(State);
  State.CatalogueStream = std::make_unique<TMemoryStream>();
  State.CatalogueLines = std::make_unique<TStringList>();
  ReadInvertedFile(Base + "Formats.dat", State.CatalogueStream, *State.CatalogueLines);
  // Blank lines after the closing line hold nothing: the two lines before the formats' end
  // are the last two that do.
  TStringList& Lines = *State.CatalogueLines;
  while (Lines.Count() > 0 && Trim(Lines.Get(Lines.Count() - 1)).empty()) Lines.Delete(Lines.Count() - 1);
  CheckFormatLines(Lines, Base + "Formats.dat");
  if (ProfilesMissing) ReportError(State, "Error loading profiles", CLM_LoadProfiles);
  try {
    for (Integer I = 3; I < State.CatalogueLines->Count() - 2; ++I) {
      State.AllFormats.emplace_back();
      ParseFormatLine(State, State.CatalogueLines->Get(I),
                      static_cast<Integer>(State.AllFormats.size()) - 1);
    }
  } catch (const std::exception&) {
    ReportError(State, "Error loading formats", CLM_LoadFormats);
  }
  State.CatalogueLines.reset();
  State.FormatTaken.assign(State.AllFormats.size(), false);
}

Integer FindProfileIcon(const std::vector<TProfileIcon>& Icons, const String& ID,
                        bool IgnoreCase) {
  for (size_t I = 0; I < Icons.size(); ++I)
    if (IgnoreCase ? SameText(Icons[I].ID, ID) : Icons[I].ID == ID) return static_cast<Integer>(I);
  return -1;
}

TPicture* ProfileIconPicture(const std::vector<TProfileIcon>& Icons, const String& ID) {
  const Integer Found = FindProfileIcon(Icons, ID, true);
  // No icon of its name: the field shows none, not the first icon, which is another profile's.
  return Found < 0 ? nullptr : Icons[static_cast<size_t>(Found)].Picture.get();
}

void DistributeFormats(TMainUnitState& State, TMainWindowSeam& Window) {
  try {
    State.FormatTaken.resize(State.AllFormats.size(), false);
    for (size_t P = 0; P < State.Profiles.size(); ++P) {
      TProfile& Profile = State.Profiles[P];
      for (size_t F = 0; F < State.AllFormats.size(); ++F) {
        const bool Taken = (!State.FormatTaken[F] && Profile.ID == State.AllFormats[F].Category) ||
                           Profile.ID == "0";
        if (!Taken) continue;
        State.FormatTaken[F] = true;
        const Integer K = static_cast<Integer>(Profile.Formats.size());
        Profile.Formats.push_back(State.AllFormats[F]);
        TFormat& Copy = Profile.Formats.back();
        Copy.AreSettingsChanged = false;
        const Integer PI = static_cast<Integer>(P);
        if (PI == State.RecentProfileInd && K == State.RecentFormatInd) {
          State.CurrentProfileInd = PI;
          State.CurrentFormatInd = K;
          Window.ShowProfile(Copy.Title, ProfileIconPicture(State.ProfileIcons, Profile.Icon));
        }
        if (PI == State.LastEditedProfileInd && K == State.LastEditedFormatInd)
          ApplyLastEdited(State, Copy);
      }
    }
  } catch (const std::exception&) {
    ReportError(State, "Error initialising profiles", CLM_InitProfiles);
  }
}

}  // namespace vantrel::app

// The option records of the encoder component: their defaults, the text form of extra
// options, and the steps that turn an output record into a task's option state.
#include <cmath>

#include "media/FFEncode.h"
#include "media/MyUtils.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/Utf8.h"

namespace vantrel::media {

namespace {

constexpr double MinutesPerDay = 1440.0;

// Extra-option names applied per stream once the output is open.
bool IsStreamOptionName(const String& AName) {
  // ApplyExtOptions skips these same names for an output, so the two lists have to agree: a name
  // skipped there but absent here would be dropped without any error.
  for (const char* N : {"acodec", "vcodec", "scodec", "apre", "vpre", "spre", "s", "vfilters", "vf"})
    if (AName == N) return true;
  return false;
}

// The search resumes behind the inserted text, so a replacement that contains AFrom is not
// replaced again. AFrom must not be empty: an empty text matches at every position and the loop
// would not end.
String ReplaceAll(String AText, const String& AFrom, const String& ATo) {
  for (size_t P = AText.find(AFrom); P != String::npos; P = AText.find(AFrom, P + ATo.size()))
    AText.replace(P, AFrom.size(), ATo);
  return AText;
}

// Applies the first per-stream line named AName still in AList and removes it; without
// one, the record's default for that name (an empty value does nothing).
void ApplyNextStreamOption(TCustomFFmpeg& ATask, TOptionList& AList, const String& AName) {
  for (auto It = AList.begin(); It != AList.end(); ++It) {
    if (It->first != AName) continue;
    // Copied before the erase, which invalidates the iterator and the strings it refers to.
    const String Value = It->second;
    AList.erase(It);
    ATask.SetExtOption(AName, Value);
    return;
  }
  // Defaults sit in the same list under a "def_" prefix. The loop above therefore never consumes
  // them, and they serve any number of further streams.
  const String Default = StreamListValue(AList, "def_" + AName);
  if (!Default.empty()) ATask.SetExtOption(AName, Default);
}

}  // namespace

void ResetInputOptions(TInputOptions& AOptions) { AOptions = TInputOptions(); }

void ResetOutputOptions(TOutputOptions& AOptions) { AOptions = TOutputOptions(); }

// The result is a fraction of a day: a bias of -60 minutes gives 60 / 1440, about 0.0417.
double LocalTimeZoneOffset() { return -static_cast<double>(StandardTimeBiasMinutes()) / MinutesPerDay; }

// The standard bias alone would be an hour off while daylight saving is in force; the
// local wall clock is turned into UTC with the bias of that date.
Int64 DateTimeToUnixUTC(TDateTime D) { return LocalDateTimeToUnix(D); }

// Splits at the first "=" only, so "vcodec=a<CRLF>vf=x=1:y=2" gives vcodec with "a" and vf with
// "x=1:y=2". A line without "=" becomes a name with an empty value. ALowerCase changes names,
// never values.
std::vector<TExtOption> ParseExtOptions(const String& AText, bool ALowerCase) {
  String Text = Trim(AText);
  Text = ReplaceAll(Text, "\r\n", "\n");
  Text = ReplaceAll(Text, "\r", "\n");
  Text = ReplaceAll(Text, "<CRLF>", "\n");
  std::vector<TExtOption> Lines;
  while (!Text.empty()) {
    String Line = FetchString(Text, "\n", true);
    // An empty line (two breaks in a row) is no option: passed on, it would fail with the
    // text of an earlier, unrelated option error.
    if (Line.empty()) continue;
    const size_t Eq = Line.find('=');
    TExtOption O;
    O.Name = Eq == String::npos ? Line : Line.substr(0, Eq);
    O.Value = Eq == String::npos ? String() : Line.substr(Eq + 1);
    if (ALowerCase) O.Name = LowerCase(O.Name);
    Lines.push_back(std::move(O));
  }
  return Lines;
}

// The first match wins. An empty result means either that the name is absent or that its value is
// empty; callers treat both alike.
String StreamListValue(const TOptionList& AList, const String& AName) {
  for (const auto& [Name, Value] : AList)
    if (Name == AName) return Value;
  return String();
}

// Builds two kinds of entry: one "def_" default per name, and the plain per-stream lines in text
// order. With AudioCodec "aac" and the extra line "acodec=mp3", the list holds def_acodec = aac
// and acodec = mp3.
void CollectStreamDefaults(TOptionList& AList, const TOutputOptions& AOptions) {
  const std::pair<const char*, const String*> Fields[] = {
      {"acodec", &AOptions.AudioCodec},  {"vcodec", &AOptions.VideoCodec},    {"scodec", &AOptions.SubtitleCodec},
      {"apre", &AOptions.AudioPreset},   {"vpre", &AOptions.VideoPreset},     {"spre", &AOptions.SubtitlePreset},
      {"s", &AOptions.FrameSize},        {"vf", &AOptions.VideoFilters}};
  for (const auto& [Name, Value] : Fields)
    if (!Value->empty()) AList.emplace_back(String("def_") + Name, *Value);
  for (const TExtOption& O : ParseExtOptions(AOptions.ExtOptions)) {
    if (O.Value.empty() || !IsStreamOptionName(O.Name)) continue;
    // Both spellings are stored as "vf", the only one looked up later.
    const String Name = O.Name == "vfilters" ? String("vf") : O.Name;
    // The record's fields were added first, so an extra line supplies the default only where the
    // field is empty, and then only the first such line does.
    if (StreamListValue(AList, "def_" + Name).empty()) AList.emplace_back("def_" + Name, O.Value);
    AList.emplace_back(Name, O.Value);
  }
}

void ApplyOutputTarget(TCustomFFmpeg& ATask, const TOutputOptions& AOptions) {
  const char* Type = nullptr;
  switch (AOptions.TargetType) {
    case ttVCD:
      Type = "vcd";
      break;
    case ttSVCD:
      Type = "svcd";
      break;
    case ttDVD:
      Type = "dvd";
      break;
    case ttIgnore:
      // Without a target the norm fields have no effect.
      return;
  }
  const char* Norm = AOptions.NormType == ntPAL ? "pal" : AOptions.NormType == ntNTSC ? "ntsc" : "auto";
  ATask.SetTarget(Type, Norm, AOptions.NormDefault == ntPAL ? "pal" : "ntsc");
}

void ApplyOutputOptions(TCustomFFmpeg& ATask, const TOutputOptions& AOptions) {
  const TOutputOptions& O = AOptions;
  // Zero and negative numbers count as not set and leave the task's value alone. OpenOutput
  // applies the extra options earlier, so a positive field is set after an extra option of the
  // same name.
  auto Generic = [&ATask](const char* AName, Integer AValue) {
    if (AValue > 0) ATask.SetGenericOptionInt(AName, AValue);
  };
  auto Flag = [](bool AValue) { return String(AValue ? "1" : "0"); };

  ATask.SetForceFormat(O.ForceFormat);
  Generic("packetsize", O.PacketSize);
  Generic("muxrate", O.MuxRate);
  ATask.SetMuxMaxDelay(O.MuxDelay);
  ATask.SetMuxPreload(O.MuxPreload);
  // The disable flags are only ever set by a record.
  if (O.DisableAudio) ATask.SetExtOption("an", "1");
  ATask.SetAudioVolume(O.AudioVolume);
  ATask.SetAudioChannels(O.AudioChannels);
  ATask.SetAudioRate(O.AudioSampleRate);
  // With a target chosen, the record's audio bitrate is not passed on; the same holds for the
  // video bitrate below. The tolerance, rate limits and buffer size are passed either way.
  if (O.TargetType == ttIgnore) Generic("ab", O.AudioBitrate);
  Generic("abt", O.AudioBitRateTolerance);
  ATask.SetExtOption("alang", O.AudioLanguage);
  ATask.SetAudioSyncMethod(O.AudioSyncMethod);
  ATask.SetCodecTag("atag", O.AudioTag);
  if (O.DisableVideo) ATask.SetExtOption("vn", "1");
  ATask.SetFrameRate(O.FrameRate);
  ATask.SetAspectRatio(O.FrameAspectRatio);
  Generic("g", O.GroupPictureSize);
  if (O.TargetType == ttIgnore) Generic("vb", O.VideoBitrate);
  Generic("maxrate", O.VideoMaxRate);
  Generic("minrate", O.VideoMinRate);
  Generic("bt", O.VideoBitRateTolerance);
  Generic("bufsize", O.VideoBufSize);
  ATask.SetVideoSyncMethod(O.VideoSyncMethod);
  ATask.SetCodecTag("vtag", O.VideoTag);
  ATask.SetExtOption("vlang", O.VideoLanguage);
  if (O.DisableSubtitle) ATask.SetExtOption("sn", "1");
  ATask.SetExtOption("slang", O.SubtitleLanguage);
  // Passed on as "0" too, unlike the flags that are sent only when true.
  ATask.SetExtOption("isync", Flag(O.InputSync));
  if (O.CopyTimestamp) ATask.SetExtOption("copyts", "1");
  ATask.SetStartTime(O.TimeStart);
  ATask.SetRecordingTime(O.TimeLength);

  const TStreamInfo& I = O.Info;
  // Zero stands for the current time, a positive value is converted as given, and a negative one
  // sets no timestamp.
  if (I.TimeStamp == 0)
    ATask.SetRecordingTimestampValue(DateTimeToUnixUTC(Now()));
  else if (I.TimeStamp > 0)
    ATask.SetRecordingTimestampValue(DateTimeToUnixUTC(I.TimeStamp));
  if (I.Year > 0) ATask.SetMetadata("year", IntToStr(I.Year));
  if (I.Track > 0) ATask.SetMetadata("track", IntToStr(I.Track));
  const std::pair<const char*, const String*> Texts[] = {{"title", &I.Title},         {"author", &I.Author},
                                                         {"copyright", &I.Copyright}, {"comment", &I.Comment},
                                                         {"album", &I.Album},         {"genre", &I.Genre}};
  for (const auto& [Key, Value] : Texts)
    if (!Value->empty()) ATask.SetMetadata(Key, *Value);
}

// Needs an open output and uses up AList. Given "acodec=mp3", the field value "aac" and two
// newaudio lines, the first new stream gets mp3 and the second falls back to aac. Where the acodec
// line stands relative to the newaudio lines does not matter, as the list was collected
// beforehand.
void ApplyNewStreams(TCustomFFmpeg& ATask, const String& AExtOptions, TOptionList& AList) {
  for (const TExtOption& O : ParseExtOptions(AExtOptions)) {
    std::vector<const char*> Names;
    if (O.Name == "newaudio")
      Names = {"acodec", "apre"};
    else if (O.Name == "newvideo")
      Names = {"vcodec", "vpre", "s", "vf"};
    else if (O.Name == "newsubtitle")
      Names = {"scodec", "spre"};
    else
      continue;
    // The stream's own options go first, so they are already in place when the option that adds
    // the stream is applied.
    for (const char* N : Names) ApplyNextStreamOption(ATask, AList, N);
    ATask.SetExtOption(O.Name, O.Value);
  }
}

}  // namespace vantrel::media

// The text report of an open media file: file lines, metadata, chapters, programs and
// one line per stream in the manner of FFmpeg's stream dump.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

#include "media/AVCodecAPI.h"
#include "media/AVFormatAPI.h"
#include "media/AVUtilAPI.h"
#include "media/FFDecode.h"
#include "media/MyUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Utf8.h"

namespace vantrel::media {

namespace {

// Pairs a tag key as a container spells it with the uniform name the report prints. Both pointers
// refer to string literals, so nothing is owned or freed.
struct TKeyName {
  const char* Key;
  const char* Name;
};

// Metadata keys of the common containers and their uniform names; first match wins.
constexpr TKeyName KeyNames[] = {
    {"LEAD_PERFORMER", "performer"},
    {"PART_NUMBER", "track"},
    {"ALBUMARTIST", "album_artist"},
    {"TRACKNUMBER", "track"},
    {"DISCNUMBER", "disc"},
    {"Author", "artist"},
    {"X-CreationTime", "date"},
    {"CreationTime", "date"},
    {"SourceFilename", "filename"},
    {"X-Language", "language"},
    {"X-Disposition", "disposition"},
    {"X-Replaces", "replaces"},
    {"X-Depends", "depends"},
    {"X-Uses", "uses"},
    {"X-UsesFont", "usesfont"},
    {"WM/AlbumArtist", "album_artist"},
    {"WM/AlbumTitle", "album"},
    {"Author", "artist"},
    {"Description", "comment"},
    {"WM/Composer", "composer"},
    {"WM/EncodedBy", "encoded_by"},
    {"WM/EncodingSettings", "encoder"},
    {"WM/Genre", "genre"},
    {"WM/Language", "language"},
    {"WM/OriginalFilename", "filename"},
    {"WM/PartOfSet", "disc"},
    {"WM/Publisher", "publisher"},
    {"WM/Tool", "encoder"},
    {"WM/TrackNumber", "track"},
    {"WM/Track", "track"},
    {"WM/MediaStationCallSign", "service_provider"},
    {"WM/MediaStationName", "service_name"},
    {"IART", "artist"},
    {"ICMT", "comment"},
    {"ICOP", "copyright"},
    {"ICRD", "date"},
    {"IGNR", "genre"},
    {"ILNG", "language"},
    {"INAM", "title"},
    {"IPRD", "album"},
    {"IPRT", "track"},
    {"ISFT", "encoder"},
    {"ITCH", "encoded_by"},
    {"strn", "title"},
    {"TALB", "album"},
    {"TCOM", "composer"},
    {"TCON", "genre"},
    {"TCOP", "copyright"},
    {"TENC", "encoded_by"},
    {"TIT2", "title"},
    {"TLAN", "language"},
    {"TPE1", "artist"},
    {"TPE2", "album_artist"},
    {"TPE3", "performer"},
    {"TPOS", "disc"},
    {"TPUB", "publisher"},
    {"TRCK", "track"},
    {"TSSE", "encoder"},
    {"TDRL", "date"},
    {"TDRC", "date"},
    {"TDEN", "creation_time"},
    {"TSOA", "album-sort"},
    {"TSOP", "artist-sort"},
    {"TSOT", "title-sort"},
    {"TAL", "album"},
    {"TCO", "genre"},
    {"TT2", "title"},
    {"TEN", "encoded_by"},
    {"TP1", "artist"},
    {"TP2", "album_artist"},
    {"TP3", "performer"},
    {"TRK", "track"},
};
// Pins the table size: adding or dropping an entry stops the build until this number is changed
// too.
static_assert(std::size(KeyNames) == 72);

// Target base for av_rescale_q; the result is in microseconds, the unit SecondsText expects.
constexpr AVRational ReportMicroBase{1, AV_TIME_BASE};

// "s.uuuuuu" of a time in microseconds, with a sign in front of a negative one.
String SecondsText(Int64 AMicro) {
  // Negating in unsigned arithmetic keeps the lowest Int64 value well defined, where a signed
  // negation would overflow.
  const UInt64 Mag = AMicro < 0 ? UInt64{0} - static_cast<UInt64>(AMicro) : AMicro;
  // The sign is printed apart from the digits because the whole seconds may be 0: -500000 gives
  // "-0.500000". The %.6d pads the fraction, so 1000042 gives "1.000042".
  return Format("%s%d.%.6d", {AMicro < 0 ? "-" : "", Mag / 1000000, Mag % 1000000});
}

// Lets unique_ptr free the context on every return path. avcodec_free_context nulls the pointer it
// is handed, which here is only the local copy.
struct TReportCodecContextDeleter {
  void operator()(AVCodecContext* C) const { ff::avcodec_free_context(&C); }
};

// avcodec_string of the stream's parameters, decoding side.
String CodecString(const AVCodecParameters* APar) {
  // The context is only filled from the parameters and never opened, as avcodec_string needs no
  // running decoder. If allocation or copying fails, the result is empty and the stream line
  // simply has nothing after its colon.
  std::unique_ptr<AVCodecContext, TReportCodecContextDeleter> Ctx(ff::avcodec_alloc_context3(nullptr));
  if (!Ctx || ff::avcodec_parameters_to_context(Ctx.get(), APar) < 0) return String();
  char Buf[256] = {};
  ff::avcodec_string(Buf, sizeof Buf, Ctx.get(), 0);
  return Buf;
}

}  // namespace

// Picks the shortest form from the value in rounded hundredths. 29.97 becomes 2997, has a fraction
// and prints "29.97"; 25 becomes 2500 and prints "25"; 90000 becomes 9000000, a multiple of
// 100000, and prints "90k". The text starts with a comma because it is appended to a stream line.
String FormatFps(double AValue, const String& APostfix) {
  const Int64 V = static_cast<Int64>(std::nearbyint(AValue * 100));
  if (V % 100 != 0) return Format(", %3.2f %s", {AValue, APostfix});
  if (V % 100000 != 0) return Format(", %1.0f %s", {AValue, APostfix});
  return Format(", %1.0fk %s", {AValue / 1000, APostfix});
}

// Scans the table from the top, so "TPE1" gives "artist"; a key without an entry is returned
// unchanged.
String MetadataKeyName(const String& AKey) {
  for (const TKeyName& K : KeyNames)
    if (AKey == K.Key) return K.Name;
  return AKey;
}

// Gathers the tags before writing, so that the heading appears only when at least one tag is left
// to show. The language tag is left out here; DumpStreamFormat puts it in the stream line itself.
// The gathered pointers belong to the dictionary, which must stay unchanged until the loop below
// ends.
void DumpMetadata(TStringList& AReport, const AVDictionary* AMetadata, const String& AIndent) {
  std::vector<const AVDictionaryEntry*> Tags;
  const AVDictionaryEntry* E = nullptr;
  // An empty key with AV_DICT_IGNORE_SUFFIX matches every entry, and passing the previous entry
  // back moves on to the next.
  while ((E = ff::av_dict_get(AMetadata, "", E, AV_DICT_IGNORE_SUFFIX)))
    if (std::strcmp(E->key, "language") != 0) Tags.push_back(E);
  if (Tags.empty()) return;
  AReport.Add(AIndent + "Metadata:");
  for (const AVDictionaryEntry* T : Tags)
    AReport.Add(Format("%s  %-16s: %s", {AIndent, MetadataKeyName(T->key), T->value}));
}

// Builds one line piece by piece, adds it, then puts the stream's tags beneath it. The handle and
// the index are used unchecked: GetFileInfoText makes sure that the file is open and the index is
// below nb_streams.
void TCustomDecoder::DumpStreamFormat(TStringList& AReport, Integer AStreamIndex) {
  const AVFormatContext* Ctx = FFileHandle;
  const AVStream* St = Ctx->streams[AStreamIndex];
  const AVCodecParameters* Par = St->codecpar;
  String Line = Format("Stream #%d", {AStreamIndex});
  if (Ctx->iformat && (Ctx->iformat->flags & AVFMT_SHOW_IDS))
    Line += LowerCase(Format("[0x%x]", {St->id}));
  const String Language = GetMetadataValue(St->metadata, "language", String());
  if (!Language.empty()) Line += "(" + Language + ")";
  // The gcd is 0 when both terms are 0, and dividing by it would crash; 1 leaves the terms as they
  // are.
  int G = ff::av_gcd(St->time_base.num, St->time_base.den);
  if (G == 0) G = 1;
  Line += Format(", %d/%d", {St->time_base.num / G, St->time_base.den / G});
  Line += ": " + CodecString(Par);

  // The aspect ratio is added only when the container's value is set and differs from the one in
  // the codec parameters.
  if (St->sample_aspect_ratio.num != 0 &&
      av_cmp_q(St->sample_aspect_ratio, Par->sample_aspect_ratio)) {
    int DarNum = 0, DarDen = 0;
    // Display ratio is the frame size times the pixel ratio: 720x576 with 16:15 gives 11520:8640,
    // reduced to 4:3. Int64 keeps the products from overflowing, and the last argument caps both
    // reduced terms.
    ff::av_reduce(&DarNum, &DarDen, Int64{Par->width} * St->sample_aspect_ratio.num,
                  Int64{Par->height} * St->sample_aspect_ratio.den, 1024 * 1024);
    Line = Format("%s, PAR %d:%d DAR %d:%d",
                  {Line, St->sample_aspect_ratio.num, St->sample_aspect_ratio.den, DarNum, DarDen});
  }
  if (Par->codec_type == AVMEDIA_TYPE_VIDEO) {
    if (St->avg_frame_rate.den != 0 && St->avg_frame_rate.num != 0)
      Line += FormatFps(av_q2d(St->avg_frame_rate), "fps");
    if (St->r_frame_rate.den != 0 && St->r_frame_rate.num != 0)
      Line += FormatFps(av_q2d(St->r_frame_rate), "tbr");
    // The rate is the inverse of the time base, so a zero numerator must be kept out as well as a
    // zero denominator. 1/90000 prints "90k tbn".
    if (St->time_base.den != 0 && St->time_base.num != 0)
      Line += FormatFps(1 / av_q2d(St->time_base), "tbn");
    // No "tbc": a decoder's time base is unset before it decodes today (0/1), which the
    // rate parts leave out.
  }
  if (St->start_time != AV_NOPTS_VALUE) {
    const Int64 Start = ff::av_rescale_q(St->start_time, St->time_base, ReportMicroBase);
    // av_rescale_q reports an overflow as the lowest Int64 value, which equals AV_NOPTS_VALUE, so
    // the result is tested again. A start of 126000 in 1/90000 units prints "1.400000".
    if (Start != AV_NOPTS_VALUE) Line += ", StartTime: " + SecondsText(Start);
  }
  if (St->duration == AV_NOPTS_VALUE)
    Line += ", Duration: N/A";
  else
    Line +=
        ", Duration: " + TimestampToStr(ff::av_rescale_q(St->duration, St->time_base, ReportMicroBase));
  AReport.Add(Line);
  DumpMetadata(AReport, St->metadata, "  ");
}

// Assembles the whole report in order: file lines, file tags, chapters, programs with their
// streams, then the remaining streams. Without an open file it logs a warning and returns an empty
// string.
String TCustomDecoder::GetFileInfoText() {
  if (!FFileHandle) {
    LogMessage(AV_LOG_WARNING, "file not loaded.");
    return String();
  }
  const AVFormatContext* Ctx = FFileHandle;
  TStringList Report;
  Report.SetLineBreak("\r\n");
  Report.Add(Format("File Name: %s", {FileName()}));
  Report.Add(Format("Format Name: %s", {FormatName()}));
  if (!FormatLongName().empty()) Report.Add(Format("Format Long Name: %s", {FormatLongName()}));
  Report.Add(Format("File Size: %s", {FormatByteSize(FFileSize)}));

  const TFileStreamInfo Info = GetFileStreamInfo();
  // A negative duration counts as unknown, whereas a negative start time below drops its line
  // altogether.
  if (Info.Duration < 0)
    Report.Add("Duration: N/A");
  else
    Report.Add(Format("Duration: %s", {TimestampToStr(Info.Duration)}));
  if (Info.StartTime >= 0) Report.Add("StartTime: " + SecondsText(Info.StartTime));
  if (Info.BitRate < 1)
    Report.Add("Bit Rate: N/A");
  else
    Report.Add(Format("Bit Rate: %d kb/s", {Info.BitRate / 1000}));
  if (Info.TimeStamp > 0)
    Report.Add(Format("Time Stamp: %s", {DateTimeToText("yyyy-mm-dd hh:nn:ss",
                                                        UnixToLocalDateTime(Info.TimeStamp))}));
  DumpMetadata(Report, Ctx->metadata, "");

  for (unsigned I = 0; I < Ctx->nb_chapters; ++I) {
    const AVChapter* Ch = Ctx->chapters[I];
    // Chapter bounds are in the chapter's own time base: 90000 in units of 1/1000 is 90 seconds.
    Report.Add(Format("Chapter #%d: start %f, end %f",
                      {I, Ch->start * av_q2d(Ch->time_base), Ch->end * av_q2d(Ch->time_base)}));
    DumpMetadata(Report, Ch->metadata, "  ");
  }

  // Streams of a program show under it only; the others follow in index order.
  std::vector<bool> Listed(Ctx->nb_streams, false);
  for (unsigned P = 0; P < Ctx->nb_programs; ++P) {
    const AVProgram* Program = Ctx->programs[P];
    // The MPEG-TS demuxer names them service_provider / service_name.
    const String Provider =
        GetMetadataValue(Program->metadata, "service_provider",
                         GetMetadataValue(Program->metadata, "provider_name", "N/A"));
    // The inner lookup serves as the default of the outer one, so "service_name" wins over "name",
    // and "N/A" is the last resort.
    const String Name = GetMetadataValue(Program->metadata, "service_name",
                                         GetMetadataValue(Program->metadata, "name", "N/A"));
    Report.Add(Format("Program %d %s", {Program->id, Provider + "@" + Name}));
    DumpMetadata(Report, Program->metadata, "  ");
    for (unsigned J = 0; J < Program->nb_stream_indexes; ++J) {
      const unsigned Index = Program->stream_index[J];
      // An index past the stream array would read outside both streams and Listed.
      if (Index >= Ctx->nb_streams) continue;
      DumpStreamFormat(Report, static_cast<Integer>(Index));
      // Marking only affects the final loop, so a stream shared by two programs is printed under
      // both.
      Listed[Index] = true;
    }
  }
  // In a file without programs nothing is marked, and every stream is printed here.
  for (unsigned I = 0; I < Ctx->nb_streams; ++I)
    if (!Listed[I]) DumpStreamFormat(Report, static_cast<Integer>(I));
  return Report.Text();
}

}  // namespace vantrel::media

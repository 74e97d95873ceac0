// The conversion job: each entry's records, filters and geometry, the encoder's tasks, and
// the start with its output folder and progress dialog.
#include "app/main_Job.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/SysEnv.h"
#include "platform/rtl/Utf8.h"

namespace vantrel::app {

namespace {

// A number of the format in decimal digits; hexadecimal or other text raises as any bad
// integer does.
Integer FormatNumber(const String& Text) {
  if (Text.find_first_of("$xX") != String::npos)
    throw EConvertError(Format("'%s' is not a valid integer value", {Text}));
  return StrToInt(Text);
}

// A bit rate of the format: empty is none given, as lossless formats have none, where
// reading it as a number would refuse such a format.
Integer JobBitRate(const String& Text) { return Text.empty() ? -1 : FormatNumber(Text); }

// The decoders and encoders of a job choose their threads for the machine's cores ("0":
// automatic), as the command line's converter lets them; a format's own extra options come
// after this one and may set another count.
constexpr const char* JobThreadsOption = "threads=0";

// How much wider than tall one stored sample of the entry's source is shown.
double SourceSampleAspect(const TVideoFile& E) {
  if (E.SourceAspectRatio <= 0 || E.SourceWidth <= 0 || E.SourceHeight <= 0) return 1;
  return E.SourceAspectRatio * E.SourceHeight / E.SourceWidth;
}

// The shape (width / height) a W x H part of the source is shown at for the entry's
// aspect choice in a FW x FH output. Kept as it is, a source of non-square samples keeps
// the shape it is shown at, not the one it is stored at, so it is not squeezed.
double ChosenDisplayAspect(const TVideoFile& E, Integer W, Integer H, Integer FW, Integer FH) {
  switch (E.AspectRatio) {
    case 1: return static_cast<double>(FW) / FH;
    case 2: return 4.0 / 3.0;
    case 3: return 16.0 / 9.0;
    default: return static_cast<double>(W) / H * SourceSampleAspect(E);
  }
}

// Whether the entry's crop leaves a picture of 2 x 2 pixels or more inside its source.
bool CropInsidePicture(const TVideoFile& E) {
  return E.CropLeft >= 0 && E.CropRight >= 0 && E.CropTop >= 0 && E.CropBottom >= 0 &&
         E.SourceWidth - E.CropLeft - E.CropRight >= 2 && E.SourceHeight - E.CropTop - E.CropBottom >= 2;
}

// Beyond this many output pixels to one pixel of the cropped area, the bars are laid out at
// the output's size instead of the area's.
constexpr double CropPixelMaxGrowth = 4;

// The nearest even size of 2 or more.
Integer EvenAtLeastTwo(double Size) { return std::max<Integer>(2, static_cast<Integer>(std::lround(Size / 2)) * 2); }

// Filter texts joined by ",", empty ones left out.
String FilterChain(std::initializer_list<String> Filters) {
  String Chain;
  for (const String& F : Filters)
    if (!F.empty()) Chain += (Chain.empty() ? "" : ",") + F;
  return Chain;
}

// Crop, then the bars that bring the picture to the format's shape with the chosen aspect
// inside it; the final scale to the format's size then shows every sample square.
String GeometryFilters(const TVideoFile& E, Integer FW, Integer FH) {
  const Integer W = E.SourceWidth - E.CropLeft - E.CropRight;
  const Integer H = E.SourceHeight - E.CropTop - E.CropBottom;
  const double Shown = ChosenDisplayAspect(E, W, H, FW, FH);
  const String Crop = BuildCropFilter(E.SourceWidth, E.SourceHeight, E.CropLeft, E.CropRight, E.CropTop, E.CropBottom);
  if (static_cast<double>(FW) / W > CropPixelMaxGrowth || static_cast<double>(FH) / H > CropPixelMaxGrowth) {
    // Bars of whole pixels of a small area are far from its shape, and the bar filter puts
    // a picture of 4:2:0 samples at an even column: a 2 x 2 area came out half black. The
    // area is first brought to its size in the frame and the bars are laid out there.
    Integer SW = FW, SH = FH;
    if (static_cast<double>(FW) / FH < Shown)
      SH = EvenAtLeastTwo(FW / Shown);
    else
      SW = EvenAtLeastTwo(FH * Shown);
    SW = std::min(SW, FW);
    SH = std::min(SH, FH);
    const Integer PadL = (FW - SW) / 2 & ~1, PadT = (FH - SH) / 2 & ~1;
    return FilterChain({Crop, Format("scale=%d:%d", {SW, SH}),
                        BuildPadFilter(SW, SH, PadL, FW - SW - PadL, PadT, FH - SH - PadT)});
  }
  // The height the picture's W columns are shown at.
  const Integer A = RoundHalfEven(W / Shown);
  Integer PadLR = 0, PadTB = 0;
  if (static_cast<double>(FW) / FH < static_cast<double>(W) / A) {
    const double T = static_cast<double>(A * FW) / W;
    // In rows of the picture, not of its shown height: the two differ when the shape is
    // changed, and bars of shown rows would leave the picture squeezed.
    PadTB = RoundHalfEven(FH * H / (2 * T) - H / 2.0);
  } else {
    const double T = static_cast<double>(W * FH) / A;
    PadLR = RoundHalfEven(FW * W / (2 * T) - W / 2.0);
  }
  return FilterChain({Crop, BuildPadFilter(W, H, PadLR, PadLR, PadTB, PadTB)});
}

// Brightness, contrast and saturation of the entry.
String PictureFilters(const TVideoFile& E) {
  return FilterChain({E.Brightness != 0 || E.Contrast != 0 ? Format("nativeeq=%d:%d", {E.Brightness, E.Contrast})
                                                           : String(),
                      E.Saturation != 0 ? Format("nativehue=%d:%d", {0, E.Saturation}) : String()});
}

// The scale to the format's size, with square samples: the scale alone writes a sample
// shape that keeps the padded picture's own proportions, which players then show.
String FrameScale(const TFormat& F) { return "scale=" + F.Width + ":" + F.Height + ",setsar=1"; }

// The entry as it would be of pictures of Width x Height shown with samples of the shape
// SampleAspect (unknown: square): the crop cuts the same region of the picture, its
// margins in proportion to the size, and the picture is shown by its own shape.
TVideoFile ResizedEntry(const TVideoFile& E, Integer Width, Integer Height, media::TAVRational SampleAspect) {
  TVideoFile R = E;
  R.SourceWidth = Width;
  R.SourceHeight = Height;
  const double Sample =
      SampleAspect.num > 0 && SampleAspect.den > 0 ? static_cast<double>(SampleAspect.num) / SampleAspect.den : 1;
  R.SourceAspectRatio = Sample * Width / Height;
  // The point of a Size-long side at Offset of the entry's Old-long side.
  const auto At = [](Integer Offset, Integer Size, Integer Old) {
    return static_cast<Integer>(std::llround(static_cast<double>(Offset) * Size / Old));
  };
  R.CropLeft = At(E.CropLeft, Width, E.SourceWidth);
  R.CropRight = Width - At(E.SourceWidth - E.CropRight, Width, E.SourceWidth);
  R.CropTop = At(E.CropTop, Height, E.SourceHeight);
  R.CropBottom = Height - At(E.SourceHeight - E.CropBottom, Height, E.SourceHeight);
  return R;
}

// A join whose output has pictures needs pictures from every input: a file with sound
// only is reported by its name (with the mark of the engine call that would add it).
bool RefuseSoundOnlyJoinInputs(TMainUnitState& State, Integer CurrentRow) {
  const TVideoFile& Current = State.VideoFiles.at(CurrentRow - 1);
  if (FormatNumber(EntryFormat(State, Current).IsAudioFormat) == 1) return true;
  for (size_t I = 0; I < State.VideoFiles.size(); ++I) {
    const TVideoFile& E = State.VideoFiles[I];
    if (!E.isSourceAudioFormat) continue;
    ReportError(State, Format(SoundOnlyJoinInputText, {E.SourceTitleExt}),
                I == 0 ? CLM_FFAddTaskToMerged : CLM_FFAddInputFileToMerged);
    return false;
  }
  return true;
}

// The user left the whole file to convert: the trim starts at the file's start and ends at
// its end, or at no known end.
bool WholeFile(const TVideoFile& E) {
  return E.TimeStart <= 0 && (E.TimeEnd < 0 || (E.SourceLength >= 0 && E.TimeEnd >= E.SourceLength));
}

}  // namespace

// A drive-letter folder does not exist here: the fallback lives in the home folder.
String FallbackOutputFolder() {
  return IncludeTrailingPathDelimiter(GetEnvironmentVariable("HOME")) + "Quillmoor_temp";
}

String BuildCropFilter(Integer Width, Integer Height, Integer Left, Integer Right, Integer Top, Integer Bottom) {
  if (Left <= 0 && Right <= 0 && Top <= 0 && Bottom <= 0) return String();
  return Format("crop=%d:%d:%d:%d", {Width - Left - Right, Height - Top - Bottom, Left, Top});
}

String BuildPadFilter(Integer Width, Integer Height, Integer Left, Integer Right, Integer Top, Integer Bottom) {
  if (Left <= 0 && Right <= 0 && Top <= 0 && Bottom <= 0) return String();
  return Format("pad=%d:%d:%d:%d:black", {Width + Left + Right, Height + Top + Bottom, Left, Top});
}

void AppendVideoFilter(TMainUnitState& State, Integer Index, const String& Filter) {
  if (Filter.empty()) return;
  String& Chain = State.OutputOptionsList.at(Index).VideoFilters;
  Chain = Chain.empty() ? Filter : Chain + "," + Filter;
}

Integer RoundHalfEven(double Value) {
  if (!std::isfinite(Value) || Value < std::numeric_limits<Integer>::min() ||
      Value > std::numeric_limits<Integer>::max())
    throw EInvalidOp("Invalid floating point operation");
  // The default rounding mode takes halves to the even neighbour.
  return static_cast<Integer>(std::nearbyint(Value));
}

const TFormat& EntryFormat(const TMainUnitState& State, const TVideoFile& Entry) {
  return State.Profiles.at(Entry.ProfileInd).Formats.at(Entry.FormatInd);
}

bool FillEntryRecords(TMainUnitState& State, Integer Index) {
  const TVideoFile& E = State.VideoFiles.at(Index);
  const TFormat& F = EntryFormat(State, E);
  media::TInputOptions& In = State.InputOptionsList.at(Index);
  media::TOutputOptions& Out = State.OutputOptionsList.at(Index);
  media::ResetInputOptions(In);
  In.FileName = E.Source;
  In.ExtOptions = JobThreadsOption;
  media::ResetOutputOptions(Out);
  Out.ExtOptions = JobThreadsOption;

  Out.FileExt = F.FormatExt;
  Out.AudioCodec = F.AudioCodecName;
  Out.AudioChannels = FormatNumber(F.Channel);
  Out.AudioSampleRate = FormatNumber(F.SampleRate);
  Out.AudioBitrate = JobBitRate(F.AudioBitRate);
  if (FormatNumber(F.IsAudioFormat) == 1) {
    Out.DisableVideo = true;
    return true;
  }

  Out.VideoCodec = F.VideoCodecName;
  Out.FrameRate = IntToStr(RoundHalfEven(FormatNumber(F.FrameRate) / 1000.0));
  Out.VideoBitrate = JobBitRate(F.VideoBitRate);
  if (LowerCase(F.Title).find("divx") != String::npos) Out.VideoTag = "DIVX";
  if (Out.VideoCodec == "libx264") Out.VideoPreset = "libx264-default";
  if (!F.ExtraParam.empty()) Out.ExtOptions += "\n" + F.ExtraParam;
  if (Out.VideoCodec == "libxvid") {
    Out.VideoCodec = "mpeg4";
    Out.VideoTag = "XVID";
  }
  // A source without pictures gets no picture filters: there is no picture for them to
  // work on.
  if (E.isSourceAudioFormat) return true;

  AppendVideoFilter(State, Index, PictureFilters(E));
  // "-1" would reach the encoder as a negative sample aspect; the bars already make the shape.
  if (E.AspectRatio == 2) Out.FrameAspectRatio = "4:3";
  if (E.AspectRatio == 3) Out.FrameAspectRatio = "16:9";
  const Integer FW = FormatNumber(F.Width);
  const Integer FH = FormatNumber(F.Height);
  // Without a known picture size there is nothing to crop or to fit: the scale alone gives
  // the format's size, where computing bars of an unknown size would stop the job.
  if (E.SourceWidth > 0 && E.SourceHeight > 0) {
    if (!CropInsidePicture(E)) {
      ReportError(State, Format(CropOutsidePictureText, {E.SourceTitleExt, E.SourceWidth, E.SourceHeight}),
                  CLM_SetCropFilters);
      return false;
    }
    try {
      AppendVideoFilter(State, Index, GeometryFilters(E, FW, FH));
    } catch (const std::exception& Ex) {
      // The encoder's last error says nothing of a geometry: the report names what failed.
      ReportError(State, Ex.what(), CLM_SetCropFilters);
      return false;
    }
    // Pictures that change size or sample shape part-way get the crop and bars of their
    // own size and shape, at the format's size.
    Out.VideoFiltersForSize = [E, FW, FH, Scale = FrameScale(F)](Integer Width, Integer Height,
                                                                 media::TAVRational SampleAspect) {
      const TVideoFile R = ResizedEntry(E, Width, Height, SampleAspect);
      if (!CropInsidePicture(R)) throw EConvertError(Format(CropOutsidePictureText, {R.SourceTitleExt, Width, Height}));
      return FilterChain({PictureFilters(R), GeometryFilters(R, FW, FH), Scale});
    };
  } else {
    // Nothing of the chain depends on the size.
    Out.VideoFiltersForSize = [Chain = FilterChain({PictureFilters(E), FrameScale(F)})](Integer, Integer,
                                                                                       media::TAVRational) {
      return Chain;
    };
  }
  AppendVideoFilter(State, Index, FrameScale(F));
  Out.FrameSize = String();
  return true;
}

String JoinedVideoFilters(const TMainUnitState& State, Integer Index) {
  const TVideoFile& E = State.VideoFiles.at(Index);
  const TFormat& F = EntryFormat(State, E);
  // Each input is padded to the frame's shape by its own shown shape (its display aspect
  // "dar" and sample aspect "sar"), to an even size, centred.
  const String Frame = "(" + F.Width + "/" + F.Height + ")";
  const String Wider = "gt(dar," + Frame + ")";
  const String Pad = "pad=w='2*ceil(if(" + Wider + ",iw,ih*" + Frame + "/sar)/2)':h='2*ceil(if(" + Wider +
                     ",iw*sar/" + Frame + ",ih)/2)':x='(ow-iw)/2':y='(oh-ih)/2':color=black";
  return FilterChain({PictureFilters(E), Pad, FrameScale(F)});
}

bool BuildConversionJob(TMainUnitState& State, media::TCustomEncoder& Encoder, bool Merge, Integer CurrentRow) {
  const Integer N = static_cast<Integer>(State.VideoFiles.size());
  const bool Joined = Merge && N >= 2;
  Encoder.ClearTasks();
  State.InputOptionsList.assign(N, {});
  State.OutputOptionsList.assign(N, {});
  State.JobFailedTasks = 0;
  State.JobFinishedTasks = 0;
  const std::vector<String> Names = Joined ? std::vector<String>() : SingleOutputNames(State, State.OutputFolder);
  for (size_t I = 0; I < Names.size(); ++I)
    if (Names[I].empty()) return RefuseOutputName(State, State.VideoFiles[I].SourceTitleExt);
  if (Joined && !RefuseSoundOnlyJoinInputs(State, CurrentRow)) return false;
  for (Integer I = 0; I < N; ++I) {
    const TVideoFile& E = State.VideoFiles[I];
    if (!FillEntryRecords(State, I)) return false;
    media::TInputOptions& In = State.InputOptionsList[I];
    media::TOutputOptions& Out = State.OutputOptionsList[I];
    if (Joined) {
      if (Encoder.TasksCount() == 0) {
        if (Encoder.AddTask(E.Source, &In) < 0) {
          ReportError(State, Encoder.LastErrMsg(), CLM_FFAddTaskToMerged);
          return false;
        }
      } else if (!Encoder.AddInputFile(0, E.Source, &In)) {
        ReportError(State, Encoder.LastErrMsg(), CLM_FFAddInputFileToMerged);
        return false;
      }
      continue;
    }
    Out.FileName = Names[I];
    In.TimeStart = E.TimeStart;
    // An untrimmed entry is converted whole, as the file holds it, with no length: the length
    // the file was added with ends too soon where the times restart part-way (files joined
    // end to end) and is none for a recording written as a stream.
    if (!WholeFile(E)) Out.TimeLength = E.TimeEnd - E.TimeStart;
    Out.Info.TimeStamp = 0;
    // Single outputs carry no sound, unless sound is all the output or all the source has:
    // an output with neither pictures nor sound would be no file at all.
    Out.DisableAudio = !Out.DisableVideo && !E.isSourceAudioFormat;
    if (Encoder.AddTask(E.Source, &In) < 0) {
      ReportError(State, Encoder.LastErrMsg(), CLM_FFAddTaskToMeged);
      return false;
    }
    if (!Encoder.SetOutputFile(I, Names[I], &Out)) {
      ReportError(State,
                  "Cannot set output file: " + Encoder.LastErrMsg() +
                      "\r\nPlease choose other output folder or rename output file.",
                  CLM_SetOutputFile);
      return false;
    }
  }
  if (Joined) {
    const Integer J = CurrentRow - 1;
    media::TOutputOptions& Out = State.OutputOptionsList.at(J);
    Out.Join = true;
    // The joined inputs keep their own shapes: the entry's crop and aspect fit one source only.
    if (!Out.DisableVideo) {
      Out.VideoFilters = JoinedVideoFilters(State, J);
      // Each input is fitted by its own shape, whatever its size.
      Out.VideoFiltersForSize = [Chain = Out.VideoFilters](Integer, Integer, media::TAVRational) { return Chain; };
    }
    Out.FileName = JoinedOutputName(State, State.OutputFolder, Out.FileExt);
    if (Out.FileName.empty()) return RefuseOutputName(State, "Joined" + Out.FileExt);
    if (!Encoder.SetOutputFile(0, Out.FileName, &Out)) {
      ReportError(State, "Cannot set output file (merged): " + Encoder.LastErrMsg(), CLM_SetOutputFileMerge);
      return false;
    }
  }
  return true;
}

void StartConversion(TMainUnitState& State, TJobWindowSeam& Window) {
  if (State.VideoFiles.empty()) return;
  State.OutputFolder = Window.DestinationFolder();
  if (!DirectoryExists(State.OutputFolder)) {
    const String Fallback = FallbackOutputFolder();
    Window.ShowWarning(Format(MissingOutputFolderText, {Fallback}));
    if (!DirectoryExists(Fallback) && !CreateDir(Fallback)) {
      Window.ShowWarning(NoTemporaryFolderText);
      return;
    }
    State.OutputFolder = Fallback;
  }
  Window.StopPreview();
  media::TCustomEncoder& Encoder = Window.Encoder();
  if (!BuildConversionJob(State, Encoder, Window.MergeChecked(), Window.CurrentRow())) return;
  AddActionLogLine(State, StartedConversionText);
  Encoder.Start(1);
  Window.ShowProgress();
}

}  // namespace vantrel::app

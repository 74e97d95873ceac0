// The encoder component: its settings, the libraries it loads, and the task operations
// with which the application builds the task list before a run.
#include "media/FFEncode.h"
#include "media/FFLoad.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/Utf8.h"

namespace vantrel::media {

namespace {

constexpr Integer MinProgressInterval = 100;  // milliseconds
constexpr Integer DefaultHookBitsPixel = 24;

// Text that is no integer gives NoPTSValue, the same as leaving the line out, so a mistyped time
// raises no error. "1500000" means 1.5 seconds, while "1.5" counts as no time.
Int64 TimeOrNone(const String& AText) {
  Int64 Value;
  return TryStrToInt64(AText, Value) ? Value : NoPTSValue;
}

// "name=value" and a line feed: how option lines not read here are passed on.
void KeepLine(String& AExtOptions, const TExtOption& AOption) {
  // The result is parsed again later as extra options. Because the split is at the first "=",
  // "vf=scale=w=640" comes back unchanged, and a bare name such as "shortest" becomes "shortest=",
  // which parses to the same name with an empty value.
  AExtOptions += AOption.Name + "=" + AOption.Value + "\n";
}

// Names are parsed without lower-casing because SameText ignores case anyway, and lines passed on
// keep the spelling the application used. When TimeStart is repeated, the last one wins.
TInputOptions InputOptionsFromText(const String& AExtOptions) {
  TInputOptions O;
  ResetInputOptions(O);
  for (const TExtOption& L : ParseExtOptions(AExtOptions, false)) {
    if (SameText(L.Name, "TimeStart"))
      O.TimeStart = TimeOrNone(L.Value);
    else
      KeepLine(O.ExtOptions, L);
  }
  return O;
}

// A switch is off for the exact value "0" and on for everything else, so "Join", "Join=" and
// "Join=false" all turn it on. VideoHookBitsPixel falls back to 24 when its value is not a number.
// Lines that match no field go on to ExtOptions in their order.
TOutputOptions OutputOptionsFromText(const String& AExtOptions) {
  TOutputOptions O;
  ResetOutputOptions(O);
  for (const TExtOption& L : ParseExtOptions(AExtOptions, false)) {
    const String& N = L.Name;
    if (SameText(N, "AudioHook"))
      O.AudioHook = L.Value != "0";
    else if (SameText(N, "VideoInputHook"))
      O.VideoInputHook = L.Value != "0";
    else if (SameText(N, "VideoOutputHook"))
      O.VideoOutputHook = L.Value != "0";
    else if (SameText(N, "Join"))
      O.Join = L.Value != "0";
    else if (SameText(N, "VideoHookBitsPixel"))
      O.VideoHookBitsPixel = StrToIntDef(L.Value, DefaultHookBitsPixel);
    else if (SameText(N, "TimeStart"))
      O.TimeStart = TimeOrNone(L.Value);
    else if (SameText(N, "TimeLength"))
      O.TimeLength = TimeOrNone(L.Value);
    else
      KeepLine(O.ExtOptions, L);
  }
  return O;
}

// The name carries the stream object's address in decimal: a stream at 0x1000 with private data
// "mp4" gives "stream:4096:mp4". No ownership passes here, and the same stream with the same
// private data gives the same name.
String StreamName(const TStream* AStream, const String& APrivateData) {
  return Format("stream:%d:%s", {static_cast<Int64>(reinterpret_cast<intptr_t>(AStream)), APrivateData});
}

}  // namespace

TCustomEncoder::TCustomEncoder(TComponent* AOwner)
    : TFFBaseComponent(AOwner),
      FDecoder(CreateOwned<TFFDecoder>(nullptr)),
      FFFmpegList(CreateOwned<TFFmpegList>()) {
  FVersion = "3.9";
}

TCustomEncoder::~TCustomEncoder() {
  // Reached without Free as well.
  StopForDestroy();
  // The tasks and the decoder are freed while the libraries are still loaded; Unload has to stay
  // last.
  FFFmpegList.reset();
  FDecoder.reset();
  if (FLibLoaded) FFLoader().Unload(EncoderLibraries);
}

void TCustomEncoder::BeforeDestruction() {
  // The tasks are stopped and their threads ended before anything they use goes (a
  // worker may be waiting for the GUI thread inside an event path).
  StopForDestroy();
  // This empties the list but keeps the list object for the destructor. Doing it here, ahead of
  // the destructors, means a task that is still ending can reach the virtual DoTask methods of a
  // derived class while that class is intact.
  FFFmpegList->Clear();
  TFFBaseComponent::BeforeDestruction();
}

TFFmpeg* TCustomEncoder::CreateTask(Integer AMaxFiles) { return TFFmpeg::Create(AMaxFiles); }

// --- libraries ---

bool TCustomEncoder::AVLibLoaded() const { return FFLoader().Loaded(EncoderLibraries); }

bool TCustomEncoder::LoadAVLib(const TPathFileName& APath) {
  // A component placed in the designer converts nothing: it leaves the libraries and their folder alone.
  if (ComponentState().Contains(csDesigning)) return true;
  // The folder is set before the check below, so a repeated call still changes the loader's path
  // although it loads nothing.
  FFLoader().SetLibraryPath(APath);
  // Once per component: a second Load would count its use twice, and its one UnloadAVLib
  // would leave the libraries loaded.
  if (FLibLoaded) return true;
  // On failure FLibLoaded stays false, so a later call tries again and UnloadAVLib has nothing to
  // give back.
  if (!FFLoader().Load(EncoderLibraries)) {
    FLastErrMsg = FFLoader().LastErrMsg();
    return false;
  }
  FLibLoaded = true;
  return true;
}

void TCustomEncoder::UnloadAVLib() {
  if (!FLibLoaded) return;
  FFLoader().Unload(EncoderLibraries);
  FLibLoaded = false;
}

// --- tasks ---

void TCustomEncoder::CheckNotWorking(const String& AOperation) const {
  // The callers make this check outside their try blocks, so the exception reaches the application
  // instead of becoming LastErrMsg.
  if (FWorking) throw Exception(Format("Cannot %s while working.", {AOperation}));
}

// The handlers capture this component by pointer, so the tasks must end before it does. AddTask
// connects them after the input has opened, so a task that fails to open reports neither progress
// nor termination.
void TCustomEncoder::ConnectTask(TFFmpeg& ATask) {
  ATask.OnProgress = [this](TObject* Sender, Integer AFileIndex, Integer AFrameNumber, Integer AFPS,
                            Single AQuality, Single ABitRate, Int64 ACurrentSize, Int64 ACurrentDuration,
                            Int64 ATotalDuration) {
    DoTaskProgress(Sender, AFileIndex, AFrameNumber, AFPS, AQuality, ABitRate, ACurrentSize, ACurrentDuration,
                   ATotalDuration);
  };
  ATask.OnTerminate = [this](TObject* Sender) { DoTaskTerminate(Sender); };
}

Integer TCustomEncoder::AddTask(const String& AFileName, TInputOptions* AOptions) {
  CheckNotWorking("AddTask");
  // Task owns the object until release() hands it to the list; a return or exception before that
  // frees it, and the list never sees a half-prepared task.
  TOwned<TFFmpeg> Task(CreateTask(FCustomMaxFiles));
  Task->HaltOnInvalidOption = FHaltOnInvalidOption;
  try {
    Task->SetVerbose(FVerbose);
    TPostHooks Hooks;
    if (FPreview) Hooks.Include(phPreview);
    if (FPreviewBitmap) Hooks.Include(phBitmap);
    Task->ChangePostHooks(Hooks);
    // This has to be set before OpenInput, because the event is raised while the input is being
    // opened.
    Task->OnBeforeFindStreamInfo = [this](TObject* Sender, void* AFormatContext) {
      DoTaskBeforeFindStreamInfo(Sender, AFormatContext);
    };
    Task->OnPreviewBitmap = [this](TObject* Sender, TBitmap* ABitmap, Integer AFrameNumber, Int64 APTS) {
      DoTaskPreviewBitmap(Sender, ABitmap, AFrameNumber, APTS);
    };
    Task->SetReadTimeout(FReadTimeout);
    if (!Task->OpenInput(AFileName, AOptions)) {
      FLastErrMsg = Task->LastErrMsg();
      return -1;
    }
    ConnectTask(*Task);
    return FFFmpegList->Add(Task.release());
  } catch (const Exception& E) {
    FLastErrMsg = E.Message();
    return -1;
  }
}

// The record is local, so a file name filled into it is not seen by the caller; the task keeps its
// own copy.
Integer TCustomEncoder::AddTask(const String& AFileName, const String& AExtOptions) {
  TInputOptions O = InputOptionsFromText(AExtOptions);
  return AddTask(AFileName, &O);
}

Integer TCustomEncoder::AddTask(TStream* AStream, const String& APrivateData, TInputOptions* AOptions) {
  return AddTask(StreamName(AStream, APrivateData), AOptions);
}

bool TCustomEncoder::AddInputFile(Integer ATaskIndex, const String& AFileName, TInputOptions* AOptions) {
  CheckNotWorking("AddInputFile");
  TFFmpeg* Task = FFFmpegList->GetItem(ATaskIndex);
  // The limit is the current setting, while the task's own table was sized when AddTask created
  // it. Lowering CustomMaxFiles therefore affects existing tasks at once; raising it does not
  // enlarge their tables. With 20, the 21st input is refused.
  if (Task->InputFileCount() >= FCustomMaxFiles) {
    FLastErrMsg = Format("max input files %d reached", {FCustomMaxFiles});
    return false;
  }
  try {
    Task->HaltOnInvalidOption = FHaltOnInvalidOption;
    Task->SetReadTimeout(FReadTimeout);
    if (Task->OpenInput(AFileName, AOptions)) return true;
    FLastErrMsg = Task->LastErrMsg();
  } catch (const Exception& E) {
    FLastErrMsg = E.Message();
  }
  return false;
}

bool TCustomEncoder::AddInputFile(Integer ATaskIndex, const String& AFileName, const String& AExtOptions) {
  TInputOptions O = InputOptionsFromText(AExtOptions);
  return AddInputFile(ATaskIndex, AFileName, &O);
}

bool TCustomEncoder::SetOutputFile(Integer ATaskIndex, const String& AFileName, TOutputOptions* AOptions) {
  CheckNotWorking("SetOutputFile");
  TFFmpeg* Task = FFFmpegList->GetItem(ATaskIndex);
  if (Task->OutputFileCount() >= FCustomMaxFiles) {
    FLastErrMsg = Format("max output files %d reached", {FCustomMaxFiles});
    return false;
  }
  try {
    Task->HaltOnInvalidOption = FHaltOnInvalidOption;
    Task->SetReadTimeout(FReadTimeout);
    // The hooks belong to the task, not to one output, and are connected before OpenOutput, when
    // the record asks for them. With a nil record none are connected.
    if (AOptions && AOptions->AudioHook)
      Task->OnAudioHook = [this](TObject* Sender, Int64 APTS, Byte* ASample, Integer ASize, Integer ASampleRate,
                                 Integer AChannels, Integer ASampleFormat) {
        DoTaskAudioHook(Sender, APTS, ASample, ASize, ASampleRate, AChannels, ASampleFormat);
      };
    if (AOptions && AOptions->VideoInputHook)
      Task->OnInputVideoHook = [this](TObject* Sender, TBitmap* ABitmap, Integer AFrameNumber, Int64 APTS,
                                      bool& AUpdate, bool& AStopHook) {
        DoTaskInputVideoHook(Sender, ABitmap, AFrameNumber, APTS, AUpdate, AStopHook);
      };
    if (AOptions && AOptions->VideoOutputHook)
      Task->OnOutputVideoHook = [this](TObject* Sender, TBitmap* ABitmap, Integer AFrameNumber, Int64 APTS,
                                       bool& AUpdate, bool& AStopHook) {
        DoTaskOutputVideoHook(Sender, ABitmap, AFrameNumber, APTS, AUpdate, AStopHook);
      };
    if (Task->OpenOutput(AFileName, AOptions)) return true;
    FLastErrMsg = Task->LastErrMsg();
  } catch (const Exception& E) {
    FLastErrMsg = E.Message();
  }
  return false;
}

bool TCustomEncoder::SetOutputFile(Integer ATaskIndex, const String& AFileName, const String& AExtOptions) {
  TOutputOptions O = OutputOptionsFromText(AExtOptions);
  return SetOutputFile(ATaskIndex, AFileName, &O);
}

bool TCustomEncoder::SetOutputStream(Integer ATaskIndex, TStream* AStream, const String& APrivateData,
                                     TOutputOptions* AOptions) {
  return SetOutputFile(ATaskIndex, StreamName(AStream, APrivateData), AOptions);
}

void TCustomEncoder::ClearTasks() {
  {
    // Taken so that a task still ending finishes its bookkeeping first.
    std::lock_guard<TCriticalSection> L(FTerminateLock);
    // FWorking stays true after a run, so FTerminated decides: before Start both are false and
    // clearing is allowed, during a run it is refused with nothing changed, and after the final
    // notification it is allowed.
    if (FWorking && !FTerminated) throw Exception("Cannot ClearTasks while working.");
  }
  FFFmpegList->Clear();
  FLastErrMsg.clear();
  FCompleteTasks = 0;
  FCurrentTask = -1;
  FPendingTasks = 0;
  FTerminated = false;
  FThreadMode = false;
  // Clearing this is what lets AddTask, SetOutputFile and the other guarded operations work again.
  FWorking = false;
  FPaused = false;
  FStopped = false;
}

void TCustomEncoder::Exchange(Integer ATaskIndex1, Integer ATaskIndex2) {
  CheckNotWorking("Exchange");
  // Events report the position in the list, so the two tasks also swap the TaskIndex they report.
  FFFmpegList->Exchange(ATaskIndex1, ATaskIndex2);
}

void TCustomEncoder::RemoveTask(Integer ATaskIndex) {
  CheckNotWorking("RemoveTask");
  // Later tasks move down by one: after removing task 1, the former task 2 reports index 1.
  // Indexes the application has kept must be adjusted.
  FFFmpegList->Delete(ATaskIndex);
}

Integer TCustomEncoder::GetTaskIndex(const TFFmpeg* AFFmpeg) const { return FFFmpegList->IndexOf(AFFmpeg); }

Integer TCustomEncoder::TasksCount() const { return FFFmpegList->Count(); }

// --- properties ---

void TCustomEncoder::SetPreview(bool Value) {
  // The list call changes tasks already added; the field is what AddTask reads for later ones.
  // Both are needed to keep old and new tasks alike.
  FFFmpegList->SetPreview(Value);
  FPreview = Value;
}

void TCustomEncoder::SetPreviewBitmap(bool Value) {
  FFFmpegList->SetPreviewBitmap(Value);
  FPreviewBitmap = Value;
}

void TCustomEncoder::SetProgressInterval(Integer Value) {
  FProgressInterval = Value <= MinProgressInterval ? MinProgressInterval : Value;
}

}  // namespace vantrel::media

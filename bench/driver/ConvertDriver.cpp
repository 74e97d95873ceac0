// A small program on the application's conversion job, for timing a conversion as a user
// makes it: the file added to the list as the main window adds it, with one format of the
// catalogue, and the job built and run as the convert button runs it (one output, without
// the dialog; the events delivered in the engine's threads).
//
//   vantrel_convert <catalogue folder> <format name> <input> <output folder>
//
// Exit status 0 when the file was converted, 1 with the reason on stderr otherwise.
#include <cstdio>
#include <string>

#include "app/main.h"
#include "app/main_FileList.h"
#include "app/main_Job.h"
#include "media/FFDecode.h"
#include "media/FFEncode.h"
#include "platform/rtl/SyncObjs.h"

using namespace vantrel;

namespace {

// The main window's part in adding the file and running the job.
class TDriverWindow : public app::TFileAddSeam, public app::TJobWindowSeam {
 public:
  TDriverWindow(media::TCustomEncoder& AEncoder, const String& AFolder, TEvent& ADone)
      : FEncoder(AEncoder), FFolder(AFolder), FDone(ADone) {}

  void ShowInfo(const String& Text) override { std::fprintf(stderr, "%s\n", Text.c_str()); }
  void SetRowCount(Integer) override {}
  String DestinationFolder() override { return FFolder; }
  bool MergeChecked() override { return false; }
  Integer CurrentRow() override { return 1; }
  void ShowWarning(const String& Text) override { std::fprintf(stderr, "%s\n", Text.c_str()); }
  void StopPreview() override {}
  media::TCustomEncoder& Encoder() override { return FEncoder; }
  // In place of the modal dialog: the job's end.
  void ShowProgress() override { FDone.WaitFor(INFINITE); }

 private:
  media::TCustomEncoder& FEncoder;
  String FFolder;
  TEvent& FDone;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s catalogue-folder format-name input output-folder\n", argv[0]);
    return 2;
  }
  app::TMainUnitState State;
  app::LoadCatalogue(State, argv[1]);
  for (const app::TFormat& F : State.AllFormats)
    if (F.Title == argv[2]) State.Profiles = {{"Bench", "bench", "", {F}}};
  if (State.Profiles.empty()) {
    std::fprintf(stderr, "no format \"%s\" in %s\n", argv[2], argv[1]);
    return 1;
  }
  State.CurrentProfileInd = 0;
  State.CurrentFormatInd = 0;

  auto Encoder = CreateOwned<media::TFFEncoder>(nullptr);
  if (!Encoder->LoadAVLib("")) {
    std::fprintf(stderr, "%s\n", Encoder->LastErrMsg().c_str());
    return 1;
  }
  Encoder->SetTriggerEventInMainThread(false);
  TEvent Done(true, false);
  bool Finished = false;
  String Error;
  Encoder->OnTerminate = [&](TObject*, const media::TTerminateInfo& Info) {
    if (Info.TaskIndex >= 0) {
      Finished = Info.Finished;
      if (Info.Exception) Error = Info.ExceptionMsg;
    } else {
      Done.SetEvent();
    }
  };
  TDriverWindow Window(*Encoder, argv[4], Done);
  auto Decoder = CreateOwned<media::TFFDecoder>(nullptr);
  if (!app::AddMediaFile(State, *Decoder, argv[3], Window)) return 1;
  app::StartConversion(State, Window);
  for (const app::TErrorReport& R : State.ErrorReports) std::fprintf(stderr, "%s\n", R.Text.c_str());
  if (!Finished) {
    std::fprintf(stderr, "not finished: %s\n", Error.c_str());
    return 1;
  }
  return 0;
}

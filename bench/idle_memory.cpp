// The memory an idle program keeps after converting: the encoder component with its
// libraries loaded, its resident memory before a job, then after a job of three
// conversions (a 1080p H.264/AAC clip to H.264/AAC, one at a time, as the application
// starts them) has ended, with the finished tasks still in the list as the application
// leaves them until its next job. The peak while converting is printed for information.
// Last line: ratio <resident after the job / resident before it>; the growth in MB is the
// line before it.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "bench/BenchKit.h"
#include "media/FFEncode.h"
#include "platform/rtl/SyncObjs.h"

namespace {

constexpr int Conversions = 3;

// Resident memory of this process in MB, from /proc.
double ResidentMb() {
  std::ifstream In("/proc/self/statm");
  long Pages = 0, Resident = 0;
  In >> Pages >> Resident;
  return static_cast<double>(Resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The high-water mark of resident memory in MB, from /proc.
double PeakResidentMb() {
  std::ifstream In("/proc/self/status");
  for (std::string Line; std::getline(In, Line);)
    if (Line.rfind("VmHWM:", 0) == 0) return std::stod(Line.substr(6)) / 1024.0;
  return 0;
}

}  // namespace

int main() {
  using namespace vantrel::media;
  vantrel::bench::PinToLastTwoCores();
  const vantrel::bench::TScratchDir Scratch("vantrel-bench-idle");
  if (!Scratch.Ok()) return 1;
  const std::string In = Scratch.Path() + "/in1080.mp4";
  vantrel::bench::TProcessCost Made;
  if (!vantrel::bench::RunProcess({"ffmpeg", "-nostdin", "-y", "-loglevel", "error", "-f", "lavfi", "-i",
                                   "testsrc2=size=1920x1080:rate=30:duration=4", "-f", "lavfi", "-i",
                                   "sine=frequency=440:sample_rate=48000:duration=4", "-c:v", "libx264", "-preset",
                                   "ultrafast", "-pix_fmt", "yuv420p", "-g", "60", "-c:a", "aac", "-ac", "2",
                                   "-shortest", In},
                                  Made))
    return 1;

  auto Encoder = CreateOwned<TFFEncoder>(nullptr);
  if (!Encoder->LoadAVLib("")) {
    std::fprintf(stderr, "%s\n", Encoder->LastErrMsg().c_str());
    return 1;
  }
  Encoder->SetTriggerEventInMainThread(false);
  TEvent Done(true, false);
  std::atomic<int> Finished{0};
  Encoder->OnTerminate = [&](TObject*, const TTerminateInfo& Info) {
    if (Info.TaskIndex < 0)
      Done.SetEvent();
    else if (Info.Finished)
      ++Finished;
  };
  const double Before = ResidentMb();

  for (int I = 0; I < Conversions; ++I) {
    const String Out = Scratch.Path() + "/out" + std::to_string(I) + ".mp4";
    if (Encoder->AddTask(In, "") < 0 ||
        !Encoder->SetOutputFile(I, Out, "vcodec=libx264\npreset=veryfast\nacodec=aac\nab=128k\n")) {
      std::fprintf(stderr, "%s\n", Encoder->LastErrMsg().c_str());
      return 1;
    }
  }
  Encoder->Start(1);
  Done.WaitFor(INFINITE);
  // The final notification comes from the run's last conversion thread: a moment for it
  // to end, as an idle program has.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  if (Finished.load() != Conversions) {
    std::fprintf(stderr, "idle_memory: %d of %d conversions finished\n", Finished.load(), Conversions);
    return 1;
  }
  const double After = ResidentMb();
  const double Peak = PeakResidentMb();

  std::printf("encoder component, %d conversions of a 4 s 1080p H.264/AAC clip, one at a time\n", Conversions);
  std::printf("resident before the job      %7.1f MB\n", Before);
  std::printf("peak while converting        %7.1f MB (information)\n", Peak);
  std::printf("resident after the job ended %7.1f MB\n", After);
  std::printf("growth %.1f MB\n", After - Before);
  std::printf("ratio %.3f\n", After / Before);
  return 0;
}

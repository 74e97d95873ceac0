// The output names of a conversion job: made from the destination titles, unique within
// the job, never the name of anything on disk (a source or an earlier output), and never
// longer than the output folder takes.
#include <sys/stat.h>

#include <set>

#include "app/main_Job.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/SysEnv.h"
#include "platform/rtl/Utf8.h"

namespace vantrel::app {

namespace {

// Anything on disk under that name: a file, a folder, a link (even one that leads nowhere).
bool JobNameOnDisk(const String& FileName) {
  struct stat St {};
  return ::lstat(FileName.c_str(), &St) == 0;
}

bool OnlyDots(const String& S) { return S.find_first_not_of('.') == String::npos; }

// A title that names one file in the output folder.
String OutputTitle(const TVideoFile& E) {
  String Title = StringReplace(E.DestinationTitle, "/", "_", {rfReplaceAll});
  if (!OnlyDots(Title)) return Title;
  const String Name = ExtractFileName(E.Source);
  const String Ext = ExtractFileExt(Name);
  Title = Name.substr(0, Name.size() - Ext.size());
  return OnlyDots(Title) ? Name : Title;
}

// Picks the first of Title + Ext, Title + " (2)" + Ext, ... in the folder Dir that is
// neither another output of the job nor anything on disk (a source, an earlier output): no
// file is ever replaced. A name longer than the folder takes is made with Title shortened
// (between two characters), so the number and the extension stay whole; empty when the
// folder takes no such name at all.
class TJobNamer {
 public:
  String Pick(const String& Dir, const String& Title, const String& Ext) {
    const size_t Max = FileNameMax(Dir);
    String Fitted = FitFileName(Title, Ext, Max);
    for (Integer N = 2; !Fitted.empty() && Taken(Dir + Fitted); ++N)
      Fitted = FitFileName(Title, " (" + IntToStr(N) + ")" + Ext, Max);
    if (Fitted.empty()) return String();
    FTaken.insert(Dir + Fitted);
    return Dir + Fitted;
  }

 private:
  bool Taken(const String& Name) const { return FTaken.count(Name) || JobNameOnDisk(Name); }

  std::set<String> FTaken;
};

}  // namespace

std::vector<String> SingleOutputNames(const TMainUnitState& State, const String& Folder) {
  TJobNamer Namer;
  const String Dir = IncludeTrailingPathDelimiter(Folder);
  std::vector<String> Names;
  for (const TVideoFile& E : State.VideoFiles)
    Names.push_back(Namer.Pick(Dir, OutputTitle(E), EntryFormat(State, E).FormatExt));
  return Names;
}

String JoinedOutputName(const TMainUnitState&, const String& Folder, const String& Ext) {
  return TJobNamer().Pick(IncludeTrailingPathDelimiter(Folder), "Joined", Ext);
}

bool RefuseOutputName(TMainUnitState& State, const String& FileTitle) {
  const Integer Max = static_cast<Integer>(FileNameMax(State.OutputFolder));
  ReportError(State, Format(NoOutputNameText, {FileTitle, State.OutputFolder, Max}), CLM_SetOutputFile);
  return false;
}

}  // namespace vantrel::app

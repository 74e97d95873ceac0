// Making the application's windows at start-up.
#include "app/about.h"
#include "app/clip.h"
#include "app/conversion.h"
#include "app/crop.h"
#include "app/errordlg.h"
#include "app/fileinfo.h"
#include "app/log.h"
#include "app/main.h"
#include "app/profilechoosing.h"
#include "app/settings.h"
#include "app/survey.h"
#include "platform/rtl/SysEnv.h"

namespace vantrel::app {

bool CreateApplicationForms(const String& ProgramFolder, const std::optional<String>& FirstArg) {
  TMainForm* MainWindow = nullptr;
  Tproform* Chooser = nullptr;
  Tsettingsform* Settings = nullptr;
  TClipForm* Clip = nullptr;
  TCropForm* Crop = nullptr;
  TAboutForm* About = nullptr;
  TFileInfoForm* FileInfo = nullptr;
  TSurveyForm* Survey = nullptr;
  Application->CreateForm(MainWindow);
  Application->CreateForm(Chooser);
  Application->CreateForm(Settings);
  Application->CreateForm(Clip);
  Application->CreateForm(Crop);
  Application->CreateForm(LogForm);
  Application->CreateForm(ConvForm);
  Application->CreateForm(About);
  Application->CreateForm(FileInfo);
  Application->CreateForm(ErrorForm);
  Application->CreateForm(Survey);
  if (!ProgramFolder.empty()) MainWindow->ProgramFolder = IncludeTrailingPathDelimiter(ProgramFolder);
  MainWindow->CommandLineArg = FirstArg ? *FirstArg : ParamStr(1);
  // The steps report failures through the error and log windows, made above. A failure
  // none of them expected is shown once, and the program ends rather than show a window
  // whose later steps never ran.
  try {
    MainWindow->FormCreate(MainWindow);
  } catch (...) {
    Application->HandleException(MainWindow, std::current_exception());
    return false;
  }
  return !MainWindow->StartFailed;
}

}  // namespace vantrel::app

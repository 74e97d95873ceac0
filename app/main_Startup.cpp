// The main window's creation steps: skin and pictures, command line, folders, catalogue,
// saved settings and the media libraries; and what the catalogue shows in the window.
#include <algorithm>
#include <cstdio>
#include <utility>

#include "app/about.h"
#include "app/clip.h"
#include "app/crop.h"
#include "app/errordlg.h"
#include "app/fileinfo.h"
#include "app/log.h"
#include "app/main.h"
#include "app/profilechoosing.h"
#include "app/settings.h"
#include "media/FFEncode.h"
#include "platform/rtl/FileKind.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/PngImage.h"
#include "platform/win/DragDrop.h"
#include "skin/controls/SkinBoxCtrls.h"
#include "skin/controls/SkinCtrls.h"
#include "skin/controls/SkinGrids.h"
#include "skin/core/bitmaps/sppngimagelist.h"
#include "skin/core/data/SkinData.h"
#include "skin/core/data/SkinDescriptors.h"
#include "skin/core/data/SkinIniFile.h"
#include "skin/dialogs/SkinShellDialogs.h"
#include "skin/forms/FormSkin.h"

namespace vantrel::app {

namespace {

// The pictures of the three button lists, by item, from PNG files of the skin folder.
struct TListPictures {
  TspPngImageList* TMainForm::*List;
  std::initializer_list<const char*> Files;
};

const TListPictures SkinListPictures[] = {
    {&TMainForm::LeftButtonsImages,
     {"open.png", "trim.png", "edit.png", "open_over.png", "trim_over.png", "edit_over.png"}},
    {&TMainForm::ConvertButtonImages, {"convert.png", "convert_over.png"}},
    {&TMainForm::PlayerImages,
     {"play.png", "pause.png", "stop.png", "photo.png", "setstart.png", "setend.png", "playpart.png"}},
};

// The pictures loaded from BMP files of the skin folder, in this order (the header bar's
// file is read twice, as it always was).
struct TImagePicture {
  TImage* TMainForm::*Image;
  const char* File;
};

constexpr TImagePicture SkinImagePictures[] = {
    {&TMainForm::ProfileComboImageOver, "profilescombo_over.bmp"},
    {&TMainForm::ProfileComboImage, "profilescombo.bmp"},
    {&TMainForm::imgTableRow, "tablerow.bmp"},
    {&TMainForm::imgTableColumnCaptionBar, "tablecolumncaptionbar.bmp"},
    {&TMainForm::imgTableColumnCaptionBar, "tablecolumncaptionbar.bmp"},
    {&TMainForm::Image3, "filmicon.bmp"},
};

constexpr Integer FileListColumnWidths[] = {132, 70, 70, 100, 48};

// The folders made under the documents folder, parents first.
constexpr const char* DocumentFolders[] = {"Quillmoor", "Quillmoor/Vantrel", "Quillmoor/Vantrel/Output",
                                           "Quillmoor/Vantrel/Snapshots"};

// The program's icon, on every window without one of its own and in the task list, taken
// before any frame draws it; a skin folder without one leaves the desktop's generic icon.
void LoadProgramIcon(const String& SkinFolder) {
  if (!vantrel::rtl::PathExists(SkinFolder + "appicon.png")) return;
  TPngImage Icon;
  Icon.LoadFromFile(SkinFolder + "appicon.png");
  Application->Icon()->Assign(&Icon);
}

// Loads one file of the skin folder; a failure's text names the file.
template <class Fn>
void LoadSkinFile(const String& Path, Fn&& Load) {
  try {
    Load();
  } catch (Exception& E) {
    if (E.Message().find(Path) == String::npos) E.SetMessage(Path + ": " + E.Message());
    throw;
  }
}

String Sentence(String Text) {
  if (!Text.empty() && static_cast<unsigned char>(Text.back()) > '.') Text += '.';
  return Text;
}

// Says once, in a box and on the standard error, what went wrong.
void ReportProblem(const String& Text) {
  std::fprintf(stderr, "%s\n", Text.c_str());
  Application->MessageBox(Text, "Vantrel", MB_OK | MB_ICONERROR);
}

void ReportUnusableSkin(const String& Problem) {
  ReportProblem("Vantrel cannot start: its skin is damaged.\n\n" + Sentence(Problem));
}

// A skin.ini cut short still loads when its lists survived the cut: the descriptors it lists
// then lack their sections, or the list lacks entries, and their controls draw nothing of
// the skin. Raises, naming what is missing.
void CheckSkinIsWhole(TspSkinData& Skin, const String& SkinFile) {
  const auto Cut = [&](const String& What) {
    throw Exception(SkinFile + ": " + What + ": the file is cut short or damaged");
  };
  vantrel::skin::SkinIniFile Ini(SkinFile);
  for (const char* List : {"SKINOBJECTS", "SKINCONTROLS"}) {
    const Integer Count = Ini.ReadInteger(List, "count", 0);
    for (Integer I = 0; I < Count; ++I)
      if (!Ini.Value(List, IntToStr(I)))
        Cut(Format("[%s] lists %d entries, but entry %d is missing", {String(List), Count, I}));
  }
  const auto Described = [&](const String& Name, bool Has) {
    if (!Has) Cut("the section [" + Name + "] of a listed element is missing");
  };
  for (Integer I = 0; I < Skin.ObjectList.Count(); ++I)
    Described(Skin.ObjectList[I]->IDName, Skin.ObjectList[I]->Described);
  for (Integer I = 0; I < Skin.CtrlList.Count(); ++I) Described(Skin.CtrlList[I]->IDName, Skin.CtrlList[I]->Described);
}

// Reads the catalogue; false, having said why, when it offers no format to convert to. A
// converter without its formats has nothing to do, so the program does not start.
bool LoadFormatCatalogue(TMainUnitState& State, const String& Folder) {
  const String Base = IncludeTrailingPathDelimiter(Folder);
  const auto Report = [](const String& Problem) {
    ReportProblem("Vantrel cannot start: its format catalogue is missing or damaged.\n\n" + Sentence(Problem));
  };
  try {
    LoadCatalogue(State, Folder);
  } catch (const std::exception& E) {
    String Problem = E.what();
    // A text that does not name its file: the formats fail once they are being read.
    if (Problem.find(ExcludeTrailingPathDelimiter(Base)) == String::npos)
      Problem = (State.CatalogueLines ? Base + "Formats.dat" : ExcludeTrailingPathDelimiter(Base)) + ": " + Problem;
    Report(Problem);
    return false;
  }
  const bool AnyFormat = std::any_of(State.AllFormats.begin(), State.AllFormats.end(), [](const TFormat& F) {
    return !F.Title.empty() && !F.FormatExt.empty();
  });
  if (!AnyFormat) {
    Report(Base + "Formats.dat: the file holds no formats");
    return false;
  }
  return true;
}

// The settings the window has before the saved ones are read.
struct TStartSettings {
  String OutputFolder, OpenFolder, SnapshotFolder;
  Integer RecentProfileInd, RecentFormatInd, LastEditedProfileInd, LastEditedFormatInd;
  decltype(TMainUnitState::LastEditedValues) LastEditedValues;
};

// Reads the saved settings. A settings file that cannot be read is said once; the window
// then goes on with the settings it had, and leaves the file as it is for the user to mend
// (nothing is saved over it when the program closes).
void ReadSavedSettings(TMainUnitState& State, TMainForm& Window) {
  const TStartSettings Start{Window.DestinationFolder(), Window.dlgopen->InitialDir(), State.SnapshotFolder,
                             State.RecentProfileInd, State.RecentFormatInd, State.LastEditedProfileInd,
                             State.LastEditedFormatInd, State.LastEditedValues};
  try {
    ReadSettings(State, Window);
  } catch (const std::exception& E) {
    State.SettingsRead = false;
    Window.SetDestinationFolder(Start.OutputFolder);
    Window.SetOpenDialogFolder(Start.OpenFolder);
    State.SnapshotFolder = Start.SnapshotFolder;
    State.RecentProfileInd = Start.RecentProfileInd;
    State.RecentFormatInd = Start.RecentFormatInd;
    State.LastEditedProfileInd = Start.LastEditedProfileInd;
    State.LastEditedFormatInd = Start.LastEditedFormatInd;
    State.LastEditedValues = Start.LastEditedValues;
    const String File = TRegistry::StoreFileName();
    const String Problem = E.what();
    ReportProblem("Vantrel could not read its saved settings.\n\n" +
                  Sentence(Problem.find(File) == String::npos ? File + ": " + Problem : Problem) +
                  "\n\nIt starts with its first settings and leaves that file as it is.");
  }
}

}  // namespace

void TMainForm::LoadSkinPictures(const String& SkinFolder) {
  for (const TListPictures& L : SkinListPictures) {
    Integer Index = 0;
    for (const char* File : L.Files) {
      TPngImage Png;
      LoadSkinFile(SkinFolder + File, [&] { Png.LoadFromFile(SkinFolder + File); });
      (this->*L.List)->PngImages()->Items(Index++)->SetPngImage(&Png);
    }
  }
  for (const TImagePicture& P : SkinImagePictures) LoadPictureFile(*(this->*P.Image)->Picture(), SkinFolder + P.File);
  imgProfileField->SetPicture(ProfileComboImage->Picture());
}

bool TMainForm::LoadSkinFolder(const String& SkinFolder) {
  // A missing skin.ini leaves the windows drawn without a skin; one that is there must be
  // a whole skin, and every picture must load: a window half skinned, or without the
  // pictures of its buttons, is no window to start with.
  const String SkinFile = SkinFolder + "skin.ini";
  try {
    spSkinData1->LoadFromFile(SkinFile);
    if (spSkinData1->Empty && vantrel::rtl::PathExists(SkinFile)) {
      // Something the store could not read: opening it says why (a folder, a pipe, no
      // right to read); a file that opens is no whole skin description.
      TFileStream Probe(SkinFile, fmOpenRead | fmShareDenyWrite);
      throw Exception(SkinFile + ": the file is not a complete skin description");
    }
    if (!spSkinData1->Empty) CheckSkinIsWhole(*spSkinData1, SkinFile);
    LoadSkinFile(SkinFolder + "appicon.png", [&] { LoadProgramIcon(SkinFolder); });
    LoadSkinPictures(SkinFolder);
    for (const auto& [File, Image] : {std::pair{"gettingstarted.bmp", GettingStartedImage},
                                      std::pair{"preview.bmp", imgPlayerArea}})
      if (vantrel::rtl::PathExists(SkinFolder + File)) LoadPictureFile(*Image->Picture(), SkinFolder + File);
  } catch (const Exception& E) {
    ReportUnusableSkin(E.Message());
    return false;
  }
  return true;
}

void TMainForm::BindDialogSkins() {
  // Every window of the application draws with the one skin. The main window takes it
  // now; each other window when it is first about to show, before it is placed, which
  // spares the start-up the work for windows that may never show.
  BindWindowSkin(this);
  for (Integer I = 0; I < Screen->FormCount(); ++I) {
    TForm* Window = Screen->Forms(I);
    if (Window == this) continue;
    Window->OnShow = [this, Window, Shown = Window->OnShow](TObject* Sender) {
      BindWindowSkin(Window);
      if (Shown) Shown(Sender);
    };
  }
}

void TMainForm::BindWindowSkin(TForm* Window) {
  if (!Window || std::find(FSkinnedWindows.begin(), FSkinnedWindows.end(), Window) != FSkinnedWindows.end()) return;
  FSkinnedWindows.push_back(Window);
  // The frame component, and the controls of the windows that bind their own.
  if (auto* Frame = dynamic_cast<TspFormSkin*>(Window->FindComponent("spFormSkin1"))) Frame->SetSkinData(spSkinData1);
  if (Window == LogForm) LogForm->BindSkin(spSkinData1);
  if (Window == ErrorForm) ErrorForm->BindSkin(spSkinData1);
  if (auto* Settings = dynamic_cast<Tsettingsform*>(Window)) Settings->BindSkin(spSkinData1);
  if (auto* Chooser = dynamic_cast<Tproform*>(Window)) Chooser->BindSkin(spSkinData1);
  if (auto* Trim = dynamic_cast<TClipForm*>(Window)) Trim->BindSkin(spSkinData1);
  if (auto* Edit = dynamic_cast<TCropForm*>(Window)) Edit->BindSkin(spSkinData1);
  if (auto* Info = dynamic_cast<TFileInfoForm*>(Window)) Info->BindSkin(spSkinData1);
  if (auto* About = dynamic_cast<TAboutForm*>(Window)) About->BindSkin(spSkinData1);
}

void TMainForm::FormCreate(TObject*) {
  TMainUnitState& State = MainUnit();
  DragAcceptFiles(Handle(), true);
  const String SkinFolder = ProgramFolder + "skin-laconic/";
  if (!LoadSkinFolder(SkinFolder)) {
    // Nothing of the start has been made yet: no folders, settings or libraries.
    StartFailed = true;
    return;
  }
  BindDialogSkins();
  ApplyCommandLine(CommandLineArg);
  Application->SetTitle("Vantrel");
  SetCaption("Vantrel");
  // A folder of this run's own: a library copy planted in a shared one would be loaded.
  State.TempFolder = GetTempFolder();
  dlgopen->SetInitialDir(GetSpecialFolder(CSIDL_MYVIDEO));
  StartMediaLogHistory(State);
  for (Integer Col = 0; Col < static_cast<Integer>(std::size(FileListColumnWidths)); ++Col)
    sgList->SetColWidths(Col, FileListColumnWidths[Col]);
  sgList->SetRowHeights(0, 20);
  // (The two pictures were loaded with the skin, so that a damaged one stops the start
  // before anything is made.)
  if (!vantrel::rtl::PathExists(SkinFolder + "gettingstarted.bmp")) GettingStartedPanel->SetVisible(false);
  if (!vantrel::rtl::PathExists(SkinFolder + "preview.bmp")) panPlayerArea->SetVisible(false);
  State.JpegSnapshotCounter = 1;
  State.BmpSnapshotCounter = 1;

  // The catalogue: icons, profiles (guarded), formats (read unguarded, parsed guarded).
  if (!LoadFormatCatalogue(State, ProgramFolder + "video-converter-profiles")) {
    // Nothing has been made outside the program yet.
    StartFailed = true;
    return;
  }
  // The open dialog also lists the files the catalogue's formats write.
  dlgopen->SetFilter(BuildOpenDialogFilter(State.AllFormats));

  const String Documents = GetSpecialFolder(CSIDL_PERSONAL);
  // Without a documents folder the names would be taken from the working folder, and the
  // program's folders made wherever it was started: none are made.
  if (!Documents.empty()) {
    const String Base = IncludeTrailingPathDelimiter(Documents);
    for (const char* Folder : DocumentFolders)
      if (!DirectoryExists(Base + Folder)) CreateDir(Base + Folder);
    if (DirectoryExists(Base + "Quillmoor/Vantrel/Snapshots")) State.SnapshotFolder = Base + "Quillmoor/Vantrel/Snapshots";
    if (DirectoryExists(Base + "Quillmoor/Vantrel/Output")) edDestinationFolder->SetText(Base + "Quillmoor/Vantrel/Output");
  }

  State.RegistryKeyPath = SettingsKeyPath;
  ReadSavedSettings(State, *this);
  DistributeFormats(State, *this);
  lblProfile->Repaint();

  // The media libraries, before the window shows; adding files tries again after a failure.
  if (!Tarnwell->AVLibLoaded() && !Tarnwell->LoadAVLib(ProgramFolder + "LibAV")) {
    ReportError(State, Tarnwell->LastErrMsg(), CLM_FFAVLibLoad);
    AddActionLogLine(State, Tarnwell->LastErrMsg());
  }
}

void TMainForm::ShowProfile(const String& Title, TPicture* Icon) {
  lblProfile->SetCaption(Title);
  if (Icon)
    imgProfileIcon->SetPicture(Icon);
  else
    imgProfileIcon->Picture()->Assign(nullptr);
}

String TMainForm::DestinationFolder() { return edDestinationFolder->Text(); }

void TMainForm::SetDestinationFolder(const String& Folder) { edDestinationFolder->SetText(Folder); }

void TMainForm::SetOpenDialogFolder(const String& Folder) { dlgopen->SetInitialDir(Folder); }

String TMainForm::FirstChosenFile() { return dlgopen->Files()->Count() > 0 ? dlgopen->Files()->Get(0) : String(); }

void TMainForm::ShowSettingsProblem(const String& Text) { ReportProblem(Text); }

}  // namespace vantrel::app

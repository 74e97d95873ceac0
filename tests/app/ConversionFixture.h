// What the conversion job tests share: formats of the catalogue's shape, entries and
// states made from them, ffprobe's read-outs, and a fixture that runs real jobs with the
// "Conversion" dialog behind the main window's seams.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/conversion.h"
#include "app/main_FileList.h"
#include "app/main_Job.h"
#include "media/FFLoad.h"
#include "platform/rtl/FileUtils.h"
#include "platform/win/Shell.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/MadeOnce.h"
#include "tests/support/RealTimeModal.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPaths.h"
#include "tests/support/UiFormsFixture.h"

namespace vantrel::apptest {

// A video format of the catalogue's shape: H.264 of Width x Height at 25 pictures a
// second, AAC stereo at 44.1 kHz, into ".mp4".
inline app::TFormat ConversionVideoFormat(const String& Width, const String& Height) {
  app::TFormat F;
  F.Title = "MP4 Video";
  F.FormatExt = ".mp4";
  F.IsAudioFormat = "0";
  F.VideoCodecName = "libx264";
  F.Width = Width;
  F.Height = Height;
  F.FrameRate = "25000";
  F.VideoBitRate = "800000";
  F.AudioCodecName = "aac";
  F.SampleRate = "44100";
  F.AudioBitRate = "64000";
  F.Channel = "2";
  return F;
}

// A sound format of the catalogue's shape: MP3 stereo at 44.1 kHz.
inline app::TFormat ConversionMp3Format() {
  app::TFormat F;
  F.Title = "MP3";
  F.FormatExt = ".mp3";
  F.IsAudioFormat = "1";
  F.AudioCodecName = "libmp3lame";
  F.SampleRate = "44100";
  F.AudioBitRate = "64000";
  F.Channel = "2";
  return F;
}

// An entry of the list for Source, of a Width x Height picture (negative: sound only),
// two seconds long, untrimmed.
inline app::TVideoFile ConversionEntry(const String& Source, Integer Width, Integer Height) {
  app::TVideoFile E;
  E.Source = Source;
  E.SourceTitleExt = ExtractFileName(Source);
  E.DestinationTitle = E.SourceTitleExt.substr(0, E.SourceTitleExt.rfind('.'));
  E.SourceWidth = Width;
  E.SourceHeight = Height;
  E.isSourceAudioFormat = Width < 0;
  E.TimeEnd = E.TrimmedLength = 2000000;
  return E;
}

// A state of one profile holding Format, and one entry.
inline app::TMainUnitState ConversionState(const app::TFormat& Format, const app::TVideoFile& Entry) {
  app::TMainUnitState S;
  S.Profiles.push_back({"Profile", "id", "icon", {Format}});
  S.VideoFiles.push_back(Entry);
  S.InputOptionsList.resize(1);
  S.OutputOptionsList.resize(1);
  return S;
}

// The characters of a title of ABytes bytes: characters of one, two and three bytes in turn
// ("a", "é", "€", "ß"...), "a" at the end to make up the count; and the title's longest
// start of whole characters within AMaxBytes bytes.
inline std::vector<std::string> LongTitleChars(size_t ABytes) {
  const char* const Kinds[] = {"a", "\xC3\xA9", "\xE2\x82\xAC", "\xC3\x9F"};
  std::vector<std::string> Chars;
  size_t Bytes = 0;
  for (size_t I = 0;; ++I) {
    const std::string C = Kinds[I % std::size(Kinds)];
    if (Bytes + C.size() > ABytes) break;
    Chars.push_back(C);
    Bytes += C.size();
  }
  for (; Bytes < ABytes; ++Bytes) Chars.push_back("a");
  return Chars;
}
inline std::string LongTitleHead(const std::vector<std::string>& AChars, size_t AMaxBytes) {
  std::string Head;
  for (const std::string& C : AChars) {
    if (Head.size() + C.size() > AMaxBytes) break;
    Head += C;
  }
  return Head;
}


// The names of the catalogue's video formats, from the catalogue's source.
inline std::vector<std::string> CatalogueVideoFormatNames() {
  std::ifstream In(std::string(VANTREL_SOURCE_DIR) + "/tools/skingen/catalogue.txt");
  std::vector<std::string> Names;
  for (std::string Line; std::getline(In, Line);) {
    std::vector<std::string> Cells;
    std::istringstream Cut(Line);
    for (std::string Cell; std::getline(Cut, Cell, '|');) Cells.push_back(Cell);
    // format | id | name | description | icon | extension | audio_format ...
    if (Cells.size() > 6 && Cells[0] == "format" && Cells[6] != "1") Names.push_back(Cells[2]);
  }
  return Names;
}

// A test name of a format's title: letters and digits, "_" for anything else.
inline std::string CatalogueTestName(const testing::TestParamInfo<std::string>& Info) {
  std::string Name;
  for (char C : Info.param) Name += std::isalnum(static_cast<unsigned char>(C)) ? C : '_';
  return Name;
}

// The standard output of a shell command.
inline std::string ConversionShell(const std::string& Cmd) { return vantrel::test::CommandOutput(Cmd); }

// What ffprobe prints for Args ("-show_entries ...") of File, lines joined by ",".
inline std::string ConversionProbe(const std::string& File, const std::string& Args) {
  std::string Out = vantrel::test::AnswerAbout(File, "ffprobe -v error " + Args + " -of csv=p=0 '" + File + "'");
  while (!Out.empty() && (Out.back() == '\n' || Out.back() == '\r')) Out.pop_back();
  std::replace(Out.begin(), Out.end(), '\n', ',');
  return Out;
}

inline double ConversionDuration(const std::string& File) {
  return std::strtod(ConversionProbe(File, "-show_entries format=duration").c_str(), nullptr);
}
inline std::string ConversionStreamTypes(const std::string& File) {
  return ConversionProbe(File, "-show_entries stream=codec_type");
}

// Real jobs: the encoder with the media libraries loaded, the "Conversion" dialog whose
// modal loop waits in real time, the shell's requests recorded, outputs into Out. The
// window's seams do nothing unless a test's fixture overrides them.
class ConversionJobTest : public testing::Test,
                          public app::TJobWindowSeam,
                          public app::TJobEndSeam,
                          public app::TFileAddSeam {
 protected:
  test::TTempDir Config, Out;
  uitest::FormsSession S;
  win::RecordingLauncher* Launcher = nullptr;
  app::TConvForm* Form = nullptr;
  app::TMainUnitState State;
  TOwned<media::TFFEncoder> Tarnwell;
  bool Merge = false;
  Integer Row = 1;

  void SetUp() override {
    setenv("XDG_CONFIG_HOME", Config.Path().c_str(), 1);
    auto L = std::make_unique<win::RecordingLauncher>();
    Launcher = L.get();
    S.Session.Manager().Shell().SetLauncher(std::move(L));
    ASSERT_TRUE(media::FFLoader().Load(media::EncoderLibraries)) << media::FFLoader().LastErrMsg();
    Application->CreateForm(Form);
    Tarnwell = CreateOwned<media::TFFEncoder>(nullptr);
    app::ConnectJobEvents(*Tarnwell, State, *Form, *this);
  }
  void TearDown() override {
    Tarnwell.reset();
    media::FFLoader().Unload(media::EncoderLibraries);
  }

  // Starts the job; the dialog's modal loop waits in real time, Step at each of its turns.
  void Run(const std::function<void()>& Step = {},
           std::chrono::milliseconds Deadline = std::chrono::milliseconds(120000)) {
    testsupport::RealTimeModal Wait(Deadline);
    Wait.OnStep = Step;
    Wait.OnDeadline = [this] { Form->CloseJob(); };
    app::StartConversion(State, *this);
  }
  // What the shell was asked to open, in order.
  std::vector<std::string> Opened() const {
    std::vector<std::string> R;
    for (const auto& C : Launcher->Calls) R.push_back(C.Argv.back());
    return R;
  }

 public:
  // TJobWindowSeam
  String DestinationFolder() override { return Out.Path(); }
  bool MergeChecked() override { return Merge; }
  Integer CurrentRow() override { return Row; }
  void ShowWarning(const String&) override {}
  void StopPreview() override {}
  media::TCustomEncoder& Encoder() override { return *Tarnwell; }
  void ShowProgress() override { app::ShowConversionDialog(*Form); }
  // TJobEndSeam
  void SaveSettings() override {}
  HWND OwnerWindow() override { return nullptr; }
  // TFileAddSeam
  void ShowInfo(const String&) override {}
  void SetRowCount(Integer) override {}
};

}  // namespace vantrel::apptest

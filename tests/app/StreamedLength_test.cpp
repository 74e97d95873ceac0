// Files whose container states no length, larger than a length search may read, added
// through the open dialog and opened by every player of the program (the preview, Trim
// and both of Edit's players): each add reads at most the search's bound and a megabyte
// besides, the list finds the Matroska recording's and the zero-tailed WebM recording's
// lengths as ffprobe does, and every player takes the list's length without looking for
// it in the file again: a player's open reads what ffprobe reads to open the file and a
// little besides, while a search of the file's last part reads a megabyte or more.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "app/clip.h"
#include "app/crop.h"
#include "app/main.h"
#include "media/FFLength.h"
#include "skin/dialogs/SkinMessageDlg.h"
#include "tests/app/MainWindowFixture.h"
#include "tests/media/PlayerTestKit.h"
#include "tests/support/LengthSources.h"
#include "tests/support/MadeOnce.h"

using namespace vantrel::app;

namespace {

struct TStreamedFile {
  const char* Name;
  std::string (*File)();
  std::string (*Measured)();  // what ffprobe reads for the length; nil: the length stays unknown
};

const TStreamedFile StreamedFiles[] = {
    {"piped_matroska", vantrel::test::PipedLongMatroska, vantrel::test::PipedLongMatroska},
    {"zero_tailed_webm", vantrel::test::ZeroTailedWebm, vantrel::test::StreamedShortWebm},
    {"raw_h264", vantrel::test::LongRawH264, nullptr},
};

void PrintTo(const TStreamedFile& AFile, std::ostream* AOut) { *AOut << AFile.Name; }

// What ffprobe reads of AFile to open it and find its streams (its byte stream's count,
// printed when it closes the file); -1 when it says nothing.
long long StreamedProbeBytes(const std::string& AFile) {
  const std::string Read = vantrel::test::OutputOnce(
      "ffprobe -v verbose '" + AFile + "' 2>&1 | sed -n 's/.*Statistics: \\([0-9]*\\) bytes read.*/\\1/p' | tail -n 1");
  return Read.empty() ? -1 : std::atoll(Read.c_str());
}

template <class T>
T* FindForm() {
  for (Integer I = 0; I < Screen->FormCount(); ++I)
    if (T* F = dynamic_cast<T*>(Screen->Forms(I))) return F;
  return nullptr;
}

class StreamedLength : public vantrel::apptest::MainWindowTest, public testing::WithParamInterface<TStreamedFile> {
 protected:
  // Starts the window, shown; every modal window closes as soon as it shows.
  TMainForm& StartShown() {
    vantrel::test::UseHeadlessSDL();
    TMainForm& M = Start();
    Application->OnIdle = [](TObject*, Boolean& Done) {
      Done = true;
      for (Integer I = 0; I < Screen->CustomFormCount(); ++I) {
        TCustomForm* F = Screen->CustomForms(I);
        if (F->Visible() && F->FormState().Contains(fsModal) && F->ModalResult() == mrNone) F->SetModalResult(mrCancel);
      }
    };
    M.Show();
    S.Session.PumpUntilIdle();
    return M;
  }
  void AddThroughDialog(TMainForm& M, const String& File) {
    M.RunOpenDialog = [File](std::vector<String>& Chosen) {
      Chosen = {File};
      return true;
    };
    M.AddButtonClick(M.AddButton);
    S.Session.PumpUntilIdle();
  }
  // The bytes the process reads from the start of AAction until the last of APlayers
  // reports its file open. A player reads on ahead of what it shows once its file is
  // open, and waits for a good deal of sound before it stops: the count ends at the open,
  // and the players take no sound, so that they stop after a few pictures.
  template <class F>
  long long BytesReadToOpen(std::vector<vantrel::media::TCustomPlayer*> APlayers, F AAction) {
    long long AtOpen = -1;
    size_t Opened = 0;
    for (vantrel::media::TCustomPlayer* P : APlayers) {
      P->SetDisableAudio(true);
      P->OnFileOpen = [&AtOpen, &Opened, N = APlayers.size(), Original = P->OnFileOpen](
                          TObject* Sender, Int64 D, Integer W, Integer H, Integer& SW, Integer& SH) {
        if (++Opened == N) AtOpen = vantrel::test::ProcessBytesRead();
        if (Original) Original(Sender, D, W, H, SW, SH);
      };
    }
    const long long Before = vantrel::test::ProcessBytesRead();
    AAction();
    EXPECT_EQ(Opened, APlayers.size()) << "a player did not open the file";
    return AtOpen - Before;
  }
};

}  // namespace

TEST_P(StreamedLength, TheAddReadsWithinTheBoundAndNoPlayerLooksAgain) {
  const TStreamedFile& C = GetParam();
  const std::string File = C.File();
  ASSERT_FALSE(File.empty()) << "ffmpeg made no file";
  TMainForm& M = StartShown();
  // The first add loads the media libraries; the first file previewed, trimmed and edited
  // has every player load its own (a dialog's player copies the SDL library the first
  // time, to run on a copy of its own).
  AddThroughDialog(M, vantrel::test::FixturePath("v.mp4"));
  ASSERT_EQ(MainUnit().VideoFiles.size(), 1u);
  M.sgList->SetRow(1);
  M.PlayButtonClick(M.PlayButton);
  M.StopButtonClick(nullptr);
  M.ClipButtonClick(M.ClipButton);
  M.EditButtonClick(M.EditButton);

  const long long Before = vantrel::test::ProcessBytesRead();
  AddThroughDialog(M, File);
  const long long Added = vantrel::test::ProcessBytesRead() - Before;
  RecordProperty("add_bytes", std::to_string(Added));
  EXPECT_LE(Added, vantrel::media::LengthSearchBytes + (1 << 20));
  ASSERT_EQ(MainUnit().VideoFiles.size(), 2u);
  const Int64 Length = MainUnit().VideoFiles[1].SourceLength;
  EXPECT_EQ(MainUnit().VideoFiles[1].TrimmedLength, Length);
  if (C.Measured) EXPECT_NEAR(Length / 1e6, vantrel::test::FFProbeLastPacketEnd(C.Measured()), 0.05);
  else EXPECT_EQ(Length, -1);

  M.sgList->SetRow(2);
  // An open reads what ffprobe reads to open the file (its probing reads up to 5 MB), with
  // room for a few pictures: a search of the file's last part would read a megabyte or
  // more on top.
  const long long Probed = StreamedProbeBytes(File);
  ASSERT_GT(Probed, 0) << "ffprobe tells no count of what it read";
  const long long OneOpen = Probed + (256 << 10);
  const long long Previewed = BytesReadToOpen({M.DODodeve}, [&] { M.PlayButtonClick(M.PlayButton); });
  EXPECT_EQ(M.FDuration, Length);
  M.StopButtonClick(nullptr);
  auto* Trim = FindForm<TClipForm>();
  ASSERT_NE(Trim, nullptr);
  const long long Trimmed = BytesReadToOpen({Trim->FFPlayer2}, [&] { M.ClipButtonClick(M.ClipButton); });
  EXPECT_EQ(Trim->FDuration, Length);
  auto* Edit = FindForm<TCropForm>();
  ASSERT_NE(Edit, nullptr);
  const long long Edited =
      BytesReadToOpen({Edit->FFPlayer1, Edit->FFPlayer2}, [&] { M.EditButtonClick(M.EditButton); });
  EXPECT_EQ(Edit->FDuration, Length);
  RecordProperty("probe_bytes", std::to_string(Probed));
  RecordProperty("preview_bytes", std::to_string(Previewed));
  RecordProperty("trim_bytes", std::to_string(Trimmed));
  RecordProperty("edit_bytes", std::to_string(Edited));
  EXPECT_LE(Previewed, OneOpen);
  EXPECT_LE(Trimmed, OneOpen);
  EXPECT_LE(Edited, 2 * OneOpen);
  EXPECT_TRUE(MainUnit().ErrorReports.empty()) << MainUnit().ErrorReports[0].Text;
}

INSTANTIATE_TEST_SUITE_P(Files, StreamedLength, testing::ValuesIn(StreamedFiles),
                         [](const testing::TestParamInfo<TStreamedFile>& I) { return std::string(I.param.Name); });

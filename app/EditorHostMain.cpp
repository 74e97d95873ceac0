// The main window as the editing dialogs' host
#include "app/EditorHostMain.h"

#include "app/main.h"
#include "app/main_FileList.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Format.h"
#include "skin/controls/SkinCtrls.h"
#include "skin/controls/SkinGrids.h"
#include "skin/core/bitmaps/sppngimagelist.h"

namespace vantrel::app {

TMainEditorHost::TMainEditorHost(TMainUnitState& State, TMainForm& Main) : FState(State), FMain(Main) {}

// Turns the grid's current row into an index of VideoFiles: row 1 gives 0, while row 0 gives -1
// and raises, as does a row past the last entry.
size_t TMainEditorHost::SelectedIndex() const {
  // The grid's first row is its header.
  const Integer Index = FMain.sgList->Row() - 1;
  if (Index < 0 || Index >= Integer(FState.VideoFiles.size()))
    throw EListError(Format(SListIndexError, {Index}));
  return size_t(Index);
}

TEntryTrim TMainEditorHost::SelectedTrim() {
  const TVideoFile& E = FState.VideoFiles[SelectedIndex()];
  return {E.Source, E.TimeStart, E.TimeEnd, E.SourceLength};
}

TEntryPicture TMainEditorHost::SelectedPicture() {
  const TVideoFile& E = FState.VideoFiles[SelectedIndex()];
  TEntryPicture P;
  P.Source = E.Source;
  P.SourceLength = E.SourceLength;
  // Display ratio times height over width: a 720 x 576 source with a ratio of 1.5 gives 1.2. With
  // one of the three values unknown, the default of 1 stays.
  if (E.SourceAspectRatio > 0 && E.SourceWidth > 0 && E.SourceHeight > 0)
    P.SampleAspect = E.SourceAspectRatio * E.SourceHeight / E.SourceWidth;
  P.CropLeft = E.CropLeft;
  P.CropTop = E.CropTop;
  P.CropRight = E.CropRight;
  P.CropBottom = E.CropBottom;
  P.AspectRatio = E.AspectRatio;
  P.Brightness = E.Brightness;
  P.Saturation = E.Saturation;
  P.Contrast = E.Contrast;
  return P;
}

void TMainEditorHost::StoreTrim(Int64 TimeStart, Int64 TimeEnd, Int64 TrimmedLength) {
  const size_t I = SelectedIndex();
  TVideoFile& E = FState.VideoFiles[I];
  E.TimeStart = TimeStart;
  E.TimeEnd = TimeEnd;
  E.TrimmedLength = TrimmedLength;
  // The estimate runs once the new times are in the entry, and the repaint comes last to show
  // both.
  UpdateEstimatedSize(FState, Integer(I));
  FMain.sgList->Repaint();
}

// Source, SourceLength and SampleAspect of V are not written back.
void TMainEditorHost::StorePicture(const TEntryPicture& V) {
  TVideoFile& E = FState.VideoFiles[SelectedIndex()];
  E.CropLeft = V.CropLeft;
  E.CropTop = V.CropTop;
  E.CropRight = V.CropRight;
  E.CropBottom = V.CropBottom;
  E.AspectRatio = V.AspectRatio;
  E.Brightness = V.Brightness;
  E.Saturation = V.Saturation;
  E.Contrast = V.Contrast;
}

// The app:: qualifier picks the free function; without it the method would call itself.
String TMainEditorHost::PrepareSdlCopy(Integer Index) { return app::PrepareSdlCopy(Index); }

String TMainEditorHost::SdlFolder() { return GetTempFolder(); }

// Plain concatenation: ProgramFolder has to end with a path delimiter.
String TMainEditorHost::LibAVFolder() { return FMain.ProgramFolder + "LibAV"; }

TCustomImageList* TMainEditorHost::PlayerImages() { return FMain.PlayerImages; }

// Before the volume bar exists the preview plays at 128, the top of the range.
Integer TMainEditorHost::PreviewVolume() { return FMain.VolumeTrackBar ? FMain.VolumeTrackBar->Value() : 128; }

}  // namespace vantrel::app

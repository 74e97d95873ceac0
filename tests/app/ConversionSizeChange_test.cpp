// Sources whose pictures change size part-way (recordings joined with cat: 4:3 and wide,
// growing and shrinking, 4:2:0 and 4:2:2) convert through the job into every video format
// of the catalogue (two sources a format, in turn), with and without a crop: every picture
// is written, all at the format's size, and the pictures after the change are as close to
// ffmpeg's as the pictures before (within 1 dB, by ffmpeg's PSNR against each part's own
// file brought through the job's filters for its size, a crop cutting the same region of
// it, by ffmpeg, next to ffmpeg's own conversion of that part with the format's codec and
// bit rate). One test a format, each with a time limit of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/main_Job.h"
#include "media/FFEncode.h"
#include "media/FFLoad.h"
#include "tests/app/ConversionFixture.h"
#include "tests/support/MadeOnce.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TranscodeProbe.h"

namespace {

using vantrel::apptest::ConversionShell;

// The average PSNR (dB) of File's pictures from AStart seconds on against Reference's
// from ARefStart on, while both last; -1 when ffmpeg gives none. AOnce: both files are
// ffmpeg's own (MadeOnce), so the answer is kept for every later run.
double PartPsnr(const std::string& File, const char* AStart, const std::string& Reference, const char* ARefStart,
                bool AOnce = false) {
  const std::string Out =
      (AOnce ? vantrel::test::OutputOnce : ConversionShell)("ffmpeg -nostdin -hide_banner -i '" + File + "' -i '" + Reference + "' -lavfi '[0:v]trim=start=" +
                      AStart + ",setpts=PTS-STARTPTS[o];[1:v]trim=start=" + ARefStart +
                      ",setpts=PTS-STARTPTS[r];[o][r]psnr=shortest=1' -f null - 2>&1");
  const size_t At = Out.rfind("average:");
  return At == std::string::npos ? -1 : std::strtod(Out.c_str() + At + 8, nullptr);
}

class CatalogueSizeChange : public testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(CatalogueSizeChange, EveryPictureAtTheFormatsSizeAsFfmpegConvertsIt) {
  vantrel::app::TMainUnitState Catalogue;
  vantrel::app::LoadCatalogue(Catalogue, vantrel::test::BinDir() + "/video-converter-profiles");
  ASSERT_TRUE(Catalogue.ErrorReports.empty());
  const vantrel::app::TFormat* Found = nullptr;
  for (const vantrel::app::TFormat& F : Catalogue.AllFormats)
    if (F.Title == GetParam()) Found = &F;
  ASSERT_NE(Found, nullptr);
  const vantrel::app::TFormat F = *Found;
  const std::string Rate = std::to_string(std::atoi(F.FrameRate.c_str()) / 1000.0);

  struct TCase {
    const char* Source;
    Integer Width, Height;  // of the first part
    Integer Left, Right, Top, Bottom;
  };
  static const TCase All[] = {
      {"size-wide-grows-420", 160, 90, 0, 0, 0, 0},
      {"size-wide-shrinks-422", 320, 180, 16, 0, 10, 10},
      {"size-grows-422", 160, 120, 8, 8, 0, 0},
      {"size-grows-420", 160, 120, 0, 0, 0, 0},
      {"size-wide-shrinks-422", 320, 180, 0, 0, 0, 0},
      {"size-wide-grows-422", 160, 90, 0, 0, 0, 0},
  };
  // Two sources a format, in turn, so that the catalogue goes through every one: a growing
  // source and a shrinking or cropped one.
  const std::vector<std::string> Names = vantrel::apptest::CatalogueVideoFormatNames();
  const size_t Index = std::find(Names.begin(), Names.end(), GetParam()) - Names.begin();
  const TCase Cases[] = {All[(2 * Index) % std::size(All)], All[(2 * Index + 1) % std::size(All)]};
  ASSERT_TRUE(vantrel::media::FFLoader().Load(vantrel::media::EncoderLibraries))
      << vantrel::media::FFLoader().LastErrMsg();
  vantrel::test::TTempDir Dir;
  for (const auto& C : Cases) {
    const std::string Name = std::string(C.Source) + (C.Left || C.Top ? "-crop" : "");
    SCOPED_TRACE(Name);
    const std::string Source = vantrel::test::FixturePath(std::string(C.Source) + ".ts");
    vantrel::app::TMainUnitState S;
    S.Profiles = {{"Profile", "id", "", {F}}};
    vantrel::app::TVideoFile E = vantrel::apptest::ConversionEntry(Source, C.Width, C.Height);
    E.DestinationTitle = Name;
    E.CropLeft = C.Left;
    E.CropRight = C.Right;
    E.CropTop = C.Top;
    E.CropBottom = C.Bottom;
    S.VideoFiles.push_back(E);
    S.OutputFolder = Dir.Path();
    std::vector<vantrel::media::TTerminateInfo> Ends;
    {
      TOwned<vantrel::media::TFFEncoder> Encoder = CreateOwned<vantrel::media::TFFEncoder>(nullptr);
      Encoder->OnTerminate = [&](TObject*, const vantrel::media::TTerminateInfo& Info) { Ends.push_back(Info); };
      ASSERT_TRUE(vantrel::app::BuildConversionJob(S, *Encoder, false, 1));
      ASSERT_TRUE(S.ErrorReports.empty()) << S.ErrorReports[0].Text;
      Encoder->Start(0);
    }
    ASSERT_FALSE(Ends.empty());
    ASSERT_TRUE(Ends[0].Finished) << Ends[0].ExceptionMsg;
    const std::string Output = S.OutputOptionsList[0].FileName;

    // ffmpeg's pictures of each part: the part's own file through the job's filters for an
    // entry of its size (crop and bars of its own size) at the format's rate, losslessly
    // and through the format's codec and bit rate; the first part from 0.2 s to 0.9 s, the
    // second from 0.24 s on (1.2 s into the joined source, whose second part starts at
    // 0.96 s): times on the grid of every rate, so both sides show the same pictures.
    // Both are measured from 0.4 s on, where ffmpeg's encoder is past its start; the
    // pictures after the change must be as close to ffmpeg's as the pictures before
    // (within 1 dB).
    vantrel::app::TVideoFile Second = E;
    const bool Shrinks = std::string(C.Source).find("shrinks") != std::string::npos;
    Second.SourceWidth = Shrinks ? C.Width / 2 : C.Width * 2;
    Second.SourceHeight = Shrinks ? C.Height / 2 : C.Height * 2;
    // The crop cuts the same region of the picture at either size.
    const auto AtSize = [&](Integer Margin) { return Shrinks ? Margin / 2 : Margin * 2; };
    Second.CropLeft = AtSize(C.Left);
    Second.CropRight = AtSize(C.Right);
    Second.CropTop = AtSize(C.Top);
    Second.CropBottom = AtSize(C.Bottom);
    vantrel::app::TMainUnitState SecondState = vantrel::apptest::ConversionState(F, Second);
    ASSERT_TRUE(vantrel::app::FillEntryRecords(SecondState, 0));
    // The PSNR of ffmpeg's conversion and of Output (from AStart on) against ffmpeg's lossless
    // pictures of one part.
    const auto Measure = [&](const char* APart, const char* ATrim, const String& AFilters, const char* AStart) {
      const std::string Head = "ffmpeg -nostdin -loglevel error -y -i '" +
                               vantrel::test::FixturePath(std::string(C.Source) + APart) + "' -vf 'trim=" + ATrim +
                               ",setpts=PTS-STARTPTS," + AFilters + "' -r " + Rate;
      const std::string Reference = vantrel::test::MadeOnce(Head + " -c:v ffv1 -an {out}", ".nut");
      EXPECT_FALSE(Reference.empty()) << Head;
      std::string Encode = Head + " -c:v " + F.VideoCodecName;
      if (!F.VideoBitRate.empty()) Encode += " -b:v " + F.VideoBitRate;
      for (const vantrel::media::TExtOption& O : vantrel::media::ParseExtOptions(F.ExtraParam))
        if (O.Name != "an") Encode += " -" + O.Name + " " + O.Value;
      const std::string Peer = vantrel::test::MadeOnce(Encode + " -an {out}", F.FormatExt);
      EXPECT_FALSE(Peer.empty()) << Encode;
      return std::make_pair(PartPsnr(Peer, "0.4", Reference, "0.4", true), PartPsnr(Output, AStart, Reference, "0.4"));
    };
    const auto [PeerBefore, OwnBefore] =
        Measure("-a.ts", "start=0.2:end=0.9", S.OutputOptionsList[0].VideoFilters, "0.6");
    const auto [PeerAfter, OwnAfter] =
        Measure("-b.ts", "start=0.24", SecondState.OutputOptionsList[0].VideoFilters, "1.6");
    ASSERT_GT(PeerBefore, 10);
    ASSERT_GT(PeerAfter, 10);
    EXPECT_LE(PeerAfter - OwnAfter, PeerBefore - OwnBefore + 1)
        << "ffmpeg " << PeerBefore << " / " << PeerAfter << " dB, ours " << OwnBefore << " / " << OwnAfter << " dB";

    const int Frames = vantrel::test::TranscodeCountFrames(Output);
    EXPECT_NEAR(Frames, vantrel::apptest::ConversionDuration(Source) * std::atof(Rate.c_str()), 1);
    std::string SizeText =
        vantrel::apptest::ConversionProbe(Output, "-select_streams v:0 -show_entries frame=width,height");
    std::replace(SizeText.begin(), SizeText.end(), ',', ' ');
    std::istringstream Sizes(SizeText);
    int W = 0, H = 0, Sized = 0;
    while (Sizes >> W >> H) {
      EXPECT_EQ(std::to_string(W) + "x" + std::to_string(H), F.Width + "x" + F.Height) << "picture " << Sized;
      ++Sized;
    }
    EXPECT_EQ(Sized, Frames);
  }
  vantrel::media::FFLoader().Unload(vantrel::media::EncoderLibraries);
}

INSTANTIATE_TEST_SUITE_P(, CatalogueSizeChange, testing::ValuesIn(vantrel::apptest::CatalogueVideoFormatNames()),
                         vantrel::apptest::CatalogueTestName);

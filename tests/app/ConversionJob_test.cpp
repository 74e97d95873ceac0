// The conversion job: each entry's output record (codecs, rates, tags, the filter chain of
// picture settings, crop and bars), the output names, and the encoder's tasks.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/main_Job.h"
#include "media/FFLoad.h"
#include "platform/rtl/Exceptions.h"
#include "tests/app/ConversionFixture.h"
#include "tests/support/ProbeFixtures.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPaths.h"

using namespace vantrel::app;
using vantrel::apptest::ConversionEntry;
using vantrel::apptest::ConversionState;
using vantrel::apptest::ConversionVideoFormat;
using vantrel::apptest::LongTitleChars;
using vantrel::apptest::LongTitleHead;

// Each row makes one entry and one format, runs FillEntryRecords and compares the whole chain as
// text, so the order of the filters counts as much as their numbers. Crop comes before pad,
// because the bars are worked out from what the crop leaves, and scale and setsar=1 close the
// chain.
TEST(ConversionJob, FilterChainsOfPictureSettingsCropAndShape) {
  struct Case {
    const char* Name;
    Integer SourceW, SourceH;
    // Text, as the format holds its numbers; FillEntryRecords turns them into integers.
    const char* FormatW;
    const char* FormatH;
    // Aspect picks the shape the picture is shown in: 0 keeps the source's shape and adds bars, 1
    // stretches it to the output's, 2 shows it as 4:3 and 3 as 16:9. Only 2 and 3 also set
    // FrameAspectRatio.
    Integer CropL, CropR, CropT, CropB, Aspect, Brightness, Contrast, Saturation;
    const char* Chain;
    const char* FrameAspect;
    double SourceAspect = 0;  // the source's display aspect; 0: square samples
  };
  // Bars fill the frame out to the output's shape in source pixels, before scaling. For 1920 x
  // 1080 into 640 x 480 the frame is 1920 x 480 / 640 = 1440 tall, which leaves 360, so 180 above
  // and 180 below. Each bar is rounded before it is added, so two bars of 106.7 give 640 + 2 x 107
  // = 854, not 853. nativeeq takes Brightness and then Contrast, so nativeeq=0:7 comes from a
  // Contrast of 7; Saturation is the second number of nativehue.
  const Case Cases[] = {
      {"wide source into 4:3 gets bars above and below", 1920, 1080, "640", "480", 0, 0, 0, 0, 0, 0, 0, 0,
       "pad=1920:1440:0:180:black,scale=640:480,setsar=1", ""},
      {"picture settings of a source of the output's shape", 640, 480, "640", "480", 0, 0, 0, 0, 0, 10, -5, 20,
       "nativeeq=10:-5,nativehue=0:20,scale=640:480,setsar=1", ""},
      {"brightness alone", 640, 480, "640", "480", 0, 0, 0, 0, 0, 0, 7, 0, "nativeeq=0:7,scale=640:480,setsar=1", ""},
      {"side margins of a PAL picture", 720, 576, "704", "576", 8, 8, 0, 0, 0, 0, 0, 0,
       "crop=704:576:8:0,scale=704:576,setsar=1", ""},
      // 640 x 480 shown 16:9 at height 480 is 853.3 wide: 106.7 on each side.
      {"4:3 source into 16:9 gets bars at the sides", 640, 480, "1280", "720", 0, 0, 0, 0, 0, 0, 0, 0,
       "pad=854:480:107:0:black,scale=1280:720,setsar=1", ""},
      {"16:9 display of a wide source", 1920, 1080, "640", "480", 0, 0, 0, 0, 3, 0, 0, 0,
       "pad=1920:1440:0:180:black,scale=640:480,setsar=1", "16:9"},
      {"4:3 display fills a 4:3 output", 1920, 1080, "640", "480", 0, 0, 0, 0, 2, 0, 0, 0, "scale=640:480,setsar=1",
       "4:3"},
      {"the output's own shape", 1920, 1080, "640", "480", 0, 0, 0, 0, 1, 0, 0, 0, "scale=640:480,setsar=1", ""},
      // A 400 x 280 crop shown 4:3 in a 16:9 frame: the frame, at the crop's height, is
      // 280 x 16/9 wide in 4:3 samples of 280 x 4/3 / 400: 533.3, so 66.7 on each side.
      {"400x280 crop at 4:3 into 16:9", 640, 360, "1280", "720", 120, 120, 40, 40, 2, 0, 0, 0,
       "crop=400:280:120:40,pad=534:280:67:0:black,scale=1280:720,setsar=1", "4:3"},
      {"400x280 crop at 16:9 into 16:9 fills it", 640, 360, "1280", "720", 120, 120, 40, 40, 3, 0, 0, 0,
       "crop=400:280:120:40,scale=1280:720,setsar=1", "16:9"},
      // Kept as it is, 400 x 280 in a 16:9 frame of its height: 497.8 wide.
      {"400x280 crop kept as it is into 16:9", 640, 360, "1280", "720", 120, 120, 40, 40, 0, 0, 0, 0,
       "crop=400:280:120:40,pad=498:280:49:0:black,scale=1280:720,setsar=1", ""},
      // 16:9 in a 4:3 frame: the frame at the crop's width is 400 x 3/4 = 300 tall in
      // samples 280 x 16/9 / 400 tall: 373.3, so 46.7 above and below.
      {"400x280 crop at 16:9 into 4:3", 640, 360, "640", "480", 120, 120, 40, 40, 3, 0, 0, 0,
       "crop=400:280:120:40,pad=400:374:0:47:black,scale=640:480,setsar=1", "16:9"},
      // 720 x 576 shown 4:3 (samples 16:15): in a 16:9 frame of its height, 960 wide.
      {"PAL picture of 4:3 kept as it is into 16:9", 720, 576, "1280", "720", 0, 0, 0, 0, 0, 0, 0, 0,
       "pad=960:576:120:0:black,scale=1280:720,setsar=1", "", 4.0 / 3.0},
      // Bars of half a pixel, as the sums come out in doubles: t = 1919 x 720 / 1080, and
      // 1280 x 1919 / (2 t) - 959.5 = 0.5000000000001, so 1; t = 717 x 640 / 1272, and
      // 480 x 717 / (2 t) - 358.5 = 118.50000000000006, so 119.
      {"a crop of one column into 16:9", 1920, 1080, "1280", "720", 1, 0, 0, 0, 0, 0, 0, 0,
       "crop=1919:1080:1:0,pad=1921:1080:1:0:black,scale=1280:720,setsar=1", ""},
      {"a crop of odd rows into 4:3", 1280, 720, "640", "480", 8, 0, 3, 0, 0, 0, 0, 0,
       "crop=1272:717:8:3,pad=1272:955:0:119:black,scale=640:480,setsar=1", ""},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TVideoFile E = ConversionEntry("/src/a.mp4", C.SourceW, C.SourceH);
    E.SourceAspectRatio = C.SourceAspect;
    E.CropLeft = C.CropL;
    E.CropRight = C.CropR;
    E.CropTop = C.CropT;
    E.CropBottom = C.CropB;
    E.AspectRatio = C.Aspect;
    E.Brightness = C.Brightness;
    E.Contrast = C.Contrast;
    E.Saturation = C.Saturation;
    TMainUnitState S = ConversionState(ConversionVideoFormat(C.FormatW, C.FormatH), E);
    // An assertion and not an expectation, since the lines below index the lists this call fills.
    // A failure here leaves the whole test, so later rows are not run.
    ASSERT_TRUE(FillEntryRecords(S, 0));
    EXPECT_EQ(S.OutputOptionsList[0].VideoFilters, C.Chain);
    EXPECT_EQ(S.OutputOptionsList[0].FrameAspectRatio, C.FrameAspect);
    // The output's size travels in the scale filter alone; the separate size option stays empty.
    EXPECT_EQ(S.OutputOptionsList[0].FrameSize, "");
    EXPECT_EQ(S.InputOptionsList[0].FileName, "/src/a.mp4");
    EXPECT_TRUE(S.ErrorReports.empty());
  }
}

// Margins are passed as left, right, top, bottom. Crop takes them off and pad adds them on, and
// both then give the left and top offset: 720 x 576 with 0, 10, 4, 6 is 720 - 10 = 710 by 576 - 4
// - 6 = 566 at 0:4. Without margins the text is empty, so the chain gets no filter that does
// nothing.
TEST(ConversionJob, CropAndPadFiltersOnlyWithMargins) {
  EXPECT_EQ(BuildCropFilter(720, 576, 0, 0, 0, 0), "");
  EXPECT_EQ(BuildCropFilter(720, 576, 8, 8, 0, 0), "crop=704:576:8:0");
  EXPECT_EQ(BuildCropFilter(720, 576, 0, 10, 4, 6), "crop=710:566:0:4");
  EXPECT_EQ(BuildPadFilter(1920, 1080, 0, 0, 0, 0), "");
  EXPECT_EQ(BuildPadFilter(1920, 1080, 0, 0, 180, 180), "pad=1920:1440:0:180:black");
  EXPECT_EQ(BuildPadFilter(640, 480, 107, 107, 0, 0), "pad=854:480:107:0:black");
}

// Shows how the format's texts become encoder options: the codec's name may be replaced, a tag or
// preset may be added, and the rates are turned into numbers.
TEST(ConversionJob, CodecsRatesAndTagsOfTheFormat) {
  struct Case {
    const char* Title;
    const char* Codec;
    const char* FrameRate;
    const char* VideoRate;
    const char* AudioRate;
    const char* ExtraParam;
    const char* WantCodec;
    const char* WantTag;
    const char* WantPreset;
    const char* WantFrameRate;
    Integer WantVideoRate, WantAudioRate;
  };
  // FrameRate is in thousandths and comes out as whole frames, with halves going to the even
  // number: 12500 is 12.5 and gives 12, while 13500 is 13.5 and gives 14. A bit rate left blank
  // becomes -1. The codec libxvid is written as mpeg4 with the tag XVID. The third and fourth rows
  // share the codec mpeg4 and only the third gets DIVX, so that tag follows the title, whatever
  // its letter case.
  const Case Cases[] = {
      {"H.264", "libx264", "29970", "1000000", "128000", "", "libx264", "", "libx264-default", "30", 1000000, 128000},
      {"Xvid AVI", "libxvid", "25000", "800000", "96000", "", "mpeg4", "XVID", "", "25", 800000, 96000},
      {"My dIvX player", "mpeg4", "23976", "", "", "", "mpeg4", "DIVX", "", "24", -1, -1},
      {"Half rate", "mpeg4", "12500", "1", "1", "g=12", "mpeg4", "", "", "12", 1, 1},
      {"Half rate up", "mpeg4", "13500", "1", "1", "", "mpeg4", "", "", "14", 1, 1},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Title);
    TFormat F = ConversionVideoFormat("320", "240");
    F.Title = C.Title;
    F.VideoCodecName = C.Codec;
    F.FrameRate = C.FrameRate;
    F.VideoBitRate = C.VideoRate;
    F.AudioBitRate = C.AudioRate;
    // Only the row with g=12 tests the order of the options; ends_with holds for any text when the
    // parameter is empty.
    F.ExtraParam = C.ExtraParam;
    TMainUnitState S = ConversionState(F, ConversionEntry("/src/a.mp4", 320, 240));
    ASSERT_TRUE(FillEntryRecords(S, 0));
    const vantrel::media::TOutputOptions& O = S.OutputOptionsList[0];
    EXPECT_EQ(O.VideoCodec, C.WantCodec);
    EXPECT_EQ(O.VideoTag, C.WantTag);
    EXPECT_EQ(O.VideoPreset, C.WantPreset);
    EXPECT_EQ(O.FrameRate, C.WantFrameRate);
    EXPECT_EQ(O.VideoBitrate, C.WantVideoRate);
    EXPECT_EQ(O.AudioBitrate, C.WantAudioRate);
    // The format's own extra options come last: they win over the job's.
    EXPECT_TRUE(O.ExtOptions.ends_with(C.ExtraParam)) << O.ExtOptions;
    // No row changes the fields behind these values, so they show that the fixture's format is
    // carried over whatever the video codec is.
    EXPECT_EQ(O.AudioCodec, "aac");
    EXPECT_EQ(O.AudioSampleRate, 44100);
    EXPECT_EQ(O.AudioChannels, 2);
    EXPECT_EQ(O.FileExt, ".mp4");
    EXPECT_FALSE(O.DisableVideo);
  }
}

TEST(ConversionJob, SoundOnlyFormatsAndSourcesGetNoPictureFilters) {
  TFormat Mp3 = ConversionVideoFormat("", "");
  Mp3.IsAudioFormat = "1";
  Mp3.FormatExt = ".mp3";
  Mp3.VideoCodecName = "";
  Mp3.AudioCodecName = "libmp3lame";
  TVideoFile E = ConversionEntry("/src/a.mp4", 1920, 1080);
  // Brightness and a crop would each add a filter to a video output, so the empty chain below
  // shows that they are dropped and not merely unset.
  E.Brightness = 30;
  E.CropLeft = 10;
  TMainUnitState S = ConversionState(Mp3, E);
  ASSERT_TRUE(FillEntryRecords(S, 0));
  EXPECT_TRUE(S.OutputOptionsList[0].DisableVideo);
  EXPECT_EQ(S.OutputOptionsList[0].VideoFilters, "");
  EXPECT_EQ(S.OutputOptionsList[0].VideoCodec, "");
  EXPECT_EQ(S.OutputOptionsList[0].AudioCodec, "libmp3lame");

  // A source without pictures into a video format: no crop, bars or scaling of nothing.
  TVideoFile Song = ConversionEntry("/src/song.mp3", -1, -1);
  Song.Brightness = 30;
  TMainUnitState T = ConversionState(ConversionVideoFormat("640", "480"), Song);
  ASSERT_TRUE(FillEntryRecords(T, 0));
  // DisableVideo follows the format and not the source: a song sent to a video format keeps it
  // false, and only its filters are left out.
  EXPECT_FALSE(T.OutputOptionsList[0].DisableVideo);
  EXPECT_EQ(T.OutputOptionsList[0].VideoFilters, "");
  EXPECT_TRUE(T.ErrorReports.empty());
}

// Two kinds of failure must stay apart. A text that is no number leaves FillEntryRecords as
// EConvertError and adds no report; numbers that parse but give an impossible picture make it
// return false with one report. A caller has to handle both.
TEST(ConversionJob, BadNumbersRaiseAndAFailingGeometryIsReported) {
  TFormat NoRate = ConversionVideoFormat("640", "480");
  NoRate.FrameRate = "";
  TMainUnitState S = ConversionState(NoRate, ConversionEntry("/src/a.mp4", 640, 480));
  EXPECT_THROW(FillEntryRecords(S, 0), EConvertError);
  TFormat NoWidth = ConversionVideoFormat("wide", "480");
  TMainUnitState T = ConversionState(NoWidth, ConversionEntry("/src/a.mp4", 640, 480));
  EXPECT_THROW(FillEntryRecords(T, 0), EConvertError);
  EXPECT_TRUE(T.ErrorReports.empty());

  // The format's numbers are decimal: other notations a number parser may know are refused.
  struct Case {
    const char* Field;
    const char* Text;
  };
  // Read as hexadecimal these would be quite ordinary values: $280 is 640, 0x1E0 is 480, $AC44 is
  // 44100 and 0X1F400 is 128000. A parser that took them would convert without a word, so the test
  // insists on the exception.
  const Case Cases[] = {{"width", "$280"}, {"height", "0x1E0"}, {"channels", "0x2"}, {"sample rate", "$AC44"},
                        {"bit rate", "0X1F400"}, {"sound only", "$0"}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Field);
    TFormat F = ConversionVideoFormat("640", "480");
    // The pointers lead into this pass's F, so the map is built anew for each row. at() throws on
    // a field name that is not listed, where operator[] could not be used on a const map.
    const std::map<std::string, String*> Fields = {{"width", &F.Width},          {"height", &F.Height},
                                                   {"channels", &F.Channel},     {"sample rate", &F.SampleRate},
                                                   {"bit rate", &F.VideoBitRate}, {"sound only", &F.IsAudioFormat}};
    *Fields.at(C.Field) = C.Text;
    TMainUnitState U = ConversionState(F, ConversionEntry("/src/a.mp4", 640, 480));
    EXPECT_THROW(FillEntryRecords(U, 0), EConvertError);
  }

  // A frame of no width leaves no bars to compute: reported with the geometry's mark, and
  // the entry is not converted.
  TMainUnitState Z = ConversionState(ConversionVideoFormat("0", "480"), ConversionEntry("/src/a.mp4", 640, 480));
  EXPECT_FALSE(FillEntryRecords(Z, 0));
  ASSERT_EQ(Z.ErrorReports.size(), 1u);
  EXPECT_EQ(Z.ErrorReports[0].Mark, CLM_SetCropFilters);
}

// The margins are checked against the source's own picture before a filter is built, and the
// message names the file so that the user can find the entry.
TEST(ConversionJob, ACropOutsideThePictureIsRefusedByTheFilesName) {
  struct Case {
    const char* Name;
    Integer Left, Right, Top, Bottom;
    bool Refused;
  };
  // What remains is the size less both margins, and it must be at least two pixels: 640 - 639 = 1
  // is refused, while 640 - 638 = 2 by 360 - 358 = 2 passes. Margins of 400 and 400 would leave
  // -160. The size need not be even, as the 1919 wide crop of the first test shows. A negative
  // margin is refused although it would leave a larger picture, 650 wide.
  const Case Cases[] = {
      // Left 640, top 360, width and height 640 x 360 typed on a 640 x 360 picture.
      {"the corner beyond the picture", 640, 0, 360, 0, true},
      {"nothing left of the picture", 320, 320, 180, 180, true},
      {"margins wider than the picture", 400, 400, 0, 0, true},
      {"a negative margin", -10, 0, 0, 0, true},
      {"one pixel left", 639, 0, 0, 0, true},
      {"two pixels left", 638, 0, 0, 358, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TVideoFile E = ConversionEntry("/src/holiday.mp4", 640, 360);
    E.CropLeft = C.Left;
    E.CropRight = C.Right;
    E.CropTop = C.Top;
    E.CropBottom = C.Bottom;
    TMainUnitState S = ConversionState(ConversionVideoFormat("640", "360"), E);
    EXPECT_EQ(FillEntryRecords(S, 0), !C.Refused);
    if (!C.Refused) {
      EXPECT_TRUE(S.ErrorReports.empty());
      continue;
    }
    ASSERT_EQ(S.ErrorReports.size(), 1u);
    EXPECT_EQ(S.ErrorReports[0].Mark, CLM_SetCropFilters);
    // The text gives the file's name without its folder, and the size of the whole picture rather
    // than of the crop.
    EXPECT_EQ(S.ErrorReports[0].Text,
              "The crop area of \"holiday.mp4\" does not lie inside its 640x360 picture. Please set it again in Edit.");
  }
}

// Sources and outputs share one folder here, so a careless name would overwrite a source. Names
// are also compared with each other, since none of the outputs exists on disk yet when they are
// chosen.
TEST(ConversionJob, OutputNamesAreSafeUniqueAndNeverASource) {
  vantrel::test::TTempDir Dir;
  const String Folder = Dir.Path();
  const String Src = Dir.File("v.mp4");
  const String Other = Dir.File("w.avi");
  for (const String& F : {Src, Other}) {
    std::FILE* Fp = std::fopen(F.c_str(), "w");
    ASSERT_NE(Fp, nullptr);
    std::fclose(Fp);
  }
  TMainUnitState S;
  TFormat Mp4 = ConversionVideoFormat("640", "480");
  TFormat Avi = Mp4;
  Avi.FormatExt = ".avi";
  S.Profiles.push_back({"Profile", "id", "icon", {Mp4, Avi}});
  struct Case {
    const char* Source;
    const char* Title;
    Integer FormatInd;
    const char* Want;  // in Folder
  };
  // The rows build on each other, so their order matters. The second clip.mp4 gets (2) because the
  // first row has claimed the name, clip.avi is free because the extension is part of the
  // comparison, and the fourth row then gets (3). Slashes become underscores, which keeps "../x"
  // inside the folder. By the row titled "v", v.mp4 is a source and "v (2).mp4" was given to the
  // blank title, so it gets (3).
  const Case Cases[] = {
      {"v.mp4", "clip", 0, "clip.mp4"},
      {"v.mp4", "clip", 0, "clip (2).mp4"},
      {"v.mp4", "clip", 1, "clip.avi"},
      {"v.mp4", "clip", 0, "clip (3).mp4"},
      {"v.mp4", "../x", 0, ".._x.mp4"},
      {"v.mp4", "", 0, "v (2).mp4"},     // the source's title, and v.mp4 is the source
      {"w.avi", "..", 1, "w (2).avi"},    // all dots: the source's title; w.avi is a source
      {"v.mp4", "a/b/c", 0, "a_b_c.mp4"},
      {"v.mp4", "v", 0, "v (3).mp4"},
  };
  for (const Case& C : Cases) {
    TVideoFile E = ConversionEntry(Dir.File(C.Source), 640, 480);
    E.DestinationTitle = C.Title;
    E.FormatInd = C.FormatInd;
    S.VideoFiles.push_back(E);
  }
  const std::vector<String> Names = SingleOutputNames(S, Folder);
  // Names come back in the order of the entries, one for each; the loop relies on this to index
  // Cases.
  ASSERT_EQ(Names.size(), std::size(Cases));
  for (size_t I = 0; I < Names.size(); ++I) {
    SCOPED_TRACE(Cases[I].Title);
    EXPECT_EQ(Names[I], Dir.File(Cases[I].Want));
  }
  EXPECT_EQ(JoinedOutputName(S, Folder, ".mp4"), Dir.File("Joined.mp4"));
  TMainUnitState J;
  J.Profiles = S.Profiles;
  J.VideoFiles.push_back(ConversionEntry(Dir.File("Joined.mp4"), 640, 480));
  // Puts a real file under the joined output's usual name, which is now both on disk and the job's
  // source. With .mkv the same title is still free.
  ASSERT_EQ(::rename(Src.c_str(), Dir.File("Joined.mp4").c_str()), 0);
  EXPECT_EQ(JoinedOutputName(J, Folder, ".mp4"), Dir.File("Joined (2).mp4"));
  EXPECT_EQ(JoinedOutputName(J, Folder, ".mkv"), Dir.File("Joined.mkv"));
}

TEST(ConversionJob, AnythingOnDiskKeepsItsNameAndTheOutputTakesTheNextFreeOne) {
  vantrel::test::TTempDir Dir;
  // An earlier output (no source of the job), a folder and a link that leads nowhere.
  vantrel::test::WriteFileBytes(Dir.File("clip.mp4"), "earlier");
  ASSERT_EQ(::mkdir(Dir.File("clip (2).mp4").c_str(), 0777), 0);
  // A test that follows links would call this name free, as the target does not exist. The name is
  // taken all the same, and the link itself has to be seen.
  ASSERT_EQ(::symlink(Dir.File("nowhere").c_str(), Dir.File("clip (3).mp4").c_str()), 0);
  vantrel::test::WriteFileBytes(Dir.File("Joined.mkv"), "earlier");
  TMainUnitState S;
  S.Profiles.push_back({"Profile", "id", "icon", {ConversionVideoFormat("640", "480")}});
  // Two entries of one title: the first passes over the three names on disk to (4), and the second
  // also passes over the first's choice to (5).
  for (int K = 0; K < 2; ++K) {
    TVideoFile E = ConversionEntry(Dir.File("src.mp4"), 640, 480);
    E.DestinationTitle = "clip";
    S.VideoFiles.push_back(E);
  }
  EXPECT_EQ(SingleOutputNames(S, Dir.Path()), (std::vector<String>{Dir.File("clip (4).mp4"), Dir.File("clip (5).mp4")}));
  EXPECT_EQ(JoinedOutputName(S, Dir.Path(), ".mkv"), Dir.File("Joined (2).mkv"));
  EXPECT_EQ(vantrel::test::ReadFileBytes(Dir.File("clip.mp4")), "earlier");
}

// A file system takes names of 255 bytes at most: an output name that would be longer
// loses characters of its title, whole ones, before its " (N)" and its extension.
TEST(ConversionJob, ANameLongerThanTheFolderTakesLosesWholeCharactersBeforeItsNumberAndExtension) {
  vantrel::test::TTempDir Dir;
  TMainUnitState S;
  TFormat Mp4 = ConversionVideoFormat("640", "480");
  TFormat Webm = Mp4;
  Webm.FormatExt = ".webm";
  S.Profiles.push_back({"Profile", "id", "icon", {Mp4, Webm}});
  const std::vector<std::string> Title250 = LongTitleChars(250);
  const std::vector<std::string> Title252 = LongTitleChars(252);
  // A limit of 1000 is beyond both titles, so the helper returns them whole. The byte counts are
  // pinned here because the sums below depend on them.
  ASSERT_EQ(LongTitleHead(Title250, 1000).size(), 250u);
  ASSERT_EQ(LongTitleHead(Title252, 1000).size(), 252u);
  // The second number is what 255 bytes leave for the title. ".mp4" takes 4 and leaves 251, enough
  // for all 250; " (2).mp4" takes 8 and leaves 247. ".webm" takes 5 and leaves 250, so a title of
  // 252 is cut even without a number, and " (2).webm" takes 9 and leaves 246.
  const struct {
    const std::vector<std::string>* Title;
    Integer FormatInd;
    std::string Want;
  } Cases[] = {
      {&Title250, 0, LongTitleHead(Title250, 251) + ".mp4"},      // 254 bytes: as it is
      {&Title250, 0, LongTitleHead(Title250, 247) + " (2).mp4"},  // the same again
      {&Title250, 0, LongTitleHead(Title250, 247) + " (3).mp4"},
      {&Title252, 1, LongTitleHead(Title252, 250) + ".webm"},     // too long at once
      {&Title252, 1, LongTitleHead(Title252, 246) + " (2).webm"},
  };
  for (const auto& C : Cases) {
    TVideoFile E = ConversionEntry(Dir.File("src.mp4"), 640, 480);
    E.DestinationTitle = LongTitleHead(*C.Title, 1000);
    E.FormatInd = C.FormatInd;
    S.VideoFiles.push_back(E);
  }
  const std::vector<String> Names = SingleOutputNames(S, Dir.Path());
  ASSERT_EQ(Names.size(), std::size(Cases));
  for (size_t I = 0; I < Names.size(); ++I) {
    SCOPED_TRACE(I);
    EXPECT_EQ(Names[I], Dir.File(Cases[I].Want));
    // The limit holds for the name alone, so the folder is taken off first. This check does not
    // lean on LongTitleHead, which made the expected names.
    EXPECT_LE(ExtractFileName(Names[I]).size(), 255u);
  }
}

namespace {

// The encoder with the media libraries loaded for the test.
class ConversionJobTasks : public testing::Test {
 protected:
  // The libraries are loaded before the encoder is created, and TearDown goes the other way round.
  // An assertion that fails here keeps the test's body from running.
  void SetUp() override {
    ASSERT_TRUE(vantrel::media::FFLoader().Load(vantrel::media::EncoderLibraries))
        << vantrel::media::FFLoader().LastErrMsg();
    Encoder = CreateOwned<vantrel::media::TFFEncoder>(nullptr);
    S.Profiles.push_back(
        {"Profile", "id", "icon", {ConversionVideoFormat("320", "240"), ConversionVideoFormat("160", "120")}});
    S.Profiles[0].Formats[1].FormatExt = ".mkv";
    S.OutputFolder = Dir.Path();
  }
  void TearDown() override {
    // The encoder goes before its libraries are unloaded. Left to the fixture's destructor it
    // would outlive them, since members are destroyed only after TearDown.
    Encoder.reset();
    vantrel::media::FFLoader().Unload(vantrel::media::EncoderLibraries);
  }
  // The source lies in the fixtures' folder and not in the output folder, so an output may take
  // the source's own name, v.mp4, without a number.
  void AddEntry(const String& Fixture, Integer FormatInd, Int64 Start, Int64 End) {
    TVideoFile E = ConversionEntry(vantrel::test::FixturePath(Fixture), 320, 240);
    E.FormatInd = FormatInd;
    E.TimeStart = Start;
    E.TimeEnd = End;
    S.VideoFiles.push_back(E);
  }

  // googletest makes a new fixture object for each test, so every test starts with an empty folder
  // and no name depends on what another test left behind.
  vantrel::test::TTempDir Dir;
  TMainUnitState S;
  TOwned<vantrel::media::TFFEncoder> Encoder;
};

}  // namespace

TEST_F(ConversionJobTasks, SeparateOutputsAreOneTaskPerEntryWithoutSound) {
  AddEntry("v.mp4", 0, 500000, 1500000);
  AddEntry("v.mp4", 1, 0, 2000000);
  // The third argument asks for a join; the last is the current row, counted from 1.
  ASSERT_TRUE(BuildConversionJob(S, *Encoder, false, 1));
  EXPECT_EQ(Encoder->TasksCount(), 2);
  ASSERT_EQ(S.OutputOptionsList.size(), 2u);
  const String Names[] = {Dir.File("v.mp4"), Dir.File("v.mkv")};
  for (Integer I = 0; I < 2; ++I) {
    SCOPED_TRACE(I);
    const vantrel::media::TOutputOptions& O = S.OutputOptionsList[I];
    EXPECT_EQ(O.FileName, Names[I]);
    EXPECT_TRUE(O.DisableAudio);
    EXPECT_FALSE(O.Join);
    EXPECT_EQ(O.Info.TimeStamp, 0);
    // The length is the end less the start: 1500000 - 500000 = 1000000 for the first entry and
    // 2000000 for the second. The start itself goes to the input's record, while the output's time
    // stamp stays 0.
    EXPECT_EQ(O.TimeLength, S.VideoFiles[I].TimeEnd - S.VideoFiles[I].TimeStart);
    EXPECT_EQ(S.InputOptionsList[I].TimeStart, S.VideoFiles[I].TimeStart);
  }
  // A second start clears the first job's tasks.
  ASSERT_TRUE(BuildConversionJob(S, *Encoder, false, 1));
  // Two and not four: the tasks of the first build are gone.
  EXPECT_EQ(Encoder->TasksCount(), 2);
}

TEST_F(ConversionJobTasks, MergeJoinsIntoTheCurrentRowsOutputAndOneEntryStaysSingle) {
  AddEntry("v.mp4", 0, 500000, 1500000);
  // A join is asked for, but a single entry has nothing to be joined to. It becomes an ordinary
  // task under its own name and not "Joined".
  ASSERT_TRUE(BuildConversionJob(S, *Encoder, true, 1));
  EXPECT_EQ(Encoder->TasksCount(), 1);
  EXPECT_EQ(S.OutputOptionsList[0].FileName, Dir.File("v.mp4"));
  EXPECT_FALSE(S.OutputOptionsList[0].Join);
  EXPECT_TRUE(S.OutputOptionsList[0].DisableAudio);

  AddEntry("v.mp4", 1, 500000, 1500000);
  // Row 2 is current, so its record, at index 1, describes the joined file and its format gives
  // the extension .mkv. The first entry's record is not marked as a join. Unlike a separate
  // output, the joined one keeps its sound.
  ASSERT_TRUE(BuildConversionJob(S, *Encoder, true, 2));
  EXPECT_EQ(Encoder->TasksCount(), 1);
  const vantrel::media::TOutputOptions& O = S.OutputOptionsList[1];
  EXPECT_TRUE(O.Join);
  EXPECT_EQ(O.FileName, Dir.File("Joined.mkv"));
  EXPECT_FALSE(O.DisableAudio);
  EXPECT_FALSE(S.OutputOptionsList[0].Join);
  // Trim settings stay off joined inputs.
  EXPECT_EQ(S.InputOptionsList[0].TimeStart, vantrel::media::NoPTSValue);
}

// Everything in a folder: names and contents.
std::map<std::string, std::string> JobFolder(const std::string& ADir) {
  // The iterator gives files in no fixed order; the map sorts them by name, so two snapshots can
  // be compared with ==.
  std::map<std::string, std::string> Files;
  for (const auto& E : std::filesystem::directory_iterator(ADir))
    Files[E.path().filename()] = vantrel::test::ReadFileBytes(E.path());
  return Files;
}

TEST_F(ConversionJobTasks, AnEarlierOutputIsKeptByteForByteAndTheNewOneTakesTheNextName) {
  vantrel::test::WriteFileBytes(Dir.File("v.mp4"), "earlier output");
  const auto Before = JobFolder(Dir.Path());
  AddEntry("v.mp4", 0, 0, 2000000);
  ASSERT_TRUE(BuildConversionJob(S, *Encoder, false, 1));
  EXPECT_EQ(S.OutputOptionsList[0].FileName, Dir.File("v (2).mp4"));
  EXPECT_EQ(JobFolder(Dir.Path()), Before);  // building the job makes nothing
  // The folder is read straight after this call, so the test counts on Start having finished the
  // file when it returns.
  Encoder->Start(0);
  auto After = JobFolder(Dir.Path());
  ASSERT_EQ(After.count("v (2).mp4"), 1u);
  // A video stream found by ffprobe shows that a real film was written, not just an empty file
  // under the right name.
  EXPECT_FALSE(vantrel::test::FFProbeEntries(Dir.File("v (2).mp4"), "stream=codec_name", "v").empty());
  // With the new file taken out, the rest must equal the earlier snapshot, both names and
  // contents.
  After.erase("v (2).mp4");
  EXPECT_EQ(After, Before);
}

TEST_F(ConversionJobTasks, AMissingSourceStopsTheBuildAndTheFolderStaysAsItWas) {
  vantrel::test::WriteFileBytes(Dir.File("v.mp4"), "earlier output");
  const auto Before = JobFolder(Dir.Path());
  // The missing source stands between two good ones. The first is already added when the second
  // fails, and the single report shows that the build ends at the first failure.
  AddEntry("v.mp4", 0, 0, 2000000);
  AddEntry("no-such-file.mp4", 0, 0, 2000000);
  AddEntry("v.mp4", 0, 0, 2000000);
  EXPECT_FALSE(BuildConversionJob(S, *Encoder, false, 1));
  ASSERT_EQ(S.ErrorReports.size(), 1u);
  EXPECT_NE(S.ErrorReports[0].Text.find(vantrel::test::FixturePath("no-such-file.mp4")), String::npos)
      << S.ErrorReports[0].Text;
  // Compared only after the tasks are dropped, so neither adding the first entry nor discarding it
  // may leave a file behind or touch the earlier output.
  Encoder->ClearTasks();
  EXPECT_EQ(JobFolder(Dir.Path()), Before);
}

// The mark tells which step failed. For the same missing file it is CLM_FFAddTaskToMeged with
// separate outputs and CLM_FFAddInputFileToMerged in a join, where the good first entry has opened
// the task. The first name is close to CLM_FFAddTaskToMerged, used further down, so take care not
// to mix them up.
TEST_F(ConversionJobTasks, AFailingEngineCallIsReportedWithItsMark) {
  AddEntry("v.mp4", 0, 0, 2000000);
  AddEntry("no-such-file.mp4", 0, 0, 2000000);
  EXPECT_FALSE(BuildConversionJob(S, *Encoder, false, 1));
  ASSERT_EQ(S.ErrorReports.size(), 1u);
  EXPECT_EQ(S.ErrorReports[0].Mark, CLM_FFAddTaskToMeged);
  EXPECT_FALSE(S.ErrorReports[0].Text.empty());

  S.ErrorReports.clear();
  EXPECT_FALSE(BuildConversionJob(S, *Encoder, true, 1));
  ASSERT_EQ(S.ErrorReports.size(), 1u);
  EXPECT_EQ(S.ErrorReports[0].Mark, CLM_FFAddInputFileToMerged);

  S.ErrorReports.clear();
  // Removes the missing source, so that only the output folder can make the next build fail.
  S.VideoFiles.pop_back();
  S.OutputFolder = Dir.File("missing/deeper");
  EXPECT_FALSE(BuildConversionJob(S, *Encoder, false, 1));
  ASSERT_EQ(S.ErrorReports.size(), 1u);
  EXPECT_EQ(S.ErrorReports[0].Mark, CLM_SetOutputFile);
  // rfind from position 0 that returns 0 means the text starts with these words; what stands
  // between them and the advice below is left open.
  EXPECT_EQ(S.ErrorReports[0].Text.rfind("Cannot set output file: ", 0), 0u) << S.ErrorReports[0].Text;
  EXPECT_NE(S.ErrorReports[0].Text.find("\r\nPlease choose other output folder or rename output file."),
            String::npos);
}

TEST_F(ConversionJobTasks, AJoinIntoVideoRefusesAFileWithoutPicturesByItsNameBeforeAnyTask) {
  TFormat Mp3 = ConversionVideoFormat("", "");
  Mp3.IsAudioFormat = "1";
  Mp3.FormatExt = ".mp3";
  Mp3.VideoCodecName = "";
  Mp3.AudioCodecName = "libmp3lame";
  S.Profiles[0].Formats.push_back(Mp3);
  auto AddSong = [&](Integer FormatInd) {
    // The size of -1 x -1 tells the job that the file has no pictures.
    TVideoFile E = ConversionEntry(vantrel::test::FixturePath("probe-title.mp3"), -1, -1);
    E.FormatInd = FormatInd;
    S.VideoFiles.push_back(E);
  };
  const String Refusal =
      "\"probe-title.mp3\" has no video and cannot be joined into a video file. Please remove it from the list or "
      "choose an audio format.";
  struct Case {
    const char* Name;
    bool SongFirst;
    // The mark depends on the song's place: as the first entry it would open the task, and after a
    // clip it would be a further input.
    const char* Mark;
  };
  const Case Cases[] = {
      {"after a clip", false, CLM_FFAddInputFileToMerged},
      {"first", true, CLM_FFAddTaskToMerged},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    S.VideoFiles.clear();
    S.ErrorReports.clear();
    if (C.SongFirst) AddSong(0);
    AddEntry("v.mp4", 0, 0, 2000000);
    if (!C.SongFirst) AddSong(0);
    EXPECT_FALSE(BuildConversionJob(S, *Encoder, true, 1));
    ASSERT_EQ(S.ErrorReports.size(), 1u);
    EXPECT_EQ(S.ErrorReports[0].Text, Refusal);
    EXPECT_EQ(S.ErrorReports[0].Mark, C.Mark);
    // Zero even when the clip comes first, so all entries are checked before the encoder is given
    // any of them.
    EXPECT_EQ(Encoder->TasksCount(), 0);
    EXPECT_TRUE(std::filesystem::is_empty(Dir.Path()));
  }
  // Into a sound format the song joins the clip's sound.
  S.ErrorReports.clear();
  // Index 2 is the sound format added above, behind the fixture's two. The list still holds the
  // song and the clip from the last row; only the target changes, and the same join is accepted.
  for (TVideoFile& E : S.VideoFiles) E.FormatInd = 2;
  EXPECT_TRUE(BuildConversionJob(S, *Encoder, true, 1));
  EXPECT_TRUE(S.ErrorReports.empty());
  EXPECT_EQ(Encoder->TasksCount(), 1);
}

// A format whose extension leaves the folder's limit no room for the title and its number:
// the job is refused by the file's name before any task, and no name it makes ever
// exceeds the limit. Alone or joined.
TEST_F(ConversionJobTasks, AnOutputNameTheFolderCannotTakeRefusesTheJobByTheFilesName) {
  // Asks the file system for its limit, so the test also holds where it is not 255.
  const size_t Max = static_cast<size_t>(::pathconf(Dir.Path().c_str(), _PC_NAME_MAX));
  // "v" + Ext fits exactly; "v (2)" + Ext would not, nor any shorter title with a number.
  const String Ext = "." + String(Max - 2, 'x');
  // With a limit of 255 the extension is 254 bytes long. "v" makes 255 and fits; " (2)" and the
  // extension alone make 258, so no cutting of the title can help the second entry.
  S.Profiles[0].Formats[1].FormatExt = Ext;
  AddEntry("v.mp4", 1, 0, 2000000);
  AddEntry("v.mp4", 1, 0, 2000000);
  const std::vector<String> Names = SingleOutputNames(S, Dir.Path());
  ASSERT_EQ(Names.size(), 2u);
  EXPECT_EQ(Names[0], Dir.File("v" + Ext));
  // An entry without a name keeps its place in the list, so the indexes still match the entries.
  EXPECT_EQ(Names[1], "");
  for (const String& Name : Names) EXPECT_LE(ExtractFileName(Name).size(), Max);

  const String Refusal = "No output name for \"v.mp4\" fits the folder \"" + Dir.Path() + "\", which takes names of " +
                         std::to_string(Max) + " bytes at most. Please choose another output folder.";
  // One entry without a name refuses the whole job, although the first entry has a name that fits.
  EXPECT_FALSE(BuildConversionJob(S, *Encoder, false, 1));
  ASSERT_EQ(S.ErrorReports.size(), 1u);
  EXPECT_EQ(S.ErrorReports[0].Text, Refusal);
  EXPECT_EQ(S.ErrorReports[0].Mark, CLM_SetOutputFile);
  EXPECT_EQ(Encoder->TasksCount(), 0);

  // Joined: an extension as long as the folder's limit leaves no room for a letter of "Joined".
  S.ErrorReports.clear();
  // Now the extension alone fills the limit, and a single letter before it would be one byte too
  // many.
  const String Long = "." + String(Max - 1, 'x');
  S.Profiles[0].Formats[1].FormatExt = Long;
  EXPECT_EQ(JoinedOutputName(S, Dir.Path(), Long), "");
  EXPECT_FALSE(BuildConversionJob(S, *Encoder, true, 2));
  ASSERT_EQ(S.ErrorReports.size(), 1u);
  // A join has no single source to name, so the message gives the joined file's name instead.
  EXPECT_EQ(S.ErrorReports[0].Text.rfind("No output name for \"Joined" + Long + "\" fits the folder", 0), 0u)
      << S.ErrorReports[0].Text;
  EXPECT_TRUE(std::filesystem::is_empty(Dir.Path()));
}

// The option vocabulary and its handlers: names reach the right field or handler, bad
// values raise the option's own message and leave the state as it was.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <regex>

#include "media/AVCodecAPI.h"
#include "media/AVUtilAPI.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SysEnv.h"
#include "tests/media/FFmpegTestEngine.h"
#include "tests/support/TempDir.h"

using namespace vantrel::media;
using vantrel::test::TTestEngine;

namespace {

class OptionsTest : public vantrel::test::TEngineTest {
 protected:
  void SetUp() override {
    TEngineTest::SetUp();
    // A new engine for each test, so options set in one test cannot reach the next.
    E = CreateOwned<TTestEngine>(4);
  }
  void TearDown() override {
    // The engine goes before the base fixture is taken down, the reverse of the order in SetUp.
    E.reset();
    TEngineTest::TearDown();
  }
  // The message of what AAction raises, "" when it raises nothing.
  template <class F>
  static std::string Raised(F AAction) {
    try {
      AAction();
    } catch (const Exception& Ex) {
      return Ex.Message();
    }
    return "";
  }
  // Reads a numeric option back from the engine's codec template for one media type; a failed
  // lookup is recorded as a failure and returns -1.
  int64_t TemplateInt(int AType, const char* AName) {
    int64_t V = -1;
    EXPECT_GE(ff::av_opt_get_int(E->FOptions.avcodec_opts[AType], AName, 0, &V), 0) << AName;
    return V;
  }

  TOwned<TTestEngine> E;
};

// Only the text "0" clears a flag. An empty value sets it, as for an option given without a value,
// and so does the word "false".
TEST_F(OptionsTest, FlagIsSetByEveryValueButZero) {
  const struct {
    const char* Value;
    bool Expected;
  } Cases[] = {{"", true}, {"0", false}, {"false", true}, {"1", true}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Value);
    // Starts at the opposite of the expected value, so an option that did nothing would be
    // noticed.
    E->Faudio_disable = !C.Expected;
    E->SetExtOption("an", C.Value);
    EXPECT_EQ(E->Faudio_disable, C.Expected);
    E->SetExtOption("vn", C.Value);
    EXPECT_EQ(E->Fvideo_disable, C.Expected);
  }
}

// A removed option raises even with an empty value, as cropright shows, so that old settings are
// not dropped silently. The exceptions are values that ask for nothing, such as sameq with 0.
TEST_F(OptionsTest, RemovedOptionsRaiseAndChangeNothing) {
  const struct {
    const char* Name;
    const char* Value;
    const char* Message;
  } Cases[] = {
      {"croptop", "10", "Removed, use the crop filter instead"},
      {"cropright", "", "Removed, use the crop filter instead"},
      {"padleft", "8", "Removed, use the pad filter instead"},
      {"padcolor", "000000", "Removed, use the pad filter instead"},
      {"sameq", "1", "Removed, use qscale or a quality option of the codec instead"},
      {"me_threshold", "5", "Removed, motion estimation thresholds are not supported"},
      {"vc", "1", "Removed, capture device channels are not supported"},
      {"tvstd", "pal", "Removed, capture device TV standards are not supported"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(Raised([&] { E->SetExtOption(C.Name, C.Value); }), C.Message);
  }
  // The sameq case above raised before the field was touched.
  EXPECT_FALSE(E->Fsame_quality);
  // Values that would change nothing are accepted.
  EXPECT_EQ(Raised([&] { E->SetExtOption("sameq", "0"); }), "");
  EXPECT_EQ(Raised([&] { E->SetExtOption("me_threshold", "0"); }), "");
}

TEST_F(OptionsTest, UnknownNameRaisesOnlyWhileHaltOnInvalidOption) {
  // SetExtOption compares names exactly as given; lower-casing happens only where a text of
  // several options is split into lines.
  EXPECT_EQ(Raised([&] { E->SetExtOption("VCODEC", "mpeg4"); }), "Unrecognized option \"VCODEC\"");
  E->HaltOnInvalidOption = false;
  EXPECT_EQ(Raised([&] { E->SetExtOption("VCODEC", "mpeg4"); }), "");
  // With HaltOnInvalidOption off the unknown name is dropped, not matched to vcodec, so the codec
  // name is still empty.
  EXPECT_EQ(E->Fvideo_codec_name, "");
  E->SetExtOption("vcodec", "mpeg4");
  EXPECT_EQ(E->Fvideo_codec_name, "mpeg4");
}

TEST_F(OptionsTest, NumberOptionWithTextRaisesAndKeepsTheField) {
  E->SetExtOption("fs", "1000");
  EXPECT_EQ(E->Flimit_filesize, 1000);
  // The text is converted before anything is stored, so a failed conversion leaves the 1000 from
  // above.
  EXPECT_THROW(E->SetExtOption("fs", "x"), EConvertError);
  EXPECT_EQ(E->Flimit_filesize, 1000);
  EXPECT_THROW(E->SetExtOption("aq", "high"), EConvertError);
}

// A name the engine has no handler for is tried as an option of the codec templates. "ab" ends up
// as b of the audio template, so the leading letter selects the media type. A known name with an
// unusable value gets a message of its own, different from that for an unknown name.
TEST_F(OptionsTest, NamesOutsideTheVocabularyReachTheCodecTemplates) {
  E->SetExtOption("qmin", "7");
  EXPECT_EQ(TemplateInt(AVMEDIA_TYPE_VIDEO, "qmin"), 7);
  E->SetExtOption("ab", "128000");
  EXPECT_EQ(TemplateInt(AVMEDIA_TYPE_AUDIO, "b"), 128000);
  EXPECT_EQ(Raised([&] { E->SetExtOption("qmin", "many"); }), "Invalid value \"many\" for option \"qmin\"");
}

// A blank name is skipped even while HaltOnInvalidOption is on, so it does not count as an unknown
// option. The name "y" is known but only writes a log line.
TEST_F(OptionsTest, EmptyNameAndNoOpNamesChangeNothing) {
  EXPECT_EQ(Raised([&] { E->SetExtOption("", "x"); }), "");
  EXPECT_EQ(Raised([&] { E->SetExtOption("  ", ""); }), "");
  E->SetExtOption("y", "");
  EXPECT_TRUE(Logged("Do nothing: option - y"));
}

TEST_F(OptionsTest, VolumeThroughTheVocabularyKeepsItsCheck) {
  E->SetExtOption("vol", "512");
  EXPECT_EQ(E->Faudio_volume, 512);
  // A negative volume is ignored without raising, unlike most bad values in these tests, and the
  // earlier 512 stays.
  E->SetExtOption("vol", "-5");
  EXPECT_EQ(E->Faudio_volume, 512);
}

// One option fills two places: the recording time in UTC seconds and the tag, whose text is
// written anew with six digits of fractions rather than copied from the input.
TEST_F(OptionsTest, TimestampBecomesTheCreationTimeTag) {
  E->SetExtOption("timestamp", "2010-06-01T12:30:15Z");
  EXPECT_EQ(E->Frecording_timestamp, 1275395415);
  const AVDictionaryEntry* Tag = ff::av_dict_get(E->Fmetadata, "creation_time", nullptr, 0);
  // Has to stop the test on failure, since the next line reads through the pointer.
  ASSERT_NE(Tag, nullptr);
  EXPECT_STREQ(Tag->value, "2010-06-01T12:30:15.000000Z");
}

TEST_F(OptionsTest, AspectRatioAcceptsRatiosAndNumbersOnly) {
  E->SetAspectRatio("16:9");
  EXPECT_NEAR(E->Fframe_aspect_ratio, 1.7777778, 1e-6);
  E->SetAspectRatio("1.5");
  EXPECT_FLOAT_EQ(E->Fframe_aspect_ratio, 1.5f);
  // Zero is refused on either side of the colon and as a plain number. The 1.5 set before has to
  // survive each refusal.
  for (const char* Bad : {"0:9", "16:0", "wide", "0"}) {
    SCOPED_TRACE(Bad);
    EXPECT_EQ(Raised([&] { E->SetAspectRatio(Bad); }), "Incorrect aspect ratio specification.");
    EXPECT_FLOAT_EQ(E->Fframe_aspect_ratio, 1.5f);
  }
}

TEST_F(OptionsTest, CodecTagFromFourCharactersOrANumber) {
  E->SetCodecTag("vtag", "XVID");
  // The first character goes into the lowest byte: X is 0x58, V 0x56, I 0x49 and D 0x44, which
  // gives 0x44495658.
  EXPECT_EQ(E->Fvideo_codec_tag, 0x44495658u);
  // "1234" is also four characters long, but a text that reads as a number is taken as the number.
  E->SetCodecTag("vtag", "1234");
  EXPECT_EQ(E->Fvideo_codec_tag, 1234u);
  // Three characters that are no number fit neither form. The next call has a good value but an
  // unknown tag name, and it raises as well; neither call changes the tag.
  EXPECT_EQ(Raised([&] { E->SetCodecTag("vtag", "DX5"); }), "tag parameter must be 4 chars or int value");
  EXPECT_EQ(Raised([&] { E->SetCodecTag("xtag", "XVID"); }), "Invalid tag parmeter xtag");
  EXPECT_EQ(E->Fvideo_codec_tag, 1234u);
}

TEST_F(OptionsTest, CodecCopyAndNames) {
  E->SetExtOption("vcodec", "libx264");
  // "copy" switches to stream copy and clears the encoder name set just before, so the two never
  // apply together.
  E->SetExtOption("vcodec", "copy");
  EXPECT_EQ(E->Fvideo_stream_copy, 1);
  EXPECT_EQ(E->Fvideo_codec_name, "");
  Integer Id = -1;
  EXPECT_FALSE(E->FindCodec("nosuchcodec", AVMEDIA_TYPE_VIDEO, Id, 0, true));
  EXPECT_EQ(E->LastErrMsg(), "Unknown encoder 'nosuchcodec'");
  // The encoder exists but is one for audio, so the message differs from that for an unknown name.
  // FindCodec reports through its result and LastErrMsg instead of raising.
  EXPECT_FALSE(E->FindCodec("aac", AVMEDIA_TYPE_VIDEO, Id, 0, true));
  EXPECT_EQ(E->LastErrMsg(), "Invalid encoder type 'aac'");
  EXPECT_TRUE(E->FindCodec("mpeg4", AVMEDIA_TYPE_VIDEO, Id, 0, true));
  EXPECT_EQ(Id, AV_CODEC_ID_MPEG4);
}

TEST_F(OptionsTest, StreamAndMetadataMapsAreParsed) {
  E->SetExtOption("map", "0.1");
  // The form is file.stream, optionally followed by a colon and the stream to synchronise with.
  // Without that second part a stream is synchronised with itself, so "0.1" gives 0, 1, 0, 1.
  E->SetExtOption("map", "0.1:1.0");
  ASSERT_EQ(E->Fstream_maps.size(), 2u);
  const auto& A = E->Fstream_maps[0];
  const auto& B = E->Fstream_maps[1];
  EXPECT_EQ((std::vector<int>{A.file_index, A.stream_index, A.sync_file_index, A.sync_stream_index}),
            (std::vector<int>{0, 1, 0, 1}));
  EXPECT_EQ((std::vector<int>{B.file_index, B.stream_index, B.sync_file_index, B.sync_stream_index}),
            (std::vector<int>{0, 1, 1, 0}));

  // The two sides of the colon become two entries in a row. The letter after the comma is the type
  // and a number after it the index: "0,s1" is file 0, type s, index 1.
  E->SetExtOption("map_meta_data", "0,s1:1,g");
  ASSERT_EQ(E->Fmeta_data_maps.size(), 2u);
  EXPECT_EQ(E->Fmeta_data_maps[0].file_idx, 0);
  EXPECT_EQ(E->Fmeta_data_maps[0].type_, 's');
  EXPECT_EQ(E->Fmeta_data_maps[0].index, 1);
  EXPECT_EQ(E->Fmeta_data_maps[1].file_idx, 1);
  EXPECT_EQ(E->Fmeta_data_maps[1].type_, 'g');
  EXPECT_EQ(E->Fmetadata_streams_autocopy, 0);
  EXPECT_EQ(E->Fmetadata_global_autocopy, 0);
  // Naming a type turns off the automatic copy for that type only. Chapters were not named, so
  // theirs stays on.
  EXPECT_EQ(E->Fmetadata_chapters_autocopy, 1);
  EXPECT_EQ(Raised([&] { E->SetExtOption("map_meta_data", "0,x:1"); }), "Invalid metadata type x.");
  // A comma at the end names no type.
  EXPECT_EQ(Raised([&] { E->SetExtOption("map_meta_data", "0,"); }), "Invalid metadata type .");
}

TEST_F(OptionsTest, ValueSyntaxErrorsCarryTheirMessages) {
  // Matrix64 is "1,2,...,64" and Matrix63 is the same list one value short. Counting from 0, the
  // short list ends at coefficient 62 where another comma should follow, hence "at coeff 62" in
  // the expected message.
  std::string Matrix63, Matrix64;
  for (int I = 0; I < 64; ++I) {
    Matrix64 += (I ? "," : "") + std::to_string(I + 1);
    if (I < 63) Matrix63 += (I ? "," : "") + std::to_string(I + 1);
  }
  E->SetExtOption("intra_matrix", Matrix64);
  ASSERT_EQ(E->Fintra_matrix.size(), 64u);
  EXPECT_EQ(E->Fintra_matrix[63], 64);

  const struct {
    const char* Name;
    std::string Value;
    std::string Message;
  } Cases[] = {
      {"inter_matrix", Matrix63, "Syntax error in matrix \"" + Matrix63 + "\" at coeff 62"},
      {"itsscale", "20:1.5", "stream index over MAX_STREAMS(20)"},
      {"metadata", "title", "Missing ="},
      {"metadata", "=x", "wrong parameter of metadata"},
      {"streamid", "0:abc", "Invalid value \"0:abc\" for option \"streamid\", required syntax is \"index:value\""},
      {"streamid", "-1:5", "Invalid value \"-1:5\" for option \"streamid\", required syntax is \"index:value\""},
      {"pix_fmt", "nosuch", "Unknown pixel format requested: nosuch"},
      {"sample_fmt", "nosuch", "Invalid sample format \"nosuch\""},
      {"qscale", "0", "qscale must be > 0.0 and <= 255"},
      {"pass", "3", "pass number can be only 1 or 2"},
      {"r", "fast", "Incorrect frame rate"},
      {"s", "big", "Incorrect frame size"},
      {"t", "abc", "Invalid duration specification for t: abc"},
      {"vbsf", "nosuch_bsf=x", "Unknown bitstream filter nosuch_bsf=x"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(Raised([&] { E->SetExtOption(C.Name, C.Value); }), C.Message);
  }
  E->SetExtOption("metadata", "title=a=b");
  EXPECT_STREQ(ff::av_dict_get(E->Fmetadata, "title", nullptr, 0)->value, "a=b");
  E->SetExtOption("streamid", "2:33");
  // The index before the colon is a position in the vector, which grows to reach it: index 2 makes
  // three entries, and those skipped are 0.
  EXPECT_EQ(E->Fstreamid_map, (std::vector<Integer>{0, 0, 33}));
  // The upper limit belongs to the allowed range, while 0 was refused above.
  E->SetExtOption("qscale", "255");
  E->SetExtOption("itsscale", "1:2.5");
  // The outer index is the input file and the inner one the stream; stream 0 was not given and
  // holds 0.
  EXPECT_EQ(E->Finput_files_ts_scale[0], (std::vector<Double>{0, 2.5}));
}

TEST_F(OptionsTest, RatesAndChannelsIgnoreValuesOutOfRange) {
  // A rate of 0 and a channel count of -1 are ignored without raising, so the defaults 44100 and 2
  // remain.
  E->SetAudioRate(0);
  E->SetAudioChannels(-1);
  EXPECT_EQ(E->Faudio_sample_rate, 44100);
  EXPECT_EQ(E->Faudio_channels, 2);
  E->SetExtOption("ar", "22050");
  E->SetExtOption("ac", "1");
  EXPECT_EQ(E->Faudio_sample_rate, 22050);
  EXPECT_EQ(E->Faudio_channels, 1);
}

TEST_F(OptionsTest, PixelFormatListIsLoggedAndChangesNothing) {
  const size_t Before = Lines.size();
  E->SetExtOption("pix_fmt", "list");
  // One line for each pixel format of the library and one more. Counting from Before leaves out
  // whatever was logged earlier.
  EXPECT_EQ(Lines.size() - Before, static_cast<size_t>(AV_PIX_FMT_NB) + 1);
  EXPECT_EQ(E->Fframe_pix_fmt, -1);
}

// "vstats_hhnnss_N.log" in the program's folder (the test program's, in the build tree,
// can be written), not in the private temporary folder removed as the program ends.
TEST_F(OptionsTest, StatisticsFileGoesToTheProgramFolder) {
  E->SetExtOption("vstats", "1");
  const String First = E->Fvstats_filename;
  EXPECT_EQ(ExtractFilePath(First), GetExeFolder()) << First;
  EXPECT_NE(First.rfind(GetTempFolder(), 0), 0u) << First;
  EXPECT_TRUE(std::regex_match(ExtractFileName(First), std::regex(R"(vstats_\d{6}_\d+\.log)"))) << First;
  TOwned<TTestEngine> Other = CreateOwned<TTestEngine>(1);
  Other->SetExtOption("vstats", "1");
  // Both names may be made within the same second, so the number at the end has to tell them
  // apart.
  EXPECT_NE(Other->Fvstats_filename, First);
}

// A program folder that cannot be written sends the file to the user's data folder, which
// outlives the run.
TEST_F(OptionsTest, StatisticsFileOfAnUnwritableProgramFolderGoesToTheUsersDataFolder) {
  vantrel::test::TTempDir Home;
  const char* WasSet = std::getenv("XDG_DATA_HOME");
  // Copied at once, because a later setenv may invalidate the pointer that getenv returned.
  const std::string Was = WasSet ? WasSet : "";
  setenv("XDG_DATA_HOME", Home.File("data").c_str(), 1);
  // A plain file stands where the folder is expected. That makes writing fail for every user,
  // while permission bits would not stop an administrator.
  std::FILE* NotAFolder = std::fopen(Home.File("program").c_str(), "w");
  ASSERT_NE(NotAFolder, nullptr);
  std::fclose(NotAFolder);
  for (const String& Program : {Home.File("missing/"), Home.File("program") + "/"}) {
    SCOPED_TRACE(Program);
    EXPECT_EQ(VStatsFolder(Program), Home.File("data") + "/vantrel/");
    // The temporary home starts without this folder, so VStatsFolder has to create it before
    // returning its name.
    EXPECT_TRUE(DirectoryExists(Home.File("data/vantrel")));
  }
  // A folder that can be written is returned as it was given.
  EXPECT_EQ(VStatsFolder(Home.Path() + "/"), Home.Path() + "/");
  // The variable belongs to the whole process, so it is put back for later tests. If it was not
  // set it is removed, since an empty value is not the same as none.
  if (WasSet) setenv("XDG_DATA_HOME", Was.c_str(), 1);
  else unsetenv("XDG_DATA_HOME");
}

}  // namespace

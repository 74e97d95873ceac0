// The format catalogue: the generated files read back, the reader's edge cases and the
// distribution of formats to profiles.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include "app/Decryptor.h"
#include "app/main.h"
#include "tests/support/NamedPipe.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPaths.h"

using namespace vantrel::app;
using vantrel::test::TTempDir;
using vantrel::test::WriteFileBytes;

namespace {

// Checks the format catalogue in three ways: the generated files are read back against the
// generator's own table, small or damaged files probe the reader, and states built in memory show
// how formats are dealt out to profiles. The readers fill a TMainUnitState, and the tests look at
// its formats, profiles, icons and error reports. Formats.dat is stored with every byte inverted,
// so helpers invert it on the way in and out, while Profiles.dat is plain text. DistributeFormats
// speaks to a window interface, which a recording class implements here.
std::vector<std::string> SplitBars(const std::string& Line) {
  std::vector<std::string> Cols;
  std::stringstream In(Line);
  std::string Col;
  while (std::getline(In, Col, '|')) Cols.push_back(Col);
  // getline gives no last column when the line ends right after a bar: "a|b|" yields "a" and "b",
  // and the empty third column is added here. Without it, a row whose last value is empty would
  // come out one column short of 25.
  if (!Line.empty() && Line.back() == '|') Cols.push_back("");
  return Cols;
}

// The format rows of the generator's table, columns after the row kind.
std::vector<std::vector<std::string>> TableFormatRows() {
  // A table that cannot be opened gives no rows instead of an error; the lower bound of 25 rows in
  // the test that uses it catches that.
  std::ifstream In(std::string(VANTREL_SOURCE_DIR) + "/tools/skingen/catalogue.txt");
  std::vector<std::vector<std::string>> Rows;
  std::string Line;
  while (std::getline(In, Line)) {
    if (Line.rfind("format|", 0) != 0) continue;
    std::vector<std::string> Cols = SplitBars(Line);
    // With the row kind gone, column 0 is the category and the columns line up with
    // FieldsInKeyOrder.
    Cols.erase(Cols.begin());
    Rows.push_back(Cols);
  }
  return Rows;
}

// Gives the 25 fields in the order of the table's columns, so that one vector comparison covers a
// whole row. A field moved in this list would be compared with the wrong column.
std::vector<std::string> FieldsInKeyOrder(const TFormat& F) {
  return {F.Category,     F.Title,         F.Description,   F.Icon,           F.FormatExt,
          F.IsAudioFormat, F.VideoCodecName, F.Width,        F.Height,         F.KeepOriFrameRate,
          F.FrameRate,    F.VideoBitRate,  F.AudioCodecName, F.SampleRate,     F.Channel,
          F.AudioBitRate, F.ExtraParam,    F.VideoCodecs,   F.Resolutions,    F.FrameRates,
          F.VideoBitRates, F.AudioCodecs,  F.SampleRates,   F.Channels,       F.AudioBitRates};
}

// Complementing twice gives the text back, so the same function encodes and decodes: 'a', 0x61, is
// stored as 0x9E and read back as 0x61.
std::string Invert(std::string S) {
  for (char& C : S) C = static_cast<char>(~static_cast<unsigned char>(C));
  return S;
}

std::string CatalogueFolder() { return vantrel::test::BinDir() + "/video-converter-profiles"; }

// A format line with all 25 values, as the catalogue's readme of keys lists them.
std::string WholeFormatLine(const std::string& ID) {
  // The id is written apart from this list, so 24 keys here make the 25 values.
  static const char* const Keys[] = {"name=", "description=", "icon=", "format_ext=", "audio_format=",
                                     "video_codec_name=", "width=", "height=", "keep_ori_frame_rate=",
                                     " frame_rate=", "video_bitrate=", "audio_codec_name=", "sample_rate=",
                                     "channel=", "audio_bitrate=", "extra_param=", "video_codecs=",
                                     "resolutions=", "frame_rates=", "video_bitrates=", "audio_codecs=",
                                     "sample_rates=", "channels=", "audio_bitrates="};
  std::string Line = "<format id=\"" + ID + "\"";
  // One space goes before every attribute: the key " frame_rate=" brings its own, the others get
  // theirs here.
  for (const char* Key : Keys) Line += (Key[0] == ' ' ? "" : " ") + std::string(Key) + "\"x\"";
  return Line + " />";
}

// A copy of the generated catalogue in a scratch folder of its own.
std::string CopyOfCatalogue(const TTempDir& Dir) {
  const std::string Copy = Dir.File("video-converter-profiles");
  std::filesystem::copy(CatalogueFolder(), Copy, std::filesystem::copy_options::recursive);
  return Copy;
}

// The catalogue's text of File (stored with every byte inverted) changed by Change.
void EditInvertedFile(const std::string& File, const std::function<std::string(std::string)>& Change) {
  // The inner Invert decodes, Change sees plain text, and the outer one encodes again. The file
  // has been read whole before it is written over.
  WriteFileBytes(File, Invert(Change(Invert(vantrel::test::ReadFileBytes(File)))));
}

// Text without the first occurrence of Part.
std::string Without(std::string Text, const std::string& Part) {
  const size_t At = Text.find(Part);
  // A part that is not found fails the test here; otherwise the file would stay undamaged and the
  // case would prove nothing. The erase is guarded as well, since erasing at npos throws
  // std::out_of_range.
  EXPECT_NE(At, std::string::npos) << Part;
  if (At != std::string::npos) Text.erase(At, Part.size());
  return Text;
}

// Keeps the title and icon of each ShowProfile call in two lists that run side by side; the
// questions about folders and files get empty answers. The icon pointers are borrowed from the
// state's ProfileIcons, so they may be compared only while that state lives.
class RecordingWindow : public TMainWindowSeam {
 public:
  void ShowProfile(const String& Title, TPicture* Icon) override {
    Shown.push_back(Title);
    Icons.push_back(Icon);
  }
  String DestinationFolder() override { return {}; }
  void SetDestinationFolder(const String&) override {}
  void SetOpenDialogFolder(const String&) override {}
  String FirstChosenFile() override { return {}; }
  std::vector<String> Shown;
  std::vector<TPicture*> Icons;
};

}  // namespace

TEST(GeneratedCatalogue, ReadsBackEveryTableRow) {
  TMainUnitState S;
  LoadCatalogue(S, CatalogueFolder());
  EXPECT_TRUE(S.ErrorReports.empty());
  const auto Rows = TableFormatRows();
  ASSERT_GE(Rows.size(), 25u);
  ASSERT_EQ(S.AllFormats.size(), Rows.size());
  for (size_t I = 0; I < Rows.size(); ++I) {
    SCOPED_TRACE(Rows[I][1]);
    ASSERT_EQ(Rows[I].size(), 25u);
    EXPECT_EQ(FieldsInKeyOrder(S.AllFormats[I]), Rows[I]);
  }
  EXPECT_EQ(S.ChooserHeight, 470);
  ASSERT_EQ(S.Profiles.size(), 5u);
  const char* Titles[] = {"Common Video", "Web", "Mobile", "Audio", "All Profiles"};
  for (size_t I = 0; I < 5; ++I) EXPECT_EQ(S.Profiles[I].Title, Titles[I]);
  // The last profile is the one the reader adds itself; it is there even when Profiles.dat is
  // missing.
  EXPECT_EQ(S.Profiles[4].ID, "0");
  // Every icon named by a profile, and below by a format, must be among the loaded ones; a
  // negative result means it was not found.
  for (const TProfile& P : S.Profiles)
    EXPECT_GE(FindProfileIcon(S.ProfileIcons, P.Icon, false), 0) << P.Icon;
  for (const TFormat& F : S.AllFormats)
    EXPECT_GE(FindProfileIcon(S.ProfileIcons, F.Icon, false), 0) << F.Icon;
}

TEST(GeneratedCatalogue, FormatsFileIsComplementedTextWithHeaderAndTrailer) {
  const std::string Plain = Invert(vantrel::test::ReadFileBytes(CatalogueFolder() + "/Formats.dat"));
  std::vector<std::string> Lines;
  size_t Start = 0;
  // Start always stands just after the last CR LF found, so text left over without a line end
  // would keep it short of the full size.
  for (size_t P; (P = Plain.find("\r\n", Start)) != std::string::npos; Start = P + 2)
    Lines.push_back(Plain.substr(Start, P - Start));
  EXPECT_EQ(Start, Plain.size()) << "every line ends with CR LF";
  // Three head lines and two at the end leave room for at least one format when there are six.
  ASSERT_GE(Lines.size(), 6u);
  EXPECT_EQ(Lines[3].rfind("<format id=\"1\" name=\"MP4 H.264/AAC\"", 0), 0u);
  // These are the five lines the reader skips, so a format standing in one of them would be lost
  // on loading.
  for (size_t I : {Lines.size() - 2, Lines.size() - 1, size_t{0}, size_t{1}, size_t{2}})
    EXPECT_EQ(Lines[I].find("name=\""), std::string::npos) << Lines[I];
  // Plain bytes below 0x80 mean that every stored byte is 0x80 or above.
  for (unsigned char C : Plain) EXPECT_LT(C, 0x80);
}

// Five lines are head and tail, so N lines give N - 5 formats, and none when there are five or
// fewer: 6 lines give one, 7 give two, 2 give none.
TEST(CatalogueReader, FormatLinesSkipThreeHeadAndTwoTailLines) {
  // The file ends with its closing line; the line before it is skipped even when it is a
  // whole format line.
  // Blank lines after it count for nothing.
  struct Case {
    int Lines;
    size_t Formats;
    const char* After;
  } Cases[] = {{5, 0, ""}, {6, 1, ""}, {7, 2, ""}, {2, 0, ""}, {6, 1, "\r\n \r\n\r\n"}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Lines << " lines, then \"" << C.After << "\"");
    TTempDir Dir;
    std::string Text;
    // With six lines, 0 to 2 are heads, 3 is a format with id "7", 4 one with id "8" and 5 the
    // closing line. One format of category "7" therefore shows that reading began right after the
    // heads and left out the "8".
    for (int I = 0; I < C.Lines; ++I)
      Text += (I == C.Lines - 1   ? std::string("</formats>")
               : I == C.Lines - 2 ? WholeFormatLine("8")
               : I >= 3           ? WholeFormatLine("7")
                                  : std::string("head")) +
              "\r\n";
    Text += C.After;
    WriteFileBytes(Dir.File("Formats.dat"), Invert(Text));
    WriteFileBytes(Dir.File("Profiles.dat"), "a\r\n<p height=\"300\">\r\nb\r\n</profile>\r\n");
    TMainUnitState S;
    LoadCatalogue(S, Dir.Path());
    EXPECT_EQ(S.AllFormats.size(), C.Formats);
    if (C.Formats) {
      EXPECT_EQ(S.AllFormats[0].Category, "7");
    }
  }
}

TEST(CatalogueReader, MissingOrEmptyFormatsFileRaises) {
  TTempDir Dir;
  std::unique_ptr<TMemoryStream> Stream = std::make_unique<TMemoryStream>();
  TStringList Lines;
  EXPECT_ANY_THROW(ReadInvertedFile(Dir.File("none.dat"), Stream, Lines));
  // The caller's stream is dropped when the file is missing, so the next call starts from a null
  // stream and must still raise for the empty file.
  EXPECT_EQ(Stream, nullptr);
  WriteFileBytes(Dir.File("empty.dat"), "");
  EXPECT_ANY_THROW(ReadInvertedFile(Dir.File("empty.dat"), Stream, Lines));
}

TEST(CatalogueReader, ProfilesAreReadUpToTheirClosingLine) {
  TTempDir Dir;
  WriteFileBytes(Dir.File("Profiles.dat"),
                 "x\r\n<p height=\"412\">\r\ny\r\n  <category id=\"5\" title=\"T\" icon=\"i\" />\r\n"
                 "skip me\r\n<category id=\"6\" title=\"U\" icon=\"j\"/>\r\n</profile>\r\n"
                 "<category id=\"7\" title=\"after\" icon=\"k\"/>\r\n");
  TMainUnitState S;
  ReadProfiles(S, Dir.File("Profiles.dat"));
  EXPECT_EQ(S.ChooserHeight, 412);
  ASSERT_EQ(S.Profiles.size(), 2u);
  EXPECT_EQ(S.Profiles[1].ID, "6");
  EXPECT_EQ(S.Profiles[1].Title, "U");
  EXPECT_EQ(S.Profiles[1].Icon, "j");
}

// A catalogue damaged as a cut download, a careless edit or a mistaken copy leaves it: the
// read stops with a text that names the file and says what is wrong, and nothing has been
// reported before it (the start-up says it in one box of its own).
TEST(CatalogueReader, ADamagedCatalogueRaisesNamingTheFileAndWhatIsWrong) {
  // Cuts the bytes as they are stored, which serves both files: the first half of an inverted file
  // is the inverted first half of its text.
  const auto CutInHalf = [](const std::string& File) {
    const std::string Bytes = vantrel::test::ReadFileBytes(File);
    WriteFileBytes(File, Bytes.substr(0, Bytes.size() / 2));
  };
  struct Case {
    const char* What;
    std::function<void(const std::string& Catalogue)> Damage;
    const char* Pipe;  // a file put in place as a named pipe, or null
    std::string File;  // under the catalogue folder ("" for the folder itself)
    std::string Said;
  } Cases[] = {
      {"format file cut in half", [&](const std::string& C) { CutInHalf(C + "/Formats.dat"); }, nullptr,
       "/Formats.dat", "closing line \"</formats>\""},
      {"format file cut after a whole format line",
       [](const std::string& C) {
         // Everything up to "</list>" stays, so the format lines are whole and only the absent
         // closing line can give the damage away.
         EditInvertedFile(C + "/Formats.dat", [](std::string T) { return T.substr(0, T.find("</list>")); });
       },
       nullptr, "/Formats.dat", "closing line \"</formats>\""},
      {"format line without one of its values",
       [](const std::string& C) {
         EditInvertedFile(C + "/Formats.dat", [](std::string T) {
           const size_t Line = T.find("\r\n", T.find("<format ") + 1) + 2;  // the second format line
           const size_t Key = T.find(" channels=\"", Line);
           // Key + 11 steps over the 11 characters of " channels=" and its opening quote, so the
           // next quote found closes the value. The erase then takes out the whole attribute, and
           // the rest of the line stays well formed.
           return T.erase(Key, T.find('"', Key + 11) + 1 - Key);
         });
       },
       nullptr, "/Formats.dat", "line 5 is not a whole format line: its \"channels\" value is missing or cut off"},
      {"format line whose last value is cut off",
       [](const std::string& C) {
         EditInvertedFile(C + "/Formats.dat", [](std::string T) {
           const size_t End = T.find("\" />", T.find("<format "));  // the first format line's last quote
           // Only the quote goes. The line still ends in " />", so a look at its ending alone
           // would not notice the cut.
           return T.erase(End, 1);
         });
       },
       nullptr, "/Formats.dat", "line 4 is not a whole format line: its \"audio_bitrates\" value"},
      {"format file that is a pipe", {}, "Formats.dat", "/Formats.dat", "Not a regular file"},
      // (The half ends inside a profile line.)
      {"profile list cut in half", [&](const std::string& C) { CutInHalf(C + "/Profiles.dat"); }, nullptr,
       "/Profiles.dat", "line 5 is not a whole profile line"},
      {"profile list cut after a whole profile line",
       [](const std::string& C) {
         const std::string F = C + "/Profiles.dat";
         const std::string Text = vantrel::test::ReadFileBytes(F);
         // The profile lines stay whole here; what is missing is the closing line that ends the
         // list.
         WriteFileBytes(F, Text.substr(0, Text.find("</profile>")));
       },
       nullptr, "/Profiles.dat", "closing line \"</profile>\""},
      {"profile line without its icon",
       [](const std::string& C) {
         const std::string F = C + "/Profiles.dat";
         WriteFileBytes(F, Without(vantrel::test::ReadFileBytes(F), " icon=\"web\""));
       },
       nullptr, "/Profiles.dat", "line 5 is not a whole profile line: its \"icon\" value is missing or cut off"},
      {"profile list without a number for the height",
       [](const std::string& C) {
         const std::string F = C + "/Profiles.dat";
         WriteFileBytes(F, Without(vantrel::test::ReadFileBytes(F), "470"));
       },
       nullptr, "/Profiles.dat", "line 2 holds no \"height\" number"},
      {"profile list that is a pipe", {}, "Profiles.dat", "/Profiles.dat", "Not a regular file"},
      {"icon of no byte", [](const std::string& C) { WriteFileBytes(C + "/Icons/web.bmp", ""); }, nullptr,
       "/Icons/web.bmp", "The picture file is empty"},
      {"icon that is a pipe", {}, "Icons/web.bmp", "/Icons/web.bmp", "Not a regular file"},
      {"no catalogue folder", [](const std::string& C) { std::filesystem::remove_all(C); }, nullptr, "",
       "the folder is missing"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    TTempDir Dir;
    // Each case damages a copy of its own, so no damage carries over to the next case and the
    // generated catalogue stays whole for the other tests.
    const std::string Catalogue = CopyOfCatalogue(Dir);
    // The pipe cases have no Damage, and calling an empty std::function throws
    // std::bad_function_call.
    if (C.Damage) C.Damage(Catalogue);
    // Declared after Dir and so destroyed before it, while the folder that holds the pipe still
    // exists. It stays empty in the cases without a pipe.
    std::optional<vantrel::test::TNamedPipe> Pipe;
    if (C.Pipe) {
      // The regular file has to go first, since a pipe cannot be made under a name already in use.
      std::filesystem::remove(Catalogue + "/" + C.Pipe);
      Pipe.emplace(Catalogue + "/" + C.Pipe);
    }
    TMainUnitState S;
    std::string Said;
    try {
      LoadCatalogue(S, Catalogue);
      ADD_FAILURE() << "the catalogue read as whole";
    } catch (const std::exception& E) {
      Said = E.what();
    }
    // For the missing folder C.File is empty, so the text has to name the catalogue folder itself.
    EXPECT_NE(Said.find(Catalogue + C.File), std::string::npos) << Said;
    EXPECT_NE(Said.find(C.Said), std::string::npos) << Said;
    EXPECT_TRUE(S.ErrorReports.empty());
    // Opening a named pipe for reading can block until a writer comes, so the reader has to tell
    // what kind of file it is before it waits on it; otherwise loading would hang.
    if (Pipe) {
      EXPECT_FALSE(Pipe->HeldAReader()) << "the read waited on the pipe";
    }
  }
}

// Without its profile list the catalogue still offers its formats under "All Profiles"; the
// failure is reported once the formats are known to be whole, and not at all when they are not.
TEST(CatalogueReader, AMissingProfileListIsReportedOnlyBesideWholeFormats) {
  TTempDir Dir;
  const std::string Catalogue = CopyOfCatalogue(Dir);
  std::filesystem::remove(Catalogue + "/Profiles.dat");
  TMainUnitState S;
  LoadCatalogue(S, Catalogue);
  ASSERT_EQ(S.ErrorReports.size(), 1u);
  EXPECT_EQ(S.ErrorReports[0].Text, "Error loading profiles");
  EXPECT_EQ(S.ErrorReports[0].Mark, "CLM_LoadProfiles");
  ASSERT_EQ(S.Profiles.size(), 1u);
  EXPECT_EQ(S.Profiles[0].Title, "All Profiles");
  EXPECT_GE(S.AllFormats.size(), 25u);

  std::filesystem::remove(Catalogue + "/Formats.dat");
  // Now both files are gone. A fresh state is needed because S still holds the report of the first
  // read, and the check for no reports must see this read alone.
  TMainUnitState Damaged;
  EXPECT_ANY_THROW(LoadCatalogue(Damaged, Catalogue));
  EXPECT_TRUE(Damaged.ErrorReports.empty());
}

TEST(CatalogueReader, MissingAttributeGivesEmptyValue) {
  TMainUnitState S;
  // ParseFormatLine fills the entry at the given index, so the list is sized before the call.
  S.AllFormats.resize(1);
  // The text frame_rate="9" also stands at the end of keep_ori_frame_rate="9". FrameRate must stay
  // empty all the same, so a key may match only as a whole name and not as the tail of a longer
  // one.
  ParseFormatLine(S, "<format id=\"1\" keep_ori_frame_rate=\"9\" width=\"v\" />", 0);
  EXPECT_EQ(S.AllFormats[0].Title, "");
  EXPECT_EQ(S.AllFormats[0].FrameRate, "");
  EXPECT_EQ(S.AllFormats[0].KeepOriFrameRate, "9");
  EXPECT_EQ(S.AllFormats[0].Width, "v");
}

namespace {

// The video list offers two codecs and the audio list one; the test of the last edited values
// rests on that choice. Fields not set here, such as Height, stay empty.
TFormat MakeFormat(const String& Category, const String& Title) {
  TFormat F;
  F.Category = Category;
  F.Title = Title;
  F.VideoCodecName = "libx264";
  F.VideoCodecs = "libx264$H.264,libx265$H.265";
  F.AudioCodecName = "aac";
  F.AudioCodecs = "aac$AAC";
  F.Width = "1280";
  return F;
}

// Profiles A and B share the ID "1", which shows who gets the formats when two match. Category "9"
// of f1 matches no profile, so f1 can only reach "All Profiles", appended at index 3. The icon
// "icon_a" differs in case from the "ICON_A" that profile A asks for.
TMainUnitState ThreeProfiles(bool WithIcons) {
  TMainUnitState S;
  S.Profiles = {{"A", "1", "ICON_A", {}}, {"B", "1", "b", {}}, {"C", "2", "c", {}}};
  AppendAllProfiles(S);
  S.AllFormats = {MakeFormat("1", "f0"), MakeFormat("9", "f1"), MakeFormat("2", "f2"),
                  MakeFormat("1", "f3")};
  // One flag runs beside each format, so the flags are sized only after the list is filled.
  S.FormatTaken.assign(S.AllFormats.size(), false);
  if (WithIcons)
    for (const char* ID : {"icon_a", "MenuAll"}) {
      TProfileIcon I;
      I.ID = ID;
      I.Picture = std::make_unique<TPicture>();
      S.ProfileIcons.push_back(std::move(I));
    }
  return S;
}

std::vector<String> TitlesOf(const TProfile& P) {
  std::vector<String> T;
  for (const TFormat& F : P.Formats) T.push_back(F.Title);
  return T;
}

}  // namespace

// f0 and f3 go to A alone although B has the same ID, and all four formats, f1 included, reach the
// last profile in their original order. With no saved selection set, the window is told once, of
// the first format of the first profile.
TEST(CatalogueDistribution, FirstMatchingProfileAndAllProfiles) {
  TMainUnitState S = ThreeProfiles(true);
  RecordingWindow W;
  DistributeFormats(S, W);
  EXPECT_EQ(TitlesOf(S.Profiles[0]), (std::vector<String>{"f0", "f3"}));
  EXPECT_TRUE(S.Profiles[1].Formats.empty());
  EXPECT_EQ(TitlesOf(S.Profiles[2]), (std::vector<String>{"f2"}));
  EXPECT_EQ(TitlesOf(S.Profiles[3]), (std::vector<String>{"f0", "f1", "f2", "f3"}));
  ASSERT_EQ(W.Shown, (std::vector<String>{"f0"}));
  EXPECT_EQ(W.Icons[0], S.ProfileIcons[0].Picture.get()) << "icon IDs ignore case";
  EXPECT_TRUE(S.ErrorReports.empty());
}

// 3/2 is the third format of "All Profiles" and is restored. 2/5 fails because profile C holds a
// single format, and 7/0 because there are only four profiles; both leave 0/0 and show nothing.
TEST(CatalogueDistribution, RestoresSavedSelectionOrLeavesZero) {
  struct Case {
    int Profile, Format;
    int WantProfile, WantFormat;
    std::vector<String> Shown;
  } Cases[] = {{3, 2, 3, 2, {"f2"}}, {2, 5, 0, 0, {}}, {7, 0, 0, 0, {}}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Profile << "/" << C.Format);
    TMainUnitState S = ThreeProfiles(true);
    S.RecentProfileInd = C.Profile;
    S.RecentFormatInd = C.Format;
    RecordingWindow W;
    DistributeFormats(S, W);
    EXPECT_EQ(S.CurrentProfileInd, C.WantProfile);
    EXPECT_EQ(S.CurrentFormatInd, C.WantFormat);
    EXPECT_EQ(W.Shown, C.Shown);
  }
  // One more run for the icon alone: profile 3 is "All Profiles", whose picture is the second one
  // loaded.
  TMainUnitState S = ThreeProfiles(true);
  S.RecentProfileInd = 3;
  S.RecentFormatInd = 0;
  RecordingWindow W;
  DistributeFormats(S, W);
  ASSERT_EQ(W.Icons.size(), 1u);
  EXPECT_EQ(W.Icons[0], S.ProfileIcons[1].Picture.get()) << "\"MenuAll\" serves \"menuall\"";
}

TEST(CatalogueDistribution, WithoutIconFilesEveryFormatStillReachesItsProfile) {
  TMainUnitState S = ThreeProfiles(false);
  // Profile C holds only f2. The window is still told once, with a null icon, so whatever
  // implements ShowProfile has to accept null.
  S.RecentProfileInd = 2;
  RecordingWindow W;
  DistributeFormats(S, W);
  EXPECT_TRUE(S.ErrorReports.empty());
  EXPECT_EQ(TitlesOf(S.Profiles[2]), (std::vector<String>{"f2"}));
  EXPECT_EQ(S.Profiles[3].Formats.size(), 4u);
  ASSERT_EQ(W.Icons.size(), 1u);
  EXPECT_EQ(W.Icons[0], nullptr);
}

// The stored values stand or fall together: both codecs must be in the format's own lists.
// "libvpx" is missing from the video list and "mp2" from the audio list, and either misfit also
// drops the stored width, so 1280 stays instead of 640.
TEST(CatalogueDistribution, LastEditedValuesOnlyWhenTheirCodecsFit) {
  struct Case {
    const char* Video;
    const char* Audio;
    bool Applied;
  } Cases[] = {{"libx265", "aac", true}, {"libvpx", "aac", false}, {"libx264", "mp2", false}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Video);
    TMainUnitState S = ThreeProfiles(true);
    S.LastEditedProfileInd = 0;
    // The index counts within the profile: format 1 of profile 0 is f3, the second format of
    // category "1", and not f1 from AllFormats.
    S.LastEditedFormatInd = 1;
    S.LastEditedValues[leVideoCodecName] = C.Video;
    S.LastEditedValues[leAudioCodecName] = C.Audio;
    S.LastEditedValues[leVideoWidth] = "640";
    RecordingWindow W;
    DistributeFormats(S, W);
    const TFormat& F = S.Profiles[0].Formats[1];
    EXPECT_EQ(F.VideoCodecName, C.Applied ? C.Video : "libx264");
    EXPECT_EQ(F.Width, C.Applied ? "640" : "1280");
    EXPECT_EQ(F.Height, "") << "a value missing from the store leaves its field";
    // The neighbour f0 has the same codec lists, yet keeps its width, because the values belong to
    // one format only.
    EXPECT_EQ(S.Profiles[0].Formats[0].Width, "1280");
  }
}

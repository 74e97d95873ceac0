// The library loader: binding, use counts, private folders, failures; the interrupt
// list and its FFmpeg trampoline.
#include "media/FFLoad.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "media/AVCodecAPI.h"
#include "media/AVFilterAPI.h"
#include "media/AVFormatAPI.h"
#include "media/AVUtilAPI.h"
#include "media/FFLog.h"
#include "media/PostProcAPI.h"
#include "media/SWResampleAPI.h"
#include "media/SWScaleAPI.h"
#include "media/UnicodeProtocol.h"
#include "platform/rtl/Threads.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPaths.h"
#include "tests/support/OwnProcess.h"

using namespace vantrel::media;

namespace {

// One entry of a snapshot. Bound is copied when the snapshot is taken, so AllPointers has to run
// again after every Load or Unload that a test wants to look at.
struct TBoundPointer {
  const char* Name;
  TLibrary Lib;
  bool Bound;
};

// Every entry point of every list, with whether its pointer is set now.
std::vector<TBoundPointer> AllPointers() {
  std::vector<TBoundPointer> R;
// Makes a lambda that tags its entries with library L. The function lists hand on nothing but a
// name, so each block below defines its own Add to say which library the names belong to.
#define VANTREL_TEST_POINTER(L) [&](const char* N, bool B) { R.push_back({N, L, B}); }
// Ends in its own semicolon, which is why the lists below are used without one. #name keeps the
// entry point's name as text for the failure message.
#define VANTREL_TEST_ADD(name) Add(#name, ff::name != nullptr);
  {
    auto Add = VANTREL_TEST_POINTER(avUtil);
    VANTREL_AVUTIL_FUNCTIONS(VANTREL_TEST_ADD)
  }
  {
    auto Add = VANTREL_TEST_POINTER(swResample);
    VANTREL_SWRESAMPLE_FUNCTIONS(VANTREL_TEST_ADD)
  }
  {
    auto Add = VANTREL_TEST_POINTER(swScale);
    VANTREL_SWSCALE_FUNCTIONS(VANTREL_TEST_ADD)
  }
  {
    auto Add = VANTREL_TEST_POINTER(postProc);
    VANTREL_POSTPROC_FUNCTIONS(VANTREL_TEST_ADD)
  }
  {
    auto Add = VANTREL_TEST_POINTER(avCodec);
    VANTREL_AVCODEC_FUNCTIONS(VANTREL_TEST_ADD)
  }
  {
    auto Add = VANTREL_TEST_POINTER(avFormat);
    VANTREL_AVFORMAT_FUNCTIONS(VANTREL_TEST_ADD)
  }
  {
    auto Add = VANTREL_TEST_POINTER(avFilter);
    VANTREL_AVFILTER_FUNCTIONS(VANTREL_TEST_ADD)
  }
#undef VANTREL_TEST_ADD
#undef VANTREL_TEST_POINTER
  return R;
}

// Fails for every pointer whose state differs from "bound exactly for the libraries in
// Loaded".
void ExpectBoundExactly(TLibraries Loaded) {
  // Works in both directions: a pointer left set after an unload fails just as one left unset
  // after a load does. EXPECT rather than ASSERT, so one run names all the wrong pointers.
  for (const TBoundPointer& P : AllPointers())
    EXPECT_EQ(P.Bound, Loaded.Contains(P.Lib)) << P.Name;
}

// Same order as the table of file names. avDevice has no function list in AllPointers, so for it
// only the loader's own Loaded answer is checked.
const TLibrary AllLibs[] = {avUtil, swResample, swScale, postProc,
                            avCodec, avFormat, avFilter, avDevice};

void ExpectLoadedExactly(TLibraries Loaded) {
  for (TLibrary L : AllLibs)
    EXPECT_EQ(FFLoader().Loaded(L), Loaded.Contains(L)) << FFLoader().GetLibraryFileName(L);
  ExpectBoundExactly(Loaded);
}

// Leaves the loader as a fresh process has it.
class FFLoaderTest : public ::testing::Test {
 protected:
  // Runs after a failed ASSERT too. The loader is shared by the whole process, so a use count, a
  // library path or a changed table row left behind would reach the next test.
  void TearDown() override {
    FFLoader().UnloadAll();
    FFLoader().SetLibraryPath("");
    detail::RestoreLibraryTable();
  }
};

}  // namespace

// Loads nothing and changes no row, so it does without the fixture.
TEST(FFLoader, FileNamesFollowTheTableInLoadOrder) {
  const char* Expected[] = {"libavutil.so.57",  "libswresample.so.4", "libswscale.so.6",
                            "libpostproc.so.56", "libavcodec.so.59",   "libavformat.so.59",
                            "libavfilter.so.8",  "libavdevice.so.59"};
  for (TLibrary L : AllLibs) EXPECT_EQ(FFLoader().GetLibraryFileName(L), Expected[L]);
  // A library's place in the table is its bit: avUtil is 0 and avFilter is 6, so the set is 1 + 64
  // = 65.
  EXPECT_EQ((TLibraries{avUtil, avFilter}).Bits(), 0b1000001u);
  EXPECT_FALSE(EncoderLibraries.Contains(avDevice));
  EXPECT_EQ(DecoderLibraries, (TLibraries{avUtil, swResample, swScale, avCodec, avFormat}));
}

TEST_F(FFLoaderTest, EncoderSetBindsEveryPointerAndUnloadClearsThem) {
  TFFLoader& Loader = FFLoader();
  // Starts from nothing loaded; otherwise pointers bound earlier could pass for the work of this
  // Load.
  ExpectLoadedExactly({});
  ASSERT_TRUE(Loader.Load(EncoderLibraries)) << Loader.LastErrMsg();
  EXPECT_TRUE(Loader.Loaded(EncoderLibraries));
  ExpectLoadedExactly(EncoderLibraries);
  EXPECT_EQ(AV_VERSION_MAJOR(ff::avcodec_version()), 59u);
  // The version is packed with the major number above the low 16 bits, so the shift leaves 8, the
  // number in libavfilter.so.8.
  EXPECT_EQ(Loader.LibraryVersion(avFilter) >> 16, 8u);

  Loader.Unload(EncoderLibraries);
  ExpectLoadedExactly({});
  EXPECT_EQ(Loader.LibraryVersion(avFilter), 0u);
}

TEST_F(FFLoaderTest, AnotherComponentsUnloadKeepsWhatTheFirstLoaded) {
  TFFLoader& Loader = FFLoader();
  ASSERT_TRUE(Loader.Load(DecoderLibraries)) << Loader.LastErrMsg();  // the first component
  ASSERT_TRUE(Loader.Load(EncoderLibraries)) << Loader.LastErrMsg();  // a second one
  // avCodec is in both sets and counts 2; avFilter is in the encoder's set only and counts 1.
  // Unloading the encoder's set takes them to 1 and 0, so just the first stays loaded.
  EXPECT_EQ(Loader.LoadCount(avCodec), 2);
  EXPECT_EQ(Loader.LoadCount(avFilter), 1);

  Loader.Unload(EncoderLibraries);
  ExpectLoadedExactly(DecoderLibraries);
  // What stays loaded still works.
  AVFormatContext* Ctx = ff::avformat_alloc_context();
  // Calls through a pointer that has to survive the other component's unload; a non-null pointer
  // alone would not show that its library is still mapped.
  ASSERT_NE(Ctx, nullptr);
  ff::avformat_free_context(Ctx);

  Loader.Unload(DecoderLibraries);
  ExpectLoadedExactly({});
}

TEST_F(FFLoaderTest, FailingMemberGivesBackOnlyThisCallsUses) {
  TFFLoader& Loader = FFLoader();
  ASSERT_TRUE(Loader.Load(DecoderLibraries)) << Loader.LastErrMsg();
  // Makes the file name libavfilter.so.999, which cannot be opened. avFilter comes last of the
  // encoder's libraries, so the call fails after it has already taken uses of the others.
  detail::LibraryTableRow(avFilter).Version = 999;

  EXPECT_FALSE(Loader.Load(EncoderLibraries));
  // rfind with position 0 tests for a prefix: the text must start this way, while the system's own
  // words after it are checked separately.
  EXPECT_EQ(Loader.LastErrMsg().rfind("Load library libavfilter.so.999 error: ", 0), 0u)
      << Loader.LastErrMsg();
  EXPECT_NE(Loader.LastErrMsg().find("libavfilter.so.999: cannot open shared object file"),
            std::string::npos)
      << Loader.LastErrMsg();
  // postproc, loaded by this call only, went again; the decoder's set stays.
  ExpectLoadedExactly(DecoderLibraries);
  // A count of 2 would mean the failed call kept its use, 0 that it gave back the first
  // component's as well.
  for (TLibrary L : {avUtil, swResample, swScale, avCodec, avFormat})
    EXPECT_EQ(Loader.LoadCount(L), 1) << Loader.GetLibraryFileName(L);
}

// libavutil stays mapped after its unload, callback and all: a later load without
// InstallLogger must leave FFmpeg's lines to FFmpeg, as a fresh library would.
TEST_F(FFLoaderTest, ALoadWithoutInstallLoggerAfterAnUnloadSendsTheLoggerNothing) {
  TOwned<TFFLogger> Logger = CreateOwned<TFFLogger>(nullptr);
  // Delivers on the thread that logs, so Lines is filled when av_log returns and no main thread
  // loop is needed.
  Logger->SetTriggerEventInMainThread(false);
  std::vector<std::string> Lines;
  Logger->OnLog = [&Lines](TObject*, Cardinal, TLogLevel, const String& Msg) { Lines.push_back(Msg); };
  TFFLoader& Loader = FFLoader();
  ASSERT_TRUE(Loader.Load(avUtil)) << Loader.LastErrMsg();
  ff::av_log(nullptr, AV_LOG_ERROR, "with the logger\n");
  Loader.Unload(avUtil);
  Loader.SetInstallLogger(false);
  const bool Loaded = Loader.Load(avUtil);
  // Set back before the ASSERT, which leaves the test on failure: TearDown does not restore this
  // setting, and later tests would then load without the logger.
  Loader.SetInstallLogger(true);
  ASSERT_TRUE(Loaded) << Loader.LastErrMsg();
  ff::av_log(nullptr, AV_LOG_ERROR, "without the logger (FFmpeg prints this line itself)\n");
  EXPECT_EQ(Lines, std::vector<std::string>{"with the logger"});
}

TEST_F(FFLoaderTest, MissingLibraryReportsThePathTriedAndLoadsNothing) {
  vantrel::test::TTempDir Dir;
  TFFLoader& Loader = FFLoader();
  Loader.SetLibraryPath(Dir.Path());
  // avFormat comes after four other members of the set in load order, so those are already loaded
  // when it fails and must all be released again.
  detail::LibraryTableRow(avFormat).Name = "avformat-missing";

  EXPECT_FALSE(Loader.Load(EncoderLibraries));
  // The folder does not hold it: the system's search was tried; the text shows the folder.
  const std::string Expected =
      "Load library " + Dir.Path() + "/libavformat-missing.so.59 error: libavformat-missing.so.59: ";
  EXPECT_EQ(Loader.LastErrMsg().rfind(Expected, 0), 0u) << Loader.LastErrMsg();
  ExpectLoadedExactly({});
}

TEST_F(FFLoaderTest, MissingEntryPointNamesItAndFreesTheLibrary) {
  TFFLoader& Loader = FFLoader();
  Loader.SetLibraryPath(VANTREL_STUB_DIR);
  // The stub opens as a library but lacks an entry point, so this reaches the failure after
  // opening, while binding. Only the name changes; the version 57 still comes from the row.
  detail::LibraryTableRow(avUtil).Name = "vantrelstub";

  EXPECT_FALSE(Loader.Load(DecoderLibraries));
  const std::string Expected = "Load function av_log_format_line2@libvantrelstub.so.57 error: ";
  EXPECT_EQ(Loader.LastErrMsg().rfind(Expected, 0), 0u) << Loader.LastErrMsg();
  EXPECT_NE(Loader.LastErrMsg().find("undefined symbol: av_log_format_line2"), std::string::npos)
      << Loader.LastErrMsg();
  ExpectLoadedExactly({});
  EXPECT_EQ(Loader.LoadCount(avUtil), 0);
}

TEST_F(FFLoaderTest, LoadsEveryLibraryFromAPrivateFolder) {
  // The maps file lists the whole process. A system copy left mapped by an earlier test would fail
  // the path check below.
  if (vantrel::test::RanAloneInChild()) return;  // counts process-wide state
  vantrel::test::TTempDir Dir;
  for (TLibrary L : AllLibs) {
    // The loader refuses this library, so it is neither copied nor expected among the mappings.
    if (L == avDevice) continue;
    const std::string Name = FFLoader().GetLibraryFileName(L);
    vantrel::test::CopyMediaFile("/usr/lib/x86_64-linux-gnu/" + Name, Dir.File(Name));
  }
  FFLoader().SetLibraryPath(Dir.Path());
  ASSERT_TRUE(FFLoader().Load(EncoderLibraries)) << FFLoader().LastErrMsg();

  // Every mapping of a media library comes from the private folder.
  std::ifstream Maps("/proc/self/maps");
  std::set<std::string> Seen;
  for (std::string Line; std::getline(Maps, Line);) {
    // Mappings without a file, such as the heap, have no slash. In the others the first slash
    // starts the path, which runs to the end of the line.
    const size_t Slash = Line.find('/');
    if (Slash == std::string::npos) continue;
    const std::string Path = Line.substr(Slash);
    const std::string FileName = Path.substr(Path.rfind('/') + 1);
    for (TLibrary L : AllLibs) {
      // The system's copies show under their full version (libavutil.so.57.28.100).
      const std::string Name = FFLoader().GetLibraryFileName(L);
      // Compares a prefix, so a system copy with a longer version in its name is recognised too
      // and then fails the path check instead of being passed over.
      if (FileName.rfind(Name, 0) == 0) {
        EXPECT_EQ(Path, Dir.File(Name));
        Seen.insert(Name);
      }
    }
  }
  // The eight libraries less avDevice. A library has several mappings, but the set counts its name
  // once.
  EXPECT_EQ(Seen.size(), 7u);
  FFLoader().Unload(EncoderLibraries);
}

TEST_F(FFLoaderTest, RefusesLibavdeviceAndEmptySets) {
  EXPECT_FALSE(FFLoader().Load(avDevice));
  EXPECT_EQ(FFLoader().LastErrMsg().rfind("Load library libavdevice.so.59 error: ", 0), 0u);
  // An empty set is a caller's mistake and throws, unlike a library that cannot be loaded, which
  // returns false and sets the message.
  EXPECT_THROW(FFLoader().Load(TLibraries{}), EArgumentException);
  ExpectLoadedExactly({});
}

namespace {

struct TStopFlag : TObject {
  bool Stop = false;
};
// The cast is unchecked: register this test only with a TStopFlag as sender.
bool AskStop(TObject* Sender) { return static_cast<TStopFlag*>(Sender)->Stop; }
bool AlwaysStop(TObject*) { return true; }

}  // namespace

TEST(TInterruptCB, FirstEntryOfTheThreadAnswers) {
  TInterruptCB List;
  TStopFlag A, B;
  B.Stop = true;
  const Cardinal Me = GetCurrentThreadId();
  EXPECT_FALSE(List.Interrupt(Me));  // no entry: never interrupted

  List.Add(Me, &A, AskStop);
  List.Add(Me, &B, AskStop);  // a second sender: consulted only after the first goes
  List.Add(Me, &A, AskStop);  // identical: ignored
  // Any other number will do for another thread's id; no such thread has to run. Its test would
  // answer true, so it also shows that Interrupt looks at the given thread's entries alone.
  List.Add(Me + 1, &B, AlwaysStop);
  // Four calls, one of them a repeat, leave three entries. B already asks to stop, yet the next
  // line expects false, because A's entry comes first.
  EXPECT_EQ(List.Count(), 3);
  EXPECT_FALSE(List.Interrupt(Me));
  A.Stop = true;
  EXPECT_TRUE(List.Interrupt(Me));

  A.Stop = false;
  List.Remove(Me, &A, AskStop);
  EXPECT_TRUE(List.Interrupt(Me));  // now B's entry is first
  // An entry matches only when thread, sender and test all agree, so B's entry with AskStop stays:
  // 3 entries less A's make 2.
  List.Remove(Me, &B, AlwaysStop);  // another test: nothing removed
  EXPECT_EQ(List.Count(), 2);
  List.Clear();
  // AlwaysStop was registered for this id, so false shows that Clear removed other threads'
  // entries too.
  EXPECT_FALSE(List.Interrupt(Me + 1));
}

TEST(TInterruptCB, StopTestOfTheCallingThreadEndsBlockingOpen) {
  ASSERT_TRUE(FFLoader().Load(DecoderLibraries)) << FFLoader().LastErrMsg();
  TStopFlag Stopper;
  Stopper.Stop = true;
  // The list is shared and keeps a pointer to a local object, so the entry has to be removed
  // before Stopper goes out of scope.
  InterruptCB().Add(GetCurrentThreadId(), &Stopper, AskStop);
  AVFormatContext* Ctx = nullptr;
  EXPECT_EQ(OpenFFmpegInput(&Ctx, vantrel::test::FixturePath("v.mp4"), nullptr, nullptr),
            AVERROR_EXIT);
  // A refused open leaves no context behind, so there is nothing to close before Ctx is used
  // again.
  EXPECT_EQ(Ctx, nullptr);

  // Without this thread's entry the same open succeeds.
  InterruptCB().Remove(GetCurrentThreadId(), &Stopper, AskStop);
  ASSERT_EQ(OpenFFmpegInput(&Ctx, vantrel::test::FixturePath("v.mp4"), nullptr, nullptr), 0);
  CloseFFmpegInput(&Ctx);
  FFLoader().Unload(DecoderLibraries);
}

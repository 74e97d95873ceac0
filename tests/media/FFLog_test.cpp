// The logger: level mapping and filtering, the single instance, and FFmpeg's lines
// through the callback (pieces joined per thread, repeats collapsed, long and UTF-8
// lines whole, delivery on the main thread without deadlocks).
#include "media/FFLog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <semaphore>
#include <string>
#include <thread>
#include <vector>

#include "media/AVFormatAPI.h"
#include "media/AVUtilAPI.h"
#include "media/FFLoad.h"
#include "platform/rtl/Threads.h"
#include "tests/support/OwnProcess.h"

using namespace vantrel::media;

namespace {

// ThreadID is the thread that logged the line, OnMainThread tells where the handler ran. The two
// differ when a worker's line is handed to the main thread.
struct TLine {
  TObject* Sender;
  Cardinal ThreadID;
  TLogLevel Level;
  std::string Text;
  bool OnMainThread;
};

// A placed logger recording what OnLog receives.
class LoggerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Logger = CreateOwned<TFFLogger>(nullptr);
    // Appends without a lock. That holds because the tests with worker threads leave delivery on
    // the main thread, and those that turn it off log from the test's own thread.
    Logger->OnLog = [this](TObject* Sender, Cardinal Tid, TLogLevel Level, const String& Msg) {
      Lines.push_back({Sender, Tid, Level, Msg, IsMainThread()});
    };
  }
  // The ff:: pointers are null until their library is loaded, so a test calls this before its
  // first ff::av_log.
  void LoadAVUtil() {
    ASSERT_TRUE(FFLoader().Load(avUtil)) << FFLoader().LastErrMsg();
  }
  void TearDown() override {
    FFLoader().Unload(avUtil);
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> R;
    for (const TLine& L : Lines) R.push_back(L.Text);
    return R;
  }

  TOwned<TFFLogger> Logger;
  std::vector<TLine> Lines;
};

using TTexts = std::vector<std::string>;

}  // namespace

TEST(FFLogLevels, MapToAndFromFFmpegLevels) {
  // A number between two FFmpeg levels belongs to the lower one: 23 lies between 16 and 24 and
  // gives llError. Numbers beyond either end give llQuiet or llDebug.
  const struct {
    Integer AV;
    TLogLevel Level;
  } Cases[] = {{-100, llQuiet}, {-9, llQuiet},  {-8, llQuiet},  {-7, llPanic},    {0, llPanic},
               {7, llPanic},    {8, llFatal},   {15, llFatal},  {16, llError},    {23, llError},
               {24, llWarning}, {32, llInfo},   {39, llInfo},   {40, llVerbose},  {47, llVerbose},
               {48, llDebug},   {56, llDebug},  {1000, llDebug}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.AV);
    EXPECT_EQ(AVLogLevelToLogLevel(C.AV), C.Level);
  }
  const Integer Levels[] = {-8, 0, 8, 16, 24, 32, 40, 48};
  // The index serves as the enum's value, so this also fixes the order of TLogLevel. The way back
  // is not exact: 56 becomes llDebug, which becomes 48.
  for (Integer I = 0; I < 8; ++I) EXPECT_EQ(LogLevelToAVLogLevel(TLogLevel(I)), Levels[I]);
}

TEST_F(LoggerTest, OptLogLevelTakesNamesAndNumbers) {
  // Names are taken in any case. Numbers are on FFmpeg's scale, not values of the enum: "20" lies
  // between 16 and 24 and so means llError.
  const struct {
    const char* Arg;
    TLogLevel Level;
  } Cases[] = {{"Debug", llDebug}, {"QUIET", llQuiet}, {"warning", llWarning},
               {"20", llError},    {"100", llDebug},   {"-8", llQuiet}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Arg);
    Logger->OptLogLevel(C.Arg);
    EXPECT_EQ(Logger->LogLevel(), C.Level);
  }
  EXPECT_THROW(Logger->OptLogLevel("loud"), EConvertError);
}

TEST_F(LoggerTest, LogFiltersByLevelAndKeepsTheSender) {
  Logger->SetTriggerEventInMainThread(false);
  TObject Sender;
  // llVerbose does not follow the order of the others: a logger at llError passes it while holding
  // back llWarning and llInfo. At llQuiet it is dropped, yet a message of level llQuiet itself
  // still gets through.
  const struct {
    TLogLevel LoggerLevel;
    TLogLevel MsgLevel;
    bool Delivered;
  } Cases[] = {{llQuiet, llVerbose, false}, {llQuiet, llQuiet, true},    {llError, llVerbose, true},
               {llError, llWarning, false}, {llError, llInfo, false},    {llError, llError, true},
               {llInfo, llDebug, false},    {llDebug, llDebug, true}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.LoggerLevel << "/" << C.MsgLevel);
    Lines.clear();
    Logger->SetLogLevel(C.LoggerLevel);
    Logger->Log(&Sender, C.MsgLevel, "%s #%d", {"text", 7});
    // ASSERT, because Lines[0] is read next and must exist.
    ASSERT_EQ(Lines.size(), C.Delivered ? 1u : 0u);
    if (C.Delivered) {
      EXPECT_EQ(Lines[0].Sender, &Sender);
      EXPECT_EQ(Lines[0].Level, C.MsgLevel);
      EXPECT_EQ(Lines[0].Text, "text #7");
      EXPECT_EQ(Lines[0].ThreadID, GetCurrentThreadId());
    }
  }
}

TEST(FFLoggerInstance, PlacedLoggerReplacesAutoCreatedAndIsTheOnlyOne) {
  // An instance made by an earlier test in this process would spoil the checks on which logger is
  // created when.
  if (vantrel::test::RanAloneInChild()) return;  // counts process-wide state
  TFFLogger* Auto = GetFFLogger();
  ASSERT_NE(Auto, nullptr);
  EXPECT_TRUE(Auto->AutoCreated());
  EXPECT_EQ(GetFFLogger(), Auto);

  TOwned<TComponent> Owner = CreateOwned<TComponent>(nullptr);
  // Takes the place of the automatic one, so Auto is not used from here on.
  TFFLogger* Placed = TFFLogger::Create(Owner.get());
  EXPECT_EQ(GetFFLogger(), Placed);
  EXPECT_FALSE(Placed->AutoCreated());
  EXPECT_TRUE(Placed->TriggerEventInMainThread());
  EXPECT_EQ(Placed->LogLevel(), llInfo);
  try {
    TFFLogger::Create(Owner.get());
    ADD_FAILURE() << "a second logger was made";
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "Allow creating only one instance of TFFLogger.");
  }
  // The refused second logger was given the same owner; a count of 1 shows that its failed
  // creation left nothing registered there.
  EXPECT_EQ(Owner->ComponentCount(), 1);
  EXPECT_EQ(GetFFLogger(), Placed);

  Owner.reset();  // frees the placed logger
  TFFLogger* Next = GetFFLogger();
  // Tests the flag rather than comparing addresses, since a new object may get the memory of a
  // freed one.
  EXPECT_TRUE(Next->AutoCreated());
}

TEST_F(LoggerTest, FFmpegPiecesBecomeWholeLines) {
  LoadAVUtil();
  Logger->SetTriggerEventInMainThread(false);
  // Without a line feed the piece is held back until a later call completes the line.
  ff::av_log(nullptr, AV_LOG_INFO, "no line feed yet, ");
  EXPECT_TRUE(Lines.empty());
  ff::av_log(nullptr, AV_LOG_WARNING, "%s\n", "now it ends");
  // One call with two line feeds gives two deliveries, so the three calls end in three lines.
  ff::av_log(nullptr, AV_LOG_ERROR, "two\nlines\n");
  EXPECT_EQ(Texts(), (TTexts{"no line feed yet, now it ends", "two", "lines"}));
  ASSERT_EQ(Lines.size(), 3u);
  EXPECT_EQ(Lines[0].Sender, Logger.get());
  EXPECT_EQ(Lines[0].Level, llWarning);  // the level of the piece that ended the line
  EXPECT_EQ(Lines[2].Level, llError);
}

TEST_F(LoggerTest, RepeatedFFmpegLinesCollapse) {
  LoadAVUtil();
  Logger->SetTriggerEventInMainThread(false);
  for (int I = 0; I < 3; ++I) ff::av_log(nullptr, AV_LOG_INFO, "same\n");
  ff::av_log(nullptr, AV_LOG_INFO, "other\n");
  // The first "same" is delivered at once and the two after it are only counted. The count goes
  // out when a different line arrives, ahead of that line.
  EXPECT_EQ(Texts(), (TTexts{"same", "    Last message repeated 2 times", "other"}));
}

TEST_F(LoggerTest, FFmpegLinesKeepPrefixUtf8AndLength) {
  LoadAVUtil();
  // Needed for avformat_alloc_context. It adds a second use of avUtil, so the unload below still
  // leaves av_log bound for TearDown's own unload.
  ASSERT_TRUE(FFLoader().Load(DecoderLibraries)) << FFLoader().LastErrMsg();
  Logger->SetTriggerEventInMainThread(false);
  AVFormatContext* Ctx = ff::avformat_alloc_context();
  const std::string Long(5000, 'x');
  ff::av_log(Ctx, AV_LOG_INFO, "%s|%s\n", "Файл «東京» café", Long.c_str());
  ff::av_log(nullptr, AV_LOG_INFO, "%s\n", Long.c_str());
  ff::avformat_free_context(Ctx);
  FFLoader().Unload(DecoderLibraries);

  ASSERT_EQ(Lines.size(), 2u);
  char Prefix[64];
  // FFmpeg puts the context's name and address before the line; a format context with no format
  // set goes by NULL. The second line has no context and so no prefix.
  std::snprintf(Prefix, sizeof Prefix, "[NULL @ %p] ", static_cast<void*>(Ctx));
  EXPECT_EQ(Lines[0].Text, std::string(Prefix) + "Файл «東京» café|" + Long);
  EXPECT_EQ(Lines[1].Text, Long);
}

TEST_F(LoggerTest, FFmpegThresholdFollowsLogLevel) {
  LoadAVUtil();
  Logger->SetTriggerEventInMainThread(false);
  Logger->SetLogLevel(llWarning);
  // The level is passed on to FFmpeg itself. AV_LOG_INFO is 32, above the 24 of AV_LOG_WARNING, so
  // the first line below is dropped.
  EXPECT_EQ(ff::av_log_get_level(), AV_LOG_WARNING);
  ff::av_log(nullptr, AV_LOG_INFO, "dropped\n");
  ff::av_log(nullptr, AV_LOG_WARNING, "kept\n");
  EXPECT_EQ(Texts(), (TTexts{"kept"}));
}

TEST_F(LoggerTest, PiecesFromTwoThreadsArriveWholeOnTheMainThread) {
  LoadAVUtil();
  // The two threads write their pieces alternately: A1 B1 A2 B2.
  std::binary_semaphore ATurn{1}, BTurn{0};
  // Delivery stays on the main thread here, so each finishing av_log waits until CheckSynchronize
  // below serves it.
  std::atomic<Cardinal> AId{0}, BId{0};
  std::atomic<int> Done{0};
  std::thread A([&] {
    AId = GetCurrentThreadId();
    ATurn.acquire();
    ff::av_log(nullptr, AV_LOG_WARNING, "alpha one, ");
    BTurn.release();
    ATurn.acquire();
    BTurn.release();  // B may go on while this thread waits for the main thread
    ff::av_log(nullptr, AV_LOG_WARNING, "alpha two\n");
    // Counted after av_log has returned, so the main thread keeps serving calls until both lines
    // are delivered. Joining sooner would leave each side waiting for the other.
    ++Done;
  });
  std::thread B([&] {
    BId = GetCurrentThreadId();
    BTurn.acquire();
    ff::av_log(nullptr, AV_LOG_ERROR, "beta one, ");
    ATurn.release();
    BTurn.acquire();
    ff::av_log(nullptr, AV_LOG_ERROR, "beta two\n");
    ++Done;
  });
  while (Done < 2) CheckSynchronize(10);
  A.join();
  B.join();

  ASSERT_EQ(Lines.size(), 2u);
  for (const TLine& L : Lines) {
    EXPECT_TRUE(L.OnMainThread);
    // Either thread may deliver first, so the lines are told apart by the id of the thread that
    // logged them, not by their place in Lines.
    if (L.ThreadID == AId) {
      EXPECT_EQ(L.Text, "alpha one, alpha two");
      EXPECT_EQ(L.Level, llWarning);
    } else {
      EXPECT_EQ(L.ThreadID, BId.load());
      EXPECT_EQ(L.Text, "beta one, beta two");
      EXPECT_EQ(L.Level, llError);
    }
  }
}

TEST_F(LoggerTest, LinesLoggedUnderTheCodecLockArriveAfterItIsLeft) {
  LoadAVUtil();
  Logger->SetLogLevel(llDebug);
  TEvent Logged;
  std::atomic<bool> Finished{false};
  std::thread Worker([&] {
    {
      // Lines logged while the guard lives are held back and go out when its block ends, which is
      // why Finished is set outside the block.
      TCodecLockGuard Guard;
      ff::av_log(nullptr, AV_LOG_INFO, "opening codec\n");
      Logger->Log(nullptr, llInfo, "engine line");
      Logged.SetEvent();  // without the deferral this thread would wait for the main thread
    }
    Finished = true;
  });
  // The main thread does not serve calls here: it waits for the worker, then for the
  // codec lock, as a GUI thread opening a codec would.
  if (Logged.WaitFor(30000) != wrSignaled) {
    while (!Finished) CheckSynchronize(10);
    // The calls are served first so that the worker can end. FAIL leaves the test, and destroying
    // a thread not yet joined would terminate the program.
    Worker.join();
    FAIL() << "the worker waited for the main thread while holding the codec lock";
  }
  { std::lock_guard<TCriticalSection> G(CodecLock()); }
  // Getting the lock shows that the worker has left it. No call has been served on the main thread
  // so far, so nothing can have been delivered yet.
  EXPECT_TRUE(Lines.empty());
  while (!Finished) CheckSynchronize(10);
  Worker.join();
  // Held lines keep the order they were logged in, whether they came from FFmpeg or from Log.
  EXPECT_EQ(Texts(), (TTexts{"opening codec", "engine line"}));
  for (const TLine& L : Lines) EXPECT_TRUE(L.OnMainThread);
}

// A thread's line waits for the main thread while the logger is freed (the program ends
// during a conversion): the line goes nowhere, and nothing reads the freed logger.
TEST_F(LoggerTest, ALineWaitingForTheMainThreadIsDroppedWhenItsLoggerIsFreed) {
  std::atomic<bool> Queued{false};
  // Tells when the worker's call has reached the main thread's queue. Freeing the logger before
  // that would test a call to a freed object, not a waiting line.
  SetMainThreadWakeup([&] { Queued = true; });
  std::atomic<bool> Done{false};
  // The worker needs its own copy of the pointer, since reset clears Logger while the worker is
  // still inside Log.
  TFFLogger* Placed = Logger.get();
  std::thread Worker([&] {
    Placed->Log(nullptr, llError, "late");
    Done = true;
  });
  while (!Queued) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The hook refers to the local Queued and must not outlive this test.
  SetMainThreadWakeup(nullptr);
  Logger.reset();
  while (!Done) CheckSynchronize(10);
  Worker.join();
  // The message is built only when the check fails, and then Lines has a front element.
  EXPECT_TRUE(Lines.empty()) << "a freed logger delivered " << Lines.front().Text;
}

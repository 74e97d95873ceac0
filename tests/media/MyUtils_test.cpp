// The media engine's small helpers.
#include "media/MyUtils.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "platform/win/MessageQueue.h"
#include "tests/support/TempDir.h"
#include "tests/support/UiFormsFixture.h"

using namespace vantrel::media;

namespace {

// A window that notes the numbers of the WM_USER + 7 messages it is sent.
class TNotingForm : public TForm {
  VANTREL_CLASS(TNotingForm)
  explicit TNotingForm(TComponent* AOwner) : TForm(AOwner) {}
  // Holds the WParam values in the order of dispatch, so comparing the whole vector checks both
  // which messages arrived and their order.
  std::vector<WPARAM> Noted;

 protected:
  void WndProc(TMessage& Message) override {
    if (Message.Msg == WM_USER + 7) Noted.push_back(Message.WParam);
    // Passed on after noting, so the form still gets its normal handling of every message.
    TForm::WndProc(Message);
  }
};

}  // namespace

TEST(MyUtils, FetchStringSplitsAtTheFirstDelimiter) {
  const struct {
    const char* Input;
    const char* Delim;
    bool Delete;
    const char* Result;
    const char* Rest;
  } Cases[] = {
      {"a:b:c", ":", true, "a", "b:c"},   {"abc", ":", true, "abc", ""},
      {"a:b:c", ":", false, "a", "a:b:c"}, {"key<CRLF>value", "<CRLF>", true, "key", "value"},
      {":x", ":", true, "", "x"},          {"", ":", true, "", ""},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Input);
    // A fresh copy for each case, because FetchString changes its argument: with Delete it drops
    // the piece and the whole delimiter, so "key<CRLF>value" leaves "value". Without a delimiter
    // the entire text is the piece and nothing is left.
    String In = C.Input;
    EXPECT_EQ(FetchString(In, C.Delim, C.Delete), C.Result);
    EXPECT_EQ(In, C.Rest);
  }
}

// A unit is left only when the size exceeds 1024 of it: 1024 stays "1024 Byte", while 1025 / 1024
// = 1.001 prints as "1.00 KB". The same holds for 1073741824, which is still 1024.00 MB.
TEST(MyUtils, FormatByteSizePicksTheUnit) {
  const struct {
    Int64 Size;
    const char* Text;
  } Cases[] = {{-5, "-5 Byte"},
               {0, "0 Byte"},
               {1024, "1024 Byte"},
               {1025, "1.00 KB"},
               {1536, "1.50 KB"},
               {1048576, "1024.00 KB"},
               {1073741824, "1024.00 MB"},
               {1073741825, "1.00 GB"},
               {5368709120, "5.00 GB"}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Size);
    EXPECT_EQ(FormatByteSize(C.Size), C.Text);
  }
}

TEST(MyUtils, GetFileSizeByName) {
  vantrel::test::TTempDir Dir;
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before its size is read.
  std::ofstream(Dir.File("f.bin")) << "12345";
  EXPECT_EQ(GetFileSizeByName(Dir.File("f.bin")), 5);
  EXPECT_EQ(GetFileSizeByName(Dir.File("missing.bin")), -1);
  EXPECT_EQ(GetFileSizeByName(""), -1);
  EXPECT_EQ(GetExeFolder().back(), '/');
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(GetExeFileName().rfind(GetExeFolder(), 0), 0u);
}

TEST(MyUtils, UnixToLocalDateTimeAppliesDaylightSavingOfThatInstant) {
  setenv("TZ", "Europe/Berlin", 1);
  // The C library takes over a changed TZ here; the conversions below depend on it.
  tzset();
  // 2021-01-15 12:00 UTC is 13:00 in winter; 2021-07-15 12:00 UTC is 14:00 in summer.
  EXPECT_EQ(DateTimeToText("yyyy-mm-dd hh:nn:ss", UnixToLocalDateTime(1610712000)),
            "2021-01-15 13:00:00");
  EXPECT_EQ(DateTimeToText("yyyy-mm-dd hh:nn:ss", UnixToLocalDateTime(1626350400)),
            "2021-07-15 14:00:00");
}

TEST(MyUtils, ProcessPendingMessagesRunsQueuedMainThreadCalls) {
  ProcessPendingMessages();  // nothing queued: returns at once
  std::atomic<bool> Ran{false}, Done{false};
  std::thread Worker([&] {
    CallInMainThread([&] { Ran = IsMainThread(); });
    Done = true;
  });
  while (!Done) ProcessPendingMessages();
  Worker.join();
  EXPECT_TRUE(Ran);
}

// Window messages waiting in the queue are dispatched, those after a quit request too;
// the quit request itself stays for the program's own loop.
TEST(MyUtils, ProcessPendingMessagesDispatchesWindowMessagesAndKeepsAQuit) {
  vantrel::uitest::FormsSession S;
  TOwned<TNotingForm> F = CreateOwned<TNotingForm>(nullptr);
  const HWND W = F->Handle();
  PostMessage(W, WM_USER + 7, 1, 0);
  PostQuitMessage(3);
  PostMessage(W, WM_USER + 7, 2, 0);
  ProcessPendingMessages();
  EXPECT_EQ(F->Noted, (std::vector<WPARAM>{1, 2}));
  MSG M{};
  // Taking the message out with PM_REMOVE also keeps the quit request from staying behind in this
  // thread's queue.
  ASSERT_TRUE(PeekMessage(&M, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(M.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(M.wParam, 3u);
}

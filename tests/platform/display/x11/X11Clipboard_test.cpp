// The clipboard between us and another program on the same X server.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "platform/win/Clipboard.h"
#include "tests/platform/display/x11/X11TestSession.h"

using namespace vantrel;
using namespace vantrel::x11test;

namespace {

// Puts Text on our clipboard as CF_TEXT. An ASSERT returns only from this helper, so after a
// failure the calling test still runs on.
void Put(const std::string& Text) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  HGLOBAL Mem = GlobalAlloc(GMEM_MOVEABLE, Text.size() + 1);
  // The extra byte is the terminating zero; Get reads up to it.
  std::memcpy(GlobalLock(Mem), Text.c_str(), Text.size() + 1);
  GlobalUnlock(Mem);
  // On success the memory belongs to the clipboard, so it is not freed here.
  ASSERT_NE(SetClipboardData(CF_TEXT, Mem), nullptr);
  CloseClipboard();
}

// "<not open>" tells a clipboard that could not be opened from one without text, which gives "".
std::string Get() {
  if (!OpenClipboard(nullptr)) return "<not open>";
  std::string Out;
  if (HANDLE H = GetClipboardData(CF_TEXT)) {
    Out = static_cast<const char*>(GlobalLock(H));
    GlobalUnlock(H);
  }
  CloseClipboard();
  return Out;
}

// What another program reads, while our loop answers.
std::string ReadByOther(const char* Target, bool& Chunked) {
  // The peer reads on a thread of its own because its answer comes from the loop this thread runs
  // below. Chunked is written over there, so it may be read only after get().
  std::future<std::string> F = std::async(std::launch::async, [Target, &Chunked] {
    X11Peer Other;
    return Other.ReadClipboard(Target, Chunked);
  });
  PumpUntil([&] { return F.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; },
            std::chrono::milliseconds(10000));
  return F.get();
}

// Until the other program's thread has done its part; the limit is only for a hang.
void WaitFor(const std::atomic<bool>& Done) {
  const auto End = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!Done && std::chrono::steady_clock::now() < End) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_TRUE(Done) << "the other program never got ready";
}

}  // namespace

TEST(X11Clipboard, OurTextIsReadByAnotherProgram) {
  X11Session S;
  Put("Grüße");
  bool Chunked = true;
  EXPECT_EQ(ReadByOther("UTF8_STRING", Chunked), "Grüße");
  EXPECT_FALSE(Chunked);
  // The literal is split because "\xdfe" would be taken as one hex escape.
  EXPECT_EQ(ReadByOther("STRING", Chunked), "Gr\xfc\xdf" "e");  // Latin-1
  EXPECT_EQ(Get(), "Grüße");

  const std::string Big(300 * 1024, 'x');
  Put(Big);
  const std::string Read = ReadByOther("UTF8_STRING", Chunked);
  EXPECT_EQ(Read.size(), Big.size());
  // Compared inside EXPECT_TRUE so that a failure does not print 300 KB twice.
  EXPECT_TRUE(Read == Big);
  EXPECT_TRUE(Chunked) << "a large text goes in INCR chunks";
}

TEST(X11Clipboard, AnotherProgramsTextIsReadBack) {
  X11Session S;
  for (const std::string& Text : {std::string("from elsewhere ü"), std::string(300 * 1024, 'y')}) {
    SCOPED_TRACE(Text.size());
    std::atomic<bool> Owned = false, Stop = false;
    X11Peer Owner;
    // Get blocks this thread, so the owner has to answer from another one.
    std::thread T([&] { Owner.ServeClipboard(Text, true, Owned, Stop); });
    WaitFor(Owned);
    const std::string Read = Get();
    EXPECT_EQ(Read.size(), Text.size());
    EXPECT_TRUE(Read == Text);
    // Sent as PeerTextSend does, 300 KB makes four chunks of 64 KB, one of 44 KB and an empty one;
    // the short text goes whole.
    EXPECT_EQ(S.Display->ClipboardUsedChunks(), Text.size() > 64 * 1024);
    Stop = true;
    T.join();
  }
}

TEST(X11Clipboard, AnOwnerThatNeverAnswersGivesEmptyTextInAboutASecond) {
  X11Session S;
  std::atomic<bool> Owned = false, Stop = false;
  X11Peer Owner;
  std::thread T([&] { Owner.ServeClipboard("never", false, Owned, Stop); });
  WaitFor(Owned);
  const auto T0 = std::chrono::steady_clock::now();
  EXPECT_EQ(Get(), "");
  const auto Ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - T0).count();
  // The lower limit shows that the owner was really waited for, not that the read failed at once.
  EXPECT_GE(Ms, 900);
  EXPECT_LT(Ms, 3000);
  Stop = true;
  T.join();
}

TEST(X11Clipboard, AtTheEndOurTextIsHandedToTheClipboardManager) {
  for (bool ThroughMultiple : {false, true}) {
    SCOPED_TRACE(ThroughMultiple ? "MULTIPLE" : "UTF8_STRING");
    // Held by pointer so that the session can end in the middle of the test, while the manager's
    // thread still runs.
    auto S = std::make_unique<X11Session>();
    Put("Grüße aus Vantrel");
    std::atomic<bool> Ready = false;
    std::future<std::string> Kept = std::async(std::launch::async, [&Ready, ThroughMultiple] {
      X11Peer Manager;
      return Manager.KeepClipboard(Ready, ThroughMultiple, 10000);
    });
    WaitFor(Ready);
    S.reset();  // the program ends
    EXPECT_EQ(Kept.get(), "Grüße aus Vantrel");
  }
}

// Frame-hook plug-ins: loaded once per path, configured per use, called in order,
// released with their list; failures give the documented results.
#include "media/FrameHook.h"

#include <gtest/gtest.h>

#include "platform/rtl/DynLibs.h"
#include "tests/media/FFmpegTestEngine.h"

using namespace vantrel::media;

namespace {

const std::string Plugin = std::string(VANTREL_PLUGIN_DIR) + "/libtesthook.so";
const std::string NoProcess = std::string(VANTREL_PLUGIN_DIR) + "/libtesthook_noprocess.so";
const std::string NoConfigure = std::string(VANTREL_PLUGIN_DIR) + "/libtesthook_noconfigure.so";

struct TCounts {
  int Configure, Process, Release;
};
// The calls the plug-in of that path has had.
TCounts Counts(const std::string& APath = Plugin) {
  TCounts C{};
  auto Fn = reinterpret_cast<void (*)(int*, int*, int*)>(GetDynProc(LoadDynLibrary(APath), "TestHookCounts"));
  Fn(&C.Configure, &C.Process, &C.Release);
  return C;
}

class FrameHookTest : public vantrel::test::TEngineTest {};

TEST_F(FrameHookTest, SamePathLoadsOnceWithOneContextPerUse) {
  const int Cached = detail::FrameHookCacheCount();
  {
    TFrameHookList List;
    ASSERT_EQ(FrameHookAdd(List, {Plugin}), 0);
    ASSERT_EQ(FrameHookAdd(List, {Plugin, "second"}), 0);
    EXPECT_EQ(detail::FrameHookCacheCount(), Cached + 1);
    EXPECT_EQ(Counts().Configure, 2);
    EXPECT_NE(List[0].ctx, List[1].ctx);

    uint8_t Pixel = 0;
    TFrameHookPicture Picture{{&Pixel, nullptr, nullptr, nullptr}, {1, 0, 0, 0}};
    FrameHookProcess(List, &Picture, 0, 1, 1, 40000);
    EXPECT_EQ(Counts().Process, 2);
    EXPECT_EQ(Pixel, 2);  // the second plug-in ran last
  }
  EXPECT_EQ(Counts().Release, 2);
}

TEST_F(FrameHookTest, FailuresGiveTheirResultsAndLeaveTheListAlone) {
  TFrameHookList List;
  EXPECT_EQ(FrameHookAdd(List, {}), -2);
  EXPECT_EQ(FrameHookAdd(List, {NoProcess}), -2);
  EXPECT_TRUE(Logged("Failed to find Process entrypoint in " + NoProcess));
  EXPECT_EQ(FrameHookAdd(List, {Plugin, "fail"}), -22);
  EXPECT_TRUE(Logged("Failed to Configure " + Plugin));
  EXPECT_EQ(FrameHookAdd(List, {std::string(VANTREL_PLUGIN_DIR) + "/missing.so"}), -1);
  EXPECT_TRUE(List.Empty());
}

// A plug-in without Configure serves when its path comes alone, with no context of its
// own; given words to be configured with, it is refused through FFmpeg's log (the line
// comes, as FFmpeg's lines do, from the logger itself).
TEST_F(FrameHookTest, PluginWithoutConfigureServesOnlyWithoutArguments) {
  const TCounts Before = Counts(NoConfigure);
  TObject* Sender = nullptr;
  TLogLevel Level = llQuiet;
  const String Refusal = "Failed to find Configure entrypoint in " + NoConfigure;
  Logger->OnLog = [&](TObject* ASender, Cardinal, TLogLevel ALevel, const String& AMsg) {
    if (AMsg != Refusal) return;
    Sender = ASender;
    Level = ALevel;
  };
  {
    TFrameHookList List;
    ASSERT_EQ(FrameHookAdd(List, {NoConfigure}), 0);
    ASSERT_EQ(List.Count(), 1u);
    EXPECT_EQ(List[0].ctx, nullptr);
    uint8_t Pixel = 9;
    TFrameHookPicture Picture{{&Pixel, nullptr, nullptr, nullptr}, {1, 0, 0, 0}};
    FrameHookProcess(List, &Picture, 0, 1, 1, 40000);
    EXPECT_EQ(Counts(NoConfigure).Process, Before.Process + 1);
    EXPECT_EQ(Pixel, 9);  // without a context the plug-in marks nothing

    EXPECT_EQ(FrameHookAdd(List, {NoConfigure, "-a"}), -2);
    EXPECT_EQ(Sender, Logger.get());
    EXPECT_EQ(Level, llError);
    EXPECT_EQ(List.Count(), 1u);
  }
  EXPECT_EQ(Counts(NoConfigure).Release, Before.Release + 1);
  EXPECT_EQ(Counts(NoConfigure).Configure, 0);
}

TEST_F(FrameHookTest, VideoHookOptionSplitsItsWords) {
  TOwned<vantrel::test::TTestEngine> E = CreateOwned<vantrel::test::TTestEngine>(1);
  E->SetExtOption("vhook", Plugin + "|-a|b c");
  EXPECT_TRUE(E->Fusing_vhook);
  EXPECT_EQ(E->FFirstHook.Count(), 1u);
  EXPECT_EQ(*E->FFirstHook[0].Args, (std::vector<String>{Plugin, "-a", "b c"}));
  try {
    E->SetExtOption("vhook", Plugin + " fail");
    ADD_FAILURE();
  } catch (const FFmpegException& Ex) {
    EXPECT_EQ(Ex.Message(), "Failed to add video hook function: " + Plugin + " fail");
  }
  EXPECT_EQ(E->FFirstHook.Count(), 1u);
}

}  // namespace

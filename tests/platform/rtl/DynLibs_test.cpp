/*
 * Checks loading a shared library, looking up an entry point, calling it and freeing the library,
 * and how failures are reported. The calls signal failure with null or false, and DynLibError then
 * gives the text. That text is kept per thread and outlives later successes, so it says nothing
 * about whether the latest call worked.
 */
#include "platform/rtl/DynLibs.h"

#include <gtest/gtest.h>

#include <thread>

#include "tests/support/NamedPipe.h"
#include "tests/support/TempDir.h"

namespace {

TEST(DynLibs, LoadsALibraryAndCallsAnEntryPoint) {
  for (int Flags : {DL_NOW | DL_LOCAL, DL_LAZY | DL_GLOBAL | DL_NODELETE}) {
    SCOPED_TRACE(Flags);
    TLibHandle Lib = LoadDynLibrary("libm.so.6", Flags);
    ASSERT_NE(Lib, nullptr) << DynLibError();
    // The address comes back untyped, so the cast has to match the real signature of cos.
    auto Cos = reinterpret_cast<double (*)(double)>(GetDynProc(Lib, "cos"));
    ASSERT_NE(Cos, nullptr) << DynLibError();
    EXPECT_DOUBLE_EQ(Cos(0.0), 1.0);
    EXPECT_TRUE(FreeDynLibrary(Lib));
  }
}

// A named pipe where a library file belongs is refused at once; the load never waits on it.
TEST(DynLibs, APipeInPlaceOfALibraryIsRefusedAtOnce) {
  vantrel::test::TTempDir Dir;
  vantrel::test::TNamedPipe Pipe(Dir.File("libavutil.so.57"));
  EXPECT_EQ(LoadDynLibrary(Pipe.Path()), nullptr);
  EXPECT_NE(DynLibError().find(Pipe.Path()), String::npos) << DynLibError();
  EXPECT_FALSE(Pipe.HeldAReader()) << "the load waited on the pipe";
}

TEST(DynLibs, FailuresKeepTheSystemsTextPerThreadUntilTheNextFailure) {
  EXPECT_EQ(LoadDynLibrary("libvantrel-missing.so.1"), nullptr);
  const String LoadError = DynLibError();
  EXPECT_NE(LoadError.find("libvantrel-missing.so.1"), String::npos) << LoadError;

  TLibHandle Lib = LoadDynLibrary("libm.so.6");
  ASSERT_NE(Lib, nullptr);
  EXPECT_EQ(DynLibError(), LoadError);  // a success does not clear it

  EXPECT_EQ(GetDynProc(Lib, "vantrel_no_such_symbol"), nullptr);
  EXPECT_NE(DynLibError().find("vantrel_no_such_symbol"), String::npos) << DynLibError();

  String OtherThread = "unset";
  // Joining at once makes the write to OtherThread complete before it is read. The "unset" start
  // value distinguishes an empty answer from no answer.
  std::thread([&] { OtherThread = DynLibError(); }).join();
  EXPECT_EQ(OtherThread, "");

  EXPECT_TRUE(FreeDynLibrary(Lib));
  EXPECT_FALSE(FreeDynLibrary(nullptr));
  EXPECT_EQ(GetDynProc(nullptr, "cos"), nullptr);
  EXPECT_EQ(LoadDynLibrary(""), nullptr);  // not the program itself
  EXPECT_FALSE(DynLibError().empty());
}

}  // namespace

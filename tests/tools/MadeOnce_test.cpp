// What the tests keep of an outside tool's work: a command runs once for as long as the
// files it names stay as they are, again when one of them changes, and a command that
// fails keeps nothing.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/MadeOnce.h"
#include "tests/support/TempDir.h"

namespace {

using vantrel::test::ReadFileBytes;
using vantrel::test::WriteFileBytes;

// A command that copies In and notes each run in the folder's "runs" file (named through
// `cd`, so that the note is not a file the command names itself).
struct TCountedCommand {
  vantrel::test::TTempDir Dir;
  std::string In = Dir.File("in.txt");
  std::string Text(const std::string& AOut) const {
    return "cat '" + In + "'" + AOut + " && cd '" + Dir.Path() + "' && echo run >> runs";
  }
  size_t Runs() const { return ReadFileBytes(Dir.File("runs")).size() / 4; }
};

TEST(MadeOnce, AFileIsMadeOnceAndAgainWhenAFileItNamesChanges) {
  TCountedCommand C;
  WriteFileBytes(C.In, "first");
  const std::string Made = vantrel::test::MadeOnce(C.Text(" > {out}"), ".txt");
  ASSERT_FALSE(Made.empty());
  EXPECT_EQ(ReadFileBytes(Made), "first");
  EXPECT_EQ(vantrel::test::MadeOnce(C.Text(" > {out}"), ".txt"), Made);
  EXPECT_EQ(C.Runs(), 1u);

  WriteFileBytes(C.In, "second one");
  const std::string Again = vantrel::test::MadeOnce(C.Text(" > {out}"), ".txt");
  EXPECT_EQ(ReadFileBytes(Again), "second one");
  EXPECT_EQ(C.Runs(), 2u);

  const std::string Copy = C.Dir.File("copy.txt");
  ASSERT_TRUE(vantrel::test::MadeOnceAs(C.Text(" > {out}"), Copy));
  EXPECT_EQ(ReadFileBytes(Copy), "second one");
  EXPECT_EQ(C.Runs(), 2u);
}

TEST(MadeOnce, AnOutputIsAskedOnceAndAgainWhenAFileItNamesChanges) {
  TCountedCommand C;
  WriteFileBytes(C.In, "first");
  EXPECT_EQ(vantrel::test::OutputOnce(C.Text("")), "first");
  EXPECT_EQ(vantrel::test::OutputOnce(C.Text("")), "first");
  EXPECT_EQ(C.Runs(), 1u);
  WriteFileBytes(C.In, "second one");
  EXPECT_EQ(vantrel::test::OutputOnce(C.Text("")), "second one");
  EXPECT_EQ(C.Runs(), 2u);
}

TEST(MadeOnce, ACommandThatFailsKeepsNothing) {
  TCountedCommand C;
  WriteFileBytes(C.In, "first");
  const std::string Failing = C.Text(" > {out}") + " && exit 3";
  EXPECT_EQ(vantrel::test::MadeOnce(Failing, ".txt"), "");
  EXPECT_EQ(vantrel::test::MadeOnce(Failing, ".txt"), "");
  EXPECT_FALSE(vantrel::test::MadeOnceAs(Failing, C.Dir.File("copy.txt")));
  const std::string FailingOutput = C.Text("") + " && exit 3";
  EXPECT_EQ(vantrel::test::OutputOnce(FailingOutput), "");
  EXPECT_EQ(vantrel::test::OutputOnce(FailingOutput), "");
  EXPECT_EQ(C.Runs(), 5u);
}

}  // namespace

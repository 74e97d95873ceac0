/*
 * Checks PathExists and IsRegularFile against one table of files, folders, links, a pipe, a device
 * and missing names. Both follow symbolic links, so a link counts as what it points to and a
 * dangling one as absent.
 */
#include "platform/rtl/FileKind.h"

#include <gtest/gtest.h>


#include <filesystem>

#include "tests/support/NamedPipe.h"
#include "tests/support/TempDir.h"

using vantrel::rtl::IsRegularFile;
using vantrel::rtl::PathExists;
using vantrel::test::TTempDir;

TEST(FileKind, TellAnythingThereFromARegularFile) {
  TTempDir Dir;
  vantrel::test::WriteFileBytes(Dir.File("file"), "x");
  vantrel::test::TNamedPipe Pipe(Dir.File("pipe"));
  std::filesystem::create_symlink(Dir.File("file"), Dir.File("link"));
  std::filesystem::create_symlink(Dir.File("gone"), Dir.File("dangling"));
  // "file/below" treats a regular file as a folder, so the lookup fails and both answers are
  // false.
  const struct {
    std::string Path;
    bool Exists, Regular;
  } Cases[] = {
      {Dir.File("file"), true, true},   {Dir.File("link"), true, true},    {Dir.Path(), true, false},
      {Dir.File("pipe"), true, false},  {"/dev/null", true, false},        {Dir.File("gone"), false, false},
      {Dir.File("dangling"), false, false}, {Dir.File("file/below"), false, false}, {"", false, false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Path);
    EXPECT_EQ(PathExists(C.Path), C.Exists);
    EXPECT_EQ(IsRegularFile(C.Path), C.Regular);
  }
}

/*
 * Runs TRegistry against a real store file inside a temporary home folder. Values are written
 * through an open key and read back by the same object or by a second one, and some tests compare
 * or prepare the file's bytes directly. A path without a leading backslash is taken relative to
 * the open key, so several tests close the key before they name a path from the root. Failures are
 * pinned by message, because opening, reading and writing report them differently.
 */
#include "platform/rtl/Registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "tests/support/NamedPipe.h"
#include "tests/support/TempDir.h"

using vantrel::test::ReadFileBytes;
using vantrel::test::TTempDir;
using vantrel::test::WriteFileBytes;

namespace {

// With no leading backslash, this path starts at the root only while no key is open.
constexpr const char* AppKey = "Software\\Quillmoor\\Vantrel";

// Points both environment variables into a fresh temporary folder, so no test touches the user's
// real store. The test framework builds a new fixture for each test, so no stored values carry
// over from one to the next.
class RegistryTest : public testing::Test {
 protected:
  // The last argument 1 overwrites existing values; without it the user's own settings, or those
  // of the test before, would stay in force.
  void SetUp() override {
    setenv("HOME", Home.Path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", (Home.Path() + "/config").c_str(), 1);
  }
  String Store() const { return Home.Path() + "/config/vantrel/registry.ini"; }
  TTempDir Home;
};

}  // namespace

TEST_F(RegistryTest, StoreLivesUnderXdgConfigHomeOrDotConfig) {
  EXPECT_EQ(TRegistry::StoreFileName(), Store());
  // The environment belongs to the whole process, but this removal does not leak: SetUp sets the
  // variable again before the next test of this fixture.
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(TRegistry::StoreFileName(), Home.Path() + "/.config/vantrel/registry.ini");
}

TEST_F(RegistryTest, FirstRunOpensNothingWithoutCreate) {
  TRegistry Reg;
  EXPECT_EQ(Reg.RootKey(), HKEY_CURRENT_USER);
  EXPECT_FALSE(Reg.OpenKey(AppKey, false));
  EXPECT_FALSE(Reg.KeyExists(AppKey));
  // Looking for a key must not create the store as a side effect; only the creating open below may
  // do that.
  EXPECT_FALSE(FileExists(Store()));
  EXPECT_TRUE(Reg.OpenKey(AppKey, true));
  EXPECT_TRUE(FileExists(Store()));
  Reg.CloseKey();
  EXPECT_TRUE(Reg.KeyExists("software\\QUILLMOOR"));  // parents exist, names ignore case
  EXPECT_TRUE(Reg.OpenKey("SOFTWARE\\quillmoor\\vantrel", false));
}

// The writer goes out of scope before the second TRegistry is made, so the values have to come
// back from the file.
TEST_F(RegistryTest, ValuesPersistWithTheirTypes) {
  {
    TRegistry Reg;
    ASSERT_TRUE(Reg.OpenKey(AppKey, true));
    Reg.WriteString("OutputPath", "/home/u/Vantrel Output");
    Reg.WriteInteger("recentformatind", 3);
    Reg.WriteInteger("negative", -7);
    Reg.WriteBool("flag", true);
    // Name and text are full of characters that have a meaning in an ini file, plus line breaks.
    // "%41" has to return as these three characters, not as a decoded letter.
    Reg.WriteString("odd name=[x];%", "line1\nline2\r\\end %41");
    Reg.WriteString("empty", "");
    Reg.CloseKey();
  }
  TRegistry Reg;
  ASSERT_TRUE(Reg.OpenKey(AppKey, false));
  EXPECT_EQ(Reg.ReadString("outputpath"), "/home/u/Vantrel Output");
  EXPECT_EQ(Reg.ReadInteger("RecentFormatInd"), 3);
  EXPECT_EQ(Reg.ReadInteger("negative"), -7);
  EXPECT_TRUE(Reg.ReadBool("flag"));
  EXPECT_EQ(Reg.ReadString("odd name=[x];%"), "line1\nline2\r\\end %41");
  EXPECT_TRUE(Reg.ValueExists("empty"));
  // An empty value and a missing one both read as "", so only ValueExists tells them apart.
  EXPECT_EQ(Reg.ReadString("empty"), "");
  EXPECT_FALSE(Reg.ValueExists("missing"));
  EXPECT_EQ(Reg.ReadString("missing"), "");
  // A bool is stored as an integer, so its original type cannot be recovered.
  EXPECT_EQ(Reg.GetDataType("flag"), rdInteger);
  TStringList Names;
  Reg.GetValueNames(Names);
  EXPECT_EQ(Names.Count(), 6);
}

TEST_F(RegistryTest, WrongTypeOrMissingValueRaisesTheRegistryError) {
  TRegistry Reg;
  ASSERT_TRUE(Reg.OpenKey(AppKey, true));
  // The text looks like a number on purpose: the stored type decides, and nothing is converted.
  Reg.WriteString("text", "12");
  Reg.WriteInteger("number", 12);
  // The reads are wrapped in lambdas so that they run inside the try block below and not while the
  // table is built.
  const struct {
    std::function<void()> Read;
    const char* Message;
  } Cases[] = {
      {[&] { Reg.ReadInteger("text"); }, "Invalid data type for 'text'"},
      {[&] { Reg.ReadString("number"); }, "Invalid data type for 'number'"},
      {[&] { Reg.ReadBool("text"); }, "Invalid data type for 'text'"},
      {[&] { Reg.ReadInteger("missing"); }, "Failed to get data for 'missing'"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Message);
    try {
      C.Read();
      ADD_FAILURE() << "no exception";
    } catch (const ERegistryException& E) {
      EXPECT_EQ(E.Message(), C.Message);
    }
  }
}

TEST_F(RegistryTest, WritesNeedAWritableOpenKey) {
  TRegistry Reg;
  EXPECT_THROW(Reg.WriteString("v", "x"), ERegistryException);  // no key open
  ASSERT_TRUE(Reg.OpenKey(AppKey, true));
  Reg.CloseKey();
  // The key must exist by now, since a read-only open has to succeed for the write to be refused
  // for the right reason.
  ASSERT_TRUE(Reg.OpenKeyReadOnly(AppKey));
  try {
    Reg.WriteInteger("v", 1);
    ADD_FAILURE() << "no exception";
  } catch (const ERegistryException& E) {
    EXPECT_EQ(E.Message(), "Failed to set data for 'v'");
  }
}

TEST_F(RegistryTest, RelativeKeysAndDeletion) {
  TRegistry Reg;
  ASSERT_TRUE(Reg.OpenKey("Software", true));
  ASSERT_TRUE(Reg.OpenKey("Quillmoor\\Vantrel", true));  // below the open key
  // The path is reported from the root, without a leading backslash, though the key was opened in
  // two steps.
  EXPECT_EQ(Reg.CurrentPath(), AppKey);
  Reg.WriteInteger("x", 1);
  // Without the leading backslash this would look for Software below the key that is open.
  ASSERT_TRUE(Reg.OpenKey("\\Software\\Quillmoor", false));  // from the root
  EXPECT_TRUE(Reg.HasSubKeys());
  TStringList Keys;
  Reg.GetKeyNames(Keys);
  ASSERT_EQ(Keys.Count(), 1);
  EXPECT_EQ(Keys[0], "Vantrel");
  // This deletes the very key that is open at this point, and the parent has to survive it.
  EXPECT_TRUE(Reg.DeleteKey("\\Software\\Quillmoor"));  // with its subkeys
  EXPECT_FALSE(Reg.KeyExists("\\Software\\Quillmoor\\Vantrel"));
  EXPECT_TRUE(Reg.KeyExists("\\Software"));
  EXPECT_FALSE(Reg.DeleteKey("\\Software\\Quillmoor"));
}

TEST_F(RegistryTest, InterruptedWriteLeavesTheOldStoreIntact) {
  TRegistry Reg;
  ASSERT_TRUE(Reg.OpenKey(AppKey, true));
  Reg.WriteString("OutputPath", "/old");
  const String Before = ReadFileBytes(Store());
  String SeenTemp;
  // The hook runs once the new contents are in the temporary file, but before that file replaces
  // the store. Throwing from it stands for a crash at the last moment.
  Reg.BeforeCommitHook = [&](const String& Temp) {
    SeenTemp = Temp;
    EXPECT_NE(ReadFileBytes(Temp).find("/new"), String::npos);  // complete before the rename
    throw EInOutError("power cut");
  };
  EXPECT_THROW(Reg.WriteString("OutputPath", "/new"), EInOutError);
  EXPECT_EQ(ReadFileBytes(Store()), Before);
  // Shows that the hook really ran; otherwise the check for a leftover file would prove nothing.
  EXPECT_FALSE(SeenTemp.empty());
  EXPECT_FALSE(FileExists(SeenTemp));  // no temporary file left behind
  Reg.BeforeCommitHook = nullptr;
  // The object itself must also have dropped the new value, not just the file.
  EXPECT_EQ(Reg.ReadString("OutputPath"), "/old");
}

TEST_F(RegistryTest, UnwritableStoreFailsTheWrite) {
  WriteFileBytes(Home.Path() + "/config", "a file where the folder should be");
  TRegistry Reg;
  // With a file in the folder's place the store cannot be made, and a creating open reports that
  // by returning false, not by raising.
  EXPECT_FALSE(Reg.OpenKey(AppKey, true));
  EXPECT_EQ(ReadFileBytes(Home.Path() + "/config"), "a file where the folder should be");
}

// A folder or a named pipe where the store's file belongs is no empty store: reading it
// raises at once (never waiting on the pipe), naming the file, and a write leaves it as it is.
TEST_F(RegistryTest, AFolderOrPipeInPlaceOfTheStoreCannotBeRead) {
  ForceDirectories(Home.Path() + "/config/vantrel");
  // The folder goes first and is removed at the end of its round, so that the pipe can take the
  // same path.
  for (const bool Pipe : {false, true}) {
    SCOPED_TRACE(Pipe ? "pipe" : "folder");
    std::optional<vantrel::test::TNamedPipe> Fifo;
    if (Pipe)
      Fifo.emplace(Store());
    else
      ASSERT_TRUE(CreateDir(Store()));
    TRegistry Reg;
    try {
      Reg.OpenKey(AppKey, false);
      ADD_FAILURE() << "no exception";
    } catch (const ERegistryException& E) {
      EXPECT_EQ(E.Message(),
                "Cannot open file \"" + Store() + "\". " + (Pipe ? "Not a regular file" : "Is a directory"));
    }
    // A creating open returns false for the same obstacle that makes the plain open raise.
    EXPECT_FALSE(Reg.OpenKey(AppKey, true));
    EXPECT_EQ(Pipe ? FileExists(Store()) : DirectoryExists(Store()), true);
    if (Fifo) {
      EXPECT_FALSE(Fifo->HeldAReader()) << "the read waited on the pipe";
    }
    if (!Pipe) {
      ASSERT_TRUE(RemoveDir(Store()));
    }
  }
}

TEST_F(RegistryTest, HandEditedStoreIsRead) {
  ForceDirectories(Home.Path() + "/config/vantrel");
  // Each value carries its type as a prefix, sz or dword. The broken line is skipped without
  // spoiling its neighbours, and the unknown prefix keeps its value listed as rdUnknown, though it
  // cannot be read.
  WriteFileBytes(Store(),
                   "; comment\n[HKEY_CURRENT_USER\\Software\\Quillmoor\\Vantrel]\n"
                   "OutputPath=sz:/x\nrecentprofileind=dword:4\nbroken line\nweird=qq:zz\n");
  TRegistry Reg;
  ASSERT_TRUE(Reg.OpenKey(AppKey, false));
  EXPECT_EQ(Reg.ReadString("OutputPath"), "/x");
  EXPECT_EQ(Reg.ReadInteger("recentprofileind"), 4);
  EXPECT_EQ(Reg.GetDataType("weird"), rdUnknown);
  EXPECT_THROW(Reg.ReadString("weird"), ERegistryException);
}

/*
 * Exercises the shell folder objects on real files in the fixture's scratch tree. Paths are parsed
 * into item id lists, lists are bound to folders, and the folders are then enumerated, compared,
 * renamed and asked for attributes and details. Bind turns an absolute list into a folder, and
 * Child finds the list of one name inside it. A list from Child is relative, so it goes back to
 * the folder it came from, while absolute lists go to Desktop.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <set>

#include "platform/rtl/FileUtils.h"
#include "platform/win/ShellFolder.h"
#include "tests/platform/win/ShellNamespaceFixture.h"

using vantrel::test::ShellNamespaceTest;
using vantrel::test::WriteFileBytes;
using vantrel::win::ComPtr;
using vantrel::win::ItemIdList;
using vantrel::win::ShellItemKind;

namespace {

// The names an enumeration yields, sorted.
std::vector<std::string> Enumerate(IShellFolder* F, DWORD Flags, HRESULT* Result = nullptr) {
  ComPtr<IEnumIDList> E;
  const HRESULT R = F->EnumObjects(nullptr, Flags, E.Put());
  if (Result) *Result = R;
  std::vector<std::string> Names;
  // A failed enumeration gives an empty vector, just as an empty folder does, unless the caller
  // passes Result to tell the two apart.
  if (FAILED(R)) return Names;
  LPITEMIDLIST Item = nullptr;
  ULONG Got = 0;
  while (E->Next(1, &Item, &Got) == S_OK && Got == 1) {
    std::vector<vantrel::win::ShellItemRecord> Rec;
    vantrel::win::DecodeItemIdList(Item, Rec);
    // The name is copied out before ILFree releases the item. at() throws if decoding gave no
    // record, where an index would read past the end.
    Names.push_back(Rec.at(0).Name);
    ILFree(Item);
  }
  // Expected lists are written in byte order, so ".hidden" stands before "a.avi" and "Computer"
  // before "Home". The order of delivery is not checked.
  std::sort(Names.begin(), Names.end());
  return Names;
}

// The child list of Name in folder F, found by enumerating it with hidden items.
ItemIdList Child(IShellFolder* F, const std::string& Name) {
  ComPtr<IEnumIDList> E;
  if (FAILED(F->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN, E.Put())))
    return ItemIdList();
  LPITEMIDLIST Item = nullptr;
  ULONG Got = 0;
  while (E->Next(1, &Item, &Got) == S_OK) {
    // L takes over the item, so one that does not match is freed at the end of its pass and needs
    // no ILFree here.
    ItemIdList L(Item);
    std::vector<vantrel::win::ShellItemRecord> Rec;
    vantrel::win::DecodeItemIdList(L.Get(), Rec);
    if (Rec.at(0).Name == Name) return L;
  }
  // A name that is not found and a failed enumeration both end in an empty list, which is why the
  // table tests assert that Get() is not null before they use it.
  return ItemIdList();
}

// Records a failure with EXPECT_EQ, since ASSERT_EQ cannot be used in a function that returns a
// value. F is returned either way, so a caller can test it before use.
ComPtr<IShellFolder2> Bind(IShellFolder* Desktop, LPCITEMIDLIST Absolute) {
  ComPtr<IShellFolder2> F;
  EXPECT_EQ(Desktop->BindToObject(Absolute, nullptr, IID_IShellFolder2, F.PutVoid()), S_OK);
  return F;
}

// CompareIDs puts its order in the low 16 bits of the HRESULT as a signed number. The cast brings
// the sign back: 0xFFFF becomes -1, where the plain mask would give 65535 and turn "less" into
// "greater".
int16_t CompareResult(HRESULT R) { return static_cast<int16_t>(R & 0xFFFF); }

// Builds the time in the local zone, so that the text expected in the Modified column holds
// wherever the test runs. tm counts years from 1900 and months from 0, so May 2011 is stored as
// 111 and 4. The -1 leaves it to mktime to find out whether daylight saving time applies.
time_t LocalTime(int Y, int Mo, int D, int H, int Mi) {
  tm T{};
  T.tm_year = Y - 1900, T.tm_mon = Mo - 1, T.tm_mday = D, T.tm_hour = H, T.tm_min = Mi, T.tm_isdst = -1;
  return mktime(&T);
}

// Sets both the access and the modification time. lutimes changes a link itself and does not
// follow it, which the dangling link "gone" needs because it has no target to change. A failed
// assertion leaves only this helper, not the test that called it.
void SetModified(const std::string& Path, time_t When) {
  timeval Tv[2] = {{When, 0}, {When, 0}};
  ASSERT_EQ(lutimes(Path.c_str(), Tv), 0);
}

}  // namespace

TEST_F(ShellNamespaceTest, PathUnderHomeParsesThroughHome) {
  ASSERT_TRUE(ForceDirectories(Home + "/Videos/2011"));
  // The trailing slash must not add an empty record: the list is Home, Videos, 2011 and nothing
  // more.
  ItemIdList L = Parse(Home + "/Videos/2011/");
  const auto R = Records(L.Get());
  ASSERT_EQ(R.size(), 3u);
  EXPECT_EQ(R[0].Kind, ShellItemKind::Home);
  EXPECT_EQ(R[1].Name, "Videos");
  EXPECT_EQ(R[2].Name, "2011");
  EXPECT_EQ(R[2].Kind, ShellItemKind::Folder);
  char Path[MAX_PATH];
  ASSERT_TRUE(SHGetPathFromIDList(L.Get(), Path));
  EXPECT_EQ(std::string(Path), Home + "/Videos/2011");
  // The ancestors, by trimming one record at a time: Videos, Home, Desktop.
  const std::vector<std::string> Expected = {Home + "/Videos", Home, vantrel::win::kDesktopParsingName};
  // Depth is the number of leading records kept. 2 keeps Home and Videos, 1 keeps Home, and 0
  // gives an empty list, which stands for the Desktop itself. The last --Depth wraps below zero,
  // but i is 3 by then and the loop ends before Depth is used again.
  for (size_t Depth = 2, i = 0; i < Expected.size(); --Depth, ++i) {
    ItemIdList A(vantrel::win::EncodeItemIdList({R.begin(), R.begin() + static_cast<long>(Depth)}));
    EXPECT_EQ(NameOf(Desktop.Get(), A.Get(), SHGDN_FORPARSING), Expected[i]);
  }
  EXPECT_EQ(NameOf(Desktop.Get(), L.Get(), SHGDN_NORMAL), "2011");
}

TEST_F(ShellNamespaceTest, PathOutsideHomeParsesThroughComputerAndItsVolume) {
  ASSERT_TRUE(ForceDirectories(Outside + "/x"));
  WriteFileBytes(Outside + "/x/a.avi", "data");
  // The detour through ".." has to be resolved while parsing, because the path rebuilt from the
  // records below must not show it.
  ItemIdList L = Parse(Outside + "/x/../x/a.avi");
  const auto R = Records(L.Get());
  // Only a lower bound, as the number of components depends on where the scratch folder lies.
  ASSERT_GE(R.size(), 3u);
  EXPECT_EQ(R[0].Kind, ShellItemKind::Computer);
  EXPECT_EQ(R[1].Kind, ShellItemKind::Volume);
  EXPECT_EQ(NameOf(Desktop.Get(), vantrel::win::ItemIdList(vantrel::win::EncodeItemIdList({R[0], R[1]})).Get(),
                   SHGDN_NORMAL),
            "File System");
  std::string Rebuilt;
  // Records 0 and 1 are Computer and the volume. From index 2 on, each record holds one component
  // of the path, so joining them with slashes gives the whole path again.
  for (size_t i = 2; i < R.size(); ++i) Rebuilt += "/" + R[i].Name;
  EXPECT_EQ(Rebuilt, Outside + "/x/a.avi");
  EXPECT_EQ(R.back().Kind, ShellItemKind::File);
  char Path[MAX_PATH];
  ASSERT_TRUE(SHGetPathFromIDList(L.Get(), Path));
  EXPECT_EQ(std::string(Path), Outside + "/x/a.avi");
  // Computer and the Desktop have no path; a missing path does not parse.
  ItemIdList Computer(vantrel::win::EncodeItemIdList({R[0]}));
  EXPECT_FALSE(SHGetPathFromIDList(Computer.Get(), Path));
  ItemIdList Missing;
  EXPECT_TRUE(FAILED(Desktop->ParseDisplayName(nullptr, nullptr, (Outside + "/nope").c_str(), nullptr,
                                               Missing.Put(), nullptr)));
  EXPECT_EQ(Missing.Get(), nullptr);
  // The Desktop has no folder of its own for a relative name to start from. A bound file system
  // folder does accept one, as with "sub/inner" further down.
  EXPECT_TRUE(FAILED(Desktop->ParseDisplayName(nullptr, nullptr, "relative/name", nullptr, Missing.Put(), nullptr)));
}

TEST_F(ShellNamespaceTest, OnePathReachedTwoWaysIsOneItem) {
  ASSERT_TRUE(ForceDirectories(Home + "/Videos"));
  ItemIdList ByHome = Parse(Home + "/Videos");
  auto R = Records(ByHome.Get());
  // The same folder through Computer / File System / its path's components.
  std::vector<vantrel::win::ShellItemRecord> Other;
  ItemIdList Outer = Parse(Outside);
  auto O = Records(Outer.Get());
  // Outside lies outside the home folder, so its list begins with Computer and the "/" volume,
  // which is the prefix needed here.
  Other = {O[0], O[1]};
  std::string Rest = Home.substr(1) + "/Videos";
  // Adds one Folder record for each component. With "tmp/h/Videos", Start takes the values 0, 4
  // and 6. No slash follows the last piece, so End becomes the size, 12, and Start becomes 13,
  // which ends the loop.
  for (size_t Start = 0; Start < Rest.size();) {
    size_t End = Rest.find('/', Start);
    if (End == std::string::npos) End = Rest.size();
    vantrel::win::ShellItemRecord C;
    C.Kind = ShellItemKind::Folder;
    C.Name = Rest.substr(Start, End - Start);
    Other.push_back(C);
    Start = End + 1;
  }
  ItemIdList ByComputer(vantrel::win::EncodeItemIdList(Other));
  // The lists differ in their records and in their length, yet they must compare as equal, because
  // they lead to the same path. The next check shows that zero is not the answer for just any
  // pair.
  EXPECT_EQ(CompareResult(Desktop->CompareIDs(0, ByHome.Get(), ByComputer.Get())), 0);
  EXPECT_NE(CompareResult(Desktop->CompareIDs(0, ByHome.Get(), Outer.Get())), 0);
}

TEST_F(ShellNamespaceTest, DesktopBindsAbsoluteListsAndNamesThemForParsing) {
  ASSERT_TRUE(ForceDirectories(Home + "/Videos/2011"));
  WriteFileBytes(Home + "/Videos/clip.mkv", "x");
  ItemIdList L = Parse(Home + "/Videos");
  ComPtr<IShellFolder2> Videos = Bind(Desktop.Get(), L.Get());
  ASSERT_TRUE(Videos);
  EXPECT_EQ(Enumerate(Videos.Get(), SHCONTF_FOLDERS | SHCONTF_NONFOLDERS),
            (std::vector<std::string>{"2011", "clip.mkv"}));
  EXPECT_EQ(NameOf(Desktop.Get(), L.Get(), SHGDN_FORPARSING), Home + "/Videos");
  EXPECT_EQ(NameOf(Desktop.Get(), L.Get(), SHGDN_INFOLDER), "Videos");
  // The Desktop holds Home and Computer; Computer holds the volumes.
  EXPECT_EQ(Enumerate(Desktop.Get(), SHCONTF_FOLDERS | SHCONTF_NONFOLDERS),
            (std::vector<std::string>{"Computer", "Home"}));
  ItemIdList Computer;
  // Computer has no file system path, so it is parsed from its own parsing name, and
  // SHGDN_FORPARSING must give that same name back.
  ASSERT_EQ(Desktop->ParseDisplayName(nullptr, nullptr, vantrel::win::kComputerParsingName, nullptr, Computer.Put(),
                                      nullptr),
            S_OK);
  EXPECT_EQ(NameOf(Desktop.Get(), Computer.Get(), SHGDN_NORMAL), "Computer");
  EXPECT_EQ(NameOf(Desktop.Get(), Computer.Get(), SHGDN_FORPARSING), vantrel::win::kComputerParsingName);
  ComPtr<IShellFolder2> Drives = Bind(Desktop.Get(), Computer.Get());
  EXPECT_EQ(Enumerate(Drives.Get(), SHCONTF_FOLDERS), (std::vector<std::string>{"/"}));
  SHELLDETAILS D;
  // A null item asks for the column's heading. Column 2 is "Total Size" in Computer, while a file
  // system folder has "Type" there.
  ASSERT_EQ(Drives->GetDetailsOf(nullptr, 2, &D), S_OK);
  EXPECT_EQ(Text(D.str), "Total Size");
  // A file is no folder to bind; the unasked interface is refused.
  ItemIdList File = Parse(Home + "/Videos/clip.mkv");
  ComPtr<IShellFolder> None;
  EXPECT_TRUE(FAILED(Desktop->BindToObject(File.Get(), nullptr, IID_IShellFolder, None.PutVoid())));
  // Starts as a pointer that is not null, so the check after the call proves that a refused
  // request clears it.
  void* Menu = reinterpret_cast<void*>(1);
  LPCITEMIDLIST One = File.Get();
  EXPECT_EQ(Desktop->GetUIObjectOf(nullptr, 1, &One, IID_IShellDetails, nullptr, &Menu), E_NOINTERFACE);
  EXPECT_EQ(Menu, nullptr);
}

TEST_F(ShellNamespaceTest, ScratchFolderItemsTable) {
  const std::string Dir = Outside + "/t";
  ASSERT_TRUE(ForceDirectories(Dir + "/sub/inner"));
  // The sizes show how the Size column rounds up to whole KB: 3000 bytes read "3 KB", 2048 read
  // exactly "2 KB", and the single byte in .hidden reads "1 KB".
  WriteFileBytes(Dir + "/a.avi", std::string(3000, 'a'));
  WriteFileBytes(Dir + "/.hidden", "h");
  WriteFileBytes(Dir + "/ro.txt", std::string(2048, 'r'));
  chmod((Dir + "/ro.txt").c_str(), 0444);
  ASSERT_EQ(symlink("a.avi", (Dir + "/lnk").c_str()), 0);
  // The times are set after the contents are written, as writing would move the modification time
  // to now.
  SetModified(Dir + "/a.avi", LocalTime(2011, 5, 6, 7, 8));
  SetModified(Dir + "/ro.txt", LocalTime(2012, 1, 2, 3, 4));

  ItemIdList L = Parse(Dir);
  ComPtr<IShellFolder2> F = Bind(Desktop.Get(), L.Get());
  ASSERT_TRUE(F);
  EXPECT_EQ(Enumerate(F.Get(), SHCONTF_FOLDERS | SHCONTF_NONFOLDERS),
            (std::vector<std::string>{"a.avi", "lnk", "ro.txt", "sub"}));
  EXPECT_EQ(Enumerate(F.Get(), SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN),
            (std::vector<std::string>{".hidden", "a.avi", "lnk", "ro.txt", "sub"}));
  EXPECT_EQ(Enumerate(F.Get(), SHCONTF_FOLDERS), (std::vector<std::string>{"sub"}));

  // All bits in Has must be set in the answer and all bits in Lacks clear; a bit in neither is not
  // checked. Size and Type are the texts of columns 1 and 2. The link shows the 3 KB of its
  // target, but its type comes from its own name, which has no extension.
  struct Case {
    const char* Name;
    ULONG Has;
    ULONG Lacks;
    const char* Size;
    const char* Type;
  } Cases[] = {
      {"sub", SFGAO_FOLDER | SFGAO_HASSUBFOLDER | SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR | SFGAO_DROPTARGET,
       SFGAO_LINK | SFGAO_READONLY | SFGAO_GHOSTED, "", "Folder"},
      {"a.avi", SFGAO_FILESYSTEM | SFGAO_CANCOPY | SFGAO_CANMOVE | SFGAO_CANLINK | SFGAO_CANRENAME | SFGAO_CANDELETE,
       SFGAO_FOLDER | SFGAO_LINK | SFGAO_READONLY | SFGAO_GHOSTED | SFGAO_FILESYSANCESTOR, "3 KB", "AVI File"},
      {".hidden", SFGAO_FILESYSTEM | SFGAO_GHOSTED, SFGAO_FOLDER | SFGAO_READONLY, "1 KB", "File"},
      {"lnk", SFGAO_FILESYSTEM | SFGAO_LINK, SFGAO_FOLDER | SFGAO_READONLY, "3 KB", "File"},
      {"ro.txt", SFGAO_FILESYSTEM | SFGAO_READONLY, SFGAO_FOLDER | SFGAO_LINK, "2 KB", "TXT File"},
  };
  // Holds every bit used in the table, so that a clear bit in the answer means "no" and not "not
  // asked".
  const ULONG Asked = SFGAO_FOLDER | SFGAO_HASSUBFOLDER | SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR |
                      SFGAO_DROPTARGET | SFGAO_LINK | SFGAO_READONLY | SFGAO_GHOSTED | SFGAO_CANCOPY |
                      SFGAO_CANMOVE | SFGAO_CANLINK | SFGAO_CANRENAME | SFGAO_CANDELETE;
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    ItemIdList Item = Child(F.Get(), C.Name);
    ASSERT_NE(Item.Get(), nullptr);
    LPCITEMIDLIST One = Item.Get();
    // GetAttributesOf reads the request from A and writes its answer there too, so A is filled
    // afresh for each item.
    ULONG A = Asked;
    ASSERT_EQ(F->GetAttributesOf(1, &One, &A), S_OK);
    EXPECT_EQ(A & C.Has, C.Has);
    EXPECT_EQ(A & C.Lacks, 0u);
    EXPECT_EQ(NameOf(F.Get(), Item.Get(), SHGDN_INFOLDER), C.Name);
    EXPECT_EQ(NameOf(F.Get(), Item.Get(), SHGDN_FORPARSING), Dir + "/" + C.Name);
    // One D can serve several calls because Text frees the string of each before the next call
    // overwrites it.
    SHELLDETAILS D;
    ASSERT_EQ(F->GetDetailsOf(Item.Get(), 1, &D), S_OK);
    EXPECT_EQ(Text(D.str), C.Size);
    ASSERT_EQ(F->GetDetailsOf(Item.Get(), 2, &D), S_OK);
    EXPECT_EQ(Text(D.str), C.Type);
    // Column 4 is the creation time, which the test cannot set, so only the colon of a time of day
    // is looked for.
    ASSERT_EQ(F->GetDetailsOf(Item.Get(), 4, &D), S_OK);
    EXPECT_NE(Text(D.str).find(':'), std::string::npos);  // a time of day
  }
  ItemIdList A = Child(F.Get(), "a.avi"), Ro = Child(F.Get(), "ro.txt"), Sub = Child(F.Get(), "sub"),
             Hidden = Child(F.Get(), ".hidden");
  SHELLDETAILS D;
  ASSERT_EQ(F->GetDetailsOf(A.Get(), 3, &D), S_OK);
  EXPECT_EQ(Text(D.str), "2011-05-06 07:08");
  ASSERT_EQ(F->GetDetailsOf(Ro.Get(), 5, &D), S_OK);
  EXPECT_NE(Text(D.str).find('R'), std::string::npos);
  ASSERT_EQ(F->GetDetailsOf(Hidden.Get(), 5, &D), S_OK);
  EXPECT_NE(Text(D.str).find('H'), std::string::npos);
  // The columns run from 0 to 5, so 6 is the first one to be refused.
  EXPECT_EQ(F->GetDetailsOf(A.Get(), 6, &D), E_FAIL);
  // Column headings and their default states.
  const char* Heads[] = {"Name", "Size", "Type", "Modified", "Created", "Attributes"};
  for (UINT c = 0; c < 6; ++c) {
    ASSERT_EQ(F->GetDetailsOf(nullptr, c, &D), S_OK);
    EXPECT_EQ(Text(D.str), Heads[c]);
    DWORD State = 0;
    ASSERT_EQ(F->GetDefaultColumnState(c, &State), S_OK);
    // Name, Size, Type and Modified, columns 0 to 3, are shown by default; Created and Attributes
    // are not.
    EXPECT_EQ((State & SHCOLSTATE_ONBYDEFAULT) != 0, c <= 3) << c;
  }

  // Order per column: folders first; then name without case, size, type, date.
  EXPECT_LT(CompareResult(F->CompareIDs(0, Sub.Get(), A.Get())), 0);
  // Above, "sub" comes first although its name sorts after "a.avi". Here both items are files, so
  // the column in the first argument decides, and swapping the items must flip the sign.
  EXPECT_LT(CompareResult(F->CompareIDs(0, A.Get(), Ro.Get())), 0);
  EXPECT_GT(CompareResult(F->CompareIDs(0, Ro.Get(), A.Get())), 0);
  EXPECT_GT(CompareResult(F->CompareIDs(1, A.Get(), Ro.Get())), 0);  // 3000 > 2048 bytes
  EXPECT_LT(CompareResult(F->CompareIDs(2, A.Get(), Ro.Get())), 0);  // "AVI File" < "TXT File"
  EXPECT_LT(CompareResult(F->CompareIDs(3, A.Get(), Ro.Get())), 0);  // 2011 before 2012
  EXPECT_GT(CompareResult(F->CompareIDs(3, Ro.Get(), A.Get())), 0);
  EXPECT_EQ(CompareResult(F->CompareIDs(0, A.Get(), A.Get())), 0);
}

TEST_F(ShellNamespaceTest, LinksAreListedByWhatTheyLeadToAndOnePathIsOneItem) {
  const std::string Dir = Outside + "/k";
  ASSERT_TRUE(ForceDirectories(Dir + "/sub/inner"));
  WriteFileBytes(Dir + "/a.avi", std::string(3000, 'a'));
  ASSERT_EQ(symlink("sub", (Dir + "/dirlnk").c_str()), 0);
  ASSERT_EQ(symlink("missing.avi", (Dir + "/gone").c_str()), 0);
  SetModified(Dir + "/gone", LocalTime(2013, 3, 4, 5, 6));
  // The list from Parse is freed at the end of this statement, so the bound folder must not depend
  // on it afterwards.
  ComPtr<IShellFolder2> F = Bind(Desktop.Get(), Parse(Dir).Get());
  ASSERT_TRUE(F);
  // "dirlnk" is listed among the folders because its target is one, and "gone" among the files
  // because its target does not exist.
  EXPECT_EQ(Enumerate(F.Get(), SHCONTF_FOLDERS), (std::vector<std::string>{"dirlnk", "sub"}));
  EXPECT_EQ(Enumerate(F.Get(), SHCONTF_NONFOLDERS), (std::vector<std::string>{"a.avi", "gone"}));

  // A link to a folder is a folder; a dangling link stands for itself, with its own times.
  struct Case {
    const char* Name;
    ULONG Has;
    ULONG Lacks;
    const char* Modified;  // empty: not checked
  } Cases[] = {
      {"dirlnk", SFGAO_FOLDER | SFGAO_LINK | SFGAO_FILESYSTEM, SFGAO_READONLY, ""},
      {"gone", SFGAO_LINK | SFGAO_FILESYSTEM, SFGAO_FOLDER, "2013-03-04 05:06"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    ItemIdList Item = Child(F.Get(), C.Name);
    ASSERT_NE(Item.Get(), nullptr);
    LPCITEMIDLIST One = Item.Get();
    ULONG A = SFGAO_FOLDER | SFGAO_LINK | SFGAO_FILESYSTEM | SFGAO_READONLY;
    ASSERT_EQ(F->GetAttributesOf(1, &One, &A), S_OK);
    EXPECT_EQ(A & C.Has, C.Has);
    EXPECT_EQ(A & C.Lacks, 0u);
    SHELLDETAILS D;
    ASSERT_EQ(F->GetDetailsOf(Item.Get(), 3, &D), S_OK);
    const std::string Modified = Text(D.str);  // read (and freed) whether checked or not
    if (*C.Modified) {
      EXPECT_EQ(Modified, C.Modified);
    }
    ASSERT_EQ(F->GetDetailsOf(Item.Get(), 4, &D), S_OK);
    EXPECT_NE(Text(D.str).find(':'), std::string::npos);  // a creation time of day
  }

  // An item read before and after its file changed is one item; so is a deeper path
  // reached twice; a folder and an item inside it are not.
  ItemIdList Before = Child(F.Get(), "a.avi");
  WriteFileBytes(Dir + "/a.avi", std::string(9000, 'b'));
  ItemIdList After = Child(F.Get(), "a.avi");
  ASSERT_NE(Before.Get(), nullptr);
  ASSERT_NE(After.Get(), nullptr);
  // Column 1 compares sizes, and the file had 3000 bytes when Before was read and 9000 when After
  // was. Zero is still expected, since one path is one item whatever the column.
  EXPECT_EQ(CompareResult(F->CompareIDs(1, Before.Get(), After.Get())), 0);
  ItemIdList Inner1, Inner2, Sub;
  ULONG Eaten = 0;
  ASSERT_EQ(F->ParseDisplayName(nullptr, nullptr, "sub/inner", &Eaten, Inner1.Put(), nullptr), S_OK);
  ASSERT_EQ(F->ParseDisplayName(nullptr, nullptr, "sub//inner", &Eaten, Inner2.Put(), nullptr), S_OK);
  ASSERT_EQ(F->ParseDisplayName(nullptr, nullptr, "sub", &Eaten, Sub.Put(), nullptr), S_OK);
  EXPECT_EQ(CompareResult(F->CompareIDs(0, Inner1.Get(), Inner2.Get())), 0);
  // A folder sorts before what lies inside it: Sub is the start of Inner1, which goes one level
  // deeper.
  EXPECT_LT(CompareResult(F->CompareIDs(0, Sub.Get(), Inner1.Get())), 0);
  EXPECT_GT(CompareResult(F->CompareIDs(0, Inner1.Get(), Sub.Get())), 0);
  EXPECT_NE(CompareResult(F->CompareIDs(0, Sub.Get(), Before.Get())), 0);
}

TEST_F(ShellNamespaceTest, SetNameOfRenamesInPlaceAndRefusesBadNames) {
  const std::string Dir = Outside + "/r";
  ASSERT_TRUE(ForceDirectories(Dir));
  WriteFileBytes(Dir + "/a.avi", "A");
  WriteFileBytes(Dir + "/c.avi", "C");
  ComPtr<IShellFolder2> F = Bind(Desktop.Get(), Parse(Dir).Get());
  ItemIdList A = Child(F.Get(), "a.avi");
  ItemIdList New;
  // After this call A names a file that is gone, so the rest of the test goes on with the list
  // returned in New.
  ASSERT_EQ(F->SetNameOf(nullptr, A.Get(), "b.avi", SHGDN_NORMAL, New.Put()), S_OK);
  EXPECT_EQ(Records(New.Get()).at(0).Name, "b.avi");
  EXPECT_FALSE(FileExists(Dir + "/a.avi"));
  EXPECT_EQ(vantrel::test::ReadFileBytes(Dir + "/b.avi"), "A");
  // A separator, an empty name, the two dot entries and a name already in use. The last matters
  // most, since a plain rename would silently replace c.avi; the contents of both files are
  // therefore read afterwards.
  for (const char* Bad : {"x/y", "", ".", "..", "c.avi"}) {
    SCOPED_TRACE(Bad);
    ItemIdList Out;
    EXPECT_TRUE(FAILED(F->SetNameOf(nullptr, New.Get(), Bad, SHGDN_NORMAL, Out.Put())));
    EXPECT_EQ(Out.Get(), nullptr);
  }
  EXPECT_EQ(vantrel::test::ReadFileBytes(Dir + "/b.avi"), "A");
  EXPECT_EQ(vantrel::test::ReadFileBytes(Dir + "/c.avi"), "C");
  EXPECT_EQ(Enumerate(F.Get(), SHCONTF_NONFOLDERS), (std::vector<std::string>{"b.avi", "c.avi"}));
}

// Runs Check in a child process that has dropped to "nobody"; skips when the tests do not
// run as root.
TEST_F(ShellNamespaceTest, PermissionsAsNobody) {
  // Root is not held back by permission bits, so the checks need a process that has given root up,
  // and only root can switch to another user.
  if (geteuid() != 0) GTEST_SKIP() << "needs root to drop to nobody";
  const passwd* Nobody = getpwnam("nobody");
  if (!Nobody) GTEST_SKIP() << "no user nobody";
  const std::string Dir = Outside + "/p";
  ASSERT_TRUE(ForceDirectories(Dir + "/locked"));
  ASSERT_TRUE(ForceDirectories(Dir + "/secret"));
  WriteFileBytes(Dir + "/locked/f.avi", "x");
  WriteFileBytes(Dir + "/secret/s.avi", "x");
  chmod(Dir.c_str(), 0755);
  // 0555 lets others list the folder and open its files, but not rename or remove them. 0000
  // closes the other folder entirely.
  chmod((Dir + "/locked").c_str(), 0555);
  chmod((Dir + "/secret").c_str(), 0000);
  const uid_t Uid = Nobody->pw_uid;
  const gid_t Gid = Nobody->pw_gid;
  const pid_t Pid = fork();
  ASSERT_GE(Pid, 0);
  // The child reports each failed step by its own exit code. It leaves through _exit, so the rest
  // of the test run and the fixture's clean-up happen only in the parent.
  if (Pid == 0) {
    // The group has to change first, because the process may no longer change it once it has given
    // up root.
    if (setgid(Gid) != 0 || setuid(Uid) != 0) _exit(10);
    if (access(Dir.c_str(), R_OK | X_OK) != 0) _exit(11);  // the scratch tree is out of reach
    ItemIdList Item;
    if (vantrel::win::ParseShellPath(Dir + "/locked/f.avi", Item.Put()) != S_OK) _exit(2);
    LPCITEMIDLIST One = Item.Get();
    ULONG A = SFGAO_CANRENAME | SFGAO_CANDELETE | SFGAO_CANCOPY;
    // Renaming and deleting a file need write permission on the folder that holds it, so of the
    // three bits asked for only SFGAO_CANCOPY may remain.
    if (Desktop->GetAttributesOf(1, &One, &A) != S_OK || A != SFGAO_CANCOPY) _exit(3);
    ItemIdList Secret;
    if (vantrel::win::ParseShellPath(Dir + "/secret", Secret.Put()) != S_OK) _exit(4);
    ComPtr<IShellFolder> F;
    if (Desktop->BindToObject(Secret.Get(), nullptr, IID_IShellFolder, F.PutVoid()) != S_OK) _exit(5);
    ComPtr<IEnumIDList> E;
    // Parsing and binding succeed because they do not read the folder's contents. The refusal
    // comes here, and must be "access denied" and not an empty enumeration.
    if (F->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, E.Put()) !=
        HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED))
      _exit(6);
    _exit(0);
  }
  int Status = 0;
  waitpid(Pid, &Status, 0);
  // The modes are put back before the first assertion, which could leave the test early.
  chmod((Dir + "/secret").c_str(), 0755);
  chmod((Dir + "/locked").c_str(), 0755);
  // The exit code has a meaning only if the child ended by itself and not by a signal.
  ASSERT_TRUE(WIFEXITED(Status));
  if (WEXITSTATUS(Status) == 11) GTEST_SKIP() << "scratch folder not reachable by nobody";
  EXPECT_EQ(WEXITSTATUS(Status), 0);
}

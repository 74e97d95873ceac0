// A damaged skin folder: a load that fails says which file and, for skin.ini, which section
// and key; a descriptor the skin lists without a section is passed over by the lookups.
#include <gtest/gtest.h>

#include <string>

#include "platform/display/HeadlessSession.h"
#include "skin/core/data/SkinData.h"
#include "tests/skin/core/SkinData_TestKit.h"
#include "tests/support/NamedPipe.h"

using namespace vantrel::test;

namespace {

// The message of what LoadFromFile raises; empty when it raises nothing.
std::string LoadError(TspSkinData& S, const std::string& Ini) {
  try {
    S.LoadFromFile(Ini);
  } catch (const Exception& E) {
    return E.Message();
  }
  return "";
}

}  // namespace

TEST(SkinFolderDamage, AFailedLoadNamesTheFileAndWhereInIt) {
  vantrel::display::HeadlessSession Session;
  SkinFolder Dir;
  Dir.Picture("whole.bmp", 16, 8);
  const std::string Whole = ReadFileBytes(Dir.Path() + "whole.bmp");
  WriteFileBytes(Dir.Path() + "cut.bmp", Whole.substr(0, Whole.size() / 2));
  WriteFileBytes(Dir.Path() + "noise.bmp", std::string(300, 'x'));
  struct Case {
    const char* What;
    std::string Ini;
    std::string Message;
  } Cases[] = {
      {"frame picture cut short", MinimalSkinIni().replace(MinimalSkinIni().find("picture="), 8, "picture=cut.bmp"),
       Dir.Path() + "cut.bmp: Bitmap image is not valid"},
      {"listed picture of noise",
       "[VERSION]\nver=2\n[PICTURES]\npicture=\nactivepicturescount=2\n0=whole.bmp\n1=noise.bmp\n"
       "[FORMINFO]\nborderwidth=1\n[SKINOBJECTS]\ncount=0\n[SKINCONTROLS]\ncount=0\n",
       Dir.Path() + "noise.bmp: Bitmap image is not valid"},
      {"letters for a number in the frame",
       MinimalSkinIni().replace(MinimalSkinIni().find("borderwidth=3"), 13, "clientrect=1,2,three,4"),
       Dir.Ini() + ": [FORMINFO] clientrect: '' is not a valid integer value"},
      {"a number past the 32-bit range in a descriptor",
       "[VERSION]\nver=2\n[PICTURES]\npicture=\n[FORMINFO]\nborderwidth=1\n[SKINOBJECTS]\ncount=0\n"
       "[SKINCONTROLS]\ncount=1\n0=b:button\n[b]\nskinrect=0,0,4294967296,4\n",
       Dir.Ini() + ": [b] skinrect: '4294967296' is not a valid integer value"},
      {"an area without its rectangle", MinimalSkinIni("[SKINAREAS]\ncount=2\n0=grip:1,1,2,2\n1=caption:\n"),
       Dir.Ini() + ": [SKINAREAS] 1: '' is not a valid integer value"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    Dir.WriteIni(C.Ini);
    auto S = CreateOwned<TspSkinData>(nullptr);
    EXPECT_EQ(LoadError(*S, Dir.Ini()), C.Message);
    EXPECT_TRUE(S->Empty);
  }

  // A picture file without a byte would read as an empty bitmap, and every element drawn
  // from it would be invisible; a named pipe would be waited on for good. A picture of
  // another size than the skin's rectangles is no damage.
  WriteFileBytes(Dir.Path() + "empty.bmp", "");
  Dir.Picture("small.bmp", 2, 2);
  const std::string Listing = "[VERSION]\nver=2\n[PICTURES]\npicture=\nactivepicturescount=2\n0=whole.bmp\n1=%s\n"
                              "[FORMINFO]\nborderwidth=1\n[SKINOBJECTS]\ncount=0\n[SKINCONTROLS]\ncount=1\n"
                              "0=b:button\n[b]\npictureindex=1\nskinrect=0,0,40,30\n";
  const auto Listed = [&](const std::string& Name) {
    std::string Text = Listing;
    return Text.replace(Text.find("%s"), 2, Name);
  };
  vantrel::test::TNamedPipe Pipe(Dir.Path() + "pipe.bmp");
  const struct {
    const char* What;
    std::string Ini;
    std::string Message;  // "" for a load without error
  } Pictures[] = {
      {"listed picture of no byte", Listed("empty.bmp"), Dir.Path() + "empty.bmp: The picture file is empty"},
      {"frame picture of no byte", MinimalSkinIni().replace(MinimalSkinIni().find("picture="), 8, "picture=empty.bmp"),
       Dir.Path() + "empty.bmp: The picture file is empty"},
      {"listed picture that is a pipe", Listed("pipe.bmp"),
       "Cannot open file \"" + Dir.Path() + "pipe.bmp\". Not a regular file"},
      // A cursor that does not load leaves the default cursor: no damage.
      {"cursor file that is a pipe", MinimalSkinIni("[CURSORS]\ncursorscount=1\n0=pipe.bmp\n"), ""},
      {"listed picture smaller than the rectangles drawn from it", Listed("small.bmp"), ""},
  };
  for (const auto& C : Pictures) {
    SCOPED_TRACE(C.What);
    Dir.WriteIni(C.Ini);
    auto S = CreateOwned<TspSkinData>(nullptr);
    EXPECT_EQ(LoadError(*S, Dir.Ini()), C.Message);
    EXPECT_EQ(S->Empty, !C.Message.empty());
  }
  EXPECT_FALSE(Pipe.HeldAReader()) << "a load waited on the pipe";

  // A file error already names its file: it is left as it is.
  Dir.WriteIni(MinimalSkinIni().replace(MinimalSkinIni().find("picture="), 8, "picture=gone.bmp"));
  auto S = CreateOwned<TspSkinData>(nullptr);
  const std::string Missing = LoadError(*S, Dir.Ini());
  EXPECT_EQ(Missing.find(Dir.Path() + "gone.bmp"), Missing.rfind(Dir.Path() + "gone.bmp")) << Missing;
  EXPECT_NE(Missing.find("\"" + Dir.Path() + "gone.bmp\""), std::string::npos) << Missing;
}

TEST(SkinFolderDamage, ADescriptorListedWithoutASectionIsNotFound) {
  vantrel::display::HeadlessSession Session;
  SkinFolder Dir;
  // skin.ini cut after the lists: "edit" and "caption" lost their sections, "button" and
  // "close" kept theirs.
  Dir.WriteIni(
      "[VERSION]\nver=2\n[PICTURES]\npicture=\n[FORMINFO]\nborderwidth=1\n"
      "[SKINOBJECTS]\ncount=2\n0=close:stdbutton\n1=caption:caption\n"
      "[SKINCONTROLS]\ncount=2\n0=button:button\n1=edit:edit\n"
      "[close]\nskinrect=1,1,9,9\n[button]\nskinrect=0,0,20,10\n");
  auto S = CreateOwned<TspSkinData>(nullptr);
  S->LoadFromFile(Dir.Ini());
  ASSERT_FALSE(S->Empty);
  // The lists keep every entry, so a stored skin writes them back.
  ASSERT_EQ(S->CtrlList.Count(), 2);
  ASSERT_EQ(S->ObjectList.Count(), 2);
  EXPECT_EQ(S->GetControlIndex("button"), 0);
  EXPECT_EQ(S->GetControlIndex("edit"), -1);
  EXPECT_EQ(S->GetIndex("close"), 0);
  EXPECT_EQ(S->GetIndex("caption"), -1);
  // The lookup goes on past an entry it passes over.
  Dir.WriteIni(
      "[VERSION]\nver=2\n[PICTURES]\npicture=\n[FORMINFO]\nborderwidth=1\n[SKINOBJECTS]\ncount=0\n"
      "[SKINCONTROLS]\ncount=2\n0=gone:button\n1=edit:edit\n[edit]\nskinrect=0,0,20,10\n");
  S->LoadFromFile(Dir.Ini());
  EXPECT_EQ(S->GetControlIndex("gone"), -1);
  EXPECT_EQ(S->GetControlIndex("edit"), 1);
}

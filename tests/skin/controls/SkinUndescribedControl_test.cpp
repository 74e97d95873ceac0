// A control whose descriptor a skin lists but no longer describes (skin.ini cut short, its
// section gone) draws exactly as it does with no skin at all, never as an empty area.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "skin/controls/SkinBoxCtrls.h"
#include "skin/controls/SkinCtrls.h"
#include "tests/support/SkinFormFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPaths.h"
#include "tools/skingen/SkinGenSpec.h"

namespace sg = vantrel::skingen;
using vantrel::uitest::SkinFormFixture;

namespace {

struct UndescribedCase {
  const char* Section;
  // Makes the control on Parent, bound to Skin (null: no skin).
  std::function<TControl*(TWinControl* Parent, TspSkinData* Skin)> Make;
};

template <class T>
T* Placed(TWinControl* Parent, const TRect& R) {
  auto* C = Create<T>(Parent);
  C->SetParent(Parent);
  C->SetBoundsRect(R);
  return C;
}

const UndescribedCase UndescribedCases[] = {
    {"checkbox",
     [](TWinControl* P, TspSkinData* S) {
       auto* B = Placed<TspSkinCheckRadioBox>(P, Bounds(20, 20, 150, 25));
       B->SetCaption("Apply to all");
       B->SetChecked(true);
       if (S) B->SetSkinData(S);
       return B;
     }},
    {"edit",
     [](TWinControl* P, TspSkinData* S) {
       auto* E = Placed<TspSkinEdit>(P, Bounds(20, 20, 200, 22));
       E->SetText("/home/user/Videos");
       if (S) E->SetSkinData(S);
       return E;
     }},
    {"htrackbar",
     [](TWinControl* P, TspSkinData* S) {
       auto* T = Placed<TspSkinTrackBar>(P, Bounds(20, 20, 200, 24));
       T->SetValue(30);
       if (S) T->SetSkinData(S);
       return T;
     }},
    {"gauge",
     [](TWinControl* P, TspSkinData* S) {
       auto* G = Placed<TspSkinGauge>(P, Bounds(20, 20, 200, 20));
       G->SetValue(40);
       if (S) G->SetSkinData(S);
       return G;
     }},
};

class SkinUndescribedControlTest : public SkinFormFixture {
 protected:
  // The control's pixels as the screen shows them, the form showing it alone.
  std::vector<uint32_t> Pixels(const UndescribedCase& C, TspSkinData* Data) {
    TOwned<TForm> F = CreateOwned<TForm>(nullptr);
    F->SetBorderStyle(bsNone);
    F->SetBounds(10, 10, 300, 80);
    F->SetColor(clWhite);
    TControl* Control = C.Make(F.get(), Data);
    F->Show();
    Session.PumpUntilIdle();
    const auto Shot = ShotOf(Control);
    std::vector<uint32_t> Out;
    for (int Y = 0; Y < Control->Height(); ++Y)
      for (int X = 0; X < Control->Width(); ++X) Out.push_back(Shot.At(X, Y));
    return Out;
  }
};

}  // namespace

TEST_F(SkinUndescribedControlTest, DrawsAsWithoutASkin) {
  const std::string Source = vantrel::test::TestSkinDir(sg::TestSkinFolder);
  for (const UndescribedCase& C : UndescribedCases) {
    SCOPED_TRACE(C.Section);
    // The test skin with the control's section cut out; its entry in the list stays.
    vantrel::test::TTempDir Dir;
    std::filesystem::copy(Source, Dir.Path(), std::filesystem::copy_options::recursive);
    const std::string Ini = Dir.File(sg::SkinIniName);
    std::string Text = vantrel::test::ReadFileBytes(Ini);
    const size_t At = Text.find("\n[" + std::string(C.Section) + "]");
    ASSERT_NE(At, std::string::npos);
    ASSERT_NE(Text.find("=" + std::string(C.Section) + ":"), std::string::npos);
    const size_t End = Text.find("\n[", At + 1);
    Text.erase(At, End == std::string::npos ? std::string::npos : End - At);
    vantrel::test::WriteFileBytes(Ini, Text);
    TspSkinData* Cut = Create<TspSkinData>(Form.get());
    Cut->LoadFromFile(Ini);
    ASSERT_FALSE(Cut->Empty);

    const std::vector<uint32_t> Plain = Pixels(C, nullptr);
    EXPECT_NE(Pixels(C, Skin), Plain) << "the whole skin draws it otherwise";
    EXPECT_EQ(Pixels(C, Cut), Plain);
  }
}

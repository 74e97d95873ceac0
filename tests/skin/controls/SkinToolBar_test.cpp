// The tool bar's skin names for its buttons: in the designer a new bar skin renames every
// kind of speed button on it; a running program keeps the names it gave them.
#include <gtest/gtest.h>

#include <string>

#include "skin/controls/SkinCtrls.h"
#include "tests/support/SkinFormFixture.h"

using vantrel::uitest::SkinFormFixture;

namespace {

class SkinToolBarTest : public SkinFormFixture {
 protected:
  TspSkinToolBar* Bar = nullptr;
  TspSkinSpeedButton* Speed = nullptr;
  TspSkinMenuSpeedButton* Menu = nullptr;
  TspSkinMenuSpeedButton* TrackMenu = nullptr;

  void SetUp() override {
    SkinFormFixture::SetUp();
    Bar = Create<TspSkinToolBar>(Form.get());
    Bar->SetParent(Form.get());
    Bar->SetBounds(10, 10, 300, 40);
    Speed = AddButton<TspSkinSpeedButton>(10);
    Menu = AddButton<TspSkinMenuSpeedButton>(60);
    TrackMenu = AddButton<TspSkinMenuSpeedButton>(110);
    TrackMenu->SetTrackButtonMode(true);
  }
  template <class T>
  T* AddButton(int X) {
    auto* B = Create<T>(Form.get());
    B->SetParent(Bar);
    B->SetBounds(X, 5, 45, 30);
    B->SetSkinDataName("given");
    return B;
  }
};

TEST_F(SkinToolBarTest, InTheDesignerTheBarsSkinNamesEachKindOfButton) {
  // At run time the buttons keep the names they were given.
  Bar->SetSkinDataName("bigtoolpanel");
  EXPECT_EQ(Speed->SkinDataName(), "given");
  EXPECT_EQ(Menu->SkinDataName(), "given");
  EXPECT_EQ(TrackMenu->SkinDataName(), "given");

  Form->SetDesigning(true);
  struct Case {
    const char* Bar;
    const char* Speed;
    const char* Menu;
    const char* TrackMenu;
  };
  const Case Cases[] = {
      {"resizetoolpanel", "resizetoolbutton", "resizetoolbutton", "resizetoolbutton"},
      {"panel", "resizebutton", "resizebutton", "resizebutton"},
      {"bigtoolpanel", "bigtoolbutton", "bigtoolmenubutton", "bigtoolmenutrackbutton"},
      {"toolpanel", "toolbutton", "toolmenubutton", "toolmenutrackbutton"},
      {"darktoolpanel", "toolbutton", "toolmenubutton", "toolmenutrackbutton"},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Bar);
    Bar->SetSkinDataName(K.Bar);
    EXPECT_EQ(Bar->SkinDataName(), K.Bar);
    EXPECT_EQ(Speed->SkinDataName(), K.Speed);
    EXPECT_EQ(Menu->SkinDataName(), K.Menu);
    EXPECT_EQ(TrackMenu->SkinDataName(), K.TrackMenu);
  }
}

}  // namespace

// Passing a skin change on to the form's skinned controls (order, binding, which are told
// before the change) and the controls kept on skin areas in client mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "skin/controls/SkinCtrls.h"
#include "tests/skin/forms/FormFrame_TestKit.h"

namespace vantrel::frametest {
namespace {

// Logging controls are bound to one of two skin stores, the change is sent as window messages or
// by a direct call on the form skin, and the recorded steps are compared. The loggers write
// through this shared pointer without a null check, so it has to point at the running fixture's
// Log while a logging control can be told of a change. The last test uses the same controls to
// check placement on skin areas instead of the log.
std::vector<std::string>* ForwardingLog = nullptr;

// Skinned controls that log the skin-change steps they are told about.
class TLoggingSkinPanel : public TspSkinPanel {
  VANTREL_CLASS(TLoggingSkinPanel)
  explicit TLoggingSkinPanel(TComponent* AOwner) : TspSkinPanel(AOwner) {}
  // The entry is written before the base call, so anything that call sets off is logged after it.
  void BeforeChangeSkinData() override {
    ForwardingLog->push_back("before " + Name());
    TspSkinPanel::BeforeChangeSkinData();
  }
  void ChangeSkinData() override {
    ForwardingLog->push_back("change " + Name());
    TspSkinPanel::ChangeSkinData();
  }
};

class TLoggingSpeedButton : public TspSkinSpeedButton {
  VANTREL_CLASS(TLoggingSpeedButton)
  explicit TLoggingSpeedButton(TComponent* AOwner) : TspSkinSpeedButton(AOwner) {}
  void BeforeChangeSkinData() override {
    ForwardingLog->push_back("before " + Name());
    TspSkinSpeedButton::BeforeChangeSkinData();
  }
  void ChangeSkinData() override {
    ForwardingLog->push_back("change " + Name());
    TspSkinSpeedButton::ChangeSkinData();
  }
};

class FormSkinForwardingTest : public FrameFixture {
 protected:
  std::vector<std::string> Log;
  TOwned<TspSkinData> Other = CreateOwned<TspSkinData>(nullptr);

  void SetUp() override {
    FrameFixture::SetUp();
    ForwardingLog = &Log;
    UseTestSkin();
    Other->LoadFromFile(test::TestSkinDir(skingen::TestSkinAltFolder) + "/" + skingen::SkinIniName);
  }
  void TearDown() override {
    // The base teardown runs while the log pointer is still set, because a control told of a
    // change during it would write through the pointer.
    FrameFixture::TearDown();
    ForwardingLog = nullptr;
  }
  // The form owns the control even when Parent is another control. The name is set before the
  // store because the loggers read it for each entry.
  template <class T>
  T* AddControl(TWinControl* Parent, const char* Name, TspSkinData* Store) {
    auto* C = Create<T>(Form.get());
    C->SetName(Name);
    C->SetParent(Parent);
    C->SetSkinData(Store);
    return C;
  }
  // The store's address travels in WPARAM. Perform calls the window procedure directly, so Log can
  // be checked as soon as this returns.
  void Send(UINT Msg, TspSkinData* Store) {
    Form->Perform(Msg, reinterpret_cast<WPARAM>(Store), 1000);
  }
};

TEST_F(FormSkinForwardingTest, AChangeReachesTheControlsOfItsStoreParentsBeforeChildren) {
  auto* Panel = AddControl<TLoggingSkinPanel>(Form.get(), "Panel", Skin.get());
  AddControl<TLoggingSpeedButton>(Panel, "Button", Skin.get());
  AddControl<TLoggingSkinPanel>(Form.get(), "OtherPanel", Other.get());
  Log.clear();
  Send(WM_SKIN_BEFORE_CHANGE, Skin.get());
  Send(WM_SKIN_CHANGED, Skin.get());
  // OtherPanel has no entry because it is bound to the other store. The first message finishes its
  // walk before the second starts, so both "before" entries come first.
  EXPECT_EQ(Log, (std::vector<std::string>{"before Panel", "before Button", "change Panel", "change Button"}));
}

// The panel bound to Skin gets no entry in either phase. The hand-added marker makes the object
// list differ from what the skin alone supplies.
TEST_F(FormSkinForwardingTest, AnotherStoresChangeRefreshesItsControlsAndLeavesTheFrameAlone) {
  AddControl<TLoggingSkinPanel>(Form.get(), "Mine", Skin.get());
  AddControl<TLoggingSkinPanel>(Form.get(), "Theirs", Other.get());
  AddUserObject("marker", Rect(0, 0, 10, 10));
  const auto Objects = FS->ObjectList;
  Log.clear();
  Send(WM_SKIN_BEFORE_CHANGE, Other.get());
  Send(WM_SKIN_CHANGED, Other.get());
  // Controls of every store forget their descriptors before it reloads.
  EXPECT_EQ(Log, (std::vector<std::string>{"before Theirs", "change Theirs"}));
  EXPECT_EQ(FS->ObjectList, Objects);  // the frame was not re-applied
}

TEST_F(FormSkinForwardingTest, TheBackgroundNoticeReachesEveryWindowedChildOfTheForm) {
  std::vector<HWND> Told;
  auto* A = AddControl<TLoggingSkinPanel>(Form.get(), "A", Skin.get());
  auto* B = AddControl<TLoggingSkinPanel>(A, "B", Skin.get());  // not a direct child
  auto* C = AddControl<TLoggingSkinPanel>(Form.get(), "C", Skin.get());
  ShowForm();
  for (TWinControl* W : {static_cast<TWinControl*>(A), static_cast<TWinControl*>(B), static_cast<TWinControl*>(C)}) {
    // The previous procedure is kept and called after recording, so each panel still handles its
    // messages.
    const TWndMethod Old = W->WindowProc;
    W->WindowProc = [&Told, W, Old](TMessage& M) {
      if (M.Msg == WM_SKIN_CHECK_PARENT_BACKGROUND) Told.push_back(W->Handle());
      Old(M);
    };
  }
  FS->CheckControlsBackground();
  // Handle values follow no useful order, so both lists are sorted. A panel told twice would still
  // fail the comparison.
  std::sort(Told.begin(), Told.end());
  std::vector<HWND> Expected{A->Handle(), C->Handle()};
  std::sort(Expected.begin(), Expected.end());
  EXPECT_EQ(Told, Expected);
}

TEST_F(FormSkinForwardingTest, ANilStoreReachesEverySkinnedControl) {
  AddControl<TLoggingSkinPanel>(Form.get(), "Mine", Skin.get());
  AddControl<TLoggingSkinPanel>(Form.get(), "Theirs", Other.get());
  Log.clear();
  FS->SendChangeToControls(nullptr, Form.get());
  // Sorting leaves the order of siblings open. There are no "before" entries because the direct
  // call covers only the change step.
  std::sort(Log.begin(), Log.end());
  EXPECT_EQ(Log, (std::vector<std::string>{"change Mine", "change Theirs"}));
}

TEST_F(FormSkinForwardingTest, LinkedControlsTakeTheirAreaAndMoveWithAStretchingFrame) {
  MapFrameAtPictureSize();
  const TspSkinData& D = *Skin;
  ASSERT_TRUE(FS->IsSkinResizable());
  // An area in the frame's top right piece, one the skin does not have, and one of no width.
  const TRect Area = Rect(D.RTPoint.X + 2, 2, D.RTPoint.X + 12, 12);
  // With the right-top point at X = 290, this area is (292, 2, 302, 12).
  Skin->AreaList.Add(CreateOwned<TspDataSkinArea>("volume", Area));
  // The lookup of "volume" below must return the first entry, not this one.
  Skin->AreaList.Add(CreateOwned<TspDataSkinArea>("volume", Rect(0, 0, 5, 5)));  // a second of that name
  Skin->AreaList.Add(CreateOwned<TspDataSkinArea>("flat", Rect(20, 5, 20, 15)));
  auto* Linked = AddControl<TLoggingSkinPanel>(Form.get(), "Linked", Skin.get());
  auto* Loose = AddControl<TLoggingSkinPanel>(Form.get(), "Loose", Skin.get());
  auto* Flat = AddControl<TLoggingSkinPanel>(Form.get(), "Flat", Skin.get());
  // A starting alignment other than alNone shows which links succeed: only a successful link
  // resets it, and a refused one leaves the control as it was.
  Linked->SetAlign(alBottom);
  Loose->SetAlign(alBottom);
  Flat->SetAlign(alBottom);
  FS->LinkControlToArea("volume", Linked);
  FS->LinkControlToArea("nowhere", Loose);
  FS->LinkControlToArea("flat", Flat);
  EXPECT_EQ(Linked->Align(), alNone);
  EXPECT_EQ(Loose->Align(), alBottom);
  EXPECT_EQ(Flat->Align(), alBottom);
  EXPECT_EQ(FS->AreaList.size(), 1u);
  EXPECT_EQ(FS->GetAreaRect("volume"), Area);
  EXPECT_EQ(FS->GetAreaRect("nowhere"), TRect{});
  FS->UpdateLinkedControls();
  EXPECT_EQ(Linked->BoundsRect(), Area);
  // Widened by 100: the right-hand piece and the control on it follow the right edge.
  FS->NewRTPoint.X += 100;
  FS->NewRBPoint.X += 100;
  FS->UpdateLinkedControls();
  // The left edge goes from 292 to 392.
  EXPECT_EQ(Linked->Left(), Area.Left + 100);
  FS->UnLinkControlFromArea(Linked);
  EXPECT_TRUE(FS->AreaList.empty());
  // A freed control leaves the list.
  FS->LinkControlToArea("volume", Linked);
  // The control is linked again at this point, so the list empties only if freeing removes the
  // entry. Linked is dangling afterwards.
  Linked->Free();
  EXPECT_TRUE(FS->AreaList.empty());
}

}  // namespace
}  // namespace vantrel::frametest

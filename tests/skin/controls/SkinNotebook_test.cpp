// The notebook: the live page list, selecting pages, page buttons, focus moving with the
// page and pages asking to be shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Edits.h"
#include "skin/controls/SkinCtrls.h"
#include "tests/support/SkinFormFixture.h"

using vantrel::uitest::SkinFormFixture;

namespace {

// Each test starts with a skinned 300 by 300 notebook on the fixture's form. The tests change it
// through the list that Pages() returns or through the page index, then read back captions, page
// objects and the number of page change events.
class SkinNotebookTest : public SkinFormFixture {
 protected:
  TspSkinNotebook* Book = nullptr;
  int Changes = 0;

  void SetUp() override {
    SkinFormFixture::SetUp();
    Book = Create<TspSkinNotebook>(Form.get());
    Book->SetParent(Form.get());
    Book->SetSkinData(Skin);
    Book->SetBounds(10, 10, 300, 300);
    // Attached as the last step of the setup, so nothing the steps above do is counted and each
    // test begins with Changes at 0.
    Book->OnPageChanged = [this](TObject*) { ++Changes; };
  }
  TspSkinPage* Page(int I) { return static_cast<TspSkinPage*>(Book->Pages()->Objects(I)); }
  std::vector<std::string> Captions() {
    std::vector<std::string> Out;
    for (int I = 0; I < Book->Pages()->Count(); ++I) Out.push_back(Book->Pages()->Get(I));
    return Out;
  }
};

TEST_F(SkinNotebookTest, ANewNotebookShowsItsDefaultPageAndAddedPagesShowAtOnce) {
  ASSERT_EQ(Captions(), (std::vector<std::string>{"Default"}));
  EXPECT_EQ(Book->PageIndex(), 0);
  EXPECT_TRUE(Page(0)->Visible());
  // Add returns the new page's index and also makes that page current, which accounts for the
  // single change counted below.
  EXPECT_EQ(Book->Pages()->Add("Video"), 1);
  EXPECT_EQ(Book->PageIndex(), 1);
  EXPECT_TRUE(Page(1)->Visible());
  EXPECT_FALSE(Page(0)->Visible());
  EXPECT_EQ(Page(1)->SkinData(), Skin);
  EXPECT_EQ(Changes, 1);
  // The current page again, or an index outside the pages: nothing happens.
  Book->SetPageIndex(1);
  Book->SetPageIndex(5);
  Book->SetPageIndex(-1);
  Book->SetActivePage("No such page");
  EXPECT_EQ(Book->PageIndex(), 1);
  EXPECT_EQ(Changes, 1);
  Book->SetActivePage("default");  // names are found without regard to case
  EXPECT_EQ(Book->PageIndex(), 0);
  EXPECT_EQ(Book->ActivePage(), "Default");
  // Reading a caption past the end throws, unlike SetPageIndex(5) above, which is ignored.
  EXPECT_THROW(Book->Pages()->Get(7), EStringListError);
}

TEST_F(SkinNotebookTest, MoveExchangesTwoPagesAndRenamingReachesThePage) {
  Book->Pages()->Add("Audio");
  Book->Pages()->Add("Video");
  // Taken before the move, so the later comparison proves that the page object travels with its
  // caption.
  TspSkinPage* Third = Page(2);
  // The two ends change places and "Audio" keeps index 1. Taking "Default" out and putting it back
  // at 2 would give Audio, Video, Default instead.
  Book->Pages()->Move(0, 2);
  EXPECT_EQ(Captions(), (std::vector<std::string>{"Video", "Audio", "Default"}));
  EXPECT_EQ(Page(0), Third);
  Book->Pages()->SetStrings(1, "Sound");
  EXPECT_EQ(Page(1)->Caption(), "Sound");
  Book->Pages()->Delete(0);
  EXPECT_EQ(Captions(), (std::vector<std::string>{"Sound", "Default"}));
  Book->Pages()->Clear();
  EXPECT_EQ(Book->Pages()->Count(), 0);
}

TEST_F(SkinNotebookTest, DeletingOrInsertingAtTheCurrentIndexShowsThePageNowThere) {
  Book->Pages()->Add("Audio");
  Book->SetPageIndex(0);
  // Adding "Audio" and going back to page 0 both changed the page, so the count starts again here.
  Changes = 0;
  Book->Pages()->Delete(0);  // the current page goes: "Audio" moves to 0 and shows
  EXPECT_EQ(Book->PageIndex(), 0);
  EXPECT_TRUE(Page(0)->Visible());
  EXPECT_EQ(Changes, 1);
  Book->Pages()->Insert(0, "Video");  // at the current index: the new page shows alone
  EXPECT_EQ(Book->ActivePage(), "Video");
  EXPECT_TRUE(Page(0)->Visible());
  EXPECT_FALSE(Page(1)->Visible());
  EXPECT_EQ(Changes, 2);
  // "Audio" at 1 goes first while "Video" at 0 is current; the second delete then takes the
  // current page with no other left to show.
  Book->Pages()->Delete(1);
  Book->Pages()->Delete(0);  // the last page: none is current
  EXPECT_EQ(Book->PageIndex(), -1);
  EXPECT_EQ(Book->ActivePage(), "");
  Book->Pages()->Add("Again");
  // Clearing a refilled list must end in the same state as deleting the last page by itself.
  Book->Pages()->Clear();
  EXPECT_EQ(Book->PageIndex(), -1);
}

TEST_F(SkinNotebookTest, PageButtonsStackAroundTheCurrentPageAndSelectTheirPage) {
  Book->Pages()->Add("Audio");
  Book->Pages()->Add("Video");
  Book->Pages()->Add("Size");
  Book->SetButtonsMode(true);
  ASSERT_EQ(Book->ButtonCount(), 4);
  Book->SetPageIndex(1);
  for (int I = 0; I < 4; ++I) {
    SCOPED_TRACE(I);
    // Buttons up to and including the current page dock at the top, the rest at the bottom. With
    // page 1 current, 0 and 1 are at the top, 2 and 3 at the bottom.
    EXPECT_EQ(Book->Buttons(I)->Align(), I <= 1 ? alTop : alBottom);
    EXPECT_EQ(Book->Buttons(I)->Caption(), Book->Pages()->Get(I));
  }
  ShowForm();
  TspPageButton* Last = Book->Buttons(3);
  const TPoint P = Last->ClientToScreen(Point(5, 5));
  Session.Press(P.X, P.Y);
  Session.Release(P.X, P.Y);
  Session.PumpUntilIdle();
  EXPECT_EQ(Book->PageIndex(), 3);
  // With the last page current no index lies beyond it, so button 3 has gone from the bottom to
  // the top.
  EXPECT_EQ(Book->Buttons(3)->Align(), alTop);
  Book->SetButtonsMode(false);
  EXPECT_EQ(Book->ButtonCount(), 0);
}

// Once the pages are gone, no button of theirs is left on the notebook to show or click.
TEST_F(SkinNotebookTest, NoPageButtonOutlivesItsPage) {
  Book->Pages()->Add("Audio");
  Book->SetButtonsMode(true);
  ASSERT_EQ(Book->ButtonCount(), 2);
  // Counts the buttons among the notebook's child controls instead of asking ButtonCount(), so a
  // button dropped from the count but still parented here would show up. Pages fail the cast and
  // add 0.
  const auto ButtonChildren = [this] {
    int N = 0;
    for (int I = 0; I < Book->ControlCount(); ++I) N += dynamic_cast<TspPageButton*>(Book->Controls(I)) ? 1 : 0;
    return N;
  };
  Book->Pages()->Clear();
  EXPECT_EQ(Book->ButtonCount(), 0);
  EXPECT_EQ(ButtonChildren(), 0);
  // Buttons mode is still on after Clear, so a page added to the empty list gets its button at
  // once.
  Book->Pages()->Add("Video");
  ASSERT_EQ(Book->ButtonCount(), 1);
  Book->Pages()->Delete(0);  // the last page
  EXPECT_EQ(Book->ButtonCount(), 0);
  EXPECT_EQ(ButtonChildren(), 0);
}

TEST_F(SkinNotebookTest, TheFocusFollowsThePageAndAShownPageBecomesCurrent) {
  Book->Pages()->Add("Second");
  auto* OnSecond = Create<TEdit>(Form.get());
  OnSecond->SetParent(Page(1));
  OnSecond->SetBounds(10, 10, 100, 22);
  OnSecond->SetTabStop(true);
  Book->SetPageIndex(0);
  auto* OnFirst = Create<TEdit>(Form.get());
  OnFirst->SetParent(Page(0));
  OnFirst->SetBounds(10, 10, 100, 22);
  ShowForm();
  // The focus has to be inside the page being left, so that the page change has a focus to move.
  // Nothing here calls SetFocus on the other edit.
  OnFirst->SetFocus();
  Session.PumpUntilIdle();
  Book->SetPageIndex(1);
  Session.PumpUntilIdle();
  EXPECT_TRUE(OnSecond->Focused());
  // The request comes from the page itself, not through SetPageIndex, and the notebook must follow
  // it.
  Page(0)->Show();
  EXPECT_EQ(Book->PageIndex(), 0);
}

}  // namespace

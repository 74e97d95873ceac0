// The default skin's caption buttons: minimize, maximize and close take every look from
// pictures of their own, each look showing the button's mark, and the frame pictures leave
// the caption's right end bare, so a form without some of these buttons shows none there.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/tools/SkinGen_TestKit.h"

using namespace vantrel::test;
namespace sg = vantrel::skingen;

namespace {

class DefaultCaptionButtons : public ::testing::Test {
 protected:
  LoadedSkin S{BinDir() + "/" + sg::DefaultSkinFolder};

  TspDataSkinStdButton* Button(const char* Name) {
    return dynamic_cast<TspDataSkinStdButton*>(S.Data->ObjectList[S.Data->GetIndex(Name)]);
  }
};

// The number of colours in rectangle R of B.
size_t ColoursIn(TBitmap* B, const TRect& R) {
  std::set<sg::Colour> Seen;
  for (int Y = R.Top; Y < R.Bottom; ++Y)
    for (int X = R.Left; X < R.Right; ++X) Seen.insert(PixelOf(B, X, Y));
  return Seen.size();
}

}  // namespace

TEST_F(DefaultCaptionButtons, EveryLookLiesInAPictureOfItsOwnAndShowsAMark) {
  struct {
    const char* Name;
    TStdCommand Command;
  } const Cases[] = {{"minbutton", cmMinimize}, {"maxbutton", cmMaximize}, {"closebutton", cmClose}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TspDataSkinStdButton* B = Button(C.Name);
    ASSERT_NE(B, nullptr);
    EXPECT_EQ(B->Command, C.Command);
    EXPECT_TRUE(B->SkinRectInAPicture);
    TBitmap* Picture = S.ListPicture(B->ActivePictureIndex);
    ASSERT_NE(Picture, nullptr);
    ASSERT_NE(Picture, S.Data->FPicture.get());
    std::vector<TRect> Looks{B->SkinRect, B->ActiveSkinRect, B->DownRect, B->InActiveSkinRect};
    if (C.Command != cmClose) Looks.push_back(B->DisableSkinRect);
    if (C.Command == cmMaximize) {
      for (const TRect& R : {B->RestoreRect, B->RestoreActiveRect, B->RestoreDownRect}) Looks.push_back(R);
    }
    for (const TRect& R : Looks) {
      ASSERT_FALSE(EmptyRect(R));
      EXPECT_EQ(RectWidth(R), RectWidth(B->SkinRect));
      EXPECT_EQ(RectHeight(R), RectHeight(B->SkinRect));
      ASSERT_LE(R.Right, Picture->Width());
      ASSERT_LE(R.Bottom, Picture->Height());
      // A mark on the button's ground: more than one colour.
      EXPECT_GT(ColoursIn(Picture, R), 1u) << R.Left << "," << R.Top;
    }
  }
}

TEST_F(DefaultCaptionButtons, TheFramePicturesLeaveTheButtonsPlaceBare) {
  const TRect Place = S.Data->ButtonsRect;
  ASSERT_FALSE(EmptyRect(Place));
  for (TBitmap* Frame : {S.Data->FPicture.get(), S.Data->FInActivePicture.get()}) {
    SCOPED_TRACE(Frame == S.Data->FPicture.get() ? "active" : "inactive");
    ASSERT_LE(Place.Right, Frame->Width());
    // Each row of the place in the caption's colour just left of it.
    int Marks = 0;
    for (int Y = Place.Top + 2; Y < Place.Bottom - 2; ++Y) {
      const sg::Colour Band = PixelOf(Frame, Place.Left - 1, Y);
      for (int X = Place.Left; X < Place.Right; ++X) Marks += PixelOf(Frame, X, Y) != Band;
    }
    EXPECT_EQ(Marks, 0);
  }
}

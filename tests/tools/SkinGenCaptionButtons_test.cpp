// The default skin's caption buttons: minimize, maximize, close and the system-menu button
// take every look from pictures of their own, each look showing the button's mark, and the
// frame pictures leave both ends of the caption bare, so a form without some of these
// buttons shows none there.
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
  } const Cases[] = {{"minbutton", cmMinimize},
                     {"maxbutton", cmMaximize},
                     {"closebutton", cmClose},
                     {"sysmenubutton", cmSysMenu}};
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
    if (C.Command == cmMinimize || C.Command == cmMaximize) Looks.push_back(B->DisableSkinRect);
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

// The places of the caption buttons, at the caption's right end and (the system-menu
// button's) at its left end: each row in the caption's colour beside the place.
TEST_F(DefaultCaptionButtons, TheFramePicturesLeaveTheButtonsPlacesBare) {
  struct {
    const char* Name;
    TRect Place;
    int BandX;  // a column of the caption beside the place
  } const Places[] = {{"right end", S.Data->ButtonsRect, S.Data->ButtonsRect.Left - 1},
                      {"system menu", S.Data->IconRect, S.Data->IconRect.Right + 1}};
  for (const auto& P : Places) {
    SCOPED_TRACE(P.Name);
    ASSERT_FALSE(EmptyRect(P.Place));
    for (TBitmap* Frame : {S.Data->FPicture.get(), S.Data->FInActivePicture.get()}) {
      SCOPED_TRACE(Frame == S.Data->FPicture.get() ? "active" : "inactive");
      ASSERT_LE(P.Place.Right, Frame->Width());
      int Marks = 0;
      for (int Y = P.Place.Top + 2; Y < P.Place.Bottom - 2; ++Y) {
        const sg::Colour Band = PixelOf(Frame, P.BandX, Y);
        for (int X = P.Place.Left; X < P.Place.Right; ++X) Marks += PixelOf(Frame, X, Y) != Band;
      }
      EXPECT_EQ(Marks, 0);
    }
  }
}

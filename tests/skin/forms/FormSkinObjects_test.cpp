// The frame's skin objects: construction from a descriptor, the mask test, the looks
// drawn in each state, morphing on the form's timer and the events they raise.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/skin/forms/FormFrame_TestKit.h"

using vantrel::frametest::FlatBitmap;
using vantrel::frametest::FrameFixture;

namespace {

// The tests fill the skin store and a shared descriptor by hand, make an object from them, then
// drive it with mouse calls or draw it onto a white bitmap. The looks are flat colours, so one
// pixel read back tells which look was chosen. A test sets the descriptor before it calls Make(),
// and state such as Active or the morph factor afterwards. Fading is followed by advancing the
// session's clock, on which the frame's morph timer runs.
constexpr TColor ObjNormalColour = 0x141414;    // (20, 20, 20)
constexpr TColor ObjActiveColour = 0x3C3C3C;    // (60, 60, 60)
// TColor keeps red in its lowest byte, so 0x0000C8 is red and 0x00C800 is green.
constexpr TColor ObjInactiveColour = 0x0000C8;  // red 200
constexpr TColor ObjInPictureColour = 0x00C800; // green 200
// White is none of the looks, so reading it back means that nothing was drawn at that spot.
constexpr TColor ObjTargetColour = 0xFFFFFF;

class SkinObjectTest : public FrameFixture {
 protected:
  // The fixture owns the descriptor and the objects are handed a bare pointer. Two objects made in
  // one test therefore share it.
  TOwned<TspDataUserObject> Data = CreateOwned<TspDataUserObject>("knob");

  void SetUp() override {
    FrameFixture::SetUp();
    // The frame picture holds the normal look; active picture 0 holds, side by side, the
    // active, inactive and "normal in the active picture" looks; picture 1 is a mask.
    Skin->FPicture = FlatBitmap(100, 40, ObjNormalColour);
    Skin->FRollUpPicture = FlatBitmap(100, 20, ObjNormalColour);
    // The three looks are 20 pixels wide: active at x 0 to 19, inactive at 20 to 39, normal at 40
    // to 59. The rectangles given to the descriptor pick a look by these columns.
    auto Looks = FlatBitmap(60, 10, ObjActiveColour);
    Looks->Canvas()->Brush()->SetColor(ObjInactiveColour);
    Looks->Canvas()->FillRect(Rect(20, 0, 40, 10));
    Looks->Canvas()->Brush()->SetColor(ObjInPictureColour);
    Looks->Canvas()->FillRect(Rect(40, 0, 60, 10));
    Skin->FActivePictures.Add(std::move(Looks));
    auto Mask = FlatBitmap(10, 10, clBlack);
    // This pixel is one step away from black, so a mask test that took dark pixels for black would
    // be caught.
    Mask->Canvas()->SetPixels(3, 3, 0x000001);
    Skin->FActivePictures.Add(std::move(Mask));
    // The store is filled by hand and not loaded from a file, so the flag has to be cleared here.
    // While it is set the objects draw nothing.
    Skin->Empty = false;
    // The field is assigned directly, which bypasses SetSkinData and its building of objects from
    // the skin's descriptors.
    FS->FSD = Skin.get();

    Data->SkinRect = Rect(10, 10, 30, 20);
    Data->ActiveSkinRect = Rect(0, 0, 20, 10);
    Data->InActiveSkinRect = NullRect();
    Data->ActivePictureIndex = 0;
    // An index of -1 selects no picture: objects have no mask and no glow unless a test sets one.
    Data->ActiveMaskPictureIndex = -1;
    Data->GlowLayerPictureIndex = -1;
    Data->CursorIndex = -1;
  }

  // Builds an object from the present values of Data and returns a borrowed pointer.
  TspActiveSkinObject* Make() {
    auto* O = new TspUserObject(FS, Data.get());  // the list owns it
    FS->ObjectList.push_back(O);
    return O;
  }

  // The base look of O drawn onto a white target; the colour at the object's centre.
  TColor DrawnColour(TspActiveSkinObject* O, Boolean UpDate) {
    auto Target = FlatBitmap(100, 40, ObjTargetColour);
    // The qualified name bypasses the virtual call. A user object's own Draw hands the painting to
    // the application's event, and the look under test would not appear.
    O->TspActiveSkinObject::Draw(Target->Canvas(), UpDate);
    // For the usual rectangle (10, 10, 30, 20) this is the pixel (20, 15), well away from the
    // edges.
    return Target->Canvas()->Pixels((O->ObjectRect.Left + O->ObjectRect.Right) / 2,
                                    (O->ObjectRect.Top + O->ObjectRect.Bottom) / 2);
  }
};

TEST_F(SkinObjectTest, TakesTheDescriptorsPlaceAndPictures) {
  TspActiveSkinObject* O = Make();
  EXPECT_EQ(O->IDName, "knob");
  EXPECT_EQ(O->ObjectRect, Rect(10, 10, 30, 20));
  EXPECT_EQ(O->Picture, Skin->FPicture.get());
  EXPECT_EQ(O->ActivePicture, Skin->FActivePictures.Items(0));
  EXPECT_TRUE(O->Enabled);
  EXPECT_TRUE(O->Visible);

  Data->RollUp = true;
  Data->ActivePictureIndex = 7;  // beyond the list
  TspActiveSkinObject* R = Make();
  EXPECT_EQ(R->Picture, Skin->FRollUpPicture.get());
  EXPECT_EQ(R->ActivePicture, nullptr);
  // Without an active picture the active rectangle is emptied too, although the descriptor still
  // says (0, 0, 20, 10).
  EXPECT_TRUE(IsNullRect(R->ActiveSkinRect));
}

TEST_F(SkinObjectTest, MaskTestAcceptsOnlyBlackPixelsInsideTheMask) {
  TspActiveSkinObject* Plain = Make();
  EXPECT_TRUE(Plain->PointInMask(500, 500));  // no mask: the whole rectangle counts

  Data->ActiveMaskPictureIndex = 1;
  TspActiveSkinObject* O = Make();
  struct Case {
    Integer X, Y;
    Boolean In;
  };
  // The mask is 10 x 10, so 9 is the last coordinate accepted on either axis, while -1 and 10 fall
  // outside. The point (3, 3) is inside but hits the pixel that is not quite black.
  for (const Case& C : {Case{0, 0, true}, Case{9, 9, true}, Case{3, 3, false}, Case{-1, 0, false},
                        Case{0, -1, false}, Case{10, 0, false}, Case{0, 10, false}, Case{10, 10, false}}) {
    SCOPED_TRACE(std::to_string(C.X) + "," + std::to_string(C.Y));
    EXPECT_EQ(O->PointInMask(C.X, C.Y), C.In);
  }
}

TEST_F(SkinObjectTest, MorphFactorStaysBetweenZeroAndOne) {
  TspActiveSkinObject* O = Make();
  O->SetMorphKf(1.5);
  // Values out of range are cut to the nearer bound, which is stored exactly, so a plain
  // comparison is enough.
  EXPECT_EQ(O->MorphKf(), 1.0);
  O->SetMorphKf(-0.1);
  EXPECT_EQ(O->MorphKf(), 0.0);
  O->SetMorphKf(0.4);
  EXPECT_DOUBLE_EQ(O->MorphKf(), 0.4);
}

TEST_F(SkinObjectTest, DrawsTheLookOfItsState) {
  FS->PreviewMode = true;  // the frame counts as active
  TspActiveSkinObject* O = Make();
  EXPECT_EQ(DrawnColour(O, false), ObjTargetColour) << "the frame picture already shows the normal look";
  // UpDate asks for the normal look to be drawn as well, for a target that does not hold the frame
  // picture yet.
  EXPECT_EQ(DrawnColour(O, true), ObjNormalColour);
  O->Active = true;
  EXPECT_EQ(DrawnColour(O, false), ObjActiveColour);

  Data->SkinRectInAPicture = true;
  Data->SkinRect = Rect(40, 0, 60, 10);
  TspActiveSkinObject* InPicture = Make();
  // ObjectRect starts as SkinRect, which here names a place in the active picture, so the object
  // is put back at its place on the frame.
  InPicture->ObjectRect = Rect(10, 10, 30, 20);
  EXPECT_EQ(DrawnColour(InPicture, false), ObjInPictureColour);
}

TEST_F(SkinObjectTest, AnInactiveFrameShowsTheInactiveLook) {
  Data->InActiveSkinRect = Rect(20, 0, 40, 10);
  TspActiveSkinObject* O = Make();
  O->Active = true;
  // PreviewMode stays off in this test, otherwise the frame would count as active and the inactive
  // look would not be chosen.
  ASSERT_FALSE(FS->GetFormActive());
  EXPECT_EQ(DrawnColour(O, false), ObjInactiveColour);
  // The inactive look is passed over for a disabled object; as Active is still set, the active
  // look is drawn.
  O->Enabled = false;
  EXPECT_EQ(DrawnColour(O, false), ObjActiveColour);
}

TEST_F(SkinObjectTest, DrawsNothingWithoutALoadedSkin) {
  FS->PreviewMode = true;
  TspActiveSkinObject* O = Make();
  // The pictures are still in the store, so the flag alone stops the drawing, even with UpDate
  // set.
  Skin->Empty = true;
  EXPECT_EQ(DrawnColour(O, true), ObjTargetColour);
}

TEST_F(SkinObjectTest, AMorphingObjectBlendsItsTwoLooks) {
  FS->PreviewMode = true;
  Data->Morphing = true;
  TspActiveSkinObject* O = Make();
  O->Active = true;
  O->SetMorphKf(0.5);
  // Each channel is (1 - 0.5) * 20 + 0.5 * 60.
  EXPECT_EQ(DrawnColour(O, false), 0x282828);
  Skin->SetEnableSkinEffects(false);
  EXPECT_EQ(DrawnColour(O, false), ObjActiveColour) << "without skin effects the look switches at once";
}

// A frame drawn by the full layered border shows an object's looks without fading
// between them: the half-way factor draws the active look, and entering starts no timer.
TEST_F(SkinObjectTest, UnderAFullLayeredBorderTheLookSwitchesAtOnce) {
  Data->Morphing = true;
  Skin->LayerFrame->PictureIndex = 0;
  Form->HandleNeeded();
  for (const bool Full : {false, true}) {
    SCOPED_TRACE(Full);
    Skin->LayerFrame->FullBorder = Full;
    // The border has to be layered in both rounds, so that FullBorder is the one difference
    // between them.
    ASSERT_TRUE(FS->UseLayeredBorder());
    TspActiveSkinObject* O = Make();
    O->Active = true;
    O->SetMorphKf(0.5);
    EXPECT_EQ(DrawnColour(O, false), Full ? ObjActiveColour : TColor{0x282828});
    // The object goes back to rest, so that entering it has a full fade ahead and would need the
    // timer.
    O->Active = false;
    O->SetMorphKf(0);
    O->MouseEnter();
    EXPECT_EQ(FS->MorphTimer->Enabled(), !Full);
    // The timer belongs to the frame and outlives the round; left running by the first, it would
    // fail the second, which expects it to be off.
    FS->MorphTimer->SetEnabled(false);
  }
}

TEST_F(SkinObjectTest, MorphsInFifthsOnTheFormsTimer) {
  FS->PreviewMode = true;
  Data->Morphing = true;
  TspActiveSkinObject* O = Make();
  Form->HandleNeeded();
  O->MouseEnter();
  EXPECT_TRUE(FS->MorphTimer->Enabled());
  // The timer's interval is 25 ms, so this is one tick and one step of 0.2.
  S.Session.Advance(25);
  EXPECT_NEAR(O->MorphKf(), 0.2, 1e-9);
  S.Session.Advance(25);
  EXPECT_NEAR(O->MorphKf(), 0.4, 1e-9);
  O->MouseLeave();  // turns back from where it is
  S.Session.Advance(25);
  EXPECT_NEAR(O->MorphKf(), 0.2, 1e-9);
  O->MouseEnter();
  // From 0.2 the factor needs four ticks to reach 1. The other six show that it stays there and
  // that the timer has stopped.
  S.Session.Advance(25 * 10);
  EXPECT_EQ(O->MorphKf(), 1.0);
  EXPECT_FALSE(FS->MorphTimer->Enabled()) << "the timer stops once no object moves";
}

TEST_F(SkinObjectTest, EnteringWithoutAnActiveLookStartsNoMorphButTellsTheApplication) {
  Data->Morphing = true;
  // With no active rectangle there is no second look to fade to, even though Morphing is set.
  Data->ActiveSkinRect = NullRect();
  std::vector<std::string> Log;
  FS->OnMouseEnterEvent = [&Log](const String& Name) { Log.push_back("enter " + Name); };
  TspActiveSkinObject* O = Make();
  O->MouseEnter();
  EXPECT_TRUE(O->Active);
  EXPECT_FALSE(FS->MorphTimer->Enabled());
  EXPECT_EQ(Log, std::vector<std::string>{"enter knob"});
}

TEST_F(SkinObjectTest, ReleaseAfterTheMouseLeftRaisesNoUpEvent) {
  std::vector<std::string> Log;
  FS->OnMouseUpEvent = [&Log](const String& Name, Integer, Integer, TRect, TMouseButton) {
    Log.push_back("up " + Name);
  };
  TspActiveSkinObject* O = Make();
  O->MouseEnter();
  O->MouseUp(15, 15, mbLeft);
  O->MouseLeave();
  // The same call as before, now with the mouse gone: the log must keep the single entry of the
  // first release.
  O->MouseUp(15, 15, mbLeft);
  EXPECT_EQ(Log, std::vector<std::string>{"up knob"});
}

TEST_F(SkinObjectTest, AUserObjectLeavesItsPaintingToTheApplication) {
  FS->PreviewMode = true;
  std::vector<std::string> Log;
  TRect Where;
  FS->OnPaintEvent = [&](const String& Name, TCanvas* C, TRect R) {
    Log.push_back("paint " + Name);
    Where = R;
    C->Brush()->SetColor(clBlue);
    C->FillRect(R);
  };
  TspActiveSkinObject* O = Make();
  auto Target = FlatBitmap(100, 40, ObjTargetColour);
  // This goes through the virtual Draw, so the handler's blue and not the skin's look ends up on
  // the target.
  O->Draw(Target->Canvas(), true);
  EXPECT_EQ(Log, std::vector<std::string>{"paint knob"});
  EXPECT_EQ(Where, Rect(10, 10, 30, 20));
  EXPECT_EQ(Target->Canvas()->Pixels(20, 15), clBlue);
}

}  // namespace

namespace {

TEST_F(SkinObjectTest, AGlowShowsBesideTheWindowWhileTheMouseIsOver) {
  // Picture 2 is the glow, picture 3 its mask; the glow starts 5 pixels left of and above
  // the object.
  Skin->FActivePictures.Add(FlatBitmap(30, 20, clYellow));
  Skin->FActivePictures.Add(FlatBitmap(30, 20, clWhite));
  // SetUp has already filled indexes 0 and 1, so the two pictures just added are 2 and 3.
  Data->GlowLayerPictureIndex = 2;
  Data->GlowLayerMaskPictureIndex = 3;
  Data->GlowLayerOffsetX = 5;
  Data->GlowLayerOffsetY = 5;
  Data->GlowLayerAlphaBlendValue = 200;
  TspActiveSkinObject* O = Make();
  O->MouseEnter();
  ASSERT_TRUE(FS->FLayerManager->IsVisible);
  // The form stands at (100, 80) and the object at (10, 10) in it, so the glow starts at (105,
  // 85). Its size is that of the glow picture, 30 x 20, not that of the object.
  EXPECT_EQ(FS->FLayerManager->LayerWindow->BoundsRect(), Rect(100 + 10 - 5, 80 + 10 - 5, 100 + 10 - 5 + 30, 80 + 10 - 5 + 20));
  O->MouseLeave();
  EXPECT_FALSE(FS->FLayerManager->IsVisible);

  // Once glows are switched off in the store, entering the same object again shows none.
  Skin->SetShowCaptionButtonGlowFrames(false);
  O->MouseEnter();
  EXPECT_FALSE(FS->FLayerManager->IsVisible);
}

}  // namespace

// Our own conversions of pictures to RGB read each picture by its colour tags as ffmpeg
// does: the frame decoder's bitmap, the player's snapshot and what the player shows on an
// overlay SDL converts itself (its dummy display), against ffmpeg's RGB of the same
// picture; and a conversion's hooks hand a picture they leave alone back unchanged.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "media/FFDecode.h"
#include "media/FFLoad.h"
#include "media/FFPlay.h"
#include "media/FFPlay_OverlayPaint.h"
#include "media/libsdl.h"
#include "media/vf_eq.h"
#include "media/vf_hue.h"
#include "tests/media/PlayerTestFixture.h"
#include "tests/media/TaskTestEngine.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/MadeOnce.h"
#include "tests/support/TestPaths.h"

using namespace vantrel::media;

namespace {

using TRgb = std::array<int, 3>;

// ffmpeg's RGB of a file's first picture, the picture's size with it.
struct TReference {
  std::string Rgb;
  int Width = 0, Height = 0;
  TRgb At(int X, int Y) const {
    const size_t I = (static_cast<size_t>(Y) * Width + X) * 3;
    return {static_cast<unsigned char>(Rgb[I]), static_cast<unsigned char>(Rgb[I + 1]),
            static_cast<unsigned char>(Rgb[I + 2])};
  }
  // Points in flat parts of the picture (every pixel 4 around the same within a level),
  // every 8 pixels: there no chroma sampling or resizing of either side matters.
  std::vector<std::pair<int, int>> FlatSpots() const {
    std::vector<std::pair<int, int>> Out;
    for (int Y = 8; Y + 8 < Height; Y += 8)
      for (int X = 8; X + 8 < Width; X += 8) {
        const TRgb C = At(X, Y);
        bool Flat = true;
        for (int DY = -4; DY <= 4 && Flat; ++DY)
          for (int DX = -4; DX <= 4 && Flat; ++DX) {
            const TRgb N = At(X + DX, Y + DY);
            for (int K = 0; K < 3; ++K) Flat = Flat && std::abs(N[K] - C[K]) <= 1;
          }
        if (Flat) Out.emplace_back(X, Y);
      }
    return Out;
  }
};

TReference FFmpegFirstPicture(const std::string& AFile, int AWidth, int AHeight) {
  TReference R;
  R.Width = AWidth;
  R.Height = AHeight;
  R.Rgb = vantrel::test::OutputOnce("ffmpeg -nostdin -v error -i '" + AFile +
                                    "' -frames:v 1 -pix_fmt rgb24 -f rawvideo -");
  return R;
}

// Every flat spot of the reference against APixel (false: not readable) within ALevels;
// one failure names the worst spot and how many were off.
void ExpectColoursOf(const TReference& ARef, const std::function<bool(int, int, TRgb&)>& APixel, int ALevels) {
  ASSERT_EQ(ARef.Rgb.size(), static_cast<size_t>(ARef.Width) * ARef.Height * 3) << "ffmpeg could not decode it";
  const auto Spots = ARef.FlatSpots();
  ASSERT_GT(Spots.size(), 100u);
  int Worst = -1, Off = 0;
  std::string Where;
  for (const auto& [X, Y] : Spots) {
    TRgb Ours{};
    ASSERT_TRUE(APixel(X, Y, Ours)) << X << "," << Y;
    const TRgb Theirs = ARef.At(X, Y);
    int D = 0;
    for (int K = 0; K < 3; ++K) D = std::max(D, std::abs(Ours[K] - Theirs[K]));
    if (D > ALevels) ++Off;
    if (D > Worst) {
      Worst = D;
      Where = std::to_string(X) + "," + std::to_string(Y) + ": ours (" + std::to_string(Ours[0]) + "," +
              std::to_string(Ours[1]) + "," + std::to_string(Ours[2]) + "), ffmpeg's (" + std::to_string(Theirs[0]) +
              "," + std::to_string(Theirs[1]) + "," + std::to_string(Theirs[2]) + ")";
    }
  }
  EXPECT_EQ(Off, 0) << Off << " of " << Spots.size() << " spots more than " << ALevels << " levels off; worst at "
                    << Where;
}

// Colour bars, 640x360: a fixture, or a clip ffmpeg makes once by AMake ({out} the file).
struct TColourClip {
  const char* Name;
  const char* Fixture;
  const char* Make;
  const char* Ext;
  std::string File() const {
    return *Fixture ? vantrel::test::FixturePath(Fixture) : vantrel::test::MadeOnce(Make, Ext);
  }
};

const TColourClip ColourClips[] = {
    {"Bt709", "colour-709.mp4", "", ""},
    {"Untagged", "colour-untagged.mp4", "", ""},
    {"Bt601FullRange", "colour-601-full.mp4", "", ""},
    {"Bt709FullRange10Bit", "colour-709-full10.mp4", "", ""},
    // Full range told by the stream's flag alone, in a picture format that is limited by itself.
    {"Vp9FullRangeFlag", "",
     "ffmpeg -nostdin -v error -y -f lavfi -i smptehdbars=size=640x360:rate=25:duration=0.2 "
     "-vf scale=out_range=full,format=yuv420p -color_range pc -c:v libvpx-vp9 -crf 10 -b:v 0 -deadline realtime "
     "-cpu-used 8 {out}",
     ".webm"},
};

std::string ClipName(const testing::TestParamInfo<TColourClip>& AInfo) { return AInfo.param.Name; }
void PrintTo(const TColourClip& AClip, std::ostream* AOut) { *AOut << AClip.Name; }

// --- the frame decoder's bitmap ---

class DecoderColourTest : public testing::TestWithParam<TColourClip> {};

// The player's screen, pixel by pixel, as ExpectColoursOf reads it.
std::function<bool(int, int, TRgb&)> ScreenOf(TCustomPlayer& APlayer) {
  return [&APlayer](int X, int Y, TRgb& C) {
    uint8_t R = 0, G = 0, B = 0;
    if (!detail::PlayerSurfacePixel(APlayer, X, Y, R, G, B)) return false;
    C = {R, G, B};
    return true;
  };
}

TEST_P(DecoderColourTest, TheBitmapHasFFmpegsColours) {
  const std::string File = GetParam().File();
  ASSERT_FALSE(File.empty());
  TOwned<TFFDecoder> Decoder = CreateOwned<TFFDecoder>(nullptr);
  ASSERT_TRUE(Decoder->LoadAVLib("")) << Decoder->LastErrMsg();
  ASSERT_TRUE(Decoder->LoadFile(File)) << Decoder->LastErrMsg();
  ASSERT_TRUE(Decoder->Decode(-1)) << Decoder->LastErrMsg();
  TOwned<TBitmap> Bmp = CreateOwned<TBitmap>();
  ASSERT_TRUE(Decoder->CopyToBitmap(Bmp.get())) << Decoder->LastErrMsg();
  ASSERT_EQ(Bmp->Width(), 640);
  ASSERT_EQ(Bmp->Height(), 360);
  ASSERT_EQ(Bmp->PixelFormat(), pf24bit);
  const TReference Ref = FFmpegFirstPicture(File, 640, 360);
  ExpectColoursOf(Ref, [&](int X, int Y, TRgb& C) {
    const auto* Row = static_cast<const uint8_t*>(Bmp->ScanLine(Y));
    C = {Row[3 * X + 2], Row[3 * X + 1], Row[3 * X]};
    return true;
  }, 2);
}

INSTANTIATE_TEST_SUITE_P(Clips, DecoderColourTest, testing::ValuesIn(ColourClips), ClipName);

// --- the player: the snapshot and the picture on a software overlay ---

class PlayerShowTest : public vantrel::test::PlayerHeadlessTest {
 protected:
  // Opens the clip paused and waits until its first picture is on the surface.
  void ShowFirstPicture(const std::string& AFile) {
    bool Hardware = true;
    detail::SetPlayerShowHook(*Player, [&](double, Int64) {
      const TVideoState* S = Player->VideoState();
      if (S && S->pictq_shown >= 0 && S->pictq[S->pictq_shown].bmp) Hardware = S->pictq[S->pictq_shown].bmp->hw_overlay;
    });
    ASSERT_TRUE(Player->Open(AFile, 0, true)) << Player->LastErrMsg();
    ASSERT_TRUE(PumpUntil([&] { return Has(psPause); }, 20));
    ASSERT_TRUE(PumpUntil([&] {
      Integer W = 0, H = 0;
      detail::PlayerSurfaceSize(*Player, W, H);
      uint8_t R = 0, G = 0, B = 0;
      // The top left is the bars' 40 % grey: the picture is on screen.
      return W == 640 && H == 360 && detail::PlayerSurfacePixel(*Player, 20, 20, R, G, B) && G > 60;
    }, 20));
    detail::SetPlayerShowHook(*Player, nullptr);
    EXPECT_FALSE(Hardware) << "the overlay looked at is a software one";
  }
};

class PlayerColourTest : public PlayerShowTest, public testing::WithParamInterface<TColourClip> {};

TEST_P(PlayerColourTest, TheSnapshotAndTheScreenHaveFFmpegsColours) {
  const std::string File = GetParam().File();
  ASSERT_FALSE(File.empty());
  ShowFirstPicture(File);
  if (HasFatalFailure()) return;
  const TReference Ref = FFmpegFirstPicture(File, 640, 360);
  {
    SCOPED_TRACE("on the screen");
    ExpectColoursOf(Ref, ScreenOf(*Player), 4);
  }
  {
    // The player's filters give it YUV 4:2:0 in a limited range: a full-range picture
    // comes to it through one more conversion than ffmpeg's.
    SCOPED_TRACE("the snapshot");
    TBitmap* Shot = Player->CurrentFrame();
    ASSERT_EQ(Shot->Width(), 640);
    ASSERT_EQ(Shot->Height(), 360);
    ASSERT_EQ(Shot->PixelFormat(), pf24bit);
    ExpectColoursOf(Ref, [&](int X, int Y, TRgb& C) {
      const auto* Row = static_cast<const uint8_t*>(Shot->ScanLine(Y));
      C = {Row[3 * X + 2], Row[3 * X + 1], Row[3 * X]};
      return true;
    }, 4);
  }
  Player->Stop(true);
}

// A hook that leaves the bitmap as it is (its update flag still set): the picture comes
// back onto the screen as it would without the hook.
TEST_P(PlayerColourTest, AHookThatChangesNothingLeavesTheColours) {
  const std::string File = GetParam().File();
  ASSERT_FALSE(File.empty());
  int Calls = 0;
  Player->SetVideoHook(true);
  Player->OnVideoHook = [&](TObject*, TBitmap*, Int64, bool&) { ++Calls; };
  ShowFirstPicture(File);
  if (HasFatalFailure()) return;
  EXPECT_GT(Calls, 0);
  ExpectColoursOf(FFmpegFirstPicture(File, 640, 360), ScreenOf(*Player), 4);
  Player->Stop(true);
}

INSTANTIATE_TEST_SUITE_P(Clips, PlayerColourTest, testing::ValuesIn(ColourClips), ClipName);

// The Edit dialog's corrected picture: the output player's filters at brightness +30,
// contrast +20 and saturation -50, with its hook on, show what a conversion with the same
// corrections writes, read as its tags say.
TEST_F(PlayerShowTest, TheCorrectedPictureShowsTheConvertedColours) {
  RegisterEqFilter();
  RegisterHueFilter();
  const std::string Source = vantrel::test::FixturePath("colour-709.mp4");
  const std::string Converted = Dir.File("corrected.mp4");
  {
    ASSERT_TRUE(FFLoader().Load(EncoderLibraries)) << FFLoader().LastErrMsg();
    TOwned<vantrel::test::TTestTask> T = CreateOwned<vantrel::test::TTestTask>(8);
    TInputOptions I;
    ASSERT_TRUE(T->OpenInput(Source, &I)) << T->LastErrMsg();
    TOutputOptions O;
    O.VideoCodec = "libx264";
    O.VideoBitrate = 20000000;
    O.DisableAudio = true;
    O.VideoFilters = "nativeeq=30:20,nativehue=0:-50";
    ASSERT_TRUE(T->OpenOutput(Converted, &O)) << T->LastErrMsg();
    T->StartConvert(false);
    ASSERT_TRUE(T->Finished()) << T->FatalMessage();
    T.reset();
    FFLoader().Unload(EncoderLibraries);
  }
  Player->SetVideoFilters("nativeeq=30:20:0:0, nativehue=0:-50:0:0");
  Player->SetVideoHook(true);
  Player->OnVideoHook = [](TObject*, TBitmap*, Int64, bool&) {};
  ShowFirstPicture(Source);
  if (HasFatalFailure()) return;
  TReference Ref;
  Ref.Width = 640;
  Ref.Height = 360;
  // A file this test made: asked anew.
  Ref.Rgb = vantrel::test::CommandOutput("ffmpeg -nostdin -v error -i '" + Converted +
                                         "' -frames:v 1 -pix_fmt rgb24 -f rawvideo -");
  ExpectColoursOf(Ref, ScreenOf(*Player), 4);
  Player->Stop(true);
}

// --- one converter for one file after another ---

// A full-range picture, then an untagged one, then a BT.709 one: each is read by its own
// tags, the untagged one by its pixel format's range and BT.601, whatever came before.
const TColourClip ColourSequence[] = {ColourClips[4], ColourClips[1], ColourClips[0]};

// The pixel at X,Y of a 24- or 32-bit bitmap.
TRgb BitmapPixel(TBitmap& ABitmap, int X, int Y) {
  const int Bytes = ABitmap.PixelFormat() == pf32bit ? 4 : 3;
  const auto* Row = static_cast<const uint8_t*>(ABitmap.ScanLine(Y));
  return {Row[Bytes * X + 2], Row[Bytes * X + 1], Row[Bytes * X]};
}

TEST(ColourSequenceTest, TheFrameDecodersBitmapOfEachFileHasFFmpegsColours) {
  TOwned<TFFDecoder> Decoder = CreateOwned<TFFDecoder>(nullptr);
  ASSERT_TRUE(Decoder->LoadAVLib("")) << Decoder->LastErrMsg();
  TOwned<TBitmap> Bmp = CreateOwned<TBitmap>();
  for (const TColourClip& Clip : ColourSequence) {
    SCOPED_TRACE(Clip.Name);
    const std::string File = Clip.File();
    ASSERT_FALSE(File.empty());
    ASSERT_TRUE(Decoder->LoadFile(File)) << Decoder->LastErrMsg();
    ASSERT_TRUE(Decoder->Decode(-1)) << Decoder->LastErrMsg();
    ASSERT_TRUE(Decoder->CopyToBitmap(Bmp.get())) << Decoder->LastErrMsg();
    ASSERT_EQ(Bmp->Width(), 640);
    ExpectColoursOf(FFmpegFirstPicture(File, 640, 360), [&](int X, int Y, TRgb& C) {
      C = BitmapPixel(*Bmp, X, Y);
      return true;
    }, 4);
  }
}

TEST_F(PlayerShowTest, TheSnapshotOfEachFileInOnePlayerHasFFmpegsColours) {
  for (const TColourClip& Clip : ColourSequence) {
    SCOPED_TRACE(Clip.Name);
    const std::string File = Clip.File();
    ASSERT_FALSE(File.empty());
    ShowFirstPicture(File);
    if (HasFatalFailure()) return;
    TBitmap* Shot = Player->CurrentFrame();
    ASSERT_EQ(Shot->Width(), 640);
    ASSERT_EQ(Shot->Height(), 360);
    ExpectColoursOf(FFmpegFirstPicture(File, 640, 360), [&](int X, int Y, TRgb& C) {
      C = BitmapPixel(*Shot, X, Y);
      return true;
    }, 4);
    Player->Stop(true);
  }
}

// The hook is given the picture in RGB and writes ffmpeg's RGB of it back, which is then
// shown: both ways the picture is taken by its own tags, whatever the file before had.
TEST_F(PlayerShowTest, AHookedPictureOfEachFileInOnePlayerIsReadAndWrittenBackInFFmpegsColours) {
  std::mutex Lock;
  const TReference* Wanted = nullptr;  // guarded by Lock, as the next two
  std::string Given;                   // the first RGB picture the hook was given
  Player->SetVideoHook(true);
  Player->OnVideoHook = [&](TObject*, TBitmap* ABitmap, Int64, bool& AUpdate) {
    std::lock_guard<std::mutex> G(Lock);
    if (!Wanted || ABitmap->Width() != Wanted->Width || ABitmap->Height() != Wanted->Height) return;
    const int Bytes = ABitmap->PixelFormat() == pf32bit ? 4 : 3;
    for (int Y = 0; Y < Wanted->Height; ++Y) {
      auto* Row = static_cast<uint8_t*>(ABitmap->ScanLine(Y));
      for (int X = 0; X < Wanted->Width; ++X) {
        if (Given.size() < Wanted->Rgb.size())
          Given += {static_cast<char>(Row[Bytes * X + 2]), static_cast<char>(Row[Bytes * X + 1]), static_cast<char>(Row[Bytes * X])};
        const TRgb C = Wanted->At(X, Y);
        Row[Bytes * X + 2] = static_cast<uint8_t>(C[0]);
        Row[Bytes * X + 1] = static_cast<uint8_t>(C[1]);
        Row[Bytes * X] = static_cast<uint8_t>(C[2]);
      }
    }
    AUpdate = true;
  };
  for (const TColourClip& Clip : ColourSequence) {
    SCOPED_TRACE(Clip.Name);
    const std::string File = Clip.File();
    ASSERT_FALSE(File.empty());
    const TReference Ref = FFmpegFirstPicture(File, 640, 360);
    {
      std::lock_guard<std::mutex> G(Lock);
      Wanted = &Ref;
      Given.clear();
    }
    ShowFirstPicture(File);
    if (HasFatalFailure()) return;
    {
      SCOPED_TRACE("given to the hook");
      std::lock_guard<std::mutex> G(Lock);
      TReference Got = Ref;
      Got.Rgb = Given;
      ASSERT_EQ(Got.Rgb.size(), Ref.Rgb.size());
      ExpectColoursOf(Ref, [&](int X, int Y, TRgb& C) {
        C = Got.At(X, Y);
        return true;
      }, 4);
    }
    {
      SCOPED_TRACE("written back and shown");
      ExpectColoursOf(Ref, ScreenOf(*Player), 4);
    }
    Player->Stop(true);
    std::lock_guard<std::mutex> G(Lock);
    Wanted = nullptr;
  }
}

// --- a conversion's hooks ---

class HookColourTest : public vantrel::test::TTaskTest {
 protected:
  // Converts the BT.709 bars to H.264 at a rate that keeps them nearly as they are; ASetUp
  // prepares the task.
  std::string Convert(const std::string& AName, const std::function<void()>& ASetUp) {
    T = CreateOwned<vantrel::test::TTestTask>(8);
    if (!OpenInput(Fixture("colour-709.mp4"))) {
      ADD_FAILURE() << T->LastErrMsg();
      return {};
    }
    if (ASetUp) ASetUp();
    TOutputOptions O;
    O.VideoCodec = "libx264";
    O.VideoBitrate = 20000000;
    O.DisableAudio = true;
    const std::string Out = Dir.File(AName);
    if (!T->OpenOutput(Out, &O)) {
      ADD_FAILURE() << T->LastErrMsg();
      return {};
    }
    T->StartConvert(false);
    EXPECT_FALSE(T->FatalException()) << T->FatalMessage();
    return T->Finished() ? Out : std::string();
  }
};

// Both hooks hand the bitmap back untouched with the update flag set: the output holds
// the colours of a conversion without hooks, and the preview bitmap shows them.
TEST_F(HookColourTest, PicturesThroughTheHooksKeepTheirColours) {
  const std::string Plain = Convert("plain.mp4", nullptr);
  ASSERT_FALSE(Plain.empty());
  const TReference Ref = FFmpegFirstPicture(Plain, 640, 360);
  for (bool Input : {true, false}) {
    SCOPED_TRACE(Input ? "input hook" : "output hook");
    TOwned<TBitmap> Preview = CreateOwned<TBitmap>();
    const std::string Out = Convert(Input ? "in.mp4" : "out.mp4", [&] {
      TVideoHookEvent Hook = [](TObject*, TBitmap*, Integer, Int64, bool& AUpdate, bool&) { AUpdate = true; };
      (Input ? T->OnInputVideoHook : T->OnOutputVideoHook) = Hook;
      T->OnPreviewBitmap = [&](TObject*, TBitmap* ABitmap, Integer AFrame, Int64) {
        if (AFrame == 1) Preview->Assign(ABitmap);
      };
      T->ChangePostHooks(TPostHooks{phBitmap});
    });
    ASSERT_FALSE(Out.empty());
    const TReference Hooked = FFmpegFirstPicture(Out, 640, 360);
    ASSERT_EQ(Hooked.Rgb.size(), Ref.Rgb.size());
    ExpectColoursOf(Ref, [&](int X, int Y, TRgb& C) { C = Hooked.At(X, Y); return true; }, 3);
    SCOPED_TRACE("the preview bitmap");
    ASSERT_EQ(Preview->Width(), 640);
    ExpectColoursOf(Ref, [&](int X, int Y, TRgb& C) {
      const int Bytes = Preview->PixelFormat() == pf32bit ? 4 : 3;
      const auto* Row = static_cast<const uint8_t*>(Preview->ScanLine(Y));
      C = {Row[Bytes * X + 2], Row[Bytes * X + 1], Row[Bytes * X]};
      return true;
    }, 3);
  }
}

// --- the painter of software overlays, on a screen of SDL's records ---

// The tags ffprobe gives a clip's video, as the decoder's pictures carry them.
TPictureColour ProbedColour(const std::string& AFile) {
  const std::string Tags = vantrel::test::OutputOnce(
      "ffprobe -v error -select_streams v:0 -show_entries stream=color_space,color_range -of csv=p=0 '" + AFile + "'");
  TPictureColour C;
  C.Space = Tags.find("bt709") != std::string::npos ? 1 : 2;  // AVCOL_SPC_BT709 or unspecified
  if (Tags.find("tv") != std::string::npos) C.Range = 1;  // AVCOL_RANGE_MPEG
  if (Tags.find("pc") != std::string::npos) C.Range = 2;  // AVCOL_RANGE_JPEG
  return C;
}

// The first picture of AFile as ffmpeg decodes it to 4:2:0, W x H, held in an SDL overlay
// (YV12: Y, then V, then U); Ready() once ffmpeg gave a picture of that size.
struct TFirstPictureOverlay {
  std::string Yuv;
  Uint8* Planes[3] = {};
  Uint16 Pitches[3] = {};
  SDL_Overlay Overlay{};
  TFirstPictureOverlay(const std::string& AFile, int W, int H)
      : Yuv(vantrel::test::OutputOnce("ffmpeg -nostdin -v error -i '" + AFile +
                                      "' -frames:v 1 -pix_fmt yuv420p -f rawvideo -")) {
    if (!Ready(W, H)) return;
    Uint8* Y = reinterpret_cast<Uint8*>(Yuv.data());
    Planes[0] = Y;
    Planes[1] = Y + W * H * 5 / 4;
    Planes[2] = Y + W * H;
    Pitches[0] = static_cast<Uint16>(W);
    Pitches[1] = Pitches[2] = static_cast<Uint16>(W / 2);
    Overlay.format = SDL_YV12_OVERLAY;
    Overlay.w = W;
    Overlay.h = H;
    Overlay.planes = 3;
    Overlay.pitches = Pitches;
    Overlay.pixels = Planes;
  }
  TFirstPictureOverlay(const TFirstPictureOverlay&) = delete;
  TFirstPictureOverlay& operator=(const TFirstPictureOverlay&) = delete;
  bool Ready(int W, int H) const { return Yuv.size() == size_t(W) * H * 3 / 2; }
};

// A 32-bit screen, 0xRRGGBB.
SDL_PixelFormat Rgb32Format() {
  SDL_PixelFormat Format{};
  Format.BitsPerPixel = 32;
  Format.BytesPerPixel = 4;
  Format.Rmask = 0xFF0000;
  Format.Gmask = 0xFF00;
  Format.Bmask = 0xFF;
  return Format;
}

// A screen of AFormat over APixels, W x H.
SDL_Surface ScreenOver(SDL_PixelFormat& AFormat, std::vector<uint32_t>& APixels, int W, int H) {
  SDL_Surface Screen{};
  Screen.format = &AFormat;
  Screen.w = W;
  Screen.h = H;
  Screen.pitch = static_cast<Uint16>(W * 4);
  Screen.pixels = APixels.data();
  return Screen;
}

class OverlayPainterTest : public testing::TestWithParam<TColourClip> {};

// The first picture of the clip painted at several sizes and places in a row by one
// painter, as the player paints while its window is resized: every time in the colours
// ffmpeg gives the picture at that size, and nothing written beside the picture.
TEST_P(OverlayPainterTest, EverySizePaintsFFmpegsColoursAndNothingElse) {
  const std::string File = GetParam().File();
  ASSERT_FALSE(File.empty());
  TOwned<TFFDecoder> Loaded = CreateOwned<TFFDecoder>(nullptr);
  ASSERT_TRUE(Loaded->LoadAVLib("")) << Loaded->LastErrMsg();
  const int W = 640, H = 360;
  TFirstPictureOverlay Picture(File, W, H);
  ASSERT_TRUE(Picture.Ready(W, H));
  SDL_Overlay& Overlay = Picture.Overlay;
  SDL_PixelFormat Format = Rgb32Format();
  const TPictureColour Colour = ProbedColour(File);

  struct TPlace {
    int ScreenW, ScreenH, X, Y, PW, PH;
  };
  // The picture's own size; odd widths; a place at the screen's last pixel; a size again.
  const TPlace Places[] = {{640, 360, 0, 0, 640, 360}, {324, 184, 1, 3, 319, 178}, {256, 144, 6, 4, 250, 140},
                           {324, 184, 1, 3, 319, 178}, {322, 180, 0, 2, 322, 178}};
  TOverlayPainter Painter;
  for (const TPlace& P : Places) {
    SCOPED_TRACE(std::to_string(P.PW) + "x" + std::to_string(P.PH) + " at " + std::to_string(P.X) + "," +
                 std::to_string(P.Y));
    constexpr uint32_t Unpainted = 0x5A5A5A5A;
    std::vector<uint32_t> Pixels(size_t(P.ScreenW) * P.ScreenH, Unpainted);
    SDL_Surface Screen = ScreenOver(Format, Pixels, P.ScreenW, P.ScreenH);
    SDL_Rect R{static_cast<Sint16>(P.X), static_cast<Sint16>(P.Y), static_cast<Uint16>(P.PW), static_cast<Uint16>(P.PH)};
    ASSERT_TRUE(Painter.Paint(Screen, Overlay, R, Colour));
    TReference Ref;
    Ref.Width = P.PW;
    Ref.Height = P.PH;
    Ref.Rgb = vantrel::test::OutputOnce("ffmpeg -nostdin -v error -i '" + File + "' -frames:v 1 -vf scale=" +
                                        std::to_string(P.PW) + ":" + std::to_string(P.PH) +
                                        ":flags=neighbor -pix_fmt rgb24 -f rawvideo -");
    ExpectColoursOf(Ref, [&](int X, int Y, TRgb& C) {
      const uint32_t V = Pixels[size_t(P.Y + Y) * P.ScreenW + P.X + X];
      C = {int(V >> 16 & 0xFF), int(V >> 8 & 0xFF), int(V & 0xFF)};
      return true;
    }, 4);
    int Beside = 0;
    for (int Y = 0; Y < P.ScreenH; ++Y)
      for (int X = 0; X < P.ScreenW; ++X)
        if ((X < P.X || X >= P.X + P.PW || Y < P.Y || Y >= P.Y + P.PH) && Pixels[size_t(Y) * P.ScreenW + X] != Unpainted)
          ++Beside;
    EXPECT_EQ(Beside, 0) << "pixels written beside the picture";
  }
  // A screen with a palette is left to SDL.
  SDL_Palette Palette{};
  Format.palette = &Palette;
  Format.BitsPerPixel = 8;
  std::vector<uint8_t> Bytes(64 * 64);
  SDL_Surface Screen{};
  Screen.format = &Format;
  Screen.w = Screen.h = 64;
  Screen.pitch = 64;
  Screen.pixels = Bytes.data();
  SDL_Rect R{0, 0, 64, 36};
  EXPECT_FALSE(Painter.Paint(Screen, Overlay, R, Colour));
  Painter.Reset();
}

INSTANTIATE_TEST_SUITE_P(Clips, OverlayPainterTest,
                         testing::Values(ColourClips[0], ColourClips[1], ColourClips[4]), ClipName);

// One painter paints the pictures of one file after another (the player keeps it for all
// its files): each in ffmpeg's colours.
TEST(OverlayPainterSequenceTest, EachFilesPictureIsPaintedInFFmpegsColours) {
  TOwned<TFFDecoder> Loaded = CreateOwned<TFFDecoder>(nullptr);
  ASSERT_TRUE(Loaded->LoadAVLib("")) << Loaded->LastErrMsg();
  const int W = 640, H = 360;
  SDL_PixelFormat Format = Rgb32Format();
  TOverlayPainter Painter;
  for (const TColourClip& Clip : ColourSequence) {
    SCOPED_TRACE(Clip.Name);
    const std::string File = Clip.File();
    ASSERT_FALSE(File.empty());
    TFirstPictureOverlay Picture(File, W, H);
    ASSERT_TRUE(Picture.Ready(W, H));
    std::vector<uint32_t> Pixels(size_t(W) * H);
    SDL_Surface Screen = ScreenOver(Format, Pixels, W, H);
    SDL_Rect R{0, 0, static_cast<Uint16>(W), static_cast<Uint16>(H)};
    ASSERT_TRUE(Painter.Paint(Screen, Picture.Overlay, R, ProbedColour(File)));
    ExpectColoursOf(FFmpegFirstPicture(File, W, H), [&](int X, int Y, TRgb& C) {
      const uint32_t V = Pixels[size_t(Y) * W + X];
      C = {int(V >> 16 & 0xFF), int(V >> 8 & 0xFF), int(V & 0xFF)};
      return true;
    }, 4);
  }
}

}  // namespace

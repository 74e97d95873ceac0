#include "tests/support/LayoutSources.h"

#include <utility>

#include "tests/support/MadeOnce.h"

namespace vantrel::test {

namespace {

const std::string LsFFmpeg = "ffmpeg -nostdin -loglevel error -y ";

// How a layout's pictures are made from numbered pictures at Rate a second for Seconds: the
// filter that leaves out or moves pictures, and how long the sound runs.
struct TLsPictures {
  std::string Rate;
  int Seconds;
  std::string Filter;  // empty: every picture at its time
  int SoundSeconds;
};

TLsPictures LsPicturesOf(TLayoutPictures APictures) {
  using P = TLayoutPictures;
  switch (APictures) {
    case P::Ordinary: return {"25", 4, "", 4};
    case P::SlidesEvery3: return {"1/3", 12, "", 12};
    case P::SlidesEvery12: return {"1/12", 24, "", 24};
    case P::Still1_5: return {"30", 5, "select='not(between(t\\,1.5\\,3))'", 5};
    case P::Still12: return {"30", 15, "select='not(between(t\\,1.5\\,13.5))'", 15};
    case P::Gap20: return {"25", 4, "setpts='if(gte(N\\,50)\\,PTS+20/TB\\,PTS)'", 24};
    case P::EndsBeforeSound: return {"25", 2, "", 12};
    // One picture: its encoder's stream ends with it, the sound runs on (a frame limit
    // would end the whole file there).
    case P::Cover: return {"25", 1, "select='eq(n\\,0)'", 8};
    case P::BFramesStill: return {"25", 6, "select='not(between(t\\,1.5\\,4.5))'", 6};
  }
  return {};
}

// Numbered pictures: picture n carries n in the bars, made at 100x60 and scaled without
// blending the bars' edges.
std::string LsNumbered(const TLsPictures& A) {
  return "-f lavfi -i \"color=c=black:size=100x60:rate=" + A.Rate + ":duration=" + std::to_string(A.Seconds) +
         ",format=yuv420p,geq=lum='if(bitand(N\\,pow(2\\,floor(X*" + std::to_string(LayoutBars) +
         "/W)))\\,200\\,60)':cb=128:cr=128,scale=" + std::to_string(LayoutWidth) + ":" + std::to_string(LayoutHeight) +
         ":flags=neighbor\" ";
}

std::string LsBeeps(int ASeconds) {
  return "-f lavfi -i \"aevalsrc='if(lt(mod(t\\,1)\\,0.05)\\,0.8*sin(2*PI*1000*t)\\,0)':s=48000:d=" +
         std::to_string(ASeconds) + "\" ";
}

bool LsVp9(TLayoutContainer A) { return A == TLayoutContainer::WebM || A == TLayoutContainer::WebMStatedShort; }

std::string LsVideoCodec(const TLayoutCase& ACase) {
  const bool BFrames = ACase.Pictures == TLayoutPictures::BFramesStill;
  const bool LookAhead = ACase.Writing == TLayoutWriting::AfterSound;
  if (LsVp9(ACase.Container))
    return "-c:v libvpx-vp9 -pix_fmt yuv420p -deadline good -cpu-used 8 -b:v 300k -g 50 " +
           std::string(LookAhead ? "-lag-in-frames 25 -auto-alt-ref 1 " : "-lag-in-frames 0 ");
  if (ACase.Container == TLayoutContainer::MpegPs)
    return "-c:v mpeg2video -q:v 3 -g 12 " + std::string(BFrames ? "-bf 2 " : "-bf 0 ");
  // One thread: the pictures leave the encoder as soon as it has them, unless it looks ahead.
  return "-c:v libx264 -pix_fmt yuv420p -preset veryfast -threads 1 -g 50 " + std::string(BFrames ? "-bf 2 " : "-bf 0 ") +
         (LookAhead ? "-x264-params rc-lookahead=250 " : "-x264-params rc-lookahead=0 ");
}

std::string LsSoundCodec(const TLayoutCase& ACase) {
  TLayoutSound Sound = ACase.Sound;
  if (Sound == TLayoutSound::NoDevice)
    Sound = LsVp9(ACase.Container)                       ? TLayoutSound::Opus
            : ACase.Container == TLayoutContainer::MpegPs ? TLayoutSound::Mp2
                                                          : TLayoutSound::Aac;
  switch (Sound) {
    case TLayoutSound::Aac: return "-c:a aac -b:a 128k -ac 2 ";
    case TLayoutSound::Opus: return "-c:a libopus -b:a 96k -ac 2 ";
    case TLayoutSound::Mp2: return "-c:a mp2 -b:a 192k -ac 2 ";
    case TLayoutSound::Ac3: return "-c:a ac3 -b:a 192k -ac 2 ";
    case TLayoutSound::Pcm:
      return ACase.Container == TLayoutContainer::MpegPs ? "-c:a pcm_s16be -ac 2 " : "-c:a pcm_s16le -ac 2 ";
    case TLayoutSound::None:
    case TLayoutSound::NoDevice: break;
  }
  return "";
}

// The muxer and the file's extension.
std::pair<std::string, std::string> LsFormat(TLayoutContainer A) {
  switch (A) {
    case TLayoutContainer::Mp4: return {"mp4", ".mp4"};
    case TLayoutContainer::Mov: return {"mov", ".mov"};
    case TLayoutContainer::Matroska: return {"matroska", ".mkv"};
    case TLayoutContainer::WebM:
    case TLayoutContainer::WebMStatedShort: return {"webm", ".webm"};
    case TLayoutContainer::MpegTs: return {"mpegts", ".ts"};
    case TLayoutContainer::MpegPs: return {"mpeg", ".mpg"};
    case TLayoutContainer::Avi: return {"avi", ".avi"};
  }
  return {};
}

std::string LsEncoded(const TLayoutCase& ACase) {
  const TLsPictures P = LsPicturesOf(ACase.Pictures);
  const bool Sound = ACase.Sound != TLayoutSound::None;
  const auto [Format, Ext] = LsFormat(ACase.Container);
  std::string Cmd = LsFFmpeg + LsNumbered(P) + (Sound ? LsBeeps(P.SoundSeconds) : "");
  if (!P.Filter.empty()) Cmd += "-vf \"" + P.Filter + "\" -fps_mode passthrough ";
  Cmd += "-map 0:v " + std::string(Sound ? "-map 1:a " : "") + LsVideoCodec(ACase) + LsSoundCodec(ACase);
  // The muxer writes what it has at once instead of waiting up to 10 s for the pictures
  // the encoder holds back.
  if (ACase.Writing == TLayoutWriting::AfterSound) Cmd += "-max_interleave_delta 1 ";
  return MadeOnce(Cmd + "-f " + Format + " {out}", Ext);
}

std::string LsWritten(const TLayoutCase& ACase) {
  if (ACase.Writing != TLayoutWriting::Copied) return LsEncoded(ACase);
  TLayoutCase Interleaved = ACase;
  Interleaved.Writing = TLayoutWriting::Interleaved;
  const std::string From = LsEncoded(Interleaved);
  if (From.empty()) return From;
  const auto [Format, Ext] = LsFormat(ACase.Container);
  return MadeOnce(LsFFmpeg + "-i '" + From + "' -map 0 -c copy -copyts -f " + Format + " {out}", Ext);
}

}  // namespace

std::string LayoutCaseSource(const TLayoutCase& ACase) {
  const std::string Written = LsWritten(ACase);
  if (ACase.Container != TLayoutContainer::WebMStatedShort || Written.empty()) return Written;
  // A browser's recording states less than it holds: the segment's duration (a big-endian
  // double in milliseconds after the element's id 0x4489 and its size 0x88) halved.
  return MadeOnce("perl -0777 -pe 's{\\x44\\x89\\x88(.{8})}{\"\\x44\\x89\\x88\" . pack(\"d>\", unpack(\"d>\", $1) / "
                  "2)}se' '" + Written + "' > {out}",
                  ".webm");
}

}  // namespace vantrel::test

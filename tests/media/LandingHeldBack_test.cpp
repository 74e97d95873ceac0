// The pictures a program stream's demuxer still held, read again from the bytes before them.
//
// An MPEG-2 program stream of small pictures: several pictures share a stream packet, and
// only the first picture starting in each has times of its own; the demuxer counts the
// others on by a picture. Read again from the start of a stream packet, the pictures after
// a given one come back with the decoding times and sizes ffprobe gives them, each once:
// the tail of a picture begun before that stream packet is no picture, and the pictures
// without times of their own are counted on from the one before.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "media/AVCodecAPI.h"
#include "media/AVFormatAPI.h"
#include "media/AVUtilAPI.h"
#include "media/FFLoad.h"
#include "media/FFPlay_LandingHeldBack.h"
#include "tests/support/LayoutAxes.h"
#include "tests/support/LayoutSources.h"
#include "tests/support/LengthSources.h"
#include "tests/support/MadeOnce.h"

using namespace vantrel::media;

namespace {

struct THbProbed {
  long long Dts = 0;
  long long Size = 0;
  long long Pos = -1;  // -1: the picture starts no stream packet
};

std::vector<THbProbed> HbProbedPictures(const std::string& AFile) {
  std::vector<THbProbed> Pictures;
  std::istringstream Lines(vantrel::test::OutputOnce(
      "ffprobe -v error -select_streams v -show_entries packet=dts,size,pos -of csv=p=0 '" + AFile + "'"));
  for (std::string Line; std::getline(Lines, Line);) {
    THbProbed P;
    char Pos[32] = {};
    if (std::sscanf(Line.c_str(), "%lld,%lld,%31s", &P.Dts, &P.Size, Pos) < 2) continue;
    if (std::sscanf(Pos, "%lld", &P.Pos) != 1) P.Pos = -1;
    Pictures.push_back(P);
  }
  return Pictures;
}

struct THbInputFree {
  void operator()(AVFormatContext* AContext) const { ff::avformat_close_input(&AContext); }
};

// A program stream whose pictures end long before its sound, read to its end: its last
// pictures read again from the last stream packet that starts a picture with at least two
// after it that do not, and what ffprobe gives for them.
struct THbReadAgain {
  std::string Got, Want;
  long long Bytes = 0;      // read again
  long long Stretch = 0;    // from that stream packet to the file's end
};

void HbReadAgain(vantrel::test::TLayoutSound ASound, THbReadAgain& AOut) {
  ASSERT_TRUE(FFLoader().Load(PlayerLibraries)) << FFLoader().LastErrMsg();
  using namespace vantrel::test;
  const std::string File = LayoutCaseSource(
      {TLayoutPictures::EndsBeforeSound, TLayoutContainer::MpegPs, ASound, TLayoutWriting::Interleaved});
  ASSERT_FALSE(File.empty()) << "ffmpeg made no source";
  const std::vector<THbProbed> Probed = HbProbedPictures(File);
  // The last picture that starts a stream packet, with at least two after it that do not.
  size_t From = Probed.size();
  for (size_t I = 0; I + 2 < Probed.size(); ++I)
    if (Probed[I].Pos >= 0) From = I;
  ASSERT_LT(From, Probed.size()) << "no stream packet holds several pictures: the source shows nothing";
  ASSERT_LT(Probed[From + 1].Pos, 0);
  ASSERT_LT(Probed[From + 2].Pos, 0);

  AVFormatContext* Opened = nullptr;
  ASSERT_GE(ff::avformat_open_input(&Opened, File.c_str(), nullptr, nullptr), 0);
  const std::unique_ptr<AVFormatContext, THbInputFree> Ic(Opened);
  ASSERT_GE(ff::avformat_find_stream_info(Ic.get(), nullptr), 0);
  const int Pictures = ff::av_find_best_stream(Ic.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  ASSERT_GE(Pictures, 0);
  // Read to the end: the bytes read again are those from the stream packet on.
  TPacketPtr Packet(ff::av_packet_alloc());
  while (ff::av_read_frame(Ic.get(), Packet.get()) >= 0) ff::av_packet_unref(Packet.get());
  AOut.Stretch = ff::avio_size(Ic->pb) - Probed[From].Pos;

  // Every picture after the one two before the last, from the stream packet before them.
  const size_t After = Probed.size() - 3;
  ASSERT_GE(After, From);
  const long long Before = vantrel::test::ProcessBytesRead();
  const std::vector<TPacketPtr> Held = ReadHeldBackPackets(Ic.get(), Pictures, Probed[From].Pos, Probed[After].Dts);
  AOut.Bytes = vantrel::test::ProcessBytesRead() - Before;
  for (const TPacketPtr& P : Held) AOut.Got += " " + std::to_string(P->dts) + "/" + std::to_string(P->size);
  for (size_t I = After + 1; I < Probed.size(); ++I)
    AOut.Want += " " + std::to_string(Probed[I].Dts) + "/" + std::to_string(Probed[I].Size);
}

}  // namespace

TEST(LandingHeldBackTest, AProgramStreamsLastPicturesComeBackWithTheirOwnTimesOnce) {
  THbReadAgain R;
  HbReadAgain(vantrel::test::TLayoutSound::Mp2, R);
  if (HasFatalFailure()) return;
  EXPECT_EQ(R.Got, R.Want) << "decoding time/size of each picture read again";
}

// Ten seconds of PCM (about 2 MB) lie between the last pictures and the file's end: what is
// read again are the pictures and little of the sound after them.
TEST(LandingHeldBackTest, ThePicturesAreReadAgainWithoutTheSoundReadSince) {
  THbReadAgain R;
  HbReadAgain(vantrel::test::TLayoutSound::Pcm, R);
  if (HasFatalFailure()) return;
  EXPECT_EQ(R.Got, R.Want) << "decoding time/size of each picture read again";
  ASSERT_GT(R.Stretch, 1500000) << "the source holds less sound after its pictures than this test needs";
  EXPECT_LE(R.Bytes, R.Stretch / 2) << "bytes read again of the " << R.Stretch << " from the stream packet to the end";
}

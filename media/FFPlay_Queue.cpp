// The packet queues and the state record of an open file.
#include "media/AVCodecAPI.h"
#include "media/AVFormatAPI.h"
#include "media/AVUtilAPI.h"
#include "media/FFPlay.h"
#include "media/SWResampleAPI.h"

namespace vantrel::media {

void TPacketQueue::Init() {
  Flush();
  abort_request.store(false);
}

Integer TPacketQueue::Put(AVPacket* APacket) {
  AVPacket* Own = ff::av_packet_alloc();
  if (!Own) return -1;
  ff::av_packet_move_ref(Own, APacket);
  // The end-of-input mark (no data, size 0) stays without data.
  if ((Own->data || Own->size) && ff::av_packet_make_refcounted(Own) < 0) {
    ff::av_packet_free(&Own);
    return -1;
  }
  std::lock_guard<std::mutex> L(mutex);
  FNodes.push_back({Own, false, {}});
  FSize += Own->size + PacketNodeSize;
  // Woken, the consumer takes it.
  FConsumerWaits.store(false);
  cond.notify_one();
  return 0;
}

Integer TPacketQueue::PutFlush(const TSeekMark& AMark) {
  std::lock_guard<std::mutex> L(mutex);
  FNodes.push_back({nullptr, true, AMark});
  FSize += PacketNodeSize;
  FConsumerWaits.store(false);
  cond.notify_one();
  return 0;
}

Integer TPacketQueue::Get(AVPacket* APacket, bool& AFlush, bool ABlock, TSeekMark* AMark) {
  TNode N{nullptr, false, {}};
  bool Emptied;
  {
    std::unique_lock<std::mutex> L(mutex);
    for (;;) {
      if (abort_request.load()) {
        FConsumerWaits.store(false);
        return -1;
      }
      if (!FNodes.empty()) break;
      if (!ABlock) return 0;
      if (!FConsumerWaits.exchange(true) && FTakenWake) FTakenWake->SetEvent();
      cond.wait(L);
    }
    FConsumerWaits.store(false);
    N = FNodes.front();
    FNodes.pop_front();
    FSize -= (N.Pkt ? N.Pkt->size : 0) + PacketNodeSize;
    Emptied = FNodes.empty();
  }
  // Only an emptied queue calls the producer at once; otherwise it looks again on its own
  // tick. Waking it for every packet taken made the two threads hand the queue's lock back
  // and forth for each packet.
  if (Emptied && FTakenWake) FTakenWake->SetEvent();
  AFlush = N.Flush;
  if (AFlush && AMark) *AMark = N.Mark;
  if (N.Pkt) {
    ff::av_packet_unref(APacket);
    ff::av_packet_move_ref(APacket, N.Pkt);
    ff::av_packet_free(&N.Pkt);
  }
  return 1;
}

void TPacketQueue::Flush() {
  std::lock_guard<std::mutex> L(mutex);
  for (TNode& N : FNodes)
    if (N.Pkt) ff::av_packet_free(&N.Pkt);
  FNodes.clear();
  FNodes.shrink_to_fit();  // and gives back the blocks of a queue that once held many
  FSize = 0;
}

void TPacketQueue::Abort() {
  std::lock_guard<std::mutex> L(mutex);
  abort_request.store(true);
  cond.notify_all();
}

Integer TPacketQueue::nb_packets() const {
  std::lock_guard<std::mutex> L(mutex);
  return static_cast<Integer>(FNodes.size());
}

Integer TPacketQueue::size() const {
  std::lock_guard<std::mutex> L(mutex);
  return FSize;
}

TVideoState::TVideoState()
    : audio_buf1(AudioBufferSize), audio_buf2(AudioBufferSize), sample_array(SampleArraySize) {
  audioq.SetTakenWake(&read_wake);
  videoq.SetTakenWake(&read_wake);
  subtitleq.SetTakenWake(&read_wake);
}

void TVideoState::WakeThreads() {
  read_wake.SetEvent();
  video_wake.SetEvent();
  subtitle_wake.SetEvent();
  refresh_wake.SetEvent();
}

TVideoState::~TVideoState() {
  audioq.End();
  videoq.End();
  subtitleq.End();
  if (audio_pkt) ff::av_packet_free(&audio_pkt);
  if (audio_frame) ff::av_frame_free(&audio_frame);
  if (video_held) ff::av_frame_free(&video_held);
  if (video_pending) ff::av_frame_free(&video_pending);
  if (reformat_ctx) ff::swr_free(&reformat_ctx);
  FreeSubtitleQueue(*this);
  if (rdft) ff::av_rdft_end(rdft);
}

}  // namespace vantrel::media

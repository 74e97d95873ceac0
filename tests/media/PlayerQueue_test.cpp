// The player's packet queues: the memory a queue holds follows the packets in it, over a
// long run of packets through it and after it is flushed; the producer learns when the
// consumer waits for a packet, not merely when the queue is empty.
#include <gtest/gtest.h>
#include <malloc.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "media/AVCodecAPI.h"
#include "media/FFLoad.h"
#include "media/FFPlay.h"
#include "platform/rtl/SyncObjs.h"

using namespace vantrel::media;

namespace {

constexpr int QueuedPackets = 100;
constexpr int PacketsThrough = 500000;
// Queued before the flush: kept after it, they would hold far more than the slack.
constexpr int PacketsFlushed = 10000;
constexpr int PacketBytes = 16;
constexpr long long HeapSlack = 64 * 1024;

// The C library's heap in use: its arenas' chunks in use and its mapped blocks.
long long HeapInUse() {
  const struct mallinfo2 M = mallinfo2();
  return static_cast<long long>(M.uordblks + M.hblkhd);
}

// Whether the heap in use sees this program's allocations: a sanitizer's allocator keeps
// a heap of its own, which the C library's figures do not show.
bool HeapIsMeasurable() {
  void* (*volatile Alloc)(size_t) = std::malloc;
  constexpr int Blocks = 64;
  constexpr size_t BlockBytes = 16384;
  const long long Before = HeapInUse();
  std::vector<void*> Held;
  for (int I = 0; I < Blocks; ++I) Held.push_back(Alloc(BlockBytes));
  const long long Grown = HeapInUse() - Before;
  for (void* P : Held) std::free(P);
  return Grown >= static_cast<long long>(Blocks * BlockBytes);
}

class PlayerQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FFLoader().Load(PlayerLibraries)) << FFLoader().LastErrMsg();
    Out = ff::av_packet_alloc();
    ASSERT_NE(Out, nullptr);
  }
  void TearDown() override {
    if (Out) ff::av_packet_free(&Out);
    FFLoader().Unload(PlayerLibraries);
  }
  void PutOne(TPacketQueue& AQueue) {
    AVPacket* In = ff::av_packet_alloc();
    ASSERT_NE(In, nullptr);
    ASSERT_EQ(ff::av_new_packet(In, PacketBytes), 0);
    In->pts = Next++;
    ASSERT_EQ(AQueue.Put(In), 0);
    ff::av_packet_free(&In);
  }
  void TakeOne(TPacketQueue& AQueue) {
    bool Flush = true;
    ASSERT_EQ(AQueue.Get(Out, Flush, false), 1);
    ASSERT_FALSE(Flush);
    ASSERT_EQ(Out->pts, Taken++);
    ff::av_packet_unref(Out);
  }

  AVPacket* Out = nullptr;
  Int64 Next = 0;
  Int64 Taken = 0;
};

TEST_F(PlayerQueueTest, HeapFollowsThePacketsQueued) {
  if (!HeapIsMeasurable())
    GTEST_SKIP() << "mallinfo2 does not see this build's heap (a sanitizer's allocator keeps its own); "
                    "the optimised build measures it";
  TPacketQueue Q;
  Q.Init();
  const long long Empty = HeapInUse();
  for (int I = 0; I < QueuedPackets; ++I) ASSERT_NO_FATAL_FAILURE(PutOne(Q));
  const long long WithQueued = HeapInUse();

  // One in and one out: the queue never holds fewer than the packets queued first.
  for (int I = 0; I < PacketsThrough; ++I) {
    ASSERT_NO_FATAL_FAILURE(PutOne(Q));
    ASSERT_NO_FATAL_FAILURE(TakeOne(Q));
  }
  EXPECT_EQ(Q.nb_packets(), QueuedPackets);
  EXPECT_EQ(Q.size(), QueuedPackets * (PacketBytes + PacketNodeSize));
  const long long AfterRun = HeapInUse();
  EXPECT_LE(std::llabs(AfterRun - WithQueued), HeapSlack)
      << "with " << QueuedPackets << " packets queued: " << WithQueued << " bytes, after " << PacketsThrough
      << " packets through: " << AfterRun;

  // The flush gives back all a queue of many packets held: the heap is as before the first.
  for (int I = 0; I < PacketsFlushed; ++I) ASSERT_NO_FATAL_FAILURE(PutOne(Q));
  Q.Flush();
  EXPECT_EQ(Q.nb_packets(), 0);
  const long long AfterFlush = HeapInUse();
  EXPECT_LE(std::llabs(AfterFlush - Empty), HeapSlack)
      << "before any packet: " << Empty << " bytes, after " << QueuedPackets + PacketsFlushed
      << " packets flushed: " << AfterFlush;
}

// A consumer at work on the last packet it took leaves the queue empty without waiting
// for more: the player's read thread, paused, reads for a picture only while its decoder
// waits (reading whenever the queue was empty read a slideshow's sound on at full speed).
TEST_F(PlayerQueueTest, TheConsumerWaitsOnlyInAGetThatFoundTheQueueEmpty) {
  TPacketQueue Q;
  Q.Init();
  TEvent Wake(false, false);
  Q.SetTakenWake(&Wake);
  EXPECT_FALSE(Q.ConsumerWaits()) << "nobody takes from a new queue";

  ASSERT_NO_FATAL_FAILURE(PutOne(Q));
  ASSERT_NO_FATAL_FAILURE(TakeOne(Q));
  EXPECT_EQ(Q.nb_packets(), 0);
  EXPECT_FALSE(Q.ConsumerWaits()) << "the queue is empty, but its consumer is at work on what it took";
  Wake.ResetEvent();

  // A blocking Get on the empty queue: the producer is woken and told.
  AVPacket* Got = ff::av_packet_alloc();
  ASSERT_NE(Got, nullptr);
  int Taken = 0;
  std::thread Consumer([&] {
    bool Flush = false;
    Taken = Q.Get(Got, Flush, true);
  });
  EXPECT_EQ(Wake.WaitFor(10000), wrSignaled) << "the producer was not woken when the consumer began to wait";
  const auto Limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!Q.ConsumerWaits() && std::chrono::steady_clock::now() < Limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(Q.ConsumerWaits());

  // Given a packet, it waits no longer, from the moment the packet is queued.
  ASSERT_NO_FATAL_FAILURE(PutOne(Q));
  EXPECT_FALSE(Q.ConsumerWaits()) << "a packet is there for the consumer";
  Consumer.join();
  EXPECT_EQ(Taken, 1);
  EXPECT_EQ(Got->pts, Next - 1);
  ff::av_packet_free(&Got);

  // Aborted while it waits: it waits no longer either.
  std::thread Aborted([&] {
    AVPacket* P = ff::av_packet_alloc();
    bool Flush = false;
    Taken = Q.Get(P, Flush, true);
    ff::av_packet_free(&P);
  });
  while (!Q.ConsumerWaits() && std::chrono::steady_clock::now() < Limit + std::chrono::seconds(10))
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(Q.ConsumerWaits());
  Q.Abort();
  Aborted.join();
  EXPECT_EQ(Taken, -1);
  EXPECT_FALSE(Q.ConsumerWaits());
}

}  // namespace

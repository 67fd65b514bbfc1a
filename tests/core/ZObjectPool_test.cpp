#include "core/ZObjectPool.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

namespace {

TEST(ZObjectPool, HandsBackTheMostRecentlyReleasedObjectFirst) {
  ZByteBufferPool pool;
  void* first = pool.Allocate();
  void* second = pool.Allocate();
  pool.Release(first);
  pool.Release(second);
  EXPECT_EQ(pool.Allocate(), second);
  EXPECT_EQ(pool.Allocate(), first);
}

TEST(ZObjectPool, ABatchHandsItsReleasesBackAtItsEndInTheOrderSingleReleasesLeave) {
  ZByteBufferPool pool;
  ZNodePool other;
  void* a = pool.Allocate();
  void* b = pool.Allocate();
  void* c = pool.Allocate();
  void* node = other.Allocate();
  {
    const detail::ZFixedPool::Batch batch(pool);
    pool.Release(a);
    pool.Release(b);
    // Another pool's releases take their lock as before; this pool's wait for the batch's end.
    other.Release(node);
    EXPECT_EQ(other.Allocate(), node);
    void* fresh = pool.Allocate();
    EXPECT_NE(fresh, a);
    EXPECT_NE(fresh, b);
    pool.Release(fresh);
    pool.Release(c);
  }
  EXPECT_EQ(pool.Allocate(), c);
  pool.Allocate();  // fresh
  EXPECT_EQ(pool.Allocate(), b);
  EXPECT_EQ(pool.Allocate(), a);
}

TEST(ZObjectPool, AByteBufferChunkHoldsOneHundredSixtyTwoSlots) {
  ZByteBufferPool pool;
  EXPECT_EQ(pool.SlotsPerChunk(), 162u);
  std::set<char*> slots;
  for (int i = 0; i < 162; ++i) slots.insert(static_cast<char*>(pool.Allocate()));
  EXPECT_EQ(pool.ChunkCount(), 1);
  EXPECT_EQ(slots.size(), 162u);
  // Slots are 24 bytes apart, starting eight slots into the chunk and ending inside it.
  EXPECT_EQ(*slots.rbegin() - *slots.begin(), 161 * 24);
  pool.Allocate();
  EXPECT_EQ(pool.ChunkCount(), 2);
}

TEST(ZObjectPool, ANodeChunkHoldsSixThousandFiveHundredFortyFiveNodes) {
  ZNodePool pool;
  EXPECT_EQ(pool.SlotsPerChunk(), 6545u);
}

TEST(ZObjectPool, GlobalBuffersComeEmptyAndGoBackWithTheirBytesFreed) {
  ZByteBuffer* buffer = ZByteBufferPool::AllocateGlobal();
  EXPECT_EQ(buffer->data, nullptr);
  EXPECT_EQ(buffer->size, 0);
  EXPECT_FALSE(buffer->external);
  buffer->Resize(100);
  ZByteBufferPool::ReleaseGlobal(buffer);  // ASan reports the 100 bytes if they leak
  EXPECT_EQ(ZByteBufferPool::AllocateGlobal(), buffer);
  ZByteBufferPool::ReleaseGlobal(buffer);
}

TEST(ZObjectPoolThreads, AllocatesAndReleasesFromManyThreads) {
  ZByteBufferPool pool;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      std::vector<void*> held;
      for (int i = 0; i < 500; ++i) {
        held.push_back(pool.Allocate());
        *static_cast<int*>(held.back()) = i;
        if (i % 3 == 0) {
          pool.Release(held.back());
          held.pop_back();
        }
      }
      for (void* object : held) pool.Release(object);
    });
  for (auto& thread : threads) thread.join();
  std::set<void*> distinct;
  for (int i = 0; i < 2000; ++i) distinct.insert(pool.Allocate());
  EXPECT_EQ(distinct.size(), 2000u);
}

}  // namespace

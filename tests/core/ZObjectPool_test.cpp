#include "core/ZObjectPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <map>
#include <optional>
#include <random>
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

// A seeded script of allocations and releases on a fresh pool, by single calls or through a
// batch (with a nested one part of the way), then single allocations after it: every slot handed
// out named by when it was first seen.
std::vector<size_t> SlotsHandedOut(uint32_t seed, bool batched) {
  ZByteBufferPool pool;
  std::mt19937 random(seed);
  std::map<void*, size_t> names;
  std::vector<size_t> order;
  std::vector<void*> held;
  const auto take = [&](void* slot) {
    order.push_back(names.emplace(slot, names.size()).first->second);
    held.push_back(slot);
  };
  const auto giveBack = [&](detail::ZFixedPool::Batch* batch) {
    const size_t at = random() % held.size();
    void* slot = held[at];
    held.erase(held.begin() + static_cast<std::ptrdiff_t>(at));
    // Drawn in both runs alike, so that they follow one script.
    const bool intoBatch = random() % 2 == 0;
    if (batch != nullptr && intoBatch) batch->Add(slot); else pool.Release(slot);
  };
  for (int i = 0; i < 60; ++i) take(pool.Allocate());
  for (int i = 0; i < 30; ++i) giveBack(nullptr);
  {
    std::optional<detail::ZFixedPool::Batch> outer, inner;
    if (batched) outer.emplace(pool);
    for (int step = 0; step < 600; ++step) {
      if (batched && step == 200) inner.emplace(pool);
      if (step == 400) inner.reset();
      detail::ZFixedPool::Batch* batch = inner ? &*inner : outer ? &*outer : nullptr;
      // Releases only at first, so that the batch's list is not empty when it first allocates.
      if (step >= 20 && (held.empty() || random() % 5 < 3))
        take(batch != nullptr ? batch->Allocate() : pool.Allocate());
      else if (!held.empty())
        giveBack(batch);
    }
  }
  while (!held.empty()) giveBack(nullptr);
  for (int i = 0; i < 300; ++i) take(pool.Allocate());
  return order;
}

TEST(ZObjectPool, ABatchHandsOutAndTakesBackInTheOrderSingleCallsGive) {
  for (uint32_t seed = 1; seed <= 20; ++seed)
    EXPECT_EQ(SlotsHandedOut(seed, true), SlotsHandedOut(seed, false)) << "seed " << seed;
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

TEST(ZObjectPoolThreads, BatchesBesideSingleCallsOnOtherThreadsShareAndLoseNoSlot) {
  ZByteBufferPool pool;
  std::atomic<bool> doubled{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      std::mt19937 random(static_cast<uint32_t>(t) + 1);
      std::vector<std::pair<void*, int64_t>> held;
      int64_t stamp = int64_t{t} << 32;
      for (int round = 0; round < 20; ++round) {
        std::optional<detail::ZFixedPool::Batch> batch;
        if (t % 2 == 0) batch.emplace(pool);
        for (int i = 0; i < 200; ++i) {
          if (held.empty() || random() % 3 != 0) {
            void* slot = batch ? batch->Allocate() : pool.Allocate();
            std::memcpy(static_cast<char*>(slot) + 8, &++stamp, sizeof stamp);
            held.emplace_back(slot, stamp);
          } else {
            const auto [slot, mark] = held[random() % held.size()];
            int64_t seen;
            std::memcpy(&seen, static_cast<char*>(slot) + 8, sizeof seen);
            // A slot handed to two holders at once carries the later one's mark.
            if (seen != mark) doubled = true;
            std::erase(held, std::make_pair(slot, mark));
            pool.Release(slot);
          }
        }
        // Half of what is held goes back at the round's end, through the batch when there is one.
        while (held.size() > 50) {
          if (batch) batch->Add(held.back().first); else pool.Release(held.back().first);
          held.pop_back();
        }
      }
      for (const auto& [slot, mark] : held) pool.Release(slot);
    });
  for (auto& thread : threads) thread.join();
  EXPECT_FALSE(doubled);
  // Every slot carved is back on the free list: the chunks hand out each once more, and no more.
  const int32_t chunks = pool.ChunkCount();
  const size_t slots = static_cast<size_t>(chunks) * pool.SlotsPerChunk();
  std::set<void*> distinct;
  for (size_t i = 0; i < slots; ++i) distinct.insert(pool.Allocate());
  EXPECT_EQ(distinct.size(), slots);
  EXPECT_EQ(pool.ChunkCount(), chunks);
}

}  // namespace

#include "core/ZAudioBlock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

ZAudioBlockPool& List(int32_t index) { return ZAudioBlockPools::Pool(index); }

// Empties a list so that a test starts from a known pool.
void Drain(int32_t index) { List(index).Clear(); }

TEST(ZAudioBlock, RequestsMapToTheirSizeClasses) {
  const struct {
    int32_t bytes, sizeClass, capacity;
  } cases[] = {{1, 0, 256},       {2, 0, 256},       {256, 0, 256},    {257, 1, 1024},
               {1024, 1, 1024},   {1025, 2, 4096},   {4097, 3, 16384}, {16385, 4, 65536},
               {65536, 4, 65536}, {65537, -1, 65537}};
  for (const auto& c : cases) {
    EXPECT_EQ(ZAudioBlock::ClassOf(c.bytes), c.sizeClass) << c.bytes;
    ZAudioBlock* block = ZAudioBlock::Allocate(c.bytes);
    EXPECT_EQ(block->sizeClass, c.sizeClass);
    EXPECT_EQ(block->capacity, c.capacity);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block->data) % 32, 0u);
    std::memset(block->data, 0xAB, static_cast<size_t>(block->capacity));
    ZAudioBlock::Release(block);
  }
}

TEST(ZAudioBlock, ReleasedBlocksGoToTheHeadAndComeBackFirst) {
  Drain(0);
  ZAudioBlock* first = ZAudioBlock::Allocate(100);
  ZAudioBlock* second = ZAudioBlock::Allocate(200);
  ZAudioBlock::Release(first);
  ZAudioBlock::Release(second);
  EXPECT_EQ(List(0).Count(), 2);
  EXPECT_EQ(List(0).Head(), second);
  EXPECT_EQ(List(0).Tail(), first);
  EXPECT_EQ(second->next, first);
  EXPECT_EQ(first->previous, second);
  ZAudioBlock* again = ZAudioBlock::Allocate(10);
  EXPECT_EQ(again, second);
  EXPECT_EQ(again->next, nullptr);
  EXPECT_EQ(List(0).Count(), 1);
  ZAudioBlock::Release(again);
}

TEST(ZAudioBlock, NullAndUnpooledBlocksChangeNoList) {
  Drain(2);
  ZAudioBlock* none = nullptr;
  ZAudioBlock::Release(none);
  ZAudioBlock outside;
  outside.sizeClass = ZAudioBlock::kUnpooledClass;
  ZAudioBlock* pointer = &outside;
  ZAudioBlock::Release(pointer);
  for (int32_t i = 0; i < ZAudioBlockPools::kPoolCount; ++i)
    for (ZAudioBlock* block = List(i).Head(); block != nullptr; block = block->next)
      EXPECT_NE(block, &outside);
}

TEST(ZAudioBlock, LargeRequestsTakeTheFirstBigEnoughBlockOrGrowTheLargest) {
  Drain(ZAudioBlockPools::kLargePool);
  ZAudioBlock* small = ZAudioBlock::Allocate(100000);
  ZAudioBlock* big = ZAudioBlock::Allocate(200000);
  ZAudioBlock::Release(big);
  ZAudioBlock::Release(small);  // head: 100000, then 200000
  EXPECT_EQ(List(ZAudioBlockPools::kLargePool).Count(), 2);

  ZAudioBlock* taken = ZAudioBlock::Allocate(150000);
  EXPECT_EQ(taken, big);
  EXPECT_EQ(taken->capacity, 200000);
  ZAudioBlock::Release(taken);

  static_cast<uint8_t*>(big->data)[199999] = 42;
  ZAudioBlock* grown = ZAudioBlock::Allocate(300000);
  EXPECT_EQ(grown, big);
  EXPECT_EQ(grown->capacity, 300000);
  EXPECT_EQ(static_cast<uint8_t*>(grown->data)[199999], 42);
  EXPECT_EQ(List(ZAudioBlockPools::kLargePool).Count(), 1);
  ZAudioBlock::Release(grown);
}

// Blocks made on one thread are filled, handed to another, checked there and released there;
// the next allocation on the first thread may then reuse a block another thread gave back.
TEST(ZAudioBlockThreads, BlocksOfEveryClassTravelBetweenThreads) {
  constexpr int kPairs = 2;
  constexpr int kBlocks = 300;
  struct Parcel {
    ZAudioBlock* block;
    int32_t size;
    uint8_t mark;
  };
  std::vector<std::vector<Parcel>> lanes(kPairs);
  std::vector<std::unique_ptr<std::mutex>> guards;
  for (int p = 0; p < kPairs; ++p) guards.push_back(std::make_unique<std::mutex>());
  std::vector<int> checked(kPairs, 0), intact(kPairs, 0);
  std::vector<std::thread> threads;
  for (int p = 0; p < kPairs; ++p) {
    threads.emplace_back([&, p] {
      for (int i = 0; i < kBlocks; ++i) {
        const int32_t size = 1 << ((i + p) % 18);
        ZAudioBlock* block = ZAudioBlock::Allocate(size);
        const auto mark = static_cast<uint8_t>(i * 7 + p);
        std::memset(block->data, mark, static_cast<size_t>(size));
        const std::lock_guard<std::mutex> hold(*guards[p]);
        lanes[p].push_back({block, size, mark});
      }
    });
    threads.emplace_back([&, p] {
      while (checked[p] < kBlocks) {
        std::vector<Parcel> taken;
        {
          const std::lock_guard<std::mutex> hold(*guards[p]);
          taken.swap(lanes[p]);
        }
        for (Parcel& parcel : taken) {
          const auto* bytes = static_cast<const uint8_t*>(parcel.block->data);
          bool same = parcel.block->capacity >= parcel.size;
          for (int32_t k = 0; k < parcel.size && same; ++k) same = bytes[k] == parcel.mark;
          intact[p] += same ? 1 : 0;
          ++checked[p];
          ZAudioBlock::Release(parcel.block);
        }
        std::this_thread::yield();
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (int p = 0; p < kPairs; ++p) EXPECT_EQ(intact[p], kBlocks) << p;
}

}  // namespace

namespace {

class CountingAllocator final : public ZAudioBlockAllocator {
 public:
  explicit CountingAllocator(int* deleted) : deleted_(deleted) {}
  ~CountingAllocator() override { ++*deleted_; }

 private:
  int* deleted_;
};

// Destroying a pool frees every cached block with its node (AddressSanitizer reports a block
// freed twice or left behind) and deletes the allocator only when it owns it.
TEST(ZAudioBlockPool, DestructionFreesItsBlocksAndOwnedAllocator) {
  int deleted = 0;
  CountingAllocator notOwned(&deleted);
  for (const int32_t kind : {0, 1, ZAudioBlockPool::kOwnedAllocator}) {
    auto pool = std::make_unique<ZAudioBlockPool>();
    for (int i = 0; i < 3; ++i) {
      auto* block = new ZAudioBlock;
      block->data = std::aligned_alloc(32, 256);
      block->sizeClass = 0;
      pool->PushFront(block);
    }
    EXPECT_EQ(pool->Count(), 3);
    pool->SetAllocator(kind, kind == ZAudioBlockPool::kOwnedAllocator
                                 ? new CountingAllocator(&deleted)
                                 : &notOwned);
    EXPECT_EQ(pool->GetAllocatorKind(), kind);
    pool.reset();
    EXPECT_EQ(deleted, kind == ZAudioBlockPool::kOwnedAllocator ? 1 : 0) << kind;
  }
}

TEST(ZAudioBlockPool, TheLibraryShutdownEmptiesEveryPool) {
  ZAudioBlock* block = ZAudioBlock::Allocate(3000);
  ZAudioBlock::Release(block);
  EXPECT_GE(List(2).Count(), 1);
  EXPECT_FALSE(ZAudioBlockPools::IsTornDown());
  ZAudioBlockPools::EmptyAll();
  for (int32_t i = 0; i < ZAudioBlockPools::kPoolCount; ++i) EXPECT_EQ(List(i).Count(), 0);
}

}  // namespace

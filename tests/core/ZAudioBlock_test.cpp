#include "core/ZAudioBlock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace {

ZAudioBlockList& List(int32_t index) { return ZAudioBlockPool::Global().List(index); }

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
  for (int32_t i = 0; i < ZAudioBlockPool::kListCount; ++i)
    for (ZAudioBlock* block = List(i).Head(); block != nullptr; block = block->next)
      EXPECT_NE(block, &outside);
}

TEST(ZAudioBlock, LargeRequestsTakeTheFirstBigEnoughBlockOrGrowTheLargest) {
  Drain(ZAudioBlockPool::kLargeList);
  ZAudioBlock* small = ZAudioBlock::Allocate(100000);
  ZAudioBlock* big = ZAudioBlock::Allocate(200000);
  ZAudioBlock::Release(big);
  ZAudioBlock::Release(small);  // head: 100000, then 200000
  EXPECT_EQ(List(ZAudioBlockPool::kLargeList).Count(), 2);

  ZAudioBlock* taken = ZAudioBlock::Allocate(150000);
  EXPECT_EQ(taken, big);
  EXPECT_EQ(taken->capacity, 200000);
  ZAudioBlock::Release(taken);

  static_cast<uint8_t*>(big->data)[199999] = 42;
  ZAudioBlock* grown = ZAudioBlock::Allocate(300000);
  EXPECT_EQ(grown, big);
  EXPECT_EQ(grown->capacity, 300000);
  EXPECT_EQ(static_cast<uint8_t*>(grown->data)[199999], 42);
  EXPECT_EQ(List(ZAudioBlockPool::kLargeList).Count(), 1);
  ZAudioBlock::Release(grown);
}

TEST(ZAudioBlockThreads, BlocksOfEveryClassTravelBetweenThreads) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 300; ++i) {
        ZAudioBlock* block = ZAudioBlock::Allocate(1 << ((i + t) % 18));
        static_cast<uint8_t*>(block->data)[0] = static_cast<uint8_t>(i);
        ZAudioBlock::Release(block);
      }
    });
  for (auto& thread : threads) thread.join();
}

}  // namespace

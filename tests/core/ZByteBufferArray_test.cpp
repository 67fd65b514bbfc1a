#include "core/ZByteBufferArray.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/ZObjectPool.h"

namespace {

TEST(ZByteBufferArray, ClearGivesTheObjectsBackToThePoolAndFreesOwnedBlocks) {
  static uint8_t external[4] = {1, 2, 3, 4};
  ZByteBufferArray array;
  ZByteBuffer& owned = array.Add();
  owned.Resize(100);
  std::memset(owned.data, 7, 100);
  ZByteBuffer& attached = array.Add();
  attached.Attach(external, sizeof(external));
  ZByteBuffer* const last = &attached;
  ASSERT_EQ(array.Count(), 2);
  EXPECT_EQ(&array[0], &owned);
  EXPECT_EQ(array[1].size, 4);

  array.Clear(false, false);
  EXPECT_EQ(array.Count(), 0);
  EXPECT_GT(array.Capacity(), 0);
  EXPECT_EQ(external[3], 4) << "an external block is left alone";
  // The pool hands out the most recently released object first, emptied.
  ZByteBuffer& again = array.Add();
  EXPECT_EQ(&again, last);
  EXPECT_EQ(again.data, nullptr);
  EXPECT_EQ(again.size, 0);

  array.Clear(false, true);
  EXPECT_EQ(array.Capacity(), 0);
}

TEST(ZByteBufferArray, ForgottenBuffersStayWithTheCaller) {
  ZByteBuffer* kept;
  {
    ZByteBufferArray array;
    kept = &array.Add();
    kept->Resize(8);
    array.Clear(true, false);
    EXPECT_EQ(array.Count(), 0);
  }
  EXPECT_EQ(kept->size, 8) << "neither the array nor its destructor gave it back";
  ZByteBufferPool::ReleaseGlobal(kept);
}

TEST(ZByteBufferArray, GrowsPastItsFirstCapacity) {
  ZByteBufferArray array;
  for (int i = 0; i < 40; ++i) array.Add().Resize(i + 1);
  ASSERT_EQ(array.Count(), 40);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(array[i].size, i + 1);
}

}  // namespace

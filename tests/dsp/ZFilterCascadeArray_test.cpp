#include "dsp/filters/ZFilterCascadeArray.h"

#include <gtest/gtest.h>

#include "dsp/blocks/ZFloatArray.h"

TEST(ZFilterCascadeArray, ShrinkKeepsTheFirstRecordsAndFollowsTheCapacityRule) {
  ZFilterCascadeArray array;
  array.Resize(5);
  EXPECT_EQ(array.Capacity(), 8);
  for (int32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(array[i].count, 5);
    array[i].sections[0].Setup(ZFilter::LowPass, 0.0, 100.0 * (i + 1), 48000.0, 0.7);
  }
  array.Shrink(7, false);  // above the count: nothing
  EXPECT_EQ(array.Count(), 5);
  array.Shrink(2, false);
  EXPECT_EQ(array.Count(), 2);
  EXPECT_EQ(array.Capacity(), 2);
  EXPECT_EQ(array[1].sections[0].frequency, 200.0);
  array.Resize(4);  // grown records are fresh
  EXPECT_EQ(array[3].count, 5);
  EXPECT_EQ(array[3].sections[0].frequency, 0.0);
  array.Shrink(-1, true);
  EXPECT_EQ(array.Count(), 0);
  EXPECT_EQ(array.Capacity(), 0);
}

TEST(ZFilterCascadeArray, ClearSwitchesRecordsOffAndFreesOnRequest) {
  ZFilterCascadeArray array;
  array.Resize(3);
  ZFilterCascade* first = &array[0];
  array.Clear(false, false);
  EXPECT_EQ(array.Count(), 0);
  EXPECT_EQ(array.Capacity(), 4);
  EXPECT_EQ(first->count, 0);  // the storage stayed
  array.Resize(3);
  array.Clear(true, true);
  EXPECT_EQ(array.Capacity(), 0);
}

TEST(ZSmallArrays, ByteArraysMoveBetweenInlineAndHeapAndKeepTheirBytes) {
  ZAlignedArray8 bytes;
  bytes.SetCapacity(8);
  EXPECT_TRUE(bytes.IsInline());
  for (uint8_t i = 0; i < 8; ++i) bytes.Data()[i] = static_cast<uint8_t>(i + 1);
  bytes.SetCapacity(9);
  EXPECT_FALSE(bytes.IsInline());
  EXPECT_EQ(reinterpret_cast<uintptr_t>(bytes.Data()) % 32, 0u);
  for (uint8_t i = 0; i < 8; ++i) EXPECT_EQ(bytes.Data()[i], i + 1);
  bytes.SetCapacity(16);
  bytes.SetCapacity(4);
  EXPECT_TRUE(bytes.IsInline());
  for (uint8_t i = 0; i < 4; ++i) EXPECT_EQ(bytes.Data()[i], i + 1);
  bytes.SetCapacity(0);
  EXPECT_EQ(bytes.Data(), nullptr);

  ZSmallFloatArrayPair pair;
  pair.First.SetCount(4);
  pair.Second.SetCount(100);
  EXPECT_TRUE(pair.First.IsInline());
  EXPECT_FALSE(pair.Second.IsInline());
}

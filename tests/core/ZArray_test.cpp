#include "core/ZArray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <vector>

#include "core/ZException.h"

namespace {

template <class Array>
std::vector<int32_t> CapacitiesWhileAppending(Array& array, int32_t count) {
  std::vector<int32_t> capacities;
  for (int32_t i = 0; i < count; ++i) {
    array.Append(static_cast<typename std::remove_reference_t<decltype(array[0])>>(i));
    capacities.push_back(array.Capacity());
  }
  return capacities;
}

TEST(ZArray, RoundedCapacityKeepsSmallCountsAndRoundsLargerOnesToPowersOfTwo) {
  const struct {
    int32_t m, threshold, expected;
  } cases[] = {{0, 2, 0},    {1, 2, 1}, {2, 2, 2}, {3, 2, 4},       {5, 2, 8},      {32, 32, 32},
               {33, 32, 64}, {3, 4, 3}, {5, 4, 8}, {1024, 2, 1024}, {1025, 2, 2048}};
  for (const auto& c : cases)
    EXPECT_EQ(detail::ZRoundedCapacity(c.m, c.threshold), c.expected)
        << c.m << " / " << c.threshold;
}

TEST(ZArray, TwoInlineElementsGrowByPowersOfTwo) {
  ZArray<int64_t, 2> array;
  EXPECT_EQ(CapacitiesWhileAppending(array, 16),
            (std::vector<int32_t>{1, 2, 4, 4, 8, 8, 8, 8, 16, 16, 16, 16, 16, 16, 16, 16}));
  for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(array[i], i);
}

TEST(ZArray, ThirtyTwoInlineElementsStayInsideUntilTheThirtyThird) {
  ZAlignedSmallArray<int64_t, 32> array;
  const std::vector<int32_t> capacities = CapacitiesWhileAppending(array, 33);
  for (int32_t i = 0; i < 32; ++i) EXPECT_EQ(capacities[i], i + 1);
  EXPECT_TRUE(array.Capacity() == 64 && !array.IsInline());
  EXPECT_EQ(reinterpret_cast<uintptr_t>(array.Data()) % 32, 0u);
  EXPECT_EQ(array[32], 32);
}

TEST(ZArray, SetCapacityZeroOnInlineStorageLeavesDataNull) {
  ZArray<int32_t, 4> array;
  array.Append(7);
  ASSERT_TRUE(array.IsInline());
  array.SetCount(0);
  array.SetCapacity(0);
  EXPECT_EQ(array.Data(), nullptr);
  EXPECT_EQ(array.Capacity(), 0);
}

TEST(ZArray, MovingToTheHeapCopiesTheOldCapacityWhateverTheCount) {
  ZAlignedArray16<int32_t> array;
  array.SetCapacity(16);
  for (int32_t i = 0; i < 16; ++i) array.Data()[i] = 100 + i;
  array.SetCount(1);  // shrinking the count gives capacity back: 1 stays inline
  array.SetCapacity(16);
  for (int32_t i = 0; i < 16; ++i) array.Data()[i] = 100 + i;
  // Count 1, capacity 16: all sixteen elements go to the heap.
  array.SetCapacity(17);
  ASSERT_FALSE(array.IsInline());
  EXPECT_EQ(reinterpret_cast<uintptr_t>(array.Data()) % 32, 0u);
  for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(array.Data()[i], 100 + i);
  // Back inside: the first four come along and the block is freed.
  array.SetCapacity(4);
  EXPECT_TRUE(array.IsInline());
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(array.Data()[i], 100 + i);
}

TEST(ZArray, SetCapacityThreeWithTwoInsideMovesThemToAHeapBlockOfThree) {
  ZArray<int32_t, 2> array;
  array.Append(1);
  array.Append(2);
  array.SetCapacity(3);
  EXPECT_FALSE(array.IsInline());
  EXPECT_EQ(array.Capacity(), 3);
  EXPECT_EQ(array[0], 1);
  EXPECT_EQ(array[1], 2);
}

TEST(ZArray, RemoveAtMovesLaterElementsDownAndShrinks) {
  ZArray<int32_t, 2> array;
  for (int32_t i = 0; i < 5; ++i) array.Append(i);
  EXPECT_EQ(array.Capacity(), 8);
  array.RemoveAt(1, false, true);
  EXPECT_EQ(array.Count(), 4);
  EXPECT_EQ(array.Capacity(), 4);
  EXPECT_EQ((std::vector<int32_t>(array.begin(), array.end())), (std::vector<int32_t>{0, 2, 3, 4}));
  array.InsertAt(0, 9);
  EXPECT_EQ((std::vector<int32_t>(array.begin(), array.end())),
            (std::vector<int32_t>{9, 0, 2, 3, 4}));
}

TEST(ZArray, AConstructorThatThrowsClosesTheSlotAgain) {
  struct Checked {
    explicit Checked(int32_t v) : value(v) {
      if (v < 0) throw ZException(ZString(), ZString("negative"), 0);
    }
    int32_t value;
  };
  ZArray<Checked, 2> array;
  for (int32_t i = 0; i < 3; ++i) array.Emplace(i, i);
  EXPECT_THROW(array.Emplace(1, -1), ZException);
  ASSERT_EQ(array.Count(), 3);
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(array[i].value, i);
}

TEST(ZArray, RemoveAtOutsideTheRangeThrowsAndChangesNothing) {
  ZArray<int32_t, 2> array;
  array.Append(1);
  for (int32_t index : {-1, 1}) {
    try {
      array.RemoveAt(index, false, true);
      FAIL() << "no exception for index " << index;
    } catch (const ZException& e) {
      EXPECT_EQ(e.GetMessage(), ZString("Index out of range."));
      EXPECT_EQ(e.GetCode(), 0);
    }
  }
  EXPECT_EQ(array.Count(), 1);
  EXPECT_EQ(array[0], 1);
}

TEST(ZArray, RefusesCountsWhoseCapacityWouldNotFitAnInt32) {
  EXPECT_EQ(detail::ZRoundedCapacity(detail::kMaxArrayCount, 2), 1 << 30);
  ZArray<int32_t, 2> array;
  array.Append(7);
  EXPECT_THROW(array.SetCount((1 << 30) + 1), std::bad_alloc);
  EXPECT_THROW(array.SetCount(0x7FFFFFFF), std::bad_alloc);
  EXPECT_EQ(array.Count(), 1);
  EXPECT_EQ(array[0], 7);

  ZAlignedArray<float> aligned;
  aligned.AppendRepeated(3, 1.0f);
  EXPECT_THROW(aligned.AppendRepeated(0x7FFFFFFF, 0.0f), std::bad_alloc);  // the sum wraps
  EXPECT_THROW(aligned.Resize(0x7FFFFFFF), std::bad_alloc);
  EXPECT_EQ(aligned.Count(), 3);
}

TEST(ZAlignedArray, AppendRepeatedGrowsToTheRoundedCapacityAndFreeResetsTheCount) {
  ZAlignedArray<float> array;
  array.AppendRepeated(3, 1.5f);
  EXPECT_EQ(array.Capacity(), 4);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(array.Data()) % 32, 0u);
  array.AppendRepeated(2, 2.5f);
  EXPECT_EQ(array.Count(), 5);
  EXPECT_EQ(array.Capacity(), 8);
  EXPECT_EQ(array[2], 1.5f);
  EXPECT_EQ(array[4], 2.5f);
  array.Free();
  EXPECT_EQ(array.Data(), nullptr);
  EXPECT_EQ(array.Count(), 0);

  ZAlignedArray<float> empty;
  empty.AppendRepeated(-2, 0.0f);  // a non-positive count only moves the count
  EXPECT_EQ(empty.Count(), -2);
  empty.Free();
  EXPECT_EQ(empty.Count(), 0);
}

}  // namespace

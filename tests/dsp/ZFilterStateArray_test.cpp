#include "dsp/filters/ZFilterStateArray.h"

#include <gtest/gtest.h>

namespace {

void Mark(ZFilterStateArray& a) {
  for (int32_t i = 0; i < a.GetCapacity(); ++i) a[i].states[1].x2 = i + 1.0;
}

TEST(ZFilterStateArray, RecordsMoveBetweenTheInlineRoomAndTheHeap) {
  ZFilterStateArray a;
  EXPECT_EQ(a.GetCapacity(), 2);
  EXPECT_TRUE(a.IsInline());
  Mark(a);

  a.SetCapacity(5);  // inline -> heap, the old two records kept, the new ones zero
  EXPECT_FALSE(a.IsInline());
  EXPECT_EQ(a[1].states[1].x2, 2.0);
  EXPECT_EQ(a[4].states[1].x2, 0.0);
  Mark(a);

  a.SetCapacity(9);  // heap -> larger heap
  EXPECT_EQ(a[4].states[1].x2, 5.0);
  EXPECT_EQ(a[8].states[1].x2, 0.0);
  a.SetCapacity(3);  // heap -> smaller heap
  EXPECT_EQ(a[2].states[1].x2, 3.0);

  a.SetCapacity(1);  // heap -> inline, one record copied back
  EXPECT_TRUE(a.IsInline());
  EXPECT_EQ(a.GetCapacity(), 1);
  EXPECT_EQ(a[0].states[1].x2, 1.0);

  a.SetCapacity(0);
  EXPECT_EQ(a.Data(), nullptr);
  EXPECT_FALSE(a.IsInline());
  a.SetCapacity(-3);
  EXPECT_EQ(a.GetCapacity(), 0);
}

}  // namespace

#include "core/ZFifoArray.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>

#include "core/ZArray.h"

namespace {

// Bursts of appends, drains to empty and back, and removals from the middle, against a
// std::deque: the order survives every compaction and every refill of the kept storage.
TEST(ZFifoArray, KeepsFirstInFirstOutOrderThroughDrainsAndRefills) {
  const unsigned seed = 20261218u;
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  ZFifoArray<ZArray<int32_t, 4>> fifo;
  std::deque<int32_t> model;
  int32_t next = 0;
  for (int round = 0; round < 200; ++round) {
    for (int32_t n = static_cast<int32_t>(random() % 300); n > 0; --n) {
      fifo.Append(next);
      model.push_back(next++);
    }
    const bool toEmpty = random() % 2 == 0;
    int32_t takes = toEmpty ? fifo.Count() : static_cast<int32_t>(random() % (fifo.Count() + 1));
    for (; takes > 0; --takes) {
      const int32_t index = random() % 8 == 0 ? static_cast<int32_t>(random() % fifo.Count()) : 0;
      ASSERT_EQ(fifo[index], model[index]) << "round " << round;
      fifo.RemoveAt(index);
      model.erase(model.begin() + index);
    }
    ASSERT_EQ(fifo.Count(), static_cast<int32_t>(model.size())) << "round " << round;
    for (int32_t i = 0; i < fifo.Count(); ++i) ASSERT_EQ(fifo[i], model[i]) << "round " << round;
  }
  fifo.Clear();
  EXPECT_EQ(fifo.Count(), 0);
}

}  // namespace

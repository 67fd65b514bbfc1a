#include "values/ZInt8Value.h"

#include <gtest/gtest.h>

#include <atomic>

TEST(ZInt8Value, ClampsTheOutsideByteAndDerivesItsSteps) {
  const struct {
    int8_t start, min, max, after;
    bool changed, fewSteps;
  } cases[] = {
      {5, 0, 1, 1, true, true},
      {0, -100, 100, 0, false, false},
      {-7, 0, 32, 0, true, true},
      {20, 0, 33, 20, false, false},
  };
  for (const auto& c : cases) {
    std::atomic<int8_t> byte{c.start};
    ZInt8Value value(ZValueRef<int8_t>::Bind(byte), c.min, c.max);
    EXPECT_EQ(byte.load(), c.after) << int(c.start);
    EXPECT_EQ(value.IsChanged(), c.changed) << int(c.start);
    EXPECT_EQ(value.GetInc(), 1);
    EXPECT_EQ(value.GetMaxInc(), 10);
    EXPECT_EQ(value.HasFewSteps(), c.fewSteps) << int(c.max);
    EXPECT_EQ(value.GetDefault(), c.start);  // the byte as it was before the clamp
  }
  // Without an outside byte the value works on its own.
  ZInt8Value own(ZValueRef<int8_t>::Own(3), 0, 1);
  EXPECT_EQ(own.Get(), 1);
}

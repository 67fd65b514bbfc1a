#include "dsp/blocks/ZDelayLineList.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/dsp/DspTestSignals.h"

namespace {

TEST(ZDelayLineList, KeepsLinesOnShrinkingUnlessTruncated) {
  ZDelayLineList list;
  list.Resize(4, false);
  EXPECT_TRUE(list.SetLength(12));
  EXPECT_FALSE(list.SetLength(12));
  ZDelayLine* third = &list[2];
  list.Resize(2, false);
  EXPECT_EQ(list.GetCount(), 4);
  EXPECT_EQ(&list[2], third);
  list.Resize(2, true);
  EXPECT_EQ(list.GetCount(), 2);
  list.Resize(3, false);
  EXPECT_EQ(list[2].GetLength(), 1);  // a fresh line
}

TEST(ZDelayLineList, PassesChannelsThroughDelayedOrCopied) {
  // Six host channels, two processed: channels 2 to 5 pass through delayed by the latency.
  ZDelayLineList list;
  const std::vector<float> x = Noise(500, 3);
  std::vector<float> y(500);
  list.Process(0, x.data(), y.data(), 500);
  EXPECT_EQ(y, x);  // no latency: copied

  list.Resize(4, true);
  list.SetLength(37);
  for (int c = 0; c < 4; ++c) {
    for (int at = 0; at < 500; at += 128)
      list.Process(c, x.data() + at, y.data() + at, std::min(128, 500 - at));
    for (int t = 0; t < 500; ++t) ASSERT_EQ(y[t], t < 37 ? 0.0f : x[t - 37]) << c << " " << t;
  }
}

}  // namespace

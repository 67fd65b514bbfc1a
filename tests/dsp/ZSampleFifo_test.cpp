#include "dsp/filters/ZSampleFifo.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <vector>

namespace {

std::vector<float> RampSamples(int count, float start) {
  std::vector<float> v(count);
  for (int i = 0; i < count; ++i) v[i] = start + static_cast<float>(i);
  return v;
}

TEST(ZSampleFifo, KeepsOrderAcrossWrapsAndGrowthUnderRandomTraffic) {
  const unsigned seed = 20261217;
  SCOPED_TRACE(seed);
  std::mt19937 rng(seed);
  ZSampleFifo fifo;
  std::deque<float> model;
  float next = 0.0f;
  for (int step = 0; step < 4000; ++step) {
    const int n = static_cast<int>(rng() % 40);
    if (rng() % 2 == 0) {
      const std::vector<float> in = RampSamples(n, next);
      next += static_cast<float>(n);
      if (rng() % 5 == 0) {
        fifo.PushValue(-1.0f, n);
        model.insert(model.end(), n, -1.0f);
      } else {
        fifo.Push(in.data(), n);
        model.insert(model.end(), in.begin(), in.end());
      }
    } else {
      const int take = std::min<int>(n, static_cast<int>(model.size()));
      std::vector<float> out(take);
      fifo.Pop(out.data(), take);
      for (int i = 0; i < take; ++i) {
        ASSERT_EQ(out[i], model.front()) << "step " << step;
        model.pop_front();
      }
    }
    ASSERT_EQ(fifo.GetCount(), static_cast<int>(model.size()));
    ASSERT_LE(fifo.GetCount(), fifo.GetRingSize());
  }
}

TEST(ZSampleFifo, FillsTheRoomBeforeTheReadPositionBeforeGrowing) {
  ZSampleFifo fifo;
  const std::vector<float> a = RampSamples(8, 0.0f);
  fifo.Push(a.data(), 8);
  ASSERT_EQ(fifo.GetRingSize(), 8);
  std::vector<float> out(8);
  fifo.Pop(out.data(), 3);  // room for 3 before the read position
  const std::vector<float> b = RampSamples(3, 100.0f);
  fifo.Push(b.data(), 3);
  EXPECT_TRUE(fifo.IsWrapped());
  EXPECT_EQ(fifo.GetRingSize(), 8);

  // Full: one sample more unwraps and grows the ring, keeping the order.
  const float c = 200.0f;
  fifo.Push(&c, 1);
  EXPECT_FALSE(fifo.IsWrapped());
  EXPECT_EQ(fifo.GetReadPosition(), 0);
  EXPECT_EQ(fifo.GetRingSize(), 16);
  std::vector<float> all(9);
  fifo.Pop(all.data(), 9);
  EXPECT_EQ(all, (std::vector<float>{3, 4, 5, 6, 7, 100, 101, 102, 200}));
  EXPECT_EQ(fifo.GetCount(), 0);
}

// Reserving grows the ring by moving only the stored samples, wrapped or not.
TEST(ZSampleFifo, ReserveMidStreamKeepsTheStoredSamplesInOrder) {
  const std::vector<float> a = RampSamples(8, 0.0f);
  const std::vector<float> b = RampSamples(3, 100.0f);
  for (const bool wrap : {true, false}) {
    SCOPED_TRACE(wrap);
    ZSampleFifo fifo;
    fifo.Push(a.data(), 8);
    std::vector<float> out(8);
    fifo.Pop(out.data(), 3);
    if (wrap) fifo.Push(b.data(), 3);
    ASSERT_EQ(fifo.IsWrapped(), wrap);
    fifo.Reserve(100);
    EXPECT_EQ(fifo.GetRingSize(), 128);
    const float c = 200.0f;
    fifo.Push(&c, 1);
    std::vector<float> all(static_cast<size_t>(fifo.GetCount()));
    fifo.Pop(all.data(), fifo.GetCount());
    EXPECT_EQ(all, wrap ? (std::vector<float>{3, 4, 5, 6, 7, 100, 101, 102, 200})
                        : (std::vector<float>{3, 4, 5, 6, 7, 200}));
  }
}

TEST(ZSampleFifo, PopTakesNoMoreThanIsStoredAndClearKeepsTheRing) {
  ZSampleFifo fifo;
  const std::vector<float> a = RampSamples(5, 1.0f);
  fifo.Push(a.data(), 5);
  std::vector<float> out(10, -7.0f);
  fifo.Pop(out.data(), 10);
  EXPECT_EQ(out[4], 5.0f);
  EXPECT_EQ(out[5], -7.0f);
  fifo.Push(a.data(), 5);
  fifo.Clear();
  EXPECT_EQ(fifo.GetCount(), 0);
  EXPECT_EQ(fifo.GetRingSize(), 8);
}

}  // namespace

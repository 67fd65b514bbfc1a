// Work buffers, delay resizing and detector state.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "dsp/blocks/ZAlignedBuffer.h"
#include "dsp/blocks/ZDetectorState.h"
#include "dsp/blocks/ZFloatArray.h"
#include "dsp/blocks/ZMovingAverage.h"
#include "dsp/blocks/ZPeakWindow.h"
#include "dsp/filters/ZDelayLine.h"

namespace {

bool Aligned32(const void* p) { return reinterpret_cast<uintptr_t>(p) % 32 == 0; }

TEST(ZFloatArray, ResizeInterpolatedKeepsTheEndsAndInterpolatesBetween) {
  struct Case {
    std::vector<float> in;
    int32_t n;
    std::vector<float> out;
  } cases[] = {
      {{0, 1, 2, 3, 4}, 3, {0, 2, 4}},
      {{0, 2, 4, 0, 0}, 5, {0, 1, 2, 3, 4}},  // storage for the grown length
      {{7, 0, 0, 0}, 4, {7, 7, 7, 7}},
      {{1, 2, 3, 9}, 2, {1, 9}},
      {{0, 3, 0, 0, 0, 0, 0}, 7, {0, 0.5f, 1, 1.5f, 2, 2.5f, 3}},
  };
  const int32_t oldCounts[] = {5, 3, 1, 4, 2};
  for (size_t c = 0; c < std::size(cases); ++c) {
    std::vector<float> p = cases[c].in;
    ZFloatArray::ResizeInterpolated(p.data(), oldCounts[c], cases[c].n);
    p.resize(cases[c].out.size());
    EXPECT_EQ(p, cases[c].out) << c;
  }
  // Against the formula on a longer ramp of squares, both ways.
  for (const auto& [m, n] : {std::pair{37, 101}, std::pair{101, 37}}) {
    std::vector<float> p(101), reference(101);
    for (int32_t i = 0; i < m; ++i) p[i] = reference[i] = static_cast<float>(i * i);
    ZFloatArray::ResizeInterpolated(p.data(), m, n);
    for (int32_t i = 1; i < n - 1; ++i) {
      const double x = i * (m - 1) * (1.0 / (n - 1));
      const auto k = static_cast<int32_t>(x);
      ASSERT_EQ(p[i], static_cast<float>(reference[k] + (reference[k + 1] - reference[k]) *
                                                            (x - k)))
          << m << "->" << n << " at " << i;
    }
    EXPECT_EQ(p[n - 1], reference[m - 1]);
  }
  // Nothing happens for fewer than two new samples, equal counts or no old samples.
  std::vector<float> p = {5, 6, 7};
  ZFloatArray::ResizeInterpolated(p.data(), 3, 1);
  ZFloatArray::ResizeInterpolated(p.data(), 3, 3);
  ZFloatArray::ResizeInterpolated(p.data(), 0, 3);
  EXPECT_EQ(p, (std::vector<float>{5, 6, 7}));
}

TEST(ZDelayLine, FlushPutsTheRingIntoTimeOrder) {
  ZDelayLine line;
  line.SetLength(4);
  const float first[] = {9, 9, 3, 4};
  const float second[] = {1, 2};
  line.Write(first, 4);
  line.Write(second, 2);  // the ring holds 1 2 3 4, the oldest (3) at 2
  ASSERT_EQ(line.GetPosition(), 2);
  line.Flush();
  EXPECT_EQ(line.GetPosition(), 0);
  EXPECT_EQ(std::vector<float>(line.GetRing(), line.GetRing() + 4),
            (std::vector<float>{3, 4, 1, 2}));
}

TEST(ZAlignedBuffer, EightSamplesLiveInsideAndLongerBuffersOnTheAlignedHeap) {
  ZAlignedBuffer buffer;
  buffer.SetLength(5);
  EXPECT_TRUE(buffer.IsInline());
  EXPECT_EQ(buffer.Capacity(), 5);
  for (int i = 0; i < 5; ++i) buffer.Data()[i] = static_cast<float>(i);
  buffer.SetLength(9);
  EXPECT_FALSE(buffer.IsInline());
  EXPECT_EQ(buffer.Capacity(), 16);
  EXPECT_TRUE(Aligned32(buffer.Data()));
  EXPECT_EQ(buffer.Data()[4], 4.0f);
  buffer.SetLength(3);
  EXPECT_TRUE(buffer.IsInline());
  EXPECT_EQ(buffer.Data()[2], 2.0f);
  buffer.Free();
  EXPECT_EQ(buffer.Data(), nullptr);
  EXPECT_EQ(buffer.Capacity(), 0);
  EXPECT_EQ(buffer.Length(), 0);
}

TEST(ZMovingAverage, MeansTheLastLengthSamples) {
  ZMovingAverage average;
  average.SetLength(3.9);  // truncated
  ASSERT_EQ(average.GetLength(), 3);
  const float in[] = {3, 6, 9, -30, 0};
  float out[5];
  average.Process(in, out, 5);
  EXPECT_EQ(std::vector<float>(out, out + 5), (std::vector<float>{1, 3, 6, 0, 0}));  // >= 0
  EXPECT_DOUBLE_EQ(average.GetMean(), -7.0);
  // A block longer than the window replaces the ring.
  const float block[] = {100, 1, 2, 3};
  average.Feed(block, 4);
  EXPECT_DOUBLE_EQ(average.GetMean(), 2.0);
  average.Feed(block, 1);  // replaces the oldest, 1
  EXPECT_DOUBLE_EQ(average.GetMean(), 35.0);
  average.Clear();
  EXPECT_EQ(average.GetMean(), 0.0);
  // Lengths below 1 (or no number) give 1; a longer ring moves to the heap.
  for (const double bad : {0.0, -5.0, std::nan("")}) {
    average.SetLength(bad);
    EXPECT_EQ(average.GetLength(), 1);
  }
  average.SetLength(20);
  EXPECT_EQ(average.GetRing().Capacity(), 32);
}

TEST(ZPeakWindow, ResetStartsAnEmptyWindowOnlyWhenAsked) {
  ZPeakWindow window;
  window.Reset(0, false);
  EXPECT_EQ(window.GetCount(), 1);
  EXPECT_EQ(std::bit_cast<uint32_t>(window.GetLastValue()), 0xFF7FC99Eu);
  for (const auto& [count, capacity] : {std::pair{2, 2}, std::pair{5, 8}, std::pair{16, 16}}) {
    window.Reset(count, false);
    EXPECT_EQ(window.GetValues().Capacity(), capacity) << count;
    EXPECT_EQ(window.GetSuffixes().Capacity(), capacity) << count;
    // Empty: the zeroed ring holds nothing, so a value below zero is the whole window.
    EXPECT_EQ(window.Push(-5.0f), -5.0f) << count;
  }
  window.Free();
  EXPECT_EQ(window.GetLastValue(), -1.0f);
  window.Reset(16, false);  // a freed window has its tables again
  EXPECT_EQ(window.GetValues().Count(), 16);
  EXPECT_EQ(window.GetLastValue(), ZPeakWindow::kEmptyPeak);
}

TEST(ZDetectorState, StartsIdleAndClearReleasesAllButTheWorkBuffer) {
  ZDetectorState state;
  EXPECT_EQ(state.SettleMark, -1.0);
  EXPECT_EQ(state.RMSWindow.GetLength(), 1);
  EXPECT_EQ(state.HoldWindow.GetCount(), 1);
  state.Power = 5;
  state.AutoReleaseLength = 2.0;
  state.SettleMark = 0.5;
  state.buffer.SetLength(12);
  state.GainCopy.Resize(7);
  state.Clear();
  EXPECT_EQ(state.Power, 0);
  EXPECT_EQ(state.AutoReleaseLength, 0.0);
  EXPECT_EQ(state.SettleMark, -1.0);
  EXPECT_EQ(state.RMSWindow.GetRing().Capacity(), 0);
  EXPECT_EQ(state.HoldWindow.GetValues().Capacity(), 0);
  EXPECT_EQ(state.HoldWindow.GetLastValue(), -1.0f);
  EXPECT_EQ(state.GainCopy.Capacity(), 0);
  EXPECT_EQ(state.buffer.Length(), 12);
}

TEST(ZDetectorChannelStates, ElementsMoveWithTheirInsideBuffersAndShrinkToPowersOfTwo) {
  ZDetectorChannelStates states;
  states.Resize(2, false);
  EXPECT_EQ(states.Capacity(), 2);
  states[1].state.buffer.SetLength(4);
  states[1].state.buffer.Data()[3] = 42.0f;
  states.Resize(5, false);  // the two inside elements move to the heap
  EXPECT_EQ(states.Capacity(), 8);
  ASSERT_TRUE(states[1].state.buffer.IsInline());
  EXPECT_EQ(states[1].state.buffer.Data()[3], 42.0f);
  EXPECT_TRUE(states[1].state.RMSWindow.GetRing().IsInline());
  for (int32_t i = 0; i < 5; ++i) {
    states[i].arrays[0].Resize(100);
    states[i].state.HoldWindow.Reset(64, false);
    states[i].detector = std::make_unique<ZChannelDetector>();
    states[i].detector->entries.SetCount(6);  // beyond its inside room
    states[i].detector->buffers[2].Resize(32);
  }
  ZChannelDetector* kept = states[1].detector.get();
  states.Resize(3, false);  // states 3 and 4 and their detectors are released (LeakSanitizer)
  EXPECT_EQ(states.Count(), 3);
  EXPECT_EQ(states.Capacity(), 4);
  EXPECT_EQ(states[1].state.buffer.Data()[3], 42.0f);
  EXPECT_EQ(states[1].detector.get(), kept);
  states.Resize(5, false);
  EXPECT_EQ(states[4].detector, nullptr);  // a new channel has no detector yet
  states.Resize(1, false);  // back inside the owner
  EXPECT_EQ(states.Capacity(), 1);
  states.Resize(2, false);
  EXPECT_TRUE(states[1].state.buffer.Data() == nullptr);
  EXPECT_EQ(states[1].state.SettleMark, -1.0);
  states.Clear(false, false);
  EXPECT_EQ(states.Count(), 0);
  EXPECT_EQ(states.Capacity(), 2);
  states.Resize(3, false);
  states.Clear(false, true);
  EXPECT_EQ(states.Capacity(), 0);
}

}  // namespace

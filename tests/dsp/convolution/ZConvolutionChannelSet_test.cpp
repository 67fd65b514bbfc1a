#include "dsp/convolution/ZConvolutionChannelSet.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/ZThreadPool.h"
#include "tests/dsp/DspTestSignals.h"

namespace {

TEST(ZConvolutionChannelSet, GrowsAndShrinksWithTheChannelCount) {
  ZConvolutionChannelSet set;
  set.SetChannelCount(2);
  EXPECT_EQ(set.GetChannelCount(), 2);
  EXPECT_EQ(set.GetCapacity(), 2);
  ZConvolution* first = &set.GetEngine(0);
  ZConvolution::State* firstState = &set.GetState(0);

  set.SetChannelCount(2);
  EXPECT_EQ(&set.GetEngine(0), first);
  EXPECT_EQ(&set.GetState(0), firstState);

  set.SetChannelCount(3);
  EXPECT_EQ(set.GetChannelCount(), 3);
  EXPECT_EQ(set.GetCapacity(), 4);
  EXPECT_EQ(set.GetStateCapacity(), 4);
  EXPECT_EQ(&set.GetEngine(0), first);
  for (int32_t c = 0; c < 3; ++c) {
    EXPECT_TRUE(set.GetEngine(c).IsThreaded());
    EXPECT_EQ(set.GetEngine(c).GetLevelCount(), 0);
    EXPECT_EQ(set.GetEngine(c).GetHeadLength(), 0);
    EXPECT_EQ(set.GetState(c).GetStageCount(), 0);
  }
  EXPECT_GE(ZThreadPool::Global().WorkerCount(), 8);

  set.SetChannelCount(2);
  EXPECT_EQ(set.GetCapacity(), 2);
  EXPECT_EQ(set.GetStateCapacity(), 2);
  EXPECT_EQ(&set.GetEngine(0), first);

  set.SetChannelCount(-3);
  EXPECT_EQ(set.GetChannelCount(), 0);
  EXPECT_EQ(set.GetCapacity(), 0);
  EXPECT_EQ(set.GetStateCapacity(), 0);
}

// Clearing a set whose stages are still queued or running on the pool stops them before any
// engine is freed (the address sanitizer sees a stage that outlives its engine).
TEST(ZConvolutionChannelSetThreads, ClearStopsRunningStagesBeforeFreeingEngines) {
  const std::vector<float> impulse = Noise(140000, 31);
  const std::vector<float> input = Noise(8192, 32);
  std::vector<float> output(input.size());
  for (int32_t round = 0; round < 3; ++round) {
    ZConvolutionChannelSet set;
    set.SetChannelCount(2);
    for (int32_t c = 0; c < 2; ++c) {
      set.GetEngine(c).Initialize(impulse.data(), static_cast<int32_t>(impulse.size()), true);
      set.GetEngine(c).InitializeState(set.GetState(c));
      ASSERT_EQ(set.GetState(c).GetStageCount(), 5);
    }
    // Stops while stages of the larger levels are still queued or running.
    for (int32_t c = 0; c < 2; ++c)
      set.GetEngine(c).Process(set.GetState(c), input.data(), output.data(),
                               8192 - 128 * round);
    set.Clear();
    EXPECT_EQ(set.GetChannelCount(), 0);
  }
}

}  // namespace

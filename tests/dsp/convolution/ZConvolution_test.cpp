#include "dsp/convolution/ZConvolution.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

#include "tests/dsp/DspTestSignals.h"
#include "tests/dsp/convolution/ConvolutionReference.h"

namespace {

int32_t PartitionSize(int32_t level) { return 128 << (2 * level); }

// Runs the input through the engine in calls of the given sizes, repeated in turn.
std::vector<float> Convolve(ZConvolution& engine, ZConvolution::State& state,
                            const std::vector<float>& input, const std::vector<int32_t>& splits,
                            bool inPlace = false) {
  std::vector<float> output = input;
  const int32_t length = static_cast<int32_t>(input.size());
  size_t call = 0;
  for (int32_t done = 0; done < length; ++call) {
    const int32_t count = std::min(splits[call % splits.size()], length - done);
    const float* in = inPlace ? output.data() + done : input.data() + done;
    engine.Process(state, in, output.data() + done, count);
    done += count;
  }
  return output;
}

struct Engine {
  ZConvolution engine;
  ZConvolution::State state;

  explicit Engine(const std::vector<float>& impulse) {
    engine.Initialize(impulse.data(), static_cast<int32_t>(impulse.size()), true);
    engine.InitializeState(state);
  }
};

struct PlanCase {
  int32_t n;
  std::vector<int32_t> partitions;
  std::vector<int32_t> delays;  // of levels 1 and up
};

TEST(ZConvolution, LaysOutThePartitionPlan) {
  const PlanCase cases[] = {
      {1, {}, {}},
      {256, {}, {}},
      {257, {1}, {}},
      {384, {1}, {}},
      {1535, {10}, {}},
      {1536, {6, 1}, {0}},
      {1537, {7, 1}, {1}},
      {2048, {6, 2}, {0}},
      {4000, {6, 6}, {0}},
      {6144, {6, 6, 1}, {0, 0}},
      {10000, {9, 9, 2}, {3, 3}},
      {48000, {9, 7, 9, 3}, {3, 1, 3}},
      {98304, {6, 6, 6, 6, 1}, {0, 0, 0, 0}},
      {393216, {6, 6, 6, 6, 6, 1}, {0, 0, 0, 0, 0}},
      {1000000, {7, 7, 6, 8, 8, 5}, {1, 1, 0, 2, 2}},
  };
  for (const PlanCase& c : cases) {
    SCOPED_TRACE(c.n);
    ZConvolution engine;
    const std::vector<float> impulse(c.n, 0.5f);
    engine.Initialize(impulse.data(), c.n, true);
    const int32_t levels = static_cast<int32_t>(c.partitions.size());
    ASSERT_EQ(engine.GetLevelCount(), levels);
    EXPECT_EQ(engine.GetLargestPartition(), levels > 0 ? PartitionSize(levels - 1) : 0);
    for (int32_t k = 0; k < levels; ++k) {
      EXPECT_EQ(engine.GetPartitionSize(k), PartitionSize(k));
      EXPECT_EQ(engine.GetPartitionCount(k), c.partitions[k]) << "level " << k;
      EXPECT_EQ(engine.GetLevelDelay(k), k == 0 ? 0 : c.delays[k - 1]) << "level " << k;
    }
    for (int32_t k = levels; k < ZConvolution::kMaxLevels; ++k)
      EXPECT_EQ(engine.GetPartitionCount(k), 0);
  }
}

TEST(ZConvolution, HeadTakesUpToTheFirst256SamplesPaddedTo16) {
  const std::vector<float> impulse = Noise(300, 3);
  const struct {
    int32_t n;
    int32_t headLength;
  } cases[] = {{1, 16}, {16, 16}, {17, 32}, {240, 240}, {241, 256}, {256, 256}, {300, 256}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    ZConvolution engine;
    engine.Initialize(impulse.data(), c.n, true);
    ASSERT_EQ(engine.GetHeadLength(), c.headLength);
    const int32_t taps = std::min(c.n, 256);
    for (int32_t i = 0; i < c.headLength; ++i)
      EXPECT_EQ(engine.GetHead()[i], i < taps ? impulse[i] : 0.0f) << i;
  }
  ZConvolution engine;
  engine.Initialize(impulse.data(), 257, true);
  ASSERT_EQ(engine.GetLevelCount(), 1);
  EXPECT_EQ(engine.GetPartition(0, 0).Used(), 1);
  EXPECT_EQ(engine.GetPartition(0, 0).Size(), 256);
}

// Every level begins where the one below ends, at 2 N(k) + D(k); the partitions cover the
// impulse with less than one partition of the highest level to spare.
TEST(ZConvolution, EveryPlanKeepsTheLevelsContiguousAndOnTime) {
  std::vector<int32_t> lengths;
  for (int32_t n = 1; n < 30000; n += 97) lengths.push_back(n);
  for (int32_t n : {1535, 1536, 6143, 6144, 24575, 24576, 98303, 98304, 131072, 393215, 393216})
    lengths.push_back(n);
  std::vector<float> impulse(393216, 0.25f);
  for (int32_t n : lengths) {
    SCOPED_TRACE(n);
    ZConvolution engine;
    engine.Initialize(impulse.data(), n, true);
    const int32_t levels = engine.GetLevelCount();
    int32_t start = 256;
    int32_t delaySum = 0;
    int32_t used = std::min(n, 256);
    for (int32_t k = 0; k < levels; ++k) {
      const int32_t size = PartitionSize(k);
      const int32_t delay = engine.GetLevelDelay(k);
      ASSERT_GE(delay, 0);
      ASSERT_LE(delay, 3);
      if (k > 0) delaySum += delay * PartitionSize(k - 1);
      ASSERT_EQ(start, 2 * size + delaySum) << "level " << k;
      const int32_t count = engine.GetPartitionCount(k);
      ASSERT_GE(count, k + 1 < levels ? 6 : 1) << "level " << k;
      for (int32_t m = 0; m < count; ++m) used += engine.GetPartition(k, m).Used();
      start += count * size;
    }
    ASSERT_EQ(used, n);
    ASSERT_GE(start, n);
    if (levels > 0) {
      ASSERT_LT(start - n, PartitionSize(levels - 1));
    }
  }
}

TEST(ZConvolution, ReinitialisingCutsOrReusesThePartitions) {
  std::vector<float> impulse = Noise(48000, 5);
  ZConvolution engine;
  engine.Initialize(impulse.data(), 48000, true);
  const float* first = engine.GetPartition(0, 0).Data();

  engine.Initialize(impulse.data(), 2000, true);
  EXPECT_EQ(engine.GetLevelCount(), 2);
  EXPECT_EQ(engine.GetPartitionCount(0), 6);
  EXPECT_EQ(engine.GetPartitionCount(1), 2);
  EXPECT_EQ(engine.GetPartitionCount(2), 0);
  EXPECT_EQ(engine.GetPartitionCount(3), 0);
  EXPECT_EQ(engine.GetPartition(0, 0).Data(), first);

  engine.Initialize(impulse.data(), 48000, true);
  EXPECT_EQ(engine.GetPartition(0, 0).Data(), first);
  ZConvolution::State state;
  engine.InitializeState(state);
  const ConvolutionInput input = SparseInput(52000, 40, 300, 6);
  EXPECT_LT(ResidualDb(Convolve(engine, state, input.samples, {512}), DirectConvolution(input, impulse)),
            kResidualLimitDb);
}

struct AccuracyCase {
  int32_t n;
  int32_t length;
  bool dense;
};

// The output equals the direct convolution from the first sample on: no latency at any length.
TEST(ZConvolution, MatchesDirectConvolutionForEveryLength) {
  const AccuracyCase cases[] = {
      {1, 3000, true},         {17, 3000, true},          {256, 3000, true},
      {257, 3000, true},       {1535, 6000, true},        {1537, 6000, true},
      {10000, 24000, false},   {48000, 60000, false},     {131072, 150000, false},
      {200000, 230000, false}, {1000000, 1030000, false},
  };
  for (const AccuracyCase& c : cases) {
    SCOPED_TRACE(c.n);
    const std::vector<float> impulse = Noise(c.n, 100 + c.n);
    const ConvolutionInput input =
        c.dense ? DenseInput(c.length, 7) : SparseInput(c.length, 40, 200, 8 + c.n);
    Engine e(impulse);
    const std::vector<float> output = Convolve(e.engine, e.state, input.samples, {64});
    EXPECT_LT(ResidualDb(output, DirectConvolution(input, impulse)), kResidualLimitDb);
  }
}

TEST(ZConvolution, AnySplitOfTheInputGivesTheSameOutput) {
  const std::vector<float> impulse = Noise(48000, 11);
  const ConvolutionInput input = SparseInput(60000, 60, 2000, 12);
  const std::vector<double> reference = DirectConvolution(input, impulse);
  const std::vector<std::vector<int32_t>> splits = {
      {1}, {7}, {32}, {64}, {127}, {128}, {129}, {511}, {4096}, {1, 300, 4096, 17, 128, 64}};
  for (const std::vector<int32_t>& split : splits) {
    SCOPED_TRACE(split.front());
    Engine e(impulse);
    EXPECT_LT(ResidualDb(Convolve(e.engine, e.state, input.samples, split), reference),
              kResidualLimitDb);
  }
  Engine inPlace(impulse);
  EXPECT_LT(ResidualDb(Convolve(inPlace.engine, inPlace.state, input.samples, {511}, true),
                       reference),
            kResidualLimitDb);
}

// An impulse into the engine comes out as the impulse response itself, from sample 0 on.
TEST(ZConvolution, UnitImpulseYieldsTheResponseWithoutLatency) {
  const std::vector<float> impulse = Noise(10000, 13);
  std::vector<float> input(12000, 0.0f);
  input[0] = 1.0f;
  Engine e(impulse);
  const std::vector<float> output = Convolve(e.engine, e.state, input, {100});
  for (int32_t i = 0; i < 12000; ++i)
    ASSERT_NEAR(output[i], i < 10000 ? impulse[i] : 0.0f, 2e-6f) << i;

  const std::vector<float> one = {1.0f};
  Engine identity(one);
  const std::vector<float> noise = Noise(1000, 14);
  EXPECT_EQ(Convolve(identity.engine, identity.state, noise, {33}), noise);
}

TEST(ZConvolution, EngineWithoutImpulseCopiesItsInput) {
  const std::vector<float> noise = Noise(1000, 15);
  ZConvolution engine;
  ZConvolution::State state;
  engine.InitializeState(state);
  EXPECT_EQ(Convolve(engine, state, noise, {100}), noise);

  const std::vector<float> impulse = Noise(3000, 16);
  engine.Initialize(impulse.data(), 3000, true);
  engine.Initialize(impulse.data(), 0, true);
  EXPECT_EQ(engine.GetLevelCount(), 0);
  EXPECT_EQ(engine.GetHeadLength(), 0);
  EXPECT_EQ(engine.GetPartitionCount(0), 0);
  engine.InitializeState(state);
  EXPECT_EQ(Convolve(engine, state, noise, {100}), noise);

  std::vector<float> untouched(10, 3.0f);
  engine.Process(state, noise.data(), untouched.data(), 0);
  engine.Process(state, noise.data(), untouched.data(), -5);
  EXPECT_EQ(untouched, std::vector<float>(10, 3.0f));
}

// A failed layout leaves an empty engine, never a half-built one.
TEST(ZConvolution, FailedInitializeEmptiesTheEngine) {
  const std::vector<float> impulse = Noise(20000, 17);
  Engine e(impulse);
  e.engine.Initialize(nullptr, 20000, true);
  EXPECT_EQ(e.engine.GetLevelCount(), 0);
  EXPECT_EQ(e.engine.GetHeadLength(), 0);
  for (int32_t k = 0; k < ZConvolution::kMaxLevels; ++k)
    EXPECT_EQ(e.engine.GetPartitionCount(k), 0);
  const std::vector<float> noise = Noise(2000, 18);
  EXPECT_EQ(Convolve(e.engine, e.state, noise, {64}), noise);
}

// A state built for another layout or another engine is not read: the engine counts as empty
// until the state is initialised again.
TEST(ZConvolution, StaleStateIsTreatedAsEmpty) {
  const std::vector<float> noise = Noise(3000, 19);
  const std::vector<float> longer = Noise(20000, 20);
  const std::vector<float> shorter = Noise(700, 21);
  Engine e(shorter);
  Convolve(e.engine, e.state, noise, {64});
  e.engine.Initialize(longer.data(), 20000, true);
  EXPECT_EQ(Convolve(e.engine, e.state, noise, {64}), noise);

  Engine other(longer);
  EXPECT_EQ(Convolve(e.engine, other.state, noise, {64}), noise);

  e.engine.InitializeState(e.state);
  const ConvolutionInput input = DenseInput(3000, 19);
  EXPECT_LT(ResidualDb(Convolve(e.engine, e.state, input.samples, {64}),
                       DirectConvolution(input, longer)),
            kResidualLimitDb);
}

// Stereo engines on two threads share the worker pool; ClearState stops stages that are still
// queued or running before the engine is laid out again.
TEST(ZConvolutionThreads, ChannelsOnTwoThreadsShareThePool) {
  const std::vector<float> impulse = Noise(48000, 22);
  const ConvolutionInput input = SparseInput(40000, 40, 500, 23);
  const std::vector<double> reference = DirectConvolution(input, impulse);
  std::vector<float> outputs[2];
  std::thread threads[2];
  for (int32_t t = 0; t < 2; ++t) {
    threads[t] = std::thread([&, t] {
      Engine e(impulse);
      Convolve(e.engine, e.state, input.samples, {t == 0 ? 64 : 37});
      ZConvolution::ClearState(e.state);
      e.engine.Initialize(impulse.data(), 48000, true);
      e.engine.InitializeState(e.state);
      outputs[t] = Convolve(e.engine, e.state, input.samples, {t == 0 ? 32 : 511});
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (const std::vector<float>& output : outputs)
    EXPECT_LT(ResidualDb(output, reference), kResidualLimitDb);
}

}  // namespace

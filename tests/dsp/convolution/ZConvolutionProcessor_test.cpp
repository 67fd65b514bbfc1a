#include "dsp/convolution/ZConvolutionProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "core/ZException.h"
#include "tests/dsp/DspTestSignals.h"

namespace {

// Convolves with gain × shape; the gain may change from any thread before a rebuild.
class TestProcessor final : public ZConvolutionProcessor {
 public:
  explicit TestProcessor(std::vector<float> shape = {1.0f}) : shape_(std::move(shape)) {}
  ~TestProcessor() override { WaitForPreparation(); }

  void BuildEngines(ZConvolutionChannelSet& set) override {
    builds.fetch_add(1);
    if (failNext.exchange(false)) throw ZException({}, "The impulse could not be built.", 0);
    std::vector<float> impulse = shape_;
    for (float& v : impulse) v *= gain.load();
    for (int32_t c = 0; c < set.GetChannelCount(); ++c)
      set.GetEngine(c).Initialize(impulse.data(), static_cast<int32_t>(impulse.size()), true);
  }

  std::atomic<float> gain{1.0f};
  std::atomic<int32_t> builds{0};
  std::atomic<bool> failNext{false};

 private:
  std::vector<float> shape_;
};

template <class Condition>
bool WaitFor(Condition condition) {
  for (int32_t i = 0; i < 20000; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// Processes count samples of the input in blocks, every channel the same input; returns the
// output of channel 0.
std::vector<float> Play(ZConvolutionProcessor& processor, const std::vector<float>& input,
                       int32_t block) {
  const int32_t channels = processor.GetChannelCount();
  std::vector<std::vector<float>> out(channels, std::vector<float>(input.size()));
  std::vector<const float*> inPointers(channels);
  std::vector<float*> outPointers(channels);
  const int32_t length = static_cast<int32_t>(input.size());
  for (int32_t done = 0; done < length; done += block) {
    const int32_t count = std::min(block, length - done);
    for (int32_t c = 0; c < channels; ++c) {
      inPointers[c] = input.data() + done;
      outPointers[c] = out[c].data() + done;
    }
    processor.Process(inPointers.data(), outPointers.data(), count);
  }
  return channels > 0 ? out[0] : std::vector<float>();
}

std::vector<float> Ones(int32_t n) { return std::vector<float>(n, 1.0f); }

// Sets the new gain, requests a rebuild, starts its task with one block and waits until the
// pending set is ready, so that the next block starts the crossfade.
void RebuildTo(TestProcessor& processor, float gain) {
  processor.gain = gain;
  processor.RequestRebuild();
  Play(processor, Ones(16), 16);
  ASSERT_TRUE(processor.IsTaskInFlight());
  ASSERT_TRUE(WaitFor([&] { return processor.IsPendingReady(); }));
}

TEST(ZConvolutionProcessor, ImpulseSwapsCrossfadeLinearlyOver50ms) {
  const struct {
    double rate;
    int32_t fade;
    int32_t block;
  } cases[] = {{44100, 2205, 64}, {48000, 2400, 4096}, {96000, 4800, 511}, {48000, 2400, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rate);
    SCOPED_TRACE(c.block);
    TestProcessor processor;
    processor.Setup(1, c.rate, true);
    RebuildTo(processor, 3.0f);
    const std::vector<float> y = Play(processor, Ones(c.fade + 5000), c.block);
    for (int32_t i = 0; i < c.fade; ++i)
      ASSERT_NEAR(y[i], 1.0f + 2.0f * i / c.fade, 5e-4f) << i;
    for (int32_t i = c.fade + 1; i < static_cast<int32_t>(y.size()); ++i) ASSERT_EQ(y[i], 3.0f) << i;
    EXPECT_FALSE(processor.IsCrossfading());
  }
}

TEST(ZConvolutionProcessor, RequestsDuringACrossfadeCoalesceIntoOneRebuild) {
  TestProcessor processor;
  processor.Setup(1, 48000, true);
  EXPECT_EQ(processor.builds, 1);
  RebuildTo(processor, 2.0f);
  Play(processor, Ones(64), 64);
  ASSERT_TRUE(processor.IsCrossfading());
  while (processor.IsCrossfading()) {
    processor.gain = 5.0f;
    processor.RequestRebuild();
    Play(processor, Ones(64), 64);
    ASSERT_FALSE(processor.IsTaskInFlight());
  }
  EXPECT_EQ(processor.builds, 2);
  Play(processor, Ones(64), 64);
  EXPECT_TRUE(processor.IsTaskInFlight());
  ASSERT_TRUE(WaitFor([&] { return processor.IsPendingReady(); }));
  const std::vector<float> y = Play(processor, Ones(6000), 64);
  EXPECT_EQ(y.back(), 5.0f);
  EXPECT_FALSE(processor.IsTaskInFlight());
  EXPECT_FALSE(processor.IsRebuildRequested());
  EXPECT_EQ(processor.builds, 3);
}

TEST(ZConvolutionProcessor, SetupWithRebuildNowPlaysTheNewImpulseAtOnce) {
  TestProcessor processor;
  processor.Setup(1, 48000, true);
  processor.gain = 2.0f;
  processor.RequestRebuild();
  processor.Setup(1, 48000, true);
  EXPECT_EQ(processor.builds, 2);
  EXPECT_EQ(Play(processor, Ones(4000), 64), std::vector<float>(4000, 2.0f));
  EXPECT_FALSE(processor.IsTaskInFlight());
  EXPECT_EQ(processor.builds, 2);

  // A task that is queued or running when Setup comes is waited for and its result dropped.
  processor.gain = 3.0f;
  processor.RequestRebuild();
  Play(processor, Ones(64), 64);
  ASSERT_TRUE(processor.IsTaskInFlight());
  processor.gain = 4.0f;
  processor.Setup(1, 48000, true);
  EXPECT_FALSE(processor.IsPendingReady());
  EXPECT_FALSE(processor.IsTaskInFlight());
  EXPECT_EQ(Play(processor, Ones(4000), 64), std::vector<float>(4000, 4.0f));
  EXPECT_FALSE(processor.IsCrossfading());
}

// A build that throws inside the task keeps the active set playing, and later requests are
// served again.
TEST(ZConvolutionProcessor, FailedBuildKeepsTheActiveSetAndLaterRequestsWork) {
  TestProcessor processor;
  processor.Setup(1, 48000, true);
  processor.failNext = true;
  processor.gain = 7.0f;
  processor.RequestRebuild();
  Play(processor, Ones(64), 64);
  ASSERT_TRUE(WaitFor([&] { return !processor.IsTaskInFlight(); }));
  EXPECT_FALSE(processor.IsPendingReady());
  EXPECT_EQ(Play(processor, Ones(3000), 64), Ones(3000));
  EXPECT_FALSE(processor.IsCrossfading());

  RebuildTo(processor, 7.0f);
  EXPECT_EQ(Play(processor, Ones(4000), 64).back(), 7.0f);
  EXPECT_EQ(processor.builds, 3);
}

TEST(ZConvolutionProcessor, ChannelsOutsideTheActiveSetPassThrough) {
  TestProcessor processor;
  processor.gain = 2.0f;
  processor.Setup(1, 48000, true);
  processor.Setup(2, 48000, false);
  const std::vector<float> x = Noise(300, 41);
  std::vector<float> left(300), right(300);
  const float* in[] = {x.data(), x.data()};
  float* out[] = {left.data(), right.data()};
  processor.Process(in, out, 300);
  for (int32_t i = 0; i < 300; ++i) ASSERT_EQ(left[i], 2.0f * x[i]);
  EXPECT_EQ(right, x);

  TestProcessor silent;
  silent.Setup(0, 48000, true);
  silent.Process(nullptr, nullptr, 64);
  EXPECT_EQ(silent.GetActiveSet().GetChannelCount(), 0);
}

// Rebuilds requested from another thread while the audio thread plays a long stereo impulse
// whose larger levels run on the pool; once the requests stop, the last impulse plays exactly.
TEST(ZConvolutionProcessorThreads, RebuildsFromAnotherThreadWhilePlaying) {
  const std::vector<float> shape = Noise(30000, 42);
  TestProcessor processor(shape);
  processor.Setup(2, 48000, true);
  std::atomic<bool> stop{false};
  std::atomic<int32_t> requests{0};
  std::thread requester([&] {
    for (int32_t i = 0; !stop.load(); ++i) {
      processor.gain = static_cast<float>(1 + i % 4);
      processor.RequestRebuild();
      requests.fetch_add(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
  });
  const std::vector<float> noise = Noise(64 * 400, 43);
  for (float v : Play(processor, noise, 64)) ASSERT_TRUE(std::isfinite(v));
  // However fast those blocks ran, several requests meet a playing processor.
  ASSERT_TRUE(WaitFor([&] {
    Play(processor, std::vector<float>(64, 0.0f), 64);
    return requests.load() >= 5;
  }));
  stop = true;
  requester.join();
  ASSERT_TRUE(WaitFor([&] {
    Play(processor, std::vector<float>(64, 0.0f), 64);
    return !processor.IsRebuildRequested() && !processor.IsTaskInFlight() &&
           !processor.IsCrossfading();
  }));
  EXPECT_GE(processor.builds, 2);

  // Flush the tail of the noise, then measure the response. The flush is twice the impulse: the
  // rounding of a frequency-domain level spreads over its whole window, so the noise must also
  // have left the partitions that reach past the impulse's end, wherever the blocks above left
  // the partition grid.
  Play(processor, std::vector<float>(2 * shape.size(), 0.0f), 512);
  std::vector<float> impulse(shape.size(), 0.0f);
  impulse[0] = 1.0f;
  const std::vector<float> y = Play(processor, impulse, 64);
  const float gain = processor.gain;
  for (size_t i = 0; i < shape.size(); ++i) ASSERT_NEAR(y[i], gain * shape[i], 1e-5f) << i;
}

}  // namespace

namespace {

// Offline the rebuild is finished in the block after the request, whatever the pool does: the
// crossfade starts at that block's first sample, and a task already queued is finished first.
TEST(ZConvolutionProcessor, SynchronousRebuildsCrossfadeFromTheNextBlock) {
  for (const bool queuedBefore : {false, true}) {
    SCOPED_TRACE(queuedBefore);
    TestProcessor processor;
    processor.Setup(1, 48000.0, true);
    processor.gain = 3.0f;
    processor.RequestRebuild();
    if (queuedBefore) Play(processor, Ones(16), 16);
    processor.SetSynchronous(true);
    const std::vector<float> y = Play(processor, Ones(64), 64);
    EXPECT_TRUE(processor.IsCrossfading());
    EXPECT_EQ(processor.builds.load(), 2);
    EXPECT_FLOAT_EQ(y[0], 1.0f);
    EXPECT_NEAR(y[63], 1.0f + 2.0f * 63 / 2400, 5e-4f);
  }
}

}  // namespace

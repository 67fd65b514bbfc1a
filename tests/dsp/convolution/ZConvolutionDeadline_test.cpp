#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "core/ZAudioThreadScope.h"
#include "core/ZBlockDeadline.h"
#include "core/ZThreadPool.h"
#include "dsp/convolution/ZConvolution.h"
#include "tests/dsp/DspTestSignals.h"
#include "tests/dsp/convolution/ConvolutionReference.h"

namespace {

constexpr double kDeadlineRate = 48000.0;
constexpr int64_t kTick = 1000;  // nanoseconds the fake clock moves on every reading

std::atomic<int64_t> gFakeNow{0};
int64_t FakeClock() noexcept { return gFakeNow.fetch_add(kTick) + kTick; }

struct FakeClockScope {
  FakeClockScope() { ZBlockDeadline::SetClock(&FakeClock); }
  ~FakeClockScope() { ZBlockDeadline::SetClock(nullptr); }
};

// Holds a worker of the process-wide pool until released.
class Blocker final : public ZTask {
 public:
  explicit Blocker(const std::atomic<bool>& release) : release_(release) {}
  void Run(ZThreadPool*, ZThreadPoolWorker*) override {
    while (!release_.load(std::memory_order_acquire)) std::this_thread::yield();
  }

 private:
  const std::atomic<bool>& release_;
};

// Every worker of the pool busy with a blocker. The blockers are queued last in the lowest list:
// once they all run, whatever was queued before them has run, and nothing queued after runs.
class StarvedPool {
 public:
  StarvedPool() {
    ZThreadPool& pool = ZThreadPool::Started();
    for (int32_t i = 0; i < pool.WorkerCount(); ++i) {
      blockers_.push_back(std::make_unique<Blocker>(release_));
      pool.AddTask(blockers_.back().get(), 0, false);
    }
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (const auto& blocker : blockers_) {
      while (blocker->GetState() != ZTask::kRunning && std::chrono::steady_clock::now() < limit)
        std::this_thread::yield();
      EXPECT_EQ(blocker->GetState(), ZTask::kRunning);
    }
  }
  ~StarvedPool() { Release(); }
  StarvedPool(const StarvedPool&) = delete;
  StarvedPool& operator=(const StarvedPool&) = delete;

  void Release() {
    release_.store(true, std::memory_order_release);
    for (const auto& blocker : blockers_) blocker->SpinWait(false);
  }

 private:
  std::atomic<bool> release_{false};
  std::vector<std::unique_ptr<Blocker>> blockers_;
};

// Workers starved for a stretch of real-time blocks: every block ends within its period (by the
// fake clock); the small levels' runs that no worker began run in the block, so they stay on
// time, while the large level's results and blocks left out are counted; once the workers are
// back and the left-out blocks have passed through the impulse the output is exact again.
TEST(ZConvolutionDeadlineThreads, StarvedWorkersNeverStallABlockAndTheLevelsRealignAfter) {
  const int32_t taps = 30000;
  const int32_t starveFrom = 8192;
  const int32_t starveTo = 40960;
  // After the starved stretch, the blocks left out pass through the whole impulse.
  const int32_t exactFrom = starveTo + 40960;
  const int32_t length = exactFrom + 8192;
  const int32_t block = 64;
  const std::vector<float> impulse = Noise(taps, 31);
  const ConvolutionInput input = SparseInput(length, 600, 4096, 32);
  const std::vector<double> reference = DirectConvolution(input, impulse);

  ZConvolution engine;
  ZConvolution::State state;
  engine.Initialize(impulse.data(), taps, true);
  engine.InitializeState(state);
  ASSERT_EQ(engine.GetLevelCount(), 4);
  ASSERT_EQ(engine.GetPartitionSize(3), 8192);
  const ZConvolution::Glitches totalsBefore = ZConvolution::GetGlitchTotals();

  std::vector<float> output(length);
  const auto run = [&](int32_t from, int32_t to) {
    for (int32_t i = from; i < to; i += block)
      engine.Process(state, input.samples.data() + i, output.data() + i, block);
  };
  run(0, starveFrom);
  EXPECT_EQ(state.GetGlitches().late, 0u);
  {
    const FakeClockScope clock;
    StarvedPool starved;
    const int64_t period = static_cast<int64_t>(block / kDeadlineRate * 1e9);
    int64_t longest = 0;
    for (int32_t i = starveFrom; i < starveTo; i += block) {
      const ZAudioThreadScope audio;
      const int64_t start = gFakeNow.load();
      const ZBlockDeadline deadline(block / kDeadlineRate);
      engine.Process(state, input.samples.data() + i, output.data() + i, block);
      longest = std::max(longest, gFakeNow.load() - start);
    }
    EXPECT_LE(longest, period + period / 10);
  }
  const ZConvolution::Glitches glitches = state.GetGlitches();
  // Level 3 is due 4 times in the starved stretch. The first due point finds the stage idle and
  // queues its run, which never starts: every later one is late, and every later one but the
  // first replaces a block still waiting.
  EXPECT_EQ(glitches.late, 3u);
  EXPECT_EQ(glitches.dropped, 2u);
  const ZConvolution::Glitches totals = ZConvolution::GetGlitchTotals();
  EXPECT_GE(totals.late - totalsBefore.late, glitches.late);
  EXPECT_GE(totals.dropped - totalsBefore.dropped, glitches.dropped);

  run(starveTo, length);
  for (float sample : output) ASSERT_TRUE(std::isfinite(sample));
  const std::vector<float> tail(output.begin() + exactFrom, output.end());
  const std::vector<double> expected(reference.begin() + exactFrom, reference.end());
  EXPECT_LT(ResidualDb(tail, expected), kResidualLimitDb);
  // Once level 3 is late (its first starved run was due at 24576), the output is the head and
  // the levels below, exactly: the convolution with the impulse before level 3's partition.
  const int32_t aloneFrom = 24576;
  int32_t below = ZConvolution::kMaxHeadTaps;
  for (int32_t k = 0; k < 3; ++k) below += engine.GetPartitionCount(k) * engine.GetPartitionSize(k);
  const std::vector<float> firstPart(impulse.begin(), impulse.begin() + below);
  const std::vector<double> lower = DirectConvolution(input, firstPart);
  const std::vector<float> starved(output.begin() + aloneFrom, output.begin() + starveTo);
  EXPECT_LT(ResidualDb(starved, std::vector<double>(lower.begin() + aloneFrom,
                                                    lower.begin() + starveTo)),
            kResidualLimitDb);
}

}  // namespace

// Offline, a render depends on its input and settings only: the work a module leaves for another
// thread (storage growth, redesigns) is done before the next block, so a render whose deferred
// work also ran at once after its first block (as a timer would after a pause), and one during
// which the library's timer thread never ticks (a loaded machine), are bit-identical to one
// rendered straight through.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "tests/modules/ZBusyTimerThread.h"
#include "tests/modules/ZModuleCases.h"
#include "tests/modules/ZModuleRack.h"
#include "tests/modules/ZParameterSweep.h"

namespace {

using moduletest::ModuleRack;
using moduletest::Stereo;

using RenderCase = moduletest::ModuleCase;

constexpr int32_t kBlock = 512;

enum class Timing { kStraight, kPause, kBusyTimer };

// Renders two seconds of noise offline; with a pause, the deferred work of every plug-in in the
// rack runs after the first block, as a timer does when the host waits; with a busy timer, the
// library's timer thread ticks nothing from the first block on.
Stereo Render(const RenderCase& c, uint32_t seed, Timing timing) {
  ModuleRack rack(c.type, c.factory, kBlock, c.inputs);
  rack.RenderOffline();
  moduletest::DrawSettings(*rack.module, seed);
  const Stereo noise = moduletest::Noise(96000, 0.5f, seed);
  const Stereo first{{noise[0].begin(), noise[0].begin() + kBlock},
                     {noise[1].begin(), noise[1].begin() + kBlock}};
  const Stereo rest{{noise[0].begin() + kBlock, noise[0].end()},
                    {noise[1].begin() + kBlock, noise[1].end()}};
  std::optional<moduletest::BusyTimerThread> busy;
  if (timing == Timing::kBusyTimer) busy.emplace();
  Stereo out = rack.Run(first, kBlock);
  if (timing == Timing::kPause) rack.container.RunDeferredWork();
  const Stereo tail = rack.Run(rest, kBlock);
  for (size_t ch = 0; ch < 2; ++ch) out[ch].insert(out[ch].end(), tail[ch].begin(), tail[ch].end());
  return out;
}

void ExpectBitIdentical(const Stereo& expected, const Stereo& actual) {
  ASSERT_EQ(expected.size(), actual.size());
  for (size_t ch = 0; ch < 2; ++ch) {
    const auto [a, b] =
        std::mismatch(expected[ch].begin(), expected[ch].end(), actual[ch].begin());
    EXPECT_TRUE(a == expected[ch].end())
        << "channel " << ch << " first differs at " << (a - expected[ch].begin());
  }
}

class OfflineRender : public ::testing::TestWithParam<RenderCase> {};

TEST_P(OfflineRender, APauseOrABusyTimerChangesNoSample) {
  for (const uint32_t seed : {11u, 12u, 13u}) {
    SCOPED_TRACE(seed);
    const Stereo straight = Render(GetParam(), seed, Timing::kStraight);
    {
      SCOPED_TRACE("pause after the first block");
      ExpectBitIdentical(straight, Render(GetParam(), seed, Timing::kPause));
    }
    if (seed == 11u) {
      SCOPED_TRACE("busy timer thread");
      ExpectBitIdentical(straight, Render(GetParam(), seed, Timing::kBusyTimer));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Types, OfflineRender,
                         ::testing::ValuesIn(moduletest::EveryModuleType()),
                         moduletest::ModuleCaseName);

}  // namespace

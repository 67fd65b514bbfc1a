// Offline, a render depends on its input and settings only: the work a module leaves for another
// thread (storage growth, redesigns) is done before the next block, so a render whose deferred
// work also ran at once after its first block (as a timer would after a pause) is bit-identical
// to one rendered straight through.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "modules/autovolume/ZAutoVolume.h"
#include "modules/bassenhancer/ZSubwarden.h"
#include "modules/dynamics/ZDynamics.h"
#include "modules/dynamics/ZDynamicsMB.h"
#include "modules/dynamics/ZLimiter.h"
#include "modules/dynamics/ZSurgePress.h"
#include "modules/equalizer/ZFreeformEqualizer.h"
#include "modules/flanger/ZFlanger.h"
#include "modules/surgesieve/ZSurgeSieve.h"
#include "tests/modules/ZModuleRack.h"
#include "tests/modules/ZParameterSweep.h"

namespace {

using moduletest::ModuleRack;
using moduletest::Stereo;

using RenderCase = moduletest::ModuleCase;

constexpr int32_t kBlock = 512;

// Renders two seconds of noise offline; with pause, the deferred work of every plug-in in the
// rack runs after the first block, as a timer does when the host waits.
Stereo Render(const RenderCase& c, uint32_t seed, bool pause) {
  ModuleRack rack(c.type, c.factory, kBlock, c.inputs);
  rack.RenderOffline();
  moduletest::DrawSettings(*rack.module, seed);
  const Stereo noise = moduletest::Noise(96000, 0.5f, seed);
  const Stereo first{{noise[0].begin(), noise[0].begin() + kBlock},
                     {noise[1].begin(), noise[1].begin() + kBlock}};
  const Stereo rest{{noise[0].begin() + kBlock, noise[0].end()},
                    {noise[1].begin() + kBlock, noise[1].end()}};
  Stereo out = rack.Run(first, kBlock);
  if (pause) rack.container.RunDeferredWork();
  const Stereo tail = rack.Run(rest, kBlock);
  for (size_t ch = 0; ch < 2; ++ch) out[ch].insert(out[ch].end(), tail[ch].begin(), tail[ch].end());
  return out;
}

class OfflineRender : public ::testing::TestWithParam<RenderCase> {};

TEST_P(OfflineRender, APauseAfterTheFirstBlockChangesNoSample) {
  for (const uint32_t seed : {11u, 12u, 13u}) {
    SCOPED_TRACE(seed);
    const Stereo straight = Render(GetParam(), seed, false);
    const Stereo paused = Render(GetParam(), seed, true);
    ASSERT_EQ(straight.size(), paused.size());
    for (size_t ch = 0; ch < 2; ++ch) {
      const auto [a, b] = std::mismatch(straight[ch].begin(), straight[ch].end(),
                                        paused[ch].begin());
      EXPECT_TRUE(a == straight[ch].end())
          << "channel " << ch << " first differs at " << (a - straight[ch].begin());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Types, OfflineRender,
    ::testing::Values(RenderCase{"AutoVol", &ZAutoVolume::Create, 2},
                      RenderCase{"Dynamics", &ZDynamics::CreateDynamics, 2},
                      RenderCase{"DynEx", &ZDynamics::CreateDynamicsEx, 2},
                      RenderCase{"DynMB", &ZDynamicsMB::Create, 2},
                      RenderCase{"Limiter", &ZLimiter::CreateLimiter, 1},
                      RenderCase{"FreeEq", &ZFreeformEqualizer::Create, 2},
                      RenderCase{"Subwarden", &ZSubwarden::Create, 1},
                      RenderCase{"Flanger", &ZFlanger::Create, 1},
                      RenderCase{"SurgePress", &ZSurgePress::Create, 2},
                      RenderCase{"SurgeSieve", &ZSurgeSieve::Create, 2}),
    [](const ::testing::TestParamInfo<RenderCase>& info) { return std::string(info.param.type); });

}  // namespace

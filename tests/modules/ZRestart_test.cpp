// A restart (the host switching processing off and on, which sets the tree up again) forgets
// what the audio left behind: a module that has played noise and is set up again sounds, sample
// for sample, as a fresh one with the same settings. A reloaded project relies on it: the saved
// instance's history is in no state.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "modules/autovolume/ZAutoVolume.h"
#include "modules/bandpass/ZBandPass.h"
#include "modules/bases/ZAutoLevel.h"
#include "modules/bassenhancer/ZSubwarden.h"
#include "modules/cabinet/ZCabinet.h"
#include "modules/chorus/ZChorus.h"
#include "modules/dynamics/ZDynamics.h"
#include "modules/dynamics/ZDynamicsMB.h"
#include "modules/dynamics/ZLimiter.h"
#include "modules/dynamics/ZSaturator.h"
#include "modules/dynamics/ZSurgePress.h"
#include "modules/equalizer/ZAutoEqualizerPlugin.h"
#include "modules/equalizer/ZDynamicEq.h"
#include "modules/equalizer/ZFreeformEqualizer.h"
#include "modules/flanger/ZFlanger.h"
#include "modules/phaser/ZPhaser.h"
#include "modules/surgesieve/ZSurgeSieve.h"
#include "modules/tremolo/ZTremolo.h"
#include "modules/utility/ZRatio.h"
#include "modules/utility/ZSFVolumePanorama.h"
#include "tests/modules/ZModuleRack.h"
#include "tests/modules/ZParameterSweep.h"

namespace {

using moduletest::ModuleRack;
using moduletest::Stereo;

constexpr int32_t kRestartBlock = 512;

// 0.5 s of noise after a set-up.
Stereo AfterSetUp(ModuleRack& rack, uint32_t seed) {
  rack.container.Setup();
  return rack.Run(moduletest::Noise(24000, 0.5f, seed + 1), kRestartBlock);
}

class Restart : public ::testing::TestWithParam<moduletest::ModuleCase> {};

// A module that has played and is set up again sounds as a fresh one loaded with its state (what
// it learned while playing, an automatic level's gain, is in its settings).
TEST_P(Restart, ASetUpForgetsWhatWasPlayed) {
  const moduletest::ModuleCase& c = GetParam();
  // Seed 0: the defaults.
  for (const uint32_t seed : {0u, 21u, 22u}) {
    SCOPED_TRACE(seed);
    ModuleRack played(c.type, c.factory, kRestartBlock, c.inputs);
    if (seed != 0) moduletest::DrawSettings(*played.module, seed);
    played.container.Setup();
    played.Run(moduletest::Noise(24000, 0.5f, seed + 100), kRestartBlock);
    ZXMLItem state(ZString("Module"));
    storetest::StoreInto(*played.module, state);
    ModuleRack fresh(c.type, c.factory, kRestartBlock, c.inputs);
    storetest::LoadFrom(*fresh.module, state);
    const Stereo expected = AfterSetUp(fresh, seed);
    const Stereo actual = AfterSetUp(played, seed);
    for (size_t ch = 0; ch < 2; ++ch) {
      const auto [a, b] = std::mismatch(expected[ch].begin(), expected[ch].end(), actual[ch].begin());
      EXPECT_TRUE(a == expected[ch].end())
          << "channel " << ch << " first differs at " << (a - expected[ch].begin()) << ": " << *a
          << " fresh, " << *b << " after playing";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Types, Restart,
    ::testing::Values(moduletest::ModuleCase{"AutoLevel", &ZAutoLevel::Create, 1},
                      moduletest::ModuleCase{"AutoVol", &ZAutoVolume::Create, 2},
                      moduletest::ModuleCase{"Dynamics", &ZDynamics::CreateDynamics, 2},
                      moduletest::ModuleCase{"DynMB", &ZDynamicsMB::Create, 2},
                      moduletest::ModuleCase{"Limiter", &ZLimiter::CreateLimiter, 1},
                      moduletest::ModuleCase{"SurgePress", &ZSurgePress::Create, 2},
                      moduletest::ModuleCase{"Saturator", &ZSaturator::Create, 1},
                      moduletest::ModuleCase{"BandPass", &ZBandPass::Create, 1},
                      moduletest::ModuleCase{"Cabinet", &ZCabinet::CreateCabinet, 1},
                      moduletest::ModuleCase{"Eq", &ZAutoEqualizerPlugin::Create, 2},
                      moduletest::ModuleCase{"DynEq", &ZDynamicEq::CreateDynamicEq, 2},
                      moduletest::ModuleCase{"FreeEq", &ZFreeformEqualizer::Create, 2},
                      moduletest::ModuleCase{"SurgeSieve", &ZSurgeSieve::Create, 2},
                      moduletest::ModuleCase{"Chorus", &ZChorus::Create, 1},
                      moduletest::ModuleCase{"Flanger", &ZFlanger::Create, 1},
                      moduletest::ModuleCase{"Phaser", &ZPhaser::Create, 1},
                      moduletest::ModuleCase{"Tremolo", &ZTremolo::Create, 1},
                      moduletest::ModuleCase{"Subwarden", &ZSubwarden::Create, 1},
                      moduletest::ModuleCase{"Ratio", &ZRatio::Create, 2},
                      moduletest::ModuleCase{"VolPan", &ZSFVolumePanorama::Create, 1}),
    [](const ::testing::TestParamInfo<moduletest::ModuleCase>& info) {
      return std::string(info.param.type);
    });

}  // namespace

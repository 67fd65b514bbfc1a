// The dynamic equaliser's deferred growth on the library's timer thread against the host's
// threads: a growth that a block asked for re-attaches the channel states, which a re-setup
// re-makes and the module's end frees. Neither may touch them while a growth runs, nor leave a
// growth to run afterwards.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "modules/equalizer/ZDynamicEq.h"
#include "tests/modules/ZModuleRack.h"
#include "tests/modules/ZParameterSweep.h"

namespace {

using moduletest::ModuleRack;
using moduletest::Stereo;

// Three peaks switched on in a block: the bands need instances and detector windows that only a
// growth off the audio thread makes. True when the block asked for that growth.
bool AskForDynEqGrowth(ModuleRack& rack) {
  auto& module = static_cast<ZDynamicEq&>(*rack.module);
  const double hertz[] = {200.0, 1000.0, 5000.0};
  for (int32_t b = 0; b < 3; ++b) {
    EqShape& band = module.Equalizer.Band(b);
    band.Enabled = true;
    band.Type = kEqBandPeak;
    band.X = std::log10(hertz[b]);
    band.Y = 6.0;
    band.Dynamics.Enabled = true;
    band.CommitApplied();
  }
  module.Equalizer.UpdatePending = true;
  rack.Run(moduletest::Noise(1024, 0.25f));
  return module.Equalizer.GrowthWanted.load();
}

// Waits, in steps of a millisecond, for the timer's tick to take the growth up.
void AwaitDynEqGrowthTick(ZDynamicEq& module) {
  for (int step = 0; step < 4000 && module.Equalizer.GrowthWanted.load(); ++step)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST(DynamicEqThreads, TheTimersGrowthEndsBeforeTheModuleFreesItsStates) {
  for (int round = 0; round < 3; ++round) {
    auto rack = std::make_unique<ModuleRack>("Dyn Eq", &ZDynamicEq::CreateDynamicEq, 512, 2);
    auto& module = static_cast<ZDynamicEq&>(*rack->module);
    ASSERT_TRUE(AskForDynEqGrowth(*rack)) << round;
    AwaitDynEqGrowthTick(module);
    // The module goes with no lock taken: only stopping the growth orders its end after the
    // tick's writes to the states.
    rack.reset();
  }
}

TEST(DynamicEqThreads, AReSetupNeverRemakesTheStatesUnderARunningGrowth) {
  for (int round = 0; round < 3; ++round) {
    ModuleRack rack("Dyn Eq", &ZDynamicEq::CreateDynamicEq, 512, 2);
    auto& module = static_cast<ZDynamicEq&>(*rack.module);
    ASSERT_TRUE(AskForDynEqGrowth(rack)) << round;
    // The host's re-setup on a thread of its own while the tick may grow the bands.
    std::thread host([&] { module.Setup(); });
    AwaitDynEqGrowthTick(module);
    host.join();
    const Stereo out = rack.Run(moduletest::Noise(1024, 0.25f));
    EXPECT_EQ(moduletest::FirstNonFinite(out), -1) << round;
  }
}

}  // namespace

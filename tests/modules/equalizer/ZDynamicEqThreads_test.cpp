// The dynamic equaliser's deferred growth on the library's timer thread against the module's
// end: a growth that a block asked for re-attaches the channel states that the end frees.
//
// A sanitizer test: a wrong order is a race or a use after free with no outcome a test can
// compare, so it fails only under ThreadSanitizer or AddressSanitizer. The *Threads* suite name
// gives it the "threads" label that the ThreadSanitizer phase runs.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

#include "modules/equalizer/ZDynamicEq.h"
#include "tests/modules/ZModuleRack.h"

namespace {

using moduletest::ModuleRack;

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

}  // namespace

// Legal settings make no NaN and no infinity inside a module: for every module type, settings
// drawn at random with noise through the module raise neither the invalid-operation nor the
// overflow exception on the audio path (the core's output cleaning stays a last guard only).

#include <gtest/gtest.h>

#include <cfenv>
#include <string>

#include "tests/modules/ZModuleCases.h"
#include "tests/modules/ZModuleRack.h"
#include "tests/modules/ZParameterSweep.h"

namespace {

using moduletest::ModuleCase;
using moduletest::ModuleRack;
using moduletest::Stereo;

class ModuleFloatFaults : public ::testing::TestWithParam<ModuleCase> {};

TEST_P(ModuleFloatFaults, RandomSettingsRaiseNoInvalidOperationOrOverflow) {
  constexpr uint32_t kSettings = 200;
  const ModuleCase& c = GetParam();
  ModuleRack rack(c.type, c.factory, 512, c.inputs);
  const Stereo noise = moduletest::Noise(1024, 0.7f, 9);
  int32_t faults = 0;
  for (uint32_t seed = 0; seed < kSettings; ++seed) {
    moduletest::DrawSettings(*rack.module, seed);
    std::feclearexcept(FE_ALL_EXCEPT);
    rack.Run(noise, 256);
    const int raised = std::fetestexcept(FE_INVALID | FE_OVERFLOW);
    if (raised == 0) continue;
    if (faults++ < 5)
      ADD_FAILURE() << "seed " << seed << ": " << ((raised & FE_INVALID) != 0 ? "invalid " : "")
                    << ((raised & FE_OVERFLOW) != 0 ? "overflow" : "");
  }
  EXPECT_EQ(faults, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryModule, ModuleFloatFaults,
                         ::testing::ValuesIn(moduletest::EveryModuleType()),
                         moduletest::ModuleCaseName);

}  // namespace

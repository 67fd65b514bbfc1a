// The equaliser's detector windows within the instance's memory budget: a band with dynamics
// reserves its windows whole at the module's processing rate, so a factor asks for their growth
// as well, before anything grows, and the budget counts the windows the module holds.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "dsp/dynamics/ZDynamicsDetector.h"
#include "modules/equalizer/ZDynamicEq.h"
#include "plugin/audioplugin/ZMemoryBudgetShare.h"
#include "plugin/audioplugin/ZOversamplingBudget.h"
#include "plugin/audioplugin/ZOversamplingChoices.h"
#include "tests/modules/ZParameterSweep.h"

namespace {

constexpr double kBudgetTestRate = 48000.0;

int64_t WindowsHeld(ZDynamicEq& module) {
  int64_t bytes = 0;
  for (int32_t c = 0; c < module.Equalizer.States.Count(); ++c) {
    ZDetectorChannelList& channels = module.Equalizer.States[c].DetectorChannels;
    for (int32_t d = 0; d < channels.Count(); ++d)
      bytes += ZDynamicsDetector::WindowBytes(channels[d]);
  }
  return bytes;
}

// The budget filled so that 4x would fit beside everything else were its windows' growth left
// out: 4x is refused and reported, and the module keeps the factor in force.
TEST(ZDynamicEqBudget, TheDetectorWindowsGrowthHoldsAFactorBack) {
  ZDynamicEq module{ZPluginCreationContext{nullptr, ZString::FromCString("DynamicEq"), ZString()}};
  module.Initialize();
  module.SetSampleRate(kBudgetTestRate);
  module.SetChannelCount(2);
  module.HostMaxBlockSize = 512;
  EqBandParameterSet& band = *module.Equalizer.BandParameters.Sets[0];
  moduletest::SetKnob(band.Enable, 1.0);
  moduletest::SetKnob(band.Dynamics, 0.0);
  module.Setup();
  const int64_t held = WindowsHeld(module);
  ASSERT_GT(held, 0);
  EXPECT_GE(module.MemoryBudgetUsed(), held);

  const int64_t growth = module.RoomGrowthAt(4 * kBudgetTestRate);
  ASSERT_GT(growth, 0);
  ZMemoryBudgetShare filler;
  module.ClaimMemoryBudget(filler, detail::kOversamplingBudgetBytes - module.MemoryBudgetUsed() -
                                       module.OversamplingNeedAt(4) - growth / 2);
  module.OversamplingNormal.GetValue().SetIndex(detail::OversamplingIndexOfFactor(4));
  module.Setup();
  EXPECT_EQ(module.OversamplingFactor, 1);
  EXPECT_EQ(module.GetOversamplingFactor(), 1);
  const std::string report = module.GetSharedSettings().LoadMessages.ToUtf8();
  EXPECT_NE(report.find("\"Oversampling (normal)\" of \""), std::string::npos) << report;
  EXPECT_NE(report.find("at 4x was refused"), std::string::npos) << report;
  EXPECT_NE(report.find("it runs at 1x."), std::string::npos) << report;
  EXPECT_EQ(WindowsHeld(module), held);
  EXPECT_LE(module.MemoryBudgetUsed(), detail::kOversamplingBudgetBytes);
}

}  // namespace

// The equaliser's detector windows within the instance's memory budget: a band with dynamics
// reserves its windows whole at the module's processing rate, so a factor asks for their growth
// as well, before anything grows, and the budget counts the windows the module holds.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/ZAudioThreadScope.h"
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

// A stereo module outside any rack at kBudgetTestRate, set up with band 1 on with dynamics.
void SetUpWithADynamicBand(ZDynamicEq& module) {
  module.Initialize();
  module.SetSampleRate(kBudgetTestRate);
  module.SetChannelCount(2);
  module.HostMaxBlockSize = 512;
  EqBandParameterSet& band = *module.Equalizer.BandParameters.Sets[0];
  moduletest::SetKnob(band.Enable, 1.0);
  moduletest::SetKnob(band.Dynamics, 0.0);
  module.Setup();
}

// The budget filled so that 4x would fit beside everything else were its windows' growth left
// out: 4x is refused and reported, and the module keeps the factor in force.
TEST(ZDynamicEqBudget, TheDetectorWindowsGrowthHoldsAFactorBack) {
  ZDynamicEq module{ZPluginCreationContext{nullptr, ZString::FromCString("DynamicEq"), ZString()}};
  SetUpWithADynamicBand(module);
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

// Band 2 switched on with dynamics inside a block finds its detector without windows; the growth
// that follows off the audio thread asks the budget for them: the longest windows where they
// fit, else those its times use, else none (the band keeps their lengths, told once). The
// budget is never passed and the module plays on.
TEST(ZDynamicEqBudget, ABandsDeferredWindowGrowthAsksTheBudget) {
  struct Case {
    const char* name;
    // The budget left for band 2's windows, from the longest ones and the ones in use (both
    // channels).
    int64_t (*room)(int64_t longest, int64_t inUse);
    bool longest;
    bool refused;
  };
  const Case cases[] = {
      {"the longest fit", [](int64_t longest, int64_t) { return longest + 4096; }, true, false},
      {"those in use fit", [](int64_t longest, int64_t) { return longest / 4; }, false, false},
      {"none fit", [](int64_t, int64_t inUse) { return inUse / 4; }, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZDynamicEq module{
        ZPluginCreationContext{nullptr, ZString::FromCString("DynamicEq"), ZString()}};
    SetUpWithADynamicBand(module);
    const moduletest::Stereo noise = moduletest::Noise(512, 0.5f);
    moduletest::Stereo out(2, std::vector<float>(512));
    float* inputs[4] = {const_cast<float*>(noise[0].data()), const_cast<float*>(noise[1].data()),
                        const_cast<float*>(noise[0].data()), const_cast<float*>(noise[1].data())};
    float* outputs[2] = {out[0].data(), out[1].data()};
    const auto block = [&] {
      if (module.TakeResetRequest()) module.ResetProcessing();
      module.ProcessBasicPlugin(inputs, outputs, 512);
    };
    block();
    const int64_t held = WindowsHeld(module);

    const int64_t longest = 2 * ZDynamicsDetector::WindowBytesFor(1.0, 1.0, kBudgetTestRate);
    const int64_t inUse = 2 * ZDynamicsDetector::WindowBytesFor(0.002, 0.002, kBudgetTestRate);
    ZMemoryBudgetShare filler;
    module.ClaimMemoryBudget(filler, detail::kOversamplingBudgetBytes - module.MemoryBudgetUsed() -
                                         c.room(longest, inUse));
    EqBandParameterSet& second = *module.Equalizer.BandParameters.Sets[1];
    {
      const ZAudioThreadScope audio;
      moduletest::SetKnob(second.Enable, 1.0);
      moduletest::SetKnob(second.Dynamics, 0.0);
      block();
    }
    module.RunPendingGrowth();
    block();
    const int64_t grown = WindowsHeld(module) - held;
    EXPECT_LE(module.MemoryBudgetUsed(), detail::kOversamplingBudgetBytes);
    if (c.longest) {
      EXPECT_GE(grown, longest);
    } else if (!c.refused) {
      EXPECT_GT(grown, 0);
      EXPECT_LE(grown, longest / 4);
    } else {
      for (int32_t ch = 0; ch < 2; ++ch)
        EXPECT_LE(module.Equalizer.States[ch].DetectorChannels[1].RMSWindow.GetLength(), 1);
    }
    const std::string report = module.GetSharedSettings().LoadMessages.ToUtf8();
    const std::string told = "\"RMS Length 2\" of \"";
    EXPECT_EQ(report.find(told) != std::string::npos, c.refused) << report;
    // Asked again, the refusal stands untold.
    {
      const ZAudioThreadScope audio;
      moduletest::SetKnob(second.Attack, 0.5);
      block();
    }
    module.RunPendingGrowth();
    block();
    const std::string again = module.GetSharedSettings().LoadMessages.ToUtf8();
    if (c.refused) EXPECT_EQ(again.find(told, again.find(told) + 1), std::string::npos) << again;
    EXPECT_LE(module.MemoryBudgetUsed(), detail::kOversamplingBudgetBytes);
    EXPECT_EQ(moduletest::FirstNonFinite(out), -1);
    module.Uninitialize();
  }
}

}  // namespace

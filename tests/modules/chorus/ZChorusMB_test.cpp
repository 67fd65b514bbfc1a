#include "modules/chorus/ZChorusMB.h"

#include <gtest/gtest.h>

#include <string>

#include "modules/chorus/ZChorus.h"
#include "tests/modules/ZModuleRack.h"
#include "tests/modules/ZParameterSweep.h"

namespace {

using moduletest::ModuleRack;

bool RegistersKey(const ZAudioPlugin& plugin, const char* key) {
  for (const auto& parameter : plugin.GetRegisteredParameters())
    if (parameter->GetKey().ToUtf8() == key) return true;
  return false;
}

TEST(ChorusMB, ItsChorusBandsLeaveTheOutputGainToTheContainer) {
  ModuleRack rack("ChorusMB", &ZChorusMB::Create, 512, 1);
  auto& mb = static_cast<ZChorusMB&>(*rack.module);
  EXPECT_EQ(mb.GetHostName().ToUtf8(), "ZChorusMB");
  EXPECT_DOUBLE_EQ(mb.OutputGainParameter.GetValue().Get(), -6.0);
  ASSERT_EQ(mb.Bands.size(), 6u);
  for (const auto& band : mb.Bands) {
    ASSERT_NE(dynamic_cast<ZChorus*>(band.get()), nullptr);
    EXPECT_FALSE(RegistersKey(*band, "gain"));
  }
  // A chorus of its own keeps its "Gain".
  ModuleRack single("Chorus", &ZChorus::Create);
  EXPECT_TRUE(RegistersKey(*single.module, "gain"));
}

TEST(ChorusMB, RoundTripsItsStateAndReportsWhatItsImpulseShows) {
  ModuleRack rack("ChorusMB", &ZChorusMB::Create, 512, 1);
  auto& mb = static_cast<ZChorusMB&>(*rack.module);
  mb.SetBandCount(3);
  moduletest::SetKnob(static_cast<ZChorus&>(*mb.Bands[1]).Feedback, 0.2);
  const auto [stored, reloaded] = rack.RoundTrip("ChorusMB", &ZChorusMB::Create);
  EXPECT_EQ(stored, reloaded);
  // Dry bands leave only the split's own delay.
  for (const auto& band : mb.Bands) moduletest::SetKnob(static_cast<ZChorus&>(*band).DryWet, 0.0);
  EXPECT_EQ(rack.MeasuredLatency(), mb.GetLatency());
}

}  // namespace

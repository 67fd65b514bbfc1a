#include "modules/flanger/ZFlangerMB.h"

#include <gtest/gtest.h>

#include "modules/flanger/ZFlanger.h"
#include "tests/modules/ZModuleRack.h"
#include "tests/modules/ZParameterSweep.h"

namespace {

using moduletest::ModuleRack;

TEST(FlangerMB, HoldsSixFlangerBandsThatKnowTheirContainer) {
  ModuleRack rack("FlangerMB", &ZFlangerMB::Create, 512, 1);
  auto& mb = static_cast<ZFlangerMB&>(*rack.module);
  EXPECT_EQ(mb.GetHostName().ToUtf8(), "ZFlangerMB");
  EXPECT_EQ(mb.BandCount, 3);
  EXPECT_NE(mb.OptionFlagsJ & ZAudioPlugin::kOffersSinc, 0);
  EXPECT_NE(mb.OptionFlagsJ & ZAudioPlugin::kOffersSynchronizePhase, 0);
  ASSERT_EQ(mb.Bands.size(), 6u);
  for (const auto& band : mb.Bands) {
    ASSERT_NE(dynamic_cast<ZFlanger*>(band.get()), nullptr);
    EXPECT_TRUE(band->IsParentClass(ZString("ZFlangerMB")));
    EXPECT_FALSE(band->IsParentClass(ZString("ZFlanger")));
  }
}

TEST(FlangerMB, RoundTripsItsStateAndReportsWhatItsImpulseShows) {
  ModuleRack rack("FlangerMB", &ZFlangerMB::Create, 512, 1);
  auto& mb = static_cast<ZFlangerMB&>(*rack.module);
  moduletest::SetKnob(static_cast<ZFlanger&>(*mb.Bands[1]).Feedback, 0.2);
  const auto [stored, reloaded] = rack.RoundTrip("FlangerMB", &ZFlangerMB::Create);
  EXPECT_EQ(stored, reloaded);
  // Dry bands leave only the split's own delay.
  for (const auto& band : mb.Bands) moduletest::SetKnob(static_cast<ZFlanger&>(*band).Depth, 0.5);
  EXPECT_EQ(rack.MeasuredLatency(), mb.GetLatency());
}

}  // namespace

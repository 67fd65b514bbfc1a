#include "modules/bassenhancer/ZRangeParameter.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/ZValueTexts.h"

namespace {

class RangeParameter : public ::testing::Test {
 protected:
  void SetUp() override {
    range.GetValue().SetWideRangeSwitch(&wide);
    range.ApplyNow();
  }

  ZOnOffParameter wide;
  ZRangeParameter range{ZValueRef<double>::Own(100.0), 20.0, 200.0};
};

TEST_F(RangeParameter, TheWideRangeShowsAndUsesTwentyHertzToTwentyKilohertz) {
  struct Case {
    bool wide;
    double top;
    double effective;  // of the value 100 Hz
  };
  for (const Case& c : {Case{false, 200.0, 100.0}, Case{true, 20000.0, 2500.0}}) {
    wide.SetOn(c.wide);
    EXPECT_EQ(range.NormalizedToText(0.0), FormatFrequency(20.0)) << c.wide;
    EXPECT_EQ(range.NormalizedToText(1.0), FormatFrequency(c.top)) << c.wide;
    EXPECT_NEAR(range.GetEffectiveFrequency(), c.effective, 1e-9) << c.wide;
    EXPECT_EQ(range.GetValueText(), FormatFrequency(c.effective));
  }
}

TEST_F(RangeParameter, TypedFrequenciesLandOnTheRangeTheKnobShows) {
  wide.SetOn(true);
  double normalized = -1.0;
  ASSERT_TRUE(range.ReadNormalizedText(ZString("2.5 kHz"), normalized));
  EXPECT_NEAR(range.GetValue().NormalizedToValue(normalized), 100.0, 1e-9);
  wide.SetOn(false);
  ASSERT_TRUE(range.ReadNormalizedText(ZString("63.2 Hz"), normalized));
  EXPECT_NEAR(range.GetValue().NormalizedToValue(normalized), 63.2, 1e-9);
}

TEST_F(RangeParameter, StoredValuesLoadClampedToTheEnds) {
  EXPECT_EQ(range.FromStored(std::log10(20.00005)), 20.0);
  EXPECT_EQ(range.FromStored(std::log10(199.99995)), 200.0);
  EXPECT_NEAR(range.FromStored(range.ToStored(150.0)), 150.0, 1e-9);
}

}  // namespace

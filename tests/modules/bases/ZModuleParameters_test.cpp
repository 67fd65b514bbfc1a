#include "modules/bases/ZModuleParameters.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

// The text of the value v, and the text of v's knob position.
template <class P>
std::pair<std::string, std::string> TextsAt(P& parameter, double v) {
  parameter.GetValue().Set(v);
  return {parameter.GetValueText().ToUtf8(),
          parameter.NormalizedToText(parameter.GetValue().ValueToNormalized(v)).ToUtf8()};
}

TEST(ZModuleParameters, TextsOfTheValueAndOfAKnobPosition) {
  ZMonoRangeParameter mono(ZValueRef<double>::Own(0.0), -1.0, 2.0);
  ZPeakTimeParameter peak;
  ZDryWetParameter mix(ZValueRef<double>::Own(1.0), 0.0, 2.0);
  struct Case {
    std::pair<std::string, std::string> texts;
    const char* expected;
  };
  const Case cases[] = {
      {TextsAt(mono, -1.0), "Mono"},
      {TextsAt(mono, -0.999), "-99.9%"},
      {TextsAt(mono, 0.0), "0.00%"},
      {TextsAt(mono, 2.0), "200.0%"},
      {TextsAt(peak, 0.0), "Peak"},
      {TextsAt(peak, 0.01), "10 ms"},
      {TextsAt(mix, 0.5), "50% wet, 100% dry"},
      {TextsAt(mix, 1.5), "100% wet, 50% dry"},
      {TextsAt(mix, 1.0), "100% wet, 100% dry"},
      {TextsAt(mix, 0.0), "0% wet, 100% dry"},
      // Half to even.
      {TextsAt(mix, 0.125), "12% wet, 100% dry"},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(test.texts.first, test.expected);
    EXPECT_EQ(test.texts.second, test.expected);
  }
}

TEST(ZModuleParameters, RangesStepsAndOrigins) {
  // The stored number is the default, clamped into the range.
  ZMonoRangeParameter mono(ZValueRef<double>::Own(5.0), -1.0, 2.0);
  EXPECT_EQ(mono.GetValue().Get(), 2.0);
  EXPECT_EQ(mono.GetValue().GetDefault(), 5.0);
  EXPECT_DOUBLE_EQ(mono.GetValue().GetOriginNormalized(), 1.0 / 3.0);
  EXPECT_DOUBLE_EQ(mono.GetValue().GetInc(), 3.0 * 0.00025);
  EXPECT_DOUBLE_EQ(mono.GetValue().GetMaxInc(), 3.0 * 0.0025);
  EXPECT_EQ(mono.GetStepCount(), 0);

  ZPeakTimeParameter peak;
  EXPECT_EQ(peak.GetValue().GetMax(), 1.0);
  EXPECT_EQ(peak.GetValue().GetInc(), 0.00025);
  // The fourth-root knob: half travel is 1/16 s; typed text is milliseconds.
  EXPECT_DOUBLE_EQ(peak.GetValue().NormalizedToValue(0.5), 0.0625);
  double normalized = 0.0;
  ASSERT_TRUE(peak.ReadNormalizedText(ZString("62.5"), normalized));
  EXPECT_DOUBLE_EQ(normalized, 0.5);
  ASSERT_TRUE(peak.ReadNormalizedText(ZString("Peak"), normalized));
  EXPECT_EQ(normalized, 0.0);

  ZDryWetParameter mix(ZValueRef<double>::Own(1.0), 0.0, 2.0);
  EXPECT_EQ(ZDryWetValue::WetAmount(0.0), 0.0);
  EXPECT_EQ(ZDryWetValue::DryAmount(2.0), 0.0);
  EXPECT_EQ(mix.GetValue().GetOriginNormalized(), 0.0);
}

}  // namespace

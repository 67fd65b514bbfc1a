#include "modules/filters/ZOctaveFrequencyValue.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/ZValueTexts.h"
#include "plugin/parameters/ZNumberParameter.h"

namespace {

class OctaveFrequency : public ::testing::Test {
 protected:
  void SetUp() override {
    parameter.GetValue().SetDisplayMode(&mode);
  }
  // The position of an octave value in -8..8.
  static double At(double octaves) { return (octaves + 8.0) / 16.0; }

  std::atomic<int32_t> mode{ZOctaveFrequencyValue::kDisplayHertz};
  ZNumberParameterT<ZOctaveFrequencyValue> parameter{ZValueRef<double>::Own(0.0), -8.0, 8.0};
};

TEST_F(OctaveFrequency, HertzModeShowsTheFrequencyOfTheOctave) {
  const struct {
    double octaves;
    double hertz;
  } cases[] = {{0.0, 440.0}, {1.0, 880.0}, {-8.0, 1.71875}, {8.0, 112640.0}};
  for (const auto& c : cases)
    EXPECT_EQ(parameter.NormalizedToText(At(c.octaves)), FormatFrequency(c.hertz)) << c.octaves;
}

TEST_F(OctaveFrequency, HertzModeReadsTypedHertzAsOctavesClampedToTheRange) {
  const struct {
    const char* text;
    double octaves;
  } cases[] = {{"880", 1.0},     {"220 Hz", -1.0}, {"1000000", 8.0},
               {"0", -8.0},      {"", -8.0},       {"-50", -8.0}};
  for (const auto& c : cases) {
    double n = -1.0;
    EXPECT_TRUE(parameter.ReadNormalizedText(ZString::FromCString(c.text), n)) << c.text;
    EXPECT_NEAR(n, At(c.octaves), 1e-12) << c.text;
    EXPECT_TRUE(std::isfinite(n));
  }
}

TEST_F(OctaveFrequency, OtherModesShowAndReadOctaves) {
  mode.store(0);
  EXPECT_EQ(parameter.NormalizedToText(At(1.5)), ZString("+1.50 oct"));
  EXPECT_EQ(parameter.NormalizedToText(At(-2.25)), ZString("-2.25 oct"));
  double n = 0.0;
  EXPECT_TRUE(parameter.ReadNormalizedText(ZString("+1.50 oct"), n));
  EXPECT_NEAR(n, At(1.5), 1e-12);
  parameter.GetValue().SetDisplayMode(nullptr);
  EXPECT_EQ(parameter.NormalizedToText(At(0.0)), ZString("0.00 oct"));
}

}  // namespace

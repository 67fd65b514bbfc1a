#include "modulation/ZModulatorValues.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/ZValueTexts.h"

namespace {

template <class P>
double ModTypedValue(P& parameter, const char* text) {
  double normalized = -1.0;
  EXPECT_TRUE(parameter.ReadNormalizedText(ZString::FromCString(text), normalized)) << text;
  return parameter.GetValue().NormalizedToValue(normalized);
}

TEST(ZModulatorValues, FrequencyMapsPositionsOnTheQuarticCurveAndReadsKilohertz) {
  ZLFOFrequencyParameter f(ZValueRef<double>::Own(1.0), 0.001, 100.0);
  const struct {
    double position;
    double hertz;
  } cases[] = {{0.0, 0.001}, {0.5, 0.001 + 99.999 * 0.0625}, {1.0, 100.0}};
  for (const auto& c : cases) {
    EXPECT_NEAR(f.GetValue().NormalizedToValue(c.position), c.hertz, 1e-12) << c.position;
    EXPECT_NEAR(f.GetValue().ValueToNormalized(c.hertz), c.position, 1e-12) << c.hertz;
  }
  // "1 kHz" is 1000 Hz before the range limits it.
  EXPECT_TRUE(f.GetValue().SetDisplayText(ZString("1 kHz")));
  EXPECT_DOUBLE_EQ(f.GetValue().Get(), 100.0);
  EXPECT_DOUBLE_EQ(ModTypedValue(f, "2 Hz"), 2.0);
  EXPECT_TRUE(f.GetValue().SetFromSeconds(0.25));
  EXPECT_DOUBLE_EQ(f.GetValue().Get(), 4.0);
  EXPECT_FALSE(f.GetValue().SetFromSeconds(0.0));
  EXPECT_DOUBLE_EQ(f.GetValue().Get(), 4.0);
  EXPECT_EQ(f.NormalizedToText(1.0), ZString("100.0 Hz"));
}

TEST(ZModulatorValues, PhaseIsTypedInDegreesAndShownWithPercent) {
  ZPhaseParameter phase(ZValueRef<double>::Own(0.0), -1.0, 1.0);
  EXPECT_DOUBLE_EQ(ModTypedValue(phase, "90"), 0.25);
  EXPECT_DOUBLE_EQ(ModTypedValue(phase, "-90"), -0.25);
  ZPhaseParameter limited(ZValueRef<double>::Own(0.0), 0.0, 1.0);
  EXPECT_DOUBLE_EQ(ModTypedValue(limited, "-90"), 0.0);
  phase.GetValue().Set(0.25);
  EXPECT_EQ(phase.GetValueText(), FormatPhase(0.25));
}

TEST(ZModulatorValues, GainFactorsAreDecibelsOutsideAndFactorsInside) {
  ZGainFactorParameter gain(ZValueRef<double>::Own(1.0), 0.0, 1.0);
  EXPECT_NEAR(ModTypedValue(gain, "-6"), std::pow(10.0, -0.3), 1e-12);
  EXPECT_DOUBLE_EQ(ModTypedValue(gain, "0"), 1.0);
  EXPECT_EQ(gain.GetValueText(), ZString("0.00 dB"));
  gain.GetValue().Set(0.0);
  EXPECT_EQ(gain.GetValueText(), ZString("silence"));

  // Modulating by a factor clamps and moves both sides.
  gain.GetValue().Set(0.5);
  EXPECT_TRUE(gain.ApplyGainFactor(3.0));
  EXPECT_DOUBLE_EQ(gain.GetValue().Get(), 1.0);
  EXPECT_DOUBLE_EQ(gain.GetProcessing(), 1.0);

  // The ramp is linear in the factor; an unmoved target gives no ramp.
  gain.SetLastApplied(0.5);
  double start = 0.0, step = 0.0;
  EXPECT_TRUE(gain.ComputeGainRamp(10, start, step, 2.0));
  EXPECT_DOUBLE_EQ(start, 1.0);
  EXPECT_DOUBLE_EQ(step, 0.1);
  EXPECT_FALSE(gain.ComputeGainRamp(10, start, step, 2.0));
  EXPECT_DOUBLE_EQ(start, 2.0);
  EXPECT_DOUBLE_EQ(step, 0.0);
}

TEST(ZModulatorValues, FourDecimalValueShowsFourDecimalsOnTheQuarticCurve) {
  ZFourDecimalParameter q(ZValueRef<double>::Own(0.7071067811865476), 0.05, 10.0);
  EXPECT_EQ(q.GetValueText(), ZString("0.7071"));
  EXPECT_NEAR(q.GetValue().NormalizedToValue(0.5), 0.05 + 9.95 * 0.0625, 1e-12);
  EXPECT_NEAR(q.GetValue().GetInc(), 9.95 * 0.00025, 1e-15);
}

TEST(ZModulatorValues, LogFrequencyValueKeepsLogarithmsOfHertz) {
  ZLogParameter f(ZValueRef<double>::Own(2.6434526764861874), 1.3010299956639813,
                  4.301029995663981);
  EXPECT_EQ(f.GetValueText(), ZString("440.0 Hz"));
  EXPECT_TRUE(f.GetValue().SetDisplayText(ZString("1 kHz")));
  EXPECT_DOUBLE_EQ(f.GetValue().Get(), 3.0);
  for (const char* refused : {"0", "-5"}) {
    EXPECT_FALSE(f.GetValue().SetDisplayText(ZString::FromCString(refused))) << refused;
    EXPECT_DOUBLE_EQ(f.GetValue().Get(), 3.0);
  }
  EXPECT_TRUE(f.GetValue().SetFromSeconds(0.5));
  EXPECT_DOUBLE_EQ(f.GetValue().Get(), std::log10(2.0));
  EXPECT_FALSE(f.GetValue().SetFromSeconds(0.0));
}

TEST(ZModulatorValues, FFTSizeReadsAnyIntegerAsTheExponentBelowIt) {
  // A wide range shows the exponent before any clamp.
  ZPowerOfTwoParameter wide(ZValueRef<int32_t>::Own(12), 0, 20);
  const struct {
    const char* text;
    int32_t exponent;
  } cases[] = {{"4096", 12}, {"4097", 12}, {"8191", 12}, {"8192", 13}, {"2", 1}, {"3", 1},
               {"1", 0},     {"0", 0},     {"-5", 0},    {"5000Hz", 12}};
  for (const auto& c : cases) {
    double n = -1.0;
    EXPECT_TRUE(wide.ReadNormalizedText(ZString::FromCString(c.text), n));
    EXPECT_NEAR(n * 20.0, c.exponent, 1e-9) << c.text;
  }
  // A text without a number is no size.
  double untouched = -1.0;
  EXPECT_FALSE(wide.ReadNormalizedText(ZString("abc"), untouched));
  EXPECT_EQ(untouched, -1.0);
  ZPowerOfTwoParameter fft(ZValueRef<int32_t>::Own(12), 8, 14);
  EXPECT_EQ(fft.GetValueText(), ZString("4096"));
  EXPECT_EQ(fft.NormalizedToText(0.0), ZString("256"));
  double n = -1.0;
  fft.ReadNormalizedText(ZString("1"), n);
  EXPECT_DOUBLE_EQ(n, 0.0);
}

TEST(ZModulatorValues, PitchShiftSumsItsThreeParts) {
  ZPitchShiftParameters shift;
  EXPECT_EQ(shift.ShiftCents.GetValueText(), ZString("0"));
  shift.ShiftOctaves.GetValue().Set(-1);
  shift.ShiftSemitones.GetValue().Set(3);
  shift.ShiftCents.GetValue().Set(50.0);
  EXPECT_DOUBLE_EQ(shift.GetSemitones(), -12.0 + 3.0 + 0.5);
  EXPECT_EQ(shift.ShiftSemitones.GetValueText(), ZString("+3"));
}

}  // namespace

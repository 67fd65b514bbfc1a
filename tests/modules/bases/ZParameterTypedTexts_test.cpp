// What a user types into a parameter's value box: a plain number in the parameter's unit, the
// number with its unit, or a word the parameter shows, each read as the value a user means; and
// a text that names no value is refused.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "plugin/equalizer/ZEqBandParameterClasses.h"
#include "modulation/ZModulatorValues.h"
#include "modules/bases/ZLFOOverride.h"
#include "modules/bases/ZModuleParameters.h"
#include "modules/dynamics/ZRatioParameter.h"
#include "modules/flanger/ZFlangerDepthParameter.h"
#include "plugin/parameters/ZExpression.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "plugin/parameters/ZParameterClasses.h"
#include "plugin/parameters/ZParameterSetup.h"

namespace {

using D = ZValueRef<double>;
using Make = std::function<std::unique_ptr<ZParameter>()>;

template <class P, class... Args>
Make Of(Args... args) {
  return [=] { return std::make_unique<P>(args...); };
}

Make LFOOverride() {
  return [] {
    auto p = std::make_unique<ZLFOOverrideParameter>();
    ZSetParameterRange(*p, -1.1, 1.0, -1.1);
    return p;
  };
}

// The stored Q position of a typed human Q.
double QPosition(double q) { return std::pow((q - 20.0) / 19.95, 4.0); }

struct Typed {
  const char* name;
  Make make;
  const char* text;
  double value;  // in the value's own units
};

std::vector<Typed> Table() {
  const Make decibel = Of<ZDecibelParameter>(D::Own(0.0), -24.0, 24.0);
  const Make percent = Of<ZPercentParameter>(D::Own(0.5), 0.0, 1.0);
  const Make time = Of<ZTimeParameter>(D::Own(0.01), 0.0001, 2.0);
  const Make frequency = Of<ZFrequencyParameter>(D::Own(440.0), 20.0, 20000.0);
  const Make gain = Of<ZGainParameter>(D::Own(1.0), 0.0, 2.0);
  const Make pan = Of<ZPanParameter>(D::Own(0.0), -1.0, 1.0);
  const Make phase = Of<ZPhaseParameter>(D::Own(0.0), -1.0, 1.0);
  const Make dryWet = Of<ZDryWetParameter>(D::Own(1.0), 0.0, 2.0);
  const Make depth = Of<ZFlangerDepthParameter>(D::Own(1.0), -2.0, 2.0);
  const Make ratio = Of<ZSurgePressRatioParameter>(D::Own(4.0), 1.0, 100.0);
  const Make q = Of<ZEqBandQParameter>();
  const Make peakTime = Of<ZPeakTimeParameter>();
  const Make rate = Of<ZLFOFrequencyParameter>(D::Own(1.0), 0.001, 100.0);
  const Make level = Of<ZGainFactorParameter>(D::Own(1.0), 0.0, 4.0);
  const Make count = Of<ZIntParameter>(ZValueRef<int32_t>::Own(2), 1, 16);
  return {
      {"dB", decibel, "3", 3.0},
      {"dB", decibel, "-6.5 dB", -6.5},
      {"dB", decibel, "-0.00 dB", 0.0},
      {"percent", percent, "50", 0.5},
      {"percent", percent, "12.5 %", 0.125},
      {"time", time, "10", 0.01},
      {"time", time, "2.5ms", 0.0025},
      {"frequency", frequency, "440", 440.0},
      {"frequency", frequency, "1.5 kHz", 1500.0},
      {"frequency", frequency, "Off", 20.0},
      {"gain", gain, "-6", ZGainValue::FromDecibels(-6.0)},
      {"gain", gain, "-6 dB", ZGainValue::FromDecibels(-6.0)},
      {"gain", gain, "silence", 0.0},
      {"pan", pan, "25", 0.25},
      {"pan", pan, "25% left", -0.25},
      {"pan", pan, "center", 0.0},
      {"phase", phase, "90", 0.25},
      {"phase", phase, "90\xB0", 0.25},
      {"phase", phase, "25%", 0.25},
      {"phase", phase, "-90\xB0 (-25.0%)", -0.25},
      {"phase", phase, "0\xB0 (0%)", 0.0},
      {"dry/wet", dryWet, "50", 0.5},
      {"dry/wet", dryWet, "50% wet, 100% dry", 0.5},
      {"dry/wet", dryWet, "100% wet, 30% dry", 1.7},
      {"depth", depth, "-100% wet, 0% dry", -2.0},
      {"depth", depth, "-100% wet, 50% dry", -1.5},
      {"depth", depth, "50", 0.5},
      {"LFO override", LFOOverride(), "50", 0.5},
      {"LFO override", LFOOverride(), "-89.0%", -0.89},
      {"LFO override", LFOOverride(), "Off", -1.1},
      {"ratio", ratio, "3", 3.0},
      {"ratio", ratio, "3.00 : 1", 3.0},
      {"ratio", ratio, "Infinity", 100.0},
      {"Q", q, "3", QPosition(3.0)},
      {"Q", q, "0.71", QPosition(0.71)},
      {"peak time", peakTime, "Peak", 0.0},
      {"peak time", peakTime, "5 ms", 0.005},
      {"peak time", peakTime, "0 ms", 0.0},
      {"rate", rate, "2", 2.0},
      {"rate", rate, "2 Hz", 2.0},
      {"level", level, "-6 dB", std::pow(10.0, -6.0 / 20.0)},
      {"count", count, "3", 3.0},
      {"count", count, "3 voices", 3.0},
  };
}

class ZParameterTypedTexts : public ::testing::Test {
 protected:
  void SetUp() override { SetTypedNumberEvaluator(&ZExpression::EvaluateTypedText); }
};

TEST_F(ZParameterTypedTexts, PlainNumbersAndNumbersWithUnitsReadAsMeant) {
  for (const Typed& row : Table()) {
    const std::unique_ptr<ZParameter> parameter = row.make();
    ZNormalizedValue& value = *parameter->GetValueObject();
    double normalized = -1.0;
    ASSERT_TRUE(parameter->ReadNormalizedText(ZString::FromCString(row.text), normalized))
        << row.name << " \"" << row.text << "\"";
    EXPECT_NEAR(normalized, value.ValueToNormalized(row.value), 1e-9)
        << row.name << " \"" << row.text << "\"";
  }
}

TEST_F(ZParameterTypedTexts, TextsThatNameNoValueAreRefused) {
  for (const Typed& row : Table()) {
    const std::unique_ptr<ZParameter> parameter = row.make();
    for (const char* text : {"", "loud", "yes", "% wet"}) {
      double normalized = -1.0;
      EXPECT_FALSE(parameter->ReadNormalizedText(ZString::FromCString(text), normalized))
          << row.name << " \"" << text << "\"";
      EXPECT_EQ(normalized, -1.0) << row.name << " \"" << text << "\"";
    }
  }
}

}  // namespace

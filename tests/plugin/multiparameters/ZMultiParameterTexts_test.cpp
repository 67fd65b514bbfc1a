// How a multiparameter shows and reads its value in each value mode.

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "core/ZValueTexts.h"
#include "tests/plugin/multiparameters/ZMultiParameterRig.h"

namespace {

ZString Joined(const ZString& a, const ZString& b) {
  ZString text = a;
  text.Append(b);
  return text;
}

// The rig with a target in decibels ("Level", -24..24 dB).
class TextRig : public ZMultiParameterRig {
 public:
  TextRig() { ZParameter::SetupSimple(level, this, ZString("Level"), {}, {}); }
  ZDecibelParameter level{ZValueRef<double>::Own(0.0), -24.0, 24.0};
};

class MultiParameterTexts : public ::testing::Test {
 protected:
  void SetUp() override { rig.Start(); }

  ZMultiParameter& Banks(std::initializer_list<const char*> names, bool cyclic, int32_t mode) {
    ZMultiParameter& mp = rig.MP(0);
    mp.Mode = ZMultiParameter::kModeBanks;
    mp.ValueMode = mode;
    mp.CyclicMode = cyclic;
    mp.SetBankCount(static_cast<int32_t>(names.size()));
    mp.ResizeBankNames();
    int32_t k = 0;
    for (const char* name : names) mp.BankName[static_cast<size_t>(k++)] = ZString::FromCString(name);
    return mp;
  }

  TextRig rig;
};

TEST_F(MultiParameterTexts, PercentModesQuantiseFirstAndShowOffAtTheMarkedEnds) {
  ZMultiParameter& mp = rig.MP(0);
  const struct {
    int32_t kind;
    int32_t mode;
    int32_t steps;
    bool minIsOff;
    double b;
    const char* text;
  } cases[] = {
      {ZMultiParameter::kModeNormal, ZMultiParameter::kValuePercents, 1, false, 0.5, "50.0%"},
      {ZMultiParameter::kModeNormal, ZMultiParameter::kValuePercents, 1, false, 0.005, "0.50%"},
      {ZMultiParameter::kModeNormal, ZMultiParameter::kValuePercents, 5, false, 0.3, "25.0%"},
      {ZMultiParameter::kModeNormal, ZMultiParameter::kValuePercents, 1, true, 0.0, "Off"},
      {ZMultiParameter::kModeNormal, ZMultiParameter::kValuePercents, 1, true, 0.0001, "0.01%"},
      {ZMultiParameter::kModeNormal, ZMultiParameter::kValueSignedPercents, 1, false, 0.75,
       "+50.0%"},
      {ZMultiParameter::kModeSwitch, ZMultiParameter::kValueSignedPercents, 1, false, 0.25,
       "-50.0%"},
      // A switch in the plain percent mode shows its two states.
      {ZMultiParameter::kModeSwitch, ZMultiParameter::kValuePercents, 1, true, 0.0, "Off"},
      {ZMultiParameter::kModeSwitch, ZMultiParameter::kValuePercents, 1, false, 0.49, "Off"},
      {ZMultiParameter::kModeSwitch, ZMultiParameter::kValuePercents, 1, false, 0.5, "On"},
      {ZMultiParameter::kModeMeter, ZMultiParameter::kValuePercents, 1, false, 0.125, "12.5%"},
      {ZMultiParameter::kModeBanks, ZMultiParameter::kValuePercents, 1, false, 0.125, "12.5%"},
      // Bank modes outside Banks mode read as percent.
      {ZMultiParameter::kModeSwitch, ZMultiParameter::kValueBankName, 1, false, 0.5, "50.0%"},
  };
  for (const auto& c : cases) {
    mp.Mode = c.kind;
    mp.ValueMode = c.mode;
    mp.StepCount.GetValue().Set(c.steps);
    mp.MinIsOff = c.minIsOff;
    EXPECT_EQ(mp.ValueToText(c.b), ZString::FromCString(c.text)) << c.mode << " " << c.b;
  }
  mp.Mode = ZMultiParameter::kModeNormal;
  mp.StepCount.GetValue().Set(1);
  mp.MinIsOff = false;
  mp.MaxIsOff = true;
  EXPECT_EQ(mp.ValueToText(1.0), ZString("Off"));
  mp.MaxIsOff = false;
  mp.OriginIsOff = true;
  mp.Value.SetOrigin(0.5);
  EXPECT_EQ(mp.ValueToText(0.5), ZString("Off"));
  // The switch's states read back, whatever its ends mean.
  mp.OriginIsOff = false;
  mp.Mode = ZMultiParameter::kModeSwitch;
  mp.ValueMode = ZMultiParameter::kValuePercents;
  EXPECT_DOUBLE_EQ(mp.TextToValue(ZString("on")), 1.0);
  EXPECT_DOUBLE_EQ(mp.TextToValue(ZString("Off")), 0.0);
}

TEST_F(MultiParameterTexts, BankNamesFollowThePositionAndWrapWhenCyclic) {
  const struct {
    int32_t mode;
    bool cyclic;
    double b;
    const char* text;
  } cases[] = {
      {ZMultiParameter::kValueBankName, false, 1.0, "D"},
      {ZMultiParameter::kValueBankName, true, 1.0, "A"},  // position 4 is bank 0 again
      {ZMultiParameter::kValueBankName, false, 0.4, "B"},
      {ZMultiParameter::kValueBankNumber, false, 0.0, "1.00"},
      {ZMultiParameter::kValueBankNumber, false, 0.5, "2.50"},
      {ZMultiParameter::kValueBankNumberAndName, false, 1.0 / 3.0, "2.00 B"},
      {ZMultiParameter::kValueBankNamesWithPercents, false, 0.5, "50% B, 50% C"},
  };
  for (const auto& c : cases) {
    ZMultiParameter& mp = Banks({"A", "B", "C", "D"}, c.cyclic, c.mode);
    EXPECT_EQ(mp.ValueToText(c.b), ZString::FromCString(c.text)) << c.mode << " " << c.b;
  }
  ZMultiParameter& three = Banks({"A", "B", "C"}, false, ZMultiParameter::kValueBankNamesWithPercents);
  EXPECT_EQ(three.ValueToText(1.25 / 2.0), ZString("75% B, 25% C"));
  EXPECT_EQ(three.ValueToText(1.9995 / 2.0), ZString("C"));
}

TEST_F(MultiParameterTexts, NumericBankNamesInterpolateLinearlyOrGeometrically) {
  const struct {
    const char* first;
    const char* second;
    int32_t mode;
    const char* text;
  } cases[] = {
      {"100 Hz", "200 Hz", ZMultiParameter::kValueBankInterpolated, "150.0 Hz"},
      {"100 Hz", "200 Hz", ZMultiParameter::kValueBankInterpolatedLog, "141.4 Hz"},
      {"+1000", "3000", ZMultiParameter::kValueBankInterpolated, "+2000"},
      {"-1 dB", "1 dB", ZMultiParameter::kValueBankInterpolated, "0.00 dB"},
      {"Low", "200 Hz", ZMultiParameter::kValueBankInterpolated, "Low"},  // no number: nearest
  };
  for (const auto& c : cases) {
    ZMultiParameter& mp = Banks({c.first, c.second}, false, c.mode);
    EXPECT_EQ(mp.ValueToText(0.5), ZString::FromCString(c.text)) << c.first << " " << c.mode;
  }
}

TEST_F(MultiParameterTexts, TypedTextsGiveTheValueTheyShow) {
  const struct {
    int32_t mode;
    std::initializer_list<const char*> names;
    const char* text;
    double value;
  } cases[] = {
      {ZMultiParameter::kValueBankNumber, {"A", "B", "C", "D"}, "2", 1.0 / 3.0},
      {ZMultiParameter::kValueBankNumber, {"A", "B", "C", "D"}, "9", 1.0},  // clamped
      {ZMultiParameter::kValueBankName, {"Low", "Mid", "High", "Air"}, "high", 2.0 / 3.0},
      {ZMultiParameter::kValueBankInterpolated, {"100 Hz", "200 Hz", "400 Hz"}, "300", 0.75},
      {ZMultiParameter::kValueBankInterpolatedLog, {"100 Hz", "200 Hz", "400 Hz"}, "141.42135623730951", 0.25},
      // Outside every pair: the plain percent rule.
      {ZMultiParameter::kValueBankInterpolated, {"100 Hz", "200 Hz", "400 Hz"}, "50", 0.5},
  };
  for (const auto& c : cases) {
    ZMultiParameter& mp = Banks(c.names, false, c.mode);
    EXPECT_NEAR(mp.TextToValue(ZString::FromCString(c.text)), c.value, 1e-9) << c.text;
  }
  // A text like no bank's name, or without a number where a number is read, names no value.
  EXPECT_TRUE(std::isnan(Banks({"Low", "Mid", "High", "Air"}, false, ZMultiParameter::kValueBankName)
                             .TextToValue(ZString("zzz"))));
  EXPECT_TRUE(std::isnan(Banks({"A", "B"}, false, ZMultiParameter::kValueBankNumber)
                             .TextToValue(ZString("loud"))));
  ZMultiParameter& mp = rig.MP(1);
  mp.ValueMode = ZMultiParameter::kValuePercents;
  EXPECT_TRUE(std::isnan(mp.TextToValue(ZString("loud"))));
  EXPECT_DOUBLE_EQ(mp.TextToValue(ZString("25%")), 0.25);
  mp.ValueMode = ZMultiParameter::kValueSignedPercents;
  EXPECT_DOUBLE_EQ(mp.TextToValue(ZString("+50%")), 0.75);
}

TEST_F(MultiParameterTexts, ASingleBankWithoutCyclingReadsAsItsOnlyPosition) {
  for (int32_t mode : {ZMultiParameter::kValueBankName, ZMultiParameter::kValueBankNumber,
                       ZMultiParameter::kValueBankNumberAndName}) {
    ZMultiParameter& mp = Banks({"Only"}, false, mode);
    const double v = mp.TextToValue(ZString("3"));
    EXPECT_TRUE(std::isfinite(v)) << mode;
    EXPECT_DOUBLE_EQ(v, 0.0) << mode;
    EXPECT_EQ(mp.ValueToText(0.7), mode == ZMultiParameter::kValueBankName ? ZString("Only")
                                   : mode == ZMultiParameter::kValueBankNumber ? ZString("1.00")
                                                                               : ZString("1.00 Only"));
  }
}

TEST_F(MultiParameterTexts, TheFirstParameterModeSpeaksInTheTargetsUnits) {
  ZMultiParameter& mp = rig.MP(0);
  mp.ValueMode = ZMultiParameter::kValueFirstParameter;
  EXPECT_EQ(mp.ValueToText(0.5), ZString("50.0%")) << "no links: percent";
  EXPECT_DOUBLE_EQ(mp.TextToValue(ZString("40")), 0.4);
  ZMultiParameterLink& link = rig.AddLink(0, "Level");
  link.SetInverted(true);
  // Inverted, value 0.75 drives the level to position 0.25: -12 dB.
  EXPECT_EQ(mp.ValueToText(0.75), rig.level.NormalizedToText(0.25));
  EXPECT_NEAR(mp.TextToValue(ZString("-12 dB")), 0.75, 1e-9);
  EXPECT_NEAR(mp.TextToValue(ZString("+6 dB")), 0.375, 1e-9);

  mp.Mode = ZMultiParameter::kModeBanks;
  const double banks[4] = {0.1, 0.2, 0.6, 0.9};
  for (int32_t k = 0; k < 4; ++k) link.SetBankValue(k, banks[k]);
  EXPECT_EQ(mp.ValueToText(0.5), rig.level.NormalizedToText(0.4));
  EXPECT_NEAR(mp.TextToValue(rig.level.NormalizedToText(0.4)), 0.5, 1e-9);
  // A level no pair of banks holds: the target's position itself (Banks mode maps through no
  // range).
  EXPECT_NEAR(mp.TextToValue(ZString("-23.5 dB")), 0.5 / 48.0, 1e-9);

  link.SetTargetIndex(100000);
  mp.Mode = ZMultiParameter::kModeNormal;
  EXPECT_EQ(mp.ValueToText(0.5), ZString()) << "a link without a valid target";
}

TEST_F(MultiParameterTexts, AConversionThatComesBackIntoItselfFallsBack) {
  ZMultiParameter& mp = rig.MP(0);
  mp.ValueMode = ZMultiParameter::kValueFirstParameter;
  rig.AddLink(0, "Param 1");  // its own value: its text asks for its own text
  EXPECT_EQ(mp.ValueToText(0.5), ZString("50.0%"));
  EXPECT_DOUBLE_EQ(mp.TextToValue(ZString("30")), 0.0);
}

TEST_F(MultiParameterTexts, DisplayFormatsFillTheirPlaceholdersFromTheRight) {
  ZMultiParameter& mp = rig.MP(0);
  mp.ValueMode = ZMultiParameter::kValueExpression;
  const struct {
    const char* format;
    ZString text;
  } cases[] = {
      {"{x*100;0} of {x;volume}", Joined(ZString("50 of "), FormatGainDb(0.5))},
      {"{x;3}", ZString("0.500")},
      {"{x;12}", ZString::FromDouble(0.5, 10)},
      {"{x;-1}", ZString("0")},
      {"{x;}", ZString("0")},
      {"{x}", ZString("0.50")},
      {"{x;loudness}", ZString("0.50")},
      {"{x*SR;frequency}!", Joined(FormatFrequency(24000.0), ZString("!"))},
      {"plain", ZString("plain")},
      {"{x*2", ZString("Missing '}'")},
  };
  for (const auto& c : cases) {
    mp.VMExpression = ZString::FromCString(c.format);
    EXPECT_EQ(mp.ValueToText(0.5), c.text) << c.format;
  }
  mp.Mode = ZMultiParameter::kModeBanks;
  mp.VMExpression = ZString("{x*100;0} %");
  EXPECT_EQ(mp.ValueToText(0.25), ZString("25 %")) << "Banks mode shows the format too";
}

TEST_F(MultiParameterTexts, ATypedTextGoesThroughTheToValueFormulaWhenItCompiles) {
  ZMultiParameter& mp = rig.MP(0);
  mp.ValueMode = ZMultiParameter::kValueExpression;
  mp.VMExpressionToValue = ZString("x/200");
  EXPECT_DOUBLE_EQ(mp.TextToValue(ZString("50")), 0.25);
  EXPECT_DOUBLE_EQ(mp.TextToValue(ZString("500")), 1.0) << "clamped";
  mp.VMExpressionToValue = ZString("x)+2");
  EXPECT_DOUBLE_EQ(mp.TextToValue(ZString("50")), 50.0) << "no formula: the number as typed";
}

TEST_F(MultiParameterTexts, TheValueParameterShowsAndReadsTheseTexts) {
  ZMultiParameter& mp = Banks({"A", "B", "C", "D"}, false, ZMultiParameter::kValueBankName);
  mp.Value.GetValue().Set(1.0);
  EXPECT_EQ(mp.Value.GetValueText(), ZString("D"));
  EXPECT_EQ(mp.Value.NormalizedToText(0.0), ZString("A"));
  double n = 0.0;
  EXPECT_TRUE(mp.Value.ReadNormalizedText(ZString("c"), n));
  EXPECT_NEAR(n, 2.0 / 3.0, 1e-12);
  EXPECT_TRUE(mp.Value.GetValue().SetDisplayText(ZString("B")));
  EXPECT_NEAR(mp.Value.GetValue().Get(), 1.0 / 3.0, 1e-12);
}

}  // namespace

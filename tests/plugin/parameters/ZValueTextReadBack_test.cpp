// Every text a parameter or value displays must read back to the value it shows: hosts turn
// displayed texts into values (VST2 and VST3 both do), with or without the formula evaluator.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "plugin/parameters/ZExpression.h"
#include "plugin/parameters/ZLabelParameter.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "plugin/parameters/ZParameterClasses.h"
#include "values/ZChoiceValue.h"
#include "values/ZNumericValue.h"
#include "values/ZValue.h"
#include "values/ZValueVariants.h"

namespace {

const char* const kModeNames[] = {"Peak", "RMS", "Slow RMS"};

// Both sides of the text rules, so parameters and bare values share one table.
struct TextSubject {
  virtual ~TextSubject() = default;
  virtual ZString Text(double n) const = 0;
  virtual double Read(const ZString& text) const = 0;
  virtual double Default() const = 0;
};

struct ParameterSubject : TextSubject {
  explicit ParameterSubject(std::unique_ptr<ZParameter> p) : parameter(std::move(p)) {}
  ZString Text(double n) const override { return parameter->NormalizedToText(n); }
  double Read(const ZString& text) const override { return parameter->TextToNormalized(text); }
  double Default() const override { return parameter->GetDefaultNormalized(); }
  std::unique_ptr<ZParameter> parameter;
};

struct ValueSubject : TextSubject {
  explicit ValueSubject(std::unique_ptr<ZNormalizedValue> v) : value(std::move(v)) {}
  ZString Text(double n) const override { return value->NormalizedToDisplayText(n); }
  double Read(const ZString& text) const override { return value->DisplayTextToNormalized(text); }
  double Default() const override { return value->GetNormalized(); }
  std::unique_ptr<ZNormalizedValue> value;
};

template <class P, class... Args>
std::function<std::unique_ptr<TextSubject>()> Parameter(Args... args) {
  return [=] { return std::make_unique<ParameterSubject>(std::make_unique<P>(args...)); };
}

template <class V, class... Args>
std::function<std::unique_ptr<TextSubject>()> Value(Args... args) {
  return [=] { return std::make_unique<ValueSubject>(std::make_unique<V>(args...)); };
}

struct TextCase {
  const char* name;
  std::function<std::unique_ptr<TextSubject>()> make;
};

using D = ZValueRef<double>;
using I = ZValueRef<int32_t>;

std::vector<TextCase> Cases() {
  return {
      {"Number", Parameter<ZNumberParameter>(D::Own(0.25), -10.0, 10.0)},
      {"Decibel", Parameter<ZDecibelParameter>(D::Own(0.0), -24.0, 24.0)},
      {"Percent", Parameter<ZPercentParameter>(D::Own(0.5), 0.0, 1.0)},
      {"FloatPercent",
       Parameter<ZFloatPercentParameter>(ZValueRef<float>::Own(0.5f), 0.0f, 2.0f)},
      {"Time", Parameter<ZTimeParameter>(D::Own(0.01), 0.0001, 2.0)},
      {"TimeOff", Parameter<ZTimeOffParameter>(D::Own(0.1))},
      {"Frequency", Parameter<ZFrequencyParameter>(D::Own(440.0), 20.0, 20000.0)},
      {"LogFrequency", Parameter<ZLogFrequencyParameter>(D::Own(440.0), 20.0, 20000.0)},
      {"FrequencyMax", Parameter<ZFrequencyMaxParameter>(D::Own(440.0), 20.0, 20000.0)},
      {"Gain", Parameter<ZGainParameter>(D::Own(1.0), 0.0, 2.0)},
      {"GainRamp", Parameter<ZGainRampParameter>(D::Own(1.0), 0.0, 2.0)},
      {"Ratio", Parameter<ZRatioParameter>(D::Own(4.0), 0.5, 20.0)},
      {"DecibelMaxOff", Parameter<ZDecibelMaxOffParameter>(D::Own(-6.0), -60.0, 0.0)},
      {"DecibelMaxOffRamp", Parameter<ZDecibelMaxOffRampParameter>(D::Own(-6.0), -60.0, 0.0)},
      {"Resonance", Parameter<ZResonanceParameter>(D::Own(0.5), 0.0, 1.0)},
      {"Log", Parameter<ZLogParameter>(D::Own(3.0), std::log10(20.0), std::log10(20000.0))},
      {"Signed", Parameter<ZSignedParameter>(D::Own(0.0), -24.0, 24.0)},
      {"Pan", Parameter<ZPanParameter>(D::Own(0.0), -1.0, 1.0)},
      {"Int", Parameter<ZIntParameter>(I::Own(2), 1, 16)},
      {"OnOff", Parameter<ZOnOffParameter>()},
      {"Switch", Parameter<ZSwitchParameter>(I::Own(1), 3, kModeNames)},
      {"NoteValue", Value<ZNoteValue>(I::Own(60), -1, 127)},
      {"ExponentValue", Value<ZExponentValue>(I::Own(9), 0, 20)},
      {"BoolValue", Value<ZBoolValue>(ZValueRef<int8_t>::Own(1), 0, 1)},
      {"PlainValue", Value<ZPlainValue>()},
      {"SignedIntValue", Value<ZSignedIntValue>()},
      {"ChoiceValue", Value<ZChoiceValue>(I::Own(2), 3, kModeNames)},
  };
}

// Installs the evaluator (or none) for one test and restores the plug-ins' default after it.
class ZValueTextReadBack : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    SetTypedNumberEvaluator(GetParam() ? &ZExpression::EvaluateTypedText : nullptr);
  }
  void TearDown() override { SetTypedNumberEvaluator(&ZExpression::EvaluateTypedText); }
};

TEST_P(ZValueTextReadBack, EveryDisplayedTextReadsBackToItself) {
  for (const TextCase& c : Cases()) {
    const std::unique_ptr<TextSubject> subject = c.make();
    const std::vector<double> positions = {0.0, 1e-3, 0.1, 0.25, 1.0 / 3.0, 0.5,
                                           0.75, 0.9, 0.999, 1.0, subject->Default()};
    for (const double n : positions) {
      const ZString shown = subject->Text(n);
      const double read = subject->Read(shown);
      ASSERT_FALSE(std::isnan(read)) << c.name << " at " << n;
      EXPECT_EQ(subject->Text(read).ToUtf8(), shown.ToUtf8())
          << c.name << " at " << n << " read back as " << read;
    }
  }
}

struct SpecialText {
  const char* name;
  const char* text;
  double normalized;
};

TEST_P(ZValueTextReadBack, SpecialTextsReadExactly) {
  std::vector<TextCase> cases = Cases();
  auto find = [&](const char* name) {
    for (const TextCase& c : cases)
      if (std::string(c.name) == name) return c.make();
    ADD_FAILURE() << name;
    return std::unique_ptr<TextSubject>();
  };
  const SpecialText table[] = {
      {"OnOff", "Off", 0.0},          {"OnOff", "off", 0.0},
      {"OnOff", "On", 1.0},           {"OnOff", "0", 0.0},
      {"OnOff", "1", 1.0},            {"BoolValue", "Off", 0.0},
      {"Gain", "silence", 0.0},       {"Gain", "-inf", 0.0},
      {"Gain", "-inf dB", 0.0},       {"Ratio", "Infinity", 1.0},
      {"Pan", "center", 0.5},         {"Pan", "Center", 0.5},
      {"Pan", "50% left", 0.25},      {"Pan", "50% right", 0.75},
      {"Pan", "100% left", 0.0},      {"Pan", "-100", 0.0},
      {"TimeOff", "Peak", 0.0},       {"Frequency", "Off", 0.0},
      {"FrequencyMax", "Off", 1.0},   {"DecibelMaxOff", "Off", 1.0},
      {"NoteValue", "Off", 0.0},      {"Switch", "Slow RMS", 1.0},
  };
  for (const SpecialText& s : table) {
    const std::unique_ptr<TextSubject> subject = find(s.name);
    EXPECT_DOUBLE_EQ(subject->Read(ZString::FromCString(s.text)), s.normalized)
        << s.name << " \"" << s.text << "\"";
  }
}

TEST_P(ZValueTextReadBack, TextsWithoutANumberNeverReachTheValue) {
  ZGainParameter gain(D::Own(1.0), 0.0, 2.0);
  ZNumericValue plain(D::Own(0.25), -1.0, 1.0);
  for (const char* text : {"", "loud", "nan", "1/asin(2)"}) {
    EXPECT_EQ(gain.TextToNormalized(ZString::FromCString(text)), 0.0) << text;
    EXPECT_FALSE(plain.SetDisplayText(ZString::FromCString(text))) << text;
    EXPECT_EQ(plain.Get(), 0.25) << text;
  }
}

INSTANTIATE_TEST_SUITE_P(Evaluator, ZValueTextReadBack, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "Installed" : "None";
                         });

TEST(ZValueTextReadBackFormulas, TypedFormulasStillGoThroughTheEvaluator) {
  SetTypedNumberEvaluator(&ZExpression::EvaluateTypedText);
  ZGainParameter gain(D::Own(1.0), 0.0, 2.0);
  EXPECT_EQ(gain.NormalizedToText(gain.TextToNormalized(ZString("-3*2"))), ZString("-6.00 dB"));
  ZPercentParameter percent(D::Own(0.5), 0.0, 1.0);
  EXPECT_DOUBLE_EQ(percent.TextToNormalized(ZString("100/4")), 0.25);
  EXPECT_TRUE(std::isnan(ZExpression::EvaluateTypedText(ZString("1/asin(2)"))));
}

}  // namespace

// A caption shows nothing as its value, at its own position or at any other a host asks about.
TEST(ZValueTextReadBackLabels, ACaptionShowsTheSameEmptyTextAtEveryPosition) {
  ZLabelParameter label;
  ZLabelParameter::Setup(label, nullptr, ZString("Bass"), true, false);
  for (const double position : {0.0, 0.3, 1.0}) {
    EXPECT_TRUE(label.NormalizedToText(position).IsEmpty()) << position;
    EXPECT_EQ(label.GetValueText().ToUtf8(), label.NormalizedToText(position).ToUtf8());
  }
}

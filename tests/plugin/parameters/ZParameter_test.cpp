#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "ZParameterTestOwner.h"
#include "core/ZSharedRandom.h"
#include "plugin/parameters/ZExpression.h"
#include "plugin/parameters/ZLinkedValue.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "plugin/parameters/ZParameterClasses.h"
#include "plugin/parameters/ZParameterSetup.h"

namespace {

class ZParameterTest : public ::testing::Test {
 protected:
  void TearDown() override { ZEventQueue::Global().ExecutePendingEvents(); }
  ZTestOwner owner;
};

TEST_F(ZParameterTest, RegisterNamesKeysAndLists) {
  ZParameter tilde;
  ZParameter::Register(tilde, &owner, ZString("Bypass"), ZString("~"), ZString("help"));
  EXPECT_EQ(tilde.GetDisplayName(), ZString("Bypass"));
  EXPECT_EQ(tilde.GetKey(), ZString()) << "the earlier, empty key stays";
  EXPECT_FALSE(tilde.IsStored());

  ZParameter named;
  ZParameter::Register(named, &owner, ZString("Rate"), ZString(), ZString("a"));
  EXPECT_EQ(named.GetKey(), ZString("Rate"));
  EXPECT_TRUE(named.IsStored());
  ZParameter::Register(named, nullptr, ZString(), ZString("Other"), ZString("b"));
  EXPECT_EQ(named.GetDisplayName(), ZString("Rate"));
  EXPECT_EQ(named.GetKey(), ZString("Rate"));
  EXPECT_EQ(named.GetHelpText(), ZString("b"));
  EXPECT_EQ(owner.parameters.size(), 2U) << "a null owner lists nothing";
  EXPECT_EQ(named.GetOwner(), &owner);
}

TEST_F(ZParameterTest, FormatNameStripsIndex) {
  ZParameter parameter;
  parameter.Register(nullptr, ZString("Rate"), ZString("rate"), ZString());
  EXPECT_EQ(parameter.FormatName(true, false), ZString("#rate"));
  EXPECT_EQ(parameter.FormatName(false, false), ZString("parameterrate"));

  parameter.SetKey(ZString("Gain 2"));
  EXPECT_EQ(parameter.FormatName(true, true), ZString("#Gain"));
  parameter.SetFlagsE(parameter.GetFlagsE() & ~ZParameter::kStripKeyIndex);
  EXPECT_EQ(parameter.FormatName(true, true), ZString("#Gain 2"));
  parameter.SetFlagsE(parameter.GetFlagsE() | ZParameter::kStripKeyIndex);
  parameter.SetFlagsC(parameter.GetFlagsC() | ZParameter::kKeepLastKeyChar);
  EXPECT_EQ(parameter.FormatName(true, true), ZString("#Gain2"));
  parameter.SetFlagsD(ZParameter::kKeepSecondLastKeyChar);
  EXPECT_EQ(parameter.FormatName(true, true), ZString("#Gain 2"));
}

TEST_F(ZParameterTest, TheKeyOfALookUpIsTheFormattedName) {
  ZString longKey(std::u16string(70, u'k').c_str());
  longKey.Append(ZString(" 12"));
  struct Case {
    ZString key;
    uint8_t flagsC;
    uint8_t flagsD;
    bool stripIndex;
    const char16_t* expected;
  };
  const std::u16string longStripped = u"#" + std::u16string(70, u'k');
  const std::u16string longKept = longStripped + u"12";
  // "#" and 63 units fill the stack room exactly; one more goes to the heap.
  const std::u16string fills(63, u'f');
  const std::u16string overflows(64, u'o');
  const std::u16string fillsName = u"#" + fills;
  const std::u16string overflowsName = u"#" + overflows;
  const Case cases[] = {
      {ZString("rate"), 0, 0, false, u"#rate"},
      {ZString("Gain 2"), 0, 0, true, u"#Gain"},
      {ZString("Gain 2"), ZParameter::kKeepLastKeyChar, 0, true, u"#Gain2"},
      {ZString("Gain 2"), ZParameter::kKeepLastKeyChar, ZParameter::kKeepSecondLastKeyChar, true,
       u"#Gain 2"},
      // Nothing but index units: the prefix stays, and so do the kept units.
      {ZString(" 7"), 0, 0, true, u"#"},
      {ZString("7"), ZParameter::kKeepLastKeyChar, ZParameter::kKeepSecondLastKeyChar, true,
       u"##7"},
      {ZString(), ZParameter::kKeepLastKeyChar, 0, true, u"##"},
      {ZString(u"Pegel\u00e4 3"), 0, 0, true, u"#Pegel\u00e4"},
      {longKey, 0, 0, true, longStripped.c_str()},
      {longKey, ZParameter::kKeepLastKeyChar, ZParameter::kKeepSecondLastKeyChar, true,
       longKept.c_str()},
      {ZString(fills.c_str()), 0, 0, false, fillsName.c_str()},
      {ZString(overflows.c_str()), 0, 0, false, overflowsName.c_str()},
  };
  for (const Case& c : cases) {
    ZParameter parameter;
    parameter.SetKey(c.key);
    parameter.SetFlagsC(static_cast<uint8_t>(parameter.GetFlagsC() | c.flagsC));
    parameter.SetFlagsD(c.flagsD);
    const ZString name = parameter.FormatName(true, c.stripIndex);
    EXPECT_EQ(name, ZString(c.expected)) << c.key.ToUtf8();
    const ZXMLKey key = parameter.FormatKey(true, c.stripIndex);
    EXPECT_EQ(key.GetHash(), ZXMLKey(name).GetHash()) << c.key.ToUtf8();
    EXPECT_TRUE(detail::SameText(key.GetName().Ref(), name.Ref())) << c.key.ToUtf8();
  }
  ZParameter older;
  older.SetKey(ZString("Gain 2"));
  EXPECT_TRUE(detail::SameText(older.FormatKey(false, true).GetName().Ref(),
                               ZString("parameterGain").Ref()));
}

TEST_F(ZParameterTest, PostedChangesMerge) {
  ZNumberParameter parameter(ZValueRef<double>::Own(0.0), 0.0, 1.0);
  EXPECT_TRUE(parameter.PostChanged(0.0));
  EXPECT_EQ(ZEventQueue::Global().Count(), 0) << "no listener, nothing posted";

  ZEventCounter posted;
  posted.Listen(parameter.OnChangePosted);
  parameter.SetNormalized(0.25);
  parameter.SetNormalized(0.75);
  EXPECT_EQ(parameter.OnChangePosted.PendingCount(), 1);
  ZEventQueue::Global().ExecutePendingEvents();
  EXPECT_EQ(posted.count, 1);
  EXPECT_TRUE(posted.lastQueued);
  parameter.SetNormalized(0.5);
  ZEventQueue::Global().ExecutePendingEvents();
  EXPECT_EQ(posted.count, 2);
}

TEST_F(ZParameterTest, NotifyChangedAppliesOrRequests) {
  ZNumberParameter parameter(ZValueRef<double>::Own(0.0), 0.0, 10.0);
  ZParameter::SetupSimple(parameter, &owner, ZString("Level"), ZString(), ZString());
  ZEventCounter changes, requests, edits;
  changes.Listen(parameter.OnChange);
  requests.Listen(parameter.OnChangeRequest());
  edits.Listen(parameter.OnEdit());

  parameter.GetValue().Set(4.0);
  parameter.NotifyChanged(true, false, false);
  EXPECT_EQ(parameter.GetProcessing(), 4.0);
  EXPECT_EQ(changes.count, 1);
  EXPECT_EQ(edits.count, 1);
  EXPECT_EQ(owner.resets, 1) << "flags A bit 0x40 asks the owner for a reset";

  parameter.SetFlagsA((parameter.GetFlagsA() | ZParameter::kRequestOnly) & ~ZParameter::kImmediate);
  parameter.GetValue().Set(6.0);
  parameter.NotifyChanged(false, false, false);
  EXPECT_EQ(requests.count, 1);
  EXPECT_EQ(parameter.GetProcessing(), 4.0) << "a request does not apply the value";
  parameter.NotifyChanged(false, true, false);
  EXPECT_EQ(parameter.GetProcessing(), 6.0);
  parameter.SetFlagsA(parameter.GetFlagsA() | ZParameter::kImmediate);
  parameter.GetValue().Set(7.0);
  parameter.NotifyChanged(false, false, false);
  EXPECT_EQ(parameter.GetProcessing(), 7.0);
  EXPECT_EQ(requests.count, 1);
}

TEST_F(ZParameterTest, NumberParameterSidesAndSetup) {
  std::atomic<double> processing{0.0};
  ZFrequencyParameter parameter(ZValueRef<double>::Own(440.0), 20.0, 20000.0);
  parameter.BindProcessing(processing);
  ZParameter::SetupBasic2(parameter, nullptr, ZString("Frequency"), ZString(), ZString());
  EXPECT_EQ(processing.load(), 440.0);
  EXPECT_EQ(parameter.GetLastApplied(), 440.0);
  EXPECT_TRUE(parameter.IsProcessingChanged());
  EXPECT_EQ(parameter.GetFlagsA() & ZParameter::kImmediate, 0);

  EXPECT_TRUE(parameter.SetNormalized(0.5));
  EXPECT_NEAR(parameter.GetValue().Get(), 632.4555320336759, 1e-9);
  EXPECT_EQ(processing.load(), 440.0) << "SetNormalized moves only the value";
  EXPECT_FALSE(parameter.SetNormalized(0.5));
  parameter.Changed(0.5);
  EXPECT_NEAR(processing.load(), 632.4555320336759, 1e-9);
  EXPECT_NEAR(parameter.GetAppliedNormalized(), 0.5, 1e-12);
  EXPECT_NEAR(parameter.GetDefaultNormalized(), parameter.GetValue().ValueToNormalized(440.0),
              1e-15);
  EXPECT_EQ(parameter.NormalizedToText(0.0), ZString("Off"));
  EXPECT_NEAR(parameter.TextToNormalized(ZString("20 kHz")), 1.0, 1e-12);
}

TEST_F(ZParameterTest, StoredFormsOfLogFrequencies) {
  ZLogFrequencyParameter parameter(ZValueRef<double>::Own(1000.0), 20.0, 20000.0);
  EXPECT_DOUBLE_EQ(parameter.ToStored(1000.0), 3.0);
  EXPECT_EQ(parameter.FromStored(std::log10(20.00001)), 20.0) << "snapped to min";
  EXPECT_EQ(parameter.FromStored(std::log10(19999.99995)), 20000.0);
  EXPECT_DOUBLE_EQ(parameter.FromStored(2.0), 100.0);
}

TEST_F(ZParameterTest, IntegerOnOffAndSwitchPositions) {
  ZIntParameter integer(ZValueRef<int32_t>::Own(1), 1, 4);
  EXPECT_TRUE(integer.SetNormalized(0.5)) << "2.5 rounds to the even 2";
  EXPECT_EQ(integer.GetValue().Get(), 2);
  EXPECT_FALSE(integer.SetNormalized(0.45));
  EXPECT_EQ(integer.GetStepCount(), 4);
  EXPECT_DOUBLE_EQ(integer.GetNormalized(), 1.0 / 3.0);
  // A random seed's range spans all of int32: its steps are as many as int32 can count.
  ZIntParameter seed(ZValueRef<int32_t>::Own(0), 0, INT32_MAX);
  EXPECT_EQ(seed.GetStepCount(), INT32_MAX);

  ZOnOffParameter onOff;
  ZEventCounter changes;
  changes.Listen(onOff.OnChange);
  EXPECT_TRUE(onOff.SetNormalized(0.5));
  EXPECT_TRUE(onOff.IsOn());
  EXPECT_EQ(changes.count, 1);
  EXPECT_FALSE(onOff.SetNormalized(0.9));
  EXPECT_EQ(onOff.TextToNormalized(ZString("Off")), 0.0);
  EXPECT_EQ(onOff.TextToNormalized(ZString("0")), 0.0);
  EXPECT_EQ(onOff.GetValueText(), ZString("On"));

  ZPresetSelectorParameter selector;
  ZEventCounter selectorChanges;
  selectorChanges.Listen(selector.OnChange);
  EXPECT_TRUE(selector.SetNormalized(1.0));
  EXPECT_EQ(selectorChanges.count, 0) << "the preset selector only posts";

  static const char* const kNames[] = {"A", "B", "C"};
  ZSwitchParameter choice(ZValueRef<int32_t>::Own(0), 3, kNames);
  EXPECT_TRUE(choice.SetNormalized(0.34));
  EXPECT_EQ(choice.GetValue().GetIndex(), 1);
  EXPECT_EQ(choice.GetValueText(), ZString("B"));
  EXPECT_DOUBLE_EQ(choice.TextToNormalized(ZString("c")), 1.0);
}

TEST_F(ZParameterTest, RandomizeDrawsFromTheSharedGenerator) {
  ZIntParameter parameter(ZValueRef<int32_t>::Own(0), 10, 19);
  parameter.Randomize();
  EXPECT_EQ(parameter.GetValue().Get(), 10) << "without the option nothing changes";
  parameter.SetOptions(ZIntParameter::kRandomizable);
  ZSharedRandom::Seed(12345);
  const uint64_t next = ZSharedRandom::Next(12345);
  parameter.Randomize();
  EXPECT_EQ(parameter.GetValue().Get(), 10 + static_cast<int32_t>(static_cast<uint32_t>(next >> 16) % 10));
}

TEST_F(ZParameterTest, DecibelGainRamp) {
  ZDecibelParameter parameter(ZValueRef<double>::Own(-6.0), -24.0, 24.0);
  ZParameter::SetupSimple(parameter, nullptr, ZString("Gain"), ZString(), ZString());
  parameter.GetValue().Set(0.0);
  parameter.NotifyChanged(false, false, false);
  double start = 0, step = 0;
  EXPECT_TRUE(parameter.ComputeGainRamp(64, start, step, 2.0));
  EXPECT_NEAR(start, 2.0 * std::pow(10.0, -6.0 / 20.0), 1e-12);
  EXPECT_NEAR(step, 2.0 * (1.0 - std::pow(10.0, -6.0 / 20.0)) / 64, 1e-12);
  EXPECT_FALSE(parameter.ComputeGainRamp(64, start, step, 2.0));
  EXPECT_NEAR(start, 2.0, 1e-12);
  EXPECT_EQ(step, 0.0);

  EXPECT_TRUE(parameter.ApplyGainFactor(0.5));
  EXPECT_NEAR(parameter.GetValue().Get(), 20 * std::log10(0.5), 1e-9);
  EXPECT_EQ(parameter.GetProcessing(), parameter.GetValue().Get());
  // The gain follows the new level: a ramp down to it, then the level held.
  EXPECT_TRUE(parameter.ComputeGainRamp(64, start, step, 2.0));
  EXPECT_NEAR(start + 64 * step, 1.0, 1e-9);
  EXPECT_FALSE(parameter.ComputeGainRamp(64, start, step, 2.0));
  EXPECT_NEAR(start, 1.0, 1e-9);

  ZGainRampParameter gain(ZValueRef<double>::Own(1.0), 0.0, 2.0);
  gain.ApplyGainFactor(4.0);
  EXPECT_DOUBLE_EQ(gain.GetValue().Get(), 2.0);
  EXPECT_TRUE(gain.ComputeGainRamp(4, start, step, 1.0));
  EXPECT_DOUBLE_EQ(start, 0.0) << "the last applied value starts at 0 before set-up";
  EXPECT_DOUBLE_EQ(step, 1.0);
}

TEST_F(ZParameterTest, BlockRampFollowsTheValueMap) {
  ZNumberParameter parameter(ZValueRef<double>::Own(0.0), -10.0, 10.0);
  float block[4];
  parameter.SetRamp(5.0, 5.0);
  parameter.ComputeBlockRamp(nullptr, 4, block);
  for (float v : block) EXPECT_FLOAT_EQ(v, 5.0F);
  parameter.SetRamp(-10.0, 10.0);
  parameter.ComputeBlockRamp(nullptr, 4, block);
  const float ramp[] = {-10.0F, -5.0F, 0.0F, 5.0F};
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(block[i], ramp[i]) << i;
  parameter.SetRamp(0.0, 1e-9);
  parameter.ComputeBlockRamp(nullptr, 4, block);
  EXPECT_EQ(block[3], block[0]) << "a step below 1e-10 is a constant";
  parameter.SetModulated(true);
  parameter.SetRamp(-10.0, 10.0);
  parameter.ComputeBlockRamp(nullptr, 4, block);
  EXPECT_FLOAT_EQ(block[3], -10.0F) << "modulated without smoothing holds the start";
  parameter.SetSmoothing(true);
  parameter.ComputeBlockRamp(nullptr, 4, block);
  EXPECT_FLOAT_EQ(block[3], 5.0F);

  ZTimeParameter time(ZValueRef<double>::Own(0.0), 0.0, 1.0);
  time.SetRamp(0.25, 0.25);
  time.ComputeBlockRamp(nullptr, 2, block);
  EXPECT_FLOAT_EQ(block[0], 0.25F);
}

TEST_F(ZParameterTest, SetupFunctionsOfSteppedParameters) {
  ZPresetSelectorParameter header;
  ZParameter::Setup(header, &owner, ZString("Main"), ZString(), ZString(), true, true);
  EXPECT_TRUE(header.IsOn());
  EXPECT_TRUE(header.GetDefault());
  EXPECT_EQ(header.GetSwitchFlags() & 0x30, 0x30);
  EXPECT_EQ(header.GetMenuOptions(), 0x50);
  EXPECT_EQ(header.GetStyle(0), 2);
  EXPECT_NE(header.GetFlagsA() & ZParameter::kImmediate, 0);

  ZPresetSelectorParameter text;
  ZParameter::SetupText(text, nullptr, ZString("Info"), ZString(), ZString(), false);
  EXPECT_FALSE(text.IsOn());
  EXPECT_EQ(text.GetSwitchFlags() & 0x30, 0);
  EXPECT_NE(text.GetFlagsA() & 0x04, 0);

  ZOnOffParameter enable;
  ZParameter::SetupNamed(enable, nullptr, ZString("Enable"), ZString(), ZString(), true, 7, false);
  EXPECT_TRUE(enable.IsOn());
  EXPECT_EQ(enable.GetOptions(), 0x0C);
  EXPECT_EQ(enable.GetArgument(), 7);

  static const char* const kNames[] = {"A", "B", "C"};
  ZSwitchParameter choice(ZValueRef<int32_t>::Own(0), 3, kNames);
  ZParameter::SetupWithFlag(choice, nullptr, ZString("Mode"), ZString(), ZString(), 5);
  EXPECT_EQ(choice.GetValue().GetIndex(), 2);
  EXPECT_EQ(choice.GetValue().GetDefaultIndex(), 5);
  EXPECT_EQ(choice.GetOptions() & 0x1F, 0x15);

  ZParameter::SetupList2(choice, nullptr, ZString("Mode"), ZString(), ZString(), 1);
  EXPECT_EQ(choice.GetValue().GetIndex(), 1);
  EXPECT_EQ(choice.GetOptions(), 0x20);

  ZIntParameter steps(ZValueRef<int32_t>::Own(0), 0, 16);
  ZParameter::SetupEx(steps, nullptr, ZString("Steps"), ZString(), ZString(), 8);
  EXPECT_EQ(steps.GetValue().Get(), 8);
  EXPECT_EQ(steps.GetValue().GetDefault(), 8);
}

TEST_F(ZParameterTest, VariantTexts) {
  ZResonanceParameter resonance(ZValueRef<double>::Own(0.0), 0.0, 1.0);
  EXPECT_EQ(resonance.NormalizedToText(0.8746168546108438), ZString("0.71"));
  EXPECT_EQ(resonance.NormalizedToText(0.0), ZString("20.00"));
  EXPECT_EQ(resonance.NormalizedToText(1.0), ZString("0.05"));
  EXPECT_NEAR(resonance.TextToNormalized(ZString("0.71")), 0.87409, 1e-5);
  EXPECT_NEAR(resonance.TextToNormalized(ZString("25")), 0.0039455, 1e-7);
  EXPECT_EQ(resonance.TextToNormalized(ZString("-100")), 1.0);

  ZLogParameter log(ZValueRef<double>::Own(3.0), std::log10(20.0), std::log10(20000.0));
  EXPECT_NEAR(log.TextToNormalized(ZString("1 kHz")), (3 - std::log10(20.0)) / 3, 1e-12);
  EXPECT_EQ(log.TextToNormalized(ZString("0")), 0.0);

  ZSignedParameter signedValue(ZValueRef<double>::Own(0.0), -24.0, 24.0);
  EXPECT_EQ(signedValue.NormalizedToText(0.5), ZString("0"));

  ZPercentParameter percent(ZValueRef<double>::Own(0.0), 0.0, 1.0);
  EXPECT_EQ(percent.NormalizedToText(0.5), ZString("50.0%"));
  EXPECT_DOUBLE_EQ(percent.TextToNormalized(ZString("25")), 0.25);
  ZFloatPercentParameter floatPercent(ZValueRef<float>::Own(0.0F), 0.0F, 2.0F);
  EXPECT_DOUBLE_EQ(floatPercent.TextToNormalized(ZString("100")), 0.5);

  ZPanParameter pan(ZValueRef<double>::Own(0.0), -1.0, 1.0);
  EXPECT_DOUBLE_EQ(pan.TextToNormalized(ZString("50")), 0.75);

  ZTimeOffParameter peak(ZValueRef<double>::Own(0.3));
  EXPECT_EQ(peak.NormalizedToText(0.0), ZString("Peak"));
  EXPECT_EQ(peak.GetValue().GetDefault(), 0.0);

  ZGainParameter gain(ZValueRef<double>::Own(1.0), 0.0, 2.0);
  EXPECT_NEAR(gain.TextToNormalized(ZString("0")), 0.5, 1e-12);
  ZRatioParameter ratio(ZValueRef<double>::Own(1.0), 0.0, 20.0);
  EXPECT_EQ(ratio.NormalizedToText(1.0), ZString("Infinity"));
}

double SevenEvaluator(const ZString&) { return 7.0; }

TEST_F(ZParameterTest, OnlyTextsThatAreNoPlainNumberGoThroughTheInstalledEvaluator) {
  ZNumberParameter parameter(ZValueRef<double>::Own(0.0), 0.0, 10.0);
  SetTypedNumberEvaluator(&SevenEvaluator);
  EXPECT_DOUBLE_EQ(parameter.TextToNormalized(ZString("2")), 0.2);
  EXPECT_DOUBLE_EQ(parameter.TextToNormalized(ZString("x + y")), 0.7);
  SetTypedNumberEvaluator(nullptr);
  EXPECT_DOUBLE_EQ(parameter.TextToNormalized(ZString("x + y")), 0.0) << "no number, no match";
}

TEST_F(ZParameterTest, TypedFormulasReadThroughTheExpressionEvaluator) {
  ZNumberParameter parameter(ZValueRef<double>::Own(0.0), 0.0, 10.0);
  SetTypedNumberEvaluator(&ZExpression::EvaluateTypedText);
  EXPECT_DOUBLE_EQ(parameter.TextToNormalized(ZString("2 * (1 + 1.5)")), 0.5);
  EXPECT_DOUBLE_EQ(parameter.TextToNormalized(ZString("4 ms")), 0.4) << "no formula: a number";
  SetTypedNumberEvaluator(nullptr);
}

TEST_F(ZParameterTest, NestedRebuildGuardsRebuildOnce) {
  {
    ZRebuildGuard outer(&owner);
    {
      ZRebuildGuard inner(&owner);
      EXPECT_TRUE(owner.deferred);
    }
    EXPECT_EQ(owner.rebuilds, 0);
    EXPECT_TRUE(owner.deferred);
  }
  EXPECT_EQ(owner.rebuilds, 1);
  EXPECT_TRUE(owner.lastResolveLinks);
  EXPECT_FALSE(owner.deferred);
  ZRebuildGuard none(nullptr);
}

class ZTestControl : public ZParameterControl {
 public:
  void SetEnabled(bool value) override { enabled = value; }
  void SetVisible(bool value) override { visible = value; }
  bool enabled = false;
  bool visible = false;
};

class ZOwnedAttachment : public ZValueAttachment {
 public:
  explicit ZOwnedAttachment(int* deleted) : deleted_(deleted) {}
  ~ZOwnedAttachment() override { ++*deleted_; }

 private:
  int* deleted_;
};

TEST_F(ZParameterTest, ControlsAndAttachments) {
  int deleted = 0;
  {
    ZParameter parameter;
    parameter.SetName(ZString("Name"));
    parameter.SetSecondName(ZString("Short"));
    EXPECT_EQ(parameter.GetName(true), ZString("Name"));
    parameter.SetFlagsC(parameter.GetFlagsC() | ZParameter::kAlternateName);
    EXPECT_EQ(parameter.GetName(true), ZString("Short"));
    EXPECT_EQ(parameter.GetName(false), ZString("Name"));

    ZTestControl control;
    parameter.AttachControl(&control);
    parameter.Refresh();
    EXPECT_TRUE(control.enabled);
    EXPECT_TRUE(control.visible);
    parameter.SetFlagsE(parameter.GetFlagsE() & ~ZParameter::kControlVisible);
    parameter.RefreshControl();
    EXPECT_FALSE(control.visible);
    parameter.DetachControl();
    EXPECT_EQ(parameter.GetControl(), nullptr);

    EXPECT_EQ(parameter.GetAttachmentSlot(0).index, -1);
    parameter.ClearAttachmentSlot(7);
    parameter.SetAttachmentSlot(0, 3, new ZOwnedAttachment(&deleted), ZValue::kAttachmentOwned);
    parameter.SetAttachmentSlot(0, 4, new ZOwnedAttachment(&deleted), ZValue::kAttachmentOwned);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(parameter.GetAttachmentSlot(0).index, 4);
    EXPECT_EQ(parameter.GetAttachmentSlot(7).object, nullptr);
    parameter.SetAttachmentSlot(7, 5, new ZOwnedAttachment(&deleted), ZValue::kAttachmentOwned);
  }
  EXPECT_EQ(deleted, 3);
}

}  // namespace

namespace {

class ZTestLinkedValue : public ZLinkedValue {
 public:
  ZTestLinkedValue() : ZLinkedValue(ZValueRef<double>::Own(0.0), 0.0, 1.0) {}
  ZLockable* GetLinkLock() const override { return lock; }
  ZParameterBase* GetLinkTarget() const override { return target; }

  ZLockable* lock = nullptr;
  ZParameterBase* target = nullptr;
};

// A target that shows its positions through the linked value again.
class ZEchoParameter : public ZParameter {
 public:
  ZString NormalizedToText(double n) const override {
    ++calls;
    ZString text("[");
    text.Append(link->NormalizedToDisplayText(n));
    return text;
  }
  mutable int calls = 0;
  const ZLinkedValue* link = nullptr;
};

TEST(ZLinkedValue, ShowsTheTargetsTextAndStopsRecursion) {
  ZLinkedValueParameter<ZTestLinkedValue> parameter;
  ZTestLinkedValue& value = parameter.GetValue();
  EXPECT_EQ(parameter.NormalizedToText(0.5), ZString("50.0%"));
  EXPECT_DOUBLE_EQ(parameter.TextToNormalized(ZString("25")), 0.25);

  ZDecibelParameter gain(ZValueRef<double>::Own(0.0), -24.0, 24.0);
  value.target = &gain;
  EXPECT_EQ(parameter.NormalizedToText(0.75), ZString("+12.00 dB"));
  EXPECT_DOUBLE_EQ(parameter.TextToNormalized(ZString("-12.00 dB")), 0.25);

  ZEchoParameter echo;
  echo.link = &value;
  value.target = &echo;
  EXPECT_EQ(value.NormalizedToDisplayText(0.5), ZString("["));
  EXPECT_EQ(echo.calls, 1);
}

class ZFailingLock : public ZLockable {
 public:
  bool Lock(bool, bool, bool) override { return !refuse; }
  void Unlock(bool) override {}
  bool refuse = true;
};

TEST(ZLinkedValue, ALockThatFailsPassesItsExceptionAndFreesTheGuard) {
  ZFailingLock lock;
  ZTestLinkedValue value;
  value.lock = &lock;
  EXPECT_THROW(value.NormalizedToDisplayText(1.0), ZException);
  lock.refuse = false;
  EXPECT_EQ(value.NormalizedToDisplayText(1.0), ZString("100.0%")) << "the guard was reset";
}

}  // namespace

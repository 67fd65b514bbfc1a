#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "core/ZStringFormatter.h"
#include "core/ZValueTexts.h"
#include "values/ZChoiceValue.h"
#include "values/ZNumericValue.h"
#include "values/ZNumericValueKinds.h"
#include "values/ZValueVariants.h"

namespace {

TEST(ZNumericValue, BindsOutsideCellAndTakesItsNumberAsDefault) {
  std::atomic<double> cell{30.0};
  ZNumericValue value(ZValueRef<double>::Bind(cell), -24.0, 24.0);
  EXPECT_EQ(value.GetDefault(), 30.0);
  EXPECT_EQ(cell.load(), 24.0) << "the cell is clamped into the range";
  EXPECT_TRUE(value.IsChanged());
  EXPECT_DOUBLE_EQ(value.GetInc(), 48 * 0.00025);
  EXPECT_DOUBLE_EQ(value.GetMaxInc(), 48 * 0.0025);
}

TEST(ZNumericValue, TextsFormatsAndTypedTexts) {
  ZNumericValue value(ZValueRef<double>::Own(1.5), -24.0, 24.0);
  EXPECT_EQ(value.GetText(), ZString("1.5"));
  EXPECT_EQ(value.GetDisplayText(), ZString("1.5000"));
  value.SetFormat(ZString("{+0.2} dB"));
  EXPECT_EQ(value.GetDisplayText(), ZString("+1.50 dB"));
  EXPECT_TRUE(value.SetDisplayText(ZString("-3.25 dB")));
  EXPECT_EQ(value.Get(), -3.25);
  EXPECT_DOUBLE_EQ(value.DisplayTextToNormalized(ZString("+12.00 dB")), 0.75);
  value.SetFormat(ZString("Gain {0.1}"));
  EXPECT_FALSE(value.SetDisplayText(ZString("loud"))) << "text that misses the format";
  EXPECT_EQ(value.Get(), -3.25);
  EXPECT_EQ(value.DisplayTextToNormalized(ZString("loud")), 0.0);
  value.SetFormat(ZString());
  value.SetText(ZString("nonsense"));
  EXPECT_EQ(value.Get(), 0.0) << "text without a number reads as 0";
  value.SetText(ZString("nan"));
  EXPECT_EQ(value.Get(), 0.0) << "no NaN reaches the cell";
  value.SetText(ZString("100"));
  EXPECT_EQ(value.Get(), 24.0);
}

TEST(ZNumericValue, StepsAreLimitedByMaxinc) {
  ZNumericValue value(ZValueRef<double>::Own(0.0), 0.0, 100.0);
  ASSERT_DOUBLE_EQ(value.GetInc(), 0.025);
  EXPECT_TRUE(value.Step(1, 0));
  EXPECT_DOUBLE_EQ(value.Get(), 0.025);
  value.Step(1, 20);
  EXPECT_DOUBLE_EQ(value.Get(), 0.025 + 0.25) << "a large shift moves by maxinc";
  value.FineStep(-2);
  EXPECT_DOUBLE_EQ(value.Get(), 0.275 - 0.05);

  ZIntValue integer(ZValueRef<int32_t>::Own(0), 0, 100);
  integer.FineStep(3);
  EXPECT_EQ(integer.Get(), 1);
  integer.FineStep(8);
  EXPECT_EQ(integer.Get(), 3);
  integer.FineStep(-8);
  EXPECT_EQ(integer.Get(), 1);
}

TEST(ZNumericValue, SerializedStateComparesWithTolerance) {
  ZNumericValue value(ZValueRef<double>::Own(440.0), 20.0, 20000.0);
  value.Set(440.0 + 1e-11);
  EXPECT_TRUE(value.IsDefault());
  value.Set(441.0);
  EXPECT_FALSE(value.IsDefault());
  EXPECT_TRUE(value.ResetToDefault());
  EXPECT_FALSE(value.ResetToDefault());
}

TEST(ZIntValue, PositionsRoundToNearest) {
  ZIntValue value(ZValueRef<int32_t>::Own(0), 0, 10);
  const struct {
    double n;
    int32_t expected;
  } cases[] = {{0.96, 10}, {0.94, 9}, {0.0, 0}, {0.05, 1}, {0.049, 0}, {1.0, 10}};
  for (const auto& c : cases) EXPECT_EQ(value.NormalizedToValue(c.n), c.expected) << c.n;
  EXPECT_EQ(value.GetStepCount(), 11);
  EXPECT_EQ(ZIntValue(ZValueRef<int32_t>::Own(0), INT32_MIN, INT32_MAX).GetStepCount(), INT32_MAX);
  value.SetStep(4);
  EXPECT_EQ(value.Get(), 4);
  EXPECT_DOUBLE_EQ(value.GetNormalized(), 0.4);
  value.SetText(ZString("-7xyz"));
  EXPECT_EQ(value.Get(), 0);
  value.SetText(ZString("7xyz"));
  EXPECT_EQ(value.Get(), 7);
}

TEST(ZNumericValue, EmptyRangeIsPositionZero) {
  ZFloatValue value(ZValueRef<float>::Own(0.0F), 0.0F, 0.0F);
  EXPECT_EQ(value.GetInc(), 1.0F);
  EXPECT_EQ(value.GetMaxInc(), 10.0F);
  EXPECT_EQ(value.GetNormalized(), 0.0);
  EXPECT_EQ(value.GetText(), ZString("0.00000000"));
}

TEST(ZNumericValue, QuantizedPositionAndArrays) {
  ZNumericValue value(ZValueRef<double>::Own(0.3), 0.0, 1.0);
  value.SetDisplayStepCount(5);
  EXPECT_DOUBLE_EQ(value.GetNormalizedQuantized(), 0.25);
  double positions[] = {0.0, 0.5, 1.0};
  ZNumericValue wide(ZValueRef<double>::Own(0.0), -10.0, 30.0);
  wide.NormalizedToValueArray(positions, 3);
  EXPECT_EQ(positions[0], -10.0);
  EXPECT_EQ(positions[1], 10.0);
  EXPECT_EQ(positions[2], 30.0);
}

TEST(ZBoolValue, TruthTextsAndIncrements) {
  ZBoolValue value(ZValueRef<int8_t>::Own(1), -10, 10);
  const struct {
    const char* text;
    int8_t expected;
  } cases[] = {{"", 0}, {"00", 0}, {"x", 1}, {"0.5", 0}, {"1", 1}};
  for (const auto& c : cases) {
    value.SetText(ZString::FromCString(c.text));
    EXPECT_EQ(value.Get(), c.expected) << c.text;
  }
  EXPECT_EQ(value.GetInc(), 1);
  EXPECT_EQ(value.GetMaxInc(), 10);
  value.SetDefault(5);
  value.Set(1);
  EXPECT_TRUE(value.IsDefault()) << "both non-zero";
  ZBoolValue nine(ZValueRef<int8_t>::Own(0), 0, 9);
  EXPECT_EQ(nine.NormalizedToValue(0.5), 5);
}

TEST(ZNumericValueKinds, CurvesMapBothWays) {
  ZTimeValue time(ZValueRef<double>::Own(0.0), 0.0, 1.0);
  EXPECT_DOUBLE_EQ(time.ValueToNormalized(0.0625), 0.5);
  EXPECT_DOUBLE_EQ(time.NormalizedToValue(0.5), 0.0625);
  float block[] = {0.5F, 1.0F};
  time.NormalizedToValueArray(block, 2);
  EXPECT_FLOAT_EQ(block[0], 0.0625F);
  ZRatioValue ratio(ZValueRef<double>::Own(1.0), 1.0, 20.0);
  EXPECT_NEAR(ratio.NormalizedToValue(ratio.ValueToNormalized(4.0)), 4.0, 1e-12);
  EXPECT_DOUBLE_EQ(ratio.InverseCurve(0.5), 0.25);
}

TEST(ZNumericValueKinds, DisplayAndTypedTexts) {
  ZTimeValue time(ZValueRef<double>::Own(0.0), 0.0, 5.0);
  EXPECT_TRUE(time.SetDisplayText(ZString("250")));
  EXPECT_DOUBLE_EQ(time.Get(), 0.25);
  EXPECT_EQ(time.GetDisplayText(), FormatTimeMs(0.25));

  ZPercentValue percent(ZValueRef<double>::Own(0.0), 0.0, 1.0);
  percent.SetDisplayText(ZString("50"));
  EXPECT_DOUBLE_EQ(percent.Get(), 0.5);
  EXPECT_EQ(percent.GetDisplayText(), ZString("50.0%"));
  percent.SetDisplayText(ZString("0.5"));  // below 1 %: two decimals
  EXPECT_EQ(percent.GetDisplayText(), ZString("0.50%"));

  ZGainValue gain(ZValueRef<double>::Own(1.0), 0.0, 2.0);
  gain.SetDisplayText(ZString("-6"));
  EXPECT_NEAR(gain.Get() * gain.Get(), std::pow(10.0, -6.0 / 20.0), 1e-12);
  EXPECT_EQ(gain.GetDisplayText(), FormatGainDb(gain.Get() * gain.Get()));

  ZLogValue frequency(ZValueRef<double>::Own(1000.0), 20.0, 20000.0);
  EXPECT_TRUE(frequency.SetDisplayText(ZString("2 kHz")));
  EXPECT_DOUBLE_EQ(frequency.Get(), 2000.0);
  EXPECT_TRUE(frequency.SetFromSeconds(0.002));
  EXPECT_DOUBLE_EQ(frequency.Get(), 500.0);
  EXPECT_FALSE(frequency.SetFromSeconds(0.0));
  EXPECT_NEAR(frequency.ValueToNormalized(632.4555320336759), 0.5, 1e-12);
  EXPECT_NEAR(frequency.NormalizedToValue(0.5), 632.4555320336759, 1e-9);
}

TEST(ZNumericValueKinds, RatioTexts) {
  const struct {
    double ratio;
    const char* text;
  } cases[] = {{20.0, "Infinity"}, {2.0, "2.00 : 1"},      {0.5, "1 : 1.50"},
               {1.0, "1.00 : 1"},  {19.996, "Infinity"}, {19.994, "19.99 : 1"}};
  for (const auto& c : cases) EXPECT_EQ(ZRatioValue::RatioText(c.ratio), ZString::FromCString(c.text));
  EXPECT_DOUBLE_EQ(ZRatioValue::ParseRatioText(ZString("1 : 1.5")), 0.5);
  EXPECT_DOUBLE_EQ(ZRatioValue::ParseRatioText(ZString("4 : 1")), 4.0);
}

TEST(ZNumericValueKinds, EndTexts) {
  ZLogOffValue low(ZValueRef<double>::Own(20.0), 20.0, 20000.0);
  EXPECT_EQ(low.GetDisplayText(), ZString("Off"));
  EXPECT_EQ(low.NormalizedToDisplayText(0.0), ZString("Off"));
  EXPECT_EQ(low.NormalizedToDisplayText(1.0), FormatFrequency(20000.0));
  ZLogMaxOffValue high(ZValueRef<double>::Own(20000.0), 20.0, 20000.0);
  EXPECT_EQ(high.GetDisplayText(), ZString("Off"));
  high.SetEndText(ZString("Max"));
  EXPECT_EQ(high.NormalizedToDisplayText(1.0), ZString("Max"));
  ZSquareTimeOffValue peak(ZValueRef<double>::Own(0.0), 0.0, 1.0);
  EXPECT_EQ(peak.GetDisplayText(), ZString("Off"));
  EXPECT_DOUBLE_EQ(peak.ForwardCurve(0.25), 0.5);
}

TEST(ZNumericValueKinds, LogFineStepsMoveThePosition) {
  ZLogValue frequency(ZValueRef<double>::Own(1000.0), 20.0, 20000.0);
  const double before = frequency.GetNormalized();
  EXPECT_TRUE(frequency.FineStep(4));
  EXPECT_NEAR(frequency.GetNormalized(), before + 0.001, 1e-12);
}

TEST(ZValueVariants, ExponentTexts) {
  ZExponentValue value(ZValueRef<int32_t>::Own(0), 0, 20);
  const struct {
    const char* typed;
    int32_t exponent;
    const char* shown;
  } cases[] = {{"1000", 9, "512"}, {"1", 0, "1"}, {"-8", 0, "1"}, {"3", 1, "2"}, {"", 0, "1"}};
  for (const auto& c : cases) {
    value.Set(5);
    value.SetDisplayText(ZString::FromCString(c.typed));
    EXPECT_EQ(value.Get(), c.exponent) << c.typed;
    EXPECT_EQ(value.GetDisplayText(), ZString::FromCString(c.shown)) << c.typed;
  }
  EXPECT_EQ(value.NormalizedToDisplayText(0.5), ZString("1024"));
}

TEST(ZValueVariants, SignedPlainPanAndNoteTexts) {
  std::atomic<double> cell{1e-12};
  ZSignedValue value(ZValueRef<double>::Bind(cell), -24.0, 24.0);
  EXPECT_EQ(value.GetDisplayText(), ZString("0"));
  EXPECT_EQ(value.NormalizedToDisplayText(0.5), ZString("0"));
  value.Set(1.5);
  EXPECT_EQ(value.GetDisplayText(), ZString("+1.50"));
  EXPECT_EQ(value.GetOriginNormalized(), 0.5);

  ZPlainValue plain;
  plain.Set(0.25);
  EXPECT_EQ(plain.GetDisplayText(), ZString("0.25"));
  EXPECT_DOUBLE_EQ(plain.GetMaxInc(), 0.0025);
  ZSignedIntValue signedInt;
  signedInt.Set(1);
  EXPECT_EQ(signedInt.GetDisplayText(), ZString("+1"));

  ZPanValue pan(ZValueRef<double>::Own(0.0), -1.0, 1.0);
  EXPECT_EQ(pan.GetDisplayText(), FormatPan(0.0));

  ZNoteValue note(ZValueRef<int32_t>::Own(-1), -1, 127);
  EXPECT_EQ(note.GetDisplayText(), ZString("Off"));
  note.Set(60);
  EXPECT_EQ(note.GetDisplayText(), ZStringFormatter(ZString("60 ({0})"))
                                       .AppendString(NoteNameFromMidi(60))
                                       .GetOutput());
  EXPECT_EQ(note.StepToDisplayText(128), ZString("Off"));
}

const char* const kBands[] = {"Low", "Mid", "High"};

TEST(ZChoiceValue, NamesPositionsAndClamping) {
  ZChoiceValue value(ZValueRef<int32_t>::Own(0), 3, kBands);
  EXPECT_TRUE(value.SetDisplayText(ZString("mid")));
  EXPECT_EQ(value.GetIndex(), 1);
  value.ClearChanged();
  EXPECT_FALSE(value.SetDisplayText(ZString("MID")));
  EXPECT_TRUE(value.IsChanged());
  EXPECT_FALSE(value.SetDisplayText(ZString("Max")));
  EXPECT_EQ(value.GetIndex(), 1);
  const struct {
    double n;
    int32_t index;
  } cases[] = {{0.34, 1}, {0.49, 1}, {0.16, 0}, {0.84, 2}, {1.0, 2}, {-1.0, 0}};
  for (const auto& c : cases) {
    value.SetNormalized(c.n);
    EXPECT_EQ(value.GetIndex(), c.index) << c.n;
  }
  EXPECT_EQ(value.GetText(), ZString("Low"));
  EXPECT_EQ(value.NormalizedToDisplayText(0.84), ZString("High"));
  EXPECT_DOUBLE_EQ(value.DisplayTextToNormalized(ZString("mid")), 0.5);
  EXPECT_EQ(value.DisplayTextToNormalized(ZString("none")), 0.0);
  value.SetStep(9);
  EXPECT_EQ(value.GetIndex(), 9) << "SetStep does not clamp";
  value.Clamp();
  EXPECT_EQ(value.GetIndex(), 2);
  ZChoiceValue empty(ZValueRef<int32_t>::Own(3), 0, nullptr);
  empty.Clamp();
  EXPECT_EQ(empty.GetIndex(), 0);
  EXPECT_EQ(empty.GetDisplayText(), ZString());
}

// Texts of files written before the units were spaced read as the spaced names.
TEST(ZChoiceValue, ANameReadsWithOrWithoutItsSpaces) {
  static const char* const kSlopes[] = {"12 dB/oct", "24 dB/oct"};
  ZChoiceValue value(ZValueRef<int32_t>::Own(0), 2, kSlopes);
  value.SetText(ZString("24dB/oct"));
  EXPECT_EQ(value.GetIndex(), 1);
  EXPECT_EQ(value.GetText(), ZString("24 dB/oct"));
  value.SetText(ZString("12 DB/OCT"));
  EXPECT_EQ(value.GetIndex(), 0);
  EXPECT_FALSE(value.SetDisplayText(ZString("2 4dB/oct x")));
}

TEST(ZStaticChoiceValue, KeywordLookupFallsBackToFirst) {
  ZPitchDetectionModeValue pitch(ZValueRef<int32_t>::Own(0));
  pitch.SetText(ZString("spectrum"));
  EXPECT_EQ(pitch.GetIndex(), 1);
  pitch.SetText(ZString("unknown"));
  EXPECT_EQ(pitch.GetIndex(), 0);
  ZDetectionModeValue detection(ZValueRef<int32_t>::Own(0));
  EXPECT_EQ(detection.DisplayTextToNormalized(ZString("Accurate by pitch")), 1.0);
  EXPECT_EQ(detection.DisplayTextToNormalized(ZString("Accurate by detection")), 0.5);
  EXPECT_EQ(detection.DisplayTextToNormalized(ZString("")), 0.0);
  ZThreadPriorityValue priority(ZValueRef<int32_t>::Own(0));
  EXPECT_EQ(priority.GetStepCount(), 7);
  priority.SetStep(9);
  priority.Clamp();
  EXPECT_EQ(priority.GetText(), ZString("Critical"));
  EXPECT_DOUBLE_EQ(priority.GetNormalized(), 1.0);
}

}  // namespace

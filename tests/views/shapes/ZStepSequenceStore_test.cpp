// The preset form of step sequences: what is written, what a load reads and how it refuses
// counts and types outside the arrays.
#include "views/shapes/ZStepSequenceStore.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "core/ZVariant.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "modulation/ZSignalGenerator.h"

namespace {

bool Has(ZXMLItem& item, const std::string& key) {
  return item.HasAttribute(ZXMLKey(ZString::FromUtf8(key.c_str())));
}

void Set(ZXMLItem& item, const char* key, const ZVariant& value) {
  item.SetAttribute(ZXMLKey(ZString::FromCString(key)), value);
}

TEST(ZStepSequenceStore, CountFourWritesEveryItemAndOnlyTheTypesOfItsSteps) {
  ZSignalGenerator generator;
  ZSignalGeneratorSettings& s = generator.Settings;
  s.StepItemCount = 4;
  s.Types.fill(5);
  s.Types[1] = 0;
  s.Shape.Steps[31] = 0.25;
  ZXMLItem item(ZString("preset"));
  ZStepSequenceData::OfGenerator(generator).Store(item);
  EXPECT_TRUE(Has(item, "Count"));
  EXPECT_FALSE(Has(item, "Quantization"));
  for (int32_t i = 0; i < 32; ++i) EXPECT_TRUE(Has(item, "Item" + std::to_string(i))) << i;
  EXPECT_TRUE(Has(item, "Types0"));
  EXPECT_FALSE(Has(item, "Types1"));  // type 0
  EXPECT_TRUE(Has(item, "Types3"));
  EXPECT_FALSE(Has(item, "Types4"));

  // A round trip into another generator gives the same sequence; quantization 3 is written.
  s.StepQuantization = 3;
  ZXMLItem again(ZString("preset"));
  ZStepSequenceData::OfGenerator(generator).Store(again);
  ZSignalGenerator other;
  other.Settings.Types.fill(7);
  ZString messages;
  ZStepSequenceData::OfGenerator(other).Load(again, messages);
  EXPECT_TRUE(messages.IsEmpty());
  EXPECT_EQ(other.Settings.StepItemCount, 4);
  EXPECT_EQ(other.Settings.StepQuantization, 3);
  EXPECT_EQ(other.Settings.Shape.Steps, s.Shape.Steps);
  EXPECT_EQ(other.Settings.Types[1], 0);
  EXPECT_EQ(other.Settings.Types[3], 5);
  EXPECT_EQ(other.Settings.Types[4], 7);  // later steps keep theirs
  EXPECT_TRUE(other.IsChanged());
}

TEST(ZStepSequenceStore, AbsentKeysLoadTheirDefaultsAndNoGeneratorMeansNoTypes) {
  std::array<double, 32> values{};
  values.fill(0.5);
  int32_t count = 6;
  int32_t quantization = 4;
  ZStepSequenceData data{&count, values.data(), &quantization, nullptr};
  ZXMLItem item(ZString("preset"));
  Set(item, "Item3", ZVariant(-0.75));
  Set(item, "Types0", ZVariant(int32_t{9}));
  ZString messages;
  data.Load(item, messages);
  EXPECT_EQ(count, 6);         // no "Count": unchanged
  EXPECT_EQ(quantization, 1);  // no "Quantization": off
  EXPECT_EQ(values[3], -0.75);
  EXPECT_EQ(values[0], 0.0);
  EXPECT_EQ(values[31], 0.0);
  ZXMLItem written(ZString("preset"));
  data.Store(written);
  EXPECT_FALSE(Has(written, "Types0"));
}

TEST(ZStepSequenceStore, CountsAndTypesOutsideTheArraysAreClampedAndOldSubItemsLoad) {
  struct Case {
    ZVariant count;
    int32_t steps;
  };
  const Case cases[] = {{ZVariant(int32_t{40}), 32}, {ZVariant(int32_t{0}), 2},
                        {ZVariant(int32_t{-7}), 2}, {ZVariant(ZString("12abc")), 12},
                        {ZVariant(ZString("")), 2}};
  for (const Case& c : cases) {
    ZSignalGenerator generator;
    ZXMLItem item(ZString("preset"));
    Set(item, "Count", c.count);
    Set(item, "Types0", ZVariant(int32_t{99}));
    Set(item, "Types1", ZVariant(ZString("-5x")));
    ZXMLItem* legacy = item.GetOrAddSubItem(ZString("Item2"));
    legacy->SetAttribute(ZXMLKey("value"), ZVariant(ZString("0.5")));
    item.GetOrAddSubItem(ZString("Item3"));  // without "value"
    Set(item, "Item3", ZVariant(0.9));
    ZString messages;
    ZStepSequenceData::OfGenerator(generator).Load(item, messages);
    const ZSignalGeneratorSettings& s = generator.Settings;
    EXPECT_EQ(s.StepItemCount, c.steps) << c.count.ToString().ToUtf8();
    EXPECT_EQ(s.Types[0], 36);
    EXPECT_EQ(s.Types[1], 0);  // -5, then into the shapes
    EXPECT_EQ(s.Shape.Steps[2], 0.5);
    EXPECT_EQ(s.Shape.Steps[3], 0.0);  // the sub-item wins, and gives the default
    EXPECT_NE(messages.ToUtf8().find("Item3"), std::string::npos);
  }
}

TEST(ZStepSequenceStore, IntegerTextsReadUpToTheFirstOtherCharacter) {
  const std::pair<const char*, int32_t> cases[] = {
      {"-5x", -5}, {"", 0}, {"-", 0}, {"x5", 0}, {"007", 7}, {"99999999999", 2147483647},
      {"-99999999999", -2147483647 - 1}, {"12 3", 12}};
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(ZStepSequenceArrays::ReadIntegerText(ZString::FromCString(text)), expected) << text;
}

}  // namespace

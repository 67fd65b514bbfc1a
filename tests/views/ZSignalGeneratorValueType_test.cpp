#include "views/ZSignalGeneratorValueType.h"

#include <gtest/gtest.h>

#include "modulation/ZSignalGeneratorShapeValue.h"
#include "tests/gui/ZDescriptionTestKit.h"
#include "tests/values/ZEntryPanelRecorder.h"

namespace {

TEST(ZSignalGeneratorShapeValue, ShapeMixTexts) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {{5.0, "Sine"},
                        {5.25, "75% Sine, 25% Harmonics"},
                        {15.0, "Mess"},
                        {0.0, "Exponential"},
                        {14.5, "50% Noise, 50% Mess"}};
  for (const Case& c : cases) {
    ZSignalGeneratorShapeValue value(ZValueRef<double>::Own(c.value));
    EXPECT_EQ(value.GetText().ToUtf8(), c.text) << c.value;
    EXPECT_EQ(value.ValueToDisplayText().ToUtf8(), c.text) << c.value;
  }
  ZSignalGeneratorShapeValue value(ZValueRef<double>::Own(0.0));
  EXPECT_EQ(value.ValueToText(0.5).ToUtf8(), "50% More harmonics, 50% Disharmonics");
  EXPECT_EQ(value.NormalizedToDisplayText(0.5).ToUtf8(), "50% More harmonics, 50% Disharmonics");
}

TEST(ZSignalGeneratorShapeValue, ConstructionClampsOntoStepsAndMarksAMove) {
  std::atomic<double> high{20.0};
  ZSignalGeneratorShapeValue clamped(ZValueRef<double>::Bind(high));
  EXPECT_EQ(high.load(), 15.0);
  EXPECT_TRUE(clamped.IsChanged());
  EXPECT_EQ(clamped.GetDefault(), 20.0);

  std::atomic<double> inside{5.25};
  ZSignalGeneratorShapeValue kept(ZValueRef<double>::Bind(inside));
  EXPECT_FALSE(kept.IsChanged());
  EXPECT_EQ(kept.GetMin(), 0.0);
  EXPECT_EQ(kept.GetMax(), 15.0);
  EXPECT_EQ(kept.GetInc(), 0.01);
  EXPECT_EQ(kept.GetMaxInc(), 0.1);
  EXPECT_EQ(kept.GetKey().ToUtf8(), "value");

  std::atomic<double> between{5.256};
  ZSignalGeneratorShapeValue snapped(ZValueRef<double>::Bind(between));
  EXPECT_DOUBLE_EQ(between.load(), 5.26);
  EXPECT_TRUE(snapped.IsChanged());
}

TEST(ZSignalGeneratorShapeValue, RegisteredTypeReadsTheStep) {
  ZGuiTypeRegistry registry;
  RegisterSignalGeneratorShapeValueType(registry);
  RegisterSignalGeneratorShapeValueType(registry);
  EXPECT_EQ(registry.ValueCount(), 1);

  const auto node = ParseDescription(R"(<value type="SignalGeneratorShape" value="5.3" step="0.5"/>)");
  const auto created = registry.CreateValue(*node);
  auto* value = dynamic_cast<ZSignalGeneratorShapeValue*>(created.get());
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->GetStepSize(), 0.5);
  EXPECT_EQ(value->GetInc(), 0.01);
  value->Clamp();
  EXPECT_EQ(value->Get(), 5.5);
  EXPECT_EQ(value->GetText().ToUtf8(), "50% Sine, 50% Harmonics");

  // A step that is not positive leaves the default step.
  const auto zero = ParseDescription(R"(<value type="signalgeneratorshape" step="0"/>)");
  const auto plain = registry.CreateValue(*zero);
  EXPECT_EQ(dynamic_cast<ZSignalGeneratorShapeValue&>(*plain).GetStepSize(), 0.01);
}

TEST(ZSignalGeneratorValueType, AShapeOverAnAudibleRangeAddsNoToolToItsTextEntry) {
  ZGuiTypeRegistry registry;
  RegisterSignalGeneratorShapeValueType(registry);
  const auto element =
      ParseDescription(R"(<value type="signalgeneratorshape" min="10" max="30000"/>)");
  const auto created = registry.CreateValue(*element);
  ASSERT_NE(created, nullptr);
  ZEntryPanelRecorder log;
  created->PrepareTextEditor(log);
  EXPECT_TRUE(log.panels.empty());
}

}  // namespace

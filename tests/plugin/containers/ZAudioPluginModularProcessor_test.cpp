#include "plugin/containers/ZAudioPluginModularProcessor.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/core/ZTempHome.h"
#include "tests/plugin/containers/ZModularFixture.h"

namespace {

using namespace containertest;


constexpr uint64_t Lines(std::initializer_list<int> lines) {
  uint64_t mask = 0;
  for (int line : lines) mask |= uint64_t{1} << line;
  return mask;
}

using ZModularProcessorTest = ModularFixture;

TEST_F(ZModularProcessorTest, ARecordStartsFromItsType) {
  const ZModuleTypeEntry& split = container.AddModuleType(GainType(-1, -2));
  ZAudioPluginModular::Processor& record = Create(0, 0, &split);
  EXPECT_EQ(record.TypeEntry, &split);
  EXPECT_EQ(record.InputCount, -1);
  EXPECT_EQ(record.OutputCount, 2);
  EXPECT_EQ(record.TypeOutputCount, -2);
  EXPECT_EQ(record.LoadedName, ZString("Gain"));
  EXPECT_EQ(record.Name, ZString("Gain"));
  EXPECT_TRUE(record.Enabled.IsOn());
  ASSERT_EQ(record.InputIndex.Count(), container.LineCount);
  for (int32_t k = 0; k < container.LineCount; ++k) {
    EXPECT_EQ(record.InputIndex[k], -1);
    EXPECT_EQ(record.InputSteal[k], 0);
    EXPECT_EQ(record.OutputIndex[k], -1);
  }
  EXPECT_EQ(record.GetModule().Parent, &container);

  const ZModuleTypeEntry& generator = container.AddModuleType(GainType(0, 1));
  EXPECT_EQ(Create(1, 0, &generator).GetModule().GetInputBusCount(), 0);
}

TEST_F(ZModularProcessorTest, FixedInputsReadTheirLinesOrTheOwnLine) {
  const ZModuleTypeEntry& twoInputs = container.AddModuleType(GainType(2, 1));
  ZAudioPluginModular::Processor& record = Create(1, 0, &twoInputs);
  const struct {
    int32_t first, second;
    bool stealSecond;
    uint64_t maskIn, maskSteal;
  } cases[] = {
      // -1 on the second input of a two-input type: what the first reads.
      {3, -1, false, Lines({3}), 0},
      {3, -2, false, Lines({3, 1}), 0},
      {-1, -1, false, Lines({1}), 0},
      {4, 0, true, Lines({4, 0}), Lines({0})},
  };
  for (const auto& c : cases) {
    record.InputIndex[0] = c.first;
    record.InputIndex[1] = c.second;
    record.InputSteal[1] = c.stealSecond ? 1 : 0;
    record.ApplyLineRouting(1);
    EXPECT_EQ(record.MaskIn, c.maskIn) << c.first << " " << c.second;
    EXPECT_EQ(record.MaskInSteal, c.maskSteal) << c.first << " " << c.second;
  }
}

TEST_F(ZModularProcessorTest, AVariableInputCountComesFromTheInputMask) {
  const ZModuleTypeEntry& mixer = container.AddModuleType(GainType(-1, 1));
  ZAudioPluginModular::Processor& record = Create(0, 0, &mixer);
  record.MaskIn = Lines({0, 2, 5});
  record.MaskInSteal = Lines({2});
  record.ApplyLineRouting(0);
  ASSERT_EQ(record.InputCount, 3);
  EXPECT_EQ((std::vector<int32_t>{record.InputIndex[0], record.InputIndex[1], record.InputIndex[2]}),
            (std::vector<int32_t>{0, 2, 5}));
  EXPECT_EQ((std::vector<int>{record.InputSteal[0], record.InputSteal[1], record.InputSteal[2]}),
            (std::vector<int>{0, 1, 0}));
  EXPECT_EQ(record.MaskIn, Lines({0, 2, 5})) << "kept";
  EXPECT_EQ(record.GetModule().GetInputBusCount(), 3);
}

TEST_F(ZModularProcessorTest, OutputsTakeConsecutiveLinesWrappingAtTheLastLine) {
  const ZModuleTypeEntry& split = container.AddModuleType(GainType(1, -2));
  ZAudioPluginModular::Processor& record = Create(5, 0, &split);
  record.ApplyLineRouting(5);
  EXPECT_EQ(record.OutputIndex[0], 5);
  EXPECT_EQ(record.OutputIndex[1], 0);
  EXPECT_EQ(record.MaskOut, Lines({0, 5}));
  EXPECT_EQ(record.MaskIn, Lines({5}));
  EXPECT_EQ(record.GetModule().GetOutputBusCount(), 2);
  record.ApplyLineRouting(2);
  EXPECT_EQ(record.MaskOut, Lines({2, 3})) << "recomputed for the new line";
}

}  // namespace

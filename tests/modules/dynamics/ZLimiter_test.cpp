#include "modules/dynamics/ZLimiter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

ZPluginCreationContext LimiterContext(const char* name) {
  return ZPluginCreationContext{nullptr, ZString::FromCString(name), ZString()};
}

TEST(LimiterConstruction, NamesFactoriesAndStartValues) {
  const auto module = ZLimiter::CreateLimiter(LimiterContext("Limiter"));
  const auto ex = ZLimiter::CreateLimiterEx(LimiterContext("LimiterEx"));
  EXPECT_TRUE(module->IsModulationDisabled());
  EXPECT_FALSE(ex->IsModulationDisabled());
  EXPECT_EQ(module->GetDisplayName().ToUtf8(), "ZLimiter");
  EXPECT_EQ(module->GetHostName().ToUtf8(), "ZLimiterX");
  EXPECT_EQ(module->GetNameField(0).ToUtf8(), "ZLimiterX");
  EXPECT_EQ(module->GetNameField(1).ToUtf8(), "ZDynamicsLimiter");
  EXPECT_EQ(module->GetNameField(2).ToUtf8(), "ZDynamicsLimiter");
  EXPECT_EQ(module->GetCategory().ToUtf8(), "Dynamics");
  EXPECT_EQ(module->GetPluginFlags() & 0x60, 0x60);
  EXPECT_EQ(module->FullMultiParameterCount, 64);
  EXPECT_DOUBLE_EQ(module->GetOutputCeiling(), 1.0);

  auto& limiter = static_cast<ZLimiter&>(*module);
  for (ZDecibelParameter* gain :
       {&limiter.Threshold, &limiter.OutputGain, &limiter.InputGain, &limiter.Ceiling}) {
    EXPECT_EQ(gain->GetValue().Get(), 0.0);
    EXPECT_EQ(gain->GetValue().GetFormat().ToUtf8(), "{+0.2} dB");
  }
  EXPECT_DOUBLE_EQ(limiter.LimitThreshold.GetValue().Get(), 1.0);
  EXPECT_EQ(limiter.Mode.GetValue().GetCount(), 0);
}

TEST(LimiterConstruction, ParentTestComparesTheClassName) {
  const auto parent = ZLimiter::CreateLimiterEx(LimiterContext("LimiterEx"));
  const auto child = ZLimiter::CreateLimiter(LimiterContext("Limiter"));
  child->Parent = parent.get();
  EXPECT_TRUE(child->IsParentClass(ZString("ZLimiterX")));
  EXPECT_FALSE(child->IsParentClass(ZString("ZLimiter")));
}

}  // namespace

#include <gtest/gtest.h>

#include "plugin/parameters/ZNumberParameters.h"
#include "plugin/parameters/ZParameterSetup.h"

namespace {

TEST(ZParameterAddNamePrefix, TheNameGetsThePrefixAndAnEmptyShortNameKeepsTheOldName) {
  ZDecibelParameter gain(ZValueRef<double>::Own(0.0), -24.0, 24.0);
  ZParameter::SetupSimple(gain, nullptr, ZString("Gain"), ZString("gain"), ZString());
  ZParameter::AddNamePrefix(gain, ZString("Filter"));
  EXPECT_EQ(gain.GetDisplayName().ToUtf8(), "Filter - Gain");
  EXPECT_EQ(gain.GetSecondName().ToUtf8(), "Gain");

  ZDecibelParameter level(ZValueRef<double>::Own(0.0), -24.0, 24.0);
  ZParameter::SetupSimple(level, nullptr, ZString("Level"), ZString("level"), ZString());
  level.SetSecondName(ZString("Lvl"));
  ZParameter::AddNamePrefix(level, ZString("Band - "));
  EXPECT_EQ(level.GetDisplayName().ToUtf8(), "Band - Level");
  EXPECT_EQ(level.GetSecondName().ToUtf8(), "Lvl");
  ZParameter::AddNamePrefix(level, ZString());
  EXPECT_EQ(level.GetDisplayName().ToUtf8(), "Band - Level");
}

}  // namespace

#include "plugin/parameters/ZTargetValueParameter.h"

#include <gtest/gtest.h>

#include "../ZTestHostList.h"
#include "plugin/parameters/ZParameterClasses.h"
#include "values/ZChoiceValue.h"

namespace {

const char* const kWaves[] = {"Sine", "Triangle", "Saw"};

class ZTargetValueTest : public ::testing::Test {
 protected:
  ZTargetValueTest() {
    host.Add("Wave", wave);
    parameter.SetTarget(&host, &index);
  }

  ZSwitchParameter wave{ZValueRef<int32_t>::Own(0), 3, kWaves};
  ZTestHostList host;
  int32_t index = 0;
  ZTargetValueParameter parameter{0.0};
};

TEST_F(ZTargetValueTest, ShowsAndReadsTextsInTheTargetsUnits) {
  parameter.GetValue().Set(0.5);
  EXPECT_EQ(parameter.GetValueText(), wave.NormalizedToText(0.5));
  EXPECT_EQ(parameter.GetValueText(), ZString("Triangle"));
  EXPECT_EQ(parameter.NormalizedToText(1.0), ZString("Saw"));
  EXPECT_DOUBLE_EQ(parameter.TextToNormalized(ZString("Saw")), 1.0);
  EXPECT_TRUE(parameter.GetValue().SetDisplayText(ZString("Saw")));
  EXPECT_DOUBLE_EQ(parameter.GetValue().Get(), 1.0);
  EXPECT_FALSE(parameter.GetValue().SetDisplayText(ZString("Saw")));
}

TEST_F(ZTargetValueTest, IndexOutsideTheListFallsBackToPlainTexts) {
  ZTargetValueParameter plain(0.0);
  plain.GetValue().Set(0.5);
  for (int32_t outside : {-1, 1, 7}) {
    index = outside;
    parameter.GetValue().Set(0.5);
    EXPECT_EQ(parameter.GetTargetParameter(), nullptr);
    EXPECT_EQ(parameter.GetValueText(), plain.GetValueText());
    EXPECT_EQ(parameter.NormalizedToText(0.25), plain.NormalizedToText(0.25));
    EXPECT_DOUBLE_EQ(parameter.TextToNormalized(ZString("25")),
                     plain.TextToNormalized(ZString("25")));
  }
}

TEST_F(ZTargetValueTest, ItselfAsTargetIsNoTarget) {
  ZTargetValueParameter plain(0.0);
  index = host.Add("Self", parameter);
  parameter.GetValue().Set(0.3);
  plain.GetValue().Set(0.3);
  EXPECT_EQ(parameter.GetValueText(), plain.GetValueText());
}

}  // namespace

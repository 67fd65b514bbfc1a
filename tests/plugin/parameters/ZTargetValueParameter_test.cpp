#include "plugin/parameters/ZTargetValueParameter.h"

#include <gtest/gtest.h>

#include "../ZTestHostList.h"
#include "plugin/parameters/ZParameterClasses.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "values/ZChoiceValue.h"
#include "values/ZValueEntryDialog.h"
#include "tests/values/ZEntryPanelRecorder.h"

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

TEST_F(ZTargetValueTest, TheTargetsUnitDecidesTheEntryPanel) {
  using Panel = ZValueEntryDialog::Panel;
  ZFrequencyParameter frequency{ZValueRef<double>::Own(440.0), 20.0, 20000.0};
  ZTimeParameter time{ZValueRef<double>::Own(0.25), 0.0, 1.0};
  const int32_t frequencyIndex = host.Add("Frequency", frequency);
  const int32_t timeIndex = host.Add("Time", time);
  const struct {
    int32_t target;
    double position;
    std::vector<Panel> panels;
  } cases[] = {{frequencyIndex, 0.5, {Panel::NoteToFrequency}},
               {timeIndex, 0.5, {Panel::TempoSync}},
               {0, 0.5, {}},    // "Triangle" carries no unit
               {-1, 0.5, {}}};  // no target: a plain percentage
  for (const auto& c : cases) {
    index = c.target;
    parameter.GetValue().Set(c.position);
    ZEntryPanelRecorder dialog;
    parameter.GetValue().PrepareTextEditor(dialog);
    EXPECT_EQ(dialog.panels, c.panels) << c.target << " " << parameter.GetValueText().ToUtf8();
  }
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

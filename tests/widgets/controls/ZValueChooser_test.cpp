#include <gtest/gtest.h>

#include "tests/widgets/controls/ZValueControlFixture.h"
#include "values/ZCaptionChoiceValue.h"

namespace {

class ZValueChooserTest : public ZValueControlFixture {
 protected:
  ZValueControl& Chooser(ZNormalizedValue* value) {
    return Make<ZValueControl>({10, 10}, {100, 20}, value, true, nullptr, false);
  }
  static std::vector<std::string> Names(int32_t count, const char* prefix = "Item") {
    std::vector<std::string> out;
    for (int32_t i = 0; i < count; ++i) out.push_back(prefix + std::to_string(i));
    return out;
  }
  // Ten plain names, then a run of effect names sharing one first word.
  static std::vector<std::string> Grouped(size_t count) {
    std::vector<std::string> out = {"Sine", "Square", "Saw", "Noise", "Pulse", "Ramp", "Step",
                                    "Random", "Drift", "Hold"};
    for (size_t i = 0; out.size() < count; ++i) out.push_back("Delay " + std::string(1, char('A' + i)) + "x");
    out.resize(count);
    return out;
  }
};

TEST_F(ZValueChooserTest, AGridOfButtonsWhenTheValueAsksForColumns) {
  auto* value = new ZListValue(Names(8));
  value->columns = 4;
  ZValueControl& c = Chooser(value);
  popups.windowAnswer = 103;
  c.ShowValueChooser();
  EXPECT_EQ(popups.windowName, "ValueMenu");
  EXPECT_EQ(popups.layoutCount, 2u);
  ASSERT_EQ(popups.buttons.size(), 8u);
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(popups.buttons[i].name, std::to_string(i));
    EXPECT_EQ(popups.buttons[i].modalValue, 100 + static_cast<int32_t>(i));
  }
  EXPECT_EQ(value->Get(), 3);
  EXPECT_EQ(Changes(), 1u);
  popups.windowAnswer = 2;  // nothing chosen
  c.ShowValueChooser();
  EXPECT_EQ(value->Get(), 3);
  EXPECT_EQ(Changes(), 0u);
}

TEST_F(ZValueChooserTest, LongRunsOfOneFirstWordGoToTheGroupedWindow) {
  ZValueControl& c = Chooser(new ZListValue(Grouped(25), 12));
  popups.windowAnswer = 112;
  c.ShowValueChooser();
  ASSERT_EQ(popups.buttons.size(), 25u);
  EXPECT_TRUE(popups.shownMenus.empty());
  // The run's column shows the rests under the word's heading; the current item is marked.
  EXPECT_EQ(popups.buttons[10].text, "Ax");
  EXPECT_EQ(popups.buttons[12].font, ZValueControl::kCurrentItemFont);
  EXPECT_EQ(popups.buttons[12].color, ZValueControl::kCurrentItemColor);
  EXPECT_NE(std::find(popups.statics.begin(), popups.statics.end(), "Delay"), popups.statics.end());

  ZValueControl& shorter = Chooser(new ZListValue(Grouped(19)));
  shorter.ShowValueChooser();
  EXPECT_EQ(popups.shownMenus.size(), 1u);
  ZValueControl& plain = Chooser(new ZListValue(Grouped(25)));
  plain.options &= static_cast<uint8_t>(~ZValueControl::kGroupedChooser);
  plain.ShowValueChooser();
  EXPECT_EQ(popups.shownMenus.size(), 2u);
}

TEST_F(ZValueChooserTest, MenusSplitIntoColumnsAndSkipEmptyCaptions) {
  for (const auto& [count, columns] : {std::pair{40, 1}, std::pair{64, 2}, std::pair{5, 1}}) {
    ZValueControl& c = Chooser(new ZListValue(Names(count)));
    c.ShowValueChooser();
    EXPECT_EQ(popups.menuColumns, columns) << count;
    delete &c;
  }
  ZValueControl& c = Chooser(new ZListValue({"One", "", "Three"}, 2));
  popups.shownFonts.clear();
  popups.shownCommands.clear();
  c.ShowValueChooser();
  EXPECT_EQ(popups.shownMenus.back(), (std::vector<std::string>{"One", "Three"}));
  EXPECT_EQ(popups.shownCommands, (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(popups.shownFonts.back(), ZValueControl::kCurrentItemFont);
  popups.choose(0);
  EXPECT_EQ(static_cast<ZIntValue*>(c.GetValue())->Get(), 0);
  c.options &= static_cast<uint8_t>(~ZValueControl::kChooserEnabled);
  c.ShowValueChooser();
  EXPECT_EQ(popups.shownMenus.size(), 4u);
}

TEST_F(ZValueChooserTest, HeadedListsTakeOneColumnPerHeading) {
  ZValueControl& c = Chooser(new ZListValue({"Filters # Low pass", "Filters # High pass", "Delays # Echo"}));
  popups.windowAnswer = 102;
  c.ShowValueChooser();
  ASSERT_EQ(popups.buttons.size(), 3u);
  EXPECT_EQ(popups.buttons[0].text, "Low pass");
  EXPECT_EQ(popups.buttons[2].text, "Echo");
  EXPECT_EQ(popups.statics, (std::vector<std::string>{"Filters", "Delays"}));
  EXPECT_EQ(static_cast<ZIntValue*>(c.GetValue())->Get(), 2);
}

}  // namespace

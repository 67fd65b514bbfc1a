#include "widgets/skin/ZSkinSetArea.h"

#include <gtest/gtest.h>

#include "plugin/parameters/ZNumberParameters.h"
#include "tests/widgets/skin/ZSkinFixture.h"

namespace {

class ZEditCounter : public ZEventLinks {
 public:
  void OnEdit(ZParameterEvent*) { ++edits; }
  int32_t edits = 0;
};

class ZSkinSetAreaTest : public ZSkinFixture {
 protected:
  ZSkinSetArea& Area(const Keys& keys) { return Loaded(Make<ZSkinSetArea>({10, 10}, {1, 1}, &parameter), keys); }
  void SetUp() override {
    ZSkinFixture::SetUp();
    parameter.OnEdit().AddListener(&counter, &ZEditCounter::OnEdit);
  }
  ZNumberParameter parameter{ZValueRef<double>::Own(0.0), 0.0, 10.0};
  ZEditCounter counter;
};

TEST_F(ZSkinSetAreaTest, APressSetsTheRatioOrTheValueTextsPosition) {
  ZSkinSetArea& ratio = Area({{"value", "3"}, {"ratio", "0.5"}, {"size", "20,10"}});
  EXPECT_EQ(ratio.size, (ZPoint{20, 10}));
  Send(ratio, ZInputEvent::kLeftDown, {15, 15}, kCtrl);
  EXPECT_DOUBLE_EQ(parameter.GetNormalized(), 0.5);
  EXPECT_EQ(counter.edits, 1);

  ZSkinSetArea& text = Area({{"value", "3"}, {"size", "20,10"}});
  Send(text, ZInputEvent::kLeftDown, {15, 15});
  EXPECT_DOUBLE_EQ(parameter.GetNormalized(), 0.3);
  EXPECT_DOUBLE_EQ(parameter.GetValue().Get(), 3.0);
  EXPECT_EQ(counter.edits, 2);
  // Already there: nothing moves, the notifications still fire.
  Send(text, ZInputEvent::kLeftDown, {15, 15});
  EXPECT_DOUBLE_EQ(parameter.GetNormalized(), 0.3);
  EXPECT_EQ(counter.edits, 3);
  EXPECT_EQ(text.GetCursorAt({1, 1}, nullptr), 4);
}

TEST_F(ZSkinSetAreaTest, OtherButtonsReleasesAndTheWheelSetNothing) {
  ZSkinSetArea& area = Area({{"value", "7"}, {"size", "20,10"}});
  Send(area, ZInputEvent::kRightDown, {15, 15});
  Send(area, ZInputEvent::kRightUp, {15, 15});
  Send(area, ZInputEvent::kLeftUp, {15, 15});
  Send(area, ZInputEvent::kMouseWheel, {15, 15}, 0, 0, 120);
  EXPECT_DOUBLE_EQ(parameter.GetNormalized(), 0.0);
  EXPECT_EQ(counter.edits, 0);
}

TEST_F(ZSkinSetAreaTest, AValueTheParameterCannotReadIsRefusedAtLoad) {
  ZSkinSetArea& area = Area({{"value", "4"}, {"size", "20,10"}});
  struct Case {
    Keys keys;
    const char* error;
  };
  const Case cases[] = {
      {{{"value", "loud"}, {"size", "5,5"}}, "The value loud is not a value of the parameter."},
      {{{"size", "5,5"}}, "Could not find required attribute (value)."},
      {{{"value", "2"}}, "Could not find required attribute (size)."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LoadError(area, Element(c.keys)), c.error);
    EXPECT_EQ(area.GetValueText().ToUtf8(), "4");
    EXPECT_EQ(area.size, (ZPoint{20, 10}));
  }
  // With a ratio the text is never read.
  ZSkinSetArea& ratio = Area({{"value", "loud"}, {"ratio", "1"}, {"size", "5,5"}});
  Send(ratio, ZInputEvent::kLeftDown, {11, 11});
  EXPECT_DOUBLE_EQ(parameter.GetNormalized(), 1.0);
}

}  // namespace

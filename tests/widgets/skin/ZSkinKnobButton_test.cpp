#include "widgets/skin/ZSkinKnobButton.h"

#include <gtest/gtest.h>

#include "tests/widgets/skin/ZSkinFixture.h"

namespace {

class ZSkinKnobButtonTest : public ZSkinFixture {};

TEST_F(ZSkinKnobButtonTest, HalfTheStripShowsPressedOnlyWhilePressed) {
  Strip("two", 30, 60, 30);
  auto* button = new ZSkinKnobButton(root.get(), ZString("presets"), nullptr, false);
  button->squareFrames = false;
  ZXMLItem& node = Element();
  Set(node, "image", "two");
  ASSERT_EQ(LoadError(*button, node), "");
  Place(*button, {20, 20}, button->size);
  EXPECT_EQ(button->size, (ZPoint{30, 30}));
  EXPECT_EQ(At(Painted(*button), 15, 15), FrameColor(0));

  button->clicked.AddListener(&log, &ZEventLog::OnClick);
  Send(*button, ZInputEvent::kLeftDown, {25, 27});
  EXPECT_EQ(At(Painted(*button), 15, 15), FrameColor(1));
  EXPECT_TRUE(log.Take().empty());
  Send(*button, ZInputEvent::kLeftUp, {25, 27});
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"click"}));
  EXPECT_EQ(At(Painted(*button), 15, 15), FrameColor(0));

  // "height" overrides the half strip.
  Set(node, "height", "20");
  ASSERT_EQ(LoadError(*button, node), "");
  EXPECT_EQ(button->size.y, 20);
  EXPECT_EQ(button->GetLook().frameHeight, 20);
  delete button;
}

TEST_F(ZSkinKnobButtonTest, ADragChangesNoValue) {
  Strip("two", 30, 60, 30);
  auto* value = new ZProbeValue(500.0);
  auto& button = Make<ZSkinKnobButton>({20, 20}, {30, 30}, value, true);
  ZXMLItem& node = Element();
  Set(node, "image", "two");
  ASSERT_EQ(LoadError(button, node), "");
  Send(button, ZInputEvent::kLeftDown, {25, 25});
  fake.SetCursorScreenPos(25, 5);
  Send(button, ZInputEvent::kMouseMove, {25, 5}, ZInputEvent::kLeftButton);
  Send(button, ZInputEvent::kMouseWheel, {25, 25}, 0, 0, 120);
  Send(button, ZInputEvent::kLeftUp, {25, 5});
  EXPECT_TRUE(value->steps.empty());
  EXPECT_DOUBLE_EQ(value->GetNormalized(), 0.5);
  EXPECT_FALSE(button.IsDragging());
}

}  // namespace

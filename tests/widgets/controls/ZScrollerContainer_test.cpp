#include "widgets/controls/ZScrollerContainer.h"

#include <gtest/gtest.h>

#include "gui/ZCaptionControl.h"
#include "gui/ZInputEvent.h"
#include "platform/WindowServices.h"
#include "tests/gui/ZControlsFixture.h"
#include "widgets/controls/ZScrollBar.h"

namespace {

TEST(ZScrollerFit, TheTextTakesTheWorkAreasShapeAtMostHalfItWide) {
  struct Case {
    const char* name;
    ZPoint natural;
    int32_t wrappedAtHalf;  // the height at width 960
    ZPoint expected;
  } cases[] = {
      {"short caption", {200, 16}, 16, {75, 48}},
      {"too tall at half width", {40000, 16}, 700, {960, 540}},
      // Wrapped at half width it goes on from 960 x 32: trunc(sqrt(960 * 32 * 960 / 540)).
      {"wide but fits at half width", {1920, 16}, 32, {233, 144}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A text of area natural.x * natural.y, wrapped into lines of 16.
    const auto heightAt = [&](int32_t width) {
      if (width == 960) return c.wrappedAtHalf;
      const int64_t area = int64_t{c.natural.x} * c.natural.y;
      return static_cast<int32_t>((area + width * 16 - 1) / (width * 16) * 16);
    };
    EXPECT_EQ(ZScrollerContainer::FitTextSize(c.natural.x, c.natural.y, 960, 540, heightAt),
              c.expected);
  }
}

class ZScrollerContainerTest : public ZControlsFixture {
 protected:
  // A vertical container 200 x 100 whose content needs the given height.
  ZScrollerContainer& Vertical(int32_t contentHeight) {
    auto* s = new ZScrollerContainer(root.get(), ZString("scroller"), ZScrollerContainer::kVertical,
                                     ZControl::kPanel);  // the root's child
    s->content->minClientSize = {50, contentHeight};
    Place(*s, {0, 0}, {200, 100});
    s->SetFlag(ZControlFlag::Visible, true);
    s->ApplyStyle();
    return *s;
  }
  static int32_t Wheel(ZScrollerContainer& s, uint8_t modifiers) {
    const int32_t before = s.verticalBar->GetPosition();
    ZInputEvent event;
    event.type = ZInputEvent::kMouseWheel;
    event.wheelDelta = -120;
    event.modifiers = modifiers;
    s.OnEvent(event);
    return s.verticalBar->GetPosition() - before;
  }
};

TEST_F(ZScrollerContainerTest, AFittingContentKeepsTheBarAtFullView) {
  ZScrollerContainer& s = Vertical(40);
  const ZScrollBar& bar = *s.verticalBar;
  EXPECT_EQ(bar.GetMaximum(), 100);
  EXPECT_EQ(bar.GetPage(), 100);
  EXPECT_EQ(bar.GetPosition(), 0);
  EXPECT_FALSE(s.horizontalBar->HasFlag(ZControlFlag::Visible));
  EXPECT_EQ(s.content->size.y, s.clientRect.y2 - s.clientRect.y1 + 1);
}

TEST_F(ZScrollerContainerTest, ATallerContentScrollsByTheBarsPosition) {
  ZScrollerContainer& s = Vertical(300);
  const int32_t middle = s.clientRect.y2 - s.clientRect.y1 + 1;
  EXPECT_EQ(s.verticalBar->GetMaximum(), s.content->minimalSize.y);
  EXPECT_EQ(s.verticalBar->GetPage(), middle);
  EXPECT_EQ(s.content->size.y, s.content->minimalSize.y);
  s.verticalBar->SetPosition(37, false);
  s.ApplyStyle();
  EXPECT_EQ(s.content->offset.y, -37);
  // A plain container scrolls by the wheel only with a modifier held.
  EXPECT_EQ(Wheel(s, 0), 0);
  EXPECT_GT(Wheel(s, platform::kModCtrl), 0);
  s.options |= ZScrollerContainer::kWheelWithoutModifier;
  EXPECT_GT(Wheel(s, 0), 0);
}

TEST_F(ZScrollerContainerTest, TheTextFormWrapsItsCaptionAndViewersTitleIt) {
  const ZCaptionRef caption = ZCaptionRef::FromText("A long help text", 24);
  ZScrollerContainer text(root.get(), ZString("text"), caption, false);
  EXPECT_EQ(text.scrollMode, ZScrollerContainer::kVertical);
  EXPECT_EQ(text.controlType, ZControl::kPanel);
  EXPECT_NE(text.options & ZScrollerContainer::kWheelWithoutModifier, 0);
  ASSERT_NE(text.text, nullptr);
  EXPECT_EQ(text.text->GetCaptionRef().Get().TextFlags, 8);
  EXPECT_EQ(caption.Get().TextFlags, 24);
  EXPECT_EQ(text.text->minClientSize.x, 200);
}

}  // namespace

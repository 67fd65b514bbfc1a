#include "widgets/controls/ZScrollBar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/gui/ZControlsFixture.h"
#include "tests/gui/ZDescriptionTestKit.h"

namespace {

// A style whose scroll-bar elements have arrows of a set length; it notes what it was handed.
class ZScriptedScrollStyle : public ZStyle {
 public:
  void HandleScrollBarMouse(const ZControl& control, ZScrollBarTarget& bar,
                            const ZInputEvent& event) override {
    handled.push_back(&control);
    bar.HandleStyleMouse(arrow, event);
  }
  int32_t GetScrollBarCursor(const ZControl&, const ZScrollBarTarget& bar, ZPoint point) override {
    return bar.GetStyleCursor(arrow, point);
  }
  int32_t arrow = 20;
  std::vector<const ZControl*> handled;
};

class ZScrollBarTest : public ZControlsFixture {
 protected:
  void SetUp() override {
    ZControlsFixture::SetUp();
    root->ownStyle = &scripted;
    Open();
    bar = new ZScrollBar(root.get(), ZString("Bar"));
    Place(*bar, {50, 0}, {16, 200});
    bar->changeEvents[0].AddListener(&log, &ZEventLog::OnChange);
  }
  int32_t Send(int32_t type, int32_t y, int32_t delta = 0, uint32_t key = 0) {
    ZInputEvent e = Event(type, {55, y}, 0, key);
    e.wheelDelta = delta;
    return bar->DeliverEvent(e, false);
  }
  size_t Changes() { return log.Take().size(); }

  ZScriptedScrollStyle scripted;
  ZScrollBar* bar = nullptr;  // owned by the root
  ZEventLog log{fake};
};

TEST_F(ZScrollBarTest, SetRangeKeepsPageAndPositionInLineAndEnablesOnlyWhenItCanScroll) {
  struct Case {
    int32_t minimum, maximum, position, page;
    int32_t wantPage, wantPosition;
    bool enabled;
  };
  for (const Case& c : {Case{0, 99, 95, 10, 10, 90, true}, Case{0, 9, 3, 10, 10, 0, false},
                        Case{5, 5, 9, 0, 1, 5, false}, Case{0, 99, -5, 500, 100, 0, false},
                        Case{10, 5, 7, 3, 1, 10, false}}) {
    SCOPED_TRACE(testing::Message() << c.minimum << ".." << c.maximum << " " << c.position);
    bar->SetRange(c.minimum, c.maximum, c.position, c.page, false);
    EXPECT_EQ(bar->GetPage(), c.wantPage);
    EXPECT_EQ(bar->GetPosition(), c.wantPosition);
    EXPECT_EQ(bar->HasFlag(ZControlFlag::Enabled), c.enabled);
  }
  EXPECT_EQ(Changes(), 0u);
  bar->SetRange(0, 999, 0, 40, true);
  EXPECT_EQ(bar->Step(), 2);
  EXPECT_EQ(Changes(), 1u);
  bar->SetRange(0, 999, 0, 31, false);
  EXPECT_EQ(bar->Step(), 1);
  // Reset leaves 0 .. 100 with page 100, disabled though it could scroll.
  bar->Reset(false);
  EXPECT_EQ(bar->GetPage(), 100);
  EXPECT_FALSE(bar->HasFlag(ZControlFlag::Enabled));
}

TEST_F(ZScrollBarTest, ScrollIntoViewAlignsTheEndBelowAndTheStartAbove) {
  for (const auto& [from, want] : {std::pair{10, 40}, std::pair{70, 50}, std::pair{45, 45}}) {
    bar->SetRange(0, 199, from, 20, false);
    bar->ScrollIntoView(50, 60, true);
    EXPECT_EQ(bar->GetPosition(), want) << from;
    EXPECT_EQ(Changes(), from == want ? 0u : 1u);
  }
  // A range longer than the page is start-aligned.
  bar->ScrollIntoView(100, 150, false);
  EXPECT_EQ(bar->GetPosition(), 100);
}

TEST_F(ZScrollBarTest, WheelAndKeysStepByASixteenthOfThePage) {
  bar->SetRange(0, 999, 100, 40, false);  // step 2
  struct Move {
    int32_t type;
    int32_t delta;
    uint32_t key;
    int32_t want;
  };
  for (const Move& m : {Move{ZInputEvent::kMouseWheel, 60, 0, 98},   // a part notch: one step
                        Move{ZInputEvent::kMouseWheel, 240, 0, 94},  // toward the start
                        Move{ZInputEvent::kMouseWheel, -120, 0, 96},
                        Move{ZInputEvent::kKeyDown, 0, 38, 94},    // up
                        Move{ZInputEvent::kKeyDown, 0, 39, 92},    // right, also toward the start
                        Move{ZInputEvent::kKeyDown, 0, 40, 94},    // down
                        Move{ZInputEvent::kKeyDown, 0, 37, 96},    // left
                        Move{ZInputEvent::kKeyDown, 0, 34, 136},   // page down
                        Move{ZInputEvent::kKeyDown, 0, 33, 96},    // page up
                        Move{ZInputEvent::kKeyDown, 0, 35, 960},   // end
                        Move{ZInputEvent::kKeyDown, 0, 36, 0}}) {  // home
    EXPECT_EQ(Send(m.type, 100, m.delta, m.key), 1);
    EXPECT_EQ(bar->GetPosition(), m.want) << m.type << " " << m.delta << " " << m.key;
  }
  EXPECT_EQ(Changes(), 11u);
  EXPECT_EQ(Send(ZInputEvent::kKeyUp, 100, 0, 36), 1);
  EXPECT_EQ(Send(ZInputEvent::kKeyDown, 100, 0, 65), 0);
  // A horizontal bar moves toward its end on positive deltas.
  ZScrollBar across(root.get(), ZString("H"), 1, 0, 999, 100, 40);
  ZInputEvent wheel = Event(ZInputEvent::kMouseWheel);
  wheel.wheelDelta = 240;
  across.OnEvent(wheel);
  EXPECT_EQ(across.GetPosition(), 104);
}

TEST_F(ZScrollBarTest, TheThumbDragsOneUnitPerPixelAndArrowsAndPagesActOncePerPress) {
  bar->SetRange(0, 159, 0, 16, false);  // 200 px, arrows 20: 160 track pixels, one per unit
  bar->UpdateThumb(scripted.arrow, 0);
  EXPECT_EQ(bar->ThumbStart(), 20);
  EXPECT_EQ(bar->ThumbEnd(), 36);
  EXPECT_EQ(bar->GetCursorAt({5, 30}, nullptr), 9);
  EXPECT_EQ(bar->GetCursorAt({5, 10}, nullptr), 4);
  EXPECT_EQ(bar->GetCursorAt({5, 100}, nullptr), 0);
  Send(ZInputEvent::kLeftDown, 25);
  EXPECT_TRUE(bar->IsDragging());
  EXPECT_EQ(bar->GetCursorAt({5, 100}, nullptr), 9);
  for (const auto& [y, want] : {std::pair{32, 7}, std::pair{100, 75}, std::pair{300, 144}}) {
    Send(ZInputEvent::kMouseMove, y);
    EXPECT_EQ(bar->GetPosition(), want) << y;
  }
  Send(ZInputEvent::kLeftUp, 300);
  EXPECT_FALSE(bar->IsDragging());
  EXPECT_EQ(scripted.handled.size(), 5u);
  EXPECT_EQ(scripted.handled[0], bar);
  // Moving without the button does nothing; the second arrow steps once, however long held.
  Send(ZInputEvent::kMouseMove, 60);
  EXPECT_EQ(bar->GetPosition(), 144);
  bar->SetPosition(50, false);
  bar->UpdateThumb(scripted.arrow, 0);
  Changes();
  Send(ZInputEvent::kLeftDown, 190);
  for (int i = 0; i < 2000; ++i) {
    fake.Advance(1);
    system.Timers().RunDue(fake.NowMs());
  }
  Send(ZInputEvent::kLeftUp, 190);
  EXPECT_EQ(bar->GetPosition(), 51);
  // A track press pages toward the pointer.
  Send(ZInputEvent::kLeftDown, 30);
  Send(ZInputEvent::kLeftUp, 30);
  EXPECT_EQ(bar->GetPosition(), 35);
  EXPECT_EQ(Changes(), 2u);
}

TEST_F(ZScrollBarTest, AShortThumbIsWidenedToTheMinimumAndShiftedInwardAtTheEnds) {
  Place(*bar, {50, 0}, {16, 101});  // no arrows: a track of 100 pixels
  for (const auto& [position, start, end] :
       {std::tuple{500, 46, 55}, std::tuple{0, 0, 9}, std::tuple{999, 91, 100}}) {
    bar->SetRange(0, 999, position, 1, false);
    bar->UpdateThumb(0, 10);
    EXPECT_EQ(bar->ThumbStart(), start) << position;
    EXPECT_EQ(bar->ThumbEnd(), end) << position;
  }
  // An empty range covers the whole track.
  bar->SetRange(10, 5, 0, 1, false);
  bar->UpdateThumb(0, 10);
  EXPECT_EQ(bar->ThumbStart(), 0);
  EXPECT_EQ(bar->ThumbEnd(), 100);
}

TEST_F(ZScrollBarTest, StateRoundTripsAndDescriptionValuesWaitForTheFirstRangeChange) {
  bar->SetRange(-5, 400, 120, 30, false);
  ZXMLItem state(ZString("ControlState"));
  EXPECT_TRUE(bar->StoreControlState(state));
  for (const char* key : {"mmin", "mmax", "pos", "pagesize"}) {
    ASSERT_TRUE(state.HasAttribute(ZXMLKey(key))) << key;
    EXPECT_EQ(state.GetAttribute().GetType(), ZVariant::kInt32) << key;
  }
  ZScrollBar back(root.get(), ZString("Back"));
  back.LoadControlState(state);
  EXPECT_EQ((std::vector<int32_t>{back.GetMinimum(), back.GetMaximum(), back.GetPosition(),
                                  back.GetPage()}),
            (std::vector<int32_t>{-5, 400, 120, 30}));
  EXPECT_TRUE(back.HasFlag(ZControlFlag::Enabled));

  ZScrollBar described(root.get(), ZString("D"));
  described.LoadFromDescription(
      *ParseDescription(R"(<scrollbar vertical="0" mmin="0" mmax="50" pagesize="100" position="80"/>)"));
  EXPECT_TRUE(described.IsHorizontal());
  EXPECT_EQ(described.layoutRatio, (ZPoint{100, 0}));
  EXPECT_EQ(described.GetPosition(), 80);
  EXPECT_EQ(described.GetPage(), 100);
  described.SetRange(described.GetMinimum(), described.GetMaximum(), described.GetPosition(),
                     described.GetPage(), false);
  EXPECT_EQ(described.GetPage(), 51);
  EXPECT_EQ(described.GetPosition(), 0);
}

}  // namespace

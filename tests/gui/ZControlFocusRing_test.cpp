// Controls leaving a laid-out window (deleted, their parent's contents destroyed, moved to
// another window) leave its focus ring and every list that names them at once: the keys that
// walk the ring afterwards reach only controls that are still there.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ZInputFixture.h"
#include "gui/ZButtonBase.h"
#include "gui/ZLabel.h"

namespace focusring {

constexpr uint32_t kTab = 9;
constexpr uint32_t kEscape = 27;
// Left, up, right and down.
constexpr uint32_t kArrows[] = {37, 38, 39, 40};

bool InTree(const ZControl& top, const ZControl* c) {
  for (; c != nullptr; c = c->parent) {
    if (c == &top) return true;
  }
  return false;
}

// The ring from the window: every link answered by its neighbour's back link, every member a
// control of the window.
void ExpectRingOfLiveControls(ZControl& window) {
  int32_t steps = window.CountDescendants() + 2;
  for (ZControl* c = &window; c != nullptr && steps-- > 0;) {
    ZControl* next = c->nextInFocusOrder;
    if (next == nullptr) break;
    ASSERT_TRUE(InTree(window, next)) << next->id.ToUtf8();
    EXPECT_EQ(next->previousInFocusOrder, c) << c->id.ToUtf8();
    if (next == &window) break;
    c = next;
  }
}

class ZFocusRingTest : public ZInputTest {
 protected:
  void SetUp() override {
    ZInputTest::SetUp();
    window->SetFlag(ZControlFlag::TabStop, false);
    a = &Add(*window, "a", {0, 0}, {10, 10});
    panel = &Add(*window, "panel", {20, 0}, {60, 40});
    panel->SetFlag(ZControlFlag::TabStop, false);
    inner = &Add(*panel, "inner", {20, 0}, {10, 10});
    nested = &Add(*panel, "nested", {40, 0}, {30, 30});
    deep = &Add(*nested, "deep", {40, 0}, {10, 10});
    b = &Add(*window, "b", {100, 0}, {10, 10});
    fake.Show(handle);
    window->UpdateWindow();
  }


 public:
  ZControl& Window() { return *window; }
  // Every key that walks the ring, then the ring checked.
  void WalkTheRing() {
    Key(kTab);
    Key(kTab);
    for (uint32_t key : kArrows) {
      Key(key);
      EXPECT_TRUE(window->focusedControl == nullptr || InTree(*window, window->focusedControl));
    }
    Key(kTab, ZInputEvent::kShift);
    Key(kTab, ZInputEvent::kShift);
    EXPECT_TRUE(window->focusedControl == nullptr || InTree(*window, window->focusedControl));
    ExpectRingOfLiveControls(*window);
  }

  ZProbe* a = nullptr;
  ZProbe* panel = nullptr;
  ZProbe* inner = nullptr;
  ZProbe* nested = nullptr;
  ZProbe* deep = nullptr;
  ZProbe* b = nullptr;
};

struct RemovalCase {
  const char* name;
  // The focus before the removal is on a control that goes (else on one that stays).
  bool focusInside;
  std::function<void(ZFocusRingTest&, ZProbe& panel)> remove;
};

class ZFocusRingRemoval : public ZFocusRingTest,
                          public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(ZFocusRingRemoval, KeysWalkOnlyTheControlsThatStay) {
  const RemovalCase& c = GetParam();
  (c.focusInside ? static_cast<ZControl*>(deep) : a)->SetFocus();
  c.remove(*this, *panel);
  WalkTheRing();
  // The walk keeps working once the window is laid out again.
  window->UpdateWindow();
  a->SetFocus();
  WalkTheRing();
}

INSTANTIATE_TEST_SUITE_P(
    Removals, ZFocusRingRemoval,
    ::testing::Values(
        RemovalCase{"Deleted", false, [](ZFocusRingTest&, ZProbe& panel) { delete &panel; }},
        RemovalCase{"DeletedWithTheFocus", true,
                    [](ZFocusRingTest&, ZProbe& panel) { delete &panel; }},
        // The contents go first, the emptied control later (a panel swapped for another).
        RemovalCase{"ContentsThenControl", true,
                    [](ZFocusRingTest& t, ZProbe& panel) {
                      panel.DestroyContents(0);
                      t.WalkTheRing();
                      delete &panel;
                    }},
        RemovalCase{"LeadingChildKept", false,
                    [](ZFocusRingTest&, ZProbe& panel) { panel.DestroyContents(1); }},
        RemovalCase{"WindowContents", false,
                    [](ZFocusRingTest& t, ZProbe&) {
                      // Everything but the first child.
                      t.Window().DestroyContents(1);
                    }},
        // Moved out: its own window, which then goes.
        RemovalCase{"MovedToAWindowOfItsOwn", true,
                    [](ZFocusRingTest& t, ZProbe& panel) {
                      panel.SetParent(nullptr);
                      t.WalkTheRing();
                      delete &panel;
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ZFocusRingTest, ADeletedDialogButtonOrLabelIsNamedNoMore) {
  auto* ok = new ZButton(window.get(), ZString("ok"), ZCaptionRef(), ZClickHandler());
  ok->SetDefault();
  ZLabel& label = ZControl::AddLabel(*window, ZCaptionRef::FromText("Gain", 0), *b);
  window->UpdateWindow();
  ASSERT_EQ(b->attachedLabel, &label);
  delete &label;
  EXPECT_EQ(b->attachedLabel, nullptr);
  b->SetEnabled(false);
  ASSERT_EQ(window->dialogButtons.size(), 1u);
  delete ok;
  EXPECT_TRUE(window->dialogButtons.empty());
  a->SetFocus();
  // Escape goes on to the dialog buttons, unhandled.
  Key(kEscape);
  WalkTheRing();
}

TEST_F(ZFocusRingTest, AControlMovedToAnotherWindowLeavesTheOldWindowsLists) {
  ZProbe other(nullptr, "other");
  Place(other, {0, 0}, {50, 50});
  auto* ok = new ZButton(nested, ZString("ok"), ZCaptionRef(), ZClickHandler());
  ok->SetDefault();
  window->UpdateWindow();
  deep->SetFocus();
  nested->SetParent(&other);
  EXPECT_EQ(window->focusedControl, nullptr);
  EXPECT_TRUE(window->dialogButtons.empty());
  WalkTheRing();
  delete nested;
  WalkTheRing();
}

}  // namespace focusring

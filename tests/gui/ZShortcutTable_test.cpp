#include "gui/ZShortcutTable.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr uint8_t kShift = 0x08;
constexpr uint8_t kCtrl = 0x10;
constexpr uint32_t kKeyS = 'S';

class Handler : public ZEventLinks {
 public:
  void OnShortcut(ZFilteredPayload* payload) { seen.push_back(*payload); }
  std::vector<ZFilteredPayload> seen;
};

TEST(ZShortcutTable, ExactModifiersUnlessExtrasAreAllowed) {
  const struct {
    bool extrasAllowed;
    uint8_t pressed;
    bool fires;
  } cases[] = {
      {false, kCtrl, true},          {false, kCtrl | kShift, false},
      {true, kCtrl | kShift, true},  {true, kShift, false},
      {false, kCtrl | 0x01, true},   // a held mouse button never counts
  };
  for (const auto& c : cases) {
    ZShortcutTable table;
    Handler handler;
    ZEventQueue queue;
    EXPECT_FALSE(table.Trigger(queue, nullptr, kKeyS, kCtrl, {}, false)) << "empty table";
    table.Add(kKeyS, kCtrl, c.extrasAllowed, false, &handler, &Handler::OnShortcut);
    EXPECT_EQ(table.Trigger(queue, &handler, kKeyS, c.pressed, {3, -4}, false), c.fires)
        << int(c.pressed) << " extras " << c.extrasAllowed;
    queue.ExecutePendingEvents();
    ASSERT_EQ(handler.seen.size(), c.fires ? 1u : 0u);
    if (c.fires) {
      EXPECT_EQ(handler.seen[0].queue, &queue);
      EXPECT_EQ(handler.seen[0].code, static_cast<int32_t>(kKeyS));
      EXPECT_EQ(ZShortcutTable::UnpackPoint(handler.seen[0].message), (ZPoint{3, -4}));
    }
  }
}

TEST(ZShortcutTable, OnlyTheFirstMatchingEntryIsQueuedAndKindsStayApart) {
  ZShortcutTable table;
  Handler first, second;
  table.Add(kKeyS, kCtrl, true, false, &first, &Handler::OnShortcut);
  table.Add(kKeyS, kCtrl, false, false, &second, &Handler::OnShortcut);
  ZEventQueue queue;
  EXPECT_FALSE(table.Trigger(queue, nullptr, kKeyS, kCtrl, {}, true)) << "no preview entry";
  EXPECT_FALSE(table.Trigger(queue, nullptr, 'T', kCtrl, {}, false));
  EXPECT_TRUE(table.Trigger(queue, nullptr, kKeyS, kCtrl, {}, false));
  queue.ExecutePendingEvents();
  EXPECT_EQ(first.seen.size(), 1u);
  EXPECT_TRUE(second.seen.empty());
}

}  // namespace

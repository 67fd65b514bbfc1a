#include "widgets/controls/ZRepeaterButton.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/gui/ZControlsFixture.h"

namespace {

class ZRepeaterTest : public ZControlsFixture {
 protected:
  void SetUp() override {
    ZControlsFixture::SetUp();
    Open();
    fake.SetNow(0);
    button = new ZRepeaterButton(root.get(), ZString("Left"), ZCaptionRef::FromText("<", 24));
    Place(*button, {10, 10}, {20, 20});
    button->clickEvent.AddListener(&log, &ZEventLog::OnClick);
  }
  // The clock on by one millisecond at a time, each click delivered as it comes.
  void Hold(uint64_t ms) {
    for (uint64_t i = 0; i < ms; ++i) {
      ZEventQueue::Global().ExecutePendingEvents();
      fake.Advance(1);
      system.Timers().RunDue(fake.NowMs());
    }
    ZEventQueue::Global().ExecutePendingEvents();
  }
  void Press() {
    ZInputEvent e = Event(ZInputEvent::kLeftDown, {15, 15});
    button->OnEvent(e);
  }
  void Release() {
    ZInputEvent e = Event(ZInputEvent::kLeftUp, {15, 15});
    button->OnEvent(e);
  }

  ZRepeaterButton* button = nullptr;  // owned by the root
  ZEventLog log{fake};
};

TEST_F(ZRepeaterTest, HeldDownItClicksFasterAndFasterDownToEvery40Ms) {
  Press();
  Hold(6000);
  const std::vector<uint64_t>& t = log.times;
  ASSERT_GE(t.size(), 60u);
  EXPECT_EQ(std::vector<uint64_t>(t.begin(), t.begin() + 6),
            (std::vector<uint64_t>{0, 500, 950, 1355, 1719, 2046}));
  // Intervals 500, 450, ... 51, 45 (the 23rd), then 40 for good.
  EXPECT_EQ(t[23] - t[22], 45u);
  for (size_t i = 24; i < t.size(); ++i) ASSERT_EQ(t[i] - t[i - 1], 40u) << i;
  EXPECT_EQ(button->CurrentInterval(), ZRepeaterButton::kMinimumIntervalMs);
  Release();
  const size_t clicks = t.size();
  Hold(200);
  EXPECT_EQ(log.times.size(), clicks);
  EXPECT_FALSE(button->IsRepeating());
}

TEST_F(ZRepeaterTest, APressAndAnImmediateReleaseClickOnce) {
  Press();
  Release();
  Hold(1000);
  EXPECT_EQ(log.times, std::vector<uint64_t>{0});
  // Enter repeats the same way, and its release stops it.
  ZInputEvent down = Event(ZInputEvent::kKeyDown, {}, 0, 13);
  ZInputEvent up = Event(ZInputEvent::kKeyUp, {}, 0, 13);
  button->OnEvent(down);
  Hold(600);
  button->OnEvent(up);
  Hold(1000);
  EXPECT_EQ(log.times, (std::vector<uint64_t>{0, 1000, 1500}));
}

TEST_F(ZRepeaterTest, ApplyingTheStyleWhilePressedOrDestroyingItStopsTheRepeat) {
  Press();
  Hold(100);
  button->ApplyStyle();
  EXPECT_FALSE(button->IsRepeating());
  EXPECT_FALSE(button->IsPressed());
  Hold(1000);
  EXPECT_EQ(log.times.size(), 1u);
  Press();
  Hold(600);
  delete button;
  Hold(1000);
  EXPECT_EQ(log.times.size(), 3u);
  EXPECT_TRUE(system.Timers().Empty() || windows.IsTicking());
}

}  // namespace

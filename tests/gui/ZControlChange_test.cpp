#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ZException.h"
#include "tests/gui/ZControlsFixture.h"

namespace {

// An owner that notes the order of what it hears, and the control's value at that time.
class ZChangeOwner : public ZEventLinks {
 public:
  void OnWindowChange(ZChangePayload* payload) {
    heard.push_back("owner");
    senders.push_back(payload->control);
  }
  void Throw(ZChangePayload*) {
    heard.push_back("thrower");
    throw ZException(ZString(), "refused", 0);
  }
  void After(ZChangePayload*) { heard.push_back("after"); }
  std::vector<std::string> heard;
  std::vector<ZControl*> senders;
};

class ZControlChangeTest : public ZControlsFixture {
 protected:
  void SetUp() override {
    ZControlsFixture::SetUp();
    Open();
    panel = new ZControl(root.get(), ZString("Panel"));  // children of the root
    control = new ZControl(panel, ZString("Knob"));
    // control -> window -> owner, as a window chains its controls.
    control->changeEvents[0].AddListener(&panel->changeEvents[0], &ZControlEvent::Forward);
    panel->changeEvents[0].AddListener(&owner, &ZChangeOwner::OnWindowChange);
  }
  ZControl* panel = nullptr;
  ZControl* control = nullptr;
  ZChangeOwner owner;
};

TEST_F(ZControlChangeTest, AChainCompletesBeforeExecuteOnChangeReturns) {
  control->ExecuteOnChange();
  EXPECT_EQ(owner.heard, std::vector<std::string>{"owner"});
  EXPECT_EQ(owner.senders, std::vector<ZControl*>{control});
  EXPECT_EQ(ZEventQueue::Global().Count(), 0);
  // Without listeners nothing happens.
  ZControl quiet(root.get(), ZString("Quiet"));
  quiet.ExecuteOnChange();
  EXPECT_EQ(ZEventQueue::Global().Count(), 0);
}

TEST_F(ZControlChangeTest, AThrowingListenerDoesNotStopTheOthers) {
  control->changeEvents[0].AddListener(&owner, &ZChangeOwner::Throw);
  control->changeEvents[0].AddListener(&owner, &ZChangeOwner::After);
  control->ExecuteOnChange();
  EXPECT_EQ(owner.heard, (std::vector<std::string>{"owner", "thrower", "after"}));
}

TEST_F(ZControlChangeTest, APayloadNamingAQueueIsPostedAndDeliveredOnTheNextTick) {
  ZChangePayload payload{&ZEventQueue::Global(), control, nullptr};
  panel->changeEvents[0].Forward(&payload);
  EXPECT_TRUE(owner.heard.empty());
  windows.OnTimer();
  EXPECT_EQ(owner.heard, std::vector<std::string>{"owner"});
}

}  // namespace

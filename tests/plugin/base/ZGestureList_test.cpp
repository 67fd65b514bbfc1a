#include "plugin/base/ZGestureList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class RecordingHost : public ZGestureHost {
 public:
  void BeginEdit(int32_t index) override { calls.push_back("begin " + std::to_string(index)); }
  void EndEdit(int32_t index) override { calls.push_back("end " + std::to_string(index)); }
  std::vector<std::string> calls;
};

class Gestures : public ::testing::Test {
 protected:
  int64_t now = 50000;
  RecordingHost host;
  ZGestureList gestures{host, [this] { return now; }};
};

TEST_F(Gestures, BeginningTwiceCallsBeginEditOnce) {
  gestures.BeginGesture(3);
  gestures.BeginGesture(3);
  gestures.EndGesture(3);
  gestures.EndGesture(3);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"begin 3", "end 3"}));
  EXPECT_FALSE(gestures.HasOpenGestures());
}

TEST_F(Gestures, TheTimerEndsGesturesLeftAloneForMoreThanASecond) {
  gestures.BeginGesture(1);
  gestures.BeginGesture(2);
  now += 600;
  gestures.BeginGesture(2);  // refreshed
  now += 401;                // 1001 ms after gesture 1 began, 401 ms after 2's refresh
  gestures.EndExpiredGestures();
  EXPECT_EQ(host.calls, (std::vector<std::string>{"begin 1", "begin 2", "end 1"}));
  EXPECT_TRUE(gestures.IsOpen(2));
  now -= 3000;  // a clock that went back ends it as well
  gestures.EndExpiredGestures();
  EXPECT_FALSE(gestures.IsOpen(2));
}

TEST_F(Gestures, AGestureOfExactlyOneSecondStaysOpen) {
  gestures.BeginGesture(9);
  now += 1000;
  gestures.EndExpiredGestures();
  EXPECT_TRUE(gestures.IsOpen(9));
}

// A press holds its gesture however long the drag lasts; one it takes over from an edit (the
// wheel) is held from then on, with no second BeginEdit.
TEST_F(Gestures, AHeldGestureOutlastsTheTimeOutUntilItEnds) {
  gestures.HoldGesture(5);
  gestures.BeginGesture(5);  // its edits refresh it and keep it held
  gestures.BeginGesture(6);
  gestures.HoldGesture(6);
  EXPECT_FALSE(gestures.HasTimedGestures());
  now += 60000;
  gestures.EndExpiredGestures();
  EXPECT_TRUE(gestures.IsOpen(5));
  EXPECT_TRUE(gestures.IsOpen(6));
  gestures.BeginGesture(7);
  EXPECT_TRUE(gestures.HasTimedGestures());
  gestures.EndGesture(5);
  gestures.EndAllGestures();
  EXPECT_EQ(host.calls, (std::vector<std::string>{"begin 5", "begin 6", "begin 7", "end 5",
                                                  "end 6", "end 7"}));
  EXPECT_FALSE(gestures.HasOpenGestures());
}

TEST_F(Gestures, EndingAllClosesEveryGesture) {
  gestures.BeginGesture(1);
  gestures.BeginGesture(4);
  gestures.EndAllGestures();
  EXPECT_EQ(host.calls, (std::vector<std::string>{"begin 1", "begin 4", "end 1", "end 4"}));
  EXPECT_FALSE(gestures.HasOpenGestures());
}

}  // namespace

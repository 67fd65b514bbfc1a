#include <gtest/gtest.h>

#include "tests/views/graph/ZEnvelopeGraphFixture.h"
#include "tests/views/graph/ZWatchedLock.h"

namespace {

class ZEnvelopeGraphThreads : public ZEnvelopeGraphFixture {};

// Every point of the envelope always has the same height: the GUI drags the whole selection up
// and down. A renderer that saw a half-swapped or half-edited point list would find two heights.
TEST_F(ZEnvelopeGraphThreads, RenderingNeverWaitsAndSeesOnlyWholePointLists) {
  SetPoints({{0.1, 0.5}, {0.3, 0.5}, {0.5, 0.5}, {0.7, 0.5}, {0.9, 0.5}});
  Input(ZInputEvent::kKeyUp, {}, ZInputEvent::kCtrl, 0, 0, 65);  // select all
  const ZPoint grab{Column(0.5), Row(0.5)};
  Input(ZInputEvent::kLeftDown, grab);
  const ZRenderWatch watch = WatchRendering(Env(), [&](int32_t step) {
    Input(ZInputEvent::kMouseMove, {grab.x, grab.y + (step % 80) - 40});
  });
  Input(ZInputEvent::kLeftUp, grab);
  EXPECT_FALSE(watch.waited);
  EXPECT_EQ(watch.torn, 0);
  EXPECT_GT(watch.built, 1);
  EXPECT_GT(watch.steps, 1);
}

}  // namespace

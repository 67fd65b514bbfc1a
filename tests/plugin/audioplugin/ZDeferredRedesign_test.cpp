#include "plugin/audioplugin/ZDeferredRedesign.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/ZAudioThreadScope.h"
#include "tests/plugin/containers/ZTestModules.h"

namespace {

// A host that calls from its audio thread between process calls (a VST2 host's parameter
// changes) is on the audio thread: the redesign waits for the tick. Any other thread runs it on
// the spot, together with what waited. Not armed, so no tick runs meanwhile.
TEST(ZDeferredRedesignThreads, RequestsFromTheBlocksThreadWaitAndOthersRunOnTheSpot) {
  containertest::GainModule owner{containertest::Context("Owner")};
  std::atomic<int32_t> runs{0};
  std::atomic<uint32_t> served{0};
  ZDeferredRedesign redesign(owner, [&](uint32_t reasons) {
    served.fetch_or(reasons);
    runs.fetch_add(1);
    return true;
  });
  std::thread host([&] {
    {
      const ZAudioThreadScope block(owner.GetBlockThread());
      redesign.Request(1);
    }
    redesign.Request(2);
  });
  host.join();
  EXPECT_EQ(runs.load(), 0);
  EXPECT_TRUE(redesign.IsPending());

  redesign.Request(4);
  EXPECT_EQ(runs.load(), 1);
  EXPECT_EQ(served.load(), 7u);
  EXPECT_FALSE(redesign.IsPending());
}

}  // namespace

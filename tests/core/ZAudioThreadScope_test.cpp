#include "core/ZAudioThreadScope.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// A host's audio thread stays the audio thread between its process calls, and no other thread
// becomes one, until a set-up forgets it.
TEST(ZAudioThreadScopeThreads, TheLastBlocksThreadCountsBetweenBlocksUntilForgotten) {
  ZAudioThreadScope::ForgetBlockThread();
  EXPECT_FALSE(ZAudioThreadScope::OnAudioThread());
  bool inside = false;
  bool between = false;
  bool betweenActive = true;
  std::thread host([&] {
    {
      const ZAudioThreadScope block;
      const ZAudioThreadScope nested;
      inside = ZAudioThreadScope::Active() && ZAudioThreadScope::OnAudioThread();
    }
    between = ZAudioThreadScope::OnAudioThread();
    betweenActive = ZAudioThreadScope::Active();
  });
  host.join();
  EXPECT_TRUE(inside);
  EXPECT_TRUE(between);
  EXPECT_FALSE(betweenActive);
  EXPECT_FALSE(ZAudioThreadScope::OnAudioThread());

  { const ZAudioThreadScope block; }
  EXPECT_TRUE(ZAudioThreadScope::OnAudioThread());
  ZAudioThreadScope::ForgetBlockThread();
  EXPECT_FALSE(ZAudioThreadScope::OnAudioThread());
}

}  // namespace

#include "core/ZAudioThreadScope.h"

#include <gtest/gtest.h>

#include <semaphore>
#include <thread>

#include "core/ZOfflineWorkScope.h"

namespace {

// A host's audio thread stays its instance's audio thread between process calls, whatever
// another instance's blocks and set-up do meanwhile, and no other thread becomes one, until the
// instance's own set-up forgets it.
TEST(ZAudioThreadScopeThreads, EachInstanceRemembersItsLastBlocksThreadUntilItForgetsIt) {
  ZBlockThread instance;
  ZBlockThread other;
  EXPECT_FALSE(ZAudioThreadScope::OnAudioThread(instance));
  std::binary_semaphore hostTurn{0};
  std::binary_semaphore mainTurn{0};
  bool inside = false;
  bool between = false;
  bool betweenActive = true;
  bool afterOther = false;
  bool afterForget = true;
  std::thread host([&] {
    {
      const ZAudioThreadScope block(instance);
      const ZAudioThreadScope nested;
      inside = ZAudioThreadScope::Active() && ZAudioThreadScope::OnAudioThread(instance);
    }
    between = ZAudioThreadScope::OnAudioThread(instance);
    betweenActive = ZAudioThreadScope::Active();
    mainTurn.release();
    hostTurn.acquire();
    afterOther = ZAudioThreadScope::OnAudioThread(instance);
    mainTurn.release();
    hostTurn.acquire();
    afterForget = ZAudioThreadScope::OnAudioThread(instance);
  });
  mainTurn.acquire();
  EXPECT_FALSE(ZAudioThreadScope::OnAudioThread(instance));
  other.Forget();
  { const ZAudioThreadScope block(other); }
  EXPECT_TRUE(ZAudioThreadScope::OnAudioThread(other));
  EXPECT_FALSE(ZAudioThreadScope::OnAudioThread(instance));
  hostTurn.release();
  mainTurn.acquire();
  instance.Forget();
  hostTurn.release();
  host.join();
  EXPECT_TRUE(inside);
  EXPECT_TRUE(between);
  EXPECT_FALSE(betweenActive);
  EXPECT_TRUE(afterOther);
  EXPECT_FALSE(afterForget);
}

// An offline render's thread does the work between its blocks as a timer would: there it is
// no instance's audio thread, unless a block starts inside the work.
TEST(ZAudioThreadScope, OfflineWorkBetweenBlocksIsOffTheAudioThread) {
  ZBlockThread instance;
  { const ZAudioThreadScope block(instance); }
  ASSERT_TRUE(ZAudioThreadScope::OnAudioThread(instance));
  {
    const ZOfflineWorkScope work;
    EXPECT_TRUE(ZAudioThreadScope::InOfflineWork());
    EXPECT_FALSE(ZAudioThreadScope::OnAudioThread(instance));
    {
      const ZAudioThreadScope nested;
      EXPECT_TRUE(ZAudioThreadScope::OnAudioThread(instance));
    }
    EXPECT_FALSE(ZAudioThreadScope::OnAudioThread(instance));
  }
  EXPECT_FALSE(ZAudioThreadScope::InOfflineWork());
  EXPECT_TRUE(ZAudioThreadScope::OnAudioThread(instance));
}

}  // namespace

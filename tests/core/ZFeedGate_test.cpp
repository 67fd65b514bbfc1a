#include "core/ZFeedGate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

TEST(ZFeedGate, AUseFindsTheGateAsItWasAtItsStart) {
  ZFeedGate gate;
  EXPECT_FALSE(ZFeedGate::Use(gate));
  gate.Open();
  {
    ZFeedGate::Use use(gate);
    EXPECT_TRUE(use);
  }
  gate.Close();
  EXPECT_FALSE(ZFeedGate::Use(gate));
  EXPECT_FALSE(gate.IsOpen());
}

// A closer frees what the feeds use as soon as Close returns; a feed that found the gate open
// must have finished by then.
TEST(ZFeedGateThreads, CloseReturnsOnlyAfterEveryOpenUseEnded) {
  for (int round = 0; round < 200; ++round) {
    ZFeedGate gate;
    auto target = std::make_unique<std::atomic<int32_t>>(0);
    std::atomic<std::atomic<int32_t>*> shared{target.get()};
    gate.Open();
    std::atomic<bool> stop{false};
    std::thread feeder([&] {
      while (!stop.load(std::memory_order_relaxed)) {
        ZFeedGate::Use use(gate);
        if (!use) continue;
        std::atomic<int32_t>* t = shared.load(std::memory_order_relaxed);
        ASSERT_NE(t, nullptr);
        t->fetch_add(1, std::memory_order_relaxed);
      }
    });
    while (target->load(std::memory_order_relaxed) == 0) std::this_thread::yield();
    gate.Close();
    shared.store(nullptr, std::memory_order_relaxed);
    target.reset();
    stop.store(true, std::memory_order_relaxed);
    feeder.join();
  }
}

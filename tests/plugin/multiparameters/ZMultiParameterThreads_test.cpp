// Value changes of one multiparameter from two threads at once all reach its targets.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/ZGlobalEventLock.h"
#include "tests/plugin/multiparameters/ZMultiParameterRig.h"

namespace {

// Holds the first change of the target it listens to until released, so that another thread
// moves the multiparameter while its propagation is running.
class ZTargetGate : public ZEventLinks {
 public:
  void OnChange(ZParameterEvent*) {
    if (held_.exchange(true)) return;
    inside.store(true);
    while (!released.load()) std::this_thread::yield();
  }

  std::atomic<bool> inside{false};
  std::atomic<bool> released{false};

 private:
  std::atomic<bool> held_{false};
};

// Posting from several threads relies on the global event lock, which a loaded library enables.
class MultiParameterThreads : public ::testing::Test {
 protected:
  void SetUp() override { SetGlobalEventLockEnabled(true); }
  void TearDown() override { SetGlobalEventLockEnabled(false); }
};

TEST_F(MultiParameterThreads, AChangeDuringAnotherThreadsPropagationIsNotLost) {
  ZMultiParameterRig rig;
  rig.Start();
  ZMultiParameter& mp = rig.MP(0);
  rig.AddLink(0, "Gain");
  ZTargetGate gate;
  rig.gain.OnChange.AddListener(&gate, &ZTargetGate::OnChange);
  std::thread first([&] { ZMultiParameterRig::Move(mp, 0.2); });
  while (!gate.inside.load()) std::this_thread::yield();
  // The first thread is inside its pass: this change can only be left for it to repeat.
  ZMultiParameterRig::Move(mp, 0.9);
  gate.released.store(true);
  first.join();
  EXPECT_DOUBLE_EQ(rig.gain.GetNormalized(), 0.9);
}

TEST_F(MultiParameterThreads, ConcurrentChangesAllReachTheTargets) {
  ZMultiParameterRig rig;
  rig.Start();
  ZMultiParameter& mp = rig.MP(0);
  rig.AddLink(0, "Gain");
  rig.AddLink(0, "Mix");
  std::atomic<bool> go{false};
  // Each thread ends on its own last value; whichever change came last, the targets hold the
  // value the multiparameter holds once both are done.
  const auto writer = [&](double base) {
    while (!go.load()) std::this_thread::yield();
    for (int32_t i = 0; i < 2000; ++i) ZMultiParameterRig::Move(mp, base + (i % 100) * 0.001);
  };
  std::thread a(writer, 0.1);
  std::thread b(writer, 0.6);
  go.store(true);
  a.join();
  b.join();
  EXPECT_NEAR(rig.gain.GetNormalized(), mp.Value.Current(), 1e-12);
  EXPECT_NEAR(rig.mix.GetNormalized(), mp.Value.Current(), 1e-12);
}

}  // namespace

// Module panels with displays open while the audio thread plays: the GUI ticks and paints on
// the fake clock as the rack processes a test signal on a thread of its own. The displays read
// only what the modules publish for them (atomics, published copies, try-locked copies), so the
// audio side never waits for a paint (run under ThreadSanitizer in CI), and every open and close
// of a panel leaves nothing attached (AddressSanitizer's leak check at exit).

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "editor/rack/ZModuleDisplay.h"
#include "editor/rack/ZModulePanel.h"
#include "gui/ZControlFlags.h"
#include "gui/layouts/ZLineLayout.h"
#include "modules/cabinet/ZCabinet.h"
#include "modules/dynamics/ZDynamics.h"
#include "modules/dynamics/ZLimiter.h"
#include "modules/dynamics/ZSaturator.h"
#include "modules/dynamics/ZSurgePress.h"
#include "modules/surgesieve/ZSurgeSieve.h"
#include "tests/ZThreadedRounds.h"
#include "tests/gui/ZControlsFixture.h"
#include "tests/modules/ZModuleRack.h"

namespace {

// 1,000 ticks in all; under ThreadSanitizer 120, each display still read while the audio plays
// through six opens and closes.
constexpr int32_t kPanelRounds = int32_t(ZThreadedRounds(20, 6));
constexpr int32_t kTicksPerRound = int32_t(ZThreadedRounds(50, 20));
constexpr int32_t kThreadBlock = 256;

// Plays noise through the rack until it is stopped, counting its blocks.
class RackPlayer {
 public:
  explicit RackPlayer(moduletest::ModuleRack& rack) : rack_(rack) {
    std::mt19937 generator(7);
    std::uniform_real_distribution<float> noise(-0.9f, 0.9f);
    for (auto& channel : input_) {
      channel.resize(kThreadBlock);
      for (float& sample : channel) sample = noise(generator);
    }
    for (auto& channel : output_) channel.resize(kThreadBlock);
    thread_ = std::thread([this] { Play(); });
  }
  ~RackPlayer() { Stop(); }
  RackPlayer(const RackPlayer&) = delete;
  RackPlayer& operator=(const RackPlayer&) = delete;

  void Stop() {
    stop_.store(true);
    if (thread_.joinable()) thread_.join();
  }
  int64_t Blocks() const { return blocks_.load(); }
  bool Finite() const { return finite_.load(); }

 private:
  void Play() {
    std::vector<float> in[2], out[2];
    while (!stop_.load(std::memory_order_relaxed)) {
      float* inputs[2];
      float* outputs[2];
      for (int c = 0; c < 2; ++c) {
        in[c] = input_[static_cast<size_t>(c)];
        out[c].assign(kThreadBlock, 0.0f);
        inputs[c] = in[c].data();
        outputs[c] = out[c].data();
      }
      rack_.container.ProcessBlock(inputs, outputs, kThreadBlock, ZTransportInfo());
      for (const auto& channel : out)
        for (float sample : channel)
          if (!std::isfinite(sample)) finite_.store(false);
      blocks_.fetch_add(1);
      // A host's audio thread leaves the core between blocks. Back to back on a shared core the
      // player was mostly preempted inside a block, holding the locks the GUI thread then waited
      // for: the panels' ticks took several times as long.
      std::this_thread::yield();
    }
  }

  moduletest::ModuleRack& rack_;
  std::vector<float> input_[2];
  std::vector<float> output_[2];
  std::atomic<bool> stop_{false};
  std::atomic<int64_t> blocks_{0};
  std::atomic<bool> finite_{true};
  std::thread thread_;
};

class ZModulePanelThreads : public ZControlsFixture,
                            public ::testing::WithParamInterface<moduletest::ModuleCase> {};

TEST_P(ZModulePanelThreads, DisplaysTickWhileTheAudioPlaysAndDetachAtEachClose) {
  const moduletest::ModuleCase& type = GetParam();
  moduletest::ModuleRack rack(type.type, type.factory, 512, type.inputs);
  root->size = {480, 360};
  Open();
  root->SetFlag(ZControlFlag::Visible, true);
  auto* layout = new ZStackLayout(*root, 1);  // the root's
  RackPlayer player(rack);
  // Each round's frames are counted and let go: a thousand captured frames outgrow a sanitizer
  // run's memory.
  int32_t paintedRounds = 0;

  for (int32_t round = 0; round < kPanelRounds; ++round) {
    auto* panel = new ZModulePanel(root.get(), *rack.module);  // a child: deleted below
    layout->Attach(*panel);
    ASSERT_FALSE(panel->Displays().empty()) << type.type << " has displays";
    root->UpdateLayout();
    root->InvalidateAll();
    for (int32_t tick = 0; tick < kTicksPerRound; ++tick) {
      panel->Tick();
      fake.Advance(windows.TickPeriod());
      system.Timers().RunDue(fake.NowMs());
      system.ProcessPendingMessages();
    }
    delete panel;
    ZEventQueue::Global().ExecutePendingEvents();
    paintedRounds += fake.Frames().empty() ? 0 : 1;
    fake.ClearFrames();
  }
  EXPECT_EQ(paintedRounds, kPanelRounds) << "every opened panel was painted";
  const int64_t played = player.Blocks();
  player.Stop();
  EXPECT_GT(played, 0) << "the audio thread kept playing";
  EXPECT_TRUE(player.Finite());
  // After the last close the audio side runs on with nothing to feed.
  moduletest::Stereo silence(2, std::vector<float>(1024));
  rack.Run(silence, kThreadBlock);
  system.DestroyNativeWindow(*root);
}

INSTANTIATE_TEST_SUITE_P(
    Modules, ZModulePanelThreads,
    ::testing::Values(moduletest::ModuleCase{"SurgePress", &ZSurgePress::Create, 2},
                      moduletest::ModuleCase{"Dynamics", &ZDynamics::CreateDynamics, 2},
                      moduletest::ModuleCase{"Limiter", &ZLimiter::CreateLimiter, 1},
                      moduletest::ModuleCase{"Saturator", &ZSaturator::Create, 1},
                      moduletest::ModuleCase{"SurgeSieve", &ZSurgeSieve::Create, 2},
                      moduletest::ModuleCase{"Cabinet", &ZCabinet::CreateCabinet, 1}),
    [](const ::testing::TestParamInfo<moduletest::ModuleCase>& info) {
      return std::string(info.param.type);
    });

}  // namespace

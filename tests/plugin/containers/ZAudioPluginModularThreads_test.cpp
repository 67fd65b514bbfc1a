#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <random>
#include <semaphore>
#include <thread>
#include <vector>

#include "core/ZAudioThreadScope.h"
#include "core/ZLockable.h"
#include "plugin/containers/ZAudioPluginModularProcessor.h"
#include "tests/core/ZTempHome.h"
#include "tests/plugin/containers/ZTestModules.h"

namespace {

using namespace containertest;


constexpr int32_t kRackBlock = 128;
constexpr float kLevel = 0.25f;

// Runs its modules in series in creation order: enough of a container's processing to reach
// every module record from the audio thread.
class SerialRack : public ZAudioPluginModular {
 public:
  SerialRack() : ZAudioPluginModular(Context("Rack")) {}

  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override {
    for (int32_t c = 0; c < 2; ++c)
      std::copy(inputs[c], inputs[c] + count, scratch_[c].begin());
    float* in[2] = {scratch_[0].data(), scratch_[1].data()};
    float* out[2] = {scratch_[2].data(), scratch_[3].data()};
    for (int32_t i = 0; i < static_cast<int32_t>(Modules.size()); ++i) {
      ZModuleRecord& record = RecordAt(i);
      record.MeasureInput(in, count, 2);
      record.GetModule().ProcessBlock(in, out, count, ZTransportInfo());
      record.MeasureOutput(out, count, 2);
      std::swap(in[0], out[0]);
      std::swap(in[1], out[1]);
    }
    for (int32_t c = 0; c < 2; ++c) std::copy(in[c], in[c] + count, outputs[c]);
  }

 private:
  std::vector<float> scratch_[4] = {std::vector<float>(kRackBlock), std::vector<float>(kRackBlock),
                                    std::vector<float>(kRackBlock), std::vector<float>(kRackBlock)};
};

TEST(ZAudioPluginModularThreads, ModulesComeAndGoWhileTheAudioThreadProcesses) {
  SerialRack rack;
  const ZModuleTypeEntry& gain = rack.AddModuleType(GainType());
  const ZModuleTypeEntry& delay = rack.AddModuleType(DelayType());
  rack.ContainerFlags |= ZAudioPluginModuleHost::kMetersEnabled;
  rack.Initialize();
  rack.SetSampleRate(48000.0);
  rack.HostMaxBlockSize = kRackBlock;
  rack.SetChannelCount(2);
  rack.Setup();

  std::atomic<bool> done{false};
  std::atomic<int32_t> blocks{0};
  std::atomic<int32_t> wrong{0};
  std::thread audio([&] {
    std::vector<float> left(kRackBlock, kLevel), right(kRackBlock, kLevel);
    std::vector<float> outLeft(kRackBlock), outRight(kRackBlock);
    float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};
    while (!done.load()) {
      rack.ProcessBlock(inputs, outputs, kRackBlock, ZTransportInfo());
      for (int32_t i = 0; i < kRackBlock; ++i) {
        for (float sample : {outLeft[i], outRight[i]})
          if (!std::isfinite(sample) || std::fabs(sample) > kLevel) wrong.fetch_add(1);
      }
      blocks.fetch_add(1);
    }
  });

  const uint32_t seed = 4242;
  std::mt19937 random(seed);
  for (int32_t round = 0; round < 60; ++round) {
    // Let the audio thread through between edits.
    const int32_t seen = blocks.load();
    while (blocks.load() < seen + 2) std::this_thread::yield();
    // Edits hold the locks as a state load does, so that no block sees a module that is not
    // set up yet.
    const ZLockGuard list(rack.GetParameterListLock(), true, true);
    const ZLockGuard processing(rack.GetProcessingLock(), true, true);
    const ZLockGuard second(rack.GetAutomationLock(), true, true);
    if (round % 10 == 9) {
      // A rack load: everything goes, a new rack is built and routed once.
      rack.RemoveAllModules();
      for (int32_t line = 0; line < 3; ++line)
        rack.CreateModule({line, line}, line % 2 == 0 ? gain : delay);
      rack.RebuildRoutingLocked();
    } else {
      // An edit: one cell gets a new module (replacing what was there) and the rack is routed.
      const int32_t line = static_cast<int32_t>(random() % 6);
      const int32_t stage = static_cast<int32_t>(random() % 4);
      rack.CreateModule({line, stage}, random() % 2 == 0 ? gain : delay);
      rack.RebuildRoutingLocked();
    }
  }
  done.store(true);
  audio.join();
  EXPECT_EQ(wrong.load(), 0) << "seed " << seed;
  rack.Uninitialize();
}

// A set-up serial rack of one gain module and a block of kLevel for it.
struct OneGainRack {
  OneGainRack() : gain(&rack.AddModuleType(GainType())) {
    rack.Initialize();
    rack.SetSampleRate(48000.0);
    rack.HostMaxBlockSize = kRackBlock;
    rack.SetChannelCount(2);
    rack.Setup();
    module = &rack.CreateModule({0, 0}, *gain).GetModule();
    rack.RebuildRoutingLocked();
  }
  // The rack's block on a thread of its own, as a host's audio thread runs it.
  void PlayOnThread() {
    std::thread audio([this] { rack.ProcessBlock(inputs, outputs, kRackBlock, ZTransportInfo()); });
    audio.join();
  }

  SerialRack rack;
  const ZModuleTypeEntry* gain;
  ZAudioPlugin* module = nullptr;
  std::vector<float> left = std::vector<float>(kRackBlock, kLevel);
  std::vector<float> right = left;
  std::vector<float> outLeft = std::vector<float>(kRackBlock);
  std::vector<float> outRight = outLeft;
  float* inputs[2] = {left.data(), right.data()};
  float* outputs[2] = {outLeft.data(), outRight.data()};
};

TEST(ZAudioPluginModularThreads, ABlockThatFindsTheRackBeingBuiltPassesItsInputThrough) {
  OneGainRack played;
  SerialRack& rack = played.rack;
  const ZModuleTypeEntry& gain = *played.gain;
  const std::vector<float>& outLeft = played.outLeft;
  const std::vector<float>& outRight = played.outRight;
  const auto block = [&] { played.PlayOnThread(); };
  block();
  EXPECT_EQ(outLeft[kRackBlock - 1], kLevel * GainModule::kGain);
  {
    // Taken in the order a state load takes them.
    const ZLockGuard list(rack.GetParameterListLock(), true, true);
    const ZLockGuard processing(rack.GetProcessingLock(), true, true);
    rack.CreateModule({0, 1}, gain);
    block();  // returns although the lock is held
    EXPECT_EQ(outLeft[kRackBlock - 1], kLevel);
    EXPECT_EQ(outRight[0], kLevel);
    rack.RebuildRoutingLocked();
  }
  block();
  EXPECT_EQ(outLeft[kRackBlock - 1], kLevel * GainModule::kGain * GainModule::kGain);
  rack.Uninitialize();
}

// A module's block called alone, outside its rack's block, names its thread for the rack as the
// rack's own block does; the rack's next block on the host thread takes it back.
TEST(ZAudioPluginModularThreads, AModulesBlockCalledAloneNamesItsThreadForItsRack) {
  OneGainRack played;
  SerialRack& rack = played.rack;
  played.PlayOnThread();
  EXPECT_FALSE(rack.GetBlockThread().IsCurrent());
  played.module->ProcessBlock(played.inputs, played.outputs, kRackBlock, ZTransportInfo());
  EXPECT_TRUE(rack.GetBlockThread().IsCurrent());
  EXPECT_TRUE(played.module->GetBlockThread().IsCurrent());
  played.PlayOnThread();
  EXPECT_FALSE(rack.GetBlockThread().IsCurrent());
  rack.Uninitialize();
}

// Two racks in one process, the first played on a host thread, the second set up and played on
// another: each remembers its own host's audio thread between blocks, and a module answers with
// its rack's. A module's set-up leaves its rack's memory alone; the rack's own set-up forgets it.
TEST(ZAudioPluginModularThreads, EachRackRemembersItsHostsAudioThreadForItselfAndItsModules) {
  SerialRack first;
  SerialRack second;
  ZAudioPlugin* module = nullptr;
  for (SerialRack* rack : {&first, &second}) {
    const ZModuleTypeEntry& gain = rack->AddModuleType(GainType());
    rack->Initialize();
    rack->SetSampleRate(48000.0);
    rack->HostMaxBlockSize = kRackBlock;
    rack->SetChannelCount(2);
    rack->Setup();
    ZAudioPlugin& created = rack->CreateModule({0, 0}, gain).GetModule();
    if (module == nullptr) module = &created;
    rack->RebuildRoutingLocked();
  }
  std::vector<float> left(kRackBlock, kLevel), right(kRackBlock, kLevel);
  std::vector<float> outLeft(kRackBlock), outRight(kRackBlock);
  float* inputs[2] = {left.data(), right.data()};
  float* outputs[2] = {outLeft.data(), outRight.data()};

  // The host thread answers in steps, each after the main thread's turn.
  std::binary_semaphore hostTurn{0};
  std::binary_semaphore mainTurn{0};
  struct Answers {
    bool first, module, second;
  };
  Answers afterOtherSetup{};
  Answers afterOwnSetup{};
  const auto ask = [&] {
    return Answers{ZAudioThreadScope::OnAudioThread(first.GetBlockThread()),
                   ZAudioThreadScope::OnAudioThread(module->GetBlockThread()),
                   ZAudioThreadScope::OnAudioThread(second.GetBlockThread())};
  };
  std::thread host([&] {
    first.ProcessBlock(inputs, outputs, kRackBlock, ZTransportInfo());
    mainTurn.release();
    hostTurn.acquire();
    afterOtherSetup = ask();
    mainTurn.release();
    hostTurn.acquire();
    afterOwnSetup = ask();
  });
  mainTurn.acquire();
  second.Setup();
  second.ProcessBlock(inputs, outputs, kRackBlock, ZTransportInfo());
  module->Setup();
  const Answers onMain = ask();
  hostTurn.release();
  mainTurn.acquire();
  first.Setup();
  hostTurn.release();
  host.join();

  EXPECT_TRUE(afterOtherSetup.first);
  EXPECT_TRUE(afterOtherSetup.module);
  EXPECT_FALSE(afterOtherSetup.second);
  EXPECT_FALSE(onMain.first);
  EXPECT_FALSE(onMain.module);
  EXPECT_TRUE(onMain.second);
  EXPECT_FALSE(afterOwnSetup.first);
  EXPECT_FALSE(afterOwnSetup.module);
  first.Uninitialize();
  second.Uninitialize();
}

}  // namespace

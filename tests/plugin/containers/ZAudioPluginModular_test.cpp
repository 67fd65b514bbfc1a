#include "plugin/containers/ZAudioPluginModular.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "core/ZLockable.h"
#include "tests/core/ZTempHome.h"
#include "tests/plugin/containers/ZModularFixture.h"

namespace {

using namespace containertest;


// Whether another thread could take the lock now.
bool FreeForOthers(ZLockable& lock) {
  bool taken = false;
  std::thread other([&] {
    taken = lock.Lock(false, true, false);
    if (taken) lock.Unlock(true);
  });
  other.join();
  return taken;
}

// What the lock probe's factory saw of the root while the module was being made.
struct LockProbe {
  ZAudioPlugin* root = nullptr;
  bool listFree = true;
  bool processingFree = true;
  bool secondFree = true;
  int32_t muteCounter = 0;
};
LockProbe probe;

std::unique_ptr<ZAudioPlugin> CreateProbed(const ZPluginCreationContext& context) {
  probe.listFree = FreeForOthers(probe.root->GetParameterListLock());
  probe.processingFree = FreeForOthers(probe.root->GetProcessingLock());
  probe.secondFree = FreeForOthers(probe.root->GetAutomationLock());
  probe.muteCounter = probe.root->LoadCounter().load();
  return CreateGain(context);
}

using ZAudioPluginModularTest = ModularFixture;

TEST_F(ZAudioPluginModularTest, TheGridFollowsLineAndStageCountsAndKeepsItsCells) {
  ASSERT_EQ(container.Grid.size(), 6u);
  for (const auto& row : container.Grid) {
    ASSERT_EQ(row.size(), 16u);
    for (const auto* cell : row) EXPECT_EQ(cell, nullptr);
  }
  ASSERT_EQ(container.LineEnabled.Count(), 6);
  ZAudioPluginModular::Processor& kept = Create(2, 3);
  container.LineEnabled[1] = 0;

  container.LineCount = 16;
  container.CreateParameters();
  ASSERT_EQ(container.Grid.size(), 16u);
  EXPECT_EQ(container.Grid[2][3], &kept);
  EXPECT_EQ(container.Grid[15].size(), 16u);
  ASSERT_EQ(container.LineEnabled.Count(), 16);
  EXPECT_EQ(container.LineEnabled[1], 0);
  EXPECT_EQ(container.LineEnabled[15], 1);

  container.LineCount = 32;
  container.StageCount = 8;
  container.CreateParameters();
  EXPECT_EQ(container.Grid.size(), 32u);
  for (const auto& row : container.Grid) EXPECT_EQ(row.size(), 8u);

  container.LineCount = 100;
  container.CreateParameters();
  EXPECT_EQ(container.LineCount, ZAudioPluginModular::kMaxLineCount) << "one mask bit a line";
}

TEST_F(ZAudioPluginModularTest, ModuleIdsCountUpFromOneIgnoringCase) {
  EXPECT_EQ(container.MakeUniqueModuleId(ZString("Limiter")), ZString("Limiter 1"));
  EXPECT_EQ(Create(0, 0).Id, ZString("Amp 1"));
  EXPECT_EQ(Create(0, 1).Id, ZString("Amp 2"));
  EXPECT_EQ(Create(1, 0, delay).Id, ZString("Delay 1"));
  container.FindModule(ZString("Amp 1")).Id = ZString("limiter 1");
  container.FindModule(ZString("Amp 2")).Id = ZString("Limiter 2");
  EXPECT_EQ(container.MakeUniqueModuleId(ZString("Limiter")), ZString("Limiter 3"));
}

TEST_F(ZAudioPluginModularTest, FindModuleMatchesWholeIdsWithoutCase) {
  ZAudioPluginModular::Processor& module = Create(0, 0);
  module.Id = ZString("EQ 1");
  EXPECT_EQ(&container.FindModule(ZString("eq 1")), &module);
  try {
    container.FindModule(ZString("EQ"));
    FAIL() << "a partial id matched";
  } catch (const ZException& e) {
    EXPECT_EQ(e.GetMessage(), ZString("Module with id EQ has not been found."));
    EXPECT_EQ(e.GetCode(), 0);
    EXPECT_TRUE(e.GetContext().IsEmpty());
  }
}

TEST_F(ZAudioPluginModularTest, CreatingInAnOccupiedCellReplacesItsModule) {
  const int32_t before = TestModule::alive.load();
  Create(0, 0);
  ZAudioPluginModular::Processor& other = Create(1, 0);
  ASSERT_EQ(TestModule::alive.load(), before + 2);
  ZAudioPluginModular::Processor& replacement = Create(0, 0, delay);
  EXPECT_EQ(TestModule::alive.load(), before + 2) << "the replaced module is gone";
  ASSERT_EQ(container.Modules.size(), 2u);
  EXPECT_EQ(container.Modules[0].get(), &other);
  EXPECT_EQ(container.Modules[1].get(), &replacement);
  EXPECT_EQ(container.Grid[0][0], &replacement);
  EXPECT_EQ(replacement.Name, ZString("Delay"));
}

TEST_F(ZAudioPluginModularTest, ModulesAreMadeUnderTheRootsLocksWithAutomationMuted) {
  const ZModuleTypeEntry& probed = container.AddModuleType(std::make_unique<ZModuleTypeEntry>(
      ZString("Probe"), ZString(), ZString(), ZString(), &CreateProbed, 1, 1, false));
  probe = LockProbe{&container};
  Create(0, 0, &probed);
  EXPECT_FALSE(probe.listFree);
  EXPECT_FALSE(probe.processingFree);
  EXPECT_FALSE(probe.secondFree);
  EXPECT_EQ(probe.muteCounter, 1);
  EXPECT_EQ(container.LoadCounter().load(), 0);
  EXPECT_TRUE(FreeForOthers(container.GetProcessingLock()));
}

TEST_F(ZAudioPluginModularTest, AFactoryThatThrowsLeavesNoRecordAndReleasesTheLocks) {
  const ZModuleTypeEntry& failing = container.AddModuleType(std::make_unique<ZModuleTypeEntry>(
      ZString("Broken"), ZString(), ZString(), ZString(), &CreateFailing, 1, 1, false));
  ZAudioPluginModular::Processor& kept = Create(0, 0);
  EXPECT_THROW(Create(1, 0, &failing), ZException);
  ASSERT_EQ(container.Modules.size(), 1u);
  EXPECT_EQ(container.Modules[0].get(), &kept);
  EXPECT_EQ(container.Grid[1][0], nullptr);
  EXPECT_EQ(container.LoadCounter().load(), 0);
  for (ZLockable* lock :
       {static_cast<ZLockable*>(&container.GetParameterListLock()),
        static_cast<ZLockable*>(&container.GetProcessingLock()),
        static_cast<ZLockable*>(&container.GetAutomationLock())})
    EXPECT_TRUE(FreeForOthers(*lock));
}

// A gain with a side-chain input bus besides its main one.
class SideChainGainModule : public GainModule {
 public:
  explicit SideChainGainModule(const ZPluginCreationContext& context) : GainModule(context) {
    SetBusConfiguration(GetChannelStride(), 2, GetOutputBusCount());
  }
};

std::unique_ptr<ZAudioPlugin> CreateSideChainGain(const ZPluginCreationContext& context) {
  return std::make_unique<SideChainGainModule>(context);
}

TEST_F(ZAudioPluginModularTest, AModuleWithMoreInputBusesThanItsTypeIsRefused) {
  const ZModuleTypeEntry& misdeclared = container.AddModuleType(std::make_unique<ZModuleTypeEntry>(
      ZString("Keyed"), ZString(), ZString(), ZString(), &CreateSideChainGain, 1, 1, false));
  const ZModuleTypeEntry& declared = container.AddModuleType(std::make_unique<ZModuleTypeEntry>(
      ZString("Keyed2"), ZString(), ZString(), ZString(), &CreateSideChainGain, 2, 1, false));
  ZAudioPluginModular::Processor& kept = Create(0, 0);
  const int32_t alive = TestModule::alive.load();
  try {
    Create(1, 0, &misdeclared);
    ADD_FAILURE() << "the module was taken";
  } catch (const ZException& e) {
    EXPECT_EQ(e.GetMessage().ToUtf8(),
              "Module type Keyed declares 1 input bus, but its module has 2.");
  }
  ASSERT_EQ(container.Modules.size(), 1u);
  EXPECT_EQ(container.Modules[0].get(), &kept);
  EXPECT_EQ(container.Grid[1][0], nullptr);
  EXPECT_EQ(TestModule::alive.load(), alive);
  EXPECT_TRUE(FreeForOthers(container.GetProcessingLock()));

  // Declared as it is, the same module is taken.
  EXPECT_EQ(&Create(1, 0, &declared), container.Grid[1][0]);
  EXPECT_EQ(container.Modules.size(), 2u);
}

TEST_F(ZAudioPluginModularTest, RemovingAllModulesEmptiesTheGridAndDestroysEachOnce) {
  const int32_t before = TestModule::alive.load();
  for (int32_t stage = 0; stage < 4; ++stage) Create(stage % 6, stage);
  container.Latency = 12;
  const int32_t serial = container.RoutingSerial.load();
  container.RemoveAllModules();
  EXPECT_EQ(TestModule::alive.load(), before);
  EXPECT_TRUE(container.Modules.empty());
  for (const auto& row : container.Grid)
    for (const auto* cell : row) EXPECT_EQ(cell, nullptr);
  EXPECT_EQ(container.Latency, 12);
  EXPECT_EQ(container.RoutingSerial.load(), serial);
}

TEST(ZAudioPluginModularLifetime, DestroyingAContainerDestroysEveryModuleOnce) {
  const int32_t before = TestModule::alive.load();
  {
    ZAudioPluginModular container(Context("Rack"));
    const ZModuleTypeEntry& gain = container.AddModuleType(GainType());
    container.Initialize();
    for (int32_t line = 0; line < 6; ++line) container.CreateModule({line, line}, gain);
    EXPECT_EQ(TestModule::alive.load(), before + 6);
  }
  EXPECT_EQ(TestModule::alive.load(), before);
}

TEST_F(ZAudioPluginModularTest, SetUpSizesTheLineBuffersAndSetsTheModulesUp) {
  Create(0, 0);
  Create(3, 1, delay);
  const struct {
    int32_t maxBlock;
    int32_t channels;
    int32_t length;
    int32_t capacity;
  } cases[] = {{512, 2, 1024, 1024}, {512, 1, 1024, 1024}, {2000, 2, 2000, 2048}};
  for (const auto& c : cases) {
    SetUpProcessing(c.maxBlock, c.channels);
    const int32_t stride = container.GetChannelStride();
    ASSERT_GE(container.LineBuffers.CellCount(), 6 * stride);
    for (int32_t line = 0; line < 6; ++line) {
      // A mono container still has two channel cells a line.
      for (int32_t channel = 0; channel < 2; ++channel) {
        for (ZLineBuffer& half : container.LineBuffers.Cell(line * stride + channel).Halves) {
          EXPECT_EQ(half.Length(), c.length);
          EXPECT_EQ(half.Capacity(), c.capacity);
          EXPECT_EQ(reinterpret_cast<uintptr_t>(half.Data()) % 32, 0u);
          EXPECT_EQ(half.Data()[c.length - 1], 0.0f);
        }
      }
    }
  }
  for (int32_t i = 0; i < 2; ++i) {
    ZAudioPlugin& module = container.RecordAt(i).GetModule();
    EXPECT_EQ(module.SlotIndex, i);
    EXPECT_EQ(module.GetSampleRate(), 48000.0);
  }
}

// Remembers the bus counts its set-up saw, as a module that sizes its processing for them.
class BusCountModule : public GainModule {
 public:
  using GainModule::GainModule;
  void ResetProcessing() override {
    seenInputs = GetInputBusCount();
    seenOutputs = GetOutputBusCount();
  }
  int32_t seenInputs = -1;
  int32_t seenOutputs = -1;
};

TEST_F(ZAudioPluginModularTest, AModulesFirstSetUpSeesTheBusCountsOfItsCell) {
  // A splitter of two outputs and a mixer of as many inputs as lines it reads.
  const ZModuleTypeEntry& splitter = container.AddModuleType(std::make_unique<ZModuleTypeEntry>(
      ZString("Splitter"), ZString(), ZString(), ZString("Utility"),
      [](const ZPluginCreationContext& context) -> std::unique_ptr<ZAudioPlugin> {
        return std::make_unique<BusCountModule>(context);
      },
      1, 2, false));
  const ZModuleTypeEntry& mixer = container.AddModuleType(std::make_unique<ZModuleTypeEntry>(
      ZString("Mixer"), ZString(), ZString(), ZString("Utility"),
      [](const ZPluginCreationContext& context) -> std::unique_ptr<ZAudioPlugin> {
        return std::make_unique<BusCountModule>(context);
      },
      -1, 1, false));
  auto& split = static_cast<BusCountModule&>(Create(0, 0, &splitter).GetModule());
  ZAudioPluginModular::Processor& mixing = Create(0, 1, &mixer);
  mixing.MaskIn = 0b111;
  SetUpProcessing();
  const auto& mix = static_cast<const BusCountModule&>(mixing.GetModule());
  EXPECT_EQ(split.seenOutputs, 2);
  EXPECT_EQ(mix.seenInputs, 3);
}

// Counts the container's latency-changed events.
class LatencyListener : public ZEventLinks {
 public:
  void OnLatency(ZPluginEvent*) { ++events; }
  int32_t events = 0;
};

TEST_F(ZAudioPluginModularTest, SwitchingAModuleOffRebuildsTheRoutingOnce) {
  SetUpProcessing();
  ZAudioPluginModular::Processor& module = Create(2, 0);
  LatencyListener listener;
  container.LatencyChanged.AddListener(&listener, &LatencyListener::OnLatency);
  container.RebuildRoutingLocked();
  EXPECT_TRUE(module.Active);
  EXPECT_EQ(listener.events, 0) << "the latency did not change";

  const int32_t serial = container.RoutingSerial.load();
  module.Enabled.SetNormalized(0.0);
  EXPECT_EQ(container.RoutingSerial.load(), serial + 1);
  EXPECT_FALSE(module.Active);
  EXPECT_FALSE(module.IsActive());
  EXPECT_EQ(listener.events, 0);
}

}  // namespace

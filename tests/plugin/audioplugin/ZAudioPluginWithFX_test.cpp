#include "plugin/audioplugin/ZAudioPluginWithFX.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ZException.h"
#include "io/ZXMLItem.h"
#include "values/ZValue.h"

namespace {

ZPluginCreationContext Context(const char* name) {
  return ZPluginCreationContext{nullptr, ZString::FromCString(name), ZString()};
}

class Module : public ZAudioPlugin {
 public:
  explicit Module(const char* name) : ZAudioPlugin(Context(name)) {
    FeatureFlagsA |= kModulationDisabled;
  }
  bool IsParameterModulated(const ZParameter* parameter) const override {
    return parameter == modulated;
  }
  int32_t GetTail() const override { return tail; }
  void ProcessUpdate() override { ++updates; }
  bool IsReady() const override { return ready; }
  bool ClearAndTest() override {
    ++clears;
    return dropped;
  }
  void ForwardValue(int32_t value) override { forwarded.push_back(value); }
  int32_t ForwardValues(int32_t a, int32_t b) override { return a * weight + b; }
  void NotifyModules() override { ++notifications; }
  void AnnounceLoadedSettings() override {
    order->push_back("announced " + GetHostName().ToUtf8());
  }
  void Setup_Locked() override {
    ZAudioPlugin::Setup_Locked();
    if (logsSetUps) order->push_back("set up " + GetHostName().ToUtf8());
  }
  void RefreshEditorIfPending() override {
    order->push_back("refresh " + GetHostName().ToUtf8());
  }

  std::vector<std::string>* order = nullptr;
  const ZParameter* modulated = nullptr;
  int32_t tail = -1;
  int32_t updates = 0;
  bool ready = true;
  bool dropped = false;
  int32_t clears = 0;
  std::vector<int32_t> forwarded;
  int32_t weight = 1;
  int32_t notifications = 0;
  bool logsSetUps = false;
};

// Records what the container hands to a slot.
struct SlotLog {
  std::vector<std::string> events;
};

class TestSlot : public ZAudioPluginWithFX::Slot {
 public:
  TestSlot(std::unique_ptr<Module> module, SlotLog& log, bool active = true)
      : module_(std::move(module)), log_(log), active_(active) {}
  ~TestSlot() override { log_.events.push_back("delete " + GetName().ToUtf8()); }

  ZAudioPlugin& GetModule() override { return *module_; }
  Module& Get() { return *module_; }
  ZString GetName() const override { return module_->GetHostName(); }
  bool IsEnabled() const override { return enabled; }
  void SetupChild() override {
    log_.events.push_back("setup " + GetName().ToUtf8());
    // As the rack's records do: the module is set up with its container's values.
    if (container != nullptr) container->ConfigureChild(module_.get(), true);
  }
  void RegisterHostParameters(ZAudioPluginWithFX&, const ZString& prefix) override {
    log_.events.push_back("parameters " + prefix.ToUtf8());
  }
  bool IsActive() const override { return active_; }
  void UpdatePeakMeter(double peak, int32_t samples) override {
    this->peak = peak;
    this->samples = samples;
  }
  void UpdateGainReductionMeter(double gain, int32_t samples) override {
    this->gain = gain;
    this->samples = samples;
  }

  bool enabled = true;
  ZAudioPlugin* container = nullptr;
  double peak = -1.0;
  double gain = -1.0;
  int32_t samples = -1;

 private:
  std::unique_ptr<Module> module_;
  SlotLog& log_;
  bool active_;
};

class Container : public ZAudioPluginWithFX {
 public:
  explicit Container(SlotLog& log) : ZAudioPluginWithFX(Context("Container")), log_(log) {}
  TestSlot& Add(const char* name, bool active = true) {
    auto module = std::make_unique<Module>(name);
    Module& m = *module;
    m.order = &log_.events;
    Modules.push_back(std::make_unique<TestSlot>(std::move(module), log_, active));
    AttachChild(&m, true);
    return static_cast<TestSlot&>(*Modules.back());
  }
  void RefreshEditorIfPending() override {
    ZAudioPluginWithFX::RefreshEditorIfPending();
    log_.events.push_back("refresh container");
  }
  void Uninitialize() override {
    log_.events.push_back("container");
    ZAudioPluginWithFX::Uninitialize();
  }
  // A load asks the first module to set itself up twice (as its settings' store and a
  // parameter change needing a set-up do); a state with a "Damaged" element fails after that.
  void Store(ZStoreContext& context) override {
    if (context.IsStoring()) return;
    log_.events.push_back("load");
    Modules[0]->GetModule().Setup();
    Modules[0]->GetModule().Setup();
    if (context.item->FindSubItem(ZString("Damaged")) != nullptr)
      throw ZException(ZString(), ZString("damaged"), ZException::kGeneral);
  }

 private:
  SlotLog& log_;
};

TEST(ZAudioPluginWithFX, ModulesShareTheSmallestBlockSize) {
  SlotLog log;
  Container container(log);
  container.Initialize();
  const int32_t sizes[] = {512, 256, 1024};
  const char* names[] = {"A", "B", "C"};
  for (int i = 0; i < 3; ++i) container.Add(names[i]).Get().InternalBlockSize = sizes[i];
  container.HostMaxBlockSize = 2048;
  container.UpdateMaxBlockSize();
  EXPECT_EQ(container.InternalBlockSize, 2048);
  EXPECT_EQ(container.ModuleBlockSize, 256);
  container.Uninitialize();
}

TEST(ZAudioPluginWithFX, OnlyAnActiveEnabledModuleThatIsNotReadyHoldsTheContainerBack) {
  SlotLog log;
  Container container(log);
  container.Initialize();
  TestSlot& inactive = container.Add("Inactive", false);
  TestSlot& disabled = container.Add("Disabled");
  TestSlot& live = container.Add("Live");
  inactive.Get().ready = false;
  disabled.Get().ready = false;
  disabled.enabled = false;
  EXPECT_TRUE(container.IsReady());
  live.Get().ready = false;
  EXPECT_FALSE(container.IsReady());
  live.Get().ReadyFlag = true;
  EXPECT_TRUE(container.IsReady());
  container.Uninitialize();
}

TEST(ZAudioPluginWithFX, TheContainerHooksReachEveryModule) {
  SlotLog log;
  Container container(log);
  container.Initialize();
  Module& a = container.Add("A").Get();
  Module& b = container.Add("B").Get();
  b.weight = 10;
  // Every module is cleared even after one answered true, and the container's list is emptied.
  a.dropped = true;
  ASSERT_GT(container.GetParameterEntryCount(), 0);
  EXPECT_TRUE(container.ClearAndTest());
  EXPECT_EQ(a.clears + b.clears, 2);
  EXPECT_EQ(container.GetParameterEntryCount(), 0);
  a.dropped = false;
  EXPECT_FALSE(container.ClearAndTest());

  container.ForwardValue(7);
  EXPECT_EQ(a.forwarded, std::vector<int32_t>{7});
  EXPECT_EQ(b.forwarded, std::vector<int32_t>{7});
  EXPECT_EQ(container.ForwardValues(2, 3), (2 + 3) + (20 + 3));
  container.NotifyModules();
  EXPECT_EQ(a.notifications + b.notifications, 2);
  container.Uninitialize();
}

TEST(ZAudioPluginWithFX, SetUpAndParametersReachEverySlotInOrder) {
  SlotLog log;
  Container container(log);
  container.Initialize();
  container.Add("A");
  container.Add("B");
  log.events.clear();
  container.SetSampleRate(44100);
  container.Setup();
  EXPECT_EQ(log.events, (std::vector<std::string>{"setup A", "setup B"}));
  EXPECT_EQ(static_cast<TestSlot&>(*container.Modules[1]).Get().SlotIndex, 1);

  log.events.clear();
  container.ClearParameters();
  container.RebuildParameters(true);
  EXPECT_EQ(log.events, (std::vector<std::string>{"parameters A", "parameters B"}));

  std::vector<ZAudioPlugin*> plugins;
  container.CollectPlugins(plugins);
  ASSERT_EQ(plugins.size(), 3u);
  EXPECT_EQ(plugins[0], &container);
  EXPECT_EQ(plugins[2], &container.Modules[1]->GetModule());

  container.ProcessUpdate();
  EXPECT_EQ(static_cast<TestSlot&>(*container.Modules[0]).Get().updates, 1);

  log.events.clear();
  container.OnSettingsLoaded();
  container.RefreshEditorIfPending();
  // The container's own after-load step sets the tree up once, then each module announces.
  EXPECT_EQ(log.events,
            (std::vector<std::string>{"setup A", "setup B", "announced A", "announced B",
                                      "refresh A", "refresh B", "refresh container"}));
  container.Uninitialize();
}

TEST(ZAudioPluginWithFX, AModuleTargetCountsAsModulated) {
  SlotLog log;
  Container container(log);
  container.Initialize();
  container.Add("A");
  Module& second = container.Add("B").Get();
  ZOnOffParameter target;
  EXPECT_FALSE(container.IsParameterModulated(&target));
  second.modulated = &target;
  EXPECT_TRUE(container.IsParameterModulated(&target));
  container.Uninitialize();
}

TEST(ZAudioPluginWithFX, OneModuleThatCannotSleepKeepsTheContainerAwake) {
  SlotLog log;
  Container container(log);
  container.Initialize();
  container.Add("A");
  Module& b = container.Add("B").Get();
  container.ResetSleepTimer();
  EXPECT_NE(container.OptionFlagsL & ZAudioPlugin::kSleepAllowed, 0);
  b.OptionFlagsL &= static_cast<uint8_t>(~ZAudioPlugin::kSleepTimerHeld);
  container.ResetSleepTimer();
  EXPECT_EQ(container.OptionFlagsL & ZAudioPlugin::kSleepAllowed, 0);
  container.Uninitialize();
}

TEST(ZAudioPluginWithFX, TheTailIsTheLongestOfTheActiveModules) {
  SlotLog log;
  Container container(log);
  container.Initialize();
  EXPECT_EQ(container.GetTail(), 0);
  container.Add("A").Get().tail = 300;
  container.Add("B", false).Get().tail = 900;
  container.Add("C").Get().tail = -1;
  EXPECT_EQ(container.GetTail(), 300);
  container.Uninitialize();
}

TEST(ZAudioPluginWithFX, SlotsAreDeletedAfterTheContainersOwnUninitialisation) {
  SlotLog log;
  Container container(log);
  container.Initialize();
  container.Add("A");
  container.Add("B");
  log.events.clear();
  container.Uninitialize();
  EXPECT_EQ(log.events, (std::vector<std::string>{"container", "delete A", "delete B"}));
  EXPECT_TRUE(container.Modules.empty());
}

TEST(ZAudioPluginWithFX, MetersReadThePresentChannels) {
  SlotLog log;
  Container container(log);
  container.Initialize();
  TestSlot& slot = container.Add("A");
  container.SetSampleRate(48000);
  container.Setup();
  const float left[] = {0.25f, -0.75f, 0.5f};
  const float right[] = {0.9f, 0.6f, 0.95f};
  const float* stereo[] = {left, right};
  const float* rightOnly[] = {nullptr, right};
  const float* none[] = {nullptr, nullptr};
  Module& module = slot.Get();

  container.UpdatePeakMeter(module, stereo, 3, 2);
  EXPECT_DOUBLE_EQ(slot.peak, 0.95f);
  EXPECT_EQ(slot.samples, 3);
  container.UpdatePeakMeter(module, none, 3, 2);
  EXPECT_EQ(slot.peak, 0.0);
  container.UpdatePeakMeter(module, stereo, 0, 2);
  EXPECT_EQ(slot.peak, 0.0);

  container.UpdateGainReductionMeter(module, stereo, 3, 2);
  EXPECT_DOUBLE_EQ(slot.gain, -0.75f);
  container.UpdateGainReductionMeter(module, rightOnly, 3, 2);
  EXPECT_DOUBLE_EQ(slot.gain, 0.6f);
  const float loud[] = {1.5f, 2.0f};
  const float* first[] = {loud, nullptr};
  // The first channel's smallest value replaces the start value of 1.
  container.UpdateGainReductionMeter(module, first, 2, 2);
  EXPECT_DOUBLE_EQ(slot.gain, 1.5f);
  container.Uninitialize();
}

// A load of the whole tree ends with the tree's set-up, which sets every module up again: a
// module's own set-ups during the load wait for it, and a load that fails still ends with one.
TEST(ZAudioPluginWithFX, ALoadOfTheTreeSetsItsModulesUpOnceAtTheEnd) {
  for (const bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "failed load" : "load");
    SlotLog log;
    Container container(log);
    container.Initialize();
    TestSlot& slot = container.Add("A");
    slot.container = &container;
    slot.Get().logsSetUps = true;
    container.SetSampleRate(44100);
    container.Setup();
    log.events.clear();
    ZXMLItem state(ZString("State"));
    if (fails) state.AddSubItem(ZString("Damaged"));
    ZStoreContext context{0, &state};
    if (fails) {
      EXPECT_THROW(container.StoreLock(context, true, true), ZException);
    } else {
      container.StoreLock(context, true, true);
    }
    const std::vector<std::string> loaded{"load",        "setup A",   "set up A",
                                          "announced A", "refresh A", "refresh container"};
    // A failed load puts the previous state back, which loads once more.
    const std::vector<std::string> failed{"load", "load", "setup A", "set up A"};
    EXPECT_EQ(log.events, fails ? failed : loaded);
    // Outside a load, a module's set-up is made at once.
    log.events.clear();
    slot.Get().Setup();
    EXPECT_EQ(log.events, (std::vector<std::string>{"set up A"}));
    container.Uninitialize();
  }
}

}  // namespace

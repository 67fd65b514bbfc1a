#include "plugin/audioplugin/ZAudioPlugin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "core/ZAudioThreadScope.h"
#include "core/ZException.h"
#include "core/ZLockable.h"
#include "core/ZModule.h"
#include "io/ZXMLItem.h"
#include "plugin/audioplugin/ZPluginConfiguration.h"
#include "plugin/base/ZAudioPluginInterface.h"
#include "plugin/base/ZHostParameterEntry.h"
#include "tests/ZBoundedWait.h"
#include "tests/core/ZCountingTimer.h"
#include "tests/core/ZTempHome.h"
#include "values/ZValue.h"

namespace {

class TestPlugin : public ZAudioPlugin {
 public:
  explicit TestPlugin(const char* name = "TestPlugin")
      : ZAudioPlugin(ZPluginCreationContext{nullptr, ZString::FromCString(name), ZString()}) {
    // The MIDI controller records' settings and the multiparameters would fill the host list;
    // their own tests cover them.
    ControllerCount = 0;
    MultiParameterCount = 0;
  }

  int32_t GetLatency() const override { return latency; }
  int32_t GetTail() const override { return tail; }
  void ResetProcessing() override {
    ++resets;
    if (failReset) throw ZException(ZString("test"), ZString("reset failed"), 0);
  }

  bool failReset = false;
  int32_t latency = 0;
  int32_t tail = -1;
  int32_t resets = 0;
};

// A host that records what the plug-in tells it.
class FakeHost : public ZAudioPluginInterface {
 public:
  void BeginEdit(int32_t) override {}
  void SetParameterAutomated(int32_t index, double value) override {
    sent.push_back({index, value});
  }
  void EndEdit(int32_t) override {}
  void GenerateMIDIEvent(int32_t, const uint8_t*) override {}

  std::vector<std::pair<int32_t, double>> sent;
};

// Keeps the process-wide options of one test from leaking into the next.
class OptionsGuard {
 public:
  OptionsGuard() : saved_(ZPluginOptions::Global()) {}
  ~OptionsGuard() { ZPluginOptions::Global() = saved_; }

 private:
  ZPluginOptions saved_;
};

void SetUpAt(ZAudioPlugin& plugin, double rate, int32_t maxBlock, int32_t channels = 2) {
  plugin.SetSampleRate(rate);
  plugin.HostMaxBlockSize = maxBlock;
  plugin.SetChannelCount(channels);
  plugin.Setup();
}

std::vector<std::string> HostNames(ZAudioPlugin& plugin) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < plugin.GetParameterEntryCount(); ++i)
    names.push_back(plugin.GetHostParameterName(i, false).ToUtf8());
  return names;
}

TEST(ZAudioPlugin, LivesThroughInitialisationSetUpsAndTearDown) {
  auto plugin = std::make_unique<TestPlugin>();
  EXPECT_EQ(plugin->GetUndoHistory().GetLockCounter(), 1);
  plugin->Initialize();
  EXPECT_TRUE(plugin->IsInitialized());
  EXPECT_EQ(plugin->GetUndoHistory().GetLockCounter(), 0);
  for (double rate : {44100.0, 48000.0, 96000.0, 192000.0}) {
    for (int32_t block : {0, 64, 512, 4096}) {
      SCOPED_TRACE(std::to_string(rate) + " " + std::to_string(block));
      SetUpAt(*plugin, rate, block);
      EXPECT_DOUBLE_EQ(plugin->GetProcessingSampleRate(), rate);
      EXPECT_EQ(plugin->InternalBlockSize, block < 2 ? 1 : block);
      EXPECT_EQ(plugin->ProcessChannelCount, 2);
      EXPECT_EQ(plugin->SleepCountdown.load(), ZAudioPlugin::kAsleepCountdown);
    }
  }
  plugin->Uninitialize();
  plugin.reset();
}

TEST(ZAudioPlugin, AFailingSetUpStretchEndsTheSetUpQuietly) {
  TestPlugin plugin;
  plugin.Initialize();
  plugin.latency = 64;
  plugin.failReset = true;
  EXPECT_NO_THROW(SetUpAt(plugin, 48000, 256));
  // The stretch stopped at the reset: the delay lists were never shaped.
  EXPECT_EQ(plugin.LatencyCompensation.dry.count, 0);
  EXPECT_DOUBLE_EQ(plugin.GetProcessingSampleRate(), 48000.0);
  plugin.failReset = false;
  plugin.Setup();
  EXPECT_EQ(plugin.LatencyCompensation.dry.count, 2);
}

TEST(ZAudioPlugin, SetUpWithoutASampleRateDoesNothing) {
  TestPlugin plugin;
  plugin.Initialize();
  const int32_t resets = plugin.resets;
  plugin.Setup();
  EXPECT_EQ(plugin.GetProcessingSampleRate(), 0.0);
  EXPECT_EQ(plugin.resets, resets);
}

TEST(ZAudioPlugin, StandardParametersAreOfferedAsTheOptionsSay) {
  TestPlugin plugin;
  plugin.Initialize();
  EXPECT_EQ(HostNames(plugin),
            (std::vector<std::string>{"Bypass", "Oversampling (normal)", "Oversampling (offline)",
                                      "HQ oversampling"}));
  EXPECT_TRUE(plugin.HQOversampling.IsOn());
  EXPECT_FALSE(plugin.Bypass.IsOn());
  EXPECT_EQ(plugin.OversamplingNormal.GetValue().GetCount(), 15);
  EXPECT_EQ(plugin.OversamplingOffline.GetValue().GetEntryName(14).ToUtf8(), "1024x");
  // An oversampling change resets the processing before the next block; "Bypass" never does.
  EXPECT_NE(plugin.OversamplingNormal.GetFlagsA() & ZParameterBase::kResetOnChange, 0);
  EXPECT_EQ(plugin.Bypass.GetFlagsA() & ZParameterBase::kResetOnChange, 0);
  EXPECT_EQ(plugin.Bypass.GetFlagsA() & ZParameterBase::kHostFirst, 0);

  TestPlugin quiet;
  quiet.OptionFlagsH &= static_cast<uint8_t>(~ZAudioPlugin::kOffersBypass);
  quiet.FeatureFlagsA |= ZAudioPlugin::kInheritedFeature;
  quiet.Initialize();
  EXPECT_TRUE(HostNames(quiet).empty());

  TestPlugin plain;
  plain.OptionFlagsJ &= static_cast<uint8_t>(~ZAudioPlugin::kKeepsOptionalFeatures);
  plain.Initialize();
  EXPECT_EQ(HostNames(plain), (std::vector<std::string>{"Bypass"}));
  EXPECT_EQ(plain.OptionFlagsH & ZAudioPlugin::kOffersAGC, 0);
}

TEST(ZAudioPlugin, BypassReportsWhetherItChangedAndTheBlocksSeeIt) {
  TestPlugin plugin;
  plugin.Initialize();
  EXPECT_TRUE(plugin.SetBypass(true));
  EXPECT_FALSE(plugin.SetBypass(true));
  EXPECT_TRUE(plugin.Bypass.IsOn());
  EXPECT_TRUE(plugin.IsBypassOn());
  EXPECT_TRUE(plugin.SetBypass(false));
  EXPECT_FALSE(plugin.IsBypassOn());
  // A host's change reaches the blocks as well.
  plugin.Bypass.SetNormalized(1.0);
  EXPECT_TRUE(plugin.IsBypassOn());
}

TEST(ZAudioPlugin, OfflineRenderingNeverUsesASmallerFactor) {
  TestPlugin plugin;
  plugin.Initialize();
  const struct {
    int32_t normal, offline;
    bool isOffline;
    int32_t factor;
  } cases[] = {
      {3, 1, false, 4}, {3, 1, true, 4}, {0, 9, false, 1}, {0, 9, true, 32}, {14, 0, true, 1024}};
  for (const auto& c : cases) {
    plugin.OversamplingNormal.GetValue().SetIndex(c.normal);
    plugin.OversamplingOffline.GetValue().SetIndex(c.offline);
    plugin.SetRunFlags(c.isOffline ? ZAudioPluginBase::kRunOffline : 0);
    EXPECT_EQ(plugin.GetOversamplingFactor(), c.factor) << c.normal << " " << c.offline;
  }
  plugin.SetOversamplingFactor(12);
  EXPECT_EQ(plugin.OversamplingNormal.GetValueText().ToUtf8(), "16x");
  plugin.SetOversamplingFactor(1025);
  EXPECT_EQ(plugin.OversamplingNormal.GetValueText().ToUtf8(), "1x");
}

// An oversampling change on the audio thread leaves its set-up to the timer thread. While an
// edit holds the processing lock (and may wait for that set-up's run or its timer), the tick
// leaves the set-up for a later one instead of waiting: the thread goes on serving the other
// timers, and the change is in force once the lock is free.
TEST(ZAudioPluginOversamplingThreads, ASetUpTickNeverWaitsForTheProcessingLock) {
  TestPlugin plugin;
  plugin.Initialize();
  SetUpAt(plugin, 48000, 256);
  const auto factor = [&plugin] {
    const ZLockGuard processing(plugin.GetProcessingLock(), true, true);
    return plugin.OversamplingFactor;
  };
  ASSERT_EQ(factor(), 1);
  // Longer than a redesign's period: a tick asked for with one already due comes after it.
  ZCountingTimer probe;
  probe.StartOnRequest(200);
  {
    const ZLockGuard edit(plugin.GetProcessingLock(), true, true);
    {
      const ZAudioThreadScope block(plugin.GetBlockThread());
      plugin.SetOversamplingFactor(4);
    }
    probe.RequestTick();
    EXPECT_TRUE(ZPollUntil([&probe] { return probe.ticks.load() > 0; }))
        << "the timer thread waits for the processing lock in the set-up's tick";
  }
  EXPECT_TRUE(ZPollUntil([&factor] { return factor() == 4; }))
      << "the set-up left for a later tick never ran";
  // Waits for the tick's last steps before the plug-in goes.
  plugin.Uninitialize();
}

// A thread holding the processing lock (a state load) changes an oversampling setting and waits
// for the set-up's run, while another thread's change is in that run and meets the held lock:
// the run leaves its caller to wait for the lock out of the run, and the holder's own run sets
// both changes up.
TEST(ZAudioPluginOversamplingThreads, TwoThreadsChangingTheSettingsNeverWaitForEachOther) {
  TestPlugin plugin;
  plugin.Initialize();
  SetUpAt(plugin, 48000, 256);
  auto* processingLock = dynamic_cast<ZCriticalSection*>(&plugin.GetProcessingLock());
  ASSERT_NE(processingLock, nullptr);
  std::atomic<bool> loaded{false};
  bool met = false;
  std::thread other;
  std::thread load([&] {
    const ZLockGuard edit(*processingLock, true, true);
    other = std::thread([&plugin] { plugin.SetOversamplingFactor(4); });
    // This thread asks only once the other change waits for the held lock: earlier, it would
    // set both up alone and the case would show nothing.
    met = ZPollUntil([processingLock] { return processingLock->IsWaitedFor(); });
    if (plugin.HQOversampling.SetNormalized(0.0)) plugin.HQOversampling.Changed(0.0);
    loaded.store(true);
  });
  if (!ZPollUntil([&loaded] { return loaded.load(); })) {
    ADD_FAILURE() << "the two changes wait for each other in the oversampling set-up";
    // Nothing can end the two threads' waits.
    std::fflush(stdout);
    std::_Exit(EXIT_FAILURE);
  }
  load.join();
  other.join();
  EXPECT_TRUE(met) << "the other change never waited for the held lock";
  {
    const ZLockGuard processing(plugin.GetProcessingLock(), true, true);
    EXPECT_EQ(plugin.OversamplingFactor, 4);
    EXPECT_FALSE(plugin.HQOversampling.IsOn());
  }
  plugin.Uninitialize();
}

// An oversampling filter with the latency of a linear-phase design in HQ mode; its states
// hold and pick samples without filtering.
class FakeFilter : public ZPluginOversamplingFilter {
 public:
  void Setup(double, int32_t factor, bool highQuality) override {
    factor_ = factor;
    hq_ = highQuality;
  }
  int32_t GetLatency() const override { return hq_ ? 12 : 0; }
  int32_t LatencyAt(double, int32_t, bool highQuality) const override {
    return highQuality ? 12 : 0;
  }
  int32_t GetTailLength() const override { return hq_ ? 64 : 1024; }
  void ResetChannels(int32_t count) override {
    channels = count;
    buffers_.assign(static_cast<size_t>(count) * 2, {});
  }
  void Reserve(int32_t count) override {
    for (std::vector<float>& buffer : buffers_) buffer.resize(static_cast<size_t>(count * factor_));
  }
  void Upsample(int32_t channel, const float* input, int32_t count) override {
    PrepareSilentChannel(channel, count);
    for (int32_t i = 0; i < count * factor_; ++i)
      Buffer(channel, 0)[static_cast<size_t>(i)] = input != nullptr ? input[i / factor_] : 0.0f;
  }
  void PrepareSilentChannel(int32_t channel, int32_t count) override {
    for (int32_t side : {0, 1}) Buffer(channel, side).assign(static_cast<size_t>(count * factor_), 0.0f);
  }
  void Downsample(int32_t channel, float* output, int32_t count) override {
    for (int32_t i = 0; i < count; ++i) output[i] = Buffer(channel, 1)[static_cast<size_t>(i * factor_)];
  }
  float* GetInputBuffer(int32_t channel) override { return Buffer(channel, 0).data(); }
  float* GetOutputBuffer(int32_t channel) override { return Buffer(channel, 1).data(); }
  int32_t GetChannelCount() const override { return static_cast<int32_t>(buffers_.size() / 2); }

  static inline int32_t channels = 0;

 private:
  std::vector<float>& Buffer(int32_t channel, int32_t side) {
    return buffers_[static_cast<size_t>(channel * 2 + side)];
  }

  std::vector<std::vector<float>> buffers_;
  int32_t factor_ = 1;
  bool hq_ = true;
};

class ZAudioPluginFilter : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = ZPluginOversamplingFilter::Installed();
    ZPluginOversamplingFilter::Installed() = [] {
      return std::unique_ptr<ZPluginOversamplingFilter>(new FakeFilter);
    };
  }
  void TearDown() override { ZPluginOversamplingFilter::Installed() = saved_; }
  ZPluginOversamplingFilter::Creator saved_ = nullptr;
};

TEST_F(ZAudioPluginFilter, LatencyIsReportedInHostSamplesWithTheFilter) {
  FakeHost host;
  auto owned = std::make_unique<TestPlugin>();
  TestPlugin& plugin = *owned;
  host.AttachPlugin(std::move(owned), ZString("VST3"));
  plugin.latency = 1000;

  SetUpAt(plugin, 48000, 512);
  plugin.UpdateLatency();
  EXPECT_EQ(plugin.ReportedLatency, 1000);
  EXPECT_EQ(plugin.Oversampler, nullptr);
  EXPECT_EQ(host.GetReportedLatency(), 1000);

  // A change of the choice sets up again and reports the new latency.
  plugin.SetOversamplingFactor(4);
  EXPECT_EQ(plugin.OversamplingFactor, 4);
  EXPECT_DOUBLE_EQ(plugin.GetProcessingSampleRate(), 192000.0);
  ASSERT_NE(plugin.Oversampler, nullptr);
  EXPECT_EQ(plugin.ReportedLatency, 262);
  EXPECT_EQ(host.GetReportedLatency(), 262);
  EXPECT_EQ(plugin.OversamplingLatency, 24);
  EXPECT_EQ(FakeFilter::channels, 2);

  // Without HQ the filter adds no latency.
  plugin.HQOversampling.SetNormalized(0.0);
  EXPECT_EQ(plugin.ReportedLatency, 250);

  plugin.HQOversampling.SetNormalized(1.0);
  plugin.EnableLatencyReporting = 0;
  plugin.UpdateLatency();
  EXPECT_EQ(plugin.ReportedLatency, 262);
  EXPECT_EQ(host.GetReportedLatency(), 0);
  EXPECT_EQ(plugin.GetReportedLatency(), 0);
  EXPECT_EQ(plugin.GetTotalLatency(), 262);
}

TEST(ZAudioPlugin, WithoutAFilterOversamplingAddsNoLatency) {
  const ZPluginOversamplingFilter::Creator saved = ZPluginOversamplingFilter::Installed();
  ZPluginOversamplingFilter::Installed() = nullptr;
  TestPlugin plugin;
  plugin.Initialize();
  plugin.latency = 7;
  SetUpAt(plugin, 48000, 512);
  plugin.SetOversamplingFactor(2);
  EXPECT_EQ(plugin.Oversampler, nullptr);
  EXPECT_EQ(plugin.ReportedLatency, 3);
  ZPluginOversamplingFilter::Installed() = saved;
}

TEST(ZAudioPlugin, TheDSPOversamplerServesByDefault) {
  TestPlugin plugin;
  plugin.Initialize();
  plugin.latency = 1000;
  SetUpAt(plugin, 48000, 512);
  plugin.SetOversamplingFactor(4);
  ASSERT_NE(plugin.Oversampler, nullptr);
  EXPECT_GT(plugin.Oversampler->GetLatency(), 0);
  EXPECT_EQ(plugin.ReportedLatency, 250 + plugin.Oversampler->GetLatency());
}

TEST_F(ZAudioPluginFilter, TailSizeFollowsTheOversampling) {
  TestPlugin plugin;
  plugin.Initialize();
  SetUpAt(plugin, 44100, 256);
  EXPECT_EQ(plugin.GetTailSize(), -1);
  plugin.tail = 300;
  EXPECT_EQ(plugin.GetTailSize(), 300);
  plugin.SetOversamplingFactor(2);
  EXPECT_EQ(plugin.GetTailSize(), 150 + 64);
}

TEST(ZAudioPlugin, LatencyCompensationShapesItsDelayLists) {
  TestPlugin plugin;
  plugin.Initialize();
  plugin.latency = 40;
  SetUpAt(plugin, 44100, 256, 2);
  EXPECT_EQ(plugin.LatencyCompensation.dry.count, 2);
  EXPECT_EQ(plugin.LatencyCompensation.dry.length, 40);
  EXPECT_EQ(plugin.LatencyCompensation.passThrough.count, 0);
  plugin.AuditionDifference = 1;
  plugin.latency = 0;
  plugin.Setup();
  EXPECT_EQ(plugin.LatencyCompensation.dry.count, 0);
  EXPECT_EQ(plugin.LatencyCompensation.audition.count, 0);
}

TEST(ZAudioPlugin, ChannelMasksFollowMaxChannelsAndAmbisonics) {
  OptionsGuard guard;
  const struct {
    int32_t maxChannels;
    uint8_t ambisonics;
    int32_t expected;
  } cases[] = {{8, 0, 8}, {8, 1, 64}, {2, 1, 2}, {1, 0, 1}, {12, 0, 12}};
  for (const auto& c : cases) {
    ZPluginOptions::Global().Ambisonics = c.ambisonics;
    TestPlugin plugin;
    plugin.MaxChannels = c.maxChannels;
    plugin.Initialize();
    SCOPED_TRACE(c.maxChannels);
    EXPECT_EQ(plugin.MaxChannels, c.expected);
    ASSERT_EQ(plugin.Surround.ChannelEnable.Count(), c.expected);
    ASSERT_EQ(plugin.Surround.ChannelGain.Count(), c.expected);
    ASSERT_EQ(plugin.ChannelEnableCopy.Count(), c.expected);
    for (int32_t i = 0; i < c.expected; ++i) {
      EXPECT_EQ(plugin.Surround.ChannelEnable[i], 1);
      EXPECT_EQ(plugin.ChannelEnableCopy[i], 1);
      EXPECT_EQ(plugin.Surround.ChannelGain[i], 1.0);
    }
    EXPECT_EQ(plugin.Surround.ChannelEnable.Capacity(),
              c.expected <= 8 ? c.expected : (c.expected == 12 ? 16 : 64));
    EXPECT_EQ((plugin.OptionFlagsK & ZAudioPlugin::kWideChannelFeature) != 0, c.expected > 2);
  }
}

TEST(ZAudioPlugin, TheConfigurationFileIsReadOncePerProcess) {
  OptionsGuard guard;
  const std::string file = ZTempHome::Home() + "/.config/Quorvane/ZPluginConfiguration.xml";
  ZTempFolder::PutAt(file, "<Configuration Ambisonics=\"1\" ConfirmationEnabled=\"0\"/>");
  ZPluginOptions::Global() = ZPluginOptions();
  {
    TestPlugin first;
    EXPECT_EQ(ZPluginOptions::Global().Ambisonics, 1);
    EXPECT_EQ(ZPluginOptions::Global().ConfirmationEnabled, 0);
  }
  ZTempFolder::PutAt(file, "<Configuration Ambisonics=\"0\"/>");
  TestPlugin second;
  EXPECT_EQ(ZPluginOptions::Global().Ambisonics, 1);
  // Start-up also lets typed-in values be formulas.
  EXPECT_DOUBLE_EQ(ReadTypedNumber(ZString("2*3+1")), 7.0);
  std::remove(file.c_str());
}

TEST(ZAudioPlugin, GlobalConfigurationRoundTripsThroughTheNamedFolder) {
  TestPlugin plugin("Lowdrift");
  ZXMLItem saved;
  saved.AddSubItem(ZString("Keep"));
  plugin.SaveGlobalConfiguration(saved);
  ZXMLItem loaded;
  plugin.LoadGlobalConfiguration(loaded, false);
  EXPECT_EQ(loaded.GetName().ToUtf8(), "Configuration");
  EXPECT_EQ(loaded.SubItemCount(), 1);
  ZXMLItem missing;
  plugin.LoadGlobalConfiguration(missing, true);
  EXPECT_EQ(missing.GetName().ToUtf8(), "Configuration");
  EXPECT_EQ(missing.SubItemCount(), 0);
}

// Modulation parts that count what the plug-in asks of them.
struct PartLog {
  int32_t created = 0;
  int32_t setups = 0;
  int32_t resets = 0;
  int32_t primes = 0;
};
PartLog gLog;

class FakePart : public ZPluginModulationPart {
 public:
  explicit FakePart(ZParameter* value = nullptr) : value_(value) { ++gLog.created; }
  void Setup() override { ++gLog.setups; }
  void PrimeOutputs(int32_t) override { ++gLog.primes; }
  void AddHostParameters(int32_t) override {}
  bool RefreshHostParameters() override { return false; }
  void ClearLinks() override {}
  void ResolveTargets() override {}
  bool Drives(const ZParameterBase* parameter) const override {
    return parameter != nullptr && parameter == value_;
  }
  void Reset() override { ++gLog.resets; }

 private:
  ZParameter* value_;
};

std::unique_ptr<ZPluginModulationPart> MakeFake(ZAudioPlugin&, int32_t) {
  return std::make_unique<FakePart>();
}
std::unique_ptr<ZPluginModulationPart> MakeBypassDriver(ZAudioPlugin& owner, int32_t) {
  return std::make_unique<FakePart>(&owner.Bypass);
}

class ZAudioPluginParts : public ::testing::Test {
 protected:
  void SetUp() override {
    gLog = {};
    ZPluginModulationFactory& f = ZPluginModulationFactory::Installed();
    f.multiParameter = f.modulatorSet = f.arpeggiator = f.parameterLock = &MakeFake;
    f.controllerMapping = f.noteControllerMapping = &MakeFake;
  }
  void TearDown() override { ZPluginModulationFactory::Installed() = {}; }
};

TEST_F(ZAudioPluginParts, MultiParameterCountsSetTheFeatureBits) {
  const struct {
    int32_t count;
    uint8_t bits;
  } cases[] = {{15, 0}, {16, 0x02}, {31, 0x02}, {32, 0x03}};
  for (const auto& c : cases) {
    TestPlugin plugin;
    plugin.FeatureFlagsC = 0x30;
    plugin.FullMultiParameterCount = c.count;
    plugin.Initialize();
    EXPECT_EQ(plugin.MultiParameterList.size(), static_cast<size_t>(c.count));
    EXPECT_EQ(plugin.FeatureFlagsC & 0x03, c.bits) << c.count;
    EXPECT_NE(plugin.OptionFlagsG & ZAudioPlugin::kMultiParametersCreated, 0);
  }
}

TEST_F(ZAudioPluginParts, SubObjectsAreCreatedAndSetUpFromTheProperties) {
  TestPlugin plugin;
  plugin.MultiParameterCount = 4;
  plugin.LFOCount = 2;
  plugin.ControllerCount = 3;
  plugin.Initialize();
  EXPECT_EQ(plugin.MultiParameterList.size(), 4u);
  EXPECT_EQ(plugin.LFOList.size(), 2u);
  EXPECT_EQ(plugin.ControllerList.size(), 3u);
  EXPECT_EQ(plugin.NoteControllerList.size(), 3u);
  EXPECT_EQ(plugin.Arpeggiator, nullptr);  // option flags I bit 5 is clear by default
  EXPECT_NE(plugin.ParameterLock, nullptr);
  EXPECT_NE(plugin.FeatureFlagsA & ZAudioPlugin::kTakesMIDI, 0);
  SetUpAt(plugin, 48000, 128);
  EXPECT_EQ(gLog.setups, 6);
  // Only the modulator sets prime their outputs.
  EXPECT_EQ(gLog.primes, 2);
}

TEST_F(ZAudioPluginParts, ASecondInitializeKeepsThePartsAndTheHostList) {
  TestPlugin plugin;
  plugin.MultiParameterCount = 4;
  plugin.LFOCount = 2;
  plugin.ControllerCount = 3;
  plugin.Initialize();
  const ZPluginModulationPart* controller = plugin.ControllerList[0].get();
  const int32_t created = gLog.created;
  const int32_t entries = plugin.GetParameterEntryCount();
  plugin.Initialize();
  EXPECT_EQ(gLog.created, created);
  EXPECT_EQ(plugin.ControllerList[0].get(), controller);
  EXPECT_EQ(plugin.GetParameterEntryCount(), entries);
  SetUpAt(plugin, 48000, 128);
  EXPECT_EQ(gLog.setups, 6);
}

TEST_F(ZAudioPluginParts, APlainModuleCreatesNothingButIsInitialised) {
  TestPlugin plugin;
  plugin.FeatureFlagsA |= ZAudioPlugin::kModulationDisabled;
  plugin.OptionFlagsI |= ZAudioPlugin::kHasArpeggiator;
  plugin.Initialize();
  EXPECT_EQ(gLog.created, 0);
  EXPECT_TRUE(plugin.IsInitialized());
  EXPECT_EQ(plugin.GetParameterEntryCount(), 0);
  EXPECT_EQ(plugin.InternalBlockSize, 1);
}

TEST_F(ZAudioPluginParts, ModulationTargetsAreAnsweredByTheParts) {
  ZPluginModulationFactory::Installed().modulatorSet = &MakeBypassDriver;
  TestPlugin plugin;
  plugin.LFOCount = 1;
  plugin.Initialize();
  EXPECT_TRUE(plugin.IsParameterModulated(&plugin.Bypass));
  EXPECT_FALSE(plugin.IsParameterModulated(&plugin.HQOversampling));
}

TEST_F(ZAudioPluginParts, AModuleIsAttachedWithTheContainersSettings) {
  TestPlugin parent;
  parent.Initialize();
  parent.OptionFlagsE &= static_cast<uint8_t>(~ZAudioPlugin::kModulesKeepInputBuses);
  parent.OptionFlagsD = 0x28;
  TestPlugin module("Module");
  module.SetBusConfiguration(2, 2, 1);
  module.OptionFlagsD = 0x10;
  gLog = {};
  parent.AttachChild(&module, true);
  EXPECT_EQ(module.Parent, &parent);
  EXPECT_TRUE(module.IsChildPlugin());
  EXPECT_TRUE(module.IsInitialized());
  EXPECT_EQ(module.GetUndoHistory().GetLockCounter(), 1);
  EXPECT_EQ(module.ChannelMode, ZAudioPlugin::kModuleChannelMode);
  EXPECT_EQ(module.GetInputBusCount(), 1);
  // Bits 3, 5 and 7 come from the container (7 is set again by the module's own parameters),
  // bit 4 only stays while the container has it.
  EXPECT_EQ(module.OptionFlagsD, 0xA8);
  EXPECT_NE(module.FeatureFlagsC & ZAudioPlugin::kCreatedAsModule, 0);
  EXPECT_TRUE(module.ControllerList.empty());  // modules have no controller mappings
  EXPECT_EQ(&module.GetSharedSettings(), &parent.GetSharedSettings());
  EXPECT_EQ(parent.GetChildCount(), 1);
  EXPECT_TRUE(module.HasAncestorNamed(ZString("TestPlugin")));
  EXPECT_FALSE(parent.HasAncestorNamed(ZString("Module")));

  module.MinChannels = 4;
  parent.SetSampleRate(44100);
  parent.SetChannelCount(2);
  parent.HostMaxBlockSize = 512;
  parent.Setup();
  parent.ConfigureChild(&module, true);
  EXPECT_EQ(module.ProcessChannelCount, 4);
  EXPECT_DOUBLE_EQ(module.GetSampleRate(), 44100.0);
  // The module works in blocks as long as its container's, not one sample at a time.
  EXPECT_EQ(module.HostMaxBlockSize, 512);
  EXPECT_EQ(module.InternalBlockSize, 512);

  module.Uninitialize();
  EXPECT_EQ(parent.GetChildCount(), 0);
  module.Uninitialize();
  EXPECT_EQ(parent.GetChildCount(), 0);
}

TEST_F(ZAudioPluginParts, ModulesGetReaderWriterLocksWhenTheContainerAsks) {
  TestPlugin parent;
  parent.Initialize();
  TestPlugin shared("Shared");
  ZLockable* sharedLock = &shared.GetProcessingLock();
  parent.AttachChild(&shared, false);
  EXPECT_EQ(&shared.GetProcessingLock(), sharedLock);
  EXPECT_FALSE(shared.ModulesGetOwnLocks);

  parent.ModulesGetOwnLocks = true;
  TestPlugin module("Module");
  ZLockable* oldLock = &module.GetProcessingLock();
  parent.AttachChild(&module, false);
  EXPECT_TRUE(module.ModulesGetOwnLocks);
  ZLockable& processing = module.GetProcessingLock();
  EXPECT_NE(&processing, oldLock);
  EXPECT_NE(&processing, &module.GetAutomationLock());
  // Blocks hold the lock shared: a second shared hold is granted, an exclusive one (a set-up)
  // is not, as a critical section would grant neither.
  ASSERT_TRUE(processing.Lock(false, false, false));
  bool sharedGranted = false;
  bool exclusiveGranted = true;
  std::thread other([&] {
    sharedGranted = processing.Lock(false, false, false);
    if (sharedGranted) processing.Unlock(false);
    exclusiveGranted = processing.Lock(false, true, false);
    if (exclusiveGranted) processing.Unlock(true);
  });
  other.join();
  processing.Unlock(false);
  EXPECT_TRUE(sharedGranted);
  EXPECT_FALSE(exclusiveGranted);
  module.Uninitialize();
  shared.Uninitialize();
}

TEST(ZAudioPlugin, AttachmentSlotsKeepEightObjectsAndDeleteTheOwnedOnes) {
  struct Counted : ZValueAttachment {
    explicit Counted(int& deaths) : deaths_(deaths) {}
    ~Counted() override { ++deaths_; }
    int& deaths_;
  };
  int deaths = 0;
  Counted borrowed(deaths);
  {
    TestPlugin plugin;
    EXPECT_EQ(plugin.FindAttachment(-1), nullptr);
    for (int32_t i = 0; i < 7; ++i)
      ASSERT_TRUE(plugin.Attach(i, new Counted(deaths), ZValue::kAttachmentOwned));
    ASSERT_TRUE(plugin.Attach(7, &borrowed, 0));
    EXPECT_FALSE(plugin.Attach(8, &borrowed, 0));
    EXPECT_EQ(plugin.FindAttachment(7), &borrowed);
    // Replacing an owned object deletes it; detaching frees the slot.
    ASSERT_TRUE(plugin.Attach(3, new Counted(deaths), ZValue::kAttachmentOwned));
    EXPECT_EQ(deaths, 1);
    plugin.Detach(0);
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(plugin.FindAttachment(0), nullptr);
    EXPECT_TRUE(plugin.Attach(8, &borrowed, 0));
  }
  // The six owned objects left go with the plug-in; the borrowed one stays.
  EXPECT_EQ(deaths, 8);
}

TEST(ZAudioPlugin, TheBaseListensToAllButTheFourEventsOfThePluginClasses) {
  TestPlugin plugin;
  ZPluginEvent payload{nullptr, &plugin, nullptr};
  EXPECT_FALSE(plugin.ParametersChanging.ExecuteImmediately(&payload));
  EXPECT_FALSE(plugin.ParametersChanged.ExecuteImmediately(&payload));
  EXPECT_TRUE(plugin.OnGUISetup.ExecuteImmediately(&payload));
  EXPECT_TRUE(plugin.OnResetRequest.ExecuteImmediately(&payload));
  // The plug-in class follows its latency and block size.
  plugin.HostMaxBlockSize = 4096;
  plugin.ActiveChannelCount = 8;
  EXPECT_TRUE(plugin.BlockSizeChanged.ExecuteImmediately(&payload));
  EXPECT_EQ(plugin.InternalBlockSize, 512);
  EXPECT_TRUE(plugin.LatencyChanged.ExecuteImmediately(&payload));
}

// A plug-in with one host-automatable parameter of its own.
class SwitchPlugin : public TestPlugin {
 public:
  SwitchPlugin() { ZParameter::Register(Switch, this, ZString("Switch"), ZString(), ZString()); }
  ZOnOffParameter Switch;
};

TEST(ZAudioPlugin, EditsBelowTheThresholdOnlyNotify) {
  FakeHost host;
  auto owned = std::make_unique<SwitchPlugin>();
  SwitchPlugin& plugin = *owned;
  host.AttachPlugin(std::move(owned), ZString("VST3"));
  struct Listener : ZEventLinks {
    void OnChanged(ZParameterChangedPayload* p) { seen.push_back({p->index, p->value}); }
    std::vector<std::pair<int32_t, double>> seen;
  } listener;
  plugin.ParameterChangedEvent.AddListener(&listener, &Listener::OnChanged);

  plugin.OnParameterEdited(0, 0.5e-8);
  EXPECT_TRUE(host.sent.empty());
  plugin.OnParameterEdited(0, 1.0);
  ASSERT_EQ(host.sent.size(), 1u);
  EXPECT_EQ(host.sent[0].second, 1.0);
  ASSERT_EQ(listener.seen.size(), 2u);
  EXPECT_EQ(listener.seen[0].second, 0.5e-8);

  // While a rebuild runs edits reach nobody but the listeners.
  plugin.LoadCounter().fetch_add(1);
  plugin.OnParameterEdited(0, 0.0);
  plugin.LoadCounter().fetch_sub(1);
  EXPECT_EQ(host.sent.size(), 1u);
  EXPECT_EQ(listener.seen.size(), 3u);
  const int32_t entries = plugin.GetParameterEntryCount();
  EXPECT_EQ(plugin.RebuildHostParameters(false), 0);
  EXPECT_EQ(plugin.GetParameterEntryCount(), entries);
  EXPECT_EQ(plugin.LoadCounter().load(), 0);
}

TEST(ZAudioPlugin, TheSleepTimerRestartsTheCountdownAndCopiesTheSleepSwitch) {
  for (const bool maySleep : {true, false}) {
    SCOPED_TRACE(maySleep);
    TestPlugin plugin;
    if (!maySleep) plugin.OptionFlagsL &= static_cast<uint8_t>(~ZAudioPlugin::kSleepTimerHeld);
    plugin.Initialize();
    plugin.SetSampleRate(48000);
    plugin.ResetSleepTimer();
    EXPECT_EQ(plugin.SleepCountdown.load(), 96000);
    EXPECT_NE(plugin.GetRunFlags() & ZAudioPluginBase::kRunWoke, 0);
    EXPECT_EQ((plugin.OptionFlagsL & ZAudioPlugin::kSleepAllowed) != 0, maySleep);
  }
}

TEST(ZAudioPlugin, TheAutomaticOversamplingChoiceIsMadeOnce) {
  TestPlugin plugin;
  plugin.Initialize();
  plugin.OptionFlagsL |= ZAudioPlugin::kChooseOversampling;
  SetUpAt(plugin, 96000, 256);
  // The first set-up knows no processing rate yet: "1x".
  EXPECT_EQ(plugin.OversamplingNormal.GetValue().GetIndex(), 0);

  TestPlugin later;
  later.Initialize();
  SetUpAt(later, 96000, 256);
  later.OptionFlagsL |= ZAudioPlugin::kChooseOversampling;
  later.Setup();
  EXPECT_EQ(later.OversamplingNormal.GetValue().GetIndex(), 1);
  EXPECT_EQ(later.OversamplingOffline.GetValue().GetIndex(), 1);
  EXPECT_EQ(later.OversamplingFactor, 2);
  later.OversamplingNormal.GetValue().SetIndex(0);
  later.Setup();
  EXPECT_EQ(later.OversamplingNormal.GetValue().GetIndex(), 0);
}

TEST(ZAudioPlugin, TheParameterMenuOffersHelpOnlyWithAHelpText) {
  TestPlugin plugin;
  plugin.Initialize();
  std::vector<ZParameterMenuItem> items;
  plugin.BuildParameterMenu(0, items);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].text.ToUtf8(), "Default value");
  EXPECT_EQ(items[0].command, ZAudioPlugin::kParameterMenuReset);
  plugin.HQOversampling.SetHelpText(ZString("Linear phase."));
  items.clear();
  plugin.BuildParameterMenu(3, items);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[1].text.ToUtf8(), "Help");
  EXPECT_EQ(items[1].icon, 30);
  items.clear();
  plugin.BuildParameterMenu(99, items);
  EXPECT_EQ(items.size(), 2u);
}

TEST(ZAudioPlugin, ResetFromTheMenuResetsTheLinkedRing) {
  TestPlugin plugin;
  plugin.Initialize();
  plugin.Bypass.SetNextLinked(&plugin.HQOversampling);
  plugin.HQOversampling.SetNextLinked(&plugin.OversamplingOffline);
  plugin.OversamplingOffline.SetNextLinked(&plugin.Bypass);
  plugin.SetBypass(true);
  plugin.HQOversampling.SetNormalized(0.0);
  plugin.OversamplingOffline.SetNormalized(1.0);
  plugin.HandleParameterMenuChoice(0, ZAudioPlugin::kParameterMenuReset);
  EXPECT_FALSE(plugin.Bypass.IsOn());
  EXPECT_TRUE(plugin.HQOversampling.IsOn());
  EXPECT_EQ(plugin.OversamplingOffline.GetValue().GetIndex(), 0);
  // Other commands and indexes outside the list do nothing.
  plugin.SetBypass(true);
  plugin.HandleParameterMenuChoice(0, 7);
  plugin.HandleParameterMenuChoice(99, ZAudioPlugin::kParameterMenuReset);
  EXPECT_TRUE(plugin.Bypass.IsOn());
}

}  // namespace

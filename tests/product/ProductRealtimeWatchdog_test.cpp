// The whole product under host automation with the real-time watchdog armed: whatever a host, a
// link or a macro changes, and whatever the host does between blocks, the audio thread neither
// allocates nor waits. Each case names the first offending parameters and the first offence's
// stack.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/ZAudioThreadScope.h"
#include "core/ZMemoryStream.h"
#include "gui/ZEmbeddedEditor.h"
#include "gui/ZGuiPlatform.h"
#include "gui/fake/ZFakeWindowServices.h"
#include "hosts/vst2/ZAudioPluginVSTAdapter.h"
#include "hosts/vst2/ZVST2Entry.h"
#include "modulation/ZLFO.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/base/ZAudioPluginInterface.h"
#include "plugin/base/ZHostParameterEntry.h"
#include "plugin/containers/ZAudioPluginModular.h"
#include "plugin/parameters/ZParameter.h"
#include "product/CustomPlugin.h"
#include "tests/ZBoundedWait.h"
#include "tests/ZThreadedRounds.h"
#include "tests/core/ZRealtimeWatchdog.h"
#include "tests/hosts/ZVST2TestHost.h"
#include "tests/hosts/ZVST3InProcess.h"
#include "tests/product/ZAdaptedProduct.h"

namespace {

namespace vst2 = platform::vst2;
using namespace vst3test;

constexpr int32_t kWatchdogBlock = 64;
// Longer than any set-up's maximum the hosts below announce.
constexpr int32_t kLongBlock = 4 * Instance::kMaxBlock + 17;
constexpr double kWatchdogRate = 48000.0;

// One product instance behind a host format's adapter, driven from the calling thread, which
// becomes its audio thread.
class WatchedProduct {
 public:
  virtual ~WatchedProduct() = default;
  virtual int32_t ParameterCount() const = 0;
  virtual std::string ParameterName(int32_t index) const = 0;
  virtual double ParameterValue(int32_t index) const = 0;
  // The value reaches the processor as the format's hosts send it from their audio thread.
  virtual void SetParameter(int32_t index, int32_t offset, double normalized) = 0;
  virtual void Process(int32_t count) = 0;
  // Processing stops and starts again, as hosts do around a transport jump or a device change.
  virtual void SuspendAndResume() = 0;
  virtual ZAudioPluginBase& Plugin() = 0;

 protected:
  // The host's buffers, long enough for the longest block; quiet noise in.
  void SizeBuffers(size_t channels) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> noise(-0.25f, 0.25f);
    in_.assign(channels, std::vector<float>(kLongBlock));
    out_.assign(channels, std::vector<float>(kLongBlock));
    for (auto& channel : in_)
      for (float& sample : channel) sample = noise(random);
  }
  std::vector<std::vector<float>> in_;
  std::vector<std::vector<float>> out_;
};

class WatchedVST3Product final : public WatchedProduct {
 public:
  WatchedVST3Product() {
    InProcess made = CreateInProcess("Lowdrift");
    if (!made.instance) return;
    adapter_ = made.adapter;
    instance_ = std::move(made.instance);
    EXPECT_TRUE(instance_->SetUp());
    for (int32 i = 0; i < instance_->controller->getParameterCount(); ++i) {
      ParameterInfo info{};
      instance_->controller->getParameterInfo(i, info);
      if ((info.flags & ParameterInfo::kIsReadOnly) == 0) parameters_.push_back(info);
    }
    SizeBuffers(2);
    outputEvents_ = InterfacePtr<EventList>::Adopt(new EventList(256));
    changes_ = InterfacePtr<ParameterChanges>::Adopt(new ParameterChanges);
  }
  ~WatchedVST3Product() override {
    if (instance_) instance_->TearDown();
  }

  int32_t ParameterCount() const override { return static_cast<int32_t>(parameters_.size()); }
  std::string ParameterName(int32_t index) const override {
    const std::u16string title = vst3test::Text(parameters_[static_cast<size_t>(index)].title);
    return std::string(title.begin(), title.end());
  }
  double ParameterValue(int32_t index) const override {
    return instance_->controller->getParamNormalized(parameters_[static_cast<size_t>(index)].id);
  }
  void SetParameter(int32_t index, int32_t offset, double normalized) override {
    const ParamID id = parameters_[static_cast<size_t>(index)].id;
    instance_->controller->setParamNormalized(id, normalized);
    int32 queue = 0;
    changes_->addParameterData(id, queue)->addPoint(offset, normalized, queue);
  }
  void Process(int32_t count) override {
    float* inputs[2] = {in_[0].data(), in_[1].data()};
    float* outputs[2] = {out_[0].data(), out_[1].data()};
    AudioBusBuffers inputBus{2, 0, {inputs}};
    AudioBusBuffers outputBus{2, 0, {outputs}};
    outputEvents_->Clear();
    ProcessData data{kRealtime, kSample32, count,   1,
                     1,         &inputBus, &outputBus, changes_.get(),
                     nullptr,   nullptr,   outputEvents_.get(), nullptr};
    EXPECT_EQ(instance_->processor->process(data), kResultOk);
    changes_->Clear();
  }
  void SuspendAndResume() override {
    instance_->processor->setProcessing(0);
    instance_->component->setActive(0);
    instance_->component->setActive(1);
    instance_->processor->setProcessing(1);
  }
  ZAudioPluginBase& Plugin() override { return *adapter_->GetPlugin(); }
  bool Made() const { return instance_ != nullptr; }

 private:
  ZAudioPluginVST3Adapter* adapter_ = nullptr;
  std::unique_ptr<Instance> instance_;
  std::vector<ParameterInfo> parameters_;
  InterfacePtr<EventList> outputEvents_;
  InterfacePtr<ParameterChanges> changes_;
};

class WatchedVST2Product final : public WatchedProduct {
 public:
  WatchedVST2Product() {
    adapter_ = ZVST2DispatchCreateInstance(kVST2PluginName, "", kVST2UniqueId,
                                           &ZVST2TestHost::Callback);
    if (adapter_ == nullptr) return;
    host_.effect = adapter_->getAeffect();
    // What the host records while the plug-in calls it back from a block is kept in place.
    host_.timeRequests.reserve(1 << 20);
    host_.automated.reserve(1 << 16);
    host_.Dispatch(vst2::effOpen);
    host_.Dispatch(vst2::effSetSampleRate, 0, 0, nullptr, static_cast<float>(kWatchdogRate));
    host_.Dispatch(vst2::effSetBlockSize, 0, Instance::kMaxBlock);
    host_.Dispatch(vst2::effMainsChanged, 0, 1);
    SizeBuffers(static_cast<size_t>(std::max(host_.effect->numInputs, host_.effect->numOutputs)));
  }
  ~WatchedVST2Product() override {
    if (host_.effect != nullptr) host_.Dispatch(vst2::effMainsChanged, 0, 0);
    host_.Close();
  }
  WatchedVST2Product(const WatchedVST2Product&) = delete;
  WatchedVST2Product& operator=(const WatchedVST2Product&) = delete;

  int32_t ParameterCount() const override { return host_.effect->numParams; }
  std::string ParameterName(int32_t index) const override {
    return adapter_->GetPlugin()->GetHostParameterName(index, true).ToUtf8();
  }
  double ParameterValue(int32_t index) const override { return host_.GetParameter(index); }
  void SetParameter(int32_t index, int32_t, double normalized) override {
    host_.SetParameter(index, static_cast<float>(normalized));
  }
  void Process(int32_t count) override {
    host_.timeRequests.clear();
    host_.Process(in_, out_, count);
  }
  void SuspendAndResume() override {
    host_.Dispatch(vst2::effMainsChanged, 0, 0);
    host_.Dispatch(vst2::effMainsChanged, 0, 1);
  }
  ZAudioPluginBase& Plugin() override { return *adapter_->GetPlugin(); }
  bool Made() const { return host_.effect != nullptr; }

 private:
  ZVST2TestHost host_;
  ZAudioPluginVSTAdapter* adapter_ = nullptr;
};

// The product's editor made and opened on a GUI thread of its own, as a host's GUI thread does,
// and shown as the adapters' views tell the plug-in. That thread ticks the editor at 40 Hz of a
// fake clock whenever it is asked to, and closes the editor when this goes. Both sides sleep
// while they wait for the other, so that a waiting thread leaves the machine's cores to the
// working one.
class EditorOnItsThread {
 public:
  explicit EditorOnItsThread(ZAudioPlugin& plugin) : plugin_(plugin), gui_([this] { Run(); }) {
    std::unique_lock lock(mutex_);
    if (!ZWaitUntil(changed_, lock, [this] { return opened_ >= 0; }))
      ADD_FAILURE() << "the editor's thread did not get the editor open";
  }
  ~EditorOnItsThread() {
    {
      const std::lock_guard lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    gui_.join();
  }
  EditorOnItsThread(const EditorOnItsThread&) = delete;
  EditorOnItsThread& operator=(const EditorOnItsThread&) = delete;

  bool Opened() const {
    const std::lock_guard lock(mutex_);
    return opened_ == 1;
  }
  int64_t Ticks() const {
    const std::lock_guard lock(mutex_);
    return ticks_;
  }
  // [not inside a block] The editor ticks once more, at once or when it is done with the last.
  void RequestTick() {
    {
      const std::lock_guard lock(mutex_);
      ++requested_;
    }
    changed_.notify_all();
  }
  // [not inside a block] Waits until the editor is at most `behind` ticks short of the requests.
  // An editor that stalls fails the case once, and later waits no longer wait for it.
  void WaitUntilBehindBy(int64_t behind) const {
    std::unique_lock lock(mutex_);
    if (stalled_) return;
    if (ZWaitUntil(changed_, lock,
                   [&] { return opened_ != 1 || requested_ - ticks_ <= behind; }))
      return;
    stalled_ = true;
    ADD_FAILURE() << "the editor stalled " << requested_ - ticks_ << " ticks behind";
  }
  void Tick() {
    RequestTick();
    WaitUntilBehindBy(0);
  }

 private:
  void Run() {
    auto* editor = plugin_.CreateEditor() ? dynamic_cast<ZEmbeddedEditor*>(plugin_.GetPluginWindow())
                                          : nullptr;
    auto fake = std::make_shared<ZFakeWindowServices>();
    fake->SetCaptureFrames(false);
    auto platform = std::make_shared<ZGuiPlatform>(fake);
    if (editor != nullptr) editor->SetPlatformSource([platform] { return platform; });
    const bool open =
        editor != nullptr && editor->Open(fake->AddForeignWindow({0, 0, 1999, 1399}, 0));
    if (open) plugin_.SetEditorOpen(true);
    {
      const std::lock_guard lock(mutex_);
      opened_ = open ? 1 : 0;
    }
    changed_.notify_all();
    if (!open) return;
    for (;;) {
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return stop_ || ticks_ < requested_; });
        if (stop_) break;
      }
      fake->Advance(25);
      // Every tick paints the whole face, the preset names with it.
      editor->Window().Invalidate();
      editor->Tick();
      {
        const std::lock_guard lock(mutex_);
        ++ticks_;
      }
      changed_.notify_all();
    }
    plugin_.SetEditorOpen(false);
  }

  ZAudioPlugin& plugin_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  int32_t opened_ = -1;
  int64_t requested_ = 0;
  int64_t ticks_ = 0;
  bool stop_ = false;
  mutable bool stalled_ = false;
  std::thread gui_;
};

// Counts what the audio thread did wrong and keeps the names of the first few changes that did.
class Offences {
 public:
  explicit Offences(const ZRealtimeWatchdog& watchdog) : watchdog_(watchdog) {}

  // Call after each change's block: names the change when it brought new offences.
  void After(const std::string& change) {
    const int64_t total = watchdog_.Total();
    if (total != seen_ && ++named_ <= kNamed) names_ += "  " + change + "\n";
    seen_ = total;
  }
  std::string Describe() const { return "offending changes:\n" + names_ + watchdog_.Report(); }

 private:
  static constexpr int32_t kNamed = 40;
  const ZRealtimeWatchdog& watchdog_;
  int64_t seen_ = 0;
  int32_t named_ = 0;
  std::string names_;
};

// No allocation and no waiting lock acquisition on the audio thread. Waits that outlast their
// bound (a worker late with its share of a block) depend on the machine's load and are only
// listed in the description.
void ExpectRealtime(const ZRealtimeWatchdog& watchdog, const std::string& description) {
  EXPECT_EQ(watchdog.Count(ZRealtimeWatchdog::Offence::kAllocation), 0) << description;
  EXPECT_EQ(watchdog.Count(ZRealtimeWatchdog::Offence::kBlockingWait), 0) << description;
}

using producttest::Format;

class ProductRealtimeWatchdog : public ::testing::TestWithParam<Format> {
 protected:
  void SetUp() override {
    if (!ZRealtimeWatchdog::Available())
      GTEST_SKIP() << "watching the heap needs a sanitizer runtime";
    // Other suites of this program replace the modulator factory the library installs.
    ZAudioPlugin::ZLFO::Install();
    if (GetParam() == Format::kVST3) {
      auto made = std::make_unique<WatchedVST3Product>();
      ASSERT_TRUE(made->Made());
      product_ = std::move(made);
    } else {
      auto made = std::make_unique<WatchedVST2Product>();
      ASSERT_TRUE(made->Made());
      product_ = std::move(made);
    }
    // Settled: what the first blocks size once is not counted.
    for (int32_t i = 0; i < 8; ++i) product_->Process(kWatchdogBlock);
  }

  std::unique_ptr<WatchedProduct> product_;
};

// Every host control to the far end and back, each change in its own block; `between` runs
// after each control's blocks, outside them.
void ChangeEveryHostParameter(WatchedProduct& product, const std::function<void()>& between) {
  const int32_t count = product.ParameterCount();
  ASSERT_GT(count, 100);
  std::vector<double> initial(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) initial[static_cast<size_t>(i)] = product.ParameterValue(i);
  ZRealtimeWatchdog watchdog;
  Offences offences(watchdog);
  for (int32_t i = 0; i < count; ++i) {
    const double start = initial[static_cast<size_t>(i)];
    product.SetParameter(i, 0, start < 0.5 ? 1.0 : 0.0);
    product.Process(kWatchdogBlock);
    product.SetParameter(i, kWatchdogBlock / 2, start);
    product.Process(kWatchdogBlock);
    offences.After(product.ParameterName(i));
    between();
  }
  ExpectRealtime(watchdog, offences.Describe());
}

TEST_P(ProductRealtimeWatchdog, EveryHostParameterChangesWithoutAllocatingOrWaiting) {
  ChangeEveryHostParameter(*product_, [] {});
}

// With the editor shown, the block set-ups that ask for an editor refresh leave it to the
// editor's tick, which runs after every control.
TEST_P(ProductRealtimeWatchdog, EveryHostParameterChangesWithTheEditorOpenStaysRealtime) {
  auto* plugin = dynamic_cast<ZAudioPlugin*>(&product_->Plugin());
  ASSERT_NE(plugin, nullptr);
  EditorOnItsThread editor(*plugin);
  ASSERT_TRUE(editor.Opened());
  ChangeEveryHostParameter(*product_, [&editor] { editor.Tick(); });
  EXPECT_GE(editor.Ticks(), product_->ParameterCount());
  EXPECT_EQ(plugin->EditorDirty.load() & ZAudioPlugin::kEditorRefreshValues, 0);
}

// Links and macros change their targets from the audio thread, between the blocks too, and
// reach parameters that no host sees. A block runs after every few changes.
void ChangeEveryParameterAsLinksAndMacrosDo(WatchedProduct& product, Offences& offences) {
  constexpr int32_t kChangesPerBlock = 8;
  ZAudioPluginBase& plugin = product.Plugin();
  const int32_t count = plugin.GetParameterEntryCount();
  ASSERT_GT(count, product.ParameterCount() / 2);
  for (int32_t first = 0; first < count; first += kChangesPerBlock) {
    const int32_t end = std::min(first + kChangesPerBlock, count);
    std::array<double, kChangesPerBlock> starts{};
    std::string changed;
    for (int32_t i = first; i < end; ++i) {
      const ZParameter& parameter = *plugin.GetParameterEntry(i).GetParameter();
      starts[static_cast<size_t>(i - first)] = parameter.GetNormalized();
      changed += plugin.GetHostParameterName(i, true).ToUtf8() + "; ";
    }
    // To the far end and back, each time in a block of its own.
    for (const bool back : {false, true}) {
      {
        const ZAudioThreadScope block(plugin.GetBlockThread());
        for (int32_t i = first; i < end; ++i) {
          ZParameter* parameter = plugin.GetParameterEntry(i).GetParameter();
          const double start = starts[static_cast<size_t>(i - first)];
          const double value = back ? start : (start < 0.5 ? 1.0 : 0.0);
          if (parameter->SetNormalized(value)) parameter->Changed(value);
        }
      }
      product.Process(kWatchdogBlock);
    }
    offences.After(changed);
  }
}

TEST_P(ProductRealtimeWatchdog, EveryParameterChangedAsLinksAndMacrosDoStaysRealtime) {
  ZRealtimeWatchdog watchdog;
  Offences offences(watchdog);
  ASSERT_NO_FATAL_FAILURE(ChangeEveryParameterAsLinksAndMacrosDo(*product_, offences));
  ExpectRealtime(watchdog, offences.Describe());
}

TEST_P(ProductRealtimeWatchdog, RandomAutomationStaysRealtime) {
  WatchedProduct& product = *product_;
  const int32_t count = product.ParameterCount();
  std::mt19937 random(90);
  SCOPED_TRACE("seed 90");
  std::uniform_int_distribution<int32_t> pick(0, count - 1);
  std::uniform_int_distribution<int32_t> offset(0, kWatchdogBlock - 1);
  std::uniform_real_distribution<double> value(0.0, 1.0);
  ZRealtimeWatchdog watchdog;
  Offences offences(watchdog);
  // One second of audio, a handful of changes in every block.
  for (int32_t block = 0; block < static_cast<int32_t>(kWatchdogRate) / kWatchdogBlock; ++block) {
    std::string changed;
    for (int32_t k = 0; k < 4; ++k) {
      const int32_t index = pick(random);
      product.SetParameter(index, offset(random), value(random));
      changed += product.ParameterName(index) + "; ";
    }
    product.Process(kWatchdogBlock);
    offences.After(changed);
  }
  ExpectRealtime(watchdog, offences.Describe());
}

// A switch lane on a module that passes its line: each change heard in its block, then the
// routing it ordered made off the audio thread and brought in force by the next block; the
// way back on runs the entry that routing kept for the module.
TEST_P(ProductRealtimeWatchdog, ASwitchLaneStaysRealtime) {
  WatchedProduct& product = *product_;
  const auto* rack = dynamic_cast<const ZAudioPluginModular*>(&product.Plugin());
  ASSERT_NE(rack, nullptr);
  // The name as the host lists it (VST2: the plug-in's short one; VST3: the title).
  const auto listed = [&](int32_t i) {
    return GetParam() == Format::kVST2 ? product.Plugin().GetHostParameterName(i, false).ToUtf8()
                                       : product.ParameterName(i);
  };
  int32_t limiter = -1;
  for (int32_t i = 0; i < product.ParameterCount() && limiter < 0; ++i)
    if (listed(i) == "Limiter (Global)") limiter = i;
  ASSERT_GE(limiter, 0);
  ZRealtimeWatchdog watchdog;
  Offences offences(watchdog);
  for (const double value : {0.0, 1.0, 0.0, 1.0}) {
    product.SetParameter(limiter, kWatchdogBlock / 2, value);
    product.Process(kWatchdogBlock);
    ASSERT_TRUE(ZPollUntil([rack] { return !rack->IsPreparingRouting(); }))
        << "the routing the switch ordered was never made";
    product.Process(kWatchdogBlock);
    offences.After(value == 0.0 ? "Limiter (Global) off" : "Limiter (Global) on");
  }
  ExpectRealtime(watchdog, offences.Describe());
}

TEST_P(ProductRealtimeWatchdog, TheFirstBlocksAfterAResumeStayRealtime) {
  WatchedProduct& product = *product_;
  ZRealtimeWatchdog watchdog;
  Offences offences(watchdog);
  for (int32_t round = 0; round < 3; ++round) {
    // The host's own thread stops and starts processing; only the blocks are watched.
    product.SuspendAndResume();
    for (int32_t block = 0; block < 4; ++block) {
      product.Process(kWatchdogBlock);
      offences.After("block " + std::to_string(block) + " after resume");
    }
  }
  ExpectRealtime(watchdog, offences.Describe());
}

TEST_P(ProductRealtimeWatchdog, BlocksLongerThanTheSetUpsMaximumStayRealtime) {
  WatchedProduct& product = *product_;
  ZRealtimeWatchdog watchdog;
  Offences offences(watchdog);
  for (int32_t round = 0; round < 3; ++round) {
    product.Process(kLongBlock);
    offences.After("block longer than the set-up's maximum");
    product.Process(kWatchdogBlock);
    offences.After("block after it");
  }
  ExpectRealtime(watchdog, offences.Describe());
}

// Under ThreadSanitizer only the *Threads suites run.
using ProductRealtimeWatchdogThreads = ProductRealtimeWatchdog;
// The editor sits above both adapters: its cases run through one format.
using ProductRealtimeWatchdogEditorThreads = ProductRealtimeWatchdog;

// An editor changes every parameter on its own thread while the host automates and plays. Each
// moves a quarter of its range and back: the far ends (oversampling at its highest factor) set
// the whole rack up at rates whose buffers outgrow a sanitizer run's memory.
TEST_P(ProductRealtimeWatchdogThreads, AnEditorThreadNeverStallsTheAudioThread) {
  WatchedProduct& product = *product_;
  ZAudioPluginBase& plugin = product.Plugin();
  const int32_t count = plugin.GetParameterEntryCount();
  std::vector<ZParameter*> parameters;
  for (int32_t i = 0; i < count; ++i)
    parameters.push_back(plugin.GetParameterEntry(i).GetParameter());
  std::mt19937 random(91);
  SCOPED_TRACE("seed 91");
  std::uniform_int_distribution<int32_t> pick(0, product.ParameterCount() - 1);
  std::uniform_real_distribution<double> value(0.0, 1.0);
  ZRealtimeWatchdog watchdog;
  std::atomic<bool> done{false};
  std::atomic<int32_t> changes{0};
  std::thread editor([&] {
    for (ZParameter* parameter : parameters) {
      const double start = parameter->GetNormalized();
      for (const double v : {start < 0.5 ? start + 0.25 : start - 0.25, start}) {
        if (parameter->SetNormalized(v)) parameter->Changed(v);
        changes.fetch_add(1);
      }
    }
    done.store(true);
    changes.fetch_add(1);
  });
  int32_t blocks = 0;
  int32_t seen = 0;
  while (!done.load() || blocks < 64) {
    product.SetParameter(pick(random), 0, value(random));
    product.Process(kWatchdogBlock);
    ++blocks;
    // A host's audio thread leaves the other threads time between blocks. Back to back, the
    // editor could wait for the automation lock through thousands of them (the lock is not
    // fair), so the next block waits, outside any block, for the editor's next change (asleep,
    // leaving the core to the editor).
    if (!done.load()) {
      ASSERT_TRUE(ZPollUntil([&] { return changes.load() != seen; }))
          << "the editor's thread stalled after " << seen << " changes";
    }
    seen = changes.load();
  }
  editor.join();
  ExpectRealtime(watchdog, watchdog.Report());
}

// The open editor ticks at 40 Hz of the audio's time on its own thread while the host automates
// twenty of the face's controls and plays a minute (ten seconds under ThreadSanitizer, 400 ticks
// of the editor against 937 blocks): the audio thread never allocates or waits for the editor.
TEST_P(ProductRealtimeWatchdogEditorThreads, AnOpenEditorTicksWhileTheHostAutomatesAndPlays) {
  WatchedProduct& product = *product_;
  auto* plugin = dynamic_cast<ZAudioPlugin*>(&product.Plugin());
  ASSERT_NE(plugin, nullptr);
  constexpr int32_t kBlock = 512;
  constexpr int64_t kBlocks = ZThreadedRounds(60, 10) * 48000 / kBlock;
  constexpr int64_t kSamplesPerTick = 48000 / 40;
  EditorOnItsThread editor(*plugin);
  ASSERT_TRUE(editor.Opened()) << "the editor did not open";
  ZRealtimeWatchdog watchdog;
  int64_t requested = 0;
  for (int64_t b = 0; b < kBlocks; ++b) {
    product.SetParameter(int32_t(b % 20), 0, 0.5 + 0.4 * std::sin(double(b) * 0.013));
    product.Process(kBlock);
    for (; (b + 1) * kBlock >= (requested + 1) * kSamplesPerTick; ++requested) editor.RequestTick();
    // A host leaves the GUI thread time between blocks: the next block waits, outside any
    // block, until the editor is at most two ticks behind.
    editor.WaitUntilBehindBy(2);
  }
  editor.WaitUntilBehindBy(0);
  ExpectRealtime(watchdog, watchdog.Report());
  EXPECT_GE(editor.Ticks(), kBlocks * kBlock / kSamplesPerTick - 2);
}

std::vector<uint8_t> SavedState(ZAudioPluginInterface& host) {
  ZMemoryStream stream;
  host.SaveState(stream);
  return {stream.GetData(), stream.GetData() + stream.GetSize()};
}

// The host loads states back to back on its main thread while it plays: each block runs the
// state before or the one after, or passes its input through while a load holds the lock, and
// never allocates or waits.
TEST_P(ProductRealtimeWatchdogThreads, StatesLoadBackToBackWhileTheAudioThreadPlays) {
  WatchedProduct& product = *product_;
  ZAudioPluginInterface& host = *product.Plugin().GetHostInterface();
  const std::vector<uint8_t> standard = SavedState(host);
  // A quarter of the range, as in the editor's case above.
  for (int32_t i = 0; i < product.ParameterCount(); i += 5) {
    const double start = product.ParameterValue(i);
    product.SetParameter(i, 0, start < 0.5 ? start + 0.25 : start - 0.25);
    product.Process(kWatchdogBlock);
  }
  const std::vector<uint8_t> moved = SavedState(host);
  ASSERT_NE(standard, moved);
  ZRealtimeWatchdog watchdog;
  std::atomic<bool> done{false};
  std::atomic<int32_t> failed{0};
  std::thread loader([&] {
    for (int32_t i = 0; i < 4; ++i) {
      const std::vector<uint8_t>& state = i % 2 == 0 ? standard : moved;
      if (!host.LoadState(state.data(), static_cast<int64_t>(state.size()))) failed.fetch_add(1);
    }
    done.store(true);
  });
  while (!done.load()) {
    product.Process(kWatchdogBlock);
    // A host's audio thread leaves the core between blocks: back to back on a shared core the
    // loader waited for the locks of blocks preempted while they held them.
    std::this_thread::yield();
  }
  loader.join();
  EXPECT_EQ(failed.load(), 0);
  ExpectRealtime(watchdog, watchdog.Report());
  EXPECT_EQ(SavedState(host), moved);
}

// The host loads states on its main thread while it automates and plays, and the open editor
// paints the whole face, the preset names with it, on the GUI thread: what a load names anew is
// never read while it is written, and the audio thread neither allocates nor waits.
TEST_P(ProductRealtimeWatchdogEditorThreads,
       StatesLoadWhileTheOpenEditorPaintsAndTheHostAutomates) {
  WatchedProduct& product = *product_;
  auto* plugin = dynamic_cast<CustomPlugin*>(&product.Plugin());
  ASSERT_NE(plugin, nullptr);
  ZAudioPluginInterface& host = *plugin->GetHostInterface();
  const std::vector<uint8_t> standard = SavedState(host);
  // Longer than a string holds in place: a torn copy would read a released block.
  const ZString longName("A preset whose name is far longer than any string keeps inline");
  plugin->GetPresets().SetCurrentPreset(ZString(), ZString(), longName);
  const std::vector<uint8_t> renamed = SavedState(host);
  EditorOnItsThread editor(*plugin);
  ASSERT_TRUE(editor.Opened());
  ZRealtimeWatchdog watchdog;
  std::atomic<bool> done{false};
  std::atomic<int32_t> failed{0};
  std::thread loader([&] {
    for (const std::vector<uint8_t>* state : {&standard, &renamed})
      if (!host.LoadState(state->data(), static_cast<int64_t>(state->size()))) failed.fetch_add(1);
    done.store(true);
  });
  for (int32_t b = 0; !done.load(); ++b) {
    product.SetParameter(b % 20, 0, 0.5 + 0.4 * std::sin(double(b) * 0.013));
    product.Process(kWatchdogBlock);
    editor.RequestTick();
    editor.WaitUntilBehindBy(2);
  }
  loader.join();
  editor.WaitUntilBehindBy(0);
  EXPECT_EQ(failed.load(), 0);
  ExpectRealtime(watchdog, watchdog.Report());
  EXPECT_EQ(plugin->GetPresets().GetCurrentPresetName(ZString()), longName);
}

INSTANTIATE_TEST_SUITE_P(Formats, ProductRealtimeWatchdog,
                         ::testing::Values(Format::kVST3, Format::kVST2),
                         producttest::FormatName);
INSTANTIATE_TEST_SUITE_P(Formats, ProductRealtimeWatchdogThreads,
                         ::testing::Values(Format::kVST3, Format::kVST2),
                         producttest::FormatName);
INSTANTIATE_TEST_SUITE_P(Formats, ProductRealtimeWatchdogEditorThreads,
                         ::testing::Values(Format::kVST3), producttest::FormatName);

}  // namespace

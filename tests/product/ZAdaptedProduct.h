#pragma once
// The product in this process behind its VST3 or its VST2 adapter, held as a host holds it, with
// the adapter's timer stopped so that a test runs the latency check itself, as a tick would.
// Both read back what the host was told: the tail, the latency and how often the host heard of
// a latency change. The host plays at 48 kHz in real time unless the set-up says otherwise, and
// may automate a host parameter at a block's sample (VST2 hosts set it before the block).

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "hosts/ZHostEntry.h"
#include "hosts/vst2/ZAudioPluginVSTAdapter.h"
#include "platform/vst3/Vst3MemoryStream.h"
#include "tests/hosts/ZVST2TestHost.h"
#include "tests/hosts/ZVST3InProcess.h"
#include "tests/product/ZProductTestDocuments.h"

namespace producttest {

struct HostSetup {
  double rate = 48000.0;
  // The host renders offline (VST3 processMode kOffline, VST2 process level 4).
  bool offline = false;
};

// A host parameter's new normalized value from the given sample of a block on.
struct HostAutomation {
  int32_t index;
  int32_t offset;
  double value;
};

class AdaptedProduct {
 public:
  static constexpr int32_t kBlock = 512;

  virtual ~AdaptedProduct() = default;
  virtual ZAudioPluginInterface& Interface() = 0;
  virtual int32_t HostTail() = 0;
  // The latency as the host reads it, and how many latency changes it was told of.
  virtual int32_t HostLatency() = 0;
  virtual int32_t LatencyNotifications() = 0;
  // One block of kBlock samples from in to out.
  virtual void Process() = 0;
  // One block with the host's automation points, in order.
  virtual void ProcessAutomated(const std::vector<HostAutomation>& points) = 0;
  // What a host does between a playback and an export: it stops the processing and starts it
  // again (VST3 setProcessing off and on, VST2 a suspend and a resume), in real time or offline
  // from then on (VST3 then also deactivates the instance to change its process mode).
  virtual void StopAndRestart(bool offline) = 0;
  // What a host does for an export it runs faster than real time, with no new set-up: the
  // blocks from now on are marked offline or real time (VST3 each block's processMode, VST2 the
  // process level the host answers).
  virtual void MarkBlocks(bool offline) = 0;
  // The settings as the host stores them with its project, and their recall.
  virtual std::vector<char> SaveState() = 0;
  virtual void LoadState(const std::vector<char>& bytes) = 0;

  ZAudioPluginBase& Plugin() { return *Interface().GetPlugin(); }
  std::vector<std::vector<float>> in{2, std::vector<float>(kBlock)};
  std::vector<std::vector<float>> out{2, std::vector<float>(kBlock)};
};

class VST3Product final : public AdaptedProduct {
 public:
  explicit VST3Product(bool activate = true, HostSetup setup = {}) {
    vst3test::InProcess made = vst3test::CreateInProcess("Lowdrift");
    adapter_ = made.adapter;
    instance_ = std::move(made.instance);
    adapter_->Stop();
    instance_->sampleRate = setup.rate;
    instance_->processMode = setup.offline ? vst3test::kOffline : vst3test::kRealtime;
    EXPECT_TRUE(instance_->SetUp(activate));
  }
  ~VST3Product() override { instance_->TearDown(); }

  ZAudioPluginInterface& Interface() override { return *adapter_; }
  int32_t HostTail() override {
    return static_cast<int32_t>(instance_->processor->getTailSamples());
  }
  int32_t HostLatency() override {
    return static_cast<int32_t>(instance_->processor->getLatencySamples());
  }
  int32_t LatencyNotifications() override {
    const std::vector<vst3test::int32>& restarts = instance_->handler->restarts;
    return static_cast<int32_t>(
        std::count_if(restarts.begin(), restarts.end(), [](vst3test::int32 flags) {
          return (flags & vst3test::kLatencyChanged) != 0;
        }));
  }
  void Process() override { ProcessAutomated({}); }
  void ProcessAutomated(const std::vector<HostAutomation>& points) override {
    auto changes =
        vst3test::InterfacePtr<vst3test::ParameterChanges>::Adopt(new vst3test::ParameterChanges);
    for (const HostAutomation& point : points) {
      vst3test::int32 index = 0;
      vst3test::IParamValueQueue* queue =
          changes->addParameterData(static_cast<vst3test::ParamID>(point.index), index);
      queue->addPoint(point.offset, point.value, index);
    }
    for (size_t c = 0; c < 2; ++c) std::copy(in[c].begin(), in[c].end(), instance_->in[c].begin());
    instance_->Process(kBlock, points.empty() ? nullptr : changes.get());
    for (size_t c = 0; c < 2; ++c) std::copy_n(instance_->out[c].begin(), kBlock, out[c].begin());
  }
  void StopAndRestart(bool offline) override {
    EXPECT_EQ(instance_->processor->setProcessing(0), vst3test::kResultOk);
    const vst3test::int32 mode = offline ? vst3test::kOffline : vst3test::kRealtime;
    if (mode != instance_->processMode) {
      instance_->processMode = mode;
      EXPECT_EQ(instance_->component->setActive(0), vst3test::kResultOk);
      vst3test::ProcessSetup setup{mode, vst3test::kSample32, kBlock, instance_->sampleRate};
      EXPECT_EQ(instance_->processor->setupProcessing(setup), vst3test::kResultOk);
      EXPECT_EQ(instance_->component->setActive(1), vst3test::kResultOk);
    }
    EXPECT_EQ(instance_->processor->setProcessing(1), vst3test::kResultOk);
  }
  void MarkBlocks(bool offline) override {
    instance_->processMode = offline ? vst3test::kOffline : vst3test::kRealtime;
  }
  std::vector<char> SaveState() override {
    auto stream = vst3test::InterfacePtr<vst3test::MemoryStream>::Adopt(new vst3test::MemoryStream);
    EXPECT_EQ(instance_->component->getState(stream.get()), vst3test::kResultOk);
    return stream->Bytes();
  }
  void LoadState(const std::vector<char>& bytes) override {
    auto stream =
        vst3test::InterfacePtr<vst3test::MemoryStream>::Adopt(new vst3test::MemoryStream(bytes));
    EXPECT_EQ(instance_->component->setState(stream.get()), vst3test::kResultOk);
  }

 private:
  ZAudioPluginVST3Adapter* adapter_ = nullptr;
  std::unique_ptr<vst3test::Instance> instance_;
};

class VST2Product final : public AdaptedProduct {
 public:
  explicit VST2Product(bool activate = true, HostSetup setup = {}) {
    host_.processLevel = setup.offline ? 4 : 1;
    auto* adapter = new ZAudioPluginVSTAdapter(&ZVST2TestHost::Callback,
                                               CreatePlugin(Context()),
                                               platform::vst2::FourCharCode('L', 'd', 'f', 't'));
    adapter->Stop();
    host_.effect = adapter->getAeffect();
    host_.Dispatch(platform::vst2::effSetSampleRate, 0, 0, nullptr,
                   static_cast<float>(setup.rate));
    host_.Dispatch(platform::vst2::effSetBlockSize, 0, kBlock);
    if (activate) host_.Dispatch(platform::vst2::effMainsChanged, 0, 1);
  }
  ~VST2Product() override {
    host_.Dispatch(platform::vst2::effMainsChanged, 0, 0);
    host_.Close();
  }

  ZAudioPluginInterface& Interface() override {
    return *static_cast<ZAudioPluginVSTAdapter*>(
        static_cast<platform::vst2::AudioEffect*>(host_.effect->object));
  }
  int32_t HostTail() override {
    const auto tail = static_cast<int32_t>(host_.Dispatch(platform::vst2::effGetTailSize));
    // The format's 1 is "no tail", VST3's 0.
    return tail == 1 ? 0 : tail;
  }
  int32_t HostLatency() override { return host_.effect->initialDelay; }
  int32_t LatencyNotifications() override { return host_.ioChangedCalls; }
  void Process() override { host_.Process(in, out, kBlock); }
  void ProcessAutomated(const std::vector<HostAutomation>& points) override {
    for (const HostAutomation& point : points)
      host_.SetParameter(point.index, static_cast<float>(point.value));
    Process();
  }
  void StopAndRestart(bool offline) override {
    host_.Dispatch(platform::vst2::effMainsChanged, 0, 0);
    host_.processLevel = offline ? 4 : 1;
    host_.Dispatch(platform::vst2::effMainsChanged, 0, 1);
  }
  void MarkBlocks(bool offline) override { host_.processLevel = offline ? 4 : 1; }
  std::vector<char> SaveState() override {
    void* data = nullptr;
    const auto size =
        static_cast<int32_t>(host_.Dispatch(platform::vst2::effGetChunk, 0, 0, &data));
    EXPECT_GT(size, 0);
    if (size <= 0 || data == nullptr) return {};
    return {static_cast<char*>(data), static_cast<char*>(data) + size};
  }
  void LoadState(const std::vector<char>& bytes) override {
    std::vector<char> chunk = bytes;
    EXPECT_EQ(host_.Dispatch(platform::vst2::effSetChunk, 0,
                             static_cast<platform::vst2::VstIntPtr>(chunk.size()), chunk.data()),
              1);
  }

 private:
  ZVST2TestHost host_;
};

enum class Format { kVST3, kVST2 };

// Without activate the host sets the instance up and plays it without activating it first.
inline std::unique_ptr<AdaptedProduct> CreateAdapted(Format format, bool activate = true,
                                                     HostSetup setup = {}) {
  if (format == Format::kVST3) return std::make_unique<VST3Product>(activate, setup);
  return std::make_unique<VST2Product>(activate, setup);
}

inline const char* FormatName(const ::testing::TestParamInfo<Format>& info) {
  return info.param == Format::kVST3 ? "VST3" : "VST2";
}

}  // namespace producttest

// The product behind its VST3 and its VST2 adapter reports one tail: the plug-in's.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "hosts/ZHostEntry.h"
#include "hosts/vst2/ZAudioPluginVSTAdapter.h"
#include "modulation/ZLFO.h"
#include "tests/hosts/ZVST2TestHost.h"
#include "tests/hosts/ZVST3InProcess.h"
#include "tests/product/ZProductTestDocuments.h"

namespace {

constexpr int32_t kTailBlock = 512;

// One in-process instance of the product behind an adapter, its timer stopped.
class AdaptedProduct {
 public:
  virtual ~AdaptedProduct() = default;
  virtual ZAudioPluginInterface& Interface() = 0;
  virtual int32_t HostTail() = 0;
  virtual void Process() = 0;

  ZAudioPluginBase& Plugin() { return *Interface().GetPlugin(); }
  std::vector<std::vector<float>> in{2, std::vector<float>(kTailBlock)};
  std::vector<std::vector<float>> out{2, std::vector<float>(kTailBlock)};
};

class VST3Product final : public AdaptedProduct {
 public:
  VST3Product() {
    vst3test::InProcess made = vst3test::CreateInProcess("Lowdrift");
    adapter_ = made.adapter;
    instance_ = std::move(made.instance);
    adapter_->Stop();
    EXPECT_TRUE(instance_->SetUp());
  }
  ~VST3Product() override { instance_->TearDown(); }

  ZAudioPluginInterface& Interface() override { return *adapter_; }
  int32_t HostTail() override {
    return static_cast<int32_t>(instance_->processor->getTailSamples());
  }
  void Process() override {
    for (size_t c = 0; c < 2; ++c) std::copy(in[c].begin(), in[c].end(), instance_->in[c].begin());
    instance_->Process(kTailBlock);
    for (size_t c = 0; c < 2; ++c)
      std::copy_n(instance_->out[c].begin(), kTailBlock, out[c].begin());
  }

 private:
  ZAudioPluginVST3Adapter* adapter_ = nullptr;
  std::unique_ptr<vst3test::Instance> instance_;
};

class VST2Product final : public AdaptedProduct {
 public:
  VST2Product() {
    auto* adapter = new ZAudioPluginVSTAdapter(&ZVST2TestHost::Callback,
                                               CreatePlugin(producttest::Context()),
                                               platform::vst2::FourCharCode('L', 'd', 'f', 't'));
    adapter->Stop();
    host_.effect = adapter->getAeffect();
    host_.Dispatch(platform::vst2::effSetSampleRate, 0, 0, nullptr, 48000.0f);
    host_.Dispatch(platform::vst2::effSetBlockSize, 0, kTailBlock);
    host_.Dispatch(platform::vst2::effMainsChanged, 0, 1);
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
  void Process() override { host_.Process(in, out, kTailBlock); }

 private:
  ZVST2TestHost host_;
};

enum class Format { kVST3, kVST2 };

class CustomPluginTail : public ::testing::TestWithParam<Format> {
 protected:
  void SetUp() override { ZAudioPlugin::ZLFO::Install(); }
  std::unique_ptr<AdaptedProduct> Create() {
    if (GetParam() == Format::kVST3) return std::make_unique<VST3Product>();
    return std::make_unique<VST2Product>();
  }
};

TEST_P(CustomPluginTail, TheTailIsTheOneTheOtherFormatReports) {
  const auto product = Create();
  product->Process();
  const int32_t tail = static_cast<ZAudioPlugin&>(product->Plugin()).GetTailSize();
  EXPECT_EQ(product->HostTail(), std::max(tail, 0));
}

INSTANTIATE_TEST_SUITE_P(Formats, CustomPluginTail,
                         ::testing::Values(Format::kVST3, Format::kVST2),
                         [](const ::testing::TestParamInfo<Format>& info) {
                           return info.param == Format::kVST3 ? "VST3" : "VST2";
                         });

}  // namespace

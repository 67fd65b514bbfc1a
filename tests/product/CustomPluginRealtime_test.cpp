// The full default rack on the audio thread: once it has settled, its blocks allocate nothing,
// at the host's usual block length and at ragged ones.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <random>
#include <vector>

#include "hosts/ZHostEntry.h"
#include "modulation/ZLFO.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "tests/core/ZAllocationCounter.h"
#include "tests/product/ZProductTestDocuments.h"

namespace {

constexpr int32_t kRealtimeRackBlock = 512;
constexpr double kRealtimeRackRate = 48000.0;

class CustomPluginRealtime : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!ZAllocationCounter::Available())
      GTEST_SKIP() << "counting allocations needs a sanitizer runtime";
    // Other suites of this program replace the modulator factory the library installs.
    ZAudioPlugin::ZLFO::Install();
    product_ = CreatePlugin(producttest::Context());
    ASSERT_NE(product_, nullptr);
    product_->Initialize();
    product_->SetSampleRate(kRealtimeRackRate);
    product_->HostMaxBlockSize = kRealtimeRackBlock;
    product_->SetChannelCount(2);
    product_->Setup();
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    for (size_t c = 0; c < 2; ++c) {
      in_[c].resize(kRealtimeRackBlock);
      for (float& sample : in_[c]) sample = noise(random);
      out_[c].resize(kRealtimeRackBlock);
    }
    transport_.Tempo = 120.0;
    transport_.Flags = ZTransportInfo::kPlaying;
  }
  void TearDown() override {
    if (product_ != nullptr) product_->Uninitialize();
  }

  // Allocations made by blocks of the given lengths, played in turn.
  int64_t Play(const std::vector<int32_t>& lengths) {
    const ZAllocationCounter counter;
    for (int32_t length : lengths) {
      float* inputs[2] = {in_[0].data(), in_[1].data()};
      float* outputs[2] = {out_[0].data(), out_[1].data()};
      product_->ProcessBlock(inputs, outputs, length, transport_);
    }
    return counter.Count();
  }

  std::unique_ptr<ZAudioPlugin> product_;
  std::array<std::vector<float>, 2> in_;
  std::array<std::vector<float>, 2> out_;
  ZTransportInfo transport_;
};

TEST_F(CustomPluginRealtime, SettledBlocksAllocateNothing) {
  const std::vector<int32_t> steady(40, kRealtimeRackBlock);
  const std::vector<int32_t> ragged = {1, 37, 512, 100, 255, 3, 511, 64};
  // Warm-up: what a first block may still size lazily is not counted.
  Play(steady);
  Play(ragged);
  EXPECT_EQ(Play(steady), 0);
  EXPECT_EQ(Play(ragged), 0);
  // A host that stops its transport, or tells nothing of it.
  transport_ = ZTransportInfo{};
  EXPECT_EQ(Play(steady), 0);
}

}  // namespace

// The product's block: one 512-frame stereo block at 48 kHz through the plug-in's processing
// entry (try-lock, sleep test, sub-blocks, its rack, bypass, limiter and ceiling), noise in. The
// cost per sample is what a host pays for the product; offline hosts add their own per block.

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "hosts/ZHostEntry.h"
#include "plugin/audioplugin/ZAudioPlugin.h"

namespace {

constexpr int32_t kProductBlock = 512;

void BM_ProductBlock(benchmark::State& state) {
  std::unique_ptr<ZAudioPlugin> product =
      CreatePlugin(ZPluginCreationContext{nullptr, ZString("Lowdrift"), ZString()});
  product->Initialize();
  product->SetSampleRate(48000.0);
  product->HostMaxBlockSize = kProductBlock;
  product->SetChannelCount(2);
  product->Setup();

  std::mt19937 random(45);
  std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
  std::vector<float> in[2];
  std::vector<float> out[2];
  for (int c = 0; c < 2; ++c) {
    in[c].resize(kProductBlock);
    for (float& sample : in[c]) sample = noise(random);
    out[c].resize(kProductBlock);
  }
  float* inputs[2] = {in[0].data(), in[1].data()};
  float* outputs[2] = {out[0].data(), out[1].data()};
  const ZTransportInfo transport{};
  for (auto _ : state) {
    product->ProcessBlock(inputs, outputs, kProductBlock, transport);
    benchmark::DoNotOptimize(out[0].data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kProductBlock);
  product->Uninitialize();
}
BENCHMARK(BM_ProductBlock);

}  // namespace

// lowdrift-render's block loop over the built-in bass line (4 s, stereo, 48 kHz, 512-frame
// blocks) through a plug-in loaded from its bundle. The renderer times the plug-in's process
// calls apart from its whole loop; the rest is the tool's own work per block (filling the
// plug-in's inputs, storing its outputs, the silence test, the progress call). Counters: tool
// and plug-in nanoseconds per block, and "tool_share", the tool's time over the plug-in's. The
// trivial plug-in (a gain) shows the tool's cost with almost nothing beside it.
//
// BM_RenderToolStartUp: what a render pays besides its blocks, as the tool runs it: loading the
// bundle, creating the effect, configuring it, its first (empty) process call, and letting it
// all go again. "startup_share_60s" is that time's share of a whole 60-second render of the
// bass line at the real-time factor measured in the same run.

#include <benchmark/benchmark.h>

#include <chrono>

#include "io/audio/ZSampleBuffer.h"
#include "tools/lowdrift-render/ZBlockRenderer.h"
#include "tools/lowdrift-render/ZDemoSignal.h"
#include "tools/lowdrift-render/ZVST3Effect.h"
#include "tools/lowdrift-render/ZVST3Module.h"

namespace {

constexpr double kRenderRate = 48000.0;
constexpr int32_t kRenderBlock = 512;

void BM_RenderTool(benchmark::State &state, const char *bundle) {
  const ZVST3Module module(bundle);
  ZVST3Effect effect(module);
  effect.Configure(2, kRenderRate, kRenderBlock);
  effect.Process(nullptr, nullptr, 0);
  ZSampleBuffer input;
  ZMakeDemoSignal(input, kRenderRate);
  ZBlockRenderer renderer(effect, 2, kRenderBlock);

  ZRenderTiming sum;
  for (auto _ : state) {
    ZSampleBuffer output;
    const ZRenderTiming timing = renderer.Render(input, output, false, [](double) {});
    sum.totalSeconds += timing.totalSeconds;
    sum.pluginSeconds += timing.pluginSeconds;
    sum.blocks += timing.blocks;
  }
  const double toolSeconds = sum.totalSeconds - sum.pluginSeconds;
  const auto blocks = static_cast<double>(sum.blocks);
  state.counters["tool_ns_per_block"] = toolSeconds / blocks * 1e9;
  state.counters["plugin_ns_per_block"] = sum.pluginSeconds / blocks * 1e9;
  state.counters["tool_share"] = toolSeconds / sum.pluginSeconds;
}
void BM_RenderToolStartUp(benchmark::State &state, const char *bundle) {
  ZSampleBuffer input;
  ZMakeDemoSignal(input, kRenderRate);
  double renderSeconds = 0.0;
  {
    const ZVST3Module module(bundle);
    ZVST3Effect effect(module);
    effect.Configure(2, kRenderRate, kRenderBlock);
    effect.Process(nullptr, nullptr, 0);
    ZBlockRenderer renderer(effect, 2, kRenderBlock);
    ZSampleBuffer output;
    renderSeconds = renderer.Render(input, output, false, [](double) {}).totalSeconds;
  }
  const double factor =
      renderSeconds / (static_cast<double>(input.GetLength()) / kRenderRate);
  double seconds = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    {
      const ZVST3Module module(bundle);
      ZVST3Effect effect(module);
      effect.Configure(2, kRenderRate, kRenderBlock);
      effect.Process(nullptr, nullptr, 0);
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(elapsed.count());
    seconds += elapsed.count();
  }
  const double startUp = seconds / static_cast<double>(state.iterations());
  state.counters["real_time_factor"] = factor;
  state.counters["startup_share_60s"] = startUp / (startUp + 60.0 * factor);
}
BENCHMARK_CAPTURE(BM_RenderToolStartUp, product, LOWDRIFT_PRODUCT_BUNDLE)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

BENCHMARK_CAPTURE(BM_RenderTool, product, LOWDRIFT_PRODUCT_BUNDLE)->Unit(benchmark::kMillisecond);
#ifdef LOWDRIFT_TRIVIAL_BUNDLE
BENCHMARK_CAPTURE(BM_RenderTool, trivial, LOWDRIFT_TRIVIAL_BUNDLE)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "modulation/ZLFO.h"
#include "plugin/base/ZHostParameterEntry.h"

// One modulator set's block at 48 kHz in blocks of 512, in steps of the given modulator block
// size, driving eight targets (the other set's parameters) through their links, with a stereo
// 220 Hz tone at its input for the modes that analyse audio. Items are samples.
namespace {

class BenchLFOPlugin : public ZAudioPlugin {
 public:
  BenchLFOPlugin() : ZAudioPlugin(ZPluginCreationContext{nullptr, ZString("Bench"), ZString()}) {
    ControllerCount = 0;
    LFOCount = 2;
  }
  ZAudioPlugin::ZLFO& Set(int32_t i) {
    return static_cast<ZAudioPlugin::ZLFO&>(*LFOList[static_cast<size_t>(i)]);
  }
};

void BM_ModulatorSetBlock(benchmark::State& state) {
  ZAudioPlugin::ZLFO::Install();
  BenchLFOPlugin plugin;
  plugin.Initialize();
  plugin.SetSampleRate(48000.0);
  plugin.HostMaxBlockSize = 512;
  plugin.SetChannelCount(2);
  plugin.Setup();
  ZAudioPlugin::ZLFO& set = plugin.Set(0);
  ZLFORandomizer& targets = plugin.Set(1).Randomizer;
  ZParameter* parameters[] = {&targets.LFOModulation, &targets.Speed,    &targets.Smoothness,
                              &targets.Phase,         &targets.IntervalSize,
                              &plugin.Set(1).Frequency, &plugin.Set(1).PitchModulation,
                              &plugin.Set(1).TransientModulation};
  for (ZParameter* p : parameters) {
    auto link = std::make_unique<ZParameterLink>(&plugin);
    for (int32_t i = 0; i < plugin.GetParameterEntryCount(); ++i)
      if (plugin.GetParameterEntry(i).GetParameter() == p) link->SetTargetIndex(i);
    set.GetLinks().Push(std::move(link));
  }
  set.AttachLinks();
  set.Mode = static_cast<int32_t>(state.range(1));
  set.Frequency.GetValue().Set(3.0);
  set.Frequency.ApplyNow();
  set.Envelope.TriggerSource = 1;
  set.Prepare();
  std::vector<float> tone(512);
  for (size_t i = 0; i < tone.size(); ++i)
    tone[i] = static_cast<float>(0.3 * std::sin(2.0 * std::numbers::pi * 220.0 * i / 48000.0));
  const auto step = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    for (int32_t done = 0; done < 512; done += step) {
      float* inputs[2] = {tone.data() + done, tone.data() + done};
      set.ProcessBlock(inputs, step, 2);
    }
    benchmark::DoNotOptimize(set.Phase);
  }
  state.SetItemsProcessed(state.iterations() * 512);
  ZPluginModulationFactory::Installed() = {};
}
// Steps of 32, 128 and 512 samples; oscillator (mode 0), level follower (1), MIDI envelope with
// the audio trigger (2), randomizer (3) and pitch follower (4).
BENCHMARK(BM_ModulatorSetBlock)->ArgsProduct({{32, 128, 512}, {0, 1, 2, 3, 4}});

}  // namespace

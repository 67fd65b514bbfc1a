#include <benchmark/benchmark.h>

#include <cstdint>

#include "modulation/ZADSR.h"
#include "modulation/ZArp.h"
#include "modulation/ZSignalGenerator.h"
#include "plugin/audioplugin/ZAudioPlugin.h"

// The arpeggiator and the ADSR envelope at 48 kHz. Items are samples.
namespace {

constexpr double kBenchRate = 48000.0;

class BenchArpPlugin : public ZAudioPlugin {
 public:
  BenchArpPlugin() : ZAudioPlugin(ZPluginCreationContext{nullptr, ZString("ArpBench"), ZString()}) {
    ControllerCount = 0;
    OptionFlagsI |= kHasArpeggiator;
    Initialize();
    ProcessingSampleRate = kBenchRate;
  }
  ZArp& Arp() { return static_cast<ZArp&>(*Arpeggiator); }
  // The generated notes go nowhere.
  void SendMIDIEvent(int32_t, const uint8_t*) override {}
};

// One block of the given length with three held notes; the second argument is the Rate index
// (2 is one step per eighth note, 9 one per 1/64 triplet), so the short rates play a step in
// most blocks.
void BM_ArpProcess(benchmark::State& state) {
  const auto n = static_cast<int64_t>(state.range(0));
  ZArp::Install();
  BenchArpPlugin plugin;
  ZArp& arp = plugin.Arp();
  arp.Enabled.SetOn(true);
  arp.Tempo.GetValue().Set(120.0);
  arp.Rate.GetValue().SetIndex(static_cast<int32_t>(state.range(1)));
  arp.Octaves.GetValue().Set(2);
  for (int32_t note : {60, 64, 67}) {
    ZMIDINoteEvent event;
    event.Note = static_cast<int8_t>(note);
    event.Kind = ZMIDINoteEvent::kNoteOn;
    event.Velocity = 0.8;
    arp.ProcessNote(event);
  }
  for (auto _ : state) {
    arp.Process(n);
    benchmark::DoNotOptimize(arp.GetClockPosition());
  }
  state.SetItemsProcessed(state.iterations() * n);
  ZPluginModulationFactory::Installed() = {};
}
BENCHMARK(BM_ArpProcess)->Args({512, 2})->Args({512, 9})->Args({64, 9});

// The envelope read once per step of the given length (1 is per sample) through a note that is
// held, released and restarted, with the tremolo on.
void BM_ADSRStep(benchmark::State& state) {
  const auto step = static_cast<double>(state.range(0));
  ZADSR adsr;
  adsr.SetSampleRate(kBenchRate);
  adsr.ParameterSettings[ZADSR::kTremolo] = 0.3;
  adsr.ParameterSettings[ZADSR::kAttackShape] = 0.4;
  adsr.ApplySettings();
  adsr.GetTremoloShape().Update();
  adsr.Render();
  ZADSR::Voice voice;
  voice.Reserve(16);
  constexpr int32_t kBlock = 512;
  const int32_t steps = static_cast<int32_t>(kBlock / step);
  int64_t blocks = 0;
  for (auto _ : state) {
    // A note of about 0.2 s, then 0.1 s of release.
    const int64_t phase = blocks++ % 30;
    if (phase == 0) adsr.NoteOn(voice, 0.0);
    if (phase == 20) adsr.NoteOff(voice, 0.0);
    double sum = 0.0;
    for (int32_t i = 0; i < steps; ++i) sum += adsr.Step(voice, step);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_ADSRStep)->Arg(1)->Arg(32);

}  // namespace

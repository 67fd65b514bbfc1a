// Instances of the product left idle, in real time: each made by the VST2 entry and opened as a
// host opens it (48 kHz, 512-frame blocks, processing switched on), with no editor and no audio,
// then left alone for 10 s. Counted over those 10 s, for the whole process: "core_percent", its
// CPU as a share of one core (goal: under 0.1 % for one instance, under 1 % for twenty), and
// "wakeups_per_s", the wake-ups of all its threads per second (goal: under 20 for one).
//
// BM_IdleInstances/<instances>. BM_IdleProcess is the process alone, with the library started
// but no instance: the floor of both counters.

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>
#include <vector>

#include "bench/ProcessCost.h"
#include "core/ZModule.h"
#include "hosts/vst2/ZAudioPluginVSTAdapter.h"
#include "hosts/vst2/ZVST2Entry.h"
#include "platform/ipp/IppFFTPlanner.h"

namespace {

namespace vst2 = platform::vst2;

constexpr auto kIdle = std::chrono::seconds(10);
// Time for what an instance's start leaves to its deferred work, before the watch begins.
constexpr auto kSettle = std::chrono::seconds(1);

vst2::VstIntPtr Host(vst2::AEffect*, vst2::VstInt32 opcode, vst2::VstInt32, vst2::VstIntPtr,
                     void*, float) {
  return opcode == vst2::audioMasterVersion ? 2400 : 0;
}

vst2::VstIntPtr Dispatch(vst2::AEffect* effect, vst2::VstInt32 opcode, vst2::VstIntPtr value = 0,
                         float opt = 0.0f) {
  return effect->dispatcher(effect, opcode, 0, value, nullptr, opt);
}

// The process left alone: on a machine without stored plans the sizes the instances estimated
// are measured aside once, and that is done first, so that the watch sees idle work alone, the
// same for the floor and for the instances.
void MeasureIdle(benchmark::State& state) {
  ipp::FFTFinishBackgroundPlanning();
  std::this_thread::sleep_for(kSettle);
  for (auto _ : state) MeasureProcessCost(state, [] { std::this_thread::sleep_for(kIdle); });
}

void BM_IdleInstances(benchmark::State& state) {
  std::vector<vst2::AEffect*> effects;
  for (int64_t i = 0; i < state.range(0); ++i) {
    ZAudioPluginVSTAdapter* adapter =
        ZVST2DispatchCreateInstance(kVST2PluginName, "", kVST2UniqueId, &Host);
    if (adapter == nullptr) {
      state.SkipWithError("the product's VST2 entry made no instance");
      break;
    }
    vst2::AEffect* effect = adapter->getAeffect();
    effects.push_back(effect);
    Dispatch(effect, vst2::effOpen);
    Dispatch(effect, vst2::effSetSampleRate, 0, 48000.0f);
    Dispatch(effect, vst2::effSetBlockSize, 512);
    Dispatch(effect, vst2::effMainsChanged, 1);
  }
  MeasureIdle(state);
  for (vst2::AEffect* effect : effects) {
    Dispatch(effect, vst2::effMainsChanged, 0);
    Dispatch(effect, vst2::effClose);
  }
}

void BM_IdleProcess(benchmark::State& state) {
  const ZString name("Lowdrift");
  ZModuleAddRef(name);
  MeasureIdle(state);
  ZModuleDecRef(ZModuleRegistry::Find(name));
}

BENCHMARK(BM_IdleProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_IdleInstances)
    ->Arg(1)
    ->Arg(20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace

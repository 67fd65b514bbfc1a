// The processing modules at 48 kHz, stereo, blocks of 512: ns per sample frame of the module's
// own processing, set up inside a rack as it runs there (the container's own cost is measured
// by bench_containers).

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "bench/ModuleBenchRack.h"
#include "core/ZEvent.h"
#include "dsp/blocks/ZOutputLimiter.h"
#include "modules/autovolume/ZAutoVolume.h"
#include "modules/bandpass/ZBandPass.h"
#include "modules/bases/ZAutoLevel.h"
#include "modules/bassenhancer/ZSubwarden.h"
#include "modules/cabinet/ZCabinet.h"
#include "modules/chorus/ZChorus.h"
#include "modules/crossover/ZCrossover.h"
#include "modules/dynamics/ZDynamics.h"
#include "modules/dynamics/ZDynamicsMB.h"
#include "modules/dynamics/ZLimiter.h"
#include "modules/dynamics/ZLimiterMB.h"
#include "modules/dynamics/ZSaturator.h"
#include "modules/dynamics/ZSurgePress.h"
#include "modules/equalizer/ZAutoEqAdaption.h"
#include "modules/equalizer/ZAutoEqualizerPlugin.h"
#include "modules/equalizer/ZDynamicEq.h"
#include "modules/equalizer/ZEqBandFitter.h"
#include "modules/equalizer/ZFreeformEqualizer.h"
#include "modules/flanger/ZFlanger.h"
#include "modules/phaser/ZPhaser.h"
#include "modules/surgesieve/ZSurgeSieve.h"
#include "modules/tremolo/ZTremolo.h"
#include "modules/utility/ZMixer.h"
#include "modules/utility/ZRatio.h"
#include "modules/utility/ZSFVolumePanorama.h"

namespace {

void BM_AutoLevel(benchmark::State& state) {
  ModuleBenchRack bench(&ZAutoLevel::Create);
  for (auto _ : state) bench.Block();
  ReportPerSample(state);
}
BENCHMARK(BM_AutoLevel);

// HP 24 and LP 48; with a glide, the low-pass cut-off moves in every block.
void BM_BandPass(benchmark::State& state) {
  ModuleBenchRack bench(&ZBandPass::Create);
  auto& bandPass = static_cast<ZBandPass&>(*bench.module);
  bandPass.HPEnable.SetOn(true);
  bandPass.LPEnable.SetOn(true);
  bandPass.HPSlope.GetValue().SetIndex(3);
  bandPass.LPSlope.GetValue().SetIndex(5);
  bandPass.LPF.GetValue().Set(3.5);
  bandPass.LPF.ApplyNow();
  bandPass.ResetProcessing();
  const bool glide = state.range(0) != 0;
  double position = 3.5;
  for (auto _ : state) {
    if (glide) {
      position = position > 3.9 ? 3.0 : position + 0.01;
      bandPass.LPF.SetProcessing(position);
    }
    bench.Block();
  }
  ReportPerSample(state);
}
BENCHMARK(BM_BandPass)->ArgName("glide")->Arg(0)->Arg(1);

// Defaults; with "full", look-ahead 50 % with hold and both detector filters.
void BM_AutoVolume(benchmark::State& state) {
  ModuleBenchRack bench(&ZAutoVolume::Create);
  auto& volume = static_cast<ZAutoVolume&>(*bench.module);
  if (state.range(0) != 0) {
    volume.LookAhead.GetValue().Set(0.5);
    volume.LookAhead.ApplyNow();
    volume.Hold.SetOn(true);
    volume.DetectorHP.GetValue().Set(100.0);
    volume.DetectorHP.ApplyNow();
    volume.DetectorLP.GetValue().Set(8000.0);
    volume.DetectorLP.ApplyNow();
    volume.ResetProcessing();
  }
  for (auto _ : state) bench.Block();
  ReportPerSample(state);
}
BENCHMARK(BM_AutoVolume)->ArgName("full")->Arg(0)->Arg(1);

// The bass enhancer at defaults (Bass on), in a rack; with "linear", the linear-phase crossover.
void BM_Subwarden(benchmark::State& state) {
  ModuleBenchRack bench(&ZSubwarden::Create);
  auto& module = static_cast<ZSubwarden&>(*bench.module);
  if (state.range(0) != 0) {
    module.LinearPhase.SetOn(true);
    bench.rack.Setup();
  }
  for (auto _ : state) bench.Block();
  ReportPerSample(state);
}
BENCHMARK(BM_Subwarden)->ArgName("linear")->Arg(0)->Arg(1);

// The bass enhancer alone with 1 to 8 channels, with the three generators off or on: the
// synthesis runs once on the mono mean, so the difference between the two rows of a channel
// count stays the same whatever the count. ns per sample frame, as above.
void BM_SubwardenChannels(benchmark::State& state) {
  const auto channels = static_cast<int32_t>(state.range(0));
  ZSubwarden module(ZPluginCreationContext{nullptr, ZString("Bench"), ZString()});
  module.Initialize();
  module.SetSampleRate(48000.0);
  module.HostMaxBlockSize = kModuleBenchBlock;
  module.SetBusConfiguration(channels, 1, 1);
  module.SetChannelCount(channels);
  module.Setup();
  // As a container sets up its modules: the channel count it decides, then the channel set-up.
  module.ProcessChannelCount = channels;
  module.ResetBeforeSetup();
  module.ResetProcessing();
  const bool synthesis = state.range(1) != 0;
  for (ZOnOffParameter* enabled : {&module.BassEnabled, &module.SubEnabled, &module.Sub2Enabled})
    enabled->SetOn(synthesis);
  std::mt19937 generator(7);
  std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
  std::vector<std::vector<float>> in(static_cast<size_t>(channels)),
      out(static_cast<size_t>(channels));
  std::vector<float*> inputs, outputs;
  for (int32_t c = 0; c < channels; ++c) {
    in[static_cast<size_t>(c)].resize(kModuleBenchBlock);
    for (float& sample : in[static_cast<size_t>(c)]) sample = noise(generator);
    out[static_cast<size_t>(c)].resize(kModuleBenchBlock);
    inputs.push_back(in[static_cast<size_t>(c)].data());
    outputs.push_back(out[static_cast<size_t>(c)].data());
  }
  for (auto _ : state) {
    module.ProcessBasicPlugin(inputs.data(), outputs.data(), kModuleBenchBlock);
    benchmark::DoNotOptimize(outputs[0]);
  }
  ReportPerSample(state);
  module.Uninitialize();
}
BENCHMARK(BM_SubwardenChannels)
    ->ArgNames({"channels", "synthesis"})
    ->ArgsProduct({{1, 2, 4, 8}, {0, 1}});
// --- Volume & panorama, ratio, mixer and crossover ---

// The module on inputSets copies of the bench noise (pointer sets of two channels) into
// outputSets stereo buses.
struct UtilityBench {
  UtilityBench(ModuleBenchRack& bench, int32_t inputSets, int32_t outputSets)
      : rack(bench),
        module(*bench.module),
        buses(static_cast<size_t>(2 * outputSets), std::vector<float>(kModuleBenchBlock)) {
    for (int32_t k = 0; k < inputSets; ++k)
      for (auto& channel : bench.in) inputs.push_back(channel.data());
    for (auto& channel : buses) outputs.push_back(channel.data());
  }
  void Block() {
    rack.Advance();
    module.ProcessBasicPlugin(inputs.data(), outputs.data(), kModuleBenchBlock);
    benchmark::DoNotOptimize(outputs[0]);
  }

  ModuleBenchRack& rack;
  ZAudioPlugin& module;
  std::vector<std::vector<float>> buses;
  std::vector<float*> inputs;
  std::vector<float*> outputs;
};

// Every stage active; with "moving", panorama and widening move in every block.
void BM_VolumePanorama(benchmark::State& state) {
  ModuleBenchRack bench(&ZSFVolumePanorama::Create);
  auto& m = static_cast<ZSFVolumePanorama&>(*bench.module);
  for (auto* p : {&m.GainLeft, &m.PanoramaLaw}) {
    p->GetValue().Set(3.0);
    p->ApplyNow();
  }
  m.Widening.GetValue().Set(0.5);
  m.Widening.ApplyNow();
  const bool moving = state.range(0) != 0;
  double pan = 0.3;
  for (auto _ : state) {
    if (moving) {
      pan = pan > 0.9 ? -0.9 : pan + 0.01;
      m.Panorama.SetProcessing(pan);
      m.Widening.SetProcessing(pan);
    }
    bench.Block();
  }
  ReportPerSample(state);
}
BENCHMARK(BM_VolumePanorama)->ArgName("moving")->Arg(0)->Arg(1);

// "Fade smooth" with a side-chain; with "moving", the ratio moves in every block.
void BM_Ratio(benchmark::State& state) {
  ModuleBenchRack bench(&ZRatio::Create);
  auto& m = static_cast<ZRatio&>(*bench.module);
  m.Mode.GetValue().SetIndex(5);
  UtilityBench run(bench, 2, 1);
  // A side-chain of its own: the main input's buffers would mean none.
  std::vector<float> side[2] = {bench.in[1], bench.in[0]};
  run.inputs[2] = side[0].data();
  run.inputs[3] = side[1].data();
  const bool moving = state.range(0) != 0;
  double ratio = 0.2;
  for (auto _ : state) {
    if (moving) {
      ratio = ratio > 0.9 ? 0.1 : ratio + 0.01;
      m.Ratio.SetProcessing(ratio);
    }
    run.Block();
  }
  ReportPerSample(state);
}
BENCHMARK(BM_Ratio)->ArgName("moving")->Arg(0)->Arg(1);

// Three inputs; the later two combined by the mode given ("Mix" = 0, "Ring modulation" = 3,
// "Frequency shift" = 4).
void BM_Mixer(benchmark::State& state) {
  ModuleBenchRack bench(&ZMixer::Create);
  auto& m = static_cast<ZMixer&>(*bench.module);
  m.SetBusConfiguration(2, 3, 1);
  m.ResetBeforeSetup();
  for (size_t k = 1; k < 3; ++k) {
    m.Inputs[k]->Mode.GetValue().SetIndex(static_cast<int32_t>(state.range(0)));
    m.Inputs[k]->Panorama.GetValue().Set(0.25);
    m.Inputs[k]->Panorama.ApplyNow();
  }
  UtilityBench run(bench, 3, 1);
  for (auto _ : state) run.Block();
  ReportPerSample(state);
}
BENCHMARK(BM_Mixer)->ArgName("mode")->Arg(0)->Arg(3)->Arg(4);

// Three bands of the type given: Analog, Linear-phase, Level, Panorama, Spectrum.
void BM_Crossover(benchmark::State& state) {
  ModuleBenchRack bench(&ZCrossover::Create);
  auto& m = static_cast<ZCrossover&>(*bench.module);
  m.SetBusConfiguration(2, 1, 3);
  m.CrossoverType.GetValue().SetIndex(static_cast<int32_t>(state.range(0)));
  m.ResetBeforeSetup();
  m.ResetProcessing();
  UtilityBench run(bench, 1, 3);
  for (auto _ : state) run.Block();
  ReportPerSample(state);
}
BENCHMARK(BM_Crossover)->ArgName("type")->Arg(0)->Arg(2)->Arg(4)->Arg(5)->Arg(7);
// Defaults (one follower, one 4:1 processor); with "full", all four followers and processors,
// both saturators with their harmonics, the equaliser and 5 ms of look-ahead. Also reported: the
// real-time factor, seconds of 48 kHz audio per second of processing.
void BM_SurgePress(benchmark::State& state) {
  ModuleBenchRack bench(&ZSurgePress::Create);
  auto& press = static_cast<ZSurgePress&>(*bench.module);
  if (state.range(0) != 0) {
    for (int32_t k = 0; k < ZSurgePress::kFollowers; ++k) {
      press.Followers[k].Panel.SetOn(true);
      press.Followers[k].RMSLength.GetValue().Set(0.005);
      press.Followers[k].RMSLength.ApplyNow();
      press.Processors[k].Panel.SetOn(true);
    }
    for (ZSurgePressSaturator& saturator : press.Saturators) {
      saturator.Panel.SetOn(true);
      saturator.Harmonics.SetOn(true);
    }
    press.Eq.SetOn(true);
    press.LookAhead.GetValue().Set(0.005);
    press.LookAhead.ApplyNow();
    press.ResetProcessing();
  }
  // The side-chain bus is there but unconnected.
  float* inputs[4] = {bench.in[0].data(), bench.in[1].data(), nullptr, nullptr};
  float* outputs[2] = {bench.out[0].data(), bench.out[1].data()};
  for (auto _ : state) {
    bench.Advance();
    press.ProcessBasicPlugin(inputs, outputs, kModuleBenchBlock);
    benchmark::DoNotOptimize(bench.out[0].data());
  }
  ReportPerSample(state);
  state.counters["realtime_factor"] = benchmark::Counter(
      double(state.iterations()) * kModuleBenchBlock / 48000.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SurgePress)->ArgName("full")->Arg(0)->Arg(1);
// Chorus: 4 voices. Stages: 0 the basic chorus; 1 with saturation, both tremolos, feedback and
// both input filters; 2 the same with windowed-sinc reads.
void BM_Chorus(benchmark::State& state) {
  ModuleBenchRack bench(&ZChorus::Create);
  auto& chorus = static_cast<ZChorus&>(*bench.module);
  const int64_t stages = state.range(0);
  chorus.GetSharedSettings().Sinc = stages == 2;
  chorus.Voices.GetValue().Set(4);
  const struct {
    ZSimpleParameter& parameter;
    double value;
  } values[] = {{chorus.Saturation, stages > 0 ? 0.3 : 0.0},
                {chorus.Tremolo, stages > 0 ? 0.5 : 0.0},
                {chorus.VoiceTremolo, stages > 0 ? 0.4 : 0.0},
                {chorus.Feedback, stages > 0 ? 0.5 : 0.0},
                {chorus.MinFrequency, stages > 0 ? 100.0 : 20.0},
                {chorus.MaxFrequency, stages > 0 ? 8000.0 : 20000.0}};
  for (const auto& v : values) SetBenchValue(v.parameter, v.value);
  bench.rack.Setup();
  for (auto _ : state) bench.Block();
  ReportPerSample(state);
}
BENCHMARK(BM_Chorus)->ArgName("stages")->Arg(0)->Arg(1)->Arg(2);

// --- Phaser and tremolo ---

// Phaser with the given number of all-pass stages, feedback and saturation on, the logarithmic
// sweep.
void BM_Phaser(benchmark::State& state) {
  ModuleBenchRack bench(&ZPhaser::Create);
  auto& phaser = static_cast<ZPhaser&>(*bench.module);
  phaser.Mode.GetValue().Set(static_cast<int32_t>(state.range(0)));
  phaser.ShapeMode.GetValue().SetIndex(ZPhaser::kLogarithmic);
  phaser.Saturation.GetValue().Set(0.3);
  phaser.Saturation.ApplyNow();
  bench.rack.Setup();
  for (auto _ : state) bench.Block();
  ReportPerSample(state);
}
BENCHMARK(BM_Phaser)->ArgName("stages")->Arg(4)->Arg(100);

// Tremolo at its defaults; with "moving" the depth changes every block (the per-sample gain).
void BM_Tremolo(benchmark::State& state) {
  ModuleBenchRack bench(&ZTremolo::Create);
  auto& tremolo = static_cast<ZTremolo&>(*bench.module);
  const bool moving = state.range(0) != 0;
  double depth = 0.5;
  for (auto _ : state) {
    if (moving) {
      depth = depth > 0.7 ? 0.3 : depth + 0.05;
      tremolo.Depth.SetProcessing(depth);
    }
    bench.Block();
  }
  ReportPerSample(state);
}
BENCHMARK(BM_Tremolo)->ArgName("moving")->Arg(0)->Arg(1);
// --- Dynamics ---

// Processor 1 at -20 dB, 4:1, the default 1 ms RMS detection; with "full" also the gate,
// Processor 2, a 5 ms look-ahead and the side-chain band-pass.
void BM_Dynamics(benchmark::State& state) {
  ModuleBenchRack bench(&ZDynamics::CreateDynamics);
  auto& dynamics = static_cast<ZDynamics&>(*bench.module);
  const auto set = [](auto& parameter, double value) {
    parameter.GetValue().Set(value);
    parameter.ApplyNow();
  };
  set(dynamics.Stages[0].Threshold, 0.3162);
  set(dynamics.Stages[0].Ratio, 4.0);
  if (state.range(0) != 0) {
    dynamics.Gate.SetOn(true);
    dynamics.Stages[1].Panel.SetOn(true);
    set(dynamics.LookAhead, 0.005);
    dynamics.SideChain.SetOn(true);
    set(dynamics.SideChainMinimal, 100.0);
    set(dynamics.SideChainMaximal, 8000.0);
  }
  dynamics.ResetProcessing();
  for (auto _ : state) bench.Block();
  ReportPerSample(state);
}
BENCHMARK(BM_Dynamics)->ArgName("full")->Arg(0)->Arg(1);

// Four bands (analog crossover), each a dynamics module with Processor 1 at 4:1.
void BM_DynamicsMultiBand(benchmark::State& state) {
  ModuleBenchRack bench(&ZDynamicsMB::Create);
  auto& mb = static_cast<ZDynamicsMB&>(*bench.module);
  mb.SetBandCount(4);
  for (int32_t i = 0; i < 4; ++i) {
    ZDynamics::Stage& stage = mb.Band(i).Stages[0];
    stage.Ratio.GetValue().Set(4.0);
    stage.Ratio.ApplyNow();
    mb.Band(i).ResetProcessing();
  }
  mb.ReInitializeCrossover(true);
  for (auto _ : state) bench.Block();
  ReportPerSample(state);
}
BENCHMARK(BM_DynamicsMultiBand);

// "Soft 1" with its default anti-aliasing and even harmonics; with "full" also the harmonics
// generator and the compander.
void BM_Saturator(benchmark::State& state) {
  ModuleBenchRack bench(&ZSaturator::Create);
  auto& saturator = static_cast<ZSaturator&>(*bench.module);
  if (state.range(0) != 0) {
    saturator.Harmonics.SetOn(true);
    saturator.Harmonic[0].GetValue().Set(0.3);
    saturator.Harmonic[0].ApplyNow();
    saturator.Compander.SetOn(true);
  }
  saturator.ResetProcessing();
  for (auto _ : state) bench.Block();
  ReportPerSample(state);
}
BENCHMARK(BM_Saturator)->ArgName("full")->Arg(0)->Arg(1);

// Stand-alone at -12 dB; with "full" 1 ms attack, 5 ms peak hold and 100 % look-ahead (240
// samples), half saturation and a -1 dB ceiling.
void BM_Limiter(benchmark::State& state) {
  ModuleBenchRack bench(&ZLimiter::CreateLimiter);
  auto& limiter = static_cast<ZLimiter&>(*bench.module);
  const auto set = [](auto& parameter, double value) {
    parameter.GetValue().Set(value);
    parameter.ApplyNow();
  };
  set(limiter.LimitThreshold, std::pow(10.0, -12.0 / 40.0));
  if (state.range(0) != 0) {
    set(limiter.Attack, 0.001);
    set(limiter.PeakHold, 0.005);
    set(limiter.Saturation, 0.5);
    set(limiter.Ceiling, -1.0);
  }
  limiter.ResetProcessing();
  for (auto _ : state) bench.Block();
  ReportPerSample(state);
}
BENCHMARK(BM_Limiter)->ArgName("full")->Arg(0)->Arg(1);

// Four bands (analog crossover) of limiters at their default offsets with "Slope" -3 dB and
// threshold compensation, the master saturator at its limiter defaults.
void BM_LimiterMultiBand(benchmark::State& state) {
  ModuleBenchRack bench(&ZLimiterMB::Create);
  auto& mb = static_cast<ZLimiterMB&>(*bench.module);
  mb.SetBandCount(4);
  mb.Mode.SetIndex(ZLimiterModeValue::kThresholdCompensation);
  mb.ReInitializeCrossover(true);
  for (auto _ : state) {
    // As the plug-in core does before every block.
    mb.UpdateModulatorBlockSize(kModuleBenchBlock);
    bench.Block();
  }
  ReportPerSample(state);
}
BENCHMARK(BM_LimiterMultiBand);

// The plug-in core's fixed output limiter on the same stereo blocks, for comparison.
void BM_OutputLimiterReference(benchmark::State& state) {
  ZOutputLimiter limiter;
  limiter.Setup(2, 48000.0);
  std::mt19937 generator(7);
  std::uniform_real_distribution<float> noise(-1.5f, 1.5f);
  std::vector<float> source[2] = {std::vector<float>(kModuleBenchBlock),
                                  std::vector<float>(kModuleBenchBlock)};
  for (auto& channel : source)
    for (float& sample : channel) sample = noise(generator);
  std::vector<float> work[2] = {source[0], source[1]};
  for (auto _ : state) {
    work[0] = source[0];
    work[1] = source[1];
    float* channels[2] = {work[0].data(), work[1].data()};
    limiter.Process(channels, 2, kModuleBenchBlock);
    benchmark::DoNotOptimize(work[0].data());
  }
  ReportPerSample(state);
}
BENCHMARK(BM_OutputLimiterReference);
// --- Cabinet ---

// Resonator 1 (the default) alone; with "wideners", both wideners on as well.
void SetCabinetWideners(ZCabinet& cabinet, bool on) {
  for (int32_t b = ZCabinetSettings::kResonators; b < ZCabinet::kBlocks; ++b)
    cabinet.Blocks[b].Enable.SetOn(on);
}

// One impulse build for a stereo set at 48 kHz, as the processing set-up runs it.
void BM_CabinetImpulseBuild(benchmark::State& state) {
  ModuleBenchRack bench(&ZCabinet::CreateCabinet);
  auto& cabinet = static_cast<ZCabinet&>(*bench.module);
  SetCabinetWideners(cabinet, state.range(0) != 0);
  for (auto _ : state) cabinet.Processor.Setup(2, 48000.0, true);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_CabinetImpulseBuild)->ArgName("wideners")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Blocks of 512 at 48 kHz through the built impulse, the equaliser and the mix.
void BM_Cabinet(benchmark::State& state) {
  ModuleBenchRack bench(&ZCabinet::CreateCabinet);
  auto& cabinet = static_cast<ZCabinet&>(*bench.module);
  SetCabinetWideners(cabinet, state.range(0) != 0);
  cabinet.Processor.Setup(2, 48000.0, true);
  for (auto _ : state) bench.Block();
  ReportPerSample(state);
}
BENCHMARK(BM_Cabinet)->ArgName("wideners")->Arg(0)->Arg(1);

// --- Flanger ---
// Stages: 0 the basic sweep; 1 with saturation, Jet, feedback, a pre-delay and a tape mode; 2 the
// same with windowed-sinc reads.
void BM_Flanger(benchmark::State& state) {
  ModuleBenchRack bench(&ZFlanger::Create);
  auto& flanger = static_cast<ZFlanger&>(*bench.module);
  const int64_t stages = state.range(0);
  flanger.GetSharedSettings().Sinc = stages == 2;
  flanger.Mode.GetValue().SetIndex(stages > 0 ? ZFlanger::kTape : ZFlanger::kDefault);
  const struct {
    ZSimpleParameter& parameter;
    double value;
  } values[] = {{flanger.Saturation, stages > 0 ? 0.3 : 0.0},
                {flanger.Jet, stages > 0 ? 0.5 : 0.0},
                {flanger.Feedback, stages > 0 ? 0.5 : 0.0},
                {flanger.Delay, stages > 0 ? 0.002 : 0.0},
                {flanger.PhaseDifference, 0.25}};
  for (const auto& v : values) SetBenchValue(v.parameter, v.value);
  bench.rack.Setup();
  for (auto _ : state) bench.Block();
  ReportPerSample(state);
}
BENCHMARK(BM_Flanger)->ArgName("stages")->Arg(0)->Arg(1)->Arg(2);

}  // namespace

// --- Programmable filter ---

namespace {

// Blocks of 512 at 48 kHz through the default "lowpassfast"; with "modulated", LFO 1 and
// follower 1 move the frequency and Q, and coefficients follow every 8 samples.
void BM_SurgeSieve(benchmark::State& state) {
  ModuleBenchRack bench(&ZSurgeSieve::Create);
  auto& sieve = static_cast<ZSurgeSieve&>(*bench.module);
  if (state.range(0) != 0) {
    for (ZSurgeSieveSection* section :
         std::initializer_list<ZSurgeSieveSection*>{&sieve.LFOs[0], &sieve.Followers[0]}) {
      for (int32_t k = 0; k < 2; ++k) {
        ZPercentParameter& depth = section->Depths[static_cast<size_t>(k)];
        const double n = depth.GetValue().ValueToNormalized(0.4);
        if (depth.SetNormalized(n)) depth.Changed(n);
      }
    }
    sieve.Quality.GetValue().SetIndex(3);
  }
  for (auto _ : state) bench.Block();
  ReportPerSample(state);
}
BENCHMARK(BM_SurgeSieve)->ArgName("modulated")->Arg(0)->Arg(1);
// --- Automatic equaliser ---

// Blocks of 512 at 48 kHz through "bands" peak bands spread over the range; with "automated" the
// host moves the first band's gain every block, so every block rebuilds the bands.
void BM_AutoEqualizer(benchmark::State& state) {
  ModuleBenchRack bench(&ZAutoEqualizerPlugin::Create);
  auto& eq = static_cast<ZAutoEqualizerPlugin&>(*bench.module);
  const auto bands = static_cast<int32_t>(state.range(0));
  for (int32_t b = 0; b < eq.BandPart.Shapes.Count(); ++b) {
    ZEqShape& band = eq.BandPart.Shapes.Record(b);
    band.Enabled = b < bands;
    band.Type = kEqShapePeak;
    band.X = 1.5 + 0.25 * b;
    band.Y = b % 2 == 0 ? 4.0 : -4.0;
  }
  eq.BandPart.UpdateBandRecords(false);
  ZParameter& gain = eq.BandPart.BandParameters.Set(0).Gain;
  int64_t block = 0;
  for (auto _ : state) {
    if (state.range(1) != 0) {
      const double n = 0.5 + 0.25 * static_cast<double>(block++ % 2);
      if (gain.SetNormalized(n)) gain.Changed(n);
    }
    bench.Block();
  }
  ReportPerSample(state);
}
BENCHMARK(BM_AutoEqualizer)
    ->ArgNames({"bands", "automated"})
    ->Args({0, 0})
    ->Args({4, 0})
    ->Args({10, 0})
    ->Args({10, 1});

// Four bands fitted by fitter to a bumpy curve at 48 kHz, the candidates already built;
// "Default" (0) scans every shift, "Optimized" (1) correlates once per candidate.
void FitFourBands(benchmark::State& state, ZAutoEqAdaption& fitter, bool allowAllTypes) {
  fitter.PrepareCandidates(48000.0);
  std::vector<float> source(ZAutoEqAdaption::kPoints), curve;
  for (int32_t i = 0; i < ZAutoEqAdaption::kPoints; ++i)
    source[static_cast<size_t>(i)] = static_cast<float>(6.0 * std::sin(i * 0.013) - 0.004 * i);
  std::vector<ZAdaptionBand> bands;
  for (auto _ : state) {
    curve = source;
    bands.clear();
    fitter.Adapt(curve.data(), 48000.0, bands, 4, allowAllTypes,
                 static_cast<int32_t>(state.range(0)), 20.0);
    benchmark::DoNotOptimize(bands.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

// The automatic equaliser's fitter over every filter type.
void BM_AutoEqAdaption(benchmark::State& state) {
  ZAutoEqAdaption engine;
  FitFourBands(state, engine, true);
}
BENCHMARK(BM_AutoEqAdaption)->ArgName("algorithm")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// --- Free-form equaliser ---

// Blocks of 512 at 48 kHz through a tilted curve: "quality" 0 .. 4, "minphase" 0 or 1.
void BM_FreeformEqualizer(benchmark::State& state) {
  ModuleBenchRack bench(&ZFreeformEqualizer::Create);
  auto& eq = static_cast<ZFreeformEqualizer&>(*bench.module);
  for (ZParameter* p : std::initializer_list<ZParameter*>{&eq.Quality, &eq.MinimumPhase}) {
    const double position = p == &eq.Quality ? state.range(0) / 4.0 : double(state.range(1));
    if (p->SetNormalized(position)) p->Changed(position);
  }
  ZEventQueue::Global().ExecutePendingEvents();
  eq.Curve.RemoveAllPoints();
  eq.Curve.AddPoint(ZFreeformEqualizer::kMinX, -0.5, 0, 0.0);
  eq.Curve.AddPoint(ZFreeformEqualizer::kMaxX, 0.5, 0, 0.0);
  eq.Curve.Update();
  eq.Setup();
  for (auto _ : state) bench.Block();
  ReportPerSample(state);
}
BENCHMARK(BM_FreeformEqualizer)
    ->ArgNames({"quality", "minphase"})
    ->Args({0, 0})
    ->Args({2, 0})
    ->Args({4, 0})
    ->Args({0, 1})
    ->Args({2, 1});

// The re-setup a changed curve or "Shape" parameter costs the audio thread in linear phase at
// 48 kHz: the curve rendered into the gain table and the frames' kernel spectrum (an inverse
// transform of N and a forward one of 2N); "quality" 0 .. 4.
void BM_FreeformEqualizerCurveChange(benchmark::State& state) {
  ModuleBenchRack bench(&ZFreeformEqualizer::Create);
  auto& eq = static_cast<ZFreeformEqualizer&>(*bench.module);
  const double position = state.range(0) / 4.0;
  if (eq.Quality.SetNormalized(position)) eq.Quality.Changed(position);
  ZEventQueue::Global().ExecutePendingEvents();
  eq.Setup();
  for (auto _ : state) {
    eq.Curve.BumpRevision();
    eq.ResetProcessing();
  }
  state.counters["N"] = eq.GetFrameSize();
}
BENCHMARK(BM_FreeformEqualizerCurveChange)->ArgName("quality")->Arg(0)->Arg(2)->Unit(
    benchmark::kMicrosecond);
// --- Dynamic equaliser ---

// Blocks of 512 at 48 kHz through "bands" static peak bands spread over the range; the input
// doubles as the side-chain.
void BM_DynamicEq(benchmark::State& state) {
  ModuleBenchRack bench(&ZDynamicEq::CreateDynamicEq);
  auto& eq = static_cast<ZDynamicEq&>(*bench.module);
  for (int32_t b = 0; b < eq.Equalizer.BandCount(); ++b) {
    EqShape& band = eq.Equalizer.Band(b);
    band.Enabled = b < state.range(0);
    band.Type = kEqBandPeak;
    band.X = 1.5 + 0.25 * b;
    band.Y = b % 2 == 0 ? 4.0 : -4.0;
    band.CommitApplied();
  }
  eq.Equalizer.UpdatePending = true;
  float* inputs[4] = {bench.in[0].data(), bench.in[1].data(), bench.in[0].data(),
                      bench.in[1].data()};
  float* outputs[2] = {bench.out[0].data(), bench.out[1].data()};
  for (auto _ : state) {
    bench.Advance();
    eq.ProcessBasicPlugin(inputs, outputs, kModuleBenchBlock);
    benchmark::DoNotOptimize(bench.out[0].data());
  }
  ReportPerSample(state);
}
BENCHMARK(BM_DynamicEq)->ArgName("bands")->Arg(0)->Arg(4)->Arg(7);

// The dynamic equaliser's fitter over its 472 candidates, pass and notch types excluded.
void BM_EqBandFitter(benchmark::State& state) {
  ZEqBandFitter fitter;
  FitFourBands(state, fitter, false);
}
BENCHMARK(BM_EqBandFitter)->ArgName("algorithm")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

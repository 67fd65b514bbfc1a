#pragma once
// ZSubwarden: the bass enhancer. Every channel is split by a two-band crossover at the "Range";
// the high band and a dry share of the bass stay, and up to three signals synthesised once per
// block from the mono mean of the bass bands are added to every channel: the resynthesised bass
// with harmonics ("Bass"), one octave below ("Sub") and two octaves below ("Sub2"). The
// crossover is minimum-phase of a selectable slope, or linear-phase with latency.
//
// Threads: the re-setup and processing run on the audio thread and allocate nothing: scratch,
// channel states and FFT streams are sized by the channel set-up, and the linear-phase kernels
// are built by the set-up or, after a change of the crossover, on the thread that changed it,
// or by the timer when an audio block changed it (ZBassCrossoverKernels hands them over; the
// block keeps the last kernels meanwhile). Latency changes are announced on that thread too.
// The linear phase's latency is admitted against the instance's memory budget there as well,
// before the re-setup on the audio thread may switch to it.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/filters/ZAnalogCrossover.h"
#include "dsp/filters/ZFFTFilterBank.h"
#include "dsp/filters/ZFilter.h"
#include "modules/bassenhancer/ZBassCrossoverKernels.h"
#include "modules/bassenhancer/ZBassSynthesis.h"
#include "modules/bassenhancer/ZRangeParameter.h"
#include "platform/ipp/IppMemory.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/audioplugin/ZDeferredRedesign.h"
#include "plugin/audioplugin/ZRoutingGrowth.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "plugin/parameters/ZParameterClasses.h"

class ZSubwarden : public ZAudioPlugin {
 public:
  static constexpr int32_t kSeparationCount = 8;
  static constexpr int32_t kTailSamples = 1024;

  explicit ZSubwarden(const ZPluginCreationContext& context);
  ~ZSubwarden() override;

  static std::unique_ptr<ZAudioPlugin> Create(const ZPluginCreationContext& context);

  void CreateParameters() override;
  int32_t GetLatency() const override;
  // The linear-phase crossover's lag.
  int32_t GetLatencyCeiling() const override;
  int32_t GetTail() const override { return kTailSamples; }
  // Channel set-up: sizes and clears the channel states, FFT streams and scratch, and builds the
  // linear-phase kernels for the current crossover.
  void ResetBeforeSetup() override;
  // Re-setup: effective crossover frequency, crossover design, linear-phase kernels handed over
  // by a build, "Wet HP".
  void ResetProcessing() override;
  // [audio thread]
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override;

  // The crossover frequency in Hz that the last re-setup designed.
  double GetEffectiveFrequency() const noexcept { return effectiveFrequency_; }
  bool IsLinearPhaseActive() const noexcept { return linearPhaseActive_; }
  // [not the audio thread] Runs a kernel rebuild that an audio block asked for, as the timer's
  // next tick would.
  void RunPendingRebuild() { kernelRebuild_.RunPending(); }
  bool IsRebuildPending() const noexcept { return kernelRebuild_.IsPending(); }

  ZDecibelParameter GainIn;
  ZDecibelParameter GainOut;
  ZGainRampParameter HighBand;
  ZGainRampParameter Dry;
  ZGainRampParameter Wet;
  ZFrequencyParameter WetHP;
  ZPresetSelectorParameter Crossover;
  ZRangeParameter Range;
  ZSwitchParameter Separation;
  ZOnOffParameter LinearPhase;
  ZOnOffParameter SoloBass;
  ZOnOffParameter Range20kHz;
  ZPresetSelectorParameter BassEnabled;
  ZPercentParameter BassLevel;
  ZPercentParameter BassTone;
  ZPercentParameter BassSaturation;
  ZPresetSelectorParameter SubEnabled;
  ZPercentParameter SubLevel;
  ZPercentParameter SubTone;
  ZPercentParameter SubSaturation;
  ZPresetSelectorParameter Sub2Enabled;
  ZPercentParameter Sub2Level;
  ZPercentParameter Sub2Tone;
  ZPercentParameter Sub2Saturation;

 private:
  // Linear phase is asked for and the separation is steeper than 6 dB/oct.
  bool WantsLinearPhase() const;
  // The frequency the crossover uses, from Range and "Range to 20kHz", below 0.499 of the rate.
  double CrossoverFrequency() const;
  // A change of the crossover: rebuilds the kernels while linear phase is wanted, and announces
  // the latency when it changes (always for "Linear-phase").
  void OnCrossoverChanged(ZParameterEvent* event);
  void OnLinearPhaseChanged(ZParameterEvent* event);
  // False, nothing done, while another thread holds the module's locks.
  bool RebuildKernels(bool announceAlways);
  // [set-up, or a kernel rebuild under the module's locks] Admits the latency linear phase asks
  // for against the memory budget, for the routing lines it makes the containers lay; a refused
  // one goes back to the settings in force (the separation it came from, or linear phase off)
  // and is reported.
  void AdmitLinearPhase();
  // Reasons of a kernel rebuild.
  static constexpr uint32_t kCrossoverMoved = 0x01;
  static constexpr uint32_t kAnnounceAlways = 0x02;
  // Processes count samples, at most the scratch capacity.
  void ProcessPiece(float** inputs, float** outputs, int32_t count);
  // The Sub and Sub2 signals of the mono bass into wet.
  void ProcessSubs(int32_t count, bool wetMoved, double wetStart, double wetChange);

  bool linearPhaseActive_ = false;
  // Linear phase as the last admission let it in: the re-setup switches to it only then.
  std::atomic<bool> linearPhaseAdmitted_{false};
  // The switch and the separation the last admission left in force.
  bool linearPhaseInForce_ = false;
  int32_t separationInForce_ = 0;
  ZRoutingGrowthReservation routingReservation_;
  double effectiveFrequency_ = 100.0;
  ZAnalogCrossover crossover_;
  std::vector<std::unique_ptr<ZAnalogCrossoverState>> crossoverStates_;
  ZBassCrossoverKernels kernels_;
  std::vector<std::unique_ptr<ZFFTFilterStates>> linearPhaseStates_;
  bool wetHighPassActive_ = false;
  ZFilter wetHighPass_;
  ZFilterState wetHighPassState_;
  ZBassGeneratorStage stages_[3];
  ZOctaveDivider subDivider_;
  ZOctaveDivider sub2Divider_;
  // The mono bass sum, a work block and the synthesised sum, sized by the channel set-up.
  ipp::AlignedArray<float> bass_;
  ipp::AlignedArray<float> work_;
  ipp::AlignedArray<float> wet_;
  int32_t scratchCapacity_ = 0;
  // What the re-setup put in place, for the host's latency queries.
  std::atomic<int32_t> latency_{0};
  // The linear-phase state the last announcement told of.
  std::atomic<bool> announcedLinearPhase_{false};
  ZDeferredRedesign kernelRebuild_{
      *this, [this](uint32_t reasons) { return RebuildKernels((reasons & kAnnounceAlways) != 0); }};
};

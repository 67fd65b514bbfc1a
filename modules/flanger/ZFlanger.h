#pragma once
// ZFlanger: the flanger module. One LFO moves the read position of a short delay line per
// channel; the flanging signal on its way into that line is pre-delayed, band-limited by a
// high- and a low-pass, optionally saturated and summed with its own feedback, and on its way out
// optionally amplitude-modulated by a second reading of the LFO shape ("Jet") before "Depth"
// mixes it with the dry signal. The tape modes delay the dry signal as well, so that the sweep
// passes through zero delay. Each block runs the one kernel instance (of 32) that holds exactly
// the stages in use.
//
// Threads: set-up under the processing lock; ProcessBasicPlugin on the audio thread. No lock of
// its own: a changed LFO shape is rendered on the audio thread only when its lock can be had at
// once, else the next block tries again.

#include <cstdint>
#include <memory>

#include "dsp/filters/ZFilter.h"
#include "modulation/ZModulatorValues.h"
#include "modules/bases/ZModulatedDelayLine.h"
#include "modules/bases/ZModulationPluginBaseT.h"
#include "modules/flanger/ZFlangerDepthParameter.h"
#include "modules/flanger/ZFlangerProcessor.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "plugin/parameters/ZParameterClasses.h"

class ZAudioPluginMB;

// Seconds on the square-root knob, shown and typed in milliseconds.
class ZFlangerRangeParameter
    : public ZNumberParameterT<detail::ZCurved<ZTimeValue, detail::ZSquareCurve>> {
 public:
  using ZNumberParameterT::ZNumberParameterT;
};

class ZFlanger : public ZModulationPluginBaseT {
 public:
  static constexpr int32_t kModeCount = 3;
  enum Mode : int32_t { kDefault = 0, kTape = 1, kTape2 = 2 };
  // The product option (a bit of the tree's shared ProductOptions) that allows LFO rates up to
  // 100 Hz.
  static constexpr uint8_t kFastRate = 0x02;
  // The longest range, as a fraction of the sample rate (10 ms).
  static constexpr double kMaxRangeSeconds = 0.01;
  // The longest pre-delay, in seconds.
  static constexpr double kMaxDelaySeconds = 0.02;
  static constexpr int32_t kSincLatency = ZModulatedDelayLine::kSincLatency;

  explicit ZFlanger(const ZPluginCreationContext& context);
  ~ZFlanger() override;

  static std::unique_ptr<ZAudioPlugin> Create(const ZPluginCreationContext& context);
  // The band factory of the multiband flanger.
  static void CreateBandModules(ZAudioPluginMB& container, int32_t count);

  void CreateParameters() override;
  // The base's, then "parameterRange" of older states when loading.
  void Store(ZStoreContext& context) override;
  // The set-up for the rate and channel count: the base's, the maximum range, the processor.
  void ResetBeforeSetup() override;
  // The re-setup: tempo-sync length and both filters.
  void ResetProcessing() override;
  // The windowed sinc's 18 samples, by which it delays the dry signal too.
  int32_t GetLatency() const override;
  int32_t GetLatencyCeiling() const override { return LatencyInForceFor(kSincLatency); }
  ZLFOState& GetMainLFOState() override { return Processor.Main; }
  // [audio thread]
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override;

  bool IsSinc() const;

  ZSwitchParameter Mode;
  ZFlangerDepthParameter Depth;
  ZFlangerRangeParameter Range;
  ZPercentParameter MinRange;
  ZPercentParameter Feedback;
  ZPhaseParameter PhaseDifference;
  ZTimeParameter Delay;
  ZFrequencyParameter MinFrequency;
  ZFrequencyMaxParameter MaxFrequency;
  ZPercentParameter Jet;
  ZPhaseParameter JetPhase;
  ZPercentParameter Saturation;

  // 0.01 × sample rate, in samples.
  double MaxRangeSamples = 0.0;
  ZFilter LowPass;
  ZFilter HighPass;
  ZFlangerProcessor Processor;

 private:
  ZFlangerSetup MakeSetup() const;
};

#pragma once
// ZAutoVolume: the automatic volume module. Per sample it measures the K-weighted power of its
// input in dB, computes the gain that brings it to a target (-20 dB, or the level of the
// side-chain "background"), shapes that gain below a noise floor, scales it by "Sensitivity",
// limits it to +-"Range" and smooths it over a window that "Speed" and "Speed mode" set. In
// ducking mode the background alone sets an attenuation. An optional look-ahead delays the
// audio, and "Hold" then applies the lowest gain of the look-ahead span.
//
// Threads: processing and re-setup run on the audio thread (the re-setup before a block, after a
// change of a parameter that asks for one); every ring, queue and delay line is sized by the
// channel set-up for the longest window, so neither allocates. Latency changes are announced on
// the thread that changes "Look-ahead", "Speed" or "Speed mode".

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/blocks/ZMovingAverage.h"
#include "dsp/filters/ZDelayLine.h"
#include "dsp/filters/ZFilter.h"
#include "dsp/filters/ZLoudnessWeighting.h"
#include "modules/autovolume/ZHoldWindow.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "plugin/parameters/ZParameterClasses.h"

// A number on a fourth-root knob, shown with two decimals.
class ZFourthRootParameter
    : public ZNumberParameterT<detail::ZCurved<ZNumericValue, detail::ZQuarticCurve>> {
 public:
  using ZNumberParameterT::ZNumberParameterT;
};

class ZAutoVolume : public ZAudioPlugin {
 public:
  enum SpeedMode : int32_t { kExtreme, kFast, kMedium, kSlow, kUltraSlow, kSpeedModeCount };
  enum NoiseGate : int32_t { kGateDisabled, kGateEnabled, kGateNoAttenuation, kNoiseGateCount };

  explicit ZAutoVolume(const ZPluginCreationContext& context);
  ~ZAutoVolume() override;

  static std::unique_ptr<ZAudioPlugin> Create(const ZPluginCreationContext& context);

  void CreateParameters() override;
  // The parameters; on loading, an older state's "UltraSlow" switch becomes "Speed mode".
  void Store(ZStoreContext& context) override;

  // The smoothing window n_g in samples at the sample rate, from Speed and Speed mode.
  int32_t GainWindow() const;
  int32_t GetLatency() const override;
  // The look-ahead at its maximum over the longest window.
  int32_t GetLatencyCeiling() const override;
  int32_t GetTail() const override { return 0; }
  // Twice the gain window.
  int32_t GetSilenceTail() override { return 2 * GainWindow(); }

  // Channel set-up: sizes and clears every state for the channel count and designs the
  // K-weighting.
  void ResetBeforeSetup() override;
  // Re-setup: window lengths (keeping the smoothers' histories), look-ahead, gate step and the
  // detector filters.
  void ResetProcessing() override;
  // [audio thread] in holds the main channels, then (one bus further) the side-chain ones.
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override;

  ZPresetSelectorParameter General;
  ZDecibelParameter InputGain;
  ZDecibelParameter OutputGain;
  ZPercentParameter Sensitivity;
  ZPercentParameter LookAhead;
  ZOnOffParameter Hold;
  ZPresetSelectorParameter Advanced;
  ZDecibelParameter Range;
  ZPercentParameter Speed;
  ZSwitchParameter SpeedModeParameter;
  ZDecibelParameter NoiseFloor;
  ZSwitchParameter NoiseGateParameter;
  ZPresetSelectorParameter SideChain;
  ZOnOffParameter Ducking;
  ZPercentParameter BackgroundSensitivity;
  ZDecibelParameter BackgroundGain;
  ZPercentParameter BackgroundFast;
  ZPresetSelectorParameter Detector;
  ZFrequencyParameter DetectorHP;
  ZFrequencyMaxParameter DetectorLP;
  ZFourthRootParameter DetectorHPQ;
  ZFourthRootParameter DetectorLPQ;
  ZOnOffParameter DetectorListen;
  ZOnOffParameter DetectorListenSideChain;
  ZDecibelParameter AutomatedGain;

 private:
  using WeightingState = std::array<ZFilterState, kLoudnessSectionCount>;
  // The filter memories of one signal (main input or side-chain), per channel.
  struct SignalStates {
    std::vector<WeightingState> weighting;
    std::vector<ZFilterState> lowPass;
    std::vector<ZFilterState> highPass;
  };

  void OnWindowChanged(ZParameterEvent* event);
  void OnSpeedModeChanged(ZParameterEvent* event);
  // Both windows from the parameters at the sample rate.
  void ComputeWindows(int32_t& gainWindow, int32_t& backgroundWindow) const;
  // The detector filters in place on n samples of channel c of a signal.
  void FilterDetector(float* samples, int32_t n, SignalStates& states, int32_t c);
  // The level in dB per sample of n samples from offset of the signals into level.
  void MeasureLevel(float* const* signals, int32_t offset, int32_t n, SignalStates& states,
                    float* level);
  // The target gain in dB per sample for n samples from offset of the main signals, levelled to
  // -20 dB or, with side (null without side-chain), to the background; the noise gate and
  // ducking applied.
  void ComputeGain(float* const* main, float* const* side, int32_t offset, int32_t n,
                   float* gain);

  ZFilter weighting_[kLoudnessSectionCount];
  SignalStates main_;
  SignalStates sideChain_;
  bool lowPassActive_ = false;
  bool highPassActive_ = false;
  ZFilter lowPass_;
  ZFilter highPass_;
  std::vector<ZDelayLine> delays_;
  bool lookAheadActive_ = false;
  ZMovingAverage gainSmoother_;
  ZMovingAverage backgroundSmoother_;
  ZHoldWindow holdWindow_;
  float heldGain_ = 0.0f;
  float gateStep_ = 0.0f;
  // The background gain offset of the block: start and step per sample.
  float backgroundStart_ = 0.0f;
  float backgroundStep_ = 0.0f;
  int32_t channels_ = 0;
};

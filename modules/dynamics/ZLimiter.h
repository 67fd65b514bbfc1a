#pragma once
// ZLimiter: the rack's look-ahead limiter. The dynamics processor the dynamics module embeds
// limits each channel by its own level through a three-point transfer curve, flat above the
// limit level with a rounded knee; a waveshaping saturation follows. Alone, the module has an
// input gain, an absolute threshold with automatic make-up, a saturation panel and a hard output
// ceiling; as a band of the multiband limiter (or under the loudness product) its threshold is
// relative to a level the container sets, and it has an output gain and a single saturation
// amount. The context is decided once, in CreateParameters.
//
// Threads: parameters are created and settings stored on the main thread. The channel set-up,
// the re-setup and the blocks run on the audio thread. A processing state holds everything a
// block changes, so a container may run several states of one module with its configuration
// only read.

#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/blocks/ZWaveshaper.h"
#include "dsp/dynamics/ZDynamicsProcessor.h"
#include "modules/dynamics/ZDetectorShapeState.h"
#include "modules/dynamics/ZDynamicsParameterKinds.h"
#include "modules/dynamics/ZFollowerRoom.h"
#include "modules/dynamics/ZGainReductionMeters.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/audioplugin/ZDeferredRedesign.h"
#include "plugin/audioplugin/ZProcessState.h"
#include "plugin/equalizer/ZEqBandParameterList.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "plugin/parameters/ZParameterClasses.h"

class ZLimiter : public ZAudioPlugin {
 public:
  // "Mode" of the limiting stage: the curve domain.
  static constexpr int32_t kShapeModeCount = 3;
  // "Character": "Clean" lets the knee reach half-way towards each neighbour.
  static constexpr int32_t kCharacterClean = 1;
  static constexpr int32_t kSaturationModeCount = 9;

  // What one run of the module changes: the channel states of the processor, the saturation's
  // waveshaper and its per-channel memories.
  struct ProcessState : ZProcessState {
    ProcessState();

    std::vector<std::unique_ptr<ZDynamicsChannel>> channels;
    std::vector<ZDynamicsChannel*> pointers;
    ZWaveshaper shaper;
    std::vector<ZShaperAntialiasState> memories;
    // The room of the detector windows and look-ahead lines within the instance's budget.
    ZFollowerRoom room;
  };

  explicit ZLimiter(const ZPluginCreationContext& context);
  ~ZLimiter() override;

  // The registry's factories: "Limiter" flags the instance as a module of its container,
  // "LimiterEx" leaves it to create its own macro controls.
  static std::unique_ptr<ZAudioPlugin> CreateLimiter(const ZPluginCreationContext& context);
  static std::unique_ptr<ZAudioPlugin> CreateLimiterEx(const ZPluginCreationContext& context);

  // Decides the context from the parent, then registers the parameters of that context.
  void CreateParameters() override;

  // The parameters, then the processor's keys, "TrueHold", the shape modes and custom shapes.
  void Store(ZStoreContext& context) override;
  // The processor's keys, "TrueHold", the shape modes and custom shapes.
  void StoreModuleData(const ZStoreContext& context) override;
  // The look-ahead delay in samples (the limiter is never idle once set up).
  int32_t GetLatency() const override;
  // The longest look-ahead the parameter ranges allow.
  int32_t GetLatencyCeiling() const override;
  int32_t GetTail() const override { return 0; }
  // Channel set-up: the processor's rate and the own processing state, its detector windows
  // and look-ahead line with room for the longest times the parameter ranges allow.
  void ResetBeforeSetup() override;
  // Re-setup: the limit level, the transfer curve, the times and the look-ahead delay.
  void ResetProcessing() override;
  // [audio thread] The own processing state.
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override;
  // [audio thread] The detectors run on through silence while the plug-in sleeps.
  void AdvanceWhileAsleep(int32_t samples) override;

  // Further processing states for a container that runs the module more than once per block.
  size_t CreateProcessState(void* memory) override;
  // Sizes the state to the channel count and attaches it to the current configuration.
  bool SetupProcessState(ZProcessState& state) override;
  // [audio thread] One block with the given state; the configuration is only read, and no
  // meter is fed and no signal sent. Answers 0.
  int32_t ProcessWithState(ZModulationContext* context, ZProcessState& state, float** inputs,
                           float** outputs, int32_t count) override;

  // Band context: the offset in dB and the compensation factor the container keeps; the
  // container requests a re-setup after changing either.
  void SetThresholdOffset(double decibels) noexcept { thresholdOffset_ = decibels; }
  double GetThresholdOffset() const noexcept { return thresholdOffset_; }
  void SetThresholdFactorSource(const double* factor) noexcept { thresholdFactor_ = factor; }
  // The linear limit level of the last re-setup.
  double GetLimitLevel() const noexcept { return limitLevel_; }

  // A channel of the own processing state.
  const ZDynamicsChannel& GetChannelState(int32_t index) const {
    return *state_.pointers[static_cast<size_t>(index)];
  }
  bool IsBand() const noexcept { return bandMode_; }
  bool HasMultiBandParent() const noexcept { return multiBandParent_; }

  // --- Parameters, in construction order ---
  // Relative to the level the container sets (band).
  ZDecibelParameter Threshold;
  ZDecibelParameter OutputGain;
  ZDecibelParameter InputGain;
  ZDecibelParameter Ceiling;
  // The square root of the absolute limit level (alone).
  ZGainParameter LimitThreshold;
  ZPercentParameter KneeSize;
  ZPresetSelectorParameter Advanced;
  ZSwitchParameter Mode;
  ZQuarticTimeParameter Attack;
  ZQuarticTimeParameter Release;
  ZQuarticTimeParameter PeakHold;
  ZPercentParameter LookAhead;
  ZSwitchParameter Character;
  ZPresetSelectorParameter SaturationPanel;
  // "Saturation" in a band, "Dry/Wet" alone.
  ZPercentParameter Saturation;
  // The square root of the level above which the saturation applies.
  ZGainParameter SaturationThreshold;
  ZSwitchParameter SaturationMode;

  // --- Settings beside the parameters ---
  ZDynamicsProcessor Processor;
  // The parameters of the side-chain equaliser's bands (offered under the product option).
  ZEqBandParameterList SideChainEqParameters;
  ZDetectorShapeState Shapes;
  // Fed with the gain traces of each metered block while a panel shows them.
  ZGainReductionMeters GainReductionMeters;

 private:
  // "Attack", "Peak hold" and "Look-ahead" set the look-ahead delay: the host hears of the new
  // latency at once.
  void OnLatencyParameterChanged(ZParameterEvent* event);
  double ComputeLimitLevel() const;
  // The look-ahead delay the parameters give, in samples.
  int32_t LookAheadSamples() const;
  // Seconds of look-ahead per unit of "Look-ahead": the longer of attack and peak hold.
  double LookAheadUnit() const;
  // The processor's stored members as the re-setup sets them from the parameters, so that a
  // store before the first block writes what one after it does.
  ZDynamicsStoredSetup StoredSetup() const;
  // The look-ahead delay at the longest times the parameter ranges allow, in samples.
  int32_t LongestLookAhead() const;
  // Peak hold and look-ahead (samples): their ranges' tops, or with top false the values in use.
  ZFollowerTimes LookAheadTimes(bool top) const;
  void SetupState(ProcessState& state);
  // With metering, the level and gain traces go to the container afterwards.
  void ProcessBlock(ProcessState& state, float** inputs, float** outputs, int32_t count,
                    bool metering);
  // In place on the outputs: the band's single saturation amount around the limit level.
  void SaturateBand(ProcessState& state, float* const* outputs, int32_t count, int32_t channels);
  // In place on the outputs: the saturation panel's shaper, then the hard ceiling.
  void SaturateAndCeil(ProcessState& state, float* const* outputs, int32_t count,
                       int32_t channels);

  bool bandMode_ = false;
  bool multiBandParent_ = false;
  const double* thresholdFactor_ = nullptr;
  double thresholdOffset_ = 0.0;
  double limitLevel_ = 0.0;
  ProcessState state_;
  // Reused by every re-setup, so that its curves keep their storage.
  ZFollowerSettings settings_;
  // Grows the own state's room when a block found it short.
  ZDeferredRedesign growth_{*this, [this](uint32_t) { return ZResetFollowersLocked(*this); }};
};

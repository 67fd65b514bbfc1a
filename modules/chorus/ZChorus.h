#pragma once
// ZChorus: the chorus module. Every channel is written into a long delay line; up to ten voices
// read it back where their own LFOs point and are mixed with the dry signal. Around that core:
// stereo spread (panorama, phase or Haas), a high- and a low-pass on the chorus input, feedback
// through a limiter, saturation, and an output and a per-voice tremolo. Each block runs the one
// kernel instance (of 64) that holds exactly the stages in use.
//
// Threads: set-up under the processing lock; ProcessBasicPlugin, PrepareBlock(count) and
// ProcessVoice on the audio thread. No lock of its own: a changed LFO shape is rendered on the
// audio thread only when its lock can be had at once, else the next block tries again.

#include <cstdint>
#include <memory>

#include "dsp/filters/ZFilter.h"
#include "modulation/ZModulatorValues.h"
#include "modules/bases/ZModulatedDelayLine.h"
#include "modules/bases/ZModulationPluginBaseT.h"
#include "modules/bases/ZModuleParameters.h"
#include "modules/chorus/ZChorusProcessor.h"
#include "plugin/parameters/ZModulationContext.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "plugin/parameters/ZParameterClasses.h"

class ZAudioPluginMB;

class ZChorus : public ZModulationPluginBaseT {
 public:
  static constexpr int32_t kSpreadModeCount = 7;
  // Samples a voice block is worked in on the per-voice path while a value moves per sample.
  static constexpr int32_t kControlStep = 16;
  // Every voice lowers the fully wet output by 0.6 dB: exp(-0.6 ln 10 / 20) per voice.
  static constexpr double kVoiceCompensation = -0.06907755278982136;
  static constexpr double kLimiterCeiling = 0.9942600727081299;  // -0.05 dB as a float
  // Product options, bits of the tree's shared ProductOptions.
  static constexpr uint8_t kNoDefaultSaturation = 0x01;
  static constexpr uint8_t kFastRate = 0x02;

  explicit ZChorus(const ZPluginCreationContext& context);
  ~ZChorus() override;

  static std::unique_ptr<ZAudioPlugin> Create(const ZPluginCreationContext& context);
  // The band factory of the multiband chorus.
  static void CreateBandModules(ZAudioPluginMB& container, int32_t count);

  void CreateParameters() override;
  // The set-up for the rate and channel count: the base's, then the span, the limiter and the
  // processor.
  void ResetBeforeSetup() override;
  // The re-setup: tempo-sync length, both filters and the voice layout.
  void ResetProcessing() override;
  static constexpr int32_t kSincLatency = ZModulatedDelayLine::kSincLatency;
  int32_t GetLatency() const override;
  int32_t GetLatencyCeiling() const override { return LatencyInForceFor(kSincLatency); }
  int32_t GetTail() const override;
  ZLFOState& GetMainLFOState() override { return Processor.Main; }
  // [audio thread]
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override;

  // --- The per-voice path of containers that run their modules once per polyphonic voice ---
  using ZModulationPluginBaseT::PrepareBlock;
  // [audio thread] Once per block before the voices: the base's preparation, the block views of
  // the nine voice-read parameters, the LFO override ramp and the shape refresh.
  void PrepareBlock(int32_t count);
  // Without memory the size of a voice state; with memory a voice state is built there.
  static int32_t ConstructVoiceState(void* memory);
  // Prepares a voice state for a new voice.
  bool InitVoiceState(ZChorusProcessor& voice);
  ZChorusProcessor& GetProcessor() noexcept { return Processor; }
  // [audio thread] One block of one voice with that voice's parameter values; 0.
  int32_t ProcessVoice(ZModulationContext* context, ZChorusProcessor& voice, float** inputs,
                       float** outputs, int32_t count);

  // True when the parent plug-in is of the named class.
  bool IsHighQuality() const;
  ZChorusVoiceSettings GetVoiceSettings() const;
  // (1 - m) + m exp(-0.0691 voices) with m = min(dryWet, 1).
  static double GainCompensation(double dryWet, int32_t voices);
  // The feedback gain 0.7 f |f| w²: squared in strength, signed so that negative feedback
  // returns the signal inverted.
  static double FeedbackGain(double feedback, double compensation);

  ZPresetSelectorParameter MainSection;
  ZDryWetParameter DryWet;
  ZDecibelParameter OutputGain;
  ZLFOTimeParameter Range;
  ZLFOTimeParameter Delay;
  ZIntParameter Voices;
  ZPercentParameter Saturation;
  ZPercentParameter Spread;
  ZSwitchParameter SpreadMode;
  ZPercentParameter Feedback;
  ZLFOTimeParameter FeedbackDelay;
  ZPresetSelectorParameter AdvancedSection;
  ZPercentParameter DepthVariability;
  ZPercentParameter RateVariability;
  ZPercentParameter RangeVariability;
  ZPercentParameter DelayVariability;
  ZFrequencyParameter MinFrequency;
  ZFrequencyMaxParameter MaxFrequency;
  ZPercentParameter Tremolo;
  ZPercentParameter VoiceTremolo;
  ZPhaseParameter TremoloPhase;

  bool OutputGainEnabled = false;
  int32_t MaxRangeSamples = 0;
  int32_t MaxDelaySamples = 0;
  int32_t DelayLineSpan = 0;
  ZFilter LowPass;
  ZFilter HighPass;
  bool LowPassOn = false;
  bool HighPassOn = false;
  // The feedback limiter: level = max(decay level, square weight x² + hold weight level), the
  // envelope following its root with the attack coefficient while below it, else the release.
  double LimiterSquareWeight = 1.0;
  double LimiterHoldWeight = 0.0;
  double LimiterAttack = 0.9977349953069204;    // exp(-1/441) until the first set-up
  double LimiterRelease = 0.9997732683378947;   // exp(-1/4410) until the first set-up
  double LimiterDecay = 0.0;
  ZChorusProcessor Processor;

 private:
  ZChorusSetup MakeSetup() const;
};

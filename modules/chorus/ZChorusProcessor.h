#pragma once
// ZChorusProcessor: everything of the chorus that changes while audio runs: per channel the long
// delay line the voices read back, the dry ring, the input filters' histories, the feedback ring
// with its limiter and the saturation history; per voice the LFO rate, range, predelay, weight,
// stereo gains and Haas rings. The module keeps one for its own processing; a container that runs
// the chorus per polyphonic voice keeps one per voice.
//
// Threads: prepared under the processing lock; then used only by the audio thread.

#include <cstdint>
#include <memory>

#include "dsp/blocks/ZAlignedBuffer.h"
#include "dsp/blocks/ZWaveshaper.h"
#include "dsp/filters/ZDelayLine.h"
#include "dsp/filters/ZFilter.h"
#include "modules/bases/ZLFOVoice.h"
#include "modules/bases/ZModulatedDelayLine.h"
#include "modules/bases/ZModulationPluginBaseT.h"

// The running state of one channel.
struct ZChorusChannel {
  static constexpr int32_t kVoices = 10;

  ZModulatedDelayLine delay;
  ZDelayLine dry;  // 18 samples with windowed-sinc reads, else 1 (unused)
  ZFilterState lowPass;
  ZFilterState highPass;
  ZDelayLine feedback;
  double limiterLevel = 0.0;
  double limiterEnvelope = 0.0;
  ZShaperAntialiasState saturation;
  // One block of each voice's LFO on this channel.
  ZAlignedBuffer lfo[kVoices];
};

// What the set-up takes from the module.
struct ZChorusSetup {
  int32_t channels = 0;
  double sampleRate = 0.0;
  bool sinc = false;
  int32_t delayLineSpan = 0;
  // LFO blocks are reserved for this many samples, so that blocks up to it allocate nothing.
  int32_t maxBlock = 0;
};

// What the voice layout takes from the module besides its five continuous values.
struct ZChorusVoiceSettings {
  double sampleRate = 0.0;
  int32_t channels = 0;
  int32_t maxRangeSamples = 0;
  int32_t maxDelaySamples = 0;
  int32_t voices = 1;
  int32_t spreadMode = 0;
  double rangeVariability = 0.0;
  double delayVariability = 0.0;
  double rateVariability = 0.0;
  double depthVariability = 0.0;
};

class ZChorusProcessor : public ZModulationProcessorBase {
 public:
  static constexpr int32_t kMaxVoices = ZChorusChannel::kVoices;
  // Voice k's LFO runs 16^(ratio × rate variability) times as fast as voice 0, the ratio picked
  // by (10 k) div voice count.
  static constexpr double kRateRatios[kMaxVoices] = {
      0.0,                 0.102803738317757,  0.18446601941747573, 0.2911392405063291,
      0.3872832369942196,  0.48314606741573035, 0.6058394160583942, 0.6949152542372882,
      0.8072289156626506,  0.9726027397260274};
  // The longest feedback delay, in seconds.
  static constexpr double kMaxFeedbackSeconds = 1.0;
  // Haas lengths of the spread modes 2 .. 6, in seconds.
  static constexpr double kHaasSeconds[5] = {0.002, 0.004, 0.008, 0.016, 0.032};

  ZChorusProcessor() = default;
  ZChorusProcessor(const ZChorusProcessor&) = delete;
  ZChorusProcessor& operator=(const ZChorusProcessor&) = delete;
  ~ZChorusProcessor() override;

  // Voice tables cleared, one zeroed channel record per channel (storage reallocated only when
  // the count changes), delay lines sized for the span, storage kept for the longest feedback
  // and Haas rings, saturator and LFO records set up.
  void Prepare(const ZChorusSetup& setup);
  // Empties the channel records and frees their storage.
  void ResetDelayLines();
  // The voice tables from rate (Hz), range, delay and feedback delay (seconds) and spread (0..1);
  // resizes the feedback and Haas rings (allocating only when one grows).
  void UpdateVoiceLayout(const ZChorusVoiceSettings& settings, double rate, double range,
                         double delay, double spread, double feedbackDelay);

  int32_t GetChannelCount() const noexcept { return channelCount_; }
  ZChorusChannel& Channel(int32_t c) noexcept { return channels_[static_cast<size_t>(c)]; }
  const ZChorusChannel& Channel(int32_t c) const noexcept {
    return channels_[static_cast<size_t>(c)];
  }

  // The main LFO: phase at the start of the next block and increment per sample.
  ZLFOState Main;
  int32_t VoiceCount = 0;
  double ChannelPhaseStep = 0.0;
  double VoicePhase[kMaxVoices] = {};
  // Samples since the voices' LFOs passed a point of their oscillator grid.
  int32_t OscillatorGrid = 0;
  double VoicePhaseOffset[kMaxVoices] = {};
  double VoiceIncrement[kMaxVoices] = {};
  double VoiceRange[kMaxVoices] = {};
  double VoiceDelay[kMaxVoices] = {};  // negated predelay, in samples
  // Left into left, right into left, left into right, right into right.
  double VoiceSpreadGains[kMaxVoices][4] = {};
  double VoiceDepth[kMaxVoices] = {};
  ZLFOVoiceArray VoiceLFOs[kMaxVoices];
  // Voice v feeds the left output through 2v and the right through 2v + 1 (stereo only).
  ZDelayLine HaasDelays[2 * kMaxVoices];
  ZWaveshaper Saturator;

 private:
  std::unique_ptr<ZChorusChannel[]> channels_;
  int32_t channelCount_ = 0;
};

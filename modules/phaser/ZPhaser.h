#pragma once
// ZPhaser: the phaser module. Per channel the input plus the fed-back chain output runs through
// up to 100 first-order all-pass stages whose common corner frequency the LFO sweeps between
// "Min frequency" and "Max frequency" sample by sample, then through a soft saturation, and is
// mixed with the input. Channel k's LFO runs k x "Phase difference" turns after channel 0.
//
// Threads: set-up under the processing lock; ProcessBasicPlugin on the audio thread. No lock of
// its own: a changed LFO shape is rendered on the audio thread only when its lock can be had at
// once, else a later block tries again.

#include <cstdint>
#include <memory>

#include "modulation/ZModulatorValues.h"
#include "modules/bases/ZChannelPhaseOffsets.h"
#include "modules/bases/ZModulationPluginBaseT.h"
#include "modules/phaser/ZPhaserProcessor.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "plugin/parameters/ZParameterClasses.h"

class ZAudioPluginMB;

class ZPhaser : public ZModulationPluginBaseT {
 public:
  // "Shape mode": how the LFO value moves the corner between the two frequencies.
  enum ShapeModes : int32_t { kLinear = 0, kSquared = 1, kLogarithmic = 2, kShapeModeCount = 3 };
  // The corner never goes above this fraction of the sample rate: a higher one would fold the
  // sweep back from the Nyquist frequency.
  static constexpr double kMaxCornerRatio = 0.499;
  static constexpr int32_t kTailSamples = 1024;

  explicit ZPhaser(const ZPluginCreationContext& context);
  ~ZPhaser() override;

  static std::unique_ptr<ZAudioPlugin> Create(const ZPluginCreationContext& context);
  // The band factory of the multiband phaser.
  static void CreateBandModules(ZAudioPluginMB& container, int32_t count);

  void CreateParameters() override;
  // The set-up for the rate and channel count: the base's, the offsets sized, the processing
  // state cleared.
  void ResetBeforeSetup() override;
  // The re-setup: tempo-sync length, stage count from "Mode" and the channels' LFO offsets.
  void ResetProcessing() override;
  int32_t GetTail() const override { return kTailSamples; }
  ZLFOState& GetMainLFOState() override { return Processor.Main; }
  ZPhaserProcessor& GetOwnProcessingState() noexcept { return Processor; }
  // [audio thread]
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override;

  ZPercentParameter DryWet;
  ZRateParameter MinFrequency;
  ZRateParameter MaxFrequency;
  ZGainRampParameter Feedback;
  ZIntParameter Mode;
  ZPhaseParameter PhaseDifference;
  ZPercentParameter Saturation;
  ZSwitchParameter ShapeMode;
  ZOnOffParameter InvertFeedback;

  ZChannelPhaseOffsets ChannelOffsets;
  // "Mode" as the last re-setup found it; 0 until the first one.
  int32_t StageCount = 0;
  ZPhaserProcessor Processor;

 private:
  // The block's ramps of Dry/Wet, Saturation and the feedback amplitude (negated when the
  // polarity is inverted); the parameters' applied values follow.
  ZPhaserRamps TakeBlockRamps(int32_t count);
  // [audio thread] LFO values in -1..1 to corners as fractions of the Nyquist frequency, in
  // place.
  void MapCorners(float* values, int32_t count) const;
};

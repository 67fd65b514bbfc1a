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
#include "plugin/audioplugin/ZAudioPlugin.h"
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
  struct ProcessState {
    ProcessState();

    std::vector<std::unique_ptr<ZDynamicsChannel>> channels;
    std::vector<ZDynamicsChannel*> pointers;
    ZWaveshaper shaper;
    std::vector<ZShaperAntialiasState> memories;
  };

  explicit ZLimiter(const ZPluginCreationContext& context);
  ~ZLimiter() override;

  // The registry's factories: "Limiter" flags the instance as a module of its container,
  // "LimiterEx" leaves it to create its own macro controls.
  static std::unique_ptr<ZAudioPlugin> CreateLimiter(const ZPluginCreationContext& context);
  static std::unique_ptr<ZAudioPlugin> CreateLimiterEx(const ZPluginCreationContext& context);

  // Decides the context from the parent, then registers the parameters of that context.
  void CreateParameters() override;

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
  ZDetectorShapeState Shapes;

 private:
  // "Attack", "Peak hold" and "Look-ahead" set the look-ahead delay: the host hears of the new
  // latency at once.
  void OnLatencyParameterChanged(ZParameterEvent* event);

  bool bandMode_ = false;
  bool multiBandParent_ = false;
  ProcessState state_;
};

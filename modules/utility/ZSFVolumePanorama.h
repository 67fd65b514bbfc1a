#pragma once
// ZSFVolumePanorama: the rack's level and stereo-placement stage. In a fixed order: output gain,
// volume, left and right gains, panorama with an adjustable pan law, stereo widening. It keeps no
// audio history; every parameter that moved is ramped linearly across the block it arrives in
// (the pan law is constant within a block).

#include <cstdint>
#include <memory>

#include "modules/bases/ZModuleParameters.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/parameters/ZNumberParameters.h"

class ZSFVolumePanorama : public ZAudioPlugin {
 public:
  explicit ZSFVolumePanorama(const ZPluginCreationContext& context);
  ~ZSFVolumePanorama() override;

  static std::unique_ptr<ZAudioPlugin> Create(const ZPluginCreationContext& context);

  void CreateParameters() override;
  // Channels 0 and 1 get every stage; further channels the gain and the volume only.
  // [audio thread]
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override;

  ZGainRampParameter Volume;
  ZDecibelParameter Gain;
  ZPanParameter Panorama;
  ZDecibelParameter PanoramaLaw;
  ZDecibelParameter GainLeft;
  ZDecibelParameter GainRight;
  ZMonoRangeParameter Widening;
};

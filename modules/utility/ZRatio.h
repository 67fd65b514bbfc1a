#pragma once
// ZRatio: blends the main input with the side-chain in a chosen ratio by one of eight crossfade
// laws. Only the main input passes through volume, balance panorama and gain first, so the two
// signals can be matched in level. Ratio 0 is the treated main input alone, 1 the side-chain
// alone. A moving ratio is ramped per sample across its block; a new law applies from the next
// block on, without a crossfade between the laws.

#include <cstdint>
#include <memory>

#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "plugin/parameters/ZParameterClasses.h"

class ZAudioPluginMB;

class ZRatio : public ZAudioPlugin {
 public:
  explicit ZRatio(const ZPluginCreationContext& context);
  ~ZRatio() override;

  static std::unique_ptr<ZAudioPlugin> Create(const ZPluginCreationContext& context);
  // The band modules of a multiband ratio: count modules appended to container.
  static void CreateBandModules(ZAudioPluginMB& container, int32_t count);

  int32_t GetTail() const override { return 0; }
  void CreateParameters() override;
  // Only asks the editor to show the values anew.
  void ResetProcessing() override;
  // Inputs: the main channels, then the side-chain's from the channel stride on. [audio thread]
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override;

  ZPercentParameter Ratio;
  ZDecibelParameter Gain;
  ZGainRampParameter Volume;
  ZPanParameter Panorama;
  ZSwitchParameter Mode;
};

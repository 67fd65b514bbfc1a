#pragma once
// ZMixer: combines the sources its container routes to it into one output. Every input has
// mute, solo, volume, gain and panorama; every input after the first is either added to the
// mix of the inputs before it ("Mix") or merged with that mix by a signal merger, with its own
// dry/wet and depth.
//
// Parameter sets are made for every source the parent container can select; the k-th selected
// source uses the k-th set. Set-up sizes the mergers and the scratch, so a block allocates
// nothing.

#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/blocks/ZSignalMerger.h"
#include "modules/bases/ZModuleParameters.h"
#include "modules/utility/ZMixerVolumeParameter.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "plugin/parameters/ZParameterClasses.h"

class ZMixer : public ZAudioPlugin {
 public:
  static constexpr int32_t kModeCount = 8;
  // The sets made when the mixer has no container to ask: the product rack's line count.
  static constexpr int32_t kDefaultSourceCount = 6;

  struct Input {
    Input();

    ZPresetSelectorParameter Panel;
    ZOnOffParameter Mute;
    ZOnOffParameter Solo;
    ZMixerVolumeParameter Volume;
    ZDecibelParameter Gain;
    ZPanParameter Panorama;
    ZDryWetParameter DryWet;
    ZPercentParameter Depth;
    ZSwitchParameter Mode;
  };

  explicit ZMixer(const ZPluginCreationContext& context);
  ~ZMixer() override;

  static std::unique_ptr<ZAudioPlugin> Create(const ZPluginCreationContext& context);

  void CreateParameters() override;
  // Mergers for the inputs in use and the scratch, for the current channel count and rate.
  void ResetBeforeSetup() override;
  // Inputs: max(channels, 2) entries per selected source. [audio thread]
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override;

  // Inputs processed per block: the selected sources, at most the parameter sets.
  int32_t GetProcessedInputCount() const;

  std::vector<std::unique_ptr<Input>> Inputs;
  std::vector<std::unique_ptr<ZSignalMerger>> Mergers;

 private:
  void MergeInput(Input& input, ZSignalMerger& merger, float* const* source, float* const* outputs,
                  int32_t count);

  std::vector<float> scratch_;
  std::vector<float*> scratchChannels_;
  int32_t scratchCapacity_ = 0;
};

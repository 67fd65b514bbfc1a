#pragma once
// ZBandPass: a switchable high-pass followed by a switchable low-pass, each a first-order
// section or a Butterworth cascade of 1 to 10 second-order sections whose first section takes
// the user's Q; then an output gain and a dry/wet mix with the untouched input.
//
// Cut-off and Q glide sample by sample within a block when they moved (the sections are
// designed anew for every sample); at the end of a glide the target is designed, so the next
// blocks run exactly the filter the parameters ask for. Blocks without a glide run the
// vectorised cascade.

#include <cstdint>
#include <memory>

#include "dsp/filters/ZFilter.h"
#include "modules/bandpass/ZButterworthTable.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "plugin/parameters/ZParameterClasses.h"

// Q on a fourth-root knob.
using ZQValueParameter = ZNumberParameterT<detail::ZCurved<ZNumericValue, detail::ZQuarticCurve>>;

class ZBandPass : public ZAudioPlugin {
 public:
  static constexpr int32_t kSlopeCount = 12;
  static constexpr int32_t kTailSamples = 16384;

  // One filter's sections and, per channel, their histories. Room for two channels lies in the
  // object; more live in a heap block whose capacity is the next power of two.
  struct Chain {
    struct alignas(32) ChannelState {
      ZFilterState sections[kButterworthMaxSections];
    };

    ZFilter sections[kButterworthMaxSections];
    int32_t activeCount = 0;

    // Sizes the histories for count channels and zeroes them all. [main thread]
    void SetChannelCount(int32_t count);
    ChannelState& State(int32_t channel) noexcept {
      return heap_ ? heap_[channel] : inline_[channel];
    }
    int32_t GetCapacity() const noexcept { return heap_ ? heapCapacity_ : 2; }

   private:
    ChannelState inline_[2];
    std::unique_ptr<ChannelState[]> heap_;
    int32_t heapCapacity_ = 0;
  };

  explicit ZBandPass(const ZPluginCreationContext& context);
  ~ZBandPass() override;

  static std::unique_ptr<ZAudioPlugin> Create(const ZPluginCreationContext& context);

  // Designs chain for a slope index, the cut-off as log10 of Hz, a Q and a sample rate: the
  // same design at re-setup and for every sample of a glide.
  static void Design(Chain& chain, bool highPass, int32_t slope, double logFrequency, double q,
                     double sampleRate);

  int32_t GetTail() const override { return kTailSamples; }
  void CreateParameters() override;
  // The channel set-up: sizes and clears both chains' histories.
  void ResetBeforeSetup() override;
  // The re-setup: the switches into the active flags, and both designs.
  void ResetProcessing() override;
  // [audio thread]
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override;

  ZPercentParameter Mix;
  ZDecibelParameter Gain;
  ZPresetSelectorParameter HPEnable;
  ZLogParameter HPF;
  ZQValueParameter HPQ;
  ZSwitchParameter HPSlope;
  ZPresetSelectorParameter LPEnable;
  ZLogParameter LPF;
  ZQValueParameter LPQ;
  ZSwitchParameter LPSlope;

  Chain HighPass;
  Chain LowPass;
  bool HighPassActive = false;
  bool LowPassActive = false;

 private:
  void ProcessFilter(Chain& chain, bool highPass, ZLogParameter& frequency, ZQValueParameter& q,
                     int32_t slope, float* const* in, float* const* out, int32_t count);
};

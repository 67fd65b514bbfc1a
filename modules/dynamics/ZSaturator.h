#pragma once
// ZSaturator: the rack's saturation module. A compander compresses the input, a waveshaper with
// nine curves (a linear zone below "Threshold", added even harmonics, anti-aliasing) saturates
// it, a clipper and a generator of the 2nd to 5th harmonics follow, and the compander undoes
// its gain. Which controls exist depends on where the module sits (its context, decided once in
// CreateParameters): alone or as a band of the multiband saturator it has them all; as the
// saturation stage of a limiter it is a plain shaper with a "Ceiling" that it also reports as
// the plug-in's output ceiling.
//
// Threads: the re-setup and the blocks run on the audio thread; per-channel state and scratch
// are sized by the channel set-up for the longest piece the core hands over. The smoothed input
// level and the curve the display draws are read by the GUI thread through relaxed atomics.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZArray.h"
#include "dsp/blocks/ZHarmonicsShaper.h"
#include "dsp/blocks/ZWaveshaper.h"
#include "dsp/dynamics/ZEnvelopeFollower.h"
#include "dsp/dynamics/ZTransferCurveBuilder.h"
#include "modules/dynamics/ZDynamicsParameterKinds.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "plugin/parameters/ZParameterClasses.h"

class ZSaturator : public ZAudioPlugin {
 public:
  // The "Mode" list; "Disabled" exists outside the limiter context only.
  static constexpr int32_t kModeDisabled = 9;
  static constexpr int32_t kHarmonicCount = 4;
  // The compander's gain is never taken below this before it is divided out again.
  static constexpr float kCompanderGainFloor = 1e-6f;

  // Where the module sits.
  struct Context {
    bool saturatorBand = false;
    bool limiterParent = false;
    bool limiter = false;  // any limiter parent
    bool plain = false;
    bool levelDisplay = false;
    bool saturationControls = true;
    bool clipControls = true;
    bool compander = true;
    double gainLimit = 24.0;
  };

  explicit ZSaturator(const ZPluginCreationContext& context);
  ~ZSaturator() override;

  // The registry's factory ("Saturator"): a module of its container.
  static std::unique_ptr<ZAudioPlugin> Create(const ZPluginCreationContext& context);

  // Decides the context from the parent and the creation name, then registers the
  // parameters of that context.
  void CreateParameters() override;
  // The parameters; then "halfgain" under the half-gain flag, and a document from before
  // "Clipping at the end" had its own key gives it the value of the shared "Clip".
  void Store(ZStoreContext& context) override;
  int32_t GetTail() const override { return 0; }
  // Channel set-up: per-channel shaper and compander state, scratch for the longest piece.
  void ResetBeforeSetup() override;
  // Re-setup: the waveshaper's curve and the compander.
  void ResetProcessing() override;
  // [audio thread] The chain, then "Output gain" (or "Ceiling").
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override;

  // [any thread] The display's transfer curve: columns values of the current curve for
  // inputs 0 .. 1 (the pure curve: no mix, no even harmonics), each clamped to 0 .. 1.
  void BuildTransferDisplay(float* values, int32_t columns) const;
  // [any thread] The curve's waveshaper type and linear-zone limit, as the last re-setup set them.
  int32_t GetDisplayType() const noexcept { return displayType_.load(std::memory_order_relaxed); }
  double GetDisplayLimit() const noexcept { return displayLimit_.load(std::memory_order_relaxed); }
  // [any thread] The smoothed input peak (linear) the level marker shows.
  double GetSmoothedInputLevel() const noexcept {
    return smoothedLevel_.load(std::memory_order_relaxed);
  }
  // [GUI thread] A panel shows the level marker: the level is measured as for an editor window.
  void SetLevelShown(bool shown) noexcept { levelShown_.store(shown, std::memory_order_relaxed); }

  const Context& GetContext() const noexcept { return context_; }
  bool HasHalfGain() const noexcept { return halfGain_; }
  ZSwitchParameter& Mode() { return *mode_; }

  // --- Parameters, in construction order ---
  ZDecibelParameter Gain;
  // "Output gain", or "Ceiling" in the limiter context.
  ZDecibelParameter OutputGain;
  ZPercentParameter DryWet;
  ZGainParameter Threshold;
  ZPercentParameter EvenHarmonics;
  ZOnOffParameter EnableClipping;
  ZOnOffParameter ClipAtEnd;
  ZOnOffParameter Antialiasing;
  ZPresetSelectorParameter Harmonics;
  ZDecibelParameter HarmonicsGain;
  std::array<ZPercentParameter, kHarmonicCount> Harmonic;
  ZPresetSelectorParameter Compander;
  ZPercentParameter CompanderDryWet;
  ZDecibelParameter CompanderOutput;
  ZGainParameter CompanderThreshold;
  ZQuarticRatioParameter CompanderRatio;
  ZQuarticTimeParameter CompanderAttack;
  ZQuarticTimeParameter CompanderRelease;

 private:
  // The chain over count <= scratch capacity samples of the first channels channels.
  void ProcessChain(float** inputs, float** outputs, int32_t count, int32_t channels);
  void ConfigureCompander();
  // Steps 2 and 7 of the chain: compress into outputs, and divide the gain out again.
  void CompressIn(float** inputs, float** outputs, int32_t count, int32_t channels);
  void CompressOut(float** outputs, int32_t count, int32_t channels);
  void Saturate(float** outputs, int32_t count, int32_t channels, double driveStart,
                double driveStep, double mixStart, double mixStep, bool mixRamp);
  void ApplyHarmonics(float** outputs, int32_t count, int32_t channels, double wet);
  bool ClipControlsAllow() const { return !context_.clipControls || EnableClipping.IsOn(); }

  Context context_;
  bool halfGain_ = false;
  bool saturationActive_ = true;
  bool companderActive_ = false;
  // The "Mode" list of count items (the first count of "Soft 1" .. "Disabled").
  static std::unique_ptr<ZSwitchParameter> MakeModeParameter(int32_t count);

  // Ten items; CreateParameters replaces it by nine in the limiter context.
  std::unique_ptr<ZSwitchParameter> mode_;
  ZWaveshaper shaper_;
  ZEnvelopeFollower compander_;
  ZFollowerSettings companderSettings_;
  ZTransferCurveWork companderWork_;
  std::vector<ZShaperAntialiasState> shaperStates_;
  std::vector<std::unique_ptr<ZDetectorChannel>> companderChannels_;
  // One piece of gains per channel (kMaxPieceLength samples each).
  ZAlignedArray<float> gains_;
  int32_t gainStride_ = 0;
  ZHarmonicsShaper harmonics_;
  double lastDryWet_ = 1.0;
  double lastGain_ = 0.0;
  double lastEven_ = 0.0;
  std::atomic<double> smoothedLevel_{0.0};
  std::atomic<bool> levelShown_{false};
  // The curve the display draws, published by the re-setup.
  std::atomic<int32_t> displayType_{0};
  std::atomic<double> displayLimit_{0.0};
};

#pragma once
// ZSurgePress: the large compressor. Up to four level followers measure the input (or the
// side-chain) and combine their envelopes into one control envelope; up to four processors
// (compressor or expander segments) make the transfer curve through which the dynamics
// processor turns that envelope into gain. An embedded equaliser (before the input saturator or
// after the dynamics), an input and an output saturator and eight gain stages surround it.
//
// Threads: CreateParameters and Store run on the thread that owns the module; ResetBeforeSetup
// under the processing lock; ResetProcessing either there or on the audio thread before a block;
// ProcessBasicPlugin, CanSleep and SkipSamples on the audio thread. Every per-channel state and
// the envelope scratch are sized by the set-up, so a block allocates nothing.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZArray.h"
#include "dsp/analysis/ZSpectrumAnalyzer.h"
#include "dsp/blocks/ZSideChainSettings.h"
#include "dsp/blocks/ZWaveshaper.h"
#include "dsp/curves/ZEnvelope.h"
#include "dsp/curves/ZEnvelopeCurve.h"
#include "dsp/curves/ZPublishedEnvelope.h"
#include "dsp/dynamics/ZDynamicsProcessor.h"
#include "dsp/dynamics/ZTransferCurveBuilder.h"
#include "dsp/filters/ZDelayLine.h"
#include "dsp/filters/ZFilter.h"
#include "modules/dynamics/ZFollowerChannelList.h"
#include "modules/dynamics/ZGainReductionMeters.h"
#include "modules/dynamics/ZFollowerRoom.h"
#include "modules/dynamics/ZSurgePressGroups.h"
#include "modulation/ZEnvelopeParameters.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/audioplugin/ZDeferredRedesign.h"
#include "plugin/equalizer/ZEmbeddedEqualizer.h"
#include "plugin/equalizer/ZEqBandParameterList.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "plugin/parameters/ZParameterClasses.h"
#include "values/ZKeptSettings.h"

// Seconds on a fourth-root knob with "Off" at zero.
class ZValueParameter3 : public ZNumberParameterT<ZTimeOffValue> {
 public:
  using ZNumberParameterT::ZNumberParameterT;
};

class ZSurgePress : public ZAudioPlugin {
 public:
  static constexpr int32_t kFollowers = 4;
  static constexpr int32_t kProcessors = 4;
  static constexpr int32_t kSaturators = 2;
  // The follower stage runs in pieces of this many samples on scratch made at set-up.
  static constexpr int32_t kPiece = 256;
  // The top of the ratio range: the unlimited ratio.
  static constexpr double kUnlimitedRatio = 100.0;

  explicit ZSurgePress(const ZPluginCreationContext& context);
  ~ZSurgePress() override;
  // The detector windows of the equaliser grow with the rate.
  int64_t RoomGrowthAt(double processingRate) override {
    return equalizer_.DetectorGrowthAt(processingRate);
  }

  static std::unique_ptr<ZAudioPlugin> Create(const ZPluginCreationContext& context);

  void CreateParameters() override;
  // The parameters, then the followers' detector settings and custom shapes, their side-chain
  // filters and transformations, the editor's shape state and the equaliser's graph settings.
  void Store(ZStoreContext& context) override;
  // What Store keeps beside the parameters, but the followers' times and thresholds, which the
  // parameters give.
  void StoreModuleData(const ZStoreContext& context) override;
  // One follower panel's settings with its parameters, for the panel presets.
  bool StoreParameterGroup(ZParameter* first, ZStoreContext& context) override;

  // Sizes and clears every per-channel state for the channel count and rate.
  void ResetBeforeSetup() override;
  // Rebuilds gains, transfer curve, detectors and delays from the parameters.
  void ResetProcessing() override;
  // [audio thread] inputs: the main channels, then (one bus further) the side-chain ones.
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override;
  // Combines a follower's envelope f into the envelope A of the followers before it by the
  // operation (ZSurgePressOperation) with depth d; single precision throughout, an unknown
  // operation leaves A alone.
  static void CombineFollower(int32_t operation, float* a, const float* f, int32_t n, float d);
  // The saturator stage s (0 input, 1 output) in place on C channels of n samples.
  void ProcessSaturator(int32_t s, float* const* channels, int32_t n, int32_t C);
  // [audio thread] Whether the active followers' tails have settled.
  bool CanSleep() override;
  void AdvanceWhileAsleep(int32_t samples) override;

  // The hint of a point (x, y) of a transfer-curve graph whose axes are square roots of
  // amplitudes: "In : " and "Out : " with the squared coordinates in dB, on two lines.
  static ZString FormatTransferPoint(double x, double y);

  // The look-ahead in samples.
  int32_t GetLatency() const override;
  // The longest look-ahead.
  int32_t GetLatencyCeiling() const override;
  // 1024 samples per equaliser band and one more.
  int32_t GetTail() const override;

  // Channels whose level the editor can show.
  static constexpr int32_t kShownLevels = 8;
  // [any thread] The level of the dynamics channel c as the last block left it (an amplitude),
  // 0 beyond the channels; and how many channels that block ran.
  double ShownLevel(int32_t c) const noexcept {
    return c >= 0 && c < ShownChannels()
               ? shownLevels_[static_cast<size_t>(c)].load(std::memory_order_relaxed)
               : 0.0;
  }
  int32_t ShownChannels() const noexcept { return shownChannels_.load(std::memory_order_relaxed); }

  // The transfer curve as Reset built it (input -> output amplitude), for the editor's graph.
  const ZEnvelope& TransferCurve() const noexcept { return transferCurve_; }
  // Fed with the dynamics' gain of each piece while a panel shows them.
  ZGainReductionMeters GainReductionMeters;
  // The panel's "Analyzer": fed with each block's input, output and side-chain while a view
  // runs it. Its settings are kept as loaded in Display ("Analyzer"); the panel applies them.
  ZSpectrumAnalyzer Analyzer;

  // [any thread] The copy of the transfer curve that each rebuild publishes, for the editor.
  const ZPublishedEnvelope& PublishedTransferCurve() const noexcept { return publishedCurve_; }
  // Transformation curves of a follower (input: applied to the filtered source before the
  // detector; output: to the envelope after it), and whether each is enabled.
  ZEnvelope& Transformation(int32_t k, bool input) { return transformation_[input][k]; }
  std::atomic<uint8_t>& TransformationEnabled(int32_t k, bool input) {
    return transformationEnabled_[input][k];
  }
  // The points of a transformation, and the bands of a follower's side-chain equaliser; they join
  // the host list under the product options that offer them.
  ZEnvelopeParameters& TransformationParameters(int32_t k, bool input) {
    return transformationParameters_[input][k];
  }
  ZEqBandParameterList& FollowerEqParameters(int32_t k) { return followerEqParameters_[k]; }
  ZDetectorSettings& DetectorSettings(int32_t k) noexcept { return detectorSettings_[k]; }
  ZDynamicsDetector& Detector(int32_t k) noexcept { return detectors_[k]; }
  ZSideChainSettings& FollowerSideChain(int32_t k) noexcept { return *sideChains_[k]; }
  ZFollowerChannelList& FollowerChannels(int32_t k) noexcept { return detectorChannels_[k]; }
  const ZDelayLine& FollowerDelay(int32_t k, int32_t c) const {
    return delays_[k][static_cast<size_t>(c)];
  }
  // [not the audio thread] Grows the followers' storage that an audio block found too small and
  // applies their times, as the timer's next tick would.
  void RunPendingGrowth() { followerGrowth_.RunPending(); }
  uint8_t ShapeCollapsed = 0;
  // The product's own instance: no modulators, and the state leaves out switched-off followers,
  // disabled transformations and the analyser.
  bool ProductMode = false;
  // The meters' time graph and the analyser's settings, handed back as loaded.
  ZKeptSettings Display;

  ZPresetSelectorParameter General;
  ZDecibelParameter InputGain;
  ZDecibelParameter Drive;
  ZDecibelParameter PostGain;
  ZDecibelParameter TempGain;
  ZDecibelParameter OutputGain;
  ZDecibelParameter OutputGain2;
  ZDecibelParameter PostSatGain;
  ZDecibelParameter FinalGain;
  ZPercentParameter DryWet;
  ZValueParameter3 LookAhead;
  ZSwitchParameter ShapeMode;
  ZOnOffParameter SuperFastAttack;
  ZOnOffParameter SideChainCompensation;
  ZPercentParameter Maximize;
  ZDecibelParameter GROffset;
  std::array<ZSurgePressFollower, kFollowers> Followers;
  std::array<ZSurgePressProcessor, kProcessors> Processors;
  ZTabStateParameter EqualizerTab;
  ZPresetSelectorParameter Eq;
  ZOnOffParameter EqPre;
  std::array<ZSurgePressSaturator, kSaturators> Saturators;

 private:
  void CreateMainParameters();
  void CreateEqualizerParameters();
  // Follower k's side-chain bands and transformation points to the parameter providers, as the
  // product options ask.
  void OfferFollowerParameters(int32_t k);
  void OnLookAheadChanged(ZParameterEvent* event);
  // The transfer curve from the enabled processors; returns the detector threshold v.
  double BuildCurve();
  // One transformation's "Enabled" byte and envelope; panel stores keep an empty envelope empty.
  void StoreTransformation(int32_t k, bool input, const ZStoreContext& context, bool panel);
  // Stores or loads follower k's own settings below the context's item (element names carry
  // number; panel stores give an empty one); without detectorTimes, of its detector settings
  // only the modes and switches.
  void StoreFollower(int32_t k, const ZStoreContext& context, const ZString& number, bool panel,
                     bool detectorTimes);
  // What Store keeps beside the parameters; without detectorTimes as StoreFollower has it.
  void StoreOwnParts(const ZStoreContext& context, bool detectorTimes);
  // The followers into the control envelope, then the dynamics, on n samples from offset.
  void ProcessFollowers(float* const* out, float* const* side, int32_t offset, int32_t n, int32_t C,
                        float gi);
  void RunTransformation(int32_t k, bool input, float* const* channels, int32_t n, int32_t C);
  // The DC blocker of saturator s on C channels.
  void BlockDC(int32_t s, float* const* channels, int32_t n, int32_t C);

  ZDynamicsProcessor core_;
  ZEnvelope transferCurve_;
  ZPublishedEnvelope publishedCurve_{ZTransferCurveWork::MostPoints(kProcessors, 0.0)};
  // The transfer curve rendered in linear coordinates, read at full scale by each re-setup.
  ZEnvelopeCurve transferShape_;
  ZTransferCurveWork curveWork_;
  // The core's settings, reused by every re-setup so that its curve keeps its storage.
  ZFollowerSettings coreSettings_;
  std::vector<std::unique_ptr<ZDynamicsChannel>> coreChannels_;
  ZAlignedArray<ZDynamicsChannel*> corePointers_;
  std::array<ZDynamicsDetector, kFollowers> detectors_;
  std::array<ZDetectorSettings, kFollowers> detectorSettings_;
  std::array<ZFollowerChannelList, kFollowers> detectorChannels_;
  std::array<std::unique_ptr<ZSideChainSettings>, kFollowers> sideChains_;
  std::array<std::vector<std::unique_ptr<ZSideChainChannel>>, kFollowers> sideChainStates_;
  std::array<std::vector<ZDelayLine>, kFollowers> delays_;
  std::array<ZFollowerRoom, kFollowers> rooms_;
  std::array<std::atomic<uint8_t>, kFollowers> followerEnabled_{};
  // [0]: the transformation, [1]: the input transformation.
  std::array<std::array<std::atomic<uint8_t>, kFollowers>, 2> transformationEnabled_{};
  std::array<std::array<ZEnvelope, kFollowers>, 2> transformation_;
  std::array<std::array<ZEnvelopeCurve, kFollowers>, 2> rendered_;
  // After the envelopes and the side-chain settings they follow, so that they go first.
  std::array<std::array<ZEnvelopeParameters, kFollowers>, 2> transformationParameters_;
  std::array<ZEqBandParameterList, kFollowers> followerEqParameters_;
  // The dynamics core's side-chain bands (offered to no host).
  ZEqBandParameterList coreEqParameters_;
  std::array<std::vector<ZShaperAntialiasState>, kSaturators> shaperStates_;
  std::array<std::vector<ZFilterState>, kSaturators> dcStates_;
  ZFilter dcBlocker_;
  ZEmbeddedEqualizer equalizer_;
  std::atomic<bool> equalizerPending_{true};
  float followerGain_ = 1.0f;
  double cachedDryWet_ = 1.0;
  // The control envelope A and the follower buffer B: C rows of kPiece floats each.
  ZAlignedArray<float> envelope_;
  ZAlignedArray<float> follower_;
  ZAlignedArray<float*> envelopeRows_;
  ZAlignedArray<float*> followerRows_;
  // The outputs from a piece's offset on.
  ZAlignedArray<float*> pieceRows_;
  int32_t channels_ = 0;
  std::array<std::atomic<double>, kShownLevels> shownLevels_{};
  std::atomic<int32_t> shownChannels_{0};
  ZDeferredRedesign followerGrowth_{*this,
                                    [this](uint32_t) { return ZResetFollowersLocked(*this); }};
};

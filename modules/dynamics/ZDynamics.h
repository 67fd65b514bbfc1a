#pragma once
// ZDynamics: the rack's general dynamics module. Up to two compressor/expander stages
// ("Processor 1", "Processor 2") and a noise gate form one static transfer curve, or a drawn
// custom shape replaces them; around it sit input, output and temporary gains, dry/wet,
// automatic make-up ("Maximize"), inversion of the processed part, channel linking, a filtered
// or external side chain and a look-ahead delay. The embedded ZDynamicsProcessor does all the
// signal work; the module turns its parameters into the processor's settings.
//
// Threads: parameters are created and settings stored on the main thread. The re-setup
// (ResetProcessing) runs before a block on the audio thread after any parameter change, and in
// the set-up; it reads the custom shape under the shape's lock but never edits it: the curve it
// computes for display goes to the custom-shape envelope on the GUI thread (ProcessUpdate).
// Inside a block the lock is only tried: while an editor holds it the processor keeps its last
// settings and the re-setup stays requested for a later block. The channel set-up
// reserves every ring and detector window the parameter ranges can ask for, and the transfer
// curves' storage for what the stages can give, so a re-setup does not allocate them. A drawn
// shape with more points than the curves have room for is applied once a thread that may
// allocate has grown the room (the deferred growth); a re-setup inside a block until then keeps
// the last settings.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/curves/ZEnvelope.h"
#include "dsp/dynamics/ZDynamicsProcessor.h"
#include "dsp/dynamics/ZTransferCurveBuilder.h"
#include "modules/dynamics/ZDetectorShapeState.h"
#include "modules/dynamics/ZDynamicsParameterKinds.h"
#include "modules/dynamics/ZFollowerRoom.h"
#include "modulation/ZEnvelopeParameters.h"
#include "plugin/equalizer/ZEqBandParameterList.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/audioplugin/ZDeferredRedesign.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "plugin/parameters/ZParameterClasses.h"
#include "values/ZKeptSettings.h"

class ZDynamics : public ZAudioPlugin {
 public:
  // One compressor/expander stage of the transfer curve.
  struct Stage {
    Stage();

    ZPresetSelectorParameter Panel;
    // The square root of the linear threshold.
    ZGainParameter Threshold;
    ZRatioParameter Ratio;
    ZPercentParameter KneeSize;
    ZDecibelRangeParameter Range;
  };

  static constexpr int32_t kStageCount = 2;
  // The processor goes idle when neither a stage nor the gate nor the custom shape is on.
  static constexpr double kLookAheadMaxSeconds = 1.0;

  explicit ZDynamics(const ZPluginCreationContext& context);
  ~ZDynamics() override;

  // The registry's factories: "Dynamics" flags the instance as a module of its container,
  // "DynamicsEx" leaves it to create its own macro controls and modulators.
  static std::unique_ptr<ZAudioPlugin> CreateDynamics(const ZPluginCreationContext& context);
  static std::unique_ptr<ZAudioPlugin> CreateDynamicsEx(const ZPluginCreationContext& context);

  // Decides the input buses from the parent (a band of the multiband dynamics has one), then
  // AddParameters with the side-chain equaliser offered.
  void CreateParameters() override;
  void AddParameters(bool offerSideChainEq);

  // The parameters, then StoreSettings.
  void Store(ZStoreContext& context) override;
  // The settings the parameters do not hold ("graph", "TrueHold", the processor's keys, the
  // switches, the shape modes and custom shapes).
  void StoreSettings(const ZStoreContext& context);
  // StoreSettings; with the custom shape off the graph shows the parameters' curve, so only a
  // drawn shape is stored.
  void StoreModuleData(const ZStoreContext& context) override;

  // 0 while idle, else the look-ahead delay in samples.
  int32_t GetLatency() const override;
  // The longest look-ahead.
  int32_t GetLatencyCeiling() const override;
  int32_t GetTail() const override { return 0; }
  // Channel set-up: processor rate, one channel state per channel, rings reserved.
  void ResetBeforeSetup() override;
  // Re-setup from the parameters.
  void ResetProcessing() override;
  // Builds the processor's settings from the parameters at rate; the look-ahead delay in samples
  // at latencyRate.
  void UpdateSettings(double rate, double latencyRate);
  // [audio thread]
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override;
  // [audio thread] The detectors run on through silence while the plug-in sleeps.
  void AdvanceWhileAsleep(int32_t samples) override;
  // True while idle; otherwise once every detector has settled.
  bool CanSleep() override;
  // [GUI thread] Shows the curve the last re-setup computed in the custom-shape envelope.
  void ProcessUpdate() override;

  // The custom shape back to the straight line from (0, 0) to (1, 1).
  void ResetCustomShape();
  // The custom-shape graph's point label: both coordinates squared, in dB.
  static ZString FormatCustomShapePoint(double x, double y);

  // [not the audio thread] Runs a pending growth of the curves' room now, as its timer would.
  void RunPendingGrowth() { growth_.RunPending(); }

  // Whether the processor is idle (no stage, gate or custom shape on).
  bool IsIdle() const noexcept { return Processor.StaticGainOnly; }
  int32_t GetChannelStateCount() const noexcept {
    return static_cast<int32_t>(channelPointers_.size());
  }
  const ZDynamicsChannel& GetChannelState(int32_t index) const {
    return *channelPointers_[static_cast<size_t>(index)];
  }

  // --- Parameters, in construction order ---
  ZPresetSelectorParameter General;
  ZDecibelParameter InputGain;
  ZDecibelParameter OutputGain;
  ZDecibelParameter TempGain;
  ZPercentParameter DryWet;
  ZSwitchParameter Mode;
  ZOnOffParameter Invert;
  ZPercentParameter LinkChannels;
  ZPercentParameter Maximize;
  ZPresetSelectorParameter Detector;
  ZQuarticTimeParameter Attack;
  ZQuarticTimeParameter Release;
  ZSwitchParameter ReleaseMode;
  ZSquareTimeParameter AutoSpeed;
  ZQuarticTimeParameter PeakHold;
  ZTimeOffParameter RMSLength;
  ZQuarticTimeOffParameter LookAhead;
  ZPresetSelectorParameter SideChain;
  ZFrequencyParameter SideChainMinimal;
  ZFrequencyMaxParameter SideChainMaximal;
  ZPercentParameter SideChainResonance;
  ZDecibelParameter SideChainGain;
  ZOnOffParameter UseSecondaryChannel;
  ZPresetSelectorParameter Gate;
  ZGainParameter GateThreshold;
  ZDecibelParameter GateSize;
  ZPercentParameter GateKnee;
  ZGainParameter GateBottom;
  std::array<Stage, kStageCount> Stages;

  // --- Settings beside the parameters ---
  // "DoNotLimitAbove0dB": the transfer curve goes on above 0 dB.
  bool DoNotLimitAbove0dB = false;
  // The drawn shape in square-root-of-level units on both axes; while the custom shape is off
  // it shows the computed curve. Stored as "graph". Its lock is the plug-in's second lock: other
  // threads edit it only while holding that lock exclusively.
  ZEnvelope CustomShape;
  std::array<bool, kStageCount> Expander{false, false};
  bool EnabledCustomShape = false;
  // The custom-shape graph's view range ("Zoom"), handed back as loaded.
  ZKeptSettings GraphViewRange;
  ZDynamicsProcessor Processor;
  // The custom shape's points as host parameters (under the product option that offers them).
  ZEnvelopeParameters CustomShapeParameters;
  // The parameters of the side-chain equaliser's bands (host parameters under the product
  // option that offers them).
  ZEqBandParameterList SideChainEqParameters;
  ZDetectorShapeState Shapes;
  // 2 while the detector listens to the secondary input, else 1.
  std::atomic<int32_t> InputBusesInUse{1};

 private:
  void OnCustomShapeChanged(ZEnvelopeChange* change);
  void OnLookAheadChanged(ZParameterEvent* event);
  // The gate, the stages and the custom shape switch the processor between idle (no latency)
  // and active (the look-ahead delay): a switch announces a change while the look-ahead is on.
  void OnLatencySwitchChanged(ZParameterEvent* event);
  // The transfer curve of the stages and the gate into settings_; the display curve into
  // displayCurve_.
  void BuildParameterCurve();
  // The transfer curve of the stages and the gate into curve, in work's storage when given; the
  // lowest threshold.
  double BuildStageCurve(ZEnvelope& curve, ZTransferCurveWork* work) const;
  // The square roots of curve's points into display.
  static void DisplayPoints(ZEnvelope& display, const ZEnvelope& curve);
  // The displayed curve into the custom-shape envelope, scaled by its make-up share.
  static void ShowCurve(ZEnvelope& shape, const ZEnvelope& display, double maximize);
  // [not the audio thread] Stores the envelope as it shows the parameters' curve.
  void StoreShownCurve(const ZStoreContext& graph);
  // Custom shape on: the squared envelope into settings_.
  void BuildCustomCurve();
  // [not the audio thread] Room in the settings' curves and the processor's renders for curves
  // of this many points.
  void ReserveCurves(int32_t points);
  // Whether the custom shape fits the curves' room. Off the audio thread the room grows to it; on
  // the audio thread a shape that does not fit asks for the deferred growth.
  bool AdmitCustomShape();
  void UpdateSideChain();
  // Whether the re-setup makes the processor active, its side chain on and its secondary
  // channel the detector's input; a store takes these from the parameters as the re-setup does.
  bool IsActiveBySettings() const;
  bool SideChainBySettings() const;
  bool SecondaryChannelBySettings() const;
  ZDynamicsStoredSetup StoredSetup() const;
  // The look-ahead delay in samples at the rate (the one latencies are reported at).
  int32_t LookAheadSamples(double rate) const;
  // RMS length, peak hold and look-ahead (samples at rate): their ranges' tops, or with top
  // false the values in use.
  ZFollowerTimes DetectorTimes(double rate, bool top) const;
  // [audio thread] Detector, side-chain filters and look-ahead line back to silence, storage
  // kept.
  void ClearChannelStates();

  // The "Side-chain" panel and its filter parameters exist (not in a band created under the
  // multiband dynamics' name).
  bool sideChainPanel_ = true;
  std::vector<std::unique_ptr<ZDynamicsChannel>> channels_;
  std::vector<ZDynamicsChannel*> channelPointers_;
  // Reused by every re-setup, so that its curves keep their storage.
  ZFollowerSettings settings_;
  ZTransferCurveWork curveWork_;
  // Points the settings' curves and the processor's renders have room for.
  int32_t curveRoom_ = 0;
  // The room of the detector windows and look-ahead lines within the instance's budget.
  ZFollowerRoom room_;
  // Grows the curves' room or the windows' and lines' when a block found them short.
  ZDeferredRedesign growth_{*this, [this](uint32_t) { return ZResetFollowersLocked(*this); }};
  // Whether the re-setup may write the display curve now (the GUI thread took the last one).
  bool BeginDisplay();

  // The curve the last re-setup computed, in square-root units, and its make-up share, for the
  // GUI thread; written by the re-setup only while displayPending_ is clear. A re-setup that
  // found it pending marks it stale, and the GUI thread then asks for a new re-setup.
  ZEnvelope displayCurve_;
  double displayMaximize_ = 0.0;
  std::atomic<bool> displayPending_{false};
  std::atomic<bool> displayStale_{false};
};

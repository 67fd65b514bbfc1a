#pragma once
// ZCrossover: the rack's band splitter. One input bus, one output bus per band: band i goes to
// output bus i, so the container can route each band to its own chain. Nine principles split
// the input: frequency (IIR, FIR copy of the IIR, windowed sinc, hybrid sinc), signal level,
// stereo position, mid/side balance, spectral level, tonal/transient content. Each band has a
// gain and a mute flag.
//
// The band arrays hold c entries, c being the parent container's bus count (a module without a
// parent takes the product rack's 6); the bands processed follow the output-bus count, limited
// to c and to what the engines split.
//
// Threads: set-up (PrepareProcessing, then Reset) and the blocks run under the processing lock;
// a Reset that a parameter change asks for runs on the audio thread before the next block, where
// only the designs that fit the storage of the set-up are made (analog, level, stereo): the
// others are left to the timer, which makes them under the module's locks, and the blocks keep
// the last design meanwhile. The mute flags are atomics written by Store and read by every block.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/filters/ZAnalogCrossover.h"
#include "dsp/filters/ZFFTFilterBank.h"
#include "dsp/filters/ZLinearPhaseCrossover.h"
#include "dsp/filters/ZPanCrossover.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/audioplugin/ZDeferredRedesign.h"
#include "plugin/containers/ZBandLimitParameter.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "plugin/parameters/ZParameterClasses.h"

class ZCrossover : public ZAudioPlugin {
 public:
  // The active types, the index of "Crossover" limited to 8.
  enum Type : int32_t {
    kAnalog = 0,
    kAnalogLP = 1,
    kLinearPhase = 2,
    kHybrid = 3,
    kLevel = 4,
    kPanorama = 5,
    kMidSide = 6,
    kSpectrum = 7,
    kTonalTransient = 8,
  };
  static constexpr int32_t kTypeItems = 13;
  static constexpr int32_t kSlopeItems = 8;
  // c without a parent container: the product rack's bus count.
  static constexpr int32_t kDefaultBusCount = 6;
  // The most bands the engines split.
  static constexpr int32_t kMaxBands = ZAnalogCrossover::kMaxBands;
  static constexpr int32_t kAnalogTail = 4096;

  explicit ZCrossover(const ZPluginCreationContext& context);
  ~ZCrossover() override;

  static std::unique_ptr<ZAudioPlugin> Create(const ZPluginCreationContext& context);

  void CreateParameters() override;
  // Clears every engine state, sizes the per-channel states and takes the band count.
  void ResetBeforeSetup() override;
  // Redesigns for the current type; a new latency resets the FIR filters and is reported.
  void ResetProcessing() override;
  void Store(ZStoreContext& context) override;
  // The bands' mute flags ("Mute0" ...), from which the solos follow.
  void StoreModuleData(const ZStoreContext& context) override;
  int32_t GetLatency() const override { return Latency; }
  // The longest design's lag: the type, slope, limits and resolution move within it.
  int32_t GetLatencyCeiling() const override;
  int32_t GetTail() const override;
  // [GUI thread] Reports a latency that a redesign on the audio thread changed.
  void ProcessUpdate() override;
  // [not the audio thread] Makes a design that an audio block left for the timer, as the
  // timer's next tick would; it stays pending while the module is busy.
  void RunPendingRedesign() { redesign_.RunPending(); }
  bool IsRedesignPending() const noexcept { return redesign_.IsPending(); }
  // [audio thread] Output pointer b x stride + ch is channel ch of band b.
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override;

  // Builds the design of type 0 to 8: latency, active type, the limits' display value.
  // (ZCrossoverDesign.cpp)
  void DesignCrossover(int32_t type);
  // The lag type's design (0 to 8) would have at the settings in force, figured without
  // designing: the memory budget asks it first. (ZCrossoverDesign.cpp)
  int32_t DesignLatency(int32_t type) const;

  int32_t GetBusCount() const noexcept { return busCount_; }
  int32_t GetBandCount() const noexcept { return BandCount; }
  bool IsMuted(int32_t band) const noexcept;
  void SetMuted(int32_t band, bool muted) noexcept;
  bool IsSoloed(int32_t band) const noexcept;

  ZSwitchParameter CrossoverType;
  ZSwitchParameter Slope;
  ZGainRampParameter LevelValue;
  ZPercentParameter LevelSlope;
  ZTimeParameter TransientRelease;
  ZTimeParameter TransientResolution;
  ZPercentParameter Smoothing;
  ZPercentParameter SpectralResolution;
  ZDecibelParameter Tone;

  // How the band limits read in the types that do not split by frequency.
  ZGainValue LevelLimitValue;
  ZPercentValue PercentLimitValue;
  ZPanValue PanLimitValue;

  std::vector<std::unique_ptr<ZBandLimitParameter>> BandLimits;
  std::vector<std::unique_ptr<ZDecibelParameter>> BandGains;

  int32_t Latency = 0;
  int32_t PreviousLatency = -1;
  int32_t ActiveType = kAnalog;
  int32_t BandCount = -1;

  ZAnalogCrossover Analog;
  std::vector<std::unique_ptr<ZAnalogCrossoverState>> AnalogStates;
  ZFFTFilterBank FIR;
  std::vector<std::unique_ptr<ZFFTFilterStates>> FIRStates;
  ZLevelSplit LevelSplit;
  ZPanCrossover StereoSplit;
  ZLinearPhaseCrossover Spectral;

 private:
  // (ZCrossoverProcessing.cpp)
  void ProcessLevel(const float* const* in, float* const* out, int32_t count);
  void ApplyBandGain(int32_t band, float* const* out, int32_t count) const;
  void ClearBus(float* const* bus, int32_t count) const;
  // The inputs, or a copy of them when a band bus shares their buffers.
  const float* const* SeparateInputs(float* const* inputs, float* const* outputs, int32_t count);

  // The per-channel FIR streams for the current bank, storage reserved for a piece. [set-up]
  void PrepareFIRStates(bool clear);
  void ShowLimitsAs(int32_t type);
  void DeriveSolos() noexcept;
  void ResetFIRStates() noexcept;
  // The design of the type, and the latency that follows from it.
  void ApplyDesign(int32_t type);
  // type, or the type in force when the routing lines its longer lag adds would take the
  // instance past its memory budget: the switch goes back to it, and the refusal is reported.
  int32_t AdmittedType(int32_t type);
  // The type's design reuses the set-up's storage, so a block may make it.
  bool DesignFitsStorage(int32_t type) const;
  // The timer's redesign: false while the module is busy.
  bool RunDeferredRedesign();
  void ReportPendingLatency();

  int32_t busCount_ = 0;
  std::unique_ptr<std::atomic<uint8_t>[]> mute_;
  std::unique_ptr<std::atomic<uint8_t>[]> solo_;
  double rememberedLevel_ = 0.5;
  bool spectralConfigured_ = false;
  std::atomic<bool> latencyReportPending_{false};
  // Set-up storage: the per-sample levels and a copy of the inputs, kMaxPieceLength each.
  std::vector<float> levelBuffer_;
  std::vector<float> inputCopy_;
  std::vector<float*> inputCopyChannels_;
  // The routing growth a longer lag was let grow by, until the lines are laid.
  ZRoutingGrowthReservation routingReservation_;
  ZDeferredRedesign redesign_{*this, [this](uint32_t) { return RunDeferredRedesign(); }};
};

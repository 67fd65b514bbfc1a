#pragma once
// ZAudioPluginMB: the multiband container, base of every multiband module. It splits its input
// into up to six bands (frequency bands for the filter crossovers; level, position, mid/side,
// spectral, parallel or serial partitions for the others), runs one child plug-in per band,
// sums the bands and hands the sum to an optional master child.
//
// A derived module creates its band children (one per band slot, six in every module) in its
// constructor, sets the option bytes, and creates its master, if any, in its parameter
// creation before it calls the container's.
//
// Threads: parameters are created and the state is loaded on the main thread under the
// caller's locks. Crossover rebuilds run under the second lock, which the audio thread holds
// shared for each block, so no block runs while a rebuild takes it exclusively. A block rebuilds
// a dirty crossover itself (without taking the lock again) only where the design fits the
// storage it has: the same kind and band count of the analog, Level, position and pass-through
// kinds. Every other change (a kernel or frame design, a new kind, delay lines that need more
// storage) waits for ApplyDeferredChanges, which runs on the spot off the audio thread and
// otherwise from the container's deferred redesign timer, with or without an editor.

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <span>
#include <functional>
#include <memory>
#include <vector>

#include "dsp/analysis/ZSpectrumAnalyzer.h"
#include "dsp/filters/ZAnalogCrossover.h"
#include "dsp/filters/ZDelayLine.h"
#include "dsp/filters/ZFFTFilterBank.h"
#include "dsp/filters/ZLinearPhaseCrossover.h"
#include "dsp/filters/ZPanCrossover.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/audioplugin/ZDeferredRedesign.h"
#include "plugin/audioplugin/ZMemoryBudgetShare.h"
#include "plugin/audioplugin/ZSignalChannels.h"
#include "plugin/containers/ZBandLimitParameter.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "plugin/parameters/ZParameterClasses.h"

class ZAudioPluginMB : public ZAudioPlugin {
 public:
  // MBFlags.
  static constexpr uint8_t kFixedBands = 0x01;
  static constexpr uint8_t kHasDryWet = 0x08;
  static constexpr uint8_t kHasDry = 0x10;
  static constexpr uint8_t kHasInputGain = 0x20;
  static constexpr uint8_t kHasOutputGain = 0x40;
  static constexpr uint8_t kHasTempGain = 0x80;
  // MBFlags2.
  static constexpr uint8_t kDryWetAffectsInputGainDefault = 0x02;
  static constexpr uint8_t kDryWetAffectsOutputGainDefault = 0x04;
  static constexpr uint8_t kBandLatencyCompensation = 0x08;
  static constexpr uint8_t kMasterSwitchable = 0x40;

  // Crossover types, the index of "Crossover type".
  enum CrossoverKind : int32_t {
    kAnalog = 0,
    kAnalogLP = 1,
    kLinearPhase = 2,
    kHybrid = 3,
    kLevel = 4,
    kPanorama = 5,
    kMidSide = 6,
    kParallel = 7,
    kSpectrum = 8,
    kTonalTransient = 9,
    kSerial = 10,
  };
  static constexpr int32_t kCrossoverTypeCount = 14;
  static constexpr int32_t kCrossoverModeCount = 8;
  static constexpr int32_t kMaxBandSlots = 6;

  // The per-band delay lines: bands x lines, line k of a band for the k-th (bus, channel) pair.
  struct BandDelayLines {
    std::vector<ZDelayLine> lines;
    int32_t bands = 0;
    int32_t linesPerBand = 0;
    bool inUse = false;

    ZDelayLine& Line(int32_t band, int32_t k) {
      return lines[static_cast<size_t>(band * linesPerBand + k)];
    }
    // The bytes of the samples the lines in use delay by: their storage beyond stays unwritten.
    int64_t DelayedBytes() const noexcept {
      if (!inUse) return 0;
      const size_t count = std::min(lines.size(), static_cast<size_t>(bands * linesPerBand));
      return ::DelayedBytes(std::span<const ZDelayLine>(lines).first(count));
    }
  };

  // The gains of one block, handed to every band.
  struct BlockGains {
    double inputStart = 1.0;
    double inputEnd = 1.0;
    float wetStart = 1.0f;
    float wetStep = 0.0f;
    float wetEnd = 1.0f;
    float dryStart = 0.0f;
    float dryStep = 0.0f;
    bool wetRamping = false;
    bool dryRamping = false;
  };

  explicit ZAudioPluginMB(const ZPluginCreationContext& context);
  ~ZAudioPluginMB() override;

  // Creates the container's parameters, sets the band count, attaches the children.
  void CreateParameters() override;
  // 1 <= count <= band slots: default limits for count bands, band parameters of the active
  // bands back to neutral. No notifications.
  void SetBandCount(int32_t count);
  int32_t GetBandSlotCount() const noexcept { return static_cast<int32_t>(Bands.size()); }

  // --- Crossover design (ZAudioPluginMBCrossover.cpp) ---
  // Under the second lock: clears the dirty mark and rebuilds for the current type.
  void ReInitializeCrossover(bool clearState);
  // The rebuild for a type 0 to 10; the caller holds the second lock.
  void RebuildCrossover(int32_t type, bool clearState);
  // The lag type's design would have for count bands at the settings in force, figured
  // without designing.
  int32_t CrossoverDesignLatency(int32_t type, int32_t count) const;
  // Off the audio thread, never waiting: grows delay lines that outgrew their storage and
  // rebuilds a dirty crossover (a new kind or latency sets the container up again). While a
  // block or a set-up holds a lock nothing happens and false is returned; the next call tries
  // again.
  bool ApplyDeferredChanges();

  // --- Host integration (ZAudioPluginMBHost.cpp) ---
  void Uninitialize() override;
  void Setup_Locked() override;
  void SetupGUI() override;
  int32_t GetLatency() const override;
  // The children's ceilings (their figures where they name none), combined as their latencies.
  int32_t GetLatencyCeiling() const override;
  int32_t GetTail() const override;
  // The children's sleep delays, combined as their latencies are, plus the crossover's latency.
  int32_t GetSleepDelay();
  // The larger of the sleep delay and the tail that the spectral crossovers ask for.
  int32_t GetSilenceTail() override;
  void BuildHostParameterList() override;
  // Whether host list entry row belongs to an active band (entries not named "Band " always).
  bool IsParameterActive(int32_t row) const;
  void OnParameterEdited(int32_t index, double value) override;
  void CollectPlugins(std::vector<ZAudioPlugin*>& list) override;
  void ResetSleepTimer() override;
  void UpdateMaxBlockSize() override;
  void UpdateModulatorBlockSize(int32_t count) override;
  float GetInputGainFactor() const override;
  float GetOutputGainFactor() const override;
  // Band and dry delay lines for the current band latencies. When a line would need more
  // storage than set-up reserved, nothing changes until ApplyDeferredChanges grows it.
  void InitMultiBandLatencyCompensation();
  // The band and dry lines a band's latency delays: every line of every band in use.
  int32_t LatencyAlignedLines(const ZAudioPlugin& member) const override;

  // --- Processing [audio thread] (ZAudioPluginMBProcessing.cpp, ZAudioPluginMBSplit.cpp) ---
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override;
  void ProcessBand(const BlockGains& gains, int32_t band, float** bandInputs, float** outputs,
                   float** sums, int32_t count);
  void SplitBand(const BlockGains& gains, int32_t band, float** sources, float** bandInputs,
                 int32_t count, const float* level);
  void ProcessBypassed(float* channel, int32_t count, int32_t channelIndex) override;
  void ProcessUpdate() override;
  // The bands' gain signals of the block, weighted by the dry/wet mix when the container has
  // one (1 stays 1 at 0 % wet); then each band's to the parent's ReceiveGainSignals while the
  // container passes gain signals on.
  void MixGainSignals(int32_t channels, int32_t count) override;
  // The bands' signals reach the container through their receivers, not through this hook.
  void ReceiveGainSignals(ZAudioPlugin&, const float* const*, int32_t, int32_t) override {}
  // The bands' and the master's figures; the container's own is their live combination.
  bool RecomputeLatency() override;
  void RunDeferredWork() override;

  // --- State (ZAudioPluginMBStore.cpp) ---
  void Store(ZStoreContext& context) override;
  void StoreBandParameters(ZStoreContext& context);

  // --- Options, set by derived constructors ---
  int32_t InitialBandCount = 3;
  uint8_t MBFlags = 0x68;
  uint8_t MBFlags2 = 0x41;
  bool DryWetAffectsInputGain = true;
  bool DryWetAffectsInputPan = true;
  bool MBDryWetAffectsInputGain = false;
  bool MBDryWetAffectsOutputGain = true;
  float OutputGainFactor = 1.0f;
  uint32_t BandColour = 0x808080;
  bool FilterSideChain = true;
  bool MasterEnabled = true;
  ZString MasterName;
  int32_t OutputGainSinceVersion = 0;

  // --- Parameters ---
  std::vector<std::unique_ptr<ZBandLimitParameter>> BandLimitParameters;
  ZGainValue LevelLimitValue;
  ZPercentValue PercentLimitValue;
  ZPanValue PanLimitValue;
  std::vector<std::unique_ptr<ZDecibelParameter>> BandGainParameters;
  std::vector<std::unique_ptr<ZPanParameter>> BandPanParameters;
  std::vector<std::unique_ptr<ZOnOffParameter>> BandMuteParameters;
  std::vector<std::unique_ptr<ZOnOffParameter>> BandBypassParameters;
  ZPercentParameter DryWetParameter;
  ZPercentParameter DryWet2Parameter;
  bool DryWet0 = false;
  bool DryWet100 = false;
  bool DryWet20 = false;
  bool DryWet2100 = false;
  ZDecibelParameter InputGainParameter;
  ZDecibelParameter OutputGainParameter;
  ZDecibelParameter TempGainParameter;
  double TempGainOutputFactor = 1.0;
  ZPercentParameter LevelSlopeParameter;
  ZGainRampParameter LevelValueParameter;
  ZDecibelParameter ToneParameter;
  ZPercentParameter SmoothingParameter;
  ZPercentParameter SpectralResolutionParameter;
  ZTimeParameter TransientResolutionParameter;
  ZTimeParameter TransientReleaseParameter;
  ZSwitchParameter CrossoverTypeParameter;
  ZSwitchParameter CrossoverModeParameter;

  // --- Bands and crossover state ---
  int32_t BandCount = 1;
  int32_t CrossoverType = 0;
  int32_t CrossoverLatency = 0;
  bool SideChainInUse = false;
  // Samples the spectral crossovers keep sounding after the input fell silent.
  int32_t SilenceTail = 0;
  bool Link = false;
  std::atomic<bool> CrossoverDirty{false};
  std::atomic<int32_t> LinkGuard{0};
  // The MIDI channels that reach band i: bit i, and every channel above the band slots.
  int32_t MIDIChannelMask = -1;

  ZAnalogCrossover AnalogCrossover;
  std::vector<std::unique_ptr<ZAnalogCrossoverState>> AnalogStates;
  std::unique_ptr<ZFFTFilterBank> LinearPhaseBank;
  std::vector<std::unique_ptr<ZFFTFilterStates>> LinearPhaseStates;
  ZLevelSplit LevelCrossover;
  ZPanCrossover PanCrossover;
  std::vector<std::unique_ptr<ZLinearPhaseCrossover>> SpectralSplitters;

  std::vector<std::unique_ptr<ZAudioPlugin>> Bands;
  std::unique_ptr<ZAudioPlugin> Master;
  // Per band slot, the gain signals its child sent in the current block (the band's gain
  // reduction per sample and channel); the container's meters read them.
  std::vector<ZSignalChannels> BandGainSignals;
  // The channels each band's gain signals keep.
  int32_t GainSignalChannels = 2;

  BandDelayLines BandDelays;
  BandDelayLines DryDelays;

  bool CollapsedBandEditor = false;
  bool CollapsedMultiBandMeters = true;
  // The crossover analyser: the input (and side-chain) before any gain and the output after
  // the master, fed only while the editor is shown or "EnableWhenHidden" is on; stored under
  // "CrossoverAnalyzer2". It keeps its own lock, so that a display never holds the lock that
  // blocks take.
  ZSpectrumAnalyzer Analyzer;

  // Editor seams: whether the editor window exists and is shown, and the modifier keys of that
  // window (bit 0x20 = Alt). The editor sets them; without an editor both stay empty.
  std::atomic<bool> EditorShown{false};
  std::function<uint32_t()> EditorModifierKeys;

 protected:
  // The band factory of a derived class: count children, each marked as a child of this one.
  template <class Make>
  void CreateBands(int32_t count, Make&& make) {
    Bands.clear();
    for (int32_t i = 0; i < count; ++i) Bands.push_back(make(i));
  }

 private:
  void OnCrossoverRebuild(ZParameterEvent* event);
  void OnCrossoverDirty(ZParameterEvent* event);
  void OnLevelSlopeChanged(ZParameterEvent* event);
  void OnSpectralResolutionChanged(ZParameterEvent* event);
  void CreateGlobalParameters();
  // The seven continuous crossover settings, in their host-list order.
  std::array<ZParameter*, 7> CrossoverSettingParameters();
  void CreateBandParameters();
  void AttachBands();
  // Boundary positions of the active bands (log10 Hz).
  void ReadPositions(double* positions) const;
  void SetPresentations(int32_t kind);
  void RebuildFrequencyCrossover(int32_t type, int32_t count, const double* positions,
                                 bool clearState);
  void RebuildSpectralCrossover(int32_t type, int32_t count, const double* positions);
  // The type the parameters ask for, 0 to 10.
  int32_t RequestedCrossoverType() const;
  // Whether a rebuild for the parameters works in the storage the built crossover has.
  bool RebuildFitsStorage() const;
  int32_t InputChannelSlots() const;
  // The rate the crossover runs at: the processing rate once set up.
  double CrossoverSampleRate() const;
  // Delay lines for the band latencies, within the storage reserved at set-up unless grow.
  bool ApplyLatencyCompensation(bool grow);
  // [set-up, or with the processing lock] Claims what the band and dry lines delay by of the
  // instance's routing lines: when sized (the lines were grown), else when it changed.
  void ClaimBandLines(bool sized) noexcept;
  void ResetCrossoverState();
  // [audio thread] The band's dry/wet mix after its child wrote the wet signal into outputs.
  void MixBandDryWet(const BlockGains& gains, int32_t band, float** dryInputs, float** outputs,
                     int32_t count);
  // [audio thread] The band's panorama on its inputs, in place.
  void PanBand(const BlockGains& gains, int32_t band, float** bandInputs, int32_t count);
  // [audio thread] The level crossover's gain of band for level x in dB.
  float LevelGain(int32_t band, float x) const;
  // The bands' figures (summed in series, else the largest), the master's and crossover's.
  template <class Query>
  int32_t CombineChildren(Query&& query, int32_t crossover) const;

  // Set-up storage for the block: channel buffers, level, dry scratch.
  std::vector<float> blockStorage_;
  std::vector<float> levelBuffer_;
  std::vector<float> dryScratch_;
  int32_t blockCapacity_ = 0;
  std::atomic<bool> latencyCompensationPending_{false};
  // What the band and dry lines delay by, claimed as they are sized and retuned.
  ZMemoryBudgetShare bandLinesShare_;
  // The routing growth a longer crossover lag was let grow by, until the lines are laid.
  ZRoutingGrowthReservation crossoverRoutingReservation_;
  // The host input of the block being processed (the serial split feeds side chains from it).
  float** blockInputs_ = nullptr;
  // The kind whose presentation the band limits show; -1 before the first rebuild.
  int32_t presentationKind_ = -1;
  // The band count the crossover was last built for.
  int32_t builtBandCount_ = 0;
  // The changes a block or the audio thread's host calls leave to a thread that may allocate.
  ZDeferredRedesign deferredChanges_{*this, [this](uint32_t) { return ApplyDeferredChanges(); }};
};

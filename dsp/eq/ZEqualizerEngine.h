#pragma once
// ZEqualizerEngine: the equaliser that a module embeds, below its parameters: the user's band
// records, the high- and low-pass cascades, the listen and meter selections, and the processing
// of one block through the run-time band instances with per-band dynamics.
//
// Threads: the band update (UpdateBands) and processing run on the audio thread, the update only
// when UpdatePending is set; the GUI edits band records under Lock and repaints through
// RefreshDisplay. Neither the update nor processing waits for Lock: when another thread holds
// it, the update keeps the instances it built last (and stays pending) and a block passes the
// bands by.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/blocks/ZScratchPiece.h"
#include "dsp/eq/EqShape.h"
#include "dsp/eq/ZEqChannelState.h"
#include "dsp/eq/ZEqualizerCore.h"
#include "dsp/filters/ZFilter.h"
#include "dsp/filters/ZFilterPairRooms.h"

class EqDisplayView;
class EqDynamicsDisplay;
class ZLockable;

// One side's filter as the update reads it: cut-off as log10 of Hz and the type index 0..11
// (0 off, 1 first order, t >= 2: t - 1 Butterworth sections).
struct ZEqFilterSetting {
  double Frequency = 0.0;
  int32_t Type = 0;
};

class ZEqualizerEngine : public ZEqualizerCore, public ZEqChannelStateOwner {
 public:
  // The graph has a display record for this many bands.
  static constexpr int32_t kMaxBands = 31;
  static constexpr int32_t kCascadeSections = ZEqChannelState::kCascadeSections;
  static constexpr double kMinX = EqBandDynamics::kLog20Hz;
  static constexpr double kMaxX = EqBandDynamics::kLog20kHz;
  static constexpr double kMinY = -24.0;
  static constexpr double kMaxY = 24.0;

  ZEqualizerEngine();
  ~ZEqualizerEngine() override;

  // [set-up] The rate and channel count; the band records' link grids take the channel count
  // (at least 2); an update becomes pending.
  void SetupEngine(int32_t channels, double sampleRate);
  // [set-up, Lock held] The band records' applied copies take the edited values.
  void CommitBands();
  // [set-up] Room in the states for every instance the bands can make, so that processing
  // allocates nothing. The detector windows (a second of audio each) get room only where a
  // detector in use measures through them, unless everyRow: a list whose owner cannot grow it
  // later takes room in every row. The instances themselves are made by the updates that need
  // them beyond one per band, where the thread may allocate.
  void ReserveStates(ZEqChannelStateList& states, int32_t channels, bool everyRow = false);

  // Rebuilds the cascades and instances from the band records under Lock (never waiting). True
  // when it ran; false leaves the last build in place: Lock was busy, or the update needs more
  // instances than were made and the thread may not allocate (GrowthWanted is then raised).
  bool UpdateBands(const ZEqFilterSetting* highPass, const ZEqFilterSetting* lowPass);

  // [audio thread] The cascades and bands over one block, in pieces of at most
  // detail::kScratchPiece samples. in, side and out hold channels pointers (they may be the same
  // buffers); states holds at least channels states. Never waits for Lock: when it is held
  // elsewhere, out gets in unchanged.
  void ProcessCore(ZEqChannelStateList& states, float* const* in, float* const* side,
                   float* const* out, int32_t n, int32_t channels);

  // The magnitude in dB of what the bands and cascades built by the last update do to channel
  // (0 or 1) at each of count frequencies (Hz): the curve the response layers draw. The caller
  // holds Lock.
  void ResponseDb(const double* frequencies, double* out, int32_t count, int32_t channel) const;

  // [GUI thread] Repaints what changed.
  void RefreshDisplay();

  // ZEqChannelStateOwner
  void ResetChannelState(ZEqChannelState& state) override;
  void AttachChannelState(ZEqChannelState& state) override;
  // Frees the instance state rows and zeroes the cascade states.
  void ClearChannelState(ZEqChannelState& state);

  int32_t BandCount() const noexcept { return static_cast<int32_t>(Bands.size()); }
  EqShape& Band(int32_t index) noexcept { return *Bands[static_cast<size_t>(index)]; }

  // The band records, in band order.
  std::vector<std::unique_ptr<EqShape>> Bands;
  bool GraphDirty = false;
  EqDisplayView* GraphView = nullptr;
  bool Listening = false;
  double ListenFrequency = 1000.0;
  double ListenShape = EqShape::kDefaultQ;
  ZLockable* Lock = nullptr;
  bool BandsEnabled = true;
  float EffectiveDryWet = 1.0f;
  bool HighPassOn = false;
  bool LowPassOn = false;
  ZPairedSections<kCascadeSections> HighPassSections;
  int32_t HighPassCount = kCascadeSections;
  ZPairedSections<kCascadeSections> LowPassSections;
  int32_t LowPassCount = kCascadeSections;
  EqCutDesign HighPassDesign;
  EqCutDesign LowPassDesign;
  // Each side's sections before its last change (count 0: it was off), which the channels'
  // states of the kernel's paired form were made with.
  ZPairedSections<kCascadeSections> HighPassBefore;
  int32_t HighPassBeforeCount = 0;
  ZPairedSections<kCascadeSections> LowPassBefore;
  int32_t LowPassBeforeCount = 0;
  int32_t ListenBand = -1;
  int32_t ListenInstance = -1;
  int32_t MeterBand = -1;
  int32_t MeterInstance = -1;
  EqDynamicsDisplay* LevelDisplay = nullptr;
  EqDynamicsDisplay* GainDisplay = nullptr;
  EqDisplayView* DynamicsView = nullptr;
  // The gain range the response layers draw: -v .. v of the pointed value (24 dB without one)
  // when symmetric, else DisplayRangeMin .. DisplayRangeMax.
  const double* DisplayRangeValue = nullptr;
  bool DisplayRangeSymmetric = true;
  int32_t DisplayRangeMin = -60;
  int32_t DisplayRangeMax = 20;
  double DisplayRate = 0.0;
  int32_t DisplayChannels = 2;
  int32_t DisplayOffset = 0;
  bool StereoDependent = false;
  bool HasDynamicBands = true;
  bool NeedsDry = false;
  double AnalogAmount = 0.0;
  // Set by every change that needs a band update; the owner clears it before calling one.
  std::atomic<bool> UpdatePending{true};
  // Set when, on a thread that may not allocate, an update found too few instances made (it
  // kept the last build), or a state was attached and a detector found its windows without room
  // (they keep their last lengths): until the owner repeats the update where it may allocate.
  std::atomic<bool> GrowthWanted{false};

 protected:
  // Whether the thread may allocate: the detector windows grow in place when it may.
  virtual bool MayAllocate() const;
  // [a thread that may allocate] Whether the detectors may take bytes more of storage (one
  // channel's windows or delay), asked before they grow: an owner with a memory budget asks it.
  virtual bool AdmitDetectorGrowth(int64_t /*bytes*/) { return true; }
  // After AdmitDetectorGrowth refused the windows of instance's detector (or, with delay, its
  // delay line): they keep their storage and their length, keptSeconds of the RMS window or
  // of the delay.
  virtual void DetectorGrowthRefused(int32_t /*instance*/, bool /*delay*/,
                                     double /*keptSeconds*/) {}
  // [Lock held] Before an update reads the band records: writers that found Lock busy write
  // them now.
  virtual void BeforeBandsBuilt() {}

 private:
  // What one block collects for the displays across its pieces.
  struct MeterTotals {
    double level[2] = {0.0, 0.0};
    double gainMin[2] = {0.0, 0.0};
    double gainMax[2] = {0.0, 0.0};
    bool seen[2] = {false, false};
  };

  void UpdateFilters(const ZEqFilterSetting* highPass, const ZEqFilterSetting* lowPass);
  // The bands an update turns into instances.
  void BandRange(int32_t& first, int32_t& last) const;
  // Makes the instances the update needs, where the thread may allocate; false when they are
  // missing and it may not.
  bool MakeInstanceRoom();
  void BuildBands();
  // Binds the state's detector channels to the detectors in use, growing their windows where
  // the thread may allocate.
  void AttachDetectors(ZEqChannelState& state);
  // [a thread that may allocate] Room for the detector's windows in channel, as far as the
  // owner admits it; false when it refused them.
  bool GrowWindows(int32_t detector, ZDetectorChannel& channel);
  void ReserveDetectorWindows(ZDetectorChannel& channel) const;
  void ProcessPiece(ZEqChannelStateList& states, float* const* in, float* const* side,
                    float* const* out, int32_t n, int32_t channels, int32_t offset);
  void ProcessDynamicInstance(ZEqChannelStateList& states, int32_t b, float* const* in,
                              float* const* side, float* const* out, int32_t n, int32_t channels,
                              int32_t offset);
  void ProcessListen(ZEqChannelStateList& states, float* const* in, float* const* side,
                     float* const* out, int32_t n, int32_t channels);
  // The detector input through the instance's detector high- and low-pass: Scratch_ when a
  // filter ran, else source.
  const float* DetectorPrefilter(const ZEqBand& instance, ZEqChannelState& state,
                                 const float* source, int32_t n);
  // Turns a block of detector power X into the per-sample dynamic gain in dB, in place; level
  // gets the largest envelope value and gain the extreme of the result.
  void ComputeDynamicGain(ZEqChannelStateList& states, float* X, int32_t n, int32_t channel,
                          int32_t b, double& level, double& gain);
  void TransientEmphasis(ZEqBand& instance, const float* X, float* T, int32_t n);
  void KeepInstanceGain(int32_t b, int32_t channel, double extreme, bool first);
  void ReportMeter(int32_t channel, double level, const float* G, int32_t n, bool linked);
  void DeliverMeter();

  alignas(32) float Scratch_[detail::kScratchPiece] = {};
  MeterTotals meter_;
  // Channel pointer tables of one piece, sized at set-up.
  std::vector<float*> pieceIn_;
  std::vector<float*> pieceSide_;
  std::vector<float*> pieceOut_;
  std::vector<ZFilterState*> pieceStates_;
  std::vector<ZEqStateRow*> pieceRows_;
};

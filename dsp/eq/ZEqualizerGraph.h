#pragma once
// ZEqualizerGraph: a set of band points that the user draws on a frequency graph, from which the
// graph builds one second-order band filter per active point, and the running of those filters
// over a channel's block. The side-chain equaliser of every dynamics processor and the
// auto-equaliser's equaliser are graphs.
//
// The band points themselves (their records, editing and stored form) and the graph's display
// areas are reached through two interfaces, which the band points layer and the area layer
// implement; a graph without them has no bands and stores only its own keys. A plain equaliser's
// graph uses its own band records (Shapes) as its points; the host parameters that edit them
// (ZEqBandParameterList, in the plug-in layer) follow them as the BandWatcher.
//
// Threads: the settings are stored and loaded on the owner's settings thread; band points are
// edited on the GUI thread, which then sets bandsChanged; the audio thread consumes the flag,
// rebuilds Bands under the graph's lock (trying it, never waiting) and runs ProcessChannel.

#include <atomic>
#include <cstdint>
#include <vector>

#include "core/ZArray.h"
#include "core/ZLockable.h"
#include "core/ZString.h"
#include "dsp/eq/EqCutCascade.h"
#include "dsp/eq/ZEqShapeList.h"
#include "dsp/eq/ZEqualizerGraphPoints.h"
#include "dsp/filters/ZDelayLine.h"
#include "dsp/filters/ZFilter.h"

class EqDisplayView;
class ZAudioPlugin;
struct ZStoreContext;

// The running state of one processed channel; all zero is silence. Its band states are sized by
// ZEqualizerGraph::PrepareChannel, never on the audio path.
struct ZEqualizerGraphChannel {
  // Zeroes every filter state.
  void Reset() noexcept;

  ZAlignedArray<ZFilterState> BandStates;
  ZFilterState FurtherState;
  ZFilterState HighPassStates[kEqCutSections] = {};
  ZFilterState LowPassStates[kEqCutSections] = {};
  EqCutJumpsSeen CutJumpsSeen;
  ZDelayLine Delays[3];
};

// The graph's display rows and areas, stored under "Areas".
class ZEqualizerGraphAreas {
 public:
  virtual ~ZEqualizerGraphAreas() = default;
  virtual void Store(const ZStoreContext& context) = 0;
};

class ZEqualizerGraph {
 public:
  // Index of "HP 12" and "LP 12", the types a document without a type name loads.
  static constexpr int32_t kDefaultFilterType = 2;
  static constexpr double kDefaultHighPass = 1.3010299956639813;  // log10 of 20 Hz
  static constexpr double kDefaultLowPass = 4.301029995663981;    // log10 of 20000 Hz
  // Sections one band can make: a cascade or a fundamental with 16 harmonics.
  static constexpr int32_t kMaxSectionsPerBand = 17;

  explicit ZEqualizerGraph(int32_t bandCount);
  ZEqualizerGraph(const ZEqualizerGraph&) = delete;
  ZEqualizerGraph& operator=(const ZEqualizerGraph&) = delete;
  virtual ~ZEqualizerGraph() = default;

  // "Off", "HP 6" .. "HP 120" and "Off", "LP 6" .. "LP 120".
  static const char* HighPassTypeName(int32_t index);
  static const char* LowPassTypeName(int32_t index);
  // The index of a type name, in any letter case; -1 when no type has it.
  static int32_t FindHighPassType(const ZString& text);
  static int32_t FindLowPassType(const ZString& text);

  // [settings thread] Brings the band records to BandCount, lays out the default bands when the
  // count changed or force is set, refreshes every record's applied copies, tells the band
  // watcher and asks for a rebuild.
  void UpdateBandRecords(bool force);
  // [any thread] A record was written from outside the points layer (a band parameter): the
  // bands rebuild before the next block.
  void NotifyBandChange() noexcept { bandsChanged.store(true, std::memory_order_release); }

  // Stores into or loads from the context's item. A load never adds elements to the document it
  // reads; type names are matched without regard to case, unknown ones load "HP 12"/"LP 12".
  void StoreSettings(const ZStoreContext& context);
  // [graph's lock held] Rebuilds both cut cascades from HighPassFrequency/HighPassType and
  // LowPassFrequency/LowPassType: a high-pass only from 21 Hz, a low-pass only up to 19999 Hz,
  // each only up to 0.499 of SampleRate; neither while a band is listened to or an audition runs.
  // A cut filter that is off keeps its last sections.
  void UpdateCutFilters();
  // Rebuilds the cut cascades and Bands at SampleRate, waiting for the graph's lock: the
  // audition band-pass alone while AuditionActive, else the band points' sections (while a band
  // is listened to, that band's alone).
  virtual void UpdateBands();
  // [audio thread] The same when the lock is free at once; false (Bands unchanged) otherwise.
  bool TryUpdateBands();
  // The most sections the graph's bands can make; a rebuild keeps no more.
  int32_t SectionCapacity() const noexcept { return BandCount * kMaxSectionsPerBand; }
  // [set-up] Sizes the channel's band states for every section the graph can make (zeroed) and
  // makes room for those sections, so that neither a rebuild nor processing allocates.
  void PrepareChannel(ZEqualizerGraphChannel& state);
  // Appends the sections of one band: its cascade, or its fundamental and harmonics at falling
  // gains; while a band is listened to, the sections that play what it contributes. gainScale
  // multiplies the bent band gain.
  void ExpandBand(const ZEqualizerGraphBandPoint& band, double gainScale);
  // [audio thread] Filters one channel's block (in and out may be the same buffer): the bands in
  // series, or in parallel (summed, or averaged unless ParallelMode is 2). A channel that was not
  // prepared for the bands passes its block through.
  void ProcessChannel(int32_t channel, ZEqualizerGraphChannel& state, const float* in, float* out,
                      int32_t count);

  // [GUI thread] Repaints Display when the sections were rebuilt since the last call.
  void RefreshDisplay();

  // Whether a band is held for listening: the bands expand into what the held one contributes.
  bool IsListening() const noexcept { return (AutoListenEnabled || WidthDrag) && ActiveBand >= 0; }

  // The lock UpdateBands takes: the owner's when it hands one over, else the graph's own.
  ZLockable& GetLock() noexcept {
    ZLockable* lock = lock_.load(std::memory_order_acquire);
    return lock != nullptr ? *lock : ownLock_;
  }
  // Band parameters read it on any thread while the owner's update hands it over.
  void SetLock(ZLockable* lock) noexcept { lock_.store(lock, std::memory_order_release); }

  ZAudioPlugin* Owner = nullptr;
  int32_t BandCount = 0;
  ZEqualizerGraphPoints* Points = nullptr;
  ZEqualizerGraphAreas* Areas = nullptr;
  bool AutoListenEnabled = false;
  // With AutoListenEnabled or WidthDrag and an ActiveBand of 0 or more, bands expand into what
  // they contribute (listening).
  bool WidthDrag = false;
  int32_t ActiveBand = -1;
  // Multiplies every band frequency.
  double FrequencyFactor = 1.0;
  // Amount of the nonlinear gain curve, -1..1.
  float GainCurve = 0.0f;
  // Folding: harmonics at 22050 Hz or above fold into the octave 32-64 Hz (unless FoldingMode 0).
  bool Folding = false;
  int32_t FoldingMode = 0;
  // The owner's filter values (log10 of Hz, and an index into the type names), or null.
  double* HighPassFrequency = nullptr;
  int32_t* HighPassType = nullptr;
  double* LowPassFrequency = nullptr;
  int32_t* LowPassType = nullptr;
  std::vector<ZEqualizerGraphBand> Bands;
  ZEqShapeList Shapes{*this};
  // Told when the records were rebuilt; null when nothing follows them.
  ZEqualizerGraphBandWatcher* BandWatcher = nullptr;
  // Cleared while the bands are switched off (an analysis runs); read by the audio thread.
  std::atomic<bool> ProcessingEnabled{true};
  // The view that shows the graph's curves, or null; not owned. The audio side only asks
  // whether there is one.
  std::atomic<EqDisplayView*> Display{nullptr};
  // Set by every rebuild of the sections, cleared by RefreshDisplay.
  std::atomic<bool> CurveDirty{false};
  // [GUI thread writes, rebuild reads] The audition: a band-pass at AuditionFrequency (Hz) whose
  // width 0..1 maps to Q 20..0.05; an edit of them asks for a rebuild (NotifyBandChange).
  std::atomic<bool> AuditionActive{false};
  std::atomic<double> AuditionFrequency{0.0};
  std::atomic<double> AuditionWidth{0.0};
  // The gain range of the curve layers: -v..v of the pointed value (-24..24 without one) while
  // SymmetricRange, else FixedRange.
  const double* RangeValue = nullptr;
  bool SymmetricRange = true;
  int32_t FixedRange[2] = {-60, 20};
  // The cut cascades of the last rebuild.
  EqCutCascades Cuts;
  EqCutDesign HighPassDesign;
  EqCutDesign LowPassDesign;
  bool Parallel = false;
  // With Parallel: 0 series anyway, 2 the sum of the band outputs, others their average.
  int32_t ParallelMode = 0;
  double SampleRate = 0.0;
  int32_t RateSet = 0;
  // Set by edits and by preparation on other threads, consumed by the audio thread.
  std::atomic<bool> bandsChanged{false};

 private:
  void RebuildBands();
  // Appends a section made from band; null when the graph holds all the sections it can.
  ZEqualizerGraphBand* AddSection(const ZEqualizerGraphBandPoint& band, int32_t type, double gain,
                                  double frequency, double q);
  // Steps gain, frequency and Q to harmonic k (k times the fundamental in the integer series);
  // false ends the series.
  bool NextHarmonic(const ZEqualizerGraphBandPoint& band, int32_t k, double fundamental,
                    double& gain, double& frequency, double& q) const;
  void ProcessSeries(int32_t parity, ZEqualizerGraphChannel& state, const float* in, float* out,
                     int32_t count);
  void ProcessParallel(int32_t parity, ZEqualizerGraphChannel& state, const float* in, float* out,
                       int32_t count);
  // Every band its pair room, as far as the prepared rooms reach.
  void LendPairRooms() noexcept;

  std::atomic<ZLockable*> lock_{nullptr};
  // One for every two bands, reserved for as many as a prepared channel holds states for.
  std::vector<ZFilterPair> bandPairRooms_;
  ZCriticalSection ownLock_;
};

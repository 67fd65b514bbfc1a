#pragma once
// ZEqualizerGraph: a set of band points that the user draws on a frequency graph, from which the
// graph builds one second-order band filter per active point, and the running of those filters
// over a channel's block. The side-chain equaliser of every dynamics processor and the
// auto-equaliser's equaliser are graphs.
//
// The band points themselves (their records, parameters, editing and stored form) and the graph's
// display areas are reached through the two interfaces below, which the band points layer and the
// area layer implement; a graph without them has no bands and stores only its own keys.
//
// Threads: the settings are stored and loaded on the owner's settings thread; band points are
// edited on the GUI thread, which then sets bandsChanged; the audio thread consumes the flag,
// rebuilds Bands under the graph's lock (trying it, never waiting) and runs ProcessChannel.

#include <atomic>
#include <cstdint>
#include <vector>

#include "core/ZArray.h"
#include "core/ZLockable.h"
#include "dsp/filters/ZDelayLine.h"
#include "dsp/filters/ZFilter.h"

class ZAudioPlugin;
struct ZStoreContext;

// One band filter: the section and whether it filters the even (left) and odd (right) channels.
struct ZEqualizerGraphBand {
  ZFilter Filter;
  bool ChannelEnabled[2] = {true, true};
};

// The running state of one processed channel; all zero is silence.
struct ZEqualizerGraphChannel {
  // Zeroes every filter state.
  void Reset() noexcept;

  ZAlignedArray<ZFilterState> BandStates;
  ZFilterState FurtherState;
  ZDelayLine Delays[3];
};

// The graph's band points, as the band points layer keeps them.
class ZEqualizerGraphPoints {
 public:
  virtual ~ZEqualizerGraphPoints() = default;
  // Makes the points number the graph's band count (creating missing ones); force refreshes all.
  virtual void UpdateItems(bool force) = 0;
  // Clears the Enabled flag of every point, so that a point missing from a document stays off.
  virtual void DisableAll() = 0;
  // Stores or loads the points as "point" items of the context's item; after loading, points
  // beyond the loaded ones are disabled and every point is clamped to the graph's ranges.
  virtual void Store(const ZStoreContext& context) = 0;
  virtual int32_t Count() const = 0;
  // Every point's edited position (frequency, gain, Q, dynamic depth) becomes the applied one
  // that band design reads.
  virtual void CommitPositions() = 0;
  // Appends the band filters of the enabled points, designed for the rate with frequencies
  // capped at 0.499 of it.
  virtual void DesignBands(double sampleRate, std::vector<ZEqualizerGraphBand>& bands) = 0;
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

  explicit ZEqualizerGraph(int32_t bandCount);
  ZEqualizerGraph(const ZEqualizerGraph&) = delete;
  ZEqualizerGraph& operator=(const ZEqualizerGraph&) = delete;
  virtual ~ZEqualizerGraph() = default;

  // "Off", "HP 6" .. "HP 120" and "Off", "LP 6" .. "LP 120".
  static const char* HighPassTypeName(int32_t index);
  static const char* LowPassTypeName(int32_t index);

  // Stores into or loads from the context's item. A load never adds elements to the document it
  // reads; type names are matched without regard to case, unknown ones load "HP 12"/"LP 12".
  void StoreSettings(const ZStoreContext& context);
  // Rebuilds Bands from the band points at SampleRate, waiting for the graph's lock.
  virtual void UpdateBands();
  // [audio thread] The same when the lock is free at once; false (Bands unchanged) otherwise.
  bool TryUpdateBands();
  // [audio thread] Filters one channel's block (in and out may be the same buffer): the bands in
  // series, or in parallel (summed, or averaged unless ParallelMode is 2).
  void ProcessChannel(int32_t channel, ZEqualizerGraphChannel& state, const float* in, float* out,
                      int32_t count);

  // The lock UpdateBands takes: the owner's when it hands one over, else the graph's own.
  ZLockable& GetLock() noexcept { return lock_ != nullptr ? *lock_ : ownLock_; }
  void SetLock(ZLockable* lock) noexcept { lock_ = lock; }

  ZAudioPlugin* Owner = nullptr;
  int32_t BandCount = 0;
  ZEqualizerGraphPoints* Points = nullptr;
  ZEqualizerGraphAreas* Areas = nullptr;
  bool AutoListenEnabled = false;
  // The owner's filter values (log10 of Hz, and an index into the type names), or null.
  double* HighPassFrequency = nullptr;
  int32_t* HighPassType = nullptr;
  double* LowPassFrequency = nullptr;
  int32_t* LowPassType = nullptr;
  std::vector<ZEqualizerGraphBand> Bands;
  bool ProcessingEnabled = true;
  bool Parallel = false;
  // With Parallel: 0 series anyway, 2 the sum of the band outputs, others their average.
  int32_t ParallelMode = 0;
  double SampleRate = 0.0;
  int32_t RateSet = 0;
  // Set by edits and by preparation on other threads, consumed by the audio thread.
  std::atomic<bool> bandsChanged{false};

 private:
  void RebuildBands();
  void ProcessSeries(int32_t parity, ZEqualizerGraphChannel& state, const float* in, float* out,
                     int32_t count);
  void ProcessParallel(int32_t parity, ZEqualizerGraphChannel& state, const float* in, float* out,
                       int32_t count);

  ZLockable* lock_ = nullptr;
  ZCriticalSection ownLock_;
};

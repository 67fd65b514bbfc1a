#pragma once
// The seam between an equaliser graph and the layer that keeps its band points: a band as the
// band design reads it, the sections designed from it, and the operations the graph asks of the
// layer (making, storing, committing and designing its points).

#include <cstdint>
#include <vector>

#include "dsp/filters/ZFilter.h"

struct ZStoreContext;

// One band as its parameters set it, the input of ZEqualizerGraph::ExpandBand.
struct ZEqualizerGraphBandPoint {
  static constexpr int32_t kHarmonicCount = 16;
  // ZFilter type: 0-3 may have harmonics, 4-10 are cascades of Order + 1 sections.
  int32_t Type = 0;
  int32_t Order = 0;
  // Copied into every section made from the band: whether it filters the even (left) and odd
  // (right) channels.
  bool ChannelEnabled[2] = {true, true};
  double Frequency = 3.0;  // log10 of hertz
  double Gain = 0.0;       // dB
  double Resonance = 0.8746168546108438;  // Q position 0..1
  double HarmonicGainFactor = 0.0;
  int32_t HarmonicCount = 0;
  double Semitones = 12.0;
  bool HarmonicEnabled[kHarmonicCount] = {true, true, true, true, true, true, true, true,
                                          true, true, true, true, true, true, true, true};
  bool IntegerSeries = false;
};

// One band filter: the section, whether it filters the even (left) and odd (right) channels and
// the band it was made from (null for sections made otherwise).
struct ZEqualizerGraphBand {
  ZFilter Filter;
  bool ChannelEnabled[2] = {true, true};
  const ZEqualizerGraphBandPoint* Source = nullptr;
};

// The graph's band points, as the band points layer keeps them.
class ZEqualizerGraphPoints {
 public:
  virtual ~ZEqualizerGraphPoints() = default;
  // Makes the points number the graph's band count (creating missing ones); force refreshes all.
  virtual void UpdateItems(bool force) = 0;
  // Stores or loads the points as "point" items of the context's item (a load from no item
  // reads no points). A load starts every point from its default, switched off, so a point
  // missing from the document stays off, and clamps every point to the graph's ranges; it
  // builds aside, so a document error leaves every point as it was.
  virtual void Store(const ZStoreContext& context) = 0;
  virtual int32_t Count() const = 0;
  // Every point's edited position (frequency, gain, Q, dynamic depth) becomes the applied one
  // that band design reads.
  virtual void CommitPositions() = 0;
  // Appends the band filters of the enabled points, designed for the rate with frequencies
  // capped at 0.499 of it.
  virtual void DesignBands(double sampleRate, std::vector<ZEqualizerGraphBand>& bands) = 0;
};

// What follows the graph's band records from above, when the owner keeps it: the host parameters
// that edit them.
class ZEqualizerGraphBandWatcher {
 public:
  virtual ~ZEqualizerGraphBandWatcher() = default;
  // [settings thread] The records were rebuilt: point at them again.
  virtual void BindToBands() = 0;
  // [graph's lock held] Writes to the records that found the lock busy are made now, before the
  // records are read.
  virtual void RetakeRecords() {}
};

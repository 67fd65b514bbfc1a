#pragma once
// ZEqShapeList: the band records of a plain equaliser graph, one per band, and their stored form
// (one "point" item per record, in band order). The graph decides how many records exist
// (ZEqualizerGraph::UpdateBandRecords); a document never creates or removes one: points beyond
// the records are ignored and records beyond the points stay disabled.
//
// Threads: records are made, removed and loaded on the owner's settings thread under the graph's
// lock (a load is read aside first); parameters write single fields from any thread; the band design reads the applied
// copies under the graph's lock on the audio thread.

#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/eq/ZEqShape.h"
#include "dsp/eq/ZEqualizerGraphPoints.h"

class ZEqualizerGraph;
class ZString;

class ZEqShapeList final : public ZEqualizerGraphPoints {
 public:
  explicit ZEqShapeList(ZEqualizerGraph& graph);
  ZEqShapeList(const ZEqShapeList&) = delete;
  ZEqShapeList& operator=(const ZEqShapeList&) = delete;

  // The graph's UpdateBandRecords.
  void UpdateItems(bool force) override;
  // Stores the records as "point" items, or loads them: a load starts from the default layout
  // with every record off, so records no point reaches stay off, and limits every frequency and
  // gain to the list's limits. A document error leaves every record as it was.
  void Store(const ZStoreContext& context) override;
  // Writes every record as a `name` item, or reads the items over the records they reach
  // (nothing reset, nothing limited); the number of records written or read. A document error
  // leaves every record as it was.
  int32_t StoreItems(const ZStoreContext& context, const ZString& name);
  int32_t Count() const override { return static_cast<int32_t>(records_.size()); }
  void CommitPositions() override;
  // The sections of every enabled, unmuted record among the graph's BandCount (while a band is
  // listened to, of that band alone), their gains scaled by GainScale; none at a scale of 1e-10
  // or less.
  void DesignBands(double sampleRate, std::vector<ZEqualizerGraphBand>& bands) override;

  // [settings thread] Makes n records: missing ones constructed, extra ones deleted.
  void Resize(int32_t n);
  // The default layout of the records (shelf, peak, shelf for three; else evenly spread peaks
  // between two shelves with only the middle band enabled).
  void LayOutDefaults();

  // The record whose design a section names as its source, or null for a point not of this list.
  const ZEqShape* RecordOf(const ZEqualizerGraphBandPoint* point) const noexcept;

  ZEqShape& Record(int32_t index) { return *records_[static_cast<size_t>(index)]; }
  const ZEqShape& Record(int32_t index) const { return *records_[static_cast<size_t>(index)]; }

  // log10 of Hz, and dB.
  double LowerFrequency = 1.3010299956639813;
  double UpperFrequency = 4.301029995663981;
  double LowerGain = -24.0;
  double UpperGain = 24.0;
  double GainScale = 1.0;

 private:
  // Reads the `name` items of the context's item over the records in order (in the older form if
  // the document is in it); the number read.
  static size_t ReadItems(const ZStoreContext& context, const ZString& name,
                          std::vector<std::unique_ptr<ZEqShape>>& records);

  ZEqualizerGraph& graph_;
  std::vector<std::unique_ptr<ZEqShape>> records_;
  // What the band design reads, one per record; sized with the records, so that a design on the
  // audio thread never allocates.
  std::vector<ZEqualizerGraphBandPoint> design_;
};

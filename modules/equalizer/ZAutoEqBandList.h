#pragma once
// ZAutoEqBandList: the band points of an automatic equaliser's graph. Each band is a filter of a
// ZFilter type (0 "Peak" .. 10 "AllPass") at a frequency (log10 of Hz), a gain (dB) and a width
// (the Q position 0..1: q = 20 - 19.95·width^(1/4)), switched on or off; pass types make a
// cascade of order + 1 sections.
//
// Every band keeps an edited copy (what the editor and the analysis write) and an applied copy
// (what the band design reads); Commit makes the edited one applied.
//
// Threads: edits and loads take the graph's lock (waiting; never on the audio thread), the band
// design runs under the same lock on the audio thread, which only tries it.

#include <cstdint>
#include <vector>

#include "dsp/eq/ZEqualizerGraph.h"

struct ZAutoEqBandShape {
  static constexpr int32_t kTypeCount = 11;

  // The type's stored name, "" outside 0..10; the index of a name in any letter case, -1 when
  // no type has it.
  static const char* TypeName(int32_t type);
  static int32_t FindType(const ZString& name);
  // The width of a Q.
  static double WidthOfQ(double q) noexcept;

  bool Enabled = false;
  ZEqualizerGraphBandPoint Edited;
  ZEqualizerGraphBandPoint Applied;
};

class ZAutoEqBandList final : public ZEqualizerGraphPoints {
 public:
  // gainScale: the depth every band gain is scaled by; at 1e-10 or less no band is designed.
  ZAutoEqBandList(ZEqualizerGraph& graph, const double& gainScale);

  void UpdateItems(bool force) override;
  void DisableAll() override;
  // One "point" item per band: "Enabled", "X", "Y", "Q" (the width) and "type" by name. A load
  // reads every band aside and takes them over only when the whole graph item was read; bands
  // beyond the loaded ones are disabled, values are limited to the graph's ranges.
  void Store(const ZStoreContext& context) override;
  int32_t Count() const override { return static_cast<int32_t>(bands_.size()); }
  void CommitPositions() override;
  void DesignBands(double sampleRate, std::vector<ZEqualizerGraphBand>& bands) override;

  ZAutoEqBandShape& Band(int32_t index) { return bands_[static_cast<size_t>(index)]; }
  const ZAutoEqBandShape& Band(int32_t index) const { return bands_[static_cast<size_t>(index)]; }

 private:
  ZEqualizerGraph& graph_;
  const double& gainScale_;
  std::vector<ZAutoEqBandShape> bands_;
};

#pragma once
// EqPointsGraph: the band points of the integrated equaliser (its EqShape bands), edited under
// the engine's lock; every edit commits the bands and leaves an update pending for the audio
// side. LowSlope and HighSlope bands have no width; bands whose type ignores the gain have no
// depth handles. EqBandPointsGraph is the one the equaliser builds, with the right-button help
// text; its owner opens the band-type menu on TypeMenuRequested.
//
// The engine keeps the band records and their number; the layer stores and loads them.
//
// Threads: [GUI thread] everything.

#include "views/eq/ZBandPointLayer.h"

class EqShape;
class ZEqualizerEngine;

class EqPointsGraph : public ZBandPointLayer {
 public:
  explicit EqPointsGraph(ZEqualizerEngine& engine);

  // "Q 0.71" for the types whose width is a Q, else the width as a percentage.
  ZString FormatWidthLabel(int32_t index) override;
  void StoreHelp(ZXMLItem& node) override;
  // One "point" item per band, in band order. A load reads the items aside over copies of the
  // bands (items beyond the bands are ignored), limits them to the range and swaps them in
  // under the lock; a document error leaves every band as it was.
  bool StoreState(ZXMLItem& node) override;
  bool LoadState(ZXMLItem& node) override;

  int32_t PointCount() const override;
  ZEqShapeBase& PointAt(int32_t index) override;
  double& WidthOf(int32_t index) override;
  bool HasWidth(int32_t index) const override;
  bool HasDynamicType(int32_t index) const override;
  const ZBitmap* IconOf(int32_t index) const override;
  void ResetPoint(int32_t index) override;
  void CommitPoints() override;
  void NotifyBandsChanged() override;
  ZLockable* GetPointLock() override;

  ZEqualizerEngine& Engine;
  ZBandPointEvent& SelectionChanged = Events[kSelectionEvent];
  ZBandPointEvent& PointActivated = Events[kPressPosted];
  ZBandPointEvent& TypeMenuRequested = Events[kMenuPosted];
  ZBandPointEvent& BandChanged = Events[kChangeEvent];
  ZBandPointEvent& BandToggled = Events[kEnableEvent];
  ZBandPointEvent& PointPressed = Events[kPressEvent];
  ZBandPointEvent& WidthPressed = Events[kWidthPressEvent];
  ZBandPointEvent& DepthPressed = Events[kDynamicPressEvent];

 private:
  const EqShape& Band(int32_t index) const;
};

class EqBandPointsGraph final : public EqPointsGraph {
 public:
  static constexpr uint8_t kEqualizerOptions = 0x7f;

  explicit EqBandPointsGraph(ZEqualizerEngine& engine);
  void StoreHelp(ZXMLItem& node) override;
};

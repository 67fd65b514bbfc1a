#pragma once
// ZGraphPointLayer: the band points of a plain equaliser graph (its ZEqShape records), edited
// under the graph's lock; every edit marks the graph's bands changed for the audio side.
// ZGraphBandLayer is the equaliser graph's own: the options the graph uses (dynamic bars both
// ways and directional, width bars on both sides, symmetric), the edited band as the graph's
// ActiveBand and the Alt+Shift width drag as its WidthDrag, and a fifth help text.
//
// Threads: [GUI thread] everything.

#include "views/eq/ZBandPointLayer.h"

class ZEqShape;
class ZEqualizerGraph;

class ZGraphPointLayer : public ZBandPointLayer {
 public:
  explicit ZGraphPointLayer(ZEqualizerGraph& graph);

  // "Q 0.71": the Q of the width.
  ZString FormatWidthLabel(int32_t index) override;
  void StoreHelp(ZXMLItem& node) override;
  // The records as "point" items; a load reads them aside, swaps them in under the lock and
  // limits every point to the range.
  bool StoreState(ZXMLItem& node) override;
  bool LoadState(ZXMLItem& node) override;

  int32_t PointCount() const override;
  ZEqShapeBase& PointAt(int32_t index) override;
  double& WidthOf(int32_t index) override;
  // Every type but "LowPass6", "HighPass6" and type 11 has a width; types 0 to 3 have dynamics.
  bool HasWidth(int32_t index) const override;
  bool HasDynamicType(int32_t index) const override;
  void ResetPoint(int32_t index) override;
  void CommitPoints() override;
  void NotifyBandsChanged() override;
  ZLockable* GetPointLock() override;

  ZEqualizerGraph& Graph;
  ZBandPointEvent& SelectionChanged = Events[kSelectionEvent];
  ZBandPointEvent& PointPressed = Events[kPressPosted];
  ZBandPointEvent& PointMenuRequested = Events[kMenuPosted];
  ZBandPointEvent& PointChanged = Events[kChangeEvent];
  ZBandPointEvent& PointEnabledChanged = Events[kEnableEvent];
  ZBandPointEvent& PointDragStarted = Events[kPressEvent];
  ZBandPointEvent& WidthDragStarted = Events[kWidthPressEvent];
  ZBandPointEvent& DynamicDragStarted = Events[kDynamicPressEvent];

 private:
  const ZEqShape& Record(int32_t index) const;
};

class ZGraphBandLayer final : public ZGraphPointLayer {
 public:
  static constexpr uint8_t kEqualizerOptions = 0x7e;

  explicit ZGraphBandLayer(ZEqualizerGraph& graph);
  void StoreHelp(ZXMLItem& node) override;
  // The rubber band is on only while auto-listen is off: a press on empty space then starts the
  // audition instead.
  int32_t OnEvent(ZGraphEditor& editor, ZInputEvent& event) override;
};

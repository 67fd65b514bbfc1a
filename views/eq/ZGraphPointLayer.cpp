#include "views/eq/ZGraphPointLayer.h"

#include "core/ZLockable.h"
#include "core/ZStringFormatter.h"
#include "dsp/eq/ZEqFilterChain.h"
#include "dsp/eq/ZEqualizerGraph.h"
#include "io/ZXMLItem.h"
#include "values/ZValue.h"
#include "views/eq/ZBandPointHelp.h"

ZGraphPointLayer::ZGraphPointLayer(ZEqualizerGraph& graph) : Graph(graph) {
  RangeX = {graph.Shapes.LowerFrequency, graph.Shapes.UpperFrequency};
  RangeY = {graph.Shapes.LowerGain, graph.Shapes.UpperGain};
}

const ZEqShape& ZGraphPointLayer::Record(int32_t index) const {
  return Graph.Shapes.Record(index);
}

int32_t ZGraphPointLayer::PointCount() const { return Graph.Shapes.Count(); }

ZEqShapeBase& ZGraphPointLayer::PointAt(int32_t index) { return Graph.Shapes.Record(index); }

double& ZGraphPointLayer::WidthOf(int32_t index) { return Graph.Shapes.Record(index).Width; }

bool ZGraphPointLayer::HasWidth(int32_t index) const {
  const int32_t type = Record(index).Type;
  return type != kEqShapeLowPass6 && type != kEqShapeHighPass6 && type != 11;
}

bool ZGraphPointLayer::HasDynamicType(int32_t index) const {
  const int32_t type = Record(index).Type;
  return type >= kEqShapePeak && type <= kEqShapeHighShelf;
}

void ZGraphPointLayer::ResetPoint(int32_t index) { Graph.Shapes.Record(index).ResetToDefaults(); }

void ZGraphPointLayer::CommitPoints() { Graph.Shapes.CommitPositions(); }

void ZGraphPointLayer::NotifyBandsChanged() { Graph.NotifyBandChange(); }

ZLockable* ZGraphPointLayer::GetPointLock() { return &Graph.GetLock(); }

ZString ZGraphPointLayer::FormatWidthLabel(int32_t index) {
  return FormatQLabel(EqQOfPosition(Record(index).Width));
}

void ZGraphPointLayer::StoreHelp(ZXMLItem& node) { StoreBandPointHelp(node); }

bool ZGraphPointLayer::StoreState(ZXMLItem& node) {
  ZLockGuard guard(Graph.GetLock(), true, false);
  return Graph.Shapes.StoreItems(ZStoreContext{ZStoreContext::kStoring, &node}, ZString("point")) >
         0;
}

bool ZGraphPointLayer::LoadState(ZXMLItem& node) {
  {
    ZLockGuard guard(Graph.GetLock(), true, true);
    Graph.Shapes.Store(ZStoreContext{0, &node});
    ClampPoints();
    CommitPoints();
  }
  NotifyBandsChanged();
  return true;
}

ZGraphBandLayer::ZGraphBandLayer(ZEqualizerGraph& graph) : ZGraphPointLayer(graph) {
  Options = kEqualizerOptions;
  SelectedIndexOut = &graph.ActiveBand;
  ListenFlagOut = &graph.WidthDrag;
}

int32_t ZGraphBandLayer::OnEvent(ZGraphEditor& editor, ZInputEvent& event) {
  if (Graph.AutoListenEnabled)
    GuideOptions &= static_cast<uint8_t>(~kRubberBand);
  else
    GuideOptions |= kRubberBand;
  return ZGraphPointLayer::OnEvent(editor, event);
}

void ZGraphBandLayer::StoreHelp(ZXMLItem& node) {
  StoreBandPointHelp(node);
  StoreBandTypeHelp(node);
}

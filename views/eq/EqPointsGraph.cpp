#include "views/eq/EqPointsGraph.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "core/ZLockable.h"
#include "core/ZStringFormatter.h"
#include "core/ZValueTexts.h"
#include "dsp/eq/EqShape.h"
#include "dsp/eq/ZEqFilterChain.h"
#include "dsp/eq/ZEqualizerEngine.h"
#include "io/ZXMLItem.h"
#include "values/ZValue.h"
#include "views/eq/ZBandPointHelp.h"

EqPointsGraph::EqPointsGraph(ZEqualizerEngine& engine) : Engine(engine) {
  RangeX = {ZEqualizerEngine::kMinX, ZEqualizerEngine::kMaxX};
  RangeY = {ZEqualizerEngine::kMinY, ZEqualizerEngine::kMaxY};
  UseIdleRightRelease = true;
  ExtendCallbackLabel = true;
}

const EqShape& EqPointsGraph::Band(int32_t index) const { return Engine.Band(index); }

int32_t EqPointsGraph::PointCount() const { return Engine.BandCount(); }

ZEqShapeBase& EqPointsGraph::PointAt(int32_t index) { return Engine.Band(index); }

double& EqPointsGraph::WidthOf(int32_t index) { return Engine.Band(index).Q; }

bool EqPointsGraph::HasWidth(int32_t index) const {
  const int32_t type = Band(index).Type;
  return type != kEqBandLowSlope && type != kEqBandHighSlope;
}

bool EqPointsGraph::HasDynamicType(int32_t index) const {
  return !EqCaseIsGainFree(EqDesignCaseOf(Band(index).Type));
}

const ZBitmap* EqPointsGraph::IconOf(int32_t index) const { return Band(index).OwnerBand; }

void EqPointsGraph::ResetPoint(int32_t index) { Engine.Band(index).ResetToDefaults(); }

void EqPointsGraph::CommitPoints() { Engine.CommitBands(); }

void EqPointsGraph::NotifyBandsChanged() {
  Engine.UpdatePending.store(true, std::memory_order_release);
}

ZLockable* EqPointsGraph::GetPointLock() { return Engine.Lock; }

ZString EqPointsGraph::FormatWidthLabel(int32_t index) {
  const EqShape& band = Band(index);
  if (!EqCaseUsesQ(EqDesignCaseOf(band.Type))) {
    ZString text("Q ");
    text.Append(FormatPercent(band.Q));
    return text;
  }
  return FormatQLabel(EqQOfPosition(band.Q));
}

void EqPointsGraph::StoreHelp(ZXMLItem& node) { StoreBandPointHelp(node); }

bool EqPointsGraph::StoreState(ZXMLItem& node) {
  ZLockGuard guard = ZLockGuard::FromPointer(Engine.Lock, true, false);
  for (const std::unique_ptr<EqShape>& band : Engine.Bands)
    band->Store(ZStoreContext{ZStoreContext::kStoring, node.AddSubItem(ZString("point"))});
  return true;
}

bool EqPointsGraph::LoadState(ZXMLItem& node) {
  std::vector<std::unique_ptr<EqShape>> loaded;
  {
    ZLockGuard guard = ZLockGuard::FromPointer(Engine.Lock, true, false);
    for (const std::unique_ptr<EqShape>& band : Engine.Bands) {
      loaded.push_back(std::make_unique<EqShape>());
      loaded.back()->CopyFrom(*band);
    }
  }
  size_t next = 0;
  for (ZXMLItem* point = node.FirstSubItem(); point != nullptr && next < loaded.size();
       point = point->NextSibling()) {
    if (point->GetName() != ZString("point")) continue;
    loaded[next++]->Store(ZStoreContext{0, point});
  }
  {
    ZLockGuard guard = ZLockGuard::FromPointer(Engine.Lock, true, true);
    for (size_t i = 0; i < loaded.size() && i < Engine.Bands.size(); ++i) {
      EqShape& band = *Engine.Bands[i];
      band.CopyFrom(*loaded[i]);
      band.X = std::clamp(band.X, RangeX.min, RangeX.max);
      band.Y = std::clamp(band.Y, RangeY.min, RangeY.max);
      band.CommitApplied();
    }
  }
  NotifyBandsChanged();
  return true;
}

EqBandPointsGraph::EqBandPointsGraph(ZEqualizerEngine& engine) : EqPointsGraph(engine) {
  Options = kEqualizerOptions;
}

void EqBandPointsGraph::StoreHelp(ZXMLItem& node) {
  StoreBandPointHelp(node);
  StoreBandTypeHelp(node);
}

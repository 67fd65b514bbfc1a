#include "dsp/eq/ZEqShapeList.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "dsp/dynamics/ZSettingFields.h"
#include "dsp/eq/ZEqualizerGraph.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "values/ZValue.h"

namespace {

// A hand-edited document may hold anything, NaN included.
double EqShapeLimit(double v, double lo, double hi) {
  return std::isnan(v) ? lo : std::clamp(v, lo, hi);
}

void EqShapeDesignPoint(const ZEqShape& record, ZEqualizerGraphBandPoint& point) {
  point.Type = record.Type;
  point.Order = record.Order;
  point.ChannelEnabled[0] = record.ChannelL;
  point.ChannelEnabled[1] = record.ChannelR;
  point.Frequency = record.AppliedX;
  point.Gain = record.AppliedY;
  point.Resonance = record.AppliedWidth;
  point.HarmonicGainFactor = record.HarmonicsDepth;
  point.HarmonicCount = record.HarmonicsMaxCount;
  point.Semitones = record.HarmonicsSemitones;
  std::copy(std::begin(record.HarmonicItems), std::end(record.HarmonicItems),
            point.HarmonicEnabled);
  point.IntegerSeries = record.HarmonicsLinear;
}

// The older band-list form of the automatic equaliser's points wrote "Enabled" only for enabled
// bands, "X" only away from 1 kHz and "Q" as the width. Records always write "X" and never an
// "Enabled" of 1, so either one marks a graph in the older form.
bool EqShapeOlderForm(const ZXMLItem& graph, const ZString& name) {
  static const ZXMLKey kEnabled("Enabled");
  static const ZXMLKey kX("X");
  for (ZXMLItem* item = graph.FirstSubItem(); item != nullptr; item = item->NextSibling()) {
    if (!(item->GetName() == name)) continue;
    if (!item->HasAttribute(kX)) return true;
    if (item->HasAttribute(kEnabled) && item->GetAttribute().GetBool()) return true;
  }
  return false;
}

void EqShapeLoadOlderForm(const ZStoreContext& context, ZEqShape& record) {
  static const ZXMLKey kEnabled("Enabled");
  static const ZXMLKey kX("X");
  static const ZXMLKey kY("Y");
  static const ZXMLKey kWidth("Q");
  static const ZXMLKey kType("type");
  detail::StoreSettingFlag(context, kEnabled, record.Enabled, false);
  detail::StoreReal(context, kX, record.X, 3.0);
  detail::StoreReal(context, kY, record.Y, 0.0);
  detail::StoreReal(context, kWidth, record.Width, ZEqShape::kDefaultWidth);
  record.Width = std::isnan(record.Width) ? ZEqShape::kDefaultWidth : std::clamp(record.Width, 0.0, 1.0);
  detail::StoreChoice(context, kType, record.Type, kEqShapePeak,
                      std::span<const char* const>(ZEqShape::TypeNames(), kEqShapeTypeCount),
                      &ZEqShape::FindType);
  record.CommitApplied();
}

}  // namespace

ZEqShapeList::ZEqShapeList(ZEqualizerGraph& graph) : graph_(graph) {}

void ZEqShapeList::UpdateItems(bool force) { graph_.UpdateBandRecords(force); }

void ZEqShapeList::Resize(int32_t n) {
  const auto count = static_cast<size_t>(std::max(n, 0));
  ZLockGuard guard(graph_.GetLock(), true, true);
  while (records_.size() < count) records_.push_back(std::make_unique<ZEqShape>());
  // The band design keeps pointers into design_: it is sized while no design runs.
  records_.resize(count);
  design_.resize(count);
}

void ZEqShapeList::LayOutDefaults() { LayOutEqShapes(records_, LowerFrequency, UpperFrequency); }

void ZEqShapeList::Store(const ZStoreContext& context) {
  const ZString name("point");
  if (context.IsStoring()) {
    StoreItems(context, name);
    return;
  }
  // Built aside from the default layout with every record off; swapped in only once every point
  // has loaded.
  const auto n = static_cast<size_t>(std::max(graph_.BandCount, 0));
  std::vector<std::unique_ptr<ZEqShape>> loaded(n);
  for (size_t i = 0; i < n; ++i) {
    loaded[i] = std::make_unique<ZEqShape>();
    if (i < records_.size()) loaded[i]->CopyFrom(*records_[i]);
  }
  LayOutEqShapes(loaded, LowerFrequency, UpperFrequency);
  for (auto& record : loaded) record->Enabled = false;
  if (context.item != nullptr) ReadItems(context, name, loaded);
  for (auto& record : loaded) {
    record->X = EqShapeLimit(record->X, LowerFrequency, UpperFrequency);
    record->Y = EqShapeLimit(record->Y, LowerGain, UpperGain);
  }
  Resize(static_cast<int32_t>(n));
  ZLockGuard guard(graph_.GetLock(), true, true);
  for (size_t i = 0; i < n; ++i) records_[i]->CopyFrom(*loaded[i]);
}

int32_t ZEqShapeList::StoreItems(const ZStoreContext& context, const ZString& name) {
  if (context.IsStoring()) {
    const auto flags = static_cast<uint8_t>(context.flags & 0x03);
    context.item->ClearSubItemList();
    for (auto& record : records_) record->Store(ZStoreContext{flags, context.item->AddSubItem(name)});
    return Count();
  }
  std::vector<std::unique_ptr<ZEqShape>> loaded(records_.size());
  for (size_t i = 0; i < loaded.size(); ++i) {
    loaded[i] = std::make_unique<ZEqShape>();
    loaded[i]->CopyFrom(*records_[i]);
  }
  const size_t k = ReadItems(context, name, loaded);
  ZLockGuard guard(graph_.GetLock(), true, true);
  for (size_t i = 0; i < k; ++i) records_[i]->CopyFrom(*loaded[i]);
  return static_cast<int32_t>(k);
}

size_t ZEqShapeList::ReadItems(const ZStoreContext& context, const ZString& name,
                               std::vector<std::unique_ptr<ZEqShape>>& records) {
  const auto flags = static_cast<uint8_t>(context.flags & 0x03);
  const bool older = EqShapeOlderForm(*context.item, name);
  size_t k = 0;
  for (ZXMLItem* item = context.item->FirstSubItem(); item != nullptr && k < records.size();
       item = item->NextSibling()) {
    if (!(item->GetName() == name)) continue;
    if (older) {
      EqShapeLoadOlderForm(ZStoreContext{flags, item}, *records[k]);
    } else {
      records[k]->Store(ZStoreContext{flags, item});
    }
    ++k;
  }
  return k;
}

const ZEqShape* ZEqShapeList::RecordOf(const ZEqualizerGraphBandPoint* point) const noexcept {
  for (size_t i = 0; i < design_.size() && i < records_.size(); ++i) {
    if (&design_[i] == point) return records_[i].get();
  }
  return nullptr;
}

void ZEqShapeList::CommitPositions() {
  for (auto& record : records_) record->CommitApplied();
}

void ZEqShapeList::DesignBands(double /*sampleRate*/, std::vector<ZEqualizerGraphBand>& /*bands*/) {
  // The graph's expansion appends to the graph's own sections, which is the list handed in.
  if (GainScale <= 1e-10) return;
  const auto n = static_cast<int32_t>(std::min(records_.size(), design_.size()));
  int32_t first = 0;
  int32_t last = std::min(n, graph_.BandCount) - 1;
  // A held band is heard alone.
  if (graph_.IsListening()) first = last = std::max(0, std::min(last, graph_.ActiveBand));
  for (int32_t j = first; j <= last && j < n; ++j) {
    const auto i = static_cast<size_t>(j);
    const ZEqShape& record = *records_[i];
    if (!record.Enabled || record.Mute) continue;
    EqShapeDesignPoint(record, design_[i]);
    graph_.ExpandBand(design_[i], GainScale);
  }
}

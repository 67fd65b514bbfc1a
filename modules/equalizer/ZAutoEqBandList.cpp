#include "modules/equalizer/ZAutoEqBandList.h"

#include <algorithm>
#include <cmath>

#include "core/ZKeywordMap.h"
#include "dsp/dynamics/ZSettingFields.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "plugin/parameters/ZValue.h"

namespace {

const char* const kAutoEqBandTypes[ZAutoEqBandShape::kTypeCount] = {
    "Peak",     "PeakAnalog", "LowShelf",  "HighShelf", "LowPass", "HighPass",
    "LowPass6", "HighPass6",  "BandPass", "Notch",     "AllPass"};

constexpr double kBandLogLow = ZEqualizerGraph::kDefaultHighPass;
constexpr double kBandLogHigh = ZEqualizerGraph::kDefaultLowPass;

void TransferBand(const ZStoreContext& context, ZAutoEqBandShape& band) {
  static const ZXMLKey kEnabled("Enabled");
  static const ZXMLKey kX("X");
  static const ZXMLKey kY("Y");
  static const ZXMLKey kQ("Q");
  static const ZXMLKey kType("type");
  ZEqualizerGraphBandPoint& p = band.Edited;
  const ZEqualizerGraphBandPoint fresh;
  detail::StoreSettingFlag(context, kEnabled, band.Enabled, false);
  detail::StoreReal(context, kX, p.Frequency, fresh.Frequency);
  detail::StoreReal(context, kY, p.Gain, fresh.Gain);
  detail::StoreReal(context, kQ, p.Resonance, fresh.Resonance);
  detail::StoreChoice(context, kType, p.Type, 0, kAutoEqBandTypes, &ZAutoEqBandShape::FindType);
  if (context.IsStoring()) return;
  // A hand-edited document may hold anything: keep every band inside the graph's ranges.
  const auto limit = [](double v, double lo, double hi, double fallback) {
    return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
  };
  p.Frequency = limit(p.Frequency, kBandLogLow, kBandLogHigh, fresh.Frequency);
  p.Gain = limit(p.Gain, -24.0, 24.0, 0.0);
  p.Resonance = limit(p.Resonance, 0.0, 1.0, fresh.Resonance);
  band.Applied = p;
}

}  // namespace

const char* ZAutoEqBandShape::TypeName(int32_t type) {
  return type >= 0 && type < kTypeCount ? kAutoEqBandTypes[type] : "";
}

int32_t ZAutoEqBandShape::FindType(const ZString& name) {
  static const ZNameTable<kTypeCount> table(kAutoEqBandTypes);
  return table.Find(name);
}

double ZAutoEqBandShape::WidthOfQ(double q) noexcept {
  const double root = q * 0.050125313283208024 - 1.0025062656641606;
  return root * root * root * root;
}

ZAutoEqBandList::ZAutoEqBandList(ZEqualizerGraph& graph, const double& gainScale)
    : graph_(graph), gainScale_(gainScale) {}

void ZAutoEqBandList::UpdateItems(bool /*force*/) {
  bands_.resize(static_cast<size_t>(std::max(graph_.BandCount, 0)));
}

void ZAutoEqBandList::DisableAll() {
  for (ZAutoEqBandShape& band : bands_) band.Enabled = false;
}

void ZAutoEqBandList::Store(const ZStoreContext& context) {
  static const ZString kPoint("point");
  if (context.IsStoring()) {
    for (ZAutoEqBandShape& band : bands_)
      TransferBand(ZStoreContext{context.flags, context.item->AddSubItem(kPoint)}, band);
    return;
  }
  std::vector<ZAutoEqBandShape> loaded(bands_.size());
  size_t index = 0;
  for (ZXMLItem* item = context.item->FirstSubItem(); item != nullptr && index < loaded.size();
       item = item->NextSibling()) {
    if (!(item->GetName() == kPoint)) continue;
    TransferBand(ZStoreContext{context.flags, item}, loaded[index++]);
  }
  ZLockGuard guard(graph_.GetLock(), true, true);
  bands_.swap(loaded);
}

void ZAutoEqBandList::CommitPositions() {
  for (ZAutoEqBandShape& band : bands_) band.Applied = band.Edited;
}

void ZAutoEqBandList::DesignBands(double /*sampleRate*/,
                                  std::vector<ZEqualizerGraphBand>& /*bands*/) {
  // The graph's expansion appends to the graph's own sections, which is the list handed in.
  if (gainScale_ <= 1e-10) return;
  for (const ZAutoEqBandShape& band : bands_)
    if (band.Enabled) graph_.ExpandBand(band.Applied, gainScale_);
}

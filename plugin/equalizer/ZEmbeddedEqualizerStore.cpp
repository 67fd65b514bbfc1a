// The embedded equaliser's graph settings: its band records as "point" elements under "Graph",
// the graph's area settings under "Areas", the auto-listen switch and the filter settings.

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/ZKeywordMap.h"
#include "core/ZLockable.h"
#include "dsp/dynamics/ZSettingFields.h"
#include "dsp/eq/ZEqualizerGraph.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "plugin/equalizer/ZEmbeddedEqualizer.h"
#include "values/ZValue.h"

namespace {

constexpr int32_t kEqDefaultFilterType = ZEqualizerGraph::kDefaultFilterType;

// A filter side as the document holds it, read aside before anything changes.
struct EqStoredFilter {
  double frequency = 0.0;
  int32_t type = -1;  // -1: the document has no type, it stays
};

int32_t EqFindFilterType(const ZString& text, bool highPass) {
  if (text.IsEmpty()) return kEqDefaultFilterType;
  const int32_t index = highPass ? ZEqualizerGraph::FindHighPassType(text)
                                 : ZEqualizerGraph::FindLowPassType(text);
  return index >= 0 ? index : kEqDefaultFilterType;
}

EqStoredFilter EqReadFilter(ZXMLItem& source, const char* frequencyKey, const char* typeKey,
                            double missing, bool highPass) {
  EqStoredFilter filter{missing, -1};
  const ZXMLKey fKey(frequencyKey);
  if (source.HasAttribute(fKey)) {
    const double value = source.GetAttribute().GetDouble();
    if (!std::isnan(value)) filter.frequency = value;
  }
  const ZXMLKey tKey(typeKey);
  if (source.HasAttribute(tKey)) filter.type = EqFindFilterType(source.GetAttribute().ToString(), highPass);
  return filter;
}

template <class P>
void EqApplyFilter(P& frequency, ZSwitchParameter& type, const EqStoredFilter& stored) {
  auto& value = frequency.GetValue();
  value.Set(std::clamp(stored.frequency, value.GetMin(), value.GetMax()));
  frequency.ApplyNow();
  if (stored.type >= 0) type.GetValue().SetIndex(stored.type);
}

template <class P>
void EqWriteFilter(const ZStoreContext& context, P& frequency, ZSwitchParameter& type,
                   const char* frequencyKey, const char* typeKey, double missing,
                   const char* (*name)(int32_t)) {
  double value = frequency.GetValue().Get();
  detail::StoreReal(context, ZXMLKey(frequencyKey), value, missing);
  context.item->SetAttribute(ZXMLKey(typeKey),
                             ZVariant(ZString::FromCString(name(type.GetValue().GetIndex()))));
}

}  // namespace

void ZEmbeddedEqualizer::StoreGraphSettings(const ZStoreContext& context) {
  if (context.item == nullptr) return;
  if (!context.IsStoring()) {
    LoadGraphSettings(context);
    return;
  }
  StoreBands(context);
  context.item->GetOrAddSubItem(ZString("Areas"));
  // A store only reads: bands that stand as counted are not bound again while the audio thread
  // and the growth read them.
  if (BandCount() != bandCount_) EnsureBands(false);
  static const ZXMLKey kAutoListen("AutoListenEnabled");
  detail::StoreSettingFlag(context, kAutoListen, AutoListenEnabled, false);
  if (HighPassFrequency != nullptr && HighPassType != nullptr) {
    EqWriteFilter(context, *HighPassFrequency, *HighPassType, "HighPassF", "HighPassType",
                  ZEqualizerGraph::kDefaultHighPass, &ZEqualizerGraph::HighPassTypeName);
  }
  if (LowPassFrequency != nullptr && LowPassType != nullptr) {
    EqWriteFilter(context, *LowPassFrequency, *LowPassType, "LowPassF", "LowPassType",
                  ZEqualizerGraph::kDefaultLowPass, &ZEqualizerGraph::LowPassTypeName);
  }
}

void ZEmbeddedEqualizer::StoreBands(const ZStoreContext& context) {
  ZXMLItem* graph = context.item->GetOrAddSubItem(ZString("Graph"));
  graph->ClearSubItemList();
  for (const std::unique_ptr<EqShape>& band : Bands) {
    ZXMLItem* point = graph->AddSubItem(ZString("point"));
    band->Store(ZStoreContext{context.flags, point});
  }
}

void ZEmbeddedEqualizer::LoadGraphSettings(const ZStoreContext& context) {
  // Everything is read into fresh records first: a document error leaves the bands as they were.
  std::vector<std::unique_ptr<EqShape>> loaded;
  for (int32_t i = 0; i < bandCount_; ++i) loaded.push_back(std::make_unique<EqShape>());
  GiveDefaults(loaded);
  for (const std::unique_ptr<EqShape>& band : loaded) band->Enabled = false;
  size_t next = 0;
  if (const ZXMLItem* graph = context.item->FindSubItem(ZString("Graph"))) {
    for (ZXMLItem* point = graph->FirstSubItem(); point != nullptr && next < loaded.size();
         point = point->NextSibling()) {
      if (point->GetName() != ZString("point")) continue;
      loaded[next++]->Store(ZStoreContext{context.flags, point});
    }
  }
  for (const std::unique_ptr<EqShape>& band : loaded) {
    band->X = std::clamp(band->X, kMinX, kMaxX);
    band->Y = std::clamp(band->Y, kMinY, kMaxY);
  }
  const ZXMLKey autoListenKey("AutoListenEnabled");
  bool autoListen = false;
  if (context.item->HasAttribute(autoListenKey)) autoListen = context.item->GetAttribute().GetBool();
  const EqStoredFilter highPass = EqReadFilter(*context.item, "HighPassF", "HighPassType",
                                               ZEqualizerGraph::kDefaultHighPass, true);
  const EqStoredFilter lowPass = EqReadFilter(*context.item, "LowPassF", "LowPassType",
                                              ZEqualizerGraph::kDefaultLowPass, false);

  // The bands are shared with the audio thread's band update: swap under the engine's lock.
  {
    ZLockGuard guard = ZLockGuard::FromPointer(Lock, true, true);
    const int32_t grid = std::max(Channels, 2);
    for (size_t i = 0; i < loaded.size(); ++i) {
      loaded[i]->Dynamics.LinkGrid.Resize(grid, grid);
      if (i < Bands.size()) {
        Bands[i]->CopyFrom(*loaded[i]);
      } else {
        Bands.push_back(std::move(loaded[i]));
      }
      Bands[i]->Dynamics.Owner = Bands[i].get();
    }
    Bands.resize(loaded.size());
    AutoListenEnabled = autoListen;
  }
  EnsureBands(false);
  if (HighPassFrequency != nullptr && HighPassType != nullptr)
    EqApplyFilter(*HighPassFrequency, *HighPassType, highPass);
  if (LowPassFrequency != nullptr && LowPassType != nullptr)
    EqApplyFilter(*LowPassFrequency, *LowPassType, lowPass);
  for (const std::unique_ptr<EqShape>& band : Bands) band->CommitApplied();
  UpdatePending = true;
}

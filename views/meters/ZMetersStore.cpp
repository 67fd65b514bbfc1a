#include <memory>

#include "core/ZException.h"
#include "dsp/analysis/ZAnalyzerStoreFields.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "values/ZValue.h"
#include "views/meters/ZGraphMeter.h"
#include "views/meters/ZMeter.h"
#include "views/meters/ZMeters.h"

namespace {

using analyzer_fields::StoreDouble;
using analyzer_fields::StoreInt;
using analyzer_fields::StoreTruth;

// Stores a flag that lives in an atomic.
void StoreAtomicTruth(const ZStoreContext& context, const char* key, std::atomic<bool>& value,
                      bool missing) {
  bool v = value.load(std::memory_order_relaxed);
  StoreTruth(context, ZXMLKey(key), v, missing);
  value.store(v, std::memory_order_relaxed);
}

// The settings element of a meter: its name and the suffix, without characters up to 32.
ZString MeterKey(const ZString& name, char16_t suffix) {
  ZString key;
  for (int32_t i = 0; i < name.Length(); ++i)
    if (name[i] > 32) key.Append(name[i]);
  key.Append(suffix);
  return key;
}

bool IsEmptyItem(const ZXMLItem& item) {
  return item.Attributes().Count() == 0 && item.SubItemCount() == 0;
}

// Runs store on the meter's sub-element: always made when storing (and dropped again when
// left empty), only when present when loading; false when loading found none.
template <class Store>
bool StoreSubElement(const ZStoreContext& context, const ZString& key, Store store) {
  ZStoreContext sub = context;
  if (context.IsStoring()) {
    sub.item = context.item->GetOrAddSubItem(key);
    store(sub);
    if (IsEmptyItem(*sub.item)) context.item->RemoveSubItem(sub.item, false);
    return true;
  }
  sub.item = context.item->FindSubItem(key);
  if (sub.item == nullptr) return false;
  store(sub);
  return true;
}

}  // namespace

void ZMeters::StoreGuides(const ZStoreContext& context) {
  for (size_t i = 0; i < guides.size(); ++i) {
    ZString key("Guide");
    key.Append(ZString::FromInteger(static_cast<int64_t>(i), 10, 0, u'0'));
    const ZXMLKey attribute(key);
    if (context.IsStoring()) {
      StoreDouble(context, attribute, guides[i], 1.0);
      continue;
    }
    double value = 1.0;
    if (const ZXMLItem* legacy = context.item->FindSubItem(key)) {
      // A legacy element without its value keeps the default; the load goes on.
      try {
        value = legacy->GetRequiredAttribute(ZXMLKey("value")).GetDouble();
      } catch (const ZException& e) {
        if (!loadMessages_.IsEmpty()) loadMessages_.Append(u'\n');
        loadMessages_.Append(e.GetMessage());
      }
    } else if (context.item->HasAttribute(attribute)) {
      value = context.item->GetAttribute().GetDouble();
    }
    guides[i] = value;
  }
}

void ZMeters::StoreMeters(const ZStoreContext& context) {
  for (const std::unique_ptr<ZBarMeter>& meter : barMeters_) {
    const auto store = [&meter](const ZStoreContext& sub) { meter->Store(sub); };
    // A load without the meter's element gives it the defaults, as a load of an empty one.
    if (!StoreSubElement(context, MeterKey(meter->name, u'M'), store)) {
      ZXMLItem empty;
      store(ZStoreContext{context.flags, &empty});
    }
  }
  for (const std::unique_ptr<ZGraphMeter>& meter : graphMeters_) {
    if (!StoreSubElement(context, MeterKey(meter->name, u'T'),
                         [&meter](const ZStoreContext& sub) { meter->Store(sub); }))
      meter->RestoreDefaults();
  }
}

void ZMeters::StoreTimeGraph(const ZStoreContext& context) {
  if (context.item == nullptr) return;
  if (!context.IsStoring()) loadMessages_ = ZString();
  if (!editorPresent.load(std::memory_order_relaxed)) {
    if (context.IsStoring()) {
      if (storedSettings_ != nullptr) {
        context.item->CopyAttributes(*storedSettings_);
      }
    } else {
      storedSettings_ = std::make_unique<ZXMLItem>(context.item->GetName());
      storedSettings_->CopyAttributes(*context.item);
      storedSettingsLoaded_ = true;
    }
    return;
  }
  StoreDouble(context, ZXMLKey("SecondsPerPixel"), secondsPerPixel, kSecondsPerPixel);
  if ((optionFlags & kStoreDetectSecondsPerPixel) != 0)
    StoreTruth(context, ZXMLKey("DetectSecondsPerPixel"), detectSecondsPerPixel, false);
  if ((optionFlags & kStoreTempoSync) != 0)
    StoreInt(context, ZXMLKey("TempoSyncValue"), tempoSyncValue, 0);
  if (timeGraphHost != nullptr && (storeFlags & kStoreMode) != 0)
    StoreAtomicTruth(context, "Mode", *timeGraphMode, false);
  StoreAtomicTruth(context, "Enabled", enabled, true);
  if (storeTimeGraphStatic) StoreAtomicTruth(context, "TimeGraphStatic", sweepMode, true);
  StoreAtomicTruth(context, "ProcessHiddenGraphs", processHiddenGraphs, false);
  StoreGuides(context);
  StoreMeters(context);
}

void ZMeters::ApplyStoredSettings() {
  if (!storedSettingsLoaded_ || storedSettings_ == nullptr || !editorPresent.load()) return;
  const std::unique_ptr<ZXMLItem> held = std::move(storedSettings_);
  storedSettingsLoaded_ = false;
  StoreTimeGraph(ZStoreContext{0, held.get()});
}

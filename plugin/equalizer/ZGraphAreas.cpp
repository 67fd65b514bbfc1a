#include "plugin/equalizer/ZGraphAreas.h"

#include <cmath>

#include "core/ZColorText.h"
#include "core/ZVariant.h"
#include "dsp/ZGraphFrequencyRange.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"

namespace {

constexpr double kAreaLowest = ZGraphFrequencyRange::kLowest;
constexpr double kAreaHighest = ZGraphFrequencyRange::kHighest;
constexpr double kAreaDefault = 2.6434526764861874;  // log10 of 440 Hz

void SetUpAreaFrequency(ZFrequencyValue& value) {
  value.SetRange(kAreaLowest, kAreaHighest);
  value.SetDefault(kAreaDefault);
  value.Set(kAreaDefault);
  value.SetIncrements(0.00075, 0.0075);
}

// Whether the item's key holds a finite number.
bool IsAreaNumber(ZXMLItem& item, const ZXMLKey& key) {
  return item.HasAttribute(key) && std::isfinite(item.GetAttribute().ToNumber());
}

// The frequency in the child element childName: found (loading) or added (storing).
void StoreAreaFrequency(const ZStoreContext& context, const char* childName,
                        ZFrequencyValue& value) {
  const ZString name = ZString::FromCString(childName);
  ZXMLItem* child = context.IsStoring() ? context.item->GetOrAddSubItem(name)
                                        : context.item->FindSubItem(name);
  // A missing or unreadable number loads the default (the value itself would read it as 0).
  if (!context.IsStoring() && (child == nullptr || !IsAreaNumber(*child, ZXMLKey(value.GetKey()))))
    value.ResetToDefault();
  else
    value.Serialize(ZStoreContext{context.flags, child});
  value.Clamp();
}

const ZVariant* FindAreaKey(const ZStoreContext& context, const char* key) {
  const ZXMLKey k(key);
  return context.item->HasAttribute(k) ? &context.item->GetAttribute() : nullptr;
}

// A number that a settings key holds, or fallback when it is missing or not a finite number.
double ReadAreaReal(const ZStoreContext& context, const char* key, double fallback) {
  const ZVariant* stored = FindAreaKey(context, key);
  const double value = stored != nullptr ? stored->ToNumber() : fallback;
  return std::isfinite(value) ? value : fallback;
}

void SetAreaKey(const ZStoreContext& context, const char* key, const ZVariant& value) {
  context.item->SetAttribute(ZXMLKey(key), value);
}

}  // namespace

ZGraphArea::ZGraphArea()
    : Minimum(ZValueRef<double>::Own(kAreaDefault), kAreaLowest, kAreaHighest),
      Maximum(ZValueRef<double>::Own(kAreaDefault), kAreaLowest, kAreaHighest) {
  SetUpAreaFrequency(Minimum);
  SetUpAreaFrequency(Maximum);
}

void ZGraphArea::Store(const ZStoreContext& context) {
  StoreAreaFrequency(context, "Min", Minimum);
  StoreAreaFrequency(context, "Max", Maximum);
  if (context.IsStoring()) {
    SetAreaKey(context, "Color", ZVariant(ColorToHexText(Color)));
    SetAreaKey(context, "Enabled", ZVariant(static_cast<int32_t>(State)));
    SetAreaKey(context, "Row", ZVariant(Row));
    SetAreaKey(context, "Height", ZVariant(Height));
    SetAreaKey(context, "Name", ZVariant(Name));
    return;
  }
  const ZVariant* color = FindAreaKey(context, "Color");
  Color = ColorFromHexText(color != nullptr ? color->ToString() : ZString());
  const ZVariant* enabled = FindAreaKey(context, "Enabled");
  State = static_cast<uint8_t>(enabled != nullptr ? enabled->GetInt() : 1);
  if (const ZVariant* row = FindAreaKey(context, "Row")) Row = row->GetInt();
  if (const ZVariant* height = FindAreaKey(context, "Height")) Height = height->GetInt();
  if (const ZVariant* name = FindAreaKey(context, "Name")) Name = name->ToString();
}

void ZGraphAreas::StoreItems(const ZStoreContext& context, const ZString& name, bool clearFirst) {
  const uint8_t flags = static_cast<uint8_t>(context.flags & 0x03);
  if (context.IsStoring()) {
    for (const std::unique_ptr<ZGraphArea>& area : Areas)
      area->Store(ZStoreContext{flags, context.item->AddSubItem(name)});
    return;
  }
  // Built aside, so the list changes only once every area is read.
  std::vector<std::unique_ptr<ZGraphArea>> loaded;
  ZXMLSubItemIterator items;
  items.Begin(*context.item, name);
  while (items.Next()) {
    auto area = std::make_unique<ZGraphArea>();
    area->Store(ZStoreContext{flags, items.Current()});
    loaded.push_back(std::move(area));
  }
  if (clearFirst) Areas.clear();
  for (std::unique_ptr<ZGraphArea>& area : loaded) Areas.push_back(std::move(area));
}

void ZGraphAreas::Store(const ZStoreContext& context) {
  const ZLockGuard guard(lock_, true, true);
  StoreItems(context, ZString("Item"), true);
  if (context.IsStoring()) {
    if (RowHeight != kDefaultRowHeight) SetAreaKey(context, "RowHeight", ZVariant(RowHeight));
    if (FromTop) SetAreaKey(context, "FromTop", ZVariant(int8_t{1}));
    if (InvertRows) SetAreaKey(context, "InvertRows", ZVariant(int8_t{1}));
    if (MaximizeRows) SetAreaKey(context, "MaximizeRows", ZVariant(int8_t{1}));
    if (std::fabs(Alpha - kDefaultAlpha) >= 1e-10) SetAreaKey(context, "Alpha", ZVariant(Alpha));
    if (std::fabs(BorderAlpha - kDefaultBorderAlpha) >= 1e-10)
      SetAreaKey(context, "BorderAlpha", ZVariant(BorderAlpha));
    return;
  }
  const ZVariant* rowHeight = FindAreaKey(context, "RowHeight");
  RowHeight = rowHeight != nullptr ? rowHeight->GetInt() : kDefaultRowHeight;
  const ZVariant* fromTop = FindAreaKey(context, "FromTop");
  FromTop = fromTop != nullptr && fromTop->GetBool();
  const ZVariant* invertRows = FindAreaKey(context, "InvertRows");
  InvertRows = invertRows != nullptr && invertRows->GetBool();
  const ZVariant* maximizeRows = FindAreaKey(context, "MaximizeRows");
  MaximizeRows = maximizeRows != nullptr && maximizeRows->GetBool();
  Alpha = ReadAreaReal(context, "Alpha", kDefaultAlpha);
  BorderAlpha = ReadAreaReal(context, "BorderAlpha", kDefaultBorderAlpha);
}

#include "plugin/parameters/ZParameterClasses.h"

#include <algorithm>
#include <cmath>

#include "core/ZSharedRandom.h"
#include "core/ZVariant.h"
#include "plugin/parameters/ZParameterStore.h"
#include "values/ZValueTextReaders.h"

bool ZIntParameter::SetNormalized(double normalized) {
  const double min = value_.GetMin();
  const double max = value_.GetMax();
  const auto v = static_cast<int32_t>(std::nearbyint(std::clamp(min + (max - min) * normalized,
                                                                min, max)));
  if (v == value_.Get()) return false;
  value_.Set(v);
  PostChanged(normalized);
  return true;
}

double ZIntParameter::ToNormalized(int32_t v) const {
  const int32_t min = value_.GetMin();
  const int32_t max = value_.GetMax();
  if (max == min) return 0.0;
  return std::clamp((static_cast<double>(v) - min) / (static_cast<double>(max) - min), 0.0, 1.0);
}

void ZIntParameter::Randomize() {
  if ((options_ & kRandomizable) == 0) return;
  const auto draw = static_cast<uint32_t>(ZSharedRandom::Draw() >> 16);
  const auto span = static_cast<uint32_t>(
      static_cast<int64_t>(value_.GetMax()) - value_.GetMin() + 1);
  value_.Set(static_cast<int32_t>(value_.GetMin() + (span == 0 ? draw : draw % span)));
}

bool ZOnOffParameter::StoreState(double normalized) {
  const bool on = normalized >= 0.5;
  if (on == IsOn()) return false;
  SetOn(on);
  PostChanged(normalized);
  return true;
}

bool ZOnOffParameter::SetNormalized(double normalized) {
  if (!StoreState(normalized)) return false;
  Changed(normalized);
  return true;
}

bool ZOnOffParameter::ReadNormalizedText(const ZString& text, double& normalized) const {
  bool on = false;
  if (!ReadOnOffText(text, on)) return false;
  normalized = on ? 1.0 : 0.0;
  return true;
}

bool ZSwitchParameter::SetNormalized(double normalized) {
  const int32_t index = value_.NormalizedToIndex(normalized);
  if (index == value_.GetIndex()) return false;
  value_.SetIndex(index);
  value_.Clamp();
  PostChanged(normalized);
  return true;
}

double ZSwitchParameter::GetDefaultNormalized() const {
  const int32_t count = value_.GetCount();
  return count < 2 ? 0.0 : static_cast<double>(value_.GetDefaultIndex()) / (count - 1);
}

void ZIntParameter::Serialize(const ZStoreContext& context, bool generic) {
  if (!detail::TakesPartIn(*this, context)) return;
  if (context.IsStoring()) {
    if (generic || value_.Get() != value_.GetDefault())
      detail::SetAttribute(context, detail::AttributeKey(*this, context, generic),
                           ZVariant(value_.Get()));
    return;
  }
  const ZVariant* stored = detail::FindParameterAttribute(*this, context, generic);
  value_.Set(std::clamp(stored != nullptr ? stored->GetInt() : value_.GetDefault(),
                        value_.GetMin(), value_.GetMax()));
}

void ZOnOffParameter::Serialize(const ZStoreContext& context, bool generic) {
  if (!detail::TakesPartIn(*this, context)) return;
  if (context.IsStoring()) {
    if (generic || IsOn() != default_)
      detail::SetAttribute(context, detail::AttributeKey(*this, context, generic),
                           ZVariant(static_cast<int8_t>(IsOn() ? 1 : 0)));
    return;
  }
  const ZVariant* stored = detail::FindParameterAttribute(*this, context, generic);
  SetOn(stored != nullptr ? stored->GetInt() != 0 : default_);
}

void ZSwitchParameter::Serialize(const ZStoreContext& context, bool generic) {
  if (!detail::TakesPartIn(*this, context)) return;
  const bool byName = (options_ & kStoreByName) != 0;
  if (context.IsStoring()) {
    value_.Clamp();
    const int32_t index = value_.GetIndex();
    if (!generic && index == value_.GetDefaultIndex()) return;
    const ZString key = FormatName(true, generic);
    if (byName) {
      detail::SetAttribute(context, key, ZVariant(value_.GetEntryName(index)));
    } else {
      detail::SetAttribute(context, key, ZVariant(index));
    }
    return;
  }
  const ZVariant* stored = nullptr;
  if (byName && !context.HasHashKeys()) {
    // Older documents keep the name under the key followed by "Enum".
    ZString key = detail::AttributeKey(*this, context, generic);
    key.Append(ZString("Enum"));
    stored = detail::FindAttribute(context, key);
  } else {
    stored = detail::FindParameterAttribute(*this, context, generic);
  }
  int32_t index = value_.GetDefaultIndex();
  if (stored != nullptr) index = byName ? value_.IndexOfName(stored->ToString()) : stored->GetInt();
  value_.SetIndex(index);
  value_.Clamp();
}

void ZTabStateParameter::Serialize(const ZStoreContext& context, bool generic) {
  if (!detail::TakesPartIn(*this, context)) return;
  const ZString key = GetKey();
  if (key.Length() == 0 || (key.Length() == 1 && key[0] == u'~')) return;
  ZString name = detail::AttributeKey(*this, context, generic);
  name.Append(ZString("Tab"));
  if (context.IsStoring()) {
    if (generic || GetTabIndex() >= 1) detail::SetAttribute(context, name, ZVariant(GetTabIndex()));
    return;
  }
  const ZVariant* stored = detail::FindAttribute(context, name);
  SetTabIndex(stored != nullptr ? stored->GetInt() : 0);
}
